// The server on the whole road: its variable reader is the debugger client's,
// reading Resource1 of a project built by the build library and running in
// the simulator target through the data server program. The variables'
// addresses are those of the resource's target symbols file, where the test
// reads what the simulator keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "debugger/reader/tests/ReadVarRoadFixture.h"
#include "hmi/server/Qordts_Commands.h"
#include "hmi/server/Qordts_WibReader.h"
#include "hmi/server/tests/QordtsTestHelpers.h"

namespace qordts_road_test {

using namespace qordts;
using read_var_road::WaitFor;

constexpr int32_t kRealType = 4, kUdintType = 11;  // the project's type records

class QordtsRoadTest : public read_var_road::ReadVarRoadTest {
protected:
    // Beside the clock, the program Gauge holds a REAL and a UDINT it never
    // assigns, so that what a client writes stays.
    void SetUp() override {
        const int32_t gauge = project.AddPou(1, "Gauge", road_test::kProgram, road_test::kSt, 5);
        project.AddVariable("Level", gauge, road_test::kLocal, kRealType, road_test::kInternal);
        project.AddVariable("Count", gauge, road_test::kLocal, kUdintType, road_test::kInternal);
        project.AddVariable("Ticks", gauge, road_test::kLocal, road_test::kDint, road_test::kInternal);
        Source(res1, "GAUGE", "PROGRAM Gauge\nTicks := Ticks + 1;\nEND_PROGRAM\n");
        ASSERT_NO_FATAL_FAILURE(read_var_road::ReadVarRoadTest::SetUp());
        // The addresses come from the resource's target symbols file, as an
        // HMI project takes them.
        ReadSymbols("Resource1");
        levelVa = Va("LEVEL", "GAUGE");
        countVa = Va("COUNT", "GAUGE");
        ASSERT_NE(levelVa, countVa);
        // The list "plant" (key 7): one entry of the REAL and the UDINT.
        const std::string prefix = Upper(Configuration()) + ":RESOURCE1:";
        std::ofstream(project_ + "/plant.hpf")
            << "#HPF=7,plant,1,18,"
            << "{0,2,<1,0,(1,10,0," << levelVa << "," << prefix << "LEVEL@GAUGE,5,100,1)(1,8,0," << countVa << ","
            << prefix << "COUNT@GAUGE,6,100,1)>";
    }
    Descriptor Level() const { return {kKindPlain, levelVa, kReal, 0, 0}; }
    Descriptor Count() const { return {kKindPlain, countVa, kUdint, 0, 0}; }
    uint32_t levelVa = 0, countVa = 0;

