#pragma once
// A value of an elementary type as the simulator's standard functions take
// and give it: its type (the TIC data type codes of the code modules), its
// bits or its real, and for a STRING its text and the capacity of the
// variable that holds it. Integers are kept wrapped to their type's width
// (sign-extended for the signed types), TIME and DATE as 32-bit unsigned
// counts (milliseconds, seconds), REAL rounded to single precision.
//
// The byte form of a value in the simulator's memory (Sim_LoadValue,
// Sim_StoreValue) follows the target's byte order; a STRING is stored as its
// capacity byte, its length byte, a reserved byte and the characters.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// TIC data types of elementary values (codes of the code modules).
enum Sim_TicType : uint8_t {
    SIM_TIC_BOOL = 1,
    SIM_TIC_DINT = 2,
    SIM_TIC_REAL = 3,
    SIM_TIC_TIME = 4,
    SIM_TIC_STRING = 5,
    SIM_TIC_SINT = 11,
    SIM_TIC_INT = 12,
    SIM_TIC_USINT = 13,
    SIM_TIC_UINT = 14,
    SIM_TIC_UDINT = 15,
    SIM_TIC_LINT = 16,
    SIM_TIC_ULINT = 17,
    SIM_TIC_DATE = 18,
    SIM_TIC_LREAL = 19,
};

// What a type is, for the type checks of the standard functions.
enum class Sim_TypeFamily : uint8_t { Bool, Signed, Unsigned, Real, Time, Date, String };

// One elementary type: its code, name, family, width in bits (memory size
// for STRING: see Sim_StringStorage) and the kernel warning posted when a
// division of that type has a zero divisor (0 when such a division does not
// exist).
struct Sim_TypeInfo {
    Sim_TicType type;
    const char* name;
    Sim_TypeFamily family;
    int32_t bits;
    uint32_t divZeroWarning;
};

// The entry of a TIC data type code, nullptr for a code that is not an
// elementary type of values.
const Sim_TypeInfo* Sim_FindType(uint8_t code);

// The longest STRING and the default capacity of a STRING result.
inline constexpr uint32_t SIM_STRING_MAX = 255;
// Bytes ahead of the characters of a stored STRING: capacity, length, reserved.
inline constexpr uint32_t SIM_STRING_HEADER = 3;
inline constexpr uint32_t Sim_StringStorage(uint32_t capacity) { return capacity + SIM_STRING_HEADER; }

class Sim_Value {
public:
    Sim_Value() = default;  // BOOL FALSE

    static Sim_Value Bool(bool value);
    // An integer, TIME or DATE of `type`, wrapped to its width.
    static Sim_Value Integer(Sim_TicType type, int64_t value);
    static Sim_Value Unsigned(Sim_TicType type, uint64_t value);
    static Sim_Value Real(double value);  // rounded to single precision
    static Sim_Value LReal(double value);
    static Sim_Value Time(uint32_t milliseconds) { return Unsigned(SIM_TIC_TIME, milliseconds); }
    // A STRING of at most `capacity` characters; a longer text is cut.
    static Sim_Value String(std::string_view text, uint32_t capacity = SIM_STRING_MAX);
    // The zero value of a type (empty STRING of the given capacity).
    static Sim_Value Zero(Sim_TicType type, uint32_t capacity = SIM_STRING_MAX);

    Sim_TicType GetType() const { return m_type; }
    Sim_TypeFamily GetFamily() const;
    bool IsNumeric() const;   // integer or real
    bool IsInteger() const;   // signed or unsigned integer

    bool AsBool() const { return m_bits != 0; }
    int64_t AsSigned() const { return static_cast<int64_t>(m_bits); }
    uint64_t AsUnsigned() const { return m_bits; }
    // The value as a real (integers, TIME and DATE converted).
    double AsReal() const;
    const std::string& Text() const { return m_text; }
    uint32_t Capacity() const { return m_capacity; }
    void SetCapacity(uint32_t capacity) { m_capacity = capacity > SIM_STRING_MAX ? SIM_STRING_MAX : capacity; }
    // The raw bits of an integer-like value (two's complement in 64 bits).
    uint64_t Bits() const { return m_bits; }

    // Same type and value (STRINGs by text; the capacity is not compared).
    bool operator==(const Sim_Value& other) const;

private:
    Sim_TicType m_type = SIM_TIC_BOOL;
    uint64_t m_bits = 0;
    double m_real = 0;
    std::string m_text;
    uint32_t m_capacity = SIM_STRING_MAX;
};

// Byte order of the target's memory.
enum class Sim_ByteOrder : uint8_t { Little, Big };
// The byte order of a module's memory model value: 0 little-endian, any
// other value big-endian (the values are written byte-reversed then).
inline Sim_ByteOrder Sim_ByteOrderOfModel(int32_t modelByteOrder) {
    return modelByteOrder == 0 ? Sim_ByteOrder::Little : Sim_ByteOrder::Big;
}

// Unsigned integer of `size` bytes (1, 2, 4 or 8) at `offset`; false when
// it does not fit in `memory`.
bool Sim_LoadBits(std::span<const uint8_t> memory, uint32_t offset, uint32_t size, Sim_ByteOrder order,
                  uint64_t& bits);
bool Sim_StoreBits(std::span<uint8_t> memory, uint32_t offset, uint32_t size, Sim_ByteOrder order, uint64_t bits);

// Bytes that a value of `type` takes in memory (a STRING: capacity + header).
uint32_t Sim_StorageSize(Sim_TicType type, uint32_t capacity = SIM_STRING_MAX);
// A value of `type` read from / written to memory; false when it does not
// fit or the type is unknown. A stored STRING whose length byte exceeds its
// capacity is read cut at the capacity; a STRING written keeps the stored
// capacity byte and is cut at it.
bool Sim_LoadValue(std::span<const uint8_t> memory, uint32_t offset, Sim_TicType type, Sim_ByteOrder order,
                   Sim_Value& value);
bool Sim_StoreValue(std::span<uint8_t> memory, uint32_t offset, const Sim_Value& value, Sim_ByteOrder order);
