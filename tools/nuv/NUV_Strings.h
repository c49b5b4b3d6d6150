#pragma once
// The viewer's texts in the user's interface language: those of its language
// module when one is installed for the language (LoadLanguageResourceDll of
// "Nuv", whose entry NuvLanguageText gives the text of a number, or null for
// a number it does not translate), else the English ones built in.
#include <string>

// Strings.
enum : int {
    NUV_IDS_STANDARD = 251,
    NUV_IDS_TITLE = 252,
    NUV_IDS_TREE_BAR = 253,
    NUV_IDS_NONE = 255,
    NUV_IDS_TYPE = 256,
    NUV_IDS_INPUT = 257,
    NUV_IDS_OUTPUT = 260,
    NUV_IDS_NAME_COLUMN = 261,
    NUV_IDS_VALUE_COLUMN = 262,
    NUV_IDS_BOOL = 263,
    NUV_IDS_DINT = 264,
    NUV_IDS_TIME = 265,
    NUV_IDS_REAL = 266,
    NUV_IDS_BLOCK = 267,
    NUV_IDS_SINT = 268,
    NUV_IDS_STRING = 269,
    NUV_IDS_NO_SYMBOLS = 271,
    NUV_IDS_REFUSED = 280,
    NUV_IDS_NO_HELP = 281,
    NUV_IDS_PROJECT_FOLDER = 282,
    NUV_IDS_NOT_CONNECTED = 283,
    NUV_IDS_NOT_WRITTEN = 284,
    NUV_IDS_NO_DEVICE = 285,
    NUV_IDS_READY = 57345,
    NUV_IDS_CAPS = 59137,
    NUV_IDS_NUM = 59138,
    NUV_IDS_SCROLL = 59139,
};

// Menu items (by command number) and the menus that hold them.
enum : int {
    NUV_ID_OPEN = 202,
    NUV_ID_NAMES = 751,
    NUV_ID_HEXADECIMAL = 753,
    NUV_ID_REAL99 = 754,
    NUV_ID_REAL2 = 755,
    NUV_ID_REAL3 = 756,
    NUV_ID_REAL4 = 757,
    NUV_ID_REAL5 = 758,
    NUV_ID_HELP_CONTENTS = 759,
    NUV_ID_HELP_SEARCH = 760,
    NUV_ID_ABOUT = 761,
    NUV_ID_TREE_BAR = 763,
    NUV_ID_AUTO_CASCADE = 766,
    NUV_ID_CLOSE_ALL = 767,
    NUV_ID_AUTO_SAVE = 768,
    NUV_ID_HEADER = 769,
    NUV_ID_AUTO_HTILE = 770,
    NUV_ID_AUTO_VTILE = 771,
    NUV_ID_DECIMAL = 772,
    NUV_ID_SPLIT = 773,
    NUV_ID_MENU_FILE = 901,
    NUV_ID_MENU_VIEW = 902,
    NUV_ID_MENU_OPTIONS = 903,
    NUV_ID_MENU_NUMBERS = 904,
    NUV_ID_MENU_DINT = 905,
    NUV_ID_MENU_REAL = 906,
    NUV_ID_MENU_WINDOW = 907,
    NUV_ID_MENU_HELP = 908,
    NUV_ID_CLOSE = 57602,
    NUV_ID_CASCADE = 57650,
    NUV_ID_TILE = 57651,
    NUV_ID_EXIT = 57665,
    NUV_ID_TOOLBAR = 59392,
    NUV_ID_STATUS_BAR = 59393,
};

// The text of number `id`; empty for a number the viewer has no text of.
std::string NUV_Str(int id);
// Chooses the language module again from the user's settings; true when one
// was loaded.
bool NUV_LoadLanguageModule();
// The name of a channel type code as the header card shows it (empty for a
// code without one).
std::string NUV_TypeName(int type);
