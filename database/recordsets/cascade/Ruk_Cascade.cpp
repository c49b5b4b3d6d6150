// The named deletes: one operation per kind of record that a cascade
// removes. Each makes a record set of the records' class on the database of
// the caller's query parameter, with the caller's data server, and runs the
// delete cycle on the stored query that selects them; that record set's
// DeleteTheDependingRecord carries the cascade on.
#include "database/recordsets/cascade/Ruk_Cascade.h"

#include <exception>
#include <memory>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTTargetPOUList.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/grids/Ruk_CFieldStructure.h"
#include "database/recordsets/grids/Ruk_CQDefinedWords.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace {

dao::Database* DatabaseFor(const Ruk_CGrid& caller, const Ruk_CQueryParameter& qp) {
    return qp.m_pDatabase != nullptr ? qp.m_pDatabase : caller.m_pDatabase;
}

// Runs the delete cycle of `rs` on `query` with one long parameter. The
// record set carries on the caller's knowledge that a resource is going.
int RunNamedOn(const Ruk_CGrid& caller, Ruk_CGrid& rs, int32_t value, const char* parameter,
               const char* query, int keepMainRecord) {
    rs.m_bDeletingResource = caller.m_bDeletingResource;
    return rs.DeleteInfoFromSource(value, parameter, query, RUK_SOURCE_QUERY, keepMainRecord);
}

template <class RS>
int RunNamed(const Ruk_CGrid& caller, Ruk_CQueryParameter& qp, int32_t value, const char* parameter,
             const char* query, int keepMainRecord) {
    RS rs(DatabaseFor(caller, qp), caller.m_pDataServer);
    return RunNamedOn(caller, rs, value, parameter, query, keepMainRecord);
}

// A transaction around a delete that is more than one delete cycle, on the
// database the delete runs on (none when there is no open database: the
// cycles then fail on their own).
class ScopedTransaction {
public:
    explicit ScopedTransaction(dao::Database* db) {
        if (db == nullptr || !db->IsOpen()) return;
        try {
            transaction_ = std::make_unique<dao::Transaction>(*db);
        } catch (const std::exception&) {
            transaction_.reset();
        }
    }
    // Keeps what was done when `keep` is true, else undoes it.
    void Finish(bool keep) {
        if (!transaction_) return;
        try {
            if (keep)
                transaction_->Commit();
            else
                transaction_->Rollback();
        } catch (const std::exception&) {
        }
        transaction_.reset();
    }
    ~ScopedTransaction() { Finish(false); }

private:
    std::unique_ptr<dao::Transaction> transaction_;
};

}  // namespace

