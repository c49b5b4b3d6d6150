// Message queues over Unix-domain sequenced-packet sockets in the user's
// private runtime folder. The creator of a queue listens on
// "vmoq-<key>-<peer>-<role>.sock" and describes it (message count and size)
// in "vmoq-<key>-<peer>-<role>.inf"; an opener connects to it. Each packet
// carries a 4-byte kind ahead of its data, so message boundaries stay as
// sent. The count is kept with credits: each side of a connection may have
// as many unread messages in flight as the queue holds, and the reader gives
// a credit back for each message it takes. A side that closes says so
// first; a connection that ends without that is a dead peer.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/VmoSys/VmoSys.h"
#include "platform/VmoSys/VmoSysHost.h"

namespace vmosys_msgq {

constexpr uint32_t kRecordMagic = 0x564D5131;  // in the caller's record
constexpr uint32_t kInfoMagic = 0x564D5149;
constexpr uint32_t kMaxMessageSize = 1u << 20;
constexpr uint32_t kMaxMessageCount = 1024;

enum PacketKind : uint32_t { kData = 1, kCredit = 2, kBye = 3 };

struct Info {
    uint32_t magic;
    uint32_t count;
    uint32_t size;
    int32_t pid;
};

struct Conn {
    int fd = -1;
    uint32_t credits = 0;  // messages we may still send on it
    bool saidBye = false;  // the peer closed in order
};

struct Pending {
    int fd;
    std::vector<uint8_t> data;
};

struct Queue {
    pid_t owner = ::getpid();  // a child made by fork has copies that are not its own
    bool creator = false;
    std::string sockPath;
    std::string infoPath;
    int listenFd = -1;
    std::vector<Conn> conns;
    uint32_t count = 0;
    uint32_t size = 0;
    std::deque<Pending> pending;  // data read while waiting for credits
};

std::mutex g_lock;
std::map<uint32_t, std::shared_ptr<Queue>> g_queues;
uint32_t g_nextId = 1;

// ---------------------------------------------------------------------------
// Time

uint64_t NowMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

struct Deadline {
    explicit Deadline(uint32_t timeoutMs)
        : forever(timeoutMs == DSYS_WAIT_FOREVER), end(NowMs() + timeoutMs) {}
    // Milliseconds for poll: -1 without end, 0 once past.
    int Left() const {
        if (forever) return -1;
        const uint64_t now = NowMs();
        return now >= end ? 0 : static_cast<int>(end - now);
    }
    bool forever;
    uint64_t end;
};

// ---------------------------------------------------------------------------
// Records and names

std::shared_ptr<Queue> Find(const strDsysMsgQ* q) {
    if (!q || q->dsysMsgQPriv[0] != kRecordMagic) return nullptr;
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_queues.find(q->dsysMsgQPriv[1]);
    return it == g_queues.end() || it->second->owner != ::getpid() ? nullptr : it->second;
}

void Register(strDsysMsgQ* q, std::shared_ptr<Queue> queue) {
    std::lock_guard<std::mutex> guard(g_lock);
    const uint32_t id = g_nextId++;
    g_queues[id] = std::move(queue);
    std::memset(q, 0, sizeof *q);
    q->dsysMsgQPriv[0] = kRecordMagic;
    q->dsysMsgQPriv[1] = id;
}

std::shared_ptr<Queue> Forget(strDsysMsgQ* q) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_queues.find(q->dsysMsgQPriv[1]);
    if (q->dsysMsgQPriv[0] != kRecordMagic || it == g_queues.end()) return nullptr;
    std::shared_ptr<Queue> queue = it->second;
    g_queues.erase(it);
    std::memset(q, 0, sizeof *q);
    return queue;
}

bool Paths(uint32_t key, uint32_t peer, uint32_t role, Queue* queue) {
    const std::optional<std::string> folder = vmosys::RuntimeFolder();
    if (!folder) return false;
    const std::string stem = *folder + "/vmoq-" + std::to_string(key) + "-" + std::to_string(peer) +
                             "-" + std::to_string(role);
    queue->sockPath = stem + ".sock";
    queue->infoPath = stem + ".inf";
    return queue->sockPath.size() < sizeof(sockaddr_un{}.sun_path);
}

