#pragma once
// The wiring window's two tool bars: 4512 in edit mode, 4513 in debug mode,
// each a row of command buttons (0: a separator) with the status prompt and
// tool tip of its command.
#include <string>
#include <vector>

inline constexpr int HUX_TOOLBAR_EDIT = 4512;
inline constexpr int HUX_TOOLBAR_DEBUG = 4513;
inline constexpr const char* HUX_STR_TOOLBAR_TITLE = "Wiring tool";  // 4534

// The command ids of a tool bar's buttons, in order; 0 is a separator.
const std::vector<int>& Hux_ToolbarCommands(int toolbar);

// A command's status-bar prompt and tool tip (empty when it has none).
struct Hux_CCommandTexts {
    std::string Prompt;
    std::string ToolTip;
};
Hux_CCommandTexts Hux_CommandTexts(int command);

// The window's menu bar: per menu its title and its items, each a command
// id and its text (id 0: a separator; id -2 opens a submenu titled by its
// text, whose items follow up to the matching id -1).
struct Hux_CMenuItem {
    int Id;
    const char* Text;
};
struct Hux_CMenu {
    const char* Title;
    std::vector<Hux_CMenuItem> Items;
};
const std::vector<Hux_CMenu>& Hux_MenuBar();
// The text of a command's menu item without its key (empty when none).
std::string Hux_MenuText(int command);
