// The ST compiler: statement lists compiled into CI lines. The expected CI is
// written from the CI text forms (see StExpressionTest.cpp) and these of the
// statements: "_IF c _GOTO l", "_IF _NOT c _GOTO l", "_GOTO l", "l :",
// "_RET"; labels are named __LAB and their number + 1 in hexadecimal, the
// numbers handed out from 0 in the order the statements take them.
#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/frontend/Gcst_Messages.h"
#include "toolchain/frontend/tests/StCompileFixture.h"
#include "shared/compilestate/CompileState.h"

using namespace gclb;

namespace {

// The fixture's own CompileAssignments drives one assignment after another; this helper hands the
// whole text to the statement list parser, so control statements, nesting and recovery after
// errors are exercised. The tests for C output derive from this struct and use the same helper
// with the context switched over.
struct StCompileTest : StCompileFixture {
    // Compiles a statement list; `ended` tells whether the whole text was read.
    Strings Compile(const std::string& text, bool* ended = nullptr) {
        // Opening with "w" empties the file, so a test may compile several texts in turn and each
        // returned list holds the lines of its own text. The sink and the error counts are not
        // touched here; loops over many texts clear them themselves.
        EXPECT_TRUE(ctx.OpenOutput(path, "w"));
        Lex(text);
        cls_gclb0sym list(&ctx);
        result = gcst0stl_ParseStatementList(&list);
        // The lexer is reached through free functions and stays on the token where the parser
        // stopped. Tests rely on this after the call too, when they ask gcst0lex_GetText for the
        // token that ended the list.
        if (ended) *ended = gcst0lex_GetToken() == GCST_TOKEN_END;
        return ReadOutput();
    }

    // The block TMR (its instance T1) and the function SQ(X : DINT) as POUs
    // of the project.
    void ProjectTimerAndSquare() {
        Block();
        cls_gclb0smb* block = symbols.FindByName("TMR");
        // The origin is or-ed into the code, so object kind, storage and type stay as Block set
        // them. The block has to be registered first, since it is looked up by name.
        block->SetCode(block->GetCode() | ORG_PRJ);
        cls_gclb0smb* sq = Function("SQ", T_DINT, {{"X", T_DINT}});
        sq->SetCode(sq->GetCode() | ORG_PRJ);
    }

    // A statement function of the system, such as GSTART or TSTART.
    void StatementFunction(const char* name) {
        // The symbol is of kind OBJ_X, where the fixture's Function makes OBJ_F, and it is given
        // no parameter list.
        cls_gclb0smb* f = symbols.NewSymbol(OBJ_X);
        f->SetCode(OBJ_X | STO_G | T_BOOL);
        f->put_text(name);
        f->SetNumber(symbols.GetCount());
        symbols.Add(f);
    }

