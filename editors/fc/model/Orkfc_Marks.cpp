// Tests, comments, connectors and convergence points.
#include <algorithm>

#include "editors/fc/model/Orkfc_CDoc.h"
#include "editors/fc/model/Orkfc_Items.h"

// ---------------------------------------------------------------- test

Orkfc_CTest::Orkfc_CTest(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, int32_t language, int32_t width,
                         int32_t height, bool yesDown, bool visible)
    : Orkfc_TBoxItem(doc, number, visible), yesDown_(yesDown) {
    // A test without a document still needs font measures for its default size, so a plain host
    // object stands in.
    Orkfc_IDocHost fallback;
    Orkfc_IDocHost& host = doc ? doc->Host() : fallback;
    if (height <= 0) height = host.FontHeight() + 4;
    if (width <= 0) width = 12 * host.AverageCharWidth();
    LayoutCentredBox(x, y, width, height);
    // inner_ is the box without its two slanted ends, each half the height wide: a box 40 high
    // loses 20 on both sides. It depends on rect_, so the box must be laid out first.
    int32_t e = rect_.Height() / 2;
    inner_ = {rect_.left + e, rect_.top, rect_.right - e, rect_.bottom};
    // Also builds the hit region as its last step.
    LayoutLabels(nullptr);
    name_ = "Test";
    language_ = language;
}

// A click in the box opens the code and passes on whether Ctrl was held. A click on either label
// swaps yes and no, unless editing is locked.
void Orkfc_CTest::Edit(void*, uint32_t mouseFlags, int32_t x, int32_t y) {
    if (!doc_) return;
    if (rect_.Contains({x, y})) {
        doc_->Host().ShowCode(this, (mouseFlags & ORKFC_MK_CONTROL) != 0);
    } else if ((sideLabel_.Contains({x, y}) || bottomLabel_.Contains({x, y})) && !doc_->Host().IsEditingLocked()) {
        ToggleYesDown();
    }
}

// Swaps the meaning of the two exits without touching the links. A link's WriteRecord reads this
// flag, so the YES and NO it writes change places too. The labels need no new layout, since both
// are as wide as the wider word.
void Orkfc_CTest::ToggleYesDown() {
    if (!doc_ || doc_->IsReadOnly()) return;
    yesDown_ = !yesDown_;
    doc_->SetModifiedFlag();
    Invalidate();
}

void Orkfc_CTest::PlaceInRect(const Orkfc_Rect& r) {
    // The margin of 4 is the one BuildRegion adds around the box and DrawTrackOutline takes off
    // the tracking rectangle.
    PlaceCentred(r, 4);
    int32_t e = rect_.Height() / 2;
    inner_ = {rect_.left + e, rect_.top, rect_.right - e, rect_.bottom};
    LayoutLabels(nullptr);
}

std::string Orkfc_CTest::GetRefName(bool withNumber) const {
    return withNumber ? "T" + Orkfc_Format02(number_) : "T";
}

// The labels belong to the hit region because Edit reacts to clicks on them. LayoutLabels
// therefore calls this after it has placed both.
void Orkfc_CTest::BuildRegion() {
    region_.Clear();
    region_.AddRect(rect_.Grown(4));
    region_.AddRect(bottomLabel_);
    region_.AddRect(sideLabel_);
}

void Orkfc_CTest::MoveBy(int32_t dx, int32_t dy) {
    // Marks the old area while region_ still describes it. LayoutLabels rebuilds the region
    // further down.
    Invalidate();
    rect_ = rect_.Moved(dx, dy);
    anchorX_ += dx;
    anchorY_ += dy;
    int32_t e = rect_.Height() / 2;
    inner_ = {rect_.left + e, rect_.top, rect_.right - e, rect_.bottom};
    LayoutLabels(nullptr);
}

void Orkfc_CTest::SetTrackRect(const Orkfc_Rect& r) {
    // The slanted ends take up the full height between them, so this keeps at least 20 of flat
    // edge. A size of 60 by 40 is accepted. One of 59 by 40 is ignored and the previous tracking
    // rectangle stays.
    if (r.Width() - r.Height() >= 20) track_ = r;
}

