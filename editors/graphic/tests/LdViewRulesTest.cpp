// The LD view's rules around its control: the block text it writes into a
// block, the kind ring of contacts and coils, the clipboard test, the search
// and replace inside one element, the names it monitors and the instance
// paths, and the rung marks of breakpoints and the current position kept in
// step with the workbench.
#include <gtest/gtest.h>

#include <map>

#include "editors/graphic/ld/Vek_LdRules.h"
#include "editors/graphic/ld/Vek_LdRungBreakpoints.h"
#include "editors/graphic/tests/VekDebugTestSupport.h"

namespace ld_view_rules_test {

namespace r = vek_ldrules;

r::BlockParameter Pin(const std::string& name, int32_t direction = 1) { return {name, name, direction}; }

TEST(LdViewRules, BlockTextEncodesTypeInstanceAndPins) {
    r::BlockDescription ton;
    ton.type = "TON";
    ton.parameters = {Pin("IN"), Pin("PT"), Pin("Q", 3), Pin("ET", 3)};
    const std::string pins = r::BlockParametersText(ton);
    EXPECT_EQ(pins, "(IN IN,PT PT;Q Q,ET ET)");
    EXPECT_EQ(r::EncodeBlockText("TON", "T1", pins), "(*TON*)(*T1*)(IN IN,PT PT;Q Q,ET ET)");
    // An instance named like its type, in any case, is no instance.
    EXPECT_EQ(r::EncodeBlockText("TON", "ton", pins), "(*TON*)(**)(IN IN,PT PT;Q Q,ET ET)");
    EXPECT_EQ(r::EncodeBlockText("ADD", "", "(IN1 IN1)"), "(*ADD*)(**)(IN1 IN1)");

    // The block's parameter array goes before the outputs.
    r::BlockDescription add;
    add.parameters = {Pin("IN1"), Pin("IN2"), Pin("OUT", 3)};
    add.extension = {Pin("IN3")};
    EXPECT_EQ(r::BlockParametersText(add), "(IN1 IN1,IN2 IN2,IN3 IN3;OUT OUT)");
    EXPECT_EQ(r::BlockParametersText(r::BlockDescription{}), ")");

    // Numbered pins: unnamed first entries, then named ones that take the
    // place of the first input and output.
    r::BlockDescription numbered;
    numbered.pouType = 5;
    numbered.inputs = 3;
    numbered.outputs = 1;
    numbered.parameters = {r::BlockParameter{}, r::BlockParameter{}};
    EXPECT_EQ(r::BlockParametersText(numbered), "(i1 i1,i2 i2,i3 i3;o1 o1)");
    numbered.outputs = 2;
    numbered.parameters = {Pin("EN"), r::BlockParameter{}, Pin("ENO", 3)};
    EXPECT_EQ(r::BlockParametersText(numbered), "(EN EN,i1 i1,i2 i2;ENO ENO,o1 o1)");
}

TEST(LdViewRules, KindsAndClipboard) {
    const std::map<int, int> next = {{5, 6}, {9, 10}, {10, 5}, {11, 12}, {13, 14}, {14, 11}};
    for (const auto& [kind, following] : next) EXPECT_EQ(r::NextKind(kind), following) << kind;
    EXPECT_TRUE(r::IsCoilKind(10) && r::IsContactKind(11) && !r::IsContactKind(15) && !r::IsCoilKind(15));
    EXPECT_TRUE(r::IsPinVariableKind(102) && r::IsPinVariableKind(-102) && !r::IsPinVariableKind(101));

    struct Case {
        const char* text;
        bool protectedPou;
        bool pastable;
    } cases[] = {{"", false, false},   {"BO", false, false},           {"BOF", false, true},
                 {"BOF\r\nRUNG", false, true}, {"BOF", true, false}, {"BOF\r\nRUNG", true, true},
                 {"xBOF", false, false}};
    for (const Case& c : cases) EXPECT_EQ(r::IsPastableText(c.text, c.protectedPou), c.pastable) << c.text;
}

TEST(LdViewRules, SearchInsideOneElement) {
    // Only blanks, tabs and line ends separate words.
    struct Find {
        const char* text;
        const char* search;
        bool matchCase, wholeWord;
        int start, found;
    } finds[] = {
        {"A B", "A", true, true, 0, 0},     {"A_B", "A", true, true, 0, -1},  {"A,B", "A", true, true, 0, -1},
        {"B\tA", "A", true, true, 0, 2},    {"start", "ART", false, false, 0, 2},
        {"start", "ART", true, false, 0, -1}, {"A A", "A", true, false, 1, 2}, {"A", "A", true, false, -1, -1},
        {"", "A", true, false, 0, -1},
    };
    for (const Find& f : finds)
        EXPECT_EQ(r::FindInText(f.text, f.search, f.matchCase, f.wholeWord, f.start), f.found) << f.text;

    r::Replaced out;
    ASSERT_TRUE(r::ReplaceFrom("A B A", "A", "C", true, false, 0, out));
    EXPECT_EQ(out.text, "C B A");
    EXPECT_EQ(out.position, 3);  // the next search starts at character 4
    // The next occurrence at character 0: the next search starts there.
    ASSERT_TRUE(r::ReplaceFrom("AA", "A", "", true, false, 0, out));
    EXPECT_EQ(out.text, "A");
    EXPECT_EQ(out.position, -2);
    ASSERT_TRUE(r::ReplaceFrom("a b", "A", "X", false, false, -1, out));
    EXPECT_EQ(out.text, "X b");
    EXPECT_EQ(out.position, -1);
    EXPECT_FALSE(r::ReplaceFrom("", "A", "X", false, false, 0, out));
    EXPECT_FALSE(r::ReplaceFrom("A_B", "A", "X", true, true, 0, out));

    EXPECT_EQ(r::ReplaceNoCase("Start START_1 x", "start", "Go"), "Go Go_1 x");
    EXPECT_EQ(r::ReplaceNoCase("aA", "a", "aa"), "aaaa");
    EXPECT_EQ(r::ReplaceEvery("Start START", "Start", "Go"), "Go START");
}

TEST(LdViewRules, MonitoredNamesAndInstancePaths) {
    EXPECT_EQ(r::SplitShownNames("A,B[1,2],C,"), (std::vector<std::string>{"A", "B[1,2]", "C"}));
    EXPECT_EQ(r::SplitShownNames("TRUE,X,16#FF,T#5s,X,"), (std::vector<std::string>{"X"}));

    struct Path {
        const char* instance;
        const char* name;
        const char* qualified;
        int depth;
    } paths[] = {{"", "IN", "IN", 1}, {"INST1@PROG", "IN", "INST1.IN@PROG", 1}, {"P.F1", "IN", "P.F1.IN", 2}};
    for (const Path& p : paths) {
        int depth = 0;
        EXPECT_EQ(r::QualifyWithInstancePath(p.instance, p.name, depth), p.qualified);
        EXPECT_EQ(depth, p.depth) << p.instance;
    }
    EXPECT_EQ(r::InsertInInstancePath("FB1@MAIN", "__LCFBTON3"), "FB1.__LCFBTON3@MAIN");

    // The instance the compiler makes for a block called without one: the
    // number the text gives as it stands, or the running number of the
    // function block calls without an instance.
    const std::vector<LCPr_SBlockCall> calls = {{"TON", "3", true},  {"ton", "", true},
                                                {"F1", "", false},   {"ton", "03", true},
                                                {"TON", "T1", true}, {"TON", "", true}};
    const char* const made[] = {"__LCFBTON3", "__LCFBTON0001", "", "__LCFBTON03",
                                "",           "__LCFBTON0002"};
    for (int number = 1; number <= 6; ++number)
        EXPECT_EQ(r::ImplicitBlockInstance(calls, number), made[number - 1]) << number;
    EXPECT_EQ(r::ImplicitBlockInstance(calls, 0), "");

    EXPECT_EQ(r::ValueState("TRUE"), 1);
    EXPECT_EQ(r::ValueState("FALSE"), 0);
    EXPECT_EQ(r::ValueState("12"), 2);
}

// The variables of POU P: locals X, In1 (an input), S (a structure whose
// shown member is VALUE), Arr (an array of that structure), T1 (a block instance with the members Q, ST of
// the structure, INNER another block instance); parameters IN, PS (the
// structure) and FBI (a block instance); globals G (an output) and GS.
class FakeNames : public r::INameLookup {
public:
    static constexpr int32_t kBool = 1, kStruct = 20, kBlock = 30, kInnerBlock = 31;
    bool Local(const std::string& name, Variable& v) const override {
        return Find({{"X", {kBool, 0, 11, -1, false, 0}}, {"In1", {kBool, 0, 12, -1, false, 1}},
                     {"S", {kStruct, 0, 13, -1, false, 0}}, {"T1", {kBlock, 0, 14, -1, true, 0}},
                     {"Arr", {kStruct, 0, 15, -1, false, 0}}},
                    name, v);
    }
    bool Parameter(const std::string& name, Variable& v) const override {
        return Find({{"IN", {kBool, 0, -1, 21, false, 0}}, {"PS", {kStruct, 0, -1, 22, false, 0}},
                     {"FBI", {kBlock, 0, -1, 23, true, 0}}},
                    name, v);
    }
    bool Global(const std::string& name, Variable& v) const override {
        return Find({{"G", {kBool, 0, 31, -1, false, 2}}, {"GS", {kStruct, 0, 32, -1, false, 0}}}, name, v);
    }
    bool MemberOfInstance(int32_t type, int32_t library, const std::string& path, int32_t& typeOut,
                          std::string& member, int& depth, int32_t& libraryOut) const override {
        EXPECT_EQ(type, kBlock);
        libraryOut = library;
        const std::string plain = path.substr(0, path.find('@'));
        member = plain.substr(plain.find('.') + 1);
        depth = 1;
        typeOut = member == "ST" ? kStruct : member == "INNER" ? kInnerBlock : kBool;
        return member != "INNER";
    }
    std::string DisplayMember(int32_t type, int32_t, const std::string& path, int32_t symbol,
                              int32_t parameter) const override {
        asked.push_back(path + " " + std::to_string(symbol) + " " + std::to_string(parameter));
        return type == kStruct ? ".VALUE" : "";
    }
    mutable std::vector<std::string> asked;  // path, symbol and parameter of each member text asked

private:
    static bool Find(const std::map<std::string, Variable>& names, const std::string& name, Variable& v) {
        const auto found = names.find(name);
        if (found == names.end()) return false;
        v = found->second;
        return true;
    }
};

TEST(LdViewRules, MonitoredNamesReachTheShownMemberOfStructuresAndInstances) {
    struct Case {
        const char* shown;
        const char* instance;
        const char* name;  // empty: the pass stops
        int io;
        const char* asked;  // what the member text was asked for
    } cases[] = {
        {"X", "", "X@P", 0, "X 11 -1"},
        {"In1", "", "IN1@P", 1, "In1 12 -1"},
        {"S", "", "S.VALUE@P", 0, "S 13 -1"},
        // An element of an array of structures keeps its index.
        {"Arr[2]", "", "ARR[2].VALUE@P", 0, "Arr[2] 15 -1"},
        // A structure member of a local instance: the walk ends at ST.
        {"T1.Q", "", "T1.Q@P", 0, "Q 14 -1"},
        {"T1.ST", "", "T1.ST.VALUE@P", 0, "ST 14 -1"},
        {"PS", "INST1@PROG", "INST1.PS.VALUE@PROG", 0, "PS -1 22"},
        // A parameter that is an instance: the instance path and its member
        // are skipped.
        {"FBI.ST", "INST1@PROG", "INST1.FBI.ST.VALUE@PROG", 0, "ST -1 23"},
        {"IN", "", "", 0, ""},
        {"G", "", "G", 1, "G 31 -1"},
        {"GS", "", "GS.VALUE", 0, "GS 32 -1"},
        {"__MO_3", "", "__MO_3@P", 0, ""},
        {"__MO_3", "INST1@PROG", "INST1.__MO_3@PROG", 0, ""},
        {"Q9", "A.B", "A.B.Q9", 0, ""},
    };
    for (const Case& c : cases) {
        FakeNames names;
        const r::MonitoredName m = r::ResolveMonitoredName(c.shown, c.instance, "P", names);
        EXPECT_EQ(m.stop, *c.name == 0) << c.shown;
        EXPECT_EQ(m.name, c.name) << c.shown;
        EXPECT_EQ(m.ioFlag, c.io) << c.shown;
        EXPECT_EQ(names.asked, *c.asked ? std::vector<std::string>{c.asked} : std::vector<std::string>{}) << c.shown;
    }
}

TEST(LdViewRules, ForcedNamesCarryMemberTextDepthAndLockRefusal) {
    struct Case {
        const char* shown;
        const char* instance;
        const char* name;  // empty: nothing is forced
        int depth, refused;
    } cases[] = {
        {"X", "", "X@P", 0, 0},
        {"16#0F", "", "", 0, 0},
        {"TRUE", "", "", 0, 0},
        {"S", "", "S.VALUE@P", 0, 0},
        {"T1.Q", "", "T1.Q@P", 1, 0},
        // An instance inside the instance may not be locked.
        {"T1.INNER", "", "T1.INNER@P", 1, 1},
        {"IN", "INST1@PROG", "INST1.IN@PROG", 1, 0},
        {"PS", "INST1@PROG", "INST1.PS.VALUE@PROG", 1, 0},
        // Shown for a generated instance: the parameter is not locked.
        {"IN", "P.__LCFBTON1@P", "P.__LCFBTON1.IN@P", 2, 1},
        // A parameter of a POU shown for no instance is nowhere on the target.
        {"IN", "", "", 0, 0},
        {"FBI.INNER", "INST1@PROG", "INST1.FBI.INNER@PROG", 2, 1},
        {"GS", "", "GS.VALUE", 0, 0},
    };
    for (const Case& c : cases) {
        FakeNames names;
        const r::ForceTarget t = r::ResolveForcedName(c.shown, c.instance, "P", names);
        EXPECT_EQ(t.force, *c.name != 0) << c.shown << " " << c.instance;
        if (!t.force) continue;
        EXPECT_EQ(t.name, c.name) << c.shown;
        EXPECT_EQ(t.depth, c.depth) << c.shown << " " << c.instance;
        EXPECT_EQ(t.lockRefused, c.refused) << c.shown << " " << c.instance;
    }
}

// The control's rung marks: rungs 1 to `rungs`, unmarked.
class FakeRungMarks : public Vek_ILdRungMarks {
public:
    explicit FakeRungMarks(int rungs) : marks(static_cast<size_t>(rungs), 0) {}
    int GetSelectedRungPos() override { return selected; }
    int GetRungBreakpoint(int rung) override {
        if (rung < 1) return -3;
        if (rung > static_cast<int>(marks.size())) return -2;
        return marks[static_cast<size_t>(rung - 1)];
    }
    void SetRungBreakpoint(int state, int rung) override {
        if (rung >= 1 && rung <= static_cast<int>(marks.size())) marks[static_cast<size_t>(rung - 1)] = state;
    }
    void SetCursorOnRung(int x, int y) override { cursor = {x, y}; }
    std::vector<int> marks;
    int selected = -1;
    std::pair<int, int> cursor{-1, -1};
};

struct LdRungBreakpoints : ::testing::Test {
    static constexpr int32_t kConf = 1, kRes = 2, kPou = 3, kNumber = 7;
    void SetUp() override { table.SetDocument({kConf, kRes, kPou, kNumber}); }
    // The rung of each add and remove request, in order (-1 all of the POU).
    std::vector<std::pair<int32_t, int32_t>> Requests() const {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const vekdbg::Request& q : link.requests)
            out.emplace_back(q.kind, q.data.size() == 32 ? q.Breakpoint().lLine : 0);
        return out;
    }
    vekdbg::Bytes Resolved(int32_t result, int32_t pou, int32_t line) const {
        return vekdbg::Answer().I32(result).Record(vekdbg::Breakpoint(kConf, kRes, pou, line)).bytes;
    }
    FakeRungMarks marks{5};
    vekdbg::RecordingLink link;
    Vek_CLdRungBreakpoints table{marks, link};
};

