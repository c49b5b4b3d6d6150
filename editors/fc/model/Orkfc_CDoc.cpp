// The document's item store: clearing, the default chart, numbering,
// lookup, order, extent, deletion; and the undo and redo snapshots.
#include "editors/fc/model/Orkfc_CDoc.h"

#include <algorithm>
#include <unordered_set>

// A null host is replaced by the default one, here and in SetHost(), so host_ can be called
// without a check.
Orkfc_CDoc::Orkfc_CDoc(Orkfc_IDocHost* host) : host_(host ? host : &defaultHost_) {}

Orkfc_CDoc::~Orkfc_CDoc() {
    ClearUndoRedo();
    dragSet_.clear();
    DeleteAllItems();
}

void Orkfc_CDoc::SetHost(Orkfc_IDocHost* host) { host_ = host ? host : &defaultHost_; }

// Each item leaves the list before it is deleted, so code run by its destructor cannot meet it in
// items_. BEGIN and END go too, which DeleteItemsTogether() refuses, hence the reset of both
// pointers.
void Orkfc_CDoc::DeleteAllItems() {
    while (!items_.empty()) {
        Orkfc_CItem* item = items_.front();
        items_.pop_front();
        LinksChanged();
        delete item;
    }
    begin_ = end_ = nullptr;
}

// The counters restart at 1 because CreateDefaultChart() gives BEGIN the counter's present value:
// BEGIN becomes 1 and END 2.
void Orkfc_CDoc::DeleteContents() {
    DeleteAllItems();
    itemCounter_ = linkCounter_ = commentCounter_ = 1;
    ClearUndoRedo();
    dragSet_.clear();
    pasting_ = false;
}

// A counter of 10000 still yields 10001; the call after that renumbers the chart first. That drops
// undo and redo, changes the numbers of existing items and deletes links lacking an end, so a
// caller must not rely on numbers read before this call.
int32_t Orkfc_CDoc::NextItemNumber() {
    if (itemCounter_ > 10000) Renumber();
    return ++itemCounter_;
}

// IsLinkAllowed() is not consulted here; a caller that needs its rule must ask first.
Orkfc_CLink* Orkfc_CDoc::AddLink(Orkfc_CItem* source, Orkfc_CItem* target, int32_t exitSide) {
    auto* link = new Orkfc_CLink(this, NextLinkNumber(), exitSide, true);
    link->SetSource(source);
    link->SetTarget(target);
    return link;
}

void Orkfc_CDoc::CreateDefaultChart(bool updateViews) {
    defaultLanguage_ = ORKFC_LANG_ST;
    auto* begin = new Orkfc_CBeginEnd(this, itemCounter_, 100, 40, true);
    auto* link = new Orkfc_CLink(this, NextLinkNumber(), 0, true);
    Orkfc_Point bottom = begin->GetConnectionPoint(ORKFC_SIDE_BOTTOM);
    auto* end = new Orkfc_CBeginEnd(this, NextItemNumber(), bottom.x, bottom.y + 70, false);
    link->SetSource(begin);
    link->SetTarget(end);
    // Must follow the two calls above: a link still lacking its source or target would be deleted
    // here.
    RemoveDanglingLinks();
    UpdateExtent();
    if (updateViews) host_->UpdateAllViews();
}

// Compares addresses only and never reads the item, so a pointer to an item that may have left the
// chart can be tested.
bool Orkfc_CDoc::IsInList(const Orkfc_CItem* item) const {
    return item && std::find(items_.begin(), items_.end(), item) != items_.end();
}

// Where regions overlap, the first item in list order wins.
Orkfc_CItem* Orkfc_CDoc::ItemFromPoint(int32_t x, int32_t y) const {
    for (Orkfc_CItem* i : items_)
        if (i->Region().Contains({x, y})) return i;
    return nullptr;
}

// Links are numbered by a counter of their own, so a number alone can fit several items. Kind 6
// asks for a link and 9 for a comment; any other value accepts whichever numbered item comes
// first.
Orkfc_CItem* Orkfc_CDoc::FindItemById(int32_t number, int32_t kind) const {
    for (Orkfc_CItem* i : items_) {
        if (i->Number() != number) continue;
        bool match = kind == 6 ? i->Is(Orkfc_Kind::link) : kind == 9 ? i->Is(Orkfc_Kind::comment) : i->IsNumbered();
        if (match) return i;
    }
    return nullptr;
}

