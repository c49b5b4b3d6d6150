/*
 * Runs three kinds of threads over one set of records: the listener accepts clients and starts an
 * advise thread for each, the reader turns change records into queued links, and the advise
 * threads empty those queues into the event pipes. An object must be registered and its client
 * connected before a link can join the two, and the object leaves the table with its last link.
 * Objects, links, queues and client records are guarded by m_lock; it is not recursive, so a
 * method that takes it must not be called with it held. Shutdown follows the direction of the
 * data: listener, reader, then clients.
 */
#include "dataserver/server/Qip_EventServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstring>
#include <thread>

#include "dataserver/core/Qip_Trace.h"
#include "dataserver/pipe/Qip_PipeProtocol.h"

namespace qip_event_server {

constexpr int kNotifyPipeSize = 16384;
constexpr const char* kWakeStem = "Qip_EVT_SYNC_NAME";
// How long a last message may wait for its reader: 100 x 10 ms.
constexpr int kAnswerReadPolls = 100;

// Reads exactly `length` bytes of the internal pipe; false at its end.
// Takes `length` bytes of the internal pipe, reading as much as is there
// at a time (a pass of the refresh writes its records at once).
bool ReadAll(Qip_CEventServer::NotifyReader& in, void* destination, size_t length) {
    auto* at = static_cast<uint8_t*>(destination);
    while (length > 0) {
        // Refills once the buffer is used up, so bytes of a following record that came with this
        // one stay in `in` for the next call. With 10 bytes wanted and 4 left, the loop copies 4,
        // refills, then copies 6.
        if (in.next == in.end) {
            const ssize_t n = ::read(in.fd, in.bytes, sizeof in.bytes);
            // A signal that interrupts the read does not end the pipe; 0 (the write end is closed)
            // and other errors do.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            in.next = 0;
            in.end = static_cast<size_t>(n);
        }
        const size_t n = std::min(length, in.end - in.next);
        std::memcpy(at, in.bytes + in.next, n);
        in.next += n;
        at += n;
        length -= n;
    }
    return true;
}

// Puts the value together byte by byte, lowest first, so the result does not depend on the host's
// byte order: 0A 40 00 00 gives 0x400A. `*value` stays as it was when the pipe ends early.
bool ReadLong(Qip_CEventServer::NotifyReader& fd, int32_t* value) {
    uint8_t b[4];
    if (!ReadAll(fd, b, sizeof b)) return false;
    *value = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                  uint32_t(b[3]) << 24);
    return true;
}

}  // namespace qip_event_server

using namespace qip_event_server;

