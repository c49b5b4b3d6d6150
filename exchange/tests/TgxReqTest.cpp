// The bytes every request function sends, its refusals before sending, and
// the results of target errors and asynchronous connections.
#include <cstring>

#include "exchange/tests/TgxReqFixture.h"
#include "platform/testsupport/TestEnv.h"

namespace tgx_req_test {

using namespace tgx_req_fixture;

struct Case {
    const char* name;
    std::function<int16_t(strTgxCnx*)> call;
    std::vector<uint8_t> expected;
};

std::vector<Case> Cases() {
    static uint16_t list16[4];
    static strTgxBkP bkp[2];
    static strTgxStackInfoExt stack[2];
    static uint32_t list32[2];
    static uint8_t byte;
    static uint16_t u16;
    static uint32_t u32a, u32b;
    static char text1[16], text2[16];
    static uint8_t data[64];
    static strTgxResInfo info;
    static strTgxResCapabilities caps;
    static strTgxWngEntry wng[2];
    static const uint8_t packet[3] = {0xA1, 0xA2, 0xA3};
    auto w = [] { return Wire{}; };
    return {
        {"CtlRStart", [](strTgxCnx* c) { return tgxCtlRStart(c, 0); }, {24}},
        {"CtlRStop", [](strTgxCnx* c) { return tgxCtlRStop(c, 0); }, {25}},
        {"CtlRSave", [](strTgxCnx* c) { return tgxCtlRSave(c, 0, 0x01020304); }, {26, 1, 2, 3, 4}},
        {"CtlRRestore", [](strTgxCnx* c) { return tgxCtlRRestore(c, 0); }, {27}},
        {"CtlRUnload", [](strTgxCnx* c) { return tgxCtlRUnload(c, 0); }, {28}},
        {"CtlShutDown", [](strTgxCnx* c) { return tgxCtlShutDown(c, 0); }, {29}},
        {"CtlKerStateGet", [](strTgxCnx* c) { return tgxCtlKerStateGet(c, 0, &byte); }, {30}},
        {"CmgKerLaunch", [](strTgxCnx* c) { return tgxCmgKerLaunch(c, 0, 0x0102, "ker"); },
         w().U8(80).U8(0).U16(0x0102).U8(3).Chars("ker").U8(0).bytes},
        {"CmgKerTerminate",
         [](strTgxCnx* c) { return tgxCmgKerTerminate(c, 0, 7); },
         {81, 0, 0, 7}},
        {"CmgKerKill", [](strTgxCnx* c) { return tgxCmgKerKill(c, 0, 0x0203); }, {82, 0, 2, 3}},
        {"CmgResActiveGet",
         [](strTgxCnx* c) {
             u16 = 4;
             return tgxCmgResActiveGet(c, 0, list16, &u16);
         },
         {83, 0, 0, 4}},
        {"CmgResStoredGet",
         [](strTgxCnx* c) {
             u16 = 3;
             return tgxCmgResStoredGet(c, 0, list16, &u16);
         },
         {84, 0, 0, 3}},
        {"CmgResRemove", [](strTgxCnx* c) { return tgxCmgResRemove(c, 0, 9); }, {85, 0, 0, 9}},
        {"CmgCleanup", [](strTgxCnx* c) { return tgxCmgCleanup(c, 0); }, {90, 0}},
        {"CmgGetSystemInfo",
         [](strTgxCnx* c) { return tgxCmgGetSystemInfo(c, 0, text1, &u16, text2); },
         {111, 0, 0, 0, 0}},
        {"CmgFilSendInit", [](strTgxCnx* c) { return tgxCmgFilSendInit(c, 0, "a.txt"); },
         w().U8(58).U8(0).Chars("a.txt").Zeros(27).bytes},
        {"CmgFilDelete", [](strTgxCnx* c) { return tgxCmgFilDelete(c, 0, "b"); },
         w().U8(60).U8(0).Chars("b").Zeros(31).bytes},
        {"CmgFilSendPkTrans",
         [](strTgxCnx* c) { return tgxCmgFilSendPkTrans(c, 0, "f", 3, 0x10, 0x20, packet); },
         w().U8(59)
             .U8(0)
             .Chars("f")
             .Zeros(31)
             .U32(3)
             .U32(0x10)
             .U32(0x20)
             .U8(0xA1)
             .U8(0xA2)
             .U8(0xA3)
             .bytes},
        {"DwnPrepare",
         [](strTgxCnx* c) { return tgxDwnPrepare(c, 0, 0x0A0B0C0D, &u32a); },
         {16, 0, 0, 0x0A, 0x0B, 0x0C, 0x0D}},
        {"DwnConfPkTrans", [](strTgxCnx* c) { return tgxDwnConfPkTrans(c, 0, 3, 0x100, packet); },
         w().U8(17).U8(0).U16(0).U32(3).U32(0x100).U8(0xA1).U8(0xA2).U8(0xA3).bytes},
        {"DwnPouAlloc", [](strTgxCnx* c) { return tgxDwnPouAlloc(c, 0); }, {18}},
        {"DwnPouPkTrans", [](strTgxCnx* c) { return tgxDwnPouPkTrans(c, 0, 0x0102, 1, 2, packet); },
         w().U8(19).U8(0).U16(0x0102).U32(1).U32(2).U8(0xA1).bytes},
        {"DwnOpMdInit",
         [](strTgxCnx* c) { return tgxDwnOpMdInit(c, 0, 5, 6, &u32a); },
         {20, 0, 5, 0, 0, 0, 6}},
        {"DwnOpMdPkTrans", [](strTgxCnx* c) { return tgxDwnOpMdPkTrans(c, 0, 0x42, 0, 9, packet); },
         w().U8(21).U8(0).U8(0).U8(0x42).U32(0).U32(9).bytes},
        {"DwnAbort", [](strTgxCnx* c) { return tgxDwnAbort(c, 0); }, {22}},
        {"DwnLink",
         [](strTgxCnx* c) { return tgxDwnLink(c, 0, 0x11223344); },
         {23, 0x11, 0x22, 0x33, 0x44}},
        {"DwnMdfNewDlt",
         [](strTgxCnx* c) { return tgxDwnMdfNewDlt(c, 0, 2, 0x0304, &u16, &u32a); },
         {31, 0, 2, 0, 0, 3, 4}},
        {"DwnMdfDltPkTrans",
         [](strTgxCnx* c) { return tgxDwnMdfDltPkTrans(c, 0, 0x0506, 2, 0, packet); },
         w().U8(32).U8(0).U16(0x0506).U32(2).U32(0).U8(0xA1).U8(0xA2).bytes},
        {"DwnMdfClean", [](strTgxCnx* c) { return tgxDwnMdfClean(c, 0); }, {33}},
        {"DwnMdfDltAccept",
         [](strTgxCnx* c) { return tgxDwnMdfDltAccept(c, 0, 1); },
         {34, 0, 0, 0, 1}},
        {"DwnMdfRdbCrcAdd",
         [](strTgxCnx* c) { return tgxDwnMdfRdbCrcAdd(c, 0, 0xCAFEBABE); },
         {46, 0, 1, 0xCA, 0xFE, 0xBA, 0xBE}},
        {"BkpSfcSet",
         [](strTgxCnx* c) { return tgxBkpSfcSet(c, 0, 0x01020304, 7); },
         {43, 0, 1, 7, 1, 2, 3, 4}},
        {"BkpSfcRemove",
         [](strTgxCnx* c) { return tgxBkpSfcRemove(c, 0, 5); },
         {44, 0, 1, 0, 0, 0, 5}},
        {"BkpSfcForceTraClrng",
         [](strTgxCnx* c) { return tgxBkpSfcForceTraClrng(c, 0, 6); },
         {45, 0, 1, 0, 0, 0, 6}},
        {"DbgBkPSet",
         [](strTgxCnx* c) { return tgxDbgBkPSet(c, 0, 0x0102, 0x03040506); },
         {53, 0, 1, 2, 3, 4, 5, 6}},
        {"DbgBkPRemove",
         [](strTgxCnx* c) { return tgxDbgBkPRemove(c, 0, 1, 2); },
         {54, 0, 0, 1, 0, 0, 0, 2}},
        {"DbgBkPListGet",
         [](strTgxCnx* c) { return tgxDbgBkPListGet(c, 0, 1, 2, 3, bkp, &u16, &u16); },
         {55, 0, 0, 1, 0, 2, 0, 3}},
        {"DbgExecute", [](strTgxCnx* c) { return tgxDbgExecute(c, 0, 4); }, {56, 0, 4}},
        {"DbgCallStackGet",
         [](strTgxCnx* c) { return tgxDbgCallStackGet(c, 0, 0x0102, 2, stack, &u16, &u16, &byte); },
         {57, 0, 1, 2, 0, 2}},
        {"IOLock",
         [](strTgxCnx* c) { return tgxIOLock(c, 0, 0x0A0B0C0D); },
         {35, 0, 0x0A, 0x0B, 0x0C, 0x0D}},
        {"IOUnlock", [](strTgxCnx* c) { return tgxIOUnlock(c, 0, 1); }, {36, 0, 0, 0, 0, 1}},
        {"IOIsLocked",
         [](strTgxCnx* c) { return tgxIOIsLocked(c, 0, 2, &byte); },
         {37, 0, 0, 0, 0, 2}},
        {"IOLockedListGet",
         [](strTgxCnx* c) { return tgxIOLockedListGet(c, 0, 1, 2, list32, &u16, &u16); },
         {42, 0, 0, 1, 0, 2}},
        {"IOLockEnh",
         [](strTgxCnx* c) { return tgxIOLockEnh(c, 0, 1, 0x0203); },
         {62, 0, 0, 0, 0, 1, 0, 0, 2, 3}},
        {"IOLockEnh value 0",
         [](strTgxCnx* c) { return tgxIOLockEnh(c, 0, 0x01020304, 0); },
         {35, 0, 1, 2, 3, 4}},
        {"IOUnlockEnh",
         [](strTgxCnx* c) { return tgxIOUnlockEnh(c, 0, 1, 2); },
         {63, 0, 0, 0, 0, 1, 0, 0, 0, 2}},
        {"IOUnlockEnh value 0",
         [](strTgxCnx* c) { return tgxIOUnlockEnh(c, 0, 1, 0); },
         {36, 0, 0, 0, 0, 1}},
        {"MibSpcReset", [](strTgxCnx* c) { return tgxMibSpcReset(c, 0); }, {40}},
        {"MibRefresh",
         [](strTgxCnx* c) { return tgxMibRefresh(c, 0, 1, 0x0203); },
         {41, 0, 0, 0, 0, 1, 0, 0, 2, 3}},
        {"ResStateBackup", [](strTgxCnx* c) { return tgxResStateBackup(c, 0); }, {47}},
        {"ResStateCheck", [](strTgxCnx* c) { return tgxResStateCheck(c, 0, 3); }, {48, 0, 3}},
        {"ResStateRestore", [](strTgxCnx* c) { return tgxResStateRestore(c, 0, 4); }, {49, 0, 4}},
        {"ResStateSave",
         [](strTgxCnx* c) { return tgxResStateSave(c, 0, "st"); },
         {50, 0, 2, 's', 't', 0}},
        {"ResStateLoad", [](strTgxCnx* c) { return tgxResStateLoad(c, 0, ""); }, {51, 0, 0, 0}},
        {"ResStateDelete",
         [](strTgxCnx* c) { return tgxResStateDelete(c, 0, "x"); },
         {52, 0, 1, 'x', 0}},
        {"ResInfoGet",
         [](strTgxCnx* c) { return tgxResInfoGet(c, 0, 0x0102, &info); },
         {112, 0, 1, 2, 0, 0, 0, 0}},
        {"ResPouInfoGet",
         [](strTgxCnx* c) { return tgxResPouInfoGet(c, 0, 3, 0x04050607, &info); },
         {113, 0, 0, 3, 4, 5, 6, 7}},
        {"ResRdbCrcCheck",
         [](strTgxCnx* c) { return tgxResRdbCrcCheck(c, 0, 0x01020304); },
         {118, 0, 1, 1, 2, 3, 4}},
        {"TgtRdccVersGet", [](strTgxCnx* c) { return tgxTgtRdccVersGet(c, 0, &u32a); }, {119, 0}},
        {"ResCapabilitiesGet",
         [](strTgxCnx* c) { return tgxResCapabilitiesGet(c, 0, &caps); },
         {120, 0}},
        {"TgtGetTgxBufSz",
         [](strTgxCnx* c) { return tgxTgtGetTgxBufSz(c, 0, &u32a, &u32b); },
         {123}},
        {"SrvCmd",
         [](strTgxCnx* c) {
             return tgxSrvCmd(c, 0, 24, 1, 2, 3, 0x04050607, &u32a, &u32b, 63, data);
         },
         w().U8(61).U8(0).U32(24).U32(1).U32(2).U32(3).U32(0x04050607).bytes},
        {"WngGet",
         [](strTgxCnx* c) { return tgxWngGet(c, 0, wng, 0x0102, &u16, &u16); },
         {86, 0, 0, 1, 2}},
        {"WngFlush", [](strTgxCnx* c) { return tgxWngFlush(c, 0); }, {87, 0, 0}},
        {"UploadData",
         [](strTgxCnx* c) { return tgxUploadData(c, 0, 0x0102, "up", 0x30, 0x40, data); },
         w().U8(117).U8(0).U16(0x0102).U32(0x30).U32(0x40).U8(2).Chars("up").U8(0).bytes},
        {"UploadList",
         [](strTgxCnx* c) { return tgxUploadList(c, 0, 0x0102, nullptr, 0, nullptr, nullptr); },
         {124, 0, 1, 2}},
    };
}

// Every request function writes exactly its request, numbers big-endian.
TEST_F(TgxReq, EveryRequestSendsItsBytes) {
    for (const Case& c : Cases()) {
        drv::TheLog().request.clear();
        c.call(cnx);
        EXPECT_EQ(Sent(), c.expected) << c.name;
    }
}

// On an asynchronous connection every request gives its notification id;
// on an invalid connection none sends anything.
TEST_F(TgxReq, AsynchronousAndInvalidConnections) {
    for (const Case& c : Cases()) {
        const int16_t id = c.call(acnx);
        EXPECT_GE(id, static_cast<int16_t>(TGX_NOTIF_ID_FIRST)) << c.name;
        drv::TheLog().request.clear();
        dsysFctErrnoSet(0);
        EXPECT_EQ(c.call(nullptr), -1) << c.name;
        EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_CNX) << c.name;
        EXPECT_TRUE(Sent().empty()) << c.name;
    }
}

