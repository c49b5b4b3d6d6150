// The queue server: a thread per server queue takes the dialog messages, a
// thread per dialog owns that dialog's two queues and answers the client.
// A queue record of the system layer is used by one thread only: the
// dialog's thread sends every message of its dialog, the stop answer too.
#include "simulator/server/Sim_QueueServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>
#include <set>
#include <thread>

#include "simulator/server/Sim_Reap.h"
#include "simulator/server/Sim_Request.h"
#include "platform/VmoSys/VmoSys.h"

namespace sim_queue_server {

constexpr uint32_t kServerRole = 1;
constexpr uint32_t kDialogSize = 24;
constexpr uint32_t kQueuePollMs = 50;  // how often the threads look at the stop flag

enum Kind : uint8_t {
    kRead = 1,
    kWrite = 2,
    kUnso = 3,
    kStart = 4,
    kStop = 5,
    kRequest = 11,
};
constexpr uint8_t kFlagAsync = 1;
// The unsolicited message that tells a client the target ended the dialog:
// id 1, kind 3, its 32-bit argument 0.
constexpr uint8_t kEndedId = 1;

// The dialog message, host order.
struct DialogMsg {
    uint8_t id;
    uint8_t kind;
    uint8_t sync;
    uint8_t rcvRole;  // the client's receive queue: where we send
    uint8_t sndRole;  // the client's send queue: where we receive
    uint16_t target;
    uint16_t processId;
    uint32_t process;
    uint32_t signal;
};

DialogMsg ParseDialog(const uint8_t* m) {
    DialogMsg d{};
    d.id = m[0];
    d.kind = m[1];
    d.sync = m[5];
    d.rcvRole = m[6];
    d.sndRole = m[7];
    std::memcpy(&d.target, m + 8, 2);
    std::memcpy(&d.processId, m + 10, 2);
    std::memcpy(&d.process, m + 12, 4);
    std::memcpy(&d.signal, m + 16, 4);
    return d;
}

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

}  // namespace sim_queue_server

using namespace sim_queue_server;

struct Sim_CQueueServer::Impl {
    // One client's dialog with one target.
    struct Dialog {
        DialogMsg start{};
        strDsysMsgQ in{};   // the client's send queue
        strDsysMsgQ out{};  // the client's receive queue
        std::atomic<bool> stopAsked{false};
        std::atomic<uint8_t> stopId{0};
        std::atomic<bool> dropAsked{false};  // ended without an answer
        std::atomic<bool> done{false};
        std::thread thread;
    };

    Impl(Sim_IKernel& k, Options o) : kernel(k), options(std::move(o)) {}

    Sim_IKernel& kernel;
    Options options;
    std::mutex kernelLock;
    mutable std::mutex dialogsLock;
    std::list<std::unique_ptr<Dialog>> dialogs;
    std::vector<std::thread> servers;
    std::set<uint16_t> targets;  // served now
    std::atomic<bool> stopping{false};
    bool started = false;

    void Log(const std::string& line) const {
        if (options.log) options.log(line);
    }

    // -----------------------------------------------------------------------
    // Sending to a client

    bool Send(Dialog& d, const std::vector<uint8_t>& m) {
        if (dsysMsgQSend(&d.out, m.data(), static_cast<uint32_t>(m.size()), options.sendTimeOut,
                         0) != 0) {
            Log("send to process " + std::to_string(d.start.processId) + " failed (" +
                Hex(dsysFctErrnoGet()) + ")");
            return false;
        }
        if (d.start.sync == kFlagAsync && options.notify)
            options.notify(d.start.process, d.start.signal);
        return true;
    }

    // [id, kind, 0, data...]
    static std::vector<uint8_t> Frame(uint8_t id, uint8_t kind, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> m(3 + data.size());
        m[0] = id;
        m[1] = kind;
        m[2] = SIM_STATUS_OK;
        std::copy(data.begin(), data.end(), m.begin() + 3);
        return m;
    }

    // -----------------------------------------------------------------------
    // A dialog's thread

    std::vector<uint8_t> Answer(Dialog& d, const uint8_t* frame, uint32_t n) {
        const uint8_t id = frame[0];
        const uint8_t kind = frame[1];
        const std::span<const uint8_t> body(frame + 2, n - 2);
        Sim_RequestContext context;
        context.target = d.start.target;
        context.bufferSize = options.requestSize;
        context.sendSize = options.replySize;
        context.client = d.start.processId;
        std::lock_guard<std::mutex> guard(kernelLock);
        switch (kind) {
            case kRead:
                return Frame(id, kind, Sim_AnswerRead(kernel, context, body));
            case kWrite:
                return Frame(id, kind, Sim_AnswerWrite(kernel, context, body));
            case kRequest: {
                const std::vector<uint8_t> reply = Sim_AnswerRequest(kernel, context, body);
                if (reply.empty()) return {id, kind, SIM_STATUS_MALFORMED};
                return Frame(id, kind, reply);
            }
            default:
                return {};
        }
    }

