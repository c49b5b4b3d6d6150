#pragma once
// Opening an FBD POU in the graphic editor: the document, its diagram view
// and the child frame that holds them.
#include <string>

class Vek_CBaseDocument;

// Opens the FBD POU source at `path`; nullptr when the document refused.
Vek_CBaseDocument* EDFB_OpenDocument(const std::string& path);
// Lets the FBD document template open FBD POUs.
void EDFB_InstallOpener();
