// The generation-3 drivers against the target stand-in over TCP and a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "exchange/Tgx_Requests.h"
#include "exchange/Tgx_Sym.h"
#include "exchange/Vmo3_Driver.h"
#include "exchange/tests/Vmo3Target.h"
#include "platform/testsupport/TestEnv.h"

namespace vmo3_driver_test {

uint16_t Reader(uint32_t kind, const char*, const char*, void* out, uint32_t size, uint32_t def, uint32_t) {
    if (kind == 4 || kind == 5) {
        const uint16_t narrow = static_cast<uint16_t>(def);
        std::memcpy(out, &narrow, size ? std::min<uint32_t>(size, 2) : 2);
    } else {
        std::memcpy(out, &def, size ? std::min<uint32_t>(size, 4) : 4);
    }
    return 0;
}

// The notifications seen: id, kind, and the data of the current one.
struct Seen {
    uint16_t id;
    uint16_t kind;
    std::vector<uint8_t> data;
};
std::vector<Seen> g_seen;
// The records a read notification is decoded into.
strTgxSymInfo* g_readList = nullptr;
uint32_t g_readCount = 0;
int16_t g_decoded = -2;
// What the item decoders gave for the read: count, then per item the type
// code, the value size and the address as sent.
std::vector<uint32_t> g_items;

void Callback(strTgxCnx* cnx, uint16_t id, uint16_t kind, uint32_t) {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    Seen s{id, kind, {}};
    if (tgxOnNotifMsgProc(cnx, kind, &data, &length) == 0 && data) s.data.assign(data, data + length);
    if (kind == TGX_NTF_READ && g_readList) {
        g_decoded = tgxOnNotifReadL(cnx, g_readList, g_readCount);
        const uint16_t count = tgxOnNotifReadVNbr(cnx);
        g_items = {count};
        for (uint32_t i = 0; i <= count; ++i) {
            uint8_t type = 0;
            const uint32_t size = tgxOnNotifReadTSize(cnx, i, &type);
            g_items.insert(g_items.end(), {type, size, tgxOnNotifReadVa(cnx, i)});
        }
    }
    g_seen.push_back(s);
}

TEST(Vmo3FrameId, RunsFrom286To511AndBack) {
    uint16_t counter = 0;
    EXPECT_EQ(Vmo3FrameId(&counter, 0), 286);
    for (int id = 287; id <= 511; ++id) ASSERT_EQ(Vmo3FrameId(&counter, 0), id);
    EXPECT_EQ(Vmo3FrameId(&counter, 0), 286);
    EXPECT_EQ(Vmo3FrameId(&counter, 400), 400);
    EXPECT_EQ(Vmo3FrameId(&counter, 512), -1);
}

class Vmo3DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.Set("VELMORA_REGISTRY_ROOT", env.Path("registry"));
        ASSERT_EQ(tgxInit(&ctx, 4311, &Callback, 0, &Reader), 0);
    }
    void TearDown() override { tgxExit(&ctx); }
    strTgxCnx* Connect(const char* driver, const std::string& text, uint16_t station = 1, uint32_t mode = 0) {
        strTgxAddress a{station, driver, mode, 1000};
        return tgxConnect(&ctx, &a, const_cast<char*>(text.c_str()), 0);
    }
    // A synchronous connection to the TCP stand-in of `target` with its
    // dialog started (NULL when either fails).
    strTgxCnx* TcpDialog(const Vmo3Target& target) {
        strTgxCnx* cnx = Connect("VMO3_I", "IP:127.0.0.1:" + std::to_string(target.Port()));
        if (cnx && tgxStartDialog(cnx, 0) != 0) {
            tgxDisconnect(cnx);
            return nullptr;
        }
        return cnx;
    }
    // Drains the notifications of `cnx` until `n` have been seen in all.
    bool Told(strTgxCnx* cnx, size_t n) {
        for (int i = 0; i < 200 && g_seen.size() < n; ++i) tgxCallbackActiv(&ctx, cnx);
        return g_seen.size() >= n;
    }
    // An asynchronous connection to the TCP stand-in of `target` whose
    // dialog start has been told (g_seen holds that notification only).
    strTgxCnx* AsyncTcpDialog(const Vmo3Target& target) {
        strTgxCnx* cnx = Connect("VMO3_I", "IP:127.0.0.1:" + std::to_string(target.Port()), 1, 17);
        g_seen.clear();
        if (cnx && (tgxStartDialog(cnx, 0) < 286 || !Told(cnx, 1))) {
            tgxDisconnect(cnx);
            return nullptr;
        }
        return cnx;
    }
    // Sends one generation-3 frame (class, byte 3, payload) through transact.
    int16_t Transact(strTgxCnx* cnx, uint8_t cls, std::vector<uint8_t> payload, uint8_t** reply,
                     uint32_t* length) {
        uint8_t* buffer = nullptr;
        uint32_t capacity = 0;
        uint8_t headroom = 0;
        tgxDrvTransactEntry transact = nullptr;
        if (tgxMsgProcInfo(cnx, &buffer, &capacity, &headroom, &transact) != 0) return -1;
        buffer[0] = cls;
        buffer[1] = cls;
        buffer[2] = 0;
        buffer[3] = 0;
        buffer[4] = static_cast<uint8_t>(payload.size());
        std::memcpy(buffer + 5, payload.data(), payload.size());
        return static_cast<int16_t>(
            transact(cnx, 0, buffer, static_cast<uint32_t>(payload.size()), headroom, reply, length));
    }
    plat::testsupport::TestEnv env;
    strTgxCtx ctx{};
};

