#include "simulator/stdlib/Sim_Value.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "simulator/stdlib/Sim_StdStatus.h"

namespace sim_value {

// The elementary types of values. The division warnings are the kernel's
// warning codes: REAL has the general one, TIME and DATE none.
constexpr Sim_TypeInfo kTypes[] = {
    {SIM_TIC_BOOL, "BOOL", Sim_TypeFamily::Bool, 8, 0},
    {SIM_TIC_DINT, "DINT", Sim_TypeFamily::Signed, 32, SIM_KWNG_TICDINTDIVZ},
    {SIM_TIC_REAL, "REAL", Sim_TypeFamily::Real, 32, SIM_KWNG_TICDIVZ},
    {SIM_TIC_TIME, "TIME", Sim_TypeFamily::Time, 32, 0},
    {SIM_TIC_STRING, "STRING", Sim_TypeFamily::String, 8, 0},
    {SIM_TIC_SINT, "SINT", Sim_TypeFamily::Signed, 8, SIM_KWNG_TICSINTDIVZ},
    {SIM_TIC_INT, "INT", Sim_TypeFamily::Signed, 16, SIM_KWNG_TICINTDIVZ},
    {SIM_TIC_USINT, "USINT", Sim_TypeFamily::Unsigned, 8, SIM_KWNG_TICUSINTDIVZ},
    {SIM_TIC_UINT, "UINT", Sim_TypeFamily::Unsigned, 16, SIM_KWNG_TICUINTDIVZ},
    {SIM_TIC_UDINT, "UDINT", Sim_TypeFamily::Unsigned, 32, SIM_KWNG_TICUDINTDIVZ},
    {SIM_TIC_LINT, "LINT", Sim_TypeFamily::Signed, 64, SIM_KWNG_TICLINTDIVZ},
    {SIM_TIC_ULINT, "ULINT", Sim_TypeFamily::Unsigned, 64, SIM_KWNG_TICULINTDIVZ},
    {SIM_TIC_DATE, "DATE", Sim_TypeFamily::Date, 32, 0},
    {SIM_TIC_LREAL, "LREAL", Sim_TypeFamily::Real, 64, SIM_KWNG_TICLREALDIVZ},
};

// `value` cut to the low `bits` bits, sign-extended when `sign`.
uint64_t Wrapped(uint64_t value, int32_t bits, bool sign) {
    if (bits >= 64) return value;
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    value &= mask;
    if (sign && (value >> (bits - 1)) != 0) value |= ~mask;
    return value;
}

uint32_t StoredSize(const Sim_TypeInfo& info) { return static_cast<uint32_t>(info.bits / 8); }

}  // namespace sim_value

using namespace sim_value;

const Sim_TypeInfo* Sim_FindType(uint8_t code) {
    const auto* it = std::find_if(std::begin(kTypes), std::end(kTypes),
                                  [code](const Sim_TypeInfo& t) { return t.type == code; });
    return it == std::end(kTypes) ? nullptr : it;
}

Sim_Value Sim_Value::Bool(bool value) {
    Sim_Value v;
    v.m_bits = value ? 1 : 0;
    return v;
}

Sim_Value Sim_Value::Integer(Sim_TicType type, int64_t value) {
    return Unsigned(type, static_cast<uint64_t>(value));
}

Sim_Value Sim_Value::Unsigned(Sim_TicType type, uint64_t value) {
    const Sim_TypeInfo* info = Sim_FindType(type);
    Sim_Value v;
    if (!info || info->family == Sim_TypeFamily::Real || info->family == Sim_TypeFamily::String) return v;
    v.m_type = type;
    if (info->family == Sim_TypeFamily::Bool)
        v.m_bits = value != 0 ? 1 : 0;
    else
        v.m_bits = Wrapped(value, info->bits, info->family == Sim_TypeFamily::Signed);
    return v;
}

Sim_Value Sim_Value::Real(double value) {
    Sim_Value v;
    v.m_type = SIM_TIC_REAL;
    v.m_real = static_cast<float>(value);
    return v;
}

Sim_Value Sim_Value::LReal(double value) {
    Sim_Value v;
    v.m_type = SIM_TIC_LREAL;
    v.m_real = value;
    return v;
}

Sim_Value Sim_Value::String(std::string_view text, uint32_t capacity) {
    Sim_Value v;
    v.m_type = SIM_TIC_STRING;
    v.SetCapacity(capacity);
    v.m_text.assign(text.substr(0, v.m_capacity));
    return v;
}

Sim_Value Sim_Value::Zero(Sim_TicType type, uint32_t capacity) {
    if (type == SIM_TIC_STRING) return String({}, capacity);
    if (type == SIM_TIC_REAL) return Real(0);
    if (type == SIM_TIC_LREAL) return LReal(0);
    return Unsigned(type, 0);
}

Sim_TypeFamily Sim_Value::GetFamily() const {
    const Sim_TypeInfo* info = Sim_FindType(m_type);
    return info ? info->family : Sim_TypeFamily::Bool;
}

