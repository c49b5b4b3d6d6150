// The named deletes of the record-set base: one operation per kind of
// record that a cascade removes. Each makes a record set of the records'
// class on the database of the caller's query parameter, with the caller's
// data server, and runs the delete cycle on the stored query that selects
// them; that record set's DeleteTheDependingRecord carries the cascade on.
#include <exception>
#include <memory>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTTargetPOUList.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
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

// The caller's query parameter has the first say on the database and the record set's own one is
// the fallback. The result is null when neither is set; ScopedTransaction accepts that and then
// holds no transaction.
dao::Database* DatabaseFor(const Ruk_CGrid& caller, const Ruk_CQueryParameter& qp) {
    return qp.m_pDatabase != nullptr ? qp.m_pDatabase : caller.m_pDatabase;
}

// Runs the delete cycle of `rs` on `query` with one long parameter. The
// record set carries on the caller's knowledge that a resource is going.
int RunNamedOn(const Ruk_CGrid& caller, Ruk_CGrid& rs, int32_t value, const char* parameter, const char* query,
          int keepMainRecord) {
    // A newly made record set knows nothing of the caller's flag, so it is copied before the cycle
    // starts. A cascade that comes through here again hands it one level further down.
    rs.m_bDeletingResource = caller.m_bDeletingResource;
    // `query` is taken as the name of a stored query here, never as a table, and `value` is bound
    // under `parameter`. Both texts must therefore agree with the query as it is defined in the
    // database. The cycle's result goes back unchanged.
    return rs.DeleteInfoFromSource(value, parameter, query, RUK_SOURCE_QUERY, keepMainRecord);
}

// RS must derive from Ruk_CGrid and take a database and a data server in its constructor. The
// record set is a local object, so the cycle fills its own bound members and leaves those of the
// caller alone. A class that needs other constructor arguments, such as Ruk_CFbParam, is built by
// hand and passed to RunNamedOn instead.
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
    // With a null or closed database the object stays empty, and Finish and the destructor then do
    // nothing. Callers need no test of their own before they create one.
    explicit ScopedTransaction(dao::Database* db) {
        if (db == nullptr || !db->IsOpen()) return;
        try {
            transaction_ = std::make_unique<dao::Transaction>(*db);
        } catch (const std::exception&) {
            // After an exception the object holds no transaction: the deletes that follow run
            // without this outer frame, and Finish has nothing to commit or undo.
            transaction_.reset();
        }
    }
    // Keeps what was done when `keep` is true, else undoes it.
    void Finish(bool keep) {
        // Makes a second call harmless. This matters because the destructor calls Finish once more
        // after a caller has already finished the transaction.
        if (!transaction_) return;
        try {
            if (keep)
                transaction_->Commit();
            else
                transaction_->Rollback();
        } catch (const std::exception&) {
        }
        // Dropping the object marks the transaction as finished, also after an exception, so the
        // destructor does not try to roll back something that was already committed.
        transaction_.reset();
    }
    // Undoing is the default: a method that returns early without calling Finish(true) leaves the
    // database as it was before the transaction. The early returns marked "undone" below rely on
    // this.
    ~ScopedTransaction() { Finish(false); }

private:
    // Empty when no transaction could be started or when Finish has run.
    std::unique_ptr<dao::Transaction> transaction_;
};

}  // namespace

// --- architecture ---------------------------------------------------------------------------

int Ruk_CGrid::DeleteConfiguration(int32_t configuration, Ruk_CQueryParameter& qp, int keepMainRecord) {
    // `configuration` is the key of the record itself. keepMainRecord goes to the delete cycle
    // untouched, as in the other deletes here that are a single RunNamed call.
    return RunNamed<Ruk_CTConfiguration>(*this, qp, configuration, "Configuration", "Select a configuration",
                                    keepMainRecord);
}

// `mode` says what `reference` means: with 0 it is one POU, with another value a resource whose
// POUs all go. So reference 7 deletes POU 7 in mode 0, but the POUs of resource 7 in mode 1. Both
// are plain numbers, so a wrong mode is not noticed here. DeleteResources, DeleteResourceLinks and
// DeleteGroup follow the same convention.
int Ruk_CGrid::DeletePOUs(int32_t reference, Ruk_CQueryParameter& qp, int mode, int keepMainRecord) {
    if (mode == 0) return RunNamed<Ruk_CTPOU>(*this, qp, reference, "POUs", "Select a POU", keepMainRecord);
    return RunNamed<Ruk_CTPOU>(*this, qp, reference, "Resources", "DsPOUs", keepMainRecord);
}

// In a mode other than 0 the reference is a configuration, the owner of the resources, and not a
// resource.
int Ruk_CGrid::DeleteResources(int32_t reference, Ruk_CQueryParameter& qp, int mode, int keepMainRecord) {
    if (mode == 0)
        return RunNamed<Ruk_CTResource>(*this, qp, reference, "Resources", "Select a Resource", keepMainRecord);
    return RunNamed<Ruk_CTResource>(*this, qp, reference, "Configuration", "DsResources", keepMainRecord);
}

