// Reading flow charts: objects, links and the errors of the chart reading,
// each reported with the object's label and position.
#include <gtest/gtest.h>

#include "platform/testsupport/LinearGrowth.h"
#include "shared/poutext/tests/PouTextFixture.h"

namespace {

using poutext_test::ReadText;

// Builds flow chart sources from string pieces, reads them and looks at the objects, links and
// messages that result. Chart puts the program frame around a body, Info writes a data block, and
// the other helpers make objects and links out of these. Records are fetched by index: the header
// is 0 and the objects follow in the order of the source, while links get no record and are seen
// through the objects they join. The expected line numbers are counted in the assembled text, so
// adding a line to a helper shifts them. Two tests use the spelling of the chart editor, and the
// last one measures how the reading time grows.
std::string Chart(const std::string& body) {
    return "PROGRAM F\n#info= FC\n" + body + "#end_info\nEND_PROGRAM\n";
}

// The data has to be empty or end with its own line end, or "#end_info" would be glued to its last
// line. The block takes four lines besides the data.
std::string Info(const std::string& kind, const std::string& nb, const std::string& name,
                 const std::string& data) {
    return "#info= " + kind + "\niNb=" + nb + "\nName=" + name + "\n" + data + "#end_info\n";
}

// A step (or test, with its data) with one ST code line.
std::string Step(const std::string& label, const std::string& nb,
                 const std::string& pos = "Pos=1,2",
                 const std::string& code = "#info= ST\nx := 1;\n#end_info\n") {
    // With the default arguments a step is 11 lines long: the STEP line, six lines of data block,
    // three of code and END_STEP. Several expected line numbers rest on this.
    return "STEP " + label + "\n" + Info("ORKFC_STEP", nb, "N" + nb, pos + "\nW=1 H=1\n") + code +
           "END_STEP\n";
}

std::string TestObject(const std::string& label, const std::string& nb) {
    return "TEST " + label + "\n" + Info("ORKFC_TEST", nb, "N" + nb, "Pos=1,2\nW=1 H=1 M=0\n") +
           "#info= ST\nc\n#end_info\nEND_TEST\n";
}

// A begin object is a bare data block with no keyword line and no label. The label that the tests
// expect is made from the number.
std::string Begin(const std::string& nb) {
    return Info("ORKFC_BEGIN", nb, "B", "Pos=1,2\nW=1,1\n");
}

// The source may carry the branch of a test, as in "T1 , YES". Both ends must be objects that
// stand earlier in the text. The parameter 2 written here is what the tests look for in the links.
std::string Link(const std::string& from, const std::string& to) {
    return "LINK FROM " + from + " TO " + to +
           "\n#info= ORKFC_LINK\nParLnk=2\nLnkDir=1\n#end_info\nEND_LINK\n";
}

const DSI_CFcObject* Object(const poutext_test::Reading& r, size_t index) {
    return r.At<DSI_CFcObject>(index);
}

TEST(FcReadTest, BeginLabelCarriesTheLow16BitsOfItsNumber) {
    // 65541 is 65536 + 5, so both the number and the label come out as those of 5. The label has
    // at least two digits: 5 gives "BEGIN05", while 123 keeps its three.
    const struct {
        const char* nb;
        int32_t number;
        const char* label;
    } cases[] = {{"5", 5, "BEGIN05"},
                 {"12", 12, "BEGIN12"},
                 {"123", 123, "BEGIN123"},
                 {"65541", 5, "BEGIN05"}};
    for (const auto& c : cases) {
        auto r = ReadText(Chart(Begin(c.nb)));
        ASSERT_EQ(r->result, DSI_READ_DONE);
        EXPECT_EQ(r->Header()->GetLanguage(), DSI_LANGUAGE_FC);
        const DSI_CFcObject* begin = Object(*r, 1);
        ASSERT_NE(begin, nullptr) << c.nb;
        EXPECT_EQ(begin->GetNumber(), c.number);
        EXPECT_EQ(begin->GetLabel(), c.label);
        EXPECT_EQ(begin->GetKind(), DSI_FC_BEGIN);
        EXPECT_EQ(r->pass.GetErrorCount(), 0);
    }
}

TEST(FcReadTest, StepPositionAndCode) {
    auto r =
        ReadText(Chart(Step("S1", "2", "Pos=10,20", "#info= IL\n  LD a  \n\nST b\n#end_info\n")));
    const DSI_CFcObject* s1 = Object(*r, 1);
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->GetX(), 10);
    EXPECT_EQ(s1->GetY(), 20);
    EXPECT_EQ(s1->GetName(), "N2");
    EXPECT_EQ(s1->GetLanguage(), DSI_LANGUAGE_IL);
    // Blanks at both ends of a line are dropped, but the empty line between the two instructions
    // stays.
    EXPECT_EQ(s1->GetCode(), "LD a\n\nST b\n");
    EXPECT_EQ(r->pass.GetErrorCount(), 0);
}

