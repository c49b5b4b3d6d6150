// Variables as the exchange protocol carries them: the variable record of
// the read and write lists (also filled by the symbol searches), and the
// type codes of values with their element sizes.
#pragma once

#include <cstdint>

#include "exchange/Tgx_Sym.h"

// The variable record of the read and write lists is the symbol tables'
// (strTgxSymInfo).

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
