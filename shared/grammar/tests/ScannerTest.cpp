// Token lists and the character scanner: how a text is cut into raw tokens
// and where each token stands.
#include <gtest/gtest.h>

#include "shared/grammar/QzPa0Scn.h"
#include "shared/grammar/tests/ScanFixture.h"

namespace {

using grammar_test::End;
using grammar_test::TestLexicon;
using grammar_test::TextFile;
using grammar_test::Tok;
using grammar_test::Tokens;

std::vector<Tok> RawTokens(const QzPa0Lex_CLexicon& lexicon, const std::string& text,
                           uint16_t maximum = 100, uint16_t* result = nullptr) {
    TextFile file(text);
    QzPa0Scn_CScanner scanner;
    const uint16_t r = scanner.Scan(&lexicon, file.File(), maximum);
    if (result) *result = r;
    return Tokens(scanner);
}

TEST(ScannerTest, TwoCharacterSeparatorWinsOverItsFirstCharacter) {
    TestLexicon lexicon({" "}, {":=", ":"});
    EXPECT_EQ(RawTokens(lexicon, "a:=b"),
              (std::vector<Tok>{{"a", 1, 1}, {":=", 1, 2}, {"b", 1, 4}, End(1, 4), End(1, 0)}));
}

TEST(ScannerTest, KeywordAbsorbsTheSeparatorThatFollowsIt) {
    TestLexicon lexicon({" "}, {"=", ";"}, {"#info=", ";"});
    EXPECT_EQ(RawTokens(lexicon, "#info=1"),
              (std::vector<Tok>{{"#info=", 1, 1}, {"1", 1, 7}, End(1, 7), End(1, 0)}));
    // A separator that is also a keyword stays apart from the word before it.
    EXPECT_EQ(RawTokens(lexicon, "x;"),
              (std::vector<Tok>{{"x", 1, 1}, {";", 1, 2}, End(1, 2), End(1, 0)}));
    EXPECT_EQ(RawTokens(lexicon, ";"), (std::vector<Tok>{{";", 1, 1}, End(1, 1), End(1, 0)}));
}

TEST(ScannerTest, LineFeedBeginsItsLineAtColumnZero) {
    TestLexicon lexicon({" ", "\n", "\r\n"}, {});
    EXPECT_EQ(RawTokens(lexicon, "ab\ncd"),
              (std::vector<Tok>{{"ab", 1, 1}, {"\n", 2, 0}, {"cd", 2, 1}, End(2, 2), End(2, 0)}));
    // A carriage return and line feed pair stands where its carriage return does.
    EXPECT_EQ(RawTokens(lexicon, "ab\r\ncd"),
              (std::vector<Tok>{{"ab", 1, 1}, {"\r\n", 1, 3}, {"cd", 2, 1}, End(2, 2), End(2, 0)}));
    // Leading empty lines count: the word stands on line 3 as a line reader sees it.
    EXPECT_EQ(RawTokens(lexicon, "\n\nx"),
              (std::vector<Tok>{{"\n", 2, 0}, {"\n", 3, 0}, {"x", 3, 1}, End(3, 1), End(3, 0)}));
}

TEST(ScannerTest, EndTokensDependOnTheMaximum) {
    TestLexicon lexicon({" "}, {});
    EXPECT_EQ(RawTokens(lexicon, ""), (std::vector<Tok>{End(0, 0), End(0, 0)}));
    // Three raw tokens reach a maximum of 3: no second end token.
    EXPECT_EQ(RawTokens(lexicon, "a b", 3),
              (std::vector<Tok>{{"a", 1, 1}, {" ", 1, 2}, {"b", 1, 3}, End(1, 3)}));
}

TEST(ScannerTest, RawTokensGiveBackTheWholeText) {
    TestLexicon lexicon({" ", "\n"}, {"(", ")"}, {}, {"(*"}, {"*)"});
    const std::string text = "f(x) (* c *)\n  y";
    std::string joined;
    for (const Tok& t : RawTokens(lexicon, text)) joined += t.text;
    EXPECT_EQ(joined, text);
}

TEST(ScannerTest, LongWordsAreReadWhole) {
    TestLexicon lexicon({" "}, {});
    const std::string word(25000, 'w');
    const std::vector<Tok> tokens = RawTokens(lexicon, word + " z");
    ASSERT_GE(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].text, word);
    EXPECT_EQ(tokens[2], (Tok{"z", 1, 25002}));
}

