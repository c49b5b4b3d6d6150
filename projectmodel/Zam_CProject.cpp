/*
 * Builds the project tree from database rows and edits it: configurations hang under the project,
 * resources under configurations, and titles, variable groups and programs under resources.
 * LoadProject reads whole branches top-down first, then adds links and networks, because their
 * ends are looked up in the finished tree. Links and connections are children of both their ends,
 * so they have to leave both lists before they are freed. The Add methods create an element, hang
 * it in the tree and then call Create, while the refresh methods destroy one branch and read it
 * again. Views hear of changes through SendMessageA, the workbench through its own calls.
 */
#include "projectmodel/Zam_CProject.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "database/server/Ruk_CDataServer.h"
#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CGraphFile.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_CVariableGroup.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "projectmodel/Zam_IWorkbench.h"

namespace {

// The element of that type, or null (the type word decides the class).
template <class T>
T* AsType(Zam_CNode* node, uint16_t type) {
    // A null node is accepted, since dynamic_cast of null gives null, so callers can pass
    // GetParent() or a lookup result straight in. The static_cast to T is sound only while
    // elements carrying this type word are really of class T; a wrong pairing in a call would not
    // be noticed here.
    auto* element = dynamic_cast<Zam_CProjectElement*>(node);
    return (element && element->GetType() == type) ? static_cast<T*>(element) : nullptr;
}

// Configurations hang only under the project and resources only under
// configurations: the ends of links and connections are found there, the
// first one of a reference in tree order, without walking the programs.
std::unordered_map<int32_t, Zam_CConfiguration*> IndexConfigurations(Zam_CProject& project) {
    std::unordered_map<int32_t, Zam_CConfiguration*> index;
    for (Zam_CConfiguration* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(project, ZAM_TYPE_CONFIGURATION))
        index.emplace(configuration->GetReference(), configuration);
    return index;
}

// Built afresh by each caller and never kept, because the pointers go stale as soon as a resource
// is destroyed or read again. Resources under a configuration in deleted state are indexed too, as
// no state is tested.
std::unordered_map<int32_t, Zam_CResource*> IndexResources(Zam_CProject& project) {
    std::unordered_map<int32_t, Zam_CResource*> index;
    for (Zam_CConfiguration* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(project, ZAM_TYPE_CONFIGURATION))
        for (Zam_CResource* resource : Zam_ChildrenOfType<Zam_CResource>(*configuration, ZAM_TYPE_RESOURCE))
            index.emplace(resource->GetReference(), resource);
    return index;
}

// Looks up without inserting, so a reference that is absent gives null and leaves the index as it
// was. Callers take null to mean that the row has no end in the tree and skip that row.
template <typename T>
T* FindIn(int32_t reference, const std::unordered_map<int32_t, T*>& index) {
    const auto found = index.find(reference);
    return found == index.end() ? nullptr : found->second;
}

// The title of that section among the direct children of a resource.
Zam_CTreeTitle* DirectTitle(Zam_CNode* resource, int section) {
    // Only the direct children are tried, so a title lying deeper, such as one under another
    // title, is not found. The first match wins.
    for (Zam_CNode* child : resource->GetChildren())
        if (auto* title = AsType<Zam_CTreeTitle>(child, ZAM_TYPE_TITLE))
            if (title->GetSectionNumber() == section) return title;
    return nullptr;
}

// The comparison is exact: an empty string, a lower-case letter or a longer text all give
// ZAM_VSC_NONE rather than an error.
uint16_t VscStatusOf(const std::string& stored) {
    if (stored == "U") return ZAM_VSC_UNCHANGED;
    if (stored == "L") return ZAM_VSC_LOCALLY_MODIFIED;
    return ZAM_VSC_NONE;
}

// Folds only the letters A to Z, byte by byte and independent of the locale: "Main" equals "MAIN",
// but accented letters must match exactly. Different lengths are settled before any character is
// read, which also keeps the index into b within range.
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Used by PlaceUnderFather both for a father that is not found and for one that would make a
// cycle. snprintf cuts a very long program name to the buffer and still ends the text with a zero.
void ShowMissingParent(int32_t father, const std::string& program) {
    char text[512];
    std::snprintf(text, sizeof text, "The parent (ref : %d) of the %s program doesn't exist!",
                  static_cast<int>(father), program.c_str());
    plat::usermsg::MessageBox(text, "Velmora", plat::usermsg::MB_OK);
}

// The module is a function static, so loading is tried once per process: after a failed load every
// later call returns at once without trying again. The SetPath type has to match the signature of
// the exported function exactly, since the compiler cannot check it across the module boundary.
void SetQeshProjectPath(const std::string& databasePath) {
    static std::unique_ptr<plat::modules::Module> module = plat::modules::Module::Load("Qesh");
    if (!module) return;
    using SetPath = int32_t (*)(const char*);
    if (auto set = module->Entry<SetPath>("QeshSetProjectPath")) set(databasePath.c_str());
}

// Keeps the part of the resource string before its first line feed: "Links\nShow the links" gives
// "Links". A line feed in first position is left alone, because cutting there would leave an empty
// title.
std::string TitleText(uint32_t id) {
    std::string text = Zam_LoadString(id);
    const size_t lineFeed = text.find('\n');
    if (lineFeed != std::string::npos && lineFeed != 0) text.resize(lineFeed);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

Zam_CProject::Zam_CProject(Zam_CProjectStructure* structure, int32_t reference, const std::string& name,
                           const std::string& singleLineComment, const std::string& description,
                           const std::string& storedPassword, const std::string& rowText, int readOnly)
    : Zam_CProtectedElement(structure, reference, name, singleLineComment, description, ZAM_TYPE_PROJECT,
                            storedPassword, 0, readOnly),
      m_pStructure(structure),
      m_strRowText(rowText) {
    // Without a structure there is no data server, and the load methods test for that: the tree
    // can then exist, but no rows are read into it. The three titles below are created here, so
    // they are children of the project before any configuration is loaded.
    m_pDataServer = structure ? structure->GetDataServer() : nullptr;
    static const struct {
        uint32_t id;
        uint16_t section;
    } kTitles[] = {{2339, ZAM_SECTION_LINK_ARCHITECTURE},
                   {2340, ZAM_SECTION_HARDWARE_ARCHITECTURE},
                   {2341, ZAM_SECTION_BINDING_LIST}};
    for (const auto& title : kTitles) AddChildren(new Zam_CTreeTitle(this, TitleText(title.id), title.section));
}

// The graph file and the step debug object are owned by the project and were built with a pointer
// to it, so they go first, while the tree they may refer to still stands.
Zam_CProject::~Zam_CProject() {
    delete m_pGraphFile;
    m_pGraphFile = nullptr;
    delete m_pStepDebug;
    m_pStepDebug = nullptr;
    // The children go while the project is still whole: links and
    // connections detach themselves from both of their ends.
    std::vector<Zam_CNode*> children;
    // Swapping empties m_children before the first delete. A child that removes itself from its
    // parent while dying then works on the empty member list and cannot disturb the vector being
    // walked here.
    children.swap(m_children);
    for (Zam_CNode* child : children) delete child;
}

// ---------------------------------------------------------------------------
// Element base

std::string Zam_CProject::GetAbsoluteDirectory() {
    // The stored folder counts only when the project hangs directly under its structure. Otherwise
    // the result is relative to the working directory of the process, for example "./Plant" for a
    // project named Plant.
    if (m_pStructure && m_pParent == m_pStructure) return m_strFolderName;
    return "./" + m_strName;
}

// Each child adds to the caller's vector, which is not cleared first. The loop runs over a copy of
// the child list, so a change to m_children during the walk does not invalidate it.
void Zam_CProject::SelectConfigurations(std::vector<Zam_CConfiguration*>& configurations) {
    for (Zam_CNode* child : std::vector<Zam_CNode*>(m_children)) child->SelectConfigurations(configurations);
}

// The element is passed on as a bare pointer, so a message about a removal has to be sent while
// the element still exists, as DeleteAllLinks does. The call returns after the chosen views have
// been told one by one.
void Zam_CProject::SendMessageA(int message, uint32_t wParam, Zam_CProjectElement* element, int allViews) {
    _NotifyViews(allViews, [&](Zam_IProjectObserver* view) { view->OnProjectMessage(message, wParam, element); });
}

void Zam_CProject::SendTextMessage(int message, uint32_t wParam, const std::string& text, int allViews) {
    _NotifyViews(allViews, [&](Zam_IProjectObserver* view) { view->OnProjectText(message, wParam, text); });
}

// The second view list is told in every case, the first only when allViews is nonzero, and the
// link grid view last, even when there is no structure. A view that is registered in more than one
// of these places is told once for each.
template <typename Tell>
void Zam_CProject::_NotifyViews(int allViews, Tell tell) {
    // The lists are walked on copies: a view may leave its list meanwhile.
    if (m_pStructure) {
        if (auto* second = m_pStructure->GetSecondViewList())
            for (Zam_IProjectObserver* view : std::vector<Zam_IProjectObserver*>(*second))
                if (view) tell(view);
        if (allViews)
            if (auto* first = m_pStructure->GetFirstViewList())
                for (Zam_IProjectObserver* view : std::vector<Zam_IProjectObserver*>(*first))
                    if (view) tell(view);
    }
    if (m_pLinkGridView) tell(m_pLinkGridView);
}

// ---------------------------------------------------------------------------
// Views

void Zam_CProject::AddView(Zam_IProjectObserver* view) {
    // The view is not stored here: this only brings a view up to date. Children that are not
    // project elements are passed over.
    for (Zam_CNode* child : m_children)
        if (auto* element = dynamic_cast<Zam_CProjectElement*>(child)) element->AddChildInView();
    // Runs over the numeric range of the type constants, so it depends on their values: a new type
    // has to lie between ZAM_TYPE_CONFIGURATION and ZAM_TYPE_CONNECTION to be refreshed here.
    // AddAll walks the same range.
    for (uint16_t type = ZAM_TYPE_CONFIGURATION; type <= ZAM_TYPE_CONNECTION; ++type) RefreshAllType(type, view);
}

// The pointer is kept before the test for children, so later messages reach the grid even if the
// project was empty at this moment. The project's destructor does not delete the view. Resources
// are refreshed before the links that join them.
void Zam_CProject::AddViewLinkGrid(Zam_IProjectObserver* view) {
    m_pLinkGridView = view;
    if (m_children.empty()) return;
    for (Zam_CNode* child : m_children)
        if (auto* element = dynamic_cast<Zam_CProjectElement*>(child)) element->AddChildInView();
    RefreshAllType(ZAM_TYPE_RESOURCE, view);
    RefreshAllType(ZAM_TYPE_RESOURCE_LINK, view);
}

// ---------------------------------------------------------------------------
// Queries

int Zam_CProject::GetNbConfiguration() {
    // No state is tested, so configurations waiting in deleted state are counted too, unlike in
    // the FindConfig methods, which pass them over.
    return static_cast<int>(Zam_ChildrenOfType<Zam_CConfiguration>(*this, ZAM_TYPE_CONFIGURATION).size());
}

// Appends to what the caller already has in out: with "7" there and resources numbered 1 and 2,
// the result is "7,1,2". With all at zero, the resources of configurations whose IsTargetVelmora3
// is nonzero are left out. Deleted state is not tested.
void Zam_CProject::GetResNbList(std::string& out, int all) {
    for (Zam_CConfiguration* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(*this, ZAM_TYPE_CONFIGURATION)) {
        if (!all && configuration->IsTargetVelmora3()) continue;
        for (Zam_CResource* resource : Zam_ChildrenOfType<Zam_CResource>(*configuration, ZAM_TYPE_RESOURCE)) {
            if (!out.empty()) out += ",";
            out += std::to_string(resource->GetResourceNumber());
        }
    }
}

// Returns the first configuration in tree order that is not deleted. Zero means there is none, so
// callers have to test for it before using the value as a reference.
int32_t Zam_CProject::GetRefFirstConfig() {
    for (Zam_CConfiguration* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(*this, ZAM_TYPE_CONFIGURATION))
        if (configuration->GetState() != ZAM_STATE_DELETED) return configuration->GetReference();
    return 0;
}

// Prefers the first live configuration whose IsTargetVelmora3 is zero, wherever it stands, and
// only falls back to the first live one of the other kind. For a list of kinds 3, 3, other, the
// third is returned. AddResource relies on this when it is given no configuration.
Zam_CConfiguration* Zam_CProject::FindConfig() {
    Zam_CConfiguration* first = nullptr;
    for (Zam_CConfiguration* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(*this, ZAM_TYPE_CONFIGURATION)) {
        if (configuration->GetState() == ZAM_STATE_DELETED) continue;
        if (!configuration->IsTargetVelmora3()) return configuration;
        if (!first) first = configuration;
    }
    return first;
}

// Names are compared without regard to ASCII case, and deleted configurations are skipped, so a
// name freed by a deletion does not find the old element.
Zam_CConfiguration* Zam_CProject::FindConfig(const std::string& name) {
    for (Zam_CConfiguration* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(*this, ZAM_TYPE_CONFIGURATION))
        if (configuration->GetState() != ZAM_STATE_DELETED && EqualNoCase(configuration->GetName(), name))
            return configuration;
    return nullptr;
}

Zam_CConfiguration* Zam_CProject::FindConfig(int32_t reference) {
    for (Zam_CConfiguration* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(*this, ZAM_TYPE_CONFIGURATION))
        if (configuration->GetState() != ZAM_STATE_DELETED && configuration->GetReference() == reference)
            return configuration;
    return nullptr;
}

// Each level is searched only inside the one found before, so equal resource or program names
// under other configurations do not interfere. If a level is missing, the later steps are skipped
// and null comes back. The cast relies on FindElement returning only elements of the type asked
// for.
Zam_CProgram* Zam_CProject::SearchPou(const std::string& configuration, const std::string& resource,
                                      const std::string& pou) {
    Zam_CProjectElement* config = FindElement(configuration, ZAM_TYPE_CONFIGURATION);
    Zam_CProjectElement* res = config ? config->FindElement(resource, ZAM_TYPE_RESOURCE) : nullptr;
    Zam_CProjectElement* program = res ? res->FindElement(pou, ZAM_TYPE_PROGRAM) : nullptr;
    return program ? static_cast<Zam_CProgram*>(program) : nullptr;
}

// One resource with a nonzero m_Test is enough for 1. Resources that had no properties row in the
// database have none to read and count as not simulated.
int Zam_CProject::IsAResourceSimulate() {
    std::vector<Zam_CProjectElement*> resources;
    FindAllElementsOfType(ZAM_TYPE_RESOURCE, &resources);
    for (Zam_CProjectElement* element : resources) {
        const Ruk_CTResourceProperties* row = static_cast<Zam_CResource*>(element)->GetPropertiesRow();
        if (row && row->m_Test) return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Load

void Zam_CProject::LoadProject() {
    Zam_CWaitCursor wait;
    Ruk_CDataServer* server = m_pDataServer;
    // This comes before any row is read, so that what follows is built from the state the recovery
    // leaves behind.
    RecoverUnfinishedSave();
    if (server) {
        // These project-wide lists come before the configurations because the loading of each
        // resource uses them: LoadResource hands m_TypeCodes to LoadCodeForResource. AddResource
        // reads the same list later.
        server->DsGetPOUType(m_POUTypes);
        server->DsGetTarget(m_Targets);
        server->DsGetNetwork(m_Networks);
        server->DsGetTypeCode(m_TypeCodes);
        m_bAdvancedOptions = server->DsIsProjectWithAdvancedOptions();

        Ruk_CObList configurations;
        server->DsGetConfigurations(configurations, m_lReference);
        for (Ruk_CTConfiguration* row : configurations.OfType<Ruk_CTConfiguration>()) LoadConfig(this, row, 0);
    }
    // Links need both of their resources in the tree and connections need their configurations, so
    // both steps follow the loading of every configuration. Moved earlier, they would find no ends
    // and silently skip all rows.
    LoadResourceLinks();
    LoadNetworks();
    ReflectAttributesToQesh();

    // A project may be loaded more than once, so the previous helper object is freed before a new
    // one is made. The graph is read only now, when configurations, links and networks are all in
    // place to receive it.
    delete m_pGraphFile;
    m_pGraphFile = new Zam_CGraphFile(this);
    m_pGraphFile->LoadGraph();

    delete m_pStepDebug;
    m_pStepDebug = new Zam_CStepDebug(this);
    m_pStepDebug->Load();

    if (m_bCleanOnLoad) Clean(this);

    // The stored repository path is relative to the project folder when it
    // starts with ".\" (or "./").
    if (!m_strVSCRepositoryPath.empty()) {
        // Only the two leading characters are replaced: with the project folder "C:/Plant",
        // ".\repo" becomes "C:/Plant/repo". A path beginning with "..", or an absolute one, is
        // kept as stored. The size test protects the reading of the second character.
        if (m_strVSCRepositoryPath.size() >= 2 && m_strVSCRepositoryPath[0] == '.' &&
            (m_strVSCRepositoryPath[1] == '\\' || m_strVSCRepositoryPath[1] == '/'))
            m_strVSCRepositoryPath = m_strFolderName + "/" + m_strVSCRepositoryPath.substr(2);
        GetVSCRepositoryPath(1);
    } else {
        m_strVSCRepositoryName = "repository";
        const std::string folder = m_strFolderName + "/VSC";
        // The error_code form of is_directory does not throw: a folder that is missing or cannot
        // be read simply gives false, and the path then stays empty. The test for an empty project
        // folder avoids looking for "/VSC" at the root of the disk.
        std::error_code error;
        if (!m_strFolderName.empty() && std::filesystem::is_directory(folder, error)) {
            SetVSCRepositoryPath(folder, 0);
            SetVSCRepositoryName("repository");
        }
    }

    const std::string directory = GetAbsoluteDirectory();
    if (!directory.empty()) SetQeshProjectPath(directory + "/PrjLibrary.mdb");
}

Zam_CConfiguration* Zam_CProject::LoadConfig(Zam_CNode* parent, Ruk_CTConfiguration* row, int notify) {
    if (!parent || !row) return nullptr;
    // AddConfig makes its names from this counter, so loaded configurations have to raise it too.
    // It is never lowered here, so reading a configuration again also uses up a number.
    ++m_nConfigurationCounter;
    auto* configuration = new Zam_CConfiguration(parent, row->m_RefConfiguration, row->m_Name, row->m_SingleTextLine,
                                                 row->m_Comment, row->m_Password);
    configuration->SetTargetRef(row->m_RefTarget);
    // A stored name that cannot be a folder name is told to the user now;
    // the configuration then has no folder, and nothing on disk is made,
    // moved or removed through that name.
    configuration->SetFolderName(configuration->JoinName(m_strFolderName) ? configuration->GetName() : std::string());
    configuration->SetEnhanced(row->m_IsEnhanced);
    configuration->SetVelmora3(row->m_IsVelmora3);
    configuration->SetUseBitmap(row->m_UseBitmap);
    configuration->SetSupportIEC61850(row->m_SupportIEC61850);
    configuration->SetSmValue(Zam_CConfiguration::GetTargetSmValue(this, row->m_RefTarget));

    // The features are reset first, so a target that is not found leaves default values. The rows
    // belong to the local list, which is why the features are copied out before it goes out of
    // scope.
    configuration->GetTargetFeatures() = Ruk_CTTargetFeatures();
    {
        Ruk_CObList targets;
        if (Zam_GetATarget(m_pDataServer, targets, row->m_RefTarget))
            if (auto* target = targets.GetAt<Ruk_CTTarget>(0))
                configuration->GetTargetFeatures() = target->m_TargetFeatures;
    }
    configuration->SetVSCStatusWord(VscStatusOf(row->m_VSCStatus));
    if (m_pDataServer) m_pDataServer->DsGetNetworkForTarget(configuration->GetTargetNetworks(), row->m_RefTarget);

    // The configuration joins the tree before its resources are read, so that each resource is
    // added to a parent that is already in place, and views told with notify can reach it from the
    // project.
    parent->AddChildren(configuration);
    configuration->Load();
    if (notify) SendMessageA(ZAM_MSG_ELEMENT_ADDED, ZAM_TYPE_CONFIGURATION, configuration, 1);

    if (m_pDataServer) {
        Ruk_CObList resources;
        m_pDataServer->DsGetResources(resources, row->m_RefConfiguration);
        for (Ruk_CTResource* resource : resources.OfType<Ruk_CTResource>())
            LoadResource(configuration, resource, notify);
    }
    return configuration;
}

// Order matters within this method: the resource joins its configuration, gets its titles, then
// groups and programs are hung under those titles, and only then are programs moved under their
// fathers. The rows for properties, codes, networks and parameters come last. Without a data
// server the resource still comes back, with its titles but no stored content.
Zam_CResource* Zam_CProject::LoadResource(Zam_CConfiguration* configuration, Ruk_CTResource* row, int notify) {
    if (!configuration || !row) return nullptr;
    auto* resource = new Zam_CResource(configuration, row->m_RefResource, row->m_Name, row->m_SingleTextLine,
                                       row->m_Comment, row->m_Address, row->m_ResourceNb, Zam_SPoint{1, 1},
                                       row->m_Password, row->m_UserName, row->m_UseProjectPassword, row->m_ReadOnly,
                                       row->m_GenerateDebugInfo);
    // No folder under a configuration without one (already told), nor for
    // a resource whose stored name cannot be a folder name (told now).
    const std::optional<std::string> configurationFolder =
        plat::paths::JoinName(m_strFolderName, configuration->GetName());
    std::optional<std::string> resourceFolder;
    if (configurationFolder) resourceFolder = resource->JoinName(*configurationFolder);
    resource->SetFolderName(resourceFolder.value_or(std::string()));
    resource->SetVSCStatusWord(VscStatusOf(row->m_VSCStatus));
    // Keeps the highest number seen, not the number of resources: after loading 2, 9 and 4 it is
    // at least 9, and AddResource continues from there. This keeps new numbers clear of loaded
    // ones.
    if (resource->GetResourceNumber() > m_nLastResourceNumber) m_nLastResourceNumber = resource->GetResourceNumber();

    configuration->AddChildren(resource);
    resource->Load();
    if (notify) SendMessageA(ZAM_MSG_ELEMENT_ADDED, ZAM_TYPE_RESOURCE, resource, 1);
    // The titles have to exist before the groups and programs are read, because both are placed by
    // FindTitleType; a row whose title is missing is skipped.
    resource->AddTitleTree();

    Ruk_CDataServer* server = m_pDataServer;
    const int32_t reference = row->m_RefResource;
    if (server) {
        Ruk_CObList groups;
        if (server->DsGetGroups(groups, reference) && !groups.IsEmpty())
            if (auto* title = static_cast<Zam_CTreeTitle*>(resource->FindTitleType(ZAM_SECTION_VARIABLE_GROUPS)))
                for (Ruk_CTGroup* group : groups.OfType<Ruk_CTGroup>()) LoadVariableGroup(title, group, notify);

        // Programs are first loaded flat under their section titles. Their rows may come in any
        // order, a child before its father, so nesting waits until LoadPlacePrograms can see them
        // all.
        Ruk_CObList pous;
        server->DsGetPOUs(pous, reference);
        for (Ruk_CTPOU* pou : pous.OfType<Ruk_CTPOU>()) LoadPOU(resource, pou, notify);
    }
    LoadPlacePrograms(resource);

    if (server) {
        Ruk_CObList properties;
        if (server->DsGetResourceProperties(properties, reference) && !properties.IsEmpty()) {
            // RemoveAt hands the row over to item, which owns it from here on. release is called
            // only after the cast has succeeded, so a row of another class is freed with item, and
            // a good one has exactly one owner on its way into the resource.
            Ruk_CObList::Item item = properties.RemoveAt(0);
            if (auto* row0 = dynamic_cast<Ruk_CTResourceProperties*>(item.get())) {
                item.release();
                resource->SetPropertiesRow(std::unique_ptr<Ruk_CTResourceProperties>(row0));
            }
        }

        Ruk_CObList codes;
        // The link rows (Ruk_CTCodeForResource): what the resource loads.
        server->DsCodeForResource(codes, reference);
        resource->LoadCodeForResource(codes, &m_TypeCodes);

        server->DsGetInstanceOfResNetPara(resource->GetResNetParameters(), reference);

        // Without a row the resource keeps the network it was built with.
        Ruk_CObList tgd;
        server->DsGetResTGDNetForResource(tgd, reference);
        if (auto* first = tgd.GetAt<Ruk_CTResTGDNET>(0)) resource->SetTGDNetRef(first->m_RefNet);

        server->DsGetInstanceOfConnectParaForResource(resource->GetConnectParameters(), reference);
        server->DsGetInstanceOfResParametersForAResource(resource->GetResParameters(), reference);
    }

    // This comes after the placing of the programs, so the views are filled from the final tree
    // and not from the flat list under the titles. Only the first view list is refreshed here.
    if (notify && m_pStructure)
        if (auto* views = m_pStructure->GetFirstViewList())
            for (Zam_IProjectObserver* view : std::vector<Zam_IProjectObserver*>(*views)) {
                resource->RefreshAllType(ZAM_TYPE_PROGRAM, view);
                resource->RefreshAllType(ZAM_TYPE_VARIABLE_GROUP, view);
            }
    return resource;
}

void Zam_CProject::LoadVariableGroup(Zam_CTreeTitle* title, Ruk_CTGroup* row, int notify) {
    if (!title || !row) return;
    auto* group = new Zam_CVariableGroup(title, row->m_RefGroup, row->m_Name, row->m_SingleTextLine, row->m_Order);
    // Order 0 goes first; otherwise before the first group of a higher order.
    title->AddChildSort(group);
    // The group is already in its sorted place under the title when it loads and when the views
    // hear of it.
    group->Load();
    if (notify) {
        group->AddChildInView();
        SendMessageA(ZAM_MSG_ELEMENT_ADDED, ZAM_TYPE_VARIABLE_GROUP, group, 1);
    }
}

namespace {

// Shared by both ways of loading a program. The program is put in order among its siblings before
// Load is called, and the result of JoinName is dropped because only its message to the user is
// wanted. The parent's tree takes the program; the returned pointer is for further work on it, not
// for freeing.
Zam_CProgram* NewProgramFromRow(Zam_CProjectElement* parent, const Ruk_CTPOU& row) {
    auto* program = new Zam_CProgram(parent, row.m_RefPOUs, row.m_Name, row.m_SingleTextLine, row.m_Comment,
                                     row.m_RefLanguage, row.m_Order, row.m_Password, row.m_UseResPassword,
                                     row.m_GenerateDebugInfo, row.m_GenerateSymbMon, row.m_Is1499, row.m_RefPOUGroup);
    program->SetFolderName(program->GetName());
    program->SetVSCStatusWord(VscStatusOf(row.m_VSCStatus));
    parent->AddChildSort(program);
    // A stored name that cannot be a file name is told to the user now; no
    // source file is made, renamed or removed through it.
    program->JoinName(std::string());
    program->Load();
    return program;
}

}  // namespace

// The section title is chosen directly by the stored POU type, so a type for which the resource
// has no title makes the row drop out of the model without a message. Unlike LoadPOU1499, this
// method sends no element message; LoadResource refreshes the views itself.
void Zam_CProject::LoadPOU(Zam_CResource* resource, Ruk_CTPOU* row, int notify) {
    if (!resource || !row) return;
    Zam_CProjectElement* title = resource->FindTitleType(row->m_RefPOUtype);
    if (!title) return;
    Zam_CProgram* program = NewProgramFromRow(title, *row);
    if (notify) program->AddChildInView();
}

// Places the program under the Programs title whatever type the row holds, and sends the added
// message even when notify is zero; notify only governs AddChildInView.
void Zam_CProject::LoadPOU1499(Zam_CResource* resource, Ruk_CTPOU* row, int notify) {
    if (!resource || !row) return;
    Zam_CProjectElement* title = resource->FindTitleType(ZAM_SECTION_PROGRAMS);
    if (!title) return;
    Zam_CProgram* program = NewProgramFromRow(title, *row);
    if (notify) program->AddChildInView();
    SendMessageA(ZAM_MSG_ELEMENT_ADDED, ZAM_TYPE_PROGRAM, program, 1);
}

void Zam_CProject::LoadPlacePrograms(Zam_CResource* resource) {
    if (!resource) return;
    if (Zam_CTreeTitle* programs = DirectTitle(resource, ZAM_SECTION_PROGRAMS)) LoadPlacePrograms(resource, programs);
    if (Zam_CTreeTitle* blocks = DirectTitle(resource, ZAM_SECTION_FUNCTION_BLOCKS))
        LoadPlacePrograms(resource, blocks);
}

namespace {

// Adds the programs under `node` to `out` by reference, in tree order (a
// reference already there keeps its first program).
void IndexPrograms(const Zam_CNode& node, std::unordered_map<int32_t, Zam_CProjectElement*>& out) {
    // Descends through every child, including titles and nested programs, so a father is found at
    // any depth and in any section of the resource.
    for (Zam_CNode* child : node.GetChildren()) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(child);
        if (element && element->GetType() == ZAM_TYPE_PROGRAM) out.emplace(element->GetReference(), element);
        IndexPrograms(*child, out);
    }
}

}  // namespace

// Works in three steps: find a father for each nested program, add the children to each father in
// one go, then take the nested ones out of the title. The list of programs is a copy, so the
// title's own list may change. Collecting first avoids one sorted insertion and one removal for
// each program.
void Zam_CProject::LoadPlacePrograms(Zam_CResource* resource, Zam_CProjectElement* title) {
    if (!resource || !title) return;
    const int section = title->GetSectionNumber();
    const std::vector<Zam_CProgram*> programs = Zam_ChildrenOfType<Zam_CProgram>(*title, ZAM_TYPE_PROGRAM);
    // Every father is a program of the resource: they are looked up in an
    // index made once, the tree keeping all of them while they are placed.
    ProgramPlacing placing;
    IndexPrograms(*resource, placing.byReference);
    std::vector<Zam_CProgram*> nested;
    for (auto it = programs.rbegin(); it != programs.rend(); ++it) {
        Zam_CProgram* program = *it;
        // Ordering number 0 on a program still under its title marks it as nested. It has to be
        // read before the two placing methods run, because they overwrite the number with the one
        // from the program or function block row.
        const bool wasNested = program->GetOrderingNumber() == 0;
        if (wasNested) nested.push_back(program);
        if (section == ZAM_SECTION_PROGRAMS && wasNested)
            LoadPlaceProgram(resource, program, &placing);
        else if (section == ZAM_SECTION_FUNCTION_BLOCKS)
            LoadPlaceFunctionBlock(resource, program, wasNested ? 1 : 0, &placing);
    }
    for (Zam_CProjectElement* father : placing.fathers) father->AddChildrenSort(placing.children[father]);
    // The whole set leaves the title in a single pass, including programs without a father, so the
    // title holds no pointer to one that is deleted below. The test after it relies on the parent
    // pointer: PlaceUnderFather has changed it for the programs it placed, while the others still
    // point to the title.
    title->RemoveChildren(std::unordered_set<const Zam_CNode*>(nested.begin(), nested.end()));
    for (Zam_CProgram* program : nested) {
        // A nested program whose father was not found belongs nowhere: it
        // is dropped from the model (the database keeps it).
        if (program->GetParent() == title) delete program;
    }
}

namespace {

// Puts `program` under the program `father` of `resource` (looked up in
// `programs` when given); false when the father is not there.
bool PlaceUnderFather(Zam_CResource* resource, Zam_CProgram* program, int32_t father,
                      Zam_CProject::ProgramPlacing* placing) {
    Zam_CProjectElement* parent = nullptr;
    if (placing) {
        const auto found = placing->byReference.find(father);
        if (found != placing->byReference.end()) parent = found->second;
    } else {
        parent = resource->FindElement(father, ZAM_TYPE_PROGRAM);
    }
    // A program named as its own father is refused like a missing one. On refusal the program's
    // parent stays as it was, and this is how LoadPlacePrograms later tells that it was not
    // placed.
    if (!parent || parent == program) {
        ShowMissingParent(father, program->GetName());
        return false;
    }
    // A father inside the program's own subtree would make a cycle.
    for (Zam_CNode* node = parent; node; node = node->GetParent())
        if (node == program) {
            // Two rows can name each other. If A was placed under B first and B now names A, the
            // climb goes from A to its parent B, which is the program itself, and B is refused.
            ShowMissingParent(father, program->GetName());
            return false;
        }
    if (placing) {
        // Put among the father's children with the others, once all are placed.
        auto& children = placing->children[parent];
        // A father enters the list when its first child is collected, so it appears there once,
        // and the fathers are later handled in the order found rather than in the map's arbitrary
        // order.
        if (children.empty()) placing->fathers.push_back(parent);
        children.push_back(program);
    } else {
        parent->AddChildSort(program);
    }
    // Set at once even when the father's child list is filled later. The cycle test climbs by
    // parent pointers, so it has to see the placements already decided in the same pass.
    program->SetParent(parent);
    return true;
}

}  // namespace

// Only the first row for the program counts, and without one the program is not placed. The
// ordering number is set before the father is looked up, because the sorted insertion under the
// father needs the stored order.
void Zam_CProject::LoadPlaceProgram(Zam_CResource* resource, Zam_CProgram* program, ProgramPlacing* placing) {
    if (!resource || !program || !m_pDataServer) return;
    Ruk_CObList rows;
    m_pDataServer->DsGetPrograms(rows, program->GetReference());
    if (auto* row = rows.GetAt<Ruk_CTPrograms>(0)) {
        program->SetOrderingNumber(row->m_Order);
        PlaceUnderFather(resource, program, row->m_RefFather, placing);
    }
}

// Also called with place at zero for blocks that stay under their title: then only the token limit
// and the extra bytes are taken from the row. With place nonzero the stored order replaces the 0
// before the block is handed to its father, where children are inserted in order.
void Zam_CProject::LoadPlaceFunctionBlock(Zam_CResource* resource, Zam_CProgram* program, int place,
                                          ProgramPlacing* placing) {
    if (!resource || !program || !m_pDataServer) return;
    Ruk_CObList rows;
    m_pDataServer->DsGetFunctionBlocks(rows, program->GetReference());
    if (auto* row = rows.GetAt<Ruk_CTFunctionBlocks>(0)) {
        program->SetOrderingNumber(0);
        program->SetSfcTokensLimit(row->m_SFCFactor);
        program->SetSymbMonExtraBytes(row->m_SymbMonExtraBytes);
        if (place) {
            program->SetOrderingNumber(row->m_Order);
            PlaceUnderFather(resource, program, row->m_RefFather, placing);
        }
    }
}

// Appends to the networks already present, so a caller that wants them replaced has to remove the
// old ones first, as RefreshNetworks does. The reference is set right after construction because
// Load, LoadConnections and the reading of parameters follow, and the last two query the database
// by it.
void Zam_CProject::LoadNetworks() {
    if (!m_pDataServer) return;
    Ruk_CObList rows;
    m_pDataServer->DsGetZamNetworks(rows);
    for (Ruk_CTZamNetwork* row : rows.OfType<Ruk_CTZamNetwork>()) {
        auto* network = new Zam_CNetwork(this);
        network->SetReference(row->m_RefZamNetwork);
        network->SetNetworkRef(row->m_RefNet);
        network->Load();
        AddChildren(network);
        LoadConnections(network);
        // The parameter instances hang on the workbench network.
        m_pDataServer->DsGetInstanceOfNetParameters(network->GetParameters(), network->GetReference());
    }
}

// The index is built once for all rows of the network. A row whose configuration is not in the
// tree is skipped, so no connection with a missing end is created. CheckConnections runs once at
// the end, when the network has all its children.
void Zam_CProject::LoadConnections(Zam_CNetwork* network) {
    if (!network || !m_pDataServer) return;
    Ruk_CObList rows;
    m_pDataServer->DsGetConnectionsForZamNetwork(rows, network->GetReference());
    const auto configurations = IndexConfigurations(*this);
    for (Ruk_CTConnections* row : rows.OfType<Ruk_CTConnections>()) {
        Zam_CProjectElement* configuration = FindIn(row->m_RefConfiguration, configurations);
        if (!configuration) continue;
        auto* connection = new Zam_CConnection(network, configuration, 0);
        connection->SetReference(row->m_RefConnection);
        connection->Load();
        configuration->AddChildren(connection);
        network->AddChildren(connection);
        m_pDataServer->DsGetInstanceOfConnectPara(connection->GetParameters(), row->m_RefConnection);
    }
    network->CheckConnections();
}

// Needs the resources in the tree. _AddLink refuses a row when either end is missing, so a link to
// an absent resource is passed over without a message.
void Zam_CProject::LoadResourceLinks() {
    if (!m_pDataServer) return;
    Ruk_CObList rows;
    m_pDataServer->DsGetResourceLinks(rows, m_lReference);
    const auto resources = IndexResources(*this);
    for (Ruk_CTResourceLinks* row : rows.OfType<Ruk_CTResourceLinks>())
        _AddLink(row, FindIn(row->m_RefStartResource, resources), FindIn(row->m_RefDesResource, resources));
}

// Indexes every resource of the project for a single row. For several rows LoadLinks does this
// once for all of them.
Zam_CResourceLink* Zam_CProject::LoadLink(Ruk_CTResourceLinks* row) {
    if (!row) return nullptr;
    const auto resources = IndexResources(*this);
    return _AddLink(row, FindIn(row->m_RefStartResource, resources),
                    FindIn(row->m_RefDesResource, resources));
}

// Rows whose ends are not found give no entry, so the result can be shorter than the input and
// must not be matched to the rows by position.
std::vector<Zam_CResourceLink*> Zam_CProject::LoadLinks(const std::vector<Ruk_CTResourceLinks*>& rows) {
    std::vector<Zam_CResourceLink*> links;
    if (rows.empty()) return links;
    const auto resources = IndexResources(*this);
    for (Ruk_CTResourceLinks* row : rows)
        if (Zam_CResourceLink* link =
                _AddLink(row, FindIn(row->m_RefStartResource, resources), FindIn(row->m_RefDesResource, resources)))
            links.push_back(link);
    return links;
}

// Takes ownership and frees the links, so each may appear only once in the list and none may be
// null. Ends are read before anything is deleted, and each distinct end is cleaned once with the
// full set: a thousand links between two resources need two removals instead of two thousand. Undo
// commands and views are left to the caller.
void Zam_CProject::DestroyLinks(const std::vector<Zam_CResourceLink*>& links) {
    std::unordered_set<const Zam_CNode*> gone(links.begin(), links.end());
    std::vector<Zam_CNode*> ends;
    std::unordered_set<const Zam_CNode*> endsSeen;
    for (Zam_CResourceLink* link : links)
        for (Zam_CNode* end : {static_cast<Zam_CNode*>(link->GetStartResource()),
                               static_cast<Zam_CNode*>(link->GetDestinationResource())})
            if (end && endsSeen.insert(end).second) ends.push_back(end);
    for (Zam_CNode* end : ends) end->RemoveChildren(gone);
    for (Zam_CResourceLink* link : links) delete link;
}

// The link has to be a child of both resources, because DestroyLinks and AddLink look for it in
// the lists of its ends. Load follows once it hangs in both.
Zam_CResourceLink* Zam_CProject::_AddLink(Ruk_CTResourceLinks* row, Zam_CResource* start, Zam_CResource* end) {
    if (!row || !start || !end) return nullptr;
    auto* link = new Zam_CResourceLink(start, end, row->m_RefResourceLink);
    start->AddChildren(link);
    end->AddChildren(link);
    link->Load();
    return link;
}

// ---------------------------------------------------------------------------
// Refresh

void Zam_CProject::_DestroyReadAgain(const std::vector<Zam_CProjectElement*>& elements) {
    // The commands are dropped for the whole branch below each element, not just its top, since an
    // undo command may hold a pointer to any program or resource inside it. This has to happen
    // before the first delete; afterwards gone holds pointers that may no longer be used.
    std::vector<Zam_CProjectElement*> gone;
    for (Zam_CProjectElement* element : elements) {
        std::vector<Zam_CNode*> nodes;
        element->GetEqualizedHierarchy(&nodes);
        for (Zam_CNode* node : nodes)
            if (auto* held = dynamic_cast<Zam_CProjectElement*>(node)) gone.push_back(held);
    }
    RemoveCommandsOf(gone);
    for (Zam_CProjectElement* element : elements) {
        // The element is taken out of its parent's list before it is freed, so the parent is left
        // with no stale pointer.
        if (Zam_CNode* parent = element->GetParent()) parent->RemoveChildren(element);
        delete element;
    }
}

// Only the element read again leaves the tree (not every deleted element, as
// emptying the deleted items of the whole project would): a deletion the
// user made elsewhere is still to be written by the next save.
void Zam_CProject::DeleteResourceFromRefresh(Zam_CResource* resource) {
    // Delete comes first because it tells the workbench about the removal while the object still
    // exists; _DestroyReadAgain then frees it. The caller's pointer is no longer valid afterwards.
    // The undo history is emptied as a whole, on top of the commands already dropped for the
    // branch.
    if (!resource) return;
    Delete(resource);
    _DestroyReadAgain({resource});
    EmptyUndoRedo();
}

void Zam_CProject::DeleteConfigFromRefresh(Zam_CConfiguration* configuration) {
    if (!configuration) return;
    Delete(configuration);
    _DestroyReadAgain({configuration});
    EmptyUndoRedo();
}

// Loads with notify at zero: the views are not told piece by piece, but _ShowRefreshedElement
// presents the finished configuration at the end. Its former version has to be gone already, as in
// UpdateConfigFromRefresh, or the tree would hold two with the same reference.
Zam_CConfiguration* Zam_CProject::LoadConfigFromRefresh(Ruk_CTConfiguration* row) {
    Zam_CConfiguration* configuration = LoadConfig(this, row, 0);
    if (!configuration) return nullptr;
    if (m_pDataServer) {
        // Read again (not appended to what the load already read).
        configuration->GetTargetNetworks().RemoveAll();
        m_pDataServer->DsGetNetworkForTarget(configuration->GetTargetNetworks(), configuration->GetTargetRef());
        configuration->LoadConnectionsFromRefresh(m_pDataServer);
    }
    _ShowRefreshedElement(configuration);
    return configuration;
}

Zam_CResource* Zam_CProject::LoadResourceFromRefresh(Zam_CConfiguration* configuration, Ruk_CTResource* row,
                                                     const Zam_CNode* next) {
    if (!configuration || !row) return nullptr;
    // The configuration's own row is read again first, so its target is the stored one before the
    // resource is loaded under it. If no row carries its reference, the target is left as it is.
    if (m_pDataServer) {
        Ruk_CObList rows;
        m_pDataServer->DsGetConfigurations(rows, m_lReference);
        for (Ruk_CTConfiguration* config : rows.OfType<Ruk_CTConfiguration>())
            if (config->m_RefConfiguration == configuration->GetReference())
                configuration->ModifyTarget(m_pDataServer, config->m_RefTarget, 1);
    }
    Zam_CResource* resource = LoadResource(configuration, row, 0);
    if (!resource) return nullptr;
    // LoadResource always appends, so the resource is moved afterwards. The pointer next must be a
    // living child of this configuration; null leaves the resource in last place.
    if (next) configuration->MoveChildBefore(resource, next);
    _ShowRefreshedElement(resource);
    return resource;
}

template <typename Element>
void Zam_CProject::_ShowRefreshedElement(Element* element) {
    // The graph file exists only after LoadProject has made it. Layout, children and links are
    // brought up to date before the workbench is told, so it receives an element that is already
    // complete.
    if (m_pGraphFile) m_pGraphFile->LoadGraph();
    element->RefreshAllChild();
    element->RefreshLinks(this);
    EmptyUndoRedo();
    Zam_GetWorkbench().OnElementAdded(element);
}

Zam_CResource* Zam_CProject::UpdateResourceFromRefresh(Zam_CResource* resource, Ruk_CTResource* row) {
    if (!resource) return nullptr;
    auto* configuration = AsType<Zam_CConfiguration>(resource->GetParent(), ZAM_TYPE_CONFIGURATION);
    // The resource read again takes the old one's place among its
    // configuration's children (and so in the views that follow them), not
    // the last one.
    const Zam_CNode* next = nullptr;
    // The successor has to be found before the old resource is destroyed. Elements in deleted
    // state are passed over: with children A, B, C (deleted) and D, refreshing B gives D as the
    // mark, and the new B goes in before it. If nothing suitable follows, next stays null and the
    // resource ends up last.
    if (configuration) {
        const auto& children = configuration->GetChildren();
        auto at = std::find(children.begin(), children.end(), resource);
        if (at != children.end())
            for (++at; at != children.end() && !next; ++at) {
                const auto* element = dynamic_cast<const Zam_CProjectElement*>(*at);
                if (!element || !element->IsDeletedState()) next = *at;
            }
    }
    // The configuration pointer was taken before this call, since resource may not be touched
    // afterwards. If the parent was not a configuration, the old resource is still removed and the
    // load then returns null.
    DeleteResourceFromRefresh(resource);
    return LoadResourceFromRefresh(configuration, row, next);
}

Zam_CConfiguration* Zam_CProject::UpdateConfigFromRefresh(Zam_CConfiguration* configuration,
                                                         Ruk_CTConfiguration* row) {
    DeleteConfigFromRefresh(configuration);
    return LoadConfigFromRefresh(row);
}

// Removes all networks with their branches before reading, since LoadNetworks only adds. The old
// list is a copy, so it stays valid while the project's children change.
void Zam_CProject::RefreshNetworks() {
    const std::vector<Zam_CProjectElement*> networks = Zam_ChildrenOfType(*this, ZAM_TYPE_NETWORK);
    for (Zam_CProjectElement* network : networks) Delete(network);
    _DestroyReadAgain(networks);
    LoadNetworks();
    if (m_pGraphFile) m_pGraphFile->LoadGraph();
    for (Zam_CNetwork* network : Zam_ChildrenOfType<Zam_CNetwork>(*this, ZAM_TYPE_NETWORK)) {
        network->Create();
        // Set after Create, because these networks have just been read from the database and are
        // not new ones still to be written.
        network->SetStored(1);
    }
    SaveGraphicInfo();
}

// ---------------------------------------------------------------------------
// Editing

Zam_CConfiguration* Zam_CProject::AddConfig(const Zam_SPoint* point) {
    ++m_nConfigurationCounter;
    const std::string name = "Config" + std::to_string(m_nConfigurationCounter);
    auto* configuration = new Zam_CConfiguration(this, 0, name, "", "", "");
    configuration->SetDefaultTargetRefAndSmValue(this);
    if (point && !point->IsUnset()) {
        configuration->GetGraphLayout().x = static_cast<float>(point->x);
        configuration->GetGraphLayout().y = static_cast<float>(point->y);
    } else {
        // No place given: where nothing stands, right of the rightmost box
        // at the height of the topmost.
        std::vector<Zam_CConfiguration*> existing;
        SelectConfigurations(existing);
        // Each live box counts with its current width but at least 160, so narrow ones leave
        // enough room. A single box at x 20 with width 100 gives a right edge of 180, and the new
        // one starts at 200. The edge starts from 0, so boxes lying wholly at negative x do not
        // pull the new one left of 20. In an empty project it stands at 20, 20.
        constexpr float kGap = 20.0f;
        float right = 0.0f, top = kGap;
        bool any = false;
        for (Zam_CConfiguration* other : existing) {
            if (other->IsDeletedState()) continue;
            const Zam_SGraphConfiguration& g = other->GetGraphLayout();
            const float width = g.expanded ? g.expandedWidth : g.reducedWidth;
            right = std::max(right, g.x + std::max(width, 160.0f));
            top = any ? std::min(top, g.y) : g.y;
            any = true;
        }
        configuration->GetGraphLayout().x = any ? right + kGap : kGap;
        configuration->GetGraphLayout().y = top;
    }
    AddChildren(configuration);
    configuration->Create();
    return configuration;
}

Zam_CResource* Zam_CProject::AddResource(Zam_SPoint point, Zam_CConfiguration* configuration) {
    if (!configuration) configuration = FindConfig();
    if (!configuration) return nullptr;
    // The default place is worked out from the number before it is raised: with 3 as the last
    // number the resource lands at 15, 15 and is called "Resource4" or "Res4". Successive
    // resources therefore step down to the right instead of covering each other.
    if (point.IsUnset()) point = Zam_SPoint{5 * m_nLastResourceNumber, 5 * m_nLastResourceNumber};
    ++m_nLastResourceNumber;
    const std::string name =
        (configuration->IsTargetVelmora3() ? "Res" : "Resource") + std::to_string(m_nLastResourceNumber);
    auto* resource = new Zam_CResource(configuration, name, point);
    resource->SetResourceNumber(m_nLastResourceNumber);
    if (m_pDataServer)
        resource->SetTGDNetRef(m_pDataServer->DsGetFirstLocalNetworkOfConfiguration(configuration->GetReference()));
    configuration->AddChildren(resource);
    resource->Create();
    // Adds the entry at most once: the break stops at the first row that matches the
    // configuration's target, even if the list holds several. m_TypeCodes is filled by
    // LoadProject, so before a load nothing is added.
    for (Ruk_CQCodeForAllTargets* code : m_TypeCodes.OfType<Ruk_CQCodeForAllTargets>())
        if (code->m_RefTypeCode == 1 && code->m_RefTarget == configuration->GetTargetRef()) {
            resource->GetTypeCodes().push_back(1);
            resource->SetTypeCodesChanged(1);
            break;
        }
    return resource;
}

Zam_CResource* Zam_CProject::AddUndefinedResource(int index, const std::string& configuration,
                                                  const std::string& resource, int32_t number) {
    // The configuration must already exist by name, otherwise null is returned and nothing is
    // made. The index only spreads the placeholders: index 3 lands at 60, 60. The number comes
    // from the caller and does not move m_nLastResourceNumber.
    auto* config = AsType<Zam_CConfiguration>(FindElement(configuration, ZAM_TYPE_CONFIGURATION),
                                              ZAM_TYPE_CONFIGURATION);
    if (!config) return nullptr;
    auto* placeholder = new Zam_CResource(config, resource, Zam_SPoint{20 * index, 20 * index});
    placeholder->SetResourceNumber(number);
    placeholder->SetTitleTreeFlag(0);
    Zam_CGraphResource& graph = placeholder->GetGraphResource();
    // Save takes the full set of values, so the six current ones are read first and written back
    // unchanged; the value read into display is not kept, and 0 is passed in its place.
    int display = 0;
    float values[6] = {};
    graph.Read(display, values[0], values[1], values[2], values[3], values[4], values[5]);
    graph.Save(0, values[0], values[1], values[2], values[3], values[4], values[5], 0);
    config->AddChildren(placeholder);
    placeholder->Create();
    placeholder->SetStored(1);
    return placeholder;
}

// The parent is chosen first, then a free name, then the program is made. A selected chart program
// takes a new one of its own language as a child; any other selected program passes the new one to
// the nearest title above it. A Functions or Function Blocks title is used directly. In all other
// cases the Programs title of the resource serves, and without one null is returned.
Zam_CProgram* Zam_CProject::AddProgram(int32_t kind, Zam_CProjectElement* resource, Zam_CProjectElement* selected,
                                       int iec61499, int composite) {
    if (!resource) return nullptr;
    // Parent.
    Zam_CProjectElement* parent = nullptr;
    Zam_CProjectElement* selectedTitle = nullptr;
    if (selected && selected->GetType() == ZAM_TYPE_PROGRAM) {
        const int32_t language = static_cast<Zam_CProgram*>(selected)->GetLanguage();
        // Climbs past fathers of a nested chart until a title is reached. The title is kept apart
        // from the parent because the renaming for function blocks further down depends on its
        // section.
        for (Zam_CNode* node = selected->GetParent(); node && !selectedTitle; node = node->GetParent())
            selectedTitle = AsType<Zam_CProjectElement>(node, ZAM_TYPE_TITLE);
        if ((kind == ZAM_LANGUAGE_SFC && language == ZAM_LANGUAGE_SFC) ||
            (kind == ZAM_LANGUAGE_FLOW_CHART && language == ZAM_LANGUAGE_FLOW_CHART))
            parent = selected;
        else
            parent = selectedTitle;
    } else if (selected && selected->GetType() == ZAM_TYPE_TITLE &&
               (selected->GetSectionNumber() == ZAM_SECTION_FUNCTIONS ||
                selected->GetSectionNumber() == ZAM_SECTION_FUNCTION_BLOCKS)) {
        parent = selected;
        selectedTitle = selected;
    }
    if (!parent) parent = resource->FindTitleType(ZAM_SECTION_PROGRAMS);
    if (!parent) return nullptr;

    // Name.
    const bool g = resource->IsTargetVelmora3() != 0;
    std::string name;
    switch (kind) {
        case 0: name = "UntitledProgramGroup"; break;
        case 1: name = iec61499 ? "UntitledIEC61499" : (g ? "Unt_SFC" : "UntitledSFC"); break;
        case 2: name = iec61499 ? "UntitledIEC61499Composite" : (g ? "Unt_ST" : "UntitledST"); break;
        case 3: name = g ? "Unt_IL" : "UntitledIL"; break;
        case 4: name = g ? "Unt_LD" : "UntitledLD"; break;
        case 5: name = iec61499 ? "UntitledIEC61499" : (g ? "Unt_FBD" : "UntitledFBD"); break;
        case 7: name = g ? "Unt_FC" : "UntitledFC"; break;
        default: break;
    }
    if (kind == 5 && iec61499 && selectedTitle &&
        selectedTitle->GetSectionNumber() == ZAM_SECTION_FUNCTION_BLOCKS) {
        // Under Function Blocks, an IEC 61499 request of kind 5 splits in two: a composite stays
        // kind 5 and only changes its name, any other becomes kind 1. This has to be settled
        // before the search for a free name and before the constructor, which both use the result.
        if (composite) {
            name = "UntitledCompositeIEC61499";
        } else {
            kind = 1;
            name = "UntitledBasicIEC61499";
        }
    }
    // Program names are unique in the project (a save with two alike
    // fails): the first free one of "UntitledSFC", "UntitledSFC1"...
    const std::string base = name;
    // The search runs over the whole project, not just this resource. If "UntitledST" and
    // "UntitledST1" are taken, the second round gives "UntitledST2". A kind without a case leaves
    // the name empty, and the loop is then skipped.
    for (int n = 1; !name.empty() && FindElement(name, ZAM_TYPE_PROGRAM); ++n) name = base + std::to_string(n);

    auto* program = new Zam_CProgram(parent, name, kind, iec61499, kind == 0 ? -1 : 0);
    const bool chart = (kind == ZAM_LANGUAGE_SFC || kind == ZAM_LANGUAGE_FLOW_CHART) &&
                       parent->GetType() == ZAM_TYPE_TITLE;
    // The cast is covered by the chart test, which is true only when the parent is a title. A
    // chart placed under another chart has a program as parent and takes the ordinary branch.
    if (chart)
        static_cast<Zam_CTreeTitle*>(parent)->AddSFCProgram(program);
    else
        parent->AddChildren(program);
    program->Create();
    // Comes after the insertion because it works from the position of the program among its
    // siblings. The message that follows names the parent title, not the program, as the changed
    // element.
    parent->SetFollowingChildrenDirty(program, 1);
    if (chart) SendMessageA(ZAM_MSG_ELEMENT_CHANGED, ZAM_TYPE_PROGRAM, parent, 1);
    return program;
}

Zam_CVariableGroup* Zam_CProject::AddGroup(Zam_CProjectElement* resource) {
    // A null resource and a resource without a Variable Groups title are treated alike: nothing is
    // created and null comes back.
    Zam_CProjectElement* title = resource ? resource->FindTitleType(ZAM_SECTION_VARIABLE_GROUPS) : nullptr;
    if (!title) return nullptr;
    auto* group = new Zam_CVariableGroup(title, "UntitledGroup");
    title->AddChildren(group);
    group->Create();
    return group;
}

Zam_CTreeTitle* Zam_CProject::AddTitle(int section, Zam_CProjectElement* element) {
    // A resource has at most one title for each section, so asking for an existing one gives null
    // instead of the title found.
    if (!element || element->FindTitleType(section)) return nullptr;
    Zam_CProjectElement* parent = element;
    std::string name;
    switch (section) {
        case ZAM_SECTION_VARIABLE_GROUPS: name = "Variable Groups"; break;
        case ZAM_SECTION_PROGRAMS: name = "Programs"; break;
        // Functions and function blocks hang under the Programs title, so that one has to be added
        // first; until it exists the lookup gives null and no title is made.
        case ZAM_SECTION_FUNCTIONS: name = "Function"; parent = element->FindTitleType(ZAM_SECTION_PROGRAMS); break;
        case ZAM_SECTION_FUNCTION_BLOCKS:
            name = "Function Block";
            parent = element->FindTitleType(ZAM_SECTION_PROGRAMS);
            break;
        default: return nullptr;
    }
    if (!parent) return nullptr;
    auto* title = new Zam_CTreeTitle(parent, name, static_cast<uint16_t>(section));
    parent->AddChildren(title);
    title->Create();
    return title;
}

Zam_CNetwork* Zam_CProject::AddNetwork(const Zam_SPoint* point) {
    auto* network = new Zam_CNetwork(this);
    // Named as new configurations are: the first free "Network<n>".
    const auto networks = Zam_ChildrenOfType<Zam_CNetwork>(*this, ZAM_TYPE_NETWORK);
    std::string name;
    // The loop has no upper limit but ends after at most one more try than there are networks.
    // Networks in deleted state are not filtered out here, so their names count as taken.
    for (size_t n = 1;; ++n) {
        name = "Network" + std::to_string(n);
        if (std::none_of(networks.begin(), networks.end(),
                         [&name](Zam_CNetwork* other) { return other->GetName() == name; }))
            break;
    }
    network->SetOwnName(name);
    AddChildren(network);
    // Only the y of the point is used, as the single position of the network; x is ignored.
    if (point && !point->IsUnset()) network->GetGraphLayout().position = static_cast<float>(point->y);
    network->Create();
    return network;
}

Zam_CConnection* Zam_CProject::AddConnect(Zam_CProjectElement* first, Zam_CProjectElement* second, int flag) {
    if (!first || !second) return nullptr;
    // Looking through the children of one end is enough, since a connection hangs under both. The
    // two ends may be given in either order: B to A counts as the same as A to B. Deleted
    // connections do not block a new one.
    for (Zam_CConnection* existing : Zam_ChildrenOfType<Zam_CConnection>(*first, ZAM_TYPE_CONNECTION)) {
        if (existing->IsDeletedState()) continue;
        const bool same = (existing->GetFirstEnd() == first && existing->GetSecondEnd() == second) ||
                          (existing->GetFirstEnd() == second && existing->GetSecondEnd() == first);
        if (same) return nullptr;
    }
    auto* connection = new Zam_CConnection(first, second, flag);
    first->AddChildren(connection);
    second->AddChildren(connection);
    connection->Create();
    return connection;
}

Zam_CResourceLink* Zam_CProject::AddLink(Zam_CResource* start, Zam_CResource* end) {
    if (!start || !end) return nullptr;
    // Links have a direction, unlike connections: a link from B to A does not prevent one from A
    // to B. The children of start also include links that end there, which is why the start is
    // compared as well. A deleted link does not block a new one.
    for (Zam_CResourceLink* existing : Zam_ChildrenOfType<Zam_CResourceLink>(*start, ZAM_TYPE_RESOURCE_LINK))
        if (!existing->IsDeletedState() && existing->GetStartResource() == start &&
            existing->GetDestinationResource() == end)
            return nullptr;
    auto* link = new Zam_CResourceLink(start, end, 0);
    start->AddChildren(link);
    end->AddChildren(link);
    link->Create();
    return link;
}

void Zam_CProject::AddAll() {
    for (uint16_t type = ZAM_TYPE_CONFIGURATION; type <= ZAM_TYPE_CONNECTION; ++type) AddAllType(type);
}

// The object is not freed here: it stays valid after the call, and the refresh methods destroy it
// in a separate step. The workbench is told after the element has changed its state.
void Zam_CProject::Delete(Zam_CProjectElement* element) {
    if (!element) return;
    element->Delete();
    Zam_GetWorkbench().OnElementRemoved(element);
}

void Zam_CProject::DeleteAllLinks() {
    // Each link hangs under both its ends: it is taken once (a resource may
    // be an end of thousands).
    std::vector<Zam_CResourceLink*> links;
    // The set only answers whether a link was met before, while the vector keeps tree order for
    // the messages. Duplicates must not get through, since DestroyLinks would free such a link
    // twice.
    std::unordered_set<const Zam_CNode*> seen;
    for (Zam_CConfiguration* configuration : Zam_ChildrenOfType<Zam_CConfiguration>(*this, ZAM_TYPE_CONFIGURATION))
        for (Zam_CResource* resource : Zam_ChildrenOfType<Zam_CResource>(*configuration, ZAM_TYPE_RESOURCE))
            for (Zam_CResourceLink* link : Zam_ChildrenOfType<Zam_CResourceLink>(*resource, ZAM_TYPE_RESOURCE_LINK))
                if (seen.insert(link).second) links.push_back(link);
    // The links go at once: no undo or redo command may name them after.
    RemoveCommandsOf(std::vector<Zam_CProjectElement*>(links.begin(), links.end()));
    // All views are told while every link still exists, because the message carries a pointer to
    // it. After DestroyLinks the pointers are invalid, so the two steps cannot change places.
    for (Zam_CResourceLink* link : links) SendMessageA(ZAM_MSG_ELEMENT_DELETED, ZAM_TYPE_RESOURCE_LINK, link, 1);
    DestroyLinks(links);
}