    void Serve(Dialog& d) {
        std::vector<uint8_t> buffer(size_t{options.requestSize} + 1);
        Sim_Status accepted;
        {
            std::lock_guard<std::mutex> guard(kernelLock);
            accepted = kernel.DialogStart(d.start.target, d.start.processId);
        }
        // A refused client deletes its queues once it has the answer.
        bool alive = Send(d, {d.start.id, kStart, accepted}) && accepted == SIM_STATUS_OK;
        while (alive && !stopping && !d.stopAsked && !d.dropAsked) {
            const uint32_t n = dsysMsgQReceive(&d.in, buffer.data(),
                                               static_cast<uint32_t>(buffer.size()), kQueuePollMs);
            if (n == 0xFFFFFFFFu) {
                // Nothing came in time; any other failure ends the dialog
                // (the client is gone).
                alive = dsysFctErrnoGet() == DSYS_ERR_QUEUE_EMPTY;
                continue;
            }
            if (n < 2) {
                Log("frame of " + std::to_string(n) + " bytes dropped");
                continue;
            }
            if (n > options.requestSize) {
                // Cut by the receive: not answered as if it were whole.
                Log("frame longer than " + std::to_string(options.requestSize) + " bytes refused");
                alive = Send(d, {buffer[0], buffer[1], SIM_STATUS_MALFORMED});
                continue;
            }
            const std::vector<uint8_t> m = Answer(d, buffer.data(), n);
            if (m.empty()) {
                Log("frame of unknown kind " + std::to_string(buffer[1]) + " dropped");
                continue;
            }
            alive = Send(d, m);
        }
        if (alive && d.stopAsked)
            Send(d, {d.stopId, kStop, SIM_STATUS_OK});
        else if (alive && stopping)
            Send(d, {kEndedId, kUnso, SIM_STATUS_OK, 0, 0, 0, 0});
        dsysMsgQClose(&d.in);
        dsysMsgQClose(&d.out);
        d.done = true;
    }

    // -----------------------------------------------------------------------
    // Dialog messages

    static bool SameClient(const DialogMsg& a, const DialogMsg& b) {
        return a.target == b.target && a.processId == b.processId && a.sndRole == b.sndRole;
    }

    // Joins the dialogs that ended; with `all`, every one (they are told to
    // end first).
    void Reap(bool all) { Sim_ReapWorkers(dialogsLock, dialogs, all); }

    void StartDialog(const DialogMsg& m) {
        auto d = std::make_unique<Dialog>();
        d->start = m;
        {
            // A client that starts again without having stopped: its old
            // dialog ends without an answer.
            std::lock_guard<std::mutex> guard(dialogsLock);
            for (auto& old : dialogs)
                if (SameClient(old->start, m)) old->dropAsked = true;
        }
        if (dsysMsgQOpen(&d->in, m.processId, m.target, m.sndRole) != 0) {
            Log("dialog start of process " + std::to_string(m.processId) +
                ": its send queue cannot be opened (" + Hex(dsysFctErrnoGet()) + ")");
            return;
        }
        if (dsysMsgQOpen(&d->out, m.processId, m.target, m.rcvRole) != 0) {
            Log("dialog start of process " + std::to_string(m.processId) +
                ": its receive queue cannot be opened (" + Hex(dsysFctErrnoGet()) + ")");
            dsysMsgQClose(&d->in);
            return;
        }
        Dialog* raw = d.get();
        std::lock_guard<std::mutex> guard(dialogsLock);
        dialogs.push_back(std::move(d));
        raw->thread = std::thread([this, raw] { Serve(*raw); });
    }

    void StopDialog(const DialogMsg& m) {
        {
            std::lock_guard<std::mutex> guard(dialogsLock);
            for (auto& d : dialogs) {
                if (!d->done && SameClient(d->start, m) && !d->stopAsked && !d->dropAsked) {
                    d->stopId = m.id;
                    d->stopAsked = true;
                    return;
                }
            }
        }
        // No dialog: the answer still goes to the client's receive queue.
        strDsysMsgQ out{};
        if (dsysMsgQOpen(&out, m.processId, m.target, m.rcvRole) != 0) return;
        const uint8_t answer[] = {m.id, kStop, SIM_STATUS_OK};
        dsysMsgQSend(&out, answer, sizeof answer, options.sendTimeOut, 0);
        dsysMsgQClose(&out);
    }

