// Binary tables: layout with natural alignment and padding, the listing,
// fields and address lists, and the writing of a module's files.
#include <filesystem>

#include "toolchain/image/Dxi_BinTable.h"
#include "toolchain/image/Dxi_ModuleGenerator.h"
#include "toolchain/image/tests/ImageTestSupport.h"

namespace binary_table_test {

using namespace image_test;
namespace fs = std::filesystem;

// A table of kind 0 over the given items, encoded with data texts.
std::unique_ptr<dxi_CBinTable> Table(dri_CItemList items, uint8_t kind = 0) {
    auto table = std::make_unique<dxi_CBinTable>(kind);
    table->AttachItems(items);
    table->Encode(DXI_WRITE_TEXTS);
    return table;
}

// The texts of the list's items ("#" for a pad byte, "=" for a value).
std::vector<std::string> Shape(const dri_CItemList& items) {
    std::vector<std::string> shape;
    for (const auto& item : items) {
        if (item->GetTag() == DXI_TAG_TEXT)
            shape.push_back(item->GetText());
        else
            shape.push_back(item->GetTag() == DXI_TAG_BYTE && item->GetSize() == 1 &&
                                    item->GetByte() == 0
                                ? "#"
                                : "=");
    }
    return shape;
}

TEST(BinaryTableTest, ASingleValueStandsAtZeroAndTheTableEndsAligned) {
    ModelScope scope;
    auto table = Table(List(Comment("****** __T ******"), Short(0x0102)));
    EXPECT_EQ(table->GetBytes(), (Bytes{0x02, 0x01, 0, 0}));
    EXPECT_EQ(Shape(*table->GetItems()),
              (std::vector<std::string>{"****** __T ******", "=", "#", "#"}));
}

TEST(BinaryTableTest, ValuesStandOnTheirNaturalAlignment) {
    ModelScope scope;
    auto table = Table(List(Comment("****** __T ******"), Byte(0xAA), Comment("  * a"),
                            Long(0x11223344), Comment("  * b"), Short(0x5566),
                            std::make_unique<dri_CItemLongLong>(57, 8, 0x05060708, 0x01020304)));
    EXPECT_EQ(table->GetBytes(), (Bytes{0xAA, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 0x66, 0x55,
                                        0,    0, 8, 7, 6,    5,    4,    3,    2,    1}));
    // The pad bytes follow the value that needs them, ahead of its comment.
    EXPECT_EQ(Shape(*table->GetItems()),
              (std::vector<std::string>{"****** __T ******", "=", "", "#", "#", "#", "  * a", "=",
                                        "  * b", "=", "", "#", "#", "="}));
    // Encoding again gives the same bytes and adds no padding.
    const size_t items = table->GetItems()->size();
    table->Encode(DXI_WRITE_TEXTS);
    EXPECT_EQ(table->GetItems()->size(), items);
    EXPECT_EQ(table->GetSize(), 20u);
}

TEST(BinaryTableTest, TwoByteUnitsPadInUnits) {
    ModelScope scope(2, 0, 16, 2);
    scope.model.m_lSizeShort = 1;
    scope.model.m_lSizeLong = 2;
    scope.Apply();
    auto table = Table(List(Comment("****** __T ******"), Byte(0x7F, 2), Long(0x01020304)));
    EXPECT_EQ(table->GetBytes(), (Bytes{0x7F, 0, 0, 0, 4, 3, 2, 1}));
}

TEST(BinaryTableTest, EveryTableOfAListStartsOnTheMaximumAlignment) {
    ModelScope scope;
    auto table = Table(List(Comment("****** __A ******"), Byte(1), Comment("  * one"),
                            Comment("****** __B ******"), Short(2), Comment("  * two")));
    EXPECT_EQ(table->GetBytes(), (Bytes{1, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(Listing(*table),
              "****** __A ******\r\n"
              "0000 :  01 \r\n"
              "0001 :  00 00 00   * one\r\n\r\n\r\n"
              "****** __B ******\r\n"
              "0004 :  02 00   * two\r\n"
              "0006 :  00 00 \r\n\r\n\r\n");
}

TEST(BinaryTableTest, AListingLineHoldsSixteenBytes) {
    ModelScope scope;
    auto table = Table(List(Comment("****** __T ******"), DataText("ABCDEFGHIJKLMNOPQRST", 20)));
    EXPECT_EQ(Listing(*table, 4),
              "****** __T ******\r\n"
              "00000000 :  41 42 43 44 45 46 47 48  -  49 4A 4B 4C 4D 4E 4F 50 \r\n"
              "00000010 :  51 52 53 54 \r\n\r\n");
}

TEST(BinaryTableTest, TheListingShowsTheBytesAsTheModuleHoldsThem) {
    ModelScope scope(1, 1);
    auto table = Table(List(Comment("****** __T ******"), Short(0x1234, 4), Comment("  * value")));
    EXPECT_EQ(table->GetBytes(), (Bytes{0, 0, 0x12, 0x34}));
    EXPECT_EQ(Listing(*table), "****** __T ******\r\n0000 :  00 00 12 34   * value\r\n\r\n\r\n");
}

TEST(BinaryTableTest, FieldsAdvanceAndAlign) {
    struct Case {
        int width;
        uint32_t from;
        int32_t fieldClass;
        uint32_t to;
    };
    for (const Case& c : {Case{16, 1, DXI_FIELD_SHORT, 4}, Case{16, 1, DXI_FIELD_LONG, 8},
                          Case{16, 5, DXI_FIELD_LONGLONG, 16}, Case{16, 3, DXI_FIELD_BYTE, 4},
                          Case{16, 1, DXI_FIELD_ADDRESS, 4}, Case{32, 1, DXI_FIELD_ADDRESS, 8},
                          Case{16, 4, DXI_FIELD_LONG, 8}, Case{16, 3, 9, 3}}) {
        ModelScope scope(1, 0, c.width);
        uint32_t offset = c.from;
        dxi_CBinTable::AdvanceOffset(offset, c.fieldClass);
        EXPECT_EQ(offset, c.to) << c.from << " class " << c.fieldClass;
    }
    ModelScope scope;
    dxi_CBinTable table;
    uint32_t offset = 5;
    EXPECT_EQ(table.AlignOffset(offset, 4, true), 3u);
    EXPECT_EQ(offset, 8u);
    EXPECT_EQ(table.AlignOffset(offset, 4, true), 0u);
    EXPECT_EQ(Shape(*table.GetItems()), (std::vector<std::string>{"#", "#", "#", " "}));
}

TEST(BinaryTableTest, ValuesAddedByTag) {
    ModelScope scope(2);
    dxi_CBinTable table;
    EXPECT_EQ(table.AddValue(7, 9, DXI_TAG_FLAG)->GetSize(), 2);  // the character size
    EXPECT_EQ(table.AddValue(7, 4, DXI_TAG_SHORT)->GetTag(), DXI_TAG_SHORT);
    EXPECT_EQ(table.AddValue(7, 4, DXI_TAG_LONG)->GetLong(), 7u);
    EXPECT_EQ(table.AddValue(7, 4, DXI_TAG_CODE), nullptr);
    EXPECT_EQ(table.GetItems()->size(), 3u);
    EXPECT_EQ(table.GetItems()->front()->GetTag(), DXI_TAG_BYTE);
}

TEST(BinaryTableTest, AddressListsAndTheirTerminator) {
    ModelScope scope(1, 0, 32);
    dxi_CAddressList list("__LIST");
    uint32_t offset = 6;
    list.SetOffset(offset);
    EXPECT_EQ(offset, 6u);  // an empty list takes no room
    list.AddVariable(0x1000, "A");
    list.AddVariable(0x1004, "B");
    list.SetOffset(offset);
    EXPECT_EQ(list.GetOffset(), 6u);
    EXPECT_EQ(offset, 14u);
    dri_CItemList items;
    list.AddAddressItems(items);
    DXI_AddTerminator(items);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0]->GetTag(), DXI_TAG_LONG);
    EXPECT_EQ(items[0]->GetLong(), 0x1000u);
    EXPECT_EQ(items[3]->GetText(), "  * VA of : B");
    EXPECT_EQ(items[4]->GetLong(), 0u);
    EXPECT_EQ(items[5]->GetText(), "  * Terminator");
    EXPECT_EQ(items[5]->GetSize(), 14);

    ModelScope narrow;
    dri_CItemList shortItems;
    DXI_AddTerminator(shortItems);
    EXPECT_EQ(shortItems[0]->GetTag(), DXI_TAG_SHORT);
    EXPECT_EQ(shortItems[0]->GetSize(), 2);
}

TEST(BinaryTableTest, TablesOwnTheirItemsByKind) {
    for (uint8_t kind : {3, 5, 20, 26, 27, 31, 33, 38, 40, 46, 50, 52})
        EXPECT_FALSE(dxi_CBinTable::IsItemOwner(kind)) << int(kind);
    for (uint8_t kind : {0, 1, 29, 32, 39, 47, 53})
        EXPECT_TRUE(dxi_CBinTable::IsItemOwner(kind)) << int(kind);

    ModelScope scope;
    dri_CItemList borrowed = List(Comment("****** __T ******"), Long(1));
    auto borrowing = std::make_unique<dxi_CBinTable>(27);
    borrowing->AttachItems(borrowed);
    EXPECT_EQ(borrowing->GetItems(), &borrowed);
    borrowing.reset();
    EXPECT_EQ(borrowed.size(), 2u);  // left to its maker

    dri_CItemList handed = List(Long(1));
    dxi_CBinTable owning(1);
    owning.AttachItems(handed);
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(owning.GetItems()->size(), 1u);
}

TEST(BinaryTableTest, WritingKeepsTheModuleCheckSum) {
    ModelScope scope;
    dri_CItemList items = List(Comment("****** __T ******"));
    for (uint32_t k = 0; k < 8; ++k) items.push_back(Long(k == 6 ? 0xCAFEF00D : k));
    auto table = Table(std::move(items));
    std::FILE* file = std::tmpfile();
    EXPECT_TRUE(table->WriteTo(file));
    EXPECT_EQ(std::ftell(file), 32);
    EXPECT_EQ(table->GetModuleCheckSum(), 0xCAFEF00Du);
    dxi_CBinTable empty;
    EXPECT_TRUE(empty.WriteTo(file));
    EXPECT_EQ(std::ftell(file), 32);
    std::fclose(file);
}

class ModuleFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) / "dxi_module_file";
        fs::remove_all(folder);
        fs::create_directories(folder);
        module = (folder / "R1_Conf.xtc").string();
        listing = (folder / "R1_Conf.ttc").string();
        generator.AddTable(Table(List(Comment("****** __A ******"), Long(0x01020304))));
        generator.AddTable(Table(List(Comment("****** __B ******"), Short(5))));
    }
    void TearDown() override { fs::remove_all(folder); }
    int32_t Write() {
        return generator.WriteModuleFile(0, 2, module, listing, "module trace", "listing trace");
    }
    static void Stale(const std::string& path) { std::ofstream(path) << "old"; }

    ModelScope scope;
    dxi_CModuleGenerator generator;
    fs::path folder;
    std::string module, listing;
};

