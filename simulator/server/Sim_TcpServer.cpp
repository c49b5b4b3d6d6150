// The TCP server: an accepting thread and one thread per connection, each
// reading whole frames (header, then body) and sending their answers.
#include "simulator/server/Sim_TcpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <thread>

#include "platform/net/PeerUser.h"
#include "simulator/server/Sim_EtcpFrame.h"
#include "simulator/server/Sim_Reap.h"

namespace sim_tcp_server {

constexpr int kPollMs = 50;  // how often the threads look at the stop flag
// Room for a crowd of connections waiting to be accepted, so that a
// connection of the owner arriving among them is queued, not turned away.
constexpr int kListenBacklog = SOMAXCONN;
// How often the count of connections closed for newer ones is logged.
constexpr auto kDropLogInterval = std::chrono::seconds(10);
// Error number of the refused opening: no connection record free.
constexpr uint32_t kNoRoom = 0x20000521;
constexpr uint8_t kPasswordCheck = 121, kPasswordChange = 122;  // request codes

enum class Got { Whole, Closed, TimedOut };

std::string AddressText(uint32_t address) {
    in_addr a{};
    a.s_addr = address;
    char text[INET_ADDRSTRLEN] = "?";
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

// Whether a frame is a password request (check or change).
bool IsPasswordRequest(std::span<const uint8_t> frame) {
    return frame.size() > SIM_ETCP_HEADER + 1 && frame[0] == SIM_ETCP_REQUEST &&
           (frame[SIM_ETCP_HEADER] == kPasswordCheck || frame[SIM_ETCP_HEADER] == kPasswordChange);
}

// The status of a request's answer frame [code, status, ...]; -1 for none.
int AnswerStatus(const std::vector<uint8_t>& answer) {
    if (answer.size() < SIM_ETCP_HEADER + 3 || answer[0] != (SIM_ETCP_REQUEST | SIM_ETCP_DONE))
        return -1;
    return answer[SIM_ETCP_HEADER + 1];
}

// Whether a frame changed the target: a request that changes it, done, or
// a variable write, done.
bool ChangedTarget(std::span<const uint8_t> frame, const std::vector<uint8_t>& answer) {
    if (frame.size() <= SIM_ETCP_HEADER || answer.empty()) return false;
    if (frame[0] == SIM_ETCP_WRITE) return answer[0] == (SIM_ETCP_WRITE | SIM_ETCP_DONE);
    return frame[0] == SIM_ETCP_REQUEST && Sim_RequestChanges(frame[SIM_ETCP_HEADER]) &&
           AnswerStatus(answer) == SIM_STATUS_OK;
}

}  // namespace sim_tcp_server

using namespace sim_tcp_server;

struct Sim_CTcpServer::Impl {
    struct Connection {
        int fd = -1;        // closed (-1) under the server's lock
        uint32_t peer = 0;  // IPv4 address, network order
        int32_t client = kSim_NoClient;
        std::atomic<bool> trusted{false};  // the owner's, or gave the password
        std::atomic<bool> dropped{false};  // closed for a newer connection
        std::atomic<bool> done{false};
        std::thread thread;
    };

    Impl(Sim_IKernel& k, Options o)
        : kernel(k),
          options(std::move(o)),
          owner(options.ownerUser < 0 ? ::geteuid() : static_cast<uid_t>(options.ownerUser)) {}

    Sim_IKernel& kernel;
    Options options;
    uid_t owner;
    std::mutex kernelLock;
    mutable std::mutex lock;  // connections, targets, wrong tries by address
    std::list<std::unique_ptr<Connection>> connections;
    std::set<uint16_t> targets;
    std::map<uint32_t, uint32_t> wrongTries;  // by peer address
    std::atomic<bool> stopping{false};
    int32_t nextClient = kSim_FirstSession;
    int listenFd = -1;
    uint16_t port = 0;
    std::thread acceptor;
    // Connections closed for newer ones since the last line that said so.
    uint64_t droppedUnlogged = 0;
    std::chrono::steady_clock::time_point droppedLogged{};

    void Log(const std::string& line) const {
        if (options.log) options.log(line);
    }

    bool Serves(uint16_t target) const {
        std::lock_guard<std::mutex> guard(lock);
        return targets.count(target) != 0;
    }

