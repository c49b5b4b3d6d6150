/*
 * Shows the nodes of a dictionary tree as items, one QTreeWidget per tab, and turns clicks, tab
 * changes and name edits into calls on that tree. An item carries the raw address of its node, and
 * the handlers go through NodeOf, which looks that address up among the tree's present nodes
 * before it is read. m_bFilling is the shared guard: code that changes items itself raises it, so
 * that the handlers of the resulting signals return at once. Tabs count from 1 towards the
 * dictionary tree and the callbacks, but from 0 inside QTabWidget. Until Init has given a tree,
 * the handlers do nothing.
 */
#include "controls/Kejtree/Kejtree_CTabCtrl.h"

#include <QAbstractItemDelegate>
#include <QTreeWidget>
#include <functional>

#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "dictionary/data/Kejdata_CTree.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"

namespace {

const char* const kTabTitles[] = {"Variables", "Parameters", "Types", "Defined words"};
// Must equal the number of titles: Page casts widget(tab - 1) on the strength of it, and
// FinishEdit uses the pages without a null check.
constexpr int kTabCount = 4;

// The classes of a structure node and of the folder of the structures.
constexpr const char* kStructureClass = "Structures";
constexpr const char* kStructureFolderClass = "Structure list";

// Gives the stored address without reading what it points to, so it may serve for comparing even
// when the node is gone. To read the node, go through NodeOf.
Ruk_CNodeTree* ItemNode(QTreeWidgetItem* item) {
    return item ? static_cast<Ruk_CNodeTree*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

bool IsResource(const Ruk_CNodeTree& node) {
    return node.m_strSourceName == "Resources" || node.m_strSourceName == "Resources1";
}

bool IsPOU(const Ruk_CNodeTree& node) {
    const std::string& s = node.m_strSourceName;
    return s == "Programs" || s == "Functions" || s == "Function blocks" || s == "Functions1" ||
           s == "Function blocks1";
}

bool IsConfiguration(const Ruk_CNodeTree& node) {
    return node.m_strClass == "Configurations" || node.m_strClass == "Configurations1";
}

// The item is in the tree from its construction on, so setText and setData both emit itemChanged.
// Callers therefore hold m_bFilling.
QTreeWidgetItem* NewItem(QTreeWidget* tree, QTreeWidgetItem* parent, Ruk_CNodeTree* node) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, plat::codepage::ToQString(node->m_strName));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(node)));
    return item;
}

}  // namespace

Kejtree_CTabCtrl::Kejtree_CTabCtrl(QWidget* parent) : QTabWidget(parent) {
    setTabPosition(QTabWidget::South);
    for (const char* title : kTabTitles) {
        auto* tree = new QTreeWidget(this);
        tree->setHeaderHidden(true);
        tree->setItemDelegate(new plat::codepage::GuardedDelegate(tree));  // a structure's name is typed in place
        connect(tree, &QTreeWidget::currentItemChanged, this,
                [this, tree](QTreeWidgetItem* item, QTreeWidgetItem* previous) {
                    UserSelected(tree, item, previous);
                });
        connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { ItemRenamed(item); });
        addTab(tree, title);
    }
    // Connected after the pages are added, because adding the first page makes it current and
    // emits currentChanged.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });
}

void Kejtree_CTabCtrl::SetPaths(const std::string& settingsFile, const std::string& projectFolder) {
    m_strSettingsFile = settingsFile;
    m_strProjectFolder = projectFolder;
}

void Kejtree_CTabCtrl::Init(Kejdata_CTree* tree) { m_pTree = tree; }

Ruk_CNodeTree* Kejtree_CTabCtrl::NodeOf(QTreeWidgetItem* item) const {
    // The tree reads its nodes again from the database before it tells the
    // control: an item is trusted only while its node is one of the tree's.
    Ruk_CNodeTree* node = ItemNode(item);
    if (!node || !m_pTree) return nullptr;
    for (const auto& owned : m_pTree->GetNodes())
        if (owned.get() == node) return node;
    return nullptr;
}

