// The POU compiler: a POU from its source to its object files through the
// compile driver, with stand-in text compilers that write each statement as
// a CI line (the ST and IL compilers have tests of their own).
#include "toolchain/compiler/Gctr_Messages.h"
#include "toolchain/compiler/tests/CompilerFixture.h"
#include "toolchain/core/Tov_Messages.h"

#include <gtest/gtest.h>

#include "platform/testsupport/LinearGrowth.h"

using namespace gclb;

namespace {

constexpr int32_t Module9(int32_t n) { return 9000 + n; }

struct PouCompilerTest : CompilerFixture {
    PouCompilerTest() {
        Var("A", T_DINT);
        Var("B", T_DINT);
    }

    // The program Fbd of one diagram: the variable `source` wired to B, the
    // DINT variables A and B (and C) declared.
    void FbdProgram(const std::string& source) {
        for (const char* name : {"A", "B", "C"})
            Var(name, ACC_F | T_DINT)->SetTypeSymbol(typeTable.FindByName("DINT"));
        Source("Fbd", "PROGRAM Fbd\n#info= FBD\n@@NBID=2\n@VAR:1,P=(0,0),S=(16,12),C=(0,1),X=" + source +
                          "\n@VAR:3,P=(96,0),S=(16,12),C=(1,1),X=B\n@ARC:D=0,Z=(0,0),F=(1,0),T=(3,0)\n"
                          "#end_info\nEND_PROGRAM\n");
    }

    // The program Prog1 of one ladder rung: a contact on `contact` and the
    // coil `coil` on M.
    void LadderProgram(const std::string& contact, const std::string& coil = "OTE") {
        Source("Prog1", "PROGRAM Prog1\n#info= RVL\nBOF\n(*r*) SOR [0,0] (**) (**) XIC [1,0] (*" + contact +
                            "*) (**) " + coil + " [2,0] (*M*) (**) EOR [3,0]\nEOF\n#end_info\nEND_PROGRAM\n");
    }
};

TEST_F(PouCompilerTest, AnStPouGivesItsCiTextAndItsObjectFile) {
    Source("Prog1", "PROGRAM Prog1\nA := B;\nB := A;\nEND_PROGRAM\n");
    EXPECT_EQ(Compile("Prog1", tic), 0);
    EXPECT_EQ(driver.GetWarningCount(), 0);
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    EXPECT_EQ(ReadWhole(buildFolder + "Prog1.ic"), "A := B\nB := A\n");
    const std::string object = ReadWhole(buildFolder + "Prog1.rtc");
    ASSERT_GT(object.size(), 4u);
    // The object file opens with the POU's name record (tag 10).
    EXPECT_EQ(object[0], 10);
    EXPECT_NE(object.find("Prog1"), std::string::npos);
    // The state files of the folder hold the POU's key.
    EXPECT_NE(ReadWhole(buildFolder + "out.icp").find("Prog1(1)"), std::string::npos);
    EXPECT_FALSE(Exists("Prog1.stp"));
}

TEST_F(PouCompilerTest, TheSourceIsFoundWhateverTheCaseOfItsFileName) {
    // The build names the POU in upper case; the project keeps its spelling.
    Source("Prog1", "PROGRAM Prog1\nA := B;\nEND_PROGRAM\n");
    EXPECT_EQ(Compile("PROG1", tic), 0);
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    EXPECT_TRUE(Exists("PROG1.ic"));
}

TEST_F(PouCompilerTest, SourceFailuresAreOneErrorEachAndCompileNothing) {
    EXPECT_EQ(Compile("Missing", tic), 1);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].kind, TOV_LINE_TEXT);
    EXPECT_EQ(sink.lines[0].number, gctr_msg::SOURCE_UNREADABLE);
    EXPECT_EQ(sink.lines[0].text, "    The POU source " + sourceFolder + "Missing.stf cannot be opened ");
    EXPECT_FALSE(Exists("Missing.ic"));
    EXPECT_FALSE(Exists("Missing.rtc"));

    sink.lines.clear();
    Source("Bad", "PROGRAM Bad\nSTEP S1 :\n  A(N, 12); END_STEP\nEND_PROGRAM\n");
    EXPECT_EQ(Compile("Bad", tic), 1);
    // The reader's own line, then the POU compiler's.
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{19001, Module9(gctr_msg::SOURCE_SYNTAX)}));
    EXPECT_FALSE(Exists("Bad.rtc"));
}