namespace {

// The binding groups of resource `resource` with their variables and the
// instances of exported var-net parameters of those variables, deleted
// through the data server. 1 when every read and delete succeeded.
int DeleteBindingsOfResource(Ruk_IDataServerServices& server, int32_t resource) {
    // The five lists are read in full before the first delete. The loops below then walk over
    // fixed copies in memory, and a row can still be matched after the record it refers to has
    // left the database.
    Ruk_CObList importedGroups, exportedGroups, importedVars, exportedVars, instances;
    // Goes to 0 at the first failure and never back to 1, but the work goes on with the remaining
    // reads and deletes. The caller looks at the final value and decides whether to keep or undo
    // the whole.
    int result = 1;
    if (server.DsGetImportedBindingGroups(importedGroups) != 1) result = 0;
    if (server.DsGetExportedBindingGroups(exportedGroups) != 1) result = 0;
    if (server.DsGetImportedBindingVars(importedVars) != 1) result = 0;
    if (server.DsGetExportedBindingVars(exportedVars) != 1) result = 0;
    if (server.DsGetInstanceOfExportedVarNetPara(instances) != 1) result = 0;

    // For resource 5, a group 12 with m_RefResource 5 is taken and a group 13 of resource 6 is
    // passed over. If variables 30 and 31 refer to group 12, the calls delete 30, then 31, then
    // group 12.
    for (const auto* group : importedGroups.OfType<Ruk_CTImportedBindingGroups>()) {
        if (group->m_RefResource != resource) continue;
        // The variables go before their group, so none is left referring to a group that is
        // already gone. The whole variable list is searched again for each matching group, which
        // means the rows need no particular order.
        for (const auto* var : importedVars.OfType<Ruk_CTImportedBindingVars>())
            if (var->m_RefImportedBindingGroup == group->m_RefImportedBindingGroup &&
                server.DsDeleteImportedBindingVar(var->m_RefImportedBindingVar, 0) != 1)
                result = 0;
        if (server.DsDeleteImportedBindingGroup(group->m_RefImportedBindingGroup, 0) != 1) result = 0;
    }
    // The exported side has one level more than the imported one: below a group come its
    // variables, and below a variable the parameter instances that name it.
    for (const auto* group : exportedGroups.OfType<Ruk_CTExportedBindingGroups>()) {
        if (group->m_RefResource != resource) continue;
        for (const auto* var : exportedVars.OfType<Ruk_CTExportedBindingVars>()) {
            if (var->m_RefExportedBindingGroup != group->m_RefExportedBindingGroup) continue;
            if (server.DsDeleteExportedBindingVar(var->m_RefExportedBindingVar, 0) != 1) result = 0;
            // The variable itself has just been deleted; its instances are still found because
            // `instances` was read beforehand and is matched on the variable's key. The delete is
            // called for matching rows only, so a row of another variable cannot turn the result
            // to 0.
            for (const auto* inst : instances.OfType<Ruk_CTInstanceOfExportedVarNetPara>())
                if (inst->m_RefExportedBindingVar == var->m_RefExportedBindingVar &&
                    server.DsDeleteInstanceOfExportedVarNetPara(inst->m_RefInstance, 0) != 1)
                    result = 0;
        }
        // Reached after all variables of the group were tried, even when one of those deletes
        // failed; the result then already is 0.
        if (server.DsDeleteExportedBindingGroup(group->m_RefExportedBindingGroup, 0) != 1) result = 0;
    }
    return result;
}

// The imported and exported binding variables that name variable `symbol`,
// with the instances of exported var-net parameters of the exported ones,
// deleted through the data server. 1 when every read and delete succeeded.
int DeleteBindingVariablesOfSymbol(Ruk_IDataServerServices& server, int32_t symbol) {
    // No group lists are read: the groups stay, even when the symbol was the last variable in one
    // of them.
    Ruk_CObList importedVars, exportedVars, instances;
    int result = 1;
    if (server.DsGetImportedBindingVars(importedVars) != 1) result = 0;
    if (server.DsGetExportedBindingVars(exportedVars) != 1) result = 0;
    if (server.DsGetInstanceOfExportedVarNetPara(instances) != 1) result = 0;
    // An imported variable names the symbol in m_RefSymbolVarTo, an exported one in m_RefSymbol.
    // The comparison comes first in the condition, so the server is asked to delete just the rows
    // that match, and the others leave the result alone.
    for (const auto* var : importedVars.OfType<Ruk_CTImportedBindingVars>())
        if (var->m_RefSymbolVarTo == symbol && server.DsDeleteImportedBindingVar(var->m_RefImportedBindingVar, 0) != 1)
            result = 0;
    for (const auto* var : exportedVars.OfType<Ruk_CTExportedBindingVars>()) {
        if (var->m_RefSymbol != symbol) continue;
        if (server.DsDeleteExportedBindingVar(var->m_RefExportedBindingVar, 0) != 1) result = 0;
        // Same matching as for a whole resource: the instances were read before the deletes and
        // are tied to the variable by its key, so they can follow the variable.
        for (const auto* inst : instances.OfType<Ruk_CTInstanceOfExportedVarNetPara>())
            if (inst->m_RefExportedBindingVar == var->m_RefExportedBindingVar &&
                server.DsDeleteInstanceOfExportedVarNetPara(inst->m_RefInstance, 0) != 1)
                result = 0;
    }
    return result;
}

}  // namespace

