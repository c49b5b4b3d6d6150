/*
 * Cuts IL text into tokens and gives each a number, a text and a symbol. Init sets the tables and
 * clears the state, and must come before Attach, which reads the first token at once; Next then
 * moves on by one. Characters pass through ReadChar, which upper-cases them outside strings, and a
 * push-back of one character shared by all the readers. A finished word is looked up in the
 * operators, the symbols, the literals, the located variables and the types of the current POU, in
 * that order. A word found nowhere gets a placeholder symbol, which is reused for the next such
 * word.
 */
#include "toolchain/frontend/Gcil_Scanner.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Operand.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/frontend/Gcil_Messages.h"
#include "toolchain/frontend/Iec_PositionPragmas.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

using namespace gclb;

namespace {

// The character the scanner gives at the end of the text.
constexpr int kTextEnd = 253;
// Longest token text; longer words are cut.
constexpr size_t kMaxTokenText = 1023;
// Longest text the placeholder of an unknown word keeps.
constexpr size_t kMaxName = 255;
// Characters a string literal takes after its opening quote.
constexpr size_t kMaxStringText = 256;


// The bound of 128 keeps these tests to ASCII, whatever the locale, and also makes them fail on
// the end mark 253, so loops built on them stop at the end of the text.
bool IsAsciiLetter(int c) { return c < 128 && std::isalpha(c); }
bool IsAsciiDigit(int c) { return c < 128 && std::isdigit(c); }
bool IsAsciiHexDigit(int c) { return c < 128 && std::isxdigit(c); }
bool IsNameChar(int c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; }
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r'; }
// Zero is excluded first because strchr also finds the terminating null of its string. The signs
// count as word starts, so "-5" is read as one number.
bool StartsIlWord(int c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || (c != 0 && c < 128 && std::strchr("\"#%&'+-._", c)); }

}  // namespace

gcil0lex::gcil0lex() = default;
gcil0lex::~gcil0lex() = default;

void gcil0lex::Init(cls_gclb0ctx* ctx, cls_gclb0tsy* operators, cls_gclb0tsy* separators, cls_gclb0tsy* symbols) {
    m_pCtx = ctx;
    m_pOperators = operators;
    m_pSeparators = separators;
    m_pSymbols = symbols;
    m_input.clear();
    m_pos = 0;
    m_pushBack = 0;
    m_previous = 0;
    m_bString = m_bNewline = m_bLinePending = false;
    m_lToken = GCIL_TOKEN_UNKNOWN;
    m_strText.clear();
    m_placeholder = std::make_unique<cls_gclb0kwd>();
    m_pSymbol = nullptr;
}

void gcil0lex::Attach(std::string text) {
    m_input = std::move(text);
    m_pos = 0;
    ReadToken();
}

void gcil0lex::Close() {
    m_lToken = GCIL_TOKEN_END;
    m_strText.clear();
    m_pSymbol = nullptr;
    m_placeholder.reset();
}

int32_t gcil0lex::Next() {
    const int32_t before = m_lToken;
    ReadToken();
    // The token returned is the one just left; the new one is in the members.
    return before;
}

// On a miss the current token and symbol stay as they were, which lets callers try several tables
// in a row.
int gcil0lex::Lookup(cls_gclb0tsy* table, const std::string& text, int32_t& number) {
    number = -1;
    if (!table) return 0;
    cls_gclb0smb* s = table->Find(text, number, true);
    if (!s) return 0;
    m_pSymbol = s;
    m_lToken = number;
    return 1;
}

// At most one dot, and not at either end: "C1.CU" passes, while ".Q", "A.B.C" and "1A" do not.
int gcil0lex::IsQualifiedName(const std::string& text) {
    if (text.empty() || IsAsciiDigit(static_cast<unsigned char>(text[0]))) return 0;
    int dots = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '.') {
            if (++dots > 1 || i == 0 || i + 1 == text.size()) return 0;
        } else if (!IsNameChar(c)) {
            return 0;
        }
    }
    return 1;
}

