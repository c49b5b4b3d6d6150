// The print interface: marks, their resolution through the project
// database, the listing's layout and the drawing of its pages.
#include "controls/Pog/Pog.h"

#include <cctype>
#include <map>
#include <mutex>
#include <set>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTLanguage.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/Qesh/Qesh.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "shared/protect/QzCCryptFile.h"

namespace {

// One lock guards the call log pointer, the folio source registry and the outcome sink. It is not
// recursive, so code that holds it must not call LogCall or any other function here that takes it.
std::mutex g_pogSeamMutex;
// Borrowed, not owned: LogCall writes into the caller's vector. Null switches logging off.
std::vector<std::string>* g_pogCallLog = nullptr;

void LogCall(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_pogSeamMutex);
    if (g_pogCallLog) g_pogCallLog->push_back(line);
}

// The answer holds only for the moment of the check, which is why LogCall tests the pointer again
// under its own lock.
bool PogCallLogSet() {
    std::lock_guard<std::mutex> lock(g_pogSeamMutex);
    return g_pogCallLog != nullptr;
}

// The bar is set only once something stands in `out`, so empty parts at the front vanish while
// later ones keep their place: {"a", "", "b"} gives "a||b", but {"", "b"} gives "b". The callers
// here put the method name first, so an empty argument still shows in the log.
std::string PogJoin(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "|") + p;
    return out;
}

bool PogSameName(const std::string& a, const std::string& b) {
    return plat::text::ToUpperAscii(a) == plat::text::ToUpperAscii(b);
}

// The map is built on first use, so it is ready for whichever caller comes first. Keys are
// upper-case language names, and callers must hold g_pogSeamMutex while they use the returned
// reference.
std::map<std::string, Pog_FolioSourceFactory>& FolioSources() {
    static std::map<std::string, Pog_FolioSourceFactory> sources;
    return sources;
}

// The project as the print needs it: configurations, resources and POUs
// with their names, read once per print.
struct PogProject {
    struct Pou {
        int32_t ref = 0;
        std::string name;
        // Key into PogProject::languages, not a name.
        int32_t language = 0;
    };
    struct Resource {
        int32_t ref = 0;
        // Distinct from `ref`: I/O wiring marks are matched by this number, while resource marks
        // are matched by `ref`.
        int32_t number = 0;
        std::string name;
        std::vector<Pou> pous;
    };
    struct Configuration {
        int32_t ref = 0;
        std::string name;
        std::vector<Resource> resources;
    };
    std::string name;
    std::vector<Configuration> configurations;
    std::map<int32_t, std::string> languages;
};

// Needs a connected server. Walks configurations, their resources and the POUs of those, and
// copies names and references into plain values, so the result does not depend on the row lists
// once they are gone.
PogProject ReadPogProject(Ruk_CDataServer& server) {
    PogProject project;
    Ruk_CObList projects;
    server.DsGetProjects(projects);
    // With several rows the last name wins; with none the name stays empty.
    for (Ruk_CTProject* row : projects.OfType<Ruk_CTProject>()) project.name = row->m_Name;
    Ruk_CObList languages;
    server.DsGetLanguages(languages);
    for (Ruk_CTLanguage* row : languages.OfType<Ruk_CTLanguage>()) project.languages[row->m_RefLanguage] = row->m_Name;
    Ruk_CObList configurations;
    server.DsGetConfigurations(configurations, RUK_PROJECT_REFERENCE);
    for (auto* c : configurations.OfType<Ruk_CTConfiguration>()) {
        PogProject::Configuration configuration{c->m_RefConfiguration, c->m_Name, {}};
        Ruk_CObList resources;
        server.DsGetResources(resources, c->m_RefConfiguration);
        for (auto* r : resources.OfType<Ruk_CTResource>()) {
            PogProject::Resource resource{r->m_RefResource, r->m_ResourceNb, r->m_Name, {}};
            Ruk_CObList pous;
            server.DsGetPOUs(pous, r->m_RefResource);
            for (auto* p : pous.OfType<Ruk_CTPOU>()) resource.pous.push_back({p->m_RefPOUs, p->m_Name, p->m_RefLanguage});
            // Moved into its parent only after its POUs have been added, because the local is
            // emptied by the move. The configuration below follows the same order.
            configuration.resources.push_back(std::move(resource));
        }
        project.configurations.push_back(std::move(configuration));
    }
    return project;
}

