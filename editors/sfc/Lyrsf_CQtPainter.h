#pragma once
// The chart's painter on screen: the drawing primitives of the chart model
// on a QPainter (device units, colours 0x00BBGGRR).
#include <QPainter>

#include "editors/sfc/model/Lyrsf_CDraw.h"

class Lyrsf_CQtPainter : public Lyrsf_IPainter {
public:
    explicit Lyrsf_CQtPainter(QPainter& painter) : m_painter(painter) {}
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) override;
    void FillRect(const Lyrsf_Rect& rect, uint32_t colour) override;
    void FrameRect(const Lyrsf_Rect& rect, uint32_t colour) override;
    void Ellipse(const Lyrsf_Rect& rect, uint32_t colour) override;
    void Text(int32_t x, int32_t y, const std::string& text, bool centred) override;
    int32_t TextWidth(const std::string& text) override;
    int32_t FontCellHeight() override;
    void Picture(const std::string& name, const Lyrsf_Rect& rect) override;

    static QColor ColourOf(uint32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

private:
    QPainter& m_painter;
};
