/*
 * Stores the LD view's cell size and mode in profile files and reads them back. The cell size is
 * kept as one number holding width and height in pixels, which the packing and factor functions
 * convert to and from multiples of the base size.
 */
#include "editors/graphic/Vek_DiagramView.h"

#include <cstdint>

#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"

namespace vek_ld {

namespace {
constexpr int kCellBase = 40;
}

// Width in the low half, height in the high half, each 16 bits: a height
// read back from the profile fills the high half without overflowing.
int PackCellSize(int widthFactor, int heightFactor) {
    // Factors 3 and 2 give 120 and 80, packed as 80 * 65536 + 120 = 5243000. Each half holds up to
    // 65535, so factors above 1638 lose their upper bits.
    const auto width = static_cast<uint32_t>(kCellBase * widthFactor) & 0xFFFFu;
    const auto height = static_cast<uint32_t>(kCellBase * heightFactor) & 0xFFFFu;
    return static_cast<int>(width | height << 16);
}

int ReadCellSize(const std::string& profile, int fallback) {
    return plat::profile::GetInt(profile, "LD", "XYRatio", fallback);
}

bool WriteCellSize(const std::string& profile, int widthFactor, int heightFactor) {
    return plat::profile::WriteString(profile, "LD", "XYRatio",
                                      std::to_string(PackCellSize(widthFactor, heightFactor)));
}

// The division drops any remainder: a stored width of 100 gives factor 2.
int WidthFactorOf(int packed) { return (packed & 0xFFFF) / kCellBase; }

// The mask after the shift removes the sign bits that a negative packed value brings down, as
// heights from 32768 up produce.
int HeightFactorOf(int packed) { return (packed >> 16 & 0xFFFF) / kCellBase; }

int ReadModeInfo(const std::string& projectFolder) {
    // The mode is kept per project, while the cell size goes to whichever profile the caller
    // names; 3 is the fallback handed to the profile reader.
    return plat::profile::GetInt(plat::paths::Join(projectFolder, "Pog.INI"), "OPTIONS", "LDModeInfo", 3);
}

bool WriteModeInfo(const std::string& projectFolder, int mode) {
    return plat::profile::WriteString(plat::paths::Join(projectFolder, "Pog.INI"), "OPTIONS", "LDModeInfo",
                                      std::to_string(mode));
}

}  // namespace vek_ld
