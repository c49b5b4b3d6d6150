/*
 * Keeps the client's table of linked objects and their places in the server's shared memory, and
 * runs the thread that turns pushed events into callbacks. A link request fills m_objects;
 * GetSharedPlacement then maps the server's area read-only and turns the offsets of a reply into
 * pointers kept in m_placements. The owner's thread and the callback thread both use these tables,
 * so entries are added and removed under m_eventLock, while requests to the server are made
 * outside it. The download and resource methods read replies piece by piece from the command pipe.
 */
#include "debugger/link/Qip_ObjsList.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "dataserver/pipe/Qip_NamedObjects.h"
#include "debugger/link/Qip_TraceLib.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "shared/settings/OptFunctions.h"

namespace qip_objs_list {

constexpr int kAppDataBinFolder = 11;
constexpr const char* kSharedMemName = "Qip_SHARED_MEM_NAME";
constexpr int kDefaultSharedSize = 524288;
constexpr int32_t kPlacementValues = 5;

}  // namespace qip_objs_list

using namespace qip_objs_list;

// ---------------------------------------------------------------------------
// The shared memory view

bool Qip_CSharedView::Open() {
    // The configured size is a ceiling: LMaxSize from Qip.INI, or the default when the folder is
    // unknown or the entry is missing. Zero or a negative value makes Open fail below.
    std::string bin;
    OPT_GetFolderPath(kAppDataBinFolder, bin);
    const int configured = bin.empty()
                               ? kDefaultSharedSize
                               : plat::profile::GetInt(plat::paths::Join(bin, "Qip.INI"), "MEMORY",
                                                       "LMaxSize", kDefaultSharedSize);
    // The server's area: a file of this user's private runtime folder, read
    // only as a file of this user's that no other user can open.
    const std::string path = qip_named::ObjectPath(kSharedMemName);
    m_fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    // The checks look at the open descriptor, so they hold for the very file that is mapped even
    // if the path changes meanwhile. Mode 0600 passes, since 0600 & 077 is 0; mode 0640 leaves 040
    // and is refused.
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0 || st.st_size <= 0 || configured <= 0) {
        Close();
        return false;
    }
    // Never past the area's end: those pages do not exist.
    const size_t size = std::min(static_cast<size_t>(configured), static_cast<size_t>(st.st_size));
    void* base = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, m_fd, 0);
    if (base == MAP_FAILED) {
        Close();
        return false;
    }
    m_base = static_cast<const uint8_t*>(base);
    m_size = size;
    return true;
}

void Qip_CSharedView::Close() {
    if (m_base) ::munmap(const_cast<uint8_t*>(m_base), m_size);
    if (m_fd >= 0) ::close(m_fd);
    m_base = nullptr;
    m_size = 0;
    m_fd = -1;
}

bool Qip_CSharedView::Holds(int32_t offset, int32_t length) const {
    // The signs are tested first, as a negative number cast to size_t would become huge; the sum
    // is made in size_t, where two such int32_t values cannot overflow. In a view of 100 bytes,
    // offset 96 with length 4 fits and 97 with 4 does not.
    return offset >= 0 && length >= 0 &&
           static_cast<size_t>(offset) + static_cast<size_t>(length) <= m_size;
}

// ---------------------------------------------------------------------------
// The object table

Qip_ObjsList::~Qip_ObjsList() {
    // Ended here and not left to ~Qip_Link: the thread runs a method of this class on its tables,
    // which no longer exist once the base destructor runs.
    if (m_bCallbackActive) DeactivateCallback();
}

Qip_ObjsList::Entry* Qip_ObjsList::FindEntry(int32_t userId) {
    const auto found = std::find_if(m_objects.begin(), m_objects.end(),
                                    [userId](const Entry& e) { return e.userId == userId; });
    return found == m_objects.end() ? nullptr : &*found;
}

