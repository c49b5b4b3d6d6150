// Requests of the editor programs: the breakpoint table, the call stack,
// resource states and commands, cycle times; the replies byte by byte, both
// through the services module (a stand-in graphic editor sends them) and on
// a recording channel for the limits.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "platform/Qesh/Qesh.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/requests/Zam_EditorRequests.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/requests/tests/StandInEditor.h"
#include "workbench/tests/ZamTestSupport.h"

namespace editor_requests_test {

using namespace zam_standin;

// Every breakpoint made here lies in configuration 1 and resource 1, which SetUp finds as Config1
// and Res1. lPOUNumber is not set; the test that expects a resolved record fills it in itself.
Zam_SBreakPoint Breakpoint(int32_t pou, int32_t number1, int32_t number2, int32_t index) {
    Zam_SBreakPoint bp;
    bp.lConfigRef = 1, bp.lResourceRef = 1, bp.lPOURef = pou;
    bp.lNumber1 = number1, bp.lNumber2 = number2, bp.lIndex = index;
    return bp;
}

// Each text is cut to the size of its field and copied without a terminating zero, so a text as
// long as the field has none.
Zam_SStackInfoExt StackEntry(uint16_t pou, const std::string& first, const std::string& second) {
    Zam_SStackInfoExt entry;
    entry.usPouNum = pou;
    std::memcpy(entry.szText1, first.data(), std::min(first.size(), sizeof entry.szText1));
    std::memcpy(entry.szText2, second.data(), std::min(second.size(), sizeof entry.szText2));
    return entry;
}

// The frame's debugger while debugging: prepared answers, recorded calls.
class FakeDebugger : public Zam_IEditorDebugger {
public:
    // Appends the request's names and limits to calls as one line, so a test can compare the whole
    // sequence of debugger calls with a single list.
    uint16_t GetCallStack(const std::string& conf, const std::string& res, uint16_t start,
                          uint16_t max, Zam_SStackInfoExt* entries, int32_t* count, int32_t* total,
                          int32_t* flag) override {
        calls.push_back("stack " + conf + " " + res + " " + std::to_string(start) + " " +
                        std::to_string(max));
        // No more than max entries are copied, and count tells how many, while total comes from
        // stackDepth and need not agree with it. With two prepared entries, max 1000 and
        // stackDepth 5, the caller gets a count of 2 and a total of 5.
        const size_t n = std::min<size_t>(stack.size(), max);
        std::copy(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(n), entries);
        *count = static_cast<int32_t>(n);
        *total = stackDepth;
        *flag = stackFlag;
        // With the default 26 the call stack request goes on to build its reply; the failure test
        // sets 28 and gets -4 instead.
        return stackResult;
    }
    uint16_t GetState(const std::string& conf, const std::string& res) override {
        calls.push_back("state " + conf + " " + res);
        return state;
    }
    void StopAll() override { calls.push_back("stop all"); }
    void StopResource(const std::string& conf, const std::string& res) override {
        calls.push_back("stop " + conf + " " + res);
    }
    void StartResource(const std::string& conf, const std::string& res) override {
        calls.push_back("start " + conf + " " + res);
    }
    void UpdateCycleTime(const char* cycleTime, const std::string& conf,
                         const std::string& res) override {
        calls.push_back("set cycle " + std::string(cycleTime) + " " + conf + " " + res);
    }
    void GetCycleTime(const std::string& conf, const std::string& res, std::string& text) override {
        calls.push_back("get cycle " + conf + " " + res);
        text = cycleTime;
    }
    // Changes the resource's state as a real command would, so the state in a reply tells whether
    // the command ran: 14 if it did, the earlier state if not.
    void ExecuteResourceCommand(int command, Zam_CResource* resource) override {
        calls.push_back("command " + std::to_string(command) + " " + resource->GetName());
        resource->SetDebugState(stateAfterCommand);
    }
    void ResetLastStepping(Zam_CResource* resource) override {
        calls.push_back("reset stepping " + resource->GetName());
    }

