/*
 * Checks how Vek_CDebugAnswers hands the workbench's answers on to the views and the frame, and
 * which requests it sends in return. Each test puts raw answer bytes into a recording link and
 * announces their kind. The fake views and the fake frame write to one shared log, so the expected
 * vectors check the order of calls across all of them as well as who was called. Requests and
 * message texts are checked separately, through the link and Shown().
 */
#include <gtest/gtest.h>

#include "editors/graphic/Vek_DebugAnswers.h"
#include "editors/graphic/tests/VekDebugTestSupport.h"

namespace answers_test {

using vekdbg::Answer;
using vekdbg::Breakpoint;

struct FakeView : Vek_IDebugView {
    FakeView(Kind kind, Vek_SDocumentRefs refs, std::string resource, std::vector<std::string>& log, std::string name)
        : kind(kind), refs(refs), resource(std::move(resource)), log(log), name(std::move(name)) {}
    Kind GetViewKind() const override { return kind; }
    Vek_SDocumentRefs GetDocumentRefs() const override { return refs; }
    std::string GetResourceName() const override { return resource; }
    void OnBreakpointList(const void*, size_t) override { log.push_back(name + " list"); }
    void OnResolvedStep(const void*, size_t) override { log.push_back(name + " resolved"); }
    void OnSteppingNotice(const void*, size_t) override { log.push_back(name + " stepping"); }
    // Stored and not logged, so text views given a state are checked through this field, not
    // through the log.
    void SetDocumentDebugState(int32_t value) override { state = value; }
    void OnResourceState(const void*, size_t) override { log.push_back(name + " state"); }
    Kind kind;
    Vek_SDocumentRefs refs;
    std::string resource;
    // A reference to the frame's log, so the frame must outlive the view.
    std::vector<std::string>& log;
    std::string name;
    int32_t state = 0;
};

struct FakeFrame : Vek_IDebugFrame {
    std::vector<Vek_IDebugView*> GetDebugViews() override { return views; }
    Vek_IDebugView* GetActiveDebugView() override { return active; }
    void FillBreakpointsDialog(const void*, size_t) override { log.push_back("dialog"); }
    void ShowCallStack(const void*, size_t) override { log.push_back("call stack"); }
    void ClearCallStack() override { log.push_back("clear stack"); }
    bool RunCycleTimeDialog(const std::string& resourceName, std::string& cycleTime) override {
        // Logged before the value is replaced, so the log shows the cycle time the dialog was
        // opened with.
        log.push_back("cycle " + resourceName + " " + cycleTime);
        cycleTime = "T#50ms";
        return true;
    }
    std::vector<Vek_IDebugView*> views;
    Vek_IDebugView* active = nullptr;
    std::vector<std::string> log;
};

// The member order matters: the views bind to frame.log and answers takes frame and link, so these
// two are declared first. The constructor body runs after all members exist, which lets it take
// the views' addresses.
struct DebugAnswers : ::testing::Test, vekdbg::ShownMessages {
    DebugAnswers() {
        frame.views = {&counter, &counterAgain, &blinker, &diagram};
        frame.active = &counter;
    }
    void Send(int32_t kind, const vekdbg::Bytes& data) {
        // The bytes must be in place before the kind is announced, because the answer is read from
        // the link during that call.
        link.pending = data;
        answers.OnAnswerWaiting(kind);
    }
    FakeFrame frame;
    vekdbg::RecordingLink link;
    Vek_CDebugAnswers answers{frame, link};
    // Counter in Res1 (configuration 1, resource 2, number 1), shown twice;
    // Blinker in Res2 (resource 3, number 2); a diagram in Res2.
    FakeView counter{Vek_IDebugView::kST, {1, 2, 30, 1}, "Res1", frame.log, "Counter"};
    FakeView counterAgain{Vek_IDebugView::kST, {1, 2, 30, 1}, "Res1", frame.log, "Counter2"};
    // Resource reference 3 and resource number 2 differ on purpose of the checks: state answers
    // carry the reference, stepping notices the number, and mixing them up would reach the wrong
    // views.
    FakeView blinker{Vek_IDebugView::kIL, {1, 3, 31, 2}, "Res2", frame.log, "Blinker"};
    FakeView diagram{Vek_IDebugView::kFBD, {1, 3, 32, 2}, "Res2", frame.log, "Diagram"};
};

TEST_F(DebugAnswers, AResourceStateReachesOnlyTheDocumentsOfThatResource) {
    // Configuration 1, resource 3, state 14. Blinker and the diagram both belong to it, but only
    // the diagram takes the whole answer and so appears in the log.
    Send(VEK_ANS_RESOURCE_STATE, Answer().I32(1).I32(3).I32(14).bytes);
    EXPECT_EQ(blinker.state, 14);
    EXPECT_EQ(counter.state, 0);
    EXPECT_EQ(counterAgain.state, 0);
    EXPECT_EQ(frame.log, (std::vector<std::string>{"Diagram state", "clear stack"}));
    // How the breakpoints of Blinker's resource stand now, then the call
    // stack of the active view (Counter's resource).
    ASSERT_EQ(link.Kinds(), (std::vector<int32_t>{VEK_REQ_BREAKPOINT_LIST, VEK_REQ_CALL_STACK}));
    EXPECT_EQ(link.requests[1].data, Answer().I32(1).I32(2).U16(0).U16(1000).bytes);
    EXPECT_TRUE(Shown().empty());

    // A resource with a diagram only shows no breakpoint marks: no list.
    link.requests.clear();
    // Moves Blinker out of resource 3, which leaves the diagram as its only view; the reference is
    // put back below for the last check.
    blinker.refs.resourceRef = 9;
    Send(VEK_ANS_RESOURCE_STATE, Answer().I32(1).I32(3).I32(2).bytes);
    EXPECT_EQ(link.Kinds(), std::vector<int32_t>{VEK_REQ_CALL_STACK});
    blinker.refs.resourceRef = 3;

    Send(VEK_ANS_RESOURCE_STATE, Answer().I32(1).I32(3).I32(16).bytes);
    // One message although two views show the resource. The leading 2 is the resource number, not
    // the reference 3.
    EXPECT_EQ(Shown(), std::vector<std::string>{"2: Res2: Divide by zero stepping error"});
}

TEST_F(DebugAnswers, ASteppingErrorIsShownOnceForTheResource) {
    // State 16, resource number 1, POU 30, position 5. All four views get the notice, those of
    // Res2 too, so each view must check for itself whether it is concerned.
    Send(VEK_ANS_STEPPING, Answer().I32(16).I32(1).I32(30).Zeros(16).I32(5).bytes);
    EXPECT_EQ(Shown(), std::vector<std::string>{"1: Res1: Divide by zero stepping error"});
    EXPECT_EQ(frame.log, (std::vector<std::string>{"Counter stepping", "Counter2 stepping", "Blinker stepping",
                                                   "Diagram stepping", "clear stack"}));
}

TEST_F(DebugAnswers, BreakpointListsGoToTheDialogThenTheTextViews) {
    Send(VEK_ANS_BREAKPOINT_LIST, vekdbg::ListAnswer({Breakpoint(1, 2, 30, 4)}));
    EXPECT_EQ(frame.log, (std::vector<std::string>{"dialog", "Counter list", "Counter2 list", "Blinker list"}));
    frame.log.clear();
    // The diagram gets neither the list nor the resolved step through these calls.
    Send(VEK_ANS_RESOLVED_STEP, Answer().I32(1).Record(Breakpoint(1, 2, 30, 4)).bytes);
    EXPECT_EQ(frame.log, (std::vector<std::string>{"Counter resolved", "Counter2 resolved", "Blinker resolved"}));
}

TEST_F(DebugAnswers, UnknownKindsAreToldAndEmptyAnswersDropped) {
    // Ten kinds, each expected to give one message of its own.
    for (int32_t kind : {2, 3, 4, 5, 11, 12, 13, 14, 15, 16}) Send(kind, Answer().I32(0).bytes);
    EXPECT_EQ(Shown(), std::vector<std::string>(10, "Vek -> UNKNOWN MESSAGE"));
    // Without this the ten messages above would still be there for the final check.
    messages.Clear();
    Send(VEK_ANS_IGNORED, Answer().I32(0).bytes);
    Send(VEK_ANS_STEPPING, {});
    Send(VEK_ANS_RESOURCE_STATE, Answer().I32(1).bytes);  // too short: dropped
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(frame.log.empty());
}

TEST_F(DebugAnswers, CycleTimeAnswersWithTheNewValue) {
    // The zero fill also ends both texts, which are copied in without a terminator: the resource
    // name at 128 and the cycle time at 256, with 50 bytes left for it.
    vekdbg::Bytes data(306, 0);
    std::memcpy(data.data() + 128, "Res1", 4);
    std::memcpy(data.data() + 256, "T#100ms", 7);
    Send(VEK_ANS_CYCLE_TIME, data);
    EXPECT_EQ(frame.log, std::vector<std::string>{"cycle Res1 T#100ms"});
    ASSERT_EQ(link.Kinds(), std::vector<int32_t>{VEK_REQ_CYCLE_TIME});
    const vekdbg::Bytes& sent = link.requests[0].data;
    ASSERT_EQ(sent.size(), 306u);
    // The new text is one character shorter than the old, so this also checks its ending: T#50ms
    // written over T#100ms without a terminator would read T#50mss.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.data() + 256)), "T#50ms");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.data() + 128)), "Res1");
}

}  // namespace answers_test
