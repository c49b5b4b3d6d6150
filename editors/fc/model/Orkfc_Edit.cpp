// Editing operations the chart view calls: inserting items and structures
// on links or in empty space, making room below, connectors and comments,
// the drag set, the drop check and the delete command.
#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>

#include "editors/fc/model/Orkfc_CDoc.h"

namespace {

// When `link` was the second incoming link of `target`, `replacement` takes
// its place.
void KeepSideEntry(Orkfc_CItem* target, Orkfc_CLink* link, Orkfc_CLink* replacement) {
    // Only convergence points hold a pointer to one particular incoming link, so other targets and
    // a null one need nothing. The comparison leaves the point alone when the old link came in by
    // its main input.
    if (target && target->Is(Orkfc_Kind::converge)) {
        auto* c = static_cast<Orkfc_CConverge*>(target);
        if (c->SecondIncoming() == link) c->SetSecondIncoming(replacement);
    }
}

}  // namespace

// The four makers share one signature because InsertSingle calls them through a member pointer.
// Each uses up a number from the item counter, and none of their callers adds the result to the
// item list.
Orkfc_CStep* Orkfc_CDoc::MakeStep(int32_t x, int32_t y) {
    return new Orkfc_CStep(this, NextItemNumber(), x, y, 0, 0, defaultLanguage_, true);
}
Orkfc_CTest* Orkfc_CDoc::MakeTest(int32_t x, int32_t y) {
    return new Orkfc_CTest(this, NextItemNumber(), x, y, defaultLanguage_, 0, 0, true, true);
}
Orkfc_CIo* Orkfc_CDoc::MakeIo(int32_t x, int32_t y) {
    return new Orkfc_CIo(this, NextItemNumber(), x, y, 0, 0, defaultLanguage_, true);
}
Orkfc_CSubProg* Orkfc_CDoc::MakeSubProg(int32_t x, int32_t y) {
    return new Orkfc_CSubProg(this, NextItemNumber(), x, y, 0, 0, true);
}

// With A -> B and a new item N, the old link becomes A -> N and the added link runs N -> B by exit
// 0. The old target is read first because SetTarget overwrites it. If the old link was B's side
// input, the added one takes over that role.
void Orkfc_CDoc::SplitLink(Orkfc_CLink* link, Orkfc_CItem* item) {
    Orkfc_CItem* target = link->Target();
    link->SetTarget(item);
    Orkfc_CLink* n = AddLink(item, target, 0);
    KeepSideEntry(target, link, n);
}

// Common course of the four single-item inserts. With a link the item is put into the flow and
// room is made for it; without one it stands free at (x, y), and the result is null when that
// place is taken.
template <class T>
T* Orkfc_CDoc::InsertSingle(Orkfc_CLink* link, int32_t x, int32_t y, T* (Orkfc_CDoc::*make)(int32_t, int32_t)) {
    PushUndoSnapshot();
    T* item = nullptr;
    if (link) {
        Orkfc_Point p = link->GetInsertionPoint(x, y);
        item = (this->*make)(p.x, p.y);
        // The new item needs its own height plus 50 below the insertion point. With the insertion
        // point at y 100, the link's bottom at 160 and an item 40 high, the gap is 60, 90 are
        // needed and MakeRoom is asked for 30.
        int32_t gap = link->GetConnectionPoint(ORKFC_SIDE_BOTTOM).y - p.y;
        int32_t needed = item->GetHeight() + 50;
        // The item is already in the chart here, so it is passed along to be left out of the
        // shift. This comes before SplitLink, while the link still runs to its old target.
        if (gap < needed) MakeRoom(item, link, p.x, y, needed - gap);
        SplitLink(link, item);
        SetModifiedFlag();
    } else {
        item = (this->*make)(x, y);
        // The overlap test works on the region of a finished item, so the item is built first and
        // deleted again when the place is taken.
        if (Overlaps(item, nullptr)) {
            DeleteItem(item);
            // Gives the refused item's number back, so that a failed insert leaves no gap in the
            // numbering.
            --itemCounter_;
            host_->Beep();
            item = nullptr;
        } else {
            SetModifiedFlag();
        }
    }
    RemoveDanglingLinks();
    UpdateExtent();
    return item;
}