bool Sim_Value::IsInteger() const {
    const Sim_TypeFamily f = GetFamily();
    return f == Sim_TypeFamily::Signed || f == Sim_TypeFamily::Unsigned;
}

bool Sim_Value::IsNumeric() const { return IsInteger() || GetFamily() == Sim_TypeFamily::Real; }

double Sim_Value::AsReal() const {
    switch (GetFamily()) {
    case Sim_TypeFamily::Real: return m_real;
    case Sim_TypeFamily::Signed: return static_cast<double>(AsSigned());
    case Sim_TypeFamily::String: return 0;
    default: return static_cast<double>(m_bits);
    }
}

bool Sim_Value::operator==(const Sim_Value& other) const {
    if (m_type != other.m_type) return false;
    switch (GetFamily()) {
    case Sim_TypeFamily::Real: return m_real == other.m_real;
    case Sim_TypeFamily::String: return m_text == other.m_text;
    default: return m_bits == other.m_bits;
    }
}

// ---- memory

bool Sim_LoadBits(std::span<const uint8_t> memory, uint32_t offset, uint32_t size, Sim_ByteOrder order,
                  uint64_t& bits) {
    if (size == 0 || size > 8 || offset > memory.size() || memory.size() - offset < size) return false;
    bits = 0;
    for (uint32_t k = 0; k < size; ++k) {
        const uint32_t at = order == Sim_ByteOrder::Little ? size - 1 - k : k;
        bits = (bits << 8) | memory[offset + at];
    }
    return true;
}

bool Sim_StoreBits(std::span<uint8_t> memory, uint32_t offset, uint32_t size, Sim_ByteOrder order, uint64_t bits) {
    if (size == 0 || size > 8 || offset > memory.size() || memory.size() - offset < size) return false;
    for (uint32_t k = 0; k < size; ++k) {
        const uint32_t at = order == Sim_ByteOrder::Little ? k : size - 1 - k;
        memory[offset + at] = static_cast<uint8_t>(bits >> (8 * k));
    }
    return true;
}

uint32_t Sim_StorageSize(Sim_TicType type, uint32_t capacity) {
    const Sim_TypeInfo* info = Sim_FindType(type);
    if (!info) return 0;
    if (info->family == Sim_TypeFamily::String) return Sim_StringStorage(std::min(capacity, SIM_STRING_MAX));
    return StoredSize(*info);
}

bool Sim_LoadValue(std::span<const uint8_t> memory, uint32_t offset, Sim_TicType type, Sim_ByteOrder order,
                   Sim_Value& value) {
    const Sim_TypeInfo* info = Sim_FindType(type);
    if (!info) return false;
    if (info->family == Sim_TypeFamily::String) {
        if (offset > memory.size() || memory.size() - offset < SIM_STRING_HEADER) return false;
        const uint32_t capacity = memory[offset];
        if (memory.size() - offset - SIM_STRING_HEADER < capacity) return false;
        const uint32_t length = std::min<uint32_t>(memory[offset + 1], capacity);
        const auto* chars = reinterpret_cast<const char*>(memory.data() + offset + SIM_STRING_HEADER);
        value = Sim_Value::String(std::string_view(chars, length), capacity);
        return true;
    }
    uint64_t bits = 0;
    if (!Sim_LoadBits(memory, offset, StoredSize(*info), order, bits)) return false;
    if (type == SIM_TIC_REAL)
        value = Sim_Value::Real(std::bit_cast<float>(static_cast<uint32_t>(bits)));
    else if (type == SIM_TIC_LREAL)
        value = Sim_Value::LReal(std::bit_cast<double>(bits));
    else
        value = Sim_Value::Unsigned(type, bits);
    return true;
}

bool Sim_StoreValue(std::span<uint8_t> memory, uint32_t offset, const Sim_Value& value, Sim_ByteOrder order) {
    const Sim_TypeInfo* info = Sim_FindType(value.GetType());
    if (!info) return false;
    if (info->family == Sim_TypeFamily::String) {
        if (offset > memory.size() || memory.size() - offset < SIM_STRING_HEADER) return false;
        const uint32_t capacity = memory[offset];
        if (memory.size() - offset - SIM_STRING_HEADER < capacity) return false;
        const auto length = static_cast<uint32_t>(std::min<size_t>(value.Text().size(), capacity));
        std::memcpy(memory.data() + offset + SIM_STRING_HEADER, value.Text().data(), length);
        memory[offset + 1] = static_cast<uint8_t>(length);
        return true;
    }
    uint64_t bits = value.Bits();
    if (value.GetType() == SIM_TIC_REAL)
        bits = std::bit_cast<uint32_t>(static_cast<float>(value.AsReal()));
    else if (value.GetType() == SIM_TIC_LREAL)
        bits = std::bit_cast<uint64_t>(value.AsReal());
    return Sim_StoreBits(memory, offset, StoredSize(*info), order, bits);
}
