// The HMI data server against another local user: the program runs as the
// test's user, a second process as another user (VELMORA_TEST_OTHER_UID,
// which scripts/run-unprivileged hands to its tests with the right to
// change to that user and nothing else).
#include <arpa/inet.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "hmi/server/Qordts_Commands.h"
#include "hmi/server/Qordts_Frame.h"
#include "hmi/server/Qordts_Server.h"
#include "hmi/server/tests/QordtsTestHelpers.h"
#include "platform/VmoSys/VmoSysSecrets.h"

using namespace qordts;

namespace qordts_other_user {

// The second user, or nullopt (with why) when this process cannot act as
// one: as root `nobody` (65534) unless VELMORA_TEST_OTHER_UID names another.
std::optional<uid_t> OtherUser(std::string& why) {
    const char* text = std::getenv("VELMORA_TEST_OTHER_UID");
    if (::geteuid() == 0 && (!text || !*text)) text = "65534";
    if (!text || !*text) {
        why = "no second user (VELMORA_TEST_OTHER_UID, set by scripts/run-unprivileged)";
        return std::nullopt;
    }
    const uid_t other = static_cast<uid_t>(std::strtoul(text, nullptr, 10));
    if (other == ::geteuid() || other == 0) {
        why = "the second user must be another unprivileged user";
        return std::nullopt;
    }
    return other;
}

// Runs `body` in a child process as `other`, without any capability left;
// the bytes it writes to its descriptor come back. The child's exit code
// is 0 when it could become that user.
bool RunAsOtherUser(uid_t other, const std::function<void(int out)>& body, std::string& output) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[2] = {};
        const bool dropped = ::setgroups(0, nullptr) == 0 &&
                             ::setresgid(other, other, other) == 0 &&
                             ::setresuid(other, other, other) == 0 &&
                             ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) == 0 &&
                             ::syscall(SYS_capset, &header, none) == 0 && ::getuid() == other;
        if (!dropped) ::_exit(3);
        body(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int Connect(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A port no one listens on now.
uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Sends one request on `fd` and waits at most `ms` for its reply; the
// reply's first status, 0xDEADBEEF without one.
uint32_t Ask(int fd, const FrameWriter& request, int ms) {
    const std::vector<uint8_t> wire = request.Wire();
    if (::send(fd, wire.data(), wire.size(), MSG_NOSIGNAL) != ssize_t(wire.size()))
        return 0xDEADBEEF;
    FrameDecoder decoder;
    uint32_t status = 0xDEADBEEF;
    bool got = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!got && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        uint8_t data[2048];
        const ssize_t n = ::recv(fd, data, sizeof data, 0);
        if (n <= 0) break;
        decoder.Feed(data, size_t(n), [&](const uint8_t* body, size_t size) {
            FrameReader in(body + 1, size - 1);
            status = in.U32();
            got = true;
        });
    }
    return status;
}

uint32_t AskOnce(uint16_t port, const FrameWriter& request) {
    const int fd = Connect(port);
    if (fd < 0) return 0xDEADBEEF;
    const uint32_t status = Ask(fd, request, 5000);
    ::close(fd);
    return status;
}

FrameWriter GrantRequest(const std::string& secret) { return std::move(FrameWriter(30).String(secret)); }

// The request on a connection granted by the owner's secret first.
uint32_t AskGranted(uint16_t port, const std::string& secret, const FrameWriter& request) {
    const int fd = Connect(port);
    if (fd < 0) return 0xDEADBEEF;
    uint32_t status = Ask(fd, GrantRequest(secret), 5000);
    if (status == 0) status = Ask(fd, request, 5000);
    ::close(fd);
    return status;
}

// Milliseconds since `start`.
long MsSince(std::chrono::steady_clock::time_point start) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                    .count());
}

