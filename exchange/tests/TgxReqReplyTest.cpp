// Decoding the replies of the targets: the counts and sizes the callers
// rely on, and replies that do not hold what they announce.
#include <cstring>

#include "exchange/tests/TgxReqFixture.h"

namespace tgx_req_reply_test {

using namespace tgx_req_fixture;

// A list of capacity 10 from a reply announcing 5 entries and carrying 3:
// the count is the total, entries 4 and 5 are 0, the rest untouched.
TEST_F(TgxReq, ResourceListCountsTheTotal) {
    // Code, status byte, total of 5, number carried of 3, then the three entries as 16-bit values.
    // The total and the carried number are separate fields, and the decoder has to tell them
    // apart.
    Answer(Wire{}.U8(83).U8(0).U16(5).U16(3).U16(11).U16(12).U16(13));
    uint16_t list[10];
    // The pattern tells an entry the call set to 0 from one it never touched.
    std::fill(std::begin(list), std::end(list), 0xEEEE);
    // The count works both ways: on entry it is the capacity of the list, which goes out as the
    // last two bytes of the request (0, 10), and on return it is the target's total, here 5.
    uint16_t count = 10;
    ASSERT_EQ(tgxCmgResActiveGet(cnx, 0, list, &count), 0);
    EXPECT_EQ(Sent(), (std::vector<uint8_t>{83, 0, 0, 10}));
    EXPECT_EQ(count, 5);
    // Six entries are compared, one more than the total, so that a decoder zeroing up to the
    // capacity of 10 instead of up to 5 fails here.
    EXPECT_EQ(std::vector<uint16_t>(list, list + 6),
              (std::vector<uint16_t>{11, 12, 13, 0, 0, 0xEEEE}));

    // Without a list the request asks for none and only the total comes.
    count = 10;
    // The canned reply is still the one above, with its three entries. The null list has to win
    // over the capacity of 10: the request carries 0 and no entry is stored.
    ASSERT_EQ(tgxCmgResStoredGet(cnx, 0, nullptr, &count), 0);
    EXPECT_EQ(Sent(), (std::vector<uint8_t>{84, 0, 0, 0}));
    EXPECT_EQ(count, 5);
}

// The packet size of a download follows from the target's buffer size.
TEST_F(TgxReq, DownloadPacketSize) {
    // Between the limits the size is the target's value less 48: 4096 gives 4048 and 49 gives 1.
    // At 48 or below it is 0, since the unsigned subtraction would otherwise wrap to a huge size
    // for a target of 0. The largest value shows the upper limit, 16368.
    const struct {
        uint32_t target;
        uint32_t size;
    } cases[] = {{4096, 4048}, {48, 0}, {49, 1}, {50, 2}, {0, 0}, {0xFFFFFFFF, 16384 - 16}};
    for (const auto& c : cases) {
        // The buffer size is the 32-bit number at offset 8, after the code, the status and six
        // bytes that have no part in the result.
        Answer(Wire{}.U8(16).U8(0).Zeros(6).U32(c.target));
        // Starting from 77 proves that an expected 0 was really stored by the call.
        uint32_t size = 77;
        EXPECT_EQ(tgxDwnPrepare(cnx, 0, 1, &size), 0);
        EXPECT_EQ(size, c.size) << c.target;
    }
    // The on-line change adds the delta's number.
    Answer(Wire{}.U8(31).U8(0).Zeros(6).U32(4096).U16(0x0203));
    uint16_t number = 0;
    uint32_t size = 0;
    // The delta's number follows the buffer size, at offset 12. The size goes through the same
    // calculation as above, 4096 less 48.
    EXPECT_EQ(tgxDwnMdfNewDlt(cnx, 0, 1, 2, &number, &size), 0);
    EXPECT_EQ(number, 0x0203);
    EXPECT_EQ(size, 4048u);
    // An option module's reply without the size leaves it as it was.
    Answer(Wire{}.U8(20).U8(0));
    size = 5;
    // The call succeeds with a reply of just code and status. tgxDwnPrepare is stricter: the
    // truncated replies below include one for it that ends a byte before the size is complete, and
    // that one is an error.
    EXPECT_EQ(tgxDwnOpMdInit(cnx, 0, 1, 2, &size), 0);
    EXPECT_EQ(size, 5u);
}

// The server command copies at most its maximum and always terminates.
TEST_F(TgxReq, ServerCommandData) {
    Wire reply = Wire{}.U8(61).U8(0).U32(0x01020304).U32(7);
    // The 290 data bytes exceed the maximum of 256, and the repeating alphabet lets a single byte
    // show its position: index 255 must hold the letter at 255 % 26 = 21, a 'v'.
    for (int i = 0; i < 290; ++i) reply.U8('a' + i % 26);
    Answer(reply);
    std::vector<uint8_t> data(300, 0xEE);
    uint32_t r1 = 0, r2 = 0;
    // The maximum does not count the terminator. With 256 the call writes data[0] to data[256], so
    // the caller's buffer needs one byte more than the maximum it passes.
    ASSERT_EQ(tgxSrvCmd(cnx, 0, 24, 0, 0, 0, 0, &r1, &r2, 256, data.data()), 0);
    EXPECT_EQ(r1, 0x01020304u);
    EXPECT_EQ(r2, 7u);
    EXPECT_EQ(data[0], 'a');
    EXPECT_EQ(data[255], 'a' + 255 % 26);
    EXPECT_EQ(data[256], 0);
    EXPECT_EQ(data[257], 0xEE);

    Answer(Wire{}.U8(61).U8(0).U32(1).U32(2).U8('z'));
    ASSERT_EQ(tgxSrvCmd(cnx, 0, 24, 0, 0, 0, 0, &r1, &r2, 256, data.data()), 0);
    // With less data than the maximum, the terminator follows the last byte received, so the
    // letters left from the first reply are cut off at index 1.
    EXPECT_EQ(data[0], 'z');
    EXPECT_EQ(data[1], 0);
    // Results without data leave every output as it was.
    Answer(Wire{}.U8(61).U8(0).U32(5).U32(6));
    ASSERT_EQ(tgxSrvCmd(cnx, 0, 24, 0, 0, 0, 0, &r1, &r2, 256, data.data()), 0);
    // The 1 comes from the reply before; the 5 of this one is not stored although the call returns
    // 0. A caller cannot tell this case by the return value and should set its outputs beforehand.
    EXPECT_EQ(r1, 1u);
}

// Appends one warning entry: 17 bytes of fixed fields, the length of the text, the text and a zero
// that the length does not count. The wire is taken by value and returned, so calls can be nested;
// the innermost one writes the first entry.
Wire Warning(Wire w, const std::string& text) {
    return w.U32(0x01020304)
        .U32(5)
        .U16(6)
        .U8(7)
        .U8(8)
        .U16(9)
        .U8(10)
        .U8(11)
        .U8(12)
        .U8(static_cast<uint32_t>(text.size()))
        .Chars(text)
        .U8(0);
}

// Warnings: fields in order, the text cut to 13 characters, at most the
// maximum taken; a reply without the marker decodes nothing.
TEST_F(TgxReq, WarningEntries) {
    const std::string text20 = "abcdefghijklmnopqrst";
    // After the marker 88 the reply announces three entries but carries two. That is no error
    // here, because the maximum of 2 stops the decoder before it needs the third.
    Answer(Warning(Warning(Wire{}.U8(86).U8(0).U8(88).U16(3).U16(1), text20), "ok"));
    strTgxWngEntry entries[2];
    // A pattern instead of zeros, so that ucUntouched shows whether the decoder writes to a field
    // the reply has no value for.
    std::memset(entries, 0x5A, sizeof entries);
    uint16_t count = 0, more = 0;
    ASSERT_EQ(tgxWngGet(cnx, 0, entries, 2, &count, &more), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(more, 1);
    EXPECT_EQ(entries[0].ulValue1, 0x01020304u);
    EXPECT_EQ(entries[0].usValue4, 9);
    EXPECT_EQ(entries[0].ucBytes[2], 12);
    EXPECT_EQ(entries[0].ucUntouched, 0x5A);
    EXPECT_STREQ(entries[0].szText, "abcdefghijklm");
    // The second entry is found only if the decoder steps over the 20 characters on the wire, not
    // over the 13 it kept of them.
    EXPECT_STREQ(entries[1].szText, "ok");
    static_assert(sizeof(strTgxWngEntry) == 32);

    // Here 87 stands where the marker 88 is expected. The synchronous call still returns 0, and
    // the unchanged count of 9 is the only sign that nothing was decoded.
    Answer(Wire{}.U8(86).U8(0).U8(87).U16(1).U16(0));
    count = 9;
    EXPECT_EQ(tgxWngGet(cnx, 0, entries, 2, &count, &more), 0);
    EXPECT_EQ(count, 9);
    int16_t rc = 0;
    tgxWngGet(acnx, 0, entries, 2, &count, &more);
    // The same reply decoded in the callback gives -1, unlike the synchronous call, so the two
    // results must not be treated alike.
    Drain([&](strTgxCnx* c) { rc = tgxOnNotifWngGet(c, entries, 2, &count, &more); });
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(count, 9);
}

// Resource information, system information and upload.
TEST_F(TgxReq, InformationRecords) {
    Wire info = Wire{}.U8(112).U8(0).U16(0x0102);
    for (uint32_t i = 1; i <= 8; ++i) info.U32(i * 0x100);
    // The 4 is the length of the name "RES1", not a fourth value: the record's bytes are 1, 2 and
    // 3, which makes 37 bytes between the status and the length.
    info.U8(1).U8(2).U8(3).U8(4).Chars("RES1").U8(0);
    Answer(info);
    strTgxResInfo record{};
    ASSERT_EQ(tgxResInfoGet(cnx, 0, 1, &record), 0);
    EXPECT_EQ(record.usNumber, 0x0102);
    EXPECT_EQ(record.ulValue[7], 0x800u);
    EXPECT_EQ(record.ucByte[2], 3);
    EXPECT_STREQ(record.szName, "RES1");

    Answer(Wire{}
               .U8(111)
               .U8(0)
               .Zeros(2)
               .Chars("0123456789ABCDEF")
               .U16(0x0A0B)
               .Chars("short")
               .Zeros(10));
    char text1[16], text2[16];
    uint16_t value = 0;
    ASSERT_EQ(tgxCmgGetSystemInfo(cnx, 0, text1, &value, text2), 0);
    // The field is 16 characters wide on the wire and so is the buffer; the last character, 'F',
    // gives way to the terminator.
    EXPECT_STREQ(text1, "0123456789ABCDE");
    EXPECT_EQ(value, 0x0A0B);
    EXPECT_STREQ(text2, "short");
    // On an asynchronous connection they stay as they were.
    ASSERT_GT(tgxCmgGetSystemInfo(acnx, 0, text1, &value, text2), 0);
    EXPECT_STREQ(text1, "0123456789ABCDE");
    EXPECT_EQ(value, 0x0A0B);

    // Data of 3 bytes into a destination of 2; without data the value in
    // its place is stored instead.
    Answer(Wire{}.U8(117).U8(0).U16(1).U32(3).U32(9).U8('x').U8('y').U8('z').U8(1).Chars("n"));
    // Cleared first, so that the comparison with "xy" sees a terminated string without relying on
    // the call to write one. A third byte copied past the size of 2 would show as 'z'.
    char dst[8] = {};
    ASSERT_EQ(tgxUploadData(cnx, 0, 1, "n", 2, 0, dst), 0);
    EXPECT_STREQ(dst, "xy");
    // A data length of 0 puts a 32-bit value where the data would be. It is stored as a number in
    // the host's byte order, not as the four bytes received.
    Answer(Wire{}.U8(117).U8(0).U16(1).U32(0).U32(9).U32(0x11223344).U8(0));
    uint32_t stored = 0;
    ASSERT_EQ(tgxUploadData(cnx, 0, 1, "n", 4, 0, &stored), 0);
    EXPECT_EQ(stored, 0x11223344u);

    // The decoder cuts the name to 31 characters.
    Answer(Wire{}.U8(117).U8(0).U16(4).U32(1).U32(9).U8('d').U8(40).Chars(std::string(40, 'N')));
    // A positive result means the request is pending: the reply is decoded later, inside the
    // notification that Drain runs.
    ASSERT_GT(tgxUploadData(acnx, 0, 1, "n", 1, 0, dst), 0);
    char name[32];
    uint32_t length = 0, value2 = 0;
    // Starts as a failure, so the test does not pass if the callback never runs.
    int16_t rc = -1;
    Drain([&](strTgxCnx* c) { rc = tgxOnNotifUploadData(c, &value, name, dst, &length, &value2); });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(value2, 9u);
    EXPECT_EQ(std::string(name), std::string(31, 'N'));
}

// The upload list: entries numbered from the first one the reply carries,
// cut to the caller's maximum; the total stays the target's.
TEST_F(TgxReq, UploadListNumbersItsEntriesFromTheFirstCarried) {
    // The head gives the first number 5, the total 9 and the carried count 2. An entry is a size,
    // a name length, the name and a zero; it holds no number of its own, so the decoder derives 5
    // + 0 and 5 + 1.
    const Wire list = Wire{}
                          .U8(124)
                          .U8(0)
                          .U16(5)
                          .U16(9)
                          .U16(2)
                          .U32(7)
                          .U8(5)
                          .Chars("A.PXF")
                          .U8(0)
                          .U32(0x10000)
                          .U8(1)
                          .Chars("B")
                          .U8(0);
    Answer(list);
    strTgxUploadFile files[2] = {};
    uint16_t count = 0, total = 0, start = 0;
    ASSERT_EQ(tgxUploadList(cnx, 0, 5, files, 2, &count, &total), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(total, 9);
    EXPECT_EQ(files[0].usNumber, 5);
    EXPECT_EQ(files[0].ulSize, 7u);
    EXPECT_STREQ(files[0].szName, "A.PXF");
    EXPECT_EQ(files[1].usNumber, 6);
    EXPECT_EQ(files[1].ulSize, 0x10000u);
    EXPECT_STREQ(files[1].szName, "B");

    Answer(list);
    strTgxUploadFile one[1] = {};
    ASSERT_GT(tgxUploadList(acnx, 0, 5, one, 1, &count, &total), 0);
    int16_t rc = -1;
    Drain([&](strTgxCnx* c) { rc = tgxOnNotifUploadList(c, &start, one, 1, &count, &total); });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(start, 5);
    // The reply carries two entries and the room is for one: the count is what was stored, not
    // what was carried.
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(one[0].szName, "A.PXF");
}

// Replies shorter than what they announce: each kind gives the layer's
// error, stores nothing, and never reads past its end.
TEST_F(TgxReq, TruncatedRepliesAreRefused) {
    // These are static so that the lambdas in the table can use them without capturing anything.
    static uint16_t list16[8];
    static strTgxBkP bkp[4];
    static strTgxStackInfoExt stack[4];
    static uint32_t list32[4];
    static strTgxResInfo info;
    static strTgxWngEntry wng[4];
    static uint8_t data[64];
    static char text[16];
    static strTgxUploadFile files[4];
    static uint16_t count, total, u16;
    static uint32_t u32a, u32b;
    static uint8_t byte;
    static strTgxResCapabilities caps;
    // Most replies end inside a field or an entry. Two cases differ: the warning terminator has
    // its whole text and lacks just the closing zero, and the long upload name of 32 characters is
    // complete yet refused, where the upload data's name is cut instead.
    const struct {
        const char* name;
        Wire reply;
        std::function<int16_t(strTgxCnx*)> call;
    } cases[] = {
        {"resource list", Wire{}.U8(83).U8(0).U16(5).U16(3).U16(1).U16(2),
         [](strTgxCnx* c) {
             // Set before the call because it is the capacity on entry and the call overwrites it.
             // The reply announces three carried entries and holds two.
             count = 8;
             return tgxCmgResActiveGet(c, 0, list16, &count);
         }},
        {"resource list head", Wire{}.U8(84).U8(0).U16(5),
         [](strTgxCnx* c) {
             count = 8;
             return tgxCmgResStoredGet(c, 0, list16, &count);
         }},
        {"breakpoints", Wire{}.U8(55).U8(0).U16(0).U16(2).U16(2).U16(1).U32(1).U16(2),
         [](strTgxCnx* c) { return tgxDbgBkPListGet(c, 0, 0, 4, 0, bkp, &count, &total); }},
        {"breakpoints head", Wire{}.U8(55).U8(0).U16(0).U16(2),
         [](strTgxCnx* c) { return tgxDbgBkPListGet(c, 0, 0, 4, 0, bkp, &count, &total); }},
        {"call stack", Wire{}.U8(57).U8(0).U16(0).U16(1).U16(1).U8(0).U16(1).U32(2),
         [](strTgxCnx* c) { return tgxDbgCallStackGet(c, 0, 0, 4, stack, &count, &total, &byte); }},
        {"call stack status", Wire{}.U8(57).U8(0).U16(0).U16(0).U16(0),
         [](strTgxCnx* c) { return tgxDbgCallStackGet(c, 0, 0, 4, stack, &count, &total, &byte); }},
        {"locked list", Wire{}.U8(42).U8(0).U16(0).U16(3).U16(3).U32(1).U32(2),
         [](strTgxCnx* c) { return tgxIOLockedListGet(c, 0, 0, 4, list32, &count, &total); }},
        {"lock state", Wire{}.U8(37).U8(0).U32(1),
         [](strTgxCnx* c) { return tgxIOIsLocked(c, 0, 1, &byte); }},
        {"resource information name", Wire{}.U8(112).U8(0).Zeros(37).U8(10).Chars("abc"),
         [](strTgxCnx* c) { return tgxResInfoGet(c, 0, 0, &info); }},
        {"resource information head", Wire{}.U8(113).U8(0).Zeros(30),
         [](strTgxCnx* c) { return tgxResPouInfoGet(c, 0, 0, 0, &info); }},
        {"warning text", Wire{}.U8(86).U8(0).U8(88).U16(1).U16(0).Zeros(17).U8(9).Chars("abc"),
         [](strTgxCnx* c) { return tgxWngGet(c, 0, wng, 4, &count, &u16); }},
        {"warning head", Wire{}.U8(86).U8(0).U8(88).U16(2).U16(0).Zeros(10),
         [](strTgxCnx* c) { return tgxWngGet(c, 0, wng, 4, &count, &u16); }},
        {"warning terminator", Wire{}.U8(86).U8(0).U8(88).U16(1).U16(0).Zeros(17).U8(2).Chars("ab"),
         [](strTgxCnx* c) { return tgxWngGet(c, 0, wng, 4, &count, &u16); }},
        {"upload data", Wire{}.U8(117).U8(0).U16(0).U32(40).U32(0).Zeros(10),
         [](strTgxCnx* c) { return tgxUploadData(c, 0, 0, "n", 64, 0, data); }},
        {"upload value", Wire{}.U8(117).U8(0).U16(0).U32(0).U32(0).U16(1),
         [](strTgxCnx* c) { return tgxUploadData(c, 0, 0, "n", 64, 0, data); }},
        {"upload list entry",
         Wire{}.U8(124).U8(0).U16(0).U16(2).U16(2).U32(1).U8(1).Chars("a").U8(0).U32(1),
         [](strTgxCnx* c) { return tgxUploadList(c, 0, 0, files, 4, &count, &u16); }},
        {"upload list terminator",
         Wire{}.U8(124).U8(0).U16(0).U16(1).U16(1).U32(1).U8(1).Chars("ab"),
         [](strTgxCnx* c) { return tgxUploadList(c, 0, 0, files, 4, &count, &u16); }},
        {"upload list long name",
         Wire{}.U8(124).U8(0).U16(0).U16(1).U16(1).U32(1).U8(32).Chars(std::string(32, 'n')).U8(0),
         [](strTgxCnx* c) { return tgxUploadList(c, 0, 0, files, 4, &count, &u16); }},
        {"server command", Wire{}.U8(61).U8(0).U32(1).U8(2),
         [](strTgxCnx* c) { return tgxSrvCmd(c, 0, 1, 0, 0, 0, 0, &u32a, &u32b, 63, data); }},
        {"system information", Wire{}.U8(111).U8(0).Zeros(20),
         [](strTgxCnx* c) { return tgxCmgGetSystemInfo(c, 0, text, &u16, text); }},
        {"download size", Wire{}.U8(16).U8(0).Zeros(9),
         [](strTgxCnx* c) { return tgxDwnPrepare(c, 0, 0, &u32a); }},
        {"delta number", Wire{}.U8(31).U8(0).Zeros(11),
         [](strTgxCnx* c) { return tgxDwnMdfNewDlt(c, 0, 0, 0, &u16, &u32a); }},
        {"kernel state", Wire{}.U8(30).U8(0),
         [](strTgxCnx* c) { return tgxCtlKerStateGet(c, 0, &byte); }},
        {"version", Wire{}.U8(119).U8(0).U8(1),
         [](strTgxCnx* c) { return tgxTgtRdccVersGet(c, 0, &u32a); }},
        {"capabilities", Wire{}.U8(120).U8(0).Zeros(17),
         [](strTgxCnx* c) { return tgxResCapabilitiesGet(c, 0, &caps); }},
        {"buffer sizes", Wire{}.U8(123).U8(0).Zeros(7),
         [](strTgxCnx* c) { return tgxTgtGetTgxBufSz(c, 0, &u32a, &u32b); }},
        {"status byte missing", Wire{}.U8(24), [](strTgxCnx* c) { return tgxCtlRStart(c, 0); }},
    };
    for (const auto& c : cases) {
        // Held in a buffer of its exact size, so that a read past its end
        // is reported by the address checker.
        Answer(c.reply);
        drv::TheLog().reply.shrink_to_fit();
        // The first breakpoint reply does hold the start of its list, so the pattern surviving in
        // usPou shows that the length is checked before anything is stored.
        std::memset(bkp, 0x33, sizeof bkp);
        // Cleared for each case, or the code left by the case before would satisfy the check.
        dsysFctErrnoSet(0);
        EXPECT_EQ(c.call(cnx), -1) << c.name;
        EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_REPLY_MALFORMED) << c.name;
        EXPECT_EQ(bkp[0].usPou, 0x3333) << c.name;
    }
    // A truncated list leaves no count behind.
    Answer(Wire{}.U8(83).U8(0).U16(5).U16(3).U16(1));
    count = 8;
    EXPECT_EQ(tgxCmgResActiveGet(cnx, 0, list16, &count), -1);
    // Neither the capacity 8 passed in nor the announced total 5: a caller that loops up to the
    // count reads no entries after a failure.
    EXPECT_EQ(count, 0);
}

// The asynchronous list decoders check the reply as the synchronous calls.
TEST_F(TgxReq, TruncatedNotificationsAreRefused) {
    // The replies are queued straight into the driver, without a request. They announce three
    // stack entries and hold none, one locked entry with half its four bytes, and two list entries
    // with one present.
    drv::Queue(acnx, 50, TGX_NTF_REPLY, 0, Wire{}.U8(57).U8(0).U16(0).U16(3).U16(3).U8(0).bytes);
    drv::Queue(acnx, 51, TGX_NTF_REPLY, 0, Wire{}.U8(42).U8(0).U16(0).U16(1).U16(1).U16(0).bytes);
    drv::Queue(acnx, 52, TGX_NTF_REPLY, 0, Wire{}.U8(83).U8(0).U16(2).U16(2).U16(1).bytes);
    std::vector<std::pair<int16_t, uint32_t>> results;
    Drain([&](strTgxCnx* c) {
        strTgxStackInfoExt stack[4];
        uint32_t locked[4];
        uint16_t list[4];
        uint16_t count = 4, total = 0, value = 0;
        uint8_t status = 0;
        dsysFctErrnoSet(0);
        // A value neither success nor refusal, so a decoder's own result can be told from the
        // initial one.
        int16_t rc = -2;
        // The reply's first byte is its code and picks the decoder that fits; one Drain delivers
        // the three kinds in turn.
        switch (c->ntfData[0]) {
            case 57:
                rc = tgxOnNotifDbgCallStackGet(c, 4, stack, &value, &count, &total, &status);
                break;
            case 42:
                rc = tgxOnNotifIOLockedListGet(c, 4, locked, &value, &count, &total);
                break;
            default:
                rc = tgxOnNotifCmgResActiveGet(c, list, &count);
        }
        // The error code is read right after the decoder, before the next notification clears it.
        results.emplace_back(rc, dsysFctErrnoGet());
    });
    // Without this check the loop below would pass on an empty list if no notification arrived.
    ASSERT_EQ(results.size(), 3u);
    for (const auto& [rc, code] : results) {
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(code, TGX_ERR_REPLY_MALFORMED);
    }
}

}  // namespace tgx_req_reply_test
