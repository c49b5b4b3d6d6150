// Without a data server: a failed add is traced into "Debug.txt" of the
// resource folder (only when that file exists). It is no news to the
// message window: debugging is starting, and the variable waits until the
// server runs.
#include <gtest/gtest.h>

#include "debugger/reader/tests/ReadVarRoadFixture.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"

namespace read_var_trace_test {

using plat::testsupport::TestEnv;
using read_var_road::RecordingWindow;

TEST(ReadVarTraceTest, AFailedAddIsTracedInItsResourceFolderAndKeptForLater) {
    TestEnv env;
    const std::string project = env.Path("Prj");
    const std::string trace = env.WriteFile("Prj/Config1/Resource1/Debug.txt", "before\n");
    env.WriteFile("Prj/Config1/Resource2/Other.txt", "");
    RecordingWindow messages;
    Wib_CReadVar reader;
    reader.InitRead(nullptr, project, &messages);
    EXPECT_EQ(reader.AddVarInList("V@P", "Resource1", "Config1", "", 0, 0), 0);
    EXPECT_EQ(TestEnv::ReadFile(trace),
              "before\n In Wib_CReadVar: AddVarInList: Add variable : V@P : failed.\n");
    EXPECT_TRUE(messages.Texts(WIB_MSG_READVAR_ERROR).empty());
    EXPECT_TRUE(reader.HasPending());

    // No trace file is made where there is none, nor outside the project.
    EXPECT_EQ(reader.AddVarInList("V", "Resource2", "Config1", "", 0, 0), 0);
    EXPECT_FALSE(plat::paths::Exists(env.Path("Prj/Config1/Resource2/Debug.txt")));
    EXPECT_EQ(reader.AddVarInList("V", "..", "Config1", "", 0, 0), 0);
    EXPECT_FALSE(plat::paths::Exists(env.Path("Prj/Config1/Debug.txt")));
}

}  // namespace read_var_trace_test
