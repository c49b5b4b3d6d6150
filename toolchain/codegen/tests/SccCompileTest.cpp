// C written by the generator compiles against the kernel headers of
// simulator/ckernel, and a zero divisor at run time posts the warning and
// leaves the code function instead of trapping.
#include <cstdlib>

#include "toolchain/codegen/Dcp_SfcObject.h"
#include "toolchain/codegen/Scc_PouWriter.h"
#include "toolchain/codegen/Scc_SourceGenerator.h"
#include "toolchain/codegen/tests/SccFixture.h"

using namespace gclb;

namespace {

// Variable addresses of the test's resource; 0 holds the resource mode.
const char* const kAppliHeader = R"(#ifndef APPLI_H
#define APPLI_H
#define _SCC_PUMP ( ( typVa ) 1 )
#define _SCC_x ( ( typVa ) 16 )
#define _SCC_a ( ( typVa ) 20 )
#define _SCC_b ( ( typVa ) 24 )
#define _SCC_q ( ( typVa ) 28 )
#define _SCC_go ( ( typVa ) 29 )
#define _SCC_t ( ( typVa ) 32 )
#define _SCC_t1 ( ( typVa ) 36 )
#define _SCC_t2 ( ( typVa ) 40 )
#define _SCC_s ( ( typVa ) 64 )
#define _SCC_s2 ( ( typVa ) 128 )
#define _SCC_SEQ_S1 ( ( typVa ) 200 )
#define _SCC_SEQ_T1 ( ( typVa ) 208 )
#define _SCC_SEQ___GT0 ( ( typVa ) 216 )
extern typVa _SCC_VA_RET_SUB;
extern strParamVa _SCC_TB_PARAMVA[ VMO_FCALL_MAXPARAM ];
extern strParamVa _SCC_RET_PARAMVA;
#endif
)";

// Runs the generated function twice and gives each failed check its own exit code from 2 to 6, and
// 7 for the loop. With b = 0 the function must leave at the first division, so x keeps 5 and t
// stays 0. With b = 2, x becomes 7 / 2 = 3, q becomes 1 and t wraps to VMO_MODULO_TIME - 5. The
// loop then tests 3 / 2 and 3 / 1, lowers b to 0, and the third test posts the warning again.
const char* const kMain = R"(#include <dsys0def.h>
#include <dker0def.h>
#include <dwng0def.h>
#include <appli.h>
#include <pump.h>

extern uint32 dsysLastWarning;
typVa _SCC_VA_RET_SUB;
strParamVa _SCC_TB_PARAMVA[ VMO_FCALL_MAXPARAM ];
strParamVa _SCC_RET_PARAMVA;

int main( void )
{
    KBF_DINT( _SCC_a ) = 7;
    KBF_DINT( _SCC_b ) = 0;
    KBF_DINT( _SCC_x ) = 5;
    KBF_TIME( _SCC_t1 ) = 5;
    KBF_TIME( _SCC_t2 ) = 10;
    _SCC_pump_Code();
    if ( dsysLastWarning != VMO_KWNG_TICDINTDIVZ ) return 2;
    if ( KBF_DINT( _SCC_x ) != 5 || KBF_TIME( _SCC_t ) != 0 ) return 3;
    if ( KBF_SINT( VMO_SYSVA_RESMODE ) != VMO_RESMODE_RS ) return 4;
    dsysLastWarning = 0;
    KBF_DINT( _SCC_b ) = 2;
    _SCC_pump_Code();
    if ( KBF_DINT( _SCC_x ) != 3 || KBF_BOOL( _SCC_q ) != 1 ) return 5;
    if ( KBF_TIME( _SCC_t ) != VMO_MODULO_TIME - 5 ) return 6;
    /* The loop divides by b until b is 0. */
    if ( dsysLastWarning != VMO_KWNG_TICDINTDIVZ || KBF_DINT( _SCC_b ) != 0 ) return 7;
    return 0;
}
)";

// Takes a body from the generator to a C file and through gcc. Body produces the text, Lines cuts
// it up for the POU writer, WriteSources adds the headers and the main program, and Run starts the
// compiler or the built program in the test's folder.
struct SccCompileTest : SccFixture {
    // The shell returns 0 only if gcc can be started; without it the tests skip instead of
    // failing.
    static bool HasGcc() { return std::system("gcc --version >/dev/null 2>&1") == 0; }

