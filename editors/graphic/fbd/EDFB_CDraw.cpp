/*
 * Turns diagram units into painter calls: each primitive scales its coordinates by m_kx and m_ky,
 * picks colours through the code tables and paints back to front, so that shadows lie under the
 * shape. The painter and scale must be set first; without a painter the primitives draw nothing.
 * Ghost mode leaves out texts, tags, value boxes and handles, and print mode stops frames, lines
 * and IEC 61499 outlines after their shadow line. Text is measured with the painter before it is
 * cut, wrapped or boxed, and DrawTextInRect hands WrapText its font through m_currentFont.
 */
#include "editors/graphic/fbd/EDFB_CDraw.h"

#include <cctype>

namespace {

// True for the second and later bytes of a UTF-8 character, whose top bits are 10. For the bytes
// C3 A9 of one accented letter, C3 gives C0 and A9 gives 80, so only A9 is a continuation.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The parameters share one type, so swapped arguments still compile; keep callers in this exact
// order, TRUE before FALSE.
void EDFB_CDraw::SetColors(EDFB_Color line, EDFB_Color shadowLine, EDFB_Color selection, EDFB_Color text,
                           EDFB_Color fifth, EDFB_Color trueColor, EDFB_Color falseColor, EDFB_Color commentText,
                           EDFB_Color textBack, EDFB_Color blockFill, EDFB_Color forcedFill, EDFB_Color shadowFill,
                           EDFB_Color background) {
    m_line = line;
    m_shadowLine = shadowLine;
    m_selection = selection;
    m_text = text;
    m_fifth = fifth;
    m_true = trueColor;
    m_false = falseColor;
    m_commentText = commentText;
    m_textBack = textBack;
    m_blockFill = blockFill;
    m_forcedFill = forcedFill;
    m_shadowFill = shadowFill;
    m_background = background;
}

// Codes 0 and 1 give the same colour: a frame doesn't show selection, which DrawBox and
// DrawBlock1499 show by the fill instead. Only these two codes follow ghost mode; TRUE, FALSE and
// explicit colours stay as they are.
EDFB_Color EDFB_CDraw::FrameColor(EDFB_Color code) const {
    switch (code) {
    case 0:
    case 1:
        return GetLineColor();
    case 2:
        return m_true;
    case 3:
        return m_false;
    default:
        return code;
    }
}

// Unlike FrameColor, code 1 gives the selection colour here, since a line has no fill that could
// show it.
EDFB_Color EDFB_CDraw::LineColor(EDFB_Color code) const {
    switch (code) {
    case 0:
        return GetLineColor();
    case 1:
        return GetSelectionColor();
    case 2:
        return m_true;
    case 3:
        return m_false;
    default:
        return code;
    }
}

// Selected text keeps the normal text colour, and an unknown code also falls back to it instead of
// being taken as a colour.
EDFB_Color EDFB_CDraw::TextColor(int code) const {
    switch (code) {
    case 2:
        return m_true;
    case 3:
        return m_false;
    case 4:
        return m_commentText;
    default:
        return m_text;
    }
}

// Both axes scale by m_kx over m_nRefKx, so the shadow keeps its direction when m_kx and m_ky
// differ. An offset of 6 set for scale 4 becomes 3 pixels at scale 2. The reference scale must not
// be 0.
QPoint EDFB_CDraw::Shadow() const {
    return QPoint(m_kx * m_nShadowX / m_nRefKx, m_kx * m_nShadowY / m_nRefKx);
}

int EDFB_CDraw::Y(int units) const {
    const int y = units * m_ky;
    return m_pPainter && m_pPainter->IsMetric() ? -y : y;
}

// Zoom is a percentage and 0 means unscaled: size 72 at zoom 150 gives 108 tenths. In the metric
// mode the size is fixed at 50 tenths, whatever the zoom.
EDFB_SFont EDFB_CDraw::FontAt(int zoom) const {
    EDFB_SFont font;
    font.face = m_strFontFace;
    font.tenths = zoom != 0 ? m_nFontSize * zoom / 100 : m_nFontSize;
    if (m_pPainter && m_pPainter->IsMetric()) font.tenths = 50;
    return font;
}

void EDFB_CDraw::DrawFrame(int left, int top, int right, int bottom, EDFB_Color color) {
    if (m_pPainter == nullptr) return;
    const int L = left * m_kx, R = right * m_kx, T = Y(top), B = Y(bottom);
    // The shadow line goes one pixel right and down and is painted first, so the frame proper
    // stays on top where they cross.
    if (!m_bGhost && m_bFramesVisible)
        m_pPainter->Polyline({{R + 1, T + 1}, {R + 1, B + 1}, {L + 1, B + 1}, {L + 1, T + 1}, {R + 1, T + 1}},
                             GetShadowLineColor());
    if (m_bPrint) return;
    // Ghost mode draws the frame even when frames are hidden, so the feedback of a moved box can
    // still be seen.
    if (m_bFramesVisible || m_bGhost)
        m_pPainter->Polyline({{R, T}, {R, B}, {L, B}, {L, T}, {R, T}}, FrameColor(color));
}

void EDFB_CDraw::DrawBox(int left, int top, int right, int bottom, int selected, EDFB_Color color, int forced) {
    if (m_pPainter == nullptr) return;
    if (!m_bGhost) {
        // The fill starts two pixels inside the left and top edges, leaving room for the frame
        // line and its shadow line.
        const EDFB_SRect inner{left * m_kx + 2, top * m_ky + 2, right * m_kx, bottom * m_ky};
        const QPoint s = Shadow();
        m_pPainter->FillRect(inner.Moved(s.x(), s.y()), m_shadowFill);
        // Selection wins over forcing, and forcing over the normal block fill.
        m_pPainter->FillRect(inner, selected ? m_selection : forced ? m_forcedFill : m_blockFill);
    }
    // The frame comes last, or the fills would cover it.
    DrawFrame(left, top, right, bottom, color);
}

void EDFB_CDraw::DrawLine(int x1, int y1, int x2, int y2, EDFB_Color color, int forced) {
    if (m_pPainter == nullptr) return;
    // A forced line takes the forced fill colour whatever its code says, in ghost mode too.
    const EDFB_Color pen = forced ? m_forcedFill : LineColor(color);
    const int X1 = x1 * m_kx, X2 = x2 * m_kx, Y1 = Y(y1), Y2 = Y(y2);
    if (!m_bGhost) m_pPainter->Line({X1 + 1, Y1 + 1}, {X2 + 1, Y2 + 1}, GetShadowLineColor());
    if (m_bPrint) return;
    m_pPainter->Line({X1, Y1}, {X2, Y2}, pen);
}

void EDFB_CDraw::DrawCircle(QPoint point, int code, int diameter, int slash, int selected, int forced) {
    if (m_pPainter == nullptr) return;
    // Halving in whole units comes before scaling, so an even diameter gives a true circle. With x
    // 10, diameter 4 and scale 4 the box runs from 24 to 40 pixels and 8 pixels above and below
    // the point.
    const int r = m_kx * (diameter / 2);
    const int X = point.x() * m_kx, Yp = point.y() * m_ky;
    const EDFB_SRect box{m_kx * (point.x() - diameter), Yp - r, X, Yp + r};
    const EDFB_Color pen = LineColor(EDFB_Color(code));
    // As feedback the circle is one disc of the ghost colour, without shadow.
    if (m_bGhost) {
        m_pPainter->FillEllipse(box, pen);
        return;
    }
    const EDFB_Color fill = selected ? m_selection : forced ? m_forcedFill : m_blockFill;
    // The shadow offset is two less than in Shadow(), before scaling, so a circle casts a shorter
    // shadow than a box.
    m_pPainter->FillEllipse(box.Moved((m_nShadowX - 2) * m_kx / m_nRefKx, (m_nShadowY - 2) * m_kx / m_nRefKx),
                            m_shadowFill);
    m_pPainter->Ellipse(box, pen, fill);
    if (slash) {
        // The slash runs from bottom left to top right, drawn in by a quarter of the diameter to
        // stay near the circle's rim. Diameters below 4 give an inset of 0.
        const int m = (diameter / 4) * m_kx;
        m_pPainter->Line({box.left + m, box.bottom - m}, {box.right - m + 1, box.top + m - 1}, pen);
    }
}

void EDFB_CDraw::DrawDot(int x, int y, EDFB_Color code) {
    if (m_pPainter == nullptr) return;
    const EDFB_Color color = LineColor(code);
    const int X = x * m_kx, Yp = y * m_ky;
    EDFB_SRect box;
    if (m_kx < 2 || m_ky < 2) {
        box = {m_kx * (x - 1) + 1, Yp - m_kx, m_kx * (x + 1) + 1, Yp + m_kx};
    } else {
        // The radius is 1.75 units cut to whole pixels: 7 at scale 4, which makes the dot 14
        // pixels wide. The box is shifted by one pixel to sit between a line and its shadow line.
        const int a = int(1.75 * m_kx);
        box = {X - a + 1, Yp - a + 1, X + a + 1, Yp + a + 1};
    }
    m_pPainter->Ellipse(box, color, color);
}

void EDFB_CDraw::DrawJumpArrow(int x, int y, int selected, const std::string&, int height) {
    if (m_pPainter == nullptr) return;
    // c is half the height in pixels. The two chevrons are each c wide and 2c high, side by side:
    // height 6 at scale 4 gives c 12 and an arrow of 24 by 24 pixels.
    const int c = m_ky * height / 2;
    const int X = x * m_kx, Yp = y * m_ky;
    auto chevrons = [&](int dx, EDFB_Color color) {
        m_pPainter->Polyline({{X + dx, Yp}, {X + c + dx, Yp + c}, {X + dx, Yp + 2 * c}}, color);
        m_pPainter->Polyline({{X + c + dx, Yp}, {X + 2 * c + dx, Yp + c}, {X + c + dx, Yp + 2 * c}}, color);
    };
    if (!m_bGhost) chevrons(1, GetShadowLineColor());
    chevrons(0, selected ? GetSelectionColor() : GetLineColor());
}

void EDFB_CDraw::DrawReturnShape(int x, int y, int selected, const std::string&, int height) {
    if (m_pPainter == nullptr) return;
    // All proportions follow from half the height c: a hexagon 11c wide and 2c high, with its
    // points at the left and right. Width therefore depends on m_ky, not on m_kx.
    const int c = m_ky * height / 2;
    const int X = x * m_kx, Yp = y * m_ky;
    const std::vector<QPoint> shape{{X, Yp + c},           {X + c, Yp},          {X + 10 * c, Yp},
                                    {X + 11 * c, Yp + c},  {X + 10 * c, Yp + 2 * c}, {X + c, Yp + 2 * c},
                                    {X, Yp + c}};
    const QPoint s = Shadow();
    std::vector<QPoint> shadow = shape;
    for (QPoint& p : shadow) p += s;
    m_pPainter->FillPolygon(shadow, m_shadowFill);
    m_pPainter->Polygon(shape, GetLineColor(), selected ? m_selection : m_blockFill);
}

void EDFB_CDraw::DrawBlock1499Outline(int left, int top, int right, int bottom, double headRatio, EDFB_Color color) {
    if (m_pPainter == nullptr) return;
    const int L = left * m_kx, R = right * m_kx, T = top * m_ky, B = bottom * m_ky;
    const int n = 3 * m_kx;
    // W is the height of the waist between head and body, and headRatio is the head's share of the
    // total height. With T 40, B 200 and ratio 0.25 it lies at 80; at m_ky 4 the notch then spans
    // 76 to 84 on both sides, 3 units deep.
    const int W = int((B - T) * headRatio + T);
    const int u = m_ky;
    std::vector<QPoint> outline{{R, T},         {R, W - u},     {R - n, W - u}, {R - n, W + u}, {R, W + u},
                                {R, B},         {L, B},         {L, W + u},     {L + n, W + u}, {L + n, W - u},
                                {L, W - u},     {L, T},         {R, T}};
    if (!m_bGhost) {
        std::vector<QPoint> shadow = outline;
        for (QPoint& p : shadow) p += QPoint(1, 1);
        m_pPainter->Polyline(shadow, GetShadowLineColor());
    }
    if (m_bPrint) return;
    m_pPainter->Polyline(outline, FrameColor(color));
}

void EDFB_CDraw::DrawBlock1499(int left, int top, int right, int bottom, double headRatio, int selected,
                               EDFB_Color color) {
    // As ghost the outline alone is the whole drawing, hence the return after it.
    DrawBlock1499Outline(left, top, right, bottom, headRatio, color);
    if (m_bGhost || m_pPainter == nullptr) return;
    const int L = left * m_kx + 1, R = right * m_kx, T = top * m_ky + 1, B = bottom * m_ky;
    const int n = 3 * m_kx;
    const int W = int((bottom * m_ky - top * m_ky) * headRatio + top * m_ky);
    const int u = m_ky;
    // Same shape as the outline, moved in by one pixel at the left and top. The notch corners must
    // be kept in step with DrawBlock1499Outline, or fill and outline part at the waist.
    const std::vector<QPoint> inner{{R, T},         {R, W - u},         {R - n, W - u}, {R - n, W + u + 1},
                                    {R, W + u + 1}, {R, B},             {L, B},         {L, W + u + 1},
                                    {L + n, W + u + 1}, {L + n, W - u}, {L, W - u},     {L, T},
                                    {R, T}};
    const QPoint s = Shadow();
    std::vector<QPoint> shadow = inner;
    for (QPoint& p : shadow) p += s;
    m_pPainter->FillPolygon(shadow, m_shadowFill);
    // The polygon has a pen of its own, which redraws the right and bottom edges that the shadow
    // fill may just have covered.
    m_pPainter->Polygon(inner, FrameColor(color), selected ? m_selection : m_blockFill);
}

void EDFB_CDraw::DrawHandle(int x, int y) {
    if (m_pPainter == nullptr || m_bPrint || m_bGhost) return;
    const int X = x * m_kx, Yp = y * m_ky;
    // The size is in pixels, so handles stay equally large at every scale. The hot flag turns them
    // grey.
    m_pPainter->FillRect({X - 2, Yp - 2, X + 2, Yp + 2}, m_bHot ? EDFB_RGB(192, 192, 192) : EDFB_RGB(255, 0, 0));
}

void EDFB_CDraw::DrawCenteredText(int x, int y, const std::string& text) {
    if (m_pPainter == nullptr || m_bGhost) return;
    m_pPainter->Text({x * m_kx, Y(y)}, text, FontAt(0), m_text, EDFB_ALIGN_CENTER);
}

void EDFB_CDraw::DrawTextInRect(const std::string& original, int left, int top, int right, int bottom, int code,
                                int format, int zoom, int, int ellipsis, int wrapWidth, int minimumLine) {
    if (m_pPainter == nullptr || m_bGhost) return;
    std::string text = original;
    // A single line without a blank can't be broken, so it gets 2 units more on either side. One
    // with blanks falls to the last branch and loses a unit at the left; FitsInLine counts on
    // that.
    if (format == kSingleLine && text.find(' ') == std::string::npos) {
        left -= 2;
        right += 2;
    } else if (format == kLeft) {
        right -= 1;
    } else {
        left += 1;
    }
    const bool metric = m_pPainter->IsMetric();
    int L = left * m_kx, R = right * m_kx, T = top * m_ky, B = bottom * m_ky;
    const EDFB_SFont font = FontAt(zoom);
    const int charHeight = m_pPainter->TextExtent("X", font).height();
    // Centres one line by the height of "X": a box 24 pixels high and a character of 12 give an
    // offset of 5. It is negated below with T and B, because metric y values grow upwards.
    int offset = (-charHeight + B - T) / 2 - 1;
    if (metric) {
        T = -T;
        B = -B;
        offset = -offset;
    }
    // Must be set before WrapText, which measures with it.
    m_currentFont = font;
    if (wrapWidth != -1) {
        std::string wrapped;
        WrapText(text, wrapWidth, wrapped, minimumLine);
        text = wrapped;
    }
    // Taken before right alignment moves L, so the ellipsis test below still uses the room of the
    // full rectangle.
    const int width = R - L;
    if (format == kRight) {
        format = kLeft;
        // Right alignment is done by moving the left edge to where the text must start, with a
        // margin of 3 pixels at zoom 100, and then drawing as left-aligned.
        L = R - zoom * 3 / 100 - m_pPainter->TextExtent(text, font).width();
    }
    const EDFB_Color color = TextColor(code);
    if (format == kSingleLine) {
        size_t count = 0;
        for (size_t n = 1; n <= text.size(); ++n) {
            // A prefix that would end inside a UTF-8 character is skipped, so the cut falls
            // between whole characters. A text too long here is cut without an ellipsis.
            if (n < text.size() && IsContinuationByte(text[n])) continue;
            if (m_pPainter->TextExtent(text.substr(0, n), font).width() < width) count = n;
            else break;
        }
        m_pPainter->Text({L + (R - L) / 2 + 1, T + offset}, text.substr(0, count), font, color, EDFB_ALIGN_CENTER);
        return;
    }
    const int align = format == kCentered ? EDFB_ALIGN_CENTER : EDFB_ALIGN_LEFT;
    const EDFB_SRect rect{L, T, R, B};
    if (ellipsis) {
        // With word breaking the text needs the width of its widest word.
        int needed = 0;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            needed = std::max(needed, m_pPainter->TextExtent(text.substr(start, end - start), font).width());
            start = end + 1;
        }
        if (needed > width) {
            // A closing colon survives the cut, so that "Temperature:" may become "Temp...:". When
            // not even one character fits beside the suffix, the suffix stands alone.
            const std::string suffix = !text.empty() && text.back() == ':' ? "...:" : "...";
            const int room = width - m_pPainter->TextExtent(suffix, font).width();
            size_t count = 0;
            for (size_t n = 1; n <= text.size(); ++n) {
                if (n < text.size() && IsContinuationByte(text[n])) continue;
                if (m_pPainter->TextExtent(text.substr(0, n), font).width() <= room) count = n;
                else break;
            }
            text = text.substr(0, count) + suffix;
        }
        m_pPainter->TextInRect(rect, text, font, color, align, true);
        return;
    }
    m_pPainter->TextInRect(rect, text, font, color, align, code == 4);
}

