// The named deletes: one operation per kind of record that a cascade
// removes. Each makes a record set of the records' class on the database of
// the caller's query parameter, with the caller's data server, and runs the
// delete cycle on the stored query that selects them; that record set's
// DeleteTheDependingRecord carries the cascade on.
#include "database/recordsets/cascade/Ruk_Cascade.h"

#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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

// The database of the query parameter goes before the caller's own, so a delete follows the
// database that the caller handed on. The result is null when neither has one; ScopedTransaction
// and KeysWhere test for that.
dao::Database* DatabaseFor(const Ruk_CGrid& caller, const Ruk_CQueryParameter& qp) {
    return qp.m_pDatabase != nullptr ? qp.m_pDatabase : caller.m_pDatabase;
}

// Runs the delete cycle of `rs` on `query` with one long parameter. The
// record set carries on the caller's knowledge that a resource is going.
int RunNamedOn(const Ruk_CGrid& caller, Ruk_CGrid& rs, int32_t value, const char* parameter,
               const char* query, int keepMainRecord) {
    // Set before the cycle starts, because the depending records are deleted within the cycle and
    // would otherwise be handled without knowing that their resource is going too.
    rs.m_bDeletingResource = caller.m_bDeletingResource;
    // The result is handed back unchanged. The operations below that build on it take 1 as success
    // and anything else as failure.
    return rs.DeleteInfoFromSource(value, parameter, query, RUK_SOURCE_QUERY, keepMainRecord);
}

// One named delete of the common shape: the stored query that selects the
// records, its one long parameter, and how to make a record set of the
// records' class (on a database, with a data server).
struct NamedDelete {
    // The name of the parameter inside the stored query. It says what kind of key the value must
    // be: with "POUs" the caller passes the key of a POU, even where the records deleted are
    // symbols or functions.
    const char* parameter;
    // The stored query's name, matched as text. A change of its spelling here compiles but no
    // longer names the query in the database.
    const char* query;
    // A plain function pointer, which together with the two literals lets the entries below be
    // compile-time constants.
    std::unique_ptr<Ruk_CGrid> (*makeRecordSet)(dao::Database*, Ruk_IDataServerServices*);
};

// Fits the classes whose constructor takes a database and a data server. Ruk_CFbParam needs two
// more arguments between them, so the two parameter deletes further down make their record set by
// hand.
template <class RS>
std::unique_ptr<Ruk_CGrid> MakeRecordSet(dao::Database* db, Ruk_IDataServerServices* server) {
    return std::make_unique<RS>(db, server);
}

// Ties a class to a query, and the compiler cannot check that they belong together: the query must
// give rows of the class RS, because its field exchange reads them and its
// DeleteTheDependingRecord decides what else goes.
template <class RS>
constexpr NamedDelete On(const char* parameter, const char* query) {
    return {parameter, query, &MakeRecordSet<RS>};
}

// Runs `named` for the records of `value`: a record set of its class on the
// database of `qp` (the caller's when `qp` has none), with the caller's data
// server.
int Run(const NamedDelete& named, const Ruk_CGrid& caller, int32_t value, Ruk_CQueryParameter& qp,
        int keepMainRecord) {
    // A new record set is made for each run and destroyed on return, so the caller's own position
    // and open source are not used by the delete.
    const auto rs = named.makeRecordSet(DatabaseFor(caller, qp), caller.m_pDataServer);
    return RunNamedOn(caller, *rs, value, named.parameter, named.query, keepMainRecord);
}

// The named deletes of the common shape, by the operation that runs them
// (an operation that selects by mode has one for each).
constexpr NamedDelete kDeleteAPOU = On<Ruk_CTPOU>("POUs", "Select a POU");
// Same class as kDeleteAPOU, but the value is the key of a resource and the query gives its POUs.
// DeletePOUs chooses between the two by mode; the resource, link and group pairs below work alike.
constexpr NamedDelete kDeletePOUsOfResource = On<Ruk_CTPOU>("Resources", "DsPOUs");
constexpr NamedDelete kDeleteAResource = On<Ruk_CTResource>("Resources", "Select a Resource");
constexpr NamedDelete kDeleteResourcesOfConfiguration =
    On<Ruk_CTResource>("Configuration", "DsResources");
constexpr NamedDelete kDeleteAResourceLink =
    On<Ruk_CTResourceLinks>("ResourceLink", "Select a resource link");
constexpr NamedDelete kDeleteResourceLinksOfResource =
    On<Ruk_CTResourceLinks>("Resources", "Get resource links from resource");
constexpr NamedDelete kDeleteAGroup = On<Ruk_CTGroup>("Group", "Select a group");
constexpr NamedDelete kDeleteGroupsOfResource = On<Ruk_CTGroup>("Resources", "DsGroups");
constexpr NamedDelete kDeleteASymbol = On<Ruk_CTSymbols>("Symbols", "Select a symbol");
// Takes only the exchange data of the symbol. DeleteExchangeDataFromSymbols runs this first and
// then removes the binding variables that name the symbol.
constexpr NamedDelete kDeleteExchangeDataOfSymbol =
    On<Ruk_CTExchangeData>("Symbols", "Get exchange data from symbols");
constexpr NamedDelete kDeleteConfiguration =
    On<Ruk_CTConfiguration>("Configuration", "Select a configuration");
// Selected by the symbol's key, not by a key of the dimension's own, so DeleteSymbols can use the
// key it already has.
constexpr NamedDelete kDeleteDimension =
    On<Ruk_CTDimension>("Symbols", "Get dimension from symbols");
constexpr NamedDelete kDeleteSymbolsFromPOU = On<Ruk_CTSymbols>("POUs", "Get symbols from POU");
constexpr NamedDelete kDeleteSymbolsFromResource =
    On<Ruk_CTSymbols>("Resources", "All variables for a resource");
constexpr NamedDelete kDeleteIOSymbols = On<Ruk_CTIOSymbols>("Symbols", "Select an I/O symbol");
constexpr NamedDelete kDeleteIOSymbolsForInstanceOFDevice =
    On<Ruk_CTIOSymbols>("Instance", "Get I/O symbols for a device instance");
// The value is the key of a POU: the function's record is found through the POU it belongs to.
constexpr NamedDelete kDeleteAFunction = On<Ruk_CTFunctions>("POUs", "Select a function");
// The 2 at the end is part of the query's name.
constexpr NamedDelete kDeleteFieldsForStructure =
    On<Ruk_CTFields>("Structures", "Fields for a structure2");
