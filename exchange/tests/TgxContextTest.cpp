#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "exchange/VmoTGX.h"
#include "exchange/tests/TgxTestDriver.h"
#include "platform/testsupport/TestEnv.h"

namespace tgx_context_test {

namespace drv = tgx_test_driver;

constexpr uint16_t kPid = 4101;

class TgxContext : public ::testing::Test {
protected:
    TgxContext() {
        drv::ResetLog();
        tgxDrvStartupClear();
        tgxDrvBuiltinSkip(1);
        tgxDrvStartupAdd(&drv::RegisterTest);
    }
    ~TgxContext() override {
        tgxDrvStartupClear();
        tgxDrvBuiltinSkip(0);
    }

    strTgxDrvTbl* Table() { return static_cast<strTgxDrvTbl*>(ctx.drvBase); }
    // The test driver's place: it follows the layer's built-in drivers.
    uint32_t TestPlace() {
        uint32_t i = 0;
        while (i < Table()->drvCount && std::strcmp(Table()->firstDrv[i].name, "Test") != 0) ++i;
        return i;
    }
    strTgxPrc* Prc() { return static_cast<strTgxPrc*>(ctx.prcBase); }

    plat::testsupport::TestEnv env;
    strTgxCtx ctx{};
};

// Without a reader the defaults hold, and the process area is laid out in
// order: header, slots, connection blocks, process data, send buffer.
TEST_F(TgxContext, FirstInitLaysOutTheAreas) {
    ASSERT_EQ(tgxInit(&ctx, kPid, nullptr, 7, nullptr), 0);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_INIT_DONE);
    strTgxDrvTbl* table = Table();
    EXPECT_EQ(table->drvCapacity, 6u);
    EXPECT_EQ(table->cnxCapacity, 24u);
    const uint32_t test = TestPlace();
    ASSERT_LT(test, table->drvCount);
    EXPECT_EQ(table->drvCount, test + 1);
    EXPECT_EQ(table->users, 1);
    EXPECT_EQ(table->creatorPid, dsysNotifPidSelf());
    uint32_t cnxDataSize = 0;
    for (uint32_t i = 0; i < table->drvCount; ++i)
        cnxDataSize = std::max(cnxDataSize, (table->firstDrv[i].cnxDataSize + 7) / 8 * 8);
    EXPECT_GE(cnxDataSize, (drv::kCnxDataSize + 7) / 8 * 8);
    EXPECT_EQ(table->cnxDataSize, cnxDataSize);
    EXPECT_EQ(table->firstDrv[test].prcDataRound, 24u);

    strTgxPrc* prc = Prc();
    EXPECT_EQ(prc->sndSz, 16416u);
    EXPECT_EQ(prc->rcvSz, 32800u);
    EXPECT_EQ(prc->processId, kPid);
    EXPECT_EQ(prc->user, 7u);
    EXPECT_EQ(prc->drvTbl, table);
    auto* slots = prc->firstCnx;
    auto* cnxData = static_cast<uint8_t*>(slots[0].cnxData);
    EXPECT_GE(cnxData, reinterpret_cast<uint8_t*>(slots + 24));
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(slots[i].self, &slots[i]);
        EXPECT_EQ(slots[i].processId, kPid);
        EXPECT_EQ(slots[i].open, 0);
        EXPECT_EQ(slots[i].cnxData, cnxData + i * table->cnxDataSize);
        EXPECT_EQ(slots[i].sndBuf, prc->sndBuf);
    }
    EXPECT_EQ(table->firstDrv[0].prcData, cnxData + 24 * table->cnxDataSize);
    for (uint32_t i = 1; i < table->drvCount; ++i)
        EXPECT_EQ(table->firstDrv[i].prcData,
                  static_cast<uint8_t*>(table->firstDrv[i - 1].prcData) +
                      table->firstDrv[i - 1].prcDataRound);
    auto* prcData = static_cast<uint8_t*>(table->firstDrv[test].prcData);
    EXPECT_EQ(std::memcmp(prcData, "INIT", 4), 0);
    EXPECT_EQ(drv::TheLog().lastConfigureSize, 24u);
    EXPECT_EQ(prc->sndBuf, prcData + 24);

    EXPECT_EQ(tgxExit(&ctx), 0);
    EXPECT_EQ(drv::TheLog().exits, 1);
    EXPECT_EQ(ctx.drvBase, nullptr);
    EXPECT_EQ(tgxExit(&ctx), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_CTX);
    strTgxAddress address{1, "Test\\x", 0, 100};
    EXPECT_EQ(tgxConnect(&ctx, &address, nullptr, 0), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_CTX);
    EXPECT_EQ(tgxDrvConfigure(nullptr, "Test", nullptr, 0, 2), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_CTX);
}