Orkfc_CStep* Orkfc_CDoc::InsertStep(Orkfc_CLink* link, int32_t x, int32_t y) {
    return InsertSingle(link, x, y, &Orkfc_CDoc::MakeStep);
}
Orkfc_CTest* Orkfc_CDoc::InsertTest(Orkfc_CLink* link, int32_t x, int32_t y) {
    return InsertSingle(link, x, y, &Orkfc_CDoc::MakeTest);
}
Orkfc_CIo* Orkfc_CDoc::InsertIo(Orkfc_CLink* link, int32_t x, int32_t y) {
    return InsertSingle(link, x, y, &Orkfc_CDoc::MakeIo);
}
Orkfc_CSubProg* Orkfc_CDoc::InsertSubProg(Orkfc_CLink* link, int32_t x, int32_t y) {
    return InsertSingle(link, x, y, &Orkfc_CDoc::MakeSubProg);
}

// Builds link -> test k -> convergence point c -> old target t. Link a leaves k by exit 0 and
// enters c as main input; link b leaves by exit 1 and enters c as side input. It needs a link to
// work on and returns null without one.
Orkfc_CTest* Orkfc_CDoc::InsertIfThenElse(Orkfc_CLink* link, int32_t x, int32_t y) {
    PushUndoSnapshot();
    if (!link) return nullptr;
    Orkfc_Point p = link->GetInsertionPoint(x, y);
    Orkfc_CTest* k = MakeTest(p.x, p.y);
    int32_t gap = link->GetConnectionPoint(ORKFC_SIDE_BOTTOM).y - p.y;
    // The 125 covers the 70 between the test and the convergence point and leaves 55 beneath that
    // point for the link onwards.
    int32_t needed = k->GetHeight() + 125;
    if (gap < needed) MakeRoom(k, link, p.x, y, needed - gap);
    Orkfc_CItem* t = link->Target();
    link->SetTarget(k);
    // The link starts without a target because the convergence point's place depends on the test's
    // bottom point, which is read below. Until then it also stands in for the old link in t's side
    // entry.
    Orkfc_CLink* a = AddLink(k, nullptr, 0);
    KeepSideEntry(t, link, a);
    Orkfc_Point q = k->GetConnectionPoint(ORKFC_SIDE_BOTTOM);
    auto* c = new Orkfc_CConverge(this, NextItemNumber(), q.x, q.y + 70, true);
    a->SetTarget(c);
    Orkfc_CLink* b = AddLink(k, c, 1);
    // The side branch is recorded at both ends. The chain walks rely on it: they skip a test's
    // side link when looking for its successor, and do not continue through a convergence point
    // entered by its side input.
    c->SetSecondIncoming(b);
    k->SetSideLink(b);
    Orkfc_CLink* d = AddLink(c, t, 0);
    // Second half of the hand-over of t's side entry: it went from the old link to a, and now goes
    // from a to d. Without the first step this comparison would find no match.
    KeepSideEntry(t, a, d);
    SetModifiedFlag();
    RemoveDanglingLinks();
    UpdateExtent();
    return k;
}