std::vector<Orkfc_CItem*> Orkfc_CDoc::GetSortedItems() const {
    std::vector<Orkfc_CItem*> v;
    for (Orkfc_CItem* i : items_)
        if (!i->Is(Orkfc_Kind::link)) v.push_back(i);
    // Reading order by centre point: top to bottom, then left to right. Items with the same centre
    // keep their list order, so the result is repeatable.
    std::stable_sort(v.begin(), v.end(), [](const Orkfc_CItem* a, const Orkfc_CItem* b) {
        Orkfc_Point pa = a->GetConnectionPoint(ORKFC_SIDE_CENTRE), pb = b->GetConnectionPoint(ORKFC_SIDE_CENTRE);
        return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
    });
    return v;
}

void Orkfc_CDoc::Renumber() {
    // A snapshot would bring the former numbers back.
    ClearUndoRedo();
    std::vector<Orkfc_CItem*> order = GetSortedItems();
    host_->ShowStatusText("Renumbering items...");
    host_->CommitCodePanes();
    // Cleared first, so that no former number can coincide with a new one while the passes run.
    for (Orkfc_CItem* i : items_)
        if (i->IsNumbered()) i->SetNumber(0);
    itemCounter_ = 1;
    auto firstPass = [](const Orkfc_CItem* i) {
        return i->Is(Orkfc_Kind::beginEnd) || i->Is(Orkfc_Kind::step) || i->Is(Orkfc_Kind::io) ||
               i->Is(Orkfc_Kind::test) || i->Is(Orkfc_Kind::subProg);
    };
    for (Orkfc_CItem* i : order) {
        if (!firstPass(i)) continue;
        i->SetNumber(itemCounter_++);
        if (!i->Is(Orkfc_Kind::beginEnd)) host_->RefreshCodePane(i);
    }
    // Goes on with the same counter, so every number given here is higher than those of the first
    // pass.
    for (Orkfc_CItem* i : order) {
        if (i->Is(Orkfc_Kind::step) || i->Is(Orkfc_Kind::io) || i->Is(Orkfc_Kind::test) ||
            i->Is(Orkfc_Kind::subProg) || i->Is(Orkfc_Kind::comment))
            continue;
        i->SetNumber(itemCounter_++);
    }
    // The counter now holds the number after the last one given.
    SetModifiedFlag();
    host_->ShowStatusText("");
    RemoveDanglingLinks();
    UpdateExtent();
    host_->UpdateAllViews();
}

void Orkfc_CDoc::UpdateExtent() {
    // Links follow their items: route them before the extent is measured.
    for (Orkfc_CItem* i : items_)
        if (i->Is(Orkfc_Kind::link)) static_cast<Orkfc_CLink*>(i)->Route();
    int32_t right = 0, bottom = 0;
    for (Orkfc_CItem* i : items_) {
        // END is left out at first because its own place may depend on the bottom of everything
        // else.
        if (i == end_) continue;
        Orkfc_Rect b = i->Region().Box();
        if (b.IsEmpty()) continue;
        b = b.Grown(10);
        right = std::max(right, b.right);
        bottom = std::max(bottom, b.bottom);
    }
    if (end_) {
        // Only an END that nothing leads to is moved. With bottom at 210, an END whose top is 180
        // moves down by 70 to 250; a left edge at 20 or less is set to 20.
        if (!end_->GetPrevious()) {
            Orkfc_Rect r = end_->ItemRect();
            Orkfc_Rect moved = r;
            if (r.top < bottom + 40) moved = moved.Moved(0, bottom + 40 - r.top);
            if (moved.left <= 20) moved = moved.Moved(20 - moved.left, 0);
            end_->PlaceInRect(moved);
            end_->Invalidate();
        }
        Orkfc_Rect b = end_->Region().Box().Grown(10);
        right = std::max(right, b.right);
        bottom = std::max(bottom, b.bottom);
    }
    chartWidth_ = std::max(right, 1000);
    chartHeight_ = std::max(bottom, 1000);
    host_->SetChartSize(chartWidth_, chartHeight_);
}

// Unlike UpdateExtent(), this neither routes links nor applies the minimum of 1000. Left starts at
// 0, so only items beyond the left edge widen the result: left -30 and right 500 give 550.
Orkfc_Point Orkfc_CDoc::GetContentSize() const {
    int32_t left = 0, right = 0, bottom = 0;
    for (Orkfc_CItem* i : items_) {
        Orkfc_Rect b = i->Region().Box().Grown(10);
        left = std::min(left, b.left);
        right = std::max(right, b.right);
        bottom = std::max(bottom, b.bottom);
    }
    return {right - left + 20, bottom + 20};
}