TEST_F(PouCompilerTest, ANameThatIsNotAPouIsRefusedBeforeAnythingIsWritten) {
    Source("A", "PROGRAM A\nA := B;\nEND_PROGRAM\n");
    EXPECT_EQ(Compile("A", tic), 1);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{Module9(gctr_msg::NAME_NOT_A_POU)}));
    EXPECT_EQ(sink.lines[0].text, "The name A belongs to something that is not a POU");
    EXPECT_FALSE(Exists("A.ic"));
    EXPECT_FALSE(Exists("A.rtc"));
    // The state files are written back all the same.
    EXPECT_TRUE(Exists("out.icp"));
}

TEST_F(PouCompilerTest, AFailedSectionStopsTheCodeOfTheWholePou) {
    Source("Prog1", "PROGRAM Prog1\nA := B;\nFAIL\nEND_PROGRAM\n");
    EXPECT_EQ(Compile("Prog1", tic), 1);
    EXPECT_FALSE(Exists("Prog1.rtc"));
    // The CI file is closed and kept for a POU that is not protected.
    EXPECT_TRUE(Exists("Prog1.ic"));
}

TEST_F(PouCompilerTest, AProtectedPouLeavesNoClearTextOnAnyExit) {
    for (const char* body : {"A := B;\n", "FAIL\n"}) {
        for (int byResource : {0, 1}) {
            Source("Sec", std::string("PROGRAM Sec\n") + body + "END_PROGRAM\n");
            std::ofstream(buildFolder + "Sec.txt") << "clear";
            Fill("Sec", 3);
            request.m_strProtection = byResource ? "" : "secret";
            request.m_lUsesResourcePassword = byResource;
            driver.gctr0cmp_compile(request, &errors, tic, &words, nullptr);
            EXPECT_FALSE(Exists("Sec.ic")) << body << byResource;
            EXPECT_FALSE(Exists("Sec.txt")) << body << byResource;
            EXPECT_EQ(Exists("Sec.rtc"), std::string(body) == "A := B;\n") << body << byResource;
            fs::remove(root / "out" / "Sec.rtc");
        }
    }
    // A refused POU name: its clear texts of an earlier compile go too.
    PouSymbol(OBJ_V, "SEC");
    std::ofstream(buildFolder + "Sec.ic") << "clear";
    Fill("Sec", 3);
    request.m_strProtection = "secret";
    EXPECT_EQ(driver.gctr0cmp_compile(request, &errors, tic, &words, nullptr), 1);
    EXPECT_FALSE(Exists("Sec.ic"));
    request.m_strProtection.clear();
    request.m_lUsesResourcePassword = 0;
}

TEST_F(PouCompilerTest, DefinedWordsAreReplacedBeforeTheCompile) {
    words["MAXLEN"] = DDI_CDefinedWord{"MAXLEN", "B"};
    Source("Prog1", "PROGRAM Prog1\nA := maxlen;\n(* MAXLEN *)\nEND_PROGRAM\n");
    EXPECT_EQ(Compile("Prog1", tic), 0);
    ASSERT_EQ(driver.texts.st.size(), 1u);
    EXPECT_EQ(driver.texts.st[0], "A := B;\n(* MAXLEN *)\n");
}

