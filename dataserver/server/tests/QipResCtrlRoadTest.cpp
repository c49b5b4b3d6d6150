// Resource control through a resource cache, against the simulator target
// running a resource built by the build library: the resource's information
// follows its start and stop; breakpoints halt it, steps advance it, the
// call stack and the stepping information say where it stands; locked
// variables are listed by name.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_TgxCall.h"
#include "dataserver/server/tests/QipCacheRoad.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/server/Sim_QueueServer.h"
#include "simulator/vm/Sim_PouCode.h"
#include "platform/text/Text.h"

namespace qip_resctrl_road_test {

using namespace sim_built;
using qip_tgxcall::Exchange;

class QipResCtrlRoadTest : public qip_cache_road::ResourceRoadTest {
protected:
    void SetUp() override { StartRoad(true); }

    // The stepping points of the program Clock (its POU number in `pou`).
    std::vector<uint32_t> ClockSteppingPoints(uint16_t& pou) {
        const std::vector<char> module = ReadAll(res1 + "/Resource1_Pou_CLOCK.xws");
        Sim_CodeFormat format;
        format.bigEndian = true;
        Sim_CPouCode code;
        EXPECT_EQ(code.Decode(reinterpret_cast<const uint8_t*>(module.data()), module.size(), format),
                  Sim_CodeStatus::Ok);
        pou = static_cast<uint16_t>(code.GetPouNumber());
        return code.SteppingPositions();
    }

};

TEST_F(QipResCtrlRoadTest, StartAndStopShowInTheResourcesInformation) {
    Qip_ResCache* cache = nullptr;
    ASSERT_EQ(ResCacheGet(1, "CONFIG1", "Resource1", "HSD\\local", {}, &cache, nullptr, 0, project_, true),
              static_cast<int32_t>(QIP_CNX_CONNECTED));
    auto state = [&] {
        EXPECT_EQ(cache->GetInfo(2000), 0);
        return cache->TargetRecord().ucByte[2];
    };
    EXPECT_EQ(state(), SIM_STATE_LOADED);
    EXPECT_STREQ(cache->TargetRecord().szName, "Resource1");
    EXPECT_EQ(cache->TargetRecord().usNumber, 1);
    EXPECT_EQ(cache->Start(), 0);
    EXPECT_EQ(state(), SIM_STATE_RUNNING);
    EXPECT_EQ(cache->Stop(), 0);
    EXPECT_EQ(state(), SIM_STATE_STOPPED);
    EXPECT_EQ(cache->Save(), 0);
    // A target that went away: the information cannot be read, the record
    // is cleared and the cache closed.
    server.Stop();
    EXPECT_NE(cache->GetInfo(500), 0);
    EXPECT_EQ(cache->TargetRecord().usNumber, 0);
}

TEST_F(QipResCtrlRoadTest, ABreakpointHaltsTheResourceAndAStepAdvancesIt) {
    using namespace std::chrono_literals;
    Qip_ResCache* cache = LinkCache();
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->LoadSymbolTable(project_, false), 0);
    EXPECT_STREQ(cache->SymbolRecord().szName, "Resource1");
    uint16_t clock = 0;
    const std::vector<uint32_t> points = ClockSteppingPoints(clock);
    ASSERT_GE(points.size(), 2u);

    ASSERT_EQ(cache->BreakpointSet(clock, points[0]), 0);
    Qip_SBkPList breakpoints;
    ASSERT_EQ(cache->BkPList(clock, 0, 5000, breakpoints), 0);  // asks for at most 1000
    ASSERT_EQ(breakpoints.entries.size(), 1u);
    EXPECT_EQ(breakpoints.entries[0].usPou, clock);
    EXPECT_EQ(breakpoints.entries[0].ulPosition, points[0]);

    ASSERT_EQ(cache->Start(), 0);
    ASSERT_TRUE(target.Resource(1)->WaitState(SIM_RES_HALTED, 5s));
    ASSERT_EQ(cache->GetInfo(2000), 0);
    EXPECT_EQ(cache->TargetRecord().ucByte[2], SIM_STATE_BREAKPOINT);

    Qip_SCallStack stack;
    ASSERT_EQ(cache->CallStackList(0, 10, stack), 0);
    ASSERT_EQ(stack.entries.size(), 1u);
    EXPECT_EQ(stack.entries[0].usValue, clock);
    EXPECT_EQ(stack.entries[0].ulValue[1], points[0]);
    EXPECT_EQ(stack.status, 0);  // the one level there is was sent: nothing left out
    ASSERT_EQ(stack.names.size(), 1u);

    Qip_SSteppingInfo info;
    ASSERT_EQ(cache->GetSteppingInfo(info), 0);
    EXPECT_EQ(info.values[0], clock);
    EXPECT_EQ(info.values[4], points[0]);
    EXPECT_FALSE(cache->ReadOutstanding());

