#include <gtest/gtest.h>

#include "editors/graphic/Vek_DebugAnswers.h"
#include "editors/graphic/Vek_DebugBreakpoints.h"
#include "editors/graphic/tests/VekDebugTestSupport.h"

namespace table_test {

using vekdbg::Answer;
using vekdbg::Breakpoint;
using vekdbg::ListAnswer;
using Entry = Vek_CBreakpointTable::Entry;

constexpr Vek_SDocumentRefs kDocument{1, 2, 30, 2};

struct BreakpointTable : ::testing::Test {
    BreakpointTable() { table.SetDocument(kDocument); }
    vekdbg::RecordingLink link;
    Vek_CBreakpointTable table{link};
};

TEST_F(BreakpointTable, ToggleTwiceAddsSavesRemovesSaves) {
    EXPECT_EQ(table.ToggleBreakpoint(5), Vek_CBreakpointTable::kAdded);
    EXPECT_EQ(table.IsBreakpointLine(5), 1);
    EXPECT_EQ(table.ToggleBreakpoint(5), Vek_CBreakpointTable::kRemoved);
    EXPECT_EQ(table.IsBreakpointLine(5), 0);
    EXPECT_EQ(link.Kinds(), (std::vector<int32_t>{2, 5, 3, 5}));
    const Vek_SBreakPoint added = link.requests[0].Breakpoint();
    EXPECT_EQ(added.lConfigRef, 1);
    EXPECT_EQ(added.lResourceRef, 2);
    EXPECT_EQ(added.lPOURef, 30);
    EXPECT_EQ(added.lLine, 5);
    EXPECT_EQ(added.nStatus, 0);
    EXPECT_EQ(link.requests[2].Breakpoint().lLine, 5);
    EXPECT_TRUE(table.Entries().empty());
}

TEST_F(BreakpointTable, TheAddAnswerDecidesTheState) {
    link.answers = {0, 1, 3, 1, 4};  // add, save, add, save, add
    table.ToggleBreakpoint(1);
    table.ToggleBreakpoint(2);
    table.ToggleBreakpoint(3);
    EXPECT_EQ(table.Entries(), (std::vector<Entry>{{1, 0}, {2, 0}, {3, 1}}));
}

// A refusing answer may be the services module's "queued" (the workbench
// was waiting for the editor itself): the list is asked after the add, and
// its answer tells how the breakpoint stands.
TEST_F(BreakpointTable, ARefusedAddAsksForTheListWhichDecides) {
    link.answers = {1};
    table.ToggleBreakpoint(3);
    EXPECT_EQ(link.Kinds(), (std::vector<int32_t>{2, 1, 5}));
    EXPECT_EQ(table.Entries(), (std::vector<Entry>{{3, 1}}));
    const vekdbg::Bytes list = ListAnswer({Breakpoint(1, 2, 30, 3, 0)});
    EXPECT_TRUE(table.LoadBreakpointList(list.data(), list.size()));
    EXPECT_EQ(table.Entries(), (std::vector<Entry>{{3, 0}}));
}

TEST_F(BreakpointTable, AFullTableSendsNothing) {
    for (int32_t line = 1; line <= kVekBreakpointTable; ++line) table.ToggleBreakpoint(line);
    link.requests.clear();
    EXPECT_EQ(table.ToggleBreakpoint(5000), Vek_CBreakpointTable::kTableFull);
    EXPECT_TRUE(link.requests.empty());
}

TEST_F(BreakpointTable, ShiftMovesTheLinesFromTheFirstOnAndSetsThemAgain) {
    table.ToggleBreakpoint(5);
    table.ToggleBreakpoint(6);
    table.ToggleBreakpoint(2);
    link.requests.clear();
    table.ShiftBreakpoints(6, 1);  // a line break in the middle of line 5
    EXPECT_EQ(table.Entries(), (std::vector<Entry>{{5, 0}, {7, 0}, {2, 0}}));
    EXPECT_EQ(link.Kinds(), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(link.requests[0].Breakpoint().lLine, 6);
    EXPECT_EQ(link.requests[1].Breakpoint().lLine, 7);

    table.ShiftBreakpoints(2, -2);  // lines 1 and 2 removed: 2 becomes free
    EXPECT_EQ(table.Entries(), (std::vector<Entry>{{3, 0}, {5, 0}}));
}

TEST_F(BreakpointTable, ListAnswerKeepsThisDocumentsBreakpoints) {
    table.ToggleBreakpoint(9);
    int redraws = 0;
    table.SetRedraw([&](int32_t) { ++redraws; });
    const vekdbg::Bytes answer = ListAnswer({Breakpoint(1, 2, 30, 4, 0), Breakpoint(1, 2, 31, 5, 0),
                                              Breakpoint(1, 3, 30, 6, 0), Breakpoint(1, 2, 30, 7, 2),
                                              Breakpoint(1, 2, 30, 8, 3)});
    EXPECT_TRUE(table.LoadBreakpointList(answer.data(), answer.size()));
    EXPECT_EQ(table.Entries(), (std::vector<Entry>{{4, 0}, {7, 1}, {8, 0}}));
    EXPECT_EQ(redraws, 1);
}

TEST_F(BreakpointTable, AMalformedListIsDroppedAndTheTableKept) {
    table.ToggleBreakpoint(9);
    // Says 3 records, carries 1: the bytes hold (40 - 8) / 32 = 1.
    vekdbg::Bytes answer = ListAnswer({Breakpoint(1, 2, 30, 4)});
    answer[0] = 3;
    EXPECT_FALSE(table.LoadBreakpointList(answer.data(), answer.size()));
    // A count beyond the table with a short buffer, as from another process.
    Answer huge;
    huge.I32(0x7FFFFFFF).I32(0x7FFFFFFF).Record(Breakpoint(1, 2, 30, 4));
    EXPECT_FALSE(table.LoadBreakpointList(huge.bytes.data(), huge.bytes.size()));
    EXPECT_EQ(table.Entries(), (std::vector<Entry>{{9, 0}}));
}

// A view of the table, in a frame whose answers come as the workbench's:
// the list requests are taken (answer 1) and their answers handed over in
// the order asked.
struct TableView : Vek_IDebugView, Vek_IDebugFrame {
    explicit TableView(Vek_CBreakpointTable& table) : table(table) {}
    Kind GetViewKind() const override { return kST; }
    Vek_SDocumentRefs GetDocumentRefs() const override { return kDocument; }
    std::string GetResourceName() const override { return "Res1"; }
    void OnBreakpointList(const void* data, size_t size) override {
        table.LoadBreakpointList(data, size);
    }
    std::vector<Vek_IDebugView*> GetDebugViews() override { return {this}; }
    Vek_IDebugView* GetActiveDebugView() override { return nullptr; }
    void FillBreakpointsDialog(const void*, size_t) override {}
    void ShowCallStack(const void*, size_t) override {}
    void ClearCallStack() override {}
    Vek_CBreakpointTable& table;
};

// A list read by the workbench before a breakpoint was set, handled after
// it (the answer waited in the editor's queue while it set the breakpoint),
// must not take the breakpoint's mark away: the lists asked before the
// change are passed over, and the list asked after it decides.
TEST_F(BreakpointTable, AListReadBeforeAChangeDoesNotUndoIt) {
    TableView view(table);
    Vek_CDebugAnswers answers(view, link);
    auto arrive = [&](const std::vector<Vek_SBreakPoint>& records) {
        link.pending = ListAnswer(records);
        answers.OnAnswerWaiting(VEK_ANS_BREAKPOINT_LIST);
    };
    const Vek_SBreakPoint five = Breakpoint(1, 2, 30, 5, 0);
    const Vek_SBreakPoint seven = Breakpoint(1, 2, 30, 7, 0);

    // Two lists asked (a stop, a state change) before the add of line 7.
    link.answers = {1, 1, 0, 1, 0};  // list, list, add, list, save
    table.RequestBreakpointList();
    table.RequestBreakpointList();
    table.ToggleBreakpoint(7);
    EXPECT_EQ(link.Kinds(), (std::vector<int32_t>{1, 1, 2, 1, 5}));
    arrive({five});
    EXPECT_EQ(table.Entries(), (std::vector<Entry>{{7, 0}}));
    arrive({five});
    EXPECT_EQ(table.Entries(), (std::vector<Entry>{{7, 0}}));
    // The list asked after the add: it has line 7, and line 5 set elsewhere.
    arrive({five, seven});
    EXPECT_EQ(table.Entries(), (std::vector<Entry>{{5, 0}, {7, 0}}));

    // A removal likewise; lists asked after it are taken as they come.
    link.requests.clear();
    link.answers = {1, 0, 1, 0, 1};  // list, remove, list, save, list
    table.RequestBreakpointList();
    table.ToggleBreakpoint(5);
    EXPECT_EQ(link.Kinds(), (std::vector<int32_t>{1, 3, 1, 5}));
    arrive({five, seven});
    EXPECT_EQ(table.Entries(), (std::vector<Entry>{{7, 0}}));
    arrive({seven});
    table.RequestBreakpointList();
    arrive({});
    EXPECT_TRUE(table.Entries().empty());

    // With no list owed, a change asks for none.
    link.requests.clear();
    table.ToggleBreakpoint(3);
    EXPECT_EQ(link.Kinds(), (std::vector<int32_t>{2, 5}));
}

vekdbg::Bytes Stepping(int32_t state, int32_t resourceNumber, int32_t pou, int32_t position) {
    return Answer().I32(state).I32(resourceNumber).I32(pou).Zeros(16).I32(position).bytes;
}

vekdbg::Bytes Resolved(const Vek_SBreakPoint& record) { return Answer().I32(1).Record(record).bytes; }

TEST_F(BreakpointTable, SteppingNoticeAsksToResolveThisPOUsStep) {
    vekdbg::Bytes notice = Stepping(15, 3, 30, 99);  // another resource number
    EXPECT_FALSE(table.OnDebugState(notice.data(), notice.size()));
    EXPECT_TRUE(link.requests.empty());
    EXPECT_EQ(table.GetDebugState(), 0);

    // Stopped in this POU: the list (how the breakpoints stand now), then
    // the step to resolve.
    notice = Stepping(14, 2, 30, 99);
    EXPECT_TRUE(table.OnDebugState(notice.data(), notice.size()));
    ASSERT_EQ(link.Kinds(), (std::vector<int32_t>{1, 6}));
    const Vek_SBreakPoint resolve = link.requests[1].Breakpoint();
    EXPECT_EQ(resolve.lConfigRef, 1);
    EXPECT_EQ(resolve.lPOURef, 30);
    EXPECT_EQ(resolve.lLine, 0);
    EXPECT_EQ(resolve.lPosition, 99);
    EXPECT_EQ(table.GetDebugState(), 14);

    notice = Stepping(14, 2, 31, 99);  // stopped in another POU of the resource
    table.OnDebugState(notice.data(), notice.size());
    EXPECT_EQ(link.requests.size(), 2u);
}

TEST_F(BreakpointTable, CurrentPositionFollowsTheResolvedLineAndLeavesWithARunningState) {
    const auto hasText = [](int32_t line) { return line <= 4; };  // lines 5 to 7 empty
    vekdbg::Bytes answer = Resolved(Breakpoint(1, 2, 30, 3));
    int32_t scrolledTo = 0;
    table.SetRedraw([&](int32_t line) { scrolledTo = line; });
    EXPECT_TRUE(table.ShowCurrentPosition(answer.data(), answer.size(), 7, hasText));
    EXPECT_EQ(table.GetCurrentStepLine(), 3);
    EXPECT_FALSE(table.IsAtEnd());
    EXPECT_EQ(scrolledTo, 3);

    answer = Resolved(Breakpoint(1, 2, 30, -1));
    table.ShowCurrentPosition(answer.data(), answer.size(), 7, hasText);
    EXPECT_TRUE(table.IsAtEnd());
    EXPECT_EQ(table.GetCurrentStepLine(), 4);

    answer = Resolved(Breakpoint(1, 9, 30, 2));  // another resource: ignored
    EXPECT_FALSE(table.ShowCurrentPosition(answer.data(), answer.size(), 7, hasText));
    EXPECT_EQ(table.GetCurrentStepLine(), 4);

    answer = Resolved(Breakpoint(1, 2, 31, 2));  // another POU of the resource: the arrow goes
    table.ShowCurrentPosition(answer.data(), answer.size(), 7, hasText);
    EXPECT_EQ(table.GetCurrentStepLine(), -1);

    answer = Resolved(Breakpoint(1, 2, 30, 6));
    table.ShowCurrentPosition(answer.data(), answer.size(), 7, hasText);
    const vekdbg::Bytes running = Stepping(2, 2, 30, 0);
    table.OnDebugState(running.data(), running.size());
    EXPECT_EQ(table.GetCurrentStepLine(), -1);
}

}  // namespace table_test
