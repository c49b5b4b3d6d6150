#include "iowiring/Hux_Toolbars.h"

#include <map>

const std::vector<int>& Hux_ToolbarCommands(int toolbar) {
    static const std::vector<int> edit{4640, 4639, 4638, 0, 4615, 4616, 0, 4636, 4614, 0,
                                       4634, 4635, 4633, 4624, 0, 4617, 0, 4661, 4662};
    static const std::vector<int> debug{4640, 4624, 0, 4630, 4631, 0, 4629, 4622, 4623, 4626, 4627, 4628, 4625, 0, 4617};
    static const std::vector<int> none;
    if (toolbar == HUX_TOOLBAR_EDIT) return edit;
    if (toolbar == HUX_TOOLBAR_DEBUG) return debug;
    return none;
}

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
        if (first == std::string::npos) return std::string();
        return part.substr(first, part.find_last_not_of(' ') - first + 1);
    };
    const size_t feed = text.find('\n');
    return {trim(text.substr(0, feed)), feed == std::string::npos ? std::string() : trim(text.substr(feed + 1))};
}