constexpr NamedDelete kDeleteDefinitionType =
    On<Ruk_CTDefinitionType>("DefinitionType", "Select an array");
// The query picks by one field's key and the records are handled by Ruk_CFieldStructure, while
// kDeleteFieldsForStructure takes all fields of a structure through Ruk_CTFields. The two classes
// each bring their own handling of depending records.
constexpr NamedDelete kDeleteFieldsInStructure =
    On<Ruk_CFieldStructure>("Fields", "Select a structure field");
constexpr NamedDelete kDeleteDefinedWords =
    On<Ruk_CQDefinedWords>("Defined", "Select a defined word");
constexpr NamedDelete kDeleteZamNetwork = On<Ruk_CTZamNetwork>("ZamNetwork", "Select Zam network");
constexpr NamedDelete kDeleteConnection =
    On<Ruk_CTConnections>("Connection", "Select a connection");
// One class, three ways to select: by the connection's own key, by its configuration and by its
// Zam network. The cascade that follows a deleted connection is the same in all three, since it
// belongs to Ruk_CTConnections.
constexpr NamedDelete kDeleteConnectionFromConfig =
    On<Ruk_CTConnections>("Configuration", "Get connections for configuration");
constexpr NamedDelete kDeleteConnectionFromZamNetwork =
    On<Ruk_CTConnections>("ZamNetwork", "Get connections for Zam network");
constexpr NamedDelete kDeleteNetworkListForTarget =
    On<Ruk_CTNetworkList>("Target", "Get NetworkList for target");
constexpr NamedDelete kDeleteNetwork = On<Ruk_CTNetwork>("Network", "Select a network");
constexpr NamedDelete kDeleteNetworkParameters =
    On<Ruk_CTNetParameters>("Network", "Get all network parameters");
constexpr NamedDelete kDeleteResNetParameters =
    On<Ruk_CTResNetParameters>("Network", "Get all ResNet parameters");
constexpr NamedDelete kDeleteVarNetParameters =
    On<Ruk_CTVarNetParameters>("Network", "Get all VarNet parameters");
constexpr NamedDelete kDeleteConnectParameters =
    On<Ruk_CTConnectPara>("Network", "Get all connection parameters");
// Keyed by a Zam network, whereas the parameters themselves (kDeleteNetworkParameters) are keyed
// by a network. The two keys are both plain 32-bit numbers, so the compiler does not notice a
// mix-up.
constexpr NamedDelete kDeleteInstanceOfNetParameter =
    On<Ruk_CTInstanceOfNetParameters>("ZamNetwork", "Get instance of net parameters");
constexpr NamedDelete kDeleteInstanceOfConnectPara =
    On<Ruk_CTInstanceOfConnectPara>("Connection", "Get instance of ConnectPara");
constexpr NamedDelete kDeleteInstanceOfConnectParaForResource =
    On<Ruk_CTInstanceOfConnectParaForResource>("Resources",
                                               "Get instance of ConnectPara for a resource");
constexpr NamedDelete kDeleteInstanceOfResNetPara =
    On<Ruk_CTInstanceOfResNetPara>("Resources", "Get instance of ResNetPara");
constexpr NamedDelete kDeleteInstanceOfVarNetPara =
    On<Ruk_CTInstanceOfVarNetPara>("DataLink", "Get instance of VarNetPara");
constexpr NamedDelete kDeleteInstanceOfOemParameters =
    On<Ruk_CTInstanceOfOemParameters>("Instance", "Get instance of Oem parameters");
// Selects by the parameter, where the next entry selects by the resource. Both use
// Ruk_CTInstanceOfResParameters.
constexpr NamedDelete kDeleteInstanceOfResParaForPara =
    On<Ruk_CTInstanceOfResParameters>("Parameters", "Get instance for a ResPara");
constexpr NamedDelete kDeleteInstanceOfResPara =
    On<Ruk_CTInstanceOfResParameters>("Resources", "Get instance of ResPara");
// First of five entries with the same parameter name, "Parameters", over five classes of
// instances. The number alone does not say which kind of parameter it belongs to; the choice of
// the entry does.
constexpr NamedDelete kDeleteInstanceOfNetParameterForAPara = On<Ruk_CTInstanceOfNetParameters>(
    "Parameters", "Get instances of Net parameter for a parameter");
constexpr NamedDelete kDeleteInstanceOfResNetParameterForAPara = On<Ruk_CTInstanceOfResNetPara>(
    "Parameters", "Get instances of ResNet parameter for a parameter");
constexpr NamedDelete kDeleteInstanceOfVarNetParameterForAPara = On<Ruk_CTInstanceOfVarNetPara>(
    "Parameters", "Get instances of VarNet parameter for a parameter");
constexpr NamedDelete kDeleteInstanceOfConnectParameterForAPara = On<Ruk_CTInstanceOfConnectPara>(
    "Parameters", "Get instances of Connect parameter for a parameter");
constexpr NamedDelete kDeleteInstanceOfOemParameterForAPara = On<Ruk_CTInstanceOfOemParameters>(
    "Parameters", "Get instances of Oem parameter for a parameter");
constexpr NamedDelete kDeleteExchangeData =
    On<Ruk_CTExchangeData>("DataLink", "Select an exchange data");
constexpr NamedDelete kDeleteExchangeDataForResourceLink =
    On<Ruk_CTExchangeData>("ResourceLink", "Get exchangedata for resourcelink");
constexpr NamedDelete kDeleteBindingErrorSymbols =
    On<Ruk_CBindingErrorSymbols>("Symbols", "Get binding error symbol");
constexpr NamedDelete kDeleteBindingErrorSymbolsFromGroup =
    On<Ruk_CBindingErrorSymbols>("Group", "Get binding error symbol from group");
constexpr NamedDelete kDeleteImportedBindingVariables =
    On<Ruk_CTImportedBindingVars>("Group", "Get ImportedBindingVars for group");
// "BindedVariable" is the parameter's name in the stored query and has to keep this spelling; the
// exported entries use it too.
constexpr NamedDelete kDeleteImportedBindingVariable =
    On<Ruk_CTImportedBindingVars>("BindedVariable", "Select ImportedBindingVar");
constexpr NamedDelete kDeleteImportedBindingGroup =
    On<Ruk_CTImportedBindingGroups>("Group", "Select ImportedBindingGroup");
