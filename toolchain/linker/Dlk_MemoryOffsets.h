#pragma once
// The memory offsets file of a resource ("<resource>_LinkInfo.mtc"): the
// four addresses of the data memory layout that an on-line change of the
// next build must keep. The debugger client's copy "_LinkInfo.s.mtc" is read
// in preference; the linker writes only the file itself.
//
// Takes: the two paths, the four offsets of the layout. Leaves: the file
// ("[MEMORY]" and four "OffsetN=0x..." lines, CR LF). A file that lacks one
// of the four keys is refused whole: an on-line change cannot trust it.
#include <cstdint>
#include <string>

class Dlk_CMemoryOffsets {
public:
    static constexpr int kCount = 4;

    // Stores both paths when both are given.
    void SetPaths(const std::string& preferred, const std::string& own);
    bool SetOffset(uint32_t value, int index);
    bool GetOffset(int index, uint32_t& value) const;
    // True when the preferred copy (else the file) holds "[MEMORY]" and all
    // four offsets; the offsets are then stored, otherwise left alone.
    bool Read();
    // Writes the file itself; false when it cannot be written whole.
    bool Write() const;
    const std::string& GetPreferredPath() const { return m_strPreferred; }
    const std::string& GetPath() const { return m_strOwn; }

private:
    bool ReadFrom(const std::string& path);

    uint32_t m_offsets[kCount] = {0, 0, 0, 0};
    bool m_bPaths = false;
    std::string m_strPreferred;
    std::string m_strOwn;
};
