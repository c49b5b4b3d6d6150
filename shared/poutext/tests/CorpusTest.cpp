// A corpus of POU sources of every body kind, read into records whose
// expected values are written from the source format by hand.
#include <gtest/gtest.h>

#include <filesystem>

#include "shared/messages/ERR_Error.h"
#include "shared/poutext/tests/PouTextFixture.h"

namespace {

using poutext_test::Fixture;
using poutext_test::Names;
using poutext_test::ReadPath;

// Reads whole POU source files through ReadPath and compares the records they give with values
// written out here. Plain bodies give a header and one code record; charts give the header
// followed by steps and transitions, or by flow chart objects, and the tests fetch these by index
// in a fixed order. Messages land in the reading's sink, and chart actions are kept by its pass,
// apart from the records. The later tests turn to sources that are broken, missing or cut short,
// and the last one looks up a text for each reader message.
struct PlainCase {
    const char* file;
    int16_t kind;
    const char* name;
    int16_t language;
    // Differs between the cases, 1 for the counter and 2 for the others, so a reader that gave a
    // constant would not pass.
    int32_t headingLines;
    const char* code;
};

TEST(CorpusTest, PlainBodies) {
    // The code is compared as a whole string, so the tabs of the IL body, the "@" lines of the FBD
    // body and the line end after the last line all count. The ladder source is expected under
    // DSI_LANGUAGE_RVL, although its file name ends in "_ld".
    const PlainCase cases[] = {
        {"counter_st.stf", DSI_POU_FUNCTION_BLOCK, "Counter", DSI_LANGUAGE_ST, 1,
         "IF Reset THEN\nCount := 0;\nELSIF Pulse THEN\nCount := Count + 1;\nEND_IF;\n"},
        {"scale_il.stf", DSI_POU_FUNCTION, "Scale", DSI_LANGUAGE_IL, 2,
         "LD\tRaw\nMUL\tGain\nADD\tOffset\nST\tScale\n"},
        {"mixer_fbd.stf", DSI_POU_PROGRAM, "Mixer", DSI_LANGUAGE_FBD, 2,
         "@@NBID=3\n@BOX:5,P=(10,20),S=(8,6),C=(2,1),X=TON1\nT=TON\n@VAR:6,P=(2,20),X=Start\n"
         "@VAR:7,P=(24,20),X=Motor\n"},
        {"conveyor_ld.stf", DSI_POU_PROGRAM, "Conveyor", DSI_LANGUAGE_RVL, 2,
         "BOF\n(* Start motor *) SOR [ 0 , 0 ] (*    *) (*    *)\nXIC [ 1 , 0 ] (* Start *) (*    "
         "*)\n"
         "OTE [ 3 , 0 ] (* Motor *) (*    *)\nEOR [ 4 , 0 ]\nEOF\n"},
    };
    for (const PlainCase& c : cases) {
        // All cases fail on the same lines below; the trace adds the file to the failure so that
        // the case can be told.
        SCOPED_TRACE(c.file);
        auto r = ReadPath(Fixture(c.file));
        // An ASSERT that fails leaves the whole test, so the cases after it are not run. An EXPECT
        // would go on to use records that a failed reading may not have.
        ASSERT_EQ(r->result, DSI_READ_DONE);
        EXPECT_TRUE(r->sink.messages.empty());
        ASSERT_NE(r->Header(), nullptr);
        EXPECT_EQ(r->Header()->GetKind(), c.kind);
        EXPECT_EQ(r->Header()->GetName(), c.name);
        EXPECT_EQ(r->Header()->GetLanguage(), c.language);
        // The header counts as a record and stands at index 0, which leaves index 1 for the code.
        ASSERT_EQ(r->Size(), 2u);
        const auto* code = r->At<DSI_CPouCode>(1);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->GetHeadingLines(), c.headingLines);
        EXPECT_EQ(code->GetText(), c.code);
    }
}

