// The frames of the TCP/IP exchange driver ("Etcp") as the target side
// sees them, and the answer of one whole frame. A frame is an 8-byte header
// [u8 kind, u32 total length (header and trailer included), u16 frame id,
// 0xAA], the payload and the trailer 0xAA; numbers are big-endian.
//
// Kinds taken: 7 dialog start [u16 target number, 0xAA, u16 process id,
// u32 maximal frame size], 8 dialog stop, 6 an exchange request (the
// payload is the request, answered as on the local queues), 1 a variable
// read [u16 count, per item u32 address, u8 type code, u32 element count,
// u32 value buffer size], 2 a variable write [u16 count, per item u32
// address, u8 type code, u32 element count, the elements]. A request of
// kind k is answered k | 0x80 when it was done and k | 0xC0 when it was
// refused, with the payload [u32 error number, u8 status]. Frames of the
// peer that answer the target's own (0x80 and above) are not answered.
//
// Everything is length-checked before use; nothing of a malformed frame
// reaches the kernel.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "simulator/server/Sim_Kernel.h"
#include "simulator/server/Sim_Request.h"

inline constexpr uint32_t SIM_ETCP_HEADER = 8;
inline constexpr uint8_t SIM_ETCP_MARK = 0xAA;
// The largest frame taken (what the driver announces in its dialog start).
inline constexpr uint32_t SIM_ETCP_MAX_FRAME = 65536;

// Frame kinds.
inline constexpr uint8_t SIM_ETCP_READ = 1;
inline constexpr uint8_t SIM_ETCP_WRITE = 2;
inline constexpr uint8_t SIM_ETCP_OPEN = 3;
inline constexpr uint8_t SIM_ETCP_REQUEST = 6;
inline constexpr uint8_t SIM_ETCP_START = 7;
inline constexpr uint8_t SIM_ETCP_STOP = 8;
inline constexpr uint8_t SIM_ETCP_DONE = 0x80;
inline constexpr uint8_t SIM_ETCP_REFUSED = 0xC0;

// Error numbers of refusals (the driver's own meanings).
inline constexpr uint32_t SIM_ETCP_ERR_TOO_LONG = 0x2000050a;      // a length out of bounds
inline constexpr uint32_t SIM_ETCP_ERR_UNEXPECTED = 0x20000508;    // a frame of a bad form
inline constexpr uint32_t SIM_ETCP_ERR_STATE = 0x20000518;         // no dialog open, or one open
inline constexpr uint32_t SIM_ETCP_ERR_OPERATION = 0x2000051b;     // a kind not served
inline constexpr uint32_t SIM_ETCP_ERR_TARGET = 0x2000053f;        // the target's own status
// Status of a frame whose marker or trailer is not 0xAA.
inline constexpr Sim_Status SIM_ETCP_STATUS_TRAILER = 17;

enum class Sim_EtcpHeaderCheck {
    Ok,
    BadMarker,  // byte 7 is not 0xAA: the stream lost its framing
    BadLength,  // shorter than a header and trailer, or longer than taken
};

struct Sim_EtcpHeader {
    uint8_t kind = 0;
    uint32_t length = 0;  // the whole frame
    uint16_t id = 0;
};

// Reads the 8 bytes of a header (`header` holds at least 8).
Sim_EtcpHeaderCheck Sim_EtcpReadHeader(std::span<const uint8_t> header, uint32_t maxFrame,
                                       Sim_EtcpHeader* out);
std::vector<uint8_t> Sim_EtcpBuildFrame(uint8_t kind, uint16_t id, std::span<const uint8_t> payload);
// The refusal [u32 error, u8 status] of a frame of `kind`.
std::vector<uint8_t> Sim_EtcpRefusal(uint8_t kind, uint16_t id, uint32_t error, Sim_Status status);

// One connection's dialog. `client` is the connection's own number, given
// by the server (kSim_FirstSession and above): the kernel keeps what the
// connection was granted under it, never under the process id the peer
// writes into its dialog start.
struct Sim_EtcpSession {
    bool dialog = false;
    uint16_t target = 0;
    uint16_t processId = 0;
    int32_t client = kSim_NoClient;
};

struct Sim_EtcpContext {
    // Whether a target number is served (the resources, the configuration
    // manager, the download daemon).
    std::function<bool(uint16_t target)> serves;
    uint32_t requestSize = 16416;  // the largest request taken
    uint32_t replySize = 32800;    // the bound of a reply's payload
};

struct Sim_EtcpAnswer {
    std::vector<uint8_t> frame;  // empty: nothing is sent
    bool close = false;          // the connection ends after it
    std::string log;             // a line worth a trace, or empty
};

// The answer to one whole frame (`frame`: header, payload, trailer, as long
// as its header says; a header already checked by Sim_EtcpReadHeader).
Sim_EtcpAnswer Sim_EtcpAnswerFrame(Sim_IKernel& kernel, const Sim_EtcpContext& context,
                                   Sim_EtcpSession& session, std::span<const uint8_t> frame);

// The frame a target sends when a connection is opened (0x83, accepted).
std::vector<uint8_t> Sim_EtcpOpened();