int32_t Qip_ObjsList::HandleOf(int32_t userId, int32_t* handle) {
    if (userId == -1) return QIP_ERR_USER_ID_MINUS_ONE;
    const Entry* entry = FindEntry(userId);
    if (!entry) return QIP_ERR_NOT_LINKED;
    *handle = entry->handle;
    return 0;
}

int32_t Qip_ObjsList::AddSingleItem(int32_t userId, std::string_view path,
                                    std::string_view password, int32_t option,
                                    std::string_view block) {
    QIP_LIB_TRACE("Qip_ObjsList::AddSingleItem(this=%X)  lUsrItemId=%X   psItemName=%s",
                  QipTraceId(this), static_cast<unsigned>(userId), std::string(path).c_str());
    if (userId == -1) return QIP_ERR_USER_ID_MINUS_ONE;
    const int32_t handle = LinkQipObject(static_cast<int32_t>(QipRequestCode::LinkObject), userId,
                                         path, password, option & 0xFF, block);
    if (handle < 0) return handle;
    std::lock_guard<std::recursive_mutex> hold(m_eventLock);
    m_objects.push_back(Entry{userId, handle, nullptr});
    return handle;
}

int32_t Qip_ObjsList::UnlinkEntry(size_t place) {
    const int32_t handle = m_objects[place].handle;
    {
        std::lock_guard<std::recursive_mutex> hold(m_eventLock);
        m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(place));
    }
    // The server keeps one link of an object per client: the object linked
    // again under another user identifier stays linked until its last entry
    // goes.
    const bool stillHeld = std::any_of(m_objects.begin(), m_objects.end(),
                                       [handle](const Entry& e) { return e.handle == handle; });
    // With handle 5 linked as users 10 and 11, removing 10 returns 5 with no request to the
    // server; removing 11 then drops the placement and sends the unlink.
    if (stillHeld) return handle;
    RemovePlacement(handle);
    return Unlink(handle);
}

