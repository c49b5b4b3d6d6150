// Reads of project elements: configurations, resources, links, groups, POUs
// with their kind rows, parameters and variables. Almost every read is one
// stored query (or table) with at most one long parameter, read through the
// record-set class whose objects are also the rows handed back.
#include <string>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/base/Ruk_CQueryParameter.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPOUType.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/types/Ruk_CFunctionAndParameter.h"
#include "database/recordsets/types/Ruk_CHiddenParameters.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/variables/Ruk_CQSymbolsForProject.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace {

// Per-library query kinds of the library forms of the readers.
constexpr int kLibHiddenParameters = 21;
constexpr int kLibParametersOfPOU = 22;
constexpr int kLibAPOU = 25;
constexpr int kLibAResource = 26;
constexpr int kLibAConfiguration = 27;
constexpr int kLibResources = 29;
constexpr int kLibPOUs = 30;
constexpr int kLibConfigurations = 31;
constexpr int kLibLocalVariables = 32;

// Types beyond the built-in ones: a typed parameter above 6, a block
// instance parameter above 75.
constexpr int32_t kLastBuiltInType = 6;
constexpr int32_t kLastBuiltInBlock = 75;

}  // namespace

using ruk_ds::ReadAll;
using ruk_ds::ReadOne;

// A stored query with two long parameters, run through the generic read; a
// failure shows 1012 naming the operation `who`.
template <class T>
static int ReadTwo(Ruk_CDataServer& server, Ruk_CObList& list, const char* who,
                   const std::string& source, const std::string& name1, int32_t value1,
                   const std::string& name2, int32_t value2) {
    dao::Database* db = server._IsOpen() ? server.GetDatabase() : nullptr;
    if (!db) return 0;
    T rs(db, &server);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = db;
    qp.m_strSource = source;
    qp.m_strParamName1 = name1;
    qp.m_lParamValue1 = value1;
    qp.m_strParamName2 = name2;
    qp.m_lParamValue2 = value2;
    qp.m_pResultList = &list;
    qp.m_cSourceKind = RUK_SOURCE_QUERY;
    if (rs.GetInfo(qp) == 1) return 1;
    Ruk_CDataServerInternal(server)._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO,
                              {std::string("Ruk_CDataServer::") + who});
    return 0;
}

// The library's prepared query of `kind`, read with one long parameter
// (none when `paramName` is empty). 0 without a database or a query.
template <class T>
static int ReadLibrary(Ruk_CDataServer& server, Ruk_CObList& list, int kind,
                       int32_t libraryReference, const std::string& paramName, int32_t value) {
    dao::Database* db = server._IsOpen() ? server.GetDatabase() : nullptr;
    if (!db) return 0;
    dao::QueryDef* def = Ruk_CDataServerInternal(server)._GetLibraryDynamicQuery(kind, libraryReference);
    if (!def) return 0;
    T rs(db, &server);
    if (paramName.empty()) return rs.GetInfoFromDynamicQuery(&list, *def);
    return rs.GetInfoFromDynamicQuery(&list, *def, value, paramName);
}

// ---------------------------------------------------------------------------
// Configurations and resources

int Ruk_CDataServer::DsGetConfigurations(Ruk_CObList& list, int32_t projectReference) {
    return ReadOne<Ruk_CTConfiguration>(*this, list, "DsConfigurations", "Project", projectReference);
}

int Ruk_CDataServer::DsGetConfigurations(Ruk_CObList& list, int32_t projectReference,
                                         int32_t libraryReference) {
    if (libraryReference == 0) return DsGetConfigurations(list, projectReference);
    return ReadLibrary<Ruk_CTConfiguration>(*this, list, kLibConfigurations, libraryReference,
                                            "Project", projectReference);
}

int Ruk_CDataServer::DsGetAConfiguration(Ruk_CObList& list, int32_t configurationReference) {
    return ReadOne<Ruk_CTConfiguration>(*this, list, "Select a configuration", "Configuration",
                                        configurationReference);
}

int Ruk_CDataServer::DsGetAConfiguration(Ruk_CObList& list, int32_t configurationReference,
                                         int32_t libraryReference) {
    if (libraryReference == 0) return DsGetAConfiguration(list, configurationReference);
    return ReadLibrary<Ruk_CTConfiguration>(*this, list, kLibAConfiguration, libraryReference,
                                            "Configuration", configurationReference);
}

