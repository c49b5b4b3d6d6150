#pragma once
// The help on a block goes through the help module, which lies outside this
// library: the program installs it here. Without one the dialog's Help
// button is disabled.
#include <string>

#include "selectors/Tuvy/Tuvy_CObBlock.h"

class QWidget;

class TUVY_API Tuvy_IHelp {
public:
    virtual ~Tuvy_IHelp() = default;
    // `help` is the block's help text or "[Context]n"; `comment` the block's
    // comment when it has no help text, else empty.
    virtual void ShowSpecificHelp(QWidget* owner, const std::string& help, const std::string& comment) = 0;
};

TUVY_API void Tuvy_SetHelp(Tuvy_IHelp* help);
TUVY_API Tuvy_IHelp* Tuvy_GetHelp();