TEST(FcReadTest, WrongLabelLetterIsReportedWithLabelAndPosition) {
    auto r = ReadText(Chart(Begin("1") + Step("X1", "2")));
    // Errors in the chart do not change the result, which is still DSI_READ_DONE. Whether a chart
    // was read without errors can be told only from the error count or the messages.
    EXPECT_EQ(r->result, DSI_READ_DONE);
    ASSERT_FALSE(r->sink.messages.empty());
    const DSI_CMessage& m = r->sink.messages[0];
    EXPECT_EQ(m.number, dsi_msg::FC_OBJECT_ERROR);
    EXPECT_EQ(m.text, "DSI : Error in the STEP object : X1");
    EXPECT_EQ(m.item, "X1");
    EXPECT_EQ(m.line, 9);
    EXPECT_EQ(m.column, 1);
    EXPECT_EQ(r->pass.GetErrorCount(), static_cast<int32_t>(r->sink.messages.size()));
    EXPECT_EQ(r->Size(), 2u);  // the header and the begin object read before
}

TEST(FcReadTest, LinkFromATestCarriesItsBranch) {
    // An unknown branch does not drop the link: MAYBE is reported, yet the link is made with the
    // same result as NO.
    const struct {
        const char* branch;
        int32_t result;
        bool reported;
    } cases[] = {{"YES", 1, false}, {"NO", 0, false}, {"MAYBE", 0, true}};
    for (const auto& c : cases) {
        auto r = ReadText(Chart(TestObject("T1", "1") + Step("S2", "2") +
                                Link(std::string("T1 , ") + c.branch, "S2")));
        const DSI_CFcObject* t1 = Object(*r, 1);
        const DSI_CFcObject* s2 = Object(*r, 2);
        ASSERT_TRUE(t1 && s2) << c.branch;
        ASSERT_EQ(t1->GetOutLinks().size(), 1u);
        EXPECT_EQ(t1->GetOutLinks()[0].GetObject(), s2);
        EXPECT_EQ(t1->GetOutLinks()[0].GetTestResult(), c.result);
        EXPECT_EQ(t1->GetOutLinks()[0].GetLinkParameter(), 2);
        ASSERT_EQ(s2->GetInLinks().size(), 1u);
        EXPECT_EQ(s2->GetInLinks()[0].GetObject(), t1);
        // The branch is kept at the test's end only; the in link of the target has 1 even for NO.
        EXPECT_EQ(s2->GetInLinks()[0].GetTestResult(), 1);
        EXPECT_EQ(r->pass.GetErrorCount(), c.reported ? 1 : 0);
        if (c.reported) {
            ASSERT_EQ(r->sink.messages.size(), 1u);
            EXPECT_EQ(r->sink.messages[0].text, "DSI : No result for the test : T1");
        }
    }
}

TEST(FcReadTest, ConnectorNeedsATargetReadBefore) {
    const std::string connector = "CONNECTOR J1 TO S1\n" +
                                  Info("ORKFC_CONNECTOR", "3", "J", "Pos=1,2\nW=1,1\n") +
                                  "END_CONNECTOR\n";
    auto good = ReadText(Chart(Step("S1", "1") + connector));
    ASSERT_EQ(good->pass.GetErrorCount(), 0);
    const DSI_CFcObject* s1 = Object(*good, 1);
    const DSI_CFcObject* j1 = Object(*good, 2);
    ASSERT_TRUE(s1 && j1);
    EXPECT_EQ(j1->GetKind(), DSI_FC_CONNECTOR);
    // The TO of the connector is enough to join the two objects; there is no LINK in this text.
    ASSERT_EQ(j1->GetOutLinks().size(), 1u);
    EXPECT_EQ(j1->GetOutLinks()[0].GetObject(), s1);
    ASSERT_EQ(s1->GetInLinks().size(), 1u);
    EXPECT_EQ(s1->GetInLinks()[0].GetObject(), j1);

    auto late = ReadText(Chart(connector + Step("S1", "1")));
    ASSERT_FALSE(late->sink.messages.empty());
    EXPECT_EQ(late->sink.messages[0].text, "DSI : Error in the CONNECTOR object : J1");
    EXPECT_EQ(late->sink.messages[0].line, 3);
}

