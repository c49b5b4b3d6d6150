// QeshService: the per-user session service behind the services library.
//
// It keeps, for one user's session, the programs registered by name, the
// workbench modes, the passwords entered for projects, resources and POUs
// (in memory only), the requests waiting for an answer and the editor
// programs being started. Programs reach it over a Unix-domain socket in the
// user's private runtime folder; a peer of another user is refused. The
// service is started by the first program that needs it and stops once no
// program has been connected for a moment.
//
// Usage: QeshService <runtime folder>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Qesh/QeshWire.h"

using namespace qesh;
using Clock = std::chrono::steady_clock;

namespace {

// Window messages the service sends on its own.
constexpr uint32_t kMsgOpenFile = 1035;        // open the file of the request
constexpr uint32_t kMsgTestMode = 1045;        // test mode on or off
constexpr uint32_t kMsgDebuggerObject = 1046;  // workbench: create or end the debugger
constexpr uint32_t kMsgModesChanged = 1092;    // read the modes again (wParam 0)

constexpr size_t kMaxClients = 1024;
constexpr size_t kMaxAttributes = 100000;
// A program whose unsent messages grow beyond this is dropped.
constexpr size_t kMaxOutput = 64u << 20;
// What the service keeps for one program; beyond it a request that would
// add to it is answered kBusy (QeshWire.h) and nothing is queued:
// - messages of other programs not yet read by it (so that a program that
//   floods another is refused, and the other, still reading, is not dropped);
constexpr size_t kMaxQueuedBytes = 4u << 20;
// - its requests waiting for other programs' answers;
constexpr int kMaxParked = 64;
// - the editors it is starting, and the files queued for one of them.
constexpr size_t kMaxLaunches = 16;
constexpr size_t kMaxQueuedFiles = 64;
constexpr auto kLinger = std::chrono::milliseconds(1000);
constexpr auto kLaunchTimeout = std::chrono::seconds(30);

volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

bool g_debug = false;
void Log(const std::string& text) {
    if (g_debug) std::fprintf(stderr, "QeshService: %s\n", text.c_str());
}

struct Client {
    int fd = -1;
    int32_t pid = 0;
    bool hello = false;
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
    int parked = 0;  // requests of this client that wait for another program
    bool dead = false;
};

struct Registration {
    uint64_t client = 0;
    std::string name;
};

// A request parked until its addressee answers.
struct Pending {
    uint64_t requester = 0;
    uint32_t seq = 0;
    uint64_t addressee = 0;
    std::string addresseeKey;
};

// An editor program started for a file and not registered yet.
struct Launch {
    uint64_t client = 0;
    int32_t pid = 0;
    std::string file;
    Clock::time_point started;
    std::vector<std::pair<int64_t, Context>> queued;
};

struct Attribute {
    std::string password;
    std::string second;
    int32_t status = 0;
};

// Wipes the texts of an entered attribute before they are replaced or
// dropped.
void WipeAttribute(Attribute& a) {
    WipeString(a.password);
    WipeString(a.second);
}

class Service {
public:
    explicit Service(int listenFd) : listen_(listenFd), idleSince_(Clock::now()) {}
    ~Service();
    void Run();

private:
    void Accept();
    void ReadFrom(uint64_t id);
    void Flush(uint64_t id);
    void Drop(uint64_t id);
    void Handle(uint64_t id, const std::vector<uint8_t>& body);
    void Reply(uint64_t id, uint32_t seq, Writer& payload);
    void Send(uint64_t id, const std::vector<uint8_t>& body);
    void Notify(uint64_t target, const Notification& n);
    // Delivers a notification to a registration; parks the request when the
    // sender is to wait for the answer. Returns true when a reply is owed now.
    void DeliverTo(uint64_t from, uint32_t seq, const Registration& reg, uint32_t message,
                   int64_t wParam, int64_t lParam, bool wait, const Context& ctx);
    void Release(uint32_t noteId, int32_t status, int32_t answer);
    int32_t Broadcast(uint64_t from, uint32_t message, int64_t wParam, int64_t lParam,
                      bool skipSelf, const Context& ctx);
    void PostTo(const std::string& key, uint32_t message, int64_t wParam, int64_t lParam);
    void ExpireLaunches();
    Client* Find(uint64_t id);
    // True when the program has kMaxQueuedBytes or more of messages waiting
    // to be sent to it.
    static bool Busy(const Client* c) { return c && c->out.size() >= kMaxQueuedBytes; }
    // A new notification with the next id (never 0).
    Notification NewNote(const std::string& addressee, uint32_t message, int64_t wParam, int64_t lParam,
                         const Context& ctx);

