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
#include "hmi/server/tests/QordtsTestHelpers.h"
#include "platform/VmoSys/VmoSysSecrets.h"

using namespace qordts;

namespace qordts_other_user {

// The second user, or nullopt (with why) when this process cannot act as
// one: as root the test skips like the other permission tests.
std::optional<uid_t> OtherUser(std::string& why) {
    if (::geteuid() == 0) {
        why = "runs as an unprivileged user (scripts/run-unprivileged)";
        return std::nullopt;
    }
    const char* text = std::getenv("VELMORA_TEST_OTHER_UID");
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
    const uint32_t status = Ask(fd, request, 2000);
    ::close(fd);
    return status;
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
    std::optional<uint32_t> secret;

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
// delete, load or unload recorders: each is refused with the status of a
// refused password and logged, and default.hrf stays the owner's. The
// owner's client, with the secret, is granted.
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
            for (uint32_t guess : {0u, 1u, 0xFFFFFFFFu})
                for (const FrameWriter& request : ou::ChangeRequests(guess)) {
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
    EXPECT_EQ(refused, 21);
    EXPECT_EQ(ou::FileText(server.folder / "default.hrf"), ou::kOwnersRecorders);
    EXPECT_TRUE(server.program.WaitFor("refused", 2000)) << server.program.printed;

    // The owner's client is granted: its save goes through.
    const uint32_t saved =
        ou::AskOnce(server.port, FrameWriter(20).U32(*server.secret).String("copy"));
    EXPECT_NE(saved, kStatusBadUser);
    EXPECT_NE(saved, 0xDEADBEEFu);
    EXPECT_EQ(ou::AskOnce(server.port, FrameWriter(24).U32(*server.secret)), 0u);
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
            for (int i = 0; i < kOwnerTries; ++i) {
                const auto start = std::chrono::steady_clock::now();
                const int fd = ou::Connect(server.port);
                const uint32_t status =
                    fd < 0 ? 0xDEADBEEF
                           : ou::Ask(fd, FrameWriter(2).U32(*server.secret).U32(0).U32(0), 5000);
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count();
                answeredMs.push_back(status == 0 ? long(ms) : -1);
                if (fd >= 0) ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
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
    ASSERT_EQ(answeredMs.size(), size_t(kOwnerTries));
    const long slowest = *std::max_element(answeredMs.begin(), answeredMs.end());
    for (long ms : answeredMs) {
        EXPECT_GE(ms, 0) << "the owner's client was not answered";
        EXPECT_LT(ms, 1000);
    }
    std::printf(
        "%d connections of another user held (%d taken again after the server closed them); the "
        "owner's client answered %d times, in %ld ms at most\n",
        held, reopened, kOwnerTries, slowest);
    RecordProperty("slowest_owner_answer_ms", std::to_string(slowest));
}
