// The export run over a small project: the CSV file of the basic layout
// byte for byte, the extra rows and cells of the advanced layout, the
// workbook read by an independent reader, cancel and a file that cannot be
// written.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "platform/crypto/PasswordHash.h"
#include "platform/profile/Profile.h"
#include "tools/ferrun/tests/FerrunFixture.h"
#include "tools/ferrun/Ferrun_Export.h"
#include "tools/ferrun/Ferrun_Sheet.h"
#include "tools/ferrun/Ferrun_Text.h"

namespace ferrun {
namespace {

using testing::ReadAll;

// Rows of a CSV text as RFC 4180 writes them (doubled quotes inside quotes).
std::vector<std::vector<std::string>> ParseRfcCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field), field.clear();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            rows.back().push_back(field), field.clear();
            rows.emplace_back();
        } else {
            field += c;
        }
        any = true;
    }
    if (!field.empty()) rows.back().push_back(field);
    if (any && rows.back().empty()) rows.pop_back();
    return rows;
}

class FerrunExport : public testing::ProjectFixture {
protected:
    ExportResult Export(bool advanced, ExportOptions options, const ExportHooks& hooks = {}) {
        ColumnTable columns(advanced);
        Project project;
        std::string error;
        EXPECT_TRUE(project.Open(dbPath_, nullptr, error)) << error;
        return RunExport(project, columns, options, hooks);
    }
    ExportOptions Options(const std::string& file, bool spreadsheet = false) {
        ExportOptions o;
        o.fileName = env_.Path(file);
        o.spreadsheet = spreadsheet;
        o.definedWords = true;
        return o;
    }
};

TEST_F(FerrunExport, BasicLayoutWritesTheGoldenFile) {
    ExportOptions o = Options("out.csv");
    ExportResult r = Export(false, o);
    ASSERT_TRUE(r.written) << r.error;
    EXPECT_EQ(r.records, 6);
    EXPECT_EQ(ReadAll(o.fileName), ReadAll(std::string(FERRUN_TEST_DATA) + "/basic-export.csv"));
}

// A double quote, a backslash or a comma in any column comes back as written.
TEST_F(FerrunExport, AwkwardTextsComeBackFromEveryColumn) {
    {
        dao::Database db;
        db.Open(dbPath_);
        db.Execute("UPDATE \"Symbols\" SET \"Alias\" = 'a\"l,\\', \"InitialValue\" = '\\,\"', "
                   "\"UserAddress\" = 'x,y', \"SingleTextLine\" = '\"\\' WHERE \"RefSymbols\" = 1;"
                   "UPDATE \"Group\" SET \"Name\" = 'g\"1,\\';"
                   "UPDATE \"Symbols\" SET \"RefGroup\" = 1 WHERE \"RefSymbols\" = 1");
        db.Close();
        dao::Database::CloseKeptConnections();
    }
    ExportOptions o = Options("awkward.csv");
    ASSERT_TRUE(Export(false, o).written);
    SheetRows rows;
    std::string error;
    ASSERT_TRUE(ReadCsvSheet(o.fileName, rows, error));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.Text(1, 3), "a\"l,\\");
    EXPECT_EQ(rows.Text(1, 6), "\\,\"");
    EXPECT_EQ(rows.Text(1, 8), "g\"1,\\");
    EXPECT_EQ(rows.Text(1, 13), "x,y");
    EXPECT_EQ(rows.Text(1, 14), "\"\\");
}

TEST_F(FerrunExport, AdvancedLayoutWritesExtraRowsAndTheirCells) {
    SeedAdvanced();
    ExportOptions o = Options("adv.csv");
    o.definedWords = false;
    ASSERT_TRUE(Export(true, o).written);
    SheetRows rows;
    std::string error;
    ASSERT_TRUE(ReadCsvSheet(o.fileName, rows, error));
    ColumnTable columns(true);
    ASSERT_EQ(rows.Width(0), 50u);  // 49 headers and the empty field after the last comma
    // Rows: Speed, Label, Table, Other, Tank, its alarm entry Tank[2], Count.
    ASSERT_EQ(rows.size(), 8u);
    const std::vector<std::string> tank = rows.Row(5);
    const std::vector<std::string> entry = rows.Row(6);
    EXPECT_EQ(tank[2], "Tank");
    EXPECT_EQ(tank[7], "[1..4]");
    EXPECT_EQ((std::vector<std::string>(tank.begin() + 15, tank.begin() + 20)),
              (std::vector<std::string>{"1", "2", "3", "5", "NO"}));
    // The alarm and the trend are on the element only.
    EXPECT_EQ((std::vector<std::string>{tank[20], tank[45], tank[46], tank[47], tank[48]}),
              (std::vector<std::string>{"NO", "NO", "100", "10000", "YES"}));
    EXPECT_EQ((std::vector<std::string>{entry[45], entry[46], entry[47], entry[48]}),
              (std::vector<std::string>{"YES", "50", "2000", "NO"}));
    EXPECT_EQ(entry[2], "Tank[2]");
    for (int c = 4; c <= 20; ++c) EXPECT_EQ(entry[c - 1], "") << columns[c].header;
    EXPECT_EQ(entry[20], "YES");
    EXPECT_EQ(entry[22], "2.5");
    EXPECT_EQ(entry[24], "YES");
    EXPECT_EQ(entry[25], "90");
    EXPECT_EQ(entry[34], "00:00:01:000");
    EXPECT_EQ(entry[36], "1");
    // The blank cells of the entry are bare fields, not empty quotes.
    std::string text = ReadAll(o.fileName);
    EXPECT_NE(text.find("\"C1\",\"R1\",\"Tank[2]\",,,,,,,,,,,,,,,,,,\"YES\","), std::string::npos);
    // A variable without any entry keeps the column defaults, without an
    // I/O point its DriverWiring is empty.
    EXPECT_EQ(rows.Text(1, 46), "100");
    EXPECT_EQ(rows.Text(1, 48), "YES");
    EXPECT_EQ(rows.Text(1, 19), "");
    // A trend entry named with an "@" part gets its own row, which carries
    // the entry's settings.
    {
        dao::Database db;
        db.Open(dbPath_);
        db.Execute("INSERT INTO \"SarnelTrendVariable\" (\"VariableID\", \"VariableName\", \"CabSize\", \"FileSize\", "
                   "\"Historical\", \"Enable\") VALUES (6, 'Tank[3]@2', 60, 3000, 1, 1)");
        db.Close();
        dao::Database::CloseKeptConnections();
    }
    ASSERT_TRUE(Export(true, o).written);
    ASSERT_TRUE(ReadCsvSheet(o.fileName, rows, error));
    bool seen = false;
    for (size_t r = 1; r < rows.size(); ++r)
        if (rows.Text(r, 2) == "Tank[3]@2") {
            seen = true;
            EXPECT_EQ((std::vector<std::string>{rows.Text(r, 45), rows.Text(r, 46), rows.Text(r, 47), rows.Text(r, 48)}),
                      (std::vector<std::string>{"YES", "60", "3000", "YES"}));
        }
    EXPECT_TRUE(seen);
}

