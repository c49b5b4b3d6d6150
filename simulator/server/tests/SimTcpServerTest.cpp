// The simulator's TCP server: driven by the exchange layer's TCP/IP driver
// through the communication server stand-in (both in this process), and by
// hand-made frames on a socket of its own, with the fake kernel behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "exchange/Tgx_Requests.h"
#include "exchange/VmoTGX.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Target.h"
#include "simulator/server/Sim_EtcpFrame.h"
#include "simulator/server/Sim_TcpServer.h"
#include "simulator/server/tests/SimFakeKernel.h"
#include "simulator/server/tests/SimTcpPeer.h"
#include "platform/Vcom/Vcom.h"
#include "platform/testsupport/TestEnv.h"

namespace sim_tcp_server_test {

namespace fake = sim_fake_kernel;
using Bytes = std::vector<uint8_t>;
using sim_tcp_peer::ListensAt;
using sim_tcp_peer::DialogPeer;
using sim_tcp_peer::Peer;

constexpr uint16_t kPid = 4322;
constexpr uint16_t kRes = 3;

// Every setting at its default.
uint16_t Defaults(uint32_t kind, const char*, const char*, void* out, uint32_t size, uint32_t def, uint32_t) {
    if (kind == 4 || kind == 5) {
        const auto narrow = static_cast<uint16_t>(def);
        std::memcpy(out, &narrow, size ? std::min<uint32_t>(size, 2) : 2);
    } else {
        std::memcpy(out, &def, size ? std::min<uint32_t>(size, 4) : 4);
    }
    return 0;
}
void NoCallback(strTgxCnx*, uint16_t, uint16_t, uint32_t) {}


Bytes StartFrame(uint16_t id, uint16_t target) {
    return Sim_EtcpBuildFrame(SIM_ETCP_START, id,
                              Bytes{static_cast<uint8_t>(target >> 8), static_cast<uint8_t>(target), 0xAA, 0, 1, 0, 1, 0, 0});
}


// Waits (5 s at most) until the server holds `n` connections.
bool HoldsConnections(const Sim_CTcpServer& server, size_t n) {
    for (int i = 0; i < 500 && server.ConnectionCount() != n; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return server.ConnectionCount() == n;
}

// A TCP server for `kernel`, started, its log lines kept.
struct LoggedServer {
    LoggedServer(Sim_IKernel& kernel, Sim_CTcpServer::Options options) {
        options.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> guard(logLock);
            logged.push_back(line);
        };
        server = std::make_unique<Sim_CTcpServer>(kernel, options);
        std::string error;
        EXPECT_TRUE(server->Start({kRes}, &error)) << error;
    }
    std::vector<std::string> Logged() {
        std::lock_guard<std::mutex> guard(logLock);
        return logged;
    }
    std::mutex logLock;
    std::vector<std::string> logged;
    std::unique_ptr<Sim_CTcpServer> server;
};

class SimTcpServer : public ::testing::Test {
protected:
    SimTcpServer() : served(kernel, {}), server(served.server), logLock(served.logLock), logged(served.logged) {
        name = "127.0.0.1:" + std::to_string(server->Port());
    }
    ~SimTcpServer() override { server->Stop(); }

    bool ConnectionsBecome(size_t n) { return HoldsConnections(*server, n); }