constexpr NamedDelete kDeleteExportedBindingVariables =
    On<Ruk_CTExportedBindingVars>("Group", "Get ExportedBindingVars for group");
constexpr NamedDelete kDeleteExportedBindingVariable =
    On<Ruk_CTExportedBindingVars>("BindedVariable", "Select ExportedBindingVar");
constexpr NamedDelete kDeleteExportedBindingGroup =
    On<Ruk_CTExportedBindingGroups>("Group", "Select ExportedBindingGroup");
// Takes the instances of one exported variable, while the next entry takes a single instance by
// its own key.
constexpr NamedDelete kDeleteInstOfExportedVarNetParas = On<Ruk_CTInstanceOfExportedVarNetPara>(
    "BindedVariable", "Get Inst of Exported VarNet Para for variable");
constexpr NamedDelete kDeleteInstOfExportedVarNetPara =
    On<Ruk_CTInstanceOfExportedVarNetPara>("Instance", "Select Inst of Exported VarNet Para");
constexpr NamedDelete kDeleteInstanceOfDevice =
    On<Ruk_CTInstanceOfDevice>("Instance", "Select an instance of device");
constexpr NamedDelete kDeleteInstanceOfDeviceOfResource =
    On<Ruk_CTInstanceOfDevice>("Resources", "Get instance of device for a resource");
constexpr NamedDelete kDeleteInstanceOfDeviceForADevice =
    On<Ruk_CTInstanceOfDevice>("Device", "Get instances for a device");
constexpr NamedDelete kDeleteIODeviceFromTarget =
    On<Ruk_CTIODevice>("Target", "Get devices for target");
constexpr NamedDelete kDeleteInBoardList = On<Ruk_CTBoardList>("Device", "Get board list");
constexpr NamedDelete kDeleteOemParameter =
    On<Ruk_CTOemParameters>("Device", "Get all Oem parameters for a device");
constexpr NamedDelete kDeleteAnOEMParameter =
    On<Ruk_CTOemParameters>("Parameters", "Select an Oem parameter");
constexpr NamedDelete kDeleteResParaFromTarget =
    On<Ruk_CTResParameters>("Target", "Get Res parameters");
// Selected by target alone. The codes of a resource have their own class and entry below, and
// DeleteCodeForResource narrows those to one type of code.
constexpr NamedDelete kDeleteCodeForTarget =
    On<Ruk_CTCodeForTarget>("Target", "Select type code for target");
constexpr NamedDelete kDeleteCodeForResourceRecord =
    On<Ruk_CTCodeForResource>("Resources", "Get code for resource");
constexpr NamedDelete kDeleteTargetPOUListFromTarget =
    On<Ruk_CTTargetPOUList>("Target", "Get list of POUs for target");
constexpr NamedDelete kDeleteTarget = On<Ruk_CTTarget>("Target", "Select a target");

// A transaction around a delete that is more than one delete cycle, on the
// database the delete runs on (none when there is no open database: the
// cycles then fail on their own).
class ScopedTransaction {
public:
    // With a null or closed database the object stays empty, and Finish and the destructor then do
    // nothing.
    explicit ScopedTransaction(dao::Database* db) {
        if (db == nullptr || !db->IsOpen()) return;
        // A transaction that cannot be started is not an error to the caller: the object stays
        // empty and the deletes run without it.
        try {
            transaction_ = std::make_unique<dao::Transaction>(*db);
        } catch (const std::exception&) {
            transaction_.reset();
        }
    }
    // Keeps what was done when `keep` is true, else undoes it.
    void Finish(bool keep) {
        // Empty means that no transaction was started or that it has been finished already, so a
        // further call has no effect.
        if (!transaction_) return;
        // Nothing derived from std::exception may leave this method, because the destructor calls
        // it, and an exception that escapes a destructor ends the program.
        try {
            if (keep)
                transaction_->Commit();
            else
                transaction_->Rollback();
        } catch (const std::exception&) {
        }
        // Marks the transaction as finished. Without this, the destructor's Finish(false) would
        // try to roll back after a commit.
        transaction_.reset();
    }
    // Undoing is the default: a return or an exception before Finish(true) rolls back what was
    // done. An operation therefore has to ask for its changes to be kept.
    ~ScopedTransaction() { Finish(false); }

private:
    // Null when there is no transaction to finish.
    std::unique_ptr<dao::Transaction> transaction_;
};

}  // namespace