    // One request being handled: its program, sequence number and the
    // reader positioned on its arguments.
    struct Request {
        uint64_t id;
        uint32_t seq;
        Reader& in;
    };
    // What a handler leaves: the reply written into its writer (sent by
    // Handle), the reply already sent or owed to a later answer, or
    // malformed arguments (the program is dropped).
    enum class Outcome { Reply, Replied, Malformed };
    using RequestHandler = Outcome (Service::*)(Request& q, Writer& w);
    // The handler of a request kind; nullptr for an unknown one.
    static RequestHandler HandlerOf(Op op);
    // The program's pid: leaves the connection greeted.
    Outcome OnHello(Request& q, Writer& w);
    // Registers the name (free or already this program's); replies itself,
    // then hands the registered editor the files queued while it started.
    Outcome OnRegister(Request& q, Writer& w);
    // Removes the name when this program holds it.
    Outcome OnUnregister(Request& q, Writer& w);
    Outcome OnIsRegistered(Request& q, Writer& w);
    Outcome OnListRegistered(Request& q, Writer& w);
    // Delivers to one registration; the reply is owed when the sender waits
    // for the addressee's answer.
    Outcome OnDeliver(Request& q, Writer& w);
    // Notifies every registration; replies with how many.
    Outcome OnBroadcast(Request& q, Writer& w);
    // The addressee's answer: releases the request parked for it.
    Outcome OnAnswer(Request& q, Writer& w);
    // Releases the first request parked for this program under the name.
    Outcome OnFireComplete(Request& q, Writer& w);
    Outcome OnGetState(Request& q, Writer& w);
    // Leaves the edit mode set and the other programs told.
    Outcome OnSetEditMode(Request& q, Writer& w);
    // Leaves the test mode set, the workbench's debugger started or ended
    // and every program told.
    Outcome OnSetTestMode(Request& q, Writer& w);
    Outcome OnSetFlag(Request& q, Writer& w);
    Outcome OnSetProjectPath(Request& q, Writer& w);
    // Entered attributes, by kind, library and reference; their texts are
    // wiped whenever they are replaced or dropped.
    using AttributeKey = std::tuple<int32_t, int32_t, int32_t>;
    static AttributeKey ReadAttributeKey(Reader& r);
    Outcome OnAttrSet(Request& q, Writer& w);
    Outcome OnAttrGet(Request& q, Writer& w);
    Outcome OnAttrFree(Request& q, Writer& w);
    // Opens a file in an editor: delivered to the registered editor (reply
    // owed), else the editor is to be launched or the file queued for it.
    Outcome OnEdit(Request& q, Writer& w);
    // The pid of a launched editor, or its failure (the launch is dropped).
    Outcome OnLaunchResult(Request& q, Writer& w);