    struct Client {
        ClientSession session;
        uint32_t subscriber = 0;
    };
    std::vector<FrameWriter> Run(Commands& commands, Client& c, FrameWriter request) {
        return qordts_test::RunCommand(commands, c.session, std::move(request));
    }
    void Open(Commands& commands, Client& c) {
        auto replies = Run(commands, c, FrameWriter(2).U32(3).U32(0).U32(0));
        FrameReader in(replies.at(0).Body().data() + 5, replies[0].Size() - 5);
        c.subscriber = in.U32();
    }
    // Code 18 on entry 0 of "plant": the entry's result.
    uint32_t Load(Commands& commands, Client& c) {
        auto replies = Run(commands, c, FrameWriter(18).U32(3).U32(c.subscriber).String("plant").U32(7).U8(1).U32(0));
        FrameReader in(replies.at(0).Body().data() + 1, replies[0].Size() - 1);
        in.U32();
        in.U8();
        in.U32();
        return in.U32();
    }
    // The client references of the items of a client's code-10 frames.
    static std::vector<uint32_t> Noticed(const Client& c) {
        std::vector<uint32_t> refs;
        for (const FrameWriter& frame : c.session.notices) {
            FrameReader in(frame.Body().data() + 1, frame.Size() - 1);
            const uint8_t items = in.U8();
            for (uint8_t i = 0; i < items; ++i) {
                refs.push_back(in.U32());
                in.U32();
                for (int t = 0; t < 7; ++t) in.U8();  // time stamp
                if (in.U32() == 0) in.U32();          // both variables are 32 bits wide

            }
        }
        return refs;
    }
    // The four bytes the simulator keeps at a variable's address of the
    // symbols file (exchange type codes: 5 REAL, 11 UDINT).
    uint32_t Simulated(uint32_t va, uint8_t type) {
        std::vector<std::vector<uint8_t>> values;
        if (target.ReadVariables(1, {{va, type, 1}}, values) != SIM_STATUS_OK || values.size() != 1) return 0xDEADBEEF;
        uint32_t stored = 0;
        std::memcpy(&stored, values[0].data(), std::min<size_t>(values[0].size(), sizeof stored));
        return stored;
    }
};

TEST_F(QordtsRoadTest, ListEntriesNotifyWritesReachTheSimulatorAndReadsAnswer) {
    ASSERT_EQ(WibInitRead(project_.c_str()), 1);
    WibPutFormatValue(10, 3);
    WibReader reader;
    Subscriptions subs(reader);
    Passwords passwords{3, 4, {}};
    Commands commands(passwords, subs, project_);
    Client a, b;
    Open(commands, a);
    Open(commands, b);
    ASSERT_EQ(Load(commands, a), 0u);
    ASSERT_EQ(Load(commands, b), 0u);
    // The first values of both variables reach both clients.
    auto both = [&](uint32_t ref) {
        subs.Dispatch();
        const auto na = Noticed(a), nb = Noticed(b);
        return std::count(na.begin(), na.end(), ref) > 0 && std::count(nb.begin(), nb.end(), ref) > 0;
    };
    EXPECT_TRUE(WaitFor([&] { return both(5) && both(6); }, 5000));

    // Code 6: the REAL and the UDINT as they are.
    FrameWriter write(6);
    write.U32(3).U32(a.subscriber).U8(2);
    write.U32(1).U32(0);
    WriteDescriptor(write, Level());
    write.U32(0x3FC00000u);  // 1.5
    write.U32(1).U32(0);
    WriteDescriptor(write, Count());
    write.U32(3000000000u);
    EXPECT_TRUE(Run(commands, a, write).empty());
    // Both reach the simulator at the addresses of the symbols file.
    EXPECT_TRUE(WaitFor([&] { return Simulated(levelVa, 5) == 0x3FC00000u; }, 5000)) << std::hex << Simulated(levelVa, 5);
    EXPECT_TRUE(WaitFor([&] { return Simulated(countVa, 11) == 3000000000u; }, 5000)) << Simulated(countVa, 11);

    // Code 5 answers with the value the reader brought back.
    FrameWriter read(5);
    read.U32(3).U32(a.subscriber).U8(1).U32(1).U32(0);
    WriteDescriptor(read, Count());
    uint32_t status = 0, value = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            subs.Dispatch();
            auto replies = Run(commands, a, read);
            if (replies.empty()) return false;
            FrameReader in(replies[0].Body().data() + 1, replies[0].Size() - 1);
            status = in.U32();
            in.U8();
            in.U32();
            Descriptor d;
            ReadDescriptor(in, d);
            in.U32();
            value = in.U32();
            return status == kStatusOk && value == 3000000000u;
        },
        5000))
        << std::hex << status << " " << std::dec << value;

    // `a` leaves: `b` keeps its notifications, `a` gets none.
    commands.Release(a.session);
    a.session.notices.clear();
    b.session.notices.clear();
    FrameWriter seven(6);
    seven.U32(3).U32(b.subscriber).U8(1).U32(1).U32(0);
    WriteDescriptor(seven, Count());
    seven.U32(7);
    EXPECT_TRUE(Run(commands, b, seven).empty());
    EXPECT_TRUE(WaitFor(
        [&] {
            subs.Dispatch();
            const auto nb = Noticed(b);
            return std::count(nb.begin(), nb.end(), 6u) > 0;
        },
        5000));
    EXPECT_TRUE(WaitFor([&] { return Simulated(countVa, 11) == 7u; }, 5000)) << Simulated(countVa, 11);
    EXPECT_TRUE(Noticed(a).empty());
    WibRemoveAllVar();
}

}  // namespace qordts_road_test
