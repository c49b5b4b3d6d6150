// Emulated named pipes over shared-memory ring buffers.
#include "dataserver/pipe/Qip_NamedPipeEmul.h"


#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace qip_pipe_emul {

using namespace qip_pipe_layout;

constexpr const char* kListLockName = "Qip_NAMED_PIPE_EMUL_SEM";
constexpr int32_t kReadyMax = 256;
constexpr int32_t kInstanceLockMax = 512;
constexpr int32_t kDataSemMax = 128;
// The largest buffer a client accepts from an announcement block.
constexpr int32_t kMaxBufferSize = 1 << 24;

std::atomic<QipPipeTraceHook> g_trace{nullptr};

void Trace(int type, const char* text) {
    if (QipPipeTraceHook hook = g_trace.load()) hook(type, text);
}

// The process's list of open ends and the lock that guards it. Each
// library linking this code has its own copy of it; the statics of inline
// functions have one definition for all the copies.
struct EndList {
    std::mutex guard;  // guards `lock` itself
    qip_named::NamedSync lock;
    PipeHandle* head = nullptr;
};

inline EndList& Ends() {
    static EndList* list = new EndList;  // lives as long as the process
    return *list;
}

bool OpenListLock(EndList& list) {
    return list.lock.IsOpen() ||
           list.lock.CreateOrOpen(qip_named::PipeObjectName(kListLockName), 1, 256);
}

// Announcement blocks that existed before this process's instance of the
// pipe: kept open for the life of the process, the first view of each name.
struct KeptAnnouncements {
    std::mutex guard;
    std::map<std::string, std::unique_ptr<qip_named::SharedBlock>> blocks;
};
inline KeptAnnouncements& Announcements() {
    static auto* kept = new KeptAnnouncements;  // lives as long as the process
    return *kept;
}

int32_t* KeepAnnouncement(const std::string& name, std::unique_ptr<qip_named::SharedBlock> block) {
    KeptAnnouncements& kept = Announcements();
    std::lock_guard<std::mutex> hold(kept.guard);
    std::unique_ptr<qip_named::SharedBlock>& slot = kept.blocks[name];
    if (!slot) slot = std::move(block);
    return static_cast<int32_t*>(slot->Data());
}

std::string Hex(int32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(number));
    return text;
}

int32_t* Words(void* data, size_t offset) {
    return reinterpret_cast<int32_t*>(static_cast<char*>(data) + offset);
}

bool Closed(const PipeHandle* end) {
    return __atomic_load_n(&end->header[1], __ATOMIC_ACQUIRE) != 0;
}
void MarkClosed(PipeHandle* end) { __atomic_store_n(&end->header[1], 1, __ATOMIC_RELEASE); }

char* DataArea(PipeHandle* end) { return reinterpret_cast<char*>(end->header) + 8; }

// The offset of this end's incoming buffer in the data area, from what the
// end is (the copy in the block is the peer's to spoil).
int32_t OwnBufferOffset(const PipeHandle* end) {
    return end->kind == QIP_PIPE_SERVER_END ? 0 : end->bufferSize;
}

int32_t Load(const int32_t* words, int index) {
    return __atomic_load_n(&words[index], __ATOMIC_RELAXED);
}
void Store(int32_t* words, int index, int32_t value) {
    __atomic_store_n(&words[index], value, __ATOMIC_RELAXED);
}

// The peer's process: the client for the server end, the server otherwise.
qip_named::ProcessMark Peer(PipeHandle* end) {
    return end->kind == QIP_PIPE_SERVER_END ? end->lock.Peer() : end->lock.Owner();
}

// Fills an end's pointers into the mapped instance block.
void PointInto(PipeHandle* end, int32_t kind) {
    void* view = end->instance.Data();
    end->kind = kind;
    end->ownEnd = Words(view, kind == QIP_PIPE_SERVER_END ? kServerEnd : kClientEnd);
    end->header = Words(view, kHeader);
    end->peerUnread = Words(
        view, kind == QIP_PIPE_SERVER_END ? kClientEnd + 4 * kUnread : kServerEnd + 4 * kUnread);
}

// Announcement: opened when it exists, created otherwise.
bool GetAnnouncement(PipeHandle* end, const std::string& name, int32_t* created, int32_t** words) {
    auto kept = std::make_unique<qip_named::SharedBlock>();
    if (kept->Open(name, kAnnouncementSize, true)) {
        *created = 0;
        *words = KeepAnnouncement(name, std::move(kept));
        return true;
    }
    if (!end->announcement.Create(name, kAnnouncementSize)) return false;
    *words = static_cast<int32_t*>(end->announcement.Data());
    return true;
}

