// Reader of the network configuration file (see NUV_NetworkConf.h). The
// module: a 60-byte header whose 32-bit value at 48 is the offset of a
// locator block; the locator's value at 4 is the offset B of the table; the
// table head holds the record count (16 bits) and the offset of the first
// record from B; 24-byte records hold the resource number (16 bits, 0 for
// an empty record) and, at 16 and 20, the offsets from B of the
// configuration's and the resource's names. The numbers are in the byte
// order the header shows: the build writes the most significant byte first
// (the table format at 16 then reads as 0x10000 or more least significant
// byte first), older tools the least significant first.
#include "tools/nuv/NUV_NetworkConf.h"

#include <fstream>
#include <unordered_map>

#include "platform/paths/Paths.h"

namespace {

constexpr size_t kMaxName = 255;

constexpr size_t kFormatAt = 16;

// Numbers of the module in its byte order.
struct Order {
    bool big = false;
    uint32_t U32(const unsigned char* p) const {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[big ? 3 - i : i]) << (8 * i);
        return v;
    }
    uint16_t U16(const unsigned char* p) const {
        return static_cast<uint16_t>(big ? (p[0] << 8 | p[1]) : (p[0] | p[1] << 8));
    }
};

bool ReadAt(std::ifstream& in, uint64_t offset, unsigned char* out, size_t n) {
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in) return false;
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<size_t>(in.gcount()) == n;
}

// The name at `offset`: bytes up to a NUL, at most 255; empty when the
// place cannot be reached.
std::string NameAt(std::ifstream& in, uint64_t offset) {
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    std::string name;
    char c = 0;
    while (name.size() < kMaxName && in.get(c) && c != 0) name += c;
    return name;
}

}  // namespace

int NUV_CNetworkConf::Load(const std::string& folder, const std::string& extension) {
    m_strFolder = folder;
    m_strExtension = extension;
    m_groups.clear();
    std::ifstream in(plat::paths::Join(folder, "NetworkConf." + extension), std::ios::binary);
    if (!in) return 0;
    unsigned char header[60], locator[8], head[4];
    if (!ReadAt(in, 0, header, sizeof header)) return 0;
    Order order;
    order.big = order.U32(header + kFormatAt) >= 0x10000;
    if (!ReadAt(in, order.U32(header + 48), locator, sizeof locator)) return 0;
    const uint64_t base = order.U32(locator + 4);
    if (!ReadAt(in, base, head, sizeof head)) return 0;
    const uint16_t count = order.U16(head);
    uint64_t at = base + order.U16(head + 2);
    std::unordered_map<std::string, size_t> index;
    for (uint16_t i = 0; i < count; ++i, at += 24) {
        unsigned char record[24];
        if (!ReadAt(in, at, record, sizeof record)) continue;
        const uint16_t number = order.U16(record);
        if (number == 0) continue;
        const std::string group = NameAt(in, base + order.U32(record + 16));
        Entry entry{number, NameAt(in, base + order.U32(record + 20))};
        auto [it, added] = index.emplace(group, m_groups.size());
        if (added) m_groups.push_back(Group{group, {}});
        m_groups[it->second].entries.push_back(std::move(entry));
    }
    return 1;
}