// The result is cleared before the text is read, so the two must be different strings. Without a
// painter nothing counts as too wide and no line is broken for width.
void EDFB_CDraw::WrapText(const std::string& text, int width, std::string& result, int minimumLine) {
    result.clear();
    const int pixels = width * m_kx;
    auto wide = [&](const std::string& line) {
        return m_pPainter != nullptr && m_pPainter->TextExtent(line, m_currentFont).width() > pixels;
    };
    std::string line;
    int n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= 10 && c <= 13) {
            result += line;
            line.clear();
            n = 0;
            continue;
        }
        line += c;
        // A character of several bytes counts once, when it is complete.
        if (IsContinuationByte(c)) continue;
        if (i + 1 < text.size() && IsContinuationByte(text[i + 1])) {
            while (i + 1 < text.size() && IsContinuationByte(text[i + 1])) line += text[++i];
        }
        ++n;
        // A line is broken only when it is too wide and holds more than minimumLine characters, so
        // narrow widths don't yield tiny fragments.
        if (!wide(line) || n < minimumLine + 1) continue;
        size_t blank = std::string::npos;
        // Looks back for the last blank. Index 0 is left out, since breaking there would give an
        // empty line.
        for (size_t k = line.size() - 1; k >= 1; --k)
            if (IsBlank(line[k])) {
                blank = k;
                break;
            }
        if (blank != std::string::npos) {
            // The blank is dropped and the rest opens the next line: if seven characters fit,
            // "pump mot" becomes "pump" and "mot", and n is counted again as 3.
            result += line.substr(0, blank) + "\r\n";
            line = line.substr(blank + 1);
            n = 0;
            for (char b : line)
                if (!IsContinuationByte(b)) ++n;
        } else {
            // Without a blank the last whole character, with its continuation bytes, moves to the
            // next line.
            size_t last = line.size() - 1;
            while (last > 0 && IsContinuationByte(line[last])) --last;
            result += line.substr(0, last) + "\r\n";
            line = line.substr(last);
            n = 1;
        }
    }
    if (!line.empty()) result += line;
}

