// A diagram translated inside a function block: what the translation
// declares becomes members of the block's instance data, and the block keeps
// the instance size the resource's symbols file of the previous build
// records (filled up with BOOLs), or the request's reserve on a first build.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "toolchain/core/Gctr_TypeTable.h"
#include "toolchain/diagram/Dft_CompilerNames.h"
#include "toolchain/diagram/Dft_Translator.h"
#include "toolchain/diagram/tests/DiagramText.h"
#include "toolchain/diagram/tests/DiagramCompileFixture.h"

namespace diagram_block_members_test {

using namespace diagram_text;
using namespace gclb;

const std::string kOperators = VELMORA_SOURCE_ROOT "/toolchain/diagram";

// The POU being compiled is the block FB1 (output Q : BOOL, local K : DINT,
// laid out in __FB1) beside the names of StCompileFixture and the block TMR.
struct DiagramInBlock : DiagramCompileFixture {
    DiagramInBlock() {
        Block();
        CompileInBlock("K");
        pou = ctx.GetPou();
        layoutType = types.FindByName("FB1");
        pou->SetOutputCount(1);
        pou->SetOutput(0, types.FindByName("FB1.Q"));
        pou->SetLocalCount(1);
        pou->SetLocal(0, types.FindByName("FB1.K"));
        layoutType->ComputeSize();
        before = layoutType->GetSize();
        root = std::filesystem::temp_directory_path() /
               ("dft_fb_" + std::to_string(getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        const std::filesystem::path folder = root / "CONF1" / "RES1";
        std::filesystem::create_directories(folder);
        request.m_strOutputFolder = folder.string() + "/";
        out = (folder / "FB1").string();
    }
    ~DiagramInBlock() override { std::filesystem::remove_all(root); }

    // The resource's symbols file records FB1 with `size`.
    void PreviousSize(int32_t size) const {
        std::ofstream(root / "CONF1" / "RES1" / "RES1_SymbolsDebug.d.xtc")
            << "[MAIN]\nTARGET=PLC\n[POU]\nP1=FB1,B," << size << ",0,0\nP2=MAIN,P,40,0,0\n[END]\n";
    }

    int32_t Translate(const std::string& diagram, Dft_CCompileSettings settings = {}) {
        settings.pouKind = Dft_CCompileSettings::FUNCTION_BLOCK;
        dft_msg::Reporter reporter;
        reporter.messages = &errors;
        reporter.window = &sink;
        reporter.pou = "FB1";
        Dft_CCompilerNames names(ctx);
        Dft_CTranslator translator;
        translator.SetSettings(settings);
        const int32_t result = translator.Translate(diagram, reporter, kOperators, out, names);
        st = translator.Text();
        return result;
    }

    cls_gclb0smb* Member(const std::string& name) const {
        int32_t offset = 0;
        return layoutType->FindField(name, offset);
    }

    cls_gclb0smb* pou = nullptr;
    cls_gclb0smb* layoutType = nullptr;
    int32_t before = 0;
    std::filesystem::path root;
    std::string out;
    std::string st;
};

TEST_F(DiagramInBlock, EdgeMemoriesInstancesAndTemporariesBecomeMembers) {
    const std::string diagram =
        Diagram(13,
                El("LPR", 1, 0, 0, 0, 1) + El("CTP", 2, 16, 0, 1, 1, "X") + El("RLD", 3, 48, 0, 1, 1, "M") +
                    El("VAR", 4, 0, 48, 0, 1, "A") + El("BOX", 5, 48, 48, 1, 1, "NEG") +
                    El("VAR", 6, 96, 48, 1, 1, "B") + El("VAR", 7, 96, 72, 1, 1, "C") +
                    El("VAR", 8, 0, 96, 0, 1, "X") + El("VAR", 9, 0, 120, 0, 1, "T") +
                    El("BOX", 10, 48, 96, 2, 1, "TMR") + El("VAR", 11, 96, 96, 1, 1, "Y") +
                    El("VAR", 12, 0, 156, 0, 1, "A") + El("VAR", 13, 96, 156, 1, 1, "fb1.K"),
                Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(4, 0, 5, 0) + Arc(5, 0, 6, 0) + Arc(5, 0, 7, 0) +
                    Arc(8, 0, 10, 0) + Arc(9, 0, 10, 1) + Arc(10, 0, 11, 0) + Arc(12, 0, 13, 0));
    ASSERT_EQ(Translate(diagram), 0) << (sink.lines.empty() ? "" : sink.lines[0].text) << sink.lines.size();
    EXPECT_EQ(st,
              "M := (X & NOT(__MEMOX_2));\n__MEMOX_2 := X;\n__EDTMPI1 := -(A);\nB := __EDTMPI1;\nC := __EDTMPI1;\n"
              "__INST10TMR(X,T);\nY := __INST10TMR.Q;\nK := A;\n__GL __LG0000;\n");

    const cls_gclb0smb* memory = Member("__MEMOX_2");
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->GetName(), "FB1.__MEMOX_2");
    EXPECT_EQ(memory->GetType(), T_BOOL);
    const cls_gclb0smb* temporary = Member("__EDTMPI1");
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->GetType(), T_DINT);
    const cls_gclb0smb* instance = Member("__INST10TMR");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetObject(), OBJ_O);
    EXPECT_EQ(instance->GetBlockType(), symbols.FindByName("TMR"));
    for (const char* name : {"__MEMOX_2", "__EDTMPI1", "__INST10TMR"})
        EXPECT_EQ(symbols.FindByName(name), nullptr) << name << " is no symbol of the POU's own";
    EXPECT_EQ(pou->GetLocalCount(), 4);
    // The layout was computed again and the block's symbol took the new size.
    EXPECT_GT(layoutType->GetSize(), before);
    EXPECT_EQ(pou->GetSize(), layoutType->GetSize());
    ExpectCompiles(st);

