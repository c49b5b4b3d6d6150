// The viewer's texts (see NUV_Strings.h).
#include "tools/nuv/NUV_Strings.h"

#include "shared/settings/LanguageTexts.h"
#include "tools/nuv/NUV_ValueText.h"

namespace {

// Maps a text number to its wording: a built-in table holds the English text, and one shared
// LanguageTexts object may replace it with the user's language. NUV_Str finds the number in the
// table and passes number and English text on together, so the table decides which numbers exist.
// NUV_TypeName turns a channel type code into such a number and takes the same path.
// NUV_LoadLanguageModule reloads the shared object, which changes what later calls of NUV_Str
// return.
struct Text {
    int id;
    const char* text;
};

// Numbers must stay unique, since the search stops at the first match. In menu texts "&" marks the
// access key and a tab parts the item from its shortcut; "%1" is returned as it stands, for the
// caller to fill in.
const Text kTexts[] = {
    {NUV_IDS_STANDARD, "Standard"},
    {NUV_IDS_TITLE, "I/O Panel Simulation"},
    {NUV_IDS_TREE_BAR, "Tree selection "},
    {NUV_IDS_NONE, "None"},
    {NUV_IDS_TYPE, "Type:"},
    {NUV_IDS_INPUT, "Direction: Input"},
    {258, "Name"},
    {259, "Value"},
    {NUV_IDS_OUTPUT, "Direction: Output"},
    {NUV_IDS_NAME_COLUMN, "- Name -"},
    {NUV_IDS_VALUE_COLUMN, "- Value -"},
    {NUV_IDS_BOOL, "BOOL"},
    {NUV_IDS_DINT, "DINT"},
    {NUV_IDS_TIME, "TIME"},
    {NUV_IDS_REAL, "REAL"},
    {NUV_IDS_BLOCK, "BLOCK"},
    {NUV_IDS_SINT, "SINT"},
    {NUV_IDS_STRING, "STRING"},
    {270, "Impossible to open ResConf file"},
    {NUV_IDS_NO_SYMBOLS, "Impossible to open symbol table"},
    {272, "Impossible to open NetworkConf file"},
    {NUV_IDS_REFUSED, "Not a value of the channel's type, nothing written: "},
    {NUV_IDS_NO_HELP, "The help module is not installed"},
    {NUV_IDS_PROJECT_FOLDER, "Project folder"},
    {NUV_IDS_NOT_CONNECTED, "Nothing written: the target of this device is not connected"},
    {NUV_IDS_NOT_WRITTEN, "The target did not take the values written; values not written: "},
    {NUV_IDS_NO_DEVICE, "No I/O device built in %1: add a board in its I/O Wiring and build the project"},
    {NUV_IDS_READY, "Ready"},
    {NUV_IDS_CAPS, "CAP"},
    {NUV_IDS_NUM, "NUM"},
    {NUV_IDS_SCROLL, "SCRL"},
    {NUV_ID_OPEN, "&Open I/O device\tCtrl+O"},
    {NUV_ID_NAMES, "Diplay &name"},
    {NUV_ID_HEXADECIMAL, "&Hexadecimal"},
    {NUV_ID_REAL99, "1.234&E+12"},
    {NUV_ID_REAL2, "1&2345.67"},
    {NUV_ID_REAL3, "12&34.567"},
    {NUV_ID_REAL4, "123.&4567"},
    {NUV_ID_REAL5, "12.34&567"},
    {NUV_ID_HELP_CONTENTS, "&Contents"},
    {NUV_ID_HELP_SEARCH, "&Search For Help on..."},
    {NUV_ID_ABOUT, "&About"},
    {NUV_ID_TREE_BAR, "T&reeBar"},
    {NUV_ID_AUTO_CASCADE, "Auto &Cascade Windows"},
    {NUV_ID_CLOSE_ALL, "Close &All"},
    {NUV_ID_AUTO_SAVE, "Auto save when &exit"},
    {NUV_ID_HEADER, "D&isplay header"},
    {NUV_ID_AUTO_HTILE, "Auto &Horizontal Tile Windows"},
    {NUV_ID_AUTO_VTILE, "Auto &Vertical Tile Windows"},
    {NUV_ID_DECIMAL, "&Decimal"},
    {NUV_ID_SPLIT, "S&plit Window"},
    {NUV_ID_MENU_FILE, "&File"},
    {NUV_ID_MENU_VIEW, "&View"},
    {NUV_ID_MENU_OPTIONS, "&Options"},
    {NUV_ID_MENU_NUMBERS, "&Numerical Display"},
    {NUV_ID_MENU_DINT, "&DINT"},
    {NUV_ID_MENU_REAL, "&REAL"},
    {NUV_ID_MENU_WINDOW, "&Window"},
    {NUV_ID_MENU_HELP, "&Help"},
    {NUV_ID_CLOSE, "&Close"},
    {NUV_ID_CASCADE, "&Cascade"},
    {NUV_ID_TILE, "&Tile"},
    {NUV_ID_EXIT, "E&xit\t Alt+F4"},
    {NUV_ID_TOOLBAR, "&Toolbar"},
    {NUV_ID_STATUS_BAR, "&Status Bar"},
};

// Built at the first call rather than at program start, so a text can be asked for while other
// static objects are still being set up.
LanguageTexts& Language() {
    static LanguageTexts texts("Nuv", "NuvLanguageText");
    return texts;
}

}  // namespace

std::string NUV_Str(int id) {
    for (const Text& t : kTexts)
        if (t.id == id) return Language().Text(id, t.text);
    // A number outside the table ends here without asking the language module, so a new text needs
    // its English entry even if a module translates it.
    return {};
}

bool NUV_LoadLanguageModule() { return Language().Load(); }

// Goes through NUV_Str, so type names can be translated too. The codes from NUV_USINT to NUV_LREAL
// have no case and give an empty name.
std::string NUV_TypeName(int type) {
    switch (type) {
        case NUV_BOOL:
            return NUV_Str(NUV_IDS_BOOL);
        case NUV_SINT:
            return NUV_Str(NUV_IDS_SINT);
        case NUV_DINT:
            return NUV_Str(NUV_IDS_DINT);
        case NUV_TIME:
            return NUV_Str(NUV_IDS_TIME);
        case NUV_REAL:
            return NUV_Str(NUV_IDS_REAL);
        case NUV_STRING:
            return NUV_Str(NUV_IDS_STRING);
        case NUV_BLOCK:
            return NUV_Str(NUV_IDS_BLOCK);
        default:
            return {};
    }
}