    std::vector<std::string> calls;
    std::vector<Zam_SStackInfoExt> stack;
    int32_t stackDepth = 0, stackFlag = 0;
    uint16_t stackResult = 26;
    uint16_t state = 2;
    int stateAfterCommand = 14;
    std::string cycleTime = "20";
};

// The debugger pointer stays null until a test sets it, and that is how the tests express that the
// workbench is not debugging. The calls without an answer only leave a word in events, in the
// order they arrive.
class FakeHost : public Zam_IEditorRequestHost {
public:
    Zam_CProject* GetOpenProject() override { return project; }
    Zam_IEditorDebugger* GetEditorDebugger() override { return debugger; }
    int GetDebugState() override { return debugging; }
    void RefreshTargetStatus() override { events.push_back("refresh"); }
    void PostStatusRefresh() override { events.push_back("post refresh"); }
    void RedrawArchitectureViews() override { events.push_back("redraw"); }
    void RunFrameCommand(int commandId) override {
        events.push_back("command " + std::to_string(commandId));
    }
    int SaveAllModified() override { return saved; }
    void ShowUnknownRequest() override { events.push_back("unknown"); }

    Zam_CProject* project = nullptr;
    Zam_IEditorDebugger* debugger = nullptr;
    int debugging = 0;
    int saved = 1;
    std::vector<std::string> events;
};

// The services module's fetch and store, in memory.
class RecordingChannel : public zam_requests::Zam_IRequestChannel {
public:
    // Data longer than the caller's buffer counts as a failed fetch. Otherwise the whole buffer is
    // zeroed first, so a request shorter than the buffer is followed by zeros and not by leftovers
    // of an earlier one.
    bool GetMessage(void* buffer, int32_t capacity) override {
        if (!fetchable || static_cast<int32_t>(data.size()) > capacity) return false;
        std::memset(buffer, 0, static_cast<size_t>(capacity));
        std::memcpy(buffer, data.data(), data.size());
        return true;
    }
    // The reply is copied because the buffer belongs to the caller and may be gone when the test
    // looks at it. Returning putResult lets a test see whether the result of the store is passed
    // on.
    int32_t PutMessage(int32_t code, const void* reply, int32_t length,
                       const char* addressee) override {
        const auto* p = static_cast<const uint8_t*>(reply);
        stored.push_back({code, addressee, Bytes(p, p + length)});
        return putResult;
    }
    struct Stored {
        int32_t code;
        std::string addressee;
        Bytes data;
    };
    Bytes data;
    bool fetchable = true;
    int32_t putResult = 1;
    std::vector<Stored> stored;
};

class EditorRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Adds a variable Main whose RefDefType 101 is the reference under which the program
        // Counter is found below. Instance paths beginning with Main are followed through this
        // row, so it is written before the project is opened.
        ExecuteSql(
            "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, SingleTextLine, "
            "RefDefType, RefAttribute, RefDirection, InitialValue, \"Order\") "
            "VALUES ('Main', 2, 1, 1, '', 101, 3, 3, '', 4)");
        ASSERT_EQ(structure_.Open(install_.SampleDatabase(), 0, 0), 1);
        project_ = structure_.GetProject();
        ASSERT_NE(project_, nullptr);
        ASSERT_NE(project_->GetStepDebug(), nullptr);
        res1_ = zam_requests::FindResourceByRefs(project_, 1, 1);
        ASSERT_NE(res1_, nullptr);
        counter_ = dynamic_cast<Zam_CProgram*>(res1_->FindElement(101, ZAM_TYPE_PROGRAM));
        ASSERT_NE(counter_, nullptr);
        // Call stack entries name their POU by number only. With 3 set here, an entry of number 3
        // appears as "Counter" in the reply, and an entry of number 8 finds no POU.
        counter_->SetPOUNumber(3);
        // The step file of Counter: entries (5, 7) and (6, 9), then the end.
        zamtest::WriteText(project_->GetProjectFolder() + "/Config1/Res1/Counter.stp",
                           "3\n5, 7, S1\n6, 9, S2\n0, -1\n");
        host_.project = project_;
    }

    // Works on a connection of its own and closes it again, so no handle is left on the database
    // when the project structure opens it.
    void ExecuteSql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_.SampleDatabase().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // Hands the bytes to the recording channel and serves the request directly, without the
    // services module. Replies pile up in channel_.stored from call to call, so a test that counts
    // them per request has to clear the list itself.
    int32_t Serve(int32_t code, const Bytes& data) {
        channel_.data = data;
        return zam_requests::ServeEditorRequest(code, host_, channel_);
    }

    // Being the first member, this is initialised before all the others, so the application exists
    // when they are constructed.
    bool application_ = (zamtest::EnsureApplication(), true);
    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    // Holds the address of messages_, so it has to be declared after it: members are destroyed in
    // reverse order, and the sink goes before the collector it points to.
    plat::usermsg::ScopedSink sink_{&messages_};
    Zam_CProjectStructure structure_;
    Zam_CProject* project_ = nullptr;
    Zam_CResource* res1_ = nullptr;
    Zam_CProgram* counter_ = nullptr;
    FakeDebugger debugger_;
    FakeHost host_;
    RecordingChannel channel_;
};

