// The POU compiler for a Structured-C target: ST POUs become a C file that
// gcc compiles against the kernel headers and runs as the ST says, with the
// ".rcc" object file beside it; what has no C form is refused.
#include "toolchain/codegen/Dcp_SfcObject.h"
#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/codegen/Scc_CObjectGen.h"
#include "toolchain/compiler/Gctr_Messages.h"
#include "toolchain/compiler/Gctr_PouCompilerScc.h"
#include "toolchain/compiler/tests/CompilerFixture.h"
#include "toolchain/frontend/Gcst_Messages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>

using namespace gclb;

namespace structured_c_test {

// The start of a test's main.c: the kernel headers, the resource's and the
// POUs' headers, and the globals the resource's C file would define.
std::string Preamble(const std::string& headers) {
    return "#include <dsys0def.h>\n#include <dker0def.h>\n#include <appli.h>\n" + headers +
           "\ntypVa _SCC_VA_RET_SUB;\nstrParamVa _SCC_TB_PARAMVA[ VMO_FCALL_MAXPARAM ];\n"
           "strParamVa _SCC_RET_PARAMVA;\n";
}

// main.c's helpers for STRING variables: a STRING of 80 characters holding
// a text, and the test of its text.
const char* const kStringHelpers = R"(
static void SetString( typVa va, const char* text )
{
    uchar* p = ( uchar* )KVA_ADDRESS( va );
    p[ 0 ] = 80;
    p[ 1 ] = ( uchar )strlen( text );
    memcpy( p + 3, text, p[ 1 ] );
}

static int IsString( typVa va, const char* text )
{
    const uchar* p = ( const uchar* )KVA_ADDRESS( va );
    return p[ 1 ] == strlen( text ) && memcmp( p + 3, text, p[ 1 ] ) == 0;
}
)";

// The resource's program of the run test; every assignment is checked by
// main.c below.
const char* const kSccProgram = R"(PROGRAM Prog1
A := B + 12;
IF A > 10 THEN
  Q := TRUE;
ELSIF A < 0 THEN
  Q := FALSE;
ELSE
  Q := NOT Q;
END_IF;
CASE A OF
  1, 2: B := 3;
  12: B := A / 4;
ELSE
  B := 0;
END_CASE;
FOR I := 1 TO 10 BY 2 DO
  A := A + I;
  IF A > 20 THEN EXIT; END_IF;
END_FOR;
WHILE A > 0 DO
  A := A - 4;
  CASE A OF 13: EXIT; END_CASE;
END_WHILE;
REPEAT
  B := B + 1;
UNTIL B >= 5 END_REPEAT;
T := T1 - T2;
T := T + T#1s;
N := N / 2;
IF B = 5 THEN RETURN; END_IF;
A := 99;
END_PROGRAM
)";

// A = 12, B = 3, the loop adds 1, 3 and 5 (A = 21, I = 5), the WHILE
// takes 4 twice (A = 13), the REPEAT counts B to 5, T wraps around.
const std::string kSccMain = Preamble("#include <Prog1.h>\n") + R"(
int main( void )
{
    KBF_TIME( _SCC_Prog1_T1 ) = 1000;
    KBF_TIME( _SCC_Prog1_T2 ) = 3000;
    KBF_INT( _SCC_Prog1_N ) = 9;
    _SCC_Prog1_Code();
    if ( KBF_DINT( _SCC_Prog1_A ) != 13 ) return 2;
    if ( KBF_DINT( _SCC_Prog1_B ) != 5 || KBF_BOOL( _SCC_Prog1_Q ) != 1 ) return 3;
    if ( KBF_DINT( _SCC_Prog1_I ) != 5 ) return 4;
    if ( KBF_TIME( _SCC_Prog1_T ) != VMO_MODULO_TIME - 1000 ) return 5;
    if ( KBF_INT( _SCC_Prog1_N ) != 4 ) return 6;
    return 0;
}
)";

struct StructuredCTest : CompilerFixture {
    StructuredCTest() {
        gcsc0scc_ResetState();
        // The ST compiler's temporaries take their types from the type table.
        for (const ElementaryType& t : ElementaryTypes())
            if (!typeTable.FindByName(t.lookupName)) typeTable.DeclareSimpleType(t.code, t.lookupName, typeTable.GetCount());
        Make(pou, OBJ_C, "TRUE", STO_G | ACC_R | T_BOOL)->put_valeur("1");
        Make(pou, OBJ_C, "FALSE", STO_G | ACC_R | T_BOOL)->put_valeur("0");
        for (const char* name : {"A", "B", "I"}) Var(name, T_DINT);
        Var("Q", T_BOOL);
        Var("N", T_INT);
        for (const char* name : {"T", "T1", "T2"}) Var(name, T_TIME);
    }
    ~StructuredCTest() override { gcsc0scc_ResetState(); }

    // A project block TMR with inputs IN : BOOL, PT : TIME and output
    // Q : BOOL, and its instance T1.
    cls_gclb0smb* Block() {
        typeTable.DeclareStructure("TMR", ACC_F,
                                   {{".IN", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_W},
                                    {".PT", cls_gctr0typ::FieldKind::Elementary, T_TIME, ACC_W},
                                    {".Q", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_R}},
                                   typeTable.GetCount());
        cls_gclb0smb* block = PouSymbol(OBJ_B, "TMR");
        block->SetCode(OBJ_B | STO_G | ORG_PRJ);
        block->SetTypeSymbol(typeTable.FindByName("TMR"));
        block->SetInputCount(2);
        block->SetInput(0, typeTable.FindByName("TMR.IN"));
        block->SetInput(1, typeTable.FindByName("TMR.PT"));
        block->SetOutputCount(1);
        block->SetOutput(0, typeTable.FindByName("TMR.Q"));
        cls_gclb0smb* instance = Make(pou, OBJ_O, "T1", STO_L | ATT_INTERN);
        instance->SetBlockType(block);
        instance->SetTypeSymbol(block);
        return block;
    }

    // The project block FB1 with these members, compiled as the POU: its
    // own data is "__FB1".
    void FunctionBlock(const std::vector<cls_gctr0typ::FieldSpec>& fields) {
        typeTable.DeclareStructure("FB1", ACC_F, fields, typeTable.GetCount());
        cls_gclb0smb* block = PouSymbol(OBJ_B, "FB1");
        block->SetCode(OBJ_B | STO_G | ORG_PRJ);
        block->SetTypeSymbol(typeTable.FindByName("FB1"));
        block->SetIndex(0);
        Var("__FB1", 0)->SetTypeSymbol(typeTable.FindByName("FB1"));
    }
    void SfcBlock(bool stepClass);
    void SfcBlock(bool stepClass, const std::string& chart,
                  const std::vector<cls_gctr0typ::FieldSpec>& more);

    // A structure type of elementary fields, coded as the database's
    // structures are (no elementary type of its own).
    cls_gclb0smb* Structure(const std::string& name,
                            const std::vector<cls_gctr0typ::FieldSpec>& fields) {
        typeTable.DeclareStructure(name, ACC_F, fields, typeTable.GetCount());
        cls_gclb0smb* structure = typeTable.FindByName(name);
        structure->SetCode(OBJ_S | GEN_T);
        return structure;
    }

    // "temps.h" of main.c, written for every program run: InitTemporaries
    // gives every STRING temporary of the POU's C file its length, as the
    // resource would.
    void WriteStringTemporaries(const std::string& pou) {
        const std::string c = ReadWhole(buildFolder + pou + ".c");
        const std::regex temporary("_SCC_" + pou + "___TMPM[0-9]+");
        std::set<std::string> names;
        for (auto it = std::sregex_iterator(c.begin(), c.end(), temporary);
             it != std::sregex_iterator(); ++it)
            names.insert(it->str());
        std::ofstream out(buildFolder + "temps.h");
        out << "static void InitTemporaries( void )\n{\n";
        for (const std::string& n : names) out << "    SetString( " << n << ", \"\" );\n";
        out << "}\n";
    }

    // A structure of `fields` members, declared by the caller one by one.
    cls_gclb0smb* OpenStructure(const std::string& name, int32_t fields) {
        cls_gclb0smb* structure = typeTable.NewSymbol(OBJ_S);
        structure->SetCode(OBJ_S | GEN_T);
        structure->put_text(name);
        structure->SetNumber(typeTable.GetCount());
        structure->SetFieldCount(fields);
        typeTable.Add(structure);
        return structure;
    }

    // POINT {X : DINT; Y : BOOL} and LINE {A : POINT; N : DINT; S : STRING},
    // L : LINE, P and P2 : POINT and PTS : ARRAY[1..3] OF POINT; gives LINE.
    cls_gclb0smb* PointsAndLines() {
        cls_gclb0smb* point =
            Structure("POINT", {{".X", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F},
                                {".Y", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_F}});
        cls_gclb0smb* line = OpenStructure("LINE", 3);
        typeTable.DeclareField(0, "LINE.A", typeTable.GetCount(), ACC_F, point, line, 0, 0);
        typeTable.DeclareField(T_DINT, "LINE.N", typeTable.GetCount(), ACC_F,
                               typeTable.FindByName("DINT"), line, 1, 0);
        typeTable.DeclareField(T_STRING, "LINE.S", typeTable.GetCount(), ACC_F,
                               typeTable.FindByName("STRING"), line, 2, 0);
        line->ComputeSize();
        Var("L", 0)->SetTypeSymbol(line);
        for (const char* name : {"P", "P2"}) Var(name, 0)->SetTypeSymbol(point);
        Array("PTS", point, 0);
        return line;
    }

    // name : ARRAY[1..3] OF `element`, laid out.
    cls_gclb0smb* Array(const std::string& name, cls_gclb0smb* element, uint32_t type) {
        cls_gclb0smb* a = Make(pou, OBJ_A, name, STO_L | ACC_F | type);
        a->SetTypeSymbol(element);
        a->SetCount(1);
        a->SetLowBound(0, 1);
        a->SetHighBound(0, 3);
        a->ComputeSize();
        return a;
    }

    // name : ARRAY[...] OF DINT with these bounds per dimension.
    void DintArray(const std::string& name, const std::vector<std::pair<int32_t, int32_t>>& bounds) {
        cls_gclb0smb* a = Make(pou, OBJ_A, name, STO_L | ACC_F | T_DINT);
        a->SetTypeSymbol(typeTable.FindByName("DINT"));
        a->SetCount(static_cast<int32_t>(bounds.size()));
        for (size_t d = 0; d < bounds.size(); ++d) {
            a->SetLowBound(static_cast<int>(d), bounds[d].first);
            a->SetHighBound(static_cast<int>(d), bounds[d].second);
        }
    }

    static bool HasGcc() { return std::system("gcc --version >/dev/null 2>&1") == 0; }

    // The resource's header: an address for every variable name the C file
    // uses, 1024 bytes apart for the arrays and structures, and the POU's own
    // header with its code function.
    void WriteHeaders(const std::string& pou, const std::string& parameters = "void") {
        WriteAppli({pou});
        std::ofstream(buildFolder + pou + ".h")
            << "uchar _SCC_" << pou << "_Code( " << parameters << " );\n";
    }