void EDFB_CDraw::DrawOrderTag(int order, int x, int y) {
    if (m_pPainter == nullptr || m_bGhost) return;
    // ComputeExecutionOrder marks the elements that the build library reports with -1; they show a
    // question mark.
    const std::string text = order == -1 ? "?" : std::to_string(order);
    EDFB_SFont font;
    font.face = m_strFontFace;
    // Set here and not through FontAt, so the tag keeps its size whatever the font size and zoom.
    font.tenths = 100;
    font.bold = 1;
    const QSize size = m_pPainter->TextExtent(text, font);
    const int L = m_kx * (x + 1), T = m_ky * (y + 1);
    m_pPainter->Rectangle({L, T, L + size.width() + 5, T + size.height() + 2}, GetLineColor(), m_textBack);
    m_pPainter->Text({L + 3, T + 1}, text, font, m_text, EDFB_ALIGN_LEFT);
}

void EDFB_CDraw::DrawValueBox(const std::string& value, int x, int y, int32_t& rememberedWidth, int showEmpty,
                              int zoom) {
    if (m_pPainter == nullptr || m_bGhost) return;
    std::string text = value;
    if (text.empty()) {
        // An empty value draws nothing until a value has been shown once; after that the box
        // stays, with a blank in it, unless the caller resets the width.
        if (rememberedWidth < 1 && !showEmpty) return;
        text = " ";
    }
    const EDFB_SFont font = FontAt(zoom);
    const QSize size = m_pPainter->TextExtent(text, font);
    // The width, in pixels, only grows, so the box doesn't jump as live values change: after a
    // text of 40 pixels, one of 25 still gets a box of 46. The caller keeps it between calls.
    if (size.width() >= rememberedWidth) rememberedWidth = size.width();
    const int L = x * m_kx + 1, T = m_ky * (y - 3) - 2;
    const int R = L + rememberedWidth + 6, B = T + size.height() + 3;
    m_pPainter->Rectangle({L, T, R, B}, GetLineColor(), m_textBack);
    m_pPainter->Text({L + 3, T + 2}, text, font, m_text, EDFB_ALIGN_LEFT);
    m_pPainter->Polyline({{R, T + 1}, {R, B}, {L, B}}, GetShadowLineColor());
    m_pPainter->Polyline({{L, B - 2}, {L, T + 1}, {R - 1, T + 1}}, GetShadowLineColor());
}

