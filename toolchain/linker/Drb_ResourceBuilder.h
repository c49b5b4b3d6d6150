#pragma once
// The rest of a resource's build after its compilers (Drb_CResourceBuilder):
// link the resource, number its POUs for the image, read its configuration
// data files into the image, have the image generated, report the image
// values into the on-line change report, and write the map file and the
// download order file. Also turns a network configuration data file into
// its network module.
//
// Takes: a build request (folder, target, POU list ...) and the resource's
// link, reached through Drb_ILinkedResource. Leaves: a result (0, the link's
// code, or 1 and 2 for a failed image and a failed allocation check), an
// error count (the link's and the driver's own: unreadable data files, an
// image not generated, a map file or download order not written), the
// image checksum and the files. Needs before: the compilers' object files
// and the configuration data files of the resource.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/linker/Dlk_MapFile.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "toolchain/linker/Drb_BuildSwitches.h"
#include "toolchain/linker/Drb_ResourceData.h"
#include "toolchain/linker/Dxi_ResourceImage.h"

class ERR_CError;
class SYM_CSymbolFile;
class Tov_IOutputSink;

// What one resource build is given.
struct Drb_BuildRequest {
    std::string folder;
    Tov_IOutputSink* sink = nullptr;
    ERR_CError* errors = nullptr;
    const DDM_CMemoryModel* model = nullptr;
    std::string extension;  // extension of the modules written, without its dot: "xtc"
    std::string suffix;     // of the data files read (IO, GlobalVariable, Header...), with its dot: ".rtc"
    uint8_t addressMode = 2;
    std::string resourceText;
    std::vector<Drb_CResourcePou> pous;
    bool simulation = false;
    int32_t downloadSwitch = 0;
};

// The link of one resource as the driver uses it (the link data).
class Drb_ILinkedResource {
public:
    virtual ~Drb_ILinkedResource() = default;
    // Links the resource: 0 or the link's failure code.
    virtual int32_t Link(const Drb_BuildRequest& request, const Drb_CBuildSwitches& switches) = 0;
    virtual int32_t GetErrorCount() const = 0;
    virtual bool IsBuildStopped() const = 0;
    // Hands the link's results to the image (addresses, counts, lists, the
    // function maps, the on-line change inputs).
    virtual void HandToImage(dxi_CResourceImage& image) = 0;
    // The link's I/O data files and its two code flags.
    virtual std::vector<Dri_CObjectFile*> IoFiles() = 0;
    virtual void CodeFlags(int32_t& first, int32_t& second) const = 0;
    // The previous symbols, none for a full download.
    virtual SYM_CSymbolFile* PreviousSymbols() = 0;
    virtual void ReportNumbering(int32_t code) = 0;
    virtual void CollectInitialised() = 0;
    virtual void ReportImage(const std::string& checksum, const std::string& date,
                             const std::string& version, const std::string& overall) = 0;
    virtual const Dlk_LinkResults& MapResults() = 0;
    // False when variables were placed where they overlap.
    virtual bool CheckAddresses() = 0;
};

class Drb_CResourceBuilder {
public:
    Drb_CResourceBuilder() = default;
    Drb_CResourceBuilder(const Drb_CResourceBuilder&) = delete;
    Drb_CResourceBuilder& operator=(const Drb_CResourceBuilder&) = delete;

    void SetGenerateFlags(int32_t symbols, int32_t pouCode, int32_t configuration,
                          int32_t rebuildAll);
    Drb_CBuildSwitches& Switches() { return m_switches; }
    void SetResourcePosition(int32_t position) { m_lResourcePosition = position; }

    int32_t Build(const Drb_BuildRequest& request, Drb_ILinkedResource& link,
                  uint32_t* checksum = nullptr);
    // A network module from its data file; false when nothing was generated.
    bool GenerateNetworkModule(const std::string& path, const std::string& folder,
                               const std::string& extension, const DDM_CMemoryModel* model,
                               bool project, ERR_CError* errors, Tov_IOutputSink* sink);

    int32_t GetResult() const { return m_lResult; }
    int32_t GetErrorCount() const { return m_lErrorCount; }
    dxi_CResourceImage& Image() { return m_image; }
    // The module header values every module of the process shares; the
    // module name is left empty (the network modules are made with these).
    static void SetHeaderIdentity(const std::string& name, int32_t formatVersion,
                                  int32_t compilationVersion, int32_t userModuleVersion);
    // The file-name part of a path, without folder and extension.
    static std::string FileTitle(const std::string& path);

private:
    // The image's POU entries, numbered for its symbols files.
    void NumberPous(const std::vector<Drb_CResourcePou>& pous, Drb_ILinkedResource& link);
    int32_t GenerateImage(const Drb_BuildRequest& request, Drb_ILinkedResource& link,
                          Drb_CResourceData& data, Dlk_CMessageOutput& output, uint32_t* checksum);
    void WriteLinkFiles(const Drb_BuildRequest& request, Drb_ILinkedResource& link,
                        Dlk_CMessageOutput& output, int32_t& result);

    int32_t m_lResult = 0;
    int32_t m_lErrorCount = 0;
    dxi_CResourceImage m_image;
    Drb_CResourceData m_networkData[2];
    Drb_CBuildSwitches m_switches;
    int32_t m_lResourcePosition = 0;
    std::vector<std::unique_ptr<Drb_CImagePou>> m_pous;
};
