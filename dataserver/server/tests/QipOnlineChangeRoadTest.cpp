// The on-line change of a resource running on the simulator target through
// its cache: a rebuilt program and an update module that adds a variable
// are sent as deltas and accepted while the resource runs; a change
// computed for another resource, or one that cannot be made on line, is
// refused before anything is sent; after a change the cache's variables
// read and write through the table of the resource the target now runs.
#include <gtest/gtest.h>

#include <cstring>

#include "dataserver/core/Qip_SharedMem.h"
#include "dataserver/server/Qip_OnlineChange.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/tests/QipBuiltTargetRoad.h"
#include "simulator/image/tests/SimImageTestSupport.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/server/Sim_QueueServer.h"

namespace qip_online_change_road_test {

using namespace sim_built;
using namespace std::chrono_literals;
using qip_cache_road::DownloadClient;

class QipOnlineChangeRoadTest : public qip_built_target_road::BuiltTargetTest<Sim_CTarget> {
protected:
    void SetUp() override {
        BuiltTargetTest::SetUp();
        if (HasFatalFailure()) return;
        ReadSymbols("Resource1");
        cmg = qip_cache_road::OpenCmg();
        ASSERT_NE(cmg, nullptr);
        cache->SetCmgConnection(cmg);
        WriteNetworkModule(3, 0);  // any target level will do

        DownloadClient client;
        ASSERT_GT(DownloadResource(*cache, client, res1, "Resource1", 2, 0), 0)
            << cache->LastSystemError();
        std::vector<uint8_t> cycle(4);
        const int32_t ms = 5;
        std::memcpy(cycle.data(), &ms, 4);
        ASSERT_EQ(target.WriteVariables(1, {{{sim_sysva::TCYCYCTIME, 3, 1}, cycle}}),
                  SIM_STATUS_OK);
        ASSERT_EQ(cache->Start(), 0);
        ASSERT_TRUE(target.Resource(1)->WaitCycles(10, 5s));
        ASSERT_EQ(cache->GetInfo(2000), 0);
        running = cache->TargetRecord();
    }
    int32_t Dint(uint32_t va) {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target.ReadVariables(1, {{va, 3, 1}}, values), SIM_STATUS_OK);
        int32_t v = 0;
        if (values.size() == 1 && values[0].size() == 4) std::memcpy(&v, values[0].data(), 4);
        return v;
    }
    // The link report: `result` lines of its "RESULT" section.
    void WriteReport(const std::string& result) {
        std::ofstream(res1 + "/Resource1_MdfLinkReport.mtc", std::ios::trunc)
            << "[MODIF]\r\nPOU=Y\r\n\r\n[RESULT]\r\n"
            << result << "[OTHER]\r\nCRC_NEW=1\r\n";
    }
    std::string Matching(const std::string& crcNew) const {
        char text[160];
        std::snprintf(text, sizeof text,
                      "ON_LINE=y\r\nCRC_OLD=0x%X\r\nDAT_OLD=%u\r\nVER_OLD=0%o\r\nCRC_NEW=%s\r\n",
                      running.ulValue[2], running.ulValue[5], running.ulValue[6], crcNew.c_str());
        return text;
    }
    int32_t Change(DownloadClient& client, uint32_t acceptAtEnd) {
        return OnLineModification(*cache, client, res1, "Resource1", Configuration(),
                                  QIP_LIST_ONLINE_CHANGE, 0, acceptAtEnd);
    }
    // A place in the reserve: past the variables, below the compiler's
    // constants ("__C", the type, eight hexadecimal digits).
    uint32_t FreeVa() const {
        uint32_t end = 0, constants = UINT32_MAX;
        for (const auto& [va, v] : symbols.variables) {
            const bool constant = v.name.rfind("__C", 0) == 0 && v.name.size() > 11 &&
                                  v.name.find_first_not_of("0123456789ABCDEF", v.name.size() - 8) ==
                                      std::string::npos;
            if (constant)
                constants = std::min(constants, va);
            else if (v.name != "__LASTVA" && va < 0x1000)
                end = std::max(end, va + v.size);
        }
        const uint32_t added = (end + 15) / 16 * 16;
        EXPECT_LT(added + 4, constants);
        return added;
    }