// Both loops put a convergence point c on the link and a test k below it, with link e from c to k,
// link f from k on to the old target and link g from k back up to c. With testFirst the loop is
// left by exit 1 and repeated by exit 0; otherwise it is the other way round.
Orkfc_CTest* Orkfc_CDoc::InsertLoop(Orkfc_CLink* link, int32_t x, int32_t y, bool testFirst) {
    PushUndoSnapshot();
    if (!link) return nullptr;
    Orkfc_Point p = link->GetInsertionPoint(x, y);
    {
        // A test that only tells its height.
        auto* probe = new Orkfc_CTest(this, -1, p.x, p.y, defaultLanguage_, 0, 0, true, true);
        int32_t gap = link->GetConnectionPoint(ORKFC_SIDE_BOTTOM).y - p.y;
        // The test-first loop sets its test 17 below the convergence point instead of 70, so it
        // asks for less room: a test 60 high needs 165 there and 185 in the other loop.
        int32_t needed = probe->GetHeight() + (testFirst ? 105 : 125);
        // The probe must be out of the list and the link index marked stale before it is deleted,
        // since MakeRoom walks the list right afterwards. Its number is -1, so the item counter
        // has not moved.
        Orkfc_RemoveFromList(items_, probe);
        LinksChanged();
        delete probe;
        if (gap < needed) MakeRoom(nullptr, link, p.x, y, needed - gap);
    }
    auto* c = new Orkfc_CConverge(this, NextItemNumber(), p.x, p.y, true);
    Orkfc_CItem* t = link->Target();
    link->SetTarget(c);
    Orkfc_CLink* e = AddLink(c, nullptr, 0);
    // The old target's side entry travels from the old link to e, and further down from e to f,
    // the link that finally reaches the target.
    KeepSideEntry(t, link, e);
    Orkfc_Point q = c->GetConnectionPoint(ORKFC_SIDE_BOTTOM);
    Orkfc_CTest* k = MakeTest(q.x, q.y + (testFirst ? 17 : 70));
    e->SetTarget(k);
    Orkfc_CLink* f = AddLink(k, t, testFirst ? 1 : 0);
    // Whichever link leaves by exit 1 is the test's side link: f, the way out, when the test comes
    // first, and g, the way back, when it comes last.
    if (testFirst) k->SetSideLink(f);
    KeepSideEntry(t, e, f);
    Orkfc_CLink* g = AddLink(k, c, testFirst ? 0 : 1);
    c->SetSecondIncoming(g);
    if (!testFirst) k->SetSideLink(g);
    SetModifiedFlag();
    RemoveDanglingLinks();
    UpdateExtent();
    return k;
}

Orkfc_CTest* Orkfc_CDoc::InsertDoWhile(Orkfc_CLink* link, int32_t x, int32_t y) {
    return InsertLoop(link, x, y, false);
}
Orkfc_CTest* Orkfc_CDoc::InsertWhileDo(Orkfc_CLink* link, int32_t x, int32_t y) {
    return InsertLoop(link, x, y, true);
}

Orkfc_CConnector* Orkfc_CDoc::InsertConnector(int32_t x, int32_t y) {
    PushUndoSnapshot();
    auto* j = new Orkfc_CConnector(this, NextItemNumber(), x, y, true);
    // As with free single items, the connector has to exist before its region can be tested, and
    // it is deleted again when it meets another item.
    if (Overlaps(j, nullptr)) {
        DeleteItem(j);
        host_->Beep();
        return nullptr;
    }
    SetModifiedFlag();
    host_->SetToolToSelection();
    // The target is asked for only once the connector stands in the chart. Cancelling the dialog
    // therefore leaves the connector in place, just without a target.
    ConnectConnector(j);
    return j;
}

Orkfc_CComment* Orkfc_CDoc::InsertComment(int32_t x, int32_t y) {
    PushUndoSnapshot();
    // Comments count with their own counter, so a comment and a numbered item can carry the same
    // number. FindItemById tells them apart by its kind argument.
    auto* c = new Orkfc_CComment(this, NextCommentNumber(), x, y, 0, 0, true);
    if (Overlaps(c, nullptr)) {
        DeleteItem(c);
        host_->Beep();
        return nullptr;
    }
    host_->SetToolToSelection();
    SetModifiedFlag();
    return c;
}

void Orkfc_CDoc::ConnectConnector(Orkfc_CConnector* connector) {
    int32_t chosen = host_->ChooseConnectorTarget(items_);
    if (chosen == -1) return;
    // A choice of 0 or any negative number but -1 clears the target. DeleteItems writes the same 0
    // when a connector's target is deleted.
    connector->SetTarget(chosen > 0 ? chosen : 0);
    SetModifiedFlag();
}