    // appli.h for the C files of the POUs; `locals` are C locals of theirs.
    void WriteAppli(const std::vector<std::string>& pous,
                    const std::set<std::string>& locals = {}) {
        std::string c;
        for (const std::string& pou : pous) c += ReadWhole(buildFolder + pou + ".c");
        std::set<std::string> own{"_SCC_VA_RET_SUB", "_SCC_TB_PARAMVA", "_SCC_RET_PARAMVA"};
        own.insert(locals.begin(), locals.end());
        std::set<std::string> names;
        const std::regex name("_SCC_[A-Za-z0-9_]+(?!\\w)(?!\\s*\\()");
        const std::regex instancePointer("_SCC_(\\w+)___\\1");
        for (auto it = std::sregex_iterator(c.begin(), c.end(), name); it != std::sregex_iterator(); ++it)
            // Structure and array types and members belong to the POUs' headers, a
            // block's pointer to its instance is its own local.
            if (!own.count(it->str()) && it->str().rfind("_SCC_str", 0) != 0 && it->str().rfind("_SCC_m", 0) != 0 &&
                it->str().rfind("_SCC_tb", 0) != 0 &&
                !std::regex_match(it->str(), instancePointer))
                names.insert(it->str());
        std::ofstream appli(buildFolder + "appli.h");
        appli << "#ifndef APPLI_H\n#define APPLI_H\n";
        int address = 16;
        for (const std::string& n : names) {
            appli << "#define " << n << " ( ( typVa ) " << address << " )\n";
            address += 1024;
        }
        appli << "extern typVa _SCC_VA_RET_SUB;\n"
                 "extern strParamVa _SCC_TB_PARAMVA[ VMO_FCALL_MAXPARAM ];\n"
                 "extern strParamVa _SCC_RET_PARAMVA;\n#endif\n";
    }

    // Runs a command in the build folder; its output goes to `output`.
    int Run(const std::string& command, std::string& output) {
        const std::string log = buildFolder + "log.txt";
        const int status = std::system(("cd '" + buildFolder + "' && " + command + " >'" + log + "' 2>&1").c_str());
        output = ReadWhole(log);
        return status;
    }

    // Compiles the POU's C file with `main` and the kernel support, and runs
    // the program; main gives 0 when the POU did what the ST says.
    void CompileAndRun(const std::string& pou, const std::string& main, const std::string& flags = {}) {
        std::ofstream(buildFolder + "main.c") << main;
        const std::string c = ReadWhole(buildFolder + pou + ".c");
        std::string output;
        ASSERT_EQ(Run(Gcc() + flags + pou + ".c main.c '" + TOV_CKERNEL_SUPPORT + "' -lm -o program", output), 0)
            << output << c;
        EXPECT_EQ(Run("./program", output), 0) << c;
    }

    // Prog1 from `source`, compiled without a message, and run with `main`;
    // `types` adds the C types of its arrays and structures to its header.
    void CompileProgramAndRun(const std::string& source, const std::string& main, const std::string& types = {},
                              const std::string& flags = {}) {
        Source("Prog1", source);
        EXPECT_EQ(Compile("Prog1", structuredC), 0);
        for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
        if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
        WriteHeaders("Prog1");
        std::ofstream(buildFolder + "Prog1.h", std::ios::app) << types;
        WriteStringTemporaries("Prog1");
        CompileAndRun("Prog1", main, flags);
    }

    static std::string Gcc() {
        return std::string("gcc -std=c99 -Wall -Wextra -Werror -I'") + TOV_CKERNEL_INCLUDE + "' -I. ";
    }
};

