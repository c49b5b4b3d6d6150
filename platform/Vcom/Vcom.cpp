// The communication server stand-in: link requests on the public queue,
// then per linked driver its queues A (requests), C (replies) and B
// (events). Replies carry the request's sequence number.
#include "platform/Vcom/Vcom.h"

#include <optional>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "platform/VmoSys/VmoSys.h"
#include "platform/net/Connect.h"
#include "platform/profile/Profile.h"

namespace vcom {

namespace {

constexpr uint32_t kOk = 0x8000;
constexpr uint32_t kFail = 0xC000;
constexpr uint32_t kReceiveWaitMs = 10000;
constexpr uint32_t kSendMs = 2000;
constexpr uint32_t kHostError = 0x20000011;
// Why a relay to a TCP/IP target could not be opened: nothing listens at the
// target's address (the host refused), or the address did not answer within
// kConnectMs (no host there, or a host that drops the request). The driver's
// error table names both.
constexpr uint32_t kTargetRefused = 0x20000442;
constexpr uint32_t kTargetSilent = 0x20000443;
// Well within the driver's wait for the relay's opening.
constexpr int kConnectMs = 3000;
// The header of a relayed piece of a stream: kind, sequence, relay, handle,
// length; the bytes follow it.
constexpr uint32_t kPieceHeader = 20;

template <typename T>
T Get(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T>
void Put(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace

// The server's relays and links (held by Server::State, so not in the
// anonymous namespace).
struct Relay {
    int fd = -1;
    bool ownsFd = true;  // a serial line's descriptor belongs to the line
    bool async = false;
    uint32_t handle = 0;
    uint16_t linkId = 0;  // own id of the driver it serves
};

struct Link {
    uint16_t ownId = 0;
    uint32_t msgLength = 0;
    strDsysMsgQ a{};
    strDsysMsgQ b{};
    strDsysMsgQ c{};
};

namespace {

// A connected socket to "address:port", or -1 with `error` saying why not.
// The connection is waited for at most kConnectMs, so that an address that
// never answers holds the server up no longer than that.
int ConnectTcp(const std::string& target, uint32_t& error) {
    error = kHostError;
    const size_t colon = target.rfind(':');
    if (colon == std::string::npos) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(std::stoul(std::string("0").append(target, colon + 1))));
    if (::inet_pton(AF_INET, target.substr(0, colon).c_str(), &addr.sin_addr) != 1) return -1;
    int failure = 0;
    const int fd = plat::net::ConnectTcp(reinterpret_cast<const sockaddr*>(&addr), sizeof addr, kConnectMs, failure);
    if (fd >= 0) return fd;
    if (failure == ECONNREFUSED)
        error = kTargetRefused;
    else if (failure == ETIMEDOUT || failure == EHOSTUNREACH || failure == ENETUNREACH)
        error = kTargetSilent;
    return -1;
}

}  // namespace

struct Server::State {
    Options options;
    std::atomic<bool> stop{false};
    std::thread thread;
    strDsysMsgQ pub{};
    bool pubOpen = false;
    int listenFd = -1;
    uint16_t port = 0;
    std::map<uint16_t, Link> links;
    std::map<uint16_t, Relay> relays;
    std::map<uint16_t, int> lines;
    uint16_t nextRelay = 1;
    uint16_t nextLine = 1;
    std::vector<uint8_t> in, out;

    std::string Lookup(const std::string& section, const std::string& key) const {
        if (options.iniPath.empty()) return {};
        return plat::profile::GetString(options.iniPath, section, key, "");
    }

    void Reply(Link& l, uint32_t kind, uint32_t seq, uint32_t length, uint32_t error = 0) {
        Put<uint32_t>(out.data(), kind);
        Put<uint32_t>(out.data() + 4, seq);
        if (kind & 0x4000) Put<uint32_t>(out.data() + 8, error);
        dsysMsgQSend(&l.c, out.data(), std::max<uint32_t>(length, 12), kSendMs, 0);
    }

    void Event(Link& l, uint32_t length) { dsysMsgQSend(&l.b, out.data(), length, kSendMs, 0); }

    // How many bytes of a stream one message of the link carries: what its
    // message length leaves after the header, within the reply buffer.
    uint32_t PieceRoom(const Link& l) const {
        const uint32_t length = std::min<uint32_t>(l.msgLength, static_cast<uint32_t>(out.size()));
        return length > kPieceHeader ? length - kPieceHeader : 0;
    }

    void OnLinkRequest(uint32_t n) {
        if (n < 36) return;
        const uint32_t kind = Get<uint16_t>(in.data());
        const uint16_t ownId = Get<uint16_t>(in.data() + 8);
        const uint32_t seq = Get<uint32_t>(in.data() + 4);
        if (kind == 2) {
            auto it = links.find(ownId);
            if (it == links.end()) return;
            std::memset(out.data(), 0, 12);
            Reply(it->second, kOk | 2, seq, 12);
            CloseLink(it->second);
            links.erase(it);
            return;
        }
        if (kind != 1) return;
        Link l;
        l.ownId = ownId;
        const uint32_t asked = Get<uint32_t>(in.data() + 12);
        l.msgLength = std::min<uint32_t>(asked, static_cast<uint32_t>(out.size()));
        const uint16_t sid = options.serverId;
        if (dsysMsgQOpen(&l.a, ownId, sid, 7) != 0 || dsysMsgQOpen(&l.b, ownId, sid, 9) != 0 ||
            dsysMsgQOpen(&l.c, ownId, sid, 8) != 0) {
            CloseLink(l);
            return;
        }
        // Messages that cannot hold a relayed piece's header: no link.
        if (asked <= kPieceHeader) {
            std::memset(out.data(), 0, 12);
            Reply(l, kFail | 1, seq, 12, kHostError);
            CloseLink(l);
            return;
        }
        std::memset(out.data(), 0, 12);
        Reply(l, kOk | 1, seq, 12);
        Put<uint32_t>(out.data(), kOk | 1);
        Event(l, 12);
        links[ownId] = l;
    }

    void CloseLink(Link& l) {
        for (auto it = relays.begin(); it != relays.end();) {
            if (it->second.linkId == l.ownId) {
                if (it->second.ownsFd) ::close(it->second.fd);
                it = relays.erase(it);
            } else {
                ++it;
            }
        }
        dsysMsgQClose(&l.a);
        dsysMsgQClose(&l.b);
        dsysMsgQClose(&l.c);
    }

    uint16_t AddRelay(Relay r) {
        uint16_t id = nextRelay++;
        if (nextRelay == 0) nextRelay = 1;
        r.handle = 0x10000u | id;
        relays[id] = r;
        return id;
    }

    void OnRelayOpen(Link& l, uint32_t seq, uint32_t n) {
        if (n < 24) return Reply(l, kFail | 3, seq, 12, kHostError);
        const uint16_t line = Get<uint16_t>(in.data() + 12);
        const uint16_t mode = Get<uint16_t>(in.data() + 18);
        const uint32_t nameLength = std::min<uint32_t>(Get<uint32_t>(in.data() + 20), n - 24);
        Relay r;
        r.linkId = l.ownId;
        r.async = mode == 2;
        if (options.serverId == 4092) {
            auto it = lines.find(line);
            if (it == lines.end()) return Reply(l, kFail | 3, seq, 12, kHostError);
            r.fd = it->second;
            r.ownsFd = false;
        } else {
            const std::string name(
                reinterpret_cast<const char*>(in.data() + 24),
                ::strnlen(reinterpret_cast<const char*>(in.data() + 24), nameLength));
            std::string target = Lookup("Targets", name);
            if (target.empty()) target = name;
            uint32_t error = kHostError;
            r.fd = ConnectTcp(target, error);
            if (r.fd < 0) return Reply(l, kFail | 3, seq, 12, error);
        }
        const uint16_t id = AddRelay(r);
        std::memset(out.data(), 0, 16);
        Put<uint16_t>(out.data() + 8, id);
        Put<uint32_t>(out.data() + 12, relays[id].handle);
        Reply(l, kOk | 3, seq, 16);
    }

    void OnRelayClose(Link& l, uint32_t seq) {
        auto it = relays.find(Get<uint16_t>(in.data() + 8));
        if (it == relays.end()) return Reply(l, kFail | 4, seq, 12, kHostError);
        if (it->second.ownsFd) ::close(it->second.fd);
        relays.erase(it);
        std::memset(out.data(), 0, 12);
        Reply(l, kOk | 4, seq, 12);
    }

    void OnSend(Link& l, uint32_t seq, uint32_t n) {
        auto it = relays.find(Get<uint16_t>(in.data() + 8));
        const uint32_t length = n >= 22 ? Get<uint32_t>(in.data() + 16) : 0;
        if (it == relays.end() || n < 22 || length > n - 22)
            return Reply(l, kFail | 5, seq, 12, kHostError);
        uint32_t done = 0;
        while (done < length) {
            const ssize_t w = ::write(it->second.fd, in.data() + 22 + done, length - done);
            if (w <= 0) return Reply(l, kFail | 5, seq, 12, kHostError);
            done += static_cast<uint32_t>(w);
        }
        std::memset(out.data(), 0, 12);
        Reply(l, kOk | 5, seq, 12);
    }

    // Reads the bytes asked for as they come, one reply a piece.
    void OnReceive(Link& l, uint32_t seq) {
        auto it = relays.find(Get<uint16_t>(in.data() + 8));
        if (it == relays.end()) return Reply(l, kFail | 6, seq, 12, kHostError);
        uint32_t left = Get<uint32_t>(in.data() + 12);
        const uint32_t room = PieceRoom(l);
        uint32_t waited = 0;
        while (left > 0 && room > 0 && waited < kReceiveWaitMs && !stop) {
            pollfd pfd{it->second.fd, POLLIN, 0};
            if (::poll(&pfd, 1, 50) <= 0) {
                waited += 50;
                continue;
            }
            const ssize_t r = ::read(it->second.fd, out.data() + 20, std::min(left, room));
            if (r <= 0) return Reply(l, kFail | 6, seq, 12, kHostError);
            std::memset(out.data() + 8, 0, 12);
            Put<uint32_t>(out.data() + 16, static_cast<uint32_t>(r));
            Reply(l, kOk | 6, seq, 20 + static_cast<uint32_t>(r));
            left -= static_cast<uint32_t>(r);
        }
    }

    void OnLineConfig(Link& l, uint32_t seq, uint32_t n) {
        const uint32_t length =
            n >= 12 ? std::min<uint32_t>(Get<uint32_t>(in.data() + 8), n - 12) : 0;
        const std::string text(reinterpret_cast<const char*>(in.data() + 12), length);
        std::string device;
        if (text.rfind("#RS#", 0) == 0) device = Lookup("Lines", text.substr(4));
        const int fd = device.empty() ? -1 : ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return Reply(l, kFail | 0x18, seq, 12, kHostError);
        termios t{};
        if (::tcgetattr(fd, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(fd, TCSANOW, &t);
        }
        const uint16_t handle = nextLine++;
        lines[handle] = fd;
        std::memset(out.data(), 0, 12);
        Put<uint16_t>(out.data() + 8, handle);
        Reply(l, kOk | 0x18, seq, 12);
    }

    void OnLineRelease(Link& l, uint32_t seq) {
        auto it = lines.find(Get<uint16_t>(in.data() + 8));
        if (it != lines.end()) {
            ::close(it->second);
            lines.erase(it);
        }
        std::memset(out.data(), 0, 12);
        Reply(l, kOk | 0x19, seq, 12);
    }

    void OnRequest(Link& l, uint32_t n) {
        const uint32_t kind = Get<uint32_t>(in.data());
        const uint32_t seq = Get<uint32_t>(in.data() + 4);
        switch (kind) {
            case 3:
                return OnRelayOpen(l, seq, n);
            case 4:
                return OnRelayClose(l, seq);
            case 5:
                return OnSend(l, seq, n);
            case 6:
                return OnReceive(l, seq);
            case 24:
                return OnLineConfig(l, seq, n);
            case 25:
                return OnLineRelease(l, seq);
            default:
                return;  // acknowledgements
        }
    }

    void PollAsync() {
        for (auto it = relays.begin(); it != relays.end();) {
            Relay& r = it->second;
            auto link = links.find(r.linkId);
            pollfd pfd{r.fd, POLLIN, 0};
            if (!r.async || link == links.end() || ::poll(&pfd, 1, 0) <= 0) {
                ++it;
                continue;
            }
            const uint32_t room = PieceRoom(link->second);
            if (room == 0) {
                ++it;
                continue;
            }
            const ssize_t got = ::read(r.fd, out.data() + kPieceHeader, room);
            std::memset(out.data(), 0, 20);
            Put<uint16_t>(out.data() + 8, it->first);
            Put<uint32_t>(out.data() + 12, r.handle);
            if (got <= 0) {
                Put<uint32_t>(out.data(), kOk | 9);
                Event(link->second, 16);
                if (r.ownsFd) ::close(r.fd);
                it = relays.erase(it);
                continue;
            }
            Put<uint32_t>(out.data(), kOk | 7);
            Put<uint32_t>(out.data() + 16, static_cast<uint32_t>(got));
            Event(link->second, 20 + static_cast<uint32_t>(got));
            ++it;
        }
    }

    void Accept() {
        if (listenFd < 0 || links.empty()) return;
        pollfd pfd{listenFd, POLLIN, 0};
        if (::poll(&pfd, 1, 0) <= 0) return;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        Link& l = links.begin()->second;
        Relay r;
        r.fd = fd;
        r.async = true;
        r.linkId = l.ownId;
        const uint16_t id = AddRelay(r);
        std::memset(out.data(), 0, 16);
        Put<uint32_t>(out.data(), kOk | 8);
        Put<uint16_t>(out.data() + 8, id);
        Put<uint32_t>(out.data() + 12, relays[id].handle);
        Event(l, 16);
    }

    void Run() {
        while (!stop) {
            const uint32_t n =
                dsysMsgQReceive(&pub, in.data(), static_cast<uint32_t>(in.size()), 10);
            if (n != 0xFFFFFFFFu) OnLinkRequest(n);
            for (auto& [id, l] : links) {
                while (true) {
                    const uint32_t m =
                        dsysMsgQReceive(&l.a, in.data(), static_cast<uint32_t>(in.size()), 0);
                    if (m == 0xFFFFFFFFu) break;
                    if (m >= 12) OnRequest(l, m);
                }
            }
            Accept();
            PollAsync();
        }
        for (auto& [id, l] : links) CloseLink(l);
        links.clear();
        for (auto& [h, fd] : lines) ::close(fd);
        lines.clear();
    }

    bool OpenListener() {
        listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(options.listenPort);
        socklen_t len = sizeof addr;
        if (listenFd < 0 ||
            ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listenFd, 4) != 0 ||
            ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return false;
        port = ntohs(addr.sin_port);
        return true;
    }
};

Server::Server(Options options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
}

Server::~Server() { Stop(); }

bool Server::Start() {
    State& s = *state_;
    if (s.thread.joinable()) return true;
    s.in.assign(1u << 20, 0);
    s.out.assign(1u << 20, 0);
    if (dsysMsgQCreate(&s.pub, s.options.serverId, 0, 6, 16, 64) != 0) return false;
    s.pubOpen = true;
    if (s.options.listen && !s.OpenListener()) {
        Stop();
        return false;
    }
    s.stop = false;
    s.thread = std::thread([&s] { s.Run(); });
    return true;
}

void Server::Stop() {
    State& s = *state_;
    s.stop = true;
    if (s.thread.joinable()) s.thread.join();
    if (s.pubOpen) dsysMsgQDelete(&s.pub);
    s.pubOpen = false;
    if (s.listenFd >= 0) ::close(s.listenFd);
    s.listenFd = -1;
}

uint16_t Server::ListenPort() const { return state_->port; }

const char* const kUsage =
    "usage: VcomSrv [server id] [ini file] [listen port]\n"
    "The communication server of the TCP/IP and serial drivers: serves the server id\n"
    "(default 4093) until interrupted; with a listen port it accepts targets there\n"
    "(0: a free port of the loopback interface).\n"
    "  -h, --help   show this text and exit\n";

namespace {

// A decimal number of 0..65535, all of the text.
std::optional<uint16_t> Number16(const std::string& text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value > 0xFFFF) return std::nullopt;
    return static_cast<uint16_t>(value);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments)
        if (argument == "--help" || argument == "-h") {
            line.ask = CommandLineAsk::Usage;
            return line;
        }
    auto refuse = [&line](const std::string& why) {
        line.ask = CommandLineAsk::Refuse;
        line.message = "VcomSrv: " + why;
        return line;
    };
    if (arguments.size() > 3) return refuse("unknown argument '" + arguments[3] + "'");
    if (arguments.size() > 0) {
        const auto id = Number16(arguments[0]);
        if (!id) return refuse("'" + arguments[0] + "' is no server id (0 to 65535)");
        line.options.serverId = *id;
    }
    if (arguments.size() > 1) line.options.iniPath = arguments[1];
    if (arguments.size() > 2) {
        const auto port = Number16(arguments[2]);
        if (!port) return refuse("'" + arguments[2] + "' is no listen port (0 to 65535)");
        line.options.listen = true;
        line.options.listenPort = *port;
    }
    return line;
}

}  // namespace vcom
