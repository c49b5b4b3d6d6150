// A hooks module for the tests: appends every call it receives, with its
// arguments, as one line to the file named by VELMORA_VOK_RECORD, and gives
// answers that differ from a missing hook's. It leaves some entries out
// (ProHookOnDownload, ProHookBeforeOnLineChangeEx) so that the tests see
// the answers of missing entries in a present module.
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/Vok/Vok.h"

namespace {

std::string Text(const char* s) { return s ? s : "(null)"; }

void Record(const std::string& line) {
    const char* file = std::getenv("VELMORA_VOK_RECORD");
    if (!file) return;
    std::ofstream out(file, std::ios::app);
    out << line << "\n";
}

}  // namespace

#define RECORDER_API extern "C" __attribute__((visibility("default")))

RECORDER_API int32_t ProHookEnhancedIsLoaded(void) {
    Record("ProHookEnhancedIsLoaded");
    return 1;
}

RECORDER_API int32_t ProHookDisable(void) {
    Record("ProHookDisable");
    return 0;
}

RECORDER_API int32_t ProHookEnable(void) {
    Record("ProHookEnable");
    return 0;
}

RECORDER_API int32_t ProHookPrjLoad(intptr_t w, const char* p, int32_t moved, int32_t isNew) {
    Record("ProHookPrjLoad|" + std::to_string(w) + "|" + Text(p) + "|" + std::to_string(moved) +
           "|" + std::to_string(isNew));
    return 0;
}

RECORDER_API int32_t ProHookBeforeBuildCommand(intptr_t w, const char* p, int32_t r, int32_t x) {
    Record("ProHookBeforeBuildCommand|" + std::to_string(w) + "|" + Text(p) + "|" +
           std::to_string(r) + "|" + std::to_string(x));
    return 5;
}

RECORDER_API int32_t ProHookAfterBuildResource(const char* p, int32_t r, int32_t e, intptr_t w,
                                               int32_t* warnings, int32_t* errors) {
    Record("ProHookAfterBuildResource|" + Text(p) + "|" + std::to_string(r) + "|" +
           std::to_string(e) + "|" + std::to_string(w));
    if (warnings) *warnings = 7;
    if (errors) *errors = e + 1;
    return 0;
}

RECORDER_API int32_t ProHookIsUpToDate(const char* f, char* cur, char* req) {
    Record("ProHookIsUpToDate|" + Text(f));
    std::snprintf(cur, 256, "1.0");
    std::snprintf(req, 256, "2.0");
    return 0;
}

RECORDER_API int32_t ProHookSaveChangeVar(const char* p, int32_t r, int32_t a, const char* d) {
    Record("ProHookSaveChangeVar|" + Text(p) + "|" + std::to_string(r) + "|" + std::to_string(a) +
           "|" + Text(d));
    return 0;
}

RECORDER_API int32_t ProHookBeforeOnLineChange(int32_t r) {
    Record("ProHookBeforeOnLineChange|" + std::to_string(r));
    return 2;
}

RECORDER_API int32_t ProHookOnPrint(void) {
    Record("ProHookOnPrint");
    return 0;
}

RECORDER_API int32_t ProHookDownloadShowResources(const char* c, const char* const* names,
                                                  int32_t count) {
    std::string line = "ProHookDownloadShowResources|" + Text(c);
    for (int32_t i = 0; i < count; ++i) line += "|" + Text(names[i]);
    Record(line);
    return 0;
}

RECORDER_API int32_t ProHookEditVariable(const char* c, const char* c2, int32_t x,
                                         sProHookVariable* v) {
    Record("ProHookEditVariable|" + Text(c) + "|" + Text(c2) + "|" + std::to_string(x) + "|" +
           v->name);
    std::snprintf(v->comment, sizeof v->comment, "edited");
    return 0;
}

RECORDER_API int32_t ProHookMenuGetString(const char* p, int32_t k, int32_t l, int32_t id, char* t,
                                          int32_t* f, int32_t x) {
    Record("ProHookMenuGetString|" + Text(p) + "|" + std::to_string(k) + "|" + std::to_string(l) +
           "|" + std::to_string(id) + "|" + std::to_string(x));
    std::snprintf(t, 255, "Entry %d", static_cast<int>(id));
    *f = 1;
    return 1;
}

RECORDER_API int32_t ProHookExit(void) {
    Record("ProHookExit");
    return 0;
}
