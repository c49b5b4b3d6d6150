#pragma once
// The markers of free texts in the exchange text: "(*", "*)", the
// apostrophe, the double quote and the colon are written as "$Qz01$" to
// "$Qz05$" and restored on reading, each over the whole text in that order.
#include <string>

class Jal_CTextEscape {
public:
    static std::string Escape(const std::string& text);
    static std::string Restore(const std::string& text);
};
