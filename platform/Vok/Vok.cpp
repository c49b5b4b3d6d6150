// The user hooks library: forwards each hook to the installation's hooks
// module, or answers as a missing hook.
#include "platform/Vok/Vok.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "platform/modules/Module.h"

static_assert(sizeof(sProHookVariable) == 532, "the hook record has 532 bytes");

// Every forwarded hook: name, answer when missing, parameters, arguments.
// clang-format off
#define VOK_HOOKS(X)                                                                             \
    X(ProHookEnhancedIsLoaded, 0, (void), ())                                                    \
    X(ProHookExit, 0, (void), ())                                                                \
    X(ProHookWorkbenchMode, 0, (int32_t mode), (mode))                                           \
    X(ProHookWithAdvancedOptions, 0, (int32_t flag), (flag))                                     \
    X(ProHookConfigWithAdvancedOptions, 0, (int32_t flag), (flag))                               \
    X(ProHookPrjLoad, 0, (intptr_t w, const char* p, int32_t moved, int32_t isNew),              \
      (w, p, moved, isNew))                                                                      \
    X(ProHookAfterPrjLoad, 0, (const char* p), (p))                                              \
    X(ProHookOnOpenProjectFile, 1, (const char* p), (p))                                         \
    X(ProHookIsUpToDate, 1, (const char* f, char* cur, char* req), (f, cur, req))                \
    X(ProHookBeforeUpdate, -1, (const char* f, int32_t mode), (f, mode))                         \
    X(ProHookAfterUpdate, 0, (const char* f), (f))                                               \
    X(ProHookBeforeCompactDatabase, 0, (const char* p), (p))                                     \
    X(ProHookAfterCompactDatabase, 0, (const char* p), (p))                                      \
    X(ProHookSaveChangeVar, 0, (const char* p, int32_t r, int32_t a, const char* d),             \
      (p, r, a, d))                                                                              \
    X(ProHookSaveChangeConfig, 0, (const char* p, int32_t r, int32_t a, const char* n),          \
      (p, r, a, n))                                                                              \
    X(ProHookSaveChangeResource, 0, (const char* p, int32_t r, int32_t a, const char* n),        \
      (p, r, a, n))                                                                              \
    X(ProHookAfterCopyResource, 0, (const char* p, int32_t s, int32_t c, const char* t),         \
      (p, s, c, t))                                                                              \
    X(ProHookBeforeBuildCommand, 0, (intptr_t w, const char* p, int32_t r, int32_t x),           \
      (w, p, r, x))                                                                              \
    X(ProHookAfterBuildCommand, 0, (intptr_t w, const char* p, int32_t r, int32_t x),            \
      (w, p, r, x))                                                                              \
    X(ProHookBeforeBuildResource, 0,                                                             \
      (const char* p, int32_t r, intptr_t w, int32_t* warnings, int32_t* errors),                \
      (p, r, w, warnings, errors))                                                               \
    X(ProHookAfterBuildResource, 0,                                                              \
      (const char* p, int32_t r, int32_t e, intptr_t w, int32_t* warnings, int32_t* errors),     \
      (p, r, e, w, warnings, errors))                                                            \
    X(ProHookOnDownload, 1, (void), ())                                                          \
    X(ProHookDownloadStart, 0, (intptr_t w, const char* p), (w, p))                              \
    X(ProHookDownloadStartConfiguration, 0, (const char* c, const char* pw), (c, pw))            \
    X(ProHookDownloadShowResources, 0, (const char* c, const char* const* n, int32_t k),         \
      (c, n, k))                                                                                 \
    X(ProHookDownloadStartResource, 0, (const char* r), (r))                                     \
    X(ProHookDownloadEndResource, 0, (const char* r, int32_t d), (r, d))                         \
    X(ProHookDownloadEndConfiguration, 0, (const char* c, int32_t r), (c, r))                    \
    X(ProHookDownloadEnd, 0, (intptr_t w), (w))                                                  \
    X(ProHookBeforeOnLineChangeEx, VOK_HOOK_ABSENT, (int32_t r), (r))                            \
    X(ProHookBeforeOnLineChange, 0, (int32_t r), (r))                                            \
    X(ProHookAfterOnLineChange, 0, (int32_t r, int32_t o), (r, o))                               \
    X(ProHookOnStartDebug, 0, (const char* p, int32_t s), (p, s))                                \
    X(ProHookOnStopDebug, 0, (const char* p, int32_t s), (p, s))                                 \
    X(ProHookBeforeOpenPOU, 0,                                                                   \
      (const char* f, const char* c, const char* r, const char* pou, const char* i,              \
       const char* e, const char* pos),                                                          \
      (f, c, r, pou, i, e, pos))                                                                 \
    X(ProHookBeforeSavePOU, 0, (const char* f, int32_t r, const char* pou, const char* l),       \
      (f, r, pou, l))                                                                            \
    X(ProHookAfterSavePOU, 0, (const char* f, int32_t r, const char* pou, const char* l),        \
      (f, r, pou, l))                                                                            \
    X(ProHookOnPrint, 1, (void), ())                                                             \
    X(ProHookWiringCall, 0, (intptr_t w, const char* p, int32_t r), (w, p, r))                   \
    X(ProHookAfterSaveIOs, 0, (char* f, int32_t r), (f, r))                                      \
    X(ProHookOnNewDevice, 0,                                                                     \
      (int32_t r, const char* l, int32_t d, int32_t ch, int32_t k, const char* const* n,         \
       char* const* v),                                                                          \
      (r, l, d, ch, k, n, v))                                                                    \
    X(ProHookEditConfig, 1, (char* b), (b))                                                      \
    X(ProHookBeforeTargetChange, 0, (const char* c, const char* o, const char* n), (c, o, n))    \
    X(ProHookAfterSmChange, 0, (const char* t, int32_t r, int32_t o, int32_t n), (t, r, o, n))   \
    X(ProHookOnVariableSelector, 0, (int32_t r, const char* pou, const char* t, int32_t s),      \
      (r, pou, t, s))                                                                            \
    X(ProHookEditVariable, 1,                                                                    \
      (const char* c, const char* c2, int32_t x, sProHookVariable* v), (c, c2, x, v))            \
    X(ProHookBeforePasteVariable, 1, (const char* p, int32_t k, const int32_t* s, const char* r), \
      (p, k, s, r))                                                                              \
    X(ProHookAfterCopyVariable, 0,                                                               \
      (const char* p, int32_t k, const int32_t* s, const int32_t* c, const char* t),             \
      (p, k, s, c, t))                                                                           \
    X(ProHookMenuGetNb, 0, (const char* p, int32_t k, int32_t x), (p, k, x))                     \
    X(ProHookMenuGetIds, 0, (const char* p, int32_t k, int32_t* ids, int32_t n, int32_t x),      \
      (p, k, ids, n, x))                                                                         \
    X(ProHookMenuGetString, 0,                                                                   \
      (const char* p, int32_t k, int32_t l, int32_t id, char* t, int32_t* f, int32_t x),         \
      (p, k, l, id, t, f, x))                                                                    \
    X(ProHookMenuGetSelMode, 0, (const char* p, int32_t k, int32_t id, int32_t x),               \
      (p, k, id, x))                                                                             \
    X(ProHookMenuExecute, 0,                                                                     \
      (const char* p, int32_t k, intptr_t w, int32_t id, const char* s, const char* r,           \
       int32_t x),                                                                               \
      (p, k, w, id, s, r, x))
