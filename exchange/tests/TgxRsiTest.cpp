#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "exchange/Tgx_Etcp.h"
#include "exchange/Tgx_EtcpLink.h"
#include "exchange/tests/TgxEtcpTestSupport.h"
#include "platform/Vcom/Vcom.h"
#include "platform/testsupport/TestEnv.h"

namespace tgx_rsi_test {

constexpr uint16_t kPid = 4212;

// Every setting at its default: kinds 4 and 5 are 16-bit, the others 32-bit.
uint16_t Reader(uint32_t kind, const char*, const char*, void* out, uint32_t, uint32_t def,
                uint32_t) {
    if (kind == 4 || kind == 5) {
        const uint16_t narrow = static_cast<uint16_t>(def);
        std::memcpy(out, &narrow, sizeof narrow);
    } else {
        std::memcpy(out, &def, sizeof def);
    }
    return 0;
}

std::vector<uint8_t> Frame(uint8_t kind, uint16_t id, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> f(16 + payload.size() + (payload.empty() ? 0 : 4));
    std::copy(payload.begin(), payload.end(), f.begin() + 16);
    etcp::BuildFrame(etcp::kSerial, f.data(), kind, id, static_cast<uint32_t>(payload.size()));
    return f;
}

using tgx_etcp_support::ReadAll;

// A target at the far end of a pseudo-terminal: accepts the open frame and
// the dialogs, echoes transacts; remembers the kinds it got.
class LineTarget {
public:
    LineTarget() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master_);
        ::unlockpt(master_);
        slave_ = ::ptsname(master_);
        thread_ = std::thread([this] { Run(); });
    }
    ~LineTarget() {
        stop_ = true;
        thread_.join();
        ::close(master_);
    }
    const std::string& Device() const { return slave_; }
    std::vector<uint8_t> Kinds() {
        std::lock_guard<std::mutex> g(lock_);
        return kinds_;
    }
    std::atomic<bool> corruptTransact{false};
    std::atomic<bool> corruptStop{false};
    // Sends a frame of the target's own.
    void Send(const std::vector<uint8_t>& frame) {
        std::lock_guard<std::mutex> g(writeLock_);
        ASSERT_EQ(::write(master_, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    }

private:
    void Run() {
        while (!stop_) {
            uint8_t h[16];
            if (!ReadAll(master_, h, 16, 20)) continue;
            std::vector<uint8_t> f(h, h + 16);
            f.resize(std::max<uint32_t>(16, etcp::Be32(h + 1)));
            if (f.size() > 16 && !ReadAll(master_, f.data() + 16, f.size() - 16, 2000)) continue;
            {
                std::lock_guard<std::mutex> g(lock_);
                kinds_.push_back(f[0]);
            }
            const uint16_t id = etcp::Be16(f.data() + 5);
            std::vector<uint8_t> reply;
            if (f[0] == 3) reply = Frame(0x83, 0, {0, 0, 0, 0, 0, 0});
            if (f[0] == 7) reply = Frame(0x87, id, {0, 0, 0, 0, 0, 0});
            if (f[0] == 8) {
                reply = Frame(0x88, id, {});
                if (corruptStop) reply[15] ^= 1;  // the header sum
            }
            if (f[0] == 6) {
                reply = Frame(0x86, id, std::vector<uint8_t>(f.begin() + 16, f.end() - 4));
                if (corruptTransact) reply.back() ^= 1;
            }
            std::lock_guard<std::mutex> g(writeLock_);
            if (!reply.empty() && ::write(master_, reply.data(), reply.size()) < 0) return;
        }
    }
    int master_ = -1;
    std::string slave_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::mutex writeLock_;
    std::vector<uint8_t> kinds_;
    std::thread thread_;
};

class TgxRsi : public ::testing::Test {
protected:
    void Begin(const std::string& lines, tgxNotifCallback callback = nullptr) {
        vcom::Options o;
        o.serverId = etcp::kServerIdSerial;
        o.iniPath = env.WriteFile("vcom.ini", "[Lines]\n" + lines);
        server = std::make_unique<vcom::Server>(o);
        ASSERT_TRUE(server->Start());
        ASSERT_EQ(tgxInit(&ctx, kPid, callback, 0, &Reader), 0);
    }
    void TearDown() override {
        if (server) {
            tgxExit(&ctx);
            server->Stop();
        }
    }
    strTgxCnx* Connect(const char* address, uint32_t mode = 1, uint16_t tgt = 1) {
        strTgxAddress a{tgt, "VMORSI", mode, 3000};
        return tgxConnect(&ctx, &a, const_cast<char*>(address), 0);
    }
    plat::testsupport::TestEnv env;
    std::unique_ptr<vcom::Server> server;
    strTgxCtx ctx{};
};

TEST(TgxRsiFrames, Sums) {
    const uint8_t four[] = {0, 0, 1, 2};
    const uint8_t five[] = {0, 0, 0, 1, 0xFF};
    EXPECT_EQ(etcp::PayloadSum(four, 4), 0x00000102u);
    EXPECT_EQ(etcp::PayloadSum(five, 5), 0x00000100u);
    uint8_t header[16];
    std::memset(header, 0xFF, sizeof header);
    EXPECT_EQ(etcp::HeaderSum(header), 0x0DF2);
    const std::vector<uint8_t> start = Frame(7, 40, {0, 5});
    ASSERT_EQ(start.size(), 22u);
    EXPECT_EQ(etcp::Be32(start.data() + 1), 22u);
    EXPECT_EQ(etcp::Be32(start.data() + 18), 5u);
    EXPECT_EQ(Frame(8, 41, {}).size(), 16u);
}

TEST(TgxRsiFrames, NotificationBufferDefault) {
    EXPECT_EQ(etcp::ComputeLayout(etcp::kSerial, &Reader).ntfLength, 787968u);
    EXPECT_EQ(etcp::ComputeLayout(etcp::kSerial, &Reader).msgLength, 32768u);
}

TEST_F(TgxRsi, LineConfiguration) {
    Begin("");
    ASSERT_EQ(tgxDrvConfigure(&ctx, "VMORSI", const_cast<char*>("COM1"), 0, 3), 0);
    strTgxDrvTbl* table = static_cast<strTgxDrvTbl*>(ctx.drvBase);
    const etcp::Prc* prc = nullptr;
    for (uint32_t i = 0; i < table->drvCount; ++i)
        if (std::strcmp(table->firstDrv[i].name, "VMORSI") == 0)
            prc = static_cast<const etcp::Prc*>(table->firstDrv[i].prcData);
    ASSERT_NE(prc, nullptr);
    EXPECT_EQ(std::string(prc->lineText), "#RS#COM1");
    const std::string tooLong(252, 'x');
    EXPECT_EQ(tgxDrvConfigure(&ctx, "VMORSI", const_cast<char*>(tooLong.c_str()), 0, 3), -1);
    EXPECT_EQ(dsysFctErrnoGet(), ETCP_ERR_TOO_LONG);
    uint8_t block[40];
    std::memset(block, 7, sizeof block);
    ASSERT_EQ(tgxDrvConfigure(&ctx, "VMORSI", block, sizeof block, 3), 0);
    EXPECT_EQ(prc->lineText[0], 0);
    uint8_t back[40] = {};
    ASSERT_EQ(tgxDrvConfigure(&ctx, "VMORSI", back, sizeof back, 5), 0);
    EXPECT_EQ(back[27], 7);
    EXPECT_EQ(back[28], 0);  // 28 bytes at the most
    ASSERT_EQ(tgxDrvConfigure(&ctx, "VMORSI", back, sizeof back, 4), 0);
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(tgxDrvConfigure(&ctx, "VMORSI", nullptr, 0, 3), -1);
    EXPECT_EQ(dsysFctErrnoGet(), ETCP_ERR_CFG_MISSING);
}

TEST_F(TgxRsi, DialogAndTransactOverAPseudoTerminal) {
    LineTarget target;
    Begin("COM1=" + target.Device() + "\n");
    // A line the server cannot map leaves the driver without link.
    ASSERT_EQ(tgxDrvConfigure(&ctx, "VMORSI", const_cast<char*>("COM9"), 0, 3), 0);
    EXPECT_EQ(Connect("3:PORTA"), nullptr);
    ASSERT_EQ(tgxDrvConfigure(&ctx, "VMORSI", const_cast<char*>("COM1"), 0, 3), 0);

    strTgxCnx* cnx = Connect("3:PORTA");
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    const etcp::Cnx* c = etcp::CnxOf(cnx);
    EXPECT_STREQ(c->name, "PORTA");
    EXPECT_EQ(etcp::Get<uint16_t>(reinterpret_cast<const uint8_t*>(c->name) + 16), 3);
    EXPECT_EQ(Connect("9:OTHER"), nullptr);  // same mode and target number
    EXPECT_EQ(dsysFctErrnoGet(), ETCP_ERR_DUPLICATE);
    strTgxCnx* second = Connect("PORTB", 1, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(etcp::CnxOf(second)->name[0], 0);
    EXPECT_EQ(etcp::Get<uint16_t>(reinterpret_cast<const uint8_t*>(etcp::CnxOf(second)->name) + 16),
              1);
    EXPECT_EQ(tgxDisconnect(second), 0);

    ASSERT_EQ(tgxStartDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
    const uint8_t request[] = {0x21, 0, 1, 2, 3};
    uint8_t* reply = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(tgxMsgProc(cnx, 0, request, sizeof request, &reply, &length), 0);
    ASSERT_EQ(length, sizeof request);
    EXPECT_EQ(std::memcmp(reply, request, sizeof request), 0);
    // A reply whose payload sum does not match is refused.
    target.corruptTransact = true;
    EXPECT_EQ(tgxMsgProc(cnx, 0, request, sizeof request, &reply, &length), -17);
    EXPECT_EQ(reply, nullptr);
    EXPECT_EQ(tgxStopDialog(cnx, 0), 0);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<uint8_t> want = {3, 7, 6, 6, 8, 4};
    EXPECT_EQ(target.Kinds(), want);
}

// A stop whose answer arrives damaged is told as such, not as a stop whose
// answer is still to come (the frame id).
TEST_F(TgxRsi, ADamagedStopAnswerIsTold) {
    LineTarget target;
    Begin("COM1=" + target.Device() + "\n");
    ASSERT_EQ(tgxDrvConfigure(&ctx, "VMORSI", const_cast<char*>("COM1"), 0, 3), 0);
    strTgxCnx* cnx = Connect("3:PORTA");
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    ASSERT_EQ(tgxStartDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
    target.corruptStop = true;
    EXPECT_EQ(tgxStopDialog(cnx, 0), -17);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
}

struct Told {
    uint16_t id;
    uint16_t kind;
    uint8_t status;
    bool operator==(const Told&) const = default;
};
std::vector<Told> told;

void Record(strTgxCnx* cnx, uint16_t id, uint16_t kind, uint32_t) {
    told.push_back({id, kind, cnx->ntfStatus});
}

// Frames of the target on an asynchronous connection: the acknowledgements
// of the open and close frames give no notification, and a damaged open
// acknowledgement none either; damaged close acknowledgements are told with
// the connection's last kind and status 17.
TEST_F(TgxRsi, DamagedAcknowledgementsOfTheTarget) {
    told.clear();
    LineTarget target;
    Begin("COM1=" + target.Device() + "\n", &Record);
    ASSERT_EQ(tgxDrvConfigure(&ctx, "VMORSI", const_cast<char*>("COM1"), 0, 3), 0);
    strTgxCnx* cnx = Connect("3:PORTA", 17);
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    const int16_t started = tgxStartDialog(cnx, 0);
    ASSERT_GE(started, 30) << std::hex << dsysFctErrnoGet();
    auto damaged = [](uint8_t kind, uint16_t id) {
        std::vector<uint8_t> f = Frame(kind, id, {0, 0, 0, 0, 0, 0});
        f.back() ^= 1;  // the payload sum
        return f;
    };
    auto drainUntil = [&](size_t count) {
        for (int i = 0; i < 200 && told.size() < count; ++i) {
            tgxCallbackActiv(&ctx, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    drainUntil(1);
    ASSERT_EQ(told.size(), 1u);
    target.Send(Frame(0x84, 50, {0, 0, 0, 0, 0, 0}));
    target.Send(damaged(0x84, 51));
    target.Send(damaged(0x83, 52));
    target.Send(damaged(0xC4, 53));
    target.Send(Frame(0x89, 54, {}));
    drainUntil(4);
    const uint16_t startId = static_cast<uint16_t>(started);
    const std::vector<Told> want = {{startId, 4, 0}, {51, 4, 17}, {53, 4, 17}, {54, 3, 0}};
    EXPECT_EQ(told, want);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
}

}  // namespace tgx_rsi_test