namespace Ruk_Cascade {

// --- architecture ---------------------------------------------------------------------------

int DeleteConfiguration(Ruk_CGrid& caller, int32_t configuration, Ruk_CQueryParameter& qp,
                        int keepMainRecord) {
    return Run(kDeleteConfiguration, caller, configuration, qp, keepMainRecord);
}

// `mode` decides what `reference` means: with 0 it is the key of one POU, with any other value the
// key of a resource whose POUs all go.
int DeletePOUs(Ruk_CGrid& caller, int32_t reference, Ruk_CQueryParameter& qp, int mode,
               int keepMainRecord) {
    return Run(mode == 0 ? kDeleteAPOU : kDeletePOUsOfResource, caller, reference, qp,
               keepMainRecord);
}

// With mode 0 `reference` is a resource, otherwise a configuration. A key passed with the wrong
// mode is still a valid number and would select other records.
int DeleteResources(Ruk_CGrid& caller, int32_t reference, Ruk_CQueryParameter& qp, int mode,
                    int keepMainRecord) {
    return Run(mode == 0 ? kDeleteAResource : kDeleteResourcesOfConfiguration, caller, reference,
               qp, keepMainRecord);
}

namespace {

// The binding groups of resource `resource` with their variables and the
// instances of exported var-net parameters of those variables, deleted
// through the data server. 1 when every read and delete succeeded. The
// variables are found by their group and the instances by their variable
// (each list walked once), in the order the lists give them.
int DeleteBindingsOfResource(Ruk_IDataServerServices& server, int32_t resource) {
    // The five lists are read without naming a resource; the loops below pick out the groups of
    // this one.
    Ruk_CObList importedGroups, exportedGroups, importedVars, exportedVars, instances;
    // Falls to 0 at the first failure and is not raised again, yet the work goes on with what
    // could be read. The caller rolls back on anything but 1, so a partial pass is not kept.
    int result = 1;
    if (server.DsGetImportedBindingGroups(importedGroups) != 1) result = 0;
    if (server.DsGetExportedBindingGroups(exportedGroups) != 1) result = 0;
    if (server.DsGetImportedBindingVars(importedVars) != 1) result = 0;
    if (server.DsGetExportedBindingVars(exportedVars) != 1) result = 0;
    if (server.DsGetInstanceOfExportedVarNetPara(instances) != 1) result = 0;

    // Keys are gathered by their owner before anything is deleted. If imported variables 11 and 12
    // belong to group 3, importedOfGroup[3] is {11, 12}, and the group loop finds them in one
    // lookup and not by going through the whole list again.
    std::unordered_map<int32_t, std::vector<int32_t>> importedOfGroup, exportedOfGroup, instancesOfVar;
    for (const auto* var : importedVars.OfType<Ruk_CTImportedBindingVars>())
        importedOfGroup[var->m_RefImportedBindingGroup].push_back(var->m_RefImportedBindingVar);
    for (const auto* var : exportedVars.OfType<Ruk_CTExportedBindingVars>())
        exportedOfGroup[var->m_RefExportedBindingGroup].push_back(var->m_RefExportedBindingVar);
    for (const auto* inst : instances.OfType<Ruk_CTInstanceOfExportedVarNetPara>())
        instancesOfVar[inst->m_RefExportedBindingVar].push_back(inst->m_RefInstance);
    // Looks up without inserting, as operator[] would. The return type is written out so that a
    // reference comes back; a deduced type would copy the vector on each call.
    auto of = [](const std::unordered_map<int32_t, std::vector<int32_t>>& map,
                 int32_t key) -> const std::vector<int32_t>& {
        // Static, so that the reference returned for a key without entries stays valid after the
        // call. A group with no variables then simply gives an empty loop.
        static const std::vector<int32_t> kNone;
        const auto found = map.find(key);
        return found == map.end() ? kNone : found->second;
    };

    for (const auto* group : importedGroups.OfType<Ruk_CTImportedBindingGroups>()) {
        if (group->m_RefResource != resource) continue;
        // Variables go before their group, so no variable is left naming a group that is already
        // deleted.
        for (const int32_t var : of(importedOfGroup, group->m_RefImportedBindingGroup))
            if (server.DsDeleteImportedBindingVar(var, 0) != 1) result = 0;
        if (server.DsDeleteImportedBindingGroup(group->m_RefImportedBindingGroup, 0) != 1)
            result = 0;
    }
    for (const auto* group : exportedGroups.OfType<Ruk_CTExportedBindingGroups>()) {
        if (group->m_RefResource != resource) continue;
        // For each exported variable the variable goes first and its instances after it. The
        // instances can still be found then, because their keys are already in instancesOfVar.
        for (const int32_t var : of(exportedOfGroup, group->m_RefExportedBindingGroup)) {
            if (server.DsDeleteExportedBindingVar(var, 0) != 1) result = 0;
            for (const int32_t instance : of(instancesOfVar, var))
                if (server.DsDeleteInstanceOfExportedVarNetPara(instance, 0) != 1) result = 0;
        }
        // Reached even when one of the variables could not be deleted; the failure is kept in
        // `result`.
        if (server.DsDeleteExportedBindingGroup(group->m_RefExportedBindingGroup, 0) != 1)
            result = 0;
    }
    return result;
}

// The keys (column `key`) of the rows of `table` whose column `match` holds
// `value`, in table order; false (the error shown) when the table cannot be
// read. Only the rows that name the value are read.
bool KeysWhere(Ruk_CGrid& caller, dao::Database* db, const char* table, const char* key, const char* match,
               int32_t value, std::vector<int32_t>& keys) {
    // Without a database there is no message, only the false result.
    if (db == nullptr) return false;
    try {
        dao::Recordset rs(db);
        // The column is put in brackets and the value is passed as a parameter, not written into
        // the filter text. `match` must therefore come without brackets, for example "RefSymbol"
        // for the filter [RefSymbol] = Value's token.
        rs.OpenTable(table, std::string("[") + match + "] = " + dao::ParameterToken("Value"), "",
                     {{"Value", dao::Value(value)}});
        // Appends to `keys` without clearing it, so the caller passes an empty vector. Keys are
        // collected and not acted on here: the record set is gone when the function returns, and
        // the deletes then do not run while the table is being read.
        for (; !rs.IsEOF(); rs.MoveNext()) keys.push_back(rs.GetFieldValue(key).AsLong());
        return true;
    } catch (const dao::Exception& e) {
        // Keys read before the error stay in `keys`, so the false result is what tells the caller
        // that the list may be incomplete.
        caller.ShowMessage(e.Description());
        return false;
    }
}

// The imported and exported binding variables that name variable `symbol`,
// with the instances of exported var-net parameters of the exported ones,
// deleted through the data server. 1 when every read and delete succeeded.
// Each deleted variable reads only the binding rows that name it, so the
// variables of a whole resource go in time of their number.
int DeleteBindingVariablesOfSymbol(Ruk_CGrid& caller, dao::Database* db, Ruk_IDataServerServices& server,
                                   int32_t symbol) {
    // As in DeleteBindingsOfResource, one failure fixes the result at 0 while the remaining
    // deletes are still tried.
    int result = 1;
    std::vector<int32_t> imported, exported;
    // The two tables name the variable in different columns: RefSymbolVarTo for the imported ones,
    // RefSymbol for the exported ones.
    if (!KeysWhere(caller, db, "ImportedBindingVars", "RefImportedBindingVar", "RefSymbolVarTo", symbol, imported))
        result = 0;
    if (!KeysWhere(caller, db, "ExportedBindingVars", "RefExportedBindingVar", "RefSymbol", symbol, exported))
        result = 0;
    for (int32_t var : imported)
        if (server.DsDeleteImportedBindingVar(var, 0) != 1) result = 0;
    // The instances hang on the binding variable and not on the symbol, so they need a read of
    // their own for each exported variable.
    for (int32_t var : exported) {
        std::vector<int32_t> instances;
        // Read before the variable is deleted, so the keys are known whatever that delete does to
        // the depending rows.
        if (!KeysWhere(caller, db, "Instance of Exported VarNetPara", "RefInstance", "RefExportedBindingVar", var,
                       instances))
            result = 0;
        if (server.DsDeleteExportedBindingVar(var, 0) != 1) result = 0;
        // A failed read above does not stop this loop; it deletes the instances whose keys were
        // obtained.
        for (int32_t instance : instances)
            if (server.DsDeleteInstanceOfExportedVarNetPara(instance, 0) != 1) result = 0;
    }
    return result;
}

}  // namespace

int DeleteResourceLinks(Ruk_CGrid& caller, int32_t reference, Ruk_CQueryParameter& qp, int mode,
                        int keepMainRecord) {
    // Which binding groups a single link would take along is not a property
    // of the link: only the links of a whole resource take the resource's
    // binding groups with them.
    if (mode == 0) return Run(kDeleteAResourceLink, caller, reference, qp, keepMainRecord);
    // Covers both the links and the binding groups, so that a resource does not lose one and keep
    // the other when a step fails. The single link above needs none, being one delete cycle.
    ScopedTransaction transaction(DatabaseFor(caller, qp));
    // Runs on the same database as the transaction, because Run chooses it with the same
    // DatabaseFor.
    const int links = Run(kDeleteResourceLinksOfResource, caller, reference, qp, keepMainRecord);
    if (links != 1) return 0;  // undone
    // The binding groups can be deleted only through a data server. Without one the deleted links
    // are kept, and the 0 says that the whole was not done; so a 0 from this method does not by
    // itself mean that nothing has changed.
    if (caller.m_pDataServer == nullptr) {
        transaction.Finish(true);
        return 0;
    }
    // In this mode `reference` is the key of the resource, which is what the binding groups are
    // compared with.
    const int bindings = DeleteBindingsOfResource(*caller.m_pDataServer, reference);
    // The transaction and the return value follow the same number: kept with 1, undone with 0.
    transaction.Finish(bindings == 1);
    return bindings;
}

// With mode 0 `reference` is one group, otherwise the resource whose groups all go.
int DeleteGroup(Ruk_CGrid& caller, int32_t reference, Ruk_CQueryParameter& qp, int mode,
                int keepMainRecord) {
    return Run(mode == 0 ? kDeleteAGroup : kDeleteGroupsOfResource, caller, reference, qp,
               keepMainRecord);
}

int DeleteNetworkForConfig(Ruk_CGrid&, int32_t, Ruk_CQueryParameter&, int) { return 0; }

// --- variables --------------------------------------------------------------------------------

int DeleteDimension(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp,
                    int keepMainRecord) {
    // Called on its own and by DeleteSymbols, which has a transaction open around it.
    return Run(kDeleteDimension, caller, symbol, qp, keepMainRecord);
}

// Takes the symbols by the POU that they belong to; each one goes through the cascade of
// Ruk_CTSymbols, as in the deletes by resource, by group and by single key.
int DeleteSymbolsFromPOU(Ruk_CGrid& caller, int32_t pou, Ruk_CQueryParameter& qp,
                         int keepMainRecord) {
    return Run(kDeleteSymbolsFromPOU, caller, pou, qp, keepMainRecord);
}

int DeleteSymbolsFromResource(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                              int keepMainRecord) {
    return Run(kDeleteSymbolsFromResource, caller, resource, qp, keepMainRecord);
}

int DeleteSymbols(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp, int keepMainRecord) {
    // Two cycles follow, the symbol and its dimension, so they share one transaction.
    ScopedTransaction transaction(DatabaseFor(caller, qp));
    const int result = Run(kDeleteASymbol, caller, symbol, qp, keepMainRecord);
    // Its result does not count: whether the work is kept, and what is returned, depends on the
    // symbol alone. When the symbol's delete failed this one still runs and is undone with the
    // rest.
    DeleteDimension(caller, symbol, qp, keepMainRecord);
    transaction.Finish(result == 1);
    return result;
}

// Selects by group and resource together. NamedDelete has room for one parameter only, so the
// steps of Run and RunNamedOn are written out here.
int DeleteSymbolsFromGroup(Ruk_CGrid& caller, int32_t group, int32_t resource,
                           Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_CQueryParameter groupQp;
    // Of the caller's query parameter only the database is taken over; source and parameters are
    // set anew, and the caller's `qp` stays unchanged.
    groupQp.m_pDatabase = DatabaseFor(caller, qp);
    groupQp.m_strSource = "Variables for a group";
    groupQp.m_cSourceKind = RUK_SOURCE_QUERY;
    // Names and values belong together by their number: 1 is the group, 2 the resource. Swapping
    // only the names or only the values would ask for the wrong group in the wrong resource.
    groupQp.m_strParamName1 = "Group";
    groupQp.m_lParamValue1 = group;
    groupQp.m_strParamName2 = "Resources";
    groupQp.m_lParamValue2 = resource;
    Ruk_CTSymbols symbols(groupQp.m_pDatabase, caller.m_pDataServer);
    // RunNamedOn does this for the other deletes; this path does not go through it, so the flag
    // has to be handed on here.
    symbols.m_bDeletingResource = caller.m_bDeletingResource;
    // Taken once both parameters are filled in. Moved further up, it would be asked of a query
    // parameter that is not yet complete.
    symbols.m_nParams = groupQp.GetParameterNb();
    // Anything but 1 is turned into a message and a plain 0, so the caller sees just these two
    // results.
    if (symbols.DeleteInfo(groupQp, keepMainRecord) == 1) return 1;
    symbols.ShowMessage(
        Ruk_FormatString(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {"Ruk_CGrid::DeleteSymbolsFromGroup"}));
    return 0;
}

int DeleteIOSymbols(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp,
                    int keepMainRecord) {
    // Deletes the I/O symbol that goes with a symbol, by the symbol's key; the next operation
    // takes those of a whole device instance.
    return Run(kDeleteIOSymbols, caller, symbol, qp, keepMainRecord);
}

int DeleteIOSymbolsForInstanceOFDevice(Ruk_CGrid& caller, int32_t instance, Ruk_CQueryParameter& qp,
                                       int keepMainRecord) {
    return Run(kDeleteIOSymbolsForInstanceOFDevice, caller, instance, qp, keepMainRecord);
}

// --- blocks and types -------------------------------------------------------------------------

int DeleteAFunction(Ruk_CGrid& caller, int32_t pou, Ruk_CQueryParameter& qp, int keepMainRecord) {
    // Pass the key of the POU, not one of the function's record.
    return Run(kDeleteAFunction, caller, pou, qp, keepMainRecord);
}

int DeleteFieldsForStructure(Ruk_CGrid& caller, int32_t structure, Ruk_CQueryParameter& qp,
                             int keepMainRecord) {
    // Takes all fields of the structure. To delete one field by its own key there is
    // DeleteFieldsInStructure.
    return Run(kDeleteFieldsForStructure, caller, structure, qp, keepMainRecord);
}

int DeleteDefinitionType(Ruk_CGrid& caller, int32_t type, Ruk_CQueryParameter& qp,
                         int keepMainRecord) {
    // The query is named after arrays, but its parameter is the key of a definition type.
    return Run(kDeleteDefinitionType, caller, type, qp, keepMainRecord);
}

// --- grid rows -----------------------------------------------------------------------------

int DeleteParameters(Ruk_CGrid& caller, int32_t parameter, Ruk_CQueryParameter& qp,
                     int keepMainRecord) {
    // Ruk_CFbParam takes more than a database and a server, so it cannot go through On and Run.
    // RunNamedOn still hands on the flag and runs the same cycle.
    Ruk_CFbParam rs(DatabaseFor(caller, qp), "FB", 0, caller.m_pDataServer);
    return RunNamedOn(caller, rs, parameter, "Parameters", "Select a parameter", keepMainRecord);
}

int DeleteParametersFromPOU(Ruk_CGrid& caller, int32_t pou, Ruk_CQueryParameter& qp,
                            int keepMainRecord) {
    // The record set gets no data server here, unlike in DeleteParameters. Its handling of
    // depending records has to do without one on this path.
    Ruk_CFbParam rs(DatabaseFor(caller, qp), "FB", 0, nullptr);
    return RunNamedOn(caller, rs, pou, "POUs", "Get parameters from a POU", keepMainRecord);
}

int DeleteFieldsInStructure(Ruk_CGrid& caller, int32_t field, Ruk_CQueryParameter& qp,
                            int keepMainRecord) {
    // The value is the key of one field, not of the structure.
    return Run(kDeleteFieldsInStructure, caller, field, qp, keepMainRecord);
}

int DeleteDefinedWords(Ruk_CGrid& caller, int32_t define, Ruk_CQueryParameter& qp,
                       int keepMainRecord) {
    return Run(kDeleteDefinedWords, caller, define, qp, keepMainRecord);
}

// --- networks and connections -----------------------------------------------------------------

int DeleteZamNetwork(Ruk_CGrid& caller, int32_t zamNetwork, Ruk_CQueryParameter& qp,
                     int keepMainRecord) {
    // The connections and the instances of net parameters of a Zam network have operations of
    // their own, DeleteConnectionFromZamNetwork and DeleteInstanceOfNetParameter, which take the
    // same key.
    return Run(kDeleteZamNetwork, caller, zamNetwork, qp, keepMainRecord);
}

int DeleteConnection(Ruk_CGrid& caller, int32_t connection, Ruk_CQueryParameter& qp,
                     int keepMainRecord) {
    return Run(kDeleteConnection, caller, connection, qp, keepMainRecord);
}

int DeleteConnectionFromConfig(Ruk_CGrid& caller, int32_t configuration, Ruk_CQueryParameter& qp,
                               int keepMainRecord) {
    // Removes the connections of a configuration and leaves the choice of the configuration's
    // other records to other operations.
    return Run(kDeleteConnectionFromConfig, caller, configuration, qp, keepMainRecord);
}

int DeleteConnectionFromZamNetwork(Ruk_CGrid& caller, int32_t zamNetwork, Ruk_CQueryParameter& qp,
                                   int keepMainRecord) {
    return Run(kDeleteConnectionFromZamNetwork, caller, zamNetwork, qp, keepMainRecord);
}

int DeleteNetworkListForTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                               int keepMainRecord) {
    return Run(kDeleteNetworkListForTarget, caller, target, qp, keepMainRecord);
}

