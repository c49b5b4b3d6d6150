#include "print/common/Saf_Bands.h"

#include <algorithm>

std::vector<Saf_Band> Saf_CutBands(int32_t height, std::vector<int32_t> cuts, int32_t step,
                                   int32_t firstRoom, int32_t nextRoom) {
    firstRoom = std::max(firstRoom, 1);
    nextRoom = std::max(nextRoom, 1);
    step = std::max(step, 1);
    std::sort(cuts.begin(), cuts.end());
    std::vector<Saf_Band> bands;
    int32_t start = 0;
    do {
        const int32_t room = bands.empty() ? firstRoom : nextRoom;
        int32_t end = start + room;
        if (end >= height) {
            end = height;
        } else {
            // The lowest cut that fits, else the folio's end on a step.
            const auto fits = std::upper_bound(cuts.begin(), cuts.end(), end);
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
