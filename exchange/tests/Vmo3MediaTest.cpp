// The frame check, the serial delay, the frame reader, the socket options and
// the serial medium on a pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <vector>

#include "exchange/Vmo3_Media.h"
#include "exchange/tests/Vmo3Target.h"
#include "platform/VmoSys/VmoSys.h"
#include "platform/registry/Registry.h"
#include "platform/testsupport/TestEnv.h"

namespace vmo3_media_test {

// Checks the parts under the drivers against fixed values, a pseudo-terminal target and a real
// socket: the frame check, the serial delay, the frame reader, opening, sending and receiving on a
// serial port, and the socket options. Serial frames are built here by appending the check low
// byte first, and the reader is fed them byte by byte to pin where it decides. The medium test
// then sends through a port and receives with such a reader, so the check, the reader and the port
// work together. Tests that touch the registry first point its root into their own environment.
std::vector<uint8_t> SerialFrame(std::vector<uint8_t> bytes) {
    const uint16_t crc = Vmo3Crc(bytes.data(), bytes.size());
    bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
    bytes.push_back(static_cast<uint8_t>(crc >> 8));
    return bytes;
}

TEST(Vmo3Crc, KnownValuesLowByteFirst) {
    const uint8_t modbus[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(Vmo3Crc(modbus, sizeof modbus), 0x0A84);
    // No bytes at all give the start value 0xFFFF, and the null pointer is not read.
    EXPECT_EQ(Vmo3Crc(nullptr, 0), 0xFFFF);
    const std::vector<uint8_t> framed = SerialFrame({0x01, 0x03, 0x00, 0x00, 0x00, 0x01});
    EXPECT_EQ(framed[6], 0x84);
    EXPECT_EQ(framed[7], 0x0A);
}

// The table has to run before the registry writes, because a named delay replaces the computed one
// whatever the rate: after "20" is written, 9600 and 1200 baud both give 20. Baud 0 gives 1
// instead of dividing by zero.
TEST(Vmo3SerialDelay, ByBaudRateUnlessTheRegistryNamesOne) {
    plat::testsupport::TestEnv env;
    env.Set("VELMORA_REGISTRY_ROOT", env.Path("registry"));
    const struct {
        uint32_t baud, ms;
    } cases[] = {{9600, 5}, {1200, 33}, {115200, 1}, {0, 1}};
    for (const auto& c : cases) EXPECT_EQ(Vmo3SerialDelay(c.baud), c.ms) << c.baud;
    // The value is "RSDelay" itself, not the default value of the key above it.
    ASSERT_TRUE(plat::registry::WriteString(plat::registry::Hive::LocalMachine,
                                            "SOFTWARE\\Dornhale\\Velmora", "", "40"));
    EXPECT_EQ(Vmo3SerialDelay(9600), 5u);
    ASSERT_TRUE(plat::registry::WriteString(plat::registry::Hive::LocalMachine,
                                            "SOFTWARE\\Dornhale\\Velmora\\RSDelay", "", "20"));
    EXPECT_EQ(Vmo3SerialDelay(9600), 20u);
    EXPECT_EQ(Vmo3SerialDelay(1200), 20u);
}

// Feeds bytes one at a time, as a slow line would.
Vmo3_CFrameReader::State FeedBytewise(Vmo3_CFrameReader& reader, const std::vector<uint8_t>& bytes,
                                      size_t& consumed) {
    // Counts up to and including the byte that settled the state, so a test can tell at which byte
    // a frame was refused. Bytes after that one are not offered; input that ends early leaves the
    // state at More.
    consumed = 0;
    auto state = Vmo3_CFrameReader::State::More;
    for (uint8_t b : bytes) {
        size_t used = 0;
        state = reader.Take(&b, 1, used);
        consumed += used;
        if (state != Vmo3_CFrameReader::State::More) break;
    }
    return state;
}

TEST(Vmo3FrameReader, SerialFramesCompleteOrAreRefused) {
    using State = Vmo3_CFrameReader::State;
    // 249 is the largest payload: 5 head bytes, 249 payload bytes and 2 check bytes fill 256
    // exactly.
    std::vector<uint8_t> full = {1, 'C', 0, 0, 249};
    full.resize(5 + 249, 0x5A);
    std::vector<uint8_t> badCrc = SerialFrame({1, 'A', 0, 0, 1, 10});
    // Flipping every bit of the check's high byte guarantees a mismatch.
    badCrc.back() ^= 0xFF;
    std::vector<uint8_t> tooLong = {1, 'C', 0, 0, 255};
    tooLong.resize(262, 0x11);  // all that an announced 255 would want
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        State state;
        // Refusal comes at the earliest byte that shows the fault: 2 for an unknown class, 5 for a
        // length of 250 or more, before any payload is stored. A wrong check shows only at the
        // last byte, here the eighth (5 + 1 + 2).
        size_t consumed;
    } cases[] = {
        {"short frame", SerialFrame({1, 'A', 0, 0, 1, 10}), State::Complete, 8},
        {"largest payload", SerialFrame(full), State::Complete, 256},
        {"damaged check", badCrc, State::Damaged, 8},
        {"unknown class", SerialFrame({1, 'B', 0, 0, 0}), State::Damaged, 2},
        {"announced 255", tooLong, State::Damaged, 5},
        {"announced 250", SerialFrame({1, 'C', 0, 0, 250}), State::Damaged, 5},
    };
    for (const auto& c : cases) {
        Vmo3_CFrameReader reader(Vmo3Medium::Serial);
        size_t consumed = 0;
        EXPECT_EQ(FeedBytewise(reader, c.bytes, consumed), c.state) << c.what;
        EXPECT_EQ(consumed, c.consumed) << c.what;
        EXPECT_LE(reader.Held(), VMO3_FRAME_ROOM) << c.what;
    }
}

TEST(Vmo3FrameReader, TcpFrameIsAWhole256ByteBlock) {
    std::vector<uint8_t> block(256, 0);
    block[0] = 1;
    block[1] = 'C';
    block[4] = 3;
    Vmo3_CFrameReader reader(Vmo3Medium::Tcp);
    size_t used = 0;
    EXPECT_EQ(reader.Take(block.data(), 255, used), Vmo3_CFrameReader::State::More);
    EXPECT_EQ(reader.Take(block.data() + 255, 1, used), Vmo3_CFrameReader::State::Complete);
    // The frame length follows the payload count in byte 4, not the block size: a count of 3 gives
    // 9, although 256 bytes were taken.
    EXPECT_EQ(reader.FrameLength(), 9u);
}

TEST(Vmo3SerialMedium, SendsWithCheckAndRefusesAnOverlongReply) {
    plat::testsupport::TestEnv env;
    env.Set("VELMORA_REGISTRY_ROOT", env.Path("registry"));
    Vmo3Target target(Vmo3Target::Kind::Serial);
    Vmo3_Port port;
    ASSERT_EQ(Vmo3OpenSerial(port, target.Device(), 9600, 'N', 1, false), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(port.delayMs, 5u);
    // A reply announcing 255 payload bytes followed by all of them.
    std::vector<uint8_t> overlong = {1, 'C', 0, 0, 255};
    overlong.resize(262, 0x77);
    // Set before the send, since the target answers as soon as the request reaches it. It serves
    // for one reply; the second request below gets an ordinary one.
    target.SetRawReply(overlong);
    uint8_t frame[VMO3_FRAME_ROOM] = {0, 'C', 0, 0, 1, 'H'};
    ASSERT_EQ(Vmo3Send(port, frame, 1), 0);
    Vmo3_CFrameReader reader(Vmo3Medium::Serial);
    uint8_t in[VMO3_FRAME_ROOM];
    // Cleared so that the code checked after the receive can only come from that receive, which
    // returns 0 for the refused frame.
    dsysFctErrnoSet(0);
    EXPECT_EQ(Vmo3Receive(port, reader, in, 300), 0);
    EXPECT_EQ(dsysFctErrnoGet(), VMO3_ERR_FRAME);
    // Read before the second send, so it holds a single request: 5 head bytes, 1 payload byte and
    // the 2 check bytes that the send added.
    const std::vector<uint8_t> wire = target.Wire();
    ASSERT_EQ(wire.size(), 8u);
    const uint16_t crc = Vmo3Crc(wire.data(), 6);
    EXPECT_EQ(wire[6], crc & 0xFF);
    EXPECT_EQ(wire[7], crc >> 8);
    // The line is usable again: the next reply is taken.
    ASSERT_EQ(Vmo3Send(port, frame, 1), 0);
    // The same reader is used again on purpose: neither its state nor the rest of the 262 refused
    // bytes may run into this reply.
    EXPECT_EQ(Vmo3Receive(port, reader, in, 2000), 6 + 13);
    EXPECT_EQ(in[5], 'H');
    Vmo3Close(port);
}

TEST(Vmo3SerialMedium, RefusesUnknownSettings) {
    Vmo3Target target(Vmo3Target::Kind::Serial);
    Vmo3_Port port;
    const struct {
        uint32_t baud;
        char parity;
    } cases[] = {{12345, 'N'}, {9600, 'X'}};
    for (const auto& c : cases) {
        // Each case has one bad setting beside valid ones, so the refusal can only be due to that
        // setting.
        EXPECT_EQ(Vmo3OpenSerial(port, target.Device(), c.baud, c.parity, 1, false), -1);
        EXPECT_EQ(dsysFctErrnoGet(), VMO3_ERR_SERIAL_SETTING);
    }
    EXPECT_EQ(Vmo3OpenSerial(port, "", 9600, 'N', 1, false), -1);
}

// Socket options by number, each read back from the socket.
TEST(Vmo3SockOption, SetsEachOptionByItsNumber) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    const auto flag = [&](int level, int name) {
        int value = -1;
        socklen_t size = sizeof value;
        getsockopt(fd, level, name, &value, &size);
        return value;
    };
    const auto lingerOf = [&] {
        linger l{};
        socklen_t size = sizeof l;
        getsockopt(fd, SOL_SOCKET, SO_LINGER, &l, &size);
        return std::make_pair(l.l_onoff, l.l_linger);
    };
    ASSERT_EQ(Vmo3SockOption(fd, VMO3_SOCK_NONBLOCKING, 1), 0);
    EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ASSERT_EQ(Vmo3SockOption(fd, VMO3_SOCK_NONBLOCKING, 0), 0);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    // No-delay and keep-alive are on for an argument of 0.
    ASSERT_EQ(Vmo3SockOption(fd, VMO3_SOCK_NO_DELAY, 0), 0);
    EXPECT_NE(flag(IPPROTO_TCP, TCP_NODELAY), 0);
    // The argument works the other way round here: 1 turns no-delay off.
    ASSERT_EQ(Vmo3SockOption(fd, VMO3_SOCK_NO_DELAY, 1), 0);
    EXPECT_EQ(flag(IPPROTO_TCP, TCP_NODELAY), 0);
    ASSERT_EQ(Vmo3SockOption(fd, VMO3_SOCK_KEEP_ALIVE, 0), 0);
    EXPECT_NE(flag(SOL_SOCKET, SO_KEEPALIVE), 0);
    ASSERT_EQ(Vmo3SockOption(fd, VMO3_SOCK_SEND_BUFFER, 65536), 0);
    // At least, not equal: Linux doubles the requested buffer size for its own bookkeeping and
    // reports the doubled value.
    EXPECT_GE(flag(SOL_SOCKET, SO_SNDBUF), 65536);
    ASSERT_EQ(Vmo3SockOption(fd, VMO3_SOCK_RECV_BUFFER, 65536), 0);
    EXPECT_GE(flag(SOL_SOCKET, SO_RCVBUF), 65536);
    // The argument is the linger time in seconds, and setting it also switches lingering on. The
    // no-linger option below switches it off again.
    ASSERT_EQ(Vmo3SockOption(fd, VMO3_SOCK_LINGER, 3), 0);
    EXPECT_EQ(lingerOf(), std::make_pair(1, 3));
    ASSERT_EQ(Vmo3SockOption(fd, VMO3_SOCK_NO_LINGER, 0), 0);
    EXPECT_EQ(lingerOf().first, 0);
    // An unknown number has its own error code, apart from the one for an option the system
    // refuses, which the closed descriptor provokes below.
    EXPECT_EQ(Vmo3SockOption(fd, 8, 0), -1);
    EXPECT_EQ(dsysFctErrnoGet(), VMO3_ERR_SOCK_UNKNOWN_OPTION);
    close(fd);
    EXPECT_EQ(Vmo3SockOption(fd, VMO3_SOCK_LINGER, 0), -1);
    EXPECT_EQ(dsysFctErrnoGet(), VMO3_ERR_SOCK_OPTION);
}

// Every rate of the list opens the port at that rate, those without a
// terminal constant (56000, 128000, 256000) too.
TEST(Vmo3SerialMedium, OpensAtEveryListedRate) {
    Vmo3Target target(Vmo3Target::Kind::Serial);
    for (const uint32_t baud : {110u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 19200u, 38400u,
                                56000u, 57600u, 115200u, 128000u, 256000u}) {
        SCOPED_TRACE(baud);
        Vmo3_Port port;
        ASSERT_EQ(Vmo3OpenSerial(port, target.Device(), baud, 'N', 1, false), 0)
            << std::hex << dsysFctErrnoGet();
        // The cast cuts off the fraction: 110 baud gives 350.1 and so 350, 38400 gives 2, and
        // 256000 gives 1.15 and so 1. A delay named in the registry would replace this value.
        EXPECT_EQ(port.delayMs, static_cast<uint32_t>(38401.0 / baud + 1.0));
        // The next rate opens the same device, so the port is given back first.
        Vmo3Close(port);
    }
}

}  // namespace vmo3_media_test
