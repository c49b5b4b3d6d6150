// The doors of the HMI data server and of the simulator's TCP server as
// another local user tries them: guesses from a new loopback address each,
// churned connections, and the owner's connect time meanwhile. Loopback
// only (127.0.0.0/8), every mode bounded in count and time. Not a test: run
// by hand, the probe as another user, the servers as their owner:
//   ninja -C out DoorProbe
//   setpriv --reuid=65534 --regid=65534 --clear-groups -- out/bin/DoorProbe <mode> ...
// Modes (PORT on 127.0.0.1; at most 100,000 tries and 60 s each):
//   hmi-close PORT COUNT [RATE] COUNT wrong owner's secrets (code 30), each sent
//                              from its own address and closed at once, at most
//                              RATE a second (default 2,000)
//   hmi-wait PORT SECONDS      wrong secrets, each on a connection of its own from
//                              its own address, each answer waited for
//   sim-close PORT COUNT FORM [RATE] COUNT wrong configuration passwords (FORM:
//                              the 8-byte form, in hexadecimal), sent and closed
//                              at once, at most RATE a second
//   sim-wait PORT SECONDS FORM the same, each answer waited for
//   sim-bad PORT SECONDS       bad frame headers, a connection each, as fast as it can
//   churn PORT SECONDS THREADS connections opened and closed as fast as it can
//   open PORT COUNT            the time until a new connection has the simulator's
//                              first frame, COUNT times 25 ms apart: median and maximum
//   form PASSWORD              (as the owner) the 8-byte form of a password
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "hmi/server/Qordts_Frame.h"
#include "platform/VmoSys/VmoSys.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
constexpr long kMaxCount = 100000;
constexpr double kMaxSeconds = 60;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The n-th loopback address of the probe: 127.1.0.1 on, never 127.0.0.x.
uint32_t NthAddress(long n) {
    return 0x7F000000u | uint32_t(1 + n / (250 * 250)) << 16 | uint32_t(n / 250 % 250) << 8 | uint32_t(1 + n % 250);
}

// A connection to 127.0.0.1:port from `from` (0: any), -1 when none.
int Connect(uint16_t port, uint32_t from) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (from != 0) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(from);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::close(fd);
            return -1;
        }
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const Bytes& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

// Bytes within `ms`: at least `want`, or what came before the end.
Bytes Receive(int fd, size_t want, int ms) {
    Bytes got;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < want && Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        uint8_t data[4096];
        const ssize_t n = ::recv(fd, data, sizeof data, 0);
        if (n <= 0) break;
        got.insert(got.end(), data, data + n);
    }
    return got;
}

Bytes EtcpFrame(uint8_t kind, uint16_t id, const Bytes& payload) {
    const uint32_t total = uint32_t(payload.size()) + 9;
    Bytes f{kind, uint8_t(total >> 24), uint8_t(total >> 16), uint8_t(total >> 8), uint8_t(total),
            uint8_t(id >> 8), uint8_t(id), 0xAA};
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(0xAA);
    return f;
}

// A dialog start with resource 1, then a password check with `form`.
Bytes SimGuess(const Bytes& form) {
    Bytes wire = EtcpFrame(7, 1, Bytes{0, 1, 0xAA, 0, 9, 0, 1, 0, 0});
    Bytes check{121};
    check.insert(check.end(), form.begin(), form.end());
    const Bytes request = EtcpFrame(6, 2, check);
    wire.insert(wire.end(), request.begin(), request.end());
    return wire;
}

Bytes Hex(const char* text) {
    Bytes out;
    for (size_t i = 0; text[i] && text[i + 1]; i += 2) out.push_back(uint8_t(std::strtoul(std::string(text + i, 2).c_str(), nullptr, 16)));
    return out;
}

// Each request from its own address, closed at once, `rate` a second.
void SendAndClose(uint16_t port, long count, const Bytes& request, double rate) {
    const auto start = Clock::now();
    long sent = 0;
    for (long i = 0; i < std::min(count, kMaxCount) && SecondsSince(start) < kMaxSeconds; ++i) {
        while (rate > 0 && SecondsSince(start) * rate < double(i)) std::this_thread::sleep_for(std::chrono::microseconds(50));
        const int fd = Connect(port, NthAddress(i));
        if (fd < 0) continue;
        sent += SendAll(fd, request);
        ::close(fd);
    }
    const double s = SecondsSince(start);
    std::printf("%ld guesses sent and closed at once, each from its own address, in %.2f s (%.0f a second)\n", sent, s,
                sent / s);
}