void Orkfc_CDoc::DeleteItem(Orkfc_CItem* item) { DeleteItemsTogether({item}); }

// Null, BEGIN, END, items not in the list and repeated entries are skipped; if nothing remains,
// the document is not marked modified. Links of a deleted item survive with that end set to null
// until RemoveDanglingLinks() runs. Every call scans the whole chart, so pass many items at once
// rather than one by one.
void Orkfc_CDoc::DeleteItemsTogether(const std::vector<Orkfc_CItem*>& items) {
    std::unordered_set<const Orkfc_CItem*> present(items_.begin(), items_.end());
    std::unordered_set<const Orkfc_CItem*> gone;
    std::vector<Orkfc_CItem*> doomed;
    for (Orkfc_CItem* item : items)
        if (item && item != begin_ && item != end_ && present.count(item) && gone.insert(item).second)
            doomed.push_back(item);
    if (doomed.empty()) return;
    // Panes are closed while their items still exist and are still listed.
    for (Orkfc_CItem* item : doomed) host_->CloseCodePane(item);
    const auto isGone = [&gone](const Orkfc_CItem* i) { return gone.count(i) != 0; };
    // Taken out before the loop below, which therefore visits only the items that stay.
    items_.remove_if(isGone);
    dragSet_.remove_if(isGone);
    LinksChanged();
    // No pointer to an item may outlive it: a freed address can come back
    // as a new item.
    for (Orkfc_CItem* i : items_) {
        switch (i->Kind()) {
        case Orkfc_Kind::link: {
            auto* l = static_cast<Orkfc_CLink*>(i);
            if (l->Source() && gone.count(l->Source())) l->SetSource(nullptr);
            if (l->Target() && gone.count(l->Target())) l->SetTarget(nullptr);
            break;
        }
        case Orkfc_Kind::test: {
            auto* t = static_cast<Orkfc_CTest*>(i);
            if (t->SideLink() && gone.count(t->SideLink())) t->SetSideLink(nullptr);
            break;
        }
        case Orkfc_Kind::converge: {
            auto* c = static_cast<Orkfc_CConverge*>(i);
            if (c->SecondIncoming() && gone.count(c->SecondIncoming())) c->SetSecondIncoming(nullptr);
            break;
        }
        case Orkfc_Kind::connector: {
            auto* j = static_cast<Orkfc_CConnector*>(i);
            if (j->TargetPointer() && gone.count(j->TargetPointer())) j->DropTarget(j->TargetPointer());
            break;
        }
        default: break;
        }
    }
    // The entry stays and only its pointer is cleared, so readers of the map must expect null.
    for (auto& [key, mapped] : numberMap_)
        if (mapped && gone.count(mapped)) mapped = nullptr;
    for (Orkfc_CItem* item : doomed) {
        item->Invalidate();
        delete item;
    }
    SetModifiedFlag();
}

// The links are collected first because deleting changes items_, which would break the running
// loop. An end that is set but no longer in the list counts as missing too.
void Orkfc_CDoc::RemoveDanglingLinks() {
    std::unordered_set<const Orkfc_CItem*> present(items_.begin(), items_.end());
    std::vector<Orkfc_CItem*> dangling;
    for (Orkfc_CItem* i : items_) {
        if (!i->Is(Orkfc_Kind::link)) continue;
        auto* l = static_cast<Orkfc_CLink*>(i);
        if (!l->Source() || !l->Target() || !present.count(l->Source()) || !present.count(l->Target()))
            dangling.push_back(i);
    }
    DeleteItemsTogether(dangling);
}

void Orkfc_CDoc::BuildLinkIndex() const {
    linksFrom_.clear();
    linksTo_.clear();
    for (Orkfc_CItem* i : items_) {
        if (!i->Is(Orkfc_Kind::link)) continue;
        auto* link = static_cast<Orkfc_CLink*>(i);
        if (link->Source()) linksFrom_[link->Source()].push_back(link);
        if (link->Target()) linksTo_[link->Target()].push_back(link);
    }
    linkIndexValid_ = true;
}

