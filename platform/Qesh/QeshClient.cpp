#include "platform/Qesh/QeshClient.h"

#include <algorithm>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace qesh {
namespace {

constexpr auto kCallTimeout = std::chrono::seconds(10);
// How long a program waits for the session service it starts: on a busy
// machine a service started a moment ago needs more than a few seconds
// before it answers, and a program that gave up then did not start at all.
constexpr auto kConnectTimeout = std::chrono::seconds(30);
constexpr auto kRetryPause = std::chrono::seconds(2);
constexpr int kHelloTimeoutMs = 5000;

// Shuts the connection down when the process ends, before the library's
// objects go.
struct ExitGuard {
    ~ExitGuard();
};

bool ReadWithTimeout(int fd, std::vector<uint8_t>& body, int timeoutMs) {
    pollfd pfd{fd, POLLIN, 0};
    int n;
    do {
        n = ::poll(&pfd, 1, timeoutMs);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    return ReadFrame(fd, body);
}

void UnblockSignalsInChild() {
    sigset_t all;
    sigemptyset(&all);
    ::sigprocmask(SIG_SETMASK, &all, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
}

std::vector<char*> Argv(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

bool ReadInt(int fd, int32_t& v) {
    uint8_t* p = reinterpret_cast<uint8_t*>(&v);
    size_t got = 0;
    while (got < sizeof v) {
        ssize_t r = ::read(fd, p + got, sizeof v - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Processes

int32_t SpawnDetached(const std::string& path, const std::vector<std::string>& args, bool quiet) {
    std::vector<char*> argv = Argv(args);
    int devNull = quiet ? ::open("/dev/null", O_RDWR | O_CLOEXEC) : -1;
    int pipeFd[2];
    if (::pipe2(pipeFd, O_CLOEXEC) != 0) {
        if (devNull >= 0) ::close(devNull);
        return 0;
    }
    pid_t middle = ::fork();
    if (middle == 0) {
        // Only async-signal-safe calls from here to exec.
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            UnblockSignalsInChild();
            if (devNull >= 0) {
                ::dup2(devNull, 0);
                ::dup2(devNull, 1);
                ::dup2(devNull, 2);
            }
            ::execv(path.c_str(), argv.data());
            int32_t e = errno;
            (void)!::write(pipeFd[1], &e, sizeof e);
            ::_exit(127);
        }
        int32_t pid = grandchild > 0 ? grandchild : 0;
        (void)!::write(pipeFd[1], &pid, sizeof pid);
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    if (devNull >= 0) ::close(devNull);
    int32_t pid = 0;
    if (middle > 0) {
        int status = 0;
        while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
        }
        int32_t failure = 0;
        if (!ReadInt(pipeFd[0], pid)) pid = 0;
        if (pid > 0 && ReadInt(pipeFd[0], failure)) pid = 0;  // exec failed
    }
    ::close(pipeFd[0]);
    return pid;
}

int32_t SpawnChild(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv = Argv(args);
    int pipeFd[2];
    if (::pipe2(pipeFd, O_CLOEXEC) != 0) return 0;
    pid_t pid = ::fork();
    if (pid == 0) {
        UnblockSignalsInChild();
        ::execv(path.c_str(), argv.data());
        int32_t e = errno;
        (void)!::write(pipeFd[1], &e, sizeof e);
        ::_exit(127);
    }
    ::close(pipeFd[1]);
    int32_t failure = 0;
    if (pid > 0 && ReadInt(pipeFd[0], failure)) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid = 0;
    }
    ::close(pipeFd[0]);
    return pid > 0 ? pid : 0;
}

std::string LibraryFolder() {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) || !info.dli_fname) return "";
    char real[PATH_MAX];
    std::string file = ::realpath(info.dli_fname, real) ? real : info.dli_fname;
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

// ---------------------------------------------------------------------------
// Client

Client& Client::Instance() {
    // Never destroyed: other libraries may still call in while the process
    // ends. The exit guard closes the connection and stops the reader.
    static Client* client = new Client();
    static ExitGuard guard;
    return *client;
}

ExitGuard::~ExitGuard() { Client::AtExit(); }

void Client::AtExit() {
    Client& c = Instance();
    std::unique_lock<std::mutex> lock(c.mutex_);
    c.exiting_ = true;
    c.CloseLocked(lock);
}

Client::Client() { eventFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

void Client::CloseLocked(std::unique_lock<std::mutex>& lock) {
    int fd = fd_;
    std::thread reader = std::move(reader_);
    fd_ = -1;
    broken_ = true;
    ++generation_;
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    cv_.notify_all();
    lock.unlock();
    if (reader.joinable()) reader.join();
    if (fd >= 0) ::close(fd);
    lock.lock();
}

bool Client::ConnectOnce(const std::string& folder, bool startService) {
    std::string path = SocketPath(folder);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        if (startService) {
            std::string service = LibraryFolder() + "/QeshService";
            SpawnDetached(service, {service, folder}, std::getenv("VELMORA_QESH_DEBUG") == nullptr);
        }
        return false;
    }
    // The service must run under this user.
    if (PeerUid(fd) != static_cast<long>(::getuid())) {
        ::close(fd);
        return false;
    }
    Writer hello;
    hello.U8(static_cast<uint8_t>(FrameKind::Request)).U32(0).U32(static_cast<uint32_t>(Op::Hello));
    hello.I32(static_cast<int32_t>(::getpid()));
    std::vector<uint8_t> body;
    if (!SendFrame(fd, hello.Buffer()) || !ReadWithTimeout(fd, body, kHelloTimeoutMs)) {
        ::close(fd);
        return false;
    }
    Reader r(body.data(), body.size());
    bool ok = static_cast<FrameKind>(r.U8()) == FrameKind::Reply && r.U32() == 0 &&
              r.U32() == kProtocolVersion;
    int32_t servicePid = r.I32();
    if (!ok || !r.Ok()) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    broken_ = false;
    servicePid_ = servicePid;
    uint64_t generation = ++generation_;
    reader_ = std::thread([this, fd, generation] { ReaderLoop(fd, generation); });
    return true;
}

bool Client::EnsureConnectedLocked(std::unique_lock<std::mutex>& lock, Start start) {
    if (!broken_) return true;
    if (exiting_) return false;
    if (reader_.joinable() || fd_ >= 0) CloseLocked(lock);
    if (!broken_) return true;  // another thread connected meanwhile
    std::optional<std::string> folder = RuntimeFolder();
    if (!folder) return false;
    bool mayStart = start == Start::Yes || !names_.empty();
    if (!mayStart) return ConnectOnce(*folder, false);
    auto now = std::chrono::steady_clock::now();
    if (failedBefore_ && now - lastFailure_ < kRetryPause) return false;
    std::string service = LibraryFolder() + "/QeshService";
    if (::access(service.c_str(), X_OK) != 0) return false;
    auto deadline = now + kConnectTimeout;
    auto nextStart = now;
    for (;;) {
        bool spawn = std::chrono::steady_clock::now() >= nextStart;
        if (spawn) nextStart = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        if (ConnectOnce(*folder, spawn)) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            failedBefore_ = true;
            lastFailure_ = std::chrono::steady_clock::now();
            return false;
        }
        ::usleep(20000);
    }
    failedBefore_ = false;
    // A new service knows nothing of this program: register it again.
    std::vector<std::string> names = names_;
    names_.clear();
    for (const std::string& name : names) {
        Writer w;
        w.Str(name);
        auto reply = CallLocked(lock, Op::Register, w.Buffer(), false);
        if (reply) {
            Reader r(reply->data(), reply->size());
            if (r.I32() == 1) names_.push_back(name);
        }
    }
    return !broken_;
}

std::optional<std::vector<uint8_t>> Client::CallLocked(std::unique_lock<std::mutex>& lock, Op op,
                                                       const std::vector<uint8_t>& payload,
                                                       bool longWait, Start start) {
    if (!EnsureConnectedLocked(lock, start)) return std::nullopt;
    uint32_t seq = nextSeq_++;
    if (nextSeq_ == 0) nextSeq_ = 1;
    Writer w;
    w.U8(static_cast<uint8_t>(FrameKind::Request)).U32(seq).U32(static_cast<uint32_t>(op));
    w.Buffer().insert(w.Buffer().end(), payload.begin(), payload.end());
    waiting_.insert(seq);
    bool sent = SendFrame(fd_, w.Buffer());
    w.Wipe();
    if (!sent) {
        waiting_.erase(seq);
        CloseLocked(lock);
        return std::nullopt;
    }
    uint64_t generation = generation_;
    auto done = [&] { return replies_.count(seq) || broken_ || generation_ != generation; };
    bool timedOut = false;
    if (longWait)
        cv_.wait(lock, done);
    else
        timedOut = !cv_.wait_for(lock, kCallTimeout, done);
    waiting_.erase(seq);
    auto it = replies_.find(seq);
    if (it != replies_.end()) {
        std::vector<uint8_t> reply = std::move(it->second);
        replies_.erase(it);
        return reply;
    }
    // A service that does not answer in time is given up.
    if (timedOut && generation_ == generation) CloseLocked(lock);
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> Client::Call(Op op, Writer& payload, bool longWait,
                                                 Start start) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto reply = CallLocked(lock, op, payload.Buffer(), longWait, start);
    payload.Wipe();
    return reply;
}

std::vector<std::optional<std::vector<uint8_t>>> Client::CallEach(Op op, std::vector<Writer>& payloads,
                                                                  Start start) {
    // A batch's replies stay well below what the socket holds while the
    // reader thread waits for the lock, so neither side blocks the other.
    constexpr size_t kBatch = 256;
    std::vector<std::optional<std::vector<uint8_t>>> replies(payloads.size());
    std::unique_lock<std::mutex> lock(mutex_);
    for (size_t first = 0; first < payloads.size(); first += kBatch) {
        if (!EnsureConnectedLocked(lock, start)) break;
        const size_t end = std::min(payloads.size(), first + kBatch);
        std::vector<std::vector<uint8_t>> bodies;
        std::vector<uint32_t> seqs;
        for (size_t i = first; i < end; ++i) {
            const uint32_t seq = nextSeq_++;
            if (nextSeq_ == 0) nextSeq_ = 1;
            Writer w;
            w.U8(static_cast<uint8_t>(FrameKind::Request)).U32(seq).U32(static_cast<uint32_t>(op));
            w.Buffer().insert(w.Buffer().end(), payloads[i].Buffer().begin(), payloads[i].Buffer().end());
            payloads[i].Wipe();
            bodies.push_back(std::move(w.Buffer()));
            seqs.push_back(seq);
            waiting_.insert(seq);
        }
        const bool sent = SendFrames(fd_, bodies);
        for (auto& body : bodies) Wipe(body.data(), body.size());
        if (!sent) {
            for (uint32_t seq : seqs) waiting_.erase(seq);
            CloseLocked(lock);
            break;
        }
        const uint64_t generation = generation_;
        auto done = [&] {
            if (broken_ || generation_ != generation) return true;
            for (uint32_t seq : seqs)
                if (!replies_.count(seq)) return false;
            return true;
        };
        const bool timedOut = !cv_.wait_for(lock, kCallTimeout, done);
        for (size_t i = 0; i < seqs.size(); ++i) {
            waiting_.erase(seqs[i]);
            auto it = replies_.find(seqs[i]);
            if (it == replies_.end()) continue;
            replies[first + i] = std::move(it->second);
            replies_.erase(it);
        }
        if (timedOut && generation_ == generation) {
            CloseLocked(lock);
            break;
        }
        if (broken_ || generation_ != generation) break;
    }
    for (auto& payload : payloads) payload.Wipe();
    return replies;
}

void Client::ReaderLoop(int fd, uint64_t generation) {
    std::vector<uint8_t> body;
    FrameReader frames(fd);
    // The callers waiting are woken once the replies that came together are
    // all in, not at each one.
    bool answered = false;
    while (frames.Next(body)) {
        Reader r(body.data(), body.size());
        auto kind = static_cast<FrameKind>(r.U8());
        if (kind == FrameKind::Reply) {
            uint32_t seq = r.U32();
            if (!r.Ok()) break;
            std::lock_guard<std::mutex> lock(mutex_);
            if (waiting_.count(seq)) {
                replies_[seq].assign(body.begin() + 5, body.end());
                answered = true;
            }
        } else if (kind == FrameKind::Notification) {
            Notification n = r.Note();
            if (!r.Ok()) break;
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(n));
            uint64_t one = 1;
            (void)!::write(eventFd_, &one, sizeof one);
        } else {
            break;
        }
        Wipe(body.data(), body.size());
        if (answered && !frames.HasFrame()) {
            cv_.notify_all();
            answered = false;
        }
    }
    Wipe(body.data(), body.size());
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation_ == generation) {
        broken_ = true;
        cv_.notify_all();
    }
}

bool Client::Register(const std::string& name) {
    std::unique_lock<std::mutex> lock(mutex_);
    Writer w;
    w.Str(name);
    auto reply = CallLocked(lock, Op::Register, w.Buffer(), false);
    if (!reply) return false;
    Reader r(reply->data(), reply->size());
    bool ok = r.I32() == 1 && r.Ok();
    if (ok) {
        bool known = false;
        for (const std::string& n : names_) known = known || NameKey(n) == NameKey(name);
        if (!known) names_.push_back(name);
    }
    return ok;
}

bool Client::Unregister(const std::string& name) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (auto it = names_.begin(); it != names_.end();)
        it = NameKey(*it) == NameKey(name) ? names_.erase(it) : std::next(it);
    if (broken_) return false;
    Writer w;
    w.Str(name);
    auto reply = CallLocked(lock, Op::Unregister, w.Buffer(), false);
    if (!reply) return false;
    Reader r(reply->data(), reply->size());
    return r.I32() == 1;
}

