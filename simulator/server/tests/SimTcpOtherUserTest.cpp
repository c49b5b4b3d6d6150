// The simulator's TCP server against another local user: the server runs in
// the test's process as its owner, a child process as another user
// (plat::testsupport::OtherTestUser). The child is started before the
// server, so that it is forked from a process without the server's threads.
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/VmoSys/VmoSys.h"
#include "platform/testsupport/OtherUser.h"
#include "platform/testsupport/TestEnv.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Target.h"
#include "simulator/server/Sim_EtcpFrame.h"
#include "simulator/server/Sim_TcpServer.h"
#include "simulator/server/tests/SimFakeKernel.h"
#include "simulator/server/tests/SimTcpPeer.h"

namespace sim_tcp_other_user_test {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using sim_tcp_peer::DialogPeer;

constexpr uint16_t kRes = 3;
constexpr uint8_t kKernelState = 30, kStart = 24;  // request codes

long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A frame of a dialog start with the resource, and a request.
Bytes DialogStart() {
    return Sim_EtcpBuildFrame(SIM_ETCP_START, 1, Bytes{0, kRes, SIM_ETCP_MARK, 0, 9, 0, 1, 0, 0});
}
Bytes Request(uint8_t code) { return Sim_EtcpBuildFrame(SIM_ETCP_REQUEST, 2, Bytes{code}); }

// The other user's side, in the child: connections to the server opened
// with a dialog and polled with kernel-state requests, without waiting for
// the answers (they are read and dropped).
class Crowd {
public:
    explicit Crowd(uint16_t port) : port_(port) {}
    ~Crowd() {
        for (int fd : fds_) ::close(fd);
    }

    // Opens one more connection; false when it cannot be made.
    bool Open(const std::vector<Bytes>& frames) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port_);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            if (fd >= 0) ::close(fd);
            return false;
        }
        for (const Bytes& f : frames)
            (void)::send(fd, f.data(), f.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        fds_.push_back(fd);
        ++opened_;
        return true;
    }
    void CloseOldest() {
        ::close(fds_.front());
        fds_.pop_front();
    }
    // Reads what came; the connections the server closed are closed here
    // too. Gives how many were.
    size_t Drain() {
        std::vector<pollfd> polls;
        for (int fd : fds_) polls.push_back({fd, POLLIN, 0});
        ::poll(polls.data(), polls.size(), 0);
        size_t ended = 0;
        std::deque<int> open;
        for (const pollfd& p : polls) {
            uint8_t data[512];
            if ((p.revents & (POLLIN | POLLHUP | POLLERR)) &&
                ::recv(p.fd, data, sizeof data, MSG_DONTWAIT) <= 0) {
                ::close(p.fd);
                ++ended;
                continue;
            }
            open.push_back(p.fd);
        }
        fds_.swap(open);
        closedByServer_ += ended;
        return ended;
    }
    void SendAll(const Bytes& frame) {
        for (int fd : fds_)
            (void)::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    void CloseAll() {
        while (!fds_.empty()) CloseOldest();
    }
    size_t Held() const { return fds_.size(); }
    size_t Opened() const { return opened_; }
    size_t ClosedByServer() const { return closedByServer_; }

private:
    uint16_t port_;
    std::deque<int> fds_;
    size_t opened_ = 0, closedByServer_ = 0;
};

// A child process as another user, forked when made: it waits for the
// server's port and then runs its body, which reads commands (one byte
// each) from `commands` until that pipe ends and writes its report to
// `report`.
class OtherUserProcess {
public:
    using Body = void (*)(uint16_t port, int commands, int report);

