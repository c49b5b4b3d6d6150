#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "exchange/Tgx_HsdInternal.h"
#include "exchange/Tgx_Requests.h"
#include "exchange/VmoTGX.h"
#include "exchange/tests/TgxHsdTarget.h"
#include "platform/testsupport/TestEnv.h"

namespace tgx_hsd_test {

namespace target = tgx_hsd_target;

constexpr uint16_t kPid = 4210;
constexpr uint16_t kTarget = 17;
constexpr uint32_t kSync = 0;
constexpr uint32_t kAsync = 17;
constexpr uint32_t kTimeOut = 1000;

using tgx_hsd::VarRecord;

// What the callback saw, and what the decoders gave inside it.
struct Seen {
    uint16_t id;
    uint16_t kind;
    int16_t rc;
    uint32_t errorNumber;
    std::vector<uint8_t> data;
    uint32_t unsoArg;
    // Read replies: the value count, the second value's size and type, the
    // first value's VA, the second value's bytes, the error of index 2.
    uint16_t values;
    uint16_t size1;
    uint8_t type1;
    uint32_t va0;
    std::vector<uint8_t> value1;
    uint32_t pastLastError;
};
std::vector<Seen> g_seen;

// The layer's decoders of a read reply, over the driver's read entry.
void ReadDecoders(strTgxCnx* cnx, uint16_t, Seen& s) {
    s.values = tgxOnNotifReadVNbr(cnx);
    s.size1 = static_cast<uint16_t>(tgxOnNotifReadTSize(cnx, 1, &s.type1));
    s.va0 = tgxOnNotifReadVa(cnx, 0);
    s.value1.assign(s.size1, 0);
    if (tgxOnNotifRead(cnx, 1, s.value1.data(), s.size1) != 0) s.value1.clear();
    tgxOnNotifReadVa(cnx, 2);
    s.pastLastError = dsysFctErrnoGet();
}

void Callback(strTgxCnx* cnx, uint16_t id, uint16_t kind, uint32_t) {
    Seen s{id, kind, 0, 0, {}, 0, 0, 0, 0, 0, {}, 0};
    dsysFctErrnoSet(0);
    if (kind == TGX_NTF_START_DLG)
        s.rc = tgxOnNotifStrtDlgRc(cnx);
    else if (kind == TGX_NTF_STOP_DLG)
        s.rc = tgxOnNotifStpDlgRc(cnx);
    else
        s.rc = tgxOnNotifRC(cnx, kind);
    s.errorNumber = dsysFctErrnoGet();
    uint8_t* data = nullptr;
    uint32_t length = 0;
    if (kind >= TGX_NTF_REPLY && tgxOnNotifMsgProc(cnx, kind, &data, &length) == 0 && data)
        s.data.assign(data, data + length);
    if (kind == TGX_NTF_UNSO) tgxOnNotifUnsoArg(cnx, kind, &s.unsoArg);
    if (kind == TGX_NTF_READ) ReadDecoders(cnx, id, s);
    g_seen.push_back(s);
}

class TgxHsd : public ::testing::Test {
protected:
    TgxHsd() {
        g_seen.clear();
        tgxDrvStartupClear();
        EXPECT_EQ(tgxInit(&ctx, kPid, &Callback, 0, nullptr), 0);
    }
    ~TgxHsd() override {
        tgxExit(&ctx);
        target::Kill(pid);
    }

    strTgxCnx* Connect(uint32_t mode, uint32_t timeOut = kTimeOut) {
        const strTgxAddress address{kTarget, "HSD\\local", mode, timeOut};
        return tgxConnect(&ctx, &address, nullptr, 0);
    }

    // Starts the target and a dialog with it on a new connection.
    strTgxCnx* Dialog(uint32_t mode) {
        pid = target::Start(kTarget);
        strTgxCnx* cnx = Connect(mode);
        EXPECT_NE(cnx, nullptr);
        EXPECT_GE(tgxStartDialog(cnx, 0), 0);
        return cnx;
    }

