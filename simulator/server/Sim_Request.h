// The request decoder of the simulator: turns a request of the exchange
// protocol, or the body of a read or write message of the local queues,
// into a call of the kernel and encodes its reply. Everything is
// length-checked before use: a request that is not whole, or longer than
// its layout, is answered with SIM_STATUS_MALFORMED and never reaches the
// kernel; a request code the decoder does not know is answered with
// SIM_STATUS_UNSUPPORTED.
//
// Requests and replies carry their numbers big-endian; the read and write
// messages of the local queues carry theirs in host order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "simulator/server/Sim_Kernel.h"

struct Sim_RequestContext {
    uint16_t target = 0;  // the server queue's number
    // The largest request the server takes (what requests 16, 20, 31 and
    // 123 report as the target's buffer size).
    uint32_t bufferSize = 16416;
    // The size of the client's receive messages: what the server sends
    // (head of 3 bytes included) stays below it.
    uint32_t sendSize = 32800;
    // The client the request came from (see Sim_ClientScope).
    int32_t client = kSim_NoClient;
};

// The reply [code, status, fields...] to a request [code, ...]. An empty
// request gives an empty reply (the caller answers it at the frame level).
std::vector<uint8_t> Sim_AnswerRequest(Sim_IKernel& kernel, const Sim_RequestContext& context,
                                       std::span<const uint8_t> request);

// Whether request `code` changes the target (a download, a control, a lock,
// a write, a password change...); false for the requests that only read
// (states, information, lists, versions, uploads, the password check) and
// for a code not served.
bool Sim_RequestChanges(uint8_t code);

// The data of a read reply, [u8 result, u16 count, then per value: u32 VA,
// u8 type code, u32 count, the elements], for the body of a read message
// [u16 count, per variable: u32 VA, u8 type code, u32 count].
std::vector<uint8_t> Sim_AnswerRead(Sim_IKernel& kernel, const Sim_RequestContext& context,
                                    std::span<const uint8_t> body);

// The data of a write reply, [u8 result], for the body of a write message
// [u16 count, per variable: u32 VA, u8 type code, u32 count, the elements].
std::vector<uint8_t> Sim_AnswerWrite(Sim_IKernel& kernel, const Sim_RequestContext& context,
                                     std::span<const uint8_t> body);