TEST_F(StructuredCTest, AProgramGivesCThatCompilesAndRunsAsTheStSays) {
    Source("Prog1", kSccProgram);
    EXPECT_EQ(Compile("Prog1", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    EXPECT_TRUE(Exists("Prog1.c"));
    EXPECT_TRUE(Exists("Prog1.rcc"));
    EXPECT_FALSE(Exists("_Scc_LocalVarFile.ic"));
    // The structured-C flag holds for the time of the compile only.
    EXPECT_FALSE(ctx.IsStructuredC());
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteHeaders("Prog1");
    CompileAndRun("Prog1", kSccMain);
}

TEST_F(StructuredCTest, AFunctionReturnsThroughItsResult) {
    PouSymbol(OBJ_F, "F1")->SetCode(OBJ_F | STO_G | T_DINT);
    request.m_target.m_lFunctionInternalState = 1;
    Source("F1", "FUNCTION F1\nF1 := A * 2;\nIF A > 3 THEN\n  RETURN;\nEND_IF;\nF1 := 0;\nEND_FUNCTION\n");
    EXPECT_EQ(Compile("F1", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    // The result is stored where the function hands it back from.
    const std::string c = ReadWhole(buildFolder + "F1.c");
    EXPECT_NE(c.find("KBF_DINT( _SCC_F1_F1 ) = 0;"), std::string::npos) << c;
    EXPECT_NE(c.find("_SCC_VA_RET_SUB = _SCC_F1_F1;"), std::string::npos) << c;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteHeaders("F1");
    std::string output;
    EXPECT_EQ(Run(Gcc() + "-fsyntax-only F1.c", output), 0) << output << ReadWhole(buildFolder + "F1.c");
}

TEST_F(StructuredCTest, AFunctionCallFillsTheParameterTableBeforeTheStatement) {
    cls_gclb0smb* f = PouSymbol(OBJ_F, "F2");
    f->SetCode(OBJ_F | STO_G | ORG_PRJ | T_DINT);
    f->SetCount(2);
    for (int32_t i = 0; i < 2; ++i)
        f->SetPar(i, Make(pou, OBJ_P, "IN" + std::to_string(i + 1), STO_L | ACC_F | T_DINT));
    Source("Prog1", "PROGRAM Prog1\nA := F2(B + 1, 3) * 2;\nF2(A, B);\nB := F2(in1 := A, In2 := 3);\nEND_PROGRAM\n");
    EXPECT_EQ(Compile("Prog1", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    const std::string c = ReadWhole(buildFolder + "Prog1.c");
    // B + 1 goes first into a temporary; the table takes IN1 then IN2.
    const size_t sum = c.find("( 1u * KBF_DINT( _SCC_Prog1_B ) + 1 ) );");
    const size_t first = c.find("_SCC_TB_PARAMVA[ 0 ].Va");
    const size_t second = c.find("_SCC_TB_PARAMVA[ 1 ].Va");
    const size_t call = c.find("_SCC_F2_Code(");
    const size_t statement = c.find("KBF_DINT( _SCC_Prog1_A ) = ");
    EXPECT_LT(sum, first) << c;
    EXPECT_LT(first, second) << c;
    EXPECT_NE(c.find(".Va = _SCC_Prog1_", first), second) << c;
    EXPECT_LT(second, call) << c;
    EXPECT_LT(call, statement) << c;
    EXPECT_NE(statement, std::string::npos) << c;
    // The call statement calls once more, after the assignment, and the
    // formal form of the last statement fills the table the same way.
    const size_t formal = c.find("_SCC_F2_Code(", c.find("_SCC_F2_Code(", statement) + 1);
    EXPECT_NE(formal, std::string::npos) << c;
    EXPECT_NE(c.find("KBF_DINT( _SCC_Prog1_B ) = KBF_DINT( _SCC_Prog1___TMPI", formal), std::string::npos) << c;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteHeaders("Prog1");
    std::ofstream(buildFolder + "F2.h") << "uchar _SCC_F2_Code( void );\n";
    std::string output;
    EXPECT_EQ(Run(Gcc() + "-fsyntax-only Prog1.c", output), 0) << output << c;
}

// The block's code of the run test: Q follows IN when PT is not zero.
const std::string kTmrMain = Preamble("#include <TMR.h>\n#include <Prog1.h>\n") + R"(
uchar _SCC_TMR_Code( void )
{
    _SCC_strTMR* self = ( _SCC_strTMR* )KVA_ADDRESS( _SCC_TB_PARAMVA[ 0 ].Va );
    self->_SCC_mQ = self->_SCC_mIN && self->_SCC_mPT != 0;
    return 0;
}

int main( void )
{
    KBF_BOOL( _SCC_Prog1_Q ) = 1;
    KBF_DINT( _SCC_Prog1_A ) = 5;
    _SCC_Prog1_Code();
    if ( KBF_DINT( _SCC_Prog1_A ) != 1 ) return 2;
    if ( KBF_DINT( _SCC_Prog1_B ) != 0 ) return 3;
    return 0;
}
)";

TEST_F(StructuredCTest, ABlockInstanceTakesItsInputsAndIsCalled) {
    Block();
    Source("Prog1", "PROGRAM Prog1\nT1(IN := Q, PT := T#5s);\nIF T1.Q THEN A := 1; END_IF;\n"
                    "T1(NOT Q, T);\nB := A * 0;\nIF T1.Q THEN B := 7; END_IF;\nEND_PROGRAM\n");
    EXPECT_EQ(Compile("Prog1", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    const std::string c = ReadWhole(buildFolder + "Prog1.c");
    // The inputs go into the instance, then the instance into the first slot.
    const size_t in = c.find("( ( _SCC_strTMR * )KVA_ADDRESS( _SCC_Prog1_T1 ) )->_SCC_mIN = ");
    const size_t slot = c.find("_SCC_TB_PARAMVA[ 0 ].Va = _SCC_Prog1_T1;");
    EXPECT_LT(in, slot) << c;
    EXPECT_LT(slot, c.find("_SCC_TMR_Code(  );")) << c;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteHeaders("Prog1");
    std::ofstream(buildFolder + "TMR.h") << "typedef struct { uchar _SCC_mIN; uint32 _SCC_mPT; uchar _SCC_mQ; } "
                                            "_SCC_strTMR;\nuchar _SCC_TMR_Code( void );\n";
    CompileAndRun("Prog1", kTmrMain);
}

// The program passes the POINT P to FP, which doubles its X.
const std::string kStructArgMain = Preamble("#include <FP.h>\n#include <Prog1.h>\n") + R"(
int main( void )
{
    ( ( _SCC_strPOINT* )KVA_ADDRESS( _SCC_Prog1_P ) )->_SCC_mX = 21;
    _SCC_Prog1_Code();
    if ( KBF_DINT( _SCC_Prog1_A ) != 42 ) return 2;
    return 0;
}
)";

TEST_F(StructuredCTest, AStructureIsPassedToAFunctionByItsAddress) {
    cls_gclb0smb* point =
        Structure("POINT", {{".X", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F},
                            {".Y", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_F}});
    Var("P", 0)->SetTypeSymbol(point);
    cls_gclb0smb* in = Make(pou, OBJ_V, "IN1", STO_L | ACC_F | DC_PARAM);
    in->SetTypeSymbol(point);
    cls_gclb0smb* f = PouSymbol(OBJ_F, "FP");
    f->SetCode(OBJ_F | STO_G | ORG_PRJ | T_DINT);
    f->SetCount(1);
    f->SetPar(0, in);
    request.m_target.m_lFunctionInternalState = 1;
    Source("FP", "FUNCTION FP\nFP := IN1.X * 2;\nEND_FUNCTION\n");
    EXPECT_EQ(Compile("FP", structuredC), 0);
    Source("Prog1", "PROGRAM Prog1\nA := FP(P);\nEND_PROGRAM\n");
    EXPECT_EQ(Compile("Prog1", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    const std::string c = ReadWhole(buildFolder + "Prog1.c");
    EXPECT_NE(c.find("_SCC_TB_PARAMVA[ 0 ].huType = VMO_TYPBLOCK;"), std::string::npos) << c;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteAppli({"FP", "Prog1"}, {"_SCC_FP_IN1"});
    std::ofstream(buildFolder + "FP.h")
        << "typedef struct { int32 _SCC_mX; uchar _SCC_mY; } _SCC_strPOINT;\n"
           "uchar _SCC_FP_Code( void );\n";
    std::ofstream(buildFolder + "Prog1.h") << "uchar _SCC_Prog1_Code( void );\n";
    std::ofstream(buildFolder + "main.c") << kStructArgMain;
    std::string output;
    ASSERT_EQ(Run(Gcc() + "FP.c Prog1.c main.c '" + TOV_CKERNEL_SUPPORT + "' -lm -o program", output),
              0)
        << output << ReadWhole(buildFolder + "FP.c") << c;
    EXPECT_EQ(Run("./program", output), 0) << ReadWhole(buildFolder + "FP.c") << c;
}

// Runs the block FB1 on an instance whose K is 3.
const std::string kFb1Main = Preamble("#include <FB1.h>\n") + R"(
int main( void )
{
    _SCC_strFB1* self = ( _SCC_strFB1* )KVA_ADDRESS( 2048 );
    self->_SCC_mK = 3;
    self->_SCC_mQ = 0;
    _SCC_TB_PARAMVA[ 0 ].Va = 2048;
    _SCC_FB1_Code();
    if ( self->_SCC_mK != 4 || self->_SCC_mQ != 1 ) return 2;
    return 0;
}
)";

TEST_F(StructuredCTest, AFunctionBlockWorksOnTheInstanceItIsCalledWith) {
    FunctionBlock({{".Q", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_F},
                   {".K", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F}});
    Source("FB1", "FUNCTION_BLOCK FB1\nK := K + 1;\nQ := K > 3;\nEND_FUNCTION_BLOCK\n");
    EXPECT_EQ(Compile("FB1", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    EXPECT_TRUE(Exists("FB1.rcc"));
    const std::string c = ReadWhole(buildFolder + "FB1.c");
    // The instance comes from the first slot of the parameter table.
    EXPECT_NE(c.find("_SCC_FB1___FB1 = _SCC_TB_PARAMVA[ 0 ].Va;"), std::string::npos) << c;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteHeaders("FB1");
    std::ofstream(buildFolder + "FB1.h") << "typedef struct { uchar _SCC_mQ; uchar pad[ 3 ]; int32 _SCC_mK; } "
                                            "_SCC_strFB1;\nuchar _SCC_FB1_Code( void );\n";
    CompileAndRun("FB1", kFb1Main);
}

// P.X = 9 from A = 8, so P.Y is set and B is 18.
const std::string kPointMain = Preamble("#include <Prog1.h>\n") + R"(
int main( void )
{
    KBF_DINT( _SCC_Prog1_A ) = 8;
    _SCC_Prog1_Code();
    _SCC_strPOINT* p = ( _SCC_strPOINT* )KVA_ADDRESS( _SCC_Prog1_P );
    if ( p->_SCC_mX != 9 || p->_SCC_mY != 1 ) return 2;
    if ( KBF_DINT( _SCC_Prog1_B ) != 18 ) return 3;
    return 0;
}
)";

TEST_F(StructuredCTest, MembersOfAStructureAreReadAndWritten) {
    typeTable.DeclareStructure("POINT", ACC_F,
                               {{".X", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F},
                                {".Y", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_F}},
                               typeTable.GetCount());
    Var("P", 0)->SetTypeSymbol(typeTable.FindByName("POINT"));
    Source("Prog1", "PROGRAM Prog1\nP.X := A + 1;\nP.Y := P.X > 5;\nB := P.X * 2;\nEND_PROGRAM\n");
    EXPECT_EQ(Compile("Prog1", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    const std::string c = ReadWhole(buildFolder + "Prog1.c");
    EXPECT_NE(c.find("( ( _SCC_strPOINT * )KVA_ADDRESS( _SCC_Prog1_P ) )->_SCC_mX = "), std::string::npos) << c;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteHeaders("Prog1");
    std::ofstream(buildFolder + "Prog1.h", std::ios::app)
        << "typedef struct { int32 _SCC_mX; uchar _SCC_mY; } _SCC_strPOINT;\n";
    CompileAndRun("Prog1", kPointMain);
}

// ARR holds 2, 4, ... 20, so A = ARR[3] + ARR[3] = 12; MAT[1, 2] is 7.
const std::string kArrayMain = Preamble("#include <Prog1.h>\n") + R"(
int main( void )
{
    _SCC_Prog1_Code();
    if ( ( *( _SCC_tbProg1__ARR * )KVA_ADDRESS( _SCC_Prog1_ARR ) )[ 9 ] != 20 ) return 2;
    if ( KBF_DINT( _SCC_Prog1_A ) != 12 ) return 3;
    if ( ( *( _SCC_tbProg1__MAT * )KVA_ADDRESS( _SCC_Prog1_MAT ) )[ 7 ] != 7 ) return 4;
    if ( KBF_DINT( _SCC_Prog1_B ) != 7 ) return 5;
    return 0;
}
)";

TEST_F(StructuredCTest, ElementsOfArraysAreReadAndWrittenByTheirIndex) {
    const std::vector<std::pair<std::string, std::vector<std::pair<int32_t, int32_t>>>> arrays{
        {"ARR", {{1, 10}}}, {"MAT", {{0, 2}, {0, 4}}}};
    for (const auto& [name, bounds] : arrays) DintArray(name, bounds);
    CompileProgramAndRun("PROGRAM Prog1\nFOR I := 1 TO 10 DO ARR[I] := I * 2; END_FOR;\nI := 4;\n"
                         "A := ARR[3] + ARR[I - 1];\nMAT[1, 2] := 7;\nB := MAT[1, I - 2];\nEND_PROGRAM\n",
                         kArrayMain, "typedef int32 _SCC_tbProg1__ARR[ 10 ];\ntypedef int32 _SCC_tbProg1__MAT[ 15 ];\n");
}

// ARR holds 5, 4, 3, 2, 1: the WHILE stops at ARR[4] = 2 (A = 4), the
// ELSIF finds ARR[5] = 1 (B = 2), the REPEAT goes back to ARR[2] = 4.
const std::string kConditionElementMain = Preamble("#include <Prog1.h>\n") + R"(
int main( void )
{
    _SCC_Prog1_Code();
    if ( KBF_DINT( _SCC_Prog1_A ) != 4 ) return 2;
    if ( KBF_DINT( _SCC_Prog1_B ) != 2 ) return 3;
    if ( KBF_DINT( _SCC_Prog1_I ) != 2 ) return 4;
    return 0;
}
)";

// An element's index is computed before the element is read: in a loop's
// condition at every pass, in an ELSIF's only when the branches before it
// were not taken.
TEST_F(StructuredCTest, ElementsInConditionsAreIndexedAgainAtEveryTest) {
    DintArray("ARR", {{1, 5}});
    CompileProgramAndRun("PROGRAM Prog1\nFOR I := 1 TO 5 DO ARR[I] := 6 - I; END_FOR;\nI := 1;\n"
                         "WHILE ARR[I] > 2 AND I < 10 DO I := I + 1; END_WHILE;\nA := I;\n"
                         "IF ARR[1] < 0 THEN B := 1; ELSIF ARR[I + 1] = 1 THEN B := 2; ELSE B := 3; END_IF;\n"
                         "REPEAT I := I - 1; UNTIL ARR[I] >= 4 END_REPEAT;\nEND_PROGRAM\n",
                         kConditionElementMain, "typedef int32 _SCC_tbProg1__ARR[ 5 ];\n");
}

// P is copied whole into P2, ARR into ARR2.
const std::string kCopyMain = Preamble("#include <Prog1.h>\n") + R"(
int main( void )
{
    _SCC_Prog1_Code();
    _SCC_strPOINT* p2 = ( _SCC_strPOINT* )KVA_ADDRESS( _SCC_Prog1_P2 );
    if ( p2->_SCC_mX != 6 || p2->_SCC_mY != 1 ) return 2;
    if ( ( *( _SCC_tbProg1__ARR2 * )KVA_ADDRESS( _SCC_Prog1_ARR2 ) )[ 2 ] != 9 ) return 3;
    if ( KBF_DINT( _SCC_Prog1_A ) != 15 ) return 4;
    return 0;
}
)";

TEST_F(StructuredCTest, WholeStructuresAndArraysAreCopied) {
    Structure("POINT", {{".X", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F},
                        {".Y", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_F}});
    for (const char* name : {"P", "P2"}) Var(name, 0)->SetTypeSymbol(typeTable.FindByName("POINT"));
    for (const char* name : {"ARR", "ARR2"}) {
        cls_gclb0smb* a = Make(pou, OBJ_A, name, STO_L | ACC_F | T_DINT);
        a->SetTypeSymbol(typeTable.FindByName("DINT"));
        a->SetCount(1);
        a->SetLowBound(0, 1);
        a->SetHighBound(0, 3);
    }
    CompileProgramAndRun(
        "PROGRAM Prog1\nP.X := 6;\nP.Y := TRUE;\nP2 := P;\nARR[3] := 9;\nARR2 := ARR;\n"
        "A := P2.X + ARR2[3];\nEND_PROGRAM\n",
        kCopyMain,
        "typedef struct { int32 _SCC_mX; uchar _SCC_mY; } _SCC_strPOINT;\n"
        "typedef int32 _SCC_tbProg1__ARR[ 3 ];\ntypedef int32 _SCC_tbProg1__ARR2[ 3 ];\n");
}

// A LINE holds a POINT, a DINT and a STRING; PTS is an array of POINTs and
// NAMES one of STRINGs. main.c learns where the STRINGs lie from the
// compiler's layout, to give them their length.
const std::string kPathMain = R"(
int main( void )
{
    SetString( _SCC_Prog1_S1, "hi" );
    SetString( _SCC_Prog1_S2, "" );
    SetString( _SCC_Prog1_S3, "" );
    SetString( _SCC_Prog1_L + LINE_S, "" );
    SetString( _SCC_Prog1_NAMES + NAMES_2, "" );
    _SCC_Prog1_Code();
    if ( KBF_DINT( _SCC_Prog1_A ) != 12 ) return 2;
    if ( KBF_DINT( _SCC_Prog1_B ) != 5 ) return 3;
    if ( !IsString( _SCC_Prog1_S2, "hi" ) || !IsString( _SCC_Prog1_S3, "hi" ) ) return 4;
    if ( KBF_BOOL( _SCC_Prog1_Q ) != 1 ) return 5;
    if ( KBF_DINT( _SCC_Prog1_I ) != 5 ) return 6;
    return 0;
}
)";

TEST_F(StructuredCTest, MembersOfMembersStringsAndArraysOfStructuresGoByTheirAddress) {
    cls_gclb0smb* line = PointsAndLines();
    for (const char* name : {"S1", "S2", "S3"}) Var(name, T_STRING);
    cls_gclb0smb* names = Array("NAMES", typeTable.FindByName("STRING"), T_STRING);
    int32_t lineS = 0;
    ASSERT_TRUE(line->FindField("S", lineS));
    const int32_t names2 = names->GetLength() * typeTable.FindByName("STRING")->GetSize();
    const std::string main = Preamble("#include <Prog1.h>\n#include <string.h>\n") +
                             kStringHelpers + "#define LINE_S " + std::to_string(lineS) +
                             "\n#define NAMES_2 " + std::to_string(names2) + "\n" + kPathMain;
    CompileProgramAndRun(
        "PROGRAM Prog1\nL.A.X := 5;\nL.A.Y := L.A.X > 3;\nQ := L.A.Y;\nL.S := S1;\n"
        "S2 := L.S;\nPTS[2].X := 7;\nA := PTS[2].X + L.A.X;\nP2.X := 5;\nL.A := P2;\nI := 5;\n"
        "B := PTS[I - 3].X - P2.X + L.A.X - 2;\nNAMES[2] := L.S;\nS3 := NAMES[2];\nL.N := P2.X;\nI "
        ":= L.N;\n"
        "END_PROGRAM\n",
        main,
        "typedef struct { int32 _SCC_mX; uchar _SCC_mY; } _SCC_strPOINT;\n"
        "typedef struct { _SCC_strPOINT _SCC_mA; int32 _SCC_mN; } _SCC_strLINE;\n"
        // A member of an element of PTS is reached through the array's C type.
        "typedef _SCC_strPOINT _SCC_tbProg1__PTS[ 3 ];\n");
}

// L.S and M.S are STRING members of one name at different offsets, met
// in one statement: M.S takes "hi" from L.S, the two are then equal (A = 1)
// and, once M.S is empty, not (B = 2).
const std::string kSameNamedMain = R"(
#include "temps.h"
int main( void )
{
    InitTemporaries();
    SetString( _SCC_Prog1_S1, "hi" );
    SetString( _SCC_Prog1_S2, "" );
    SetString( _SCC_Prog1_L + LINE_S, "" );
    SetString( _SCC_Prog1_M + NAMED_S, "" );
    _SCC_Prog1_Code();
    if ( !IsString( _SCC_Prog1_M + NAMED_S, "" ) ) return 2;
    if ( KBF_DINT( _SCC_Prog1_A ) != 1 ) return 3;
    if ( KBF_DINT( _SCC_Prog1_B ) != 2 ) return 4;
    if ( !IsString( _SCC_Prog1_L + LINE_S, "hi" ) ) return 5;
    return 0;
}
)";

TEST_F(StructuredCTest, StringMembersOfOneNameInOneStatementKeepTheirOwnOffsets) {
    cls_gclb0smb* line = PointsAndLines();
    for (const char* name : {"S1", "S2"}) Var(name, T_STRING);
    // NAMED {N : DINT; S : STRING} puts its S nearer the start than LINE's.
    cls_gclb0smb* named = OpenStructure("NAMED", 2);
    typeTable.DeclareField(T_DINT, "NAMED.N", typeTable.GetCount(), ACC_F,
                           typeTable.FindByName("DINT"), named, 0, 0);
    typeTable.DeclareField(T_STRING, "NAMED.S", typeTable.GetCount(), ACC_F,
                           typeTable.FindByName("STRING"), named, 1, 0);
    named->ComputeSize();
    Var("M", 0)->SetTypeSymbol(named);
    int32_t lineS = 0, namedS = 0;
    ASSERT_TRUE(line->FindField("S", lineS));
    ASSERT_TRUE(named->FindField("S", namedS));
    ASSERT_NE(lineS, namedS);
    const std::string main = Preamble("#include <Prog1.h>\n#include <string.h>\n") +
                             kStringHelpers + "#define LINE_S " + std::to_string(lineS) +
                             "\n#define NAMED_S " + std::to_string(namedS) + "\n" + kSameNamedMain;
    CompileProgramAndRun(
        "PROGRAM Prog1\nL.S := S1;\nM.S := L.S;\nIF L.S = M.S THEN A := 1; ELSE A := 2; END_IF;\n"
        "M.S := S2;\nIF L.S = M.S THEN B := 1; ELSE B := 2; END_IF;\nEND_PROGRAM\n",
        main);
}

// P2 and PTS[2] take L.A = {5, TRUE}, P takes PTS[2]; L.A.X changed
// afterwards leaves the copies: A = 5 + 5 * 10 + 1 * 100.
const std::string kMemberCopyMain = Preamble("#include <Prog1.h>\n") + R"(
int main( void )
{
    _SCC_Prog1_Code();
    if ( KBF_DINT( _SCC_Prog1_A ) != 155 ) return 2;
    if ( KBF_BOOL( _SCC_Prog1_Q ) != 1 ) return 3;
    return 0;
}
)";

TEST_F(StructuredCTest, AStructuredMemberIsCopiedIntoAWholeVariableOfItsType) {
    PointsAndLines();
    CompileProgramAndRun(
        "PROGRAM Prog1\nL.A.X := 5;\nL.A.Y := TRUE;\nP2 := L.A;\nPTS[2] := L.A;\nP := PTS[2];\n"
        "L.A.X := 1;\nA := P2.X + P.X * 10 + L.A.X * 100;\nQ := P2.Y AND P.Y;\nEND_PROGRAM\n",
        kMemberCopyMain,
        "typedef struct { int32 _SCC_mX; uchar _SCC_mY; } _SCC_strPOINT;\n"
        "typedef struct { _SCC_strPOINT _SCC_mA; int32 _SCC_mN; } _SCC_strLINE;\n");
}

// The three STRINGs go into NAMES and come back crosswise; main.c gives
// every element its length at the compiler's element stride.
const char* const kNamesMain = R"(
int main( void )
{
    int k;
    for ( k = 0; k < 3; ++k ) SetString( _SCC_Prog1_NAMES + k * NAMES_STRIDE, "" );
    SetString( _SCC_Prog1_S1, "a" );
    SetString( _SCC_Prog1_S2, "bc" );
    SetString( _SCC_Prog1_S3, "def" );
    _SCC_Prog1_Code();
    if ( !IsString( _SCC_Prog1_S1, "def" ) || !IsString( _SCC_Prog1_S2, "bc" ) ) return 2;
    if ( !IsString( _SCC_Prog1_S3, "a" ) ) return 3;
    return 0;
}
)";

TEST_F(StructuredCTest, ElementsOfAnArrayOfStringsOfTheDefaultLengthLieApart) {
    for (const char* name : {"S1", "S2", "S3"}) Var(name, T_STRING);
    cls_gclb0smb* string = typeTable.FindByName("STRING");
    cls_gclb0smb* names = Array("NAMES", string, T_STRING);
    const int32_t stride = names->GetLength() * string->GetSize();
    EXPECT_EQ(stride, names->GetSize() / 3);
    const std::string main = Preamble("#include <Prog1.h>\n#include <string.h>\n") + kStringHelpers +
                             "#define NAMES_STRIDE " + std::to_string(stride) + "\n" + kNamesMain;
    CompileProgramAndRun("PROGRAM Prog1\nNAMES[1] := S1;\nNAMES[2] := S2;\nNAMES[3] := S3;\n"
                         "S1 := NAMES[3];\nS3 := NAMES[1];\nS2 := NAMES[2];\nEND_PROGRAM\n",
                         main);
}

// PTS[1] = {4, TRUE} goes to PTS[2], whose X then becomes 7; L.A takes
// PTS[2] and PTS[3] takes L.A: A = 4 * 100 + 7 * 10 + 7, the Ys stay TRUE,
// and L.N beside L.A is untouched.
const std::string kElementCopyMain = Preamble("#include <Prog1.h>\n") + R"(
int main( void )
{
    const _SCC_strPOINT* pts = *( _SCC_tbProg1__PTS* )KVA_ADDRESS( _SCC_Prog1_PTS );
    _SCC_strLINE* line = ( _SCC_strLINE* )KVA_ADDRESS( _SCC_Prog1_L );
    line->_SCC_mN = 9;
    _SCC_Prog1_Code();
    if ( KBF_DINT( _SCC_Prog1_A ) != 477 ) return 2;
    if ( KBF_BOOL( _SCC_Prog1_Q ) != 1 ) return 3;
    if ( pts[ 0 ]._SCC_mX != 4 || pts[ 1 ]._SCC_mX != 7 || pts[ 2 ]._SCC_mX != 7 ) return 4;
    if ( !pts[ 1 ]._SCC_mY || !pts[ 2 ]._SCC_mY || line->_SCC_mN != 9 ) return 5;
    return 0;
}
)";

TEST_F(StructuredCTest, StructuredElementsAndMembersAreCopiedAtTheirIndex) {
    PointsAndLines();
    CompileProgramAndRun(
        "PROGRAM Prog1\nPTS[1].X := 4;\nPTS[1].Y := TRUE;\nI := 2;\nPTS[I] := PTS[I - 1];\n"
        "PTS[I].X := PTS[I].X + 3;\nL.A := PTS[I];\nPTS[3] := L.A;\n"
        "A := PTS[1].X * 100 + PTS[3].X * 10 + L.A.X;\nQ := PTS[3].Y AND L.A.Y;\nEND_PROGRAM\n",
        kElementCopyMain,
        "typedef struct { int32 _SCC_mX; uchar _SCC_mY; } _SCC_strPOINT;\n"
        "typedef struct { _SCC_strPOINT _SCC_mA; int32 _SCC_mN; } _SCC_strLINE;\n"
        "typedef _SCC_strPOINT _SCC_tbProg1__PTS[ 3 ];\n");
    const std::string c = ReadWhole(buildFolder + "Prog1.c");
    EXPECT_NE(c.find("dsysMemCpy"), std::string::npos) << c;
}

// S1 goes into NAMES[2] and on to NAMES[3] and the S of LS[2]; S2 and S3
// read them back, NAMES[2] equals S1 (A = 1), NAMES[1] and LS[1].S stay
// empty.
const char* const kStringElementMain = R"(
#include "temps.h"
int main( void )
{
    int k;
    if ( sizeof( _SCC_strLINE ) != LINE_SIZE ) return 9;
    InitTemporaries();
    for ( k = 0; k < 3; ++k ) SetString( _SCC_Prog1_NAMES + k * NAMES_STRIDE, "" );
    for ( k = 0; k < 3; ++k ) SetString( _SCC_Prog1_LS + k * LINE_SIZE + LINE_S, "" );
    SetString( _SCC_Prog1_S1, "ab" );
    SetString( _SCC_Prog1_S2, "" );
    SetString( _SCC_Prog1_S3, "" );
    _SCC_Prog1_Code();
    if ( !IsString( _SCC_Prog1_S2, "ab" ) || !IsString( _SCC_Prog1_S3, "ab" ) ) return 2;
    if ( KBF_DINT( _SCC_Prog1_A ) != 1 ) return 3;
    if ( !IsString( _SCC_Prog1_NAMES, "" ) || !IsString( _SCC_Prog1_NAMES + NAMES_STRIDE, "ab" ) ) return 4;
    if ( !IsString( _SCC_Prog1_LS + LINE_S, "" ) ) return 5;
    if ( !IsString( _SCC_Prog1_LS + LINE_SIZE + LINE_S, "ab" ) ) return 6;
    return 0;
}
)";

TEST_F(StructuredCTest, StringElementsOfArraysAreAssignedAndReadAtTheirIndex) {
    cls_gclb0smb* line = PointsAndLines();
    for (const char* name : {"S1", "S2", "S3"}) Var(name, T_STRING);
    cls_gclb0smb* string = typeTable.FindByName("STRING");
    cls_gclb0smb* names = Array("NAMES", string, T_STRING);
    Array("LS", line, 0);
    int32_t lineS = 0;
    ASSERT_TRUE(line->FindField("S", lineS));
    const cls_gclb0smb* s = typeTable.FindByName("LINE.S");
    ASSERT_NE(s, nullptr);
    const std::string main =
        Preamble("#include <Prog1.h>\n#include <string.h>\n") + kStringHelpers +
        "#define NAMES_STRIDE " + std::to_string(names->GetLength() * string->GetSize()) +
        "\n#define LINE_S " + std::to_string(lineS) + "\n#define LINE_SIZE " +
        std::to_string(line->GetSize()) + "\n" + kStringElementMain;
    CompileProgramAndRun(
        "PROGRAM Prog1\nI := 2;\nNAMES[I] := S1;\nNAMES[I + 1] := NAMES[I];\nS2 := NAMES[3];\n"
        "LS[I].S := NAMES[I + 1];\nS3 := LS[2].S;\nIF NAMES[I] = S1 THEN A := 1; END_IF;\n"
        "END_PROGRAM\n",
        main,
        "typedef struct { int32 _SCC_mX; uchar _SCC_mY; } _SCC_strPOINT;\n"
        "typedef struct { _SCC_strPOINT _SCC_mA; int32 _SCC_mN; char _SCC_mS[ " +
            std::to_string(s->GetStringStorage()) + " ]; } _SCC_strLINE;\n");
}

// AA[I][J] = I * 10 + J for I in 1..3 and J in 2..5; A = AA[2][3] + AA[3][5]
// = 23 + 35, AA[1][5] takes AA[2][2] * 2 = 44 and B = 44 + AA[1][4] = 58.
const std::string kNestedArrayMain = Preamble("#include <Prog1.h>\n") + R"(
int main( void )
{
    const _SCC_tbINNER* aa = *( _SCC_tbProg1__AA* )KVA_ADDRESS( _SCC_Prog1_AA );
    _SCC_Prog1_Code();
    if ( KBF_DINT( _SCC_Prog1_A ) != 58 ) return 2;
    if ( KBF_DINT( _SCC_Prog1_B ) != 58 ) return 3;
    if ( aa[ 0 ][ 3 ] != 44 || aa[ 0 ][ 2 ] != 14 || aa[ 1 ][ 0 ] != 22 || aa[ 2 ][ 3 ] != 35 ) return 4;
    return 0;
}
)";