    // Sends a request of raw bytes: the result, the reply in `reply`.
    int16_t Request(strTgxCnx* cnx, const std::vector<uint8_t>& request,
                    std::vector<uint8_t>* reply = nullptr) {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        const int16_t rc = tgxMsgProc(cnx, 0, request.data(), static_cast<uint32_t>(request.size()),
                                      &data, &length);
        if (reply) reply->assign(data, data + (data ? length : 0));
        return rc;
    }

    // Drains notifications until one of `kind` came (5 s at most).
    const Seen* Await(uint16_t kind) {
        for (int i = 0; i < 1000; ++i) {
            tgxCallbackActiv(&ctx, nullptr);
            for (const Seen& s : g_seen)
                if (s.kind == kind) return &s;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return nullptr;
    }

    plat::testsupport::TestEnv env;
    strTgxCtx ctx{};
    pid_t pid = -1;
};

// The driver is registered first, and connections normalise their mode:
// synchronous modes keep their time-out, asynchronous ones get none.
TEST_F(TgxHsd, ModesOfAConnection) {
    const struct {
        uint32_t mode;
        uint32_t kept;  // 0: refused
        uint32_t timeOut;
    } cases[] = {{0, 9, kTimeOut}, {1, 9, kTimeOut},   {2, 10, kTimeOut}, {4, 12, kTimeOut},
                 {9, 9, kTimeOut}, {12, 12, kTimeOut}, {17, 17, 0},       {18, 18, 0},
                 {20, 20, 0},      {3, 0, 0},          {8, 0, 0},         {16, 0, 0},
                 {25, 0, 0},       {0x109, 0, 0}};
    for (const auto& c : cases) {
        strTgxCnx* cnx = Connect(c.mode);
        if (c.kept == 0) {
            EXPECT_EQ(cnx, nullptr) << c.mode;
            EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_MODE) << c.mode;
            continue;
        }
        ASSERT_NE(cnx, nullptr) << c.mode;
        EXPECT_EQ(cnx->mode, c.kept);
        EXPECT_EQ(cnx->timeOut, c.timeOut) << c.mode;
        EXPECT_EQ(std::strcmp(cnx->drv->name, "HSD"), 0);
        EXPECT_EQ(tgxDisconnect(cnx), 0);
    }
}

// Automatic ids run 30 ... 255, then 30 again; a given id above 255 is
// refused.
TEST_F(TgxHsd, NotificationIdsWrapTo30) {
    strTgxCnx* cnx = Connect(kSync);
    ASSERT_NE(cnx, nullptr);
    for (int id = 30; id <= 255; ++id) ASSERT_EQ(tgxNxtNotifIdGet(cnx), id);
    EXPECT_EQ(tgxNxtNotifIdGet(cnx), 30);
    EXPECT_EQ(tgxStartDialog(cnx, 256), -1);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NOTIF_ID);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
}

// Configuration: the settings' values, a record the caller gives, and the
// refusals.
TEST_F(TgxHsd, ConfigureRecords) {
    uint8_t record[12] = {};
    ASSERT_EQ(tgxDrvConfigure(&ctx, "hsd", record, sizeof record, 5), 0);
    uint32_t timeOut = 0;
    std::memcpy(&timeOut, record, 4);
    EXPECT_EQ(timeOut, 5000u);
    EXPECT_EQ(record[8], 10);
    EXPECT_EQ(record[9], 5);
    const uint8_t set[12] = {0x10, 0x27, 0, 0, 0, 0, 0, 0, 3, 4};
    EXPECT_EQ(tgxDrvConfigure(&ctx, "HSD", const_cast<uint8_t*>(set), 11, 3),
              0);  // too short: nothing
    EXPECT_EQ(tgxDrvConfigure(&ctx, "HSD", const_cast<uint8_t*>(set), 12, 3), 0);
    ASSERT_EQ(tgxDrvConfigure(&ctx, "HSD", record, sizeof record, 5), 0);
    std::memcpy(&timeOut, record, 4);
    EXPECT_EQ(timeOut, 10000u);
    EXPECT_EQ(record[8], 3);
    EXPECT_EQ(record[9], 4);
    ASSERT_EQ(tgxDrvConfigure(&ctx, "HSD", record, sizeof record, 4), 0);
    std::memcpy(&timeOut, record, 4);
    EXPECT_EQ(timeOut, 5000u);
    EXPECT_EQ(tgxDrvConfigure(&ctx, "HSD", nullptr, 0, 2), 0);
    ASSERT_EQ(tgxDrvConfigure(&ctx, "HSD", record, sizeof record, 5), 0);
    EXPECT_EQ(record[8], 10);
    const struct {
        void* arg;
        uint32_t length;
        uint32_t operation;
        uint32_t error;
    } refused[] = {{nullptr, 12, 3, HSD_ERR_CFG_RECORD},
                   {record, 11, 4, HSD_ERR_CFG_RECORD},
                   {record, 11, 5, HSD_ERR_CFG_RECORD},
                   {record, 12, 6, TGX_ERR_DRV_OPERATION}};
    for (const auto& r : refused) {
        EXPECT_EQ(tgxDrvConfigure(&ctx, "HSD", r.arg, r.length, r.operation), -1) << r.operation;
        EXPECT_EQ(dsysFctErrnoGet(), r.error) << r.operation;
    }
}

