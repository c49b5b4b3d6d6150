// Rules on names: keywords and reserved words, clashes between the
// variables, parameters, defined words, configurations, user addresses and
// types of a project, and the defined words themselves ("Defines"). A check
// answers 0 when its rule holds, otherwise a message number, and hands the
// offending name back.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <sqlite3.h>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/base/Ruk_CName.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTReservedWords.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/grids/Ruk_CQDefinedWords.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CCountSameAddress.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_ds::NamesEqualNoCase;
using ruk_ds::Qualified;
using ruk_ds::Read;
using ruk_ds::ReadQuery;

namespace {

// The first row of a stored query without parameter (null when none or
// unreadable).
template <class T>
std::unique_ptr<T> FirstRowOf(Ruk_CDataServer& ds, const char* query) {
    Ruk_CObList rows;
    if (!Read<T>(ds, rows, query, RUK_SOURCE_QUERY) || rows.IsEmpty()) return nullptr;
    auto item = rows.RemoveAt(0);
    if (!dynamic_cast<T*>(item.get())) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(item.release()));
}

// Whether a standard or C POU has the name (rows of localization 2 are
// left out when `skipLocalization2`).
int IsStandardPOUName(Ruk_CDataServer& ds, const std::string& word, bool skipLocalization2) {
    Ruk_CObList pous;
    if (!Read<Ruk_CTPOU>(ds, pous, "Get standard and C POUs", RUK_SOURCE_QUERY)) return 0;
    for (const auto* pou : pous.OfType<Ruk_CTPOU>()) {
        if (skipLocalization2 && pou->m_RefLocalization == 2) continue;
        if (NamesEqualNoCase(pou->m_Name, word)) return 1;
    }
    return 0;
}

// The words of the keyword table in ASCII lower case, as the table's NOCASE
// column compares; false when the table could not be read whole.
bool ReadWordsOfTable(Ruk_CDataServer& ds, std::unordered_set<std::string>& words) {
    try {
        dao::CachedStatement statement(*ds.GetDatabase(), "SELECT [Name] FROM [Reserved words]");
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement.get())) == SQLITE_ROW)
            if (const unsigned char* word = sqlite3_column_text(statement.get(), 0))
                words.insert(plat::text::ToLowerAscii(reinterpret_cast<const char*>(word)));
        return step == SQLITE_DONE;
    } catch (const dao::Exception&) {
        return false;
    }
}

int IsWordOfTable(Ruk_CDataServer& ds, const std::string& word) {
    Ruk_CTReservedWords rs(ds.GetDatabase(), &ds);
    return rs.IsReservedWord(word);
}

}  // namespace

template <class T>
std::unique_ptr<T> Ruk_CDataServerInternal::_FirstRowOf(const char* query, const char* parameter, int32_t value) {
    Ruk_CObList rows;
    if (!ReadQuery<T>(ds, rows, query, parameter, value) || rows.IsEmpty()) return nullptr;
    auto item = rows.RemoveAt(0);
    if (!dynamic_cast<T*>(item.get())) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(item.release()));
}

// --- words ------------------------------------------------------------------------------------

// What the server keeps between two checks: the probe of the database's
// state (its statements prepared once on the connection) and the words last
// read outside a transaction. The probe goes before the connection closes
// (DsDisconnect drops the whole set), so that the connection stays free of
// statements its cache does not know.
struct Ruk_CKeywordSet {
    using State = ruk_ds::DatabaseProbe::State;

    // The words DsIsKeyWord and DsIsReservedWord look for: the keyword table
    // (in ASCII lower case, as the table's NOCASE column compares) and the
    // standard and C POUs (by the key of NamesEqualNoCase), with the state of
    // the connection they were read in. They hold while that state is the same.
    struct Words {
        State state;
        std::unordered_set<std::string> tableWords;
        std::unordered_set<std::string> pouNames;           // every standard and C POU
        std::unordered_set<std::string> pouNamesWithoutC;   // localization 2 left out
    };

    ruk_ds::DatabaseProbe probe;
    std::shared_ptr<const Words> words;
};