bool GetAnnounceSemaphores(PipeHandle* end, const std::string& stem, bool existed) {
    if (existed) {
        if (!end->attached.Open(stem + "~") || !end->ready.Open(stem + "#")) return false;
        // This server now answers for the pipe.
        end->attached.SetOwner(qip_named::ThisProcess());
        end->ready.SetOwner(qip_named::ThisProcess());
        return true;
    }
    return end->attached.Create(stem + "~", 0, kReadyMax) &&
           end->ready.Create(stem + "#", 0, kReadyMax);
}

// The instance lock, the block and the two data semaphores of instance I;
// on failure the names this call made are removed again.
bool CreateInstanceObjects(PipeHandle* end, const std::string& stem, const std::string& hex,
                           int32_t size) {
    std::vector<std::string> made;
    auto step = [&made](bool ok, const std::string& name) {
        if (ok) made.push_back(name);
        return ok;
    };
    // The lock first: it names the instance's owner for the stale-object sweep.
    bool ok = step(end->lock.Create(stem + "X" + hex, 1, kInstanceLockMax), stem + "X" + hex) &&
              step(end->instance.Create(stem + "M" + hex, InstanceSize(size)), stem + "M" + hex);
    if (ok) {
        PointInto(end, QIP_PIPE_SERVER_END);
        int32_t* server = end->ownEnd;
        int32_t* client = Words(end->instance.Data(), kClientEnd);
        std::fill(server, server + 6, 0);
        std::fill(client, client + 6, 0);
        client[kBufferOffset] = size;
        end->header[0] = size;
        end->header[1] = 0;
        end->bufferSize = size;
        ok = step(end->waitSem.Create(stem + "$" + hex, 0, kDataSemMax), stem + "$" + hex) &&
             step(end->signalSem.Create(stem + "!" + hex, 0, kDataSemMax), stem + "!" + hex);
        server[kWaitHandle] = end->waitSem.Fd();
        server[kSignalHandle] = end->signalSem.Fd();
    }
    if (!ok)
        for (const std::string& name : made) qip_named::RemoveObject(name);
    return ok;
}

void UnlinkInstance(const std::string& instanceName) {
    const size_t cut = instanceName.find('\n');
    const std::string stem = instanceName.substr(0, cut);
    const std::string hex = instanceName.substr(cut + 1);
    for (const char* kind : {"M", "X", "$", "!"}) qip_named::RemoveObject(stem + kind + hex);
}

// Client steps 4 and 5: the instance's block, lock and data semaphores.
bool OpenInstanceObjects(PipeHandle* end, const std::string& stem, int32_t number, int32_t size) {
    const std::string hex = Hex(number);
    if (size <= 0 || size > kMaxBufferSize) return false;
    if (!end->instance.Open(stem + "M" + hex, InstanceSize(size), true)) return false;
    PointInto(end, QIP_PIPE_CLIENT_END);
    if (end->header[0] != size) return false;
    end->bufferSize = size;
    if (!end->lock.Open(stem + "X" + hex) || !end->waitSem.Open(stem + "!" + hex) ||
        !end->signalSem.Open(stem + "$" + hex))
        return false;
    end->lock.SetPeer(qip_named::ThisProcess());
    end->ownEnd[kWaitHandle] = end->waitSem.Fd();
    end->ownEnd[kSignalHandle] = end->signalSem.Fd();
    return true;
}

// Marks the pipe closed and wakes both ends' readers (under the lock).
void CloseLocked(PipeHandle* end) {
    if (!Closed(end)) {
        MarkClosed(end);
        end->waitSem.Release();
        end->signalSem.Release();
    }
}

// Waits for data for this end without holding the instance lock. False
// when the pipe was closed or the peer died meanwhile.
bool WaitForData(PipeHandle* end) {
    return end->waitSem.Wait([end] { return !Closed(end) && qip_named::IsAlive(Peer(end)); });
}

// A record the peer could have spoilt: positions and counts must stay in
// the buffer.
bool InRange(int32_t value, int32_t size, bool inclusive) {
    return value >= 0 && (inclusive ? value <= size : value < size);
}

}  // namespace qip_pipe_emul

using namespace qip_pipe_emul;

