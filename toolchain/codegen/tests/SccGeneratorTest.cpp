// The C source generator's statements: indentation, flush and end of a
// statement, the division guard and the block-closing stack.
#include "toolchain/codegen/Gcsc_AccessPath.h"
#include "toolchain/codegen/tests/SccFixture.h"
#include "platform/trace/QzCTrace.h"

using namespace gclb;

namespace {

// Checks how queued pieces become finished C statements. A test opens a line, often with
// StartAssignment, queues operands, sets the division type and ends the line with EndStatement,
// GenThen or FlushStatement. The generator then searches the queue for divisions and puts a test
// of the divisors around or ahead of the line. Indentation, block closers and deferred lines live
// on in the generator between calls, so the order of the calls decides the text.
struct SccStatementTest : SccFixture {
    SccStatementTest() {
        x = Global("x", T_DINT), a = Global("a", T_DINT), b = Global("b", T_DINT);
        c = Global("c", T_DINT), d = Global("d", T_DINT);
        slash = Keyword("/");
    }

    // x := a / b ... as the front end drives it.
    void StartAssignment() {
        // A failed ASSERT_EQ leaves just this helper; the calling test carries on.
        ASSERT_EQ(gen->AssignStat(*x, nullptr, nullptr), GCSC_ASSIGN_PLAIN);
        gen->PushExpression(" = ");
    }

    // The trace lines written while `f` runs.
    template <class F>
    std::string Traced(F f) {
        const std::string path = folder + "/trace.txt";
        // Traced can run several times in one test on the same path, so the old file is removed to
        // keep earlier lines out of the result.
        std::remove(path.c_str());
        const std::string before = plat::trace::TraceFile();
        plat::trace::SetTraceFile(path);
        f();
        // The former trace file is put back so that later tracing does not end up in this test's
        // folder.
        plat::trace::SetTraceFile(before);
        // If f traces nothing there may be no file to open; the result is then an empty string.
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    cls_gclb0smb *x, *a, *b, *c, *d, *slash;
};

TEST_F(SccStatementTest, ADivisionIsGuardedByItsDivisor) {
    gen->IncIndent();
    StartAssignment();
    Push({a});
    gen->GenMulOperator(*slash);
    Push({b});
    // The division type selects the warning and has to be set before the statement ends, since the
    // guard is written at that point.
    gen->SetDivisionType(GCSC_DIV_DINT);
    gen->EndStatement();
    // The assignment runs in the branch where the divisor is not zero. The other branch sets the
    // result mode, raises the warning with the POU name in upper case and returns, so x keeps its
    // old value.
    EXPECT_EQ(Written(),
              "\tif ( KBF_DINT( _SCC_b ) )\n"
              "\t{\n"
              "\t\tKBF_DINT( _SCC_x ) = KBF_DINT( _SCC_a ) / KBF_DINT( _SCC_b );\n"
              "\t}\n"
              "\telse\n"
              "\t{\n"
              "\t\tKBF_SINT( VMO_SYSVA_RESMODE ) = VMO_RESMODE_RS;\n"
              "\t\tdsysWngSet( VMO_KWNG_TICDINTDIVZ, (uint32)_SCC_PUMP );\n"
              "\t\treturn( ( uchar ) 0 );\n"
              "\t}\n");
    EXPECT_FALSE(gen->HasExpressions());
}

TEST_F(SccStatementTest, ThreeDivisionsMakeOneConditionAndAStatementWithoutOneLine) {
    StartAssignment();
    // The divisor is the operand after each slash, and a parenthesised one is taken whole. a / b /
    // ( c + d ) / 2 therefore gives three terms joined with &&, the constant 2 included.
    Push({a, " / ", b, " / ", "( ", c, " + ", d, " )", " / ", "2"});
    gen->SetDivisionType(GCSC_DIV_DINT);
    gen->EndStatement();
    const std::string text = Written();
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "if ( KBF_DINT( _SCC_b ) && ( KBF_DINT( _SCC_c ) + KBF_DINT( _SCC_d ) ) && 2 )");

