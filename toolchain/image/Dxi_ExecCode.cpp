#include "toolchain/image/Dxi_ExecCode.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

#include "toolchain/image/Dxi_ConstantsModule.h"
#include "toolchain/image/Dxi_InitValues.h"
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/image/Dxi_ModuleId.h"
#include "toolchain/image/Dxi_ResDefLists.h"
#include "toolchain/image/Dxi_ResDefTables.h"

namespace dxi_conf_module {

// The section texts of the I/O data that open the device types and devices.
constexpr const char* kDeviceTypes = "[DEVTYP]";
constexpr const char* kDevices = "[DEVICE]";

// The module ID parameter of the configuration module: its flag tells
// whether "__DEFFBL" holds SFC function block classes.
uint32_t ModuleIdParameter(const dxi_CDefFblTable* classes) {
    dxi_CModuleIdParameter parameter;
    parameter.SetFlag(classes && classes->HasSfcClasses() ? 1 : 0);
    return parameter.Get();
}

bool IsSection(const std::unique_ptr<dri_CItem>& item, const char* name) {
    return item && dxi_res_def::IsText(*item) && item->TextRef() == name;
}

// A section cut out of the I/O data goes to `to`: its text at the head, the
// items after its count at the end. The count is given back (0 without one).
int32_t MoveSection(dri_CItemList& section, dri_CItemList& to) {
    if (section.empty()) return 0;
    int32_t count = 0;
    auto rest = section.begin() + 1;
    if (rest != section.end()) {
        count = static_cast<int32_t>(dxi_res_def::ItemValue(**rest));
        ++rest;
    }
    to.insert(to.end(), std::make_move_iterator(rest), std::make_move_iterator(section.end()));
    to.insert(to.begin(), std::move(section.front()));
    return count;
}

}  // namespace dxi_conf_module

using namespace dxi_conf_module;

dxi_CExecCode::dxi_CExecCode() = default;
dxi_CExecCode::~dxi_CExecCode() = default;

// ---------------------------------------------------------------- inputs

void dxi_CExecCode::SetBlocks(int32_t pous, int32_t blocks, std::vector<uint32_t> blockSizes) {
    m_lNbPous = pous;
    m_lNbBlocks = blocks;
    m_blockSizes = std::move(blockSizes);
}

void dxi_CExecCode::SetVariableArea(uint32_t firstVa, uint32_t lastVaLimit, uint32_t stepsVa,
                                    uint32_t transitionsVa, uint32_t steps, uint32_t transitions) {
    m_area = {firstVa, lastVaLimit, stepsVa, transitionsVa, steps, transitions};
}

void dxi_CExecCode::SetPouAreas(uint32_t pouStatusVa, uint32_t steppingInfoVa,
                                uint32_t pouStatusSize, uint32_t steppingInfoSize) {
    m_ulPouStatusVa = pouStatusVa;
    m_ulSteppingInfoVa = steppingInfoVa;
    m_ulPouStatusSize = pouStatusSize;
    m_ulSteppingInfoSize = steppingInfoSize;
}

void dxi_CExecCode::SetUsedFunctions(const dxi_FunctionMap* standard, const dxi_FunctionMap* user) {
    m_functions[0] = standard;
    m_functions[1] = user;
}

void dxi_CExecCode::SetUsedClasses(const dxi_BlockTypeMap* standard, const dxi_BlockTypeMap* user) {
    m_classes[0] = standard;
    m_classes[1] = user;
}

void dxi_CExecCode::SetHierarchy(dri_CItemList* items, int32_t depthFlag) {
    m_lists[HIERARCHY] = items;
    if (!items) return;
    uint32_t values[2] = {};  // the one before the last, the last
    for (int k = 1; k >= 0 && !items->empty(); --k) {
        values[k] = dxi_res_def::ItemValue(*items->back());
        items->pop_back();
    }
    if (depthFlag == DXI_HIERARCHY_DEPTH_TAKEN) {
        m_lNbFunctions = static_cast<int32_t>(values[0]);
        m_lMaxFbLevel = static_cast<int32_t>(values[1]);
    }
}