// A driver wiring whose device instance or I/O point is missing is said,
// and the variable is written without its channel.
TEST_F(FerrunExport, MissingDriverChannelsAreReported) {
    SeedAdvanced();
    {
        dao::Database db;
        db.Open(dbPath_);
        db.Execute("UPDATE \"Symbols\" SET \"Wiring\" = '%QU9.1' WHERE \"RefSymbols\" = 1");
        db.Close();
        dao::Database::CloseKeptConnections();
    }
    ExportOptions o = Options("io.csv");
    ExportResult r = Export(true, o);
    ASSERT_TRUE(r.written);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0], Str(201) + " (Speed, %QU9.1)");
    SheetRows rows;
    std::string error;
    ASSERT_TRUE(ReadCsvSheet(o.fileName, rows, error));
    EXPECT_EQ(rows.Text(1, 19), "");
}

TEST_F(FerrunExport, WorkbookCellsStayTextsForAnIndependentReader) {
    ExportOptions o = Options("out.xlsx", true);
    ASSERT_TRUE(Export(false, o).written);
    std::string csv = env_.Path("xlsx2csv.csv");
    std::string command = "xlsx2csv '" + o.fileName + "' '" + csv + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto rows = ParseRfcCsv(ReadAll(csv));
    SheetRows ours;
    std::string error;
    ASSERT_TRUE(ReadCsvSheet(std::string(FERRUN_TEST_DATA) + "/basic-export.csv", ours, error));
    ASSERT_EQ(rows.size(), ours.size());
    // Each row to the 16 columns (the CSV's empty field after the last comma).
    const auto sixteen = [](std::vector<std::string> cells) {
        cells.resize(16);
        return cells;
    };
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(sixteen(rows[i]), sixteen(ours.Row(i))) << "row " << i;
    EXPECT_EQ(rows[2][3], "=1+1");
    EXPECT_EQ(rows[3][6], "007");
    EXPECT_EQ(rows[5][6], "1/2");
    // Our own reader gives the same cells.
    SheetRows back;
    ASSERT_TRUE(ReadXlsxSheet(o.fileName, back, error)) << error;
    ASSERT_EQ(back.size(), ours.size());
    for (size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(sixteen(back.Row(i)), sixteen(ours.Row(i))) << "row " << i;
}

TEST_F(FerrunExport, CancelKeepsTheRowsWrittenSoFar) {
    std::atomic<bool> cancel{false};
    ExportHooks hooks;
    hooks.cancel = &cancel;
    hooks.progress = [&](int32_t done, int32_t total) {
        EXPECT_EQ(total, 6);
        if (done == 2) cancel = true;
    };
    ExportOptions o = Options("cancel.csv");
    ExportResult r = Export(false, o, hooks);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.written);
    SheetRows rows;
    std::string error;
    ASSERT_TRUE(ReadCsvSheet(o.fileName, rows, error));
    EXPECT_EQ(rows.size(), 3u);  // header, Speed, Label
}

TEST_F(FerrunExport, UnwritableFileOffersRetryAndCancelEndsTheExport) {
    ExportOptions o = Options("missing-folder/out.csv");
    int asked = 0;
    ExportHooks hooks;
    hooks.retryOpen = [&](const std::string& message) {
        EXPECT_NE(message.find(o.fileName), std::string::npos);
        return ++asked < 3;  // Retry twice, then Cancel
    };
    ExportResult r = Export(false, o, hooks);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(r.abandoned);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.records, 0);
}

TEST_F(FerrunExport, ProtectedProjectChecksTheTypedPassword) {
    plat::profile::WriteString(folder_ + "/db.ini", "APP", "DA", plat::crypto::MakePasswordRecord("secret"));
    struct Case {
        std::optional<std::string> typed;
        bool opens;
    } cases[] = {{"secret", true}, {"wrong", false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        Project project;
        std::string error;
        EXPECT_EQ(project.Open(dbPath_, [&] { return c.typed; }, error), c.opens);
        if (!c.opens) {
            EXPECT_EQ(error, Str(205));
        }
    }
    Project unasked;
    std::string error;
    EXPECT_FALSE(unasked.Open(dbPath_, nullptr, error));
}

}  // namespace
}  // namespace ferrun
