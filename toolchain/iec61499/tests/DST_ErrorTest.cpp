/*
 * Posts messages through DST_CError and compares what reaches its two outlets: the error file of a
 * resource and the output window, here a collecting sink. The texts come from the ERR_CError
 * service, which also holds the file that OpenFile opens, so a test closes it there before
 * reading. The same message looks different in the two outlets, and the expected strings fix both
 * forms.
 */
#include "toolchain/iec61499/DST_Error.h"

#include <gtest/gtest.h>

#include "toolchain/core/Tov_Output.h"
#include "toolchain/iec61499/tests/DST_TestSupport.h"
#include "shared/messages/ERR_Error.h"

namespace {

// The reporter keeps pointers to errors and sink, which are declared before it and so outlive it.
struct ErrorTest : ::testing::Test {
    ErrorTest() {
        errors.SetErrorFilePath(kMessageFile);
        reporter.SetErrorService(&errors);
        reporter.SetOutputWindow(&sink);
        folder = dst_test::OwnFolder();
    }
    ~ErrorTest() override {
        errors.CloseFile();
        std::filesystem::remove_all(folder);
    }
    // Writes the lines into a file of their own and returns them.
    std::string Lines() {
        // Closing first makes sure that buffered lines are on disk. Nothing posted after this call
        // is in the returned text.
        errors.CloseFile();
        return dst_test::ReadAll(folder / "CFG" / "RES1" / "RES1.err");
    }
    ERR_CError errors;
    Tov_CCollectingSink sink;
    DST_CError reporter;
    std::filesystem::path folder;
};

TEST_F(ErrorTest, EveryPostedNumberHasAText) {
    for (auto [module, number] : dst_msg::MessageNumbers()) {
        std::string text;
        errors.GetModuleText(module, number, text);
        // A text with "Could not" counts as a failed lookup. EXPECT lets the loop go on, so one
        // run lists each number that lacks a text.
        EXPECT_EQ(text.find("Could not"), std::string::npos) << module << ":" << number;
        EXPECT_FALSE(text.empty()) << module << ":" << number;
    }
}

TEST_F(ErrorTest, LinesOfEachFormGoToTheErrorFileAndTheWindow) {
    ASSERT_TRUE(reporter.OpenFile(folder.string(), "CFG\\RES1", "RES1"));
    reporter.m_strText = "NET1.stf";
    // Only this form carries a position: 160, 48 comes out as 10,4 in the line. The window gets
    // the very line of the file, with its line end.
    reporter.TraceAndShowErrorAt(dst_msg::NOT_DECLARED, "FB1", 160, 48, {"RES1", "NET1.stf"});
    reporter.TraceAndShowError(dst_msg::STEP_END, {"0", "0"});
    reporter.TraceAndShowTypeError("TYPE1", "RES1");
    reporter.TraceAndShowProgramError("RES1");
    EXPECT_EQ(Lines(),
              "2::10,4:0004-0017:FB1:The instance is not declared in resource RES1 (network NET1.stf)\n"
              "0::0005-0000::IEC 61499 step: 0 error(s), 0 warning(s)\n"
              "3::0003-0000:TYPE1:The function block type has no POU in resource RES1\n"
              "0::0002-0000:RES1:The generated program file cannot be created\n");
    ASSERT_EQ(sink.lines.size(), 4u);
    EXPECT_EQ(sink.lines[0].text, "2::10,4:0004-0017:FB1:The instance is not declared in resource RES1 (network NET1.stf)\n");
    EXPECT_EQ(sink.lines[0].kind, 2);
    // Lines without a position lose their number prefix in the window and are set between four
    // blanks and a trailing one.
    EXPECT_EQ(sink.lines[1].text, "    IEC 61499 step: 0 error(s), 0 warning(s) ");
    // The value of m_strText, NET1.stf, stands before the type name in the window only; the file
    // line starts its text at TYPE1.
    EXPECT_EQ(sink.lines[2].text, "    NET1.stf, TYPE1:The function block type has no POU in resource RES1 ");
}

// The step's errors without a position are plain lines of the whole
// message: the output window shows them as they are, also a message whose
// text holds colons.
TEST_F(ErrorTest, AStepErrorIsAPlainLineOfItsWholeMessage) {
    ASSERT_TRUE(reporter.OpenFile(folder.string(), "CFG\\RES1", "RES1"));
    reporter.TraceAndShowError(dst_msg::TWO_PRODUCERS, {"RES1", "A", "RES2", "B"});
    reporter.TraceAndShowError(dst_msg::INPUTS, {"FB1", "RES1"});
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0].kind, TOV_LINE_TEXT);
    // The colons after RES1 and RES2 belong to the message. A window that split the line at
    // colons, as for a positioned error, would tear it apart.
    EXPECT_EQ(sink.lines[0].text, "    The producer RES1: A feeds the consumer RES2: B, which another producer feeds too ");
    EXPECT_EQ(sink.lines[1].kind, TOV_LINE_TEXT);
    // The error list still holds them as errors.
    EXPECT_NE(Lines().find("3::0014-0000::The producer RES1: A"), std::string::npos) << Lines();
    EXPECT_NE(Lines().find("3::0008-0000::The inputs of instance FB1"), std::string::npos) << Lines();
}

