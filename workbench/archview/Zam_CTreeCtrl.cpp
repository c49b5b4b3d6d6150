/*
 * Keeps the items of the two box trees, lays them out as fixed-height rows, paints them, and turns
 * model elements into labels and image indexes. Items are owned through the child lists, while a
 * set and an element index hold plain pointers to them, so insertion and deletion must keep all
 * three in step. Layout, hit testing and painting share one list of visible rows, in which an
 * item's position is its row number. The configuration tree derives its labels and images from
 * resource state. The resource tree follows the model's hierarchy, so a parent needs its item
 * before its children can get theirs. Moves between program levels are handed to the project as
 * commands, and the items are not rearranged here.
 */
#include "workbench/archview/Zam_CTreeCtrl.h"

#include <QPainter>
#include <algorithm>
#include <functional>

#include "projectmodel/Zam_CProgram.h"
#include "workbench/shell/Zam_QtText.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/archview/Zam_Icons.h"
#include "workbench/shell/Zam_CApp.h"

namespace {

// Resource debug state texts, as a user reads them beside the resource
// ("stored": the program is kept on the target for its next start).
struct StateText {
    int state;
    const char* text;
};
// Searched by number and not indexed, since the states have gaps: 9 to 13 have no entry and so
// give an empty text.
constexpr StateText kStateTexts[] = {
    {1, "running"},         {2, "stopped"},         {3, "not started"},
    {4, "at a breakpoint"}, {5, "error"},           {6, "stored, not started"},
    {7, "no program"},      {8, "running, stored"}, {14, "stepping"},
    {15, "stepping error"}, {16, "stepping error"}, {17, "stepping error"},
};

// Program image base by language (1 SFC ... 7 FC).
constexpr int kLanguageImage[] = {0, 1, 2, 3, 4, 5, 0, 6};

}  // namespace

// Cuts leading blanks only: "  pump" gives " (* pump *)", and trailing blanks stay. A comment of
// nothing but blanks gives an empty string, so callers can append the result without testing it.
std::string Zam_CommentPart(const std::string& comment) {
    const size_t first = comment.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return " (* " + comment.substr(first) + " *)";
}

bool Zam_IsDebugging() {
    CZamApp* app = Zam_GetApp();
    return app && app->GetDebugState() != 0;
}

// Each link from box to view to document may be null. A box without them counts as not under
// version control, so its images carry no version marks.
bool Zam_IsVersionControlled(const Zam_CGraphItem* box) {
    Zam_CViewArchitecture* view = box ? box->GetView() : nullptr;
    return view && view->GetDocument() && view->GetDocument()->IsVersionControlEnabled();
}

// An empty state stays empty, so the label gets no dash with nothing after it.
std::string Zam_StatePart(const std::string& state) {
    return state.empty() ? state : " - " + state;
}

std::string Zam_GetStateText(int state) {
    for (const StateText& entry : kStateTexts)
        if (entry.state == state) return entry.text;
    return {};
}

// ---------------------------------------------------------------------------
// Item store

namespace {
// Counts insertions over all trees and is not lowered when items are deleted.
uint64_t g_insertedItems = 0;
}  // namespace

uint64_t Zam_CTreeCtrl::InsertedItems() { return g_insertedItems; }

// The returned pointer stays valid while the item is in the tree: the lists hold unique_ptrs, so
// growing, sorting or rotating a list moves the owners and not the items. The index, the selection
// and the children's parent pointers depend on this.
Zam_CTreeCtrl::Item* Zam_CTreeCtrl::InsertItem(Item* parent, const std::string& text,
                                               Zam_CProjectElement* element, int image) {
    auto item = std::make_unique<Item>();
    item->element = element;
    item->text = text;
    item->image = image;
    item->parent = parent;
    Item* raw = item.get();
    (parent ? parent->children : m_roots).push_back(std::move(item));
    m_items.insert(raw);
    // emplace leaves an existing entry alone, so FindItem keeps returning the first item inserted
    // for an element. Items without an element are not indexed, so a null key is never found.
    if (element) m_index.emplace(element, raw);
    ++g_insertedItems;
    return raw;
}

