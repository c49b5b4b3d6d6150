#pragma once
// Modules loaded by name. A name such as "OPT.DLL" or "Qesh" is looked up as
// the shared library "lib<stem>.so" (stem compared without case) in the
// folders of VELMORA_MODULE_PATH (':'-separated), then the program's folder
// (VELMORA_MODULE_DIR when set), then the dynamic loader's own search path
// (skipped when VELMORA_MODULE_DIR is set, so tests decide which modules exist).
#include <memory>
#include <string>

namespace plat::modules {

// System-style error codes for a failed load.
constexpr int kModNotFound = 126;   // the module is missing
constexpr int kProcNotFound = 127;  // an entry point is missing

class Module {
public:
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // nullptr when the module cannot be loaded; `error` then gets kModNotFound
    // (or another code) and `message` the loader's text.
    static std::unique_ptr<Module> Load(const std::string& name, int* error = nullptr,
                                        std::string* message = nullptr);

    // Address of an exported entry point, nullptr when missing.
    void* Symbol(const std::string& name) const;
    template <class F>
    F Entry(const std::string& name) const {
        return reinterpret_cast<F>(Symbol(name));
    }
    const std::string& Path() const { return path_; }

private:
    Module(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void* handle_;
    std::string path_;
};

// The file a module name resolves to, "" when none is found.
std::string FindModuleFile(const std::string& name);

}  // namespace plat::modules