    OtherUserProcess(uid_t other, Body body) {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            const bool dropped = plat::testsupport::BecomeUser(other);
            const char answer = dropped ? 'u' : 'x';
            (void)!::write(up[1], &answer, 1);
            uint16_t port = 0;
            if (dropped && ::read(down[0], &port, sizeof port) == sizeof port)
                body(port, down[0], up[1]);
            ::_exit(dropped ? 0 : 3);
        }
        ::close(down[0]);
        ::close(up[1]);
        commands_ = down[1];
        report_ = up[0];
        char answer = 0;
        became_ = pid_ > 0 && ::read(report_, &answer, 1) == 1 && answer == 'u';
    }
    ~OtherUserProcess() { Finish(); }

    // Whether the child runs as the other user.
    bool Became() const { return became_; }
    void Go(uint16_t port) { (void)!::write(commands_, &port, sizeof port); }
    void Tell(char command) { (void)!::write(commands_, &command, 1); }
    void Tell(const uint8_t* bytes, size_t n) { (void)!::write(commands_, bytes, n); }
    // Waits (10 s at most) for the child's byte that says it is ready.
    bool Ready() {
        pollfd p{report_, POLLIN, 0};
        char byte = 0;
        return ::poll(&p, 1, 10000) == 1 && ::read(report_, &byte, 1) == 1 && byte == 'r';
    }
    // Ends the commands and gives what the child reported.
    std::string Finish() {
        if (pid_ <= 0) return report_text_;
        ::close(commands_);
        char buffer[1024];
        for (ssize_t n; (n = ::read(report_, buffer, sizeof buffer)) > 0;)
            report_text_.append(buffer, size_t(n));
        ::close(report_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return report_text_;
    }

private:
    pid_t pid_ = -1;
    int commands_ = -1, report_ = -1;
    bool became_ = false;
    std::string report_text_;
};

// The command waiting on `commands`, 0 when none came within `ms`, 'q'
// when the pipe ended.
char Command(int commands, int ms) {
    pollfd p{commands, POLLIN, 0};
    if (::poll(&p, 1, ms) != 1) return 0;
    char c = 0;
    return ::read(commands, &c, 1) == 1 ? c : 'q';
}

void Say(int report, const std::string& text) { (void)!::write(report, text.data(), text.size()); }

constexpr size_t kHeld = 80;
constexpr int kChurnPerSecond = 1500;

// 'h': holds kHeld connections with dialogs, polling the kernel state
// every 100 ms, and opens again each the server closes (at most 4 every
// 5 ms); 'c': churns, opening kChurnPerSecond connections a second with
// their dialogs and closing its oldest beyond kHeld. Each says 'r' once
// under way; the end of the commands reports "<opened while holding>
// <closed by the server> <opened while churning> <seconds churning>".
void HoldThenChurn(uint16_t port, int commands, int report) {
    Crowd crowd(port);
    const Bytes state = Request(kKernelState);
    const std::vector<Bytes> opening{DialogStart(), state};
    char mode = 0;
    size_t openedBeforeChurn = 0;
    Clock::time_point holdStart, churnStart;
    auto lastPoll = Clock::now();
    bool told = false;
    for (char c = 0; c != 'q';) {
        c = Command(commands, 5);
        if (c == 'h' || c == 'c') {
            holdStart = Clock::now();
            if (c == 'c') {
                crowd.CloseAll();
                openedBeforeChurn = crowd.Opened();
                churnStart = Clock::now();
            }
            mode = c;
            told = false;
        }
        crowd.Drain();
        if (mode == 'h') {
            for (int n = 0; crowd.Held() < kHeld && (crowd.Opened() < kHeld || n < 4); ++n)
                if (!crowd.Open(opening)) break;
            if (Clock::now() - lastPoll > std::chrono::milliseconds(100)) {
                crowd.SendAll(state);
                lastPoll = Clock::now();
            }
            if (!told && crowd.Opened() >= kHeld && MsSince(holdStart) > 200) {
                Say(report, "r");
                told = true;
            }
        } else if (mode == 'c') {
            // As many as are due by now, at the churn's rate.
            const long due = MsSince(churnStart) * kChurnPerSecond / 1000;
            while (static_cast<long>(crowd.Opened() - openedBeforeChurn) < due) {
                if (!crowd.Open(opening)) break;
                if (crowd.Held() > kHeld) crowd.CloseOldest();
            }
            if (!told && MsSince(churnStart) > 200) {
                Say(report, "r");
                told = true;
            }
        }
    }
    const double seconds = mode == 'c' ? MsSince(churnStart) / 1000.0 : 0;
    std::ostringstream line;
    line << openedBeforeChurn << ' ' << crowd.ClosedByServer() << ' '
         << crowd.Opened() - openedBeforeChurn << ' ' << seconds;
    Say(report, line.str());
}

