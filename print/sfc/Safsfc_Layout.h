#pragma once
// The folio layout of a printed SFC chart: the chart is scaled to the width
// of the folio and cut into bands of whole chart rows, one band per folio.
#include <cstdint>
#include <string>

// A rectangle in device units (left, top, right, bottom).
struct Safsfc_Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    friend bool operator==(const Safsfc_Rect&, const Safsfc_Rect&) = default;
};

// Chart units of one chart row.
inline constexpr int32_t kSafsfcRowUnits = 12;

// The resolution (dots per inch) that the layout's sizes in device units are
// given for: on a finer device they grow with its resolution, so that a
// chart has the same size on paper whatever the printer.
inline constexpr int32_t kSafsfcReferenceDpi = 300;

// `dots` device units at the reference resolution, on a device of `dpi`.
int32_t Safsfc_Dots(int32_t dots, int32_t dpi);

struct Safsfc_Layout {
    int32_t dpi = kSafsfcReferenceDpi;  // the device's resolution
    int32_t zoom = 1;                   // device units per chart unit, 1..25 at 300 dpi
    int32_t rowHeight = 12;        // device units
    int32_t rowsOnFirst = 0;       // rows on the first folio
    int32_t rowsOnNext = 0;        // rows on each further folio
    int32_t folios = 0;            // folios of the chart (without its code)
    Safsfc_Rect lastChartArea;     // what the chart uses of its last folio
    std::string error;             // set when the chart cannot be laid out
};

// The zoom for a chart of `chartWidth` units on a folio area `areaWidth`
// wide, on a device of `dpi`: clamped to 1..25 at 300 dpi (the cap grows
// with the resolution); a chart of width 0 takes zoom 1.
int32_t Safsfc_Zoom(int32_t areaWidth, int32_t chartWidth, int32_t dpi = kSafsfcReferenceDpi);

// Lays out a chart of the given extent (chart units) on a first folio area
// and further folio areas of a device of `dpi`. An empty chart (extent
// right and bottom 0) has no folio. A further folio area lower than one
// row cannot take the chart: the layout then has no folio and says why in
// `error`.
Safsfc_Layout Safsfc_LayOut(const Safsfc_Rect& extent, const Safsfc_Rect& first,
                            const Safsfc_Rect& next, int32_t dpi = kSafsfcReferenceDpi);

// The band of chart device rows that folio `folio` shows: [start, end).
void Safsfc_Band(const Safsfc_Layout& layout, uint32_t folio, int32_t& start, int32_t& end);
