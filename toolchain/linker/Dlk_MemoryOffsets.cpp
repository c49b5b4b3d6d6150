/*
 * Holds four 32-bit offsets and carries them to and from a small text file. SetPaths has to
 * succeed first, as Read and Write both fail without paths. Reading gathers the values in locals
 * and stores them only once all four keys were met, so a failed read keeps the earlier offsets.
 */
#include "toolchain/linker/Dlk_MemoryOffsets.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

const char* const kKeys[Dlk_CMemoryOffsets::kCount] = {"Offset0=", "Offset1=", "Offset2=", "Offset3="};
const char* const kSection = "[MEMORY]";

// The streams are opened in binary, so the CR of a CR LF line end survives getline; left on, it
// would make the section comparison fail.
bool ReadLine(std::ifstream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return true;
}

}  // namespace

void Dlk_CMemoryOffsets::SetPaths(const std::string& preferred, const std::string& own) {
    if (preferred.empty() || own.empty()) return;
    m_strPreferred = preferred;
    m_strOwn = own;
    m_bPaths = true;
}

bool Dlk_CMemoryOffsets::SetOffset(uint32_t value, int index) {
    if (index < 0 || index >= kCount) return false;
    m_offsets[index] = value;
    return true;
}

bool Dlk_CMemoryOffsets::GetOffset(int index, uint32_t& value) const {
    if (index < 0 || index >= kCount) return false;
    value = m_offsets[index];
    return true;
}

bool Dlk_CMemoryOffsets::Read() {
    if (!m_bPaths) return false;
    // The probe tests only whether the preferred copy opens. One that opens but has bad content
    // makes Read fail; the own file is not tried then.
    std::ifstream probe(m_strPreferred, std::ios::binary);
    return ReadFrom(probe.is_open() ? m_strPreferred : m_strOwn);
}

bool Dlk_CMemoryOffsets::ReadFrom(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return false;
    std::string line;
    if (!ReadLine(in, line) || line != kSection) return false;
    uint32_t values[kCount] = {0, 0, 0, 0};
    bool found[kCount] = {false, false, false, false};
    // Only the four lines after the section count, in any order. A blank, foreign or repeated line
    // uses up one of them, so some key stays unfound.
    for (int n = 0; n < kCount && ReadLine(in, line); ++n) {
        for (int k = 0; k < kCount; ++k) {
            // For "Offset2=0x1F40" the prefix is 10 characters long and the rest, "1F40", gives
            // values[2] = 8000.
            const std::string prefix = std::string(kKeys[k]) + "0x";
            if (line.compare(0, prefix.size(), prefix) != 0) continue;
            values[k] = static_cast<uint32_t>(std::strtoul(line.c_str() + prefix.size(), nullptr, 16));
            found[k] = true;
            break;
        }
    }
    for (bool f : found)
        if (!f) return false;
    for (int k = 0; k < kCount; ++k) m_offsets[k] = values[k];
    return true;
}

bool Dlk_CMemoryOffsets::Write() const {
    if (!m_bPaths) return false;
    // Written beside the file and renamed only when whole.
    const std::string temporary = m_strOwn + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fprintf(f, "%s\r\n", kSection) > 0;
    for (int k = 0; ok && k < kCount; ++k) ok = std::fprintf(f, "%s0x%" PRIX32 "\r\n", kKeys[k], m_offsets[k]) > 0;
    // fclose comes first in the expression so that the file is closed even after a failed print;
    // it also reveals buffered data that could not be flushed.
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), m_strOwn.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}
