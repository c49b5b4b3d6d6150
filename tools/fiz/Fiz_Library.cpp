// The upload layer's eight calls. Each handle owns a link to one target and
// a timer of the user-interface thread that drains its notifications; every
// event is queued for the window given to Fiz_Init, which is told by a
// queued call of its uploadNotify(qint64) and fetches it with Fiz_QueryGet.
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "tools/fiz/Fiz_TgxLink.h"
#include "tools/kwup/Kwup_Upload.h"

namespace {

constexpr uint32_t kVersion = 0x10001;
constexpr int kDrainMs = 10;
enum : int32_t { kOk = 0, kVersionRefused = 1, kNoLayer = 2, kNoHandle = 5 };

struct Instance {
    QPointer<QObject> window;
    std::deque<Kwup_SUploadEvent> events;
    void* context = nullptr;
    std::unique_ptr<Fiz_CTgxLink> link;
    std::unique_ptr<QTimer> timer;
};

std::map<uint32_t, std::unique_ptr<Instance>> g_instances;
uint32_t g_nextHandle = 1;

Instance* Find(uint32_t handle) {
    const auto it = g_instances.find(handle);
    return it == g_instances.end() ? nullptr : it->second.get();
}

std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

#define FIZ_API extern "C" __attribute__((visibility("default")))

FIZ_API int32_t Fiz_Init(uint32_t* handle, intptr_t window, uint32_t version, uint32_t) {
    if (!handle) return kNoLayer;
    if (version != kVersion) return kVersionRefused;
    auto instance = std::make_unique<Instance>();
    instance->window = reinterpret_cast<QObject*>(window);
    const uint32_t number = g_nextHandle++;
    Instance* self = instance.get();
    instance->link = std::make_unique<Fiz_CTgxLink>([self, number](const Kwup_SUploadEvent& event) {
        self->events.push_back(event);
        if (self->window)
            QMetaObject::invokeMethod(self->window, "uploadNotify", Qt::QueuedConnection,
                                      Q_ARG(qint64, static_cast<qint64>(number)));
    });
    if (!instance->link->Open()) return kNoLayer;
    instance->timer = std::make_unique<QTimer>();
    QObject::connect(instance->timer.get(), &QTimer::timeout, [self] { self->link->Drain(); });
    instance->timer->start(kDrainMs);
    *handle = number;
    g_instances[number] = std::move(instance);
    return kOk;
}

FIZ_API int32_t Fiz_Exit(uint32_t handle) { return g_instances.erase(handle) ? kOk : kNoHandle; }

FIZ_API int32_t Fiz_Connect(uint32_t handle, const char* network, const char* netParams, const char* connectParams,
                            void* context, const char* password, const char* resourceNb) {
    Instance* instance = Find(handle);
    if (!instance) return kNoHandle;
    instance->context = context;
    return instance->link->Connect(Text(network), Text(netParams), Text(connectParams), Text(password),
                                   Text(resourceNb));
}

FIZ_API int32_t Fiz_Disconnect(uint32_t handle, void*) {
    Instance* instance = Find(handle);
    if (!instance) return kNoHandle;
    instance->link->Disconnect();
    return kOk;
}

FIZ_API int32_t Fiz_GetList(uint32_t handle, void* context) {
    Instance* instance = Find(handle);
    if (!instance) return kNoHandle;
    instance->context = context;
    return instance->link->GetList();
}

FIZ_API int32_t Fiz_Upload(uint32_t handle, int16_t fileId, const char* localPath, void* context) {
    Instance* instance = Find(handle);
    if (!instance || !localPath) return kNoHandle;
    instance->context = context;
    return instance->link->Upload(fileId, localPath);
}

FIZ_API int32_t Fiz_AbortUpload(uint32_t handle, int16_t, void* context) {
    Instance* instance = Find(handle);
    if (!instance) return kNoHandle;
    instance->context = context;
    return instance->link->AbortUpload();
}

// 0 with the oldest event not yet fetched, 1 when none is waiting.
FIZ_API int32_t Fiz_QueryGet(uint32_t handle, Kwup_SUploadEvent* event, intptr_t, void** context) {
    Instance* instance = Find(handle);
    if (!instance || !event) return kNoHandle;
    if (context) *context = instance->context;
    if (instance->events.empty()) return 1;
    *event = instance->events.front();
    instance->events.pop_front();
    return kOk;
}