TEST_F(ModuleFileTest, TheModuleAndItsListingAreWritten) {
    Stale(module);
    EXPECT_EQ(Write(), DXI_FILE_WRITTEN);
    EXPECT_EQ(ReadBytes(module), (Bytes{4, 3, 2, 1, 5, 0, 0, 0}));
    EXPECT_EQ(ReadText(listing),
              "****** __A ******\r\n0000 :  04 03 02 01 \r\n\r\n"
              "****** __B ******\r\n0004 :  05 00 00 00 \r\n\r\n\r\n");
    EXPECT_FALSE(fs::exists(module + ".part"));
    EXPECT_EQ(generator.FindTable(0), generator.GetTables()[0].get());
    EXPECT_EQ(generator.FindTable(29), nullptr);
}

// The listing of a module that cannot be written is written all the same,
// over the one of an earlier build.
TEST_F(ModuleFileTest, AModuleFileThatCannotBeWrittenLeavesNoFileOfItsName) {
    Stale(module);
    Stale(listing);
    fs::create_directory(module + ".part");  // the file cannot be created
    TraceCapture trace("module_file_trace.txt");
    EXPECT_EQ(Write(), DXI_MODULE_NOT_WRITTEN);
    EXPECT_FALSE(fs::exists(module));
    ASSERT_TRUE(fs::exists(listing));
    EXPECT_NE(ReadText(listing), "old");
    EXPECT_NE(trace.Text().find("module trace"), std::string::npos);
}