void dxi_CExecCode::SetRetained(const std::vector<Dlk_CAddressRange>* blocks,
                                std::string description) {
    m_pRetained = blocks;
    m_strMemoryDescription = std::move(description);
}

// ---------------------------------------------------------------- devices

void dxi_CExecCode::SplitDevices(dri_CItemList& deviceTypes, dri_CItemList& devices,
                                 int32_t& nbDeviceTypes, int32_t& nbDevices) {
    nbDeviceTypes = 0;
    nbDevices = 0;
    if (!m_pIoData) return;
    dri_CItemList& io = *m_pIoData;
    const auto typesAt = std::find_if(
        io.begin(), io.end(), [](const auto& item) { return IsSection(item, kDeviceTypes); });
    if (typesAt == io.end()) return;
    const auto devicesAt = std::find_if(typesAt + 1, io.end(),
                                        [](const auto& item) { return IsSection(item, kDevices); });
    // The size of the I/O tables ends the I/O data behind the sections (a
    // value after the last section's count): it stays for "__DEFIO".
    const auto lastSection = devicesAt != io.end() ? devicesAt : typesAt;
    auto sectionsEnd = io.end();
    if (io.end() - lastSection > 2 && !dxi_res_def::IsText(*io.back())) --sectionsEnd;
    const auto typesEnd = devicesAt != io.end() ? devicesAt : sectionsEnd;
    dri_CItemList typeSection(std::make_move_iterator(typesAt), std::make_move_iterator(typesEnd));
    dri_CItemList deviceSection(std::make_move_iterator(typesEnd),
                                std::make_move_iterator(sectionsEnd));
    io.erase(typesAt, sectionsEnd);
    nbDeviceTypes = MoveSection(typeSection, deviceTypes);
    nbDevices = MoveSection(deviceSection, devices);
}

// ---------------------------------------------------------------- module

