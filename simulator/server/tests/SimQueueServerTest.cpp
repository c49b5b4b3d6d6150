// The queue server driven by the exchange layer's own client over the local
// queues, synchronously and asynchronously, with a fake kernel behind it;
// and by hand-made frames that the client would never send.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "exchange/Tgx_Driver.h"
#include "exchange/Tgx_Requests.h"
#include "exchange/VmoTGX.h"
#include "simulator/server/Sim_QueueServer.h"
#include "simulator/server/tests/SimFakeKernel.h"
#include "platform/testsupport/TestEnv.h"

namespace sim_queue_server_test {

namespace fake = sim_fake_kernel;

// Runs a real queue server over the fake kernel inside the test process and checks both ends: what
// the client calls return and what the kernel logged. The fixture starts the server, then the
// client context, and takes them down in the opposite order. Synchronous calls deliver their
// result on return; asynchronous ones return a positive id, and the result arrives in Callback
// once Await drains the notifications. Callback and the tests share g_seen and g_decode, which the
// fixture resets. Some later tests write frames straight to the queues instead of using the
// client.
constexpr uint16_t kPid = 4321;
constexpr uint16_t kRes = 3;
constexpr uint32_t kSync = 0;
constexpr uint32_t kAsync = 17;
constexpr uint32_t kTimeOut = 3000;

// What the callback saw; `decode` runs inside it.
struct Seen {
    // Matches the positive id that the asynchronous request returned.
    uint16_t id;
    uint16_t kind;
};
// Not guarded by a lock, so the callback has to run on the test's own thread; Await arranges this
// by calling tgxCallbackActiv itself.
std::vector<Seen> g_seen;
// The lambdas put here capture a test's locals by reference, so they must be removed before those
// locals go out of scope.
std::function<void(strTgxCnx*, uint16_t kind)> g_decode;

// Records the notification first, then completes a dialog start or stop, and calls the test's
// decoder last, while the connection still presents this notification.
void Callback(strTgxCnx* cnx, uint16_t id, uint16_t kind, uint32_t) {
    g_seen.push_back({id, kind});
    // An asynchronous dialog start or stop completes inside its callback.
    if (kind == TGX_NTF_START_DLG) tgxOnNotifStrtDlgRc(cnx);
    if (kind == TGX_NTF_STOP_DLG) tgxOnNotifStpDlgRc(cnx);
    if (g_decode) g_decode(cnx, kind);
}

class SimQueueServer : public ::testing::Test {
protected:
    // The globals outlive each test, so they are reset before a server or client exists that could
    // cause a callback.
    SimQueueServer() {
        g_seen.clear();
        g_decode = nullptr;
        Sim_CQueueServer::Options options;
        // Counts only wake-ups meant for this process. The counter is atomic because the server
        // may call this from a thread other than the test's.
        options.notify = [this](uint32_t process, uint32_t) {
            if (process == dsysNotifPidSelf()) ++notified;
        };
        server = std::make_unique<Sim_CQueueServer>(kernel, options);
        std::string error;
        // Only 3 and 5 are listed, yet tests also open dialogs to SIM_TARGET_CMG, which the server
        // serves without being told.
        EXPECT_TRUE(server->Start({kRes, 5}, &error)) << error;
        tgxDrvStartupClear();
        EXPECT_EQ(tgxInit(&ctx, kPid, &Callback, 0, nullptr), 0);
    }
    // The client leaves first, while the server can still answer it. Stopping the server here, in
    // the body, also comes before the members that its notify lambda uses are destroyed.
    ~SimQueueServer() override {
        tgxExit(&ctx);
        server->Stop();
        g_decode = nullptr;
    }

    // Opens a connection and completes the dialog start in either mode. It uses EXPECT because
    // ASSERT cannot return from a function with a result, so callers must check for null
    // themselves.
    strTgxCnx* Dialog(uint16_t target, uint32_t mode) {
        const strTgxAddress address{target, "HSD\\local", mode, kTimeOut};
        strTgxCnx* cnx = tgxConnect(&ctx, &address, nullptr, 0);
        EXPECT_NE(cnx, nullptr);
        if (!cnx) return nullptr;
        const int16_t rc = tgxStartDialog(cnx, 0);
        if (mode == kAsync) {
            // A positive value is only the request's id; the dialog is usable after its start
            // notification has passed through Callback.
            EXPECT_GT(rc, 0);
            EXPECT_NE(Await(TGX_NTF_START_DLG), nullptr);
        } else {
            EXPECT_EQ(rc, 0);
        }
        return cnx;
    }

