#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "hmi/server/Qordts_Server.h"
#include "hmi/server/tests/QordtsTestHelpers.h"

using namespace qordts;
using qordts_test::Hex;
using qordts_test::HexOf;

namespace {

class NoWriter : public VariableWriter {
public:
    uint32_t Write(const ResourceKey&, const Descriptor&, const std::string&) override { return 0; }
};

int Connect(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void Send(int fd, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
}

// What a client has been sent so far: bytes, or "closed" once the server
// ended the connection; polls the server in between, for at most `ms`.
struct Reading {
    std::vector<uint8_t> bytes;
    bool closed = false;
};

Reading ReadWhilePolling(Server& server, int fd, size_t want, int ms) {
    Reading r;
    const uint64_t end = NowMs() + uint64_t(ms);
    while (NowMs() < end && r.bytes.size() < want && !r.closed) {
        server.Poll();
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2) <= 0) continue;
        uint8_t data[2048];
        const ssize_t got = recv(fd, data, sizeof data, 0);
        if (got <= 0) r.closed = true;
        else r.bytes.insert(r.bytes.end(), data, data + got);
    }
    return r;
}

const char* kVersionReply = "7E 01 00 00 00 00 04 31 2E 30 30 00 0B 3B 83 A6 8E";

ServerSettings TestSettings() {
    ServerSettings s;
    s.port = 0;
    return s;
}

}  // namespace

TEST(QordtsServer, ListensOnTheLoopbackAndAnswersAFrameInPieces) {
    NoWriter writer;
    Server server(TestSettings(), writer);
    ASSERT_EQ(server.Start(), 0u);
    EXPECT_EQ(server.BoundAddress(), "127.0.0.1");
    const int fd = Connect(server.Port());
    ASSERT_GE(fd, 0);
    const std::vector<uint8_t> request = Hex("7E 01 03 80 07 80 8E");
    for (size_t i = 0; i < request.size(); i += 3) {
        Send(fd, std::vector<uint8_t>(request.begin() + long(i), request.begin() + long(std::min(i + 3, request.size()))));
        for (int k = 0; k < 5; ++k) server.Poll();
    }
    const Reading r = ReadWhilePolling(server, fd, 17, 2000);
    EXPECT_EQ(HexOf(r.bytes), kVersionReply);
    close(fd);
}

TEST(QordtsServer, AnotherAddressIsUsedOnlyWhenSet) {
    NoWriter writer;
    ServerSettings wide = TestSettings();
    wide.listenAddress = "0.0.0.0";
    Server server(wide, writer);
    ASSERT_EQ(server.Start(), 0u);
    EXPECT_EQ(server.BoundAddress(), "0.0.0.0");
    ServerSettings bad = TestSettings();
    bad.listenAddress = "not an address";
    Server refused(bad, writer);
    EXPECT_EQ(refused.Start(), kErrorListen);
}

namespace {

constexpr const char* kOwnerSecret = "00112233445566778899aabbccddeeff";

// An open-subscriber request with `password`; a connection that gives the
// owner's secret is granted.
std::vector<uint8_t> OpenSubscriberRequest(uint32_t password) {
    return FrameWriter(2).U32(password).U32(0).U32(0).Wire();
}

// Code 30: the owner's secret.
std::vector<uint8_t> GrantRequest(const std::string& secret) { return FrameWriter(30).String(secret).Wire(); }

bool Answered(Server& server, int fd, const std::vector<uint8_t>& request) {
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
        return false;
    const Reading r = ReadWhilePolling(server, fd, 1, 1000);
    return !r.bytes.empty();
}

ServerSettings OwnedSettings(unsigned maxClients, uint32_t idleMs) {
    ServerSettings s = TestSettings();
    s.maxClients = maxClients;
    s.idleTimeoutMs = idleMs;
    s.passwords.owner = kOwnerSecret;
    return s;
}

}  // namespace

