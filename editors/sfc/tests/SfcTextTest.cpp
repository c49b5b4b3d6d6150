// The SFC source text: writing charts and reading them back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "editors/sfc/model/Lyrsf_Ostream.h"
#include "editors/sfc/tests/SfcChartFixture.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/testsupport/TextMutations.h"

namespace {

using sfc_test::Chart;
using sfc_test::Lines;

std::string Data(const std::string& name) {
    std::ifstream in(std::string(LYRSFC_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text between two markers, both excluded.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    const size_t a = text.find(from);
    if (a == std::string::npos) return "<no " + from + ">";
    const size_t b = text.find(to, a + from.size());
    return text.substr(a + from.size(), b == std::string::npos ? std::string::npos : b - a - from.size());
}

TEST(SfcTextTest, FillReadAndWrittenIsByteIdentical) {
    const std::string golden = Data("Fill.stf");
    ASSERT_FALSE(golden.empty());
    Chart c;
    Lyrsf_CChartText::Pou pou;
    ASSERT_EQ(Lyrsf_CChartText::ReadString(golden, c.elements, &c.host, nullptr, &pou), 1);
    EXPECT_EQ(pou.name, "Fill");
    EXPECT_EQ(pou.isSfc, 1);
    ASSERT_EQ(c.elements.size(), 5u);
    EXPECT_EQ(c.Text("Fill"), golden);
    EXPECT_TRUE(c.host.messages.empty());
}

TEST(SfcTextTest, FillBuiltFromElementsWritesTheGolden) {
    Chart c;
    Lyrsf_CStep* s1 = c.Step("S1", 48, 12, 1);
    s1->AddActionRow("A1", 0, "Pump := TRUE;", "N");
    Lyrsf_CTrs* t1 = c.Transition("T1", 48, 36, "Level > 80");
    Lyrsf_CStep* s2 = c.Step("S2", 48, 60);
    c.Link(s1, t1);
    c.Link(t1, s2);
    EXPECT_EQ(c.Text("Fill"), Data("Fill.stf"));
}

TEST(SfcTextTest, FileStreamWritesTheGoldenAndReadsItBack) {
    plat::testsupport::TestEnv env;
    const std::string path = env.WriteFile("Fill.stf", "");
    Chart c;
    ASSERT_TRUE(c.Read(Data("Fill.stf")));
    {
        CLyrsfFileOstream out(path, nullptr, 1);
        ASSERT_TRUE(out.IsGood());
        Lyrsf_CChartText::WriteText(out, c.elements, "Fill", 0);
        EXPECT_EQ(out.Close(), 1);
    }
    Chart back;
    ASSERT_EQ(Lyrsf_CChartText::ReadText(path, "", back.elements, &back.host), 1);
    EXPECT_EQ(back.Text("Fill"), Data("Fill.stf"));
    // A password-protected source reads back only with its password.
    {
        CLyrsfFileOstream out(path, "secret", 1);
        Lyrsf_CChartText::WriteText(out, c.elements, "Fill", 0);
    }
    Chart locked;
    EXPECT_EQ(Lyrsf_CChartText::ReadText(path, "", locked.elements, &locked.host), 0);
    EXPECT_EQ(locked.host.messages, (std::vector<std::string>{"could not open"}));
    EXPECT_TRUE(locked.elements.empty());
    Chart opened;
    ASSERT_EQ(Lyrsf_CChartText::ReadText(path, "secret", opened.elements, &opened.host), 1);
    EXPECT_EQ(opened.Text("Fill"), Data("Fill.stf"));
}

TEST(SfcTextTest, TextInMemoryLeavesNoFileBehind) {
    plat::testsupport::TestEnv env;
    const std::string folder = env.Path("tmp");
    std::filesystem::create_directories(folder);
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    setenv("TMPDIR", folder.c_str(), 1);
    Chart c;
    const bool read = c.Read(Data("Fill.stf"));
    if (old) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_TRUE(read);
    EXPECT_EQ(c.elements.size(), 5u);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(SfcTextTest, EmptyChartOfANewPou) {
    Chart c;
    EXPECT_EQ(c.Text("New"), Data("Empty.stf"));
    ASSERT_TRUE(c.Read(Data("Empty.stf")));
    ASSERT_EQ(c.elements.size(), 1u);
    Lyrsf_CElt* s = c.elements.front();
    EXPECT_EQ(s->GetKind(), 2);
    EXPECT_EQ(s->GetName(), "S1");
    EXPECT_EQ(s->GetType(), 1);
    EXPECT_EQ(s->GetPosition(), (Lyrsf_Point{48, 12}));
    EXPECT_EQ(static_cast<Lyrsf_CStep*>(s)->GetParam().GetBlockCount(), 0);
    EXPECT_EQ(Lyrsf_CChartText::WriteString({}, "B", 1).substr(0, 18), "FUNCTION_BLOCK B\r\n");
    // A function block's steps offer no IL.
    std::string block = Lyrsf_CChartText::WriteString({}, "B", 1);
    Chart fb;
    Lyrsf_CChartText::Pou pou;
    ASSERT_EQ(Lyrsf_CChartText::ReadString(block, fb.elements, &fb.host, nullptr, &pou), 1);
    EXPECT_EQ(pou.functionBlock, 1);
    ASSERT_EQ(fb.elements.size(), 1u);
    EXPECT_EQ(static_cast<Lyrsf_CStep*>(fb.elements[0])->IsFunctionBlock(), 1);
    // Once read, S1 is an element of the chart: the full layout transition.
    EXPECT_EQ(Lyrsf_CChartText::WriteString(fb.elements, "B", 1).substr(0, 45),
              "FUNCTION_BLOCK B\r\nTRANSITION \r\n__GT0\r\nFROM \r\n");
}

// The file the workbench makes for a new SFC program (LF line ends), opened
// and saved unchanged: S1 is then an element of the chart, so the layout
// transition and the step take their own lines, trailing blanks included.
TEST(SfcTextTest, NewPouOfTheWorkbenchSavedUnchanged) {
    const std::string made =
        "PROGRAM New\nTRANSITION\n__GT0\nFROM\nTO S1:\nEND_TRANSITION\nINITIAL_STEP S1 :\n\n"
        "#info= COORD\n[ 48 , 12 ]\n#end_info\n\nEND_STEP\nEND_PROGRAM\n";
    Chart c;
    ASSERT_TRUE(c.Read(made));
    ASSERT_EQ(c.elements.size(), 1u);
    EXPECT_EQ(c.elements.front()->GetPosition(), (Lyrsf_Point{48, 12}));
    EXPECT_EQ(c.Text("New"),
              "PROGRAM New\r\n"
              "TRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\n"
              "INITIAL_STEP S1 : \r\n\r\n#info= COORD\r\n[ 48 , 12 ]\r\n#end_info\r\n\r\nEND_STEP\r\n"
              "END_PROGRAM \r\n");
}

TEST(SfcTextTest, InitialStepsOfTheLayoutTransition) {
    const struct {
        int initial;
        const char* line;
    } cases[] = {{0, "TO :"}, {1, "TO S1:"}, {2, "TO ( S1 , S7 ) :"}};
    for (const auto& k : cases) {
        Chart c;
        c.Step("S1", 0, 0, k.initial > 0);
        c.Step("S7", 100, 0, k.initial > 1);
        EXPECT_EQ(Between(c.Text(), "FROM \r\n", "\r\n"), k.line);
    }
}

TEST(SfcTextTest, UnnamedActionsGetNamesOnlyInTheText) {
    Chart c;
    Lyrsf_CStep* s2 = c.Step("S2", 0, 0);
    s2->AddActionRow("_S3_1", 0, "a := 1;", "N");  // a name an ST action already has
    Lyrsf_CStep* s3 = c.Step("S3", 0, 48);
    s3->AddActionRow("", 0, "b := 1;", "S");
    s3->AddActionRow("", 0, "c := 1;", "R");
    // Made-up names are shown empty in the grid; give the used name as typed.
    s2->GetParam().SetBlockName("_S3_1", 1);
    const std::string text = c.Text();
    EXPECT_NE(text.find("STEP S3 : \r\n_S3_1_1 ( S  );\r\n_S3_3 ( R  );\r\n\r\n"), std::string::npos);
    EXPECT_NE(text.find("ACTION _S3_1_1 :\r\n#info= ST\r\nb := 1;\r\n#end_info\r\nEND_ACTION\r\n"),
              std::string::npos);
    EXPECT_EQ(s3->GetParam().GetBlockName(1), "");
    EXPECT_EQ(s3->GetParam().GetBlockName(3), "");
}

TEST(SfcTextTest, CommentOfAnUnnamedAction) {
    Chart c;
    Lyrsf_CStep* s3 = c.Step("S3", 0, 0);
    s3->AddActionRow("(*fill tank*)", 0, "x := 1;", "N");
    const std::string text = c.Text();
    EXPECT_NE(text.find("\r\n_S3_1 ( N  );\r\n"), std::string::npos);
    EXPECT_NE(text.find("ACTION _S3_1 :\r\n#info= COMMENT\r\n_S3_1 (*fill tank*)\r\n#end_info\r\n"),
              std::string::npos);
    EXPECT_EQ(s3->GetParam().GetBlockName(1), "(*fill tank*)");
    // Read back, the grid again shows the comment alone.
    Chart back;
    ASSERT_TRUE(back.Read(text));
    ASSERT_EQ(back.elements.size(), 1u);
    EXPECT_EQ(static_cast<Lyrsf_CStep*>(back.elements[0])->GetParam().GetBlockName(1), "(*fill tank*)");
    EXPECT_EQ(back.Text(), text);
}

TEST(SfcTextTest, ChildChartWrittenOnceForTwoSteps) {
    Chart c;
    c.Step("S1", 0, 0)->AddActionRow("Child1", 1, "", "N");
    c.Step("S2", 0, 48)->AddActionRow("Child1", 1, "", "N");
    const std::string text = c.Text();
    size_t blocks = 0;
    for (size_t at = text.find("ACTION Child1 :"); at != std::string::npos;
         at = text.find("ACTION Child1 :", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, 1u);
    EXPECT_NE(text.find("ACTION Child1 :\r\n#info= SFC\r\n"), std::string::npos);
    EXPECT_EQ(Between(text, "STEP S2 : \r\n", "\r\n"), "Child1 ( N  );");
}

TEST(SfcTextTest, ActionCodeEndsAndLanguages) {
    const struct {
        int32_t language;
        const char* code;
        const char* block;
    } cases[] = {
        {0, "x", "#info= ST\r\nx\r\n#end_info\r\n"},
        {0, "x\n", "#info= ST\r\nx\r\n#end_info\r\n"},
        {0, "x\r", "#info= ST\r\nx\r\n#end_info\r\n"},
        {0, "x\r\n", "#info= ST\r\nx\r\n#end_info\r\n"},
        {2, "LD a", "#info= IL\r\nLD a\r\n#end_info\r\n"},
        {5, "x", "#info= FBD\r\nx\r\n#end_info\r\n"},
        {6, "x", "#info= FC\r\nx\r\n#end_info\r\n"},
        {4, "", "#info= RVL\r\n\r\n#end_info\r\n"},
        {4, "#info= RVL\r\nr\r\n#end_info\r\n", "#info= RVL\r\nr\r\n#end_info\r\n"},
        {4, "r", "#info= RVL\r\nr\r\n#end_info\r\n"},
        {4, "r\n", "#info= RVL\r\nr\r\n#end_info\r\n"},
        {3, "d", "#info= LD\r\nd\r\n#end_info\r\n"},
        {3, "#d", "#info= LD\r\n#d\r\n#end_info\r\n"},
        // The LD control's own code is rungs, whatever the block was read as.
        {3, "#info= RVL\r\nr\r\n#end_info\r\n", "#info= RVL\r\nr\r\n#end_info\r\n"},
    };
    for (const auto& k : cases) {
        Chart c;
        c.Step("S1", 0, 0)->AddActionRow("A", k.language, k.code, "N");
        EXPECT_EQ(Between(c.Text(), "ACTION A :\r\n", "END_ACTION"), k.block) << k.code;
    }
}

// Blocks drawn by the FBD and FC editors are read-only in the grids and go
// back to the file with their own language word and text.
TEST(SfcTextTest, FbdAndFcActionsAreWrittenBackWithTheirLanguage) {
    const std::string text =
        "PROGRAM P\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\n"
        "INITIAL_STEP S1 : \r\nA2 ( N  );\r\nA3 ( S  );\r\n\r\n#info= COORD\r\n[ 48 , 12 ]\r\n#end_info\r\n\r\n"
        "END_STEP\r\n"
        "ACTION A2 :\r\n#info= FBD\r\nA2 := Level > 10;\r\n#end_info\r\nEND_ACTION\r\n"
        "ACTION A3 :\r\n#info= FC\r\nPump := TRUE;\r\n#end_info\r\nEND_ACTION\r\n"
        "END_PROGRAM \r\n";
    Chart c;
    ASSERT_TRUE(c.Read(text));
    ASSERT_EQ(c.elements.size(), 1u);
    const Lyrsf_CParamStep& grid = static_cast<Lyrsf_CStep*>(c.elements[0])->GetParam();
    EXPECT_EQ(grid.GetLanguage(1), "FBD");
    EXPECT_EQ(grid.GetLanguage(3), "FC");
    EXPECT_TRUE(grid.GetCell(2, 1)->readOnly);
    EXPECT_TRUE(grid.GetCell(4, 1)->readOnly);
    EXPECT_EQ(c.Text("P"), text);
}

TEST(SfcTextTest, TransitionCommentAndConditions) {
    Chart c;
    Lyrsf_CTrs* t = c.Transition("T1", 0, 0, "a\nb");
    t->SetName("T1 (* wait *)");
    std::string text = c.Text();
    EXPECT_EQ(Between(text, "END_TRANSITION\r\nTRANSITION ", "FROM"), "T1 \r\n");
    // Every line of a condition ends with CR LF.
    EXPECT_NE(text.find("#info= ST\r\na\r\nb\r\n#end_info\r\n#info= COORD\r\n[ 0 , 0 ]\r\n#end_info\r\n"
                        "#info= COMMENT\r\n(* wait *)\r\n#end_info\r\n\r\nEND_TRANSITION\r\n"),
              std::string::npos);
    Chart back;
    ASSERT_TRUE(back.Read(text));
    ASSERT_EQ(back.elements.size(), 1u);
    auto* read = static_cast<Lyrsf_CTrs*>(back.elements[0]);
    EXPECT_EQ(read->GetNameCell(), "T1(* wait *)");
    EXPECT_EQ(read->GetName(), "T1");
    EXPECT_EQ(back.Text(), text);

    const struct {
        const char* language;
        const char* code;
        const char* block;
    } cases[] = {
        {"", "x", "#info= ST\r\nx\r\n#end_info\r\n#info= COORD"},
        {"LD", "", "#info= RVL\r\n\r\n\r\n#end_info\r\n#info= COORD"},
        {"LD", "r\n", "#info= RVL\r\n\r\nr\r\n#end_info\r\n#info= COORD"},
        {"LD", "#x\r\n", "\r\n#x\r\n\r\n#info= COORD"},
    };
    for (const auto& k : cases) {
        Chart one;
        Lyrsf_CTrs* tr = one.Transition("T", 0, 0);
        tr->GetParam().AddBlock("T", k.language, k.code, "", 1);
        EXPECT_EQ(Between(one.Text(), "TRANSITION T \r\nFROM \r\nTO :\r\n", "\r\n[ 0"), k.block) << k.code;
    }
}

TEST(SfcTextTest, OrConvergenceNamesItsInputsInParentheses) {
    Chart c;
    Lyrsf_CStep* s4 = c.Step("S4", 0, 0);
    Lyrsf_CStep* s5 = c.Step("S5", 48, 0);
    Lyrsf_CTrs* t = c.Transition("T1", 0, 48);
    auto* conv = new Lyrsf_CConv();
    c.elements.push_back(conv);
    conv->AddPreviousAt(s4, 8, 0);
    s4->AddNext(conv);
    conv->AddPreviousAt(s5, 56, 0);
    s5->AddNext(conv);
    conv->AddNext(t);
    t->AddPrevious(conv);
    EXPECT_EQ(Between(c.Text(), "TRANSITION T1 \r\n", "\r\n"), "FROM ( S4  , S5  ) ");
}

// A parallel branch below T1 and a jump back to S1, typed by hand.
const char* const kBranch[] = {
    "PROGRAM Branch",
    "TRANSITION ",
    "__GT0",
    "FROM ",
    "TO S1:",
    "#info= ANDDIV",
    "COORD= 56 49",
    "COORD= 56 59",
    "COORD= 104 59",
    "#end_info",
    "#info= LINK",
    "COORD= 56 23",
    "COORD= 56 37",
    "FROM= 2 S1",
    "TO= 3 T1",
    "#end_info",
    "#info= LINK",
    "COORD= 56 47",
    "COORD= 56 49",
    "FROM= 3 T1",
    "TO= 6",
    "#end_info",
    "#info= LINK",
    "COORD= 56 59",
    "COORD= 56 73",
    "FROM= 6",
    "TO= 2 S2",
    "#end_info",
    "#info= LINK",
    "COORD= 104 59",
    "COORD= 104 73",
    "FROM= 6",
    "TO= 2 S3",
    "#end_info",
    "END_TRANSITION",
    "INITIAL_STEP S1 : ",
    "",
    "#info= COORD",
    "[ 48 , 12 ]",
    "#end_info",
    "",
    "END_STEP",
    "TRANSITION T1 ",
    "FROM S1 ",
    "TO ( S2  , S3  ) :",
    "#info= ST",
    "go",
    "#end_info",
    "#info= COORD",
    "[ 48 , 36 ]",
    "#end_info",
    "",
    "END_TRANSITION",
    "STEP S2 : ",
    "",
    "#info= COORD",
    "[ 48 , 72 ]",
    "#end_info",
    "",
    "END_STEP",
    "STEP S3 : ",
    "",
    "#info= COORD",
    "[ 96 , 72 ]",
    "#end_info",
    "",
    "END_STEP",
    "END_PROGRAM ",
};

TEST(SfcTextTest, ParallelBranchReadAndWrittenIsByteIdentical) {
    std::string text;
    for (const char* line : kBranch) text += std::string(line) + "\r\n";
    Chart c;
    ASSERT_TRUE(c.Read(text));
    ASSERT_EQ(c.elements.size(), 9u);  // 4 elements, the divergence, 4 links
    EXPECT_EQ(c.Text("Branch"), text);
    // The layout transition may come first in a text of another tool.
    std::string moved = text;
    const size_t layout = moved.find("TRANSITION \r\n__GT0");
    const size_t end = moved.find("END_TRANSITION\r\n") + 16;
    const std::string block = moved.substr(layout, end - layout);
    moved.erase(layout, end - layout);
    moved.insert(moved.find("END_PROGRAM"), block);
    Chart other;
    ASSERT_TRUE(other.Read(moved));
    EXPECT_EQ(other.Text("Branch"), text);
}

TEST(SfcTextTest, JumpThroughAConnectConvergence) {
    Chart c;
    Lyrsf_CStep* s1 = c.Step("S1", 48, 12, 1);
    Lyrsf_CTrs* t1 = c.Transition("T1", 48, 36);
    c.Link(s1, t1);
    Lyrsf_CLnk* jump = c.Jump(t1);
    s1->ConnectFrom(s1->InputPoint(), c.context, jump);
    const std::string text = c.Text();
    EXPECT_EQ(Between(text, "TO S1:\r\n", "#info= LINK"),
              Lines({"#info= ORCONVCONNECT", "COORD= 56 13", "COORD= 56 13", "COORD= 56 13", "#end_info"}));
    EXPECT_EQ(Between(text, "TO= 3 T1\r\n#end_info\r\n", "END_TRANSITION"),
              Lines({"#info= JUMP", "COORD= 56 47", "COORD= 56 53", "COORD= 56 53", "COORD= 56 13",
                     "FROM= 3 T1", "TO= 8", "#end_info"}));
    EXPECT_EQ(Between(text, "TRANSITION T1 \r\n", ":\r\n"), "FROM S1 \r\nTO S1 ");
    Chart back;
    ASSERT_TRUE(back.Read(text));
    EXPECT_EQ(back.Text(), text);
}

TEST(SfcTextTest, UnknownBlocksAndUnplacedEnds) {
    Chart c;
    ASSERT_TRUE(c.Read(Lines({"PROGRAM P", "TRANSITION ", "__GT0", "FROM ", "TO :", "#info= CIRCLE", "COORD= 1 2",
                              "#end_info", "#info= LINK", "COORD= 500 500", "COORD= 500 600", "FROM= 2 S1",
                              "#end_info", "END_TRANSITION", "STEP S1 : ", "", "#info= COORD", "[ 0 , 0 ]",
                              "#end_info", "", "END_STEP", "END_PROGRAM "})));
    EXPECT_EQ(c.host.messages, (std::vector<std::string>{"ELT NOT IMPLENTED YET"}));
    ASSERT_EQ(c.elements.size(), 2u);
    EXPECT_TRUE(c.elements[1]->HasNoPrevious());
    // Not an SFC body: nothing is read.
    Chart st;
    ASSERT_TRUE(st.Read(Lines({"PROGRAM P", "x := 1;", "END_PROGRAM"})));
    EXPECT_TRUE(st.elements.empty());
}

// Two connect convergences at one place take each other's output: the
// chart's name lists would go round for ever. The reader refuses the text;
// the writer, handed such a chart all the same, ends.
TEST(SfcTextTest, GraphicBlocksJoinedInACircle) {
    const std::string conv = Lines({"#info= ORCONVCONNECT", "COORD= 56 13", "COORD= 56 13", "COORD= 56 13",
                                    "#end_info"});
    const std::string text = Lines({"PROGRAM P", "TRANSITION ", "__GT0", "FROM ", "TO :"}) + conv + conv +
                             Lines({"END_TRANSITION", "TRANSITION T1 ", "FROM S1 ", "TO S1 :", "",
                                    "#info= COORD", "[ 48 , 36 ]", "#end_info", "END_TRANSITION",
                                    "END_PROGRAM "});
    Chart c;
    EXPECT_FALSE(c.Read(text));
    EXPECT_TRUE(c.elements.empty());
    EXPECT_EQ(c.host.messages, (std::vector<std::string>{"graphic blocks of the chart are joined in a circle"}));

    Chart drawn;
    Lyrsf_CTrs* t1 = drawn.Transition("T1", 48, 36);
    auto* a = new Lyrsf_CConv();
    auto* b = new Lyrsf_CConv();
    drawn.elements.push_back(a);
    drawn.elements.push_back(b);
    a->AddPrevious(t1);
    t1->AddNext(a);
    a->AddNext(b);
    b->AddPrevious(a);
    b->AddNext(a);
    a->AddPrevious(b);
    EXPECT_TRUE(Lyrsf_CElt::NamesGoRound(drawn.elements));
    EXPECT_NE(drawn.Text().find("TRANSITION T1 \r\nFROM \r\nTO :"), std::string::npos);
    // A chain without a circle is no circle.
    b->RemoveNext(a);
    a->RemovePrevious(b);
    EXPECT_FALSE(Lyrsf_CElt::NamesGoRound(drawn.elements));
}

// A divergence whose two branches meet again at once, forty times over
// below a transition: each step is named once in the transition's list, and
// the writing does not walk the two ways of every meeting again and again.
TEST(SfcTextTest, BranchesThatMeetAgainAreNamedOnce) {
    Chart c;
    Lyrsf_CTrs* t1 = c.Transition("T1", 48, 36);
    Lyrsf_CElt* upper = t1;
    for (int level = 0; level < 40; ++level) {
        auto* div = new Lyrsf_CDiv();
        auto* conv = new Lyrsf_CConv();
        c.elements.push_back(div);
        c.elements.push_back(conv);
        upper->AddNextAt(div, 0, 0);
        div->AddPrevious(upper);
        for (const int32_t x : {8, 56}) {
            auto* way = new Lyrsf_CLnk();
            c.elements.push_back(way);
            div->AddNextAt(way, x, 11);
            way->AddPrevious(div);
            way->AddNext(conv);
            conv->AddPreviousAt(way, x, 0);
        }
        upper = conv;
    }
    Lyrsf_CStep* s2 = c.Step("S2", 48, 600);
    upper->AddNext(s2);
    s2->AddPrevious(upper);
    const auto start = std::chrono::steady_clock::now();
    const std::string text = c.Text();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(Between(text, "TRANSITION T1 \r\n", ":\r\n"), "FROM \r\nTO S2 ");
}

// Damaged texts (extreme coordinates, lost or doubled lines, cut files)
// are read without a crash, and what is read can be written again.
TEST(SfcTextTest, DamagedTextsAreReadSafely) {
    std::string branch;
    for (const char* line : kBranch) branch += std::string(line) + "\r\n";
    const std::string goldens[] = {Data("Fill.stf"), branch};
    // Positions past the range of the chart are held to a million.
    Chart far;
    ASSERT_TRUE(far.Read(Lines({"PROGRAM P", "STEP S1 : ", "", "#info= COORD", "[ 2147483647 , -2147483648 ]",
                                "#end_info", "", "END_STEP", "END_PROGRAM "})));
    ASSERT_EQ(far.elements.size(), 1u);
    EXPECT_EQ(far.elements[0]->GetPosition().x, 1000000);
    EXPECT_EQ(far.elements[0]->GetPosition().y, -1000000);
    for (uint32_t n = 0; n < 120; ++n) {
        const std::string text = plat::testsupport::MutatedText(goldens[n % 2], n);
        Chart c;
        c.Read(text);
        c.Text();
    }
}

TEST(SfcStreamTest, StringAndFileStreams) {
    std::string target;
    CLyrsfStringOstream s(&target);
    s.Write("TRANSITION ").Write(std::string("T1"));
    EXPECT_EQ(target, "TRANSITION T1");
    CLyrsfStringOstream none(nullptr);
    none.Write("x");

    plat::testsupport::TestEnv env;
    const std::string path = env.WriteFile("a.txt", "one");
    { CLyrsfFileOstream(path, nullptr, 0).Write("two").Write(""); }
    EXPECT_EQ(env.ReadFile(path), "onetwo");
    { CLyrsfFileOstream(path, nullptr, 1).Write("three"); }
    EXPECT_EQ(env.ReadFile(path), "three");
    CLyrsfFileOstream bad(env.Path("no/such/folder/x.stf"), nullptr, 1);
    EXPECT_EQ(bad.IsGood(), 0);
    bad.Write("dropped");
}

}  // namespace

// The index a text write answers its membership questions from: every
// element of the list is in it, no other one is, and it holds only while
// it lives.
TEST(SfcTextTest, ListIndexAnswersForItsListOnly) {
    std::vector<std::unique_ptr<Lyrsf_CStep>> owned;
    Lyrsf_CEltList list, others;
    for (int i = 0; i < 3000; ++i) {
        owned.push_back(std::make_unique<Lyrsf_CStep>(0));
        (i % 3 ? list : others).push_back(owned.back().get());
    }
    {
        const Lyrsf_CListIndex index(list);
        EXPECT_EQ(Lyrsf_CListIndex::Of(list), &index);
        EXPECT_EQ(Lyrsf_CListIndex::Of(others), nullptr);
        for (const Lyrsf_CElt* e : list) EXPECT_TRUE(Lyrsf_ListHas(list, e));
        for (const Lyrsf_CElt* e : others) EXPECT_FALSE(Lyrsf_ListHas(list, e));
        EXPECT_FALSE(Lyrsf_ListHas(list, nullptr));
    }
    EXPECT_EQ(Lyrsf_CListIndex::Of(list), nullptr);
    EXPECT_TRUE(Lyrsf_ListHas(list, list.front()));
    EXPECT_FALSE(Lyrsf_ListHas(list, others.front()));
}
namespace {
// An LD action read with its element counter and written back reads the
// same code again: the program ends with one line end, so that no empty
// line grows in the block at every save.
TEST(SfcTextTest, LdActionWithItsCounterReadsTheSameAfterEverySave) {
    const std::string text =
        "PROGRAM P\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\n"
        "INITIAL_STEP S1 : \r\nA1 ( N  );\r\n\r\n#info= COORD\r\n[ 48 , 12 ]\r\n#end_info\r\n\r\nEND_STEP\r\n"
        "ACTION A1 :\r\n#info= RVL\r\nBOF SOR [0,0] (**) (**) XIC [1,0] (*Run*) (**) OTE [2,0] (*Lamp*) (**) EOR [3,0]EOF\r\n"
        "#end_info \r\n#info= ID_MAX\r\nNextId=20\r\n#end_info \r\nEND_ACTION\r\n"
        "END_PROGRAM \r\n";
    Chart first;
    ASSERT_TRUE(first.Read(text));
    const std::string saved = first.Text("P");
    Chart second;
    ASSERT_TRUE(second.Read(saved));
    EXPECT_EQ(second.Text("P"), saved);
    EXPECT_EQ(saved, text);
}
}  // namespace
namespace {
// Every language word that the reader knows goes back to the file as it
// was read, with the same body: an action or a condition in the LD diagram
// form ("LD") stays one, and is not turned into rungs ("RVL").
TEST(SfcTextTest, EveryLanguageOfABlockIsWrittenBackAsItWasRead) {
    const char* const actionBlocks[] = {
        "#info= ST\r\nPump := TRUE;\r\n#end_info\r\n",
        "#info= IL\r\nLD Run\r\nST Pump\r\n#end_info\r\n",
        "#info= LD\r\n(* diagram *)\r\nCONTACT Run COIL Pump\r\n#end_info\r\n",
        "#info= RVL\r\nBOF SOR [0,0] (**) (**) XIC [1,0] (*Run*) (**) OTE [2,0] (*Pump*) (**) EOR [3,0]EOF\r\n"
        "#end_info\r\n",
        "#info= FBD\r\nPump := Run;\r\n#end_info\r\n",
        "#info= Boo\r\n\r\n#end_info\r\n",
        "#info= SFC\r\n\r\n#end_info\r\n",
    };
    for (const char* block : actionBlocks) {
        const std::string text =
            "PROGRAM P\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\n"
            "INITIAL_STEP S1 : \r\nA1 ( N  );\r\n\r\n#info= COORD\r\n[ 48 , 12 ]\r\n#end_info\r\n\r\nEND_STEP\r\n"
            "ACTION A1 :\r\n" + std::string(block) + "END_ACTION\r\nEND_PROGRAM \r\n";
        Chart c;
        ASSERT_TRUE(c.Read(text)) << block;
        EXPECT_EQ(c.Text("P"), text);
        // A copy of the step (it has no name of its own yet) writes its
        // block the same way.
        Chart copy;
        copy.elements.push_back(c.elements[0]->Clone().release());
        EXPECT_EQ(Between(copy.Text("P"), "ACTION A1 :\r\n", "END_ACTION"), block);
    }
    const char* const conditions[] = {
        "#info= ST\r\nLevel > 80\r\n#end_info",
        "#info= IL\r\nLD Level\r\n#end_info",
        "#info= LD\r\nCONTACT Full\r\n#end_info",
        "#info= Boo\r\nFull\r\n#end_info",
        "#info= RVL\r\n\r\nBOF SOR [0,0] (**) (**) XIC [1,0] (*Full*) (**) EOR [2,0]EOF\r\n#end_info",
        "#info= FBD\r\nFull\r\n#end_info",
        "#info= SFC\r\nChild\r\n#end_info",
    };
    for (const char* condition : conditions) {
        const std::string text =
            "PROGRAM P\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO :\r\nEND_TRANSITION\r\n"
            "TRANSITION T1 \r\nFROM \r\nTO :\r\n" + std::string(condition) +
            "\r\n#info= COORD\r\n[ 48 , 36 ]\r\n#end_info\r\n\r\nEND_TRANSITION\r\nEND_PROGRAM \r\n";
        Chart c;
        ASSERT_TRUE(c.Read(text)) << condition;
        EXPECT_EQ(c.Text("P"), text);
        Chart copy;
        copy.elements.push_back(c.elements[0]->Clone().release());
        copy.elements[0]->SetName("T1");
        EXPECT_EQ(copy.Text("P"), text);
    }
}
}  // namespace
namespace {
// A block whose word the reader does not know (another version of the tool
// may write one) and the id block of an LD diagram are kept, and go back to
// the file as they were read: nothing of the chart is lost at its first save.
TEST(SfcTextTest, BlocksOfAWordNotKnownGoBackAsTheyWereRead) {
    const std::string head = "PROGRAM P\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\n";
    const std::string step =
        "INITIAL_STEP S1 : \r\nA1 ( N  );\r\nA2 ( S  );\r\nA3 ( R  );\r\n\r\n#info= COORD\r\n[ 48 , 12 ]\r\n"
        "#end_info\r\n\r\nEND_STEP\r\n";
    const std::string a1 = "ACTION A1 :\r\n#info= ST\r\nPump := TRUE;\r\n#end_info\r\nEND_ACTION\r\n";
    const std::string a3 = "ACTION A3 :\r\n#info= IL\r\nLD Run\r\n#end_info\r\nEND_ACTION\r\n";
    const std::string foot = "END_PROGRAM \r\n";
    const std::string transition = [](const std::string& condition) {
        return "TRANSITION T1 \r\nFROM \r\nTO :\r\n" + condition +
               "\r\n#info= COORD\r\n[ 48 , 36 ]\r\n#end_info\r\n\r\nEND_TRANSITION\r\n";
    }("#info= BOO\r\n  Full  \r\n\r\n#end_info");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        // The action of a word not known stands between the other two, with
        // its qualifier and its lines (blanks included).
        {"action of a word not known",
         head + step + a1 + "ACTION A2 :\r\n#info= BOO\r\nRun  \r\n\r\n  x\r\n#end_info\r\nEND_ACTION\r\n" + a3 + foot},
        {"word not known after the code of an action",
         head + step + a1 +
             "ACTION A2 :\r\n#info= ST\r\nx := 1;\r\n#end_info\r\n#info= NEXT,2\r\nkeep me\r\n#end_info\r\n"
             "END_ACTION\r\n" + a3 + foot},
        {"id block of an LD diagram",
         head + step + a1 +
             "ACTION A2 :\r\n#info= LD\r\nCONTACT Run COIL Pump\r\n#end_info\r\n#info= ID_MAX\r\n7\r\n#end_info\r\n"
             "END_ACTION\r\n" + a3 + foot},
        {"block of a word not known in a step's own text",
         head + "INITIAL_STEP S1 : \r\n\r\n#info= COORD\r\n[ 48 , 12 ]\r\n#end_info\r\n#info= BOO\r\nstep  \r\n"
                "#end_info\r\n\r\nEND_STEP\r\n" + foot},
        {"condition of a word not known",
         "PROGRAM P\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO :\r\nEND_TRANSITION\r\n" + transition + foot},
        {"id block of an LD diagram condition",
         "PROGRAM P\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO :\r\nEND_TRANSITION\r\n"
         "TRANSITION T1 \r\nFROM \r\nTO :\r\n#info= LD\r\nCONTACT Full\r\n#end_info\r\n#info= ID_MAX\r\n3\r\n#end_info"
         "\r\n#info= COORD\r\n[ 48 , 36 ]\r\n#end_info\r\n\r\nEND_TRANSITION\r\n" + foot},
    };
    for (const auto& k : cases) {
        Chart c;
        ASSERT_TRUE(c.Read(k.text)) << k.what;
        EXPECT_EQ(c.Text("P"), k.text) << k.what;
        // A copy of the element keeps them too.
        Chart copy;
        copy.elements.push_back(c.elements[0]->Clone().release());
        copy.elements[0]->SetName(c.elements[0]->GetName());
        copy.elements[0]->SetType(c.elements[0]->GetType());
        EXPECT_EQ(copy.Text("P"), k.text) << k.what << " (copy)";
    }
    // The block of a word not known is shown with its word and is not
    // edited in the cells; the known kinds are shown as before.
    Chart c;
    ASSERT_TRUE(c.Read(head + step + a1 + "ACTION A2 :\r\n#info= BOO\r\nRun\r\n#end_info\r\nEND_ACTION\r\n" + a3 + foot));
    const auto& grid = static_cast<Lyrsf_CStep*>(c.elements[0])->GetParam();
    ASSERT_EQ(grid.GetBlockCount(), 3);
    EXPECT_EQ(grid.GetLanguage(1), "ST");
    EXPECT_EQ(grid.GetLanguage(3), "BOO");
    EXPECT_EQ(grid.GetLanguage(5), "IL");
    EXPECT_EQ(grid.GetQualifier(3), "S");
    EXPECT_TRUE(grid.GetCell(4, 1)->readOnly);
    EXPECT_TRUE(Lyrsf_CParam::IsForeignLanguage("BOO"));
    for (const char* own : {"", "ST", "IL", "LD", "Boo", "SFC Child"}) EXPECT_FALSE(Lyrsf_CParam::IsForeignLanguage(own)) << own;
}
}  // namespace
