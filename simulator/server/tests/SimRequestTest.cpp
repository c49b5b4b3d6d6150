// The request decoder on its own: layouts of the replies, refusals of
// malformed requests, the bounds of what a reply may carry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/server/Sim_Request.h"
#include "simulator/server/tests/SimFakeKernel.h"

namespace sim_request_test {

using Bytes = std::vector<uint8_t>;

// A request or reply written field by field, numbers big-endian.
struct Wire {
    Bytes bytes;
    Wire& U8(uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Wire& U16(uint32_t v) { return U8(v >> 8).U8(v); }
    Wire& U32(uint32_t v) { return U16(v >> 16).U16(v); }
    Wire& Text(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Wire& Zeros(size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
};

// Host-order pieces of a read or write body.
template <class T>
void Host(Bytes& b, T v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof v);
}
void VarHead(Bytes& b, uint32_t va, uint8_t type, uint32_t count) {
    Host(b, va);
    b.push_back(type);
    Host(b, count);
}

class SimRequest : public ::testing::Test {
protected:
    Bytes Ask(const Bytes& request) { return Sim_AnswerRequest(kernel, context, request); }
    Bytes Ask(const Wire& w) { return Ask(w.bytes); }

    sim_fake_kernel::SimFakeKernel kernel;
    Sim_RequestContext context{7, 16416, 32800};
};

TEST_F(SimRequest, RepliesCarryTheirFieldsBigEndian) {
    EXPECT_EQ(Ask(Wire().U8(30)), (Bytes{30, 0, SIM_STATE_LOADED}));
    EXPECT_EQ(Ask(Wire().U8(119).U8(0)), (Bytes{119, 0, 0, 0, 0, sim_fake_kernel::kRdccVersion}));
    EXPECT_EQ(Ask(Wire().U8(123)), Wire().U8(123).U8(0).U32(16416).U32(32800).bytes);
    EXPECT_EQ(Ask(Wire().U8(16).U8(0).U8(0).U32(1)), Wire().U8(16).U8(0).Zeros(6).U32(16416).bytes);
    EXPECT_EQ(Ask(Wire().U8(31).U8(0).U8(2).U32(5)),
              Wire().U8(31).U8(0).Zeros(6).U32(16416).U16(7).bytes);
    EXPECT_EQ(Ask(Wire().U8(61).U8(0).U32(24).U32(1).U32(2).U32(3).U32(4)),
              Wire().U8(61).U8(0).U32(24).U32(10).Text("Running").bytes);

    const Bytes info = Ask(Wire().U8(112).U8(0).U16(7).U32(0));
    const std::string name = "PRJ\\CONF\\RES7";
    ASSERT_EQ(info.size(), 40 + name.size() + 1);
    EXPECT_EQ(info[3], 7);
    EXPECT_EQ(info[4 + 4 * 2 + 3], 0x78);  // the checksum's low byte
    EXPECT_EQ(info[38], SIM_STATE_LOADED);
    EXPECT_EQ(info[39], name.size());
    EXPECT_EQ(std::string(info.begin() + 40, info.end() - 1), name);

    const Bytes system = Ask(Wire().U8(111).U8(0).U8(0).U8(0).U8(0));
    ASSERT_EQ(system.size(), 37u);
    EXPECT_EQ(std::string(system.begin() + 4, system.begin() + 19), "SIMULATOR-LINUX");
    EXPECT_EQ(system[21], 42);
    EXPECT_EQ(std::string(system.begin() + 22, system.begin() + 24), "V1");
}

TEST_F(SimRequest, RequestsOutsideTheTableOrTheKernelAreUnsupported) {
    Sim_IKernel none;
    for (const uint8_t code : {0, 39, 47, 116, 125, 255})
        EXPECT_EQ(Ask(Bytes{code, 0}), (Bytes{code, SIM_STATUS_UNSUPPORTED})) << int(code);
    // In the table but not served by this kernel.
    EXPECT_EQ(Ask(Wire().U8(113).U8(0).U16(7).U32(3)), (Bytes{113, SIM_STATUS_UNSUPPORTED}));
    EXPECT_EQ(Sim_AnswerRequest(none, context, Bytes{30}), (Bytes{30, SIM_STATUS_UNSUPPORTED}));
    EXPECT_EQ(Sim_AnswerRequest(none, context, Wire().U8(124).U8(0).U16(0).bytes),
              Wire().U8(124).U8(SIM_STATUS_UNSUPPORTED).bytes);
    EXPECT_TRUE(Ask(Bytes{}).empty());
}

TEST_F(SimRequest, RequestsOfAnotherLengthAreMalformedAndNeverReachTheKernel) {
    const Bytes cases[] = {
        {30, 0},  // code alone expected
        {24, 0},
        {26, 0, 0, 0},                  // save value cut
        {112, 0, 0, 7, 0, 0, 0},        // one byte short
        {112, 0, 0, 7, 0, 0, 0, 0, 0},  // one byte long
        {53, 0, 0, 1, 0, 0, 0},
        {17, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 1, 2},   // announces 9 data bytes, has 2
        {17, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2},   // announces 1, has 2
        {38, 0, 0, 0, 0, 1, 9, 0, 0, 0, 3},            // unknown type 9
        {38, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0},            // byte value above 255
        {38, 0, 0, 0, 0, 1, 6, 0, 0, 0, 3, 'a', 'b'},  // text cut short
        {38, 0, 0, 0, 0, 1, 6, 0, 0, 0, 1, 'a', 'b'},  // no terminator
        {80, 0, 0, 1, 5, 'a', 'b', 0},                 // name announces 5
        {121, 1, 2, 3},
        {122, 1, 2, 3, 4, 5, 6, 7, 8},
        {56, 0},
        {86, 0, 0, 1},
    };
    for (const Bytes& request : cases)
        EXPECT_EQ(Ask(request), (Bytes{request[0], SIM_STATUS_MALFORMED})) << int(request[0]);
    for (const std::string& line : kernel.Calls())
        EXPECT_EQ(line.rfind("Packet", 0), std::string::npos) << line;
}

TEST_F(SimRequest, FileNamesMustBePlainNamesWithinTheirField) {
    auto request = [](uint8_t code, const std::string& name, size_t field = 32) {
        Wire w;
        w.U8(code).U8(0).Text(name.substr(0, field)).Zeros(field - std::min(field, name.size()));
        return w;
    };
    EXPECT_EQ(Ask(request(58, "VELMORA.ICD")), (Bytes{58, 0}));
    for (const std::string& bad : std::vector<std::string>{
             "../escape", "dir/file", "dir\\file", "..", "", std::string(32, 'x'), "c:file"})
        EXPECT_EQ(Ask(request(58, bad)), (Bytes{58, SIM_STATUS_MALFORMED})) << bad;
    // A packet of the file, and one that reaches past the file's total.
    Wire packet = request(59, "VELMORA.ICD");
    packet.U32(3).U32(0).U32(3).Text("abc");
    EXPECT_EQ(Ask(packet), (Bytes{59, 0}));
    Wire beyond = request(59, "VELMORA.ICD");
    beyond.U32(3).U32(1).U32(3).Text("abc");
    EXPECT_EQ(Ask(beyond), (Bytes{59, SIM_STATUS_MALFORMED}));
    EXPECT_EQ(kernel.File("VELMORA.ICD"), (Bytes{'a', 'b', 'c'}));
}

// Upload: the list of the files held, then a file read in pieces; names
// that are not plain file names never reach the kernel.
TEST_F(SimRequest, StoredFilesAreListedAndReadInPiecesWithinTheClientsMessage) {
    auto send = [&](const std::string& name, const std::string& bytes) {
        Wire w;
        w.U8(58).U8(0).Text(name).Zeros(32 - name.size());
        ASSERT_EQ(Ask(w), (Bytes{58, 0}));
        Wire p;
        p.U8(59)
            .U8(0)
            .Text(name)
            .Zeros(32 - name.size())
            .U32(bytes.size())
            .U32(0)
            .U32(bytes.size())
            .Text(bytes);
        ASSERT_EQ(Ask(p), (Bytes{59, 0}));
    };
    send("A.PXF", "package");
    send("B.TXT", std::string(300, 'b'));
    // Names no upload request could carry are not listed.
    kernel.Hold(std::string(32, 'Z'), {1});
    kernel.Hold("C:X", {1});
    // The counted head (first entry, total, sent), then size and name.
    const Bytes all = Wire().U8(124).U8(0).U16(0).U16(2).U16(2).bytes;
    const Bytes a = Wire().U32(7).U8(5).Text("A.PXF").U8(0).bytes;
    const Bytes b = Wire().U32(300).U8(5).Text("B.TXT").U8(0).bytes;
    Bytes expected = all;
    expected.insert(expected.end(), a.begin(), a.end());
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_EQ(Ask(Wire().U8(124).U8(0).U16(0)), expected);
    EXPECT_EQ(Ask(Wire().U8(124).U8(0).U16(1)),
              Wire().U8(124).U8(0).U16(1).U16(2).U16(1).U32(300).U8(5).Text("B.TXT").U8(0).bytes);

    auto upload = [](uint16_t number, uint32_t wanted, uint32_t offset, const std::string& name) {
        return Wire()
            .U8(117)
            .U8(0)
            .U16(number)
            .U32(wanted)
            .U32(offset)
            .U8(name.size())
            .Text(name)
            .U8(0);
    };
    EXPECT_EQ(
        Ask(upload(3, 4, 2, "A.PXF")),
        Wire().U8(117).U8(0).U16(3).U32(4).U32(7).Text("ckag").U8(5).Text("A.PXF").U8(0).bytes);
    // At the end: no bytes, a zero in their place.
    EXPECT_EQ(Ask(upload(3, 4, 7, "A.PXF")),
              Wire().U8(117).U8(0).U16(3).U32(0).U32(7).U32(0).U8(5).Text("A.PXF").U8(0).bytes);
    // A small client message cuts the piece; the whole size stays.
    context.sendSize = 100;
    const Bytes cut = Ask(upload(1, 1000, 0, "B.TXT"));
    ASSERT_GE(cut.size(), 12u);
    const uint32_t carried = cut[4] << 24 | cut[5] << 16 | cut[6] << 8 | cut[7];
    EXPECT_GT(carried, 0u);
    EXPECT_LT(carried, 100u);
    EXPECT_EQ(cut.size(), 12 + carried + 7);
    EXPECT_EQ(cut[8] << 24 | cut[9] << 16 | cut[10] << 8 | cut[11], 300);

    for (const std::string& bad :
         std::vector<std::string>{"../A.PXF", "x/A.PXF", "..", "", std::string(31, 'x') + "y"})
        EXPECT_EQ(Ask(upload(0, 4, 0, bad)), (Bytes{117, SIM_STATUS_MALFORMED})) << bad;
    EXPECT_EQ(Ask(upload(0, 4, 0, "NONE.PXF"))[1], SIM_STATUS_FAILED);
}

TEST_F(SimRequest, ListsStopAtTheMaximumAskedAndAtTheClientsMessageSize) {
    for (uint32_t i = 1; i <= 40; ++i)
        ASSERT_EQ(Ask(Wire().U8(53).U8(0).U16(1).U32(i)), (Bytes{53, 0}));
    const Bytes three = Ask(Wire().U8(55).U8(0).U16(0).U16(3).U16(0));
    EXPECT_EQ(three, Wire()
                         .U8(55)
                         .U8(0)
                         .U16(0x55)
                         .U16(40)
                         .U16(3)
                         .U16(1)
                         .U32(1)
                         .U16(1)
                         .U32(2)
                         .U16(1)
                         .U32(3)
                         .bytes);
    // A client with small messages: the list is cut to what they hold.
    context.sendSize = 100;
    const Bytes cut = Ask(Wire().U8(55).U8(0).U16(0).U16(1000).U16(0));
    ASSERT_GE(cut.size(), 8u);
    const size_t carried = cut[6] << 8 | cut[7];
    EXPECT_EQ(cut.size(), 8 + 6 * carried);
    EXPECT_LT(cut.size() + 3, 100u);
    EXPECT_GT(carried, 0u);
    EXPECT_EQ(cut[4] << 8 | cut[5], 40);  // the total stays the kernel's
}

TEST_F(SimRequest, ReadsAnswerValuesInHostOrderAndRefuseMalformedBodies) {
    Bytes body;
    Host(body, uint16_t{2});
    VarHead(body, 0x10, 9, 2);
    VarHead(body, 0x200, SIM_TYPE_STRING, 1);
    const Bytes reply = Sim_AnswerRead(kernel, context, body);
    Bytes expected = {0};
    Host(expected, uint16_t{2});
    VarHead(expected, 0x10, 9, 2);
    for (uint32_t i = 0; i < 4; ++i) expected.push_back(kernel.Memory(0x10 + i));
    VarHead(expected, 0x200, SIM_TYPE_STRING, 1);
    expected.insert(expected.end(), {sim_fake_kernel::kStringMax, 3, 'a', 'b', 'c', 0});
    EXPECT_EQ(reply, expected);

    Bytes cut(body.begin(), body.end() - 1);
    EXPECT_EQ(Sim_AnswerRead(kernel, context, cut)[0], SIM_STATUS_MALFORMED);
    Bytes unknownType;
    Host(unknownType, uint16_t{1});
    VarHead(unknownType, 0, 16, 1);
    EXPECT_EQ(Sim_AnswerRead(kernel, context, unknownType)[0], SIM_STATUS_MALFORMED);
    // A value the kernel cannot give is its status, with no value.
    Bytes outside;
    Host(outside, uint16_t{1});
    VarHead(outside, sim_fake_kernel::kMemorySize - 1, 3, 1);
    EXPECT_EQ(Sim_AnswerRead(kernel, context, outside), (Bytes{SIM_STATUS_FAILED, 0, 0}));
    // A read whose values could not hold in the client's message never
    // reaches the kernel.
    Sim_IKernel none;
    for (const uint8_t type : {uint8_t{12}, SIM_TYPE_STRING}) {
        Bytes huge;
        Host(huge, uint16_t{1});
        VarHead(huge, 0, type, 0xFFFFFFFF);
        EXPECT_EQ(Sim_AnswerRead(none, context, huge), (Bytes{SIM_STATUS_FAILED, 0, 0}));
    }
}

// A kernel whose read values do not match what was asked.
class SimWrongValues : public Sim_IKernel {
public:
    Sim_Status ReadVariables(uint16_t, const std::vector<Sim_VarRef>& vars,
                             std::vector<std::vector<uint8_t>>& values) override {
        for (size_t i = 0; i < vars.size(); ++i) values.push_back({1, 2, 3});
        return SIM_STATUS_OK;
    }
};

TEST_F(SimRequest, ReadValuesOfTheWrongSizeAreNotSent) {
    SimWrongValues wrong;
    Bytes body;
    Host(body, uint16_t{1});
    VarHead(body, 0, 3, 1);  // 4 bytes asked, 3 given
    EXPECT_EQ(Sim_AnswerRead(wrong, context, body), (Bytes{SIM_STATUS_FAILED, 0, 0}));
}

TEST_F(SimRequest, WritesCheckEveryValueBeforeTheKernelSeesThem) {
    Bytes body;
    Host(body, uint16_t{2});
    VarHead(body, 0x20, 3, 1);
    Host(body, uint32_t{0xA1B2C3D4});
    VarHead(body, 0x300, SIM_TYPE_STRING, 1);
    body.insert(body.end(), {8, 2, 'h', 'i', 0});
    EXPECT_EQ(Sim_AnswerWrite(kernel, context, body), (Bytes{0}));
    uint32_t written = 0;
    for (uint32_t i = 0; i < 4; ++i)
        reinterpret_cast<uint8_t*>(&written)[i] = kernel.Memory(0x20 + i);
    EXPECT_EQ(written, 0xA1B2C3D4u);
    EXPECT_EQ(kernel.String(0x300), "hi");

    const Bytes bad[] = {
        Bytes(body.begin(), body.end() - 1),  // terminator missing
        [&] {
            Bytes b = body;
            b.push_back(0);
            return b;
        }(),  // a byte too many
        [&] {
            Bytes b = body;
            b[b.size() - 4] = 9;
            return b;
        }(),       // length above maximum
        Bytes{1},  // no count
    };
    for (const Bytes& b : bad)
        EXPECT_EQ(Sim_AnswerWrite(kernel, context, b), (Bytes{SIM_STATUS_MALFORMED}));
    EXPECT_EQ(kernel.String(0x300), "hi");
}

}  // namespace sim_request_test
