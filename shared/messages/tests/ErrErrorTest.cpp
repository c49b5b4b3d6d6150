/*
 * Checks ERR_CError and its free helper functions against a fixture message file, the shipped
 * English one and files written through TestEnv. The look-up tests go from a message file to a
 * text and, where it has placeholders, on through ERR_FormatText. The time-stamp tests replace the
 * clock behind the two process-wide marks, so their steps build on each other and must keep their
 * order. The error-list tests compare each formatted line twice: in the returned string and in the
 * file after it is closed.
 */
#include "shared/messages/ERR_Error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/TestEnv.h"

namespace {

using plat::testsupport::TestEnv;

const std::string kSample = VELMORA_TEST_SOURCE_DIR "/tests/fixtures/Sample.err";
const std::string kEnglish = VELMORA_TEST_SOURCE_DIR "/Lang/English/PyxTov.err";

// Expected text for a number the file lacks. It names the number but not the module, so {100, 12}
// and {7, 12} give the same text. The two escaped bytes are the degree sign in UTF-8; the "<"
// after them is no hex digit and so ends the escape.
std::string Missing(int n) {
    return "Could not find the error N\xC2\xB0<" + std::to_string(n) + "> in the file: PyxTov.err";
}

struct LookupCase {
    int32_t module;
    int32_t number;
    std::string expected;
};

TEST(ErrLookup, FindsMessagesAndSkipsMalformedLines) {
    // The row with 65536 + 12 guards against packing both numbers into one key: 5 * 65536 + 65548
    // equals 6 * 65536 + 12, which would wrongly find "Text".
    const LookupCase cases[] = {
        {6, 12, "Text"},
        {6, 13, " Lead"},           // leading blank kept
        {6, 14, Missing(14)},       // exactly 8 characters: no message
        {6, 15, "Second"},          // the line with a letter is skipped
        {6, 16, "First"},           // first of two wins
        {99, 999, "Max"},
        {12, 345, "Module twelve"},
        {0, 35, "Module zero"},
        {6, 1000, Missing(1000)},
        {100, 12, Missing(12)},
        {5, 65536 + 12, Missing(65536 + 12)},  // must not alias module 6, number 12
        {6, -1, Missing(-1)},
        {7, 12, Missing(12)},
    };
    ERR_CError err;
    err.SetErrorFilePath(kSample);
    for (const auto& c : cases) {
        // Starts with old content, so a look-up that appended to the text or left it alone would
        // fail.
        std::string out = "old";
        EXPECT_EQ(err.GetModuleText(c.module, c.number, out), 1) << c.module << ":" << c.number;
        EXPECT_EQ(out, c.expected) << c.module << ":" << c.number;
    }
    std::string out;
    EXPECT_EQ(err.GetModule12Text(345, out), 1);
    EXPECT_EQ(out, "Module twelve");
    EXPECT_EQ(err.GetModule06Text(12, out), 1);
    EXPECT_EQ(out, "Text");
}

TEST(ErrLookup, MissingFileAndCrLfAndCaseBlindPath) {
    TestEnv env;
    ERR_CError err;
    std::string out;
    const std::string missing = env.Path("Lang/English/PyxTov.err");
    err.SetErrorFilePath(missing);
    EXPECT_EQ(err.GetModule06Text(12, out), 0);
    EXPECT_EQ(out, "Could not open the error file: PyxTov.err <" + missing + ">");

    // A file written with CR LF line ends, found under another letter case.
    env.WriteFile("lang/english/pyxtov.ERR", "06:012 :Windows line\r\n06:013 :x\r\n");
    // The path is still the one that failed above, so a failed open must not be remembered. The
    // expected text also shows that the "\r" is cut off.
    EXPECT_EQ(err.GetModule06Text(12, out), 1);
    EXPECT_EQ(out, "Windows line");

    // A final line without line end is read too; a line of only "\r" is skipped.
    env.WriteFile("Last.err", "\r\n06:001 :last");
    err.SetErrorFilePath(env.Path("Last.err"));
    EXPECT_EQ(err.GetModule06Text(1, out), 1);
    EXPECT_EQ(out, "last");
    err.SetErrorFilePath(env.Root());  // a folder is no message file
    EXPECT_EQ(err.GetModule06Text(12, out), 0);
}

// Each of `numbers` has a text of its own in the module-6 messages.
template <class Numbers>
void ExpectTexts(ERR_CError& err, const Numbers& numbers) {
    for (int n : numbers) {
        std::string out;
        // ASSERT_EQ leaves only this helper, not the calling test, which goes on with its own
        // checks after a failure here.
        ASSERT_EQ(err.GetModule06Text(n, out), 1);
        EXPECT_NE(out, Missing(n));
        EXPECT_FALSE(out.empty()) << n;
    }
}

TEST(ErrLookup, ShippedEnglishFileHasTheCheckMessages) {
    // Every module-6 message that the cell and line checks report.
    std::vector<int> numbers;
    for (int n = 1; n <= 38; ++n) numbers.push_back(n);
    for (int n : {41, 43, 44, 58, 68, 75, 76, 87, 102, 106}) numbers.push_back(n);
    for (int n = 112; n <= 125; ++n)
        if (n != 120) numbers.push_back(n);
    ERR_CError err;
    err.SetErrorFilePath(kEnglish);
    ExpectTexts(err, numbers);
    std::string out;
    err.GetModule06Text(125, out);
    // The arguments fill the placeholders from left to right, so this fixes their order in the
    // shipped text: first the lower limit, then the upper.
    EXPECT_EQ(ERR_FormatText(out, {"1", "254"}), "The upper bound must lie from 1 to 254");
}

TEST(ErrLookup, ShippedEnglishFileHasTheDataServerRefusals) {
    // Every module-6 number with which the project database server refuses a
    // name, a parameter, a type or a library (its element, name, type,
    // wiring and global checks); the workbench, the project model and the
    // dictionary show its text.
    const int numbers[] = {45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 57, 58, 60, 61, 62, 63, 64, 65, 66, 67,
                           69, 70, 71, 72, 73, 74, 77, 78, 79, 80, 81, 82, 85, 86, 88, 89, 90, 91, 92, 93, 94,
                           95, 96, 97, 98, 99, 103, 104, 105, 106, 107, 108, 109, 111};
    ERR_CError err;
    err.SetErrorFilePath(kEnglish);
    ExpectTexts(err, numbers);
    // The POU refusal names the resource, then the POU.
    std::string out;
    err.GetModule06Text(55, out);
    EXPECT_EQ(ERR_FormatText(out, {"Res1", "Counter"}), "The resource Res1 already has a POU named Counter");
}

// Time stamps, driven by a clock of our own.
int64_t g_fakeNow = 0;
// ERR_ClockSource is a plain function pointer and can carry no state, which is why the time lives
// in a global.
int64_t FakeClock() { return g_fakeNow; }

class ErrTimeStamps : public ::testing::Test {
protected:
    void SetUp() override { ERR_SetClockSource(&FakeClock); }
    // The clock source outlives the test, so without this later tests would go on reading the fake
    // time.
    void TearDown() override { ERR_SetClockSource(nullptr); }
};

TEST_F(ErrTimeStamps, FormatsElapsedTimesWithThreeDigitMilliseconds) {
    // 3723045 is 1 * 3600000 + 2 * 60000 + 3 * 1000 + 45, hence "01:02:03.045". The last row is
    // 100 hours: the hour field grows to three digits and does not wrap.
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {
        {0, "00:00:00.000"},       {5, "00:00:00.005"},          {250, "00:00:00.250"},
        {1005, "00:00:01.005"},    {3723045, "01:02:03.045"},    {59999, "00:00:59.999"},
        {360000000, "100:00:00.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(ERR_FormatElapsed(c.ms), c.text) << c.ms;
}

TEST_F(ErrTimeStamps, SplitMarkMovesAndStartMarkStays) {
    g_fakeNow = 1000;
    EXPECT_EQ(ERR_StartClocks(), 1000);

    // The look-up itself replaces the markers: 2005 - 1000 gives 1005 ms, and the split mark moves
    // to 2005.
    g_fakeNow = 2005;
    ERR_CError err;
    err.SetErrorFilePath(kSample);
    std::string out;
    ASSERT_EQ(err.GetModule06Text(17, out), 1);
    // Only the first marker is replaced.
    EXPECT_EQ(out, "Split 00:00:01.005 then $$TSS$$");

    // Now 3725050. The split time counts from 2005 and gives 3723045 ms; the start time counts
    // from 1000 and gives 3724050 ms, which is "01:02:04.050".
    g_fakeNow = 2005 + 3723045;
    std::string text = "a $$TSS$$ b $$TSC$$ c $$TSC$$";
    ERR_CError::ReplaceTimeStamps(text);
    EXPECT_EQ(text, "a 01:02:03.045 b 01:02:04.050 c $$TSC$$");

    // Only 7 ms since the split mark, which the previous call moved, while the time since the
    // start mark grows to 3724057 ms.
    g_fakeNow += 7;
    text = "$$TSS$$/$$TSC$$";
    ERR_CError::ReplaceTimeStamps(text);
    EXPECT_EQ(text, "00:00:00.007/01:02:04.057");
}

TEST(ErrFormatText, SubstitutesOnlyKnownPlaceholders) {
    // The "%n%x%5d %" row shows that a width makes a placeholder unknown and that unknown
    // sequences use up no argument: "z" appears nowhere.
    const struct {
        const char* format;
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {"Bound %s is bad", {"a.."}, "Bound a.. is bad"},
        {"from %ld to %d", {"-1", "7"}, "from -1 to 7"},
        {"100%% sure %i%u", {"1", "2"}, "100% sure 12"},
        {"%n%x%5d %", {"z"}, "%n%x%5d %"},
        {"%s and %s", {"one"}, "one and "},
    };
    for (const auto& c : cases) EXPECT_EQ(ERR_FormatText(c.format, c.args), c.expected) << c.format;
}

class ErrList : public ::testing::Test {
protected:
    void SetUp() override {
        // These two values give the "2:Res1:" that opens most of the expected lines.
        err.kind = 2;
        err.sourceName = "Res1";
    }
    TestEnv env;
    // Declared after env and therefore destroyed first, so an open error-list file is released
    // while env still exists.
    ERR_CError err;
};

TEST_F(ErrList, LineLayouts) {
    ASSERT_EQ(err.OpenFile(env.Root() + "/", "Res1.err", 1), 1);
    std::string expectedFile;
    std::string out;
    // Collects each expected line as well, so that the comparison at the end also proves the order
    // of the lines in the file and that none is missing.
    auto check = [&](const std::string& expected) {
        EXPECT_EQ(out, expected);
        expectedFile += expected;
    };

    err.WriteMessageAt(out, "Main.st", 1, 2, "Sub", 5, 6, 12, 6, "x", "msg");
    check("2:Res1:Main.st:1,2:Sub:5,6:0012-0006:x:msg\n");
    // An empty file part drops its positions and the second name along with it; only the second
    // pair of positions remains.
    err.WriteMessageAt(out, "", 1, 2, "Sub", 5, 6, 12, 6, "x", "msg");
    check("2:Res1:5,6:0012-0006:x:msg\n");
    err.WriteTextAt(out, "F", -1, 0, "S", 3, 4, "it", "m");
    check("2:Res1:F:-1,0:S:3,4:it:m\n");
    err.WriteTextAt(out, "", -1, 0, "S", 3, 4, "it", "m");
    check("2:Res1:3,4:it:m\n");
    err.WriteMessageParen(out, "F", 7, 8, "S", 9, 123, 15, "", "m");
    check("2:Res1:F(7,8):S:(9):0123-0015::m\n");
    err.WriteMessageParen(out, "", 7, 8, "S", 9, 123, 15, "", "m");
    check("2:Res1:(9):0123-0015::m\n");
    // Four digits are a minimum, so 12345 is not cut, and the "%" in a message is copied as plain
    // text.
    err.WriteMessage(out, 12345, 0, "item", "100% done");
    check("2:Res1:12345-0000:item:100% done\n");
    // Without the source its field stays empty but keeps its colon, so the later fields do not
    // shift.
    err.WriteMessageOpt(out, 35, 0, "", "M", 0);
    check("2::0035-0000::M\n");
    err.WriteMessageOpt(out, 35, 0, "", "M", 1);
    check("2:Res1:0035-0000::M\n");
    err.WriteText(out, "hello");
    check("2:Res1:hello\n");
    err.WriteRange(out, 10, 20, "text");
    check("4:10-20:text\n");
    err.WriteRange(out, -1, -1, "t");
    check("4:-1--1:t\n");

    // The file-only form writes the same line as the other form.
    err.WriteMessageParen("", 1, 1, "", 3, 4, 5, "", "q");
    expectedFile += "2:Res1:(3):0004-0005::q\n";

    // The file must be closed before it is read back, since buffered lines may not have reached it
    // yet.
    err.CloseFile();
    EXPECT_FALSE(err.IsFileOpen());
    EXPECT_EQ(TestEnv::ReadFile(env.Path("Res1.err")), expectedFile);
}

TEST_F(ErrList, CreateEmptiesAppendKeepsAndFailureKeepsFormatting) {
    const std::string folder = env.Root() + "/";
    std::string out;
    env.WriteFile("R.err", "old\n");
    ASSERT_EQ(err.OpenFile(folder, "R.err", 0), 1);
    err.WriteText(out, "a");
    err.CloseFile();
    EXPECT_EQ(TestEnv::ReadFile(env.Path("R.err")), "old\n2:Res1:a\n");

    // This overload has no createNew argument and empties the file, so both "old" and the line
    // appended above are gone.
    ASSERT_EQ(err.OpenFile(folder.c_str(), std::string("R.err")), 1);
    err.WriteText(out, "b");
    err.CloseFile();
    EXPECT_EQ(TestEnv::ReadFile(env.Path("R.err")), "2:Res1:b\n");

    // Appending creates a missing file.
    ASSERT_EQ(err.OpenFile(folder, "New.err", 0), 1);
    err.WriteText(out, "c");
    err.CloseFile();
    EXPECT_EQ(TestEnv::ReadFile(env.Path("New.err")), "2:Res1:c\n");

    EXPECT_EQ(err.OpenFile((folder + "no/such/dir/").c_str(), "X.err"), 0);
    EXPECT_FALSE(err.IsFileOpen());
    // With no file open the writers still fill `out`; only the file output is left out.
    err.WriteText(out, "still formatted");
    EXPECT_EQ(out, "2:Res1:still formatted\n");
}

}  // namespace