// In mode 0 this is one delete cycle for one link. In another mode `reference` is a resource, and
// the links and the binding groups are removed in two steps under one transaction. The two steps
// use different routes: the links go through a stored query on the database, the bindings through
// the data server.
int Ruk_CGrid::DeleteResourceLinks(int32_t reference, Ruk_CQueryParameter& qp, int mode, int keepMainRecord) {
    // Which binding groups a single link would take along is not a property
    // of the link: only the links of a whole resource take the resource's
    // binding groups with them.
    if (mode == 0)
        return RunNamed<Ruk_CTResourceLinks>(*this, qp, reference, "ResourceLink", "Select a resource link",
                                        keepMainRecord);
    ScopedTransaction transaction(DatabaseFor(*this, qp));
    const int links = RunNamed<Ruk_CTResourceLinks>(*this, qp, reference, "Resources",
                                               "Get resource links from resource", keepMainRecord);
    // Leaves without calling Finish, so the destructor of `transaction` rolls back the links
    // already removed, and the binding groups are not touched.
    if (links != 1) return 0;  // undone
    // The binding groups can only be reached through the data server. Without one the removal of
    // the links is kept and the result is still 0, so a caller must not read 0 as "nothing has
    // changed".
    if (m_pDataServer == nullptr) {
        transaction.Finish(true);
        return 0;
    }
    // keepMainRecord is not passed on: it governs the links, while the binding groups of the
    // resource are deleted whatever its value.
    const int bindings = DeleteBindingsOfResource(*m_pDataServer, reference);
    // One failed read or delete among the bindings also brings back the links, since both steps
    // share the transaction.
    transaction.Finish(bindings == 1);
    return bindings;
}

// Mode 0 deletes the group `reference`; another mode deletes the groups of resource `reference`.
int Ruk_CGrid::DeleteGroup(int32_t reference, Ruk_CQueryParameter& qp, int mode, int keepMainRecord) {
    if (mode == 0) return RunNamed<Ruk_CTGroup>(*this, qp, reference, "Group", "Select a group", keepMainRecord);
    return RunNamed<Ruk_CTGroup>(*this, qp, reference, "Resources", "DsGroups", keepMainRecord);
}

int Ruk_CGrid::DeleteNetworkForConfig(int32_t, Ruk_CQueryParameter&, int) { return 0; }

// --- variables --------------------------------------------------------------------------------

int Ruk_CGrid::DeleteDimension(int32_t symbol, Ruk_CQueryParameter& qp, int keepMainRecord) {
    // `symbol` is the key of the variable that owns the dimension, not a key of the dimension
    // record. DeleteSymbols uses this as its second step.
    return RunNamed<Ruk_CTDimension>(*this, qp, symbol, "Symbols", "Get dimension from symbols", keepMainRecord);
}

// Selects by the owning POU. DeleteSymbolsFromResource runs the same record class on another query
// that selects by resource, so both share the cascade of Ruk_CTSymbols.
int Ruk_CGrid::DeleteSymbolsFromPOU(int32_t pou, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTSymbols>(*this, qp, pou, "POUs", "Get symbols from POU", keepMainRecord);
}

int Ruk_CGrid::DeleteSymbolsFromResource(int32_t resource, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTSymbols>(*this, qp, resource, "Resources", "All variables for a resource",
                              keepMainRecord);
}

int Ruk_CGrid::DeleteSymbols(int32_t symbol, Ruk_CQueryParameter& qp, int keepMainRecord) {
    // Two delete cycles follow, one for the symbol and one for its dimension; the transaction ties
    // them together, so that undoing the first also undoes the second.
    ScopedTransaction transaction(DatabaseFor(*this, qp));
    const int result = RunNamed<Ruk_CTSymbols>(*this, qp, symbol, "Symbols", "Select a symbol", keepMainRecord);
    // Works with the same symbol key, which is still at hand after the symbol record has gone.
    DeleteDimension(symbol, qp, keepMainRecord);
    // The symbol's own cycle alone decides between commit and rollback, and its result is also the
    // one returned.
    transaction.Finish(result == 1);
    return result;
}