    Restart();
    StartAssignment();
    Push({a, " + ", b});
    gen->EndStatement();
    EXPECT_EQ(Written(), "KBF_DINT( _SCC_x ) = KBF_DINT( _SCC_a ) + KBF_DINT( _SCC_b );\n");
}

TEST_F(SccStatementTest, TheWarningNamesTheDivisionType) {
    struct Case {
        uint8_t code;
        const char* warning;
        bool traced;
    };
    // REAL, DATE and OTHER share one warning, so the trace line is what tells the unmanaged code
    // from the other two.
    const Case cases[] = {
        {GCSC_DIV_SINT, "VMO_KWNG_TICSINTDIVZ", false},
        {GCSC_DIV_DINT, "VMO_KWNG_TICDINTDIVZ", false},
        {GCSC_DIV_REAL, "VMO_KWNG_TICDIVZ", false},
        {GCSC_DIV_ULINT, "VMO_KWNG_TICULINTDIVZ", false},
        {GCSC_DIV_DATE, "VMO_KWNG_TICDIVZ", false},
        {GCSC_DIV_LREAL, "VMO_KWNG_TICLREALDIVZ", false},
        {GCSC_DIV_OTHER, "VMO_KWNG_TICDIVZ", true},
    };
    for (const Case& k : cases) {
        // The file is emptied for each case, or the search below could find the warning of an
        // earlier one.
        Restart();
        const std::string trace = Traced([&] {
            Push({a, " / ", b});
            gen->SetDivisionType(k.code);
            gen->EndStatement();
        });
        EXPECT_NE(
            Written().find(std::string("dsysWngSet( ") + k.warning + ", (uint32)_SCC_PUMP );"),
            std::string::npos)
            << int(k.code);
        EXPECT_EQ(trace.find("gcsc0scc_CScc::_FindWngSet -> case not managed") != std::string::npos,
                  k.traced)
            << int(k.code);
    }
}

TEST_F(SccStatementTest, DivisionsOfConditionsLoopHeadersAndReturnsAreCheckedBeforeTheLine) {
    gen->SetDivisionType(GCSC_DIV_DINT);
    // An if line opens a block that is written later, so it cannot be wrapped in a guard with an
    // else branch. The negated check comes first instead and returns before the condition is
    // evaluated.
    gen->PushExpression("if ( ");
    Push({a, " / ", b, " > ", "0"});
    gen->GenThen();
    const std::string check =
        "if ( !( KBF_DINT( _SCC_b ) ) )\n"
        "{\n"
        "\tKBF_SINT( VMO_SYSVA_RESMODE ) = VMO_RESMODE_RS;\n"
        "\tdsysWngSet( VMO_KWNG_TICDINTDIVZ, (uint32)_SCC_PUMP );\n"
        "\treturn( ( uchar ) 0 );\n"
        "}\n";
    EXPECT_EQ(Written(), check + "if ( KBF_DINT( _SCC_a ) / KBF_DINT( _SCC_b ) > 0 )\n{\n");

    Restart();
    // GenThen left the indentation one level deeper; this takes it back so that the unindented
    // check text matches again.
    gen->DecIndent();
    gen->PushReturnOpen();
    // PushReturnOpen leaves two brackets open, one for the return and one after the cast, hence
    // the two closing pieces.
    Push({a, " / ", b, " )", " )"});
    gen->EndStatement();
    EXPECT_EQ(Written(),
              check + "return( ( uchar ) ( KBF_DINT( _SCC_a ) / KBF_DINT( _SCC_b ) ) );\n");
}

TEST_F(SccStatementTest, ALoopConditionIsCheckedOnEntryAndAfterEachPass) {
    gen->SetDivisionType(GCSC_DIV_INT);
    gen->PushExpression("while ( ");
    Push({a, " / ", b, " )"});
    // FlushStatement writes the line without a semicolon. EndStatement would add one and turn the
    // loop into an empty statement.
    gen->FlushStatement();
    gen->PushExpression("{");
    gen->FlushStatement();
    gen->IncIndent();
    // The body uses another division type than the loop header. The check repeated at the end of
    // the body must still warn with the header's VMO_KWNG_TICINTDIVZ.
    gen->SetDivisionType(GCSC_DIV_DINT);
    StartAssignment();
    Push({"1"});
    gen->EndStatement();
    // The condition is evaluated again after each pass and the body may have changed the divisor,
    // so GenEndBlock repeats the check just ahead of the closing brace.
    gen->GenEndBlock();
    const std::string check =
        "if ( !( KBF_DINT( _SCC_b ) ) )\n"
        "{\n"
        "\tKBF_SINT( VMO_SYSVA_RESMODE ) = VMO_RESMODE_RS;\n"
        "\tdsysWngSet( VMO_KWNG_TICINTDIVZ, (uint32)_SCC_PUMP );\n"
        "\treturn( ( uchar ) 0 );\n"
        "}\n";
    std::string again;
    // Builds the same check one tab deeper, line by line. The text ends with a line feed, so find
    // succeeds on every round.
    for (size_t from = 0, to; from < check.size(); from = to + 1) {
        to = check.find('\n', from);
        again += "\t" + check.substr(from, to - from + 1);
    }
    EXPECT_EQ(
        Written(),
        check +
            "while ( KBF_DINT( _SCC_a ) / KBF_DINT( _SCC_b ) )\n{\n\tKBF_DINT( _SCC_x ) = 1;\n" +
            again + "}\n");
}

TEST_F(SccStatementTest, DeferredLinesComeIndentedBeforeTheGuard) {
    gen->IncIndent();
    // The line is handed over without a tab; it takes the indentation of the statement it
    // precedes.
    gen->DeferLine("_SCC_mv = 4;\n");
    Push({a, " / ", b});
    gen->EndStatement();
    const std::string text = Written();
    EXPECT_EQ(text.substr(0, text.find("if")), "\t_SCC_mv = 4;\n\t");
    // With nothing pending EndStatement still writes an empty statement, and the deferred line
    // does not come a second time.
    gen->EndStatement();
    EXPECT_EQ(Written(), text + "\t;\n");
}

TEST_F(SccStatementTest, TheBlockStackClosesItsOwnBracesOnly) {
    gen->CloseBlockScope();
    EXPECT_EQ(Written(), "");
    gen->OpenBlockScope();
    gen->PushBlockCloser();
    gen->OpenBlockScope();
    gen->PushBlockCloser();
    gen->PushBlockCloser();
    // Two levels match the two closers of the inner scope. Each closer takes one level off before
    // it writes, so the braces stand at depth 1 and then 0. The outer scope's closer waits for the
    // second CloseBlockScope.
    gen->IncIndent();
    gen->IncIndent();
    gen->CloseBlockScope();
    EXPECT_EQ(Written(), "\t}\n}\n");
    gen->IncIndent();
    gen->CloseBlockScope();
    EXPECT_EQ(Written(), "\t}\n}\n}\n");
}

TEST_F(SccStatementTest, AnIfChainIsWrittenWithItsClosers) {
    gen->PushExpression("if ( ");
    gen->OpenBlockScope();
    gen->PushBlockCloser();
    Push({a, " > ", "0"});
    gen->GenThen();
    StartAssignment();
    Push({"1"});
    gen->EndStatement();
    // GenElse closes the first branch's brace by itself and leaves the stacked closer in place for
    // the else block.
    gen->GenElse();
    gen->PushExpression("if ( ");
    // The second if is nested in the else block, so its closer joins the same scope and a single
    // CloseBlockScope ends both blocks, the inner one first.
    gen->PushBlockCloser();
    Push({b});
    gen->GenThen();
    gen->GenBreak();
    gen->CloseBlockScope();
    EXPECT_EQ(Written(),
              "if ( KBF_DINT( _SCC_a ) > 0 )\n{\n\tKBF_DINT( _SCC_x ) = 1;\n}\nelse\n{\n"
              "\tif ( KBF_DINT( _SCC_b ) )\n\t{\n\t\tbreak;\n\t}\n}\n");
}

TEST_F(SccStatementTest, DropExpressionRemovesUpToTheLastMark) {
    // The pieces c and d go together with the mark before them, while b, queued under the earlier
    // mark, becomes the tail.
    Push({"a", GCSC_BEGIN_MARK, "b", GCSC_BEGIN_MARK, "c", "d"});
    gen->DropExpression();
    EXPECT_EQ(gen->GetTailText(), "b");
    EXPECT_EQ(gen->GetHeadText(), "a");
    EXPECT_NE(gen->FindExpression("b"), gen->EndPosition());
    // Operators are recognised with their surrounding blanks, so pieces must be pushed in exactly
    // that form.
    EXPECT_TRUE(gen->IsOperatorText(" <= "));
    EXPECT_FALSE(gen->IsOperatorText("<="));
}

TEST_F(SccStatementTest, EveryGeneratorTruncatesTheLocalVariableFile) {
    gen->AddLocalVariable("_SCC_mx");
    const std::string path = folder + "/" + SCC_LOCAL_VAR_FILE;
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_EQ(text.str(), "_SCC_mx\n");
    gen.reset();
    // Construction alone empties the file, so names collected by a previous generator cannot reach
    // the next POU.
    gen = std::make_unique<gcsc0scc_CScc>(ctx);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(SccStatementTest, WithoutAnOutputFolderNoLocalVariableFileIsWritten) {
    // The file never lands in the current folder of the process.
    const std::filesystem::path before = std::filesystem::current_path();
    // The process moves into the test folder so that a file written to the current folder would
    // show up in the check below.
    std::filesystem::current_path(folder);
    // The fixture's generator has already created this file here, and the later existence check
    // would find it.
    std::filesystem::remove(SCC_LOCAL_VAR_FILE);
    gen.reset();
    request.m_strOutputFolder.clear();
    const std::string trace = Traced([&] { gen = std::make_unique<gcsc0scc_CScc>(ctx); });
    gen->AddLocalVariable("_SCC_mx");
    EXPECT_FALSE(std::filesystem::exists(SCC_LOCAL_VAR_FILE));
    EXPECT_EQ(gcsc0scc_LocalVarFilePath(ctx), "");
    EXPECT_NE(trace.find("no output folder"), std::string::npos) << trace;
    std::filesystem::current_path(before);
}

}  // namespace
