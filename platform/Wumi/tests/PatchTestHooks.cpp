// A hooks module for the tests of the database patch dialog, loaded through
// the hooks library Vok (VELMORA_VOK_HOOKS = the path of this module). It
// offers the three update hooks and appends each call as one line
// "<entry>|<folder>[|<arg>]" to the file named by WUMI_TEST_HOOKS_LOG.
// Answers: ProHookIsUpToDate answers WUMI_TEST_HOOKS_UPTODATE (1 when unset;
// on 0 it rewrites both versions to "hook-project" and "hook-installed"),
// ProHookBeforeUpdate answers WUMI_TEST_HOOKS_BEFORE (-1 when unset).
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void Log(const std::string& line) {
    const char* file = std::getenv("WUMI_TEST_HOOKS_LOG");
    if (!file || !*file) return;
    std::ofstream out(file, std::ios::app);
    out << line << "\n";
}

int32_t Answer(const char* variable, int32_t unset) {
    const char* value = std::getenv(variable);
    return value && *value ? static_cast<int32_t>(std::atoi(value)) : unset;
}

std::string Text(const char* s) { return s ? s : "(null)"; }

}  // namespace

#define HOOKS_API extern "C" __attribute__((visibility("default")))

HOOKS_API int32_t ProHookIsUpToDate(const char* folder, char* currentVersion, char* requiredVersion) {
    Log("ProHookIsUpToDate|" + Text(folder) + "|" + Text(currentVersion) + "|" + Text(requiredVersion));
    int32_t answer = Answer("WUMI_TEST_HOOKS_UPTODATE", 1);
    if (answer == 0) {
        std::snprintf(currentVersion, 256, "hook-project");
        std::snprintf(requiredVersion, 256, "hook-installed");
    }
    return answer;
}

HOOKS_API int32_t ProHookBeforeUpdate(const char* folder, int32_t mode) {
    Log("ProHookBeforeUpdate|" + Text(folder) + "|" + std::to_string(mode));
    return Answer("WUMI_TEST_HOOKS_BEFORE", -1);
}

HOOKS_API int32_t ProHookAfterUpdate(const char* folder) {
    Log("ProHookAfterUpdate|" + Text(folder));
    return 0;
}