int Ruk_CGrid::DeleteSymbolsFromGroup(int32_t group, int32_t resource, Ruk_CQueryParameter& qp,
                                      int keepMainRecord) {
    // The query takes two values, a group and a resource, and RunNamed carries just one, so the
    // query parameter is filled by hand. It is a separate object: the caller's `qp` gives the
    // database and is not changed.
    Ruk_CQueryParameter groupQp;
    groupQp.m_pDatabase = DatabaseFor(*this, qp);
    groupQp.m_strSource = "Variables for a group";
    groupQp.m_cSourceKind = RUK_SOURCE_QUERY;
    groupQp.m_strParamName1 = "Group";
    groupQp.m_lParamValue1 = group;
    groupQp.m_strParamName2 = "Resources";
    groupQp.m_lParamValue2 = resource;
    Ruk_CTSymbols symbols(groupQp.m_pDatabase, m_pDataServer);
    // RunNamedOn is bypassed here, so the flag has to be copied by hand for the cascade to see it.
    symbols.m_bDeletingResource = m_bDeletingResource;
    // Gives 2, as "Group" and "Resources" are both set and the third name is empty. It is stored
    // before the cycle starts so that the record set knows how many parameters this query has.
    symbols.m_nParams = groupQp.GetParameterNb();
    if (symbols.DeleteInfo(groupQp, keepMainRecord) == 1) return 1;
    // The message is shown through the local record set that ran the delete, not through the
    // caller's object.
    symbols.ShowMessage(Ruk_FormatString(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {"Ruk_CGrid::DeleteSymbolsFromGroup"}));
    return 0;
}

// Deletes by the key of the symbol; the next method takes a device instance and deletes the I/O
// symbols that belong to it.
int Ruk_CGrid::DeleteIOSymbols(int32_t symbol, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTIOSymbols>(*this, qp, symbol, "Symbols", "Select an I/O symbol", keepMainRecord);
}

int Ruk_CGrid::DeleteIOSymbolsForInstanceOFDevice(int32_t instance, Ruk_CQueryParameter& qp,
                                                  int keepMainRecord) {
    return RunNamed<Ruk_CTIOSymbols>(*this, qp, instance, "Instance", "Get I/O symbols for a device instance",
                                keepMainRecord);
}

// --- blocks and types -------------------------------------------------------------------------

int Ruk_CGrid::DeleteAFunction(int32_t pou, Ruk_CQueryParameter& qp, int keepMainRecord) {
    // A function is found through the POU it belongs to, so the caller passes the POU's key.
    return RunNamed<Ruk_CTFunctions>(*this, qp, pou, "POUs", "Select a function", keepMainRecord);
}

// `structure` is the owner, so all fields of the structure go in one cycle. To remove a single
// field, DeleteFieldsInStructure takes the field's own key.
int Ruk_CGrid::DeleteFieldsForStructure(int32_t structure, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTFields>(*this, qp, structure, "Structures", "Fields for a structure2", keepMainRecord);
}

// The stored query speaks of an array, the parameter and the record class of a definition type.
// The query text is a look-up key and cannot be reworded here without changing the stored query as
// well.
int Ruk_CGrid::DeleteDefinitionType(int32_t type, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTDefinitionType>(*this, qp, type, "DefinitionType", "Select an array", keepMainRecord);
}

// --- grid rows -----------------------------------------------------------------------------

int Ruk_CGrid::DeleteParameters(int32_t parameter, Ruk_CQueryParameter& qp, int keepMainRecord) {
    // Ruk_CFbParam takes two more constructor arguments than RunNamed supplies, so it is made
    // here; RunNamedOn still copies the flag and runs the cycle in the usual way.
    Ruk_CFbParam rs(DatabaseFor(*this, qp), "FB", 0, m_pDataServer);
    return RunNamedOn(*this, rs, parameter, "Parameters", "Select a parameter", keepMainRecord);
}

int Ruk_CGrid::DeleteParametersFromPOU(int32_t pou, Ruk_CQueryParameter& qp, int keepMainRecord) {
    // This record set is given no data server, unlike the one in DeleteParameters. Code that runs
    // in its cascade must not count on m_pDataServer being set.
    Ruk_CFbParam rs(DatabaseFor(*this, qp), "FB", 0, nullptr);
    return RunNamedOn(*this, rs, pou, "POUs", "Get parameters from a POU", keepMainRecord);
}

// Removes one field by its own key through the grid's record class, whereas
// DeleteFieldsForStructure uses Ruk_CTFields. The two classes may cascade differently, so the
// methods are not interchangeable.
int Ruk_CGrid::DeleteFieldsInStructure(int32_t field, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CFieldStructure>(*this, qp, field, "Fields", "Select a structure field", keepMainRecord);
}

// `define` is bound to the parameter "Defined", the spelling this query uses.
int Ruk_CGrid::DeleteDefinedWords(int32_t define, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CQDefinedWords>(*this, qp, define, "Defined", "Select a defined word", keepMainRecord);
}

// --- networks and connections -----------------------------------------------------------------

int Ruk_CGrid::DeleteZamNetwork(int32_t zamNetwork, Ruk_CQueryParameter& qp, int keepMainRecord) {
    // Removes the Zam network record by its key. Its connections have a delete of their own,
    // DeleteConnectionFromZamNetwork.
    return RunNamed<Ruk_CTZamNetwork>(*this, qp, zamNetwork, "ZamNetwork", "Select Zam network", keepMainRecord);
}

