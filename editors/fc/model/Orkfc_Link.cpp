// Links: routing from the two items' connection points, hit bands,
// insertion points and drawing.
#include <algorithm>

#include "editors/fc/model/Orkfc_CDoc.h"
#include "editors/fc/model/Orkfc_Items.h"

Orkfc_CLink::Orkfc_CLink(Orkfc_CDoc* doc, int32_t number, int32_t exitSide, bool visible)
    : Orkfc_CItem(doc, number, visible), exitSide_(exitSide) {}

// A convergence point is met at its centre, other items at their top. The arrow must not run on to
// that centre, so BuildRegion and Draw take 5 units off the last segment, half the marker's size.
Orkfc_Point Orkfc_CLink::GetEndPoint() const {
    if (!target_) return {};
    return target_->GetConnectionPoint(target_->Is(Orkfc_Kind::converge) ? ORKFC_SIDE_CENTRE : ORKFC_SIDE_TOP);
}

// Exit side 0 of a test leaves from the bottom. Exit side 1 picks a corner by comparing the
// target's x with the x of the test's bottom point: with the bottom at x 200, a target at 150
// gives the left corner and one at 200 or more the right. Other items ignore exitSide_.
Orkfc_Point Orkfc_CLink::GetStartPoint() const {
    if (!source_) return {};
    if (!source_->Is(Orkfc_Kind::test)) return source_->GetConnectionPoint(ORKFC_SIDE_BOTTOM);
    if (exitSide_ == 0) return source_->GetConnectionPoint(ORKFC_SIDE_BOTTOM);
    if (exitSide_ == 1)
        return source_->GetConnectionPoint(GetEndPoint().x < source_->GetConnectionPoint(ORKFC_SIDE_BOTTOM).x
                                               ? ORKFC_SIDE_LEFT
                                               : ORKFC_SIDE_RIGHT);
    return {};
}