// A synchronous connection: dialog, requests answered in place (messages
// of other ids reach the callback meanwhile), a reply that does not come
// gives the request's id, stop and disconnect.
TEST_F(TgxHsd, SynchronousDialogAndRequests) {
    strTgxCnx* cnx = Dialog(kSync);
    ASSERT_NE(cnx, nullptr);
    EXPECT_EQ(tgxStartDialog(cnx, 0), -1);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_DLG_STARTED);
    std::vector<uint8_t> reply;
    EXPECT_EQ(Request(cnx, {0x70, 1, 2, 3}, &reply), 0);
    EXPECT_EQ(reply, (std::vector<uint8_t>{0x70, 0, 1, 2, 3}));
    EXPECT_EQ(Request(cnx, {target::kCodeUnsoFirst, 9}, &reply), 0);
    EXPECT_EQ(reply, (std::vector<uint8_t>{target::kCodeUnsoFirst, 0, 9}));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].kind, TGX_NTF_UNSO);
    EXPECT_EQ(g_seen[0].id, 2);
    EXPECT_EQ(g_seen[0].unsoArg, target::kUnsoArg);
    // The largest request the layer takes travels whole.
    std::vector<uint8_t> big(target::kSndSz - 2 * TGX_HEADROOM - 1, 0x33);
    big[0] = 0x71;
    EXPECT_EQ(Request(cnx, big, &reply), 0);
    EXPECT_EQ(reply.size(), big.size() + 1);
    const int16_t id = tgxNxtNotifIdGet(cnx) + 1;
    EXPECT_EQ(Request(cnx, {target::kCodeSilent}, &reply), id);
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(tgxStopDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(Request(cnx, {0x70}), -1);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_DLG);
    EXPECT_EQ(tgxStopDialog(cnx, 0), -1);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_DLG_TO_STOP);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
    EXPECT_TRUE(target::Ended(pid));
    pid = -1;
}

// An asynchronous connection: the dialog's answers and the replies come
// as notifications through tgxCallbackActiv.
TEST_F(TgxHsd, AsynchronousRepliesThroughTheCallback) {
    pid = target::Start(kTarget);
    strTgxCnx* cnx = Connect(kAsync);
    ASSERT_NE(cnx, nullptr);
    const int16_t startId = tgxStartDialog(cnx, 0);
    EXPECT_EQ(startId, 30);
    const Seen* started = Await(TGX_NTF_START_DLG);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->id, startId);
    EXPECT_EQ(started->rc, 0);
    const int16_t requestId = Request(cnx, {0x70, 4, 5});
    EXPECT_EQ(requestId, 31);
    const Seen* replied = Await(0x70);
    ASSERT_NE(replied, nullptr);
    EXPECT_EQ(replied->id, requestId);
    EXPECT_EQ(replied->data, (std::vector<uint8_t>{0x70, 0, 4, 5}));
    EXPECT_EQ(Request(cnx, {target::kCodeRefuse}), 32);
    const Seen* refused = Await(TGX_NTF_REPLY);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->rc, 9);
    EXPECT_EQ(refused->errorNumber, TGX_ERR_NOTIF_STATUS);
    EXPECT_EQ(tgxStopDialog(cnx, 0), 33);
    const Seen* stopped = Await(TGX_NTF_STOP_DLG);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->rc, 0);
    EXPECT_EQ(Request(cnx, {0x70}), -1);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_DLG);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
    EXPECT_TRUE(target::Ended(pid));
    pid = -1;
}