    // One step: the next stepping point; 0x8057 is no step command.
    ASSERT_EQ(cache->BreakpointRemove(clock, points[0]), 0);
    ASSERT_EQ(cache->BkPList(clock, 0, 10, breakpoints), 0);
    EXPECT_TRUE(breakpoints.entries.empty());
    EXPECT_EQ(cache->ExecStepCmd(0x8057), -1);
    ASSERT_EQ(cache->ExecStepCmd(0x8054), 0);
    ASSERT_TRUE(target.Resource(1)->WaitState(SIM_RES_STEPPING, 5s));
    ASSERT_EQ(cache->GetInfo(2000), 0);
    EXPECT_EQ(cache->TargetRecord().ucByte[2], SIM_STATE_STEPPING);
    ASSERT_EQ(cache->GetSteppingInfo(info), 0);
    EXPECT_EQ(info.values[4], points[1]);
    ASSERT_EQ(cache->ExecStepCmd(0x8056), 0);
    ASSERT_TRUE(target.Resource(1)->WaitCycles(2, 5s));
    ASSERT_EQ(cache->GetInfo(2000), 0);
    EXPECT_EQ(cache->TargetRecord().ucByte[2], SIM_STATE_RUNNING);
}

TEST_F(QipResCtrlRoadTest, LockedVariablesAreListedByName) {
    ReadSymbols("Resource1");
    const uint32_t periods = Va("PERIODS"), run = Va("RUN");
    Qip_ResCache* cache = LinkCache();
    ASSERT_NE(cache, nullptr);
    for (const uint32_t va : {periods, run}) {
        Exchange tgx;
        ASSERT_EQ(tgxIOLock(cache->SidConnection(), TgxNextNotifId(0), va), 0);
    }
    // Without the symbol table no name is found: the list still comes
    // whole, with empty names.
    Qip_SLockedList list;
    EXPECT_EQ(cache->GetIOlockedList(0, list), -1);
    EXPECT_EQ(list.names, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(list.total, 2u);

    ASSERT_EQ(cache->LoadSymbolTable(project_, false), 0);
    EXPECT_EQ(cache->GetIOlockedList(1, list), 0);
    ASSERT_EQ(list.names.size(), 1u);
    EXPECT_EQ(list.total, 2u);
    // The refresh's form, with the cache lock held: names appended.
    std::vector<std::string> names{"before"};
    uint32_t count = 0, total = 0;
    ASSERT_EQ(CacheLock(), 0);
    EXPECT_EQ(cache->GetLockedList(0, &names, count, total), 0);
    EXPECT_EQ(CacheUnlock(), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(total, 2u);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2], list.names[0]);
    const std::string both = plat::text::ToUpperAscii(names[1] + "|" + names[2]);
    EXPECT_NE(both.find("PERIODS"), std::string::npos) << both;
    EXPECT_NE(both.find("RUN"), std::string::npos) << both;
}

// A target that does not debug, and a generation-3 resource: empty lists
// and accepted breakpoints, step commands refused; capabilities of a
// generation-3 resource are zero.
TEST_F(QipResCtrlRoadTest, WithoutDebuggingTheListsAreEmptyAndStepsRefused) {
    Qip_ResCache* cache = LinkCache();
    ASSERT_NE(cache, nullptr);
    strTgxResCapabilities capabilities{};
    ASSERT_EQ(cache->ResourceCapabilities(capabilities), 0);
    EXPECT_EQ(capabilities.ulValue[0] & 1u, 1u);
    uint16_t clock = 0;
    const std::vector<uint32_t> points = ClockSteppingPoints(clock);
    ASSERT_FALSE(points.empty());
    for (const bool generation3 : {false, true}) {
        SCOPED_TRACE(generation3);
        cache->SetGeneration3(generation3 ? 1 : 0);
        cache->SetCapabilities(generation3 ? capabilities : strTgxResCapabilities{});
        EXPECT_EQ(cache->BreakpointSet(clock, points[0]), 0);
        EXPECT_EQ(cache->ExecStepCmd(0x8054), QIP_ERR_NOT_SUPPORTED);
        Qip_SBkPList breakpoints;
        EXPECT_EQ(cache->BkPList(clock, 0, 10, breakpoints), 0);
        EXPECT_TRUE(breakpoints.entries.empty());
        Qip_SCallStack stack;
        EXPECT_EQ(cache->CallStackList(0, 10, stack), 0);
        EXPECT_TRUE(stack.entries.empty());
    }
    EXPECT_EQ(cache->ResourceCapabilities(capabilities), 0);
    EXPECT_EQ(capabilities.ulValue[0], 0u);
    // Nothing reached the target.
    cache->SetGeneration3(0);
    cache->SetCapabilities(strTgxResCapabilities{{0, 0}, {1, 0, 0, 0}});
    Qip_SBkPList breakpoints;
    ASSERT_EQ(cache->BkPList(0, 0, 10, breakpoints), 0);
    EXPECT_TRUE(breakpoints.entries.empty());
}

}  // namespace qip_resctrl_road_test
