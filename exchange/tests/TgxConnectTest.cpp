#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "exchange/VmoTGX.h"
#include "exchange/tests/TgxTestDriver.h"
#include "platform/testsupport/TestEnv.h"

namespace tgx_connect_test {

namespace drv = tgx_test_driver;

constexpr uint16_t kPid = 4102;

// What the callback saw, and what the decoders gave inside it.
struct Seen {
    strTgxCnx* cnx;
    uint16_t id;
    uint16_t kind;
    uint32_t user;
    int16_t rc;
    uint32_t rcErrno;
    std::vector<uint8_t> data;
    int16_t unsoResult;
    uint32_t unsoArg;
    int dialogsEndedBefore;
};
std::vector<Seen> g_seen;

void Callback(strTgxCnx* cnx, uint16_t id, uint16_t kind, uint32_t user) {
    Seen s{cnx, id, kind, user, 0, 0, {}, 0, 0, drv::TheLog().dialogsEnded};
    dsysFctErrnoSet(0);
    s.rc = tgxOnNotifRC(cnx, kind);
    s.rcErrno = dsysFctErrnoGet();
    uint8_t* data = nullptr;
    uint32_t length = 0;
    if (tgxOnNotifMsgProc(cnx, kind, &data, &length) == 0 && data)
        s.data.assign(data, data + length);
    if (kind == TGX_NTF_UNSO) s.unsoResult = tgxOnNotifUnsoArg(cnx, kind, &s.unsoArg);
    g_seen.push_back(s);
}

class TgxConnect : public ::testing::Test {
protected:
    TgxConnect() {
        drv::ResetLog();
        g_seen.clear();
        // The default table is full with the built-in drivers: the test
        // driver takes their place.
        tgxDrvBuiltinSkip(1);
        tgxDrvStartupClear();
        tgxDrvStartupAdd(&drv::RegisterTest);
        tgxDrvStartupAdd(&drv::RegisterSecond);
        EXPECT_EQ(tgxInit(&ctx, kPid, &Callback, 77, nullptr), 0);
    }
    ~TgxConnect() override {
        tgxDrvBuiltinSkip(0);
        tgxExit(&ctx);
        tgxDrvStartupClear();
    }

    strTgxCnx* Connect(const char* text, uint32_t mode = 0, uint16_t target = 1) {
        const strTgxAddress address{target, text, mode, 500};
        return tgxConnect(&ctx, &address, nullptr, 0);
    }
    uint32_t OpenCount() { return static_cast<strTgxPrc*>(ctx.prcBase)->cnxOpen; }

    plat::testsupport::TestEnv env;
    strTgxCtx ctx{};
};

// The 25th connection finds no slot; a freed slot is taken again; a
// refused connect leaves nothing open; connections of a driver are listed
// newest first.
TEST_F(TgxConnect, SlotsAndDriverLists) {
    std::vector<strTgxCnx*> open;
    for (int i = 0; i < 24; ++i) {
        open.push_back(Connect(i % 2 ? "Second\\b" : "test\\a", 0, static_cast<uint16_t>(i)));
        ASSERT_NE(open.back(), nullptr) << i;
    }
    EXPECT_EQ(open[0]->tgtNbr, 0);
    EXPECT_EQ(open[0]->timeOut, 500u);
    EXPECT_EQ(open[0]->processId, kPid);
    EXPECT_EQ(Connect("Test\\a"), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_CNX_FULL);
    EXPECT_EQ(OpenCount(), 24u);

    EXPECT_EQ(tgxDisconnect(open[5]), 0);
    EXPECT_EQ(tgxDisconnect(open[5]), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_CNX);
    strTgxCnx* again = Connect("Test\\again", 0, 99);
    EXPECT_EQ(again, open[5]);
    EXPECT_EQ(again->tgtNbr, 99);

    // Newest first among the "Test" connections: the one just made in the
    // slot of a "Second" one, then 22, 20, ...
    strTgxCnx* c = vgxDrvCnxGetFirst(open[0]);
    EXPECT_EQ(c, again);
    std::vector<strTgxCnx*> listed;
    for (; c; c = vgxDrvCnxGetNext(c)) listed.push_back(c);
    ASSERT_EQ(listed.size(), 13u);
    EXPECT_EQ(listed[1], open[22]);
    EXPECT_EQ(listed.back(), open[0]);
    EXPECT_EQ(vgxCnxInfoGet(open[3]), open[3]);
    EXPECT_EQ(vgxCnxInfoGet(nullptr), nullptr);

    for (strTgxCnx* cnx : open) EXPECT_EQ(tgxDisconnect(cnx), 0);
    EXPECT_EQ(OpenCount(), 0u);
    drv::TheLog().refuseConnect = true;
    EXPECT_EQ(Connect("Test\\x"), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), 0x20000506u);
    EXPECT_EQ(OpenCount(), 0u);
    EXPECT_EQ(open[0]->open, 0);
}

