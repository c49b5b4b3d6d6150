// The download dialog's less travelled paths on the sample project: one
// resource alone, a transfer the person aborts, a configuration that wants
// its password.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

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
    EXPECT_EQ(lines.back(), "RES1:Error occurred during download of resource: The download was aborted.") << Lines();
    EXPECT_FALSE(Has("Download completed successfully"));
    EXPECT_NE(d.GetState("Config1", "Res1", nullptr), WIB_RES_RUNNING);
    // Res2, after it, was not downloaded.
    EXPECT_EQ(d.GetState("Config1", "Res2", nullptr), WIB_RES_NO_CODE);
}

TEST_F(SampleDownloadRoadTest, AModuleTheSimulatorRefusesGivesItsReasonInWords) {
    // One byte of Counter's code damaged after the build: the simulator
    // refuses the module for its check sum.
    const std::string folder = project_ + "/Config1/Res1";
    std::string damaged;
    for (const std::string& file : DownloadOrder(folder, "Res1"))
        if (file.find("COUNTER") != std::string::npos) damaged = folder + "/" + file;
    ASSERT_FALSE(damaged.empty());
    std::vector<char> bytes = ReadAll(damaged);
    ASSERT_GT(bytes.size(), 8u);
    bytes.back() = static_cast<char>(bytes.back() ^ 0x5A);
    std::ofstream(damaged, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    Wib_CDebug& d = StartDebugger();
    EXPECT_EQ(d.Download(), 0);
    const auto lines = output.Lines();
    EXPECT_FALSE(Has("Download completed successfully")) << Lines();
    ASSERT_FALSE(lines.empty());
    // The simulator's status (52) in words.
    EXPECT_EQ(lines.back(),
              "RES1:Error occurred during download of resource: The target refused a module whose check sum "
              "does not match its data.")
        << Lines();
    EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_NO_CODE);
}

TEST_F(SampleDownloadRoadTest, ADamagedOrCutDownloadOrderModuleIsRefusedWithItsReason) {
    // The order module as the build wrote it, then one byte of its header
    // flipped (the name's offset) or its last byte cut off.
    const std::string order = project_ + "/Config1/Res1/Res1_DwlOrder.xws";
    const std::vector<char> built = ReadAll(order);
    ASSERT_GT(built.size(), 64u);
    const struct {
        const char* what;
        std::vector<char> bytes;
        const char* reason;
    } cases[] = {
        {"byte 40 flipped",
         [&] {
             std::vector<char> b = built;
             b[40] = static_cast<char>(b[40] ^ 0x01);
             return b;
         }(),
         "The download order module of the resource is damaged: its header does not describe it, "
         "or its list of POUs is malformed. Build the resource again."},
        {"cut", std::vector<char>(built.begin(), built.end() - 1),
         "The download order module of the resource is cut short: build the resource again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(order, std::ios::binary | std::ios::trunc)
            .write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        output.ClearLines();
        Wib_CDebug& d = StartDebugger();
        EXPECT_EQ(d.Download(), 0);
        const auto lines = output.Lines();
        EXPECT_FALSE(Has("Download completed successfully")) << Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), std::string("RES1:Error occurred during download of resource: ") + c.reason)
            << Lines();
        EXPECT_EQ(d.GetState("Config1", "Res1", nullptr), WIB_RES_NO_CODE);
    }
}

// A simulator that dies between the last packet of a download and its
// answer to the link that ends it: the link is held a while, then answered
// as a target that lost the resource answers it.
class DyingAtLinkTarget : public Sim_CTarget {
public:
    using Sim_CTarget::Sim_CTarget;
    Sim_Status DownloadLink(uint16_t target, uint32_t value) override {
        if (!dying) return Sim_CTarget::DownloadLink(target, value);
        std::unique_lock<std::mutex> hold(lock);
        linkReached = true;
        released.wait_for(hold, std::chrono::seconds(1), [&] { return release; });
        return SIM_STATUS_NO_RESOURCE;
    }
    void Release() {
        std::lock_guard<std::mutex> hold(lock);
        release = true;
        released.notify_all();
    }
    std::atomic<bool> dying{false};
    bool linkReached = false;

private:
    std::mutex lock;
    std::condition_variable released;
    bool release = false;
};

class SampleDyingTargetRoadTest : public SampleRoadFixture {
protected:
    std::unique_ptr<Sim_CTarget> MakeTarget() override {
        auto made = std::make_unique<DyingAtLinkTarget>(Sim_MakeImageCodeBuilder(project_),
                                                        project_ + "/Simulator", targetPassword);
        dying = made.get();
        return made;
    }
    void TearDown() override {
        dying->Release();
        SampleRoadFixture::TearDown();
    }
    DyingAtLinkTarget* dying = nullptr;
};

TEST_F(SampleDyingTargetRoadTest, ADownloadWhoseLastStepIsNotConfirmedIsNotCompleted) {
    dying->dying = true;
    Wib_CDebug& d = StartDebugger();
    EXPECT_EQ(d.Download(), 0);
    dying->Release();
    // Every packet was sent and acknowledged: only the link was not.
    EXPECT_TRUE(dying->linkReached);
    EXPECT_FALSE(Contains(user.progress, "RES1 100%")) << testing::PrintToString(user.progress);
    EXPECT_FALSE(Has("Download completed successfully")) << Lines();
    const auto lines = output.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("RES1:Error occurred during download of resource: ", 0), 0u)
        << Lines();
}

// The simulator's configuration manager wants the password "secret".
class SamplePasswordRoadTest : public SampleRoadFixture {
protected:
    SamplePasswordRoadTest() { targetPassword = "secret"; }
};

// The project's password goes with the download: the right one downloads
// both resources, a wrong one fails the download before the first resource
// is sent. Which text tells it depends on when the server's connection to
// the resource is refused: the first resource's error line, or (refused
// before the target's capabilities could be read) the capabilities message.
TEST_F(SamplePasswordRoadTest, TheDownloadTakesTheProjectsPassword) {
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "right password" : "wrong password");
        project.Run(std::string("UPDATE Configurations SET Password = '") + (right ? "secret" : "other") + "'");
        output.ClearLines();
        user.messages.clear();
        Wib_CDebug& d = StartDebugger();
        EXPECT_EQ(d.Download(), right ? 1 : 0) << Lines();
        const auto lines = output.Lines();
        if (right) {
            ASSERT_EQ(lines.size(), 1u) << Lines();
            EXPECT_EQ(lines[0].rfind("Download completed successfully", 0), 0u) << Lines();
        } else {
            EXPECT_FALSE(Has("Download completed successfully")) << Lines();
            const bool lineTells =
                lines.size() == 1 && lines[0].rfind("RES1:Error occurred during download of resource: ", 0) == 0;
            EXPECT_TRUE(lineTells || user.messages.size() == 1) << Lines();
        }
        EXPECT_EQ(d.GetState("Config1", "Res2", nullptr), right ? WIB_RES_RUNNING_AND_STORED : WIB_RES_NO_CODE);
    }
}

}  // namespace sample_download_road_test
