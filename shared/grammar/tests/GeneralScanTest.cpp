// The general scan: blanks and comments dropped, merged or kept by mode.
#include <gtest/gtest.h>

#include "shared/grammar/QzPa0Gsc.h"
#include "shared/grammar/tests/ScanFixture.h"

namespace {

using grammar_test::End;
using grammar_test::TestLexicon;
using grammar_test::TextFile;
using grammar_test::Tok;
using grammar_test::Tokens;

// Runs one whole scan over the text and returns plain copies of its tokens. A refused mode or an
// unfinished scan is reported as a failure here, so callers compare only the token lists.
std::vector<Tok> Filtered(const QzPa0Lex_CLexicon& lexicon, const std::string& text,
                          uint16_t blankMode, uint16_t commentMode) {
    TextFile file(text);
    QzPa0Gsc_CGeneralScan scan;
    EXPECT_EQ(scan.PutBlankMode(blankMode), 0);
    EXPECT_EQ(scan.PutCommentMode(commentMode), 0);
    EXPECT_EQ(scan.Scan(&lexicon, file.File(), 100), QZPA0_SCAN_DONE);
    // Tokens copies text, position and kind, so the result stays valid after the scan and its file
    // are destroyed on return.
    return Tokens(scan);
}

// Each list ends in three end tokens: the two that the character scanner's own list ends in, here
// End(1, 4) and End(1, 0), and one more End(1, 0) in the general scan's list.
TEST(GeneralScanTest, BlankModes) {
    TestLexicon lexicon({" ", "\n"}, {});
    EXPECT_EQ(Filtered(lexicon, "a  b", QZPA0_BLANKS_DROP, QZPA0_COMMENTS_DROP),
              (std::vector<Tok>{{"a", 1, 1}, {"b", 1, 4}, End(1, 4), End(1, 0), End(1, 0)}));
    // Of the two blanks at columns 2 and 3 only the last survives, with its own position, hence
    // column 3.
    EXPECT_EQ(
        Filtered(lexicon, "a  b", QZPA0_BLANKS_LAST, QZPA0_COMMENTS_DROP),
        (std::vector<Tok>{{"a", 1, 1}, {" ", 1, 3}, {"b", 1, 4}, End(1, 4), End(1, 0), End(1, 0)}));
    EXPECT_EQ(Filtered(lexicon, "a b", QZPA0_BLANKS_LAST, QZPA0_COMMENTS_DROP)[1],
              (Tok{" ", 1, 2}));
    // Seven is a, two blanks, b and the three end tokens.
    EXPECT_EQ(Filtered(lexicon, "a  b", QZPA0_BLANKS_KEEP, QZPA0_COMMENTS_DROP).size(), 7u);
}

TEST(GeneralScanTest, JoinedCommentKeepsItsExactText) {
    TestLexicon lexicon({" ", "\n"}, {";"}, {}, {"(*"}, {"*)"});
    EXPECT_EQ(Filtered(lexicon, "x (* one\n  two *) y", QZPA0_BLANKS_DROP, QZPA0_COMMENTS_JOIN),
              (std::vector<Tok>{{"x", 1, 1},
                                {"(* one\n  two *)", 1, 3},
                                {"y", 2, 10},
                                End(2, 10),
                                End(2, 0),
                                End(2, 0)}));
    // Never closed: one token holding the rest of the text, the end token taken with it.
    EXPECT_EQ(Filtered(lexicon, "x (* open", QZPA0_BLANKS_DROP, QZPA0_COMMENTS_JOIN),
              (std::vector<Tok>{{"x", 1, 1}, {"(* open", 1, 3}, End(1, 0), End(1, 0)}));
}

// The same quote is opener and closer here, so the second quote must end the dropped run. If it
// did not, d at column 9 would be lost too.
TEST(GeneralScanTest, DroppedQuotedText) {
    TestLexicon lexicon({" "}, {}, {}, {"\""}, {"\""});
    EXPECT_EQ(Filtered(lexicon, "a \"b c\" d", QZPA0_BLANKS_DROP, QZPA0_COMMENTS_DROP),
              (std::vector<Tok>{{"a", 1, 1}, {"d", 1, 9}, End(1, 9), End(1, 0), End(1, 0)}));
}

// Inside a kept comment the blank mode does not apply: the blank at column 3 stays although blanks
// are to be dropped. The run opened by the second quote is never closed, yet d and the end tokens
// must still come through.
TEST(GeneralScanTest, KeptCommentLosesNoToken) {
    TestLexicon lexicon({" "}, {}, {}, {"\""}, {"\""});
    // The closing quote opens a new run: the blank after it stays too.
    EXPECT_EQ(Filtered(lexicon, "\"b c\" d", QZPA0_BLANKS_DROP, QZPA0_COMMENTS_KEEP),
              (std::vector<Tok>{{"\"", 1, 1},
                                {"b", 1, 2},
                                {" ", 1, 3},
                                {"c", 1, 4},
                                {"\"", 1, 5},
                                {" ", 1, 6},
                                {"d", 1, 7},
                                End(1, 7),
                                End(1, 0),
                                End(1, 0)}));
}

// A setter returns 0 when it takes the mode and 1 when it refuses it, and a refused value leaves
// the former one in place. Blank mode is set to 1 first, so the check proves that 1 was kept and
// not merely a default.
TEST(GeneralScanTest, BadModesAreRefused) {
    QzPa0Gsc_CGeneralScan scan;
    EXPECT_EQ(scan.PutBlankMode(1), 0);
    EXPECT_EQ(scan.PutBlankMode(3), 1);
    EXPECT_EQ(scan.GetBlankMode(), 1);
    EXPECT_EQ(scan.PutCommentMode(7), 1);
    EXPECT_EQ(scan.GetCommentMode(), 0);
}

// Without a file not even an end token is added, so the size is 0, whereas an empty text still
// gives end tokens.
TEST(GeneralScanTest, NoFileLeavesTheListEmpty) {
    TestLexicon lexicon({" "}, {});
    QzPa0Gsc_CGeneralScan scan;
    EXPECT_EQ(scan.Scan(&lexicon, nullptr, 100), QZPA0_SCAN_NO_FILE);
    EXPECT_EQ(scan.Size(), 0u);
}

TEST(GeneralScanTest, ControlByteIsPassedOn) {
    TestLexicon lexicon({" "}, {});
    // The length 3 is needed: built from the literal alone, the string would end at the zero byte
    // and hold just "a".
    TextFile file(std::string("a\0b", 3));
    QzPa0Gsc_CGeneralScan scan;
    EXPECT_EQ(scan.Scan(&lexicon, file.File(), 100), QZPA0_SCAN_BAD_CHARACTER);
    EXPECT_EQ(scan.GetScanner().GetBadCharacter().column, 2);
    // The byte is reported but not removed, and it does not cut the word: the first token still
    // holds all three characters.
    EXPECT_EQ(scan.At(0).GetText(), std::string("a\0b", 3));
}

}  // namespace

