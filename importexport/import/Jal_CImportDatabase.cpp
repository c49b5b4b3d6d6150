/*
 * Writes the parts of an imported resource into a project database through Ruk_CDataServer.
 * Connect comes first, as it finds the project and its libraries; AddResource then sets the
 * current resource, to which the POUs, groups and variables added afterwards belong. Names from
 * the package are resolved to references by the Find methods, where 0 means not found, and several
 * of them keep lists that the Add methods update or discard. When a resource is replaced, the
 * order is SaveBindings, DeleteResource, AddResource, the variables, and RestoreBindings last.
 */
#include "importexport/import/Jal_CImportDatabase.h"

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/base/Ruk_Database.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/grids/Ruk_CQDefinedWords.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "importexport/import/Jal_CBindingKeeper.h"
#include "importexport/text/Jal_Texts.h"
#include "platform/dao/Dao.h"
#include "platform/text/Text.h"
#include "shared/checks/CRC_Accumulator.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kBackup = "PrjLibrary.bak";
constexpr const char* kIni = "db.ini";
constexpr int32_t kLocalizationResource = 4;
// AddFunction passes this many leading characters of the function's name to the server, so
// "SQUARE" gives "SQUA"; a shorter name is passed whole.
constexpr size_t kReturnShortNameLength = 4;
// Stored in m_RefPOUtype, with the same numbers that PouKindFromCode gives for "P", "F" and "FB".
enum : int32_t { kProgram = 1, kFunction = 2, kFunctionBlock = 3 };
enum : int32_t { kScopeGlobal = 1, kScopeLocal = 2 };

// Empty or non-numeric text gives 0, and reading stops at the first character that is no digit, so
// "12ab" gives 12. No error is reported.
int32_t Number(const std::string& text) { return static_cast<int32_t>(std::atol(text.c_str())); }

bool SameNoCase(const std::string& a, const std::string& b) { return plat::text::EqualsNoCase(a, b); }

// Stores one dimension row per dimension of an owner (variable, parameter or
// array type); false when one of them failed.
template <class Row>
bool AddDimensions(Ruk_CDataServer& server, int (Ruk_CDataServer::*add)(Row&), int32_t Row::*owner,
                   int32_t reference, const Jal_CDimensionList& dimensions) {
    // Stays true for an owner without dimensions, so a plain variable or parameter counts as
    // stored.
    bool ok = true;
    for (const auto& d : dimensions) {
        Row row;
        row.*owner = reference;
        row.m_Start = d.Start();
        row.m_End = d.End();
        row.m_Order = d.Order();
        // The store call stands before && ok, so the remaining dimensions are still written after
        // one has failed.
        ok = (server.*add)(row) != 0 && ok;
    }
    return ok;
}

}  // namespace

// Takes the bounds as they stand in the package's text; for "1", "10" and "1" the dimension runs
// from 1 to 10 and is the first in order. A missing bound becomes 0.
Jal_CDimension::Jal_CDimension(const std::string& start, const std::string& end, const std::string& order)
    : m_nStart(Number(start)), m_nEnd(Number(end)), m_nOrder(Number(order)) {}

// Creates the server object without opening the project, which Connect does. The trace file is
// borrowed: it is written to here but not closed, so it has to stay open as long as this object
// traces.
Jal_CImportDatabase::Jal_CImportDatabase(std::string projectFolder, Jal_TraceFn trace, std::FILE* traceFile,
                                         std::string connection)
    : m_strProjectFolder(std::move(projectFolder)),
      m_strConnection(std::move(connection)),
      m_pServer(std::make_unique<Ruk_CDataServer>(1, nullptr)),
      m_pTrace(trace),
      m_pTraceFile(traceFile) {}

Jal_CImportDatabase::Jal_CImportDatabase(std::string workingFolder, int32_t configuration, Jal_TraceFn trace,
                                         std::FILE* traceFile, std::string connection)
    : Jal_CImportDatabase(std::move(workingFolder), trace, traceFile, std::move(connection)) {
    // Set in the body because a constructor that delegates to another one cannot initialize
    // members itself.
    m_lRefConfiguration = configuration;
}

// Defined here, where Ruk_CDataServer and Jal_CBindingKeeper are complete types, which their
// unique_ptr members need in order to delete them.
Jal_CImportDatabase::~Jal_CImportDatabase() = default;

// ---- trace ----

void Jal_CImportDatabase::WriteTrace(const std::string& text) {
    // The line end is written out as CR LF. Without a trace file the text is dropped.
    if (m_pTraceFile) std::fprintf(m_pTraceFile, "%s\r\n", text.c_str());
}

void Jal_CImportDatabase::TraceText(const std::string& text) {
    if (m_pTrace) m_pTrace(text.c_str(), 0);
    WriteTrace(text);
}

void Jal_CImportDatabase::Trace(int number) { TraceText(Jal_Text(number)); }

void Jal_CImportDatabase::TraceName(int number, const std::string& name, bool quiet) {
    const std::string text = Jal_Format(number, {name});
    // A quiet text skips the caller's callback but still reaches the trace file. AddVariable uses
    // this, since a resource can have a great many variables.
    if (!quiet && m_pTrace) m_pTrace(text.c_str(), 0);
    WriteTrace(text);
}

void Jal_CImportDatabase::TraceNumber(int number, int32_t value) {
    TraceText(Jal_Format(number, {std::to_string(value)}));
}

// ---- life cycle ----

bool Jal_CImportDatabase::ReadInitFile() {
    std::string out;
    // Only the result 1 counts as success, and the text that the server returns is not passed on.
    return m_pServer->DsInitialization(out) == 1;
}