// Further inits of the process share the context without registering the
// drivers again, up to 255 users; the last exit ends the drivers.
TEST_F(TgxContext, JoiningInits) {
    ASSERT_EQ(tgxInit(&ctx, kPid, nullptr, 0, nullptr), 0);
    static strTgxCtx others[255];
    for (int i = 0; i < 254; ++i) {
        dsysFctErrnoSet(0x1234);
        ASSERT_EQ(tgxInit(&others[i], kPid, nullptr, 0, nullptr), 0) << i;
        EXPECT_EQ(dsysFctErrnoGet(), 0x1234u);
    }
    EXPECT_EQ(Table()->users, 255);
    EXPECT_EQ(tgxInit(&others[254], kPid, nullptr, 0, nullptr), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_CTX_USERS);
    EXPECT_EQ(others[254].drvBase, nullptr);
    EXPECT_EQ(drv::TheLog().registrations, 1);

    // The first user leaves first: the others keep a working context.
    EXPECT_EQ(tgxExit(&ctx), 0);
    strTgxAddress address{1, "Test\\x", 0, 100};
    strTgxCnx* cnx = tgxConnect(&others[0], &address, nullptr, 0);
    ASSERT_NE(cnx, nullptr);
    for (int i = 0; i < 254; ++i) ASSERT_EQ(tgxExit(&others[i]), 0);
    EXPECT_EQ(drv::TheLog().exits, 1);
    EXPECT_EQ(drv::TheLog().closes, 1);
}

// Another process using the same process id is refused.
TEST_F(TgxContext, AreasOfAnotherProcess) {
    ASSERT_EQ(tgxInit(&ctx, kPid, nullptr, 0, nullptr), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        strTgxCtx mine{};
        const bool refused = tgxInit(&mine, kPid, nullptr, 0, nullptr) == -1 &&
                             dsysFctErrnoGet() == TGX_ERR_CTX_FOREIGN && !mine.drvBase;
        ::_exit(refused ? 0 : 1);
    }
    int status = 1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(tgxExit(&ctx), 0);
}

uint16_t SmallTable(uint32_t kind, const char* section, const char* key, void* out,
                    uint32_t outSize, uint32_t def, uint32_t field) {
    if (std::strcmp(section, "TGX") == 0 && std::strcmp(key, "DrvNbr") == 0) def = 1;
    return dsysArgGet(kind, section, key, out, outSize, def, field);
}

// Drivers beyond the table's capacity are not registered; a driver whose
// start fails is disabled; both cannot be reached, and the init holds.
TEST_F(TgxContext, CapacityAndFailedDrivers) {
    tgxDrvStartupAdd(&drv::RegisterSecond);
    ASSERT_EQ(tgxInit(&ctx, kPid, nullptr, 0, &SmallTable), 0);
    EXPECT_EQ(Table()->reader, &SmallTable);
    EXPECT_EQ(Table()->drvCount, 1u);
    EXPECT_EQ(tgxDrvConfigure(&ctx, "Second\\a", nullptr, 0, 2), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_NO_DRIVER);
    EXPECT_EQ(tgxExit(&ctx), 0);

    drv::TheLog().failInit = true;
    ASSERT_EQ(tgxInit(&ctx, kPid, nullptr, 0, nullptr), 0);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_INIT_DRV_FAILED);
    strTgxAddress address{1, "test\\x", 0, 100};
    EXPECT_EQ(tgxConnect(&ctx, &address, nullptr, 0), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_NO_DRIVER);
    const int exits = drv::TheLog().exits;
    EXPECT_EQ(tgxExit(&ctx), 0);
    EXPECT_EQ(drv::TheLog().exits, exits);  // the disabled ones are not ended
}

