// The worker of a threaded build: the end of a build as its owner sees it
// (finished, stopped, failed, silent), the stop protocol, and requests made
// while a build runs.
#include <atomic>
#include <future>
#include <stdexcept>

#include "toolchain/controller/tests/ControllerTestSupport.h"
#include "platform/usermsg/UserMessages.h"

namespace build_worker_test {

using namespace controller_test;
using namespace std::chrono_literals;

TEST(BuildResultTest, CountsAreHeldAtTheirLargestValue) {
    struct Case {
        int64_t errors, warnings;
        uint32_t packed;
    };
    const Case cases[] = {
        {0, 0, 0x00000000},         {1, 2, 0x00010002},     {65535, 65535, 0xFFFFFFFF},
        {65536, 0, 0xFFFF0000},     {70000, 5, 0xFFFF0005}, {5, 70000, 0x0005FFFF},
        {70000, 70000, 0xFFFFFFFF}, {-1, -7, 0x00000000},
    };
    for (const Case& c : cases) {
        const uint32_t packed = Tov_PackCounts(c.errors, c.warnings);
        EXPECT_EQ(packed, c.packed) << c.errors << " errors, " << c.warnings << " warnings";
        EXPECT_EQ(Tov_PackedErrors(packed), static_cast<int32_t>(c.packed >> 16));
    }
    EXPECT_EQ(Tov_PackedErrors(Tov_PackCounts(70000, 0)), 65535);
    EXPECT_EQ(Tov_PackedWarnings(Tov_PackCounts(0, 70000)), 65535);
}

// A dispatch step that runs until a stop is requested, as a build step
// tests the stop between its POUs, having counted what it found so far.
struct StoppableStep {
    std::atomic<bool> entered{false};
    void operator()(Tov_CBuild& build) {
        build.m_nResErrors = 2;
        build.m_nResWarnings = 3;
        entered = true;
        while (!Tov_IsStopRequested()) std::this_thread::sleep_for(1ms);
    }
};

// The stop counts as one more error: a stopped build never reads as clean.
TEST(BuildWorkerTest, StopDuringABuildEndsItWithTheCountsSoFarAndTheStop) {
    RecordingObserver owner;
    auto step = std::make_shared<StoppableStep>();
    HookScope hook([step](Tov_CBuild& build) { (*step)(build); });
    ASSERT_EQ(Tov_StartWorker(PendingRequest(&owner), TOV_PRIORITY_NORMAL), 1);
    ASSERT_TRUE(WaitFor([&] { return step->entered.load(); }));
    EXPECT_EQ(Tov_IsThreadRunning(), 1);

    Tov_StopThread();
    ASSERT_TRUE(owner.WaitEnd());
    const auto lines = owner.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "    Build stopped by the user. ");
    EXPECT_EQ(lines.back().kind, TOV_KIND_MESSAGE);
    ASSERT_EQ(owner.Ends().size(), 1u);
    EXPECT_EQ(owner.Ends()[0].message, TOV_MSG_BUILD_STOPPED);
    EXPECT_EQ(owner.Ends()[0].counts, 0x00030003u);
    const auto states = owner.States();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].state, TOV_STATE_STARTED);
    EXPECT_EQ(states[0].kind, TOV_KIND_RESOURCE);
    EXPECT_EQ(states[1].state, TOV_STATE_STOPPED);
    EXPECT_EQ(states[1].errors, 3);
    EXPECT_EQ(states[1].warnings, 3);
    // The stop line comes before the end.
    const auto events = owner.Events();
    EXPECT_EQ(events[events.size() - 3], "line:    Build stopped by the user. ");
    EXPECT_EQ(events[events.size() - 2], "end");
    ASSERT_TRUE(WaitWorkersEnded());
    EXPECT_EQ(Tov_IsThreadRunning(), 0);
}

TEST(BuildWorkerTest, AFailingPreparationGivesTheSummaryAndAFinishedEndWithOneError) {
    // A project that cannot be opened fails the preparation.
    RecordingObserver owner;
    ASSERT_EQ(Tov_BuildProjectThread(&owner, "/no/such/project", 0, 0), 1);
    ASSERT_TRUE(owner.WaitEnd());
    ASSERT_TRUE(WaitWorkersEnded());
    const auto lines = owner.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].kind, TOV_KIND_MESSAGE);
    EXPECT_EQ(lines[0].text, "0::0004-0003::The project cannot be opened\n");
    EXPECT_EQ(lines[1].kind, TOV_KIND_SUMMARY);
    EXPECT_EQ(lines[1].text, "1::0002-0003::1 error(s), 0 warning(s)\n");
    ASSERT_EQ(owner.Ends().size(), 1u);
    EXPECT_EQ(owner.Ends()[0].message, TOV_MSG_BUILD_FINISHED);
    EXPECT_EQ(Tov_PackedErrors(owner.Ends()[0].counts), 1);
    EXPECT_EQ(owner.States().back().state, TOV_STATE_FINISHED);
}

