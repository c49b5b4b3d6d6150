// The two containers of an exchange sheet, written and read back, the
// workbook also by an independent reader.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/testsupport/TestEnv.h"
#include "tools/ferrun/Ferrun_Sheet.h"
#include "tools/ferrun/tests/FerrunFixture.h"

namespace ferrun {
namespace {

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
        rows[0].resize(4);
        rows[2].resize(4);
        EXPECT_EQ(rows[0], header);
        EXPECT_EQ(rows[1][2], "n,1");
        EXPECT_EQ(rows[1][3], "=1+1");
        EXPECT_EQ(rows[2][3], "");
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
// piece, then `tail`, deflated at the best compression.
void WriteWorkbook(const std::string& path, const std::string& head,
                   const std::function<bool(std::string& piece)>& body, const std::string& tail) {
    zipFile zip = zipOpen64(path.c_str(), 0);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(zipOpenNewFileInZip64(zip, "xl/worksheets/sheet1.xml", nullptr, nullptr, 0, nullptr,
                                    0, nullptr, Z_DEFLATED, 9, 1),
              ZIP_OK);
    zipWriteInFileInZip(zip, head.data(), unsigned(head.size()));
    for (std::string piece; body(piece); piece.clear())
        zipWriteInFileInZip(zip, piece.data(), unsigned(piece.size()));
    zipWriteInFileInZip(zip, tail.data(), unsigned(tail.size()));
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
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
    EXPECT_EQ(rows.back().size(), 49u);
    EXPECT_EQ(rows.back().back(), "1");
}

}  // namespace
}  // namespace ferrun
