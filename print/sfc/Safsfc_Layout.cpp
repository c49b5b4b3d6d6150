/*
 * Turns a chart's extent and two folio areas into a zoom, a row height and a folio count, then
 * gives the slice of the zoomed chart for each folio. The layout must be computed first, since the
 * band calculation reads its row counts and row height. All arithmetic is on integers, so only
 * whole rows go on a folio.
 */
#include "print/sfc/Safsfc_Layout.h"

#include <algorithm>

int32_t Safsfc_Dots(int32_t dots, int32_t dpi) {
    if (dpi <= 0) return dots;
    // The 64-bit product cannot overflow, and adding half the divisor rounds to nearest: 25 dots
    // at 203 dpi give 17.
    return static_cast<int32_t>((static_cast<int64_t>(dots) * dpi + kSafsfcReferenceDpi / 2) /
                                kSafsfcReferenceDpi);
}

int32_t Safsfc_Zoom(int32_t areaWidth, int32_t chartWidth, int32_t dpi) {
    if (chartWidth <= 0) return 1;
    // std::clamp needs its upper bound not below the lower, yet 25 dots at 5 dpi round to 0.
    return std::clamp(areaWidth / chartWidth, 1, std::max(Safsfc_Dots(25, dpi), 1));
}

Safsfc_Layout Safsfc_LayOut(const Safsfc_Rect& extent, const Safsfc_Rect& first,
                            const Safsfc_Rect& next, int32_t dpi) {
    Safsfc_Layout layout;
    layout.dpi = dpi > 0 ? dpi : kSafsfcReferenceDpi;
    // The room left below the chart before its code.
    const int32_t gap = Safsfc_Dots(100, layout.dpi);
    if (extent.right == 0 && extent.bottom == 0) {
        layout.lastChartArea = {first.left, first.top, first.right, first.top};
        return layout;
    }
    layout.zoom = Safsfc_Zoom(first.Width(), extent.Width(), layout.dpi);
    layout.rowHeight = kSafsfcRowUnits * layout.zoom;
    layout.rowsOnFirst = first.Height() / layout.rowHeight;
    layout.rowsOnNext = next.Height() / layout.rowHeight;
    // Must precede the division and modulo by rowsOnNext below.
    if (layout.rowsOnNext < 1) {
        layout.error = "The area of a further folio is lower than one chart row (" + std::to_string(layout.rowHeight) +
                       " device units): the chart cannot be printed";
        layout.lastChartArea = {first.left, first.top, first.right, first.top};
        return layout;
    }
    layout.lastChartArea = {next.left, next.top, next.right, next.top};
    layout.folios = 1;
    // With extent.bottom 600, 20 first rows and 25 further rows, rest is 31: three folios, the
    // last holding 6 rows.
    const int32_t rest = extent.bottom / kSafsfcRowUnits - layout.rowsOnFirst + 1;
    if (rest > 0) {
        layout.folios = 1 + rest / layout.rowsOnNext;
        const int32_t remainder = rest % layout.rowsOnNext;
        if (remainder > 0) {
            ++layout.folios;
            layout.lastChartArea.bottom =
                std::min(next.top + remainder * layout.rowHeight + gap, next.bottom);
        } else {
            layout.lastChartArea.bottom = next.bottom;
        }
    } else {
        layout.lastChartArea.top = first.top;
        layout.lastChartArea.bottom = first.top + extent.bottom * layout.zoom + gap;
    }
    return layout;
}

void Safsfc_Band(const Safsfc_Layout& layout, uint32_t folio, int32_t& start, int32_t& end) {
    if (folio == 0) {
        start = 0;
        end = layout.rowsOnFirst * layout.rowHeight;
        return;
    }
    // Folio numbers are zero-based and not checked against layout.folios.
    start = (layout.rowsOnFirst + static_cast<int32_t>(folio - 1) * layout.rowsOnNext) * layout.rowHeight;
    end = start + layout.rowsOnNext * layout.rowHeight;
}