namespace {

// The words read now; null when a table cannot be read whole.
std::shared_ptr<const Ruk_CKeywordSet::Words> ReadKeywords(Ruk_CDataServer& ds, const Ruk_CKeywordSet::State& state) {
    auto set = std::make_shared<Ruk_CKeywordSet::Words>();
    set->state = state;
    if (!ReadWordsOfTable(ds, set->tableWords)) return nullptr;
    Ruk_CObList pous;
    if (!Read<Ruk_CTPOU>(ds, pous, "Get standard and C POUs", RUK_SOURCE_QUERY)) return nullptr;
    for (const auto* pou : pous.OfType<Ruk_CTPOU>()) {
        std::string key = ruk_ds::NameKeyNoCase(pou->m_Name);
        if (pou->m_RefLocalization != 2) set->pouNamesWithoutC.insert(key);
        set->pouNames.insert(std::move(key));
    }
    return set;
}

}  // namespace

int Ruk_CDataServer::_IsWordOrSystemPOU(const std::string& name, bool skipLocalization2) {
    if (!_IsOpen()) return 0;
    dao::Database& db = *GetDatabase();
    const bool keep = ruk_ds::DatabaseProbe::MayKeep(db);
    if (!m_pKeywords) m_pKeywords = std::make_shared<Ruk_CKeywordSet>();
    std::shared_ptr<const Ruk_CKeywordSet::Words> words;
    try {
        const Ruk_CKeywordSet::State now = m_pKeywords->probe.Now(db);
        if (m_pKeywords->words && m_pKeywords->words->state == now)
            words = m_pKeywords->words;
        else
            words = ReadKeywords(*this, now);
    } catch (const dao::Exception&) {
        words = nullptr;
    }
    m_pKeywords->words = keep ? words : nullptr;
    // The words cannot be read whole: each table is asked on its own.
    if (!words) return IsWordOfTable(*this, name) ? 1 : IsStandardPOUName(*this, name, skipLocalization2);
    if (words->tableWords.count(plat::text::ToLowerAscii(name)) != 0) return 1;
    const auto& pous = skipLocalization2 ? words->pouNamesWithoutC : words->pouNames;
    return pous.count(ruk_ds::NameKeyNoCase(name)) != 0 ? 1 : 0;
}

int Ruk_CDataServer::DsIsKeyWord(const std::string& name) { return _IsWordOrSystemPOU(name, false); }

int Ruk_CDataServer::DsIsReservedWord(const std::string& name) { return _IsWordOrSystemPOU(name, true); }

// --- names entered for variables --------------------------------------------------------------

namespace {

// A POU that has the name (case ignored) and is a standard or C POU (they
// belong to no resource) or a POU of the resource.
struct NamedPou {
    int32_t reference = 0;
    bool system = false;  // standard or C
};

// Look-ups in the index of the POUs by resource and name, whatever the
// number of POUs; the name goes to the database as a bound value, through a
// statement the connection keeps prepared. The two resources are two
// searches of the index (a list of them would be sorted in a temporary
// table at every run).
std::vector<NamedPou> PousNamed(Ruk_CDataServer& ds, const std::string& name, int32_t resource) {
    std::vector<NamedPou> found;
    try {
        dao::CachedStatement statement(*ds.GetDatabase(),
                                       "SELECT [RefPOUs], [RefLocalization] FROM [POUs] "
                                       "WHERE [RefResource] = 0 AND [Name] = ?2 UNION ALL "
                                       "SELECT [RefPOUs], [RefLocalization] FROM [POUs] "
                                       "WHERE [RefResource] = ?1 AND ?1 <> 0 AND [Name] = ?2");
        sqlite3_stmt* stmt = statement.get();
        sqlite3_bind_int64(stmt, 1, resource);
        sqlite3_bind_text(stmt, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const int32_t localization = sqlite3_column_int(stmt, 1);
            found.push_back({sqlite3_column_int(stmt, 0), localization == 2 || localization == 5});
        }
    } catch (const dao::Exception&) {
        // Nothing can be read: no clash is reported.
    }
    return found;
}

// Whether the name is a word of the keyword table: through the memo, which
// reads the table once (NOCASE, as the table compares), or by one look-up.
bool IsWordOfTable(Ruk_CDataServer& ds, const std::string& name, Ruk_CDataServerInternal::EnteredNameMemo* memo) {
    if (memo == nullptr) return IsWordOfTable(ds, name) != 0;
    if (!memo->wordsTried) {
        memo->wordsTried = true;
        memo->wordsRead = ReadWordsOfTable(ds, memo->words);
        // The table could not be read whole: each name is looked up.
        if (!memo->wordsRead) memo->words.clear();
    }
    if (!memo->wordsRead) return IsWordOfTable(ds, name) != 0;
    return memo->words.count(plat::text::ToLowerAscii(name)) != 0;
}

}  // namespace