TEST_F(PouCompilerTest, AnIlBlockInAnStBodyCompilesInItsPlace) {
    Source("Prog1", "PROGRAM Prog1\nA := B;\n#info= IL\nB := A;\n#end_info\nA := A;\nEND_PROGRAM\n");
    EXPECT_EQ(Compile("Prog1", tic), 0);
    EXPECT_EQ(driver.texts.st, (std::vector<std::string>{"A := B;\n", "\nA := A;\n"}));
    EXPECT_EQ(driver.texts.il, (std::vector<std::string>{"B := A;\n"}));
    EXPECT_EQ(ReadWhole(buildFolder + "Prog1.ic"), "A := B\nB := A\nA := A\n");
}

TEST_F(PouCompilerTest, MessagesNameTheLinesOfTheBodyAsTheEditorShowsThem) {
    // Each FAIL is an error on the line of the body it stands on: the
    // heading lines the editor hides (the POU's first line, and for an IL
    // body its info line) are not counted.
    const struct {
        const char* source;
        std::vector<int32_t> lines;
    } cases[] = {
        {"PROGRAM Prog1\nA := B;\nFAIL\nEND_PROGRAM\n", {2}},
        // An IL block in an ST body, and the ST piece after it (a POU with
        // errors compiles no further IL).
        {"PROGRAM Prog1\nA := B;\n#info= IL\nB := A;\nFAIL\n#end_info\nA := A;\nEND_PROGRAM\n", {4}},
        {"PROGRAM Prog1\nA := B;\n#info= IL\nB := A;\n#end_info\nFAIL\nEND_PROGRAM\n", {5}},
        // An IL body opened by its info line.
        {"PROGRAM Prog1\n#info= IL\nA := B;\nFAIL\n#end_info\nEND_PROGRAM\n", {2}},
    };
    for (const auto& c : cases) {
        sink.lines.clear();
        Source("Prog1", c.source);
        Compile("Prog1", tic);
        std::vector<int32_t> lines;
        for (const auto& line : sink.lines) lines.push_back(line.line);
        EXPECT_EQ(lines, c.lines) << c.source;
    }
}

TEST_F(PouCompilerTest, IlInAFunctionBlockIsRefused) {
    PouSymbol(OBJ_B, "Blk");
    Source("Blk", "FUNCTION_BLOCK Blk\n#info= IL\nA := B;\n#end_info\nEND_FUNCTION_BLOCK\n");
    EXPECT_EQ(Compile("Blk", tic), 1);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{Module9(gctr_msg::IL_IN_FUNCTION_BLOCK)}));
    EXPECT_TRUE(driver.texts.il.empty());
}


TEST_F(PouCompilerTest, TextualLadderIsCompiledAsItsStTranslation) {
    Var("X", T_BOOL)->SetPrimitive(ACC_F);
    Var("M", T_BOOL)->SetPrimitive(ACC_F);
    LadderProgram("x");
    EXPECT_EQ(Compile("Prog1", tic), 0);
    ASSERT_EQ(driver.texts.st.size(), 1u);
    EXPECT_NE(driver.texts.st[0].find("(*r*)\n(*Label :*)(**)\nM := X ;\n"), std::string::npos) << driver.texts.st[0];
    // The translation is kept beside the POU's other files.
    EXPECT_EQ(ReadWhole(buildFolder + "Prog1.txt"), driver.texts.st[0]);

    // A refused diagram is not compiled as ST.
    sink.lines.clear();
    driver.texts.st.clear();
    Source("Prog1", "PROGRAM Prog1\n#info= RVL\nBOF\n#end_info\nEND_PROGRAM\n");
    EXPECT_EQ(Compile("Prog1", tic), 1);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{8049}));
    EXPECT_TRUE(driver.texts.st.empty());
}

