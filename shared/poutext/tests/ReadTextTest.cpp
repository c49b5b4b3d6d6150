// The semantic pass over plain-code and SFC texts, and the refusals of the
// shared reading steps (control bytes, grammar).
#include <gtest/gtest.h>

#include <thread>
#include <tuple>
#include <vector>

#include "shared/poutext/tests/PouTextFixture.h"

namespace {

using poutext_test::Names;
using poutext_test::ReadText;

TEST(ReadTextTest, PlainCodeLosesItsIndentation) {
    auto r = ReadText("PROGRAM P\n    x := 1;\nEND_PROGRAM\n");
    ASSERT_EQ(r->result, DSI_READ_DONE);
    ASSERT_NE(r->Header(), nullptr);
    EXPECT_EQ(r->Header()->GetLanguage(), DSI_LANGUAGE_ST);
    EXPECT_EQ(r->Header()->GetKind(), DSI_POU_PROGRAM);
    EXPECT_EQ(r->Header()->GetName(), "P");
    ASSERT_EQ(r->Size(), 2u);
    const auto* code = r->At<DSI_CPouCode>(1);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->GetText(), "x := 1;\n");
    EXPECT_EQ(code->GetHeadingLines(), 1);
}

TEST(ReadTextTest, TransitionListsLinkTheSteps) {
    auto r = ReadText(
        "PROGRAM P\n"
        "STEP S1 : END_STEP\nSTEP S2 : END_STEP\nSTEP S3 : END_STEP\n"
        "TRANSITION T1 FROM (S1, S2) TO S3 : END_TRANSITION\n"
        "TRANSITION T2 FROM TO : END_TRANSITION\n"
        "END_PROGRAM\n");
    ASSERT_EQ(r->result, DSI_READ_DONE);
    EXPECT_EQ(r->Header()->GetLanguage(), DSI_LANGUAGE_SFC);
    ASSERT_EQ(r->Size(), 6u);
    const auto* t1 = r->At<DSI_CTransRecord>(4);
    const auto* t2 = r->At<DSI_CTransRecord>(5);
    ASSERT_TRUE(t1 && t2);
    EXPECT_EQ(Names(t1->GetPrevious()), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(Names(t1->GetNext()), (std::vector<std::string>{"S3"}));
    EXPECT_EQ(Names(t2->GetPrevious()), (std::vector<std::string>{""}));
    EXPECT_EQ(Names(t2->GetNext()), (std::vector<std::string>{""}));
    EXPECT_EQ(Names(r->At<DSI_CStepRecord>(1)->GetNext()), (std::vector<std::string>{"T1"}));
    EXPECT_EQ(Names(r->At<DSI_CStepRecord>(2)->GetNext()), (std::vector<std::string>{"T1"}));
    EXPECT_EQ(Names(r->At<DSI_CStepRecord>(3)->GetPrevious()), (std::vector<std::string>{"T1"}));
    EXPECT_TRUE(r->At<DSI_CStepRecord>(3)->GetNext()->empty());
}

TEST(ReadTextTest, AssociationWithoutActionGivesBooCode) {
    auto r = ReadText("PROGRAM P\nSTEP S1 : A(D,T#5s); END_STEP\nEND_PROGRAM\n");
    ASSERT_EQ(r->result, DSI_READ_DONE);
    const auto* s1 = r->At<DSI_CStepRecord>(1);
    ASSERT_NE(s1, nullptr);
    ASSERT_EQ(s1->GetAssociations()->size(), 1u);
    EXPECT_EQ(s1->GetAssociations()->at(0).GetQualifier(), "D,T#5s");
    EXPECT_EQ(s1->GetAssociations()->at(0).GetActionName(), "A");
    ASSERT_EQ(s1->GetCodeRecords().size(), 1u);
    const DSI_CSfcCode& code = s1->GetCodeRecords()[0];
    EXPECT_EQ(code.GetLanguage(), DSI_LANGUAGE_BOO);
    EXPECT_EQ(code.GetCode(), "");
    EXPECT_EQ(code.GetQualifier(), "D,T#5s");
    EXPECT_EQ(code.GetActionName(), "A");
}

TEST(ReadTextTest, CoordBlockSetsThePositionWithoutASpan) {
    auto r = ReadText(
        "PROGRAM P\nSTEP S1 :\n#info= COORD\n[ 48 , 12 ]\n#end_info\nEND_STEP\nEND_PROGRAM\n");
    const auto* s1 = r->At<DSI_CStepRecord>(1);
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->GetX(), 48);
    EXPECT_EQ(s1->GetY(), 12);
    EXPECT_TRUE(s1->GetSpans().empty());
    EXPECT_EQ(s1->GetName(), "S1");
    EXPECT_FALSE(s1->IsInitial());
}