namespace Ruk_Cascade {

// --- architecture ---------------------------------------------------------------------------

int DeleteConfiguration(Ruk_CGrid& caller, int32_t configuration, Ruk_CQueryParameter& qp,
                        int keepMainRecord) {
    return RunNamed<Ruk_CTConfiguration>(caller, qp, configuration, "Configuration",
                                         "Select a configuration", keepMainRecord);
}

int DeletePOUs(Ruk_CGrid& caller, int32_t reference, Ruk_CQueryParameter& qp, int mode,
               int keepMainRecord) {
    if (mode == 0)
        return RunNamed<Ruk_CTPOU>(caller, qp, reference, "POUs", "Select a POU", keepMainRecord);
    return RunNamed<Ruk_CTPOU>(caller, qp, reference, "Resources", "DsPOUs", keepMainRecord);
}

int DeleteResources(Ruk_CGrid& caller, int32_t reference, Ruk_CQueryParameter& qp, int mode,
                    int keepMainRecord) {
    if (mode == 0)
        return RunNamed<Ruk_CTResource>(caller, qp, reference, "Resources", "Select a Resource",
                                        keepMainRecord);
    return RunNamed<Ruk_CTResource>(caller, qp, reference, "Configuration", "DsResources",
                                    keepMainRecord);
}

namespace {

// The binding groups of resource `resource` with their variables and the
// instances of exported var-net parameters of those variables, deleted
// through the data server. 1 when every read and delete succeeded.
int DeleteBindingsOfResource(Ruk_IDataServerServices& server, int32_t resource) {
    Ruk_CObList importedGroups, exportedGroups, importedVars, exportedVars, instances;
    int result = 1;
    if (server.DsGetImportedBindingGroups(importedGroups) != 1) result = 0;
    if (server.DsGetExportedBindingGroups(exportedGroups) != 1) result = 0;
    if (server.DsGetImportedBindingVars(importedVars) != 1) result = 0;
    if (server.DsGetExportedBindingVars(exportedVars) != 1) result = 0;
    if (server.DsGetInstanceOfExportedVarNetPara(instances) != 1) result = 0;

    for (const auto* group : importedGroups.OfType<Ruk_CTImportedBindingGroups>()) {
        if (group->m_RefResource != resource) continue;
        for (const auto* var : importedVars.OfType<Ruk_CTImportedBindingVars>())
            if (var->m_RefImportedBindingGroup == group->m_RefImportedBindingGroup &&
                server.DsDeleteImportedBindingVar(var->m_RefImportedBindingVar, 0) != 1)
                result = 0;
        if (server.DsDeleteImportedBindingGroup(group->m_RefImportedBindingGroup, 0) != 1)
            result = 0;
    }
    for (const auto* group : exportedGroups.OfType<Ruk_CTExportedBindingGroups>()) {
        if (group->m_RefResource != resource) continue;
        for (const auto* var : exportedVars.OfType<Ruk_CTExportedBindingVars>()) {
            if (var->m_RefExportedBindingGroup != group->m_RefExportedBindingGroup) continue;
            if (server.DsDeleteExportedBindingVar(var->m_RefExportedBindingVar, 0) != 1) result = 0;
            for (const auto* inst : instances.OfType<Ruk_CTInstanceOfExportedVarNetPara>())
                if (inst->m_RefExportedBindingVar == var->m_RefExportedBindingVar &&
                    server.DsDeleteInstanceOfExportedVarNetPara(inst->m_RefInstance, 0) != 1)
                    result = 0;
        }
        if (server.DsDeleteExportedBindingGroup(group->m_RefExportedBindingGroup, 0) != 1)
            result = 0;
    }
    return result;
}

// The imported and exported binding variables that name variable `symbol`,
// with the instances of exported var-net parameters of the exported ones,
// deleted through the data server. 1 when every read and delete succeeded.
int DeleteBindingVariablesOfSymbol(Ruk_IDataServerServices& server, int32_t symbol) {
    Ruk_CObList importedVars, exportedVars, instances;
    int result = 1;
    if (server.DsGetImportedBindingVars(importedVars) != 1) result = 0;
    if (server.DsGetExportedBindingVars(exportedVars) != 1) result = 0;
    if (server.DsGetInstanceOfExportedVarNetPara(instances) != 1) result = 0;
    for (const auto* var : importedVars.OfType<Ruk_CTImportedBindingVars>())
        if (var->m_RefSymbolVarTo == symbol &&
            server.DsDeleteImportedBindingVar(var->m_RefImportedBindingVar, 0) != 1)
            result = 0;
    for (const auto* var : exportedVars.OfType<Ruk_CTExportedBindingVars>()) {
        if (var->m_RefSymbol != symbol) continue;
        if (server.DsDeleteExportedBindingVar(var->m_RefExportedBindingVar, 0) != 1) result = 0;
        for (const auto* inst : instances.OfType<Ruk_CTInstanceOfExportedVarNetPara>())
            if (inst->m_RefExportedBindingVar == var->m_RefExportedBindingVar &&
                server.DsDeleteInstanceOfExportedVarNetPara(inst->m_RefInstance, 0) != 1)
                result = 0;
    }
    return result;
}

}  // namespace

int DeleteResourceLinks(Ruk_CGrid& caller, int32_t reference, Ruk_CQueryParameter& qp, int mode,
                        int keepMainRecord) {
    // Which binding groups a single link would take along is not a property
    // of the link: only the links of a whole resource take the resource's
    // binding groups with them.
    if (mode == 0)
        return RunNamed<Ruk_CTResourceLinks>(caller, qp, reference, "ResourceLink",
                                             "Select a resource link", keepMainRecord);
    ScopedTransaction transaction(DatabaseFor(caller, qp));
    const int links = RunNamed<Ruk_CTResourceLinks>(
        caller, qp, reference, "Resources", "Get resource links from resource", keepMainRecord);
    if (links != 1) return 0;  // undone
    if (caller.m_pDataServer == nullptr) {
        transaction.Finish(true);
        return 0;
    }
    const int bindings = DeleteBindingsOfResource(*caller.m_pDataServer, reference);
    transaction.Finish(bindings == 1);
    return bindings;
}

int DeleteGroup(Ruk_CGrid& caller, int32_t reference, Ruk_CQueryParameter& qp, int mode,
                int keepMainRecord) {
    if (mode == 0)
        return RunNamed<Ruk_CTGroup>(caller, qp, reference, "Group", "Select a group",
                                     keepMainRecord);
    return RunNamed<Ruk_CTGroup>(caller, qp, reference, "Resources", "DsGroups", keepMainRecord);
}

int DeleteNetworkForConfig(Ruk_CGrid&, int32_t, Ruk_CQueryParameter&, int) { return 0; }

// --- variables --------------------------------------------------------------------------------

int DeleteDimension(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp,
                    int keepMainRecord) {
    return RunNamed<Ruk_CTDimension>(caller, qp, symbol, "Symbols", "Get dimension from symbols",
                                     keepMainRecord);
}

int DeleteSymbolsFromPOU(Ruk_CGrid& caller, int32_t pou, Ruk_CQueryParameter& qp,
                         int keepMainRecord) {
    return RunNamed<Ruk_CTSymbols>(caller, qp, pou, "POUs", "Get symbols from POU", keepMainRecord);
}

int DeleteSymbolsFromResource(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                              int keepMainRecord) {
    return RunNamed<Ruk_CTSymbols>(caller, qp, resource, "Resources",
                                   "All variables for a resource", keepMainRecord);
}

int DeleteSymbols(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp, int keepMainRecord) {
    ScopedTransaction transaction(DatabaseFor(caller, qp));
    const int result =
        RunNamed<Ruk_CTSymbols>(caller, qp, symbol, "Symbols", "Select a symbol", keepMainRecord);
    DeleteDimension(caller, symbol, qp, keepMainRecord);
    transaction.Finish(result == 1);
    return result;
}

int DeleteSymbolsFromGroup(Ruk_CGrid& caller, int32_t group, int32_t resource,
                           Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_CQueryParameter groupQp;
    groupQp.m_pDatabase = DatabaseFor(caller, qp);
    groupQp.m_strSource = "Variables for a group";
    groupQp.m_cSourceKind = RUK_SOURCE_QUERY;
    groupQp.m_strParamName1 = "Group";
    groupQp.m_lParamValue1 = group;
    groupQp.m_strParamName2 = "Resources";
    groupQp.m_lParamValue2 = resource;
    Ruk_CTSymbols symbols(groupQp.m_pDatabase, caller.m_pDataServer);
    symbols.m_bDeletingResource = caller.m_bDeletingResource;
    symbols.m_nParams = groupQp.GetParameterNb();
    if (symbols.DeleteInfo(groupQp, keepMainRecord) == 1) return 1;
    symbols.ShowMessage(
        Ruk_FormatString(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {"Ruk_CGrid::DeleteSymbolsFromGroup"}));
    return 0;
}

int DeleteIOSymbols(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp,
                    int keepMainRecord) {
    return RunNamed<Ruk_CTIOSymbols>(caller, qp, symbol, "Symbols", "Select an I/O symbol",
                                     keepMainRecord);
}

int DeleteIOSymbolsForInstanceOFDevice(Ruk_CGrid& caller, int32_t instance, Ruk_CQueryParameter& qp,
                                       int keepMainRecord) {
    return RunNamed<Ruk_CTIOSymbols>(caller, qp, instance, "Instance",
                                     "Get I/O symbols for a device instance", keepMainRecord);
}

// --- blocks and types -------------------------------------------------------------------------

int DeleteAFunction(Ruk_CGrid& caller, int32_t pou, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTFunctions>(caller, qp, pou, "POUs", "Select a function", keepMainRecord);
}

int DeleteFieldsForStructure(Ruk_CGrid& caller, int32_t structure, Ruk_CQueryParameter& qp,
                             int keepMainRecord) {
    return RunNamed<Ruk_CTFields>(caller, qp, structure, "Structures", "Fields for a structure2",
                                  keepMainRecord);
}

int DeleteDefinitionType(Ruk_CGrid& caller, int32_t type, Ruk_CQueryParameter& qp,
                         int keepMainRecord) {
    return RunNamed<Ruk_CTDefinitionType>(caller, qp, type, "DefinitionType", "Select an array",
                                          keepMainRecord);
}

// --- grid rows -----------------------------------------------------------------------------

int DeleteParameters(Ruk_CGrid& caller, int32_t parameter, Ruk_CQueryParameter& qp,
                     int keepMainRecord) {
    Ruk_CFbParam rs(DatabaseFor(caller, qp), "FB", 0, caller.m_pDataServer);
    return RunNamedOn(caller, rs, parameter, "Parameters", "Select a parameter", keepMainRecord);
}

int DeleteParametersFromPOU(Ruk_CGrid& caller, int32_t pou, Ruk_CQueryParameter& qp,
                            int keepMainRecord) {
    Ruk_CFbParam rs(DatabaseFor(caller, qp), "FB", 0, nullptr);
    return RunNamedOn(caller, rs, pou, "POUs", "Get parameters from a POU", keepMainRecord);
}

int DeleteFieldsInStructure(Ruk_CGrid& caller, int32_t field, Ruk_CQueryParameter& qp,
                            int keepMainRecord) {
    return RunNamed<Ruk_CFieldStructure>(caller, qp, field, "Fields", "Select a structure field",
                                         keepMainRecord);
}

int DeleteDefinedWords(Ruk_CGrid& caller, int32_t define, Ruk_CQueryParameter& qp,
                       int keepMainRecord) {
    return RunNamed<Ruk_CQDefinedWords>(caller, qp, define, "Defined", "Select a defined word",
                                        keepMainRecord);
}

// --- networks and connections -----------------------------------------------------------------

int DeleteZamNetwork(Ruk_CGrid& caller, int32_t zamNetwork, Ruk_CQueryParameter& qp,
                     int keepMainRecord) {
    return RunNamed<Ruk_CTZamNetwork>(caller, qp, zamNetwork, "ZamNetwork", "Select Zam network",
                                      keepMainRecord);
}

int DeleteConnection(Ruk_CGrid& caller, int32_t connection, Ruk_CQueryParameter& qp,
                     int keepMainRecord) {
    return RunNamed<Ruk_CTConnections>(caller, qp, connection, "Connection", "Select a connection",
                                       keepMainRecord);
}

int DeleteConnectionFromConfig(Ruk_CGrid& caller, int32_t configuration, Ruk_CQueryParameter& qp,
                               int keepMainRecord) {
    return RunNamed<Ruk_CTConnections>(caller, qp, configuration, "Configuration",
                                       "Get connections for configuration", keepMainRecord);
}

int DeleteConnectionFromZamNetwork(Ruk_CGrid& caller, int32_t zamNetwork, Ruk_CQueryParameter& qp,
                                   int keepMainRecord) {
    return RunNamed<Ruk_CTConnections>(caller, qp, zamNetwork, "ZamNetwork",
                                       "Get connections for Zam network", keepMainRecord);
}

int DeleteNetworkListForTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                               int keepMainRecord) {
    return RunNamed<Ruk_CTNetworkList>(caller, qp, target, "Target", "Get NetworkList for target",
                                       keepMainRecord);
}