    // Translated again: the members are found, not declared twice.
    sink.lines.clear();
    ASSERT_EQ(Translate(diagram), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    EXPECT_EQ(pou->GetLocalCount(), 4);
}

// Each edge contact of the block keeps a member of its own. A member an
// earlier build declared for the variable's contacts together ("__MEMOX")
// is left as it is, read by nothing, and the block still translates and
// compiles.
TEST_F(DiagramInBlock, EachEdgeContactGetsItsOwnMemberBesideAnEarlierBuildsMemory) {
    Dft_CCompilerNames names(ctx);
    ASSERT_TRUE(names.DeclareVariable("__MEMOX", "BOOLEAN"));
    const std::string diagram =
        Diagram(6,
                El("LPR", 1, 0, 0, 0, 1) + El("CTP", 2, 16, 0, 1, 1, "X") + El("RLD", 3, 48, 0, 1, 1, "M") +
                    El("LPR", 4, 0, 24, 0, 1) + El("CTN", 5, 16, 24, 1, 1, "X") + El("RLD", 6, 48, 24, 1, 1, "M"),
                Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(4, 0, 5, 0) + Arc(5, 0, 6, 0));
    ASSERT_EQ(Translate(diagram), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    EXPECT_EQ(st,
              "M := (X & NOT(__MEMOX_2));\n__MEMOX_2 := X;\nM := (NOT(X) & (__MEMOX_5));\n__MEMOX_5 := X;\n"
              "__GL __LG0000;\n");
    for (const char* name : {"__MEMOX", "__MEMOX_2", "__MEMOX_5"}) {
        const cls_gclb0smb* member = Member(name);
        ASSERT_NE(member, nullptr) << name;
        EXPECT_EQ(member->GetType(), T_BOOL) << name;
    }
    ExpectCompiles(st);
}

// A fan-out of an array output becomes a member of the output's shape.
TEST_F(DiagramInBlock, ArrayTemporaryIsAnArrayMember) {
    ArrayOutputBlock();
    const std::string diagram =
        Diagram(4,
                El("VAR", 1, 0, 0, 0, 1, "A") + El("BOX", 2, 48, 0, 1, 1, "FA1") + El("VAR", 3, 96, 0, 1, 1, "ARR") +
                    El("VAR", 4, 96, 24, 1, 1, "ARR2"),
                Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(2, 0, 4, 0));
    ASSERT_EQ(Translate(diagram), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    EXPECT_EQ(st, "FA1(A);\n__EDTMPI1 := FA1.OUT;\nARR := __EDTMPI1;\nARR2 := __EDTMPI1;\n__GL __LG0000;\n");
    const cls_gclb0smb* temporary = Member("__EDTMPI1");
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->GetObject(), OBJ_A);
    EXPECT_EQ(temporary->GetLowBound(0), 1);
    EXPECT_EQ(temporary->GetHighBound(0), 10);
    EXPECT_EQ(temporary->GetTypeSymbol(), types.FindByName("DINT"));
    EXPECT_EQ(layoutType->GetSize(), before + 40);
}

// With parameter memory every block output is kept in a "__MO_" variable;
// one of an array has no list of memories and is a member of the output's
// shape, as a fan-out temporary is, not a single value of its elements'
// type.
TEST_F(DiagramInBlock, AParameterMemoryOfAnArrayOutputIsAnArrayMember) {
    ArrayOutputBlock();
    const std::string diagram =
        Diagram(3, El("VAR", 1, 0, 0, 0, 1, "A") + El("BOX", 2, 48, 0, 1, 1, "FA1") + El("VAR", 3, 96, 0, 1, 1, "ARR"),
                Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0));
    Dft_CCompileSettings settings;
    settings.parameterMemory = settings.reserve = true;
    ASSERT_EQ(Translate(diagram, settings), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    EXPECT_EQ(st, "FA1(A);\n__MO_2 := FA1.OUT;\nARR := __MO_2;\n__GL __LG0000;\n");
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    const cls_gclb0smb* memory = Member("__MO_2");
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->GetObject(), OBJ_A);
    EXPECT_EQ(memory->GetHighBound(0), 10);
    EXPECT_EQ(memory->GetTypeSymbol(), types.FindByName("DINT"));
}

// A structure output has no diagram type name: its fan-out temporary and its
// parameter memory are members of the output's structure, not BOOLs.
TEST_F(DiagramInBlock, TheVariablesOfAStructureOutputAreOfItsStructure) {
    Structure();
    cls_gclb0smb* point = types.FindByName("POINT");
    types.DeclareStructure("FBS", ACC_F, {{".IN", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_W}},
                           types.GetCount());
    cls_gclb0smb* fbs = types.FindByName("FBS");
    fbs->SetFieldCount(2);
    types.DeclareField(0, "FBS.OUT", types.GetCount(), ACC_R, point, fbs, 1, 0);
    fbs->ComputeSize();
    BlockAndInstance("FBS", "FS1", types.FindByName("FBS.OUT"));
    Var("P2", 0)->SetTypeSymbol(point);
    const std::string fanOut =
        Diagram(4,
                El("VAR", 1, 0, 0, 0, 1, "A") + El("BOX", 2, 48, 0, 1, 1, "FS1") + El("VAR", 3, 96, 0, 1, 1, "P") +
                    El("VAR", 4, 96, 24, 1, 1, "P2"),
                Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(2, 0, 4, 0));
    const std::string memory =
        Diagram(3, El("VAR", 1, 0, 0, 0, 1, "A") + El("BOX", 2, 48, 0, 1, 1, "FS1") + El("VAR", 3, 96, 0, 1, 1, "P"),
                Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0));
    Dft_CCompileSettings withMemory;
    withMemory.parameterMemory = withMemory.reserve = true;
    const struct {
        const std::string& diagram;
        Dft_CCompileSettings settings;
        const char* member;
    } cases[] = {{fanOut, {}, "__EDTMP1"}, {memory, withMemory, "__MO_2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        sink.lines.clear();
        ASSERT_EQ(Translate(c.diagram, c.settings), 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
        EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
        const cls_gclb0smb* variable = Member(c.member);
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->GetTypeSymbol(), point);
        EXPECT_EQ(variable->GetSize(), point->GetSize());
    }
}

// Built-in functions typed like operators are operators of the table, all
// but SUB_DATE_DATE; an instance member of the block is an instance.
TEST_F(DiagramInBlock, BuiltInFunctionsAndTheBlocksOwnInstances) {
    for (const char* name : {"SUB_DATE_DATE", "ANY_TO_REAL"}) {
        cls_gclb0smb* f = Function(name, T_REAL, {});
        f->SetCode(f->GetCode() | ORG_SYS);
    }
    Dft_CCompilerNames names(ctx);
    EXPECT_EQ(names.KindOfBlock("SUB_DATE_DATE"), Dft_ISymbols::FUNCTION);
    EXPECT_EQ(names.KindOfBlock("ANY_TO_REAL"), Dft_ISymbols::NONE);
    EXPECT_EQ(names.KindOfBlock("F1"), Dft_ISymbols::FUNCTION);
    EXPECT_EQ(names.KindOfBlock("__INST3TMR"), Dft_ISymbols::NONE);
    ASSERT_TRUE(names.DeclareInstance("__INST3TMR", "TMR"));
    EXPECT_EQ(names.KindOfBlock("__INST3TMR"), Dft_ISymbols::FB_INSTANCE);
    EXPECT_EQ(names.OutputName("__INST3TMR", 0), "Q");
}

// The block's size against the previous build's record or the reserve.
struct ReserveCase {
    const char* what;
    int32_t previous;  // bytes beyond the block's size before; -1: no symbols file
    bool reserve;
    int32_t reserveSize;
    bool stringMemory;  // the memory is a STRING, else a DINT
    bool simulator;
    int32_t result;
    const char* member;      // the memory member declared, or null
    int32_t fillerHigh;      // the filler's upper bound, -1 none
    bool exceeded;           // message 65
};

struct BlockReserveTest : DiagramInBlock, ::testing::WithParamInterface<ReserveCase> {};

TEST_P(BlockReserveTest, KeepsTheRecordedSize) {
    const ReserveCase& c = GetParam();
    DiagramInBlock& f = *this;
    if (c.previous >= 0) f.PreviousSize(f.before + c.previous);
    // DINT: A through NEG into B; STRING: S through "1 gain" into S.
    const std::string diagram =
        c.stringMemory ? Diagram(3,
                                 El("VAR", 1, 0, 0, 0, 1, "S") + El("BOX", 2, 48, 0, 1, 1, "1 gain") +
                                     El("VAR", 3, 96, 0, 1, 1, "S"),
                                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0))
                       : Diagram(3,
                                 El("VAR", 1, 0, 0, 0, 1, "A") + El("BOX", 2, 48, 0, 1, 1, "NEG") +
                                     El("VAR", 3, 96, 0, 1, 1, "B"),
                                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0));
    Dft_CCompileSettings settings;
    settings.parameterMemory = settings.reserve = c.reserve;
    settings.reserveSize = c.reserveSize;
    settings.simulator = c.simulator;
    EXPECT_EQ(f.Translate(diagram, settings), c.result);
    EXPECT_EQ(f.Member("__MO_2") != nullptr, c.member != nullptr);
    const bool reported = !f.sink.lines.empty() && f.sink.lines[0].number == 65 && f.sink.lines[0].module == 7;
    EXPECT_EQ(reported, c.exceeded) << (f.sink.lines.empty() ? "" : f.sink.lines[0].text);
    if (c.exceeded) {
        ASSERT_EQ(f.sink.lines.size(), 1u);
        EXPECT_NE(f.sink.lines[0].text.find("FB1"), std::string::npos) << f.sink.lines[0].text;
    }
    const cls_gclb0smb* filler = f.Member("__MO_BPARAM");
    ASSERT_EQ(filler != nullptr, c.fillerHigh >= 0);
    if (filler != nullptr) {
        EXPECT_EQ(filler->GetLowBound(0), 0);
        EXPECT_EQ(filler->GetHighBound(0), c.fillerHigh);
        const cls_gclb0smb* array = f.types.FindByName("__MO_BARRAY_FB1");
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->GetObject(), OBJ_A);
        EXPECT_EQ(array->GetTypeSymbol(), f.types.FindByName("BOOL"));
    }
    if (c.previous >= 0 && c.result == 0 && !c.simulator) {
        EXPECT_EQ(f.layoutType->GetSize(), f.before + c.previous) << "the recorded size is kept";
    }
    EXPECT_EQ(std::filesystem::exists(f.out + ".fmo"), c.reserve && c.result == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockReserveTest,
    ::testing::Values(
        ReserveCase{"smaller than recorded, no reserve", 8, false, 0, false, false, 0, nullptr, 7, false},
        ReserveCase{"a new DINT memory, then the rest", 8, true, 0, false, false, 0, "__MO_2", 3, false},
        ReserveCase{"a STRING beyond the room left", 100, true, 0, true, false, 1, nullptr, 99, true},
        ReserveCase{"a STRING beyond the room left on the simulator", 100, true, 0, true, true, 0, "__MO_2", -1,
                    false},
        ReserveCase{"first build: the reserve is filled", -1, true, 16, false, false, 0, "__MO_2", 15, false},
        ReserveCase{"first build without reserve", -1, false, 16, false, false, 0, nullptr, -1, false}));

}  // namespace diagram_block_members_test
