/*
 * Pins down the pipe protocol's wire format by comparing written bytes with byte strings spelled
 * out by hand and by feeding such strings to the readers. Words builds the expected bytes, Number
 * and Text the request items. Requests, statuses and events run over an in-memory QipBufferStream,
 * where unread bytes can be counted; the last test sends an event between two connected pipe ends
 * with a writer thread. Handles and object paths are checked as plain values.
 */
#include <cstring>
#include <thread>

#include "dataserver/pipe/Qip_PipeProtocol.h"
#include "dataserver/pipe/tests/Qip_PipeTestSupport.h"

namespace pipe_protocol_test {

using namespace qip_pipe_test;

// Little-endian bytes of 32-bit words, then raw text.
std::string Words(std::initializer_list<int32_t> words) {
    // The bytes are copied as they lie in memory, so they are little-endian on a little-endian
    // host: Words({0x8007}) gives 07 80 00 00.
    std::string bytes;
    for (int32_t w : words) bytes.append(reinterpret_cast<const char*>(&w), 4);
    return bytes;
}

QipItem Number(int32_t n) { return QipItem{n, {}}; }
QipItem Text(std::string s) { return QipItem{0, std::move(s)}; }

TEST(PipeProtocol, TheRequestTableNamesEveryRequestCodeAndNothingElse) {
    // The gaps take 29 of the 96 codes from 0x8007 to 0x8066, so the table must know exactly 67.
    auto excluded = [](int32_t c) {
        return (c >= 0x801A && c <= 0x801F) || (c >= 0x8021 && c <= 0x802F) ||
               (c >= 0x803A && c <= 0x803F) || c == 0x804E || c == 0x804F;
    };
    for (int32_t code = 0x7FFF; code <= 0x8070; ++code) {
        const bool request = code >= 0x8007 && code <= 0x8066 && !excluded(code);
        EXPECT_EQ(QipFindRequest(code) != nullptr, request) << std::hex << code;
    }
    // strspn stops at the first letter outside the set, so both lengths agree only when each field
    // letter is one of the five.
    for (const QipRequestForm& form : QipRequestForms())
        EXPECT_EQ(std::strspn(form.fields, "HLWSB"), std::strlen(form.fields)) << form.name;
    EXPECT_STREQ(QipFindRequest(0x8052)->name, "GetBreakpointList");
    EXPECT_EQ(QipFindRequest(static_cast<int32_t>(QipRequestCode::LinkObject))->group, QipGroup::D);
}

TEST(PipeProtocol, ARequestIsWrittenFieldByFieldAndReadBack) {
    struct Case {
        QipRequest request;
        std::string wire;
    };
    // A text's length counts its closing zero: "C!R!V" travels as 6, an empty text as length 1
    // plus one zero byte. A block's length is its bare byte count, so an empty block is the word 0
    // alone.
    const Case cases[] = {
        {{0x8007,
          {Text("C!R!V"), Number(7), Text(""), Number(0x101),
           Text(std::string("\x01\x00\x02", 3))}},
         Words({0x8007, 6}) + std::string("C!R!V\0", 6) + Words({7, 1}) + std::string(1, '\0') +
             Words({0x101, 3}) + std::string("\x01\x00\x02", 3)},
        // L16 fields travel masked to 16 bits.
        {{0x8050, {Number(0x8001), Number(0x12345), Number(-3)}},
         Words({0x8050, 0x8001, 0x2345, -3})},
        {{0x800B, {}}, Words({0x800B})},
        {{0x8007, {Text("C!1"), Number(1), Text("pw"), Number(0), Text("")}},
         Words({0x8007, 4}) + std::string("C!1\0", 4) + Words({1, 3}) + std::string("pw\0", 3) +
             Words({0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.code);
        QipBufferStream out;
        ASSERT_EQ(QipWriteRequest(out, c.request), 0);
        EXPECT_EQ(out.Bytes(), c.wire);
        QipBufferStream in(c.wire);
        QipRequest read;
        ASSERT_EQ(QipReadRequest(in, &read), 0);
        EXPECT_EQ(in.Unread(), 0u);
        // The loop below indexes both lists and the form's letters by the same i, so a size
        // mismatch has to end the test here.
        ASSERT_EQ(read.items.size(), c.request.items.size());
        const char* kinds = QipFindRequest(c.request.code)->fields;
        for (size_t i = 0; i < read.items.size(); ++i) {
            // Numbers are compared with the masked original: a W field sent as 0x12345 returns as
            // 0x2345, while the mask -1 keeps all 32 bits of the others, such as -3.
            if (kinds[i] == 'S' || kinds[i] == 'B')
                EXPECT_EQ(read.items[i].bytes, c.request.items[i].bytes) << i;
            else
                EXPECT_EQ(read.items[i].number,
                          c.request.items[i].number & (kinds[i] == 'W' ? 0xFFFF : -1))
                    << i;
        }
    }
    // A request that does not match its form is not written, nor a text or
    // block that the reader would refuse.
    QipBufferStream out;
    EXPECT_EQ(QipWriteRequest(out, {0x8008, {}}), QIP_ERR_NOT_FOUND);
    EXPECT_EQ(QipWriteRequest(out, {0x801A, {}}), QIP_ERR_NOT_FOUND);
    // With its closing zero this text would take QIP_PIPE_MAX_ALLOC + 1 bytes; a block has no such
    // zero, so its case is one byte longer.
    EXPECT_EQ(QipWriteText(out, std::string(QIP_PIPE_MAX_ALLOC, 't')), QIP_ERR_PIPE_BROKEN);
    EXPECT_EQ(QipWriteBlock(out, std::string(QIP_PIPE_MAX_ALLOC + 1, 'b')), QIP_ERR_PIPE_BROKEN);
    // Refusals must come before the first byte goes out, as a lone code or length would shift
    // everything read after it.
    EXPECT_TRUE(out.Bytes().empty());
}

TEST(PipeProtocol, MalformedRequestsGiveTheDocumentedErrors) {
    struct Case {
        const char* what;
        std::string wire;
        int32_t expected;
        std::string text;  // the first S field when read
    };
    // 0x8016 takes a text and then one word, hence the trailing 4 in the accepted cases. The
    // declared length sets how many bytes are consumed, but the text ends at the first zero within
    // them: length 4 over "a\0bc" yields "a".
    const Case cases[] = {
        {"no code", "", QIP_ERR_PIPE_BROKEN, ""},
        {"short code", "\x07\x80", QIP_ERR_PIPE_BROKEN, ""},
        {"missing handle", Words({0x8008}), QIP_ERR_PIPE_BROKEN, ""},
        {"text too long", Words({0x8016, QIP_PIPE_MAX_ALLOC + 1}) + std::string(1100, 'x'),
         QIP_ERR_PIPE_BROKEN, ""},
        {"negative length", Words({0x8016, -1, 0}), QIP_ERR_PIPE_BROKEN, ""},
        {"text cut short", Words({0x8016, 10}) + "abc", QIP_ERR_PIPE_BROKEN, ""},
        {"not a request", Words({0x801A, 1, 2}), QIP_ERR_NOT_FOUND, ""},
        {"text of length 0", Words({0x8016, 0, 4}), 0, ""},
        {"text without its zero", Words({0x8016, 3}) + "abc" + Words({4}), 0, "abc"},
        {"zero inside a text", Words({0x8016, 4}) + std::string("a\0bc", 4) + Words({4}), 0, "a"},
        {"longest text",
         Words({0x8016, QIP_PIPE_MAX_ALLOC}) + std::string(QIP_PIPE_MAX_ALLOC - 1, 'y') +
             std::string(1, '\0') + Words({4}),
         0, std::string(QIP_PIPE_MAX_ALLOC - 1, 'y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QipBufferStream in(c.wire);
        QipRequest request;
        EXPECT_EQ(QipReadRequest(in, &request), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(request.items.at(0).bytes, c.text);
        }
    }
}

TEST(PipeProtocol, AnUnknownCodeIsReadAloneAndTheNextRequestFollows) {
    // An unknown code has no form to tell how long its fields are, so only its four bytes are
    // consumed and 0x800A becomes the next code.
    QipBufferStream in(Words({0x801A, 0x800A, QipMakeHandle(2, 3)}));
    QipRequest request;
    EXPECT_EQ(QipReadRequest(in, &request), QIP_ERR_NOT_FOUND);
    EXPECT_EQ(request.code, 0x801A);
    ASSERT_EQ(QipReadRequest(in, &request), 0);
    EXPECT_EQ(request.code, 0x800A);
    EXPECT_EQ(request.items.at(0).number, QipMakeHandle(2, 3));
}

TEST(PipeProtocol, AStatusCarriesTheSystemErrorOnlyWhenItIsMinusOne) {
    const struct {
        int32_t status;
        size_t bytes;
    } cases[] = {{-1, 8}, {0, 4}, {-516, 4}, {12345, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        QipBufferStream out;
        ASSERT_EQ(QipWriteStatus(out, c.status, 0x2A), 0);
        EXPECT_EQ(out.Bytes().size(), c.bytes);
        // The extra word 77 plays the part of whatever follows on the stream; four unread bytes at
        // the end prove that the reader took only the status's own.
        QipBufferStream in(out.Bytes() + Words({77}));
        int32_t status = 0;
        // Starting from -9 shows that the reader itself sets 0 when no error word was sent.
        int32_t error = -9;
        ASSERT_EQ(QipReadStatus(in, &status, &error), 0);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(error, c.status == -1 ? 0x2A : 0);
        EXPECT_EQ(in.Unread(), 4u);
    }
}

TEST(PipeProtocol, HandlesAndPathsNameTheirObjects) {
    const struct {
        int32_t resource, low;
        QipHandleKind kind;
    } handles[] = {{0, 1, QipHandleKind::ConfigurationManager},
                   {0, 32767, QipHandleKind::ConfigurationManager},
                   {1, 0, QipHandleKind::Resource},
                   {0xFFFF, 0x7FFF, QipHandleKind::Variable},
                   {3, 5, QipHandleKind::Variable},
                   {0, 0, QipHandleKind::Invalid}};
    for (const auto& h : handles) {
        // The resource takes 16 bits above a 15-bit low part, so the largest pair, 0xFFFF and
        // 0x7FFF, gives 0x7FFFFFFF and stays non-negative.
        const int32_t handle = QipMakeHandle(h.resource, h.low);
        EXPECT_EQ(QipClassifyHandle(handle), h.kind) << handle;
        EXPECT_EQ(QipHandleResource(handle), h.resource);
        EXPECT_EQ(QipHandleLow(handle), h.low);
        EXPECT_GE(handle, 0);
    }
    EXPECT_EQ(QipMakeHandle(2, 1), 0x10001);
    // Bit 31 belongs to neither part.
    EXPECT_EQ(QipClassifyHandle(INT32_MIN), QipHandleKind::Invalid);

    // The marker as second part needs either nothing after it or two more parts; with only "Res"
    // behind it the path is invalid, and so are four parts without the marker.
    const struct {
        std::string path;
        QipPathKind kind;
    } paths[] = {{QipCmgPath("Config1"), QipPathKind::ConfigurationManager},
                 {"Config1!_#T@G@D@#_.!Res!/home/p", QipPathKind::Gen3ConfigurationManager},
                 {QipResourcePath("Config1", 3), QipPathKind::Resource},
                 {QipVariablePath("Config1", "Res", "Motor.Speed"), QipPathKind::Variable},
                 {"Config1", QipPathKind::Invalid},
                 {"Config1!_#T@G@D@#_.!Res", QipPathKind::Invalid},
                 {"a!b!c!d", QipPathKind::Invalid}};
    for (const auto& p : paths) EXPECT_EQ(QipParseObjectPath(p.path).kind, p.kind) << p.path;
    EXPECT_EQ(QipCmgPath("C"), "C!_#T@G@D@#_.");
    EXPECT_EQ(QipResourcePath("C", 12), "C!12");
    EXPECT_EQ(QipParseObjectPath("C!R!V").fields, (std::vector<std::string>{"C", "R", "V"}));
}

TEST(PipeProtocol, MalformedEventsAreRefused) {
    // A list change has its kind, the user id, a count and length-prefixed items. The count of
    // 1000000 is followed by one item that claims 2 bytes and has 1, so the reader must fail when
    // the bytes run out.
    const struct {
        const char* what;
        std::string wire;
        int32_t expected;
    } cases[] = {
        {"value change", Words({QIP_EVENT_VALUE_CHANGE, 9}), 0},
        {"end", Words({QIP_EVENT_END}), 0},
        {"empty list", Words({QIP_EVENT_LIST_CHANGE, 9, 0}), 0},
        {"unknown kind", Words({0x4003, 9}), QIP_ERR_PIPE_BROKEN},
        {"negative count", Words({QIP_EVENT_LIST_CHANGE, 9, -1}), QIP_ERR_PIPE_BROKEN},
        {"count beyond the items", Words({QIP_EVENT_LIST_CHANGE, 9, 1000000, 2}) + "a",
         QIP_ERR_PIPE_BROKEN},
        {"cut short", Words({QIP_EVENT_VALUE_CHANGE}), QIP_ERR_PIPE_BROKEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QipBufferStream in(c.wire);
        QipBufferStream acks;
        QipEvent event;
        EXPECT_EQ(QipReadEvent(in, acks, &event), c.expected);
    }
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the pipe case has its own name.
class PipeProtocolOverPipes : public PipeTest {};

TEST_F(PipeProtocolOverPipes, AListOfAHundredLongNamesArrivesWholeItemByItem) {
    PipeHandle* server = nullptr;
    PipeHandle* client = nullptr;
    Connect(&server, &client);
    QipEvent sent{QIP_EVENT_LIST_CHANGE, 17, {}};
    // Each name is 37 equal letters and three digits, 40 characters in all; letters repeat after
    // 26 names, but the numbers 100 to 199 keep the names distinct.
    for (int i = 0; i < 100; ++i)
        sent.items.push_back(std::string(37, static_cast<char>('A' + i % 26)) +
                             std::to_string(100 + i));
    int32_t written = -1;
    std::thread writer([&] {
        QipPipeStream stream(server);
        written = QipWriteEvent(stream, stream, sent);
    });
    QipPipeStream stream(client);
    QipEvent got;
    // EXPECT rather than ASSERT lets a failure still reach join(); returning with the thread
    // joinable would end the whole process. `written` may be read only after the join.
    EXPECT_EQ(QipReadEvent(stream, stream, &got), 0);
    writer.join();
    EXPECT_EQ(written, 0);
    EXPECT_EQ(got.kind, QIP_EVENT_LIST_CHANGE);
    EXPECT_EQ(got.userId, 17);
    EXPECT_EQ(got.items, sent.items);
    ClosePipe(client);
    ClosePipe(server);
}

}  // namespace pipe_protocol_test
