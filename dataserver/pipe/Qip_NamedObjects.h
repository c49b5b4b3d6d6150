#pragma once
// The named kernel objects under the pipes: shared memory blocks and small
// synchronisation objects (a robust process-shared mutex with a condition
// variable and a count), all created owner-only under this user's name
// prefix. They are files of the user's private runtime folder mapped
// shared, not POSIX shared memory objects: those share one folder with
// every user, where another user could make an object under a name of ours
// first (the names are foreseeable) and keep the server from making it;
// the runtime folder only its user reaches. An object is made exclusively
// and opened only as a file of this user's, never through a link.
// Every synchronisation object records the process that owns it
// (and the last one that took it), so that a waiter can tell a dead peer
// from a slow one, and a starting server can remove what a dead one left.
#include <pthread.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qip_named {

// A process as other processes can recognise it: its id and its start time
// (clock ticks after boot), so that a reused id is not taken for the same
// process.
struct ProcessMark {
    int32_t pid = 0;
    uint64_t start = 0;
};

ProcessMark ThisProcess();
// True while the process runs; a zombie, a missing process or a process of
// the same id started at another time is dead. A mark with pid 0 is alive
// (nobody there yet).
bool IsAlive(const ProcessMark& mark);

// "velmora-<uid>-<tag>-": the tag names this user's runtime folder, so that
// sessions (and test runs) with folders of their own never meet.
std::string ObjectPrefix();
// The path of this user's object called `name`: "<prefix><name>" in the
// user's private runtime folder; empty without a runtime folder (no object
// can be made or found then).
std::string ObjectPath(const std::string& name);
// The path of an object of the pipe layer called `name` (ObjectPath of
// "pipe.<name>").
std::string PipeObjectName(const std::string& name);
// Removes the name of the object at `path` (views of it stay valid); false
// when there was none to remove.
bool RemoveObject(const std::string& path);
// Why the last object this thread asked to make or open was refused: its
// path and the system's reason ("" before any refusal).
std::string LastRefusal();
// The pipe layer's names below the prefix, as listed now (the part after
// "pipe.").
std::vector<std::string> ListPipeObjects();

// A mapped shared-memory block of a fixed size.
class SharedBlock {
public:
    SharedBlock() = default;
    ~SharedBlock();
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    // Creates the block (owner-only, zero-filled); false when the name
    // exists already or it cannot be made (LastRefusal says why).
    bool Create(const std::string& name, size_t size);
    // Opens an existing block of this user that holds at least `size` bytes.
    bool Open(const std::string& name, size_t size, bool writable);
    void Close();
    void* Data() const { return data_; }
    size_t Size() const { return size_; }
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
    void* data_ = nullptr;
    size_t size_ = 0;
};

// The shared part of a synchronisation object.
struct SyncState;

// A named semaphore or mutex: a robust mutex with a condition variable and a
// bounded count. Used as a mutex it is taken with Lock (the kernel's robust
// list frees it when its holder dies); used as a semaphore with Wait/Release.
class NamedSync {
public:
    NamedSync() = default;
    ~NamedSync();
    NamedSync(const NamedSync&) = delete;
    NamedSync& operator=(const NamedSync&) = delete;

    // Creates the object with the given count and maximum, owned by this
    // process; false when the name exists already.
    bool Create(const std::string& name, int32_t initial, int32_t maximum);
    // Opens an existing object of this user.
    bool Open(const std::string& name);
    // Creates it, or opens it when it exists.
    bool CreateOrOpen(const std::string& name, int32_t initial, int32_t maximum);
    void Close();
    bool IsOpen() const { return state_ != nullptr; }
    int Fd() const { return block_.Fd(); }

    bool Lock();
    void Unlock();

    // Adds one to the count (false at the maximum) and wakes one waiter.
    bool Release();
    // Takes one from the count, waiting while it is 0. Every `tick` the
    // waiter asks `keepWaiting` (called without any lock held); when that
    // says no the wait gives up and answers false. Records the taker.
    bool Wait(const std::function<bool()>& keepWaiting, int tickMs = 200);
    int32_t Count();

    // The owner (the creator, or who claimed it since) and the peer (the
    // last taker of a semaphore; the client end of an instance lock).
    ProcessMark Owner();
    ProcessMark Peer();
    void SetOwner(const ProcessMark& mark);
    void SetPeer(const ProcessMark& mark);

private:
    // Runs `step` with the mutex held (nothing when it cannot be had).
    template <class Step>
    void Locked(Step step) {
        if (Lock()) {
            step();
            Unlock();
        }
    }

    SharedBlock block_;
    SyncState* state_ = nullptr;
};

// Removes every object of the pipe layer whose owning process has died:
// the synchronisation objects whose owner is dead, an announcement block
// together with its "#" and "~" objects when the server that owns "#" is
// dead, and an instance's four objects when the owner of its lock is dead.
// A fixed-layout block whose companion object is missing has no living
// owner either and goes too. The server calls it at start while it holds
// its single-instance lock, so that no other server is creating objects at
// the time. Returns how many names were removed.
int RemoveStaleObjects();

// Removes every object of the pipe layer that this process owns, with the
// fixed-layout blocks that live with them (an announcement with its "#", an
// instance block with its lock): what a process made goes when it ends.
// Peers that have an object open keep their views. Runs by itself when a
// process that created a synchronisation object ends normally (returns
// from main or calls exit). Returns how many names were removed.
int RemoveOwnObjects();

}  // namespace qip_named