// The records of the chart "Fill": an initial step S1 with action A1, a
// transition T1 and a step S2, laid out by the layout transition __GT0.
void ExpectFill(const poutext_test::Reading& r) {
    // An ASSERT in here returns from this function only, which has to be void for that. The
    // calling test goes on, so a failure with one source does not keep the next source from being
    // checked.
    ASSERT_EQ(r.result, DSI_READ_DONE);
    EXPECT_TRUE(r.sink.messages.empty());
    ASSERT_NE(r.Header(), nullptr);
    EXPECT_EQ(r.Header()->GetLanguage(), DSI_LANGUAGE_SFC);
    EXPECT_EQ(r.Header()->GetName(), "Fill");
    // The header, __GT0, S1, T1 and S2, in this order; the indexes below depend on it.
    ASSERT_EQ(r.Size(), 5u);

    const auto* gt0 = r.At<DSI_CTransRecord>(1);
    ASSERT_NE(gt0, nullptr);
    EXPECT_EQ(gt0->GetName(), "__GT0");
    // The layout transition has one predecessor with an empty name, which is not the same as an
    // empty list. Its successor is the initial step, so S1 in turn names __GT0 as its predecessor.
    EXPECT_EQ(Names(gt0->GetPrevious()), (std::vector<std::string>{""}));
    EXPECT_EQ(Names(gt0->GetNext()), (std::vector<std::string>{"S1"}));
    EXPECT_TRUE(gt0->GetCodeRecords().empty());
    // One block for each link of the chart, S1 to T1 and T1 to S2. The coordinates fit the
    // positions checked further down: S1 has Y 12 and T1 has Y 36, and the first link runs from 12
    // + 11 = 23 to 36 + 1 = 37.
    ASSERT_EQ(gt0->GetTextRecords().size(), 2u);
    EXPECT_EQ(gt0->GetTextRecords()[0].GetLanguageWord(), "LINK");
    EXPECT_EQ(gt0->GetTextRecords()[0].GetText(),
              "COORD= 56 23\nCOORD= 56 37\nFROM= 2 S1\nTO= 3 T1\n");
    EXPECT_EQ(gt0->GetTextRecords()[0].GetOwnerName(), "__GT0");
    EXPECT_EQ(gt0->GetTextRecords()[0].GetOwnerKind(), DSI_SFC_TRANSITION);
    EXPECT_EQ(gt0->GetTextRecords()[1].GetText(),
              "COORD= 56 47\nCOORD= 56 61\nFROM= 3 T1\nTO= 2 S2\n");
    EXPECT_EQ(gt0->GetSpans()[1].GetFirstLine(), 12);
    EXPECT_EQ(gt0->GetSpans()[1].GetLastLine(), 17);

    const auto* s1 = r.At<DSI_CStepRecord>(2);
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->GetName(), "S1");
    EXPECT_TRUE(s1->IsInitial());
    EXPECT_EQ(s1->GetX(), 48);
    EXPECT_EQ(s1->GetY(), 12);
    EXPECT_EQ(Names(s1->GetPrevious()), (std::vector<std::string>{"__GT0"}));
    EXPECT_EQ(Names(s1->GetNext()), (std::vector<std::string>{"T1"}));
    ASSERT_EQ(s1->GetAssociations()->size(), 1u);
    EXPECT_EQ(s1->GetAssociations()->at(0).GetQualifier(), "N");
    // The code record of a step joins the code of the action with the qualifier and action name of
    // the association. The same code is found again under the action itself, at the end of this
    // function.
    ASSERT_EQ(s1->GetCodeRecords().size(), 1u);
    EXPECT_EQ(s1->GetCodeRecords()[0].GetLanguage(), DSI_LANGUAGE_ST);
    EXPECT_EQ(s1->GetCodeRecords()[0].GetCode(), "Pump := TRUE;\n");
    EXPECT_EQ(s1->GetCodeRecords()[0].GetQualifier(), "N");
    EXPECT_EQ(s1->GetCodeRecords()[0].GetActionName(), "A1");

    const auto* t1 = r.At<DSI_CTransRecord>(3);
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(t1->GetName(), "T1");
    EXPECT_EQ(t1->GetX(), 48);
    EXPECT_EQ(t1->GetY(), 36);
    EXPECT_EQ(Names(t1->GetPrevious()), (std::vector<std::string>{"S1"}));
    EXPECT_EQ(Names(t1->GetNext()), (std::vector<std::string>{"S2"}));
    // The condition of a transition is stored as its code, closed by a line end like the code of
    // an action.
    ASSERT_EQ(t1->GetCodeRecords().size(), 1u);
    EXPECT_EQ(t1->GetCodeRecords()[0].GetCode(), "Level > 80\n");

    const auto* s2 = r.At<DSI_CStepRecord>(4);
    ASSERT_NE(s2, nullptr);
    EXPECT_FALSE(s2->IsInitial());
    EXPECT_EQ(s2->GetY(), 60);
    EXPECT_EQ(Names(s2->GetPrevious()), (std::vector<std::string>{"T1"}));
    // No action is tied to S2, so it has a record but no code in it.
    EXPECT_TRUE(s2->GetCodeRecords().empty());

    // Actions are not among the five records; the pass keeps them in a list of its own. The size
    // is asserted first because Action(0) needs an entry.
    ASSERT_EQ(r.pass.GetActionList().size(), 1u);
    EXPECT_EQ(r.Action(0).GetName(), "A1");
    EXPECT_EQ(r.Action(0).GetCodeRecords().at(0).GetCode(), "Pump := TRUE;\n");
}

