#include "debugger/plain/CConversion.h"

#include <cstdint>
#include <optional>

#include "shared/checks/LIT_Literals.h"

namespace {

constexpr char kHexPrefix[] = "16#";
constexpr char kOctPrefix[] = "8#";
constexpr char kBinPrefix[] = "2#";

enum class Width { Bits32, Bits64 };

// The value of `digits` read as a literal of the base that `prefix` names;
// nothing when it is not one or does not fit the width.
std::optional<uint64_t> ReadBased(const char* prefix, const std::string& digits, Width width) {
    LIT_CIntegerLiteral literal;
    uint64_t value = 0;
    if (!literal.ParseValue(prefix + digits, &value)) return std::nullopt;
    if (width == Width::Bits32 && !literal.FitsDWord()) return std::nullopt;
    return value;
}

enum class Form { Signed, Unsigned };

// Writes `value` in decimal as a number of the width and form.
std::string Decimal(uint64_t value, Width width, Form form) {
    if (width == Width::Bits32) {
        const auto bits = static_cast<uint32_t>(value);
        return form == Form::Signed ? std::to_string(static_cast<int32_t>(bits))
                                    : std::to_string(bits);
    }
    return form == Form::Signed ? std::to_string(static_cast<int64_t>(value))
                                : std::to_string(value);
}

void ConvertBased(const CConversion& conversion, const char* prefix, Width width, Form form,
                  std::string& text) {
    std::string digits = text;
    conversion.RemovePrefix(prefix, digits);
    if (const auto value = ReadBased(prefix, digits, width)) text = Decimal(*value, width, form);
}

}  // namespace

void CConversion::HexToLong(std::string& text) const {
    ConvertBased(*this, kHexPrefix, Width::Bits32, Form::Signed, text);
}
void CConversion::HexToULong(std::string& text) const {
    ConvertBased(*this, kHexPrefix, Width::Bits32, Form::Unsigned, text);
}
void CConversion::HexToInt64(std::string& text) const {
    ConvertBased(*this, kHexPrefix, Width::Bits64, Form::Signed, text);
}
void CConversion::HexToUInt64(std::string& text) const {
    ConvertBased(*this, kHexPrefix, Width::Bits64, Form::Unsigned, text);
}
void CConversion::OctToLong(std::string& text) const {
    ConvertBased(*this, kOctPrefix, Width::Bits32, Form::Signed, text);
}
void CConversion::OctToULong(std::string& text) const {
    ConvertBased(*this, kOctPrefix, Width::Bits32, Form::Unsigned, text);
}
void CConversion::OctToInt64(std::string& text) const {
    ConvertBased(*this, kOctPrefix, Width::Bits64, Form::Signed, text);
}
void CConversion::OctToUInt64(std::string& text) const {
    ConvertBased(*this, kOctPrefix, Width::Bits64, Form::Unsigned, text);
}
void CConversion::BinToLong(std::string& text) const {
    ConvertBased(*this, kBinPrefix, Width::Bits32, Form::Signed, text);
}
void CConversion::BinToULong(std::string& text) const {
    ConvertBased(*this, kBinPrefix, Width::Bits32, Form::Unsigned, text);
}

void CConversion::BinToInt64(std::string& text) const {
    LIT_CIntegerLiteral literal;
    uint64_t value = 0;
    if (literal.ParseValue(text, &value)) text = Decimal(value, Width::Bits64, Form::Signed);
}

void CConversion::BinToUInt64(std::string& text) const {
    LIT_CIntegerLiteral literal;
    uint64_t value = 0;
    int negative = 0;
    if (!literal.ParseValue(text, &value, &negative)) return;
    text = Decimal(negative ? 0 : value, Width::Bits64, Form::Unsigned);
}

void CConversion::RemovePrefix(const std::string& prefix, std::string& text) const {
    if (text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0)
        text.erase(0, prefix.size());
}