// The ladder compiler puts the defined words' texts in place of the names
// it reads; its ST is compiled as it stands, not searched for the words
// once more (a word whose text is another word stays that text).
TEST_F(PouCompilerTest, TheStOfALadderBodyIsNotSearchedForDefinedWordsAgain) {
    Var("X", T_BOOL)->SetPrimitive(ACC_F);
    Var("M", T_BOOL)->SetPrimitive(ACC_F);
    words["SWITCH"] = DDI_CDefinedWord{"SWITCH", "X"};
    words["X"] = DDI_CDefinedWord{"X", "M"};
    LadderProgram("SWITCH");
    EXPECT_EQ(Compile("Prog1", tic), 0);
    ASSERT_EQ(driver.texts.st.size(), 1u);
    EXPECT_NE(driver.texts.st[0].find("M := X ;\n"), std::string::npos) << driver.texts.st[0];
}

// A pulse coil gives the rung an edge memory of its own, which the debug
// symbols text of the resource (the source folder's name followed by
// "_SymbolsDebug.stc", in that folder) does not know: that text goes. A
// ladder without pulse coils leaves it alone.
TEST_F(PouCompilerTest, APulseCoilDeletesTheResourcesDebugSymbolsText) {
    cls_gclb0smb* boolean = Make(typeTable, OBJ_V, "BOOL", T_BOOL);
    for (const char* name : {"X", "M"}) Var(name, ACC_F | T_BOOL)->SetTypeSymbol(boolean);
    driver.texts.realSt = true;
    const std::string symbols = sourceFolder + "src_SymbolsDebug.stc";
    for (const char* coil : {"OTE", "OTP"}) {
        std::ofstream(symbols) << "[MAIN]\n";
        LadderProgram("x", coil);
        sink.lines.clear();
        EXPECT_EQ(Compile("Prog1", tic), 0) << coil;
        // The pulse coil's own warning is all that is said.
        EXPECT_EQ(Numbers().size(), std::string(coil) == "OTE" ? 0u : 1u) << coil;
        EXPECT_EQ(fs::exists(symbols), std::string(coil) == "OTE") << coil;
    }
}

// An FBD body is translated to ST, which is compiled like an ST body; the
// translation is left in the build folder as the POU's ".txt".
TEST_F(PouCompilerTest, AnFbdBodyIsCompiledThroughItsStTranslation) {
    FbdProgram("A");
    driver.texts.realSt = true;
    EXPECT_EQ(Compile("Fbd", tic), 0);
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    ASSERT_EQ(driver.texts.st.size(), 1u);
    EXPECT_EQ(driver.texts.st[0], "B := A;\n__GL __LG0000;\n");
    EXPECT_EQ(ReadWhole((root / "out" / "Fbd.txt").string()), "B := A;\n__GL __LG0000;\n");
}

// A diagram variable named by a defined word is translated with the word's
// text; that ST is compiled as it stands, not searched for the words once
// more (a word whose text is another word's name stays that text).
TEST_F(PouCompilerTest, AnFbdVariableNamedByADefinedWordTakesItsTextOnce) {
    const std::vector<DDI_DefinedWordMap> cases = {
        {{"SOURCE", {"SOURCE", "A"}}},
        {{"SOURCE", {"SOURCE", "A"}}, {"A", {"A", "C"}}},
    };
    for (const DDI_DefinedWordMap& map : cases) {
        words = map;
        driver.texts.st.clear();
        FbdProgram("SOURCE");
        driver.texts.realSt = true;
        EXPECT_EQ(Compile("Fbd", tic), 0) << map.size();
        ASSERT_EQ(driver.texts.st.size(), 1u) << map.size();
        EXPECT_EQ(driver.texts.st[0], "B := A;\n__GL __LG0000;\n") << map.size();
    }
}