TEST(BuildWorkerTest, ASynchronousBuildThatCannotOpenItsProjectCountsAnError) {
    RecordingObserver owner;
    const uint32_t counts = Tov_BuildResource(&owner, "/no/such/project/CONF/RES", 0);
    EXPECT_EQ(Tov_PackedErrors(counts), 1);
    ASSERT_FALSE(owner.Lines().empty());
    EXPECT_NE(owner.Lines()[0].text.find("cannot be opened"), std::string::npos) << owner.Lines()[0].text;
    EXPECT_TRUE(owner.Ends().empty());
    EXPECT_TRUE(owner.States().empty());

    // A finished synchronous project build tells its end state, with no end message.
    RecordingObserver projectOwner;
    EXPECT_EQ(Tov_PackedErrors(Tov_BuildProject(&projectOwner, "/no/such/project", 0)), 1);
    EXPECT_TRUE(projectOwner.Ends().empty());
    ASSERT_EQ(projectOwner.States().size(), 1u);
    EXPECT_EQ(projectOwner.States()[0].state, TOV_STATE_FINISHED);
    EXPECT_EQ(projectOwner.States()[0].kind, TOV_KIND_PROJECT);
    EXPECT_EQ(projectOwner.States()[0].errors, 1);
    EXPECT_EQ(g_pCurrentBuild, nullptr);
    EXPECT_EQ(Tov_IsThreadRunning(), 0);
}

TEST(BuildWorkerTest, ABuildWithoutOwnerIsSilentAndStillSetsDone) {
    std::atomic<bool> stepRan{false};
    HookScope hook([&](Tov_CBuild& build) {
        build._ReportMessage(900, "A step");
        ++build.m_nPrjErrors;
        stepRan = true;
    });
    ASSERT_EQ(Tov_StartWorker(PendingRequest(nullptr), TOV_PRIORITY_NORMAL), 1);
    ASSERT_TRUE(WaitWorkersEnded());
    EXPECT_TRUE(stepRan);
    EXPECT_EQ(Tov_GetShared(TOV_BUILD_DONE), 1);
    EXPECT_EQ(Tov_IsThreadRunning(), 0);
    EXPECT_EQ(Tov_VerifyThreadComplete(0), 1);
}

TEST(BuildWorkerTest, AnExceptionInAStepIsAnInternalErrorOfTheProject) {
    RecordingObserver owner;
    HookScope hook([](Tov_CBuild&) { throw std::runtime_error("broken step"); });
    ASSERT_EQ(Tov_StartWorker(PendingRequest(&owner), TOV_PRIORITY_NORMAL), 1);
    ASSERT_TRUE(owner.WaitEnd());
    ASSERT_FALSE(owner.Lines().empty());
    EXPECT_EQ(owner.Lines().back().text, "....Internal error.");
    // The step left the request pending: the build ended unfinished.
    EXPECT_EQ(owner.Ends()[0].message, TOV_MSG_BUILD_STOPPED);
    EXPECT_EQ(owner.Ends()[0].counts, 0x00010000u);
}

// A step that runs until the test lets it go.
struct HeldStep {
    std::promise<void> release;
    std::shared_future<void> released{release.get_future().share()};
    std::atomic<bool> entered{false};
    void operator()(Tov_CBuild& build) {
        entered = true;
        released.wait();
        build.m_cState = TOV_BUILD_FINISHED;
    }
};

TEST(BuildWorkerTest, ARequestWhileABuildRunsIsQueuedAndRunsAfterIt) {
    RecordingObserver first, second;
    auto step = std::make_shared<HeldStep>();
    HookScope hook([step](Tov_CBuild& build) { (*step)(build); });
    ASSERT_EQ(Tov_StartWorker(PendingRequest(&first), TOV_PRIORITY_NORMAL), 1);
    ASSERT_TRUE(WaitFor([&] { return step->entered.load(); }));

    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(Tov_BuildProjectThread(&second, "/no/such/project", 0, 0), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s)
        << "the caller waited for the running build";
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(second.Events().empty()) << "the second build started while the first ran";
    EXPECT_EQ(Tov_IsThreadRunning(), 1);

    step->release.set_value();
    ASSERT_TRUE(first.WaitEnd());
    ASSERT_TRUE(second.WaitEnd());
    EXPECT_EQ(first.Ends()[0].message, TOV_MSG_BUILD_FINISHED);
    EXPECT_EQ(first.Ends()[0].counts, 0u);
    EXPECT_EQ(Tov_PackedErrors(second.Ends()[0].counts), 1);
}

