/*
 * Creates, lays out, hit-tests, draws and writes out the items of a chart. A new item enters its
 * document's list, derives rect_ from a snapped centre and builds region_ from rect_; later moves
 * and placements repeat that last step. Invalidate reads region_, so it has to run before the
 * geometry changes. Drawing converts rect_ through the context and splits into a screen and a
 * print rendering. The text records share one set of common keys, and steps add their code block
 * to it.
 */
#include "editors/fc/model/Orkfc_Items.h"

#include <algorithm>
#include <cstdio>

#include "editors/fc/model/Orkfc_CDoc.h"

std::string Orkfc_Format02(int32_t n) {
    // Two digits are a minimum, not a limit: 7 gives "07" and 123 gives "123". The longest
    // int32_t, with its sign and the terminator, takes 12 of the 16 bytes.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

void Orkfc_RemoveFromList(OrkfcItemList& list, const Orkfc_CItem* item) {
    // Only addresses are compared and the item itself is never read, so the cast merely matches
    // the list's element type. An item that is not in the list changes nothing.
    list.remove(const_cast<Orkfc_CItem*>(item));
}

// ---------------------------------------------------------------- base

Orkfc_CItem::Orkfc_CItem(Orkfc_CDoc* doc, int32_t number, bool visible)
    : number_(number), visible_(visible), doc_(doc) {
    // The derived part does not exist yet at this point and Kind() is still pure virtual, so
    // nothing reached from here may ask the new item for its kind. The defaulted destructor does
    // not undo the registration; whoever deletes the item has to see to the list.
    if (doc_) {
        doc_->Items().push_back(this);
        doc_->LinksChanged();
    }
}

void Orkfc_CItem::Edit(void*, uint32_t, int32_t, int32_t) {}
Orkfc_Cursor Orkfc_CItem::HandleCursor(int32_t, int32_t) { return Orkfc_Cursor::none; }
void Orkfc_CItem::PlaceInRect(const Orkfc_Rect&) {}
// 8 is the code HitSizingHandle gives for the inside of an item, so a kind without sizing handles
// reports its body for whatever point is asked.
int32_t Orkfc_CItem::HitHandle(int32_t, int32_t) { return 8; }
Orkfc_Point Orkfc_CItem::GetInsertionPoint(int32_t, int32_t) { return {}; }
std::string Orkfc_CItem::GetRefName(bool) const { return {}; }
void Orkfc_CItem::MoveBy(int32_t, int32_t) {}
Orkfc_Point Orkfc_CItem::GetConnectionPoint(int32_t) const { return {}; }
void Orkfc_CItem::Draw(Orkfc_DrawContext&) {}
void Orkfc_CItem::DrawTrackOutline(Orkfc_DrawContext&) {}
void Orkfc_CItem::WriteCopyText(Orkfc_CMemFile&) {}
void Orkfc_CItem::WriteFileText(Orkfc_CFile&) {}
void Orkfc_CItem::WriteMemInfo(Orkfc_CMemFile& f) { WriteCommonInfo(f); }
void Orkfc_CItem::WriteFileInfo(Orkfc_CFile& f) { WriteCommonInfo(f); }

void Orkfc_CItem::Invalidate() {
    // Reports the region as it stands now. Callers that move the item therefore call this first,
    // while region_ still covers the old place.
    if (doc_) doc_->Host().InvalidateChart(region_.Box());
}

// Returns the first outgoing link, not the item behind it; calling GetNext on that link gives its
// target. For a test the side link is passed over, so a walk follows the other exit. The cast
// relies on the Kind check before it.
Orkfc_CItem* Orkfc_CItem::GetNext() const {
    if (!doc_) return nullptr;
    const Orkfc_CLink* skip = Is(Orkfc_Kind::test) ? static_cast<const Orkfc_CTest*>(this)->SideLink() : nullptr;
    for (Orkfc_CLink* link : doc_->LinksFrom(this))
        if (link != skip) return link;
    return nullptr;
}

// The mirror of GetNext: the first incoming link, whose own GetPrevious gives the source. At a
// convergence point the second incoming link is passed over, so a backward walk stays on one
// branch. Null means no document or no such link.
Orkfc_CItem* Orkfc_CItem::GetPrevious() const {
    if (!doc_) return nullptr;
    const Orkfc_CLink* skip =
        Is(Orkfc_Kind::converge) ? static_cast<const Orkfc_CConverge*>(this)->SecondIncoming() : nullptr;
    for (Orkfc_CLink* link : doc_->LinksTo(this))
        if (link != skip) return link;
    return nullptr;
}

void Orkfc_CItem::SetName(const std::string& name, bool update) {
    name_ = name;
    // With update false a caller can rename many items and refresh the views once. The document's
    // modified flag is not set here.
    if (update && doc_) doc_->Host().UpdateAllViews();
}

bool Orkfc_CItem::IsSelectedIn(const std::vector<Orkfc_CItem*>& selection) const {
    return std::find(selection.begin(), selection.end(), this) != selection.end();
}

void Orkfc_CItem::WriteCommonInfo(Orkfc_CTextOut& f) {
    // Pos is the centre. The anchor could not stand in for it, because LayoutCentredBox puts the
    // anchor's y on the bottom edge.
    Orkfc_Point pos = GetConnectionPoint(ORKFC_SIDE_CENTRE);
    f.WriteKeyInt("iNb", number_);
    f.WriteKeyEscaped("Name", name_);
    f.WriteKeyPair("Pos", pos.x, pos.y);
    f.WriteKeyPair("ItemSize", rect_.Width(), rect_.Height());
}

// Corners are 0 to 3 clockwise from the top left, sides 4 to 7 clockwise from the top, 8 is the
// inside and -1 a miss. The 4-unit boxes lie wholly outside rect_, so testing the inside first
// hides none of them. For rect_ {100,100,200,140} the frame is {96,96,204,144} with centre
// (150,120): (97,97) gives 0, (202,120) gives 5 and (150,142) gives 6.
int32_t Orkfc_CItem::HitSizingHandle(int32_t x, int32_t y) const {
    Orkfc_Point p{x, y};
    if (rect_.Contains(p)) return 8;
    Orkfc_Rect g = rect_.Grown(4);
    int32_t cx = g.left + g.Width() / 2, cy = g.top + g.Height() / 2;
    const struct {
        Orkfc_Rect box;
        int32_t code;
    } boxes[] = {
        {{g.left, g.top, g.left + 4, g.top + 4}, 0},
        {{g.right - 4, g.top, g.right, g.top + 4}, 1},
        {{g.left, g.bottom - 4, g.left + 4, g.bottom}, 3},
        {{g.right - 4, g.bottom - 4, g.right, g.bottom}, 2},
        {{cx - 2, g.top, cx + 2, g.top + 4}, 4},
        {{cx - 2, g.bottom - 4, cx + 2, g.bottom}, 6},
        {{g.left, cy - 2, g.left + 4, cy + 2}, 7},
        {{g.right - 4, cy - 2, g.right, cy + 2}, 5},
    };
    for (const auto& b : boxes)
        if (b.box.Contains(p)) return b.code;
    return -1;
}

Orkfc_Cursor Orkfc_CItem::SizingCursor(int32_t x, int32_t y) const {
    switch (HitSizingHandle(x, y)) {
    case 0:
    case 2: return Orkfc_Cursor::sizeNwse;
    case 1:
    case 3: return Orkfc_Cursor::sizeNesw;
    case 4:
    case 6: return Orkfc_Cursor::sizeNs;
    case 5:
    case 7: return Orkfc_Cursor::sizeWe;
    // Takes both the inside (8) and a miss (-1), so the strip between two handles shows the move
    // cursor too.
    default: return Orkfc_Cursor::move;
    }
}

void Orkfc_CItem::DrawHandles(Orkfc_DrawContext& dc) const {
    // The frame and boxes repeat those of HitSizingHandle, here without codes. Change both
    // together, or the squares on screen no longer lie where the mouse catches them.
    Orkfc_Rect g = rect_.Grown(4);
    int32_t cx = g.left + g.Width() / 2, cy = g.top + g.Height() / 2;
    const Orkfc_Rect boxes[] = {
        {g.left, g.top, g.left + 4, g.top + 4},         {g.right - 4, g.top, g.right, g.top + 4},
        {g.right - 4, g.bottom - 4, g.right, g.bottom}, {g.left, g.bottom - 4, g.left + 4, g.bottom},
        {cx - 2, g.top, cx + 2, g.top + 4},             {g.right - 4, cy - 2, g.right, cy + 2},
        {cx - 2, g.bottom - 4, cx + 2, g.bottom},       {g.left, cy - 2, g.left + 4, cy + 2},
    };
    dc.painter->SetPen(ORKFC_BLACK, 1);
    dc.painter->SetBrush(ORKFC_BLACK);
    for (const auto& b : boxes) dc.painter->Rectangle(dc.Z(b));
}

void Orkfc_CItem::FaceColors(const Orkfc_DrawContext& dc, bool debugColored, Orkfc_Color& face,
                             Orkfc_Color& text) const {
    face = dc.itemColor;
    text = ORKFC_BLACK;
    if (dc.highlightAllowed && dc.IsSelected(this)) {
        face = dc.highlight;
        text = dc.highlightText;
    }
    // Comes last so that the debug colour wins over the selection's face. The text colour is left
    // alone: a selected item that is active in debugging keeps the highlight text.
    if (debugColored && dc.editingLocked && debugActive_) face = ORKFC_DEBUG_FILL;
}

std::string Orkfc_CItem::TitleText(const Orkfc_DrawContext& dc, int32_t available) const {
    std::string full = Orkfc_Format02(number_) + ":" + name_;
    // The width is measured in the painter's current font, so that font must be set before the
    // call. Item 5 named "Action" shows "05:Action", or just "05" when the text is as wide as the
    // space or wider.
    if (dc.painter->TextWidth(full) >= available) return Orkfc_Format02(number_);
    return full;
}

void Orkfc_CItem::LayoutCentredBox(int32_t x, int32_t y, int32_t width, int32_t height) {
    x = Orkfc_Snap(x);
    y = Orkfc_Snap(y);
    // Halving drops the odd unit, which keeps the box symmetric about its centre. For x 47, y 33,
    // width 81 and height 20 the centre snaps to (40,30), rect_ becomes {0,20,80,40} and the
    // anchor (40,40).
    int32_t hh = height / 2;
    rect_ = {x - width / 2, y - hh, x + width / 2, y + hh};
    anchorX_ = x;
    anchorY_ = y + hh;
}

void Orkfc_CItem::PlaceCentred(const Orkfc_Rect& r, int32_t shrink) {
    Invalidate();
    // Box items pass 4 to take off the handle margin that BuildRegion adds. {96,96,204,144}
    // shrinks to {100,100,200,140}, whose centre (150,120) is already on the grid. Snapping the
    // centre rather than the edges keeps the size.
    Orkfc_Rect s = r.Grown(-shrink);
    int32_t hw = s.Width() / 2, hh = s.Height() / 2;
    int32_t cx = Orkfc_Snap(s.left + hw), cy = Orkfc_Snap(s.top + hh);
    anchorX_ = cx;
    anchorY_ = cy;
    rect_ = {cx - hw, cy - hh, cx + hw, cy + hh};
    BuildRegion();
}

Orkfc_Point Orkfc_CItem::RectConnectionPoint(int32_t side) const {
    int32_t cx = rect_.left + rect_.Width() / 2, cy = rect_.top + rect_.Height() / 2;
    switch (side) {
    case ORKFC_SIDE_TOP: return {cx, rect_.top};
    case ORKFC_SIDE_BOTTOM: return {cx, rect_.bottom};
    case ORKFC_SIDE_RIGHT: return {rect_.right, cy};
    case ORKFC_SIDE_LEFT: return {rect_.left, cy};
    case ORKFC_SIDE_CENTRE: return {cx, cy};
    // An unknown side code gives the point (0,0), which a caller cannot tell from a real point
    // there.
    default: return {};
    }
}

// ---------------------------------------------------------------- BEGIN, END

Orkfc_CBeginEnd::Orkfc_CBeginEnd(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, bool begin,
                                 int32_t width, int32_t height)
    : Orkfc_CItem(doc, number, true), begin_(begin) {
    if (doc) {
        if (begin) doc->SetBegin(this);
        else doc->SetEnd(this);
    }
    name_ = begin ? "Begin" : "End";
    // Supplies font metrics when there is no document. It is a local of the whole constructor
    // because host may refer to it until the end.
    Orkfc_IDocHost fallback;
    Orkfc_IDocHost& host = doc ? doc->Host() : fallback;
    if (width <= 0) width = 8 * host.AverageCharWidth();
    if (height <= 0) height = host.FontHeight() + 10;
    // Here the anchor is the centre of the box, not the bottom edge that LayoutCentredBox stores;
    // MoveBy recomputes it the same way.
    anchorX_ = Orkfc_Snap(x);
    anchorY_ = Orkfc_Snap(y);
    int32_t hw = width / 2, hh = height / 2;
    rect_ = {anchorX_ - hw, anchorY_ - hh, anchorX_ + hw, anchorY_ + hh};
    // Inside a constructor this virtual call resolves to this class's version. The base
    // constructor could not make it, as BuildRegion is pure there and rect_ is not set yet.
    BuildRegion();
}

Orkfc_CBeginEnd::~Orkfc_CBeginEnd() {
    if (!doc_) return;
    // Clears the document's pointer only if it still names this item, so deleting a replaced BEGIN
    // or END leaves its successor registered.
    if (doc_->Begin() == this) doc_->SetBegin(nullptr);
    if (doc_->End() == this) doc_->SetEnd(nullptr);
}

void Orkfc_CBeginEnd::PlaceInRect(const Orkfc_Rect& r) { PlaceCentred(r, 0); }

std::string Orkfc_CBeginEnd::GetRefName(bool withNumber) const {
    std::string s = begin_ ? "BEGIN" : "END";
    return withNumber ? s + Orkfc_Format02(number_) : s;
}

void Orkfc_CBeginEnd::MoveBy(int32_t dx, int32_t dy) {
    // Must precede the change of rect_, since it reports the old region. The move itself does not
    // snap: a centre at 40 moved by 7 ends at 47.
    Invalidate();
    rect_ = rect_.Moved(dx, dy);
    anchorX_ = rect_.left + rect_.Width() / 2;
    anchorY_ = rect_.top + rect_.Height() / 2;
    BuildRegion();
}

void Orkfc_CBeginEnd::Draw(Orkfc_DrawContext& dc) {
    Orkfc_Painter& p = *dc.painter;
    Orkfc_Rect r = dc.Z(rect_);
    Orkfc_Color face, text;
    FaceColors(dc, true, face, text);
    if (dc.printing) {
        p.SetBrush(ORKFC_PRINT_SHADOW);
        // r has already gone through dc.Z, and on paper the shadow offset is added unconverted;
        // the screen branch converts it first. The shadow is painted before the box, which then
        // covers their overlap.
        p.RoundRect(r.Moved(dc.shadowOffset.x + 15, dc.shadowOffset.y + 15), dc.Z(16), dc.Z(16));
        p.SetBrush(ORKFC_WHITE);
        p.RoundRect(r, dc.Z(16), dc.Z(16));
        p.DrawTextLine(name_, Orkfc_TitleRect(dc, rect_).Grown(-3), Orkfc_Align::centre, ORKFC_BLACK, true,
                       ORKFC_WHITE);
        return;
    }
    Orkfc_Rect sh = r.Moved(dc.Z(dc.shadowOffset.x), dc.Z(dc.shadowOffset.y));
    Orkfc_DrawRaisedRoundBox(p, sh, dc.shadowColor, dc.shadowColor, dc.shadowColor);
    Orkfc_DrawRaisedRoundBox(p, r, ORKFC_WHITE, ORKFC_OUTLINE, face);
    p.DrawTextLine(name_, Orkfc_TitleRect(dc, rect_), Orkfc_Align::centre, text, false, face);
}

void Orkfc_CBeginEnd::DrawTrackOutline(Orkfc_DrawContext& dc) {
    dc.painter->SetNoBrush();
    dc.painter->RoundRect(dc.Z(track_), 16, 16);
}

void Orkfc_CBeginEnd::WriteRecord(Orkfc_CTextOut& f, bool file) {
    f.WriteInfoHeader(begin_ ? "Orkfc_BEGIN" : "Orkfc_END");
    WriteCommonInfo(f);
    f.WriteLine("#end_info");
    if (file) f.WriteNewLines(1);
}

void Orkfc_CBeginEnd::WriteFileText(Orkfc_CFile& f) { WriteRecord(f, true); }
// The inherited version would go through WriteCopyText, which is empty for BEGIN and END, and so
// leave them out of a snapshot.
void Orkfc_CBeginEnd::WriteSnapshotText(Orkfc_CMemFile& f) { WriteRecord(f, false); }

// ---------------------------------------------------------------- code items

void Orkfc_CCodeItem::SetLanguage(int32_t language) {
    language_ = language;
    // A language chosen here also becomes the document's default. The Orkfc_CStep constructor
    // assigns language_ directly, so creating an item does not touch that default.
    if (doc_) doc_->SetDefaultLanguage(language);
}

void Orkfc_CCodeItem::WriteCodeBlock(Orkfc_CTextOut& f) const {
    switch (language_) {
    case ORKFC_LANG_ST:
    case ORKFC_LANG_IL:
        f.WriteInfoHeader(language_ == ORKFC_LANG_ST ? "ST" : "IL");
        f.WriteLines(code_, false);
        f.WriteLine("#end_info");
        break;
    case ORKFC_LANG_LD:
        // LD code may already carry its own header. It is then written as it stands, because
        // wrapping it again would nest one info block in another.
        if (code_.find("#info= RVL") == std::string::npos) {
            f.WriteInfoHeader("RVL");
            f.WriteLines(code_, false);
            f.WriteLine("#end_info");
        } else {
            f.WriteLines(code_, false);
        }
        break;
    default: break;
    }
}

void Orkfc_CCodeItem::DrawCodePreview(Orkfc_DrawContext& dc, const Orkfc_Rect& r) const {
    // The 6 is the margin of 3 above and below that the screen text area loses, so one line must
    // still fit: a font height of 14 needs a box of at least 20.
    if (code_.empty() || r.Height() < dc.painter->FontHeight() + 6) return;
    Orkfc_Painter& p = *dc.painter;
    // LD code shows its rungs (on paper within a margin of 3), over the
    // item's face.
    if (language_ == ORKFC_LANG_LD) {
        Orkfc_Color face = ORKFC_WHITE, text = ORKFC_BLACK;
        if (!dc.printing) FaceColors(dc, true, face, text);
        // A false result falls through to the plain text drawing below. This return comes before
        // SelectCodeFont, so there is no font to restore.
        if (p.DrawLadderCode(code_, dc.printing ? r.Grown(-3) : r, dc.zoom, face)) return;
    }
    // On screen the code font is three quarters of the context's size, then zoomed: 16 at zoom 50
    // gives 12, then 6. The print formula divides step by step, so 100 gives 10, 30 and then 7
    // before dc.Z.
    int32_t height = dc.printing ? dc.Z(p.FontHeight() / 10 * 3 / 4)
                                 : Orkfc_MulDiv(Orkfc_MulDiv(dc.codeFontHeight, 3, 4), dc.zoom, 100);
    p.SelectCodeFont(height);
    Orkfc_Rect text = r.Grown(-3);
    if (dc.printing) {
        int32_t m = dc.Z(3);
        text = {r.left, r.top + m, r.right, r.bottom - m};
    }
    Orkfc_DrawWrappedText(p, code_, text, ORKFC_BLACK);
    // Pairs with SelectCodeFont. Orkfc_CIo::Draw measures and draws its title after this call, and
    // would do so in the code font without it.
    p.RestoreFont();
}

// ---------------------------------------------------------------- step

Orkfc_CStep::Orkfc_CStep(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, int32_t width, int32_t height,
                         int32_t language, bool visible)
    : Orkfc_TBoxItem(doc, number, visible) {
    Orkfc_IDocHost fallback;
    Orkfc_IDocHost& host = doc ? doc->Host() : fallback;
    if (width <= 0) width = 10 * host.AverageCharWidth() + 1;
    if (height <= 0) height = host.FontHeight() + 6;
    // Sizes have to be settled before this call, and the region built after it, because each step
    // reads the result of the one before.
    LayoutCentredBox(x, y, width, height);
    BuildRegion();
    name_ = "Action";
    language_ = language;
}

void Orkfc_CStep::Edit(void*, uint32_t mouseFlags, int32_t, int32_t) {
    if (doc_) doc_->Host().ShowCode(this, (mouseFlags & ORKFC_MK_CONTROL) != 0);
}

std::string Orkfc_CStep::GetRefName(bool withNumber) const {
    return withNumber ? "S" + Orkfc_Format02(number_) : "S";
}

void Orkfc_CStep::SetTrackRect(const Orkfc_Rect& r) {
    // A narrower rectangle is ignored as a whole, so track_ keeps the last accepted one: width 19
    // is dropped and 20 is taken. Height is not limited, and Orkfc_CIo lifts the width limit.
    if (r.Width() >= 20) track_ = r;
}

void Orkfc_CStep::Draw(Orkfc_DrawContext& dc) {
    if (!visible_) return;
    Orkfc_Painter& p = *dc.painter;
    Orkfc_Rect r = dc.Z(rect_);
    Orkfc_Color face, text;
    FaceColors(dc, true, face, text);
    Orkfc_Rect title = Orkfc_TitleRect(dc, rect_);
    if (dc.printing) {
        p.SetBrush(ORKFC_PRINT_SHADOW);
        p.Rectangle(r.Moved(dc.shadowOffset.x + 15, dc.shadowOffset.y + 15));
        p.SetBrush(ORKFC_WHITE);
        p.Rectangle(r);
        p.DrawTextLine(TitleText(dc, r.Width()), title, Orkfc_Align::centre, ORKFC_BLACK, true, ORKFC_WHITE);
        DrawCodePreview(dc, {r.left, title.top + p.FontHeight() + 3, r.right, r.bottom});
        return;
    }
    Orkfc_Rect sh = r.Moved(dc.Z(dc.shadowOffset.x), dc.Z(dc.shadowOffset.y));
    Orkfc_DrawRaisedBox(p, sh, dc.shadowColor, dc.shadowColor, dc.shadowColor);
    Orkfc_DrawRaisedBox(p, r, ORKFC_WHITE, ORKFC_OUTLINE, face);
    if (dc.highlightAllowed && dc.IsSelected(this)) DrawHandles(dc);
    p.DrawTextLine(TitleText(dc, title.Width()), title, Orkfc_Align::centre, text, false, face);
    // Starts from the full item for its bottom edge, then moves the sides in by 2 chart units and
    // the top to 3 below the title line. In a low box too little height remains and
    // DrawCodePreview draws nothing.
    Orkfc_Rect code = dc.Z(rect_.Grown(0));
    code.left = dc.Z(rect_.left + 2);
    code.right = dc.Z(rect_.right - 2);
    code.top = title.top + p.FontHeight() + 3;
    DrawCodePreview(dc, code);
}

void Orkfc_CStep::DrawTrackOutline(Orkfc_DrawContext& dc) {
    dc.painter->SetNoBrush();
    // The track rectangle starts as the region's box, which is rect_ grown by 4. Taking 4 off puts
    // the outline on the item's own edge: {96,96,204,144} is drawn as {100,100,200,140}.
    dc.painter->Rectangle(dc.Z(track_.Grown(-4)));
}

// The code block comes before the info block here and after it in WriteFileText, so the two cannot
// share one body without changing a format. Steps with I/O use both methods as well: they keep the
// STEP keyword and the S name, and InfoKind alone marks their record.
void Orkfc_CStep::WriteCopyText(Orkfc_CMemFile& f) {
    f.WriteLine("STEP " + GetRefName(true));
    WriteCodeBlock(f);
    f.WriteInfoHeader(InfoKind());
    WriteMemInfo(f);
    f.WriteLine("#end_info");
    f.WriteLine("END_STEP");
}

void Orkfc_CStep::WriteFileText(Orkfc_CFile& f) {
    f.WriteLine("STEP " + GetRefName(true));
    f.WriteInfoHeader(InfoKind());
    WriteFileInfo(f);
    f.WriteLine("#end_info");
    WriteCodeBlock(f);
    f.WriteLine("END_STEP");
}

// ---------------------------------------------------------------- step with I/O

Orkfc_CIo::Orkfc_CIo(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t language, bool visible)
    : Orkfc_CStep(doc, number, x, y, width > 0 ? width : 8 * (doc ? doc->Host().AverageCharWidth() : 7),
                  height > 0 ? height : (doc ? doc->Host().FontHeight() : 14) + 4, language, visible) {
    // Replaces the "Action" that the Orkfc_CStep constructor has just set. The default size is
    // worked out in the initializer because that constructor would fill in its own for 0; without
    // a document it comes to 56 by 18.
    name_ = "IO";
}

namespace {
std::vector<Orkfc_Point> Trapezoid(const Orkfc_Rect& r, int32_t inset) {
    // The first corner is repeated so that Polyline closes the outline. {0,0,60,20} with inset 6
    // gives (6,0), (54,0), (60,20), (0,20), (6,0).
    return {{r.left + inset, r.top}, {r.right - inset, r.top}, {r.right, r.bottom}, {r.left, r.bottom},
            {r.left + inset, r.top}};
}
}  // namespace

void Orkfc_CIo::Draw(Orkfc_DrawContext& dc) {
    if (!visible_) return;
    Orkfc_Painter& p = *dc.painter;
    Orkfc_Rect r = dc.Z(rect_);
    Orkfc_Color face, text;
    FaceColors(dc, true, face, text);
    int32_t inset = dc.printing ? dc.Z(6) : 6;
    // Drawn before the body because DrawHandles leaves its black pen and brush selected; the calls
    // below then set the body's own.
    if (!dc.printing && dc.highlightAllowed && dc.IsSelected(this)) DrawHandles(dc);
    Orkfc_Point off = dc.printing ? Orkfc_Point{dc.shadowOffset.x + 15, dc.shadowOffset.y + 15}
                                  : dc.Z(dc.shadowOffset);
    p.SetPen(ORKFC_OUTLINE, 1);
    p.SetBrush(dc.printing ? ORKFC_PRINT_SHADOW : dc.shadowColor);
    p.Polygon(Trapezoid(r.Moved(off.x, off.y), inset));
    p.SetBrush(dc.printing ? ORKFC_WHITE : face);
    p.Polygon(Trapezoid(r, inset));
    DrawCodePreview(dc, {r.left + inset, r.top + p.FontHeight() + (dc.printing ? 3 : 6), r.right - inset, r.bottom});
    Orkfc_Rect title = Orkfc_TitleRect(dc, rect_);
    title.left += 6;
    title.right -= 6;
    p.DrawTextLine(TitleText(dc, title.Width()), title, Orkfc_Align::centre, dc.printing ? ORKFC_BLACK : text,
                   true, face);
    if (!dc.printing) {
        p.SetPen(ORKFC_WHITE, 1);
        p.Polyline(Trapezoid(r.Moved(-1, -1), inset));
    }
}

void Orkfc_CIo::DrawTrackOutline(Orkfc_DrawContext& dc) {
    dc.painter->Polyline(Trapezoid(dc.Z(track_.Grown(-4)), 6));
}

// ---------------------------------------------------------------- subprogram

Orkfc_CSubProg::Orkfc_CSubProg(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, int32_t width,
                               int32_t height, bool visible)
    : Orkfc_TBoxItem(doc, number, visible) {
    Orkfc_IDocHost fallback;
    Orkfc_IDocHost& host = doc ? doc->Host() : fallback;
    if (height <= 0) height = host.FontHeight() + 4;
    if (width <= 0) width = 12 * host.AverageCharWidth() + 4;
    // name_ stays empty after construction, until Edit or SetName supplies one.
    LayoutCentredBox(x, y, width, height);
    BuildRegion();
}

void Orkfc_CSubProg::Edit(void*, uint32_t, int32_t x, int32_t y) {
    // The test uses rect_, not the region, so a double click on the 4-unit handle margin does
    // nothing. A locked editor is refused as well.
    if (!doc_ || doc_->Host().IsEditingLocked() || !rect_.Contains({x, y})) return;
    // The host works on a copy. A cancelled choice or the same name again therefore leaves both
    // the item and the modified flag as they were.
    std::string chosen = name_;
    if (doc_->Host().ChooseSubProgram(chosen) && chosen != name_) {
        name_ = chosen;
        Invalidate();
        doc_->SetModifiedFlag();
    }
}

std::string Orkfc_CSubProg::GetRefName(bool withNumber) const {
    return withNumber ? "U" + Orkfc_Format02(number_) : "U";
}

void Orkfc_CSubProg::Draw(Orkfc_DrawContext& dc) {
    if (!visible_) return;
    Orkfc_Painter& p = *dc.painter;
    Orkfc_Rect r = dc.Z(rect_);
    Orkfc_Color face, text;
    FaceColors(dc, true, face, text);
    int32_t bar = dc.printing ? dc.Z(6) : 6;
    if (dc.printing) {
        p.SetBrush(ORKFC_PRINT_SHADOW);
        p.Rectangle(r.Moved(dc.shadowOffset.x + 15, dc.shadowOffset.y + 15));
        p.SetBrush(ORKFC_WHITE);
        p.Rectangle(r);
        // The full title is drawn whatever its width; the fallback to the bare number in TitleText
        // is not used for subprograms.
        p.DrawTextLine(Orkfc_Format02(number_) + ":" + name_, Orkfc_MiddleTextRect(dc, rect_),
                       Orkfc_Align::centre, ORKFC_BLACK, true, ORKFC_WHITE);
    } else {
        p.FillRect(r.Moved(dc.Z(dc.shadowOffset.x), dc.Z(dc.shadowOffset.y)), dc.shadowColor);
        if (dc.highlightAllowed && dc.IsSelected(this)) DrawHandles(dc);
        p.SetPen(ORKFC_OUTLINE, 1);
        p.SetBrush(face);
        p.Rectangle(r);
        p.DrawTextLine(Orkfc_Format02(number_) + ":" + name_, Orkfc_TitleRect(dc, rect_), Orkfc_Align::centre,
                       text, true, face);
    }
    // Both renderings share these bars and use the pen left by the branch above. They stop at
    // bottom - 1, the last row inside the exclusive edge.
    p.Polyline({{r.left + bar, r.top}, {r.left + bar, r.bottom - 1}});
    p.Polyline({{r.right - bar, r.top}, {r.right - bar, r.bottom - 1}});
    if (!dc.printing) {
        // Drawn last, over the face and bars, as a light edge. The shift by 1 is made in chart
        // units before conversion, whereas Orkfc_CIo shifts the converted rectangle.
        Orkfc_Rect w = dc.Z(rect_.Moved(-1, -1));
        p.SetPen(ORKFC_WHITE, 1);
        p.Polyline({{w.left, w.top}, {w.right - 1, w.top}, {w.right - 1, w.bottom - 1}, {w.left, w.bottom - 1},
                    {w.left, w.top}});
        p.Polyline({{w.left + 6, w.top}, {w.left + 6, w.bottom - 1}});
        p.Polyline({{w.right - 6, w.top}, {w.right - 6, w.bottom - 1}});
    }
}

void Orkfc_CSubProg::DrawTrackOutline(Orkfc_DrawContext& dc) {
    Orkfc_Rect r = dc.Z(track_.Grown(-4));
    dc.painter->SetNoBrush();
    dc.painter->Rectangle(r);
    dc.painter->Polyline({{r.left + 6, r.top}, {r.left + 6, r.bottom - 1}});
    dc.painter->Polyline({{r.right - 6, r.top}, {r.right - 6, r.bottom - 1}});
}

// One layout serves both copy and file. The chosen subprogram is recorded only through the Name
// key of the common info, as there is no code block.
void Orkfc_CSubProg::WriteRecord(Orkfc_CTextOut& f) {
    f.WriteLine("SUBPROGRAM " + GetRefName(true));
    f.WriteInfoHeader("Orkfc_SUBPROG");
    WriteCommonInfo(f);
    f.WriteLine("#end_info");
    f.WriteLine("END_SUBPROGRAM");
}
