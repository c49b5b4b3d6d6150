#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "exchange/Tgx_Etcp.h"
#include "exchange/Tgx_EtcpLink.h"
#include "exchange/tests/TgxEtcpTestSupport.h"
#include "platform/Vcom/Vcom.h"
#include "platform/testsupport/TestEnv.h"

namespace tgx_etcp_test {

constexpr uint16_t kPid = 4211;

// A variable of a read or write list.
strTgxSymInfo Rec(uint32_t va, uint8_t type, uint32_t count, void* value, uint32_t size) {
    strTgxSymInfo r{};
    r.ulVA = va;
    r.ucType = type;
    r.ulCount = count;
    r.pValue = value;
    r.ulSize = size;
    return r;
}

// Settings of the test's ini reader ("SECTION/Key"); what is not there
// gives the default.
std::map<std::string, uint32_t> g_settings;

// Kinds 4 and 5 are 16-bit, the others 32-bit (out size 0: the kind's).
uint16_t Reader(uint32_t kind, const char* section, const char* key, void* out, uint32_t size,
                uint32_t def, uint32_t) {
    auto it = g_settings.find(std::string(section) + "/" + key);
    const uint32_t v = it == g_settings.end() ? def : it->second;
    if (kind == 4 || kind == 5) {
        const uint16_t narrow = static_cast<uint16_t>(v);
        std::memcpy(out, &narrow, size ? std::min<uint32_t>(size, 2) : 2);
    } else {
        std::memcpy(out, &v, size ? std::min<uint32_t>(size, 4) : 4);
    }
    return 0;
}

std::vector<uint8_t> Frame(uint8_t kind, uint16_t id, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> f(8 + payload.size() + 1);
    std::copy(payload.begin(), payload.end(), f.begin() + 8);
    etcp::BuildFrame(etcp::kTcp, f.data(), kind, id, static_cast<uint32_t>(payload.size()));
    return f;
}

using tgx_etcp_support::ReadAll;

void WriteAll(int fd, const std::vector<uint8_t>& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w <= 0) return;
        done += static_cast<size_t>(w);
    }
}

int Listener(uint16_t* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 4);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

int ConnectTo(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? fd : -1;
}