int DeleteNetwork(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTNetwork>(caller, qp, network, "Network", "Select a network",
                                   keepMainRecord);
}

int DeleteNetworkParameters(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp,
                            int keepMainRecord) {
    return RunNamed<Ruk_CTNetParameters>(caller, qp, network, "Network",
                                         "Get all network parameters", keepMainRecord);
}

int DeleteResNetParameters(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp,
                           int keepMainRecord) {
    return RunNamed<Ruk_CTResNetParameters>(caller, qp, network, "Network",
                                            "Get all ResNet parameters", keepMainRecord);
}

int DeleteVarNetParameters(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp,
                           int keepMainRecord) {
    return RunNamed<Ruk_CTVarNetParameters>(caller, qp, network, "Network",
                                            "Get all VarNet parameters", keepMainRecord);
}

int DeleteConnectParameters(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp,
                            int keepMainRecord) {
    return RunNamed<Ruk_CTConnectPara>(caller, qp, network, "Network",
                                       "Get all connection parameters", keepMainRecord);
}

// --- parameter values ---------------------------------------------------------------------------

int DeleteInstanceOfNetParameter(Ruk_CGrid& caller, int32_t zamNetwork, Ruk_CQueryParameter& qp,
                                 int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfNetParameters>(
        caller, qp, zamNetwork, "ZamNetwork", "Get instance of net parameters", keepMainRecord);
}