int Ruk_CDataServer::DsGetResources(Ruk_CObList& list, int32_t configurationReference) {
    return ReadOne<Ruk_CTResource>(*this, list, "DsResources", "Configuration", configurationReference);
}

int Ruk_CDataServer::DsGetResources(Ruk_CObList& list, int32_t configurationReference,
                                    int32_t libraryReference) {
    if (libraryReference == 0) return DsGetResources(list, configurationReference);
    return ReadLibrary<Ruk_CTResource>(*this, list, kLibResources, libraryReference, "Configuration",
                                       configurationReference);
}

int Ruk_CDataServer::DsGetAResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTResource>(*this, list, "Select a Resource", "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetAResource(Ruk_CObList& list, int32_t resourceReference,
                                    int32_t libraryReference) {
    if (libraryReference == 0) return DsGetAResource(list, resourceReference);
    return ReadLibrary<Ruk_CTResource>(*this, list, kLibAResource, libraryReference, "Resources",
                                       resourceReference);
}

int Ruk_CDataServer::DsGetAllResourcesOfProject(Ruk_CObList& list) {
    return ReadAll<Ruk_CQAllResourceOfProject>(*this, list, "Get all resources of project");
}

int Ruk_CDataServer::DsGetResourceProperties(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTResourceProperties>(*this, list, "Get resource properties", "Resources",
                                             resourceReference);
}

// ---------------------------------------------------------------------------
// Resource links and groups

int Ruk_CDataServer::DsGetResourceLinks(Ruk_CObList& list, int32_t /*unused*/) {
    return ReadAll<Ruk_CTResourceLinks>(*this, list, "Resource links", RUK_SOURCE_TABLE);
}

int Ruk_CDataServer::DsGetAllResourceLinks(Ruk_CObList& list) {
    return ReadAll<Ruk_CTResourceLinks>(*this, list, "Get all resource links");
}

int Ruk_CDataServer::DsGetAResourceLinks(Ruk_CObList& list, int32_t resourceLink) {
    return ReadOne<Ruk_CTResourceLinks>(*this, list, "Select a resource link", "ResourceLink",
                                        resourceLink);
}

int Ruk_CDataServer::DsGetAResourceLinksAndNames(Ruk_CObList& list, int32_t resourceLink) {
    return ReadOne<Ruk_CQResourceLinksAndNames>(*this, list, "Select a resource link", "ResourceLink",
                                                resourceLink);
}

int Ruk_CDataServer::DsGetResourceLinkFromResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTResourceLinks>(*this, list, "Get resource links from resource", "Resources",
                                        resourceReference);
}

int Ruk_CDataServer::DsGetGroups(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTGroup>(*this, list, "DsGroups", "Resources", resourceReference);
}

// ---------------------------------------------------------------------------
// POUs

