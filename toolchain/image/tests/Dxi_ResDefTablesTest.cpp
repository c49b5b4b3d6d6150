// The resource definition tables that make their own items: "__MAIN" of
// the configuration module, "__RES_BLKS_ALLOC", "__DEFVAR" and "__RETAIN".
#include <deque>

#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/image/Dxi_PouCodeTable.h"
#include "toolchain/image/Dxi_ResDefLists.h"
#include "toolchain/image/Dxi_ResDefTables.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "toolchain/linker/Dlk_Records.h"
#include "toolchain/linker/Dxi_Header.h"

namespace res_def_tables_test {

using namespace image_test;

// Spreads each value over four bytes, lowest byte first, whatever the host's own byte order:
// 0x0400 becomes 0, 4, 0, 0. Expected tables can thus be written as numbers.
Bytes LongBytes(std::initializer_list<uint32_t> values) {
    Bytes bytes;
    for (uint32_t v : values)
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(v >> (8 * k)));
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// The address width in bytes has to match the model of the table: the default of 2 suits 16-bit
// addresses, and the tests run at both widths pass the width divided by 8.
bool ListingHas(const dxi_CBinTable& table, const std::string& line, int32_t addressBytes = 2) {
    return Listing(table, addressBytes).find(line) != std::string::npos;
}

// A module of the resource "RES1": tables of given kinds and byte sizes,
// stand-ins for the tables other parts of the image build.
class ResourceModuleTest : public ::testing::Test {
protected:
    // The identity is set through a static call and outlives the test, so it has to be in place
    // before a header is made, and TearDown blanks it for the tests that follow.
    void SetUp() override { dxi_CHeader::SetIdentity("T", 1, 0, 0, "RES1"); }
    void TearDown() override { dxi_CHeader::SetIdentity("", 0, 0, 0, ""); }

    // A stand-in of `count` bytes, or of `count` longs.
    void AddStandIn(uint8_t kind, int count, bool longs = false) {
        // The new list goes into the fixture before it is filled, because the table made from it
        // below keeps using that list and not a copy.
        lists.emplace_back();
        // With `longs` each item takes four bytes, so a count of 2 gives 8 bytes; without it the
        // count is the byte size.
        for (int k = 0; k < count; ++k)
            lists.back().push_back(longs ? Long(static_cast<uint32_t>(k))
                                         : Byte(static_cast<uint8_t>(k)));
        auto table = std::make_unique<dxi_CItemListTable>(kind);
        table->CreateFromList(lists.back());
        tables.push_back(std::move(table));
    }

