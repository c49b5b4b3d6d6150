/*
 * Plays the far end of the driver's queues in a forked child, so that tests exchange real messages
 * without a device. Start forks and waits on a pipe until Serve has its server queue up. Serve
 * then alternates between dialog messages there and requests on the Link that a dialog start
 * opened. Ended, Died and Kill each reap the child, so a pid is spent after one of them.
 */
#include "exchange/tests/TgxHsdTarget.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "exchange/Tgx_HsdInternal.h"
#include "platform/VmoSys/VmoSys.h"

namespace tgx_hsd_target {

constexpr uint32_t kServerRole = 1;
constexpr uint32_t kDialogSize = 24;
// A child that nobody stops leaves Serve after this time, and then does not count as ended in
// order.
constexpr uint32_t kLifeMs = 20000;

// Appends in the machine's own byte order; both ends run on the same host.
void AddU32(std::vector<uint8_t>& m, uint32_t v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    m.insert(m.end(), p, p + 4);
}

// Element size of a type code (strings are answered apart).
uint32_t ElementSize(uint8_t type) { return std::max<uint32_t>(tgx_hsd::ElementSize(type), 1); }

using tgx_hsd::GetU16;
using tgx_hsd::GetU32;

struct Link {
    strDsysMsgQ in{};   // the driver's send queue
    strDsysMsgQ out{};  // the driver's receive queue
    bool open = false;
};

bool Send(Link& link, const std::vector<uint8_t>& m) {
    return dsysMsgQSend(&link.out, m.data(), static_cast<uint32_t>(m.size()), 2000, 0) == 0;
}

void Close(Link& link) {
    if (!link.open) return;
    dsysMsgQClose(&link.in);
    dsysMsgQClose(&link.out);
    link.open = false;
}

// A read: [u16 count, per variable: VA, type, count] -> the values.
void AnswerRead(Link& link, uint8_t id, const uint8_t* body, uint32_t length) {
    // Id, kind 1, status, result, then the 16-bit count filled in below.
    std::vector<uint8_t> m = {id, 1, 0, 0, 0, 0};
    if (length < 2) return;
    const uint16_t count = GetU16(body);
    std::memcpy(&m[4], &count, 2);
    // A read is [id, 1, u16 count] and 9 bytes a variable, or it is refused.
    if (length != 2 + 9u * count) m[3] = 1;
    // Even a refused read is answered for each record that lies whole within the message.
    for (uint32_t i = 0, at = 2; i < count && at + 9 <= length; ++i, at += 9) {
        const uint32_t va = GetU32(body + at);
        const uint8_t type = body[at + 4];
        const uint32_t n = GetU32(body + at + 5);
        AddU32(m, va);
        m.push_back(type);
        AddU32(m, n);
        for (uint32_t e = 0; e < n; ++e) {
            if (type == 6) {
                // A string travels as maximum, current length, characters and a zero: 6 bytes
                // here, though its full storage takes 8 + 3 = 11.
                m.insert(m.end(), {kStringMax, 3, 'a', 'b', 'c', 0});
                continue;
            }
            // Each byte is the low byte of its address: VA 0x100 with 4-byte elements gives 0, 1,
            // 2, 3, and a second element 4 to 7.
            for (uint32_t b = 0; b < ElementSize(type); ++b)
                m.push_back(static_cast<uint8_t>(va + e * ElementSize(type) + b));
        }
    }
    // A read naming the cut VA gets its last value cut short.
    if (count >= 1 && length >= 2 + 9u * count && GetU32(body + 2 + 9 * (count - 1)) == kCutVa)
        m.resize(m.size() - 2);
    Send(link, m);
}

// A request: false when the target is to stop serving the link.
bool AnswerRequest(Link& link, uint8_t id, const uint8_t* body, uint32_t length) {
    const uint8_t code = length ? body[0] : 0;
    // Id, kind 11, status, code, a zero, then the request's own bytes; an empty request counts as
    // code 0.
    std::vector<uint8_t> reply = {id, 11, 0, code, 0};
    if (length > 1) reply.insert(reply.end(), body + 1, body + length);
    switch (code) {
        case kCodeTruncated:
            reply.resize(4);
            break;
        case kCodeOversize:
            reply.resize(kRcvSz, 0x5A);
            break;
        case kCodeDie:
            ::kill(::getpid(), SIGKILL);
            break;
        case kCodeUnsoFirst: {
            // The argument is the last four bytes, high byte first: 258 goes out as 0, 0, 1, 2.
            std::vector<uint8_t> unso = {2, 3, 0, 0, 0, kUnsoArg >> 8, kUnsoArg & 0xFF};
            Send(link, unso);
            break;
        }
        case kCodeSilent:
            return true;
        case kCodeEnd:
            Send(link, {1, 3, 0, 0, 0, 0, 0});
            return false;
        case kCodeRefuse:
            reply[2] = 9;
            break;
        case kCodeKernelState:
            reply.push_back(kKernelState);
            break;
        default:
            break;
    }
    Send(link, reply);
    return true;
}

// A dialog message: false when the target is to end.
bool AnswerDialog(Link& link, const uint8_t* m, uint8_t startStatus) {
    const uint8_t id = m[0];
    const uint8_t kind = m[1];
    const uint16_t target = GetU16(m + 8);
    const uint16_t pid = GetU16(m + 10);
    if (kind == 4 && !link.open) {
        // The indices cross over: byte 7 names the queue the driver sends on, byte 6 the one it
        // receives on. If either fails to open, no answer goes out and the link stays closed.
        if (dsysMsgQOpen(&link.in, pid, target, m[7]) != 0) return true;
        if (dsysMsgQOpen(&link.out, pid, target, m[6]) != 0) {
            dsysMsgQClose(&link.in);
            return true;
        }
        link.open = true;
        Send(link, {id, 4, startStatus});
        return true;
    }
    if (kind == 5) {
        // The answer must go before Close, which shuts the queue that carries it.
        if (link.open) Send(link, {id, 5, 0});
        Close(link);
        return false;
    }
    return true;
}

bool Serve(uint16_t target, uint8_t startStatus, int ready) {
    strDsysMsgQ server{};
    if (dsysMsgQCreate(&server, target, 0, kServerRole, 3, kDialogSize) != 0) return false;
    const char c = 1;
    // Written only once the queue exists, so a dialog started after Start returns finds it.
    if (::write(ready, &c, 1) != 1) return false;
    Link link;
    std::vector<uint8_t> buffer(kSndSz);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLifeMs);
    bool serving = true;
    while (serving && std::chrono::steady_clock::now() < end) {
        uint8_t m[kDialogSize];
        // The wait is shorter with a link open, because both queues are then polled in turn.
        if (dsysMsgQReceive(&server, m, sizeof m, link.open ? 2 : 20) == kDialogSize)
            serving = AnswerDialog(link, m, startStatus);
        if (!serving || !link.open) continue;
        const uint32_t n = dsysMsgQReceive(&link.in, buffer.data(), kSndSz, 2);
        // Must come before the length test: the failure value is a huge number and would pass as a
        // length. A vanished peer only closes the link, so a new dialog can start.
        if (n == 0xFFFFFFFFu) {
            if (dsysFctErrnoGet() == DSYS_ERR_QUEUE_PEER_GONE) Close(link);
            continue;
        }
        if (n < 2) continue;
        const uint8_t id = buffer[0];
        if (buffer[1] == 1) AnswerRead(link, id, buffer.data() + 2, n - 2);
        if (buffer[1] == 2)
            Send(link, {id, 2, 0,
                        static_cast<uint8_t>(n >= 6 && GetU32(&buffer[4]) == kRefusedVa ? 4 : 0)});
        if (buffer[1] == 11 && !AnswerRequest(link, id, buffer.data() + 2, n - 2)) serving = false;
    }
    Close(link);
    dsysMsgQClose(&server);
    // True after a stop message or kCodeEnd, false when the time ran out.
    return !serving;
}

// Polls for about 5 s (500 times 10 ms), then kills and reaps the child. That case gives -1, so
// neither Ended nor Died takes this kill for the child's own end.
int WaitChild(pid_t pid) {
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return -1;
}

pid_t Start(uint16_t target, uint8_t startStatus) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    // The child leaves by _exit, so the exit handlers and stdio buffers copied from the test
    // process do not run or flush twice.
    if (pid == 0) {
        ::close(fds[0]);
        ::_exit(Serve(target, startStatus, fds[1]) ? 0 : 1);
    }
    ::close(fds[1]);
    // With the parent's write end closed, a child that exits before sending its byte gives end of
    // file here instead of blocking the read.
    char c = 0;
    const bool up = pid > 0 && ::read(fds[0], &c, 1) == 1;
    ::close(fds[0]);
    if (!up && pid > 0) WaitChild(pid);
    return up ? pid : -1;
}

bool Ended(pid_t pid) {
    const int status = pid > 0 ? WaitChild(pid) : -1;
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Kill(pid_t pid) {
    // A pid of -1 would make kill signal every process it may reach, and 0 the whole process
    // group.
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

bool Died(pid_t pid) {
    const int status = pid > 0 ? WaitChild(pid) : -1;
    return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace tgx_hsd_target