// Deletes by the network's own key. The four operations after it take the same key and each clear
// one kind of parameter: net, ResNet, VarNet and connection. None of the four stands in for
// another.
int DeleteNetwork(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return Run(kDeleteNetwork, caller, network, qp, keepMainRecord);
}

int DeleteNetworkParameters(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp,
                            int keepMainRecord) {
    return Run(kDeleteNetworkParameters, caller, network, qp, keepMainRecord);
}

int DeleteResNetParameters(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp,
                           int keepMainRecord) {
    return Run(kDeleteResNetParameters, caller, network, qp, keepMainRecord);
}

int DeleteVarNetParameters(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp,
                           int keepMainRecord) {
    return Run(kDeleteVarNetParameters, caller, network, qp, keepMainRecord);
}

int DeleteConnectParameters(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp,
                            int keepMainRecord) {
    return Run(kDeleteConnectParameters, caller, network, qp, keepMainRecord);
}

// --- parameter values ---------------------------------------------------------------------------

int DeleteInstanceOfNetParameter(Ruk_CGrid& caller, int32_t zamNetwork, Ruk_CQueryParameter& qp,
                                 int keepMainRecord) {
    // The value is a Zam network's key, not the key of a network as in DeleteNetworkParameters.
    return Run(kDeleteInstanceOfNetParameter, caller, zamNetwork, qp, keepMainRecord);
}

