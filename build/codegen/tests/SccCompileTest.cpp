// C written by the generator compiles against the kernel headers of
// platform/ckernel, and a zero divisor at run time posts the warning and
// leaves the code function instead of trapping.
#include <cstdlib>

#include "build/codegen/Gcsc_SourceFile.h"
#include "build/codegen/tests/SccFixture.h"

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
extern typVa _SCC_VA_RET_SUB;
extern strParamVa _SCC_TB_PARAMVA[ VMO_FCALL_MAXPARAM ];
extern strParamVa _SCC_RET_PARAMVA;
uchar _SCC_pump_Code( void );
#endif
)";

// Defines the three variables that appli.h only declares extern, then runs the code function
// twice; exit codes 2 to 6 tell which check failed. With b = 0 the first division returns early,
// so x keeps 5 and t stays 0. With b = 2, x = 7 / 2 = 3, q becomes 1 because 3 > 0, and t = 5 - 10
// wraps to VMO_MODULO_TIME - 5.
const char* const kMain = R"(#include <dsys0def.h>
#include <dker0def.h>
#include <dwng0def.h>
#include <appli.h>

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
    if ( dsysLastWarning != 0 || KBF_DINT( _SCC_x ) != 3 || KBF_BOOL( _SCC_q ) != 1 ) return 5;
    if ( KBF_TIME( _SCC_t ) != VMO_MODULO_TIME - 5 ) return 6;
    return 0;
}
)";

// Body yields the statements, WriteSources wraps them in a function beside its header and driver,
// and Run hands them to the compiler.
struct SccCompileTest : SccFixture {
    static bool HasGcc() { return std::system("gcc --version >/dev/null 2>&1") == 0; }

    // The body of x := a / b; IF a / b > 0 THEN q := TRUE; END_IF;
    // t := t1 - t2; s := s2; q := go OR q; written at indentation 1.
    std::string Body() {
        cls_gclb0smb *x = Global("x", T_DINT), *a = Global("a", T_DINT), *b = Global("b", T_DINT);
        cls_gclb0smb *q = Global("q", T_BOOL), *go = Global("go", T_BOOL);
        cls_gclb0smb *t = Global("t", T_TIME), *t1 = Global("t1", T_TIME),
                     *t2 = Global("t2", T_TIME);
        cls_gclb0smb *s = Global("s", T_STRING), *s2 = Global("s2", T_STRING);
        cls_gclb0smb* one = Constant("TRUE", T_BOOL, "1");
        gen->IncIndent();
        // Set before a division is pushed: it decides which warning a zero divisor posts, here the
        // DINT one that main checks.
        gen->SetDivisionType(GCSC_DIV_DINT);
        gen->AssignStat(*x, nullptr, nullptr);
        Push({" = ", a, " / ", b});
        gen->EndStatement();

        // The condition starts as open text; GenThen completes it after the operands are pushed.
        gen->PushExpression("if ( ");
        gen->OpenBlockScope();
        gen->PushBlockCloser();
        Push({a, " / ", b, " > ", "0"});
        gen->GenThen();
        gen->AssignStat(*q, nullptr, nullptr);
        Push({" = ", one});
        gen->EndStatement();
        gen->CloseBlockScope();

        gen->AssignStat(*t, nullptr, nullptr);
        Push({" = ", "( ", t1, " - ", t2});
        // The parenthesis opened above is still pending here, so this branch must close it. The
        // modulo goes in before the remainder is taken: 5 - 10 becomes VMO_MODULO_TIME - 5 instead
        // of a negative time.
        if (gen->DropTimeParenthesis()) {
            gen->InsertModuloTimeAdd();
            Push({" )", " % ", "VMO_MODULO_TIME"});
        }
        gen->EndStatement();

        // A string takes no " = ": only the source and a closing parenthesis follow the target.
        gen->AssignStat(*s, nullptr, nullptr);
        Push({s2, " )"});
        gen->EndStatement();

        // Here the value comes before its target: the mark shows where the value begins, and
        // GenAssign names q afterwards.
        Push({GCSC_BEGIN_MARK, go, " || ", q});
        gen->GenAssign(*q, 1);
        return Written();
    }

    // Writes "pump.c" and "appli.h" into the test's folder.
    void WriteSources(const std::string& body) {
        gcsc0scc_CSourceFile file;
        // ASSERT_TRUE needs a function returning void, which is why the body text is passed in and
        // nothing is returned.
        ASSERT_TRUE(file.Open(folder + "/pump.c"));
        file.WriteStandardIncludes();
        file.WriteAppliInclude();
        file.WriteFunctionHead("pump", {}, 1);
        file.Write(body);
        file.WriteReturn(0);
        file.WriteFunctionEnd();
        // Closed before gcc reads it; the two temporary streams below close at the end of their
        // own statements.
        file.Close();
        std::ofstream(folder + "/appli.h") << kAppliHeader;
        std::ofstream(folder + "/main.c") << kMain;
    }

    // Runs a command in the test's folder; its output goes to the message.
    int Run(const std::string& command, std::string& output) {
        // The log is opened after the cd, so its path holds only if the folder is absolute. The
        // result is the raw status of the shell: 0 means success, while on Linux an exit code of 3
        // comes back as 768.
        const std::string log = folder + "/log.txt";
        const int status =
            std::system(("cd '" + folder + "' && " + command + " >'" + log + "' 2>&1").c_str());
        std::stringstream text;
        text << std::ifstream(log).rdbuf();
        output = text.str();
        return status;
    }

    // With -Werror a single warning fails the test. "-I." finds appli.h because Run has changed
    // into the test's folder. The trailing space lets callers append their arguments.
    std::string Gcc() const {
        return std::string("gcc -std=c99 -Wall -Wextra -Werror -I'") + TOV_CKERNEL_INCLUDE +
               "' -I. ";
    }
};

TEST_F(SccCompileTest, TheGeneratedCodeCompilesAgainstTheKernelHeaders) {
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteSources(Body());
    std::string output;
    // Nothing is linked, so pump.c passes without the definitions in main.c.
    EXPECT_EQ(Run(Gcc() + "-fsyntax-only pump.c", output), 0) << output;
}

TEST_F(SccCompileTest, AZeroDivisorPostsTheWarningInsteadOfTrapping) {
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteSources(Body());
    std::string output;
    // ASSERT, since without the program the run below would mean nothing.
    ASSERT_EQ(Run(Gcc() + "pump.c main.c '" + TOV_CKERNEL_SUPPORT + "' -o pump", output), 0)
        << output;
    EXPECT_EQ(Run("./pump", output), 0) << output;
}

}  // namespace