int DeleteInstanceOfConnectPara(Ruk_CGrid& caller, int32_t connection, Ruk_CQueryParameter& qp,
                                int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfConnectPara>(caller, qp, connection, "Connection",
                                                 "Get instance of ConnectPara", keepMainRecord);
}

int DeleteInstanceOfConnectParaForResource(Ruk_CGrid& caller, int32_t resource,
                                           Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfConnectParaForResource>(
        caller, qp, resource, "Resources", "Get instance of ConnectPara for a resource",
        keepMainRecord);
}

int DeleteInstanceOfResNetPara(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                               int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfResNetPara>(caller, qp, resource, "Resources",
                                                "Get instance of ResNetPara", keepMainRecord);
}

int DeleteInstanceOfVarNetPara(Ruk_CGrid& caller, int32_t dataLink, Ruk_CQueryParameter& qp,
                               int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfVarNetPara>(caller, qp, dataLink, "DataLink",
                                                "Get instance of VarNetPara", keepMainRecord);
}

int DeleteInstanceOfOemParameters(Ruk_CGrid& caller, int32_t instance, Ruk_CQueryParameter& qp,
                                  int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfOemParameters>(
        caller, qp, instance, "Instance", "Get instance of Oem parameters", keepMainRecord);
}

int DeleteInstanceOfResParaForPara(Ruk_CGrid& caller, int32_t parameter, Ruk_CQueryParameter& qp,
                                   int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfResParameters>(caller, qp, parameter, "Parameters",
                                                   "Get instance for a ResPara", keepMainRecord);
}

