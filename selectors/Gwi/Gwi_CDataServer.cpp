/*
 * Builds and serves the lists of variables, parameters, defined words and system variables of a
 * POU or a whole configuration from the project database. Two static getters find a server in a
 * process-wide cache and run its load, which compares modification stamps and rebuilds only on a
 * difference. A load fills the type, array and direction tables first, because _AddEntry
 * classifies each later row through them before _CreateEntry makes the entry. Arrays, structures,
 * instances and integers become trees whose children the Expand methods create through the same
 * path. Top-level entries are owned by m_AllEntries and children by their tree; m_Keys and the
 * flat lists hold raw pointers.
 */
#include "selectors/Gwi/Gwi_CDataServer.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/settings/LanguageTexts.h"

namespace {

using plat::text::EqualsNoCase;

void Message(const std::string& text) { plat::usermsg::MessageBox(text); }

// Structure fields and array elements get this fixed instance mark, where symbols and parameters
// take theirs from the database row.
constexpr int32_t kElementMark = 1;
// Values of m_RefDataType that make a type open as an array or a structure; with another code a
// type is filed as elementary or derived.
constexpr int32_t kArrayCode = 4, kStructureCode = 5;
// The first two are compared with m_RefPOUtype, the last with m_RefLanguage. A POU of type
// kProgram has no parameter list and is the only kind that LoadConfig reads local variables from.
constexpr int32_t kProgram = 1, kFunctionBlock = 3, kLanguageFBD = 5;

// The integer types whose values open into bits, with their highest bit.
int HighestBit(const std::string& type) {
    // The comparison is by exact type name, so a derived type with a name of its own does not open
    // into bits even if it is based on an integer.
    for (const char* t : {"UINT", "WORD", "INT"})
        if (type == t) return 15;
    for (const char* t : {"LWORD", "ULINT", "LINT"})
        if (type == t) return 63;
    for (const char* t : {"BYTE", "USINT", "SINT"})
        if (type == t) return 7;
    for (const char* t : {"DINT", "UDINT", "DWORD"})
        if (type == t) return 31;
    // With -1 _CreateEntry falls through to a plain variable, and the loop in ExpandBits would
    // create no child.
    return -1;
}

// The fifteen system variables and their elementary types.
struct SystemVariable {
    const char* name;
    int32_t type;
};
constexpr SystemVariable kSystemVariables[] = {
    {"__SYSVA_RESNAME", 6},     {"__SYSVA_SCANCNT", 3},     {"__SYSVA_CYCLECNT", 3},   {"__SYSVA_KVBPERR", 1},
    {"__SYSVA_KVBCERR", 1},     {"__SYSVA_TCYCYCTIME", 5},  {"__SYSVA_TCYCURRENT", 5}, {"__SYSVA_TCYMAXIMUM", 5},
    {"__SYSVA_TCYOVERFLOW", 3}, {"__SYSVA_RESMODE", 2},     {"__SYSVA_CCEXEC", 1},     {"__SYSVA_WNGCMPTNM", 6},
    {"__SYSVA_WNGCMD", 2},      {"__SYSVA_WNGARG", 3},      {"__SYSVA_WNGNUM", 3},
};

// The type categories of the type list, in its order, by their index of GetTypeText.
constexpr const char* kElementaryCategories[] = {"BOOL", "SINT",  "USINT", "BYTE", "INT",  "UINT",
                                                 "WORD", "DINT",  "UDINT", "DWORD", "LINT", "ULINT",
                                                 "LWORD", "REAL", "LREAL", "TIME", "DATE", "STRING"};

// The map is built on first use, so it does not depend on the initialization order of other
// statics. Servers sit behind unique_ptr and keep their address while the map grows, so a returned
// reference holds until DeleteAllDataServers.
std::map<std::string, std::unique_ptr<Gwi_CDataServer>>& Cache() {
    static std::map<std::string, std::unique_ptr<Gwi_CDataServer>> cache;
    return cache;
}
// Shared by every configuration-scope server.
size_t g_lastResourceCount = 0;
// The resource that the last rebuilding LoadConfig was narrowed to, or 0 when it took all
// resources.
int32_t g_lastSingleResource = 0;

// A signed decimal number at `at`; false when none starts there.
bool ReadNumber(const std::string& text, size_t& at, int32_t& value) {
    // For "-5..5" with at 0, the sign moves start to 1, the digit scan stops at 2, value becomes
    // -5 and at becomes 2.
    size_t start = at;
    if (start < text.size() && text[start] == '-') ++start;
    size_t end = start;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // A lone minus sign is no number. On this path neither at nor value has been touched, so the
    // caller can choose its own default.
    if (end == start) return false;
    value = static_cast<int32_t>(std::atol(text.substr(at, end - at).c_str()));
    at = end;
    return true;
}

}  // namespace

// Only the identity is stored here. The tables stay empty until Load or LoadConfig runs, which
// both getters do before they return the server.
Gwi_CDataServer::Gwi_CDataServer(std::string projectPath, std::string projectName, int32_t configuration,
                                 std::string configurationName, int32_t resource, std::string resourceName,
                                 int32_t pou, std::string pouName)
    : m_strProjectPath(std::move(projectPath)), m_strProjectName(std::move(projectName)),
      m_lConfiguration(configuration), m_strConfigurationName(std::move(configurationName)), m_lResource(resource),
      m_strResourceName(std::move(resourceName)), m_lPOU(pou), m_strPOUName(std::move(pouName)) {}

Gwi_CDataServer::~Gwi_CDataServer() = default;

// --- the cache --------------------------------------------------------------

Gwi_CDataServer& Gwi_CDataServer::GetPOUDataServer(Ruk_CDataServer* db, const std::string& projectName,
                                                   int32_t configuration, const std::string& configurationName,
                                                   int32_t resource, const std::string& resourceName, int32_t pou,
                                                   const std::string& pouName) {
    // The caller's connection sees every committed change of the project
    // database, so it is used as it stands (not opened again).
    const std::string path = db ? db->DsGetOpenedPrjFile() : std::string();
    // Configuration 1, resource 2 and POU 3 give "P[path]!C1!R2!P3". Names are not part of the
    // key, so a renamed POU still finds its server, which keeps the names it was created with.
    const std::string key = "P[" + path + "]!C" + std::to_string(configuration) + "!R" + std::to_string(resource) +
                            "!P" + std::to_string(pou);
    // The index operator inserts an empty pointer for a new key, and the reference lets it be
    // filled in place.
    auto& server = Cache()[key];
    if (!server)
        server = std::make_unique<Gwi_CDataServer>(path, projectName, configuration, configurationName, resource,
                                                   resourceName, pou, pouName);
    // Runs on each request, also for a cached server. When it rebuilds, entry pointers taken from
    // an earlier request are no longer valid.
    server->Load(db);
    return *server;
}

