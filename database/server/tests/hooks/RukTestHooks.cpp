// A hooks module for the data server's tests, loaded through the hooks
// library Vok (VELMORA_VOK_HOOKS = the path of this module). It offers the
// six hooks the server binds and appends every call, with its arguments, as
// one line "<entry>|<arg>|<arg>..." to the file named by RUK_TEST_HOOKS_LOG.
// ProHookBeforeCompactDatabase answers the number in RUK_TEST_HOOKS_REFUSE
// (0 when unset). RUK_TEST_HOOKS_HIDE names one entry that
// ProHookExistFunction reports as missing although the module has it.
#include <stdint.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string Text(const char* s) { return s ? s : "(null)"; }

void Record(const std::string& line) {
    const char* file = std::getenv("RUK_TEST_HOOKS_LOG");
    if (!file || !*file) return;
    std::ofstream out(file, std::ios::app);
    out << line << "\n";
}

const char* const kEntries[] = {"ProHookSaveChangeVar",        "ProHookSaveChangeConfig",
                                "ProHookSaveChangeResource",   "ProHookAfterCopyResource",
                                "ProHookBeforeCompactDatabase", "ProHookAfterCompactDatabase"};

}  // namespace

#define HOOKS_API extern "C" __attribute__((visibility("default")))

HOOKS_API int32_t ProHookExistFunction(const char* name) {
    if (!name) return 1;
    const char* hidden = std::getenv("RUK_TEST_HOOKS_HIDE");
    if (hidden && std::strcmp(hidden, name) == 0) return 1;
    for (const char* entry : kEntries)
        if (std::strcmp(entry, name) == 0) return 0;
    return 1;
}

HOOKS_API int32_t ProHookSaveChangeVar(const char* p, int32_t r, int32_t a, const char* d) {
    Record("ProHookSaveChangeVar|" + Text(p) + "|" + std::to_string(r) + "|" + std::to_string(a) + "|" + Text(d));
    return 0;
}

HOOKS_API int32_t ProHookSaveChangeConfig(const char* p, int32_t r, int32_t a, const char* n) {
    Record("ProHookSaveChangeConfig|" + Text(p) + "|" + std::to_string(r) + "|" + std::to_string(a) + "|" + Text(n));
    return 0;
}

HOOKS_API int32_t ProHookSaveChangeResource(const char* p, int32_t r, int32_t a, const char* n) {
    Record("ProHookSaveChangeResource|" + Text(p) + "|" + std::to_string(r) + "|" + std::to_string(a) + "|" +
           Text(n));
    return 0;
}

HOOKS_API int32_t ProHookAfterCopyResource(const char* p, int32_t s, int32_t c, const char* t) {
    Record("ProHookAfterCopyResource|" + Text(p) + "|" + std::to_string(s) + "|" + std::to_string(c) + "|" + Text(t));
    return 0;
}

HOOKS_API int32_t ProHookBeforeCompactDatabase(const char* p) {
    Record("ProHookBeforeCompactDatabase|" + Text(p));
    const char* refuse = std::getenv("RUK_TEST_HOOKS_REFUSE");
    return refuse ? std::atoi(refuse) : 0;
}

HOOKS_API int32_t ProHookAfterCompactDatabase(const char* p) {
    Record("ProHookAfterCompactDatabase|" + Text(p));
    return 0;
}