int DeleteInstanceOfResPara(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                            int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfResParameters>(caller, qp, resource, "Resources",
                                                   "Get instance of ResPara", keepMainRecord);
}

int DeleteInstanceOfNetParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                         Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfNetParameters>(caller, qp, parameter, "Parameters",
                                                   "Get instances of Net parameter for a parameter",
                                                   keepMainRecord);
}

int DeleteInstanceOfResNetParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                            Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfResNetPara>(caller, qp, parameter, "Parameters",
                                                "Get instances of ResNet parameter for a parameter",
                                                keepMainRecord);
}

int DeleteInstanceOfVarNetParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                            Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfVarNetPara>(caller, qp, parameter, "Parameters",
                                                "Get instances of VarNet parameter for a parameter",
                                                keepMainRecord);
}

int DeleteInstanceOfConnectParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                             Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfConnectPara>(
        caller, qp, parameter, "Parameters", "Get instances of Connect parameter for a parameter",
        keepMainRecord);
}

int DeleteInstanceOfOemParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                         Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfOemParameters>(caller, qp, parameter, "Parameters",
                                                   "Get instances of Oem parameter for a parameter",
                                                   keepMainRecord);
}

// --- bindings ---------------------------------------------------------------------------------

int DeleteExchangeData(Ruk_CGrid& caller, int32_t dataLink, Ruk_CQueryParameter& qp,
                       int keepMainRecord) {
    return RunNamed<Ruk_CTExchangeData>(caller, qp, dataLink, "DataLink", "Select an exchange data",
                                        keepMainRecord);
}

int DeleteExchangeDataForResourceLink(Ruk_CGrid& caller, int32_t resourceLink,
                                      Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTExchangeData>(caller, qp, resourceLink, "ResourceLink",
                                        "Get exchangedata for resourcelink", keepMainRecord);
}

int DeleteExchangeDataFromSymbols(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp,
                                  int keepMainRecord) {
    ScopedTransaction transaction(DatabaseFor(caller, qp));
    const int bindings = RunNamed<Ruk_CTExchangeData>(
        caller, qp, symbol, "Symbols", "Get exchange data from symbols", keepMainRecord);
    if (bindings != 1) return 0;  // undone
    if (caller.m_pDataServer == nullptr) {
        transaction.Finish(true);
        return 0;
    }
    const int variables = DeleteBindingVariablesOfSymbol(*caller.m_pDataServer, symbol);
    transaction.Finish(variables == 1);
    return variables;
}