// A target on a loopback socket: greets a relay opening with 0x83, then
// answers each frame the way `answer` says (no frame: no answer).
class Target {
public:
    using Answer = std::function<std::vector<std::vector<uint8_t>>(const std::vector<uint8_t>&)>;
    explicit Target(Answer answer) : answer_(std::move(answer)) {
        listen_ = Listener(&port_);
        thread_ = std::thread([this] { Run(); });
    }
    ~Target() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    std::string Name() const { return "127.0.0.1:" + std::to_string(port_); }
    // Sends a frame of the target's own.
    void Push(const std::vector<uint8_t>& bytes) {
        while (fd_ < 0 && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        WriteAll(fd_, bytes);
    }
    std::atomic<int> frames{0};

private:
    void Run() {
        pollfd pfd{listen_, POLLIN, 0};
        while (!stop_ && ::poll(&pfd, 1, 20) <= 0) {
        }
        if (stop_) return;
        const int fd = ::accept(listen_, nullptr, nullptr);
        WriteAll(fd, Frame(0x83, 0, {}));
        fd_ = fd;
        while (!stop_) {
            uint8_t h[8];
            if (!ReadAll(fd, h, 8, 20)) continue;
            const uint32_t total = etcp::Be32(h + 1);
            std::vector<uint8_t> f(h, h + 8);
            f.resize(total);
            if (total > 8 && !ReadAll(fd, f.data() + 8, total - 8)) break;
            ++frames;
            for (const auto& reply : answer_(f)) WriteAll(fd, reply);
        }
        ::close(fd);
    }
    Answer answer_;
    int listen_ = -1;
    std::atomic<int> fd_{-1};
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The usual answers: dialogs accepted, reads give back 4-byte values
// 0x11223344 and 8-byte values 0x0102030405060708, transacts echo.
std::vector<std::vector<uint8_t>> Polite(const std::vector<uint8_t>& f) {
    const uint8_t kind = f[0];
    const uint16_t id = etcp::Be16(f.data() + 5);
    const std::vector<uint8_t> payload(f.begin() + 8, f.end() - 1);
    if (kind == 1) {
        std::vector<uint8_t> r(payload.begin(), payload.begin() + 2);
        const uint16_t count = etcp::Be16(payload.data());
        for (uint16_t i = 0; i < count; ++i) {
            const uint8_t* item = payload.data() + 2 + 13 * i;
            r.insert(r.end(), item, item + 9);
            if (item[4] == 12) {
                for (uint8_t b = 1; b <= 8; ++b) r.push_back(b);
            } else {
                for (uint8_t b : {0x11, 0x22, 0x33, 0x44}) r.push_back(b);
            }
        }
        return {Frame(0x81, id, r)};
    }
    return {
        Frame(static_cast<uint8_t>(kind | 0x80), id, kind == 6 ? payload : std::vector<uint8_t>{})};
}

struct Seen {
    uint16_t id;
    uint16_t kind;
    int16_t rc;
    // For read notifications: what the decoders gave.
    uint32_t count;
    uint8_t infoType;
    uint32_t infoSize;
    uint32_t address;
    uint32_t value;
    uint16_t copyTooSmall;
    uint16_t beyond;
    uint32_t beyondErrno;
};
std::vector<Seen> g_seen;

void Callback(strTgxCnx* cnx, uint16_t id, uint16_t kind, uint32_t) {
    Seen s{id, kind, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (kind == TGX_NTF_START_DLG) s.rc = tgxOnNotifStrtDlgRc(cnx);
    if (kind == TGX_NTF_READ) {
        auto read = cnx->drv->read;
        read(4, cnx, id, nullptr, 0, nullptr, 0, &s.count);
        read(5, cnx, id, nullptr, 1, &s.infoType, 0, &s.infoSize);
        read(6, cnx, id, nullptr, 1, nullptr, 0, &s.address);
        uint32_t out = 0;
        read(7, cnx, id, nullptr, 1, &s.value, sizeof s.value, &out);
        uint16_t small = 0;
        s.copyTooSmall = read(7, cnx, id, nullptr, 1, &small, sizeof small, &out);
        s.beyond = read(7, cnx, id, nullptr, 5, &s.value, sizeof s.value, &out);
        s.beyondErrno = dsysFctErrnoGet();
    }
    g_seen.push_back(s);
}

class TgxEtcp : public ::testing::Test {
protected:
    void SetUp() override {
        g_settings.clear();
        g_seen.clear();
        vcom::Options o;
        o.listen = true;
        server = std::make_unique<vcom::Server>(o);
        ASSERT_TRUE(server->Start());
        ASSERT_EQ(tgxInit(&ctx, kPid, &Callback, 0, &Reader), 0);
    }
    void TearDown() override {
        tgxExit(&ctx);
        server->Stop();
    }
    strTgxCnx* Connect(const std::string& name, uint32_t mode, uint16_t tgt = 1) {
        strTgxAddress a{tgt, "Etcp", mode, 3000};
        return tgxConnect(&ctx, &a, const_cast<char*>(name.c_str()), 0);
    }
    // Starts the dialog of an asynchronous connection and polls until `n`
    // callbacks were seen, the first the start's, accepted.
    void StartTold(strTgxCnx* cnx, size_t n) {
        ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
        const int16_t id = tgxStartDialog(cnx, 0);
        ASSERT_GE(id, 30);
        WaitSeen(cnx, n);
        ASSERT_GE(g_seen.size(), n);
        EXPECT_EQ(g_seen[0].id, id);
        EXPECT_EQ(g_seen[0].kind, TGX_NTF_START_DLG);
        EXPECT_EQ(g_seen[0].rc, 0);
    }
    // Polls the notifications of `cnx` until `n` callbacks were seen.
    void WaitSeen(strTgxCnx* cnx, size_t n) {
        for (int i = 0; i < 300 && g_seen.size() < n; ++i) {
            tgxCallbackActiv(&ctx, cnx);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    plat::testsupport::TestEnv env;
    std::unique_ptr<vcom::Server> server;
    strTgxCtx ctx{};
};

TEST(TgxEtcpLayout, SizesFromTheSettings) {
    g_settings.clear();
    etcp::Layout l = etcp::ComputeLayout(etcp::kTcp, &Reader);
    EXPECT_EQ(l.ntfLength, 787776u);  // ((32800 + 7) / 8 + 3) x 8 x 24
    EXPECT_EQ(l.sidLength, 65536u);
    EXPECT_EQ(l.msgLength, 32768u);
    g_settings["VGXETCP/IpcMsgLength"] = 10;
    g_settings["TGX/CnxNbr"] = 1;
    g_settings["VGXETCP/SidMessageLength"] = 100;
    l = etcp::ComputeLayout(etcp::kTcp, &Reader);
    EXPECT_EQ(l.msgLength, 64u);
    EXPECT_EQ(l.ntfLength, 65536u);
    EXPECT_EQ(l.sidLength, 32800u + 64);
    g_settings.clear();
}

TEST(TgxEtcpLayout, FrameIdsWrapAndRefuseOutOfRange) {
    uint16_t counter = 255;
    EXPECT_EQ(etcp::FrameId(&counter, 0, 30, 255), 255);
    EXPECT_EQ(etcp::FrameId(&counter, 0, 30, 255), 30);
    EXPECT_EQ(etcp::FrameId(&counter, 300, 30, 255), -1);
    EXPECT_EQ(etcp::FrameId(&counter, 200, 30, 255), 200);
    EXPECT_EQ(counter, 31);  // a wanted id leaves the counter alone
}

TEST(TgxEtcpLayout, ValuesAreBigEndianWithoutGaps) {
    uint64_t a = 0x0102030405060708ull, b = 0x1112131415161718ull;
    uint8_t s[] = {10, 3, 'a', 'b', 'c'};
    etcp::VarRecord list[] = {Rec(0x100, 12, 1, reinterpret_cast<uint8_t*>(&a), 8),
                              Rec(0x108, 12, 1, reinterpret_cast<uint8_t*>(&b), 8),
                              Rec(0x200, 6, 1, s, sizeof s)};
    uint8_t out[64] = {};
    // The string of one element takes its current length + 3 bytes.
    ASSERT_EQ(etcp::BuildItems(etcp::kFrameWrite, list, 2, out, sizeof out), 2 + 2 * 17);
    EXPECT_EQ(out[11], 1);
    EXPECT_EQ(out[18], 8);
    EXPECT_EQ(out[2 + 17 + 9], 0x11);
    uint32_t size = 0;
    ASSERT_TRUE(etcp::ValueSize(6, 1, s, &size));
    EXPECT_EQ(size, 6u);
    EXPECT_FALSE(etcp::ValueSize(99, 1, s, &size));
    EXPECT_EQ(etcp::BuildItems(etcp::kFrameWrite, list, 3, out, 20), -1);  // does not fit
}

TEST(TgxEtcpLayout, AllocatorSplitsAndMerges) {
    alignas(8) uint8_t buffer[1024];
    etcp::Block* first = nullptr;
    etcp::AllocInit(&first, buffer, sizeof buffer);
    uint8_t* a = etcp::AllocTake(first, 100);
    uint8_t* b = etcp::AllocTake(first, 100);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(etcp::AllocTake(first, 2000), nullptr);
    etcp::AllocRelease(a);
    etcp::AllocRelease(b);
    // Merged back: the whole buffer is one block again.
    EXPECT_NE(etcp::AllocTake(first, 1024 - 2 * sizeof(etcp::Block)), nullptr);
}

TEST_F(TgxEtcp, ConnectRulesAndConfiguration) {
    Target target(&Polite);
    strTgxCnx* cnx = Connect("a-target-name-of-20c", 1);
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    EXPECT_STREQ(etcp::CnxOf(cnx)->name, "a-target-name-o");  // 15 characters kept
    EXPECT_EQ(Connect("a-target-name-of-20c", 1), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), ETCP_ERR_DUPLICATE);
    EXPECT_NE(Connect("a-target-name-of-20c", 9), nullptr);
    strTgxAddress a{1, "Etcp", 3, 3000};
    EXPECT_EQ(tgxConnect(&ctx, &a, const_cast<char*>("x"), 0), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), ETCP_ERR_MODE);
    a.mode = 1;
    EXPECT_EQ(tgxConnect(&ctx, &a, nullptr, 0), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), ETCP_ERR_NAME);

    // A wanted frame id above 255 is refused.
    dsysFctErrnoSet(0);
    EXPECT_EQ(tgxDrvConfigure(&ctx, "Etcp", nullptr, 0, 99), -1);
    EXPECT_EQ(dsysFctErrnoGet(), ETCP_ERR_OPERATION);
    uint32_t out = 0;
    EXPECT_EQ(cnx->drv->control(TGX_CTL_NEXT_ID, cnx, 300, 0, 0, &out), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), ETCP_ERR_FRAME_ID);
    // The time-out cannot change while the link is open; it can be read.
    uint32_t t = 5;
    EXPECT_EQ(tgxDrvConfigure(&ctx, "Etcp", &t, 4, 3), -1);
    EXPECT_EQ(dsysFctErrnoGet(), ETCP_ERR_LINK_OPEN);
    EXPECT_EQ(tgxDrvConfigure(&ctx, "Etcp", &t, 4, 4), 0);
    EXPECT_EQ(t, 10000u);
}

TEST_F(TgxEtcp, SynchronousDialogReadAndTransact) {
    Target target(&Polite);
    strTgxCnx* cnx = Connect(target.Name(), 1);
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    ASSERT_EQ(tgxStartDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(tgxStartDialog(cnx, 0), -1);
    EXPECT_EQ(dsysFctErrnoGet(), ETCP_ERR_DLG_OPEN);

    uint32_t v4 = 0;
    uint64_t v8 = 0;
    etcp::VarRecord list[] = {Rec(0x40, 3, 1, reinterpret_cast<uint8_t*>(&v4), 4),
                              Rec(0x48, 12, 1, reinterpret_cast<uint8_t*>(&v8), 8)};
    uint32_t out = 0;
    EXPECT_EQ(cnx->drv->read(3, cnx, 0, list, 2, nullptr, 0, &out), 0)
        << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(v4, 0x11223344u);
    EXPECT_EQ(v8, 0x0102030405060708ull);

    const uint8_t request[] = {0x21, 0, 7, 9};
    uint8_t* reply = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(tgxMsgProc(cnx, 0, request, sizeof request, &reply, &length), 0);
    ASSERT_EQ(length, sizeof request + 1);  // the trailer is counted
    EXPECT_EQ(std::memcmp(reply, request, sizeof request), 0);
    EXPECT_EQ(reply[4], 0xAA);

    EXPECT_EQ(tgxStopDialog(cnx, 0), 0);
    EXPECT_EQ(tgxDisconnect(cnx), 0);
}

// A frame may end with its header: its marker is then its last byte, as a
// trailer is. Dialog replies of 8 bytes start and stop a dialog, waited for
// or told as notifications.
TEST_F(TgxEtcp, FramesOfTheirHeaderAloneAreTaken) {
    const auto answer = [](const std::vector<uint8_t>& f) -> std::vector<std::vector<uint8_t>> {
        if (f[0] != 7 && f[0] != 8) return Polite(f);
        std::vector<uint8_t> header = Frame(static_cast<uint8_t>(f[0] | 0x80), etcp::Be16(f.data() + 5), {});
        header.pop_back();
        etcp::PutBe32(header.data() + 1, 8);
        return {header};
    };
    Target waited(answer);
    strTgxCnx* cnx = Connect(waited.Name(), 1);
    ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(tgxStartDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(tgxStopDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(tgxDisconnect(cnx), 0);

    Target told(answer);
    strTgxCnx* acnx = Connect(told.Name(), 17, 2);
    StartTold(acnx, 1);
    EXPECT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(tgxDisconnect(acnx), 0);
}

TEST_F(TgxEtcp, TargetErrorsAreDecoded) {
    Target target([](const std::vector<uint8_t>& f) -> std::vector<std::vector<uint8_t>> {
        const uint16_t id = etcp::Be16(f.data() + 5);
        if (f[0] == 7) return {Frame(0x87, id, {})};
        // A read refused with error 0x20001234 and status 5; a transact
        // refused with a frame too short to hold its error.
        if (f[0] == 1) return {Frame(0xC1, id, {0x20, 0x00, 0x12, 0x34, 5})};
        if (f[0] == 2) {
            // A length below the header's own.
            std::vector<uint8_t> bad = Frame(0x82, id, {});
            etcp::PutBe32(bad.data() + 1, 4);
            return {bad};
        }
        return {Frame(0xC6, id, {0x20})};
    });
    strTgxCnx* cnx = Connect(target.Name(), 1);
    ASSERT_NE(cnx, nullptr);
    ASSERT_EQ(tgxStartDialog(cnx, 0), 0);
    uint32_t v = 0;
    etcp::VarRecord list[] = {Rec(0x40, 3, 1, reinterpret_cast<uint8_t*>(&v), 4)};
    uint32_t out = 0;
    EXPECT_EQ(static_cast<int16_t>(cnx->drv->read(3, cnx, 0, list, 1, nullptr, 0, &out)), -5);
    EXPECT_EQ(dsysFctErrnoGet(), 0x20001234u);
    const uint8_t request[] = {0x21, 0};
    uint8_t* reply = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(tgxMsgProc(cnx, 0, request, sizeof request, &reply, &length), -16);
    EXPECT_EQ(dsysFctErrnoGet(), ETCP_ERR_UNEXPECTED);
    EXPECT_EQ(reply, nullptr);
    EXPECT_EQ(static_cast<int16_t>(cnx->drv->write(9, cnx, 0, list, 1, nullptr, 0, &out)), -1);
    EXPECT_EQ(dsysFctErrnoGet(), ETCP_ERR_TOO_LONG);
}

// A stop answered by a damaged frame or by one longer than the buffer is a
// failure, not a stop whose answer is still to come.
TEST_F(TgxEtcp, ADamagedStopAnswerIsTold) {
    for (const bool tooLong : {false, true}) {
        Target target([tooLong](const std::vector<uint8_t>& f) -> std::vector<std::vector<uint8_t>> {
            if (f[0] != 8) return Polite(f);
            std::vector<uint8_t> bad = Frame(0x88, etcp::Be16(f.data() + 5), {});
            if (tooLong)
                etcp::PutBe32(bad.data() + 1, 0x7FFFFFF0u);
            else
                bad.back() = 0x55;  // the trailer's marker is wrong
            return {bad};
        });
        strTgxCnx* cnx = Connect(target.Name(), 1);
        ASSERT_NE(cnx, nullptr) << std::hex << dsysFctErrnoGet();
        ASSERT_EQ(tgxStartDialog(cnx, 0), 0) << std::hex << dsysFctErrnoGet();
        EXPECT_EQ(tgxStopDialog(cnx, 0), tooLong ? -1 : -17) << tooLong;
        if (tooLong) EXPECT_EQ(dsysFctErrnoGet(), ETCP_ERR_TOO_LONG);
        EXPECT_EQ(tgxDisconnect(cnx), 0);
    }
}

TEST_F(TgxEtcp, AsynchronousStartAndMalformedFrames) {
    Target target([](const std::vector<uint8_t>& f) -> std::vector<std::vector<uint8_t>> {
        if (f[0] != 7) return {};
        const uint16_t id = etcp::Be16(f.data() + 5);
        std::vector<uint8_t> bad = Frame(0x89, 77, {1, 2, 3, 4});
        bad[7] = 0x55;  // a header without its marker is gathered again
        std::vector<uint8_t> shortLength = Frame(0x89, 78, {});
        etcp::PutBe32(shortLength.data() + 1, 3);  // shorter than a header
        shortLength.pop_back();
        std::vector<uint8_t> shortStart = Frame(0x07, 79, {});  // no target number in it
        return {Frame(0x87, id, {}), std::vector<uint8_t>(bad.begin(), bad.begin() + 8),
                shortLength,         shortStart,
                Frame(0xC9, 80, {}), Frame(0x89, 81, {0, 0, 0, 9})};
    });
    strTgxCnx* cnx = Connect(target.Name(), 17, 6);
    StartTold(cnx, 4);
    ASSERT_GE(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[1].id, 79);
    EXPECT_EQ(etcp::CnxOf(cnx)->tgtNbr, 6);  // a short start frame changes nothing
    EXPECT_EQ(g_seen[2].id, 80);
    EXPECT_EQ(g_seen[2].kind, TGX_NTF_UNSO);
    EXPECT_EQ(g_seen[3].id, 81);
}

// An asynchronous read's reply is decoded item by item inside the callback;
// an item that claims more than the reply holds cannot be walked.
TEST_F(TgxEtcp, AsynchronousReadIsDecodedFromTheNotification) {
    // Three items; the third claims four value bytes and has one.
    const std::vector<uint8_t> items = {0, 3, 0, 0, 0, 0x40, 3, 0, 0, 0, 1, 1, 2,
                                        3, 4, 0, 0, 0, 0x44, 3, 0, 0, 0, 1, 5, 6,
                                        7, 8, 0, 0, 0, 0x48, 3, 0, 0, 0, 9};
    EXPECT_EQ(etcp::ItemOffset(items.data(), static_cast<uint32_t>(items.size()), 1), 15);
    EXPECT_EQ(etcp::ItemOffset(items.data(), static_cast<uint32_t>(items.size()), 2), -1);
    Target target([&items](const std::vector<uint8_t>& f) -> std::vector<std::vector<uint8_t>> {
        const uint16_t id = etcp::Be16(f.data() + 5);
        if (f[0] == 7) return {Frame(0x87, id, {})};
        if (f[0] != 1) return {};
        return {Frame(0x81, id, items)};
    });
    strTgxCnx* cnx = Connect(target.Name(), 17);
    ASSERT_NE(cnx, nullptr);
    ASSERT_GE(tgxStartDialog(cnx, 0), 30);
    WaitSeen(cnx, 1);
    uint32_t v = 0;
    etcp::VarRecord list[] = {Rec(0x40, 3, 1, reinterpret_cast<uint8_t*>(&v), 4)};
    uint32_t out = 0;
    cnx->drv->read(3, cnx, 0, list, 1, nullptr, 0, &out);
    const uint16_t id = static_cast<uint16_t>(out);
    ASSERT_GE(id, 30);
    WaitSeen(cnx, 2);
    ASSERT_EQ(g_seen.size(), 2u);
    const Seen& s = g_seen[1];
    EXPECT_EQ(s.id, id);
    EXPECT_EQ(s.kind, TGX_NTF_READ);
    EXPECT_EQ(s.count, 3u);
    EXPECT_EQ(s.infoType, 3u);
    EXPECT_EQ(s.infoSize, 4u);
    EXPECT_EQ(s.address, 0x44u);
    EXPECT_EQ(s.value, 0x05060708u);
    EXPECT_EQ(s.copyTooSmall, 0xFFFF);
    EXPECT_EQ(s.beyond, 0xFFFF);
    EXPECT_EQ(s.beyondErrno, ETCP_ERR_INDEX);
}

TEST_F(TgxEtcp, TargetConnectionWithoutWaitingRecordIsRefused) {
    Target target(&Polite);
    strTgxCnx* cnx = Connect(target.Name(), 1);
    ASSERT_NE(cnx, nullptr);
    ASSERT_EQ(tgxStartDialog(cnx, 0), 0);  // no registered connection waits now
    const int fd = ConnectTo(server->ListenPort());
    ASSERT_GE(fd, 0);
    uint8_t got[14] = {};
    std::thread poll([&] {
        for (int i = 0; i < 50; ++i) {
            tgxCallbackActiv(&ctx, cnx);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const bool read = ReadAll(fd, got, sizeof got);
    poll.join();
    ASSERT_TRUE(read);
    const std::vector<uint8_t> expected = Frame(0xC3, 0, {0x20, 0x00, 0x05, 0x21, 32});
    EXPECT_EQ(std::vector<uint8_t>(got, got + 14), expected);
    uint8_t more = 0;
    EXPECT_FALSE(ReadAll(fd, &more, 1, 2000));  // and closed
    ::close(fd);
}

}  // namespace tgx_etcp_test
