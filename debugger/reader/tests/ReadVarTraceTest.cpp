// Without a data server: a failed add is traced into "Debug.txt" of the
// resource folder (only when that file exists) and reported to the message
// window with the text of the message file.
#include <gtest/gtest.h>

#include "debugger/reader/tests/ReadVarRoadFixture.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"
#include "shared/settings/LanguageFolder.h"

namespace read_var_trace_test {

using plat::testsupport::TestEnv;
using read_var_road::RecordingWindow;

TEST(ReadVarTraceTest, AFailedAddIsTracedInItsResourceFolderAndReported) {
    TestEnv env;
    const std::string project = env.Path("Prj");
    const std::string trace = env.WriteFile("Prj/Config1/Resource1/Debug.txt", "before\n");
    env.WriteFile("Prj/Config1/Resource2/Other.txt", "");
    std::string language;
    GetLanguageFolder(language);
    const std::string errors = plat::paths::Join(language, "PyxWib.err");
    env.WriteFile(errors.substr(env.Root().size() + 1),
                  "-514,Broken pipe.\r\n-518,No data server runs.\r\n");

    RecordingWindow messages;
    Wib_CReadVar reader;
    reader.InitRead(nullptr, project, &messages);
    EXPECT_EQ(reader.AddVarInList("V@P", "Resource1", "Config1", "", 0, 0), 0);
    EXPECT_EQ(TestEnv::ReadFile(trace),
              "before\n In Wib_CReadVar: AddVarInList: Add variable : V@P : failed.\n");
    EXPECT_EQ(
        messages.Texts(WIB_MSG_READVAR_ERROR),
        std::vector<std::string>{"V@P:Adding  variable for spy has failed! No data server runs."});

    // No trace file is made where there is none, nor outside the project.
    EXPECT_EQ(reader.AddVarInList("V", "Resource2", "Config1", "", 0, 0), 0);
    EXPECT_FALSE(plat::paths::Exists(env.Path("Prj/Config1/Resource2/Debug.txt")));
    EXPECT_EQ(reader.AddVarInList("V", "..", "Config1", "", 0, 0), 0);
    EXPECT_FALSE(plat::paths::Exists(env.Path("Prj/Config1/Debug.txt")));

    std::remove(errors.c_str());
    EXPECT_EQ(reader.AddVarInList("V", "Resource1", "Config1", "", 0, 0), 0);
    EXPECT_EQ(messages.Texts(WIB_MSG_READVAR_ERROR).back(),
              "Can't open Qip errors file! error number: -518");
}

}  // namespace read_var_trace_test
