// The resource definition tables that frame a list read from a data file:
// "__DEFRES", "__DEFFCNV", "__KVB", "__DEFIO", "__DEFHIE", "__DEFPROG", and
// the conversion of OEM texts they share.
#include <algorithm>

#include "toolchain/image/Dxi_ResDefLists.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "platform/testsupport/LinearGrowth.h"

namespace res_def_lists_test {

using namespace image_test;

// A text as the data file readers make it: a listing comment (object files
// and OEM parameter files) or a data text (plain data files), of the
// record's length.
std::unique_ptr<dri_CItem> Read(const std::string& text, int32_t flag = DXI_LISTING_COMMENT) {
    return std::make_unique<dri_CItemText>(DXI_TAG_TEXT, static_cast<uint16_t>(text.size() + 1),
                                           text, flag);
}
std::unique_ptr<dri_CItem> Plain(const std::string& text) { return Read(text, DXI_DATA_TEXT); }
// An address value of the image's width.
std::unique_ptr<dri_CItem> Address(uint32_t value) {
    if (dxi_CBinTable::GetAddressWidth() == 16) return Short(static_cast<uint16_t>(value));
    return Long(value);
}

// Flag and size of the first text item of that text (the encoding inserts
// its pads into the list, so texts are found by what they say).
struct TextField {
    int32_t flag;
    uint16_t size;
    bool operator==(const TextField&) const = default;
};
TextField FieldOf(const dri_CItemList& items, const std::string& text) {
    for (const auto& item : items)
        if (item->GetTag() == DXI_TAG_TEXT && item->GetText() == text)
            return {dxi_CCode::TextFlagOf(*item), item->GetSize()};
    ADD_FAILURE() << "no text " << text;
    return {};
}
constexpr TextField Data(uint16_t size) { return {DXI_DATA_TEXT, size}; }

// Whether every text of the list but the `data` ones is a listing comment.
bool OnlyCommentsBut(const dri_CItemList& items, std::initializer_list<std::string> data = {}) {
    for (const auto& item : items) {
        if (item->GetTag() != DXI_TAG_TEXT) continue;
        const bool isData = std::find(data.begin(), data.end(), item->GetText()) != data.end();
        if ((dxi_CCode::TextFlagOf(*item) == DXI_DATA_TEXT) != isData) return false;
    }
    return true;
}

TEST(OemTextConverterTest, TextsOfOneTableBecomeDataUpToTheNextTitle) {
    ModelScope scope;
    dri_CItemList items =
        List(Read("A1"), Read("  * first"), Long(5), Read(" * OEM parameter : N"), Read("B"),
             Read(" * OEM parameter : S"), Read("CC"), Read("  * after"),
             Read("****** __NEXT ******"), Read("D"), Read(" * OEM parameter : T"));
    EXPECT_EQ(dxi_COemTextConverter::Convert(items, 0), 9u);
    EXPECT_EQ(FieldOf(items, "A1"), Data(3));  // before the first OEM comment: its own size
    EXPECT_EQ(FieldOf(items, "B"), Data(16));
    EXPECT_EQ(FieldOf(items, "CC"), Data(16));  // every later text of the run
    EXPECT_TRUE(OnlyCommentsBut(items, {"A1", "B", "CC"}));
    EXPECT_EQ(dxi_COemTextConverter::Convert(items, 9), items.size());
    EXPECT_EQ(FieldOf(items, "D"), Data(16));  // a new run, decided again
}

// The resource definition as the resource definition compiler writes it.
dri_CItemList DefResItems(bool withOem) {
    dri_CItemList items;
    const char* comments[] = {"  * Error checking",
                              "  * Start mode",
                              "  * Cycle timing",
                              "  * SFC Dynamic Evolution Gain factor",
                              "  * SFC Dynamic Evolution Offset factor",
                              "  * Offset to extended OEM parameters"};
    for (uint16_t k = 0; k < 6; ++k) {
        items.push_back(Short(k == 5 ? 99 : k + 1));
        items.push_back(Read(comments[k]));
    }
    items.push_back(Long(1000));
    items.push_back(Read("  * Memory for on line modification"));
    if (withOem) {
        items.push_back(Long(7));
        items.push_back(Read(" * OEM parameter : P1 ; Value : 7"));
        items.push_back(Read("abc"));
        items.push_back(Read(" * OEM parameter : P2 ; Value : abc"));
    }
    return items;
}

TEST(DefResTableTest, OemParametersFollowTheFixedValues) {
    ModelScope scope;
    dri_CItemList items = DefResItems(true);
    dxi_CDefResTable table;
    EXPECT_EQ(table.CreateFromList(items), 0);
    EXPECT_EQ(items.front()->GetText(), "****** __DEFRES ******");
    EXPECT_EQ(table.GetItems(), &items);
    EXPECT_EQ(FieldOf(items, "abc"), Data(16));  // a STRING parameter, whatever its length
    Bytes expected = {1,    0, 2, 0, 3, 0, 4, 0, 5,   0,   16, 0,
                      0xE8, 3, 0, 0, 7, 0, 0, 0, 'a', 'b', 'c'};
    expected.resize(36, 0);
    EXPECT_EQ(table.GetBytes(), expected);
    EXPECT_NE(Listing(table).find("10 00   * Offset to extended OEM parameters"),
              std::string::npos);
}

TEST(DefResTableTest, WithoutOemParametersTheOffsetStaysAsWritten) {
    ModelScope scope;
    dri_CItemList items = DefResItems(false);
    dxi_CDefResTable table;
    table.CreateFromList(items);
    EXPECT_EQ(table.GetBytes(), (Bytes{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 99, 0, 0xE8, 3, 0, 0}));
}

TEST(DefFcnvTableTest, CommentsOfThePlainDataFileBecomeListingComments) {
    ModelScope scope;
    dri_CItemList items =
        List(Short(1), Plain("  * Number of used conversion function"), Short(12),
             Plain("  * Offset -> conversion function definition"), Short(7),
             Plain("  * Conversion function number of F1 = 7"), Short(16),
             Plain("  * Offset -> conversion function name"), Byte(0), Byte(0), Plain(" "),
             Short(0), Plain("  * Terminator"), Short(0), Plain("  * Terminator"), Byte(0), Byte(0),
             Plain(" "), Plain("F1"), Plain("  * F1"));
    dxi_CDefFcnvTable table;
    EXPECT_EQ(table.CreateFromList(items), 0);
    EXPECT_EQ(items.front()->GetText(), "****** __DEFFCNV ******");
    EXPECT_TRUE(OnlyCommentsBut(items, {"F1"}));
    EXPECT_EQ(FieldOf(items, "F1"), Data(3));
    EXPECT_EQ(table.GetBytes(),
              (Bytes{1, 0, 12, 0, 7, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'F', '1', 0, 0}));
    EXPECT_NE(Listing(table).find("0004 :  07 00   * Conversion function number of F1 = 7\r\n"),
              std::string::npos);
}

// A binding data file of one driver "NETW": a produced OEM text, two
// STRING default values and an OEM text of consumed variables.
TEST(KvbTableTest, DriverNamesOemTextsAndStringDefaultsBecomeData) {
    ModelScope scope;
    dri_CItemList items = List(
        Read("****** __KVB ******"), Short(1), Read("  * Number of drivers"), Short(4),
        Read("  * Offset -> drivers definition list"), Long(16), Read("  * Offset -> driver name"),
        Long(24), Read("  * Offset -> driver production binding table"), Long(44),
        Read("  * Offset -> driver consumption binding table"),
        /*11*/ Read("NETW"), Read("  * Driver name : NETW"), Byte(0), Byte(0), Byte(0), Read(" "),
        /*17*/ Read("****** __NETWKVB_P ****** "), Short(0), Read("  * Number of exported groups"),
        /*20*/ Read("ab"), Read("  * OEM parameter : X = ab"),
        /*22*/ Read("****** __NETWKVB_C ****** "), Byte(10), Read("  * Max size of : V"), Byte(2),
        Read("  * Current size of : V"), /*27*/ Read("hi"), Read("  * Default value of : V = 'hi'"),
        /*29*/ Byte(255), Read("  * Max size of : W"), Byte(1), Read("  * Current size of : W"),
        /*33*/ Read("z"), Read("  * Default value of : W = 'z'"),
        /*35*/ Read("xyz"), Read("  * OEM parameter : Y = xyz"),
        /*37*/ Read(""), Long(7), Read("  * Kernel variable size"));
    dxi_CKvbTable table;
    EXPECT_EQ(table.CreateFromList(items), 0);
    EXPECT_EQ(items.front()->GetText(), "****** __KVB ******");  // no title added
    EXPECT_EQ(FieldOf(items, "NETW"), Data(5));                  // the name and its NUL
    EXPECT_EQ(FieldOf(items, "ab"), Data(16));
    EXPECT_EQ(FieldOf(items, "hi"), Data(11));  // maximum length 10
    EXPECT_EQ(FieldOf(items, "z"), Data(256));  // maximum length 255
    EXPECT_EQ(FieldOf(items, "xyz"), Data(16));
    EXPECT_TRUE(OnlyCommentsBut(items, {"NETW", "ab", "hi", "z", "xyz"}));

    // "__KVB" 24 bytes, the production table 18 and 2 pads, the consumption
    // table 292.
    const Bytes& b = table.GetBytes();
    ASSERT_EQ(b.size(), 336u);
    EXPECT_EQ(std::string(b.begin() + 16, b.begin() + 24), std::string("NETW\0\0\0\0", 8));
    EXPECT_EQ(std::string(b.begin() + 26, b.begin() + 30), std::string("ab\0\0", 4));
    EXPECT_EQ(Bytes(b.begin() + 44, b.begin() + 48), (Bytes{10, 2, 'h', 'i'}));
    EXPECT_EQ(Bytes(b.begin() + 55, b.begin() + 60), (Bytes{0, 0, 255, 1, 'z'}));
    EXPECT_EQ(std::string(b.begin() + 315, b.begin() + 319), std::string("xyz\0", 4));
    EXPECT_EQ(Bytes(b.begin() + 332, b.end()), (Bytes{7, 0, 0, 0}));
}

// The I/O tables as the I/O compiler writes them, with the size of the
// tables (60 units) as the last item.
dri_CItemList IoItems() {
    dri_CItemList items = List(Read("****** __DEFIO ******"),
                               std::make_unique<dri_CItemShort>(DXI_TAG_TABLE_INDEX, 2, 1));
    const uint32_t values[] = {0x10, 0, 0x20, 0x30, 0x40, 0, 0, 0};
    for (uint32_t v : values) {
        items.push_back(Long(v));
        items.push_back(Read("  * value"));
    }
    items.push_back(Read(" "));
    items.push_back(Read("s1"));  // the OEM texts of three tables
    items.push_back(Read(" * OEM parameter : A"));
    items.push_back(Read("****** __DEFIO_DRV ******"));
    items.push_back(Read("t2"));
    items.push_back(Read("  * plain"));
    items.push_back(Read("****** __DEFIO_CPXDVC ******"));
    items.push_back(Long(3));
    items.push_back(Read("  * value"));
    items.push_back(Read("****** __DEFIO_SPLDVC ******"));
    items.push_back(Read("u4"));  // past the three tables
    items.push_back(Read("  * plain"));
    items.push_back(Long(60));
    return items;
}

TEST(DefIoTableTest, OffsetsBecomeAddressesAndOemTextsData) {
    ModelScope scope;
    dri_CItemList items = IoItems();
    dxi_CDefIoTable table;
    table.SetIoData(items);
    EXPECT_EQ(table.GetSize(), 60u);
    EXPECT_EQ(items.size(), 30u);  // the size item is gone
    EXPECT_EQ(table.CreateFromValue(100), 0);
    EXPECT_TRUE(std::none_of(items.begin(), items.end(), [](const auto& item) {
        return item->GetTag() == DXI_TAG_TABLE_INDEX;
    }));
    EXPECT_EQ(Bytes(table.GetBytes().begin(), table.GetBytes().begin() + 20),
              (Bytes{116, 0, 0, 0, 0, 0, 0, 0, 132, 0, 0, 0, 148, 0, 0, 0, 0x40, 0, 0, 0}));
    EXPECT_EQ(FieldOf(items, "s1"), Data(16));
    EXPECT_EQ(FieldOf(items, "t2"), Data(3));           // before any OEM comment: its own size
    EXPECT_TRUE(OnlyCommentsBut(items, {"s1", "t2"}));  // "u4" is past the three tables
    EXPECT_EQ(table.GetSize(), 60u);
}

TEST(DefIoTableTest, TheSizeIsInMemoryUnitsAndAnEmptyListIsRefused) {
    ModelScope scope(2);
    dri_CItemList items = List(Long(60));
    dxi_CDefIoTable table;
    table.SetIoData(items);
    EXPECT_EQ(table.GetSize(), 120u);
    EXPECT_EQ(table.CreateFromValue(100), -1);
    dxi_CDefIoTable none;
    EXPECT_EQ(none.CreateFromValue(100), -1);
}

// The hierarchy as the hierarchy compiler writes it: five counts, then the
// POU entries.
dri_CItemList HierarchyItems(int pous) {
    dri_CItemList items;
    for (uint16_t k = 1; k <= 5; ++k) {
        items.push_back(Short(k));
        items.push_back(Read("  * count"));
    }
    for (int k = 1; k <= pous; ++k) {
        items.push_back(Address(0x100u * static_cast<uint32_t>(k)));
        items.push_back(Short(static_cast<uint16_t>(0x0102 * k)));
        items.push_back(Read("  * POU : P" + std::to_string(k) + ", SFC number and level"));
    }
    return items;
}

struct HierarchyCase {
    int addressWidth;
    int pous;
    Bytes entries;  // from byte 12 on
};

class DefHieTest : public ::testing::TestWithParam<HierarchyCase> {};

TEST_P(DefHieTest, EntriesBehindTheirOffsetAndATerminator) {
    ModelScope scope(1, 0, GetParam().addressWidth);
    dri_CItemList items = HierarchyItems(GetParam().pous);
    dxi_CDefHieTable table;
    EXPECT_EQ(table.CreateFromList(items), 0);
    EXPECT_EQ(table.GetNbFunctions(), 5);
    const Bytes& b = table.GetBytes();
    ASSERT_GE(b.size(), 12u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 12), (Bytes{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 12, 0}));
    EXPECT_EQ(Bytes(b.begin() + 12, b.end()), GetParam().entries);
    EXPECT_TRUE(OnlyCommentsBut(items));
    const std::string listing = Listing(table, GetParam().addressWidth / 8);
    EXPECT_NE(listing.find("0C 00   * Offset -> beginning of hierarchy definition"),
              std::string::npos);
    EXPECT_NE(listing.find("  * Terminator"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DefHieTest,
    ::testing::Values(HierarchyCase{16, 2, Bytes{0, 1, 2, 1, 0, 2, 4, 2, 0, 0, 0, 0}},
                      // An entry of 6 bytes padded to 8.
                      HierarchyCase{32, 2, Bytes{0, 1, 0, 0, 2, 1, 0, 0, 0, 2, 0, 0,
                                                 4, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      // One entry: no pads of its own.
                      HierarchyCase{32, 1, Bytes{0, 1, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      HierarchyCase{32, 0, Bytes{0, 0, 0, 0, 0, 0, 0, 0}}));

TEST(DefProgTableTest, EntriesPaddedToTheEntryAlignment) {
    struct Case {
        int alignEntries;
        int maxAlign;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, 8, Bytes{1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, 8, Bytes{1, 0, 2, 0, 0, 0, 0, 0, 3, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ModelScope scope(1, 0, 16, c.maxAlign);
        scope.model.m_lAlignEntries = c.alignEntries;
        dri_CItemList items = List(Short(1), Short(2), Plain("  * POU : A, type and level"),
                                   Short(3), Short(4), Plain("  * POU : B, type and level"));
        dxi_CDefProgTable table;
        EXPECT_EQ(table.CreateFromList(items), 0);
        EXPECT_EQ(table.GetBytes(), c.bytes) << "align entries " << c.alignEntries;
        EXPECT_TRUE(OnlyCommentsBut(items));
        EXPECT_NE(Listing(table).find("02 00   * POU : A, type and level"), std::string::npos);
    }
}

// The pads of every entry go into the list in one pass: four times the
// programs take about four times as long to frame.
TEST(DefProgTableTest, EntriesArePaddedInTimeLinearInThePrograms) {
    ModelScope scope(1, 0, 16, 8);
    scope.model.m_lAlignEntries = 1;
    plat::testsupport::ExpectLinearGrowth(
        [](int count) {
            dri_CItemList items;
            for (int k = 0; k < count; ++k) {
                items.push_back(Short(1));
                items.push_back(Short(static_cast<uint16_t>(k)));
                items.push_back(Plain("  * POU : P" + std::to_string(k) + ", type and level"));
            }
            dxi_CDefProgTable table;
            const double seconds =
                plat::testsupport::SecondsOf([&] { EXPECT_EQ(table.CreateFromList(items), 0); });
            // Each entry 4 bytes and 4 of pads, the terminator too.
            EXPECT_EQ(table.GetBytes().size(), 8u * (count + 1));
            return seconds;
        },
        1000);
}

}  // namespace res_def_lists_test