// Tries the cheap case first, an element that lies further on in the model than the level's last
// item, and appends it. Otherwise it appends the item and then moves it behind its nearest
// preceding model sibling that has an item on this level. With model order A, B, C, D and items A
// and D, adding C passes over B, finds A and gives A, C, D.
Zam_CTreeCtrl::Item* Zam_CTreeCtrl::InsertItemInOrder(Item* parent, const Zam_CNode* modelParent,
                                                      const std::string& text,
                                                      Zam_CProjectElement* element, int image) {
    auto& level = parent ? parent->children : m_roots;
    const std::vector<Zam_CNode*> none;
    const auto& order = modelParent ? modelParent->GetChildren() : none;
    const auto at = [&](size_t index) -> const Zam_CNode* { return order[index]; };
    // The level's last item still where it was placed: the element comes
    // after it when it is found further on.
    size_t from = 0;
    // On an empty level the search starts at 0, and the element found becomes the first item.
    if (!level.empty()) {
        const Item* last = level.back().get();
        // The remembered index may be stale after the model changed, so it counts only if the same
        // element is still there. If not, starting at order.size() skips the loop below and leaves
        // the work to the full search.
        from = last->modelIndex < order.size() && at(last->modelIndex) == last->element
                   ? last->modelIndex + 1
                   : order.size();
    }
    for (size_t index = from; index < order.size(); ++index)
        if (at(index) == element) {
            Item* item = InsertItem(parent, text, element, image);
            item->modelIndex = index;
            return item;
        }
    // Elsewhere: after the item of the nearest element before it.
    const auto found = std::find(order.begin(), order.end(), element);
    Item* item = InsertItem(parent, text, element, image);
    // An element that is not among the model parent's children stays at the end of the level.
    if (found == order.end()) return item;
    item->modelIndex = static_cast<size_t>(found - order.begin());
    // Taken after InsertItem, because its push_back can reallocate the list and invalidate earlier
    // iterators. If no preceding sibling has an item here, this stays the target and the new item
    // becomes the first.
    auto place = level.begin();
    for (auto before = found; before != order.begin();) {
        --before;
        const auto known = m_index.find(dynamic_cast<const Zam_CProjectElement*>(*before));
        // An indexed element may have its item under another parent. Such an item gives no
        // position on this level and is passed over.
        if (known == m_index.end() || known->second->parent != parent) continue;
        place = std::find_if(level.begin(), level.end(),
                             [&](const auto& entry) { return entry.get() == known->second; });
        if (place != level.end()) ++place;
        break;
    }
    // The new item is the level's last one: it moves to its place.
    std::rotate(place, level.end() - 1, level.end());
    return item;
}

// Takes the item and its whole branch out of the set and the index, without freeing anything. It
// must run while the items are still alive, since it reads their elements and children.
void Zam_CTreeCtrl::Forget(const Item* item) {
    m_items.erase(item);
    // The index entry may belong to another item of the same element. It is erased only when it
    // points to this one.
    if (const auto found = m_index.find(item->element);
        found != m_index.end() && found->second == item)
        m_index.erase(found);
    for (const auto& child : item->children) Forget(child.get());
}

// The order matters: the selection test and Forget read the branch, and the erase at the end
// destroys it together with all its descendants. After that, no pointer to the item or to anything
// below it may be used.
void Zam_CTreeCtrl::DeleteItem(Item* item) {
    if (!item) return;
    // The selection goes when it lies in the removed branch.
    for (Item* at = m_pSelected; at; at = at->parent)
        if (at == item) {
            m_pSelected = nullptr;
            break;
        }
    Forget(item);
    auto& list = item->parent ? item->parent->children : m_roots;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [item](const auto& entry) { return entry.get() == item; }),
               list.end());
}

