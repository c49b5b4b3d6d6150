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
#include <string>
#include <unordered_map>

#include "toolchain/core/Gclb_Types.h"
#include "toolchain/linker/Dri_ObjectFile.h"

// One kept POU object file: its bytes, the file read from them (none while
// a link holds it), the two flags its instructions set, and whether the
// link that holds the resource took it.
struct Dlk_KeptPou {
    std::string bytes;
    std::unique_ptr<dri_CPouFile> file;
    int flag1 = 0;
    int flag2 = 0;
    bool taken = false;
    // The item counts of its code, SFC link and end lists as read.
    std::array<size_t, 3> counts{};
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

}  // namespace dlk_kept