bool Jal_CImportDatabase::Connect() {
    Trace(3984);
    // The server gets a pointer to this copy, so m_strConnection keeps its value whatever the call
    // does with the string.
    std::string connection = m_strConnection;
    if (!m_pServer->DsConnect(m_strProjectFolder, 1, 0, &connection, nullptr, 1)) return false;
    // The two lists are parallel, one reference and one text per library, so they are cleared and
    // filled together. Clearing also keeps a second Connect from listing a library twice.
    m_LibraryRefs.clear();
    m_LibraryTexts.clear();
    Ruk_CObList libraries;
    // Unreadable libraries do not fail the connection; the lists stay empty and FindLibrary then
    // finds nothing.
    if (m_pServer->DsGetLibraries(libraries))
        for (const auto* row : libraries.OfType<Ruk_CTLibraries>()) {
            m_LibraryRefs.push_back(row->m_RefLibrary);
            // This joined text is the key that FindLibrary compares, so the folder "C:\Libs" and
            // the name "Math" are found only as "C:\Libs\Math".
            m_LibraryTexts.push_back(row->m_FullPath + "\\" + row->m_Name);
        }
    // A database without a project row counts as not connected, because the configuration lookups
    // by name need the project's reference.
    return GetProjectRef(m_lRefProject);
}

void Jal_CImportDatabase::Disconnect() {
    Trace(3983);
    m_pServer->DsDisconnect(1);
}

bool Jal_CImportDatabase::CopyDatabaseTo(const std::string& folder) {
    std::error_code ignored;
    // The result of copying the ini file is ignored, so a project folder without one can still be
    // copied. Only the database decides the return value.
    std::filesystem::copy_file(m_strProjectFolder + "/" + kIni, folder + "/" + kIni,
                               std::filesystem::copy_options::overwrite_existing, ignored);
    const std::string from = m_strProjectFolder + "/" + RUK_PROJECT_DB_NAME, to = folder + "/" + RUK_PROJECT_DB_NAME;
    TraceText(Jal_Format(3985, {from, to}));
    // A target that does not exist is no error here, which is why the error code is ignored.
    std::filesystem::remove(to, ignored);
    // CopyDatabaseFile returns a text that is empty on success.
    return dao::CopyDatabaseFile(from, to).empty();
}

bool Jal_CImportDatabase::BackupDatabase() {
    const std::string from = m_strProjectFolder + "/" + RUK_PROJECT_DB_NAME, to = m_strProjectFolder + "/" + kBackup;
    TraceText(Jal_Format(3985, {from, to}));
    std::error_code ignored;
    // Only one backup is kept, so the earlier one makes room before the copy.
    std::filesystem::remove(to, ignored);
    return dao::CopyDatabaseFile(from, to).empty();
}

// ---- configurations, resources, targets ----

bool Jal_CImportDatabase::GetProjectRef(int32_t& reference) {
    Ruk_CObList rows;
    if (!m_pServer->DsGetProjects(rows)) return false;
    const auto projects = rows.OfType<Ruk_CTProject>();
    if (projects.empty()) return false;
    // With several project rows the last one is used. On failure the reference keeps its old
    // value.
    reference = projects.back()->m_RefProject;
    return true;
}

// Searches the configurations of the connected project. The name is written only when the
// reference is found, so the caller's text survives a failure.
bool Jal_CImportDatabase::GetConfigurationName(int32_t configuration, std::string& name) {
    Ruk_CObList rows;
    if (!m_pServer->DsGetConfigurations(rows, m_lRefProject)) return false;
    for (const auto* c : rows.OfType<Ruk_CTConfiguration>())
        if (c->m_RefConfiguration == configuration) {
            name = c->m_Name;
            return true;
        }
    return false;
}

int32_t Jal_CImportDatabase::FindConfiguration(const std::string& name) {
    Ruk_CObList rows;
    if (!m_pServer->DsGetConfigurations(rows, m_lRefProject)) return 0;
    // Compares with case, unlike FindResource and FindTarget: "config2" does not find "Config2".
    for (const auto* c : rows.OfType<Ruk_CTConfiguration>())
        if (c->m_Name == name) return c->m_RefConfiguration;
    return 0;
}

int32_t Jal_CImportDatabase::GetConfigurationTarget(int32_t configuration) {
    Ruk_CObList rows;
    if (!m_pServer->DsGetAConfiguration(rows, configuration)) return 0;
    const auto* c = rows.GetAt<Ruk_CTConfiguration>(0);
    // An unknown configuration and one without a target both give 0.
    return c ? c->m_RefTarget : 0;
}

int32_t Jal_CImportDatabase::FindTarget(const std::string& name) {
    Ruk_CObList rows;
    if (!m_pServer->DsGetTarget(rows)) return 0;
    for (const auto* t : rows.OfType<Ruk_CTTarget>())
        if (SameNoCase(t->m_Name, name)) return t->m_RefTarget;
    return 0;
}

bool Jal_CImportDatabase::IsConfigurationTarget(const std::string& name) {
    const int32_t target = FindTarget(name);
    // The test for > 0 is needed because both lookups give 0 on failure, and two failures would
    // otherwise compare as equal.
    return target > 0 && target == GetConfigurationTarget(m_lRefConfiguration);
}

bool Jal_CImportDatabase::IsGeneration3Target() {
    // Without a target reference there is nothing to ask the server, and the answer is false, as
    // it is for a target that cannot be read.
    if (m_lRefTarget <= 0) return false;
    Ruk_CObList rows;
    if (!m_pServer->DsGetATarget(rows, m_lRefTarget)) return false;
    const auto* t = rows.GetAt<Ruk_CTTarget>(0);
    return t && t->m_IsVelmora3;
}

// Looks only in the current configuration, so a resource of the same name in another one is not
// found. Case is ignored.
int32_t Jal_CImportDatabase::FindResource(const std::string& name) {
    Ruk_CObList rows;
    if (!m_pServer->DsGetResources(rows, m_lRefConfiguration)) return 0;
    for (const auto* r : rows.OfType<Ruk_CTResource>())
        if (SameNoCase(r->m_Name, name)) return r->m_RefResource;
    return 0;
}

