#include "toolchain/compiler/Gctr_DefinedWords.h"

#include <gtest/gtest.h>

namespace {

DDI_DefinedWordMap Words(std::initializer_list<std::pair<const char*, const char*>> list) {
    DDI_DefinedWordMap map;
    for (const auto& [word, text] : list) map[word] = DDI_CDefinedWord{word, text};
    return map;
}

std::string Substituted(std::string text, const DDI_DefinedWordMap& words) {
    cls_gctr0dfw().Substitute(text, words);
    return text;
}

struct Case {
    const char* text;
    const char* expected;
};

class DefinedWordsTest : public ::testing::TestWithParam<Case> {};

TEST_P(DefinedWordsTest, ReplacesWholeWordsInCodeOnly) {
    const auto words = Words({{"MAXLEN", "100"}});
    EXPECT_EQ(Substituted(GetParam().text, words), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DefinedWordsTest,
    ::testing::Values(
        Case{"x := maxlen + 1;", "x := 100 + 1;"},
        Case{"x := MAXLEN;", "x := 100;"},
        Case{"x := (MAXLEN);", "x := (100);"},
        Case{"MAXLEN", "100"},
        // Other words that contain the word.
        Case{"x := MAXLEN2 + X_MAXLEN + A.MAXLEN + #MAXLEN + %MAXLEN;",
             "x := MAXLEN2 + X_MAXLEN + A.MAXLEN + #MAXLEN + %MAXLEN;"},
        Case{"x := MAXLEN_;", "x := MAXLEN_;"},
        // Literals and comments keep their text.
        Case{"s := 'MAXLEN';", "s := 'MAXLEN';"},
        Case{"s := 'it$'s MAXLEN';", "s := 'it$'s MAXLEN';"},
        Case{"s := 'a$$'; x := MAXLEN;", "s := 'a$$'; x := 100;"},
        Case{"x := 1; (* MAXLEN *)", "x := 1; (* MAXLEN *)"},
        Case{"(* don't *) MAXLEN", "(* don't *) 100"},
        Case{"(* 'MAXLEN *) MAXLEN ' MAXLEN '", "(* 'MAXLEN *) 100 ' MAXLEN '"},
        // Comments do not nest: the first "*)" closes the comment, so the
        // word stands in code (where the compiler meets it as well).
        Case{"(* (* a *) MAXLEN *)", "(* (* a *) 100 *)"},
        // A literal or a comment left open runs to the end of the text.
        Case{"s := 'abc MAXLEN", "s := 'abc MAXLEN"},
        Case{"x := 1; (* MAXLEN", "x := 1; (* MAXLEN"},
        // Next to a literal's quotes the word still stands alone.
        Case{"'abc'MAXLEN", "'abc'100"},
        Case{"MAXLEN'abc'", "100'abc'"},
        Case{"", ""}));

TEST(DefinedWordsChain, AReplacementIsNeverScannedAgain) {
    // A is replaced by B and B by C: a text A becomes B whatever the order in
    // which the map lists the two words, and B becomes C.
    const auto forward = Words({{"A", "B"}, {"B", "C"}});
    const auto backward = Words({{"B", "C"}, {"A", "B"}});
    EXPECT_EQ(Substituted("x := A + B;", forward), "x := B + C;");
    EXPECT_EQ(Substituted("x := A + B;", backward), "x := B + C;");
    // A replacement that names its own word does not grow.
    EXPECT_EQ(Substituted("N", Words({{"N", "N + 1"}})), "N + 1");
}

TEST(DefinedWordsChain, ReplacementIsTakenFromTheWordObject) {
    DDI_DefinedWordMap map;
    map["KEY"] = DDI_CDefinedWord{"limit", "7 (* seven *)"};
    EXPECT_EQ(Substituted("x := LIMIT; y := KEY;", map), "x := 7 (* seven *); y := KEY;");
}

TEST(DefinedWordsChain, StringEndFollowsTheEscapes) {
    EXPECT_EQ(cls_gctr0dfw::FindStringEnd("abc' x"), 3u);
    EXPECT_EQ(cls_gctr0dfw::FindStringEnd("it$'s' x"), 5u);
    EXPECT_EQ(cls_gctr0dfw::FindStringEnd("open"), 3u);
    EXPECT_EQ(cls_gctr0dfw::FindStringEnd("'"), 0u);
}

}  // namespace
