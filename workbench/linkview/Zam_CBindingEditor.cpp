/*
 * Checks the bindings behind a resource link and drives the binding-list editor module. The check
 * works on a catalogue read once from the data server: ReadCatalogue copies variables, dimensions
 * and types into plain vectors, and ReadLinkState then compares both ends of the link's bindings
 * against them. The editor half looks up the module's entry points by name at each call and
 * reports a missing module or entry as false. Its two open flags are set around the modal calls,
 * so that StopEditors, called while a dialog runs, knows which one to end.
 */
#include "workbench/linkview/Zam_CBindingEditor.h"

#include <algorithm>

#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CQSymbolsForProject.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"

namespace zam_binding {

namespace {

// The pointer leads into the catalogue's vector and holds as long as that vector is not changed.
const Variable* FindVariable(const Catalogue& catalogue, int32_t symbol) {
    for (const Variable& variable : catalogue.variables)
        if (variable.symbol == symbol) return &variable;
    return nullptr;
}

std::string TypeName(const Catalogue& catalogue, const Variable& variable) {
    // A type number counts only together with its library, so both must agree. A type that is not
    // listed gives an empty name.
    for (const Type& type : catalogue.types)
        if (type.type == variable.type && type.library == variable.library) return type.name;
    return {};
}

// Upper bound minus lower bound of dimension `order` of a symbol, 0 when
// it has no such dimension.
int32_t DimensionSize(const Catalogue& catalogue, int32_t symbol, int32_t order) {
    // The result is one less than the number of elements, which is enough for comparing: [1..10]
    // and [0..9] both give 9 and so match, although their bounds differ.
    for (const Dimension& dimension : catalogue.dimensions)
        if (dimension.symbol == symbol && dimension.order == order)
            return dimension.end - dimension.start;
    return 0;
}

bool SameDimensions(const Catalogue& catalogue, int32_t symbol1, int32_t symbol2) {
    // Dimensions are compared in order until both symbols have run out. For [0..9] against [0..9,
    // 0..4], order 1 gives 9 and 9, order 2 gives 0 and 4, and the answer is false.
    for (int32_t order = 1;; ++order) {
        const int32_t size1 = DimensionSize(catalogue, symbol1, order);
        const int32_t size2 = DimensionSize(catalogue, symbol2, order);
        if (size1 != size2) return false;
        if (size1 == 0) return true;
    }
}

}  // namespace

bool BindingMatches(const Catalogue& catalogue, int32_t symbol1, int32_t symbol2) {
    const Variable* first = FindVariable(catalogue, symbol1);
    const Variable* second = FindVariable(catalogue, symbol2);
    // A symbol that is not among the bound variables cannot match, so its binding marks the link
    // as a mismatch.
    if (!first || !second) return false;
    // Names are compared instead of type numbers, so types of the same name from two libraries
    // agree.
    if (!plat::text::EqualsNoCase(TypeName(catalogue, *first), TypeName(catalogue, *second)))
        return false;
    if (first->stringSize != second->stringSize) return false;
    // One array is enough to compare dimensions: a plain variable against [0..9] gives 0 and 9, no
    // match.
    if (first->hasDimension || second->hasDimension)
        return SameDimensions(catalogue, symbol1, symbol2);
    return true;
}

// Counts of (0, 0) and (0, 3) give regular, (2, 0) gives IEC 61499 and (2, 3) gives mixed. A link
// without bindings is therefore regular.
int KindOf(int iec61499Bindings, int regularBindings) {
    if (iec61499Bindings == 0) return kRegular;
    return regularBindings == 0 ? kIec61499 : kMixed;
}

Catalogue ReadCatalogue(Ruk_CDataServer& server) {
    Catalogue catalogue;
    Ruk_CObList variables;
    server.DsGetAllBindedVariablesForProject(variables);
    for (const auto* row : variables.OfType<Ruk_CQSymbolsForProject>())
        catalogue.variables.push_back({row->m_RefSymbols, row->m_RefDefType, row->m_RefLibrary,
                                       row->m_StringSize, row->m_HasDimension != 0});
    Ruk_CObList dimensions;
    server.DsGetDimensionForSymbols(dimensions);
    for (const auto* row : dimensions.OfType<Ruk_CTDimension>())
        catalogue.dimensions.push_back({row->m_RefSymbols, row->m_Start, row->m_End, row->m_Order});
    // The types of the attached libraries too.
    const int addLibraries = server.DsGetAddLibrariesObjectsInListsFlag();
    server.DsSetAddLibrariesObjectsInListsFlag(1);
    Ruk_CObList types;
    server.DsGetTypes(types, nullptr);
    server.DsSetAddLibrariesObjectsInListsFlag(addLibraries);
    for (const auto* row : types.OfType<Ruk_CTDefinitionType>())
        catalogue.types.push_back({row->m_RefDefType, row->m_RefLibrary, row->m_Name});
    return catalogue;
}

LinkState ReadLinkState(Ruk_CDataServer& server, const Catalogue& catalogue, int32_t start,
                        int32_t destination) {
    Ruk_CObList links;
    server.DsGetResourceLinks(links, 0);
    int32_t link = 0;
    // The loop runs on after a hit, so a later row replaces an earlier one. A link of 0 means none
    // was found, and the default state, regular without mismatch, is returned.
    for (const auto* row : links.OfType<Ruk_CTResourceLinks>())
        if (row->m_RefStartResource == start && row->m_RefDesResource == destination)
            link = row->m_RefResourceLink;
    LinkState state;
    if (link == 0) return state;
    Ruk_CObList bindings;
    server.DsGetExchangeDataFromResourceLink(bindings, link);
    int iec61499 = 0;
    int regular = 0;
    // One bad binding sets the mark for good, but the loop goes on because the kind needs the full
    // counts.
    for (const auto* row : bindings.OfType<Ruk_CTExchangeData>()) {
        (row->m_Is1499 ? iec61499 : regular) += 1;
        if (!BindingMatches(catalogue, row->m_RefSymbolSrc, row->m_RefSymbolDest))
            state.mismatch = true;
    }
    state.kind = KindOf(iec61499, regular);
    return state;
}

}  // namespace zam_binding

