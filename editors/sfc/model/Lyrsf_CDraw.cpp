/*
 * Turns logical chart coordinates into device units and passes them to the painter given to SetDC.
 * Without a painter the primitives return at once, so scale, painter and mode flags must be set
 * before an element draws. XOR mode leaves out shadows, fills and text, erase mode swaps the pen
 * colours for the background, and print mode keeps only the shadow copy of lines and frames. The
 * recording painter at the top writes down the calls that reach it as text.
 */
#include "editors/sfc/model/Lyrsf_CDraw.h"

#include <algorithm>
#include <cstdio>

namespace {
// Pads to six digits, so 0x0000FF becomes "0000ff". A value above 24 bits gives up to eight
// digits, which still fit the buffer.
std::string Hex(uint32_t colour) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%06x", colour);
    return buffer;
}
std::string RectText(const Lyrsf_Rect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
           " " + std::to_string(r.bottom);
}
}  // namespace

void Lyrsf_CRecordingPainter::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) {
    calls.push_back("line " + RectText({x1, y1, x2, y2}) + " " + Hex(c));
}
void Lyrsf_CRecordingPainter::FillRect(const Lyrsf_Rect& r, uint32_t c) {
    calls.push_back("fill " + RectText(r) + " " + Hex(c));
}
void Lyrsf_CRecordingPainter::FrameRect(const Lyrsf_Rect& r, uint32_t c) {
    calls.push_back("frame " + RectText(r) + " " + Hex(c));
}
void Lyrsf_CRecordingPainter::Ellipse(const Lyrsf_Rect& r, uint32_t c) {
    calls.push_back("disc " + RectText(r) + " " + Hex(c));
}
// The text comes last and unquoted, so it may contain blanks without blurring the fields before
// it.
void Lyrsf_CRecordingPainter::Text(int32_t x, int32_t y, const std::string& text, bool centred) {
    calls.push_back(std::string(centred ? "text-c " : "text-l ") + std::to_string(x) + " " +
                    std::to_string(y) + " " + text);
}
void Lyrsf_CRecordingPainter::Picture(const std::string& name, const Lyrsf_Rect& r) {
    calls.push_back("picture " + name + " " + RectText(r));
}

// A virtual call in a constructor runs this class's own SetColours, even when a derived class
// overrides it.
Lyrsf_CDraw::Lyrsf_CDraw() {
    SetColours(COLOUR_LINE, COLOUR_SHADOW, COLOUR_SELECTED, COLOUR_BACKGROUND, COLOUR_XOR,
               COLOUR_BOX_FILL, COLOUR_BOX_SHADOW);
}

void Lyrsf_CDraw::SetColours(uint32_t line, uint32_t shadow, uint32_t selected,
                             uint32_t background, uint32_t xorColour, uint32_t boxFill,
                             uint32_t boxShadow) {
    m_line = line;
    m_shadow = shadow;
    m_selected = selected;
    m_background = background;
    m_xorColour = xorColour;
    m_boxFill = boxFill;
    m_boxShadow = boxShadow;
}

// The device's y axis may point upwards on a printer, hence the sign: y = 10 at the default scale
// 2 gives 20 on screen and -20 there.
int32_t Lyrsf_CDraw::DevY(int32_t y) const {
    const int32_t d = y * m_nScaleY;
    return m_pDC && m_pDC->IsPrinterMapping() ? -d : d;
}

uint32_t Lyrsf_CDraw::GetLineColour() const {
    return m_bXor ? m_xorColour : m_bErase ? m_background : m_line;
}
uint32_t Lyrsf_CDraw::GetSelectedColour() const {
    return m_bErase ? m_background : m_bXor ? m_xorColour : m_selected;
}
uint32_t Lyrsf_CDraw::GetShadowColour() const {
    return m_bErase ? m_background : m_bXor ? m_xorColour : m_shadow;
}

// The shadow lies one device unit to the right and below and is drawn first, so that the line
// itself covers it. Printing stops after the shadow copy, which then is the whole line.
void Lyrsf_CDraw::DevLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int selected) {
    if (!m_pDC) return;
    if (!m_bXor) m_pDC->Line(x1 + 1, y1 + 1, x2 + 1, y2 + 1, GetShadowColour());
    if (m_bPrint) return;
    m_pDC->Line(x1, y1, x2, y2, selected ? GetSelectedColour() : GetLineColour());
}

void Lyrsf_CDraw::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int selected) {
    DevLine(DevX(x1), DevY(y1), DevX(x2), DevY(y2), selected);
}

