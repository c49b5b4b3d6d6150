#pragma once
// The drawing part of the chart context. Elements draw only through these
// primitives, which scale logical chart units to device units and draw on an
// abstract painter: a QPainter on screen, a recording painter in the tests.
#include <cstdint>
#include <string>
#include <vector>

#include "editors/sfc/model/Lyrsf_Geom.h"

// What a device offers the chart drawing (device units, colours 0x00BBGGRR).
class Lyrsf_IPainter {
public:
    virtual ~Lyrsf_IPainter() = default;
    virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) = 0;
    virtual void FillRect(const Lyrsf_Rect& rect, uint32_t colour) = 0;
    virtual void FrameRect(const Lyrsf_Rect& rect, uint32_t colour) = 0;
    virtual void Ellipse(const Lyrsf_Rect& rect, uint32_t colour) = 0;
    // Text with its baseline at y; `centred` puts x at the middle of the text.
    virtual void Text(int32_t x, int32_t y, const std::string& text, bool centred) = 0;
    virtual int32_t TextWidth(const std::string& text) = 0;
    // The font's cell height as the chart font gives it (negative).
    virtual int32_t FontCellHeight() { return -8; }
    // Breakpoint picture `name` played into the rectangle.
    virtual void Picture(const std::string& name, const Lyrsf_Rect& rect) = 0;
    // Printer mapping: y grows upwards.
    virtual bool IsPrinterMapping() const { return false; }
};

// Keeps every call as one line of text ("line 1 2 3 4 ffffff"), for tests.
class Lyrsf_CRecordingPainter : public Lyrsf_IPainter {
public:
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) override;
    void FillRect(const Lyrsf_Rect& rect, uint32_t colour) override;
    void FrameRect(const Lyrsf_Rect& rect, uint32_t colour) override;
    void Ellipse(const Lyrsf_Rect& rect, uint32_t colour) override;
    void Text(int32_t x, int32_t y, const std::string& text, bool centred) override;
    // Every character is 6 device units wide.
    int32_t TextWidth(const std::string& text) override { return int32_t(text.size()) * 6; }
    void Picture(const std::string& name, const Lyrsf_Rect& rect) override;

    std::vector<std::string> calls;
};

class Lyrsf_CDraw {
public:
    enum : uint32_t {
        COLOUR_LINE = 0xFFFFFF,
        COLOUR_SHADOW = 0x808080,
        COLOUR_SELECTED = 0x000000,
        COLOUR_XOR = 0xFFFFFF,
        COLOUR_BACKGROUND = 0xE9E9E9,
        COLOUR_BOX_FILL = 0xCC9999,
        COLOUR_BOX_SHADOW = 0xCCCCCC,
        COLOUR_HANDLE = 0x0000FF,
    };
    // ALIGN_LEFT_TOP: left-aligned, the text's top on the rectangle's top
    // whatever the font's height (a text taller than its rectangle then
    // overflows below it, never above).
    enum : int32_t { ALIGN_CENTRE = 0, ALIGN_LEFT = 1, ALIGN_LEFT_TOP = 2 };

    Lyrsf_CDraw();
    virtual int IsEraseMode() const { return m_bErase; }
    virtual void SetEraseMode(int flag) { m_bErase = flag; }
    virtual void DrawJumpArrow(int32_t x, int32_t y, int selected, const std::string& text);
    virtual void DrawHandle(int32_t x, int32_t y);
    virtual void DrawLabel(int32_t x, int32_t y, const std::string& text);
    virtual ~Lyrsf_CDraw() = default;
    virtual void SetColours(uint32_t line, uint32_t shadow, uint32_t selected, uint32_t background,
                            uint32_t xorColour, uint32_t boxFill, uint32_t boxShadow);
    virtual void SetDrawScale(int32_t x, int32_t y) { m_nScaleX = x; m_nScaleY = y; }
    virtual void SetDC(Lyrsf_IPainter* painter) { m_pDC = painter; }
    virtual void DrawBox(int32_t left, int32_t top, int32_t right, int32_t bottom, int selected,
                         int shadow);
    virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int selected);
    virtual void DrawSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int selected) {
        DrawLine(x1, y1, x2, y2, selected);
    }

    void SetXorMode(int flag) { m_bXor = flag; }
    int IsXorMode() const { return m_bXor; }
    void SetPrintMode(int flag) { m_bPrint = flag; }
    int IsPrintMode() const { return m_bPrint; }
    uint32_t GetLineColour() const;
    uint32_t GetSelectedColour() const;
    uint32_t GetShadowColour() const;
    uint32_t GetXorColour() const { return m_xorColour; }
    void DrawTextInRect(const std::string& text, const Lyrsf_Rect& rect, int32_t alignment);
    void DrawDisc(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void DrawBreakMark(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t kind);

    void SetBoxColours(uint32_t fill, uint32_t shadow) { m_boxFill = fill; m_boxShadow = shadow; }
    void SetShadowOffset(int16_t x, int16_t y) { m_nShadowX = x; m_nShadowY = y; }
    void SetShadowDivisor(int32_t divisor) { m_nShadowDivisor = divisor ? divisor : 1; }
    Lyrsf_IPainter* GetDC() const { return m_pDC; }

protected:
    int32_t m_nScaleX = 1;
    int32_t m_nScaleY = 2;

private:
    int32_t DevX(int32_t x) const { return x * m_nScaleX; }
    int32_t DevY(int32_t y) const;
    Lyrsf_Rect DevRect(int32_t l, int32_t t, int32_t r, int32_t b) const {
        return {DevX(l), DevY(t), DevX(r), DevY(b)};
    }
    void DevLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int selected);

    int m_bErase = 0;
    uint32_t m_line = COLOUR_LINE;
    uint32_t m_shadow = COLOUR_SHADOW;
    uint32_t m_selected = COLOUR_SELECTED;
    uint32_t m_xorColour = COLOUR_XOR;
    uint32_t m_background = COLOUR_BACKGROUND;
    uint32_t m_boxFill = COLOUR_BOX_FILL;
    uint32_t m_boxShadow = COLOUR_BOX_SHADOW;
    Lyrsf_IPainter* m_pDC = nullptr;
    int16_t m_nShadowX = 5;
    int16_t m_nShadowY = 5;
    int32_t m_nShadowDivisor = 2;
    int m_bXor = 0;
    int m_bPrint = 0;
};