// Pushes down what lies below y, but only in the band of columns connected with x. Columns covered
// by items are marked first, the band grows from x to the nearest free column on each side, and
// the items wholly inside it move. Neighbours beyond a free column stay where they are.
void Orkfc_CDoc::MakeRoom(Orkfc_CItem* newItem, Orkfc_CLink* link, int32_t x, int32_t y, int32_t amount) {
    // The shift is a multiple of 10 and at least 10: an amount of 37 moves the items by 30, an
    // amount of 7 by 10.
    int32_t step = amount - amount % 10;
    if (step == 0) step = 10;
    std::vector<char> row(size_t(std::max(chartWidth_, 1)), 0);
    const int32_t width = int32_t(row.size());
    for (Orkfc_CItem* i : items_) {
        if (i == newItem) continue;
        // The link is routed anew so that the rectangle read next matches the present places of
        // its ends.
        if (i->Is(Orkfc_Kind::link)) static_cast<Orkfc_CLink*>(i)->Route();
        Orkfc_Rect r = i->ItemRect().Normalized();
        // Items that begin above y do not count, except the link being worked on: it normally
        // begins above y, yet its columns belong to the band.
        if (r.top < y && i != link) continue;
        // A rectangle that reaches outside the chart's width is not marked, which also keeps the
        // fill below within the row.
        if (r.left < 0 || r.right > width - 1) continue;
        std::fill(row.begin() + r.left, row.begin() + r.right + 1, 1);
    }
    // Columns outside the chart count as free, so both loops below stop at the chart's edges at
    // the latest.
    auto occupied = [&](int32_t c) { return c >= 0 && c < width && row[size_t(c)]; };
    // With columns 100 to 200 and 180 to 300 covered and x at 150, the band runs from 99 to 301,
    // the free columns on either side.
    int32_t bandLeft = x, bandRight = x;
    if (occupied(x)) {
        while (occupied(bandLeft)) --bandLeft;
        while (occupied(bandRight)) ++bandRight;
    }
    for (Orkfc_CItem* i : items_) {
        if (i == newItem) continue;
        Orkfc_Rect r = i->ItemRect().Normalized();
        if (r.top < y || r.left < bandLeft || r.right > bandRight) continue;
        // Invalidated before and after the move, so that both the old and the new place are
        // repainted.
        i->Invalidate();
        i->MoveBy(0, step);
        i->Invalidate();
    }
    UpdateExtent();
}

// Compares the item's bounding box with the regions of the others, links included. The item's own
// successor is left out, as a link leaving the item touches it by nature.
bool Orkfc_CDoc::Overlaps(Orkfc_CItem* item, Orkfc_CItem* ignore) const {
    if (!item) return false;
    Orkfc_Rect box = item->Region().Box();
    Orkfc_CItem* next = item->GetNext();
    for (Orkfc_CItem* i : items_) {
        if (i == item || i == ignore || i == next) continue;
        if (i->Region().Meets(box)) return true;
    }
    return false;
}

void Orkfc_CDoc::CollectBlock(Orkfc_CItem* item) {
    if (item) CollectBlocks({item});
}

