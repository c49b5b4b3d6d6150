/*
 * Turns painter calls into text lines and composes the raised shapes and text bands of chart items
 * out of painter calls. The recording painter appends its lines to calls in call order, so the
 * order in which a shape sets pen, brush and outline is part of the record. The raised shapes take
 * device rectangles and work by overpainting, with the face last. The band helpers take chart
 * rectangles and apply the zoom themselves, so their results must not be scaled again.
 */
#include "editors/fc/model/Orkfc_Painter.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string RectText(const Orkfc_Rect& r) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
    return buf;
}

std::string PointsText(const std::vector<Orkfc_Point>& points) {
    std::string s;
    for (const auto& p : points) s += std::string("(").append(std::to_string(p.x)) + "," + std::to_string(p.y) + ")";
    return s;
}

std::string ColorText(Orkfc_Color c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", unsigned(c));
    return buf;
}

// Each layer of a raised shape in a solid pen and brush of its colour.
template <class Shape>
void Layers(Orkfc_Painter& p, const Orkfc_Rect& r, Orkfc_Color light, Orkfc_Color dark, Orkfc_Color face,
            Shape shape) {
    // The layers overlap and the later one wins, so their order matters. For r = (0,0,20,10) light
    // covers (0,0,19,9), dark (1,1,20,10) and face (1,1,19,9), which leaves light showing at the
    // left and top and dark at the right and bottom.
    p.SetPen(light, 1);
    p.SetBrush(light);
    shape({r.left, r.top, r.right - 1, r.bottom - 1});
    p.SetPen(dark, 1);
    p.SetBrush(dark);
    shape({r.left + 1, r.top + 1, r.right, r.bottom});
    p.SetPen(face, 1);
    p.SetBrush(face);
    shape({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
}

}  // namespace

void Orkfc_RecordingPainter::SetPen(Orkfc_Color color, int32_t width, bool dotted) {
    calls.push_back("pen " + ColorText(color) + " " + std::to_string(width) + (dotted ? " dotted" : ""));
}
void Orkfc_RecordingPainter::SetBrush(Orkfc_Color color) { calls.push_back("brush " + ColorText(color)); }
void Orkfc_RecordingPainter::SetNoBrush() { calls.push_back("brush none"); }
void Orkfc_RecordingPainter::Rectangle(const Orkfc_Rect& r) { calls.push_back("rect " + RectText(r)); }
void Orkfc_RecordingPainter::RoundRect(const Orkfc_Rect& r, int32_t w, int32_t h) {
    calls.push_back("roundrect " + RectText(r) + " " + std::to_string(w) + "x" + std::to_string(h));
}
void Orkfc_RecordingPainter::Ellipse(const Orkfc_Rect& r) { calls.push_back("ellipse " + RectText(r)); }
void Orkfc_RecordingPainter::Polygon(const std::vector<Orkfc_Point>& pts) {
    calls.push_back("polygon " + PointsText(pts));
}
void Orkfc_RecordingPainter::Polyline(const std::vector<Orkfc_Point>& pts) {
    calls.push_back("polyline " + PointsText(pts));
}
void Orkfc_RecordingPainter::FillRect(const Orkfc_Rect& r, Orkfc_Color c) {
    calls.push_back("fill " + RectText(r) + " " + ColorText(c));
}
void Orkfc_RecordingPainter::Draw3dRect(const Orkfc_Rect& r, Orkfc_Color tl, Orkfc_Color br) {
    calls.push_back("3d " + RectText(r) + " " + ColorText(tl) + " " + ColorText(br));
}
void Orkfc_RecordingPainter::DrawTextLine(const std::string& text, const Orkfc_Rect& r, Orkfc_Align align,
                                          Orkfc_Color textColor, bool, Orkfc_Color) {
    // The transparent flag and the background are left out of the line, so two calls that differ
    // in those alone record the same text.
    const char* a = align == Orkfc_Align::left ? "left" : align == Orkfc_Align::centre ? "centre" : "right";
    calls.push_back("text \"" + text + "\" " + RectText(r) + " " + a + " " + ColorText(textColor));
}
bool Orkfc_RecordingPainter::DrawLadderCode(const std::string& code, const Orkfc_Rect& r, int32_t zoom,
                                            Orkfc_Color background) {
    // A refusal records nothing. When the code is taken, the line holds its length in bytes, not
    // its contents.
    if (!drawsLadder) return false;
    calls.push_back("ladder " + std::to_string(code.size()) + " " + RectText(r) + " " + std::to_string(zoom) + " " +
                    ColorText(background));
    return true;
}

void Orkfc_RecordingPainter::DrawWrappedText(const std::string& text, const Orkfc_Rect& r, Orkfc_Color c) {
    calls.push_back("wrapped \"" + text + "\" " + RectText(r) + " " + ColorText(c));
}

bool Orkfc_DrawContext::IsSelected(const void* item) const {
    return std::find(selection.begin(), selection.end(), item) != selection.end();
}

void Orkfc_DrawRaisedRoundBox(Orkfc_Painter& p, const Orkfc_Rect& r, Orkfc_Color light, Orkfc_Color dark,
                              Orkfc_Color face) {
    Layers(p, r, light, dark, face, [&](const Orkfc_Rect& x) { p.RoundRect(x, 16, 16); });
}

void Orkfc_DrawRaisedEllipse(Orkfc_Painter& p, const Orkfc_Rect& r, Orkfc_Color light, Orkfc_Color dark,
                             Orkfc_Color face) {
    Layers(p, r, light, dark, face, [&](const Orkfc_Rect& x) { p.Ellipse(x); });
}

void Orkfc_DrawRaisedBox(Orkfc_Painter& p, const Orkfc_Rect& r, Orkfc_Color light, Orkfc_Color dark,
                         Orkfc_Color face) {
    p.Draw3dRect(r, light, dark);
    p.Draw3dRect(r.Grown(-1), dark, light);
    p.FillRect(r.Grown(-2), face);
}

std::vector<Orkfc_Point> Orkfc_NotePolygon(const Orkfc_Rect& r, int32_t fold) {
    // The first point is repeated at the end so that the points close a polyline too. For r =
    // (0,0,100,50) and fold 10 the cut corner runs from (90,0) to (100,10).
    return {{r.left, r.top},     {r.right - fold, r.top}, {r.right, r.top + fold},
            {r.right, r.bottom}, {r.left, r.bottom},      {r.left, r.top}};
}

void Orkfc_DrawRaisedNote(Orkfc_Painter& p, const Orkfc_Rect& r, Orkfc_Color light, Orkfc_Color dark,
                          Orkfc_Color face) {
    p.SetPen(light, 1);
    p.SetBrush(light);
    p.Polygon(Orkfc_NotePolygon(r, 10));
    p.SetPen(dark, 1);
    p.SetBrush(dark);
    // Moved in by one at the left and top, with a fold of 9 instead of 10 so that the cut stays on
    // the light layer's diagonal: for right 100 and top 0 it runs from (91,1) to (100,10), the
    // light one from (90,0) to (100,10).
    p.Polygon({{r.left + 1, r.top + 1},
               {r.right - 9, r.top + 1},
               {r.right, r.top + 10},
               {r.right, r.bottom},
               {r.left + 1, r.bottom},
               {r.left + 1, r.top + 1}});
    p.SetPen(face, 1);
    p.SetBrush(face);
    p.Polygon(Orkfc_NotePolygon(r.Grown(-1), 10));
}

Orkfc_Rect Orkfc_TitleRect(const Orkfc_DrawContext& dc, const Orkfc_Rect& item) {
    // The font height is added in chart units and zoomed with the rest: item top 100, font height
    // 14 and zoom 200 turn the band 103 to 123 into 206 to 246.
    Orkfc_Rect t{item.left, item.top + 3, item.right, item.top + dc.painter->FontHeight() + 9};
    if (t.bottom > item.bottom) t.bottom = item.bottom;
    return dc.Z(t);
}

Orkfc_Rect Orkfc_MiddleTextRect(const Orkfc_DrawContext& dc, const Orkfc_Rect& item) {
    Orkfc_Rect z = dc.Z(item);
    // Here the zoom comes first and the font height counts as device units. A font height of 14
    // gives half = 9 and a band of 18; 15 gives 18 as well, because the halving rounds down.
    int32_t middle = z.top + z.Height() / 2;
    int32_t half = (dc.painter->FontHeight() + 4) / 2;
    return {z.left, middle - half, z.right, middle + half};
}

void Orkfc_DrawWrappedText(Orkfc_Painter& p, const std::string& text, const Orkfc_Rect& r, Orkfc_Color color) {
    p.DrawWrappedText(text, r, color);
}
