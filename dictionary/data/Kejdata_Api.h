#pragma once
// Export mark of the dictionary data library and the numbers of the
// notifications it hands to the views of the dictionary document.
#include <cstdint>

#define KEJDATA_API __attribute__((visibility("default")))

// Notifications (window messages of the dictionary document's views). The
// lParam of each is told beside it.
enum Kejdata_EMessage : uint32_t {
    KEJDATA_MSG_TREE_INIT = 0x464,       // 1124: lParam the Kejdata_CTree
    KEJDATA_MSG_TREE_SHOW_TAB = 0x465,   // 1125: wParam the tab, lParam its top Ruk_CNodeTree
    KEJDATA_MSG_INIT_LIST = 1126,        // wParam the tab, lParam the Kejdata_CList
    KEJDATA_MSG_SET_SERVER = 1127,       // lParam the Ruk_CDataServer
    KEJDATA_MSG_REFRESH_ROW = 1128,      // wParam 0 or the caller's value, lParam the Ruk_CRowInfo
    KEJDATA_MSG_EMPTY_LIST = 1129,       // wParam the tab, lParam the Kejdata_CList
    KEJDATA_MSG_ADD_ROW = 1130,          // wParam the shown position, lParam the Ruk_CRowInfo
    KEJDATA_MSG_REMOVE_ROW = 1131,       // lParam the Ruk_CRowInfo
    KEJDATA_MSG_REDRAW = 1132,           // end of a batch of insertions or removals
    KEJDATA_MSG_TREE_SAVED = 1133,       // 0x46D: posted by the tree after a save
    KEJDATA_MSG_ROWS_CHANGED = 1134,     // wParam 0 or the caller's value
    KEJDATA_MSG_ROWS_ADDED = 1135,       // rows added or reordered
    KEJDATA_MSG_ADD_ROW_NO_SELECT = 1136,  // wParam the shown position, lParam the Ruk_CRowInfo
    KEJDATA_MSG_TOUCHED_ELEMENTS = 1138,  // wParam 1 or 2, lParam an empty Ruk_CObList to fill
    KEJDATA_MSG_LOCAL_EVENT = 1139,       // posted; wParam 1 create or 0 remove, lParam the Ruk_CRowInfo
};

// What the main window is sent before a save ("Saving..." in its status bar).
inline constexpr uint32_t KEJDATA_MSG_MAIN_SAVING = 0xBD1;

// The tabs of the dictionary.
enum Kejdata_ETab : int32_t {
    KEJDATA_TAB_VARIABLES = 1,
    KEJDATA_TAB_PARAMETERS = 2,
    KEJDATA_TAB_TYPES = 3,
    KEJDATA_TAB_DEFINED_WORDS = 4,
};

// Kinds of undo commands.
enum Kejdata_ECommand : uint16_t {
    KEJDATA_CMD_MODIFY = 2,
    KEJDATA_CMD_ADD = 3,
    KEJDATA_CMD_DELETE = 4,
};