TEST(FcReadTest, CodeBlockWithChartStructureIsReportedOnce) {
    auto r = ReadText(Chart(
        Step("S1", "1", "Pos=1,2", "#info= ST\nx := 1;\nEND_STEP\n#end_info\n") + Step("S2", "2")));
    // The END_STEP inside the code would end the step too early. One message is expected for it,
    // with no further errors from the lines that follow.
    EXPECT_EQ(r->pass.GetErrorCount(), 1);
    ASSERT_EQ(r->sink.messages.size(), 1u);
    EXPECT_EQ(r->sink.messages[0].text, "DSI : Error in the code of object number : S1");
    EXPECT_EQ(r->sink.messages[0].item, "S1");
    // This is the line where step S1 starts, not the line of the stray keyword, which stands
    // further down in the code.
    EXPECT_EQ(r->sink.messages[0].line, 3);
    // S1 keeps its place among the records and S2 is read in full, so the reader has found its way
    // back to the end of the faulty step.
    ASSERT_NE(Object(*r, 2), nullptr);
    EXPECT_EQ(Object(*r, 2)->GetCode(), "x := 1;\n");
}

TEST(FcReadTest, CodeBlockOfAnotherLanguageIsRefused) {
    // FBD is a language for a whole body but not for the code of a step; ST and IL are the ones
    // these tests read there.
    auto r = ReadText(Chart(Step("S1", "1", "Pos=1,2", "#info= FBD\nx\n#end_info\n")));
    ASSERT_FALSE(r->sink.messages.empty());
    EXPECT_EQ(r->sink.messages[0].number, dsi_msg::FC_CODE_ERROR);
}

TEST(FcReadTest, UnknownKeywordEndsTheChart) {
    auto r = ReadText(Chart(Begin("1") + "DIVERGENCE D1\n" + Step("S1", "2")));
    // An unknown keyword stops the reading of objects, unlike an error in a code block. The second
    // message follows from the first, because the text at that point is not END_PROGRAM. S1 is not
    // read, which leaves the header and the begin object.
    ASSERT_EQ(r->sink.messages.size(), 2u);
    EXPECT_EQ(r->sink.messages[0].text, "DSI : Keyword Unknown : DIVERGENCE");
    EXPECT_EQ(r->sink.messages[0].line, 9);
    EXPECT_EQ(r->sink.messages[1].text, "DSI : Keyword END_PROGRAM expected");
    EXPECT_EQ(r->pass.GetErrorCount(), 2);
    EXPECT_EQ(r->Size(), 2u);
}

TEST(FcReadTest, DataBlockWithoutName) {
    auto r = ReadText(Chart("#info= ORKFC_END\niNb=3\nPos=1,2\nW=1,1\n#end_info\n"));
    ASSERT_FALSE(r->sink.messages.empty());
    // The block has no label to report, so the message falls back on the number given by iNb.
    EXPECT_EQ(r->sink.messages[0].text, "DSI : Error in the data of object number : 3");
}

TEST(FcReadTest, LinkErrors) {
    const std::string objects = Step("S1", "1") + Step("S2", "2");
    // The third link has no ParLnk line, and the fourth ends with END instead of END_LINK.
    const std::string badLinks[] = {
        Link("X9", "S2"),  // no source
        Link("S1", "S7"),  // no target
        "LINK FROM S1 TO S2\n#info= ORKFC_LINK\nLnkDir=1\n#end_info\nEND_LINK\n",
        "LINK FROM S1 TO S2\n#info= ORKFC_LINK\nParLnk=2\nLnkDir=1\n#end_info\nEND\n",
    };
    for (const std::string& link : badLinks) {
        auto r = ReadText(Chart(objects + link));
        ASSERT_FALSE(r->sink.messages.empty()) << link;
        EXPECT_EQ(r->sink.messages[0].text, "DSI : Error in the LINK object.");
        EXPECT_EQ(r->sink.messages[0].line, 25);
        // A link in error must leave nothing behind in S1, not even the last one, whose ends and
        // data are all valid and which fails only at its closing word.
        EXPECT_TRUE(Object(*r, 1)->GetOutLinks().empty());
    }
}