// Places the yes and no labels in chart units. During drawing the painter measures the text,
// otherwise the host does.
void Orkfc_CTest::LayoutLabels(const Orkfc_DrawContext* dc) {
    int32_t w, h;
    if (dc) {
        w = std::max(dc->painter->TextWidth("No"), dc->painter->TextWidth("Yes"));
        h = dc->painter->FontHeight();
        // The painter measures at the current zoom, so the result is scaled back: 40 wide at 200
        // percent becomes 20.
        w = Orkfc_MulDiv(w, 100, dc->zoom);
        h = Orkfc_MulDiv(h, 100, dc->zoom);
    } else {
        Orkfc_IDocHost fallback;
        Orkfc_IDocHost& host = doc_ ? doc_->Host() : fallback;
        w = std::max(host.TextWidth("No"), host.TextWidth("Yes"));
        h = host.FontHeight();
    }
    // The side label rests on the line through the side corners, so it stands just above a link
    // leaving there.
    int32_t centre = rect_.top + rect_.Height() / 2;
    sideLabel_.bottom = centre;
    sideLabel_.top = centre - h;
    // Puts the label on the side where the link's stored route begins. It goes left if the first
    // point is the left corner, and right in other cases. sideRight_ tells Draw which way to align
    // the text.
    auto placeBy = [&](const Orkfc_CLink* link) {
        Orkfc_Point first = link->RoutePoints().empty() ? Orkfc_Point{} : link->RoutePoints().front();
        if (first == GetConnectionPoint(ORKFC_SIDE_LEFT) && !(first == GetConnectionPoint(ORKFC_SIDE_RIGHT))) {
            sideLabel_.left = rect_.left - 5 - w;
            sideLabel_.right = rect_.left - 5;
            sideRight_ = false;
        } else {
            sideLabel_.left = rect_.right + 5;
            sideLabel_.right = rect_.right + 5 + w;
            sideRight_ = true;
        }
    };
    if (!sideLink_) {
        sideLabel_.left = rect_.right + 5;
        sideLabel_.right = rect_.right + 5 + w;
        sideRight_ = true;
    } else if (sideLink_->ExitSide() == 1) {
        placeBy(sideLink_);
    } else {
        // The side link does not use the side exit here, so the following link may be the one that
        // does, and the label then goes by its route.
        Orkfc_CItem* main = GetNext();
        if (main && main->Is(Orkfc_Kind::link) && static_cast<Orkfc_CLink*>(main)->ExitSide() == 1) {
            placeBy(static_cast<Orkfc_CLink*>(main));
        } else {
            sideLabel_.left = rect_.left;
            sideLabel_.right = rect_.right;
        }
    }
    // Just right of the centre line, so a link leaving from the bottom does not run through the
    // text.
    bottomLabel_.left = rect_.left + rect_.Width() / 2 + 3;
    bottomLabel_.top = rect_.bottom + 2;
    bottomLabel_.right = bottomLabel_.left + w;
    bottomLabel_.bottom = rect_.bottom + 2 + h;
    BuildRegion();
}

// The slants are half the height wide, which brings both side points to mid-height. A box from
// (0,0) to (100,40) gives (20,0), (80,0), (100,20), (80,40), (20,40), (0,20), and the first corner
// is repeated to close the outline for Polyline.
std::vector<Orkfc_Point> Orkfc_CTest::Hexagon(const Orkfc_Rect& r) const {
    int32_t d = r.Height() / 2;
    return {{r.left + d, r.top},  {r.right - d, r.top}, {r.right, r.top + d}, {r.right - d, r.bottom},
            {r.left + d, r.bottom}, {r.left, r.top + d}, {r.left + d, r.top}};
}