// An unknown block stops the translation with its message; nothing is compiled.
TEST_F(PouCompilerTest, AnFbdBodyWithAnUnknownBlockIsNotCompiled) {
    Var("A", T_DINT);
    Source("Fbd", "PROGRAM Fbd\n#info= FBD\n@@NBID=2\n"
                  "@VAR:1,P=(0,0),S=(16,12),C=(0,1),X=A\n"
                  "@BOX:2,P=(48,24),S=(16,12),C=(1,1),X=NOSUCH\n"
                  "@ARC:D=0,Z=(0,0),F=(1,0),T=(2,0)\n"
                  "#end_info\nEND_PROGRAM\n");
    EXPECT_EQ(Compile("Fbd", tic), 1);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{7012}));
    EXPECT_TRUE(driver.texts.st.empty());
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].kind, TOV_LINE_ERROR);
    // Built into a folder apart from the sources: a plain line.
    sink.lines.clear();
    Fill("Fbd", 1);
    request.m_lFoldersDiffer = 1;
    EXPECT_EQ(driver.gctr0cmp_compile(request, &errors, tic, &words, nullptr), 1);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{7012}));
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].kind, TOV_LINE_TEXT);
}

TEST_F(PouCompilerTest, AnObjectFileThatCannotBeOpenedStopsTheCompile) {
    Source("Prog1", "PROGRAM Prog1\nA := B;\nEND_PROGRAM\n");
    // A folder stands where the object file should go.
    fs::create_directories(root / "out" / "Prog1.rtc");
    EXPECT_EQ(Compile("Prog1", tic), 1);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{tov_msg::OUTPUT_FILE_OPEN}));
    EXPECT_EQ(sink.lines[0].text.find("Prog1.rtc") == std::string::npos, false);
}

TEST_F(PouCompilerTest, AProtectedChartKeepsItsTranslationProtected) {
    Source("Tank", ReadWhole(VELMORA_SOURCE_ROOT "/shared/poutext/tests/fixtures/tank_fc.stf"));
    // The chart calls a subprogram that is no POU of the build.
    EXPECT_EQ(Compile("Tank", tic), 1);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{11007}));

    driver.texts.chart =
        "PROGRAM Tank\nTRANSITION __GT0\nFROM\nTO S1:\nEND_TRANSITION\nINITIAL_STEP S1 :\nA1 ( N );\nEND_STEP\n"
        "ACTION A1 :\n#info= ST\nA := B;\n#end_info\nEND_ACTION\nEND_PROGRAM\n";
    for (const char* key : {"", "secret"}) {
        sink.lines.clear();
        driver.texts.st.clear();
        // The build deletes a POU's locals (its state variables) after it.
        pou.DeleteMatching(GEN_O);
        Fill("Tank", 4);
        request.m_strProtection = key;
        EXPECT_EQ(driver.gctr0cmp_compile(request, &errors, tic, &words, nullptr), 0) << key;
        // Compiled from the translation, whatever its form on disk.
        EXPECT_EQ(driver.texts.st, std::vector<std::string>{"A := B;\n"}) << key;
        EXPECT_TRUE(Exists("Tank.rtc"));
        const std::string onDisk = ReadWhole(sourceFolder + "Tank._st");
        ASSERT_FALSE(onDisk.empty());
        const bool clear = onDisk.find("A := B;") != std::string::npos;
        EXPECT_EQ(clear, std::string(key).empty()) << key;
        EXPECT_EQ((static_cast<unsigned char>(onDisk[0]) & 0x80) != 0, !std::string(key).empty()) << key;
        EXPECT_EQ(Exists("Tank.ic"), std::string(key).empty()) << key;
    }
    request.m_strProtection.clear();
}

TEST_F(PouCompilerTest, ACiFileThatCannotBeOpenedStopsTheCompile) {
    Source("Prog1", "PROGRAM Prog1\nA := B;\nEND_PROGRAM\n");
    fs::create_directories(root / "out" / "Prog1.ic");
    EXPECT_EQ(Compile("Prog1", tic), 1);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{tov_msg::OUTPUT_FILE_OPEN}));
    EXPECT_TRUE(driver.texts.st.empty());
    EXPECT_FALSE(Exists("Prog1.rtc"));
}

