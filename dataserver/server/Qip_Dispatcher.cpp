#include "dataserver/server/Qip_Dispatcher.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <thread>

#include "dataserver/core/Qip_DriverTasks.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_CmgAccess.h"
#include "dataserver/server/Qip_Download.h"
#include "dataserver/server/Qip_EventServer.h"
#include "dataserver/server/Qip_ResCache.h"

namespace qip_dispatcher {

Qip_SDispatchSettings& Settings() {
    static Qip_SDispatchSettings settings;
    return settings;
}

// What a refusal writes before its status, so that the client reads a
// whole reply of the request's layout: an empty text for the two list
// requests, the reply's leading values for the others (a count of -1 for the
// locked list, whose result then follows alone).
struct Refusal {
    int32_t code;
    bool leadingText;
    int32_t leadingCount;
    int32_t leading;
};
constexpr Refusal kRefusals[] = {
    {0x8030, true, 0, 0},    // S list, STATUS
    {0x8031, true, 0, 0},    //
    {0x8041, false, 1, -1},  // L count -1, L result
    {0x8052, false, 2, 0},   // L count, L list value, STATUS
    {0x8059, false, 3, 0},   // L count, L list value, L status byte, STATUS
    {0x805A, false, 6, 0},   // six L, STATUS
    {0x8061, false, 5, 0},   // five L, STATUS
};

int32_t NumberOr(const std::string& text, int32_t fallback) {
    int32_t value = 0;
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && at == text.data() + text.size() ? value : fallback;
}

}  // namespace qip_dispatcher

using namespace qip_dispatcher;

void Qip_SetDispatchSettings(const Qip_SDispatchSettings& settings) { Settings() = settings; }

Qip_SNotifyWindow& Qip_NotifyWindow() {
    static Qip_SNotifyWindow window;
    return window;
}

void Qip_StartDispatcher(PipeHandle* pipe, int32_t client, const std::atomic<bool>* stop) {
    std::thread([pipe, client, stop] {
        Qip_CDispatcher dispatcher(pipe, client, stop);
        dispatcher.Run();
    }).detach();
}

Qip_CDispatcher::Qip_CDispatcher(PipeHandle* pipe, int32_t client, const std::atomic<bool>* stop)
    : m_pipe(pipe), m_client(client), m_stop(stop) {
    m_network.NetworkConfigInit(Settings().iniPath);
}

int32_t Qip_CDispatcher::Status(int32_t status, uint32_t systemError) {
    return WritePipeStatus(m_pipe, status, static_cast<int32_t>(systemError)) == QIP_PIPE_OK
               ? 0
               : QIP_ERR_PIPE_BROKEN;
}

void Qip_CDispatcher::Run() {
    Trace(QIP_TRACE_SPECIAL, "New COM pipe with client %d \n", m_client);
    QipPipeStream stream(m_pipe);
    while (!m_stop->load()) {
        QipRequest request;
        const int32_t read = QipReadRequest(stream, &request);
        if (read == QIP_ERR_NOT_FOUND) {
            // Not a request: a code carries no fields of its own, so the
            // client hears why and its next request is read as usual.
            ConsolePrint("\n\n   BAD COMMAND [%X]!!!!!\n", static_cast<unsigned>(request.code));
            if (Status(QIP_ERR_NOT_FOUND) != 0) break;
            continue;
        }
        if (read != 0) break;
        // The answer goes out in as few writes as it fits in.
        QipPipeBatch batch(m_pipe);
        const int32_t answered = Dispatch(request);
        if (batch.End() != QIP_PIPE_OK || answered == QIP_ERR_PIPE_BROKEN) break;
    }
    Qip_ClosePipeWhenRead(m_pipe);
    m_pipe = nullptr;
    ReleaseAll();
    m_network.NetworkConfigFree();
    EventServer().RemoveClient(m_client);
    Trace(QIP_TRACE_DIALOG, "End of thread.\n");
}