int Ruk_CDataServerInternal::_RefuseEnteredName(const Ruk_CTSymbols& row, int32_t resourceReference,
                                                const std::string& caller, EnteredNameMemo* memo) {
    // The system's own I/O variables, and a variable that keeps its name,
    // are not entered names.
    if (row.m_RefVarInstance == RUK_VAR_IMPLICIT_IO || row.m_Name.empty()) return 0;
    if (row.m_RefSymbols != 0) {
        Ruk_CObList stored;
        if (ds.DsGetASymbol(stored, row.m_RefSymbols))
            for (const Ruk_CTSymbols* s : stored.OfType<Ruk_CTSymbols>())
                if (NamesEqualNoCase(s->m_Name, row.m_Name)) return 0;
    }
    // The resource of the variable: a global's owner is the resource, a
    // local's the POU, whose resource counts.
    int32_t resource = resourceReference;
    if (row.m_RefScope == RUK_SCOPE_GLOBAL) {
        resource = row.m_RefResourcePOU;
    } else if (memo && memo->pouResources.count(row.m_RefResourcePOU) != 0) {
        resource = memo->pouResources[row.m_RefResourcePOU];
    } else {
        Ruk_CObList pou;
        if (ds.DsGetAPOU(pou, row.m_RefResourcePOU))
            for (const auto* p : pou.OfType<Ruk_CTPOU>()) resource = p->m_RefResource;
        if (memo) memo->pouResources.emplace(row.m_RefResourcePOU, resource);
    }
    const std::vector<NamedPou> pous = PousNamed(ds, row.m_Name, resource);
    // A keyword of the languages, or the name of a standard or C function or
    // block, cannot name a variable (the keyword test of the name rule).
    const bool system = std::any_of(pous.begin(), pous.end(), [](const NamedPou& p) { return p.system; });
    if (system || IsWordOfTable(ds, row.m_Name, memo)) {
        _ShowStringMessage(RUK_STR_NAME_IS_KEYWORD, {Qualified(caller.c_str()), row.m_Name});
        return 18;
    }
    // Nor can a POU of the resource; a local named like its own POU is left
    // to the POU's check, which reports it (and deletes nothing).
    for (const NamedPou& p : pous) {
        if (row.m_RefScope != RUK_SCOPE_GLOBAL && p.reference == row.m_RefResourcePOU) continue;
        std::string resourceName;
        Ruk_CObList resources;
        if (ds.DsGetAResource(resources, resource))
            for (const auto* r : resources.OfType<Ruk_CTResource>()) resourceName = r->m_Name;
        _ShowStringMessage(RUK_STR_VARIABLE_NAMES_A_POU, {Qualified(caller.c_str()), resourceName, row.m_Name});
        return 57;
    }
    return 0;
}

// --- clashes between the variables of a resource ----------------------------------------------

int32_t Ruk_CDataServer::DsCheckGlobalVarName(int32_t resource, std::string& name, int16_t context) {
    auto row = Internal()._FirstRowOf<Ruk_CCountNbRecord>("Count duplicate global variables", "Resources", resource);
    if (!row) return 0;
    if (row->m_Name.empty()) return 58;
    name = row->m_Name;
    return context == RUK_CHECK_GLOBAL_DATABASE ? 89 : 50;
}

int32_t Ruk_CDataServer::DsCheckLocalVarName(int32_t resource, std::string& name, int16_t context) {
    auto row = Internal()._FirstRowOf<Ruk_CCountNbRecord>("Count duplicate local variables", "Resources", resource);
    if (!row || row->m_NbSameName < 2) return 0;
    name = row->m_Name;
    return context == RUK_CHECK_GLOBAL_DATABASE ? 90 : 51;
}

int32_t Ruk_CDataServer::DsCheckGlobalAndLocalVarName(int32_t resource, std::string& name, int16_t context) {
    auto row = Internal()._FirstRowOf<Ruk_CName>("Get same name of global and local variables", "Resources", resource);
    if (!row) return DsCheckVariableTypeNotEmpty(resource, name, context);
    name = row->m_strName;
    return context == RUK_CHECK_GLOBAL_DATABASE ? 91 : 52;
}