// From the request to its build's end a build runs, without a moment
// between the queue and the build: the workbench enables its commands by
// it, and a command that slipped through would meet the build.
TEST(BuildWorkerTest, ARequestCountsAsRunningFromItsStartToItsBuild) {
    std::atomic<bool> entered{false}, release{false};
    HookScope hook([&](Tov_CBuild&) {
        entered = true;
        while (!release.load()) std::this_thread::sleep_for(1ms);
    });
    for (int round = 0; round < 40; ++round) {
        RecordingObserver owner;
        entered = release = false;
        int64_t idle = 0;
        ASSERT_EQ(Tov_StartWorker(PendingRequest(&owner), TOV_PRIORITY_NORMAL), 1);
        while (!entered.load())
            if (Tov_IsThreadRunning() == 0) ++idle;
        release = true;
        EXPECT_EQ(idle, 0) << "round " << round;
        ASSERT_TRUE(owner.WaitEnd());
        WaitWorkersEnded();
    }
}

// Stop Build pressed while the request still waits for the worker (here:
// for the build lock) stops the build that then begins; the build's new
// state does not clear it, and the next build is not stopped by it.
TEST(BuildWorkerTest, AStopWhileTheRequestWaitsStopsItsBuild) {
    std::atomic<int> stoppedAtEntry{-1};
    // A build step that ends its build unless it was stopped.
    HookScope hook([&](Tov_CBuild& build) {
        stoppedAtEntry = Tov_IsStopRequested() ? 1 : 0;
        if (!Tov_IsStopRequested()) build.m_cState = TOV_BUILD_FINISHED;
    });
    RecordingObserver owner;
    {
        Tov_CBuildLock held;
        ASSERT_EQ(Tov_StartWorker(PendingRequest(&owner), TOV_PRIORITY_NORMAL), 1);
        ASSERT_EQ(Tov_IsThreadRunning(), 1);
        Tov_StopThread();
    }
    ASSERT_TRUE(owner.WaitEnd());
    EXPECT_EQ(stoppedAtEntry.load(), 1);
    EXPECT_EQ(owner.Ends()[0].message, TOV_MSG_BUILD_STOPPED);
    ASSERT_TRUE(WaitWorkersEnded());

    RecordingObserver next;
    ASSERT_EQ(Tov_StartWorker(PendingRequest(&next), TOV_PRIORITY_NORMAL), 1);
    ASSERT_TRUE(next.WaitEnd());
    EXPECT_EQ(stoppedAtEntry.load(), 0);
    EXPECT_EQ(next.Ends()[0].message, TOV_MSG_BUILD_FINISHED);
}

TEST(BuildWorkerTest, StopAndWaitAlsoStopsTheRequestsQueuedBehindTheBuild) {
    RecordingObserver first, second;
    std::atomic<int32_t> entered{0};
    HookScope hook([&entered](Tov_CBuild& build) {
        ++entered;
        while (!Tov_IsStopRequested()) std::this_thread::sleep_for(1ms);
    });
    ASSERT_EQ(Tov_StartWorker(PendingRequest(&first), TOV_PRIORITY_NORMAL), 1);
    ASSERT_TRUE(WaitFor([&] { return entered.load() == 1; }));
    ASSERT_EQ(Tov_StartWorker(PendingRequest(&second), TOV_PRIORITY_NORMAL), 1);
    EXPECT_EQ(Tov_VerifyThreadComplete(0), 1);
    EXPECT_EQ(entered.load(), 2);
    ASSERT_TRUE(first.WaitEnd());
    ASSERT_TRUE(second.WaitEnd());
    EXPECT_EQ(first.Ends()[0].message, TOV_MSG_BUILD_STOPPED);
    EXPECT_EQ(second.Ends()[0].message, TOV_MSG_BUILD_STOPPED);
}

