#pragma once
// The configuration data files of a linked resource read back and handed to
// its image (Drb_CResourceData): module header, resource parameters,
// hierarchy, program definitions, binding and conversion functions, with the
// values only the link knows filled in (the POU numbers of the hierarchy,
// the addresses and use letters of the bound variables).
//
// Takes: the build folder, the data-file suffix, the link's POU object
// files, main variable list and I/O data files. Leaves: the readers handed
// to the image (they must outlive its generation); a file that cannot be
// read is one error and message 60 of module 1 naming it, and the load
// fails so that no image is built from missing data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/linker/Dlk_MemoryLayout.h"
#include "toolchain/linker/Dri_ObjectFile.h"
#include "toolchain/linker/Dxi_ResourceImage.h"

class Dlk_CMessageOutput;
class dxi_CResourceImage;

class Drb_CResourceData {
public:
    Drb_CResourceData();
    ~Drb_CResourceData();

    // Reads every data file of the resource into the image; false when one
    // of them could not be read (each such file reported).
    bool LoadDataFiles(dxi_CResourceImage& image, const std::string& folder,
                       const std::vector<Dri_CObjectFile*>& pouFiles, const Dlk_VariableList& main,
                       const std::string& suffix, const std::vector<Dri_CObjectFile*>& ioFiles,
                       Dlk_CMessageOutput& output);
    // Reads a network configuration data file and has the image generate
    // its module; false when the file could not be read or no module was
    // generated (each reported).
    bool LoadNetwork(const std::string& path, dxi_CResourceImage& image, int32_t rebuildAll,
                     bool project, Dlk_CMessageOutput& output);

    // The values the link fills in.
    static void NumberHierarchy(dri_CItemList& items,
                                const std::vector<Dri_CObjectFile*>& pouFiles);
    static void BindVariables(dri_CObjectFileWithManyTAndL& binding, const Dlk_VariableList& main);
    // The link's block type maps (by name, as the image takes them) and its
    // function maps, in this order, to the image.
    static void HandFunctionMaps(dxi_CResourceImage& image, const dxi_BlockTypeMap& standardBlocks,
                                 const dxi_BlockTypeMap& iecAndCBlocks, const dxi_FunctionMap& standardFunctions,
                                 const dxi_FunctionMap& cFunctions);

    dri_CObjectFileWithManyTAndL& Binding() { return *m_pBinding; }
    // The target memory model that sizes the items of every reader.
    void SetMemoryModel(const DDM_CMemoryModel* model);

private:
    // Reads `path` with `reader`; a failure is reported and remembered.
    bool Read(Dri_CObjectFile& reader, const std::string& path, Dlk_CMessageOutput& output);

    std::unique_ptr<dri_CObjectFileWithSymb> m_pHierarchy;
    std::unique_ptr<dri_CDataFile> m_pHeader;
    std::unique_ptr<dri_CDataFileParOEM> m_pParameters;
    std::unique_ptr<dri_CDataFile> m_pProgramDefinitions;
    std::unique_ptr<dri_CObjectFileWithSymb> m_pProjectNetwork;
    std::unique_ptr<dri_CObjectFileWithSymb> m_pConfigurationNetwork;
    std::unique_ptr<dri_CObjectFileWithManyTAndL> m_pBinding;
    std::unique_ptr<dri_CDataFile> m_pConversion;
    bool m_bFailed = false;
};
