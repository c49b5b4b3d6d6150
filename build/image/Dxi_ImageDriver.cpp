/*
 * Builds and writes the two symbols modules, debug and target, of a linked image. BuildTables has
 * to run first: it sets the static generation values, builds the debug module, hands that module's
 * check sum to the target module and then raises m_bBuilt. WriteModules writes both files and
 * refuses while that flag is down, and SymbolFacts takes its answers from the debug module. The
 * symbols also carry the compilation date and version that dxi_CHeader holds at that moment, so
 * SetIdentity belongs before BuildTables.
 */
#include "build/image/Dxi_ImageDriver.h"

#include "build/image/Dxi_Code.h"
#include "build/image/Dxi_ModuleHeader.h"
#include "build/linker/Dri_ObjectFile.h"
#include "build/linker/Drb_DownloadInfo.h"
#include "build/linker/Dxi_Header.h"
#include "platform/paths/Paths.h"

namespace {

// The resource's name: the build folder's last name.
std::string ResourceName(const dxi_CResourceImage& image) {
    // A path without components gives an empty name; back() on an empty container would be
    // undefined.
    const auto parts = plat::paths::Components(image.GetFolder());
    return parts.empty() ? std::string() : parts.back();
}

}  // namespace

// Both generators exist from construction on, so SymbolFacts can dereference m_pDebug even when
// BuildTables has not run.
dxi_CImageDriver::dxi_CImageDriver()
    : m_pDebug(std::make_unique<DXI_CGenerateSymbols>()),
      m_pTarget(std::make_unique<DXI_CGenerateSymbols>()) {}

dxi_CImageDriver::~dxi_CImageDriver() = default;

void dxi_CImageDriver::SetIdentity(const dxi_CResourceImage& image, int32_t& date,
                                   int32_t& version) {
    // An image without a header data file still gets its identity set, from this empty list and
    // the resource name; the call is not skipped.
    static const dri_CItemList kNoHeaderData;
    Dri_CObjectFile* header = image.GetDataFile(dxi_CResourceImage::HEADER);
    dxi_CHeader::SetIdentityFromHeaderData(header ? header->GetObjectList() : kNoHeaderData,
                                           ResourceName(image));
    // Read back only after the call above, because that call is what sets the static header values
    // returned here.
    date = dxi_CHeader::GetCompilationDate();
    version = dxi_CHeader::GetCompilationVersion();
}

void dxi_CImageDriver::_SymbolsInputs(DXI_CGenerateSymbols& generator,
                                      const dxi_CResourceImage& image) const {
    const dxi_CResourceImage::LinkValues& link = image.Link();
    generator.SetNames(dxi_CModuleHeader::GetTargetName(), ResourceName(image),
                       dxi_CModuleHeader::GetFormatVersionText(),
                       static_cast<uint32_t>(dxi_CHeader::GetCompilationDate()),
                       static_cast<uint32_t>(dxi_CHeader::GetCompilationVersion()));
    generator.SetListing(m_lSymbolsListing);
    generator.SetVariables(&link.main);
    generator.SetPouEntries(&image.GetPouList());
    generator.SetUserFunctions(image.CFunctions());
    generator.SetUserBlockClasses(image.IecAndCBlockTypes());
    generator.SetTypeTable(link.types, {link.typeRanges[0].start, link.typeRanges[0].end},
                           {link.typeRanges[1].start, link.typeRanges[1].end});
    // The device lists are cut from the I/O data by the configuration
    // module, which is not made here yet: no devices are listed.
    generator.SetDevices(nullptr, nullptr, 0, 0);
}