Gwi_CDataServer& Gwi_CDataServer::GetConfigDataServer(Ruk_CDataServer* db, const std::string& projectName,
                                                      int32_t configuration, const std::string& configurationName,
                                                      int32_t resource, const std::string& resourceName) {
    const std::string path = db ? db->DsGetOpenedPrjFile() : std::string();
    // One server covers the configuration whatever resource is asked for; the resource only
    // narrows the load below. Without the "!R" and "!P" parts the key cannot meet one made by
    // GetPOUDataServer.
    const std::string key = "P[" + path + "]!C" + std::to_string(configuration);
    auto& server = Cache()[key];
    if (!server) {
        server = std::make_unique<Gwi_CDataServer>(path, projectName, configuration, configurationName, resource,
                                                   resourceName, 0, std::string());
        // Locals of several programs and globals of several resources share one m_Keys here, so
        // equal names would collide under bare keys. The mark has to be set before the first load,
        // since keys are built while entries are created.
        server->m_bQualifiedKeys = 1;
        // Makes GetTypeList add the type names read from the database to its fixed categories.
        server->m_bAllTypeNames = 1;
    }
    server->LoadConfig(db, resource);
    return *server;
}

// Destroys the servers with all their entries, so each reference or entry pointer handed out
// before must be dropped by its holder.
void Gwi_CDataServer::DeleteAllDataServers() {
    Cache().clear();
    g_lastResourceCount = 0;
    g_lastSingleResource = 0;
}

// --- loads ------------------------------------------------------------------

void Gwi_CDataServer::Load(Ruk_CDataServer* db) {
    const int32_t stamp = _ReadResourceModifDateTime(db, m_lResource);
    // Stamp 0 is what a failed read returns. It never counts as up to date, so such a server is
    // rebuilt at the next request instead of keeping an incomplete state.
    if (m_lStamp != 0 && m_lStamp == stamp) {
        m_bReloaded = 0;
        return;
    }
    m_bReloaded = 1;
    m_lStamp = stamp;
    _ClearAll();
    _CreateProjectTables();
    // The reads up to the groups have to come before any variable: _AddEntry copies the texts of
    // type, direction and group into the entry, and tables filled later would not reach it.
    _ReadDirections(db);
    _ReadDimensionsForArrays(db);
    _ReadTypes(db, m_lResource);
    _ReadGroups(db);
    const int32_t type = _ReadPOUType(db);
    m_bHasParameters = type != kProgram;
    // Parameters come before locals and locals before globals. _CreateEntry skips a key that is
    // already taken, so with equal names the parameter stays, then the local.
    if (m_bHasParameters) _ReadParameters(db);
    _ReadLocalVariables(db);
    _ReadGloabalVariables(db);
    _ReadDefinedWords(db);
    _ReadSystemVariables(db);
}

void Gwi_CDataServer::LoadConfig(Ruk_CDataServer* db, int32_t resource) {
    Ruk_CObList resources;
    // A positive number loads just that resource; zero or less loads all resources of
    // m_lConfiguration.
    const bool single = resource > 0;
    if (db) {
        if (single)
            db->DsGetAResource(resources, resource);
        else
            db->DsGetResources(resources, m_lConfiguration);
    }
    const auto rows = resources.OfType<Ruk_CTResource>();
    bool changed = false;
    // The loop goes on after the first difference so that each row's stamp is recorded. Leaving
    // early would make the next call find the remaining rows changed and rebuild again.
    for (const auto* row : rows) {
        auto it = m_ResourceStamps.find(row->m_RefResource);
        if (it == m_ResourceStamps.end() || it->second != row->m_LastModifDate) {
            m_ResourceStamps[row->m_RefResource] = row->m_LastModifDate;
            changed = true;
        }
    }
    const int32_t argument = single ? resource : 0;
    // Stamps alone cannot show a deleted resource, which has no row left to compare, nor a switch
    // to another resource whose stamp is already known. The row count and the argument are
    // compared for these cases.
    if (!changed && rows.size() == g_lastResourceCount && argument == g_lastSingleResource) {
        m_bReloaded = 0;
        return;
    }
    m_bReloaded = 1;
    _ClearAll();
    _CreateProjectTables();
    _ReadDirections(db);
    _ReadDimensionsForArrays(db);
    for (const auto* row : rows) {
        // The reads below take their resource and POU from the members and not from arguments, so
        // the members are moved along with the loop. Afterwards they hold the last resource and
        // the last program visited.
        m_lStamp = row->m_LastModifDate;
        m_lResource = row->m_RefResource;
        m_strResourceName = row->m_Name;
        Ruk_CObList pous;
        db->DsGetPOUs(pous, m_lResource);
        // Needed before the variables of this resource, which are classified by these tables. With
        // several resources m_TypeNames can receive a name more than once, which GetTypeList
        // filters out.
        _ReadTypes(db, m_lResource);
        for (const auto* pou : pous.OfType<Ruk_CTPOU>()) {
            if (pou->m_RefPOUtype != kProgram) continue;
            m_lPOU = pou->m_RefPOUs;
            m_strPOUName = pou->m_Name;
            _ReadLocalVariables(db);
        }
        _ReadGloabalVariables(db);
    }
    // Words and system variables belong to no resource and are read once, after the loop. With
    // empty POU and resource names a system variable gets a key such as "__SYSVA_SCANCNT@.".
    _ReadDefinedWords(db);
    _ReadSystemVariables(db);
    g_lastResourceCount = rows.size();
    g_lastSingleResource = argument;
}

void Gwi_CDataServer::AddNewVariable(const Ruk_CTSymbols& row, Ruk_CDataServer* db) {
    // Scope 1 is global and any other value is filed as local. If the key is already taken,
    // _CreateEntry leaves the existing entry as it is.
    _AddVariable(db, row.m_RefScope == 1 ? GWI_SCOPE_GLOBAL : GWI_SCOPE_LOCAL, row);
    // Taking over the current stamp makes the next load treat the tables as up to date, so adding
    // one variable costs no full rebuild. A change that moves the stamp after this point still
    // causes one.
    m_lStamp = _ReadResourceModifDateTime(db, m_lResource);
    m_ResourceStamps[m_lResource] = m_lStamp;
}

void Gwi_CDataServer::_ClearAll() {
    // Destroying the entries leaves the raw pointers in m_Keys, m_Aliases and the lists dangling,
    // so these must be emptied in the same pass with nothing read in between. The stamps stay: the
    // loads store the new ones before they call this, and clearing them would force another
    // rebuild.
    m_AllEntries.clear();
    m_Groups.RemoveAll();
    m_DerivedNames.clear();
    m_BlockNames.clear();
    m_StructureNames.clear();
    m_ArrayNames.clear();
    m_DataTypeCodes.clear();
    m_ElementTypes.clear();
    m_ArrayDimensions.clear();
    m_Keys.clear();
    m_Aliases.clear();
    m_ElementaryNames.clear();
    m_TypeNames.clear();
    m_Directions.clear();
    m_ParDirections.clear();
    for (auto* list : {&m_Variables, &m_LocalVariables, &m_Parameters, &m_DefinedWords, &m_SystemVariables,
                       &m_FBInstances, &m_LocalFBInstances})
        list->clear();
}

void Gwi_CDataServer::_CreateProjectTables() {
    // Library 0 stands for the project itself. Indexing creates its empty inner tables, so later
    // look-ups with find meet a table even if no type was read.
    m_DerivedNames[0];
    m_StructureNames[0];
    m_ArrayNames[0];
    m_DataTypeCodes[0];
    m_ElementTypes[0];
}

