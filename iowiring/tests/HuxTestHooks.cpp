// A hooks module for the wiring tests, loaded through the hooks library Vok
// (VELMORA_VOK_HOOKS = the path of this module): appends each call of the
// hook after a save of the wiring, with its arguments, as one line
// "ProHookAfterSaveIOs|<folder>|<resource>" to the file named by
// HUX_TEST_HOOKS_LOG.
#include <stdint.h>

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
