// The two containers of an exchange sheet, written and read back, the
// workbook also by an independent reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>

#include "platform/testsupport/TestEnv.h"
#include "tools/ferrun/Ferrun_Sheet.h"
#include "tools/ferrun/tests/FerrunFixture.h"
#include "tools/ferrun/tests/FerrunZip.h"

namespace ferrun {
namespace {

using testing::MemberBody;
using testing::Whole;
using testing::WriteZip;

TEST(FerrunCsv, LineSplitting) {
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,\"b,c\";d\\,e,", {"a", "b,c", "d,e", ""}},
        {"x\"y\"z", {"xyz"}},
        {"a\"b,c;d", {"ab,c;d"}},
        {"a\\", {"a"}},
        {"config,RESOURCE,name,", {"config", "RESOURCE", "name", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCsvLine(c.line), c.fields) << c.line;
}

// Every text, whatever it holds, comes back from a CSV data field.
TEST(FerrunCsv, AnyTextComesBack) {
    const std::vector<std::string> texts = {"", "plain", "a,b", "say \"hi\"", "back\\slash", "semi;colon",
                                            "\\\"", ",", "'quote", "tail\\"};
    std::string line;
    for (const std::string& t : texts) line += CsvField(t) + ",";
    std::vector<std::string> fields = SplitCsvLine(line);
    ASSERT_EQ(fields.size(), texts.size() + 1);
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(fields[i], texts[i]);
    EXPECT_EQ(CsvField("a,\"b"), "\"a\\,\\\"b\"");
}

// Lines end at a carriage return (with or without a line feed after it); a
// file without any, as editors on this system save it, has its lines end at
// each line feed outside double quotes.
TEST(FerrunCsv, LineEnds) {
    plat::testsupport::TestEnv env;
    struct Case {
        std::string text;
        std::vector<std::vector<std::string>> rows;
    } cases[] = {
        {"a\nb,c\r\nd\re", {{"a\nb", "c"}, {"d"}, {"e"}}},
        {"h1,h2,\nx,\"two\nlines\",\ny,z", {{"h1", "h2", ""}, {"x", "two\nlines", ""}, {"y", "z"}}},
        {"h1\n\n", {{"h1"}, {""}}},
    };
    for (const Case& c : cases) {
        std::string path = env.WriteFile("lines.csv", c.text);
        SheetRows rows;
        std::string error;
        ASSERT_TRUE(ReadCsvSheet(path, rows, error)) << error;
        ASSERT_EQ(rows.size(), c.rows.size()) << c.text;
        for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows.Row(r), c.rows[r]) << c.text << " row " << r;
    }
}

TEST(FerrunSheet, BothContainersReadBackTheirRows) {
    plat::testsupport::TestEnv env;
    const std::vector<std::string> header = {"Config", "Resource", "Name", "Alias"};
    const std::vector<Cell> row1 = {Cell("C"), Cell("R"), Cell("n,1"), Cell("=1+1")};
    const std::vector<Cell> row2 = {Cell("C"), Cell("R"), Cell("x"), Cell()};
    for (bool workbook : {false, true}) {
        std::string path = env.Path(workbook ? "s.xlsx" : "s.csv");
        std::string error;
        auto writer = workbook ? OpenXlsxWriter(path, error) : OpenCsvWriter(path, error);
        ASSERT_TRUE(writer) << error;
        writer->WriteHeader(header);
        writer->WriteRow(row1);
        writer->WriteRow(row2);
        ASSERT_TRUE(writer->Finish(error)) << error;
        SheetRows rows;
        ASSERT_TRUE(workbook ? ReadXlsxSheet(path, rows, error) : ReadCsvSheet(path, rows, error)) << error;
        ASSERT_EQ(rows.size(), 3u);
        std::vector<std::string> head = rows.Row(0);
        head.resize(4);
        EXPECT_EQ(head, header);
        EXPECT_EQ(rows.Text(1, 2), "n,1");
        EXPECT_EQ(rows.Text(1, 3), "=1+1");
        EXPECT_EQ(rows.Text(2, 3), "");
    }
}

TEST(FerrunSheet, DamagedWorkbookIsRefused) {
    plat::testsupport::TestEnv env;
    std::string path = env.WriteFile("bad.xlsx", "not a zip file");
    SheetRows rows;
    std::string error;
    EXPECT_FALSE(ReadXlsxSheet(path, rows, error));
    EXPECT_FALSE(error.empty());
}

// A workbook whose first worksheet is `head`, what `body` writes piece by
// piece, then `tail`.
void WriteWorkbook(const std::string& path, const std::string& head,
                   const std::function<bool(std::string& piece)>& body, const std::string& tail) {
    int part = 0;
    WriteZip(path, {{"xl/worksheets/sheet1.xml", [&](std::string& piece) {
                         if (part == 0) return ++part, piece = head, true;
                         if (part == 1 && body(piece)) return true;
                         if (part == 1) return ++part, piece = tail, true;
                         return false;
                     }}});
}

// A workbook that inflates far beyond its size, or whose far cell
// references would open more cells than an exchange sheet holds, is refused
// with a message naming it; nothing of it is kept.
TEST(FerrunSheet, WorkbooksThatInflateBeyondTheExchangeAreRefused) {
    plat::testsupport::TestEnv env;
    const std::string head = "<?xml version=\"1.0\"?><worksheet><sheetData>";
    const std::string tail = "</sheetData></worksheet>";
    struct Case {
        const char* name;
        std::function<bool(std::string&)> body;
    };
    int pieces = 0;
    int row = 0;
    Case cases[] = {
        // 256 MB of blanks from a file of a few hundred KB.
        {"blanks.xlsx",
         [&](std::string& piece) {
             piece.assign(1 << 20, ' ');
             return ++pieces <= 256;
         }},
        // 70,000 rows of one cell in column IV: 18 million cells.
        {"far.xlsx",
         [&](std::string& piece) {
             for (int i = 0; i < 1000 && row < 70000; ++i, ++row) {
                 const std::string n = std::to_string(row + 1);
                 piece += "<row r=\"" + n + "\"><c r=\"IV" + n + "\"><v>1</v></c></row>";
             }
             return !piece.empty();
         }},
    };
    for (Case& c : cases) {
        const std::string path = env.Path(c.name);
        WriteWorkbook(path, head, c.body, tail);
        SheetRows rows;
        std::string error;
        EXPECT_FALSE(ReadXlsxSheet(path, rows, error)) << c.name;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_TRUE(rows.empty()) << c.name;
    }

    // A sheet of the same rows within the bounds is read.
    const std::string path = env.Path("near.xlsx");
    row = 0;
    WriteWorkbook(
        path, head,
        [&](std::string& piece) {
            for (int i = 0; i < 1000 && row < 20000; ++i, ++row) {
                const std::string n = std::to_string(row + 1);
                piece += "<row r=\"" + n + "\"><c r=\"AW" + n + "\"><v>1</v></c></row>";
            }
            return !piece.empty();
        },
        tail);
    SheetRows rows;
    std::string error;
    ASSERT_TRUE(ReadXlsxSheet(path, rows, error)) << error;
    ASSERT_EQ(rows.size(), 20000u);
    EXPECT_EQ(rows.Width(19999), 49u);
    EXPECT_EQ(rows.Text(19999, 48), "1");
}

// The cells of a worksheet that show a shared string refer to its one copy:
// a text of a dictionary cell's length shown by 2,000 cells is held once. A
// shared string longer than a dictionary cell holds (5,000 characters, an
// escaped CR or a character beyond ASCII counted once) refuses the workbook
// once a cell shows it (the file and the limit named), before any copy;
// so do texts beyond the workbook's total.
TEST(FerrunSheet, SharedStringsAreHeldOnceAndBounded) {
    plat::testsupport::TestEnv env;
    // A worksheet of `cells` cells, 100 to a row.
    const auto sheetOf = [](size_t cells, const std::string& cell) {
        std::string xml = "<?xml version=\"1.0\"?><worksheet><sheetData>";
        for (size_t i = 0; i < cells; ++i)
            xml += (i % 100 == 0 ? (i ? "</row><row>" : "<row>") : "") + cell;
        return Whole(xml + "</row></sheetData></worksheet>");
    };
    const auto stringsOf = [](const std::vector<std::string>& texts) {
        std::string xml = "<?xml version=\"1.0\"?><sst>";
        for (const std::string& t : texts) xml += "<si><t>" + t + "</t></si>";
        return Whole(xml + "</sst>");
    };
    const std::string cellText(kLongestCellText, 'v');
    const std::string shared = env.Path("shared.xlsx");
    WriteZip(shared, {{"xl/sharedStrings.xml", stringsOf({cellText})},
                      {"xl/worksheets/sheet1.xml", sheetOf(2000, "<c t=\"s\"><v>0</v></c>")}});
    SheetRows rows;
    std::string error;
    ASSERT_TRUE(ReadXlsxSheet(shared, rows, error)) << error;
    ASSERT_EQ(rows.size(), 20u);
    ASSERT_EQ(rows.Width(19), 100u);
    EXPECT_EQ(rows.Text(19, 99), cellText);
    const auto held = [&] {
        return std::accumulate(rows.Texts().begin(), rows.Texts().end(), size_t(0),
                               [](size_t n, const std::string& t) { return n + t.size(); });
    };
    EXPECT_EQ(held(), cellText.size());
    SheetFromUtf8(rows, true);
    EXPECT_EQ(held(), cellText.size());

    struct Case {
        const char* name;
        std::vector<std::pair<std::string, MemberBody>> members;
        WorkbookLimits limits;
        std::string said;
    };
    const std::string eightMegabytes((8 << 20) - 1024, 'x');
    std::vector<std::string> many(250, std::string(kLongestCellText, 'm'));
    for (size_t i = 0; i < many.size(); ++i) many[i][0] = char('A' + i % 26);
    WorkbookLimits oneMegabyte;
    oneMegabyte.textBytes = 1 << 20;
    std::string crs, umlauts;
    for (size_t i = 0; i < kLongestCellText; ++i) crs += "_x000D_", umlauts += "\xC3\xA4";
    // Texts of a dictionary cell's length however many bytes they take.
    for (const std::string& text : {crs, umlauts}) {
        const std::string path = env.Path("long.xlsx");
        WriteZip(path, {{"xl/sharedStrings.xml", stringsOf({text})},
                        {"xl/worksheets/sheet1.xml",
                         Whole("<?xml version=\"1.0\"?><worksheet><sheetData><row><c t=\"s\"><v>0</v></c>"
                               "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c></row></sheetData></worksheet>")}});
        ASSERT_TRUE(ReadXlsxSheet(path, rows, error)) << error;
        EXPECT_EQ(rows.Text(0, 0), text);
        EXPECT_EQ(rows.Text(0, 1), text);
    }
    const std::string refusal = "ячейку длиннее 5000 символов, больше, чем вмещает ячейка словаря";
    Case cases[] = {
        {"hostile.xlsx",
         {{"xl/sharedStrings.xml", stringsOf({eightMegabytes})},
          {"xl/worksheets/sheet1.xml", sheetOf(40, "<c t=\"s\"><v>0</v></c>")}},
         {},
         refusal},
        {"shared.xlsx",
         {{"xl/sharedStrings.xml", stringsOf({cellText + "w"})},
          {"xl/worksheets/sheet1.xml", sheetOf(1, "<c t=\"s\"><v>0</v></c>")}},
         {},
         refusal},
        {"escapes.xlsx",
         {{"xl/sharedStrings.xml", stringsOf({crs + "w"})},
          {"xl/worksheets/sheet1.xml", sheetOf(1, "<c t=\"s\"><v>0</v></c>")}},
         {},
         refusal},
        {"inline.xlsx",
         {{"xl/worksheets/sheet1.xml", sheetOf(1, "<c t=\"inlineStr\"><is><t>" + cellText + "w</t></is></c>")}},
         {},
         refusal},
        {"total.xlsx",
         {{"xl/sharedStrings.xml", stringsOf(many)},
          {"xl/worksheets/sheet1.xml", sheetOf(1, "<c t=\"s\"><v>0</v></c>")}},
         oneMegabyte,
         "более 1 МБ текста"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = env.Path(c.name);
        WriteZip(path, c.members);
        EXPECT_FALSE(ReadXlsxSheet(path, rows, error, c.limits));
        EXPECT_EQ(error.rfind("книга \"" + path + "\" отклонена: она содержит ", 0), 0u) << error;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_TRUE(rows.empty());
    }
    // The column table's longest cell is the one the workbook is bounded by.
    const ColumnTable advanced(true);
    for (int no = 1; no <= advanced.Count(); ++no)
        if (advanced[no].keyword == "LENGTH")
            EXPECT_LE(std::stoul(advanced[no].parameter), kLongestCellText) << advanced[no].header;
}

}  // namespace
}  // namespace ferrun
