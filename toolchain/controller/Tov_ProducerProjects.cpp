// The producer projects of a build: the projects from which the project's
// resources import binding groups, opened, checked and loaded once when the
// project is opened, then closed; the binding step and the network step read
// what was loaded. Also the checks the binding step makes of an imported
// group against its producer project.
//
// Takes: the project's imported binding groups (loaded with the project's
// definitions). Leaves: m_mapProducerDb (one loaded interface per producer
// project, by upper-cased path), or a binding code 40 or 41 reported and
// counted for the first project that cannot be opened or fails its check.
#include <algorithm>
#include <unordered_set>

#include "toolchain/controller/Tov_BindingMessages.h"
#include "toolchain/controller/Tov_BindingTables.h"
#include "toolchain/controller/Tov_Build.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

constexpr int32_t kVariableInstance = 1;
constexpr int32_t kInputDirection = 1;
constexpr const char* kStringType = "STRING";

bool ProducerSameText(const std::string& a, const std::string& b) {
    return plat::text::ToUpperAscii(a) == plat::text::ToUpperAscii(b);
}

// The project folder of a producer path: relative to the project when it
// begins with a dot.
std::string ProducerFolder(const std::string& path) {
    const std::string native = plat::paths::ToNative(path);
    return !path.empty() && path.front() == '.' ? plat::paths::Join(g_strProjectPath, native)
                                                : native;
}

// A variable that cannot be bound: not a plain variable, or an input.
bool Unbindable(const Tov_CBindingSymbol& symbol) {
    return symbol.varInstance != kVariableInstance || symbol.direction == kInputDirection;
}

std::string ProducerQualifiedName(const Tov_CBindingTables& tables, const Tov_CBindingSymbol& symbol) {
    return symbol.scope == TOV_SCOPE_LOCAL ? symbol.name + "@" + tables.PouName(symbol.pou)
                                           : symbol.name;
}

// 1 with the texts of the first of the variables that cannot be bound (its
// name, the group's identifier and the number of the group's resource);
// else 0.
int FirstUnbindable(const Tov_CBindingTables& tables, const std::vector<int32_t>& symbols,
                    int32_t groupId, int32_t resource, std::string& name, std::string& groupText,
                    std::string& resourceText) {
    for (const int32_t ref : symbols) {
        const Tov_CBindingSymbol* symbol = tables.Symbol(ref);
        if (!symbol || !Unbindable(*symbol)) continue;
        name = ProducerQualifiedName(tables, *symbol);
        groupText = std::to_string(groupId);
        const Tov_CBindingResource* row = tables.Resource(resource);
        resourceText = std::to_string(row ? row->number : 0);
        return 1;
    }
    return 0;
}

}  // namespace

int32_t Tov_CBuild::_OpenProducerProjects() {
    Tov_CBuildLock lock;
    m_mapProducerDb.clear();
    m_mapProducerTables.clear();
    for (const auto* g : m_Db.GetImportedBindingGroups().OfType<Ruk_CTImportedBindingGroups>()) {
        const std::string key = plat::text::ToUpperAscii(g->m_ProjectRelPath);
        if (m_mapProducerDb.count(key)) continue;
        auto db = std::make_unique<DDI_CDbInterface>();
        DDI_CDbInterface& producer = *db;
        m_mapProducerDb[key] = std::move(db);
        producer.SetMessageService(m_pError);
        Tov_CBindingError error;
        error.T(3) = g->m_ProjectRelPath;
        int32_t hasLibraries = 0, status = 0;
        // A producer whose database is of another version than the
        // project's is refused at the connection, which gives back the
        // version it read: not the producer expected, rather than a project
        // that could not be opened.
        std::string version = m_Db.GetDatabaseVersion();
        if (!producer.OpenProject(ProducerFolder(g->m_ProjectRelPath), &m_Sink, hasLibraries,
                                  status, &version)) {
            m_Db.GetResourceName(g->m_RefResource, error.T(1));
            error.code = version != m_Db.GetDatabaseVersion() ? TOV_BINDING_PRODUCER_REFUSED
                                                              : TOV_BINDING_PRODUCER_NOT_OPENED;
        } else {
            std::vector<std::string> problems;
            const int32_t check = producer.CheckGlobalDatabase(problems);
            if (check == 0 && problems.empty()) {
                producer.LoadTypes();
                producer.LoadNetworkAndBindingTables();
                producer.Disconnect();
                continue;
            }
            producer.Disconnect();
            error.T(1) = m_strResourceName;
            error.code = TOV_BINDING_PRODUCER_REFUSED;
            _ReportBindingError(error);
            _ReportList(check, problems);
            ++m_nResErrors;
            ++m_nPrjErrors;
            return error.code;
        }
        _ReportBindingError(error);
        ++m_nResErrors;
        ++m_nPrjErrors;
        return error.code;
    }
    return 0;
}