TEST_F(PouCompilerTest, TheDriverCompilesWhatTheTargetEntryAsksFor) {
    Source("Prog1", "PROGRAM Prog1\nA := B;\nEND_PROGRAM\n");
    // No code kinds: nothing compiled, no counts.
    DDI_CTargetEntry none;
    EXPECT_EQ(Compile("Prog1", none), 0);
    EXPECT_FALSE(Exists("Prog1.ic"));
    // No POU name: nothing compiled.
    EXPECT_EQ(Compile("", tic), 0);
    EXPECT_TRUE(sink.lines.empty());
    // TIC code and structured C: the object file, then the C file and its
    // object file.
    DDI_CTargetEntry both = tic;
    both.AddCodeKind(".rcc", ".xcc", DDI_CODE_C);
    EXPECT_EQ(Compile("Prog1", both), 0);
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    EXPECT_TRUE(Exists("Prog1.rtc"));
    EXPECT_TRUE(Exists("Prog1.c"));
    EXPECT_TRUE(Exists("Prog1.rcc"));
    EXPECT_FALSE(ctx.IsStructuredC());
}

TEST_F(PouCompilerTest, FreeTablesLeavesTheBuildsOwnTablesAlone) {
    driver.FreeTables();
    EXPECT_EQ(ctx.GetKeywordTable(), nullptr);
    EXPECT_EQ(ctx.GetCiOperatorTable(), nullptr);
    EXPECT_EQ(ctx.GetLabelTable(), nullptr);
    EXPECT_EQ(ctx.GetIlOperatorTable(), nullptr);
    EXPECT_EQ(ctx.GetIlSeparatorTable(), nullptr);
    EXPECT_EQ(ctx.GetSymbolTable(), nullptr);
    EXPECT_EQ(ctx.GetTypeTable(), &typeTable);
    EXPECT_EQ(ctx.GetBlockTable(), &blocks);
    EXPECT_GT(pou.GetCount(), 0);
}

TEST_F(PouCompilerTest, SteppingWritesTheStepFileForTheFirstTargetOnly) {
    Source("Prog1", "PROGRAM Prog1\nA := B;\n\nB := A;\nEND_PROGRAM\n");
    Fill("Prog1", 1);
    request.m_lDebugInfo = 1;
    request.m_lFirstTarget = 1;
    EXPECT_EQ(driver.gctr0cmp_compile(request, &errors, tic, &words, nullptr), 0);
    EXPECT_EQ(ReadWhole(sourceFolder + "Prog1.stp"), "3\n\n0, 1\n0, 3\n0, -1\n");

    // The second target entry: its object file, and the step file of the
    // first left as it was.
    std::ofstream(sourceFolder + "Prog1.stp") << "kept";
    request.m_lFirstTarget = 0;
    EXPECT_EQ(driver.gctr0cmp_compile(request, &errors, simulator, &words, nullptr), 0);
    EXPECT_TRUE(Exists("Prog1.rws"));
    EXPECT_EQ(ReadWhole(sourceFolder + "Prog1.stp"), "kept");
    request.m_lDebugInfo = 0;
}

// ---------------------------------------------------------------- functions

struct FunctionInitTest : CompilerFixture {
    FunctionInitTest() {
        PouSymbol(OBJ_F, "F1");
        Var("X", T_DINT)->put_valeur("5");
        Var("B", T_BOOL);
        Source("F1", "FUNCTION F1\nFAIL\nEND_FUNCTION\n");
    }
};

TEST_F(FunctionInitTest, LocalsStartFromTheirInitialValuesAndMessagesKeepTheUsersLines) {
    EXPECT_EQ(Compile("F1", tic), 1);
    ASSERT_EQ(driver.texts.st.size(), 1u);
    EXPECT_EQ(driver.texts.st[0], "__BEG_FCT_INI;\nX := 5;\nB := FALSE;\n__END_FCT_INI;\nFAIL\n");
    ASSERT_EQ(sink.lines.size(), 1u);
    // FAIL stands on line 5 of the compiled text, line 1 of the body.
    EXPECT_EQ(sink.lines[0].line, 1);
}

