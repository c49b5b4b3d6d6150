// The symbol table of a connection: loading it once per connection, the
// searches and getters over it, the variable records, and its release when
// the connection closes or the last user of the layer leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "exchange/Dsym_Areas.h"
#include "exchange/Tgx_Sym.h"
#include "exchange/VmoTGX.h"
#include "exchange/tests/TgxTestDriver.h"
#include "platform/testsupport/TestEnv.h"

namespace tgx_sym_test {

namespace drv = tgx_test_driver;

const std::string kGolden =
    std::string(VELMORA_SOURCE_ROOT) + "/exchange/tests/fixtures/RES1_SymbolsDebug.xtc";

// System variables, an array of INT and a device of four BOOL inputs.
const char* const kOwn =
    "[MAIN]\nRESOURCE=RES9,0x99\n"
    "[TYPE]\nT1=BOOL,0,1,1\nT2=INT,0,2,9\nT3=TAB,1,20,9,10,2,1,0,9\n"
    "[DEVTYP]\nD1=PACK,DRV\nS1=IN,1,I,1\n"
    "[DEVICE]\nD1=1,1,1\nS1=0x500,0x9000,4\n"
    "[VARIABLE]\n"
    "V1=__SYSVA_RESMODE,0,0x10,0,0x5,0,2,X,R,X,0,N\n"
    "V2=__X,0,0x12,0,0,0,1,X,X,X,0,N\n"
    "V3=Plain,0,0x13,0,0,0,1,O,W,B,0,N\n"
    "V4=T,0,0x20,0,0,0,3,X,X,X,0,N\n"
    "[END]\n";

class TgxSym : public ::testing::Test {
protected:
    TgxSym() {
        drv::ResetLog();
        // The default table is full with the built-in drivers: the test
        // driver takes their place.
        tgxDrvBuiltinSkip(1);
        tgxDrvStartupClear();
        tgxDrvStartupAdd(&drv::RegisterTest);
        EXPECT_EQ(tgxInit(&ctx, 4200, nullptr, 0, nullptr), 0);
    }
    ~TgxSym() override {
        tgxDrvBuiltinSkip(0);
        tgxExit(&ctx);
        tgxDrvStartupClear();
    }
    strTgxCnx* Connect(uint16_t target) {
        const strTgxAddress address{target, "Test\\a", 0, 500};
        return tgxConnect(&ctx, &address, nullptr, 0);
    }
    // Whether the table area of a target number exists.
    static bool AreaExists(uint16_t target) {
        strDsysSpcHdl h{};
        void* base = dsysSpcLink(&h, target, dsym::kSymbolTableArea, nullptr);
        if (base) dsysSpcUnlink(&h, base);
        return base != nullptr;
    }

    plat::testsupport::TestEnv env;
    strTgxCtx ctx{};
    std::string own = env.WriteFile("own.xtc", kOwn);
};

strTgxSymInfo Named(const char* name) {
    strTgxSymInfo r{};
    r.pszName = name;
    r.ulVA = r.ulCount = 0xEEEE;
    return r;
}

TEST_F(TgxSym, TheImageGeneratorsFileOnAConnection) {
    strTgxCnx* cnx = Connect(1);
    ASSERT_NE(cnx, nullptr);
    EXPECT_EQ(tgxSymVarFromName(cnx, "Alpha"), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_NO_SYMBOLS);
    ASSERT_EQ(tgxSymLoad(cnx, nullptr, kGolden.c_str()), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(tgxSymLoad(cnx, nullptr, kGolden.c_str()), -1);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_LOADED);

    strTgxResInfo info{};
    ASSERT_EQ(tgxSymResInfo(cnx, &info), 0);
    EXPECT_STREQ(info.szName, "RES1");
    uint32_t first = 0, span = 0;
    ASSERT_EQ(tgxSymDataSize(cnx, &first, &span), 0);
    EXPECT_EQ(first, 0x100u);
    EXPECT_EQ(span, 0x404u - 0x100u);  // to the end of the DINT at 0x400

    // Records by name: a POU variable, a STRING, an unknown name.
    std::vector<strTgxSymInfo> records{Named("beta@Main"), Named("Message"), Named("Nope")};
    ASSERT_EQ(tgxSymInfoFromName(cnx, records.data(), 3), 0);
    EXPECT_EQ(records[0].ulVA, 0x108u);
    EXPECT_EQ(records[0].ucType, 1);  // BOOL
    EXPECT_EQ(records[0].ulCount, 1u);
    EXPECT_EQ(records[0].usUA, 0x10);
    EXPECT_EQ(records[0].ulSize, 1u);
    EXPECT_EQ(records[1].ucType, 6);
    EXPECT_EQ(records[1].ulSize, 83u);  // 80 characters, two length bytes, terminator
    EXPECT_EQ(records[2].ulVA, 0u);
    EXPECT_EQ(records[2].ulCount, 0u);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_VAR_NOT_FOUND);

