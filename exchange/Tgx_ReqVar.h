// Variables as the exchange protocol carries them: the variable record of
// the read and write lists (also filled by the symbol searches), and the
// type codes of values with their element sizes.
#pragma once

#include <cstdint>

extern "C" {

// One variable of a read or write list. The fields and their order are the
// protocol's; on the 32-bit hosts of the first targets the record took 36
// bytes (the last 8 being the caller's own), on a 64-bit host the two
// pointers and natural alignment make it larger (56 bytes): nothing stores
// or sends the record itself, only its fields.
typedef struct strTgxSymInfo {
    uint32_t ulVA;        // virtual address in the resource's data
    uint8_t ucType;       // type code, 1 to 15
    uint32_t ulCount;     // number of elements
    const char* pszName;  // the variable name (input of the search by name)
    uint16_t usUA;        // user address, 0: none (input of the search by UA)
    void* pValue;         // the caller's value buffer for reads and writes
    uint32_t ulSize;      // data size in bytes, also the value buffer's size
    uint32_t ulUser[2];   // the caller's
} strTgxSymInfo;

}  // extern "C"

// Type codes of values.
enum : uint8_t {
    TGX_TYPE_STRING = 6,  // element: maximum length, current length, characters, terminator
    TGX_TYPE_LAST = 15,
};

namespace tgx {

// Bytes of one element of type `type`; a string element of maximum length
// `strMax` takes strMax + 3 bytes. 0 for a code outside 1 to 15.
uint32_t TypeElementSize(uint8_t type, uint8_t strMax = 0);

// The body of a local read request for `count` variables, in host order:
// u16 count, then per variable u32 VA, u8 type code, u32 element count
// (9 bytes each). Gives the bytes written, 0 when they do not fit in
// `capacity` or a record has a type code outside the table.
uint32_t EncodeReadList(const strTgxSymInfo* list, uint32_t count, uint8_t* out, uint32_t capacity);

}  // namespace tgx
