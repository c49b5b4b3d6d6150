/*
 * Drives a resource from its link to the files on disk: Build links, fills the image, numbers the
 * POUs, loads the data files, generates the image, then reports and writes the map and download
 * order files. A failed or stopped link ends the build at once, while a failed image still lets
 * the report and the files go out. Result and error count are kept apart, so a message can raise
 * one without the other. GenerateNetworkModule uses the same image object with readers of its own.
 * Switches and position have to be set before Build, which copies them into the image.
 */
#include "toolchain/linker/Drb_ResourceBuilder.h"

#include <cstdio>

#include "toolchain/linker/Dlk_Numbering.h"
#include "toolchain/linker/Dxi_Header.h"
#include "platform/paths/Paths.h"

namespace {

// Image generation codes whose text is a message of module 2.
constexpr int32_t kMessagesOfModule2 = 2;
constexpr int32_t kModule2 = 2;

std::string Decimal(int32_t value) { return std::to_string(value); }

std::string UpperHex(uint32_t value) {
    // Sixteen characters are ample for the eight digits of a 32-bit value and the terminator.
    // Leading zeros are not written: 0x00AB gives "AB".
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

}  // namespace

std::string Drb_CResourceBuilder::FileTitle(const std::string& path) {
    // A folder given with its closing separator is titled by its last name.
    const size_t end = path.find_last_not_of("\\/");
    // For "out/res/" the last character that is no separator is at index 6, so StemName receives
    // "out/res". Without the trimming the part after the last separator would be empty.
    return plat::paths::StemName(end == std::string::npos ? std::string() : path.substr(0, end + 1));
}

void Drb_CResourceBuilder::SetHeaderIdentity(const std::string& name, int32_t formatVersion,
                                             int32_t compilationVersion, int32_t userModuleVersion) {
    dxi_CHeader::SetIdentity(name, formatVersion, compilationVersion, userModuleVersion, "");
}

void Drb_CResourceBuilder::SetGenerateFlags(int32_t symbols, int32_t pouCode, int32_t configuration,
                                            int32_t rebuildAll) {
    m_switches.m_lSymbols = symbols;
    m_switches.m_lPouCode = pouCode;
    m_switches.m_lConfiguration = configuration;
    m_switches.m_lRebuildAll = rebuildAll;
}

void Drb_CResourceBuilder::NumberPous(const std::vector<Drb_CResourcePou>& pous,
                                      Drb_ILinkedResource& link) {
    m_pous.clear();
    // m_pous owns the numbered entries and the image gets bare pointers, so the list must not
    // change until generation is over. A nonzero code is reported but does not stop the build.
    const int32_t code = Drb_NumberPous(pous, link.PreviousSymbols(), m_pous);
    for (const auto& pou : m_pous) m_image.AddPou(pou.get());
    if (code != 0) link.ReportNumbering(code);
}

int32_t Drb_CResourceBuilder::GenerateImage(const Drb_BuildRequest& request,
                                            Drb_ILinkedResource& link, Drb_CResourceData& data,
                                            Dlk_CMessageOutput& output, uint32_t* checksum) {
    const dxi_CResourceImage::LinkValues& values = m_image.Link();
    // Must come before the load, since the model sizes the items the readers build.
    data.SetMemoryModel(request.model);
    // A failed load returns before the checksum is stored, so the caller's variable keeps its old
    // value.
    if (!data.LoadDataFiles(m_image, request.folder, values.pouFiles, values.main, request.suffix,
                            link.IoFiles(), output))
        return DXI_NOT_GENERATED;  // the unreadable files were reported
    dxi_WriteSwitches switches;
    switches.downloadSwitch = request.downloadSwitch;
    link.CodeFlags(switches.firstCodeFlag, switches.secondCodeFlag);
    const int32_t g = m_image.Generate(switches);
    if (checksum) *checksum = m_image.GetChecksum();
    // The two named failures count as errors. A remaining code of 1 or 2 only prints the module 2
    // text of that number and leaves the error count alone, although Build still sets its result
    // to 1 for any code but DXI_GENERATED.
    if (g == DXI_NOT_GENERATED) {
        output.CountError();
        output._Message(dlk_msg::IMAGE_NOT_GENERATED);
    } else if (g == DXI_MODULES_NOT_WRITTEN) {
        output.CountError();
        output._MessageFormat(dlk_msg::MODULES_WRITE, request.folder);
    } else if (g >= 1 && g <= kMessagesOfModule2) {
        output._MessageWithTextOf(kModule2, g);
    }
    return g;
}

void Drb_CResourceBuilder::WriteLinkFiles(const Drb_BuildRequest& request,
                                          Drb_ILinkedResource& link, Dlk_CMessageOutput& output,
                                          int32_t& result) {
    Dlk_CMapFile map;
    if (m_switches.m_lSymbols) {
        std::string name = FileTitle(request.folder);
        if (map.WriteMapFile(request.folder, name, link.MapResults(), request.extension) ==
            DLK_MAP_NOT_WRITTEN) {
            output.CountError();
            output._MessageFormat(dlk_msg::MAP_FILE_WRITE,
                                  plat::paths::Join(request.folder, name + ".map"));
        }
    }
    // A simulation stops here: the map file may already be written, but there is no download order
    // file and no address check.
    if (request.simulation) return;
    if (!map.WriteDownloadOrder(request.folder, link.MapResults(), request.downloadSwitch != 0)) {
        output.CountError();
        output._MessageFormat(dlk_msg::DOWNLOAD_ORDER_WRITE,
                              plat::paths::Join(request.folder, "DwlOrder.txt"));
    }
    // Adds to the result instead of setting it: a failed check alone gives 1, and a failed check
    // after a failed image gives 2.
    if (!link.CheckAddresses()) ++result;
}

int32_t Drb_CResourceBuilder::Build(const Drb_BuildRequest& request, Drb_ILinkedResource& link,
                                    uint32_t* checksum) {
    Dlk_CMessageOutput output(request.errors, request.sink);
    int32_t result = link.Link(request, m_switches);
    m_lErrorCount = link.GetErrorCount();
    // A build stopped after a successful link returns 0 here without an image, so a zero result
    // alone does not prove that files were written.
    if (result != 0 || link.IsBuildStopped()) return m_lResult = result;

    m_image.SetMessageOutput(&output);
    m_image.SetGenerateFlags(m_switches);
    m_image.SetResourcePosition(m_lResourcePosition);
    m_image.SetResourceText(request.resourceText);
    m_image.Setup(request.folder, request.extension, request.model, request.addressMode);
    link.HandToImage(m_image);
    NumberPous(request.pous, link);

    // Owns the readers the image points to during generation, and is destroyed when Build returns.
    Drb_CResourceData data;
    const int32_t g = GenerateImage(request, link, data, output, checksum);
    // These defaults go into the report when no image was generated; `overall` then stays empty.
    std::string checksumText = "0", dateText = "0", versionText = "0", overall;
    if (g != DXI_GENERATED) {
        result = 1;
    } else {
        checksumText = UpperHex(m_image.GetChecksum());
        dateText = Decimal(m_image.GetCompilationDate());
        versionText = Decimal(m_image.GetCompilationVersion());
        overall = m_image.GetOverallChecksumText();
    }
    link.CollectInitialised();
    link.ReportImage(checksumText, dateText, versionText, overall);
    WriteLinkFiles(request, link, output, result);

    // The readers and the output end with this call.
    m_image.SetMessageOutput(nullptr);
    // Every slot is cleared because the readers in `data` die with this call; a pointer left
    // behind would dangle in m_image, which lives on.
    for (int file = 0; file < dxi_CResourceImage::kDataFiles; ++file)
        m_image.SetDataFile(static_cast<dxi_CResourceImage::DataFile>(file), nullptr);
    // The link's count is read a second time because later steps, such as the address check,
    // report through the link's own output.
    m_lErrorCount = link.GetErrorCount() + output.GetErrorCount();
    return m_lResult = result;
}

bool Drb_CResourceBuilder::GenerateNetworkModule(const std::string& path, const std::string& folder,
                                                 const std::string& extension,
                                                 const DDM_CMemoryModel* model, bool project,
                                                 ERR_CError* errors, Tov_IOutputSink* sink) {
    Dlk_CMessageOutput output(errors, sink);
    m_image.Setup(folder, extension, model, 0);
    // The module header: "Header.r" and the extension without its first
    // character (project) or its first two (configuration).
    const size_t skip = project ? 1 : 2;
    dri_CDataFile header;
    header.SetMemoryModel(model);
    m_networkData[project ? 0 : 1].SetMemoryModel(model);
    // With the extension "xtc" a project reads "Header.rtc" and a configuration "Header.rc". The
    // size test keeps substr from throwing on an extension shorter than `skip`.
    const std::string headerPath = plat::paths::Join(
        folder, "Header.r" + (extension.size() > skip ? extension.substr(skip) : std::string()));
    bool ok = header.GetObjectFile(headerPath) == DRI_READ_OK;
    if (!ok) {
        output.CountError();
        output._MessageFormat(dlk_msg::DATA_FILE_UNREADABLE, headerPath);
    }
    m_image.SetDataFile(dxi_CResourceImage::HEADER, &header);
    // An unreadable header skips the network file, but the detaching and counting below still run.
    if (ok)
        ok = m_networkData[project ? 0 : 1].LoadNetwork(path, m_image, m_switches.m_lRebuildAll,
                                                        project, output);
    m_image.SetDataFile(dxi_CResourceImage::HEADER, nullptr);
    // Adds to the count, so several network modules accumulate; Build overwrites it.
    m_lErrorCount += output.GetErrorCount();
    return ok;
}
