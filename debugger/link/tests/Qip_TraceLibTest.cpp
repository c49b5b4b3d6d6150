// The client trace file: on only when it exists at the start, emptied then,
// and started afresh after 2000 lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "debugger/link/Qip_TraceLib.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"

namespace qip_trace_lib_test {

using plat::testsupport::TestEnv;

size_t Lines(const std::string& path) {
    const std::string text = TestEnv::ReadFile(path);
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(QipTraceLibTest, TracesOnlyIntoAFileThatExistedAndStartsAfreshAfter2000Lines) {
    TestEnv env;
    const std::string absent = env.Path(Qip_CTraceLib::kFileName);
    Qip_CTraceLib off(absent);
    EXPECT_FALSE(off.IsOn());
    EXPECT_EQ(off.printf("nothing %d", 1), -1);
    EXPECT_FALSE(std::filesystem::exists(absent));

    const std::string path = env.WriteFile(Qip_CTraceLib::kFileName, "old lines\n");
    Qip_CTraceLib trace(path);
    ASSERT_TRUE(trace.IsOn());
    EXPECT_EQ(TestEnv::ReadFile(path), "");
    EXPECT_EQ(trace.printf("Qip_Link: (this)=%X ", 0x1234u), 0);
    const std::string first = TestEnv::ReadFile(path);
    // "\nhh:mm:ss - thread> text"
    EXPECT_EQ(first.substr(0, 1), "\n");
    EXPECT_EQ(first[3], ':');
    EXPECT_NE(first.find(" - "), std::string::npos);
    EXPECT_NE(first.find("> Qip_Link: (this)=1234 "), std::string::npos);

    for (int32_t i = 1; i < Qip_CTraceLib::kMaxLines; ++i) trace.printf("line %d", i);
    EXPECT_EQ(Lines(path), 2000u);
    trace.printf("line 2001");
    EXPECT_EQ(Lines(path), 1u);
    EXPECT_NE(TestEnv::ReadFile(path).find("line 2001"), std::string::npos);
    // The writers' semaphore outlives the trace; this test's goes with it.
    qip_named::RemoveObject(qip_named::PipeObjectName("QipTraceLib"));
}

// A trace file that can no longer be opened is said once in a box, which
// the line does not wait for; once lines are written again a later failure
// is said again.
TEST(QipTraceLibTest, AFileThatCannotBeOpenedIsSaidOnceInABox) {
    TestEnv env;
    plat::usermsg::CollectingMessages shown;
    plat::usermsg::ScopedSink sink(&shown);
    const std::string path = env.WriteFile(Qip_CTraceLib::kFileName, "");
    Qip_CTraceLib trace(path);
    ASSERT_TRUE(trace.IsOn());
    // A folder in the file's place: nobody can open it for writing, root
    // included.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(trace.printf("lost %d", 1), -1);
    EXPECT_EQ(trace.printf("lost %d", 2), -1);
    ASSERT_EQ(shown.Entries().size(), 1u);
    EXPECT_EQ(shown.Entries()[0].text, "Failed to open QipLib.txt file");
    EXPECT_EQ(shown.Entries()[0].caption, "CQipTraceLib::printf");
    std::filesystem::remove(path);
    EXPECT_EQ(trace.printf("kept"), 0);
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(trace.printf("lost again"), -1);
    EXPECT_EQ(shown.Entries().size(), 2u);
    qip_named::RemoveObject(qip_named::PipeObjectName("QipTraceLib"));
}

}  // namespace qip_trace_lib_test
