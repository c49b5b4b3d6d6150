/*
 * Reads operator tables from disk and checks what Dft_COperatorTable makes of them, first with
 * small files written for a test and then with the delivered table. TableFolder supplies the file
 * and Messages the reporter that ReadOperatorTable posts to, so a test makes both before it reads.
 * The type lists of an entry are comma-separated text, which Dft_Split takes apart.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "toolchain/core/Tov_Output.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/diagram/Dft_Network.h"
#include "toolchain/diagram/Dft_Operators.h"
#include "shared/messages/ERR_Error.h"

namespace operator_table_test {

const std::string kDelivered = VELMORA_SOURCE_ROOT "/toolchain/diagram";

// Writes a table file into a folder of its own and removes the folder at the end of its life. The
// process id keeps parallel test processes apart, but all instances in one process share the path,
// so one must be gone before the next is made.
struct TableFolder {
    std::string path = (std::filesystem::temp_directory_path() / ("dft_ops_" + std::to_string(getpid()))).string();
    explicit TableFolder(const std::string& content) {
        std::filesystem::create_directories(path);
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before a test reads it.
        std::ofstream(path + "/" + DFT_OPERATOR_FILE) << content;
    }
    ~TableFolder() { std::filesystem::remove_all(path); }
};

// The reporter points at errors and sink of the same object, so a copy would still report to the
// original's members.
struct Messages {
    ERR_CError errors;
    Tov_CCollectingSink sink;
    dft_msg::Reporter reporter;
    Messages() {
        errors.SetErrorFilePath(kMessageFile);
        reporter.messages = &errors;
        reporter.window = &sink;
    }
};

TEST(OperatorTable, NamesAsWrittenAndUpperCasedLaterEntryWins) {
    // The file holds a count and then three lines for each entry: name, input types, result types.
    // Both add and ADD exist as written, so ADD finds the later entry with REAL, while Add matches
    // neither spelling.
    TableFolder folder("3\nadd\nDINT\nDINT\nADD\nREAL\nREAL\n1 GAIN\nBOOLEAN\nREAL\n");
    Messages m;
    Dft_COperatorTable table;
    ASSERT_EQ(table.ReadOperatorTable(folder.path, m.reporter), 0);
    EXPECT_TRUE(m.sink.lines.empty());
    EXPECT_EQ(table.Entries().size(), 3u);
    ASSERT_NE(table.FindOperator("add"), nullptr);
    EXPECT_EQ(table.FindOperator("ADD")->inputTypes, "REAL");
    EXPECT_EQ(table.FindOperator("Add"), nullptr);
    EXPECT_EQ(table.AllowedResultTypes("1 gain"), std::vector<std::string>{"REAL"});
}

TEST(OperatorTable, CountWhoseLowBitsAreZeroReadsNoEntry) {
    // 65536 is 2 to the power 16, so its low 16 bits are 0 and the table counts as empty, not as
    // short.
    TableFolder folder("65536\n+\nDINT\nDINT\n");
    Messages m;
    Dft_COperatorTable table;
    EXPECT_EQ(table.ReadOperatorTable(folder.path, m.reporter), 0);
    EXPECT_TRUE(table.Entries().empty());
}

// A missing table and one that ends before its announced entries are both
// message 21 and leave no operator known.
TEST(OperatorTable, MissingOrShortTableIsMessage21) {
    for (const char* content : {"", "2\n+\nDINT\nDINT\nNEG\nDINT\n", "1\n+\n"}) {
        TableFolder folder(content);
        // Empty content stands for the missing file: the folder stays, the file goes. The other
        // two texts stop inside an entry.
        if (std::string(content).empty()) std::filesystem::remove(folder.path + "/" + DFT_OPERATOR_FILE);
        Messages m;
        Dft_COperatorTable table;
        EXPECT_EQ(table.ReadOperatorTable(folder.path, m.reporter), 1) << content;
        EXPECT_TRUE(table.Entries().empty());
        ASSERT_EQ(m.sink.lines.size(), 1u) << content;
        EXPECT_EQ(m.sink.lines[0].module, 7);
        EXPECT_EQ(m.sink.lines[0].number, 21);
        EXPECT_EQ(m.sink.lines[0].kind, TOV_LINE_ERROR);
        EXPECT_NE(m.sink.lines[0].text.find("PyxOperators.dat"), std::string::npos);
        // An error line of the error list, read by the output window after
        // its kind and position: "2:source:0,0:0021-0007::The operator table...".
        EXPECT_EQ(m.sink.lines[0].text.rfind("2:", 0), 0u) << m.sink.lines[0].text;
        EXPECT_NE(m.sink.lines[0].text.find(":0,0:0021-0007::The operator table"), std::string::npos)
            << m.sink.lines[0].text;
    }
}

TEST(OperatorTable, FamiliesAreFixed) {
    EXPECT_TRUE(Dft_COperatorTable::IsConversion("any_to_bool"));
    EXPECT_FALSE(Dft_COperatorTable::IsArithmetic("MOD"));
    EXPECT_TRUE(Dft_COperatorTable::IsArithmetic("1 gain"));
    EXPECT_TRUE(Dft_COperatorTable::IsComparison("<>"));
    EXPECT_TRUE(Dft_COperatorTable::IsBoolean("xor"));
}

// The delivered table holds every family member with the types the pin type
// rules rely on: integer literals ("ANA") need DINT on arithmetic inputs,
// comparisons and boolean operators give BOOLEAN, and a conversion gives the
// one type its name ends with (BOOL as BOOLEAN).
TEST(OperatorTable, DeliveredTableFitsThePinTypeRules) {
    Messages m;
    Dft_COperatorTable table;
    ASSERT_EQ(table.ReadOperatorTable(kDelivered, m.reporter), 0);
    for (const char* name : {"+", "-", "*", "/", "NEG", "1 GAIN"}) {
        const Dft_COperator* op = table.FindOperator(name);
        ASSERT_NE(op, nullptr) << name;
        // The list is split before the search because DINT is also part of UDINT, which a plain
        // text search would accept.
        const auto inputs = Dft_Split(op->inputTypes, ',');
        EXPECT_NE(std::find(inputs.begin(), inputs.end(), "DINT"), inputs.end()) << name;
        EXPECT_EQ(Dft_Split(op->resultTypes, ',')[0], "DINT") << name;
        EXPECT_TRUE(Dft_COperatorTable::IsArithmetic(name));
    }
    for (const char* name : {">", "<", ">=", "<=", "=", "<>", "AND", "OR", "XOR", "NOT"}) {
        const Dft_COperator* op = table.FindOperator(name);
        ASSERT_NE(op, nullptr) << name;
        EXPECT_EQ(op->resultTypes, "BOOLEAN") << name;
    }
    for (const char* name : {"AND", "OR", "XOR", "NOT"}) EXPECT_EQ(table.FindOperator(name)->inputTypes, "BOOLEAN");
    for (const char* type : {"REAL", "BOOL", "DINT", "STRING", "TIME", "SINT", "INT", "LINT", "USINT", "UINT",
                             "UDINT", "ULINT", "DATE", "LREAL", "BYTE", "WORD", "DWORD", "LWORD"}) {
        const std::string name = std::string("ANY_TO_") + type;
        const Dft_COperator* op = table.FindOperator(name);
        ASSERT_NE(op, nullptr) << name;
        EXPECT_TRUE(Dft_COperatorTable::IsConversion(name));
        EXPECT_EQ(op->resultTypes, std::string(type) == "BOOL" ? "BOOLEAN" : type);
        EXPECT_TRUE(Dft_Split(op->inputTypes, ',').size() == 18u) << name;
    }
    // 6 arithmetic names, 10 comparisons and boolean operators and 18 conversions make 34, so the
    // table holds no other entry.
    EXPECT_EQ(table.Entries().size(), 34u);
}

TEST(DiagramMessages, EveryPostedNumberHasAText) {
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    for (int32_t number : dft_msg::MessageNumbers()) {
        std::string text;
        EXPECT_TRUE(errors.GetModule07Text(number, text)) << number;
        EXPECT_EQ(text.find("Could not"), std::string::npos) << number;
    }
}

}  // namespace operator_table_test
