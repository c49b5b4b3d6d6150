// Tables made from an item list: the code table of a POU module, the plain
// item-list tables, and the header of a POU module built over them.
#include <deque>
#include <functional>
#include <string_view>
#include <tuple>

#include "toolchain/image/Dxi_KeptTables.h"
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/image/Dxi_PouCodeTable.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "toolchain/linker/Dxi_Header.h"

namespace pou_code_table_test {

using namespace image_test;

std::unique_ptr<dri_CItem> Code(uint32_t code) { return std::make_unique<dri_CItemCode>(code, 2); }

TEST(PouCodeTableTest, TheCodeOfAPouBehindItsTitle) {
    ModelScope scope;
    dri_CItemList code = List(Code(0x0102), Comment("  * LD"), Code(0x0304), DataText("X", 4));
    dxi_CPouCodeTable table(DXI_KIND_POU_CODE, "MAIN", 3);
    EXPECT_EQ(table.CreateFromList(code), 0);
    EXPECT_EQ(table.GetBytes(), (Bytes{2, 1, 4, 3}));  // data texts are left out
    EXPECT_EQ(table.GetItems(), &code);                // the list stays its maker's
    EXPECT_EQ(code.front()->GetText(), "****** __MAIN_CODE ******");
    EXPECT_EQ(table.GetNumber(), 3);
    EXPECT_EQ(Listing(table),
              "****** __MAIN_CODE ******\r\n0000 :  02 01   * LD\r\n0002 :  04 03 \r\n\r\n");
}

TEST(PouCodeTableTest, AnEmptyCodeListStillHasItsTitle) {
    ModelScope scope;
    dri_CItemList code;
    dxi_CPouCodeTable table(DXI_KIND_POU_CODE, "EMPTY", 1);
    table.CreateFromList(code);
    EXPECT_TRUE(table.GetBytes().empty());
    EXPECT_EQ(Listing(table), "****** __EMPTY_CODE ******\r\n\r\n\r\n");
}

TEST(PouCodeTableTest, AnItemListTableIsWrittenAsItStands) {
    ModelScope scope(1, 1);
    dri_CItemList items = List(Comment("****** __SYMB ******"), Byte(1), Long(0x11223344),
                               Comment("  * name"), DataText("AB", 4));
    dxi_CItemListTable table(43);
    EXPECT_EQ(table.CreateFromList(items), 0);
    // No alignment: the list's builder placed any padding.
    EXPECT_EQ(table.GetBytes(), (Bytes{1, 0x11, 0x22, 0x33, 0x44, 'A', 'B', 0, 0}));
    EXPECT_EQ(table.GetItems(), &items);
    EXPECT_EQ(items.size(), 5u);
}

// A POU module of the resource "RES1": its header, "__MAIN", the tables
// given, then the header of the next POU module.
class PouModuleTest : public ::testing::Test {
protected:
    void SetUp() override { dxi_CHeader::SetIdentity("T", 1, 0, 0, "RES1"); }
    void TearDown() override { dxi_CHeader::SetIdentity("", 0, 0, 0, ""); }