TEST(CorpusTest, ChartWithCrLfAndWithLfLineEnds) {
    ExpectFill(*ReadPath(Fixture("fill_crlf.stf")));
    ExpectFill(*ReadPath(Fixture("fill_lf.stf")));
    // Opened keeping carriage returns, as the chart editor opens its files:
    // code loses them with its trailing blanks, block texts keep their lines as they stand.
    auto kept =
        ReadPath(Fixture("fill_crlf.stf"), false, qzc::CFile::modeRead | qzc::CFile::typeBinary);
    // This reading also passes false for the grammar check, so the reader alone has to cope with
    // the carriage returns.
    ASSERT_EQ(kept->result, DSI_READ_DONE);
    ASSERT_EQ(kept->Size(), 5u);
    EXPECT_EQ(kept->At<DSI_CStepRecord>(2)->GetCodeRecords().at(0).GetCode(), "Pump := TRUE;\n");
    EXPECT_EQ(kept->At<DSI_CTransRecord>(3)->GetCodeRecords().at(0).GetCode(), "Level > 80\n");
    EXPECT_EQ(kept->At<DSI_CTransRecord>(1)->GetTextRecords().at(0).GetText(),
              "COORD= 56 23\r\nCOORD= 56 37\r\nFROM= 2 S1\r\nTO= 3 T1\r\n");
}

// Encrypting rewrites the file under its own path, so the test works on a copy; otherwise the
// fixture would be changed for the other tests that read it.
TEST(CorpusTest, ProtectedChart) {
    plat::testsupport::TestEnv env;
    const std::string path = env.Path("fill.stf");
    std::filesystem::copy_file(Fixture("fill_crlf.stf"), path);
    ASSERT_EQ(QzC_EncryptFile(path, "Secret1"), 1);
    {
        // Makes sure that the copy really is in protected form. Without this the final check would
        // also pass on a file that had stayed plain. The inner block ends the probe's life before
        // the chart is read, so the two do not hold the file at the same time.
        QzC_CCryptFile probe;
        ASSERT_EQ(probe.Open(path, qzc::CFile::modeRead, nullptr, "", 1), 1);
        EXPECT_EQ(probe.IsProtectedForm(), 1);
    }
    // ReadPath gets nothing but the path, and the records must be the same as those of the plain
    // source.
    ExpectFill(*ReadPath(path));
}

