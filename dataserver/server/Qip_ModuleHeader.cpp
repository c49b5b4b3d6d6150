/*
 * Decodes the 64-byte fixed part of a module file into host values and checks that a whole module
 * in memory is consistent with it. The check tells a module that is cut off (Short) from one whose
 * contents disagree (Damaged), and tests the sizes before it reads at the offsets they cover.
 */
#include "dataserver/server/Qip_ModuleHeader.h"

#include <algorithm>
#include <fstream>

#include "platform/text/Text.h"

namespace qip_module_header {

// The target name and the twelve long fields ahead of the name.
constexpr uint32_t kFixedPart = 64;

// The text at `at` that ends, with its NUL, exactly at `end`.
bool TextEndingAt(const std::vector<uint8_t>& bytes, uint32_t at, uint32_t end, std::string& text) {
    if (at >= end || end > bytes.size() || bytes[end - 1] != 0) return false;
    const auto first = bytes.begin() + at, last = bytes.begin() + (end - 1);
    // A NUL before the last byte would mean the text ends earlier than the offsets say.
    if (std::find(first, last, uint8_t{0}) != last) return false;
    text.assign(first, last);
    return true;
}

}  // namespace qip_module_header

// The first long field tells the byte order: read lowest byte first, 02 00 00 00 gives 2 and the
// fields are taken as they are, while 00 00 00 02 gives 0x02000000, at least 0x10000, so all
// twelve are read highest byte first.
Qip_SModuleHeader RdccHeaderToHost(const uint8_t (&bytes)[64]) {
    Qip_SModuleHeader header;
    uint32_t format = 0;
    for (int i = 0; i < 4; ++i) format |= uint32_t{bytes[16 + i]} << (8 * i);
    header.converted = format >= 0x10000;
    for (int k = 0; k < 12; ++k) {
        const uint8_t* v = bytes + 16 + 4 * k;
        header.values[k] = header.converted ? (uint32_t{v[0]} << 24 | uint32_t{v[1]} << 16 | uint32_t{v[2]} << 8 | v[3])
                                            : (uint32_t{v[3]} << 24 | uint32_t{v[2]} << 16 | uint32_t{v[1]} << 8 | v[0]);
    }
    return header;
}

bool Qip_ReadModuleHeader(const std::string& path, Qip_SModuleHeader& header) {
    std::ifstream in(path, std::ios::binary);
    uint8_t bytes[64];
    // A file under 64 bytes leaves `header` untouched.
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return false;
    header = RdccHeaderToHost(bytes);
    return true;
}

Qip_EModuleFault Qip_CheckModuleHeader(const std::vector<uint8_t>& bytes, const std::string& name,
                                       const std::string& moduleName, Qip_SModuleHeader& header) {
    using namespace qip_module_header;
    if (bytes.size() < kFixedPart) return Qip_EModuleFault::Short;
    uint8_t fixed[kFixedPart];
    std::copy_n(bytes.begin(), kFixedPart, fixed);
    const Qip_SModuleHeader h = RdccHeaderToHost(fixed);
    // The parts follow each other: name, module name, data block.
    if (h.NameOffset() != kFixedPart || h.ModuleNameOffset() <= h.NameOffset() ||
        h.DataOffset() <= h.ModuleNameOffset() || h.TotalSize() < h.DataOffset() ||
        h.TotalSize() - h.DataOffset() != h.DataSize())
        return Qip_EModuleFault::Damaged;
    if (bytes.size() < h.DataOffset()) return Qip_EModuleFault::Short;
    // The name ends where the module name starts; the module name ends
    // before the data block, padded up to it.
    std::string named, module;
    // Counts the NUL, so the text must end exactly there; bytes between it and the data block are
    // not looked at.
    const auto moduleNameEnd = static_cast<uint32_t>(moduleName.size() + 1);
    if (!TextEndingAt(bytes, h.NameOffset(), h.ModuleNameOffset(), named) ||
        !plat::text::EqualsNoCase(named, name) ||
        h.DataOffset() - h.ModuleNameOffset() < moduleNameEnd ||
        !TextEndingAt(bytes, h.ModuleNameOffset(), h.ModuleNameOffset() + moduleNameEnd, module) ||
        module != moduleName)
        return Qip_EModuleFault::Damaged;
    // Missing data is Short, bytes beyond the total size are Damaged.
    if (bytes.size() < h.TotalSize()) return Qip_EModuleFault::Short;
    if (bytes.size() > h.TotalSize()) return Qip_EModuleFault::Damaged;
    // Handed over only after every test has passed.
    header = h;
    return Qip_EModuleFault::None;
}
