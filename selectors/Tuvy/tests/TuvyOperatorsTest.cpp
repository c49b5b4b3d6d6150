// The operators file: the count line, the renamings, the parameter rows
// with EN and ENO, and the input counts of a confirmed operator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Tuvy/Tuvy_Operators.h"

namespace operators_test {

// Checks how operators are read from a text file or built from type names, and what parameters,
// texts and counts they end up with. ReadOperatorsFile fills a list of blocks and returns 1, or
// shows a message and returns 0 when the file cannot be read. MakeOperator builds one block, whose
// parameters the tests flatten into Row values to compare them with a table. SetOperatorCounts
// then turns the number from the Inputs field into the final counts, with EN and ENO included.
struct Row {
    std::string name;
    int32_t mask;
    int32_t direction;
};

std::vector<Row> Rows(Tuvy_CObBlock& block) {
    std::vector<Row> out;
    for (const auto& row : *block.GetParameterList()) out.push_back({row->m_Name, row->m_RefDefType, row->m_RefParDirection});
    return out;
}

TEST(TuvyOperators, CountLineKeepsLow16Bits) {
    plat::testsupport::TestEnv env;
    const std::string path = env.Path("PyxOperators.dat");
    // 65537 is 0x10001, and its low 16 bits are 1, so only the first of the two operators is read.
    // An operator takes three lines: name, input types and output types.
    std::ofstream(path) << "65537\n>=1\nBOOLEAN\nBOOLEAN\nNOT\nBOOLEAN\nBOOLEAN\n";
    std::vector<std::unique_ptr<Tuvy_CObBlock>> blocks;
    ASSERT_EQ(tuvy::ReadOperatorsFile(path, true, "", blocks), 1);
    ASSERT_EQ(blocks.size(), 1u);
    Tuvy_CObBlock& op = *blocks[0];
    // The file spells the operator ">=1"; the block gets the name OR.
    EXPECT_STREQ(op.GetName(), "OR");
    std::string text;
    op.GetSingleTextLine(text);
    EXPECT_EQ(text, "Boolean OR of two or more terms");
    op.GetHelp(text);
    EXPECT_EQ(text, "[Context]3032");
    EXPECT_EQ(op.GetGroupName(), "Boolean operations");
    EXPECT_EQ(op.BlockType(), "OPE");
    EXPECT_EQ(op.GetPOUType(), 5);
}

TEST(TuvyOperators, MissingFileShowsTheMessage) {
    plat::usermsg::CollectingMessages messages;
    // Declared after the collector it points to, so it is destroyed first and no message can reach
    // a collector that is gone.
    plat::usermsg::ScopedSink sink(&messages);
    std::vector<std::unique_ptr<Tuvy_CObBlock>> blocks;
    EXPECT_EQ(tuvy::ReadOperatorsFile("/nonexistent/PyxOperators.dat", true, "", blocks), 0);
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].text, "Tuvy_CDiaBlock::_ReadOperatorsFile, impossible to read PyxOperators.dat file");
}

