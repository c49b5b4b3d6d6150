#pragma once
// The help of the I/O wiring window goes through the help module, which
// lies outside this library: the program installs it here. Without one,
// help requests do nothing.
#include <cstdint>
#include <string>

class QWidget;

class Hux_IHelp {
public:
    virtual ~Hux_IHelp() = default;
    virtual void ShowHelpContent(QWidget* owner, int32_t topic) = 0;
    virtual void ShowHelpSearch(QWidget* owner, int32_t code) = 0;
    virtual void ShowSpecificHelp(QWidget* owner, const std::string& help, const std::string& comment) = 0;
};

// Topic codes of the help contents and of the search.
inline constexpr int32_t HUX_HELP_CONTENT = 10;
inline constexpr int32_t HUX_HELP_CONTENT_DEBUG = 12;
inline constexpr int32_t HUX_HELP_SEARCH = 4;

void Hux_SetHelp(Hux_IHelp* help);
Hux_IHelp* Hux_GetHelp();

// The help of a device or conversion: its comment when it has one (the
// help reference is then left out), else its help reference.
void Hux_ShowSpecificHelp(QWidget* owner, const std::string& help, const std::string& comment);
