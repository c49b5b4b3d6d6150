#pragma once
// The background of a chart view: a plain fill, or a solid, dashed or
// cross-mark grid at the chart's cell size. Colours are 0x00BBGGRR values.
#include <QRect>
#include <cstdint>

class QPainter;

class Lyrsf_CBkg {
public:
    enum Kind : int { kPlain = 0, kSolidGrid = 1, kCrossMarks = 2, kDashedGrid = 3 };

    explicit Lyrsf_CBkg(int kind) : m_nKind(kind) {}
    virtual int GetKind() const { return m_nKind; }
    virtual ~Lyrsf_CBkg() = default;

    int SetKind(int kind) { m_nKind = kind; return 1; }
    void SetColors(uint32_t grid, uint32_t background) { m_crGrid = grid; m_crBackground = background; }
    // Stores the dash lengths and gaps (pixels) and makes the grid dashed.
    int SetDashes(int hDash, int hGap, int vDash, int vGap);
    // Paints `client` (the window's client rectangle) at cells of
    // `cellWidth` by `cellHeight` pixels.
    void Draw(QPainter& painter, const QRect& client, int cellWidth, int cellHeight);

    int GetHDash() const { return m_nHDash; }
    int GetHGap() const { return m_nHGap; }
    int GetVDash() const { return m_nVDash; }
    int GetVGap() const { return m_nVGap; }

private:
    void DrawLines(QPainter& painter, const QRect& client, int cellWidth, int cellHeight, bool dashed) const;

    int m_nKind;
    uint32_t m_crGrid = 0;
    uint32_t m_crBackground = 0xFFFFFF;
    int m_nHDash = 30;
    int m_nHGap = 30;
    int m_nVDash = 20;
    int m_nVGap = 20;
};
