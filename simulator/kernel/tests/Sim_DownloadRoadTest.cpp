// A built resource downloaded to the simulator through the exchange layer's
// own client over the local queues, in the data server's order, then
// started: the kernel state and the resource information say it runs the
// resource of the symbols file.
#include <thread>

#include "exchange/Tgx_Driver.h"
#include "exchange/Tgx_Requests.h"
#include "exchange/VmoTGX.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/server/Sim_QueueServer.h"
#include "platform/testsupport/TestEnv.h"

namespace sim_download_road_test {

using namespace sim_built;

class SimDownloadRoadTest : public BuiltProjectTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BuildTimerProgram());
        target.AddResource(1);
        std::string error;
        ASSERT_TRUE(server.Start({1}, &error)) << error;
        tgxDrvStartupClear();
        ASSERT_EQ(tgxInit(&ctx, 4242, nullptr, 0, nullptr), 0);
        const strTgxAddress address{1, "HSD\\local", 0, 3000};
        cnx = tgxConnect(&ctx, &address, nullptr, 0);
        ASSERT_NE(cnx, nullptr);
        ASSERT_EQ(tgxStartDialog(cnx, 0), 0);
    }
    void TearDown() override {
        tgxExit(&ctx);
        server.Stop();
        target.Shutdown();
    }
    // Sends a file in packets of `packet` bytes through `send`.
    template <class Send>
    void Packets(const std::vector<char>& bytes, uint32_t packet, Send send) {
        for (uint32_t at = 0; at < bytes.size(); at += packet) {
            const uint32_t n = std::min<uint32_t>(packet, static_cast<uint32_t>(bytes.size()) - at);
            ASSERT_EQ(send(n, at, reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())) + at), 0);
        }
    }

    plat::testsupport::TestEnv env;
    Sim_CTarget target{Sim_MakeImageCodeBuilder(project_), project_ + "/Simulator"};
    Sim_CQueueServer server{target};
    strTgxCtx ctx{};
    strTgxCnx* cnx = nullptr;
};

TEST_F(SimDownloadRoadTest, DownloadedResourceRunsTheSymbolsFilesResource) {
    const std::vector<char> conf = ReadAll(res1 + "/Resource1_Conf.xws");
    uint32_t packet = 0;
    EXPECT_EQ(tgxDwnAbort(cnx, 0), 0);
    ASSERT_EQ(tgxDwnPrepare(cnx, 0, static_cast<uint32_t>(conf.size()), &packet), 0);
    ASSERT_GT(packet, 0u);
    packet = std::min<uint32_t>(packet, 100);  // several packets per module
    Packets(conf, packet, [&](uint32_t n, uint32_t at, uint8_t* data) { return tgxDwnConfPkTrans(cnx, 0, n, at, data); });
    ASSERT_EQ(tgxDwnPouAlloc(cnx, 0), 0);
    uint16_t number = 0;
    for (const std::string& file : DownloadOrder(res1, "Resource1")) {
        ++number;
        Packets(ReadAll(res1 + "/" + file), packet,
                [&](uint32_t n, uint32_t at, uint8_t* data) { return tgxDwnPouPkTrans(cnx, 0, number, n, at, data); });
    }
    ASSERT_EQ(number, 4);
    // The resource's exchange file goes with it as option module 3 (the
    // target keeps its bytes as they come, here the symbols file's).
    const std::vector<char> exchange = ReadAll(res1 + "/Resource1_SymbolsTarget.xws");
    uint32_t announced = 0;
    ASSERT_EQ(tgxDwnOpMdInit(cnx, 0, 3, static_cast<uint32_t>(exchange.size()), &announced), 0);
    Packets(exchange, packet,
            [&](uint32_t n, uint32_t at, uint8_t* data) { return tgxDwnOpMdPkTrans(cnx, 0, 3, n, at, data); });
    ASSERT_EQ(tgxDwnLink(cnx, 0, 0), 0);
    EXPECT_EQ(ReadAll(project_ + "/Simulator/Resource1.PXF"), exchange);
    uint8_t state = 0;
    ASSERT_EQ(tgxCtlKerStateGet(cnx, 0, &state), 0);
    EXPECT_EQ(state, SIM_STATE_LOADED);

    ASSERT_EQ(tgxCtlRStart(cnx, 0), 0);
    ASSERT_EQ(tgxCtlKerStateGet(cnx, 0, &state), 0);
    EXPECT_EQ(state, SIM_STATE_RUNNING);
    strTgxResInfo info{};
    ASSERT_EQ(tgxResInfoGet(cnx, 0, 1, &info), 0);
    EXPECT_EQ(info.ucByte[2], SIM_STATE_RUNNING);
    EXPECT_STREQ(info.szName, "Resource1");
    // The resource check sum is the symbols file's.
    const std::vector<char> symbols = ReadAll(res1 + "/Resource1_SymbolsTarget.xws");
    const std::string text(symbols.begin(), symbols.end());
    const size_t at = text.find("RESOURCE=Resource1,0x");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(info.ulValue[2], std::stoul(text.substr(at + 21, 8), nullptr, 16));
    EXPECT_EQ(tgxResRdbCrcCheck(cnx, 0, info.ulValue[2]), 0);
    EXPECT_TRUE(target.Resource(1)->WaitCycles(2, std::chrono::seconds(5)));
}

}  // namespace sim_download_road_test
