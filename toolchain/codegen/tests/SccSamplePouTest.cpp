// Sample ST, SFC and FBD POUs compiled for a Structured-C target: their C
// compiles warning-free against the kernel headers and a cycle runs; a zero
// divisor anywhere (statement, IF condition, FOR bound, transition
// condition) sets the resource mode, posts the warning of the division's
// type and leaves the code function, where the processor would trap.
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/codegen/tests/SccFixture.h"
#include "toolchain/compiler/tests/CompilerFixture.h"

using namespace gclb;

namespace scc_sample_pou_test {

// main.c's head: the headers, the resource's globals and one cycle of the
// POU under test with the resource mode and the last warning cleared first.
std::string MainHead(const std::string& pou, const std::string& call) {
    return "#include <dsys0def.h>\n#include <dker0def.h>\n#include <dker0ste.h>\n"
           "#include <dwng0def.h>\n#include <appli.h>\n#include <" +
           pou +
           ".h>\n\n"
           "extern uint32 dsysLastWarning;\n"
           "typVa _SCC_VA_RET_SUB;\n"
           "strParamVa _SCC_TB_PARAMVA[ VMO_FCALL_MAXPARAM ];\n"
           "strParamVa _SCC_RET_PARAMVA;\n\n"
           "static uchar cuResult;\n\n"
           "/* The warning the cycle posted (0 for none); 1 when it posted one\n"
           "   without setting the resource mode. */\n"
           "static uint32 Cycle( void )\n{\n"
           "    KBF_SINT( VMO_SYSVA_RESMODE ) = 0;\n"
           "    dsysLastWarning = 0;\n"
           "    cuResult = " +
           call +
           ";\n"
           "    if ( dsysLastWarning != 0 && KBF_SINT( VMO_SYSVA_RESMODE ) != VMO_RESMODE_RS )\n"
           "        return 1;\n"
           "    return dsysLastWarning;\n}\n\n"
           "#define SET( name, value ) KBF_DINT( _SCC_##name ) = ( value )\n"
           "#define GET( name ) KBF_DINT( _SCC_##name )\n";
}

struct SccSamplePouTest : CompilerFixture {
    SccSamplePouTest() {
        gcsc0scc_ResetState();
        // The ST compiler's temporaries take their types from the type table.
        for (const ElementaryType& t : ElementaryTypes())
            if (!typeTable.FindByName(t.lookupName))
                typeTable.DeclareSimpleType(t.code, t.lookupName, typeTable.GetCount());
        Make(pou, OBJ_C, "TRUE", STO_G | ACC_R | T_BOOL)->put_valeur("1");
        Make(pou, OBJ_C, "FALSE", STO_G | ACC_R | T_BOOL)->put_valeur("0");
    }
    ~SccSamplePouTest() override { gcsc0scc_ResetState(); }

    static bool HasGcc() { return std::system("gcc --version >/dev/null 2>&1") == 0; }

    // Compiles `source` as the POU `name` without a message and gives its C.
    std::string CompileToC(const std::string& name, const std::string& source) {
        Source(name, source);
        EXPECT_EQ(Compile(name, structuredC), 0);
        for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
        return ReadWhole(buildFolder + name + ".c");
    }

    // appli.h with an address, 64 bytes apart, for every variable name of
    // the C file (kernel names, types, members and code functions aside),
    // and the POU's header with its code function.
    void WriteHeaders(const std::string& pou, const std::string& c, const std::string& parameters) {
        const std::set<std::string> resource{"_SCC_VA_RET_SUB", "_SCC_TB_PARAMVA",
                                             "_SCC_RET_PARAMVA"};
        const std::regex variable("\\b_SCC_\\w+\\b(?!\\s*\\()");
        std::set<std::string> names;
        for (auto it = std::sregex_iterator(c.begin(), c.end(), variable);
             it != std::sregex_iterator(); ++it)
            if (!resource.count(it->str()) && it->str().rfind("_SCC_str", 0) != 0 &&
                it->str().rfind("_SCC_m", 0) != 0)
                names.insert(it->str());
        std::ofstream appli(buildFolder + "appli.h");
        appli << "#ifndef APPLI_H\n#define APPLI_H\n";
        int address = 64;
        for (const std::string& n : names) {
            appli << "#define " << n << " ( ( typVa ) " << address << " )\n";
            address += 64;
        }
        appli << "extern typVa _SCC_VA_RET_SUB;\n"
                 "extern strParamVa _SCC_TB_PARAMVA[ VMO_FCALL_MAXPARAM ];\n"
                 "extern strParamVa _SCC_RET_PARAMVA;\n#endif\n";
        std::ofstream(buildFolder + pou + ".h")
            << "uchar _SCC_" << pou << "_Code( " << parameters << " );\n";
    }

