// "__DEFUSF" and "__DEFFBL" against bytes worked out by hand (2-byte shorts,
// 4-byte longs, 16-bit addresses, maximum alignment 4).
#include <deque>

#include "toolchain/image/Dxi_ClassTables.h"
#include "toolchain/image/tests/ImageTestSupport.h"

namespace class_tables_test {

using namespace image_test;

Bytes Cat(Bytes bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

dxi_FunctionMap Functions(std::initializer_list<std::pair<const char*, int32_t>> numbers) {
    dxi_FunctionMap map;
    for (const auto& [name, number] : numbers) map[name].m_lValue = number;
    return map;
}

TEST(DefUsfTableTest, FunctionsByNumberThenTheUserNames) {
    ModelScope scope;
    const dxi_FunctionMap standard = Functions({{"ABS", 3}, {"SQRT", 1}});
    const dxi_FunctionMap user = Functions({{"FUNC2", 2}, {"F1", 1}});
    dxi_CDefUsfTable table;
    table.SetUsedFunctions(&standard, &user);
    EXPECT_EQ(table.Create(), 0);
    EXPECT_EQ(table.GetKind(), DXI_KIND_DEFUSF);
    // Standard list at 8 (two numbers and a terminator), user list at 14 (two
    // records and a terminator of 4 bytes), the names at 26 and 29.
    const Bytes expected =
        Cat({2, 0, 2, 0, 8, 0, 14, 0, 1, 0, 3, 0, 0, 0, 1, 0, 26, 0, 2, 0, 29, 0, 0, 0, 0, 0},
            std::string("F1\0FUNC2\0\0", 10));
    EXPECT_EQ(table.GetBytes(), expected);
    const std::string listing = Listing(table);
    EXPECT_NE(listing.find("01 00   * Standard function number of : SQRT"), std::string::npos);
    EXPECT_NE(listing.find("1D 00   * Offset -> user function name"), std::string::npos);
    EXPECT_NE(listing.find("  * User function name : FUNC2"), std::string::npos);
}

TEST(DefUsfTableTest, WithoutUserFunctionsOnlyTheTerminator) {
    ModelScope scope;
    const dxi_FunctionMap standard = Functions({{"ABS", 3}});
    dxi_CDefUsfTable table;
    table.SetUsedFunctions(&standard, nullptr);
    table.Create();
    EXPECT_EQ(table.GetBytes(), (Bytes{1, 0, 0, 0, 8, 0, 12, 0, 3, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(DefUsfTableTest, NameOffsetsHoldAcrossAGapInTheUserNumbers) {
    ModelScope scope;
    const dxi_FunctionMap user = Functions({{"F1", 1}, {"F3", 3}});
    dxi_CDefUsfTable table;
    table.SetUsedFunctions(nullptr, &user);
    table.Create();
    // Three user records and the terminator from 10: the names at 26, then
    // the empty name of number 2 at 29 and "F3" at 30.
    const Bytes expected =
        Cat({0, 0, 2, 0, 8, 0, 10, 0, 0, 0, 1, 0, 26, 0, 0, 0, 29, 0, 3, 0, 30, 0, 0, 0, 0, 0},
            std::string("F1\0\0F3\0\0\0\0", 10));
    EXPECT_EQ(table.GetBytes(), expected);
    EXPECT_EQ(table.GetUserNameOffsets(), (std::vector<uint32_t>{0, 26, 29, 30}));
}

// Class records as the linker keeps them, by name.
class DefFblTableTest : public ::testing::Test {
protected:
    Dlk_CBlockType& Record(dxi_BlockTypeMap& map, const std::string& name, int32_t number,
                           int16_t listing,
                           std::initializer_list<std::pair<const char*, int32_t>> instances) {
        records.push_back(std::make_unique<Dlk_CBlockType>());
        Dlk_CBlockType& record = *records.back();
        record.m_strName = name;
        record.m_lNumber = number;
        record.m_sKind = listing;
        for (const auto& [instance, address] : instances) {
            record.m_instances.push_back(std::make_unique<Dlk_CInstance>());
            record.m_instances.back()->m_strName = instance;
            record.m_instances.back()->m_lOffset = address;
        }
        map[name] = &record;
        return record;
    }

    ModelScope scope;
    std::deque<std::unique_ptr<Dlk_CBlockType>> records;
    dxi_BlockTypeMap standard, user;
};

TEST_F(DefFblTableTest, ClassListsInstanceListsAndUserNames) {
    Record(standard, "TON", 2, 1, {{"T1", 0x100}, {"T2", 0x104}});
    Record(standard, "CTU", 1, 0, {{"C1", 0x200}});  // instances not listed
    Record(standard, "EXC", 5, 1, {}).m_lFlag = 1;   // kept out
    Record(user, "UFB", 1, 1, {{"U1", 0x300}});
    Dlk_CBlockType& sfc = Record(user, "SFCB", 9, 1, {{"S1", 0x400}});
    sfc.m_lFlag = 1;  // an SFC block: only in the SFC list
    sfc.m_lSecondFlag = 1;
    sfc.m_lSecondNumber = 4;
    sfc.m_lThird = 7;
    sfc.m_lFurther1 = 1;

    dxi_CDefFblTable table;
    table.SetUsedClasses(&standard, &user);
    EXPECT_EQ(table.Prepare(), 0);
    EXPECT_EQ(table.Create(), 0);
    EXPECT_EQ(table.GetKind(), DXI_KIND_DEFFBL);
    EXPECT_TRUE(table.HasSfcClasses());
    // Lists at 12 (records of 8), 36 (records of 12) and 60 (records of 12);
    // instance lists at 84: TON's two, UFB's at 88, SFCB's at 90, the
    // terminator; UFB's name at 94.
    const Bytes expected = Cat({2,    0,    1,    0,    12,   0,    36,   0,  1,  0, 60, 0, 1,
                                0,    1,    0,    0,    0,    0,    0,        // CTU
                                2,    0,    2,    0,    84,   0,    0,    0,  // TON
                                0,    0,    0,    0,    0,    0,    0,    0,  // terminator
                                94,   0,    0,    0,    1,    0,    1,    0,  88, 0, 0,  0,  // UFB
                                0,    0,    0,    0,    0,    0,    0,    0,  0,  0, 0,  0, 4,
                                0,    7,    0,    1,    0,    1,    0,    90, 0,  0, 0,  // SFCB
                                0,    0,    0,    0,    0,    0,    0,    0,  0,  0, 0,  0, 0x00,
                                0x01, 0x04, 0x01, 0x00, 0x03, 0x00, 0x04, 0,  0},
                               std::string("UFB\0\0\0", 6));
    EXPECT_EQ(table.GetBytes(), expected);
    const std::string listing = Listing(table);
    EXPECT_NE(listing.find("  * Standard function block class number of : CTU"), std::string::npos);
    EXPECT_NE(listing.find("  * Reserved 16 bits: (bit 0 = IsEcc, bits 1-15 = not used)"),
              std::string::npos);
    EXPECT_NE(listing.find("  * VA of : S1"), std::string::npos);
    EXPECT_NE(listing.find("  * User FB name : UFB"), std::string::npos);
}

TEST_F(DefFblTableTest, WithoutUserAndSfcClassesTheirTerminatorsStay) {
    Record(standard, "TON", 2, 1, {{"T1", 0x100}});
    dxi_CDefFblTable table;
    table.SetUsedClasses(&standard, nullptr);
    table.Prepare();
    table.Create();
    EXPECT_FALSE(table.HasSfcClasses());
    Bytes expected{1, 0, 0, 0, 12, 0, 28, 0, 0, 0, 40, 0, 2, 0, 1, 0, 52, 0, 0, 0};
    expected.insert(expected.end(), 8 + 12 + 12, 0);      // the three terminators
    expected.insert(expected.end(), {0x00, 0x01, 0, 0});  // T1, the terminator
    EXPECT_EQ(table.GetBytes(), expected);
}

TEST(FbClassEntryTest, AUserClassKeepsItsWholeInstanceListOffset) {
    ModelScope scope(1, 0, 32);
    dxi_CUserFbClass entry("BIG");
    entry.AddVariable(0x10000, "I");
    uint32_t at = 0x12345;
    entry.SetOffset(at);
    dri_CItemList items;
    uint32_t offset = 0;
    entry.WriteEntry(items, offset, 4);
    EXPECT_EQ(offset, 12u);
    EXPECT_EQ(Emit(items), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x45, 0x23, 0x01, 0}));
}

TEST(FbClassEntryTest, TheStandardFormWithoutOffsetPadsToTheEntryAlignment) {
    ModelScope scope(1, 0, 16, 8);
    dxi_CStdFbClass entry("TON");
    entry.m_lClassNumber = 2;
    entry.m_lNbInstances = 3;
    dri_CItemList items;
    uint32_t offset = 0;
    entry.WriteEntryWithoutOffset(items, offset, 8);
    dxi_CStdFbClass().WriteListEndWithoutOffset(items, offset, 8);
    EXPECT_EQ(offset, 16u);
    EXPECT_EQ(Emit(items), (Bytes{2, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace class_tables_test