int Ruk_CDataServer::DsGetPOUs(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTPOU>(*this, list, "DsPOUs", "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetPOUNamesAndKinds(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CQPOUNameAndKind>(*this, list, "POU names and kinds", "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetPOUs(Ruk_CObList& list, int32_t resourceReference, int32_t libraryReference) {
    if (libraryReference == 0) return DsGetPOUs(list, resourceReference);
    return ReadLibrary<Ruk_CTPOU>(*this, list, kLibPOUs, libraryReference, "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetAPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CTPOU>(*this, list, "Select a POU", "POUs", pouReference);
}

int Ruk_CDataServer::DsGetAPOU(Ruk_CObList& list, int32_t pouReference, int32_t libraryReference) {
    if (libraryReference == 0) return DsGetAPOU(list, pouReference);
    return ReadLibrary<Ruk_CTPOU>(*this, list, kLibAPOU, libraryReference, "POUs", pouReference);
}

int Ruk_CDataServer::DsGetStandardAndCPOU(Ruk_CObList& list) {
    return ReadAll<Ruk_CTPOU>(*this, list, "Get standard and C POUs");
}

int Ruk_CDataServer::DsGetPOUType(Ruk_CObList& list) {
    return ReadAll<Ruk_CTPOUType>(*this, list, "POU type in Zam");
}

int Ruk_CDataServer::DsGetPOUsAndFather(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CPOUAndFather>(*this, list, "Get POUs and father", "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetPOUsAndFatherColumns(std::vector<Ruk_SPOUAndFather>& rows, int32_t resourceReference) {
    rows.clear();
    if (!ruk_ds::OpenDatabase(*this)) return 0;
    static const char* const kColumns[] = {"RefPOUs",           "Name",
                                           "RefPOUtype",        "RefLanguage",
                                           "Programs.RefFather", "Function blocks.RefFather",
                                           "GenerateDebugInfo", "GenerateSymbMon",
                                           "Password",          "UseResPassword"};
    // As the field exchange converts them: a null number is 0, a flag 1 or 0.
    auto number = [](const dao::Value& v) { return v.IsNull() ? 0 : v.AsLong(); };
    auto flag = [](const dao::Value& v) { return !v.IsNull() && v.AsBool() ? 1 : 0; };
    const bool read = ruk_ds::ReadQueryColumns(*this, "Get POUs and father", "Resources", resourceReference, kColumns,
                                       [&](const dao::Value* v) {
                                           rows.push_back({number(v[0]), v[1].AsText(), number(v[2]), number(v[3]),
                                                           number(v[4]), number(v[5]), flag(v[6]), flag(v[7]),
                                                           v[8].AsText(), flag(v[9])});
                                       });
    if (read) return 1;
    rows.clear();
    Ruk_CObList list;
    const int result = DsGetPOUsAndFather(list, resourceReference);
    for (const auto* row : list.OfType<Ruk_CPOUAndFather>())
        rows.push_back({row->m_RefPOUs, row->m_Name, row->m_RefPOUtype, row->m_RefLanguage, row->m_ProgramsRefFather,
                        row->m_FBRefFather, row->m_GenerateDebugInfo, row->m_GenerateSymbMon, row->m_Password,
                        row->m_UseResPassword});
    return result;
}

int Ruk_CDataServer::DsGetPrograms(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CTPrograms>(*this, list, "Select a program", "POUs", pouReference);
}

int Ruk_CDataServer::DsGetFunctionBlocks(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CTFunctionBlocks>(*this, list, "Select a FB", "POUs", pouReference);
}

int Ruk_CDataServer::DsGetPOUFunctions(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CPOUFunctions>(*this, list, "POUFunctions", "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetPOUFunctionBlocks(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CPOUFunctionBlocks>(*this, list, "POUFunctionBlocks", "Resources",
                                           resourceReference);
}

int Ruk_CDataServer::DsGetAllFunctionBlocks(Ruk_CObList& list) {
    return ReadAll<Ruk_CQRefName>(*this, list, "Function blocks for a project");
}

int Ruk_CDataServer::DsGetPOUForTarget(Ruk_CObList& list, int32_t target) {
    return ReadOne<Ruk_CTPOU>(*this, list, "Get POUs for target", "Target", target);
}

int Ruk_CDataServer::DsGetTargetFromPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CTTarget>(*this, list, "Get target from POU", "POUs", pouReference);
}

// ---------------------------------------------------------------------------
// Parameters

int Ruk_CDataServer::DsGetParameterFromPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CQParameterOfFFB>(*this, list, "Parameters of a function and FB", "POUs",
                                         pouReference);
}

int Ruk_CDataServer::DsGetParameterFromPOU(Ruk_CObList& list, int32_t pouReference,
                                           int32_t libraryReference) {
    if (libraryReference == 0) return DsGetParameterFromPOU(list, pouReference);
    if (!ReadLibrary<Ruk_CQParameterOfFFB>(*this, list, kLibParametersOfPOU, libraryReference, "POUs",
                                           pouReference))
        return 0;
    // Types beyond the built-in ones belong to the library the POU comes
    // from.
    for (auto* row : list.OfType<Ruk_CQParameterOfFFB>()) {
        if ((row->m_RefParamInstance == RUK_PARAM_TYPED && row->m_RefDefType > kLastBuiltInType) ||
            (row->m_RefParamInstance == RUK_PARAM_FB_INSTANCE && row->m_RefDefType > kLastBuiltInBlock))
            row->m_RefLibrary = libraryReference;
    }
    return 1;
}

int Ruk_CDataServer::DsGetFFBParameterFromPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CQParameterOfFFB>(*this, list, "Get parameters from a POU", "POUs", pouReference);
}

int Ruk_CDataServer::DsGetFFBParameterForResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CQParameterOfFFB>(*this, list, "Get functions and FB parameters for a resource",
                                         "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetParametersInstanceOfPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CQParameterOfFFB>(*this, list, "Get parameters instance of POU", "POUs",
                                         pouReference);
}

