#pragma once
// The chart items' drawing surface over a Qt painter.
#include <QPainter>
#include <string>
#include <vector>

#include "editors/fc/model/Orkfc_Painter.h"

class CEDLdCtrl;

class Orkfc_CQtPainter : public Orkfc_Painter {
public:
    // `ladder`: a hidden LD control that draws LD code previews (none: LD
    // code is shown as text).
    explicit Orkfc_CQtPainter(QPainter& painter, CEDLdCtrl* ladder = nullptr);

    static QColor ToColor(Orkfc_Color color);
    static QRect ToRect(const Orkfc_Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

    int32_t FontHeight() const override;
    int32_t AverageCharWidth() const override;
    int32_t TextWidth(const std::string& text) const override;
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
    bool DrawLadderCode(const std::string& code, const Orkfc_Rect& r, int32_t zoom, Orkfc_Color background) override;
    // The code previews' font: the main frame's code face at the height
    // asked, normal weight.
    void SetCodeFace(const std::string& face) { m_strCodeFace = face; }
    void SelectCodeFont(int32_t height) override;
    void RestoreFont() override;

private:
    QPainter& m_painter;
    CEDLdCtrl* m_pLadder;
    std::string m_strCodeFace = "Arial";
    std::vector<QFont> m_savedFonts;
};