void Orkfc_CTest::Draw(Orkfc_DrawContext& dc) {
    if (!visible_) return;
    Orkfc_Painter& p = *dc.painter;
    // Done on each draw because the label size depends on the painter's font and the side on the
    // link's current route.
    LayoutLabels(&dc);
    Orkfc_Rect r = dc.Z(rect_);
    int32_t d = r.Height() / 2;
    Orkfc_Color face, text;
    FaceColors(dc, true, face, text);
    p.SetPen(ORKFC_OUTLINE, dc.IsSelected(this) && !dc.printing ? 2 : 1);
    if (!dc.printing && dc.highlightAllowed && dc.IsSelected(this)) DrawHandles(dc);
    // On paper the shadow offset gets 15 more and is not scaled, while on screen it follows the
    // zoom.
    Orkfc_Point off = dc.printing ? Orkfc_Point{dc.shadowOffset.x + 15, dc.shadowOffset.y + 15}
                                  : dc.Z(dc.shadowOffset);
    p.SetBrush(dc.printing ? ORKFC_PRINT_SHADOW : dc.shadowColor);
    // The shadow goes first, so that the filled shape covers all but its edge.
    p.Polygon(Hexagon(r.Moved(off.x, off.y)));
    p.SetBrush(dc.printing ? ORKFC_WHITE : face);
    p.Polygon(Hexagon(r));
    // The preview starts one text line down, below the title, and stays between the slanted ends.
    DrawCodePreview(dc, {r.left + d, r.top + p.FontHeight() + (dc.printing ? 3 : 6), r.right - d, r.bottom});
    Orkfc_Rect title = Orkfc_TitleRect(dc, rect_);
    title.left += d;
    title.right -= d;
    p.DrawTextLine(TitleText(dc, title.Width()), title, Orkfc_Align::centre, dc.printing ? ORKFC_BLACK : text,
                   true, face);
    // The side label shows the opposite of the bottom one, in line with what a link's WriteRecord
    // writes.
    p.DrawTextLine(yesDown_ ? "No" : "Yes", dc.Z(sideLabel_), sideRight_ ? Orkfc_Align::left : Orkfc_Align::right,
                   ORKFC_BLACK, true, face);
    Orkfc_Rect bottom = dc.printing ? bottomLabel_.Moved(0, 2) : bottomLabel_;
    p.DrawTextLine(yesDown_ ? "Yes" : "No", dc.Z(bottom), Orkfc_Align::left, ORKFC_BLACK, true, face);
    // Screen only: a white outline one pixel up and left gives the shape a light edge.
    if (!dc.printing) {
        p.SetPen(ORKFC_WHITE, 1);
        p.Polyline(Hexagon(r.Moved(-1, -1)));
    }
}

void Orkfc_CTest::DrawTrackOutline(Orkfc_DrawContext& dc) {
    dc.painter->Polyline(Hexagon(dc.Z(track_.Grown(-4))));
}

void Orkfc_CTest::WriteInfo(Orkfc_CTextOut& f) {
    f.WriteInfoHeader("Orkfc_TEST");
    WriteCommonInfo(f);
    f.WriteKeyInt("bYDown", yesDown_ ? 1 : 0);
    f.WriteLine("#end_info");
}

// Puts the code block before the info block, whereas WriteFileText writes them the other way
// round. A change to one form does not carry over to the other.
void Orkfc_CTest::WriteCopyText(Orkfc_CMemFile& f) {
    f.WriteLine("TEST " + GetRefName(true));
    WriteCodeBlock(f);
    WriteInfo(f);
    f.WriteLine("END_TEST");
}

void Orkfc_CTest::WriteFileText(Orkfc_CFile& f) {
    f.WriteLine("TEST " + GetRefName(true));
    WriteInfo(f);
    WriteCodeBlock(f);
    f.WriteLine("END_TEST");
}

// ---------------------------------------------------------------- comment

Orkfc_CComment::Orkfc_CComment(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, int32_t width,
                               int32_t height, bool visible)
    : Orkfc_TBoxItem(doc, number, visible) {
    Orkfc_IDocHost fallback;
    Orkfc_IDocHost& host = doc ? doc->Host() : fallback;
    // A width or height of zero or less asks for the default, 14 average characters by two text
    // lines.
    if (width <= 0) width = 14 * host.AverageCharWidth();
    if (height <= 0) height = 2 * host.FontHeight();
    LayoutCentredBox(x, y, width, height);
    BuildRegion();
    // name_ holds the comment's whole text: Draw wraps it into the note and WriteRecord saves it.
    name_ = "Comment";
}

void Orkfc_CComment::Edit(void* view, uint32_t, int32_t, int32_t) {
    // Needs a view to open the editor on, so a call without one does nothing.
    if (!doc_ || !view || doc_->Host().IsEditingLocked()) return;
    doc_->Host().OpenCommentEditor(this, view);
}