    int listen_;
    std::map<uint64_t, Client> clients_;
    uint64_t nextClient_ = 1;
    // The program whose frames are being handled: its replies are sent
    // together once every whole frame read is handled (0: none).
    uint64_t reading_ = 0;
    std::map<std::string, Registration> regs_;
    std::map<uint32_t, Pending> pending_;
    uint32_t nextNote_ = 1;
    std::map<std::string, Launch> launches_;
    std::map<AttributeKey, Attribute> attrs_;
    State state_;
    Clock::time_point idleSince_;
};

Service::~Service() {
    for (auto& [key, a] : attrs_) WipeAttribute(a);
    for (auto& [id, c] : clients_)
        if (c.fd >= 0) ::close(c.fd);
}

Client* Service::Find(uint64_t id) {
    auto it = clients_.find(id);
    return it == clients_.end() || it->second.dead ? nullptr : &it->second;
}

void Service::Run() {
    for (;;) {
        if (g_stop) return;
        std::vector<pollfd> fds;
        std::vector<uint64_t> ids;
        fds.push_back({listen_, POLLIN, 0});
        ids.push_back(0);
        for (auto& [id, c] : clients_) {
            short ev = POLLIN;
            if (!c.out.empty()) ev |= POLLOUT;
            fds.push_back({c.fd, ev, 0});
            ids.push_back(id);
        }
        int n = ::poll(fds.data(), fds.size(), 250);
        if (n < 0 && errno != EINTR) return;
        if (n > 0) {
            if (fds[0].revents & POLLIN) Accept();
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!Find(ids[i])) continue;
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(ids[i]);
                if (Find(ids[i]) && (fds[i].revents & POLLOUT)) Flush(ids[i]);
            }
        }
        for (auto it = clients_.begin(); it != clients_.end();) {
            if (it->second.dead) {
                ::close(it->second.fd);
                it = clients_.erase(it);
            } else {
                ++it;
            }
        }
        ExpireLaunches();
        if (clients_.empty()) {
            if (Clock::now() - idleSince_ >= kLinger) return;
        } else {
            idleSince_ = Clock::now();
        }
    }
}

void Service::Accept() {
    int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (PeerUid(fd) != static_cast<long>(::getuid()) || clients_.size() >= kMaxClients) {
        Log("refused a connection");
        ::close(fd);
        return;
    }
    Client c;
    c.fd = fd;
    clients_.emplace(nextClient_++, std::move(c));
}

