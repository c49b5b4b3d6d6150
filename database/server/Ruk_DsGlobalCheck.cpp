// The consistency check that runs before a build: a fixed chain of name,
// number, type and wiring checks over the project, one resource or one
// attached library. The chain stops at the first rule that fails and
// answers its message number; the texts that message needs go into the
// caller's list. Nothing is changed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <tuple>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CQStructures.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

using ruk_ds::NamesEqualNoCase;
using ruk_ds::NameToUpper;

namespace {

constexpr int32_t kGlobalReturnDirection = 3;
constexpr int32_t kGlobalOutputDirection = 4;
constexpr int32_t kDefaultParameterLimit = 128;

// Writes the begin line of a check now and its end line on every way out.
class TraceScope {
public:
    explicit TraceScope(const char* name) : name_(name) { trace_.Trace(std::string("Begin of ") + name_); }
    ~TraceScope() { trace_.Trace(std::string("End of ") + name_); }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    QzCTrace_CTrace trace_;
    const char* name_;
};

// Lets the type reads see the library types for the time of a check.
class LibraryObjectsScope {
public:
    explicit LibraryObjectsScope(Ruk_CDataServer& server)
        : server_(server), saved_(server.DsGetAddLibrariesObjectsInListsFlag()) {
        server_.DsSetAddLibrariesObjectsInListsFlag(1);
    }
    ~LibraryObjectsScope() { server_.DsSetAddLibrariesObjectsInListsFlag(saved_); }
    LibraryObjectsScope(const LibraryObjectsScope&) = delete;
    LibraryObjectsScope& operator=(const LibraryObjectsScope&) = delete;

private:
    Ruk_CDataServer& server_;
    int saved_;
};

void Add(std::vector<std::string>& texts, std::initializer_list<std::string> items) {
    texts.insert(texts.end(), items);
}

using CheckedPOU = Ruk_CDataServerInternal::Ruk_SCheckedPOU;
using CheckedParameter = Ruk_CDataServerInternal::Ruk_SCheckedParameter;

}  // namespace

// The rows of every resource that the check reads: the variables the
// screen compares and the POUs and parameters of the POU checks. Names and
// addresses of the variables are kept as hashes of their texts with the
// letters A-Z folded: texts that fold alike hash alike, and two texts that
// merely share a hash only make the screen flag a rule, whose own query
// then decides.
struct Ruk_CDataServerInternal::Ruk_SGlobalCheckRows {
    struct Variable {
        int64_t scope = 0;
        int64_t owner = 0;  // the resource of a global, the POU of a local
        uint64_t name = 0;
        uint64_t address = 0;
        bool hasAddress = false;
        bool nameEmpty = false;
        bool ioPrefix = false;       // "_IO" begins the name, and it is no channel variable
        bool typeMayBeNone = false;  // the type may be 0
        bool mayBeUnwired = false;   // the direction may be 1 or 2, and the wiring is empty
    };
    struct Resource {
        std::vector<Variable> variables;
        std::vector<Ruk_SCheckedPOU> pous;
        std::vector<Ruk_SCheckedParameter> parameters;
    };
    // False when the variables could not be read (every rule then runs).
    bool variablesRead = false;
    // True when the POUs and parameters are the rows, in the order, that
    // the check's stored queries give each resource; otherwise each
    // resource reads them by those queries.
    bool pousRead = false;
    std::unordered_map<int64_t, Resource> resources;
};

namespace {

using CheckRows = Ruk_CDataServerInternal::Ruk_SGlobalCheckRows;
using CheckVariable = CheckRows::Variable;

// The name rules of a resource that each run a query of their own over its
// variables. A build checks a project that is almost always consistent, so
// one read of the resource's variables, POUs and parameters tells, rule by
// rule, whether the rows could hold a fault at all: a rule that could finds
// it, its message and its texts by its own query, exactly as without the
// screen; a rule that cannot is skipped. The screen errs one way only:
// names and addresses are compared with every letter of A-Z folded, which
// equates whatever the database's case-blind or exact comparison does, and
// a value of an unexpected kind (a null, a text where a number belongs)
// counts as a possible fault.
enum class GlobalCheckRule {
    kUserAddress,
    kIOPrefix,
    kGlobalNames,
    kLocalNames,
    kVariableTypes,
    kPOUNames,
    kPOUAndVariableNames,
    kLocalAndParameterNames,
    kUnwiredInputsOutputs,
    kCount,
};

class GlobalCheckScreen {
public:
    // Screens the variables of the resource (its globals and the locals of
    // its POUs; null when unread) against its POUs and their parameters
    // (null when unread).
    GlobalCheckScreen(const std::vector<CheckVariable>* variables,
                      const std::vector<CheckedPOU>* pous,
                      const std::vector<CheckedParameter>* parameters);

    // False only when the rows read show that the rule holds.
    bool MayFail(GlobalCheckRule rule) const {
        return !read_ || mayFail_[static_cast<size_t>(rule)];
    }

private:
    void Flag(GlobalCheckRule rule) { mayFail_[static_cast<size_t>(rule)] = true; }