    // Drains notifications until one of `kind` came (5 s at most).
    const Seen* Await(uint16_t kind) {
        for (int i = 0; i < 1000; ++i) {
            tgxCallbackActiv(&ctx, nullptr);
            // Searches everything recorded so far, not just new entries. A test waiting for a kind
            // that may have come before must clear g_seen first. The returned pointer goes stale
            // when g_seen is cleared or grows.
            for (const Seen& s : g_seen)
                if (s.kind == kind) return &s;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return nullptr;
    }

    plat::testsupport::TestEnv env;
    // Declared before the server so that it is destroyed after it.
    fake::SimFakeKernel kernel;
    std::unique_ptr<Sim_CQueueServer> server;
    std::atomic<int> notified{0};
    strTgxCtx ctx{};
};

// The dialog is opened with kSync, so each output argument can be checked as soon as its call
// returns.
TEST_F(SimQueueServer, ControlAndInformationOverASynchronousDialog) {
    strTgxCnx* cnx = Dialog(kRes, kSync);
    ASSERT_NE(cnx, nullptr);
    EXPECT_EQ(server->DialogCount(), 1u);
    uint8_t state = 0;
    EXPECT_EQ(tgxCtlKerStateGet(cnx, 0, &state), 0);
    EXPECT_EQ(state, SIM_STATE_LOADED);
    EXPECT_EQ(tgxCtlRStart(cnx, 0), 0);
    EXPECT_EQ(tgxCtlRSave(cnx, 0, 3), 0);
    // Asked again because the start request should have moved the kernel from loaded to running;
    // the resource information below must show the same state.
    EXPECT_EQ(tgxCtlKerStateGet(cnx, 0, &state), 0);
    EXPECT_EQ(state, SIM_STATE_RUNNING);

    strTgxResInfo info{};
    EXPECT_EQ(tgxResInfoGet(cnx, 0, kRes, &info), 0);
    EXPECT_EQ(info.usNumber, kRes);
    EXPECT_STREQ(info.szName, "PRJ\\CONF\\RES3");
    EXPECT_EQ(info.ulValue[Sim_ResourceInfo::kResourceChecksum], fake::kChecksum);
    EXPECT_EQ(info.ucByte[Sim_ResourceInfo::kStateByte], SIM_STATE_RUNNING);
    EXPECT_EQ(tgxResRdbCrcCheck(cnx, 0, fake::kChecksum), 0);
    // A refusal by the kernel reaches the caller as the negated status, so 0 is success and
    // failures are negative.
    EXPECT_EQ(tgxResRdbCrcCheck(cnx, 0, 1), -SIM_STATUS_FAILED);

    // A request the kernel does not serve.
    EXPECT_EQ(tgxResPouInfoGet(cnx, 0, kRes, 2, &info), -SIM_STATUS_UNSUPPORTED);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_TARGET_STATUS);
    EXPECT_EQ(tgxResStateBackup(cnx, 0), -SIM_STATUS_UNSUPPORTED);

    uint32_t version = 0, size1 = 0, size2 = 0;
    EXPECT_EQ(tgxTgtRdccVersGet(cnx, 0, &version), 0);
    EXPECT_EQ(version, fake::kRdccVersion);
    EXPECT_EQ(tgxTgtGetTgxBufSz(cnx, 0, &size1, &size2), 0);
    // These are the message sizes RawClient gives its queues: 16416 bytes towards the server and
    // 32800 back.
    EXPECT_EQ(size1, 16416u);
    EXPECT_EQ(size2, 32800u);
    strTgxResCapabilities caps{};
    EXPECT_EQ(tgxResCapabilitiesGet(cnx, 0, &caps), 0);
    EXPECT_EQ(caps.ucByte[0], 5);
    EXPECT_EQ(caps.ulValue[0], SIM_CAP_DEBUGGING | SIM_CAP_LINT | SIM_CAP_LREAL);

    EXPECT_EQ(tgxConfPasswdCheck(cnx, 0, fake::kPassword), 0);
    EXPECT_EQ(tgxConfPasswdCheck(cnx, 0, "wrong"), -SIM_STATUS_FAILED);
    EXPECT_EQ(tgxConfPasswdChange(cnx, 0, fake::kPassword, "other"), 0);
    // Both directions matter: the new password must pass and the old one must now fail. Checks
    // that rely on kPassword therefore have to come before the change.
    EXPECT_EQ(tgxConfPasswdCheck(cnx, 0, "other"), 0);
    EXPECT_EQ(tgxConfPasswdCheck(cnx, 0, fake::kPassword), -SIM_STATUS_FAILED);