int32_t Gwi_CDataServer::_ReadResourceModifDateTime(Ruk_CDataServer* db, int32_t resource) {
    Ruk_CObList rows;
    // The Ds calls report success as 1, and any other result is treated as a failure. A null db is
    // caught first by the short circuit, here and in the other read methods.
    if (!db || db->DsGetAResource(rows, resource) != 1) {
        Message("Gwi_CDataServer::_ReadResourceModifDateTime, impossible to get a resource");
        return 0;
    }
    auto* row = rows.GetAt<Ruk_CTResource>(0);
    return row ? row->m_LastModifDate : 0;
}

void Gwi_CDataServer::_ReadDirections(Ruk_CDataServer* db) {
    Ruk_CFieldInfo directions, parameterDirections;
    // Both lists are read before either table is filled, so a failure leaves both empty, and
    // entries then show an empty direction text.
    if (!db || db->DsGetParameterFields(directions, "Direction", "RefDirection", 2, 1) != 1 ||
        db->DsGetParameterFields(parameterDirections, "Parameter direction", "RefParDirection", 2, 1) != 1) {
        Message("Gwi_CDataServer::_ReadDirections, unable to read directions");
        return;
    }
    for (auto* choice : directions.m_Choices.OfType<Ruk_CParameter>())
        m_Directions[choice->m_lIdentifier] = choice->m_strName;
    for (auto* choice : parameterDirections.m_Choices.OfType<Ruk_CParameter>())
        m_ParDirections[choice->m_lIdentifier] = choice->m_strName;
}

void Gwi_CDataServer::_ReadDimensionsForArrays(Ruk_CDataServer* db) {
    // One list per library receives the dimension rows of all its array types; ExpandArrayType
    // picks those of its own type out of it.
    if (!db || db->DsGetDimensionForArrays(m_ArrayDimensions[0]) != 1) {
        Message("Gwi_CDataServer::_ReadDimensionsForArrays, unable to read arrays dimensions");
        return;
    }
    Ruk_CObList libraries;
    if (db->DsGetLibraries(libraries) != 1) {
        Message("Gwi_CDataServer::_ReadDimensionsForArrays, unable to read library arrays dimensions");
        return;
    }
    // A library that fails is reported and the loop goes on, so the arrays of the other libraries
    // can still be opened.
    for (auto* library : libraries.OfType<Ruk_CTLibraries>())
        if (db->DsGetDimensionForArraysForlib(m_ArrayDimensions[library->m_RefLibrary], library->m_RefLibrary) != 1)
            Message("Gwi_CDataServer::_ReadDimensionsForArrays, unable to read one library arrays dimensions");
}

void Gwi_CDataServer::_FileTypeRows(int32_t library, Ruk_CObList& rows) {
    for (auto* row : rows.OfType<Ruk_CTDefinitionType>()) {
        m_DataTypeCodes[library][row->m_RefDefType] = row->m_RefDataType;
        // For an array type this pair names the element type and the library it lives in, which
        // need not be the library of the array. ExpandArrayType reads it.
        m_ElementTypes[library][row->m_RefDefType] = {row->m_RefDefType1, row->m_RefLibrary};
    }
}

void Gwi_CDataServer::_ReadTypes(Ruk_CDataServer* db, int32_t resource) {
    Ruk_CObList rows;
    if (!db || db->DsGetTypes(rows, nullptr) != 1) {
        Message("Gwi_CDataServer::_ReadTypes, unable to read types definitions");
        return;
    }
    // The loop below sorts each choice by its data type code, so the project's codes have to be
    // filed first.
    _FileTypeRows(0, rows);
    Ruk_CFieldInfo types;
    if (db->DsGetParameterType(types, resource) != 1) {
        Message("Gwi_CDataServer::_ReadTypes, impossible to get types");
        return;
    }
    if (types.m_Choices.IsEmpty()) {
        Message("Gwi_CDataServer::_ReadTypes, types not read");
        return;
    }
    for (auto* choice : types.m_Choices.OfType<Ruk_CParameter>()) {
        const int32_t library = choice->m_lRefLibrary, reference = choice->m_lReference;
        // Choices from another source are blocks that can be instantiated. They are kept apart
        // because their references count separately from data types, and they skip m_TypeNames, so
        // IsTypeName does not know them.
        if (choice->m_strSource != "Definition type") {
            m_BlockNames[library][reference] = choice->m_strName;
            continue;
        }
        // References up to 6 form one elementary table shared by all libraries, which is why
        // _GetTypeTexts ignores the library for types below 7.
        if (choice->m_bElementary && reference <= 6) {
            m_ElementaryNames[reference] = choice->m_strName;
        } else {
            // A library's rows are read when its first type turns up. Its entry in m_DataTypeCodes
            // marks it as done, so further choices, and further resources in LoadConfig, do not
            // query it again.
            if (library != 0 && !m_DataTypeCodes.count(library)) {
                m_DerivedNames[library];
                m_StructureNames[library];
                m_ArrayNames[library];
                m_DataTypeCodes[library];
                m_ElementTypes[library];
                Ruk_CObList libraryRows;
                if (db->DsGetTypesForLib(libraryRows, library) != 1) {
                    Message("Gwi_CDataServer::_ReadTypes, unable to read types definitions for library " +
                            std::to_string(library));
                    return;
                }
                _FileTypeRows(library, libraryRows);
            }
            // Indexing yields 0 for a reference without a row, which is neither array nor
            // structure, so the name goes to the elementary or derived table.
            const int32_t code = m_DataTypeCodes[library][reference];
            if (code == kArrayCode)
                m_ArrayNames[library][reference] = choice->m_strName;
            else if (code == kStructureCode)
                m_StructureNames[library][reference] = choice->m_strName;
            else if (reference < 7)
                m_ElementaryNames[reference] = choice->m_strName;
            else
                m_DerivedNames[library][reference] = choice->m_strName;
        }
        m_TypeNames.push_back(choice->m_strName);
    }
}

void Gwi_CDataServer::_ReadGroups(Ruk_CDataServer* db) {
    if (db) db->DsGetGroups(m_Groups, m_lResource);
}

// The row of the scope's POU (the messages name the POU type read).
const Ruk_CTPOU* Gwi_CDataServer::_ReadPOURow(Ruk_CDataServer* db, Ruk_CObList& rows) const {
    if (!db || db->DsGetAPOU(rows, m_lPOU) != 1) {
        Message("Gwi_CDataServer::_ReadPOUType, impossible to get a POU");
        return nullptr;
    }
    // The returned pointer comes out of rows, so a caller has to keep that list alive while it
    // uses the row.
    auto* row = rows.GetAt<Ruk_CTPOU>(0);
    if (!row) Message("Gwi_CDataServer::_ReadPOUType, POU not found");
    return row;
}

int32_t Gwi_CDataServer::_ReadPOUType(Ruk_CDataServer* db) {
    Ruk_CObList rows;
    const Ruk_CTPOU* row = _ReadPOURow(db, rows);
    // A POU that could not be read gives 0, which matches none of the type constants.
    return row ? row->m_RefPOUtype : 0;
}