void Orkfc_CDoc::CollectBlocks(const std::vector<Orkfc_CItem*>& items) {
    // Starts from what the drag set already holds, so repeated calls add to the set and enter no
    // item twice.
    std::unordered_set<const Orkfc_CItem*> inSet(dragSet_.begin(), dragSet_.end());
    // GetNext of every item at once: its first outgoing main link.
    std::unordered_map<const Orkfc_CItem*, Orkfc_CItem*> firstOut;
    for (Orkfc_CItem* i : items_) {
        if (!i->Is(Orkfc_Kind::link)) continue;
        const Orkfc_CItem* source = static_cast<Orkfc_CLink*>(i)->Source();
        if (!source) continue;
        if (source->Is(Orkfc_Kind::test) && static_cast<const Orkfc_CTest*>(source)->SideLink() == i) continue;
        // emplace keeps the first entry, so of several main links leaving one item the first in
        // list order counts.
        firstOut.emplace(source, i);
    }
    auto nextOf = [&](const Orkfc_CItem* i) -> Orkfc_CItem* {
        if (i->Is(Orkfc_Kind::link)) return i->GetNext();
        auto it = firstOut.find(i);
        return it == firstOut.end() ? nullptr : it->second;
    };
    auto add = [&](Orkfc_CItem* i) {
        if (inSet.insert(i).second) dragSet_.push_back(i);
    };
    // The items in their order, each with what hangs below it; a walk ends
    // at an item already taken, so that every item is walked once.
    for (Orkfc_CItem* item : items) {
        if (!item) continue;
        // Each start: the item (or a test's side link) with its own height.
        std::vector<Orkfc_CItem*> starts{item};
        while (!starts.empty()) {
            Orkfc_CItem* current = starts.back();
            starts.pop_back();
            const int32_t y0 = current->GetConnectionPoint(ORKFC_SIDE_CENTRE).y;
            for (;;) {
                add(current);
                if (current->Is(Orkfc_Kind::test)) {
                    Orkfc_CLink* side = static_cast<Orkfc_CTest*>(current)->SideLink();
                    // The side branch waits on the stack until the main path has been walked, and
                    // then starts with a height of its own.
                    if (side && !inSet.count(side)) starts.push_back(side);
                }
                Orkfc_CItem* next = nextOf(current);
                if (!next) break;
                if (next->Is(Orkfc_Kind::converge)) {
                    // A side input ends the walk, because the point belongs to the main path. From
                    // an if-then-else test, the main walk takes the convergence point and what
                    // follows, while the side walk takes only the side link.
                    if (static_cast<Orkfc_CConverge*>(next)->SecondIncoming() == current) break;
                    // A convergence point level with the start or above it means the path has
                    // turned back up, as the repeat link of a loop does. Following it would pull
                    // in items above the block.
                    if (next->GetConnectionPoint(ORKFC_SIDE_CENTRE).y <= y0) break;
                }
                if (inSet.count(next)) break;
                current = next;
            }
        }
    }
}

bool Orkfc_CDoc::HasCollisions() const {
    std::unordered_set<const Orkfc_CItem*> inSet(dragSet_.begin(), dragSet_.end());
    // The items outside the set by the squares of a grid that their boxes
    // cover; a tracking rectangle is compared with the items of its squares
    // only (an item meets a rectangle only where its box does).
    constexpr int32_t kSquare = 128;
    // Rounds down for negative values too: -1 and -128 give square -1, and -129 gives -2. Plain
    // division would put -1 into square 0 together with the positive values.
    const auto square = [](int32_t v) { return v >= 0 ? v / kSquare : -((-v + kSquare - 1) / kSquare); };
    // Packs both square numbers into 64 bits. Going through uint32_t keeps a negative y from
    // spilling its sign bits into the half that holds x.
    const auto key = [](int32_t x, int32_t y) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
    };
    std::unordered_map<uint64_t, std::vector<Orkfc_CItem*>> grid;
    bool gridBuilt = false;
    const auto buildGrid = [&] {
        for (Orkfc_CItem* i : items_) {
            if (inSet.count(i)) continue;
            const Orkfc_Rect box = i->Region().Box();
            if (box.IsEmpty()) continue;
            // Right and bottom lie just outside the box, hence the -1: a box from 0 to 128 covers
            // square 0 alone.
            for (int32_t x = square(box.left); x <= square(box.right - 1); ++x)
                for (int32_t y = square(box.top); y <= square(box.bottom - 1); ++y) grid[key(x, y)].push_back(i);
        }
        gridBuilt = true;
    };
    std::unordered_set<const Orkfc_CItem*> seen;
    for (Orkfc_CItem* o : dragSet_) {
        if (o->Is(Orkfc_Kind::link)) continue;
        const Orkfc_Rect& t = o->TrackRect();
        // An outline that touches or crosses the chart's left or top edge counts as a collision,
        // whatever else is there.
        if (t.left <= 0 || t.top <= 0) return true;
        if (t.IsEmpty()) continue;
        if (!gridBuilt) buildGrid();
        // The dragged item's direct neighbours in the flow are not obstacles, since they touch it
        // wherever it goes.
        Orkfc_CItem* prev = o->GetPrevious();
        Orkfc_CItem* next = o->GetNext();
        Orkfc_CItem* side = o->Is(Orkfc_Kind::test) ? static_cast<Orkfc_CTest*>(o)->SideLink() : nullptr;
        seen.clear();
        for (int32_t x = square(t.left); x <= square(t.right - 1); ++x)
            for (int32_t y = square(t.top); y <= square(t.bottom - 1); ++y) {
                const auto cell = grid.find(key(x, y));
                if (cell == grid.end()) continue;
                for (Orkfc_CItem* i : cell->second) {
                    // An item lying in several squares is tested once for each outline; seen is
                    // emptied before the next one.
                    if (i == prev || i == next || i == side || !seen.insert(i).second) continue;
                    if (i->Region().Meets(t)) return true;
                }
            }
    }
    return false;
}

