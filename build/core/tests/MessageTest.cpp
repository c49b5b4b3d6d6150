// Every message number the compiler core posts has a text in the build's
// message file.
#include "build/core/Tov_Messages.h"
#include "build/core/tests/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageTest, EveryPostedNumberHasAText) {
    ExpectModule00Texts(tov_msg::CompilerMessageNumbers());
}

}  // namespace