// The source lines of a POU, read as the editors read them: through the
// protected file stream, with the key the services module holds for the
// POU when one was entered (left in `key` for the print plug-ins, empty
// without one). False when the file cannot be read.
// The services module is looked up by name, as the workbench does (it is
// not linked into every program that prints).
decltype(&QeshGetPOUEnteredAttributes) PogEnteredAttributes() {
    // The load is tried once per process, and a null result is kept and not tried again. The
    // static pointer keeps the module object alive, so the entry point handed out is not left
    // without its module.
    static std::once_flag once;
    static std::unique_ptr<plat::modules::Module> module;
    std::call_once(once, [] { module = plat::modules::Module::Load("Qesh"); });
    return module ? module->Entry<decltype(&QeshGetPOUEnteredAttributes)>("QeshGetPOUEnteredAttributes") : nullptr;
}

bool ReadPogSource(const std::string& path, int32_t pou, std::vector<std::string>& lines,
                   std::string& key) {
    // Zeroed so that the test for an empty key below also works when the lookup writes nothing.
    char entered[64] = {};
    int32_t state = 0;
    const auto attributes = PogEnteredAttributes();
    // The order matters: the pointer is tested before the call, and the state and text are looked
    // at only when the call reports success. States 3 and 4 count as having no key, as does an
    // empty text.
    const bool haveKey = attributes && attributes(0, pou, entered, sizeof entered, &state) != 0 &&
                         state != 3 && state != 4 && entered[0] != '\0';
    // Set before the file is opened, so the caller's string is overwritten even when the read then
    // fails.
    key = haveKey ? entered : "";
    try {
        QzC_CCryptFile file;
        // Without a key the stream gets a null pointer, not an empty string.
        if (!file.Open(path, qzc::CFile::modeRead | qzc::CFile::typeText, nullptr,
                       haveKey ? entered : nullptr))
            return false;
        std::string line;
        while (file.ReadString(line)) lines.push_back(line);
        return true;
    } catch (const qzc::CFileException&) {
        // Lines read before the exception remain in `lines`; the caller has to clear them, as
        // CollectItems does.
        return false;
    }
}

// Indexed by naming mode minus one, so the order must follow modes 1 to 3.
const char* const kLdNamings[] = {"name", "alias", "name and alias"};

// The words of a source (letters, digits and underscores), upper case.
std::set<std::string> SourceWords(const std::vector<std::string>& lines) {
    // Whole lines are scanned, comments and string literals included, so a variable mentioned only
    // in a comment counts as named.
    std::set<std::string> words;
    for (const std::string& line : lines) {
        std::string word;
        // The added space ends a word that runs up to the end of the line: "a:=b1" gives A and B1,
        // and without the space B1 would be lost.
        for (char c : line + " ") {
            // The cast is needed because isalnum and toupper are undefined for negative char
            // values, which bytes above 127 can be.
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            } else if (!word.empty()) {
                words.insert(word);
                word.clear();
            }
        }
    }
    return words;
}