// Goes on after a hit, because highest has to cover the resources of every configuration read.
// With the numbers 1, 4 and 7 in use, 4 gives false and 5 gives true, and highest is 7 both times.
// Without resources, highest stays 0.
bool Jal_CImportDatabase::IsResourceNumberFree(int32_t number, int32_t& highest) {
    highest = 0;
    bool free = true;
    Ruk_CObList configurations;
    m_pServer->DsGetConfigurations(configurations, 1);
    for (const auto* c : configurations.OfType<Ruk_CTConfiguration>()) {
        Ruk_CObList resources;
        m_pServer->DsGetResources(resources, c->m_RefConfiguration);
        for (const auto* r : resources.OfType<Ruk_CTResource>()) {
            if (r->m_ResourceNb == number) free = false;
            highest = std::max(highest, r->m_ResourceNb);
        }
    }
    return free;
}

// Makes the new resource the current one. The later Add calls take their owner from
// m_lRefResource, so this has to succeed before a POU, group or variable is added.
bool Jal_CImportDatabase::AddResource(const std::string& name, const std::string& number,
                                      const std::string& singleTextLine, const std::string& comment,
                                      const std::string& password, int32_t readOnly) {
    TraceName(3997, name);
    m_strResourceName = name;
    Ruk_CTResource row;
    row.m_RefConfiguration = m_lRefConfiguration;
    row.m_Name = name;
    row.m_ResourceNb = Number(number);
    row.m_SingleTextLine = singleTextLine;
    row.m_Comment = comment;
    row.m_Password = password;
    row.m_ReadOnly = readOnly;
    int32_t check = 0;
    std::string checkText;
    // The server gets a local copy, so the configuration chosen for the import cannot be changed
    // by the call.
    int32_t configuration = m_lRefConfiguration;
    const int ok = m_pServer->DsAddResource(row, check, checkText, configuration, nullptr, nullptr, nullptr);
    // A failed store sets the current resource to 0, so later calls cannot write into the resource
    // that was current before.
    m_lRefResource = ok ? row.m_RefResource : 0;
    // The binding keeper exists only after SaveBindings; for an import that saved no bindings this
    // step is skipped.
    if (m_pBindings && m_lRefResource > 0) m_pBindings->SetNewResource(m_lRefResource);
    // These lists belong to the resource that was current before. If they stayed, FindPou,
    // FindGroup and FindVariable would return references into that resource. The standard and
    // target POUs do not depend on the resource and are kept.
    m_bGlobalsRead = false;
    m_Globals.clear();
    m_bPousRead = m_bGroupsRead = false;
    m_Pous.clear();
    m_PousNoCase.clear();
    m_Groups.clear();
    return ok && m_lRefResource > 0;
}

// Bindings that are to survive must be saved before this call, since SaveBindings reads the rows
// of the old resource.
bool Jal_CImportDatabase::DeleteResource(int32_t resource) {
    TraceNumber(3981, resource);
    // Read before the deletion, as the name is found through the resource's own row.
    GetResourceConfigurationName(resource, m_strDeletedConfiguration);
    m_pServer->ForbidDeleteBindingsWithDependingData();
    const bool ok = m_pServer->DsDeleteResources(resource, 0) != 0;
    // Switched back before the result is looked at, so a failed deletion does not leave the
    // setting on for later ones.
    m_pServer->AllowDeleteBindingsWithDependingData();
    if (ok) m_bResourceDeleted = true;
    return ok;
}

// Creates the keeper anew, dropping what an earlier call had saved. From here on, its existence
// makes AddResource and AddVariable report their new references to it.
bool Jal_CImportDatabase::SaveBindings(int32_t resource) {
    Trace(4016);
    m_pBindings = std::make_unique<Jal_CBindingKeeper>(*m_pServer);
    return m_pBindings->SaveBindings(resource) != 0;
}

// Has to run after the variables were added, because a variable not yet reported to the keeper
// counts as lost. Without saved bindings this is a success with 0 lost.
bool Jal_CImportDatabase::RestoreBindings(int32_t& lost) {
    lost = 0;
    if (!m_pBindings) return true;
    Trace(4017);
    return m_pBindings->RestoreBindings(lost) != 0;
}

bool Jal_CImportDatabase::GetResourceConfigurationName(int32_t resource, std::string& name) {
    Ruk_CObList rows;
    if (!m_pServer->DsGetAResource(rows, resource)) return false;
    const auto* r = rows.GetAt<Ruk_CTResource>(0);
    return r && GetConfigurationName(r->m_RefConfiguration, name);
}

void Jal_CImportDatabase::SetImportedResourceName(const std::string& name, int32_t number) {
    m_strImportedName = name;
    m_nImportedNumber = number;
    // Set for an empty name or the number 0 as well, so the flag alone tells that values were
    // given.
    m_bImportedName = true;
}

bool Jal_CImportDatabase::PutResourceProperties(const std::vector<std::string>& v) {
    // The last field read is number 35. A shorter list is refused before anything is traced or
    // stored, and extra fields are ignored.
    if (v.size() < 35) return false;
    Trace(4000);
    Ruk_CTResourceProperties row;
    row.m_RefResource = m_lRefResource;
    // Both helpers take the field's position counted from 1, so flag(1) reads v[0] and number(35)
    // reads v[34].
    const auto flag = [&](size_t field) { return BoolFromWord(v[field - 1]); };
    const auto number = [&](size_t field) { return Number(v[field - 1]); };
    row.m_Test = flag(1);
    row.m_TrigCycles = flag(2);
    row.m_CyTiming = number(3);
    row.m_DeErrors = flag(4);
    row.m_NbStErrors = number(5);
    row.m_ExecMode = flag(6);
    // Field 7 is the one kept as text, so it is read directly by its index from 0.
    row.m_MemRetain = v[6];
    row.m_EmbedTable = flag(8);
    row.m_TypeEmbedTable = number(9);
    row.m_EmbedSource = flag(10);
    row.m_SimulationCode = flag(11);
    row.m_SFCGain = number(12);
    row.m_SFCOffset = number(13);
    // The order of this table is the order of the fields: 17 flags for the fields 14 to 30.
    // Inserting or moving an entry shifts the ones after it to other fields.
    int32_t* flags[] = {&row.m_EmbeddedSFC, &row.m_ReadableImage, &row.m_RealImage, &row.m_LocExp, &row.m_Unlab,
                        &row.m_AriOpe, &row.m_BooOpe, &row.m_BooExp, &row.m_GloExp, &row.m_VarCpy, &row.m_UnCod,
                        &row.m_MapFile, &row.m_DumpPOU, &row.m_DumpConfiguration, &row.m_DumpNetwork,
                        &row.m_CompileIncrementally, &row.m_LinkIncrementally};
    // Index 0 reads field 14 and index 16 reads field 30. Field 31 is not stored, so the next one
    // is 32.
    for (size_t i = 0; i < std::size(flags); ++i) *flags[i] = flag(14 + i);
    row.m_CheckArray = flag(32);
    row.m_ArrStr = flag(33);
    row.m_OnLineMemory = number(34);
    row.m_OnLineMemoryVariable = number(35);
    return m_pServer->DsPutResourceProperties(row) != 0;
}