QTreeWidget* Kejtree_CTabCtrl::Page(int tab) const {
    return tab >= 1 && tab <= kTabCount ? static_cast<QTreeWidget*>(widget(tab - 1)) : nullptr;
}

void Kejtree_CTabCtrl::Refresh(int tab, Ruk_CNodeTree* top) { Fill(tab, top); }

// The guard goes up before setCurrentIndex, otherwise TabChanged would call Fill again from inside
// Fill. The node `top` gets no item itself; its children become the top-level items.
void Kejtree_CTabCtrl::Fill(int tab, Ruk_CNodeTree* top) {
    QTreeWidget* tree = Page(tab);
    if (!tree) return;
    m_bFilling = true;
    setCurrentIndex(tab - 1);
    tree->clear();
    std::function<void(QTreeWidgetItem*, Ruk_CNodeTree*)> add = [&](QTreeWidgetItem* parent, Ruk_CNodeTree* node) {
        for (Ruk_CNodeTree* child : node->m_Children) add(NewItem(tree, parent, child), child);
    };
    if (top) add(nullptr, top);
    tree->expandAll();
    m_bFilling = false;
    // The node the tree keeps for the tab is shown again.
    Ruk_CNodeTree* selected = m_pTree ? m_pTree->GetSel() : nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (ItemNode(*it) == selected && selected) {
            // The guard is down again here, so a change of the current item runs UserSelected as a
            // click would, and the tree hears of it through ChangeSel.
            tree->setCurrentItem(*it);
            return;
        }
}

// A click on the third tab arrives as index 2 and becomes GetTree(3), OnTabChanged(3) and Fill(3),
// in this order: the owner is told before the items are rebuilt.
void Kejtree_CTabCtrl::TabChanged(int index) {
    if (m_bFilling || !m_pTree) return;
    Ruk_CNodeTree* top = m_pTree->GetTree(index + 1);
    if (OnTabChanged) OnTabChanged(index + 1);
    Fill(index + 1, top);
}

void Kejtree_CTabCtrl::UserSelected(QTreeWidget* tree, QTreeWidgetItem* item, QTreeWidgetItem* previous) {
    if (m_bFilling || !m_pTree || !NodeOf(item)) return;
    if (OnSelectionChanging && !OnSelectionChanging()) {
        // The list keeps its node; so does the tree.
        m_bFilling = true;
        // Under the guard, or going back would count as a new selection and ask the owner again.
        if (previous) tree->setCurrentItem(previous);
        m_bFilling = false;
        return;
    }
    ItemSelected(item);
}

void Kejtree_CTabCtrl::ItemSelected(QTreeWidgetItem* item) {
    if (m_bFilling || !m_pTree) return;
    Ruk_CNodeTree* node = NodeOf(item);
    if (!node) return;
    m_pTree->ChangeSel(node, currentIndex() + 1, 1);
}

Ruk_CNodeTree* Kejtree_CTabCtrl::SelectedNode() const {
    QTreeWidget* tree = Page(currentIndex() + 1);
    return tree ? NodeOf(tree->currentItem()) : nullptr;
}

int Kejtree_CTabCtrl::GetSelectedTreeItemInfo(std::string& configuration, std::string& resource,
                                              std::string& pou) const {
    configuration.clear();
    resource.clear();
    pou.clear();
    const Ruk_CNodeTree* node = SelectedNode();
    if (!node) return 0;
    // Walks from the node to the root and keeps the nearest match of each sort. For a variable
    // below the POU "Main" in the resource "R1" with the context name "C1", the second step sets
    // the POU, the third the resource and the configuration. A POU found above a resource is not
    // taken.
    for (const Ruk_CNodeTree* up = node; up; up = up->m_pParent) {
        if (pou.empty() && resource.empty() && IsPOU(*up)) pou = up->m_strName;
        if (resource.empty() && IsResource(*up)) {
            resource = up->m_strName;
            if (configuration.empty()) configuration = up->m_strContextName;
        }
        if (configuration.empty() && IsConfiguration(*up)) configuration = up->m_strName;
    }
    return 1;
}

