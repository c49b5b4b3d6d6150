// Bindings between resources: the binding groups exported to and imported
// from other projects with their variables and parameter values, the
// binding error variables, the reads of bindings by network and by target,
// and the clean-up of the data links that cannot apply any more.
#include <set>
#include <string>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_ds::Qualified;
using ruk_ds::Read;
using ruk_ds::ReadQuery;
using ruk_ds::WriteOne;

// --- binding groups, variables and parameter values ----------------------------------------

int Ruk_CDataServer::DsAddOrPutImportedBindingGroup(Ruk_CTImportedBindingGroups& row) {
    // The four group and variable writers and the parameter value writer below share this shape:
    // the server, the row, the row class's own AddOrPut method, a text id and the method's name go
    // to WriteOne, whose result is returned unchanged. A new writer needs just its row class and
    // that method.
    return WriteOne(*this, row, &Ruk_CTImportedBindingGroups::AddOrPutImportedBindingGroup,
                    RUK_STR_IMPOSSIBLE_TO_ADD, "DsAddOrPutImportedBindingGroup");
}

int Ruk_CDataServer::DsAddOrPutImportedBindingVar(Ruk_CTImportedBindingVars& row) {
    return WriteOne(*this, row, &Ruk_CTImportedBindingVars::AddOrPutImportedBindingVar,
                    RUK_STR_IMPOSSIBLE_TO_ADD, "DsAddOrPutImportedBindingVar");
}

int Ruk_CDataServer::DsAddOrPutExportedBindingGroup(Ruk_CTExportedBindingGroups& row) {
    return WriteOne(*this, row, &Ruk_CTExportedBindingGroups::AddOrPutExportedBindingGroup,
                    RUK_STR_IMPOSSIBLE_TO_ADD, "DsAddOrPutExportedBindingGroup");
}

int Ruk_CDataServer::DsAddOrPutExportedBindingVar(Ruk_CTExportedBindingVars& row) {
    return WriteOne(*this, row, &Ruk_CTExportedBindingVars::AddOrPutExportedBindingVar,
                    RUK_STR_IMPOSSIBLE_TO_ADD, "DsAddOrPutExportedBindingVar");
}

int Ruk_CDataServer::DsAddOrPutInstanceOfExportedVarNetPara(Ruk_CTInstanceOfExportedVarNetPara& row) {
    return WriteOne(*this, row,
                    &Ruk_CTInstanceOfExportedVarNetPara::AddOrPutInstanceOfExportedVarNetPara,
                    RUK_STR_IMPOSSIBLE_TO_ADD, "DsAddOrPutInstanceOfExportedVarNetPara");
}

// --- binding error variables ----------------------------------------------------------------

int Ruk_CDataServer::DsGetBindingErrorSymbols(Ruk_CObList& list) {
    // Takes the whole table by its name, whereas the two reads below run stored queries narrowed
    // by their "Resources" parameter.
    return Read<Ruk_CBindingErrorSymbols>(*this, list, "Binding error symbols", RUK_SOURCE_TABLE);
}

int Ruk_CDataServer::DsGetBindingErrorSymbolsForResource(Ruk_CObList& list, int32_t resource) {
    return ReadQuery<Ruk_CBindingErrorSymbols>(*this, list, "Get binding error symbol for resource",
                                               "Resources", resource);
}

int Ruk_CDataServer::DsGetConsummedBindingErrorSymbolsForResource(Ruk_CObList& list, int32_t resource) {
    // The query is found by this text, so its spelling has to stay the same as the stored query's
    // name.
    return ReadQuery<Ruk_CBindingErrorSymbols>(*this, list, "Get consummed binding error symbol",
                                               "Resources", resource);
}

