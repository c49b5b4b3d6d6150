/*
 * Cdir's calls hold no state: each converts its paths with ToNative and goes straight to the
 * system. Only the language module outlives a call, in statics local to its getter.
 */
#include "projectmodel/Zam_CFolderUtil.h"

#include <cstdio>
#include <mutex>
#include <system_error>
#include <filesystem>

#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "shared/settings/OptFunctions.h"

#include <unistd.h>

namespace fs = std::filesystem;

void Cdir::Change_Dir(std::string path) {
    if (::chdir(plat::paths::ToNative(path).c_str()) != 0) {
        // Nothing is reported: the current folder simply stays.
    }
}

void Cdir::Erase_Dir(std::string path) {
    // With an error_code the filesystem calls return failures instead of throwing them.
    std::error_code ec;
    fs::path p(plat::paths::ToNative(path));
    if (fs::is_directory(p, ec)) fs::remove(p, ec);  // only an empty folder goes
}

void Cdir::Make_Dir(std::string path) {
    std::error_code ec;
    // Creates one level only, so a missing parent makes it fail.
    fs::create_directory(fs::path(plat::paths::ToNative(path)), ec);
}

int Cdir::copyfile(std::string source, std::string target) {
    const std::string from = plat::paths::ToNative(source);
    const std::string to = plat::paths::ToNative(target);
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return 0;
    // Opening with "wb" empties an existing target, so the source is opened first.
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return 0;
    }
    char buffer[2048] = {};
    bool ok = true;
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, in);
        if (n > 0 && std::fwrite(buffer, 1, n, out) != n) {
            ok = false;
            break;
        }
        // A short read means end or error: 5000 bytes come as 2048, 2048 and 904, while 4096 need
        // a third, empty read.
        if (n < sizeof buffer) {
            if (std::ferror(in)) ok = false;
            break;
        }
    }
    // Closing flushes buffered bytes, so a write error may first show here.
    if (std::fclose(out) != 0) ok = false;
    std::fclose(in);
    // A failed copy must not pass for one; only a plain file is removed.
    std::error_code ec;
    if (!ok && fs::is_regular_file(fs::path(to), ec)) std::remove(to.c_str());
    return ok ? 1 : 0;
}

plat::modules::Module* Zamdata_GetLanguageModule() {
    static std::once_flag once;
    static std::unique_ptr<plat::modules::Module> module;
    // Concurrent first callers wait for the one load; a null result is kept, not retried.
    std::call_once(once, [] { module = LoadLanguageResourceDll("Zamdata"); });
    return module.get();
}
