/*
 * Builds the names under which programs with the same runtime folder find each other's shared
 * memory, and removes what bears them. A prefix depends only on the user id, the run mark and the
 * folder path, so processes that agree on these agree on it. RemoveSharedObjects works on objects
 * in /dev/shm, while RuntimeObjectPath and RemoveRuntimeObject deal with files in the runtime
 * folder.
 */
#include "platform/folders/SharedObjects.h"

#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/folders/RuntimeFolder.h"

namespace plat::folders {

std::string ObjectRunMark() {
    const char* run = std::getenv("VELMORA_OBJECT_RUN");
    if (!run || !*run) return {};
    const std::string mark = run;
    if (mark.size() > 32) return {};
    // One other character drops the whole mark: "ci7" gives "ci7-", but "ci-7" gives an empty
    // mark.
    for (unsigned char c : mark)
        if (!std::isalnum(c)) return {};
    return mark + "-";
}

std::string SharedObjectPrefix(const std::string& runtimeFolder) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : runtimeFolder) hash = (hash ^ c) * 16777619u;
    static const char kHex[] = "0123456789abcdef";
    std::string tag(8, '0');
    // Digits come from the top four bits down, shifting by 28 for i = 0 and by 0 for i = 7, so
    // leading zeros stay.
    for (int i = 0; i < 8; ++i) tag[i] = kHex[(hash >> (28 - 4 * i)) & 0xF];
    return "velmora-" + std::to_string(::getuid()) + "-" + ObjectRunMark() + tag + "-";
}

std::string RuntimeObjectPrefix() { return SharedObjectPrefix(RuntimeFolder().value_or("")); }

int RemoveSharedObjects(const std::string& prefix) {
    // An empty prefix would match every name in the folder.
    if (prefix.empty()) return 0;
    // Names are gathered first, so that nothing is unlinked while readdir() is still walking the
    // folder.
    std::vector<std::string> doomed;
    if (DIR* dir = ::opendir("/dev/shm")) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.compare(0, prefix.size(), prefix) == 0) doomed.push_back(name);
        }
        ::closedir(dir);
    }
    int removed = 0;
    for (const std::string& name : doomed)
        if (::shm_unlink(("/" + name).c_str()) == 0) ++removed;
    return removed;
}

std::string RuntimeObjectPath(const std::string& name) {
    const std::optional<std::string> folder = RuntimeFolder();
    return folder ? *folder + "/" + name : std::string();
}

bool RemoveRuntimeObject(const std::string& name) {
    const std::string path = RuntimeObjectPath(name);
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

}  // namespace plat::folders
