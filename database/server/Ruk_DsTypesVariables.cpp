// Variables ("Symbols"), parameters of functions and function blocks, the
// choice lists of the variable and parameter grids, and the locking rule of
// the members of a function-block instance.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTLanguage.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/grids/Ruk_CGridColumns.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "database/recordsets/variables/Ruk_CQVariablesLinks.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_ds::Qualified;
using ruk_ds::Read;
using ruk_ds::ReadQuery;

namespace {

// A grid record set used only for its choice-list builders.
class ChoiceBuilder : public Ruk_CGridColumns {
public:
    using Ruk_CGridColumns::Ruk_CGridColumns;
    // The three overrides do nothing because a builder fills choice lists only: it binds no column
    // and works on no row, so it must not be used to read or delete records.
    void DoFieldExchange(Ruk_CFieldExchange&) override {}
    void WorkOnTheRecord(Ruk_CQueryParameter&) override {}
    void DeleteTheDependingRecord(Ruk_CQueryParameter&, int) override {}
};

// The part of a member path from `position` up to the next "." or "@".
std::string NextMemberName(const std::string& path, size_t position) {
    // A position past the end gives an empty name; without this test substr would throw once the
    // position exceeds the length.
    if (position >= path.size()) return std::string();
    // Either separator ends a name: in "pump.timer@x", position 5 finds the end at 10 and yields
    // "timer". A position that stands on a separator yields an empty name.
    const size_t end = path.find_first_of(".@", position);
    return path.substr(position, end == std::string::npos ? std::string::npos : end - position);
}

}  // namespace

// --- readers -------------------------------------------------------------------------------

int Ruk_CDataServer::DsGetASymbol(Ruk_CObList& list, int32_t symbol) {
    return ReadQuery<Ruk_CTSymbols>(*this, list, "Select a symbol", "Symbols", symbol);
}

int Ruk_CDataServer::DsGetASymbolAndDimension(Ruk_CObList& list, int32_t symbol) {
    return ReadQuery<Ruk_CSymbolsAndDimension>(*this, list, "Select a symbol and dimension", "Symbols", symbol);
}

// Takes the table itself as its source, with no parameter to narrow it, so the symbols of all
// owners come back in one list.
int Ruk_CDataServer::DsGetAllSymbols(Ruk_CObList& list) {
    return Read<Ruk_CTSymbols>(*this, list, "Symbols", RUK_SOURCE_TABLE);
}

int Ruk_CDataServer::DsGetGlobalVarOfArrayTypeFromRes(Ruk_CObList& list, int32_t resource) {
    return ReadQuery<Ruk_CTSymbols>(*this, list, "Global variables of array type from resource", "Resources",
                                    resource);
}

int Ruk_CDataServer::DsGetGlobalVarOfStructTypeFromRes(Ruk_CObList& list, int32_t resource) {
    return ReadQuery<Ruk_CTSymbols>(*this, list, "Global variables of structure type from resource",
                                    "Resources", resource);
}

int Ruk_CDataServer::DsGetVariableLinks(Ruk_CObList& list, int32_t configuration) {
    return ReadQuery<Ruk_CQVariablesLinks>(*this, list, "Variables links", "Configuration", configuration);
}

int Ruk_CDataServer::DsGetFunctions(Ruk_CObList& list, int32_t pou) {
    return ReadQuery<Ruk_CTFunctions>(*this, list, "Select a function", "POUs", pou);
}

int Ruk_CDataServer::DsGetLanguages(Ruk_CObList& list) {
    return Read<Ruk_CTLanguage>(*this, list, "Languages", RUK_SOURCE_TABLE);
}

int32_t Ruk_CDataServer::DsGetMaxOrderOfVariable(int32_t owner) {
    // A closed database gives 1 here, not the 0 of the neighbouring methods, so a result of 1 does
    // not prove that the owner has a variable.
    if (!_IsOpen()) return 1;
    Ruk_CTSymbols rs(GetDatabase(), this);
    return rs.GetMaxOrder(GetDatabase(), owner);
}

// --- writes ---------------------------------------------------------------------------------

