#pragma once
// What the server's requests to a target share: the exchange lock around a
// call, the client's view of a failed call, and the one password check a
// target may ask for before it answers.
#include <cstdint>

#include "dataserver/core/QipTgxAccess.h"

namespace qip_tgxcall {

// The target asks for the configuration password.
inline constexpr int16_t kPasswordAsked = -161;

// The exchange lock for one scope (taken without a limit: every holder
// keeps it for one call or one packet only).
struct Exchange {
    explicit Exchange(const char* unit = "Qip") { TgxLockAccess(__LINE__, unit); }
    ~Exchange() { TgxUnlockAccess(); }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
};

// A failure as the client sees it: a positive exchange result is -1.
inline int32_t Failure(int32_t result) { return result > 0 ? -1 : result; }

// Runs `call` (which takes the exchange lock itself); when the target asks
// for the password, `check` sends it once and the call is made again.
template <class Call, class Check>
auto WithPasswordRetry(Call call, Check check) {
    auto result = call();
    if (result == kPasswordAsked) {
        check();
        result = call();
    }
    return result;
}

}  // namespace qip_tgxcall
