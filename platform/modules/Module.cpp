/*
 * Turns a loosely written module name into a shared library and loads it. A plain name is cut to
 * its stem and looked for as "lib<stem>.so" in the folders of VELMORA_MODULE_PATH, in their order,
 * and then in the one from paths::ModuleDir(); the first match wins. Load can then still leave the
 * search to the dynamic loader. The Module it returns owns the handle, so pointers from Symbol
 * must not be used once that Module is destroyed.
 */
#include "platform/modules/Module.h"

#include <dirent.h>
#include <dlfcn.h>

#include <cstdlib>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace plat::modules {
namespace {

// "OPT.DLL" -> "opt", "Qesh" -> "qesh", "libX.so" -> "x".
std::string StemOf(const std::string& name) {
    std::string file = paths::FileName(name);
    std::string lower = plat::text::ToLowerAscii(file);
    // The endings are tried in this order on what is left, so "x.so.dll" becomes "x" while
    // "x.dll.so" becomes "x.dll".
    for (const char* ext : {".dll", ".so"}) {
        std::string e = ext;
        if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0) {
            file.resize(file.size() - e.size());
            lower.resize(lower.size() - e.size());
        }
    }
    if (lower.rfind("lib", 0) == 0 && lower.size() > 3) file = file.substr(3);
    // Only the comparisons use the lower-case copy; the stem keeps the caller's case, which the
    // folder scan in FindIn disregards.
    return file;
}

std::string FindIn(const std::string& folder, const std::string& stem) {
    if (folder.empty()) return "";
    std::string exact = paths::Join(folder, "lib" + stem + ".so");
    // An exact match spares the scan and wins over names differing in case; among those, the first
    // that readdir() gives is taken.
    if (paths::IsFile(exact)) return exact;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return "";
    std::string found;
    std::string wanted = "lib" + stem + ".so";
    while (dirent* e = ::readdir(dir)) {
        if (plat::text::EqualsNoCase(e->d_name, wanted)) {
            found = paths::Join(folder, e->d_name);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::vector<std::string> SearchFolders() {
    std::vector<std::string> out;
    if (const char* p = std::getenv("VELMORA_MODULE_PATH"); p && *p) {
        std::string s = p, cur;
        for (char c : s) {
            if (c == ':') {
                // Empty parts are skipped, so "a::b" gives just "a" and "b".
                if (!cur.empty()) out.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (!cur.empty()) out.push_back(cur);
    }
    out.push_back(paths::ModuleDir());
    return out;
}

}  // namespace

std::string FindModuleFile(const std::string& name) {
    // An explicit path is taken as it is.
    if (name.find('/') != std::string::npos) return paths::IsFile(name) ? name : "";
    std::string stem = StemOf(name);
    if (stem.empty()) return "";
    for (const std::string& folder : SearchFolders())
        if (std::string f = FindIn(folder, stem); !f.empty()) return f;
    return "";
}

std::unique_ptr<Module> Module::Load(const std::string& name, int* error, std::string* message) {
    std::string file = FindModuleFile(name);
    bool explicitFolders = std::getenv("VELMORA_MODULE_DIR") != nullptr;
    // VELMORA_MODULE_DIR turns this fallback off by being set at all, even to nothing.
    if (file.empty() && !explicitFolders && name.find('/') == std::string::npos) {
        // Last, the dynamic loader's own search path.
        std::string stem = StemOf(name);
        if (!stem.empty()) file = "lib" + stem + ".so";
    }
    // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call.
    void* handle = file.empty() ? nullptr : ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) *error = kModNotFound;
        if (message) {
            // dlerror() is asked only after dlopen() was tried; otherwise it could report an
            // unrelated earlier failure.
            const char* e = file.empty() ? nullptr : ::dlerror();
            *message = e ? e : "module " + name + " not found";
        }
        return nullptr;
    }
    if (error) *error = 0;
    return std::unique_ptr<Module>(new Module(handle, file));
}

Module::~Module() {
    if (handle_) ::dlclose(handle_);
}

void* Module::Symbol(const std::string& name) const {
    return handle_ ? ::dlsym(handle_, name.c_str()) : nullptr;
}

}  // namespace plat::modules
