/*
 * Turns the text entered for a target's parameter into a checked object, a table layout and a
 * record in a configuration data file. The rows of kFormats drive number conversion, the choice of
 * record and the storage class, so these agree on a format. Dop_BuildList fills a list through
 * SetFromDefinition, which runs SetValue and then CheckValue; Generate converts the stored text
 * again later, because the bits are not kept. ComputeStorage has to run before ComputeAlignment
 * and GetTableSize, which read the class and size it sets. Errors travel as return values, 0
 * meaning accepted, until Dop_BuildList posts them.
 */
#include "toolchain/config/DDC_OemParameter.h"

#include "toolchain/config/DDC_Messages.h"
#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/linker/Dri_Crwof.h"
#include "platform/text/Text.h"
#include "shared/checks/LIT_Literals.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_set>

namespace {

enum class Kind { Integer, Hex, Bool, Char, String, Real, LReal };

// One line per format: how its value reads and where it lives in a table.
struct Format {
    int32_t format;
    Kind kind;
    int32_t bits;  // width of the value record
    uint8_t storageClass;
};
const Format kFormats[] = {
    {DOP_FORMAT_SHORT, Kind::Integer, 16, DDM_CLASS_SHORT},
    {DOP_FORMAT_SHORT_HEX, Kind::Hex, 16, DDM_CLASS_SHORT},
    {DOP_FORMAT_LONG, Kind::Integer, 32, DDM_CLASS_LONG},
    {DOP_FORMAT_LONG_HEX, Kind::Hex, 32, DDM_CLASS_LONG},
    {DOP_FORMAT_BOOL, Kind::Bool, 8, DDM_CLASS_BYTE},
    {DOP_FORMAT_CHAR, Kind::Char, 8, DDM_CLASS_BYTE},
    {DOP_FORMAT_STRING, Kind::String, 8, DDM_CLASS_BYTE},
    {DOP_FORMAT_REAL, Kind::Real, 32, DDM_CLASS_LONG},
    {DOP_FORMAT_LONGLONG, Kind::Integer, 64, DDM_CLASS_LONGLONG},
    {DOP_FORMAT_LONGLONG_HEX, Kind::Hex, 64, DDM_CLASS_LONGLONG},
    // Written as an 8-byte record, so it takes the room of one.
    {DOP_FORMAT_LREAL, Kind::LReal, 64, DDM_CLASS_LONGLONG},
};

// The result points into the static table, so it stays valid and nobody frees it; null means an
// unknown format, which callers test before use.
const Format* FindFormat(int32_t format) {
    for (const Format& f : kFormats)
        if (f.format == format) return &f;
    return nullptr;
}

// Shifting a 64-bit value by 64 is undefined in C++, so the full width has its own branch;
// Mask(16) gives 0xFFFF.
uint64_t Mask(int32_t bits) { return bits >= 64 ? UINT64_MAX : (UINT64_C(1) << bits) - 1; }

int32_t ConvertInteger(const std::string& value, int32_t bits, uint64_t& out) {
    LIT_CIntegerLiteral literal;
    uint64_t v = 0;
    int negative = 0;
    if (!literal.ParseValue(value, &v, &negative)) return ddc_msg::OEM_NOT_INTEGER;
    // Signed or unsigned, the value must fit the width.
    const uint64_t magnitude = negative ? (~v + 1) : v;
    // A negative literal arrives in two's complement, so its magnitude is compared with half the
    // range and a positive one with the whole unsigned range. For 16 bits, -32768 and 65535 pass
    // while -32769 and 65536 are refused.
    const uint64_t limit = negative ? (UINT64_C(1) << (bits - 1)) : Mask(bits);
    if (magnitude > limit) return ddc_msg::OEM_DOES_NOT_FIT;
    // The mask drops the sign extension above the record's width: -1 in 16 bits becomes 0xFFFF.
    out = v & Mask(bits);
    return 0;
}

int32_t ConvertHex(const std::string& value, int32_t bits, uint64_t& out) {
    if (!std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
        return ddc_msg::OEM_NOT_INTEGER;
    // Leading zeros carry no value and must not count against the width, so "00001F" is accepted
    // for 16 bits and gives 31. A text of zeros leaves no digits and converts to 0.
    const size_t first = value.find_first_not_of('0');
    const std::string digits = first == std::string::npos ? std::string() : value.substr(first);
    // One hexadecimal digit fills four bits, so 16 bits allow four digits. This limit also keeps
    // the loop below from overflowing, as 64 bits allow at most sixteen.
    if (digits.size() > static_cast<size_t>(bits / 4)) return ddc_msg::OEM_DOES_NOT_FIT;
    uint64_t v = 0;
    for (char c : digits) v = v * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(c))
                                                                 ? c - '0'
                                                                 : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
    out = v;
    return 0;
}

int32_t ConvertLReal(const std::string& value, uint64_t& out) {
    double d = 0;
    if (!LIT_ParseLReal(value, d)) {
        // A whole number is an LREAL value too.
        LIT_CIntegerLiteral literal;
        int negative = 0;
        uint64_t v = 0;
        // A based literal such as 16#FF is refused here, although the integer formats pass the
        // same text to the literal parser.
        if (value.find('#') != std::string::npos || !literal.ParseValue(value, &v, &negative))
            return ddc_msg::OEM_NOT_REAL;
        d = negative ? -static_cast<double>(~v + 1) : static_cast<double>(v);
    }
    // Copies the bit pattern of the double rather than its numeric value, which is what the 8-byte
    // record carries.
    std::memcpy(&out, &d, sizeof out);
    return 0;
}

}  // namespace