    // Compiles in the SFC block FB1 whose child `child` has the input IN
    // of `inputType` and the step S`step`.
    void InSfcBlockWithChild(const std::string& child, uint32_t inputType, const std::string& step) {
        // The child's data has IN as its first field and the step, named with two leading
        // underscores, as its second. Both the step lookup and the size of IN used by the tests
        // below depend on this structure.
        types.DeclareStructure(child, ACC_F,
                               {{".IN", cls_gctr0typ::FieldKind::Elementary, inputType, ACC_W},
                                {(".__" + step).c_str(), cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_R}},
                               types.GetCount());
        cls_gclb0smb* s = types.FindByName(child + ".__" + step);
        // The data class is a group of bits and not a single flag, so the old class is masked out
        // before DC_STEP is put in. Or-ing alone would mix the two classes.
        s->SetCode((s->GetCode() & ~MASK_DATACLASS) | DC_STEP);
        cls_gclb0smb* c = symbols.NewSymbol(OBJ_B);
        c->SetCode(OBJ_B | STO_G);
        c->put_text(child);
        c->SetNumber(symbols.GetCount());
        symbols.Add(c);
        // The member name is the child's name with two underscores in front, so __CH becomes the
        // DINT at offset 4 of __FB1. That offset is what the expected lines pass to GSTART_EXT and
        // GKILL.
        CompileInBlock("__" + child);
        symbols.FindByName("FB1")->SetIndex(1);
    }
};

TEST_F(StCompileTest, IfElsifElseAndCase) {
    // Conditions are compiled inverted, to jump past a branch. For the label list 1, 2 the two
    // inequalities are joined with _AND: with A = 2 the second is false, so the jump to __LAB5 is
    // not taken and B becomes 1. The value -3 has no constant of its own and is negated into a
    // temporary before its comparison, and a zero is written __DINT_NULL. CASE takes its end label
    // __LAB4 before the label of its first branch.
    EXPECT_EQ(Compile("IF X THEN A := 1; ELSIF Y THEN A := 2; ELSE A := 3; END_IF;\n"
                      "CASE A OF 1, 2: B := 1; -3: B := 2; ELSE B := 0; END_CASE;"),
              (Strings{
                  "_IF _NOT X _GOTO __LAB1",
                  "A := __CDINT00000001",
                  "_GOTO __LAB2",
                  "__LAB1 :",
                  "_IF _NOT Y _GOTO __LAB3",
                  "A := __CDINT00000002",
                  "_GOTO __LAB2",
                  "__LAB3 :",
                  "A := __CDINT00000003",
                  "__LAB2 :",
                  "__TMPB1 := A <> __CDINT00000001",
                  "__TMPB2 := A <> __CDINT00000002",
                  "__TMPB1 := __TMPB1 _AND __TMPB2",
                  "_IF __TMPB1 _GOTO __LAB5",
                  "B := __CDINT00000001",
                  "_GOTO __LAB4",
                  "__LAB5 :",
                  "__TMPI1 := - __CDINT00000003",
                  "__TMPB1 := A <> __TMPI1",
                  "_IF __TMPB1 _GOTO __LAB6",
                  "B := __CDINT00000002",
                  "_GOTO __LAB4",
                  "__LAB6 :",
                  "B := __DINT_NULL",
                  "__LAB4 :",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

TEST_F(StCompileTest, ACaseOnAnIntSelectorComparesItsDintValue) {
    // The selector passes through ANY_TO_INT before the comparison. The fixture declares that
    // function with a DINT result, so the value lands in __TMPI1 and is compared with a DINT
    // constant. With no ELSE, the last branch still jumps to the end label and the next-branch
    // label stands directly before it.
    EXPECT_EQ(Compile("CASE N OF 1: A := 1; END_CASE;"), (Strings{
                                                                "_PUSH_PAR N",
                                                                "__TMPI1 := _CALL ANY_TO_INT",
                                                                "__TMPB1 := __TMPI1 <> __CDINT00000001",
                                                                "_IF __TMPB1 _GOTO __LAB2",
                                                                "A := __CDINT00000001",
                                                                "_GOTO __LAB1",
                                                                "__LAB2 :",
                                                                "__LAB1 :",
                                                            }));
}

TEST_F(StCompileTest, ForLoop) {
    EXPECT_EQ(Compile("FOR I := 1 TO 10 DO A := A + I; END_FOR;"), (Strings{
                                                                       "__TMPB1 := FALSE",
                                                                       "I := __CDINT00000001",
                                                                       "__LAB5 :",
                                                                       "_IF __TMPB1 _GOTO __LAB6",
                                                                       "__LAB1 :",
                                                                       "__TMPB2 := __CDINT00000001 < __DINT_NULL",
                                                                       "_IF __TMPB2 _GOTO __LAB2",
                                                                       "__TMPB3 := I > __CDINT0000000A",
                                                                       "_IF __TMPB3 _GOTO __LAB4",
                                                                       "_GOTO __LAB3",
                                                                       "__LAB2 :",
                                                                       "__TMPB3 := I < __CDINT0000000A",
                                                                       "_IF __TMPB3 _GOTO __LAB4",
                                                                       "__LAB3 :",
                                                                       "__TMPI1 := A + I",
                                                                       "A := __TMPI1",
                                                                       "__TMPB1 := TRUE",
                                                                       "_GOTO __LAB5",
                                                                       "__LAB6 :",
                                                                       "__TMPB1 := FALSE",
                                                                       "__TMPI1 := I + __CDINT00000001",
                                                                       "__TMPB2 := __CDINT00000001 < __DINT_NULL",
                                                                       "_IF __TMPB2 _GOTO __LAB7",
                                                                       "__TMPB3 := __TMPI1 < I",
                                                                       "_IF __TMPB3 _GOTO __LAB4",
                                                                       "_GOTO __LAB8",
                                                                       "__LAB7 :",
                                                                       "__TMPB3 := __TMPI1 > I",
                                                                       "_IF __TMPB3 _GOTO __LAB4",
                                                                       "__LAB8 :",
                                                                       "I := __TMPI1",
                                                                       "_GOTO __LAB5",
                                                                       "__LAB4 :",
                                                                   }));
}

TEST_F(StCompileTest, ForLoopDownwardsTestsTheSignOfItsStep) {
    EXPECT_EQ(Compile("FOR I := 10 TO 1 BY -1 DO END_FOR;"), (Strings{
                                                                 "__TMPB1 := FALSE",
                                                                 "I := __CDINT0000000A",
                                                                 "__LAB5 :",
                                                                 "__TMPI1 := - __CDINT00000001",
                                                                 "_IF __TMPB1 _GOTO __LAB6",
                                                                 "__LAB1 :",
                                                                 "__TMPB2 := __TMPI1 < __DINT_NULL",
                                                                 "_IF __TMPB2 _GOTO __LAB2",
                                                                 "__TMPB3 := I > __CDINT00000001",
                                                                 "_IF __TMPB3 _GOTO __LAB4",
                                                                 "_GOTO __LAB3",
                                                                 "__LAB2 :",
                                                                 "__TMPB3 := I < __CDINT00000001",
                                                                 "_IF __TMPB3 _GOTO __LAB4",
                                                                 "__LAB3 :",
                                                                 "__TMPB1 := TRUE",
                                                                 "_GOTO __LAB5",
                                                                 "__LAB6 :",
                                                                 "__TMPB1 := FALSE",
                                                                 "__TMPI2 := I + __TMPI1",
                                                                 "__TMPB2 := __TMPI1 < __DINT_NULL",
                                                                 "_IF __TMPB2 _GOTO __LAB7",
                                                                 "__TMPB3 := __TMPI2 < I",
                                                                 "_IF __TMPB3 _GOTO __LAB4",
                                                                 "_GOTO __LAB8",
                                                                 "__LAB7 :",
                                                                 "__TMPB3 := __TMPI2 > I",
                                                                 "_IF __TMPB3 _GOTO __LAB4",
                                                                 "__LAB8 :",
                                                                 "I := __TMPI2",
                                                                 "_GOTO __LAB5",
                                                                 "__LAB4 :",
                                                             }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    Compile("FOR I := 1 TO N DO END_FOR;");
    // An INT variable as the bound of a DINT control variable is reported and not converted
    // silently. The strings of Messages() read as message number, then @, then the line.
    EXPECT_EQ(Messages(), (Strings{"120@1"}));
}

// A negative step is a DINT negation: for a 16-bit or 8-bit control variable
// it is converted once per pass, so the test of its sign and the increment
// are in the control variable's own width.
TEST_F(StCompileTest, ForLoopCountsInTheTypeOfItsControlVariable) {
    Var("K", T_SINT);
    Function("ANY_TO_SINT", T_SINT, {});
    const struct {
        const char* text;
        Strings lines;  // in this order among the loop's lines
    } cases[] = {
        {"FOR N := 10 TO 1 BY -2 DO END_FOR;",
         {"__TMPI1 := - __CDINT00000002", "_PUSH_PAR __TMPI1", "__TMPINT1 := _CALL ANY_TO_DINT",
          "__TMPB2 := __TMPINT1 < __INT_NULL", "__TMPINT2 := N + __TMPINT1", "N := __TMPINT2"}},
        {"FOR K := 10 TO -1 BY -1 DO END_FOR;",
         {"__TMPI1 := - __CDINT00000001", "_PUSH_PAR __TMPI1", "__TMPS1 := _CALL ANY_TO_DINT",
          "__TMPB3 := K > __TMPS1", "__TMPS3 := K + __TMPS2", "K := __TMPS3"}},
    };
    for (const auto& c : cases) {
        const Strings lines = Compile(c.text);
        auto at = lines.begin();
        for (const std::string& line : c.lines) {
            // The search goes on from the line found last, which checks the order while letting
            // other lines stand in between. Once a line is missing, the position is at the end and
            // the later lines of that row fail as well.
            at = std::find(at, lines.end(), line);
            EXPECT_NE(at, lines.end()) << c.text << ": " << line;
        }
        EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    }
}

// A negative literal bound or step of an unsigned control variable is
// refused as its assignment is: the loop could not count it.
TEST_F(StCompileTest, AnUnsignedControlVariableTakesNoNegativeBoundOrStep) {
    Var("B", T_USINT);
    Var("W", T_UINT);
    Var("L", T_ULINT);
    // The message number follows the type of the control variable: 157 for USINT, 159 for UINT,
    // 160 for UDINT and 162 for ULINT. Brackets do not hide the sign, as -(1) shows. The last two
    // rows are the counterparts that must stay silent: a positive step on an unsigned variable,
    // and a negative one on a signed variable.
    const struct {
        const char* text;
        Strings messages;
    } cases[] = {
        {"FOR B := 3 TO 0 BY -1 DO END_FOR;", {"157@1"}},
        {"FOR W := 3 TO 0 BY -2 DO END_FOR;", {"159@1"}},
        {"FOR U := 3 TO -1 DO END_FOR;", {"160@1"}},
        {"FOR L := 3 TO 0 BY -(1) DO END_FOR;", {"162@1"}},
        {"FOR B := 0 TO 3 BY 1 DO END_FOR;", {}},
        {"FOR N := 3 TO 0 BY -1 DO END_FOR;", {}},
    };
    for (const auto& c : cases) {
        sink.lines.clear();
        Compile(c.text);
        EXPECT_EQ(Messages(), c.messages) << c.text;
    }
}

TEST_F(StCompileTest, ForLoopOverAMemberOfTheBlockBeingCompiled) {
    CompileInBlock("K");
    // K lives in the block's data at offset 4, so the loop works on a copy in __TMPI1. The copy is
    // fetched again at __LAB6, after the body, since the body may have written K through the
    // block's data. The increment goes back through the copy into __FB1, and the round at __LAB5
    // reads it from there once more.
    EXPECT_EQ(Compile("FOR K := 1 TO 3 DO END_FOR;"), (Strings{
                                                          "__TMPB1 := FALSE",
                                                          "__FB1 [ __CDINT00000004 ] := __CDINT00000001",
                                                          "__LAB5 :",
                                                          "__TMPI1 := __FB1 [ __CDINT00000004 ]",
                                                          "_IF __TMPB1 _GOTO __LAB6",
                                                          "__LAB1 :",
                                                          "__TMPB2 := __CDINT00000001 < __DINT_NULL",
                                                          "_IF __TMPB2 _GOTO __LAB2",
                                                          "__TMPB3 := __TMPI1 > __CDINT00000003",
                                                          "_IF __TMPB3 _GOTO __LAB4",
                                                          "_GOTO __LAB3",
                                                          "__LAB2 :",
                                                          "__TMPB3 := __TMPI1 < __CDINT00000003",
                                                          "_IF __TMPB3 _GOTO __LAB4",
                                                          "__LAB3 :",
                                                          "__TMPB1 := TRUE",
                                                          "_GOTO __LAB5",
                                                          "__LAB6 :",
                                                          "__TMPB1 := FALSE",
                                                          "__TMPI1 := __FB1 [ __CDINT00000004 ]",
                                                          "__TMPI2 := __TMPI1 + __CDINT00000001",
                                                          "__TMPB2 := __CDINT00000001 < __DINT_NULL",
                                                          "_IF __TMPB2 _GOTO __LAB7",
                                                          "__TMPB3 := __TMPI2 < __TMPI1",
                                                          "_IF __TMPB3 _GOTO __LAB4",
                                                          "_GOTO __LAB8",
                                                          "__LAB7 :",
                                                          "__TMPB3 := __TMPI2 > __TMPI1",
                                                          "_IF __TMPB3 _GOTO __LAB4",
                                                          "__LAB8 :",
                                                          "__TMPI1 := __TMPI2",
                                                          "__FB1 [ __CDINT00000004 ] := __TMPI1",
                                                          "_GOTO __LAB5",
                                                          "__LAB4 :",
                                                      }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

// A field of a structured member of the block: through the block's data at
// the member's offset plus the field's.
TEST_F(StCompileTest, AFieldOfAStructuredMemberOfTheBlockBeingCompiled) {
    Structure();
    CompileInBlock("K");
    cls_gclb0smb* block = types.FindByName("FB1");
    // The field count is raised before the third field is declared at index 2, and ComputeSize
    // runs after it. Q lies at 0 and K at 4, so PT starts at 8 and PT.X, at offset 0 within POINT,
    // is also at 8.
    block->SetFieldCount(3);
    types.DeclareField(0, "FB1.PT", types.GetCount(), ACC_F, types.FindByName("POINT"), block, 2, 0);
    block->ComputeSize();
    EXPECT_EQ(Compile("PT.X := A; B := PT.X + 1; P.X := K;"), (Strings{
                                                                "__FB1 [ __CDINT00000008 ] := A",
                                                                "__TMPI1 := __FB1 [ __CDINT00000008 ]",
                                                                "__TMPI1 := __TMPI1 + __CDINT00000001",
                                                                "B := __TMPI1",
                                                                "__TMPI1 := __FB1 [ __CDINT00000004 ]",
                                                                "P [ __DINT_NULL ] := __TMPI1",
                                                            }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

TEST_F(StCompileTest, WhileRepeatExitAndReturn) {
    // EXIT jumps to __LAB2, the end of the WHILE and not of the IF around it. The IF still writes
    // its own jump to __LAB4 after it, although that line cannot be reached. REPEAT leaves when
    // its condition holds, so its test is not inverted, while WHILE leaves through _IF _NOT.
    EXPECT_EQ(Compile("WHILE A < 10 DO A := A + 1; IF A = 5 THEN EXIT; END_IF; END_WHILE;\n"
                      "REPEAT A := A - 1; UNTIL A <= 0 END_REPEAT;\n"
                      "RETURN;"),
              (Strings{
                  "__LAB1 :",
                  "__TMPB1 := A < __CDINT0000000A",
                  "_IF _NOT __TMPB1 _GOTO __LAB2",
                  "__TMPI1 := A + __CDINT00000001",
                  "A := __TMPI1",
                  "__TMPB1 := A = __CDINT00000005",
                  "_IF _NOT __TMPB1 _GOTO __LAB3",
                  "_GOTO __LAB2",
                  "_GOTO __LAB4",
                  "__LAB3 :",
                  "__LAB4 :",
                  "_GOTO __LAB1",
                  "__LAB2 :",
                  "__LAB5 :",
                  "__TMPI1 := A - __CDINT00000001",
                  "A := __TMPI1",
                  "__TMPB1 := A <= __DINT_NULL",
                  "_IF __TMPB1 _GOTO __LAB6",
                  "_GOTO __LAB5",
                  "__LAB6 :",
                  "_RET",
              }));
    // WHILE and REPEAT are warnings, not errors.
    EXPECT_EQ(Messages(), (Strings{"84@1", "84@2"}));
    EXPECT_EQ(ctx.GetErrorCount(), 0);
    EXPECT_EQ(ctx.GetWarningCount(), 2);
}

TEST_F(StCompileTest, ExitOutsideALoopReturnsWithAWarning) {
    // With no loop to leave, EXIT becomes the same line as RETURN. It counts as a warning, so the
    // error count stays at 0.
    EXPECT_EQ(Compile("EXIT;"), (Strings{"_RET"}));
    EXPECT_EQ(Messages(), (Strings{"91@1"}));
    EXPECT_EQ(ctx.GetErrorCount(), 0);
    EXPECT_EQ(ctx.GetWarningCount(), 1);
}

// With the write-warning setting on, a global written by a function or a
// function block, and an input or output variable written by a POU that is
// not a function, are warned of; the write is compiled all the same.
TEST_F(StCompileTest, WritesOfGlobalsAndOfInputsOrOutputsAreWarnedOfWhenAsked) {
    Var("G", T_DINT, 0)->SetStorage(STO_G);
    Var("GA", T_BOOL, 0)->SetStorage(STO_G);
    Var("IO_IN", T_BOOL, 0)->SetAttribute(ATT_INPUT);
    Var("IO_OUT", T_DINT, 0)->SetAttribute(ATT_OUTPUT);
    cls_gclb0smb* function = Function("FN", T_DINT, {});
    CompileInBlock("K");
    cls_gclb0smb* block = ctx.GetPou();
    // A null pou stands for a program. The same write to G is reported in a function and in a
    // block but not in a program, while the output IO_OUT is reported in the block and not in the
    // function. Writing one bit, G.3, counts as writing the global. The last three rows, a local,
    // the block's own member and the function's result, must stay silent in both rounds.
    const struct {
        const char* what;
        cls_gclb0smb* pou;
        const char* text;
        Strings messages;
    } cases[] = {
        {"a global in a function", function, "G := 1;", {"116@1"}},
        {"a global in a block", block, "G := 1;", {"116@1"}},
        {"a global's bit in a block", block, "G.3 := TRUE;", {"116@1"}},
        {"a global in a program", nullptr, "G := 1;", {}},
        {"an input in a program", nullptr, "IO_IN := TRUE;", {"117@1"}},
        {"an output in a block", block, "IO_OUT := 2;", {"117@1"}},
        {"an output in a function", function, "IO_OUT := 2;", {}},
        {"a local in a function", function, "A := 2;", {}},
        {"the block's own member", block, "K := 2;", {}},
        {"the function's result", function, "FN := 2;", {}},
    };
    for (bool on : {false, true}) {
        request.m_lWriteWarnings = on ? 1 : 0;
        for (const auto& c : cases) {
            sink.lines.clear();
            // The setting is changed in the request without a new ctx.Init, so the counts of the
            // previous row are put back to zero by hand. Otherwise the warning count compared
            // below would add up over the rows.
            ctx.SetErrorCount(0);
            ctx.SetWarningCount(0);
            ctx.SetPou(c.pou);
            const Strings ci = Compile(c.text);
            // The warning must not suppress the write, so there has to be output with the setting
            // on as well as off.
            EXPECT_FALSE(ci.empty()) << c.what;
            const Strings expected = on ? c.messages : Strings{};
            EXPECT_EQ(Messages(), expected) << c.what << (on ? " (on)" : " (off)");
            EXPECT_EQ(ctx.GetErrorCount(), 0) << c.what;
            EXPECT_EQ(ctx.GetWarningCount(), static_cast<int32_t>(expected.size())) << c.what;
        }
    }
    ctx.SetPou(nullptr);
}

TEST_F(StCompileTest, BlockCallsFormalAndPositional) {
    Block();
    // Inputs are stored into the instance's data before the call, IN at 0 and PT at 4; then the
    // instance itself is the one parameter pushed. The output Q is read from offset 8 after the
    // call. T#5S is 5000 ms, 00001388 in hexadecimal. In the positional call Y and T go to the
    // inputs in their declared order and give the same sequence.
    EXPECT_EQ(Compile("T1(IN := X, PT := T#5S);\n"
                      "Y := T1.Q;\n"
                      "T1(Y, T);"),
              (Strings{
                  "T1 [ __DINT_NULL ] := X",
                  "T1 [ __CDINT00000004 ] := __CTIME00001388",
                  "_PUSH_PAR T1",
                  "__FBL_RET := _CALL TMR",
                  "__TMPB1 := T1 [ __CDINT00000008 ]",
                  "Y := __TMPB1",
                  "T1 [ __DINT_NULL ] := Y",
                  "T1 [ __CDINT00000004 ] := T",
                  "_PUSH_PAR T1",
                  "__FBL_RET := _CALL TMR",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

// A build with debug information frames each call of a project's function
// or block by call-stack marks, in a statement or an expression; standard
// functions are not framed, and nothing is without debug information.
TEST_F(StCompileTest, CallsOfProjectPousAreFramedByCallStackMarks) {
    ProjectTimerAndSquare();
    const std::string text = "T1(X, T);\nA := SQ(B) + F1(1, 2);";
    request.m_lDebugInfo = 1;
    ctx.Init(&request);
    // The marks sit directly around the _CALL line, after the parameters have been pushed. F1 is
    // registered without a project origin, so its call in the same expression has none.
    EXPECT_EQ(Compile(text), (Strings{
                                 "T1 [ __DINT_NULL ] := X",
                                 "T1 [ __CDINT00000004 ] := T",
                                 "_PUSH_PAR T1",
                                 "_PUSH_CSTK",
                                 "__FBL_RET := _CALL TMR",
                                 "_POP_CSTK",
                                 "_PUSH_PAR B",
                                 "_PUSH_CSTK",
                                 "__TMPI1 := _CALL SQ",
                                 "_POP_CSTK",
                                 "_PUSH_PAR __CDINT00000001",
                                 "_PUSH_PAR __CDINT00000002",
                                 "__TMPI2 := _CALL F1",
                                 "__TMPI1 := __TMPI1 + __TMPI2",
                                 "A := __TMPI1",
                             }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    request.m_lDebugInfo = 0;
    ctx.Init(&request);
    const Strings plain = Compile(text);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "_PUSH_CSTK"), 0);
    // The framed text has 15 lines, four of them marks for the two project calls. The remaining 11
    // show that nothing else depends on the debug setting.
    EXPECT_EQ(plain.size(), 11u);
}

// Each call of a project's function or block is recorded as a use of the
// POU being compiled, a function called as a statement as well: the users
// of a POU that changed are compiled again.
TEST_F(StCompileTest, CallsOfProjectPousAreRecordedAsUses) {
    ProjectTimerAndSquare();
    cls_gclb0smb* cube = Function("CUBE", T_DINT, {{"X", T_DINT}});
    cube->SetCode(cube->GetCode() | ORG_LIB);
    INC_CCompileState state;
    // The uses are collected under the key of the POU being compiled, and the test reads them back
    // under this same name.
    state.AddIcpKey("PROG1");
    ctx.SetCompileState(&state);
    Compile("T1(X, T);\nSQ(B);\nA := CUBE(B);");
    // The compile state is a local variable of this test, so the context is told to forget it
    // before it goes out of scope.
    ctx.SetCompileState(nullptr);
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    std::vector<std::string> uses;
    for (const INC_CIcpItem& item : state.Map().at("PROG1")) uses.push_back(item.kind + " " + item.value);
    // CUBE has a library origin and not a project one, and it is recorded too. Blocks are entered
    // with the kind FB and functions with F, in the order of the calls.
    EXPECT_EQ(uses, (std::vector<std::string>{"FB TMR()", "F SQ()", "F CUBE()"}));
}

TEST_F(StCompileTest, TimerStartAndStop) {
    for (const char* name : {"TSTART", "TSTOP"}) StatementFunction(name);
    // Each of the two statements writes a label of its own in front of the pushed parameter. The
    // TIME variable itself is pushed, and the BOOL result goes to a temporary that nothing reads.
    EXPECT_EQ(Compile("TSTART(T);\nTSTOP(T);"), (Strings{
                                                   "__LAB1 :",
                                                   "_PUSH_PAR T",
                                                   "__TMPB1 := _CALL TSTART",
                                                   "__LAB2 :",
                                                   "_PUSH_PAR T",
                                                   "__TMPB1 := _CALL TSTOP",
                                               }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    // A new Init comes before the refused text. The DINT argument in place of a TIME gives one
    // message.
    ctx.Init(&request);
    Compile("TSTART(A);");
    EXPECT_EQ(Messages(), (Strings{"8@1"}));
}

// In an SFC block, its child CH (a member "__CH" of the block) is driven
// through the block's data; with a step and values for the child's input IN.
TEST_F(StCompileTest, TheChildOfAnSfcBlockIsDrivenThroughTheBlocksData) {
    for (const char* name : {"GSTART", "GKILL"}) StatementFunction(name);
    InSfcBlockWithChild("CH", T_DINT, "S2");
    // The plain GKILL passes the block's data and the offset 4 of __CH. With a step and a value,
    // four parameters are pushed before GSTART_EXT: the second is the value 5 and the last is the
    // size handed over, 4 bytes for a DINT.
    EXPECT_EQ(Compile("GKILL(CH);\nGSTART(CH, S2, 5);"), (Strings{
                                                             "__TMPV1 := GKILL __FB1  __CDINT00000004",
                                                             "_PUSH_PAR __CDINT00000004",
                                                             "_PUSH_PAR __CDINT00000005",
                                                             "_PUSH_PAR __DINT_NULL",
                                                             "_PUSH_PAR __CDINT00000004",
                                                             "__TMPV2 := GSTART_EXT __FB1  __CDINT00000004",
                                                         }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    // The context and the sink are reset for each row, so exactly one message may come from each
    // text. Missing and surplus values have messages of their own, 62 and 63, and a value of the
    // wrong form or type gives 73.
    const struct {
        const char* text;
        const char* message;
    } refused[] = {
        {"GSTART(A);", "10@1"},           // no such child
        {"GSTART(CH, S9, 5);", "174@1"},  // no such step
        {"GSTART(CH, S2);", "62@1"},      // a value missing
        {"GSTART(CH, S2, 1, 2);", "63@1"},
        {"GSTART(CH, S2, --1);", "73@1"},
        {"GSTART(CH, S2, TRUE);", "73@1"},  // not a DINT
    };
    for (const auto& c : refused) {
        ctx.Init(&request);
        sink.lines.clear();
        Compile(c.text);
        EXPECT_EQ(Messages(), (Strings{c.message})) << c.text;
    }
}

// A STRING value read from the block's own data is handed to the child with
// its whole storage, its two length bytes and its terminator; any other
// value with the input's size.
// Makes the POU being compiled the SFC block FB1 with the member NAME :
// STRING and its child CS, whose input IN is a STRING; gives that input's size.
int32_t InSfcBlockWithAStringChild(StCompileTest& t) {
    t.StatementFunction("GSTART");
    t.InSfcBlockWithChild("CS", T_STRING, "S1");
    cls_gclb0smb* block = t.types.FindByName("FB1");
    // NAME goes in as the third field, after Q and the child's member, so the count is raised
    // first and the size computed last, as the field declaration needs an index inside the count.
    block->SetFieldCount(3);
    t.types.DeclareField(T_STRING, "FB1.NAME", t.types.GetCount(), ACC_F, t.types.FindByName("STRING"), block, 2, 0);
    block->ComputeSize();
    // GS is a STRING outside the block's data. It is the counterpart to NAME: same type, same
    // child input, but handed over with the plain size.
    t.Var("GS", T_STRING, 0)->SetStorage(STO_G);
    return t.types.FindByName("CS.IN")->GetSize();
}

TEST_F(StCompileTest, AStringOfTheBlocksDataIsHandedToAChildWithItsWholeStorage) {
    const int32_t size = InSfcBlockWithAStringChild(*this);
    const Strings lines = Compile("GSTART(CS, S1, NAME);\nGSTART(CS, S1, GS);");
    ASSERT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    std::vector<std::string> sizes;
    // The size is the parameter pushed last, so it is the line just before the GSTART_EXT line.
    // Starting at 1 keeps lines[i - 1] inside the list.
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].find("GSTART_EXT") != std::string::npos) sizes.push_back(lines[i - 1]);
    // The whole storage is three bytes more than the input's size: two length bytes and one
    // terminator. The names are taken from DintConstant, so the test does not depend on how the
    // constant is spelled.
    EXPECT_EQ(sizes, (Strings{"_PUSH_PAR " + gcst::DintConstant(size + 3)->GetName(),
                              "_PUSH_PAR " + gcst::DintConstant(size)->GetName()}))
        << testing::PrintToString(lines);
}

// A literal given to a REAL input of an SFC block's child is taken as a REAL
// only when its value fits one.
TEST_F(StCompileTest, AChildsRealInputRefusesALiteralBeyondReal) {
    StatementFunction("GSTART");
    InSfcBlockWithChild("CR", T_REAL, "S1");
    // A 32-bit REAL ends near 3.4E38, so 1.0E30 passes and 1.0E300 does not. The sign makes no
    // difference to the range test.
    const struct {
        const char* text;
        Strings messages;
    } cases[] = {
        {"GSTART(CR, S1, 1.5);", {}},
        {"GSTART(CR, S1, 1.0E30);", {}},
        {"GSTART(CR, S1, 1.0E300);", {"97@1"}},
        {"GSTART(CR, S1, -1.0E300);", {"97@1"}},
    };
    for (const auto& c : cases) {
        ctx.Init(&request);
        sink.lines.clear();
        Compile(c.text);
        EXPECT_EQ(Messages(), c.messages) << c.text;
    }
}

TEST_F(StCompileTest, GeneratedJumpsAndLabels) {
    // The label name is taken over as it is written, where the compiler's own labels are numbered
    // __LAB names.
    EXPECT_EQ(Compile("__GJ __LG0001;\n__GL __LG0001;"), (Strings{"_GOTO __LG0001", "__LG0001 :"}));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

TEST_F(StCompileTest, ErrorsAndTheirLines) {
    Block();
    Array("ARR", {{1, 10}});
    Array("MAT", {{0, 2}, {0, 4}});
    Structure();
    struct Case {
        const char* text;
        Strings messages;
    };
    const Case cases[] = {
        {"IF A THEN B := 1; END_IF;", {"13@1"}},
        {"CASE X OF 1: A := 1; END_CASE;", {"53@1"}},
        {"CASE A OF ELSE B := 1; END_CASE;", {"59@1"}},
        {"CASE A OF\nEND_CASE;", {"59@2"}},
        {"CASE A OF B: A := 1; END_CASE;", {"59@1"}},
        {"FOR X := TRUE TO 1 DO END_FOR;", {"52@1"}},
        {"F1(B);", {"62@1"}},
        {"T1(IN := 1);", {"13@1"}},
        {"T1 X;", {"65@1"}},
        {"A := B\nB := 1;", {"58@2"}},
        {"A := 1", {"58@1"}},
        {"IF X THEN A := 1;\nB := 2;", {"57@2"}},
        {"EXIT; A := Q;", {"91@1", "60@1"}},
        {"A := ARR;", {"2@1"}},
        {"ARR := A;", {"112@1"}},
        {"ARR := MAT;", {"113@1"}},
        {"P := A;", {"112@1"}},
    };
    for (const Case& c : cases) {
        sink.lines.clear();
        ctx.Init(&request);
        Compile(c.text);
        EXPECT_EQ(Messages(), c.messages) << c.text;
    }
}

// A variable the POU may only write cannot be read, whole or by element,
// alone, under a unary operator or in parentheses.
TEST_F(StCompileTest, AWriteOnlyVariableIsNotRead) {
    // The access is narrowed to writing on the symbols themselves, one scalar and one array, so
    // that reads of a whole variable and of an element go through the same five forms.
    Var("WO", T_DINT)->SetPrimitive(ACC_W);
    Array("WA", {{1, 10}})->SetPrimitive(ACC_W);
    for (const char* text : {"A := WO;", "A := -WO;", "A := (WO);", "A := WA[2];", "A := -WA[2];"}) {
        sink.lines.clear();
        ctx.Init(&request);
        Compile(text);
        EXPECT_EQ(Messages(), (Strings{"74@1"})) << text;
    }
    // As the right operand of a binary operator, a whole variable and an
    // element alike.
    for (const char* text : {"A := B + WO;", "A := B + WA[I];"}) {
        sink.lines.clear();
        ctx.Init(&request);
        Compile(text);
        // Two messages come here where the forms above give one: 74 for the read itself, then 12
        // from the binary operator that got no usable right operand.
        EXPECT_EQ(Messages(), (Strings{"74@1", "12@1"})) << text;
    }
}

TEST_F(StCompileTest, AfterAnErrorTheListGoesOnAtTheNextStatement) {
    bool ended = false;
    // The failed statement leaves no CI line behind, and the parser skips to its semicolon. The
    // list then reaches the end of the text, which the ended flag confirms.
    EXPECT_EQ(Compile("A := Q;\nB := 1;", &ended), (Strings{"B := __CDINT00000001"}));
    EXPECT_TRUE(ended);
    EXPECT_EQ(Messages(), (Strings{"60@1"}));
}

TEST_F(StCompileTest, TheErrorLimitStopsTheMessages) {
    request.m_lErrorLimit = 3;
    // The limit is set in the request first and taken up by this Init.
    ctx.Init(&request);
    Compile("A := Q1;\nX := A + X;\nIF A THEN END_IF;\nA := Q4;\nA := X;\nB := 1;");
    EXPECT_EQ(Messages(), (Strings{"60@1", "38@2", "13@3", "96@3"}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ctx.GetErrorCount(), 3);
}

TEST_F(StCompileTest, ANestedListEndsAtTheTokenOfItsCaller) {
    // A token that starts no statement ends the list without an error and is left unread. IF, CASE
    // and the loops need this: they parse their body with the list and then look at the token
    // themselves.
    EXPECT_EQ(Compile("A := 1; ELSE"), (Strings{"A := __CDINT00000001"}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(gcst0lex_GetText(), "ELSE");
}

TEST_F(StCompileTest, LineStepWriterMarksEachNewLine) {
    cls_gcst0lin writer(&ctx);
    ctx.SetCiWriter(&writer);
    // A and B stand on one line and share the mark 1; the mark is written before the first CI line
    // of a new source line.
    EXPECT_EQ(Compile("A := 1; B := 2;\nC := 3;"), (Strings{
                                                        "_STEP 2 0 1",
                                                        "A := __CDINT00000001",
                                                        "B := __CDINT00000002",
                                                        "_STEP 2 0 2",
                                                        "C := __CDINT00000003",
                                                    }));
    // The writer is local to the test, so the context is detached from it before it is destroyed.
    ctx.SetCiWriter(nullptr);
}

// The initial values a function's locals get in front of its text are no
// lines of the POU: they are not marked, and the lines after them are
// counted from the POU's first line.
TEST_F(StCompileTest, LineStepWriterCountsTheLinesAfterTheInitialValues) {
    cls_gcst0lin writer(&ctx);
    ctx.SetCiWriter(&writer);
    const Strings ci = Compile("__BEG_FCT_INI;\nA := 0;\nB := 0;\n__END_FCT_INI;\nA := 1;\n\nB := 2;");
    ctx.SetCiWriter(nullptr);
    Strings marks;
    for (const std::string& line : ci)
        if (line.rfind("_STEP", 0) == 0) marks.push_back(line);
    EXPECT_EQ(marks, (Strings{"_STEP 2 0 1", "_STEP 2 0 3"}));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

TEST_F(StCompileTest, StepWriters) {
    EXPECT_TRUE(ctx.OpenOutput(path, "w"));
    cls_gcst0stp pragmas(&ctx);
    pragmas.StepMark(7);
    cls_gcst0lin lines(&ctx);
    lines.NextMarkNumber();
    EXPECT_EQ(lines.m_lLineOffset, 3);
    lines.NextMarkNumber();
    EXPECT_EQ(lines.m_lLineOffset, 4);
    ctx.SetLine(10);
    lines.LineMark();
    lines.LineMark();  // the same line again: no marker
    ctx.SetLine(2);    // before the offset, and not past the last marker
    lines.LineMark();
    EXPECT_EQ(ReadOutput(), (Strings{"_STEP 2 0 7", "_STEP 2 0 6"}));
}

// For a Structured-C target the statements write C lines and no CI line.
struct StCModeTest : StCompileTest {
    StCModeTest() {
        // The state of the C writer is shared by the whole process. It is reset before and after
        // each test, so indentation, labels or names do not carry over from one test to the next.
        gcsc0scc_ResetState();
        ctx.SetStructuredC(true);
    }
    ~StCModeTest() override {
        // The C output is ended while the context is still in C mode. The destructor of the
        // derived struct runs before that of the fixture, so the context is still alive here.
        gcst::EndScc();
        ctx.SetStructuredC(false);
        gcsc0scc_ResetState();
    }
};

TEST_F(StCModeTest, AnIfChainClosesEveryBranchAtEndIf) {
    // ELSIF has no form of its own in C: it becomes an if nested in the else block, one level
    // deeper, and END_IF has to close as many blocks as were opened. The negation goes through
    // unsigned arithmetic, 1u * 0 - B, because negating -2147483648 as a signed int32 would
    // overflow.
    EXPECT_EQ(Compile("IF X THEN A := 1; ELSIF Y AND NOT M THEN A := -B; ELSE X := A > 2; END_IF;"),
              (Strings{
                  "if ( KBF_BOOL( _SCC_Prog1_X ) )",
                  "{",
                  "\tKBF_DINT( _SCC_Prog1_A ) = 1;",
                  "}",
                  "else",
                  "{",
                  "\tif ( ( KBF_BOOL( _SCC_Prog1_Y ) && (  ! KBF_BOOL( _SCC_Prog1_M ) ) ) )",
                  "\t{",
                  "\t\tKBF_DINT( _SCC_Prog1_A ) = ( ( int32 )( 1u * 0 - KBF_DINT( _SCC_Prog1_B ) ) );",
                  "\t}",
                  "\telse",
                  "\t{",
                  "\t\tKBF_BOOL( _SCC_Prog1_X ) = ( uchar ) ( ( KBF_DINT( _SCC_Prog1_A ) > 2 ) );",
                  "\t}",
                  "}",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

// A BOOL target takes its value through a cast to uchar, but for TRUE,
// FALSE and a BOOL read as it stands.
TEST_F(StCModeTest, ABoolTargetIsCastUnlessItsValueIsAPlainBool) {
    EXPECT_EQ(Compile("X := TRUE; X := FALSE; X := Y; X := NOT Y; X := A > 2;"),
              (Strings{
                  "KBF_BOOL( _SCC_Prog1_X ) = TRUE;",
                  "KBF_BOOL( _SCC_Prog1_X ) = FALSE;",
                  "KBF_BOOL( _SCC_Prog1_X ) = KBF_BOOL( _SCC_Prog1_Y );",
                  "KBF_BOOL( _SCC_Prog1_X ) = ( uchar ) ( (  ! KBF_BOOL( _SCC_Prog1_Y ) ) );",
                  "KBF_BOOL( _SCC_Prog1_X ) = ( uchar ) ( ( KBF_DINT( _SCC_Prog1_A ) > 2 ) );",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

// TIME sums and differences stay within the kernel's modulo; as a whole
// statement the difference of two global TIMEs is written as one line
// without brackets around the modulo.
TEST_F(StCModeTest, TimeArithmeticKeepsWithinTheModulo) {
    // With global storage the C names carry no program part: _SCC_X_T, where the fixture's own T
    // is _SCC_Prog1_T.
    for (const char* name : {"X_T", "A_T", "B_T"}) Var(name, T_TIME)->SetStorage(STO_G);
    // The modulo is added before the subtraction so that the intermediate value does not fall
    // below zero: 1000 - 3000 becomes the modulo less 2000. The inner difference in the third
    // statement is reduced on its own before the outer one uses it.
    EXPECT_EQ(Compile("X_T := A_T - B_T; X_T := A_T + B_T; X_T := A_T - ( B_T - A_T );"),
              (Strings{
                  "KBF_TIME( _SCC_X_T ) = ( VMO_MODULO_TIME + KBF_TIME( _SCC_A_T ) - KBF_TIME( "
                  "_SCC_B_T ) ) "
                  "% VMO_MODULO_TIME;",
                  "KBF_TIME( _SCC_X_T ) = ( KBF_TIME( _SCC_A_T ) + KBF_TIME( _SCC_B_T ) ) % "
                  "VMO_MODULO_TIME;",
                  "KBF_TIME( _SCC_X_T ) = ( VMO_MODULO_TIME + KBF_TIME( _SCC_A_T ) - ( ( "
                  "VMO_MODULO_TIME + "
                  "KBF_TIME( _SCC_B_T ) - KBF_TIME( _SCC_A_T ) ) % VMO_MODULO_TIME ) ) % "
                  "VMO_MODULO_TIME;",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

// Every pass ends with the test that the next step would pass the end of
// the control's type, which leaves the loop before the control wraps.
TEST_F(StCModeTest, AForLoopStopsBeforeItsControlWraps) {
    // Each UDINT value satisfies U <= 4294967295, so the loop condition alone could not end this
    // loop. The test in the body does: with step 1 it breaks when U > 4294967294, that is at
    // 4294967295, before the increment would wrap to 0. The ULL suffix makes the limit and the
    // comparison 64 bits wide.
    EXPECT_EQ(Compile("FOR U := 1 TO 4294967295 DO END_FOR;"),
              (Strings{
                  "for( KBF_UDINT( _SCC_Prog1_U ) = 1; KBF_UDINT( _SCC_Prog1_U ) <= 4294967295; "
                  "KBF_UDINT( _SCC_Prog1_U ) = KBF_UDINT( _SCC_Prog1_U ) + 1 )",
                  "{",
                  "\tif ( KBF_UDINT( _SCC_Prog1_U ) > 4294967295ULL - ( 1 ) )",
                  "\t{",
                  "\t\tbreak;",
                  "\t}",
                  "}",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

// A step held in a variable of a signed type tests the end by its sign at
// each pass, and whether the next step would pass the type's smallest or
// largest value by its sign too.
TEST_F(StCModeTest, AForLoopWithItsStepInAVariableTestsByTheStepsSign) {
    EXPECT_EQ(Compile("FOR I := 10 TO 1 BY B DO END_FOR;"),
              (Strings{
                  "for( KBF_DINT( _SCC_Prog1_I ) = 10; ( ( KBF_DINT( _SCC_Prog1_B ) ) < 0 ? "
                  "KBF_DINT( _SCC_Prog1_I ) >= 1 : KBF_DINT( _SCC_Prog1_I ) <= 1 ); "
                  "KBF_DINT( _SCC_Prog1_I ) = KBF_DINT( _SCC_Prog1_I ) + KBF_DINT( _SCC_Prog1_B ) )",
                  "{",
                  "\tif ( ( ( KBF_DINT( _SCC_Prog1_B ) ) < 0 ? KBF_DINT( _SCC_Prog1_I ) < "
                  "( -2147483647 - 1 ) - ( KBF_DINT( _SCC_Prog1_B ) ) : KBF_DINT( _SCC_Prog1_I ) > "
                  "2147483647 - ( KBF_DINT( _SCC_Prog1_B ) ) ) )",
                  "\t{",
                  "\t\tbreak;",
                  "\t}",
                  "}",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

TEST_F(StCModeTest, LoopsAndAnExitFromACaseInsideALoop) {
    EXPECT_EQ(
        Compile(
            "FOR I := 10 TO 0 BY -2 DO CASE I OF 4, 6: EXIT; ELSE A := A + I; END_CASE; END_FOR;\n"
            "REPEAT T := T - T#1s; UNTIL T = T#0s END_REPEAT;"),
        (Strings{
            "for( KBF_DINT( _SCC_Prog1_I ) = 10; KBF_DINT( _SCC_Prog1_I ) >= 0; "
            "KBF_DINT( _SCC_Prog1_I ) = KBF_DINT( _SCC_Prog1_I ) + (  - 2 ) )",
            "{",
            "\tswitch ( KBF_DINT( _SCC_Prog1_I ) )",
            "\t{",
            "\t\tcase 4 :",
            "\t\tcase 6 :",
            "\t\t{",
            "\t\t\tgoto __LX3;",
            "\t\t\tbreak;",
            "\t\t}",
            "\t\tdefault :",
            "\t\t\tKBF_DINT( _SCC_Prog1_A ) = ( ( int32 )( 1u * KBF_DINT( _SCC_Prog1_A ) + "
            "KBF_DINT( _SCC_Prog1_I ) ) );",
            "\t\t\tbreak;",
            "\t}",
            "\tif ( KBF_DINT( _SCC_Prog1_I ) < ( -2147483647 - 1 ) - ( (  - 2 ) ) )",
            "\t{",
            "\t\tbreak;",
            "\t}",
            "}",
            "__LX3 : ;",
            "do",
            "{",
            "\tKBF_TIME( _SCC_Prog1_T ) = ( VMO_MODULO_TIME + KBF_TIME( _SCC_Prog1_T ) - 1000 ) % "
            "VMO_MODULO_TIME;",
            "}while ( ! ( ( KBF_TIME( _SCC_Prog1_T ) == 0 ) ) );",
        }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

TEST_F(StCompileTest, ASymbolTheCompilerNeedsIsReportedMissingByName) {
    // Without its helper function a bit access, a CASE on an INT and a block
    // call cannot be compiled: the symbol is missing, not a construct.
    Block();
    // Each text is valid as long as its helper exists, so the failure comes from the removed
    // symbol and nothing else in the row.
    const std::pair<const char*, const char*> cases[] = {
        {"__ANARBIT", "X := A.2;"},
        {"__ANAWBIT", "A.2 := X;"},
        {"ANY_TO_INT", "CASE N OF 1: A := 1; END_CASE;"},
        {"__FBL_RET", "T1(IN := X, PT := T);"}};
    for (const auto& [name, text] : cases) {
        int32_t number = -1;
        cls_gclb0smb* s = symbols.Find(name, number, false);
        ASSERT_TRUE(s) << name;
        symbols.Remove(s);
        sink.lines.clear();
        ctx.Init(&request);
        Compile(text);
        ASSERT_FALSE(sink.lines.empty()) << text;
        EXPECT_EQ(sink.lines[0].number, gcst_msg::MISSING_SYMBOL) << text;
        EXPECT_NE(sink.lines[0].text.find(name), std::string::npos) << sink.lines[0].text;
        // The same object is put back so that the next row finds its other helpers complete. This
        // works because Remove takes the symbol out of the table without destroying it.
        symbols.Add(s);
    }
}

TEST_F(StCModeTest, ConstructsWithoutACFormAreReported) {
    // An edge whose memory is no variable; a timer and SYSTEM, which the C
    // kernel has no call for.
    StatementFunction("TSTART");
    Function("SYSTEM", T_DINT, {});
    for (const char* text : {"X := REDGE(Y, TRUE);", "TSTART(T);", "A := SYSTEM(1, 2);"}) {
        sink.lines.clear();
        Compile(text);
        // The first line is read just below, so an empty sink has to stop the test here. An EXPECT
        // would go on and index into an empty vector.
        ASSERT_FALSE(sink.lines.empty()) << text;
        EXPECT_EQ(sink.lines[0].number, gcst_msg::NOT_BUILT) << text;
    }
}

TEST_F(StCModeTest, AStringOfTheBlocksDataIsHandedToAChildWithItsWholeStorage) {
    const int32_t size = InSfcBlockWithAStringChild(*this);
    // The mode and the POU name are set by hand here, since no block is opened through the C
    // writer. The fixture's destructor resets this state, so later tests do not see it.
    gcsc0scc_State().fbMode = 1;
    gcsc0scc_State().pouName = "FB1";
    const Strings lines = Compile("GSTART(CS, S1, NAME);");
    ASSERT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    // Slot 3 is the fourth parameter, the one that the CI form pushes last. It carries the same
    // whole size as there: the input's size plus three bytes.
    const std::string slot =
        "_SCC_TB_PARAMVA[ 3 ].Va = KBF_DINT( _SCC_" + gcst::DintConstant(size + 3)->GetName() + " );";
    EXPECT_NE(std::find(lines.begin(), lines.end(), slot), lines.end()) << testing::PrintToString(lines);
}

TEST_F(StCModeTest, AFunctionOfAStructuredResultIsRefusedAsItIsForTheSimulator) {
    // The language's own message (114), not that of a missing C form.
    Structure();
    // The type code is 0 because a structure has no elementary type; the result type is given by
    // the type symbol alone, set on the next line.
    cls_gclb0smb* f = Function("FP", 0, {{"IN1", T_DINT}});
    f->SetTypeSymbol(types.FindByName("POINT"));
    Compile("P := FP(1);");
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_EQ(sink.lines[0].number, gcst_msg::STRUCTURED_RESULT) << sink.lines[0].text;
    // The whole list is searched, not just its first line, so a second message about a missing C
    // form after the right one would fail as well.
    for (const auto& line : sink.lines) EXPECT_NE(line.number, gcst_msg::NOT_BUILT) << line.text;
}

TEST_F(StCompileTest, StepPragmasMarkTheirRungWithThePragmaWriter) {
    cls_gcst0stp writer(&ctx);
    ctx.SetCiWriter(&writer);
    EXPECT_EQ(Compile("__STEPPRAGMA\n3,7\n__ENDSTEPPRAGMA\nA := 1;\n__STEPPRAGMA 3, 9 __ENDSTEPPRAGMA\n"
                      "__STEPPRAGMA 4, 12 __ENDSTEPPRAGMA"),
              (Strings{"_STEP 2 0 7", "A := __CDINT00000001", "_STEP 2 0 9", "_STEP 2 0 12"}));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    // Without source stepping a pragma writes nothing.
    ctx.SetCiWriter(nullptr);
    EXPECT_EQ(Compile("__STEPPRAGMA 3, 7 __ENDSTEPPRAGMA A := 1;"), (Strings{"A := __CDINT00000001"}));
}

TEST_F(StCompileTest, ABrokenStepPragmaIsNoStatement) {
    cls_gcst0stp writer(&ctx);
    ctx.SetCiWriter(&writer);
    // One text lacks the comma and the other the closing word. As the first statement of a list
    // either one makes the parser return 1 with no output, so no half-read mark is written.
    for (const char* text : {"__STEPPRAGMA 3 7 __ENDSTEPPRAGMA", "__STEPPRAGMA 3, 7 A := 1;"}) {
        EXPECT_EQ(Compile(text), Strings{}) << text;
        EXPECT_EQ(result, 1) << text;
    }
    // Later in a list it ends the list at the token it stopped on.
    EXPECT_EQ(Compile("A := 1; __STEPPRAGMA 3, 7 A := 2;"), (Strings{"A := __CDINT00000001"}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(gcst0lex_GetText(), "A");
    ctx.SetCiWriter(nullptr);
}

TEST_F(StCompileTest, BrokenTextsEndTheListWithoutHarm) {
    // The array, the structure and the block are declared so that texts such as "A := ARR[" or
    // "T1(IN :=" get past the name lookup and break off inside the subscript or the argument list.
    Array("ARR", {{1, 10}});
    Structure();
    Block();
    const char* texts[] = {
        "IF", "IF X", "IF X THEN", "FOR", "FOR I", "FOR I :=", "FOR I := 1 TO", "FOR I := 1 TO 2 DO",
        "WHILE", "WHILE X DO", "REPEAT", "REPEAT UNTIL", "CASE", "CASE A OF", "CASE A OF 1", "CASE A OF -",
        "A :=", "A := ARR[", "A := ARR[1", "A := P.", "A := P.Z;", "X := A.", "X := A.B;", "T1(", "T1(IN :=",
        "A := F1(IN1 :=", "A := (((", ")))", ".", "A := REDGE(", "A := ANY_TO_DINT(", "__GJ", "__GL X;",
        "ARR := ARR;", "P := P;", "P := A;", "A := P;", "T1 := 1;", "A := T1;", "A[1] := 2;", "RETURN RETURN;",
        "ELSE END_IF;", "__STEPPRAGMA", "A := 1;;;B := 2;", "(* open", "'abc", "A := 'abc",
    };
    for (const char* text : texts) {
        sink.lines.clear();
        // A fresh Init for each text keeps the errors from adding up towards the error limit,
        // which would end the later texts early.
        ctx.Init(&request);
        Compile(text);
        // The messages are not checked here, since the wording is left to other tests. What counts
        // is that Compile returns at all, without a crash or an endless loop, and with a result
        // other than -1.
        EXPECT_NE(result, -1) << text;
    }
}

}  // namespace
// An instance TI of TMR declared in the block FB1 (after Q and K, at 8):
// its inputs are written into FB1's data at TI's offset plus theirs, and the
// call gets TI's address in FB1's data.
TEST_F(StCompileTest, AnInstanceInsideTheBlockBeingCompiled) {
    // Block has to come first, because the member below looks up TMR twice: its structure among
    // the types and its block among the symbols.
    Block();
    CompileInBlock("K");
    cls_gclb0smb* fb = types.FindByName("FB1");
    // There must be room for index 2 before AddField puts the member there, and ComputeSize runs
    // last so that the size of FB1 and the offset of TI take the new field in.
    fb->SetFieldCount(3);
    cls_gclb0smb* member = types.NewSymbol(OBJ_O);
    member->SetCode(OBJ_O | STO_L);
    member->put_text("FB1.TI");
    member->SetTypeSymbol(types.FindByName("TMR"));
    member->SetBlockType(symbols.FindByName("TMR"));
    member->SetNumber(types.GetCount());
    types.Add(member);
    fb->AddField(2, member);
    fb->ComputeSize();
    // TI lies at 8, so its IN is at 8, its PT at 8 + 4 = 0C and its Q at 8 + 8 = 10 in
    // hexadecimal. The call cannot push an instance by name as it does for T1, so __TMPV1 is
    // filled first and pushed instead; it is fetched again for the second call. T#1S is 1000 ms,
    // 000003E8.
    EXPECT_EQ(Compile("TI(IN := X, PT := T);\nY := TI.Q;\nTI(Y, T#1S);"),
              (Strings{
                  "__FB1 [ __CDINT00000008 ] := X",
                  "__FB1 [ __CDINT0000000C ] := T",
                  "__TMPV1 := __FB1 [ __CDINT00000008 ]",
                  "_PUSH_PAR __TMPV1",
                  "__FBL_RET := _CALL TMR",
                  "__TMPB1 := __FB1 [ __CDINT00000010 ]",
                  "Y := __TMPB1",
                  "__FB1 [ __CDINT00000008 ] := Y",
                  "__FB1 [ __CDINT0000000C ] := __CTIME000003E8",
                  "__TMPV1 := __FB1 [ __CDINT00000008 ]",
                  "_PUSH_PAR __TMPV1",
                  "__FBL_RET := _CALL TMR",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

namespace {

// A bit of an element or a member is written in its word: fetched, the bit
// written, stored back; in C through the element's or member's access.
TEST_F(StCompileTest, ABitOfAnElementOrAMemberIsWrittenInItsWord) {
    Array("ARR", {{1, 10}});
    Structure();
    // The index is brought to a byte offset first, less the low bound 1 and times 4 bytes: I = 3
    // gives 8. __TMPI1 holds that offset for both the fetch and the store, so it must not be
    // reused in between. __ANAWBIT changes the fetched word in its temporary, and without the last
    // line the array would keep its old value. Bit 31, 0000001F, is the highest of a DINT.
    EXPECT_EQ(CompileAssignments("ARR[I].3 := X; P.X.31 := TRUE;"),
              (Strings{
                  "__TMPI1 := I - __CDINT00000001",
                  "__TMPI1 := __TMPI1 * __CDINT00000004",
                  "__TMPI2 := ARR [ __TMPI1 ]",
                  "_PUSH_PAR X",
                  "_PUSH_PAR __TMPI2",
                  "_PUSH_PAR __CDINT00000003",
                  "__TMPN1 := _CALL __ANAWBIT",
                  "ARR [ __TMPI1 ] := __TMPI2",
                  "__TMPI1 := P [ __DINT_NULL ]",
                  "_PUSH_PAR TRUE",
                  "_PUSH_PAR __TMPI1",
                  "_PUSH_PAR __CDINT0000001F",
                  "__TMPN1 := _CALL __ANAWBIT",
                  "P [ __DINT_NULL ] := __TMPI1",
              }));
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
}

TEST_F(StCModeTest, ABitOfAnElementOrAMemberIsWrittenThroughItsAccess) {
    Array("ARR", {{1, 10}});
    Structure();
    const Strings c = CompileAssignments("ARR[I].3 := X; P.X.31 := TRUE;");
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    // The element is reached through an index already held in a temporary, so the same expression
    // can stand in both branches without computing the subscript twice.
    const std::string element =
        "( *( _SCC_tbProg1__ARR * )KVA_ADDRESS( _SCC_Prog1_ARR ) )[ KBF_DINT( _SCC_Prog1___TMPI2 ) ]";
    ASSERT_GE(c.size(), 5u);
    EXPECT_EQ(c[1], "if ( KBF_BOOL( _SCC_Prog1_X ) )");
    EXPECT_EQ(c[2], "\t" + element + " |= ( 0x00000001u << 3 );");
    EXPECT_EQ(c[3], "else");
    EXPECT_EQ(c[4], "\t" + element + " &= ~ ( 0x00000001u << 3 );");
    const std::string text = [&] {
        std::string all;
        for (const std::string& line : c) all += line + "\n";
        return all;
    }();
    // The mask is shifted as an unsigned constant, since 1 shifted by 31 does not fit a signed
    // 32-bit int. The lines are joined into one text so that the statement is found wherever it
    // stands.
    EXPECT_NE(text.find("|= ( 0x00000001u << 31 );"), std::string::npos) << text;
}

}  // namespace
