// The module header: its fields, sizes and offsets, the names by module
// kind, and the module check sum over the data block.
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "toolchain/linker/Dxi_Header.h"

namespace module_header_test {

using namespace image_test;

// The check sum the target computes: reflected, constant 0xA000A001, start
// 0xFFFFFFFF, no final inversion.
uint32_t TargetCrc(const Bytes& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? (crc >> 1) ^ 0xA000A001u : crc >> 1;
    }
    return crc;
}

uint32_t LongAt(const Bytes& bytes, size_t at, bool swapped = false) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k)
        v |= static_cast<uint32_t>(bytes.at(at + k)) << (8 * (swapped ? 3 - k : k));
    return v;
}

std::string TextAt(const Bytes& bytes, size_t at, size_t size) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
}

// A resource image's header values and the module of a header and two tables.
class ModuleHeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dri_CItemList headerData;
        headerData.push_back(std::make_unique<dri_CItemText>(DXI_TAG_TEXT, 10, "SIMULATOR", 0));
        for (uint32_t v : {8u, 0x5F000001u, 12u, 3u}) headerData.push_back(Long(v));
        dxi_CHeader::SetIdentityFromHeaderData(headerData, "RES1");
        dxi_CModuleHeader::SetResourceCheckSum(0xABCD1234);
    }
    void TearDown() override {
        dxi_CHeader::SetIdentity("", 0, 0, 0, "");
        dxi_CModuleHeader::SetResourceCheckSum(0);
    }
    dxi_CModuleHeader* AddModule(dxi_CTableList& tables) {
        auto header = std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER);
        dxi_CModuleHeader* added = header.get();
        tables.push_back(std::move(header));
        for (uint32_t v : {0x11111111u, 0x22222222u}) {
            auto table = std::make_unique<dxi_CBinTable>(9);
            table->NewItemList() = List(Comment("****** __INITVAR ******"), Long(v), Short(7));
            table->Encode(DXI_WRITE_TEXTS);
            tables.push_back(std::move(table));
        }
        return added;
    }
    Bytes DataBlock(const dxi_CTableList& tables, size_t from, size_t to) {
        Bytes bytes;
        for (size_t k = from; k < to; ++k)
            bytes.insert(bytes.end(), tables[k]->GetBytes().begin(), tables[k]->GetBytes().end());
        return bytes;
    }
};

TEST_F(ModuleHeaderTest, TheHeaderOfAConstantsModule) {
    ModelScope scope;  // 1-byte characters, 4-byte longs, unit 1, maximum alignment 4
    dxi_CTableList tables;
    dxi_CModuleHeader* header = AddModule(tables);
    const dxi_CBinTable* first = tables[1].get();

    int32_t nameOffset = 0, moduleNameOffset = 0;
    EXPECT_EQ(dxi_CModuleHeader::GetHeaderSize(DXI_MODULE_CONSTANTS, tables, first, &nameOffset,
                                               &moduleNameOffset),
              88);
    EXPECT_EQ(nameOffset, 64);
    EXPECT_EQ(moduleNameOffset, 69);
    EXPECT_EQ(header->CreateHeader(0, DXI_MODULE_CONSTANTS, tables, first), 88 + 16);

    const Bytes& b = header->GetBytes();
    ASSERT_EQ(b.size(), 88u);
    EXPECT_EQ(header->GetSize(), 88u);
    EXPECT_EQ(TextAt(b, 0, 16), std::string("SIMULATOR\0\0\0\0\0\0\0", 16));
    const uint32_t longs[] = {
        8,  0xABCD1234, TargetCrc(DataBlock(tables, 1, 3)), 0, 104, 16, 64, 69, 88, 0x5F000001,
        12, 3};
    for (size_t k = 0; k < std::size(longs); ++k)
        EXPECT_EQ(LongAt(b, 16 + 4 * k), longs[k]) << "field " << k + 2;
    EXPECT_EQ(TextAt(b, 64, 5), std::string("RES1\0", 5));
    EXPECT_EQ(TextAt(b, 69, 17), std::string("CONSTANTS_MODULE\0", 17));  // ends at 86
    EXPECT_EQ(TextAt(b, 86, 2), std::string("\0\0", 2));
}