// Returns 1 once the row is stored and the marks are made, 0 when the server is not open, `row` is
// null or the record set refuses it. A closed server gives 0 without a message, even when `quiet`
// is 0.
int Ruk_CDataServer::DsAddBindingError(Ruk_CBindingErrorSymbols* row, int quiet) {
    if (!_IsOpen()) return 0;
    dao::Database* db = GetDatabase();
    Ruk_CBindingErrorSymbols rs(db, this);
    // A variable has at most one error row: the record set refuses a second.
    if (!row || !rs.AddBindingErrorSymbol(db, *row)) {
        if (!quiet) Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsAddBindingError")});
        return 0;
    }
    // Reached only after a successful write, so a refused row leaves the compilation marks and
    // resource dates alone. Level 2 covers the whole project, which is why the three names are
    // empty.
    Internal()._ManageIncCompile(2, "", "", "");
    // A producer reference of 0 or less counts as none. With producer 3 and resource 7 both are
    // stamped, 3 first; with producer 0 only 7 is.
    if (row->m_RefProdResource > 0) DsUpdateResourceModifDate(row->m_RefProdResource);
    DsUpdateResourceModifDate(row->m_RefResource);
    return 1;
}

// Returns what the cascade reports, or 0 when the server is not open; `keepMainRecord` is handed
// to the cascade untouched.
int Ruk_CDataServer::DsDeleteBindingErrorSymbols(int32_t symbol, int keepMainRecord) {
    if (!_IsOpen()) return 0;
    dao::Database* db = GetDatabase();
    Ruk_CBindingErrorSymbols rs(db, this);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = db;
    const int result = Ruk_Cascade::DeleteBindingErrorSymbols(rs, symbol, qp, keepMainRecord);
    // The mark follows the cascade whatever its result.
    Internal()._ManageIncCompile(2, "", "", "");
    return result;
}

// --- reads over bindings ----------------------------------------------------------------------

int Ruk_CDataServer::DsGetConsummedVariablesForResource(Ruk_CObList& list, int32_t resource) {
    // Gives ordinary variable rows, not the error rows that the similarly named read above
    // returns.
    return ReadQuery<Ruk_CTSymbols>(*this, list, "Get consummed variables for resource", "Resources", resource);
}

int Ruk_CDataServer::DsGetBindingForNetwork(Ruk_CObList& list, int32_t network) {
    return ReadQuery<Ruk_CTExchangeData>(*this, list, "Get binding for a network", "Network", network);
}

int Ruk_CDataServer::DsGetNetworkUsedForBindingForTarget(Ruk_CObList& list, int32_t target) {
    return ReadQuery<Ruk_CQNetwork>(*this, list, "Get network used for binding for target", "Target", target);
}

// --- clean-up -------------------------------------------------------------------------------

void Ruk_CDataServer::CleanIEC61499AndUnusedBindings(int keepIEC61499) {
    Ruk_CObList dataLinks;
    DsGetAllExchangeData(dataLinks);
    // These are pointers to rows that `dataLinks` owns, so that list must stay filled until the
    // loop over `links` has ended.
    const auto links = dataLinks.OfType<Ruk_CTExchangeData>();
    // Without any data link there is nothing to clean, not even the
    // resource links that carry none.
    if (links.empty()) return;

    Ruk_CObList resourceLinks;
    DsGetAllResourceLinks(resourceLinks);
    std::set<int32_t> existing;
    for (auto* link : resourceLinks.OfType<Ruk_CTResourceLinks>()) existing.insert(link->m_RefResourceLink);

    for (auto* data : links) {
        // Suppose resource links 1 and 2 exist, data links 10 and 12 use 1, 11 uses 5, and 12 has
        // m_Is1499 set. With `keepIEC61499` 0, 11 goes because 5 does not exist and 12 because of
        // its flag; otherwise only 11 goes. Without any resource link, every data link goes.
        const bool drop = (data->m_Is1499 && !keepIEC61499) || existing.empty() ||
                          existing.count(data->m_RefResourceLink) == 0;
        if (drop) DsDeleteExchangeData(data->m_RefDataLink);
    }
    // From here on the pointers in `links` are dangling and must not be used.
    dataLinks.RemoveAll();

    for (auto* link : resourceLinks.OfType<Ruk_CTResourceLinks>()) {
        Ruk_CObList carried;
        // Asks the server again instead of reusing the rows read at the start, so the deletions
        // above count. This pass therefore has to come second: in the example, link 1 still
        // carries 10 and stays, while link 2 carries nothing and is deleted.
        DsGetExchangeDataFromResourceLink(carried, link->m_RefResourceLink);
        if (carried.OfType<Ruk_CTExchangeData>().empty())
            DsDeleteResourceLinks(link->m_RefResourceLink, link->m_RefStartResource, link->m_RefDesResource);
    }
}