// The owner's client connecting `tries` times, `pauseMs` apart, each time
// granted by the secret: the milliseconds to each answer, -1 for none.
std::vector<long> OwnerTries(uint16_t port, const std::string& secret, int tries, int pauseMs) {
    std::vector<long> answeredMs;
    for (int i = 0; i < tries; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const int fd = Connect(port);
        const uint32_t status = fd < 0 ? 0xDEADBEEF : Ask(fd, GrantRequest(secret), 5000);
        answeredMs.push_back(status == 0 ? MsSince(start) : -1);
        if (fd >= 0) ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return answeredMs;
}

// Each try answered within `limitMs`; the slowest.
long ExpectAnsweredWithin(const std::vector<long>& answeredMs, size_t tries, long limitMs) {
    EXPECT_EQ(answeredMs.size(), tries);
    long slowest = -1;
    for (long ms : answeredMs) {
        EXPECT_GE(ms, 0) << "the owner's client was not answered";
        EXPECT_LT(ms, limitMs);
        slowest = std::max(slowest, ms);
    }
    return slowest;
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program on a port of its own with its data folder; its secret read
// as the owner's programs read it.
struct Running {
    std::filesystem::path folder;
    uint16_t port = FreePort();
    qordts_test::Program program;
    std::optional<std::string> secret;

    bool Start(const std::string& defaultRecorders) {
        folder =
            std::filesystem::temp_directory_path() / ("qordts-user-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        if (!defaultRecorders.empty()) std::ofstream(folder / "default.hrf") << defaultRecorders;
        if (!program.Start(QORDTS_PROGRAM,
                           {"-Port=" + std::to_string(port), "-PrjPath=" + folder.string()}) ||
            !program.WaitFor("running", 10000))
            return false;
        secret = vmosys::ReadHmiGrant(port);
        return secret.has_value();
    }
    ~Running() { std::filesystem::remove_all(folder); }
};

FrameWriter CreateRequest(uint32_t password, const std::string& name) {
    FrameWriter w(12);
    w.U32(password).String(name).U32(0).U32(100).U16(4).U32(100).U8(1).U32(1).U32(0);
    w.U8(kKindPlain).U32(100).U8(kReal).U8(0);
    w.U8(1).U8(5).U8(5);  // start always, never stop nor reset
    return w;
}

std::vector<FrameWriter> ChangeRequests(uint32_t password) {
    std::vector<FrameWriter> requests;
    requests.push_back(CreateRequest(password, "default"));
    requests.push_back(std::move(FrameWriter(20).U32(password).String("")));
    requests.push_back(std::move(FrameWriter(20).U32(password).String("default")));
    requests.push_back(std::move(FrameWriter(13).U32(password).String("level")));
    requests.push_back(std::move(FrameWriter(21).U32(password).String("")));
    requests.push_back(std::move(FrameWriter(22).U32(password).String("")));
    requests.push_back(std::move(FrameWriter(24).U32(password)));
    return requests;
}

constexpr const char* kOwnersRecorders =
    "[level]\r\nRec=100,4,0\r\nVar=1,0,0,8,0,0x64,100,0\r\n\r\n";

}  // namespace qordts_other_user

namespace ou = qordts_other_user;

// Another user can neither read the owner's secret nor create, save,
// delete, load or unload recorders, nor be granted by a guess: each is
// refused with the status of a refused password and logged, and
// default.hrf stays the owner's. The owner's client, with the secret, is
// granted.
TEST(QordtsOtherUser, CannotChangeTheOwnersRecorders) {
    std::string why;
    const std::optional<uid_t> other = ou::OtherUser(why);
    if (!other) GTEST_SKIP() << why;
    ou::Running server;
    ASSERT_TRUE(server.Start(ou::kOwnersRecorders)) << server.program.printed;
    const std::string grantFile = *vmosys::HmiGrantFile(server.port);

    std::string report;
    ASSERT_TRUE(ou::RunAsOtherUser(
        *other,
        [&](int out) {
            std::string lines;
            const int fd = ::open(grantFile.c_str(), O_RDONLY);
            lines += fd < 0 && errno == EACCES ? "secret unreadable\n" : "secret READ\n";
            std::vector<FrameWriter> requests = ou::ChangeRequests(0);
            requests.push_back(ou::GrantRequest("0123456789abcdef0123456789abcdef"));
            for (const FrameWriter& request : requests) {
                char line[64];
                std::snprintf(line, sizeof line, "%u %08X\n", unsigned(request.Body()[0]),
                              ou::AskOnce(server.port, request));
                lines += line;
            }
            // Reading stays open.
            char line[64];
            std::snprintf(line, sizeof line, "version %08X\n",
                          ou::AskOnce(server.port, FrameWriter(1)));
            lines += line;
            (void)!::write(out, lines.data(), lines.size());
        },
        report))
        << "cannot run as user " << *other;

    std::istringstream in(report);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "secret unreadable");
    int refused = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("version", 0) == 0) {
            EXPECT_EQ(line, "version 00000000");
            continue;
        }
        EXPECT_EQ(line.substr(line.find(' ') + 1), "20030008") << line;
        ++refused;
    }
    EXPECT_EQ(refused, 8);
    EXPECT_EQ(ou::FileText(server.folder / "default.hrf"), ou::kOwnersRecorders);
    EXPECT_TRUE(server.program.WaitFor("refused", 2000)) << server.program.printed;

    // The owner's client is granted: its save goes through.
    const uint32_t saved = ou::AskGranted(server.port, *server.secret, FrameWriter(20).U32(0).String("copy"));
    EXPECT_NE(saved, kStatusBadUser);
    EXPECT_NE(saved, 0xDEADBEEFu);
    EXPECT_EQ(ou::AskGranted(server.port, *server.secret, FrameWriter(24).U32(0)), 0u);
}

