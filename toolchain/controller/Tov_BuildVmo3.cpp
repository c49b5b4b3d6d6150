// The generation-3 build of a resource: instead of compiling, the build
// writes the project that the generation-3 make tool reads and runs the
// tool on it.
#include <chrono>
#include <thread>
#include <unordered_map>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/types/Ruk_CFunctionAndParameter.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "platform/paths/Paths.h"
#include "shared/messages/ERR_Error.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/controller/Tov_SharedState.h"
#include "toolchain/controller/Tov_Vmo3Data.h"
#include "toolchain/gen3/Ruk_VmoIni.h"
#include "toolchain/gen3/Vmo3GenCProject.h"

namespace {

constexpr int32_t kGenerationThreeKernel = 1;
// The pause after a clean before the workbench goes on with the resource.
constexpr auto kCleanSettleTime = std::chrono::milliseconds(500);

// A global variable as the dictionaries read it.
Vmo3_Variable VariableOf(const Ruk_SymbolMembers& symbol) {
    Vmo3_Variable v;
    v.name = symbol.m_Name;
    v.symbol = symbol.m_RefSymbols;
    v.kind = symbol.m_RefVarInstance == 2 ? 2 : 1;
    v.owner = symbol.m_RefScope == 2 ? symbol.m_RefResourcePOU : 0;
    v.type = symbol.m_RefDefType;
    v.stringSize = symbol.m_StringSize;
    v.direction = symbol.m_RefDirection;
    v.userAddress = symbol.m_UserAddress;
    v.retain = symbol.m_IsRetain;
    v.initialValue = symbol.m_InitialValue;
    v.wiring = symbol.m_Wiring;
    v.hasDimension = symbol.m_HasDimension;
    return v;
}

}  // namespace