// One connection of the owner: connected, its dialog started and its
// kernel state read; the milliseconds it took, -1 when it was refused.
long OwnerConnects(uint16_t port) {
    const auto start = Clock::now();
    DialogPeer owner(port, kRes, 7, false);
    if (!owner.opened || owner.Status(SIM_ETCP_REQUEST, Bytes{kKernelState}) != SIM_STATUS_OK)
        return -1;
    return MsSince(start);
}

// The owner's connect times of `tries` connections, 50 ms apart.
std::vector<long> OwnerConnectTimes(uint16_t port, int tries) {
    std::vector<long> times;
    for (int i = 0; i < tries; ++i) {
        times.push_back(OwnerConnects(port));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return times;
}

void ExpectAllWithinASecond(const std::vector<long>& times, const char* when) {
    for (long ms : times) {
        EXPECT_GE(ms, 0) << when << ": the owner's connection was refused";
        EXPECT_LT(ms, 1000) << when;
    }
}

// 'p': one connection with a dialog that polls the kernel state every
// 100 ms; 'w': one that also starts the resource (a change) every 100 ms;
// 'g' and the 8-byte form of the password (the installation's key that
// makes it is the owner's): one that gives the configuration password,
// then polls. Each reports
// after 2 s "<letter> <ms until the server closed it, or -1>".
void PollForTwoSeconds(uint16_t port, int commands, int report) {
    for (char c = Command(commands, 10000); c == 'p' || c == 'w' || c == 'g';
         c = Command(commands, 10000)) {
        Bytes check{121, 0, 0, 0, 0, 0, 0, 0, 0};
        if (c == 'g' && ::read(commands, check.data() + 1, 8) != 8) break;
        DialogPeer peer(port, kRes, 9, false);
        if (c == 'g' && peer.Status(SIM_ETCP_REQUEST, check) != SIM_STATUS_OK) peer.opened = false;
        const auto start = Clock::now();
        long closedAfter = -1;
        while (peer.opened && MsSince(start) < 2000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const uint8_t code = c == 'w' ? kStart : kKernelState;
            if (peer.Status(SIM_ETCP_REQUEST, Bytes{code}) != SIM_STATUS_OK) {
                closedAfter = MsSince(start);
                break;
            }
        }
        Say(report,
            std::string(1, c) + " " + std::to_string(peer.opened ? closedAfter : -2) + "\n");
    }
}

// 'g' and the 8-byte form of a wrong password: twelve password checks with
// it, each on a connection and from a loopback address of its own; reports
// the milliseconds of each answer ("-1" for none), one a line.
void GuessFromNewAddresses(uint16_t port, int commands, int report) {
    Bytes check{121, 0, 0, 0, 0, 0, 0, 0, 0};
    if (Command(commands, 10000) != 'g' || ::read(commands, check.data() + 1, 8) != 8) return;
    std::string times;
    for (uint32_t i = 0; i < 12; ++i) {
        DialogPeer peer(port, kRes, 9, false, 0x7F050000u + i + 1);
        const auto start = Clock::now();
        const int status = peer.opened ? peer.Status(SIM_ETCP_REQUEST, check) : -1;
        times += std::to_string(status == SIM_STATUS_PASSWORD ? MsSince(start) : -1) + "\n";
    }
    Say(report, times);
}

// Threads of the other user churning: one for each processor the test may
// use, 2 to 8. That is as fast as the other user can churn; more threads
// than processors only take the processor from the owner's programs, which
// no server can help.
int ChurnThreads() {
    cpu_set_t usable;
    CPU_ZERO(&usable);
    const int processors = ::sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 2;
    return std::clamp(processors, 2, 8);
}

// 'f': opens and closes connections as fast as it can on ChurnThreads() threads until
// the commands end; says 'r' once under way and reports
// "<connections made> <seconds>".
void ChurnAsFastAsItCan(uint16_t port, int commands, int report) {
    if (Command(commands, 10000) != 'f') return;
    std::atomic<bool> stop{false};
    std::atomic<long> made{0};
    const auto churn = [&] {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        while (!stop) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) continue;
            if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) ++made;
            ::close(fd);
        }
    };
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0, n = ChurnThreads(); i < n; ++i) threads.emplace_back(churn);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Say(report, "r");
    while (Command(commands, 1000) != 'q') {
    }
    stop = true;
    for (std::thread& t : threads) t.join();
    std::ostringstream line;
    line << made.load() << ' ' << MsSince(start) / 1000.0;
    Say(report, line.str());
}

