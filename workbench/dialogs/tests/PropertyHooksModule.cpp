// A user-hooks module for the property-page tests. The target change is
// refused while VELMORA_TEST_REFUSE_TARGET is set; the configuration edit
// appends " (edited)" to the comment; every call is appended as
// a line to the file named by VELMORA_VOK_RECORD.
#include <stdint.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#define HOOKS_API extern "C" __attribute__((visibility("default")))

namespace {

void Record(const std::string& line) {
    if (const char* file = std::getenv("VELMORA_VOK_RECORD")) std::ofstream(file, std::ios::app) << line << "\n";
}

}  // namespace

HOOKS_API int32_t ProHookBeforeTargetChange(const char* configuration, const char* oldTarget, const char* newTarget) {
    Record(std::string("target|") + configuration + "|" + oldTarget + "|" + newTarget);
    return std::getenv("VELMORA_TEST_REFUSE_TARGET") ? 1 : 0;
}

HOOKS_API int32_t ProHookAfterSmChange(const char* target, int32_t reference, int32_t oldSize, int32_t newSize) {
    Record(std::string("sm|") + target + "|" + std::to_string(reference) + "|" + std::to_string(oldSize) + "|" +
           std::to_string(newSize));
    return 0;
}

HOOKS_API int32_t ProHookEditConfig(char* buffer) {
    Record(std::string("edit|") + buffer + "|" + (buffer + 128));
    std::string comment = std::string(buffer + 128) + " (edited)";
    comment.resize(std::min<size_t>(comment.size(), 255));
    std::copy(comment.begin(), comment.end(), buffer + 128);
    buffer[128 + comment.size()] = '\0';
    return 0;
}