    // Reads `n` bytes into `into` within `deadlineMs`.
    Got Read(int fd, uint8_t* into, size_t n, uint32_t deadlineMs) {
        size_t got = 0;
        const auto start = std::chrono::steady_clock::now();
        while (got < n) {
            if (stopping) return Got::Closed;
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(deadlineMs))
                return Got::TimedOut;
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, kPollMs);
            if (ready < 0 && errno != EINTR) return Got::Closed;
            if (ready <= 0) continue;
            const ssize_t r = ::recv(fd, into + got, n - got, 0);
            if (r == 0 || (r < 0 && errno != EINTR && errno != EAGAIN)) return Got::Closed;
            if (r > 0) got += static_cast<size_t>(r);
        }
        return Got::Whole;
    }

    bool Send(int fd, const std::vector<uint8_t>& frame) {
        size_t sent = 0;
        while (sent < frame.size()) {
            const ssize_t w = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            sent += static_cast<size_t>(w);
        }
        return true;
    }

    // Waits `ms`, or less when the server stops or the connection is closed.
    void Pause(uint32_t ms, const Connection& c) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (auto now = std::chrono::steady_clock::now(); !stopping && !c.dropped && now < end;
             now = std::chrono::steady_clock::now())
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                end - now, std::chrono::milliseconds(kPollMs)));
    }

    // The wait before a password try, after `wrong` wrong ones.
    uint32_t PasswordWait(uint32_t wrong) const {
        if (wrong < options.freePasswordTries) return 0;
        const uint32_t doublings = std::min<uint32_t>(wrong - options.freePasswordTries, 31);
        const uint64_t wait = uint64_t{options.passwordDelay} << doublings;
        return static_cast<uint32_t>(std::min<uint64_t>(wait, options.maxPasswordDelay));
    }

    uint32_t WrongFrom(uint32_t peer) const {
        std::lock_guard<std::mutex> guard(lock);
        const auto it = wrongTries.find(peer);
        return it == wrongTries.end() ? 0 : it->second;
    }

    // Counts the outcome of a password try; the count of the connection is
    // `wrong`.
    void PasswordTried(Connection& c, int status, uint32_t& wrong) {
        if (status == SIM_STATUS_OK) {
            wrong = 0;
            c.trusted = true;
            std::lock_guard<std::mutex> guard(lock);
            wrongTries.erase(c.peer);
            return;
        }
        if (status != SIM_STATUS_PASSWORD) return;
        ++wrong;
        uint32_t fromPeer = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            fromPeer = ++wrongTries[c.peer];
        }
        Log("wrong configuration password from " + AddressText(c.peer) + " (" +
            std::to_string(wrong) + " on this connection, " + std::to_string(fromPeer) +
            " from this address)");
    }

    void Serve(Connection& c) {
        Sim_EtcpContext context;
        context.serves = [this](uint16_t t) { return Serves(t); };
        context.requestSize = options.requestSize;
        context.replySize = options.replySize;
        Sim_EtcpSession session;
        session.client = c.client;
        uint32_t wrong = 0;
        std::vector<uint8_t> frame;
        bool alive = Send(c.fd, Sim_EtcpOpened());
        bool started = false;
        // When the dialog started or last changed the target: a connection
        // that is not trusted lives on from there, whatever it reads.
        auto changed = std::chrono::steady_clock::now();
        while (alive && !stopping && !c.dropped) {
            frame.resize(SIM_ETCP_HEADER);
            const uint32_t idle =
                std::max<uint32_t>(started ? IdleLeft(c, changed) : options.frameTimeOut, 1);
            const Got header = Read(c.fd, frame.data(), SIM_ETCP_HEADER, idle);
            if (header != Got::Whole) {
                if (header == Got::TimedOut) LogIdle(c, started);
                break;
            }
            Sim_EtcpHeader h;
            const Sim_EtcpHeaderCheck check = Sim_EtcpReadHeader(frame, SIM_ETCP_MAX_FRAME, &h);
            if (check != Sim_EtcpHeaderCheck::Ok) {
                const bool marker = check == Sim_EtcpHeaderCheck::BadMarker;
                Log(std::string("frame header with ") + (marker ? "a bad marker" : "a length of ") +
                    (marker ? "" : std::to_string(h.length)) + ": connection closed");
                Send(c.fd, marker ? Sim_EtcpRefusal(h.kind, h.id, SIM_ETCP_ERR_UNEXPECTED,
                                                    SIM_ETCP_STATUS_TRAILER)
                                  : Sim_EtcpRefusal(h.kind, h.id, SIM_ETCP_ERR_TOO_LONG,
                                                    SIM_STATUS_MALFORMED));
                break;
            }
            frame.resize(h.length);
            const Got body = Read(c.fd, frame.data() + SIM_ETCP_HEADER, h.length - SIM_ETCP_HEADER,
                                  std::max<uint32_t>(options.frameTimeOut, 1));
            if (body != Got::Whole) {
                if (body == Got::TimedOut) Log("frame body not whole in time: connection closed");
                break;
            }
            const bool password = IsPasswordRequest(frame);
            if (password) Pause(PasswordWait(std::max(wrong, WrongFrom(c.peer))), c);
            if (c.dropped) break;
            Sim_EtcpAnswer answer;
            {
                std::lock_guard<std::mutex> guard(kernelLock);
                answer = Sim_EtcpAnswerFrame(kernel, context, session, frame);
            }
            if ((!started && session.dialog) || ChangedTarget(frame, answer.frame))
                changed = std::chrono::steady_clock::now();
            started = started || session.dialog;
            if (password) PasswordTried(c, AnswerStatus(answer.frame), wrong);
            if (!answer.log.empty()) Log(answer.log);
            if (!answer.frame.empty()) alive = Send(c.fd, answer.frame);
            if (answer.close) break;
        }
        {
            std::lock_guard<std::mutex> guard(kernelLock);
            kernel.ClientEnded(c.client);
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            ::shutdown(c.fd, SHUT_RDWR);
            ::close(c.fd);
            c.fd = -1;
        }
        c.done = true;
    }

    // What is left of the idle time-out of a started connection: all of it
    // for a trusted one, which any frame keeps alive; for another, what is
    // left since its dialog started or it last changed the target.
    uint32_t IdleLeft(const Connection& c, std::chrono::steady_clock::time_point changed) const {
        if (c.trusted) return options.idleTimeOut;
        const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - changed)
                               .count();
        return since >= options.idleTimeOut ? 0
                                            : options.idleTimeOut - static_cast<uint32_t>(since);
    }

    void LogIdle(const Connection& c, bool started) const {
        const std::string from = " from " + AddressText(c.peer) + " within ";
        if (!started)
            Log("no dialog start" + from + std::to_string(options.frameTimeOut) +
                " ms: connection closed");
        else if (c.trusted)
            Log("no frame" + from + std::to_string(options.idleTimeOut) + " ms: connection closed");
        else
            Log("no change of the target" + from + std::to_string(options.idleTimeOut) +
                " ms (the password not given): connection closed");
    }

    void Reap(bool all) { Sim_ReapWorkers(lock, connections, all); }

    // Refuses a connection with the refusal of the opening, without waiting
    // for the peer.
    void Refuse(int fd, uint32_t peer, const std::string& why) {
        const std::vector<uint8_t> refusal =
            Sim_EtcpRefusal(SIM_ETCP_OPEN, 0, kNoRoom, SIM_STATUS_FAILED);
        (void)::send(fd, refusal.data(), refusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        Log("connection from " + AddressText(peer) + " refused: " + why);
    }

    static bool Holds(const Connection& c) { return !c.done && !c.dropped; }

    size_t Live() const {
        return static_cast<size_t>(std::count_if(connections.begin(), connections.end(),
                                                 [](const auto& c) { return Holds(*c); }));
    }

    bool FromOwner(int fd) const {
        const std::optional<uid_t> user = plat::net::LocalPeerUser(fd);
        return user && *user == owner;
    }

    // Closes a connection for a newer one (under the lock): its thread sees
    // the end of its stream and ends.
    void Drop(Connection& c) {
        c.dropped = true;
        if (c.fd >= 0) ::shutdown(c.fd, SHUT_RDWR);
        ++droppedUnlogged;
        const auto now = std::chrono::steady_clock::now();
        if (now - droppedLogged >= kDropLogInterval) LogDropped(now);
    }

    // The count of connections closed for newer ones since the last time.
    void LogDropped(std::chrono::steady_clock::time_point now) {
        if (droppedUnlogged == 0) return;
        Log(std::to_string(droppedUnlogged) +
            " connection(s) not trusted closed to make room for newer ones (the oldest first)");
        droppedUnlogged = 0;
        droppedLogged = now;
    }

    // Makes room for a new connection (under the lock), closing the oldest
    // one that is not trusted when the new one has no slot free; false when
    // there is none to close.
    bool MakeRoom(bool trusted) {
        size_t live = 0, others = 0;
        Connection* oldest = nullptr;
        for (const auto& c : connections) {
            if (!Holds(*c)) continue;
            ++live;
            if (c->trusted) continue;
            ++others;
            if (!oldest) oldest = c.get();
        }
        const size_t otherSlots = options.maxConnections > options.ownerSlots
                                      ? options.maxConnections - options.ownerSlots
                                      : 0;
        if (live < options.maxConnections && (trusted || others < otherSlots)) return true;
        if (!oldest) return false;
        Drop(*oldest);
        return true;
    }

    void Accept() {
        while (!stopping) {
            Reap(false);
            pollfd p{listenFd, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0) continue;
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const int fd =
                ::accept4(listenFd, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC);
            if (fd < 0) {
                // Out of descriptors (or another passing failure): a pause, not a spin.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
                continue;
            }
            const bool trusted = FromOwner(fd);
            std::unique_lock<std::mutex> guard(lock);
            if (!MakeRoom(trusted)) {
                const size_t live = Live();
                guard.unlock();
                Refuse(fd, from.sin_addr.s_addr,
                       std::to_string(live) + " trusted connections are served already");
                continue;
            }
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            c->trusted = trusted;
            c->peer = from.sin_addr.s_addr;
            c->client = nextClient;
            nextClient = nextClient == std::numeric_limits<int32_t>::max() ? kSim_FirstSession
                                                                           : nextClient + 1;
            Connection* raw = c.get();
            connections.push_back(std::move(c));
            try {
                raw->thread = std::thread([this, raw] { Serve(*raw); });
            } catch (const std::exception& e) {
                connections.pop_back();
                guard.unlock();
                Refuse(fd, from.sin_addr.s_addr,
                       std::string("no thread for it (") + e.what() + ")");
            }
        }
    }
};

