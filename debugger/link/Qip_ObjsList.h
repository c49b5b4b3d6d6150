#pragma once
// A link with the objects linked through it: a table from the owner's user
// identifiers to the server's handles, the places of the variables' values
// in the server's shared memory (read through a read-only view of
// "Qip_SHARED_MEM_NAME"), and the callback thread that reads the event pipe
// and calls the owner back (see Qip_Callback for what it is told).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/link/Qip_Link.h"

// A request writer that sends the handle of `userId` alone and gives the
// STATUS (-513 when the identifier is not linked, -524 for -1).
#define QIP_HANDLE_WRITER(name) \
    int32_t name(int32_t userId) { return AskByHandle(userId, QipRequestCode::name); }

// Where a variable's values are in the shared memory (inside the view).
struct Qip_SPlacement {
    int32_t handle = 0;
    const uint8_t* value = nullptr;
    const char* valueText = nullptr;
    int32_t length = 0;
    const uint8_t* second = nullptr;
    const char* secondText = nullptr;
};

// A variable of a Qip_VariablesList.
struct Qip_SVariable {
    std::string configuration;
    std::string resource;
    std::string name;
    Qip_SPlacement placement;
};

// The information of requests 0x8019, 0x8020 and 0x8033 (0x8033 has no
// number), in the order of the reply.
struct Qip_SResourceInfo {
    int32_t number = 0;
    std::string name;
    int32_t dataBaseCrc = 0;
    int32_t values[3] = {};
    int32_t byte = 0;   // low 8 bits
    int32_t state = 0;  // the target's resource state
};

// The read-only view of the server's shared memory area.
class Qip_CSharedView {
public:
    Qip_CSharedView() = default;
    ~Qip_CSharedView() { Close(); }
    Qip_CSharedView(const Qip_CSharedView&) = delete;
    Qip_CSharedView& operator=(const Qip_CSharedView&) = delete;

    // Maps the area, at most "Qip.INI" [MEMORY] "LMaxSize" bytes of it
    // (default 524288); false when there is no area.
    bool Open();
    void Close();
    bool IsOpen() const { return m_base != nullptr; }
    const uint8_t* Base() const { return m_base; }
    size_t Size() const { return m_size; }
    // Whether [offset, offset + length) lies inside the view.
    bool Holds(int32_t offset, int32_t length) const;

private:
    const uint8_t* m_base = nullptr;
    size_t m_size = 0;
    int m_fd = -1;
};

class Qip_ObjsList : public Qip_Link {
public:
    // Value texts are read into buffers of this size (with the zero).
    static constexpr size_t kValueTextSize = 256;

    Qip_ObjsList() = default;
    ~Qip_ObjsList() override;

    // Links the object of `path` (request 0x8007, option cut to 8 bits) and
    // keeps it under `userId`; the handle, or a negative status (-524 for
    // the user identifier -1).
    int32_t AddSingleItem(int32_t userId, std::string_view path, std::string_view password = {},
                          int32_t option = 0, std::string_view block = {});
    // Unlinks the object of `userId`, or every object for -1 (in linking
    // order); the unlinked handle, -513 for an unknown identifier, or -514
    // when the unlink did not reach the server (the object is forgotten all
    // the same).
    int32_t RemoveSingleItem(int32_t userId);

    // Starts the callback thread now when the link has been connected,
    // otherwise right after it connects; -507 when already asked.
    int32_t ActivateCallbackObj(Qip_Callback* callback);
    // Ends the callback (request 0x800C) and waits for the thread's end,
    // calling `whileWaiting` every 100 ms (the owner empties there what its
    // callback posts to it, so that a callback that waits on the owner
    // cannot hold up the end). -508 when not active.
    int32_t DeactivateCallback(const std::function<void()>& whileWaiting = {});
    bool CallbackActive() const { return m_bCallbackActive || m_bActivateOnCnx; }

    // The value places of the variable `handle` (request 0x8015), kept in
    // the list; -518 when the shared memory cannot be mapped or the server's
    // places lie outside it. A link connected anew maps the area of the
    // server it now talks to; places taken before stay readable (they no
    // longer change).
    int32_t GetSharedPlacement(int32_t handle);
    // -516 when the handle has no placement.
    int32_t RemovePlacement(int32_t handle);
    // -513 for an unknown user identifier or no placement.
    int32_t CopyPlacement(int32_t userId, Qip_SPlacement* placement);
    // nullptr for an unknown user identifier or no placement.
    const Qip_SPlacement* PlacementOf(int32_t userId);

