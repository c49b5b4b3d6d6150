#pragma once
// OEM parameters (DopCOemParameter): named values a target's kernel reads
// from the downloaded configuration, of a resource, an I/O device or a
// channel. The format of a parameter decides how its value text is checked,
// how much room it takes in a table of the image and which value record of a
// configuration data file carries it.
//
// Takes: a parameter definition of the target and the value entered for it;
// the target's sizes and alignments (DopCOemSizes). Leaves: checked
// parameters, their storage class, size and alignment, and their value
// records with the listing comment. Needs before: nothing; writing needs an
// open tagged record file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cls_gclb0ctx;
class dri_Crwof;

// The formats of OEM parameter values.
enum : int32_t {
    DOP_FORMAT_SHORT = 1,         // 16-bit integer, integer literal
    DOP_FORMAT_SHORT_HEX = 2,     // 16-bit integer, hexadecimal digits
    DOP_FORMAT_LONG = 3,          // 32-bit integer, integer literal
    DOP_FORMAT_LONG_HEX = 4,      // 32-bit integer, hexadecimal digits
    DOP_FORMAT_BOOL = 5,          // "1", "0", "TRUE" or "FALSE"
    DOP_FORMAT_CHAR = 6,          // the first character
    DOP_FORMAT_STRING = 7,        // at most 15 characters
    DOP_FORMAT_REAL = 8,          // REAL literal
    DOP_FORMAT_LONGLONG = 9,      // 64-bit integer, integer literal
    DOP_FORMAT_LONGLONG_HEX = 10, // 64-bit integer, hexadecimal digits
    DOP_FORMAT_LREAL = 11,        // LREAL literal
};

// Longest string value; a longer one is cut.
inline constexpr size_t DOP_MAX_STRING = 15;

// A parameter definition of a target (a row of its parameter table).
struct DopCOemDefinition {
    int32_t m_lRef = 0;
    std::string m_strName;
    int32_t m_lTargetRef = 0;
    int32_t m_lNumber = 0;
    int32_t m_lFormat = 0;
    std::string m_strDefault;
    int32_t m_lAccess = 0;
    std::string m_strComment;
};

// The target's sizes of 8-, 16-, 32- and 64-bit values and the memory
// model's alignments of them, for the layout of parameters in tables.
struct DopCOemSizes {
    int32_t m_lSize16 = 2, m_lSize32 = 4, m_lSize8 = 1, m_lSize64 = 8;
    int32_t m_lAlign8 = 1, m_lAlign16 = 2, m_lAlign32 = 4, m_lAlign64 = 4;
};

// True for a format of the table (1 to 11).
bool Dop_IsKnownFormat(int32_t format);

// Converts a value text by its format into the bits of its value record:
// 0, or the check's error number (2 not an integer or not hexadecimal digits,
// 4 not a REAL or LREAL literal, 7 too large for the format, 5 empty). A
// based integer literal converts with its base. Formats without a number
// (5, 6, 7) give 0 and leave `bits` at 0.
int32_t Dop_ConvertValue(int32_t format, const std::string& value, uint64_t& bits);

// Writes the value record of a format for a converted value (`value` is the
// text, `bits` what Dop_ConvertValue gave): a boolean is 1 for exactly
// "TRUE" or "1". Formats outside 1 to 11 write nothing.
void Dop_WriteValueRecord(dri_Crwof& writer, int32_t format, const std::string& value, uint64_t bits);
// The listing comment of a parameter.
std::string Dop_Comment(const std::string& name, const std::string& value);

// The definition fields come first, as the target declares them.
class DopCOemParameter : public DopCOemDefinition {
public:
    DopCOemParameter() = default;
    virtual ~DopCOemParameter() = default;

    // Copies the definition, stores the value and checks it: 0 or the error
    // number.
    int32_t SetFromDefinition(const DopCOemDefinition& definition, const std::string& value);
    // Stores the format and the value; a string of more than 15 characters is
    // cut and `truncated` set.
    void SetValue(int32_t format, const std::string& value, const std::string& name, bool& truncated);
    // 0 or the error number: 5 empty, 2 not an integer literal (hexadecimal
    // digits for formats 2, 4, 10), 7 the value does not fit the format, 3
    // not a boolean word (the value is upper-cased), 1 the string was cut,
    // 4 not a REAL (LREAL) literal.
    int32_t CheckValue(bool truncated);
    bool IsNumberUsed(const std::vector<std::unique_ptr<DopCOemParameter>>& list) const;

    void ComputeStorage(const DopCOemSizes& sizes);
    void ComputeAlignment(const DopCOemSizes& sizes);
    uint8_t GetStorageClass() const { return m_ucStorageClass; }
    int32_t GetTableSize() const;

    // The bits of the value record: 0, or the error number of a value that
    // does not convert (a parameter that was never checked).
    int32_t ConvertedValue(uint64_t& bits) const;
    // Writes the value record and its listing comment; false (nothing
    // written) when the value does not convert.
    bool Generate(dri_Crwof& writer) const;

    uint8_t m_ucFormat = 0;
    uint8_t m_ucStorageClass = 0;
    int32_t m_lAlignment = 0;
    int32_t m_lSize = 0;
    std::string m_strValue;
};

using DopCOemList = std::vector<std::unique_ptr<DopCOemParameter>>;

// A definition with the value entered for it.
struct DopCOemEntry {
    DopCOemDefinition definition;
    std::string value;
};

// Builds a list in the order of the entries: a parameter whose check fails
// is reported (message of module 14 numbered by the error, with its name and
// number) and left out, as is one whose number is in the list already
// (error 6). Returns the number of errors.
int32_t Dop_BuildList(const std::vector<DopCOemEntry>& entries, cls_gclb0ctx* ctx, DopCOemList& list);