void Orkfc_CComment::Draw(Orkfc_DrawContext& dc) {
    if (!visible_) return;
    Orkfc_Painter& p = *dc.painter;
    Orkfc_Rect r = dc.Z(rect_);
    Orkfc_Color face, text;
    FaceColors(dc, false, face, text);
    // Keeps 10 more free on the right, where the note has its folded corner.
    Orkfc_Rect textRect{r.left + 2, r.top + 1, r.right - 2 - 10, r.bottom - 1};
    if (dc.printing) {
        int32_t fold = dc.Z(10);
        p.SetBrush(ORKFC_PRINT_SHADOW);
        p.Polygon(Orkfc_NotePolygon(r.Moved(dc.shadowOffset.x + 15, dc.shadowOffset.y + 15), fold));
        p.SetBrush(ORKFC_WHITE);
        p.Polygon(Orkfc_NotePolygon(r, fold));
        Orkfc_DrawWrappedText(p, name_, textRect, ORKFC_BLACK);
        // Printing ends here, so selection handles and screen colours do not reach the paper.
        return;
    }
    Orkfc_Rect sh = r.Moved(dc.Z(dc.shadowOffset.x), dc.Z(dc.shadowOffset.y));
    Orkfc_DrawRaisedNote(p, sh, dc.shadowColor, dc.shadowColor, dc.shadowColor);
    Orkfc_DrawRaisedNote(p, r, ORKFC_WHITE, ORKFC_OUTLINE, face);
    if (dc.highlightAllowed && dc.IsSelected(this)) DrawHandles(dc);
    Orkfc_DrawWrappedText(p, name_, textRect, text);
}

void Orkfc_CComment::DrawTrackOutline(Orkfc_DrawContext& dc) {
    Orkfc_Rect r = dc.Z(track_);
    dc.painter->Polyline(Orkfc_NotePolygon(r, 10));
    // Adds the two inner edges of the fold, which the note's outline leaves out.
    dc.painter->Polyline({{r.right - 10, r.top}, {r.right - 10, r.top + 10}, {r.right, r.top + 10}});
}

// Saves the centre and size instead of the corners. The number is optional, and the file form adds
// a line break after the block.
void Orkfc_CComment::WriteRecord(Orkfc_CTextOut& f, bool file, bool withNumber) {
    Orkfc_Point pos = GetConnectionPoint(ORKFC_SIDE_CENTRE);
    f.WriteInfoHeader("Orkfc_COMMENT");
    if (withNumber) f.WriteKeyInt("iNb", number_);
    f.WriteKeyPair("Pos", pos.x, pos.y);
    f.WriteKeyPair("ItemSize", rect_.Width(), rect_.Height());
    f.WriteKeyLines("ComTxt", name_, true);
    f.WriteLine("#end_info");
    if (file) f.WriteNewLines(1);
}

// ---------------------------------------------------------------- connector

Orkfc_CConnector::Orkfc_CConnector(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, bool visible)
    : Orkfc_CItem(doc, number, visible) {
    name_ = "Connect";
    Layout(x, y);
}

// Snaps the centre first, so the 30 by 30 box sits evenly around a grid point. The label hangs on
// the box and the region on both, which fixes the order of the last two calls.
void Orkfc_CConnector::Layout(int32_t x, int32_t y) {
    x = Orkfc_Snap(x);
    y = Orkfc_Snap(y);
    rect_ = {x - 15, y - 15, x + 15, y + 15};
    anchorX_ = x;
    anchorY_ = y + 15;
    LayoutLabel();
    BuildRegion();
}

// Leaves the label empty without a target or a document. Otherwise it starts 4 to the right of the
// circle and is as wide as the target's name.
void Orkfc_CConnector::LayoutLabel() {
    label_ = {};
    Orkfc_CItem* target = GetTarget();
    if (target && doc_) {
        int32_t cx = doc_->Host().TextWidth(target->GetName());
        label_ = {rect_.right + 4, rect_.top + 7, rect_.right + 4 + cx, rect_.bottom - 1};
    }
}

void Orkfc_CConnector::BuildRegion() {
    region_.Clear();
    region_.AddRect(rect_);
    region_.AddRect(label_);
}

// The number is the lasting reference and the pointer is looked up when first needed. A connector
// can thus be given its target's number before that item exists: a failed lookup leaves the
// pointer null and the next call tries again. A number of -1 means no target.
Orkfc_CItem* Orkfc_CConnector::GetTarget() {
    // The document drops the pointer when it deletes the target.
    if (!target_ && targetNumber_ != -1 && doc_) target_ = doc_->FindItemById(targetNumber_);
    return target_;
}

void Orkfc_CConnector::SetTarget(int32_t number) {
    SetTarget(number, (number == -1 || !doc_) ? nullptr : doc_->FindItemById(number));
}