    strTgxWngEntry warnings[4] = {};
    uint16_t count = 0, more = 0;
    EXPECT_EQ(tgxWngGet(cnx, 0, warnings, 4, &count, &more), 0);
    // Two of the four slots are filled, and the separate flag says that more warnings remain.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(more, 1);
    EXPECT_STREQ(warnings[0].szText, "Division by z");  // the workbench keeps 13 characters
    EXPECT_EQ(warnings[0].usValue4, 16);
    EXPECT_STREQ(warnings[1].szText, "short");
    EXPECT_EQ(tgxWngFlush(cnx, 0), 0);

    uint32_t result1 = 0, result2 = 0;
    // One byte more than the 256 offered to the call, and zeroed, so a text that fills the whole
    // limit is still terminated for the string comparison.
    uint8_t data[257] = {};
    EXPECT_EQ(tgxSrvCmd(cnx, 0, 24, 1, 2, 3, 4, &result1, &result2, 256, data), 0);
    EXPECT_EQ(result1, 24u);
    // Equals 1 + 2 + 3 + 4, so a value lost on the way to the kernel would show.
    EXPECT_EQ(result2, 10u);
    EXPECT_STREQ(reinterpret_cast<char*>(data), "Running");

    EXPECT_EQ(tgxStopDialog(cnx, 0), 0);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
}

TEST_F(SimQueueServer, ConfigurationManagerAndItsFiles) {
    strTgxCnx* cmg = Dialog(SIM_TARGET_CMG, kSync);
    ASSERT_NE(cmg, nullptr);
    uint16_t list[8] = {};
    // Goes in as the capacity of the list and comes back as the total number of entries.
    uint16_t count = 8;
    EXPECT_EQ(tgxCmgResStoredGet(cmg, 0, list, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(list[2], 3);
    // With room for one, the call still reports 2. A caller must not read as many entries as the
    // count says without comparing it with its capacity.
    count = 1;
    EXPECT_EQ(tgxCmgResActiveGet(cmg, 0, list, &count), 0);
    EXPECT_EQ(count, 2);  // the total; one entry carried
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(tgxCmgKerLaunch(cmg, 0, kRes, ""), 0);
    EXPECT_EQ(tgxCmgKerTerminate(cmg, 0, kRes), 0);
    EXPECT_EQ(tgxCmgCleanup(cmg, 0), 0);
    char text1[16] = {}, text2[16] = {};
    uint16_t value = 0;
    EXPECT_EQ(tgxCmgGetSystemInfo(cmg, 0, text1, &value, text2), 0);
    EXPECT_STREQ(text1, "SIMULATOR-LINUX");
    EXPECT_EQ(value, 42);

    EXPECT_EQ(tgxCmgFilSendInit(cmg, 0, "QUNONL"), 0);
    // Three bytes at offset 0 of a file of five; the next packet brings the remaining two at
    // offset 3.
    EXPECT_EQ(tgxCmgFilSendPkTrans(cmg, 0, "QUNONL", 3, 0, 5, "abc"), 0);
    EXPECT_EQ(tgxCmgFilSendPkTrans(cmg, 0, "QUNONL", 2, 3, 5, "de"), 0);
    EXPECT_EQ(kernel.File("QUNONL"), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e'}));
    // A name that climbs out of the directory is refused as malformed, before any packet is sent
    // for it.
    EXPECT_EQ(tgxCmgFilSendInit(cmg, 0, "../QUNONL"), -SIM_STATUS_MALFORMED);
    EXPECT_EQ(tgxCmgFilDelete(cmg, 0, "QUNONL"), 0);
    EXPECT_TRUE(kernel.File("QUNONL").empty());
    const std::vector<std::string> calls = kernel.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Cmg 81 3"), calls.end());
}

TEST_F(SimQueueServer, DownloadAndOnLineChangeInTheDataServersOrder) {
    strTgxCnx* cnx = Dialog(kRes, kSync);
    ASSERT_NE(cnx, nullptr);
    EXPECT_EQ(tgxDwnAbort(cnx, 0), 0);
    uint32_t packet = 0;
    EXPECT_EQ(tgxDwnPrepare(cnx, 0, 1, &packet), 0);
    // The usable packet is smaller than the message: 16416 - 32 - 16 = 16368 bytes.
    EXPECT_EQ(packet, 16416u - 32 - 16);
    // A hundred bytes too many for one packet, which forces a second one at offset 16368.
    std::vector<uint8_t> conf(packet + 100);
    // The pattern repeats every 256 bytes, but 16368 is not a multiple of 256: the second packet
    // starts with 16 where the first starts with 0, so swapped or misplaced packets are noticed.
    for (size_t i = 0; i < conf.size(); ++i) conf[i] = static_cast<uint8_t>(i * 31);
    EXPECT_EQ(tgxDwnConfPkTrans(cnx, 0, packet, 0, conf.data()), 0);
    EXPECT_EQ(tgxDwnConfPkTrans(cnx, 0, 100, packet, conf.data() + packet), 0);
    EXPECT_EQ(tgxDwnPouAlloc(cnx, 0), 0);
    EXPECT_EQ(tgxDwnPouPkTrans(cnx, 0, 4, 3, 0, "pou"), 0);
    EXPECT_EQ(tgxDwnOpMdInit(cnx, 0, 1, 9, &packet), 0);
    // The option download has its own limit, 4096 - 32 - 16 = 4048, and overwrites the earlier
    // size. The configuration packets had to be sent before this.
    EXPECT_EQ(packet, 4096u - 32 - 16);
    EXPECT_EQ(tgxDwnOpMdPkTrans(cnx, 0, 1, 2, 0, "op"), 0);
    EXPECT_EQ(tgxDwnLink(cnx, 0, 5), 0);
    EXPECT_EQ(kernel.Downloaded(17), conf);
    EXPECT_EQ(kernel.Downloaded(19), (std::vector<uint8_t>{'p', 'o', 'u'}));
    EXPECT_EQ(kernel.Downloaded(21), (std::vector<uint8_t>{'o', 'p'}));
    // A packet out of order is the kernel's refusal.
    EXPECT_EQ(tgxDwnPouPkTrans(cnx, 0, 4, 3, 99, "pou"), -SIM_STATUS_FAILED);

    uint16_t number = 0;
    EXPECT_EQ(tgxDwnMdfClean(cnx, 0), 0);
    EXPECT_EQ(tgxDwnMdfRdbCrcAdd(cnx, 0, 77), 0);
    EXPECT_EQ(tgxDwnMdfNewDlt(cnx, 0, 2, 11, &number, &packet), 0);
    // The kernel assigns this number, and the delta packet below has to carry the same one.
    EXPECT_EQ(number, 7);
    EXPECT_EQ(tgxDwnMdfDltPkTrans(cnx, 0, 7, 4, 0, "dlta"), 0);
    EXPECT_EQ(tgxDwnMdfDltAccept(cnx, 0, 1), 0);
    // The whole log is compared, so an extra, missing or reordered call fails the test. Packet
    // lines give kind, number, offset and length, and the refused packet at offset 99 appears too.
    const std::vector<std::string> expected = {
        "Abort",
        "Prepare 1",
        "Packet 17 0 0 16368",
        "Packet 17 0 16368 100",
        "PouAlloc",
        "Packet 19 4 0 3",
        "OptionInit 1 9",
        "Packet 21 1 0 2",
        "Link 5",
        "Packet 19 4 99 3",
        "Clean",
        "CrcAdd 77",
        "NewDelta 2 11",
        "Delta 7 0",
        "Accept 1",
    };
    EXPECT_EQ(kernel.Calls(), expected);
}

TEST_F(SimQueueServer, BreakpointsSteppingAndLocks) {
    strTgxCnx* cnx = Dialog(kRes, kSync);
    ASSERT_NE(cnx, nullptr);
    EXPECT_EQ(tgxDbgBkPSet(cnx, 0, 2, 10), 0);
    EXPECT_EQ(tgxDbgBkPSet(cnx, 0, 2, 20), 0);
    // A repeated position is refused and must not add an entry: the list below still holds two.
    EXPECT_EQ(tgxDbgBkPSet(cnx, 0, 2, 20), -SIM_STATUS_FAILED);
    strTgxBkP bkp[4] = {};
    uint16_t count = 0, total = 0;
    // Starts at entry 0, takes at most 4 and asks for POU 2 only. The count is what was carried,
    // the total what exists.
    EXPECT_EQ(tgxDbgBkPListGet(cnx, 0, 0, 4, 2, bkp, &count, &total), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(bkp[1].usPou, 2);
    EXPECT_EQ(bkp[1].ulPosition, 20u);
    EXPECT_EQ(tgxDbgBkPRemove(cnx, 0, 2, 10), 0);
    for (uint8_t command = 1; command <= 5; ++command) EXPECT_EQ(tgxDbgExecute(cnx, 0, command), 0);
    // Commands 1 to 5 are accepted, so 6 is the first value past the range.
    EXPECT_EQ(tgxDbgExecute(cnx, 0, 6), -SIM_STATUS_FAILED);
    strTgxStackInfoExt stack[4] = {};
    uint8_t status = 0;
    EXPECT_EQ(tgxDbgCallStackGet(cnx, 0, 0, 4, stack, &count, &total, &status), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(status, 9);
    EXPECT_EQ(stack[1].ulValue[2], 0x400u);
    EXPECT_EQ(tgxBkpSfcSet(cnx, 0, 12, 1), 0);
    EXPECT_EQ(tgxBkpSfcForceTraClrng(cnx, 0, 12), 0);

    uint8_t locked = 0;
    // Locks without giving a value, which the kernel logs as value 0; the call below passes 5.
    EXPECT_EQ(tgxIOLock(cnx, 0, 0x40), 0);
    EXPECT_EQ(tgxIOLockEnh(cnx, 0, 0x80, 5), 0);
    EXPECT_EQ(tgxIOIsLocked(cnx, 0, 0x40, &locked), 0);
    EXPECT_EQ(locked, 1);
    uint32_t addresses[4] = {};
    EXPECT_EQ(tgxIOLockedListGet(cnx, 0, 0, 4, addresses, &count, &total), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(addresses[1], 0x80u);
    EXPECT_EQ(tgxIOUnlockEnh(cnx, 0, 0x80, 5), 0);
    EXPECT_EQ(tgxIOIsLocked(cnx, 0, 0x80, &locked), 0);
    // Checks that unlocking took effect, as the list had shown both addresses as locked.
    EXPECT_EQ(locked, 0);
    // The second byte is the text's length, 3, and the characters begin at the third; the log
    // below shows them as xyz.
    const uint8_t text[] = {10, 3, 'x', 'y', 'z', 0};
    EXPECT_EQ(tgxOutWrite(cnx, 0, 0x90, 6, text), 0);
    // Four different bytes, so a wrong byte order would show. In decimal it is 16777216 + 131072 +
    // 768 + 4 = 16909060, the number in the log line.
    const uint32_t number = 0x01020304;
    EXPECT_EQ(tgxOutWrite(cnx, 0, 0x94, 3, &number), 0);
    const std::vector<std::string> calls = kernel.Calls();
    // Whole lines are compared, hence the space at the end of the last one, where a text would
    // follow. Addresses are logged in decimal: 0x90 is 144.
    for (const char* line : {"Execute 5", "Sfc 43 12 1", "Sfc 45 12 0", "Lock 64 0", "Lock 128 5",
                             "Unlock 128 5", "OutWrite 144 6 0 xyz", "OutWrite 148 3 16909060 "})
        EXPECT_NE(std::find(calls.begin(), calls.end(), line), calls.end()) << line;
}

TEST_F(SimQueueServer, VariablesAreReadAndWrittenByMessage) {
    strTgxCnx* cnx = Dialog(kRes, kSync);
    ASSERT_NE(cnx, nullptr);
    uint16_t words[2] = {};
    // Two leading bytes, up to 16 characters and a terminator make 19 bytes.
    uint8_t text[fake::kStringMax + 3] = {};
    strTgxSymInfo vars[2] = {};
    // Each entry points at the test's own buffer, which serves as destination for a read and as
    // source for a write.
    vars[0] = strTgxSymInfo{0x10, 9, 2, nullptr, 0, words, sizeof words, {}};
    vars[1] = strTgxSymInfo{0x200, SIM_TYPE_STRING, 1, nullptr, 0, text, sizeof text, {}};
    EXPECT_EQ(tgxRead(cnx, 0, 2, vars, 2), 0);
    // The last of the four bytes read from 0x10 comes from 0x13, so this also proves that the
    // second word arrived.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(words)[3], kernel.Memory(0x13));
    EXPECT_STREQ(reinterpret_cast<char*>(text + 2), "abc");

    words[0] = 0xBEEF;
    words[1] = 0x1234;
    const char hello[] = "hello";
    // Sets the length byte by hand, since the first byte still holds what the read left. The copy
    // below includes the terminator, 6 bytes in all.
    text[1] = 5;
    std::memcpy(text + 2, hello, sizeof hello);
    EXPECT_EQ(tgxWrite(cnx, 0, 2, vars, 2), 0);
    // Both buffers are cleared so that the values below can only come from the kernel.
    std::memset(words, 0, sizeof words);
    std::memset(text, 0, sizeof text);
    EXPECT_EQ(tgxRead(cnx, 0, 2, vars, 2), 0);
    EXPECT_EQ(words[0], 0xBEEF);
    EXPECT_EQ(words[1], 0x1234);
    EXPECT_STREQ(reinterpret_cast<char*>(text + 2), "hello");

    // A variable the kernel cannot read fails the whole read.
    vars[0].ulVA = fake::kMemorySize;
    // The client returns a plain -1 here, not a negated kernel status.
    EXPECT_EQ(tgxRead(cnx, 0, 2, vars, 1), -1);
}

TEST_F(SimQueueServer, AsynchronousRequestsComeBackAsNotifications) {
    strTgxCnx* sync = Dialog(kRes, kSync);
    strTgxCnx* async = Dialog(kRes, kAsync);
    ASSERT_NE(async, nullptr);
    // Two dialogs of one process to the same target are counted separately.
    EXPECT_EQ(server->DialogCount(), 2u);
    int16_t state = -1;
    // Filters by kind, because the callback runs for other notifications as well. The decoder has
    // to run inside the callback, where the connection holds the answer.
    g_decode = [&](strTgxCnx* cnx, uint16_t kind) {
        if (kind == 30) state = tgxOnNotifCtlKStGet(cnx);
    };
    // No output pointer is given: at this moment there is only an id, and the state comes with the
    // notification.
    const int16_t id = tgxCtlKerStateGet(async, 0, nullptr);
    EXPECT_GT(id, 0);
    const Seen* seen = Await(30);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->id, id);
    EXPECT_EQ(state, SIM_STATE_LOADED);

    uint32_t values[1] = {};
    // Used by the decoder after the request has returned, so both it and its buffer must live
    // until the notification has been handled.
    strTgxSymInfo var{0x20, 3, 1, nullptr, 0, values, sizeof values, {}};
    int16_t decoded = -1;
    g_decode = [&](strTgxCnx* cnx, uint16_t kind) {
        if (kind == TGX_NTF_READ) decoded = tgxOnNotifReadL(cnx, &var, 1);
    };
    EXPECT_GT(tgxRead(async, 0, 2, &var, 1), 0);
    ASSERT_NE(Await(TGX_NTF_READ), nullptr);
    EXPECT_EQ(decoded, 0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(values)[1], kernel.Memory(0x21));
    // The synchronous dialog of the same process answers meanwhile.
    uint8_t syncState = 0;
    EXPECT_EQ(tgxCtlKerStateGet(sync, 0, &syncState), 0);
    // Shows that the server's notify option was called for this process.
    EXPECT_GT(notified.load(), 0);

    // Removes the lambda before its captured locals end; the fixture's destructor, which resets it
    // too, runs only after that.
    g_decode = nullptr;
    g_seen.clear();
    EXPECT_GT(tgxStopDialog(async, 0), 0);
    ASSERT_NE(Await(TGX_NTF_STOP_DLG), nullptr);
}

TEST_F(SimQueueServer, MalformedRequestsGetAStatus) {
    strTgxCnx* cnx = Dialog(kRes, kSync);
    ASSERT_NE(cnx, nullptr);
    // The reply's status byte to a request of raw bytes.
    auto raw = [&](std::vector<uint8_t> request) {
        uint8_t* reply = nullptr;
        uint32_t length = 0;
        // Anything but a successful exchange with a two-byte reply gives -1, which cannot be
        // confused with a status byte from 0 to 255.
        if (tgxMsgProc(cnx, 0, request.data(), static_cast<uint32_t>(request.size()), &reply,
                       &length) != 0 ||
            length != 2)
            return -1;
        return int{reply[1]};
    };
    // The code for the kernel state with two surplus bytes; the same request is valid with nothing
    // after the code.
    EXPECT_EQ(raw({30, 0, 0}), SIM_STATUS_MALFORMED);
    EXPECT_EQ(raw({112, 0}), SIM_STATUS_MALFORMED);
    // A 12-byte request with a 32-bit field of 0xFFFFFFFF must be refused and not acted on.
    EXPECT_EQ(raw({17, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), SIM_STATUS_MALFORMED);
    // A code that nobody knows is reported as unsupported, not as malformed.
    EXPECT_EQ(raw({200}), SIM_STATUS_UNSUPPORTED);
    uint8_t state = 0;
    // After the refusals the same dialog must still answer a proper request.
    EXPECT_EQ(tgxCtlKerStateGet(cnx, 0, &state), 0);
}

TEST_F(SimQueueServer, SeveralClientsAreServedAtOnce) {
    // Each client is a context of its own (another process id), set up here
    // and then used by a thread of its own only.
    constexpr int kClients = 3;
    constexpr int kRounds = 40;
    strTgxCtx contexts[kClients] = {};
    strTgxCnx* cnx[kClients] = {};
    for (int c = 0; c < kClients; ++c) {
        // Different process ids keep the clients' queues apart. No callback is given, as these
        // contexts use synchronous dialogs only.
        ASSERT_EQ(tgxInit(&contexts[c], static_cast<uint16_t>(5000 + c), nullptr, 0, nullptr), 0);
        // The first client talks to the configuration manager while the other two share one
        // resource, so both separate and shared targets are under load.
        const strTgxAddress address{c == 0 ? SIM_TARGET_CMG : kRes, "HSD\\local", kSync, kTimeOut};
        cnx[c] = tgxConnect(&contexts[c], &address, nullptr, 0);
        ASSERT_NE(cnx[c], nullptr);
        ASSERT_EQ(tgxStartDialog(cnx[c], 0), 0);
    }
    EXPECT_EQ(server->DialogCount(), size_t{kClients});
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        // The index is copied because the loop changes it; the rest is captured by reference,
        // which holds because every thread is joined before those locals end.
        clients.emplace_back([&, c] {
            for (int i = 0; i < kRounds; ++i) {
                uint8_t state = 0;
                uint32_t value = 0;
                strTgxSymInfo var{0x30, 3, 1, nullptr, 0, &value, sizeof value, {}};
                // A round counts only if both the state and the read succeed, so the total must
                // reach 3 * 40 = 120.
                if (tgxCtlKerStateGet(cnx[c], 0, &state) == 0 && state == SIM_STATE_LOADED &&
                    tgxRead(cnx[c], 0, 2, &var, 1) == 0)
                    ++answered;
            }
        });
    }
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(answered.load(), kClients * kRounds);
    for (int c = 0; c < kClients; ++c) {
        EXPECT_EQ(tgxStopDialog(cnx[c], 0), 0);
        tgxExit(&contexts[c]);
    }
    // The server may drop a dialog slightly after the client's stop has returned, so the count is
    // polled for about a second.
    for (int i = 0; i < 100 && server->DialogCount() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server->DialogCount(), 0u);
}

// A client made by hand on the system layer's queues.
struct RawClient {
    strDsysMsgQ snd{}, rcv{};
    // Creates both queues, and the client owns them. If the second fails, the destructor still
    // deletes the first.
    bool Open(uint16_t pid, uint16_t target) {
        return dsysMsgQCreate(&snd, pid, target, 2, 3, 16416) == 0 &&
               dsysMsgQCreate(&rcv, pid, target, 3, 3, 32800) == 0;
    }
    ~RawClient() {
        dsysMsgQDelete(&snd);
        dsysMsgQDelete(&rcv);
    }
    // Dialog messages go to the target's own queue, not to the client's pair, so it is opened for
    // each message and closed again whether or not sending worked.
    static bool ToServer(uint16_t target, const std::vector<uint8_t>& m) {
        strDsysMsgQ q{};
        if (dsysMsgQOpen(&q, target, 0, 1) != 0) return false;
        const bool sent = dsysMsgQSend(&q, m.data(), static_cast<uint32_t>(m.size()), 1000, 0) == 0;
        dsysMsgQClose(&q);
        return sent;
    }
    bool Send(const std::vector<uint8_t>& m) {
        return dsysMsgQSend(&snd, m.data(), static_cast<uint32_t>(m.size()), 1000, 0) == 0;
    }
    // Returns one message cut to its real length. A failed or timed-out receive gives an empty
    // vector, so comparing with an expected frame fails instead of hanging.
    std::vector<uint8_t> Receive() {
        std::vector<uint8_t> b(32800);
        const uint32_t n = dsysMsgQReceive(&rcv, b.data(), 32800, 3000);
        if (n == 0xFFFFFFFFu) return {};
        b.resize(n);
        return b;
    }
};

// Builds the fixed 24-byte dialog message, with target and process id as 16-bit values in host
// byte order at offsets 8 and 10. The test begins a dialog with kind 4 and ends it with kind 5.
std::vector<uint8_t> DialogMessage(uint8_t id, uint8_t kind, uint16_t target, uint16_t pid) {
    std::vector<uint8_t> m(24, 0);
    m[0] = id;
    m[1] = kind;
    m[5] = 2;
    m[6] = 3;
    m[7] = 2;
    std::memcpy(&m[8], &target, 2);
    std::memcpy(&m[10], &pid, 2);
    return m;
}

TEST_F(SimQueueServer, MalformedFramesAndDialogMessagesAreSurvived) {
    RawClient client;
    // The queues must exist before the dialog message is sent, because the server's answer arrives
    // on one of them.
    ASSERT_TRUE(client.Open(999, kRes));
    // Dialog messages of another size or for another target are refused.
    EXPECT_TRUE(RawClient::ToServer(kRes, {1, 4, 0}));
    EXPECT_TRUE(RawClient::ToServer(kRes, DialogMessage(40, 4, 5, 999)));
    EXPECT_TRUE(RawClient::ToServer(kRes, DialogMessage(41, 4, kRes, 999)));
    // The first answer received belongs to message 41, which shows that the two before it got
    // none.
    EXPECT_EQ(client.Receive(), (std::vector<uint8_t>{41, 4, 0}));

    EXPECT_TRUE(client.Send({7}));           // no kind
    EXPECT_TRUE(client.Send({8, 9, 1, 2}));  // unknown kind
    EXPECT_TRUE(client.Send({9, 11}));       // request without a code
    // Likewise, 9 being the first id answered proves that frames 7 and 8 were dropped without a
    // reply.
    EXPECT_EQ(client.Receive(), (std::vector<uint8_t>{9, 11, SIM_STATUS_MALFORMED}));
    EXPECT_TRUE(client.Send({10, 1, 5}));  // read without a whole count
    EXPECT_EQ(client.Receive(), (std::vector<uint8_t>{10, 1, 0, SIM_STATUS_MALFORMED, 0, 0}));
    // With the two bytes inserted below this makes 16417, one more than the 16416 allowed.
    std::vector<uint8_t> big(16417 - 2, 0);  // longer than a request may be
    big.insert(big.begin(), {11, 11});
    // The result is ignored because the queue itself may refuse the message; what matters is that
    // request 12 is still answered.
    dsysMsgQSend(&client.snd, big.data(), static_cast<uint32_t>(big.size()), 1000, 0);
    EXPECT_TRUE(client.Send({12, 11, 30}));
    EXPECT_EQ(client.Receive(), (std::vector<uint8_t>{12, 11, 0, 30, 0, SIM_STATE_LOADED}));

    EXPECT_TRUE(RawClient::ToServer(kRes, DialogMessage(42, 5, kRes, 999)));
    EXPECT_EQ(client.Receive(), (std::vector<uint8_t>{42, 5, 0}));
}

TEST_F(SimQueueServer, TheKernelMayRefuseADialogAndTargetsMayBeAddedLater) {
    kernel.refusedProcess = kPid;
    const strTgxAddress address{kRes, "HSD\\local", kSync, kTimeOut};
    strTgxCnx* cnx = tgxConnect(&ctx, &address, nullptr, 0);
    ASSERT_NE(cnx, nullptr);
    // The kernel's own refusal code reaches the client unchanged.
    EXPECT_EQ(tgxStartDialog(cnx, 0), -9);
    for (int i = 0; i < 100 && server->DialogCount() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server->DialogCount(), 0u);
    kernel.refusedProcess = 0;
    EXPECT_EQ(tgxStartDialog(cnx, 0), 0);  // its queues were freed

    std::string error;
    // Target 3 is already being served, so adding it again must fail, while 40 is new and usable
    // at once.
    EXPECT_FALSE(server->AddTarget(kRes, &error));
    EXPECT_TRUE(server->AddTarget(40, &error)) << error;
    strTgxCnx* added = Dialog(40, kSync);
    ASSERT_NE(added, nullptr);
    uint8_t state = 0;
    EXPECT_EQ(tgxCtlKerStateGet(added, 0, &state), 0);
}

TEST_F(SimQueueServer, StoppingTheServerEndsTheDialogsAndFreesTheQueues) {
    strTgxCnx* cnx = Dialog(kRes, kAsync);
    ASSERT_NE(cnx, nullptr);
    // Shares the fake kernel with the fixture's server, so the two can only collide over targets
    // and queues.
    Sim_CQueueServer second(kernel);
    std::string error;
    EXPECT_FALSE(second.Start({kRes}, &error));
    EXPECT_NE(error.find("another target serves it"), std::string::npos) << error;
    // The same target twice in one list is refused, even though no other server uses it.
    EXPECT_FALSE(second.Start({9, 9}, &error));
    EXPECT_FALSE(second.Start({SIM_TARGET_CMG}, &error));

    // Clears the record of the dialog's start so that Await sees only what stopping the server
    // causes.
    g_seen.clear();
    // The fixture's destructor calls Stop again, so a repeated stop has to be harmless.
    server->Stop();
    EXPECT_EQ(server->DialogCount(), 0u);
    const Seen* ended = Await(TGX_NTF_UNSO);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->id, 1);
    // The queues are free for the next server.
    EXPECT_TRUE(second.Start({kRes}, &error)) << error;
    second.Stop();
}

}  // namespace sim_queue_server_test