void Zam_CTreeCtrl::DeleteAllItems() {
    m_pSelected = nullptr;
    m_roots.clear();
    m_items.clear();
    m_index.clear();
}

// A null element takes the same path as an unknown one and gives null.
Zam_CTreeCtrl::Item* Zam_CTreeCtrl::FindItem(const Zam_CProjectElement* element) const {
    const auto found = element ? m_index.find(element) : m_index.end();
    return found == m_index.end() ? nullptr : found->second;
}

// Recursion enters a branch at its first child, and the loop then covers that child's siblings.
// The search does not climb: siblings before the start and the levels above it are not looked at.
Zam_CTreeCtrl::Item* Zam_CTreeCtrl::FindTreeItem(const Item* from,
                                                 const Zam_CProjectElement* element) const {
    if (!from || !element) return nullptr;
    const auto& level = from->parent ? from->parent->children : m_roots;
    auto at = std::find_if(level.begin(), level.end(),
                           [from](const auto& entry) { return entry.get() == from; });
    for (; at != level.end(); ++at) {
        if ((*at)->element == element) return at->get();
        if (!(*at)->children.empty())
            if (Item* found = FindTreeItem((*at)->children.front().get(), element)) return found;
    }
    return nullptr;
}

// The pointer is looked up and not dereferenced, so one kept from earlier can be tested after its
// item was deleted.
bool Zam_CTreeCtrl::Contains(const Item* item) const { return item && m_items.count(item) != 0; }

int Zam_CTreeCtrl::SelectElement(const Zam_CProjectElement* element) {
    Item* item = FindItem(element);
    if (!item) return 0;
    // Opens the ancestors so that the selected item has a visible row. The flags are set directly
    // and not through Expand, so the elements' own expand state in the model does not change.
    for (Item* parent = item->parent; parent; parent = parent->parent) parent->expanded = true;
    m_pSelected = item;
    return 1;
}

std::vector<const Zam_CTreeCtrl::Item*> Zam_CTreeCtrl::VisibleItems() const {
    std::vector<const Item*> rows;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const std::vector<std::unique_ptr<Item>>&)> walk =
        [&](const std::vector<std::unique_ptr<Item>>& items) {
            for (const auto& item : items) {
                rows.push_back(item.get());
                if (item->expanded) walk(item->children);
            }
        };
    walk(m_roots);
    return rows;
}

namespace {
int Depth(const Zam_CTreeCtrl::Item* item) {
    int depth = 0;
    for (const Zam_CTreeCtrl::Item* at = item->parent; at; at = at->parent) ++depth;
    return depth;
}
}  // namespace

QRect Zam_CTreeCtrl::ItemRect(const Item* item) const {
    const auto rows = VisibleItems();
    const auto found = std::find(rows.begin(), rows.end(), item);
    // An item hidden under a collapsed parent has no row. The null rectangle is what ImageRect and
    // TextRect test for.
    if (found == rows.end()) return {};
    return RowRect(item, static_cast<int>(found - rows.begin()));
}

// A tree with buttons shifts its items one indent to the right to make room for the root buttons.
// There, an item at depth 1 in row 3 starts at x = 2 + 2 * 16 = 34 and y = 2 + 3 * 18 = 56. The
// width of 10000 simply reaches past the text.
QRect Zam_CTreeCtrl::RowRect(const Item* item, int row) const {
    const int left = 2 + (Depth(item) + (HasButtons() ? 1 : 0)) * kIndent;
    return {left, 2 + row * kRowHeight, 10000, kRowHeight};
}

