// A services module for the data server's tests, copied by a test as
// "libQesh.so" into a folder of VELMORA_MODULE_PATH. It offers the entries
// the server calls (the resource notice and the reads of entered
// attributes), answers every read as "not found", and counts the calls of
// each entry; the test reads and clears the counts through
// RukTestServicesCount and RukTestServicesReset.
#include <stdint.h>

#include <atomic>
#include <cstring>

namespace {

enum Entry { kUpdateResource, kProject, kResource, kPOU, kEntryCount };
std::atomic<int32_t> g_calls[kEntryCount];
std::atomic<int32_t> g_lastResource{0};

}  // namespace

#define RUK_TEST_EXPORT extern "C" __attribute__((visibility("default")))

RUK_TEST_EXPORT int32_t QeshUpdateResource2(int32_t resource, const char*) {
    ++g_calls[kUpdateResource];
    g_lastResource = resource;
    return 1;
}

RUK_TEST_EXPORT int32_t QeshGetProjectEnteredAttributes(char*, int32_t, int32_t*) {
    ++g_calls[kProject];
    return 0;
}

RUK_TEST_EXPORT int32_t QeshGetResourceEnteredAttributes(int32_t, int32_t, char*, int32_t, char*, int32_t,
                                                         int32_t*) {
    ++g_calls[kResource];
    return 0;
}

RUK_TEST_EXPORT int32_t QeshGetPOUEnteredAttributes(int32_t, int32_t, char*, int32_t, int32_t*) {
    ++g_calls[kPOU];
    return 0;
}

// Calls of one entry since the last reset (its exported name), or of all of
// them (null); "last resource" gives the resource of the last notice.
RUK_TEST_EXPORT int32_t RukTestServicesCount(const char* entry) {
    static const char* const kNames[kEntryCount] = {"QeshUpdateResource2", "QeshGetProjectEnteredAttributes",
                                                    "QeshGetResourceEnteredAttributes",
                                                    "QeshGetPOUEnteredAttributes"};
    if (entry && std::strcmp(entry, "last resource") == 0) return g_lastResource;
    int32_t total = 0;
    for (int i = 0; i < kEntryCount; ++i)
        if (!entry || std::strcmp(entry, kNames[i]) == 0) total += g_calls[i];
    return total;
}

RUK_TEST_EXPORT void RukTestServicesReset() {
    for (auto& calls : g_calls) calls = 0;
    g_lastResource = 0;
}
