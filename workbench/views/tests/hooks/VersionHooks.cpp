// A hooks module for the version-control tests: appends the name of each
// hook it receives as one line to the file named by ZAM_VERSION_HOOKS_LOG,
// the hooks being turned off and on again included, and allows every
// operation but a compaction of the database when ZAM_VERSION_HOOKS_REFUSE
// names "BeforeCompactDatabase".
#include <stdint.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

int32_t Record(const std::string& line, int32_t answer) {
    if (const char* file = std::getenv("ZAM_VERSION_HOOKS_LOG")) std::ofstream(file, std::ios::app) << line << "\n";
    return answer;
}

}  // namespace

#define HOOK_API extern "C" __attribute__((visibility("default")))

HOOK_API int32_t ProHookDisable(void) { return Record("Disable", 0); }
HOOK_API int32_t ProHookEnable(void) { return Record("Enable", 0); }
HOOK_API int32_t ProHookPrjLoad(intptr_t, const char*, int32_t, int32_t) { return Record("PrjLoad", 0); }
HOOK_API int32_t ProHookAfterPrjLoad(const char*) { return Record("AfterPrjLoad", 0); }
HOOK_API int32_t ProHookOnOpenProjectFile(const char*) { return Record("OnOpenProjectFile", 1); }
HOOK_API int32_t ProHookIsUpToDate(const char*, char*, char*) { return Record("IsUpToDate", 1); }
HOOK_API int32_t ProHookBeforeCompactDatabase(const char*) {
    const char* refuse = std::getenv("ZAM_VERSION_HOOKS_REFUSE");
    return Record("BeforeCompactDatabase", refuse && std::string(refuse) == "BeforeCompactDatabase" ? 1 : 0);
}
HOOK_API int32_t ProHookAfterCompactDatabase(const char*) { return Record("AfterCompactDatabase", 0); }
