// What the tests of the exchange requests share: a context with the test
// driver, a synchronous and an asynchronous connection, canned replies and
// a callback that runs the test's decoder inside the notification.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "exchange/Tgx_Requests.h"
#include "exchange/tests/TgxTestDriver.h"
#include "platform/testsupport/TestEnv.h"

namespace tgx_req_fixture {

namespace drv = tgx_test_driver;

// A reply or request written field by field, numbers big-endian.
struct Wire {
    std::vector<uint8_t> bytes;
    Wire& U8(uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Wire& U16(uint32_t v) { return U8(v >> 8).U8(v); }
    Wire& U32(uint32_t v) { return U16(v >> 16).U16(v); }
    Wire& Chars(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Wire& Zeros(size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
};

inline std::function<void(strTgxCnx*, uint16_t kind)>& OnNotif() {
    static std::function<void(strTgxCnx*, uint16_t)> f;
    return f;
}

inline void Callback(strTgxCnx* cnx, uint16_t, uint16_t kind, uint32_t) {
    if (OnNotif()) OnNotif()(cnx, kind);
}

class TgxReq : public ::testing::Test {
protected:
    TgxReq() {
        drv::ResetLog();
        OnNotif() = nullptr;
        // The default table is full with the built-in drivers: the test
        // driver takes their place.
        tgxDrvBuiltinSkip(1);
        tgxDrvStartupClear();
        tgxDrvStartupAdd(&drv::RegisterTest);
        EXPECT_EQ(tgxInit(&ctx, 4110, &Callback, 0, nullptr), 0);
        const strTgxAddress sync{1, "Test\\sync", 0, 500};
        const strTgxAddress async{2, "Test\\async", drv::kAsyncMode, 500};
        cnx = tgxConnect(&ctx, &sync, nullptr, 0);
        acnx = tgxConnect(&ctx, &async, nullptr, 0);
        EXPECT_NE(cnx, nullptr);
        EXPECT_NE(acnx, nullptr);
    }
    ~TgxReq() override {
        tgxDrvBuiltinSkip(0);
        tgxExit(&ctx);
        tgxDrvStartupClear();
        OnNotif() = nullptr;
    }

    // The next replies are `reply` instead of the echo of the request.
    void Answer(const Wire& reply) {
        drv::TheLog().canned = true;
        drv::TheLog().reply = reply.bytes;
    }
    const std::vector<uint8_t>& Sent() { return drv::TheLog().request; }
    // Runs `decode` inside the callback of the asynchronous connection's
    // pending notifications; gives the kinds seen.
    std::vector<uint16_t> Drain(std::function<void(strTgxCnx*)> decode) {
        std::vector<uint16_t> kinds;
        OnNotif() = [&](strTgxCnx* c, uint16_t kind) {
            kinds.push_back(kind);
            decode(c);
        };
        tgxCallbackActiv(&ctx, acnx);
        OnNotif() = nullptr;
        return kinds;
    }

    plat::testsupport::TestEnv env;
    strTgxCtx ctx{};
    strTgxCnx* cnx = nullptr;
    strTgxCnx* acnx = nullptr;
};

}  // namespace tgx_req_fixture