    bool read_ = false;
    bool mayFail_[static_cast<size_t>(GlobalCheckRule::kCount)] = {};
};

// The hash of a text with the letters a-z folded to upper case.
uint64_t FoldedHash(std::string_view text) {
    uint64_t hash = plat::text::kFnvSeed;
    for (const char c : text)
        hash = plat::text::FnvMix(
            hash, static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    return hash;
}

// A key of a number and a hashed name.
uint64_t NumberedNameKey(int64_t number, uint64_t name) {
    uint64_t hash = plat::text::kFnvSeed;
    for (int shift = 0; shift < 64; shift += 8)
        hash = plat::text::FnvMix(hash, static_cast<unsigned char>(number >> shift));
    for (int shift = 0; shift < 64; shift += 8)
        hash = plat::text::FnvMix(hash, static_cast<unsigned char>(name >> shift));
    return hash;
}

// Holds the connection's mutex while the check takes the rows of its
// statements. Each sqlite3_column_ call takes the mutex; the value of a
// column is taken once, by sqlite3_column_value, and read by the
// sqlite3_value_ calls, which SQLite allows under the held mutex only.
class CheckRowsHeldConnection {
public:
    explicit CheckRowsHeldConnection(dao::Database& db) : mutex_(sqlite3_db_mutex(db.Handle())) {
        sqlite3_mutex_enter(mutex_);
    }
    ~CheckRowsHeldConnection() { sqlite3_mutex_leave(mutex_); }
    CheckRowsHeldConnection(const CheckRowsHeldConnection&) = delete;
    CheckRowsHeldConnection& operator=(const CheckRowsHeldConnection&) = delete;

private:
    sqlite3_mutex* mutex_;
};

// The text of a column's value (a null gives the empty text), converted as
// sqlite3_column_text converts it.
std::string_view ColumnText(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(value))) : std::string_view();
}

// Whether an integer column holds one of `values`; a null or a value of
// another kind counts as holding one.
bool MayHoldInteger(sqlite3_value* column, std::initializer_list<int64_t> values) {
    if (sqlite3_value_type(column) != SQLITE_INTEGER) return true;
    const int64_t value = sqlite3_value_int64(column);
    for (int64_t v : values)
        if (v == value) return true;
    return false;
}

bool IsIntegerValue(sqlite3_value* value) { return sqlite3_value_type(value) == SQLITE_INTEGER; }

// The columns of the variables the screen reads, in the order the reads
// below select them.
constexpr const char* kGlobalCheckColumns =
    "S.RefScope, S.RefResourcePOU, S.Name, S.UserAddress, S.RefDefType, S.RefVarInstance, "
    "S.RefDirection, S.Wiring";
enum {
    kCheckScope,
    kCheckOwner,
    kCheckName,
    kCheckAddress,
    kCheckType,
    kCheckInstance,
    kCheckDirection,
    kCheckWiring
};

// The screen's view of the statement's current row, whose scope and owner
// the caller has taken.
CheckVariable CheckVariableOf(sqlite3_stmt* row, int64_t scope, int64_t owner) {
    // The system's channel variables (instance kind 4) may carry the prefix.
    constexpr int64_t kChannelInstance = 4;
    CheckVariable variable;
    variable.scope = scope;
    variable.owner = owner;
    const std::string_view name = ColumnText(sqlite3_column_value(row, kCheckName));
    variable.name = FoldedHash(name);
    variable.nameEmpty = name.empty();
    const std::string_view address = ColumnText(sqlite3_column_value(row, kCheckAddress));
    variable.hasAddress = !address.empty();
    if (variable.hasAddress) variable.address = FoldedHash(address);
    sqlite3_value* instance = sqlite3_column_value(row, kCheckInstance);
    const bool channel = IsIntegerValue(instance) && sqlite3_value_int64(instance) == kChannelInstance;
    auto folded = [&name](size_t i) {
        return name[i] >= 'a' && name[i] <= 'z' ? name[i] - 'a' + 'A' : name[i];
    };
    variable.ioPrefix =
        !channel && name.size() >= 3 && name[0] == '_' && folded(1) == 'I' && folded(2) == 'O';
    variable.typeMayBeNone = MayHoldInteger(sqlite3_column_value(row, kCheckType), {0});
    if (MayHoldInteger(sqlite3_column_value(row, kCheckDirection), {1, 2})) {
        sqlite3_value* wiring = sqlite3_column_value(row, kCheckWiring);
        variable.mayBeUnwired = sqlite3_value_type(wiring) == SQLITE_NULL || sqlite3_value_bytes(wiring) == 0;
    }
    return variable;
}