int DeleteInstanceOfConnectPara(Ruk_CGrid& caller, int32_t connection, Ruk_CQueryParameter& qp,
                                int keepMainRecord) {
    return Run(kDeleteInstanceOfConnectPara, caller, connection, qp, keepMainRecord);
}

int DeleteInstanceOfConnectParaForResource(Ruk_CGrid& caller, int32_t resource,
                                           Ruk_CQueryParameter& qp, int keepMainRecord) {
    // Has its own class and query: an instance of ConnectPara for a resource is not found by
    // DeleteInstanceOfConnectPara, which goes by connection.
    return Run(kDeleteInstanceOfConnectParaForResource, caller, resource, qp, keepMainRecord);
}

int DeleteInstanceOfResNetPara(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                               int keepMainRecord) {
    // Takes the instances for all networks of the resource; DeleteInstanceOfResNetParaForNetAndRes
    // narrows them to one network.
    return Run(kDeleteInstanceOfResNetPara, caller, resource, qp, keepMainRecord);
}

int DeleteInstanceOfVarNetPara(Ruk_CGrid& caller, int32_t dataLink, Ruk_CQueryParameter& qp,
                               int keepMainRecord) {
    // Keyed by the data link, the same key that DeleteExchangeData takes.
    return Run(kDeleteInstanceOfVarNetPara, caller, dataLink, qp, keepMainRecord);
}

