/*
 * Exercises the step debugger against a small project on disk and a scripted target. The fixture
 * builds a configuration, a resource and two programs; the debugger resolves breakpoints through
 * their step files, keeps them in a table, stores the table in Breakpoints.lst and compares it
 * with what the target reports. A test that needs a target passes a FakeDebug to SetDebug, often
 * after adding breakpoints so that those additions do not reach it. Results are checked from three
 * sides: the returned status, the table entries read with GetAt, and the calls the fake has
 * recorded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "projectmodel/Zam_IDebugClient.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "platform/testsupport/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Fixtures are copied from here into the test's own folder, so a test can delete or replace its
// copy and leave the source tree as it was.
const std::string kStepFixtures = std::string(VELMORA_TEST_SOURCE_DIR) + "/tests/fixtures/step";

// One add or remove request as the target received it. The position is the entry's index in the
// step file, not its numbers: adding 6, 12 of MAIN is recorded as position 2. The defaulted
// comparison lets whole lists be compared, order included.
struct TargetCall {
    std::string configuration;
    std::string resource;
    uint16_t pou;
    uint32_t position;
    bool operator==(const TargetCall&) const = default;
};

// The debugger client as the step debugger sees it: records what it is
// asked and answers from per-resource breakpoint lists.
class FakeDebug : public Zam_IDebugClient {
public:
    int AddBreakpoint(const std::string& c, const std::string& r, uint16_t pou,
                      uint32_t position) override {
        // Recorded before the answer is given, so a refused request appears in the list as well.
        added.push_back({c, r, pou, position});
        return accept;
    }
    int RemoveBreakpoint(const std::string& c, const std::string& r, uint16_t pou,
                         uint32_t position) override {
        removed.push_back({c, r, pou, position});
        return 1;
    }
    // Serves a list in pages. With 150 entries, chunk 40 and a request for 100 from 0, it hands
    // out 40, reports 150 in next and answers ZAM_BKPLIST_PARTIAL. A resource without a key in
    // lists gives ZAM_BKPLIST_FAILED, while a key with an empty list gives ZAM_BKPLIST_COMPLETE
    // with a count of 0; tests depend on that difference.
    uint16_t GetBreakPointList(const std::string& c, const std::string& r, uint16_t, uint16_t start,
                               uint16_t max, Zam_TargetBreakpoint* list, int32_t* count,
                               int32_t* next) override {
        *count = 0;
        *next = 0;
        // Comes before the lookup so that failed requests are counted too.
        requests.push_back({start, max});
        auto it = lists.find(c + ":" + r);
        if (it == lists.end()) return ZAM_BKPLIST_FAILED;
        const std::vector<Zam_TargetBreakpoint>& all = it->second;
        int32_t n = 0;
        // Hands out at most `chunk` entries per request, never more than asked.
        for (size_t i = start; i < all.size() && n < max && n < chunk; ++i) list[n++] = all[i];
        *count = n;
        *next = static_cast<int32_t>(all.size());
        // Partial refers to the whole list, not to the room the caller has. Start 80 plus 20
        // entries is 100 of 150 and still partial, so a caller whose table is full has to stop by
        // itself.
        return start + n < static_cast<int32_t>(all.size()) ? ZAM_BKPLIST_PARTIAL
                                                            : ZAM_BKPLIST_COMPLETE;
    }
    int GetSimulateMode() override { return simulate; }

    int accept = 1;
    int simulate = 0;
    // Large enough that one request returns a whole list; a test lowers it to force paging.
    int32_t chunk = 1000;
    std::vector<TargetCall> added;
    std::vector<TargetCall> removed;
    std::vector<std::pair<uint16_t, uint16_t>> requests;
    // Keyed by configuration and resource name joined with a colon, as in "Config1:RES1". The
    // lookup is case-sensitive, so the debugger has to ask with the names of the project elements.
    std::map<std::string, std::vector<Zam_TargetBreakpoint>> lists;
};

// Builds a breakpoint in one of two forms. With index 0 it is known by its numbers, as in 6, 12;
// with both numbers 0 and an index it is known by its place in the step file. Removal also takes
// it as a pattern.
Zam_SBreakPoint Bp(int32_t config, int32_t resource, int32_t pou, int32_t n1, int32_t n2,
                   int32_t index = 0) {
    Zam_SBreakPoint bp;
    bp.lConfigRef = config;
    bp.lResourceRef = resource;
    bp.lPOURef = pou;
    bp.lNumber1 = n1;
    bp.lNumber2 = n2;
    bp.lIndex = index;
    return bp;
}

// A project with configuration "Config1" (3), resource "RES1" (7) and the
// programs MAIN (12, POU number 7) and AUX (13, POU number 8). MAIN's step
// file lies in folders whose case differs from the element names.
class StepDebugTest : public ::testing::Test {
protected:
    // The order counts: AddProgram attaches to resource, so the configuration and resource must
    // exist first, and the debugger is created last, on the finished project.
    void SetUp() override {
        folder = env.Path("Proj");
        fs::create_directories(folder + "/config1/Res1");
        // Only MAIN gets a step file. The tests rely on its three entries: 5, 10 at index 1, 6, 12
        // at index 2 and the closing 0, -1 at index 3.
        fs::copy_file(kStepFixtures + "/MAIN.stp", folder + "/config1/Res1/Main.stp");
        project = std::make_unique<Zam_CProject>(nullptr, 1, "Proj", "", "", "", "", 0);
        project->SetProjectFolder(folder);
        config = Add(
            new Zam_CProjectElement(project.get(), 3, "Config1", "", "", ZAM_TYPE_CONFIGURATION),
            project.get());
        resource =
            Add(new Zam_CProjectElement(config, 7, "RES1", "", "", ZAM_TYPE_RESOURCE), config);
        main = AddProgram(12, "MAIN", 7);
        aux = AddProgram(13, "AUX", 8);
        debugger = std::make_unique<Zam_CStepDebug>(project.get());
    }

    // The constructors are told their parent, and AddChildren then enters the element in the
    // parent's child list. The concrete type is returned so that callers need no cast.
    template <class T>
    static T* Add(T* element, Zam_CNode* parent) {
        parent->AddChildren(element);
        return element;
    }
    Zam_CProgram* AddProgram(int32_t reference, const std::string& name, int32_t pouNumber) {
        auto* program =
            new Zam_CProgram(resource, reference, name, "", "", 1, 0, "", 0, 1, 0, 0, 0);
        // The reference identifies a program within the project, the POU number identifies it to
        // the target. Keeping them different, 12 and 7 for MAIN, makes a mix-up of the two visible
        // in the expectations.
        program->SetPOUNumber(pouNumber);
        resource->AddChildren(program);
        return program;
    }
    std::string BreakpointFile() const { return folder + "/Breakpoints.lst"; }

    // Members are destroyed in reverse order: the debugger goes first, then the project it points
    // to, and the environment with the folder last. Moving a declaration changes that order.
    plat::testsupport::TestEnv env;
    std::string folder;
    std::unique_ptr<Zam_CProject> project;
    Zam_CProjectElement* config = nullptr;
    Zam_CProjectElement* resource = nullptr;
    Zam_CProgram* main = nullptr;
    Zam_CProgram* aux = nullptr;
    std::unique_ptr<Zam_CStepDebug> debugger;
};

// ---------------------------------------------------------------------------
// Step files

TEST(StepFileTest, ReadsOnlyFilesWithExactlyTheAnnouncedEntries) {
    plat::testsupport::TestEnv env;
    // The announced number counts the closing 0, -1 as well: 3 stands for two steps and the
    // closing entry. A line without a comma is skipped and not counted, while a line with a comma
    // but a bad number makes the read fail.
    const struct {
        const char* content;
        int ok;
    } cases[] = {
        {"3\n5, 10, S1, first step\n6, 12, S2\nno comma here\n0, -1\n", 1},
        {"\t 2\r\n1,2\r\n0,-1\r\n", 1},
        {"3\n5, 10\n0, -1\n", 0},  // an entry missing
        {"1\n5, 10\n0, -1\n", 0},  // one entry too many
        {"0\n", 0},                // no entries announced
        {"-4\n0, -1\n", 0},
        {"many\n0, -1\n", 0},                  // garbage count
        {"99999999999999999999\n0, -1\n", 0},  // count out of range
        {"2\nfive, 10\n0, -1\n", 0},           // garbage number
        {"2\n5x, 10\n0, -1\n", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        // A new object for each case, so that an empty result cannot be left over from the case
        // before.
        Zam_CStepFile file;
        EXPECT_EQ(file.Read(env.WriteFile("a.stp", c.content)), c.ok) << c.content;
        if (!c.ok) {
            // A failed read must not expose what was parsed so far: "3" followed by 5, 10 and 0,
            // -1 has two good entries, yet the count is 0.
            EXPECT_EQ(file.GetCount(), 0) << c.content;
        }
    }
    Zam_CStepFile file;
    ASSERT_EQ(file.Read(env.WriteFile("b.stp", "3\n5, 10, S1, a, b\n6, 12\n0, -1\n")), 1);
    EXPECT_EQ(file.GetEntry(1)->strText1, "S1");
    // The fourth field takes the rest of the line, so a comma inside it does not split it.
    EXPECT_EQ(file.GetEntry(1)->strText2, "a, b");
    // Entries are numbered from 1, which leaves 0 free to mean not found. With three entries, 0
    // and 4 both lie outside the range and give null.
    EXPECT_EQ(file.FindEntry(6, 12), 2);
    EXPECT_EQ(file.FindEntry(6, 11), 0);
    EXPECT_EQ(file.GetEntry(0), nullptr);
    EXPECT_EQ(file.GetEntry(4), nullptr);
    EXPECT_EQ(file.Read(env.Path("missing.stp")), 0);
}

TEST_F(StepDebugTest, ResolvesBetweenNumbersAndIndex) {
    // By numbers: the index of the first entry that has both.
    Zam_SBreakPoint bp = Bp(3, 7, 12, 6, 12);
    ASSERT_EQ(debugger->ResolveBreakpoint(bp, nullptr), 1);
    EXPECT_EQ(bp.lIndex, 2);
    // Resolving also fills in the program's POU number, the one the target knows it by.
    EXPECT_EQ(bp.lPOUNumber, 7);
    // Entry 2 has the same first number but 12 as its second; one matching number is not enough.
    bp = Bp(3, 7, 12, 6, 13);
    EXPECT_EQ(debugger->ResolveBreakpoint(bp, nullptr), 0);

    // By index: the numbers of that entry, and the last entry before the closing one.
    const struct {
        int32_t index;
        int ok;
        int32_t n1, n2;
    } cases[] = {{3, 1, 0, -1}, {1, 1, 5, 10}, {4, 0, 0, 0}, {0, 0, 0, 0}, {-1, 0, 0, 0}};
    for (const auto& c : cases) {
        Zam_SBreakPoint byIndex = Bp(3, 7, 12, 0, 0, c.index);
        // The starting value occurs nowhere in the step file, so a call that did not write it
        // would be noticed.
        int32_t last = 99;
        EXPECT_EQ(debugger->ResolveBreakpoint(byIndex, &last), c.ok) << c.index;
        if (!c.ok) continue;
        EXPECT_EQ(byIndex.lNumber1, c.n1);
        EXPECT_EQ(byIndex.lNumber2, c.n2);
        // The second number of the entry before the closing one, 6, 12. It is the same whichever
        // index is asked for, even for the closing entry itself.
        EXPECT_EQ(last, 12);
    }
    // AUX has no step file; an unknown resource resolves nothing.
    bp = Bp(3, 7, 13, 6, 12);
    EXPECT_EQ(debugger->ResolveBreakpoint(bp, nullptr), 0);
    bp = Bp(3, 8, 12, 6, 12);
    EXPECT_EQ(debugger->ResolveBreakpoint(bp, nullptr), 0);
}

// ---------------------------------------------------------------------------
// Breakpoint file

TEST_F(StepDebugTest, BreakpointFileRoundTrip) {
    fs::copy_file(kStepFixtures + "/Breakpoints.lst", BreakpointFile());
    debugger->Load();
    ASSERT_EQ(debugger->GetCount(), 1);  // the four-number line is skipped
    const Zam_SBreakPoint* bp = debugger->GetAt(0);
    EXPECT_EQ(bp->lConfigRef, 3);
    EXPECT_EQ(bp->lResourceRef, 7);
    EXPECT_EQ(bp->lPOURef, 12);
    EXPECT_EQ(bp->lNumber1, 4);
    EXPECT_EQ(bp->lNumber2, 9);
    EXPECT_EQ(bp->nStatus, ZAM_BKP_SET);
    // The pair 4, 9 is not in MAIN's step file, yet the entry is kept as set and has index 0:
    // loading takes the line as it stands and does not resolve it.
    EXPECT_EQ(bp->lIndex, 0);

    // Removed first, so the text read back can only come from Save.
    fs::remove(BreakpointFile());
    debugger->Save();
    // Only the three references and the two numbers are stored; status and index do not survive a
    // save.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(BreakpointFile()), "3 7 12 4 9\n");
}

TEST_F(StepDebugTest, LoadSkipsBadLinesAndUnknownPOUs) {
    // The upper-case name shows that the file is found whatever its case. Of the five lines, the
    // first has no numbers, the second has one out of range and the third names the unknown POU
    // 99. The fourth is accepted despite its leading space, tab and trailing text, so two entries
    // remain.
    env.WriteFile(
        "Proj/BREAKPOINTS.LST",
        "garbage\n3 7 12 99999999999 9\n3 7 99 1 2\n 3\t7 13 5 10 trailing\n3 7 12 6 12\n");
    debugger->Load();
    ASSERT_EQ(debugger->GetCount(), 2);
    EXPECT_EQ(debugger->GetAt(0)->lPOURef, 13);
    EXPECT_EQ(debugger->GetAt(1)->lNumber2, 12);

    // A missing file empties the table.
    fs::remove(folder + "/BREAKPOINTS.LST");
    debugger->Load();
    EXPECT_EQ(debugger->GetCount(), 0);
}

// ---------------------------------------------------------------------------
// Adding and removing

TEST_F(StepDebugTest, AddBreakpointStatuses) {
    EXPECT_EQ(debugger->AddBreakpoint(Bp(3, 7, 12, 6, 12), 0), ZAM_BKP_SET);
    EXPECT_EQ(debugger->AddBreakpoint(Bp(3, 7, 12, 6, 12), 0), ZAM_BKP_ALREADY_IN_TABLE);
    EXPECT_EQ(debugger->AddBreakpoint(Bp(3, 7, 99, 6, 12), 0), ZAM_BKP_POU_NOT_FOUND);
    EXPECT_EQ(debugger->AddBreakpoint(Bp(4, 7, 12, 6, 12), 0), ZAM_BKP_POU_NOT_FOUND);
    // The duplicate and the two unknown addresses were refused without leaving an entry.
    EXPECT_EQ(debugger->GetCount(), 1);

    // Debugging: resolved against the step file; a step it lacks is kept with status 2.
    EXPECT_EQ(debugger->AddBreakpoint(Bp(3, 7, 12, 5, 10), 1), ZAM_BKP_SET);
    EXPECT_EQ(debugger->GetAt(1)->lIndex, 1);
    EXPECT_EQ(debugger->AddBreakpoint(Bp(3, 7, 12, 5, 11), 1), ZAM_BKP_NOT_IN_STEP_FILE);
    // Known by its index: the numbers come from the step file.
    EXPECT_EQ(debugger->AddBreakpoint(Bp(3, 7, 12, 0, 0, 2), 0), ZAM_BKP_SET);
    // This entry ends up with the same numbers as entry 0 but was not reported as a duplicate,
    // since it was given by index with both numbers 0.
    EXPECT_EQ(debugger->GetAt(3)->lNumber1, 6);
    EXPECT_EQ(debugger->GetAt(3)->lNumber2, 12);
    EXPECT_EQ(debugger->GetCount(), 4);
}

TEST_F(StepDebugTest, TargetRefusalKeepsTheBreakpointWithStatus1) {
    FakeDebug target;
    debugger->SetDebug(&target);
    target.accept = 0;
    EXPECT_EQ(debugger->AddBreakpoint(Bp(3, 7, 12, 6, 12), 1), ZAM_BKP_NOT_SET_ON_TARGET);
    ASSERT_EQ(debugger->GetCount(), 1);
    EXPECT_EQ(debugger->GetAt(0)->nStatus, ZAM_BKP_NOT_SET_ON_TARGET);
    target.accept = 1;
    EXPECT_EQ(debugger->AddBreakpoint(Bp(3, 7, 12, 5, 10), 1), ZAM_BKP_SET);
    // Both requests reached the target, the refused one first. They carry the POU number 7 instead
    // of the reference 12, and the step file positions of 6, 12 and 5, 10.
    std::vector<TargetCall> expected{{"Config1", "RES1", 7, 2}, {"Config1", "RES1", 7, 1}};
    EXPECT_EQ(target.added, expected);
    // A breakpoint known by its index is not sent to the target.
    debugger->AddBreakpoint(Bp(3, 7, 12, 0, 0, 3), 1);
    EXPECT_EQ(target.added.size(), 2u);
}

TEST_F(StepDebugTest, RemoveBreakpointByPattern) {
    FakeDebug target;
    // Added before the target is attached, so the fake has no part in these three.
    debugger->AddBreakpoint(Bp(3, 7, 12, 6, 12), 1);
    debugger->AddBreakpoint(Bp(3, 7, 12, 5, 10), 1);
    debugger->AddBreakpoint(Bp(3, 7, 13, 1, 2), 0);
    debugger->SetDebug(&target);

    // By second number: the first number is not compared.
    EXPECT_EQ(debugger->RemoveBreakpoint(Bp(3, 7, 12, 0, 10)), 1);
    ASSERT_EQ(debugger->GetCount(), 2);
    EXPECT_EQ(debugger->GetAt(0)->lNumber2, 12);
    EXPECT_TRUE(target.removed.empty());  // the pattern did not resolve: no target removal
    // The file is already up to date although the test never calls Save: removing writes it.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(BreakpointFile()), "3 7 12 6 12\n3 7 13 1 2\n");

    // Everything, each one also on the target.
    EXPECT_EQ(debugger->RemoveBreakpoint(Bp(-1, -1, -1, 0, 0, 0)), 1);
    EXPECT_EQ(debugger->GetCount(), 0);
    std::vector<TargetCall> expected{{"Config1", "RES1", 7, 0}, {"Config1", "RES1", 0, 0}};
    EXPECT_EQ(target.removed, expected);
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(BreakpointFile()), "");
}

TEST_F(StepDebugTest, GetBreakpointsFiltersAndReadsTheTargetOnce) {
    debugger->AddBreakpoint(Bp(3, 7, 12, 6, 12), 0);
    debugger->AddBreakpoint(Bp(3, 7, 13, 1, 2), 0);
    Zam_SBreakPoint** list = nullptr;
    ASSERT_EQ(debugger->GetBreakpoints(-1, -1, -1, list), 2);
    // The list holds pointers to the table's own entries, not copies, so they are good only as
    // long as those entries stay in the table. FreeBreakpoints gives back the list; the table
    // keeps its entries, as the next query shows.
    EXPECT_EQ(list[0], debugger->GetAt(0));
    EXPECT_EQ(list[1], debugger->GetAt(1));
    Zam_CStepDebug::FreeBreakpoints(list);
    ASSERT_EQ(debugger->GetBreakpoints(3, 7, 13, list), 1);
    EXPECT_EQ(list[0]->lPOURef, 13);
    Zam_CStepDebug::FreeBreakpoints(list);
    EXPECT_EQ(debugger->GetBreakpoints(3, 8, -1, list), 0);
    // Without a match the list is null and there is nothing to free.
    EXPECT_EQ(list, nullptr);

    FakeDebug target;
    target.lists["Config1:RES1"] = {};  // the target answers
    debugger->SetDebug(&target);
    debugger->GetBreakpoints(-1, -1, -1, list);
    Zam_CStepDebug::FreeBreakpoints(list);
    debugger->GetBreakpoints(-1, -1, -1, list);
    Zam_CStepDebug::FreeBreakpoints(list);
    // The first query read the target and the second relied on the read flag, so only one request
    // was made.
    EXPECT_EQ(target.requests.size(), 1u);
    EXPECT_EQ(target.GetBreakpointListRead(), 1);
}

// A target that cannot give its list yet (its connections not ready) says
// nothing of what is set there: the statuses stay, and the next request
// reads the target again, until it answers.
TEST_F(StepDebugTest, ATargetListThatCannotBeReadKeepsTheStatusesAndIsAskedAgain) {
    FakeDebug target;
    debugger->SetDebug(&target);
    debugger->AddBreakpoint(Bp(3, 7, 12, 6, 12), 1);  // set on the target: POU 7, index 2
    ASSERT_EQ(debugger->GetAt(0)->nStatus, ZAM_BKP_SET);
    Zam_SBreakPoint** list = nullptr;
    debugger->GetBreakpoints(-1, -1, -1, list);  // no list for Config1:RES1 yet
    Zam_CStepDebug::FreeBreakpoints(list);
    EXPECT_EQ(debugger->GetAt(0)->nStatus, ZAM_BKP_SET);
    EXPECT_EQ(target.GetBreakpointListRead(), 0);

    target.lists["Config1:RES1"] = {};  // the target answers: nothing set there
    debugger->GetBreakpoints(-1, -1, -1, list);
    Zam_CStepDebug::FreeBreakpoints(list);
    // An empty answer is still an answer: the target does not have index 2 of POU 7, so the entry
    // loses its set status.
    EXPECT_EQ(debugger->GetAt(0)->nStatus, ZAM_BKP_NOT_SET_ON_TARGET);
    EXPECT_EQ(target.GetBreakpointListRead(), 1);
    // Taken after the successful read, so the check does not depend on how many requests came
    // before.
    const size_t asked = target.requests.size();
    debugger->GetBreakpoints(-1, -1, -1, list);
    Zam_CStepDebug::FreeBreakpoints(list);
    EXPECT_EQ(target.requests.size(), asked);  // read once it answered
}

// ---------------------------------------------------------------------------
// Target and build

TEST_F(StepDebugTest, RefreshFromTargetTakesAtMost100EntriesPerResource) {
    // Without a target there is nothing to read, and the call reports 0.
    EXPECT_EQ(debugger->RefreshBreakpointsFromTarget(), 0);
    debugger->AddBreakpoint(Bp(3, 7, 12, 6, 12), 1);  // POU 7, index 2
    debugger->AddBreakpoint(Bp(3, 7, 12, 5, 10), 1);  // POU 7, index 1: not on the target

    FakeDebug target;
    target.chunk = 40;
    std::vector<Zam_TargetBreakpoint>& list = target.lists["Config1:RES1"];
    list.push_back({7, 2});
    list.push_back({7, 3});  // unknown here: added from its index
    // Together with the two entries above this makes 150, more than the table takes, all of these
    // for AUX with POU number 8.
    for (uint32_t i = 0; i < 148; ++i) list.push_back({8, 1000 + i});
    debugger->SetDebug(&target);
    EXPECT_EQ(debugger->RefreshBreakpointsFromTarget(), 1);

    // No request may ask for more than the room left in the 100-entry table.
    ASSERT_EQ(target.requests.size(), 3u);
    EXPECT_EQ(target.requests[1], std::make_pair(uint16_t{40}, uint16_t{60}));
    EXPECT_EQ(target.requests[2], std::make_pair(uint16_t{80}, uint16_t{20}));

    // Of the 100 entries read, the one for POU 7, index 2 matches a breakpoint already here; the
    // other 99 are appended.
    ASSERT_EQ(debugger->GetCount(), 2 + 99);
    EXPECT_EQ(debugger->GetAt(0)->nStatus, ZAM_BKP_SET);
    EXPECT_EQ(debugger->GetAt(1)->nStatus, ZAM_BKP_NOT_SET_ON_TARGET);
    const Zam_SBreakPoint* fromTarget = debugger->GetAt(2);
    EXPECT_EQ(fromTarget->lPOURef, 12);
    EXPECT_EQ(fromTarget->lIndex, 3);
    EXPECT_EQ(fromTarget->lNumber1, 0);
    EXPECT_EQ(fromTarget->lNumber2, -1);
    EXPECT_EQ(fromTarget->nStatus, ZAM_BKP_SET);
    const Zam_SBreakPoint* auxEntry = debugger->GetAt(3);
    EXPECT_EQ(auxEntry->lPOURef, 13);
    EXPECT_EQ(auxEntry->nStatus, ZAM_BKP_NOT_IN_STEP_FILE);  // AUX has no step file
    // The last entry of the table. AUX entries start at position 3 with 1000, so position 100
    // holds 1000 + 97.
    EXPECT_EQ(debugger->GetAt(100)->lIndex, 1000 + 97);
}

TEST_F(StepDebugTest, ReloadStepFilesRenumbersAndDropsDeletedPOUs) {
    fs::copy_file(kStepFixtures + "/RES1_SymbolsDebug.xtc",
                  folder + "/config1/Res1/RES1_SymbolsDebug.xtc");
    // Cleared so that the 7 expected below can only come from the symbols file.
    main->SetPOUNumber(0);
    debugger->AddBreakpoint(Bp(3, 7, 12, 6, 12), 0);
    debugger->AddBreakpoint(Bp(3, 7, 12, 9, 9), 0);
    debugger->AddBreakpoint(Bp(3, 7, 13, 1, 2), 0);
    // Taken out of the parent before it is deleted; otherwise the resource would keep a pointer to
    // a deleted program.
    resource->RemoveChildren(aux);
    delete aux;
    aux = nullptr;

    debugger->ReloadStepFiles();
    EXPECT_EQ(main->GetPOUNumber(), 7);  // from the symbols file
    // The breakpoint of the deleted AUX is gone, the two of MAIN remain.
    ASSERT_EQ(debugger->GetCount(), 2);
    EXPECT_EQ(debugger->GetAt(0)->lIndex, 2);
    EXPECT_EQ(debugger->GetAt(0)->lPOUNumber, 7);
    // 9, 9 is not in the step file. After a reload such a breakpoint stays in the table with index
    // -1.
    EXPECT_EQ(debugger->GetAt(1)->lIndex, -1);

    // In simulation the ".xws" symbols file counts; without it nothing is renumbered.
    FakeDebug target;
    target.simulate = 1;
    debugger->SetDebug(&target);
    main->SetPOUNumber(5);
    debugger->ReloadStepFiles();
    EXPECT_EQ(main->GetPOUNumber(), 5);
}

TEST_F(StepDebugTest, InfoOnStep) {
    Zam_SteppingInfo info{};
    info.PouNum = 7;
    info.StepID = 2;
    std::string pou;
    int32_t n1 = 0, n2 = 0, language = 0;
    Zam_CProgram* program = nullptr;
    // Configuration and resource names are matched without regard to case; the step number is the
    // index into the step file, so 2 gives 6, 12.
    ASSERT_EQ(debugger->GetInfoOnStep(info, "CONFIG1", "res1", pou, n1, n2, &language, &program),
              1);
    EXPECT_EQ(pou, "MAIN");
    EXPECT_EQ(program, main);
    EXPECT_EQ(language, 1);
    EXPECT_EQ(n1, 6);
    EXPECT_EQ(n2, 12);
    // One past the last entry. The call still succeeds because the program is found; only the
    // numbers are reported as -1.
    info.StepID = 4;
    ASSERT_EQ(debugger->GetInfoOnStep(info, "Config1", "RES1", pou, n1, n2, nullptr, nullptr), 1);
    EXPECT_EQ(n1, -1);
    EXPECT_EQ(n2, -1);
    info.PouNum = 9;
    // The program pointer still holds MAIN from the first call, so the null below shows that a
    // failed lookup clears it.
    EXPECT_EQ(debugger->GetInfoOnStep(info, "Config1", "RES1", pou, n1, n2, nullptr, &program), 0);
    EXPECT_EQ(program, nullptr);

    // Lookups return the project reference, 13 for POU number 8, and -1 when nothing matches;
    // names are compared without regard to case.
    EXPECT_EQ(debugger->GetPOURefByPOUNum(3, 7, 8), 13);
    EXPECT_EQ(debugger->GetPOURefByPOUNum(3, 7, 9), -1);
    EXPECT_EQ(debugger->GetPOURef(3, 7, "aux"), 13);
    EXPECT_EQ(debugger->GetResourceRef(3, "res1"), 7);
    EXPECT_EQ(debugger->GetConfigRef("nope"), -1);
}

}  // namespace