// ---------------------------------------------------------------------------
// Through the services module

TEST_F(EditorRequestsTest, TheGraphicEditorsRequestsTravelThroughTheServicesModule) {
    ASSERT_NE(ZAM_QESH(QeshInitExeA, "Zam", 0), 0);
    host_.debugger = &debugger_;
    // The path of the first entry is longer than what is sent of it: "Main.inner@7" becomes
    // "Main@7". The second entry has a long text and no path at all, which gives two separators in
    // a row.
    debugger_.stack = {StackEntry(3, "Line 4", "Main.inner@7"),
                       StackEntry(3, std::string(320, 'x'), "")};
    debugger_.stackDepth = 5;
    debugger_.stackFlag = 1;

    const Zam_SBreakPoint placed = Breakpoint(101, 5, 7, 0);
    const Zam_SBreakPoint byIndex = Breakpoint(101, 0, 0, 2);
    // Index 2 picks the second entry of the step file, counted from one, so the numbers become 6
    // and 9 and the POU number becomes Counter's 3. The references and the index come back as they
    // were sent.
    Zam_SBreakPoint resolved = byIndex;
    resolved.lPOUNumber = 3, resolved.lNumber1 = 6, resolved.lNumber2 = 9;
    // A call stack request has 12 bytes: the configuration and resource references of 4 bytes
    // each, then the first entry wanted and the greatest number of entries, 2 bytes each.
    Bytes stackRequest = Ints({1, 1});
    Append(stackRequest, uint16_t{0});
    Append(stackRequest, uint16_t{1000});
    // The time field is filled with text that must not come back: the reply has the debugger's
    // "20" in its place.
    const Bytes cycleRequest =
        Concat({Field("Config1", 128), Field("Res1", 128), Field("garbage", 50)});

    // The order of the requests matters, because they share one breakpoint table. The second
    // request 2 meets the record the first one placed, the listing after it shows that record
    // although its POU is asked for as -1, and request 3 removes it, so the last listing is empty.
    // The overload of ServeEditorRequest without a channel is used here, so fetching and storing
    // go through the services module.
    const std::vector<std::string> lines = RunStandIn(
        install_.Env().Path("vek.log"),
        {Request(2, Record(placed)), Request(2, Record(placed)), Request(1, Ints({1, 1, -1})),
         Request(6, Record(byIndex)), Request(6, Record(Breakpoint(101, 0, 0, 7))),
         Request(3, Record(placed)), Request(1, Ints({-1, -1, -1})), Request(8, stackRequest),
         Request(9, Ints({1, 1})), Request(10, Ints({1, 1, 0})), Request(16, cycleRequest),
         Request(17, {})},
        [this](int32_t code) { return zam_requests::ServeEditorRequest(code, host_); });
    ZAM_QESH(QeshExitExe, "Zam");
    ZAM_QESH(QeshDisconnect);

    // Each entry is the POU name, the first text and the resolved path, each followed by a slash.
    // The text begins at offset 20, right after the header built below.
    const std::string text = "Counter/Line 4/Main@7/Counter/" + std::string(320, 'x') + "//";
    Bytes stackReply = Ints({1, 1});
    // The rest of the header is the start from the request, the number of entries sent, the depth
    // of the whole stack, a zero, and the debugger's flag in 4 bytes.
    Append(stackReply, uint16_t{0});
    Append(stackReply, uint16_t{2});
    Append(stackReply, uint16_t{5});
    Append(stackReply, uint16_t{0});
    Append(stackReply, int32_t{1});
    // The length is reckoned with the unresolved path, 12 characters for "Main.inner@7", while
    // only the 6 of "Main@7" are written. That makes 24 + 29 + 331 = 384 bytes, of which header
    // and text fill 20 + 352 = 372, so the last 12 are zero.
    stackReply.insert(stackReply.end(), text.begin(), text.end());
    // 24 and, per entry, the POU name, both texts and 4.
    stackReply.resize(24 + (7 + 6 + 12 + 4) + (7 + 320 + 0 + 4), 0);
    const Bytes cycleReply = Concat({Field("Config1", 128), Field("Res1", 128), Field("20", 50)});

    // A request gives a result line with its code and return value, followed by a reply line if an
    // answer was stored. The answer to request 16 is stored under code 17; the result line for 17
    // after it belongs to the last request, which has no handler and only shows the message.
    const std::vector<std::string> expected = {
        Result(2, ZAM_BKP_SET),
        Result(2, ZAM_BKP_ALREADY_IN_TABLE),
        Result(1, 1),
        // 40 bytes per record sent and one more; the bytes after the
        // records are zero.
        Reply(1, Concat({Ints({1, 1}), Record(placed), Bytes(40, 0)})),
        Result(6, 1),
        Reply(6, Concat({Ints({9}), Record(resolved)})),
        Result(6, -2),
        Result(3, 0),
        Result(1, 1),
        Reply(1, Bytes(40, 0)),
        Result(8, 1),
        Reply(8, stackReply),
        // The last of the three editors is not there: its store fails.
        Result(9, 0),
        Reply(9, Ints({1, 1, 0})),
        Result(10, 1),
        Reply(10, Ints({1, 1, 14})),
        Result(16, 0),
        Reply(17, cycleReply),
        Result(17, 0),
        "done",
    };
    EXPECT_EQ(lines, expected);
    // The breakpoint requests leave the debugger alone. There is no "state" call either: the 0 in
    // the answer to request 9 is the resource's own state, not the 2 that GetState would have
    // given.
    EXPECT_EQ(debugger_.calls,
              (std::vector<std::string>{"stack Config1 Res1 0 1000", "reset stepping Res1",
                                        "command 3 Res1", "get cycle Config1 Res1"}));
    EXPECT_EQ(host_.events, (std::vector<std::string>{"post refresh", "unknown"}));
}