TEST(ReadTextTest, InfoBlockOfATransitionGivesSpanAndCode) {
    auto r = ReadText(
        "PROGRAM P\nTRANSITION T1 FROM S1 TO S2 :\n#info= ST\nA AND   \n  "
        "B\n#end_info\nEND_TRANSITION\n"
        "TRANSITION T2 FROM S2 TO S1 : C END_TRANSITION\nEND_PROGRAM\n");
    const auto* t1 = r->At<DSI_CTransRecord>(1);
    const auto* t2 = r->At<DSI_CTransRecord>(2);
    ASSERT_TRUE(t1 && t2);
    ASSERT_EQ(t1->GetSpans().size(), 1u);
    EXPECT_EQ(t1->GetSpans()[0].GetFirstLine(), 3);
    EXPECT_EQ(t1->GetSpans()[0].GetLastLine(), 6);
    EXPECT_EQ(t1->GetSpans()[0].GetLanguageWord(), "ST");
    ASSERT_EQ(t1->GetCodeRecords().size(), 1u);
    EXPECT_EQ(t1->GetCodeRecords()[0].GetCode(), "A AND\n  B\n");
    // A condition on the header line lies on no line of its own.
    ASSERT_EQ(t2->GetCodeRecords().size(), 1u);
    EXPECT_EQ(t2->GetCodeRecords()[0].GetCode(), "");
}

TEST(ReadTextTest, ActionsAfterTheStepsAreReadFirst) {
    auto r = ReadText(
        "PROGRAM P\nSTEP S1 : A(N); B(S);\n#info= ST\nstep1;\n#end_info\nEND_STEP\n"
        "ACTION A :\n#info= ST\naction1;\n#end_info\nEND_ACTION\n"
        "ACTION B :\n#info= COMMENT\n  note  \n#end_info\n#info= IL\nLD "
        "x\n#end_info\nEND_ACTION\nEND_PROGRAM\n");
    ASSERT_EQ(r->result, DSI_READ_DONE);
    ASSERT_EQ(r->pass.GetActionList().size(), 2u);
    EXPECT_EQ(r->Action(0).GetCodeRecords().at(0).GetCode(), "action1;\n");
    EXPECT_EQ(r->Action(1).GetTextRecords().at(0).GetText(), "  note  \n");
    const auto* s1 = r->At<DSI_CStepRecord>(1);
    ASSERT_NE(s1, nullptr);
    const auto& codes = s1->GetCodeRecords();
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes[0].GetCode(), "step1;\n");
    EXPECT_EQ(codes[0].GetActionName(), "");
    EXPECT_EQ(codes[1].GetCode(), "action1;\n");
    EXPECT_EQ(codes[1].GetQualifier(), "N");
    EXPECT_EQ(codes[2].GetLanguage(), DSI_LANGUAGE_IL);
    EXPECT_EQ(codes[2].GetCode(), "LD x\n");
    EXPECT_EQ(codes[2].GetQualifier(), "S");
    ASSERT_EQ(s1->GetTextRecords().size(), 1u);
    EXPECT_EQ(s1->GetTextRecords()[0].GetOwnerName(), "B");
    EXPECT_EQ(s1->GetTextRecords()[0].GetOwnerKind(), DSI_SFC_ACTION);
}

