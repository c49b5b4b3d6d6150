#pragma once
// Saffbd: the print plug-in of FBD diagrams. The print module loads it by
// name and calls its four entry points with its print job record. A POU's
// diagram is drawn as the editor's view draws it at 100 % (its elements,
// links and comments, through the same painter, in the views' own colours
// of dark on white), at its size on screen or smaller to fit the folio's
// width, cut into folios across its height.
#include "controls/Pog/Pog_Plugin.h"

extern "C" {
int PogPrnLoad(s_pog* job);
int PogPrnGetNbFolio(s_pog* job);
void PogPrnDrawFolio(s_pog* job);
void PogPrnRelease(s_pog* job);
}

// The margin kept around the diagram's elements, in screen pixels.
inline constexpr int32_t kSaffbdMargin = 10;