TEST_F(ModuleHeaderTest, AByteSwappedHeaderHoldsItsValuesHighByteFirst) {
    ModelScope scope(1, 1);
    dxi_CTableList tables;
    dxi_CModuleHeader* header = AddModule(tables);
    header->CreateHeader(5, DXI_MODULE_CONFIGURATION, tables, tables[1].get());
    const Bytes& b = header->GetBytes();
    EXPECT_EQ(LongAt(b, 16, true), 8u);
    EXPECT_EQ(LongAt(b, 24, true), TargetCrc(DataBlock(tables, 1, 3)));
    EXPECT_EQ(LongAt(b, 28, true), 5u);
}

TEST_F(ModuleHeaderTest, TheModuleCheckSumCoversTheDataBlockUpToTheNextHeader) {
    ModelScope scope;
    dxi_CTableList tables;
    AddModule(tables);
    dxi_CModuleHeader* second = AddModule(tables);
    second->CreateHeader(0, DXI_MODULE_CONSTANTS, tables, tables[4].get());
    EXPECT_EQ(dxi_CModuleCheckSum(tables, tables[1].get()).Compute(),
              TargetCrc(DataBlock(tables, 1, 3)));
    EXPECT_EQ(dxi_CModuleCheckSum(tables, tables[2].get()).Compute(),
              TargetCrc(DataBlock(tables, 2, 3)));
    EXPECT_EQ(dxi_CModuleCheckSum(tables, tables[4].get()).Compute(),
              TargetCrc(DataBlock(tables, 4, 6)));
}

TEST_F(ModuleHeaderTest, NamesAndLabelsByModuleKind) {
    ModelScope scope;
    struct Case {
        int32_t kind;
        std::string moduleName;
        std::string offsetLabel, nameLabel;
    };
    const Case cases[] = {
        {1, "RESCONF_MODULE", "  * Offset -> resource name", "  * Resource name : RES1"},
        {2, "RUV_MODULE", "  * Offset -> resource name", "  * Resource name : RES1"},
        {3, "SYMBOLS_MODULE", "  * Offset -> resource name", "  * Resource name : RES1"},
        {5, "UDAT_MODULE", "  * Offset -> resource name", "  * Resource name : RES1"},
        {6, "NWCONFW_MODULE", "  * Offset -> project name", "  * Project name : RES1"},
        {7, "NWCONFC_MODULE", "  * Offset -> config name", "  * Config name : RES1"},
        {8, "CONSTANTS_MODULE", "  * Offset -> resource name", "  * Resource name : RES1"},
        {9, "MDFUPD_MODULE", "  * Offset -> resource name", "  * Resource name : RES1"},
        {10, "DOWNLOAD_ORDER_MODULE", "  * Offset -> resource name", "  * Resource name : RES1"},
    };
    for (const Case& c : cases) {
        dxi_CTableList tables;
        dxi_CModuleHeader* header = AddModule(tables);
        header->CreateHeader(0, c.kind, tables, tables[1].get());
        std::vector<std::string> texts;
        for (const auto& item : *header->GetItems())
            if (item->GetTag() == DXI_TAG_TEXT) texts.push_back(item->GetText());
        const auto has = [&](const std::string& t) {
            return std::find(texts.begin(), texts.end(), t) != texts.end();
        };
        EXPECT_TRUE(has(c.offsetLabel)) << c.kind;
        EXPECT_TRUE(has(c.nameLabel)) << c.kind;
        EXPECT_TRUE(has("  * Module name : " + c.moduleName)) << c.kind;
        EXPECT_EQ(dxi_CModuleHeader::_GetSizeModuleName(c.kind, nullptr, tables),
                  static_cast<int32_t>(c.moduleName.size()) + 1);
        const Bytes& b = header->GetBytes();
        EXPECT_EQ(TextAt(b, 69, c.moduleName.size() + 1), c.moduleName + '\0') << c.kind;
    }
}

