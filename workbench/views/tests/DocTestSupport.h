#pragma once
// Support of the architecture document's tests.
#include <string>
#include <vector>

#include "platform/usermsg/UserMessages.h"

namespace zamtest {

// The messages shown by the document (the project model may report what it
// finds in the project it loads: those are left out).
inline std::vector<std::string> DocumentMessages(const plat::usermsg::CollectingMessages& messages) {
    std::vector<std::string> texts;
    for (const auto& entry : messages.Entries())
        if (entry.text.rfind("The parent (ref", 0) != 0) texts.push_back(entry.text);
    return texts;
}

}  // namespace zamtest