// The number -1 clears the target, whatever item is passed. With another number the item may be
// null, and GetTarget then looks it up during the layout below.
void Orkfc_CConnector::SetTarget(int32_t number, Orkfc_CItem* item) {
    targetNumber_ = number;
    target_ = number == -1 ? nullptr : item;
    // The label may change its width with the new target, so the area is marked both before and
    // after the layout.
    Invalidate();
    // Laid out again around its centre, so setting a target never moves it.
    Orkfc_Point c = GetConnectionPoint(ORKFC_SIDE_CENTRE);
    Layout(c.x, c.y);
    Invalidate();
}

void Orkfc_CConnector::Edit(void*, uint32_t, int32_t, int32_t) {
    if (!doc_) return;
    // Taken before connecting, so the snapshot still holds the old target.
    doc_->PushUndoSnapshot();
    doc_->ConnectConnector(this);
}

// Takes its size from r, unlike Layout with its fixed 30. Halving drops an odd unit: a width of 31
// gives a circle 30 wide.
void Orkfc_CConnector::PlaceInRect(const Orkfc_Rect& r) {
    Invalidate();
    int32_t hw = r.Width() / 2, hh = r.Height() / 2;
    int32_t cx = Orkfc_Snap(r.left + hw), cy = Orkfc_Snap(r.top + hh);
    anchorX_ = cx;
    anchorY_ = cy;
    rect_ = {cx - hw, cy - hh, cx + hw, cy + hh};
    LayoutLabel();
    BuildRegion();
}

std::string Orkfc_CConnector::GetRefName(bool withNumber) const {
    return withNumber ? "J" + Orkfc_Format02(number_) : "J";
}

void Orkfc_CConnector::MoveBy(int32_t dx, int32_t dy) {
    Invalidate();
    rect_ = rect_.Moved(dx, dy);
    // Shifted along without measuring the name again. An empty label is left as it is.
    if (!label_.IsEmpty()) label_ = label_.Moved(dx, dy);
    BuildRegion();
}

void Orkfc_CConnector::Draw(Orkfc_DrawContext& dc) {
    if (!visible_) return;
    Orkfc_Painter& p = *dc.painter;
    Orkfc_Rect r = dc.Z(rect_);
    Orkfc_Color face, text;
    FaceColors(dc, false, face, text);
    if (dc.printing) {
        p.SetBrush(ORKFC_PRINT_SHADOW);
        p.Ellipse(r.Moved(dc.shadowOffset.x + 15, dc.shadowOffset.y + 15));
        p.SetBrush(ORKFC_WHITE);
        p.Ellipse(r);
    } else {
        Orkfc_DrawRaisedEllipse(p, r.Moved(dc.Z(dc.shadowOffset.x), dc.Z(dc.shadowOffset.y)), dc.shadowColor,
                                dc.shadowColor, dc.shadowColor);
        Orkfc_DrawRaisedEllipse(p, r, ORKFC_WHITE, ORKFC_OUTLINE, face);
    }
    Orkfc_CItem* target = GetTarget();
    // Without a target the circle stays blank. With one, its number goes inside and its name to
    // the right.
    if (!target) return;
    p.DrawTextLine(Orkfc_Format02(target->Number()),
                   dc.printing ? Orkfc_MiddleTextRect(dc, rect_) : Orkfc_TitleRect(dc, rect_), Orkfc_Align::centre,
                   dc.printing ? ORKFC_BLACK : text, dc.printing, face);
    p.DrawTextLine(target->GetName(), dc.Z(label_), Orkfc_Align::left, ORKFC_BLACK, true, face);
}

void Orkfc_CConnector::DrawTrackOutline(Orkfc_DrawContext& dc) {
    // Without a brush the ellipse is an outline, so the chart stays visible inside it while
    // tracking.
    dc.painter->SetNoBrush();
    dc.painter->Ellipse(dc.Z(track_));
}

void Orkfc_CConnector::WriteRecord(Orkfc_CTextOut& f) {
    // Looks up a target known so far by its number, so that its name can be written. With no
    // target the TO line is still written, with nothing after the word.
    Orkfc_CItem* target = GetTarget();
    f.WriteLine("CONNECTOR " + GetRefName(true));
    f.WriteLine("TO " + (target ? target->GetRefName(true) : std::string()));
    f.WriteInfoHeader("Orkfc_CONNECTOR");
    WriteCommonInfo(f);
    f.WriteLine("#end_info");
    f.WriteLine("END_CONNECTOR");
}

// ---------------------------------------------------------------- convergence point