// ---------------------------------------------------------------------------
// Limits and failures

TEST(EditorRequestReplies, TheBreakpointListIsCutToTheEditorsBuffer) {
    // One record more than the reply can hold. The second number counts upwards, so every record
    // differs and a reply that ends with the wrong one is noticed.
    std::vector<Zam_SBreakPoint> table(1625);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = Breakpoint(101, 1, static_cast<int32_t>(i + 1), 0);
    std::vector<const Zam_SBreakPoint*> pointers;
    for (const Zam_SBreakPoint& bp : table) pointers.push_back(&bp);
    // The reply takes 40 bytes for each record sent and 40 more. 1624 records need 1625 * 40 =
    // 65000 bytes, which is just allowed; 1625 would need 65040, and the list is then cut to 1623
    // records, giving 64960 bytes and not the full 65000.
    const struct {
        int32_t matched, sent;
        size_t length;
    } cases[] = {{0, 0, 40}, {1, 1, 80}, {1624, 1624, 65000}, {1625, 1623, 64960}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.matched);
        const Bytes reply = zam_requests::BuildBreakpointListReply(pointers.data(), c.matched);
        ASSERT_EQ(reply.size(), c.length);
        // The header keeps the number of matches beside the number sent, so a reader can tell that
        // a list was cut: 1623 and 1625 in the last case.
        EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 8), Ints({c.sent, c.matched}));
        // The records follow one another from offset 8; zeros after them.
        const size_t end = 8 + 32 * static_cast<size_t>(c.sent);
        // Comparing the last record sent checks both the cut and the 32-byte spacing of the
        // records. With nothing sent there is no record in front of offset 8 to compare.
        if (c.sent > 0) {
            EXPECT_EQ(Bytes(reply.begin() + static_cast<std::ptrdiff_t>(end) - 32,
                            reply.begin() + static_cast<std::ptrdiff_t>(end)),
                      Record(table[static_cast<size_t>(c.sent - 1)]));
        }
        EXPECT_EQ(Bytes(reply.begin() + static_cast<std::ptrdiff_t>(end), reply.end()),
                  Bytes(reply.size() - end, 0));
    }
}