TEST(ReadTextTest, BlockNestedInAnInfoBlockIsItsContent) {
    auto r = ReadText(
        "PROGRAM P\nACTION A :\n#info= RVL\nBOF\n#info= "
        "ID_MAX\nNextId=3\n#end_info\nEOF\n#end_info\n"
        "#info= COMMENT\nlater\n#end_info\nEND_ACTION\nEND_PROGRAM\n");
    ASSERT_EQ(r->result, DSI_READ_DONE);
    const DSI_CActionRecord& a = r->Action(0);
    ASSERT_EQ(a.GetCodeRecords().size(), 1u);
    EXPECT_EQ(a.GetCodeRecords()[0].GetLanguage(), DSI_LANGUAGE_RVL);
    EXPECT_EQ(a.GetCodeRecords()[0].GetCode(), "BOF\n#info= ID_MAX\nNextId=3\n#end_info\nEOF\n");
    ASSERT_EQ(a.GetTextRecords().size(), 1u);
    EXPECT_EQ(a.GetTextRecords()[0].GetText(), "later\n");
}

TEST(ReadTextTest, WordWithCommasIsOneLanguageWord) {
    auto r = ReadText(
        "PROGRAM P\nACTION A :\n#info= SFC,Child\nx\n#end_info\nEND_ACTION\nEND_PROGRAM\n");
    ASSERT_EQ(r->Action(0).GetTextRecords().size(), 1u);
    EXPECT_EQ(r->Action(0).GetTextRecords()[0].GetLanguageWord(), "SFC,Child");
}

TEST(ReadTextTest, ControlByteRefusesTheText) {
    static const char kText[] = "PROGRAM P\nx := 1;\0y := 2;\nEND_PROGRAM\n";
    auto r = ReadText(std::string(kText, sizeof kText - 1));
    EXPECT_EQ(r->result, DSI_READ_REFUSED);
    ASSERT_EQ(r->sink.messages.size(), 1u);
    const DSI_CMessage& m = r->sink.messages[0];
    EXPECT_EQ(m.number, dsi_msg::CONTROL_CHARACTER);
    EXPECT_EQ(m.args, (std::vector<std::string>{"0x00"}));
    EXPECT_EQ(m.line, 2);
    EXPECT_EQ(m.column, 8);
    EXPECT_EQ(r->Size(), 0u);
}

TEST(ReadTextTest, RefusedTextGivesOneMessageAndNoRecords) {
    auto r = ReadText("PROGRAM P\nSTEP S1 : A(N, 12); END_STEP\nEND_PROGRAM\n");
    EXPECT_EQ(r->result, DSI_READ_REFUSED);
    ASSERT_EQ(r->sink.messages.size(), 1u);
    EXPECT_EQ(r->sink.messages[0].item, "DSI_CVariableName");
    EXPECT_EQ(r->Size(), 0u);
    // Refused without a message of a rule: the reader names the token where the parse stopped.
    auto silent = ReadText("PROGRAM P\nTRANSITION FROM S1 TO S2 : END_TRANSITION\nEND_PROGRAM\n");
    EXPECT_EQ(silent->result, DSI_READ_REFUSED);
    ASSERT_EQ(silent->sink.messages.size(), 1u);
    EXPECT_EQ(silent->sink.messages[0].number, dsi_msg::NOT_A_POU);
    EXPECT_EQ(silent->sink.messages[0].args, (std::vector<std::string>{"END_TRANSITION"}));
    EXPECT_EQ(silent->sink.messages[0].line, 2);
    EXPECT_EQ(silent->sink.messages[0].column, 28);
}

