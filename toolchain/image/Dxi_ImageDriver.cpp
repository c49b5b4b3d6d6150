#include "toolchain/image/Dxi_ImageDriver.h"

#include <algorithm>
#include <limits>

#include "toolchain/image/Dxi_Code.h"
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/image/Dxi_NetworkConf.h"
#include "toolchain/image/Dxi_ResDefLists.h"
#include "toolchain/linker/Dri_ObjectFile.h"
#include "toolchain/linker/Drb_DownloadInfo.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "toolchain/linker/Dxi_Header.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace dxi_image_driver {

// The resource's name: the build folder's last name.
std::string ResourceName(const dxi_CResourceImage& image) {
    const auto parts = plat::paths::Components(image.GetFolder());
    return parts.empty() ? std::string() : parts.back();
}

// A build switch as the listing flag of a writer.
int32_t Listing(int32_t flag) { return flag != 0 ? 1 : 0; }

// The item list of a data file of the image (none when it was not read).
dri_CItemList* ItemsOf(const dxi_CResourceImage& image, dxi_CResourceImage::DataFile which) {
    Dri_CObjectFile* file = image.GetDataFile(which);
    return file ? &file->GetObjectList() : nullptr;
}

// The error reporter and output sink of the build.
ERR_CError* Errors(const dxi_CResourceImage& image) {
    return image.GetMessageOutput() ? image.GetMessageOutput()->GetErrors() : nullptr;
}
Tov_IOutputSink* Sink(const dxi_CResourceImage& image) {
    return image.GetMessageOutput() ? image.GetMessageOutput()->GetSink() : nullptr;
}

// The byte size of a variable's type.
uint32_t TypeSize(const Dlk_CVariable& variable) {
    return variable.m_pTypeSymbol ? static_cast<uint32_t>(variable.m_pTypeSymbol->GetSize()) : 0;
}

// Sets the generation sizes and the memory model of the image: false
// (traced) when it has no memory model.
bool SetSizes(const dxi_CResourceImage& image, const char* step) {
    if (!image.GetModel()) {
        DXI_Trace(" dxi_CImageDriver::%s no memory model", step);
        return false;
    }
    dxi_CCode::SetMemoryModel(image.GetModel());
    dxi_CBinTable::InitSizes(*image.GetModel());
    return true;
}

// The message of a C source file that could not be written.
constexpr int32_t kCSourceNotWritten = 66;

// The code extension of Structured-C targets.
bool IsStructuredC(const std::string& extension) {
    return plat::text::EqualsNoCase(extension, "xcc");
}

}  // namespace dxi_image_driver

using namespace dxi_image_driver;

dxi_CImageDriver::dxi_CImageDriver() { _NewGenerators(); }

dxi_CImageDriver::~dxi_CImageDriver() = default;

void dxi_CImageDriver::_NewGenerators() {
    m_pConfiguration = std::make_unique<dxi_CExecCode>();
    m_pDebug = std::make_unique<DXI_CGenerateSymbols>();
    m_pTarget = std::make_unique<DXI_CGenerateSymbols>();
    m_pConstants = std::make_unique<DXI_CGenerateConstantFile>();
    m_pPous = std::make_unique<dxi_CExecPou>();
    m_pUpdate = std::make_unique<DXI_CGenerateMdfUpdateFile>();
    m_pDwlOrder = std::make_unique<dxiCGenerateDwlOrderTables>();
    m_pAppliH = std::make_unique<DXI_CGenerateAppliH>();
    m_pAppliC = std::make_unique<DXI_CGenerateAppliC>();
    m_deviceTypes.clear();
    m_devices.clear();
    m_lDeviceTypeCount = m_lDeviceCount = 0;
}

void dxi_CImageDriver::SetIdentity(const dxi_CResourceImage& image, int32_t& date,
                                   int32_t& version) {
    static const dri_CItemList kNoHeaderData;
    Dri_CObjectFile* header = image.GetDataFile(dxi_CResourceImage::HEADER);
    dxi_CHeader::SetIdentityFromHeaderData(header ? header->GetObjectList() : kNoHeaderData,
                                           ResourceName(image));
    date = dxi_CHeader::GetCompilationDate();
    version = dxi_CHeader::GetCompilationVersion();
}