// Another user holding 80 connections (more than the 64 slots, each taken
// again as soon as it is closed) does not keep the owner's client out: it
// is answered within a second, every time.
TEST(QordtsOtherUser, CannotKeepTheOwnerOut) {
    std::string why;
    const std::optional<uid_t> other = ou::OtherUser(why);
    if (!other) GTEST_SKIP() << why;
    ou::Running server;
    ASSERT_TRUE(server.Start("")) << server.program.printed;

    constexpr int kHostile = 80;
    constexpr int kOwnerTries = 10;
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    std::string report;
    std::vector<long> answeredMs;
    bool ran = false;
    {
        // The owner's client tries while the other user's process holds
        // its connections, until the owner is done.
        std::thread owner([&] {
            char byte = 0;
            if (::read(ready[0], &byte, 1) != 1) return;
            answeredMs = ou::OwnerTries(server.port, *server.secret, kOwnerTries, 100);
            (void)!::write(done[1], "x", 1);
        });
        ran = ou::RunAsOtherUser(
            *other,
            [&](int out) {
                ::close(ready[0]);
                ::close(done[1]);
                std::vector<int> fds(kHostile, -1);
                const std::vector<uint8_t> version = FrameWriter(1).Wire();
                int opened = 0, reopened = 0;
                auto open = [&](int& fd) {
                    fd = ou::Connect(server.port);
                    if (fd >= 0) {
                        ++opened;
                        (void)!::send(fd, version.data(), version.size(), MSG_NOSIGNAL);
                    }
                };
                for (int& fd : fds) open(fd);
                (void)!::write(ready[1], "x", 1);
                int heldAtLeast = kHostile;
                while (true) {
                    std::vector<pollfd> polls;
                    for (int fd : fds) polls.push_back({fd, POLLIN, 0});
                    polls.push_back({done[0], POLLIN, 0});
                    ::poll(polls.data(), polls.size(), 20);
                    if (polls.back().revents) break;
                    int held = 0;
                    for (size_t i = 0; i < fds.size(); ++i) {
                        if (fds[i] >= 0 && (polls[i].revents & POLLIN)) {
                            uint8_t data[256];
                            if (::recv(fds[i], data, sizeof data, 0) <= 0) {
                                ::close(fds[i]);
                                open(fds[i]);
                                ++reopened;
                            }
                        }
                        if (fds[i] >= 0) ++held;
                    }
                    heldAtLeast = std::min(heldAtLeast, held);
                }
                const std::string line =
                    std::to_string(heldAtLeast) + " " + std::to_string(reopened) + "\n";
                (void)!::write(out, line.data(), line.size());
                for (int fd : fds)
                    if (fd >= 0) ::close(fd);
            },
            report);
        ::close(ready[1]);  // a child that did not run ends the owner's wait
        owner.join();
    }
    ::close(ready[0]);
    ::close(done[0]);
    ::close(done[1]);
    ASSERT_TRUE(ran) << "cannot run as user " << *other;
    int held = 0, reopened = 0;
    std::istringstream(report) >> held >> reopened;
    EXPECT_EQ(held, kHostile) << "the other user held its connections throughout";
    const long slowest = ou::ExpectAnsweredWithin(answeredMs, kOwnerTries, 1000);
    std::printf(
        "%d connections of another user held (%d taken again after the server closed them); the "
        "owner's client answered %d times, in %ld ms at most\n",
        held, reopened, kOwnerTries, slowest);
    RecordProperty("slowest_owner_answer_ms", std::to_string(slowest));
}

