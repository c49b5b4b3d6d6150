// The standard blocks over instance bytes: layouts, bistables, edges,
// counters at their limits and timer sequences on a fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/stdlib/Sim_CStdBlocks.h"

namespace sim_std_blocks_test {

// One instance of a class in its own bytes, with its members set and read
// by name.
class Instance {
public:
    Instance(Sim_CStdBlocks& blocks, const char* className, uint32_t key = 0x400)
        : m_blocks(blocks), m_info(*Sim_CStdBlocks::FindByName(className)), m_key(key),
          m_offsets(blocks.Offsets(m_info)), m_bytes(blocks.InstanceSize(m_info), 0) {}

    void Set(const char* member, uint64_t value) {
        const size_t k = Index(member);
        Sim_StoreValue(m_bytes, m_offsets[k], Sim_Value::Unsigned(m_info.members[k].type, value),
                       m_blocks.GetModel().byteOrder);
    }
    int64_t Get(const char* member) const {
        const size_t k = Index(member);
        Sim_Value v;
        EXPECT_TRUE(Sim_LoadValue(m_bytes, m_offsets[k], m_info.members[k].type, m_blocks.GetModel().byteOrder, v));
        return v.AsSigned();
    }
    Sim_StdResult Run(uint32_t now) { return m_blocks.Execute(m_info.number, m_key, m_bytes, now); }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    size_t Index(const char* member) const {
        for (size_t k = 0; k < m_info.members.size(); ++k)
            if (std::string(m_info.members[k].name) == member) return k;
        ADD_FAILURE() << "no member " << member;
        return 0;
    }

    Sim_CStdBlocks& m_blocks;
    const Sim_StdBlockInfo& m_info;
    uint32_t m_key;
    std::vector<uint32_t> m_offsets;
    std::vector<uint8_t> m_bytes;
};

// One call: the inputs set before it, the outputs expected after it.
struct Step {
    uint32_t now;
    std::vector<std::pair<const char*, uint64_t>> inputs;
    std::vector<std::pair<const char*, int64_t>> outputs;
};

void Play(const char* className, const std::vector<Step>& steps, Sim_InstanceModel model = {}) {
    Sim_CStdBlocks blocks(model);
    Instance instance(blocks, className);
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(std::string(className) + " step " + std::to_string(k));
        for (const auto& [name, value] : steps[k].inputs) instance.Set(name, value);
        EXPECT_TRUE(instance.Run(steps[k].now).Ok());
        for (const auto& [name, value] : steps[k].outputs) EXPECT_EQ(instance.Get(name), value) << name;
    }
}

TEST(Sim_StdBlocksTest, InstancesAreLaidOutAsTheBuildLaysThemOut) {
    struct Layout {
        const char* name;
        uint32_t maxAlign;
        std::vector<uint32_t> offsets;
        uint32_t size;
    };
    const std::vector<Layout> layouts = {
        {"SR", 4, {0, 1, 2}, 3},
        {"RS", 4, {0, 1, 2}, 3},
        {"R_TRIG", 4, {0, 1}, 2},
        {"F_TRIG", 4, {0, 1}, 2},
        {"CTU", 4, {0, 1, 2, 4, 6}, 8},
        {"CTD", 4, {0, 1, 2, 4, 6}, 8},
        {"CTUD", 4, {0, 1, 2, 3, 4, 6, 7, 8}, 10},
        {"TP", 4, {0, 4, 8, 12}, 16},
        {"TON", 2, {0, 2, 6, 8}, 12},
        {"TOF", 1, {0, 1, 5, 6}, 10},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        const Sim_CStdBlocks blocks({l.maxAlign, Sim_ByteOrder::Little});
        const Sim_StdBlockInfo& info = *Sim_CStdBlocks::FindByName(l.name);
        EXPECT_EQ(blocks.Offsets(info), l.offsets);
        EXPECT_EQ(blocks.InstanceSize(info), l.size);
    }
    // The class numbers of the library.
    int32_t number = SIM_FBL_SR;
    for (const Sim_StdBlockInfo& b : Sim_CStdBlocks::All()) EXPECT_EQ(b.number, number++);
    EXPECT_EQ(Sim_CStdBlocks::FindByName("ton")->number, SIM_FBL_TON);
}

TEST(Sim_StdBlocksTest, BadClassesAndShortInstancesLeaveTheBytesAlone) {
    Sim_CStdBlocks blocks;
    std::vector<uint8_t> bytes(15, 0xAA);  // one byte short of a TON
    EXPECT_EQ(blocks.Execute(SIM_FBL_TON, 0, bytes, 0).status, SIM_STD_SHORT_INSTANCE);
    EXPECT_EQ(blocks.Execute(11, 0, bytes, 0).status, SIM_STD_UNKNOWN);
    EXPECT_EQ(blocks.Execute("BLINK", 0, bytes, 0).status, SIM_STD_UNKNOWN);
    EXPECT_EQ(bytes, std::vector<uint8_t>(15, 0xAA));
    EXPECT_EQ(blocks.Execute(SIM_FBL_TON, 0, std::span<uint8_t>(), 0).status, SIM_STD_SHORT_INSTANCE);
}