// With every slot held a new client takes the slot of the oldest one that
// is not granted; granted clients keep theirs, and once all are granted a
// surplus client is closed at once.
TEST(QordtsServer, GrantedClientsKeepTheirSlots) {
    NoWriter writer;
    Server server(OwnedSettings(2, 0), writer);
    ASSERT_EQ(server.Start(), 0u);
    const int owner = Connect(server.Port());
    ASSERT_TRUE(Answered(server, owner, GrantRequest(kOwnerSecret)));
    const int other = Connect(server.Port());
    for (int k = 0; k < 10 && server.ClientCount() < 2; ++k) server.Poll();
    ASSERT_EQ(server.ClientCount(), 2u);

    const int newcomer = Connect(server.Port());
    EXPECT_TRUE(Answered(server, newcomer, Hex("7E 01 03 80 07 80 8E")));
    EXPECT_TRUE(ReadWhilePolling(server, other, 1, 1000).closed)
        << "the oldest client not granted made room";
    EXPECT_TRUE(Answered(server, owner, Hex("7E 01 03 80 07 80 8E")));

    // A wrong secret grants nothing and ends its connection; the right one
    // grants.
    const int wrong = Connect(server.Port());
    EXPECT_TRUE(Answered(server, wrong, GrantRequest("00112233445566778899aabbccddeefe")));
    EXPECT_TRUE(ReadWhilePolling(server, newcomer, 1, 1000).closed);
    EXPECT_TRUE(ReadWhilePolling(server, wrong, 1, 1000).closed);
    const int guesser = Connect(server.Port());
    ASSERT_TRUE(Answered(server, guesser, GrantRequest(kOwnerSecret)));
    const int surplus = Connect(server.Port());
    const Reading refused = ReadWhilePolling(server, surplus, 1, 1000);
    EXPECT_TRUE(refused.closed && refused.bytes.empty()) << "every slot is granted";
    EXPECT_EQ(server.ClientCount(), 2u);
    for (int fd : {owner, other, newcomer, wrong, guesser, surplus}) close(fd);
}

// Guesses of the user password sent together on one connection are tried
// no faster than the door lets them: once the refused ones make the peer
// wait, the rest of what came is not tried and the connection ends.
TEST(QordtsServer, GuessesSentTogetherAreTriedNoFasterThanTheDoorLets) {
    NoWriter writer;
    ServerSettings settings = TestSettings();
    settings.passwords.user = 0x5EC12E7u;
    settings.log = [](const std::string&) {};
    Server server(settings, writer);
    ASSERT_EQ(server.Start(), 0u);
    const int guesser = Connect(server.Port());
    std::vector<uint8_t> guesses;
    for (uint32_t i = 0; i < 20; ++i) {
        const std::vector<uint8_t> one = FrameWriter(6).U32(0x1000u + i).U32(1).U8(0).Wire();
        guesses.insert(guesses.end(), one.begin(), one.end());
    }
    Send(guesser, guesses);
    const Reading r = ReadWhilePolling(server, guesser, 1 << 20, 1000);
    size_t answers = 0;
    FrameDecoder decoder;
    decoder.Feed(r.bytes.data(), r.bytes.size(), [&](const uint8_t*, size_t) { ++answers; });
    EXPECT_EQ(answers, 5u) << "the five tries the door answers at once";
    EXPECT_TRUE(r.closed);
    close(guesser);
}