void Tov_CBuild::_LoadVmo3Data(const std::vector<DDI_CPouEntry*>* pous) {
    m_pVmo3Lists = std::make_shared<Tov_CVmo3Lists>();
    Tov_CVmo3Lists& lists = *m_pVmo3Lists;
    Vmo3_ProjectData& data = lists.data;
    data.projectName = plat::paths::FileName(g_strProjectPath);
    data.resourceNumber = m_nResourceRef;
    if (pous)
        data.compileList = *pous;
    else if (m_pPouList)
        for (const auto& entry : *m_pPouList) data.compileList.push_back(entry.get());
    data.devices = Vmo3_DeviceSource::Of(m_Db);
    const Ruk_CObList& globals = m_Db.GetGlobalVariables();
    for (size_t i = 0; i < globals.GetCount(); ++i)
        if (const auto* symbol = globals.GetAt<Ruk_CTSymbols>(i)) data.globals.push_back(VariableOf(*symbol));
    // The local variables of each POU to convert, with their dimensions.
    for (const DDI_CPouEntry* entry : data.compileList) {
        Ruk_CObList locals;
        m_Db.DsGetLocalVarFromPOU(locals, entry->m_lRefPou);
        std::vector<Vmo3_Variable> variables;
        for (size_t i = 0; i < locals.GetCount(); ++i) {
            const auto* symbol = locals.GetAt<Ruk_CSymbolsAndDimension>(i);
            if (!symbol) continue;
            Vmo3_Variable v = VariableOf(*symbol);
            v.owner = entry->m_lRefPou;
            v.dimensionStart = symbol->m_Start;
            v.dimensionEnd = symbol->m_End;
            variables.push_back(std::move(v));
        }
        data.pouVariables.push_back(std::move(variables));
    }
    data.resourceRecords = m_Db.GetResourceProperties(m_nResourceRef);
    data.definedWords = m_pDefinedWords;
    m_Db.DsGetPOUs(lists.pous, m_nResourceRef);
    data.resourcePous = &lists.pous;
    data.codeKind = kGenerationThreeKernel;
    m_Db.DsGetTargetFromResource(lists.targets, m_nResourceRef);
    if (const auto* target = lists.targets.GetAt<Ruk_CTTarget>(0)) {
        data.targetName = target->m_Name;
        m_Db.DsGetPOUForTarget(lists.targetPous, target->m_RefTarget);
        // The resource's values of its target's parameters, the compiler
        // options of APPLI.TGT among them, in the target's order.
        Ruk_CObList definitions, values;
        m_Db.Server().DsGetAllResParameters(definitions, target->m_RefTarget);
        m_Db.Server().DsGetInstanceOfResParametersForAResource(values, m_nResourceRef);
        std::unordered_map<int32_t, std::string> valueOf;
        for (const auto* v : values.OfType<Ruk_CTInstanceOfResParameters>())
            if (v->m_RefResource == m_nResourceRef) valueOf.emplace(v->m_RefPara, v->m_Value);
        for (const auto* d : definitions.OfType<Ruk_CTResParameters>())
            if (const auto found = valueOf.find(d->m_RefPara); found != valueOf.end())
                data.properties.emplace_back(d->m_Name, found->second);
    }
    // The function blocks of the libraries attached for the target.
    if (const auto* target = lists.targets.GetAt<Ruk_CTTarget>(0)) {
        Ruk_CObList blocks;
        m_Db.DsGetPOUFunctionBlocksOfAllLibs(blocks, target->m_RefTarget, m_nResourceRef);
        for (const auto* block : blocks.OfType<Ruk_CPOUFunctionBlocks>())
            data.secondBlocks.push_back({0, block->m_Name, block->m_RefPOUs});
    }
    data.baseFolder = g_strDbText.empty() ? std::string() : plat::paths::ToNative(g_strDbText) + "/";
    data.resourceList = {m_strResourceName};
    data.targetPous = &lists.targetPous;
    // The parameters of the resource's functions and the members of its
    // function blocks; the parameters of the target's own.
    {
        Ruk_CObList rows;
        m_Db.DsGetFunctionsAndParametersFromResource(rows, m_nResourceRef);
        for (size_t i = 0; i < rows.GetCount(); ++i)
            if (const auto* r = rows.GetAt<Ruk_CFunctionAndParameter>(i))
                data.functionParameters.push_back({r->m_POUsName, r->m_ParamName, r->m_ParamRefDefType,
                                                   r->m_RefParDirection, r->m_RefParamInstance, r->m_Start, r->m_End});
    }
    {
        Ruk_CObList rows;
        m_Db.DsGetFBAndParametersFromResource(rows, m_nResourceRef);
        for (size_t i = 0; i < rows.GetCount(); ++i)
            if (const auto* r = rows.GetAt<Ruk_CFBAndParameter>(i))
                data.blockMembers.push_back({r->m_POUsName, r->m_ParamName, r->m_RefDefType, r->m_RefParDirection,
                                             r->m_RefParamInstance, r->m_Start, r->m_End});
    }
    {
        Ruk_CObList rows;
        m_Db.DsGetFFBParameterForResource(rows, m_nResourceRef);
        for (size_t i = 0; i < lists.targetPous.GetCount(); ++i) {
            const auto* pou = lists.targetPous.GetAt<Ruk_CTPOU>(i);
            if (!pou || (pou->m_RefPOUtype != 2 && pou->m_RefPOUtype != 3)) continue;
            Ruk_CObList own;
            m_Db.DsGetFFBParameterFromPOU(own, pou->m_RefPOUs);
            rows.AddTail(std::move(own));
        }
        for (size_t i = 0; i < rows.GetCount(); ++i)
            if (const auto* r = rows.GetAt<Ruk_CQParameterOfFFB>(i))
                data.parameters.push_back({r->m_RefPOUs, r->m_Name, r->m_RefDefType, r->m_RefParDirection});
    }
    // The function blocks an instance's type is looked up in: the
    // resource's, then the target's.
    for (const Ruk_CObList* rows : {&lists.pous, &lists.targetPous})
        for (size_t i = 0; i < rows->GetCount(); ++i)
            if (const auto* pou = rows->GetAt<Ruk_CTPOU>(i); pou && pou->m_RefPOUtype == 3)
                data.firstBlocks.push_back({0, pou->m_Name, pou->m_RefPOUs});
    m_Db.DsGetInstanceOfDeviceForResource(lists.deviceInstances, m_nResourceRef);
    data.deviceInstances = &lists.deviceInstances;
    m_Db.DsGetComplexInstanceListForResource(lists.complexMembers, m_nResourceRef);
    data.complexMembers = &lists.complexMembers;
    m_Db.DsGetBindingForResource(lists.bindings, m_nResourceRef);
    data.bindingCount = lists.bindings.GetCount();
}