// The three connection deletes share Ruk_CTConnections and so the same cascade; they differ in the
// key they select by: the connection itself, its configuration or its Zam network.
int Ruk_CGrid::DeleteConnection(int32_t connection, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTConnections>(*this, qp, connection, "Connection", "Select a connection", keepMainRecord);
}

int Ruk_CGrid::DeleteConnectionFromConfig(int32_t configuration, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTConnections>(*this, qp, configuration, "Configuration", "Get connections for configuration",
                                  keepMainRecord);
}

int Ruk_CGrid::DeleteConnectionFromZamNetwork(int32_t zamNetwork, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTConnections>(*this, qp, zamNetwork, "ZamNetwork", "Get connections for Zam network",
                                  keepMainRecord);
}

// `target` selects the entries of the target's network list, not the networks; DeleteNetwork
// removes a network by its own key.
int Ruk_CGrid::DeleteNetworkListForTarget(int32_t target, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTNetworkList>(*this, qp, target, "Target", "Get NetworkList for target", keepMainRecord);
}

int Ruk_CGrid::DeleteNetwork(int32_t network, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTNetwork>(*this, qp, network, "Network", "Select a network", keepMainRecord);
}

// The parameters of a network are spread over four record classes: net, ResNet, VarNet and
// connection parameters. This method and the next three clear one class each for the same network
// key, so clearing all of them takes four calls.
int Ruk_CGrid::DeleteNetworkParameters(int32_t network, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTNetParameters>(*this, qp, network, "Network", "Get all network parameters", keepMainRecord);
}

int Ruk_CGrid::DeleteResNetParameters(int32_t network, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTResNetParameters>(*this, qp, network, "Network", "Get all ResNet parameters",
                                       keepMainRecord);
}

int Ruk_CGrid::DeleteVarNetParameters(int32_t network, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTVarNetParameters>(*this, qp, network, "Network", "Get all VarNet parameters",
                                       keepMainRecord);
}

int Ruk_CGrid::DeleteConnectParameters(int32_t network, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTConnectPara>(*this, qp, network, "Network", "Get all connection parameters", keepMainRecord);
}

// --- parameter values ---------------------------------------------------------------------------

int Ruk_CGrid::DeleteInstanceOfNetParameter(int32_t zamNetwork, Ruk_CQueryParameter& qp, int keepMainRecord) {
    // Here the values are selected by the Zam network that holds them.
    // DeleteInstanceOfNetParameterForAPara removes values of the same class by the parameter they
    // belong to.
    return RunNamed<Ruk_CTInstanceOfNetParameters>(*this, qp, zamNetwork, "ZamNetwork", "Get instance of net parameters",
                                              keepMainRecord);
}

// Selects the values of one connection. The variant for a resource below uses a record class of
// its own, Ruk_CTInstanceOfConnectParaForResource, so a change to the cascade of one class does
// not reach the other.
int Ruk_CGrid::DeleteInstanceOfConnectPara(int32_t connection, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfConnectPara>(*this, qp, connection, "Connection", "Get instance of ConnectPara",
                                            keepMainRecord);
}

int Ruk_CGrid::DeleteInstanceOfConnectParaForResource(int32_t resource, Ruk_CQueryParameter& qp,
                                                      int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfConnectParaForResource>(*this, qp, resource, "Resources",
                                                        "Get instance of ConnectPara for a resource",
                                                        keepMainRecord);
}

// Takes the values of a resource over all networks; DeleteInstanceOfResNetParaForNetAndRes narrows
// them to one network.
int Ruk_CGrid::DeleteInstanceOfResNetPara(int32_t resource, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfResNetPara>(*this, qp, resource, "Resources", "Get instance of ResNetPara",
                                           keepMainRecord);
}

// VarNet values hang on a data link, the same key by which DeleteExchangeData selects its record.
int Ruk_CGrid::DeleteInstanceOfVarNetPara(int32_t dataLink, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfVarNetPara>(*this, qp, dataLink, "DataLink", "Get instance of VarNetPara",
                                           keepMainRecord);
}

// `instance` is bound to "Instance", the parameter name that the device instance queries use too.
int Ruk_CGrid::DeleteInstanceOfOemParameters(int32_t instance, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfOemParameters>(*this, qp, instance, "Instance", "Get instance of Oem parameters",
                                              keepMainRecord);
}

// Removes the values of one resource parameter; DeleteInstanceOfResPara below instead removes the
// values held by one resource. Both arguments are plain numbers, so passing a resource key here
// would select unrelated values without any error.
int Ruk_CGrid::DeleteInstanceOfResParaForPara(int32_t parameter, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfResParameters>(*this, qp, parameter, "Parameters", "Get instance for a ResPara",
                                              keepMainRecord);
}

int Ruk_CGrid::DeleteInstanceOfResPara(int32_t resource, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfResParameters>(*this, qp, resource, "Resources", "Get instance of ResPara",
                                              keepMainRecord);
}