// The variables of one resource: its globals and the locals of its POUs.
void ReadResourceCheckVariables(Ruk_CDataServer& ds, int32_t resource, CheckRows& out) {
    dao::Database* db = ds._IsOpen() ? ds.GetDatabase() : nullptr;
    if (!db) return;
    try {
        dao::CachedStatement statement(
            *db, std::string("SELECT ") + kGlobalCheckColumns +
                     " FROM Symbols AS S "
                     "WHERE (S.RefScope = 1 AND S.RefResourcePOU = :Resources) "
                     "OR (S.RefScope = 2 AND S.RefResourcePOU IN "
                     "(SELECT P.RefPOUs FROM POUs AS P WHERE P.RefResource = :Resources))");
        db->Bind(statement.get(), {{"Resources", dao::Value(resource)}});
        std::vector<CheckVariable>& variables = out.resources[resource].variables;
        const CheckRowsHeldConnection held(*db);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement.get())) == SQLITE_ROW)
            variables.push_back(CheckVariableOf(statement.get(),
                                                sqlite3_value_int64(sqlite3_column_value(statement.get(), kCheckScope)),
                                                sqlite3_value_int64(sqlite3_column_value(statement.get(), kCheckOwner))));
        out.variablesRead = step == SQLITE_DONE;
    } catch (const dao::Exception&) {
        out.variablesRead = false;
    }
    if (!out.variablesRead) out.resources.clear();
}

// The stored queries by which each resource reads its POUs and their
// parameters, and the statements they must be for the reads of all
// resources below to give the same rows in the same order.
constexpr const char* kCheckedPOUsQuery = "POU names and kinds";
constexpr const char* kCheckedPOUsSql =
    "SELECT [RefPOUs], [Name], [RefPOUtype] FROM [POUs] WHERE [RefResource] = :Resources "
    "ORDER BY [Order], [RefPOUs]";
constexpr const char* kCheckedParametersQuery = "Get all parameters for a resource";
constexpr const char* kCheckedParametersSql =
    "SELECT [RefParameter], [RefPOUs], [Name], [ShortName], [RefDefType], [RefParDirection], "
    "[Extend], [NbMaxExtend], [SingleTextLine], [StringSize], [Order], [RefParamInstance], "
    "[InitValue], [RefLibrary] FROM [Functions and FB Parameters] "
    "WHERE [RefPOUs] IN (SELECT [RefPOUs] FROM [POUs] WHERE [RefResource] = :Resources) "
    "ORDER BY [RefPOUs], [Order], [RefParameter]";