bool gcil0lex::StartsWith(const std::string& prefix, const std::string& text) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// ---------------------------------------------------------------- characters

void gcil0lex::ReadPragma() {
    if (m_pCtx) Iec_FollowPositionPragma(*m_pCtx, m_input, m_pos);
}

int gcil0lex::ReadChar() {
    if (m_lToken == GCIL_TOKEN_END || m_pos >= m_input.size()) {
        // Looking ahead at the end of the text sets the end token while a word is still being
        // read. Resolve then overwrites it with the word's own number, and the end mark, kept in
        // the push-back, ends the next read.
        m_lToken = GCIL_TOKEN_END;
        m_bNewline = true;
        return kTextEnd;
    }
    if (m_input[m_pos] == '(') ReadPragma();
    const int c = static_cast<unsigned char>(m_input[m_pos++]);
    // Case is kept between quotes. A quote after '$' belongs to the text and does not switch the
    // state.
    if (c == '\'' && m_previous != '$') m_bString = !m_bString;
    m_previous = c;
    if (c == '\n') m_bNewline = true;
    return m_bString || c >= 128 ? c : std::toupper(c);
}

int gcil0lex::GetChar() {
    if (m_pushBack) {
        const int c = m_pushBack;
        m_pushBack = 0;
        return c;
    }
    return ReadChar();
}

int gcil0lex::PeekChar() {
    // Zero means that the push-back is empty. The character is converted and counted as read here,
    // so the string state already reflects it before GetChar hands it out.
    if (!m_pushBack) m_pushBack = ReadChar();
    return m_pushBack;
}

// ---------------------------------------------------------------- tokens

void gcil0lex::ReadToken() {
    // The line number advances one token late, so a message given while the line end is the
    // current token still names the line it closes.
    if (m_bLinePending && m_pCtx) m_pCtx->NextLine();
    m_bLinePending = false;
    m_bNewline = false;
    m_strText.clear();
    int c = GetChar();
    for (;;) {
        while (IsBlank(c)) c = GetChar();
        // The loop allows several comments and blanks in a row. A '(' without '*' leaves the
        // peeked character in the push-back and goes on as a separator.
        if (c != '(' || PeekChar() != '*') break;
        SkipComment();
        c = GetChar();
    }
    if (c == kTextEnd) return SetUnknown(GCIL_TOKEN_END);
    if (StartsIlWord(c)) return ReadWord(c);
    ReadSeparator(c);
}

void gcil0lex::SkipComment() {
    // Taking the '*' first means that "(*)" opens a comment without closing it. Comments do not
    // nest: the first "*)" ends them.
    GetChar();  // the '*' of the opener
    const int32_t line = m_pCtx ? m_pCtx->GetLine() : 0;
    for (;;) {
        const int c = GetChar();
        if (c == kTextEnd) {
            const std::string text = " ";
            cls_gclb0sym(m_pCtx).Err(line, GCIL_MSG_COMMENT_NOT_CLOSED, 0, &text);
            break;
        }
        // Line ends inside a comment do not become tokens, so they are counted at once.
        if (c == '\n' && m_pCtx) m_pCtx->NextLine();
        if (c == '*' && PeekChar() == ')') {
            GetChar();
            break;
        }
    }
    // An apostrophe in the comment, as in "don't", has switched the string state; left on, it
    // would keep the following code from being upper-cased.
    m_bString = false;
}

void gcil0lex::ReadSeparator(int c) {
    m_strText.assign(1, static_cast<char>(c));
    if (c == '\n') m_bLinePending = true;
    int32_t number = -1;
    if (Lookup(m_pSeparators, m_strText, number)) {
        // A separator that is also an operator ends up with its operator number, since GCIL_IlCode
        // accepts no other.
        Lookup(m_pOperators, m_strText, number);
        return;
    }
    SetUnknown(GCIL_TOKEN_UNKNOWN);
}