namespace {
QRect ImageOfRow(const QRect& rect) {
    // One pixel down centres the 16-pixel image in the 18-pixel row.
    return {rect.left(), rect.top() + 1, Zam_CTreeCtrl::kImageSize, Zam_CTreeCtrl::kImageSize};
}
QRect TextOfRow(const QRect& image, const QFontMetrics& metrics, const std::string& text) {
    // QRect::right() is the last pixel inside, so + 3 leaves a gap of two: an image at 34 ends at
    // 49 and the text box starts at 52. The top goes back up the pixel ImageOfRow added. The 4
    // extra pixels of width are the margin around the text, which Paint insets by 2.
    return {image.right() + 3, image.top() - 1, metrics.horizontalAdvance(zam_qttext::Db(text)) + 4,
            Zam_CTreeCtrl::kRowHeight};
}
}  // namespace

QRect Zam_CTreeCtrl::ImageRect(const Item* item) const {
    const QRect rect = ItemRect(item);
    if (rect.isNull()) return {};
    return ImageOfRow(rect);
}

QRect Zam_CTreeCtrl::TextRect(const Item* item) const {
    const QRect image = ImageRect(item);
    if (image.isNull()) return {};
    // Measured in the same font that Paint sets. With another one the rectangle would not match
    // the drawn label.
    return TextOfRow(image, QFontMetrics(Font()), item->text);
}

QFont Zam_CTreeCtrl::Font() {
    QFont font;
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial"});
    font.setStyleHint(QFont::SansSerif);
    // 8 points on a 96 dots-per-inch screen.
    font.setPixelSize(11);
    return font;
}

Zam_CTreeCtrl::Item* Zam_CTreeCtrl::ItemAt(const QPoint& local) const {
    // Points above the first row are refused here, because integer division rounds towards zero: y
    // = 1 would give -1 / 18 = 0 and hit row 0.
    if (local.y() < 2 || local.x() < 0) return nullptr;
    const auto rows = VisibleItems();
    // The inverse of RowRect's top: y = 56 gives 54 / 18 = row 3, y = 55 still row 2. The x
    // position does not narrow the hit, so the whole row counts.
    const int row = (local.y() - 2) / kRowHeight;
    if (row >= static_cast<int>(rows.size())) return nullptr;
    return const_cast<Item*>(rows[static_cast<size_t>(row)]);
}

// Only x is compared, against the indent just left of the item, so the item must be the one on the
// point's row, as ItemAt finds it. The whole indent reacts, not just the drawn square.
bool Zam_CTreeCtrl::IsOnButton(const Item* item, const QPoint& local) const {
    if (!item || item->children.empty()) return false;
    const QRect rect = ItemRect(item);
    return local.x() >= rect.left() - kIndent && local.x() < rect.left();
}

void Zam_CTreeCtrl::Paint(QPainter& painter, const QRect& area, bool focused) const {
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, m_bEnabled ? Qt::white : QColor(240, 240, 240));
    painter.setFont(Font());
    const QFontMetrics metrics(Font());
    const auto rows = VisibleItems();
    for (size_t row = 0; row < rows.size(); ++row) {
        const Item* item = rows[row];
        // Uses the row number at hand. ItemRect would build the visible list again for each row.
        const QRect rect = RowRect(item, static_cast<int>(row)).translated(area.topLeft());
        // Rows run downwards, so nothing after the first one below the area can show.
        if (rect.top() > area.bottom()) break;
        // Expand button.
        if (!item->children.empty()) {
            const QRect button(rect.left() - kIndent + 3, rect.top() + 4, 9, 9);
            painter.setPen(Qt::gray);
            painter.setBrush(Qt::white);
            painter.drawRect(button);
            painter.setPen(Qt::black);
            painter.drawLine(button.left() + 2, button.center().y(), button.right() - 2,
                             button.center().y());
            // A collapsed item gets the vertical stroke as well, which turns the minus into a
            // plus.
            if (!item->expanded)
                painter.drawLine(button.center().x(), button.top() + 2, button.center().x(),
                                 button.bottom() - 2);
        }
        const QRect image = ImageOfRow(rect);
        Zam_DrawTreeImage(painter, image, GetTreeKind(), item->image);
        const QRect label = TextOfRow(image, metrics, item->text);
        const bool selected = item == m_pSelected;
        if (selected) painter.fillRect(label, focused ? QColor(0, 0, 128) : QColor(200, 200, 200));
        // White text needs the dark fill, which is drawn only with the focus. A selected row
        // without focus has a light grey fill and keeps the normal text colour.
        painter.setPen(selected && focused ? Qt::white : (m_bEnabled ? Qt::black : Qt::gray));
        painter.drawText(label.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         zam_qttext::Db(item->text));
    }
    painter.restore();
}