// Whether the stored query `name` is the statement `sql`: its text without
// its leading comment lines, each run of blanks taken as one space. A text
// with a quote in it never is (blanks inside a literal count).
bool StoredQueryIs(dao::Database& db, const char* name, std::string_view sql) {
    const dao::StoredQuery* stored = db.FindQuery(name);
    if (!stored || stored->parameters.size() != 1 || stored->parameters[0] != "Resources") return false;
    std::string_view text = stored->sql;
    while (text.substr(0, 2) == "--") {
        const size_t end = text.find('\n');
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    std::string normal;
    for (const char c : text) {
        if (c == '\'' || c == '"' || c == '`') return false;
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (!blank)
            normal += c;
        else if (!normal.empty() && normal.back() != ' ')
            normal += ' ';
    }
    while (!normal.empty() && normal.back() == ' ') normal.pop_back();
    return normal == sql;
}

// The rows of every resource, in one pass over each table. The variables
// are the same rows as the read of each resource (a global is the
// resource's by its owner, a local by the resource of its POU), in another
// order, which the screen does not depend on. The POUs and parameters are
// taken when the stored queries are the statements above and every order
// is a whole number: then the rows of a resource, sorted as the queries
// sort them, are what the queries give it. Only a whole number matches a
// key, as in the queries' comparisons with an integer.
void ReadAllCheckRows(Ruk_CDataServer& ds, CheckRows& out) {
    dao::Database* db = ds._IsOpen() ? ds.GetDatabase() : nullptr;
    if (!db) return;
    bool pousRead = StoredQueryIs(*db, kCheckedPOUsQuery, kCheckedPOUsSql) &&
                    StoredQueryIs(*db, kCheckedParametersQuery, kCheckedParametersSql);
    try {
        const CheckRowsHeldConnection held(*db);
        std::unordered_map<int64_t, int64_t> resourceOfPOU;
        // The sort keys of the rows taken: (order, POU) and (POU, order, parameter).
        std::unordered_map<int64_t, std::vector<std::pair<std::pair<int64_t, int64_t>, CheckedPOU>>> pous;
        std::unordered_map<int64_t, std::vector<std::pair<std::tuple<int64_t, int64_t, int64_t>, CheckedParameter>>>
            parameters;
        {
            enum { kKey, kName, kKind, kOrder, kResource };
            dao::CachedStatement statement(
                *db, "SELECT P.RefPOUs, P.Name, P.RefPOUtype, P.[Order], P.RefResource FROM POUs AS P");
            int step = SQLITE_ROW;
            while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
                sqlite3_stmt* row = statement.get();
                sqlite3_value* keyValue = sqlite3_column_value(row, kKey);
                sqlite3_value* resourceValue = sqlite3_column_value(row, kResource);
                if (!IsIntegerValue(keyValue) || !IsIntegerValue(resourceValue)) continue;
                const int64_t key = sqlite3_value_int64(keyValue);
                const int64_t resource = sqlite3_value_int64(resourceValue);
                resourceOfPOU[key] = resource;
                if (!pousRead) continue;
                sqlite3_value* order = sqlite3_column_value(row, kOrder);
                if (!IsIntegerValue(order)) {
                    pousRead = false;
                    continue;
                }
                pous[resource].push_back(
                    {{sqlite3_value_int64(order), key},
                     {ruk_ds::StoredValueLong(keyValue), ruk_ds::StoredValueText(sqlite3_column_value(row, kName)),
                      ruk_ds::StoredValueLong(sqlite3_column_value(row, kKind))}});
            }
            if (step != SQLITE_DONE) return;
        }
        if (pousRead) {
            enum { kPOU, kName, kType, kDirection, kOrder, kKey };
            dao::CachedStatement statement(*db,
                                           "SELECT F.RefPOUs, F.Name, F.RefDefType, F.RefParDirection, F.[Order], "
                                           "F.RefParameter FROM [Functions and FB Parameters] AS F");
            int step = SQLITE_ROW;
            while (pousRead && (step = sqlite3_step(statement.get())) == SQLITE_ROW) {
                sqlite3_stmt* row = statement.get();
                sqlite3_value* pouValue = sqlite3_column_value(row, kPOU);
                if (!IsIntegerValue(pouValue)) continue;
                const int64_t pou = sqlite3_value_int64(pouValue);
                const auto found = resourceOfPOU.find(pou);
                if (found == resourceOfPOU.end()) continue;
                sqlite3_value* order = sqlite3_column_value(row, kOrder);
                sqlite3_value* key = sqlite3_column_value(row, kKey);
                if (!IsIntegerValue(order) || !IsIntegerValue(key)) {
                    pousRead = false;
                    continue;
                }
                parameters[found->second].push_back(
                    {{pou, sqlite3_value_int64(order), sqlite3_value_int64(key)},
                     {ruk_ds::StoredValueLong(pouValue), ruk_ds::StoredValueText(sqlite3_column_value(row, kName)),
                      ruk_ds::StoredValueLong(sqlite3_column_value(row, kType)),
                      ruk_ds::StoredValueLong(sqlite3_column_value(row, kDirection))}});
            }
            if (pousRead && step != SQLITE_DONE) return;
        }
        dao::CachedStatement statement(*db, std::string("SELECT ") + kGlobalCheckColumns +
                                                " FROM Symbols AS S WHERE S.RefScope = 1 OR S.RefScope = 2");
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = statement.get();
            sqlite3_value* ownerValue = sqlite3_column_value(row, kCheckOwner);
            if (!IsIntegerValue(ownerValue)) continue;
            const int64_t owner = sqlite3_value_int64(ownerValue);
            const int64_t scope = sqlite3_value_int64(sqlite3_column_value(row, kCheckScope));
            int64_t resource = owner;
            if (scope != RUK_SCOPE_GLOBAL) {
                const auto found = resourceOfPOU.find(owner);
                if (found == resourceOfPOU.end()) continue;
                resource = found->second;
            }
            out.resources[resource].variables.push_back(CheckVariableOf(row, scope, owner));
        }
        if (step != SQLITE_DONE) return;
        out.variablesRead = true;
        if (!pousRead) return;
        auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        for (auto& [resource, rows] : pous) {
            std::sort(rows.begin(), rows.end(), byKey);
            auto& taken = out.resources[resource].pous;
            for (auto& row : rows) taken.push_back(std::move(row.second));
        }
        for (auto& [resource, rows] : parameters) {
            std::sort(rows.begin(), rows.end(), byKey);
            auto& taken = out.resources[resource].parameters;
            for (auto& row : rows) taken.push_back(std::move(row.second));
        }
        out.pousRead = true;
    } catch (const dao::Exception&) {
        out.variablesRead = false;
        out.pousRead = false;
        out.resources.clear();
    }
}

