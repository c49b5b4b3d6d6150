#pragma once
// The main frame's menu bar: the menus with their command ids, texts and
// standard shortcuts, and the icons of the commands that tool bars show.
// The entries share the frame's command actions (CSpawnMDIFrameWnd::
// GetCommandAction), so a command's enabled and checked state is the same
// in its menu and on its tool-bar button.
#include <QIcon>
#include <QString>
#include <vector>

class QMenu;
class QMenuBar;
class Zam_CMainFrame;

// Command ids of the application, the window menu and the help menu.
enum Zam_EShellCommand : int {
    ZAM_CMD_FILE_NEW_STANDARD = 57600,
    ZAM_CMD_FILE_MRU_FIRST = 57616,
    ZAM_CMD_FILE_MRU_LAST = 57631,
    ZAM_CMD_WINDOW_CASCADE = 57650,
    ZAM_CMD_WINDOW_TILE = 57651,
    ZAM_CMD_APP_ABOUT = 57664,
    ZAM_CMD_APP_EXIT = 57665,
    ZAM_CMD_HELP_CONTENTS = 939,
    ZAM_CMD_HARDWARE_ARCHITECTURE = 869,
    ZAM_CMD_LINK_ARCHITECTURE = 868,
    ZAM_CMD_NEWS = 7127,
    ZAM_CMD_WEB_SITE = 789,
    ZAM_CMD_DEBUG_TARGET = 968,
    ZAM_CMD_DEBUG_TARGET_BUTTON = 700,
    ZAM_CMD_START_FROM_TARGET = 971,
    ZAM_CMD_SIMULATION = 736,
    ZAM_CMD_SIMULATION_SWITCH = 966,
    ZAM_CMD_FIND_REPLACE = 7122,
    ZAM_CMD_IMPORT_VMO3 = 7136,
    ZAM_CMD_ZOOM_IN = 982,
    ZAM_CMD_ZOOM_OUT = 866,
    ZAM_CMD_SWAP_LAYERS = 7101,
    ZAM_CMD_ENTER_PASSWORD = 733,
    ZAM_CMD_VARIABLE_VIEWER = 7790,
};

// Builds the menus into `frame`'s menu bar (once) and gives every command
// of the tool bars its icon. The File menu's recent-file entries are
// refreshed each time the menu opens.
void Zam_CreateMainMenus(Zam_CMainFrame& frame);

// Every command id that the menus carry (submenus included), in menu order.
std::vector<int> Zam_GetMenuCommandIds();

// The icon of a command (a standard icon of the style, or a small picture
// drawn here); a null icon for commands without one.
QIcon Zam_GetCommandIcon(int commandId);
// For a command whose part is not in this installation yet, what it needs
// (the status-bar text of its disabled entry); nullptr for the others.
const char* Zam_GetAwaitedCommandText(int commandId);

// Looks for the entry of `commandId` in `menu` and its submenus, last entry
// first. 1 with the menu holding it and its position; 1 with no menu and
// position -1 when `menu` is none; 0 when no entry has the id.
int Zam_FindMenuItem(QMenu* menu, int commandId, QMenu** foundMenu, int* position);
