// Sample ST, SFC and FBD POUs compiled for a Structured-C target: their C
// compiles warning-free against the kernel headers and a cycle runs; a zero
// divisor anywhere (statement, IF condition, FOR bound, transition
// condition) sets the resource mode, posts the warning of the division's
// type and leaves the code function, where the processor would trap.
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "build/codegen/Gcsc_Scc.h"
#include "build/codegen/tests/SccFixture.h"
#include "build/compiler/tests/CompilerFixture.h"

using namespace gclb;

namespace scc_sample_pou_test {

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
