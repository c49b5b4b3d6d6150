// The flow-chart translation: the structure check, the ST code of the
// chart's objects, and the SFC program around it. Expected texts follow the
// generated forms line by line.
#include "toolchain/core/Tov_Output.h"
#include "toolchain/core/tests/CoreFixture.h"
#include "toolchain/sfc/Dfc_Messages.h"
#include "toolchain/sfc/Dfc_SfcWriter.h"
#include "toolchain/sfc/Dfc_StWriter.h"
#include "shared/poutext/DSI_Records.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace {

struct FcTranslateTest : CoreFixture {
    DSI_CFcObject* Add(int16_t kind, const std::string& label, int32_t number, const std::string& name = "",
                       const std::string& code = "", int16_t language = DSI_LANGUAGE_ST) {
        DSI_CFcObject& o = store.emplace_back();
        o.PutKind(kind);
        o.PutLabel(label);
        o.PutNumber(number);
        o.PutName(name);
        o.PutCode(code);
        o.PutLanguage(language);
        objects.push_back(&o);
        return &o;
    }
    static void Link(DSI_CFcObject* from, DSI_CFcObject* to, int32_t branch = 1) {
        DSI_CLinkPoint out, in;
        out.PutObject(to);
        out.PutTestResult(branch);
        in.PutObject(from);
        from->GetOutLinks().push_back(out);
        to->GetInLinks().push_back(in);
    }
    int32_t Translate(Dfc_CStWriter& writer) { return writer.Translate(objects, "Tank"); }
    int32_t Check(bool endRequired = false) {
        return Dfc_CCheck(&symbols, &sink, &errors, endRequired).Check("Tank", objects);
    }
    std::vector<int32_t> Numbers() const {
        std::vector<int32_t> numbers;
        for (const Tov_OutputLine& l : sink.lines) numbers.push_back(l.module * 1000 + l.number);
        return numbers;
    }

    std::deque<DSI_CFcObject> store;
    std::vector<DSI_CFcObject*> objects;
};


TEST_F(FcTranslateTest, BeginStepEnd) {
    DSI_CFcObject* begin = Add(DSI_FC_BEGIN, "BEGIN01", 1, "Start");
    DSI_CFcObject* step = Add(DSI_FC_STEP, "S1", 2, "Fill", "X := 1;\n");
    DSI_CFcObject* end = Add(DSI_FC_END, "END03", 3, "Stop");
    Link(begin, step);
    Link(step, end);
    EXPECT_EQ(Check(), 0);
    Dfc_CStWriter writer(&types, &symbols, &sink, &errors);
    ASSERT_EQ(Translate(writer), 0);
    EXPECT_EQ(writer.m_strStart, "__FCPTank := TRUE;\n__ORKFCBEGIN := TRUE;\n__ORKFCEND := FALSE;\n");
    EXPECT_EQ(writer.m_strEnd, "__FCPTank := FALSE;\n");
    EXPECT_EQ(writer.m_strCondition, "__ORKFCEND;\n");
    EXPECT_EQ(writer.m_strCycle,
              "if __ORKFCBEGIN then __GJ __LG_BEGIN1; end_if;\n"
              "__ORKFCM_S2 := FALSE;\n"
              "if __ORKFCEND then __GJ __LG_END3; end_if;\n"
              "if __ORKFC_S2 then __GJ __LG_S2; end_if;\n"
              "return;\n"
              "\n"
              "__GL __LG_BEGIN1;\n"
              "__ORKFCBEGIN := FALSE;\n"
              "__GJ __LG_S2;\n"
              "\n"
              "__GL __LG_S2;\n"
              "__ORKFC_S2 := TRUE;\n"
              "if __ORKFCM_S2 then return; end_if;\n"
              "__ORKFCM_S2 := TRUE;\n"
              "(*#block=S,2,Fill*)\n"
              "(*#line=1*)\n"
              "X := 1;\n"
              "__ORKFC_S2 := FALSE;\n"
              "__GJ __LG_END3;\n"
              "\n"
              "__GL __LG_END3;\n"
              "__ORKFCEND := TRUE;\n"
              "return;\n");
    // The generated variables are BOOL locals of the POU.
    for (const char* name : {"__FCPTank", "__ORKFCBEGIN", "__ORKFCM_S2", "__ORKFC_S2", "__ORKFCEND"}) {
        const cls_gclb0smb* v = symbols.FindByName(name);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_EQ(v->GetType(), gclb::T_BOOL) << name;
        EXPECT_GT(v->GetSize(), 0) << name;
    }
}

