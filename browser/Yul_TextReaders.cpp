/*
 * Finds the names used in ST, IL, LD and FBD source texts and appends an occurrence for each, with
 * its position and, where known, its direction. DBP_Tokenize cuts a text into tokens by the rules
 * of a lexicon, and each reader walks the tokens of its language; the LD and FBD readers hand
 * member accesses and array elements to the ST reader. The readers do not clear `out`, and
 * occurrences found before an error stay in it. Result codes differ: the ST and IL readers return
 * 1, while LD and FBD return 0 for success and another number for the place where reading stopped.
 */
#include "browser/Yul_TextReaders.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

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
    // The longest match must win, or "<=" would be split into "<" and "=", and "\r\n" would be
    // taken as two blanks.
    size_t best = 0;
    for (const std::string& s : list)
        if (s.size() > best && text.substr(at, s.size()) == s) best = s.size();
    return best;
}

bool IsConstant(std::string_view text) { return LIT_IsConstant(std::string(text)) != 0; }

}  // namespace

bool DBP_Lexicon::IsKeyword(std::string_view text) const { return m_keywordSet.find(text) != m_keywordSet.end(); }

// Must run after the lists are filled and again after any change to them, because IsKeyword and
// MaySeparate look only at what is built here.
void DBP_Lexicon::Index() {
    m_keywordSet.clear();
    for (const std::string& k : keywords) m_keywordSet.insert(k);
    // Marks the first character of each separator. The tokenizer can then pass most characters of
    // a word with one table lookup instead of trying the whole lists.
    m_separatorStart.fill(false);
    auto mark = [this](const std::string& text) {
        if (!text.empty()) m_separatorStart[static_cast<unsigned char>(text[0])] = true;
    };
    for (const std::string& b : blanks) mark(b);
    for (const std::string& d : delimiters) mark(d);
    for (const auto& c : comments) mark(c.first);
}

// Cuts `text` into comments, delimiters and words, trying them in that order at each position and
// dropping blanks. Tokens are views into `text`, so it must outlive them. Lines and columns count
// from 1 and give the token's start.
std::vector<DBP_Token> DBP_Tokenize(std::string_view text, const DBP_Lexicon& lexicon) {
    std::vector<DBP_Token> tokens;
    size_t i = 0;
    int32_t line = 1;
    size_t lineStart = 0;
    // Every move forward goes through here so that line ends inside comments and blanks are
    // counted too. Only '\n' counts, so "\r\n" is one line end.
    auto advance = [&](size_t to) {
        for (; i < to; ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
    };
    auto column = [&](size_t at) { return static_cast<int32_t>(at - lineStart + 1); };
    // Length of the separator at a position, or 0 inside a word. A comment opener counts too, so
    // "A(*x*)B" ends the word A at the comment.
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
            // A comment that is not closed runs to the end of the text.
            size_t end = close == std::string_view::npos ? text.size() : close + c.second.size();
            // The token is stored before advance runs, which would otherwise move line and column
            // past its start.
            if (lexicon.keepComments) tokens.push_back({text.substr(i, end - i), line, column(i)});
            advance(end);
            comment = true;
            break;
        }
        if (comment) continue;
        // A blank wins over a delimiter of the same length; a longer delimiter wins over a shorter
        // blank.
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
        // The word has at least one character here, since blanks, delimiters and comments at this
        // position were handled above, so the loop moves on. In IL, "AND" followed by "(" has just
        // been joined into "AND(".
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
        // The delimiters are repeated among the keywords so that the ST reader skips punctuation
        // and reserved words with one test.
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
        // Comments are kept as tokens here, and the IL reader has to skip them itself.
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
    // The comparison ignores case, so "any_to_int" is an operator too.
    const std::string upper = Upper(text);
    return std::find(operators.begin(), operators.end(), upper) != operators.end();
}

