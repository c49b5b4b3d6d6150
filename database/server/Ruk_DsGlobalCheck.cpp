// The consistency check that runs before a build: a fixed chain of name,
// number, type and wiring checks over the project, one resource or one
// attached library. The chain stops at the first rule that fails and
// answers its message number; the texts that message needs go into the
// caller's list. Nothing is changed.
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

constexpr int32_t kReturnDirection = 3;
constexpr int32_t kOutputDirection = 4;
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

// The variables the screen of the check compares, by resource. Names and
// addresses are kept as hashes of their texts with the letters A-Z folded:
// texts that fold alike hash alike, and two texts that merely share a hash
// only make the screen flag a rule, whose own query then decides.
struct Ruk_CDataServerInternal::Ruk_SGlobalCheckVariables {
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
    // False when the rows could not be read (every rule then runs).
    bool read = false;
    std::unordered_map<int64_t, std::vector<Variable>> byResource;
};

namespace {

using CheckVariables = Ruk_CDataServerInternal::Ruk_SGlobalCheckVariables;
using CheckVariable = CheckVariables::Variable;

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

// The text of a column (a null gives the empty text).
std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string_view(text,
                                   static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string_view();
}

// Whether an integer column holds one of `values`; a null or a value of
// another kind counts as holding one.
bool MayHoldInteger(sqlite3_stmt* statement, int column, std::initializer_list<int64_t> values) {
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) return true;
    const int64_t value = sqlite3_column_int64(statement, column);
    for (int64_t v : values)
        if (v == value) return true;
    return false;
}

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

// The screen's view of the statement's current row.
CheckVariable CheckVariableOf(sqlite3_stmt* row) {
    // The system's channel variables (instance kind 4) may carry the prefix.
    constexpr int64_t kChannelInstance = 4;
    CheckVariable variable;
    variable.scope = sqlite3_column_int64(row, kCheckScope);
    variable.owner = sqlite3_column_int64(row, kCheckOwner);
    const std::string_view name = ColumnText(row, kCheckName);
    variable.name = FoldedHash(name);
    variable.nameEmpty = name.empty();
    const std::string_view address = ColumnText(row, kCheckAddress);
    variable.hasAddress = !address.empty();
    if (variable.hasAddress) variable.address = FoldedHash(address);
    const bool channel = sqlite3_column_type(row, kCheckInstance) == SQLITE_INTEGER &&
                         sqlite3_column_int64(row, kCheckInstance) == kChannelInstance;
    auto folded = [&name](size_t i) {
        return name[i] >= 'a' && name[i] <= 'z' ? name[i] - 'a' + 'A' : name[i];
    };
    variable.ioPrefix =
        !channel && name.size() >= 3 && name[0] == '_' && folded(1) == 'I' && folded(2) == 'O';
    variable.typeMayBeNone = MayHoldInteger(row, kCheckType, {0});
    variable.mayBeUnwired = MayHoldInteger(row, kCheckDirection, {1, 2}) &&
                            (sqlite3_column_type(row, kCheckWiring) == SQLITE_NULL ||
                             sqlite3_column_bytes(row, kCheckWiring) == 0);
    return variable;
}

// The variables of one resource: its globals and the locals of its POUs.
void ReadResourceCheckVariables(Ruk_CDataServer& ds, int32_t resource, CheckVariables& out) {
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
        std::vector<CheckVariable>& variables = out.byResource[resource];
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement.get())) == SQLITE_ROW)
            variables.push_back(CheckVariableOf(statement.get()));
        out.read = step == SQLITE_DONE;
    } catch (const dao::Exception&) {
        out.read = false;
    }
    if (!out.read) out.byResource.clear();
}

// The variables of every resource, in one pass over the variables and one
// over the POUs: the same rows as the read of each resource (a global is
// the resource's by its owner, a local by the resource of its POU), in
// another order, which the screen does not depend on.
void ReadAllCheckVariables(Ruk_CDataServer& ds, CheckVariables& out) {
    dao::Database* db = ds._IsOpen() ? ds.GetDatabase() : nullptr;
    if (!db) return;
    try {
        // Only a whole number matches a resource's key, as in the read of
        // one resource.
        std::unordered_map<int64_t, int64_t> resourceOfPOU;
        {
            dao::CachedStatement statement(*db, "SELECT P.RefPOUs, P.RefResource FROM POUs AS P");
            int step = SQLITE_ROW;
            while ((step = sqlite3_step(statement.get())) == SQLITE_ROW)
                if (sqlite3_column_type(statement.get(), 0) == SQLITE_INTEGER &&
                    sqlite3_column_type(statement.get(), 1) == SQLITE_INTEGER)
                    resourceOfPOU[sqlite3_column_int64(statement.get(), 0)] =
                        sqlite3_column_int64(statement.get(), 1);
            if (step != SQLITE_DONE) return;
        }
        dao::CachedStatement statement(*db, std::string("SELECT ") + kGlobalCheckColumns +
                                                " FROM Symbols AS S WHERE S.RefScope = 1 OR S.RefScope = 2");
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = statement.get();
            if (sqlite3_column_type(row, kCheckOwner) != SQLITE_INTEGER) continue;
            const int64_t owner = sqlite3_column_int64(row, kCheckOwner);
            int64_t resource = owner;
            if (sqlite3_column_int64(row, kCheckScope) != RUK_SCOPE_GLOBAL) {
                const auto found = resourceOfPOU.find(owner);
                if (found == resourceOfPOU.end()) continue;
                resource = found->second;
            }
            out.byResource[resource].push_back(CheckVariableOf(row));
        }
        out.read = step == SQLITE_DONE;
    } catch (const dao::Exception&) {
        out.read = false;
    }
    if (!out.read) out.byResource.clear();
}

