// The timing and versions pages of the on-line diagnosis without a target:
// the state table, the cycle values taken from the system variables, and
// the dates in local time; the names of locked variables as the locked
// variables page resolves them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/server/Ruk_CDataServer.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/Wib_CResDiagnostic.h"
#include "workbench/dialogs/Zam_CDiagnosticSheet.h"
#include "workbench/dialogs/Zam_CPropTiming.h"
#include "platform/testsupport/TestEnv.h"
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

// A locked name, whether it resolves, whether it is an I/O variable and
// what the locked-variables page shows for it.
struct LockedCase {
    const char* raw;
    bool ok, io;
    const char* display;
};

template <std::size_t N>
void ExpectResolved(Zam_CLockUnLockVar& page, const LockedCase (&cases)[N]) {
    for (const LockedCase& c : cases) {
        const Zam_CLockUnLockVar::Resolved resolved = page.Resolve(c.raw);
        EXPECT_EQ(resolved.ok, c.ok) << c.raw;
        if (!c.ok) continue;
        EXPECT_EQ(resolved.io, c.io) << c.raw;
        EXPECT_EQ(resolved.display, c.display) << c.raw;
    }
}

// The resource's variables, block parameters and POUs: TIMER1 an instance
// of TON (100), FB1 and LFB (local to a program) instances of MYFB (200),
// whose T1 is a TON; SFC1 an instance of the SFC block SFCB (300), whose
// child block STEPB (301) has a member V.
TEST_F(DiagnosisPagesTest, LockedNamesResolveToTheirVariableOrBlockMember) {
    plat::testsupport::TestEnv env;
    env.WriteFile("Prj/Config1/Res1/Res1_SymbolsDebug.xtc",
                  "[MAIN]\nRESOURCE=RES1,0x1\n[POU]\nP1=MAIN,P,1,0,0\nP2=MYFB,B,16,0,0\n"
                  "[TYPE]\nT1=BOOL,0,1,1\nT2=INT,0,2,7\nT3=MYFB,2,16,99,0\n"
                  "[VARIABLE]\nV1=__DEL__OLD,0,0x10,1,0,0,2,X,X,X,0,N\n"
                  "V2=__DEL__OLDIN,0,0x12,2,0,0,1,I,R,X,0,N\n"
                  "V3=__DEL__OLDFB,0,0x20,3,0,0,3,X,X,X,0,N\n");
    Zam_CLockUnLockVar page("Config1", "Res1", [] { return nullptr; });
    page.SetTables({{"COUNT", 1, 1, 0, 7},
                    {"TIMER1", 1, 2, 0, 100},
                    {"FB1", 1, 2, 0, 200},
                    {"LFB", 2, 2, 0, 200},
                    {"LOCALV", 2, 1, 0, 7},
                    {"IOIN", 1, 1, 1, 1},
                    {"SFC1", 1, 2, 0, 300}},
                   {{200, "T1", 2, 100}, {200, "X", 1, 7}, {100, "Q", 1, 1}},
                   {{200, "MYFB", 3, 2, 0}, {301, "STEPB", 3, 1, 300}}, env.Path("Prj"));
    const LockedCase cases[] = {
        {"COUNT", true, false, "COUNT"},
        {"count", true, false, "count"},
        {"TIMER1.ET", true, false, "TIMER1.ET"},
        // Through FB1's own TON to its output.
        {"FB1.T1.Q", true, false, "FB1.T1.Q"},
        {"FB1.X[3]", true, false, "FB1.X"},
        {"FB1", false, false, ""},
        {"LFB.T1.Q@PRG1", true, false, "LFB.T1.Q@PRG1"},
        {"LFB.T1.Q", false, false, ""},  // a local needs its program
        {"LOCALV@PRG1", true, false, "LOCALV@PRG1"},
        {"SFC1.__STEPB.V", true, false, "SFC1.__STEPB.V"},
        {"IOIN", true, true, "IOIN"},
        {"NOPE", false, false, ""},
        // Deleted from the project, still in the symbols file.
        {"__DEL__OLD", true, false, "__DEL__OLD"},
        {"__DEL__OLDIN", true, true, "__DEL__OLDIN"},
        {"__DEL__OLDFB.T1.Q", true, false, "__DEL__OLDFB.T1.Q"},
        {"__DEL__GONE", false, false, ""},
    };
    ExpectResolved(page, cases);
    // Without a symbols file no deleted variable resolves.
    page.SetTables({}, {}, {}, env.Path("Nowhere"));
    EXPECT_FALSE(page.Resolve("__DEL__OLD").ok);
}

