// A hooks module for the build command tests: appends each build and
// download hook it receives, with its arguments, as one line to the file
// named by ZAM_BUILD_HOOKS_LOG, and so the on-line change hooks of a
// resource. ZAM_BUILD_HOOKS_VETO refuses builds when it holds "build",
// downloads when it holds "download".
#include <stdint.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/Vok/Vok.h"

namespace {

void Record(const std::string& line) {
    const char* file = std::getenv("ZAM_BUILD_HOOKS_LOG");
    if (!file) return;
    std::ofstream out(file, std::ios::app);
    out << line << "\n";
}

bool Veto(const char* what) {
    const char* veto = std::getenv("ZAM_BUILD_HOOKS_VETO");
    return veto && std::string(veto).find(what) != std::string::npos;
}

std::string Text(const char* s) { return s ? s : "(null)"; }

}  // namespace

#define HOOK_API extern "C" __attribute__((visibility("default")))

HOOK_API int32_t ProHookBeforeBuildCommand(intptr_t w, const char* p, int32_t r, int32_t x) {
    Record("Before|" + std::to_string(w != 0) + "|" + Text(p) + "|" + std::to_string(r) + "|" + std::to_string(x));
    return Veto("build") ? 1 : 0;
}

HOOK_API int32_t ProHookAfterBuildCommand(intptr_t w, const char* p, int32_t r, int32_t x) {
    Record("After|" + std::to_string(w != 0) + "|" + Text(p) + "|" + std::to_string(r) + "|" + std::to_string(x));
    return 0;
}

// Printing ("print" in ZAM_BUILD_HOOKS_VETO refuses it).
HOOK_API int32_t ProHookOnPrint(void) {
    Record("OnPrint");
    return Veto("print") ? 0 : 1;
}

HOOK_API int32_t ProHookOnDownload(void) {
    Record("OnDownload");
    return Veto("download") ? 0 : 1;
}

// The on-line change of a resource (ZAM_BUILD_HOOKS_VETO holding "olc"
// refuses it).
HOOK_API int32_t ProHookBeforeOnLineChangeEx(int32_t resource) {
    Record("BeforeOlc|" + std::to_string(resource));
    return Veto("olc") ? 1 : 0;
}

HOOK_API int32_t ProHookAfterOnLineChange(int32_t resource, int32_t outcome) {
    Record("AfterOlc|" + std::to_string(resource) + "|" + std::to_string(outcome));
    return 0;
}