// A target that dies ends the dialog: the waiting request and the ones
// after it fail with "no dialog", and disconnecting still works.
TEST_F(TgxHsd, TargetGone) {
    strTgxCnx* cnx = Dialog(kSync);
    ASSERT_NE(cnx, nullptr);
    EXPECT_EQ(Request(cnx, {target::kCodeDie}), -1);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_DLG);
    EXPECT_TRUE(target::Died(pid));
    pid = -1;
    EXPECT_EQ(Request(cnx, {0x70}), -1);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_DLG);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
}

// An asynchronous connection whose target dies (no end of the dialog
// comes): the next drain tells the callback once, as of a dialog the
// target ended (unsolicited id 1), and the requests after it fail with
// "no dialog".
TEST_F(TgxHsd, AnAsynchronousConnectionIsToldOnceThatItsTargetWentAway) {
    strTgxCnx* cnx = Dialog(kAsync);
    ASSERT_NE(cnx, nullptr);
    ASSERT_NE(Await(TGX_NTF_START_DLG), nullptr);
    EXPECT_GT(Request(cnx, {target::kCodeDie}), 0);
    EXPECT_TRUE(target::Died(pid));
    pid = -1;
    const Seen* ended = Await(TGX_NTF_UNSO);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->id, tgx_hsd::kEndedId);
    for (int i = 0; i < 5; ++i) tgxCallbackActiv(&ctx, nullptr);
    EXPECT_EQ(std::count_if(g_seen.begin(), g_seen.end(),
                            [](const Seen& s) { return s.kind == TGX_NTF_UNSO; }),
              1);
    EXPECT_EQ(Request(cnx, {0x70}), -1);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_DLG);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
}

// A target that ends the dialog itself (unsolicited id 1) reaches the
// callback, and the driver drops its link.
TEST_F(TgxHsd, TargetEndsTheDialog) {
    strTgxCnx* cnx = Dialog(kSync);
    ASSERT_NE(cnx, nullptr);
    EXPECT_EQ(Request(cnx, {target::kCodeEnd}), -1);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_DLG);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].kind, TGX_NTF_UNSO);
    EXPECT_EQ(g_seen[0].id, 1);
    EXPECT_EQ(tgxStopDialog(cnx, 0), -1);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_DLG_TO_STOP);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
    EXPECT_TRUE(target::Ended(pid));
    pid = -1;
}