TEST(CorpusTest, ChartWithDivergencesAndActions) {
    auto r = ReadPath(Fixture("batch_sfc.stf"));
    ASSERT_EQ(r->result, DSI_READ_DONE);
    EXPECT_EQ(r->Header()->GetKind(), DSI_POU_FUNCTION_BLOCK);
    EXPECT_EQ(r->Header()->GetName(), "Batch");
    // The header, __GT0, S1, Go, S2, S3 and Done. The divergence and the convergence get no
    // records of their own: they show up as text blocks of __GT0 and as several names in the lists
    // of the transitions.
    ASSERT_EQ(r->Size(), 7u);

    const auto* gt0 = r->At<DSI_CTransRecord>(1);
    ASSERT_NE(gt0, nullptr);
    ASSERT_EQ(gt0->GetTextRecords().size(), 2u);
    EXPECT_EQ(gt0->GetTextRecords()[0].GetLanguageWord(), "ANDDIV");
    // Unlike a LINK block, this one has no FROM and TO lines. It begins at 56 47, the same point
    // as the link below T1 in the "Fill" chart, and has one further point for each of the two
    // branches.
    EXPECT_EQ(gt0->GetTextRecords()[0].GetText(), "COORD= 56 47\nCOORD= 40 59\nCOORD= 88 59\n");
    EXPECT_EQ(gt0->GetTextRecords()[1].GetLanguageWord(), "ANDCONV");

    const auto* s1 = r->At<DSI_CStepRecord>(2);
    ASSERT_NE(s1, nullptr);
    EXPECT_TRUE(s1->IsInitial());
    // S1 is entered from the layout transition and again from Done, which closes the loop. Names
    // are compared in order, so __GT0 has to come first.
    EXPECT_EQ(Names(s1->GetPrevious()), (std::vector<std::string>{"__GT0", "Done"}));
    EXPECT_EQ(Names(s1->GetNext()), (std::vector<std::string>{"Go"}));
    ASSERT_EQ(s1->GetCodeRecords().size(), 1u);
    EXPECT_EQ(s1->GetCodeRecords()[0].GetLanguage(), DSI_LANGUAGE_IL);
    // Leading tabs are part of the code here, and so are the blanks before the second line of Go's
    // condition. Code in flow charts is treated differently: there the blanks at both ends of a
    // line are dropped.
    EXPECT_EQ(s1->GetCodeRecords()[0].GetCode(), "\tLD\tFALSE\n\tST\tDone\n");
    EXPECT_EQ(s1->GetCodeRecords()[0].GetQualifier(), "P1");

    const auto* go = r->At<DSI_CTransRecord>(3);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(Names(go->GetPrevious()), (std::vector<std::string>{"S1"}));
    // Both steps after the divergence are successors of the one transition; Done mirrors this with
    // two predecessors.
    EXPECT_EQ(Names(go->GetNext()), (std::vector<std::string>{"S2", "S3"}));
    EXPECT_EQ(go->GetX(), 48);
    EXPECT_EQ(go->GetY(), 36);
    ASSERT_EQ(go->GetCodeRecords().size(), 1u);
    EXPECT_EQ(go->GetCodeRecords()[0].GetCode(), "Start AND\n   NOT Busy\n");
    ASSERT_EQ(go->GetTextRecords().size(), 1u);
    // A comment on the transition is kept as a text record, apart from the condition, which holds
    // code only.
    EXPECT_EQ(go->GetTextRecords()[0].GetLanguageWord(), "COMMENT");
    EXPECT_EQ(go->GetTextRecords()[0].GetText(), "(* start both branches *)\n");

    const auto* s2 = r->At<DSI_CStepRecord>(4);
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->GetX(), 32);
    EXPECT_EQ(Names(s2->GetPrevious()), (std::vector<std::string>{"Go"}));
    EXPECT_EQ(Names(s2->GetNext()), (std::vector<std::string>{"Done"}));
    const auto& codes = s2->GetCodeRecords();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0].GetCode(), "Heater := TRUE;\n");
    // The argument of a qualifier follows it after a comma with no blank: a time for D here, a
    // variable name in "N,StirDone" on S3.
    EXPECT_EQ(codes[0].GetQualifier(), "D,T#5s");
    EXPECT_EQ(codes[0].GetActionName(), "Heat");
    // Alarm is tied to the step as a boolean. It gets a code record like an action does, but it
    // does not appear in the action list checked at the end.
    EXPECT_EQ(codes[1].GetLanguage(), DSI_LANGUAGE_BOO);
    EXPECT_EQ(codes[1].GetQualifier(), "S");
    EXPECT_EQ(codes[1].GetActionName(), "Alarm");
    ASSERT_EQ(s2->GetTextRecords().size(), 1u);
    EXPECT_EQ(s2->GetTextRecords()[0].GetText(), "Heat (* heater on *)\n");
    // The comment is stored with step S2 but belongs to the action, so owner name and kind point
    // to Heat and not to the step.
    EXPECT_EQ(s2->GetTextRecords()[0].GetOwnerName(), "Heat");
    EXPECT_EQ(s2->GetTextRecords()[0].GetOwnerKind(), DSI_SFC_ACTION);

    const auto* s3 = r->At<DSI_CStepRecord>(5);
    ASSERT_NE(s3, nullptr);
    ASSERT_EQ(s3->GetCodeRecords().size(), 1u);
    EXPECT_EQ(s3->GetCodeRecords()[0].GetQualifier(), "N,StirDone");
    EXPECT_EQ(s3->GetCodeRecords()[0].GetCode(), "Stirrer := TRUE;\n");

    const auto* done = r->At<DSI_CTransRecord>(6);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(Names(done->GetPrevious()), (std::vector<std::string>{"S2", "S3"}));
    EXPECT_EQ(Names(done->GetNext()), (std::vector<std::string>{"S1"}));
    EXPECT_EQ(done->GetY(), 108);

    // Three actions although four names are tied to the steps, since Alarm has no action behind
    // it.
    ASSERT_EQ(r->pass.GetActionList().size(), 3u);
    EXPECT_EQ(r->Action(0).GetName(), "Init");
    EXPECT_EQ(r->Action(1).GetName(), "Heat");
    EXPECT_EQ(r->Action(2).GetName(), "Stir");
}

