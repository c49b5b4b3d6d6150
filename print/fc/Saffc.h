#pragma once
// Saffc: the print plug-in of flow charts. The print module loads it by
// name and calls its four entry points with its print job record. The
// chart's model draws itself as it does for paper in the editor (white
// boxes with grey shadows, black texts, the code previews of the items),
// at its size on screen or smaller to fit the folio's width, cut between
// items where it is higher than a folio.
#include "controls/Pog/Pog_Plugin.h"

extern "C" {
int PogPrnLoad(s_pog* job);
int PogPrnGetNbFolio(s_pog* job);
void PogPrnDrawFolio(s_pog* job);
void PogPrnRelease(s_pog* job);
}