int Gwi_CDataServer::_IsIec61499Block(Ruk_CDataServer* db) {
    Ruk_CObList rows;
    const Ruk_CTPOU* row = _ReadPOURow(db, rows);
    // All three must hold: the 1499 flag, the function block type and the FBD language. A row that
    // could not be read counts as no such block.
    return row && row->m_Is1499 && row->m_RefPOUtype == kFunctionBlock && row->m_RefLanguage == kLanguageFBD;
}

void Gwi_CDataServer::_ReadParameters(Ruk_CDataServer* db) {
    Ruk_CObList rows;
    if (!db) return;
    if (db->DsGetFFBParameterFromPOU(rows, m_lPOU) != 1)
        Message("Gwi_CDataServer::_ReadParameters, impossible to get parameters");
    const int filter = _IsIec61499Block(db);
    for (auto* row : rows.OfType<Ruk_CQParameterOfFFB>()) {
        // For an IEC 61499 block only directions 1, 3, 5 and 6 are listed; a row with direction 2,
        // for example, is left out there but added for other POUs.
        const int32_t d = row->m_RefParDirection;
        if (!filter || d == 1 || d == 3 || d == 5 || d == 6) _AddParameter(db, GWI_SCOPE_PARAMETER, *row, nullptr);
    }
}

void Gwi_CDataServer::_ReadLocalVariables(Ruk_CDataServer* db) {
    Ruk_CObList rows;
    // The POU comes from m_lPOU, which LoadConfig sets anew for each program before it calls this.
    if (!db || db->DsGetLocalVariablesFromAPOU(rows, m_lPOU) != 1) {
        Message("Gwi_CDataServer::_ReadLocalVariables, impossible to get local variables");
        return;
    }
    _AddVariables(db, GWI_SCOPE_LOCAL, rows);
}

void Gwi_CDataServer::_ReadGloabalVariables(Ruk_CDataServer* db) {
    Ruk_CObList rows;
    if (!db || db->DsGetGlobalVariablesFromResource(rows, m_lResource) != 1) {
        Message("Gwi_CDataServer::_ReadGloabalVariables, impossible to get global variables");
        return;
    }
    _AddVariables(db, GWI_SCOPE_GLOBAL, rows);
}

void Gwi_CDataServer::_ReadDefinedWords(Ruk_CDataServer* db) {
    Ruk_CObList rows;
    if (!db) return;
    if (db->DsGetDefinedWords(rows) != 1) Message("Gwi_CDataServer::_ReadDefinedWords, impossible to get defined words");
    for (auto* row : rows.OfType<Ruk_CTDefines>()) {
        auto word = std::make_unique<Gwi_CDefinedWord>(row->m_Name, row->m_Define, row->m_SingleTextLine);
        // Words are keyed by their bare name, also when the server uses qualified keys. The
        // assignment replaces an entry already stored under that name, unlike _CreateEntry, which
        // gives way to it.
        m_Keys[word->GetName()] = word.get();
        m_DefinedWords.push_back(word.get());
        m_AllEntries.push_back(std::move(word));
    }
}

void Gwi_CDataServer::_ReadSystemVariables(Ruk_CDataServer* db) {
    for (const auto& variable : kSystemVariables) {
        EntryValues values;
        values.name = variable.name;
        // Looked up in m_Directions, not in the parameter directions, since the system scope is
        // not a parameter scope.
        values.direction = 3;
        values.type = variable.type;
        _AddEntry(db, GWI_SCOPE_SYSTEM, values, nullptr);
    }
}

// --- entries ----------------------------------------------------------------

void Gwi_CDataServer::_AddVariables(Ruk_CDataServer* db, int scope, Ruk_CObList& rows) {
    for (auto* row : rows.OfType<Ruk_CTSymbols>()) _AddVariable(db, scope, *row);
}

void Gwi_CDataServer::_AddVariable(Ruk_CDataServer* db, int scope, const Ruk_CTSymbols& row) {
    EntryValues values;
    Ruk_CObList resources;
    // The names come from the database rows and not from the members, so an entry shows the
    // current names even if the server was cached under older ones.
    if (db && db->DsGetAResource(resources, m_lResource) == 1) {
        if (auto* resource = resources.GetAt<Ruk_CTResource>(0)) values.resourceName = resource->m_Name;
        if (row.m_RefScope == 2) {
            Ruk_CObList pous;
            if (db->DsGetAPOU(pous, m_lPOU) == 1)
                if (auto* pou = pous.GetAt<Ruk_CTPOU>(0)) values.pouName = pou->m_Name;
        }
    }
    values.name = row.m_Name;
    values.alias = row.m_Alias;
    values.comment = row.m_SingleTextLine;
    values.wiring = row.m_Wiring;
    values.symbol = row.m_RefSymbols;
    values.direction = row.m_RefDirection;
    values.type = row.m_RefDefType;
    values.library = row.m_RefLibrary;
    values.instanceMark = row.m_RefVarInstance;
    values.group = row.m_RefGroup;
    _AddEntry(db, scope, values, nullptr);
}

void Gwi_CDataServer::_AddParameter(Ruk_CDataServer* db, int scope, const Ruk_CQParameterOfFFB& row,
                                    Gwi_CTree* parent) {
    EntryValues values;
    if (parent) {
        // A member of an instance belongs where the instance does.
        values.pouName = parent->GetPOUName();
        values.resourceName = parent->GetResourceName();
    } else if (db) {
        Ruk_CObList pous;
        // Without a parent the owner is the row's own POU, and the resource name follows from that
        // POU when it has one.
        if (db->DsGetAPOU(pous, row.m_RefPOUs) == 1)
            if (auto* pou = pous.GetAt<Ruk_CTPOU>(0)) {
                values.pouName = pou->m_Name;
                Ruk_CObList resources;
                if (pou->m_RefResource > 0 && db->DsGetAResource(resources, pou->m_RefResource) == 1)
                    if (auto* resource = resources.GetAt<Ruk_CTResource>(0)) values.resourceName = resource->m_Name;
            }
    }
    // A parameter out of an instance fb1 is named "fb1.out", which is also what its key is built
    // from.
    values.name = parent ? parent->GetName() + "." + row.m_Name : row.m_Name;
    values.alias = row.m_ShortName;
    values.comment = row.m_SingleTextLine;
    values.symbol = row.m_RefParameter;
    values.direction = row.m_RefParDirection;
    values.type = row.m_RefDefType;
    values.library = row.m_RefLibrary;
    values.instanceMark = row.m_RefParamInstance;
    // Members of an instance keep the scope of the instance, for example local, so the scope
    // cannot tell that they are parameters. This mark makes _GetTypeTexts use the parameter
    // directions and the parameter dimension query.
    values.parameterRow = true;
    _AddEntry(db, scope, values, parent);
}

void Gwi_CDataServer::_AddField(Ruk_CDataServer* db, int scope, const Ruk_CTFields& row, Gwi_CTree* parent) {
    EntryValues values;
    // The parent is used without a check here: a field exists only below an opened structure.
    values.name = parent->GetName() + "." + row.m_Name;
    values.pouName = parent->GetPOUName();
    values.resourceName = parent->GetResourceName();
    values.comment = row.m_SingleTextLine;
    values.type = row.m_RefDefType1;
    values.library = row.m_RefLibrary;
    values.instanceMark = kElementMark;
    _AddEntry(db, scope, values, parent);
}