// A target status gives its negation with the target-status error; the
// list requests then set their count to 0 and the lock flag to 0.
TEST_F(TgxReq, TargetStatusIsNegated) {
    Answer(Wire{}.U8(83).U8(9));
    uint16_t list[4] = {};
    uint16_t count = 4;
    dsysFctErrnoSet(0);
    EXPECT_EQ(tgxCmgResActiveGet(cnx, 0, list, &count), -9);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_TARGET_STATUS);
    EXPECT_EQ(count, 0);
    Answer(Wire{}.U8(37).U8(2));
    uint8_t locked = 1;
    EXPECT_EQ(tgxIOIsLocked(cnx, 0, 1, &locked), -2);
    EXPECT_EQ(locked, 0);
}

// Outputs of an asynchronous request stay untouched; the decoder fills
// them inside the callback, and refuses a reply of another code.
TEST_F(TgxReq, AsynchronousReplyIsDecodedInTheCallback) {
    Answer(Wire{}.U8(55).U8(0).U16(0x0A).U16(7).U16(1).U16(3).U32(0x100));
    strTgxBkP list[2] = {{9, 9}, {9, 9}};
    uint16_t count = 99, total = 99, value = 0;
    EXPECT_GT(tgxDbgBkPListGet(acnx, 0, 0, 2, 0, list, &count, &total), 0);
    EXPECT_EQ(count, 99);
    int16_t rc = -1, wrong = 0;
    const auto kinds = Drain([&](strTgxCnx* c) {
        rc = tgxOnNotifDbgBkPListGet(c, 2, list, &value, &count, &total);
        uint32_t address = 0;
        uint8_t flag = 0;
        wrong = tgxOnNotifIOIsLocked(c, &address, &flag);
    });
    ASSERT_EQ(kinds, std::vector<uint16_t>{55});
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(value, 0x0A);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(total, 7);
    EXPECT_EQ(list[0].usPou, 3);
    EXPECT_EQ(list[0].ulPosition, 0x100u);
    EXPECT_EQ(list[1].usPou, 9);
    EXPECT_EQ(wrong, -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_NOTIF_KIND);
}

