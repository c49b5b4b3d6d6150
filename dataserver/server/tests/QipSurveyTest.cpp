// The survey of a generation-3 application, against the target stand-in
// over TCP: the cache's own thread asks the target, the resource
// information is what it last saw, a stop asks again before the next
// information is given, and a refused survey request closes the cache at
// the next information.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dataserver/server/Qip_CmgAccess.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/tests/QipGeneration3Road.h"
#include "exchange/VmoTGX3.h"

namespace qip_survey_test {

using qip_generation3_road::kResource;
using QipSurveyTest = qip_generation3_road::Generation3Road;

TEST_F(QipSurveyTest, TheInformationIsWhatTheSurveyLastSaw) {
    target.SetApplication("APPL1", 0x01020304);
    Qip_ResCache* cache = Link();
    ASSERT_NE(cache, nullptr);
    // Without any caller, the survey asks for the locked list and the
    // cycle timing once.
    EXPECT_TRUE(WaitFor('C', 70, 1));
    EXPECT_TRUE(WaitFor('C', 44, 1));
    ASSERT_EQ(cache->GetInfo(2000), 0);
    const strTgxResInfo& record = cache->TargetRecord();
    EXPECT_EQ(record.usNumber, kResource);
    EXPECT_STREQ(record.szName, "Plant\\CONF\\APPL1");
    EXPECT_EQ(record.ulValue[2], 0x5A3C0F12u);
    EXPECT_EQ(record.ulValue[3], 0x5A3C0F12u);
    EXPECT_EQ(record.ulValue[5], 0x11223344u);
    EXPECT_EQ(record.ulValue[6], 7u);
    EXPECT_NE(record.ucByte[2], 0);
    // Asked again within 4500 ms, the target is not asked again.
    const size_t asked = Received('A', 10);
    ASSERT_EQ(cache->GetInfo(2000), 0);
    EXPECT_EQ(Received('A', 10), asked);
    // A stop asks at once, and the information waits for the answer: the
    // target holds no application any more.
    target.SetApplication("", 0);
    ASSERT_EQ(cache->Stop(), 0);
    ASSERT_EQ(cache->GetInfo(2000), 0);
    EXPECT_GT(Received('A', 10), asked);
    EXPECT_STREQ(cache->TargetRecord().szName, "");
    EXPECT_EQ(cache->TargetRecord().ulValue[2], 0u);
    EXPECT_EQ(cache->TargetRecord().ucByte[2], 0xFF);
}

TEST_F(QipSurveyTest, ARefusedSurveyRequestClosesTheCacheAtTheNextInformation) {
    target.SetApplication("APPL1", 0x01020304);
    target.SetStatus(0x0105);  // every other class 'C' request is refused
    Qip_ResCache* cache = Link();
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->State(), static_cast<uint32_t>(QIP_CNX_CONNECTED));
    ASSERT_TRUE(WaitFor('C', 44, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The information is given, the connections are closed, and with them
    // the record is empty.
    ASSERT_EQ(cache->GetInfo(0), 0);
    EXPECT_NE(cache->State(), static_cast<uint32_t>(QIP_CNX_CONNECTED));
    EXPECT_STREQ(cache->TargetRecord().szName, "");
    // The next use with a wait connects again.
    target.SetStatus(0);
    EXPECT_EQ(cache->GetInfo(2000), 0);
    EXPECT_EQ(cache->State(), static_cast<uint32_t>(QIP_CNX_CONNECTED));
    EXPECT_STREQ(cache->TargetRecord().szName, "Plant\\CONF\\APPL1");
}

// A launch with start through the configuration asks the survey again: the
// information after it is the started application's, not the one seen
// before.
TEST_F(QipSurveyTest, ALaunchWithStartAsksTheSurveyAgain) {
    target.SetApplication("APPL1", 0x01020304);
    Qip_ResCache* cache = Link();
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->GetInfo(2000), 0);
    ASSERT_STREQ(cache->TargetRecord().szName, "Plant\\CONF\\APPL1");
    ASSERT_EQ(CreateConfigLock(), 0);
    const int32_t handle = GetOrCreateConfig("CONF", "VMO3_I", Address(), kResource, "RES5", "/projects/Plant");
    ASSERT_GT(handle, 0);
    std::shared_ptr<Qip_Config> config;
    ASSERT_EQ(LookupConfig(handle, config), 0);
    target.SetApplication("APPL2", 0x01020305);
    ASSERT_EQ(config->LaunchResource(std::to_string(kResource) + "!1"), 0);
    ASSERT_EQ(cache->GetInfo(2000), 0);
    EXPECT_STREQ(cache->TargetRecord().szName, "Plant\\CONF\\APPL2");
    EXPECT_EQ(ReleaseConfig(handle), 0);
}

// The cycle timing is the survey's; the cycle time and the modes go to the
// target, and the survey reads the timing again after a new cycle time.
TEST_F(QipSurveyTest, TheCycleTimingAndTheModes) {
    target.SetApplication("APPL1", 0x01020304);
    target.SetCommandReply(44, {44, 0, 0, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 1, 0, 0, 0, 0, 40});
    Qip_ResCache* cache = Link();
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(WaitFor('C', 44, 1));
    ASSERT_EQ(cache->GetInfo(2000), 0);
    uint32_t cycle[4] = {};
    int8_t state = 0;
    EXPECT_EQ(cache->Vmo3GetCycleInfo(cycle, state), 0);
    EXPECT_EQ(std::vector<uint32_t>(cycle, cycle + 4), (std::vector<uint32_t>{10, 20, 256, 40}));
    EXPECT_EQ(state, static_cast<int8_t>(cache->TargetRecord().ucByte[2]));

    const size_t timings = Received('C', 44);
    EXPECT_EQ(cache->Vmo3SetCycleTime(250), 0);
    EXPECT_EQ(LastCommand(43), (std::vector<uint8_t>{0, 0, 0, 250}));
    EXPECT_GT(Received('C', 44), timings);

    // One cycle goes without waiting; real time and cycle to cycle wait for
    // the survey's next information, here for the exchange time-out.
    for (const uint8_t mode : {0x22, 0x21}) {
        EXPECT_EQ(cache->Vmo3SetMode(mode), 0) << int(mode);
        EXPECT_TRUE(LastCommand(mode)) << int(mode);
    }
    target.SetStatus(0x0105);
    EXPECT_LT(cache->Vmo3SetMode(0x20), 0);
    EXPECT_EQ(cache->LastSystemError(), VMO3_TGX_ERR_STATUS);
}

}  // namespace qip_survey_test
