// A built resource read by the exchange layer's own client in the two ways a
// local client reads: by message (connection mode 1) and straight from the
// resource's data area (mode 4). Both give the same bytes for every kind of
// value; a write by message shows in the next direct read; a dialog of mode
// 4 needs the area, which the target makes per resource and deletes when it
// shuts down.
#include <thread>

#include "exchange/Tgx_Driver.h"
#include "exchange/Tgx_Hsd.h"
#include "exchange/Tgx_Requests.h"
#include "exchange/VmoTGX.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_TargetSymbols.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/server/Sim_QueueServer.h"
#include "platform/testsupport/TestEnv.h"

namespace sim_data_area_road_test {

using namespace sim_built;
using namespace std::chrono_literals;

constexpr uint32_t kByMessage = 1, kMappedSpace = 2, kDataArea = 4;

// One variable to read: its VA, type code, count and value buffer.
struct Variable {
    std::string name;
    uint32_t va;
    uint8_t type;
    uint32_t size;  // of the value buffer
};

class SimDataAreaRoadTest : public BuiltProjectTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BuildTimerProgram());
        PrepareLoadFiles(res1, "Resource1", 1);
        ReadSymbols("Resource1");
        target.AddResource(1);
        ASSERT_EQ(target.LoadFiles(project_, 1), SIM_STATUS_OK);
        ASSERT_TRUE(target.ShareDataAreas());
        std::string error;
        ASSERT_TRUE(server.Start({1}, &error)) << error;
        tgxDrvStartupClear();
        // One client process per mode: a process holds one dialog per target and queue roles.
        ASSERT_EQ(tgxInit(&messages, 4242, nullptr, 0, nullptr), 0);
        ASSERT_EQ(tgxInit(&direct, 4243, nullptr, 0, nullptr), 0);
        byMessage = Connect(messages, 1, kByMessage);
        fromArea = Connect(direct, 1, kDataArea);
        ASSERT_NE(byMessage, nullptr);
        ASSERT_NE(fromArea, nullptr);
        ASSERT_EQ(tgxStartDialog(byMessage, 0), 0);
        ASSERT_EQ(tgxStartDialog(fromArea, 0), 0);
    }
    void TearDown() override {
        tgxExit(&messages);
        tgxExit(&direct);
        server.Stop();
        target.Shutdown();
    }
    strTgxCnx* Connect(strTgxCtx& ctx, uint16_t number, uint32_t mode) {
        const strTgxAddress address{number, "HSD\\local", mode, 3000};
        return tgxConnect(&ctx, &address, nullptr, 0);
    }
    uint32_t Field(const std::string& type, const std::string& field) const {
        for (const auto& [name, offset] : symbols.types.at(type).fields)
            if (name == field) return offset;
        ADD_FAILURE() << type << "." << field << " is not in the symbols file";
        return 0;
    }
    // Reads every variable through `cnx`: the value buffers, or nothing when
    // the read failed.
    static std::vector<std::vector<uint8_t>> Read(strTgxCnx* cnx, const std::vector<Variable>& variables) {
        std::vector<std::vector<uint8_t>> values;
        std::vector<strTgxSymInfo> records(variables.size());
        for (const Variable& v : variables) values.emplace_back(v.size, 0xEE);
        for (size_t i = 0; i < variables.size(); ++i) {
            records[i].ulVA = variables[i].va;
            records[i].ucType = variables[i].type;
            records[i].ulCount = 1;
            records[i].pValue = values[i].data();
            records[i].ulSize = variables[i].size;
        }
        if (tgxRead(cnx, 0, TGX_DRV_DATA_KIND, records.data(), static_cast<uint32_t>(records.size())) != 0) return {};
        return values;
    }
    static int32_t Dint(const std::vector<uint8_t>& value) {
        int32_t v = 0;
        if (value.size() >= 4) std::memcpy(&v, value.data(), 4);
        return v;
    }
    void WriteDint(strTgxCnx* cnx, uint32_t va, int32_t value) {
        strTgxSymInfo record{};
        record.ulVA = va;
        record.ucType = 3;
        record.ulCount = 1;
        record.pValue = &value;
        record.ulSize = 4;
        ASSERT_EQ(tgxWrite(cnx, 0, TGX_DRV_DATA_KIND, &record, 1), 0);
    }
    // Runs one cycle of the stopped resource.
    void OneCycle() {
        uint8_t one = 1;
        strTgxSymInfo record{};
        record.ulVA = sim_sysva::CCEXEC;
        record.ucType = 1;
        record.ulCount = 1;
        record.pValue = &one;
        record.ulSize = 1;
        // Counted from before the write: the cycle may end before the write
        // returns.
        const uint64_t before = target.Resource(1)->CycleCount();
        ASSERT_EQ(tgxWrite(byMessage, 0, TGX_DRV_DATA_KIND, &record, 1), 0);
        ASSERT_TRUE(target.Resource(1)->WaitCyclesSince(before, 1, 5s));
    }

    plat::testsupport::TestEnv env;
    Sim_CTarget target{Sim_MakeImageCodeBuilder(project_), project_ + "/Simulator"};
    Sim_CQueueServer server{target};
    strTgxCtx messages{}, direct{};
    strTgxCnx* byMessage = nullptr;
    strTgxCnx* fromArea = nullptr;
};

