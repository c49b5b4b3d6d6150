#pragma once
// The drawing surface of the flow-chart items. The window draws through a
// painter over its widget; the tests draw into Orkfc_RecordingPainter.
// Colours are 0x00BBGGRR values; coordinates are device units.
#include <cstdint>
#include <string>
#include <vector>

#include "editors/fc/model/Orkfc_Geometry.h"

using Orkfc_Color = uint32_t;

inline constexpr Orkfc_Color ORKFC_WHITE = 0x00FFFFFF;
inline constexpr Orkfc_Color ORKFC_BLACK = 0x00000000;
inline constexpr Orkfc_Color ORKFC_OUTLINE = 0x00646464;
inline constexpr Orkfc_Color ORKFC_DEBUG_FILL = 0x00A4A0A0;
inline constexpr Orkfc_Color ORKFC_PRINT_SHADOW = 0x00A4A0A0;

enum class Orkfc_Align { left, centre, right };

class Orkfc_Painter {
public:
    virtual ~Orkfc_Painter() = default;

    // Text metrics of the current font.
    virtual int32_t FontHeight() const = 0;
    virtual int32_t AverageCharWidth() const = 0;
    virtual int32_t TextWidth(const std::string& text) const = 0;

    // Pen (width 0: no outline) and brush (transparent: no fill).
    virtual void SetPen(Orkfc_Color color, int32_t width, bool dotted = false) = 0;
    virtual void SetBrush(Orkfc_Color color) = 0;
    virtual void SetNoBrush() = 0;

    virtual void Rectangle(const Orkfc_Rect& r) = 0;
    virtual void RoundRect(const Orkfc_Rect& r, int32_t cornerWidth, int32_t cornerHeight) = 0;
    virtual void Ellipse(const Orkfc_Rect& r) = 0;
    virtual void Polygon(const std::vector<Orkfc_Point>& points) = 0;
    virtual void Polyline(const std::vector<Orkfc_Point>& points) = 0;
    virtual void FillRect(const Orkfc_Rect& r, Orkfc_Color color) = 0;
    // Top and left edges in `topLeft`, bottom and right in `bottomRight`.
    virtual void Draw3dRect(const Orkfc_Rect& r, Orkfc_Color topLeft, Orkfc_Color bottomRight) = 0;

    // One line clipped to the rectangle, at its top, aligned as asked.
    virtual void DrawTextLine(const std::string& text, const Orkfc_Rect& r, Orkfc_Align align,
                              Orkfc_Color textColor, bool transparent, Orkfc_Color background) = 0;
    // Word-wrapped at the right edge, tabs expanded, clipped to the rectangle.
    virtual void DrawWrappedText(const std::string& text, const Orkfc_Rect& r, Orkfc_Color textColor) = 0;

    // The code font (the main frame's code face) at a height in device
    // units for level-2 code previews, and back to the previous font. A
    // painter without font control keeps its current font.
    virtual void SelectCodeFont(int32_t /*height*/) {}
    virtual void RestoreFont() {}
    // LD code drawn as its rungs into the rectangle, cells of 60 by 40
    // scaled by the zoom, over the background colour; false when the painter
    // has no LD drawing or cannot read the code (it is shown as text then).
    virtual bool DrawLadderCode(const std::string& /*code*/, const Orkfc_Rect& /*r*/, int32_t /*zoom*/,
                                Orkfc_Color /*background*/) {
        return false;
    }
};

// Records every call as one text line, for the tests.
class Orkfc_RecordingPainter : public Orkfc_Painter {
public:
    int32_t fontHeight = 14;
    int32_t averageCharWidth = 7;
    std::vector<std::string> calls;

