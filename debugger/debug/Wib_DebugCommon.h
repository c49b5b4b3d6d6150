#pragma once
// What the debugger object's source files share.
#include <cstdint>
#include <string>
#include <vector>

#include "debugger/debug/Wib_Strings.h"
#include "platform/text/Text.h"
#include "shared/checks/StringSplitter.h"

namespace wib_debug {

// Which link's last system error an error line shows.
inline constexpr uint16_t kFromConfigurationLink = 1, kFromResourceLink = 0;

inline std::string Upper(const std::string& text) { return plat::text::ToUpperAscii(text); }

// The pieces of a text cut at `separator`.
inline std::vector<std::string> SplitAt(const std::string& text, char separator) {
    CStringSplitter splitter;
    splitter.Split(text, std::string(1, separator));
    return {splitter.GetList().begin(), splitter.GetList().end()};
}

// A coded error line of `debug`: `compose` with the message file open, or
// the line that says the file could not be opened.
template <class Debug, class Compose>
std::string CodedLine(Debug& debug, int32_t code, Compose compose) {
    if (!debug.OpenErrorQipFile())
        return Wib_LoadString(WIB_STR_NO_ERROR_FILE) + Wib_LoadString(WIB_STR_ERROR_NUMBER) +
               std::to_string(code);
    std::string line = compose();
    debug.CloseErrorQipFile();
    return line;
}

}  // namespace wib_debug
