#pragma once
// The data area of a resource: a memory area of the system layer (area
// number 2, keyed by the resource number) that holds a copy of the
// resource's memory, for local clients that read variables straight from it
// instead of asking by message. A client copies count x element size bytes
// from the area's base + the variable's VA, so the copy is laid out by VA
// and each value stands there exactly as a read by message delivers it:
// numbers in host byte order (the memory keeps them in the target's), a
// STRING as its maximum length, its current length, its characters and zeros
// up to its slot's end (the memory keeps a reserved byte ahead of the
// characters). That needs the type of every value; it comes from the
// resource's target symbols file (the clients' own variable list). A
// resource whose values are not known this way publishes an area of 0 bytes:
// reads from it fail rather than give bytes in another layout.
//
// Limits: a read of a variable as another type than its own (a block of
// bytes over a DINT) gives the host-order bytes, where a read by message
// gives the memory's; bytes that belong to no listed variable are copied as
// they are. The area is refreshed without the clients knowing: a value that
// changes while a client copies it may be read half old, half new.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/VmoSys/VmoSys.h"

// The area number of a resource's data area.
inline constexpr uint32_t SIM_DATA_AREA = 2;

// A run of values of one exchange type code: `count` elements from `va`,
// `stride` bytes apart (a STRING element's slot: its maximum length + 3).
struct Sim_ValueRun {
    uint32_t va = 0;
    uint8_t type = 0;
    uint32_t count = 1;
    uint32_t stride = 0;
};

// How the memory is turned into the area's bytes.
class Sim_CAreaLayout {
public:
    // Places `runs` in a memory of `memorySize` bytes through `offsetOf` (VA
    // and byte count to offset, false outside the memory); `swap`: the memory
    // holds numbers most significant byte first. Runs that leave the memory
    // or overlap an earlier one are passed over.
    void Build(const std::vector<Sim_ValueRun>& runs,
               const std::function<bool(uint32_t, size_t, size_t&)>& offsetOf, size_t memorySize,
               bool swap);
    // Writes the area's form of `memory` into `area` (as many bytes as the
    // memory has). Every byte of the area is written once, with its final
    // value. Nothing when the memory is not of the size the layout was built
    // for.
    void Copy(const std::vector<uint8_t>& memory, uint8_t* area) const;
    // The same for the bytes from `begin` to `end` of the memory (and the
    // whole values they touch).
    void Copy(const std::vector<uint8_t>& memory, uint8_t* area, size_t begin, size_t end) const;
    bool Empty() const { return m_pieces.empty(); }

private:
    struct Piece {
        size_t offset = 0;
        uint32_t count = 0;
        uint32_t width = 0;  // 2, 4 or 8 bytes swapped; 0: STRING slots
        uint32_t stride = 0;
        size_t End() const { return offset + size_t{count} * stride; }
    };
    std::vector<Piece> m_pieces;  // by offset, not overlapping
    size_t m_memorySize = 0;
};

// One data area, deleted with the object.
class Sim_CDataArea {
public:
    explicit Sim_CDataArea(uint16_t number) : m_number(number) {}
    ~Sim_CDataArea() { Delete(); }
    Sim_CDataArea(const Sim_CDataArea&) = delete;
    Sim_CDataArea& operator=(const Sim_CDataArea&) = delete;

    // Makes the area `size` bytes long: the one there is stays when it has
    // that size, otherwise it is deleted and a new one (zeroed) is made.
    // False when the system layer refuses it (there is no area then);
    // Why() says why.
    bool Resize(uint32_t size);
    std::string Why() const;
    void Delete();
    uint8_t* Base() const { return m_base; }
    uint32_t Size() const { return m_size; }

private:
    const uint16_t m_number;
    strDsysSpcHdl m_handle{};
    uint8_t* m_base = nullptr;
    uint32_t m_size = 0;
    uint32_t m_refusal = 0;  // the system layer's error of the last refused Resize
};