// Replies that are too large or too short, a refused one, requests that do
// not fit, and too little headroom: each its error, the dialog goes on.
TEST_F(TgxHsd, OversizeAndTruncatedReplies) {
    strTgxCnx* cnx = Dialog(kSync);
    ASSERT_NE(cnx, nullptr);
    const struct {
        uint8_t code;
        int16_t result;
        uint32_t error;
    } cases[] = {{target::kCodeOversize, -7, TGX_ERR_NOTIF_STATUS},
                 {target::kCodeTruncated, -1, TGX_ERR_NOTIF_STATUS},
                 {target::kCodeRefuse, -9, TGX_ERR_NOTIF_STATUS}};
    for (const auto& c : cases) {
        std::vector<uint8_t> reply = {1};
        EXPECT_EQ(Request(cnx, {c.code, 1}, &reply), c.result) << int{c.code};
        EXPECT_EQ(dsysFctErrnoGet(), c.error) << int{c.code};
        EXPECT_TRUE(reply.empty()) << int{c.code};
    }
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    uint8_t headroom = 0;
    tgxDrvTransactEntry transact = nullptr;
    ASSERT_EQ(tgxMsgProcInfo(cnx, &buffer, &capacity, &headroom, &transact), 0);
    std::vector<uint8_t> tooLong(capacity, 0x70);
    EXPECT_EQ(Request(cnx, tooLong), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_TOO_LONG);
    uint8_t* reply = nullptr;
    uint32_t replyLength = 0;
    // The driver's own limit: the request and its two bytes in the send size.
    EXPECT_EQ(transact(cnx, 0, buffer, target::kSndSz - 1, headroom, &reply, &replyLength), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_TOO_LONG);
    buffer[0] = 0x70;
    EXPECT_EQ(transact(cnx, 0, buffer, 1, 1, &reply, &replyLength), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_HEADROOM);
    std::vector<uint8_t> good;
    EXPECT_EQ(Request(cnx, {0x70, 8}, &good), 0);
    EXPECT_EQ(good, (std::vector<uint8_t>{0x70, 0, 8}));
    EXPECT_EQ(tgxStopDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(tgxDisconnect(cnx), 0);
}

// A start the target refuses gives its status and leaves no dialog; with
// no target at all the start fails and can be tried again.
TEST_F(TgxHsd, DialogStartRefusedOrNoTarget) {
    strTgxCnx* cnx = Connect(kSync);
    ASSERT_NE(cnx, nullptr);
    EXPECT_EQ(tgxStartDialog(cnx, 0), -1);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_NONE);
    EXPECT_EQ(tgxStartDialog(cnx, 0), -1);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_NONE);
    pid = target::Start(kTarget, 5);
    EXPECT_EQ(tgxStartDialog(cnx, 0), 5);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_START);
    EXPECT_EQ(Request(cnx, {0x70}), -1);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_DLG);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
}

std::vector<VarRecord> Records(std::vector<std::vector<uint8_t>>& buffers,
                               const std::vector<std::pair<uint32_t, uint8_t>>& vars) {
    std::vector<VarRecord> records;
    buffers.assign(vars.size(), std::vector<uint8_t>(16, 0xEE));
    for (size_t i = 0; i < vars.size(); ++i)
        records.push_back({vars[i].first, vars[i].second, 1, nullptr, 0, buffers[i].data(), 16, {}});
    return records;
}

