#pragma once
// Safsfc: the print plug-in of SFC charts. The print module loads it by
// name and calls its four entry points with its print job record.
#include <string>
#include <vector>

#include "controls/Pog/Pog_Plugin.h"

extern "C" {
int PogPrnLoad(s_pog* job);
int PogPrnGetNbFolio(s_pog* job);
void PogPrnDrawFolio(s_pog* job);
void PogPrnRelease(s_pog* job);
}

// The title lines of the code blocks of the chart the job loaded, in the
// order they are printed (empty when it loaded none).
std::vector<std::string> Safsfc_CodeTitles(const s_pog& job);
// The key texts ("%d,%s": place in the print order, code text) that the
// folio count gave the code printer with each block, in that order.
std::vector<std::string> Safsfc_CodeKeys(const s_pog& job);
