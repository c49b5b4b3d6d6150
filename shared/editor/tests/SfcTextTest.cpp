#include "shared/editor/Lyrsf_Filter.h"
#include "shared/editor/Lyrsf_StrScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using V = std::vector<std::string>;

TEST(LyrsfFilter, CharactersAndPositions) {
    const struct {
        char c;
        int cls;
    } classes[] = {{'a', 1}, {'z', 1}, {'A', 2}, {'Z', 2}, {'0', 3}, {'9', 3}, {'_', 3},
                   {' ', 0}, {'(', 0}, {'\xE9', 0}, {'\0', 0}};
    for (const auto& c : classes) EXPECT_EQ(Lyrsf_CFilter::GetCharClass(c.c), c.cls) << int(c.c);
    EXPECT_EQ(Lyrsf_CFilter::IsBlank(' '), 1);
    EXPECT_EQ(Lyrsf_CFilter::IsBlank('\t'), 1);
    EXPECT_EQ(Lyrsf_CFilter::IsBlank('\n'), 0);
    EXPECT_EQ(Lyrsf_CFilter::SkipBlanks(" \t x"), 3u);
    EXPECT_EQ(Lyrsf_CFilter::SkipBlanks("  "), 2u);
    EXPECT_EQ(Lyrsf_CFilter::SkipBlanks("ab", 5), 2u);
    EXPECT_EQ(Lyrsf_CFilter::IsCommentOpen("x(*", 1), 1);
    EXPECT_EQ(Lyrsf_CFilter::IsCommentOpen("x(", 1), 0);
    EXPECT_EQ(Lyrsf_CFilter::IsCommentClose("*)"), 1);
    EXPECT_EQ(Lyrsf_CFilter::IsCommentClose("*"), 0);
}

TEST(LyrsfFilter, LeadingName) {
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"  Step_1 (* x *)", "Step_1"}, {"(*x*)", ""}, {"", ""}, {"\tA1+B", "A1"}, {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Lyrsf_CFilter::GetLeadingName(c.text), c.name) << c.text;
}

TEST(LyrsfFilter, NameAndComment) {
    const struct {
        const char* text;
        int result;
        const char* name;
        const char* comment;
    } cases[] = {
        {"Fill (* tank *)", 1, "Fill", "(* tank *)"},
        {"  Fill\t(*tank*)  \t", 1, "Fill", "(*tank*)"},
        {"Fill", 1, "Fill", ""},
        {" Fill  ", 1, "Fill", ""},
        {"Fill(**)", 1, "Fill", "(**)"},
        {"Fill (* tank", 0, "Fill", "(* tank"},
        {"Fill (*)", 0, "Fill", "(*)"},  // "(*)" is no closed comment
        {"Fill x", 0, "Fill", ""},
        {"Fill (* a *) x", 0, "Fill", "(* a *)"},
        {"Fill (* a *) (* b *)", 0, "Fill", "(* a *)"},
        {"(* only *)", 0, "", ""},
        {"", 0, "", ""},
        {"-x", 0, "", ""},
    };
    for (const auto& c : cases) {
        std::string name = "old", comment = "old";
        EXPECT_EQ(Lyrsf_CFilter::SplitNameComment(c.text, name, comment), c.result) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(comment, c.comment) << c.text;
    }
}

TEST(LyrsfFilter, DefaultStepAndTransitionNames) {
    const struct {
        const char* text;
        int step, transition;
        int32_t number;
    } cases[] = {
        {"S12", 1, 0, 12},
        {"s3 (* init *)", 1, 0, 3},
        {"S(", 1, 0, 0},
        {"S", 0, 0, 0},
        {"S1a", 0, 0, 1},
        {"Step", 0, 0, 0},
        {"T7", 0, 1, 7},
        {"t0 x", 0, 1, 0},
        {"T", 0, 0, 0},
        {"T1.5", 0, 0, 1},
        {"X12", 0, 0, 12},
        {"", 0, 0, 0},
        {"S99999999999", 1, 0, INT32_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lyrsf_CFilter::IsStepName(c.text), c.step) << c.text;
        EXPECT_EQ(Lyrsf_CFilter::IsTransitionName(c.text), c.transition) << c.text;
        EXPECT_EQ(Lyrsf_CFilter::GetNameNumber(c.text), c.number) << c.text;
    }
}

struct ScanStep {
    int result;
    V words;
};

void ExpectScan(const std::string& block, const std::vector<ScanStep>& steps) {
    Lyrsf_CStrScan scan;
    scan.SetText(block);
    for (size_t i = 0; i < steps.size(); ++i) {
        CStringList words;
        EXPECT_EQ(scan.ScanLine(words), steps[i].result) << "step " << i << " of " << block;
        EXPECT_EQ(V(words.begin(), words.end()), steps[i].words) << "step " << i << " of " << block;
    }
}

TEST(LyrsfStrScan, InfoLines) {
    ExpectScan("FROM= 3\nCOORD= 10 20 30 40\n",
               {{1, {"3"}}, {3, {"10", "20", "30", "40"}}, {0, {}}, {0, {}}});
    ExpectScan("\n\nTO= 7\n", {{2, {"7"}}, {0, {}}});
    ExpectScan("CMT= a  b\nSTEP= 4\nTO= 9", {{4, {"a", "", "b"}}, {10, {"STEP=", "4"}}, {0, {}}});
    ExpectScan("FROM= 1\r\nTO=\r\n", {{1, {"1\r"}}, {10, {"TO=\r"}}});  // the CR stays with the line
    ExpectScan("COORD=\n", {{3, {}}});
    ExpectScan(" FROM= 1\n", {{10, {"", "FROM=", "1"}}});
    ExpectScan("", {{0, {}}});
}

TEST(LyrsfStrScan, LastLineWithoutLineFeedStaysUnread) {
    Lyrsf_CStrScan scan;
    scan.SetText("TO= 2\nFROM= 5");
    CStringList words{"kept"};
    EXPECT_EQ(scan.ScanLine(words), 2);
    EXPECT_EQ(V(words.begin(), words.end()), (V{"kept", "2"}));
    EXPECT_EQ(scan.ScanLine(words), 0);
    EXPECT_EQ(scan.GetText(), "FROM= 5");
}

}  // namespace
