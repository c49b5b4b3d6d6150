// The dictionary tree: nodes read from the database, the selection of each
// tab, the function block names of the selected node, and the save.
#include "dictionary/data/Kejdata_CTree.h"

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/server/Ruk_CDataServer.h"
#include "dictionary/data/Kejdata_Internal.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/messages/ERR_Error.h"
#include "shared/settings/LanguageFolder.h"

using namespace kejdata;

// Loads the project's nodes through the data server, resolves the top node of the current tab and
// the selected node below it, and hands the selection to the row list. Construction and
// RefreshFromDataBase both load through _InitDataTree, while ChangeSel carries a new selection
// through the function block names and the list's global object to the list's Init. The node list
// owns the nodes, and m_Removed owns those taken out of it; tab root, selections and all-variables
// node are plain pointers, so they must be reset when the list is emptied. Views are reached
// through the document, which is null until Init.
Kejdata_CTree::Kejdata_CTree(Ruk_CDataServer* server, int32_t tab, const std::string& selPath,
                             const std::string& selName)
    : m_pDataServer(server), m_nCurrentTab(tab), m_strSelName(selName), m_strSelPath(selPath) {
    _Construct();
}

// Both names are stored before _Construct runs, because it loads the tree at once and passes them
// to DsGetTree when the host reports a single resource.
Kejdata_CTree::Kejdata_CTree(Ruk_CDataServer* server, int32_t tab, const std::string& selPath,
                             const std::string& selName, const std::string& configName, const std::string& resName)
    : m_pDataServer(server),
      m_nCurrentTab(tab),
      m_strSelName(selName),
      m_strSelPath(selPath),
      m_strConfigName(configName),
      m_strResName(resName) {
    _Construct();
}

void Kejdata_CTree::_Construct() {
    m_pTabRoot = nullptr;
    m_pCurSel = nullptr;
    m_aSavedSel.fill(nullptr);
    m_pAllVariablesNode = nullptr;
    m_strBinPath.clear();
    // Must exist before _InitDataTree, which dereferences it as soon as there is a data server.
    m_pNodeList = std::make_unique<Ruk_CObList>();
    _InitDataTree();
}

Kejdata_CTree::~Kejdata_CTree() {
    m_FBNames.clear();
    // The list refers to nodes; it forgets them before they go.
    m_List.SetGlobalObject(this, m_pDataServer, nullptr);
    _EmptyTree();
}

void Kejdata_CTree::_EmptyTree() {
    if (m_pNodeList) m_pNodeList->RemoveAll();
}

// The root is the first element of the list; AddStructure appends at the tail and so leaves it in
// place.
Ruk_CNodeTree* Kejdata_CTree::_Root() const {
    return m_pNodeList ? m_pNodeList->GetAt<Ruk_CNodeTree>(0) : nullptr;
}

void Kejdata_CTree::_InitDataTree() {
    _EmptyTree();
    if (m_pDataServer) {
        if (Kejdata_Host().IsSingleResource())
            m_pDataServer->DsGetTree(*m_pNodeList, m_strConfigName, m_strResName);
        else
            m_pDataServer->DsGetTree(*m_pNodeList);
    }
    // The order matters from here: the selection search starts at the tab root, and the block
    // names are read for the selection it finds.
    m_pTabRoot = _SearchSelectedTree(m_nCurrentTab);
    m_pCurSel = _SearchForSpecificSelection(m_strSelPath, m_strSelName);
    _KeepSel(m_nCurrentTab, m_pCurSel);
    _GetPathOfDirectories();
    _GetFunctionBlockLists();
}

Ruk_CNodeTree* Kejdata_CTree::_SearchSelectedTree(int32_t tab) {
    Ruk_CNodeTree* root = _Root();
    if (!root) {
        plat::usermsg::MessageBox("Kejdata_CTree _SearchSelectedTree pTree = NULL");
        return nullptr;
    }
    // Tab 3 gives the key "13". Only direct children of the root are compared, and a tab without a
    // node yields null with no message box.
    const std::string key = std::string("1").append(std::to_string(tab));
    for (Ruk_CNodeTree* child : root->m_Children)
        if (SameText(child->m_strKey, key)) return child;
    return nullptr;
}