void Service::ReadFrom(uint64_t id) {
    Client* c = Find(id);
    uint8_t buf[65536];
    for (;;) {
        ssize_t r = ::read(c->fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (r <= 0) {
            Drop(id);
            return;
        }
        c->in.insert(c->in.end(), buf, buf + r);
        if (c->in.size() > kMaxFrame + 4 + sizeof buf) break;
    }
    // Take every whole frame; what they answer goes out in one send.
    reading_ = id;
    size_t pos = 0;
    while (Find(id) && c->in.size() - pos >= 4) {
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(c->in[pos + i]) << (8 * i);
        if (n == 0 || n > kMaxFrame) {
            Drop(id);
            reading_ = 0;
            return;
        }
        if (c->in.size() - pos - 4 < n) break;
        std::vector<uint8_t> body(c->in.begin() + static_cast<long>(pos + 4),
                                  c->in.begin() + static_cast<long>(pos + 4 + n));
        pos += 4 + n;
        Handle(id, body);
        Wipe(body.data(), body.size());
        c = Find(id);
    }
    reading_ = 0;
    if ((c = Find(id)) != nullptr) {
        Wipe(c->in.data(), pos);
        c->in.erase(c->in.begin(), c->in.begin() + static_cast<long>(pos));
        Flush(id);
    }
}

void Service::Send(uint64_t id, const std::vector<uint8_t>& body) {
    Client* c = Find(id);
    if (!c) return;
    std::vector<uint8_t> frame = MakeFrame(body);
    c->out.insert(c->out.end(), frame.begin(), frame.end());
    Wipe(frame.data(), frame.size());
    if (c->out.size() > kMaxOutput) {
        Log("a program does not read its messages; dropped");
        Drop(id);
        return;
    }
    if (id != reading_) Flush(id);
}

void Service::Flush(uint64_t id) {
    Client* c = Find(id);
    if (!c) return;
    size_t done = 0;
    while (done < c->out.size()) {
        ssize_t w = ::send(c->fd, c->out.data() + done, c->out.size() - done, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (w <= 0) {
            Drop(id);
            return;
        }
        done += static_cast<size_t>(w);
    }
    Wipe(c->out.data(), done);
    c->out.erase(c->out.begin(), c->out.begin() + static_cast<long>(done));
}

void Service::Drop(uint64_t id) {
    auto it = clients_.find(id);
    if (it == clients_.end() || it->second.dead) return;
    it->second.dead = true;
    // Replies owed for the frames handled before the one that ends the
    // connection still go out, as far as the socket takes them now.
    if (id == reading_ && !it->second.out.empty()) {
        const std::vector<uint8_t>& out = it->second.out;
        for (size_t done = 0; done < out.size();) {
            const ssize_t w = ::send(it->second.fd, out.data() + done, out.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
    }
    ::shutdown(it->second.fd, SHUT_RDWR);
    Log("program " + std::to_string(it->second.pid) + " has gone");
    for (auto r = regs_.begin(); r != regs_.end();)
        r = r->second.client == id ? regs_.erase(r) : std::next(r);
    // Requests waiting for this program get the failure answer; its own
    // waiting requests are forgotten.
    std::vector<uint32_t> release;
    for (auto p = pending_.begin(); p != pending_.end();) {
        if (p->second.requester == id) {
            p = pending_.erase(p);
        } else {
            if (p->second.addressee == id) release.push_back(p->first);
            ++p;
        }
    }
    for (uint32_t note : release) Release(note, 0, 0);
    for (auto l = launches_.begin(); l != launches_.end();)
        l = (l->second.client == id && l->second.pid == 0) ? launches_.erase(l) : std::next(l);
}

void Service::Reply(uint64_t id, uint32_t seq, Writer& payload) {
    Writer w;
    w.U8(static_cast<uint8_t>(FrameKind::Reply)).U32(seq);
    std::vector<uint8_t>& body = w.Buffer();
    body.insert(body.end(), payload.Buffer().begin(), payload.Buffer().end());
    Send(id, body);
    w.Wipe();
    payload.Wipe();
}

void Service::Notify(uint64_t target, const Notification& n) {
    Writer w;
    w.U8(static_cast<uint8_t>(FrameKind::Notification)).Note(n);
    Send(target, w.Buffer());
    w.Wipe();
}

void Service::DeliverTo(uint64_t from, uint32_t seq, const Registration& reg, uint32_t message,
                        int64_t wParam, int64_t lParam, bool wait, const Context& ctx) {
    Client* target = Find(reg.client);
    const Client* sender = Find(from);
    if (Busy(target) || (wait && sender && sender->parked >= kMaxParked)) {
        Log("a queue is full; request refused");
        Writer w;
        w.I32(kBusy).I32(0);
        Reply(from, seq, w);
        return;
    }
    // A program that itself waits for an answer gets the message queued, so
    // that two programs never wait for each other.
    bool sync = wait && target && reg.client != from && target->parked == 0;
    Notification n = NewNote(reg.name, message, wParam, lParam, ctx);
    n.needsAnswer = sync;
    if (sync) {
        pending_[n.id] = Pending{from, seq, reg.client, NameKey(reg.name)};
        if (Client* c = Find(from)) c->parked++;
    }
    Notify(reg.client, n);
    if (!sync) {
        Writer w;
        w.I32(1).I32(1);
        Reply(from, seq, w);
    }
}

void Service::Release(uint32_t noteId, int32_t status, int32_t answer) {
    auto it = pending_.find(noteId);
    if (it == pending_.end()) return;
    Pending p = it->second;
    pending_.erase(it);
    if (Client* c = Find(p.requester)) {
        if (c->parked > 0) c->parked--;
        Writer w;
        w.I32(status).I32(answer);
        Reply(p.requester, p.seq, w);
    }
}

int32_t Service::Broadcast(uint64_t from, uint32_t message, int64_t wParam, int64_t lParam,
                           bool skipSelf, const Context& ctx) {
    int32_t count = 0;
    std::vector<Registration> targets;
    for (auto& [key, reg] : regs_)
        if (!(skipSelf && reg.client == from) && !Busy(Find(reg.client))) targets.push_back(reg);
    for (const Registration& reg : targets) {
        Notify(reg.client, NewNote(reg.name, message, wParam, lParam, ctx));
        ++count;
    }
    return count;
}

void Service::PostTo(const std::string& key, uint32_t message, int64_t wParam, int64_t lParam) {
    auto it = regs_.find(key);
    if (it == regs_.end()) return;
    Notify(it->second.client, NewNote(it->second.name, message, wParam, lParam, Context{}));
}

Notification Service::NewNote(const std::string& addressee, uint32_t message, int64_t wParam, int64_t lParam,
                              const Context& ctx) {
    Notification n;
    n.id = nextNote_++;
    if (nextNote_ == 0) nextNote_ = 1;
    n.addressee = addressee;
    n.message = message;
    n.wParam = wParam;
    n.lParam = lParam;
    n.context = ctx;
    return n;
}

void Service::ExpireLaunches() {
    auto now = Clock::now();
    for (auto it = launches_.begin(); it != launches_.end();) {
        const Launch& l = it->second;
        bool gone = l.pid > 0 && ::kill(l.pid, 0) != 0 && errno == ESRCH;
        if (gone || now - l.started > kLaunchTimeout) {
            Log("editor " + it->first + " did not register");
            it = launches_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------------------
// Requests: one handler a request kind

Service::RequestHandler Service::HandlerOf(Op op) {
    static const std::map<Op, RequestHandler> handlers = {
        {Op::Hello, &Service::OnHello},
        {Op::Register, &Service::OnRegister},
        {Op::Unregister, &Service::OnUnregister},
        {Op::IsRegistered, &Service::OnIsRegistered},
        {Op::ListRegistered, &Service::OnListRegistered},
        {Op::Deliver, &Service::OnDeliver},
        {Op::Broadcast, &Service::OnBroadcast},
        {Op::Answer, &Service::OnAnswer},
        {Op::FireComplete, &Service::OnFireComplete},
        {Op::GetState, &Service::OnGetState},
        {Op::SetEditMode, &Service::OnSetEditMode},
        {Op::SetTestMode, &Service::OnSetTestMode},
        {Op::SetFlag, &Service::OnSetFlag},
        {Op::SetProjectPath, &Service::OnSetProjectPath},
        {Op::AttrSet, &Service::OnAttrSet},
        {Op::AttrGet, &Service::OnAttrGet},
        {Op::AttrFree, &Service::OnAttrFree},
        {Op::Edit, &Service::OnEdit},
        {Op::LaunchResult, &Service::OnLaunchResult},
    };
    auto it = handlers.find(op);
    return it == handlers.end() ? nullptr : it->second;
}

void Service::Handle(uint64_t id, const std::vector<uint8_t>& body) {
    Client* c = Find(id);
    Reader r(body.data(), body.size());
    if (static_cast<FrameKind>(r.U8()) != FrameKind::Request) return Drop(id);
    Request request{id, r.U32(), r};
    Op op = static_cast<Op>(r.U32());
    if (!r.Ok() || (!c->hello && op != Op::Hello)) return Drop(id);
    const RequestHandler handler = HandlerOf(op);
    if (!handler) return Drop(id);
    Writer w;
    switch ((this->*handler)(request, w)) {
        case Outcome::Reply:
            Reply(id, request.seq, w);
            break;
        case Outcome::Replied:
            break;
        case Outcome::Malformed:
            Drop(id);
            break;
    }
}

Service::Outcome Service::OnHello(Request& q, Writer& w) {
    Client* c = Find(q.id);
    c->pid = q.in.I32();
    if (!q.in.Ok()) return Outcome::Malformed;
    c->hello = true;
    w.U32(kProtocolVersion).I32(static_cast<int32_t>(::getpid()));
    return Outcome::Reply;
}

Service::Outcome Service::OnRegister(Request& q, Writer& w) {
    std::string name = q.in.Str(64);
    if (!q.in.Ok()) return Outcome::Malformed;
    std::string key = NameKey(name);
    auto it = regs_.find(key);
    bool ok = !name.empty() && (it == regs_.end() || it->second.client == q.id);
    if (ok) {
        regs_[key] = Registration{q.id, name};
        Log("registered " + name);
    }
    w.I32(ok ? 1 : 0);
    Reply(q.id, q.seq, w);
    // Files asked for while the editor was starting.
    if (auto l = launches_.find(key); ok && l != launches_.end()) {
        std::vector<std::pair<int64_t, Context>> queued = std::move(l->second.queued);
        launches_.erase(l);
        for (auto& [wParam, ctx] : queued) Notify(q.id, NewNote(name, kMsgOpenFile, wParam, 0, ctx));
    }
    return Outcome::Replied;
}

Service::Outcome Service::OnUnregister(Request& q, Writer& w) {
    std::string key = NameKey(q.in.Str(64));
    if (!q.in.Ok()) return Outcome::Malformed;
    auto it = regs_.find(key);
    bool ok = it != regs_.end() && it->second.client == q.id;
    if (ok) regs_.erase(it);
    w.I32(ok ? 1 : 0);
    return Outcome::Reply;
}

Service::Outcome Service::OnIsRegistered(Request& q, Writer& w) {
    std::string key = NameKey(q.in.Str(64));
    if (!q.in.Ok()) return Outcome::Malformed;
    w.I32(regs_.count(key) ? 1 : 0);
    return Outcome::Reply;
}

Service::Outcome Service::OnListRegistered(Request&, Writer& w) {
    w.U32(static_cast<uint32_t>(regs_.size()));
    for (auto& [key, reg] : regs_) w.Str(reg.name);
    return Outcome::Reply;
}

Service::Outcome Service::OnDeliver(Request& q, Writer& w) {
    std::string addressee = q.in.Str(64);
    uint32_t message = q.in.U32();
    int64_t wParam = q.in.I64(), lParam = q.in.I64();
    uint32_t flags = q.in.U32();
    Context ctx = q.in.Ctx();
    if (!q.in.Ok()) return Outcome::Malformed;
    auto it = regs_.find(NameKey(addressee));
    if (it == regs_.end()) {
        w.I32(0).I32(0);
        return Outcome::Reply;
    }
    if ((flags & kSkipSelf) && it->second.client == q.id) {
        w.I32(2).I32(0);
        return Outcome::Reply;
    }
    Registration reg = it->second;
    DeliverTo(q.id, q.seq, reg, message, wParam, lParam, (flags & kWaitAnswer) != 0, ctx);
    return Outcome::Replied;
}

Service::Outcome Service::OnBroadcast(Request& q, Writer& w) {
    uint32_t message = q.in.U32();
    int64_t wParam = q.in.I64(), lParam = q.in.I64();
    uint32_t flags = q.in.U32();
    Context ctx = q.in.Ctx();
    if (!q.in.Ok()) return Outcome::Malformed;
    w.I32(Broadcast(q.id, message, wParam, lParam, (flags & kSkipSelf) != 0, ctx));
    return Outcome::Reply;
}

Service::Outcome Service::OnAnswer(Request& q, Writer& w) {
    uint32_t note = q.in.U32();
    int32_t result = q.in.I32();
    if (!q.in.Ok()) return Outcome::Malformed;
    auto it = pending_.find(note);
    bool ok = it != pending_.end() && it->second.addressee == q.id;
    if (ok) Release(note, 1, result);
    w.I32(ok ? 1 : 0);
    return Outcome::Reply;
}

Service::Outcome Service::OnFireComplete(Request& q, Writer& w) {
    std::string key = NameKey(q.in.Str(64));
    if (!q.in.Ok()) return Outcome::Malformed;
    uint32_t found = 0;
    for (auto& [note, p] : pending_)
        if (p.addressee == q.id && p.addresseeKey == key) {
            found = note;
            break;
        }
    if (found) Release(found, 1, 1);
    w.I32(found ? 1 : 0);
    return Outcome::Reply;
}

Service::Outcome Service::OnGetState(Request&, Writer& w) {
    w.St(state_);
    return Outcome::Reply;
}

Service::Outcome Service::OnSetEditMode(Request& q, Writer& w) {
    int32_t mode = q.in.I32();
    if (!q.in.Ok()) return Outcome::Malformed;
    state_.editMode = mode;
    Broadcast(q.id, kMsgModesChanged, 0, 0, true, Context{});
    w.I32(1);
    return Outcome::Reply;
}

Service::Outcome Service::OnSetTestMode(Request& q, Writer& w) {
    int32_t start = q.in.I32(), simulate = q.in.I32();
    if (!q.in.Ok()) return Outcome::Malformed;
    if (start) {
        state_.testMode = 1;
        state_.simulate = simulate;
        PostTo("zam", kMsgDebuggerObject, 1, simulate);
        Broadcast(q.id, kMsgTestMode, 1, simulate, false, Context{});
    } else {
        state_.testMode = 0;
        state_.simulate = 0;
        Broadcast(q.id, kMsgTestMode, 0, simulate, false, Context{});
        PostTo("zam", kMsgDebuggerObject, 0, 0);
    }
    w.I32(1);
    return Outcome::Reply;
}

Service::Outcome Service::OnSetFlag(Request& q, Writer& w) {
    auto which = static_cast<Flag>(q.in.U32());
    int32_t value = q.in.I32();
    if (!q.in.Ok()) return Outcome::Malformed;
    if (which == Flag::AdvancedOptions) state_.advancedOptions = value;
    if (which == Flag::Composite1499) state_.composite1499 = value;
    w.I32(1);
    return Outcome::Reply;
}

Service::Outcome Service::OnSetProjectPath(Request& q, Writer& w) {
    std::string path = q.in.Str();
    if (!q.in.Ok()) return Outcome::Malformed;
    state_.projectPath = path;
    w.I32(1);
    return Outcome::Reply;
}

Service::AttributeKey Service::ReadAttributeKey(Reader& r) {
    int32_t kind = r.I32(), lib = r.I32(), ref = r.I32();
    return std::make_tuple(kind, lib, ref);
}

Service::Outcome Service::OnAttrSet(Request& q, Writer& w) {
    AttributeKey key = ReadAttributeKey(q.in);
    std::string password = q.in.Str(), second = q.in.Str();
    int32_t status = q.in.I32();
    if (!q.in.Ok()) return Outcome::Malformed;
    bool ok = attrs_.count(key) || attrs_.size() < kMaxAttributes;
    if (ok) {
        Attribute& a = attrs_[key];
        WipeAttribute(a);
        a.password = password;
        a.second = second;
        a.status = status;
    }
    WipeString(password);
    WipeString(second);
    w.I32(ok ? 1 : 0);
    return Outcome::Reply;
}

Service::Outcome Service::OnAttrGet(Request& q, Writer& w) {
    AttributeKey key = ReadAttributeKey(q.in);
    if (!q.in.Ok()) return Outcome::Malformed;
    auto it = attrs_.find(key);
    if (it == attrs_.end())
        w.I32(0).Str("").Str("").I32(0);
    else
        w.I32(1).Str(it->second.password).Str(it->second.second).I32(it->second.status);
    return Outcome::Reply;
}

Service::Outcome Service::OnAttrFree(Request& q, Writer& w) {
    AttributeKey key = ReadAttributeKey(q.in);
    if (!q.in.Ok()) return Outcome::Malformed;
    auto it = attrs_.find(key);
    if (it != attrs_.end()) {
        WipeAttribute(it->second);
        attrs_.erase(it);
    }
    w.I32(1);
    return Outcome::Reply;
}

Service::Outcome Service::OnEdit(Request& q, Writer& w) {
    std::string editor = q.in.Str(64);
    std::string file = q.in.Str();
    int64_t wParam = q.in.I64();
    Context ctx = q.in.Ctx();
    if (!q.in.Ok()) return Outcome::Malformed;
    std::string key = NameKey(editor);
    if (auto it = regs_.find(key); it != regs_.end()) {
        Registration reg = it->second;
        DeliverTo(q.id, q.seq, reg, kMsgOpenFile, wParam, 0, true, ctx);
        return Outcome::Replied;
    }
    ExpireLaunches();
    auto l = launches_.find(key);
    const bool full =
        l == launches_.end()
            ? std::count_if(launches_.begin(), launches_.end(),
                            [&](const auto& e) { return e.second.client == q.id; }) >=
                  static_cast<long>(kMaxLaunches)
            : l->second.queued.size() >= kMaxQueuedFiles;
    if (full) {
        Log("a queue is full; request refused");
        w.I32(kBusy).I32(0);
    } else if (l == launches_.end()) {
        Launch launch;
        launch.client = q.id;
        launch.file = file;
        launch.started = Clock::now();
        launches_[key] = std::move(launch);
        w.I32(static_cast<int32_t>(EditAction::Launch)).I32(0);
    } else {
        // The editor is starting: it opens its own file; any other
        // file is handed to it once it has registered.
        if (NameKey(l->second.file) != NameKey(file) || wParam != 0)
            l->second.queued.emplace_back(wParam, ctx);
        w.I32(static_cast<int32_t>(EditAction::Queued)).I32(0);
    }
    return Outcome::Reply;
}

Service::Outcome Service::OnLaunchResult(Request& q, Writer& w) {
    std::string key = NameKey(q.in.Str(64));
    int32_t pid = q.in.I32();
    if (!q.in.Ok()) return Outcome::Malformed;
    if (auto l = launches_.find(key); l != launches_.end() && l->second.client == q.id) {
        if (pid <= 0)
            launches_.erase(l);
        else
            l->second.pid = pid;
    }
    w.I32(1);
    return Outcome::Reply;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: QeshService <runtime folder>\n"
        "The per-user session service of the services library; the first program that\n"
        "needs it starts it with the user's private runtime folder.\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    g_debug = std::getenv("VELMORA_QESH_DEBUG") != nullptr;
    ::umask(077);
    std::optional<std::string> folder = RuntimeFolder();
    if (!folder || *folder != argv[1]) {
        std::fprintf(stderr, "QeshService: %s is not this user's runtime folder\n", argv[1]);
        return 1;
    }
    // One service per user session: the lock is held for the service's life.
    int lock = ::open(LockPath(*folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        Log("another service runs");
        return 0;
    }
    std::string path = SocketPath(*folder);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return 1;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    ::unlink(path.c_str());  // left by a service that did not end cleanly
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, 64) != 0) {
        Log(std::string("cannot listen: ") + std::strerror(errno));
        return 1;
    }
    ::chmod(path.c_str(), 0600);

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    {
        Service service(fd);
        service.Run();
    }
    // Remove the socket before giving the lock up, so that a new service
    // never finds a socket nobody answers.
    ::unlink(path.c_str());
    ::close(fd);
    ::close(lock);
    return 0;
}