// One expected link end: the object's label, parameter, direction and test result.
struct End {
    const char* label;
    int16_t parameter;
    int16_t direction;
    int32_t test;
};

// Compares link ends by position, so the order in which the reader entered them matters as well.
// The size is asserted first because expected is indexed with the positions of links.
void ExpectLinks(const std::vector<DSI_CLinkPoint>& links, const std::vector<End>& expected) {
    ASSERT_EQ(links.size(), expected.size());
    for (size_t i = 0; i < links.size(); ++i) {
        ASSERT_NE(links[i].GetObject(), nullptr);
        EXPECT_EQ(links[i].GetObject()->GetLabel(), expected[i].label) << i;
        EXPECT_EQ(links[i].GetLinkParameter(), expected[i].parameter) << i;
        EXPECT_EQ(links[i].GetLinkDirection(), expected[i].direction) << i;
        EXPECT_EQ(links[i].GetTestResult(), expected[i].test) << i;
    }
}

TEST(CorpusTest, FlowChartWithEveryObjectKind) {
    auto r = ReadPath(Fixture("tank_fc.stf"));
    ASSERT_EQ(r->result, DSI_READ_DONE);
    EXPECT_EQ(r->pass.GetErrorCount(), 0);
    EXPECT_TRUE(r->sink.messages.empty());
    EXPECT_EQ(r->Header()->GetLanguage(), DSI_LANGUAGE_FC);
    EXPECT_EQ(r->Header()->GetName(), "Tank");
    // A link is listed at both ends with the same parameter and direction, while the test result
    // may differ. T1 to U1, the branch not taken on YES, has 0 in T1's out links but 1 in U1's in
    // links; all in links here carry 1. Among the out links only the YES branch to S2 and the
    // connector's jump to S1 have 1. That jump also stands first in S1's in links, ahead of the
    // link from BEGIN01.
    const struct {
        const char* label;
        int16_t kind;
        int32_t number;
        const char* name;
        int32_t x, y;
        int16_t language;
        const char* code;
        std::vector<End> out, in;
    } objects[] = {
        {"BEGIN01", DSI_FC_BEGIN, 1, "Start", 0, 0, 0, "", {{"S1", 0, 1, 0}}, {}},
        {"S1",
         DSI_FC_STEP,
         2,
         "Fill",
         10,
         20,
         DSI_LANGUAGE_ST,
         "Valve := TRUE;\nLevel := Level + 1;\n",
         {{"T1", 1, 2, 0}},
         {{"J1", 0, 0, 1}, {"BEGIN01", 0, 1, 1}}},
        {"T1",
         DSI_FC_TEST,
         3,
         "Full",
         10,
         35,
         DSI_LANGUAGE_ST,
         "Level > 90\n",
         {{"S2", 0, 3, 1}, {"U1", 0, 3, 0}},
         {{"S1", 1, 2, 1}}},
        {"S2",
         DSI_FC_STEP,
         4,
         "Drain",
         30,
         35,
         DSI_LANGUAGE_IL,
         "LD TRUE\nST Drain\n",
         {{"P1", 0, 1, 0}},
         {{"T1", 0, 3, 1}}},
        {"U1", DSI_FC_SUBPROGRAM, 5, "Clean", 0, 0, 0, "", {{"END12", 0, 1, 0}}, {{"T1", 0, 3, 1}}},
        {"P1", DSI_FC_POINT, 6, "Join", 0, 0, 0, "", {{"J1", 0, 1, 0}}, {{"S2", 0, 1, 1}}},
        {"J1", DSI_FC_CONNECTOR, 7, "Back", 0, 0, 0, "", {{"S1", 0, 0, 1}}, {{"P1", 0, 1, 1}}},
        {"END12", DSI_FC_END, 12, "Stop", 0, 0, 0, "", {}, {{"U1", 0, 1, 1}}},
    };
    // One more than the table has rows, because the header is a record too; for the same reason
    // row i is found at index i + 1.
    ASSERT_EQ(r->Size(), 1 + std::size(objects));
    for (size_t i = 0; i < std::size(objects); ++i) {
        const auto& e = objects[i];
        SCOPED_TRACE(e.label);
        const auto* o = r->At<DSI_CFcObject>(i + 1);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetLabel(), e.label);
        EXPECT_EQ(o->GetKind(), e.kind);
        EXPECT_EQ(o->GetNumber(), e.number);
        EXPECT_EQ(o->GetName(), e.name);
        EXPECT_EQ(o->GetX(), e.x);
        EXPECT_EQ(o->GetY(), e.y);
        EXPECT_EQ(o->GetLanguage(), e.language);
        EXPECT_EQ(o->GetCode(), e.code);
        // If this call stops early it returns here, and the in links are still checked.
        ExpectLinks(o->GetOutLinks(), e.out);
        ExpectLinks(o->GetInLinks(), e.in);
    }
}