// Sorts `keys` and tells whether two of them are equal.
bool SortAndFindTwice(std::vector<uint64_t>& keys) {
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

GlobalCheckScreen::GlobalCheckScreen(const std::vector<CheckVariable>* variables,
                                     const std::vector<CheckedPOU>* pous,
                                     const std::vector<CheckedParameter>* parameters) {
    if (!pous || !variables) return;

    // The keys are sorted and compared, not hashed into sets: a resource
    // has thousands of variables and almost never two alike.
    std::vector<uint64_t> addresses;
    // A global's name is unique in the resource, a local's in its POU.
    std::vector<uint64_t> globalNames;
    std::vector<uint64_t> localNames;
    for (const CheckVariable& variable : *variables) {
        const bool global = variable.scope == RUK_SCOPE_GLOBAL;
        if (variable.hasAddress) addresses.push_back(variable.address);
        if (variable.ioPrefix) Flag(GlobalCheckRule::kIOPrefix);
        if (global && variable.nameEmpty) Flag(GlobalCheckRule::kGlobalNames);
        (global ? globalNames : localNames)
            .push_back(NumberedNameKey(variable.owner, variable.name) ^ static_cast<uint64_t>(variable.scope));
        if (variable.typeMayBeNone) Flag(GlobalCheckRule::kVariableTypes);
        if (global && variable.mayBeUnwired) Flag(GlobalCheckRule::kUnwiredInputsOutputs);
    }
    if (SortAndFindTwice(addresses)) Flag(GlobalCheckRule::kUserAddress);
    if (SortAndFindTwice(globalNames)) Flag(GlobalCheckRule::kGlobalNames);
    if (SortAndFindTwice(localNames)) Flag(GlobalCheckRule::kLocalNames);

    std::vector<uint64_t> pouNames;
    for (const CheckedPOU& pou : *pous) {
        if (pou.m_Name.empty())
            Flag(GlobalCheckRule::kPOUNames);
        else
            pouNames.push_back(FoldedHash(pou.m_Name));
    }
    if (SortAndFindTwice(pouNames)) Flag(GlobalCheckRule::kPOUNames);
    std::vector<uint64_t> parameterNames;
    if (parameters) {
        for (const CheckedParameter& parameter : *parameters)
            parameterNames.push_back(NumberedNameKey(parameter.m_RefPOUs, FoldedHash(parameter.m_Name)));
        std::sort(parameterNames.begin(), parameterNames.end());
    } else {
        Flag(GlobalCheckRule::kLocalAndParameterNames);
    }
    for (const CheckVariable& variable : *variables) {
        if (std::binary_search(pouNames.begin(), pouNames.end(), variable.name))
            Flag(GlobalCheckRule::kPOUAndVariableNames);
        if (variable.scope == RUK_SCOPE_LOCAL &&
            std::binary_search(parameterNames.begin(), parameterNames.end(),
                               NumberedNameKey(variable.owner, variable.name)))
            Flag(GlobalCheckRule::kLocalAndParameterNames);
    }
    read_ = true;
}

// The POUs of the resource as DsGetPOUNamesAndKinds reads them.
bool ReadCheckedPOUs(Ruk_CDataServer& ds, int32_t resource, std::vector<CheckedPOU>& pous) {
    static const char* const kColumns[] = {"RefPOUs", "Name", "RefPOUtype"};
    const bool read = ruk_ds::ReadQueryColumns(ds, "POU names and kinds", "Resources", resource, kColumns, [&](const dao::Value* v) {
        pous.push_back({v[0].AsLong(), v[1].AsText(), v[2].AsLong()});
    });
    if (!read) pous.clear();
    return read;
}

// The parameters of the resource's POUs as DsGetAllPOUsAndParameters reads them.
bool ReadCheckedParameters(Ruk_CDataServer& ds, int32_t resource, std::vector<CheckedParameter>& parameters) {
    static const char* const kColumns[] = {"RefPOUs", "Name", "RefDefType", "RefParDirection"};
    const bool read =
        ruk_ds::ReadQueryColumns(ds, "Get all parameters for a resource", "Resources", resource, kColumns, [&](const dao::Value* v) {
            parameters.push_back({v[0].AsLong(), v[1].AsText(), v[2].AsLong(), v[3].AsLong()});
        });
    if (!read) parameters.clear();
    return read;
}

}  // namespace

// --- the steps shared by the project and resource forms ------------------------------------

int32_t Ruk_CDataServerInternal::_CheckGlobalDatabaseTypesAndConfigs(std::vector<std::string>& texts) {
    std::string detail;
    int32_t answer = ds.DsCheckTypeRecursivity(detail);
    if (answer) {
        if (answer == 81) Add(texts, {detail});
        return answer;
    }

    Ruk_CObList structures;
    ds.DsGetStructureTypes(structures);
    int32_t previous = 0;
    int32_t previousLibrary = -1;
    for (const auto* row : structures.OfType<Ruk_CQStructures>()) {
        // One row per field: a structure is checked once. The rows of the
        // attached libraries are checked by the library form.
        if (row->m_Struct_RefDefType == previous && row->m_lLibraryReference == previousLibrary) continue;
        previous = row->m_Struct_RefDefType;
        previousLibrary = row->m_lLibraryReference;
        if (row->m_lLibraryReference != 0) continue;
        detail.clear();
        answer = ds.DsCheckStructureFields(row->m_Struct_RefDefType, detail);
        if (answer) {
            Add(texts, {detail});
            return answer;
        }
    }

    detail.clear();
    answer = ds.DsCheckTypeName(detail);
    if (answer) {
        if (answer == 86 || answer == 106) Add(texts, {detail});
        return answer;
    }

    detail.clear();
    answer = ds.DsCheckConfigName(1, detail);
    if (answer) {
        if (answer == 62) Add(texts, {detail});
        return answer;
    }
    return 0;
}

// --- the chain of one resource ------------------------------------------------------------------