// ---------------------------------------------------------------------------
// Configuration tree

// While debugging the state follows the name after " - " ("1:Res1 - STOP"):
// a state word run into the number ("STOP1:Res1") reads as part of the name.
std::string Zam_CTreeConfig::ResourceLabel(Zam_CResource* resource, bool debugging) {
    // With name Res1, number 1, state 1 and comment "main", debugging gives "1:Res1 - running (*
    // main *)" and otherwise "1:Res1 (* main *)".
    std::string text = std::to_string(resource->GetResourceNumber()) + ":" + resource->GetName();
    return text +
           Zam_StatePart(debugging ? Zam_GetStateText(resource->GetDebugState()) : std::string()) +
           Zam_CommentPart(resource->GetSingleLineComment());
}

int Zam_CTreeConfig::GetResourceImage(Zam_CResource* resource, bool debugging,
                                      bool versionControl) {
    // The index is a sum: 0 to 3 for the debug state, then an access offset in steps of 5, then a
    // version-control offset. State and access stay within 0 to 20, so offsets of 21 and 42 start
    // sets that do not overlap. State 7 on a read-only, unchanged resource gives 3 + 15 + 21 = 39.
    int image = 0;
    if (debugging) {
        const int state = resource->GetDebugState();
        image = (state == 6 || state == 12) ? 2 : state == 7 ? 3 : 1;
    }
    switch (resource->GetAccessibilityStatus(1)) {
        case ZAM_ACCESS_READ_ONLY:
            image += 15;
            break;
        case ZAM_ACCESS_LOCKED_BY_USER:
            // Assigned and not added: a resource locked by a user has one image, whatever its
            // debug state.
            image = 20;
            break;
        case ZAM_ACCESS_PASSWORD_UNLOCKED:
            image += 5;
            break;
        case ZAM_ACCESS_LOCKED_BY_PASSWORD:
            image += 10;
            break;
        default:
            break;
    }
    if (versionControl) {
        if (resource->GetVSCStatus() == ZAM_VSC_UNCHANGED) image += 21;
        if (resource->GetVSCStatus() == ZAM_VSC_LOCALLY_MODIFIED) image += 42;
    }
    return image;
}

void Zam_CTreeConfig::AddResourceItem(Zam_CResource* resource) {
    // A resource already listed is left as it is, so adding it twice gives one item.
    if (!resource || FindItem(resource)) return;
    InsertItemInOrder(
        nullptr, resource->GetParent(), ResourceLabel(resource, false), resource,
        GetResourceImage(resource, Zam_IsDebugging(), Zam_IsVersionControlled(m_pBox)));
}

void Zam_CTreeConfig::UpdateResourceItem(Zam_CResource* resource) {
    // Rewrites the text alone. After a debug state change the image has to be refreshed separately
    // through UpdateResourceImage.
    if (Item* item = FindItem(resource)) item->text = ResourceLabel(resource, Zam_IsDebugging());
}

void Zam_CTreeConfig::UpdateResourceImage(Zam_CResource* resource) {
    if (Item* item = FindItem(resource))
        item->image =
            GetResourceImage(resource, Zam_IsDebugging(), Zam_IsVersionControlled(m_pBox));
}

// A resource without an item gives null, which DeleteItem ignores.
void Zam_CTreeConfig::RemoveElement(Zam_CProjectElement* element) { DeleteItem(FindItem(element)); }

