// Operators, generated names, output memories and the messages of module 8.
#include "toolchain/ladder/LCPr_InstanceName.h"
#include "toolchain/ladder/LCPr_Messages.h"
#include "toolchain/ladder/LCPr_Operators.h"
#include "toolchain/ladder/LCPr_Program.h"
#include "toolchain/ladder/tests/LadderFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace names_test {
using namespace ladder_test;

// Operators are keyed by their sign or word, and Find() ignores case: "and", "neg" and "1 Gain"
// hit although they are not in capitals. A hit returns 1 and sets entry, a miss returns 0. The
// size is pinned, so adding an operator means changing 16 here.
TEST(LadderOperators, TableHoldsEveryOperatorByItsUpperCasedName) {
    const LCTo0Sym_COperatorTable& table = LCTo0Sym_COperatorTable::Get();
    EXPECT_EQ(table.Size(), 16u);
    struct Case {
        const char* name;
        char kind;
        const char* operands;
        const char* results;
        const char* text;
    };
    // The type letters are compared as exact strings, so their order counts as well. For "<>"
    // operands and result differ: it takes many types but yields "B".
    const Case cases[] = {
        {"<>", 'T', "BYIRTMCUDEVFWGHZJK", "B", "<>"},
        {"and", 'E', "B", "B", "AND"},
        {"1 Gain", 'U', "X", "X", " "},
        {"neg", 'U', "YIRDGK", "YIRDGK", "-"},
        {"/", 'O', "YIRCUDEVFWGHZK", "YIRCUDEVFWGHZK", "/"},
    };
    for (const Case& c : cases) {
        const LCTo0Sym_CSymTableOperator* entry = nullptr;
        // ASSERT, not EXPECT: on a miss entry would stay null and the next lines read through it.
        ASSERT_EQ(table.Find(c.name, entry), 1) << c.name;
        EXPECT_EQ(entry->m_cKind, c.kind) << c.name;
        EXPECT_EQ(entry->m_strOperands, c.operands) << c.name;
        EXPECT_EQ(entry->m_strResults, c.results) << c.name;
        EXPECT_EQ(entry->m_strText, c.text) << c.name;
    }
    const LCTo0Sym_CSymTableOperator* entry = nullptr;
    EXPECT_EQ(table.Find("ADD", entry), 0);
}

// ldCtx stands before rule because members are built in that order and rule's constructor takes
// it. Tests that drive rule look at ldCtx; Ld() builds a compiler of its own from ctx and is not
// handed ldCtx.
struct LadderNames : LadderFixture {
    LadderNames() : ldCtx(&ctx), rule(ldCtx) {}
    LCPr_CContext ldCtx;
    LCPr0Prg_CProgram rule;
};

// The count runs per operator, so "+" starts at 1 after two "<". Signs become words, and other
// names are put in capitals without their blanks: "1 gain" gives 1GAIN.
TEST_F(LadderNames, OutputMemoriesAreNumberedPerOperator) {
    std::string out;
    const char* const ops[] = {"<", "<", "+", "1 gain", "MyBlock"};
    std::vector<std::string> names;
    for (const char* op : ops) {
        rule.AddOperatorMemory(op, out);
        names.push_back(out);
    }
    EXPECT_EQ(names, std::vector<std::string>({"__MO_LESS_1", "__MO_LESS_2", "__MO_PLUS_1", "__MO_1GAIN_1",
                                               "__MO_MYBLOCK_1"}));
}

