#pragma once
// The trees drawn inside the configuration and resource boxes: one item
// per project model element, a label and an image index computed from the
// element's state, expanded and collapsed items, one selected item.
// Zam_CTreeCtrl is the common item store, layout and painting (in the
// box's client area, view pixels); Zam_CTreeConfig lists the resources of a
// configuration, Zam_CTreeResource the titles, groups and programs of a
// resource.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QPainter;
class Zam_CNode;
class Zam_CProjectElement;
class Zam_CResource;
class Zam_CGraphItem;

class Zam_CTreeCtrl {
public:
    struct Item {
        Zam_CProjectElement* element = nullptr;
        std::string text;
        int image = 0;
        bool expanded = false;
        Item* parent = nullptr;
        std::vector<std::unique_ptr<Item>> children;
        // Where the element was among its model parent's children when the
        // item was placed (checked before it is relied on).
        size_t modelIndex = 0;
    };
    static constexpr int kRowHeight = 18;
    static constexpr int kIndent = 16;
    static constexpr int kImageSize = 16;

    explicit Zam_CTreeCtrl(Zam_CGraphItem* box) : m_pBox(box) {}
    virtual ~Zam_CTreeCtrl() = default;
    Zam_CTreeCtrl(const Zam_CTreeCtrl&) = delete;
    Zam_CTreeCtrl& operator=(const Zam_CTreeCtrl&) = delete;

