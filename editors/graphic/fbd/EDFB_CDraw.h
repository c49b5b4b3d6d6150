#pragma once
// The drawing part of the FBD context: the painter, the scale from diagram
// units to pixels, the diagram colours, the text font, the shadow settings
// and the ghost, print and frames-visible modes, with the primitives every
// element, connection point and link draws with. Primitives take diagram
// units and scale them themselves. Colour codes: 0 normal, 1 selected,
// 2 TRUE, 3 FALSE, 4 comment text (texts only); frames, lines and the
// IEC 61499 outline take any larger value as a colour itself.
#include <string>

#include "editors/graphic/fbd/EDFB_CPainter.h"

class EDFB_CDraw {
public:
    enum Format : int { kLeft = 0, kCentered = 1, kRight = 2, kSingleLine = 6 };

    EDFB_CDraw() = default;
    virtual ~EDFB_CDraw() = default;

    virtual int GetHotFlag() const { return m_bHot; }
    virtual void SetHotFlag(int flag) { m_bHot = flag; }
    virtual void DrawJumpArrow(int x, int y, int selected, const std::string& name, int height);
    virtual void DrawReturnShape(int x, int y, int selected, const std::string& name, int height);
    virtual void DrawHandle(int x, int y);
    virtual void SetFontSize(int32_t tenths) { m_nFontSize = tenths; }
    virtual int32_t GetFontSize() const { return m_nFontSize; }
    virtual void DrawCenteredText(int x, int y, const std::string& text);
    // Line, shadow line, selection, text, fifth, TRUE, FALSE, comment text,
    // text background, block fill, forced fill, shadow fill, background.
    virtual void SetColors(EDFB_Color line, EDFB_Color shadowLine, EDFB_Color selection, EDFB_Color text,
                           EDFB_Color fifth, EDFB_Color trueColor, EDFB_Color falseColor, EDFB_Color commentText,
                           EDFB_Color textBack, EDFB_Color blockFill, EDFB_Color forcedFill,
                           EDFB_Color shadowFill, EDFB_Color background);
    virtual void SetScale(int32_t kx, int32_t ky) {
        m_kx = kx;
        m_ky = ky;
    }
    virtual void SetDC(EDFB_CPainter* painter) { m_pPainter = painter; }
    virtual void DrawFrame(int left, int top, int right, int bottom, EDFB_Color color);
    virtual void DrawBox(int left, int top, int right, int bottom, int selected, EDFB_Color color, int forced);
    virtual void DrawBlock1499Outline(int left, int top, int right, int bottom, double headRatio, EDFB_Color color);
    virtual void DrawBlock1499(int left, int top, int right, int bottom, double headRatio, int selected,
                               EDFB_Color color);
    virtual void DrawLine(int x1, int y1, int x2, int y2, EDFB_Color color, int forced);
    virtual void DrawSegment(int x1, int y1, int x2, int y2, EDFB_Color color) { DrawLine(x1, y1, x2, y2, color, 0); }

    // The circle ends at the point on its right.
    void DrawCircle(QPoint point, int code, int diameter, int slash, int selected, int forced);
    void DrawDot(int x, int y, EDFB_Color code);
    void DrawTextInRect(const std::string& text, int left, int top, int right, int bottom, int code, int format,
                        int zoom, int highlight, int ellipsis, int wrapWidth, int minimumLine);
    void DrawOrderTag(int order, int x, int y);
    void DrawValueBox(const std::string& text, int x, int y, int32_t& rememberedWidth, int showEmpty, int zoom);
    // Breaks the text into lines of at most width units, at blanks where it
    // can; lines are separated by "\r\n".
    void WrapText(const std::string& text, int width, std::string& result, int minimumLine);
    QSize GetTextExtent(const std::string& text, int zoom);
    // Widens the rectangle (units) so the text fits, plus the margin in
    // pixels; 1 when it was widened.
    int FitWidthToText(EDFB_SRect& rect, const std::string& text, int zoom, int marginPixels);
    // Whether the text fits one line between left and right (units), as
    // DrawTextInRect gives it room.
    bool FitsInLine(const std::string& text, int left, int right, int zoom);