    int32_t FontHeight() const override { return fontHeight; }
    int32_t AverageCharWidth() const override { return averageCharWidth; }
    int32_t TextWidth(const std::string& text) const override {
        return int32_t(text.size()) * averageCharWidth;
    }
    void SetPen(Orkfc_Color color, int32_t width, bool dotted) override;
    void SetBrush(Orkfc_Color color) override;
    void SetNoBrush() override;
    void Rectangle(const Orkfc_Rect& r) override;
    void RoundRect(const Orkfc_Rect& r, int32_t cornerWidth, int32_t cornerHeight) override;
    void Ellipse(const Orkfc_Rect& r) override;
    void Polygon(const std::vector<Orkfc_Point>& points) override;
    void Polyline(const std::vector<Orkfc_Point>& points) override;
    void FillRect(const Orkfc_Rect& r, Orkfc_Color color) override;
    void Draw3dRect(const Orkfc_Rect& r, Orkfc_Color topLeft, Orkfc_Color bottomRight) override;
    void DrawTextLine(const std::string& text, const Orkfc_Rect& r, Orkfc_Align align, Orkfc_Color textColor,
                      bool transparent, Orkfc_Color background) override;
    void DrawWrappedText(const std::string& text, const Orkfc_Rect& r, Orkfc_Color textColor) override;
    void SelectCodeFont(int32_t height) override { calls.push_back("codefont " + std::to_string(height)); }
    void RestoreFont() override { calls.push_back("font restored"); }
    // Set to take LD code as rungs.
    bool drawsLadder = false;
    bool DrawLadderCode(const std::string& code, const Orkfc_Rect& r, int32_t zoom, Orkfc_Color background) override;
};

// The settings a drawing takes from the view and the main frame.
struct Orkfc_DrawContext {
    Orkfc_Painter* painter = nullptr;
    int32_t zoom = 100;
    bool highlightAllowed = false;
    bool editingLocked = false;
    bool printing = false;
    Orkfc_Color itemColor = 0x00FFFFE0;
    Orkfc_Color shadowColor = 0x00808080;
    Orkfc_Color highlight = 0x00D77800;
    Orkfc_Color highlightText = ORKFC_WHITE;
    Orkfc_Point shadowOffset{5, 5};
    // Height of the main frame's code font.
    int32_t codeFontHeight = 16;
    // The items selected in the view that draws.
    std::vector<const void*> selection;

    int32_t Z(int32_t v) const { return Orkfc_MulDiv(v, zoom, 100); }
    Orkfc_Rect Z(const Orkfc_Rect& r) const { return {Z(r.left), Z(r.top), Z(r.right), Z(r.bottom)}; }
    Orkfc_Point Z(Orkfc_Point p) const { return {Z(p.x), Z(p.y)}; }
    bool IsSelected(const void* item) const;
};

// Shared shapes: a one-pixel bevel, light up and left of dark, face inside.
void Orkfc_DrawRaisedRoundBox(Orkfc_Painter& p, const Orkfc_Rect& r, Orkfc_Color light, Orkfc_Color dark,
                              Orkfc_Color face);
void Orkfc_DrawRaisedEllipse(Orkfc_Painter& p, const Orkfc_Rect& r, Orkfc_Color light, Orkfc_Color dark,
                             Orkfc_Color face);
void Orkfc_DrawRaisedBox(Orkfc_Painter& p, const Orkfc_Rect& r, Orkfc_Color light, Orkfc_Color dark,
                         Orkfc_Color face);
void Orkfc_DrawRaisedNote(Orkfc_Painter& p, const Orkfc_Rect& r, Orkfc_Color light, Orkfc_Color dark,
                          Orkfc_Color face);
std::vector<Orkfc_Point> Orkfc_NotePolygon(const Orkfc_Rect& r, int32_t fold);

// Title band of an item rectangle (chart units in, device units out).
Orkfc_Rect Orkfc_TitleRect(const Orkfc_DrawContext& dc, const Orkfc_Rect& item);
// A band as high as the font plus 4 around the vertical middle.
Orkfc_Rect Orkfc_MiddleTextRect(const Orkfc_DrawContext& dc, const Orkfc_Rect& item);
void Orkfc_DrawWrappedText(Orkfc_Painter& p, const std::string& text, const Orkfc_Rect& r, Orkfc_Color color);
