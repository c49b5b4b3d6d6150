/*
 * Paints a view's background: a filled rectangle and, depending on the kind, a solid grid, a
 * dashed grid or small crosses on the grid points. Draw picks the dash lengths and DrawLines walks
 * the columns and then the rows from the client's top left corner. The dash settings are members,
 * so they last from one Draw to the next.
 */
#include "shared/views/Lyrsf_CBkg.h"

#include <QColor>
#include <QPainter>
#include <algorithm>

#include "shared/views/ColorRef.h"

// Also switches the kind to the dashed grid, whatever was set before.
int Lyrsf_CBkg::SetDashes(int hDash, int hGap, int vDash, int vGap) {
    m_nHDash = hDash;
    m_nHGap = hGap;
    m_nVDash = vDash;
    m_nVGap = vGap;
    m_nKind = kDashedGrid;
    return 1;
}

void Lyrsf_CBkg::Draw(QPainter& painter, const QRect& client, int cellWidth, int cellHeight) {
    painter.save();
    painter.fillRect(client, ColorFromRef(m_crBackground));
    // A cell size of 0 would keep the grid loops from advancing, so only the background is painted
    // then.
    if (cellWidth > 0 && cellHeight > 0) {
        switch (m_nKind) {
        case kSolidGrid: DrawLines(painter, client, cellWidth, cellHeight, false); break;
        case kCrossMarks:
            // Dashes of 3 that start half a dash before each grid point: a
            // small cross on every point.
            m_nHDash = 3;
            m_nVDash = 3;
            // Dash plus gap equals the cell size, so with cells of 10 a dash starts every 10
            // pixels. These values replace those stored by SetDashes.
            m_nVGap = cellHeight - 3;
            m_nHGap = cellWidth - 3;
            DrawLines(painter, client, cellWidth, cellHeight, true);
            break;
        case kDashedGrid: DrawLines(painter, client, cellWidth, cellHeight, true); break;
        default: break;
        }
    }
    painter.restore();
}

// Lines as the painter draws them: from a point up to, but not including,
// the end point, so a dash of n pixels covers n pixels.
void Lyrsf_CBkg::DrawLines(QPainter& painter, const QRect& client, int cellWidth, int cellHeight,
                           bool dashed) const {
    painter.setPen(QPen(ColorFromRef(m_crGrid), 0));
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int left = client.left();
    const int top = client.top();
    // One past the last pixel, unlike QRect::right().
    const int right = client.left() + client.width();
    const int bottom = client.top() + client.height();
    auto segment = [&painter](int x1, int y1, int x2, int y2) {
        // A dash of length 0 draws nothing instead of a single dot.
        if (x1 == x2 && y1 == y2) return;
        // drawLine includes its end point, so the end moves back by 1 along the line: 10 to 13
        // covers 10, 11 and 12.
        painter.drawLine(x1, y1, x2 == x1 ? x2 : x2 - 1, y2 == y1 ? y2 : y2 - 1);
    };
    for (int x = left; x < right; x += cellWidth) {
        if (!dashed) {
            segment(x, top, x, bottom);
            continue;
        }
        // At least 1, so that the loop ends even when dash and gap add up to 0.
        const int step = std::max(1, m_nVDash + m_nVGap);
        for (int y = top - m_nVDash / 2; y < bottom; y += step) segment(x, y, x, y + m_nVDash);
    }
    for (int y = top; y < bottom; y += cellHeight) {
        if (!dashed) {
            segment(left, y, right, y);
            continue;
        }
        const int step = std::max(1, m_nHDash + m_nHGap);
        for (int x = left - m_nHDash / 2; x < right; x += step) segment(x, y, x + m_nHDash, y);
    }
}