int32_t Ruk_CDataServer::DsCheckUserAddress(int32_t resource, std::string& name, int16_t context) {
    auto row = Internal()._FirstRowOf<Ruk_CCountSameAddress>("Count duplicate address", "Resources", resource);
    if (!row) return 0;
    name = row->m_UserAddress;
    return context == RUK_CHECK_GLOBAL_DATABASE ? 92 : 53;
}

int32_t Ruk_CDataServer::DsCheckVariableTypeNotEmpty(int32_t resource, std::string& name, int16_t context) {
    auto row = Internal()._FirstRowOf<Ruk_CName>("Get variables name with no type", "Resources", resource);
    if (!row) return 0;
    name = row->m_strName;
    return context == RUK_CHECK_GLOBAL_DATABASE ? 103 : 104;
}

int32_t Ruk_CDataServer::DsCheckGlobalVarAndParameterName(int32_t resource, std::string& name,
                                                          int16_t context) {
    auto row =
        Internal()._FirstRowOf<Ruk_CName>("Get same name of parameters and global variables", "Resources", resource);
    if (!row) return 0;
    name = row->m_strName;
    return context == RUK_CHECK_VARIABLES_GRID ? 77 : context == RUK_CHECK_PARAMETERS_GRID ? 78 : 93;
}

int32_t Ruk_CDataServer::DsCheckLocalVarAndParameterName(int32_t resource, std::string& name,
                                                         int16_t context) {
    auto row =
        Internal()._FirstRowOf<Ruk_CName>("Get same name of parameters and local variables", "Resources", resource);
    if (!row) return 0;
    name = row->m_strName;
    return context == RUK_CHECK_VARIABLES_GRID ? 79 : context == RUK_CHECK_PARAMETERS_GRID ? 80 : 94;
}

int32_t Ruk_CDataServer::DsCheckVariableName(int32_t resource, std::string& name) {
    // The prefix belongs to the variables the system makes for I/O channels;
    // theirs are not checked.
    auto row = Internal()._FirstRowOf<Ruk_CName>("Get variable with the I/O prefix", "Resources", resource);
    if (!row) return 0;
    name = row->m_strName;
    return 107;
}

int32_t Ruk_CDataServer::DsCheckGlobalVarNameNotExists(int32_t resource, const std::string& name) {
    Ruk_CObList variables;
    if (!DsGetGlobalVarFromResource(variables, resource)) return 0;
    // One row per dimension: rows of one variable follow each other.
    int32_t previous = 0;
    bool first = true;
    for (const auto* row : variables.OfType<Ruk_CSymbolsAndDimension>()) {
        if (!first && row->m_RefSymbols == previous) continue;
        first = false;
        previous = row->m_RefSymbols;
        if (NamesEqualNoCase(row->m_Name, name)) return 50;
    }
    return 0;
}

// --- configurations and types --------------------------------------------------------------------

int32_t Ruk_CDataServer::DsCheckConfigName(int32_t project, std::string& name) {
    Ruk_CObList configurations;
    if (!DsGetConfigurations(configurations, project, 0)) return 0;
    std::set<std::string> seen;
    for (const auto* row : configurations.OfType<Ruk_CTConfiguration>()) {
        if (row->m_Name.empty()) return 66;
        if (!seen.insert(ruk_ds::NameToUpper(row->m_Name)).second) {
            name = row->m_Name;
            return 62;
        }
    }
    return 0;
}

int32_t Ruk_CDataServer::DsCheckTypeName(std::string& name) {
    Ruk_CObList types;
    if (!DsGetTypes(types, nullptr)) return 0;
    // One name may exist once in the project and once in each library.
    return ruk_ds::CheckTypeNames(types, name, true);
}

// --- defined words against variables ----------------------------------------------------------------

int32_t Ruk_CDataServer::DsCheckVariableAndDefinedName(std::string& name, int16_t context) {
    if (auto row = FirstRowOf<Ruk_CCountNbRecord>(*this, "Count duplicate defines")) {
        if (row->m_Name.empty()) return 69;
        name = row->m_Name;
        return 70;
    }
    if (auto row = FirstRowOf<Ruk_CName>(*this, "Get same name of defined and variables")) {
        name = row->m_strName;
        return context == RUK_CHECK_VARIABLES_GRID ? 72 : context == RUK_CHECK_DEFINED_WORDS_GRID ? 71 : 0;
    }
    return 0;
}