TEST_F(EditorRequestsTest, RequestsWhoseDataCannotBeFetchedGiveTheirCodes) {
    // The debugger is present, so the results below come from the failed fetch and not from a
    // missing debugger; request 8, for one, gives -9 here and -6 when not debugging.
    host_.debugger = &debugger_;
    channel_.fetchable = false;
    // Requests 13, 14, 16 and 19 give 0 here as they do on success, so their result does not tell
    // a failed fetch.
    const std::pair<int32_t, int32_t> cases[] = {{1, -3}, {2, -1}, {3, -2},  {6, -3},
                                                 {8, -9}, {9, -2}, {10, -2}, {13, 0},
                                                 {14, 0}, {16, 0}, {19, 0}};
    for (const auto& [code, result] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Serve(code, {}), result);
    }
    EXPECT_TRUE(channel_.stored.empty());
    EXPECT_TRUE(debugger_.calls.empty());
}

TEST_F(EditorRequestsTest, CodesOutsideTheTableShowTheMessageAndGiveZero) {
    // Besides values below and above the range, the list has the gaps between served codes. 17 is
    // among them although replies are stored under it: as a request it is unknown.
    for (int32_t code : {0, 7, 11, 17, 21, -4}) {
        host_.events.clear();
        EXPECT_EQ(Serve(code, {}), 0);
        EXPECT_EQ(host_.events, std::vector<std::string>{"unknown"});
    }
    EXPECT_TRUE(channel_.stored.empty());
}

TEST_F(EditorRequestsTest, CallStackFailures) {
    Bytes request = Ints({1, 1});
    Append(request, uint16_t{0});
    Append(request, uint16_t{10});
    // Overwrites the two references at offsets 0 and 4 in a copy, so the request itself stays
    // valid for the later cases.
    auto withRefs = [&](int32_t config, int32_t resource) {
        Bytes r = request;
        std::memcpy(r.data(), &config, 4);
        std::memcpy(r.data() + 4, &resource, 4);
        return r;
    };
    // Not debugging, then unknown configuration and resource.
    EXPECT_EQ(Serve(8, request), -6);
    // The first request had valid references and still gave -6, for want of a debugger. From here
    // on there is one, so the references decide: -8 for the configuration, -7 for the resource.
    host_.debugger = &debugger_;
    EXPECT_EQ(Serve(8, withRefs(9, 1)), -8);
    EXPECT_EQ(Serve(8, withRefs(1, 9)), -7);
    debugger_.stackResult = 28;
    EXPECT_EQ(Serve(8, request), -4);
    debugger_.stackResult = 26;
    // The result has to be back at 26 by now, or this case would end with -4 before any entry is
    // looked at. One entry whose POU cannot be found fails the whole request, and nothing is
    // stored.
    debugger_.stack = {StackEntry(8, "x", "")};  // no POU of number 8
    EXPECT_EQ(Serve(8, request), -1);
    EXPECT_TRUE(channel_.stored.empty());
}