    void SetGhostMode(int on) { m_bGhost = on; }
    int IsGhostMode() const { return m_bGhost; }
    void SetPrintMode(int on) { m_bPrint = on; }
    int IsPrintMode() const { return m_bPrint; }
    void SetFramesVisible(int on) { m_bFramesVisible = on; }
    int GetFramesVisible() const { return m_bFramesVisible; }
    void SetShadowOffset(int16_t x, int16_t y) {
        m_nShadowX = x;
        m_nShadowY = y;
    }
    void SetReferenceScale(int32_t kx, int32_t ky) {
        m_nRefKx = kx;
        m_nRefKy = ky;
    }
    // The colours in force (ghost mode turns line, selection and shadow line
    // into the ghost colour). The feedback is laid over the diagram by
    // exclusive-or, and white there inverts what lies below, so that it shows
    // on every background colour.
    EDFB_Color GetLineColor() const { return m_bGhost ? GetGhostColor() : m_line; }
    EDFB_Color GetSelectionColor() const { return m_bGhost ? GetGhostColor() : m_selection; }
    EDFB_Color GetShadowLineColor() const { return m_bGhost ? GetGhostColor() : m_shadowLine; }
    EDFB_Color GetGhostColor() const { return 0x00FFFFFFu; }
    EDFB_Color GetTrueColor() const { return m_true; }
    EDFB_Color GetFalseColor() const { return m_false; }
    EDFB_Color GetTextColor() const { return m_text; }
    EDFB_Color GetCommentTextColor() const { return m_commentText; }
    EDFB_Color GetTextBackColor() const { return m_textBack; }
    EDFB_Color GetBlockFillColor() const { return m_blockFill; }
    EDFB_Color GetForcedFillColor() const { return m_forcedFill; }
    EDFB_Color GetShadowFillColor() const { return m_shadowFill; }
    const std::string& GetFontFace() const { return m_strFontFace; }
    void SetFontFace(const std::string& face) { m_strFontFace = face; }
    EDFB_CPainter* GetDC() const { return m_pPainter; }
    int32_t Kx() const { return m_kx; }
    int32_t Ky() const { return m_ky; }

    // The colours of a code in the three columns of the code table.
    EDFB_Color FrameColor(EDFB_Color code) const;
    EDFB_Color LineColor(EDFB_Color code) const;
    EDFB_Color TextColor(int code) const;

private:
    // The shadow displacement in pixels.
    QPoint Shadow() const;
    int Y(int units) const;  // y units to pixels, negated in the metric mode
    EDFB_SFont FontAt(int zoom) const;
    // The font of the last text drawn, which word wrapping measures with.
    EDFB_SFont m_currentFont;

    std::string m_strFontFace = "arial";
    int m_bHot = 0;
    EDFB_Color m_line = EDFB_RGB(255, 255, 255);
    EDFB_Color m_shadowLine = EDFB_RGB(128, 128, 128);
    EDFB_Color m_selection = EDFB_RGB(0, 0, 0);
    EDFB_Color m_fifth = EDFB_RGB(255, 255, 255);
    EDFB_Color m_text = EDFB_RGB(192, 192, 192);
    EDFB_Color m_commentText = EDFB_RGB(255, 255, 255);
    EDFB_Color m_false = EDFB_RGB(0, 0, 255);
    EDFB_Color m_true = EDFB_RGB(255, 0, 0);
    EDFB_Color m_textBack = EDFB_RGB(192, 192, 192);
    EDFB_Color m_blockFill = EDFB_RGB(153, 153, 204);
    EDFB_Color m_forcedFill = EDFB_RGB(255, 165, 0);
    EDFB_Color m_shadowFill = EDFB_RGB(204, 204, 204);
    EDFB_Color m_background = EDFB_RGB(0, 0, 0);
    int32_t m_kx = 4;
    int32_t m_ky = 4;
    int32_t m_nRefKx = 4;
    int32_t m_nRefKy = 4;
    EDFB_CPainter* m_pPainter = nullptr;
    int32_t m_nFontSize = 72;
    int16_t m_nShadowX = 0;
    int16_t m_nShadowY = 0;
    int m_bFramesVisible = 1;
    int m_bGhost = 0;
    int m_bPrint = 0;
};