int32_t NamedPipeEmulInitialize() {
    EndList& list = Ends();
    std::lock_guard<std::mutex> hold(list.guard);
    return OpenListLock(list) ? 0 : -1;
}

void NewPipeHandle(PipeHandle* end) {
    EndList& list = Ends();
    std::lock_guard<std::mutex> hold(list.guard);
    const bool named = OpenListLock(list) && list.lock.Lock();
    end->next = list.head;
    list.head = end;
    if (named) list.lock.Unlock();
}

namespace qip_pipe_emul {

void RemoveFromList(PipeHandle* end) {
    EndList& list = Ends();
    std::lock_guard<std::mutex> hold(list.guard);
    const bool named = OpenListLock(list) && list.lock.Lock();
    for (PipeHandle** link = &list.head; *link; link = &(*link)->next) {
        if (*link == end) {
            *link = end->next;
            break;
        }
    }
    if (named) list.lock.Unlock();
}

}  // namespace qip_pipe_emul

void _CleanHandle(PipeHandle* end) {
    // The members close their views, mappings and semaphores themselves.
    delete end;
}

PipeHandle* CreateNamedPipeEmul(const char* pipeName, int32_t bufferSize, int32_t* created) {
    int32_t flag = 1;
    if (created) *created = flag;
    if (!pipeName || bufferSize <= 0 || bufferSize > kMaxBufferSize) return nullptr;
    auto* end = new PipeHandle;
    const std::string stem = qip_named::PipeObjectName(pipeName);
    int32_t* announce = nullptr;
    if (!GetAnnouncement(end, stem, &flag, &announce)) {
        _CleanHandle(end);
        return nullptr;
    }
    if (created) *created = flag;
    const int32_t number = __atomic_add_fetch(&announce[kInstanceCounter / 4], 1, __ATOMIC_ACQ_REL);
    __atomic_add_fetch(&announce[kInstancesCreated / 4], 1, __ATOMIC_ACQ_REL);
    __atomic_store_n(&announce[kAnnouncedSize / 4], bufferSize, __ATOMIC_RELEASE);
    const std::string hex = Hex(number);
    if (!GetAnnounceSemaphores(end, stem, flag == 0) ||
        !CreateInstanceObjects(end, stem, hex, bufferSize)) {
        _CleanHandle(end);
        return nullptr;
    }
    end->instanceName = stem + "\n" + hex;
    NewPipeHandle(end);
    end->ready.Release();
    char text[64];
    std::snprintf(text, sizeof text, "CreateNamedPipeEmul returns %08x,%08x",
                  static_cast<unsigned>(number), static_cast<unsigned>(flag));
    Trace(0, text);
    return end;
}

int32_t WaitClientConnection(PipeHandle* end) {
    if (!end || end->kind != QIP_PIPE_SERVER_END || !end->attached.IsOpen())
        return QIP_PIPE_NO_SPACE;
    // A client that took the instance and died before saying so would keep
    // this wait, and with it every later client, waiting for ever.
    bool takerDied = false;
    const bool attached = end->attached.Wait([end, &takerDied] {
        takerDied = end->ready.Count() == 0 && !qip_named::IsAlive(end->ready.Peer());
        return !takerDied;
    });
    return attached || takerDied ? QIP_PIPE_OK : QIP_PIPE_NO_SPACE;
}

PipeHandle* CreateNamedPipeInstance(const char* pipeName) {
    if (!pipeName) return nullptr;
    auto* end = new PipeHandle;
    const std::string stem = qip_named::PipeObjectName(pipeName);
    if (!end->ready.Open(stem + "#") || !end->attached.Open(stem + "~") ||
        !end->announcement.Open(stem, kAnnouncementSize, false)) {
        _CleanHandle(end);
        return nullptr;
    }
    // Wait for a ready instance while the server that announces it lives.
    if (!end->ready.Wait([end] { return qip_named::IsAlive(end->ready.Owner()); })) {
        _CleanHandle(end);
        return nullptr;
    }
    const auto* announce = static_cast<const int32_t*>(end->announcement.Data());
    const int32_t number = __atomic_load_n(&announce[kInstanceCounter / 4], __ATOMIC_ACQUIRE);
    const int32_t size = __atomic_load_n(&announce[kAnnouncedSize / 4], __ATOMIC_ACQUIRE);
    if (!OpenInstanceObjects(end, stem, number, size)) {
        _CleanHandle(end);
        return nullptr;
    }
    end->attached.Release();
    end->attached.Close();
    end->ready.Close();
    end->announcement.Close();
    NewPipeHandle(end);
    return end;
}