int DeleteInstanceOfOemParameters(Ruk_CGrid& caller, int32_t instance, Ruk_CQueryParameter& qp,
                                  int keepMainRecord) {
    return Run(kDeleteInstanceOfOemParameters, caller, instance, qp, keepMainRecord);
}

int DeleteInstanceOfResParaForPara(Ruk_CGrid& caller, int32_t parameter, Ruk_CQueryParameter& qp,
                                   int keepMainRecord) {
    // For use with the key of a parameter: it takes the values given to that parameter.
    // DeleteInstanceOfResPara below takes the values that one resource holds.
    return Run(kDeleteInstanceOfResParaForPara, caller, parameter, qp, keepMainRecord);
}

int DeleteInstanceOfResPara(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                            int keepMainRecord) {
    return Run(kDeleteInstanceOfResPara, caller, resource, qp, keepMainRecord);
}

// This and the four operations after it take the values given to one parameter, one operation for
// each kind of parameter. Choose by the kind: the same number passed to another of them would
// select that kind's instances.
int DeleteInstanceOfNetParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                         Ruk_CQueryParameter& qp, int keepMainRecord) {
    return Run(kDeleteInstanceOfNetParameterForAPara, caller, parameter, qp, keepMainRecord);
}

int DeleteInstanceOfResNetParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                            Ruk_CQueryParameter& qp, int keepMainRecord) {
    return Run(kDeleteInstanceOfResNetParameterForAPara, caller, parameter, qp, keepMainRecord);
}

int DeleteInstanceOfVarNetParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                            Ruk_CQueryParameter& qp, int keepMainRecord) {
    return Run(kDeleteInstanceOfVarNetParameterForAPara, caller, parameter, qp, keepMainRecord);
}

int DeleteInstanceOfConnectParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                             Ruk_CQueryParameter& qp, int keepMainRecord) {
    return Run(kDeleteInstanceOfConnectParameterForAPara, caller, parameter, qp, keepMainRecord);
}

int DeleteInstanceOfOemParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                         Ruk_CQueryParameter& qp, int keepMainRecord) {
    return Run(kDeleteInstanceOfOemParameterForAPara, caller, parameter, qp, keepMainRecord);
}

// --- bindings ---------------------------------------------------------------------------------

int DeleteExchangeData(Ruk_CGrid& caller, int32_t dataLink, Ruk_CQueryParameter& qp,
                       int keepMainRecord) {
    // Deletes by the data link's own key and opens no transaction of its own, as a single cycle.
    return Run(kDeleteExchangeData, caller, dataLink, qp, keepMainRecord);
}

int DeleteExchangeDataForResourceLink(Ruk_CGrid& caller, int32_t resourceLink,
                                      Ruk_CQueryParameter& qp, int keepMainRecord) {
    return Run(kDeleteExchangeDataForResourceLink, caller, resourceLink, qp, keepMainRecord);
}

int DeleteExchangeDataFromSymbols(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp,
                                  int keepMainRecord) {
    // The exchange data and the binding variables of the symbol are kept or undone together.
    ScopedTransaction transaction(DatabaseFor(caller, qp));
    // Goes first; if it fails, the early return leaves the destructor of `transaction` to undo it,
    // and the binding variables are not touched.
    const int bindings = Run(kDeleteExchangeDataOfSymbol, caller, symbol, qp, keepMainRecord);
    if (bindings != 1) return 0;  // undone
    // Same rule as in DeleteResourceLinks: the exchange data stays deleted, and 0 reports that the
    // binding variables were not dealt with.
    if (caller.m_pDataServer == nullptr) {
        transaction.Finish(true);
        return 0;
    }
    // The database is worked out as for the transaction, so the keys are read where the exchange
    // data has just been deleted.
    const int variables =
        DeleteBindingVariablesOfSymbol(caller, DatabaseFor(caller, qp), *caller.m_pDataServer, symbol);
    transaction.Finish(variables == 1);
    return variables;
}

int DeleteBindingErrorSymbols(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp,
                              int keepMainRecord) {
    // Goes by symbol; the next operation goes by group. Both delete through
    // Ruk_CBindingErrorSymbols.
    return Run(kDeleteBindingErrorSymbols, caller, symbol, qp, keepMainRecord);
}

int DeleteBindingErrorSymbolsFromGroup(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                                       int keepMainRecord) {
    return Run(kDeleteBindingErrorSymbolsFromGroup, caller, group, qp, keepMainRecord);
}

int DeleteImportedBindingVariables(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                                   int keepMainRecord) {
    // Takes the variables of the group and not the group's own record, which
    // DeleteImportedBindingGroup deletes.
    return Run(kDeleteImportedBindingVariables, caller, group, qp, keepMainRecord);
}

int DeleteImportedBindingVariable(Ruk_CGrid& caller, int32_t variable, Ruk_CQueryParameter& qp,
                                  int keepMainRecord) {
    // One variable by its own key, where the operation above takes a group's key.
    return Run(kDeleteImportedBindingVariable, caller, variable, qp, keepMainRecord);
}

int DeleteImportedBindingGroup(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                               int keepMainRecord) {
    return Run(kDeleteImportedBindingGroup, caller, group, qp, keepMainRecord);
}

int DeleteExportedBindingVariables(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                                   int keepMainRecord) {
    // The exported counterpart of DeleteImportedBindingVariables, again keyed by the group.
    return Run(kDeleteExportedBindingVariables, caller, group, qp, keepMainRecord);
}

int DeleteExportedBindingVariable(Ruk_CGrid& caller, int32_t variable, Ruk_CQueryParameter& qp,
                                  int keepMainRecord) {
    return Run(kDeleteExportedBindingVariable, caller, variable, qp, keepMainRecord);
}

int DeleteExportedBindingGroup(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                               int keepMainRecord) {
    return Run(kDeleteExportedBindingGroup, caller, group, qp, keepMainRecord);
}

int DeleteInstOfExportedVarNetParas(Ruk_CGrid& caller, int32_t variable, Ruk_CQueryParameter& qp,
                                    int keepMainRecord) {
    // `variable` is the key of an exported binding variable, not of a symbol;
    // DeleteBindingVariablesOfSymbol shows the step from one to the other.
    return Run(kDeleteInstOfExportedVarNetParas, caller, variable, qp, keepMainRecord);
}