// ---------------------------------------------------------------------------
// Resource tree

int Zam_CTreeResource::GetProgramImage(Zam_CProjectElement* element, bool versionControl) {
    // The ranges are laid out so that sums do not collide. Ordinary images take 0 to 31 (language
    // or group 0 to 7, access + 8, + 16 or + 24), their cut twins 32 to 63, and the
    // version-control sets 64 to 95 and 96 to 127. IEC 61499 programs start at 128 or 140 with 12
    // images each, their cut twins 24 higher. A new offset must fit this scheme.
    auto* program = dynamic_cast<Zam_CProgram*>(element);
    int image = 0;
    if (element->GetType() == ZAM_TYPE_VARIABLE_GROUP) image = 7;
    // Titles and groups end here, without access, cut or version marks.
    if (!program) return image;
    const int32_t language = program->GetLanguage();
    // The range check keeps an unexpected language number from reading outside the table; such a
    // program gets image 0.
    image = language >= 1 && language <= 7 ? kLanguageImage[language] : 0;
    const bool iec61499 = program->GetIEC61499Kind() != 0;
    if (iec61499)
        image = (language == 2 || (language == 5 && program->GetSection() == 3)) ? 140 : 128;
    switch (program->GetAccessibilityStatus(1)) {
        case ZAM_ACCESS_READ_ONLY:
            image += iec61499 ? 3 : 24;
            break;
        case ZAM_ACCESS_PASSWORD_UNLOCKED:
            image += iec61499 ? 1 : 8;
            break;
        case ZAM_ACCESS_LOCKED_BY_USER:
        case ZAM_ACCESS_LOCKED_BY_PASSWORD:
            image += iec61499 ? 2 : 16;
            break;
        default:
            break;
    }
    // A cut program has the cut look (its normal image's cut twin); a
    // version-control image has none.
    const bool versioned =
        versionControl && (program->GetVSCStatus() == ZAM_VSC_UNCHANGED || program->GetVSCStatus() == ZAM_VSC_LOCALLY_MODIFIED);
    // Returns before the version offsets are added. A cut program of language 3, unlocked by
    // password, gives 3 + 8 + 32 = 43. If it is unchanged under version control it gives 3 + 8 +
    // 64 = 75 instead.
    if (program->IsInPlaceState() && !versioned) return image + (iec61499 ? kCut61499Shift : kCutShift);
    if (versionControl) {
        if (program->GetVSCStatus() == ZAM_VSC_UNCHANGED) image += iec61499 ? 4 : 64;
        if (program->GetVSCStatus() == ZAM_VSC_LOCALLY_MODIFIED) image += iec61499 ? 8 : 96;
    }
    return image;
}

// Does nothing for an element that already has an item, so repeated calls are harmless to the
// order and the labels.
void Zam_CTreeResource::InsertElement(Zam_CProjectElement* element) {
    if (!element || FindItem(element)) return;
    const int image = GetProgramImage(element, Zam_IsVersionControlled(m_pBox));
    auto* parent = dynamic_cast<Zam_CProjectElement*>(element->GetParent());
    Item* item = nullptr;
    if (parent && parent->GetType() == ZAM_TYPE_RESOURCE) {
        item = InsertItemInOrder(nullptr, parent, element->GetName(), element, image);
    } else {
        Item* parentItem = FindItem(parent);
        // Without the parent's item there is no place for this one, and nothing is inserted.
        // Callers have to go from the top down, as InsertBranch does.
        if (!parentItem) return;
        const uint16_t type = element->GetType();
        std::string text = element->GetName();
        if (type == ZAM_TYPE_PROGRAM || type == ZAM_TYPE_VARIABLE_GROUP)
            text += Zam_CommentPart(element->GetSingleLineComment());
        item = InsertItemInOrder(parentItem, parent, text, element, image);
        // An expanded model parent opens its item, but a collapsed one does not close an item that
        // is already open.
        if (parent->IsExpanded()) parentItem->expanded = true;
    }
    if (element->GetType() == ZAM_TYPE_TITLE) item->expanded = element->IsExpanded() != 0;
    m_pLastInserted = item;
    m_bExpandSync = true;
}

