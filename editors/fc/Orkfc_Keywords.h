#pragma once
// The commands of the level-2 language bars: the keywords that the ST and
// IL bars type into code, and the LD element commands, which wait for the
// LD control (they stay disabled and say so).
#include <vector>

struct Orkfc_SKeyword {
    int command;
    const char* label;  // tool tip
    const char* text;   // what is typed
};

// In the order of their bar's buttons.
const std::vector<Orkfc_SKeyword>& Orkfc_STKeywords();
const std::vector<Orkfc_SKeyword>& Orkfc_ILKeywords();
// The text a keyword command types, or nullptr for another command.
const char* Orkfc_KeywordText(int command);

struct Orkfc_SLdCommand {
    int command;
    const char* label;
};
// The LD element commands (the bar of actions, then those only for keys).
const std::vector<Orkfc_SLdCommand>& Orkfc_LdCommands();
bool Orkfc_IsLdCommand(int command);

// The level-2 bars' resource numbers.
enum : int { kOrkfcBarST = 104, kOrkfcBarLD = 105, kOrkfcBarIL = 108, kOrkfcBarLDTest = 111 };
// The language commands.
enum : int { kOrkfcCmdLangLD = 895, kOrkfcCmdLangST = 896, kOrkfcCmdLangIL = 897 };
// The level-2 code's Debug FB and Spy commands, which the frame's Debug
// menu also offers.
enum : int { kOrkfcCmdDebugFB = 901, kOrkfcCmdSpy = 905 };