dxi_CDwlOrderList dxi_CImageDriver::DownloadOrderList(const dxi_CResourceImage& image) {
    dxi_CDwlOrderList files;
    const std::string resource = ResourceName(image);
    for (const Dri_CObjectFile* pou : image.Link().pouFiles)
        if (pou)
            files.push_back({resource + "_Pou_" + pou->GetName() + "." + image.GetExtension(),
                             static_cast<int32_t>(files.size()) + 1});
    return files;
}

void dxi_CImageDriver::_SplitDevices(const dxi_CResourceImage& image) {
    m_pConfiguration->SetIoData(ItemsOf(image, dxi_CResourceImage::IO));
    m_pConfiguration->SplitDevices(m_deviceTypes, m_devices, m_lDeviceTypeCount, m_lDeviceCount);
}

void dxi_CImageDriver::_ConfigurationInputs(const dxi_CResourceImage& image) {
    const dxi_CResourceImage::LinkValues& link = image.Link();
    dxi_CExecCode& c = *m_pConfiguration;
    c.SetBlocks(link.pouRecords, link.blocksInUse, link.blockSizes);
    c.SetVariableArea(link.firstVariable, link.end, link.firstStep, link.firstTransition,
                      static_cast<uint32_t>(link.steps), static_cast<uint32_t>(link.transitions));
    // The POU status and stepping information areas are the first and the
    // last system variable without address.
    if (link.systemVariables.size() > 1) {
        const Dlk_CVariable& first = *link.systemVariables.front();
        const Dlk_CVariable& last = *link.systemVariables.back();
        c.SetPouAreas(first.m_ulAddress, last.m_ulAddress, TypeSize(first), TypeSize(last));
    }
    c.SetResourceDefinition(ItemsOf(image, dxi_CResourceImage::PARAMETERS));
    c.SetUsedFunctions(image.StandardFunctions(), image.CFunctions());
    c.SetUsedClasses(image.StandardBlockTypes(), image.IecAndCBlockTypes());
    c.SetConversionFunctions(ItemsOf(image, dxi_CResourceImage::CONVERSION));
    // The target value of the build says whether the hierarchy data's last
    // two values give the call stack depth.
    c.SetHierarchy(ItemsOf(image, dxi_CResourceImage::HIERARCHY),
                   image.GetSwitches().m_lTargetValue == DXI_HIERARCHY_DEPTH_TAKEN
                       ? DXI_HIERARCHY_DEPTH_TAKEN
                       : DXI_HIERARCHY_DEPTH_IGNORED);
    c.SetPrograms(ItemsOf(image, dxi_CResourceImage::PROGRAM_DEFINITIONS));
    c.SetBindings(ItemsOf(image, dxi_CResourceImage::BINDING));
    c.SetRetained(&link.retained, image.GetResourceText());
    c.SetVariables(&link.main);
    c.SetStringTypes(&m_pDebug->GetStringTypes());
    c.SetReporter(Errors(image), Sink(image));
}

int32_t dxi_CImageDriver::_BuildCodeModules(const dxi_CResourceImage& image) {
    _ConfigurationInputs(image);
    if (const int32_t result = m_pConfiguration->Build(); result != 0) return result;
    m_pConstants->SetVariables(&image.Link().constants, &image.Link().temporaryStrings);
    m_pConstants->SetReporter(Errors(image), Sink(image));
    if (const int32_t result = m_pConstants->Generate(); result != 0) return result;
    // POU modules: none may be bigger than the target's address space.
    m_pPous->SetPouList(image.Link().pouFiles);
    m_pPous->SetBlockTable(image.Link().blocks);
    m_pPous->SetListed(Listing(image.GetSwitches().m_lPouCode) == DXI_WITH_LISTING);
    const uint32_t maxAddress = image.GetModel()->GetMaxAddress();
    if (const int32_t result = m_pPous->Generate(static_cast<int32_t>(
            std::min<uint32_t>(maxAddress, std::numeric_limits<int32_t>::max())));
        result != 0)
        return result;
    // After a successful build the rest of the configuration module fails
    // only for I/O data it cannot lay out.
    return m_pConfiguration->Complete(m_pPous->GetTables());
}