TEST_F(StructuredCTest, ElementsOfArraysOfArraysAreReadAndWrittenAtBothIndexes) {
    // INNER : ARRAY[2..5] OF DINT, a named array type; AA : ARRAY[1..3] OF INNER.
    cls_gclb0smb* inner = typeTable.NewSymbol(OBJ_A);
    inner->SetCode(OBJ_A | GEN_T | T_DINT);
    inner->put_text("INNER");
    inner->SetNumber(typeTable.GetCount());
    inner->SetTypeSymbol(typeTable.FindByName("DINT"));
    inner->SetCount(1);
    inner->SetLowBound(0, 2);
    inner->SetHighBound(0, 5);
    inner->ComputeSize();
    typeTable.Add(inner);
    Array("AA", inner, T_DINT);
    Var("J", T_DINT);
    CompileProgramAndRun(
        "PROGRAM Prog1\nFOR I := 1 TO 3 DO\n  FOR J := 2 TO 5 DO AA[I][J] := I * 10 + J; END_FOR;\n"
        "END_FOR;\nI := 2;\nA := AA[I][3] + AA[3][5];\nAA[I - 1][I + 3] := AA[I][I] * 2;\n"
        "B := AA[1][5] + AA[1][4];\nEND_PROGRAM\n",
        kNestedArrayMain,
        "typedef int32 _SCC_tbINNER[ 4 ];\ntypedef _SCC_tbINNER _SCC_tbProg1__AA[ 3 ];\n");
}