bool Dop_IsKnownFormat(int32_t format) { return FindFormat(format) != nullptr; }

int32_t Dop_ConvertValue(int32_t format, const std::string& value, uint64_t& bits) {
    bits = 0;
    const Format* f = FindFormat(format);
    // An unknown format is settled before the empty test, so it gives 0 and zero bits even for an
    // empty text.
    if (!f) return 0;
    if (value.empty()) return ddc_msg::OEM_EMPTY;
    switch (f->kind) {
    case Kind::Integer: return ConvertInteger(value, f->bits, bits);
    case Kind::Hex: return ConvertHex(value, f->bits, bits);
    case Kind::Real: {
        float r = 0;
        if (!LIT_ParseReal(value, r)) return ddc_msg::OEM_NOT_REAL;
        uint32_t b = 0;
        std::memcpy(&b, &r, sizeof b);
        // The 32-bit pattern is widened with zeros above it; Dop_WriteValueRecord narrows it again
        // for PutLong.
        bits = b;
        return 0;
    }
    case Kind::LReal: return ConvertLReal(value, bits);
    default: return 0;
    }
}

void Dop_WriteValueRecord(dri_Crwof& writer, int32_t format, const std::string& value, uint64_t bits) {
    const Format* f = FindFormat(format);
    if (!f) return;
    switch (f->kind) {
    // The comparison is exact, so "true" would be written as 0. CheckValue upper-cases the stored
    // text beforehand, which makes an entered "true" come out as 1.
    case Kind::Bool: writer.PutByte(value == "TRUE" || value == "1" ? 1 : 0); return;
    case Kind::Char: writer.PutByte(value.empty() ? 0 : static_cast<uint8_t>(value[0])); return;
    case Kind::String: writer.PutComment(value); return;
    // The remaining kinds are numeric and differ only in width, so REAL shares the 32-bit record
    // with the long integers and LREAL the 64-bit one.
    default: break;
    }
    switch (f->bits) {
    case 16: writer.PutShort(static_cast<uint16_t>(bits)); return;
    case 32: writer.PutLong(static_cast<uint32_t>(bits)); return;
    default: writer.PutLongLong(bits); return;
    }
}

std::string Dop_Comment(const std::string& name, const std::string& value) {
    return " * OEM parameter : " + name + " ; Value : " + value;
}

// ------------------------------------------------------------ DopCOemParameter

int32_t DopCOemParameter::SetFromDefinition(const DopCOemDefinition& d, const std::string& value) {
    // Assigns just the base part, leaving storage class, size and alignment as they were. The
    // definition's default text is copied too but does not replace an empty value.
    static_cast<DopCOemDefinition&>(*this) = d;
    bool truncated = false;
    SetValue(d.m_lFormat, value, d.m_strName, truncated);
    return CheckValue(truncated);
}

void DopCOemParameter::SetValue(int32_t format, const std::string& value, const std::string& name,
                                bool& truncated) {
    m_ucFormat = static_cast<uint8_t>(format);
    m_strValue = value;
    // The flag has to be taken before the cut, because afterwards a shortened string looks like
    // one of exactly 15 characters.
    truncated = format == DOP_FORMAT_STRING && value.size() > DOP_MAX_STRING;
    if (truncated) m_strValue.resize(DOP_MAX_STRING);
}