void dxi_CImageDriver::_SymbolsInputs(DXI_CGenerateSymbols& generator,
                                      const dxi_CResourceImage& image) const {
    const dxi_CResourceImage::LinkValues& link = image.Link();
    generator.SetNames(dxi_CModuleHeader::GetTargetName(), ResourceName(image),
                       dxi_CModuleHeader::GetFormatVersionText(),
                       static_cast<uint32_t>(dxi_CHeader::GetCompilationDate()),
                       static_cast<uint32_t>(dxi_CHeader::GetCompilationVersion()));
    // The symbols flag of the build (the resource's map file) asks for the
    // symbols listings.
    generator.SetListing(Listing(image.GetSwitches().m_lSymbols));
    generator.SetVariables(&link.main);
    generator.SetPouEntries(&image.GetPouList());
    generator.SetUserFunctions(image.CFunctions());
    generator.SetUserBlockClasses(image.IecAndCBlockTypes());
    generator.SetTypeTable(link.types, {link.typeRanges[0].start, link.typeRanges[0].end},
                           {link.typeRanges[1].start, link.typeRanges[1].end});
    generator.SetDevices(&m_deviceTypes, &m_devices, m_lDeviceTypeCount, m_lDeviceCount);
}

void dxi_CImageDriver::_BuildSymbols(const dxi_CResourceImage& image) {
    const Drb_CBuildSwitches& switches = image.GetSwitches();
    _SymbolsInputs(*m_pDebug, image);
    m_pDebug->SetKind(DXI_SYMBOLS_DEBUG);
    m_pDebug->SetWithTemporaries(1);
    // The data-type facts go into the download information of a download
    // build.
    m_pDebug->SetDownloadInformation(image.GetWriteSwitches().downloadSwitch == 0 ? 1 : 0);
    m_pDebug->BuildTables();

    _SymbolsInputs(*m_pTarget, image);
    m_pTarget->SetKind(DXI_SYMBOLS_TARGET);
    m_pTarget->SetWithTemporaries(0);
    // The address mode of the target selects its variables.
    m_pTarget->SetSelectionMode(image.GetAddressMode());
    m_pTarget->SetKeepUnwiredIo(switches.m_lIoVariables);
    m_pTarget->SetTargetFlagSwitch(switches.m_lSystemVariables);
    m_pTarget->SetCheckSum(m_pDebug->GetCheckSum());
    m_pTarget->BuildTables();
}

int32_t dxi_CImageDriver::BuildTables(const dxi_CResourceImage& image, uint32_t& checksum) {
    m_bBuilt = false;
    checksum = 0;
    _NewGenerators();
    if (!SetSizes(image, "BuildTables")) return DXI_NOT_GENERATED;
    // The check sum of the image starts at 0; the debug symbols set it.
    dxi_CModuleHeader::SetResourceCheckSum(0);

    _SplitDevices(image);
    _BuildSymbols(image);
    checksum = m_pDebug->GetCheckSum();

    int32_t result = _BuildCodeModules(image);

    // Whatever the result so far: the update module of an on-line change
    // (its refused initial values, already reported, stop the image too),
    // then the download order with the check sum.
    if (image.Link().onlineChangeTables) {
        m_pUpdate->SetLinkResults(image.Link());
        m_pUpdate->SetStringTypes(&m_pDebug->GetStringTypes());
        m_pUpdate->SetReporter(Errors(image), Sink(image));
        const int32_t update = m_pUpdate->BuildModule();
        if (result == 0) result = update;
    }
    m_pDwlOrder->SetDwlOrderList(DownloadOrderList(image));
    m_pDwlOrder->SetResourceCheckSum(checksum);
    m_pDwlOrder->SetListed(Listing(image.GetSwitches().m_lConfiguration) == DXI_WITH_LISTING);
    m_pDwlOrder->Generate();
    m_bBuilt = result == 0;
    // An image that stopped writes no file: it is over, and its check sum
    // goes back to 0 now (a made image's goes back once its files are).
    if (!m_bBuilt) dxi_CModuleHeader::SetResourceCheckSum(0);
    return result;
}