void gcil0lex::ReadWord(int c) {
    m_strText.assign(1, static_cast<char>(c));
    if (IsAsciiDigit(c) || c == '+' || c == '-')
        ReadNumber();
    else if (c == '\'')
        ReadString();
    else if (c == '%')
        ReadAddress();
    else
        ReadIdentifier();
    if (m_strText.size() > kMaxTokenText) m_strText.resize(kMaxTokenText);
    Resolve();
}

void gcil0lex::ReadNumber() {
    for (;;) {
        const int p = PeekChar();
        const char last = m_strText.back();
        // A sign is taken just after E or F, so "1.5E+3" is one number while "1+2" stops before
        // the sign.
        if (IsAsciiHexDigit(p) || p == '#' || p == '.' || ((last == 'E' || last == 'F') && (p == '+' || p == '-'))) {
            m_strText += static_cast<char>(GetChar());
        } else if (p == '_') {
            // The separator is dropped; the character after it is taken.
            GetChar();
            const int next = PeekChar();
            if (next == kTextEnd || next == '\n') break;
            m_strText += static_cast<char>(GetChar());
        } else {
            break;
        }
    }
}

void gcil0lex::ReadString() {
    for (size_t taken = 0; taken < kMaxStringText; ++taken) {
        const int p = PeekChar();
        if (p == kTextEnd || p == '\n') break;
        m_strText += static_cast<char>(GetChar());
        if (p == '\'') break;
        // The '$' and its successor are taken as a pair, so "$'" does not end the literal. The
        // pair counts as two characters.
        if (p == '$' && PeekChar() != kTextEnd && PeekChar() != '\n') {
            m_strText += static_cast<char>(GetChar());
            ++taken;
        }
    }
    // Needed for a literal cut short by the line end, and for one such as 'A$$', whose closing
    // quote follows a '$' and so did not switch the state in ReadChar.
    m_bString = false;
}

void gcil0lex::ReadAddress() {
    int p = PeekChar();
    if (p != 'I' && p != 'Q') return;
    m_strText += static_cast<char>(GetChar());
    p = PeekChar();
    if (p == kTextEnd || !std::strchr("BDRSTUX", p)) return;
    m_strText += static_cast<char>(GetChar());
    while (IsAsciiDigit(PeekChar()) || PeekChar() == '.') m_strText += static_cast<char>(GetChar());
}

void gcil0lex::ReadDuration() {
    for (;;) {
        const int p = PeekChar();
        if (p == '_') {
            // Underscores are dropped: "T#1H_30M" is kept as "T#1H30M".
            GetChar();
        } else if (IsAsciiHexDigit(p) || (p != kTextEnd && std::strchr("DHMS.", p))) {
            m_strText += static_cast<char>(GetChar());
        } else {
            break;
        }
    }
}

void gcil0lex::ReadIdentifier() {
    const bool name = IsNameChar(static_cast<unsigned char>(m_strText[0]));
    for (;;) {
        const int p = PeekChar();
        if (IsNameChar(p)) {
            m_strText += static_cast<char>(GetChar());
        } else if (p == '#' && (m_strText == "T" || m_strText == "TIME")) {
            m_strText += static_cast<char>(GetChar());
            // The dot is still in the push-back, so m_pos already stands on the character after
            // it. "C1.CU" is thus one word, while "C1.5" ends at "C1".
            return ReadDuration();
        } else if (p == '.' && name && m_strText.find('.') == std::string::npos && m_pos < m_input.size() &&
                   (IsAsciiLetter(static_cast<unsigned char>(m_input[m_pos])) || m_input[m_pos] == '_')) {
            // "INST.Q": a parameter of an instance is one word.
            m_strText += static_cast<char>(GetChar());
        } else if (p == '(') {
            // The parenthesis becomes part of the word, so "AND(" and "AND" are looked up as
            // different words.
            m_strText += static_cast<char>(GetChar());
            return;
        } else {
            return;
        }
    }
}