void Gwi_CDataServer::_AddEntry(Ruk_CDataServer* db, int scope, const EntryValues& values, Gwi_CTree* parent) {
    Flags flags;
    // For an instance, type refers to a block and not to a data type. Looking it up in
    // m_DataTypeCodes could hit an unrelated type with the same number, so this test comes first.
    if (values.instanceMark == RUK_VAR_FB_INSTANCE) {
        flags.instance = 1;
    } else if (auto codes = m_DataTypeCodes.find(values.library); codes != m_DataTypeCodes.end()) {
        // Uses find so that an unknown type is not added to the table; it counts as code 0, which
        // makes it neither array nor structure.
        const auto code = codes->second.find(values.type);
        const int32_t value = code == codes->second.end() ? 0 : code->second;
        flags.array = value == kArrayCode;
        flags.structure = value == kStructureCode;
    }
    Gwi_VariableTexts texts;
    _GetTypeTexts(db, scope, flags, values, parent, texts.direction, texts.typeName, texts.dimension);
    // Children take the group of their tree, because their rows carry none of their own here.
    texts.group = parent ? parent->GetGroupName() : _GetGroupName(values.group);
    texts.name = values.name;
    texts.pouName = values.pouName;
    texts.alias = values.alias;
    texts.comment = values.comment;
    texts.resource = values.resourceName;
    texts.wiring = values.wiring;
    // The copy is needed because texts is moved in the call below; a reference to texts.dimension
    // would then read a moved-from string.
    const std::string ownDimension = texts.dimension;
    _CreateEntry(scope, flags, values.type, values.library, std::move(texts), ownDimension, parent, false);
}

void Gwi_CDataServer::_GetTypeTexts(Ruk_CDataServer* db, int scope, Flags flags, const EntryValues& values,
                                    Gwi_CTree* parent, std::string& direction, std::string& typeName,
                                    std::string& dimension) const {
    const std::map<int32_t, std::string>* table = nullptr;
    auto inner = [&](const std::map<int32_t, std::map<int32_t, std::string>>& byLibrary) {
        const auto it = byLibrary.find(values.library);
        return it == byLibrary.end() ? nullptr : &it->second;
    };
    if (flags.instance)
        table = inner(m_BlockNames);
    else if (flags.array)
        table = inner(m_ArrayNames);
    else if (flags.structure)
        table = inner(m_StructureNames);
    else if (values.type >= 7)
        table = inner(m_DerivedNames);
    else
        table = &m_ElementaryNames;
    typeName.clear();
    if (table)
        if (auto it = table->find(values.type); it != table->end()) typeName = it->second;
    // The placeholder keeps an entry with an unresolved type visible in the list. It matches no
    // integer type, so such an entry does not open into bits.
    if (typeName.empty()) typeName = "????";
    const bool parameter = scope == GWI_SCOPE_PARAMETER || values.parameterRow;
    const auto& directions = parameter ? m_ParDirections : m_Directions;
    const auto it = directions.find(values.direction);
    direction = it == directions.end() ? std::string() : it->second;
    dimension.clear();
    // Only an entry with its own symbol or parameter number can have a dimension text such as
    // "[1..10]". An array named by a type has its ranges in m_ArrayDimensions instead.
    if (db && values.symbol != 0) {
        if (parameter)
            db->DsGetStringDimensionForAParameter(values.symbol, values.library, dimension);
        else
            db->DsGetStringDimensionForASymbol(values.symbol, dimension);
    }
    // A child reports the direction of its tree, whatever its own row says, so the members of an
    // input variable all count as input.
    if (parent) direction = parent->GetDirection();
}

std::string Gwi_CDataServer::_GetGroupName(int32_t group) const {
    std::string name;
    if (group < 1) return name;
    for (auto* row : m_Groups.OfType<Ruk_CTGroup>())
        if (row->m_RefGroup == group) name = row->m_Name;
    return name;
}

std::string Gwi_CDataServer::KeyOf(const std::string& name, const std::string& pou, const std::string& resource) const {
    return m_bQualifiedKeys ? name + "@" + pou + "." + resource : name;
}

void Gwi_CDataServer::_CreateEntry(int scope, Flags flags, int32_t type, int32_t library, Gwi_VariableTexts texts,
                                   const std::string& ownDimension, Gwi_CTree* parent, bool bit) {
    int rootArray = flags.array, rootStructure = flags.structure;
    // The array and structure marks of a child are those of its outermost tree, so an INT deep
    // inside a structure still tells that it belongs to one.
    if (parent) {
        const Gwi_CTree* root = parent;
        while (root->GetParent()) root = root->GetParent();
        rootArray = root->IsElementArray();
        rootStructure = root->IsElementStructure();
    }
    const std::string key = KeyOf(texts.name, texts.pouName, texts.resource);
    // The first entry under a key wins. This also lets ExpandStructure, ExpandInstance and
    // ExpandBits run again on an open tree without creating children twice.
    if (m_Keys.count(key)) return;
    std::unique_ptr<Gwi_CContainedItem> entry;
    auto tree = [&](int kind, int arrayMark, std::string own) {
        return std::make_unique<Gwi_CTree>(kind, type, library, scope, rootArray, rootStructure, texts, arrayMark,
                                           std::move(own), parent);
    };
    // The dimension is tested before the type: a variable "[1..3]" of a structure type must first
    // open into three elements, and each element then opens as the structure. The bit tree comes
    // late because it depends on the type name alone.
    if (!ownDimension.empty())
        entry = tree(GWI_TREE_DIMENSION, 1, ownDimension);
    else if (flags.instance)
        entry = tree(GWI_TREE_INSTANCE, 0, "");
    else if (flags.structure)
        entry = tree(GWI_TREE_STRUCTURE, 0, "");
    else if (flags.array)
        entry = tree(GWI_TREE_ARRAY_TYPE, 1, "");
    else if (bit)
        entry = std::make_unique<Gwi_CBitElement>(scope, rootArray, rootStructure, texts);
    else if (HighestBit(texts.typeName) >= 0)
        entry = tree(GWI_TREE_BITS, 0, "");
    else
        entry = std::make_unique<Gwi_CVariable>(scope, rootArray, rootStructure, texts);
    // Taken before entry is moved to its owner, since the key table, the alias table and the lists
    // need the address afterwards.
    Gwi_CContainedItem* raw = entry.get();
    m_Keys[key] = raw;
    // A child is owned by its tree and can be found by key, but it appears in no flat list and in
    // no alias table.
    if (parent) {
        parent->AddChild(std::move(entry));
        return;
    }
    m_AllEntries.push_back(std::move(entry));
    // Unlike keys, aliases are overwritten, so the last variable with a given alias is the one
    // found.
    if (!texts.alias.empty()) m_Aliases[texts.alias] = raw;
    const bool instance = raw->IsInstance();
    // Locals and globals share m_Variables, while parameters and system variables stand only in
    // their own lists; GetVariables relies on this split.
    switch (scope) {
        case GWI_SCOPE_LOCAL:
            m_Variables.push_back(raw);
            m_LocalVariables.push_back(raw);
            if (instance) {
                m_FBInstances.push_back(raw);
                m_LocalFBInstances.push_back(raw);
            }
            break;
        case GWI_SCOPE_GLOBAL:
            m_Variables.push_back(raw);
            if (instance) m_FBInstances.push_back(raw);
            break;
        case GWI_SCOPE_PARAMETER: m_Parameters.push_back(raw); break;
        case GWI_SCOPE_SYSTEM: m_SystemVariables.push_back(raw); break;
        default: break;
    }
}

