#pragma once
// 32-bit cyclic redundancy check used to mark the state of generated data.
//
// Least significant bit first, constant 0xA000A001, initial value 0xFFFFFFFF,
// no final XOR. The values stored by earlier builds depend on exactly this
// constant, order and initial value: do not replace it by a standard CRC-32.
#include <cstddef>
#include <cstdint>
#include <string>

class CRC_CAccumulator {
public:
    CRC_CAccumulator() = default;
    virtual ~CRC_CAccumulator() = default;

    // Register to 0xFFFFFFFF, then the bytes; returns the register. A null
    // pointer feeds nothing.
    uint32_t Compute(const void* bytes, size_t count);
    // Compute over the characters of the text.
    uint32_t AddString(const std::string& text);
    // Register to 0xFFFFFFFF.
    void Reset();
    // Feeds the bytes without resetting; returns the register.
    uint32_t Accumulate(const void* bytes, size_t count);
    // One step of the algorithm.
    void AddByte(uint8_t byte);

    uint32_t GetValue() const { return m_crc; }

private:
    uint32_t m_crc = 0;
};

// The value that stands for the layout of a built-in item (an elementary
// type, a block of the system's own): the one stored with it, or, when none
// is stored (0), the check value of its stored text, or of its name when it
// has no text. Whatever writes a variable's initial-value mark and whatever
// checks it take this same value.
int32_t CRC_BuiltInValue(int32_t stored, const std::string& text, const std::string& name);