    // The body of x := a / b; IF a / b > 0 THEN q := TRUE; END_IF;
    // t := t1 - t2; s := s2; q := go OR q; and a loop, written at
    // indentation 1.
    std::string Body() {
        cls_gclb0smb *x = Global("x", T_DINT), *a = Global("a", T_DINT), *b = Global("b", T_DINT);
        cls_gclb0smb *q = Global("q", T_BOOL), *go = Global("go", T_BOOL);
        cls_gclb0smb *t = Global("t", T_TIME), *t1 = Global("t1", T_TIME),
                     *t2 = Global("t2", T_TIME);
        cls_gclb0smb *s = Global("s", T_STRING), *s2 = Global("s2", T_STRING);
        cls_gclb0smb* one = Constant("TRUE", T_BOOL, "1");
        gen->IncIndent();
        // Set once, ahead of the first quotient: all three divisions of the body have DINT
        // operands.
        gen->SetDivisionType(GCSC_DIV_DINT);
        gen->AssignStat(*x, nullptr, nullptr);
        Push({" = ", a, " / ", b});
        gen->EndStatement();

        gen->PushExpression("if ( ");
        // This scope ends at CloseBlockScope, after the THEN part, so the two calls must stay
        // paired around condition and body.
        gen->OpenBlockScope();
        gen->PushBlockCloser();
        Push({a, " / ", b, " > ", "0"});
        gen->GenThen();
        gen->AssignStat(*q, nullptr, nullptr);
        Push({" = ", one});
        gen->EndStatement();
        gen->CloseBlockScope();

        gen->AssignStat(*t, nullptr, nullptr);
        // The difference of two times may fall below zero, as 5 - 10 does in the main program.
        // Adding VMO_MODULO_TIME inside the parenthesis and taking the remainder outside brings it
        // back into range, which gives VMO_MODULO_TIME - 5.
        Push({" = ", "( ", t1, " - ", t2});
        if (gen->DropTimeParenthesis()) {
            gen->InsertModuloTimeAdd();
            Push({" )", " % ", "VMO_MODULO_TIME"});
        }
        gen->EndStatement();

        gen->AssignStat(*s, nullptr, nullptr);
        // The string target has already opened a copy call, so the source is followed by its
        // closing parenthesis and there is no " = ".
        Push({s2, " )"});
        gen->EndStatement();

        // Here the right side is pushed before the target is named, the reverse of AssignStat. The
        // mark in front shows where the expression begins.
        Push({GCSC_BEGIN_MARK, go, " || ", q});
        gen->GenAssign(*q, 1);

        // WHILE x / b > 0 DO b := b - 1; END_WHILE; ends at a zero divisor.
        gen->PushExpression("while ( ");
        // b changes inside the loop, so the divisor has to be checked again at each turn. A check
        // made once before the loop would see 2 and miss the later 0.
        Push({x, " / ", b, " > ", "0", " )"});
        // The loop header and the brace are flushed as they stand, because EndStatement would end
        // them like an assignment.
        gen->FlushStatement();
        gen->PushExpression("{");
        gen->FlushStatement();
        gen->IncIndent();
        gen->AssignStat(*b, nullptr, nullptr);
        Push({" = ", b, " - ", "1"});
        gen->EndStatement();
        // Closes the brace and the indentation opened for the loop.
        gen->GenEndBlock();
        return Written();
    }

    // The lines of a text, each with its line end.
    static std::list<gcsc0scc_CLine> Lines(const std::string& text) {
        // A last line without a line end still gets one, and an empty text gives an empty list.
        std::list<gcsc0scc_CLine> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.emplace_back(line + "\n");
        return lines;
    }

    // Writes "<POU>.c" through the POU writer, and "appli.h" and "main.c",
    // into the test's folder.
    void WriteSources(const std::vector<Scc_CElement>& elements,
                      const std::string& parameters = "void") {
        Scc_CSourceGenerator source(ctx, request.m_strPouName);
        // A failed ASSERT leaves only this helper; the calling test goes on and then also fails at
        // its compiler step.
        ASSERT_TRUE(Scc_CPouWriter(ctx, source).WritePou(elements, false));
        std::ofstream(folder + "/appli.h") << kAppliHeader;
        // The POU's own header, which the resource's generation writes.
        std::ofstream(folder + "/" + request.m_strPouName + ".h")
            << "uchar _SCC_" << request.m_strPouName << "_Code( " << parameters << " );\n";
        std::ofstream(folder + "/main.c") << kMain;
    }