// A header made without its listing comments (a module written without
// listing) gives the bytes and size of one made with them, and when it is
// listed all the same, the same listing: for every unit factor, byte order,
// address width and maximum alignment, and names whose lengths end the
// header on every alignment.
TEST_F(ModuleHeaderTest, AHeaderMadeWithoutCommentsGivesTheBytesAndListingOfAListedOne) {
    struct Model {
        int unit, byteOrder, addressWidth, maxAlign;
    };
    const Model models[] = {{1, 0, 16, 4}, {1, 1, 16, 4}, {1, 0, 32, 8},
                            {2, 0, 16, 4}, {2, 1, 32, 8}, {1, 1, 32, 2}};
    const char* names[] = {"R", "RES1", "RESOURCE_7", "A_RATHER_LONG_RESOURCE"};
    for (const Model& m : models) {
        ModelScope scope(m.unit, m.byteOrder, m.addressWidth, m.maxAlign);
        for (const char* name : names) {
            dxi_CHeader::SetIdentityFromHeaderData({}, name);
            for (int32_t kind : {DXI_MODULE_CONSTANTS, DXI_MODULE_DOWNLOAD_ORDER}) {
                const std::string what =
                    std::to_string(m.unit) + "/" + std::to_string(m.byteOrder) + "/" +
                    std::to_string(m.addressWidth) + "/" + std::to_string(m.maxAlign) + " " + name +
                    " " + std::to_string(kind);
                dxi_CTableList listedTables, bareTables;
                dxi_CModuleHeader* listed = AddModule(listedTables);
                dxi_CModuleHeader* bare = AddModule(bareTables);
                bare->SetListed(false);
                EXPECT_EQ(bare->CreateHeader(3, kind, bareTables, bareTables[1].get()),
                          listed->CreateHeader(3, kind, listedTables, listedTables[1].get()))
                    << what;
                EXPECT_EQ(bare->GetBytes(), listed->GetBytes()) << what;
                EXPECT_EQ(bare->GetSize(), listed->GetSize()) << what;
                EXPECT_LT(bare->GetItems()->size(), listed->GetItems()->size()) << what;
                const std::string listing = Listing(*listed, m.addressWidth / 8);
                EXPECT_NE(listing.find("  * Module check sum"), std::string::npos) << what;
                EXPECT_EQ(Listing(*bare, m.addressWidth / 8), listing) << what;
            }
        }
    }
}

TEST_F(ModuleHeaderTest, AnUnknownModuleKindIsTraced) {
    ModelScope scope;
    TraceCapture trace("module_header_kind.txt");
    dxi_CTableList tables;
    EXPECT_EQ(dxi_CModuleHeader::_PutModuleName(11, nullptr, tables), "");
    EXPECT_EQ(dxi_CModuleHeader::_GetSizeModuleName(0, nullptr, tables), 0);
    EXPECT_EQ(dxi_CModuleHeader::GetNotHeaderSize(11, nullptr, tables), 0);
    const std::string text = trace.Text();
    for (const char* line : {"dxi_CHeader::_PutModuleName type not managed",
                             "dxi_CHeader::_GetSizeModuleName type not managed",
                             "dxi_CHeader::GetNotHeaderSize type not managed"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(ModuleHeaderTest, TargetNameAndFormatVersionForTheSymbolsModules) {
    EXPECT_EQ(dxi_CModuleHeader::GetTargetName(), "SIMULATOR");
    EXPECT_EQ(dxi_CModuleHeader::GetFormatVersionText(), "8");
}

}  // namespace module_header_test

namespace module_header_test {

// The position look-up starts where the last one found its table: whatever
// was looked up before, in this list or another, a table is found at its
// place and one that is not in the list is not found.
TEST(ModuleHeaderPositionTest, ATableIsFoundAtItsPlaceWhateverWasLookedUpBefore) {
    using dxi_module_header::PositionOf;
    const auto listOf = [](size_t count) {
        dxi_CTableList tables;
        for (size_t k = 0; k < count; ++k) tables.push_back(std::make_unique<dxi_CBinTable>(9));
        return tables;
    };
    dxi_CTableList tables = listOf(12), other = listOf(3);
    const dxi_CBinTable* const stranger = other[1].get();
    // Forward, backward, repeated, across both lists.
    for (size_t k : {0, 1, 1, 5, 11, 4, 3, 11, 0, 7, 6}) {
        EXPECT_EQ(PositionOf(tables, tables[k].get()), k);
        EXPECT_EQ(PositionOf(other, other[k % 3].get()), k % 3);
    }
    EXPECT_EQ(PositionOf(tables, stranger), tables.size());
    // The list changed since the last look-up: tables removed at the front
    // and behind the place last found.
    EXPECT_EQ(PositionOf(tables, tables[10].get()), 10u);
    tables.erase(tables.begin(), tables.begin() + 4);
    EXPECT_EQ(PositionOf(tables, tables[6].get()), 6u);
    EXPECT_EQ(PositionOf(tables, tables[2].get()), 2u);
    tables.resize(3);
    EXPECT_EQ(PositionOf(tables, tables[0].get()), 0u);
    EXPECT_EQ(PositionOf(tables, stranger), 3u);
    EXPECT_EQ(PositionOf(dxi_CTableList{}, stranger), 0u);
}

}  // namespace module_header_test
