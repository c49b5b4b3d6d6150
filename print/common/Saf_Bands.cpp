/*
 * Cuts a drawing's height into consecutive bands, gives all folios one scale and sets a painter up
 * for a single band. Saf_LayOutFolios comes first, since Saf_BeginFolio looks up job.folio in the
 * bands it returned. The first area's width alone fixes the scale; the areas' heights, divided by
 * it, become the rooms to cut by.
 */
#include "print/common/Saf_Bands.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

#include "controls/Pog/Pog_Plugin.h"

std::vector<Saf_Band> Saf_CutBands(int32_t height, std::vector<int32_t> cuts, int32_t step,
                                   int32_t firstRoom, int32_t nextRoom) {
    firstRoom = std::max(firstRoom, 1);
    nextRoom = std::max(nextRoom, 1);
    step = std::max(step, 1);
    std::sort(cuts.begin(), cuts.end());
    std::vector<Saf_Band> bands;
    int32_t start = 0;
    // The body runs once even at height 0, so the result is never empty and its last band can be
    // read.
    do {
        const int32_t room = bands.empty() ? firstRoom : nextRoom;
        int32_t end = start + room;
        if (end >= height) {
            end = height;
        } else {
            // The lowest cut that fits, else the folio's end on a step.
            const auto fits = std::upper_bound(cuts.begin(), cuts.end(), end);
            // A cut at or before start is refused: it would give an empty band and the loop would
            // not advance. With cuts 150, 350, 450 and room 400, the first band ends at 350.
            if (fits != cuts.begin() && *(fits - 1) > start) {
                end = *(fits - 1);
            } else if (room >= step) {
                end = start + room / step * step;
            }
        }
        bands.push_back({start, end});
        start = end;
    } while (start < height);
    return bands;
}

double Saf_FitScale(int32_t width, int32_t areaWidth, double natural) {
    if (width <= 0 || areaWidth <= 0) return natural;
    return std::min(natural, static_cast<double>(areaWidth) / width);
}

Saf_Folios Saf_LayOutFolios(s_pog& job, int32_t width, int32_t height, std::vector<int32_t> cuts,
                            int32_t step) {
    Saf_Folios folios;
    // At 300 dpi this is 3.125 device units per drawing unit.
    const double natural = job.painter ? job.painter->device()->logicalDpiY() / 96.0 : 1.0;
    folios.scale = Saf_FitScale(width, job.firstArea.right - job.firstArea.left, natural);
    // Rounds down, so that a scaled band does not outgrow its area.
    auto room = [&](const Pog_SRect& area) {
        return static_cast<int32_t>((area.bottom - area.top) / folios.scale);
    };
    folios.bands =
        Saf_CutBands(height, std::move(cuts), step, room(job.firstArea), room(job.nextArea));
    const Saf_Band& last = folios.bands.back();
    const Pog_SRect& area = folios.bands.size() == 1 ? job.firstArea : job.nextArea;
    job.lastChartArea = {area.left, area.top, area.right,
                         area.top + static_cast<int32_t>((last.end - last.start) * folios.scale)};
    return folios;
}

const Pog_SRect& Saf_FolioArea(const s_pog& job) {
    return job.folio == 0 ? job.firstArea : job.nextArea;
}

QRect Saf_BeginFolio(const s_pog& job, const Saf_Folios& folios) {
    if (!job.painter || job.folio >= folios.bands.size()) return {};
    const Saf_Band& band = folios.bands[job.folio];
    const Pog_SRect& area = Saf_FolioArea(job);
    const double scale = folios.scale;
    const QRect drawn(0, band.start, static_cast<int32_t>((area.right - area.left) / scale),
                      band.end - band.start);
    QPainter& painter = *job.painter;
    painter.save();
    painter.translate(area.left, area.top);
    painter.scale(scale, scale);
    // Applied after the scale, hence in drawing units: row band.start lands on the area's top.
    painter.translate(0, -band.start);
    painter.setClipRect(drawn);
    return drawn;
}
