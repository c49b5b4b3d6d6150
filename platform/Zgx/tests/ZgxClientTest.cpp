/*
 * Runs the exchange client through its public functions against a scripted layer and checks
 * connections, requests, events and settings. The port entries take their answers from the
 * FakeLayer that the global L points at, and record what the client asked of them. A test sets
 * those answers, queues notifications and calls zgxCycle, which connects and delivers the queue.
 * The fixture installs layer and port before zgxInit and removes them after zgxExit, because the
 * entries read L without checking it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/Zgx/Zgx.h"
#include "platform/testsupport/TestEnv.h"

namespace {

// An exchange layer that answers at once or later, as each test sets it.
struct FakeLayer {
    // Taken from the client at initialization; the queue is delivered through it.
    zgxNotifFn notify = nullptr;
    int16_t initResult = 0;
    bool refuseConnect = false;
    int16_t startResult = 0;
    int16_t infoResult = 0;
    uint32_t infoErrno = 0;
    uint8_t resState = 3;
    int16_t sendResult = 7;  // read and write: asynchronous, number 7
    int16_t completion = 0;  // what the notification's result gives
    std::vector<std::string> connects;
    std::vector<std::string> configured;  // driver: line
    int disconnects = 0;
    std::vector<uint32_t> writtenCounts;
    std::deque<std::pair<uint16_t, uint16_t>> queued;  // (number, kind)
    // Only the address matters: it is the non-null handle shared by all connections of a test.
    int cnxToken = 0;
};
// The port holds plain function pointers, whose lambdas cannot capture, so the current test's
// layer is reached through this global.
FakeLayer* L = nullptr;

// The entries are matched to the members of zgxPort by position, so their order must follow that
// structure.
const zgxPort kPort = {
    [](uint16_t, zgxNotifFn n, dsysArgReader) -> int16_t {
        L->notify = n;
        return L->initResult;
    },
    []() -> int16_t { return 0; },
    [](const char* driver, void* line, uint32_t, uint32_t) -> int16_t {
        L->configured.push_back(std::string(driver) + ": " + static_cast<const char*>(line));
        return 0;
    },
    [](uint16_t id, const char* address, uint32_t, uint32_t, const char* options) -> void* {
        L->connects.push_back(std::to_string(id) + "@" + address +
                              (options && *options ? std::string(",") + options : ""));
        return L->refuseConnect ? nullptr : &L->cnxToken;
    },
    [](void*) -> int16_t {
        ++L->disconnects;
        return 0;
    },
    [](void*) -> int16_t { return L->startResult; },
    [](void*) -> int16_t { return 0; },
    [](void*) -> int16_t { return 0; },
    [](void*) -> int16_t { return 0; },
    []() {
        while (!L->queued.empty()) {
            // The pair is copied and removed before the call, so a notification queued while the
            // client handles this one is delivered in the same loop.
            auto [number, kind] = L->queued.front();
            L->queued.pop_front();
            L->notify(&L->cnxToken, number, kind);
        }
    },
    [](void*, uint16_t) -> int16_t { return L->completion; },
    [](void*, zgxItem*, uint32_t) -> int16_t { return L->sendResult; },
    [](void*, zgxItem*, uint32_t count) -> int16_t {
        L->writtenCounts.push_back(count);
        return L->sendResult;
    },
    [](void*, zgxItem* items, uint32_t count) -> int16_t {
        // Each variable read becomes 1, so a test can count the values stored by adding them up.
        for (uint32_t i = 0; i < count; ++i) *static_cast<uint8_t*>(items[i].value) = 1;
        return 0;
    },
    [](void*, uint16_t, zgxResInfo* out) -> int16_t {
        // The error number is set only with a failing result, the one case in which a test
        // supplies it.
        if (L->infoResult < 0) dsysFctErrnoSet(L->infoErrno);
        std::snprintf(out->name, sizeof out->name, "Res1");
        out->state = L->resState;
        out->value = 42;
        return L->infoResult;
    },
    [](void*, zgxResInfo*) -> int16_t { return 0; },
    [](void*, uint32_t) -> int16_t { return 0; },
};

struct ClientFixture : ::testing::Test {
    plat::testsupport::TestEnv env;
    FakeLayer layer;
    void SetUp() override {
        env.Set("VELMORA_VMOSYS_INI", env.WriteFile("VmoSys.ini", "[ZGX]\nCnxTimeLoop=0\n"));
        // zgxInit calls into the port, so the layer must be in place first.
        L = &layer;
        zgxPortSet(&kPort);
        ASSERT_EQ(zgxInit(4064, nullptr), 0u);
    }
    void TearDown() override {
        // The client must exit while the port and the layer are still there, as closing may call
        // the entries.
        zgxExit();
        zgxPortSet(nullptr);
        L = nullptr;
    }
    // Gives the connection's state, or an error such as ZGX_ERR_NO_CNX when the id has no record.
    uint32_t State(uint32_t id, zgxResInfo* info = nullptr) {
        return zgxCnxInfoGet(id, nullptr, info, nullptr);
    }
};

TEST_F(ClientFixture, OpeningChecksTheIdAndMakesTheLocalConfiguration) {
    EXPECT_EQ(zgxCnxOpen(nullptr, 0), ZGX_ERR_ID_ZERO);
    EXPECT_EQ(zgxCnxOpen(nullptr, 5), 0u);
    EXPECT_EQ(zgxCnxOpen(nullptr, 5), ZGX_ERR_ID_OPEN);
    EXPECT_EQ(zgxCnxOpen("Nowhere", 6), ZGX_ERR_NO_CONF);
    EXPECT_EQ(zgxCnxOpen("local", 2), 0u);  // names compare without case
    uint32_t ids[4], written = 0, total = 0;
    zgxCnxList(4, ids, &written, &total);
    ASSERT_EQ(written, 2u);
    EXPECT_EQ(ids[0], 2u);  // ascending ids
    EXPECT_EQ(ids[1], 5u);
    // Opening only makes the record; the layer is asked to connect in the cycle, and in the order
    // of the ids although 5 was opened first.
    zgxCycle();
    EXPECT_EQ(layer.connects, (std::vector<std::string>{"2@HSD", "5@HSD"}));
}

TEST_F(ClientFixture, ResourceStateDecidesWhetherTheConnectionWorks) {
    struct Case {
        uint8_t state;
        int16_t info;
        uint32_t err;
        uint32_t expect;
        const char* name;
    } cases[] = {
        {3, 0, 0, ZGX_ST_CONNECTED, "Res1"},
        {5, 0, 0, ZGX_ST_CONNECTED, "Res1"},
        {2, 0, 0, ZGX_ST_WAIT, ""},
        {0xFF, 0, 0, ZGX_ST_WAIT, ""},
        {2, -1, ZGX_TGX_NO_RESINFO, ZGX_ST_CONNECTED, ""},  // no resource information
    };
    // The layer names the resource Res1 in every case, so an empty expected name shows that the
    // client did not pass the answer on.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        layer.resState = c.state;
        layer.infoResult = c.info;
        layer.infoErrno = c.err;
        ASSERT_EQ(zgxCnxOpen(nullptr, 1), 0u);
        zgxCycle();
        zgxResInfo info{};
        EXPECT_EQ(State(1, &info), c.expect);
        EXPECT_STREQ(info.name, c.name);
        // A waiting connection asks again each period and still waits.
        zgxCycle();
        EXPECT_EQ(State(1), c.expect);
        // The cases share one client. The close takes effect in the next cycle, and without it the
        // next open of id 1 would give ZGX_ERR_ID_OPEN.
        zgxCnxClose(1);
        zgxCycle();
        EXPECT_EQ(State(1), ZGX_ERR_NO_CNX);
    }
}

TEST_F(ClientFixture, FailedConnectWaitsAndRetries) {
    layer.refuseConnect = true;
    zgxCnxOpen(nullptr, 3);
    zgxCycle();
    EXPECT_EQ(State(3), ZGX_ST_WAIT);
    layer.refuseConnect = false;
    // Lets the clock move on, so that the next cycle tries again.
    dsysTimeWait(2);
    zgxCycle();
    EXPECT_EQ(State(3), ZGX_ST_CONNECTED);
    // The refused attempt is recorded as well, hence two.
    EXPECT_EQ(layer.connects.size(), 2u);
}

// A run of one-byte values for the requests.
struct Values {
    uint8_t bytes[4] = {0, 0, 0, 0};
    zgxReqDesc desc{};
    explicit Values(uint32_t id, uint16_t count) {
        desc.cnxId = id;
        // The cursor points into this object, so a copy would still refer to the bytes of the
        // original.
        desc.cursor = &bytes[0];
        desc.count = count;
        // Never returns null: the count alone ends the run.
        desc.next = [](void* c) -> void* { return static_cast<uint8_t*>(c) + 1; };
        desc.fill = [](void* c, zgxItem* item) {
            item->type = 1;
            item->count = 1;
            item->value = c;
            item->size = 1;
        };
    }
};

TEST_F(ClientFixture, ReadCompletesInsideTheCycleAndStoresTheValues) {
    zgxCnxOpen(nullptr, 1);
    zgxCycle();
    Values v(1, 3);
    // The callback cannot capture, so the counter is static; it is cleared separately because a
    // static keeps its value when the test is repeated in one process.
    static int called = 0;
    called = 0;
    zgxRequest* r = zgxReadStart(
        &v.desc, [](void*) { ++called; }, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(v.desc.error, ZGX_PENDING);
    EXPECT_EQ(zgxReqStatus(r), ZGX_PENDING);
    // Number 7 is the sendResult the read was started with, which is how the client finds the
    // request.
    layer.queued.push_back({7, 1});
    zgxCycle();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(zgxReqStatus(r), 0u);
    // Three values of 1 were stored, and the fourth byte, outside the run, stays 0.
    EXPECT_EQ(v.bytes[0] + v.bytes[1] + v.bytes[2], 3);
    EXPECT_EQ(v.bytes[3], 0);
    zgxReqFree(r);
    zgxReqFree(r);  // no longer in a list: nothing happens
}

TEST_F(ClientFixture, StartsRefusedWithTheirReasons) {
    Values v(9, 2);
    EXPECT_EQ(zgxReadStart(&v.desc, nullptr, nullptr), nullptr);
    EXPECT_EQ(v.desc.error, ZGX_ERR_NO_CNX);
    zgxCnxOpen(nullptr, 9);
    EXPECT_EQ(zgxReadStart(&v.desc, nullptr, nullptr), nullptr);
    EXPECT_EQ(v.desc.error, ZGX_ST_CONNECT);  // not yet connected
    zgxCycle();
    layer.sendResult = -1;
    dsysFctErrnoSet(0);
    EXPECT_EQ(zgxWriteStart(&v.desc, nullptr, nullptr), nullptr);
    EXPECT_EQ(v.desc.error, ZGX_ERR_TGX | 1);
    // The functions are checked before the connection is looked up, so this reason appears
    // whatever state the refused write left behind. The count is 2, so the exception for a single
    // write does not apply.
    v.desc.next = nullptr;
    EXPECT_EQ(zgxReadStart(&v.desc, nullptr, nullptr), nullptr);
    EXPECT_EQ(v.desc.error, ZGX_ERR_NO_FUNCTIONS);
}

TEST_F(ClientFixture, SingleWriteNeedsNoNextFunction) {
    zgxCnxOpen(nullptr, 1);
    zgxCycle();
    Values v(1, 1);
    v.desc.next = nullptr;
    // A result of 0 completes the write at once, so the status is final without another cycle.
    layer.sendResult = 0;
    zgxRequest* r = zgxWriteStart(&v.desc, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(zgxReqStatus(r), 0u);
    EXPECT_EQ(layer.writtenCounts, std::vector<uint32_t>{1});
    zgxReqFree(r);
}

TEST_F(ClientFixture, TimedOutRequestReportsOnceThenFails) {
    env.Set("VELMORA_VMOSYS_INI", env.WriteFile("VmoSys2.ini", "[ZGX]\nReqTimeout=0\n"));
    // The new settings file takes effect only with a fresh initialization.
    zgxExit();
    ASSERT_EQ(zgxInit(4064, nullptr), 0u);
    EXPECT_EQ(zgxReqTimeout(), 0u);
    zgxCnxOpen(nullptr, 1);
    zgxCycle();
    Values v(1, 2);
    zgxRequest* r = zgxReadStart(&v.desc, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    // A request is still pending while the elapsed time equals the timeout, so with a timeout of 0
    // the clock must move on first.
    dsysTimeWait(2);
    EXPECT_EQ(zgxReqStatus(r), ZGX_TIMEOUT);
    EXPECT_EQ(zgxReqStatus(r), ZGX_ERR_TGX | 1);
    zgxReqFree(r);
}

TEST_F(ClientFixture, ClosingFailsPendingRequestsBeforeTheRecordGoes) {
    zgxCnxOpen(nullptr, 1);
    zgxCycle();
    Values v(1, 2);
    // Both are static because the callback cannot capture. It runs in the cycle, after req has
    // been assigned.
    static uint32_t seen = 0;
    static zgxRequest* req = nullptr;
    req = zgxReadStart(
        &v.desc, [](void*) { seen = zgxReqStatus(req); }, nullptr);
    ASSERT_NE(req, nullptr);
    zgxCnxClose(1);
    zgxCycle();
    // The status was already the failure when the callback ran, so a callback never sees its
    // closed request as pending.
    EXPECT_EQ(seen, ZGX_ERR_TGX | 1);
    EXPECT_EQ(layer.disconnects, 1);
    // The record stays until its request is freed.
    EXPECT_EQ(State(1), ZGX_ST_REMOVE);
    zgxReqFree(req);
    zgxCycle();
    EXPECT_EQ(State(1), ZGX_ERR_NO_CNX);
}

TEST_F(ClientFixture, FailedCompletionClosesAndReconnects) {
    zgxCnxOpen(nullptr, 1);
    zgxCycle();
    Values v(1, 2);
    zgxRequest* r = zgxReadStart(&v.desc, nullptr, nullptr);
    // The read itself starts well; the failure comes from the result fetched when its notification
    // arrives.
    layer.completion = -1;
    layer.queued.push_back({7, 1});
    zgxCycle();  // completion fails: the working step sees the close phase
    EXPECT_EQ(zgxReqStatus(r), ZGX_ERR_TGX | 1);
    zgxReqFree(r);
    layer.completion = 0;
    // The closing and connecting take several cycles; the bound keeps a client that never recovers
    // from looping forever.
    for (int i = 0; i < 4 && State(1) != ZGX_ST_CONNECTED; ++i) zgxCycle();
    EXPECT_EQ(State(1), ZGX_ST_CONNECTED);
    EXPECT_EQ(layer.disconnects, 1);
    EXPECT_EQ(layer.connects.size(), 2u);
}

// A checksum request has no items but shares the filing, status and release of the variable
// requests.
TEST_F(ClientFixture, ChecksumCheckCompletesLikeARead) {
    uint32_t error = 0;
    EXPECT_EQ(zgxCrcCheckStart(1, 0x1234, nullptr, nullptr, &error), nullptr);
    EXPECT_EQ(error, ZGX_ERR_NO_CNX);
    zgxCnxOpen(nullptr, 1);
    zgxCycle();
    layer.sendResult = 0;
    zgxRequest* r = zgxCrcCheckStart(1, 0x1234, nullptr, nullptr, &error);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(zgxReqStatus(r), 0u);
    zgxReqFree(r);
}

TEST_F(ClientFixture, EventsStopTheDialogOrAskTheResourceAgain) {
    zgxCnxOpen(nullptr, 1);
    zgxCycle();
    uint32_t phase = 0;
    // With kind 3 the first value is an event code and not a request number.
    layer.queued.push_back({3, 3});  // event 3: the resource changed
    zgxCycle();
    zgxCnxInfoGet(1, &phase, nullptr, nullptr);
    // Asked again at once in the same cycle, and working again.
    EXPECT_EQ(phase & 0xFFFF0000u, ZGX_PH_WORKING);
    EXPECT_EQ(State(1), ZGX_ST_CONNECTED);
    layer.queued.push_back({1, 3});  // event 1: the target ends the dialog
    zgxCycle();
    // The state passes through CONNECT, and the following cycle leaves the connection waiting.
    EXPECT_EQ(State(1), ZGX_ST_CONNECT);
    zgxCycle();
    EXPECT_EQ(State(1), ZGX_ST_WAIT);
}

TEST_F(ClientFixture, SettingsConfigureDriversAndNamedConfigurations) {
    env.Set(
        "VELMORA_VMOSYS_INI",
        env.WriteFile("VmoSys3.ini",
                      "[ZGX]\nDrv=ETCP, HSD\nETCP=port=1131, retries=2\nConf=Plant,Lab\n"
                      "Plant=ETCP\\10.1.1.1, fast\nLab=HSD\nDefaultConf=plant\nCnxTimeLoop=0\n"));
    // The fixture has already initialized the client with other settings, so it is restarted to
    // read these.
    zgxExit();
    ASSERT_EQ(zgxInit(4064, nullptr), 0u);
    // Each driver gets its whole line; a driver without one an empty line.
    EXPECT_EQ(layer.configured, (std::vector<std::string>{"ETCP: port=1131, retries=2", "HSD: "}));
    EXPECT_EQ(zgxCnxOpen(nullptr, 1), 0u);  // the default: Plant
    EXPECT_EQ(zgxCnxOpen("LAB", 2), 0u);
    zgxCycle();
    // The text after the comma reaches the layer as separate options without its leading blank;
    // the fake joins the two again with a comma.
    EXPECT_EQ(layer.connects, (std::vector<std::string>{"1@ETCP\\10.1.1.1,fast", "2@HSD"}));
    // Selecting an unknown name keeps the default.
    EXPECT_EQ(zgxConfSelect("Nowhere"), ZGX_ERR_NO_CONF);
    EXPECT_EQ(zgxConfAdd("NoAddress", "", nullptr), ZGX_ERR_NO_ADDRESS);
}

// Stands outside the fixture, whose SetUp would install a port.
TEST(ZgxClientInit, WithoutAnExchangeLayerInitFails) {
    zgxPortSet(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(zgxInit(4064, nullptr), ZGX_ERR_TGX_INIT);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FATAL TGX INITIALIZATION FAILURE\n");
    // A connection can still be opened after the failure, since opening does not call the layer.
    EXPECT_EQ(zgxCnxOpen(nullptr, 1), 0u);
    zgxExit();
}

}  // namespace
