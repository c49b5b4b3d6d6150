// The command line, message filling, time texts and the column table.
#include <gtest/gtest.h>

#include "tools/ferrun/Ferrun_Columns.h"
#include "tools/ferrun/Ferrun_Text.h"

namespace ferrun {
namespace {

TEST(FerrunCommandLine, FieldsGiveDatabaseModeAndLayout) {
    struct Case {
        const char* argument;
        const char* path;
        const char* mode;
        bool advanced;
    } cases[] = {
        {"/p/PrjLibrary.mdb,i", "/p/PrjLibrary.mdb", "i", true},
        {"/p/PrjLibrary.mdb,e,0", "/p/PrjLibrary.mdb", "e", false},
        {"/p/PrjLibrary.mdb,e, 0", "/p/PrjLibrary.mdb", "e", false},
        {"/p/PrjLibrary.mdb,e,x", "/p/PrjLibrary.mdb", "e", true},
        {"/p/PrjLibrary.mdb,e,2", "/p/PrjLibrary.mdb", "e", true},
        {"/p/PrjLibrary.mdb,E", "/p/PrjLibrary.mdb", "E", true},
        {"/p/PrjLibrary.mdb", "/p/PrjLibrary.mdb", "e", true},
        {"", "", "e", true},
        {"/p/a.mdb,e,0,extra", "/p/a.mdb", "e", false},
    };
    for (const Case& c : cases) {
        StartOptions o = ParseCommandLine(c.argument);
        EXPECT_EQ(o.databasePath, c.path) << c.argument;
        EXPECT_EQ(o.mode, c.mode) << c.argument;
        EXPECT_EQ(o.advanced, c.advanced) << c.argument;
    }
}

TEST(FerrunText, FormatStringFillsMarksInOrder) {
    EXPECT_EQ(FormatString("Wrong parameter: %s", {"E"}), "Wrong parameter: E");
    EXPECT_EQ(FormatString("Wrong parameter: %s", {}), "Wrong parameter: %s");
    EXPECT_EQ(FormatString("%s and %s", {"a"}), "a and %s");
    // A value that holds a mark is not filled again.
    EXPECT_EQ(FormatString("%s-%s", {"%s", "b"}), "%s-b");
    EXPECT_EQ(Msg(202, {"E"}), "Неправильный параметр: E");
}

TEST(FerrunText, TimeTextsBothWays) {
    EXPECT_EQ(MsToTimeText(1000), "00:00:01:000");
    EXPECT_EQ(MsToTimeText(0), "00:00:00:000");
    EXPECT_EQ(MsToTimeText(100LL * 3600000 + 61001), "100:01:01:001");
    EXPECT_EQ(TimeTextToMs("00:00:01:000"), 1000);
    EXPECT_EQ(TimeTextToMs("00:00:00:5"), 5);
    EXPECT_EQ(TimeTextToMs("01:02:03:004"), 3723004);
}

TEST(FerrunColumns, LayoutsAndPrerequisites) {
    ColumnTable basic(false), advanced(true);
    EXPECT_EQ(basic.Count(), 16);
    EXPECT_EQ(basic[16].header, "Wiring");
    EXPECT_EQ(advanced.Count(), 49);
    EXPECT_EQ(advanced[49].header, "TrendHistorical");
    EXPECT_EQ(advanced[24].header, "AlarmHysteresis");
    EXPECT_EQ(advanced.Prerequisites(24), (std::array<int, 4>{25, 27, 29, 29}));
    EXPECT_EQ(advanced.Prerequisites(32), (std::array<int, 4>{25, 0, 0, 0}));
    EXPECT_EQ(advanced.Find("data type"), 5);
    EXPECT_EQ(advanced.Find(" Name"), 0);
    EXPECT_EQ(basic.Find("IOChannel"), 0);
}

}  // namespace
}  // namespace ferrun
