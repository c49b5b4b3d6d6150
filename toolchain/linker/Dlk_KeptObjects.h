#pragma once
// Object files kept as read between the builds of one process
// (Dlk_CKeptResource): the global variable file and the POU object files of
// a resource, each with the bytes it was read from. A later link of the
// resource takes a kept file again in place of reading it when its file
// still holds the same bytes, and when the target layout, the item sizes and
// the code table are those the kept files were read with; otherwise it
// drops them all and reads anew. When only the global variable file
// changed, the references a kept file found in the old one are looked up
// again by number in the new one (as reading the file again would); a file
// with a reference found in neither is read again.
//
// Takes: the resources' kept files from the link that read them. Leaves:
// at most kMaxResources resources (the one kept longest ago leaves first).
// A resource taken is out of the store until it is given back, so that no
// two links share its files. Needs before: nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/paths/Paths.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/linker/Dri_ObjectFile.h"

using Dlk_FileIdentity = plat::paths::FileIdentity;

// The bytes a kept file was read from, with the identity the file had
// while they were read when every later change to the file alters it (none:
// only reading the file again tells whether it still holds them).
struct Dlk_KeptBytes {
    std::string bytes;
    std::optional<Dlk_FileIdentity> identity;
};

// How the references of a kept POU file's code list were resolved, as a
// property of the list alone (no value is kept: each link looks every
// symbol up again). For each reference, in the list's order: its place,
// the offset its value adds and its symbol's slot (one slot for each
// distinct symbol, in the order of their first reference); and the slots
// in the order of their last reference.
struct Dlk_ResolvePlan {
    struct Reference {
        uint32_t index = 0;
        uint16_t slot = 0;
        uint16_t offset = 0;  // an offset record gives 16 bits
    };
    // A POU's code with more distinct symbols gets no plan.
    static constexpr uint32_t kMaxSlots = 0x10000;
    std::vector<Reference> references;
    uint32_t slots = 0;
    std::vector<uint32_t> byLastReference;
    size_t listSize = 0;  // the code list's item count the plan was made for
};

// One kept POU object file: its bytes, the file read from them (none while
// a link holds it), the two flags its instructions set, and whether the
// link that holds the resource took it.
struct Dlk_KeptPou {
    Dlk_KeptBytes read;
    std::unique_ptr<dri_CPouFile> file;
    int flag1 = 0;
    int flag2 = 0;
    bool taken = false;
    // The item counts of its code, SFC link and end lists as read.
    std::array<size_t, 3> counts{};
    // How its code was last resolved (none before its first resolution).
    std::unique_ptr<Dlk_ResolvePlan> plan;
};

// The program definition file as a link of the resource last wrote it: the
// entries it was written from (each one's target kind, level, index and
// name, as one text) and, once the same entries were written twice in a
// row, the bytes that left in the file. A later link with the same entries
// whose file still holds those bytes leaves the file as it is.
struct Dlk_KeptProgramDefinitions {
    std::string entries;
    bool hasBytes = false;
    Dlk_KeptBytes file;
};

struct Dlk_CKeptResource {
    // What the kept files were read with.
    bool hasLayout = false;
    gclb::TargetLayout layout;  // the layout the kept symbols point to
    std::array<uint16_t, 4> sizes{};
    bool hasCodeTable = false;
    std::string globalBytes;
    std::unique_ptr<dri_CObjectFileWithSymb> globals;
    // By the path they were read from.
    std::unordered_map<std::string, Dlk_KeptPou> pous;
    Dlk_KeptProgramDefinitions programDefinitions;
};

namespace dlk_kept {

inline constexpr size_t kMaxResources = 32;

// The kept files of a resource, taken out of the store; none kept: null.
std::unique_ptr<Dlk_CKeptResource> Take(const std::string& key);
// Gives a resource's files back (replacing what another link gave since).
void Give(const std::string& key, std::unique_ptr<Dlk_CKeptResource> resource);
// Drops every kept file.
void Forget();
// The number of resources kept.
size_t Count();
// The whole content of a file; false when it cannot be read.
bool ReadBytes(const std::string& path, std::string& bytes);

enum class ReadResult { kUnreadable, kSame, kChanged };
// Brings `kept` up to the file at `path`: while the file has the kept
// identity its bytes are known to be the kept ones and nothing is read
// (kSame); otherwise the file is read again into `kept`, and the answer
// tells whether its bytes are those kept before. A file the read cannot
// tell from a later change (one changed during the read or less than
// plat::paths::kIdentitySettleNs before it: file times advance in ticks)
// gets no identity. Unreadable: `kept` is emptied. A file directly in the
// folder of a plat::paths::FolderScope is looked up through it.
ReadResult Reread(const std::string& path, Dlk_KeptBytes& kept);

}  // namespace dlk_kept