TEST_F(LdRungBreakpoints, ToggleFollowsTheMarkAndTheWorkbenchsAnswer) {
    marks.selected = 2;
    table.ToggleSelectedRung();
    EXPECT_EQ(marks.marks[1], 1);
    EXPECT_EQ(Requests(), (std::vector<std::pair<int32_t, int32_t>>{{2, 2}, {5, 0}, {5, 0}}));
    EXPECT_EQ(table.Entries(), (std::vector<Vek_CLdRungBreakpoints::Entry>{{2, 0}}));

    // On the current position: 3 → 4 → 3.
    marks.marks[3] = 3;
    marks.selected = 4;
    table.ToggleSelectedRung();
    EXPECT_EQ(marks.marks[3], 4);
    table.ToggleSelectedRung();
    EXPECT_EQ(marks.marks[3], 3);
    EXPECT_EQ(link.requests[link.requests.size() - 3].kind, VEK_REQ_REMOVE_BREAKPOINT);

    // A refused add stands as 2 and asks for the list after it (the answer
    // may be the services module's "queued"); toggling it removes the
    // breakpoint.
    link.requests.clear();
    marks.selected = 5;
    link.answers = {1};
    table.ToggleSelectedRung();
    EXPECT_EQ(marks.marks[4], 2);
    EXPECT_EQ(Requests(), (std::vector<std::pair<int32_t, int32_t>>{{2, 5}, {1, 0}, {5, 0}, {5, 0}}));
    table.ToggleSelectedRung();
    EXPECT_EQ(marks.marks[4], 0);
    EXPECT_EQ(link.requests[4].kind, VEK_REQ_REMOVE_BREAKPOINT);

    // The list that answers a queued add tells that it stands.
    link.answers = {1};
    table.ToggleSelectedRung();
    ASSERT_EQ(marks.marks[4], 2);
    const vekdbg::Bytes list = vekdbg::ListAnswer({vekdbg::Breakpoint(kConf, kRes, kPou, 5, 0)});
    ASSERT_TRUE(table.LoadRungBreakpoints(list.data(), list.size()));
    EXPECT_EQ(marks.marks[4], 1);

    // No rung selected, or past the last: nothing.
    link.requests.clear();
    marks.selected = -1;
    table.ToggleSelectedRung();
    marks.selected = 9;
    table.ToggleSelectedRung();
    EXPECT_TRUE(link.requests.empty());
}