void Orkfc_CDoc::SelectInViews(Orkfc_CItem* item, bool select) {
    if (!item) {
        dragSet_.clear();
        host_->ClearSelections();
        return;
    }
    host_->SelectInViews(item, select);
}

void Orkfc_CDoc::ShowAllItems() {
    for (Orkfc_CItem* i : items_) i->SetVisible(true);
}

void Orkfc_CDoc::DeleteItems(const std::vector<Orkfc_CItem*>& chosen, bool snapshot) {
    std::vector<Orkfc_CItem*> doomed;
    {
        // Erasing from this set filters twice: a pointer that is not in the chart is not found,
        // and one chosen twice is found only the first time. The chart's begin and end items are
        // never deleted.
        std::unordered_set<const Orkfc_CItem*> present(items_.begin(), items_.end());
        for (Orkfc_CItem* i : chosen)
            if (i && i != begin_ && i != end_ && present.erase(i)) doomed.push_back(i);
    }
    if (doomed.empty()) return;
    if (snapshot) PushUndoSnapshot();
    // Selections and drag set hold plain item pointers, so they are emptied before any item goes.
    host_->ClearSelections();
    dragSet_.clear();
    std::unordered_set<Orkfc_CItem*> gone(doomed.begin(), doomed.end());
    // Each item's next (the bridging moves only link targets, never their
    // sources) and the links that reach each item in list order, kept as
    // the bridging moves them, so that the whole walk is linear.
    std::unordered_map<const Orkfc_CItem*, Orkfc_CItem*> nextOf;
    for (Orkfc_CItem* item : doomed)
        if (!item->Is(Orkfc_Kind::link)) nextOf.emplace(item, item->GetNext());
    std::unordered_map<const Orkfc_CItem*, size_t> place;
    std::unordered_map<const Orkfc_CItem*, std::vector<Orkfc_CLink*>> into;
    for (Orkfc_CItem* i : items_) {
        // Remembers each item's position in the list, by which the bridging below keeps the
        // incoming links in list order.
        place.emplace(i, place.size());
        if (i->Is(Orkfc_Kind::link) && static_cast<Orkfc_CLink*>(i)->Target())
            into[static_cast<Orkfc_CLink*>(i)->Target()].push_back(static_cast<Orkfc_CLink*>(i));
    }
    // Bridge every deleted item that stands between two links.
    for (Orkfc_CItem* item : std::vector<Orkfc_CItem*>(doomed)) {
        // The loop runs over a copy because bridging appends to doomed. For A -l1-> B -l2-> C with
        // B deleted, l1 is led to C and l2 is deleted along with B.
        if (item->Is(Orkfc_Kind::link)) continue;
        Orkfc_CLink* in = nullptr;
        Orkfc_CLink* conv2 =
            item->Is(Orkfc_Kind::converge) ? static_cast<Orkfc_CConverge*>(item)->SecondIncoming() : nullptr;
        for (Orkfc_CLink* l : into[item])
            if (!gone.count(l) && l != conv2) {
                in = l;
                break;
            }
        Orkfc_CItem* outItem = nextOf[item];
        // Bridging takes a surviving main link in and a surviving link out.
        if (!in || !outItem || !outItem->Is(Orkfc_Kind::link) || gone.count(outItem)) continue;
        auto* out = static_cast<Orkfc_CLink*>(outItem);
        Orkfc_CItem* follower = out->Target();
        std::vector<Orkfc_CLink*>& from = into[item];
        from.erase(std::find(from.begin(), from.end(), in));
        in->SetTarget(follower);
        if (follower) {
            std::vector<Orkfc_CLink*>& to = into[follower];
            // Filing the link under its new target lets a run of deleted items be bridged one by
            // one: with B and C both deleted, l1 moves to C first and is found there when C's turn
            // comes.
            to.insert(std::upper_bound(to.begin(), to.end(), in,
                                       [&place](const Orkfc_CLink* a, const Orkfc_CLink* b) {
                                           return place[a] < place[b];
                                       }),
                      in);
        }
        KeepSideEntry(follower, out, in);
        // Marked as gone at once, so that no later round picks it as an incoming link.
        gone.insert(out);
        doomed.push_back(out);
    }
    for (Orkfc_CItem* i : items_)
        if (i->Is(Orkfc_Kind::connector)) {
            auto* j = static_cast<Orkfc_CConnector*>(i);
            // Done while the target items still exist, since the connector's target is looked up
            // among those about to be deleted.
            if (!gone.count(j) && j->GetTarget() && gone.count(j->GetTarget())) j->SetTarget(0);
        }
    DeleteItemsTogether(doomed);
    RemoveDanglingLinks();
    UpdateExtent();
    SetModifiedFlag();
    host_->UpdateAllViews();
}

