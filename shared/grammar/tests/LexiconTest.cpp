// The lexicon's look-ups: each kind of text answers exactly as its list
// says, whatever its length or first character, so that a quick refusal
// never refuses a text that is in a list nor admits one that is not.
#include <gtest/gtest.h>

#include "shared/grammar/tests/ScanFixture.h"

namespace lexicon_test {

using grammar_test::TestLexicon;

enum class Kind { Blank, Delimiter, Keyword, Opener, Closer, Separator };

struct LookUp {
    Kind kind;
    std::string text;
    bool expected;
};

bool Ask(const QzPa0Lex_CLexicon& lexicon, Kind kind, const std::string& text) {
    switch (kind) {
        case Kind::Blank:
            return lexicon.IsBlank(text);
        case Kind::Delimiter:
            return lexicon.IsDelimiter(text);
        case Kind::Keyword:
            return lexicon.IsKeyword(text);
        case Kind::Opener:
            return lexicon.IsCommentOpener(text);
        case Kind::Closer:
            return lexicon.IsCommentCloser(text);
        case Kind::Separator:
            return lexicon.IsSeparator(text);
    }
    return false;
}

// A keyword longer than the lengths the lexicon tells apart one by one, and
// texts of that length and beyond that are not in the list.
const std::string kLongKeyword = "END_FUNCTION_BLOCK_LONG";

TEST(LexiconTest, LookUpsAnswerExactly) {
    TestLexicon lexicon({" ", "\r\n", "\t"}, {";", ":="},
                        {"PROGRAM", "P", "#info=", kLongKeyword, "N1"}, {"(*"}, {"*)"});
    const std::vector<LookUp> cases = {
        {Kind::Blank, " ", true},
        {Kind::Blank, "\r\n", true},
        {Kind::Blank, "\r", false},  // the first character of a blank alone
        {Kind::Blank, "\n", false},
        {Kind::Blank, "\r\t", false},  // a known first character, another second
        {Kind::Blank, "  ", false},
        {Kind::Blank, "", false},
        {Kind::Delimiter, ";", true},
        {Kind::Delimiter, ":=", true},
        {Kind::Delimiter, ":", false},
        {Kind::Delimiter, ":==", false},  // longer than every delimiter
        {Kind::Keyword, "P", true},
        {Kind::Keyword, "N1", true},
        {Kind::Keyword, "N2", false},
        {Kind::Keyword, "PROGRAM", true},
        {Kind::Keyword, "PROGRAMS", false},
        {Kind::Keyword, "program", false},  // exact case
        {Kind::Keyword, "#info=", true},
        {Kind::Keyword, kLongKeyword, true},
        {Kind::Keyword, kLongKeyword.substr(0, 16), false},
        {Kind::Keyword, kLongKeyword + "X", false},
        {Kind::Keyword, "X" + kLongKeyword.substr(1), false},
        {Kind::Opener, "(*", true},
        {Kind::Opener, "(", false},
        {Kind::Opener, "*)", false},
        {Kind::Closer, "*)", true},
        {Kind::Closer, "(*", false},
        {Kind::Separator, " ", true},
        {Kind::Separator, ":=", true},
        {Kind::Separator, "(*", true},
        {Kind::Separator, "*)", true},
        {Kind::Separator, "P", false},  // keywords are not separators
        {Kind::Separator, "PROGRAM", false},
    };
    for (const LookUp& c : cases)
        EXPECT_EQ(Ask(lexicon, c.kind, c.text), c.expected)
            << "kind " << static_cast<int>(c.kind) << " text \"" << c.text << '"';
}

TEST(LexiconTest, EmptyTextIsFoundOnlyWhenListed) {
    TestLexicon listed({""}, {});
    EXPECT_TRUE(listed.IsBlank(""));
    EXPECT_FALSE(listed.IsBlank(" "));
    TestLexicon unlisted({" "}, {});
    EXPECT_FALSE(unlisted.IsBlank(""));
}

// A word followed by one character is a keyword exactly when the joined
// text is one: also for a keyword ending in a character that ends no other.
TEST(LexiconTest, KeywordJoinedAnswersAsTheJoinedText) {
    TestLexicon lexicon({" "}, {";", "="}, {"#info=", ";", "AB;", kLongKeyword});
    const std::vector<std::pair<std::string, char>> words = {
        {"#info", '='}, {"#inf", '='}, {"", ';'},
        {"AB", ';'},    {"A", ';'},    {"", '='},
        {"x", ' '},     {"", ' '},     {kLongKeyword.substr(0, kLongKeyword.size() - 1), 'G'},
        {"#info=", '='}};
    for (const auto& [word, c] : words)
        EXPECT_EQ(lexicon.IsKeywordJoined(word, c), lexicon.IsKeyword(word + c))
            << '"' << word << "\" + '" << c << '\'';
}

}  // namespace lexicon_test