// --- expansions -------------------------------------------------------------

Gwi_VariableTexts Gwi_CDataServer::ChildTexts(const Gwi_CTree& tree, std::string name) const {
    // Children carry their tree's POU and resource: in configuration scope
    // their keys then differ between equally named variables of two POUs.
    Gwi_VariableTexts texts;
    texts.name = std::move(name);
    texts.pouName = tree.GetPOUName();
    texts.resource = tree.GetResourceName();
    // The type name of the tree is right for array elements, which repeat the declared type;
    // ExpandBits replaces it.
    texts.direction = tree.GetDirection();
    texts.typeName = tree.GetTypeName();
    texts.group = tree.GetGroupName();
    return texts;
}

int Gwi_CDataServer::_CutFirstRange(std::string& text, int32_t& lower, int32_t& upper) {
    // From "[1..3,-2..4]" the first call takes 1 and 3 and leaves "-2..4]"; the second takes -2
    // and 4 and leaves an empty text. A text without a number returns 0 and stays unchanged.
    lower = upper = -1;
    size_t at = 0;
    // The first number, with its sign: "[-5..5]" is five below zero to five.
    while (at < text.size() && !std::isdigit(static_cast<unsigned char>(text[at])) &&
           !(text[at] == '-' && at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1]))))
        ++at;
    if (at == text.size()) return 0;
    ReadNumber(text, at, lower);
    at += 2;  // ".."
    if (!ReadNumber(text, at, upper)) upper = 0;
    // Skips the comma or bracket behind the range. The size test matters because substr throws
    // when its start lies past the end.
    text = at + 1 <= text.size() ? text.substr(std::min(at + 1, text.size())) : std::string();
    return 1;
}

std::string Gwi_CDataServer::_ElementPrefix(const Gwi_CTree& tree) {
    std::string prefix = tree.GetName();
    // An element of an array of arrays continues its parent's index list.
    if (tree.GetKind() == GWI_TREE_DIMENSION && tree.GetParent() && !prefix.empty() && prefix.back() == ']') {
        // The second dimension of "a[2]" continues as "a[2," and yields "a[2,5]". An element that
        // is itself of an array type keeps its bracket and continues as "a[2][".
        prefix.pop_back();
        return prefix + ",";
    }
    return prefix + "[";
}

std::string Gwi_CDataServer::ElementName(const Gwi_CTree& tree, int64_t ordinal) const {
    const auto& ranges = tree.GetRanges();
    std::vector<int64_t> indexes(ranges.size());
    // The last index runs fastest. With ranges 1..2 and 0..2, ordinal 4 gives 4 % 3 = 1 for the
    // second index and 4 / 3 = 1 for the first, hence "a[2,1]".
    for (size_t i = ranges.size(); i-- > 0;) {
        const int64_t size = ranges[i].second - ranges[i].first + 1;
        // A range whose end lies before its start has no positive size. The test avoids a division
        // by zero and falls back on the lower bound.
        indexes[i] = ranges[i].first + (size > 0 ? ordinal % size : 0);
        if (size > 0) ordinal /= size;
    }
    std::string name = _ElementPrefix(tree);
    for (size_t i = 0; i < indexes.size(); ++i) name += std::string(i ? "," : "").append(std::to_string(indexes[i]));
    return name + "]";
}

int64_t Gwi_CDataServer::ElementOrdinal(const Gwi_CTree& tree, const std::string& text) const {
    const auto& ranges = tree.GetRanges();
    const std::string prefix = _ElementPrefix(tree);
    // Reverses ElementName for a name being typed; -1 means that the text names no element of this
    // tree.
    if (!tree.IsPaged() || ranges.empty() || !plat::text::StartsWithNoCase(text, prefix)) return -1;
    // The indexes typed so far; those not typed yet are their lower bounds.
    std::vector<int64_t> indexes;
    size_t at = prefix.size();
    while (at < text.size() && text[at] != ']') {
        const size_t end = text.find_first_of(",]", at);
        const std::string number = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // At most 18 characters keep std::stoll within the range of int64_t, so it cannot throw
        // for a number that is too long.
        if (number.empty() || number.size() > 18 || number.find_first_not_of("-0123456789", 1) != std::string::npos ||
            !(std::isdigit(static_cast<unsigned char>(number[0])) || (number[0] == '-' && number.size() > 1)))
            return -1;
        indexes.push_back(std::stoll(number));
        if (end == std::string::npos) break;
        at = text[end] == ',' ? end + 1 : end;
    }
    // Text behind the bracket, as in "a[2].x", names something inside an element and not the
    // element itself.
    if (at < text.size() && text[at] == ']' && at + 1 != text.size()) return -1;
    if (indexes.size() > ranges.size()) return -1;
    // Past the count the tree keeps (INT64_MAX / 2) an element has no ordinal.
    constexpr int64_t kMost = INT64_MAX / 2;
    int64_t ordinal = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const auto [lower, upper] = ranges[i];
        // With ranges 1..2 and 0..2, the unfinished "a[2" counts as "a[2,0]" and gives ordinal 3,
        // so a list can already jump to the right page.
        const int64_t index = i < indexes.size() ? indexes[i] : lower;
        // Passing this test also proves that upper is not below lower, so size is at least 1 and
        // the division below cannot be by zero.
        if (index < lower || index > upper) return -1;
        const int64_t size = upper - lower + 1;
        // The limit is tested by division before the product is formed, because the multiplication
        // itself could overflow. For "a[2,1]" in the ranges above the steps are 0 * 2 + 1 = 1 and
        // 1 * 3 + 1 = 4.
        if (ordinal > (kMost - (index - lower)) / size) return -1;
        ordinal = ordinal * size + (index - lower);
    }
    return ordinal < tree.GetElementCount() ? ordinal : -1;
}

bool Gwi_CDataServer::_TakePage(Gwi_CTree& tree) {
    const int64_t count = tree.GetElementCount();
    // The inner max keeps the upper limit at 0 for an empty tree; std::clamp requires that it is
    // not below the lower one.
    int64_t start = std::clamp<int64_t>(tree.GetPageStart(), 0, std::max<int64_t>(0, count - 1));
    // Rounds down to the first ordinal of a page, so any ordinal inside a page leads to the same
    // start and the comparison below recognizes a page already loaded.
    start -= start % Gwi_CTree::kElementPage;
    tree.SetPageStart(start);
    if (tree.GetLoadedPage() == start) return false;
    // The old page goes before the new one is created, so a tree holds one page of elements at a
    // time. Pointers to the old elements are invalid from here on.
    _DropChildren(tree);
    tree.SetLoadedPage(start);
    return true;
}