// The milliseconds until a connection of the owner is taken (its opening
// frame has come), -1 when it is not within 5 s.
long OwnerOpens(uint16_t port) {
    const auto start = Clock::now();
    sim_tcp_peer::Peer owner(port, sim_tcp_peer::Peer::AsTheCommunicationServer{});
    return owner.Connected() && owner.Frame() == Sim_EtcpOpened() ? MsSince(start) : -1;
}

}  // namespace sim_tcp_other_user_test

namespace ou = sim_tcp_other_user_test;

// Another user holding 80 connections with dialogs (more than the 64
// slots, each opened again as soon as the server closes it), then opening
// 1,500 a second, does not keep the owner out: each of the owner's
// connections is served within a second. The figures go to the output.
TEST(SimTcpOtherUser, CannotKeepTheOwnerOut) {
    std::string why;
    const std::optional<uid_t> other = plat::testsupport::OtherTestUser(why);
    if (!other) GTEST_SKIP() << why;
    ou::OtherUserProcess crowd(*other, &ou::HoldThenChurn);
    if (!crowd.Became()) GTEST_SKIP() << "cannot start a process as user " << *other;
    plat::testsupport::TestEnv env;
    sim_fake_kernel::SimFakeKernel kernel;
    std::mutex logLock;
    std::vector<std::string> logged;
    Sim_CTcpServer::Options options;
    options.log = [&](const std::string& line) {
        std::lock_guard<std::mutex> guard(logLock);
        logged.push_back(line);
    };
    Sim_CTcpServer server(kernel, options);
    std::string error;
    ASSERT_TRUE(server.Start({ou::kRes}, &error)) << error;
    crowd.Go(server.Port());

    crowd.Tell('h');
    ASSERT_TRUE(crowd.Ready()) << "the other user's 80 connections";
    const std::vector<long> held = ou::OwnerConnectTimes(server.Port(), 10);
    crowd.Tell('c');
    ASSERT_TRUE(crowd.Ready()) << "the other user's churn";
    const std::vector<long> churned = ou::OwnerConnectTimes(server.Port(), 20);
    std::istringstream report(crowd.Finish());
    size_t holdOpened = 0, closedByServer = 0, churnOpened = 0;
    double churnSeconds = 0;
    report >> holdOpened >> closedByServer >> churnOpened >> churnSeconds;
    server.Stop();
    // The connections closed for newer ones are counted in a line every
    // 10 s at most, and once more at the end; those closed at once, beyond
    // what is taken at a time, are counted in the log of events (its first
    // line tells one, its counts "<peer>: <n> in the last ...").
    size_t dropped = 0, lines = 0;
    for (const std::string& line : logged) {
        if (line.find("closed to make room") != std::string::npos) {
            dropped += std::stoul(line);
            ++lines;
        } else if (line.find("closed at once") != std::string::npos) {
            const size_t count = line.find(" in the last ");
            dropped += count == std::string::npos ? 1 : std::stoul(line.substr(line.find(": ") + 2));
        }
    }
    EXPECT_LE(lines, 2u) << testing::PrintToString(logged);
    EXPECT_GE(dropped, closedByServer);

    ou::ExpectAllWithinASecond(held, "80 held");
    ou::ExpectAllWithinASecond(churned, "churn");
    EXPECT_GE(holdOpened, ou::kHeld) << "the other user opened its connections";
    const double rate = churnSeconds > 0 ? churnOpened / churnSeconds : 0;
    EXPECT_GE(rate, ou::kChurnPerSecond * 0.8) << churnOpened << " in " << churnSeconds << " s";
    const auto slowest = [](const std::vector<long>& t) {
        return *std::max_element(t.begin(), t.end());
    };
    std::printf(
        "owner's connection (dialog and kernel state) while user %u holds %zu connections (%zu "
        "opened, "
        "each opened again when closed): %ld ms at most of %zu; with a churn of %.0f connections/s "
        "(%zu in "
        "%.1f s): %ld ms at most of %zu; %zu connections of the other user closed by the server\n",
        unsigned(*other), ou::kHeld, holdOpened, slowest(held), held.size(), rate, churnOpened,
        churnSeconds, slowest(churned), churned.size(), closedByServer);
    RecordProperty("owner_connect_ms_80_held", std::to_string(slowest(held)));
    RecordProperty("owner_connect_ms_churn", std::to_string(slowest(churned)));
}