// ---- what the view's mouse drops -------------------------------------------------------------

void Orkfc_CDoc::PlaceDragSetAtTracks() {
    for (Orkfc_CItem* i : dragSet_) {
        if (i->Is(Orkfc_Kind::link)) continue;
        i->Invalidate();
        i->PlaceInRect(i->TrackRect());
        i->Invalidate();
    }
    // All links are routed, not just those of the drag set, because a link from outside may end at
    // an item that has moved.
    for (Orkfc_CItem* i : items_)
        if (i->Is(Orkfc_Kind::link)) static_cast<Orkfc_CLink*>(i)->Route();
}

Orkfc_CItem* Orkfc_CDoc::GetSinglePastedItem() const {
    std::unordered_set<const Orkfc_CItem*> reached;
    for (Orkfc_CItem* i : items_) {
        if (!i->Is(Orkfc_Kind::link)) continue;
        const Orkfc_CItem* target = static_cast<Orkfc_CLink*>(i)->Target();
        // A convergence point's side input does not make it reached.
        if (target && target->Is(Orkfc_Kind::converge) && static_cast<const Orkfc_CConverge*>(target)->SecondIncoming() == i)
            continue;
        reached.insert(target);
    }
    Orkfc_CItem* head = nullptr;
    for (const auto& entry : numberMap_) {
        Orkfc_CItem* i = entry.second;
        if (reached.count(i)) continue;
        // The same item under two record numbers counts once; a second, different unreached item
        // means that the paste has no single head.
        if (head && head != i) return nullptr;
        head = i;
    }
    return head && !head->Is(Orkfc_Kind::link) ? head : nullptr;
}

