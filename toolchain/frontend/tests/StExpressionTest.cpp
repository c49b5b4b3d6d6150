// The ST compiler: CI lines of expressions, variable references, calls and
// assignments. The expected CI is written from the CI text forms: "x := a + b",
// "x := - a", "x := y", "r := _CALL f", "r := b [ o ]", "b [ o ] := v",
// "_PUSH_PAR x"; temporaries are named __TMP with the type's letter (B BOOL,
// I DINT, M STRING, N NIL, T TIME) and a count per type, reused from the lowest
// once a statement ends; integer constants __C with the type name and eight
// hexadecimal digits (__DINT_NULL for 0), TIME constants in milliseconds.
#include "toolchain/frontend/Gcst_Messages.h"
#include "toolchain/frontend/tests/StCompileFixture.h"

using namespace gclb;

namespace {

struct StExpressionTest : StCompileFixture {};

TEST_F(StExpressionTest, AssignmentsAndEveryExpressionLevel) {
    EXPECT_EQ(CompileAssignments("A := B + C * 2;\n"
                      "X := A > 5 AND NOT Y OR B = C;\n"
                      "Y := X XOR Y & (A <> -B);\n"
                      "T := T + T#1S;\n"
                      "A := A / 2 - (B - 1);"),
              (Strings{
                  "__TMPI1 := C * __CDINT00000002",
                  "__TMPI2 := B + __TMPI1",
                  "A := __TMPI2",
                  "__TMPB1 := A > __CDINT00000005",
                  "__TMPB2 := _NOT Y",
                  "__TMPB1 := __TMPB1 _AND __TMPB2",
                  "__TMPB3 := B = C",
                  "__TMPB1 := __TMPB1 _OR __TMPB3",
                  "X := __TMPB1",
                  "__TMPI1 := - B",
                  "__TMPB1 := A <> __TMPI1",
                  "__TMPB2 := Y _AND __TMPB1",
                  "__TMPB3 := X _XOR __TMPB2",
                  "Y := __TMPB3",
                  "__TMPT1 := T + __CTIME000003E8",
                  "T := __TMPT1",
                  "__TMPI1 := A / __CDINT00000002",
                  "__TMPI2 := B - __CDINT00000001",
                  "__TMPI1 := __TMPI1 - __TMPI2",
                  "A := __TMPI1",
              }));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

TEST_F(StExpressionTest, ArraysStructuresBitsAndStrings) {
    Array("ARR", {{1, 10}});
    Array("MAT", {{0, 2}, {0, 4}});
    Structure();
    EXPECT_EQ(CompileAssignments("A := ARR[3];\n"
                      "ARR[I] := A;\n"
                      "A := MAT[I, B];\n"
                      "A := P.X;\n"
                      "P.Y := X;\n"
                      "X := A.3;\n"
                      "A.31 := TRUE;\n"
                      "S := 'ab';"),
              (Strings{
                  "__TMPI1 := __CDINT00000003 - __CDINT00000001",
                  "__TMPI1 := __TMPI1 * __CDINT00000004",
                  "__TMPI2 := ARR [ __TMPI1 ]",
                  "A := __TMPI2",
                  "__TMPI1 := I - __CDINT00000001",
                  "__TMPI1 := __TMPI1 * __CDINT00000004",
                  "ARR [ __TMPI1 ] := A",
                  "__TMPI1 := B - __DINT_NULL",
                  "__TMPI2 := I - __DINT_NULL",
                  "__TMPI2 := __TMPI2 * __CDINT00000005",
                  "__TMPI2 := __TMPI2 + __TMPI1",
                  "__TMPI2 := __TMPI2 * __CDINT00000004",
                  "__TMPI3 := MAT [ __TMPI2 ]",
                  "A := __TMPI3",
                  "__TMPI1 := P [ __DINT_NULL ]",
                  "A := __TMPI1",
                  "P [ __CDINT00000004 ] := X",
                  "_PUSH_PAR A",
                  "_PUSH_PAR __CDINT00000003",
                  "__TMPB1 := _CALL __ANARBIT",
                  "X := __TMPB1",
                  "_PUSH_PAR TRUE",
                  "_PUSH_PAR A",
                  "_PUSH_PAR __CDINT0000001F",
                  "__TMPN1 := _CALL __ANAWBIT",
                  "S := __TMPM1",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

TEST_F(StExpressionTest, StandardFunctions) {
    Function("FEDGE", T_BOOL, {});
    Function("SYSTEM", T_DINT, {});
    EXPECT_EQ(CompileAssignments("B := ANY_TO_DINT(R);\n"
                      "Y := REDGE(X, M);\n"
                      "Y := FEDGE(X AND Y, M);\n"
                      "A := SYSTEM(3, T#2S);"),
              (Strings{
                  "_PUSH_PAR R",
                  "__TMPI1 := _CALL ANY_TO_REAL",
                  "B := __TMPI1",
                  "__TMPB1 := X",
                  "__TMPB2 := _NOT M",
                  "__TMPB2 := __TMPB1 _AND __TMPB2",
                  "M := __TMPB1",
                  "Y := __TMPB2",
                  "__TMPB1 := X _AND Y",
                  "__TMPB2 := __TMPB1",
                  "__TMPB3 := _NOT __TMPB2",
                  "__TMPB3 := __TMPB3 _AND M",
                  "M := __TMPB2",
                  "Y := __TMPB3",
                  "_PUSH_PAR __CDINT00000003",
                  "_PUSH_PAR __CTIME000007D0",
                  "__TMPI1 := _CALL SYSTEM",
                  "A := __TMPI1",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

// Real literals assigned to an LREAL are LREAL constants, so an expression
// of them is computed in double precision; elsewhere they are REAL. (Real
// constants are named as temporaries of their type.)
TEST_F(StExpressionTest, RealLiteralsTakeTheLrealTypeOfTheirTarget) {
    Var("LR", T_LREAL);
    EXPECT_EQ(CompileAssignments("LR := 1.0 / 3.0;"),
              (Strings{"__TMPLRE3 := __TMPLRE1 / __TMPLRE2", "LR := __TMPLRE3"}));
    EXPECT_EQ(CompileAssignments("R := 1.0 / 3.0;"), (Strings{"__TMPR3 := __TMPR1 / __TMPR2", "R := __TMPR3"}));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

TEST_F(StExpressionTest, MessagesNameTheLineOfTheSourceText) {
    ctx.SetFirstLine(10);
    ctx.SetLine(25);
    CompileAssignments("A := Q;");
    EXPECT_EQ(Messages(), (Strings{"60@15"}));
}

TEST_F(StExpressionTest, AStructuredMemberAndAWholeVariableOfItsTypeAreCopiedBothWays) {
    Structure();
    Line();
    // Both copies go through pointers: the member's address, the whole
    // variable's, the copy into the target's.
    EXPECT_EQ(CompileAssignments("P2 := L.A;\nL.A := P2;"), (Strings{
                                                                "__TMPV1 := L [ __CDINT00000004 ]",
                                                                "__TMPV2 := P2 [ __DINT_NULL ]",
                                                                "__TMPV2 [ __DINT_NULL ] := __TMPV1",
                                                                "__TMPV1 := L [ __CDINT00000004 ]",
                                                                "__TMPV1 [ __DINT_NULL ] := P2",
                                                            }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

TEST_F(StExpressionTest, MembersOfTheBlockBeingCompiledLiveInItsData) {
    CompileInBlock("M");
    EXPECT_EQ(CompileAssignments("M := M + 1;"), (Strings{
                                                      "__TMPI1 := __FB1 [ __CDINT00000004 ]",
                                                      "__TMPI1 := __TMPI1 + __CDINT00000001",
                                                      "__FB1 [ __CDINT00000004 ] := __TMPI1",
                                                  }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

TEST_F(StExpressionTest, FunctionCallsFormalAndPositional) {
    EXPECT_EQ(CompileAssignments("A := F1(B, 2);\n"
                                 "A := F1(IN1 := B, IN2 := A + 1);"),
              (Strings{
                  "_PUSH_PAR B",
                  "_PUSH_PAR __CDINT00000002",
                  "__TMPI1 := _CALL F1",
                  "A := __TMPI1",
                  "__TMPI1 := A + __CDINT00000001",
                  "IN1 := B",
                  "_PUSH_PAR IN1",
                  "IN2 := __TMPI1",
                  "_PUSH_PAR IN2",
                  "__TMPI2 := _CALL F1",
                  "A := __TMPI2",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

TEST_F(StExpressionTest, AFunctionSetsItsResultAndReadsArrayElementArguments) {
    Array("ARR", {{1, 10}});
    ctx.SetPou(Function("F2", T_DINT, {}));
    EXPECT_EQ(CompileAssignments("F2 := A + 1;\n"
                                 "A := F1(ARR[2], B);"),
              (Strings{
                  "__TMPI1 := A + __CDINT00000001",
                  "F2 := __TMPI1",
                  "__TMPI1 := __CDINT00000002 - __CDINT00000001",
                  "__TMPI1 := __TMPI1 * __CDINT00000004",
                  "__TMPI2 := ARR [ __TMPI1 ]",
                  "_PUSH_PAR __TMPI2",
                  "_PUSH_PAR B",
                  "__TMPI3 := _CALL F1",
                  "A := __TMPI3",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

TEST_F(StExpressionTest, ErrorsOfExpressionsAndAssignments) {
    Array("ARR", {{1, 10}});
    struct Case {
        const char* text;
        Strings messages;
    };
    const Case cases[] = {
        {"A := Q;", {"60@1"}},
        {"X := A + X;", {"38@1"}},
        {"A := X;", {"2@1"}},
        {"A := -U;", {"160@1", "32@1"}},
        {"X := NOT A;", {"39@1", "32@1"}},
        {"A := ARR[11];", {"86@1"}},
        {"A := ARR[1, 2];", {"101@1"}},
        {"A := ARR[X];", {"48@1"}},
        {"A := (B + 1;", {"57@1"}},
        {"S := S - S;", {"36@1"}},
        {"T := T * 2;", {"37@1"}},
        {"X := X < Y;", {"33@1"}},
        {"X := A < X;", {"38@1"}},
        {"A := N + A;", {"143@1"}},
        {"A.32 := TRUE;", {"104@1"}},
        {"A := F1(B);", {"62@1"}},
        {"A := F1(B, 2, 3);", {"63@1"}},
        {"A := F1(IN1 := B, 2);", {"70@1"}},
        {"A = 1;", {"67@1"}},
        {"F1 := 1;", {"59@1"}},
    };
    for (const Case& c : cases) {
        sink.lines.clear();
        ctx.Init(&request);
        CompileAssignments(c.text);
        EXPECT_EQ(Messages(), c.messages) << c.text;
    }
}

}  // namespace
// A literal meets an INT member in the member's type, although the member's
// byte offset made a DINT constant of the same value first.
TEST_F(StExpressionTest, LiteralsWithIntMembers) {
    PairAndVector();
    EXPECT_EQ(CompileAssignments("Q.Y := Q.X * 2 - 1;"), (Strings{
                                                             "__TMPINT1 := Q [ __DINT_NULL ]",
                                                             "__TMPINT1 := __TMPINT1 * __CINT00000002",
                                                             "__TMPINT1 := __TMPINT1 - __CINT00000001",
                                                             "Q [ __CDINT00000002 ] := __TMPINT1",
                                                         }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

// A variable or a structure member of a named array type is indexed through
// its type's bounds; the member's element is at the member's offset plus the
// scaled index. An elementary member still refuses a subscript.
TEST_F(StExpressionTest, ArraysOfANamedArrayType) {
    PairAndVector();
    EXPECT_EQ(CompileAssignments("A := Q.V[I];\n"
                                 "W[2] := Q.V[3];"),
              (Strings{
                  "__TMPI1 := I - __CDINT00000001",
                  "__TMPI1 := __TMPI1 * __CDINT00000004",
                  "__TMPI2 := __CDINT00000004 + __TMPI1",
                  "__TMPI3 := Q [ __TMPI2 ]",
                  "A := __TMPI3",
                  "__TMPI1 := __CDINT00000002 - __CDINT00000001",
                  "__TMPI1 := __TMPI1 * __CDINT00000004",
                  "__TMPI2 := __CDINT00000003 - __CDINT00000001",
                  "__TMPI2 := __TMPI2 * __CDINT00000004",
                  "__TMPI3 := __CDINT00000004 + __TMPI2",
                  "__TMPI4 := Q [ __TMPI3 ]",
                  "W [ __TMPI1 ] := __TMPI4",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    const std::pair<const char*, const char*> refused[] = {
        {"Q.X[1] := 1;", "59@1"},  // not an array
        {"A := W[4];", "86@1"},    // outside VEC's bounds
    };
    for (const auto& [text, message] : refused) {
        ctx.Init(&request);
        sink.lines.clear();
        CompileAssignments(text);
        EXPECT_EQ(Messages(), (Strings{message})) << text;
    }
}

// An element of an array of arrays without its own subscripts is a whole
// row: it is copied whole through pointed temporaries (its address read,
// the target's address, the copy), and never taken for its element type.
TEST_F(StExpressionTest, ARowOfAnArrayOfArraysIsAWholeArray) {
    PairAndVector();
    // MATV : ARRAY[1..2] OF VEC, coded as the database codes it; MV : MATV.
    cls_gclb0smb* matv = NamedArray("MATV", types.FindByName("VEC"), 1, 2);
    EXPECT_EQ(matv->GetSize(), 24);
    cls_gclb0smb* mv = Var("MV", T_DINT);
    mv->SetTypeSymbol(matv);
    mv->ComputeSize();
    EXPECT_EQ(mv->GetSize(), 24);
    EXPECT_EQ(CompileAssignments("MV[2] := MV[1];\n"
                                 "W := MV[1];\n"
                                 "MV[1] := W;"),
              (Strings{
                  "__TMPI1 := __CDINT00000002 - __CDINT00000001",
                  "__TMPI1 := __TMPI1 * __CDINT0000000C",
                  "__TMPI2 := __CDINT00000001 - __CDINT00000001",
                  "__TMPI2 := __TMPI2 * __CDINT0000000C",
                  "__TMPV1 := MV [ __TMPI2 ]",
                  "__TMPV2 := MV [ __TMPI1 ]",
                  "__TMPV2 [ __DINT_NULL ] := __TMPV1",
                  "__TMPI1 := __CDINT00000001 - __CDINT00000001",
                  "__TMPI1 := __TMPI1 * __CDINT0000000C",
                  "__TMPV1 := MV [ __TMPI1 ]",
                  "__TMPV3 := W [ __DINT_NULL ]",  // a pointed temporary of its own for W
                  "__TMPV3 [ __DINT_NULL ] := __TMPV1",
                  "__TMPI1 := __CDINT00000001 - __CDINT00000001",
                  "__TMPI1 := __TMPI1 * __CDINT0000000C",
                  "__TMPV1 := MV [ __TMPI1 ]",
                  "__TMPV1 [ __DINT_NULL ] := W",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    // An array and a scalar do not take each other, nor do arrays of other
    // types; the messages are those of other assignments (the item ":=" for
    // an expected type, none for 112 and 113; a call names its function).
    const struct {
        const char* text;
        const char* message;
        const char* item;
    } refused[] = {
        {"A := MV[1];", "2@1", ":="},       // a DINT is expected, not a row
        {"A := W;", "2@1", ":="},
        {"A := Q.V;", "2@1", ":="},
        {"MV[1] := A;", "112@1", nullptr},  // a row takes no DINT
        {"W := 5;", "112@1", nullptr},
        {"MV[1] := MV;", "113@1", nullptr}, // the whole MATV is no VEC
        {"Q := MV[2];", "113@1", nullptr},  // nor is a row a PAIR
        {"A := F1(MV[1], 2);", "73@1", "F1"}, // nor a DINT input of a call
    };
    for (const auto& c : refused) {
        ctx.Init(&request);
        sink.lines.clear();
        CompileAssignments(c.text);
        EXPECT_EQ(Messages(), (Strings{c.message})) << c.text;
        if (!sink.lines.empty() && c.item)
            EXPECT_NE(sink.lines[0].text.find(std::string(":") + c.item + ":"), std::string::npos)
                << c.text << ": " << sink.lines[0].text;
    }
}