    Item* InsertItem(Item* parent, const std::string& text, Zam_CProjectElement* element,
                     int image);
    // The same, the item placed among its siblings as `element` lies among
    // the children of `modelParent` (the items keep the model's order). An
    // element added after the ones the level holds (an open, a new element
    // at the end) is appended without a search.
    Item* InsertItemInOrder(Item* parent, const Zam_CNode* modelParent, const std::string& text,
                            Zam_CProjectElement* element, int image);
    void DeleteItem(Item* item);
    void DeleteAllItems();
    // The element's item (the first one inserted when several hold it).
    Item* FindItem(const Zam_CProjectElement* element) const;
    // The same lookup from a given item: the item itself, then its children
    // (depth first), then its following siblings.
    Item* FindTreeItem(const Item* from, const Zam_CProjectElement* element) const;
    // Whether the item is (still) one of the tree's.
    bool Contains(const Item* item) const;
    Item* GetSelectedItem() const { return m_pSelected; }
    void SelectItem(Item* item) { m_pSelected = item; }
    Zam_CProjectElement* GetSelectedData() const {
        return m_pSelected ? m_pSelected->element : nullptr;
    }
    // Selects the element's item; 1, or 0 when no item holds it.
    int SelectElement(const Zam_CProjectElement* element);
    const std::vector<std::unique_ptr<Item>>& GetRoots() const { return m_roots; }
    // Rows shown, in order (children of collapsed items left out).
    std::vector<const Item*> VisibleItems() const;
    // The shown item at a point of the tree's area (origin at its top-left
    // corner), or none.
    Item* ItemAt(const QPoint& local) const;
    // The label rectangle of a shown item in the tree's area.
    QRect ItemRect(const Item* item) const;
    // The item's image and text as drawn, in the tree's area.
    QRect ImageRect(const Item* item) const;
    QRect TextRect(const Item* item) const;
    // The boxes' dialog font ("MS Sans Serif" 8 points, or the nearest
    // sans-serif face), in which the trees write their labels.
    static QFont Font();
    // Whether the tree draws expand buttons and lines at its root (the
    // resource tree); the configuration tree starts its labels at the left.
    virtual bool HasButtons() const { return true; }
    // True when the point lies on the item's expand button.
    bool IsOnButton(const Item* item, const QPoint& local) const;
    virtual void Expand(Item* item, bool expand) { item->expanded = expand; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool IsEnabled() const { return m_bEnabled; }
    Zam_CGraphItem* GetBox() const { return m_pBox; }
    // The item kind of tree: 1 resource tree, 2 configuration tree.
    virtual int GetTreeKind() const = 0;

    // Draws the shown rows into `area` (view pixels), clipped to it.
    void Paint(QPainter& painter, const QRect& area, bool focused) const;

    // Items inserted by every tree of the process so far.
    static uint64_t InsertedItems();

protected:
    // The label rectangle of an item shown at `row`.
    QRect RowRect(const Item* item, int row) const;
    void Forget(const Item* item);

    Zam_CGraphItem* m_pBox;
    std::vector<std::unique_ptr<Item>> m_roots;
    // Every item of the tree, and the first item of each element.
    std::unordered_set<const Item*> m_items;
    std::unordered_map<const Zam_CProjectElement*, Item*> m_index;
    Item* m_pSelected = nullptr;
    bool m_bEnabled = true;
};

// " (* comment *)" when the comment, leading blanks removed, is not empty.
std::string Zam_CommentPart(const std::string& comment);
// The text of a resource debug state ("STOP", "RUN - CODE " ...), empty for
// states without one.
std::string Zam_GetStateText(int state);
// " - " and the state text after a resource's name; empty without a state.
std::string Zam_StatePart(const std::string& state);

// Whether the workbench is debugging (the application's debug state) and
// whether the project is under version control (the architecture document's
// flag).
bool Zam_IsDebugging();
bool Zam_IsVersionControlled(const Zam_CGraphItem* box);

class Zam_CTreeConfig : public Zam_CTreeCtrl {
public:
    using Zam_CTreeCtrl::Zam_CTreeCtrl;
    int GetTreeKind() const override { return 2; }
    bool HasButtons() const override { return false; }
    // Appends the resource's root item, labelled "number:name" and the
    // comment part.
    void AddResourceItem(Zam_CResource* resource);
    // The label again, after the debug state text while debugging.
    void UpdateResourceItem(Zam_CResource* resource);
    // The image of the resource's item again from its state.
    void UpdateResourceImage(Zam_CResource* resource);
    void RemoveElement(Zam_CProjectElement* element);
    // The label of a resource item.
    static std::string ResourceLabel(Zam_CResource* resource, bool debugging);
    static int GetResourceImage(Zam_CResource* resource, bool debugging, bool versionControl);
};

class Zam_CTreeResource : public Zam_CTreeCtrl {
public:
    using Zam_CTreeCtrl::Zam_CTreeCtrl;
    int GetTreeKind() const override { return 1; }
    // Adds the element's item: at the root for a child of the resource,
    // otherwise as the last child of its parent's item.
    void InsertElement(Zam_CProjectElement* element);
    // The element's item and those of its shown descendants not in the tree
    // yet; a new element's item becomes the last inserted one.
    void InsertBranch(Zam_CProjectElement* element);
    // Whether the tree has an item for the element: a title, a group or a
    // program not deleted.
    static bool Shows(const Zam_CProjectElement* element);
    void RemoveElement(Zam_CProjectElement* element);
    void UpdateElementText(Zam_CProjectElement* element);
    // Orders the children of the element's item as the model does.
    void SortChildren(Zam_CProjectElement* element);
    void SyncExpandState(Zam_CProjectElement* element);
    void Expand(Item* item, bool expand) override;
    // The item added last, while it is still in the tree.
    Item* GetLastInsertedItem() const {
        return Contains(m_pLastInserted) ? m_pLastInserted : nullptr;
    }
    void SetLastInsertedItem(Item* item) { m_pLastInserted = item; }
    // Selects the item added last and starts editing its label (right after
    // the document added a program or a group).
    void EditLastInsertedLabel();
    // Ends a label edit of this tree, keeping the typed text.
    void EndLabelEditing();
    // SFC and FC programs one level down (under the program of the item
    // just above, of the same language) or up (after their parent). The
    // moves are undoable commands of the box's document.
    int CanMoveToLowerLevel() const;
    void MoveToLowerLevel();
    void MoveToUpperLevel();
    // The image of a program or group: the language's, with its access and
    // version-control marks; a cut program's is its cut twin (+32, an IEC
    // 61499 POU's +24).
    static int GetProgramImage(Zam_CProjectElement* element, bool versionControl);
    static constexpr int kCutShift = 32, kCut61499Shift = 24;

private:
    Item* m_pLastInserted = nullptr;
    bool m_bExpandSync = true;
};