// A = 5 has bit 2 set; bit 4 is set and bit 0 cleared, so A = 20.
const std::string kBitMain = Preamble("#include <Prog1.h>\n") + R"(
int main( void )
{
    _SCC_Prog1_Code();
    if ( KBF_BOOL( _SCC_Prog1_Q ) != 1 ) return 2;
    if ( KBF_DINT( _SCC_Prog1_A ) != 20 ) return 3;
    if ( KBF_DINT( _SCC_Prog1_B ) != 1 ) return 4;
    return 0;
}
)";

TEST_F(StructuredCTest, SingleBitsOfIntegersAreReadAndWritten) {
    CompileProgramAndRun("PROGRAM Prog1\nA := 5;\nQ := A.2;\nA.4 := TRUE;\nA.0 := Q AND A.3;\n"
                         "IF A.4 AND NOT A.1 THEN B := 1; END_IF;\nEND_PROGRAM\n",
                         kBitMain);
}

// Every integer operation wraps in its type's width, as the simulator's
// temporaries of the type hold it: (UA + UB) / 2 of 200 and 100 is 44 / 2,
// a UINT product of 65535 by itself is 1; an operation of literals stored
// in a USINT is taken in its width (300 is 44), one passing the largest
// DINT is the smallest.
const std::string kWrapMain = Preamble("#include <Prog1.h>\n") + R"(
int main( void )
{
    KBF_USINT( _SCC_Prog1_UA ) = 200;
    KBF_USINT( _SCC_Prog1_UB ) = 100;
    KBF_UINT( _SCC_Prog1_W1 ) = 65535;
    _SCC_Prog1_Code();
    if ( KBF_USINT( _SCC_Prog1_U4 ) != 22 ) return 2;
    if ( KBF_UINT( _SCC_Prog1_W2 ) != 1 ) return 3;
    if ( KBF_USINT( _SCC_Prog1_U ) != 44 ) return 4;
    if ( KBF_DINT( _SCC_Prog1_A ) != -2147483647 - 1 ) return 5;
    return 0;
}
)";

// A DINT sum past the largest DINT is the smallest, as in the simulator,
// also where an optimising C compiler may take a signed overflow for one
// that never happens: A + 1 < A holds for the largest A, and a product
// wraps as well.
const std::string kDintWrapMain = Preamble("#include <Prog1.h>\n") + R"(
int main( void )
{
    KBF_DINT( _SCC_Prog1_A ) = 2147483647;
    _SCC_Prog1_Code();
    if ( KBF_BOOL( _SCC_Prog1_Q ) != 1 ) return 2;
    if ( KBF_DINT( _SCC_Prog1_B ) != -2 ) return 3;
    return 0;
}
)";

TEST_F(StructuredCTest, DintOperationsWrapAlsoInOptimisedCode) {
    CompileProgramAndRun("PROGRAM Prog1\nQ := A + 1 < A;\nB := A * 2;\nEND_PROGRAM\n", kDintWrapMain, {}, "-O2 ");
}

TEST_F(StructuredCTest, IntegerOperationsWrapInTheWidthOfTheirType) {
    for (const char* name : {"UA", "UB", "U4", "U"}) Var(name, T_USINT);
    for (const char* name : {"W1", "W2"}) Var(name, T_UINT);
    CompileProgramAndRun("PROGRAM Prog1\nU4 := (UA + UB) / 2;\nW2 := W1 * W1;\nU := 200 + 100;\n"
                         "A := 2147483647 + 1;\nEND_PROGRAM\n",
                         kWrapMain);
}

// "abc" and "abd": not equal, the first is less; joined with "abc" again.
const std::string kStringMain =
    Preamble("#include <Prog1.h>\n#include <string.h>\n") + kStringHelpers + R"(

int main( void )
{
    SetString( _SCC_Prog1_S1, "abc" );
    SetString( _SCC_Prog1_S2, "abd" );
    SetString( _SCC_Prog1_S3, "" );
    /* The resource gives every STRING its length, the temporary too. */
    SetString( _SCC_Prog1___TMPM1, "" );
    _SCC_Prog1_Code();
    if ( KBF_DINT( _SCC_Prog1_A ) != 0 || KBF_DINT( _SCC_Prog1_B ) != 2 ) return 2;
    if ( KBF_BOOL( _SCC_Prog1_Q ) != 1 ) return 3;
    if ( !IsString( _SCC_Prog1_S3, "abcabdabc" ) ) return 4;
    return 0;
}
)";

TEST_F(StructuredCTest, StringsAreComparedAndJoinedByTheKernel) {
    for (const char* name : {"S1", "S2", "S3"}) Var(name, T_STRING);
    CompileProgramAndRun("PROGRAM Prog1\nIF S1 = S2 THEN A := 1; END_IF;\nIF S1 < S2 THEN B := 2; END_IF;\n"
                         "Q := S1 <> S2;\nS3 := S1 + S2 + S1;\nEND_PROGRAM\n",
                         kStringMain);
}

// A = 7 as REAL is 7.0; R2 = 2.6 rounds to 3; N = 3 is TRUE as a BOOL;
// B + A = 11 + 7 into an INT; the literal -2 as a REAL is -2.0.
const std::string kCastMain = Preamble("#include <Prog1.h>\n") + R"(
int main( void )
{
    KBF_REAL( _SCC_Prog1_R2 ) = 2.6f;
    _SCC_Prog1_Code();
    if ( KBF_REAL( _SCC_Prog1_R ) != 7.0f ) return 2;
    if ( KBF_DINT( _SCC_Prog1_B ) != 11 ) return 3;
    if ( KBF_DINT( _SCC_Prog1_I ) != 3 ) return 4;
    if ( KBF_BOOL( _SCC_Prog1_Q ) != 1 ) return 5;
    if ( KBF_INT( _SCC_Prog1_N ) != 18 ) return 6;
    if ( KBF_REAL( _SCC_Prog1_R3 ) != -2.0f ) return 7;
    return 0;
}
)";

TEST_F(StructuredCTest, ConversionsGoThroughTheKernel) {
    const std::pair<const char*, uint32_t> functions[] = {
        {"ANY_TO_REAL", T_REAL}, {"ANY_TO_DINT", T_DINT}, {"ANY_TO_BOOL", T_BOOL}, {"ANY_TO_INT", T_INT}};
    for (const auto& [name, type] : functions) PouSymbol(OBJ_F, name)->SetCode(OBJ_F | STO_G | type);
    for (const char* name : {"R", "R2", "R3"}) Var(name, T_REAL);
    CompileProgramAndRun("PROGRAM Prog1\nA := 7;\nR := ANY_TO_REAL(A);\nB := ANY_TO_DINT(R) + 4;\n"
                         "I := ANY_TO_DINT(R2);\nN := 3;\nQ := ANY_TO_BOOL(N);\nN := ANY_TO_INT(B + A);\n"
                         "R3 := ANY_TO_REAL(-2);\nEND_PROGRAM\n",
                         kCastMain);
}

// A real to an integer rounds to the nearest, halves to the even one
// (2.5 -> 2, -2.5 -> -2, 0.5 -> 0, 1.5 -> 2, -3.5 -> -4); TIME is a 32-bit
// count of milliseconds: T#23h + T#2h is 90,000,000 ms, T#1s - T#2s is
// 2^32 - 1000, and 4,294,967,000 + 1000 wraps to 704.
const std::string kRoundingMain = Preamble("#include <Prog1.h>\n") + R"(
static int Rounds( float value, int32 expected )
{
    KBF_REAL( _SCC_Prog1_R2 ) = value;
    _SCC_Prog1_Code();
    return KBF_DINT( _SCC_Prog1_I ) == expected;
}
static int Times( uint32 a, uint32 b, uint32 sum, uint32 difference )
{
    KBF_TIME( _SCC_Prog1_T1 ) = a;
    KBF_TIME( _SCC_Prog1_T2 ) = b;
    _SCC_Prog1_Code();
    return KBF_TIME( _SCC_Prog1_T ) == sum && KBF_TIME( _SCC_Prog1_T3 ) == difference;
}
int main( void )
{
    if ( !Rounds( 2.5f, 2 ) || !Rounds( -2.5f, -2 ) || !Rounds( 0.5f, 0 ) ) return 2;
    if ( !Rounds( 1.5f, 2 ) || !Rounds( -3.5f, -4 ) || !Rounds( 2.6f, 3 ) ) return 3;
    if ( !Times( 82800000u, 7200000u, 90000000u, 75600000u ) ) return 4;
    if ( !Times( 1000u, 2000u, 3000u, 4294966296u ) ) return 5;
    if ( !Times( 4294967000u, 1000u, 704u, 4294966000u ) ) return 6;
    return 0;
}
)";

TEST_F(StructuredCTest, RealsRoundHalvesToEvenAndTimeWrapsInItsThirtyTwoBits) {
    PouSymbol(OBJ_F, "ANY_TO_DINT")->SetCode(OBJ_F | STO_G | T_DINT);
    Var("R2", T_REAL);
    Var("T3", T_TIME);
    CompileProgramAndRun("PROGRAM Prog1\nI := ANY_TO_DINT(R2);\nT := T1 + T2;\nT3 := T1 - T2;\nEND_PROGRAM\n",
                         kRoundingMain);
}

// A = 42 as a STRING, "17" as a DINT, TRUE and 2.5 as STRINGs, "2.5" as a
// REAL, and "18" joined with "17" as a DINT.
const std::string kStringCastMain =
    Preamble("#include <Prog1.h>\n#include <string.h>\n") + kStringHelpers + R"(
#include "temps.h"

int main( void )
{
    SetString( _SCC_Prog1_S1, "" );
    SetString( _SCC_Prog1_S2, "17" );
    SetString( _SCC_Prog1_S3, "" );
    InitTemporaries();
    KBF_DINT( _SCC_Prog1_A ) = 42;
    KBF_BOOL( _SCC_Prog1_Q ) = 1;
    KBF_REAL( _SCC_Prog1_R ) = 2.5f;
    _SCC_Prog1_Code();
    if ( !IsString( _SCC_Prog1_S1, "42" ) ) return 2;
    if ( KBF_DINT( _SCC_Prog1_B ) != 18 ) return 3;
    if ( !IsString( _SCC_Prog1_S3, "TRUE2.5" ) ) return 4;
    if ( KBF_REAL( _SCC_Prog1_R2 ) != 2.5f ) return 5;
    if ( KBF_DINT( _SCC_Prog1_I ) != 1817 ) return 6;
    return 0;
}
)";