TEST_F(TgxContext, RegistrationRefusals) {
    drv::WrongOnesErrors().clear();
    tgxDrvStartupAdd(&drv::RegisterWrongOnes);
    tgxDrvStartupAdd(&drv::RegisterSecond);
    ASSERT_EQ(tgxInit(&ctx, kPid, nullptr, 0, nullptr), 0);
    const std::vector<uint32_t> want = {TGX_ERR_DRV_DESC, TGX_ERR_DRV_DESC, TGX_ERR_DRV_DESC,
                                        TGX_ERR_DRV_NAME, TGX_ERR_DRV_NAME, 0};
    EXPECT_EQ(drv::WrongOnesErrors(), want);
    EXPECT_EQ(Table()->drvCount, TestPlace() + 3);  // Test, the 31-character one, Second
    strTgxDrvDesc desc{};
    EXPECT_EQ(tgxDrvRegister(&ctx, "Late", &desc), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_DRV_FULL);
    EXPECT_EQ(tgxExit(&ctx), 0);
}

// The driver is found by the name before the first backslash, case ignored,
// and its configure result comes back unchanged.
TEST_F(TgxContext, DriverConfigure) {
    ASSERT_EQ(tgxInit(&ctx, kPid, nullptr, 0, nullptr), 0);
    EXPECT_EQ(tgxDrvConfigure(&ctx, "tEST\\10.0.0.1", nullptr, 0, 5), 5);
    EXPECT_EQ(drv::TheLog().lastConfigureText, "tEST\\10.0.0.1");
    EXPECT_EQ(drv::TheLog().lastConfigureData, Table()->firstDrv[TestPlace()].prcData);
    EXPECT_EQ(tgxDrvConfigure(&ctx, "Tes\\x", nullptr, 0, 5), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_NO_DRIVER);
    EXPECT_EQ(tgxExit(&ctx), 0);
}

// The reader used without one stores the default by kind.
TEST_F(TgxContext, DefaultReaderKinds) {
    ASSERT_EQ(tgxInit(&ctx, kPid, nullptr, 0, nullptr), 0);
    tgxArgReader reader = Table()->reader;
    uint32_t u32 = 0;
    EXPECT_EQ(reader(2, "A", "B", &u32, 0, 70000, 0), 0);
    EXPECT_EQ(u32, 70000u);
    EXPECT_EQ(reader(3, "A", "B", &u32, 4, 0xFFFFFFFF, 0), 0);
    EXPECT_EQ(u32, 0xFFFFFFFFu);
    int16_t i16 = 0;
    EXPECT_EQ(reader(4, "A", "B", &i16, 0, 70000, 0), 0);
    EXPECT_EQ(i16, 32767);
    EXPECT_EQ(reader(4, "A", "B", &i16, 0, static_cast<uint32_t>(-70000), 0), 0);
    EXPECT_EQ(i16, -32768);
    uint16_t u16 = 0;
    EXPECT_EQ(reader(5, "A", "B", &u16, 0, 70000, 0), 0);
    EXPECT_EQ(u16, 65535);
    for (uint32_t kind : {0u, 1u, 6u, 7u}) {
        u32 = 9;
        EXPECT_EQ(reader(kind, "A", "B", &u32, 0, 1, 0), 0xFFFF) << kind;
        EXPECT_EQ(u32, 9u);
    }
    EXPECT_EQ(tgxExit(&ctx), 0);
}

// Every error number of the layer has a text.
TEST_F(TgxContext, EveryErrorHasAText) {
    char text[DSYS_MSG_TEXT_SIZE];
    for (uint32_t code : kTgxErrorCodes) {
        EXPECT_EQ(tgxXRCMsgGet(0x100, code, text), 0) << std::hex << code;
        EXPECT_NE(std::strncmp(text, "Error 0x", 8), 0) << std::hex << code;
    }
}

}  // namespace tgx_context_test

namespace tgx_context_test {

uint16_t HugeSlots(uint32_t kind, const char* section, const char* key, void* out, uint32_t outSize,
                   uint32_t def, uint32_t field) {
    if (std::strcmp(key, "CnxNbr") == 0) def = 0x7FFFFFFF;
    return dsysArgGet(kind, section, key, out, outSize, def, field);
}

// Settings that would ask for an absurd process area fail the init and
// leave nothing behind.
TEST_F(TgxContext, SettingsTooLargeFailCleanly) {
    EXPECT_EQ(tgxInit(&ctx, kPid, nullptr, 0, &HugeSlots), -1);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_ARGUMENT);
    EXPECT_EQ(ctx.drvBase, nullptr);
    ASSERT_EQ(tgxInit(&ctx, kPid, nullptr, 0, nullptr), 0);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_INIT_DONE);
    EXPECT_EQ(tgxExit(&ctx), 0);
}

}  // namespace tgx_context_test