// GetMemoryName returns 0 when it makes a memory and 1 when it finds one. The last argument
// selects the kind: 1 an edge memory named after the variable, 0 a temporary for an expression. In
// the name "[" and "." turn into "_" and "]" is dropped.
TEST_F(LadderNames, EdgeMemoriesAreNamedAfterTheirVariable) {
    std::string out;
    EXPECT_EQ(rule.GetMemoryName("Tab[3]", out, 1), 0);
    EXPECT_EQ(out, "__MEMOTAB_3");
    EXPECT_EQ(rule.GetMemoryName("Motor.Start", out, 1), 0);
    EXPECT_EQ(out, "__MEMOMOTOR_START");
    EXPECT_EQ(rule.GetMemoryName("tab[3]", out, 1), 1) << "declared once";
    // The spelling of a temporary's name is left open; what counts is that the same expression in
    // another case gets the same one.
    EXPECT_EQ(rule.GetMemoryName("A AND B", out, 0), 0);
    const std::string first = out;
    EXPECT_EQ(rule.GetMemoryName("a and b", out, 0), 1);
    EXPECT_EQ(out, first);
    // Five calls leave three entries, as a name that was found again is not listed twice.
    EXPECT_EQ(ldCtx.localSymbols, std::vector<std::string>({"__MEMOTAB_3", "__MEMOMOTOR_START", first}));
    // A variable written like an expression that has its temporary still
    // gets an edge memory.
    EXPECT_EQ(rule.GetMemoryName("X", out, 0), 0);
    // Returning 0 again shows that the two kinds are looked up apart: the temporary for X must not
    // be taken for its edge memory.
    EXPECT_EQ(rule.GetMemoryName("X", out, 1), 0);
    EXPECT_EQ(out, "__MEMOX");
    // An edge memory of a program is a BOOL local laid out as one.
    const cls_gclb0smb* memory = symbols.FindByName("__MEMOTAB_3");
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->GetType(), gclb::T_BOOL);
    EXPECT_EQ(memory->GetStorage(), gclb::STO_L);
    EXPECT_EQ(memory->GetSize(), types.FindByName("BOOL")->GetSize());
}

TEST_F(LadderNames, AnonymousInstancesCountPerCompile) {
    // Both compiles run on the same ctx, so a running number that survived the first one would
    // show up as 0002 in the second text.
    Block();
    const std::string text =
        "BOF (*r*) SOR [0,0] (**) (**) FB [2,0] (*TMR*) (**) ( (*IN*) (**) (**) , (*PT*) (*T*) (**) ; "
        "(*Q*) (**) (**) ) EOR [3,0] EOF";
    const std::string first = Ld(text);
    EXPECT_NE(first.find("__LCFBTMR0001(TRUE, T) ;"), std::string::npos) << first;
    const std::string second = Ld(text);
    EXPECT_EQ(first, second) << "a second compile numbers its instances from 0001 again";
    std::string named;
    // The diagram's name goes between the prefix and the block type. An empty last argument takes
    // the next running number, padded to four digits; a given one is appended as it stands, so "3"
    // gives TON3 and not TON0003.
    ldCtx.names[LCPR_DIAGRAM] = "D";
    rule.GetInstanceName("ton", named, "");
    EXPECT_EQ(named, "__LCFBDTON0001");
    rule.GetInstanceName("ton", named, "3");
    EXPECT_EQ(named, "__LCFBDTON3");
}

