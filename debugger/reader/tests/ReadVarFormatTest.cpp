// Values as the reader shows them: integers in base 10 or 16, REAL and LREAL
// values with a number of decimals or in scientific notation; and the texts
// a write dialog's entry becomes before it is sent.
#include <gtest/gtest.h>

#include "debugger/reader/Wib_CReadVar.h"

namespace read_var_format_test {

class FormattingReader : public Wib_CReadVar {
public:
    using Wib_CReadVar::_DecimalTextToWrite;
    using Wib_CReadVar::_FormatVariableValue;
};

struct FormatCase {
    uint16_t type;
    uint16_t base;
    uint16_t decimals;
    const char* received;
    const char* shown;
};

constexpr FormatCase kFormatCases[] = {
    // Integers come as hexadecimal digits and the decimal value.
    {WIB_TYPE_DINT, 10, 1, "1F(31)", "31"},
    {WIB_TYPE_DINT, 16, 1, "1F(31)", "16#1F"},
    {WIB_TYPE_SINT, 10, 1, "FF(-1)", "-1"},
    {WIB_TYPE_ULINT, 16, 1, "FFFFFFFFFFFFFFFF(18446744073709551615)", "16#FFFFFFFFFFFFFFFF"},
    {WIB_TYPE_DINT, 10, 1, "31", "31"},            // no decimal part: kept
    {WIB_TYPE_TIME, 16, 1, "t#1s(x)", "t#1s(x)"},  // not an integer type
    // REAL: scientific notation with 0 decimals, else cut or padded.
    {WIB_TYPE_REAL, 10, 0, "0.5", "5.00000E-1"},
    {WIB_TYPE_REAL, 10, 0, "-12.5", "-1.25000E+1"},
    {WIB_TYPE_REAL, 10, 0, "0", "0.00000E+0"},
    {WIB_TYPE_REAL, 10, 2, "12.345", "12.34"},
    {WIB_TYPE_REAL, 10, 2, "3", "3.00"},
    {WIB_TYPE_REAL, 10, 5, "12.34500", "12.34500"},
    {WIB_TYPE_REAL, 16, 1, "0.5000000", "0.5"},
    {WIB_TYPE_REAL, 10, 3, "1.500000E-05", "0.000"},
    {WIB_TYPE_REAL, 10, 5, "1.500000E-05", "0.00001"},
    {WIB_TYPE_REAL, 10, 5, "-1.500000E-05", "-0.00001"},
    {WIB_TYPE_REAL, 10, 5, "1.500000E-03", "0.00150"},
    {WIB_TYPE_REAL, 10, 0, "1.500000E-05", "1.500000E-05"},
    {WIB_TYPE_REAL, 10, 2, "1.500000E+12", "1.500000E+12"},
    {WIB_TYPE_REAL, 10, 2, "1.#INF000", "1.#INF"},
    // A server's infinity is shown as it came, in any format.
    {WIB_TYPE_REAL, 10, 0, "INF", "INF"},
    {WIB_TYPE_REAL, 10, 2, "-inf", "-INF"},
    {WIB_TYPE_LREAL, 10, 0, "0.25", "2.50000000000000E-1"},
    {WIB_TYPE_LREAL, 10, 3, "2.71828182845905", "2.718"},
};

TEST(ReadVarFormatTest, ValuesAreShownInTheDisplayFormat) {
    for (const FormatCase& c : kFormatCases) {
        FormattingReader reader;
        reader.PutFormat(c.base, c.decimals);
        EXPECT_EQ(reader._FormatVariableValue(c.received, c.type), c.shown)
            << c.received << " type " << c.type << " base " << c.base << " decimals " << c.decimals;
    }
}

struct WriteCase {
    Wib_EWriteDialog dialog;
    uint16_t type;
    uint16_t base;
    const char* entered;
    const char* sent;
};

constexpr WriteCase kWriteCases[] = {
    {WIB_DLG_WRITE_VALUE, WIB_TYPE_DINT, 10, "16#FF", "255"},
    {WIB_DLG_WRITE_VALUE, WIB_TYPE_DINT, 16, "FF", "255"},
    {WIB_DLG_WRITE_VALUE, WIB_TYPE_DINT, 16, "16#FFFFFFFF", "-1"},
    {WIB_DLG_WRITE_VALUE, WIB_TYPE_UDINT, 10, "16#FFFFFFFF", "4294967295"},
    {WIB_DLG_WRITE_VALUE, WIB_TYPE_INT, 10, "8#17", "15"},
    {WIB_DLG_WRITE_VALUE, WIB_TYPE_ULINT, 10, "2#1111_0000", "240"},
    {WIB_DLG_WRITE_VALUE, WIB_TYPE_DINT, 10, "255", "255"},
    {WIB_DLG_WRITE_VALUE, WIB_TYPE_REAL, 16, "16#FF", "16#FF"},  // not an integer
    // Only the write dialog turns based literals into decimal; every value
    // dialog reads hexadecimal in base 16.
    {WIB_DLG_WRITE_BINDING_VALUE, WIB_TYPE_DINT, 10, "16#FF", "16#FF"},
    {WIB_DLG_WRITE_BINDING_VALUE, WIB_TYPE_DINT, 16, "FF", "255"},
};

TEST(ReadVarFormatTest, AnEnteredIntegerIsSentInDecimal) {
    FormattingReader reader;
    for (const WriteCase& c : kWriteCases) {
        Wib_SWriteDialog dialog;
        dialog.dialog = c.dialog;
        dialog.type = c.type;
        dialog.base = c.base;
        EXPECT_EQ(reader._DecimalTextToWrite(dialog, c.entered), c.sent)
            << c.entered << " type " << c.type << " base " << c.base;
    }
}

}  // namespace read_var_format_test
