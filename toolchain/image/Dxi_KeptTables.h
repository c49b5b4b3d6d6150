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
#include <memory>
#include <string>
#include <vector>

#include "toolchain/image/Dxi_Encode.h"
#include "toolchain/image/Dxi_ModuleHeader.h"

namespace dxi_kept_tables {

inline constexpr size_t kMaxBytes = size_t{64} << 20;

// The bytes of `items` as `encode.EncodeTable` gives them, taken from a kept
// table when one matches; a table encoded anew is kept.
dxi_CMemFile Encode(const dxi_CEncode& encode, dri_CItemList& items, int32_t writeTexts);
// The bytes of `items` as `code.EliminateLinkCommand` gives them (the list
// emitted as it stands, its builder having placed any padding), taken from
// a kept table emitted so when one matches; a table emitted anew is kept.
dxi_CMemFile Emit(const dxi_CCode& code, const dri_CItemList& items, int32_t writeTexts);
// The data blocks of unlisted POU modules (every table behind the module
// header, in module order, with the module check sum over them), kept
// between the images of one process. A module made from lists whose every
// item signs as the kept module's did (tag, size, text, text flag and the
// value the tag emits: an address that moved is another value), under the
// same memory model, generation sizes, resource name, POU name, link kind
// and stepping comments, takes the kept block again instead of being laid
// out and emitted anew; its header alone is made anew (from the bytes of
// the header kept with the block when its texts are the same). The lists are
// compared as the linker hands them over, before the tables put their
// titles and pad bytes into them. At most kMaxBytes of kept modules (all
// dropped when a new one would pass it), the latest two of each POU of a
// resource.

// The lists and values a POU module's data block is made from.
struct ModuleSource {
    const std::string& resourceName;  // the module name of the image's header
    const std::string& pouName;
    const dri_CItemList& code;
    const dri_CItemList* link;   // none or empty: the module has no link table
    const dri_CItemList* steps;  // none or empty: no stepping table
    int32_t relativeLink;        // 1: the link table is relative (behind the code)
    bool commentedSteps;         // the stepping points get their listing comments
    // ModuleOpening(relativeLink, commentedSteps) when the caller made it
    // once for many modules (none: it is made for this one).
    const std::string* opening = nullptr;
};

// What a data block depends on besides its lists and names: the memory
// model, the generation sizes, the link kind and the stepping comments, as
// they are now (empty without a memory model).
std::string ModuleOpening(int32_t relativeLink, bool commentedSteps);

// One table of a kept data block: its kind, the emission's text mode and
// its bytes.
struct ModuleTable {
    uint8_t kind = 0;
    int32_t writeTexts = DXI_WRITE_TEXTS;
    std::vector<uint8_t> bytes;
};

// What a data block was made from, signed before its tables were made.
class ModuleSignature;
struct ModuleSignatureDeleter {
    void operator()(ModuleSignature* signature) const;
};
using ModuleSignaturePtr = std::unique_ptr<ModuleSignature, ModuleSignatureDeleter>;

struct KeptModule {
    std::vector<ModuleTable> tables;
    uint32_t checkSum = 0;
    ModuleSignaturePtr signature;
    // The module's header as it was made, when it was made without its
    // listing comments: the next header of the module is made from it.
    bool hasHeader = false;
    dxi_CMadeHeader header;
};
using KeptModulePtr = std::shared_ptr<const KeptModule>;

// The data block kept for a module made from `source` (none: null); a block
// taken counts as a laid out table taken.
KeptModulePtr FindModule(const ModuleSource& source);
// The signature of `source` (none when an item cannot be signed, or without
// a memory model: such a module is not kept).
ModuleSignaturePtr SignModule(const ModuleSource& source);
// Keeps the data block made from the signed source, with the header made
// over it (none: null).
void KeepModule(ModuleSignaturePtr signature, std::vector<ModuleTable> tables, uint32_t checkSum,
                const dxi_CMadeHeader* header);
// The number of data blocks kept.
size_t ModuleCount();

// Bytes kept under the whole text of what they were made from (`whole`:
// the caller writes into it every value the bytes depend on, the memory
// model and generation sizes too): true, and `bytes` set, when bytes were
// kept under a text equal to it. The latest kMaxWhole are kept.
inline constexpr size_t kMaxWhole = 8;
bool FindWhole(const std::string& whole, std::vector<uint8_t>& bytes);
void KeepWhole(std::string whole, std::vector<uint8_t> bytes);

// Drops every kept table and data block.
void Forget();
// The number of tables kept, how many laid out code tables were taken (on
// their own or with their module's data block) and how many Emit took.
size_t Count();
size_t Taken();
size_t TakenAsItStands();

}  // namespace dxi_kept_tables
