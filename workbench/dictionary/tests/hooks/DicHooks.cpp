// A hooks module for the dictionary window tests: appends each paste hook it
// receives, with its arguments, as one line to the file named by
// ZAM_DIC_HOOKS_LOG, and lets the pasted rows be saved. Loaded as the about
// module it records which program asked for the about box. For the dictionary
// list (menu kind 2) it offers two entries, "Dic Hook 50" needing no
// selection and "Dic Hook 51" needing one, and records each run. With
// ZAM_DIC_HOOKS_ENHANCED set it stands for the enhanced hooks and offers
// "Dic Hook 25" too, an entry that changes the project.
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/Vok/Vok.h"

namespace {

void Record(const std::string& line) {
    const char* file = std::getenv("ZAM_DIC_HOOKS_LOG");
    if (!file) return;
    std::ofstream out(file, std::ios::app);
    out << line << "\n";
}

std::string Numbers(int32_t count, const int32_t* values) {
    std::string out;
    for (int32_t i = 0; i < count && values; ++i) out += (i ? "," : "") + std::to_string(values[i]);
    return out;
}

std::string Text(const char* s) { return s ? s : "(null)"; }

constexpr int32_t kDictionaryKind = 2;
constexpr int32_t kMenuIds[] = {50, 51, 25};
bool Enhanced() { return std::getenv("ZAM_DIC_HOOKS_ENHANCED") != nullptr; }
int32_t MenuCount(int32_t kind) { return kind == kDictionaryKind ? (Enhanced() ? 3 : 2) : 0; }

}  // namespace

#define HOOK_API extern "C" __attribute__((visibility("default")))

HOOK_API int32_t ProHookBeforePasteVariable(const char* path, int32_t count, const int32_t* sources,
                                            const char* resource) {
    Record("BeforePaste|" + Text(path) + "|" + Numbers(count, sources) + "|" + Text(resource));
    return 1;
}

HOOK_API int32_t ProHookAfterCopyVariable(const char* path, int32_t count, const int32_t* sources,
                                          const int32_t* copies, const char* text) {
    Record("AfterCopy|" + Text(path) + "|" + Numbers(count, sources) + "|" + Numbers(count, copies) + "|" +
           Text(text));
    return 0;
}

HOOK_API int32_t View(const char* path, const char* caller) {
    Record("About|" + Text(caller) + "|" + std::to_string(path && *path));
    return 1;
}

HOOK_API int32_t ProHookEnhancedIsLoaded() { return Enhanced() ? 1 : 0; }

HOOK_API int32_t ProHookMenuGetNb(const char*, int32_t kind, int32_t) { return MenuCount(kind); }

HOOK_API int32_t ProHookMenuGetIds(const char*, int32_t kind, int32_t* ids, int32_t count, int32_t) {
    for (int32_t i = 0; i < count && i < MenuCount(kind); ++i) ids[i] = kMenuIds[i];
    return 1;
}

HOOK_API int32_t ProHookMenuGetString(const char*, int32_t, int32_t, int32_t id, char* text, int32_t* flag,
                                      int32_t) {
    std::snprintf(text, 255, "Dic Hook %d", static_cast<int>(id));
    *flag = 0;
    return 1;
}

// Hook 51 needs a selection of the list (mode 3).
HOOK_API int32_t ProHookMenuGetSelMode(const char*, int32_t, int32_t id, int32_t) { return id == 51 ? 3 : 0; }

HOOK_API int32_t ProHookMenuExecute(const char* path, int32_t kind, intptr_t, int32_t id, const char* selection,
                                    const char* resource, int32_t) {
    Record("MenuExecute|" + Text(path) + "|" + std::to_string(kind) + "|" + std::to_string(id) + "|" +
           Text(selection) + "|" + Text(resource));
    return 1;
}
