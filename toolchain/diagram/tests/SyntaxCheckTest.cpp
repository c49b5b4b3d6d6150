/*
 * Runs Dft_CSyntaxCheck over elements filled in by hand and compares the messages, the fault count
 * and the changes made to the elements. Check works in place: it can replace an element's name,
 * kind and types, so the tests read the elements again afterwards. Messages travel through the
 * reporter into a collecting sink, and a fresh sink is used for each run.
 */
#include <gtest/gtest.h>

#include "toolchain/core/Tov_Output.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/diagram/Dft_SyntaxCheck.h"
#include "shared/messages/ERR_Error.h"

namespace syntax_check_test {

// One element and what the check must leave behind. The fault count is not the message count:
// 16#FG posts 4, 8 and 8 but is one fault.
struct Named {
    uint16_t kind;
    const char* name;
    std::vector<int32_t> messages;  // module 7, in order
    int faults;
    uint16_t kindAfter;
    const char* type;         // type name after the check
    const char* literalType;  // exact integer type
};

TEST(DiagramSyntaxCheck, NamesAndLiterals) {
    // A variable whose name is a literal or TRUE becomes a constant, while a contact named TRUE
    // keeps its kind. Integers get a type they fit: -129 lies below SINT's -128 and gives INT, and
    // 70000 lies above 65535 and gives DINT. Notation matters too, since 16#FF gives SINT but 255
    // gives USINT. In a string, $ escapes the quote, so 'it$'s' is one string.
    const Named cases[] = {
        {DFT_VAR, "16#FF", {}, 0, DFT_CST, "ANA", "SINT"},
        {DFT_CST, "255", {}, 0, DFT_CST, "ANA", "USINT"},
        {DFT_CST, "-129", {}, 0, DFT_CST, "ANA", "INT"},
        {DFT_CST, "70000", {}, 0, DFT_CST, "ANA", "DINT"},
        {DFT_CST, "16#FG", {4, 8, 8}, 1, DFT_CST, "", " "},
        {DFT_CST, "12a4", {7, 8, 8}, 1, DFT_CST, "", " "},
        {DFT_CST, "1.5", {}, 0, DFT_CST, "REAL", " "},
        {DFT_CST, "1.5.2", {3, 8}, 1, DFT_CST, "", " "},
        {DFT_CST, "T#1h30m", {}, 0, DFT_CST, "TIME", " "},
        {DFT_CST, "T#h", {2}, 1, DFT_CST, "", " "},
        {DFT_CST, "'it$'s'", {}, 0, DFT_CST, "STRING", " "},
        {DFT_CST, "'it's'", {1}, 1, DFT_CST, "", " "},
        {DFT_VAR, "TRUE", {}, 0, DFT_CST, "BOOLEAN", " "},
        {DFT_CTD, "TRUE", {}, 0, DFT_CTD, "BOOLEAN", " "},
        {DFT_VAR, "If", {9}, 1, DFT_VAR, "", " "},
        {DFT_VAR, "", {10}, 1, DFT_VAR, "", " "},
        {DFT_RLD, "5", {44}, 1, DFT_RLD, "", " "},
        {DFT_VAR, "Counter", {}, 0, DFT_VAR, "", " "},
    };
    for (const Named& c : cases) {
        ERR_CError errors;
        errors.SetErrorFilePath(kMessageFile);
        Tov_CCollectingSink sink;
        dft_msg::Reporter reporter{&errors, &sink, "P"};
        Dft_CElement e;
        e.kind = c.kind;
        e.name = c.name;
        e.x = 37;
        e.y = 50;
        Dft_CSyntaxCheck check(reporter);
        EXPECT_EQ(check.Check({&e}), c.faults) << c.name;
        std::vector<int32_t> numbers;
        for (const Tov_OutputLine& l : sink.lines) {
            numbers.push_back(l.number);
            EXPECT_NE(l.text.find(":2,4:"), std::string::npos) << l.text;  // 37 / 16, 50 / 12
        }
        EXPECT_EQ(numbers, c.messages) << c.name;
        EXPECT_EQ(e.kind, c.kindAfter) << c.name;
        EXPECT_EQ(e.typeName, c.type) << c.name;
        EXPECT_EQ(e.literalType, c.literalType) << c.name;
        // A constant is recorded just when the element got a type name, which includes the contact
        // named TRUE.
        EXPECT_EQ(check.Constants().size(), std::string(c.type).empty() ? 0u : 1u) << c.name;
    }
}

struct Checked {
    ERR_CError errors;
    Tov_CCollectingSink sink;
    dft_msg::Reporter reporter{&errors, &sink, "P"};
    Checked() { errors.SetErrorFilePath(kMessageFile); }
    std::vector<int32_t> Numbers() const {
        std::vector<int32_t> numbers;
        for (const Tov_OutputLine& l : sink.lines) numbers.push_back(l.number);
        return numbers;
    }
};

// A variable named by a defined word takes the word's text before it is
// checked; other kinds keep their names.
TEST(DiagramSyntaxCheck, DefinedWordsReplaceVariableNames) {
    // The keys are upper case, yet limit and Speed find their words, so the case of the name in
    // the diagram does not matter.
    const DDI_DefinedWordMap words = {{"LIMIT", {"LIMIT", "100"}}, {"SPEED", {"SPEED", "Motor.Speed"}}};
    Dft_CElement limit, speed, contact;
    limit.kind = speed.kind = DFT_VAR;
    contact.kind = DFT_CTD;
    limit.name = "limit";
    speed.name = "Speed";
    contact.name = "LIMIT";
    Checked run;
    Dft_CSyntaxCheck check(run.reporter);
    check.SetDefinedWords(&words);
    EXPECT_EQ(check.Check({&limit, &speed, &contact}), 0);
    EXPECT_EQ(limit.name, "100");
    // The inserted text is checked like a written one: 100 fits SINT and makes the variable a
    // constant.
    EXPECT_EQ(limit.kind, DFT_CST);
    EXPECT_EQ(limit.literalType, "SINT");
    EXPECT_EQ(speed.name, "Motor.Speed");
    EXPECT_EQ(contact.name, "LIMIT");
}

// A parameter element's faults carry their own numbers and point at its block.
TEST(DiagramSyntaxCheck, ParameterFaultsAreReportedAtTheBlock) {
    Dft_CElement block, parameter;
    block.kind = DFT_BOX;
    block.number = 7;
    block.name = "MAX";
    block.x = 64;
    block.y = 24;
    parameter.kind = DFT_PAR;
    // For a parameter element the input count holds the number of its block, here block 7, not a
    // count.
    parameter.inputCount = 7;
    parameter.x = 37;
    parameter.y = 50;
    const struct {
        const char* name;
        std::vector<int32_t> messages;
    } cases[] = {{"16#FG", {30, 34, 61}}, {"1.5.2", {29, 61}}, {"'it's'", {27}}, {"T#h", {28}}, {"", {26}}};
    for (const auto& c : cases) {
        parameter.name = c.name;
        Checked run;
        Dft_CSyntaxCheck check(run.reporter);
        EXPECT_EQ(check.Check({&block, &parameter}), 1) << c.name;
        EXPECT_EQ(run.Numbers(), c.messages) << c.name;
        // 64 / 16 and 24 / 12 give the block's cell 4,2; the parameter's own position would give
        // 2,4.
        for (const Tov_OutputLine& l : run.sink.lines) EXPECT_NE(l.text.find(":4,2:"), std::string::npos) << l.text;
        for (const Tov_OutputLine& l : run.sink.lines) EXPECT_NE(l.text.find(":MAX:"), std::string::npos) << l.text;
    }
}

}  // namespace syntax_check_test
