/*
 * Cuts IL or ST text into coloured runs in one pass from left to right. ScanColors builds a
 * Scanner, whose loop calls Token at each position; Token picks the kind from the first
 * characters, finds the end and records the run through Add, which returns where the next token
 * starts. An open comment is reported in the result, so a caller going line by line can pass it on
 * as startsInComment for the next line.
 */
#include "shared/views/RichEditColorScan.h"

namespace richedit {

const char* const kKeywordsIL =
    ",FALSE,TRUE,ADD,AND,ANDN,CAL,CALC,CALCN,CALN,CALNC,DIV,EQ,JMP,JMPC,JMPCN,JMPN,JMPNC,LD,"
    "LDN,LE,LT,MUL,NE,RET,RETC,RETCN,RETN,RETNC,S,ST,STN,SUB,XOR,XORN,GE,GT,ORN,R,NOT,OR,";
const char* const kKeywordsST =
    ",FALSE,TRUE,BY,CASE,AND,DO,ELSE,ELSIF,END_CASE,END_FOR,END_IF,END_REPEAT,END_WHILE,EXIT,"
    "FOR,IF,OF,NOT,OR,REPEAT,RETURN,THEN,TO,WHILE,XOR,UNTIL,WITH,";

namespace {

bool IsLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
bool IsDigit(QChar c) {
    const char16_t u = c.unicode();
    return u >= '0' && u <= '9';
}
bool IsWordChar(QChar c) { return IsLetter(c) || IsDigit(c) || c == u'_'; }
// Characters a number or a TIME/DATE literal runs over.
bool IsLiteralChar(QChar c) { return IsWordChar(c) || c == u'#' || c == u'-' || c == u'.'; }
bool IsAddressChar(QChar c) { return IsWordChar(c) || c == u'.'; }

bool StartsTimeLiteral(QStringView text, int i) {
    const QStringView rest = text.mid(i);
    for (const char* prefix : {"T#", "D#", "TIME#", "DATE#"}) {
        if (rest.startsWith(QLatin1StringView(prefix), Qt::CaseInsensitive)) return true;
    }
    return false;
}

template <typename Pred>
int RunWhile(QStringView text, int i, Pred pred) {
    while (i < text.size() && pred(text[i])) ++i;
    return i;
}

// The end of a comment whose "*)" is searched from `from`: just after the
// "*)", or the end of the text (the comment stays open).
int CommentEnd(QStringView text, int from, bool& open) {
    const qsizetype close = text.indexOf(u"*)", from);
    open = close < 0;
    return open ? int(text.size()) : int(close) + 2;
}

// Good for one scan: Run moves the result out, and keywords_ is a reference whose string must
// outlive the object.
class Scanner {
public:
    Scanner(QStringView text, const QString& keywords) : text_(text), keywords_(keywords) {}

    ColorScan Run(bool startsInComment) {
        int i = 0;
        if (startsInComment) i = Add(0, CommentEnd(text_, 0, scan_.endsInComment), ColorKind::Comment);
        while (i < text_.size()) i = Token(i);
        return std::move(scan_);
    }

private:
    int Token(int i) {
        const QChar c = text_[i];
        if (c == u'(' && i + 1 < text_.size() && text_[i + 1] == u'*') {
            // The search starts at the star of the opener, so that star can also close the
            // comment: in "(*)x" it finds "*)" at 1 and the comment ends at 3.
            return Add(i, CommentEnd(text_, i + 1, scan_.endsInComment), ColorKind::Comment);
        }
        scan_.endsInComment = false;
        if (c == u'\'') return Add(i, StringEnd(i), ColorKind::String);
        if (c == u'%') return Add(i, RunWhile(text_, i + 1, IsAddressChar), ColorKind::Default);
        // This has to come before the word test, or the T of "T#1s" would be taken as a word and
        // the literal split.
        if (StartsTimeLiteral(text_, i) || IsDigit(c)) {
            return Add(i, RunWhile(text_, i + 1, IsLiteralChar), ColorKind::Number);
        }
        if (IsLetter(c) || c == u'_') {
            const int end = RunWhile(text_, i + 1, IsWordChar);
            // The commas make the search match whole entries: IFX gives ",IFX,", which is not in
            // the ST list though IF is. Upper-casing makes the match ignore case.
            const QString word = u',' + text_.mid(i, end - i).toString().toUpper() + u',';
            return Add(i, end, keywords_.contains(word) ? ColorKind::Keyword : ColorKind::Default);
        }
        return Add(i, i + 1, ColorKind::Default);
    }

    int StringEnd(int i) const {
        for (int j = i + 1; j < text_.size(); ++j) {
            if (text_[j] == u'\'') return j + 1;
            // A string without a closing quote stops before the line break, so its colour does not
            // spill into the next line of a longer range.
            if (text_[j] == u'\n' || text_[j] == u'\r') return j;
        }
        return int(text_.size());
    }

    // Appends the run [from, to); neighbouring default runs become one.
    int Add(int from, int to, ColorKind kind) {
        auto& runs = scan_.runs;
        if (kind == ColorKind::Default && !runs.empty() && runs.back().kind == kind &&
            runs.back().start + runs.back().length == from) {
            runs.back().length += to - from;
        } else if (to > from) {
            runs.push_back({from, to - from, kind});
        }
        return to;
    }

    QStringView text_;
    const QString& keywords_;
    ColorScan scan_;
};

}  // namespace

ColorScan ScanColors(QStringView text, bool startsInComment, const QString& keywords) {
    return Scanner(text, keywords).Run(startsInComment);
}

std::vector<ColorKind> KindsOf(const ColorScan& scan, int length) {
    std::vector<ColorKind> kinds(std::size_t(length), ColorKind::Default);
    for (const ColorRun& run : scan.runs) {
        for (int i = run.start; i < run.start + run.length && i < length; ++i) kinds[std::size_t(i)] = run.kind;
    }
    return kinds;
}

}  // namespace richedit