    // Compiles the POU's C with `main` and the kernel support, warnings as
    // errors, and runs it; main gives 0 when every cycle did what it expects.
    void CompileAndRun(const std::string& pou, const std::string& c, const std::string& main) {
        std::ofstream(buildFolder + "main.c") << main;
        std::string output;
        ASSERT_EQ(Run(std::string("gcc -std=c99 -Wall -Wextra -Werror -I'") + TOV_CKERNEL_INCLUDE +
                          "' -I. " + pou + ".c main.c '" + TOV_CKERNEL_SUPPORT + "' -lm -o program",
                      output),
                  0)
            << output << c;
        const int status = Run("./program", output);
        // A trap ends the program by a signal, not with a status of its own.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal\n" << c;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c;
    }

    int Run(const std::string& command, std::string& output) {
        const std::string log = buildFolder + "log.txt";
        const int status =
            std::system(("cd '" + buildFolder + "' && " + command + " >'" + log + "' 2>&1").c_str());
        output = ReadWhole(log);
        return status;
    }
};

// The guard of every division of the sample program, then a cycle with no
// zero divisor: Q set, the loop run A / C times, X = A / D, T = T1 - T2.
const char* const kStProgram = R"(PROGRAM Prog
IF A / B > 0 THEN
  Q := TRUE;
END_IF;
FOR I := 1 TO A / C DO
  N := N + 1;
END_FOR;
X := A / D;
K := K / L;
GT := GT1 - GT2;
END_PROGRAM
)";

const std::string kStMain = MainHead("Prog", "_SCC_Prog_Code()") + R"(
int main( void )
{
    SET( Prog_A, 8 ); SET( Prog_B, 0 ); SET( Prog_C, 2 ); SET( Prog_D, 2 );
    SET( Prog_X, -1 ); SET( Prog_N, 0 );
    KBF_INT( _SCC_Prog_K ) = 6; KBF_INT( _SCC_Prog_L ) = 2;
    KBF_TIME( _SCC_GT1 ) = 1000; KBF_TIME( _SCC_GT2 ) = 3000;
    /* The IF condition's divisor is zero: nothing runs after it. */
    if ( Cycle() != VMO_KWNG_TICDINTDIVZ || cuResult != 0 ) return 2;
    if ( KBF_BOOL( _SCC_Prog_Q ) != 0 || GET( Prog_N ) != 0 || GET( Prog_X ) != -1 ) return 3;
    /* The FOR bound's divisor is zero: the IF ran, the loop and what follows do not. */
    SET( Prog_B, 4 ); SET( Prog_C, 0 );
    if ( Cycle() != VMO_KWNG_TICDINTDIVZ || KBF_BOOL( _SCC_Prog_Q ) != 1 ) return 4;
    if ( GET( Prog_N ) != 0 || GET( Prog_X ) != -1 ) return 5;
    /* The statement's divisor is zero: the loop ran, X keeps its value. */
    SET( Prog_C, 2 ); SET( Prog_D, 0 );
    if ( Cycle() != VMO_KWNG_TICDINTDIVZ || GET( Prog_N ) != 4 || GET( Prog_X ) != -1 ) return 6;
    /* An INT division names its own type. */
    SET( Prog_D, 2 ); KBF_INT( _SCC_Prog_L ) = 0;
    if ( Cycle() != VMO_KWNG_TICINTDIVZ || GET( Prog_N ) != 8 || GET( Prog_X ) != 4 ) return 7;
    /* No zero divisor: the whole cycle runs. */
    KBF_INT( _SCC_Prog_L ) = 2;
    if ( Cycle() != 0 || GET( Prog_N ) != 12 || KBF_INT( _SCC_Prog_K ) != 3 ) return 8;
    if ( KBF_TIME( _SCC_GT ) != VMO_MODULO_TIME - 2000 ) return 9;
    return 0;
}
)";