// A connection of another user that only polls the kernel state is closed
// at the idle time-out; one that changes the target, or gave the
// password, lives on, and so does the owner's that only polls.
TEST(SimTcpOtherUser, PollingDoesNotKeepItsConnectionPastTheIdleTime) {
    std::string why;
    const std::optional<uid_t> other = plat::testsupport::OtherTestUser(why);
    if (!other) GTEST_SKIP() << why;
    ou::OtherUserProcess poller(*other, &ou::PollForTwoSeconds);
    if (!poller.Became()) GTEST_SKIP() << "cannot start a process as user " << *other;
    plat::testsupport::TestEnv env;
    sim_fake_kernel::SimFakeKernel kernel;
    Sim_CTcpServer::Options options;
    options.idleTimeOut = 700;
    Sim_CTcpServer server(kernel, options);
    std::string error;
    ASSERT_TRUE(server.Start({ou::kRes}, &error)) << error;
    poller.Go(server.Port());

    std::string ownerSays;
    std::thread owner([&] {
        ou::DialogPeer peer(server.Port(), ou::kRes, 7, false);
        const auto start = ou::Clock::now();
        while (peer.opened && ou::MsSince(start) < 2000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (peer.Status(SIM_ETCP_REQUEST, ou::Bytes{ou::kKernelState}) != SIM_STATUS_OK) {
                ownerSays = "closed after " + std::to_string(ou::MsSince(start)) + " ms";
                return;
            }
        }
        ownerSays = peer.opened ? "open" : "not opened";
    });
    uint8_t form[8] = {};
    ASSERT_EQ(dsysEncryptPassword8(sim_fake_kernel::kPassword, form), 0);
    for (char c : {'p', 'w', 'g'}) poller.Tell(c);
    poller.Tell(form, sizeof form);
    std::istringstream report(poller.Finish());
    owner.join();
    server.Stop();

    EXPECT_EQ(ownerSays, "open");
    std::map<char, long> closedAfter;
    for (std::string line; std::getline(report, line);)
        if (line.size() > 2) closedAfter[line[0]] = std::stol(line.substr(2));
    ASSERT_EQ(closedAfter.size(), 3u) << report.str();
    EXPECT_GE(closedAfter['p'], 500) << "polling only";
    EXPECT_LE(closedAfter['p'], 1200) << "polling only";
    EXPECT_EQ(closedAfter['w'], -1) << "changing the target";
    EXPECT_EQ(closedAfter['g'], -1) << "with the password";
}

