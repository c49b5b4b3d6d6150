#include "browser/Yul_TextReaders.h"

#include <algorithm>
#include <cctype>

#include "shared/checks/LIT_Literals.h"

namespace {

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

bool EndsWith(std::string_view text, char c) { return !text.empty() && text.back() == c; }

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The longest separator of `list` at `at`, or 0.
size_t MatchAt(std::string_view text, size_t at, const std::vector<std::string>& list) {
    size_t best = 0;
    for (const std::string& s : list)
        if (s.size() > best && text.substr(at, s.size()) == s) best = s.size();
    return best;
}

bool IsConstant(std::string_view text) { return LIT_IsConstant(std::string(text)) != 0; }

}  // namespace

bool DBP_Lexicon::IsKeyword(std::string_view text) const { return m_keywordSet.find(text) != m_keywordSet.end(); }

void DBP_Lexicon::Index() {
    m_keywordSet.clear();
    for (const std::string& k : keywords) m_keywordSet.insert(k);
    m_separatorStart.fill(false);
    auto mark = [this](const std::string& text) {
        if (!text.empty()) m_separatorStart[static_cast<unsigned char>(text[0])] = true;
    };
    for (const std::string& b : blanks) mark(b);
    for (const std::string& d : delimiters) mark(d);
    for (const auto& c : comments) mark(c.first);
}

