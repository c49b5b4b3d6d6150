/*
 * Checks the exact lines that Trace, TraceLastError and ConsolePrint hand to the installed sink. A
 * test builds a CapturedOutput, which sets the trace mask and collects lines while it lives, makes
 * its calls, then compares the collected text with prefix, thread tag and message. The mask and
 * errno are state outside the tests, so the tests set them before the calls and rely on the
 * capture to put the mask back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "dataserver/core/Qip_Trace.h"
#include "dataserver/core/tests/QipTestOutput.h"

namespace qip_trace_test {

using qip_testing::CapturedOutput;

// The tag is the kernel thread id in hex, so it has to be built on the thread that traced: id 4660
// gives "[1234]>".
std::string ThreadTag() {
    char tag[24];
    std::snprintf(tag, sizeof tag, "[%x]>", static_cast<unsigned>(::gettid()));
    return tag;
}

TEST(QipTrace, CategoryPrefixAndMask) {
    struct Case {
        int32_t category;
        uint32_t mask;
        const char* expected;  // nullptr: nothing printed
    };
    // A category prints when it shares a bit with the mask: 3 is 1 + 2, so mask 4 hides it. 0x37
    // is 1 + 2 + 4 + 16 + 32, which leaves out just the 8 of the low-level category.
    const Case cases[] = {
        {QIP_TRACE_DIALOG, 1, ">DIAL"},
        {QIP_TRACE_EVENTS, 2, ">EVT"},
        {QIP_TRACE_SPECIAL, 4, ">REM"},
        {QIP_TRACE_LOW_LEVEL, 8, ">LOW"},
        {QIP_TRACE_CACHE_REFRESH, 16, ">REFR"},
        {QIP_TRACE_TGX_CALLS, 32, ">TGX"},
        {3, 1, ">3"},  // a mixed category prints its number when one of its bits is on
        {3, 2, ">3"},
        {3, 4, nullptr},
        {QIP_TRACE_LOW_LEVEL, 0x37, nullptr},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so lines of one case cannot count in the next and the mask is
        // restored in between, also on the continue.
        CapturedOutput out(c.mask);
        Trace(c.category, "value %d\n", 42);
        const auto lines = out.Lines();
        if (!c.expected) {
            EXPECT_TRUE(lines.empty()) << c.category << " mask " << c.mask;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.category;
        EXPECT_EQ(lines[0], std::string(c.expected) + ThreadTag() + "value 42\n");
    }
}

TEST(QipTrace, MaskStartsOpenAndConsoleIgnoresIt) {
    // Must be read before the capture below sets the mask to 0.
    EXPECT_EQ(GetTraceMask(), 0xFFu);
    CapturedOutput out(0);
    ConsolePrint("! Refresh scheduler is full\n");
    Trace(QIP_TRACE_DIALOG, "hidden\n");
    EXPECT_EQ(out.Lines(), std::vector<std::string>{"! Refresh scheduler is full\n"});
}

TEST(QipTrace, LongLineIsCutAndKeepsItsLineEnd) {
    CapturedOutput out(0xFF);
    const std::string big(5000, 'x');
    Trace(QIP_TRACE_DIALOG, "%s\n", big.c_str());
    const auto lines = out.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The limit includes the line end, so the cut takes characters from the message and not the
    // final newline.
    EXPECT_EQ(lines[0].size(), qip_trace::kMaxLine);
    EXPECT_EQ(lines[0].back(), '\n');
}

TEST(QipTrace, LastErrorText) {
    CapturedOutput out(0xFF);
    // Set right before each call, since any library call in between may change errno.
    errno = ENOENT;
    TraceLastError(QIP_TRACE_LOW_LEVEL, "open");
    errno = ENOENT;
    TraceLastError(QIP_TRACE_LOW_LEVEL, nullptr);
    errno = 0;
    TraceLastError(QIP_TRACE_LOW_LEVEL, "none");
    errno = 99999;  // no text for it
    TraceLastError(QIP_TRACE_LOW_LEVEL, "unknown");
    errno = 0;
    const auto lines = out.Lines();
    // Four calls but two lines: errno 0 and a number without a system text print nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], ">LOW" + ThreadTag() + "open - No such file or directory\n");
    EXPECT_EQ(lines[1], ">LOW" + ThreadTag() + "No such file or directory\n");
}

TEST(QipTrace, PercentInSystemTextIsLiteral) {
    // The system text is printed as a fixed text: a leading text with "%"
    // stays as it is.
    CapturedOutput out(0xFF);
    errno = EACCES;
    TraceLastError(QIP_TRACE_DIALOG, "100%s");
    errno = 0;
    ASSERT_EQ(out.Lines().size(), 1u);
    EXPECT_NE(out.Lines()[0].find("100%s - "), std::string::npos);
}

}  // namespace qip_trace_test
