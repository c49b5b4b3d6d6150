#pragma once
// The drawing context of one printed folio: chart units become device units
// through one zoom per axis and an origin, and everything stays inside the
// folio's band of chart rows (device units on the zoomed chart). What
// straddles the band's edges is cut at them, a box's edge outside the band
// is left out, and a text in a box is written only when the box lies
// wholly inside the band, in a small font: 5 points above zoom 6, else 3.
#include <QFont>
#include <QPen>
#include <QPoint>
#include <cstdint>
#include <string>

#include "editors/sfc/model/Lyrsf_CCtx.h"

class QPainter;

class Lyrsf_CPrnDraw : public Lyrsf_CCtx {
public:
    // `face` is the print font, whose face the boxed texts take.
    explicit Lyrsf_CPrnDraw(const QFont& face);

    void SetZoom(int32_t x, int32_t y);
    // The device drawn on and the pen of every line.
    void SetPainter(QPainter* painter, const QPen& ink);
    void SetOrigin(QPoint origin) { m_origin = origin; }
    void SetBand(int32_t start, int32_t end) {
        m_bandStart = start;
        m_bandEnd = end;
    }
    // How far a box's shadow falls right and down, in device units.
    void SetShadowOffset(int32_t offset) { m_shadow = offset; }

    void DrawBox(int32_t left, int32_t top, int32_t right, int32_t bottom, int selected,
                 int shadow) override;
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int selected) override;
    // A jump: its label beside the arrow head pointing down at (x, y).
    void DrawJumpArrow(int32_t x, int32_t y, int selected, const std::string& text) override;
    // A text in a box of chart units, left-aligned or centred.
    void DrawBoxedText(const std::string& text, const Lyrsf_Rect& box, int32_t alignment);
    // A line of the print font with its baseline at `baseline`, both in
    // device units on the zoomed chart: written only when it lies wholly in
    // the band.
    void DrawTextLine(int32_t x, int32_t baseline, const std::string& text);

private:
    // A point of the zoomed chart on the device.
    QPoint Device(int32_t X, int32_t Y) const {
        return {X + m_origin.x(), Y + m_origin.y() - m_bandStart};
    }
    void Stroke(QPoint from, QPoint to);

    QFont m_face;
    QPainter* m_painter = nullptr;
    QPen m_ink;
    QPoint m_origin;
    int32_t m_bandStart = 0, m_bandEnd = 0;
    int32_t m_shadow = 20;
};