// An IPv6 client of this host (an IPv6 socket that reaches the server by
// ::ffff:127.0.0.1) is taken for its user as an IPv4 one is: its wrong
// secrets, each from a connection and a mapped address of its own, are
// counted together, and after five the next one waits.
TEST(QordtsServer, AnIPv6ClientIsCountedForItsUser) {
    NoWriter writer;
    Server server(OwnedSettings(8, 0), writer);
    ASSERT_EQ(server.Start(), 0u);
    std::vector<long> answeredMs;
    for (int i = 1; i <= 6; ++i) {
        const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in6 from{};
        from.sin6_family = AF_INET6;
        const std::string source = "::ffff:127.0.6." + std::to_string(i);
        ASSERT_EQ(inet_pton(AF_INET6, source.c_str(), &from.sin6_addr), 1);
        sockaddr_in6 to{};
        to.sin6_family = AF_INET6;
        to.sin6_port = htons(server.Port());
        ASSERT_EQ(inet_pton(AF_INET6, "::ffff:127.0.0.1", &to.sin6_addr), 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0) << source;
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        const uint64_t start = NowMs();
        Send(fd, GrantRequest("00112233445566778899aabbccddeefe"));
        const Reading r = ReadWhilePolling(server, fd, 1, 2000);
        answeredMs.push_back(r.bytes.empty() ? -1 : long(NowMs() - start));
        close(fd);
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_GE(answeredMs[i], 0) << "guess " << i + 1;
        EXPECT_LT(answeredMs[i], 200) << "guess " << i + 1;
    }
    EXPECT_GE(answeredMs[5], 200) << "the sixth waits";
}

// Versions sent now and then keep a granted client past the idle limit, not
// one that is not granted; a silent one goes too.
TEST(QordtsServer, OnlyChangesKeepAClientThatIsNotGrantedPastTheIdleLimit) {
    NoWriter writer;
    Server server(OwnedSettings(8, 150), writer);
    ASSERT_EQ(server.Start(), 0u);
    const int owner = Connect(server.Port());
    ASSERT_TRUE(Answered(server, owner, GrantRequest(kOwnerSecret)));
    const int chatty = Connect(server.Port());
    const int subscriber = Connect(server.Port());
    ASSERT_TRUE(Answered(server, subscriber, OpenSubscriberRequest(1)));
    const int silent = Connect(server.Port());
    const std::vector<uint8_t> version = Hex("7E 01 03 80 07 80 8E");
    const uint64_t end = NowMs() + 400;
    while (NowMs() < end) {
        Send(owner, Hex("7E 01 03 80 07 80 8E"));
        (void)send(chatty, version.data(), version.size(),
                   MSG_NOSIGNAL);  // fails once it is closed
        // Opening its subscriber again changes a link of the other user's
        // viewer: that keeps it.
        Send(subscriber, OpenSubscriberRequest(1));
        ReadWhilePolling(server, owner, 17, 50);
    }
    EXPECT_TRUE(ReadWhilePolling(server, chatty, 1 << 20, 300).closed);
    EXPECT_TRUE(ReadWhilePolling(server, silent, 1, 300).closed);
    EXPECT_EQ(server.ClientCount(), 2u);
    EXPECT_TRUE(Answered(server, owner, Hex("7E 01 03 80 07 80 8E")));
    for (int fd : {owner, chatty, subscriber, silent}) close(fd);
}

TEST(QordtsServer, TwoHundredGrantedClientsAtOnceAreServedOrRefused) {
    NoWriter writer;
    Server server(OwnedSettings(150, 300000), writer);
    ASSERT_EQ(server.Start(), 0u);
    std::vector<int> fds;
    for (int i = 0; i < 200; ++i) {
        fds.push_back(Connect(server.Port()));
        ASSERT_GE(fds.back(), 0);
        Send(fds.back(), GrantRequest(kOwnerSecret));
    }
    int served = 0;
    int refused = 0;
    for (int fd : fds) {
        const Reading r = ReadWhilePolling(server, fd, 1, 3000);
        if (!r.bytes.empty())
            ++served;
        else if (r.closed)
            ++refused;
    }
    EXPECT_EQ(served, 150);
    EXPECT_EQ(refused, 50);
    for (int fd : fds) close(fd);
}

namespace {

// A block pool of the test's blocks of `bytes`, `count` of them at most,
// named as the server's pool while it lives.
struct TestPool {
    static inline uint32_t blocksLeft = 0;
    static inline uint32_t blockSize = 0;
    zgxPool pool{};
    TestPool(uint32_t bytes, uint32_t count) {
        zgxPoolSetup(&pool);
        blocksLeft = count;
        blockSize = bytes;
        pool.blockBytes = [](void*) -> uint32_t { return blocksLeft == 0 ? 0 : (--blocksLeft, blockSize); };
        UsePool(&pool);
    }
    ~TestPool() {
        UsePool(nullptr);
        zgxPoolRelease(&pool);
    }
};

}  // namespace