// Returns false and leaves the stored route untouched when an end is missing. Otherwise it
// rebuilds points_, count_, rect_ and region_ from where the two items stand now, so it can be
// called again after either has moved.
bool Orkfc_CLink::Route() {
    // The document clears a link's end when it deletes that item, so an end
    // that is set is in the item list.
    if (!source_ || !target_) return false;
    Orkfc_Point S = GetStartPoint(), E = GetEndPoint();
    // The end goes into the fourth place before a route is chosen.
    points_[3] = E;
    const bool conv = target_->Is(Orkfc_Kind::converge);
    const bool side = source_->Is(Orkfc_Kind::test) && exitSide_ == 1;
    // Level of the last horizontal run, about 10 above the target, from which the link drops into
    // it.
    const int32_t yq = Orkfc_Snap(E.y - 10);
    std::vector<Orkfc_Point> r;
    // Both shapes capture S by reference, so a later change of S also moves the start of the route
    // they build. The five-point one arrives from above through yq, the four-point one sideways at
    // the target's own height.
    auto five = [&](int32_t x1) { r = {S, {x1, S.y}, {x1, yq}, {E.x, yq}, E}; };
    auto four = [&](int32_t x1) { r = {S, {x1, S.y}, {x1, E.y}, E}; };
    Orkfc_Point L = source_->GetConnectionPoint(ORKFC_SIDE_LEFT), R = source_->GetConnectionPoint(ORKFC_SIDE_RIGHT);
    if (S.y < E.y) {
        if (S.x == E.x) {
            r = {S, E};
        } else if (side) {
            if (E.x < L.x) {
                // Goes out at least 50 from the corner. With the corner at x 200 and the target at
                // 120, max(80, 50) puts the vertical at 120, right above the target. With the
                // target at 180 it runs out to 150 and comes back. Both figures are before
                // snapping.
                five(Orkfc_Snap(S.x - std::max(L.x - E.x, 50)));
            } else if (E.x > R.x) {
                five(Orkfc_Snap(S.x + std::max(E.x - R.x, 50)));
            } else {
                // The target lies within the test's width, so the vertical runs 50 outside the
                // corner the link leaves from and clears the box.
                int32_t x1 = S == L ? Orkfc_Snap(S.x - 50) : Orkfc_Snap(S.x + 50);
                if (conv) four(x1);
                else five(x1);
            }
        } else if (conv) {
            r = {S, {S.x, E.y}, E};
        } else {
            int32_t m = (S.y + E.y) / 2;
            r = {S, {S.x, m}, {E.x, m}, E};
        }
    } else if (side) {
        if (E.x < L.x) {
            Orkfc_Rect area{std::min(E.x, S.x), std::min(E.y, S.y), L.x, L.y};
            // A target up and to the left is reached from the left corner if the area between them
            // is free, and without a document it counts as free. Otherwise the link starts again
            // from the right corner and goes round.
            if (!doc_ || doc_->IsRegionFree(area, this)) {
                if (conv) {
                    int32_t mx = (E.x + S.x) / 2;
                    r = {S, {mx, S.y}, {mx, E.y}, E};
                } else {
                    five(Orkfc_Snap(S.x - std::max(L.x - E.x, 50)));
                }
            } else {
                S = R;
                int32_t x1 = Orkfc_Snap(S.x + 50);
                if (conv) four(x1);
                else five(x1);
            }
        } else if (E.x <= R.x) {
            int32_t x1 = S == L ? Orkfc_Snap(S.x - 50) : Orkfc_Snap(S.x + 50);
            if (conv) four(x1);
            else five(x1);
        } else if (conv) {
            int32_t mx = (E.x + S.x) / 2;
            r = {S, {mx, S.y}, {mx, yq}, {E.x, yq}, E};
        } else {
            four(Orkfc_Snap(S.x + std::max(E.x - R.x, 50)));
        }
    } else {
        // A link going back up from a bottom exit first drops 30, passes 50 to the left of the
        // target's x and climbs there. From (300,400) to (200,100), ignoring snapping, it runs
        // through (300,430), (150,430), (150,90) and (200,90). This six-point form is the longest,
        // so points_ must have room for six.
        int32_t y1 = Orkfc_Snap(S.y + 30), x2 = Orkfc_Snap(E.x - 50);
        if (conv) r = {S, {S.x, y1}, {x2, y1}, {x2, E.y}, E};
        else r = {S, {S.x, y1}, {x2, y1}, {x2, yq}, {E.x, yq}, E};
    }
    count_ = int32_t(r.size());
    // Routes of two or three points do not reach the fourth place, which keeps the end stored
    // above. GetConnectionPoint reads it there for the bottom side.
    for (int32_t i = 0; i < count_; ++i) points_[i] = r[size_t(i)];
    Orkfc_Rect box{points_[0].x, points_[0].y, 0, 0};
    for (int32_t i = 0; i < count_; ++i) {
        box.left = std::min(box.left, points_[i].x);
        box.top = std::min(box.top, points_[i].y);
        box.right = std::max(box.right, points_[i].x);
        box.bottom = std::max(box.bottom, points_[i].y);
    }
    rect_ = box;
    BuildRegion();
    return true;
}

bool Orkfc_CLink::Reroute() {
    // Taken before Route, which rebuilds region_. Both the old and the new area have to be
    // repainted.
    Orkfc_Rect old = region_.Box();
    bool ok = Route();
    if (ok && doc_) {
        doc_->Host().InvalidateChart(old);
        Invalidate();
    }
    return ok;
}

// The first segment that moves sideways decides. A purely vertical route, or none at all, counts
// as left to right.
bool Orkfc_CLink::IsLeftToRight() const {
    for (int32_t i = 0; i + 1 < count_; ++i)
        if (points_[i].x != points_[i + 1].x) return points_[i + 1].x > points_[i].x;
    return true;
}

bool Orkfc_CLink::GoesDownFirst() const {
    for (int32_t i = 0; i + 1 < count_; ++i)
        if (points_[i].y != points_[i + 1].y) return points_[i + 1].y > points_[i].y;
    return true;
}