// Reading and writing by message (a read of two variables is 22 bytes, or
// the target refuses it): values land in the records' buffers, a
// reply cut short is refused without reading past it, a write's result
// comes back.
TEST_F(TgxHsd, ReadAndWriteByMessage) {
    strTgxCnx* cnx = Dialog(kSync);
    ASSERT_NE(cnx, nullptr);
    // The layer's kernel state request, answered by the target.
    uint8_t state = 0;
    EXPECT_EQ(tgxCtlKerStateGet(cnx, 0, &state), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(state, target::kKernelState);
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<VarRecord> records = Records(buffers, {{0x100, 3}, {0x200, 6}});
    uint32_t out = 0xFFFF;
    ASSERT_EQ(cnx->drv->read(3, cnx, 0, records.data(), 2, nullptr, 0, &out), 0);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(std::vector<uint8_t>(buffers[0].begin(), buffers[0].begin() + 5),
              (std::vector<uint8_t>{0, 1, 2, 3, 0xEE}));
    EXPECT_EQ(std::vector<uint8_t>(buffers[1].begin(), buffers[1].begin() + 12),
              (std::vector<uint8_t>{8, 3, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0xEE}));
    records = Records(buffers, {{0x100, 3}, {target::kCutVa, 12}});
    EXPECT_EQ(cnx->drv->read(3, cnx, 0, records.data(), 2, nullptr, 0, &out), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_VALUE);
    records = Records(buffers, {{0x100, 16}});
    EXPECT_EQ(cnx->drv->read(3, cnx, 0, records.data(), 1, nullptr, 0, &out), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_TYPE);
    records = Records(buffers, {{0x300, 4}, {target::kRefusedVa, 1}});
    EXPECT_EQ(cnx->drv->write(9, cnx, 0, records.data(), 1, nullptr, 0, &out), 0);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(cnx->drv->write(9, cnx, 0, records.data() + 1, 1, nullptr, 0, &out), 0);
    EXPECT_EQ(static_cast<int16_t>(out), -4);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_RESULT);
    EXPECT_EQ(tgxStopDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(tgxDisconnect(cnx), 0);
}

// An asynchronous read of two variables through the layer's request: the
// reply is walked value by value inside the callback by the layer's
// decoders.
TEST_F(TgxHsd, ReadReplyWalkedInTheCallback) {
    pid = target::Start(kTarget);
    strTgxCnx* cnx = Connect(kAsync);
    ASSERT_NE(cnx, nullptr);
    EXPECT_GT(tgxStartDialog(cnx, 0), 0);
    ASSERT_NE(Await(TGX_NTF_START_DLG), nullptr);
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<VarRecord> records = Records(buffers, {{0x40, 9}, {0x200, 6}});
    EXPECT_EQ(tgxRead(cnx, 0, TGX_DRV_DATA_KIND, records.data(), 2), 31);
    const Seen* read = Await(TGX_NTF_READ);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->id, 31);
    EXPECT_EQ(read->rc, 0);
    EXPECT_EQ(read->values, 2);
    EXPECT_EQ(read->size1, 11);
    EXPECT_EQ(read->type1, 6);
    EXPECT_EQ(read->va0, 0x40u);
    EXPECT_EQ(read->value1, (std::vector<uint8_t>{8, 3, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(read->pastLastError, HSD_ERR_INDEX);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
    EXPECT_TRUE(target::Ended(pid));
    pid = -1;
}

}  // namespace tgx_hsd_test

namespace tgx_hsd_test {

// Reads straight from the target's memory: its data area (mode 4, linked
// when the dialog starts) and a mapped space (mode 2, control operation
// 19); a value beyond the area is refused, not read.
TEST_F(TgxHsd, ReadsFromMemoryAreas) {
    strTgxCnx* cnx = Connect(4);
    ASSERT_NE(cnx, nullptr);
    EXPECT_EQ(tgxStartDialog(cnx, 0), -1);  // no data area: nothing is sent
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_SPC_NONE);
    strDsysSpcHdl dataHdl{}, spaceHdl{};
    auto* data = static_cast<uint8_t*>(dsysSpcCreate(&dataHdl, kTarget, 2, 64));
    auto* space = static_cast<uint8_t*>(dsysSpcCreate(&spaceHdl, kPid, 5, 32));
    ASSERT_NE(data, nullptr);
    ASSERT_NE(space, nullptr);
    for (int i = 0; i < 64; ++i) data[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 32; ++i) space[i] = static_cast<uint8_t>(0x80 + i);
    pid = target::Start(kTarget);
    ASSERT_EQ(tgxStartDialog(cnx, 0), 0);
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<VarRecord> records = Records(buffers, {{4, 3}, {60, 3}});
    uint32_t out = 0xFFFF;
    EXPECT_EQ(cnx->drv->read(3, cnx, 0, records.data(), 2, nullptr, 0, &out), 0);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(buffers[0][0], 4);
    EXPECT_EQ(buffers[1][3], 63);
    records = Records(buffers, {{61, 3}});
    EXPECT_EQ(cnx->drv->read(3, cnx, 0, records.data(), 1, nullptr, 0, &out), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_VALUE);
    EXPECT_EQ(tgxStopDialog(cnx, 0), 0);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
    EXPECT_TRUE(target::Ended(pid));

    pid = target::Start(kTarget);
    cnx = Connect(2);
    ASSERT_NE(cnx, nullptr);
    ASSERT_EQ(tgxStartDialog(cnx, 0), 0);
    records = Records(buffers, {{0, 9}});
    EXPECT_EQ(cnx->drv->read(3, cnx, 0, records.data(), 1, nullptr, 0, &out), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_VALUE);
    tgx_hsd::MibSpcRecord mib{1, 5, 100, 96, 0};
    EXPECT_EQ(cnx->drv->control(TGX_CTL_MIB_SET, cnx, 0, 0, 0, &mib), 0);
    EXPECT_EQ(mib.result, 0);
    EXPECT_EQ(cnx->drv->read(3, cnx, 0, records.data(), 1, nullptr, 0, &out), 0);
    EXPECT_EQ(buffers[0][0], 0x84);
    EXPECT_EQ(buffers[0][1], 0x85);
    EXPECT_EQ(cnx->drv->control(TGX_CTL_MIB_RESET, cnx, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(cnx->drv->read(3, cnx, 0, records.data(), 1, nullptr, 0, &out), 0xFFFF);
    mib = {1, 6, 0, 0, 0};  // no such space
    EXPECT_EQ(cnx->drv->control(TGX_CTL_MIB_SET, cnx, 0, 0, 0, &mib), 0);
    EXPECT_EQ(mib.result, 0xFFFF);
    EXPECT_EQ(tgxStopDialog(cnx, 0), 0);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
    dsysSpcDelete(&dataHdl, data);
    dsysSpcDelete(&spaceHdl, space);
}

}  // namespace tgx_hsd_test

namespace tgx_hsd_test {

// A second connection to the same target in the same mode cannot have its
// own dialog: its queues' names are taken; the first one goes on.
TEST_F(TgxHsd, OneDialogPerTargetAndMode) {
    strTgxCnx* first = Dialog(kSync);
    ASSERT_NE(first, nullptr);
    strTgxCnx* second = Connect(kSync);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(tgxStartDialog(second, 0), -1);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_QUEUE_EXISTS);
    EXPECT_EQ(tgxStopDialog(second, 0), -1);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_DLG_TO_STOP);
    EXPECT_EQ(tgxDisconnect(second), 0);
    std::vector<uint8_t> reply;
    EXPECT_EQ(Request(first, {0x70}, &reply), 0);
    EXPECT_EQ(reply, (std::vector<uint8_t>{0x70, 0}));
    EXPECT_EQ(tgxStopDialog(first, 0), 0);
    EXPECT_EQ(tgxDisconnect(first), 0);
}

}  // namespace tgx_hsd_test

namespace tgx_hsd_test {

// A read reply as the target sends it, id 40: two values, VA 1 a DINT and
// VA 2 a string "hi" of maximum length 5.
std::vector<uint8_t> ReadReplyBytes() {
    std::vector<uint8_t> m = {40, 1, 0, 0, 2, 0};
    const uint16_t count = 2;
    std::memcpy(&m[4], &count, 2);
    auto add32 = [&m](uint32_t v) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        m.insert(m.end(), p, p + 4);
    };
    add32(1);
    m.push_back(3);
    add32(1);
    m.insert(m.end(), {9, 8, 7, 6});
    add32(2);
    m.push_back(6);
    add32(1);
    m.insert(m.end(), {5, 2, 'h', 'i', 0});
    return m;
}

// Offsets in ReadReplyBytes.
constexpr size_t kStatusAt = 2, kResultAt = 3, kCountAt = 4, kType0At = 10, kCount0At = 11;
constexpr size_t kCurLenAt = 29;

// Puts `m` in the driver's receive buffer as the message at hand.
void Place(strTgxCnx* cnx, const std::vector<uint8_t>& m) {
    tgx_hsd::PrcHead* prc = tgx_hsd::Prc(cnx);
    std::memcpy(tgx_hsd::RcvBuffer(prc), m.data(), m.size());
    prc->rcvLength = static_cast<uint32_t>(m.size());
    prc->curLeft = prc->curIndex = 0;
    prc->curOffset = 0;
}

// The walk over a read reply's values: counts, sizes, addresses and copies,
// and every malformed or cut reply refused without a read past its end.
TEST_F(TgxHsd, ReadReplyWalk) {
    strTgxCnx* cnx = Connect(kAsync);
    ASSERT_NE(cnx, nullptr);
    tgxDrvReadEntry read = cnx->drv->read;
    Place(cnx, ReadReplyBytes());
    // Without a dialog no reply is decoded.
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<VarRecord> records = Records(buffers, {{1, 3}, {2, 6}});
    for (uint32_t operation = 4; operation <= 8; ++operation) {
        std::vector<uint8_t> room(16, 0xEE);
        uint32_t out = 0;
        EXPECT_EQ(read(operation, cnx, 40, records.data(), operation == 8 ? 2 : 0, room.data(),
                       static_cast<uint32_t>(room.size()), &out),
                  0xFFFF)
            << operation;
        EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_NO_DLG) << operation;
    }
    EXPECT_EQ(buffers[0][0], 0xEE);
    tgx_hsd::Data(cnx)->state = tgx_hsd::kDlgOn;
    EXPECT_EQ(read(4, cnx, 40, nullptr, 0, nullptr, 0, nullptr), 2);
    uint8_t type = 0;
    uint32_t size = 0;
    EXPECT_EQ(read(5, cnx, 40, nullptr, 1, &type, 0, &size), 0);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(type, 6);
    EXPECT_EQ(read(5, cnx, 40, nullptr, 0, &type, 0, &size), 0);  // back to the first
    EXPECT_EQ(size, 4u);
    uint32_t va = 0;
    EXPECT_EQ(read(6, cnx, 40, nullptr, 1, nullptr, 0, &va), 0);
    EXPECT_EQ(va, 2u);
    std::vector<uint8_t> value(8, 0xEE);
    EXPECT_EQ(read(7, cnx, 40, nullptr, 1, value.data(), 8, nullptr), 0);
    EXPECT_EQ(value, (std::vector<uint8_t>{5, 2, 'h', 'i', 0, 0, 0, 0}));
    EXPECT_EQ(read(7, cnx, 40, nullptr, 1, value.data(), 7, nullptr), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_BUFFER);
    EXPECT_EQ(read(5, cnx, 40, nullptr, 2, &type, 0, &size), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_INDEX);
    records = Records(buffers, {{1, 3}, {99, 6}});
    EXPECT_EQ(read(8, cnx, 40, records.data(), 2, nullptr, 0, nullptr), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), HSD_ERR_OTHER_VAR);
    EXPECT_EQ(buffers[0][0], 9);
    EXPECT_EQ(buffers[1][0], 0xEE);

    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        uint32_t operation;
        uint32_t index;
        uint32_t error;
    } cases[] = {
        {"cut by a byte", [](auto& m) { m.pop_back(); }, 5, 1, HSD_ERR_NO_VALUE},
        {"cut in a value head", [](auto& m) { m.resize(20); }, 5, 1, HSD_ERR_NO_VALUE},
        {"no count", [](auto& m) { m.resize(5); }, 4, 0, HSD_ERR_NO_VALUE},
        {"string longer than its maximum", [](auto& m) { m[kCurLenAt] = 6; }, 5, 1,
         HSD_ERR_NO_VALUE},
        {"huge element count", [](auto& m) { std::memset(&m[kCount0At], 0xFF, 4); }, 5, 0,
         HSD_ERR_NO_VALUE},
        {"unknown type", [](auto& m) { m[kType0At] = 16; }, 5, 0, HSD_ERR_TYPE},
        {"more values claimed than sent", [](auto& m) { m[kCountAt] = 3; }, 5, 2, HSD_ERR_NO_VALUE},
        {"no values", [](auto& m) { m[kCountAt] = 0; }, 4, 0, HSD_ERR_NO_VALUE},
        {"write reply", [](auto& m) { m[1] = 2; }, 4, 0, HSD_ERR_KIND},
        {"another id", [](auto& m) { m[0] = 41; }, 4, 0, HSD_ERR_NOTIF_ID},
        {"error status", [](auto& m) { m[kStatusAt] = 3; }, 4, 0, TGX_ERR_NOTIF_STATUS},
        {"nonzero result", [](auto& m) { m[kResultAt] = 1; }, 4, 0, HSD_ERR_RESULT},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> m = ReadReplyBytes();
        c.change(m);
        Place(cnx, m);
        EXPECT_EQ(read(c.operation, cnx, 40, nullptr, c.index, nullptr, 0, &type), 0xFFFF)
            << c.what;
        EXPECT_EQ(dsysFctErrnoGet(), c.error) << c.what;
        records = Records(buffers, {{1, 3}, {2, 6}, {3, 3}});
        EXPECT_EQ(read(8, cnx, 40, records.data(), 3, nullptr, 0, nullptr), 0xFFFF) << c.what;
    }
    // No queues were made: the connection closes as one without a dialog.
    tgx_hsd::Data(cnx)->state = tgx_hsd::kDlgNone;
    EXPECT_EQ(tgxDisconnect(cnx), 0);
}

}  // namespace tgx_hsd_test
