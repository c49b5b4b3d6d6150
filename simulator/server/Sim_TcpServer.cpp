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
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <thread>

#include "platform/net/Door.h"
#include "simulator/server/Sim_EtcpFrame.h"
#include "simulator/server/Sim_Reap.h"

namespace sim_tcp_server {

constexpr int kPollMs = 50;  // how often the threads look at the stop flag
// Room for a crowd of connections waiting to be accepted, so that a
// connection of the owner arriving among them is queued, not turned away.
constexpr int kListenBacklog = SOMAXCONN;
// How often the count of connections closed for newer ones is logged.
constexpr auto kDropLogInterval = std::chrono::seconds(10);
// Connections taken from the backlog at one wake at most (the whole of it),
// and the connections of other users served a spell of kSpellMs; the others
// beyond are closed at once, unread. A crowd of another user's connections
// costs a call or two each to take, not a thread: so the owner's
// connection is taken at once behind whatever crowd came before it.
constexpr int kBacklogPerWake = 4096;
constexpr size_t kEndingAtOnce = 256;
constexpr int kAcceptors = 2;
constexpr int kStrangersPerSpell = 16;
constexpr uint64_t kSpellMs = 10;
// Error number of the refused opening: no connection record free.
constexpr uint32_t kNoRoom = 0x20000521;
constexpr uint8_t kPasswordCheck = 121, kPasswordChange = 122;  // request codes

enum class Got { Whole, Closed, TimedOut };

constexpr const char* kWrongPassword = "a wrong configuration password";
constexpr const char* kClosedUnread =
    "a connection closed unread: its peer had closed its end before its user could be told";
constexpr const char* kTooMany =
    "a connection closed at once: more came at a time than are taken (the owner's first)";

uint64_t NowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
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
        int fd = -1;  // closed (-1) under the server's lock
        plat::net::Peer peer;  // whom its faults are counted for
        int32_t client = kSim_NoClient;
        std::atomic<bool> trusted{false};  // the owner's, or gave the password
        std::atomic<bool> dropped{false};  // closed for a newer connection
        std::atomic<bool> done{false};
        std::thread thread;
    };

    Impl(Sim_IKernel& k, Options o)
        : kernel(k),
          options(std::move(o)),
          owner(options.ownerUser < 0 ? ::geteuid() : static_cast<uid_t>(options.ownerUser)),
          events({}, [this](const std::string& line) { Log(line); }),
          door({options.freePasswordTries, options.passwordDelay, options.maxPasswordDelay}, events,
               kWrongPassword) {}

    Sim_IKernel& kernel;
    Options options;
    uid_t owner;
    std::mutex kernelLock;
    mutable std::mutex lock;  // connections, targets, the log of events, the door
    // What connections did wrong, a count per peer and interval; the wrong
    // passwords counted and slowed per peer, one try of a peer at a time.
    plat::net::BoundedLog events;
    plat::net::GuessDoor door;
    std::set<plat::net::Peer> trying;
    std::list<std::unique_ptr<Connection>> connections;
    std::set<uint16_t> targets;
    std::atomic<bool> stopping{false};
    int32_t nextClient = kSim_FirstSession;
    int listenFd = -1;
    uint16_t port = 0;
    std::vector<std::thread> acceptors;
    // The spell under way (its number, the time in ms / kSpellMs) and the
    // count of other users' connections served in it.
    std::atomic<uint64_t> spell{0};
    std::atomic<int> strangersInSpell{0};
    // Connections closed for newer ones since the last line that said so.
    uint64_t droppedUnlogged = 0;
    std::chrono::steady_clock::time_point droppedLogged{};

    void Log(const std::string& line) const {
        if (options.log) options.log(line);
    }

    // An event of a connection's peer, for the bounded log.
    void Note(const plat::net::Peer& peer, const std::string& what) {
        std::lock_guard<std::mutex> guard(lock);
        events.Note(peer, what, NowMs());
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

    // Waits until the peer may try a password: no wait of its door left and
    // no other try of it under way (its tries on several connections take
    // their turns); false when the server stops or the connection is closed
    // meanwhile.
    bool AwaitPasswordTurn(const Connection& c) {
        while (!stopping && !c.dropped) {
            uint64_t wait = 0;
            {
                std::lock_guard<std::mutex> guard(lock);
                wait = trying.count(c.peer) ? kPollMs : door.WaitLeft(c.peer, NowMs());
                if (wait == 0) {
                    trying.insert(c.peer);
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint64_t>(wait, kPollMs)));
        }
        return false;
    }

    // Counts the outcome of a password try (its answer's status) and ends
    // the peer's turn.
    void PasswordTried(Connection& c, int status) {
        std::lock_guard<std::mutex> guard(lock);
        trying.erase(c.peer);
        if (status == SIM_STATUS_OK) {
            c.trusted = true;
            door.Granted(c.peer);
        } else if (status == SIM_STATUS_PASSWORD) {
            door.Refused(c.peer, NowMs());
        }
    }

    void Serve(Connection& c) {
        Sim_EtcpContext context;
        context.serves = [this](uint16_t t) { return Serves(t); };
        context.requestSize = options.requestSize;
        context.replySize = options.replySize;
        Sim_EtcpSession session;
        session.client = c.client;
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
                Note(c.peer, marker ? "a frame header with a bad marker: connection closed"
                                    : "a frame header with a length out of bounds: connection closed");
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
                if (body == Got::TimedOut) Note(c.peer, "a frame body not whole in time: connection closed");
                break;
            }
            const bool password = IsPasswordRequest(frame);
            if (password && !AwaitPasswordTurn(c)) break;
            Sim_EtcpAnswer answer;
            {
                std::lock_guard<std::mutex> guard(kernelLock);
                answer = Sim_EtcpAnswerFrame(kernel, context, session, frame);
            }
            if ((!started && session.dialog) || ChangedTarget(frame, answer.frame))
                changed = std::chrono::steady_clock::now();
            started = started || session.dialog;
            if (password) PasswordTried(c, AnswerStatus(answer.frame));
            if (!answer.log.empty()) Note(c.peer, answer.log);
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

    void LogIdle(const Connection& c, bool started) {
        if (!started)
            Note(c.peer, "no dialog start within " + std::to_string(options.frameTimeOut) +
                             " ms: connection closed");
        else if (c.trusted)
            Note(c.peer, "no frame within " + std::to_string(options.idleTimeOut) + " ms: connection closed");
        else
            Note(c.peer, "no change of the target within " + std::to_string(options.idleTimeOut) +
                             " ms (the password not given): connection closed");
    }

    void Reap(bool all) { Sim_ReapWorkers(lock, connections, all); }

    // Refuses a connection with the refusal of the opening, without waiting
    // for the peer.
    void Refuse(int fd, const plat::net::Peer& peer, const std::string& why) {
        const std::vector<uint8_t> refusal =
            Sim_EtcpRefusal(SIM_ETCP_OPEN, 0, kNoRoom, SIM_STATUS_FAILED);
        (void)::send(fd, refusal.data(), refusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        Note(peer, "a connection refused: " + why);
    }

    static bool Holds(const Connection& c) { return !c.done && !c.dropped; }

    size_t Live() const {
        return static_cast<size_t>(std::count_if(connections.begin(), connections.end(),
                                                 [](const auto& c) { return Holds(*c); }));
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
            {
                std::lock_guard<std::mutex> guard(lock);
                const uint64_t now = NowMs();
                events.Tick(now);
                door.Tick(now);
            }
            pollfd p{listenFd, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) > 0) TakeBacklog();
        }
    }

    // Takes every connection waiting (the listening socket does not block):
    // the owner's are served, of the others kStrangersPerSpell a spell, and
    // the rest are closed at once. A peer of this host that closed its
    // end before it is asked is closed unread.
    //
    // The connections closed at once are gathered and closed together (with
    // a reset: there is nothing to say to them) a few hundred at a time or
    // once the backlog is empty: taking a connection costs a fraction of
    // closing one, so the owner's behind a crowd is reached sooner.
    void TakeBacklog() {
        std::vector<int> ending;
        ending.reserve(kEndingAtOnce);
        // The ones closed unread, and those of one peer beyond what is served,
        // to note.
        uint64_t unread = 0, tooMany = 0;
        plat::net::Peer tooManyOf;
        const auto endAll = [&] {
            for (int fd : ending) {
                const linger reset{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                ::close(fd);
            }
            ending.clear();
            std::lock_guard<std::mutex> guard(lock);
            events.Note(plat::net::Peer{}, kClosedUnread, NowMs(), unread);
            events.Note(tooManyOf, kTooMany, NowMs(), tooMany);
            unread = tooMany = 0;
        };
        const auto end = [&](int fd) {
            ending.push_back(fd);
            if (ending.size() >= kEndingAtOnce) endAll();
        };
        for (int n = 0; n < kBacklogPerWake && !stopping; ++n) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                const int error = errno;
                endAll();
                // Out of descriptors (or another passing failure): a pause, not a spin.
                if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM)
                    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
                return;
            }
            const std::optional<plat::net::Peer> peer = plat::net::ConnectionPeer(fd);
            if (!peer) {
                ++unread;
                end(fd);
                continue;
            }
            const bool trusted = peer->kind == plat::net::Peer::Kind::User && peer->user == owner;
            if (!trusted && !StrangerServed()) {
                if (tooMany > 0 && *peer != tooManyOf) endAll();
                tooManyOf = *peer;
                ++tooMany;
                end(fd);
                continue;
            }
            Take(fd, *peer, trusted);
        }
        endAll();
    }

    // Whether one more connection of another user is served now: at most
    // kStrangersPerSpell of them a spell (a thread each costs).
    bool StrangerServed() {
        const uint64_t now = NowMs() / kSpellMs;
        uint64_t seen = spell.load();
        if (seen != now && spell.compare_exchange_strong(seen, now)) strangersInSpell = 0;
        return strangersInSpell.fetch_add(1) < kStrangersPerSpell;
    }

    // Serves a new connection on a thread of its own, making room for it.
    void Take(int fd, const plat::net::Peer& peer, bool trusted) {
        std::unique_lock<std::mutex> guard(lock);
        if (!MakeRoom(trusted)) {
            guard.unlock();
            Refuse(fd, peer, "every slot is held by a trusted connection");
            return;
        }
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->trusted = trusted;
        c->peer = peer;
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
            Refuse(fd, peer, std::string("no thread for it (") + e.what() + ")");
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
    s.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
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
    // The backlog is taken by two threads: a crowd of another user's
    // connections is taken twice as fast.
    for (int i = 0; i < kAcceptors; ++i) s.acceptors.emplace_back([&s] { s.Accept(); });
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
    for (std::thread& t : s.acceptors) t.join();
    s.acceptors.clear();
    s.Reap(true);
    s.LogDropped(std::chrono::steady_clock::now());
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.events.Flush(NowMs());
    }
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