// Another user guessing the owner's secret on as many connections as it
// likes gets a few answers, then one a wait that doubles up to 8 s: a
// handful in four seconds where it had thousands. Its refusals are logged
// in a line or two, not one each; the owner is not slowed.
TEST(QordtsOtherUser, GuessesAreSlowedPerUserAndLoggedInBrief) {
    std::string why;
    const std::optional<uid_t> other = ou::OtherUser(why);
    if (!other) GTEST_SKIP() << why;
    ou::Running server;
    ASSERT_TRUE(server.Start("")) << server.program.printed;
    constexpr int kConnections = 16;
    constexpr int kGuessingMs = 4000;
    std::string report;
    ASSERT_TRUE(ou::RunAsOtherUser(
        *other,
        [&](int out) {
            // Each connection sends a guess; one answered (or closed) is
            // made again with the next guess.
            const std::vector<uint8_t> guess = ou::GrantRequest("0123456789abcdef0123456789abcdef").Wire();
            std::vector<int> fds(kConnections, -1);
            auto open = [&](int& fd) {
                fd = ou::Connect(server.port);
                if (fd >= 0) (void)!::send(fd, guess.data(), guess.size(), MSG_NOSIGNAL);
            };
            for (int& fd : fds) open(fd);
            long answered = 0, granted = 0;
            const auto start = std::chrono::steady_clock::now();
            while (ou::MsSince(start) < kGuessingMs) {
                std::vector<pollfd> polls;
                for (int fd : fds) polls.push_back({fd, POLLIN, 0});
                ::poll(polls.data(), polls.size(), 20);
                for (size_t i = 0; i < fds.size(); ++i) {
                    if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                    uint8_t data[256];
                    const ssize_t n = ::recv(fds[i], data, sizeof data, 0);
                    if (n > 0) {
                        ++answered;
                        FrameDecoder decoder;
                        decoder.Feed(data, size_t(n), [&](const uint8_t* body, size_t size) {
                            FrameReader in(body + 1, size - 1);
                            granted += in.U32() == 0;
                        });
                    }
                    ::close(fds[i]);
                    open(fds[i]);
                }
            }
            for (int fd : fds)
                if (fd >= 0) ::close(fd);
            const std::string line = std::to_string(answered) + " " + std::to_string(granted) + "\n";
            (void)!::write(out, line.data(), line.size());
        },
        report))
        << "cannot run as user " << *other;
    long answered = -1, granted = -1;
    std::istringstream(report) >> answered >> granted;
    EXPECT_EQ(granted, 0);
    EXPECT_GE(answered, 5) << "the first guesses are answered at once";
    EXPECT_LE(answered, 12) << "then each waits: 250, 500, 1000, 2000 ms";

    // The owner is answered at once meanwhile, and granted.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ou::AskGranted(server.port, *server.secret, FrameWriter(1)), 0u);
    const long ownerMs = ou::MsSince(start);
    EXPECT_LT(ownerMs, 500);

    server.program.WaitFor("\n\n\n", 200);  // what it printed so far
    size_t lines = 0, bytes = 0;
    std::istringstream printed(server.program.printed);
    for (std::string line; std::getline(printed, line);)
        if (line.find("refused") != std::string::npos) ++lines, bytes += line.size() + 1;
    EXPECT_GE(lines, 1u);
    EXPECT_LE(lines, 2u) << server.program.printed;
    std::printf("another user's guesses answered: %ld in %d ms (%.1f a second) on %d connections; %zu log lines "
                "(%zu bytes) for them; the owner granted in %ld ms meanwhile\n",
                answered, kGuessingMs, answered * 1000.0 / kGuessingMs, kConnections, lines, bytes, ownerMs);
    RecordProperty("guesses_per_second", std::to_string(answered * 1000.0 / kGuessingMs));
}