    // Builds the module with tables of the given kinds behind "__MAIN"; a
    // table of `bytes` bytes each, the code table named "MAIN".
    void Build(std::initializer_list<uint8_t> kinds) {
        tables.push_back(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
        AddPlain(DXI_KIND_POU_MAIN, 4);
        main = tables.back().get();
        for (uint8_t kind : kinds) {
            if (kind == DXI_KIND_POU_CODE) {
                lists.push_back(List(Code(0x0102), Code(0x0304), Code(0x0506)));
                auto code = std::make_unique<dxi_CPouCodeTable>(kind, "MAIN", 3);
                code->CreateFromList(lists.back());
                tables.push_back(std::move(code));
            } else {
                AddPlain(kind, 2);
            }
        }
        tables.push_back(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
        AddPlain(DXI_KIND_POU_MAIN, 4);
    }
    void AddPlain(uint8_t kind, int longs) {
        auto table = std::make_unique<dxi_CBinTable>(kind);
        dri_CItemList& items = table->NewItemList();
        items.push_back(Comment("****** __TABLE ******"));
        for (int k = 0; k < longs; ++k) items.push_back(Long(kind + k));
        table->Encode(DXI_WRITE_TEXTS);
        tables.push_back(std::move(table));
    }
    size_t BlockSize(size_t from, size_t to) const {
        size_t size = 0;
        for (size_t k = from; k < to; ++k) size += tables[k]->GetBytes().size();
        return size;
    }
    uint32_t CheckSum(size_t from, size_t to) const {
        CRC_CAccumulator crc;
        crc.Reset();
        for (size_t k = from; k < to; ++k)
            crc.Accumulate(tables[k]->GetBytes().data(), tables[k]->GetBytes().size());
        return crc.GetValue();
    }

    ModelScope scope;
    std::deque<dri_CItemList> lists;  // the code lists the code tables borrow
    dxi_CTableList tables;
    const dxi_CBinTable* main = nullptr;
};

TEST_F(PouModuleTest, TheModuleIsNamedAfterItsPouAndCoversItsTables) {
    Build({DXI_KIND_LINK, DXI_KIND_POU_CODE, DXI_KIND_STEPPING});
    auto& header = static_cast<dxi_CModuleHeader&>(*tables[0]);
    int32_t nameOffset = 0, moduleNameOffset = 0;
    // "POU_MAIN" and its NUL end at 78, aligned to 80.
    EXPECT_EQ(dxi_CModuleHeader::GetHeaderSize(DXI_MODULE_POU, tables, main, &nameOffset,
                                               &moduleNameOffset),
              80);
    EXPECT_EQ(dxi_CModuleHeader::_PutModuleName(DXI_MODULE_POU, main, tables), "POU_MAIN");
    EXPECT_EQ(dxi_CModuleHeader::_GetSizeModuleName(DXI_MODULE_POU, main, tables), 9);
    // "__MAIN" (four longs), link, code and stepping tables; not the next module.
    const int32_t behind = static_cast<int32_t>(BlockSize(1, 5));
    EXPECT_EQ(dxi_CModuleHeader::GetNotHeaderSize(DXI_MODULE_POU, main, tables), behind);
    EXPECT_EQ(header.CreateHeader(3, DXI_MODULE_POU, tables, main), 80 + behind);
    const Bytes& b = header.GetBytes();
    ASSERT_EQ(b.size(), 80u);
    EXPECT_EQ(std::string(b.begin() + 69, b.begin() + 78), std::string("POU_MAIN\0", 9));
    auto longAt = [&b](size_t at) {
        return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
    };
    EXPECT_EQ(longAt(24), CheckSum(1, 5));  // up to the next POU's header
    EXPECT_EQ(longAt(28), 3u);
    EXPECT_EQ(longAt(36), static_cast<uint32_t>(behind));
}

TEST_F(PouModuleTest, WithoutLinkTableTheTableBehindTheCodeCountsWhenItIsStepping) {
    Build({DXI_KIND_POU_CODE, DXI_KIND_STEPPING, 60});
    EXPECT_EQ(dxi_CModuleHeader::_PutModuleName(DXI_MODULE_POU, main, tables), "POU_MAIN");
    EXPECT_EQ(dxi_CModuleHeader::GetNotHeaderSize(DXI_MODULE_POU, main, tables),
              static_cast<int32_t>(BlockSize(1, 4)));
}

TEST_F(PouModuleTest, AModuleOfCodeOnly) {
    Build({DXI_KIND_POU_CODE});
    EXPECT_EQ(dxi_CModuleHeader::GetNotHeaderSize(DXI_MODULE_POU, main, tables),
              static_cast<int32_t>(BlockSize(1, 3)));
}

}  // namespace pou_code_table_test

namespace pou_code_table_test {

// A symbols table emitted before gives its bytes again only for a list and
// a memory model that emit those bytes: each change below, made after the
// base list was emitted and kept, gives the bytes the list emits anew.
TEST(KeptItemListTableTest, AKeptTableIsTakenOnlyForTheBytesItsListEmits) {
    const auto base = [] {
        return List(Comment("****** __SYMB ******"), Byte(1), Short(0x0203), Long(0x11223344),
                    Comment("  * name"), DataText("AB", 4));
    };
    struct Case {
        const char* change;
        std::function<void(dri_CItemList&, DDM_CMemoryModel&)> apply;
        bool sameBytes;  // the change leaves the bytes as they were
    };
    const Case cases[] = {
        {"nothing", [](dri_CItemList&, DDM_CMemoryModel&) {}, true},
        {"a data text",
         [](dri_CItemList& items, DDM_CMemoryModel&) { items[5] = DataText("AC", 4); }, false},
        {"a data text's width",
         [](dri_CItemList& items, DDM_CMemoryModel&) { items[5] = DataText("AB", 6); }, false},
        {"a data text made a comment",
         [](dri_CItemList& items, DDM_CMemoryModel&) { items[5] = Comment("AB"); }, false},
        {"a long value",
         [](dri_CItemList& items, DDM_CMemoryModel&) { items[3] = Long(0x11223345); }, false},
        // Another tag of the same bytes: not taken all the same.
        {"a short made a long of its size",
         [](dri_CItemList& items, DDM_CMemoryModel&) { items[2] = Long(0x0203, 2); }, true},
        {"an item more", [](dri_CItemList& items, DDM_CMemoryModel&) { items.push_back(Byte(7)); },
         false},
        {"the byte order", [](dri_CItemList&, DDM_CMemoryModel& m) { m.m_lByteOrder = 1; }, false},
        {"the unit factor", [](dri_CItemList&, DDM_CMemoryModel& m) { m.m_cUnitFactor = 2; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        dxi_kept_tables::Forget();
        ModelScope scope;
        dri_CItemList first = base();
        dxi_CItemListTable kept(43);
        kept.CreateFromList(first);
        const size_t taken = dxi_kept_tables::TakenAsItStands();

        dri_CItemList changed = base();
        c.apply(changed, scope.model);
        scope.Apply();
        const size_t items = changed.size();
        dxi_CItemListTable table(43);
        table.CreateFromList(changed);
        const bool unchanged = std::string_view(c.change) == "nothing";
        EXPECT_EQ(table.GetBytes(), Emit(changed));
        EXPECT_EQ(c.sameBytes, table.GetBytes() == kept.GetBytes());
        EXPECT_EQ(dxi_kept_tables::TakenAsItStands(), taken + (unchanged ? 1 : 0));
        EXPECT_EQ(table.GetItems(), &changed);
        EXPECT_EQ(changed.size(), items);  // the list stands as it was
    }
    dxi_kept_tables::Forget();
}

// The code table lays its list out, the item-list table does not: one
// list's bytes made one way are never taken for the other.
TEST(KeptItemListTableTest, ATableIsNotTakenForOneMadeTheOtherWay) {
    dxi_kept_tables::Forget();
    ModelScope scope;
    const auto list = [] { return List(Byte(1), Long(0x11223344)); };
    const size_t laidOutTaken = dxi_kept_tables::Taken();
    const size_t asItStandsTaken = dxi_kept_tables::TakenAsItStands();
    dri_CItemList emitted = list();
    dxi_CItemListTable asItStands(43);
    asItStands.CreateFromList(emitted);
    dri_CItemList laidOut = list(), fresh = list();
    const dxi_CEncode encode;
    EXPECT_EQ(dxi_kept_tables::Encode(encode, laidOut, DXI_WRITE_TEXTS).GetBytes(),
              encode.EncodeTable(fresh, DXI_WRITE_TEXTS).GetBytes());
    EXPECT_EQ(laidOut.size(), fresh.size());
    EXPECT_EQ(dxi_kept_tables::Taken(), laidOutTaken);
    EXPECT_EQ(dxi_kept_tables::TakenAsItStands(), asItStandsTaken);
    EXPECT_EQ(dxi_kept_tables::Count(), 2u);
    dri_CItemList again = list();
    dxi_CItemListTable second(43);
    second.CreateFromList(again);
    EXPECT_EQ(second.GetBytes(), asItStands.GetBytes());
    EXPECT_EQ(dxi_kept_tables::TakenAsItStands(), asItStandsTaken + 1);
    dxi_kept_tables::Forget();
}

}  // namespace pou_code_table_test

namespace pou_code_table_test {

// A POU's code list: codes, a comment, a byte and a long that needs pad
// bytes in front of it, a long run of codes and a long comment (each longer
// than the blocks a signature is compared in), a last code.
constexpr size_t kCodeRun = 300;
constexpr size_t kInTheRun = 5 + kCodeRun / 2;
dri_CItemList KeptCodeList() {
    dri_CItemList items =
        List(Code(0x0102), Comment("  * LD"), Code(0x0304), Byte(7), Long(0x11223344));
    for (size_t k = 0; k < kCodeRun; ++k) items.push_back(Code(static_cast<uint32_t>(k)));
    items.push_back(Comment(std::string(700, 'c')));
    items.push_back(Code(0x0506));
    return items;
}

// The bytes and the laid out texts of the list as an encoding anew gives
// them, behind the code table's title.
struct FreshCode {
    Bytes bytes;
    std::vector<std::string> texts;
};
FreshCode EncodedAnew(dri_CItemList items) {
    items.insert(items.begin(), Comment("****** __MAIN_CODE ******"));
    const dxi_CEncode encode;
    FreshCode fresh{encode.EncodeTable(items, DXI_SKIP_TEXTS).GetBytes(), {}};
    for (const auto& item : items) fresh.texts.push_back(item->GetText());
    return fresh;
}
std::vector<std::string> TextsOf(const dri_CItemList& items) {
    std::vector<std::string> texts;
    for (const auto& item : items) texts.push_back(item->GetText());
    return texts;
}

// A code table kept before is taken only for a list and a model that give
// its bytes; a change anywhere, the last item too, gives the bytes and the
// pad bytes of an encoding anew.
TEST(KeptPouCodeTableTest, AKeptCodeTableIsTakenOnlyForTheBytesItsListGives) {
    struct Case {
        const char* change;
        std::function<void(dri_CItemList&, DDM_CMemoryModel&)> apply;
    };
    const Case cases[] = {
        {"nothing", [](dri_CItemList&, DDM_CMemoryModel&) {}},
        {"the first code",
         [](dri_CItemList& items, DDM_CMemoryModel&) { items[0] = Code(0x0103); }},
        {"the last code",
         [](dri_CItemList& items, DDM_CMemoryModel&) { items.back() = Code(0x0507); }},
        {"a code in the long run",
         [](dri_CItemList& items, DDM_CMemoryModel&) { items[kInTheRun] = Code(0xFFFF); }},
        {"the long comment's last character",
         [](dri_CItemList& items, DDM_CMemoryModel&) {
             items[items.size() - 2] = Comment(std::string(699, 'c') + "d");
         }},
        {"a comment",
         [](dri_CItemList& items, DDM_CMemoryModel&) { items[1] = Comment("  * ST"); }},
        {"the byte made a short",
         [](dri_CItemList& items, DDM_CMemoryModel&) { items[3] = Short(7); }},
        {"an item fewer", [](dri_CItemList& items, DDM_CMemoryModel&) { items.pop_back(); }},
        {"an item more",
         [](dri_CItemList& items, DDM_CMemoryModel&) { items.push_back(Code(0x0708)); }},
        {"the maximum alignment", [](dri_CItemList&, DDM_CMemoryModel& m) { m.m_lMaxAlign = 2; }},
        {"the byte order", [](dri_CItemList&, DDM_CMemoryModel& m) { m.m_lByteOrder = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        dxi_kept_tables::Forget();
        ModelScope scope;
        dri_CItemList first = KeptCodeList();
        dxi_CPouCodeTable kept(DXI_KIND_POU_CODE, "MAIN", 3);
        kept.CreateFromList(first);
        const size_t taken = dxi_kept_tables::Taken();

        dri_CItemList changed = KeptCodeList();
        c.apply(changed, scope.model);
        scope.Apply();
        dri_CItemList copy = KeptCodeList();
        c.apply(copy, scope.model);
        const FreshCode fresh = EncodedAnew(std::move(copy));
        dxi_CPouCodeTable table(DXI_KIND_POU_CODE, "MAIN", 3);
        table.CreateFromList(changed);
        EXPECT_EQ(table.GetBytes(), fresh.bytes);
        EXPECT_EQ(TextsOf(changed), fresh.texts);
        const bool unchanged = std::string_view(c.change) == "nothing";
        EXPECT_EQ(dxi_kept_tables::Taken(), taken + (unchanged ? 1 : 0));
    }
    dxi_kept_tables::Forget();
}

// A code list holding a second table behind its own title is laid out with
// a blank comment and pad bytes before that title and pad bytes at its end:
// taken from the kept table, the list is laid out again item for item as an
// encoding anew lays it out (each inserted item of its kind, at its place).
TEST(KeptPouCodeTableTest, ATakenTableLaysItsListOutAsAnEncodingAnew) {
    dxi_kept_tables::Forget();
    ModelScope scope;
    const auto list = [] {
        return List(Code(0x0102), Byte(7), Comment("****** __MAIN_DATA ******"), Code(0x0304),
                    Byte(9));
    };
    // Each item's tag, size, text and whether the layout inserted it.
    const auto shape = [](const dri_CItemList& items) {
        std::vector<std::tuple<uint16_t, uint16_t, std::string, bool>> out;
        for (const auto& item : items)
            out.emplace_back(item->GetTag(), item->GetSize(), item->GetText(), item->IsInserted());
        return out;
    };
    dri_CItemList first = list();
    dxi_CPouCodeTable kept(DXI_KIND_POU_CODE, "MAIN", 3);
    kept.CreateFromList(first);
    const size_t taken = dxi_kept_tables::Taken();

    dri_CItemList again = list();
    dxi_CPouCodeTable table(DXI_KIND_POU_CODE, "MAIN", 3);
    table.CreateFromList(again);
    EXPECT_EQ(dxi_kept_tables::Taken(), taken + 1);
    EXPECT_EQ(table.GetBytes(), kept.GetBytes());
    EXPECT_EQ(shape(again), shape(first));
    EXPECT_GT(again.size(), list().size() + 2);  // more than the title and one pad inserted
    dxi_kept_tables::Forget();
}

// The versions of one POU's code table, kept one after the other under the
// same title, are each taken for their own list only; more versions than
// are kept under one title leave the latest taken and none answered wrong.
TEST(KeptPouCodeTableTest, VersionsOfOneTableAreEachTakenForTheirOwnList) {
    dxi_kept_tables::Forget();
    ModelScope scope;
    const auto version = [](uint16_t last) {
        dri_CItemList items = KeptCodeList();
        items.back() = Code(last);
        return items;
    };
    const auto create = [&](uint16_t last) {
        dri_CItemList items = version(last);
        dxi_CPouCodeTable table(DXI_KIND_POU_CODE, "MAIN", 3);
        table.CreateFromList(items);
        EXPECT_EQ(table.GetBytes(), EncodedAnew(version(last)).bytes) << last;
        EXPECT_EQ(TextsOf(items), EncodedAnew(version(last)).texts) << last;
    };
    for (uint16_t last = 1; last <= 12; ++last) create(last);
    const size_t taken = dxi_kept_tables::Taken();
    for (uint16_t last = 12; last >= 1; --last) create(last);
    EXPECT_GE(dxi_kept_tables::Taken(), taken + 1);  // at least the latest
    create(12);
    EXPECT_GE(dxi_kept_tables::Count(), 1u);
    dxi_kept_tables::Forget();
}

}  // namespace pou_code_table_test