    // By address and by user address.
    strTgxSymInfo byVa[2]{};
    byVa[0].ulVA = 0x109;
    byVa[1].ulVA = 0x900;
    ASSERT_EQ(tgxSymInfoFromVA(cnx, byVa, 2), 0);
    EXPECT_EQ(byVa[0].ulVA, 0x109u);
    EXPECT_EQ(byVa[0].ucType, 1);
    EXPECT_EQ(byVa[1].ulCount, 0u);
    strTgxSymInfo byUa[2]{};
    byUa[0].usUA = 0x20;
    byUa[1].usUA = 0;
    ASSERT_EQ(tgxSymInfoFromUA(cnx, byUa, 2), 0);
    EXPECT_EQ(byUa[0].ulVA, 0x100u);
    EXPECT_EQ(byUa[1].ulVA, 0u);

    char name[32] = {};
    EXPECT_EQ(tgxSymNameFromVA(cnx, 0x109, name, sizeof name), 8u);
    EXPECT_STREQ(name, "beta@Aux");

    // Variables and their fields.
    const strDsymVar* zeta = tgxSymVarFromName(cnx, "zeta");
    ASSERT_NE(zeta, nullptr);
    EXPECT_EQ(tgxSymVarFromUA(cnx, 0x20), zeta);
    EXPECT_EQ(tgxSymVarFromVA(cnx, 0x100), zeta);
    EXPECT_EQ(tgxSymVarAttrIO(cnx, zeta), 'I');
    EXPECT_EQ(tgxSymVarAttrAccess(cnx, zeta), 'R');
    EXPECT_EQ(tgxSymVarAttrBinding(cnx, zeta), 'P');
    EXPECT_EQ(tgxSymVarStringLength(cnx, tgxSymVarFromName(cnx, "Message")), 80);
    EXPECT_EQ(tgxSymVarName(cnx, zeta, name, 3), 4u);
    EXPECT_STREQ(name, "ze");
    EXPECT_EQ(tgxSymVarPouName(cnx, zeta, name, sizeof name), 8u);
    EXPECT_STREQ(name, "<global>");
    EXPECT_EQ(tgxSymVarPouName(cnx, tgxSymVarFromName(cnx, "beta@Aux"), name, sizeof name), 3u);
    EXPECT_STREQ(name, "Aux");
    EXPECT_EQ(tgxSymVarClass(cnx, zeta), 1);
    const strDsymVar* foreign = zeta + 1000;
    EXPECT_EQ(tgxSymVarClass(cnx, foreign), -1);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_VAR_NOT_FOUND);

    // The walk orders.
    EXPECT_EQ(tgxSymVarNext(cnx, nullptr, TGX_SYM_ORDER_VA, nullptr, nullptr), zeta);
    EXPECT_EQ(tgxSymVarNext(cnx, nullptr, 4, nullptr, nullptr), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_PACKET_CODE);
    std::vector<std::string> byName;
    for (const strDsymVar* v = nullptr;
         (v = tgxSymVarNext(cnx, v, TGX_SYM_ORDER_NAME, "<global>", nullptr));) {
        tgxSymVarName(cnx, v, name, sizeof name);
        byName.push_back(name);
    }
    EXPECT_EQ(byName, (std::vector<std::string>{"Added", "Alpha", "Message", "zeta"}));

    // Types: the step structure and its second field.
    const strDsymType* step = tgxSymTypeFromVar(cnx, tgxSymVarFromName(cnx, "STEP1@Main"));
    ASSERT_NE(step, nullptr);
    uint8_t kind = 9, code = 0, strLen = 9;
    uint32_t count = 0, size = 0, offset = 0, nameSize = sizeof name;
    ASSERT_EQ(tgxSymTypeDef(cnx, step, &kind, &count), 0);
    EXPECT_EQ(kind, DSYM_KIND_STRUCT);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(tgxSymTypeName(cnx, step, name, sizeof name), 10u);
    EXPECT_STREQ(name, "_STEP_TYPE");
    ASSERT_EQ(tgxSymTypeDesc(cnx, step, &code, &size), 0);
    EXPECT_EQ(size, 36u);
    const strDsymType* time = tgxSymTypeStructInfo(cnx, step, 2, name, &nameSize, &offset, &strLen);
    ASSERT_NE(time, nullptr);
    EXPECT_STREQ(name, "T");
    EXPECT_EQ(nameSize, 1u);
    EXPECT_EQ(offset, 8u);
    EXPECT_EQ(tgxSymTypeName(cnx, time, name, sizeof name), 4u);
    EXPECT_EQ(tgxSymTypeStructInfo(cnx, step, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_ARGUMENT);
    EXPECT_EQ(tgxSymTypeStructInfo(cnx, step, 4, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_TYPE_NOT_FOUND);

    // Unloading, then nothing is loaded; a closed connection is refused.
    EXPECT_EQ(tgxSymUnload(cnx), 0);
    EXPECT_EQ(tgxSymUnload(cnx), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_NO_SYMBOLS);
    EXPECT_FALSE(AreaExists(1));
    EXPECT_EQ(tgxDisconnect(cnx), 0);
    EXPECT_EQ(tgxSymLoad(cnx, nullptr, kGolden.c_str()), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_CNX);
}

TEST_F(TgxSym, VariableClassesArraysAndTheirElements) {
    strTgxCnx* cnx = Connect(9);
    ASSERT_NE(cnx, nullptr);
    ASSERT_EQ(tgxSymLoad(cnx, nullptr, own.c_str()), 0) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(tgxSymVarClass(cnx, tgxSymVarFromName(cnx, "__SYSVA_RESMODE")), 3);
    EXPECT_EQ(tgxSymVarClass(cnx, tgxSymVarFromName(cnx, "__X")), 2);
    EXPECT_EQ(tgxSymVarClass(cnx, tgxSymVarFromName(cnx, "Plain")), 1);

    // A whole array and one of its elements.
    std::vector<strTgxSymInfo> records{Named("T"), Named("T[3]"), Named("T[10]")};
    ASSERT_EQ(tgxSymInfoFromName(cnx, records.data(), 3), 0);
    EXPECT_EQ(records[0].ulVA, 0x20u);
    EXPECT_EQ(records[0].ucType, 9);
    EXPECT_EQ(records[0].ulCount, 10u);
    EXPECT_EQ(records[0].ulSize, 20u);
    EXPECT_EQ(records[1].ulVA, 0x26u);
    EXPECT_EQ(records[1].ulCount, 1u);
    EXPECT_EQ(records[1].ulSize, 2u);
    EXPECT_EQ(records[2].ulCount, 0u);  // out of bounds

    // A device channel has no variable, but has an address and a type.
    strTgxSymInfo channel[2]{};
    channel[0].ulVA = 0x502;
    channel[1].pszName = "%IX1.3";
    ASSERT_EQ(tgxSymInfoFromVA(cnx, channel, 1), 0);
    ASSERT_EQ(tgxSymInfoFromName(cnx, channel + 1, 1), 0);
    EXPECT_EQ(channel[0].ulVA, 0x502u);
    EXPECT_EQ(channel[0].ucType, 1);
    EXPECT_EQ(channel[0].ulCount, 1u);
    EXPECT_EQ(channel[1].ulVA, 0x503u);
    EXPECT_EQ(channel[1].ulSize, 1u);

    const strDsymVar* t = tgxSymVarFromName(cnx, "T");
    const strDsymType* tab = tgxSymTypeFromVar(cnx, t);
    int32_t low = -1, high = -1;
    uint8_t strLen = 9;
    const strDsymType* element = tgxSymTypeArrayInfo(cnx, tab, 1, &low, &high, &strLen);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 9);
    EXPECT_EQ(strLen, 0);
    EXPECT_NE(tgxSymTypeArrayInfo(cnx, tab, 0, &low, &high, nullptr), nullptr);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(tgxSymTypeArrayInfo(cnx, tab, 2, &low, &high, nullptr), nullptr);
    EXPECT_EQ(tgxSymTypeArrayInfo(cnx, element, 1, &low, &high, nullptr), nullptr);

    std::vector<std::string> paths;
    char name[16];
    ASSERT_EQ(tgxSymVarEnumerate(
                  cnx, t, name, sizeof name,
                  [](void* user, const char* path, strDsymEnumState*) -> int32_t {
                      static_cast<std::vector<std::string>*>(user)->push_back(path);
                      return 1;
                  },
                  &paths),
              0);
    ASSERT_EQ(paths.size(), 10u);
    EXPECT_EQ(paths[3], "T[3]");
}