Sim_CTcpServer::Sim_CTcpServer(Sim_IKernel& kernel, Options options)
    : impl_(std::make_unique<Impl>(kernel, std::move(options))) {}

Sim_CTcpServer::~Sim_CTcpServer() { Stop(); }

bool Sim_CTcpServer::Start(const std::vector<uint16_t>& targets, std::string* error) {
    Impl& s = *impl_;
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        if (s.listenFd >= 0) ::close(s.listenFd);
        s.listenFd = -1;
        return false;
    };
    if (s.listenFd >= 0) return fail("the TCP server is already serving");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(s.options.port);
    if (::inet_pton(AF_INET, s.options.address.c_str(), &addr.sin_addr) != 1)
        return fail("\"" + s.options.address + "\" is not a numeric IPv4 address");
    s.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s.listenFd < 0) return fail(std::string("no socket: ") + std::strerror(errno));
    const int yes = 1;
    ::setsockopt(s.listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    socklen_t length = sizeof addr;
    if (::bind(s.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(s.listenFd, kListenBacklog) != 0 ||
        ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        return fail("cannot listen on " + s.options.address + ":" + std::to_string(s.options.port) +
                    ": " + std::strerror(errno));
    s.port = ntohs(addr.sin_port);
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.targets = {targets.begin(), targets.end()};
        s.targets.insert(SIM_TARGET_CMG);
        s.targets.insert(SIM_TARGET_DOWNLOAD);
    }
    s.stopping = false;
    s.acceptor = std::thread([&s] { s.Accept(); });
    return true;
}

void Sim_CTcpServer::AddTarget(uint16_t target) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->targets.insert(target);
}

