// The C code of SFC POUs: the dispatcher of steps and transitions and the
// control of child SFCs.
#include "toolchain/codegen/Gcsc_Sfc.h"
#include "toolchain/codegen/Gcsc_SourceFile.h"
#include "toolchain/codegen/tests/SccFixture.h"

using namespace gclb;

namespace {

using SccSfcTest = SccFixture;

// Writes a dispatcher for the chart SEQ to a temporary C file and gives the file's text. The three
// cases cover what the tests tell apart: a step, a transition with code, and a transition whose
// last argument is true, which gets the constant result 1 and no call to a code function.
std::string Dispatcher(bool functionBlock) {
    const std::string path = ::testing::TempDir() + "scc_sfc_dispatcher.c";
    {
        // The inner block destroys the dispatcher and then the file object before the path is read
        // back, so nothing written is still held by the writer. EXPECT is used on Open because
        // ASSERT cannot stand in a function that returns a value.
        gcsc0scc_CSourceFile file;
        EXPECT_TRUE(file.Open(path));
        gcsc0scc_CSfcSwitch dispatcher(file, functionBlock, "SEQ");
        dispatcher.AddCase().Build("SEQ", "S1", GCSC_CASE_STEP, false);
        dispatcher.AddCase().Build("SEQ", "T1", GCSC_CASE_TRANSITION, false);
        dispatcher.AddCase().Build("SEQ", "__GT0", GCSC_CASE_TRANSITION, true);
        dispatcher.Write();
    }
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

TEST_F(SccSfcTest, TheDispatcherRunsStepActionsAndTransitions) {
    // Both forms share this switch. A step nests a second switch on the code type, with P1, N and
    // P0 each calling a function of their own; an unknown element or code type gives 0.
    const std::string cases =
        "\tswitch( SfcStpTrsVa ) \n\t{\n"
        "\t\tcase _SCC_SEQ_S1 :\n"
        "\t\t\tswitch( cuCodeType ) \n\t\t\t{\n"
        "\t\t\t\tcase VMO_TICEXEC_SFCSTP_P1 :\n"
        "\t\t\t\t\tcuResult = _SCC_SEQ_P1_S1_Code();\n"
        "\t\t\t\t\tbreak;\n"
        "\t\t\t\tcase VMO_TICEXEC_SFCSTP_N  :\n"
        "\t\t\t\t\tcuResult = _SCC_SEQ_N_S1_Code();\n"
        "\t\t\t\t\tbreak;\n"
        "\t\t\t\tcase VMO_TICEXEC_SFCSTP_P0 :\n"
        "\t\t\t\t\tcuResult = _SCC_SEQ_P0_S1_Code();\n"
        "\t\t\t\t\tbreak;\n"
        "\t\t\t\tdefault :\n\t\t\t\t\tcuResult = ( uchar ) 0;\n\t\t\t\t\tbreak;\n\n"
        "\t\t\t}\n"
        "\t\t\tbreak;\n"
        "\t\tcase _SCC_SEQ_T1 :\n"
        "\t\t\tcuResult = _SCC_SEQ_T1_Code();\n"
        "\t\t\tbreak;\n"
        "\t\tcase _SCC_SEQ___GT0 :\n"
        "\t\t\tcuResult = ( uchar ) 1;\n"
        "\t\t\tbreak;\n"
        "\t\tdefault :\n\t\t\tcuResult = ( uchar ) 0;\n\t\t\tbreak;\n\n"
        "\t}\n"
        "\treturn( cuResult );\n";
    EXPECT_EQ(Dispatcher(false), "\tuchar cuResult;\n\n\n" + cases);

    std::string block = cases;
    // Just the switch operand differs in a function block: the address less the instance pointer
    // taken from parameter 0. The 11 is the length of SfcStpTrsVa, which occurs once in the text.
    block.replace(block.find("SfcStpTrsVa"), 11, "SfcFbStpTrsOff");
    EXPECT_EQ(Dispatcher(true),
              "\tuchar cuResult;\n\ttypVa _SCC_SEQ___SEQ, SfcFbStpTrsOff;\n\n"
              "\t_SCC_SEQ___SEQ = _SCC_TB_PARAMVA[ 0 ].Va;\n"
              "\tSfcFbStpTrsOff = SfcStpTrsVa - _SCC_SEQ___SEQ;\n\n" +
                  block);
}

// Control operators such as GKILL write their call straight to the file, while GSTATUS yields a
// value and so stays in the expression list, to be used inside a statement.
TEST_F(SccSfcTest, ChildSfcControl) {
    cls_gclb0smb* child = Local("CHILD", T_CHILD);
    gen->GenSfcControl(*Keyword("GKILL"), *child);
    gen->GenSfcControl(*Keyword("GSTATUS"), *child);
    EXPECT_EQ(gen->GetHeadText(), "pdfSfcStatusGet( ");
    EXPECT_EQ(gen->GetTailText(), " )");
    size_t pieces = 0;
    for (auto p = gen->GetHeadPosition(); p != gen->EndPosition(); p = gen->NextPosition(p))
        ++pieces;
    // The count takes in the head and tail texts checked above, so three pieces lie between them.
    EXPECT_EQ(pieces, 5u);
    gen->ClearExpressions();
    // With no parameters and a null last argument no start function is called; the output has a
    // lone ";" between the kill and the freeze.
    gen->GenSfcStartExt(*Keyword("GSTART"), *child, {}, nullptr);

    // From here the calls take their instance forms, which address the child as the instance
    // pointer _SCC_FB1___FB1 plus the child's offset.
    gen->SetFbMode(1);
    gen->SetPouName("FB1");
    gen->GenSfcControl(*Keyword("GFREEZE"), *child);
    gen->GenSfcControl(*Keyword("GRESTART"), *child);
    cls_gclb0smb* three = Constant("__CDINT00000003", T_DINT, "3");
    cls_gclb0smb* level = Global("level", T_DINT);
    // The order of the slots matters: level lands in slot 1 behind a constant 3, and the child
    // itself takes the last slot, 4, so the count passed is 5.
    gen->GenSfcStartExt(*Keyword("GSTART"), *child, {{level, three, three}}, three);
    EXPECT_EQ(Written(),
              "evoSfcKill( ( uint16 )_SCC_CHILD );\n"
              ";\n"
              "evoSfcInstFreeze( _SCC_FB1___FB1 + _SCC_FB1___CHILD );\n"
              "evoSfcInstReStart( _SCC_FB1___FB1 + _SCC_FB1___CHILD );\n"
              "_SCC_TB_PARAMVA[ 0 ].Va = KBF_DINT( _SCC___CDINT00000003 );\n"
              "_SCC_TB_PARAMVA[ 1 ].Va = KBF_DINT( _SCC_level );\n"
              "_SCC_TB_PARAMVA[ 2 ].Va = KBF_DINT( _SCC___CDINT00000003 );\n"
              "_SCC_TB_PARAMVA[ 3 ].Va = KBF_DINT( _SCC___CDINT00000003 );\n"
              "_SCC_TB_PARAMVA[ 4 ].Va = _SCC_CHILD;\n"
              "evoSfcInstStartExt( _SCC_FB1___FB1 + _SCC_FB1___CHILD, _SCC_TB_PARAMVA, 5 );\n");
}

TEST_F(SccSfcTest, AStepOperandRefreshesItsTimeFirst) {
    cls_gclb0smb* step = Global("S1", T_NIL | DC_STEP);
    // The operand text is empty here; what counts is the side effect, a statement already in the
    // file that refreshes luTimeInfo before any later statement reads it.
    EXPECT_EQ(gen->OperandText(*step), "");
    EXPECT_EQ(Written(),
              "( ( strSteInfo * )KVA_ADDRESS( _SCC_S1 ) )->luTimeInfo = steTimeRead( _SCC_S1 );\n");
}

}  // namespace