// The instances the compile makes are those the editors name from the blocks
// of the text: a function, a named instance and a numbered one leave the
// running number alone.
TEST_F(LadderNames, MadeInstancesAreTheOnesTheBlocksOfTheTextName) {
    Block();
    const std::string timer = "( (*IN*) (**) (**) , (*PT*) (*T*) (**) ; (*Q*) (**) (**) )";
    const std::vector<LCPr_SBlockCall> calls = {{"tmr", "", true},
                                                {"F1", "", false},
                                                {"TMR", "T1", true},
                                                {"TMR", "7", true},
                                                {"TMR", "", true}};
    std::string text = "BOF";
    // One rung per call, in the order of the list, since the running number depends on how many
    // unnamed blocks came before.
    for (size_t i = 0; i < calls.size(); ++i) {
        const std::string pins =
            calls[i].functionBlock
                ? timer
                : "( (*en*) (**) (**) , (*IN1*) (*A*) (**) , (*IN2*) (*7*) (**) ; "
                  "(*eno*) (**) (**) , (*OUT*) (*C*) (**) )";
        text += " (*r*) SOR [0," + std::to_string(i) +
                "] (**) (**) XIC [1,0] (*X*) (**) FB [2,0] (*" + calls[i].type + "*) (*" +
                calls[i].instance + "*) " + pins + " EOR [3,0]";
    }
    const std::string st = Ld(text + " EOF");
    ASSERT_EQ(ldErrors, 0) << st;
    std::vector<std::string> made;
    // An empty name means that the call needs no made instance, as for the function F1 and for T1,
    // which is declared.
    for (size_t i = 0; i < calls.size(); ++i)
        if (const std::string name = LCPr_ImplicitInstanceOf("", calls, i); !name.empty())
            made.push_back(name);
    EXPECT_EQ(made, (std::vector<std::string>{"__LCFBTMR0001", "__LCFBTMR7", "__LCFBTMR0002"}));
    std::vector<std::string> called;
    // Keeps a name only where "(" follows it directly, which is a call such as __LCFBTMR0001(X,
    // T). A name in the symbol list is followed by a blank and a read output by a dot, so both are
    // passed over.
    for (size_t at = st.find("__LCFB"); at != std::string::npos; at = st.find("__LCFB", at + 1)) {
        const size_t open = st.find('(', at);
        if (open != std::string::npos && st.find_first_of(" .;\n", at) > open)
            called.push_back(st.substr(at, open - at));
    }
    EXPECT_EQ(called, made) << st;
    EXPECT_EQ(LCPr_ImplicitInstanceOf("D", calls, 4), "__LCFBDTMR0002");
}

TEST_F(LadderNames, FmoListsTheOutputMemoriesWhenSymbolsAreMonitored) {
    // The process number in the folder's name keeps test runs at the same time from deleting each
    // other's files.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path() / ("fmo_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    request.m_strOutputFolder = folder.string() + "/";
    request.m_lSymbolMonitoring = 1;
    const std::string text =
        "BOF (*r*) SOR [0,0] (**) (**) FB [2,0] (*+*) (**) ( (*en*) (**) (**) , (*I1*) (*A*) (**) , (*I2*) (*B*) (**) ; "
        "(*eno*) (**) (**) , (*O*) (*C*) (**) ) FB [3,0] (*+*) (**) ( (*en*) (**) (**) , (*I1*) (*A*) (**) , "
        "(*I2*) (*1*) (**) ; (*eno*) (**) (**) , (*O*) (*C*) (**) ) EOR [4,0] EOF";
    const std::string st = Ld(text);
    // The memory is written after END_IF, so it also takes FALSE in a cycle where the box is not
    // executed.
    EXPECT_NE(st.find("END_IF ;\n__MO_PLUS_1 := __EDTB1 ;\n"), std::string::npos) << st;
    EXPECT_EQ(St(st), 0) << st;
    const std::filesystem::path fmo = folder / "Prog1.fmo";
    std::ifstream in(fmo, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "__MO_PLUS_1,BOOL\n__MO_PLUS_2,BOOL\n");
    // Closed before the next compile, which has to delete the file; some systems refuse that while
    // it is open.
    in.close();
    request.m_lSymbolMonitoring = 0;
    Ld(text);
    EXPECT_FALSE(std::filesystem::exists(fmo)) << "a stale list is deleted";
    std::filesystem::remove_all(folder);
}

TEST_F(LadderNames, LabelNumberBeyondFourHexDigitsIsAnError) {
    std::string output;
    ldCtx.output = &output;
    // After 65536 labels LAST needs five hex digits, whether counting starts at 0 or at 1.
    for (int i = 0; i < 0x10000; ++i) ldCtx.AddLabel("L");
    ldCtx.AddLabel("LAST");
    // The number in a written jump line is a place in jumps, not a label number: label 1 is "L",
    // yet the line fails because its jump leads to LAST.
    ldCtx.jumps = {"LAST"};
    ldCtx.WriteLine("__GJ __LG0001");
    rule.CopyOutput();
    EXPECT_EQ(Numbers(), std::vector<int32_t>({lcpr_msg::LABEL_NUMBER_TOO_LARGE}));
    EXPECT_EQ(ldCtx.errors, 1);
}

