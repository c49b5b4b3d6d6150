/*
 * Runs one image generation through a process-wide generator and then writes the files that belong
 * to the image itself. Generate sets the identity, builds the tables and goes on to WriteFiles
 * only when they succeeded. The generator receives the image by const reference and hands date,
 * version and checksum back through reference parameters, so Setup and the other setters must have
 * run before.
 */
#include "toolchain/linker/Dxi_ResourceImage.h"

#include <cstdio>

#include "toolchain/linker/Dlk_Messages.h"
#include "platform/paths/Paths.h"
#include "shared/checks/CRC_Accumulator.h"

namespace {

dxi_CImageGenerator* g_generator = nullptr;
// Kept apart from the pointer so that an explicitly set nullptr counts as a choice and the maker
// is not called.
bool g_generatorChosen = false;
dxi_CResourceImage::GeneratorMaker g_generatorMaker = nullptr;

// Components of the module name: project, configuration, resource.
constexpr size_t kModuleNameParts = 3;

}  // namespace

void dxi_CResourceImage::SetGenerator(dxi_CImageGenerator* generator) {
    g_generator = generator;
    g_generatorChosen = true;
}

// Builds run one at a time under the compiler lock: the first use needs no
// lock of its own.
dxi_CImageGenerator* dxi_CResourceImage::GetGenerator() {
    // SetGenerator marks the choice even when the maker returns nullptr, so the maker runs at most
    // once.
    if (!g_generatorChosen && g_generatorMaker) SetGenerator(g_generatorMaker());
    return g_generator;
}

bool dxi_CResourceImage::InstallGenerator(GeneratorMaker maker) {
    g_generatorMaker = maker;
    return true;
}

void dxi_CResourceImage::Setup(const std::string& folder, const std::string& extension,
                               const DDM_CMemoryModel* model, uint8_t addressMode) {
    m_strFolder = folder;
    m_strExtension = extension;
    m_pModel = model;
    m_ucAddressMode = addressMode;
    const auto parts = plat::paths::Components(folder);
    m_strModuleName.clear();
    // Five components start at index 2 and keep the last three, joined by backslashes; a folder of
    // three or fewer is kept whole.
    for (size_t i = parts.size() > kModuleNameParts ? parts.size() - kModuleNameParts : 0;
         i < parts.size(); ++i)
        m_strModuleName += (m_strModuleName.empty() ? "" : "\\") + parts[i];
}

void dxi_CResourceImage::SetFunctionMaps(const dxi_BlockTypeMap* standardBlocks,
                                         const dxi_BlockTypeMap* iecAndCBlocks,
                                         const dxi_FunctionMap* standardFunctions,
                                         const dxi_FunctionMap* cFunctions) {
    m_blockMaps[0] = standardBlocks;
    m_blockMaps[1] = iecAndCBlocks;
    m_functionMaps[0] = standardFunctions;
    m_functionMaps[1] = cFunctions;
}

std::string dxi_CResourceImage::OverallChecksumText(const std::string& checksumTexts) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", CRC_CAccumulator().AddString(checksumTexts));
    return text;
}

void dxi_CResourceImage::RemoveUpdateFiles() const {
    const auto parts = plat::paths::Components(m_strFolder);
    const std::string base = plat::paths::Join(
        m_strFolder, (parts.empty() ? std::string() : parts.back()) + "_MdfUpdate.");
    std::remove((base + m_strExtension).c_str());
    // The second name swaps the extension's first letter for "t", as "xtc" gives "ttc". The check
    // is needed because substr(1) throws on an empty string.
    if (!m_strExtension.empty()) std::remove((base + "t" + m_strExtension.substr(1)).c_str());
}

int32_t dxi_CResourceImage::Generate(const dxi_WriteSwitches& switches) {
    dxi_CImageGenerator* generator = GetGenerator();
    if (!generator) return DXI_NOT_GENERATED;
    // Stored before the generator is called, so that GetWriteSwitches already answers for this
    // run.
    m_writeSwitches = switches;
    generator->SetIdentity(*this, m_lDate, m_lVersion);
    const int32_t r = generator->BuildTables(*this, m_ulChecksum);
    if (r == DXI_GENERATED) return WriteFiles(*generator, switches);
    return r;
}

int32_t dxi_CResourceImage::WriteFiles(dxi_CImageGenerator& generator,
                                       const dxi_WriteSwitches& switches) {
    std::string checksumTexts;
    // Returning here leaves the former overall checksum text and any old update module in place.
    if (generator.WriteModules(*this, switches, checksumTexts) != 0)
        return DXI_MODULES_NOT_WRITTEN;
    // Any extension but "xtc" gets the checksum of an empty text.
    m_strOverallChecksum =
        OverallChecksumText(m_strExtension == "xtc" ? checksumTexts : std::string());
    if (!m_link.onlineChangeTables) RemoveUpdateFiles();
    // Every resource of a download build gets its download information.
    if (switches.downloadSwitch == 0) {
        Drb_DownloadInfo info;
        generator.SymbolFacts(info);
        info.externalStartRestart = switches.firstCodeFlag != 0;
        info.optimizedTic = switches.secondCodeFlag != 0;
        // Takes the messages when no output was set, since the writer needs an object to refer to.
        Dlk_CMessageOutput unattended;
        Drb_WriteDownloadInfo(m_strFolder, info, m_pOutput ? *m_pOutput : unattended);
    }
    return DXI_GENERATED;
}

int32_t dxi_CResourceImage::GenerateNetwork(const std::string& path, Dri_CObjectFile& reader,
                                            bool project) {
    dxi_CImageGenerator* generator = GetGenerator();
    if (!generator) return DXI_NOT_GENERATED;
    generator->SetIdentity(*this, m_lDate, m_lVersion);
    // Must follow SetIdentity, which can fill both; the network module is then written with date
    // and version 0 in the image.
    m_lDate = m_lVersion = 0;
    generator->WriteNetworkModule(*this, path, reader, project);
    return DXI_GENERATED;
}