TEST_F(LdRungBreakpoints, SyncSendsEveryMarkedRungAgain) {
    marks.marks = {1, 0, 2, 0, 1};
    link.answers = {0, 0, 0, 1};  // remove all, rung 1, rung 3 set; rung 5 refused
    EXPECT_EQ(table.SyncRungBreakpoints(true), 1);
    EXPECT_EQ(Requests(),
              (std::vector<std::pair<int32_t, int32_t>>{{3, -1}, {2, 1}, {2, 3}, {2, 5}, {1, 0}, {5, 0}}));
    EXPECT_EQ(link.requests[0].Breakpoint().lElement, -1);
    EXPECT_EQ(marks.marks, (std::vector<int>{1, 0, 1, 0, 2}));
    EXPECT_EQ(table.Entries(), (std::vector<Vek_CLdRungBreakpoints::Entry>{{1, 0}, {3, 0}, {5, 1}}));

    // More marked rungs than the table holds: the first 4096, no save.
    FakeRungMarks many(kVekBreakpointTable + 1);
    for (int& m : many.marks) m = 1;
    vekdbg::RecordingLink quiet;
    Vek_CLdRungBreakpoints full(many, quiet);
    EXPECT_EQ(full.SyncRungBreakpoints(false), 0);
    EXPECT_EQ(full.Entries().size(), size_t(kVekBreakpointTable));
    EXPECT_TRUE(quiet.requests.empty());
}