// Makes both modules from the same inputs; they differ in kind, temporaries and the switches set
// afterwards. The download information flag has the opposite sense of its source: a downloadSwitch
// of 0 gives 1, any other value gives 0.
void dxi_CImageDriver::_BuildSymbols(const dxi_CResourceImage& image) {
    const Drb_CBuildSwitches& switches = image.GetSwitches();
    // A new generator for each build, so no table or flag of an earlier image is carried over.
    m_pDebug = std::make_unique<DXI_CGenerateSymbols>();
    _SymbolsInputs(*m_pDebug, image);
    m_pDebug->SetKind(DXI_SYMBOLS_DEBUG);
    m_pDebug->SetWithTemporaries(1);
    // The data-type facts go into the download information of a download
    // build.
    m_pDebug->SetDownloadInformation(image.GetWriteSwitches().downloadSwitch == 0 ? 1 : 0);
    m_pDebug->BuildTables();

    m_pTarget = std::make_unique<DXI_CGenerateSymbols>();
    _SymbolsInputs(*m_pTarget, image);
    m_pTarget->SetKind(DXI_SYMBOLS_TARGET);
    m_pTarget->SetWithTemporaries(0);
    // The address mode of the target selects its variables.
    m_pTarget->SetSelectionMode(image.GetAddressMode());
    m_pTarget->SetKeepUnwiredIo(switches.m_lIoVariables);
    m_pTarget->SetTargetFlagSwitch(switches.m_lSystemVariables);
    // The debug tables must be built by now, since their check sum is passed on here. Both modules
    // work with the same value.
    m_pTarget->SetCheckSum(m_pDebug->GetCheckSum());
    m_pTarget->BuildTables();
}

// A missing memory model ends the build early with a check sum of 0 and m_bBuilt down, so
// WriteModules will then write nothing.
int32_t dxi_CImageDriver::BuildTables(const dxi_CResourceImage& image, uint32_t& checksum) {
    // Lowered before anything can fail; otherwise a failed build would leave WriteModules free to
    // write the tables of the previous image.
    m_bBuilt = false;
    checksum = 0;
    if (!image.GetModel()) {
        DXI_Trace(" dxi_CImageDriver::BuildTables no memory model");
        return DXI_NOT_GENERATED;
    }
    // Generation sizes and memory model of this image; its check sum starts
    // at 0 and is set by the debug symbols module.
    dxi_CCode::SetMemoryModel(image.GetModel());
    dxi_CBinTable::InitSizes(*image.GetModel());
    dxi_CModuleHeader::SetResourceCheckSum(0);
    // The symbols flag of the build (the resource's map file) asks for the
    // symbols listings.
    m_lSymbolsListing = image.GetSwitches().m_lSymbols != 0 ? 1 : 0;

    // Runs after the listing flag is set, because _SymbolsInputs passes that flag to both
    // generators.
    _BuildSymbols(image);
    checksum = m_pDebug->GetCheckSum();
    m_bBuilt = true;

    DXI_Trace(" dxi_CImageDriver::BuildTables the configuration, constants, POU and "
                  "download order modules are not made yet");
    return DXI_NOT_GENERATED;
}

// Does not look at the write switches, and checksumTexts comes back empty whatever the result. A
// failed debug file does not keep the target file from being tried.
int32_t dxi_CImageDriver::WriteModules(const dxi_CResourceImage& image,
                                       const dxi_WriteSwitches&, std::string& checksumTexts) {
    checksumTexts.clear();
    if (!m_bBuilt) return DXI_MODULES_NOT_WRITTEN;
    int32_t result = 0;
    // Every file is tried; one that is missing fails the image.
    for (const auto& [generator, suffix] :
         {std::pair{m_pDebug.get(), "_SymbolsDebug"}, std::pair{m_pTarget.get(), "_SymbolsTarget"}})
        if (generator->CreateSymbX(image.GetFolder(), image.GetExtension(), m_lSymbolsListing, suffix) !=
            DXI_FILE_WRITTEN)
            result = DXI_MODULES_NOT_WRITTEN;
    // Put back to 0 even when a file failed, so the static value does not outlive this image.
    dxi_CModuleHeader::SetResourceCheckSum(0);
    return result;
}

void dxi_CImageDriver::SymbolFacts(Drb_DownloadInfo& info) const {
    info.lrealVariable = m_pDebug->HasLrealVariables();
    info.lintVariable = m_pDebug->HasLintVariables();
    info.newDataTypeVariable = m_pDebug->HasNewDataTypeVariables();
}

void dxi_CImageDriver::WriteNetworkModule(const dxi_CResourceImage&, const std::string& path,
                                          Dri_CObjectFile&, bool) {
    DXI_Trace(" dxi_CImageDriver::WriteNetworkModule the network configuration "
                  "modules are not made yet: %s", path.c_str());
}
