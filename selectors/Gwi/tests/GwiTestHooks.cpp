// A hooks module for the variable selector's tests, loaded through the
// hooks library Vok. It offers the selector's hook only: every call is
// appended as "<resource>|<pou>|<text>|<symbol>" to the file named by
// GWI_TEST_HOOKS_LOG, and a text equal to GWI_TEST_HOOKS_REFUSE is refused.
#include <stdint.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#define HOOKS_API extern "C" __attribute__((visibility("default")))

HOOKS_API int32_t ProHookOnVariableSelector(int32_t resource, const char* pou, const char* text, int32_t symbol) {
    if (const char* file = std::getenv("GWI_TEST_HOOKS_LOG")) {
        std::ofstream out(file, std::ios::app);
        out << resource << "|" << (pou ? pou : "(null)") << "|" << (text ? text : "(null)") << "|" << symbol << "\n";
    }
    const char* refused = std::getenv("GWI_TEST_HOOKS_REFUSE");
    return refused && text && std::strcmp(refused, text) == 0 ? 1 : 0;
}
