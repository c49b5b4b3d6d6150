// The timing and versions pages of the on-line diagnosis without a target:
// the state table, the cycle values taken from the system variables, and
// the dates in local time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "debugger/debug/Wib_CResDiagnostic.h"
#include "workbench/dialogs/Zam_CDiagnosticSheet.h"
#include "workbench/dialogs/Zam_CPropTiming.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"

namespace diagnosis_pages_test {

class DiagnosisPagesTest : public ::testing::Test {
protected:
    void SetUp() override { zamtest::EnsureApplication(); }
    static std::unique_ptr<Wib_CVarSystemData> Record(const char* name, const char* value) {
        auto record = std::make_unique<Wib_CVarSystemData>();
        record->PutVarSystemName(name);
        record->PutVarSystemValue(value);
        return record;
    }
};

TEST_F(DiagnosisPagesTest, TheResourceStateShowsItsTextAndStatesZeroAndOneTheCode) {
    struct Case {
        int32_t state;
        const char* text;
        const char* code;  // after a refresh that said "Yes"
    };
    const Case cases[] = {
        {0, "NOT RUNNING", "No"},  {1, "NOT RUNNING", "Yes"},    {2, "READY", "Yes"},
        {3, "RUNNING", "Yes"},     {4, "CYCLE TO CYCLE", "Yes"}, {5, "BREAK POINT", "Yes"},
        {6, "NOT RUNNING", "Yes"}, {7, "STEPPING", "Yes"},       {8, "NOT RUNNING", "Yes"},
        {-1, "FATAL ERROR", "Yes"}, {-2, "STEPPING ERROR", "Yes"}, {-4, "STEPPING ERROR", "Yes"},
        {-5, "NOT RUNNING", "Yes"},
    };
    for (const Case& c : cases) {
        Zam_CPropTiming page;
        page.RefreshTiming({}, true, false, nullptr, "Config1", "Res1");
        page.ShowResourceState(c.state);
        EXPECT_EQ(page.Shown("state"), c.text) << c.state;
        EXPECT_EQ(page.Shown("code"), c.code) << c.state;
    }
}

TEST_F(DiagnosisPagesTest, TheCycleValuesComeFromTheSystemVariablesAndAMissingOneKeepsItsText) {
    auto current = Record("__SYSVA_TCYCURRENT", "12"), maximum = Record("__SYSVA_TCYMAXIMUM", "31"),
         overflow = Record("__SYSVA_TCYOVERFLOW", "2"), programmed = Record("__SYSVA_TCYCYCTIME", "50"),
         mode = Record("__SYSVA_RESMODE", "3"), other = Record("__SYSVA_RESNAME", "RES1");
    Zam_CPropTiming page;
    page.RefreshTiming({other.get(), current.get(), maximum.get(), overflow.get(), programmed.get(), mode.get()},
                       false, false, nullptr, "Config1", "Res1");
    EXPECT_EQ(page.Shown("current"), "12");
    EXPECT_EQ(page.Shown("maximum"), "31");
    EXPECT_EQ(page.Shown("overflow"), "2");
    EXPECT_EQ(page.Shown("programmed"), "50");
    EXPECT_EQ(page.Shown("state"), "RUNNING");
    EXPECT_EQ(page.Shown("code"), "No");
    // The next refresh lacks the maximum; a mode that is no number is 0.
    auto later = Record("__SYSVA_TCYCURRENT", "14"), badMode = Record("__SYSVA_RESMODE", "x");
    page.RefreshTiming({later.get(), badMode.get()}, true, false, nullptr, "Config1", "Res1");
    EXPECT_EQ(page.Shown("current"), "14");
    EXPECT_EQ(page.Shown("maximum"), "31");
    EXPECT_EQ(page.Shown("state"), "NOT RUNNING");
    EXPECT_EQ(page.Shown("code"), "No") << "state 0 says the code is not there";
}

TEST_F(DiagnosisPagesTest, DatesAreShownInLocalTimeWithTheDayOfThatInstant) {
    const char* saved = std::getenv("TZ");
    const std::string kept = saved ? saved : "";
    struct Case {
        const char* zone;
        uint32_t seconds;
        const char* shown;
    };
    const Case cases[] = {
        {"UTC0", 0, "00:00:00 01-Jan-1970"},
        // 23:10 UTC on 30 December 2024 is the next day in Paris...
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1735600200, "00:10:00 31-Dec-2024"},
        // ...and still the same day in New York, five hours earlier.
        {"EST5EDT,M3.2.0,M11.1.0", 1735600200, "18:10:00 30-Dec-2024"},
        // Summer time.
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1719788400, "01:00:00 01-Jul-2024"},
    };
    for (const Case& c : cases) {
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        EXPECT_EQ(Zam_CDiagVersions::FormatDate(c.seconds), c.shown) << c.zone;
    }
    if (saved)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST_F(DiagnosisPagesTest, VersionsThatCannotBeReadAreNotAvailable) {
    Zam_CDiagVersions page([] { return nullptr; });
    page.SetNames("Config1", "Res1");
    page.OnInitDialog();
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(page.Text(row, 0), "") << row;
        EXPECT_EQ(page.Text(row, 1), row < 2 ? "Not available" : "") << row;
        EXPECT_EQ(page.Text(row, 2), "") << row;
    }
}

}  // namespace diagnosis_pages_test