// Gives each segment a band reaching 5 to either side of the line. The last band stops 5 short of
// a convergence point, so the link does not cover the marker's hit area.
void Orkfc_CLink::BuildRegion() {
    region_.Clear();
    const bool conv = target_ && target_->Is(Orkfc_Kind::converge);
    for (int32_t i = 0; i + 1 < count_; ++i) {
        Orkfc_Point a = points_[i], b = points_[i + 1];
        Orkfc_Rect band;
        bool last = i + 2 == count_;
        if (a.x == b.x) {
            band = {a.x - 5, std::min(a.y, b.y), a.x + 5, std::max(a.y, b.y)};
            if (last && conv) band.bottom -= 5;
        } else {
            band = {std::min(a.x, b.x), a.y - 5, std::max(a.x, b.x), a.y + 5};
            if (last && conv) {
                if (b.x > a.x) band.right -= 5;
                else band.left += 5;
            }
        }
        region_.AddRect(band);
    }
}

void Orkfc_CLink::MoveBy(int32_t dx, int32_t dy) {
    // Must come before the points change, while region_ still describes the old place.
    Invalidate();
    for (int32_t i = 0; i < count_; ++i) points_[i] = {points_[i].x + dx, points_[i].y + dy};
    BuildRegion();
}

// Needs a stored route, as it indexes the last point through count_. The result is negative when
// the link ends above its start.
int32_t Orkfc_CLink::GetHeight() const { return points_[count_ - 1].y - points_[0].y; }

Orkfc_Point Orkfc_CLink::GetConnectionPoint(int32_t side) const {
    switch (side) {
    case ORKFC_SIDE_TOP: return points_[0];
    case ORKFC_SIDE_BOTTOM: return points_[3];
    case ORKFC_SIDE_RIGHT: return points_[0].x < points_[1].x ? points_[1] : points_[0];
    case ORKFC_SIDE_LEFT: return points_[0].x < points_[1].x ? points_[0] : points_[1];
    case ORKFC_SIDE_CENTRE: return {anchorX_, anchorY_};
    default: return {};
    }
}

// Turns a click on the link into a place for a new item. The hit test uses the raw position with a
// tolerance of 10, and the first segment that matches wins.
Orkfc_Point Orkfc_CLink::GetInsertionPoint(int32_t x, int32_t y) {
    Orkfc_Point p{Orkfc_Snap(x), Orkfc_Snap(y)};
    const Orkfc_Point* firstDown = nullptr;
    for (int32_t i = 0; i + 1 < count_; ++i) {
        Orkfc_Point a = points_[i], b = points_[i + 1];
        if (!firstDown && a.y < b.y) firstDown = &points_[i + 1];
        Orkfc_Rect box = Orkfc_Rect{a.x, a.y, b.x, b.y}.Normalized().Grown(10);
        if (!box.Contains({x, y})) continue;
        // A hit on a horizontal run moves to the foot of the first downward segment met so far, or
        // to the second point if there was none.
        if (a.y == b.y) return firstDown ? *firstDown : points_[1];
        // Stays on the line and at least 50 below the segment's upper end. On a vertical from y
        // 100 to 300, a click at 120 gives 150 and one at 200 gives 200, before snapping.
        return {a.x, std::max(std::min(a.y, b.y) + 50, p.y)};
    }
    return p;
}