// Every decoder of an asynchronous reply gives the negated status of a
// target error, as the synchronous request does, so that its reason can be
// named: the download's (a module refused for its check sum, 52), the
// resource lists', the kernel state's and the information requests'.
TEST_F(TgxReq, DecodersOfATargetError) {
    struct Case {
        uint8_t code, status;
        int16_t (*decode)(strTgxCnx*);
    };
    const Case cases[] = {
        {120, 6, [](strTgxCnx* n) { strTgxResCapabilities caps{}; return tgxOnNotifResCapabilitiesGet(n, &caps); }},
        {87, 4, [](strTgxCnx* n) { return tgxOnNotifWngFlush(n); }},
        {119, 3, [](strTgxCnx* n) { uint32_t version = 0; return tgxOnNotifTgtRdccVersGet(n, &version); }},
        {16, 52, [](strTgxCnx* n) { uint32_t size = 0; return tgxOnNotifDwnPrepare(n, &size); }},
        {20, 52, [](strTgxCnx* n) { uint32_t size = 0; return tgxOnNotifDwnOpMdInit(n, &size); }},
        {83, 9, [](strTgxCnx* n) { uint16_t list[2] = {}, count = 2; return tgxOnNotifCmgResActiveGet(n, list, &count); }},
        {30, 2, [](strTgxCnx* n) { return tgxOnNotifCtlKStGet(n); }},
    };
    strTgxCnx* c = acnx;
    uint16_t id = 40;
    for (const Case& k : cases) drv::Queue(c, id++, TGX_NTF_REPLY, 0, {k.code, k.status});
    std::vector<int16_t> results, expected;
    std::vector<uint32_t> errors;
    Drain([&](strTgxCnx* n) {
        for (const Case& k : cases)
            if (k.code == n->ntfData[0]) {
                dsysFctErrnoSet(0);
                results.push_back(k.decode(n));
                errors.push_back(dsysFctErrnoGet());
            }
    });
    for (const Case& k : cases) expected.push_back(static_cast<int16_t>(-k.status));
    EXPECT_EQ(results, expected);
    EXPECT_EQ(errors, std::vector<uint32_t>(std::size(cases), TGX_ERR_TARGET_STATUS));
}

