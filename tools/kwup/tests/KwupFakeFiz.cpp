// A scripted upload layer for the wizard's tests: a target holding the
// files it is told, answering each request with the events a target gives
// (connection, file list items, 50 % progress, done), queued to the window.
#include <QMetaObject>
#include <QObject>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/kwup/Kwup_Upload.h"

namespace {
QObject* g_window = nullptr;
std::deque<Kwup_SUploadEvent> g_events;
std::vector<std::string> g_files;
std::string g_calls;
bool g_holdConnect = false;
bool g_holdUpload = false;  // an upload stays at 50 % until aborted
bool g_failUpload = false;  // an upload ends in an internal error after 50 %
bool g_refuseInit = false;  // the next initialisation answers 1 (version)

void Post(int32_t kind, int32_t status, int16_t id = 0, const std::string& name = {}) {
    Kwup_SUploadEvent e;
    e.SetInt(4, kind);
    e.SetInt(8, status);
    e.bytes[16] = static_cast<unsigned char>(id & 0xFF);
    e.bytes[17] = static_cast<unsigned char>((id >> 8) & 0xFF);
    name.copy(reinterpret_cast<char*>(e.bytes + 18), 257);
    if (kind == Kwup_SUploadEvent::Upload && status == Kwup_SUploadEvent::Progress) e.SetInt(20, 50), e.SetInt(24, 100);
    g_events.push_back(e);
    QMetaObject::invokeMethod(g_window, "uploadNotify", Qt::QueuedConnection, Q_ARG(qint64, 0));
}
}  // namespace

#define FAKE extern "C" __attribute__((visibility("default")))

// `hold`: 1 the connection waits for KwupFakeFiz_ReleaseConnect, 2 an
// upload stays at 50 % and its abort waits for KwupFakeFiz_ReleaseAbort,
// 4 an upload fails after 50 %, 8 the first initialisation answers 1.
FAKE void KwupFakeFiz_Script(const char* files, int32_t hold) {
    g_files.clear();
    for (std::string rest = files; !rest.empty();) {
        const size_t end = rest.find('\n');
        g_files.push_back(rest.substr(0, end));
        rest = end == std::string::npos ? "" : rest.substr(end + 1);
    }
    g_holdConnect = (hold & 1) != 0;
    g_holdUpload = (hold & 2) != 0;
    g_failUpload = (hold & 4) != 0;
    g_refuseInit = (hold & 8) != 0;
    g_calls.clear();
    g_events.clear();
}
FAKE void KwupFakeFiz_ReleaseConnect() { Post(Kwup_SUploadEvent::Connection, Kwup_SUploadEvent::Done); }
FAKE void KwupFakeFiz_ReleaseAbort() { Post(Kwup_SUploadEvent::Upload, Kwup_SUploadEvent::Ended); }
FAKE const char* KwupFakeFiz_Calls() { return g_calls.c_str(); }

FAKE int32_t Fiz_Init(uint32_t* handle, intptr_t window, uint32_t, uint32_t) {
    g_window = reinterpret_cast<QObject*>(window);
    *handle = 1;
    g_calls += "init\n";
    if (g_refuseInit) return g_refuseInit = false, 1;
    return 0;
}
FAKE int32_t Fiz_Exit(uint32_t) { return g_calls += "exit\n", 0; }
FAKE int32_t Fiz_Connect(uint32_t, const char* network, const char*, const char*, void*, const char*, const char*) {
    g_calls += std::string("connect ") + network + "\n";
    if (!g_holdConnect) Post(Kwup_SUploadEvent::Connection, Kwup_SUploadEvent::Done);
    return 0;
}
FAKE int32_t Fiz_Disconnect(uint32_t, void*) { return g_calls += "disconnect\n", 0; }
FAKE int32_t Fiz_GetList(uint32_t, void*) {
    g_calls += "list\n";
    for (size_t i = 0; i < g_files.size(); ++i)
        Post(Kwup_SUploadEvent::FileListItem, Kwup_SUploadEvent::Done, static_cast<int16_t>(i + 7), g_files[i]);
    Post(Kwup_SUploadEvent::FileList, Kwup_SUploadEvent::Done);
    return 0;
}
FAKE int32_t Fiz_Upload(uint32_t, int16_t id, const char* path, void*) {
    g_calls += "upload " + std::to_string(id) + " " + path + "\n";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "package";
    Post(Kwup_SUploadEvent::Upload, Kwup_SUploadEvent::Progress);
    if (g_failUpload)
        Post(Kwup_SUploadEvent::Upload, Kwup_SUploadEvent::InternalError);
    else if (!g_holdUpload)
        Post(Kwup_SUploadEvent::Upload, Kwup_SUploadEvent::Done);
    return 0;
}
FAKE int32_t Fiz_AbortUpload(uint32_t, int16_t, void*) { return g_calls += "abort\n", 0; }
FAKE int32_t Fiz_QueryGet(uint32_t, Kwup_SUploadEvent* event, intptr_t, void**) {
    if (g_events.empty()) return 1;
    *event = g_events.front();
    g_events.pop_front();
    return 0;
}