int32_t Ruk_CDataServerInternal::_CheckGlobalDatabaseResource(std::vector<std::string>& texts, int32_t resource,
                                                      int32_t resourceNumber, const std::string& resourceName,
                                                      int32_t target, const Ruk_SGlobalCheckRows* rows) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(resourceNumber));
    const std::string number = buffer;
    std::string detail;
    int32_t answer;

    // The variable checks that report the number, the name and the detail
    // (58, an unnamed variable, reports nothing where marked).
    struct VariableCheck {
        int32_t (Ruk_CDataServer::*check)(int32_t, std::string&, int16_t);
        GlobalCheckRule rule;
        bool silentOn58;
    };

    // The POUs and their parameters are read once, for the screen and for
    // the POU checks at the end of the chain (or were read for all
    // resources).
    static const CheckRows::Resource kNoRows;
    const CheckRows::Resource* given = &kNoRows;
    if (rows) {
        const auto found = rows->resources.find(resource);
        if (found != rows->resources.end()) given = &found->second;
    }
    std::vector<CheckedPOU> readPOUs;
    std::vector<CheckedParameter> readParameters;
    bool pousRead = true;
    bool parametersRead = true;
    if (!rows || !rows->pousRead) {
        pousRead = ReadCheckedPOUs(ds, resource, readPOUs);
        parametersRead = pousRead && ReadCheckedParameters(ds, resource, readParameters);
    }
    const std::vector<CheckedPOU>& pous = rows && rows->pousRead ? given->pous : readPOUs;
    const std::vector<CheckedParameter>& parameters = rows && rows->pousRead ? given->parameters : readParameters;
    CheckRows own;
    if (!rows && pousRead) {
        ReadResourceCheckVariables(ds, resource, own);
        const auto found = own.resources.find(resource);
        if (found != own.resources.end()) given = &found->second;
    }
    const std::vector<CheckVariable>* resourceVariables =
        (rows ? rows->variablesRead : own.variablesRead) ? &given->variables : nullptr;
    const GlobalCheckScreen screen(resourceVariables, pousRead ? &pous : nullptr,
                                   parametersRead ? &parameters : nullptr);
    using Rule = GlobalCheckRule;

    if (screen.MayFail(Rule::kUserAddress) &&
        (answer = ds.DsCheckUserAddress(resource, detail, RUK_CHECK_GLOBAL_DATABASE))) {
        Add(texts, {number, resourceName, detail});
        return answer;
    }
    detail.clear();
    if ((answer = ds.DsCheckGroupName(resource, detail))) {
        Add(texts, {resourceName});
        if (answer == 63) Add(texts, {detail});
        return answer;
    }
    detail.clear();
    if (screen.MayFail(Rule::kIOPrefix) && (answer = ds.DsCheckVariableName(resource, detail))) {
        Add(texts, {number, resourceName, detail});
        return answer;
    }
    const VariableCheck variableChecks[] = {
        {&Ruk_CDataServer::DsCheckGlobalVarName, Rule::kGlobalNames, true},
        {&Ruk_CDataServer::DsCheckLocalVarName, Rule::kLocalNames, true},
        {&Ruk_CDataServer::DsCheckVariableTypeNotEmpty, Rule::kVariableTypes, false},
    };
    for (const auto& step : variableChecks) {
        if (!screen.MayFail(step.rule)) continue;
        detail.clear();
        if ((answer = (ds.*step.check)(resource, detail, RUK_CHECK_GLOBAL_DATABASE))) {
            if (!(step.silentOn58 && answer == 58)) Add(texts, {number, resourceName, detail});
            return answer;
        }
    }
    detail.clear();
    if ((screen.MayFail(Rule::kPOUNames) || screen.MayFail(Rule::kPOUAndVariableNames)) &&
        (answer = ds.DsCheckVariablePOUAndTypeName(resource, detail, RUK_CHECK_GLOBAL_DATABASE))) {
        Add(texts, {resourceName});
        if (answer != 65) Add(texts, {detail});
        return answer;
    }
    detail.clear();
    if (screen.MayFail(Rule::kLocalAndParameterNames) &&
        (answer = ds.DsCheckLocalVarAndParameterName(resource, detail, RUK_CHECK_GLOBAL_DATABASE))) {
        Add(texts, {number, resourceName, detail});
        return answer;
    }
    if (screen.MayFail(Rule::kUnwiredInputsOutputs) &&
        (answer = ds.DsCheckInputOutputWired(resource, resourceName, number, &texts)))
        return answer;
    detail.clear();
    if (parametersRead && (answer = _CheckPOUParameters(resource, pous, parameters, detail))) {
        Add(texts, {number, resourceName, detail});
        return answer;
    }
    detail.clear();
    if ((answer = _CheckPOUName(target, pous, detail))) {
        Add(texts, {number, detail});
        return answer;
    }
    return 0;
}

// --- the project ------------------------------------------------------------------------------

int32_t Ruk_CDataServer::DsCheckGlobalDatabase(std::vector<std::string>& texts) {
    TraceScope trace("CheckGlobalDataBase");
    LibraryObjectsScope libraryObjects(*this);

    // Every attached library must exist and be up to date.
    for (const auto* library : m_pLibraries.OfType<Ruk_CTLibraries>()) {
        const int32_t status = DsGetLibraryStatusFromPath(library->m_FullPath);
        if (status == RUK_LIB_LINKED) continue;
        Add(texts, {library->m_FullPath});
        return status == RUK_LIB_NOT_UP_TO_DATE ? 111 : 109;
    }

    int32_t answer = Internal()._CheckGlobalDatabaseTypesAndConfigs(texts);
    if (answer) return answer;

    std::string detail;
    answer = DsCheckVariableAndDefinedName(detail, RUK_CHECK_DEFINED_WORDS_GRID);
    if (answer) {
        if (answer != 69) Add(texts, {detail});
        return answer;
    }

    // The rows of all resources are read at the first resource.
    CheckRows rows;
    bool rowsRead = false;
    Ruk_CObList configurations;
    DsGetConfigurations(configurations, 1, 0);
    for (const auto* configuration : configurations.OfType<Ruk_CTConfiguration>()) {
        detail.clear();
        if ((answer = DsCheckResourceName(configuration->m_RefConfiguration, detail))) {
            Add(texts, {detail});
            return answer;
        }
        detail.clear();
        if ((answer = DsCheckResourceNumber(nullptr, detail))) {
            Add(texts, {detail});
            return answer;
        }
        Ruk_CObList resources;
        DsGetResources(resources, configuration->m_RefConfiguration, 0);
        for (const auto* resource : resources.OfType<Ruk_CTResource>()) {
            if (!rowsRead) {
                ReadAllCheckRows(*this, rows);
                rowsRead = true;
            }
            answer = Internal()._CheckGlobalDatabaseResource(texts, resource->m_RefResource, resource->m_ResourceNb,
                                                  resource->m_Name, configuration->m_RefTarget, &rows);
            if (answer) return answer;
        }
    }
    return 0;
}