void Gwi_CDataServer::_DropChildren(Gwi_CTree& tree) {
    for (Gwi_CContainedItem* child : tree.GetChildren()) {
        // Goes down first: once ClearChildren has run, the names needed to find the keys of the
        // deeper entries are gone.
        if (auto* inner = dynamic_cast<Gwi_CTree*>(child)) _DropChildren(*inner);
        const auto it = m_Keys.find(KeyOf(child->GetName(), child->GetPOUName(), child->GetResourceName()));
        // The key may meanwhile belong to another entry, such as a defined word of that name, so
        // it is erased only if it still points to this child. A key left behind would point to a
        // destroyed entry.
        if (it != m_Keys.end() && it->second == child) m_Keys.erase(it);
    }
    tree.ClearChildren();
}

void Gwi_CDataServer::ExpandArrayDimension(Ruk_CDataServer*, Gwi_CTree& tree, int32_t type, int32_t library,
                                           const std::string& dimension) {
    // Each level uses up one range. "[1..2,1..3]" opens a into a[1] and a[2], which carry "1..3]"
    // and open in turn into "a[1,1]" to "a[1,3]".
    std::string rest = dimension;
    int32_t lower = 0, upper = 0;
    if (!_CutFirstRange(rest, lower, upper)) return;
    if (tree.GetRanges().empty()) tree.SetRanges({{lower, upper}});
    if (!_TakePage(tree)) return;
    // What remains after the last range is empty or a single closing character, so one character
    // or less means that no dimension is left.
    const bool last = rest.size() <= 1;
    Flags flags;
    // The marks are passed on so that, once the ranges are used up, an element of an array or
    // structure type becomes a tree of that kind and not a plain variable.
    flags.array = tree.IsElementArray();
    flags.structure = tree.IsElementStructure();
    const int64_t end = std::min(tree.GetPageStart() + Gwi_CTree::kElementPage, tree.GetElementCount());
    for (int64_t ordinal = tree.GetPageStart(); ordinal < end; ++ordinal) {
        Gwi_VariableTexts texts = ChildTexts(tree, ElementName(tree, ordinal));
        _CreateEntry(tree.GetScope(), flags, type, library, std::move(texts), last ? std::string() : rest, &tree,
                     false);
    }
}

void Gwi_CDataServer::ExpandArrayType(Ruk_CDataServer* db, Gwi_CTree& tree, int32_t type, int32_t library) {
    // All dimensions of an array type open in one level, in the order of their rows, so two ranges
    // give "a[2,1]" directly. They are set once and kept for later page changes.
    if (tree.GetRanges().empty()) {
        std::vector<std::pair<int64_t, int64_t>> ranges;
        if (auto it = m_ArrayDimensions.find(library); it != m_ArrayDimensions.end())
            for (auto* row : it->second.OfType<Ruk_CTArrayDimension>())
                if (row->m_RefDefType == type) ranges.emplace_back(row->m_Start, row->m_End);
        // An array type without dimension rows stays closed, and the page state is untouched, so a
        // later attempt starts over.
        if (ranges.empty()) return;
        tree.SetRanges(std::move(ranges));
    }
    if (!_TakePage(tree)) return;
    // The pair is the element type and its library; it stays at zeros if the type has no row.
    std::pair<int32_t, int32_t> element{0, 0};
    if (auto it = m_ElementTypes.find(library); it != m_ElementTypes.end())
        if (auto e = it->second.find(type); e != it->second.end()) element = e->second;
    const int64_t end = std::min(tree.GetPageStart() + Gwi_CTree::kElementPage, tree.GetElementCount());
    for (int64_t ordinal = tree.GetPageStart(); ordinal < end; ++ordinal) {
        EntryValues values;
        values.name = ElementName(tree, ordinal);
        values.pouName = tree.GetPOUName();
        values.resourceName = tree.GetResourceName();
        values.type = element.first;
        values.library = element.second;
        values.instanceMark = kElementMark;
        // Going through _AddEntry classifies the element type afresh, so the elements of an array
        // of structures or of integers can be opened further.
        _AddEntry(db, tree.GetScope(), values, &tree);
    }
}

void Gwi_CDataServer::ExpandStructure(Ruk_CDataServer* db, Gwi_CTree& tree, int32_t type, int32_t library) {
    if (!db) return;
    Ruk_CObList rows;
    // Library 0 means the project's own structure types, which have a query of their own.
    if (library == 0)
        db->DsGetFieldsOfStructure(rows, type);
    else
        db->DsGetFieldsOfStructureForLib(rows, library, type);
    for (auto* row : rows.OfType<Ruk_CTFields>()) _AddField(db, tree.GetScope(), *row, &tree);
}

void Gwi_CDataServer::ExpandInstance(Ruk_CDataServer* db, Gwi_CTree& tree, int32_t pou, int32_t library) {
    Ruk_CObList rows;
    // pou is the block the instance was made from, and not the POU that contains the instance.
    if (!db || db->DsGetParameterFromPOU(rows, pou, library) != 1) return;
    for (auto* row : rows.OfType<Ruk_CQParameterOfFFB>()) _AddParameter(db, tree.GetScope(), *row, &tree);
}

// Every bit of an integer value is a BOOL variable of its own ("v.0" to
// "v.n"); a bit does not open further.
void Gwi_CDataServer::ExpandBits(Ruk_CDataServer*, Gwi_CTree& tree, int32_t type, int32_t library) {
    // For a variable v of type WORD this is 15, giving v.0 to v.15.
    const int highest = HighestBit(tree.GetTypeName());
    for (int bit = 0; bit <= highest; ++bit) {
        Gwi_VariableTexts texts = ChildTexts(tree, tree.GetName() + "." + std::to_string(bit));
        // The type name set by ChildTexts would make _CreateEntry build another bit tree; BOOL has
        // no highest bit, so a plain variable results.
        texts.typeName = "BOOL";
        texts.group.clear();
        texts.wiring = std::string(1, '\x01');
        _CreateEntry(tree.GetScope(), Flags{}, type, library, std::move(texts), std::string(), &tree, false);
    }
}

// --- categories and look-ups -------------------------------------------------

namespace {

LanguageTexts& Language() {
    // Created at the first request for a text and then shared by the functions below.
    static LanguageTexts texts("GWI", "GwiLanguageText");
    return texts;
}

}  // namespace

std::string Gwi_Text(int number, const char* english) { return Language().Text(number, english); }

bool Gwi_LoadLanguageModule() { return Language().Load(); }