    ModelScope scope;
    // A deque leaves its elements where they are when it grows at the end. A vector would move the
    // lists and leave earlier tables pointing at freed ones.
    std::deque<dri_CItemList> lists;  // the lists the stand-ins borrow
    // Declared after the lists, so it is destroyed first: no table outlives the list it borrows.
    dxi_CTableList tables;
};

// An address is the sum of the sizes of the tables ahead of it, so the order in which the tables
// are added decides the expected numbers. Adding, resizing or moving one shifts every address
// behind it.
TEST_F(ResourceModuleTest, MainHoldsTheAddressOfEachTableOfTheModule) {
    tables.push_back(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
    // The list owns the table; the raw pointer stays good while more tables are added, since only
    // the owning pointers can move. "__MAIN" stands directly behind the header and counts its own
    // 48 bytes.
    auto* main = static_cast<dxi_CConfMainTable*>(
        tables.emplace_back(std::make_unique<dxi_CConfMainTable>()).get());
    const std::pair<uint8_t, int> standIns[] = {
        {DXI_KIND_RES_BLKS_ALLOC, 12}, {DXI_KIND_DEFRES, 20}, {21, 8}, {24, 8},
        {DXI_KIND_DEFFCNV, 4},         {DXI_KIND_DEFVAR, 40}, {9, 8},  {10, 16},
        {DXI_KIND_RETAIN, 12},         {DXI_KIND_KVB, 4}};
    for (const auto& [kind, bytes] : standIns) AddStandIn(kind, bytes);
    // "__DEFIO" counts with the size its I/O data announces (24 units).
    dri_CItemList io = List(Comment("****** __DEFIO ******"), Long(1), Long(24));
    auto defIo = std::make_unique<dxi_CDefIoTable>();
    // SetIoData takes the last long, 24, off the list as the announced size. CreateFromValue is
    // not called here, so the addresses behind this table depend on that announcement alone.
    defIo->SetIoData(io);
    tables.push_back(std::move(defIo));
    AddStandIn(DXI_KIND_DEFHIE, 8);
    AddStandIn(DXI_KIND_DEFPROG, 4);

    uint32_t defIoAddress = 0;
    // Runs once the whole module is in the list, as a table added later would have no address in
    // "__MAIN".
    EXPECT_EQ(main->CreateWithResult(tables, defIoAddress), 0);
    // Header of "RES1" / "RESCONF_MODULE": 84 bytes; "__MAIN": 12 longs.
    EXPECT_EQ(main->GetSize(), 48u);
    EXPECT_EQ(main->GetBytes().size(), 48u);
    EXPECT_EQ(defIoAddress, 264u);
    // From 84 + 48 = 132 the sizes add up: 132 + 12 = 144, 144 + 20 = 164, and so on. The slots do
    // not follow module order: "__RETAIN", at 248, comes last. The table of kind 10 at 232 has no
    // slot, yet its 16 bytes still move "__RETAIN" from 232 to 248.
    EXPECT_EQ(main->GetBytes(),
              LongBytes({132, 144, 164, 172, 180, 184, 224, 260, 264, 288, 296, 248}));
    EXPECT_TRUE(ListingHas(*main,
                           "****** __MAIN ******\r\n0000 :  84 00 00 00   * Address of "
                           "__RES_BLKS_ALLOC\r\n0004 :  90 00 00 00   * Address of __DEFRES\r\n"));
    EXPECT_TRUE(ListingHas(*main, "0020 :  08 01 00 00   * Address of __DEFIO\r\n"));
    EXPECT_TRUE(ListingHas(*main, "  * Address of __RETAIN\r\n"));
}

// Sizes are given in bytes but addresses in memory units, so with two bytes a unit each address is
// half the byte offset: (168 + 96) / 2 = 132.
TEST_F(ResourceModuleTest, MainOfAModuleWithoutSomeTablesInMemoryUnits) {
    scope.model.m_cUnitFactor = 2;
    scope.Apply();
    tables.push_back(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
    auto* main = static_cast<dxi_CConfMainTable*>(
        tables.emplace_back(std::make_unique<dxi_CConfMainTable>()).get());
    AddStandIn(DXI_KIND_DEFRES, 8);
    // Starts at a value that is not zero, so that an untouched result can be told from one set to
    // zero.
    uint32_t defIoAddress = 7;
    main->CreateWithResult(tables, defIoAddress);
    // Two bytes a unit: header 168 bytes, "__MAIN" 12 longs of 4 units.
    EXPECT_EQ(main->GetSize(), 96u);
    EXPECT_EQ(main->GetSize(), main->GetBytes().size());
    EXPECT_EQ(defIoAddress, 7u);  // no "__DEFIO": nothing to give back
    // The title is item 0 and each slot is a long followed by its comment, so slot k is item 1 +
    // 2k: "__DEFIO", slot 8, is item 17. An absent table keeps its slot with a zero, so the later
    // slots do not move up.
    const dri_CItemList& items = *main->GetItems();
    EXPECT_EQ(items[1]->GetLong(), 0u);    // no "__RES_BLKS_ALLOC"
    EXPECT_EQ(items[3]->GetLong(), 132u);  // "__DEFRES" at byte 264
    EXPECT_EQ(items[17]->GetLong(), 0u);   // no "__DEFIO"
}

// Two POU modules as the POU module generator leaves them.
class PouModulesTest : public ResourceModuleTest {
protected:
    // The order matters: CreateHeaders expects the POU's main table directly behind the header.
    // The POU name is handed to the code table alone, and the listing of the allocation table
    // shows it from there.
    void AddModule(const std::string& pou, bool link) {
        const size_t header = tables.size();
        tables.push_back(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
        AddPlain(DXI_KIND_POU_MAIN, 4);
        if (link) AddPlain(DXI_KIND_LINK, 2);
        // Three codes of two bytes make 6 bytes, which count as 8 in the module size.
        lists.push_back(List(Code(1), Code(2), Code(3)));
        auto code = std::make_unique<dxi_CPouCodeTable>(DXI_KIND_POU_CODE, pou, 1);
        code->CreateFromList(lists.back());
        tables.push_back(std::move(code));
        AddPlain(DXI_KIND_STEPPING, 2);
        headers.push_back(header);
    }
    // Called after the last AddModule, since each header is made from the complete table list.
    // Positions are kept from AddModule, where each header was the next table to be added.
    void CreateHeaders() {
        for (size_t at : headers)
            tables[at]->CreateHeader(1, DXI_MODULE_POU, tables, tables[at + 1].get());
    }
    static std::unique_ptr<dri_CItem> Code(uint32_t code) {
        return std::make_unique<dri_CItemCode>(code, 2);
    }
    void AddPlain(uint8_t kind, int longs) { AddStandIn(kind, longs, true); }

    std::vector<size_t> headers;
};

// Four 16-bit fields come first: two counts and two offsets. The POU sizes start at 8 with an
// entry for POU 0, which is zero; with two POUs and a terminator that is four longs, so the data
// block sizes start at 8 + 16 = 24.
TEST_F(PouModulesTest, BlocksToAllocateAreThePouModulesAndTheDataBlocks) {
    AddModule("MAIN", false);
    AddModule("P2", true);
    // The headers must exist before the table is made, because their 80 and 76 bytes are part of
    // the block sizes: 80 + 16 + 8 + 8 = 112 for MAIN and 76 + 16 + 8 + 8 + 8 = 116 for P2.
    CreateHeaders();
    dxi_CResBlksAllocTable table;
    EXPECT_EQ(table.CreateFromQuad(2, 2, {100, 200}, tables), 0);
    // MAIN: header 80, "__MAIN" 16, code 8, stepping 8. P2: header 76,
    // "__MAIN", link 8, code and the stepping table its file holds too.
    EXPECT_EQ(table.GetBytes(),
              Concat({Bytes{2, 0, 2, 0, 8, 0, 24, 0}, LongBytes({0, 112, 116, 0, 100, 200, 0})}));
    const std::string listing = Listing(table);
    EXPECT_NE(listing.find("0000 :  02 00   * Number of POU\r\n"), std::string::npos);
    EXPECT_NE(listing.find("0006 :  18 00   * Offset -> data block\r\n"), std::string::npos);
    EXPECT_NE(listing.find("0008 :  00 00 00 00   * size of POU 0\r\n"
                           "000C :  70 00 00 00   * size of MAIN\r\n"
                           "0010 :  74 00 00 00   * size of P2\r\n"
                           "0014 :  00 00 00 00   * POUs size terminated\r\n"
                           "0018 :  64 00 00 00   * size of data block 1\r\n"
                           "001C :  C8 00 00 00   * size of data block 2\r\n"
                           "0020 :  00 00 00 00   * Data blocks size terminated\r\n"),
              std::string::npos);
}

// Even with nothing to allocate, the entry of POU 0 and both terminators are written: 8 + 2 * 4 =
// 16 is where the data block terminator stands.
TEST_F(PouModulesTest, WithoutDataBlocksTheirOffsetIsThatOfTheTerminator) {
    dxi_CResBlksAllocTable table;
    table.CreateFromQuad(0, 0, {}, tables);
    EXPECT_EQ(table.GetBytes(), Concat({Bytes{0, 0, 0, 0, 8, 0, 16, 0}, LongBytes({0, 0, 0})}));
    EXPECT_TRUE(ListingHas(table, "0010 :  00 00 00 00   * Data blocks size terminated"));
}

// "__DEFVAR" with its values, for 16-bit and 32-bit addresses.
struct DefVarCase {
    int addressWidth;
    Bytes bytes;
};

class DefVarTest : public ::testing::TestWithParam<DefVarCase> {};

TEST_P(DefVarTest, TheVariableAreaAndTheCallStackDepth) {
    ModelScope scope(1, 0, GetParam().addressWidth);
    dxi_CDefVarTable table;
    // These members are inputs that CreateFromSizes reads, so they are set before the call. Three
    // functions and two block levels give the call stack depth of 5; the other 5 in the expected
    // bytes is an argument of the call.
    table.m_lNbFunctions = 3;
    table.m_lMaxFbLevel = 2;
    table.m_ulPouStatusVa = 0x1000;
    table.m_ulSteppingInfoVa = 0x1100;
    table.m_ulPouStatusSize = 0x20;
    table.m_ulSteppingInfoSize = 0x40;
    EXPECT_EQ(table.CreateFromSizes(0x400, 0x800, 0x500, 0x600, 5, 6), 0);
    EXPECT_EQ(table.GetBytes(), GetParam().bytes);
    EXPECT_TRUE(
        ListingHas(table, "05 00 00 00   * Call stack deepness -> Nb fct=<3>  FB max level=<2>\r\n",
                   GetParam().addressWidth / 8));
    EXPECT_TRUE(ListingHas(table, "  * Stepping info size\r\n", GetParam().addressWidth / 8));
}

// Six fields follow the address width, the first four and the two status and stepping addresses;
// the rest are longs at both widths. The table is therefore 48 bytes with 16-bit addresses and 60
// with 32-bit ones.
INSTANTIATE_TEST_SUITE_P(
    AddressWidths, DefVarTest,
    ::testing::Values(DefVarCase{16, Concat({Bytes{0, 4, 0, 8, 0, 5, 0, 6}, LongBytes({5, 6, 5}),
                                             Bytes{0, 0x10, 0, 0x11},
                                             LongBytes({0x20, 0x40, 0, 0, 0, 0})})},
                      DefVarCase{32, Concat({LongBytes({0x400, 0x800, 0x500, 0x600, 5, 6, 5, 0x1000,
                                                        0x1100, 0x20, 0x40, 0, 0, 0, 0})})}));

// "__RETAIN": the header, the description field, the block entries and
// the CRC of the entries.
struct RetainCase {
    int addressWidth;
    int alignEntries;
    // 4 bytes of CRC, 128 of description and the count put the offset field at 134. With 32-bit
    // addresses two pads move it to 136, so the entries start at 140 and not at 136.
    size_t entriesAt;  // offset of the first entry
    Bytes entries;     // the entries and terminators, with their pads
    uint32_t crc;      // over 3 address fields per block from the first entry
};

class RetainTest : public ::testing::TestWithParam<RetainCase> {};

TEST_P(RetainTest, BlocksWithTheirCrc) {
    ModelScope scope(1, 0, GetParam().addressWidth);
    scope.model.m_lAlignEntries = GetParam().alignEntries;
    const std::vector<Dlk_CAddressRange> blocks = {{0x200, 3}, {0x300, 5}};
    dxi_CRetainTable table;
    EXPECT_EQ(table.CreateFromObject(&blocks, "RAM"), 0);
    const Bytes& b = table.GetBytes();
    const size_t at = GetParam().entriesAt;
    // Stops the test on a short table before the reads below, which index the bytes unchecked. The
    // comparison up to the end of the table then also rules out surplus bytes.
    ASSERT_GE(b.size(), at + GetParam().entries.size());
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), LongBytes({GetParam().crc}));
    EXPECT_EQ(table.GetCrc(), GetParam().crc);
    EXPECT_EQ(std::string(b.begin() + 4, b.begin() + 8), std::string("RAM\0", 4));
    // The rest of the 128-byte description field is zero, so a short text leaves nothing undefined
    // in the table.
    EXPECT_EQ(Bytes(b.begin() + 8, b.begin() + 132), Bytes(124, 0));
    EXPECT_EQ(b[132], 2);  // number of blocks
    const size_t offsetAt = GetParam().addressWidth == 16 ? 134 : 136;
    EXPECT_EQ(b[offsetAt] | b[offsetAt + 1] << 8, static_cast<int>(at));
    EXPECT_EQ(Bytes(b.begin() + static_cast<std::ptrdiff_t>(at), b.end()), GetParam().entries);
    const int32_t addressBytes = GetParam().addressWidth / 8;
    EXPECT_TRUE(ListingHas(table, "  * Memory location description\r\n", addressBytes));
    EXPECT_TRUE(ListingHas(table, "  * Block size (bytes)\r\n", addressBytes));
}

// An entry is the block's index, its address and its size, each as wide as an address: block 1 at
// 0x300 with 5 bytes gives 1, 0, 0, 3, 5, 0 in the 16-bit layout. An entry of zeros ends the list.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RetainTest,
    ::testing::Values(
        RetainCase{16, 0, 136, Bytes{0, 0, 0, 2, 3, 0, 1, 0, 0, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                   0x83F09D93u},
        RetainCase{32, 0, 140, LongBytes({0, 0x200, 3, 1, 0x300, 5, 0, 0, 0}), 0xEA48AF10u},
        // Entries on the maximum alignment: two pad bytes behind each.
        RetainCase{16, 1, 136,
                   Bytes{0, 0, 0, 2, 3, 0, 0, 0, 1, 0, 0, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                   0xAF434C60u}));

// A null block list is accepted and gives a count of zero and a CRC of zero. The offset still
// points at 136, where the terminating entry and its pads fill 8 bytes.
TEST(RetainTableTest, WithoutBlockListNoCrc) {
    ModelScope scope;
    dxi_CRetainTable table;
    table.CreateFromObject(nullptr, "");
    const Bytes& b = table.GetBytes();
    ASSERT_EQ(b.size(), 144u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), LongBytes({0}));
    EXPECT_EQ(b[132], 0);
    EXPECT_EQ(b[134], 136);
    EXPECT_EQ(Bytes(b.begin() + 136, b.end()), Bytes(8, 0));
    const std::string listing = Listing(table);
    size_t terminators = 0;
    for (size_t at = listing.find("  * Terminator"); at != std::string::npos;
         at = listing.find("  * Terminator", at + 1))
        ++terminators;
    // One comment for each of the three fields of the terminating entry.
    EXPECT_EQ(terminators, 3u);
}

}  // namespace res_def_tables_test