// Another user opening and closing 3,000 connections a second (twice what
// the server once accepted) does not keep the owner's new connection
// waiting behind its crowd: the owner's are taken from the backlog at every
// step and answered within 0.1 s.
TEST(QordtsOtherUser, OwnerIsAnsweredWhileAnotherUserChurns) {
    std::string why;
    const std::optional<uid_t> other = ou::OtherUser(why);
    if (!other) GTEST_SKIP() << why;
    ou::Running server;
    ASSERT_TRUE(server.Start("")) << server.program.printed;
    constexpr int kChurnMs = 3000;
    constexpr long kChurnPerSecond = 3000;
    constexpr int kOwnerTries = 10;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::vector<long> answeredMs;
    std::string report;
    std::thread owner([&] {
        char byte = 0;
        if (::read(ready[0], &byte, 1) != 1) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the churn at its full rate
        answeredMs = ou::OwnerTries(server.port, *server.secret, kOwnerTries, 150);
    });
    const bool ran = ou::RunAsOtherUser(
        *other,
        [&](int out) {
            ::close(ready[0]);
            (void)!::write(ready[1], "x", 1);
            long made = 0;
            const auto start = std::chrono::steady_clock::now();
            for (long elapsed = 0; (elapsed = ou::MsSince(start)) < kChurnMs;) {
                if (made * 1000 > elapsed * kChurnPerSecond) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    continue;
                }
                const int fd = ou::Connect(server.port);
                if (fd >= 0) ++made, ::close(fd);
            }
            const std::string line = std::to_string(made) + "\n";
            (void)!::write(out, line.data(), line.size());
        },
        report);
    ::close(ready[1]);
    owner.join();
    ::close(ready[0]);
    ASSERT_TRUE(ran) << "cannot run as user " << *other;
    const long made = std::atol(report.c_str());
    const long slowest = ou::ExpectAnsweredWithin(answeredMs, kOwnerTries, 100);
    std::printf("another user churned %ld connections in %d ms (%ld a second); the owner's client answered %d "
                "times, in %ld ms at most\n",
                made, kChurnMs, made * 1000 / kChurnMs, kOwnerTries, slowest);
    RecordProperty("slowest_owner_answer_ms", std::to_string(slowest));
}

namespace qordts_other_user {

class NoWriter : public VariableWriter {
public:
    uint32_t Write(const ResourceKey&, const Descriptor&, const std::string&) override { return 0; }
};

// Sends `request` from a loopback address of its own (127.0.x.y, which any
// local user may bind) and closes at once, without waiting for an answer.
bool SendFromAddressAndClose(uint16_t port, uint32_t from, const std::vector<uint8_t>& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(from);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool sent = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                      ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0 &&
                      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
    if (fd >= 0) ::close(fd);
    return sent;
}

}  // namespace qordts_other_user

// Another user sending a guess of the user password from a new loopback
// address each time and closing at once is no fresh peer each time: a
// connection whose peer closed before its user could be told is closed
// unread, before any password is tried, and the log tells them in a line
// or two, not one an address.
TEST(QordtsOtherUser, AGuessThatClosesAtOnceIsNotCountedByItsAddress) {
    std::string why;
    const std::optional<uid_t> other = ou::OtherUser(why);
    if (!other) GTEST_SKIP() << why;
    std::vector<std::string> lines;
    ServerSettings settings;
    settings.port = 0;
    settings.passwords.user = 0x5EC12E7u;
    settings.log = [&](const std::string& line) { lines.push_back(line); };
    ou::NoWriter writer;
    Server server(settings, writer);
    ASSERT_EQ(server.Start(), 0u);
    constexpr int kGuesses = 200;
    // A write with a wrong user password: refused for it.
    const std::vector<uint8_t> guess = FrameWriter(6).U32(0x1234u).U32(1).U8(0).Wire();
    std::string report;
    ASSERT_TRUE(ou::RunAsOtherUser(
        *other,
        [&](int out) {
            int sent = 0;
            for (int i = 0; i < kGuesses; ++i)
                sent += ou::SendFromAddressAndClose(server.Port(), 0x7F010000u + uint32_t(i) + 1, guess);
            const std::string line = std::to_string(sent) + "\n";
            (void)!::write(out, line.data(), line.size());
        },
        report))
        << "cannot run as user " << *other;
    EXPECT_EQ(std::atoi(report.c_str()), kGuesses);
    // The server takes the connections only now, each peer gone.
    const auto start = std::chrono::steady_clock::now();
    while (ou::MsSince(start) < 300) server.Poll();
    size_t bytes = 0, tried = 0;
    for (const std::string& line : lines) {
        bytes += line.size() + 1;
        if (line.find("refused for want") != std::string::npos) ++tried;
    }
    EXPECT_EQ(tried, 0u) << "no password of a peer that closed is tried\n" << testing::PrintToString(lines);
    EXPECT_LE(lines.size(), 2u) << testing::PrintToString(lines);
    std::printf("%d guesses of user %u, each from its own loopback address and closed at once: %zu tried, %zu log "
                "lines (%zu bytes)\n",
                kGuesses, unsigned(*other), tried, lines.size(), bytes);
}