std::string Gwi_CDataServer::GetTypeText(int index) {
    if (index == 1) return GWI_TEXT_PARAMETERS;
    static const char* const kByIndex[] = {"BOOL", "SINT", "DINT", "REAL", "TIME", "STRING"};
    // Text number and table position move together: index 4 gives text 2825 with "DINT". An entry
    // inserted in the table would shift the texts of all that follow.
    if (index >= 2 && index <= 7) return Gwi_Text(2823 + index - 2, kByIndex[index - 2]);
    if (index == 8) return GWI_TEXT_DEFINED_WORDS;
    if (index == 9) return GWI_TEXT_ARRAYS;
    if (index == 10) return GWI_TEXT_STRUCTURES;
    static const char* const kMore[] = {"INT", "LINT", "USINT", "UINT", "UDINT", "ULINT",
                                        "DATE", "LREAL", "BYTE", "DWORD", "LWORD", "WORD"};
    // The second block works the same way: index 14 gives text 2852 with "UINT".
    if (index >= 11 && index <= 22) return Gwi_Text(2849 + index - 11, kMore[index - 11]);
    return GWI_TEXT_ALL_TYPES;
}

std::string Gwi_CDataServer::GetDirectionText(int index) {
    static const char* const kDirections[] = {"Input", "Output", "Internal"};
    // Index 31 gives text 2868 with "Input". An index outside 31 to 33 stands for all directions.
    if (index >= 31 && index <= 33) return Gwi_Text(2868 + index - 31, kDirections[index - 31]);
    return GWI_TEXT_ALL_DIRECTIONS;
}

Gwi_CContainedItem* Gwi_CDataServer::GetVariables(std::vector<Gwi_CContainedItem*>& result, int localOnly,
                                                  int withoutInstances, const std::string& category,
                                                  const std::string& group, const std::string& direction) const {
    // The return value only tells the caller which kind of entry the result holds. Both prototypes
    // are shared by all servers and calls, so they must not be deleted or kept as data.
    static Gwi_CVariable variablePrototype;
    static Gwi_CDefinedWord wordPrototype;
    // Defined words return at once, so the group, direction and instance filters do not apply to
    // them.
    if (category == GWI_TEXT_DEFINED_WORDS) {
        result.insert(result.end(), m_DefinedWords.begin(), m_DefinedWords.end());
        return &wordPrototype;
    }
    // localOnly chooses between the variable lists and between the instance lists; parameters,
    // system variables and defined words come out the same either way.
    const auto& scope = localOnly ? m_LocalVariables : m_Variables;
    auto append = [&](const std::vector<Gwi_CContainedItem*>& list) { result.insert(result.end(), list.begin(), list.end()); };
    auto filter = [&](auto keep) {
        result.clear();
        for (auto* entry : scope)
            if (keep(entry)) result.push_back(entry);
    };
    if (category == GWI_TEXT_ALL_TYPES)
        append(scope);
    else if (category == GWI_TEXT_PARAMETERS)
        append(m_Parameters);
    else if (category == GWI_TEXT_ARRAYS)
        filter([](Gwi_CContainedItem* e) { return e->IsElementArray() != 0; });
    else if (category == GWI_TEXT_STRUCTURES)
        filter([](Gwi_CContainedItem* e) { return e->IsElementStructure() != 0; });
    else if (category == GWI_TEXT_SYSTEM_VARIABLES)
        append(m_SystemVariables);
    else if (category == GWI_TEXT_FB_INSTANCES)
        append(localOnly ? m_LocalFBInstances : m_FBInstances);
    else
        filter([&](Gwi_CContainedItem* e) { return e->GetTypeName() == category; });
    auto drop = [&](auto out) { result.erase(std::remove_if(result.begin(), result.end(), out), result.end()); };
    if (group != GWI_TEXT_ALL_GROUPS)
        drop([&](Gwi_CContainedItem* e) {
            // An entry that is no Gwi_CVariable counts as having an empty group name, so it is
            // dropped for any named group. The direction filter treats it likewise.
            auto* v = dynamic_cast<Gwi_CVariable*>(e);
            return !EqualsNoCase(v ? v->GetGroupName() : std::string(), group);
        });
    if (direction != GWI_TEXT_ALL_DIRECTIONS)
        drop([&](Gwi_CContainedItem* e) {
            auto* v = dynamic_cast<Gwi_CVariable*>(e);
            return !EqualsNoCase(v ? v->GetDirection() : std::string(), direction);
        });
    if (withoutInstances) drop([](Gwi_CContainedItem* e) { return e->IsInstance() != 0; });
    return &variablePrototype;
}

void Gwi_CDataServer::GetTypeList(std::vector<std::string>& result) const {
    result.push_back(GWI_TEXT_ALL_TYPES);
    if (m_bHasParameters) result.push_back(GWI_TEXT_PARAMETERS);
    // These must be spelled like the type names of the entries, because GetVariables compares a
    // chosen category with GetTypeName exactly.
    for (const char* type : kElementaryCategories) result.push_back(type);
    // Each name is looked up in the whole list so far, which removes both the elementary names
    // already added and the repeats from several resources.
    if (m_bAllTypeNames)
        for (const auto& name : m_TypeNames)
            if (std::find(result.begin(), result.end(), name) == result.end()) result.push_back(name);
    for (const std::string& text : {GWI_TEXT_DEFINED_WORDS, GWI_TEXT_ARRAYS, GWI_TEXT_STRUCTURES,
                                    GWI_TEXT_SYSTEM_VARIABLES, GWI_TEXT_FB_INSTANCES})
        result.push_back(text);
}

void Gwi_CDataServer::GetGroupList(std::vector<std::string>& result) const {
    result.push_back(GWI_TEXT_ALL_GROUPS);
    for (auto* row : m_Groups.OfType<Ruk_CTGroup>()) result.push_back(row->m_Name);
}

void Gwi_CDataServer::GetDirectionList(std::vector<std::string>& result) {
    // Index 30 lies outside the range of GetDirectionText, so the text for all directions comes
    // first, followed by the three directions.
    for (int index = 30; index <= 33; ++index) result.push_back(GetDirectionText(index));
}

std::string Gwi_CDataServer::GetDefaultType() const {
    // Follows the same mark as GetTypeList, so the default is an item of that list.
    return m_bHasParameters ? GWI_TEXT_PARAMETERS : GWI_TEXT_ALL_TYPES;
}

// The key has to have the form KeyOf builds, which in configuration scope includes POU and
// resource. Elements, fields and bits are known only while their tree is open.
int Gwi_CDataServer::IsVariable(const std::string& key) const { return m_Keys.count(key) ? 1 : 0; }

Gwi_CContainedItem* Gwi_CDataServer::FindVariable(const std::string& key) const {
    const auto it = m_Keys.find(key);
    // A miss gives a null pointer. A pointer found here is valid until the server reloads or the
    // page holding the entry is dropped.
    return it == m_Keys.end() ? nullptr : it->second;
}

int Gwi_CDataServer::FindVariableName(std::string& name) const {
    // Walks all keys to ignore case and writes the stored spelling back into name, which can then
    // serve as a key for FindVariable. Without a match name stays as it was.
    for (const auto& [key, entry] : m_Keys)
        if (EqualsNoCase(key, name)) {
            name = key;
            return 1;
        }
    return 0;
}

int Gwi_CDataServer::IsTypeName(const std::string& text) const {
    // Knows the elementary, derived, array and structure types that were read, but not the names
    // of blocks.
    return std::any_of(m_TypeNames.begin(), m_TypeNames.end(), [&](const auto& t) { return EqualsNoCase(t, text); });
}