TEST_F(FunctionInitTest, AResourceThatKeepsFunctionStatesGetsNoBlock) {
    request.m_target.m_lFunctionInternalState = 1;
    Compile("F1", tic);
    ASSERT_EQ(driver.texts.st.size(), 1u);
    EXPECT_EQ(driver.texts.st[0], "FAIL\n");
    request.m_target.m_lFunctionInternalState = 0;
}

TEST_F(FunctionInitTest, AUserTextMustNotUseTheMarkers) {
    Source("F1", "FUNCTION F1\nA := 1;\n__BEG_FCT_INI;\nEND_FUNCTION\n");
    EXPECT_EQ(Compile("F1", tic), 1);
    EXPECT_TRUE(driver.texts.st.empty());
    ASSERT_EQ(Numbers(), (std::vector<int32_t>{Module9(gctr_msg::RESERVED_MARKER)}));
    EXPECT_EQ(sink.lines[0].line, 2);
    EXPECT_NE(sink.lines[0].text.find(" \"__BEG_FCT_INI\" "), std::string::npos);

    // In a comment, in a literal or in a generated label name it is no use.
    sink.lines.clear();
    Source("F1", "FUNCTION F1\n(* __END_FCT_INI *) s := '__BEG_FCT_INI'; __GL __LG___END_FCT_INI;\nEND_FUNCTION\n");
    Compile("F1", tic);
    EXPECT_TRUE(sink.lines.empty() || sink.lines[0].number != gctr_msg::RESERVED_MARKER);
}

