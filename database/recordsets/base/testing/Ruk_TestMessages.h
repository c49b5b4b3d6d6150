#pragma once
// The texts of the message boxes a test collected, in the order they were
// shown.
#include <string>
#include <vector>

#include "platform/usermsg/UserMessages.h"

namespace ruk_test {

inline std::vector<std::string> MessageTexts(const plat::usermsg::CollectingMessages& messages) {
    std::vector<std::string> texts;
    for (const auto& entry : messages.Entries()) texts.push_back(entry.text);
    return texts;
}

}  // namespace ruk_test
