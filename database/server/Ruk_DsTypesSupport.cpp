// Case-blind comparison of names written in UTF-8; the parameter row of
// the parameter writer; the name rules of type lists.
#include <cstdint>
#include <set>
#include <string>

#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"

namespace ruk_ds {

void ToFbParam(const Ruk_CQParameterOfFFB& row, Ruk_CFbParam& parameter) {
    parameter.m_RefParameter = row.m_RefParameter;
    parameter.m_RefPOUs = row.m_RefPOUs;
    parameter.m_Name = row.m_Name;
    parameter.m_ShortName = row.m_ShortName;
    parameter.m_Order = row.m_Order;
    parameter.m_RefDefType = row.m_RefDefType;
    parameter.m_RefParDirection = row.m_RefParDirection;
    parameter.m_Extend = row.m_Extend;
    parameter.m_NbMaxExtend = row.m_NbMaxExtend;
    parameter.m_SingleTextLine = row.m_SingleTextLine;
    parameter.m_StringSize = row.m_StringSize;
    parameter.m_RefParamInstance = row.m_RefParamInstance;
    parameter.m_InitValue = row.m_InitValue;
    parameter.m_RefLibrary = row.m_RefLibrary;
}

int32_t CheckTypeNames(const Ruk_CObList& types, std::string& name, bool perLibrary) {
    std::set<std::string> seen;
    for (const auto* row : types.OfType<Ruk_CTDefinitionType>()) {
        if (row->m_Name.empty()) return 85;
        if (row->m_RefDataType == RUK_DATATYPE_STRUCTURE && row->m_Name.find('.') != std::string::npos) {
            name = row->m_Name;
            return 106;
        }
        const std::string key = perLibrary ? std::string("[").append(std::to_string(row->m_lLibraryReference)) + ":" +
                                                 NameToUpper(row->m_Name) + "]"
                                           : NameToUpper(row->m_Name);
        if (!seen.insert(key).second) {
            name = row->m_Name;
            return 86;
        }
    }
    return 0;
}

namespace {

// Reads one code point at `pos` (advancing it); a byte that does not start
// a valid sequence is returned as itself with the high bit marker 0x110000
// added, so it only ever equals the same byte.
uint32_t NextCodePoint(const std::string& s, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) return s[pos++] & 0x7F;
    int length = 0;
    uint32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    }
    if (length == 0 || pos + static_cast<size_t>(length) > s.size()) return 0x110000u + byte(pos++);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + static_cast<size_t>(i));
        if ((next & 0xC0) != 0x80) return 0x110000u + byte(pos++);
        value = (value << 6) | (next & 0x3F);
    }
    pos += static_cast<size_t>(length);
    return value;
}

// Upper case of the letters of the blocks the names use.
uint32_t Upper(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;  // Latin-1
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {  // Latin Extended-A: pairs
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        if (oddUpper) return (c % 2 == 0) ? c - 1 : c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;  // Greek
    if (c >= 0x430 && c <= 0x44F) return c - 32;                // Cyrillic
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

void AppendUtf8(std::string& out, uint32_t c) {
    if (c >= 0x110000u) {
        out += static_cast<char>(c - 0x110000u);
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string NameToUpper(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (size_t pos = 0; pos < name.size();) AppendUtf8(out, Upper(NextCodePoint(name, pos)));
    return out;
}

std::string NameKeyNoCase(const std::string& name) {
    // Three bytes per letter hold any value NextCodePoint gives (below 2^21),
    // so that equal keys mean equal letters.
    std::string key;
    key.reserve(name.size() * 3);
    for (size_t pos = 0; pos < name.size();) {
        const uint32_t c = Upper(NextCodePoint(name, pos));
        key += static_cast<char>(c >> 16);
        key += static_cast<char>((c >> 8) & 0xFF);
        key += static_cast<char>(c & 0xFF);
    }
    return key;
}

bool NamesEqualNoCase(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (Upper(NextCodePoint(a, i)) != Upper(NextCodePoint(b, j))) return false;
    return i == a.size() && j == b.size();
}

}  // namespace ruk_ds