// This and the four methods that follow select by the parameter's key: they clear the values of
// one parameter wherever it is used. The methods above select the same classes by the owner of the
// values, such as a Zam network or a connection.
int Ruk_CGrid::DeleteInstanceOfNetParameterForAPara(int32_t parameter, Ruk_CQueryParameter& qp,
                                                    int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfNetParameters>(*this, qp, parameter, "Parameters",
                                              "Get instances of Net parameter for a parameter", keepMainRecord);
}

int Ruk_CGrid::DeleteInstanceOfResNetParameterForAPara(int32_t parameter, Ruk_CQueryParameter& qp,
                                                       int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfResNetPara>(*this, qp, parameter, "Parameters",
                                           "Get instances of ResNet parameter for a parameter", keepMainRecord);
}

int Ruk_CGrid::DeleteInstanceOfVarNetParameterForAPara(int32_t parameter, Ruk_CQueryParameter& qp,
                                                       int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfVarNetPara>(*this, qp, parameter, "Parameters",
                                           "Get instances of VarNet parameter for a parameter", keepMainRecord);
}

int Ruk_CGrid::DeleteInstanceOfConnectParameterForAPara(int32_t parameter, Ruk_CQueryParameter& qp,
                                                        int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfConnectPara>(*this, qp, parameter, "Parameters",
                                            "Get instances of Connect parameter for a parameter", keepMainRecord);
}

// `parameter` is the key that DeleteAnOEMParameter takes as well, but here it selects the values
// of that parameter and not its definition.
int Ruk_CGrid::DeleteInstanceOfOemParameterForAPara(int32_t parameter, Ruk_CQueryParameter& qp,
                                                    int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfOemParameters>(*this, qp, parameter, "Parameters",
                                              "Get instances of Oem parameter for a parameter", keepMainRecord);
}

// --- bindings ---------------------------------------------------------------------------------

int Ruk_CGrid::DeleteExchangeData(int32_t dataLink, Ruk_CQueryParameter& qp, int keepMainRecord) {
    // Removes one data link by its key. The next method takes a resource link and removes the
    // exchange data that belongs to it.
    return RunNamed<Ruk_CTExchangeData>(*this, qp, dataLink, "DataLink", "Select an exchange data", keepMainRecord);
}

int Ruk_CGrid::DeleteExchangeDataForResourceLink(int32_t resourceLink, Ruk_CQueryParameter& qp,
                                                 int keepMainRecord) {
    return RunNamed<Ruk_CTExchangeData>(*this, qp, resourceLink, "ResourceLink", "Get exchangedata for resourcelink",
                                   keepMainRecord);
}

int Ruk_CGrid::DeleteExchangeDataFromSymbols(int32_t symbol, Ruk_CQueryParameter& qp, int keepMainRecord) {
    // Like DeleteResourceLinks for a whole resource: first a delete cycle on the database, then
    // the bindings through the data server, both under one transaction.
    ScopedTransaction transaction(DatabaseFor(*this, qp));
    const int bindings = RunNamed<Ruk_CTExchangeData>(*this, qp, symbol, "Symbols", "Get exchange data from symbols",
                                                 keepMainRecord);
    // Returns before the server is asked for anything; the destructor then rolls back what the
    // first cycle did.
    if (bindings != 1) return 0;  // undone
    if (m_pDataServer == nullptr) {
        // Without a data server the binding variables cannot be reached. The removed exchange data
        // stays removed, and the result is 0 all the same.
        transaction.Finish(true);
        return 0;
    }
    const int variables = DeleteBindingVariablesOfSymbol(*m_pDataServer, symbol);
    // Both steps stay or neither does: a single failure among the binding variables also restores
    // the exchange data.
    transaction.Finish(variables == 1);
    return variables;
}

// Selects by the symbol. The variant below selects by the binding group, with the same record
// class and therefore the same cascade.
int Ruk_CGrid::DeleteBindingErrorSymbols(int32_t symbol, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CBindingErrorSymbols>(*this, qp, symbol, "Symbols", "Get binding error symbol", keepMainRecord);
}

int Ruk_CGrid::DeleteBindingErrorSymbolsFromGroup(int32_t group, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CBindingErrorSymbols>(*this, qp, group, "Group", "Get binding error symbol from group",
                                         keepMainRecord);
}

// Takes the group and removes all its variables. The next method takes the variable's own key,
// bound as "BindedVariable"; the parameter name has to keep that spelling to fit the query.
int Ruk_CGrid::DeleteImportedBindingVariables(int32_t group, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTImportedBindingVars>(*this, qp, group, "Group", "Get ImportedBindingVars for group",
                                          keepMainRecord);
}

int Ruk_CGrid::DeleteImportedBindingVariable(int32_t variable, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTImportedBindingVars>(*this, qp, variable, "BindedVariable", "Select ImportedBindingVar",
                                          keepMainRecord);
}

// Selects the group record itself. What happens to its variables depends on the cascade of
// Ruk_CTImportedBindingGroups.
int Ruk_CGrid::DeleteImportedBindingGroup(int32_t group, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTImportedBindingGroups>(*this, qp, group, "Group", "Select ImportedBindingGroup",
                                            keepMainRecord);
}