// A list read before a toggle and handled after it keeps the rung marks;
// the list asked after the toggle decides (as in the text views).
TEST_F(LdRungBreakpoints, AListReadBeforeAToggleDoesNotUndoIt) {
    auto arrive = [&](const std::vector<Vek_SBreakPoint>& records) {
        link.ListArrived();  // as the answers' dispatcher counts it
        const vekdbg::Bytes list = vekdbg::ListAnswer(records);
        return table.LoadRungBreakpoints(list.data(), list.size());
    };
    link.answers = {1, 0, 1};  // list, add, list
    table.RequestBreakpointList();
    marks.selected = 2;
    table.ToggleSelectedRung();
    EXPECT_EQ(Requests(),
              (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, 2}, {1, 0}, {5, 0}, {5, 0}}));
    EXPECT_TRUE(arrive({}));
    EXPECT_EQ(marks.marks[1], 1);
    EXPECT_TRUE(arrive({vekdbg::Breakpoint(kConf, kRes, kPou, 2, 0),
                        vekdbg::Breakpoint(kConf, kRes, kPou, 4, 0)}));
    EXPECT_EQ(marks.marks, (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST_F(LdRungBreakpoints, ListFromTheWorkbenchMarksTheRungs) {
    marks.marks = {3, 1, 0, 0, 0};
    const vekdbg::Bytes list = vekdbg::ListAnswer({vekdbg::Breakpoint(kConf, kRes, kPou, 2, 0),
                                                   vekdbg::Breakpoint(kConf, kRes, kPou, 3, 4),
                                                   vekdbg::Breakpoint(kConf, kRes, kPou, 4, 5),
                                                   vekdbg::Breakpoint(kConf, kRes, 99, 5, 0)});
    ASSERT_TRUE(table.LoadRungBreakpoints(list.data(), list.size()));
    EXPECT_EQ(marks.marks, (std::vector<int>{0, 1, 2, 0, 0}));

    // A count beyond the records received is refused: nothing changes.
    vekdbg::Bytes cut = vekdbg::ListAnswer({vekdbg::Breakpoint(kConf, kRes, kPou, 1, 0)});
    cut[0] = 2;
    EXPECT_FALSE(table.LoadRungBreakpoints(cut.data(), cut.size()));
    EXPECT_EQ(marks.marks, (std::vector<int>{0, 1, 2, 0, 0}));
}

TEST_F(LdRungBreakpoints, CurrentPositionMarksTheStoppedRung) {
    marks.marks = {0, 1, 0, 0, 0};
    // A notice of another resource changes nothing, not even the state.
    const vekdbg::Bytes other = vekdbg::Answer().I32(14).I32(kNumber + 1).I32(kPou).Zeros(16).I32(40).bytes;
    EXPECT_FALSE(table.OnDebugState(other.data(), other.size()));
    EXPECT_EQ(table.GetDebugState(), 0);
    EXPECT_TRUE(link.requests.empty());
    // Stopped in this POU: the breakpoint list (how they stand now), then
    // the step resolved at the target position.
    const vekdbg::Bytes stopped = vekdbg::Answer().I32(14).I32(kNumber).I32(kPou).Zeros(16).I32(40).bytes;
    EXPECT_TRUE(table.OnDebugState(stopped.data(), stopped.size()));
    ASSERT_EQ(link.Kinds(), (std::vector<int32_t>{VEK_REQ_BREAKPOINT_LIST, VEK_REQ_RESOLVE_STEP}));
    EXPECT_EQ(link.requests[1].Breakpoint().lPosition, 40);

    vekdbg::Bytes at = Resolved(0, kPou, 2);
    ASSERT_TRUE(table.ShowCurrentPosition(at.data(), at.size()));
    EXPECT_EQ(marks.marks, (std::vector<int>{0, 4, 0, 0, 0}));
    EXPECT_EQ(marks.cursor, std::make_pair(1, 2));
    // Without a line of its own: the result's rung, second mark.
    at = Resolved(4, kPou, -1);
    ASSERT_TRUE(table.ShowCurrentPosition(at.data(), at.size()));
    EXPECT_EQ(marks.marks, (std::vector<int>{0, 1, 0, 5, 0}));
    EXPECT_TRUE(table.IsSecondMark());
    at = Resolved(2, kPou, -1);
    ASSERT_TRUE(table.ShowCurrentPosition(at.data(), at.size()));
    EXPECT_EQ(marks.marks, (std::vector<int>{0, 6, 0, 0, 0}));

    // Running again: the mark goes.
    const vekdbg::Bytes running = vekdbg::Answer().I32(3).I32(kNumber).I32(kPou).Zeros(16).I32(0).bytes;
    EXPECT_TRUE(table.OnDebugState(running.data(), running.size()));
    EXPECT_EQ(marks.marks, (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_EQ(table.GetCurrentRung(), 0);
    EXPECT_EQ(table.GetDebugState(), 3);
}

// Halted at a breakpoint (state 4), the rung is asked for at once as after
// a step; a stopped resource without a step (2) and a running one (3) are
// not.
TEST_F(LdRungBreakpoints, AHaltAtABreakpointAsksForTheRungAtOnce) {
    for (const auto& [state, asks] : {std::pair{4, true}, std::pair{14, true}, std::pair{2, false}, std::pair{3, false}}) {
        link.requests.clear();
        const vekdbg::Bytes notice = vekdbg::Answer().I32(state).I32(kNumber).I32(kPou).Zeros(16).I32(40).bytes;
        EXPECT_TRUE(table.OnDebugState(notice.data(), notice.size()));
        EXPECT_EQ(link.requests.size(), asks ? 2u : 0u) << state;
    }
}

// A breakpoint the workbench refused (before the POU was built with debug
// information) and that stands since: the stop at it brings the list, so
// the arrow sits on the breakpoint's dot (4), not on a plain rung (3).
TEST_F(LdRungBreakpoints, AStopAtABreakpointRefusedEarlierShowsItStanding) {
    marks.selected = 2;
    link.answers = {2};  // not in the step file yet
    table.ToggleSelectedRung();
    ASSERT_EQ(marks.marks[1], 2);
    link.requests.clear();
    const vekdbg::Bytes stopped =
        vekdbg::Answer().I32(4).I32(kNumber).I32(kPou).Zeros(16).I32(40).bytes;
    ASSERT_TRUE(table.OnDebugState(stopped.data(), stopped.size()));
    ASSERT_FALSE(link.requests.empty());
    ASSERT_EQ(link.requests.front().kind, VEK_REQ_BREAKPOINT_LIST);
    // The workbench answers in the order asked: the list, then the step.
    const vekdbg::Bytes list = vekdbg::ListAnswer({vekdbg::Breakpoint(kConf, kRes, kPou, 2, 0)});
    ASSERT_TRUE(table.LoadRungBreakpoints(list.data(), list.size()));
    const vekdbg::Bytes at = Resolved(0, kPou, 2);
    ASSERT_TRUE(table.ShowCurrentPosition(at.data(), at.size()));
    EXPECT_EQ(marks.marks[1], 4);
}

}  // namespace ld_view_rules_test