// Marks for the next build what a change of variables of those owners
// makes to compile again: everything after a global variable, else the
// POUs of the local ones.
static void MarkVariableOwners(Ruk_CDataServer& ds, bool global, const std::set<int32_t>& pous) {
    // One global variable outweighs the local ones: the whole project is marked and the set of
    // POUs is not looked at.
    if (global) {
        Ruk_CDataServerInternal(ds)._ManageIncCompile(2, "", "", "");
        return;
    }
    for (const int32_t pouReference : pous) {
        // Only the POU of a local variable is compiled again.
        std::string configurationName, resourceName, pouName;
        // This list hides the set of the same name inside the loop body; the loop goes on over the
        // set.
        Ruk_CObList pous;
        // Climbs from the POU to its resource and then to its configuration, each key taken from
        // the row read before. A step that finds no row ends the climb and leaves the names above
        // it empty.
        if (ds.DsGetAPOU(pous, pouReference, 0))
            if (const auto* pou = pous.GetAt<Ruk_CTPOU>(0)) {
                pouName = pou->m_Name;
                Ruk_CObList resources;
                if (ds.DsGetAResource(resources, pou->m_RefResource, 0))
                    if (const auto* resource = resources.GetAt<Ruk_CTResource>(0)) {
                        resourceName = resource->m_Name;
                        Ruk_CObList configurations;
                        if (ds.DsGetAConfiguration(configurations, resource->m_RefConfiguration, 0))
                            if (const auto* configuration = configurations.GetAt<Ruk_CTConfiguration>(0))
                                configurationName = configuration->m_Name;
                    }
            }
        // Called for each POU even when the climb stopped early, with whatever names were found;
        // the strings must stay alive until the call returns.
        Ruk_CDataServerInternal(ds)._ManageIncCompile(0, configurationName.c_str(), resourceName.c_str(),
                                                      pouName.c_str());
    }
}

int Ruk_CDataServer::DsAddSymbols(Ruk_CTSymbols& row, int32_t resourceReference) {
    if (!_IsOpen()) return 0;
    // The name is checked before anything is written, so a refused row leaves the database, the
    // build marks and the modification date as they were.
    if (Internal()._RefuseEnteredName(row, resourceReference, "DsAddSymbols")) return 0;
    Ruk_CTSymbols rs(GetDatabase(), this);
    if (!rs.AddOrPutSymbols(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsAddSymbols")});
        return 0;
    }
    // The set with the single owner counts only for a local variable; for a global one it is
    // passed but ignored.
    MarkVariableOwners(*this, row.m_RefScope == RUK_SCOPE_GLOBAL, {row.m_RefResourcePOU});
    // Marks, hook and date follow a successful write only. The outcome of the date update does not
    // change the 1 returned.
    CallHookChangeVar(0, row);
    DsUpdateResourceModifDate(resourceReference);
    return 1;
}

int Ruk_CDataServer::DsAddListOfSymbols(Ruk_CObList& rows, int32_t resourceReference) {
    if (!_IsOpen()) return 0;
    dao::Database* db = GetDatabase();
    const std::vector<Ruk_CTSymbols*> symbols = rows.OfType<Ruk_CTSymbols>();
    // Keys as the caller gave them, in the order of `symbols`, kept because adding a row may write
    // its new key into it.
    std::vector<int32_t> keys;
    for (const Ruk_CTSymbols* row : symbols) keys.push_back(row->m_RefSymbols);
    bool global = false;
    std::set<int32_t> pous;
    {
        // The list is stored as a whole or not at all. The inner block closes the transaction
        // before the marks, the hooks and the date are dealt with.
        dao::Transaction tx(*db);
        Ruk_CTSymbols rs(db, this);
        // New rows go through one kept INSERT; rows with a key are rewritten
        // or added by the record set.
        Ruk_CSymbolInserter inserter(*db);
        Ruk_CDataServerInternal::EnteredNameMemo names;
        int result = 1;
        for (Ruk_CTSymbols* row : symbols) {
            if (Internal()._RefuseEnteredName(*row, resourceReference, "DsAddListOfSymbols", &names)) {
                // The first refused or failed row ends the loop, and the rows before it are lost
                // as well: if the fourth of ten fails, the first three are rolled back.
                result = 0;
                break;
            }
            if (!(row->m_RefSymbols == 0 ? inserter.Add(*row) : rs.AddOrPutSymbols(db, *row))) {
                Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO,
                                              {Qualified("DsAddListOfSymbols") + " " + row->m_Name});
                result = 0;
                break;
            }
            // Owners are only collected here and marked once after the commit, so a hundred
            // variables of one POU cause one mark, and a rolled-back list causes none.
            if (row->m_RefScope == RUK_SCOPE_GLOBAL)
                global = true;
            else
                pous.insert(row->m_RefResourcePOU);
        }
        // This also catches a commit that fails after every row was written, since EndTransaction
        // then turns the 1 into 0. An empty list commits and succeeds.
        if (!ruk_ds::EndTransaction(tx, result)) {
            // Nothing was kept: the keys given to new rows name no row.
            for (size_t i = 0; i < symbols.size(); ++i) symbols[i]->m_RefSymbols = keys[i];
            return 0;
        }
    }
    MarkVariableOwners(*this, global, pous);
    // The hooks run after the commit, so none is told of a variable that a rollback takes away
    // again.
    for (const Ruk_CTSymbols* row : symbols) CallHookChangeVar(0, *row);
    DsUpdateResourceModifDate(resourceReference);
    return 1;
}

