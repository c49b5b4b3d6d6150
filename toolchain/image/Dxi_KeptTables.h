#pragma once
// Encoded tables kept between the images of one process (dxi_kept_tables):
// a POU's code table whose items and memory model are those of a table
// encoded before takes that table's bytes and pad bytes again instead of
// being laid out and emitted anew; a symbols table emitted as its list
// stands takes the bytes of one emitted so before. A table is matched by
// everything the layout and the emission read: how its bytes are made
// (laid out or as the list stands), the memory model, the text mode, and of
// each item its tag, size, text and text flag, and the value its tag
// emits. So a POU whose object file was taken again but whose references
// now resolve to other addresses is encoded anew, and a taken table gives
// the bytes and the laid out list an encoding would give. A list is
// compared with the kept tables of its title as it is signed, byte for byte
// to the end of their signatures; its own signature is written only when
// none matches and it is kept.
//
// Takes: the item list of a table (its title first) and the text mode.
// Leaves: the list laid out with its pad bytes (each marked as inserted),
// or as it stands, and the table's bytes; at most kMaxBytes of kept tables
// (all dropped when a new one would pass it), and of the tables that open
// alike (made the same way, the same model, as many items, the same first
// item) the latest four. Needs before: the memory
// model set (without one nothing is kept: the encoder traces it).
#include <cstddef>
#include <cstdint>

#include "toolchain/image/Dxi_Encode.h"

namespace dxi_kept_tables {

inline constexpr size_t kMaxBytes = size_t{64} << 20;

// The bytes of `items` as `encode.EncodeTable` gives them, taken from a kept
// table when one matches; a table encoded anew is kept.
dxi_CMemFile Encode(const dxi_CEncode& encode, dri_CItemList& items, int32_t writeTexts);
// The bytes of `items` as `code.EliminateLinkCommand` gives them (the list
// emitted as it stands, its builder having placed any padding), taken from
// a kept table emitted so when one matches; a table emitted anew is kept.
dxi_CMemFile Emit(const dxi_CCode& code, const dri_CItemList& items, int32_t writeTexts);
// Drops every kept table.
void Forget();
// The number of tables kept, how many Encode and how many Emit took from
// them.
size_t Count();
size_t Taken();
size_t TakenAsItStands();

}  // namespace dxi_kept_tables