std::vector<Orkfc_CItem*> Orkfc_CDoc::ChainFrom(Orkfc_CItem* head) const {
    std::unordered_map<const Orkfc_CItem*, Orkfc_CItem*> next;
    for (Orkfc_CItem* i : items_) {
        if (!i->Is(Orkfc_Kind::link)) continue;
        auto* link = static_cast<Orkfc_CLink*>(i);
        const Orkfc_CItem* source = link->Source();
        // Links without a target are passed over, so a chain whose last link hangs open ends at
        // the item before it.
        if (!source || !link->Target()) continue;
        if (source->Is(Orkfc_Kind::test) && static_cast<const Orkfc_CTest*>(source)->SideLink() == link) continue;
        next.emplace(source, link->Target());
    }
    std::vector<Orkfc_CItem*> chain;
    std::unordered_set<const Orkfc_CItem*> seen;
    // The seen set ends the walk at the first item met again, so a chain that closes into a loop
    // comes to an end. A null head gives an empty chain.
    for (Orkfc_CItem* i = head; i && seen.insert(i).second;) {
        chain.push_back(i);
        auto it = next.find(i);
        i = it == next.end() ? nullptr : it->second;
    }
    return chain;
}

// The head must not be null, because its connection point and the chain's last item are used
// unchecked. No undo snapshot is taken here, unlike in JoinOnLink.
void Orkfc_CDoc::InsertPastedChain(Orkfc_CItem* head, Orkfc_CLink* link, int32_t x, int32_t y) {
    const std::vector<Orkfc_CItem*> chain = ChainFrom(head);
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (Orkfc_CItem* i : chain) {
        top = std::min(top, i->TrackRect().top);
        bottom = std::max(bottom, i->TrackRect().bottom);
    }
    const Orkfc_Point at = link->GetInsertionPoint(x, y);
    const int32_t room = link->GetEndPoint().y - at.y;
    // Measured on the outlines, where the items are about to go. Outlines from 200 to 320 need
    // 170; with 90 free below the insertion point, MakeRoom is asked for 80.
    const int32_t needed = bottom - top + 50;
    // The pasted items are placed by their outlines afterwards, wherever
    // making room moved them.
    if (room < needed) MakeRoom(nullptr, link, at.x, at.y, needed - room);
    PlaceDragSetAtTracks();
    // The chain is lined up under the insertion point.
    const int32_t dx = at.x - head->GetConnectionPoint(ORKFC_SIDE_TOP).x;
    if (dx != 0)
        for (Orkfc_CItem* i : chain) i->MoveBy(dx, 0);
    Orkfc_CItem* target = link->Target();
    link->SetTarget(head);
    Orkfc_CLink* rest = AddLink(chain.back(), target, 0);
    KeepSideEntry(target, link, rest);
    RemoveDanglingLinks();
    // Routed once more because the sideways shift came after the routing in PlaceDragSetAtTracks,
    // and the link to the old target is new.
    for (Orkfc_CItem* i : items_)
        if (i->Is(Orkfc_Kind::link)) static_cast<Orkfc_CLink*>(i)->Route();
    UpdateExtent();
    SetModifiedFlag();
}

Orkfc_CConverge* Orkfc_CDoc::JoinOnLink(Orkfc_CItem* source, Orkfc_CLink* link, int32_t x, int32_t y,
                                       int32_t exitSide) {
    const Orkfc_Point at = link->GetInsertionPoint(x, y);
    PushUndoSnapshot();
    const int32_t below = link->GetEndPoint().y - at.y;
    // At least 55 must remain between the convergence point and the end of the link: with 20 left,
    // 35 more are asked for.
    if (below < 55) MakeRoom(nullptr, link, at.x, at.y, 55 - below);
    auto* point = new Orkfc_CConverge(this, NextItemNumber(), at.x, at.y, true);
    Orkfc_CItem* target = link->Target();
    link->SetTarget(point);
    Orkfc_CLink* rest = AddLink(point, target, 0);
    KeepSideEntry(target, link, rest);
    Orkfc_CLink* side = AddLink(source, point, exitSide);
    point->SetSecondIncoming(side);
    // Only a test has a side output to record. With any other exit the new link is known to the
    // convergence point alone.
    if (exitSide == 1 && source->Is(Orkfc_Kind::test)) static_cast<Orkfc_CTest*>(source)->SetSideLink(side);
    for (Orkfc_CItem* i : items_)
        if (i->Is(Orkfc_Kind::link)) static_cast<Orkfc_CLink*>(i)->Route();
    SetModifiedFlag();
    return point;
}