TEST(Sim_StdBlocksTest, Bistables) {
    Play("SR", {{0, {{"S1", 1}}, {{"Q1", 1}}},
                {0, {{"S1", 0}}, {{"Q1", 1}}},
                {0, {{"R", 1}}, {{"Q1", 0}}},
                {0, {{"S1", 1}, {"R", 1}}, {{"Q1", 1}}}});  // set dominates
    Play("RS", {{0, {{"S", 1}}, {{"Q1", 1}}},
                {0, {{"S", 0}}, {{"Q1", 1}}},
                {0, {{"S", 1}, {"R1", 1}}, {{"Q1", 0}}}});  // reset dominates
}

TEST(Sim_StdBlocksTest, EdgeDetectors) {
    Play("R_TRIG", {{0, {{"CLK", 0}}, {{"Q", 0}}},
                    {0, {{"CLK", 1}}, {{"Q", 1}}},
                    {0, {}, {{"Q", 0}}},
                    {0, {{"CLK", 0}}, {{"Q", 0}}},
                    {0, {{"CLK", 1}}, {{"Q", 1}}}});
    // A first call with CLK TRUE is a rising edge.
    Play("R_TRIG", {{0, {{"CLK", 1}}, {{"Q", 1}}}});
    // F_TRIG: its memory starts FALSE, so a first call with CLK FALSE pulses.
    Play("F_TRIG", {{0, {{"CLK", 0}}, {{"Q", 1}}},
                    {0, {}, {{"Q", 0}}},
                    {0, {{"CLK", 1}}, {{"Q", 0}}},
                    {0, {{"CLK", 0}}, {{"Q", 1}}},
                    {0, {}, {{"Q", 0}}}});
}

TEST(Sim_StdBlocksTest, CountersStopAtTheirTypesLimits) {
    Play("CTU", {{0, {{"PV", 2}, {"CU", 1}}, {{"CV", 1}, {"Q", 0}}},
                 {0, {}, {{"CV", 1}}},  // no edge
                 {0, {{"CU", 0}}, {{"CV", 1}}},
                 {0, {{"CU", 1}}, {{"CV", 2}, {"Q", 1}}},
                 {0, {{"R", 1}, {"CU", 0}}, {{"CV", 0}, {"Q", 0}}},
                 {0, {{"CU", 1}}, {{"CV", 0}}},  // reset dominates the edge
                 {0, {{"R", 0}, {"CV", 32767}, {"CU", 0}}, {{"CV", 32767}, {"Q", 1}}},
                 {0, {{"CU", 1}}, {{"CV", 32767}}}});  // no wrap at the top
    Play("CTD", {{0, {{"PV", 2}, {"LD", 1}}, {{"CV", 2}, {"Q", 0}}},
                 {0, {{"LD", 0}, {"CD", 1}}, {{"CV", 1}, {"Q", 0}}},
                 {0, {{"CD", 0}}, {}},
                 {0, {{"CD", 1}}, {{"CV", 0}, {"Q", 1}}},
                 {0, {{"CD", 0}, {"CV", 0x8000}}, {{"CV", -32768}}},
                 {0, {{"CD", 1}}, {{"CV", -32768}, {"Q", 1}}}});  // no wrap at the bottom
    Play("CTUD", {{0, {{"PV", 2}, {"CU", 1}}, {{"CV", 1}, {"QU", 0}, {"QD", 0}}},
                  {0, {{"CU", 0}}, {}},
                  {0, {{"CU", 1}}, {{"CV", 2}, {"QU", 1}}},
                  {0, {{"CU", 0}, {"CD", 1}}, {{"CV", 1}, {"QU", 0}}},
                  {0, {{"CD", 0}}, {}},
                  {0, {{"CU", 1}, {"CD", 1}}, {{"CV", 1}}},  // both edges cancel
                  {0, {{"LD", 1}}, {{"CV", 2}, {"QU", 1}}},
                  {0, {{"R", 1}}, {{"CV", 0}, {"QD", 1}, {"QU", 0}}}});  // reset before load
}