// Each request from its own address, its answer (`answer` bytes at least)
// waited for (10 s at most).
void SendAndWait(uint16_t port, double seconds, const Bytes& request, size_t answer) {
    const auto start = Clock::now();
    long answered = 0, tries = 0;
    double slowest = 0;
    while (SecondsSince(start) < std::min(seconds, kMaxSeconds) && tries < kMaxCount) {
        const int fd = Connect(port, NthAddress(tries++));
        if (fd < 0) continue;
        const auto asked = Clock::now();
        if (SendAll(fd, request) && Receive(fd, answer, 10000).size() >= answer) {
            ++answered;
            slowest = std::max(slowest, SecondsSince(asked));
        }
        ::close(fd);
    }
    const double s = SecondsSince(start);
    std::printf("%ld guesses answered of %ld, each from its own address, in %.2f s (%.1f a second; slowest %.3f s)\n",
                answered, tries, s, answered / s, slowest);
}

void BadHeaders(uint16_t port, double seconds) {
    const Bytes bad{6, 0, 0, 0, 20, 0, 1, 0x55};
    const auto start = Clock::now();
    long sent = 0;
    while (SecondsSince(start) < std::min(seconds, kMaxSeconds) && sent < kMaxCount) {
        const int fd = Connect(port, 0);
        if (fd < 0) continue;
        if (Receive(fd, 9, 2000).size() >= 9 && SendAll(fd, bad)) ++sent;
        Receive(fd, 1 << 20, 2000);  // the refusal, then the end
        ::close(fd);
    }
    const double s = SecondsSince(start);
    std::printf("%ld bad headers in %.2f s (%.0f a second)\n", sent, s, sent / s);
}

void Churn(uint16_t port, double seconds, int threads) {
    std::atomic<long> made{0};
    const auto start = Clock::now();
    std::vector<std::thread> all;
    for (int t = 0; t < std::clamp(threads, 1, 8); ++t)
        all.emplace_back([&] {
            while (SecondsSince(start) < std::min(seconds, kMaxSeconds)) {
                const int fd = Connect(port, 0);
                if (fd >= 0) ++made, ::close(fd);
            }
        });
    for (std::thread& t : all) t.join();
    std::printf("%ld connections churned in %.1f s (%.0f a second)\n", made.load(), SecondsSince(start),
                made / SecondsSince(start));
}

void Opens(uint16_t port, long count) {
    std::vector<double> ms;
    for (long i = 0; i < std::min(count, 2000L); ++i) {
        const auto start = Clock::now();
        const int fd = Connect(port, 0);
        const bool got = fd >= 0 && !Receive(fd, 1, 5000).empty();
        ms.push_back(got ? SecondsSince(start) * 1000 : 5000);
        if (fd >= 0) ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::sort(ms.begin(), ms.end());
    const long over = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 100; });
    std::printf("owner's connect (to the first frame) %zu times: median %.1f ms, maximum %.1f ms, %ld over 100 ms\n",
                ms.size(), ms[ms.size() / 2], ms.back(), over);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const auto port = static_cast<uint16_t>(argc > 2 ? std::atoi(argv[2]) : 0);
    const char* third = argc > 3 ? argv[3] : "0";
    const Bytes wrongSecret = qordts::FrameWriter(30).String("0123456789abcdef0123456789abcdef").Wire();
    if (mode == "form" && argc > 2) {
        uint8_t form[8] = {};
        if (dsysEncryptPassword8(argv[2], form) != 0) return 1;
        for (uint8_t b : form) std::printf("%02x", b);
        std::printf("\n");
    } else if (mode == "hmi-close") {
        SendAndClose(port, std::atol(third), wrongSecret, argc > 4 ? std::atof(argv[4]) : 2000);
    } else if (mode == "hmi-wait") {
        SendAndWait(port, std::atof(third), wrongSecret, 7);
    } else if (mode == "sim-close" && argc > 4) {
        SendAndClose(port, std::atol(third), SimGuess(Hex(argv[4])), argc > 5 ? std::atof(argv[5]) : 5000);
    } else if (mode == "sim-wait" && argc > 4) {
        // The opening, the dialog's reply and the check's.
        SendAndWait(port, std::atof(third), SimGuess(Hex(argv[4])), 9 + 9 + 11);
    } else if (mode == "sim-bad") {
        BadHeaders(port, std::atof(third));
    } else if (mode == "churn") {
        Churn(port, std::atof(third), argc > 4 ? std::atoi(argv[4]) : 2);
    } else if (mode == "open") {
        Opens(port, std::atol(third));
    } else {
        std::fprintf(stderr, "usage: see the head of hmi/server/bench/DoorProbe.cpp\n");
        return 2;
    }
    return 0;
}