[[noreturn]] void Qip_StillLinked(const char* format, int32_t count) {
    for (;;) {
        ConsolePrint(format, count);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

// Polls the count of bytes the peer has not read yet, and closes at once when there is no end, no
// such count or nothing unread. The caller can be held for the full second, so it should not hold
// the event lock.
void Qip_ClosePipeWhenRead(PipeHandle* end) {
    for (int i = 0; i < kAnswerReadPolls && end && end->peerUnread &&
                    __atomic_load_n(end->peerUnread, __ATOMIC_ACQUIRE) > 0;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ClosePipe(end);
}

// The object is never deleted, so its destructor, and the Stop in it, does not run at exit.
Qip_CEventServer& EventServer() {
    static auto* server = new Qip_CEventServer;  // its threads run to the process's end
    return *server;
}

// Client 7 gives the stem followed by "_CB_7", passed through PipeObjectName. Accept and the end
// of AdviseThread both build the name here, so what is created is also what is removed.
std::string Qip_CEventServer::WakeName(int32_t client) {
    return qip_named::PipeObjectName(std::string(kWakeStem) + "_CB_" + std::to_string(client));
}

int32_t Qip_CEventServer::Start(std::function<void()> firstInstance) {
    if (::pipe2(m_notifyFds, O_CLOEXEC) != 0) return -1;
    // The reader uses this descriptor as soon as it runs, so it is set before the thread starts.
    m_notifyIn.fd = m_notifyFds[0];
    ::fcntl(m_notifyFds[1], F_SETPIPE_SZ, kNotifyPipeSize);
    m_listener = std::thread([this, firstInstance] { ListenerThread(firstInstance); });
    m_reader = std::thread([this] { ReaderThread(); });
    return 0;
}

void Qip_CEventServer::Stop() {
    // Makes a second call harmless, such as the destructor's after an explicit Stop, and one on a
    // server that was never started.
    if (!m_listener.joinable()) return;
    // Set before the connection below, because the listener looks at the flag right after its wait
    // returns.
    m_stopping = true;
    // The listener waits for a client: one comes and goes.
    ClosePipe(CreateNamedPipeInstance(QIP_EVENT_PIPE));
    // Once the listener has ended, no new client can appear, so the list of numbers taken further
    // down is complete.
    m_listener.join();
    ::close(m_notifyFds[1]);
    // Closing the write end made the blocked read return 0, which ends the reader. The read end is
    // closed after the join, while nobody reads it any more.
    m_reader.join();
    ::close(m_notifyFds[0]);
    m_notifyFds[0] = m_notifyFds[1] = -1;
    std::vector<int32_t> clients;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const auto& c : m_clients) clients.push_back(c->number);
    }
    // RemoveClient takes the lock itself, hence the copied numbers and the call outside the block
    // above.
    for (int32_t c : clients) RemoveClient(c);
    std::unique_lock<std::mutex> hold(m_lock);
    // The advise threads are detached and cannot be joined; their count reaching 0 stands in for
    // the join.
    m_advisersDone.wait(hold, [this] { return m_advisers == 0; });
}

// ---------------------------------------------------------------------------
// The event-pipe listener

void Qip_CEventServer::ListenerThread(std::function<void()> firstInstance) {
    bool first = true;
    for (;;) {
        int32_t created = 0;
        PipeHandle* end = CreateNamedPipeEmul(QIP_EVENT_PIPE, QIP_PIPE_BUFFER_SIZE, &created);
        if (!end) ConsolePrint("! Cannot make the event pipe (%s)\n", qip_named::LastRefusal().c_str());
        // `created` is tested on the first pass alone: later passes add instances to a pipe that
        // this server has already made.
        if (!end || (first && created == 0))
            Qip_StillLinked("EVENT:CLIENT %d STILL LINKED TO PREVIOUS INSTANCE OF Qip\n",
                            m_connections.load() + 1);
        if (first) {
            first = false;
            if (firstInstance) firstInstance();
        }
        if (WaitClientConnection(end) != QIP_PIPE_OK || m_stopping) {
            ClosePipe(end);
            if (m_stopping) return;
            continue;
        }
        Accept(end);
    }
}

void Qip_CEventServer::Accept(PipeHandle* end) {
    int32_t number = 0;
    // The client speaks first and sends its number, which names its wake semaphore and identifies
    // it in all later calls.
    if (ReadPipeLong(end, &number) != QIP_PIPE_OK) {
        ClosePipe(end);
        return;
    }
    auto client = std::make_shared<Client>();
    client->number = number;
    client->pipe = end;
    std::lock_guard<std::mutex> hold(m_lock);
    // The count starts again at 1 after INT32_MAX, so it neither overflows nor turns negative.
    const int32_t count = m_connections.load() == INT32_MAX ? 1 : m_connections.load() + 1;
    m_connections = count;
    Trace(QIP_TRACE_SPECIAL, "New EVENT pipe with client %d (lThId=%d) \n", number, count);
    // A semaphore of that name left by a client of an earlier server goes:
    // this client's advice starts afresh. It exists before the client hears
    // that it is connected.
    if (!client->wake.Create(WakeName(number), 0, kWakeMaximum)) {
        qip_named::RemoveObject(WakeName(number));
        client->wake.Create(WakeName(number), 0, kWakeMaximum);
    }
    m_clients.insert(m_clients.begin(), client);
    WritePipeStatus(end, 0, 0);
    // Raised under the lock before the thread exists, so Stop cannot see 0 while one is about to
    // start. The thread's own shared_ptr keeps the record alive after RemoveClient has taken it
    // off the list.
    ++m_advisers;
    std::thread([this, client] { AdviseThread(client); }).detach();
}

// ---------------------------------------------------------------------------
// The notification reader

bool Qip_CEventServer::ReadRecord(int32_t* kind, int32_t* handle, std::vector<std::string>* items,
                                  bool* isList) {
    NotifyReader& fd = m_notifyIn;
    if (!ReadLong(fd, kind) || !ReadLong(fd, handle)) return false;
    *isList = *kind == QIP_EVENT_LIST_CHANGE;
    if (!*isList) return true;
    int32_t count = 0;
    if (!ReadLong(fd, &count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t length[2];
        if (!ReadAll(fd, length, 2)) return false;
        // Length bytes 05 00 announce 5 bytes, "Var1" with its zero; the resize below leaves the 4
        // characters.
        std::string text(size_t(length[0] | length[1] << 8), '\0');
        if (!ReadAll(fd, text.data(), text.size())) return false;
        // The text ends at its zero, and no item is longer than a client takes.
        text.resize(std::min(::strnlen(text.c_str(), text.size()), size_t(kMaxItemLength - 1)));
        items->push_back(std::move(text));
    }
    return true;
}

void Qip_CEventServer::ReaderThread() {
    for (;;) {
        int32_t kind = 0, handle = 0;
        bool isList = false;
        std::vector<std::string> items;
        // Blocks without the lock, and takes the whole record before the handle is looked up: a
        // record for an unknown handle is dropped, yet the next one still starts at its first
        // byte.
        if (!ReadRecord(&kind, &handle, &items, &isList)) return;
        std::lock_guard<std::mutex> hold(m_lock);
        size_t place = 0;
        Object* object = FindObject(handle, &place);
        if (!object) continue;
        if (isList) {
            // An empty list is kept as no list at all, and the advise thread then sends a count of
            // 0.
            object->lastList.reset();
            if (!items.empty())
                object->lastList = std::make_unique<std::vector<std::string>>(std::move(items));
        }
        QueueLinks(place);
    }
}

// Needs the lock held. A list change that comes while the link is still queued replaces lastList,
// so the client gets the newest list once instead of each one in turn.
void Qip_CEventServer::QueueLinks(size_t place) {
    for (Link* link = m_objects[place].links; link; link = link->nextOfObject) {
        // The tail of a queue has a null queueNext just like a link that is not queued, so it
        // needs the second test.
        if (link->queueNext || link->client->queueTail == link) continue;  // already queued
        Client& client = *link->client;
        if (client.queueTail)
            client.queueTail->queueNext = link;
        else
            client.queueHead = link;
        client.queueTail = link;
        ++m_objects[place].queued;
        // The semaphore also carries the client's "handled" signal. It is released for new work
        // only when the thread has said it waits for work; otherwise the release would pass for
        // the client's answer to the message being sent.
        if (client.waiting) {
            client.waiting = false;
            client.wake.Release();
        }
    }
}

// ---------------------------------------------------------------------------
// The advise threads

void Qip_CEventServer::AdviseThread(std::shared_ptr<Client> client) {
    const auto forever = [] { return true; };
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(m_lock);
            // Queue and stop flag are tested in the same locked section that sets `waiting`, so
            // work queued after the unlock finds the flag and releases the semaphore, even before
            // the wait has begun.
            if (!client->queueHead && !client->stop) {
                client->waiting = true;
                hold.unlock();
                client->wake.Wait(forever);
            }
        }
        std::unique_lock<std::mutex> hold(m_lock);
        client->waiting = false;
        // Comes before the queue: once stopped, a client gets QIP_EVENT_END and not the
        // notifications still pending.
        if (client->stop) {
            WritePipeLong(client->pipe, QIP_EVENT_END);
            break;
        }
        Link* link = client->queueHead;
        // The queue can be empty after a wake, for instance when the link was removed before this
        // thread got the lock.
        if (!link) continue;
        // What the message says is taken under the lock; the pipe is written
        // without it, so that a slow client holds up nobody else.
        const Object& object = m_objects[link->object];
        Trace(QIP_TRACE_EVENTS, "EM: Advise CLT(%d), E(%x), O(%x), U(%x)\n", client->number,
              object.eventKind, object.handle, object.links ? object.links->userId : 0);
        const int32_t eventKind = object.eventKind;
        const int32_t userId = link->userId;
        std::vector<std::string> items;
        if (eventKind == QIP_EVENT_LIST_CHANGE && object.lastList) items = *object.lastList;
        // Taken off before the message goes out, so a change that arrives during the sending
        // queues the link again and is not lost.
        Unqueue(*client, link);
        hold.unlock();

        PipeHandle* pipe = client->pipe;
        if (WritePipeTwoLongs(pipe, eventKind, userId) == QIP_PIPE_OK &&
            eventKind == QIP_EVENT_LIST_CHANGE) {
            if (WritePipeLong(pipe, static_cast<int32_t>(items.size())) != QIP_PIPE_OK) {
                Trace(QIP_TRACE_EVENTS, "_EvtAdviseClientThread::pipeSendLong(ListSize).");
            } else {
                // The client asks for each item with a long, whose value is ignored, and gets one
                // string in return.
                for (const std::string& item : items) {
                    int32_t ack = 0;
                    if (ReadPipeLong(pipe, &ack) != QIP_PIPE_OK ||
                        WritePipeString(pipe, item.c_str()) != QIP_PIPE_OK) {
                        Trace(QIP_TRACE_EVENTS,
                              "_EvtAdviseClientThread::pipeReturnString(VarName).");
                        break;
                    }
                }
            }
        }
        // The client releases the semaphore once it has handled the event.
        client->wake.Wait(forever);
    }
    Trace(QIP_TRACE_EVENTS, "End of event Advise client thread.\n");
    // The lock was released on leaving the loop, so waiting for the client to read the end message
    // holds up no other thread.
    client->wake.Close();
    qip_named::RemoveObject(WakeName(client->number));
    Qip_ClosePipeWhenRead(client->pipe);
    client->pipe = nullptr;
    // The last touch of the server: Stop may end it once this is seen.
    std::lock_guard<std::mutex> hold(m_lock);
    // Notifying with the lock held keeps Stop from returning, and the condition variable from
    // being destroyed, before the call is over.
    --m_advisers;
    m_advisersDone.notify_all();
}