    strTgxResInfo running{};
};

TEST_F(QipOnlineChangeRoadTest, AChangeAddsAVariableToTheRunningResourceAndKeepsItsValues) {
    const uint32_t added = FreeVa(), periods = Va("PERIODS"), ticks = Va("TICKS");
    Source(res1, "AUX", "PROGRAM Aux\nTicks := Ticks + 2;\nEND_PROGRAM\n");
    std::string dump;
    ASSERT_TRUE(BuildAll(&dump)) << dump;
    const std::vector<uint8_t> update = sim_image_test::UpdateModule(added, 99, 0, 1);
    sim_image_test::WriteFile(res1 + "/Resource1_MdfUpdate.xws", update);
    WriteReport(Matching("0xCAFE") + "TBL_CONF=N\r\n");

    DownloadClient client;
    const int32_t periodsBefore = Dint(periods);
    ASSERT_EQ(Change(client, 0), 0) << cache->LastSystemError();
    // The total first, the last progress word all of it: the rebuilt POU
    // and the update module, not the POUs the target runs already.
    uint32_t all = 0;
    for (const auto& file : fs::directory_iterator(res1))
        for (const char* part : {"_Pou_", "_Constants"})
            if (file.path().filename().string().find(part) != std::string::npos)
                all += file.file_size();
    const auto least =
        static_cast<int32_t>(fs::file_size(res1 + "/Resource1_Pou_AUX.xws") + update.size());
    ASSERT_FALSE(client.written.empty());
    EXPECT_GE(client.written.front(), least);
    EXPECT_LT(client.written.front(), static_cast<int32_t>(all + update.size()));
    EXPECT_EQ(client.written.back(), client.written.front());

    ASSERT_EQ(OnLineAccept(*cache, 0), 0) << cache->LastSystemError();
    EXPECT_GE(Dint(periods), periodsBefore);
    EXPECT_EQ(Dint(added), 99);
    ASSERT_EQ(cache->GetInfo(2000), 0);
    EXPECT_EQ(cache->TargetRecord().ucByte[2], SIM_STATE_RUNNING);
    EXPECT_EQ(cache->TargetRecord().ulValue[2], 0xCAFEu);
    // The rebuilt program counts by two.
    const int32_t before = Dint(ticks);
    ASSERT_TRUE(target.Resource(1)->WaitCycles(3, 5s));
    EXPECT_EQ((Dint(ticks) - before) % 2, 0);
    EXPECT_GT(Dint(ticks), before);
    // Nothing waits on the target any more.
    EXPECT_EQ(OnLineClean(*cache), 0);
    EXPECT_NE(OnLineAccept(*cache, 0), 0);
}

