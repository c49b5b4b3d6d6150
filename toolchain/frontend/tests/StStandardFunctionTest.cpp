// Calls of the standard functions whose parameters and result are of a
// generic type (ANY_NUM ...), declared as the database interface declares
// them: generic parameters without a type, the result's generic type on the
// function. The result takes the type of the arguments its parameters got;
// literals take the type of the other arguments of their generic type;
// counts and positions (ANY_INT beside a result of another type) are each
// of their own integer type.
#include "toolchain/frontend/Gcst_Messages.h"
#include "toolchain/frontend/tests/StCompileFixture.h"

using namespace gclb;

namespace st_standard_function_test {

struct Parameter {
    const char* name;
    const char* generic;  // empty: of the elementary type below
    uint32_t type;
    int32_t repeatLimit;
};

struct StStandardFunctionTest : st_test::StCompileFixture {
    StStandardFunctionTest() {
        Var("LR", T_LREAL);
        Standard("ABS", "ANY_NUM", {{"IN", "ANY_NUM", 0, 0}});
        Standard("SQRT", "ANY_REAL", {{"IN", "ANY_REAL", 0, 0}});
        Standard("TRUNC", "ANY_INT", {{"IN", "ANY_REAL", 0, 0}});
        Standard("MAX", "ANY_ELEMENTARY", {{"IN1", "ANY_ELEMENTARY", 0, 0}, {"IN2", "ANY_ELEMENTARY", 0, 16}});
        Standard("MOD", "ANY_INT", {{"IN1", "ANY_INT", 0, 0}, {"IN2", "ANY_INT", 0, 0}});
        Standard("EXPT", "ANY_REAL", {{"IN1", "ANY_REAL", 0, 0}, {"IN2", "ANY_NUM", 0, 0}});
        Standard("SHL", "ANY_BIT", {{"IN", "ANY_BIT", 0, 0}, {"N", "ANY_INT", 0, 0}});
        Standard("SEL", "ANY", {{"G", "", T_BOOL, 0}, {"IN0", "ANY", 0, 0}, {"IN1", "ANY", 0, 0}});
        Standard("MUX", "ANY", {{"K", "ANY_INT", 0, 0}, {"IN0", "ANY", 0, 0}, {"IN1", "ANY", 0, 16}});
        Standard("LIMIT", "ANY_ELEMENTARY",
                 {{"MN", "ANY_ELEMENTARY", 0, 0}, {"IN", "ANY_ELEMENTARY", 0, 0}, {"MX", "ANY_ELEMENTARY", 0, 0}});
        Standard("LEFT", "", {{"IN", "", T_STRING, 0}, {"L", "ANY_INT", 0, 0}}, T_STRING);
        Standard("MID", "", {{"IN", "", T_STRING, 0}, {"L", "ANY_INT", 0, 0}, {"P", "ANY_INT", 0, 0}}, T_STRING);
        Standard("CONCAT", "", {{"IN1", "", T_STRING, 0}, {"IN2", "", T_STRING, 16}}, T_STRING);
    }