TEST_F(SccSamplePouTest, EveryDivisionOfAnStProgramIsGuardedAndACycleRuns) {
    for (const char* name : {"A", "B", "C", "D", "X", "N", "I"}) Var(name, T_DINT);
    Var("Q", T_BOOL);
    for (const char* name : {"K", "L"}) Var(name, T_INT);
    for (const char* name : {"GT", "GT1", "GT2"}) Make(pou, OBJ_V, name, STO_G | T_TIME);
    const std::string c = CompileToC("Prog", kStProgram);
    // The condition, the loop bound (on entry and after each pass) and the
    // two statements each have their check.
    size_t checks = 0;
    for (size_t at = c.find("VMO_RESMODE_RS"); at != std::string::npos;
         at = c.find("VMO_RESMODE_RS", at + 1))
        ++checks;
    EXPECT_EQ(checks, 5u) << c;
    EXPECT_NE(c.find("dsysWngSet( VMO_KWNG_TICINTDIVZ, (uint32)_SCC_PROG );"), std::string::npos)
        << c;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteHeaders("Prog", c, "void");
    CompileAndRun("Prog", c, kStMain);
}

std::string StBlock(const std::string& code) { return "#info= ST\n" + code + "#end_info\n"; }

// S1 -> TR1 -> S1: S1 counts A up; TR1 divides.
const std::string kSfcChart = "PROGRAM Seq\n"
                              "TRANSITION __GT0\nFROM\nTO S1:\nEND_TRANSITION\n"
                              "INITIAL_STEP S1 :\nA1 ( N );\nEND_STEP\n"
                              "ACTION A1 :\n" +
                              StBlock("A := A + 10 / B;\n") +
                              "END_ACTION\n"
                              "TRANSITION TR1\nFROM S1\nTO S1 :\n" + StBlock("A / B > 3\n") +
                              "END_TRANSITION\n"
                              "END_PROGRAM\n";

// The kernel's part played by hand: the step's action and the transition
// with a divisor of 5, then of 0.
const std::string kSfcMain =
    MainHead("Seq", "_SCC_Seq_Code( _SCC_Seq_TR1, 0 )") + R"(
int main( void )
{
    SET( Seq_A, 18 ); SET( Seq_B, 5 );
    ( ( strSteInfo * )KVA_ADDRESS( _SCC_Seq_S1 ) )->cuActive = 1;
    if ( _SCC_Seq_Code( _SCC_Seq_S1, VMO_TICEXEC_SFCSTP_N ) != 0 || GET( Seq_A ) != 20 ) return 2;
    if ( Cycle() != 0 || cuResult != 1 ) return 3;
    SET( Seq_B, 0 );
    if ( Cycle() != VMO_KWNG_TICDINTDIVZ || cuResult != 0 ) return 4;
    KBF_SINT( VMO_SYSVA_RESMODE ) = 0;
    if ( _SCC_Seq_Code( _SCC_Seq_S1, VMO_TICEXEC_SFCSTP_N ) != 0 || GET( Seq_A ) != 20 ) return 5;
    if ( KBF_SINT( VMO_SYSVA_RESMODE ) != VMO_RESMODE_RS ) return 6;
    return 0;
}
)";

TEST_F(SccSamplePouTest, ATransitionThatDividesIsGuardedAndTheChartRuns) {
    for (const char* name : {"A", "B"}) Var(name, T_DINT);
    const std::string c = CompileToC("Seq", kSfcChart);
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteHeaders("Seq", c, "typVa SfcStpTrsVa, uchar cuCodeType");
    CompileAndRun("Seq", c, kSfcMain);
}

// X := A / B drawn as a "/" box between three variables.
const char* const kFbdProgram = "PROGRAM Fbd\n#info= FBD\n@@NBID=4\n"
                                "@VAR:1,P=(0,0),S=(16,12),C=(0,1),X=A\n"
                                "@VAR:2,P=(0,24),S=(16,12),C=(0,1),X=B\n"
                                "@BOX:3,P=(48,0),S=(16,24),C=(2,1),X=/\n"
                                "@VAR:4,P=(96,0),S=(16,12),C=(1,1),X=X\n"
                                "@ARC:D=0,Z=(0,0),F=(1,0),T=(3,0)\n"
                                "@ARC:D=0,Z=(0,0),F=(2,0),T=(3,1)\n"
                                "@ARC:D=0,Z=(0,0),F=(3,0),T=(4,0)\n"
                                "#end_info\nEND_PROGRAM\n";

