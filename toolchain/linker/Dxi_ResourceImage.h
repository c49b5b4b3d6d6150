#pragma once
// The image of a linked resource (dxi_CResourceImage): everything the image
// generator needs is handed to it here, in order, by the resource build
// driver and the data loader; Generate then has the generator build the
// tables of the image and write its modules, and writes the image's own
// files (the download information, the removal of an old update module).
//
// The generator itself lives elsewhere and is reached through
// dxi_CImageGenerator. An image without a generator generates nothing and
// says so (DXI_NOT_GENERATED); it never reports a generation it did not do.
//
// Takes: the link's results, the data files' readers, the build folder and
// the object-file extension. Leaves: the image checksum, compilation date
// and version, the overall checksum text, and the files named above. Refers
// to readers and lists that belong to others: they must live until Generate
// ends.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/linker/Dlk_MemoryLayout.h"
#include "toolchain/linker/Dlk_Records.h"
#include "toolchain/linker/Drb_BuildSwitches.h"
#include "toolchain/linker/Drb_DownloadInfo.h"

class Dri_CObjectFile;
class Dlk_CMessageOutput;
class cls_gclb0tsy;
class dxi_CResourceImage;

// Results of dxi_CResourceImage::Generate besides the generator's own codes
// (1 and 2 have messages of module 2; others none).
enum : int32_t {
    DXI_GENERATED = 0,
    DXI_NOT_GENERATED = -1,      // no image generator is available
    DXI_MODULES_NOT_WRITTEN = -2,  // a module file could not be written whole
};

// Maps of block types and functions handed to the generator by name.
using dxi_BlockTypeMap = std::map<std::string, const Dlk_CBlockType*>;
using dxi_FunctionMap = std::map<std::string, Dlk_CFunctionEntry>;
// Changed I/O parameters of an on-line change by driver, complex device or
// simple device index.
using dxi_NumberMap = std::map<uint16_t, Dlk_CIoChange>;

// The switches of one generation of the image's modules.
struct dxi_WriteSwitches {
    int32_t firstCodeFlag = 0;   // external start and restart codes in the code
    int32_t downloadSwitch = 0;  // the build is not for a download
    int32_t secondCodeFlag = 0;  // optimized instructions in the code
};

// The image generator: builds the tables of a resource image from what the
// image was handed and writes its modules into the build folder.
class dxi_CImageGenerator {
public:
    virtual ~dxi_CImageGenerator() = default;
    // The module header identity of the image (its compilation date and
    // version), from the header data file.
    virtual void SetIdentity(const dxi_CResourceImage& image, int32_t& date, int32_t& version) = 0;
    // The symbols, configuration, constants, POU, update and download
    // order tables: 0 or the first failure code; `checksum` is the image
    // checksum the debug symbols gave.
    virtual int32_t BuildTables(const dxi_CResourceImage& image, uint32_t& checksum) = 0;
    // Writes the modules; `checksumTexts` takes the checksum texts of the
    // configuration and POU modules for an "xtc" image. 0, or
    // DXI_MODULES_NOT_WRITTEN when a module file could not be written whole
    // (none is left under its name).
    virtual int32_t WriteModules(const dxi_CResourceImage& image,
                                 const dxi_WriteSwitches& switches,
                                 std::string& checksumTexts) = 0;
    // What the debug symbols met: LREAL, LINT and new data type variables.
    virtual void SymbolFacts(Drb_DownloadInfo& info) const = 0;
    // A network configuration module from its reader.
    virtual void WriteNetworkModule(const dxi_CResourceImage& image, const std::string& path,
                                    Dri_CObjectFile& reader, bool project) = 0;
};

class dxi_CResourceImage {
public:
    // Where the readers of the data files are handed.
    enum DataFile : int {
        HEADER,
        PARAMETERS,
        HIERARCHY,
        PROGRAM_DEFINITIONS,
        BINDING,
        IO,
        CONVERSION,
        kDataFiles
    };

    // The process-wide generator: the one a caller set (none for nullptr),
    // else the library's own, made by the installed maker on first use.
    static void SetGenerator(dxi_CImageGenerator* generator);
    static dxi_CImageGenerator* GetGenerator();
    using GeneratorMaker = dxi_CImageGenerator* (*)();
    static bool InstallGenerator(GeneratorMaker maker);

    void SetMessageOutput(Dlk_CMessageOutput* output) { m_pOutput = output; }
    Dlk_CMessageOutput* GetMessageOutput() const { return m_pOutput; }
    // The resource text of the build (the memory location description of
    // the retained blocks).
    void SetResourceText(const std::string& text) { m_strResourceText = text; }
    const std::string& GetResourceText() const { return m_strResourceText; }
    void SetGenerateFlags(const Drb_CBuildSwitches& switches) { m_switches = switches; }
    void SetResourcePosition(int32_t position) { m_lResourcePosition = position; }
    // Folder, extension without its dot, memory model and address mode.
    void Setup(const std::string& folder, const std::string& extension,
               const DDM_CMemoryModel* model, uint8_t addressMode);
    void SetDataFile(DataFile which, Dri_CObjectFile* reader) { m_dataFiles[which] = reader; }
    Dri_CObjectFile* GetDataFile(DataFile which) const { return m_dataFiles[which]; }
    void SetFunctionMaps(const dxi_BlockTypeMap* standardBlocks,
                         const dxi_BlockTypeMap* iecAndCBlocks,
                         const dxi_FunctionMap* standardFunctions,
                         const dxi_FunctionMap* cFunctions);
    // The maps handed over (none before).
    const dxi_BlockTypeMap* StandardBlockTypes() const { return m_blockMaps[0]; }
    const dxi_BlockTypeMap* IecAndCBlockTypes() const { return m_blockMaps[1]; }
    const dxi_FunctionMap* StandardFunctions() const { return m_functionMaps[0]; }
    const dxi_FunctionMap* CFunctions() const { return m_functionMaps[1]; }
    void SetRebuildAll(int32_t rebuildAll) { m_switches.m_lRebuildAll = rebuildAll; }
    void AddPou(Drb_CImagePou* pou) { m_pous.push_back(pou); }
    const std::vector<Drb_CImagePou*>& GetPouList() const { return m_pous; }