int32_t Qip_CDispatcher::Dispatch(const QipRequest& request) {
    const auto& items = request.items;
    const QipRequestForm* form = QipFindRequest(request.code);
    if (form->group == QipGroup::RES) return ResourceGroup(request);
    if (form->group == QipGroup::CMG) return ConfigGroup(request);
    switch (request.code) {
        case 0x8007:
            return Link(request);
        case 0x8008:
            return Unlink(items[0].number);
        case 0x800B:
            return ActivateCallback();
        case 0x800C:
            DeactivateCallback();
            return 0;
        case 0x800E:
            return 0;  // outside a download nothing answers
        case 0x8016:
            Trace(QIP_TRACE_DIALOG, "Set project path:\n");
            return SetProjectPath(items[0].bytes);
        case 0x8017:
            return ValidateVariable(items[0].number);
        case 0x805B:
            Qip_NotifyWindow().window = items[0].number;
            Qip_NotifyWindow().message = items[1].number;
            return Status(0);
        default:
            return VariableRequest(request);
    }
}

int32_t Qip_CDispatcher::Refuse(int32_t code, int32_t status) {
    const auto* refusal = std::find_if(std::begin(kRefusals), std::end(kRefusals),
                                       [code](const Refusal& r) { return r.code == code; });
    if (refusal != std::end(kRefusals)) {
        if (refusal->leadingText && WritePipeString(m_pipe, "") != QIP_PIPE_OK)
            return QIP_ERR_PIPE_BROKEN;
        for (int32_t i = 0; i < refusal->leadingCount; ++i)
            if (WritePipeLong(m_pipe, refusal->leading) != QIP_PIPE_OK) return QIP_ERR_PIPE_BROKEN;
    }
    return Status(status);
}

// ---------------------------------------------------------------------------
// Linking

int32_t Qip_CDispatcher::Link(const QipRequest& request) {
    const QipObjectPath path = QipParseObjectPath(request.items[0].bytes);
    const int32_t userId = request.items[1].number;
    const std::string& password = request.items[2].bytes;
    const std::string& block = request.items[4].bytes;
    if (path.kind == QipPathKind::ConfigurationManager ||
        path.kind == QipPathKind::Gen3ConfigurationManager)
        return LinkConfig(path, request);
    if (path.kind != QipPathKind::Resource && path.kind != QipPathKind::Variable) {
        return Status(path.kind == QipPathKind::Invalid ? QIP_ERR_NOT_FOUND : QIP_ERR_NOT_POSSIBLE);
    }
    const bool variable = path.kind == QipPathKind::Variable;
    const std::string& configuration = path.fields[0];
    std::string resource = path.fields[1];
    if (variable)
        Trace(QIP_TRACE_DIALOG, "Link object C[%s], R[%s], V[%s]\n", configuration.c_str(), resource.c_str(),
              path.fields[2].c_str());
    else
        Trace(QIP_TRACE_DIALOG, "Link object C[%s], R[%s]\n", configuration.c_str(), resource.c_str());

    std::string network;
    std::vector<uint8_t> address;
    int32_t number = NumberOr(resource, 0);
    const int32_t solved = m_network.LocalizeResource(configuration, resource, network, address, number,
                                                      variable ? QIP_LINK_VARIABLE : QIP_LINK_RESOURCE, "", false,
                                                      Settings().simulation);
    if (solved != 0) return Status(solved);
    if (number <= 0 || number > 0xFFFF) return Status(QIP_ERR_NOT_SOLVED);
    if (!block.empty())
        std::copy_n(block.begin(), std::min(block.size(), address.size()), address.begin());

    Qip_ResCache* cache = nullptr;
    const auto resourceNumber = static_cast<uint16_t>(number);
    // A cache made here is a generation-3 one when its driver is.
    const uint8_t generation3 = Qip_IsGeneration3Network(network) ? 1 : 0;
    const int32_t got = ResCacheGet(resourceNumber, configuration, resource, network, address, &cache, &password,
                                    generation3, m_projectFolder, true);
    if (got < 0 || !cache) return Status(got < 0 ? got : QIP_ERR_NOT_FOUND);
    int32_t handle = static_cast<int32_t>(cache->HandleBase());
    // Drops what this link took when the client does not keep it.
    auto release = [&] {
        if (variable) ResCacheRemoveVariable(handle);
        else ResCacheRelease(resourceNumber);
    };
    if (variable) {
        handle = cache->CacheAddVariable(m_projectFolder, path.fields[2]);
        // The variable holds its own link of the cache.
        const uint32_t lastError = cache->LastSystemError();
        ResCacheRelease(resourceNumber);
        if (handle < 0) return Status(handle, lastError);
    }
    const uint32_t lastError = cache->LastSystemError();

    if (m_linked.count(handle) != 0) {
        ConsolePrint("ERROR: ObjHandle (%X) already in Qip Object Handle List.\n", static_cast<unsigned>(handle));
        // The client holds the object once, not twice.
        release();
        return Status(handle, lastError);
    }
    if (m_handles.size() >= QIP_MAX_CLIENT_OBJECTS) {
        ConsolePrint("ERROR: Pipe memory limited to %d objects\n", static_cast<int>(QIP_MAX_CLIENT_OBJECTS));
        release();
        return QIP_ERR_PIPE_BROKEN;
    }
    m_handles.push_back(handle);
    m_linked.insert(handle);
    Trace(QIP_TRACE_DIALOG, "Link HDL=%x UsrID=%x type=%x\n", handle, userId,
          variable ? QIP_LINK_VARIABLE : QIP_LINK_RESOURCE);
    EventServer().RegisterObject(variable ? QIP_EVENT_VALUE_CHANGE : QIP_EVENT_LIST_CHANGE, handle);
    EventServer().AddClientLink(handle, m_client, userId);
    return Status(handle, lastError);
}

