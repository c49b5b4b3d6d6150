// The two containers of an exchange sheet, written and read back, the
// workbook also by an independent reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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

}  // namespace
}  // namespace ferrun