// Requests that do not fit, and names too long for their field.
TEST_F(TgxReq, RequestsThatDoNotFit) {
    const std::string name31(31, 'f'), name32(32, 'f');
    EXPECT_EQ(tgxCmgFilSendInit(cnx, 0, name31.c_str()), 0);
    EXPECT_EQ(Sent().size(), 34u);
    drv::TheLog().request.clear();
    EXPECT_EQ(tgxCmgFilSendInit(cnx, 0, name32.c_str()), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_TOO_LONG);
    EXPECT_EQ(tgxResStateSave(cnx, 0, std::string(256, 's').c_str()), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_TOO_LONG);
    EXPECT_TRUE(Sent().empty());

    // SndSz 16416: a request must be shorter than 16384 bytes.
    std::vector<uint8_t> data(16372, 0x5A);
    Answer(Wire{}.U8(17).U8(0));
    EXPECT_EQ(tgxDwnConfPkTrans(cnx, 0, 16371, 0, data.data()), 0);
    EXPECT_EQ(Sent().size(), 16383u);
    EXPECT_EQ(tgxDwnConfPkTrans(cnx, 0, 16372, 0, data.data()), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_TOO_LONG);
    // A length that wraps around 32 bits is refused too.
    EXPECT_EQ(tgxDwnConfPkTrans(cnx, 0, 0xFFFFFFF8u, 0, data.data()), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_TOO_LONG);
}