namespace qip_pipe_emul {

// Sends what a batch holds back; QIP_PIPE_OK when nothing is held.
int32_t SendPending(PipeHandle* end) {
    if (end->pending.empty()) return QIP_PIPE_OK;
    std::string bytes;
    bytes.swap(end->pending);
    const int32_t depth = end->batchDepth;
    end->batchDepth = 0;
    const int32_t result = WritePipe(end, bytes.data(), static_cast<int32_t>(bytes.size()));
    end->batchDepth = depth;
    return result;
}

}  // namespace qip_pipe_emul

void BeginPipeBatch(PipeHandle* end) {
    if (end) ++end->batchDepth;
}

int32_t EndPipeBatch(PipeHandle* end) {
    if (!end || end->batchDepth <= 0) return QIP_PIPE_BROKEN;
    if (--end->batchDepth > 0) return QIP_PIPE_OK;
    return qip_pipe_emul::SendPending(end);
}

int32_t ReadPipe(PipeHandle* end, void* destination, int32_t length) {
    if (!end || !end->header || length < 0 || (length > 0 && !destination)) return QIP_PIPE_BROKEN;
    // What this end holds back goes before it waits for an answer.
    if (qip_pipe_emul::SendPending(end) != QIP_PIPE_OK) return QIP_PIPE_BROKEN;
    if (!end->lock.Lock()) return QIP_PIPE_BROKEN;
    auto fail = [end] {
        end->lock.Unlock();
        return QIP_PIPE_BROKEN;
    };
    if (Closed(end)) return fail();
    const int32_t size = end->bufferSize;
    const char* incoming = DataArea(end) + OwnBufferOffset(end);
    auto* out = static_cast<char*>(destination);
    int32_t done = 0;
    while (done < length) {
        // Each shared field is read once and checked before use.
        const int32_t unread = Load(end->ownEnd, kUnread);
        const int32_t position = Load(end->ownEnd, kReadPos);
        if (Load(end->header, 0) != size || !InRange(unread, size, true) ||
            !InRange(position, size, false)) {
            CloseLocked(end);
            return fail();
        }
        if (unread == 0) {
            end->lock.Unlock();
            const bool woken = WaitForData(end);
            if (!end->lock.Lock()) return QIP_PIPE_BROKEN;
            if (!woken) CloseLocked(end);  // the peer died: the pipe is over for both
            if (Closed(end)) return fail();
            continue;
        }
        const int32_t n = std::min({unread, length - done, size - position});
        std::memcpy(out + done, incoming + position, static_cast<size_t>(n));
        Store(end->ownEnd, kUnread, unread - n);
        Store(end->ownEnd, kReadPos, (position + n) % size);
        done += n;
    }
    end->lock.Unlock();
    return QIP_PIPE_OK;
}

int32_t WritePipe(PipeHandle* end, const void* source, int32_t length) {
    if (!end || !end->header || length < 0 || (length > 0 && !source)) return QIP_PIPE_BROKEN;
    if (end->batchDepth > 0) {
        if (end->pending.size() + static_cast<size_t>(length) > static_cast<size_t>(end->bufferSize)) {
            const int32_t sent = qip_pipe_emul::SendPending(end);
            if (sent != QIP_PIPE_OK) return sent;
        }
        if (length <= end->bufferSize) {
            end->pending.append(static_cast<const char*>(source), static_cast<size_t>(length));
            return QIP_PIPE_OK;
        }
    }
    if (!end->lock.Lock()) return QIP_PIPE_BROKEN;
    // The reader is woken once the instance lock is free again, so that it
    // does not wake only to wait for that lock.
    bool wakeReader = false;
    auto finish = [end, &wakeReader](int32_t result) {
        end->lock.Unlock();
        if (wakeReader) end->signalSem.Release();
        return result;
    };
    if (Closed(end)) return finish(QIP_PIPE_BROKEN);
    const int32_t size = end->bufferSize;
    int32_t peerUnread = Load(end->peerUnread, 0);
    int32_t position = Load(end->ownEnd, kWritePos);
    if (Load(end->header, 0) != size || !InRange(peerUnread, size, true) ||
        !InRange(position, size, false)) {
        CloseLocked(end);
        return finish(QIP_PIPE_BROKEN);
    }
    if (size - peerUnread < length) return finish(QIP_PIPE_NO_SPACE);
    // This end writes into the buffer that is not its own incoming one.
    char* target = DataArea(end) + (OwnBufferOffset(end) == 0 ? size : 0);
    const auto* in = static_cast<const char*>(source);
    int32_t done = 0;
    while (done < length) {
        const int32_t n = std::min(size - position, length - done);
        std::memcpy(target + position, in + done, static_cast<size_t>(n));
        position = (position + n) % size;
        Store(end->ownEnd, kWritePos, position);
        if (peerUnread == 0) wakeReader = true;
        peerUnread += n;
        Store(end->peerUnread, 0, peerUnread);
        done += n;
    }
    return finish(QIP_PIPE_OK);
}

