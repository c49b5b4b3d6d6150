#pragma once
// Scans a text written to a temporary file and lists its tokens.
#include <string>
#include <vector>

#include "platform/testsupport/TestEnv.h"
#include "shared/grammar/QzPa0Gsc.h"

namespace grammar_test {

struct Tok {
    std::string text;
    int32_t line;
    int32_t column;
    int32_t kind = QZPA0_TOKEN_TEXT;
    bool operator==(const Tok&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Tok& t) {
    return os << "{\"" << t.text << "\" " << t.line << ':' << t.column << " k" << t.kind << '}';
}

inline std::vector<Tok> Tokens(const QzPa0Tkl_CTokenList& list) {
    std::vector<Tok> out;
    for (size_t i = 0; i < list.Size(); ++i) {
        const QzPa0Tok_CToken& t = list.At(i);
        out.push_back({t.GetText(), t.GetLine(), t.GetColumn(), t.GetKind()});
    }
    return out;
}

inline Tok End(int32_t line, int32_t column) { return {"", line, column, QZPA0_TOKEN_END}; }

// Builds a lexicon from lists of blanks, delimiters, comment markers and keywords.
struct TestLexicon : QzPa0Lex_CLexicon {
    TestLexicon(CStringList blanks, CStringList delimiters, CStringList keywords = {},
                CStringList openers = {}, CStringList closers = {}) {
        PutBlanks(blanks);
        PutDelimiters(delimiters);
        PutKeywords(keywords);
        PutCommentOpeners(openers);
        PutCommentClosers(closers);
    }
};

// A temporary file opened for reading.
class TextFile {
public:
    explicit TextFile(const std::string& text) {
        path_ = env_.WriteFile("text.txt", text);
        file_.Open(path_, qzc::CFile::modeRead);
    }
    qzc::CFile* File() { return &file_; }

private:
    plat::testsupport::TestEnv env_;
    std::string path_;
    qzc::CFile file_;
};

}  // namespace grammar_test
