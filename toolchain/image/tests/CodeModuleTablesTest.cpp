// The tables of a POU code module ("__MAIN", link, stepping) and of the
// download order module, against bytes worked out by hand (2-byte shorts,
// 4-byte longs, 1-byte characters, maximum alignment 4 unless a test says).
#include <deque>

#include "toolchain/image/Dxi_CodeModuleTables.h"
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/image/Dxi_PouCodeTable.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "platform/testsupport/LinearGrowth.h"
#include "toolchain/linker/Dxi_Header.h"

namespace code_module_tables_test {

using namespace image_test;

std::unique_ptr<dri_CItem> Code(uint32_t code) { return std::make_unique<dri_CItemCode>(code, 2); }

Bytes WithName(Bytes bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// The texts of the listing comments of a list, in order.
std::vector<std::string> Comments(const dri_CItemList& items) {
    std::vector<std::string> texts;
    for (const auto& item : items)
        if (item->GetTag() == DXI_TAG_TEXT && dxi_CCode::TextFlagOf(*item) == DXI_LISTING_COMMENT)
            texts.push_back(item->GetText());
    return texts;
}

TEST(DwlOrderInfoTableTest, FileDefinitionsThenTheirNames) {
    ModelScope scope;
    dxi_CDwlOrderInfoTable table;
    EXPECT_EQ(table.GetKind(), DXI_KIND_DWL_ORDER);
    EXPECT_EQ(table.CreateFromList({{"ABCDE", 1}, {"FGHIJKL", 2}}), 0);
    // Two definitions of 4 bytes behind the offset 4: the names at 12 and 12 + 6.
    Bytes expected{2, 0, 4, 0, 12, 0, 1, 0, 18, 0, 2, 0};
    expected = WithName(WithName(expected, "ABCDE"), "FGHIJKL");
    expected.insert(expected.end(), {0, 0});  // 26 bytes, to the maximum alignment
    EXPECT_EQ(table.GetBytes(), expected);
    EXPECT_EQ(Comments(*table.GetItems()),
              (std::vector<std::string>{
                  "****** __DWL_ORDER_INFO ******", "  * Number of files",
                  "  * Offset to the file definition", "  * Offset to the file name -> ABCDE",
                  "  * Order of the file", "  * Offset to the file name -> FGHIJKL",
                  "  * Order of the file", "  * ABCDE", "  * FGHIJKL"}));
}

TEST(DwlOrderInfoTableTest, WithoutFilesBothValuesAreZero) {
    ModelScope scope;
    dxi_CDwlOrderInfoTable table;
    table.CreateFromList(dxi_CDwlOrderList{});
    EXPECT_EQ(table.GetBytes(), (Bytes{0, 0, 0, 0}));
}

TEST(DwlOrderInfoTableTest, EntriesOnTheMaximumAlignmentWhenTheModelAsks) {
    ModelScope scope(1, 0, 16, 8);
    scope.model.m_lAlignEntries = 1;
    dxi_CDwlOrderInfoTable table;
    EXPECT_EQ(table.GetEntryAlignment(), 8u);
    table.CreateFromList({{"ABCDE", 1}, {"FGHIJKL", 2}});
    // Each definition padded to 8: the names at 4 + 16 and 20 + 6.
    Bytes expected{2, 0, 4, 0, 20, 0, 1, 0, 0, 0, 0, 0, 26, 0, 2, 0, 0, 0, 0, 0};
    expected = WithName(WithName(expected, "ABCDE"), "FGHIJKL");
    expected.insert(expected.end(), 6, 0);  // 34 bytes, to 40
    EXPECT_EQ(table.GetBytes(), expected);
}

// "__DWL_ORDER_INFO" made without its listing comments (a download order
// written without listing) gives the bytes of one made with them, and when
// it is listed all the same, the same listing: for lists whose entries and
// names need pad bytes or none, and every unit factor, byte order and entry
// alignment.
TEST(DwlOrderInfoTableTest, MadeWithoutCommentsItGivesTheBytesAndListingOfAListedOne) {
    const dxi_CDwlOrderList lists[] = {
        {}, {{"ABCDE", 1}, {"FGHIJKL", 2}}, {{"RES1_Pou_A.xtc", 2}, {"B", 1}, {"CD", 3}}};
    struct Model {
        int unit, byteOrder, maxAlign, alignEntries;
    };
    const Model models[] = {{1, 0, 4, 0}, {1, 1, 8, 1}, {2, 0, 4, 0}, {2, 1, 8, 1}};
    for (const Model& m : models) {
        ModelScope scope(m.unit, m.byteOrder, 16, m.maxAlign);
        scope.model.m_lAlignEntries = m.alignEntries;
        scope.Apply();
        for (const dxi_CDwlOrderList& files : lists) {
            SCOPED_TRACE(std::to_string(m.unit) + "/" + std::to_string(m.byteOrder) + "/" +
                         std::to_string(m.maxAlign) + "/" + std::to_string(m.alignEntries) +
                         " files " + std::to_string(files.size()));
            dxi_CDwlOrderInfoTable listed, bare;
            bare.SetListed(false);
            listed.CreateFromList(files);
            bare.CreateFromList(files);
            EXPECT_EQ(bare.GetBytes(), listed.GetBytes());
            EXPECT_LT(Comments(*bare.GetItems()).size(), Comments(*listed.GetItems()).size());
            EXPECT_EQ(Listing(bare), Listing(listed));
        }
    }
}

// A table made without comments takes the bytes kept of one made before
// only for the same files under the same model: after the first list, each
// change gives the bytes of a listed table, which is made through its list.
TEST(DwlOrderInfoTableTest, KeptBytesAnswerOnlyTheSameFilesUnderTheSameModel) {
    struct Case {
        const char* what;
        dxi_CDwlOrderList files;
        int unit, byteOrder, maxAlign, alignEntries, shortBytes;
    };
    const dxi_CDwlOrderList first{{"RES1_Pou_A.xtc", 1}, {"RES1_Pou_B.xtc", 2}};
    const std::vector<Case> cases{
        {"the same files", first, 1, 0, 4, 0, 2},
        {"a name", {{"RES1_Pou_A.xtc", 1}, {"RES1_Pou_C.xtc", 2}}, 1, 0, 4, 0, 2},
        {"a longer name", {{"RES1_Pou_A.xtc", 1}, {"RES1_Pou_BC.xtc", 2}}, 1, 0, 4, 0, 2},
        {"an order", {{"RES1_Pou_A.xtc", 2}, {"RES1_Pou_B.xtc", 1}}, 1, 0, 4, 0, 2},
        {"a file more", {{"RES1_Pou_A.xtc", 1}, {"RES1_Pou_B.xtc", 2}, {"C", 3}}, 1, 0, 4, 0, 2},
        {"no file", {}, 1, 0, 4, 0, 2},
        {"the byte order", first, 1, 1, 4, 0, 2},
        {"the unit factor", first, 2, 0, 4, 0, 2},
        {"the entry alignment", first, 1, 0, 8, 1, 2},
        {"the short size", first, 1, 0, 4, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            ModelScope scope;
            dxi_CDwlOrderInfoTable kept;
            kept.SetListed(false);
            kept.CreateFromList(first);
        }
        ModelScope scope(c.unit, c.byteOrder, 16, c.maxAlign);
        scope.model.m_lAlignEntries = c.alignEntries;
        scope.model.m_lSizeShort = c.shortBytes;
        scope.Apply();
        dxi_CDwlOrderInfoTable listed, bare;
        bare.SetListed(false);
        listed.CreateFromList(c.files);
        bare.CreateFromList(c.files);
        EXPECT_EQ(bare.GetBytes(), listed.GetBytes());
        EXPECT_EQ(Listing(bare), Listing(listed));
    }
}

// A POU module of the resource "RES1" for the POU "MAIN": header, "__MAIN"
// and the tables behind it. The header takes 80 bytes ("POU_MAIN" and its
// NUL end at 78), "__MAIN" 16: the code table starts at unit 96.
class CodeMainTableTest : public ::testing::Test {
protected:
    void SetUp() override { dxi_CHeader::SetIdentity("T", 1, 0, 0, "RES1"); }
    void TearDown() override { dxi_CHeader::SetIdentity("", 0, 0, 0, ""); }

    dxi_CCodeMainTable* Build(int32_t link, bool stepping, bool listed = true) {
        tables.push_back(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
        tables.push_back(std::make_unique<dxi_CCodeMainTable>());
        static_cast<dxi_CCodeMainTable*>(tables.back().get())->SetListed(listed);
        if (link >= 0) {
            auto table = std::make_unique<dxi_CLinkTable>();
            table->SetRelativeLink(link);
            lists.push_back(List(Short(1), Short(2)));  // 4 bytes
            table->CreateFromObject(lists.back(), "MAIN");
            tables.push_back(std::move(table));
        }
        auto code = std::make_unique<dxi_CPouCodeTable>(DXI_KIND_POU_CODE, "MAIN", 3);
        lists.push_back(List(Code(1), Code(2), Code(3)));  // 6 bytes, 8 aligned
        code->CreateFromList(lists.back());
        tables.push_back(std::move(code));
        if (stepping) {
            auto table = std::make_unique<dxi_CSteppingTable>();
            table->SetPouName("MAIN");
            lists.push_back(List(Short(0), Short(0), Short(0), Short(1)));
            table->CreateFromList(lists.back());
            tables.push_back(std::move(table));
        }
        auto* main = static_cast<dxi_CCodeMainTable*>(tables[1].get());
        EXPECT_EQ(main->CreateInModule(tables, main, tables[0].get(), 1), 0);
        return main;
    }
    std::vector<uint8_t> Kinds() const {
        std::vector<uint8_t> kinds;
        for (const auto& t : tables) kinds.push_back(t->GetKind());
        return kinds;
    }

    ModelScope scope;
    std::deque<dri_CItemList> lists;
    dxi_CTableList tables;
};

// "__MAIN" made without its listing comments (a module written without
// listing) gives the bytes of one made with them, and when it is listed all
// the same, the same listing: for every kind of module and memory model.
TEST_F(CodeMainTableTest, MadeWithoutCommentsItGivesTheBytesAndListingOfAListedOne) {
    struct Shape {
        int32_t link;
        bool stepping;
    };
    const Shape shapes[] = {{-1, false}, {-1, true}, {0, true}, {1, false}};
    struct Model {
        int unit, byteOrder, maxAlign;
    };
    const Model models[] = {{1, 0, 4}, {1, 1, 8}, {2, 0, 4}, {2, 1, 2}};
    for (const Model& m : models) {
        scope.model.m_cUnitFactor = static_cast<int8_t>(m.unit);
        scope.model.m_lByteOrder = m.byteOrder;
        scope.model.m_lMaxAlign = m.maxAlign;
        scope.Apply();
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::to_string(m.unit) + "/" + std::to_string(m.byteOrder) + "/" +
                         std::to_string(m.maxAlign) + " link " + std::to_string(shape.link) +
                         (shape.stepping ? " stepping" : ""));
            const dxi_CCodeMainTable* listed = Build(shape.link, shape.stepping);
            const Bytes bytes = listed->GetBytes();
            const std::string listing = Listing(*listed);
            EXPECT_NE(listing.find("  * Address of __MAIN_CODE"), std::string::npos);
            tables.clear();
            lists.clear();
            const dxi_CCodeMainTable* bare = Build(shape.link, shape.stepping, false);
            EXPECT_EQ(bare->GetBytes(), bytes);
            EXPECT_EQ(bare->GetItems()->size(), 5u);  // the title and the four values
            EXPECT_EQ(Listing(*bare), listing);
            tables.clear();
            lists.clear();
        }
    }
}

TEST_F(CodeMainTableTest, CodeOnly) {
    const dxi_CCodeMainTable* main = Build(-1, false);
    EXPECT_EQ(main->GetKind(), DXI_KIND_POU_MAIN);
    EXPECT_EQ(dxi_CCodeMainTable::GetMainUnits(), 16u);
    EXPECT_EQ(main->GetBytes(), (Bytes{0, 0, 0, 0, 96, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Comments(*main->GetItems()),
              (std::vector<std::string>{"****** __MAIN ******", "  * Address of __MAIN_LINK",
                                        "  * Address of __MAIN_CODE", "  * Reserved",
                                        "  * Address of __MAIN_REL_LINK"}));
}

TEST_F(CodeMainTableTest, CodeAndStepping) {
    const dxi_CCodeMainTable* main = Build(-1, true);
    EXPECT_EQ(main->GetBytes(), (Bytes{0, 0, 0, 0, 96, 0, 0, 0, 104, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Comments(*main->GetItems())[3], "  * Address of __MAIN_STEPPING");
}

TEST_F(CodeMainTableTest, ALinkTableLeavesNoSteppingAddress) {
    const dxi_CCodeMainTable* main = Build(0, true);
    // The link table at 96 (4 bytes), the code behind it.
    EXPECT_EQ(main->GetBytes(), (Bytes{96, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Comments(*main->GetItems())[3], "  * Reserved");
    EXPECT_EQ(Kinds(), (std::vector<uint8_t>{DXI_KIND_MODULE_HEADER, DXI_KIND_POU_MAIN,
                                             DXI_KIND_LINK, DXI_KIND_POU_CODE, DXI_KIND_STEPPING}));
}

TEST_F(CodeMainTableTest, ARelativeLinkTableGoesBehindTheCode) {
    const dxi_CCodeMainTable* main = Build(1, false);
    EXPECT_EQ(Kinds(), (std::vector<uint8_t>{DXI_KIND_MODULE_HEADER, DXI_KIND_POU_MAIN,
                                             DXI_KIND_POU_CODE, DXI_KIND_LINK}));
    EXPECT_EQ(main->GetBytes(), (Bytes{0, 0, 0, 0, 96, 0, 0, 0, 0, 0, 0, 0, 104, 0, 0, 0}));
    EXPECT_EQ(dxi_CModuleHeader::_PutModuleName(DXI_MODULE_POU, main, tables), "POU_MAIN");
    EXPECT_EQ(lists.front().front()->GetText(), "****** __MAIN_REL_LINK ******");
}

TEST_F(CodeMainTableTest, AddressesInMemoryUnits) {
    scope.model.m_cUnitFactor = 2;
    scope.Apply();
    // Two bytes a unit: the header takes 160 bytes, "__MAIN" four longs of 8
    // bytes, 16 units: the code at 16 + 160 / 2.
    const dxi_CCodeMainTable* main = Build(-1, false);
    const Bytes& b = main->GetBytes();
    ASSERT_EQ(b.size(), 32u);
    EXPECT_EQ(b[8], 96);
}

TEST(LinkTableTest, TheLinkListBehindItsTitle) {
    ModelScope scope;
    dri_CItemList links = List(Short(1), Comment("  * link"), Long(2));
    dxi_CLinkTable table;
    EXPECT_EQ(table.CreateFromObject(links, "P"), 0);
    EXPECT_EQ(table.GetItems(), &links);  // the linker's list
    EXPECT_EQ(links.front()->GetText(), "****** __P_LINK ******");
    EXPECT_EQ(table.GetBytes(), (Bytes{1, 0, 0, 0, 2, 0, 0, 0}));
}

// A stepping list of two points (offset, operands, reserved, TIC code): the
// first of long values, the second of short ones followed by two pad bytes.
dri_CItemList SteppingPoints() {
    return List(Long(0x10), Long(2), Long(0), Long(1), Short(0x20), Short(1), Short(0), Short(2),
                Byte(0), Byte(0));
}

// The texts of one commented stepping point: its four values, each followed
// by its comment, the TIC code's behind the pad bytes that follow it.
std::vector<std::string> PointTexts(const std::string& code, size_t pads) {
    std::vector<std::string> texts{"", "  * Offset of the stepping in TIC code",
                                   "", "  * Number of operands",
                                   "", "  * Reserved",
                                   ""};
    texts.insert(texts.end(), pads, "");
    texts.push_back("  * Tic Code = " + code);
    return texts;
}

TEST(SteppingTableTest, EachPointCommentedWhenTheBuildAsks) {
    ModelScope scope;
    dxi_CSteppingTable::SetCommentedListing(true);
    dri_CItemList steps = SteppingPoints();
    dxi_CSteppingTable table;
    table.SetPouName("P");
    EXPECT_EQ(table.CreateFromList(steps), 0);
    dxi_CSteppingTable::SetCommentedListing(false);
    std::vector<std::string> texts;
    for (const auto& item : steps) texts.push_back(item->GetText());
    // Values and pad bytes have no text; the last two are the table's end
    // padding.
    std::vector<std::string> expected{"****** __P_STEPPING ******"};
    for (const auto& point : {PointTexts("TIC_A1SI", 0), PointTexts("TIC_A1SR", 2)})
        expected.insert(expected.end(), point.begin(), point.end());
    expected.insert(expected.end(), {"", ""});
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(table.GetBytes(), (Bytes{0x10, 0, 0,    0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0,
                                       0,    0, 0x20, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
}

// The comments of every point go into the list in one pass: four times the
// points take about four times as long to comment.
TEST(SteppingTableTest, PointsAreCommentedInTimeLinearInThePoints) {
    ModelScope scope;
    dxi_CSteppingTable::SetCommentedListing(true);
    plat::testsupport::ExpectLinearGrowth(
        [](int count) {
            dri_CItemList steps;
            for (int k = 0; k < count; ++k)
                for (auto& item : SteppingPoints()) steps.push_back(std::move(item));
            dxi_CSteppingTable table;
            table.SetPouName("P");
            const double seconds =
                plat::testsupport::SecondsOf([&] { EXPECT_EQ(table.CreateFromList(steps), 0); });
            size_t codes = 0;
            for (const auto& item : steps) codes += item->GetText().rfind("  * Tic Code = ", 0) == 0;
            EXPECT_EQ(codes, 2u * count);
            return seconds;
        },
        500);
    dxi_CSteppingTable::SetCommentedListing(false);
}

TEST(SteppingTableTest, WithoutTheSwitchOnlyTheTitleAndTheBytes) {
    ModelScope scope;
    dri_CItemList steps = List(Short(0x10), Short(2), Short(0), Short(1));
    dxi_CSteppingTable table;
    table.SetPouName("P");
    table.CreateFromList(steps);
    EXPECT_EQ(steps.size(), 5u);
    EXPECT_EQ(Listing(table),
              "****** __P_STEPPING ******\r\n0000 :  10 00 02 00 00 00 01 00 \r\n\r\n");
}

}  // namespace code_module_tables_test