// An item's name is free text: blanks stay, and a "*)" in it does not end
// the position comment that carries it, nor opens another.
TEST_F(FcTranslateTest, AStepNameWithBlanksAndACommentEndStaysInsideItsComment) {
    DSI_CFcObject* begin = Add(DSI_FC_BEGIN, "BEGIN01", 1);
    DSI_CFcObject* step = Add(DSI_FC_STEP, "S1", 2, "Fill (*the tank*) now", "X := 1;\n");
    DSI_CFcObject* end = Add(DSI_FC_END, "END03", 3);
    Link(begin, step);
    Link(step, end);
    Dfc_CStWriter writer(&types, &symbols, &sink, &errors);
    ASSERT_EQ(Translate(writer), 0);
    EXPECT_NE(writer.m_strCycle.find("(*#block=S,2,Fill ( *the tank* ) now*)\n(*#line=1*)\nX := 1;\n"),
              std::string::npos)
        << writer.m_strCycle;
}

TEST_F(FcTranslateTest, AnEndThatNothingReachesNeverEndsTheChart) {
    DSI_CFcObject* begin = Add(DSI_FC_BEGIN, "BEGIN01", 1);
    DSI_CFcObject* step = Add(DSI_FC_STEP, "S1", 2, "Loop");
    Add(DSI_FC_END, "END03", 3);
    Link(begin, step);
    Link(step, step);
    Dfc_CStWriter writer(&types, &symbols, &sink, &errors);
    ASSERT_EQ(Translate(writer), 0);
    EXPECT_EQ(writer.m_strCondition, "FALSE;\n");
    EXPECT_EQ(writer.m_strStart, "__FCPTank := TRUE;\n__ORKFCBEGIN := TRUE;\n");
    EXPECT_EQ(writer.m_strCycle.find("__LG_END"), std::string::npos);
    // The loop back to the step adds only the jump to its label.
    const std::string tail = "__ORKFC_S2 := FALSE;\n__GJ __LG_S2;\n\n";
    ASSERT_GE(writer.m_strCycle.size(), tail.size());
    EXPECT_EQ(writer.m_strCycle.substr(writer.m_strCycle.size() - tail.size()), tail);
}

TEST_F(FcTranslateTest, ATestJumpsByItsBranchLinks) {
    for (const int32_t firstIsYes : {1, 0}) {
        store.clear();
        objects.clear();
        DSI_CFcObject* begin = Add(DSI_FC_BEGIN, "BEGIN01", 1);
        DSI_CFcObject* test = Add(DSI_FC_TEST, "T1", 2, "Full", "Level > 90\n");
        DSI_CFcObject* a = Add(DSI_FC_STEP, "S1", 3, "A");
        DSI_CFcObject* b = Add(DSI_FC_STEP, "S2", 4, "B");
        Link(begin, test);
        Link(test, a, firstIsYes);
        Link(test, b, 1 - firstIsYes);
        Link(a, test);
        Link(b, test);
        Dfc_CStWriter writer(&types, &symbols, &sink, &errors);
        ASSERT_EQ(Translate(writer), 0);
        const std::string yes = firstIsYes ? "__LG_S3" : "__LG_S4", no = firstIsYes ? "__LG_S4" : "__LG_S3";
        const std::string expected = "__ORKFCM_T2 := TRUE;\n__FCTEST2 := \n(*#block=T,2,Full*)\n(*#line=1*)\n"
                                     "Level > 90\n;\n__ORKFC_T2 := FALSE;\nif __FCTEST2 then __GJ " + yes +
                                     ";\n else __GJ " + no + "; end_if;\n__GL __LG_S3;\n";
        EXPECT_NE(writer.m_strCycle.find(expected), std::string::npos) << firstIsYes << "\n" << writer.m_strCycle;
        EXPECT_NE(symbols.FindByName("__FCTEST2"), nullptr);
    }
}