    // The items of the last locked-variable list event of this link.
    int32_t GetLastList(std::vector<std::string>* items);

    // The handle of `userId`: 0, -524 for -1, -513 when not linked.
    int32_t HandleOf(int32_t userId, int32_t* handle);
    size_t ItemCount() const { return m_objects.size(); }

protected:
    // The user identifier's handle, then request `code` with `fields` and
    // its STATUS.
    template <class... Fields>
    int32_t AskByHandle(int32_t userId, QipRequestCode code, const Fields&... fields) {
        int32_t handle = 0;
        if (const int32_t found = HandleOf(userId, &handle); found < 0) return found;
        return Ask(static_cast<int32_t>(code), handle, fields...);
    }
    template <class... Fields>
    int32_t SendByHandle(int32_t userId, QipRequestCode code, const Fields&... fields) {
        int32_t handle = 0;
        if (const int32_t found = HandleOf(userId, &handle); found < 0) return found;
        return Send(static_cast<int32_t>(code), handle, fields...);
    }
    // Links `path` and validates the object: the handle, or an error.
    int32_t LinkAndValidate(int32_t userId, std::string_view path, std::string_view password,
                            int32_t option, std::string_view block);

    // The download conversation (requests 0x800D, 0x8010, 0x8035): one
    // download per link, known by the total the server announced.
    struct DownloadSlot {
        bool running = false;
        int32_t total = 0;
        int32_t userId = 0;
    };
    template <class... Fields>
    int32_t StartDownloadConversation(DownloadSlot& slot, int32_t userId, QipRequestCode code,
                                      const Fields&... fields) {
        if (slot.running) return QIP_ERR_DOWNLOAD_RUNNING;
        if (const int32_t sent = SendByHandle(userId, code, fields...); sent < 0) return sent;
        return ReadDownloadStart(slot, userId, nullptr);
    }
    // The server's first word: the total (the download runs), or the final
    // STATUS. With `refusal`, a first word of -548, -560 or -561 (an on-line
    // change computed for another resource) is followed by the running value
    // (kept there) and the STATUS.
    int32_t ReadDownloadStart(DownloadSlot& slot, int32_t userId, int32_t* refusal);
    // Request 0x800E: the bytes sent so far, or the final result once the
    // download is over (slot.running is then false); -510 when none runs.
    int32_t FollowDownload(DownloadSlot& slot);
    // Requests 0x800F, 0x8036 and 0x8037: -526 while another object's
    // download runs on this link.
    template <class... Fields>
    int32_t AskBesideDownload(const DownloadSlot& slot, int32_t userId, QipRequestCode code,
                              const Fields&... fields) {
        if (slot.running && slot.userId != userId) return QIP_ERR_OTHER_DOWNLOAD;
        return AskByHandle(userId, code, fields...);
    }

    // The fields of a resource's information after its STATUS 0, then the
    // final STATUS; a broken pipe leaves `info` empty.
    int32_t ReadResourceInfo(bool withNumber, Qip_SResourceInfo* info);
    // A text of a list reply, then the acknowledgement the server waits for.
    int32_t ReadListText(std::string* text);

    struct Entry {
        int32_t userId = 0;
        int32_t handle = 0;
        std::unique_ptr<Qip_SVariable> data;
    };
    Entry* FindEntry(int32_t userId);
    const Qip_SPlacement* FindPlacement(int32_t handle) const;
    // Whether the callback thread is delivering `kind` for `userId` now
    // (under the event lock).
    bool Delivering(int32_t userId, int32_t kind) const {
        return m_lCurrentUserId == userId && m_lCurrentKind == kind;
    }
    // Frees the variable record of `userId` once its event has been
    // delivered (under the event lock).
    void RemoveAfterDelivery(int32_t userId);
    // The end of the view that holds `place`.
    const uint8_t* ViewEnd(const void* place) const;

    std::vector<Entry> m_objects;  // in linking order

private:
    void _CallbackEventThread();
    void Deliver(const QipEvent& event);
    int32_t UnlinkEntry(size_t place);

    std::vector<Qip_SPlacement> m_placements;
    std::vector<std::unique_ptr<Qip_CSharedView>> m_views;  // the last one is the current server's
    int32_t m_viewConnection = 0;                           // the connection of the last view
    std::vector<std::string> m_lastList;
    int32_t m_lCurrentUserId = 0;
    int32_t m_lCurrentKind = 0;
    bool m_bRemovePending = false;
    std::unique_ptr<Qip_SVariable> m_pendingRecord;  // freed after its delivery
};