// clang-format on

namespace {

enum Hook {
#define VOK_ENUM(name, missing, params, args) k_##name,
    VOK_HOOKS(VOK_ENUM)
#undef VOK_ENUM
        kHookCount
};

const char* const kHookNames[] = {
#define VOK_NAME(name, missing, params, args) #name,
    VOK_HOOKS(VOK_NAME)
#undef VOK_NAME
};

// The hooks module of the process, loaded on first use.
class Hooks {
public:
    // The module's entry, nullptr when missing or while the hooks are off.
    void* Entry(Hook hook) {
        std::lock_guard<std::mutex> lock(mutex_);
        LoadLocked();
        return disabled_ ? nullptr : entries_[hook];
    }
    // Any entry of the module by name, also while the hooks are off.
    void* Symbol(const char* name) {
        std::lock_guard<std::mutex> lock(mutex_);
        LoadLocked();
        return module_ && name ? OwnSymbol(name) : nullptr;
    }
    void SetDisabled(bool off) {
        std::lock_guard<std::mutex> lock(mutex_);
        disabled_ = off;
    }
    bool Disabled() {
        std::lock_guard<std::mutex> lock(mutex_);
        return disabled_;
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        module_.reset();
        entries_.fill(nullptr);
        loaded_ = false;
        disabled_ = false;
    }

private:
    void LoadLocked() {
        if (loaded_) return;
        loaded_ = true;
        const char* configured = std::getenv("VELMORA_VOK_HOOKS");
        std::string name = configured ? configured : "VokHooks";
        if (name.empty()) return;
        // Never this library itself.
        std::string file = plat::modules::FindModuleFile(name);
        if (!file.empty() && SameFile(file, OwnFile())) return;
        module_ = plat::modules::Module::Load(name);
        if (!module_) return;
        for (int i = 0; i < kHookCount; ++i) entries_[i] = OwnSymbol(kHookNames[i]);
    }
    // An entry of the module; one that the module takes from this library
    // (when it links it) counts as missing, or the call would come back here.
    void* OwnSymbol(const char* name) {
        void* sym = module_->Symbol(name);
        Dl_info info{}, own{};
        if (sym && ::dladdr(sym, &info) &&
            ::dladdr(reinterpret_cast<void*>(&ProHookOnPrint), &own) &&
            info.dli_fbase == own.dli_fbase)
            return nullptr;
        return sym;
    }
    static std::string OwnFile() {
        Dl_info info{};
        if (!::dladdr(reinterpret_cast<void*>(&ProHookOnPrint), &info) || !info.dli_fname)
            return "";
        return info.dli_fname;
    }
    static bool SameFile(const std::string& a, const std::string& b) {
        char ra[PATH_MAX], rb[PATH_MAX];
        return !a.empty() && !b.empty() && ::realpath(a.c_str(), ra) && ::realpath(b.c_str(), rb) &&
               std::string(ra) == rb;
    }

