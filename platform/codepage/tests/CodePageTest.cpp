#include <gtest/gtest.h>

#include <string>

#include "platform/codepage/CodePage.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/Utf8.h"

namespace codepage_test {

using namespace plat::codepage;

// Every byte reads as a character and writes back as the same byte, so a
// file that is only read and saved keeps its bytes, the five bytes the code
// page leaves free included.
TEST(CodePageTest, EveryByteRoundTripsThroughUtf8AndQt) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string back;
    ASSERT_TRUE(FromUtf8(ToUtf8(all), back));
    EXPECT_EQ(back, all);
    back.clear();
    ASSERT_TRUE(FromQString(ToQString(all), back));
    EXPECT_EQ(back, all);
}

TEST(CodePageTest, CharactersAndTheirBytes) {
    struct Case {
        std::string bytes;
        const char* utf8;
    };
    const Case cases[] = {
        {"caf\xE9", "café"},
        {"\x80", "€"},
        {"\xB0" "C", "°C"},
        {"\x8A\x9A\x9F", "ŠšŸ"},
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf8(c.bytes), c.utf8) << c.utf8;
        std::string bytes;
        ASSERT_TRUE(FromUtf8(c.utf8, bytes)) << c.utf8;
        EXPECT_EQ(bytes, c.bytes) << c.utf8;
        EXPECT_EQ(ToQString(c.bytes), QString::fromUtf8(c.utf8)) << c.utf8;
    }
}

// A character without a byte is refused, named, and nothing is written.
TEST(CodePageTest, ACharacterWithoutAByteIsRefusedNotReplaced) {
    struct Case {
        const char* utf8;
        char32_t refused;
    };
    const Case cases[] = {
        {"x := 'Ω';", U'Ω'},
        {"\u0080", 0x80},          // a C1 control whose byte is the euro sign
        {"a\U0001F600b", 0x1F600},  // outside the basic plane
        {"\xC3", 0xFFFD},          // cut UTF-8
        {"\xC0\xAF", 0xFFFD},      // overlong UTF-8
    };
    for (const auto& c : cases) {
        std::string bytes = "kept";
        char32_t refused = 0;
        EXPECT_FALSE(FromUtf8(c.utf8, bytes, &refused)) << c.utf8;
        EXPECT_EQ(refused, c.refused) << c.utf8;
        EXPECT_EQ(bytes, "kept");
        // Well-formed UTF-8 is told apart from a malformed one.
        EXPECT_EQ(IsUtf8(c.utf8), c.refused != 0xFFFD) << c.utf8;
    }
    EXPECT_FALSE(
        IsUtf8("\xD6lstand \xB0"
               "C"));  // 8-bit text is not UTF-8
    std::string bytes = "kept";
    char32_t refused = 0;
    EXPECT_FALSE(FromQString(QString::fromUtf8("x := 'Ω';"), bytes, &refused));
    EXPECT_EQ(refused, U'Ω');
    EXPECT_EQ(bytes, "kept");
    EXPECT_EQ(FirstRefused(QString::fromUtf8("a\U0001F600")), 0x1F600u);
    EXPECT_EQ(FirstRefused(QString::fromUtf8("café €")), 0u);
    EXPECT_EQ(RefusalMessage(U'Ω'),
              "The character \"Ω\" (U+03A9) cannot be stored: texts are kept in the Windows-1252 code page.");
}

TEST(CodePageTest, TheValidatorRefusesInputThatCannotBeStored) {
    Validator validator;
    char32_t told = 0;
    QObject::connect(&validator, &Validator::refused, [&](char32_t ch) { told = ch; });
    QString text = QString::fromUtf8("Motor café");
    int pos = 0;
    EXPECT_EQ(validator.validate(text, pos), QValidator::Acceptable);
    EXPECT_EQ(told, 0u);
    text = QString::fromUtf8("Motor Ω");
    EXPECT_EQ(validator.validate(text, pos), QValidator::Invalid);
    EXPECT_EQ(told, U'Ω');
}

}  // namespace codepage_test
