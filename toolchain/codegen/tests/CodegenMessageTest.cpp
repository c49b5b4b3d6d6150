// Every message number code generation posts has a text in the build's
// message file.
#include "toolchain/codegen/Gcob_Messages.h"
#include "toolchain/core/tests/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(CodegenMessageTest, EveryPostedNumberHasAText) {
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    for (int32_t number : gcob_msg::CodegenMessageNumbers()) {
        std::string text;
        errors.GetModule00Text(number, text);
        EXPECT_FALSE(text.empty()) << number;
        EXPECT_EQ(text.find("Could not"), std::string::npos) << number;
    }
}

}  // namespace
