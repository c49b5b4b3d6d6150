/*
 * Resolves services module entries by name, loading the module on first use.
 */
#include "workbench/shell/Zam_CAppQesh.h"

#include <memory>
#include <mutex>

#include "platform/modules/Module.h"

namespace zam_app {

void* QeshSymbol(const char* name) {
    static std::once_flag once;
    static std::unique_ptr<plat::modules::Module> module;
    // A load that yields null is not retried: later lookups return nullptr.
    std::call_once(once, [] { module = plat::modules::Module::Load("Qesh"); });
    return module ? module->Symbol(name) : nullptr;
}

}  // namespace zam_app
