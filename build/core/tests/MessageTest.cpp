// Every message number the compiler core posts has a text in the build's
// message file.
#include "build/core/Tov_Messages.h"
#include "build/core/tests/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageTest, EveryPostedNumberHasAText) {
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    for (int32_t number : tov_msg::CompilerMessageNumbers()) {
        std::string text;
        errors.GetModule00Text(number, text);
        EXPECT_EQ(text.find("Could not"), std::string::npos) << number;
    }
}

}  // namespace
