#pragma once
// The background of the FBD view: the background colour and the grid drawn
// behind the elements. Style 0 is plain, 1 solid grid lines, 2 a small
// cross at every cell corner, 3 (and any other value) dashed grid lines.
#include <QPoint>
#include <QRect>

#include "editors/graphic/fbd/EDFB_CDraw.h"

class QPainter;

class EDFB_CBkg {
public:
    EDFB_CBkg() = default;
    virtual ~EDFB_CBkg() = default;

    virtual int GetStyle() const { return m_nStyle; }
    int SetStyle(int style) {
        m_nStyle = style;
        return 1;
    }
    void SetColours(EDFB_Color grid, EDFB_Color background) {
        m_grid = grid;
        m_background = background;
    }
    EDFB_Color GetGridColour() const { return m_grid; }
    EDFB_Color GetBackgroundColour() const { return m_background; }
    // The four dash values, and style 3.
    void SetDashed(int hdash, int hgap, int vdash, int vgap);
    // Paints `client` by style with grid steps in pixels; the grid starts
    // at the offsets (minus the scroll position modulo the step, so that
    // the grid stays on the cells while scrolling).
    void Paint(QPainter& painter, const QRect& client, int stepX, int stepY, int offsetX, int offsetY);
    QPoint GetOffset() const { return {m_nOffsetX, m_nOffsetY}; }

private:
    void PaintDashed(QPainter& painter, const QRect& client, int stepX, int stepY);

    int m_nStyle = 0;
    EDFB_Color m_grid = EDFB_RGB(128, 128, 128);
    EDFB_Color m_background = EDFB_RGB(192, 192, 192);
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    int m_nHDash = 10;
    int m_nHGap = 50;
    int m_nVDash = 10;
    int m_nVGap = 30;
};