int32_t Jal_CImportDatabase::FindResourceParameter(const std::string& name) {
    int32_t definition = 0;
    // The definition is looked up for the current target, so m_lRefTarget must be set first. A
    // successful call with a reference of 0 or less still counts as not found.
    if (!m_pServer->DsIsResParaExisting(name, m_lRefTarget, definition) || definition <= 0)
        return 0;
    return definition;
}

// Only the current resource's value is set: the parameter's other rows are
// those of other resources of the project, which the import leaves alone.
bool Jal_CImportDatabase::SetResourceParameter(const std::string& value, const std::string& name) {
    const int32_t definition = FindResourceParameter(name);
    if (definition == 0) return false;
    Ruk_CObList rows;
    if (!m_pServer->DsGetInstanceOfResParametersForAParam(rows, definition)) return false;
    // Tells an update from a new row. The loop does not stop at the first match, so each row of
    // the current resource gets the value.
    bool found = false;
    for (auto* row : rows.OfType<Ruk_CTInstanceOfResParameters>()) {
        if (row->m_RefResource != m_lRefResource) continue;
        found = true;
        row->m_Value = value;
        if (!m_pServer->DsAddOrPutInstanceOfResPara(*row)) return false;
    }
    if (found) return true;
    // The parameter is defined, but the current resource has no value for it yet, so a row is
    // added.
    Ruk_CTInstanceOfResParameters row;
    row.m_RefResource = m_lRefResource;
    row.m_RefPara = definition;
    row.m_Value = value;
    return m_pServer->DsAddOrPutInstanceOfResPara(row) != 0;
}

// The names are compared with case, and the table is read again on each call.
int32_t Jal_CImportDatabase::FindCode(const std::string& name) {
    Ruk_CObList rows;
    if (!m_pServer->DsGetCode(rows)) return 0;
    for (const auto* c : rows.OfType<Ruk_CTCode>())
        if (c->m_Name == name) return c->m_RefTypeCode;
    return 0;
}

bool Jal_CImportDatabase::SetResourceCode(const std::vector<std::string>& names) {
    Trace(3988);
    Ruk_CObList rows;
    for (const auto& name : names) {
        auto row = std::make_unique<Ruk_CTCodeForResource>();
        row->m_RefResource = m_lRefResource;
        row->m_RefTypeCode = FindCode(name);
        rows.AddTail(std::move(row));
    }
    // The rows are gathered first and handed over in one call, together with the resource they
    // belong to.
    return m_pServer->DsUpdateCodeForResource(rows, m_lRefResource) != 0;
}

// ---- POUs ----

// The POUs of the current resource, read once and kept up to date as POUs
// are added; the standard and target POUs, read once.
void Jal_CImportDatabase::ReadPous() {
    if (m_bPousRead) return;
    // Set before the read, so a failed read is not repeated for each name; AddResource clears the
    // flag for the next resource.
    m_bPousRead = true;
    m_Pous.clear();
    Ruk_CObList rows;
    if (m_lRefResource > 0 && m_pServer->DsGetPOUs(rows, m_lRefResource))
        for (const auto* p : rows.OfType<Ruk_CTPOU>()) AddKnownPou(p->m_Name, p->m_RefPOUs);
}

// Fills two indexes, one by exact name and one by upper-case name. After "Pump" and then "PUMP"
// the first holds both names, while the second has one entry that refers to "Pump".
void Jal_CImportDatabase::AddKnownPou(const std::string& name, int32_t reference) {
    m_Pous.emplace(name, reference);
    m_PousNoCase.emplace(plat::text::ToUpperAscii(name), reference);  // the first of a name stays
}

// Blocks, functions and target POUs share one index in which the first entry of a name wins, so a
// standard block comes before a target POU of the same name. The index is read once, so
// m_lRefTarget must be set before the first FindPou that gets this far.
void Jal_CImportDatabase::ReadOtherPous() {
    if (m_bOtherPousRead) return;
    m_bOtherPousRead = true;
    const auto keep = [&](const std::string& name, int32_t reference) {
        m_OtherPous.emplace(plat::text::ToUpperAscii(name), reference);
    };
    Ruk_CObList blocks, functions, target;
    m_pServer->DsGetPOUFunctionBlocksStd(0, blocks);
    for (const auto* p : blocks.OfType<Ruk_CPOUFunctionBlocks>()) keep(p->m_Name, p->m_RefPOUs);
    m_pServer->DsGetPOUFunctionsStd(0, functions);
    for (const auto* p : functions.OfType<Ruk_CPOUFunctions>()) keep(p->m_Name, p->m_RefPOUs);
    if (m_lRefTarget > 0) m_pServer->DsGetPOUForTarget(target, m_lRefTarget);
    for (const auto* p : target.OfType<Ruk_CTPOU>()) keep(p->m_Name, p->m_RefPOUs);
}

// Compares with case, unlike PouExists. If the resource has "Pump", the name "PUMP" is free here
// while PouExists still returns true.
bool Jal_CImportDatabase::IsPouNameFree(const std::string& name) {
    ReadPous();
    return m_Pous.count(name) == 0;
}