TEST_F(LadderNames, LongLinesAreCopiedUnchanged) {
    // The context keeps just a pointer to this string, which therefore has to live until
    // CopyOutput() is done.
    std::string output;
    ldCtx.output = &output;
    ldCtx.AddLabel("A");
    ldCtx.jumps = {"A"};
    ldCtx.WriteLine("__GJ __LG0001");
    ldCtx.WriteLine("__GJ __LG0001 (*long*)");
    rule.CopyOutput();
    // The bare jump is resolved and closed with " ;", while the line with more text behind the
    // same jump gets neither.
    EXPECT_EQ(output, "__GJ __LG0001 ;\n__GJ __LG0001 (*long*)\n");
}

TEST_F(LadderNames, EveryMessageNumberHasAText) {
    for (int32_t number : lcpr_msg::LadderMessageNumbers()) {
        std::string text;
        // A failed look-up may still answer with a text, so being non-empty is not enough and "not
        // found" is ruled out too.
        errors.GetModuleText(LCPR_MODULE, number, text);
        EXPECT_FALSE(text.empty()) << number;
        EXPECT_EQ(text.find("not found"), std::string::npos) << number << text;
    }
}

TEST_F(LadderNames, TypeListsAndStoredErrorsAreReportedOnce) {
    rule.ReportErrorList(0, 0, "x", lcpr_msg::INPUT_WRONG_TYPE, 5);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_NE(sink.lines[0].text.find("of type BOOL, REAL"), std::string::npos) << sink.lines[0].text;
    // A stored error is shown once however often its rule fails; its comment
    // marks are taken off a name, not off a bare "(**)".
    rule.SetErrorInfo("(*Name*)", lcpr_msg::DUPLICATE_LABEL);
    rule.ReportError();
    // This second call must post nothing: the sink stays at two lines, one from the type list and
    // one from the stored error, and the error count agrees.
    rule.ReportError();
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_NE(sink.lines[1].text.find(":Name:"), std::string::npos) << sink.lines[1].text;
    EXPECT_EQ(LCPr0Rul_CLDRule::StripComment("(**)"), "(**)");
    EXPECT_EQ(ldCtx.errors, 2);
    // A warning has its own counter, so it must leave the error count, which a caller may take for
    // failure, at 2.
    rule.SetWarning("W", lcpr_msg::BACKWARD_JUMP);
    EXPECT_EQ(ldCtx.errors, 2);
    EXPECT_EQ(ldCtx.warnings, 1);
}

TEST_F(LadderNames, KindOfCallerSetsDiagramAndDefaultCoil) {
    ctx.SetSourceName("S3");
    ctx.SetBlockName("ACT");
    std::string output;
    rule.InitContext(&output, LCPR_KIND_TRANSITION, 1, "", "", nullptr);
    EXPECT_EQ(ldCtx.names[LCPR_DEFAULT_COIL], "S3.R");
    EXPECT_EQ(ldCtx.names[LCPR_DIAGRAM], "S3");
    // The same context is used twice; without clearing, the names of the transition would still be
    // there and hide what the POU call sets.
    ldCtx.names.clear();
    rule.InitContext(&output, LCPR_KIND_POU, 1, "", "", nullptr);
    EXPECT_TRUE(ldCtx.names.empty());
    // ctx still carries the block name ACT, but a POU does not take it over.
    EXPECT_EQ(ldCtx.blockName, "");
    std::string name;
    ldCtx.GetAlias(name);
    EXPECT_EQ(name, "");
}

}  // namespace names_test