// --- one resource ------------------------------------------------------------------------------

int32_t Ruk_CDataServer::DsCheckGlobalDatabase(std::vector<std::string>& texts,
                                               const std::string& configurationName,
                                               const std::string& resourceName) {
    TraceScope trace("CheckGlobalDataBase");
    LibraryObjectsScope libraryObjects(*this);

    // The resource by the names of its configuration and of itself (the
    // last one read wins when several match).
    int32_t found = 0;
    {
        Ruk_CObList projects;
        DsGetProjects(projects);
        const auto* project = projects.GetAt<Ruk_CTProject>(0);
        if (!project) return 0;
        Ruk_CObList configurations;
        DsGetConfigurations(configurations, project->m_RefProject, 0);
        for (const auto* configuration : configurations.OfType<Ruk_CTConfiguration>()) {
            if (!NamesEqualNoCase(configuration->m_Name, configurationName)) continue;
            Ruk_CObList resources;
            DsGetResources(resources, configuration->m_RefConfiguration, 0);
            for (const auto* resource : resources.OfType<Ruk_CTResource>())
                if (NamesEqualNoCase(resource->m_Name, resourceName)) found = resource->m_RefResource;
        }
    }
    if (!found) return 0;

    int32_t answer = Internal()._CheckGlobalDatabaseTypesAndConfigs(texts);
    if (answer) return answer;

    std::string detail;
    answer = DsCheckVariableOfAResourceAndDefinedName(detail, RUK_CHECK_DEFINED_WORDS_GRID, found);
    if (answer) {
        if (answer != 69) Add(texts, {detail});
        return answer;
    }

    Ruk_CObList resources;
    DsGetAResource(resources, found, 0);
    const auto* resource = resources.GetAt<Ruk_CTResource>(0);
    if (!resource) return 0;
    Ruk_CObList configurations;
    DsGetAConfiguration(configurations, resource->m_RefConfiguration, 0);
    const auto* configuration = configurations.GetAt<Ruk_CTConfiguration>(0);
    const int32_t configurationReference = configuration ? configuration->m_RefConfiguration : 0;

    detail.clear();
    if ((answer = DsCheckResourceNameOfAResource(configurationReference, detail, resource->m_Name))) {
        Add(texts, {detail});
        return answer;
    }
    detail.clear();
    if ((answer = DsCheckResourceNumberOfAResource(configurationReference, detail, resource->m_ResourceNb))) {
        Add(texts, {detail});
        return answer;
    }
    return Internal()._CheckGlobalDatabaseResource(texts, resource->m_RefResource, resource->m_ResourceNb, resource->m_Name,
                                        configuration ? configuration->m_RefTarget : 0);
}

// --- one attached library -------------------------------------------------------------------------

int32_t Ruk_CDataServer::DsCheckTypeNameForLib(std::string& name, int32_t libraryReference) {
    Ruk_CObList types;
    if (!DsGetTypesForLib(types, libraryReference)) return 0;
    return ruk_ds::CheckTypeNames(types, name, false);
}

