/*
 * Fills the view's background and lays the grid over it. Paint draws solid lines itself and hands
 * the other grid styles to PaintDashed, which reads the offsets and dash lengths from members, so
 * these must be set before it runs.
 */
#include "editors/graphic/fbd/EDFB_CBkg.h"

#include <QPainter>
#include <algorithm>

#include "shared/views/ColorRef.h"

void EDFB_CBkg::SetDashed(int hdash, int hgap, int vdash, int vgap) {
    m_nHDash = hdash;
    m_nHGap = hgap;
    m_nVDash = vdash;
    m_nVGap = vgap;
    m_nStyle = 3;
}

void EDFB_CBkg::Paint(QPainter& painter, const QRect& client, int stepX, int stepY, int offsetX,
                      int offsetY) {
    m_nOffsetX = offsetX;
    m_nOffsetY = offsetY;
    painter.fillRect(client, ColorFromRef(m_background));
    if (m_nStyle == 0 || stepX <= 0 || stepY <= 0) return;
    painter.save();
    painter.setPen(QPen(ColorFromRef(m_grid), 1));
    if (m_nStyle == 1) {
        for (int x = client.left(); x <= client.right(); x += stepX)
            painter.drawLine(x, client.top(), x, client.bottom());
        for (int y = client.top(); y <= client.bottom(); y += stepY)
            painter.drawLine(client.left(), y, client.right(), y);
    } else {
        if (m_nStyle == 2) {
            // A cross of three pixels at every cell corner.
            m_nHDash = 3;
            // Dash plus gap equals the step, so the pattern repeats once per cell: step 20 gives
            // dash 3, gap 17.
            m_nHGap = stepX - 3;
            m_nVDash = 3;
            m_nVGap = stepY - 3;
        }
        PaintDashed(painter, client, stepX, stepY);
    }
    painter.restore();
}

void EDFB_CBkg::PaintDashed(QPainter& painter, const QRect& client, int stepX, int stepY) {
    const int left = client.left() + m_nOffsetX;
    const int top = client.top() + m_nOffsetY;
    // One extra step makes up for a negative offset: with client 0 to 99, step 20 and offset -7,
    // lines run from -7 to 93.
    const int right = client.right() + m_nOffsetX + stepX;
    const int bottom = client.bottom() + m_nOffsetY + stepY;
    // A dash of length n covers n pixels from its start.
    const int vRepeat = std::max(1, m_nVDash + m_nVGap);
    // At least 1, or a zero sum would loop forever.
    const int hRepeat = std::max(1, m_nHDash + m_nHGap);
    // Starting half a dash early centres a dash on the corner: length 3 covers -1 to +1.
    for (int x = left; x <= right; x += stepX)
        for (int y = top - m_nVDash / 2; y <= bottom; y += vRepeat)
            if (m_nVDash > 0) painter.drawLine(x, y, x, y + m_nVDash - 1);
    for (int y = top; y <= bottom; y += stepY)
        for (int x = left - m_nHDash / 2; x <= right; x += hRepeat)
            if (m_nHDash > 0) painter.drawLine(x, y, x + m_nHDash - 1, y);
}