TEST_F(TgxConnect, AddressesAndSlotsWithoutDriver) {
    EXPECT_EQ(tgxConnect(&ctx, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_ARGUMENT);
    EXPECT_EQ(Connect("Nobody\\x"), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_NO_DRIVER);
    strTgxCnx* bare = Connect(nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(OpenCount(), 1u);
    EXPECT_EQ(tgxStartDialog(bare, 0), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_CNX);
    uint8_t* buffer = reinterpret_cast<uint8_t*>(1);
    uint32_t capacity = 1;
    EXPECT_EQ(tgxMsgProcInfo(bare, &buffer, &capacity, nullptr, nullptr), -1);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(capacity, 0u);
    tgxCallbackActiv(&ctx, bare);  // nothing to drain
    EXPECT_EQ(tgxDisconnect(bare), 0);
    EXPECT_EQ(OpenCount(), 0u);
}

// A synchronous request gives its reply at once; the request buffer leaves
// the driver 16 bytes of headroom and holds SndSz - 32 bytes at most.
TEST_F(TgxConnect, SynchronousRequest) {
    strTgxCnx* cnx = Connect("Test\\sync");
    ASSERT_NE(cnx, nullptr);
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    uint8_t headroom = 0;
    tgxDrvTransactEntry transact = nullptr;
    ASSERT_EQ(tgxMsgProcInfo(cnx, &buffer, &capacity, &headroom, &transact), 0);
    EXPECT_EQ(buffer, cnx->sndBuf + 16);
    EXPECT_EQ(capacity, 16416u - 32);
    EXPECT_EQ(headroom, 16);
    EXPECT_NE(transact, nullptr);

    const uint8_t request[] = {112, 1, 2};
    uint8_t* reply = nullptr;
    uint32_t replyLength = 99;
    ASSERT_EQ(tgxMsgProc(cnx, 0, request, sizeof request, &reply, &replyLength), 0);
    ASSERT_EQ(replyLength, 4u);
    EXPECT_EQ(std::vector<uint8_t>(reply, reply + 4), (std::vector<uint8_t>{112, 0, 1, 2}));

    std::vector<uint8_t> big(capacity, 1);
    replyLength = 99;
    EXPECT_EQ(tgxMsgProc(cnx, 0, big.data(), capacity, &reply, &replyLength), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_TOO_LONG);
    EXPECT_EQ(replyLength, 0u);
    EXPECT_EQ(tgxMsgProc(cnx, 0, big.data(), capacity - 1, &reply, &replyLength), 0);
}

// While a synchronous call waits, other messages reach the callback.
TEST_F(TgxConnect, SynchronousCallDispatchesOthers) {
    strTgxCnx* cnx = Connect("Test\\sync");
    drv::Queue(cnx, 40, TGX_NTF_UNSO, 0, {0, 0, 1, 2});
    const uint8_t request[] = {61};
    uint8_t* reply = nullptr;
    uint32_t replyLength = 0;
    ASSERT_EQ(tgxMsgProc(cnx, 0, request, 1, &reply, &replyLength), 0);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].kind, TGX_NTF_UNSO);
    EXPECT_EQ(g_seen[0].unsoResult, 0);
    EXPECT_EQ(g_seen[0].unsoArg, 258u);
    EXPECT_EQ(g_seen[0].user, 77u);
}

// An asynchronous request gives its notification id; the reply reaches the
// callback with the request's code as kind, or kind 11 when it failed.
TEST_F(TgxConnect, AsynchronousRequests) {
    strTgxCnx* cnx = Connect("Test\\async", drv::kAsyncMode);
    const uint8_t info[] = {112, 9};
    const uint8_t failing[] = {drv::kFailingRequest};
    uint8_t* reply = nullptr;
    uint32_t replyLength = 0;
    EXPECT_EQ(tgxMsgProc(cnx, 0, info, sizeof info, &reply, &replyLength), 30);
    EXPECT_EQ(tgxMsgProc(cnx, 77, failing, 1, &reply, &replyLength), 77);
    drv::Queue(cnx, 78, TGX_NTF_REPLY, 3, {112, 0});
    EXPECT_TRUE(g_seen.empty());
    tgxCallbackActiv(&ctx, cnx);
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].id, 30);
    EXPECT_EQ(g_seen[0].kind, 112);
    EXPECT_EQ(g_seen[0].rc, 0);
    EXPECT_EQ(g_seen[0].data, (std::vector<uint8_t>{112, 0, 9}));
    EXPECT_EQ(g_seen[1].kind,
              drv::kFailingRequest);  // status 0: the target's own status is in the reply
    EXPECT_EQ(g_seen[1].rc, 5);
    EXPECT_EQ(g_seen[1].rcErrno, TGX_ERR_TARGET_STATUS);
    EXPECT_EQ(g_seen[2].kind, TGX_NTF_REPLY);  // the notification itself failed
    EXPECT_EQ(g_seen[2].rc, 3);
    EXPECT_EQ(g_seen[2].rcErrno, TGX_ERR_NOTIF_STATUS);  // set by the driver as it took it
    EXPECT_TRUE(g_seen[2].data.empty());
    // Outside the callback there is no current notification.
    EXPECT_EQ(cnx->ntfData, nullptr);
    EXPECT_EQ(cnx->ntfId, 0);
}

