#pragma once
// Safld: the print plug-in of LD diagrams. The print module loads it by
// name and calls its four entry points with its print job record. A POU's
// rungs are drawn by the LD control as the editor draws them (its cells,
// font and colours, names as the job's LD naming asks), at their size on
// screen or smaller to fit the folio's width, cut between rungs (a rung
// higher than a folio between its rows).
#include "controls/Pog/Pog_Plugin.h"

extern "C" {
int PogPrnLoad(s_pog* job);
int PogPrnGetNbFolio(s_pog* job);
void PogPrnDrawFolio(s_pog* job);
void PogPrnRelease(s_pog* job);
}

// The cells of the editor's diagram at 100 %, in screen pixels.
inline constexpr int32_t kSafldCellWidth = 80, kSafldCellHeight = 80;