int Client::NotifyFd() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (eventFd_ < 0 || !EnsureConnectedLocked(lock, Start::Yes)) return -1;
    return eventFd_;
}

bool Client::Poll(Notification& out) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (current_ && current_->needsAnswer && !currentAnswered_) {
        // A handler that forgot to answer must not keep its sender waiting.
        currentAnswered_ = true;
        Writer w;
        w.U32(current_->id).I32(0);
        CallLocked(lock, Op::Answer, w.Buffer(), false, Start::IfNeeded);
    }
    if (queue_.empty()) {
        uint64_t count;
        (void)!::read(eventFd_, &count, sizeof count);
        return false;
    }
    current_ = std::move(queue_.front());
    queue_.pop_front();
    currentAnswered_ = false;
    if (queue_.empty()) {
        uint64_t count;
        (void)!::read(eventFd_, &count, sizeof count);
    }
    out = *current_;
    return true;
}

void Client::Answer(uint32_t id, int32_t result) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (current_ && current_->id == id) {
        if (currentAnswered_ || !current_->needsAnswer) {
            currentAnswered_ = true;
            return;
        }
        currentAnswered_ = true;
    }
    Writer w;
    w.U32(id).I32(result);
    CallLocked(lock, Op::Answer, w.Buffer(), false, Start::IfNeeded);
}

void Client::Disconnect() {
    std::unique_lock<std::mutex> lock(mutex_);
    names_.clear();
    queue_.clear();
    current_.reset();
    currentAnswered_ = true;
    CloseLocked(lock);
    servicePid_ = 0;
    uint64_t count;
    (void)!::read(eventFd_, &count, sizeof count);
}

int32_t Client::ServicePid() {
    std::lock_guard<std::mutex> lock(mutex_);
    return broken_ ? 0 : servicePid_;
}

}  // namespace qesh