namespace general_scan_test {

// The general scan reads every raw token: afterwards the character scanner
// stands past its last one, in every blank and comment mode.
TEST(GeneralScanTest, CharacterScannerIsReadToItsEnd) {
    grammar_test::TestLexicon lexicon({" ", "\n"}, {";"}, {}, {"(*"}, {"*)"});
    for (uint16_t blanks : {QZPA0_BLANKS_DROP, QZPA0_BLANKS_LAST, QZPA0_BLANKS_KEEP})
        for (uint16_t comments : {QZPA0_COMMENTS_DROP, QZPA0_COMMENTS_JOIN, QZPA0_COMMENTS_KEEP}) {
            // The text ends in blanks, so a scan that skips or merges a run of blanks meets the
            // end of the text in the middle of that run.
            grammar_test::TextFile file("a  (* c *) b;\n  ");
            QzPa0Gsc_CGeneralScan scan;
            scan.PutBlankMode(blanks);
            scan.PutCommentMode(comments);
            ASSERT_EQ(scan.Scan(&lexicon, file.File(), 100), QZPA0_SCAN_DONE);
            EXPECT_EQ(scan.GetScanner().Current(), nullptr) << blanks << ' ' << comments;
            EXPECT_GT(scan.Size(), 0u);
        }
}

}  // namespace general_scan_test
