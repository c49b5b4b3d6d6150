// Fuzz target of the decoders of target replies: the first byte chooses the
// decoder and its maximum, the rest is the reply, held in a buffer of its
// exact size so that a read past its end is caught.
#include <cstdint>
#include <cstring>
#include <vector>

#include "exchange/Tgx_ReqReply.h"

namespace tgx_reply_fuzz {

using namespace tgx_req;

// The maximum Decode derives is at most 15 * 4 = 60, so it stays below this size for the entry
// arrays.
constexpr uint16_t kMaxEntries = 64;
constexpr uint32_t kCapacity = 16384;

// Nothing compares the decoded values afterwards; a run fails only when a decoder itself
// misbehaves.
struct Outputs {
    uint16_t list16[kMaxEntries];
    strTgxBkP bkp[kMaxEntries];
    strTgxStackInfoExt stack[kMaxEntries];
    uint32_t list32[kMaxEntries];
    strTgxWngEntry warnings[kMaxEntries];
    strTgxResInfo info;
    strTgxResCapabilities caps;
    // The byte limit handed to the decoders is maximum * 8, at most 480, which fits here.
    uint8_t data[512 + 1];
    char text1[16], text2[16], name[32];
    uint16_t u16a, u16b, u16c;
    uint32_t u32a, u32b;
    uint8_t byte;
};

void Decode(uint8_t selector, const Reply& r, Outputs& o) {
    // The high four bits scale to 0, 4, ... 60: selector 0xA3 gives a maximum of 40 and case 3.
    // Zero is a possible maximum too.
    const uint16_t maximum = static_cast<uint16_t>(selector >> 4) * (kMaxEntries / 16);
    switch (selector & 0x0F) {
        case 0:
            // The count goes in as the limit of list16, so it must be set before the call.
            o.u16a = maximum;
            DecodeResList(r, o.list16, &o.u16a);
            break;
        case 1:
            DecodeSystemInfo(r, o.text1, &o.u16a, o.text2);
            break;
        case 2:
            DecodePacketSize(r, kCapacity, &o.u32a);
            DecodeNewDelta(r, kCapacity, &o.u16a, &o.u32a);
            break;
        case 3:
            DecodeBkPList(r, maximum, o.bkp, &o.u16a, &o.u16b, &o.u16c);
            break;
        case 4:
            DecodeCallStack(r, maximum, o.stack, &o.u16a, &o.u16b, &o.u16c, &o.byte);
            break;
        case 5:
            DecodeLockedList(r, maximum, o.list32, &o.u16a, &o.u16b, &o.u16c);
            break;
        case 6:
            DecodeIsLocked(r, &o.u32a, &o.byte);
            // The reply may be shorter than this offset, even empty.
            DecodeByteAt(r, 2, &o.byte);
            DecodeU32At(r, 2, &o.u32a);
            break;
        case 7:
            DecodeResInfo(r, &o.info);
            break;
        case 8:
            DecodeCapabilities(r, &o.caps);
            DecodeBufSizes(r, &o.u32a, &o.u32b);
            break;
        case 9:
            DecodeSrvCmd(r, &o.u32a, &o.u32b, maximum * 8u, o.data);
            break;
        case 10:
            DecodeWarnings(r, o.warnings, maximum, &o.u16a, &o.u16b);
            break;
        // Selector values 11 to 15 all land here.
        default:
            DecodeUpload(r, maximum * 8u, o.data, &o.u16a, o.name, &o.u32a, &o.u32b);
            break;
    }
}

}  // namespace tgx_reply_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no selector to read.
    if (size < 1) return 0;
    // A one-byte input gives an empty reply, whose data pointer may be null.
    const std::vector<uint8_t> reply(data + 1, data + size);
    tgx_reply_fuzz::Outputs outputs{};
    tgx_reply_fuzz::Decode(
        data[0], tgx_req::Reply{reply.data(), static_cast<uint32_t>(reply.size())}, outputs);
    return 0;
}