int32_t dxi_CExecCode::Build() {
    m_bBuilt = false;
    m_bComplete = false;
    AddTable(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
    // "__MAIN" and "__RES_BLKS_ALLOC" wait for the POU modules.
    AddTable(std::make_unique<dxi_CConfMainTable>());
    AddTable(std::make_unique<dxi_CResBlksAllocTable>());
    AddTable(std::make_unique<dxi_CDefResTable>())->CreateFromList(ListOf(RESOURCE));
    AddClassTables();
    AddTable(std::make_unique<dxi_CDefFcnvTable>())->CreateFromList(ListOf(CONVERSION));
    AddDefVar();
    // "__INITVAR" waits for the module's other tables.
    AddTable(std::make_unique<dxi_CInitVarTable>());
    if (const int32_t result = CollectInitialValues(); result != DXI_INIT_DONE) return result;
    AddListTables();
    m_bBuilt = true;
    return 0;
}

void dxi_CExecCode::AddClassTables() {
    auto* functions = AddTable(std::make_unique<dxi_CDefUsfTable>());
    functions->SetUsedFunctions(m_functions[0], m_functions[1]);
    functions->Create();
    auto* classes = AddTable(std::make_unique<dxi_CDefFblTable>());
    classes->SetUsedClasses(m_classes[0], m_classes[1]);
    classes->Prepare();
    classes->Create();
}

void dxi_CExecCode::AddDefVar() {
    auto* table = AddTable(std::make_unique<dxi_CDefVarTable>());
    table->m_lNbFunctions = m_lNbFunctions;
    table->m_lMaxFbLevel = m_lMaxFbLevel;
    table->m_ulPouStatusVa = m_ulPouStatusVa;
    table->m_ulSteppingInfoVa = m_ulSteppingInfoVa;
    table->m_ulPouStatusSize = m_ulPouStatusSize;
    table->m_ulSteppingInfoSize = m_ulSteppingInfoSize;
    table->CreateFromSizes(m_area[0], m_area[1], m_area[2], m_area[3], m_area[4], m_area[5]);
}

int32_t dxi_CExecCode::CollectInitialValues() {
    dxi_CInitValueCollector collector;
    collector.SetStringTypes(m_pStringTypes);
    return DXI_CollectInitialValues(collector, GetTables(), m_pVariables, m_pErrors, m_pSink);
}

void dxi_CExecCode::AddListTables() {
    AddTable(std::make_unique<dxi_CRetainTable>())
        ->CreateFromObject(m_pRetained, m_strMemoryDescription);
    AddTable(std::make_unique<dxi_CKvbTable>())->CreateFromList(ListOf(BINDINGS));
    // "__DEFIO" takes its size from the I/O data now, its address later.
    if (HasIo()) AddTable(std::make_unique<dxi_CDefIoTable>())->SetIoData(*m_pIoData);
    AddTable(std::make_unique<dxi_CDefHieTable>())->CreateFromList(ListOf(HIERARCHY));
    AddTable(std::make_unique<dxi_CDefProgTable>())->CreateFromList(ListOf(PROGRAMS));
}

int32_t dxi_CExecCode::Complete(const dxi_CTableList& pouTables) {
    if (!m_bBuilt) {
        DXI_TraceText(" dxi_CExecCode::Complete ; module not built");
        return DXI_CONF_NOT_BUILT;
    }
    const dxi_CTableList& tables = GetTables();
    FindTable(DXI_KIND_RES_BLKS_ALLOC)
        ->CreateFromQuad(m_lNbPous, m_lNbBlocks, m_blockSizes, pouTables);
    FindTable(DXI_KIND_INIT_DIRECTORY)->CreateFromPair(tables, DXI_MODULE_CONFIGURATION);
    dxi_CBinTable* main = FindTable(DXI_KIND_CONF_MAIN);
    uint32_t ioAddress = 0;
    main->CreateWithResult(tables, ioAddress);
    if (dxi_CBinTable* io = FindTable(DXI_KIND_DEFIO); io && io->CreateFromValue(ioAddress) != 0) {
        DXI_TraceText(" dxi_CExecCode::Complete ; __DEFIO without I/O data");
        return DXI_CONF_NO_IO;
    }
    FindTable(DXI_KIND_MODULE_HEADER)
        ->CreateHeader(ModuleIdParameter(GetDefFblTable()), DXI_MODULE_CONFIGURATION, tables, main);
    m_bComplete = true;
    return 0;
}

int32_t dxi_CExecCode::_CreateConfX(const std::string& folder, const std::string& extension,
                                    int32_t listing) {
    m_strCheckSum.clear();
    if (!m_bComplete) {
        DXI_TraceText(" dxi_CExecCode::_CreateConfX ; module not built");
        return DXI_MODULE_NOT_WRITTEN;
    }
    const int32_t result =
        WriteResourceModule(0, GetTables().size(), folder, "_Conf", extension, listing,
                            " dxi_CExecCode::_CreateConfX 1 ; File could not be created",
                            " dxi_CExecCode::_CreateConfX 2 ; File could not be created");
    if (result != DXI_MODULE_NOT_WRITTEN) {
        char text[16];
        std::snprintf(text, sizeof text, "%x",
                      static_cast<unsigned>(GetTables().front()->GetModuleCheckSum()));
        m_strCheckSum = text;
    }
    return result;
}

dxi_CDefUsfTable* dxi_CExecCode::GetDefUsfTable() const {
    return static_cast<dxi_CDefUsfTable*>(FindTable(DXI_KIND_DEFUSF));
}

dxi_CDefFblTable* dxi_CExecCode::GetDefFblTable() const {
    return static_cast<dxi_CDefFblTable*>(FindTable(DXI_KIND_DEFFBL));
}