bool Zam_CTreeResource::Shows(const Zam_CProjectElement* element) {
    if (!element || element->IsDeletedState()) return false;
    const uint16_t type = element->GetType();
    return type == ZAM_TYPE_TITLE || type == ZAM_TYPE_VARIABLE_GROUP || type == ZAM_TYPE_PROGRAM;
}

// Inserts the element before its children, since InsertElement needs the parent's item. An element
// already in the tree is still walked, so that missing descendants are added below it.
void Zam_CTreeResource::InsertBranch(Zam_CProjectElement* element) {
    if (!Shows(element)) return;
    const bool known = FindItem(element) != nullptr;
    InsertElement(element);
    Item* item = FindItem(element);
    if (!item) return;
    for (Zam_CNode* node : element->GetChildren()) {
        auto* child = dynamic_cast<Zam_CProjectElement*>(node);
        if (Shows(child)) InsertBranch(child);
    }
    // Each inserted child has made itself the last inserted item. Setting it back makes the top of
    // the new branch the one whose label EditLastInsertedLabel edits. For a known element it stays
    // with the newest descendant added.
    if (!known) m_pLastInserted = item;
}

void Zam_CTreeResource::EditLastInsertedLabel() {
    Item* item = GetLastInsertedItem();
    auto* box = dynamic_cast<Zam_CBoxItem*>(m_pBox);
    if (!item || !box) return;
    // Selecting also opens the ancestors, so the item has a visible row when its label edit
    // begins.
    SelectElement(item->element);
    box->GetView()->BeginLabelEdit(box, item);
}

void Zam_CTreeResource::EndLabelEditing() {
    Zam_CViewArchitecture* view = m_pBox ? m_pBox->GetView() : nullptr;
    // The view's label edit may belong to another box, and then it is left running.
    if (view && view->GetLabelEditBox() == m_pBox) view->EndLabelEdit(true);
}

void Zam_CTreeResource::RemoveElement(Zam_CProjectElement* element) {
    Item* item = FindItem(element);
    if (!item) return;
    // Compared before the deletion, while the pointer still refers to a live item.
    if (m_pLastInserted == item) m_pLastInserted = nullptr;
    DeleteItem(item);
}

void Zam_CTreeResource::UpdateElementText(Zam_CProjectElement* element) {
    if (Item* item = FindItem(element))
        item->text = element->GetName() + Zam_CommentPart(element->GetSingleLineComment());
}

// Orders the direct children only; deeper levels keep their order. With model order A, B, C, the
// items C, X, A get the keys 2, 3, 0 and end up as A, C, X, where X is not in the model list.
void Zam_CTreeResource::SortChildren(Zam_CProjectElement* element) {
    Item* item = FindItem(element);
    if (!item) return;
    const auto& order = element->GetChildren();
    std::unordered_map<const Zam_CNode*, size_t> position;
    for (size_t i = 0; i < order.size(); ++i) position.emplace(order[i], i);
    const auto at = [&](const Item& child) {
        const auto found = position.find(child.element);
        return found == position.end() ? order.size() : found->second;
    };
    // The keys are stored before sorting, since the comparison reads them, and they refresh the
    // positions InsertItemInOrder starts from. An item missing from the model gets order.size(),
    // which that method's range check rejects.
    for (const auto& child : item->children) child->modelIndex = at(*child);
    std::stable_sort(item->children.begin(), item->children.end(),
                     [&](const auto& a, const auto& b) { return a->modelIndex < b->modelIndex; });
}

void Zam_CTreeResource::SyncExpandState(Zam_CProjectElement* element) {
    // Copies the model's state to the item. Going through Expand would write it back to the model.
    if (Item* item = FindItem(element)) item->expanded = element->IsExpanded() != 0;
}

