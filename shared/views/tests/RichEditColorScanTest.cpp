/*
 * Checks the colouring rules as plain text: Letters turns a scan into a string with one letter per
 * character, which a table of cases compares with the expected letters. A second test looks at the
 * runs themselves, since a gap between them would show up in Letters as default text.
 */
#include <gtest/gtest.h>

#include "shared/views/RichEditColorScan.h"

namespace scan_test {

using richedit::ColorKind;

// One letter per character: d default, k keyword, c comment, n number, s string.
std::string Letters(const QString& text, bool inComment, const QString& keywords, bool& endsInComment) {
    const richedit::ColorScan scan = richedit::ScanColors(text, inComment, keywords);
    endsInComment = scan.endsInComment;
    std::string out;
    for (ColorKind kind : richedit::KindsOf(scan, int(text.size()))) {
        switch (kind) {
        case ColorKind::Default: out += 'd'; break;
        case ColorKind::Keyword: out += 'k'; break;
        case ColorKind::Comment: out += 'c'; break;
        case ColorKind::Number: out += 'n'; break;
        case ColorKind::String: out += 's'; break;
        }
    }
    return out;
}

struct Case {
    const char* text;
    const char* keywords;  // "IL", "ST" or a list
    bool inComment;
    const char* kinds;
    bool endsInComment;
};

TEST(RichEditColorScan, TokenRules) {
    // IFX and MY_IF stay default because a word has to match as a whole. "ld" is a keyword with
    // the IL list but not with the ST one. In "(*)x" one star both opens and closes the comment,
    // giving "cccd". Comments do not nest: in "(* a (* b *) c" the first "*)" closes after 12
    // characters, leaving " c" default.
    const Case cases[] = {
        {"if x THEN", "ST", false, "kkdddkkkk", false},
        {"IFX MY_IF", "ST", false, "ddddddddd", false},
        {"ld x", "IL", false, "kkdd", false},
        {"ld x", "ST", false, "dddd", false},
        {"foo bar", ",FOO,", false, "kkkdddd", false},
        {"T#1s time#5ms 16#FF 2000 %IX1.2", "ST", false, "nnnnd" "nnnnnnnnd" "nnnnnd" "nnnnd" "dddddd", false},
        {"1.5E-3 2#1010", "ST", false, "nnnnnndnnnnnn", false},
        {"x := 'ab", "ST", false, "dddddsss", false},
        {"'a$'b'", "ST", false, "ssssds", false},
        {"a(*b*)c", "ST", false, "dcccccd", false},
        {"(*)x", "ST", false, "cccd", false},
        {"x (* open", "ST", false, "ddccccccc", true},
        {"still *) LD", "IL", true, "ccccccccdkk", false},
        {"no close", "IL", true, "cccccccc", true},
        {"(* a (* b *) c", "ST", false, "ccccccccccccdd", false},
    };
    for (const Case& c : cases) {
        QString keywords = QString::fromLatin1(c.keywords);
        // The two short names stand for the built-in lists; another value, such as ",FOO,", is
        // used as the list itself.
        if (keywords == u"IL") keywords = QString::fromLatin1(richedit::kKeywordsIL);
        if (keywords == u"ST") keywords = QString::fromLatin1(richedit::kKeywordsST);
        bool ends = false;
        EXPECT_EQ(Letters(QString::fromLatin1(c.text), c.inComment, keywords, ends), c.kinds) << c.text;
        EXPECT_EQ(ends, c.endsInComment) << c.text;
    }
}

TEST(RichEditColorScan, RunsCoverTheTextWithoutGaps) {
    const QString text = QStringLiteral("IF a<>16#F THEN (* x *) b := 'y'; END_IF;");
    const richedit::ColorScan scan = richedit::ScanColors(text, false, QString::fromLatin1(richedit::kKeywordsST));
    int next = 0;
    for (const richedit::ColorRun& run : scan.runs) {
        EXPECT_EQ(run.start, next);
        // An empty run would pass the start check above, so it is ruled out here.
        EXPECT_GT(run.length, 0);
        next = run.start + run.length;
    }
    // Without this, a scan that stopped early would pass.
    EXPECT_EQ(next, text.size());
}

}  // namespace scan_test
