// The download of a resource built by the build library to the simulator
// target through a resource cache, with a client that follows its progress
// (or aborts it), and the refusal of a download whose modules are not all
// there.
#include <gtest/gtest.h>

#include <deque>

#include "dataserver/server/Qip_Download.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/tests/QipCacheRoad.h"
#include "platform/Simulator/kernel/Sim_ImageCode.h"
#include "platform/Simulator/kernel/tests/Sim_BuiltProject.h"
#include "platform/Simulator/server/Sim_QueueServer.h"

namespace qip_download_road_test {

using namespace sim_built;

// The client's side: its words in order (0x800E when none are left), and
// what the server wrote.
class FakeClient : public Qip_IDownloadClient {
public:
    int32_t WriteWord(int32_t word) override {
        written.push_back(word);
        return 0;
    }
    int32_t ReadWord(int32_t& word) override {
        ++reads;
        if (abortAt && reads == abortAt) {
            word = QIP_DWN_ABORT;
            abortAt = 0;
            handleNext = true;
            return 0;
        }
        word = handleNext ? 0x1234 : QIP_DWN_PROGRESS;
        handleNext = false;
        return 0;
    }
    std::vector<int32_t> written;
    int reads = 0, abortAt = 0;
    bool handleNext = false;
};

class QipDownloadRoadTest : public BuiltProjectTest {
protected:
    void SetUp() override {
        AddTimerProgram();
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
        target.AddResource(1);
        std::string error;
        ASSERT_TRUE(server.Start({1}, &error)) << error;
        ASSERT_NO_FATAL_FAILURE(side.Start());
        ASSERT_EQ(ResCacheGet(1, "CONFIG1", "Resource1", "HSD\\local", {}, &cache, nullptr, 0, project_, true),
                  static_cast<int32_t>(QIP_CNX_CONNECTED));
    }
    void TearDown() override {
        side.Stop();
        server.Stop();
        target.Shutdown();
    }
    uint8_t State() {
        EXPECT_EQ(cache->GetInfo(2000), 0);
        return cache->TargetRecord().ucByte[2];
    }

    Sim_CTarget target{Sim_MakeImageCodeBuilder(project_), project_ + "/Simulator"};
    Sim_CQueueServer server{target};
    qip_cache_road::ServerSide side;
    Qip_ResCache* cache = nullptr;
};

TEST_F(QipDownloadRoadTest, ABuiltResourceDownloadsWithProgressAndRuns) {
    EXPECT_EQ(State(), SIM_STATE_NO_CODE);
    FakeClient client;
    const int32_t sent = DownloadResource(*cache, client, res1, "Resource1", 2, 0);
    ASSERT_GT(sent, 0) << cache->LastSystemError();
    // The total first, then the bytes sent after each packet, the last one
    // all of them.
    ASSERT_GE(client.written.size(), 3u);
    EXPECT_EQ(client.written.front(), sent);
    EXPECT_EQ(client.written.back(), sent);
    EXPECT_TRUE(std::is_sorted(client.written.begin() + 1, client.written.end()));
    EXPECT_EQ(State(), SIM_STATE_LOADED);
    EXPECT_EQ(cache->Start(), 0);
    EXPECT_EQ(State(), SIM_STATE_RUNNING);
}

TEST_F(QipDownloadRoadTest, AClientAbortStopsTheDownloadOnTheTarget) {
    FakeClient client;
    client.abortAt = 4;  // after the configuration and three POU packets
    EXPECT_EQ(DownloadResource(*cache, client, res1, "Resource1", 2, 0), -1);
    // The bytes sent so far answer the abort; the target has no code.
    ASSERT_GE(client.written.size(), 3u);
    EXPECT_LT(client.written.back(), client.written.front());
    EXPECT_EQ(State(), SIM_STATE_NO_CODE);
}

TEST_F(QipDownloadRoadTest, AMissingPouModuleRefusesTheDownloadBeforeAnythingIsSent) {
    const std::vector<std::string> pous = DownloadOrder(res1, "Resource1");
    ASSERT_FALSE(pous.empty());
    fs::remove(res1 + "/" + pous.back());
    FakeClient client;
    EXPECT_EQ(DownloadResource(*cache, client, res1, "Resource1", 2, 0), QIP_ERR_MODULE_MISSING);
    EXPECT_TRUE(client.written.empty());
    EXPECT_EQ(State(), SIM_STATE_NO_CODE);
    // Option modules are not sent yet: refused, nothing sent.
    EXPECT_EQ(DownloadResource(*cache, client, res1, "Resource1", 2, 2), QIP_ERR_NOT_SUPPORTED);
}

}  // namespace qip_download_road_test
