// What dictionary rows travel as: the drag records (layout, bounds, the
// source list's identity), the clipboard records' split and the plain text.
#include <gtest/gtest.h>

#include <QMimeData>

#include "dictionary/list/Kejlist_Transfer.h"

namespace transfer_test {

kejlist::DragRecord Record(int32_t reference, const std::string& name) {
    kejlist::DragRecord r;
    r.rowReference = reference;
    r.listSerial = 3;
    r.pouName = "Main";
    r.projectPath = "/p";
    r.configName = "Config1";
    r.resName = "Res1";
    r.configRef = 1;
    r.resRef = 2;
    r.refResourcePOU = 101;
    r.varName = name;
    r.source = "12/3";
    return r;
}

TEST(DragRecords, LayoutAndRoundTrip) {
    const std::vector<uint8_t> bytes = kejlist::EncodeDragRecords({Record(7, "Count"), Record(8, "Wrap")});
    // 4 for the count; each record 50 bytes and its texts: 4 + 2 + 7 + 4 +
    // the name + 4.
    EXPECT_EQ(bytes.size(), 4u + (50 + 21 + 5) + (50 + 21 + 4));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12),
              (std::vector<uint8_t>{2, 0, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0}));
    // The first text: its length, its bytes and a zero.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 12, bytes.begin() + 21),
              (std::vector<uint8_t>{4, 0, 0, 0, 'M', 'a', 'i', 'n', 0}));
    std::vector<kejlist::DragRecord> back;
    ASSERT_TRUE(kejlist::DecodeDragRecords(bytes, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].varName, "Wrap");
    EXPECT_EQ(back[1].rowReference, 8);
    EXPECT_EQ(back[0].configRef, 1);
    EXPECT_EQ(back[0].resRef, 2);
    EXPECT_EQ(back[0].refResourcePOU, 101);
    EXPECT_EQ(back[0].source, "12/3");
}

TEST(DragRecords, BlocksThatDoNotHoldTheirRecordsAreRefused) {
    const std::vector<uint8_t> good = kejlist::EncodeDragRecords({Record(7, "Count")});
    std::vector<kejlist::DragRecord> out;
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_FALSE(kejlist::DecodeDragRecords({good.begin(), good.begin() + static_cast<long>(cut)}, out)) << cut;
        EXPECT_TRUE(out.empty());
    }
    std::vector<uint8_t> huge = good;
    huge[0] = 0xFF;
    huge[1] = 0xFF;
    huge[2] = 0xFF;
    huge[3] = 0x7F;  // a count no block of this size can hold
    EXPECT_FALSE(kejlist::DecodeDragRecords(huge, out));
    std::vector<uint8_t> longText = good;
    longText[12] = 0xF0;  // a text length beyond the block
    EXPECT_FALSE(kejlist::DecodeDragRecords(longText, out));
}

TEST(Transfer, FormatsTextsAndMimeTypes) {
    EXPECT_EQ(kejlist::ClipboardFormat(1), "PRO_COPY_CBFORMAT_TABVAR");
    EXPECT_EQ(kejlist::ClipboardFormat(4), "PRO_COPY_CBFORMAT_TABDEF");
    EXPECT_EQ(kejlist::ClipboardFormat(5), "");
    EXPECT_EQ(kejlist::RowsAsText({{"a", "b"}, {"c"}}), "a,b\nc");
    EXPECT_EQ(kejlist::RowsAsText({{""}, {"c"}}), "\nc");
    // Records end with LF; a last one without it still counts.
    EXPECT_EQ(kejlist::SplitClipboardRecords("1\r0\t1\t0\t0\tA\r\n2\r"),
              (std::vector<std::string>{"1\r0\t1\t0\t0\tA\r", "2\r"}));
    EXPECT_TRUE(kejlist::SplitClipboardRecords("").empty());
    QMimeData data;
    kejlist::SetFormatData(data, "ROROZU_OLE_FORMAT", {1, 2});
    EXPECT_TRUE(data.hasFormat("application/x-ROROZU_OLE_FORMAT"));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(kejlist::GetFormatData(data, "ROROZU_OLE_FORMAT", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2}));
    EXPECT_FALSE(kejlist::GetFormatData(data, "PRO_COPY_CBFORMAT_TABVAR", bytes));
}

}  // namespace transfer_test