// A reply longer than a send piece goes out whole; every piece, buffer and
// connection record goes back to the pool when the client leaves.
TEST(QordtsServer, ConnectionsAndTheirBuffersComeFromThePool) {
    TestPool pool(65536, 100);
    NoWriter writer;
    Server server(TestSettings(), writer);
    ASSERT_EQ(server.Start(), 0u);
    const int fd = Connect(server.Port());
    ASSERT_GE(fd, 0);
    const std::vector<uint8_t> payload(1000, 0x7E);  // each byte escaped: 2,000 bytes back
    FrameWriter echo(255);
    echo.Bytes(payload.data(), payload.size());
    Send(fd, echo.Wire());
    const std::vector<uint8_t> expected = echo.Wire();
    const Reading r = ReadWhilePolling(server, fd, expected.size(), 3000);
    EXPECT_EQ(r.bytes, expected);
    EXPECT_GT(pool.pool.chunksInUse, 0u);
    close(fd);
    for (int k = 0; k < 200 && server.ClientCount() > 0; ++k) server.Poll();
    EXPECT_EQ(server.ClientCount(), 0u);
    EXPECT_EQ(pool.pool.chunksInUse, 0u);
}

// A pool without room for another connection and its receive buffer closes
// the new client cleanly; the ones already served go on.
TEST(QordtsServer, AClientThePoolHasNoRoomForIsClosed) {
    TestPool pool(4096, 1);
    NoWriter writer;
    Server server(TestSettings(), writer);
    ASSERT_EQ(server.Start(), 0u);
    std::vector<int> fds;
    int served = 0;
    bool refused = false;
    while (!refused && fds.size() < 20) {
        fds.push_back(Connect(server.Port()));
        ASSERT_GE(fds.back(), 0);
        Send(fds.back(), Hex("7E 01 03 80 07 80 8E"));
        const Reading r = ReadWhilePolling(server, fds.back(), 17, 2000);
        if (HexOf(r.bytes) == kVersionReply) ++served;
        else refused = r.closed && r.bytes.empty();
    }
    EXPECT_GE(served, 1);
    EXPECT_TRUE(refused) << "one 4 KB block holds a few clients only";
    Send(fds.front(), Hex("7E 01 03 80 07 80 8E"));
    EXPECT_EQ(HexOf(ReadWhilePolling(server, fds.front(), 17, 2000).bytes), kVersionReply);
    for (int fd : fds) close(fd);
}