// Does nothing for a link that is not queued, so RemoveLink may call it without asking.
void Qip_CEventServer::Unqueue(Client& client, Link* link) {
    Link* before = nullptr;
    for (Link* at = client.queueHead; at; before = at, at = at->queueNext) {
        if (at != link) continue;
        (before ? before->queueNext : client.queueHead) = at->queueNext;
        // Removing the last link moves the tail back to its predecessor, or to null when the queue
        // is now empty.
        if (client.queueTail == at) client.queueTail = before;
        at->queueNext = nullptr;
        --m_objects[at->object].queued;
        return;
    }
}

// Goes through Unqueue rather than clearing the head, so that each object's `queued` count stays
// right for WaitsForChange.
void Qip_CEventServer::EmptyQueue(Client& client) {
    while (client.queueHead) Unqueue(client, client.queueHead);
}

// ---------------------------------------------------------------------------
// Objects, links and clients

Qip_CEventServer::Object* Qip_CEventServer::FindObject(int32_t handle, size_t* place) {
    // The pointer and the place hold only under the lock and until the table next changes: adding
    // may move the entries, and removing may put another object in that place.
    const auto found = m_placeOf.find(handle);
    if (found == m_placeOf.end()) return nullptr;
    if (place) *place = found->second;
    return &m_objects[found->second];
}