// A debugger whose target reports two locked variables and refuses to
// unlock the I/O ones.
class RefusingIoUnlockDebug : public Wib_CDebug {
public:
    Wib_CStringList locked{"COUNT", "TIMER1.ET"};
    int nonIoUnlocks = 0;
    uint16_t GetIOLockVarList(std::string, std::string, Wib_CStringList* names, int32_t) override {
        names->insert(names->end(), locked.begin(), locked.end());
        return 20;
    }
    bool UnlockAllIO(std::string, std::string) override { return false; }
    bool UnlockAllNonIO(std::string, std::string) override {
        ++nonIoUnlocks;
        locked.clear();
        return true;
    }
};

// "Unlock All" asks for both unlocks even when the I/O one fails, and then
// leaves the list as it was.
TEST_F(DiagnosisPagesTest, UnlockAllAsksForBothUnlocksAndKeepsTheListWhenOneFails) {
    RefusingIoUnlockDebug debug;
    Zam_CLockUnLockVar page("Config1", "Res1", [&debug] { return &debug; });
    page.OnInitDialog();
    page.show();
    QListWidget* list = page.GetList();
    ASSERT_EQ(list->count(), 2);
    QTest::mouseClick(page.GetUnlockAllButton(), Qt::LeftButton);
    EXPECT_EQ(debug.nonIoUnlocks, 1);
    EXPECT_EQ(list->count(), 2);
}

// The sample's Res1 with an eight-input board placed at index 0: its
// channels are free but the first, which holds the declared input Count.
class LockedIoNamesTest : public zamsheet::SampleSheetTest {};

TEST_F(LockedIoNamesTest, TheImplicitVariableOfAFreeChannelGoesByTheChannelsName) {
    OpenSample();
    Ruk_CDataServer* server = Project().GetDataServer();
    ASSERT_NE(server, nullptr);
    Ruk_CTInstanceOfDevice board;
    board.m_RefDevice = 1;  // DI8
    board.m_RefResource = resource_->GetReference();
    board.m_Index = 0;
    board.m_NbOfChannels = 8;
    board.m_Order = 1;
    ASSERT_EQ(server->DsAddOrPutDevice(board, 0), 1);
    const std::string database = install_.SampleDatabase();
    const int32_t count = static_cast<int32_t>(zamsheet::Query(database, "SELECT RefSymbols FROM Symbols WHERE Name = 'Count'"));
    const int32_t first = static_cast<int32_t>(zamsheet::Query(database, "SELECT RefSymbols FROM Symbols WHERE Name = '_IO_IX0_0'"));
    ASSERT_EQ(server->DsWireVariable(count, first), 1);
    // An implicit input that no channel holds.
    zamsheet::Execute(database, "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
                                "RefAttribute, RefDirection, Wiring) VALUES ('_IO_IX9_0', 4, " +
                                    std::to_string(resource_->GetReference()) + ", 1, 1, 1, 1, '%IX9.0')");

    Zam_CLockUnLockVar page("Config1", "Res1", [] { return nullptr; });
    page.SetResource(resource_);
    page.LoadTables();
    const LockedCase cases[] = {
        {"_IO_IX0_1", true, true, "%IX0.1"},
        {"_io_ix0_7", true, true, "%IX0.7"},
        {"Count", true, false, "Count"},  // wired, but declared internal: its own name
        {"_IO_IX0_0", false, false, ""},  // the channel's implicit variable went with the wiring
        {"_IO_IX9_0", true, true, "_IO_IX9_0"},
        {"_IO_IX0_8", false, false, ""},
    };
    ExpectResolved(page, cases);
}

}  // namespace diagnosis_pages_test