void Tov_CBuild::_CloseProducerProjects() {
    for (auto& [path, db] : m_mapProducerDb)
        if (db && db->IsConnected()) db->Disconnect();
}

int32_t Tov_CBuild::_StepOpenProducerProjects() { return _OpenProducerProjects(); }

// ---------------------------------------------------------------------------
// The checks of an imported group against its producer project

int Tov_CBuild::_BindingProducerAccepts(const Tov_CBindingTables& producer, std::string& name) {
    Tov_CBuildLock lock;
    const Tov_CBindingResource* resource = producer.ResourceOfNumber(m_nResourceNumber);
    name = resource ? resource->name : std::string();
    return resource ? 0 : 1;
}

int Tov_CBuild::_BindingExportRefused(const Tov_CBindingTables& tables,
                                      const Tov_CExportedGroup& group, std::string& name,
                                      std::string& groupText, std::string& resourceText) {
    Tov_CBuildLock lock;
    std::vector<int32_t> symbols;
    for (const Tov_CExportedVariable& v : tables.exportedVariables)
        if (v.group == group.ref) symbols.push_back(v.symbol);
    return FirstUnbindable(tables, symbols, group.groupId, group.resource, name, groupText,
                           resourceText);
}

int Tov_CBuild::_BindingImportRefused(const Tov_CImportedGroup& group, std::string& name,
                                      std::string& groupText, std::string& resourceText) {
    Tov_CBuildLock lock;
    const Tov_CBindingTables& tables = _BindingTables();
    std::vector<int32_t> symbols;
    for (const Tov_CImportedVariable& v : tables.importedVariables)
        if (v.group == group.ref) symbols.push_back(v.symbolTo);
    return FirstUnbindable(tables, symbols, group.groupId, group.resource, name, groupText,
                           resourceText);
}

int Tov_CBuild::_BindingDuplicateImport(const Tov_CImportedGroup& group, std::string& name) {
    Tov_CBuildLock lock;
    const Tov_CBindingTables& tables = _BindingTables();
    // The producer names met so far, upper case: names are compared without regard to case.
    std::unordered_set<std::string> seen;
    for (const Tov_CImportedVariable& v : tables.importedVariables) {
        if (v.group != group.ref) continue;
        if (!seen.insert(plat::text::ToUpperAscii(v.symbolFrom)).second) {
            name = v.symbolFrom;
            return 1;
        }
    }
    return 0;
}

int Tov_CBuild::_BindingGroupErrorSymbol(const Tov_CImportedGroup& group, std::string& name) {
    Tov_CBuildLock lock;
    const Tov_CBindingTables& tables = _BindingTables();
    for (const Tov_CBindingErrorSymbol& e : tables.ErrorSymbols(m_nResourceRef)) {
        if (e.importedGroup != group.ref || e.symbol <= 0) continue;
        const Tov_CBindingSymbol* symbol = tables.Symbol(e.symbol);
        if (!symbol) return TOV_BINDING_OK;
        name = symbol->name;
        if (symbol->typeCode != TOV_TYPE_DINT) return TOV_BINDING_ERROR_NOT_DINT;
        if (symbol->scope != TOV_SCOPE_GLOBAL) return TOV_BINDING_ERROR_NOT_GLOBAL;
        return TOV_BINDING_OK;
    }
    return TOV_BINDING_OK;
}

int Tov_CBuild::_BindingPairMismatch(const Tov_CBindingTables& producer,
                                     const Tov_CBindingSymbol& from, const Tov_CBindingSymbol& to,
                                     const std::string& typeText) {
    Tov_CBuildLock lock;
    if (ProducerSameText(typeText, kStringType) && from.size != to.size)
        return TOV_BINDING_STRING_SIZES_DIFFER;
    if (from.hasDimensions != to.hasDimensions) return TOV_BINDING_DIMENSIONS_DIFFER;
    if (from.hasDimensions && producer.Dimensions(from.ref) != _BindingTables().Dimensions(to.ref))
        return TOV_BINDING_DIMENSIONS_DIFFER;
    return TOV_BINDING_OK;
}