bool Jal_CImportDatabase::PouExists(const std::string& name) {
    ReadPous();
    return m_PousNoCase.count(plat::text::ToUpperAscii(name)) != 0;
}

// The resource's own POUs come before the standard and target ones, which are read only when the
// first search fails. Returns 0 for an empty or unknown name.
int32_t Jal_CImportDatabase::FindPou(const std::string& name) {
    if (name.empty()) return 0;
    ReadPous();
    const std::string key = plat::text::ToUpperAscii(name);
    if (const auto it = m_PousNoCase.find(key); it != m_PousNoCase.end()) return it->second;
    ReadOtherPous();
    const auto it = m_OtherPous.find(key);
    return it == m_OtherPous.end() ? 0 : it->second;
}

namespace {

// Fills the columns that programs, functions and function blocks have in common; the callers add
// the record of their own kind. An unknown language name becomes 0.
Ruk_CTPOU PouRow(const std::string& name, int32_t resource, int32_t kind, const std::string& language,
                 const std::string& comment, const std::string& singleTextLine, const std::string& order,
                 const std::string& password, int32_t encrypted) {
    Ruk_CTPOU pou;
    pou.m_Name = name;
    pou.m_RefResource = resource;
    pou.m_RefPOUtype = kind;
    pou.m_RefLanguage = Jal_CImportDatabase::LanguageFromName(language);
    pou.m_RefLocalization = kLocalizationResource;
    pou.m_Order = Number(order);
    pou.m_Comment = comment;
    pou.m_SingleTextLine = singleTextLine;
    pou.m_Password = password;
    pou.m_Encrypted = encrypted;
    return pou;
}

}  // namespace

bool Jal_CImportDatabase::AddProgram(const std::string& name, const std::string& language, const std::string& comment,
                                     const std::string& singleTextLine, const std::string& order,
                                     const std::string& father, const std::string& programOrder,
                                     const std::string& password, int32_t encrypted) {
    TraceName(3996, name);
    Ruk_CTPOU pou = PouRow(name, m_lRefResource, kProgram, language, comment, singleTextLine, order, password, encrypted);
    Ruk_CTPrograms program;
    program.m_Order = Number(programOrder);
    // The father must have been added already, since an unknown name gives 0, just like a program
    // without a father.
    program.m_RefFather = FindPou(father);
    int32_t check = 0, resource = m_lRefResource;
    std::string text;
    if (!m_pServer->DsAddPOUs(pou, &program, check, text, resource, 0, 0, "")) return false;
    // Makes the program known at once, so a child that follows can name it as its father without a
    // new read.
    AddKnownPou(name, pou.m_RefPOUs);
    return true;
}

bool Jal_CImportDatabase::AddFunction(const std::string& name, const std::string& language,
                                      const std::string& comment, const std::string& singleTextLine,
                                      const std::string& order, int32_t returnType, int32_t returnLibrary,
                                      const std::vector<Jal_CFbParameter>& parameters, const std::string& identifier,
                                      const std::string& help, const std::string& keyword,
                                      const std::string& conversionDirection, const std::string& password,
                                      int32_t encrypted) {
    TraceName(3994, name);
    Ruk_CTPOU pou = PouRow(name, m_lRefResource, kFunction, language, comment, singleTextLine, order, password, encrypted);
    Ruk_CTFunctions function;
    function.m_RefDefType = returnType;
    function.m_IdentifierNb = Number(identifier);
    function.m_Help = help;
    function.m_Keyword = keyword;
    function.m_ConvDirection = Number(conversionDirection);
    int32_t check = 0, resource = m_lRefResource;
    std::string text;
    // The return value has no entry in the parameter list; its library and its short name go to
    // the server with the POU itself.
    if (!m_pServer->DsAddPOUs(pou, &function, check, text, resource, 0, returnLibrary,
                              name.substr(0, kReturnShortNameLength)))
        return false;
    AddKnownPou(name, pou.m_RefPOUs);
    // The parameters need the reference that the server put into the POU row, so they come after
    // it. If one of them fails, the result is false although the function itself is stored.
    return parameters.empty() || AddFbParameters(parameters, pou.m_RefPOUs);
}

// Follows the path of AddFunction, but with a father and two separate orders: order goes to the
// POU row and blockOrder to the block's own record.
bool Jal_CImportDatabase::AddFunctionBlock(const std::string& name, const std::string& language,
                                           const std::string& comment, const std::string& singleTextLine,
                                           const std::string& order, const std::vector<Jal_CFbParameter>& parameters,
                                           const std::string& identifier, const std::string& help,
                                           const std::string& keyword, const std::string& initInstance,
                                           const std::string& father, const std::string& blockOrder,
                                           const std::string& sfcFactor, const std::string& password,
                                           int32_t encrypted) {
    TraceName(3995, name);
    Ruk_CTPOU pou =
        PouRow(name, m_lRefResource, kFunctionBlock, language, comment, singleTextLine, order, password, encrypted);
    Ruk_CTFunctionBlocks block;
    block.m_IdentifierNb = Number(identifier);
    block.m_Help = help;
    block.m_Keyword = keyword;
    block.m_InitInstance = Number(initInstance);
    block.m_RefFather = FindPou(father);
    block.m_Order = Number(blockOrder);
    block.m_SFCFactor = Number(sfcFactor);
    int32_t check = 0, resource = m_lRefResource;
    std::string text;
    if (!m_pServer->DsAddPOUs(pou, &block, check, text, resource, 0, 0, "")) return false;
    AddKnownPou(name, pou.m_RefPOUs);
    return parameters.empty() || AddFbParameters(parameters, pou.m_RefPOUs);
}