namespace {

// Runs the program; its exit code and what it printed.
int RunProgram(const std::string& arguments, std::string& output) {
    const std::string command = std::string(QORDTS_PROGRAM) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(QordtsProgram, InitialisesAndExitsOrFailsOnAPortInUse) {
    NoWriter writer;
    Server holder(TestSettings(), writer);
    ASSERT_EQ(holder.Start(), 0u);
    const std::string port = std::to_string(holder.Port());

    std::string busy;
    EXPECT_EQ(RunProgram("-Port=" + port + " -?", busy), 1);
    EXPECT_NE(busy.find("FATAL ERROR 30014"), std::string::npos) << busy;
    EXPECT_NE(busy.find("cannot listen on 127.0.0.1 port " + port + ": the port is taken by another program"),
              std::string::npos)
        << busy;

    holder.Stop();
    std::string fine;
    EXPECT_EQ(RunProgram("-Port=" + port + " \"-PrjPath=/tmp\" -QipPrjPath=/tmp -?", fine), 0) << fine;
    EXPECT_NE(fine.find("Data Server - Build"), std::string::npos);
    EXPECT_NE(fine.find("Data Server: port " + port + " on 127.0.0.1, project /tmp"), std::string::npos) << fine;
}

// What cannot be served is said before anything starts, each fault of the
// line on a line of its own, with the failure code 1; a port out of range is
// the same fatal error as a port taken, from the line or from the settings.
// --help prints the usage.
TEST(QordtsProgram, RefusesACommandLineItCannotServe) {
    const struct {
        const char* arguments;
        int code;
        const char* said;
    } cases[] = {
        {"--help", 0, "usage: qordts"},
        {"-Port=abc -?", 1, "qordts: the port \"abc\" of -Port is not a number from 1 to 65535\nFATAL ERROR 30014\n"},
        {"-Port=99999 -?", 1, "qordts: the port \"99999\" of -Port is not a number from 1 to 65535\nFATAL ERROR 30014\n"},
        {"-Port=0 -?", 1, "qordts: the port \"0\" of -Port is not a number from 1 to 65535\nFATAL ERROR 30014\n"},
        {"-PrjPath=/no/such/data -?", 1, "qordts: the folder /no/such/data of -PrjPath does not exist\n"},
        {"-DtaPrjPath=/no/such/project -?", 1, "qordts: the folder /no/such/project of -DtaPrjPath does not exist\n"},
        {"-Port=70000 -PollingPeriod=fast -Prot=6002 stray -PrjPath -DtaPrjPath=/no/such/project -?", 1,
         "qordts: the port \"70000\" of -Port is not a number from 1 to 65535\n"
         "qordts: the period \"fast\" of -PollingPeriod is not a number of milliseconds from 1 to 3600000\n"
         "qordts: the option -Prot is not one of the server's (see --help)\n"
         "qordts: the argument \"stray\" is not an option (-Name=value, see --help)\n"
         "qordts: the option -PrjPath needs a value (-PrjPath=...)\n"
         "qordts: the folder /no/such/project of -DtaPrjPath does not exist\n"
         "FATAL ERROR 30014\n"},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(RunProgram(c.arguments, output), c.code) << c.arguments;
        if (c.code == 0)
            EXPECT_EQ(output.rfind(c.said, 0), 0u) << output;
        else
            EXPECT_EQ(output, c.said) << c.arguments;
    }
    // The port of the settings, when the line gives none.
    const std::filesystem::path ini =
        std::filesystem::temp_directory_path() / ("qordts-port-" + std::to_string(::getpid()) + ".ini");
    std::ofstream(ini) << "[HSS]\r\nPort=70000\r\n";
    ::setenv("VELMORA_VMOSYS_INI", ini.c_str(), 1);
    std::string output;
    EXPECT_EQ(RunProgram("-?", output), 1);
    EXPECT_NE(output.find("FATAL ERROR 30014\nThe server cannot listen on 127.0.0.1 port 70000: the port \"70000\" "
                          "of the settings' section HSS is not a number from 1 to 65535\n"),
              std::string::npos)
        << output;
    ::unsetenv("VELMORA_VMOSYS_INI");
    std::filesystem::remove(ini);
}

// SIGTERM ends the program within a second whatever it is doing: with a
// recorder file whose period is 0 (refused when it is read) and in a
// polling step of a minute.
TEST(QordtsProgram, EndsWithinASecondOfSIGTERM) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qordts-term-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "default.hrf") << "[stuck]\r\nRec=0,4,0\r\nVar=1,0,0,8,0,0x64,100,0\r\n";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"a recorder of period 0", {"-Port=" + qordts_test::FreePort(), "-PrjPath=" + folder.string()}},
        {"a step of a minute", {"-Port=" + qordts_test::FreePort(), "-PollingPeriod=60000"}},
    };
    for (const Case& c : cases) {
        qordts_test::Program program;
        ASSERT_TRUE(program.Start(QORDTS_PROGRAM, c.arguments)) << c.what;
        ASSERT_TRUE(program.WaitFor("running", 10000)) << c.what << ": " << program.printed;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_EQ(::kill(program.pid, SIGTERM), 0);
        const int status = program.WaitEnd(1000);
        EXPECT_NE(status, -1) << c.what << ": still running a second after SIGTERM";
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(1100))
            << c.what;
    }
    std::filesystem::remove_all(folder);
}