// What a text listing can do of the naming of an LD diagram: say which
// naming the editor shows, and, when it shows aliases, list after the
// source the aliases of the variables (the POU's own and its resource's
// globals) that the source names.
void AddLdNaming(Ruk_CDataServer& server, int mode, int32_t pou, int32_t resource, Pog_SPrintItem& item) {
    // Any value outside 1 to 3 is taken as 3, name and alias, which also keeps the index into
    // kLdNamings in range.
    if (mode < 1 || mode > 3) mode = 3;
    item.notes.push_back(std::string("Contacts and coils named by ") + kLdNamings[mode - 1] + " in the editor.");
    if (mode == 1) return;
    // Taken before anything is appended, so item.lines must already hold the source and the alias
    // list cannot feed its own search.
    const std::set<std::string> words = SourceWords(item.lines);
    Ruk_CObList locals;
    Ruk_CObList globals;
    server.DsGetLocalVarFromPOU(locals, pou);
    server.DsGetGlobalVarFromResource(globals, resource);
    std::vector<std::string> aliases;
    // Locals come before globals. A name found in both lists appears twice if both rows have an
    // alias.
    for (Ruk_CObList* list : {&locals, &globals})
        for (Ruk_CSymbolsAndDimension* s : list->OfType<Ruk_CSymbolsAndDimension>())
            if (!s->m_Alias.empty() && words.count(plat::text::ToUpperAscii(s->m_Name)))
                aliases.push_back("  " + s->m_Name + " = " + s->m_Alias);
    if (aliases.empty()) return;
    item.lines.push_back("");
    item.lines.push_back("Aliases:");
    item.lines.insert(item.lines.end(), aliases.begin(), aliases.end());
}

// The I/O wiring of a resource as a text listing: one line per channel
// address that a variable of the resource (its globals, then its POUs'
// locals) is wired to, with the variable's name; a free channel shows
// "(free)".
void AddIOWiring(Ruk_CDataServer& server, int32_t resource, Pog_SPrintItem& item) {
    Ruk_CObList globals;
    Ruk_CObList locals;
    server.DsGetGlobalVarFromResource(globals, resource);
    server.DsGetLocalVarFromPOUsOfResource(locals, resource);
    for (Ruk_CObList* list : {&globals, &locals})
        for (Ruk_CSymbolsAndDimension* s : list->OfType<Ruk_CSymbolsAndDimension>()) {
            if (s->m_Wiring.empty()) continue;
            std::string line = s->m_Wiring;
            // Names start in column 14 where the address leaves room: an address of 6 characters
            // gets 8 spaces. One of 14 or more still gets a single space, so address and name
            // never run together.
            line.append(line.size() < 14 ? 14 - line.size() : 1, ' ');
            item.lines.push_back(line + (s->m_RefVarInstance == 4 ? std::string("(free)") : s->m_Name));
        }
    // Gives the page something to say in place of an empty listing.
    if (item.lines.empty()) item.notes.push_back("No variable of this resource is wired.");
}

// The project's networks, one line each: the name and its description.
void AddNetworks(Ruk_CDataServer& server, Pog_SPrintItem& item) {
    Ruk_CObList networks;
    server.DsGetNetwork(networks);
    for (Ruk_CTNetwork* n : networks.OfType<Ruk_CTNetwork>())
        item.lines.push_back(n->m_Name + (n->m_SingleTextLine.empty() ? "" : "   (* " + n->m_SingleTextLine + " *)"));
    if (item.lines.empty()) item.notes.push_back("The project has no network.");
}

