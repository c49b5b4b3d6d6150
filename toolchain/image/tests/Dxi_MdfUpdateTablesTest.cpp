// The tables of the on-line modification module: the standard function
// block classes that are new or get new instances, and the changed I/O
// elements, against their bytes and listings.
#include "toolchain/image/Dxi_MdfUpdateTables.h"
#include "toolchain/image/tests/Dxi_MdfUpdateFixture.h"
#include "toolchain/image/tests/ImageTestSupport.h"

namespace mdf_update_tables_test {

using namespace image_test;

using mdf_update_fixture::BlockTypes;

dxi_NumberMap Changes(
    std::initializer_list<std::pair<uint16_t, std::pair<int32_t, int32_t>>> changes) {
    dxi_NumberMap map;
    for (const auto& [key, change] : changes) {
        map[key].m_lIndex = change.first;
        map[key].m_lBits = change.second;
    }
    return map;
}

// A class new to the change, one with new instances, one in both, and one
// whose instances are not listed.
TEST(MdfDefStdFblTest, NewClassesAndClassesWithNewInstances) {
    ModelScope scope;
    BlockTypes types;
    dxi_BlockTypeMap created, instances;
    types.Add(created, "TON", 5);
    types.Add(created, "CTU", 2);
    types.Add(instances, "TON", 5, {{"T1", 0x0500}, {"T2", 0x0508}});
    types.Add(instances, "R_TRIG", 1, {{"RT", 0x0520}});
    types.Add(instances, "BLINK", 7, {{"B1", 0x0530}}, 0);
    TraceCapture trace("mdf_defstdfbl_trace.txt");

    DXI_CMdfDefStdFbl table(&created, &instances);
    ASSERT_EQ(table.Prepare(), 1);
    EXPECT_EQ(table.Create(), 0);
    EXPECT_EQ(table.GetKind(), DXI_KIND_MDF_UPDSTDFBL);
    EXPECT_EQ(table.GetBytes(),
              (Bytes{// 2 new classes at 8, 2 classes with new instances at 20
                     2, 0, 8, 0, 2, 0, 20, 0,
                     // CTU (no new instance), TON (2), terminator
                     2, 0, 0, 0, 5, 0, 2, 0, 0, 0, 0, 0,
                     // R_TRIG: 1 instance listed at 44; TON: 2 at 46
                     1, 0, 1, 0, 44, 0, 0, 0, 5, 0, 2, 0, 46, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     // RT, T1, T2, terminator
                     0x20, 0x05, 0x00, 0x05, 0x08, 0x05, 0, 0}));
    EXPECT_EQ(trace.Text(),
              "DXI_CMdfDefStdFbl::_MakeDataFromLinker -> not found the class: CTU\r\n");
    const std::string listing = Listing(table);
    for (const char* line :
         {"****** __MDF_UPDSTDFBL ******", "  * Number of new used standard function block classes",
          "  * Standard function block class number of : CTU", "  * VA of : T2",
          "  * Offset -> standard FB instance list"})
        EXPECT_NE(listing.find(line), std::string::npos) << line;
    EXPECT_EQ(listing.find("B1"), std::string::npos);
}

// Entries on the maximum alignment; a new class without instance map.
TEST(MdfDefStdFblTest, EntriesOnTheMaximumAlignment) {
    ModelScope scope(1, 0, 16, 8);
    scope.model.m_lAlignEntries = 1;
    scope.Apply();
    BlockTypes types;
    dxi_BlockTypeMap created, none;
    types.Add(created, "CTU", 2);
    TraceCapture trace("mdf_defstdfbl_align_trace.txt");

    DXI_CMdfDefStdFbl table(&created, &none);
    ASSERT_EQ(table.Prepare(), 1);
    table.Create();
    Bytes expected{1, 0, 8, 0, 0, 0, 24, 0, 2, 0, 0, 0};
    expected.resize(40, 0);
    EXPECT_EQ(table.GetBytes(), expected);
    EXPECT_EQ(trace.Text(), "DXI_CMdfDefStdFbl::_MakeDataFromLinker -> Instance map empty\r\n");
}

TEST(MdfDefStdFblTest, NothingToListIsNotPrepared) {
    ModelScope scope;
    BlockTypes types;
    dxi_BlockTypeMap none, unlisted;
    types.Add(unlisted, "BLINK", 7, {{"B1", 0x0530}}, 0);
    DXI_CMdfDefStdFbl table(&none, &unlisted);
    EXPECT_EQ(table.Prepare(), 0);
    EXPECT_EQ(DXI_CMdfDefStdFbl(nullptr, nullptr).Prepare(), 0);
}

TEST(MdfIoParamTableTest, ListsOfChangedElements) {
    ModelScope scope;
    const dxi_NumberMap drivers = Changes({{3, {2, 4}}});
    const dxi_NumberMap complexDevices;
    const dxi_NumberMap simpleDevices = Changes({{1, {0, 1}}, {7, {5, 24}}});
    dxi_CMdfIoParamTable table(&drivers, &complexDevices, &simpleDevices);
    EXPECT_EQ(table.Create(), 0);
    EXPECT_EQ(table.GetKind(), DXI_KIND_MDF_IOPARAM);
    // One driver at 12, no complex device (offset 0), two simple devices at 20.
    EXPECT_EQ(table.GetBytes(), (Bytes{1, 0, 12, 0, 0,  0, 0, 0, 2, 0, 20, 0,  //
                                       2, 0, 0,  0, 4,  0, 0, 0,               //
                                       0, 0, 0,  0, 1,  0, 0, 0,               //
                                       5, 0, 0,  0, 24, 0, 0, 0}));
    const std::string listing = Listing(table);
    for (const char* line :
         {"****** __MDF_IOPARAM ******", "  * Index of the modified driver in __DEFIO_DRV",
          "  * OEM parameters of channel",
          "  * Index of the modified simple device in __DEFIO_SPLDVC", "  * Wired I/O variables",
          "  * Reserved"})
        EXPECT_NE(listing.find(line), std::string::npos) << line;
    // A mask of several changes has no comment of its own.
    EXPECT_NE(listing.find("18 00 00 00 \r\n"), std::string::npos) << listing;
}

TEST(MdfIoParamTableTest, EntriesOnTheMaximumAlignment) {
    ModelScope scope(1, 0, 16, 8);
    scope.model.m_lAlignEntries = 1;
    scope.Apply();
    const dxi_NumberMap drivers = Changes({{0, {2, 16}}});
    dxi_CMdfIoParamTable table(&drivers, nullptr, nullptr);
    table.Create();
    EXPECT_EQ(table.GetBytes(), (Bytes{1, 0, 12, 0, 0,  0, 0, 0, 0, 0, 0, 0,  //
                                       2, 0, 0,  0, 16, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace mdf_update_tables_test