// Gives the resource's symbols file the resource checksum `checksum`, as a
// build whose resource data changed writes it.
void StampSymbols(const std::string& path, uint32_t checksum) {
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t line = text.find("RESOURCE=");
    const size_t comma = text.find(',', line);
    const size_t end = text.find_first_of("\r\n", comma);
    ASSERT_NE(end, std::string::npos) << text.substr(0, 200);
    char number[16];
    std::snprintf(number, sizeof number, "0x%X", checksum);
    text.replace(comma + 1, end - comma - 1, number);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST_F(QipOnlineChangeRoadTest, AfterAChangeTheCacheUsesTheSymbolsOfTheRunningResource) {
    if (!SharedMemArea()) {
        ASSERT_EQ(SharedMemInit(""), 0);
    }
    const std::string symbolsFile = res1 + "/Resource1_SymbolsDebug.xws";
    const int32_t periods = cache->CacheAddVariable(project_, "PERIODS@CLOCK");
    ASSERT_GT(periods, 0);
    ASSERT_EQ(cache->SymbolRecord().ulValue[2], running.ulValue[2]);

    // A rebuilt resource whose data changed: its variables keep their places.
    constexpr uint32_t kChanged = 0x1234ABCD;
    Source(res1, "AUX", "PROGRAM Aux\nTicks := Ticks + 2;\nEND_PROGRAM\n");
    std::string dump;
    ASSERT_TRUE(BuildAll(&dump)) << dump;
    ASSERT_NO_FATAL_FAILURE(StampSymbols(symbolsFile, kChanged));
    WriteReport(Matching(std::to_string(kChanged)) + "TBL_CONF=N\r\n");
    DownloadClient client;
    ASSERT_EQ(Change(client, 1), 0) << cache->LastSystemError();
    ASSERT_EQ(cache->GetInfo(2000), 0);
    ASSERT_EQ(cache->TargetRecord().ulValue[2], kChanged);

    // A variable linked before the change is written through the new table.
    EXPECT_GE(cache->SetVarVal(periods, "1000000"), 0);
    EXPECT_GE(Dint(Va("PERIODS")), 1000000);
    EXPECT_EQ(cache->SymbolRecord().ulValue[2], kChanged);
    // One linked after it, as by a new debugger session.
    const int32_t label = cache->CacheAddVariable(project_, "LABEL@CLOCK");
    ASSERT_GT(label, 0);
    EXPECT_GE(cache->SetVarVal(label, "xyz"), 0);

    // A target that runs a resource the file does not describe: a write
    // says the tables differ and sends nothing.
    running = cache->TargetRecord();
    WriteReport(Matching("0xCAFE") + "TBL_CONF=N\r\n");
    ASSERT_EQ(Change(client, 1), 0) << cache->LastSystemError();
    ASSERT_EQ(cache->GetInfo(2000), 0);
    ASSERT_EQ(cache->TargetRecord().ulValue[2], 0xCAFEu);
    EXPECT_EQ(cache->SetVarVal(periods, "5"), QIP_ERR_SYMBOLS_DIFFER);
    EXPECT_GE(Dint(Va("PERIODS")), 1000000);
    EXPECT_EQ(cache->SymbolRecord().ulValue[2], kChanged);
}

TEST_F(QipOnlineChangeRoadTest, AChangeForAnotherResourceIsRefusedBeforeAnythingIsSent) {
    char other[64];
    std::snprintf(other, sizeof other, "ON_LINE=Y\r\nCRC_OLD=%u\r\n", running.ulValue[2] + 1);
    char otherDate[160];
    std::snprintf(otherDate, sizeof otherDate, "ON_LINE=Y\r\nCRC_OLD=%u\r\nDAT_OLD=%u\r\n",
                  running.ulValue[2], running.ulValue[5] + 1);
    const struct {
        const char* what;
        std::string result;  // empty: no report
        int32_t code;
        std::vector<int32_t> words;
    } cases[] = {
        {"no report", "", QIP_ERR_MDF_NO_REPORT, {}},
        {"not on line", "ON_LINE=N\r\nCRC_OLD=1\r\n", QIP_ERR_MDF_NOT_ON_LINE, {}},
        {"another check sum",
         other,
         QIP_ERR_MDF_OTHER_RESOURCE,
         {-548, static_cast<int32_t>(running.ulValue[2])}},
        {"no check sum", "ON_LINE=Y\r\n", QIP_ERR_MDF_OTHER_RESOURCE, {-548, 0}},
        {"another date",
         otherDate,
         QIP_ERR_MDF_OTHER_DATE,
         {-561, static_cast<int32_t>(running.ulValue[5])}},
        {"no table key", Matching("0x1"), QIP_ERR_MDF_NO_REPORT, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(res1 + "/Resource1_MdfLinkReport.mtc");
        if (!c.result.empty()) WriteReport(c.result);
        DownloadClient client;
        EXPECT_EQ(Change(client, 1), c.code);
        EXPECT_EQ(client.written, c.words);
    }
    ASSERT_EQ(cache->GetInfo(2000), 0);
    EXPECT_EQ(cache->TargetRecord().ucByte[2], SIM_STATE_RUNNING);
}

}  // namespace qip_online_change_road_test