// Automatic ids run 30 ... 255, then 30 again; a given id is kept.
TEST_F(TgxConnect, NotificationIds) {
    strTgxCnx* cnx = Connect("Test\\async", drv::kAsyncMode);
    for (int want = 30; want <= 255; ++want) ASSERT_EQ(tgxNxtNotifIdGet(cnx), want);
    EXPECT_EQ(tgxNxtNotifIdGet(cnx), 30);
    EXPECT_EQ(tgxStartDialog(cnx, 200), 200);
    EXPECT_EQ(tgxStartDialog(cnx, 0), 31);
    tgxCallbackActiv(&ctx, nullptr);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].kind, TGX_NTF_START_DLG);
    EXPECT_EQ(g_seen[0].id, 200);
    uint16_t counter = 255;
    EXPECT_EQ(tgxNotifIdNext(&counter), 255);
    EXPECT_EQ(tgxNotifIdNext(&counter), 30);
    counter = 0;  // never used: starts at 30
    EXPECT_EQ(tgxNotifIdNext(&counter), 30);
}

// Unsolicited messages: the argument is big-endian; id 1 ends the dialog
// before the callback; a short or failed one is refused, not read past.
TEST_F(TgxConnect, UnsolicitedMessages) {
    strTgxCnx* cnx = Connect("Test\\async", drv::kAsyncMode);
    drv::Queue(cnx, 1, TGX_NTF_UNSO, 0, {0, 0, 1, 2});
    drv::Queue(cnx, 41, TGX_NTF_UNSO, 0, {0, 1});
    drv::Queue(cnx, 42, TGX_NTF_UNSO, 4, {0, 0, 0, 1});
    drv::Queue(cnx, 43, 7, 0, {});              // driver-internal: no callback
    drv::Queue(cnx, 44, TGX_NTF_REPLY, 0, {});  // a reply without a byte
    tgxCallbackActiv(&ctx, nullptr);
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[0].dialogsEndedBefore, 1);
    EXPECT_EQ(g_seen[0].unsoArg, 258u);
    EXPECT_EQ(g_seen[1].dialogsEndedBefore, 1);
    EXPECT_EQ(g_seen[1].unsoResult, -1);
    EXPECT_EQ(g_seen[2].unsoResult, -1);
    EXPECT_EQ(g_seen[2].rc, 4);
    EXPECT_EQ(g_seen[3].kind, TGX_NTF_REPLY);
    EXPECT_EQ(g_seen[3].rc, -1);
    EXPECT_EQ(g_seen[3].rcErrno, TGX_ERR_NOTIF_STATUS);

    uint32_t arg = 0;
    EXPECT_EQ(tgxOnNotifUnsoArg(cnx, TGX_NTF_READ, &arg), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_NOTIF_KIND);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(tgxOnNotifMsgProc(cnx, TGX_NTF_UNSO, &data, &length), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_NOTIF_KIND);
}

// Draining every connection goes in slot order; the last exit closes what
// is still open and ends the drivers.
TEST_F(TgxConnect, DrainAllAndExitClosesConnections) {
    strTgxCnx* a = Connect("Test\\a", drv::kAsyncMode);
    strTgxCnx* gap = Connect("Test\\gap", drv::kAsyncMode);
    strTgxCnx* b = Connect("Second\\b", drv::kAsyncMode);
    ASSERT_EQ(tgxDisconnect(gap), 0);
    drv::Queue(b, 50, TGX_NTF_WRITE, 0, {0});
    drv::Queue(a, 51, TGX_NTF_READ, 0, {0});
    drv::Queue(a, 52, TGX_NTF_READ, 0, {0});
    tgxCallbackActiv(&ctx, nullptr);
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].cnx, a);
    EXPECT_EQ(g_seen[1].id, 52);
    EXPECT_EQ(g_seen[2].cnx, b);
    EXPECT_EQ(g_seen[2].kind, TGX_NTF_WRITE);

    const int closes = drv::TheLog().closes;
    EXPECT_EQ(tgxExit(&ctx), 0);
    EXPECT_EQ(drv::TheLog().closes, closes + 2);
    EXPECT_EQ(drv::TheLog().exits, 2);
    tgxCallbackActiv(&ctx, nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_CTX);
}

}  // namespace tgx_connect_test