QSize EDFB_CDraw::GetTextExtent(const std::string& text, int zoom) {
    // An empty QSize has width and height -1, so without a painter FitWidthToText finds that any
    // normal rectangle is wide enough.
    if (m_pPainter == nullptr) return {};
    return m_pPainter->TextExtent(text, FontAt(zoom));
}

bool EDFB_CDraw::FitsInLine(const std::string& text, int left, int right, int zoom) {
    // The strict comparison matches the cut in DrawTextInRect; change both together, or a text
    // said to fit could lose its last character.
    if (m_pPainter == nullptr) return true;
    // The room a single line with blanks gets from DrawTextInRect.
    return m_pPainter->TextExtent(text, FontAt(zoom)).width() < (right - left - 1) * m_kx;
}

int EDFB_CDraw::FitWidthToText(EDFB_SRect& rect, const std::string& text, int zoom, int marginPixels) {
    const int L = rect.left * m_kx, R = rect.right * m_kx;
    const int textWidth = GetTextExtent(text, zoom).width();
    if (textWidth < R - L) return 0;
    // The left edge stays and the division rounds down: left 10, scale 4, text 50 and margin 4
    // give 94 / 4 = 23. A margin of at least m_kx - 1 pixels makes up for the rounding.
    rect.right = (L + textWidth + marginPixels) / m_kx;
    return 1;
}
