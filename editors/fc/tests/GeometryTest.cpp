// Grid, multiply-divide, text helpers and the two text streams.
#include <gtest/gtest.h>

#include "editors/fc/model/Orkfc_Geometry.h"
#include "editors/fc/model/Orkfc_Streams.h"
#include "editors/fc/model/Orkfc_TextHelpers.h"
#include "platform/testsupport/TestEnv.h"

// The remainder is dropped with its sign, so negative values move toward zero, not down: 47 loses
// 7 and gives 40, while -15 loses -5 and gives -10, not -20.
TEST(OrkfcGeometry, SnapTakesTheRemainderTowardZero) {
    const struct {
        int32_t in, out;
    } cases[] = {{47, 40}, {-15, -10}, {0, 0}, {9, 0}, {-9, 0}, {100, 100}, {-100, -100}, {123, 120}};
    for (const auto& c : cases) EXPECT_EQ(Orkfc_Snap(c.in), c.out) << c.in;
}

TEST(OrkfcGeometry, MulDivRoundsHalfAwayFromZero) {
    EXPECT_EQ(Orkfc_MulDiv(5, 150, 100), 8);    // 7.5
    EXPECT_EQ(Orkfc_MulDiv(-5, 150, 100), -8);  // -7.5
    EXPECT_EQ(Orkfc_MulDiv(14, 100, 150), 9);   // 9.33
    // A zero divisor is answered with -1 instead of a division, so a caller cannot tell it from a
    // true result of -1.
    EXPECT_EQ(Orkfc_MulDiv(3, 1, 0), -1);
}

// Each refused point fails on one axis only: x 30 equals the right edge while y 25 is inside, and
// y 40 equals the bottom edge while x 15 is inside.
TEST(OrkfcGeometry, RectangleContainsLeftTopButNotRightBottom) {
    Orkfc_Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({30, 25}));
    EXPECT_FALSE(r.Contains({15, 40}));
}

// "SP3" matches S first and leaves "P3", which reads as 0. A result of -1 alone does not mean an
// unknown word, since "J-1" gives it too; the kind must be looked at as well.
TEST(OrkfcTextHelpers, SplitItemRefTriesTheKindWordsInOrder) {
    const struct {
        const char* text;
        int32_t number;
        const char* kind;
    } cases[] = {
        {"S12,40", 12, "S"}, {"ENDX", 0, "END"}, {"X5", -1, "?"},      {"SP3", 0, "S"},
        {"T05", 5, "T"},     {"BEGIN01", 1, "BEGIN"}, {"END04", 4, "END"}, {"T03,NO", 3, "T"},
        {"J-1", -1, "J"},    {"", -1, "?"},
    };
    for (const auto& c : cases) {
        // The preset shows that a text matching no kind word leaves the caller's string untouched.
        std::string kind = "?";
        EXPECT_EQ(Orkfc_SplitItemRef(c.text, kind), c.number) << c.text;
        EXPECT_EQ(kind, c.kind) << c.text;
    }
}

TEST(OrkfcTextHelpers, CuttingAtSeparators) {
    EXPECT_EQ(Orkfc_TextAfter("T03,YES", ','), "YES");
    EXPECT_EQ(Orkfc_TextAfter("T03", ','), "T03");
    EXPECT_EQ(Orkfc_TextAfter("T03,", ','), "");
    EXPECT_EQ(Orkfc_TextBefore(",x", ','), "");
    EXPECT_EQ(Orkfc_TextBefore("ab", ','), "ab");

    std::string text = ",rest", rest = "old";
    EXPECT_EQ(Orkfc_SplitAtSeparator(text, rest, ','), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(rest, "rest");
    text = "none";
    // Without a separator the text stays whole, and the rest is emptied although it still held
    // "rest" from the call before.
    EXPECT_EQ(Orkfc_SplitAtSeparator(text, rest, ','), 0);
    EXPECT_EQ(text, "none");
    EXPECT_EQ(rest, "");
    text = "a\r\nb\r\nc";
    EXPECT_EQ(Orkfc_SplitAtText(text, rest, "\r\n"), 1);
    EXPECT_EQ(text, "a");
    EXPECT_EQ(rest, "b\r\nc");

    std::string q = " 'a b' ";
    Orkfc_RemoveBlanksAndQuotes(q);
    EXPECT_EQ(q, "ab");
    EXPECT_EQ(Orkfc_ToInt("  -12x"), -12);
    EXPECT_EQ(Orkfc_ToInt("x"), 0);
}

TEST(OrkfcStreams, TextOperationsOfTheMemoryStream) {
    Orkfc_CMemFile f;
    // Only the pair CR LF becomes a backslash and an n; the lone CR and lone LF of the next call
    // pass through unchanged.
    f.WriteKeyEscaped("Name", "A\r\nB");
    f.WriteKeyEscaped("Name", "C\rD\nE");
    f.WriteKeyLines("ComTxt", "", true);
    f.WriteLines("one\r\n\r\ntwo\r\n", false);
    f.WriteKeyLines("ComTxt", "x\r\ny", true);
    f.WriteKeyPair("Pos", -5, 7);
    f.WriteNewLines(0);
    EXPECT_EQ(f.Text(),
              "Name=A\\nB\n"
              "Name=C\rD\nE\n"
              "ComTxt=\n"
              "one\n\ntwo\n"
              "ComTxt=\n:x\n:y\n"
              "Pos=-5,7\n");
}

TEST(OrkfcStreams, MemoryReadLineEndsAtLfOrCr) {
    Orkfc_CMemFile f;
    f.WriteText("A\nB");
    std::string line;
    EXPECT_EQ(f.ReadLine(line), 1);
    EXPECT_EQ(line, "A");
    // 0 means the text ended without a line end, yet the line still holds "B", so a reading loop
    // must use it before stopping.
    EXPECT_EQ(f.ReadLine(line), 0);
    EXPECT_EQ(line, "B");

    Orkfc_CMemFile g;
    g.WriteText(std::string(3000, 'x') + "\rY\n");
    EXPECT_EQ(g.ReadLine(line), 1);
    EXPECT_EQ(line.size(), 3000u);  // long lines are read whole
    EXPECT_EQ(g.ReadLine(line), 1);
    EXPECT_EQ(line, "Y");
}

TEST(OrkfcStreams, FileLineEndsReachTheDiskAsCrLf) {
    plat::testsupport::TestEnv env;
    std::string path = env.Path("a.stf");
    {
        Orkfc_CFile f;
        ASSERT_EQ(f.Open(path, qzc::CFile::modeCreate | qzc::CFile::modeWrite | qzc::CFile::typeText, nullptr, ""),
                  1);
        f.WriteLine("A");
        f.WriteKeyInt("iNb", 3);
        f.WriteNewLines(1);
        // Closed before the file is read back, so that the comparison sees everything written.
        f.Close();
    }
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(path), "A\r\niNb=3\r\n\r\n");
}