// A failed parameter does not stop the others; the result is true only if each parameter and each
// of its dimensions was stored.
bool Jal_CImportDatabase::AddFbParameters(const std::vector<Jal_CFbParameter>& parameters, int32_t pou) {
    bool ok = true;
    for (const auto& p : parameters) {
        Ruk_CFbParam row;
        // 0 marks a new row; after the store the field holds the parameter's reference, which the
        // dimensions need.
        row.m_RefParameter = 0;
        row.m_RefPOUs = pou;
        row.m_Name = p.m_strName;
        row.m_Order = p.m_nOrder;
        row.m_RefDefType = p.m_lRefDefType;
        row.m_RefParDirection = ParamDirectionFromName(p.m_strDirection);
        row.m_ShortName = p.m_strShortName;
        row.m_Extend = p.m_nExtend;
        row.m_NbMaxExtend = p.m_nNbMaxExtend;
        row.m_SingleTextLine = p.m_strSingleTextLine;
        row.m_StringSize = p.m_nStringSize;
        row.m_RefParamInstance = p.m_nInstanceKind;
        row.m_InitValue = p.m_strInitValue;
        row.m_RefLibrary = p.m_lRefLibrary;
        if (!m_pServer->DsAddOrUpdateParameters(row)) {
            ok = false;
            // Without a stored parameter there is no owner for its dimensions, so they are
            // skipped.
            continue;
        }
        ok = AddFbParameterDimensions(p.m_Dimensions, row.m_RefParameter) && ok;
    }
    return ok;
}

bool Jal_CImportDatabase::AddFbParameterDimensions(const Jal_CDimensionList& dimensions, int32_t parameter) {
    return AddDimensions<Ruk_CTFFBParameterDimension>(*m_pServer, &Ruk_CDataServer::DsAddParameterDimension, &Ruk_CTFFBParameterDimension::m_RefParameter, parameter, dimensions);
}

// ---- variables and groups ----

int32_t Jal_CImportDatabase::FindGroup(const std::string& name) {
    if (name.empty()) return 0;
    if (!m_bGroupsRead) {
        // Set before the read, so a resource without groups is read once and not for each
        // variable.
        m_bGroupsRead = true;
        Ruk_CObList rows;
        if (m_pServer->DsGetGroups(rows, m_lRefResource))
            for (const auto* g : rows.OfType<Ruk_CTGroup>())
                m_Groups.emplace(plat::text::ToUpperAscii(g->m_Name), g->m_RefGroup);
    }
    // Both sides are converted to upper case, so "Pumps" and "PUMPS" are the same group.
    const auto it = m_Groups.find(plat::text::ToUpperAscii(name));
    return it == m_Groups.end() ? 0 : it->second;
}

bool Jal_CImportDatabase::AddGroup(const std::string& name, const std::string& singleTextLine) {
    TraceName(3991, name);
    Ruk_CTGroup row;
    row.m_RefResource = m_lRefResource;
    row.m_Name = name;
    row.m_SingleTextLine = singleTextLine;
    int32_t check = 0, resource = m_lRefResource;
    std::string text;
    if (!m_pServer->DsAddGroups(row, check, text, resource)) return false;
    // The list is discarded here, unlike that of the POUs, which gets the new entry added.
    m_bGroupsRead = false;  // read again with the new group
    m_Groups.clear();
    return true;
}

// An empty POU name means a global variable. The globals are kept after the first read, while the
// locals of a POU are read on each call.
int32_t Jal_CImportDatabase::FindVariable(const std::string& name, const std::string& pou) {
    if (pou.empty()) {
        if (!m_bGlobalsRead) {
            Ruk_CObList rows;
            if (m_pServer->DsGetGlobalVariablesFromResource(rows, m_lRefResource)) {
                for (const auto* v : rows.OfType<Ruk_CTSymbols>()) m_Globals.emplace_back(v->m_Name, v->m_RefSymbols);
                // An empty list does not count as read, so globals added since then are found by
                // the next call.
                m_bGlobalsRead = !m_Globals.empty();
            }
        }
        for (const auto& [global, reference] : m_Globals)
            if (SameNoCase(global, name)) return reference;
        return 0;
    }
    const int32_t owner = FindPou(pou);
    Ruk_CObList rows;
    // An unknown POU ends here, before the server is asked for the locals of reference 0.
    if (owner <= 0 || !m_pServer->DsGetLocalVariablesFromAPOU(rows, owner)) return 0;
    for (const auto* v : rows.OfType<Ruk_CTSymbols>())
        if (SameNoCase(v->m_Name, name)) return v->m_RefSymbols;
    return 0;
}

bool Jal_CImportDatabase::AddVariable(const std::string& name, int32_t type, const std::string& initialValue,
                                      const std::string& attribute, const std::string& direction,
                                      const std::string& pou, const std::string& alias,
                                      const std::string& stringSize, const std::string& group,
                                      const std::string& userAddress, const std::string& wiring,
                                      int32_t instanceKind, const std::string& singleTextLine,
                                      const std::string& retain, const std::string& order, int32_t library,
                                      const std::string& hook, const std::string& dimensionCrc,
                                      const std::string& typeCrc, const Jal_CDimensionList& dimensions) {
    TraceName(3998, name, true);
    Ruk_CTSymbols row;
    row.m_RefSymbols = 0;
    row.m_Name = name;
    row.m_RefDefType = type;
    row.m_InitialValue = initialValue;
    row.m_RefAttribute = AttributeFromName(attribute);
    row.m_RefDirection = DirectionFromName(direction);
    row.m_RefScope = ScopeFromPouName(pou);
    // The column holds a resource for a global variable and a POU otherwise, so the scope has to
    // be set first. The POU must have been added before its variables.
    row.m_RefResourcePOU = row.m_RefScope == kScopeGlobal ? m_lRefResource : FindPou(pou);
    row.m_Alias = alias;
    row.m_StringSize = Number(stringSize);
    row.m_Order = Number(order);
    row.m_Hook = Number(hook);
    row.m_CRCInitValueDim = Number(dimensionCrc);
    row.m_CRCInitValueType = Number(typeCrc);
    row.m_IsRetain = BoolFromWord(retain);
    // The groups have to be added before the variables, because an unknown group name gives 0, the
    // same as no group.
    row.m_RefGroup = FindGroup(group);
    row.m_UserAddress = userAddress;
    row.m_Wiring = wiring;
    row.m_RefVarInstance = instanceKind;
    row.m_SingleTextLine = singleTextLine;
    row.m_RefLibrary = library;
    // Has to agree with the dimension rows that AddVariableDimensions writes below.
    row.m_HasDimension = dimensions.empty() ? 0 : 1;
    // A store that reports success but gives no reference counts as failed, since the binding
    // keeper and the dimensions both need it.
    if (!m_pServer->DsAddSymbols(row, m_lRefResource) || row.m_RefSymbols <= 0) return false;
    // Reported as soon as the variable exists, so its bindings can be moved even if a dimension
    // fails afterwards.
    if (m_pBindings) m_pBindings->MapVariable(name, pou, row.m_RefSymbols);
    return AddVariableDimensions(dimensions, row.m_RefSymbols);
}