// The cascade deletes the symbol together with what hangs on it, and its result is returned
// unchanged. Unlike the add methods, this one sets no build mark and calls no hook itself.
int Ruk_CDataServer::DsDeleteSymbol(int32_t symbol, int keepMainRecord) {
    if (!_IsOpen()) return 0;
    Ruk_CTSymbols rs(GetDatabase(), this);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = GetDatabase();
    return Ruk_Cascade::DeleteSymbols(rs, symbol, qp, keepMainRecord);
}

int Ruk_CDataServer::DsAddOrUpdateParameters(Ruk_CFbParam& row) {
    if (!_IsOpen()) return 0;
    Ruk_CFbParam rs(GetDatabase(), "FB", 0, this);
    if (!rs.AddOrPutParameters(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsAddParameters")});
        return 0;
    }
    // A changed parameter marks the whole project, as a global variable does, and not just the POU
    // that owns it.
    Internal()._ManageIncCompile(2, "", "", "");
    return 1;
}

// --- choice lists ------------------------------------------------------------------------------

int Ruk_CDataServer::DsGetParameterType(Ruk_CFieldInfo& column, int32_t resourceReference) {
    if (!_IsOpen()) return 0;
    ChoiceBuilder builder(GetDatabase(), this);
    builder.ParameterTypeFields(column, resourceReference);
    return 1;
}

int Ruk_CDataServer::DsGetParameterScope(Ruk_CFieldInfo& column, int32_t pou) {
    if (!_IsOpen()) return 0;
    ChoiceBuilder builder(GetDatabase(), this);
    builder.ParameterScopeFieldsForPOU(column, pou, 1);
    return 1;
}

int Ruk_CDataServer::DsGetParameterFields(Ruk_CFieldInfo& column, const std::string& table,
                                          const std::string& referenceColumn, int16_t option, int translate) {
    if (!_IsOpen()) return 0;
    ChoiceBuilder builder(GetDatabase(), this);
    // Only the low byte of `option` reaches the builder: 257 would arrive as 1.
    builder.ParameterFields(column, table, referenceColumn, static_cast<uint8_t>(option));
    // Has to come after the fields are built, since it works on the choices already in the column.
    if (translate) Ruk_CGridColumns::TranslateChoices(column);
    return 1;
}

// Reads every POU of the resource with its father and keeps the children of `fatherPOU`. The
// result is that of the read, so it can be non-zero while `list` received nothing.
int Ruk_CDataServer::DsGetChildSFCBlock(Ruk_CObList& list, int32_t resource, int32_t fatherPOU) {
    Ruk_CObList rows;
    const int result = DsGetPOUsAndFather(rows, resource);
    auto& items = rows.Items();
    for (auto& item : items) {
        const auto* row = dynamic_cast<Ruk_CPOUAndFather*>(item.get());
        // Moving an item hands its ownership to `list` and leaves an empty pointer in `rows`,
        // which is local and not read again; `row` must not be used after the move.
        if (row && row->m_RefPOUtype == 3 && row->m_RefLanguage == 1 && row->m_FBRefFather == fatherPOU)
            list.AddTail(std::move(item));
    }
    return result;
}

// --- locking the members of a block instance ----------------------------------------------------

int Ruk_CDataServer::DsCanLockUnlockFBParam(int32_t block, int32_t libraryReference, const std::string& memberPath,
                                            int32_t resource) {
    // Follows the member path from block to block. The answer is 0 when the first block is
    // unknown, when a nested block cannot be found, or when a block in the event-block language is
    // met; otherwise it is 1. All lists are loaded first, then the walk searches them in memory.
    int32_t target = 0;
    int generation3 = 0;
    std::string targetName;
    {
        Ruk_CObList targets;
        // Without a target row the defaults stay: target 0, generation 0 and an empty name go to
        // the readers below.
        DsGetTargetFromResource(targets, resource);
        if (const auto* row = targets.GetAt<Ruk_CTTarget>(0)) {
            target = row->m_RefTarget;
            generation3 = row->m_IsVelmora3;
            targetName = row->m_Name;
        }
    }
    // The flag belongs to the server and outlives this call, so it is raised only for the readers
    // below and put back before the walk.
    const int32_t savedFlag = m_bAddLibrariesObjectsInLists;
    m_bAddLibrariesObjectsInLists = 1;
    Ruk_CObList parameters;
    DsGetFBAndParametersFromResource(parameters, resource);
    // The same list takes the rows for resource 0 and then those of each library; parameterOf
    // returns the first match from the front, so the order of these reads decides between equal
    // entries.
    DsGetFBAndParametersFromResource(parameters, 0);
    {
        Ruk_CObList libraries;
        DsGetLibraries(libraries);
        for (const auto* library : libraries.OfType<Ruk_CTLibraries>())
            DsGetFBAndParametersForLibForTarget(parameters, library->m_RefLibrary, target);
    }
    Ruk_CObList blocks;
    DsGetPOUFunctionBlocks(blocks, resource);
    DsGetPOUFunctionBlocksStd(generation3, blocks);
    DsGetPOUFunctionBlocksOfAllLibs(blocks, targetName, resource);
    m_bAddLibrariesObjectsInLists = savedFlag;

    // The library is part of the match, so block 7 of library 0 and block 7 of library 2 are told
    // apart. The pointer returned points into `blocks`, which must not change during the walk.
    auto findBlock = [&](int32_t reference, int32_t library) -> const Ruk_CPOUFunctionBlocks* {
        for (const auto* row : blocks.OfType<Ruk_CPOUFunctionBlocks>())
            if (row->m_RefPOUtype == 3 && row->m_RefPOUs == reference && row->m_lRefLibrary == library)
                return row;
        return nullptr;
    };
    // A parameter row's block and library (the library readers name it in
    // their own member).
    auto parameterOf = [&](int32_t currentBlock, int32_t currentLibrary,
                           const std::string& name) -> const Ruk_FBAndParameterMembers* {
        for (const auto& item : parameters) {
            const Ruk_FBAndParameterMembers* p = dynamic_cast<Ruk_CFBAndParameter*>(item.get());
            int32_t library = p ? p->m_lLibraryReference : 0;
            if (!p) {
                const auto* forLib = dynamic_cast<Ruk_CFBAndParameterForLib*>(item.get());
                if (!forLib) continue;
                p = forLib;
                // A library row that names no library of its own falls back on the library its
                // query was run for.
                library = forLib->m_lLibraryReference != 0 ? forLib->m_lLibraryReference
                                                           : forLib->m_lRefLibraryOfQuery;
            }
            // The owner is the function block's key, or the parameter's own POU key when the first
            // is 0.
            const int32_t owner = p->m_FBRefPOUs != 0 ? p->m_FBRefPOUs : p->m_ParamRefPOUs;
            // Names are compared byte for byte, so "Timer" does not match "timer".
            if (owner == currentBlock && library == currentLibrary && p->m_ParamName == name) return p;
        }
        return nullptr;
    };

    int32_t currentBlock = block;
    int32_t currentLibrary = libraryReference;
    // The first name is the instance itself, whose type is `block`, and is only skipped. For
    // "motor.timer.Q" the walk looks up "timer" at position 6 in `block`; if that is an instance
    // of type 9, "Q" at position 12 is looked up in block 9.
    std::string currentName = NextMemberName(memberPath, 0);
    size_t position = 0;
    int result = 0;
    for (;;) {
        const auto* found = findBlock(currentBlock, currentLibrary);
        // Can only fail on the first round, giving 0: later rounds look up a block that was
        // already found at the end of the round before.
        if (!found) return result;
        if (found->m_RefLanguage == RUK_LANGUAGE_EVENT_BLOCK) return 0;
        result = 1;
        // Steps over the name and its separator. The position grows by at least one each round, so
        // the loop ends even if block types contain each other.
        position += currentName.size() + 1;
        if (position >= memberPath.size()) return result;
        currentName = NextMemberName(memberPath, position);
        const auto* parameter = parameterOf(currentBlock, currentLibrary, currentName);
        // A name that is no known parameter counts like a plain parameter: the path cannot go
        // deeper, and the blocks passed so far allow the lock.
        if (!parameter || parameter->m_RefParamInstance != RUK_PARAM_FB_INSTANCE) return 1;
        const auto* inner = findBlock(parameter->m_RefDefType, parameter->m_RefLibrary);
        // Checked before the rest of the path is looked at, so a path that ends on an instance of
        // an event block gives 0 too.
        if (!inner || inner->m_RefLanguage == RUK_LANGUAGE_EVENT_BLOCK) return 0;
        currentBlock = parameter->m_RefDefType;
        currentLibrary = parameter->m_RefLibrary;
    }
}

void Ruk_CDataServerInternal::_RefreshSymbolsForSimpleInstance(int32_t instance, int32_t index, int32_t boardPosition) {
    Ruk_CObList instances;
    if (!ReadQuery<Ruk_CTInstanceOfDevice>(ds, instances, "Select an instance of device", "Instance", instance))
        return;
    if (auto* row = instances.GetAt<Ruk_CTInstanceOfDevice>(0)) {
        // The record set that read the row was local to ReadQuery and is gone, so the row is given
        // the database and the server before it does work of its own. When no instance is read,
        // nothing is refreshed.
        row->SetDatabase(ds.GetDatabase());
        row->SetDataServerPtr(&ds);
        row->m_pDatabase = ds.GetDatabase();
        row->RefreshWiringsSymbolsTable(ds.GetDatabase(), index, boardPosition);
    }
}
