// A user-hooks module for the hook-menu tests. Kinds 1 and 3 offer four
// entries (hook ids 10, 25, 30 and 40 with selection modes 0, 1, 2 and 3),
// kind 2 none. Every run of an entry is appended as a line to the file named by
// VELMORA_VOK_RECORD: "execute|<path>|<kind>|<hook id>|<selection>|<resource>".
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#define HOOKS_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr int32_t kIds[] = {10, 25, 30, 40};

int32_t Count(int32_t kind) { return kind == 1 || kind == 3 ? 4 : 0; }

}  // namespace

HOOKS_API int32_t ProHookEnhancedIsLoaded(void) { return 1; }

HOOKS_API int32_t ProHookMenuGetNb(const char*, int32_t kind, int32_t) { return Count(kind); }

HOOKS_API int32_t ProHookMenuGetIds(const char*, int32_t kind, int32_t* ids, int32_t count,
                                    int32_t) {
    for (int32_t i = 0; i < count && i < Count(kind); ++i) ids[i] = kIds[i];
    return 1;
}

HOOKS_API int32_t ProHookMenuGetString(const char*, int32_t, int32_t, int32_t id, char* text,
                                       int32_t* flag, int32_t) {
    std::snprintf(text, 255, "Hook %d", static_cast<int>(id));
    *flag = id == 30 ? 1 : 0;
    return 1;
}

HOOKS_API int32_t ProHookMenuGetSelMode(const char*, int32_t, int32_t id, int32_t) {
    for (int32_t i = 0; i < 4; ++i)
        if (kIds[i] == id) return i;
    return 0;
}

HOOKS_API int32_t ProHookMenuExecute(const char* path, int32_t kind, intptr_t, int32_t id,
                                     const char* selection, const char* resource, int32_t) {
    const char* file = std::getenv("VELMORA_VOK_RECORD");
    if (!file) return 0;
    std::ofstream(file, std::ios::app)
        << "execute|" << path << "|" << kind << "|" << id << "|"
        << (selection ? selection : "(null)") << "|" << (resource ? resource : "(null)") << "\n";
    return 1;
}