// A control byte anywhere in a text is refused with its position, and the
// text after it is still read.
TEST(ScannerTest, ControlByteIsReportedWithItsPosition) {
    TestLexicon lexicon({" ", "\n"}, {});
    struct Case {
        std::string text;
        unsigned char byte;
        int32_t line, column;
    } cases[] = {
        {std::string("ab\ncd\0ef gh", 11), 0, 2, 3},
        {"x\n\x1a", 0x1a, 2, 1},
        {"x\x7f", 0x7f, 1, 2},
        {"a\x0c\x01", 0x0c, 1, 2},
    };
    for (const Case& c : cases) {
        TextFile file(c.text);
        QzPa0Scn_CScanner scanner;
        EXPECT_EQ(scanner.Scan(&lexicon, file.File(), 100), QZPA0_SCAN_BAD_CHARACTER);
        const QzPa0Scn_BadCharacter& bad = scanner.GetBadCharacter();
        EXPECT_TRUE(bad.found);
        EXPECT_EQ(bad.byte, c.byte);
        EXPECT_EQ(bad.line, c.line);
        EXPECT_EQ(bad.column, c.column);
    }
    uint16_t result = 0;
    const std::vector<Tok> tokens = RawTokens(lexicon, std::string("cd\0ef gh", 8), 100, &result);
    EXPECT_EQ(tokens[2], (Tok{"gh", 1, 7}));
    // Tab, carriage return and line feed are text.
    RawTokens(lexicon, "a\tb\r\nc", 100, &result);
    EXPECT_EQ(result, QZPA0_SCAN_DONE);
}

TEST(ScannerTest, NoFileReadsNothing) {
    TestLexicon lexicon({" "}, {});
    QzPa0Scn_CScanner scanner;
    EXPECT_EQ(scanner.Scan(&lexicon, nullptr, 100), QZPA0_SCAN_NO_FILE);
    EXPECT_EQ(scanner.Size(), 0u);
}

TEST(ScannerTest, TextLongerThanTheReadBufferKeepsPositions) {
    TestLexicon lexicon({"\n"}, {});
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line" + std::to_string(i) + "\n";
    const std::vector<Tok> tokens = RawTokens(lexicon, text, 10000);
    EXPECT_EQ(tokens[2 * 2999], (Tok{"line2999", 3000, 1}));
}

TEST(ScannerTest, CursorOperations) {
    TestLexicon lexicon({" "}, {});
    TextFile file("a b");
    QzPa0Scn_CScanner scanner;
    scanner.Scan(&lexicon, file.File(), 3);  // a, blank, b, end token: four tokens
    ASSERT_EQ(scanner.Size(), 4u);
    EXPECT_EQ(scanner.Next()->GetText(), "a");
    EXPECT_EQ(scanner.Current()->GetText(), " ");
    EXPECT_EQ(scanner.Peek()->GetText(), "b");
    scanner.Next();
    scanner.Next();
    EXPECT_EQ(scanner.Peek(), nullptr);  // on the last token
    scanner.Next();
    EXPECT_EQ(scanner.Current(), nullptr);
    EXPECT_EQ(scanner.Next(), nullptr);
    EXPECT_TRUE(scanner.Rewind());
    EXPECT_EQ(scanner.Current()->GetText(), "a");
}

TEST(ScannerTest, MaximumRefusesSmallValues) {
    QzPa0Tkl_CTokenList list;
    list.PutMaximum(2);
    EXPECT_EQ(list.GetMaximum(), 2);
    list.PutMaximum(1);
    EXPECT_EQ(list.GetMaximum(), 2);
    list.PutMaximum(50);
    EXPECT_EQ(list.GetMaximum(), 50);
}

TEST(ScannerTest, DecimalDigit) {
    EXPECT_TRUE(IsDecimalDigit("0"));
    EXPECT_TRUE(IsDecimalDigit("9"));
    EXPECT_FALSE(IsDecimalDigit("12"));
    EXPECT_FALSE(IsDecimalDigit(""));
    EXPECT_FALSE(IsDecimalDigit("a"));
}

}  // namespace