// Tab stops lie every 4 characters, so a tab becomes 1 to 4 spaces: "ab" and a tab gives two,
// "abcd" and a tab gives four. Positions are counted in bytes of the output. Carriage returns are
// dropped so that they do not take up room in the wrapped line.
std::string ExpandTabs(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\t') {
            out.append(4 - out.size() % 4, ' ');
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Declared ahead because Pog_LayoutListing calls it before its definition further down.
std::unique_ptr<Pog_IFolioSource> Pog_MakeFolioSource(const std::string& language);

// ---- the interface --------------------------------------------------------------

Pog_CPrnInterface::Pog_CPrnInterface(const std::string& projectFolder) : m_strProjectFolder(projectFolder) {
    LogCall(PogJoin({"Pog_CPrnInterface", projectFolder}));
}

Pog_CPrnInterface::~Pog_CPrnInterface() = default;

// Only narrows what CollectItems yields: marks outside the named resource stay in the list but
// produce nothing. Both names are compared without regard to case. Networks marks are not
// narrowed, as they belong to no resource.
void Pog_CPrnInterface::SetSingleMode(const std::string& configuration, const std::string& resource) {
    LogCall(PogJoin({"SetSingleMode", configuration, resource}));
    m_bSingleMode = true;
    m_strSingleConfiguration = configuration;
    m_strSingleResource = resource;
}

void Pog_CPrnInterface::CheckPOU(int check, int32_t configuration, int32_t resource, int32_t pou) {
    LogCall(PogJoin({"CheckPOU", std::to_string(check), std::to_string(configuration), std::to_string(resource),
                     std::to_string(pou)}));
    // Removing first makes one call serve both ways: check 0 only unmarks, and a repeated check
    // moves the mark to the end instead of doubling it. Marking 5, 6 and 5 again leaves 6, 5. The
    // POU reference alone decides; marks of other kinds stay, so a marked resource still prints
    // the POU.
    std::erase_if(m_marks, [&](const Pog_SMark& m) { return m.kind == Pog_EMarkKind::POU && m.pou == pou; });
    if (check) m_marks.push_back({Pog_EMarkKind::POU, 0, configuration, resource, pou});
}

void Pog_CPrnInterface::CheckResource(int32_t project, int32_t configuration, int32_t resource) {
    LogCall(PogJoin({"CheckResource", std::to_string(project), std::to_string(configuration),
                     std::to_string(resource)}));
    // Repeated marks are kept; CollectItems prints a POU only once however many marks reach it.
    m_marks.push_back({Pog_EMarkKind::Resource, project, configuration, resource, 0});
}

void Pog_CPrnInterface::CheckConfig(int32_t project, int32_t configuration) {
    LogCall(PogJoin({"CheckConfig", std::to_string(project), std::to_string(configuration)}));
    m_marks.push_back({Pog_EMarkKind::Configuration, project, configuration, 0, 0});
}

void Pog_CPrnInterface::CheckNetworks(int32_t project) {
    LogCall(PogJoin({"CheckNetworks", std::to_string(project)}));
    m_marks.push_back({Pog_EMarkKind::Networks, project, 0, 0, 0});
}

void Pog_CPrnInterface::CheckIOWiring(int32_t project, int32_t configuration, int32_t resourceNumber) {
    LogCall(PogJoin({"CheckIOWiring", std::to_string(project), std::to_string(configuration),
                     std::to_string(resourceNumber)}));
    // The mark's resource field holds a resource number here, not a reference as in the other
    // kinds.
    m_marks.push_back({Pog_EMarkKind::IOWiring, project, configuration, resourceNumber, 0});
}

void Pog_CPrnInterface::ActivateHistory() {
    LogCall("ActivateHistory");
    m_bHistory = true;
}

int Pog_PrintPOU(const Pog_SPouPrint& request) {
    Pog_CPrnInterface pog(request.projectFolder);
    if (request.singleResource) pog.SetSingleMode(request.configurationName, request.resourceName);
    pog.CheckPOU(1, request.configuration, request.resource, request.pou);
    // History is left off only when the callback exists and returns true; without a callback it is
    // activated.
    if (!request.isFennrickMode || !request.isFennrickMode()) pog.ActivateHistory();
    if (request.beforeDialog) request.beforeDialog();
    return pog.PrnShowDialog(request.parent);
}

// PrnShowDialog is in Pog_CDlgPrint.cpp, beside the dialog.
bool Pog_PrnShowDialogLogged() {
    // Tells the caller whether a log is set. The check and the entry take the lock one after the
    // other, since it cannot be taken twice at once.
    if (!PogCallLogSet()) return false;
    LogCall("PrnShowDialog");
    return true;
}

// Items come in the order of the marks, and within one mark in the order of the project tree,
// which is walked again for each mark.
std::vector<Pog_SPrintItem> Pog_CPrnInterface::CollectItems() const {
    std::vector<Pog_SPrintItem> items;
    Ruk_CDataServer server(0);
    std::string init;
    server.DsInitialization(init);
    // Stays false both when the connection is refused and when it throws a DatabaseError, so both
    // end in the single explanatory item below.
    bool connected = false;
    try {
        connected = server.DsConnect(m_strProjectFolder, 1, 0, nullptr, nullptr, 0) == 1;
    } catch (const Ruk_CDataServer::DatabaseError&) {
    }
    if (!connected) {
        Pog_SPrintItem item;
        // The project's name is kept in the database, so the folder stands in for it here.
        item.project = m_strProjectFolder;
        item.notes.push_back("The project database could not be opened: nothing of the project is printed.");
        items.push_back(std::move(item));
        return items;
    }
    const PogProject project = ReadPogProject(server);
    const int ldMode = Pog_ReadLDModeInfo(m_strProjectFolder);
    // References of the POUs already taken. One marked by itself and again through its resource
    // prints once, at the place of the first mark that reached it.
    std::set<int32_t> printed;
    auto inScope = [&](const PogProject::Configuration& c, const PogProject::Resource& r) {
        return !m_bSingleMode ||
               (PogSameName(c.name, m_strSingleConfiguration) && PogSameName(r.name, m_strSingleResource));
    };
    auto base = [&](const PogProject::Configuration& c, const PogProject::Resource& r) {
        Pog_SPrintItem item;
        item.project = project.name;
        item.configuration = c.name;
        item.resource = r.name;
        return item;
    };
    auto addPou = [&](const PogProject::Configuration& c, const PogProject::Resource& r, const PogProject::Pou& p) {
        // Scope is tested first, so a POU outside the single resource is not recorded as printed.
        if (!inScope(c, r) || !printed.insert(p.ref).second) return;
        Pog_SPrintItem item = base(c, r);
        item.pou = p.name;
        const auto language = project.languages.find(p.language);
        // A language reference without a row shows as its number, so the header still says
        // something.
        item.language = language != project.languages.end() ? language->second : std::to_string(p.language);
        // Each join may yield nothing, which leaves the path empty and leads to the note below.
        // When no file matches without regard to case, the joined name itself is tried.
        std::optional<std::string> path;
        if (auto folder = plat::paths::JoinName(m_strProjectFolder, c.name))
            if (auto resource = plat::paths::JoinName(*folder, r.name))
                if (auto file = plat::paths::JoinName(*resource, p.name, ".stf"))
                    path = plat::paths::FindNoCase(*file).value_or(*file);
        if (path) item.sourcePath = *path;
        item.projectFolder = m_strProjectFolder;
        item.resourceRef = r.ref;
        item.pouRef = p.ref;
        // The item is kept even when the read fails, so the printout names the POU that is
        // missing. Its lines are cleared because a failed read may have left some behind.
        if (!path || !ReadPogSource(*path, p.ref, item.lines, item.sourceKey)) {
            item.lines.clear();
            item.notes.push_back("The source of this POU could not be read: it is not printed.");
        } else if (PogSameName(item.language, "LD")) {
            item.ldNaming = ldMode;
            // Must follow the read, since it searches item.lines for variable names.
            AddLdNaming(server, ldMode, p.ref, r.ref, item);
        }
        items.push_back(std::move(item));
    };
    for (const Pog_SMark& mark : m_marks) {
        for (const PogProject::Configuration& c : project.configurations) {
            const bool configurationMarked = mark.kind == Pog_EMarkKind::Configuration && mark.configuration == c.ref;
            for (const PogProject::Resource& r : c.resources) {
                const bool resourceMarked =
                    configurationMarked || (mark.kind == Pog_EMarkKind::Resource && mark.resource == r.ref);
                for (const PogProject::Pou& p : r.pous)
                    if (resourceMarked || (mark.kind == Pog_EMarkKind::POU && mark.pou == p.ref)) addPou(c, r, p);
                // Configuration 0 matches each configuration, so a mark with 0 and resource number
                // 1 gives one listing for every configuration that has a resource 1 in scope.
                // These listings do not pass through `printed`, so a second mark repeats them.
                if (mark.kind == Pog_EMarkKind::IOWiring && mark.resource == r.number &&
                    (mark.configuration == 0 || mark.configuration == c.ref) && inScope(c, r)) {
                    Pog_SPrintItem item = base(c, r);
                    item.pou = "I/O wiring";
                    AddIOWiring(server, r.ref, item);
                    items.push_back(std::move(item));
                }
            }
        }
        // Outside the configuration loop, so the networks appear once per mark, even in a project
        // without configurations.
        if (mark.kind == Pog_EMarkKind::Networks) {
            Pog_SPrintItem item;
            item.project = project.name;
            item.pou = "Networks";
            AddNetworks(server, item);
            items.push_back(std::move(item));
        }
    }
    // The items hold copies of all they need, so the connection can end before they are laid out.
    server.DsDisconnect(0);
    return items;
}

// ---- layout and drawing ---------------------------------------------------------

std::vector<Pog_SPage> Pog_LayoutListing(const std::vector<Pog_SPrintItem>& items, int linesPerPage, int columns) {
    // A page of zero lines would keep the paging loop below from advancing.
    if (linesPerPage < 1) linesPerPage = 1;
    if (columns < 16) columns = 16;
    std::vector<Pog_SPage> pages;
    for (size_t itemIndex = 0; itemIndex < items.size(); ++itemIndex) {
        const Pog_SPrintItem& item = items[itemIndex];
        const size_t firstPage = pages.size();
        std::vector<std::string> header{"Project: " + item.project,
                                        "Configuration: " + item.configuration + "   Resource: " + item.resource,
                                        "POU: " + item.pou + (item.language.empty() ? "" : "   Language: " + item.language)};
        // Folios are used only if the language has a source, the item has a path and Load accepts
        // it; otherwise the item falls through to the text listing. I/O wiring and networks items
        // have no path and so are always text.
        if (std::unique_ptr<Pog_IFolioSource> folios = Pog_MakeFolioSource(item.language);
            folios && !item.sourcePath.empty() && folios->Load(item, item.sourcePath)) {
            const int count = folios->GetNbFolio();
            for (int folio = 0; folio < count; ++folio) {
                Pog_SPage page = folios->DrawFolio(folio);
                // The common lines go above any header lines the folio brought; the page number is
                // appended later and comes last.
                page.header.insert(page.header.begin(), header.begin(), header.end());
                pages.push_back(std::move(page));
            }
            // DrawFolio is given only a folio number, so the item index is set here. The page
            // numbering below depends on it to tell one item's pages from the next.
            for (size_t i = firstPage; i < pages.size(); ++i) pages[i].item = itemIndex;
            continue;
        }
        // Notes go first and carry no line number.
        std::vector<std::string> body = item.notes;
        const std::string numberWidth = std::to_string(item.lines.size());
        for (size_t i = 0; i < item.lines.size(); ++i) {
            std::string number = std::to_string(i + 1);
            number.insert(0, numberWidth.size() - number.size(), ' ');
            const std::string prefix = number + "  ";
            // With 80 columns and 120 lines the prefix takes 5 and the text 75. The text gets at
            // least 8 characters even if the line then exceeds the columns; comparing by addition
            // avoids an unsigned subtraction that would wrap.
            const size_t room = static_cast<size_t>(columns) > prefix.size() + 8 ? columns - prefix.size() : 8;
            const std::string text = ExpandTabs(item.lines[i]);
            size_t at = 0;
            // The body runs once even for an empty line, which thus keeps its number. With room
            // for 75, a text of 160 becomes pieces of 75, 75 and 10, the later ones indented by
            // the prefix width; a text of exactly 75 stays one piece.
            do {
                body.push_back((at == 0 ? prefix : std::string(prefix.size(), ' ')) + text.substr(at, room));
                at += room;
            } while (at < text.size());
        }
        // An item with neither notes nor lines still gets one page with its header.
        if (body.empty()) body.push_back("");
        // Only body rows count against linesPerPage; the header comes on top. 130 rows at 60 a
        // page give pages of 60, 60 and 10.
        for (size_t at = 0; at < body.size(); at += static_cast<size_t>(linesPerPage)) {
            Pog_SPage page{header, {}};
            const size_t end = std::min(body.size(), at + static_cast<size_t>(linesPerPage));
            page.body.assign(body.begin() + static_cast<std::ptrdiff_t>(at), body.begin() + static_cast<std::ptrdiff_t>(end));
            page.item = itemIndex;
            pages.push_back(std::move(page));
        }
    }
    // Each POU's pages are numbered within that POU.
    for (size_t first = 0; first < pages.size();) {
        // Finds the run of neighbouring pages with the same item. The total is known only now that
        // all pages exist, which is why numbering is a separate pass.
        size_t end = first + 1;
        while (end < pages.size() && pages[end].item == pages[first].item) ++end;
        const std::string total = std::to_string(end - first);
        for (size_t i = first; i < end; ++i)
            pages[i].header.push_back("Page " + std::to_string(i - first + 1) + " of " + total);
        first = end;
    }
    return pages;
}

// The surface must be ready for the first page on entry, since NewPage is called only between
// pages. Header and body rows are each counted from 0, and the flag tells the surface which block
// a row belongs to. On failure the pages before the failing one have already been drawn; `error`
// is written only then.
bool Pog_RenderPages(const std::vector<Pog_SPage>& pages, Pog_IPageSurface& surface, std::string& error) {
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !surface.NewPage()) {
            error = "Page " + std::to_string(i + 1) + " could not be started on the printer.";
            return false;
        }
        for (size_t row = 0; row < pages[i].header.size(); ++row)
            surface.DrawLine(static_cast<int>(row), true, pages[i].header[row]);
        for (size_t row = 0; row < pages[i].body.size(); ++row)
            surface.DrawLine(static_cast<int>(row), false, pages[i].body[row]);
    }
    return true;
}

