#pragma once
// The model behind the tree pane of the dictionary window: the project's
// dictionary tree as the database describes it, split into four tabs (1
// variables, 2 parameters, 3 types, 4 defined words), the node selected in
// each tab, the function block names the selected node can use, and the row
// list of the selected node (which holds the undo and redo stacks). It also
// saves the dictionary's changes into the project database.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/base/Ruk_Object.h"
#include "dictionary/data/Kejdata_Api.h"
#include "dictionary/data/Kejdata_CList.h"
#include "shared/messages/ERR_Error.h"

class Ruk_CDataServer;
class Ruk_CNodeTree;

class KEJDATA_API Kejdata_CTree {
public:
    // Builds the tree of the whole project; the selection path is written
    // as name, "(", kind, ")" and the selection name is a node below it.
    Kejdata_CTree(Ruk_CDataServer* server, int32_t tab, const std::string& selPath, const std::string& selName);
    // For a dictionary window of a single resource.
    Kejdata_CTree(Ruk_CDataServer* server, int32_t tab, const std::string& selPath, const std::string& selName,
                  const std::string& configName, const std::string& resName);
    virtual ~Kejdata_CTree();
    Kejdata_CTree(const Kejdata_CTree&) = delete;
    Kejdata_CTree& operator=(const Kejdata_CTree&) = delete;

    // Remembers the document and posts 0x464 (the tree) and 0x465 (tab, top node) to its views.
    void Init(Kejdata_IDocument* document);
    // Makes the tab current and returns its top node.
    Ruk_CNodeTree* GetTree(int32_t tab);
    // The current tab's saved node, made the selection.
    Ruk_CNodeTree* GetSel();
    // The user selected a node: reads its rows (Kejdata_CList::Init).
    void ChangeSel(Ruk_CNodeTree* node, int32_t tab, int flag);
    void Refresh(int32_t tab, const std::string& selPath, const std::string& selName, int keep, int flag);
    void RefreshFromDataBase();
    int IsNodeIsInSameResource(Ruk_CNodeTree* node);
    void GetResName(std::string& name);
    Ruk_CNodeTree* AddStructure(Ruk_CNodeTree* node);
    void RenameStructure(Ruk_CNodeTree* node, int report);
    void DeleteStructure(Ruk_CNodeTree* node);
    Kejdata_CUndoRedo& GetUndoRedo() { return m_List.GetUndoRedo(); }
    // 0 or the number of the first error (shown with the message file's text).
    int32_t SaveChangesInDataBase();
    int32_t GetCurrentTreeTab() const { return m_nCurrentTab; }
    Ruk_CDataServer* GetDataServer() const { return m_pDataServer; }

    Kejdata_CList& GetList() { return m_List; }
    Ruk_CNodeTree* GetCurSel() const { return m_pCurSel; }
    // Every node, the root first (owned by the tree).
    const Ruk_CObList& GetNodes() const { return *m_pNodeList; }
    const std::vector<std::string>& GetFunctionBlockNames() const { return m_FBNames; }
    const std::string& GetBinPath() const { return m_strBinPath; }
    // Depth first from `from` (itself first): the node of that name and kind
    // text, case ignored; null when none.
    Ruk_CNodeTree* _SearchSelectedNodeTree(Ruk_CNodeTree* from, const std::string& name, const std::string& kind);
    // The top node of a tab: the root's child keyed "1" and the tab number.
    Ruk_CNodeTree* _SearchSelectedTree(int32_t tab);

private:
    void _Construct();
    void _EmptyTree();
    void _InitDataTree();
    Ruk_CNodeTree* _SearchForSpecificSelection(const std::string& path, const std::string& name);
    void _KeepSel(int32_t tab, Ruk_CNodeTree* node);
    void _GetFunctionBlockLists();
    void _GetPathOfDirectories();
    void _InformViewToRefresh();
    void _ManageError(int32_t number, const std::string& errorText);
    Ruk_CNodeTree* _Root() const;

    Ruk_CDataServer* m_pDataServer = nullptr;
    int32_t m_nCurrentTab = 1;
    std::string m_strSelName;
    std::string m_strSelPath;
    std::unique_ptr<Ruk_CObList> m_pNodeList;
    Ruk_CNodeTree* m_pTabRoot = nullptr;
    Ruk_CNodeTree* m_pCurSel = nullptr;
    Kejdata_IDocument* m_pDocument = nullptr;
    Kejdata_CList m_List;
    std::array<Ruk_CNodeTree*, 4> m_aSavedSel{};
    Ruk_CNodeTree* m_pAllVariablesNode = nullptr;
    std::string m_strBinPath;
    ERR_CError m_Messages;
    std::vector<std::string> m_FBNames;
    std::string m_strConfigName;
    std::string m_strResName;
    // Nodes taken out of the tree by DeleteStructure (freed with the tree).
    std::vector<std::unique_ptr<Ruk_CObject>> m_Removed;
};