std::shared_ptr<Qip_CEventServer::Client> Qip_CEventServer::FindClient(int32_t client) {
    for (const auto& c : m_clients)
        if (c->number == client) return c;
    return nullptr;
}

// Refuses a handle that is already registered and a full table. The object has no links yet, and
// since it goes with its last one, it must be registered again after that.
int32_t Qip_CEventServer::RegisterObject(int32_t eventKind, int32_t handle) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (FindObject(handle, nullptr) || m_objects.size() >= kMaxObjects) return -1;
    Object object;
    object.eventKind = eventKind;
    object.handle = handle;
    m_placeOf[handle] = m_objects.size();
    m_objects.push_back(std::move(object));
    return 0;
}

int32_t Qip_CEventServer::AddClientLink(int32_t handle, int32_t clientNumber, int32_t userId) {
    std::lock_guard<std::mutex> hold(m_lock);
    size_t place = 0;
    Object* object = FindObject(handle, &place);
    const std::shared_ptr<Client> client = FindClient(clientNumber);
    if (!object || !client) return -1;
    // One link per client and object: RemoveLink searches by client and stops at the first it
    // finds.
    for (Link* link = object->links; link; link = link->nextOfObject) {
        if (link->client == client.get()) {
            ConsolePrint("Event Object already linked to Client( %X ).\n ", clientNumber);
            return -1;
        }
    }
    auto* link = new Link;
    link->client = client.get();
    link->userId = userId;
    link->object = place;
    link->nextOfObject = object->links;
    object->links = link;
    ++object->linkCount;
    Trace(QIP_TRACE_EVENTS, "Add variable HDL[%x] to Client %d list\n", handle, clientNumber);
    return 0;
}

int32_t Qip_CEventServer::RemoveClientLink(int32_t handle, int32_t clientNumber) {
    std::lock_guard<std::mutex> hold(m_lock);
    size_t place = 0;
    if (!FindObject(handle, &place)) {
        // Traced, not printed on the console: every configuration-manager
        // handle a client lets go comes here, and those are never
        // registered.
        Trace(QIP_TRACE_EVENTS, "Remove variable HDL[%x]: no such object\n", handle);
        return -1;
    }
    const std::shared_ptr<Client> client = FindClient(clientNumber);
    if (!client || !RemoveLink(place, *client)) return -1;
    Trace(QIP_TRACE_EVENTS, "Remove variable HDL[%x] from Client %d\n", handle, clientNumber);
    return 0;
}