int Ruk_CDataServer::DsGetAllPOUsAndParameters(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CQParameterOfFFB>(*this, list, "Get all parameters for a resource", "Resources",
                                         resourceReference);
}

int Ruk_CDataServer::DsGetFBAndParametersFromResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CFBAndParameter>(*this, list, "FB and parameters for a resource", "Resources",
                                        resourceReference);
}

int Ruk_CDataServer::DsGetFunctionsAndParametersFromResource(Ruk_CObList& list,
                                                             int32_t resourceReference) {
    return ReadOne<Ruk_CFunctionAndParameter>(*this, list, "Functions and parameters for a resource",
                                              "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetHiddenParametersOfPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadTwo<Ruk_CHiddenParameters>(*this, list, "DsGetHiddenParametersOfPOU", "Hidden parameters",
                                          "POUs", pouReference, "", 0);
}

int Ruk_CDataServer::DsGetHiddenParametersOfPOU(Ruk_CObList& list, int32_t pouReference,
                                                int32_t libraryReference) {
    if (libraryReference == 0) return DsGetHiddenParametersOfPOU(list, pouReference);
    return ReadLibrary<Ruk_CHiddenParameters>(*this, list, kLibHiddenParameters, libraryReference, "POUs",
                                              pouReference);
}

// ---------------------------------------------------------------------------
// Variables

int Ruk_CDataServer::DsGetGlobalVarFromResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CSymbolsAndDimension>(*this, list, "Global variables for a resourcePOU", "Resources",
                                             resourceReference);
}

int Ruk_CDataServer::DsGetLocalVarFromPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CSymbolsAndDimension>(*this, list, "Local variables and dimension for a POU", "POUs",
                                             pouReference);
}

int Ruk_CDataServer::DsGetLocalVarFromPOUsOfResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CSymbolsAndDimension>(*this, list, "Local variables and dimension for the POUs of a resource",
                                             "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetAllVariablesFromResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTSymbols>(*this, list, "All variables for a resource", "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetGlobalVariablesFromResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTSymbols>(*this, list, "Global variable for a resource", "Resources",
                                  resourceReference);
}

int Ruk_CDataServer::DsGetLocalVariablesFromAPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CTSymbols>(*this, list, "Local variables for a POU", "POUs", pouReference);
}

int Ruk_CDataServer::DsGetLocalVariablesFromAPOU(Ruk_CObList& list, int32_t pouReference,
                                                 int32_t libraryReference) {
    if (libraryReference == 0) return DsGetLocalVariablesFromAPOU(list, pouReference);
    if (!ReadLibrary<Ruk_CTSymbols>(*this, list, kLibLocalVariables, libraryReference, "POUs", pouReference))
        return 0;
    // The whole list is stamped, rows the caller had before included.
    for (auto* row : list.OfType<Ruk_CTSymbols>()) row->m_RefLibrary = libraryReference;
    return 1;
}

int Ruk_CDataServer::DsGetLocalVarOfArrayTypeFromPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CTSymbols>(*this, list, "Local variables of array type from POU", "POUs", pouReference);
}

int Ruk_CDataServer::DsGetLocalVarOfStructTypeFromPOU(Ruk_CObList& list, int32_t pouReference) {
    return ReadOne<Ruk_CTSymbols>(*this, list, "Local variables of structure type from POU", "POUs",
                                  pouReference);
}

int Ruk_CDataServer::DsGetVariablesInstanceOfResource(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTSymbols>(*this, list, "Get variable instances for a resource", "Resources",
                                  resourceReference);
}

int Ruk_CDataServer::DsGetAllPOUsAndLocalVariables(Ruk_CObList& list, int32_t resourceReference) {
    return ReadOne<Ruk_CTSymbols>(*this, list, "Get all local variables for a resource", "Resources",
                                  resourceReference);
}

int Ruk_CDataServer::DsGetGlobalAndLocalInstanceSymbolsForPOU(Ruk_CObList& list, int32_t pouReference,
                                                              int32_t resourceReference) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTSymbols rs(db, this);
    return rs.GetInfoFromSource(&list, pouReference, "POUs", resourceReference, "Resources",
                                "Get global and local instance symbols for a POU", RUK_SOURCE_QUERY);
}