    std::mutex mutex_;
    bool loaded_ = false;
    bool disabled_ = false;
    std::unique_ptr<plat::modules::Module> module_;
    std::array<void*, kHookCount> entries_{};
};

Hooks& TheHooks() {
    // Kept for the life of the process: hooks may be called while it ends.
    static Hooks* hooks = new Hooks();
    return *hooks;
}

}  // namespace

extern "C" {

// clang-format off
#define VOK_FORWARD(name, missing, params, args)                                        \
    int32_t name params {                                                               \
        using Fn = int32_t(*) params;                                                   \
        if (auto fn = reinterpret_cast<Fn>(TheHooks().Entry(k_##name))) return fn args; \
        return missing;                                                                 \
    }
VOK_HOOKS(VOK_FORWARD)
#undef VOK_FORWARD
// clang-format on

int32_t ProHookExistFunction(const char* name) {
    if (!name || TheHooks().Disabled()) return 1;
    // A module may answer for itself.
    using Fn = int32_t (*)(const char*);
    if (auto own = reinterpret_cast<Fn>(TheHooks().Symbol("ProHookExistFunction")))
        return own(name);
    return TheHooks().Symbol(name) ? 0 : 1;
}

int32_t ProHookDisable(void) {
    using Fn = int32_t (*)(void);
    if (auto fn = reinterpret_cast<Fn>(TheHooks().Symbol("ProHookDisable"))) fn();
    TheHooks().SetDisabled(true);
    return 0;
}

int32_t ProHookEnable(void) {
    TheHooks().SetDisabled(false);
    using Fn = int32_t (*)(void);
    if (auto fn = reinterpret_cast<Fn>(TheHooks().Symbol("ProHookEnable"))) fn();
    return 0;
}

void VokReloadHooksModule(void) { TheHooks().Reset(); }

}  // extern "C"