void Sim_CTcpServer::Stop() {
    Impl& s = *impl_;
    if (s.listenFd < 0) return;
    s.stopping = true;
    if (s.acceptor.joinable()) s.acceptor.join();
    s.Reap(true);
    s.LogDropped(std::chrono::steady_clock::now());
    ::close(s.listenFd);
    s.listenFd = -1;
    s.port = 0;
}

uint16_t Sim_CTcpServer::Port() const { return impl_->port; }

size_t Sim_CTcpServer::ConnectionCount() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->Live();
}

bool Sim_ParseTcpEndpoint(const std::string& text, std::string* address, uint16_t* port,
                          std::string* error) {
    const size_t colon = text.rfind(':');
    const std::string number = colon == std::string::npos ? text : text.substr(colon + 1);
    if (colon != std::string::npos && colon == 0) {
        *error = "-tcp: the address before \":\" is empty";
        return false;
    }
    uint32_t value = 0;
    const bool digits =
        !number.empty() && number.size() <= 5 &&
        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) value = static_cast<uint32_t>(std::stoul(number));
    if (!digits || value > 0xFFFF) {
        *error = "-tcp: \"" + number + "\" is not a port (0 to 65535)";
        return false;
    }
    *address = colon == std::string::npos ? "127.0.0.1" : text.substr(0, colon);
    *port = static_cast<uint16_t>(value);
    return true;
}