int32_t Qip_ObjsList::RemoveSingleItem(int32_t userId) {
    if (userId != -1) {
        const Entry* entry = FindEntry(userId);
        if (!entry) return QIP_ERR_NOT_LINKED;
        return UnlinkEntry(static_cast<size_t>(entry - m_objects.data()));
    }
    int32_t result = 0;
    while (!m_objects.empty()) {
        QIP_LIB_TRACE("Qip_LIB: Qip_ObjsList::RemoveSingleItem (All) lUsrItemId=%X ObjHandle=%X",
                      static_cast<unsigned>(m_objects.front().userId),
                      static_cast<unsigned>(m_objects.front().handle));
        const int32_t unlinked = UnlinkEntry(0);
        // A broken pipe sticks as the result; otherwise the last entry's result is returned, or 0
        // for an empty table. The loop ends in either case, as UnlinkEntry erases the entry before
        // it asks the server.
        if (result != QIP_ERR_PIPE_BROKEN) result = unlinked;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Placements

const Qip_SPlacement* Qip_ObjsList::FindPlacement(int32_t handle) const {
    const auto found =
        std::find_if(m_placements.begin(), m_placements.end(),
                     [handle](const Qip_SPlacement& p) { return p.handle == handle; });
    return found == m_placements.end() ? nullptr : &*found;
}

int32_t Qip_ObjsList::GetSharedPlacement(int32_t handle) {
    // The area of the server of this connection (a server started anew has
    // an area of its own).
    if (m_views.empty() || m_viewConnection != ConnectionCount()) {
        auto view = std::make_unique<Qip_CSharedView>();
        if (!view->Open()) return QIP_ERR_NO_COMMAND_PIPE;
        // Views are added and not replaced, because placements recorded on an earlier connection
        // still point into the older mappings.
        std::lock_guard<std::recursive_mutex> hold(m_eventLock);
        m_views.push_back(std::move(view));
        m_viewConnection = ConnectionCount();
    }
    const Qip_CSharedView& view = *m_views.back();
    const int32_t first = Ask(static_cast<int32_t>(QipRequestCode::GetSharedPlacement), handle);
    if (first < 0) return first;
    int32_t values[kPlacementValues] = {first};
    for (int32_t i = 1; i < kPlacementValues; ++i)
        if (const int32_t read = ReadLong(&values[i]); read < 0) return read;
    const auto [value, valueText, length, second, secondText] = values;
    // The texts need their first byte inside the view; they are read up to
    // the view's end at most.
    if (!view.Holds(value, length) || !view.Holds(second, length) || !view.Holds(valueText, 1) ||
        !view.Holds(secondText, 1))
        return QIP_ERR_NO_COMMAND_PIPE;
    // The offsets count from the start of the view: a reply of 16, 32, 4, 48, 64 puts a 4-byte
    // value at base + 16 with its text at base + 32, and the second at base + 48 with its text at
    // base + 64.
    const uint8_t* base = view.Base();
    std::lock_guard<std::recursive_mutex> hold(m_eventLock);
    m_placements.push_back(
        Qip_SPlacement{handle, base + value, reinterpret_cast<const char*>(base + valueText),
                       length, base + second, reinterpret_cast<const char*>(base + secondText)});
    return 0;
}

const uint8_t* Qip_ObjsList::ViewEnd(const void* place) const {
    const auto* at = static_cast<const uint8_t*>(place);
    for (const auto& view : m_views)
        if (at >= view->Base() && at < view->Base() + view->Size())
            return view->Base() + view->Size();
    // A place in no view is its own end, which leaves a reader zero bytes to read.
    return at;
}

int32_t Qip_ObjsList::RemovePlacement(int32_t handle) {
    std::lock_guard<std::recursive_mutex> hold(m_eventLock);
    const auto found =
        std::find_if(m_placements.begin(), m_placements.end(),
                     [handle](const Qip_SPlacement& p) { return p.handle == handle; });
    if (found == m_placements.end()) return QIP_ERR_NOT_FOUND;
    m_placements.erase(found);
    return 0;
}

const Qip_SPlacement* Qip_ObjsList::PlacementOf(int32_t userId) {
    // No lock is taken here, and the pointer lasts until m_placements next changes; CopyPlacement
    // does the same lookup under the lock and hands out a copy.
    const Entry* entry = FindEntry(userId);
    return entry ? FindPlacement(entry->handle) : nullptr;
}

int32_t Qip_ObjsList::CopyPlacement(int32_t userId, Qip_SPlacement* placement) {
    std::lock_guard<std::recursive_mutex> hold(m_eventLock);
    const Qip_SPlacement* found = PlacementOf(userId);
    if (!found) return QIP_ERR_NOT_LINKED;
    *placement = *found;
    return 0;
}

int32_t Qip_ObjsList::GetLastList(std::vector<std::string>* items) {
    std::lock_guard<std::recursive_mutex> hold(m_eventLock);
    *items = m_lastList;
    return 0;
}

// ---------------------------------------------------------------------------
// The callback

int32_t Qip_ObjsList::ActivateCallbackObj(Qip_Callback* callback) {
    if (CallbackActive()) return QIP_ERR_CALLBACK_ACTIVE;
    m_pCallback = callback;
    m_threadProc = [this] { _CallbackEventThread(); };
    QIP_LIB_TRACE(
        "Qip_ObjsList::ActivateCallbackObj (this)=%X  m_bActivateOnCnx=%X   m_lQipConnected=%X",
        QipTraceId(this), m_bActivateOnCnx ? 1u : 0u, static_cast<unsigned>(ConnectionState()));
    if (ConnectionState() != QIP_LINK_NEVER_CONNECTED) return Activate();
    m_bActivateOnCnx = true;
    QIP_LIB_TRACE("Qip_ObjsList::ActivateCallbackObj (this)=%X  m_bActivateOnCnx=TRUE",
                  QipTraceId(this));
    return 0;
}

// Must run on another thread than the callback's: JoinCallbackThread would wait there for an end
// that its own thread has to signal.
int32_t Qip_ObjsList::DeactivateCallback(const std::function<void()>& whileWaiting) {
    QIP_LIB_TRACE(
        "Qip_ObjsList::DeactivateCallback: (this)=%X m_pbActivated=%X m_bActivateOnCnx=%X",
        QipTraceId(this), m_bActivated ? 1u : 0u, m_bActivateOnCnx ? 1u : 0u);
    if (!m_bCallbackActive) {
        if (!m_bActivateOnCnx) return QIP_ERR_CALLBACK_NOT_ACTIVE;
        m_bActivateOnCnx = false;  // asked before the connection: nothing runs yet
        return 0;
    }
    // Cleared before the request, so that the end of the stream that
    // answers it is not taken for a broken connection.
    {
        std::lock_guard<std::recursive_mutex> hold(m_eventLock);
        m_bActivated = false;
    }
    // Send and not Ask, as no STATUS is read for this request. If the write fails on the pipe,
    // Broken has closed the command pipe, which ends the stream too, so the join follows either
    // way.
    const int32_t written = Send(static_cast<int32_t>(QipRequestCode::DeactivateCallback));
    JoinCallbackThread(whileWaiting);
    return written < 0 ? written : 0;
}

void Qip_ObjsList::Deliver(const QipEvent& event) {
    // The lock is released before the callback object is called, so the owner's thread can take it
    // while a callback runs.
    bool call = true;
    {
        std::lock_guard<std::recursive_mutex> hold(m_eventLock);
        m_lCurrentUserId = event.userId;
        m_lCurrentKind = event.kind;
        if (event.kind == QIP_EVENT_VALUE_CHANGE) {
            const Entry* entry = FindEntry(event.userId);
            const Qip_SPlacement* placement = entry ? FindPlacement(entry->handle) : nullptr;
            // Places are compared as addresses in the shared memory, not as strings. With no
            // entry, record or placement there is nothing to compare and the event is reported.
            const Qip_SVariable* variable = entry ? entry->data.get() : nullptr;
            // A variable whose record does not match the list's place is not
            // reported.
            if (variable && placement && placement->valueText != variable->placement.valueText) {
                QIP_LIB_TRACE(
                    "!! _CallbackEventThread() - lObjectId(%X), ValRef.psStrVal(%s) != "
                    "((toto*)pvParameter)->VarVal.psStrVal(%s) for "
                    "((toto*)pvParameter)->psVarName(%s)",
                    static_cast<unsigned>(event.userId), placement->valueText,
                    variable->placement.valueText, variable->name.c_str());
                call = false;
            }
        } else if (event.kind == QIP_EVENT_LIST_CHANGE) {
            // Stored before the call, so that GetLastList inside the callback gives the list of
            // this event.
            m_lastList = event.items;
        }
    }
    if (call && m_pCallback) m_pCallback->QipCallback(event.userId, event.kind);
}

void Qip_ObjsList::RemoveAfterDelivery(int32_t userId) {
    Entry* entry = FindEntry(userId);
    if (!entry) return;
    // The record is moved out instead of destroyed because the callback may still be using it; the
    // thread frees it after the delivery. The entry itself stays in the table.
    m_pendingRecord = std::move(entry->data);
    m_bRemovePending = true;
}

void Qip_ObjsList::_CallbackEventThread() {
    QIP_LIB_TRACE("Qip_LIB: _CallbackEventThread (This=%X)", QipTraceId(this));
    QipPipeStream stream(m_hPipeToEvtMng);
    bool endMarkRead = false;
    while (m_bActivated.load()) {
        QipEvent event;
        // The read blocks, so clearing m_bActivated does not wake the thread by itself; the stream
        // has to end. A failed read leaves endMarkRead false, which marks a break.
        if (QipReadEvent(stream, stream, &event) != 0) break;
        if (event.kind == QIP_EVENT_END) {
            endMarkRead = true;
            break;
        }
        Deliver(event);
        // The server sends the next event once this one is handled.
        m_clientSem.Release();
        std::lock_guard<std::recursive_mutex> hold(m_eventLock);
        if (m_bRemovePending) {
            m_pendingRecord.reset();
            m_bRemovePending = false;
        }
        m_lCurrentUserId = m_lCurrentKind = 0;
    }
    CallbackStreamEnded(endMarkRead);
    // Comes last because the owner's thread goes on as soon as it sees this, and by then the pipe
    // and the semaphore must be closed.
    m_bThreadEnded = true;
}

// ---------------------------------------------------------------------------
// Linking with validation, and the download conversation

int32_t Qip_ObjsList::LinkAndValidate(int32_t userId, std::string_view path,
                                      std::string_view password, int32_t option,
                                      std::string_view block) {
    const int32_t handle = AddSingleItem(userId, path, password, option, block);
    if (handle < 0) return handle;
    const int32_t valid = ValidateObject(handle);
    // After a failed validation the object stays linked and in the table under userId, although
    // the caller gets the status and no handle.
    return valid < 0 ? valid : handle;
}

int32_t Qip_ObjsList::ReadDownloadStart(DownloadSlot& slot, int32_t userId, int32_t* refusal) {
    int32_t first = 0;
    if (const int32_t read = ReadLong(&first); read < 0) return read;
    // Tested before the sign, since a refusal has a number and a STATUS behind it, and both must
    // be read to keep the next reply aligned.
    if (refusal && QipIsOnlineChangeRefusal(first)) {
        if (const int32_t read = ReadLong(refusal); read < 0) return read;
        return ReadStatus();
    }
    // A first word of 5000 fills the slot with total 5000 and is returned; 0 or a negative word is
    // the final STATUS and leaves the slot as it was.
    if (first <= 0) return FinishStatus(first);
    slot = DownloadSlot{true, first, userId};
    return first;
}

int32_t Qip_ObjsList::FollowDownload(DownloadSlot& slot) {
    if (!slot.running) return QIP_ERR_NO_DOWNLOAD;
    int32_t word = 0;
    int32_t result = WriteLong(static_cast<int32_t>(QipRequestCode::DownloadResult));
    if (result == 0) result = ReadLong(&word);
    if (result < 0) {
        slot.running = false;
        return result;
    }
    // With a total of 5000, a word of 1200 is returned as progress and the slot keeps running;
    // 5000 ends the download and a STATUS follows it.
    if (word >= 0 && word != slot.total) return word;
    // The end: a failure's STATUS, or the final result after the total.
    slot.running = false;
    if (word < 0) return FinishStatus(word);
    return ReadStatus();
}

// ---------------------------------------------------------------------------
// Reply parts shared by the resource and configuration-manager writers

int32_t Qip_ObjsList::ReadResourceInfo(bool withNumber, Qip_SResourceInfo* info) {
    Qip_SResourceInfo read;
    int32_t result = withNumber ? ReadLong(&read.number) : 0;
    if (result == 0) result = ReadText(&read.name);
    for (int32_t* value : {&read.dataBaseCrc, &read.values[0], &read.values[1], &read.values[2],
                           &read.byte, &read.state})
        if (result == 0) result = ReadLong(value);
    if (result == 0) result = ReadStatus();
    // Both arrive as full numbers and are cut to 16 and 8 bits: 0x12345 becomes 0x2345. A negative
    // STATUS still hands over the fields read; a broken pipe gives a fresh record.
    read.number &= 0xFFFF;
    read.byte &= 0xFF;
    *info = result == QIP_ERR_PIPE_BROKEN ? Qip_SResourceInfo{} : std::move(read);
    return result;
}

int32_t Qip_ObjsList::ReadListText(std::string* text) {
    // The text is acknowledged before the caller reads on; after a failed read the link is broken
    // and nothing is written.
    const int32_t read = ReadText(text);
    return read < 0 ? read : WriteLong(QIP_ACK);
}