const std::string kFbdMain = MainHead("Fbd", "_SCC_Fbd_Code()") + R"(
int main( void )
{
    SET( Fbd_A, 12 ); SET( Fbd_B, 4 ); SET( Fbd_X, -1 );
    if ( Cycle() != 0 || GET( Fbd_X ) != 3 ) return 2;
    SET( Fbd_B, 0 );
    if ( Cycle() != VMO_KWNG_TICDINTDIVZ || GET( Fbd_X ) != 3 ) return 3;
    return 0;
}
)";

TEST_F(SccSamplePouTest, AnFbdDivisionIsGuardedAndACycleRuns) {
    for (const char* name : {"A", "B", "X"})
        Var(name, ACC_F | T_DINT)->SetTypeSymbol(typeTable.FindByName("DINT"));
    // The diagram translation finds its operator table in the folder the
    // build names, the installation's program folder.
    const fs::path install = root / "install";
    fs::create_directories(install);
    fs::copy_file(VELMORA_SOURCE_ROOT "/toolchain/diagram/PyxOperators.dat",
                  install / "PyxOperators.dat");
    driver.SetOperatorFolder(install.string());
    const std::string c = CompileToC("Fbd", kFbdProgram);
    EXPECT_NE(c.find("kerDivDint( "), std::string::npos) << c;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteHeaders("Fbd", c, "void");
    CompileAndRun("Fbd", c, kFbdMain);
}

// The generator driven as the front end drives it.
struct SccDivisorTest : SccFixture {};

// A divisor that divides is tested after the divisor inside it, so that the
// test itself never divides by zero; other divisors keep their order.
TEST_F(SccDivisorTest, ADivisorThatDividesIsTestedAfterItsOwnDivisor) {
    cls_gclb0smb *x = Global("x", T_DINT), *a = Global("a", T_DINT), *b = Global("b", T_DINT),
                 *c = Global("c", T_DINT), *d = Global("d", T_DINT);
    gen->SetDivisionType(GCSC_DIV_DINT);
    Push({x, " = ", a, " / ", "( ", b, " / ", "( ", c, " / ", d, " )", " )", " + ", a, " / ", b});
    gen->EndStatement();
    const std::string text = Written();
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "if ( KBF_DINT( _SCC_d ) && ( KBF_DINT( _SCC_c ) / KBF_DINT( _SCC_d ) ) && "
              "( KBF_DINT( _SCC_b ) / ( KBF_DINT( _SCC_c ) / KBF_DINT( _SCC_d ) ) ) && "
              "KBF_DINT( _SCC_b ) )");
}

// A FOR header checks the divisors of its start value once, those of its
// bound and step again after every pass.
TEST_F(SccDivisorTest, AForLoopChecksItsStartValueOnceAndItsBoundAfterEachPass) {
    cls_gclb0smb *i = Global("i", T_DINT), *a = Global("a", T_DINT), *b = Global("b", T_DINT),
                 *c = Global("c", T_DINT);
    gen->SetDivisionType(GCSC_DIV_DINT);
    gen->PushExpression("for( ");
    Push({i, " = ", a, " / ", b, "; ", i, " <= ", a, " / ", c, "; ", i, " = ", i, " + ", "1", " )"});
    gen->FlushStatement();
    gen->PushExpression("{");
    gen->FlushStatement();
    gen->IncIndent();
    gen->GenBreak();
    gen->GenEndBlock();
    const auto check = [](const std::string& tabs, const std::string& divisors) {
        return tabs + "if ( !( " + divisors + " ) )\n" + tabs + "{\n" + tabs +
               "\tKBF_SINT( VMO_SYSVA_RESMODE ) = VMO_RESMODE_RS;\n" + tabs +
               "\tdsysWngSet( VMO_KWNG_TICDINTDIVZ, (uint32)_SCC_PUMP );\n" + tabs +
               "\treturn( ( uchar ) 0 );\n" + tabs + "}\n";
    };
    EXPECT_EQ(Written(), check("", "KBF_DINT( _SCC_b ) && KBF_DINT( _SCC_c )") +
                             "for( KBF_DINT( _SCC_i ) = KBF_DINT( _SCC_a ) / KBF_DINT( _SCC_b ); "
                             "KBF_DINT( _SCC_i ) <= KBF_DINT( _SCC_a ) / KBF_DINT( _SCC_c ); "
                             "KBF_DINT( _SCC_i ) = KBF_DINT( _SCC_i ) + 1 )\n{\n\tbreak;\n" +
                             check("\t", "KBF_DINT( _SCC_c )") + "}\n");
}

}  // namespace scc_sample_pou_test
