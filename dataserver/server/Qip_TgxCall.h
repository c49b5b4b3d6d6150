#pragma once
// What the server's requests to a target share: the exchange lock around a
// call, the client's view of a failed call, the one password check a
// target may ask for before it answers, and the codes of the exchange.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dataserver/core/QipTgxAccess.h"
#include "platform/VmoSys/VmoSysSecrets.h"

namespace qip_tgxcall {

// The target asks for the configuration password.
inline constexpr int16_t kPasswordAsked = -161;

// The modes of the two connections to a target: notifications and requests.
inline constexpr uint32_t kModeNtf = 17, kModeSid = 9;
// The error after which a request connection is not tried again.
inline constexpr uint32_t kNoSidRetryError = 0x20000430;
// The local driver's "no dialog with the target": the target went away.
inline constexpr uint32_t kNoDialogError = 0x20000518;
// The target's queue is full: the request is sent again after a pause.
inline constexpr uint32_t kQueueFullError = 0x20000520;
inline constexpr int kQueueFullRetries = 3;
inline constexpr uint32_t kQueueFullPauseMs = 3000;
// A generation-3 target without an application, or whose medium is busy
// (the request is sent again a while later).
inline constexpr uint32_t kNoApplicationError = 0x20000740, kMediumBusyError = 0x20000741;
inline constexpr int kMediumBusyRetries = 40;
inline constexpr uint32_t kMediumBusyPauseMs = 100;
// The characters of a configuration password the target compares.
inline constexpr size_t kPasswordChars = 8;
// A variable handle holds its resource's number above these bits.
inline constexpr uint32_t kHandleShift = 15;
// Codes of the requests whose replies are awaited.
inline constexpr uint32_t kReadReply = 1, kStartDialog = 4, kBreakpointList = 55, kCallStack = 57;
inline constexpr uint32_t kCapabilities = 120, kPasswordCheck = 121;
// The most entries of a resource list, a locked-variable list and a
// debugging list (breakpoints, call stack) a reply holds.
inline constexpr uint16_t kListCapacity = 100, kLockedListMax = 200, kDebugListMax = 1000;
// Places in the resource information: the resource's state (a byte) and
// its check sum (a value).
inline constexpr size_t kStateByte = 2, kResourceChecksum = 2;
// How long the resource information may wait for the connection (ms).
inline constexpr uint32_t kInfoWaitMs = 2000;
// A target below this RDCC level takes no user files.
inline constexpr uint32_t kUserFilesLevel = 7;

inline void Pause(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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

// The configuration password a target is sent: `configured`; without one,
// for a simulator on TCP/IP at the "address:port" that `connectData` holds,
// the password of the endpoint's file in the user's runtime folder (the
// workbench, or the simulator itself, left it there for the run).
inline std::string TargetPassword(const std::string& configured, const std::vector<uint8_t>& connectData) {
    if (!configured.empty() || connectData.empty()) return configured;
    const std::string address(connectData.begin(), std::find(connectData.begin(), connectData.end(), 0));
    return vmosys::ReadTcpPassword(address).value_or(std::string());
}

}  // namespace qip_tgxcall
