// A hooks module for the wiring tests, loaded through the hooks library Vok
// (VELMORA_VOK_HOOKS = the path of this module): appends each call of the
// hook after a save of the wiring, with its arguments, as one line
// "ProHookAfterSaveIOs|<folder>|<resource>" to the file named by
// HUX_TEST_HOOKS_LOG, and the calls of the hook on a new device. The hook
// named by HUX_TEST_HIDDEN_HOOK is reported missing.
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" __attribute__((visibility("default"))) int32_t ProHookAfterSaveIOs(char* folder, int32_t resource) {
    const char* file = std::getenv("HUX_TEST_HOOKS_LOG");
    if (!file || !*file) return 0;
    std::ofstream(file, std::ios::app) << "ProHookAfterSaveIOs|" << (folder ? folder : "(null)") << "|"
                                        << resource << "\n";
    return 0;
}

// Answers with HUX_TEST_NEW_DEVICE (0 when unset); with 1 it writes "33"
// into every value buffer.
extern "C" __attribute__((visibility("default"))) int32_t ProHookOnNewDevice(int32_t resource, const char* label,
                                                                            int32_t device, int32_t channels,
                                                                            int32_t count, const char* const* names,
                                                                            char* const* values) {
    const char* answerText = std::getenv("HUX_TEST_NEW_DEVICE");
    const int32_t answer = answerText ? std::atoi(answerText) : 0;
    if (const char* file = std::getenv("HUX_TEST_HOOKS_LOG"); file && *file) {
        std::ofstream out(file, std::ios::app);
        out << "ProHookOnNewDevice|" << resource << "|" << (label ? label : "(null)") << "|" << device << "|"
            << channels << "|" << count;
        for (int32_t i = 0; i < count; ++i) out << "|" << names[i];
        out << "\n";
    }
    if (answer == 1)
        for (int32_t i = 0; i < count; ++i) std::snprintf(values[i], 256, "33");
    return answer;
}

// Answers with HUX_TEST_PRINT (1 when unset: printing goes on).
extern "C" __attribute__((visibility("default"))) int32_t ProHookOnPrint(void) {
    const char* answer = std::getenv("HUX_TEST_PRINT");
    return answer ? std::atoi(answer) : 1;
}

// The module answers for its own hooks: each exists unless it is the one
// HUX_TEST_HIDDEN_HOOK names.
extern "C" __attribute__((visibility("default"))) int32_t ProHookExistFunction(const char* name) {
    if (!name) return 1;
    const std::string wanted = name;
    const char* hidden = std::getenv("HUX_TEST_HIDDEN_HOOK");
    if (hidden && wanted == hidden) return 1;
    return wanted == "ProHookAfterSaveIOs" || wanted == "ProHookOnNewDevice" || wanted == "ProHookOnPrint" ? 0 : 1;
}
