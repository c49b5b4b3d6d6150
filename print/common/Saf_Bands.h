#pragma once
// The folios of a drawing printed at one scale: its height cut into bands,
// one band per folio, each cut where the drawing allows it.
#include <QRect>
#include <cstdint>
#include <vector>

// One folio's band of the drawing: [start, end) in drawing units.
struct Saf_Band {
    int32_t start = 0, end = 0;
    friend bool operator==(const Saf_Band&, const Saf_Band&) = default;
};

// Cuts a drawing `height` units high into bands of at most `firstRoom`
// units (the first folio) and `nextRoom` units (every further one). A band
// ends at the lowest of the `cuts` (positions between parts of the drawing,
// any order) that fits; without one it ends where the folio does, rounded
// down to a multiple of `step` when that leaves room for one. A drawing of
// height 0 has one empty band; rooms below 1 are taken as 1.
std::vector<Saf_Band> Saf_CutBands(int32_t height, std::vector<int32_t> cuts, int32_t step,
                                   int32_t firstRoom, int32_t nextRoom);

// The scale of a drawing `width` units wide printed on an area `areaWidth`
// device units wide: `natural` device units per drawing unit (its size on
// screen), less when the drawing would be wider than the area.
double Saf_FitScale(int32_t width, int32_t areaWidth, double natural);

// ---- on the print job's folios ---------------------------------------------------

struct s_pog;
struct Pog_SRect;

// A drawing laid out on the job's folio areas: its scale (device units per
// drawing unit) and the band of each folio.
struct Saf_Folios {
    double scale = 1;
    std::vector<Saf_Band> bands;
};

// Lays a drawing of `width` by `height` drawing units (units of the
// editor's screen, 96 to the inch) out on the job's areas: at its size on
// the job's device, smaller when wider than the first area, cut as
// Saf_CutBands cuts. Sets the job's last chart area (what the drawing uses
// of its last folio).
Saf_Folios Saf_LayOutFolios(s_pog& job, int32_t width, int32_t height, std::vector<int32_t> cuts,
                            int32_t step);

// The job's area on its folio: the first area on the first, the next area
// on the others.
const Pog_SRect& Saf_FolioArea(const s_pog& job);

// Sets the job's painter up to draw the folio's band of a drawing laid out
// as `folios` lays it: its origin at the top left of the folio's area,
// drawing units scaled to device units, clipped to the band; saves the
// painter's state first (restore it once drawn). Answers the band's
// rectangle in drawing units (its width the area's), or an empty one, with
// nothing saved, when the job has no painter or no such folio.
QRect Saf_BeginFolio(const s_pog& job, const Saf_Folios& folios);
