// The checks of an import row: the dimension parser and the cell checks
// with their exact reasons.
#include <gtest/gtest.h>

#include "tools/ferrun/Ferrun_Checks.h"
#include "tools/ferrun/Ferrun_Text.h"

namespace ferrun {
namespace {

// Fixes which texts the parser takes, how many ranges it finds and which message it gives. Text
// without a closing bracket, such as [1..10, passes with no range at all, and [5..1] passes as one
// range, so the order of the bounds is not judged here. A bound too large for int32_t and a list
// with too many ranges share message 270.
TEST(FerrunDimension, ParserCases) {
    struct Case {
        const char* text;
        bool ok;
        size_t count;
        int message;  // 0: none
    } cases[] = {
        {"[1..10]", true, 1, 0},
        {"[0..3,1..2,5..9]", true, 3, 0},
        {"0", true, 0, 0},
        {"", true, 0, 0},
        {"[1..10", true, 0, 0},
        {"[", true, 0, 0},
        {"[5..1]", true, 1, 0},
        {"[1..2][3..4]", false, 0, 264},
        {"[1..2,]", false, 0, 264},
        {"[1-2]", false, 0, 262},
        {"[ 1..2]", false, 0, 262},
        {"[-1..2]", false, 0, 262},
        {"1..2]", false, 0, 263},
        {"[1.2]", false, 0, 262},
        {"[1..2;", false, 0, 262},
        {"[1..2..3]", false, 0, 266},
        {"[1,2]", false, 0, 265},
        {"[1..99999999999]", false, 0, 270},
        {"[1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1,"
         "1..1]",
         false, 0, 270},
    };
    for (const Case& c : cases) {
        // The vectors and the error are new for each case, so nothing left by one case can satisfy
        // the next.
        std::vector<int32_t> lower, upper;
        std::string error;
        EXPECT_EQ(ParseDimension(c.text, lower, upper, error), c.ok) << c.text;
        // The number of bounds is compared only after a success; what the vectors hold after a
        // refusal is left open.
        if (c.ok) {
            EXPECT_EQ(lower.size(), c.count) << c.text;
        }
        // The message is built with the case's own text as its argument, so the test also holds
        // the parser to quoting the whole cell and not just the part it stopped at.
        EXPECT_EQ(error, c.message ? Msg(c.message, {c.text}) : "") << c.text;
    }
    std::vector<int32_t> lower, upper;
    std::string error;
    // The bounds come back as two parallel lists, one entry for each range: 1..10 and 0..5 give
    // the lower bounds 1, 0 and the upper bounds 10, 5.
    ASSERT_TRUE(ParseDimension("[1..10,0..5]", lower, upper, error));
    EXPECT_EQ(lower, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(upper, (std::vector<int32_t>{10, 5}));
}

// One staged cell checked by its column's keyword or validator.
TEST(FerrunRowChecks, CellsAndTheirReasons) {
    ColumnTable advanced(true), basic(false);
    // Keywords match in either case but only as whole words: write passes, while rite, E and Free
    // Write, which are pieces or joins of allowed words, do not. Number limits are tried on both
    // sides, such as 32 and 33 for the driver or 256 and 257 for the channel. An index is part of
    // a name, and a member after a dot has to start like a name, so s.1m fails as 1a does.
    struct Case {
        // Chooses the column table for the case. The wiring cases use the basic one, the others
        // the advanced one.
        bool basicLayout;
        int column;
        std::string value;
        bool ok;
        // Some reasons start with the column's header and some stand alone, as those for the
        // characters of a name do, so the full text is compared.
        std::string reason;
    } cases[] = {
        {false, kAttribute, "write", true, ""},
        {false, kAttribute, "rite", false, "Attribute " + Str(237)},
        {false, kAttribute, "E", false, "Attribute " + Str(237)},
        {false, kAttribute, "Free Write", false, "Attribute " + Str(237)},
        {false, kAttribute, "", true, ""},
        {false, kTrendCabSize, "5", false, "TrendCABSize " + Str(239)},
        {false, kTrendCabSize, "10", true, ""},
        {false, kTrendCabSize, "100", true, ""},
        {false, kTrendCabSize, "abc", false, "TrendCABSize " + Str(239)},
        {false, 23, "", true, ""},
        {false, kRetain, "yes", true, ""},
        {false, kRetain, "Y", false, "Retain " + Str(238)},
        {false, kAlias, std::string(127, 'a'), true, ""},
        {false, kName, "_a1", true, ""},
        {false, kName, "1a", false, Str(249)},
        {false, kName, "a-b", false, Str(250)},
        {false, kName, "a__b", false, Str(251)},
        {false, kName, "ab_", false, Str(252)},
        {false, kName, "Tank[2]", true, ""},
        {false, kName, "a[1,2].m_1", true, ""},
        {false, kName, "s.m.n", true, ""},
        {false, kName, "a[x]", false, Str(250)},
        {false, kName, "a[2", false, Str(250)},
        {false, kName, "s.1m", false, Str(249)},
        {false, kName, std::string(129, 'a'), false, "Name " + Str(236)},
        {false, 35, "00:00:01:000", true, ""},
        {false, 35, "00:60:00:000", false, Str(256)},
        {false, 35, "00:00:00:000", false, Str(256)},
        {false, kDriverNo, "33", false, "IODriverIDNum " + Msg(281, {"32"})},
        {false, kDriverNo, "32", true, ""},
        {false, kDriverNo, "-1", true, ""},
        {false, kChannel, "256", true, ""},
        {false, kChannel, "257", false, "IOChannel " + Msg(281, {"256"})},
        {false, kDeviceNo, "300", false, "IODeviceIDNum " + Msg(281, {"256"})},
        {true, kWiring, "%IX1.2.3", true, ""},
        {true, kWiring, "%IU3.7", true, ""},
        {true, kWiring, "%ix1", false, Msg(259, {"%ix1"})},
        {true, kWiring, "%IX1.2.3.4", false, Msg(259, {"%IX1.2.3.4"})},
        {true, kWiring, "0", true, ""},
    };
    for (const Case& c : cases) {
        StagedRow row;
        row[c.column] = {c.value, true};
        // The check holds a pointer to the staged row and not a copy, and its third field tells
        // whether the row is a defined word.
        RowCheck check{nullptr, &row, false, {}};
        const ColumnTable& columns = c.basicLayout ? basic : advanced;
        EXPECT_EQ(IsProcessValid(columns, {c.column}, check), c.ok) << columns[c.column].header << " " << c.value;
        // The reason has to be empty when the cell passes, so a check that succeeds but leaves a
        // message behind fails here too.
        EXPECT_EQ(check.error, c.reason) << columns[c.column].header << " " << c.value;
    }
    // A defined-word row is not checked beyond its own columns.
    StagedRow word;
    word[35] = {"", true};
    RowCheck wordCheck{nullptr, &word, true, {}};
    EXPECT_TRUE(IsProcessValid(advanced, {35}, wordCheck));
    // Checks rewrite what the writers get.
    StagedRow row;
    // Validators change the staged row itself through the pointer: yes becomes YES, and a wiring
    // of 0 becomes an empty text. The import's writers therefore depend on the checks having run
    // first.
    row[kRetain] = {"yes", true};
    row[kWiring] = {"0", true};
    RowCheck check{nullptr, &row, false, {}};
    EXPECT_TRUE(IsProcessValid(advanced, {kRetain}, check));
    EXPECT_EQ(row[kRetain].value, "YES");
    EXPECT_TRUE(IsProcessValid(basic, {kWiring}, check));
    EXPECT_EQ(row[kWiring].value, "");
}

// A STRING's size lies between 1 and 255 as the cell reads, unrounded: the
// import stores the size cut to a whole number, so "0.6" would become 0.
TEST(FerrunRowChecks, StringSizeOfAStringLiesBetween1And255) {
    // The size is compared as typed, so 255.4 is refused although cutting it would give 255. The
    // limits hold for STRING alone: a DINT with size 0 passes.
    ColumnTable advanced(true);
    struct Case {
        const char* type;
        const char* size;
        bool ok;
    } cases[] = {
        {"STRING", "0", false},   {"STRING", "256", false}, {"STRING", "", false},
        {"STRING", "1", true},    {"STRING", "255", true},  {"STRING", "0.6", false},
        {"STRING", "255.4", false}, {"DINT", "0", true},
    };
    for (const Case& c : cases) {
        StagedRow row;
        // The check of the size reads the type from the same row, so both cells are staged
        // although only the size column is checked.
        row[kDataType] = {c.type, true};
        row[kStringSize] = {c.size, true};
        RowCheck check{nullptr, &row, false, {}};
        EXPECT_EQ(IsProcessValid(advanced, {kStringSize}, check), c.ok) << c.type << " " << c.size;
        // Only the presence of a reason is tested here, not its wording.
        EXPECT_EQ(check.error.empty(), c.ok) << c.type << " " << c.size;
    }
}

// Levels switched on must fall strictly from the highest to the lowest: 100, 50, 10, 0 passes,
// while 100 against 100 fails even with the level between them not set. The two deviations follow
// the same rule, so 10 over 9 passes and 5 over 5 does not.
TEST(FerrunRowChecks, AlarmLevelsAndDeviations) {
    ColumnTable columns(true);
    auto check = [&](std::initializer_list<std::pair<int, const char*>> cells, std::string& reason) {
        StagedRow row;
        // The messages for levels and deviations name the variable, so the row needs a name for
        // the expected texts below.
        row[kName] = {"T", true};
        for (auto [c, v] : cells) row[c] = {v, true};
        RowCheck rc{nullptr, &row, false, {}};
        // Only columns 26 and 37 are passed, so their validators have to cover the whole group,
        // reading the other levels and the switches from the row.
        bool ok = IsProcessValid(columns, {26, 37}, rc);
        reason = rc.error;
        return ok;
    };
    std::string reason;
    EXPECT_FALSE(check({{25, "YES"}, {26, "100"}, {29, "YES"}, {30, "100"}}, reason));
    // The message names the two levels that clash, which here are not neighbours: the pair is
    // found across the unset level between them.
    EXPECT_EQ(reason, Msg(255, {"T", "AlarmHHValue", "AlarmLValue"}));
    EXPECT_TRUE(check({{25, "YES"}, {26, "100"}, {27, "YES"}, {28, "50"}, {29, "YES"}, {30, "10"}, {31, "YES"},
                       {32, "0"}},
                      reason));
    EXPECT_TRUE(check({{36, "YES"}, {37, "10"}, {38, "YES"}, {39, "9"}}, reason));
    EXPECT_FALSE(check({{36, "YES"}, {37, "5"}, {38, "YES"}, {39, "5"}}, reason));
    EXPECT_EQ(reason, Msg(257, {"T"}));
    // A level that is no number fails the row instead of being read as 0.
    EXPECT_FALSE(check({{25, "YES"}, {26, "high"}, {27, "YES"}, {28, "5"}}, reason));
}

}  // namespace
}  // namespace ferrun