Ruk_CNodeTree* Kejdata_CTree::_SearchSelectedNodeTree(Ruk_CNodeTree* from, const std::string& name,
                                                      const std::string& kind) {
    if (!from) {
        plat::usermsg::MessageBox("Kejdata_CTree _SearchSelectedNodeTree pNodeTree = NULL");
        return nullptr;
    }
    // Depth first without recursion: deep trees do not grow the stack.
    std::vector<Ruk_CNodeTree*> pending{from};
    while (!pending.empty()) {
        Ruk_CNodeTree* node = pending.back();
        pending.pop_back();
        // Both texts must match, so an empty kind finds only nodes whose context name is empty.
        if (SameText(node->m_strName, name) && SameText(node->m_strContextName, kind)) return node;
        // Children go on in reverse so that the first is popped first: with children A and B, all
        // of A's subtree is examined before B. Among duplicates the first in tree order wins.
        for (auto it = node->m_Children.rbegin(); it != node->m_Children.rend(); ++it) pending.push_back(*it);
    }
    return nullptr;
}

// Splits the path at its first parenthesis. "Main (PROGRAM)" gives the node name "Main" and, after
// the last character is dropped, the kind "PROGRAM". That node is looked up below the tab root,
// then the selection name below that node. Empty or incomplete input gives null.
Ruk_CNodeTree* Kejdata_CTree::_SearchForSpecificSelection(const std::string& path, const std::string& name) {
    if (path.empty() || name.empty()) return nullptr;
    const size_t open = path.find('(');
    if (open == std::string::npos) return nullptr;
    const std::string nodeName = plat::text::TrimRight(path.substr(0, open), " ");
    std::string kind = plat::text::TrimLeft(path.substr(open + 1), " ");
    if (!kind.empty()) kind.pop_back();
    // Testing the tab root here keeps _SearchSelectedNodeTree from showing its message box for a
    // null start node.
    if (nodeName.empty() || kind.empty() || !m_pTabRoot) return nullptr;
    Ruk_CNodeTree* parent = _SearchSelectedNodeTree(m_pTabRoot, nodeName, kind);
    // The second search also begins at the parent itself, but asks for an empty kind; the parent
    // matched a non-empty one, so it cannot be returned as its own child.
    return parent ? _SearchSelectedNodeTree(parent, name, std::string()) : nullptr;
}

void Kejdata_CTree::_KeepSel(int32_t tab, Ruk_CNodeTree* node) {
    // Tabs 1 to 4 use slots 0 to 3; a node for another tab number is not remembered.
    if (tab >= 1 && tab <= 4) m_aSavedSel[static_cast<size_t>(tab - 1)] = node;
}

void Kejdata_CTree::_GetPathOfDirectories() {
    if (!m_pDataServer) return;
    std::string root, binaries, library, temporary, help, user, project, templates, simulation;
    m_pDataServer->DsGetInfoInitFile(root, binaries, library, temporary, help, user, project, templates, simulation);
    m_strBinPath = binaries;
    std::string folder;
    GetLanguageFolder(folder);
    // _ManageError takes its texts from this file, so the path has to be set before a save or
    // rename can report an error.
    m_Messages.SetErrorFilePath(folder + "/PyxTov.err");
}

void Kejdata_CTree::_GetFunctionBlockLists() {
    // Cleared before the checks, so losing the selection leaves an empty list and not the names of
    // the former node.
    m_FBNames.clear();
    if (!m_pCurSel || !m_pDataServer) return;
    Ruk_CObList blocks;
    m_pDataServer->DsGetAllFunctionBlocks(blocks);
    for (auto* block : blocks.OfType<Ruk_CQRefName>()) m_FBNames.push_back(block->m_Name);
    Ruk_CObList configurations;
    m_pDataServer->DsGetAConfiguration(configurations, m_pCurSel->m_lContextReference1);
    // Library blocks are added only when the selection's configuration was found; otherwise the
    // list holds just the blocks read above. A name present in both sources appears twice.
    if (auto* configuration = configurations.GetAt<Ruk_CTConfiguration>(0)) {
        std::string resName, configName;
        int32_t number = 0, configRef = 0, resourceRef = 0;
        m_List.GetResourceInfo(resName, configName, number, configRef, resourceRef, 1, m_pCurSel);
        Ruk_CObList libraryBlocks;
        m_pDataServer->DsGetPOUFunctionBlocksOfAllLibs(libraryBlocks, configuration->m_RefTarget, resourceRef);
        for (auto* block : libraryBlocks.OfType<Ruk_CPOUFunctionBlocks>()) m_FBNames.push_back(block->m_Name);
    }
}

// The views get the tree first and the current tab second. A null document is stored too, which
// turns off the later notifications.
void Kejdata_CTree::Init(Kejdata_IDocument* document) {
    m_pDocument = document;
    if (!m_pDocument) return;
    m_pDocument->NotifyViews(KEJDATA_MSG_TREE_INIT, 0, this, true);
    m_pDocument->NotifyViews(KEJDATA_MSG_TREE_SHOW_TAB, m_nCurrentTab, m_pTabRoot, true);
}