    plat::testsupport::TestEnv env;
    fake::SimFakeKernel kernel;
    LoggedServer served;
    std::unique_ptr<Sim_CTcpServer>& server;
    std::string name;
    std::mutex& logLock;
    std::vector<std::string>& logged;
};

TEST_F(SimTcpServer, ListensOnTheLoopbackAddressUnlessAnotherIsGiven) {
    ASSERT_NE(server->Port(), 0);
    EXPECT_TRUE(ListensAt(server->Port(), "0100007F"));
    EXPECT_FALSE(ListensAt(server->Port(), "00000000"));

    // The address given is the one listened on; a name or an IPv6 address
    // is refused, and so is a port in use.
    const struct {
        std::string address;
        uint16_t port;
        const char* says;
    } cases[] = {
        {"0.0.0.0", 0, nullptr},
        {"localhost", 0, "is not a numeric IPv4 address"},
        {"::1", 0, "is not a numeric IPv4 address"},
        {"127.0.0.1", server->Port(), "cannot listen on 127.0.0.1:"},
    };
    for (const auto& c : cases) {
        Sim_CTcpServer::Options o;
        o.address = c.address;
        o.port = c.port;
        Sim_CTcpServer other(kernel, o);
        std::string error;
        EXPECT_EQ(other.Start({kRes}, &error), c.says == nullptr) << c.address;
        if (c.says) {
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            EXPECT_EQ(other.Port(), 0);
        } else {
            EXPECT_TRUE(ListensAt(other.Port(), "00000000"));
        }
    }
}

TEST_F(SimTcpServer, TheTcpDriverTalksToItThroughTheCommunicationServer) {
    vcom::Server relay(vcom::Options{});
    ASSERT_TRUE(relay.Start());
    strTgxCtx ctx{};
    ASSERT_EQ(tgxInit(&ctx, kPid, &NoCallback, 0, &Defaults), 0);
    const strTgxAddress address{kRes, "Etcp", 1, 3000};
    strTgxCnx* cnx = tgxConnect(&ctx, &address, const_cast<char*>(name.c_str()), 0);
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    ASSERT_EQ(tgxStartDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(server->ConnectionCount(), 1u);

    uint8_t state = 0;
    EXPECT_EQ(tgxCtlKerStateGet(cnx, 0, &state), 0);
    EXPECT_EQ(state, SIM_STATE_LOADED);
    EXPECT_EQ(tgxCtlRStart(cnx, 0), 0);
    EXPECT_EQ(tgxCtlKerStateGet(cnx, 0, &state), 0);
    EXPECT_EQ(state, SIM_STATE_RUNNING);
    // The password goes in its 8-byte form; the kernel's status comes back.
    EXPECT_EQ(tgxConfPasswdCheck(cnx, 0, fake::kPassword), 0);
    EXPECT_EQ(tgxConfPasswdCheck(cnx, 0, "wrong"), -SIM_STATUS_FAILED);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_TARGET_STATUS);
    // A packet of a download: the bytes arrive whole.
    const uint8_t data[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(tgxDwnConfPkTrans(cnx, 0, sizeof data, 0, data), 0);
    EXPECT_EQ(kernel.Downloaded(17), Bytes(data, data + sizeof data));

    // Variables: written, read back in the caller's host order.
    uint16_t words[2] = {0xBEEF, 0x1234};
    uint8_t text[fake::kStringMax + 3] = {fake::kStringMax, 5, 'h', 'e', 'l', 'l', 'o', 0};
    strTgxSymInfo vars[2] = {strTgxSymInfo{0x10, 9, 2, nullptr, 0, words, sizeof words, {}},
                             strTgxSymInfo{0x200, SIM_TYPE_STRING, 1, nullptr, 0, text, sizeof text, {}}};
    ASSERT_EQ(tgxWrite(cnx, 0, 2, vars, 2), 0) << std::hex << dsysFctErrnoGet();
    std::memset(words, 0, sizeof words);
    std::memset(text, 0, sizeof text);
    ASSERT_EQ(tgxRead(cnx, 0, 2, vars, 2), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(words[0], 0xBEEF);
    EXPECT_EQ(words[1], 0x1234);
    EXPECT_STREQ(reinterpret_cast<char*>(text + 2), "hello");
    // A variable the kernel cannot read fails the read with its status.
    vars[0].ulVA = fake::kMemorySize;
    EXPECT_NE(tgxRead(cnx, 0, 2, vars, 1), 0);

    // Upload: the files held are listed, and one is read from an offset.
    kernel.Hold("A.PXF", {'p', 'a', 'c', 'k', 'a', 'g', 'e'});
    strTgxUploadFile files[4] = {};
    uint16_t count = 0, total = 0;
    ASSERT_EQ(tgxUploadList(cnx, 0, 0, files, 4, &count, &total), 0) << std::hex << dsysFctErrnoGet();
    ASSERT_EQ(count, 1);
    EXPECT_EQ(total, 1);
    EXPECT_STREQ(files[0].szName, "A.PXF");
    EXPECT_EQ(files[0].ulSize, 7u);
    char piece[8] = {};
    ASSERT_EQ(tgxUploadData(cnx, 0, files[0].usNumber, files[0].szName, 4, 3, piece), 0);
    EXPECT_STREQ(piece, "kage");
    EXPECT_EQ(tgxUploadData(cnx, 0, 0, "B.PXF", 4, 0, piece), -SIM_STATUS_FAILED);

    EXPECT_EQ(tgxStopDialog(cnx, 0), 0);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
    EXPECT_TRUE(ConnectionsBecome(0));
    tgxExit(&ctx);
    relay.Stop();
}

TEST_F(SimTcpServer, BadFramesAreRefusedAndABrokenStreamIsClosed) {
    {
        Peer peer(server->Port());
        ASSERT_TRUE(peer.Connected());
        EXPECT_EQ(peer.Frame(), Sim_EtcpOpened());
        // A bad trailer: refused with status 17, the connection goes on.
        Bytes bad = StartFrame(31, kRes);
        bad.back() = 0;
        peer.Send(bad);
        EXPECT_EQ(peer.Frame(), Sim_EtcpRefusal(SIM_ETCP_START, 31, SIM_ETCP_ERR_UNEXPECTED, SIM_ETCP_STATUS_TRAILER));
        peer.Send(StartFrame(32, kRes));
        EXPECT_EQ(peer.Frame(), Sim_EtcpBuildFrame(0x87, 32, {}));
        // A frame sent in pieces is taken whole.
        const Bytes request = Sim_EtcpBuildFrame(SIM_ETCP_REQUEST, 33, Bytes{30});
        peer.Send(Bytes(request.begin(), request.begin() + 3));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        peer.Send(Bytes(request.begin() + 3, request.end()));
        EXPECT_EQ(peer.Frame(), Sim_EtcpBuildFrame(0x86, 33, Bytes{30, 0, SIM_STATE_LOADED}));
        // A length beyond what is taken: refused, then the connection closes.
        peer.Send({SIM_ETCP_REQUEST, 0, 1, 0, 1, 0, 34, 0xAA});
        EXPECT_EQ(peer.Frame(), Sim_EtcpRefusal(SIM_ETCP_REQUEST, 34, SIM_ETCP_ERR_TOO_LONG, SIM_STATUS_MALFORMED));
        EXPECT_TRUE(peer.Closed());
    }
    {
        // A header without its marker: the stream has lost its framing.
        Peer peer(server->Port());
        EXPECT_EQ(peer.Frame(), Sim_EtcpOpened());
        peer.Send({SIM_ETCP_REQUEST, 0, 0, 0, 10, 0, 35, 0x00, 30, 0xAA});
        EXPECT_EQ(peer.Frame(),
                  Sim_EtcpRefusal(SIM_ETCP_REQUEST, 35, SIM_ETCP_ERR_UNEXPECTED, SIM_ETCP_STATUS_TRAILER));
        EXPECT_TRUE(peer.Closed());
    }
    EXPECT_TRUE(ConnectionsBecome(0));
    // The server still takes connections.
    Peer peer(server->Port());
    EXPECT_EQ(peer.Frame(), Sim_EtcpOpened());
    std::lock_guard<std::mutex> guard(logLock);
    EXPECT_EQ(logged.size(), 3u) << testing::PrintToString(logged);
}

// The simulator's target behind its password, over the TCP/IP driver:
// what changes the target is refused with its status until the password is
// given; what reads stays open.
TEST(SimTcpPassword, ChangesWaitForThePasswordAndReadsStayOpen) {
    plat::testsupport::TestEnv env;
    Sim_CTarget target(Sim_MakeImageCodeBuilder(env.Root()), env.Root() + "/target", "secret");
    target.AddResource(kRes);
    std::vector<std::string> logged;
    Sim_CTcpServer::Options options;
    options.log = [&](const std::string& line) { logged.push_back(line); };
    Sim_CTcpServer server(target, options);
    std::string error;
    ASSERT_TRUE(server.Start({kRes}, &error)) << error;
    vcom::Server relay(vcom::Options{});
    ASSERT_TRUE(relay.Start());
    strTgxCtx ctx{};
    ASSERT_EQ(tgxInit(&ctx, kPid, &NoCallback, 0, &Defaults), 0);
    const std::string name = "127.0.0.1:" + std::to_string(server.Port());
    const strTgxAddress address{kRes, "Etcp", 1, 3000};
    strTgxCnx* cnx = tgxConnect(&ctx, &address, const_cast<char*>(name.c_str()), 0);
    ASSERT_NE(cnx, nullptr);
    ASSERT_EQ(tgxStartDialog(cnx, 0), 0);

    const uint8_t packet[] = {1, 2, 3};
    uint32_t packetSize = 0;
    uint32_t value = 7;
    strTgxSymInfo var{0x10, 3, 1, nullptr, 0, &value, sizeof value, {}};
    strTgxCnx* on = cnx;  // the connection the changes go on
    const struct {
        const char* request;
        std::function<int16_t()> send;
    } changes[] = {
        {"start", [&] { return tgxCtlRStart(on, 0); }},
        {"download abort", [&] { return tgxDwnAbort(on, 0); }},
        {"download prepare", [&] { return tgxDwnPrepare(on, 0, 100, &packetSize); }},
        {"download packet", [&] { return tgxDwnConfPkTrans(on, 0, sizeof packet, 0, packet); }},
        {"lock", [&] { return tgxIOLock(on, 0, 0x10); }},
        {"breakpoint", [&] { return tgxDbgBkPSet(on, 0, 1, 0); }},
        {"on-line change", [&] { return tgxDwnMdfDltAccept(on, 0, 0); }},
        {"write", [&] { return tgxWrite(on, 0, 2, &var, 1); }},
    };
    const auto refusals = [&] {
        std::vector<std::string> refused;
        for (const auto& c : changes)
            if (c.send() == -SIM_STATUS_PASSWORD) refused.push_back(c.request);
        return refused;
    };
    std::vector<std::string> all;
    for (const auto& c : changes) all.push_back(c.request);
    EXPECT_EQ(refusals(), all);
    // Reads: the state, and the variables (refused for the missing code,
    // not for the password).
    uint8_t state = 0;
    EXPECT_EQ(tgxCtlKerStateGet(cnx, 0, &state), 0);
    EXPECT_EQ(state, SIM_STATE_NO_CODE);
    EXPECT_NE(tgxRead(cnx, 0, 2, &var, 1), -SIM_STATUS_PASSWORD);
    // A wrong password changes nothing; the right one opens the changes.
    EXPECT_EQ(tgxConfPasswdCheck(cnx, 0, "secreT"), -SIM_STATUS_PASSWORD);
    EXPECT_EQ(refusals(), all);
    EXPECT_EQ(tgxConfPasswdCheck(cnx, 0, "secret"), 0);
    EXPECT_EQ(refusals(), std::vector<std::string>{});
    EXPECT_EQ(tgxCtlRStart(cnx, 0), -SIM_STATUS_NO_CODE);
    // The target asks every client process: another one waits for its own
    // password, and the first keeps what it was granted.
    {
        Peer peer(server.Port());
        ASSERT_EQ(peer.Frame(), Sim_EtcpOpened());
        peer.Send(Sim_EtcpBuildFrame(SIM_ETCP_START, 1, Bytes{0, kRes, SIM_ETCP_MARK, 0, 9, 0, 1, 0, 0}));
        EXPECT_EQ(peer.Frame(), Sim_EtcpBuildFrame(SIM_ETCP_START | SIM_ETCP_DONE, 1, Bytes{}));
        constexpr uint8_t kStart = 24, kPasswordCheck = 121;  // request codes
        const Bytes start{kStart};
        peer.Send(Sim_EtcpBuildFrame(SIM_ETCP_REQUEST, 2, start));
        EXPECT_EQ(peer.Frame(), Sim_EtcpBuildFrame(SIM_ETCP_REQUEST | SIM_ETCP_DONE, 2, Bytes{kStart, SIM_STATUS_PASSWORD}));
        Bytes check{kPasswordCheck, 0, 0, 0, 0, 0, 0, 0, 0};
        ASSERT_EQ(dsysEncryptPassword8("secret", check.data() + 1), 0);
        peer.Send(Sim_EtcpBuildFrame(SIM_ETCP_REQUEST, 3, check));
        EXPECT_EQ(peer.Frame(), Sim_EtcpBuildFrame(SIM_ETCP_REQUEST | SIM_ETCP_DONE, 3, Bytes{kPasswordCheck, SIM_STATUS_OK}));
        peer.Send(Sim_EtcpBuildFrame(SIM_ETCP_REQUEST, 4, start));
        EXPECT_EQ(peer.Frame(), Sim_EtcpBuildFrame(SIM_ETCP_REQUEST | SIM_ETCP_DONE, 4, Bytes{kStart, SIM_STATUS_NO_CODE}));
    }
    // The first keeps what it was granted.
    on = cnx;
    EXPECT_EQ(refusals(), std::vector<std::string>{});
    for (const std::string& line : logged) EXPECT_EQ(line.find("secret"), std::string::npos) << line;

    EXPECT_EQ(tgxStopDialog(cnx, 0), 0);
    tgxExit(&ctx);
    relay.Stop();
    server.Stop();
    target.Shutdown();
}

// A simulated target behind the password "secret", served on TCP/IP.
struct GuardedTarget {
    explicit GuardedTarget(Sim_CTcpServer::Options options = {}) : served(Declared(target), options) {}
    ~GuardedTarget() {
        server->Stop();
        target.Shutdown();
    }
    static Sim_CTarget& Declared(Sim_CTarget& target) {
        target.AddResource(kRes);
        return target;
    }
    std::vector<std::string> Logged() { return served.Logged(); }
    bool ConnectionsBecome(size_t n) { return HoldsConnections(*server, n); }
    plat::testsupport::TestEnv env;
    Sim_CTarget target{Sim_MakeImageCodeBuilder(env.Root()), env.Root() + "/target", "secret"};
    LoggedServer served;
    std::unique_ptr<Sim_CTcpServer>& server = served.server;
};

// The grant is the connection's: another connection that writes the same
// process id into its dialog start changes nothing, before or after the
// first one ended.
TEST(SimTcpPassword, AGrantBelongsToTheConnectionThatGaveIt) {
    GuardedTarget g;
    const uint16_t port = g.server->Port();
    constexpr uint8_t kStart = 24, kStop = 25, kShutDown = 29, kAbort = 22, kPrepare = 16;
    const struct {
        const char* change;
        uint8_t kind;
        Bytes payload;
    } changes[] = {
        {"start", SIM_ETCP_REQUEST, {kStart}},
        {"stop", SIM_ETCP_REQUEST, {kStop}},
        {"download abort", SIM_ETCP_REQUEST, {kAbort}},
        {"download prepare", SIM_ETCP_REQUEST, {kPrepare, 0, 0, 0, 0, 0, 100}},
        {"write", SIM_ETCP_WRITE, {0, 1, 0, 0, 0, 0x10, 3, 0, 0, 0, 1, 0, 0, 0, 7}},
        {"shut-down", SIM_ETCP_REQUEST, {kShutDown}},
    };
    const auto intruderAnswers = [&](const char* when) {
        SCOPED_TRACE(when);
        DialogPeer intruder(port, kRes, kPid);
        for (const auto& c : changes) EXPECT_EQ(intruder.Status(c.kind, c.payload), SIM_STATUS_PASSWORD) << c.change;
    };
    {
        DialogPeer owner(port, kRes, kPid);
        EXPECT_EQ(owner.Status(SIM_ETCP_REQUEST, {kStart}), SIM_STATUS_PASSWORD);
        EXPECT_EQ(owner.Password("secret"), SIM_STATUS_OK);
        // Past the gate: the resource has no code.
        EXPECT_EQ(owner.Status(SIM_ETCP_REQUEST, {kStart}), SIM_STATUS_NO_CODE);
        intruderAnswers("while the owner is connected");
        // Reads stay open to anyone.
        DialogPeer reader(port, kRes, 77);
        EXPECT_EQ(reader.Status(SIM_ETCP_REQUEST, {30}), SIM_STATUS_OK);
        // The owner keeps its grant.
        EXPECT_EQ(owner.Status(SIM_ETCP_REQUEST, {kStart}), SIM_STATUS_NO_CODE);
    }
    ASSERT_TRUE(g.ConnectionsBecome(0));
    intruderAnswers("after the owner closed");
}

// Five wrong passwords are answered at once; from the sixth each waits
// twice as long as the one before, for the peer's user, whatever connection
// or loopback address it tries from; the right one clears the count. (A
// wait is counted from the refusal before, a little before the client has
// its answer.) The log names the peer in a line or two, never a password.
TEST(SimTcpPassword, WrongTriesAreSlowedForThePeersUserWhateverItsAddress) {
    Sim_CTcpServer::Options options;
    options.passwordDelay = 300;
    options.maxPasswordDelay = 1000;
    GuardedTarget g(options);
    const auto timed = [](DialogPeer& peer, const char* password, int* status) {
        const auto start = std::chrono::steady_clock::now();
        *status = peer.Password(password);
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    int status = 0;
    DialogPeer first(g.server->Port(), kRes, kPid);
    for (int i = 1; i <= 5; ++i) {
        // Each from a connection and an address of its own.
        DialogPeer one(g.server->Port(), kRes, kPid, true, 0x7F030000u + uint32_t(i));
        EXPECT_LT(timed(one, "guess", &status), 200) << "try " << i;
        EXPECT_EQ(status, SIM_STATUS_PASSWORD);
    }
    EXPECT_GE(timed(first, "guess", &status), 280) << "the sixth";
    EXPECT_GE(timed(first, "guess", &status), 580) << "the seventh";
    EXPECT_EQ(status, SIM_STATUS_PASSWORD);
    {
        // A new connection from another address waits from its first try,
        // the right password too; then the user is clear again.
        DialogPeer second(g.server->Port(), kRes, kPid, true, 0x7F030100u);
        EXPECT_GE(timed(second, "guess", &status), 980);
        EXPECT_GE(timed(second, "secret", &status), 980);
        EXPECT_EQ(status, SIM_STATUS_OK);
    }
    DialogPeer third(g.server->Port(), kRes, kPid, true, 0x7F030200u);
    EXPECT_LT(timed(third, "guess", &status), 200);
    g.server->Stop();
    const std::vector<std::string> logged = g.Logged();
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& l) {
                                return l.find("wrong configuration password") != std::string::npos;
                            }),
              2)
        << "the first, and the count at the end\n"
        << testing::PrintToString(logged);
    for (const std::string& line : logged) {
        EXPECT_EQ(line.find("guess"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
}

// An IPv6 client of this host (an IPv6 socket that reaches the server by
// ::ffff:127.0.0.1) is taken for its user as an IPv4 one is: it is served,
// and what it does wrong is logged for that user.
TEST_F(SimTcpServer, AnIPv6ClientIsTakenForItsUser) {
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 to{};
    to.sin6_family = AF_INET6;
    to.sin6_port = htons(server->Port());
    ASSERT_EQ(::inet_pton(AF_INET6, "::ffff:127.0.0.1", &to.sin6_addr), 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    Bytes opened(Sim_EtcpOpened().size());
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    ASSERT_EQ(::recv(fd, opened.data(), opened.size(), MSG_WAITALL), ssize_t(opened.size()));
    EXPECT_EQ(opened, Sim_EtcpOpened());
    const Bytes badMarker{SIM_ETCP_REQUEST, 0, 0, 0, 20, 0, 1, 0x55};
    ASSERT_EQ(::send(fd, badMarker.data(), badMarker.size(), MSG_NOSIGNAL), ssize_t(badMarker.size()));
    uint8_t rest[64];
    while (::poll(&p, 1, 5000) == 1 && ::recv(fd, rest, sizeof rest, 0) > 0) {
    }
    ::close(fd);
    ASSERT_TRUE(ConnectionsBecome(0));
    std::lock_guard<std::mutex> guard(logLock);
    ASSERT_EQ(logged.size(), 1u) << testing::PrintToString(logged);
    EXPECT_EQ(logged[0].rfind("user " + std::to_string(::geteuid()) + ": a frame header with a bad marker", 0), 0u)
        << logged[0];
}

// Bad frame headers of hundreds of connections, each from a loopback
// address of its own, are each refused and closed, and logged in a few
// lines: the first of a kind at once, then a count per interval.
TEST_F(SimTcpServer, BadFramesOfManyConnectionsAreLoggedAsACount) {
    constexpr uint32_t kConnections = 300;
    const Bytes badMarker{SIM_ETCP_REQUEST, 0, 0, 0, 20, 0, 1, 0x55};
    for (uint32_t i = 0; i < kConnections; ++i) {
        Peer peer(server->Port(), 0x7F040000u + i + 1);
        ASSERT_EQ(peer.Frame(), Sim_EtcpOpened());
        peer.Send(badMarker);
        ASSERT_FALSE(peer.Frame().empty()) << "the refusal";
        ASSERT_TRUE(peer.Closed());
    }
    ASSERT_TRUE(ConnectionsBecome(0));
    server->Stop();
    std::lock_guard<std::mutex> guard(logLock);
    size_t bytes = 0;
    for (const std::string& line : logged) bytes += line.size() + 1;
    EXPECT_LE(logged.size(), 3u) << testing::PrintToString(logged);
    std::printf("%u bad frame headers, each on its own connection and address: %zu log lines, %zu bytes\n",
                kConnections, logged.size(), bytes);
}

// 200 connections at once: as many as the bound are served, each answered
// while the others idle; the rest are refused with the opening's refusal
// and closed. Then the server takes connections as before.
TEST_F(SimTcpServer, TwoHundredConnectionsAtOnceAreServedOrRefused) {
    constexpr size_t kPeers = 200, kBound = 64;  // the default bound
    std::vector<std::unique_ptr<Peer>> peers;
    for (size_t i = 0; i < kPeers; ++i) peers.push_back(std::make_unique<Peer>(server->Port()));
    const Bytes refusal = Sim_EtcpRefusal(SIM_ETCP_OPEN, 0, 0x20000521, SIM_STATUS_FAILED);
    size_t served = 0, refused = 0;
    for (auto& peer : peers) {
        ASSERT_TRUE(peer->Connected());
        const Bytes first = peer->Frame();
        if (first == Sim_EtcpOpened()) {
            ++served;
            peer->Send(StartFrame(2, kRes));
            EXPECT_EQ(peer->Frame(), Sim_EtcpBuildFrame(0x87, 2, {}));
            peer->Send(Sim_EtcpBuildFrame(SIM_ETCP_REQUEST, 3, Bytes{30}));
            EXPECT_EQ(peer->Frame(), Sim_EtcpBuildFrame(0x86, 3, Bytes{30, 0, SIM_STATE_LOADED}));
        } else {
            EXPECT_EQ(first, refusal);
            EXPECT_TRUE(peer->Closed());
            ++refused;
        }
    }
    EXPECT_EQ(served, kBound);
    EXPECT_EQ(refused, kPeers - kBound);
    peers.clear();
    ASSERT_TRUE(ConnectionsBecome(0));
    Peer after(server->Port());
    EXPECT_EQ(after.Frame(), Sim_EtcpOpened());
}

// A connection that sends nothing is closed: before its dialog start after
// the frame time-out, later after the idle time-out.
TEST(SimTcpServerIdle, AConnectionWithoutFramesIsClosed) {
    fake::SimFakeKernel kernel;
    Sim_CTcpServer::Options options;
    options.frameTimeOut = 200;
    options.idleTimeOut = 400;
    LoggedServer served(kernel, options);
    Sim_CTcpServer& server = *served.server;
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "with a dialog" : "without a dialog");
        Peer peer(server.Port());
        ASSERT_EQ(peer.Frame(), Sim_EtcpOpened());
        if (started) {
            peer.Send(StartFrame(2, kRes));
            ASSERT_EQ(peer.Frame(), Sim_EtcpBuildFrame(0x87, 2, {}));
        }
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(peer.Closed());
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(waited, started ? 350 : 150);
    }
    server.Stop();
    const std::vector<std::string> logged = served.Logged();
    EXPECT_NE(std::find_if(logged.begin(), logged.end(),
                           [](const std::string& l) {
                               return l.find("user " + std::to_string(::geteuid()) + ": no dialog start within 200 ms") == 0;
                           }),
              logged.end())
        << testing::PrintToString(logged);
    EXPECT_NE(std::find_if(logged.begin(), logged.end(),
                           [](const std::string& l) {
                               return l.find("user " + std::to_string(::geteuid()) + ": no frame within 400 ms") == 0;
                           }),
              logged.end());
}

TEST(SimTcpEndpoint, TheOptionsValueIsReadAsAddressAndPort) {
    const struct {
        const char* text;
        bool ok;
        const char* address;
        uint16_t port;
    } cases[] = {
        {"5000", true, "127.0.0.1", 5000},
        {"0", true, "127.0.0.1", 0},
        {"10.0.0.2:65535", true, "10.0.0.2", 65535},
        {"65536", false, "", 0},
        {"12x", false, "", 0},
        {":80", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        std::string address, error;
        uint16_t port = 1;
        EXPECT_EQ(Sim_ParseTcpEndpoint(c.text, &address, &port, &error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address, c.address);
            EXPECT_EQ(port, c.port);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace sim_tcp_server_test