// Passwords reach the target only in their 8-byte form.
TEST_F(TgxReq, PasswordsTravelInTheirShortForm) {
    // The form's key is the user's own: drawn in a configuration folder of the test's.
    plat::testsupport::TestEnv env;
    EXPECT_EQ(tgxConfPasswdCheck(cnx, 0, "secret"), 0);
    ASSERT_EQ(Sent().size(), 9u);
    EXPECT_EQ(Sent()[0], 121);
    uint8_t form[8];
    ASSERT_EQ(dsysEncryptPassword8("secret", form), 0);
    EXPECT_EQ(std::memcmp(Sent().data() + 1, form, 8), 0);
    EXPECT_EQ(tgxConfPasswdChange(cnx, 0, "old", "new"), 0);
    ASSERT_EQ(Sent().size(), 17u);
    EXPECT_EQ(Sent()[0], 122);
    const std::string sent(Sent().begin(), Sent().end());
    EXPECT_EQ(sent.find("old"), std::string::npos);
    EXPECT_EQ(sent.find("new"), std::string::npos);
    EXPECT_EQ(tgxConfPasswdCheck(cnx, 0, nullptr), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_ARGUMENT);
}

// Every error of the requests has a text.
TEST_F(TgxReq, EveryRequestErrorHasAText) {
    char text[DSYS_MSG_TEXT_SIZE];
    for (uint32_t code : kTgxReqErrorCodes) {
        EXPECT_EQ(tgxXRCMsgGet(0x100, code, text), 0) << std::hex << code;
        EXPECT_NE(std::strncmp(text, "Error 0x", 8), 0) << std::hex << code;
    }
}

}  // namespace tgx_req_test
