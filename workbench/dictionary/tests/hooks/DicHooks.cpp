// A hooks module for the dictionary window tests: appends each paste hook it
// receives, with its arguments, as one line to the file named by
// ZAM_DIC_HOOKS_LOG, and lets the pasted rows be saved. Loaded as the about
// module it records which program asked for the about box.
#include <stdint.h>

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