// The exported side mirrors the imported one: variables by group, one variable, one group. A
// change to one side usually has a counterpart on the other.
int Ruk_CGrid::DeleteExportedBindingVariables(int32_t group, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTExportedBindingVars>(*this, qp, group, "Group", "Get ExportedBindingVars for group",
                                          keepMainRecord);
}

int Ruk_CGrid::DeleteExportedBindingVariable(int32_t variable, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTExportedBindingVars>(*this, qp, variable, "BindedVariable", "Select ExportedBindingVar",
                                          keepMainRecord);
}

int Ruk_CGrid::DeleteExportedBindingGroup(int32_t group, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTExportedBindingGroups>(*this, qp, group, "Group", "Select ExportedBindingGroup",
                                            keepMainRecord);
}

// `variable` is the exported variable that owns the instances, and all of them go. The next method
// removes a single instance by its own key.
int Ruk_CGrid::DeleteInstOfExportedVarNetParas(int32_t variable, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfExportedVarNetPara>(*this, qp, variable, "BindedVariable",
                                                   "Get Inst of Exported VarNet Para for variable", keepMainRecord);
}

int Ruk_CGrid::DeleteInstOfExportedVarNetPara(int32_t instance, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfExportedVarNetPara>(*this, qp, instance, "Instance",
                                                   "Select Inst of Exported VarNet Para", keepMainRecord);
}

// --- devices, targets, codes ------------------------------------------------------------------

int Ruk_CGrid::DeleteInstanceOfDevice(int32_t instance, Ruk_CQueryParameter& qp, int keepMainRecord) {
    // Three deletes use Ruk_CTInstanceOfDevice: this one by the instance, the others by the
    // resource that holds the instances and by the device they are made from.
    return RunNamed<Ruk_CTInstanceOfDevice>(*this, qp, instance, "Instance", "Select an instance of device",
                                       keepMainRecord);
}

int Ruk_CGrid::DeleteInstanceOfDeviceOfResource(int32_t resource, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfDevice>(*this, qp, resource, "Resources", "Get instance of device for a resource",
                                       keepMainRecord);
}

// Selects the instances by their device, across resources, while DeleteInstanceOfDeviceOfResource
// is limited to one resource.
int Ruk_CGrid::DeleteInstanceOfDeviceForADevice(int32_t device, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTInstanceOfDevice>(*this, qp, device, "Device", "Get instances for a device", keepMainRecord);
}

int Ruk_CGrid::DeleteInstanceOfDeviceOfResourceWithoutSymbolsUpdate(int32_t resource, Ruk_CQueryParameter& qp,
                                                                    int keepMainRecord) {
    // The work is done by the method of the same name in Ruk_CTInstanceOfDevice, so an object of
    // that class is made first, with the database and server that RunNamed would choose.
    Ruk_CTInstanceOfDevice instances(DatabaseFor(*this, qp), m_pDataServer);
    // RunNamedOn does not take part here, so the flag is handed over before the call. The caller's
    // own `qp` is passed along too, where RunNamed would pass only the key and the query.
    instances.m_bDeletingResource = m_bDeletingResource;
    return instances.DeleteInstanceOfDeviceOfResourceWithoutSymbolsUpdate(resource, qp, keepMainRecord);
}

// Removes the devices of a target. Instances made from one of them are selected by
// DeleteInstanceOfDeviceForADevice, with the device's key.
int Ruk_CGrid::DeleteIODeviceFromTarget(int32_t target, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTIODevice>(*this, qp, target, "Target", "Get devices for target", keepMainRecord);
}

// Selects the board list entries by their device, so one call can remove several.
int Ruk_CGrid::DeleteInBoardList(int32_t device, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTBoardList>(*this, qp, device, "Device", "Get board list", keepMainRecord);
}

// All Oem parameters of one device; the next method removes a single one by its own key. Both run
// through Ruk_CTOemParameters and share its cascade.
int Ruk_CGrid::DeleteOemParameter(int32_t device, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTOemParameters>(*this, qp, device, "Device", "Get all Oem parameters for a device",
                                    keepMainRecord);
}

int Ruk_CGrid::DeleteAnOEMParameter(int32_t parameter, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTOemParameters>(*this, qp, parameter, "Parameters", "Select an Oem parameter", keepMainRecord);
}

// Removes the definitions of a target's resource parameters. The values are another record class,
// Ruk_CTInstanceOfResParameters, with deletes of their own.
int Ruk_CGrid::DeleteResParaFromTarget(int32_t target, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTResParameters>(*this, qp, target, "Target", "Get Res parameters", keepMainRecord);
}

// Selects by target alone, so it is not limited to one type code.
int Ruk_CGrid::DeleteCodeForTarget(int32_t target, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTCodeForTarget>(*this, qp, target, "Target", "Select type code for target", keepMainRecord);
}

// Selects by the resource alone. DeleteCodeForResource also asks for a type code and, unlike this
// method, runs on the calling record set itself.
int Ruk_CGrid::DeleteCodeForResourceRecord(int32_t resource, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTCodeForResource>(*this, qp, resource, "Resources", "Get code for resource", keepMainRecord);
}