Zam_CBindingEditor::Zam_CBindingEditor() : m_pModule(plat::modules::Module::Load(kModuleName)) {}

// Defined here and not in the header, where Module is only declared: the unique_ptr needs the
// complete type to delete it.
Zam_CBindingEditor::~Zam_CBindingEditor() = default;

std::string Zam_CBindingEditor::MissingText() {
    return std::string("The binding-list editor (") + kModuleName +
           ") is not installed: the binding list cannot be shown.";
}

bool Zam_CBindingEditor::DebugChange(int debugState) {
    const auto entry = m_pModule ? m_pModule->Entry<DebugChangeFn>("Zor_DebugChange") : nullptr;
    return entry && entry(debugState) != 0;
}

bool Zam_CBindingEditor::StartInternal(void* parent, const std::string& database,
                                       const std::string& folder1, const std::string& folder2,
                                       Ruk_CDataServer* server, int readOnly) {
    const auto entry = m_pModule ? m_pModule->Entry<StartFn>("Zor_Start") : nullptr;
    if (!entry) return false;
    // The entry returns when the dialog closes. The flag is therefore 1 just while the dialog
    // runs, when other code can still be reached through its event loop. The entry's own result is
    // not passed on; true means that it was called.
    m_bInternalOpen = 1;
    entry(parent, database.c_str(), folder1.c_str(), folder2.c_str(), server, readOnly);
    m_bInternalOpen = 0;
    return true;
}

bool Zam_CBindingEditor::StartExternal(void* parent, const std::string& database, int32_t resource,
                                       const std::string& folder, Ruk_CDataServer* server,
                                       int readOnly) {
    const auto entry = m_pModule ? m_pModule->Entry<StartExternalFn>("Zor_StartExternal") : nullptr;
    if (!entry) return false;
    // A flag of its own, so that StopEditors can tell the external dialog from the internal one.
    m_bExternalOpen = 1;
    entry(parent, database.c_str(), resource, folder.c_str(), server, readOnly);
    m_bExternalOpen = 0;
    return true;
}

void Zam_CBindingEditor::StopEditors() {
    if (!m_pModule) return;
    // The flags are not cleared here; that happens in the Start method once its dialog has
    // returned.
    if (m_bInternalOpen)
        if (const auto stop = m_pModule->Entry<StopFn>("Zor_Stop")) stop();
    if (m_bExternalOpen)
        if (const auto stop = m_pModule->Entry<StopFn>("Zor_External_Stop")) stop();
}

std::string Zam_CBindingEditor::IniPath(const std::string& projectsFolder,
                                        const std::string& projectName) {
    return plat::paths::Join(plat::paths::Join(projectsFolder, projectName), kIniName);
}

bool Zam_CBindingEditor::WriteBindingColour(const std::string& projectsFolder,
                                            const std::string& projectName, Zam_COLORREF colour) {
    // The colour is written as its plain number: a value of 0x0000FF is stored as 255.
    return plat::profile::WriteString(IniPath(projectsFolder, projectName), kIniSection,
                                      kIniColourKey, std::to_string(colour));
}