GlobalCheckScreen::GlobalCheckScreen(const std::vector<CheckVariable>* variables,
                                     const std::vector<CheckedPOU>* pous,
                                     const std::vector<CheckedParameter>* parameters) {
    if (!pous || !variables) return;

    std::unordered_set<uint64_t> addresses;
    std::unordered_set<uint64_t> names;
    for (const CheckVariable& variable : *variables) {
        const bool global = variable.scope == RUK_SCOPE_GLOBAL;
        if (variable.hasAddress && !addresses.insert(variable.address).second)
            Flag(GlobalCheckRule::kUserAddress);
        if (variable.ioPrefix) Flag(GlobalCheckRule::kIOPrefix);
        if (global && variable.nameEmpty) Flag(GlobalCheckRule::kGlobalNames);
        // A global's name is unique in the resource, a local's in its POU.
        if (!names
                 .insert(NumberedNameKey(variable.owner, variable.name) ^
                         static_cast<uint64_t>(variable.scope))
                 .second)
            Flag(global ? GlobalCheckRule::kGlobalNames : GlobalCheckRule::kLocalNames);
        if (variable.typeMayBeNone) Flag(GlobalCheckRule::kVariableTypes);
        if (global && variable.mayBeUnwired) Flag(GlobalCheckRule::kUnwiredInputsOutputs);
    }

    std::unordered_set<uint64_t> pouNames;
    for (const CheckedPOU& pou : *pous)
        if (pou.m_Name.empty() || !pouNames.insert(FoldedHash(pou.m_Name)).second)
            Flag(GlobalCheckRule::kPOUNames);
    std::unordered_set<uint64_t> parameterNames;
    if (parameters) {
        for (const CheckedParameter& parameter : *parameters)
            parameterNames.insert(
                NumberedNameKey(parameter.m_RefPOUs, FoldedHash(parameter.m_Name)));
    } else {
        Flag(GlobalCheckRule::kLocalAndParameterNames);
    }
    for (const CheckVariable& variable : *variables) {
        if (pouNames.count(variable.name)) Flag(GlobalCheckRule::kPOUAndVariableNames);
        if (variable.scope == RUK_SCOPE_LOCAL &&
            parameterNames.count(NumberedNameKey(variable.owner, variable.name)))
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
                                                      int32_t target, const Ruk_SGlobalCheckVariables* variables) {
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
    // the POU checks at the end of the chain.
    std::vector<CheckedPOU> pous;
    const bool pousRead = ReadCheckedPOUs(ds, resource, pous);
    std::vector<CheckedParameter> parameters;
    const bool parametersRead = pousRead && ReadCheckedParameters(ds, resource, parameters);
    CheckVariables own;
    if (!variables && pousRead) {
        ReadResourceCheckVariables(ds, resource, own);
        variables = &own;
    }
    static const std::vector<CheckVariable> kNoVariables;
    const std::vector<CheckVariable>* resourceVariables = nullptr;
    if (variables && variables->read) {
        const auto found = variables->byResource.find(resource);
        resourceVariables = found != variables->byResource.end() ? &found->second : &kNoVariables;
    }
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

    // The variables of all resources are read at the first resource.
    CheckVariables variables;
    bool variablesRead = false;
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
            if (!variablesRead) {
                ReadAllCheckVariables(*this, variables);
                variablesRead = true;
            }
            answer = Internal()._CheckGlobalDatabaseResource(texts, resource->m_RefResource, resource->m_ResourceNb,
                                                  resource->m_Name, configuration->m_RefTarget, &variables);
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
        for (const auto* parameter : parameters) {
            if (parameter->m_RefPOUs != function->m_lRefPOU || parameter->m_RefParDirection != kReturnDirection)
                continue;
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
        for (const auto* parameter : parameters) {
            if (parameter->m_RefPOUs != block->m_lRefPOU) continue;
            if (generation3 && (parameter->m_RefParDirection == kReturnDirection ||
                                parameter->m_RefParDirection == kOutputDirection))
                continue;
            if (NamesEqualNoCase(parameter->m_Name, block->m_strPOUName)) {
                name = block->m_strPOUName;
                return 96;
            }
        }
    }

    // Names, types, duplicates and counts, POU by POU (the rows come
    // grouped by POU).
    auto tooMany = [&](int32_t pou, int32_t count) {
        auto it = limits.find(pou);
        const int32_t limit = it == limits.end() ? kDefaultParameterLimit : it->second;
        if (count <= limit) return false;
        name = pouNames.count(pou) ? pouNames[pou] : std::string();
        return true;
    };
    std::set<std::string> names;
    int32_t count = 0;
    int32_t current = 0;
    bool started = false;
    for (const auto* parameter : parameters) {
        if (!started || parameter->m_RefPOUs != current) {
            if (started && tooMany(current, count)) return 98;
            started = true;
            current = parameter->m_RefPOUs;
            count = 0;
            names.clear();
        }
        ++count;
        if (parameter->m_Name.empty()) return 58;
        name = parameter->m_Name;
        if (parameter->m_RefDefType == 0) return 85;
        if (!names.insert(NameToUpper(parameter->m_Name)).second) return 99;
    }
    if (started && tooMany(current, count)) return 98;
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
