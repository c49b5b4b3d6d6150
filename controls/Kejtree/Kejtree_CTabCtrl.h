#pragma once
// The dictionary's tree control: a tab control with one tree per tab of the
// dictionary (Variables, Parameters, Types, Defined words), each page a
// QTreeWidget of the tab's nodes. It shows the nodes of a dictionary tree
// (Kejdata_CTree) and tells the tree which node the user selects; the
// structure commands add, rename and delete structure nodes through it.
#include <QTabWidget>
#include <functional>
#include <string>

class Kejdata_CTree;
class QTreeWidget;
class QTreeWidgetItem;
class Ruk_CNodeTree;

#define KEJTREE_API __attribute__((visibility("default")))

class KEJTREE_API Kejtree_CTabCtrl : public QTabWidget {
public:
    explicit Kejtree_CTabCtrl(QWidget* parent = nullptr);

    // The workbench settings file of the project structure and the
    // project folder.
    void SetPaths(const std::string& settingsFile, const std::string& projectFolder);
    // The dictionary tree the control shows and tells of selections.
    void Init(Kejdata_CTree* tree);
    // Shows the nodes below `top` in tab `tab` (1 to 4), makes that tab
    // current and selects the node the tree keeps for it.
    void Refresh(int tab, Ruk_CNodeTree* top);
    // The names of the configuration, resource and POU of the selected
    // node (each empty when the node lies outside one); 0 when no node is
    // selected.
    int GetSelectedTreeItemInfo(std::string& configuration, std::string& resource, std::string& pou) const;
    // Whether the selected node is a structure or the folder of the
    // structures, where the structure commands work.
    int IsStructureSelected() const;
    // A new structure beside the selected one (in the folder when the
    // folder is selected), its name edited at once; it is written to the
    // database when the edit ends.
    void TreeAddStructure();
    // Edits the name of the selected structure; the database follows.
    void TreeRenameStructure();
    // Deletes the selected structure.
    void TreeDeleteStructure();
    // Ends a name edit in progress as Return would: the name typed so far
    // is taken.
    void FinishEdit();

    // Told after the user has changed the tab (not when Refresh does).
    std::function<void(int tab)> OnTabChanged;
    // Asked before a node the user selects replaces the one the list
    // shows; false keeps the shown one selected.
    std::function<bool()> OnSelectionChanging;
    // Told after a structure's new name has been written.
    std::function<void(Ruk_CNodeTree* node)> OnStructureRenamed;

private:
    QTreeWidget* Page(int tab) const;
    void Fill(int tab, Ruk_CNodeTree* top);
    void TabChanged(int index);
    void UserSelected(QTreeWidget* tree, QTreeWidgetItem* item, QTreeWidgetItem* previous);
    void ItemSelected(QTreeWidgetItem* item);
    void ItemRenamed(QTreeWidgetItem* item);
    Ruk_CNodeTree* SelectedNode() const;
    Ruk_CNodeTree* NodeOf(QTreeWidgetItem* item) const;

    Kejdata_CTree* m_pTree = nullptr;
    std::string m_strSettingsFile, m_strProjectFolder;
    bool m_bFilling = false;
};