// The index is built on the first request after it became invalid. The returned reference points
// into it, so copy the vector before adding or deleting links while going through it.
const std::vector<Orkfc_CLink*>& Orkfc_CDoc::LinksFrom(const Orkfc_CItem* item) const {
    static const std::vector<Orkfc_CLink*> none;
    if (!linkIndexValid_) BuildLinkIndex();
    const auto it = linksFrom_.find(item);
    return it == linksFrom_.end() ? none : it->second;
}

const std::vector<Orkfc_CLink*>& Orkfc_CDoc::LinksTo(const Orkfc_CItem* item) const {
    static const std::vector<Orkfc_CLink*> none;
    if (!linkIndexValid_) BuildLinkIndex();
    const auto it = linksTo_.find(item);
    return it == linksTo_.end() ? none : it->second;
}

bool Orkfc_CDoc::IsLinkAllowed(Orkfc_CItem* source, Orkfc_CItem* target, bool secondIncoming) const {
    if (!source || !target) return false;
    if (!target->Is(Orkfc_Kind::converge) || !secondIncoming) return true;
    // Only the point's own second incoming link can be such a link.
    const Orkfc_CLink* second = static_cast<Orkfc_CConverge*>(target)->SecondIncoming();
    return !(second && second->Source() == source && second->Target() == target && IsInList(second));
}

// Compares bounding boxes, so a rectangle in the empty corner of a bent link's box counts as
// taken. Passing the item being moved as ignore keeps it from blocking itself.
bool Orkfc_CDoc::IsRegionFree(const Orkfc_Rect& r, const Orkfc_CItem* ignore) const {
    for (Orkfc_CItem* i : items_)
        if (i != ignore && i->Region().Box().Intersects(r)) return false;
    return true;
}

void Orkfc_CDoc::DrawItems(Orkfc_DrawContext& dc, const Orkfc_Rect& area) {
    // The loop runs over a copy because a link that cannot be routed is deleted on the spot.
    // Painting can therefore change the chart and set its modified flag.
    std::vector<Orkfc_CItem*> copy(items_.begin(), items_.end());
    for (Orkfc_CItem* i : copy) {
        if (i->Is(Orkfc_Kind::link) && !static_cast<Orkfc_CLink*>(i)->Route()) {
            DeleteItem(i);
            continue;
        }
        if (i->Region().Box().Intersects(area)) i->Draw(dc);
    }
}

// ---------------------------------------------------------------- undo

Orkfc_CUndo* Orkfc_CDoc::PushUndoSnapshot() {
    // The stack owns the record, and the returned pointer lasts until it is popped or cleared. The
    // redo stack is left alone because Redo() calls this too and would otherwise lose its
    // remaining steps.
    undo_.push_back(std::make_unique<Orkfc_CUndo>());
    WriteSnapshot(undo_.back()->file);
    return undo_.back().get();
}

Orkfc_CUndo* Orkfc_CDoc::PushRedoSnapshot() {
    redo_.push_back(std::make_unique<Orkfc_CUndo>());
    WriteSnapshot(redo_.back()->file);
    return redo_.back().get();
}

void Orkfc_CDoc::ClearUndoRedo() {
    undo_.clear();
    redo_.clear();
}

void Orkfc_CDoc::ApplySnapshot(std::unique_ptr<Orkfc_CUndo> record) {
    // Selections and panes refer to the present items, so they are dropped before those are
    // deleted.
    host_->ClearSelections();
    for (Orkfc_CItem* i : items_) host_->CloseCodePane(i);
    DeleteAllItems();
    // Reset before reading, so an empty record leaves an empty chart with fresh counters.
    itemCounter_ = linkCounter_ = commentCounter_ = 1;
    dragSet_.clear();
    if (!record->file.IsEmpty()) ReadSnapshot(record->file);
    host_->ClearSelections();
    RemoveDanglingLinks();
    host_->UpdateAllViews();
}

void Orkfc_CDoc::Undo() {
    if (undo_.empty()) return;
    std::unique_ptr<Orkfc_CUndo> record = std::move(undo_.back());
    undo_.pop_back();
    // The present chart must be saved before it is replaced. If A was edited into B, undo holds A;
    // afterwards the chart is A and redo holds B.
    PushRedoSnapshot();
    ApplySnapshot(std::move(record));
}

void Orkfc_CDoc::Redo() {
    if (redo_.empty()) return;
    std::unique_ptr<Orkfc_CUndo> record = std::move(redo_.back());
    redo_.pop_back();
    // The mirror of Undo(): the chart being left goes onto the undo stack, so the two can
    // alternate without loss.
    PushUndoSnapshot();
    ApplySnapshot(std::move(record));
}
