#pragma once
// The table encoder (dxi_CEncode): lays an item list out so that every
// table in it starts on the memory model's maximum alignment and every value
// stands on its natural alignment, then emits it (dxi_CCode); and writes the
// hexadecimal listing of the bytes with the tables' comments.
//
// Takes: a table's item list and the memory model of the image (set on
// dxi_CCode). Leaves: the pad bytes inserted into the list (a blank comment
// and the pad bytes directly after the value that needs them), the table's
// bytes, the listing text with "\n" line ends. Needs before: the memory
// model set.
#include <cstdint>
#include <string>

#include "toolchain/image/Dxi_Code.h"

class dxi_CEncode : public dxi_CCode {
public:
    // Lays the list out (pad bytes inserted) and emits it into a buffer of
    // exactly the laid-out size; the first item is the table's title.
    dxi_CMemFile EncodeTable(dri_CItemList& items, int32_t writeTexts) const;
    // The listing of the items: comments as they stand, the bytes of each
    // value as the emission writes them, 16 to a line behind the running
    // address (`address` advances by one per byte; `addressBytes` is 2 or 4).
    std::string TraceTable(const dri_CItemList& items, int32_t writeTexts, uint32_t& address,
                           int32_t addressBytes) const;

    // A value of 1, 2 or 4 bytes in upper-case hexadecimal: as its bytes,
    // lowest first, each followed by a blank, or as plain digits. Any other
    // count gives an empty text (traced).
    static std::string _TraceValue(uint32_t value, int32_t count, bool asBytes);
};
