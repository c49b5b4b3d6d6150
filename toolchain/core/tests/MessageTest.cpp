// Every message number the compiler core posts has a text in the build's
// message file.
#include "toolchain/core/Tov_Messages.h"
#include "toolchain/core/tests/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageTest, EveryPostedNumberHasAText) {
    ExpectModule00Texts(tov_msg::CompilerMessageNumbers());
}

}  // namespace