    void ServeQueue(strDsysMsgQ queue, uint16_t target) {
        uint8_t m[kDialogSize + 1];
        while (!stopping) {
            Reap(false);
            const uint32_t n = dsysMsgQReceive(&queue, m, sizeof m, kQueuePollMs);
            if (n == 0xFFFFFFFFu) {
                // A client that died while connected is only noted; a
                // failure of the queue itself is not spun on.
                const uint32_t code = dsysFctErrnoGet();
                if (code != DSYS_ERR_QUEUE_EMPTY && code != DSYS_ERR_QUEUE_PEER_GONE)
                    std::this_thread::sleep_for(std::chrono::milliseconds(kQueuePollMs));
                continue;
            }
            const DialogMsg d = ParseDialog(m);
            if (n != kDialogSize || d.target != target || (d.kind != kStart && d.kind != kStop)) {
                Log("dialog message of " + std::to_string(n) + " bytes for target " +
                    std::to_string(target) + " refused");
                continue;
            }
            if (d.kind == kStart)
                StartDialog(d);
            else
                StopDialog(d);
        }
        dsysMsgQClose(&queue);
    }
};

Sim_CQueueServer::Sim_CQueueServer(Sim_IKernel& kernel, Options options)
    : impl_(std::make_unique<Impl>(kernel, std::move(options))) {}

Sim_CQueueServer::Sim_CQueueServer(Sim_IKernel& kernel) : Sim_CQueueServer(kernel, Options{}) {}

Sim_CQueueServer::~Sim_CQueueServer() { Stop(); }

namespace sim_queue_server {

// Creates the server queue of `target`; false with `error`.
bool CreateServerQueue(uint16_t target, uint32_t count, strDsysMsgQ* q, std::string* error) {
    if (dsysMsgQCreate(q, target, 0, kServerRole, count, kDialogSize) == 0) return true;
    const uint32_t code = dsysFctErrnoGet();
    if (error)
        *error = "the server queue of target " + std::to_string(target) + " cannot be created (" +
                 Hex(code) + ")" +
                 (code == DSYS_ERR_QUEUE_EXISTS ? ": another target serves it" : "");
    return false;
}

}  // namespace sim_queue_server

bool Sim_CQueueServer::Start(const std::vector<uint16_t>& resources, std::string* error) {
    Impl& s = *impl_;
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    if (s.started) return fail("the queue server is already serving");
    std::vector<uint16_t> targets = resources;
    targets.push_back(SIM_TARGET_CMG);
    targets.push_back(SIM_TARGET_DOWNLOAD);
    std::set<uint16_t> seen;
    for (const uint16_t t : targets)
        if (!seen.insert(t).second)
            return fail("target number " + std::to_string(t) + " is listed twice or reserved");
    std::vector<std::pair<strDsysMsgQ, uint16_t>> queues;
    for (const uint16_t t : targets) {
        strDsysMsgQ q{};
        if (!CreateServerQueue(t, s.options.serverQueueCount, &q, error)) {
            for (auto& [made, number] : queues) dsysMsgQDelete(&made);
            return false;
        }
        queues.emplace_back(q, t);
    }
    s.stopping = false;
    s.started = true;
    s.targets = seen;
    for (auto& [q, t] : queues) s.servers.emplace_back([&s, q = q, t = t] { s.ServeQueue(q, t); });
    return true;
}

bool Sim_CQueueServer::AddTarget(uint16_t target, std::string* error) {
    Impl& s = *impl_;
    if (!s.started || s.targets.count(target)) {
        if (error)
            *error = s.started ? "target number " + std::to_string(target) + " is served already"
                               : "the queue server is not serving";
        return false;
    }
    strDsysMsgQ q{};
    if (!CreateServerQueue(target, s.options.serverQueueCount, &q, error)) return false;
    s.targets.insert(target);
    s.servers.emplace_back([&s, q, target] { s.ServeQueue(q, target); });
    return true;
}

void Sim_CQueueServer::Stop() {
    Impl& s = *impl_;
    if (!s.started) return;
    s.stopping = true;
    for (std::thread& t : s.servers) t.join();
    s.servers.clear();
    s.targets.clear();
    s.Reap(true);
    s.started = false;
}

size_t Sim_CQueueServer::DialogCount() const {
    std::lock_guard<std::mutex> guard(impl_->dialogsLock);
    return static_cast<size_t>(std::count_if(impl_->dialogs.begin(), impl_->dialogs.end(),
                                             [](const auto& d) { return !d->done; }));
}