TEST(Sim_StdBlocksTest, TimerSequencesOnAFakeClock) {
    // TON: Q after IN has stayed TRUE for PT; a drop before PT restarts it.
    Play("TON", {{1000, {{"PT", 500}, {"IN", 1}}, {{"Q", 0}, {"ET", 0}}},
                 {1300, {}, {{"Q", 0}, {"ET", 300}}},
                 {1400, {{"IN", 0}}, {{"Q", 0}, {"ET", 0}}},
                 {1500, {{"IN", 1}}, {{"ET", 0}}},
                 {1999, {}, {{"Q", 0}, {"ET", 499}}},
                 {2000, {}, {{"Q", 1}, {"ET", 500}}},
                 {9000, {}, {{"Q", 1}, {"ET", 500}}},
                 {9100, {{"IN", 0}}, {{"Q", 0}, {"ET", 0}}}});
    // TOF: Q falls PT after IN falls; IN back before PT keeps Q.
    Play("TOF", {{0, {{"PT", 100}}, {{"Q", 0}, {"ET", 0}}},
                 {10, {{"IN", 1}}, {{"Q", 1}, {"ET", 0}}},
                 {20, {{"IN", 0}}, {{"Q", 1}, {"ET", 0}}},
                 {90, {}, {{"Q", 1}, {"ET", 70}}},
                 {95, {{"IN", 1}}, {{"Q", 1}, {"ET", 0}}},
                 {100, {{"IN", 0}}, {{"Q", 1}}},
                 {200, {}, {{"Q", 0}, {"ET", 100}}},
                 {500, {}, {{"Q", 0}, {"ET", 100}}}});
    // TP: a pulse of PT from a rising edge, edges during it ignored; ET
    // holds PT while IN stays TRUE and returns to 0 when IN is FALSE.
    Play("TP", {{0, {{"PT", 100}, {"IN", 1}}, {{"Q", 1}, {"ET", 0}}},
                {40, {{"IN", 0}}, {{"Q", 1}, {"ET", 40}}},
                {60, {{"IN", 1}}, {{"Q", 1}, {"ET", 60}}},
                {100, {}, {{"Q", 0}, {"ET", 100}}},
                {150, {}, {{"Q", 0}, {"ET", 100}}},
                {160, {{"IN", 0}}, {{"Q", 0}, {"ET", 0}}},
                {170, {{"IN", 1}}, {{"Q", 1}, {"ET", 0}}},
                {300, {{"IN", 0}}, {{"Q", 0}, {"ET", 0}}}});
    // PT 0: TON is on at once, TP gives no pulse.
    Play("TON", {{5, {{"IN", 1}}, {{"Q", 1}, {"ET", 0}}}});
    Play("TP", {{5, {{"IN", 1}}, {{"Q", 0}, {"ET", 0}}}});
}

TEST(Sim_StdBlocksTest, TimersCountAcrossTheClockWrap) {
    Play("TON", {{0xFFFFFF00u, {{"PT", 0x200}, {"IN", 1}}, {{"Q", 0}}},
                 {0x80u, {}, {{"Q", 0}, {"ET", 0x180}}},
                 {0x100u, {}, {{"Q", 1}, {"ET", 0x200}}}});
}

TEST(Sim_StdBlocksTest, TheBlocksMemoryFollowsItsInstance) {
    Sim_CStdBlocks blocks;
    Instance a(blocks, "TON", 0x100);
    a.Set("PT", 100);
    a.Set("IN", 1);
    a.Run(0);
    blocks.Move(0x100, 0x200);  // an on-line change moved the instance
    Instance b(blocks, "TON", 0x200);
    b.Bytes() = a.Bytes();
    b.Run(100);
    EXPECT_EQ(b.Get("Q"), 1);
    blocks.ForgetAll();  // a cold start: IN TRUE is a new edge
    b.Run(150);
    EXPECT_EQ(b.Get("Q"), 0);
    EXPECT_EQ(b.Get("ET"), 0);
    // Another class at the same key starts from a blank memory.
    Instance trig(blocks, "R_TRIG", 0x200);
    trig.Set("CLK", 1);
    trig.Run(0);
    EXPECT_EQ(trig.Get("Q"), 1);
}

TEST(Sim_StdBlocksTest, BigEndianInstances) {
    Sim_CStdBlocks blocks({4, Sim_ByteOrder::Big});
    Instance ctu(blocks, "CTU");
    ctu.Set("PV", 0x0102);
    EXPECT_EQ(ctu.Bytes()[2], 0x01);
    EXPECT_EQ(ctu.Bytes()[3], 0x02);
    ctu.Set("CV", 0x01FF);
    ctu.Set("CU", 1);
    ctu.Run(0);
    EXPECT_EQ(ctu.Bytes()[6], 0x02);
    EXPECT_EQ(ctu.Bytes()[7], 0x00);
    EXPECT_EQ(ctu.Get("Q"), 1);
}

}  // namespace sim_std_blocks_test