sockaddr_un Address(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

// ---------------------------------------------------------------------------
// Packets

bool PeerIsUs(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
           cred.uid == ::getuid();
}

void SizeBuffers(int fd, const Queue& q) {
    const int want = static_cast<int>(
        std::min<uint64_t>(static_cast<uint64_t>(q.count) * (q.size + 1024), 8u << 20));
    int have = 0;
    socklen_t len = sizeof have;
    if (::getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &have, &len) == 0 && have < want)
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &want, sizeof want);
}

// Sends one packet without waiting: 1 sent, 0 would block, -1 peer gone.
int SendPacket(int fd, uint32_t kind, const void* data, uint32_t length) {
    iovec iov[2] = {{&kind, sizeof kind}, {const_cast<void*>(data), length}};
    msghdr msg{};
    msg.msg_iov = iov;
    msg.msg_iovlen = length ? 2 : 1;
    while (true) {
        if (::sendmsg(fd, &msg, MSG_DONTWAIT | MSG_NOSIGNAL) >= 0) return 1;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS ? 0 : -1;
    }
}

constexpr uint32_t kNothing = 0xFFFF;  // ReadPacket: no packet waiting

// Reads one packet: its kind (0 at the end of the connection) and the
// length of its data, cut to `size` bytes in `buffer`.
uint32_t ReadPacket(int fd, void* buffer, uint32_t size, uint32_t* length) {
    uint32_t kind = 0;
    iovec iov[2] = {{&kind, sizeof kind}, {buffer, size}};
    msghdr msg{};
    msg.msg_iov = iov;
    msg.msg_iovlen = 2;
    // A peer that closes with packets of ours unread makes the next read
    // fail once with ECONNRESET, ahead of the messages it sent before
    // closing; those are still there and are read on.
    ssize_t n;
    bool reset = false;
    while (true) {
        n = ::recvmsg(fd, &msg, MSG_DONTWAIT);
        if (n >= 0 || errno == EINTR) {
            if (n >= 0) break;
            continue;
        }
        if (errno != ECONNRESET || reset) break;
        reset = true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kNothing;
    if (n < static_cast<ssize_t>(sizeof kind)) return 0;
    *length = static_cast<uint32_t>(n) - sizeof kind;
    return kind;
}
void CloseConn(Conn& c, bool sayBye) {
    if (c.fd < 0) return;
    if (sayBye) SendPacket(c.fd, kBye, nullptr, 0);
    ::close(c.fd);
    c.fd = -1;
}

// Takes the connections waiting on the listener. Asked before every send
// and receive: a poll tells that none waits at a fraction of the cost of an
// accept that fails.
void AcceptWaiting(Queue& q) {
    if (q.listenFd < 0) return;
    pollfd listener{q.listenFd, POLLIN, 0};
    int ready;
    do ready = ::poll(&listener, 1, 0);
    while (ready < 0 && errno == EINTR);
    if (ready == 0) return;
    while (true) {
        const int fd = ::accept4(q.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (!PeerIsUs(fd)) {
            ::close(fd);
            continue;
        }
        SizeBuffers(fd, q);
        q.conns.push_back(Conn{fd, q.count, false});
    }
}

// Outcome of reading what one connection has: a data message, nothing (yet),
// or the connection's end (dead says the peer did not close in order).
enum class Read { Data, Nothing, Ended, Dead };

// Reads the packets connection `i` has ready until a data message; credits
// and closing words are taken on the way.
Read Drain(Queue& q, size_t i, void* buffer, uint32_t size, uint32_t* length) {
    Conn& c = q.conns[i];
    while (true) {
        uint32_t n = 0;
        const uint32_t kind = ReadPacket(c.fd, buffer, size, &n);
        if (kind == kNothing) return Read::Nothing;
        if (kind == kData) {
            *length = std::min(n, size);
            return Read::Data;
        }
        if (kind == kCredit) {
            ++c.credits;
        } else if (kind == kBye) {
            c.saidBye = true;
        } else if (kind == 0) {
            const bool dead = !c.saidBye;
            CloseConn(c, false);
            q.conns.erase(q.conns.begin() + static_cast<long>(i));
            return dead ? Read::Dead : Read::Ended;
        }
    }
}

// Waits until one of the fds is readable; false at the deadline.
bool WaitReadable(const Queue& q, const Deadline& deadline, const Conn* only) {
    std::vector<pollfd> fds;
    if (only) {
        fds.push_back({only->fd, POLLIN, 0});
    } else {
        if (q.listenFd >= 0) fds.push_back({q.listenFd, POLLIN, 0});
        for (const Conn& c : q.conns) fds.push_back({c.fd, POLLIN, 0});
    }
    while (true) {
        const int r = ::poll(fds.data(), fds.size(), deadline.Left());
        if (r > 0) return true;
        if (r == 0 || errno != EINTR) return false;
    }
}

// ---------------------------------------------------------------------------
// Operations

uint32_t Receive(Queue& q, void* buffer, uint32_t size, uint32_t timeoutMs) {
    if (!q.pending.empty()) {
        Pending p = std::move(q.pending.front());
        q.pending.pop_front();
        const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(p.data.size()), size);
        if (n) std::memcpy(buffer, p.data.data(), n);
        SendPacket(p.fd, kCredit, nullptr, 0);
        return n;
    }
    const Deadline deadline(timeoutMs);
    while (true) {
        AcceptWaiting(q);
        if (!q.creator && q.conns.empty()) {
            dsysFctErrnoSet(DSYS_ERR_QUEUE_PEER_GONE);
            return vmosys::kFail32;
        }
        for (size_t i = 0; i < q.conns.size(); ++i) {
            const int fd = q.conns[i].fd;
            uint32_t length = 0;
            const Read r = Drain(q, i, buffer, size, &length);
            if (r == Read::Data) {
                SendPacket(fd, kCredit, nullptr, 0);
                return length;
            }
            if (r == Read::Dead || (r == Read::Ended && !q.creator)) {
                dsysFctErrnoSet(DSYS_ERR_QUEUE_PEER_GONE);
                return vmosys::kFail32;
            }
            if (r == Read::Ended) --i;
        }
        if (!WaitReadable(q, deadline, nullptr)) {
            dsysFctErrnoSet(DSYS_ERR_QUEUE_EMPTY);
            return vmosys::kFail32;
        }
    }
}

// The connection a send goes on: the opener's only one, or the creator's
// newest (waited for until the deadline when nobody has opened the queue).
// The kind of the next packet waiting on a connection, left in place:
// kNothing when none, 0 at the connection's end or on an error.
uint32_t PeekKind(int fd) {
    uint32_t kind = 0;
    ssize_t n;
    do n = ::recv(fd, &kind, sizeof kind, MSG_PEEK | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? kNothing : 0;
    return n < static_cast<ssize_t>(sizeof kind) ? 0 : kind;
}

// Takes off the connections whose peer said goodbye (the probe of a second
// creator of the name, an opener that closed in order): nothing but their
// end follows the goodbye, so no message is lost.
void DropDeparted(Queue& q) {
    for (size_t i = q.conns.size(); i-- > 0;) {
        if (q.conns[i].saidBye || PeekKind(q.conns[i].fd) == kBye) {
            uint32_t n = 0;
            Drain(q, i, nullptr, 0, &n);
        }
    }
}

Conn* SendConn(Queue& q, const Deadline& deadline, uint32_t* code) {
    while (true) {
        AcceptWaiting(q);
        DropDeparted(q);
        for (auto c = q.conns.rbegin(); c != q.conns.rend(); ++c)
            if (!c->saidBye) return &*c;
        if (!q.creator) {
            *code = DSYS_ERR_QUEUE_PEER_GONE;
            return nullptr;
        }
        if (!WaitReadable(q, deadline, nullptr)) {
            *code = DSYS_ERR_QUEUE_SEND_TIMEOUT;
            return nullptr;
        }
    }
}

uint16_t Send(Queue& q, const void* data, uint32_t length, uint32_t timeoutMs) {
    if (length > q.size) return vmosys::Fail(DSYS_ERR_QUEUE_TOO_LONG);
    const Deadline deadline(timeoutMs);
    uint32_t code = 0;
    Conn* c = SendConn(q, deadline, &code);
    if (!c) return vmosys::Fail(code);
    // A full queue: wait for the reader to give credits back. Data coming the
    // other way meanwhile is kept for the next receive.
    while (c->credits == 0) {
        if (!WaitReadable(q, deadline, c)) return vmosys::Fail(DSYS_ERR_QUEUE_SEND_TIMEOUT);
        const int fd = c->fd;
        std::vector<uint8_t> message(q.size);
        uint32_t n = 0;
        const size_t index = static_cast<size_t>(c - q.conns.data());
        const Read r = Drain(q, index, message.data(), q.size, &n);
        if (r == Read::Data) {
            message.resize(n);
            q.pending.push_back(Pending{fd, std::move(message)});
        } else if (r == Read::Dead || r == Read::Ended) {
            return vmosys::Fail(DSYS_ERR_QUEUE_PEER_GONE);
        }
        c = &q.conns[index];
    }
    while (true) {
        const int sent = SendPacket(c->fd, kData, data, length);
        if (sent > 0) break;
        if (sent < 0) return vmosys::Fail(DSYS_ERR_QUEUE_PEER_GONE);
        pollfd pfd{c->fd, POLLOUT, 0};
        if (::poll(&pfd, 1, deadline.Left()) <= 0 && errno != EINTR)
            return vmosys::Fail(DSYS_ERR_QUEUE_SEND_TIMEOUT);
    }
    --c->credits;
    return 0;
}

bool WriteInfo(const Queue& q) {
    const Info info{kInfoMagic, q.count, q.size, static_cast<int32_t>(::getpid())};
    const std::string temp = q.infoPath + "." + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::write(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
    ::close(fd);
    if (ok && ::rename(temp.c_str(), q.infoPath.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

bool ReadInfo(Queue& q) {
    Info info{};
    const int fd = ::open(q.infoPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::getuid() &&
                    ::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
    ::close(fd);
    if (!ok || info.magic != kInfoMagic || info.count == 0 || info.count > kMaxMessageCount ||
        info.size == 0 || info.size > kMaxMessageSize)
        return false;
    q.count = info.count;
    q.size = info.size;
    return true;
}

// Binds the listener, replacing the socket file of a creator that is gone.
// 0, or the error number.
uint32_t Listen(Queue& q) {
    const sockaddr_un addr = Address(q.sockPath);
    q.listenFd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (q.listenFd < 0) return DSYS_ERR_HOST;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::bind(q.listenFd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
            ::chmod(q.sockPath.c_str(), 0600);
            if (!WriteInfo(q) || ::listen(q.listenFd, 16) != 0) break;
            return 0;
        }
        if (errno != EADDRINUSE) break;
        const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        const bool live = probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&addr),
                                                  sizeof addr) == 0;
        if (live) SendPacket(probe, kBye, nullptr, 0);
        if (probe >= 0) ::close(probe);
        if (live) {
            ::close(q.listenFd);
            q.listenFd = -1;
            return DSYS_ERR_QUEUE_EXISTS;
        }
        ::unlink(q.sockPath.c_str());  // left by a creator that died
    }
    ::close(q.listenFd);
    q.listenFd = -1;
    return DSYS_ERR_HOST;
}

void Shut(Queue& q) {
    if (q.owner != ::getpid()) {
        // A copy inherited through fork: the queue stays its owner's.
        for (Conn& c : q.conns) CloseConn(c, false);
        if (q.listenFd >= 0) ::close(q.listenFd);
        q.conns.clear();
        q.listenFd = -1;
        return;
    }
    for (Conn& c : q.conns) CloseConn(c, true);
    q.conns.clear();
    if (q.listenFd >= 0) {
        ::close(q.listenFd);
        q.listenFd = -1;
        ::unlink(q.sockPath.c_str());
        ::unlink(q.infoPath.c_str());
    }
}

}  // namespace vmosys_msgq

using namespace vmosys_msgq;

extern "C" uint16_t dsysMsgQCreate(strDsysMsgQ* queue, uint32_t ownKey, uint32_t peerKey,
                                   uint32_t role, uint32_t msgCount, uint32_t msgSize) {
    if (!queue || msgCount == 0 || msgCount > kMaxMessageCount || msgSize == 0 ||
        msgSize > kMaxMessageSize)
        return vmosys::Fail(DSYS_ERR_ARGUMENT);
    auto q = std::make_shared<Queue>();
    q->creator = true;
    q->count = msgCount;
    q->size = msgSize;
    if (!Paths(ownKey, peerKey, role, q.get())) return vmosys::Fail(DSYS_ERR_HOST);
    if (const uint32_t code = Listen(*q)) return vmosys::Fail(code);
    Register(queue, std::move(q));
    return 0;
}

extern "C" uint16_t dsysMsgQOpen(strDsysMsgQ* queue, uint32_t key, uint32_t peerKey,
                                 uint32_t role) {
    if (!queue) return vmosys::Fail(DSYS_ERR_ARGUMENT);
    auto q = std::make_shared<Queue>();
    if (!Paths(key, peerKey, role, q.get())) return vmosys::Fail(DSYS_ERR_HOST);
    const sockaddr_un addr = Address(q->sockPath);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return vmosys::Fail(DSYS_ERR_HOST);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return vmosys::Fail(DSYS_ERR_QUEUE_NONE);
    }
    if (!PeerIsUs(fd)) {
        ::close(fd);
        return vmosys::Fail(DSYS_ERR_QUEUE_PEER);
    }
    if (!ReadInfo(*q)) {
        ::close(fd);
        return vmosys::Fail(DSYS_ERR_QUEUE_NONE);
    }
    SizeBuffers(fd, *q);
    q->conns.push_back(Conn{fd, q->count, false});
    Register(queue, std::move(q));
    return 0;
}

extern "C" uint16_t dsysMsgQSend(strDsysMsgQ* queue, const void* data, uint32_t length,
                                 uint32_t timeoutMs, uint32_t flags) {
    std::shared_ptr<Queue> q = Find(queue);
    if (!q) return vmosys::Fail(DSYS_ERR_QUEUE_HANDLE);
    if (!data && length) return vmosys::Fail(DSYS_ERR_ARGUMENT);
    return Send(*q, data, length, timeoutMs);
}

extern "C" uint32_t dsysMsgQReceive(strDsysMsgQ* queue, void* buffer, uint32_t size,
                                    uint32_t timeoutMs) {
    std::shared_ptr<Queue> q = Find(queue);
    if (!q || (!buffer && size)) {
        dsysFctErrnoSet(q ? DSYS_ERR_ARGUMENT : DSYS_ERR_QUEUE_HANDLE);
        return vmosys::kFail32;
    }
    return Receive(*q, buffer, size, timeoutMs);
}

extern "C" uint16_t dsysMsgQClose(strDsysMsgQ* queue) {
    std::shared_ptr<Queue> q = queue ? Forget(queue) : nullptr;
    if (!q) return vmosys::Fail(DSYS_ERR_QUEUE_HANDLE);
    Shut(*q);
    return 0;
}

extern "C" uint16_t dsysMsgQDelete(strDsysMsgQ* queue) { return dsysMsgQClose(queue); }