void Orkfc_CLink::Draw(Orkfc_DrawContext& dc) {
    if (!visible_) return;
    // The route is worked out afresh on each draw, so links follow items that have moved. A link
    // that has lost an end asks the document to delete it, and must return at once without
    // touching its members again.
    if (!Route()) {
        if (doc_) doc_->DeleteItem(this);
        return;
    }
    Orkfc_Painter& p = *dc.painter;
    const bool conv = target_->Is(Orkfc_Kind::converge);
    std::vector<Orkfc_Point> pts = RoutePoints();
    Orkfc_Point& last = pts.back();
    const Orkfc_Point prev = pts[pts.size() - 2];
    // Shortened before scaling, so the 5 is in chart units and matches the marker at any zoom.
    if (conv) {
        if (last.x == prev.x && last.y > prev.y) last.y -= 5;
        else if (last.y == prev.y && last.x < prev.x) last.x += 5;
        else if (last.y == prev.y && last.x > prev.x) last.x -= 5;
    }
    for (auto& pt : pts) pt = dc.Z(pt);
    track_ = region_.Box();
    const bool selected = dc.IsSelected(this);
    p.SetPen(ORKFC_BLACK, 1);
    p.Polyline(pts);
    // Arrowhead on the unscaled route.
    Orkfc_Point T = points_[count_ - 1], P = points_[count_ - 2];
    // Built from points_ because pts is already shortened and scaled. The head is 6 long and 6
    // wide: going down to a convergence point at (100,200), the tip is (100,195) and the base
    // corners are (97,189) and (103,189).
    Orkfc_Point tip = T, c1 = T, c2 = T;
    if (T.y == P.y && T.x < P.x) {
        if (conv) tip.x += 5;
        c1 = {tip.x + 6, tip.y - 3};
        c2 = {tip.x + 6, tip.y + 3};
    } else if (T.y == P.y && T.x > P.x) {
        if (conv) tip.x -= 5;
        c1 = {tip.x - 6, tip.y - 3};
        c2 = {tip.x - 6, tip.y + 3};
    } else if (T.x == P.x && T.y >= P.y) {
        if (conv) tip.y -= 5;
        c1 = {tip.x - 3, tip.y - 6};
        c2 = {tip.x + 3, tip.y - 6};
    }
    std::vector<Orkfc_Point> head{dc.Z(tip), dc.Z(c1), dc.Z(c2), dc.Z(tip)};
    p.SetBrush(ORKFC_BLACK);
    p.Polygon(head);
    if (dc.printing) return;
    // On screen the line and head are drawn again one pixel up and left in white or the highlight
    // colour, which leaves the black pass showing as an edge.
    for (auto& pt : pts) pt = {pt.x - 1, pt.y - 1};
    p.SetPen(selected ? dc.highlight : ORKFC_WHITE, 1);
    p.Polyline(pts);
    for (auto& pt : head) pt = {pt.x - 1, pt.y - 1};
    p.SetPen(selected ? dc.highlight : ORKFC_WHITE, 0);
    p.SetBrush(selected ? dc.highlight : ORKFC_WHITE);
    p.Polygon(head);
}

void Orkfc_CLink::WriteRecord(Orkfc_CTextOut& f) {
    if (!source_ || !target_) return;
    std::string from = "FROM " + source_->GetRefName(true);
    if (source_->Is(Orkfc_Kind::test)) {
        auto* test = static_cast<Orkfc_CTest*>(source_);
        bool sideExit = test->SideLink() == this;
        // The side exit carries the answer that the bottom exit does not. With yes down, the side
        // link is written as NO and the other one as YES.
        bool yes = sideExit ? !test->IsYesDown() : test->IsYesDown();
        from += yes ? ",YES" : ",NO";
    }
    f.WriteLine("LINK ");
    f.WriteLine(from);
    f.WriteLine("TO " + target_->GetRefName(true));
    f.WriteInfoHeader("Orkfc_LINK");
    f.WriteKeyInt("ParLnk", 0);
    f.WriteKeyInt("LnkDir", exitSide_);
    // Tells a convergence point's two incoming links apart: 1 marks the second one.
    if (target_->Is(Orkfc_Kind::converge))
        f.WriteKeyInt("Prev2", static_cast<Orkfc_CConverge*>(target_)->SecondIncoming() == this ? 1 : 0);
    f.WriteLine("#end_info");
    f.WriteLine("END_LINK");
}

void Orkfc_CLink::SetSource(Orkfc_CItem* item) {
    // Stored before the document is told, so what it does in LinksChanged can already see the new
    // end.
    source_ = item;
    if (doc_) doc_->LinksChanged();
}

void Orkfc_CLink::SetTarget(Orkfc_CItem* item) {
    target_ = item;
    if (doc_) doc_->LinksChanged();
}
