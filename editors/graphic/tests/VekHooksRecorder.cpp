// A hooks module for the editor's tests: appends each POU hook it receives,
// with its arguments, as one line to the file named by VELMORA_VOK_RECORD.
#include <stdint.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string Text(const char* s) { return s ? s : "(null)"; }

int32_t Record(const std::string& line) {
    if (const char* file = std::getenv("VELMORA_VOK_RECORD")) std::ofstream(file, std::ios::app) << line << "\n";
    return 0;
}

}  // namespace

#define RECORDER_API extern "C" __attribute__((visibility("default")))

RECORDER_API int32_t ProHookBeforeSavePOU(const char* folder, int32_t resource, const char* pou, const char* language) {
    return Record("ProHookBeforeSavePOU|" + Text(folder) + "|" + std::to_string(resource) + "|" + Text(pou) + "|" +
                  Text(language));
}

RECORDER_API int32_t ProHookAfterSavePOU(const char* folder, int32_t resource, const char* pou, const char* language) {
    return Record("ProHookAfterSavePOU|" + Text(folder) + "|" + std::to_string(resource) + "|" + Text(pou) + "|" +
                  Text(language));
}

// The answer is VELMORA_VOK_PRINT_ANSWER's (1 when unset: printing goes on).
RECORDER_API int32_t ProHookOnPrint(void) {
    Record("ProHookOnPrint");
    const char* answer = std::getenv("VELMORA_VOK_PRINT_ANSWER");
    return answer ? std::atoi(answer) : 1;
}