TEST(BuildWorkerTest, VerifyThreadCompleteAsksAndStopsOnlyOnYes) {
    RecordingObserver owner;
    auto step = std::make_shared<StoppableStep>();
    HookScope hook([step](Tov_CBuild& build) { (*step)(build); });
    plat::usermsg::CollectingMessages answers;
    plat::usermsg::ScopedSink sink(&answers);
    ASSERT_EQ(Tov_StartWorker(PendingRequest(&owner), TOV_PRIORITY_NORMAL), 1);
    ASSERT_TRUE(WaitFor([&] { return step->entered.load(); }));

    // Nobody answers: the default is No, and the build goes on.
    EXPECT_EQ(Tov_VerifyThreadComplete(1), 0);
    ASSERT_EQ(answers.Entries().size(), 1u);
    EXPECT_EQ(answers.Entries()[0].text, "Should stop the current build ?");
    EXPECT_FALSE(Tov_IsStopRequested());
    EXPECT_EQ(Tov_IsThreadRunning(), 1);

    answers.ScriptAnswers({plat::usermsg::IDYES});
    EXPECT_EQ(Tov_VerifyThreadComplete(1), 1);
    // Complete means the build has ended.
    EXPECT_EQ(Tov_GetShared(TOV_BUILD_DONE), 1);
    EXPECT_EQ(owner.Ends().size(), 1u);
}

// An editor closing a window asks only of a build of its own: another
// program's build in the shared state is none of its business, even one
// whose state was never ended; its own worker is asked about as before.
TEST(BuildWorkerTest, VerifyOwnThreadCompleteAsksOnlyOfThisProgramsBuild) {
    plat::usermsg::CollectingMessages answers;
    plat::usermsg::ScopedSink sink(&answers);
    Tov_BeginBuildState();
    ASSERT_TRUE(Tov_IsBuildInProgress());
    EXPECT_EQ(Tov_VerifyOwnThreadComplete(1), 1);
    EXPECT_TRUE(answers.Entries().empty());
    EXPECT_TRUE(Tov_IsBuildInProgress());
    Tov_SignalBuildDone();
    Tov_EndBuildState();

    RecordingObserver owner;
    auto step = std::make_shared<StoppableStep>();
    HookScope hook([step](Tov_CBuild& build) { (*step)(build); });
    ASSERT_EQ(Tov_StartWorker(PendingRequest(&owner), TOV_PRIORITY_NORMAL), 1);
    ASSERT_TRUE(WaitFor([&] { return step->entered.load(); }));
    EXPECT_EQ(Tov_VerifyOwnThreadComplete(1), 0);
    ASSERT_EQ(answers.Entries().size(), 1u);
    EXPECT_EQ(answers.Entries()[0].text, "Should stop the current build ?");
    answers.ScriptAnswers({plat::usermsg::IDYES});
    EXPECT_EQ(Tov_VerifyOwnThreadComplete(1), 1);
    EXPECT_TRUE(owner.WaitEnd());
}

TEST(BuildWorkerTest, VerifyThreadCompleteFromAnotherThreadWaitsForTheBuild) {
    auto step = std::make_shared<StoppableStep>();
    HookScope hook([step](Tov_CBuild& build) { (*step)(build); });
    ASSERT_EQ(Tov_StartWorker(PendingRequest(nullptr), TOV_PRIORITY_NORMAL), 1);
    ASSERT_TRUE(WaitFor([&] { return step->entered.load(); }));
    const int32_t complete =
        std::async(std::launch::async, [] { return Tov_VerifyThreadComplete(0); }).get();
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(Tov_GetShared(TOV_BUILD_DONE), 1);
}

TEST(BuildWorkerTest, ABuildAskedToStopIsStillWaitedForWithoutAQuestion) {
    auto step = std::make_shared<StoppableStep>();
    std::atomic<bool> stopping{false};
    HookScope hook([step, &stopping](Tov_CBuild& build) {
        (*step)(build);
        // The step takes its time to leave after the stop.
        stopping = true;
        std::this_thread::sleep_for(100ms);
    });
    plat::usermsg::CollectingMessages answers;
    plat::usermsg::ScopedSink sink(&answers);
    ASSERT_EQ(Tov_StartWorker(PendingRequest(nullptr), TOV_PRIORITY_NORMAL), 1);
    ASSERT_TRUE(WaitFor([&] { return step->entered.load(); }));
    Tov_StopThread();
    ASSERT_TRUE(WaitFor([&] { return stopping.load(); }));
    EXPECT_EQ(Tov_VerifyThreadComplete(1), 1);
    EXPECT_EQ(Tov_GetShared(TOV_BUILD_DONE), 1);
    EXPECT_TRUE(answers.Entries().empty());
}

TEST(BuildWorkerTest, BrowseInformationCountsAsRunning) {
    ASSERT_EQ(Tov_IsThreadRunning(), 0);
    Tov_OnBrowseInfo(true, 0);
    EXPECT_TRUE(Tov_IsBuildingBrowseInformation());
    EXPECT_EQ(Tov_IsThreadRunning(), 1);
    Tov_OnBrowseInfo(false, 0);
    EXPECT_EQ(Tov_IsThreadRunning(), 0);
    EXPECT_EQ(Tov_IsProjectOutOfDateForTest(), 1);
}

}  // namespace build_worker_test