std::vector<DBP_Token> DBP_Tokenize(std::string_view text, const DBP_Lexicon& lexicon) {
    std::vector<DBP_Token> tokens;
    size_t i = 0;
    int32_t line = 1;
    size_t lineStart = 0;
    auto advance = [&](size_t to) {
        for (; i < to; ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
    };
    auto column = [&](size_t at) { return static_cast<int32_t>(at - lineStart + 1); };
    auto separatorAt = [&](size_t at) -> size_t {
        if (!lexicon.MaySeparate(text[at])) return 0;
        for (const auto& c : lexicon.comments)
            if (text.substr(at, c.first.size()) == c.first) return c.first.size();
        return std::max(MatchAt(text, at, lexicon.blanks), MatchAt(text, at, lexicon.delimiters));
    };
    while (i < text.size()) {
        bool comment = false;
        for (const auto& c : lexicon.comments) {
            if (text.substr(i, c.first.size()) != c.first) continue;
            size_t close = text.find(c.second, i + c.first.size());
            size_t end = close == std::string_view::npos ? text.size() : close + c.second.size();
            if (lexicon.keepComments) tokens.push_back({text.substr(i, end - i), line, column(i)});
            advance(end);
            comment = true;
            break;
        }
        if (comment) continue;
        if (size_t n = MatchAt(text, i, lexicon.blanks); n != 0 && n >= MatchAt(text, i, lexicon.delimiters)) {
            advance(i + n);
            continue;
        }
        if (size_t n = MatchAt(text, i, lexicon.delimiters)) {
            tokens.push_back({text.substr(i, n), line, column(i)});
            advance(i + n);
            continue;
        }
        size_t end = i;
        while (end < text.size() && separatorAt(end) == 0) ++end;
        // A word and the separator character after it that together form a
        // keyword are one token.
        if (end < text.size() && lexicon.IsKeyword(text.substr(i, end - i + 1))) ++end;
        tokens.push_back({text.substr(i, end - i), line, column(i)});
        advance(end);
    }
    return tokens;
}

const DBP_Lexicon& DBP_StLexicon() {
    static const DBP_Lexicon lexicon = [] {
        DBP_Lexicon l;
        l.blanks = {" ", "\t", "\r\n", "\n", "\r"};
        l.delimiters = {";", ",", ":=", "(", ")", "+", "-", "*", "/", "<", ">", "<=", ">=", "=", "<>", "[", "]"};
        l.keywords = {";",      ",",     ":=",       "(",     ")",      "+",    "-",      "*",     "/",
                      "<",      ">",     "<=",       ">=",    "=",      "<>",   "AND",    "OR",    "XOR",
                      "NOT",    "MOD",   "RETURN",   "IF",    "THEN",   "ELSIF", "ELSE",  "END_IF", "FOR",
                      "DO",     "END_FOR", "TO",     "BY",    "WHILE",  "END_WHILE", "REPEAT", "UNTIL",
                      "END_REPEAT", "EXIT", "CASE",  "OF",    "END_CASE", "[",  "]",      ":",     ".",
                      "_GJ",    "_GL"};
        l.comments = {{"(*", "*)"}};
        l.Index();
        return l;
    }();
    return lexicon;
}

const DBP_Lexicon& DBP_IlLexicon() {
    static const DBP_Lexicon lexicon = [] {
        DBP_Lexicon l;
        l.blanks = {" ", "\t", "\r\n", "\n", "\r"};
        l.delimiters = {":", ")", "(", ","};
        l.keywords = {"LD",   "LDN",   "ST",    "STN",   "S",     "R",    "&",     "&(",   "&N",   "&N(",
                      "AND",  "AND(",  "ANDN",  "ANDN(", "OR",    "OR(",  "ORN",   "ORN(", "XOR",  "XOR(",
                      "XORN", "XORN(", "ADD",   "ADD(",  "SUB",   "SUB(", "MUL",   "MUL(", "DIV",  "DIV(",
                      "GT",   "GT(",   "GE",    "GE(",   "EQ",    "EQ(",  "LT",    "LT(",  "LE",   "LE(",
                      "NE",   "NE(",   "JMP",   "JMPC",  "JMPCN", "JMPNC", "RET",  "RETC", "RETCN", "RETNC",
                      ":",    ")",     "(",     ",",     "CAL",   "CALC", "CALCN", "CALNC", "[",   "]"};
        l.comments = {{"(*", "*)"}, {"'", "'"}};
        l.keepComments = true;
        l.Index();
        return l;
    }();
    return lexicon;
}

bool DBP_IsOperator(const std::string& text) {
    static const std::vector<std::string> operators = {
        "1 GAIN",        "NEG",           "AND",           "OR",           "XOR",          "+",
        "-",             "*",             "/",             "<",            ">",            "<=",
        ">=",            "=",             "<>",            "NOT",          "ANY_TO_BOOL",  "ANY_TO_DINT",
        "ANY_TO_SINT",   "ANY_TO_REAL",   "ANY_TO_TIME",   "ANY_TO_STRING", "ANY_TO_USINT", "ANY_TO_INT",
        "ANY_TO_UINT",   "ANY_TO_UDINT",  "ANY_TO_LINT",   "ANY_TO_ULINT", "ANY_TO_DATE",  "ANY_TO_LREAL"};
    const std::string upper = Upper(text);
    return std::find(operators.begin(), operators.end(), upper) != operators.end();
}

int DBP_CStReader::ReadText(std::string_view text, DBM_COccurrenceList& out) {
    const DBP_Lexicon& lexicon = DBP_StLexicon();
    const std::vector<DBP_Token> tokens = DBP_Tokenize(text, lexicon);
    bool inString = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const DBP_Token& token = tokens[i];
        std::string name = Upper(token.text);
        if (lexicon.IsKeyword(name)) continue;
        if (inString) {
            if (EndsWith(name, '\'')) inString = false;
            continue;
        }
        if (StartsWith(name, "'")) {
            // A literal written as one token ends where it begins.
            inString = !(name.size() >= 2 && EndsWith(name, '\''));
            continue;
        }
        if (IsConstant(name)) continue;
        if (name[0] != '%') {
            if (size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
        }
        if (name.empty()) continue;
        int16_t direction = DBM_DIR_READ;
        // The token after a name says whether it is assigned; it is consumed.
        if (i + 1 < tokens.size()) {
            ++i;
            if (tokens[i].text == ":=") direction = DBM_DIR_WRITE;
        }
        out.push_back(std::make_unique<DBM_CTextOccurrence>(std::move(name), token.line, direction));
    }
    return 1;
}

int DBP_CIlReader::ReadText(std::string_view text, DBM_COccurrenceList& out) {
    const DBP_Lexicon& lexicon = DBP_IlLexicon();
    int16_t pendingWrite = 0;
    for (const DBP_Token& token : DBP_Tokenize(text, lexicon)) {
        if (lexicon.IsKeyword(token.text)) {
            if (token.text == "ST" || token.text == "STN" || token.text == "S" || token.text == "R")
                pendingWrite = 1;
            continue;
        }
        // A comment is one token; it names nothing.
        if (StartsWith(token.text, "(*")) continue;
        if (IsConstant(token.text)) continue;
        out.push_back(std::make_unique<DBM_CTextOccurrence>(std::string(token.text), token.line, pendingWrite));
        pendingWrite = 0;
    }
    return 1;
}
