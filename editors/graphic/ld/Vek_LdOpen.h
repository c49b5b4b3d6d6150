#pragma once
// Opening an LD POU in the graphic editor: the LD document, its view with
// the LD control and the child frame that holds them.
#include <string>

class Vek_CBaseDocument;

// Opens the LD POU source at `path`; nullptr when the document refused.
Vek_CBaseDocument* Vek_OpenLadderDocument(const std::string& path);
// Lets the LD document template open LD POUs.
void Vek_InstallLadderOpener();