bool Jal_CImportDatabase::AddVariableDimensions(const Jal_CDimensionList& dimensions, int32_t variable) {
    return AddDimensions<Ruk_CTDimension>(*m_pServer, &Ruk_CDataServer::DsAddOrPutDimension, &Ruk_CTDimension::m_RefSymbols, variable, dimensions);
}

uint32_t Jal_CImportDatabase::TypeNameCrc(int32_t basicType) {
    // In the order of the codes in TypeFromName, counted from 1, so code 3 is "DINT". The two
    // tables have to be changed together.
    static const char* const kNames[] = {"BOOL", "SINT", "DINT", "REAL", "TIME", "STRING"};
    // Types of the project have no entry in this table and give 0.
    if (basicType < 1 || basicType > 6) return 0;
    return CRC_CAccumulator().AddString(kNames[basicType - 1]);
}

// ---- types and defined words ----

int32_t Jal_CImportDatabase::FindType(const std::string& name) {
    if (!m_bTypesRead) {
        // Set before the read, so a failed read is not repeated for each name. Storing or deleting
        // a type clears it again.
        m_bTypesRead = true;
        m_Types.clear();
        Ruk_CObList rows;
        if (m_pServer->DsGetTypes(rows, nullptr))
            for (const auto* t : rows.OfType<Ruk_CTDefinitionType>()) m_Types.emplace(t->m_Name, t->m_RefDefType);
    }
    // Names are compared with case, so "vec2" does not find "Vec2".
    const auto it = m_Types.find(name);
    return it == m_Types.end() ? 0 : it->second;
}

// The row of a type to write; an existing type first loses its dimensions
// and fields.
void Jal_CImportDatabase::TypeRow(Ruk_CTDefinitionType& row, const std::string& name, int32_t kind,
                                  const std::string& singleTextLine, int32_t existing) {
    if (existing > 0) {
        // The caller stores the new dimensions or fields afterwards; old ones left in place would
        // mix with them. Both kinds are removed because the type may change between array and
        // structure.
        m_pServer->DsDeleteDimensionsForArray(existing);
        m_pServer->DsDeleteFieldsForStructure(existing);
    }
    // An existing type keeps its reference, so variables and fields that use it still point to it.
    // 0 stands for a new type.
    row.m_RefDefType = existing > 0 ? existing : 0;
    row.m_Name = name;
    row.m_RefDataType = kind;
    row.m_SingleTextLine = singleTextLine;
}

bool Jal_CImportDatabase::AddArrayType(const std::string& name, int32_t elementType, const std::string& order,
                                       const std::string& singleTextLine, const std::string& stringSize,
                                       int32_t library, const Jal_CDimensionList& dimensions, int32_t existing) {
    TraceName(3986, name);
    Ruk_CTDefinitionType row;
    TypeRow(row, name, RUK_DATATYPE_ARRAY, singleTextLine, existing);
    row.m_RefDefType1 = elementType;
    row.m_StringSize = Number(stringSize);
    row.m_Order = Number(order);
    row.m_RefLibrary = library;
    if (!m_pServer->DsAddOrPutDefinitionType(row)) return false;
    // Discards the list of types before the dimensions are written, so the type is found by name
    // even if one of them fails.
    m_bTypesRead = false;
    return AddArrayDimensions(dimensions, row.m_RefDefType);
}

bool Jal_CImportDatabase::AddArrayDimensions(const Jal_CDimensionList& dimensions, int32_t type) {
    return AddDimensions<Ruk_CTArrayDimension>(*m_pServer, &Ruk_CDataServer::DsAddArrayDimension, &Ruk_CTArrayDimension::m_RefDefType, type, dimensions);
}

bool Jal_CImportDatabase::AddStructureType(const std::string& name, const std::string& singleTextLine,
                                           const std::vector<Jal_CStructField>& fields, int32_t existing,
                                           const std::string& displayOrder) {
    TraceName(3987, name);
    Ruk_CTDefinitionType row;
    TypeRow(row, name, RUK_DATATYPE_STRUCTURE, singleTextLine, existing);
    // The reference is checked because the statement below and the fields both use it to find the
    // type.
    if (!m_pServer->DsAddOrPutDefinitionType(row) || row.m_RefDefType <= 0) return false;
    m_bTypesRead = false;
    // The field display order has no column in the type's record set.
    try {
        dao::Database* db = m_pServer->GetDatabase();
        // Runs after the row is stored, as it needs its reference. With displayOrder "2" and
        // reference 41 it sets the column to 2 where RefDefType is 41; text that is no number sets
        // 0.
        db->Execute("UPDATE [Definition type] SET [zOrderOfFieldToDisplay] = " +
                    std::to_string(Number(displayOrder)) + " WHERE [RefDefType] = " + std::to_string(row.m_RefDefType));
    } catch (const dao::Exception&) {
        // The type's row is stored by now, but its fields are not.
        return false;
    }
    return AddStructureFields(fields, row.m_RefDefType);
}