TEST(CorpusTest, SyntaxErrorGivesOneMessageWithItsPosition) {
    plat::testsupport::TestEnv env;
    std::string text = plat::testsupport::TestEnv::ReadFile(Fixture("fill_lf.stf"));
    // The 9 is the length of "STEP S2 :". Should the fixture no longer hold that text, find gives
    // npos and replace throws, so the test cannot go on with an unchanged source.
    text.replace(text.find("STEP S2 :"), 9, "STEP END_STEP :");  // line 43
    auto r = ReadPath(env.WriteFile("bad.stf", text));
    EXPECT_EQ(r->result, DSI_READ_REFUSED);
    // The grammar check comes before the reading, so a refused text leaves not even a header.
    EXPECT_EQ(r->Size(), 0u);
    ASSERT_EQ(r->sink.messages.size(), 1u);
    const DSI_CMessage& m = r->sink.messages[0];
    EXPECT_EQ(m.text, "name : DSI_CStepName, error : step name is expected token: END_STEP");
    EXPECT_EQ(m.line, 43);
    // "STEP " takes five characters, so the token that is not a name starts in column 6, counted
    // from 1.
    EXPECT_EQ(m.column, 6);
}

TEST(CorpusTest, MissingFileIsNotOpened) {
    auto r = ReadPath(Fixture("no_such_file.stf"));
    // A file that cannot be opened has a result of its own, apart from a text that is refused.
    EXPECT_EQ(r->result, DSI_READ_NOT_OPENED);
    EXPECT_EQ(r->Size(), 0u);
}

// Every truncation of every source reads to an end, with or without the
// grammar check, and a refused one leaves no records.
TEST(CorpusTest, TruncatedSourcesReadToAnEnd) {
    plat::testsupport::TestEnv env;
    for (const char* name : {"batch_sfc.stf", "tank_fc.stf", "fill_crlf.stf", "mixer_fbd.stf"}) {
        const std::string text = plat::testsupport::TestEnv::ReadFile(Fixture(name));
        // The lengths tried are 0, 11, 22 and so on: the first text is empty and the full text is
        // not among them. A reader that loops at the end of input shows up as a test that does not
        // finish.
        for (size_t cut = 0; cut < text.size(); cut += 11) {
            const std::string path = env.WriteFile("cut.stf", text.substr(0, cut));
            auto checked = ReadPath(path);
            // A cut text need not be refused, so only the refused ones are held to having no
            // records.
            if (checked->result == DSI_READ_REFUSED) {
                EXPECT_EQ(checked->Size(), 0u) << name << " " << cut;
            }
            auto unchecked = ReadPath(path, false);
            // DSI_READ_REFUSED is kept for the grammar check; with the check off the reader must
            // never give it, however short the text.
            EXPECT_NE(unchecked->result, DSI_READ_REFUSED) << name << " " << cut;
        }
    }
}

TEST(MessageFileTest, EveryReaderMessageHasAText) {
    ERR_CError errors;
    errors.SetErrorFilePath(std::string(VELMORA_SOURCE_ROOT) +
                            "/shared/messages/Lang/English/PyxTov.err");
    for (const dsi_msg::Text& t : dsi_msg::Texts()) {
        std::string text;
        errors.GetModuleText(dsi_msg::MODULE, t.number, text);
        EXPECT_FALSE(text.empty()) << t.number;
        // A text that is not empty is not enough: an answer with "Could not" in it counts as a
        // failed lookup too.
        EXPECT_EQ(text.find("Could not"), std::string::npos) << t.number;
    }
}

}  // namespace