TEST_F(ModuleFileTest, AListingThatCannotBeWrittenIsAFailureToo) {
    Stale(listing);
    fs::create_directory(listing + ".part");
    TraceCapture trace("listing_file_trace.txt");
    EXPECT_EQ(Write(), DXI_LISTING_NOT_WRITTEN);
    EXPECT_EQ(ReadBytes(module).size(), 8u);
    EXPECT_FALSE(fs::exists(listing));
    EXPECT_NE(trace.Text().find("listing trace"), std::string::npos);
}

// A module file holds the bytes of its tables one after the other, however
// many tables there are (more than one system write takes) and with empty
// tables among them, and each table keeps the module check sum it carries.
TEST(ModuleFileBytesTest, TheFileHoldsEveryTableInOrder) {
    struct Case {
        size_t tables;
        size_t emptyEvery;  // every n-th table has no bytes (0: none)
    };
    const fs::path folder = fs::path(::testing::TempDir()) / "dxi_module_bytes";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const Case& c : {Case{1, 0}, Case{3, 2}, Case{2500, 7}}) {
        ModelScope scope;
        dxi_CModuleGenerator generator;
        Bytes expected;
        for (size_t k = 0; k < c.tables; ++k) {
            if (c.emptyEvery != 0 && k % c.emptyEvery == 1) {
                generator.AddTable(std::make_unique<dxi_CBinTable>());
                continue;
            }
            dri_CItemList items = List(Comment("****** __T ******"));
            for (uint32_t v = 0; v < 8; ++v) items.push_back(Long(v == 6 ? 0xC0DE0000u + k : v));
            auto table = Table(std::move(items));
            expected.insert(expected.end(), table->GetBytes().begin(), table->GetBytes().end());
            generator.AddTable(std::move(table));
        }
        const std::string module = (folder / ("M" + std::to_string(c.tables) + ".xtc")).string();
        std::ofstream(module) << "a longer file of an earlier build, longer than one table";
        ASSERT_EQ(generator.WriteModuleFile(0, c.tables, module, "", "module trace", ""),
                  DXI_FILE_WRITTEN)
            << c.tables;
        EXPECT_EQ(ReadBytes(module), expected) << c.tables;
        EXPECT_FALSE(fs::exists(module + ".part")) << c.tables;
        for (size_t k = 0; k < c.tables; ++k)
            if (!generator.GetTables()[k]->GetBytes().empty())
                EXPECT_EQ(generator.GetTables()[k]->GetModuleCheckSum(), 0xC0DE0000u + k);
    }
    fs::remove_all(folder);
}

}  // namespace binary_table_test