TEST_F(EditorRequestsTest, TheCallStackEndsBeforeTheEntryThatWouldPassTheReplySize) {
    host_.debugger = &debugger_;
    // Each entry: "Counter" and two texts of 320 characters (651 bytes).
    debugger_.stack.assign(120, StackEntry(3, std::string(320, 'a'), std::string(320, 'b')));
    // The reply has only 16 bits for the depth, so 70000 arrives as 70000 - 65536 = 4464.
    debugger_.stackDepth = 70000;
    Bytes request = Ints({1, 1});
    Append(request, uint16_t{4});
    Append(request, uint16_t{1000});
    // An unusual value, to show that the result of the store becomes the result of the request.
    channel_.putResult = 7;
    ASSERT_EQ(Serve(8, request), 7);
    ASSERT_EQ(channel_.stored.size(), 1u);
    const Bytes& reply = channel_.stored[0].data;
    // 120 entries would need 78120 bytes. After the 24 fixed bytes 64976 remain, enough for 99
    // whole entries of 651 bytes, and the reply then ends at 64473 bytes; the entry that does not
    // fit is left out entirely.
    const size_t fits = (65000 - 24) / 651;  // 99
    EXPECT_EQ(reply.size(), 24 + fits * 651);
    uint16_t start = 0, count = 0, depth = 0;
    std::memcpy(&start, reply.data() + 8, 2);
    std::memcpy(&count, reply.data() + 10, 2);
    std::memcpy(&depth, reply.data() + 12, 2);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(count, fits);
    EXPECT_EQ(depth, static_cast<uint16_t>(70000 & 0xFFFF));
    // The resolved paths are empty: every entry is "Counter/<a...>//".
    const std::string entry = "Counter/" + std::string(320, 'a') + "//";
    // The string is built up to the first zero byte. The unresolved second texts count towards the
    // length but are not written, so 99 entries of 330 characters leave a tail of zeros that ends
    // the string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.data()) + 20), [&] {
        std::string all;
        for (size_t i = 0; i < fits; ++i) all += entry;
        return all;
    }());
}

TEST_F(EditorRequestsTest, InstancePaths) {
    Ruk_CDataServer* server = project_->GetDataServer();
    // A name is found whatever its case and keeps the spelling of the path, as MAIN shows. The
    // part from the dot to the @ is dropped and the number after the @ is kept.
    const struct {
        const char* path;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"MAIN.inner@7", "MAIN@7"},  // the entry's own POU: the rest is not examined
        {"Main", "Main"},
        {"Unknown.x@1", ""},
        {"Count", ""},  // a variable of a type, not of a POU: nothing to follow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(zam_requests::ResolveInstancePath(server, c.path, counter_, 1), c.expected);
    }
}