int32_t Qip_CDispatcher::Release(int32_t handle) {
    // The event link goes with the object (resource objects are registered
    // at the event server too).
    const int32_t unadvised = EventServer().RemoveClientLink(handle, m_client);
    switch (QipClassifyHandle(handle)) {
        case QipHandleKind::Resource:
            return ResCacheRelease(static_cast<uint16_t>(QipHandleResource(handle)));
        case QipHandleKind::Variable:
            ResCacheRemoveVariable(handle);
            return unadvised;
        case QipHandleKind::ConfigurationManager:
            return ReleaseConfig(handle);
        default:
            return 0;
    }
}

int32_t Qip_CDispatcher::Unlink(int32_t handle) {
    Trace(QIP_TRACE_DIALOG, "Unlink HDL=%x\n", handle);
    const auto found = std::find(m_handles.begin(), m_handles.end(), handle);
    if (found == m_handles.end()) return Status(QIP_ERR_NOT_LINKED);
    const int32_t result = Release(handle);
    m_handles.erase(found);
    m_linked.erase(handle);
    return Status(result);
}

void Qip_CDispatcher::ReleaseAll() {
    while (!m_handles.empty()) {
        Release(m_handles.back());
        m_handles.pop_back();
    }
    m_linked.clear();
}

// ---------------------------------------------------------------------------
// Callbacks, project path, variables

int32_t Qip_CDispatcher::ActivateCallback() {
    Trace(QIP_TRACE_DIALOG, "Active callback (%d) \n", m_client);
    if (m_callbackActive) return Status(0);
    const int32_t result = EventServer().ActivateClient(m_client);
    if (result == 0) m_callbackActive = true;
    return Status(result);
}

void Qip_CDispatcher::DeactivateCallback() {
    Trace(QIP_TRACE_DIALOG, "Deactive callback\n");
    if (!m_callbackActive) return;
    m_callbackActive = false;
    EventServer().DeactivateClient(m_client);
}

int32_t Qip_CDispatcher::SetProjectPath(const std::string& folder) {
    m_projectFolder = folder;
    const int32_t result = m_network.NetworkConfigLoad(
        folder, Settings().modeExtension,
        [](const std::string& path, const std::vector<uint8_t>& image) {
            return StartDriverTasks(path.c_str(), image.data(),
                                    static_cast<uint32_t>(image.size()));
        });
    return Status(result, static_cast<uint32_t>(m_network.m_lLastError));
}