// The texts a thread reads one after the other are checked by the same
// grammar: each gives what it gives when read first (result, message,
// records), whatever was read before it, SFC parts built by an earlier
// text included.
TEST(ReadTextTest, EachTextOfARowIsCheckedAsIfReadAlone) {
    const char* const texts[] = {
        "PROGRAM P\nSTEP S1 : A(N, 12); END_STEP\nEND_PROGRAM\n",
        "PROGRAM P\nx := 1;\nEND_PROGRAM\n",
        "PROGRAM P\nTRANSITION FROM S1 TO S2 : END_TRANSITION\nEND_PROGRAM\n",
        "FUNCTION_BLOCK F\nSTEP S1 : A(D, T#5s); END_STEP\nTRANSITION T1 FROM (S1, S2) TO S3 : "
        "x END_TRANSITION\nEND_FUNCTION_BLOCK\n",
        "PROGRAM P\nTRANSITION T1 FROM ( S1 , ) TO S2 : END_TRANSITION\nEND_PROGRAM\n",
        "FUNCTION F\ny := 2;\nEND_FUNCTION\n",
        "PROGRAM P\nSTEP S1 : A(X); END_STEP\nEND_PROGRAM\n",
    };
    struct Outcome {
        int32_t result;
        size_t records;
        std::vector<std::tuple<int32_t, std::string, int32_t, int32_t>> messages;
        bool operator==(const Outcome&) const = default;
    };
    auto outcome = [](const poutext_test::Reading& r) {
        Outcome o{r.result, r.Size(), {}};
        for (const DSI_CMessage& m : r.sink.messages) o.messages.emplace_back(m.number, m.item, m.line, m.column);
        return o;
    };
    std::vector<Outcome> alone;
    for (const char* text : texts) {
        // A thread of its own: nothing read before.
        std::thread([&] { alone.push_back(outcome(*ReadText(text))); }).join();
    }
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(outcome(*ReadText(texts[i])), alone[i]) << i;
    EXPECT_EQ(alone[0].result, DSI_READ_REFUSED);
    EXPECT_EQ(alone[1].result, DSI_READ_DONE);
    EXPECT_EQ(alone[3].result, DSI_READ_DONE);
    EXPECT_EQ(alone[6].messages.size(), 1u);
}

TEST(ReadTextTest, WithoutGrammarCheckTheRecordsAreReadAsFarAsTheyGo) {
    auto r = ReadText("PROGRAM P\nSTEP S1 : END_STEP\nTRANSITION T1 FROM S1", false);
    EXPECT_EQ(r->result, DSI_READ_DONE);
    ASSERT_EQ(r->Size(), 3u);
    EXPECT_EQ(Names(r->At<DSI_CTransRecord>(2)->GetPrevious()), (std::vector<std::string>{"S1"}));
}

TEST(ReadTextTest, LanguageAndKindWords) {
    const struct {
        const char* word;
        int16_t number;
    } languages[] = {{"ST", 0},  {"SFC", 1}, {"IL", 2},  {"LD", 3},  {"RVL", 4},
                     {"FBD", 5}, {"FC", 6},  {"Boo", 7}, {"BOO", 0}, {"COMMENT", 0}};
    for (const auto& l : languages)
        EXPECT_EQ(DSI_CCreateList::LanguageNumber(l.word), l.number) << l.word;
    EXPECT_EQ(DSI_CCreateList::PouKind("FUNCTION_BLOCK"), DSI_POU_FUNCTION_BLOCK);
    EXPECT_EQ(DSI_CCreateList::PouKind("FUNCTION"), DSI_POU_FUNCTION);
    EXPECT_EQ(DSI_CCreateList::PouKind("PROGRAM"), DSI_POU_PROGRAM);
}

TEST(RecordTest, Defaults) {
    DSI_CActionRecord action;
    EXPECT_EQ(action.GetName(), " ");
    EXPECT_EQ(action.GetX(), 0);
    EXPECT_EQ(action.GetKind(), DSI_SFC_ACTION);
    EXPECT_EQ(action.GetPrevious(), nullptr);
    EXPECT_EQ(action.GetNext(), nullptr);
    EXPECT_EQ(action.GetAssociations(), nullptr);
    DSI_CLinkPoint point;
    EXPECT_EQ(point.GetTestResult(), 1);
    EXPECT_EQ(point.GetObject(), nullptr);
    DSI_CStepRecord initial("INITIAL_STEP");
    EXPECT_TRUE(initial.IsInitial());
    EXPECT_EQ(initial.GetKind(), DSI_SFC_STEP);
}

}  // namespace
