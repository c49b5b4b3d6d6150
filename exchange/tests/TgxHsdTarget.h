// A local target for the tests of the "HSD" driver, run in a forked child:
// it serves its server queue, opens a connection's queues when the dialog
// starts, answers the dialog messages, reads and writes, and replies to a
// request [code, bytes...] with [code, 0, bytes...]. Some request codes make
// it misbehave.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace tgx_hsd_target {

inline constexpr uint32_t kSndSz = 16416;
inline constexpr uint32_t kRcvSz = 32800;

// Request codes with a behaviour of their own.
inline constexpr uint8_t kCodeTruncated = 0xE1;  // reply [code] only
inline constexpr uint8_t kCodeOversize = 0xE2;   // reply of exactly kRcvSz bytes
inline constexpr uint8_t kCodeDie = 0xE3;        // the target dies (SIGKILL)
inline constexpr uint8_t kCodeUnsoFirst = 0xE4;  // an unsolicited message (id 2), then the reply
inline constexpr uint8_t kCodeSilent = 0xE5;     // no reply
inline constexpr uint8_t kCodeEnd = 0xE6;        // the target ends the dialog (unsolicited id 1)
inline constexpr uint8_t kCodeRefuse = 0xE7;     // reply with status 9
// The kernel state request of the exchange protocol: its reply carries
// the target's kernel state.
inline constexpr uint8_t kCodeKernelState = 30;
inline constexpr uint8_t kKernelState = 3;
// The unsolicited message's 32-bit argument.
inline constexpr uint32_t kUnsoArg = 258;
// Value bytes of a variable read: element byte i of VA v is (v + i) & 0xFF;
// strings read as "abc" with maximum length 8.
inline constexpr uint8_t kStringMax = 8;
// A write to this VA is answered with result 4.
inline constexpr uint32_t kRefusedVa = 0xBAD;

// A read whose last variable has this VA gets that value cut short.
inline constexpr uint32_t kCutVa = 0xC07;

// Starts the target of `target` in a child and returns once its server
// queue is up (-1 when it could not start). The target's dialog answers
// carry `startStatus`.
pid_t Start(uint16_t target, uint8_t startStatus = 0);
// Waits for the child: true when it ended in order (after a stop dialog).
// A child still running after a few seconds is killed.
bool Ended(pid_t pid);
// Ends the child at once.
void Kill(pid_t pid);
// True when the child was killed (it died on kCodeDie).
bool Died(pid_t pid);

}  // namespace tgx_hsd_target