int32_t Qip_CDispatcher::ValidateVariable(int32_t handle) {
    if (QipClassifyHandle(handle) != QipHandleKind::Variable) return Status(0);
    Trace(QIP_TRACE_DIALOG, "Validate variable HDL[%x]\n", handle);
    Qip_ResCache* cache = ResCacheFind(static_cast<uint16_t>(QipHandleResource(handle)));
    if (!cache) return Status(QIP_ERR_NOT_FOUND);
    return Status(cache->ValidateVariable(handle));
}

// ---------------------------------------------------------------------------
// The resource group

int32_t Qip_CDispatcher::ResourceGroup(const QipRequest& request) {
    const int32_t handle = request.items[0].number;
    switch (QipClassifyHandle(handle)) {
        case QipHandleKind::Resource:
            break;
        case QipHandleKind::ConfigurationManager:
            return ConfigResourceRequest(request);
        default:
            return Refuse(request.code, QIP_ERR_NOT_FOUND);
    }
    Qip_ResCache* cache = ResCacheFind(static_cast<uint16_t>(QipHandleResource(handle)));
    if (!cache) return Refuse(request.code, QIP_ERR_NOT_FOUND);
    const char* c = cache->ConfigurationName().c_str();
    const char* r = cache->ResourceName().c_str();
    // The resource control and the resource download.
    struct Control {
        int32_t code;
        const char* trace;
        int32_t (Qip_ResCache::*run)();
    };
    static const Control kControls[] = {
        {0x800F, "Abort resource download C[%s],R[%s]\n", &Qip_ResCache::Abort},
        {0x8011, "Stop resource C[%s],R[%s]\n", &Qip_ResCache::Stop},
        {0x8012, "Start resource C[%s],R[%s]\n", &Qip_ResCache::Start},
        {0x8013, "Save resource C[%s],R[%s]\n", &Qip_ResCache::Save},
    };
    for (const Control& control : kControls)
        if (request.code == control.code) {
            Trace(QIP_TRACE_DIALOG, control.trace, c, r);
            const int32_t result = (cache->*control.run)();
            return Status(result, cache->LastSystemError());
        }
    if (request.code == 0x800D) {
        const auto option = static_cast<uint32_t>(request.items[1].number);
        Trace(QIP_TRACE_DIALOG, "Start resource download C[%s],R[%s] (Option=%d)\n", c, r,
              static_cast<int32_t>(option));
        cache->SetPassword(request.items[2].bytes);
        cache->SetGeneration3(static_cast<uint8_t>(request.items[3].number));
        if (m_projectFolder.empty()) return Status(QIP_ERR_NO_PROJECT_PATH, cache->LastSystemError());
        Qip_CPipeDownloadClient client(m_pipe);
        const std::string folder = m_projectFolder + "\\" + cache->ConfigurationName() + "\\" + cache->ResourceName();
        const int32_t result = DownloadResource(*cache, client, folder, cache->ResourceName(), 2, option);
        if (result == QIP_ERR_PIPE_BROKEN) return result;
        return Status(result, cache->LastSystemError());
    }
    if (const std::optional<int32_t> served = ResourceVariableRequest(request, *cache)) return *served;
    if (request.code == 0x8014) {
        Trace(QIP_TRACE_DIALOG, "Get state of resource C[%s],R[%s]\n", c, r);
        return Status(static_cast<int32_t>(cache->State()), cache->LastSystemError());
    }
    if (const std::optional<int32_t> served = ResourceControl(request, *cache)) return *served;
    if (const std::optional<int32_t> served = DispatchDownload(request, *cache)) return *served;
    Trace(QIP_TRACE_DIALOG, "Request %X C[%s],R[%s] not served\n",
          static_cast<unsigned>(request.code), c, r);
    return Refuse(request.code, QIP_ERR_NOT_POSSIBLE);
}
