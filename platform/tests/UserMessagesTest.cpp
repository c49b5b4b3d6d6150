/*
 * Shows messages without a user and checks which sink receives them and what answer comes back.
 * Sinks are set by scope objects, for the process or for one thread, so each CollectingMessages
 * must outlive its scope.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/usermsg/UserMessages.h"

using namespace plat::usermsg;

// MB_DEFBUTTON2 and 3 pick the second or third button of the set: No for yes/no, Cancel for
// yes/no/cancel.
TEST(UserMessages, DefaultAnswerFollowsButtonsAndDefault) {
    struct Case {
        uint32_t flags;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultAnswer(c.flags), c.answer) << c.flags;
}

TEST(UserMessages, ScopedSinkCollectsAndAnswersFromScript) {
    CollectingMessages sink;
    sink.ScriptAnswers({IDNO});
    {
        ScopedSink scope(&sink);
        EXPECT_EQ(MessageBox("Delete?", "Velmora", MB_YESNO), IDNO);
        // The one scripted answer is used up, so the default button, Yes, answers.
        EXPECT_EQ(MessageBox("Again?", "Velmora", MB_YESNO), IDYES);
    }
    ASSERT_EQ(sink.Entries().size(), 2u);
    EXPECT_EQ(sink.Entries()[0].text, "Delete?");
    // The scope has ended, so the sink is no longer current.
    EXPECT_EQ(&Sink() == &sink, false);
}

TEST(UserMessages, AThreadSinkTakesOnlyThatThreadsMessages) {
    CollectingMessages process, worker;
    ScopedSink processScope(&process);
    std::thread thread([&] {
        ScopedThreadSink scope(&worker);
        MessageBox("from the worker");
    });
    // Joining first makes it safe to read what the worker collected.
    thread.join();
    MessageBox("from the main thread");
    ASSERT_EQ(worker.Entries().size(), 1u);
    EXPECT_EQ(worker.Entries()[0].text, "from the worker");
    ASSERT_EQ(process.Entries().size(), 1u);
    EXPECT_EQ(process.Entries()[0].text, "from the main thread");
}