TEST_F(FcTranslateTest, StructureFaults) {
    // Without BEGIN: one error and no message.
    Add(DSI_FC_STEP, "S1", 2);
    EXPECT_EQ(Check(), 1 + 2);  // and the step's two missing links
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{11001, 11002}));

    for (const int32_t branch : {1, 0}) {
        sink.lines.clear();
        store.clear();
        objects.clear();
        DSI_CFcObject* begin = Add(DSI_FC_BEGIN, "BEGIN01", 1);
        DSI_CFcObject* test = Add(DSI_FC_TEST, "T1", 2);
        DSI_CFcObject* step = Add(DSI_FC_STEP, "S1", 3);
        Link(begin, test);
        Link(test, step, branch);
        Link(step, test);
        EXPECT_EQ(Check(), 1);
        EXPECT_EQ(Numbers(), std::vector<int32_t>{branch ? 11005 : 11006});
    }

    // A required END with an outgoing link; a subprogram without links
    // that calls no POU of the build.
    sink.lines.clear();
    store.clear();
    objects.clear();
    DSI_CFcObject* begin = Add(DSI_FC_BEGIN, "BEGIN01", 1);
    DSI_CFcObject* step = Add(DSI_FC_STEP, "S1", 2);
    DSI_CFcObject* end = Add(DSI_FC_END, "END03", 3);
    Add(DSI_FC_SUBPROGRAM, "U1", 4, "Clean");
    Link(begin, step);
    Link(step, end);
    Link(end, step);
    EXPECT_EQ(Check(true), 4);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{11001, 11002, 11007, 11003}));
    EXPECT_NE(sink.lines[2].text.find("called from Tank"), std::string::npos) << sink.lines[2].text;
    // Not required, the END is not checked.
    sink.lines.clear();
    EXPECT_EQ(Check(false), 3);
}

TEST_F(FcTranslateTest, TheSfcProgram) {
    EXPECT_EQ(DFC_SfcText("Tank", "A1\n", "A2\n", "A3\n", "C;\n"),
              "PROGRAM Tank\n"
              "TRANSITION __GT0 \nFROM TO __GS1 :\nEND_TRANSITION\n\n"
              "INITIAL_STEP __GS1:\n__GA1(P1);\nEND_STEP\n\n"
              "TRANSITION __GT1 \nFROM __GS1 TO __GS2 :\nEND_TRANSITION\n\n"
              "STEP __GS2:\n__GA2(N);\nEND_STEP\n\n"
              "TRANSITION __GT2 \nFROM __GS2 TO __GS3 :\n C;\nEND_TRANSITION\n\n"
              "STEP __GS3:\n__GA3(P1);\nEND_STEP\n\n"
              "ACTION __GA1:\nA1\nEND_ACTION\n\n"
              "ACTION __GA2:\nA2\nEND_ACTION\n\n"
              "ACTION __GA3:\nA3\nEND_ACTION\n\n"
              "\nEND_PROGRAM");
}

TEST_F(FcTranslateTest, TheOutputFileOfAMissingFolderIsNotOpened) {
    const std::string path = ::testing::TempDir() + "no_such_folder_fc/Tank._st";
    for (const char* key : {"", "secret"}) {
        FcTranslationFile file;
        EXPECT_EQ(file.OpenForWrite(path, key), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FcTranslateTest, EveryNumberHasAText) {
    for (int32_t number : dfc_msg::Numbers()) {
        std::string text;
        EXPECT_NE(errors.GetModuleText(dfc_msg::MODULE, number, text), 0) << number;
    }
}

}  // namespace