int Pog_ReadLDModeInfo(const std::string& projectFolder) {
    // A missing entry gives 3, name and alias. The value is passed on unchecked; AddLdNaming does
    // the limiting for its own use, while item.ldNaming keeps the number as read.
    return plat::profile::GetInt(plat::paths::Join(projectFolder, "Pog.INI"), "OPTIONS", "LDModeInfo", 3);
}

// Replaces any earlier factory of the language, and an empty factory removes it. Upper-casing here
// and in the lookup makes "ld" and "LD" one entry.
void Pog_RegisterFolioSource(const std::string& language, Pog_FolioSourceFactory factory) {
    std::lock_guard<std::mutex> lock(g_pogSeamMutex);
    const std::string key = plat::text::ToUpperAscii(language);
    if (factory)
        FolioSources()[key] = std::move(factory);
    else
        FolioSources().erase(key);
}

// The folio source of a language, or nullptr (the POU prints as text).
std::unique_ptr<Pog_IFolioSource> Pog_MakeFolioSource(const std::string& language) {
    std::lock_guard<std::mutex> lock(g_pogSeamMutex);
    const auto found = FolioSources().find(plat::text::ToUpperAscii(language));
    // The factory runs while the lock is held, so it must not register sources, log a call or set
    // the sink.
    return found != FolioSources().end() ? found->second() : nullptr;
}