int32_t ClosePipe(PipeHandle* end) {
    if (!end) return QIP_PIPE_OK;
    qip_pipe_emul::SendPending(end);  // what a batch held back was written
    if (end->header && end->lock.Lock()) {
        CloseLocked(end);
        end->lock.Unlock();
    }
    // The server made the instance's objects: their names go with its end
    // (a client that has them open keeps its views).
    if (end->kind == QIP_PIPE_SERVER_END && !end->instanceName.empty())
        UnlinkInstance(end->instanceName);
    RemoveFromList(end);
    _CleanHandle(end);
    return QIP_PIPE_OK;
}

// ---------------------------------------------------------------------------
// Typed operations: every failure is a broken pipe to their callers.

namespace qip_pipe_emul {

int32_t Broken(int32_t result) { return result == QIP_PIPE_OK ? QIP_PIPE_OK : QIP_PIPE_BROKEN; }

}  // namespace qip_pipe_emul

int32_t WritePipeLong(PipeHandle* end, int32_t value) { return Broken(WritePipe(end, &value, 4)); }

int32_t WritePipeTwoLongs(PipeHandle* end, int32_t first, int32_t second) {
    const int32_t both[2] = {first, second};
    return Broken(WritePipe(end, both, 8));
}

int32_t WritePipeString(PipeHandle* end, const char* text) {
    if (!text) return QIP_PIPE_BROKEN;
    const size_t length = std::strlen(text) + 1;
    // A text that no buffer can hold would leave its length alone on the pipe.
    if (!end || length > static_cast<size_t>(end->bufferSize)) return QIP_PIPE_BROKEN;
    const int32_t result = WritePipeLong(end, static_cast<int32_t>(length));
    if (result != QIP_PIPE_OK) return result;
    return Broken(WritePipe(end, text, static_cast<int32_t>(length)));
}

int32_t WritePipeStatus(PipeHandle* end, int32_t status, int32_t systemError) {
    char text[48];
    if (status == -1) {
        std::snprintf(text, sizeof text, "System error:%x\n", static_cast<unsigned>(systemError));
        Trace(1, text);
        return WritePipeTwoLongs(end, status, systemError);
    }
    if (status < 0) {
        std::snprintf(text, sizeof text, "Qip error:%ld\n", static_cast<long>(status));
        Trace(1, text);
    }
    return WritePipeLong(end, status);
}

int32_t ReadPipeLong(PipeHandle* end, int32_t* destination) {
    return Broken(ReadPipe(end, destination, 4));
}

int32_t ReadPipeBlock(PipeHandle* end, std::string* out, int32_t* length, int32_t maxLength) {
    int32_t n = 0;
    if (!out || ReadPipeLong(end, &n) != QIP_PIPE_OK) return QIP_PIPE_BROKEN;
    // A length the peer could not have written whole, or a negative one:
    // nothing is allocated for it and the stream cannot be followed further.
    if (n < 0 || n > maxLength) return QIP_PIPE_BROKEN;
    out->assign(static_cast<size_t>(n), '\0');
    if (Broken(ReadPipe(end, out->data(), n)) != QIP_PIPE_OK) {
        out->clear();
        return QIP_PIPE_BROKEN;
    }
    if (length) *length = n;
    return QIP_PIPE_OK;
}

int32_t ReadPipeAlloc(PipeHandle* end, std::string* out, int32_t maxLength) {
    return ReadPipeBlock(end, out, nullptr, maxLength);
}

int32_t NamedPipeEmulRemoveStale() { return qip_named::RemoveStaleObjects(); }

void SetQipPipeTraceHook(QipPipeTraceHook hook) { g_trace.store(hook); }