// Needs the lock held. `at` points to the pointer that leads to the link, so the first link and a
// later one are taken out alike.
bool Qip_CEventServer::RemoveLink(size_t place, Client& client) {
    Object& object = m_objects[place];
    Link** at = &object.links;
    while (*at && (*at)->client != &client) at = &(*at)->nextOfObject;
    Link* link = *at;
    if (!link) return false;
    Unqueue(client, link);
    *at = link->nextOfObject;
    delete link;
    if (--object.linkCount > 0) return true;
    // The table stays packed: its last entry takes the freed place.
    const int32_t handle = object.handle;
    // With objects at places 0 to 2 and place 0 freed, the object of place 2 moves to 0, and
    // m_placeOf and the place kept in each of its links must follow. The handle was copied before,
    // as `object` now refers to the newcomer.
    const size_t last = m_objects.size() - 1;
    m_placeOf.erase(handle);
    if (place != last) {
        m_objects[place] = std::move(m_objects[last]);
        m_placeOf[m_objects[place].handle] = place;
        for (Link* l = m_objects[place].links; l; l = l->nextOfObject) l->object = place;
    }
    m_objects.pop_back();
    Trace(QIP_TRACE_EVENTS, "Remove Handle [%x].\n", handle);
    return true;
}

int32_t Qip_CEventServer::ActivateClient(int32_t clientNumber) {
    std::lock_guard<std::mutex> hold(m_lock);
    const std::shared_ptr<Client> client = FindClient(clientNumber);
    if (!client) return QIP_ERR_UNKNOWN_CLIENT;
    client->inactive = false;
    return 0;
}

// Ends the advise thread but leaves the client's record and links in place; RemoveClient takes
// those away.
int32_t Qip_CEventServer::DeactivateClient(int32_t clientNumber) {
    std::lock_guard<std::mutex> hold(m_lock);
    const std::shared_ptr<Client> client = FindClient(clientNumber);
    if (!client) return QIP_ERR_UNKNOWN_CLIENT;
    client->inactive = true;
    client->stop = true;
    EmptyQueue(*client);
    client->wake.Release();
    return 0;
}

// Walks the table from its end, because RemoveLink fills a freed place with the last entry, which
// this walk has already visited; no object is skipped.
int32_t Qip_CEventServer::RemoveClient(int32_t clientNumber) {
    std::lock_guard<std::mutex> hold(m_lock);
    const std::shared_ptr<Client> client = FindClient(clientNumber);
    if (!client) return QIP_ERR_UNKNOWN_CLIENT;
    // Links the dispatcher did not remove (it removes every one it made)
    // must not outlive the record.
    for (size_t place = m_objects.size(); place-- > 0;)
        if (place < m_objects.size()) RemoveLink(place, *client);
    client->queueHead = client->queueTail = nullptr;
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if (*it == client) {
            m_clients.erase(it);
            break;
        }
    }
    // Set before the release, so the woken thread sees it and ends, whether it waited for work or
    // for the client's answer.
    client->stop = true;
    client->wake.Release();
    return 0;
}

bool Qip_CEventServer::HasLinks(int32_t handle) {
    std::lock_guard<std::mutex> hold(m_lock);
    const Object* object = FindObject(handle, nullptr);
    return object && object->links;
}

// With 3 links, 2 of them queued, a record is still worth writing; with all 3 queued it is not. No
// links gives 0 < 0, false.
bool Qip_CEventServer::WaitsForChange(int32_t handle) {
    std::lock_guard<std::mutex> hold(m_lock);
    const Object* object = FindObject(handle, nullptr);
    return object && object->queued < object->linkCount;
}

size_t Qip_CEventServer::ObjectCount() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_objects.size();
}

bool Qip_CEventServer::HasClient(int32_t client) {
    std::lock_guard<std::mutex> hold(m_lock);
    return FindClient(client) != nullptr;
}

// A notification being sent is no longer in the queue and is not counted; an unknown client gives
// 0.
size_t Qip_CEventServer::Pending(int32_t clientNumber) {
    std::lock_guard<std::mutex> hold(m_lock);
    const std::shared_ptr<Client> client = FindClient(clientNumber);
    size_t count = 0;
    for (Link* link = client ? client->queueHead : nullptr; link; link = link->queueNext) ++count;
    return count;
}