void gcil0lex::Resolve() {
    int32_t number = -1;
    // Operators come first, so a symbol with an operator's name is not reached.
    if (Lookup(m_pOperators, m_strText, number) || Lookup(m_pSymbols, m_strText, number)) return;
    number = MakeLiteral(m_strText);
    if (number >= 0 && m_pSymbols && m_pSymbols->GetAt(number)) {
        m_lToken = number;
        m_pSymbol = m_pSymbols->GetAt(number);
        return;
    }
    if (m_strText[0] == '%' && m_pSymbols) {
        cls_gclb0smb* located = nullptr;
        // ForEach visits the whole table; the test on located keeps the first match.
        m_pSymbols->ForEach([&](cls_gclb0smb* s) {
            if (!located && s->GetObject() == OBJ_V && s->GetNote() == m_strText) located = s;
        });
        if (located) {
            m_lToken = located->GetNumber();
            m_pSymbol = located;
            return;
        }
    }
    if (m_pCtx && m_pCtx->GetPou() && m_strText[0] != '%' &&
        Lookup(m_pCtx->GetTypeTable(), m_pCtx->GetPou()->GetName() + "." + m_strText, number))
        return;
    SetUnknown(GCIL_TOKEN_UNKNOWN);
}

void gcil0lex::SetUnknown(int32_t number) {
    m_lToken = number;
    if (!m_placeholder) {
        m_pSymbol = nullptr;
        return;
    }
    // The same object serves each unknown word, so a pointer to it must not be kept: the next
    // unknown token changes its text.
    m_placeholder->put_text(m_strText.empty() ? "UNKNOWN" : m_strText.substr(0, kMaxName));
    m_placeholder->SetNumber(number);
    m_placeholder->SetCode(0);
    m_pSymbol = m_placeholder.get();
}

// ---------------------------------------------------------------- literals

int32_t gcil0lex::MakeLiteral(const std::string& word) {
    if (!m_pSymbols) return GCIL_TOKEN_UNKNOWN;
    int kind = 0;
    std::string value;
    cls_gclb0smb* constant = nullptr;
    if (m_checker.CheckNumber(word, kind, value)) {
        if (kind == IecLiteralChecker::INTEGER) {
            constant = m_pSymbols->DeclareIntegerConstant(T_DINT, value);
            // DINT is preferred; UDINT is tried when the DINT declaration yields no constant.
            if (!constant) constant = m_pSymbols->DeclareIntegerConstant(T_UDINT, value);
        } else if (m_pCtx) {
            constant = cls_gclb0tmp::ConstantOfType(*m_pCtx, T_REAL, false, value);
        }
    } else if (m_checker.CheckString(word, value)) {
        // For 'AB' the closing quote is at 3, so two characters from position 1 give AB. A lone
        // opening quote gives an empty text.
        const size_t close = value.find_last_of('\'');
        const std::string text = close > 0 ? value.substr(1, close - 1) : std::string();
        const int32_t found = m_pSymbols->FindConstant(T_STRING, text);
        if (found >= 0) {
            constant = m_pSymbols->GetAt(found);
        } else if (m_pCtx) {
            constant = cls_gclb0tmp::ConstantOfType(*m_pCtx, T_STRING, false, text);
            // The length is set just for a constant created here; one found in the table is reused
            // unchanged.
            if (constant) constant->SetLength(static_cast<int32_t>(text.size()));
        }
    } else if (m_checker.CheckDuration(word, value) && m_pCtx) {
        constant = cls_gclb0tmp::ConstantOfType(*m_pCtx, T_TIME, false, value);
    }
    return constant ? constant->GetNumber() : GCIL_TOKEN_UNKNOWN;
}