// Reads ST names in upper case. For "A := B + 1;" A is written and ":=" is consumed with it, B is
// read and "+" is consumed, and 1 is a constant and gives nothing. The result is 1 for any text.
int DBP_CStReader::ReadText(std::string_view text, DBM_COccurrenceList& out) {
    const DBP_Lexicon& lexicon = DBP_StLexicon();
    const std::vector<DBP_Token> tokens = DBP_Tokenize(text, lexicon);
    // The tokenizer knows no string literals, so 'HELLO WORLD' arrives as two tokens. This flag
    // carries the literal from the token that opens it to the one that ends with a quote.
    bool inString = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const DBP_Token& token = tokens[i];
        // Upper case comes before the keyword test because the lexicon holds its words in upper
        // case.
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
        // A member access counts as a use of the variable before the dot: "T1.Q" gives T1. Names
        // that start with "%" keep their dots, as in "%IX1.0".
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

// Reads IL names as they are written, without changing case. In "LD A" and then "ST B", A is read
// and B is written.
int DBP_CIlReader::ReadText(std::string_view text, DBM_COccurrenceList& out) {
    const DBP_Lexicon& lexicon = DBP_IlLexicon();
    // Holds 0 or 1, the values of DBM_DIR_READ and DBM_DIR_WRITE, and is passed on as the
    // direction. It stays set across comments and constants until a name takes it.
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

const DBP_Lexicon& DBP_LdLexicon() {
    static const DBP_Lexicon lexicon = [] {
        DBP_Lexicon l;
        l.blanks = {" ", "\n", "\r\n", "\t", "\r"};
        l.keywords = {"XIC", "XIO", "XIP", "XIF", "OTE", "OTO", "OTP", "OTF", "OTS", "OTR", "SOR", "EOR", "FB"};
        // Cells and operands are data written in comment form: "[3,2]" and "(*A*)" each arrive as
        // one token, so comments must be kept. There are no delimiters, so "(", "," and ";" are
        // tokens of their own only when blanks or comments stand around them.
        l.comments = {{"(*", "*)"}, {"[", "]"}};
        l.keepComments = true;
        l.Index();
        return l;
    }();
    return lexicon;
}

namespace {

// A cell "[column,row]"; false without ",".
bool ReadCell(std::string_view token, int32_t& column, int32_t& row) {
    // "[3,2]" has its comma at 2: the column is the text from 1 up to it, the row what follows
    // without the closing bracket. Text that is not a number reads as 0.
    const size_t comma = token.find(',');
    if (!StartsWith(token, "[") || comma == std::string_view::npos || token.size() < comma + 2) return false;
    column = std::atoi(std::string(token.substr(1, comma - 1)).c_str());
    row = std::atoi(std::string(token.substr(comma + 1, token.size() - comma - 2)).c_str());
    return true;
}

// The text of a comment token "(*text*)".
std::string_view CommentText(std::string_view token) {
    // Four characters are the two markers alone, so "(**)" gives an empty text; anything shorter
    // is not a full comment.
    if (token.size() < 4) return {};
    return token.substr(2, token.size() - 4);
}

// The names an operand text gives: none for a constant, the text itself
// for a plain name, the names the ST reader finds in a member access or an
// array element. An empty text gives one empty name.
std::vector<std::string> OperandNames(std::string_view operand) {
    if (operand.empty()) return {std::string()};
    if (IsConstant(operand)) return {};
    if (operand.find_first_of(".[") == std::string_view::npos) return {std::string(operand)};
    DBM_COccurrenceList found;
    DBP_CStReader().ReadText(operand, found);
    std::vector<std::string> names;
    for (const auto& o : found) names.push_back(o->m_strName);
    return names;
}

bool IsContact(std::string_view t) { return t == "XIC" || t == "XIO" || t == "XIP" || t == "XIF"; }
bool IsCoil(std::string_view t) {
    return t == "OTE" || t == "OTO" || t == "OTP" || t == "OTF" || t == "OTS" || t == "OTR";
}

}  // namespace

// Reads rungs, contacts, coils and function blocks in the order they stand. A cell or operand that
// is missing where one is needed ends the reading with a code from 1 to 5; tokens it does not know
// are passed over.
int DBP_CLdTextReader::ReadText(std::string_view text, DBM_COccurrenceList& out) {
    const std::vector<DBP_Token> tokens = DBP_Tokenize(text, DBP_LdLexicon());
    size_t i = 0;
    // Past the end this gives an empty token, which fails the cell and operand tests, so a cut-off
    // text ends in an error code and not in a read beyond the list.
    auto next = [&]() -> std::string_view { return i < tokens.size() ? tokens[i++].text : std::string_view(); };
    int32_t rung = 0, rowBase = 0;
    bool parameters = false, output = false;
    int32_t index = 0, blockColumn = 0, blockRow = 0;
    auto add = [&](const std::string& name, int32_t column, int32_t row, int16_t direction) {
        auto o = std::make_unique<DBM_CLdOccurrence>(name, direction);
        o->m_lRung = rung;
        o->m_lColumn = column;
        o->m_lFirst = row;
        out.push_back(std::move(o));
    };
    while (i < tokens.size()) {
        const std::string_view token = next();
        if (token == "SOR") {
            ++rung;
            int32_t column = 0, row = 0;
            // Rows in the rung's elements count from the row of its start cell. After "SOR [0,10]"
            // a contact at [3,2] is reported in column 3, row 12. Without a readable cell the
            // former base stays.
            if (ReadCell(next(), column, row)) rowBase = row;
        } else if (IsContact(token) || IsCoil(token)) {
            int32_t column = 0, row = 0;
            if (!ReadCell(next(), column, row)) return 1;
            const std::string_view operand = next();
            if (!StartsWith(operand, "(*")) return 2;
            // A member access or array element can give several names, and they share one cell and
            // one direction.
            for (const std::string& name : OperandNames(CommentText(operand)))
                if (!name.empty()) add(name, column, rowBase + row, IsCoil(token) ? DBM_DIR_WRITE : DBM_DIR_READ);
        } else if (token == "FB") {
            if (!ReadCell(next(), blockColumn, blockRow)) return 3;
            const std::string_view type = next(), instance = next();
            if (!StartsWith(type, "(*") || !StartsWith(instance, "(*")) return 4;
            std::string name(CommentText(instance));
            // A block without a usable instance name is reported under its type, unless the type
            // is an operator: "(*AND*) (**)" gives no occurrence, while "(*TON*) (*T1*)" gives T1.
            if (name.empty() || IsConstant(name)) name = DBP_IsOperator(std::string(CommentText(type))) ? "" : std::string(CommentText(type));
            // The name stands one column right of the block's cell, with inputs in the cell's own
            // column and outputs two to the right. With base row 10 and cell [4,1], T1 is at
            // column 5, row 11.
            if (!name.empty()) add(name, blockColumn + 1, rowBase + blockRow, DBM_DIR_READ);
            parameters = true;
            output = false;
            index = 0;
        } else if (parameters && (token == "(" || token == "," || token == ";")) {
            // The semicolon separates inputs from outputs; rows start again at the top of the
            // block for the outputs.
            if (token == ";") {
                output = true;
                index = 0;
            }
            next();  // the pin
            const std::string_view operand = next();
            if (!StartsWith(operand, "(*")) return 5;
            next();  // the operand's second comment
            for (const std::string& name : OperandNames(CommentText(operand))) {
                if (name.empty()) {
                    index = 1;
                    continue;
                }
                // For the block at [4,1] and base row 10, the first two plain inputs are read at
                // column 4, rows 11 and 12, and the first output is written at column 6, row 11.
                add(name, blockColumn + (output ? 2 : 0), rowBase + index + blockRow,
                    output ? DBM_DIR_WRITE : DBM_DIR_READ);
                ++index;
            }
        }
    }
    return 0;
}

namespace {

const DBP_Lexicon& FbdLexicon() {
    static const DBP_Lexicon lexicon = [] {
        DBP_Lexicon l;
        // A space is not a blank here, so names such as "1 GAIN" stay whole. ":" and "," separate
        // fields, while a pair "(40,30)" is kept as one comment token with its comma.
        l.blanks = {"\n", "\t", ":", "\r\n", ",", "\r"};
        l.delimiters = {"X="};
        l.comments = {{"{", "}"}, {"(", ")"}};
        l.keepComments = true;
        l.Index();
        return l;
    }();
    return lexicon;
}

struct FbdElement {
    const char* record;
    int16_t elementClass;
    int16_t elementType;
};

constexpr FbdElement kFbdElements[] = {
    {"@BOX", 1, 0}, {"@VAR", 0, 0}, {"@CTP", 0, 3}, {"@CTD", 0, 3}, {"@CTI", 0, 3},
    {"@CTN", 0, 3}, {"@RLS", 0, 4}, {"@RLI", 0, 4}, {"@RLD", 0, 4}, {"@RLR", 0, 4},
};

const FbdElement* ElementOf(std::string_view token) {
    for (const FbdElement& e : kFbdElements)
        if (token == e.record) return &e;
    // The record name must match exactly; null tells the reader that the token starts no element.
    return nullptr;
}

// The number at the start of a pair token "(a,b)".
int32_t FirstOfPair(std::string_view token) {
    // atoi stops at the comma, so "(12,0)" gives 12.
    return token.size() > 1 ? std::atoi(std::string(token.substr(1)).c_str()) : 0;
}

}  // namespace

// Reads elements and, with `analyseLinks`, sets directions from the links between them; without it
// the occurrences stay unclassified. An element must come before a link that refers to it, because
// links are resolved as they are met. Returns 1 without the "@NBID=" header, 2 for an element cut
// off before its name, and 3 for a bad position.
int DBP_CFbdReader::ReadText(std::string_view text, DBM_COccurrenceList& out, bool analyseLinks) {
    const std::vector<DBP_Token> tokens = DBP_Tokenize(text, FbdLexicon());
    if (tokens.empty() || tokens[0].text.find("@NBID=") == std::string_view::npos) return 1;
    // The first occurrence of each element number among those of this text.
    std::unordered_map<int32_t, size_t> firstOf;
    size_t i = 1;
    auto next = [&]() -> std::string_view { return i < tokens.size() ? tokens[i++].text : std::string_view(); };
    // Gives an occurrence a direction; one that has the other direction
    // already gets a copy with this one.
    auto classify = [&](DBM_CFbdOccurrence& o, int16_t direction) {
        if (o.m_sDirection == DBM_DIR_UNCLASSIFIED) {
            o.m_sDirection = direction;
        } else if (o.m_sDirection != direction) {
            // The copy keeps position and element, so a variable that is both read and written
            // shows up once for each. Adding to `out` may move the pointers but not the
            // occurrences, so references to them stay valid.
            auto copy = std::make_unique<DBM_CFbdOccurrence>(o);
            copy->m_sDirection = direction;
            out.push_back(std::move(copy));
        }
    };
    auto read = [&](DBM_CFbdOccurrence& o) { classify(o, DBM_DIR_READ); };
    auto written = [&](DBM_CFbdOccurrence& o) { classify(o, DBM_DIR_WRITE); };
    while (i < tokens.size()) {
        const std::string_view token = next();
        if (const FbdElement* element = ElementOf(token)) {
            const int32_t number = std::atoi(std::string(next()).c_str());
            int32_t x = 0, y = 0;
            bool placed = false, named = false;
            std::vector<std::string> names;
            // The position must come before the name: an "X=" ahead of "P=" is passed over. The
            // loop ends at the name, even if it turns out to be a constant or an operator and
            // gives no occurrence.
            while (!named) {
                if (i >= tokens.size()) return 2;
                const std::string_view t = next();
                if (!placed && t == "P=") {
                    const std::string_view pair = next();
                    const size_t comma = pair.find(',');
                    if (!StartsWith(pair, "(") || comma == std::string_view::npos) return 3;
                    x = std::atoi(std::string(pair.substr(1, comma - 1)).c_str());
                    y = std::atoi(std::string(pair.substr(comma + 1, pair.size() - comma - 2)).c_str());
                    placed = true;
                } else if (placed && t == "X=") {
                    const std::string value(next());
                    if (!IsConstant(value) && !DBP_IsOperator(value)) {
                        if (value.find_first_of(".[") == std::string::npos) {
                            if (!value.empty()) names.push_back(value);
                        } else {
                            // The ST reader's directions are dropped and only its names are used,
                            // since in a diagram the links decide the direction.
                            DBM_COccurrenceList found;
                            DBP_CStReader().ReadText(value, found);
                            for (const auto& o : found) names.push_back(o->m_strName);
                        }
                    }
                    named = true;
                }
            }
            for (const std::string& name : names) {
                auto o = std::make_unique<DBM_CFbdOccurrence>(name);
                o->m_sElementClass = element->elementClass;
                o->m_sElementType = element->elementType;
                o->m_lElementNumber = number;
                // Whole-number division drops the rest: position (40,30) becomes column 2, row 2.
                o->m_lColumn = x / 16;
                o->m_lFirst = y / 12;
                // emplace keeps the first entry, so for "A[I]" the links of the element act on A
                // and not on I. An index is stored because entries are only added at the end of
                // `out`, which leaves earlier indexes valid.
                firstOf.emplace(number, out.size());
                out.push_back(std::move(o));
            }
        } else if (token == "@ARC" && analyseLinks) {
            int32_t from = -1, to = -1;
            // Reading the link stops at "T=", so "F=" has to stand before it.
            while (i < tokens.size()) {
                const std::string_view t = next();
                if (t == "F=") from = FirstOfPair(next());
                if (t == "T=") {
                    to = FirstOfPair(next());
                    break;
                }
            }
            auto find = [&](int32_t number) -> DBM_CFbdOccurrence* {
                auto f = firstOf.find(number);
                // Null when the number is unknown or its element gave no name, such as a constant
                // or an operator box.
                return f == firstOf.end() ? nullptr : static_cast<DBM_CFbdOccurrence*>(out[f->second].get());
            };
            DBM_CFbdOccurrence* source = find(from);
            DBM_CFbdOccurrence* target = find(to);
            auto isBox = [](const DBM_CFbdOccurrence* o) { return o->m_sElementClass == 1; };
            if (source && target) {
                // Types 3 and 4 have a fixed direction, set directly and without a copy, and then
                // the source is left as it is. Otherwise a plain source is read and a plain target
                // written: a link from A to B reads A and writes B. Boxes get no direction from
                // links.
                if (target->m_sElementType == 4) target->m_sDirection = DBM_DIR_WRITE;
                else if (target->m_sElementType == 3) target->m_sDirection = DBM_DIR_READ;
                else if (!isBox(source) && !isBox(target)) {
                    read(*source);
                    written(*target);
                } else if (isBox(source) && !isBox(target)) {
                    written(*target);
                } else if (!isBox(source) && isBox(target)) {
                    read(*source);
                }
            } else if (source) {
                // With one end unknown the other can still be classified: a variable linked to an
                // operator box is read as the source, and written as the target.
                if (source->m_sElementType == 3) source->m_sDirection = DBM_DIR_READ;
                else if (!isBox(source)) read(*source);
            } else if (target) {
                if (target->m_sElementType == 3) target->m_sDirection = DBM_DIR_READ;
                else if (target->m_sElementType == 4) target->m_sDirection = DBM_DIR_WRITE;
                else if (!isBox(target)) written(*target);
            }
        }
    }
    return 0;
}