int Kejtree_CTabCtrl::IsStructureSelected() const {
    const Ruk_CNodeTree* node = SelectedNode();
    return node && (node->m_strClass == kStructureClass || node->m_strClass == kStructureFolderClass) ? 1 : 0;
}

void Kejtree_CTabCtrl::TreeAddStructure() {
    QTreeWidget* tree = Page(currentIndex() + 1);
    Ruk_CNodeTree* selected = SelectedNode();
    if (!tree || !m_pTree || !IsStructureSelected()) return;
    Ruk_CNodeTree* node = m_pTree->AddStructure(selected);
    if (!node) return;
    // The item goes under the item of the new node's parent.
    QTreeWidgetItem* parentItem = nullptr;
    // Compares addresses only, and stops at the first item that holds the parent node.
    for (QTreeWidgetItemIterator it(tree); *it && !parentItem; ++it)
        if (ItemNode(*it) == node->m_pParent) parentItem = *it;
    if (!parentItem) return;
    m_bFilling = true;
    QTreeWidgetItem* item = NewItem(tree, parentItem, node);
    // Changing the flags also emits itemChanged, which ItemRenamed would take for a typed name;
    // hence the guard around it.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_bFilling = false;
    parentItem->setExpanded(true);
    // Done with the guard down, so that the new node becomes the tree's selection in the usual way
    // before its editor opens.
    tree->setCurrentItem(item);
    tree->editItem(item, 0);
}

void Kejtree_CTabCtrl::TreeRenameStructure() {
    QTreeWidget* tree = Page(currentIndex() + 1);
    const Ruk_CNodeTree* node = SelectedNode();
    if (!tree || !node || node->m_strClass != kStructureClass) return;
    QTreeWidgetItem* item = tree->currentItem();
    m_bFilling = true;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_bFilling = false;
    tree->editItem(item, 0);
}

void Kejtree_CTabCtrl::ItemRenamed(QTreeWidgetItem* item) {
    Ruk_CNodeTree* node = NodeOf(item);
    if (m_bFilling || !m_pTree || !node || node->m_strClass != kStructureClass) return;
    std::string name;
    if (!plat::codepage::FromQString(item->text(0), name)) {  // a guarded edit lets none through
        item->setText(0, plat::codepage::ToQString(node->m_strName));
        return;
    }
    // An unchanged name ends here only for a node with a reference other than 0; with reference 0
    // it is still passed on to RenameStructure.
    if (name == node->m_strName && node->m_lReference != 0) return;
    node->m_strName = name;
    m_pTree->RenameStructure(node, 1);
    if (OnStructureRenamed) OnStructureRenamed(node);
}

void Kejtree_CTabCtrl::FinishEdit() {
    for (int tab = 1; tab <= kTabCount; ++tab) {
        // The name editor stands on the item being edited, the current one.
        QTreeWidget* tree = Page(tab);
        QWidget* editor = tree->indexWidget(tree->currentIndex());
        if (!editor) continue;
        // The delegate's own signals: the name goes to the item, then the
        // editor closes.
        QAbstractItemDelegate* delegate = tree->itemDelegateForIndex(tree->currentIndex());
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void Kejtree_CTabCtrl::TreeDeleteStructure() {
    QTreeWidget* tree = Page(currentIndex() + 1);
    Ruk_CNodeTree* node = SelectedNode();
    if (!tree || !m_pTree || !node || node->m_strClass != kStructureClass) return;
    // Fetched before DeleteStructure, since SelectedNode finds nothing once the node has left the
    // tree. Deleting the item moves the current one and would emit a selection; the guard holds
    // that back, and ItemSelected then reports it without asking OnSelectionChanging.
    QTreeWidgetItem* item = tree->currentItem();
    m_pTree->DeleteStructure(node);
    m_bFilling = true;
    delete item;
    m_bFilling = false;
    // The selection moves to the item now current.
    ItemSelected(tree->currentItem());
}