int DeleteInstOfExportedVarNetPara(Ruk_CGrid& caller, int32_t instance, Ruk_CQueryParameter& qp,
                                   int keepMainRecord) {
    return Run(kDeleteInstOfExportedVarNetPara, caller, instance, qp, keepMainRecord);
}

// --- devices, targets, codes ------------------------------------------------------------------

int DeleteInstanceOfDevice(Ruk_CGrid& caller, int32_t instance, Ruk_CQueryParameter& qp,
                           int keepMainRecord) {
    // By the instance's own key. The next two operations take the instances of a resource and the
    // instances of a device, so the three differ in what the number stands for.
    return Run(kDeleteInstanceOfDevice, caller, instance, qp, keepMainRecord);
}

int DeleteInstanceOfDeviceOfResource(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                                     int keepMainRecord) {
    return Run(kDeleteInstanceOfDeviceOfResource, caller, resource, qp, keepMainRecord);
}

int DeleteInstanceOfDeviceForADevice(Ruk_CGrid& caller, int32_t device, Ruk_CQueryParameter& qp,
                                     int keepMainRecord) {
    return Run(kDeleteInstanceOfDeviceForADevice, caller, device, qp, keepMainRecord);
}

// Unlike its neighbours it runs no named delete: Ruk_CTInstanceOfDevice has a method of its own
// for this, and it gets the caller's `qp` as it is.
int DeleteInstanceOfDeviceOfResourceWithoutSymbolsUpdate(Ruk_CGrid& caller, int32_t resource,
                                                         Ruk_CQueryParameter& qp,
                                                         int keepMainRecord) {
    Ruk_CTInstanceOfDevice instances(DatabaseFor(caller, qp), caller.m_pDataServer);
    // Must be set before the call below, as RunNamedOn does for the ordinary deletes.
    instances.m_bDeletingResource = caller.m_bDeletingResource;
    return instances.DeleteInstanceOfDeviceOfResourceWithoutSymbolsUpdate(resource, qp,
                                                                          keepMainRecord);
}

int DeleteIODeviceFromTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                             int keepMainRecord) {
    // Takes a target's key and removes its devices; what hangs on a device is left to the cascade
    // of Ruk_CTIODevice.
    return Run(kDeleteIODeviceFromTarget, caller, target, qp, keepMainRecord);
}

int DeleteInBoardList(Ruk_CGrid& caller, int32_t device, Ruk_CQueryParameter& qp,
                      int keepMainRecord) {
    return Run(kDeleteInBoardList, caller, device, qp, keepMainRecord);
}

int DeleteOemParameter(Ruk_CGrid& caller, int32_t device, Ruk_CQueryParameter& qp,
                       int keepMainRecord) {
    // All OEM parameters of a device. DeleteAnOEMParameter below takes one of them by its own key.
    return Run(kDeleteOemParameter, caller, device, qp, keepMainRecord);
}

int DeleteAnOEMParameter(Ruk_CGrid& caller, int32_t parameter, Ruk_CQueryParameter& qp,
                         int keepMainRecord) {
    return Run(kDeleteAnOEMParameter, caller, parameter, qp, keepMainRecord);
}

int DeleteResParaFromTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                            int keepMainRecord) {
    return Run(kDeleteResParaFromTarget, caller, target, qp, keepMainRecord);
}

int DeleteCodeForTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                        int keepMainRecord) {
    // The value is a target, and the records are codes of targets. The codes of resources are in
    // another class and have the next operation.
    return Run(kDeleteCodeForTarget, caller, target, qp, keepMainRecord);
}

int DeleteCodeForResourceRecord(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                                int keepMainRecord) {
    // Takes the resource's codes of all types; DeleteCodeForResource takes one type.
    return Run(kDeleteCodeForResourceRecord, caller, resource, qp, keepMainRecord);
}

int DeleteTargetPOUListFromTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                                  int keepMainRecord) {
    // Clears the target's whole list of POUs. DeleteAPOUFromATarget removes one POU from it.
    return Run(kDeleteTargetPOUListFromTarget, caller, target, qp, keepMainRecord);
}

int DeleteTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp, int keepMainRecord) {
    return Run(kDeleteTarget, caller, target, qp, keepMainRecord);
}

// --- deletes on this record set ---------------------------------------------------------------

int DeleteComplexInstanceList(Ruk_CGrid& caller, int32_t complexInstance, int32_t simpleInstance,
                              Ruk_CQueryParameter& qp, int keepMainRecord) {
    // Here and in the operations below the cycle runs on the caller itself and not on a new record
    // set. The caller must therefore be of the class whose records the query selects, and its own
    // state is used. After the query's name, the text for messages and `keepMainRecord` come pairs
    // of parameter name and value.
    return caller.DeleteHere(qp, "Select a complexInstanceList",
                             "Ruk_CGrid::DeleteComplexInstanceList", keepMainRecord, "CpxInstance",
                             complexInstance, "SpleInstance", simpleInstance);
}

// Both keys narrow the choice: the instances of this network for this resource. The same network's
// values for other resources are not selected.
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

// Removes the entry that ties one POU to one target, so both keys are needed; the POU's own record
// is the business of DeletePOUs.
int DeleteAPOUFromATarget(Ruk_CGrid& caller, int32_t pou, int32_t target, Ruk_CQueryParameter& qp,
                          int keepMainRecord) {
    return caller.DeleteHere(qp, "Select a TargetPOUList", "Ruk_CGrid::DeleteAPOUFromATarget",
                             keepMainRecord, "POUs", pou, "Target", target);
}

int DeleteConsummedBindingErrorSymbols(Ruk_CGrid& caller, int32_t symbol, int32_t network,
                                       int32_t resource, Ruk_CQueryParameter& qp,
                                       int keepMainRecord) {
    // The pairs are not in the order of the signature: `resource` comes before `network` here.
    // What counts is that each name stands directly before its own value. The spelling "consummed"
    // belongs to the query's name.
    return caller.DeleteHere(qp, "Select a consummed binding error symbol",
                             "Ruk_CGrid::DeleteConsummedBindingErrorSymbols", keepMainRecord,
                             "Symbols", symbol, "Resources", resource, "Network", network);
}

}  // namespace Ruk_Cascade
