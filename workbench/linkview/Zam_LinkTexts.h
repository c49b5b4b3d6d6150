#pragma once
// What the link views and frames take from the document, the program's
// string table and the workbench settings.
#include <cstdint>
#include <string>

#include "workbench/shell/Zam_CSettings.h"

class QWidget;
class Zam_CDocArchitecture;

// The text of a string id of the program, with the built-in English text of
// the texts these windows use.
std::string Zam_LinkText(uint32_t id);
// The first line of a text (up to its first line feed).
std::string Zam_FirstLine(const std::string& text);

// The document's hardware view and link view as windows (null when it has
// none).
QWidget* Zam_LinkHardwareViewWidget(Zam_CDocArchitecture& document);
QWidget* Zam_LinkLinkViewWidget(Zam_CDocArchitecture& document);
// Deselects the document's selected graphic item.
void Zam_LinkDeselectItem(Zam_CDocArchitecture& document);

// ---- settings of the workbench that the link drawing follows

// The main frame's link display flags (all false without a main frame).
struct Zam_SLinkDisplay {
    bool hideAll = false;
    bool hide1499 = false;
    bool hideRegular = false;
};
Zam_SLinkDisplay Zam_GetLinkDisplay();
// The colour of a link kind (0 regular, 1 IEC 61499, 2 mixed) from the
// workbench settings.
Zam_COLORREF Zam_GetLinkColour(int kind);
// The diagram colours of the application (the defaults without one).
const Zam_CColor& Zam_GetDiagramColours();
// Whether the application lets the user edit (not locked, not busy).
bool Zam_IsEditingAllowed();

namespace zam_linkview {

// String ids of the titles of the hardware view and the link view.
inline constexpr uint32_t kHardwareTitleText = 869;
inline constexpr uint32_t kLinkTitleText = 868;
// The document's command that opens the selected element's properties.
inline constexpr int kPropertiesCommand = 911;
// The gap between two boxes placed side by side.
inline constexpr int kBoxGap = 5;

}  // namespace zam_linkview