// An array of strings: its elements lie one string's storage apart (its
// length and header, as the array's size counts them), whatever the size of
// the STRING type, and each is a string of the array's length.
TEST_F(TgxSym, TheElementsOfAnArrayOfStringsLieOneStringApart) {
    const std::string table =
        env.WriteFile("strings.xtc",
                      "[MAIN]\nRESOURCE=RES9,0x99\n"
                      "[TYPE]\nT1=STRING,0,255,6\nT2=NAMES,1,33,6,3,1,1,1,3\n"
                      "[VARIABLE]\nV1=NAMES,0,0x40,0,0,0,2,X,X,X,0,N\n[END]\n");
    strTgxCnx* cnx = Connect(9);
    ASSERT_NE(cnx, nullptr);
    ASSERT_EQ(tgxSymLoad(cnx, nullptr, table.c_str()), 0) << std::hex << dsysFctErrnoGet();
    std::vector<strTgxSymInfo> records{Named("NAMES[1]"), Named("NAMES[2]"), Named("NAMES[3]")};
    ASSERT_EQ(tgxSymInfoFromName(cnx, records.data(), 3), 0);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(records[k].ulVA, 0x40u + 11 * k) << k;
        EXPECT_EQ(records[k].ucType, 6) << k;
        EXPECT_EQ(records[k].ulSize, 11u) << k;
    }
    std::vector<std::string> paths;
    char name[16];
    ASSERT_EQ(tgxSymVarEnumerate(
                  cnx, tgxSymVarFromName(cnx, "NAMES"), name, sizeof name,
                  [](void* user, const char* path, strDsymEnumState*) -> int32_t {
                      static_cast<std::vector<std::string>*>(user)->push_back(path);
                      return 1;
                  },
                  &paths),
              0);
    EXPECT_EQ(paths, (std::vector<std::string>{"NAMES[1]", "NAMES[2]", "NAMES[3]"}));
}

// Closing the connection, or the last tgxExit, lets the table go.
TEST_F(TgxSym, ClosingReleasesTheTable) {
    strTgxCnx* cnx = Connect(9);
    ASSERT_EQ(tgxSymLoad(cnx, nullptr, own.c_str()), 0);
    EXPECT_TRUE(AreaExists(9));
    EXPECT_EQ(tgxDisconnect(cnx), 0);
    EXPECT_FALSE(AreaExists(9));

    cnx = Connect(9);
    ASSERT_EQ(tgxSymLoad(cnx, nullptr, own.c_str()), 0);
    EXPECT_EQ(tgxExit(&ctx), 0);
    EXPECT_FALSE(AreaExists(9));
    ctx = strTgxCtx{};
    EXPECT_EQ(tgxInit(&ctx, 4200, nullptr, 0, nullptr), 0);
}

}  // namespace tgx_sym_test