Orkfc_CConverge::Orkfc_CConverge(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, bool visible)
    : Orkfc_CItem(doc, number, visible) {
    name_ = "ConvPoint";
    Layout(x, y);
}

// Derives the whole shape from one snapped centre, so box, corners and region cannot drift apart.
// For (100,100) the corners are (100,95), (105,100), (100,105) and (95,100). The 5 is also what
// links cut off their last segment, so the two must change together.
void Orkfc_CConverge::Layout(int32_t x, int32_t y) {
    anchorX_ = x = Orkfc_Snap(x);
    anchorY_ = y = Orkfc_Snap(y);
    rect_ = {x - 5, y - 5, x + 5, y + 5};
    rhombus_[0] = {x, y - 5};
    rhombus_[1] = {x + 5, y};
    rhombus_[2] = {x, y + 5};
    rhombus_[3] = {x - 5, y};
    BuildRegion();
}

void Orkfc_CConverge::BuildRegion() {
    // The hit area is the diamond, so the corners of the surrounding box do not count.
    region_.SetPolygon({rhombus_[0], rhombus_[1], rhombus_[2], rhombus_[3]});
}

void Orkfc_CConverge::PlaceInRect(const Orkfc_Rect& r) {
    Invalidate();
    // Uses just the middle of r, as the marker keeps its fixed size.
    Layout(r.left + r.Width() / 2, r.top + r.Height() / 2);
}

void Orkfc_CConverge::MoveBy(int32_t dx, int32_t dy) {
    Invalidate();
    // Goes through Layout, which snaps the moved centre to the grid again.
    Layout(anchorX_ + dx, anchorY_ + dy);
}

std::string Orkfc_CConverge::GetRefName(bool withNumber) const {
    return withNumber ? "P" + Orkfc_Format02(number_) : "P";
}

// Links ending here ask for the centre, while one starting here leaves from the bottom corner.
Orkfc_Point Orkfc_CConverge::GetConnectionPoint(int32_t side) const {
    switch (side) {
    case ORKFC_SIDE_TOP: return rhombus_[0];
    case ORKFC_SIDE_BOTTOM: return rhombus_[2];
    case ORKFC_SIDE_RIGHT: return rhombus_[1];
    case ORKFC_SIDE_LEFT: return rhombus_[3];
    case ORKFC_SIDE_CENTRE: return {anchorX_, anchorY_};
    default: return {};
    }
}

void Orkfc_CConverge::Draw(Orkfc_DrawContext& dc) {
    if (!visible_) return;
    Orkfc_Painter& p = *dc.painter;
    Orkfc_Rect r = dc.Z(rect_);
    if (dc.printing) {
        p.SetBrush(ORKFC_PRINT_SHADOW);
        p.Ellipse(r.Moved(dc.shadowOffset.x + 16, dc.shadowOffset.y + 16));
        p.SetBrush(0x00E9E9E9);
        p.Ellipse(r);
        // Returns before the selection colour is chosen, so a selected point prints like the
        // others.
        return;
    }
    p.SetPen(dc.shadowColor, 0);
    p.SetBrush(dc.shadowColor);
    // The offset is added in chart units and then scaled, so the shadow follows the zoom.
    p.Ellipse(dc.Z(rect_.Moved(dc.shadowOffset.x - 1, dc.shadowOffset.y - 1)));
    p.SetPen(ORKFC_OUTLINE, 1);
    p.SetBrush(dc.IsSelected(this) ? dc.highlight : dc.itemColor);
    p.Ellipse(r);
}

void Orkfc_CConverge::DrawTrackOutline(Orkfc_DrawContext& dc) {
    Orkfc_Rect t = dc.Z(track_);
    int32_t x0 = t.left, y0 = t.top;
    // Five points for four corners: the top one is repeated to close the diamond.
    dc.painter->Polyline({{x0 + 5, y0}, {x0 + 10, y0 + 5}, {x0 + 5, y0 + 10}, {x0, y0 + 5}, {x0 + 5, y0}});
}

// Writes nothing about the links that meet here. They name this point in their own FROM and TO
// lines.
void Orkfc_CConverge::WriteRecord(Orkfc_CTextOut& f) {
    f.WriteLine("POINT " + GetRefName(true));
    f.WriteInfoHeader("Orkfc_CONVPOINT");
    WriteCommonInfo(f);
    f.WriteLine("#end_info");
    f.WriteLine("END_POINT");
}
