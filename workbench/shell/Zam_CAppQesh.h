#pragma once
// The services module is loaded by name ("Qesh"); the application calls its
// entries through ZAM_QESH(Name, arguments...), which answers as a failure
// (0, nothing done) when the module or the entry is missing.
#include <type_traits>
#include <utility>

#include "platform/Qesh/Qesh.h"

namespace zam_app {

// The address of an entry of the services module, nullptr when missing.
void* QeshSymbol(const char* name);

template <class F, class... Args>
auto QeshCall(const char* name, Args&&... args) {
    using R = std::invoke_result_t<F, Args...>;
    auto entry = reinterpret_cast<F>(QeshSymbol(name));
    if constexpr (std::is_void_v<R>) {
        if (entry) entry(std::forward<Args>(args)...);
    } else {
        if (!entry) return R{};
        return entry(std::forward<Args>(args)...);
    }
}

}  // namespace zam_app

#define ZAM_QESH(fn, ...) ::zam_app::QeshCall<decltype(&::fn)>(#fn __VA_OPT__(, ) __VA_ARGS__)