namespace {
// Guarded by g_pogSeamMutex, like the call log and the registry.
std::function<void(const std::string&)> g_pogOutcomeSink;
}  // namespace

void Pog_SetOutcomeSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(g_pogSeamMutex);
    g_pogOutcomeSink = std::move(sink);
}

// An empty pdfFile selects the printer wording; otherwise `printer` is ignored. Only a count of 1
// takes the singular, so 0 gives "0 pages".
std::string Pog_OutcomeText(int pages, const std::string& pdfFile, const std::string& printer) {
    const std::string count = std::to_string(pages) + (pages == 1 ? " page" : " pages");
    return pdfFile.empty() ? count + " printed on the printer " + printer
                           : count + " printed into the PDF file " + pdfFile;
}

void Pog_TellOutcome(const std::string& text) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard<std::mutex> lock(g_pogSeamMutex);
        // Copied under the lock and called after its release, so the sink may itself call
        // functions here that lock. A sink replaced in between can therefore still receive this
        // one text.
        sink = g_pogOutcomeSink;
    }
    if (sink) sink(text);
}

// The vector must stay alive until another call replaces it or passes null. Entries are written
// under the same lock, so none reaches the old vector once this returns.
void Pog_SetCallLog(std::vector<std::string>* log) {
    std::lock_guard<std::mutex> lock(g_pogSeamMutex);
    g_pogCallLog = log;
}
