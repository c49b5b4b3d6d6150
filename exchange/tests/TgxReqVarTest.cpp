// Variables through the driver's read and write entries, forced outputs by
// type, and the shared-memory space request.
#include <cstring>

#include "exchange/tests/TgxReqFixture.h"

namespace tgx_req_var_test {

using namespace tgx_req_fixture;

// A read of 2 variables makes a 22-byte local message: id, kind 1, the
// count (16 bits) and 9 bytes per variable (VA, type code, element count),
// in host order.
TEST_F(TgxReq, ReadOfTwoVariables) {
    uint8_t a[4], b[8];
    strTgxSymInfo list[2] = {};
    list[0] = strTgxSymInfo{0x100, 3, 1, "A", 0, a, sizeof a, {}};
    list[1] = strTgxSymInfo{0x2000, 12, 1, "B", 7, b, sizeof b, {}};
    ASSERT_EQ(tgxRead(cnx, 40, 2, list, 2), 0);
    const std::vector<uint8_t>& m = drv::TheLog().readMessage;
    ASSERT_EQ(m.size(), 22u);
    EXPECT_EQ(m[0], 40);
    EXPECT_EQ(m[1], TGX_NTF_READ);
    uint16_t count = 0;
    uint32_t va = 0, elements = 0;
    std::memcpy(&count, &m[2], 2);
    std::memcpy(&va, &m[13], 4);
    std::memcpy(&elements, &m[18], 4);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(va, 0x2000u);
    EXPECT_EQ(m[17], 12);
    EXPECT_EQ(elements, 1u);

    // The asynchronous read gives the notification id; the write goes to
    // the write entry.
    EXPECT_GT(tgxRead(acnx, 0, 0x102, list, 2), 0);
    EXPECT_EQ(tgxWrite(cnx, 0, 2, list, 2), 0);
    EXPECT_EQ(drv::TheLog().writeOperation, TGX_WR_WRITE);

    // Another data kind never reaches the driver.
    drv::TheLog().readOperation = 0;
    EXPECT_EQ(tgxRead(cnx, 0, 3, list, 2), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_DATA_KIND);
    EXPECT_EQ(drv::TheLog().readOperation, 0u);
    EXPECT_EQ(tgxWrite(nullptr, 0, 2, list, 2), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_CNX);
}

// The read decoders pass the current notification's operations to the
// driver and give their failure values.
TEST_F(TgxReq, ReadDecodersOnFailure) {
    uint8_t type = 9;
    EXPECT_EQ(tgxOnNotifReadVNbr(cnx), 0);
    EXPECT_EQ(drv::TheLog().readOperation, TGX_RD_VALUE_COUNT);
    EXPECT_EQ(tgxOnNotifReadTSize(cnx, 2, &type), 0u);
    EXPECT_EQ(drv::TheLog().lastCountOrIndex, 2u);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(tgxOnNotifReadVa(cnx, 1), 0u);
    EXPECT_EQ(drv::TheLog().readOperation, TGX_RD_VALUE_VA);
    EXPECT_EQ(tgxOnNotifReadVNbr(nullptr), 0);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_CNX);
    EXPECT_EQ(tgxOnNotifReadL(nullptr, nullptr, 0), -1);
}

TEST(TgxReqVar, ElementSizes) {
    // The fields of the 36-byte record of 32-bit hosts, naturally aligned.
    static_assert(sizeof(void*) != 8 || sizeof(strTgxSymInfo) == 56);
    const uint32_t sizes[] = {0, 1, 1, 4, 4, 4, 23, 1, 1, 2, 2, 4, 8, 8, 4, 8, 0};
    for (uint8_t code = 0; code < std::size(sizes); ++code)
        EXPECT_EQ(tgx::TypeElementSize(code, 20), sizes[code]) << int{code};
    strTgxSymInfo bad{1, 16, 1, nullptr, 0, nullptr, 0, {}};
    uint8_t out[16];
    EXPECT_EQ(tgx::EncodeReadList(&bad, 1, out, sizeof out), 0u);
    strTgxSymInfo good{1, 1, 1, nullptr, 0, nullptr, 0, {}};
    EXPECT_EQ(tgx::EncodeReadList(&good, 1, out, sizeof out), 11u);
    EXPECT_EQ(tgx::EncodeReadList(&good, 1, out, 10), 0u);
}

// Forced outputs by type: a byte, a 32-bit value, or a string whose length
// travels as 32 bits before its text and terminator.
TEST_F(TgxReq, OutWriteByType) {
    const uint8_t byteValue = 0x7F;
    ASSERT_EQ(tgxOutWrite(cnx, 0, 0x10, 1, &byteValue), 0);
    EXPECT_EQ(Sent(), (std::vector<uint8_t>{38, 0, 0, 0, 0, 0x10, 1, 0, 0, 0, 0x7F}));
    const uint32_t number = 0x01020304;
    ASSERT_EQ(tgxOutWrite(cnx, 0, 0x10, 5, &number), 0);
    EXPECT_EQ(Sent(), (std::vector<uint8_t>{38, 0, 0, 0, 0, 0x10, 5, 1, 2, 3, 4}));
    const uint8_t element[] = {10, 3, 'a', 'b', 'c', 0};
    ASSERT_EQ(tgxOutWrite(cnx, 0, 0x10, 6, element), 0);
    EXPECT_EQ(Sent(),
              (std::vector<uint8_t>{38, 0, 0, 0, 0, 0x10, 6, 0, 0, 0, 3, 'a', 'b', 'c', 0}));
    for (uint8_t type : {0, 7, 12, 16}) {
        drv::TheLog().request.clear();
        EXPECT_EQ(tgxOutWrite(cnx, 0, 0x10, type, &number), -1) << int{type};
        EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_TYPE_CODE);
        EXPECT_TRUE(Sent().empty());
    }
}

// A space the driver cannot map is not asked of the target.
TEST_F(TgxReq, SpaceNotMappedIsNotSent) {
    EXPECT_EQ(tgxMibSpcSet(cnx, 0, 1, 2, 3, 4), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_DRV_OPERATION);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(tgxMibSpcSet(nullptr, 0, 1, 2, 3, 4), -1);
    EXPECT_EQ(dsysFctErrnoGet(), TGX_ERR_CNX);
}

}  // namespace tgx_req_var_test
