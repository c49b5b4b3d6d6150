// Items written as the target's bytes: widths, byte order, characters in
// memory units, texts and comments, refused writes.
#include <functional>

#include "toolchain/image/Dxi_Code.h"
#include "toolchain/image/tests/ImageTestSupport.h"

namespace byte_emission_test {

using namespace image_test;

struct Case {
    const char* what;
    int unit, byteOrder, addressWidth;
    std::function<std::unique_ptr<dri_CItem>()> item;
    Bytes bytes;
};

std::unique_ptr<dri_CItem> Reference(uint16_t tag, uint16_t size, uint32_t value) {
    auto item = std::make_unique<dri_CObject>(tag, size, 7, nullptr);
    item->SetValue(value);
    return item;
}

TEST(ByteEmissionTest, EachItemInItsWidthAndByteOrder) {
    // clang-format off
    const Case cases[] = {
        {"long", 1, 0, 16, [] { return Long(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
        {"long swapped", 1, 1, 16, [] { return Long(0x12345678); }, {0x12, 0x34, 0x56, 0x78}},
        {"long in a field wider than eight bytes", 1, 0, 16, [] { return Long(0x12345678, 12); },
         {0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"short", 1, 0, 16, [] { return Short(0x1234, 4); }, {0x34, 0x12, 0, 0}},
        {"short swapped", 1, 1, 16, [] { return Short(0x1234, 4); }, {0, 0, 0x12, 0x34}},
        {"code swapped, 16-bit addresses", 1, 1, 16,
         [] { return std::make_unique<dri_CItemCode>(0x0102, 4); }, {0, 0, 1, 2}},
        {"code swapped, 32-bit addresses", 1, 1, 32,
         [] { return std::make_unique<dri_CItemCode>(0x0102, 4); }, {0, 0, 1, 2}},
        {"code", 1, 0, 16, [] { return std::make_unique<dri_CItemCode>(0x0102, 2); }, {2, 1}},
        {"address reference swapped", 1, 1, 16, [] { return Reference(50, 2, 0x0A0B); }, {0x0A, 0x0B}},
        {"32-bit reference swapped", 1, 1, 16, [] { return Reference(52, 4, 0x0A0B); },
         {0, 0, 0x0A, 0x0B}},
        {"64-bit", 1, 0, 16,
         [] { return std::make_unique<dri_CItemLongLong>(57, 8, 0x05060708, 0x01020304); },
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"64-bit swapped", 1, 1, 16,
         [] { return std::make_unique<dri_CItemLongLong>(57, 8, 0x05060708, 0x01020304); },
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"byte", 1, 1, 16, [] { return Byte(0x7F); }, {0x7F}},
        {"two-byte character", 2, 0, 16, [] { return Byte(0x7F, 2); }, {0x7F, 0}},
        {"two-byte character swapped", 2, 1, 16, [] { return Byte(0x7F, 2); }, {0, 0x7F}},
        {"pad byte in a two-byte image", 2, 1, 16, [] { return Byte(0, 1); }, {0}},
        {"flag swapped", 2, 1, 16, [] { return std::make_unique<dri_CItemFlag>(2, 0x7F); }, {0, 0x7F}},
        {"text", 1, 0, 16, [] { return DataText("AB", 4); }, {0x41, 0x42, 0, 0}},
        {"text of two-byte characters", 2, 0, 16, [] { return DataText("AB", 4); },
         {0x41, 0, 0x42, 0, 0, 0, 0, 0}},
        {"text of two-byte characters swapped", 2, 1, 16, [] { return DataText("AB", 4); },
         {0, 0x41, 0, 0x42, 0, 0, 0, 0}},
        {"text longer than its field", 1, 0, 16, [] { return DataText("ABCDE", 3); }, {0x41, 0x42, 0x43}},
        {"comment", 1, 1, 16, [] { return Comment("  * Total size"); }, {}},
        {"table index", 1, 0, 16, [] { return std::make_unique<dri_CItemShort>(17, 2, 5); }, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        ModelScope scope(c.unit, c.byteOrder, c.addressWidth);
        EXPECT_EQ(Emit(List(c.item())), c.bytes) << c.what;
    }
}

TEST(ByteEmissionTest, AWideDataTextIsFilledWithZeroCharacters) {
    ModelScope scope;
    Bytes expected = {'R', 'E', 'S'};
    expected.resize(16, 0);
    EXPECT_EQ(Emit(List(DataText("RES", 16))), expected);
}

TEST(ByteEmissionTest, TextsAreWrittenOnlyWhenAsked) {
    ModelScope scope;
    const auto items = List(Long(1), Comment("  * one"), DataText("AB", 4), Long(2));
    dxi_CCode code;
    EXPECT_EQ(code.GetEncodedSize(items, DXI_WRITE_TEXTS), 12u);
    EXPECT_EQ(code.GetEncodedSize(items, DXI_SKIP_TEXTS), 8u);
    EXPECT_EQ(Emit(items, DXI_SKIP_TEXTS), (Bytes{1, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(Emit(items, DXI_WRITE_TEXTS), (Bytes{1, 0, 0, 0, 'A', 'B', 0, 0, 2, 0, 0, 0}));
}

TEST(ByteEmissionTest, ASwappedEmissionLeavesTheItemsAsTheyWere) {
    ModelScope scope(1, 1);
    const auto items = List(Long(0x12345678), Short(0x0102));
    const Bytes first = Emit(items);
    EXPECT_EQ(Emit(items), first);
    EXPECT_EQ(items[0]->GetLong(), 0x12345678u);
    EXPECT_EQ(items[1]->GetShort(), 0x0102);
}

TEST(ByteEmissionTest, WhatDoesNotFitOrIsUnknownIsTracedAndSkipped) {
    ModelScope scope;
    TraceCapture trace("byte_emission_trace.txt");
    auto unknown = std::make_unique<dri_CItemLong>(19, 4, 0xFFFFFFFF);
    const auto items = List(Long(0x11), std::move(unknown), Long(0x22), Short(0x33));
    // Room for the first long and the short: the second long is refused.
    EXPECT_EQ(Emit(items, DXI_WRITE_TEXTS, 6), (Bytes{0x11, 0, 0, 0, 0x33, 0}));
    const std::string text = trace.Text();
    EXPECT_NE(text.find(" dxi_CCode::EliminateLinkCommand Coding type not managed "),
              std::string::npos);
    EXPECT_NE(text.find("dxi_CEncode::_WriteCodeInfoNum -> pb with the size of the CMemFile"),
              std::string::npos);
}

// A data text is written a character at a time where the file has not room
// for all of it: the characters that fit are kept, the others refused.
TEST(ByteEmissionTest, ADataTextThatDoesNotFitKeepsTheCharactersThatFit) {
    struct Case {
        const char* what;
        int unit;
        size_t room;
        Bytes bytes;
    };
    const Case cases[] = {
        {"room for all", 1, 4, {'A', 'B', 'C', 0}},
        {"room for two characters", 1, 2, {'A', 'B'}},
        {"two-byte characters, room for three bytes", 2, 3, {'A', 0, 'B'}},
    };
    for (const Case& c : cases) {
        ModelScope scope(c.unit);
        TraceCapture trace("byte_emission_text_room.txt");
        EXPECT_EQ(Emit(List(DataText("ABC", 4)), DXI_WRITE_TEXTS, c.room), c.bytes) << c.what;
        const bool refused = c.room < 4u * static_cast<size_t>(c.unit);
        EXPECT_EQ(trace.Text().find("pb with the size of the CMemFile") != std::string::npos,
                  refused)
            << c.what;
    }
}

TEST(ByteEmissionTest, NoMemoryModelWritesNothing) {
    TraceCapture trace("byte_emission_nomodel.txt");
    EXPECT_TRUE(Emit(List(Long(1))).empty());
    EXPECT_NE(trace.Text().find("no memory model"), std::string::npos);
}

TEST(ByteEmissionTest, TableIndexItemsAreRemoved) {
    auto items = List(std::make_unique<dri_CItemShort>(17, 2, 1), Long(5),
                      std::make_unique<dri_CItemShort>(17, 2, 2), Short(6));
    dxi_CCode::RemoveSkippedItems(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetTag(), DXI_TAG_LONG);
    EXPECT_EQ(items[1]->GetTag(), DXI_TAG_SHORT);
}

}  // namespace byte_emission_test
