// The refresh settings of "Qip.INI" and the size of a read's batch.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_ResCache.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_refresh_settings_test {

TEST(QipRefreshSettingsTest, KeysOfTheRefreshSection) {
    plat::testsupport::TestEnv env;
    const std::string ini = env.Path("Qip.INI");
    std::ofstream(ini) << "[REFRESH]\nTgxTimeOut=500\nDefaultRefreshTime=250\nRefreshTime(7)=1000\n"
                          "RefreshTime7=50\nRefreshTime (9)=400\nRefreshTime(7)=30\n";
    const Qip_SCacheSettings s = Qip_ReadCacheSettings(ini, true);
    EXPECT_EQ(s.tgxTimeOut, 2000u);  // never below 2 s
    EXPECT_EQ(s.modeExtension, ".xws");
    ResCacheConfigure(s);
    EXPECT_EQ(RefreshTimeOf(7), 1000u);  // the first key of a resource wins
    EXPECT_EQ(RefreshTimeOf(9), 400u);
    EXPECT_EQ(RefreshTimeOf(8), 250u);
    const Qip_SCacheSettings none = Qip_ReadCacheSettings(env.Path("missing.ini"), false);
    EXPECT_EQ(none.tgxTimeOut, 5000u);
    EXPECT_EQ(none.refreshTime, 250u);
    EXPECT_EQ(none.modeExtension, ".xtc");
    ResCacheConfigure(Qip_SCacheSettings{});
}

TEST(QipRefreshSettingsTest, BatchesFollowTheTargetsBuffers) {
    std::vector<strTgxSymInfo> dints(300, strTgxSymInfo{0x100, 3, 1, nullptr, 0, nullptr, 4, {}});
    struct Case {
        uint32_t send, receive;
        size_t left, expected;
    };
    const Case cases[] = {
        {0, 0, 300, 39},         // sizes unknown: 507 request bytes stay below 512
        {0, 4096, 300, 39},      // one size unknown counts as both
        {4096, 4096, 300, 195},  // 195 * 21 = 4095 reply bytes, below 4096
        {100000, 100000, 300, 300},
        {0, 0, 10, 10},
        {0, 0, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Qip_ReadBatchSize(dints.data(), c.left, c.send, c.receive), c.expected)
            << c.send << "/" << c.receive << " left " << c.left;
    // A string larger than the reply's limit is read alone.
    std::vector<strTgxSymInfo> strings(3, strTgxSymInfo{0x100, 6, 1, nullptr, 0, nullptr, 2000, {}});
    EXPECT_EQ(Qip_ReadBatchSize(strings.data(), 3, 0, 0), 1u);
}

// A generation-3 read: at most 39 records, 11 bytes of the frame, 13 for
// each record and its value's bytes, below 1024 in all.
TEST(QipRefreshSettingsTest, Generation3BatchesFitOneFrame) {
    const auto records = [](size_t n, uint8_t type, uint32_t count) {
        return std::vector<strTgxSymInfo>(n, strTgxSymInfo{0x100, type, count, nullptr, 0, nullptr, 0, {}});
    };
    const struct {
        const char* what;
        std::vector<strTgxSymInfo> list;
        size_t left, expected;
    } cases[] = {
        {"DINTs", records(50, 3, 1), 50, 39},
        {"the last ones", records(50, 3, 1), 11, 11},
        {"booleans of count 0", records(50, 1, 0), 50, 39},
        {"strings of 258 bytes", records(5, 6, 1), 5, 3},  // 11 + 3 * 271 = 824; a fourth makes 1095
        {"an array too large alone", records(2, 3, 300), 2, 1},
        {"nothing left", records(1, 3, 1), 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Vmo3BatchSize(c.list.data(), c.left), c.expected) << c.what;
}

// A write to the notification pipe that fails is traced with the system's
// own text of the failure, so that the operator sees why no client heard.
TEST(QipRefreshSettingsTest, AFailedAdviceWriteTellsTheSystemsReason) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::vector<std::string> lines;
    qip_trace::SetSink([&lines](std::string_view line) { lines.emplace_back(line); });
    const struct {
        int fd;
        const char* what;
    } cases[] = {{ends[0], "the read end"}, {-1, "no pipe"}};
    for (const auto& c : cases) {
        lines.clear();
        ResCacheSetNotifyFd(c.fd);
        Qip_ResCache cache;
        EXPECT_EQ(cache.AdviseClientsLockVarList({"R.V"}, "R"), 1);
        bool told = false;
        for (const auto& line : lines)
            told = told || line.find("WriteFile(Qip_EVT_LOCK_VAR_LIST) failed. - Bad file descriptor") !=
                               std::string::npos;
        EXPECT_TRUE(told) << c.what;
    }
    ResCacheSetNotifyFd(-1);
    qip_trace::SetSink({});
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace qip_refresh_settings_test