TEST(TuvyOperators, ParameterRowsWithEnEno) {
    struct Case {
        const char* name;
        const char* inputs;
        const char* outputs;
        bool enEno;
        std::vector<Row> rows;
        int inputsField;
        int32_t nbIn, nbOut;
    };
    // A mask joins one bit for each type: BOOLEAN 0x2, INTEGER 0x4 and REAL 0x8, so "INTEGER,REAL"
    // gives 0xC. UNKNOWN adds no bit. EN and ENO depend on the operator and not only on its types:
    // "=" gets EN where AND, with the same types, does not.
    const Case cases[] = {
        {"AND", "BOOLEAN,INTEGER", "BOOLEAN", true, {{"", 0x6, 1}, {"", 0x2, 3}}, 2, 2, 1},
        {"+", "INTEGER,REAL", "INTEGER,REAL", true, {{"EN", 0x2, 1}, {"", 0xC, 1}, {"ENO", 0x2, 3}, {"", 0xC, 3}}, 5, 6, 2},
        {"ANY_TO_BOOL", "INTEGER", "BOOLEAN", true, {{"EN", 0x2, 1}, {"", 0x4, 1}, {"", 0x2, 3}}, 2, 2, 1},
        {"=", "BOOLEAN,INTEGER", "BOOLEAN", true, {{"EN", 0x2, 1}, {"", 0x6, 1}, {"", 0x2, 3}}, 2, 3, 1},
        {"+", "INTEGER,REAL", "INTEGER,REAL", false, {{"", 0xC, 1}, {"", 0xC, 3}}, 0, 2, 1},
        {"Neg", "INTEGER", "INTEGER", false, {{"", 0x4, 1}, {"", 0x4, 3}}, 9, 1, 1},
        {"MOD", "UNKNOWN,LWORD", "DWORD", false, {{"", 0x40000, 1}, {"", 0x20000, 3}}, 9, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto op = tuvy::MakeOperator(c.name, c.inputs, c.outputs, c.enEno, "");
        const auto rows = Rows(*op);
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].name, c.rows[i].name);
            EXPECT_EQ(rows[i].mask, c.rows[i].mask);
            EXPECT_EQ(rows[i].direction, c.rows[i].direction);
        }
        // With EN, "+" turns 5 into 6 inputs; without it, 0 is raised to the minimum of 2. Neg and
        // MOD ignore the 9 and stay at 1 and 2.
        tuvy::SetOperatorCounts(*op, c.inputsField);
        EXPECT_EQ(op->GetNbInputParameter(), c.nbIn);
        EXPECT_EQ(op->GetNbOutputParameter(), c.nbOut);
    }
}

TEST(TuvyOperators, HelpTextComesFromTheIniFile) {
    plat::testsupport::TestEnv env;
    const std::string ini = env.Path("Tamberl.ini");
    // Only "+" has an entry, under the key PLUS, so "-" shows the built-in help text used when the
    // file has none.
    std::ofstream(ini) << "[Help]\nPLUS=[Context]77\n";
    auto plus = tuvy::MakeOperator("+", "INTEGER", "INTEGER", false, ini);
    auto minus = tuvy::MakeOperator("-", "INTEGER", "INTEGER", false, ini);
    std::string help;
    plus->GetHelp(help);
    EXPECT_EQ(help, "[Context]77");
    minus->GetHelp(help);
    EXPECT_EQ(help, "[Context]3002");
}

TEST(TuvyOperators, TheInstalledFileReadsWhole) {
    std::vector<std::unique_ptr<Tuvy_CObBlock>> blocks;
    ASSERT_EQ(tuvy::ReadOperatorsFile(PYX_OPERATORS_FILE, true, "", blocks), 1);
    std::ifstream file(PYX_OPERATORS_FILE);
    int count = 0;
    file >> count;
    // The count is read again straight from the file, so an operator left out by the reader would
    // show up here.
    ASSERT_EQ(static_cast<int>(blocks.size()), count);
    for (const auto& block : blocks) {
        SCOPED_TRACE(block->GetName());
        EXPECT_FALSE(block->GetGroupName().empty());
        std::string text;
        block->GetSingleTextLine(text);
        EXPECT_FALSE(text.empty());
    }
}

}  // namespace operators_test

namespace operators_test {

// The installation spells "NEG" and "1 GAIN" in capitals: they are still
// single-input arithmetic operators.
TEST(TuvyOperators, CapitalisedNamesOfTheInstalledFileKeepTheirRules) {
    auto gain = tuvy::MakeOperator("1 GAIN", "BOOLEAN,INTEGER", "BOOLEAN,INTEGER", true, "");
    EXPECT_EQ(gain->GetGroupName(), "Arithmetic");
    EXPECT_EQ(gain->GetEN(), 1);  // never counts as boolean
    tuvy::SetOperatorCounts(*gain, 7);
    // The 7 is ignored: one input plus EN makes 2. NEG below is built without EN and stays at 1.
    EXPECT_EQ(gain->GetNbInputParameter(), 2);
    auto neg = tuvy::MakeOperator("NEG", "INTEGER", "INTEGER", false, "");
    tuvy::SetOperatorCounts(*neg, 7);
    EXPECT_EQ(neg->GetNbInputParameter(), 1);
}

}  // namespace operators_test