// ---------------------------------------------------------------------------
// Reads with two parameters

int Ruk_CDataServer::DsGetInstanceOfPOU(Ruk_CObList& list, int32_t definitionType, int32_t pouReference) {
    return ReadTwo<Ruk_CQInstanceOfPOU>(*this, list, "DsGetInstanceOfPOU", "Get instance of POU",
                                        "DefinitionType", definitionType, "POUs", pouReference);
}

int Ruk_CDataServer::DsGetParametersInstanceForFBOfPOU(Ruk_CObList& list, int32_t definitionType,
                                                       int32_t pouReference) {
    return ReadTwo<Ruk_CQParameterOfFFB>(*this, list, "DsGetParametersInstanceForFBOfPOU",
                                         "Get parameters instance for FB of POU", "DefinitionType",
                                         definitionType, "POUs", pouReference);
}

int Ruk_CDataServer::DsGetAllInstanceOfPOUForResource(Ruk_CObList& list, int32_t definitionType,
                                                      int32_t resourceReference) {
    return ReadTwo<Ruk_CQAllInstanceOfPOU>(*this, list, "DsGetAllInstanceOfPOUForResource",
                                           "Get all instances of a POU for a resource", "DefinitionType",
                                           definitionType, "Resources", resourceReference);
}

int Ruk_CDataServer::DsGetGlobalVarFromResourceForType(Ruk_CObList& list, int32_t resourceReference,
                                                       int32_t definitionType) {
    return ReadTwo<Ruk_CTSymbols>(*this, list, "DsGetGlobalVarFromResourceForType",
                                  "Global variables from resource for type", "Resources", resourceReference,
                                  "DefinitionType", definitionType);
}

int Ruk_CDataServer::DsGetLocalVarFromPOUForType(Ruk_CObList& list, int32_t pouReference,
                                                 int32_t definitionType) {
    return ReadTwo<Ruk_CTSymbols>(*this, list, "DsGetLocalVarFromPOUForType", "Local variables from POU for type",
                                  "POUs", pouReference, "DefinitionType", definitionType);
}

// ---------------------------------------------------------------------------
// Standard and system POUs, whole-project reads

int Ruk_CDataServer::DsGetPOUFunctionsStd(int filter, Ruk_CObList& list) {
    const int result = ReadAll<Ruk_CPOUFunctions>(*this, list, "POUFunctionsStd");
    if (result && filter) Internal()._FilterVmo3FunctionsStd(list);
    return result;
}

int Ruk_CDataServer::DsGetPOUFunctionBlocksStd(int filter, Ruk_CObList& list) {
    const int result = ReadAll<Ruk_CPOUFunctionBlocks>(*this, list, "POUFunctionBlocksStd");
    if (result && filter) Internal()._FilterVmo3FunctionBlocksStd(list);
    return result;
}

int Ruk_CDataServer::DsGetPOUFunctionsSYS(int filter, Ruk_CObList& list) {
    const int result = ReadAll<Ruk_CPOUFunctions>(*this, list, "Get System POUs");
    if (result && filter) Internal()._FilterVmo3FunctionsStd(list);
    return result;
}

int Ruk_CDataServer::DsGetAllVariablesForProject(Ruk_CObList& list) {
    int result = ReadAll<Ruk_CQSymbolsForProject>(*this, list, "All global variables of project");
    if (result) result = ReadAll<Ruk_CQSymbolsForProject>(*this, list, "All local variables of project");
    return result;
}

int Ruk_CDataServer::DsGetAllBindedVariablesForProject(Ruk_CObList& list) {
    int result = ReadAll<Ruk_CQSymbolsForProject>(*this, list, "All binded global variables of project");
    if (result) result = ReadAll<Ruk_CQSymbolsForProject>(*this, list, "All binded local variables of project");
    return result;
}

int Ruk_CDataServer::DsGetPOUsOfProject(Ruk_CObList& list) {
    Ruk_CObList resources;
    DsGetAllResourcesOfProject(resources);
    for (auto* resource : resources.OfType<Ruk_CQAllResourceOfProject>())
        DsGetPOUs(list, resource->m_RefResource);
    return 1;
}