TEST_F(SimDataAreaRoadTest, DirectReadsGiveTheBytesOfReadsByMessage) {
    // Real time for a while, then cycle to cycle: the values stand still.
    WriteDint(byMessage, sim_sysva::TCYCYCTIME, 5);
    ASSERT_EQ(tgxCtlRStart(byMessage, 0), 0);
    ASSERT_TRUE(target.Resource(1)->WaitCycles(30, 5s));
    ASSERT_EQ(tgxCtlRStop(byMessage, 0), 0);
    ASSERT_TRUE(target.Resource(1)->WaitState(SIM_RES_STOPPED, 5s));

    const std::vector<Variable> variables = {
        {"PERIODS", Va("PERIODS"), 3, 4},          {"TICKS", Va("TICKS"), 3, 4},
        {"RUN", Va("RUN"), 1, 1},                  {"T1.ET", Va("T1") + Field("TON", "ET"), 4, 4},
        {"T1.Q", Va("T1") + Field("TON", "Q"), 1, 1}, {"LABEL", Va("LABEL"), 6, 258},
        {"__SYSVA_TCYCYCTIME", sim_sysva::TCYCYCTIME, 4, 4},
        {"__SYSVA_RESNAME", sim_sysva::RESNAME, 6, 258},
        {"__SYSVA_RESMODE", sim_sysva::RESMODE, 2, 1},
    };
    const auto expected = Read(byMessage, variables);
    const auto direct = Read(fromArea, variables);
    ASSERT_EQ(expected.size(), variables.size());
    ASSERT_EQ(direct.size(), variables.size());
    for (size_t i = 0; i < variables.size(); ++i) EXPECT_EQ(direct[i], expected[i]) << variables[i].name;
    // And they are the values: a counter that counted, TRUE, 'abc', 5 ms, the name.
    EXPECT_GT(Dint(direct[0]), 0);
    EXPECT_GE(Dint(direct[1]), 30);
    EXPECT_EQ(direct[2][0], 1);
    EXPECT_EQ(std::vector<uint8_t>(direct[5].begin() + 1, direct[5].begin() + 6),
              (std::vector<uint8_t>{3, 'a', 'b', 'c', 0}));
    EXPECT_EQ(Dint(direct[6]), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(direct[7].data() + 2)), "Resource1");
    EXPECT_EQ(direct[8][0], static_cast<uint8_t>(sim_sysva::MODE_CYCLE_TO_CYCLE));

    // A write by message, through either connection, shows in the next direct read.
    WriteDint(byMessage, Va("PERIODS"), 123456789);
    EXPECT_EQ(Dint(Read(fromArea, {variables[0]}).at(0)), 123456789);
    WriteDint(fromArea, Va("PERIODS"), -5);
    EXPECT_EQ(Dint(Read(fromArea, {variables[0]}).at(0)), -5);
    // So does a cycle.
    const int32_t ticks = Dint(direct[1]);
    OneCycle();
    EXPECT_EQ(Dint(Read(fromArea, {variables[1]}).at(0)), ticks + 1);
    EXPECT_EQ(Read(fromArea, {variables[1]}), Read(byMessage, {variables[1]}));
}

TEST_F(SimDataAreaRoadTest, DirectDialogNeedsTheResourcesArea) {
    // No resource 7: no area, no dialog (and nothing sent).
    strTgxCnx* other = Connect(direct, 7, kDataArea);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(tgxStartDialog(other, 0), -1);
    // Mapped spaces are not served: a dialog of mode 2 starts, its reads find no space.
    strTgxCtx mapped{};
    ASSERT_EQ(tgxInit(&mapped, 4244, nullptr, 0, nullptr), 0);
    strTgxCnx* space = Connect(mapped, 1, kMappedSpace);
    ASSERT_NE(space, nullptr);
    ASSERT_EQ(tgxStartDialog(space, 0), 0);
    EXPECT_TRUE(Read(space, {{"TICKS", Va("TICKS"), 3, 4}}).empty());
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_VALUE);
    tgxExit(&mapped);

    // The target shut down: its areas are gone; a client still linked reads
    // what the area last held.
    const auto before = Read(fromArea, {{"TICKS", Va("TICKS"), 3, 4}});
    ASSERT_EQ(before.size(), 1u);
    server.Stop();
    target.Shutdown();
    EXPECT_EQ(Read(fromArea, {{"TICKS", Va("TICKS"), 3, 4}}), before);
    strTgxCtx late{};
    ASSERT_EQ(tgxInit(&late, 4245, nullptr, 0, nullptr), 0);
    strTgxCnx* again = Connect(late, 1, kDataArea);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(tgxStartDialog(again, 0), -1);
    tgxExit(&late);
}

}  // namespace sim_data_area_road_test