    void Standard(const std::string& name, const std::string& result, std::vector<Parameter> parameters,
                  uint32_t type = 0) {
        cls_gclb0smb* f = symbols.NewSymbol(OBJ_F);
        f->SetCode(OBJ_F | ORG_STD | type);
        f->put_text(name);
        if (type) f->SetTypeSymbol(types.FindByName(cls_gclb0smb::TypeName(type)));
        f->SetGenericType(result);
        f->SetCount(static_cast<int32_t>(parameters.size()));
        for (size_t i = 0; i < parameters.size(); ++i) {
            cls_gclb0smb* p = symbols.NewSymbol(OBJ_V);
            p->SetCode(OBJ_V | ATT_INPUT | DC_PARAM | ACC_R | parameters[i].type);
            p->put_text(name + "." + parameters[i].name);
            if (parameters[i].type) p->SetTypeSymbol(types.FindByName(cls_gclb0smb::TypeName(parameters[i].type)));
            p->SetGenericType(parameters[i].generic);
            p->SetRepeatLimit(parameters[i].repeatLimit);
            f->SetPar(static_cast<int32_t>(i), p);
            owned.emplace_back(p);
        }
        f->SetNumber(symbols.GetCount());
        symbols.Add(f);
    }
};

TEST_F(StStandardFunctionTest, TheResultTakesTheTypeOfTheArgumentsOfItsGenericType) {
    struct Case {
        const char* text;
        Strings lines;
    };
    const Case cases[] = {
        {"N := ABS(N);", {"_PUSH_PAR N", "__TMPINT1 := _CALL ABS", "N := __TMPINT1"}},
        {"A := ABS(A);", {"_PUSH_PAR A", "__TMPI1 := _CALL ABS", "A := __TMPI1"}},
        {"R := SQRT(R);", {"_PUSH_PAR R", "__TMPR1 := _CALL SQRT", "R := __TMPR1"}},
        {"LR := SQRT(LR);", {"_PUSH_PAR LR", "__TMPLRE1 := _CALL SQRT", "LR := __TMPLRE1"}},
        // TRUNC's integer result follows none of its parameters.
        {"A := TRUNC(R);", {"_PUSH_PAR R", "__TMPI1 := _CALL TRUNC", "A := __TMPI1"}},
        // A repeated input.
        {"A := MAX(A, B, C);", {"_PUSH_PAR A", "_PUSH_PAR B", "_PUSH_PAR C", "__TMPI1 := _CALL MAX", "A := __TMPI1"}},
        {"N := MOD(N, 3);", {"_PUSH_PAR N", "_PUSH_PAR __CINT00000003", "__TMPINT1 := _CALL MOD", "N := __TMPINT1"}},
        {"N := MOD(7, N);", {"_PUSH_PAR __CINT00000007", "_PUSH_PAR N", "__TMPINT1 := _CALL MOD", "N := __TMPINT1"}},
        {"A := MOD(7, 2);", {"_PUSH_PAR __CDINT00000007", "_PUSH_PAR __CDINT00000002", "__TMPI1 := _CALL MOD",
                             "A := __TMPI1"}},
        // Parameters of two generic types take their types apart.
        {"R := EXPT(R, N);", {"_PUSH_PAR R", "_PUSH_PAR N", "__TMPR1 := _CALL EXPT", "R := __TMPR1"}},
        {"U := SHL(U, N);", {"_PUSH_PAR U", "_PUSH_PAR N", "__TMPUDI1 := _CALL SHL", "U := __TMPUDI1"}},
        {"S := SEL(X, S, S);", {"_PUSH_PAR X", "_PUSH_PAR S", "_PUSH_PAR S", "__TMPM1 := _CALL SEL", "S := __TMPM1"}},
        {"A := MUX(N, A, B, C);", {"_PUSH_PAR N", "_PUSH_PAR A", "_PUSH_PAR B", "_PUSH_PAR C",
                                   "__TMPI1 := _CALL MUX", "A := __TMPI1"}},
        // Formal arguments of generic parameters are passed as they stand.
        {"A := LIMIT(MN := 0, IN := A, MX := 10);", {"_PUSH_PAR __DINT_NULL", "_PUSH_PAR A",
                                                     "_PUSH_PAR __CDINT0000000A", "__TMPI1 := _CALL LIMIT",
                                                     "A := __TMPI1"}},
        // Character counts and positions of any integer type.
        {"S := LEFT(S, N);", {"_PUSH_PAR S", "_PUSH_PAR N", "__TMPM1 := _CALL LEFT", "S := __TMPM1"}},
        {"S := MID(S, 1, N);", {"_PUSH_PAR S", "_PUSH_PAR __CDINT00000001", "_PUSH_PAR N", "__TMPM1 := _CALL MID",
                                "S := __TMPM1"}},
        {"S := CONCAT(S, S, S, S);", {"_PUSH_PAR S", "_PUSH_PAR S", "_PUSH_PAR S", "_PUSH_PAR S",
                                      "__TMPM1 := _CALL CONCAT", "S := __TMPM1"}},
    };
    for (const Case& c : cases) {
        sink.lines.clear();
        ctx.Init(&request);
        EXPECT_EQ(CompileAssignments(c.text), c.lines) << c.text;
        EXPECT_TRUE(sink.lines.empty()) << c.text << ": " << sink.lines[0].text;
    }
}

TEST_F(StStandardFunctionTest, ArgumentsOutsideTheirGenericTypeAreRefused) {
    std::string eighteen = "A := MAX(A";
    for (int i = 1; i < 18; ++i) eighteen += ", A";
    eighteen += ");";
    struct Case {
        std::string text;
        Strings messages;
    };
    const Case cases[] = {
        {"A := SQRT(A);", {"73@1"}},         // a DINT is no ANY_REAL
        {"A := MOD(R, 2);", {"73@1"}},       // a REAL is no ANY_INT
        {"A := MAX(A, N);", {"73@1"}},       // two types for one generic type
        {"S := LEFT(S, R);", {"73@1"}},      // a character count is an integer
        {"N := MOD(N, 70000);", {"97@1"}},   // the literal does not fit INT
        {eighteen, {"63@1"}},                // MAX takes 17 inputs at most
    };
    for (const Case& c : cases) {
        sink.lines.clear();
        ctx.Init(&request);
        CompileAssignments(c.text);
        EXPECT_EQ(Messages(), c.messages) << c.text;
    }
}

}  // namespace st_standard_function_test