TEST_F(StructuredCTest, ConversionsFromAndToStringGoThroughTheKernel) {
    const std::pair<const char*, uint32_t> functions[] = {
        {"ANY_TO_REAL", T_REAL}, {"ANY_TO_DINT", T_DINT}, {"ANY_TO_STRING", T_STRING}};
    for (const auto& [name, type] : functions)
        PouSymbol(OBJ_F, name)->SetCode(OBJ_F | STO_G | type);
    for (const char* name : {"S1", "S2", "S3"}) Var(name, T_STRING);
    for (const char* name : {"R", "R2"}) Var(name, T_REAL);
    Source("Prog1",
           "PROGRAM Prog1\nS1 := ANY_TO_STRING(A);\nB := ANY_TO_DINT(S2) + 1;\n"
           "S3 := ANY_TO_STRING(Q) + ANY_TO_STRING(R);\nR2 := ANY_TO_REAL(ANY_TO_STRING(R));\n"
           "I := ANY_TO_DINT(ANY_TO_STRING(B) + S2);\nEND_PROGRAM\n");
    EXPECT_EQ(Compile("Prog1", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteHeaders("Prog1");
    WriteStringTemporaries("Prog1");
    CompileAndRun("Prog1", kStringCastMain);
}

// The child is started and frozen; its status (the kernel support gives the
// child's address) is read; two dates 60 s apart give 60000 ms, the other
// way round the TIME wraps.
const std::string kSfcDateMain = Preamble("#include <Prog1.h>\n") + R"(
extern int evoSfcLastAction;
extern uint16 evoSfcLastChild;

int main( void )
{
    KBF_DATE( _SCC_Prog1_D1 ) = 100;
    KBF_DATE( _SCC_Prog1_D2 ) = 40;
    _SCC_Prog1_Code();
    if ( KBF_DINT( _SCC_Prog1_A ) != ( int32 ) _SCC_CH + 1 ) return 2;
    if ( evoSfcLastAction != 3 || evoSfcLastChild != ( uint16 ) _SCC_CH ) return 3;
    if ( KBF_DINT( _SCC_Prog1_B ) != 1 ) return 4;
    if ( KBF_TIME( _SCC_Prog1_T ) != 60000 ) return 5;
    if ( KBF_TIME( _SCC_Prog1_T1 ) != VMO_TIME_WRAP ) return 6;
    return 0;
}
)";

TEST_F(StructuredCTest, ChildSfcsOfAProgramAndDateDifferencesRun) {
    PouSymbol(OBJ_F, "GSTATUS")->SetCode(OBJ_F | STO_G | T_DINT);
    for (const char* name : {"GSTART", "GFREEZE"})
        PouSymbol(OBJ_X, name)->SetCode(OBJ_X | STO_G | T_BOOL);
    cls_gclb0smb* sub = PouSymbol(OBJ_F, "SUB_DATE_DATE");
    sub->SetCode(OBJ_F | STO_G | T_TIME);
    sub->SetCount(2);
    for (int32_t i = 0; i < 2; ++i)
        sub->SetPar(i, Make(pou, OBJ_P, "IN" + std::to_string(i + 1), STO_L | ACC_F | T_DATE));
    Make(pou, OBJ_V, "CH", STO_G | T_CHILD);
    for (const char* name : {"D1", "D2"}) Var(name, T_DATE);
    CompileProgramAndRun(
        "PROGRAM Prog1\nGSTART(CH);\nB := 1;\nA := GSTATUS(CH) + 1;\nGFREEZE(CH);\n"
        "T := SUB_DATE_DATE(D1, D2);\nT1 := SUB_DATE_DATE(D2, D1);\nEND_PROGRAM\n",
        kSfcDateMain);
}

// Two scans: X rises in the first and stays, so only the first sees the
// rising edge; Y falls in the second.
const std::string kEdgeMain = Preamble("#include <Prog1.h>\n") + R"(
int main( void )
{
    KBF_BOOL( _SCC_Prog1_X ) = 1;
    KBF_BOOL( _SCC_Prog1_Y ) = 1;
    KBF_BOOL( _SCC_Prog1_MY ) = 1;
    _SCC_Prog1_Code();
    if ( KBF_DINT( _SCC_Prog1_A ) != 1 || KBF_DINT( _SCC_Prog1_B ) != 0 ) return 2;
    if ( KBF_BOOL( _SCC_Prog1_MX ) != 1 ) return 3;
    KBF_BOOL( _SCC_Prog1_Y ) = 0;
    _SCC_Prog1_Code();
    if ( KBF_DINT( _SCC_Prog1_A ) != 1 || KBF_DINT( _SCC_Prog1_B ) != 1 ) return 4;
    if ( KBF_BOOL( _SCC_Prog1_MY ) != 0 ) return 5;
    return 0;
}
)";

TEST_F(StructuredCTest, EdgesCompareWithTheirMemoryAndUpdateIt) {
    PouSymbol(OBJ_F, "REDGE")->SetCode(OBJ_F | STO_G | T_BOOL);
    PouSymbol(OBJ_F, "FEDGE")->SetCode(OBJ_F | STO_G | T_BOOL);
    for (const char* name : {"X", "Y", "MX", "MY"}) Var(name, T_BOOL);
    CompileProgramAndRun("PROGRAM Prog1\nIF REDGE(X, MX) THEN A := A + 1; END_IF;\n"
                         "IF FEDGE(Y AND TRUE, MY) THEN B := B + 1; END_IF;\nEND_PROGRAM\n",
                         kEdgeMain);
}

// The memories of the edges are a member of a structure and an element of
// an array: X rises in the first scan only.
const std::string kEdgeMemberMain = Preamble("#include <Prog1.h>\n") + R"(
int main( void )
{
    _SCC_strPOINT* p = ( _SCC_strPOINT* )KVA_ADDRESS( _SCC_Prog1_P );
    KBF_BOOL( _SCC_Prog1_X ) = 1;
    _SCC_Prog1_Code();
    _SCC_Prog1_Code();
    if ( KBF_DINT( _SCC_Prog1_A ) != 1 || KBF_DINT( _SCC_Prog1_B ) != 1 ) return 2;
    if ( p->_SCC_mY != 1 ) return 3;
    if ( ( *( _SCC_tbProg1__FLAGS * )KVA_ADDRESS( _SCC_Prog1_FLAGS ) )[ 1 ] != 1 ) return 4;
    return 0;
}
)";

TEST_F(StructuredCTest, AnEdgeKeepsItsMemoryInAMemberOrAnElement) {
    PouSymbol(OBJ_F, "REDGE")->SetCode(OBJ_F | STO_G | T_BOOL);
    typeTable.DeclareStructure("POINT", ACC_F,
                               {{".X", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F},
                                {".Y", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_F}},
                               typeTable.GetCount());
    Var("P", 0)->SetTypeSymbol(typeTable.FindByName("POINT"));
    Var("X", T_BOOL);
    cls_gclb0smb* flags = Make(pou, OBJ_A, "FLAGS", STO_L | ACC_F | T_BOOL);
    flags->SetTypeSymbol(typeTable.FindByName("BOOL"));
    flags->SetCount(1);
    flags->SetLowBound(0, 1);
    flags->SetHighBound(0, 2);
    CompileProgramAndRun(
        "PROGRAM Prog1\nIF REDGE(X, P.Y) THEN A := A + 1; END_IF;\n"
        "IF REDGE(X, FLAGS[2]) THEN B := B + 1; END_IF;\nEND_PROGRAM\n",
        kEdgeMemberMain,
        "typedef struct { int32 _SCC_mX; uchar _SCC_mY; } _SCC_strPOINT;\n"
        "typedef uchar _SCC_tbProg1__FLAGS[ 2 ];\n");
}

// The block counts the rising edges of its input X in K, with the memory
// MX of its own data.
const std::string kFbEdgeMain = Preamble("#include <FB1.h>\n") + R"(
int main( void )
{
    _SCC_strFB1* self = ( _SCC_strFB1* )KVA_ADDRESS( 2048 );
    _SCC_TB_PARAMVA[ 0 ].Va = 2048;
    self->_SCC_mX = 1;
    _SCC_FB1_Code();
    _SCC_FB1_Code();
    self->_SCC_mX = 0;
    _SCC_FB1_Code();
    self->_SCC_mX = 1;
    _SCC_FB1_Code();
    if ( self->_SCC_mK != 2 || self->_SCC_mMX != 1 ) return 2;
    return 0;
}
)";

TEST_F(StructuredCTest, AnEdgeOfAFunctionBlockKeepsItsMemoryInTheInstance) {
    PouSymbol(OBJ_F, "REDGE")->SetCode(OBJ_F | STO_G | T_BOOL);
    FunctionBlock({{".X", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_F},
                   {".MX", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_F},
                   {".K", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F}});
    Source("FB1",
           "FUNCTION_BLOCK FB1\nIF REDGE(X, MX) THEN K := K + 1; END_IF;\nEND_FUNCTION_BLOCK\n");
    EXPECT_EQ(Compile("FB1", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteHeaders("FB1");
    std::ofstream(buildFolder + "FB1.h")
        << "typedef struct { uchar _SCC_mX; uchar _SCC_mMX; uchar pad[ 2 ]; "
           "int32 _SCC_mK; } _SCC_strFB1;\nuchar _SCC_FB1_Code( void );\n";
    CompileAndRun("FB1", kFbEdgeMain);
}

// Inside a function block, G.S takes GT's "xy", GP takes G.A = {6, TRUE}
// and K = GP.X + 1 = 7 in the instance.
const char* const kFbGlobalMain = R"(
int main( void )
{
    _SCC_strFB1* self = ( _SCC_strFB1* )KVA_ADDRESS( 4096 );
    _SCC_strLINE* line = ( _SCC_strLINE* )KVA_ADDRESS( _SCC_G );
    const _SCC_strPOINT* point = ( const _SCC_strPOINT* )KVA_ADDRESS( _SCC_GP );
    _SCC_TB_PARAMVA[ 0 ].Va = 4096;
    SetString( _SCC_GT, "xy" );
    SetString( _SCC_G + LINE_S, "" );
    line->_SCC_mA._SCC_mX = 6;
    line->_SCC_mA._SCC_mY = 1;
    _SCC_FB1_Code();
    if ( !IsString( _SCC_G + LINE_S, "xy" ) ) return 2;
    if ( point->_SCC_mX != 6 || point->_SCC_mY != 1 ) return 3;
    if ( self->_SCC_mK != 7 ) return 4;
    return 0;
}
)";

// The members of a global structure are the structure's in a function block
// too, not members of the block's own data.
TEST_F(StructuredCTest, AFunctionBlockReachesTheMembersOfAGlobalStructure) {
    cls_gclb0smb* line = PointsAndLines();
    FunctionBlock({{".K", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F}});
    Make(pou, OBJ_V, "G", STO_G)->SetTypeSymbol(line);
    Make(pou, OBJ_V, "GP", STO_G)->SetTypeSymbol(typeTable.FindByName("POINT"));
    Make(pou, OBJ_V, "GT", STO_G | T_STRING);
    int32_t lineS = 0;
    ASSERT_TRUE(line->FindField("S", lineS));
    Source("FB1", "FUNCTION_BLOCK FB1\nG.S := GT;\nGP := G.A;\nK := GP.X + 1;\nEND_FUNCTION_BLOCK\n");
    EXPECT_EQ(Compile("FB1", structuredC), 0);
    for (const auto& message : sink.lines) ADD_FAILURE() << message.number << " " << message.text;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteHeaders("FB1");
    std::ofstream(buildFolder + "FB1.h", std::ios::app)
        << "typedef struct { int32 _SCC_mX; uchar _SCC_mY; } _SCC_strPOINT;\n"
           "typedef struct { _SCC_strPOINT _SCC_mA; int32 _SCC_mN; char _SCC_mS[ "
        << typeTable.FindByName("LINE.S")->GetStringStorage()
        << " ]; } _SCC_strLINE;\ntypedef struct { int32 _SCC_mK; } _SCC_strFB1;\n";
    CompileAndRun("FB1", Preamble("#include <FB1.h>\n#include <string.h>\n") + kStringHelpers +
                             "#define LINE_S " + std::to_string(lineS) + "\n" + kFbGlobalMain);
}

std::string StBlock(const std::string& code) { return "#info= ST\n" + code + "#end_info\n"; }

// S1 -> TR1 -> S2 -> TR2 -> S1: S1 counts A up, S2 sets B on entry.
const std::string kSfcChart =
    "PROGRAM Seq\n"
    "TRANSITION __GT0\nFROM\nTO S1:\nEND_TRANSITION\n"
    "INITIAL_STEP S1 :\nA1 ( N );\nEND_STEP\n"
    "STEP S2 :\nA2 ( P1 );\nEND_STEP\n"
    "ACTION A1 :\n" +
    StBlock("A := A + 1;\n") +
    "END_ACTION\n"
    "ACTION A2 :\n" +
    StBlock("B := A * 10;\n") +
    "END_ACTION\n"
    "TRANSITION TR1\nFROM S1\nTO S2 :\n" +
    StBlock("A > 2 AND S1.X\n") +
    "END_TRANSITION\n"
    "TRANSITION TR2\nFROM S2\nTO S1 :\n" +
    StBlock("S2.T > T#1s\n") +
    "END_TRANSITION\n"
    "END_PROGRAM\n";

// The kernel's part played by hand: the dispatcher runs S1's N action
// three times, then TR1 fires; S2's P1 runs and TR2 waits for its time.
const std::string kSfcMain = Preamble("#include <dker0ste.h>\n#include <Seq.h>\n") + R"(
int main( void )
{
    strSteInfo* s1 = ( strSteInfo* )KVA_ADDRESS( _SCC_Seq_S1 );
    strSteInfo* s2 = ( strSteInfo* )KVA_ADDRESS( _SCC_Seq_S2 );
    int i;
    s1->cuActive = 1;
    for ( i = 0; i < 3; ++i )
    {
        if ( _SCC_Seq_Code( _SCC_Seq_TR1, 0 ) != 0 ) return 2;
        _SCC_Seq_Code( _SCC_Seq_S1, VMO_TICEXEC_SFCSTP_N );
    }
    if ( KBF_DINT( _SCC_Seq_A ) != 3 ) return 3;
    if ( _SCC_Seq_Code( _SCC_Seq_TR1, 0 ) != 1 ) return 4;
    s1->cuActive = 0;
    s2->cuActive = 1;
    _SCC_Seq_Code( _SCC_Seq_S2, VMO_TICEXEC_SFCSTP_P1 );
    if ( KBF_DINT( _SCC_Seq_B ) != 30 ) return 5;
    s2->luTimeInfo = 500;
    if ( _SCC_Seq_Code( _SCC_Seq_TR2, 0 ) != 0 ) return 6;
    s2->luTimeInfo = 1500;
    if ( _SCC_Seq_Code( _SCC_Seq_TR2, 0 ) != 1 ) return 7;
    /* The always-true transition and an unknown element. */
    if ( _SCC_Seq_Code( _SCC_Seq___GT0, 0 ) != 1 || _SCC_Seq_Code( 1, 0 ) != 0 ) return 8;
    return 0;
}
)";