int32_t DopCOemParameter::CheckValue(bool truncated) {
    if (m_strValue.empty()) return ddc_msg::OEM_EMPTY;
    switch (m_ucFormat) {
    case DOP_FORMAT_BOOL:
        // Changes the stored text itself, so the later record and listing comment both use the
        // upper-case word.
        m_strValue = plat::text::ToUpperAscii(m_strValue);
        return LIT_CBoolWords().IsBool(m_strValue) ? 0 : ddc_msg::OEM_NOT_BOOL;
    case DOP_FORMAT_STRING: return truncated ? ddc_msg::OEM_STRING_CUT : 0;
    default: {
        uint64_t bits = 0;
        return Dop_ConvertValue(m_ucFormat, m_strValue, bits);
    }
    }
}

bool DopCOemParameter::IsNumberUsed(const DopCOemList& list) const {
    return std::any_of(list.begin(), list.end(), [this](const auto& p) { return p->m_lNumber == m_lNumber; });
}

// Sets the class from the format and the size from the target's figures; an unknown format leaves
// both untouched.
void DopCOemParameter::ComputeStorage(const DopCOemSizes& sizes) {
    const Format* f = FindFormat(m_ucFormat);
    if (!f) return;
    m_ucStorageClass = f->storageClass;
    switch (f->storageClass) {
    case DDM_CLASS_SHORT: m_lSize = sizes.m_lSize16; break;
    case DDM_CLASS_LONG: m_lSize = sizes.m_lSize32; break;
    case DDM_CLASS_BYTE: m_lSize = sizes.m_lSize8; break;
    default: m_lSize = sizes.m_lSize64; break;
    }
}

void DopCOemParameter::ComputeAlignment(const DopCOemSizes& sizes) {
    switch (m_ucStorageClass) {
    case DDM_CLASS_SHORT: m_lAlignment = sizes.m_lAlign16; break;
    case DDM_CLASS_LONG: m_lAlignment = sizes.m_lAlign32; break;
    case DDM_CLASS_BYTE: m_lAlignment = sizes.m_lAlign8; break;
    case DDM_CLASS_LONGLONG: m_lAlignment = sizes.m_lAlign64; break;
    default: break;
    }
}

int32_t DopCOemParameter::GetTableSize() const {
    // A string reserves its longest length plus one element whatever its actual length: with a
    // byte size of 1 it takes 16.
    return m_ucFormat == DOP_FORMAT_STRING ? static_cast<int32_t>(DOP_MAX_STRING + 1) * m_lSize : m_lSize;
}

int32_t DopCOemParameter::ConvertedValue(uint64_t& bits) const {
    // Dop_ConvertValue accepts any non-empty text for a boolean, so the word is tested here first.
    if (m_ucFormat == DOP_FORMAT_BOOL && !LIT_CBoolWords().IsBool(m_strValue)) return ddc_msg::OEM_NOT_BOOL;
    return Dop_ConvertValue(m_ucFormat, m_strValue, bits);
}

bool DopCOemParameter::Generate(dri_Crwof& writer) const {
    uint64_t bits = 0;
    // Conversion comes before the first write, so a refused value leaves no partial record behind.
    if (ConvertedValue(bits) != 0) return false;
    Dop_WriteValueRecord(writer, m_ucFormat, m_strValue, bits);
    writer.PutComment(Dop_Comment(m_strName, m_strValue));
    return true;
}

int32_t Dop_BuildList(const std::vector<DopCOemEntry>& entries, cls_gclb0ctx* ctx, DopCOemList& list) {
    int32_t errors = 0;
    // The numbers in the list (what IsNumberUsed would find there).
    std::unordered_set<int32_t> numbers;
    // Seeding from the existing list makes new entries clash with parameters added by an earlier
    // call as well.
    for (const auto& p : list) numbers.insert(p->m_lNumber);
    for (const DopCOemEntry& e : entries) {
        auto p = std::make_unique<DopCOemParameter>();
        int32_t error = p->SetFromDefinition(e.definition, e.value);
        // The number is claimed only when the check succeeded. If a faulty entry with number 5
        // comes first, a later correct one with number 5 is still accepted; of two correct ones
        // the first stays.
        if (error == 0 && !numbers.insert(p->m_lNumber).second) error = ddc_msg::OEM_NUMBER_TWICE;
        if (error != 0) {
            ++errors;
            DDC_PostMessage(ctx, ddc_msg::MODULE_OEM, error, {p->m_strName, std::to_string(p->m_lNumber)});
            continue;
        }
        list.push_back(std::move(p));
    }
    return errors;
}