// Where a marker is used in a text: not in a comment, a quoted literal or a
// generated label name, wherever else it begins.
TEST(FunctionInitValues, MarkerUseIsFoundOutsideCommentsLiteralsAndLabels) {
    const std::string marker = "__BEG_FCT_INI";
    constexpr size_t none = std::string::npos;
    const std::vector<std::pair<std::string, size_t>> cases = {
        {"__BEG_FCT_INI;", 0},
        {"A := 1;\n__BEG_FCT_INI;", 8},
        {"(* __BEG_FCT_INI *)", none},
        {"(* a *) __BEG_FCT_INI", 8},
        {"(* never closed __BEG_FCT_INI", none},
        {"(x) __BEG_FCT_INI", 4},  // a bracket that opens no comment
        {"s := '__BEG_FCT_INI';", none},
        {"s := 'it$'s __BEG_FCT_INI';", none},  // an escaped quote stays inside
        {"s := 'a'; __BEG_FCT_INI", 10},
        {"__LG___BEG_FCT_INI", none},
        {"__LG___BEG_FCT_INI __BEG_FCT_INI", 19},
        {"___BEG_FCT_INI", 1},
        {"__BEG_FCT_IN", none},  // cut short at the end
        {"__END_FCT_INI", none},
        {"", none},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(GCTR_FindMarkerUse(text, marker), expected) << text;
}

TEST(FunctionInitValues, ValueListsRepeatAndGroup) {
    std::string values = "2(7),9";
    EXPECT_EQ(GCTR_NextValue(values), "7");
    EXPECT_EQ(GCTR_NextValue(values), "7");
    EXPECT_EQ(GCTR_NextValue(values), "9");
    EXPECT_EQ(GCTR_NextValue(values), "");
    values = "(1,2),(3,4)";
    EXPECT_EQ(GCTR_NextValue(values), "1,2");
    EXPECT_EQ(GCTR_NextValue(values), "3,4");
    values = "(1,(2)";
    EXPECT_EQ(GCTR_NextValue(values), "");
    EXPECT_EQ(values, "(1,(2)");
}

struct Dimension {
    int32_t low, high;
};

// The initial-value block of a function whose one local is the DINT array
// AR of those dimensions with that initial-value text; false when it fails.
bool InitBlockOfLocalArray(const std::vector<Dimension>& dimensions, const std::string& values,
                           std::string& block) {
    cls_gctr0tsy pou;
    cls_gclb0smb* a = pou.NewSymbol(OBJ_A);
    a->SetCode(OBJ_A | STO_L | T_DINT);
    a->put_text("AR");
    a->SetCount(static_cast<int>(dimensions.size()));
    for (size_t d = 0; d < dimensions.size(); ++d) {
        a->SetLowBound(static_cast<int>(d), dimensions[d].low);
        a->SetHighBound(static_cast<int>(d), dimensions[d].high);
    }
    a->put_valeur(values);
    a->SetNumber(pou.GetCount());
    pou.Add(a);
    std::string failed;
    block.clear();
    const bool ok = GCTR_BuildInitBlock(pou, block, failed);
    pou.DeleteAll();
    return ok;
}

// Every element of a local array gets its line, named by all its indexes,
// the values taken in the order of the elements (the last index running
// fastest).
TEST(FunctionInitValues, AnArrayGetsOneLinePerElement) {
    const struct {
        std::vector<Dimension> dimensions;
        const char* values;
        const char* lines;
    } cases[] = {
        {{{1, 3}}, "2(7),9", "AR[1] := 7;\nAR[2] := 7;\nAR[3] := 9;\n"},
        {{{1, 2}, {0, 1}}, "1,2,3", "AR[1,0] := 1;\nAR[1,1] := 2;\nAR[2,0] := 3;\nAR[2,1] := 0;\n"},
    };
    for (const auto& c : cases) {
        std::string block;
        ASSERT_TRUE(InitBlockOfLocalArray(c.dimensions, c.values, block)) << c.values;
        EXPECT_EQ(block, std::string("__BEG_FCT_INI;\n") + c.lines + "__END_FCT_INI;\n");
    }
}

// The initial values of a large local array, written as a list or as one
// repetition, are taken in time of their number; a repetition count too
// large for any array gives no exception.
TEST(FunctionInitValues, LargeArraysTakeTheirValuesInTimeOfTheirNumber) {
    auto linesFor = [](int32_t high, const std::string& values, std::string& block) {
        return InitBlockOfLocalArray({{1, high}}, values, block);
    };
    for (const bool repeated : {false, true}) {
        plat::testsupport::ExpectLinearGrowth(
            [&](int count) {
                std::string values;
                if (repeated) {
                    values = std::to_string(count) + "(5)";
                } else {
                    for (int i = 0; i < count; ++i) values += (i ? "," : "") + std::to_string(i % 10);
                }
                std::string block;
                bool ok = false;
                const double seconds = plat::testsupport::SecondsOf([&] { ok = linesFor(count, values, block); });
                EXPECT_TRUE(ok);
                const std::string last = "AR[" + std::to_string(count) + "] := " +
                                         (repeated ? "5" : std::to_string((count - 1) % 10)) + ";\n";
                EXPECT_NE(block.find(last), std::string::npos) << last;
                return seconds;
            },
            20000);
    }
    std::string block;
    EXPECT_TRUE(linesFor(2, "99999999999999999999999(4),3", block));
    EXPECT_EQ(block, "__BEG_FCT_INI;\nAR[1] := 4;\nAR[2] := 4;\n__END_FCT_INI;\n");
}

}  // namespace

namespace {

TEST(PouCompilerMessages, EveryPostedNumberHasAText) {
    ExpectModule00Texts(gctr_msg::CompilerMessageNumbers());
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    for (int32_t number : gctr_msg::PouMessageNumbers()) {
        std::string text;
        errors.GetModule09Text(number, text);
        EXPECT_FALSE(text.empty()) << number;
        EXPECT_EQ(text.find("Could not"), std::string::npos) << number;
    }
}

}  // namespace