// Another user guessing the configuration password from a new connection
// and a new loopback address each time is slowed for its user: five
// answers at once, then each waits twice as long as the one before (counted
// from the refusal before, a little before the guesser has its answer).
// The owner's password, given meanwhile, is answered at once.
TEST(SimTcpOtherUser, GuessesFromNewAddressesAreSlowedForTheirUser) {
    std::string why;
    const std::optional<uid_t> other = plat::testsupport::OtherTestUser(why);
    if (!other) GTEST_SKIP() << why;
    ou::OtherUserProcess guesser(*other, &ou::GuessFromNewAddresses);
    if (!guesser.Became()) GTEST_SKIP() << "cannot start a process as user " << *other;
    plat::testsupport::TestEnv env;
    // The simulator's own target, which answers a wrong password as such.
    Sim_CTarget target(Sim_MakeImageCodeBuilder(env.Root()), env.Root() + "/target", "secret");
    target.AddResource(ou::kRes);
    Sim_CTcpServer::Options options;
    options.passwordDelay = 100;
    options.maxPasswordDelay = 400;
    Sim_CTcpServer server(target, options);
    std::string error;
    ASSERT_TRUE(server.Start({ou::kRes}, &error)) << error;
    guesser.Go(server.Port());
    uint8_t form[8] = {};
    ASSERT_EQ(dsysEncryptPassword8("guess", form), 0);
    guesser.Tell('g');
    guesser.Tell(form, sizeof form);
    std::istringstream report(guesser.Finish());
    std::vector<long> times;
    for (long ms; report >> ms;) times.push_back(ms);
    ASSERT_EQ(times.size(), 12u) << report.str();
    const std::vector<long> waits{0, 0, 0, 0, 0, 100, 200, 400, 400, 400, 400, 400};
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_GE(times[i], waits[i] - waits[i] / 10) << "try " << i + 1;
        EXPECT_LT(times[i], waits[i] + 300) << "try " << i + 1;
    }
    const auto start = ou::Clock::now();
    ou::DialogPeer owner(server.Port(), ou::kRes, 7);
    EXPECT_EQ(owner.Password("secret"), SIM_STATUS_OK);
    EXPECT_LT(ou::MsSince(start), 200) << "the owner is not slowed by another user's guesses";
    server.Stop();
    target.Shutdown();
}

// Another user opening and closing connections as fast as it can does not
// keep the owner's new connection waiting behind its crowd: the whole
// backlog is taken at each wake and the strangers' connections closed
// first, so the owner's is taken within 0.1 s, every time.
TEST(SimTcpOtherUser, TheOwnersConnectionIsTakenWithinATenthWhileAnotherUserChurns) {
    std::string why;
    const std::optional<uid_t> other = plat::testsupport::OtherTestUser(why);
    if (!other) GTEST_SKIP() << why;
    ou::OtherUserProcess crowd(*other, &ou::ChurnAsFastAsItCan);
    if (!crowd.Became()) GTEST_SKIP() << "cannot start a process as user " << *other;
    plat::testsupport::TestEnv env;
    sim_fake_kernel::SimFakeKernel kernel;
    Sim_CTcpServer::Options options;
    options.log = [](const std::string&) {};
    Sim_CTcpServer server(kernel, options);
    std::string error;
    ASSERT_TRUE(server.Start({ou::kRes}, &error)) << error;
    crowd.Go(server.Port());
    crowd.Tell('f');
    ASSERT_TRUE(crowd.Ready()) << "the other user's churn";
    std::vector<long> times;
    for (int i = 0; i < 1000; ++i) {
        times.push_back(ou::OwnerOpens(server.Port()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::istringstream report(crowd.Finish());
    long made = 0;
    double seconds = 0;
    report >> made >> seconds;
    server.Stop();
    for (long ms : times) {
        EXPECT_GE(ms, 0) << "the owner's connection was not taken";
        EXPECT_LT(ms, 100);
    }
    std::vector<long> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("owner's connection taken while user %u churns %.0f connections/s on %d threads (%ld in %.1f s): "
                "median %ld ms, at most %ld ms of %zu\n",
                unsigned(*other), seconds > 0 ? made / seconds : 0, ou::ChurnThreads(), made, seconds, sorted[sorted.size() / 2],
                sorted.back(), sorted.size());
    RecordProperty("owner_connect_ms_max", std::to_string(sorted.back()));
}
