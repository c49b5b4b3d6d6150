#pragma once
// Hand-made POU code modules laid out as the image generator lays out the
// simulator's (big endian): a module header, "__MAIN", a code table with one body block
// (or, when asked, two blocks) and, when asked, a stepping table; 32-bit items.
#include <cstdint>
#include <string>
#include <vector>

namespace sim_vm_test_support {

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int k = 3; k >= 0; --k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
inline void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * (3 - k)));
}
inline void PadTo4(std::vector<uint8_t>& b) {
    while (b.size() % 4) b.push_back(0);
}

struct StepEntry {
    uint32_t codeOffset;  // generator offset from the start of the body
    uint8_t operands;
    uint32_t code;
};

// The offset of the body's first instruction in the code table.
inline constexpr uint32_t kBodyOffset = 16;

struct ModuleSpec {
    std::string pou = "Main";
    std::string resource = "RES1";
    uint32_t number = 7;
    std::vector<uint32_t> items;      // the body: codes and operands
    uint32_t extraBodyBytes = 0;      // what the generator counts beyond the bytes (index records)
    std::vector<StepEntry> steps;
    std::vector<uint8_t> link;        // a link table (absolute: then no stepping address)
    bool relativeLinks = false;       // the link table relative, behind the code table
    // When set, the body's bytes from there on are a block of their own (an
    // N action of the same step).
    uint32_t splitAt = 0;
};

// Header fields by index (after the 16 characters of the target name).
inline constexpr size_t kTotalSizeField = 16 + 4 * 4;

inline std::vector<uint8_t> BuildModule(const ModuleSpec& spec) {
    std::vector<uint8_t> m;
    const std::string target = "SIMULATOR";
    m.insert(m.end(), target.begin(), target.end());
    m.resize(16, 0);
    const size_t fields = m.size();
    for (int k = 0; k < 12; ++k) Put32(m, 0);
    const size_t resourceName = m.size();
    m.insert(m.end(), spec.resource.begin(), spec.resource.end());
    m.push_back(0);
    const size_t moduleName = m.size();
    const std::string name = "POU_" + spec.pou;
    m.insert(m.end(), name.begin(), name.end());
    m.push_back(0);
    PadTo4(m);
    const size_t data = m.size();
    const size_t main = m.size();
    for (int k = 0; k < 4; ++k) Put32(m, 0);
    size_t link = 0, relative = 0;
    if (!spec.link.empty() && !spec.relativeLinks) {
        link = m.size();
        m.insert(m.end(), spec.link.begin(), spec.link.end());
        PadTo4(m);
    }
    const size_t code = m.size();
    Put16(m, 4);
    Put16(m, 0);
    const uint32_t bodySize = static_cast<uint32_t>(4 * spec.items.size()) + spec.extraBodyBytes;
    const uint32_t firstSize = spec.splitAt ? spec.splitAt : bodySize;
    const uint32_t rest = spec.splitAt ? bodySize - spec.splitAt : 0;
    for (uint32_t v : {kBodyOffset, firstSize, rest ? kBodyOffset + firstSize : 0u, rest, 0u, 0u}) Put16(m, v);
    for (uint32_t v : spec.items) Put32(m, v);
    if (spec.relativeLinks) {
        relative = m.size();
        m.insert(m.end(), spec.link.begin(), spec.link.end());
        PadTo4(m);
    }
    size_t stepping = 0;
    if (!spec.steps.empty()) {
        stepping = m.size();
        for (uint32_t v : {4u, 0u, 16u, static_cast<uint32_t>(spec.steps.size() + 1), 0u, 0u, 0u, 0u}) Put16(m, v);
        auto entry = [&](uint32_t offset, uint8_t operands, uint32_t c) {
            Put16(m, offset);
            m.push_back(operands);
            m.push_back(0);
            Put32(m, c);
        };
        entry(0, 0, 0);
        for (const StepEntry& e : spec.steps) entry(e.codeOffset, e.operands, e.code);
    }
    Set32(m, main + 0, static_cast<uint32_t>(link));
    Set32(m, main + 4, static_cast<uint32_t>(code));
    Set32(m, main + 8, spec.link.empty() ? static_cast<uint32_t>(stepping) : 0);
    Set32(m, main + 12, static_cast<uint32_t>(relative));
    const uint32_t values[12] = {1,
                                 0,
                                 0x1234,
                                 spec.number,
                                 static_cast<uint32_t>(m.size()),
                                 static_cast<uint32_t>(m.size() - data),
                                 static_cast<uint32_t>(resourceName),
                                 static_cast<uint32_t>(moduleName),
                                 static_cast<uint32_t>(data),
                                 20261217,
                                 1,
                                 1};
    for (int k = 0; k < 12; ++k) Set32(m, fields + 4 * k, values[k]);
    return m;
}

}  // namespace sim_vm_test_support
