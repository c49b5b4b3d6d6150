// The compiler core's POU source reader: result codes, records and the
// output lines its messages become.
#include <gtest/gtest.h>

#include <thread>

#include "toolchain/frontend/DSI_PouReader.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "platform/testsupport/TestEnv.h"

namespace {

// The path is built by joining adjacent string literals, so the source root macro must expand to a
// string literal, not to a variable or a call.
std::string Fixture(const std::string& name) {
    return VELMORA_SOURCE_ROOT "/shared/poutext/tests/fixtures/" + name;
}

struct PouReaderTest : ::testing::Test {
    PouReaderTest() {
        errors.SetErrorFilePath(kMessageFile);
        // This resource name comes back as the second part of the expected output lines, as in
        // "2:RES1:Bad:...".
        errors.sourceName = "RES1";
        reader.SetOutput(&sink, &errors);
    }
    int32_t Read(const std::string& path) { return reader.ReadFile(stream, path); }
    int32_t ReadText(const std::string& name, const std::string& text) {
        return Read(env.WriteFile(name, text));
    }

    plat::testsupport::TestEnv env;
    ERR_CError errors;
    Tov_CCollectingSink sink;
    QzC_CCryptFile stream;
    // The reader is given pointers to sink and errors, so it is declared after them: members are
    // destroyed in reverse order and the reader goes first.
    DSI_CPouReader reader;
};

TEST_F(PouReaderTest, MissingFileAnswersOne) {
    EXPECT_EQ(Read(env.Path("missing.stf")), 1);
    EXPECT_TRUE(reader.GetPass().GetElementList().empty());
    EXPECT_FALSE(stream.IsOpen());
    // A file that is not there is told by the result code alone, with no line in the sink.
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(PouReaderTest, ReadsAChartAndClosesTheStream) {
    EXPECT_EQ(Read(Fixture("fill_crlf.stf")), 0);
    EXPECT_FALSE(stream.IsOpen());
    ASSERT_NE(reader.GetPass().GetHeader(), nullptr);
    EXPECT_EQ(reader.GetPass().GetHeader()->GetName(), "Fill");
    EXPECT_EQ(reader.GetPass().GetElementList().size(), 5u);
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(PouReaderTest, SyntaxErrorAnswersTwoWithOneLine) {
    EXPECT_EQ(ReadText("Bad.stf", "PROGRAM Bad\nSTEP S1 :\n  A(N, 12); END_STEP\nEND_PROGRAM\n"),
              2);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_TRUE(reader.GetPass().GetElementList().empty());
    ASSERT_EQ(sink.lines.size(), 1u);
    const Tov_OutputLine& line = sink.lines[0];
    EXPECT_EQ(line.kind, TOV_LINE_ERROR);
    EXPECT_EQ(line.module, dsi_msg::MODULE);
    EXPECT_EQ(line.number, 1);
    EXPECT_EQ(line.pou, "Bad");
    EXPECT_EQ(line.line, 3);
    EXPECT_EQ(line.text,
              "2:RES1:Bad:0,0::8,3:0001-0019:DSI_CVariableName:"
              "name : DSI_CVariableName, error : variable name is expected token: 12\n");
}

TEST_F(PouReaderTest, ControlCharacterAnswersTwoWithItsPosition) {
    // The hexadecimal escape ends before the y because y is no hexadecimal digit. A letter from a
    // to f in its place would be taken into the escape and change the character.
    static const char kText[] = "PROGRAM P\nx := 1;\n\x01y := 2;\nEND_PROGRAM\n";
    EXPECT_EQ(ReadText("P.stf", kText), 2);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, 3);
    EXPECT_EQ(sink.lines[0].text,
              "2:RES1:P:0,0::1,3:0003-0019:0x01:The control character 0x01 is not allowed in a POU "
              "source\n");
}

TEST_F(PouReaderTest, FlowChartErrorsAreLinesNotAFailure) {
    const std::string text =
        "PROGRAM Tank\n#info= FC\n"
        "CONNECTOR J1 TO S1\n#info= "
        "ORKFC_CONNECTOR\niNb=3\nName=J\nPos=1,2\nW=1,1\n#end_info\nEND_CONNECTOR\n"
        "#end_info\nEND_PROGRAM\n";
    // The result stays 0 although four errors are counted, so a caller that looks at the result
    // code alone does not learn of flow chart errors.
    EXPECT_EQ(ReadText("Tank.stf", text), 0);
    // The refused connector, then its info block and data taken as unknown
    // keywords, then the missing END_PROGRAM after the chart loop stopped.
    EXPECT_EQ(reader.GetPass().GetErrorCount(), 4);
    ASSERT_EQ(sink.lines.size(), 4u);
    EXPECT_EQ(sink.lines[0].text,
              "2:RES1:Tank:0,0::1,3:0012-0019:J1:Flow chart: error in the CONNECTOR object J1\n");
    EXPECT_EQ(sink.lines[0].line, 3);
}

TEST_F(PouReaderTest, WithoutMessageServiceLinesCarryTheReadersText) {
    // With no message service the result code is still 2 and one line is still written; its text
    // has neither the resource name nor the message number.
    reader.SetOutput(&sink, nullptr);
    EXPECT_EQ(ReadText("Q.stf", "PROGRAM Q\n#info= ST\nx := 1;\nEND_PROGRAM\n"), 2);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].text, "Q:2,1:DSI_CQzCode:'#endif' is expected");
}

// An editor reading on its own thread while the build reads: each parse has
// its own token stream.
TEST(PouReaderThreadTest, ReadersOnTwoThreads) {
    // Stream and reader are made anew in each round and shared with no other thread. The counter
    // is a plain int, which is enough because each thread gets its own and the test reads both
    // after the joins.
    auto work = [](const std::string& file, const std::string& name, int* good) {
        for (int i = 0; i < 20; ++i) {
            QzC_CCryptFile stream;
            DSI_CPouReader reader;
            // The header is tested for null before its name is read, so a failed parse lowers the
            // count instead of crashing the thread.
            if (reader.ReadFile(stream, Fixture(file)) == 0 && reader.GetPass().GetHeader() &&
                reader.GetPass().GetHeader()->GetName() == name)
                ++*good;
        }
    };
    int first = 0, second = 0;
    std::thread a(work, "batch_sfc.stf", "Batch", &first);
    std::thread b(work, "tank_fc.stf", "Tank", &second);
    a.join();
    b.join();
    EXPECT_EQ(first, 20);
    EXPECT_EQ(second, 20);
}

}  // namespace