// Removes the entries that tie POUs to the target. DeleteAPOUFromATarget removes the entry of just
// one POU.
int Ruk_CGrid::DeleteTargetPOUListFromTarget(int32_t target, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTTargetPOUList>(*this, qp, target, "Target", "Get list of POUs for target", keepMainRecord);
}

// `target` is the key of the target record itself, while in the methods above it selects what
// belongs to the target.
int Ruk_CGrid::DeleteTarget(int32_t target, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return RunNamed<Ruk_CTTarget>(*this, qp, target, "Target", "Select a target", keepMainRecord);
}

// --- deletes on this record set ---------------------------------------------------------------

int Ruk_CGrid::DeleteHere(Ruk_CQueryParameter& qp, const char* query, const char* subject, int keepMainRecord,
                          const char* name1, int32_t value1, const char* name2, int32_t value2,
                          const char* name3, int32_t value3) {
    // The caller's query parameter gives the database; the source and the
    // parameters are this delete's own.
    Ruk_CQueryParameter own;
    // Unlike RunNamed, this runs the cycle on the calling record set and makes no new one. The
    // object must therefore be of a class whose columns and cascade fit the records that `query`
    // selects, and its bound members are used by the cycle.
    own.m_pDatabase = DatabaseFor(*this, qp);
    own.m_strSource = query;
    own.m_cSourceKind = RUK_SOURCE_QUERY;
    own.m_strParamName1 = name1;
    own.m_lParamValue1 = value1;
    own.m_strParamName2 = name2;
    own.m_lParamValue2 = value2;
    // A null name stands for "no third parameter". It becomes an empty text because a std::string
    // cannot be assigned from a null pointer, and GetParameterNb then leaves it out of the count.
    own.m_strParamName3 = name3 != nullptr ? name3 : "";
    own.m_lParamValue3 = value3;
    // Two names give 2; with "Symbols", "Resources" and "Network" it is 3. The value stays in this
    // record set after the call, so a later operation with another number of parameters has to set
    // it anew.
    m_nParams = own.GetParameterNb();
    if (DeleteInfo(own, keepMainRecord) == 1) return 1;
    // `subject` is only text for the message: the name of the method that asked for the delete, so
    // the user sees which one failed.
    ShowMessage(Ruk_FormatString(RUK_STR_IMPOSSIBLE_TO_DELETE, {subject}));
    return 0;
}

int Ruk_CGrid::DeleteComplexInstanceList(int32_t complexInstance, int32_t simpleInstance,
                                         Ruk_CQueryParameter& qp, int keepMainRecord) {
    // The pair of keys identifies one entry, a complex instance together with one of its simple
    // instances; neither key alone would be enough for this query.
    return DeleteHere(qp, "Select a complexInstanceList", "Ruk_CGrid::DeleteComplexInstanceList", keepMainRecord,
                      "CpxInstance", complexInstance, "SpleInstance", simpleInstance);
}

int Ruk_CGrid::DeleteInstanceOfResNetParaForNetAndRes(int32_t resource, int32_t network, Ruk_CQueryParameter& qp,
                                                      int keepMainRecord) {
    // Bound as resource and network together, so values of the same resource on other networks
    // stay.
    return DeleteHere(qp, "Instances of ResNetPara for network and resource",
                      "Ruk_CGrid::DeleteInstanceOfResNetParaForNetAndRes", keepMainRecord, "Resources", resource,
                      "Network", network);
}

int Ruk_CGrid::DeleteCodeForResource(int32_t resource, int32_t typeCode, Ruk_CQueryParameter& qp,
                                     int keepMainRecord) {
    // Removes the code of one type for the resource; its codes of other types are not selected.
    return DeleteHere(qp, "Select type code and resource", "Ruk_CGrid::DeleteCodeForResource", keepMainRecord,
                      "Resources", resource, "TypeCode", typeCode);
}

int Ruk_CGrid::DeleteAPOUFromATarget(int32_t pou, int32_t target, Ruk_CQueryParameter& qp, int keepMainRecord) {
    // The POU itself is not the subject here: the query selects the entry that joins it to the
    // target.
    return DeleteHere(qp, "Select a TargetPOUList", "Ruk_CGrid::DeleteAPOUFromATarget", keepMainRecord, "POUs", pou,
                      "Target", target);
}

int Ruk_CGrid::DeleteConsummedBindingErrorSymbols(int32_t symbol, int32_t network, int32_t resource,
                                                  Ruk_CQueryParameter& qp, int keepMainRecord) {
    // The keys are bound in the order symbol, resource, network, while the arguments come as
    // symbol, network, resource. Since all three are int32_t, a swapped pair would still compile,
    // so keep each value next to its name.
    return DeleteHere(qp, "Select a consummed binding error symbol", "Ruk_CGrid::DeleteConsummedBindingErrorSymbols",
                      keepMainRecord, "Symbols", symbol, "Resources", resource, "Network", network);
}
