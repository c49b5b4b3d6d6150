// C expressions and assignments of the C source generator: assignments of
// each target kind, TIME arithmetic, strings, edges, bits and calls.
#include "toolchain/codegen/tests/SccFixture.h"

using namespace gclb;

namespace {

// Drives the C generator by hand. Push queues operand and operator texts on a pending list, a Gen
// call or EndStatement turns them into C lines, and Written reads the output file back for
// comparison. GCSC_BEGIN_MARK divides what a call may take from what was queued before it. Output
// builds up through a test, so an expected text holds the lines of several calls in order, and
// leftover pieces reach the next call unless ClearExpressions removes them.
struct SccExpressionTest : SccFixture {
    cls_gclb0smb* K(const char* name) { return Keyword(name); }
};

TEST_F(SccExpressionTest, AssignmentsOfThePendingExpression) {
    cls_gclb0smb* q = Global("q", T_BOOL);
    cls_gclb0smb* s = Global("s", T_STRING);
    cls_gclb0smb* x = Global("x", T_DINT);
    // GenAssign takes the pieces after the mark as the right-hand side, and the target's type
    // picks the form: a BOOL result is cast to uchar, a string is copied with kerStrCpy, and a
    // DINT gets a plain C assignment.
    Push({GCSC_BEGIN_MARK, Global("a", T_BOOL), " && ", Global("b", T_BOOL)});
    gen->GenAssign(*q, 0);
    Push({GCSC_BEGIN_MARK, "_SCC_t"});
    gen->GenAssign(*s, 1);
    Push({GCSC_BEGIN_MARK, Global("c", T_DINT), " + ", "1"});
    gen->GenAssign(*x, 1);
    EXPECT_EQ(Written(),
              "KBF_BOOL( _SCC_q ) = ( uchar ) ( KBF_BOOL( _SCC_a ) && KBF_BOOL( _SCC_b ) );\n"
              "kerStrCpy( _SCC_s, ( typVa )( _SCC_t ) );\n"
              "KBF_DINT( _SCC_x ) = KBF_DINT( _SCC_c ) + 1;\n");
    EXPECT_FALSE(gen->HasExpressions());
}

TEST_F(SccExpressionTest, AssignmentsThatWriteNothing) {
    cls_gclb0smb* x = Global("x", T_DINT);
    // Three cases write no line: a lone 7 with a second argument of 0, x assigned to itself, and a
    // call that finds no mark. The piece queued before the mark has to survive each of them,
    // because it belongs to an outer expression.
    Push({"keep", GCSC_BEGIN_MARK, "7"});
    gen->GenAssign(*x, 0);
    EXPECT_EQ(gen->GetTailText(), "keep");
    Push({GCSC_BEGIN_MARK, x});
    gen->GenAssign(*x, 1);
    EXPECT_EQ(gen->GetTailText(), "keep");
    gen->GenAssign(*x, 1);
    EXPECT_EQ(gen->GetTailText(), "keep");
    EXPECT_EQ(Written(), "");
}

TEST_F(SccExpressionTest, ATimeDifferenceWrapsModuloTime) {
    cls_gclb0smb* x = Global("x", T_TIME);
    ASSERT_EQ(gen->AssignStat(*x, nullptr, nullptr), GCSC_ASSIGN_PLAIN);
    // For operands below the modulo, 2 - 5 must give the modulo minus 3. Adding VMO_MODULO_TIME in
    // front keeps the intermediate value from going below zero before the remainder is taken.
    Push({" = ", "( ", Global("a", T_TIME), " - ", Global("b", T_TIME)});
    // The result 1 means the parenthesis stays because an operator follows the first operand. The
    // caller then has to close it and add the modulo itself, as the next pushes do.
    ASSERT_EQ(gen->DropTimeParenthesis(), 1);
    gen->InsertModuloTimeAdd();
    Push({" )", " % ", "VMO_MODULO_TIME"});
    gen->EndStatement();

    // A single operand loses its parenthesis.
    gen->AssignStat(*x, nullptr, nullptr);
    Push({" = ", "( ", Global("c", T_TIME)});
    // With the result 0 neither a closing parenthesis nor a modulo may be pushed, or the brackets
    // would not balance.
    ASSERT_EQ(gen->DropTimeParenthesis(), 0);
    gen->EndStatement();
    EXPECT_EQ(Written(),
              "KBF_TIME( _SCC_x ) = ( VMO_MODULO_TIME + KBF_TIME( _SCC_a ) - KBF_TIME( _SCC_b ) ) "
              "% VMO_MODULO_TIME;\n"
              "KBF_TIME( _SCC_x ) = KBF_TIME( _SCC_c );\n");
}

TEST_F(SccExpressionTest, TemporariesTakeThePendingRightHandSide) {
    // Unlike globals, temporaries carry the POU name in their C name, here _SCC_pump___TMPTIME1.
    cls_gclb0smb* t = Sym(OBJ_V, "__TMPTIME1", STO_T | T_TIME);
    cls_gclb0smb* d = Sym(OBJ_V, "__TMPDINT1", STO_T | T_DINT);
    // GenTemporaryAssign moves what follows the " = " into a line of its own and leaves the
    // temporary as the new right-hand side. Here a + b goes to __TMPTIME1, with its parenthesis
    // closed and the modulo added, and the " * " pushed next continues from __TMPTIME1.
    Push({Global("x", T_TIME), " = ", "( ", Global("a", T_TIME), " + ", Global("b", T_TIME)});
    gen->GenTemporaryAssign(*t);
    Push({" * ", d});
    gen->GenTemporaryAssign(*d);
    // A single operand equal to the temporary is forwarded without a line.
    gen->ClearExpressions();
    Push({"x", " = ", d});
    gen->GenTemporaryAssign(*d);
    EXPECT_EQ(Written(),
              "KBF_TIME( _SCC_pump___TMPTIME1 ) = ( KBF_TIME( _SCC_a ) + KBF_TIME( _SCC_b ) ) % "
              "VMO_MODULO_TIME;\n"
              "KBF_DINT( _SCC_pump___TMPDINT1 ) = KBF_TIME( _SCC_pump___TMPTIME1 ) * KBF_DINT( "
              "_SCC_pump___TMPDINT1 );\n");
    EXPECT_EQ(gen->GetTailText(), "KBF_DINT( _SCC_pump___TMPDINT1 )");
}

TEST_F(SccExpressionTest, OperatorsAndStringComparisons) {
    struct Case {
        const char* op;
        const char* compare;
    };
    // The source language's = and <> have to become == and != in C, where a single = would assign.
    for (const Case& c :
         {Case{"<", " < "}, Case{">=", " >= "}, Case{"=", " == "}, Case{"<>", " != "}}) {
        gen->GenCompareOperator(*K(c.op));
        EXPECT_EQ(gen->GetTailText(), c.compare);
    }
    cls_gclb0smb* l = Global("l", T_STRING);
    cls_gclb0smb* r = Global("r", T_STRING);
    gen->ClearExpressions();
    // The comparison is queued as for numbers and then rewritten, since C would compare the
    // addresses of the strings. Equality and inequality use kerStrEqu, while an ordering keeps its
    // operator and compares the result of kerStrLexCmp with 0.
    Push({l, " != ", r});
    gen->GenStringCompare(*l, *K("<>"), *r);
    EXPECT_EQ(gen->GetTailText(), "!kerStrEqu( _SCC_l, _SCC_r )");
    gen->ClearExpressions();
    Push({l, " <= ", r});
    gen->GenStringCompare(*l, *K("<="), *r);
    EXPECT_EQ(gen->GetHeadText(), "kerStrLexCmp( _SCC_l, _SCC_r ) <= 0");
    // Equal head and tail texts show that the three queued pieces have been merged into one.
    EXPECT_EQ(gen->GetHeadText(), gen->GetTailText());
}

TEST_F(SccExpressionTest, EdgesLabelsAndReturns) {
    // The output is computed before the memory bit is updated. With i = 1 and m = 0, q becomes 1
    // and m becomes 1, so the next pass gives q = 0. In the reverse order q could never become 1.
    gen->GenEdge(*Global("q", T_BOOL), *Global("i", T_BOOL), *Global("m", T_BOOL), 9);
    // The label is followed by an empty statement because C, before C23, does not allow a label
    // directly in front of a closing brace.
    gen->GenLabel(*K("L1"));
    gen->GenGoto(*K("L1"));
    // In function mode the result is first handed over in _SCC_VA_RET_SUB, because the C return
    // value itself is just 0.
    gen->SetFunctionMode(1);
    gen->GenReturn();
    EXPECT_EQ(Written(),
              "KBF_BOOL( _SCC_q ) = KBF_BOOL( _SCC_i ) &&  ! KBF_BOOL( _SCC_m );\n"
              "KBF_BOOL( _SCC_m ) = KBF_BOOL( _SCC_i );\n"
              "L1 : ;\n"
              "goto L1;\n"
              "_SCC_VA_RET_SUB = _SCC_pump_pump;\n"
              "return( ( uchar ) 0 );\n");
}

TEST_F(SccExpressionTest, AnOutputIsReferencedBeforeItIsAssigned) {
    cls_gclb0smb* out = Global("o", T_INT);
    out->SetAttribute(ATT_OUTPUT);
    // Besides queueing the target, AssignStat produces the INT_IOREF line. That line is not part
    // of the pending pieces, so it still reaches the file after ClearExpressions.
    EXPECT_EQ(gen->AssignStat(*out, nullptr, nullptr), GCSC_ASSIGN_OUTPUT);
    EXPECT_EQ(gen->GetTailText(), "KBF_INT( _SCC_o )");
    gen->ClearExpressions();
    cls_gclb0smb* s = Global("s", T_STRING);
    // For a string, AssignStat has already opened the kerStrCpy call, so the caller adds the
    // source and the closing bracket instead of an assignment sign.
    EXPECT_EQ(gen->AssignStat(*s, nullptr, nullptr), GCSC_ASSIGN_STRING);
    gen->PushExpression("_SCC_t");
    gen->PushExpression(" )");
    gen->EndStatement();
    EXPECT_EQ(Written(), "INT_IOREF( _SCC_o, 0 );\nkerStrCpy( _SCC_s, _SCC_t );\n");
}

TEST_F(SccExpressionTest, AStructureIsCopiedAsAWhole) {
    cls_gclb0smb* type = Sym(OBJ_S, "T", 0);
    cls_gclb0smb* a = Global("a", 0);
    cls_gclb0smb* b = Global("b", 0);
    a->SetTypeSymbol(type);
    b->SetTypeSymbol(type);
    // Given a source of the same structure type, AssignStat opens a dsysMemCpy call on the target.
    // GenMemCopyClose then adds the source and the size, which is taken from the type symbol T.
    ASSERT_EQ(gen->AssignStat(*a, b, nullptr), GCSC_ASSIGN_PLAIN);
    Push({", KVA_ADDRESS( ", GCSC_BEGIN_MARK});
    gen->GenMemCopyClose(a, *b);
    gen->EndStatement();
    EXPECT_EQ(Written(),
              "dsysMemCpy( KVA_ADDRESS( _SCC_a ), KVA_ADDRESS( _SCC_b ), sizeof( _SCC_strT ) );\n");
}

TEST_F(SccExpressionTest, CallsPassTheirParametersThroughTheTable) {
    cls_gclb0smb* x = Global("x", T_DINT);
    cls_gclb0smb* five = Constant("__CDINT00000005", T_DINT, "5");
    gen->GenParamValue(0, *x);
    // The slot comes from the running paramCounter and not from the first argument, so this value
    // lands in slot 1. The constant goes in under its C name instead of as the literal 5, because
    // the slot takes a Va.
    gen->GenParamValue(5, *five);
    cls_gclb0smb* cfun = Sym(OBJ_F, "cfun", ORG_C);
    // This count becomes the parameter count in kerUsfCall, which returns its result through
    // _SCC_RET_PARAMVA. The project function below is called directly, and its result is fetched
    // from _SCC_VA_RET_SUB afterwards.
    cfun->SetCount(2);
    gen->WriteCallFct(*x, *cfun);
    cls_gclb0smb* f = Sym(OBJ_F, "f", ORG_PRJ);
    gen->WriteCallFct(*x, *f);
    EXPECT_EQ(Written(),
              "_SCC_TB_PARAMVA[ 0 ].huType = VMO_TYPDINT;\n"
              "_SCC_TB_PARAMVA[ 0 ].Va = _SCC_x;\n"
              "_SCC_TB_PARAMVA[ 1 ].Va = _SCC___CDINT00000005;\n"
              "_SCC_RET_PARAMVA.huType = VMO_TYPDINT;\n"
              "_SCC_RET_PARAMVA.Va = _SCC_x;\n"
              "kerUsfCall( _SCC_cfun, _SCC_TB_PARAMVA, 2, &_SCC_RET_PARAMVA );\n"
              "_SCC_f_Code(  );\n"
              "KBF_DINT( _SCC_x ) = KBF_DINT( _SCC_VA_RET_SUB );\n");
    // A call has to reset the counter, or the parameters of the next one would not start at slot
    // 0.
    EXPECT_EQ(gcsc0scc_State().paramCounter, 0);

    // In time capture mode the operands are kept, not passed.
    gen->SetTimeCaptureMode(1);
    // The counter still advances in this mode: the first operand goes to firstTime, the second to
    // secondTime, and the count ends at 2.
    gen->GenParamValue(0, *Global("t1", T_TIME));
    gen->GenParamValue(0, *Global("t2", T_TIME));
    EXPECT_EQ(gcsc0scc_State().firstTime, "KBF_TIME( _SCC_t1 )");
    EXPECT_EQ(gcsc0scc_State().secondTime, "KBF_TIME( _SCC_t2 )");
    EXPECT_EQ(gcsc0scc_State().paramCounter, 2);
}

// A project block is called by its code function, an SFC block (a block
// with its chart's index) through the kernel, which runs its chart on the
// instance in the first parameter slot.
TEST_F(SccExpressionTest, AnSfcBlockIsCalledThroughTheKernel) {
    cls_gclb0smb* plain = Sym(OBJ_B, "PLAIN", ORG_PRJ);
    cls_gclb0smb* chart = Sym(OBJ_B, "CHART", ORG_PRJ);
    // Both blocks are project blocks; the index alone sets them apart.
    chart->SetIndex(32);
    gen->GenBlockCall(*plain);
    gen->GenBlockCall(*chart);
    EXPECT_EQ(Written(), "_SCC_PLAIN_Code(  );\nSFCFblCall( &_SCC_TB_PARAMVA[ 0 ] );\n");
    EXPECT_EQ(gcsc0scc_State().paramCounter, 0);
}

}  // namespace