// The chart editor's own file of the filling example: CR LF line ends,
// empty lines between records, info kinds spelt "Orkfc_...", item sizes
// after the positions and the exit of a test.
TEST(FcReadTest, TheChartEditorsFileReadsWithItsObjectsAndLinks) {
    auto r = poutext_test::ReadPath(std::string(VELMORA_TEST_SOURCE_DIR) +
                                    "/../../editors/fc/tests/data/Filling.stf");
    ASSERT_EQ(r->result, DSI_READ_DONE);
    // The text after << is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(r->sink.messages.empty()) << r->sink.messages.front().text;
    EXPECT_EQ(r->pass.GetErrorCount(), 0);
    EXPECT_EQ(r->Header()->GetLanguage(), DSI_LANGUAGE_FC);
    ASSERT_EQ(r->Size(), 5u);
    // The begin object is third in this file although the flow starts with it; the records follow
    // the file and not the links.
    const DSI_CFcObject* fill = Object(*r, 1);
    const DSI_CFcObject* full = Object(*r, 2);
    const DSI_CFcObject* begin = Object(*r, 3);
    const DSI_CFcObject* end = Object(*r, 4);
    ASSERT_TRUE(fill && full && begin && end);

    // A null code marks rows whose position, language and code are not compared; the -1 values
    // there are fillers and not expected positions.
    const struct {
        const DSI_CFcObject* object;
        const char* label;
        int16_t kind;
        int32_t number, x, y;
        const char* code;
    } objects[] = {{fill, "S02", DSI_FC_STEP, 2, 100, 110, "Pump := TRUE;\n"},
                   {full, "T03", DSI_FC_TEST, 3, 100, 180, "Level >= 100\n"},
                   {begin, "BEGIN01", DSI_FC_BEGIN, 1, -1, -1, nullptr},
                   {end, "END04", DSI_FC_END, 4, -1, -1, nullptr}};
    for (const auto& o : objects) {
        EXPECT_EQ(o.object->GetLabel(), o.label);
        EXPECT_EQ(o.object->GetKind(), o.kind) << o.label;
        EXPECT_EQ(o.object->GetNumber(), o.number) << o.label;
        if (!o.code) continue;
        EXPECT_EQ(o.object->GetX(), o.x) << o.label;
        EXPECT_EQ(o.object->GetY(), o.y) << o.label;
        EXPECT_EQ(o.object->GetLanguage(), DSI_LANGUAGE_ST) << o.label;
        EXPECT_EQ(o.object->GetCode(), o.code) << o.label;
    }
    EXPECT_EQ(fill->GetName(), "Fill");
    EXPECT_EQ(full->GetName(), "Full");

    // BEGIN -> Fill -> Full; YES -> END, NO (its side exit) back to Fill.
    ASSERT_EQ(begin->GetOutLinks().size(), 1u);
    EXPECT_EQ(begin->GetOutLinks()[0].GetObject(), fill);
    ASSERT_EQ(fill->GetOutLinks().size(), 1u);
    EXPECT_EQ(fill->GetOutLinks()[0].GetObject(), full);
    ASSERT_EQ(full->GetOutLinks().size(), 2u);
    EXPECT_EQ(full->GetOutLinks()[0].GetObject(), end);
    EXPECT_EQ(full->GetOutLinks()[0].GetTestResult(), 1);
    EXPECT_EQ(full->GetOutLinks()[0].GetLinkDirection(), 0);
    EXPECT_EQ(full->GetOutLinks()[1].GetObject(), fill);
    EXPECT_EQ(full->GetOutLinks()[1].GetTestResult(), 0);
    EXPECT_EQ(full->GetOutLinks()[1].GetLinkDirection(), 1);
    // The in links stand in the order in which the file gives the links, so the entry from the
    // begin object comes before the way back from the test.
    ASSERT_EQ(fill->GetInLinks().size(), 2u);
    EXPECT_EQ(fill->GetInLinks()[0].GetObject(), begin);
    EXPECT_EQ(fill->GetInLinks()[1].GetObject(), full);
    ASSERT_EQ(end->GetInLinks().size(), 1u);
    EXPECT_EQ(end->GetInLinks()[0].GetObject(), full);
}