TEST_F(Vmo3DriverTest, DialogReadsTheApplicationAndItsVariablesOverTcp) {
    Vmo3Target target(Vmo3Target::Kind::Tcp);
    target.SetApplication("APPL1", 0x01020304);
    strTgxCnx* cnx = Connect("VMO3_I", "IP:127.0.0.1:" + std::to_string(target.Port()));
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    ASSERT_EQ(tgxStartDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
    // The application state comes from the driver's own data.
    uint8_t* reply = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(Transact(cnx, 'p', {}, &reply, &length), 0);
    ASSERT_EQ(length, 41u + 5);
    EXPECT_EQ(reply[0], 'p');
    EXPECT_EQ(reply[12], 1);
    EXPECT_EQ(reply[15], 4);
    EXPECT_EQ(reply[38], 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply + 40)), "APPL1");
    // Every TCP frame is 256 bytes on the wire.
    for (const auto& f : target.Frames()) EXPECT_EQ(f[0], 1);
    // Three variables: a byte, a 32-bit value and a string.
    uint8_t b = 0;
    uint32_t word = 0;
    uint8_t text[8] = {};
    strTgxSymInfo list[3] = {};
    list[0] = {0x20000011, 1, 1, nullptr, 0, &b, 1, {}};
    list[1] = {0x00000022, 3, 1, nullptr, 0, &word, 4, {}};
    list[2] = {0x10000033, 6, 1, nullptr, 0, text, sizeof text, {}};
    ASSERT_EQ(tgxRead(cnx, 0, TGX_DRV_DATA_KIND, list, 3), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(b, 0x11);
    EXPECT_EQ(word, 0x0122u);
    EXPECT_EQ(text[1], 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 2), 2), "ok");
    const std::vector<uint8_t> sent = target.Frames().back();
    const std::vector<uint8_t> expected = {'C', 0, 0, 14, 'U', 3, 0x00, 0x11, 1, 1,
                                           0x00, 0x22, 0, 2, 0x00, 0x33, 3, 4};
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 1, sent.end()), expected);
    EXPECT_EQ(tgxStopDialog(cnx, 0), 0);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
}