void Kejdata_CTree::_InformViewToRefresh() {
    if (m_pDocument) m_pDocument->NotifyViews(KEJDATA_MSG_TREE_SHOW_TAB, m_nCurrentTab, m_pTabRoot, true);
}

Ruk_CNodeTree* Kejdata_CTree::GetTree(int32_t tab) {
    m_nCurrentTab = tab;
    m_pTabRoot = _SearchSelectedTree(tab);
    // The cached node was found below the former tab root, so ChangeSel has to search for it
    // again. The selection itself is not switched here; GetSel does that from the tab's slot.
    m_pAllVariablesNode = nullptr;
    return m_pTabRoot;
}

Ruk_CNodeTree* Kejdata_CTree::GetSel() {
    // Replaces the selection even when the slot is null. For a tab outside 1 to 4 the present
    // selection stays.
    if (m_nCurrentTab >= 1 && m_nCurrentTab <= 4) m_pCurSel = m_aSavedSel[static_cast<size_t>(m_nCurrentTab - 1)];
    return m_pCurSel;
}

void Kejdata_CTree::ChangeSel(Ruk_CNodeTree* node, int32_t tab, int flag) {
    _KeepSel(tab, node);
    // Set before _GetFunctionBlockLists, which reads m_pCurSel and not a parameter.
    m_pCurSel = node;
    _GetFunctionBlockLists();
    m_List.SetGlobalObject(this, m_pDataServer, node);
    if (m_nCurrentTab == KEJDATA_TAB_VARIABLES) {
        std::string resName, configName;
        int32_t number = 0, configRef = 0, resourceRef = 0;
        m_List.GetResourceInfo(resName, configName, number, configRef, resourceRef, 1, nullptr);
        // The cached node belongs to one resource, so it is dropped when the reference differs
        // from the list's old one. The new search finds the resource by name, with the
        // configuration name as kind, and then the all-variables node below it.
        if (resourceRef != m_List.GetOldResourceSelection()) m_pAllVariablesNode = nullptr;
        if (!m_pAllVariablesNode && m_pTabRoot)
            if (Ruk_CNodeTree* resource = _SearchSelectedNodeTree(m_pTabRoot, resName, configName))
                m_pAllVariablesNode = _SearchSelectedNodeTree(
                    resource, Kejdata_Host().GetString(KEJDATA_STR_ALL_VARIABLES), std::string());
    }
    // On the parameters and types tabs the value is the node's IsNew, or 0 without a node; on
    // other tabs it is 1.
    const int cancelDrop = (tab == KEJDATA_TAB_PARAMETERS || tab == KEJDATA_TAB_TYPES) ? (node ? node->IsNew() : 0) : 1;
    Kejdata_Host().UpdateGlobals(cancelDrop);
    // Comes last because it receives the block names and the all-variables node prepared above.
    m_List.Init(flag, m_nCurrentTab == KEJDATA_TAB_DEFINED_WORDS ? 1 : 0, m_pDocument, m_nCurrentTab, m_strBinPath,
                &m_FBNames, m_pAllVariablesNode);
}

void Kejdata_CTree::Refresh(int32_t tab, const std::string& selPath, const std::string& selName, int keep, int flag) {
    // With keep set, the tab, path and name arguments are ignored and the present selection is
    // simply selected again; without a selection nothing happens.
    if (keep) {
        if (m_pCurSel) ChangeSel(m_pCurSel, m_nCurrentTab, flag);
        return;
    }
    m_nCurrentTab = tab;
    m_pTabRoot = _SearchSelectedTree(tab);
    m_pCurSel = _SearchForSpecificSelection(selPath, selName);
    // When the search fails, the tab's saved node stays in its slot, and GetSel can bring it back.
    if (m_pCurSel) _KeepSel(tab, m_pCurSel);
    _InformViewToRefresh();
    _GetFunctionBlockLists();
}

void Kejdata_CTree::RefreshFromDataBase() {
    // The list lets go of its node first, since _InitDataTree destroys the nodes. The pointers
    // below are cleared for the same reason. The selection is then looked up from the path and
    // name given at construction.
    m_List.SetGlobalObject(this, m_pDataServer, nullptr);
    m_pTabRoot = nullptr;
    m_pCurSel = nullptr;
    m_aSavedSel.fill(nullptr);
    m_pAllVariablesNode = nullptr;
    m_strBinPath.clear();
    _InitDataTree();
    Init(m_pDocument);
}

