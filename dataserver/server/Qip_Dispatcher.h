#pragma once
// The dispatcher of the command pipe: one thread per client connection reads
// the client's requests, links and unlinks its objects, answers what it
// decides itself and hands the rest to the handlers of the caches.
//
// Every request is read whole (the fields its code has) before anything is
// decided, so a refused handle or a handler that is not there leaves the
// connection in step; a code that is not a request carries no fields, so it
// is answered with -516 and the next request is read as usual. When the
// connection ends, every object the client linked is released, the last
// linked first.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "dataserver/pipe/Qip_PipeProtocol.h"
#include "dataserver/server/Qip_NetworkConfig.h"

class Qip_ResCache;

// What the dispatchers take from the server's start-up.
struct Qip_SDispatchSettings {
    std::string iniPath;
    std::string modeExtension = ".xtc";
    bool simulation = false;
};
void Qip_SetDispatchSettings(const Qip_SDispatchSettings& settings);

// The most objects one client may link.
inline constexpr size_t QIP_MAX_CLIENT_OBJECTS = 4096;

// The window told of notifications (request 0x805B): handle and message.
// Kept as asked; nothing is posted to it (see the unsolicited messages in
// Qip_ResCacheNotif.cpp).
struct Qip_SNotifyWindow {
    std::atomic<int32_t> window{0};
    std::atomic<int32_t> message{0};
};
Qip_SNotifyWindow& Qip_NotifyWindow();

class Qip_CDispatcher {
public:
    // `pipe` is the client's command pipe end (the dispatcher closes it);
    // `stop` the server's stop flag.
    Qip_CDispatcher(PipeHandle* pipe, int32_t client, const std::atomic<bool>* stop);
    Qip_CDispatcher(const Qip_CDispatcher&) = delete;
    Qip_CDispatcher& operator=(const Qip_CDispatcher&) = delete;

    // Serves the client until its pipe breaks or the server stops, then
    // releases what it linked.
    void Run();

private:
    // Each answers the request read into `request`; QIP_ERR_PIPE_BROKEN ends
    // the connection.
    int32_t Dispatch(const QipRequest& request);
    int32_t Link(const QipRequest& request);
    int32_t Unlink(int32_t handle);
    int32_t ResourceGroup(const QipRequest& request);
    // The resource control and debugging requests of the resource group
    // (Qip_DispatchResCtrl.cpp); nullopt for a request it does not serve.
    std::optional<int32_t> ResourceControl(const QipRequest& request, Qip_ResCache& cache);
    // The symbol table download and the on-line change requests (0x8010,
    // 0x8035 to 0x8037) on a resource's cache; nullopt when `request` is
    // none of them.
    std::optional<int32_t> DispatchDownload(const QipRequest& request, Qip_ResCache& cache);
    int32_t ValidateVariable(int32_t handle);
    // The variable requests by handle, and the resource group's requests by
    // variable name (nothing for another code).
    int32_t VariableRequest(const QipRequest& request);
    std::optional<int32_t> ResourceVariableRequest(const QipRequest& request, Qip_ResCache& cache);
    int32_t SetProjectPath(const std::string& folder);
    int32_t ActivateCallback();
    void DeactivateCallback();
    // A refusal of request `code` with `status`, in the request's reply
    // layout (also for a handler that is not part of this server).
    int32_t Refuse(int32_t code, int32_t status);
    // Releases one linked object; the result of the release.
    int32_t Release(int32_t handle);
    void ReleaseAll();
    int32_t Status(int32_t status, uint32_t systemError = 0);

    // The configuration managers (Qip_DispatchCmg.cpp): the link of a
    // configuration-manager path, the requests of the CMG group and a
    // resource-group request on a configuration-manager handle (only the
    // configuration download).
    int32_t LinkConfig(const QipObjectPath& path, const QipRequest& request);
    int32_t ConfigGroup(const QipRequest& request);
    int32_t ConfigResourceRequest(const QipRequest& request);

    PipeHandle* m_pipe;
    int32_t m_client;
    const std::atomic<bool>* m_stop;
    bool m_callbackActive = false;
    std::vector<int32_t> m_handles;  // in linking order
    std::unordered_set<int32_t> m_linked;  // the same handles, to look one up
    std::string m_projectFolder;
    NetworkConfig m_network;
};

// Starts the dispatcher thread of a client that the command-pipe listener
// accepted.
void Qip_StartDispatcher(PipeHandle* pipe, int32_t client, const std::atomic<bool>* stop);