    // The link's results (lists refer to the link data's variables).
    struct LinkValues {
        uint32_t firstVariable = 0, end = 0, firstStep = 0, firstTransition = 0;
        int32_t steps = 0, transitions = 0, blocksInUse = 0, pouRecords = 0;
        std::vector<Dri_CObjectFile*> pouFiles;
        std::vector<Dlk_CBlockEnd> blockEnds;
        std::vector<uint32_t> blockSizes;  // of each data block, from the block ends
        Dlk_VariableList strings, main, constants, temporaryStrings, systemVariables;
        std::vector<Dlk_CAddressRange> retained;
        int32_t onlineChangeTables = 0;
        // The on-line change tables, handed only with onlineChangeTables:
        // the variables the update module initialises, the structure types
        // the change adds (the on-line change map), the standard block types
        // of instances it adds, and the number maps of the changed I/O
        // parameters (driver, complex device, simple device).
        Dlk_VariableList initialisation;
        dxi_BlockTypeMap changeMap, addedInstanceTypes;
        enum { DRIVERS, COMPLEX_DEVICES, SIMPLE_DEVICES, kNumberMaps };
        const dxi_NumberMap* numberMaps[kNumberMaps] = {};
        // The build's type table and the two ranges of type numbers its
        // filling recorded (each from start to end, numbers from 1); the
        // symbols files list the types of both ranges.
        const cls_gclb0tsy* types = nullptr;
        // The table of the resource's blocks (which of them are SFC blocks).
        const cls_gclb0tsy* blocks = nullptr;
        struct TypeRange {
            int32_t start = 0, end = 0;
        };
        TypeRange typeRanges[2];
    };
    LinkValues& Link() { return m_link; }
    const LinkValues& Link() const { return m_link; }

    // Builds the tables and, when they succeeded, writes every module and
    // the image's own files. 0, the generator's failure code,
    // DXI_MODULES_NOT_WRITTEN, or DXI_NOT_GENERATED without a generator.
    int32_t Generate(const dxi_WriteSwitches& switches);
    // The switches of the generation running (or of the last one).
    const dxi_WriteSwitches& GetWriteSwitches() const { return m_writeSwitches; }
    // A network configuration module (project-wide or per configuration).
    int32_t GenerateNetwork(const std::string& path, Dri_CObjectFile& reader, bool project);

    uint32_t GetChecksum() const { return m_ulChecksum; }
    int32_t GetCompilationDate() const { return m_lDate; }
    int32_t GetCompilationVersion() const { return m_lVersion; }
    std::string GetOverallChecksumText() const { return m_strOverallChecksum; }
    const std::string& GetFolder() const { return m_strFolder; }
    const std::string& GetExtension() const { return m_strExtension; }
    // The folder below its root: "Proj/Cfg1/Res1" for "/x/Proj/Cfg1/Res1"
    // with the root "/x".
    const std::string& GetModuleName() const { return m_strModuleName; }
    const Drb_CBuildSwitches& GetSwitches() const { return m_switches; }
    const DDM_CMemoryModel* GetModel() const { return m_pModel; }
    uint8_t GetAddressMode() const { return m_ucAddressMode; }

    // "0x" and eight upper-case hexadecimal digits of the checksum of the
    // module checksum texts ("0xFFFFFFFF" for none).
    static std::string OverallChecksumText(const std::string& checksumTexts);
    // Deletes an old update module of both names (".xtc" and ".ttc").
    void RemoveUpdateFiles() const;

private:
    int32_t WriteFiles(dxi_CImageGenerator& generator, const dxi_WriteSwitches& switches);

    Dlk_CMessageOutput* m_pOutput = nullptr;
    Drb_CBuildSwitches m_switches;
    int32_t m_lResourcePosition = 0;
    std::string m_strFolder, m_strExtension, m_strModuleName, m_strResourceText;
    const DDM_CMemoryModel* m_pModel = nullptr;
    uint8_t m_ucAddressMode = 0;
    Dri_CObjectFile* m_dataFiles[kDataFiles] = {};
    const dxi_BlockTypeMap* m_blockMaps[2] = {};
    const dxi_FunctionMap* m_functionMaps[2] = {};
    std::vector<Drb_CImagePou*> m_pous;
    LinkValues m_link;
    dxi_WriteSwitches m_writeSwitches;
    uint32_t m_ulChecksum = 0;
    int32_t m_lDate = 0, m_lVersion = 0;
    std::string m_strOverallChecksum;
};