int DeleteBindingErrorSymbols(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp,
                              int keepMainRecord) {
    return RunNamed<Ruk_CBindingErrorSymbols>(caller, qp, symbol, "Symbols",
                                              "Get binding error symbol", keepMainRecord);
}

int DeleteBindingErrorSymbolsFromGroup(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                                       int keepMainRecord) {
    return RunNamed<Ruk_CBindingErrorSymbols>(
        caller, qp, group, "Group", "Get binding error symbol from group", keepMainRecord);
}

int DeleteImportedBindingVariables(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                                   int keepMainRecord) {
    return RunNamed<Ruk_CTImportedBindingVars>(caller, qp, group, "Group",
                                               "Get ImportedBindingVars for group", keepMainRecord);
}

int DeleteImportedBindingVariable(Ruk_CGrid& caller, int32_t variable, Ruk_CQueryParameter& qp,
                                  int keepMainRecord) {
    return RunNamed<Ruk_CTImportedBindingVars>(caller, qp, variable, "BindedVariable",
                                               "Select ImportedBindingVar", keepMainRecord);
}

int DeleteImportedBindingGroup(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                               int keepMainRecord) {
    return RunNamed<Ruk_CTImportedBindingGroups>(caller, qp, group, "Group",
                                                 "Select ImportedBindingGroup", keepMainRecord);
}

int DeleteExportedBindingVariables(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                                   int keepMainRecord) {
    return RunNamed<Ruk_CTExportedBindingVars>(caller, qp, group, "Group",
                                               "Get ExportedBindingVars for group", keepMainRecord);
}

int DeleteExportedBindingVariable(Ruk_CGrid& caller, int32_t variable, Ruk_CQueryParameter& qp,
                                  int keepMainRecord) {
    return RunNamed<Ruk_CTExportedBindingVars>(caller, qp, variable, "BindedVariable",
                                               "Select ExportedBindingVar", keepMainRecord);
}

int DeleteExportedBindingGroup(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                               int keepMainRecord) {
    return RunNamed<Ruk_CTExportedBindingGroups>(caller, qp, group, "Group",
                                                 "Select ExportedBindingGroup", keepMainRecord);
}

int DeleteInstOfExportedVarNetParas(Ruk_CGrid& caller, int32_t variable, Ruk_CQueryParameter& qp,
                                    int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfExportedVarNetPara>(
        caller, qp, variable, "BindedVariable", "Get Inst of Exported VarNet Para for variable",
        keepMainRecord);
}

int DeleteInstOfExportedVarNetPara(Ruk_CGrid& caller, int32_t instance, Ruk_CQueryParameter& qp,
                                   int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfExportedVarNetPara>(
        caller, qp, instance, "Instance", "Select Inst of Exported VarNet Para", keepMainRecord);
}

// --- devices, targets, codes ------------------------------------------------------------------

int DeleteInstanceOfDevice(Ruk_CGrid& caller, int32_t instance, Ruk_CQueryParameter& qp,
                           int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfDevice>(caller, qp, instance, "Instance",
                                            "Select an instance of device", keepMainRecord);
}

int DeleteInstanceOfDeviceOfResource(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                                     int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfDevice>(
        caller, qp, resource, "Resources", "Get instance of device for a resource", keepMainRecord);
}

int DeleteInstanceOfDeviceForADevice(Ruk_CGrid& caller, int32_t device, Ruk_CQueryParameter& qp,
                                     int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfDevice>(caller, qp, device, "Device",
                                            "Get instances for a device", keepMainRecord);
}

int DeleteInstanceOfDeviceOfResourceWithoutSymbolsUpdate(Ruk_CGrid& caller, int32_t resource,
                                                         Ruk_CQueryParameter& qp,
                                                         int keepMainRecord) {
    Ruk_CTInstanceOfDevice instances(DatabaseFor(caller, qp), caller.m_pDataServer);
    instances.m_bDeletingResource = caller.m_bDeletingResource;
    return instances.DeleteInstanceOfDeviceOfResourceWithoutSymbolsUpdate(resource, qp,
                                                                          keepMainRecord);
}

int DeleteIODeviceFromTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                             int keepMainRecord) {
    return RunNamed<Ruk_CTIODevice>(caller, qp, target, "Target", "Get devices for target",
                                    keepMainRecord);
}

int DeleteInBoardList(Ruk_CGrid& caller, int32_t device, Ruk_CQueryParameter& qp,
                      int keepMainRecord) {
    return RunNamed<Ruk_CTBoardList>(caller, qp, device, "Device", "Get board list",
                                     keepMainRecord);
}

int DeleteOemParameter(Ruk_CGrid& caller, int32_t device, Ruk_CQueryParameter& qp,
                       int keepMainRecord) {
    return RunNamed<Ruk_CTOemParameters>(caller, qp, device, "Device",
                                         "Get all Oem parameters for a device", keepMainRecord);
}

int DeleteAnOEMParameter(Ruk_CGrid& caller, int32_t parameter, Ruk_CQueryParameter& qp,
                         int keepMainRecord) {
    return RunNamed<Ruk_CTOemParameters>(caller, qp, parameter, "Parameters",
                                         "Select an Oem parameter", keepMainRecord);
}

int DeleteResParaFromTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                            int keepMainRecord) {
    return RunNamed<Ruk_CTResParameters>(caller, qp, target, "Target", "Get Res parameters",
                                         keepMainRecord);
}

int DeleteCodeForTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                        int keepMainRecord) {
    return RunNamed<Ruk_CTCodeForTarget>(caller, qp, target, "Target",
                                         "Select type code for target", keepMainRecord);
}

int DeleteCodeForResourceRecord(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                                int keepMainRecord) {
    return RunNamed<Ruk_CTCodeForResource>(caller, qp, resource, "Resources",
                                           "Get code for resource", keepMainRecord);
}

int DeleteTargetPOUListFromTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                                  int keepMainRecord) {
    return RunNamed<Ruk_CTTargetPOUList>(caller, qp, target, "Target",
                                         "Get list of POUs for target", keepMainRecord);
}

int DeleteTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTTarget>(caller, qp, target, "Target", "Select a target", keepMainRecord);
}

// --- deletes on this record set ---------------------------------------------------------------

int DeleteComplexInstanceList(Ruk_CGrid& caller, int32_t complexInstance, int32_t simpleInstance,
                              Ruk_CQueryParameter& qp, int keepMainRecord) {
    return caller.DeleteHere(qp, "Select a complexInstanceList",
                             "Ruk_CGrid::DeleteComplexInstanceList", keepMainRecord, "CpxInstance",
                             complexInstance, "SpleInstance", simpleInstance);
}

int DeleteInstanceOfResNetParaForNetAndRes(Ruk_CGrid& caller, int32_t resource, int32_t network,
                                           Ruk_CQueryParameter& qp, int keepMainRecord) {
    return caller.DeleteHere(qp, "Instances of ResNetPara for network and resource",
                             "Ruk_CGrid::DeleteInstanceOfResNetParaForNetAndRes", keepMainRecord,
                             "Resources", resource, "Network", network);
}

int DeleteCodeForResource(Ruk_CGrid& caller, int32_t resource, int32_t typeCode,
                          Ruk_CQueryParameter& qp, int keepMainRecord) {
    return caller.DeleteHere(qp, "Select type code and resource",
                             "Ruk_CGrid::DeleteCodeForResource", keepMainRecord, "Resources",
                             resource, "TypeCode", typeCode);
}

int DeleteAPOUFromATarget(Ruk_CGrid& caller, int32_t pou, int32_t target, Ruk_CQueryParameter& qp,
                          int keepMainRecord) {
    return caller.DeleteHere(qp, "Select a TargetPOUList", "Ruk_CGrid::DeleteAPOUFromATarget",
                             keepMainRecord, "POUs", pou, "Target", target);
}

int DeleteConsummedBindingErrorSymbols(Ruk_CGrid& caller, int32_t symbol, int32_t network,
                                       int32_t resource, Ruk_CQueryParameter& qp,
                                       int keepMainRecord) {
    return caller.DeleteHere(qp, "Select a consummed binding error symbol",
                             "Ruk_CGrid::DeleteConsummedBindingErrorSymbols", keepMainRecord,
                             "Symbols", symbol, "Resources", resource, "Network", network);
}

}  // namespace Ruk_Cascade
