#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/Vcom/Vcom.h"
#include "platform/VmoSys/VmoSys.h"
#include "platform/testsupport/TestEnv.h"

namespace vcom_test {

namespace {

// A driver's side of a link: its queues A (requests), B (events) and C
// (replies) of `msgLength` bytes, and the link request on the server's
// public queue; the kind of the server's reply, 0 when none came.
struct Driver {
    static constexpr uint16_t kOwnId = 3210;
    explicit Driver(uint32_t length, uint16_t serverId = 4093) : msgLength(length) {
        const uint32_t size = std::max<uint32_t>(msgLength, 64);
        ok = dsysMsgQCreate(&a, kOwnId, serverId, 7, 8, size) == 0 &&
             dsysMsgQCreate(&b, kOwnId, serverId, 9, 64, size) == 0 &&
             dsysMsgQCreate(&c, kOwnId, serverId, 8, 8, size) == 0;
        strDsysMsgQ pub{};
        if (!ok || dsysMsgQOpen(&pub, serverId, 0, 6) != 0) return;
        uint8_t m[36] = {};
        m[0] = 1;
        std::memcpy(m + 8, &kOwnId, 2);
        std::memcpy(m + 10, &serverId, 2);
        std::memcpy(m + 12, &msgLength, 4);
        dsysMsgQSend(&pub, m, sizeof m, 1000, 0);
        dsysMsgQClose(&pub);
        uint8_t reply[64] = {};
        if (dsysMsgQReceive(&c, reply, sizeof reply, 2000) != 0xFFFFFFFFu) std::memcpy(&linkReply, reply, 4);
    }
    ~Driver() {
        dsysMsgQDelete(&a);
        dsysMsgQDelete(&b);
        dsysMsgQDelete(&c);
    }
    uint32_t msgLength;
    bool ok = false;
    uint32_t linkReply = 0;
    strDsysMsgQ a{}, b{}, c{};
};

int ConnectLoopback(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// A link whose messages cannot hold the header of a relayed piece is
// refused; a target's stream reaches a short link in pieces that each fit
// its messages.
TEST(Vcom, LinkMessageLengthBoundsEveryPiece) {
    plat::testsupport::TestEnv env;
    vcom::Options o;
    o.listen = true;
    for (const uint32_t tooShort : {0u, 12u, 19u, 20u}) {
        vcom::Server server(o);
        ASSERT_TRUE(server.Start());
        Driver driver(tooShort);
        ASSERT_TRUE(driver.ok);
        EXPECT_EQ(driver.linkReply, 0xC001u) << tooShort;
        // A target that sends more than the server's buffer holds finds no
        // link to take its stream.
        const int target = ConnectLoopback(server.ListenPort());
        ASSERT_GE(target, 0);
        int size = 4 << 20;
        ::setsockopt(target, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        const std::string flood(2u << 20, 'x');
        ::send(target, flood.data(), flood.size(), MSG_DONTWAIT);
        ::usleep(100000);
        ::close(target);
    }
    vcom::Server server(o);
    ASSERT_TRUE(server.Start());
    Driver driver(64);
    ASSERT_TRUE(driver.ok);
    ASSERT_EQ(driver.linkReply, 0x8001u);
    const int target = ConnectLoopback(server.ListenPort());
    ASSERT_GE(target, 0);
    const std::string stream(1000, 'x');
    ASSERT_EQ(::write(target, stream.data(), stream.size()), ssize_t(stream.size()));
    uint32_t relayed = 0;
    uint8_t event[128];
    for (int i = 0; i < 200 && relayed < stream.size(); ++i) {
        const uint32_t n = dsysMsgQReceive(&driver.b, event, sizeof event, 2000);
        ASSERT_NE(n, 0xFFFFFFFFu);
        ASSERT_LE(n, 64u);
        uint32_t kind = 0, length = 0;
        std::memcpy(&kind, event, 4);
        if (kind != 0x8007) continue;
        std::memcpy(&length, event + 16, 4);
        EXPECT_EQ(n, 20 + length);
        relayed += length;
    }
    EXPECT_EQ(relayed, stream.size());
    ::close(target);
}

// One server per server id and runtime folder; a stopped one frees its id.
TEST(Vcom, OneServerPerId) {
    plat::testsupport::TestEnv env;
    vcom::Options o;
    o.listen = true;
    vcom::Server first(o);
    ASSERT_TRUE(first.Start());
    EXPECT_NE(first.ListenPort(), 0);
    vcom::Server second(o);
    EXPECT_FALSE(second.Start());
    vcom::Options serial;
    serial.serverId = 4092;
    vcom::Server lines(serial);
    EXPECT_TRUE(lines.Start());
    EXPECT_EQ(lines.ListenPort(), 0);
    first.Stop();
    EXPECT_TRUE(second.Start());
}

// The program's command line: defaults, the three arguments, the usage, and
// what is no number of 16 bits or one argument too many.
TEST(Vcom, CommandLine) {
    using vcom::CommandLineAsk;
    const vcom::CommandLine none = vcom::ParseCommandLine({});
    EXPECT_EQ(none.ask, CommandLineAsk::Serve);
    EXPECT_EQ(none.options.serverId, 4093);
    EXPECT_FALSE(none.options.listen);
    const vcom::CommandLine all = vcom::ParseCommandLine({"4092", "/x/Vcom.ini", "0"});
    EXPECT_EQ(all.ask, CommandLineAsk::Serve);
    EXPECT_EQ(all.options.serverId, 4092);
    EXPECT_EQ(all.options.iniPath, "/x/Vcom.ini");
    EXPECT_TRUE(all.options.listen);
    EXPECT_EQ(all.options.listenPort, 0);
    struct Case {
        std::vector<std::string> arguments;
        CommandLineAsk ask;
        std::string message;
    };
    const Case cases[] = {
        {{"--help"}, CommandLineAsk::Usage, ""},
        {{"4092", "-h"}, CommandLineAsk::Usage, ""},
        {{"-bogus"}, CommandLineAsk::Refuse, "VcomSrv: '-bogus' is no server id (0 to 65535)"},
        {{"65536"}, CommandLineAsk::Refuse, "VcomSrv: '65536' is no server id (0 to 65535)"},
        {{"1", "ini", "80x"}, CommandLineAsk::Refuse, "VcomSrv: '80x' is no listen port (0 to 65535)"},
        {{"1", "ini", "80", "more"}, CommandLineAsk::Refuse, "VcomSrv: unknown argument 'more'"},
    };
    for (const Case& c : cases) {
        const vcom::CommandLine line = vcom::ParseCommandLine(c.arguments);
        EXPECT_EQ(line.ask, c.ask) << c.arguments.front();
        EXPECT_EQ(line.message, c.message);
    }
}

}  // namespace vcom_test