// The opposite direction to SyncExpandState: a change made in the tree is also stored in the
// element.
void Zam_CTreeResource::Expand(Item* item, bool expand) {
    item->expanded = expand;
    if (m_bExpandSync && item->element) item->element->ModifyExpand(expand ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Program levels

namespace {

bool IsChartLanguage(int32_t language) {
    return language == ZAM_LANGUAGE_SFC || language == ZAM_LANGUAGE_FLOW_CHART;
}

// The item just above `item` on its level, or none.
Zam_CTreeCtrl::Item* PreviousSibling(const std::vector<std::unique_ptr<Zam_CTreeCtrl::Item>>& level,
                                     const Zam_CTreeCtrl::Item* item) {
    // Starts at 1 because the first item has nothing above it.
    for (size_t i = 1; i < level.size(); ++i)
        if (level[i].get() == item) return level[i - 1].get();
    return nullptr;
}

// Hands the move to the project as a command, with the new parent and the preceding element passed
// as integers, null becoming 0. Without a view, document or project nothing is recorded and the
// document is not marked modified.
void RecordMove(Zam_CGraphItem* box, Zam_CProjectElement* program, Zam_CProjectElement* parent,
                Zam_CProjectElement* after) {
    Zam_CViewArchitecture* view = box ? box->GetView() : nullptr;
    Zam_CDocArchitecture* document = view ? view->GetDocument() : nullptr;
    if (!document || !document->GetProject()) return;
    document->GetProject()->AddCommand(view->GetViewKind(), ZAM_CMD_MOVE, {program},
                                       reinterpret_cast<intptr_t>(parent),
                                       reinterpret_cast<intptr_t>(after), nullptr);
    document->SetModifiedFlag(1);
}

}  // namespace

int Zam_CTreeResource::CanMoveToLowerLevel() const {
    auto* program = dynamic_cast<Zam_CProgram*>(GetSelectedData());
    // With nothing selected the cast gives null and the method returns, so m_pSelected can be used
    // below without a test of its own.
    if (!program || !IsChartLanguage(program->GetLanguage())) return 0;
    const auto& level = m_pSelected->parent ? m_pSelected->parent->children : m_roots;
    const Item* previous = PreviousSibling(level, m_pSelected);
    auto* above = previous ? dynamic_cast<Zam_CProgram*>(previous->element) : nullptr;
    // The first item of a level, or one below a group or a program of another language, cannot
    // move down.
    return above && above->GetLanguage() == program->GetLanguage() ? 1 : 0;
}

void Zam_CTreeResource::MoveToLowerLevel() {
    if (!CanMoveToLowerLevel()) return;
    Zam_CProjectElement* program = m_pSelected->element;
    const auto& level = m_pSelected->parent ? m_pSelected->parent->children : m_roots;
    // Not null here: CanMoveToLowerLevel has already found this sibling.
    Item* newParent = PreviousSibling(level, m_pSelected);
    // The program goes behind the new parent's last child. With P1 holding C1 and C2, and P2 below
    // P1, P2 moves under P1 after C2.
    Zam_CProjectElement* after =
        newParent->children.empty() ? nullptr : newParent->children.back()->element;
    RecordMove(m_pBox, program, newParent->element, after);
    // Selects by element and not by the old item, so it does not matter whether the command left
    // that item in place.
    SelectElement(program);
}

void Zam_CTreeResource::MoveToUpperLevel() {
    auto* program = dynamic_cast<Zam_CProgram*>(GetSelectedData());
    Item* parent = m_pSelected ? m_pSelected->parent : nullptr;
    // A grandparent item is needed as the new parent. In title T, program P1, child C, C moves to
    // T just after P1, while P1 itself has no item two levels up and stays.
    if (!program || !parent || !parent->parent) return;
    RecordMove(m_pBox, program, parent->parent->element, parent->element);
    SelectElement(program);
}
