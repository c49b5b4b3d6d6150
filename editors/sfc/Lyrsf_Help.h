#pragma once
// The SFC editor's help goes through the help module, which lies outside
// this program: whoever provides it installs its handler here. Without one,
// a help request tells the user on the status bar that help is not
// installed.
#include <cstdint>
#include <functional>

class QWidget;

// Topics of the help contents (editing, test mode, the action-block
// properties dialog) and the code of the search.
enum Lyrsf_EHelpTopic : int32_t {
    LYRSF_HELP_SEARCH = 4,
    LYRSF_HELP_CONTENT = 8,
    LYRSF_HELP_CONTENT_TEST = 12,
    LYRSF_HELP_ACTION_BLOCK = 23,
};

// Shows the help contents on a topic, or with `search` the search with a
// code, for the window `owner`.
using Lyrsf_HelpHandler = std::function<void(QWidget* owner, bool search, int32_t topic)>;

// The handler installed (an empty one removes it).
void Lyrsf_SetHelp(Lyrsf_HelpHandler handler);
const Lyrsf_HelpHandler& Lyrsf_GetHelp();