    void WritePump() {
        const std::list<gcsc0scc_CLine> lines = Lines(Body());
        // The element below holds a plain pointer, so the object is owned by the fixture. The
        // lines are passed by address as well and need to live until WriteSources returns.
        body = DCP_NewSfcElement(DCP_KIND_PLAIN);
        WriteSources({Scc_CElement{body.get(), {&lines, {}}, {}, {}}});
    }

    std::unique_ptr<DCP_CSfcObject> body;

    // Runs a command in the test's folder; its output goes to the message.
    int Run(const std::string& command, std::string& output) {
        const std::string log = folder + "/log.txt";
        // Changing the folder first lets the commands use bare file names. Both output streams go
        // to the log, so a compiler error ends up in the test's message.
        const int status =
            std::system(("cd '" + folder + "' && " + command + " >'" + log + "' 2>&1").c_str());
        std::stringstream text;
        text << std::ifstream(log).rdbuf();
        output = text.str();
        return status;
    }

    std::string Gcc() const {
        // With -Werror a mere warning in the generated C fails the test. The -I. option lets the
        // sources find appli.h and the POU's header, which are included in angle brackets.
        return std::string("gcc -std=c99 -Wall -Wextra -Werror -I'") + TOV_CKERNEL_INCLUDE +
               "' -I. ";
    }
};

TEST_F(SccCompileTest, TheGeneratedCodeCompilesAgainstTheKernelHeaders) {
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WritePump();
    std::string output;
    // Checks syntax and types without linking, so the kernel's support code is not needed here.
    EXPECT_EQ(Run(Gcc() + "-fsyntax-only pump.c", output), 0) << output;
}

TEST_F(SccCompileTest, AZeroDivisorPostsTheWarningInsteadOfTrapping) {
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WritePump();
    std::string output;
    // An ASSERT, because without a built program the run below would say nothing about the
    // generated code.
    ASSERT_EQ(Run(Gcc() + "pump.c main.c '" + TOV_CKERNEL_SUPPORT + "' -lm -o pump", output), 0)
        << output;
    // The value compared is the status from std::system, not the bare exit code: on Linux a return
    // of 3 in main shows up as 768.
    EXPECT_EQ(Run("./pump", output), 0) << output;
}

TEST_F(SccCompileTest, AnSfcProgramCompilesWithItsDispatcher) {
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    // The name decides the files SEQ.c and SEQ.h and the prefix of the step and transition
    // addresses, which appli.h defines for SEQ.
    request.m_strPouName = "SEQ";
    cls_gclb0smb* x = Global("x", T_DINT);
    cls_gclb0smb* t1 = Local("T1", T_BOOL | DC_TRANS);
    gen->IncIndent();
    gen->AssignStat(*x, nullptr, nullptr);
    Push({" = ", "1"});
    gen->EndStatement();
    const std::list<gcsc0scc_CLine> action = Lines(Written());
    // Clears the output after the action has been copied, or the condition's lines would begin
    // with the action.
    Restart();
    ASSERT_EQ(gen->AssignStat(*t1, nullptr, nullptr), GCSC_ASSIGN_TRANSITION);
    // A transition target opens a return with a cast, so two parentheses have to be closed here.
    Push({x, " > ", "0", " )", " )"});
    gen->EndStatement();
    const std::list<gcsc0scc_CLine> condition = Lines(Written());

    auto s1 = DCP_NewSfcElement(DCP_KIND_STEP);
    auto t = DCP_NewSfcElement(DCP_KIND_TRANSITION);
    // This transition is given no lines at all, so the POU writer also has to cope with an element
    // that has no code.
    auto gt0 = DCP_NewSfcElement(DCP_KIND_TRANSITION);
    s1->SetName("S1"), t->SetName("T1"), gt0->SetName("__GT0");
    WriteSources(
        {Scc_CElement{s1.get(), {&action, {}}, {}, {}},
         Scc_CElement{t.get(), {&condition, {}}, {}, {}}, Scc_CElement{gt0.get(), {}, {}, {}}},
        "typVa SfcStpTrsVa, uchar cuCodeType");
    std::string output;
    EXPECT_EQ(Run(Gcc() + "-fsyntax-only SEQ.c", output), 0) << output;
    std::stringstream text;
    text << std::ifstream(folder + "/SEQ.c").rdbuf();
    // Compiling alone would accept a wrong condition, so the finished file is also searched for
    // the return that carries it.
    EXPECT_NE(text.str().find("\treturn( ( uchar ) ( KBF_DINT( _SCC_x ) > 0 ) );\n"),
              std::string::npos);
}

}  // namespace