// The survey time is noted when the survey asks the application again and
// by every write; a read without a survey leaves it.
TEST_F(Vmo3DriverTest, TheSurveyAndEveryWriteNoteTheSurveyTime) {
    Vmo3Target target(Vmo3Target::Kind::Tcp);
    target.SetApplication("APPL1", 0x01020304);
    strTgxCnx* cnx = Connect("VMO3_I", "IP:127.0.0.1:" + std::to_string(target.Port()));
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    ASSERT_EQ(tgxStartDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
    auto* record = static_cast<Vmo3_Cnx*>(cnx->cnxData);
    uint32_t word = 7;
    strTgxSymInfo list[1] = {{0x00000022, 3, 1, nullptr, 0, &word, 4, {}}};
    const struct {
        const char* what;
        bool write, forced, noted;
    } cases[] = {
        {"a read", false, false, false},
        {"a read behind the survey", false, true, true},
        {"a write", true, false, true},
        {"a write behind the survey", true, true, true},
    };
    for (const auto& c : cases) {
        record->surveyTime = 0;
        record->surveyForce = c.forced ? 1 : 0;
        const int16_t result = c.write ? tgxWrite(cnx, 0, TGX_DRV_DATA_KIND, list, 1)
                                       : tgxRead(cnx, 0, TGX_DRV_DATA_KIND, list, 1);
        ASSERT_EQ(result, 0) << c.what << std::hex << " " << dsysFctErrnoGet();
        EXPECT_EQ(record->surveyTime != 0, c.noted) << c.what;
    }
    EXPECT_EQ(tgxDisconnect(cnx), 0);
}

// A string read comes with its length byte, its characters and their
// terminator, after the buffer's first byte; a buffer without room for all
// of them is left as it was.
TEST_F(Vmo3DriverTest, AStringIsReadWithItsTerminator) {
    Vmo3Target target(Vmo3Target::Kind::Tcp);
    target.SetApplication("A", 7);
    strTgxCnx* cnx = TcpDialog(target);
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    const struct {
        uint32_t room;
        std::vector<uint8_t> after;
    } cases[] = {
        {8, {0xEE, 2, 'o', 'k', 0, 0xEE, 0xEE, 0xEE}},
        {5, {0xEE, 2, 'o', 'k', 0}},
        {4, {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> text(c.room, 0xEE);
        strTgxSymInfo list[1] = {{0x10000033, 6, 1, nullptr, 0, text.data(), c.room, {}}};
        ASSERT_EQ(tgxRead(cnx, 0, TGX_DRV_DATA_KIND, list, 1), 0) << std::hex << dsysFctErrnoGet();
        EXPECT_EQ(text, c.after) << c.room;
    }
    tgxDisconnect(cnx);
}

TEST_F(Vmo3DriverTest, ListsBeyondTheLimitsAreRefused) {
    Vmo3Target target(Vmo3Target::Kind::Tcp);
    target.SetApplication("A", 7);
    strTgxCnx* cnx = TcpDialog(target);
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    uint32_t values[41] = {};
    std::vector<strTgxSymInfo> many(41);
    for (size_t i = 0; i < many.size(); ++i) many[i] = {static_cast<uint32_t>(i), 3, 1, nullptr, 0, &values[i], 4, {}};
    uint8_t texts[4][8] = {};
    std::vector<strTgxSymInfo> strings(4);
    for (size_t i = 0; i < strings.size(); ++i) strings[i] = {static_cast<uint32_t>(i), 6, 1, nullptr, 0, texts[i], 8, {}};
    const struct {
        const char* what;
        std::vector<strTgxSymInfo>* list;
    } cases[] = {{"41 items", &many}, {"4 strings", &strings}};
    for (const auto& c : cases) {
        const size_t frames = target.Frames().size();
        EXPECT_EQ(tgxRead(cnx, 0, TGX_DRV_DATA_KIND, c.list->data(), static_cast<uint32_t>(c.list->size())), -1);
        EXPECT_EQ(dsysFctErrnoGet(), VMO3_ERR_READ) << c.what;
        EXPECT_EQ(tgxWrite(cnx, 0, TGX_DRV_DATA_KIND, c.list->data(), static_cast<uint32_t>(c.list->size())), -1);
        EXPECT_EQ(dsysFctErrnoGet(), VMO3_ERR_WRITE) << c.what;
        EXPECT_EQ(target.Frames().size(), frames) << c.what << ": nothing is sent";
    }
    tgxDisconnect(cnx);
}

TEST_F(Vmo3DriverTest, WithoutApplicationOnlyTheDownloadEndIsSent) {
    Vmo3Target target(Vmo3Target::Kind::Serial);
    strTgxCnx* cnx = Connect("VMO3_S", "RS:" + target.Device() + ":9600:N:1:OFF");
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    ASSERT_EQ(tgxStartDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
    uint8_t* reply = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(Transact(cnx, 'C', {'5'}, &reply, &length), -1);
    EXPECT_EQ(dsysFctErrnoGet(), VMO3_ERR_NO_APPL);
    EXPECT_EQ(Transact(cnx, 'C', {'?', 1, '1', 'R', 0}, &reply, &length), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(target.Frames().back()[5], '?');
    tgxDisconnect(cnx);
}

TEST_F(Vmo3DriverTest, AnAddressRecordShorterThanItsLayoutIsRefused) {
    Vmo3Target target(Vmo3Target::Kind::Tcp);
    uint8_t record[18] = {'1', '2', '7', '.', '0', '.', '0', '.', '1'};
    const uint16_t port = target.Port();
    std::memcpy(record + 16, &port, 2);
    const struct {
        const char* driver;
        uint32_t size;
        bool opens;
    } cases[] = {{"VMO3_I", 18, true}, {"VMO3_I", 17, false}, {"VMO3_S", 18, false}, {"VMO3_W", 18, false}};
    for (const auto& c : cases) {
        strTgxAddress a{1, c.driver, 0, 1000};
        strTgxCnx* cnx = tgxConnect(&ctx, &a, record, c.size);
        EXPECT_EQ(cnx != nullptr, c.opens) << c.driver << " " << c.size;
        if (cnx) {
            EXPECT_EQ(tgxStartDialog(cnx, 0), 0);
            tgxDisconnect(cnx);
        } else {
            EXPECT_EQ(dsysFctErrnoGet(), VMO3_ERR_ADDRESS);
        }
    }
}

TEST_F(Vmo3DriverTest, ConnectionsShareAPortOnlyForAnotherStation) {
    Vmo3Target target(Vmo3Target::Kind::Serial);
    const std::string text = "RS:" + target.Device() + ":9600:N:1:OFF";
    strTgxCnx* first = Connect("VMO3_S", text, 1);
    strTgxCnx* second = Connect("VMO3_S", text, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Connect("VMO3_S", text, 1), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), VMO3_ERR_ADDRESS);
    EXPECT_EQ(Connect("VMO3_S", "RS:" + target.Device() + ":19200:N:1:OFF", 3), nullptr);
    EXPECT_EQ(Connect("VMO3_S", "XX:whatever", 4), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), VMO3_ERR_ADDRESS);
    tgxDisconnect(second);
    tgxDisconnect(first);
}

TEST_F(Vmo3DriverTest, AsynchronousRepliesComeAsNotifications) {
    Vmo3Target target(Vmo3Target::Kind::Tcp);
    target.SetApplication("AS", 0x0A0B0C0D);
    strTgxCnx* cnx = Connect("VMO3_I", "IP:127.0.0.1:" + std::to_string(target.Port()), 1, 17);
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    g_seen.clear();
    auto waitFor = [&](size_t n) { return Told(cnx, n); };
    const int16_t started = tgxStartDialog(cnx, 0);
    ASSERT_GE(started, 286) << std::hex << dsysFctErrnoGet();
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(g_seen[0].id, started);
    EXPECT_EQ(g_seen[0].kind, TGX_NTF_START_DLG);
    // The state request: information, then identifier, then the record.
    uint8_t* reply = nullptr;
    uint32_t length = 0;
    const int16_t asked = Transact(cnx, 'p', {}, &reply, &length);
    ASSERT_GE(asked, 286);
    ASSERT_TRUE(waitFor(2));
    // A reply is told to the caller by its echoed command.
    EXPECT_EQ(g_seen[1].id, asked);
    EXPECT_EQ(g_seen[1].kind, 'p');
    ASSERT_EQ(g_seen[1].data.size(), 41u + 2);
    EXPECT_EQ(g_seen[1].data[15], 0x0D);
    EXPECT_EQ(g_seen[1].data[38], 3);
    // A request's reply payload.
    const int16_t sent = Transact(cnx, 'C', {'5'}, &reply, &length);
    ASSERT_GE(sent, 286);
    ASSERT_TRUE(waitFor(3));
    EXPECT_EQ(g_seen[2].kind, '5');
    EXPECT_EQ(g_seen[2].data, (std::vector<uint8_t>{'5', 0, 0}));
    // A read: its values are decoded while its notification is handed out.
    uint32_t word = 0;
    uint8_t text[8] = {};
    strTgxSymInfo list[2] = {};
    list[0] = {0x00000042, 4, 1, nullptr, 0, &word, 4, {}};
    list[1] = {0x20000043, 6, 1, nullptr, 0, text, sizeof text, {}};
    g_readList = list;
    g_readCount = 2;
    const int16_t read = tgxRead(cnx, 0, TGX_DRV_DATA_KIND, list, 2);
    ASSERT_GE(read, 286) << std::hex << dsysFctErrnoGet();
    ASSERT_TRUE(waitFor(4));
    g_readList = nullptr;
    EXPECT_EQ(g_seen[3].id, read);
    EXPECT_EQ(g_seen[3].kind, TGX_NTF_READ);
    EXPECT_EQ(g_decoded, 0);
    EXPECT_EQ(word, 0x0142u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 2), 2), "ok");
    // Two items (a string has no fixed size, so the layer gives no type
    // for it); the one past them gives nothing.
    EXPECT_EQ(g_items, (std::vector<uint32_t>{2, 4, 4, 0x00000042, 0, 0, 0x10000043, 0, 0, 0}));
    // A read while the survey is forced: the application information goes
    // first, the read waits for its reply, and only the read is told.
    static_cast<Vmo3_Cnx*>(cnx->cnxData)->surveyForce = 1;
    const size_t framesBefore = target.Frames().size();
    word = 0;
    g_readList = list;
    const int16_t surveyed = tgxRead(cnx, 0, TGX_DRV_DATA_KIND, list, 1);
    ASSERT_GE(surveyed, 286) << std::hex << dsysFctErrnoGet();
    ASSERT_TRUE(waitFor(5));
    g_readList = nullptr;
    EXPECT_EQ(g_seen.size(), 5u);
    EXPECT_EQ(g_seen[4].id, surveyed);
    EXPECT_EQ(g_seen[4].kind, TGX_NTF_READ);
    EXPECT_EQ(word, 0x0142u);
    const auto frames = target.Frames();
    ASSERT_EQ(frames.size(), framesBefore + 2);
    EXPECT_EQ(frames[framesBefore][1], 'A');
    EXPECT_EQ(frames[framesBefore][5], 10);
    EXPECT_EQ(frames[framesBefore + 1][1], 'C');
    EXPECT_EQ(frames[framesBefore + 1][5], 'U');
    EXPECT_EQ(static_cast<Vmo3_Cnx*>(cnx->cnxData)->surveyForce, 0);
    // A write that finds the survey pending waits behind it and behind the
    // read kept there: the read is told, then the write goes and is told.
    static_cast<Vmo3_Cnx*>(cnx->cnxData)->surveyForce = 1;
    const size_t framesAtWrite = target.Frames().size();
    const int16_t keptRead = tgxRead(cnx, 0, TGX_DRV_DATA_KIND, list, 1);
    ASSERT_GE(keptRead, 286) << std::hex << dsysFctErrnoGet();
    uint32_t value = 7;
    strTgxSymInfo written[1] = {{0x00000044, 3, 1, nullptr, 0, &value, 4, {}}};
    const int16_t keptWrite = tgxWrite(cnx, 0, TGX_DRV_DATA_KIND, written, 1);
    ASSERT_GE(keptWrite, 286) << std::hex << dsysFctErrnoGet();
    ASSERT_TRUE(waitFor(7));
    EXPECT_EQ(g_seen[5].id, keptRead);
    EXPECT_EQ(g_seen[5].kind, TGX_NTF_READ);
    EXPECT_EQ(g_seen[6].id, keptWrite);
    EXPECT_EQ(g_seen[6].kind, TGX_NTF_WRITE);
    const auto inOrder = target.Frames();
    ASSERT_EQ(inOrder.size(), framesAtWrite + 3);
    EXPECT_EQ(inOrder[framesAtWrite][1], 'A');
    EXPECT_EQ(inOrder[framesAtWrite + 1][5], 'U');
    EXPECT_EQ(inOrder[framesAtWrite + 2][5], 'V');
    ASSERT_EQ(inOrder[framesAtWrite + 2].size(), 15u);
    EXPECT_EQ(inOrder[framesAtWrite + 2][10], 2);
    EXPECT_EQ(inOrder[framesAtWrite + 2][14], 7);
    g_seen.resize(5);
    // The survey's reply cut short: the read is taken at once all the same,
    // and its notification tells the failure.
    static_cast<Vmo3_Cnx*>(cnx->cnxData)->surveyForce = 1;
    target.SetRawReply({1, 'A'});
    const int16_t cut = tgxRead(cnx, 0, TGX_DRV_DATA_KIND, list, 1);
    ASSERT_GE(cut, 286) << std::hex << dsysFctErrnoGet();
    ASSERT_TRUE(waitFor(6));
    EXPECT_EQ(g_seen[5].id, cut);
    EXPECT_EQ(g_seen[5].kind, TGX_NTF_READ);
    EXPECT_TRUE(g_seen[5].data.empty());
    tgxDisconnect(cnx);
}

// A synchronous read or write while another connection's read holds the
// medium says the medium is busy, so that its caller asks again later.
// The survey asks the application again before a synchronous request
// only: an asynchronous request goes at once, and the survey stays due for
// the next read.
TEST_F(Vmo3DriverTest, AnAsynchronousRequestGoesWithoutTheSurvey) {
    Vmo3Target target(Vmo3Target::Kind::Tcp);
    target.SetApplication("AS", 5);
    strTgxCnx* cnx = AsyncTcpDialog(target);
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    auto* record = static_cast<Vmo3_Cnx*>(cnx->cnxData);
    record->surveyForce = 1;
    const size_t before = target.Frames().size();
    uint8_t* reply = nullptr;
    uint32_t length = 0;
    const int16_t sent = Transact(cnx, 'C', {'5'}, &reply, &length);
    ASSERT_GE(sent, 286) << std::hex << dsysFctErrnoGet();
    ASSERT_TRUE(Told(cnx, 2));
    EXPECT_EQ(g_seen[1].id, sent);
    const auto frames = target.Frames();
    ASSERT_EQ(frames.size(), before + 1);
    EXPECT_EQ(frames[before][5], '5');
    EXPECT_EQ(record->surveyForce, 1);
    tgxDisconnect(cnx);
}

// A reply that comes in pieces over more than one poll (a slow line) is
// waited for and handed out whole once its last piece came.
TEST_F(Vmo3DriverTest, AReplyComingInPiecesIsWaitedFor) {
    Vmo3Target target(Vmo3Target::Kind::Tcp);
    target.SetApplication("AS", 5);
    strTgxCnx* cnx = AsyncTcpDialog(target);
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    std::vector<uint8_t> reply(VMO3_FRAME_ROOM, 0);
    const uint8_t head[] = {1, 'C', 0, 0, 3, '5', 0, 0};
    std::copy(std::begin(head), std::end(head), reply.begin());
    target.SetRawReply(std::vector<uint8_t>(reply.begin(), reply.begin() + 100));
    uint8_t* data = nullptr;
    uint32_t length = 0;
    const int16_t sent = Transact(cnx, 'C', {'5'}, &data, &length);
    ASSERT_GE(sent, 286) << std::hex << dsysFctErrnoGet();
    tgxCallbackActiv(&ctx, cnx);
    EXPECT_EQ(g_seen.size(), 1u) << "nothing told while the reply comes in";
    target.WriteRaw(std::vector<uint8_t>(reply.begin() + 100, reply.end()));
    ASSERT_TRUE(Told(cnx, 2));
    EXPECT_EQ(g_seen[1].id, sent);
    EXPECT_EQ(g_seen[1].kind, '5');
    EXPECT_EQ(g_seen[1].data, (std::vector<uint8_t>{'5', 0, 0}));
    tgxDisconnect(cnx);
}

// A reply continued in a second frame that comes in pieces is waited for
// the same way; the two payloads are handed out as one.
TEST_F(Vmo3DriverTest, AContinuedReplyComingInPiecesIsWaitedFor) {
    Vmo3Target target(Vmo3Target::Kind::Tcp);
    target.SetApplication("AS", 5);
    strTgxCnx* cnx = AsyncTcpDialog(target);
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    const auto frame = [](uint8_t more, std::vector<uint8_t> payload) {
        std::vector<uint8_t> f(VMO3_FRAME_ROOM, 0);
        const uint8_t head[] = {1, 'C', 0, more, static_cast<uint8_t>(payload.size())};
        std::copy(std::begin(head), std::end(head), f.begin());
        std::copy(payload.begin(), payload.end(), f.begin() + 5);
        return f;
    };
    const std::vector<uint8_t> second = frame(0, {7, 8});
    target.SetRawReply(frame(1, {'5', 0, 0}));
    const size_t before = target.Frames().size();
    uint8_t* data = nullptr;
    uint32_t length = 0;
    const int16_t sent = Transact(cnx, 'C', {'5'}, &data, &length);
    ASSERT_GE(sent, 286) << std::hex << dsysFctErrnoGet();
    // The request is answered before the continuation's piece is set.
    for (int i = 0; i < 200 && target.Frames().size() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    target.SetRawReply(std::vector<uint8_t>(second.begin(), second.begin() + 100));
    tgxCallbackActiv(&ctx, cnx);
    EXPECT_EQ(g_seen.size(), 1u) << "nothing told while the continuation comes in";
    target.WriteRaw(std::vector<uint8_t>(second.begin() + 100, second.end()));
    ASSERT_TRUE(Told(cnx, 2));
    EXPECT_EQ(g_seen[1].id, sent);
    EXPECT_EQ(g_seen[1].data, (std::vector<uint8_t>{'5', 0, 0, 7, 8}));
    tgxDisconnect(cnx);
}

TEST_F(Vmo3DriverTest, ARequestOnABusyMediumSaysSo) {
    Vmo3Target target(Vmo3Target::Kind::Tcp);
    target.SetApplication("AS", 0x0A0B0C0D);
    const std::string address = "IP:127.0.0.1:" + std::to_string(target.Port());
    strTgxCnx* async = Connect("VMO3_I", address, 1, 17);
    strTgxCnx* sync = Connect("VMO3_I", address, 1, 9);
    ASSERT_NE(async, nullptr) << std::hex << dsysFctErrnoGet();
    ASSERT_NE(sync, nullptr) << std::hex << dsysFctErrnoGet();
    g_seen.clear();
    auto waitFor = [&](size_t n) {
        for (int i = 0; i < 200 && g_seen.size() < n; ++i) tgxCallbackActiv(&ctx, async);
        return g_seen.size() >= n;
    };
    ASSERT_GE(tgxStartDialog(async, 0), 286);
    ASSERT_TRUE(waitFor(1));
    ASSERT_EQ(tgxStartDialog(sync, 0), 0) << std::hex << dsysFctErrnoGet();
    uint32_t word = 0;
    strTgxSymInfo list[1] = {{0x00000042, 3, 1, nullptr, 0, &word, 4, {}}};
    ASSERT_GE(tgxRead(async, 0, TGX_DRV_DATA_KIND, list, 1), 286) << std::hex << dsysFctErrnoGet();
    const struct {
        const char* what;
        int16_t (*request)(strTgxCnx*, strTgxSymInfo*);
    } cases[] = {
        {"write", [](strTgxCnx* c, strTgxSymInfo* l) { return tgxWrite(c, 0, TGX_DRV_DATA_KIND, l, 1); }},
        {"read", [](strTgxCnx* c, strTgxSymInfo* l) { return tgxRead(c, 0, TGX_DRV_DATA_KIND, l, 1); }},
    };
    for (const auto& c : cases) {
        EXPECT_LT(c.request(sync, list), 0) << c.what;
        EXPECT_EQ(dsysFctErrnoGet(), VMO3_ERR_BUSY) << c.what;
    }
    // Once the read is told, the medium is free again.
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(tgxWrite(sync, 0, TGX_DRV_DATA_KIND, list, 1), 0) << std::hex << dsysFctErrnoGet();
    tgxDisconnect(sync);
    tgxDisconnect(async);
}

// A peer window: a datagram socket under the runtime folder that answers
// the information request with a 288-byte block of its own.
TEST_F(Vmo3DriverTest, WindowMediumCarriesBlocksBothWays) {
    env.Set("XDG_RUNTIME_DIR", env.Path("run"));
    const std::string peerPath = Vmo3WindowPath("SimWnd", "Res1");
    const int peer = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, peerPath.c_str(), sizeof a.sun_path - 1);
    ASSERT_EQ(bind(peer, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    std::atomic<bool> stop{false};
    std::vector<uint8_t> received;
    std::thread answer([&] {
        uint8_t block[VMO3_BLOCK_SIZE];
        sockaddr_un from{};
        socklen_t size = sizeof from;
        timeval wait{0, 20000};
        setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        while (!stop) {
            const ssize_t got = recvfrom(peer, block, sizeof block, 0, reinterpret_cast<sockaddr*>(&from), &size);
            if (got <= 0) continue;
            received.assign(block, block + got);
            uint8_t reply[VMO3_BLOCK_SIZE] = {'S', 'i', 'm', 'W', 'n', 'd'};
            const uint8_t message[] = {'A', 10 + 3, 0, 0, 10, 10, 0, 0, 0, 0, 1, 2, 3, 4, 0};
            std::memcpy(reply + 32, message, sizeof message);
            sendto(peer, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), size);
        }
    });
    // The process's mailbox array: the own window takes a slot for its
    // peer, the reply passes through it, and the slot is freed at the end.
    strTgxMboxSlot slots[2] = {};
    VMO3_tgxSetWmMailboxArray(slots, 2);
    strTgxCnx* cnx = Connect("VMO3_W", "WM:SimWnd:Res1:Own:Res1");
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(tgxStartDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_NE(slots[0].window, 0u);
    EXPECT_STREQ(slots[0].className, "SimWnd");
    EXPECT_STREQ(slots[0].title, "Res1");
    EXPECT_EQ(slots[0].full, 0) << "the reply was taken from the slot";
    EXPECT_EQ(slots[1].window, 0u);
    struct stat st {};
    EXPECT_EQ(stat(Vmo3WindowPath("Own", "Res1").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    tgxDisconnect(cnx);
    EXPECT_EQ(slots[0].window, 0u);
    // Every slot taken: the window medium cannot be prepared.
    strTgxMboxSlot taken[1] = {};
    VMO3_tgxSetWmMailboxArray(taken, 1);
    ASSERT_NE(VMO3_tgxWndMsgMboxRegister("Other", "Res9"), 0u);
    strTgxCnx* refused = Connect("VMO3_W", "WM:SimWnd:Res1:Own:Res1");
    ASSERT_NE(refused, nullptr);
    EXPECT_NE(tgxStartDialog(refused, 0), 0);
    EXPECT_EQ(dsysFctErrnoGet(), VMO3_ERR_MEDIUM);
    tgxDisconnect(refused);
    VMO3_tgxSetWmMailboxArray(nullptr, 0);
    stop = true;
    answer.join();
    close(peer);
    unlink(peerPath.c_str());
    ASSERT_EQ(received.size(), VMO3_BLOCK_SIZE);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(received.data())), "Own");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(received.data() + 16)), "Res1");
    // The message: class, n + 3, frame bytes 2 to 4, the payload, the check.
    const uint8_t* m = received.data() + 32;
    EXPECT_EQ(m[0], 'A');
    EXPECT_EQ(m[1], 3 + 3);
    EXPECT_EQ(m[4], 3);
    EXPECT_EQ(m[5], 10);
    const uint16_t crc = Vmo3Crc(m, 8);
    EXPECT_EQ(m[8], crc & 0xFF);
    EXPECT_EQ(m[9], crc >> 8);
}

// "OEMTimeOut" set: closing a TCP medium leaves the target 50 ms before the
// next call goes on; without it the close does not wait.
TEST(Vmo3OemTimeOut, ClosingATcpSocketPausesOnlyWhenSet) {
    for (const uint16_t oem : {uint16_t{0}, uint16_t{300}}) {
        SCOPED_TRACE(oem);
        plat::testsupport::TestEnv env;
        env.Set("VELMORA_REGISTRY_ROOT", env.Path("registry"));
        static uint16_t s_oem = 0;
        s_oem = oem;
        const tgxArgReader reader = [](uint32_t kind, const char* section, const char* key, void* out,
                                       uint32_t size, uint32_t def, uint32_t u) -> uint16_t {
            if (std::strcmp(section, "VMO3") == 0 && std::strcmp(key, "OEMTimeOut") == 0) def = s_oem;
            return Reader(kind, section, key, out, size, def, u);
        };
        strTgxCtx ctx{};
        ASSERT_EQ(tgxInit(&ctx, 4312, nullptr, 0, reader), 0);
        Vmo3Target target(Vmo3Target::Kind::Tcp);
        target.SetApplication("APPL1", 1);
        const std::string text = "IP:127.0.0.1:" + std::to_string(target.Port());
        strTgxAddress a{1, "VMO3_I", 0, 1000};
        strTgxCnx* cnx = tgxConnect(&ctx, &a, const_cast<char*>(text.c_str()), 0);
        ASSERT_NE(cnx, nullptr);
        ASSERT_EQ(tgxStartDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(tgxStopDialog(cnx, 0), 0);
        const auto spent = std::chrono::steady_clock::now() - start;
        if (oem)
            EXPECT_GE(spent, std::chrono::milliseconds(50));
        else
            EXPECT_LT(spent, std::chrono::milliseconds(50));
        EXPECT_EQ(tgxDisconnect(cnx), 0);
        tgxExit(&ctx);
    }
}

TEST(Vmo3Mailbox, AFullSlotRefusesTheNextMessage) {
    strTgxMboxSlot slots[2] = {};
    slots[1].window = 77;
    VMO3_tgxSetWmMailboxArray(slots, 2);
    uint8_t message[256] = {'C'};
    uint8_t taken[256] = {};
    EXPECT_EQ(VMO3_tgxWndMsgMboxPutMsg(77, message), 0);
    EXPECT_EQ(VMO3_tgxWndMsgMboxPutMsg(77, message), -1);
    EXPECT_EQ(VMO3_tgxWndMsgMboxPutMsg(78, message), -1);
    EXPECT_EQ(VMO3_tgxWndMsgMboxTake(77, taken), 1);
    EXPECT_EQ(taken[0], 'C');
    EXPECT_EQ(VMO3_tgxWndMsgMboxTake(77, taken), 0);
    EXPECT_EQ(VMO3_tgxWndMsgMboxPutMsg(77, message), 0);
    VMO3_tgxSetWmMailboxArray(nullptr, 0);
}

}  // namespace vmo3_driver_test