// Names are the rest of their line and may hold blanks; the data after the
// position runs to the block's end, whatever the kind writes there.
TEST(FcReadTest, NamesWithBlanksAndTheDataOfEachKindUpToTheBlocksEnd) {
    // Differs from the helpers' spelling in several ways: TO and FROM stand on lines of their own,
    // the branch follows its comma without blanks, and the kinds are in mixed case. The IO block
    // belongs to a STEP and is expected to give an ordinary step.
    const std::string text = Chart(
        "STEP S5\n" + Info("Orkfc_IO", "5", "Stop the pump", "Pos=200,180\nItemSize=80,30\n") +
        "#info= ST\nPump := FALSE;\n#end_info\nEND_STEP\n" + "TEST T3\n" +
        Info("Orkfc_TEST", "3", "Tank full", "Pos=100,180\nItemSize=80,40\nbYDown=0\n") +
        "#info= ST\nLevel >= 100\n#end_info\nEND_TEST\n" + "CONNECTOR J6\nTO S5\n" +
        Info("Orkfc_CONNECTOR", "6", "Back to the pump", "Pos=10,20\nItemSize=8,8\n") +
        "END_CONNECTOR\n" +
        "#info= Orkfc_COMMENT\nPos=300,40\nItemSize=120,30\nComTxt=\n:Fills it\n:\n#end_info\n" +
        "LINK \nFROM T3,YES\nTO J6\n#info= Orkfc_LINK\nParLnk=0\nLnkDir=1\n#end_info\nEND_LINK\n");
    auto r = ReadText(text);
    EXPECT_TRUE(r->sink.messages.empty()) << r->sink.messages.front().text;
    // The header and three objects: the comment block is read over without an error and leaves no
    // record.
    ASSERT_EQ(r->Size(), 4u);
    const DSI_CFcObject* stop = Object(*r, 1);
    const DSI_CFcObject* test = Object(*r, 2);
    const DSI_CFcObject* connector = Object(*r, 3);
    ASSERT_TRUE(stop && test && connector);
    EXPECT_EQ(stop->GetKind(), DSI_FC_STEP);
    EXPECT_EQ(stop->GetName(), "Stop the pump");
    EXPECT_EQ(test->GetName(), "Tank full");
    EXPECT_EQ(connector->GetName(), "Back to the pump");
    EXPECT_EQ(stop->GetX(), 200);
    EXPECT_EQ(stop->GetY(), 180);
    EXPECT_EQ(stop->GetCode(), "Pump := FALSE;\n");
    EXPECT_EQ(test->GetX(), 100);
    EXPECT_EQ(test->GetY(), 180);
    EXPECT_EQ(test->GetCode(), "Level >= 100\n");
    EXPECT_EQ(connector->GetNumber(), 6);
    ASSERT_EQ(test->GetOutLinks().size(), 1u);
    EXPECT_EQ(test->GetOutLinks()[0].GetObject(), connector);
    EXPECT_EQ(test->GetOutLinks()[0].GetTestResult(), 1);
}


// A chain of points, each linked from the one before it.
std::string PointChain(int count) {
    std::string body;
    // Labels start at 1, so in round i the new point is P(i + 1) and the link comes from P(i):
    // round 1 adds P2 and then the link from P1 to P2. The link is written after its point because
    // both ends must have been read by then.
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i + 1);
        body += "POINT P" + n + "\n" + Info("ORKFC_CONVPOINT", n, "p", "") + "END_POINT\n";
        if (i > 0) body += Link("P" + std::to_string(i), "P" + n);
    }
    return Chart(body);
}

// Links find their objects by label in a time that does not grow with the
// chart: four times the objects and links take about four times as long.
TEST(FcReadTest, ReadingGrowsLinearlyWithTheChart) {
    plat::testsupport::ExpectLinearGrowth(
        [](int points) {
            plat::testsupport::TestEnv env;
            const std::string path = env.WriteFile("pou.stf", PointChain(points));
            std::unique_ptr<poutext_test::Reading> r;
            // Only the reading is timed. The text is built and written before, and r is declared
            // outside the lambda so that freeing the records does not count either.
            const double seconds = plat::testsupport::SecondsOf([&] { r = poutext_test::ReadPath(path); });
            // A reading that broke off early would look fast, so the result, the error count and
            // the number of records are checked for each size.
            EXPECT_EQ(r->result, DSI_READ_DONE);
            EXPECT_EQ(r->pass.GetErrorCount(), 0);
            EXPECT_EQ(r->Size(), static_cast<size_t>(points) + 1);
            return seconds;
        },
        3000);
}

}  // namespace