int32_t dxi_CImageDriver::WriteModules(const dxi_CResourceImage& image,
                                       const dxi_WriteSwitches&, std::string& checksumTexts) {
    checksumTexts.clear();
    if (!m_bBuilt) return DXI_MODULES_NOT_WRITTEN;
    const Drb_CBuildSwitches& switches = image.GetSwitches();
    const std::string& folder = image.GetFolder();
    const std::string& extension = image.GetExtension();
    // Every file is tried; one that is missing fails the image.
    bool whole = true;
    auto written = [&whole](int32_t result) { whole = whole && result == DXI_FILE_WRITTEN; };
    const int32_t configurationListing = Listing(switches.m_lConfiguration);
    written(m_pConfiguration->_CreateConfX(folder, extension, configurationListing));
    checksumTexts += m_pConfiguration->GetCheckSumText();
    written(m_pConstants->CreateFile(folder, extension, configurationListing));
    written(m_pPous->_CreatePOUs(folder, extension, Listing(switches.m_lPouCode),
                                 static_cast<int32_t>(image.Link().pouFiles.size())));
    checksumTexts += m_pPous->GetCheckSumText();
    const int32_t symbolsListing = Listing(switches.m_lSymbols);
    written(m_pDebug->CreateSymbX(folder, extension, symbolsListing, "_SymbolsDebug"));
    written(m_pTarget->CreateSymbX(folder, extension, symbolsListing, "_SymbolsTarget"));
    if (IsStructuredC(extension)) whole = _WriteCSources(image) && whole;
    written(m_pDwlOrder->CreateDwlOrder(folder, extension, configurationListing));
    if (image.Link().onlineChangeTables)
        written(m_pUpdate->CreateFile(folder, extension, configurationListing));
    // The image is made: its check sum goes back to 0.
    dxi_CModuleHeader::SetResourceCheckSum(0);
    return whole ? 0 : DXI_MODULES_NOT_WRITTEN;
}

bool dxi_CImageDriver::_WriteCSources(const dxi_CResourceImage& image) {
    const dxi_CResourceImage::LinkValues& link = image.Link();
    m_pAppliH->SetPouList(&image.GetPouList());
    m_pAppliH->SetVariables(&link.main);
    m_pAppliH->SetClassTables(m_pConfiguration->GetDefUsfTable(),
                              m_pConfiguration->GetDefFblTable());
    // The block table holds the resource's blocks and functions.
    m_pAppliH->SetSymbolTables(link.types, link.blocks, link.blocks);
    std::vector<std::string> unwritten;
    if (m_pAppliH->Generate(image.GetFolder()) != 0) unwritten = m_pAppliH->GetUnwritten();
    m_pAppliC->SetPouList(&image.GetPouList());
    // The number of functions and function blocks that "__DEFHIE" keeps.
    const auto* hierarchy =
        dynamic_cast<const dxi_CDefHieTable*>(m_pConfiguration->FindTable(DXI_KIND_DEFHIE));
    m_pAppliC->SetFunctionCount(hierarchy ? hierarchy->GetNbFunctions() : 0);
    m_pAppliC->SetAppliH(m_pAppliH.get());
    if (!m_pAppliC->Generate(image.GetFolder())) unwritten.push_back(m_pAppliC->GetPath());
    if (Dlk_CMessageOutput* output = image.GetMessageOutput())
        for (const std::string& path : unwritten) output->_MessageFormat(kCSourceNotWritten, path);
    return unwritten.empty();
}

void dxi_CImageDriver::SymbolFacts(Drb_DownloadInfo& info) const {
    info.lrealVariable = m_pDebug->HasLrealVariables();
    info.lintVariable = m_pDebug->HasLintVariables();
    info.newDataTypeVariable = m_pDebug->HasNewDataTypeVariables();
}

void dxi_CImageDriver::WriteNetworkModule(const dxi_CResourceImage& image, const std::string& path,
                                          Dri_CObjectFile& reader, bool project) {
    if (!SetSizes(image, "WriteNetworkModule")) return;
    // A network module carries no compilation date or version.
    dxi_CHeader::SetIdentity(dxi_CHeader::GetName(), dxi_CHeader::GetFormatVersion(), 0,
                             dxi_CHeader::GetUserModuleVersion(), dxi_CHeader::GetModuleName());
    std::unique_ptr<DXI_CGenerateNetworkConf> generator =
        project ? std::make_unique<DXI_CGenerateNetworkConf>()
                : std::make_unique<DXI_CGenerateNetworkConfC>();
    // Its result is not looked at: the writer traces a file it could not
    // write.
    generator->Generate(path, reader.GetObjectList(), Listing(image.GetSwitches().m_lRebuildAll));
}

namespace dxi_image_driver {

// The library's own image generator, made when a build first needs it.
dxi_CImageGenerator* LibraryImageDriver() {
    static dxi_CImageDriver driver;
    return &driver;
}

const bool g_installed = dxi_CResourceImage::InstallGenerator(&LibraryImageDriver);

}  // namespace dxi_image_driver