// The types of the fields arrive as references, so a structure used inside another one has to be
// added first.
bool Jal_CImportDatabase::AddStructureFields(const std::vector<Jal_CStructField>& fields, int32_t structure) {
    bool ok = true;
    for (const auto& f : fields) {
        Ruk_CTFields row;
        row.m_RefField = 0;
        row.m_RefDefType = structure;
        row.m_Name = f.m_strName;
        row.m_RefDefType1 = f.m_lRefDefType;
        row.m_StringSize = f.m_nStringSize;
        row.m_SingleTextLine = f.m_strSingleTextLine;
        row.m_Order = f.m_nOrder;
        row.m_RefLibrary = f.m_lRefLibrary;
        // The store comes before && ok, so one failed field does not keep the rest from being
        // written.
        ok = m_pServer->DsAddOrPutField(row) != 0 && ok;
    }
    return ok;
}

bool Jal_CImportDatabase::DeleteType(int32_t type) {
    TraceNumber(3982, type);
    // Discarded whether or not the deletion succeeds; the next FindType then reads what the
    // database really holds.
    m_bTypesRead = false;
    return m_pServer->DsDeleteDefinitionType(type, 0) != 0;
}

// Reads the words anew on each call, so a word just added or deleted is seen at once. Case is
// ignored.
int32_t Jal_CImportDatabase::FindDefinedWord(const std::string& name) {
    Ruk_CObList rows;
    if (!m_pServer->DsGetDefinedWords(rows)) return 0;
    for (const auto* d : rows.OfType<Ruk_CTDefines>())
        if (SameNoCase(d->m_Name, name)) return d->m_RefDefine;
    return 0;
}

bool Jal_CImportDatabase::AddDefinedWord(const std::string& name, const std::string& replacement,
                                         const std::string& singleTextLine) {
    TraceName(3989, name);
    Ruk_CQDefinedWords row;
    row.m_RefDefine = 0;
    row.m_Name = name;
    row.m_Define = replacement;
    row.m_SingleTextLine = singleTextLine;
    // Numbers the words in the order of the calls. A failed store uses up its number as well,
    // which leaves a gap but keeps the order.
    row.m_Order = m_nDefineOrder++;
    int32_t code = 0;
    std::string checked;
    return m_pServer->DsAddDefines(row, code, checked) != 0;
}

bool Jal_CImportDatabase::DeleteDefinedWord(int32_t define) {
    TraceNumber(3999, define);
    return m_pServer->DsDeleteDefinedWord(define) != 0;
}

// ---- libraries ----

void Jal_CImportDatabase::GetLibraries(std::vector<std::string>& texts) const {
    // Appends to the caller's list without clearing it.
    texts.insert(texts.end(), m_LibraryTexts.begin(), m_LibraryTexts.end());
}

int32_t Jal_CImportDatabase::FindLibrary(const std::string& text) const {
    int32_t found = 0;
    for (size_t i = 0; i < m_LibraryTexts.size(); ++i)
        if (m_LibraryTexts[i] == text) found = m_LibraryRefs[i];
    return found;
}

int32_t Jal_CImportDatabase::FindTypeInLibrary(const std::string& name, int32_t library) {
    Ruk_CObList rows;
    if (!m_pServer->DsGetTypesForLib(rows, library)) return 0;
    for (const auto* t : rows.OfType<Ruk_CTDefinitionType>())
        if (t->m_Name == name) return t->m_RefDefType;
    return 0;
}

int32_t Jal_CImportDatabase::FindFunctionBlockInLibrary(const std::string& name, int32_t library) {
    Ruk_CObList rows;
    if (!m_pServer->DsGetAllFunctionBlocksForLib(rows, library)) return 0;
    // The reader hands the library's blocks out as build entries.
    for (const auto* b : rows.OfType<Ruk_CLibraryFFBEntry>())
        if (SameNoCase(b->m_strPOUName, name)) return b->m_lRefPOU;
    return 0;
}

// ---- conversions ----

namespace {

// The words must match exactly: with the table of languages "LD" gives 4, but "ld" and an empty
// text give 0. Since 0 means unknown, no table may use it as a code.
int32_t Code(const std::string& text, std::initializer_list<std::pair<const char*, int32_t>> table) {
    for (const auto& [word, code] : table)
        if (text == word) return code;
    return 0;
}

}  // namespace

int32_t Jal_CImportDatabase::PouKindFromCode(const std::string& code) {
    return Code(code, {{"P", 1}, {"F", 2}, {"FB", 3}});
}

int32_t Jal_CImportDatabase::LanguageFromName(const std::string& name) {
    // The codes are stored in the POU rows, so a new language needs a number of its own; the
    // present ones must stay.
    return Code(name, {{"SFC", 1}, {"ST", 2}, {"IL", 3}, {"LD", 4}, {"FBD", 5}, {"FC", 7}});
}

bool Jal_CImportDatabase::InitialValueInDictionaryForm(const std::string& text, int32_t type,
                                                       int32_t library, std::string& value,
                                                       std::string& reason) {
    if (!m_pServer) return false;
    // Only the result 1 is a success; value and reason are passed through for the server to fill.
    return m_pServer->DsInitialValueInDictionaryForm(text, type, library, value, reason) == 1;
}

int32_t Jal_CImportDatabase::TypeFromName(const std::string& name) {
    const int32_t basic = Code(name, {{"BOOL", 1}, {"SINT", 2}, {"DINT", 3}, {"REAL", 4}, {"TIME", 5}, {"STRING", 6}});
    // The basic names are tried first, so a project type called "REAL" would not be reached.
    // FindType is asked only when the table gives 0.
    return basic ? basic : FindType(name);
}

int32_t Jal_CImportDatabase::ParamDirectionFromName(const std::string& name) {
    // Not the codes of DirectionFromName: "OUTPUT" is 3 for a parameter but 2 for a variable, so
    // the two tables cannot stand in for each other.
    return Code(name, {{"INPUT", 1}, {"HIDDEN", 2}, {"OUTPUT", 3}, {"LOCAL", 4}});
}

int32_t Jal_CImportDatabase::AttributeFromName(const std::string& name) {
    return Code(name, {{"READ", 1}, {"WRITE", 2}, {"FREE", 3}});
}

int32_t Jal_CImportDatabase::DirectionFromName(const std::string& name) {
    return Code(name, {{"INPUT", 1}, {"OUTPUT", 2}, {"INTERNAL", 3}});
}
