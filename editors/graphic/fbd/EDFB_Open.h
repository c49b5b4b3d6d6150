#pragma once
// Opening an FBD POU in the graphic editor: the document, its diagram view
// and the child frame that holds them.
#include <string>

class Vek_CBaseDocument;

// Opens the FBD POU source at `path`; nullptr when the document refused.
Vek_CBaseDocument* EDFB_OpenDocument(const std::string& path);
// Lets the FBD document template open FBD POUs.
void EDFB_InstallOpener();
// The comment settings of every FBD diagram: 891 and 892 show and hide the
// comments of I/O variables, 904 and 905 those of internal variables. The
// choice is kept in the workbench's settings and every open FBD view shows
// it. False for another command.
bool EDFB_CommentSettingCommand(int id);
