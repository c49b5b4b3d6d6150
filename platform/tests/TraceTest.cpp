/*
 * Follows trace lines as the destination changes: none at first, then the file named by
 * VELMORA_TRACE_FILE, then the one given to SetTraceFile, which wins while the variable is still
 * set.
 */
#include <gtest/gtest.h>

#include "platform/testsupport/TestEnv.h"
#include "platform/trace/QzCTrace.h"

TEST(Trace, AppendsLinesToTheCurrentFile) {
    plat::testsupport::TestEnv env;
    QzCTrace_CTrace t;
    t.Trace("nowhere");  // no destination: nothing happens
    env.Set("VELMORA_TRACE_FILE", env.Path("env.txt"));
    t.Trace("first");
    plat::trace::SetTraceFile(env.Path("trace.txt"));
    t.Trace("Zam_CProject::Load -> missing");
    t.Trace("second");
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(env.Path("env.txt")), "first\r\n");
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(env.Path("trace.txt")),
              "Zam_CProject::Load -> missing\r\nsecond\r\n");
}
