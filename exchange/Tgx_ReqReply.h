// Decoders of the replies of the exchange protocol. Each takes a whole reply
// (code and status first, the status already found to be 0) and fills the
// caller's outputs; every length, count and offset is checked against the
// reply first: a reply that does not hold what it announces gives -1 with
// TGX_ERR_REPLY_MALFORMED and leaves the outputs as they were, unless a
// comment says otherwise. Outputs given as NULL are skipped.
#pragma once

#include <cstdint>

#include "exchange/Tgx_ReqWire.h"
#include "exchange/Tgx_Requests.h"

namespace tgx_req {

// Kernel state (byte 2).
int16_t DecodeByteAt(const Reply& r, uint32_t at, uint8_t* out);
// A 32-bit value at `at`.
int16_t DecodeU32At(const Reply& r, uint32_t at, uint32_t* out);

// A resource list (codes 83, 84): `count` is the list's capacity on entry
// and the total on return; entries beyond the carried ones become 0. A
// malformed reply sets the count to 0.
int16_t DecodeResList(const Reply& r, uint16_t* list, uint16_t* count);

// System information (code 111): texts of 16 bytes.
int16_t DecodeSystemInfo(const Reply& r, char* text1, uint16_t* value, char* text2);

// The usable packet size of a download reply (codes 16, 20, 31) from the
// target's buffer size at bytes 8-11, for a request buffer of `capacity`.
int16_t DecodePacketSize(const Reply& r, uint32_t capacity, uint32_t* size);
// A new delta (code 31): the packet size, and the 16-bit number at bytes
// 12-13.
int16_t DecodeNewDelta(const Reply& r, uint32_t capacity, uint16_t* number, uint32_t* size);

// Counted lists (codes 55, 57, 42): bytes 2-3 a value, 4-5 the total, 6-7
// the entries carried; min(carried, maximum) entries are decoded; the count
// is set when maximum is not 0.
int16_t DecodeBkPList(const Reply& r, uint16_t maximum, strTgxBkP* list, uint16_t* value,
                      uint16_t* count, uint16_t* total);
int16_t DecodeCallStack(const Reply& r, uint16_t maximum, strTgxStackInfoExt* list, uint16_t* value,
                        uint16_t* count, uint16_t* total, uint8_t* status);
int16_t DecodeLockedList(const Reply& r, uint16_t maximum, uint32_t* list, uint16_t* value,
                         uint16_t* count, uint16_t* total);

// Lock state (code 37): the address and the flag.
int16_t DecodeIsLocked(const Reply& r, uint32_t* address, uint8_t* locked);

// Resource information (codes 112, 113).
int16_t DecodeResInfo(const Reply& r, strTgxResInfo* record);
// Capabilities (code 120).
int16_t DecodeCapabilities(const Reply& r, strTgxResCapabilities* record);
// The two buffer sizes (code 123).
int16_t DecodeBufSizes(const Reply& r, uint32_t* size1, uint32_t* size2);

// Server command (code 61): `data` holds maximum + 1 bytes. A reply of 10
// bytes (results, no data) leaves the outputs untouched.
int16_t DecodeSrvCmd(const Reply& r, uint32_t* result1, uint32_t* result2, uint32_t maximum,
                     uint8_t* data);

// Warning log (code 86). A reply without the marker 88 at byte 2 gives 1
// and decodes nothing. Entries are decoded in order up to `maximum`; the
// count out is the number decoded.
int16_t DecodeWarnings(const Reply& r, strTgxWngEntry* entries, uint16_t maximum, uint16_t* count,
                       uint16_t* more);

// Upload (code 117) into `destination` of `size` bytes: `length` gets the
// data bytes copied, `value2` bytes 8-11, `name` (32 bytes) the name cut to
// 31 characters. Without data (length 0) the 32-bit value in its place goes
// to the destination.
int16_t DecodeUpload(const Reply& r, uint32_t size, void* destination, uint16_t* value, char* name,
                     uint32_t* length, uint32_t* value2);

// Upload list (code 124): bytes 2-3 the first entry, 4-5 the total, 6-7
// the entries carried, then per entry a 32-bit size, a name length byte,
// the name and 0. The whole reply is checked before anything is stored.
int16_t DecodeUploadList(const Reply& r, uint16_t maximum, strTgxUploadFile* files, uint16_t* start,
                         uint16_t* count, uint16_t* total);

}  // namespace tgx_req
