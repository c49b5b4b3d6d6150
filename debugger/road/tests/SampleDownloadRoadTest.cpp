// The download dialog's less travelled paths on the sample project: one
// resource alone, a transfer the person aborts, a configuration that wants
// its password.
#include <gtest/gtest.h>

#include "debugger/road/tests/SampleRoadFixture.h"

namespace sample_download_road_test {

using namespace wib_road_test;

using SampleDownloadRoadTest = SampleRoadFixture;

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(SampleDownloadRoadTest, InSingleResourceModeOnlyThatResourceIsOfferedAndDownloaded) {
    Wib_CDebug& d = StartDebugger();
    d.PutSingleRes(1, kResource2);
    ASSERT_EQ(d.Download(), 1) << Lines();
    EXPECT_EQ(user.offered, std::vector<std::string>{"Config1:  2:Res2: (* Blinking *)"});
    EXPECT_TRUE(Has("Download completed successfully")) << Lines();
    // The configuration's own download is left out.
    EXPECT_FALSE(Contains(user.progress, "CONFIG1 100%")) << testing::PrintToString(user.progress);
    EXPECT_TRUE(Contains(user.progress, "RES2 100%")) << testing::PrintToString(user.progress);
    EXPECT_EQ(d.GetState("Config1", "Res2", nullptr), WIB_RES_RUNNING_AND_STORED);
    EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_NO_CODE);
}

TEST_F(SampleDownloadRoadTest, AnAbortedTransferFailsTheResourceAndEndsTheWalk) {
    user.abort = true;
    Wib_CDebug& d = StartDebugger();
    EXPECT_EQ(d.Download(), 0);
    EXPECT_TRUE(user.aborted);
    const auto lines = output.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("RES1:Error occurred during download of resource: ", 0), 0u)
        << Lines();
    EXPECT_FALSE(Has("Download completed successfully"));
    EXPECT_NE(d.GetState("Config1", "Res1", nullptr), WIB_RES_RUNNING);
    // Res2, after it, was not downloaded.
    EXPECT_EQ(d.GetState("Config1", "Res2", nullptr), WIB_RES_NO_CODE);
}

// The simulator's configuration manager wants the password "secret".
class SamplePasswordRoadTest : public SampleRoadFixture {
protected:
    SamplePasswordRoadTest() { targetPassword = "secret"; }
};

// The project's password goes with the download: the right one downloads
// both resources, a wrong one fails the first resource.
TEST_F(SamplePasswordRoadTest, TheDownloadTakesTheProjectsPassword) {
    struct Case {
        const char* password;
        int downloaded;
        const char* firstLine;
    };
    for (const Case& c : {Case{"other", 0, "RES1:Error occurred during download of resource: "},
                          Case{"secret", 1, "Download completed successfully"}}) {
        SCOPED_TRACE(c.password);
        project.Run(std::string("UPDATE Configurations SET Password = '") + c.password + "'");
        output.ClearLines();
        Wib_CDebug& d = StartDebugger();
        EXPECT_EQ(d.Download(), c.downloaded) << Lines();
        const auto lines = output.Lines();
        ASSERT_EQ(lines.size(), 1u) << Lines();
        EXPECT_EQ(lines[0].rfind(c.firstLine, 0), 0u) << Lines();
        EXPECT_EQ(d.GetState("Config1", "Res2", nullptr),
                  c.downloaded ? WIB_RES_RUNNING_AND_STORED : WIB_RES_NO_CODE);
    }
}

}  // namespace sample_download_road_test