TEST_F(StructuredCTest, AnSfcProgramGivesStepAndTransitionFunctionsBehindItsDispatcher) {
    Source("Seq", kSfcChart);
    EXPECT_EQ(Compile("Seq", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    EXPECT_TRUE(Exists("Seq.rcc"));
    const std::string c = ReadWhole(buildFolder + "Seq.c");
    EXPECT_NE(c.find("switch( SfcStpTrsVa )"), std::string::npos) << c;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteHeaders("Seq", "typVa SfcStpTrsVa, uchar cuCodeType");
    CompileAndRun("Seq", kSfcMain);
}

// S2 starts the child CH by an S action, S1 kills it by an R action: the
// start runs as S2's P1 code, the kill as S1's P0 code.
const std::string kSfcChildActionMain = Preamble("#include <dker0ste.h>\n#include <Seq.h>\n") + R"(
extern int evoSfcLastAction;
extern uint16 evoSfcLastChild;

int main( void )
{
    _SCC_Seq_Code( _SCC_Seq_S2, VMO_TICEXEC_SFCSTP_P1 );
    if ( evoSfcLastAction != 1 || evoSfcLastChild != ( uint16 ) _SCC_CH ) return 2;
    evoSfcLastAction = 0;
    _SCC_Seq_Code( _SCC_Seq_S1, VMO_TICEXEC_SFCSTP_P0 );
    if ( evoSfcLastAction != 2 || evoSfcLastChild != ( uint16 ) _SCC_CH ) return 3;
    return 0;
}
)";

TEST_F(StructuredCTest, SetAndResetActionsOfAChildSfcRunInTheirSteps) {
    for (const char* name : {"GSTART", "GKILL"}) PouSymbol(OBJ_X, name)->SetCode(OBJ_X | STO_G | T_BOOL);
    Make(pou, OBJ_V, "CH", STO_G | T_CHILD);
    std::string chart = kSfcChart;
    chart.replace(chart.find("A1 ( N );"), 9, "A1 ( N );\nCH ( R );");
    chart.replace(chart.find("A2 ( P1 );"), 10, "A2 ( P1 );\nCH ( S );");
    chart.insert(chart.find("ACTION A1"), "ACTION CH :\n#info= SFC\n#end_info\nEND_ACTION\n");
    Source("Seq", chart);
    EXPECT_EQ(Compile("Seq", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    const std::string c = ReadWhole(buildFolder + "Seq.c");
    EXPECT_NE(c.find("_SCC_CH"), std::string::npos) << c;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteHeaders("Seq", "typVa SfcStpTrsVa, uchar cuCodeType");
    CompileAndRun("Seq", kSfcChildActionMain);
}

// A local array of a chart is the POU's: its C type is named after the POU
// in a step's code and a transition's condition as in a program's body,
// never after the element being compiled.
TEST_F(StructuredCTest, ALocalArrayInAChartKeepsThePousTypeName) {
    PointsAndLines();
    std::string chart = kSfcChart;
    chart.replace(chart.find("A := A + 1;"), 11, "PTS[2].X := A + 1;");
    chart.replace(chart.find("A > 2 AND S1.X"), 14, "PTS[2].X > 2 AND S1.X");
    Source("Seq", chart);
    EXPECT_EQ(Compile("Seq", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    const std::string c = ReadWhole(buildFolder + "Seq.c");
    EXPECT_NE(c.find("_SCC_tbSeq__PTS"), std::string::npos) << c;
    for (const char* element : {"_SCC_tbS1__", "_SCC_tbTR1__"}) EXPECT_EQ(c.find(element), std::string::npos) << c;
}

// S1's two N actions are one C function: it declares the offset locals of
// both, the second of the first action's too (each section's generator
// starts the local variable file anew).
TEST_F(StructuredCTest, AStepFunctionDeclaresTheLocalsOfEveryActionOfIt) {
    PointsAndLines();
    for (const char* name : {"S1X", "S2X"}) Var(name, T_STRING);
    std::string chart = kSfcChart;
    chart.replace(chart.find("A1 ( N );"), 9, "A1 ( N );\nA3 ( N );");
    chart.insert(chart.find("ACTION A1"), "ACTION A3 :\n" + StBlock("L.S := S1X;\n") + "END_ACTION\n");
    chart.replace(chart.find("A := A + 1;"), 11, "S2X := L.S;\nS1X := L.S;");
    Source("Seq", chart);
    EXPECT_EQ(Compile("Seq", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    const std::string c = ReadWhole(buildFolder + "Seq.c");
    const size_t body = c.find("uchar _SCC_Seq_N_S1_Code( void )\n{");
    ASSERT_NE(body, std::string::npos) << c;
    const std::string declared = c.substr(body, c.find('\n', c.find("typVa", body)) - body);
    for (const char* local : {"_SCC_mS_1", "_SCC_mS_2"}) EXPECT_NE(declared.find(local), std::string::npos) << c;
}

// The code sizes the ".rcc" gives the steps (P1, N, P0) and transitions of
// the chart it was generated for.
class RccSizes : public cls_gctr0pouscc {
public:
    using cls_gctr0pouscc::cls_gctr0pouscc;
    std::map<std::string, std::array<int32_t, 3>> sizes;

protected:
    int32_t EmitCode(GCOB_BlockList& blocks, bool blockInstance) override {
        const int32_t result = cls_gctr0pouscc::EmitCode(blocks, blockInstance);
        for (const DCP_CCodeBlock& block : blocks) {
            if (const auto* step = dynamic_cast<const DCP_CStep*>(block.m_pElement))
                sizes[step->m_strName] = {step->m_lSizeP1, step->m_lSizeN, step->m_lSizeP0};
            else if (const auto* transition = dynamic_cast<const DCP_CTransition*>(block.m_pElement))
                sizes[transition->m_strName] = {transition->m_lSize, 0, 0};
        }
        return result;
    }
};

// The steps and transitions of an SFC POU run as C functions behind its
// dispatcher; their descriptors in the ".rcc" still give every list that
// has C code a code of its own (one label), the others none: S1 has its N
// action only, S2 its P1 action, "__GT0" no condition.
TEST_F(StructuredCTest, TheRccGivesCodeToEveryListOfAChartThatHasCCode) {
    Source("Seq", kSfcChart);
    Fill("Seq", 1);
    QzC_CCryptFile stream;
    RccSizes pou(ctx);
    pou.SetMessageService(&errors);
    ctx.SetStructuredC(true);
    pou.Run(stream, request, structuredC, &words, nullptr);
    ctx.SetStructuredC(false);
    Scc_DeleteLocalVarFile(ctx);
    EXPECT_EQ(pou.GetErrorCount(), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    ASSERT_EQ(pou.sizes.size(), 5u);
    auto has = [&](const char* element, int list) { return pou.sizes[element][static_cast<size_t>(list)] > 0; };
    EXPECT_TRUE(has("S1", 1));
    EXPECT_FALSE(has("S1", 0) || has("S1", 2));
    EXPECT_TRUE(has("S2", 0));
    EXPECT_FALSE(has("S2", 1) || has("S2", 2));
    EXPECT_TRUE(has("TR1", 0) && has("TR2", 0));
    EXPECT_FALSE(has("__GT0", 0));
}

// FB1 counts K up in S1 and sets Q in S2; TR1 reads X of S1, TR2 the time
// of S2.
const std::string kSfcBlockChart =
    "FUNCTION_BLOCK FB1\n"
    "TRANSITION __GT0\nFROM\nTO S1:\nEND_TRANSITION\n"
    "INITIAL_STEP S1 :\nA1 ( N );\nEND_STEP\n"
    "STEP S2 :\nA2 ( P1 );\nEND_STEP\n"
    "ACTION A1 :\n" +
    StBlock("K := K + 1;\n") +
    "END_ACTION\n"
    "ACTION A2 :\n" +
    StBlock("Q := NOT S1.X;\n") +
    "END_ACTION\n"
    "TRANSITION TR1\nFROM S1\nTO S2 :\n" +
    StBlock("K > 2 AND S1.X\n") +
    "END_TRANSITION\n"
    "TRANSITION TR2\nFROM S2\nTO S1 :\n" +
    StBlock("S2.T > T#1s\n") +
    "END_TRANSITION\n"
    "END_FUNCTION_BLOCK\n";

// The kernel's part played by hand on an instance at 64: as for the
// program, S1's N action runs three times before TR1 fires, S2's P1 action
// sees S1 inactive, TR2 waits for S2's time.
const std::string kSfcBlockMain = Preamble("#include <dker0ste.h>\n#include <FB1.h>\n") + R"(
int main( void )
{
    const typVa fb = 64;
    _SCC_strFB1* p = ( _SCC_strFB1* )KVA_ADDRESS( fb );
    int i;
    _SCC_TB_PARAMVA[ 0 ].Va = fb;
    p->_SCC_m__S1.cuActive = 1;
    for ( i = 0; i < 3; ++i )
    {
        if ( _SCC_FB1_Code( fb + _SCC_FB1___TR1, 0 ) != 0 ) return 2;
        _SCC_FB1_Code( fb + _SCC_FB1___S1, VMO_TICEXEC_SFCSTP_N );
    }
    if ( p->_SCC_mK != 3 ) return 3;
    if ( _SCC_FB1_Code( fb + _SCC_FB1___TR1, 0 ) != 1 ) return 4;
    p->_SCC_m__S1.cuActive = 0;
    p->_SCC_m__S2.cuActive = 1;
    _SCC_FB1_Code( fb + _SCC_FB1___S2, VMO_TICEXEC_SFCSTP_P1 );
    if ( p->_SCC_mQ != 1 ) return 5;
    p->_SCC_m__S2.luTimeInfo = 500;
    if ( _SCC_FB1_Code( fb + _SCC_FB1___TR2, 0 ) != 0 ) return 6;
    p->_SCC_m__S2.luTimeInfo = 1500;
    if ( _SCC_FB1_Code( fb + _SCC_FB1___TR2, 0 ) != 1 ) return 7;
    if ( _SCC_FB1_Code( fb + _SCC_FB1___GT0, 0 ) != 1 ) return 8;
    return 0;
}
)";

// FB1 with Q, K and the members of its steps and transitions; a step
// member has the step data class when `stepClass`.
void StructuredCTest::SfcBlock(bool stepClass) { SfcBlock(stepClass, kSfcBlockChart, {}); }

// The same with the members `more` after K and the chart `chart`.
void StructuredCTest::SfcBlock(bool stepClass, const std::string& chart,
                               const std::vector<cls_gctr0typ::FieldSpec>& more) {
    std::vector<cls_gctr0typ::FieldSpec> fields = {{".Q", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_F},
                                                   {".K", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F}};
    fields.insert(fields.end(), more.begin(), more.end());
    FunctionBlock(fields);
    cls_gclb0smb* block = typeTable.FindByName("FB1");
    auto index = static_cast<int32_t>(fields.size());
    block->SetFieldCount(index + 4);
    for (const char* name : {"__S1", "__S2", "__TR1", "__TR2"}) {
        const bool step = name[2] == 'S';
        const std::string full = std::string("FB1.") + name;
        typeTable.DeclareField(0, full, typeTable.GetCount(), ACC_F,
                               typeTable.FindByName(step ? "_STEP_TYPE" : "_TRANSITION_TYPE"), block, index++, 0);
        cls_gclb0smb* field = typeTable.FindByName(full);
        if (step && !stepClass) continue;
        field->SetCode((field->GetCode() & ~MASK_DATACLASS) | (step ? DC_STEP : DC_TRANS));
    }
    block->ComputeSize();
    Source("FB1", chart);
}

TEST_F(StructuredCTest, StepsOfAnSfcFunctionBlockAreReadInItsInstance) {
    SfcBlock(true);
    EXPECT_EQ(Compile("FB1", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    const std::string c = ReadWhole(buildFolder + "FB1.c");
    EXPECT_NE(c.find("switch( SfcFbStpTrsOff )"), std::string::npos) << c;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    // The instance's layout: the steps' and transitions' offsets are their
    // members' places in it.
    std::ofstream(buildFolder + "FB1.h")
        << "typedef struct { uchar _SCC_mQ; uchar pad[ 3 ]; int32 _SCC_mK; strSteInfo _SCC_m__S1; "
           "strSteInfo _SCC_m__S2; uchar _SCC_m__TR1[ 8 ]; uchar _SCC_m__TR2[ 8 ]; } _SCC_strFB1;\n"
           "uchar _SCC_FB1_Code( typVa SfcStpTrsVa, uchar cuCodeType );\n";
    std::ofstream appli(buildFolder + "appli.h");
    appli << "#ifndef APPLI_H\n#define APPLI_H\n#include <stddef.h>\n";
    for (const char* member : {"__S1", "__S2", "__TR1", "__TR2"})
        appli << "#define _SCC_FB1_" << member << " ( ( typVa ) offsetof( _SCC_strFB1, _SCC_m" << member << " ) )\n";
    appli << "#define _SCC_FB1___GT0 ( ( typVa ) 1000 )\n"
             "extern typVa _SCC_VA_RET_SUB;\nextern strParamVa _SCC_TB_PARAMVA[ VMO_FCALL_MAXPARAM ];\n"
             "extern strParamVa _SCC_RET_PARAMVA;\n#endif\n";
    appli.close();
    CompileAndRun("FB1", kSfcBlockMain);
}

// FB1 drives its child CH (the member "__CH"; CH has the input IN and the
// step C2): S1's N action kills it and reads its status, S1's P1 action
// restarts it with a value for IN, S2's N action starts it at C2 with one,
// S2's P1 action starts it.
const std::string kSfcChildChart =
    "FUNCTION_BLOCK FB1\n"
    "TRANSITION __GT0\nFROM\nTO S1:\nEND_TRANSITION\n"
    "INITIAL_STEP S1 :\nA1 ( N );\nA2 ( P1 );\nEND_STEP\n"
    "STEP S2 :\nA3 ( N );\nA4 ( P1 );\nEND_STEP\n"
    "ACTION A1 :\n" + StBlock("GKILL(CH);\nK := GSTATUS(CH);\n") + "END_ACTION\n"
    "ACTION A2 :\n" + StBlock("GRST(CH, -7);\n") + "END_ACTION\n"
    "ACTION A3 :\n" + StBlock("GSTART(CH, C2, 5);\n") + "END_ACTION\n"
    "ACTION A4 :\n" + StBlock("GSTART(CH);\n") + "END_ACTION\n"
    "TRANSITION TR1\nFROM S1\nTO S2 :\n" + StBlock("K > 2\n") + "END_TRANSITION\n"
    "TRANSITION TR2\nFROM S2\nTO S1 :\n" + StBlock("Q\n") + "END_TRANSITION\n"
    "END_FUNCTION_BLOCK\n";

// Each action run on an instance at 64; the kernel support records the
// last control of an instance's child: its action, the child's place and
// the parameters given (the step, each value with its offset and size, the
// child's number last).
const std::string kSfcChildMain = Preamble("#include <dker0ste.h>\n#include <FB1.h>\n") + R"(
extern int evoSfcInstLastAction;
extern typVa evoSfcInstLastChild;
extern int32 evoSfcInstLastCount;

static int Run( typVa step, uchar code, int action, int32 count )
{
    _SCC_TB_PARAMVA[ 0 ].Va = 64;
    evoSfcInstLastAction = 0;
    _SCC_FB1_Code( 64 + step, code );
    if ( evoSfcInstLastAction != action || evoSfcInstLastChild != 64 + _SCC_FB1___CH ) return 0;
    if ( evoSfcInstLastCount != count ) return 0;
    return count == 0 || _SCC_TB_PARAMVA[ count - 1 ].Va == _SCC_CH;
}

int main( void )
{
    _SCC_strFB1* p = ( _SCC_strFB1* )KVA_ADDRESS( 64 );
    if ( !Run( _SCC_FB1___S1, VMO_TICEXEC_SFCSTP_N, 2, 0 ) ) return 2;
    if ( p->_SCC_mK != ( int32 )( 64 + _SCC_FB1___CH ) ) return 3;
    if ( !Run( _SCC_FB1___S1, VMO_TICEXEC_SFCSTP_P1, 6, 4 ) ) return 4;
    if ( !Run( _SCC_FB1___S2, VMO_TICEXEC_SFCSTP_N, 5, 5 ) ) return 5;
    if ( !Run( _SCC_FB1___S2, VMO_TICEXEC_SFCSTP_P1, 1, 0 ) ) return 6;
    return 0;
}
)";

TEST_F(StructuredCTest, TheChildOfAnSfcFunctionBlockIsDrivenInItsInstance) {
    for (const char* name : {"GSTART", "GKILL", "GRST"})
        PouSymbol(OBJ_X, name)->SetCode(OBJ_X | STO_G | T_BOOL);
    PouSymbol(OBJ_F, "GSTATUS")->SetCode(OBJ_F | STO_G | T_DINT);
    typeTable.DeclareStructure("CH", ACC_F,
                               {{".IN", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_W},
                                {".__C2", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_R}},
                               typeTable.GetCount());
    cls_gclb0smb* step = typeTable.FindByName("CH.__C2");
    step->SetCode((step->GetCode() & ~MASK_DATACLASS) | DC_STEP);
    PouSymbol(OBJ_B, "CH");
    SfcBlock(true, kSfcChildChart, {{".__CH", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F}});
    EXPECT_EQ(Compile("FB1", structuredC), 0);
    for (const auto& line : sink.lines) ADD_FAILURE() << line.number << " " << line.text;
    if (!HasGcc()) GTEST_SKIP() << "gcc is not installed";
    WriteAppli({"FB1"});
    std::ofstream(buildFolder + "FB1.h")
        << "typedef struct { uchar _SCC_mQ; uchar pad[ 3 ]; int32 _SCC_mK; int32 _SCC_m__CH; "
           "strSteInfo _SCC_m__S1; strSteInfo _SCC_m__S2; uchar _SCC_m__TR1[ 8 ]; uchar _SCC_m__TR2[ 8 ]; } "
           "_SCC_strFB1;\n"
           "uchar _SCC_FB1_Code( typVa SfcStpTrsVa, uchar cuCodeType );\n";
    CompileAndRun("FB1", kSfcChildMain);
}

// A step member without the step data class has no C form.
TEST_F(StructuredCTest, AStepMemberWithoutTheStepClassIsRefused) {
    SfcBlock(false);
    EXPECT_GE(Compile("FB1", structuredC), 1);
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_EQ(Numbers().front(), gcst_msg::STEP_NOT_DECLARED);
    EXPECT_NE(sink.lines.front().text.find("FB1.__S"), std::string::npos) << sink.lines.front().text;
    EXPECT_FALSE(Exists("FB1.c"));
}

TEST_F(StructuredCTest, WhatHasNoCFormIsRefusedAndLeavesNoFiles) {
    struct Case {
        const char* text;
        int32_t number;  // module * 1000 + number
    };
    const Case cases[] = {
        {"PROGRAM Prog1\n#info= IL\nLD A\nST B\n#end_info\nEND_PROGRAM\n", 9000 + gctr_msg::NOT_IN_STRUCTURED_C},
        {"PROGRAM Prog1\nA := B;\nA := ;\nEND_PROGRAM\n", 0},
    };
    for (const Case& c : cases) {
        // The files of a good compile before are not left for the failed one.
        Source("Prog1", "PROGRAM Prog1\nA := B;\nEND_PROGRAM\n");
        ASSERT_EQ(Compile("Prog1", structuredC), 0);
        ASSERT_TRUE(Exists("Prog1.c"));
        sink.lines.clear();
        Source("Prog1", c.text);
        EXPECT_GE(Compile("Prog1", structuredC), 1) << c.text;
        ASSERT_FALSE(sink.lines.empty()) << c.text;
        if (c.number) {
            EXPECT_EQ(Numbers().front(), c.number) << c.text;
            // The message names what has no C form.
            EXPECT_NE(sink.lines.front().text.find("IL code cannot be compiled"), std::string::npos)
                << sink.lines.front().text;
            EXPECT_EQ(sink.lines.front().text.find("%s"), std::string::npos) << sink.lines.front().text;
        }
        EXPECT_FALSE(Exists("Prog1.c")) << c.text;
        EXPECT_FALSE(Exists("Prog1.rcc")) << c.text;
        EXPECT_FALSE(Exists("_Scc_LocalVarFile.ic")) << c.text;
    }
}

TEST_F(StructuredCTest, WithoutSourceAccessNothingIsWritten) {
    Source("Prog1", "PROGRAM Prog1\nA := B;\nEND_PROGRAM\n");
    request.m_lSourceAccess = 0;
    Fill("Prog1", 1);
    EXPECT_EQ(driver.gctr0cmp_compile(request, &errors, structuredC, &words, nullptr), 0);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_FALSE(Exists("Prog1.c"));
    EXPECT_FALSE(Exists("Prog1.rcc"));
}

}  // namespace structured_c_test
