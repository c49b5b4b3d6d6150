// A hooks module for the on-line change tests: appends each on-line change
// hook it receives, with its arguments, as one line to the file named by
// VELMORA_VOK_RECORD. ProHookBeforeOnLineChangeEx answers "not provided";
// ProHookBeforeOnLineChange refuses the resource numbered by
// WIB_TEST_REFUSE_NUMBER.
#include <stdint.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int32_t kNotProvided = -99999;

void Record(const std::string& line) {
    if (const char* file = std::getenv("VELMORA_VOK_RECORD"))
        std::ofstream(file, std::ios::app) << line << "\n";
}

}  // namespace

#define HOOK extern "C" __attribute__((visibility("default"))) int32_t

HOOK ProHookBeforeOnLineChangeEx(int32_t resource) {
    Record("BeforeEx|" + std::to_string(resource));
    return kNotProvided;
}
HOOK ProHookBeforeOnLineChange(int32_t resource) {
    Record("Before|" + std::to_string(resource));
    const char* refused = std::getenv("WIB_TEST_REFUSE_NUMBER");
    return refused && std::to_string(resource) == refused ? 1 : 0;
}
HOOK ProHookAfterOnLineChange(int32_t resource, int32_t result) {
    Record("After|" + std::to_string(resource) + "|" + std::to_string(result));
    return 0;
}
