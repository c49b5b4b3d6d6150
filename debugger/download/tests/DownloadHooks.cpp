// A hooks module for the download tests: appends each download hook it
// receives, with its arguments, as one line to the file named by
// VELMORA_VOK_RECORD, and refuses ProHookDownloadStartResource for the
// resource named by WIB_TEST_REFUSE_RESOURCE.
#include <stdint.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void Record(const std::string& line) {
    if (const char* file = std::getenv("VELMORA_VOK_RECORD"))
        std::ofstream(file, std::ios::app) << line << "\n";
}

std::string Text(const char* text) { return text ? text : "(null)"; }

}  // namespace

#define HOOK extern "C" __attribute__((visibility("default"))) int32_t

HOOK ProHookDownloadStart(intptr_t, const char*) {
    Record("Start");
    return 0;
}
HOOK ProHookDownloadStartConfiguration(const char* conf, const char*) {
    Record("StartConfiguration|" + Text(conf));
    return 0;
}
HOOK ProHookDownloadShowResources(const char* conf, const char* const* names, int32_t count) {
    std::string line = "ShowResources|" + Text(conf);
    for (int32_t i = 0; i < count; ++i) line += "|" + Text(names[i]);
    Record(line);
    return 0;
}
HOOK ProHookDownloadStartResource(const char* res) {
    Record("StartResource|" + Text(res));
    const char* refused = std::getenv("WIB_TEST_REFUSE_RESOURCE");
    return refused && Text(res) == refused ? 1 : 0;
}
HOOK ProHookDownloadEndResource(const char* res, int32_t downloaded) {
    Record("EndResource|" + Text(res) + "|" + std::to_string(downloaded));
    return 0;
}
HOOK ProHookDownloadEndConfiguration(const char* conf, int32_t result) {
    Record("EndConfiguration|" + Text(conf) + "|" + std::to_string(result));
    return 0;
}
HOOK ProHookDownloadEnd(intptr_t) {
    Record("End");
    return 0;
}