// --- the interface of a function ----------------------------------------------------------------------

int32_t Ruk_CDataServer::DsCheckFunctionOutputParameter(int32_t pou, std::string& name, int32_t resource) {
    int generation3 = 0;
    {
        Ruk_CObList targets;
        DsGetTargetFromResource(targets, resource);
        if (const auto* target = targets.GetAt<Ruk_CTTarget>(0)) generation3 = target->m_IsVelmora3;
    }
    int32_t projectStatus = 0;
    {
        Ruk_CObList projects;
        DsGetProjects(projects);
        if (const auto* project = projects.GetAt<Ruk_CTProject>(0)) projectStatus = project->m_Status;
    }
    Ruk_CObList pous;
    if (!DsGetAPOU(pous, pou, 0)) return 0;
    const auto* row = pous.GetAt<Ruk_CTPOU>(0);
    if (!row) return 0;
    name = row->m_Name;
    Ruk_CObList parameters;
    DsGetParameterFromPOU(parameters, pou);
    if (row->m_RefPOUtype == 2) {
        int returns = 0;
        for (const auto* parameter : parameters.OfType<Ruk_CQParameterOfFFB>()) {
            if (parameter->m_RefParDirection != 3) continue;
            ++returns;
            if (!NamesEqualNoCase(parameter->m_Name, row->m_Name)) return 45;
        }
        return returns == 1 ? 0 : 46;
    }
    const bool exempt = generation3 && projectStatus == 1;
    for (const auto* parameter : parameters.OfType<Ruk_CQParameterOfFFB>()) {
        if (exempt && (parameter->m_RefParDirection == 3 || parameter->m_RefParDirection == 4)) continue;
        if (NamesEqualNoCase(parameter->m_Name, row->m_Name)) return 88;
    }
    return 0;
}

// --- defined words -------------------------------------------------------------------------------------

int Ruk_CDataServer::DsGetDefinedWords(Ruk_CObList& list) {
    return Read<Ruk_CTDefines>(*this, list, "Defines", RUK_SOURCE_TABLE);
}

int Ruk_CDataServer::DsGetADefinedWords(Ruk_CObList& list, int32_t define) {
    return ReadQuery<Ruk_CTDefines>(*this, list, "Select a defined word", "Defined", define);
}

int Ruk_CDataServer::DsIsDefineExisting(const std::string& name, int32_t& define) {
    define = 0;
    Ruk_CObList words;
    if (!DsGetDefinedWords(words)) return 0;
    for (const auto* row : words.OfType<Ruk_CTDefines>())
        if (NamesEqualNoCase(row->m_Name, name)) define = row->m_RefDefine;
    return 1;
}

int Ruk_CDataServer::DsAddOrPutDefinedWord(Ruk_CTDefines& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTDefines rs(GetDatabase(), this);
    if (!rs.AddOrPutDefinedWord(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {Qualified("DsAddDefinedWord")});
        return 0;
    }
    Internal()._ManageIncCompile(2, "", "", "");
    m_bCRCRefreshNeeded = 1;
    return 1;
}

int Ruk_CDataServer::DsAddDefines(Ruk_CQDefinedWords& row, int32_t& code, std::string& name) {
    if (!_IsOpen()) return 0;
    Ruk_CQDefinedWords rs(GetDatabase(), this);
    if (!rs.AddOrPutDefinedWords(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsAddDefines")});
        return 0;
    }
    Internal()._ManageIncCompile(2, "", "", "");
    code = DsCheckVariableAndDefinedName(name, RUK_CHECK_DEFINED_WORDS_GRID);
    return 1;
}

int Ruk_CDataServer::DsDeleteDefinedWord(int32_t define) {
    if (!_IsOpen()) return 0;
    Ruk_CTDefines rs(GetDatabase(), this);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = GetDatabase();
    const int result = Ruk_Cascade::DeleteDefinedWords(rs, define, qp, 0);
    Internal()._ManageIncCompile(2, "", "", "");
    return result;
}