int32_t Ruk_CDataServer::DsCheckPOUParametersForLib(std::string& name, int32_t libraryReference) {
    Ruk_CObList parameterRows;
    if (!DsGetAllPOUParametersForLib(parameterRows, libraryReference)) return 0;
    const auto parameters = parameterRows.OfType<Ruk_CQParameterOfFFB>();
    // The parameters of each POU, in their order: each function and block
    // looks at its own only.
    std::unordered_map<int32_t, std::vector<const Ruk_CQParameterOfFFB*>> parametersOf;
    for (const auto* parameter : parameters) parametersOf[parameter->m_RefPOUs].push_back(parameter);
    static const std::vector<const Ruk_CQParameterOfFFB*> kNone;
    auto parametersOfPOU = [&parametersOf](int32_t pou) -> const std::vector<const Ruk_CQParameterOfFFB*>& {
        const auto found = parametersOf.find(pou);
        return found == parametersOf.end() ? kNone : found->second;
    };

    // The targets of the library: their parameter limits and generation.
    std::map<int32_t, const Ruk_CTTarget*> targets;
    Ruk_CObList targetRows;
    DsGetTargetForLib(targetRows, libraryReference);
    for (const auto* target : targetRows.OfType<Ruk_CTTarget>()) targets[target->m_RefTarget] = target;

    Ruk_CObList functions, blocks;
    DsGetAllFunctionsForLib(functions, libraryReference);
    DsGetAllFunctionBlocksForLib(blocks, libraryReference);

    // The limit and the name of each POU (a POU placed on several targets
    // keeps the limit of the last one listed).
    std::map<int32_t, int32_t> limits;
    std::map<int32_t, std::string> pouNames;
    auto limitOf = [&targets](int32_t target) {
        auto it = targets.find(target);
        const int32_t limit = it == targets.end() ? 0 : it->second->m_MaxParam;
        return limit > 0 ? limit : kDefaultParameterLimit;
    };

    for (const auto* function : functions.OfType<Ruk_CLibraryFFBEntry>()) {
        limits[function->m_lRefPOU] = limitOf(function->m_lRefTarget);
        pouNames[function->m_lRefPOU] = function->m_strPOUName;
        int returns = 0;
        for (const auto* parameter : parametersOfPOU(function->m_lRefPOU)) {
            if (parameter->m_RefParDirection != kGlobalReturnDirection) continue;
            ++returns;
            if (!NamesEqualNoCase(parameter->m_Name, function->m_strPOUName)) {
                name = function->m_strPOUName;
                return 95;
            }
        }
        if (returns != 1) {
            name = function->m_strPOUName;
            return 97;
        }
    }

    for (const auto* block : blocks.OfType<Ruk_CLibraryFFBEntry>()) {
        limits[block->m_lRefPOU] = limitOf(block->m_lRefTarget);
        pouNames[block->m_lRefPOU] = block->m_strPOUName;
        auto it = targets.find(block->m_lRefTarget);
        const bool generation3 = it != targets.end() && it->second->m_IsVelmora3 != 0;
        for (const auto* parameter : parametersOfPOU(block->m_lRefPOU)) {
            if (generation3 && (parameter->m_RefParDirection == kGlobalReturnDirection ||
                                parameter->m_RefParDirection == kGlobalOutputDirection))
                continue;
            if (NamesEqualNoCase(parameter->m_Name, block->m_strPOUName)) {
                name = block->m_strPOUName;
                return 96;
            }
        }
    }

    // Names, types and duplicates of every parameter, POU by POU (the rows
    // come grouped by POU); an unnamed parameter has no name to tell.
    std::set<std::string> names;
    int32_t current = 0;
    bool started = false;
    for (const auto* parameter : parameters) {
        if (!started || parameter->m_RefPOUs != current) {
            started = true;
            current = parameter->m_RefPOUs;
            names.clear();
        }
        if (parameter->m_Name.empty()) {
            name.clear();
            return 58;
        }
        name = parameter->m_Name;
        if (parameter->m_RefDefType == 0) return 85;
        if (!names.insert(NameToUpper(parameter->m_Name)).second) return 99;
    }
    // Then the number of parameters of each POU, in the order of the rows.
    for (const auto* parameter : parameters) {
        const auto& own = parametersOfPOU(parameter->m_RefPOUs);
        if (own.front() != parameter) continue;
        const auto limit = limits.find(parameter->m_RefPOUs);
        if (static_cast<int32_t>(own.size()) > (limit == limits.end() ? kDefaultParameterLimit : limit->second)) {
            const auto pouName = pouNames.find(parameter->m_RefPOUs);
            name = pouName == pouNames.end() ? std::string() : pouName->second;
            return 98;
        }
    }
    name.clear();
    return 0;
}

int32_t Ruk_CDataServer::DsCheckGlobalDatabaseForLib(std::vector<std::string>& texts, int32_t libraryReference) {
    TraceScope trace("CheckGlobalDataBaseForLib");

    std::string path;
    const int32_t status = DsGetLibraryStatusFromRef(libraryReference, path);
    if (status != RUK_LIB_LINKED) {
        Add(texts, {path});
        return status == RUK_LIB_NOT_UP_TO_DATE ? 111 : 109;
    }

    std::string detail;
    int32_t answer = DsCheckTypeRecursivityForLib(detail, libraryReference);
    if (answer) {
        if (answer == 81) Add(texts, {detail});
        return answer;
    }

    Ruk_CObList structures;
    DsGetStructureTypesForLib(structures, libraryReference);
    int32_t previous = 0;
    for (const auto* row : structures.OfType<Ruk_CQStructures>()) {
        if (row->m_Struct_RefDefType == previous) continue;
        previous = row->m_Struct_RefDefType;
        detail.clear();
        if ((answer = DsCheckStructureFieldsForLib(row->m_Struct_RefDefType, detail, libraryReference))) {
            Add(texts, {detail});
            return answer;
        }
    }

    detail.clear();
    if ((answer = DsCheckTypeNameForLib(detail, libraryReference))) {
        if (answer == 86 || answer == 106) Add(texts, {detail});
        return answer;
    }

    detail.clear();
    if ((answer = DsCheckPOUParametersForLib(detail, libraryReference))) {
        Add(texts, {path, std::string(), detail});
        return answer;
    }
    return 0;
}