void Tov_CBuild::_NewGen3ErrorReporter() {
    // The generation-3 message file lies beside the build's.
    m_pGen3Error = std::make_unique<ERR_CError>();
    m_pGen3Error->SetErrorFilePath(plat::paths::DirName(Tov_MessageFilePath()) + "/" + VMO3_MESSAGE_FILE_NAME);
}

int32_t Tov_CBuild::_WriteVmo3Project(int32_t& errors) {
    _NewGen3ErrorReporter();
    Ruk_CVmoIni folders(m_pGen3Error.get(), m_hOwnerWnd);
    if (!folders.WriteInitFile(g_strProjectPath, &errors, std::string())) return 0;
    if (!m_pVmo3Lists) _LoadVmo3Data();
    m_pVmo3Lists->data.definedWords = m_pDefinedWords;
    // A library project writes its POUs into the library folders.
    m_pVmo3Lists->data.library = m_bLibraryProject ? 1 : 0;
    // The device lists of the resource's context, restored for its run.
    m_pVmo3Lists->data.devices = Vmo3_DeviceSource::Of(m_Db);
    Vmo3GenCProject project(m_pGen3Error.get(), m_hOwnerWnd);
    return project.CreateProject(folders, m_pVmo3Lists->data, &errors);
}

void Tov_CBuild::_BuildVmo3Pou() {
    int32_t errors = 0;
    const int32_t written = _WriteVmo3Project(errors);
    m_nPouErrors += errors;
    const std::string pou = m_pCurrentPou ? m_pCurrentPou->m_strName : std::string();
    if (written) {
        const uint8_t kind = m_pCurrentPou ? m_pCurrentPou->m_ucKind : 0;
        const std::string project = !m_bLibraryProject ? m_strResourceName
                                    : kind == kLibraryFunctionKind ? std::string(kLibraryFunctions)
                                    : kind == kLibraryBlockKind    ? std::string(kLibraryBlocks)
                                                                   : m_strResourceName;
        if (!_RunVmo3Make(project, pou, 0)) ++m_nPouErrors;
    } else if (errors == 0) {
        ++m_nPouErrors;  // a failure without its own message still fails the build
    }
    ClearToolIniRegistry();
    m_pVmo3Lists.reset();
    if (m_nPouErrors != 0) _ReportSummary(m_nPouErrors, m_nPouWarnings, pou);
}

void Tov_CBuild::_BuildVmo3Resource() {
    int32_t errors = 0;
    const int32_t written = _WriteVmo3Project(errors);
    m_nResErrors += errors;
    if (written) {
        // A library is made as its functions, then as its function blocks;
        // the second run waits for the first to end normally.
        const std::vector<std::string> runs =
            m_bLibraryProject ? std::vector<std::string>{kLibraryFunctions, kLibraryBlocks}
                              : std::vector<std::string>{m_strResourceName};
        for (const std::string& run : runs)
            if (!_RunVmo3Make(run, std::string(), 0)) {
                ++m_nResErrors;
                break;
            }
    } else if (errors == 0) {
        ++m_nResErrors;  // a failure without its own message still fails the build
    }
    ClearToolIniRegistry();
    m_pVmo3Lists.reset();
}

void Tov_CBuild::_CleanVmo3Resource() {
    Tov_CBuildLock lock;
    // The tool cleans the resource with the folders of a build.
    _NewGen3ErrorReporter();
    int32_t errors = 0;
    Ruk_CVmoIni folders(m_pGen3Error.get(), m_hOwnerWnd);
    if (folders.WriteInitFile(g_strProjectPath, &errors, std::string())) {
        if (!_RunVmo3Make(m_strResourceName, std::string(), 1)) ++m_nResErrors;
    } else {
        ++m_nResErrors;
    }
    m_nResErrors += errors;
    ClearToolIniRegistry();
    std::this_thread::sleep_for(kCleanSettleTime);
    m_cState = TOV_BUILD_FINISHED;
    m_bCleanVmo3 = 0;
    Tov_SetShared(TOV_BUILD_ACTIVE, 0);
}