TEST_F(EditorRequestsTest, StartAndStopAResourceKeepTheStateUnlessTheDebuggerHasNone) {
    host_.debugger = &debugger_;
    const Bytes names = Concat({Field("Config1", 128), Field("Res1", 128)});
    // Starts from a value other than the debugger's 8, so that taking over the state can be seen.
    res1_->SetDebugState(2);
    debugger_.state = 8;
    EXPECT_EQ(Serve(19, names), 0);
    EXPECT_EQ(res1_->GetDebugState(), 8);
    // 13 stands for a debugger without a state for the resource, so the 8 from the start before
    // has to survive.
    debugger_.state = 13;
    EXPECT_EQ(Serve(13, names), 0);
    EXPECT_EQ(res1_->GetDebugState(), 8);
    // A name that fills its whole field is read within the field.
    EXPECT_EQ(
        Serve(13, Concat({Field(std::string(128, 'C'), 128), Field(std::string(128, 'R'), 128)})),
        0);
    // The names go to the debugger as they were sent: the last pair belongs to no resource of the
    // project and still causes a stop and a state call.
    EXPECT_EQ(
        debugger_.calls,
        (std::vector<std::string>{"start Config1 Res1", "state Config1 Res1", "stop Config1 Res1",
                                  "state Config1 Res1",
                                  "stop " + std::string(128, 'C') + " " + std::string(128, 'R'),
                                  "state " + std::string(128, 'C') + " " + std::string(128, 'R')}));
    // Without a debugger nothing is done.
    host_.debugger = nullptr;
    debugger_.calls.clear();
    EXPECT_EQ(Serve(19, names), 0);
    EXPECT_EQ(Serve(12, Ints({0, 0})), 0);
    EXPECT_TRUE(debugger_.calls.empty());
}

TEST_F(EditorRequestsTest, ResourceCommandValuesRunTheirCommands) {
    host_.debugger = &debugger_;
    // Values 0 to 2 give commands 3 to 5, and values 3 to 5 give commands 0 to 2. Any other value
    // here runs nothing, yet the request still returns 1 and answers with the state.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "command 3 Res1"}, {1, "command 4 Res1"}, {2, "command 5 Res1"}, {3, "command 0 Res1"},
        {4, "command 1 Res1"}, {5, "command 2 Res1"}, {7, nullptr},          {-1, nullptr}};
    for (const auto& [value, call] : cases) {
        SCOPED_TRACE(value);
        debugger_.calls.clear();
        channel_.stored.clear();
        // 4 differs from the 14 the debugger sets, so the state in the reply shows whether a
        // command ran.
        res1_->SetDebugState(4);
        EXPECT_EQ(Serve(10, Ints({1, 1, value})), 1);
        EXPECT_EQ(debugger_.calls,
                  call ? std::vector<std::string>{call} : std::vector<std::string>{});
        ASSERT_EQ(channel_.stored.size(), 1u);
        EXPECT_EQ(channel_.stored[0].data, Ints({1, 1, call ? 14 : 4}));
    }
    EXPECT_EQ(Serve(10, Ints({1, 9, 0})), -1);
}

TEST_F(EditorRequestsTest, FrameCommandsAndSave) {
    // The frame commands and saving work without a debugger, which is attached only further down.
    EXPECT_EQ(Serve(15, {}), 0);
    EXPECT_EQ(Serve(18, Ints({0, 0})), 0);
    EXPECT_EQ(host_.events, (std::vector<std::string>{"command 788", "command 7108"}));
    host_.saved = 1;
    EXPECT_EQ(Serve(20, {}), 1);
    host_.saved = 0;
    EXPECT_EQ(Serve(20, {}), 0);
    host_.debugger = &debugger_;
    // The two frame commands above are still in the list and would be mixed with what stopping all
    // resources causes.
    host_.events.clear();
    EXPECT_EQ(Serve(12, Ints({0, 0})), 0);
    EXPECT_EQ(debugger_.calls, std::vector<std::string>{"stop all"});
    EXPECT_EQ(host_.events, (std::vector<std::string>{"refresh", "redraw"}));
    EXPECT_EQ(Serve(14, Concat({Field("Config1", 128), Field("Res1", 128), Field("35", 50)})), 0);
    EXPECT_EQ(debugger_.calls.back(), "set cycle 35 Config1 Res1");
}

}  // namespace editor_requests_test