TEST_F(ErrorTest, ANetworkPathIsDataNeverAFormat) {
    ASSERT_TRUE(reporter.OpenFile(folder.string(), "CFG\\RES1", "RES1"));
    // The path holds %s and %d. If the finished message were used as a format again, these would
    // ask for arguments that are not there.
    reporter.TraceAndShowError(dst_msg::NOT_FBD, {"/p/100%s done/%d/NET.stf"});
    EXPECT_EQ(Lines(),
              "0::0001-0000::The first section of the IEC 61499 network /p/100%s done/%d/NET.stf is not a function "
              "block diagram\n");
}

TEST_F(ErrorTest, WithoutWindowOnlyTheLineIsWrittenAndWithoutServiceNothingBreaks) {
    ASSERT_TRUE(reporter.OpenFile(folder.string(), "CFG\\RES1", "RES1"));
    reporter.SetOutputWindow(nullptr);
    reporter.TraceAndShowError(dst_msg::TWO_PRODUCERS, {"RES1", "A", "RES2", "B"});
    EXPECT_NE(Lines().find("3::0014-0000::The producer RES1: A feeds the consumer RES2: B"), std::string::npos);
    EXPECT_TRUE(sink.lines.empty());

    // This reporter has a window but no error service, so there is no source for the message text:
    // the call must return without a crash and show nothing.
    DST_CError alone;
    alone.SetOutputWindow(&sink);
    alone.TraceAndShowError(dst_msg::NO_LINK, {"C1", "C2"});
    EXPECT_TRUE(sink.lines.empty());
}

// The resource's folder as the project made it, in the case of its names:
// the error file goes there, not into a new upper-case folder beside it.
TEST_F(ErrorTest, TheErrorFileGoesIntoTheResourcesFolderWhateverItsCase) {
    // The folders exist as Cfg and Res1 while OpenFile is given CFG\RES1, so the path has to be
    // matched without regard to case. Lines() reads from CFG and does not fit here.
    std::filesystem::create_directories(folder / "Cfg" / "Res1");
    ASSERT_TRUE(reporter.OpenFile(folder.string(), "CFG\\RES1", "RES1"));
    reporter.TraceAndShowError(dst_msg::STEP_END, {"0", "0"});
    errors.CloseFile();
    EXPECT_EQ(dst_test::ReadAll(folder / "Cfg" / "Res1" / "RES1.err"),
              "0::0005-0000::IEC 61499 step: 0 error(s), 0 warning(s)\n");
    // This check needs a file system that tells Cfg from CFG.
    EXPECT_FALSE(std::filesystem::exists(folder / "CFG"));
}

}  // namespace
