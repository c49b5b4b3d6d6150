/*
 * Checks byte by byte how debug answers are parsed and how requests are packed. Answers are put
 * together with the Answer builder and handed to the vek_debug parsers as a pointer and a length;
 * a parser that refuses its input returns an empty optional. Lengths are tried right at their
 * limits, since a count or size taken from an answer has to be checked against the bytes that
 * arrived. Requests go the other way, into a RecordingLink whose stored kinds and payloads are
 * compared.
 */
#include <gtest/gtest.h>

#include "editors/graphic/Vek_DebugRecords.h"
#include "editors/graphic/tests/VekDebugTestSupport.h"

namespace records_test {

using vekdbg::Answer;

// A list passes when its count lies in 0 to 4096 and the bytes after the 8-byte header hold at
// least that many 32-byte records. Surplus records are ignored: count 1 with 2 present gives one
// record.
TEST(DebugRecords, BreakpointListCountIsCheckedAgainstTheBytesAndTheTable) {
    struct Case {
        const char* what;
        int32_t count;
        size_t records;  // records actually present after the header
        bool accepted;
    };
    const Case cases[] = {
        {"empty list", 0, 0, true},
        {"count matches", 2, 2, true},
        {"fewer than present", 1, 2, true},
        {"count above the bytes", 3, 2, false},
        {"count far above the bytes", 2031, 1, false},
        {"negative count", -1, 1, false},
        {"count above the table, bytes present", 4097, 4097, false},
        {"count at the table size", 4096, 4096, true},
    };
    for (const Case& c : cases) {
        Answer answer;
        answer.I32(c.count).I32(c.count);
        // Lines run from 1, so the last record parsed must carry a line equal to the count.
        for (size_t i = 0; i < c.records; ++i) answer.Record(vekdbg::Breakpoint(1, 2, 3, int32_t(i) + 1));
        const auto list = vek_debug::ParseBreakpointList(answer.bytes.data(), answer.bytes.size());
        EXPECT_EQ(list.has_value(), c.accepted) << c.what;
        // The empty list is accepted too, but back() on an empty vector is undefined.
        if (list && c.count > 0) {
            EXPECT_EQ(list->records.size(), size_t(c.count)) << c.what;
            EXPECT_EQ(list->records.back().lLine, c.count) << c.what;
        }
    }
    // A partial last record does not count.
    Answer partial;
    // 8 + 32 + 31 = 71 bytes, one short of the 72 that two records need.
    partial.I32(2).I32(2).Record(vekdbg::Breakpoint(1, 2, 3, 1)).Zeros(31);
    EXPECT_FALSE(vek_debug::ParseBreakpointList(partial.bytes.data(), partial.bytes.size()));
    EXPECT_FALSE(vek_debug::ParseBreakpointList(partial.bytes.data(), 7));
    EXPECT_FALSE(vek_debug::ParseBreakpointList(nullptr, 100));
}

TEST(DebugRecords, ShortAnswersAreRefused) {
    // Longer than the largest size tried (36), so each length passed stays inside the buffer.
    // Zeros suffice because only the length decides here.
    const vekdbg::Bytes bytes(64, 0);
    struct Case {
        const char* what;
        size_t needed;
        std::function<bool(size_t)> parses;
    };
    const Case cases[] = {
        {"resolved step", 36, [&](size_t n) { return vek_debug::ParseResolvedStep(bytes.data(), n).has_value(); }},
        {"stepping", 32, [&](size_t n) { return vek_debug::ParseSteppingNotice(bytes.data(), n).has_value(); }},
        {"resource state", 12, [&](size_t n) { return vek_debug::ParseResourceState(bytes.data(), n).has_value(); }},
        {"call stack", 20, [&](size_t n) { return vek_debug::ParseCallStack(bytes.data(), n).has_value(); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.parses(c.needed - 1)) << c.what;
        EXPECT_TRUE(c.parses(c.needed)) << c.what;
    }
}

TEST(DebugRecords, AnswerFieldsAtTheirOffsets) {
    Answer stepping;
    // Three integers and 16 zero bytes put the position at offset 28; the notice ends at 32, the
    // smallest length accepted.
    stepping.I32(15).I32(2).I32(41).Zeros(16).I32(777);
    const auto notice = vek_debug::ParseSteppingNotice(stepping.bytes.data(), stepping.bytes.size());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->state, 15);
    EXPECT_EQ(notice->resourceNumber, 2);
    EXPECT_EQ(notice->pouRef, 41);
    EXPECT_EQ(notice->position, 777);

    Answer resolved;
    resolved.I32(1).Record(vekdbg::Breakpoint(4, 5, 6, 9));
    const auto step = vek_debug::ParseResolvedStep(resolved.bytes.data(), resolved.bytes.size());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->breakpoint.lPOURef, 6);
    EXPECT_EQ(step->breakpoint.lLine, 9);

    // A call-stack text without its terminating zero stops at the bytes.
    Answer stack;
    // 10 + 2 + 2 + 2 + 4 = 20 bytes, the smallest call stack accepted; the text starts right after
    // them.
    stack.Zeros(10).U16(1).U16(1).Zeros(2).I32(0);
    stack.bytes.insert(stack.bytes.end(), {'a', '/', 'b'});
    const auto parsed = vek_debug::ParseCallStack(stack.bytes.data(), stack.bytes.size());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->text, "a/b");
}

TEST(DebugRecords, RequestsCarryTheirRecords) {
    vekdbg::RecordingLink link;
    vek_debug::RequestBreakpoints(link);
    vek_debug::RequestCallStack(link, 7, 8, 0, 1000);
    vek_debug::SaveBreakpoints(link);
    ASSERT_EQ(link.requests.size(), 3u);
    EXPECT_EQ(link.requests[0].kind, VEK_REQ_BREAKPOINT_LIST);
    EXPECT_EQ(link.requests[0].data, Answer().I32(-1).I32(-1).I32(-1).bytes);
    EXPECT_EQ(link.requests[1].kind, VEK_REQ_CALL_STACK);
    // Two 32-bit and two 16-bit values, 12 bytes in all; widening the last two would break the
    // comparison.
    EXPECT_EQ(link.requests[1].data, Answer().I32(7).I32(8).U16(0).U16(1000).bytes);
    EXPECT_EQ(link.requests[2].kind, VEK_REQ_SAVE_BREAKPOINTS);
    EXPECT_TRUE(link.requests[2].data.empty());
}

}  // namespace records_test