void Lyrsf_CDraw::DrawBox(int32_t left, int32_t top, int32_t right, int32_t bottom, int selected,
                          int shadow) {
    if (!m_pDC) return;
    const Lyrsf_Rect r = DevRect(left, top, right, bottom);
    if (!m_bXor) {
        if (shadow) {
            // Integer division cuts the offset: the default offset 5 with divisor 2 gives 2 at
            // scale 1 and 7 at scale 3. SetShadowDivisor keeps the divisor from becoming zero.
            const int32_t dx = m_nShadowX * m_nScaleX / m_nShadowDivisor;
            const int32_t dy = m_nShadowY * m_nScaleX / m_nShadowDivisor;
            m_pDC->FillRect({r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, m_boxShadow);
        }
        m_pDC->FillRect(r, m_boxFill);
        m_pDC->FrameRect({r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, m_shadow);
    }
    if (m_bPrint) return;
    m_pDC->FrameRect(r, selected ? GetSelectedColour() : GetLineColour());
}

// The square stays 4 device units wide at every zoom and is centred on the point: x = 10 at scale
// 1 covers 8 to 12.
void Lyrsf_CDraw::DrawHandle(int32_t x, int32_t y) {
    if (!m_pDC || m_bPrint || m_bXor) return;
    const int32_t dx = x * m_nScaleX - 2;
    const int32_t dy = y * m_nScaleY - 2;
    m_pDC->FillRect({dx, dy, dx + 4, dy + 4}, m_bErase ? m_background : COLOUR_HANDLE);
}

void Lyrsf_CDraw::DrawLabel(int32_t x, int32_t y, const std::string& text) {
    if (!m_pDC || m_bXor) return;
    m_pDC->Text(DevX(x), DevY(y), text, true);
}

void Lyrsf_CDraw::DrawTextInRect(const std::string& text, const Lyrsf_Rect& rect,
                                 int32_t alignment) {
    if (!m_pDC || m_bXor) return;
    const Lyrsf_Rect r = DevRect(rect.left, rect.top, rect.right, rect.bottom);
    const int32_t height = r.bottom - r.top;
    // The font's cell height comes negative (the mapping of the device);
    // the text is drawn on its baseline.
    const int32_t y = alignment == ALIGN_LEFT_TOP ? r.top + 1 - m_pDC->FontCellHeight()
                                                  : r.top + (height + m_pDC->FontCellHeight()) / 2 - 1;
    std::string shown = text;
    // Text as wide as the rectangle no longer fits. With 6 units per character and a width of 36,
    // five characters (30) stay and the sixth (36) is cut.
    const int32_t width = r.right - r.left;
    // The longest prefix narrower than the rectangle (linear in the text).
    size_t fits = 0;
    while (fits < shown.size() && m_pDC->TextWidth(shown.substr(0, fits + 1)) < width) ++fits;
    shown.resize(fits);
    if (shown.empty()) return;
    const bool left = alignment == ALIGN_LEFT || alignment == ALIGN_LEFT_TOP;
    const int32_t x = left ? r.left + 1 : (r.left + r.right) / 2 + 1;
    m_pDC->Text(x, y, shown, !left);
}

void Lyrsf_CDraw::DrawJumpArrow(int32_t x, int32_t y, int selected, const std::string& text) {
    DrawTextInRect(text, {x + 3, y - 3, x + 36, y + 3}, ALIGN_LEFT);
    const int32_t X = DevX(x);
    const int32_t Y = DevY(y);
    // The size of the arrow head follows the x scale alone: 5 high and 2 to each side at scale 1,
    // 10 and 5 at scale 2.
    const int32_t h = 5 * m_nScaleX;
    const int32_t w = 5 * m_nScaleX / 2;
    DevLine(X, Y, X - w, Y - h, selected);
    DevLine(X, Y, X + w, Y - h, selected);
}

void Lyrsf_CDraw::DrawDisc(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!m_pDC) return;
    const Lyrsf_Rect r{left * m_nScaleX, top * m_nScaleY, right * m_nScaleX, bottom * m_nScaleY};
    // The shorter side becomes the diameter, so the disc stays round in an oblong rectangle. The
    // far edge is the near edge plus d, which keeps an odd diameter whole: d = 7 runs from cx - 3
    // to cx + 4.
    const int32_t d = std::min(r.right - r.left, r.bottom - r.top);
    const int32_t cx = (r.left + r.right) / 2;
    const int32_t cy = (r.top + r.bottom) / 2;
    m_pDC->Ellipse({cx - d / 2, cy - d / 2, cx - d / 2 + d, cy - d / 2 + d},
                   m_bErase ? m_background : m_line);
}

void Lyrsf_CDraw::DrawBreakMark(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                int32_t kind) {
    if (!m_pDC) return;
    const Lyrsf_Rect r{left * m_nScaleX, top * m_nScaleY, right * m_nScaleX, bottom * m_nScaleY};
    // From scale 3 on each known kind has its own picture, and an unknown kind draws nothing.
    if (m_nScaleX > 2) {
        const char* name = kind == 1   ? "IDR_BREAK_STEP_ACT"
                           : kind == 2 ? "IDR_BREAK_STEP_DEACT"
                           : kind == 4 ? "IDR_BREAK_TRS"
                                       : nullptr;
        if (name) m_pDC->Picture(name, r);
        return;
    }
    // The shorter side is used as half the side of the mark, so it reaches beyond the rectangle:
    // 12 by 16 units give a mark of 24 by 24.
    const int32_t m = std::min(r.right - r.left, r.bottom - r.top);
    const int32_t cx = (r.left + r.right) / 2;
    const int32_t cy = (r.top + r.bottom) / 2;
    // Zoomed out one mark stands for every kind, but a break on deactivation
    // keeps its own picture there, so that it is not taken for one on
    // activation.
    m_pDC->Picture(kind == 2 ? "IDR_BREAK_STEP_DEACT" : "IDR_BREAK_GENERIC",
                   {cx - m, cy - m, cx + m, cy + m});
}