int Kejdata_CTree::IsNodeIsInSameResource(Ruk_CNodeTree* node) {
    std::string resName, configName;
    int32_t number = 0, configRef = 0, resourceRef = 0;
    m_List.GetResourceInfo(resName, configName, number, configRef, resourceRef, 1, node);
    return resourceRef == m_List.GetOldResourceSelection() ? 1 : 0;
}

void Kejdata_CTree::GetResName(std::string& name) {
    std::string configName;
    int32_t number = 0, configRef = 0, resourceRef = 0;
    m_List.GetResourceInfo(name, configName, number, configRef, resourceRef, 0, nullptr);
}

Ruk_CNodeTree* Kejdata_CTree::AddStructure(Ruk_CNodeTree* node) {
    if (!node) return nullptr;
    // A node of source type 3 takes the new one as a child; for another node the new one becomes a
    // sibling under the same parent.
    Ruk_CNodeTree* parent = node->m_lSourceType == 3 ? node : node->m_pParent;
    auto created = std::make_unique<Ruk_CNodeTree>();
    created->m_strName = "new";
    created->m_strClass = "Structures";
    created->m_strGridParamName1 = "Structures";
    created->m_strGridSource = kGridStructureFields;
    created->m_lBitmap = 15;
    created->m_lSourceType = 1;
    created->m_lReference = 0;
    created->m_pParent = parent;
    // Ownership passes to the node list; the parent's children hold only the plain pointer. The
    // server is not called here.
    Ruk_CNodeTree* raw = m_pNodeList->AddTail(std::move(created));
    if (parent) parent->m_Children.push_back(raw);
    return raw;
}

void Kejdata_CTree::RenameStructure(Ruk_CNodeTree* node, int report) {
    if (!node || !m_pDataServer) return;
    std::string text;
    const int32_t error = m_pDataServer->DsUpdateStructureName(node, text);
    if (error && report) _ManageError(error, text);
}

void Kejdata_CTree::DeleteStructure(Ruk_CNodeTree* node) {
    if (!node) return;
    if (Ruk_CNodeTree* parent = node->m_pParent) {
        auto& children = parent->m_Children;
        auto it = std::find(children.begin(), children.end(), node);
        if (it != children.end()) {
            children.erase(it);
            auto& items = m_pNodeList->Items();
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].get() == node) {
                    // Moved to m_Removed and not destroyed, because DsDeleteStructure below still
                    // needs the node and other pointers to it may remain. A node without a parent
                    // stays in the list.
                    m_Removed.push_back(m_pNodeList->RemoveAt(i));
                    break;
                }
        }
    }
    if (m_pDataServer) m_pDataServer->DsDeleteStructure(node);
}

void Kejdata_CTree::_ManageError(int32_t number, const std::string& errorText) {
    std::string text;
    m_Messages.GetModule06Text(number, text);
    // The server hands back the offending name only; a text with two places
    // ("The resource %s already has a POU named %s") takes the resource of
    // the rows shown first.
    std::vector<std::string> args{errorText};
    // The second search starts at first + 2, just past the "%s" already found. With resource "R1"
    // and offending name "Main", a text with two places gets the arguments "R1", "Main"; with one
    // place only "Main".
    const size_t first = text.find("%s");
    if (first != std::string::npos && text.find("%s", first + 2) != std::string::npos) {
        std::string resource, configuration;
        int32_t resourceNumber = 0, configReference = 0, resourceReference = 0;
        m_List.GetResourceInfo(resource, configuration, resourceNumber, configReference, resourceReference, 0,
                               nullptr);
        args.insert(args.begin(), resource);
    }
    plat::usermsg::MessageBox(ERR_FormatText(text, args), "Velmora", plat::usermsg::MB_ICONINFORMATION);
}

int32_t Kejdata_CTree::SaveChangesInDataBase() {
    Kejdata_IHost& host = Kejdata_Host();
    // The lock count stays raised through the error message and the view notification, so a return
    // added in between must lower it too.
    host.IncrementLockCount();
    host.SendToMainWindow(KEJDATA_MSG_MAIN_SAVING);
    std::string errorText;
    const int32_t result = m_List.SaveDataInBase(errorText);
    if (result) _ManageError(result, errorText);
    // Sent after a failed save as well; only the return value tells the outcome.
    if (m_pDocument) m_pDocument->NotifyViews(KEJDATA_MSG_TREE_SAVED, 0, nullptr, true);
    host.DecrementLockCount();
    return result;
}
