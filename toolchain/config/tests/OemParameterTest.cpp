// OEM parameters: checks, conversions by format, the value records and the
// building of a parameter list.
#include "toolchain/config/DDC_Messages.h"
#include "toolchain/config/DDC_OemParameter.h"
#include "toolchain/config/tests/DDC_TestSupport.h"
#include "toolchain/linker/Dri_Crwof.h"

#include <gtest/gtest.h>

using namespace ddc_test;

namespace {

DopCOemDefinition Definition(int32_t format, const std::string& name = "P", int32_t number = 1) {
    DopCOemDefinition d;
    d.m_strName = name;
    d.m_lFormat = format;
    d.m_lNumber = number;
    return d;
}

struct OemParameterTest : DataFileTest {
    // The records Generate writes for the parameter.
    std::vector<Rec> Written(const DopCOemParameter& p, bool expectOk = true) {
        const std::string path = Path("oem");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        dri_Crwof writer(f);
        // The result is checked here, so a caller may ignore the returned records when it just
        // expects the generation to fail.
        EXPECT_EQ(p.Generate(writer), expectOk);
        // Closing flushes the buffered records; reading the path before this could miss them.
        std::fclose(f);
        return ReadRecords(path);
    }
};

TEST_F(OemParameterTest, ValuesAreCheckedAndWrittenByFormat) {
    const std::string fifteen = "ABCDEFGHIJKLMNO";
    struct Case {
        int32_t format;
        std::string value;
        int32_t error;
        Rec record;  // the value record when the check passes
    };
    // A 16-bit value may be given signed or unsigned, so -32768 (0x8000) up to 65535 (0xFFFF)
    // pass, while 70000 and -32769 give 7. The hex formats take bare digits, "10" being 16, where
    // the others need "16#". Leading zeros do not count as overflow: "0000FFFF" passes, "10000"
    // does not. REAL refuses "1" without a decimal point, but LREAL accepts "-2".
    const Case cases[] = {
        {DOP_FORMAT_SHORT_HEX, "FF", 0, V16(255)},
        {DOP_FORMAT_SHORT_HEX, "10", 0, V16(16)},
        {DOP_FORMAT_SHORT_HEX, "ff", 0, V16(255)},
        {DOP_FORMAT_SHORT_HEX, "FG", 2, {}},
        {DOP_FORMAT_SHORT_HEX, "10000", 7, {}},
        {DOP_FORMAT_SHORT_HEX, "0000FFFF", 0, V16(0xFFFF)},
        {DOP_FORMAT_SHORT, "1234", 0, V16(1234)},
        {DOP_FORMAT_SHORT, "16#FF", 0, V16(255)},
        {DOP_FORMAT_SHORT, "2#1010", 0, V16(10)},
        {DOP_FORMAT_SHORT, "-32768", 0, V16(0x8000)},
        {DOP_FORMAT_SHORT, "65535", 0, V16(0xFFFF)},
        {DOP_FORMAT_SHORT, "70000", 7, {}},
        {DOP_FORMAT_SHORT, "-32769", 7, {}},
        {DOP_FORMAT_SHORT, "16#10000", 7, {}},
        {DOP_FORMAT_SHORT, "12AB", 2, {}},
        {DOP_FORMAT_LONG, "16#FFFFFFFF", 0, V32(0xFFFFFFFF)},
        {DOP_FORMAT_LONG, "-1", 0, V32(0xFFFFFFFF)},
        {DOP_FORMAT_LONG, "4294967296", 7, {}},
        {DOP_FORMAT_LONG_HEX, "DEADBEEF", 0, V32(0xDEADBEEF)},
        {DOP_FORMAT_LONG_HEX, "100000000", 7, {}},
        {DOP_FORMAT_BOOL, "TRUE", 0, B(1)},
        {DOP_FORMAT_BOOL, "1", 0, B(1)},
        {DOP_FORMAT_BOOL, "false", 0, B(0)},
        {DOP_FORMAT_BOOL, "yes", 3, {}},
        {DOP_FORMAT_CHAR, "abc", 0, B('a')},
        {DOP_FORMAT_STRING, fifteen, 0, Txt(fifteen)},
        {DOP_FORMAT_STRING, fifteen + "P", 1, {}},
        {DOP_FORMAT_REAL, "1.5", 0, V32(0x3FC00000)},
        {DOP_FORMAT_REAL, "1", 4, {}},
        {DOP_FORMAT_LONGLONG, "-1", 0, V64(UINT64_MAX)},
        {DOP_FORMAT_LONGLONG, "16#FF", 0, V64(255)},
        {DOP_FORMAT_LONGLONG, "12x", 2, {}},
        {DOP_FORMAT_LONGLONG_HEX, "10", 0, V64(16)},
        {DOP_FORMAT_LONGLONG_HEX, "FFFFFFFFFFFFFFFF", 0, V64(UINT64_MAX)},
        {DOP_FORMAT_LONGLONG_HEX, "1FFFFFFFFFFFFFFFF", 7, {}},
        {DOP_FORMAT_LONGLONG_HEX, "XYZ", 2, {}},
        {DOP_FORMAT_LREAL, "1.5", 0, V64(0x3FF8000000000000ull)},
        {DOP_FORMAT_LREAL, "-2", 0, V64(0xC000000000000000ull)},
        {DOP_FORMAT_LREAL, "abc", 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + c.value);
        DopCOemParameter p;
        EXPECT_EQ(p.SetFromDefinition(Definition(c.format, "Speed"), c.value), c.error);
        if (c.error != 0) {
            // A refused value must also fail when written. The string is the exception: it was cut
            // to 15 characters, and what is left can still be written despite the error code.
            Written(p, c.format == DOP_FORMAT_STRING);
            continue;
        }
        // The comment record is compared with the stored value and not with the input, because the
        // check may change it, as "false" becomes "FALSE".
        EXPECT_EQ(Written(p), (std::vector<Rec>{c.record, Txt(" * OEM parameter : Speed ; Value : " + p.m_strValue)}));
    }
}

TEST_F(OemParameterTest, AnEmptyValueIsRefusedInEveryFormat) {
    // Runs over the format numbers 1 to 11. The storage test below uses 12 as a format outside
    // them, with class and sizes 0.
    for (int32_t format = 1; format <= 11; ++format) {
        DopCOemParameter p;
        EXPECT_EQ(p.SetFromDefinition(Definition(format), ""), ddc_msg::OEM_EMPTY) << format;
    }
}

TEST_F(OemParameterTest, ABooleanIsUpperCasedAndALongStringKeepsFifteenCharacters) {
    DopCOemParameter flag;
    // Upper-casing happens in this checked path. A value given directly to the network compiler is
    // not changed: "true" stays as it is there and is written as 0.
    EXPECT_EQ(flag.SetFromDefinition(Definition(DOP_FORMAT_BOOL), "false"), 0);
    EXPECT_EQ(flag.m_strValue, "FALSE");
    DopCOemParameter text;
    // The error code does not mean that nothing was stored: 15 of the 18 characters are kept, and
    // it is for the caller to use or drop the parameter.
    EXPECT_EQ(text.SetFromDefinition(Definition(DOP_FORMAT_STRING), "0123456789ABCDEFGH"), ddc_msg::OEM_STRING_CUT);
    EXPECT_EQ(text.m_strValue, "0123456789ABCDE");
}

TEST_F(OemParameterTest, StorageClassSizeAndAlignmentFollowTheFormat) {
    DopCOemSizes sizes;
    sizes.m_lSize8 = 1, sizes.m_lSize16 = 2, sizes.m_lSize32 = 4, sizes.m_lSize64 = 8;
    sizes.m_lAlign8 = 1, sizes.m_lAlign16 = 2, sizes.m_lAlign32 = 4, sizes.m_lAlign64 = 8;
    struct Case {
        int32_t format;
        uint8_t storageClass;
        int32_t size, alignment, tableSize;
    };
    // Formats fall into classes by width: 16 bits is class 2, 32 bits class 3, 8 bits class 4 and
    // 64 bits class 9. Format 7 stands out: its elements have size and alignment 1, but it takes
    // 16 in the table even for the value "1", which leaves room for 15 characters and a
    // terminator.
    const Case cases[] = {{1, 2, 2, 2, 2},  {2, 2, 2, 2, 2},  {3, 3, 4, 4, 4},  {4, 3, 4, 4, 4},
                          {5, 4, 1, 1, 1},  {6, 4, 1, 1, 1},  {7, 4, 1, 1, 16}, {8, 3, 4, 4, 4},
                          {9, 9, 8, 8, 8},  {10, 9, 8, 8, 8}, {11, 9, 8, 8, 8},  {12, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        DopCOemParameter p;
        bool cut = false;
        // Has to come first, since the two computations after it work from the format stored here.
        p.SetValue(c.format, "1", "P", cut);
        p.ComputeStorage(sizes);
        p.ComputeAlignment(sizes);
        EXPECT_EQ(p.GetStorageClass(), c.storageClass) << c.format;
        EXPECT_EQ(p.m_lSize, c.size) << c.format;
        EXPECT_EQ(p.m_lAlignment, c.alignment) << c.format;
        EXPECT_EQ(p.GetTableSize(), c.tableSize) << c.format;
    }
}

TEST_F(OemParameterTest, AListLeavesOutAndReportsEveryFaultyParameter) {
    // Nine entries with seven faults. Port and Slave share number 1: the first one keeps it and
    // the later one is refused. "16#1FFFF" is 131071, too large for 16 bits. The 16-character
    // Label is left out altogether here, while the network compiler keeps such a string in its cut
    // form.
    const std::vector<DopCOemEntry> entries = {
        {Definition(DOP_FORMAT_SHORT, "Port", 1), "502"},
        {Definition(DOP_FORMAT_SHORT, "Slave", 1), "7"},          // number used twice
        {Definition(DOP_FORMAT_SHORT_HEX, "Mask", 2), "FG"},      // not hexadecimal
        {Definition(DOP_FORMAT_STRING, "Label", 3), "0123456789ABCDEF"},
        {Definition(DOP_FORMAT_BOOL, "Fast", 4), "maybe"},
        {Definition(DOP_FORMAT_REAL, "Gain", 5), "x"},
        {Definition(DOP_FORMAT_LONG, "Empty", 6), ""},
        {Definition(DOP_FORMAT_SHORT, "Big", 7), "16#1FFFF"},
        {Definition(DOP_FORMAT_LONG, "Timeout", 8), "16#FF"},
    };
    DopCOemList list;
    // The result is the number of refused entries, not an error code; a faulty entry does not stop
    // the ones after it, so Timeout at the end is still taken.
    EXPECT_EQ(Dop_BuildList(entries, &ctx, list), 7);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->m_strName, "Port");
    EXPECT_EQ(list[1]->m_strName, "Timeout");
    // One message per refused entry, in the order of the entries: Slave 6, Mask 2, Label 1, Fast
    // 3, Gain 4, Empty 5, Big 7.
    EXPECT_EQ(Posted(), (std::vector<std::pair<int32_t, int32_t>>{{14, 6}, {14, 2}, {14, 1}, {14, 3}, {14, 4}, {14, 5},
                                                                   {14, 7}}));
    EXPECT_TRUE(PostedNames("Slave"));
    EXPECT_TRUE(PostedNames("Big"));
    EXPECT_EQ(ctx.GetErrorCount(), 7);
}

TEST(ConfigMessageTest, EveryPostedNumberHasAText) {
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    // Walks the list of numbers the module itself gives, so a number added there without a text in
    // the message file fails here, and one missing from that list goes unnoticed.
    for (auto [module, number] : ddc_msg::ConfigMessageNumbers()) {
        std::string text;
        errors.GetModuleText(module, number, text);
        // The lookup result is not returned as a code, so the test takes a text containing "Could
        // not" as a failed lookup. A real message must therefore not use these words.
        EXPECT_EQ(text.find("Could not"), std::string::npos) << module << ":" << number;
        EXPECT_FALSE(text.empty()) << module << ":" << number;
    }
}

}  // namespace
