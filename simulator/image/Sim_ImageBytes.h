#pragma once
// The byte level of the simulator's image reader: the statuses of a refused
// module, the byte order of a module and of the resource's memory, and a
// reader that checks every access against the bytes it was given.
//
// Every multi-byte value of a module stands in the target's byte order; the
// reader decides it once from the module header and every table of that
// module (and the resource's memory, see Sim_Image.h) is read with it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Why a module, a load file or a download was refused. Sim_ImageTargetStatus
// gives the status byte the target answers with.
enum class Sim_EImageStatus : int32_t {
    Ok = 0,
    Truncated,      // the bytes end before what the module announces
    BadHeader,      // the module header does not hold together
    BadCheckSum,    // the module check sum is not that of its data block
    BadTable,       // a table's address, count or entry leaves the module
    BadKind,        // a module of a kind that is not expected here
    MissingFile,    // a load file cannot be read
    MissingPou,     // the POU modules do not match the configuration module
    OutOfSequence,  // a download or on-line change request out of its order
    Overflow,       // a packet beyond the announced size
    TooBig,         // the memory or a module is larger than the simulator takes
};

// A short text for traces ("truncated module", ...).
const char* Sim_ImageStatusText(Sim_EImageStatus status);
// The target status byte of a refusal (0 for Ok).
uint8_t Sim_ImageTargetStatus(Sim_EImageStatus status);

enum class Sim_EByteOrder : uint8_t {
    LowFirst,   // least significant byte first
    HighFirst,  // most significant byte first (the byte-swapped targets)
};

// A value of `width` bytes (1, 2, 4 or 8) at `p` in the given order.
uint64_t Sim_LoadValue(const uint8_t* p, size_t width, Sim_EByteOrder order);
void Sim_StoreValue(uint8_t* p, size_t width, uint64_t value, Sim_EByteOrder order);

// Reads fixed-width values and texts from a byte range; every read checks
// its bounds and gives false (leaving the output alone) when it would leave
// the range.
class Sim_CByteReader {
public:
    Sim_CByteReader(const uint8_t* data, size_t size, Sim_EByteOrder order)
        : m_pData(data), m_size(size), m_order(order) {}
    explicit Sim_CByteReader(const std::vector<uint8_t>& bytes, Sim_EByteOrder order)
        : Sim_CByteReader(bytes.data(), bytes.size(), order) {}

    size_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_pData; }
    Sim_EByteOrder Order() const { return m_order; }
    bool Has(size_t at, size_t count) const { return at <= m_size && count <= m_size - at; }

    bool Value(size_t at, size_t width, uint64_t& value) const;
    bool U8(size_t at, uint32_t& value) const { return Narrow(at, 1, value); }
    bool U16(size_t at, uint32_t& value) const { return Narrow(at, 2, value); }
    bool U32(size_t at, uint32_t& value) const { return Narrow(at, 4, value); }
    bool U64(size_t at, uint64_t& value) const { return Value(at, 8, value); }
    // A zero-terminated text that starts at `at` and ends before `limit`
    // (the range's end at the most).
    bool Text(size_t at, size_t limit, std::string& text) const;
    // `count` bytes from `at`.
    bool Bytes(size_t at, size_t count, std::vector<uint8_t>& bytes) const;

private:
    bool Narrow(size_t at, size_t width, uint32_t& value) const;

    const uint8_t* m_pData;
    size_t m_size;
    Sim_EByteOrder m_order;
};

// The widths of a table's short and long fields.
namespace sim_field_width {
inline constexpr size_t kShort = 2;
inline constexpr size_t kLong = 4;
}  // namespace sim_field_width

// Walks the fields of a table entry by entry: each field at its natural
// alignment counted from the table's start, as the build places them.
class Sim_CFieldCursor {
public:
    Sim_CFieldCursor(const Sim_CByteReader& in, size_t tableAt, size_t offset = 0)
        : m_in(in), m_table(tableAt), m_offset(offset) {}

    bool Field(size_t width, size_t alignment, uint32_t& value);
    bool Field64(size_t width, size_t alignment, uint64_t& value);
    // A field as wide as it is aligned (2, 4 or 8 bytes; 1 for a byte).
    bool Natural(size_t width, uint32_t& value) { return Field(width, width > 4 ? 4 : width, value); }
    void Align(size_t alignment);
    void Skip(size_t bytes) { m_offset += bytes; }
    size_t Offset() const { return m_offset; }
    size_t End() const { return m_table + m_offset; }

private:
    const Sim_CByteReader& m_in;
    size_t m_table;
    size_t m_offset;
};

// The check sum the build gives a module's data block (reflected, mask
// 0xA000A001, start 0xFFFFFFFF, no final inversion).
uint32_t Sim_CheckSum(const uint8_t* data, size_t size);
