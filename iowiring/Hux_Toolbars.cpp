/*
 * Serves the fixed tables behind the wiring window's tool bars, prompts and menus. The command id
 * ties them together: a button's id finds its prompt and tool tip in one table and its menu
 * wording in another. The tables are function-local statics, built on first use and kept until the
 * program ends, so the references handed out stay valid. Texts are cut into their parts on each
 * call and returned as new strings.
 */
#include "iowiring/Hux_Toolbars.h"

#include <map>

// An unknown tool bar number gives an empty list, not an error.
const std::vector<int>& Hux_ToolbarCommands(int toolbar) {
    static const std::vector<int> edit{4640, 4639, 4638, 0, 4615, 4616, 0, 4636, 4614, 0,
                                       4634, 4635, 4633, 4624, 0, 4617, 0, 4661, 4662};
    // The number format commands from 4622 to 4631 in this row have no entry in Hux_CommandTexts,
    // which returns empty texts for them; their wording is in the menu bar.
    static const std::vector<int> debug{4640, 4624, 0, 4630, 4631, 0, 4629, 4622, 4623, 4626, 4627, 4628, 4625, 0, 4617};
    static const std::vector<int> none;
    if (toolbar == HUX_TOOLBAR_EDIT) return edit;
    if (toolbar == HUX_TOOLBAR_DEBUG) return debug;
    return none;
}

// Example: 4614 holds "Redo \n Redo Ctrl+Y" and gives the prompt "Redo" and the tool tip "Redo
// Ctrl+Y".
Hux_CCommandTexts Hux_CommandTexts(int command) {
    // Each text is the prompt, a line feed and the tool tip; the blanks
    // around both are not shown.
    static const std::map<int, const char*> texts{
        {4614, "Redo \n Redo Ctrl+Y"},
        {4615, "Add Device \n Add Device Ctrl+A"},
        {4616, "Delete device \n Delete device Del"},
        {4617, "Device help \nDevice help"},
        {4619, "About \nAbout"},
        {4620, "Search for help on...\nSearch"},
        {4621, "Contents \n Contents"},
        {4624, "Map channels \nMap channels"},
        {4633, "Real/Virtual I/O Device \n Real/Virtual I/O Device Ctrl+H"},
        {4634, "Free all I/O device channel  \n Free all I/O device channel  Ctrl+R"},
        {4635, "Free I/O device channel  \n Free I/O device channel  Del"},
        {4636, "Undo \n Undo Ctrl+Z"},
        {4638, "Print \n Print Ctrl+P"},
        {4639, "Save \n Save Ctrl+S"},
        {4640, "Open Device\nOpen Device Ctrl+O"},
        {4661, "Move device up \n Move device up Ctrl+U"},
        {4662, "Move device down \n Move device down Ctrl+D"},
        {59392, "Show or hide the toolbar\nToggle ToolBar"},
    };
    const auto found = texts.find(command);
    if (found == texts.end()) return {};
    const std::string text = found->second;
    const auto trim = [](std::string part) {
        const size_t first = part.find_first_not_of(' ');
        // A part of blanks only has to leave here, because substr with npos as its start would
        // throw.
        if (first == std::string::npos) return std::string();
        return part.substr(first, part.find_last_not_of(' ') - first + 1);
    };
    const size_t feed = text.find('\n');
    // Without the npos test, feed + 1 would wrap to 0 and the whole text would come back as the
    // tool tip too.
    return {trim(text.substr(0, feed)), feed == std::string::npos ? std::string() : trim(text.substr(feed + 1))};
}

// Submenus are stored flat, so whoever builds the menu has to track the depth. Numerical Display
// holds DINT and REAL; of the two -1 items in a row at its end, the first closes REAL and the
// second Numerical Display. Each -2 needs its own -1.
const std::vector<Hux_CMenu>& Hux_MenuBar() {
    // Submenus: an item of id -2 opens one (its text the title), -1 ends it.
    // The tab of a text parts it from its key.
    static const std::vector<Hux_CMenu> menus{
        {"&File", {{4640, "&Open Device\t Ctrl+O"}, {4639, "&Save \t Ctrl+S"}, {4638, "&Print \t Ctrl+P"}, {0, ""},
                   {4637, "Close"}}},
        {"&Edit", {{4615, "&Add Device \t Ctrl+A"}, {4616, "Delete device \t Del"}, {0, ""}, {4636, "Undo \t Ctrl+Z"},
                   {4614, "Redo \t Ctrl+Y"}, {0, ""}, {4635, "Free I/O device channel \t Del"},
                   {4634, "Free all I/O device channels  \t Ctrl+R"}, {0, ""},
                   {4633, "Real/Virtual I/O Device \t Ctrl+H"}, {0, ""}, {4624, "Map channels"}, {0, ""},
                   {4661, "Move device up \t Ctrl+U"}, {4662, "Move device down \t Ctrl+D"}}},
        {"&Options", {{59392, "Show ToolBar"}, {0, ""}, {-2, "Numerical Display"}, {-2, "DINT"}, {4631, "Decimal"},
                      {4630, "Hexa-Decimal"}, {-1, ""}, {-2, "REAL"}, {4629, "1.234 E+12"}, {4625, "1.234567"},
                      {4628, "12.34567"}, {4627, "123.4567"}, {4626, "1234.567"}, {4623, "12345.67"},
                      {4622, "123456.7"}, {-1, ""}, {-1, ""}}},
        {"&Window", {{57650, "&Cascade"}, {57651, "&Tile"}}},
        {"&Help", {{4621, "&Contents"}, {4620, "Search for help on..."}, {0, ""}, {4619, "About"}}},
    };
    return menus;
}

// Submenu items are found without recursion because they lie in the same flat list. The first
// match in menu order wins.
std::string Hux_MenuText(int command) {
    for (const Hux_CMenu& menu : Hux_MenuBar())
        for (const Hux_CMenuItem& item : menu.Items)
            if (item.Id == command) {
                const std::string text = item.Text;
                // Without a tab, find gives npos and the whole text is kept. The ampersand and a
                // blank before the tab remain: 4639 gives "&Save ".
                return text.substr(0, text.find('\t'));
            }
    return {};
}
