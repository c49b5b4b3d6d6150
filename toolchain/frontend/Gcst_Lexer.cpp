// The ST lexer: characters, pragmas, comments, words and operators, and
// their resolution into keywords, names and literal constants.
#include "toolchain/frontend/Gcst_Lexer.h"

#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Operand.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/frontend/Gcst_LexerState.h"
#include "toolchain/frontend/Iec_PositionPragmas.h"
#include "toolchain/frontend/Gcst_Messages.h"

#include <cctype>
#include <memory>

using namespace gclb;

namespace {

// End of the text as a character.
constexpr int kEnd = 0x100;
// Words of this length or more are unknown.
constexpr size_t kLongWord = 259;
// Longest token text kept.
constexpr size_t kMaxText = 1023;
// Most characters a string takes after its opening quote.
constexpr size_t kMaxString = 256;

// The lexer of the compile bound to the thread. Finding it is a
// thread-local look-up: the entry points below look it up once and hand it
// to the functions of this namespace, which run for every character.
GCST_LexerState& Lex() { return GCST_CCompileScope::Current().lex; }
std::unique_ptr<cls_gclb0smb>& Placeholder() { return GCST_CCompileScope::Current().placeholder; }

// The c < kEnd test keeps the end mark out of the ctype call, which is defined just for unsigned
// char values and EOF.
bool IsHexDigit(int c) { return c < kEnd && std::isxdigit(c); }
bool IsDigit(int c) { return c < kEnd && std::isdigit(c); }
bool IsLetter(int c) { return c < kEnd && std::isalpha(c); }
bool IsIdentChar(int c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
// '.' counts as a word start although it is read as a one-character word, so it goes through
// ResolveWord and is not paired with the next character as ReadOperator would do.
bool StartsWord(int c) {
    return IsLetter(c) || IsDigit(c) || c == '"' || c == '#' || c == '%' || c == '\'' || c == '.' || c == '_';
}

bool RawStartsWith(GCST_LexerState& lex, size_t pos, const char* prefix) {
    return lex.input.compare(pos, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Case-insensitive, for the literal prefixes.
bool RawStartsWithNoCase(GCST_LexerState& lex, size_t pos, const char* prefix) {
    const std::string& input = lex.input;
    for (size_t i = 0; prefix[i]; ++i) {
        if (pos + i >= input.size()) return false;
        // Upper-cases the input side alone, so prefix has to be given in capitals.
        if (std::toupper(static_cast<unsigned char>(input[pos + i])) != prefix[i]) return false;
    }
    return true;
}

void Report(GCST_LexerState& lex, int32_t number, const std::string& text, int32_t line = 0) {
    if (!lex.ctx) return;
    cls_gclb0sym(lex.ctx).Err(line, number, 0, &text);
}

// Makes the one shared placeholder symbol stand for a token that has no symbol of its own. It
// copies lex.token as its number, so the token must be set before the call. Text is cut to 255
// characters. Without a placeholder, lex.current stays as it was.
void SetPlaceholder(const std::string& text) {
    GCST_CCompileState& compile = gcst0lex_Compile();
    cls_gclb0smb* placeholder = compile.placeholder.get();
    if (!placeholder) return;
    placeholder->put_text(text.empty() ? std::string("UNKNOWN") : text.substr(0, 255));
    placeholder->SetNumber(compile.lex.token);
    placeholder->SetCode(0);
    compile.lex.current = placeholder;
}

// Running out of text sets the end token at once, even when the character was merely peeked at
// behind the last word; Take or MakeUnknown then sets that word's own token, and the kEnd held in
// pushback ends the next ReadToken.
int ReadChar(GCST_LexerState& lex) {
    if (lex.token == GCST_TOKEN_END) {
        SetPlaceholder(lex.text);
        return kEnd;
    }
    if (lex.pos >= lex.input.size()) {
        lex.token = GCST_TOKEN_END;
        return kEnd;
    }
    if (lex.ctx) Iec_FollowPositionPragma(*lex.ctx, lex.input, lex.pos);
    lex.lastPos = lex.pos;
    const int raw = static_cast<unsigned char>(lex.input[lex.pos]);
    const bool escaped = lex.pos > 0 && lex.input[lex.pos - 1] == '$';
    ++lex.pos;
    // Outside strings characters come back in capitals, inside them unchanged. The flag flips as
    // the quote is read, peeked or not, so functions that pass over quotes in their own way must
    // reset it.
    if (raw == '\'' && !escaped) lex.inString = !lex.inString;
    lex.newline = raw == '\n';
    return lex.inString ? raw : std::toupper(raw);
}

int GetChar(GCST_LexerState& lex) {
    // 0 means that nothing is held back. kEnd is not 0, so the end of the text can be held back
    // too.
    if (lex.pushback) {
        const int c = lex.pushback;
        lex.pushback = 0;
        lex.lastPos = lex.pushPos;
        return c;
    }
    return ReadChar(lex);
}

int PeekChar(GCST_LexerState& lex) {
    if (!lex.pushback) {
        // lastPos must keep naming the last character consumed, since ReadToken compares raw text
        // at that position after it has peeked. The peeked character's own position waits in
        // pushPos until GetChar takes it.
        const size_t last = lex.lastPos;
        lex.pushback = ReadChar(lex);
        lex.pushPos = lex.lastPos;
        lex.lastPos = last;
    }
    return lex.pushback;
}

void AddToText(GCST_LexerState& lex, int c) {
    std::string& text = lex.text;
    // Characters past the limit are dropped silently but have still been consumed, so an overlong
    // word ends where it would have ended anyway.
    if (text.size() < kMaxText && c != kEnd) text.push_back(static_cast<char>(c));
}

void NextLine(GCST_LexerState& lex) {
    if (cls_gclb0ctx* ctx = lex.ctx) ctx->NextLine();
}

// Skips blanks; returns the first other character.
int SkipBlanks(GCST_LexerState& lex, int c) {
    while (c == ' ' || c == '\t' || c == '\n') {
        // Lines are counted when a newline is consumed, not when it is peeked at, so each one
        // counts once.
        if (c == '\n') NextLine(lex);
        c = GetChar(lex);
    }
    return c;
}

// After "(*": reads to "*)". Returns false when the text ended inside.
void SkipComment(GCST_LexerState& lex) {
    // An unclosed comment is noticed at the end of the text, so the line where it began is kept
    // for the message.
    const int32_t startLine = lex.ctx ? lex.ctx->GetLine() : 0;
    bool nestedReported = false;
    for (;;) {
        const int c = GetChar(lex);
        if (c == kEnd) {
            Report(lex, gcst_msg::COMMENT_NOT_CLOSED, " ", startLine);
            break;
        }
        if (c == '\n') NextLine(lex);
        // Peeking leaves the second character in place: in "**)" the first '*' sees another '*',
        // and the next round finds the end.
        if (c == '*' && PeekChar(lex) == ')') {
            GetChar(lex);
            break;
        }
        // Comments do not nest. An inner "(*" is reported once per comment, and the first "*)"
        // closes everything.
        if (c == '(' && PeekChar(lex) == '*' && !nestedReported) {
            Report(lex, gcst_msg::COMMENT_IN_COMMENT, " ", startLine);
            nestedReported = true;
        }
    }
    // An apostrophe in the comment, as in "don't", has flipped the flag; left on, the code after
    // the comment would keep its lower case and miss the keywords.
    lex.inString = false;
}

// ---- words

void ReadDirectAddress(GCST_LexerState& lex) {
    // "%IX0.1" is taken as I, then the size letter X, then digits and dots. If the letter after
    // '%' or the size letter does not fit, the word ends there and the rest is left for the next
    // token.
    int c = PeekChar(lex);
    if (c != 'I' && c != 'Q') return;
    AddToText(lex, GetChar(lex));
    c = PeekChar(lex);
    static const std::string kSizes = "XDRTSBWLU";
    if (c >= kEnd || kSizes.find(static_cast<char>(c)) == std::string::npos) return;
    AddToText(lex, GetChar(lex));
    while (IsDigit(PeekChar(lex)) || PeekChar(lex) == '.') AddToText(lex, GetChar(lex));
}

void ReadString(GCST_LexerState& lex) {
    size_t taken = 0;
    bool closed = false;
    for (;;) {
        const int c = PeekChar(lex);
        // The newline is peeked at but not consumed, so SkipBlanks still counts the line.
        if (c == kEnd || c == '\n') break;
        GetChar(lex);
        // The closing quote counts as well: 255 characters and the quote make 256 and fit, while
        // with 256 characters the quote is the 257th and is dropped.
        if (taken < kMaxString) AddToText(lex, c);
        ++taken;
        // '$' and the character after it are taken as a pair, so "$'" does not close the string
        // and "$$" does not escape a quote that follows.
        if (c == '$') {
            const int next = PeekChar(lex);
            if (next == kEnd || next == '\n') break;
            GetChar(lex);
            if (taken < kMaxString) AddToText(lex, next);
            ++taken;
            continue;
        }
        if (c == '\'') {
            closed = true;
            break;
        }
    }
    // A string too long keeps only its first characters and no closing
    // quote, so it is no literal; the rest of it is passed over.
    (void)closed;
    // The flag can still be on here: after an unclosed string, or after "$$'", where ReadChar sees
    // a '$' before the quote and takes it for escaped.
    lex.inString = false;
}

void ReadNumber(GCST_LexerState& lex) {
    const std::string& text = lex.text;
    bool based = false;
    for (;;) {
        const int c = PeekChar(lex);
        const int last = text.empty() ? 0 : text.back();
        // The separator is left out of the text: 1_000 becomes "1000".
        if (c == '_') {
            GetChar(lex);
            const int next = GetChar(lex);
            AddToText(lex, next);
            continue;
        }
        if (c == '#') based = true;
        // A sign belongs to the number just after an exponent letter: "1.5E-3" is one word. After
        // '#', E and F are digits, so "16#E+1" stops before the '+'.
        const bool exponentSign = !based && (last == 'E' || last == 'F') && (c == '+' || c == '-');
        if (IsHexDigit(c) || c == '#' || c == '.' || exponentSign) {
            AddToText(lex, GetChar(lex));
            continue;
        }
        break;
    }
}

void ReadDuration(GCST_LexerState& lex) {
    for (;;) {
        const int c = PeekChar(lex);
        if (c == '_') {
            GetChar(lex);
            continue;
        }
        // The hexadecimal test lets through the digits and also the D of days.
        if (IsHexDigit(c) || c == 'H' || c == 'S') {
            AddToText(lex, GetChar(lex));
            continue;
        }
        // The fraction of the last unit (T#1.5S); the literal's reader
        // refuses one before another unit.
        if (c == '.' && lex.pos < lex.input.size() && IsDigit(static_cast<unsigned char>(lex.input[lex.pos]))) {
            // Peeking has already moved lex.pos past the '.', so the character tested there is the
            // one behind it. A '.' without a digit after it is not taken.
            AddToText(lex, GetChar(lex));
            continue;
        }
        if (c == 'M') {
            // M may be minutes or the start of MS. In "T#5M30S" a digit follows and reading goes
            // on; in "T#5M" nothing that fits follows and the literal ends.
            AddToText(lex, GetChar(lex));
            if (PeekChar(lex) == 'S') {
                AddToText(lex, GetChar(lex));
                continue;
            }
            // A unit that is not "MS" is followed by the next number or "_".
            if (!IsDigit(PeekChar(lex)) && PeekChar(lex) != '_') break;
            continue;
        }
        break;
    }
}

void ReadDate(GCST_LexerState& lex) {
    while (IsHexDigit(PeekChar(lex)) || PeekChar(lex) == '-') AddToText(lex, GetChar(lex));
}

void ReadIdentifier(GCST_LexerState& lex) {
    while (IsIdentChar(PeekChar(lex))) AddToText(lex, GetChar(lex));
}

// Reads the rest of a word whose first character is in the text.
void ReadWordChars(GCST_LexerState& lex, int first, size_t firstPos) {
    // The order matters: the first character settles the simple cases, then the raw input is
    // searched for a time or date prefix, because the text holds just one character so far. What
    // is left is read as an identifier.
    if (first == '.') return;
    if (first == '%') return ReadDirectAddress(lex);
    if (first == '\'') return ReadString(lex);
    if (IsDigit(first)) return ReadNumber(lex);
    if (RawStartsWithNoCase(lex, firstPos, "T#") || RawStartsWithNoCase(lex, firstPos, "TIME#")) {
        while (PeekChar(lex) != '#') AddToText(lex, GetChar(lex));
        // The loop before this has no test for the end of the text; it stops because the prefix
        // check has already found a '#' ahead. The prefix stays in the text for
        // gcst0lex_MakeLiteral.
        AddToText(lex, GetChar(lex));
        return ReadDuration(lex);
    }
    if (RawStartsWithNoCase(lex, firstPos, "D#") || RawStartsWithNoCase(lex, firstPos, "DATE#")) {
        while (PeekChar(lex) != '#') AddToText(lex, GetChar(lex));
        AddToText(lex, GetChar(lex));
        return ReadDate(lex);
    }
    ReadIdentifier(lex);
}

// A missing table counts as "not found", and number is then -1.
cls_gclb0smb* FindIn(cls_gclb0tsy* table, const std::string& name, int32_t& number) {
    number = -1;
    return table ? table->Find(name, number, true) : nullptr;
}

// Symbol and number are set together; the number comes from whichever table the symbol was found
// in, so it should be read along with the symbol.
void Take(GCST_LexerState& lex, cls_gclb0smb* symbol, int32_t number) {
    lex.current = symbol;
    lex.token = number;
}

void MakeUnknown(GCST_LexerState& lex) {
    // Set first, because SetPlaceholder copies the token into the placeholder.
    lex.token = GCST_TOKEN_UNKNOWN;
    SetPlaceholder(lex.text);
}

// Resolves the word in the text: keyword, member of the function block
// being compiled, symbol, literal, located variable.
void ResolveWord(GCST_LexerState& lex) {
    const std::string& word = lex.text;
    if (word.size() >= kLongWord) return MakeUnknown(lex);
    cls_gclb0ctx* ctx = lex.ctx;
    int32_t number = -1;
    // Keywords come first, so no variable can hide one.
    if (cls_gclb0smb* s = FindIn(ctx->GetKeywordTable(), word, number)) return Take(lex, s, number);
    cls_gclb0smb* pou = ctx->GetPou();
    // Members are looked up under a qualified name: in block FB1 the word X is searched as
    // "FB1.X". This comes before the symbol table, so a member hides a symbol of the same name.
    if (pou && pou->GetObject() == OBJ_B)
        if (cls_gclb0smb* s = FindIn(ctx->GetTypeTable(), pou->GetName() + "." + word, number))
            return Take(lex, s, number);
    if (cls_gclb0smb* s = FindIn(ctx->GetSymbolTable(), word, number)) return Take(lex, s, number);
    // A result of 0 or more is the constant's place in the symbol table. -1 is out of range and
    // reported here, GCST_LITERAL_REPORTED has had its message already, and other values mean the
    // word is no literal.
    const int32_t literal = gcst0lex_MakeLiteral(word);
    if (literal >= 0) return Take(lex, ctx->GetSymbolTable()->GetAt(literal), literal);
    if (literal == -1) Report(lex, gcst_msg::OUT_OF_RANGE, word);
    if (literal == -1 || literal == GCST_LITERAL_REPORTED) {
        // Keeps ReadToken from adding an unknown-word message for the same word.
        lex.reported = true;
        return MakeUnknown(lex);
    }
    if (word[0] == '%' && ctx->GetSymbolTable()) {
        cls_gclb0smb* located = nullptr;
        // The address is compared as text with each variable's note; if several match, the first
        // one visited wins.
        ctx->GetSymbolTable()->ForEach([&](cls_gclb0smb* s) {
            if (!located && s->GetObject() == OBJ_V && s->GetNote() == word) located = s;
        });
        if (located) return Take(lex, located, located->GetNumber());
    }
    MakeUnknown(lex);
}

// Reads an operator of one or two characters.
void ReadOperator(GCST_LexerState& lex, int c) {
    AddToText(lex, c);
    cls_gclb0tsy* keywords = lex.ctx->GetKeywordTable();
    int32_t number = -1;
    // The longer operator is tried first, so ":=" is not split into ":" and "=". If the pair is no
    // keyword, the second character stays in pushback and starts the next token.
    const int next = PeekChar(lex);
    if (next != kEnd) {
        const std::string two = lex.text + static_cast<char>(next);
        if (cls_gclb0smb* s = FindIn(keywords, two, number)) {
            GetChar(lex);
            lex.text = two;
            return Take(lex, s, number);
        }
    }
    if (cls_gclb0smb* s = FindIn(keywords, lex.text, number)) return Take(lex, s, number);
    MakeUnknown(lex);
}

bool IsLabelName(GCST_LexerState& lex, const std::string& word) {
    int32_t number = -1;
    return FindIn(lex.ctx->GetLabelTable(), word, number) != nullptr;
}

void ReadToken(GCST_LexerState& lex) {
    // A minus is passed over here but not in beforeText: when B is read in "A - B", prevText is
    // still "A" while beforeText is "-".
    if (lex.text != "-") lex.prevText = lex.text;
    lex.beforeText = lex.text;
    lex.reported = false;
    int c = SkipBlanks(lex, GetChar(lex));
    for (;;) {
        while (c == '(' && PeekChar(lex) == '*') {
            GetChar(lex);
            SkipComment(lex);
            c = SkipBlanks(lex, GetChar(lex));
        }
        // Function-block initialisation markers of generated text.
        const size_t at = lex.lastPos;
        if (c == '_' &&
            (RawStartsWith(lex, at, "__BEG_FCT_INI") || RawStartsWith(lex, at, "__END_FCT_INI"))) {
            lex.inFbInit = RawStartsWith(lex, at, "__BEG_FCT_INI");
            lex.pushback = 0;
            // Both markers are 13 characters long. The position jumps over the marker, and the
            // loop runs again since a comment or another marker may follow.
            lex.pos = at + 13;
            c = SkipBlanks(lex, GetChar(lex));
            continue;
        }
        break;
    }
    lex.text.clear();
    if (c == kEnd) {
        lex.token = GCST_TOKEN_END;
        SetPlaceholder(lex.text);
        return;
    }
    if (StartsWord(c)) {
        const size_t firstPos = lex.lastPos;
        AddToText(lex, c);
        ReadWordChars(lex, c, firstPos);
        ResolveWord(lex);
    } else {
        ReadOperator(lex, c);
    }
    // A label name is legitimately in no other table, so it stays an unknown token but gets no
    // message.
    if (lex.token == GCST_TOKEN_UNKNOWN && !lex.reported && !lex.noUnknownCheck &&
        !IsLabelName(lex, lex.text))
        Report(lex, gcst_msg::UNKNOWN_WORD, lex.text);
    lex.firstChar = lex.text.empty() ? 0 : lex.text[0];
}

}  // namespace

GCST_CCompileState::GCST_CCompileState() = default;
// Defined here because the unique_ptr to the placeholder needs the full type of cls_gclb0smb to
// delete it.
GCST_CCompileState::~GCST_CCompileState() = default;

GCST_CCompileState& gcst0lex_Compile() { return GCST_CCompileScope::Current(); }

const GCST_LexerState& gcst0lex_State() { return Lex(); }

// Must run before gcst0lex_Attach, since resolving a word uses the context without a null test.
// The compile state owns the placeholder, so pointers to an earlier one end here.
void gcst0lex_Init(cls_gclb0ctx& ctx) {
    Lex() = GCST_LexerState();
    Lex().ctx = &ctx;
    cls_gclb0tsy* table = ctx.GetSymbolTable();
    Placeholder().reset(table ? table->NewSymbol(OBJ_V) : nullptr);
    Lex().current = Placeholder().get();
}

void gcst0lex_Attach(const std::string& text) {
    GCST_LexerState& lex = Lex();
    lex.input = text;
    lex.pos = 0;
    lex.pushback = 0;
    lex.inString = false;
    // The end token of an earlier text has to go, or ReadChar would return kEnd without looking at
    // the new input.
    lex.token = GCST_TOKEN_UNKNOWN;
    lex.text.clear();
    // The first token is read at once, so the current token is valid as soon as this returns.
    ReadToken(lex);
}

void gcst0lex_Close() {
    Lex().token = GCST_TOKEN_END;
    Lex().text.clear();
    Lex().prevText.clear();
    // current and remembered may point at the placeholder, so both are cleared before it is
    // deleted.
    Lex().current = nullptr;
    Lex().remembered = nullptr;
    Placeholder().reset();
}

int32_t gcst0lex_GetToken() { return Lex().token; }
const std::string& gcst0lex_GetText() { return Lex().text; }
cls_gclb0smb* gcst0lex_GetSymbol() { return Lex().current; }

// Returns the token being left, not the one just read; that one is asked for with
// gcst0lex_GetToken. At the end of the text it stays put and keeps returning the end token.
int32_t gcst0lex_Next() {
    GCST_LexerState& lex = Lex();
    const int32_t before = lex.token;
    if (before != GCST_TOKEN_END) ReadToken(lex);
    return before;
}

bool gcst0lex_Is(GCST_Keyword keyword) {
    const GCST_LexerState& lex = Lex();
    const cls_gclb0smb* s = lex.current;
    // The keyword sits in bits 16 to 27 of the symbol's code: 0x00120003 gives 0x12.
    return s && lex.token >= 0 && s->GetObject() == OBJ_I &&
           ((s->GetCode() >> 16) & 0xFFF) == keyword;
}

uint32_t gcst0lex_Keyword() {
    const GCST_LexerState& lex = Lex();
    const cls_gclb0smb* s = lex.current;
    // 0 stands for "not a keyword".
    if (!s || lex.token < 0 || s->GetObject() != OBJ_I) return 0;
    return (s->GetCode() >> 16) & 0xFFF;
}

std::string gcst0lex_KeywordText(GCST_Keyword keyword) {
    for (const GCLB_KeywordEntry& e : GCLB_StKeywords())
        if (e.code == keyword) return e.name;
    return {};
}

// Expects "." as the current token and reads the name straight from the characters. Going through
// ReadToken would resolve it as a keyword or a global symbol first. Returns the position given by
// FindField, or -1 on failure.
int32_t gcst0lex_ReadMember(const cls_gclb0smb* structured) {
    GCST_LexerState& lex = Lex();
    if (!gcst0lex_Is(GCST_KW_DOT)) {
        Report(lex, gcst_msg::BAD_MEMBER, lex.text);
        return -1;
    }
    const int c = SkipBlanks(lex, GetChar(lex));
    if (!StartsWord(c) || c == '.') {
        Report(lex, gcst_msg::BAD_MEMBER,
               c == kEnd ? std::string() : std::string(1, static_cast<char>(c)));
        // Given back so that the next token starts with it.
        if (c != kEnd) lex.pushback = c;
        return -1;
    }
    lex.prevText = lex.text;
    lex.text.clear();
    AddToText(lex, c);
    ReadIdentifier(lex);
    const std::string word = lex.text;
    int32_t position = 0;
    cls_gclb0smb* member = structured ? structured->FindField(word, position) : nullptr;
    if (!member) {
        MakeUnknown(lex);
        Report(lex, gcst_msg::BAD_MEMBER, word);
        return -1;
    }
    int32_t number = -1;
    cls_gclb0tsy* table = lex.ctx->GetSymbolTable();
    // The number counts only if the table finds this very symbol, not another of the same name.
    // Otherwise the token is unknown although current is the member, so success shows in the
    // return value, not in the token.
    if (!table || table->Find(member->GetName(), number, true) != member) number = GCST_TOKEN_UNKNOWN;
    Take(lex, member, number);
    lex.firstChar = word[0];
    return position;
}

void gcst0lex_SetNoUnknownCheck(bool on) { Lex().noUnknownCheck = on; }
bool gcst0lex_InFbInit() { return Lex().inFbInit; }
void gcst0lex_SetInFbInit(bool on) { Lex().inFbInit = on; }
// Keeps the pointer, not a copy: for an unknown word that is the shared placeholder, whose text
// the next unknown word replaces.
void gcst0lex_RememberSymbol() { Lex().remembered = Lex().current; }
cls_gclb0smb* gcst0lex_GetRememberedSymbol() { return Lex().remembered; }

int32_t gcst0lex_PeekToken(std::string* text) {
    // A copy of the state reads on; messages, lines and new constants of the
    // look-ahead are not kept.
    const GCST_LexerState saved = Lex();
    // The placeholder lives outside the lexer state, so the saved copy does not cover it and its
    // text and number are kept separately.
    const std::string placeholderText = Placeholder() ? Placeholder()->GetName() : std::string();
    const int32_t placeholderNumber = Placeholder() ? Placeholder()->GetNumber() : 0;
    cls_gclb0ctx* ctx = Lex().ctx;
    const int32_t line = ctx->GetLine();
    const std::string source = ctx->GetSourceName(), block = ctx->GetBlockName();
    const bool suppressed = ctx->ErrorsSuppressed();
    const int32_t errors = ctx->GetErrorCount();
    const bool noError = ctx->NoErrorYet();
    const bool noUnknown = Lex().noUnknownCheck;
    Lex().noUnknownCheck = true;
    // Suppressed and later resumed just when the caller had not done so already; otherwise the
    // look-ahead would end the caller's own suppression.
    if (!suppressed) ctx->SuppressErrors();
    gcst0lex_Next();
    // Token and text must be fetched before the saved state is put back over them.
    const int32_t token = Lex().token;
    if (text) *text = Lex().text;
    Lex() = saved;
    Lex().noUnknownCheck = noUnknown;
    if (Placeholder()) {
        Placeholder()->put_text(placeholderText);
        Placeholder()->SetNumber(placeholderNumber);
    }
    // Newlines passed in the look-ahead have advanced the context's line, and it would be counted
    // twice when the token is really read.
    ctx->SetLine(line);
    ctx->SetSourceName(source);
    ctx->SetBlockName(block);
    if (!suppressed) ctx->ResumeErrors();
    ctx->SetErrorCount(errors);
    if (noError) ctx->ResetErrorFlag();
    return token;
}

bool gcst0lex_StartsWith(const std::string& prefix, const std::string& text) {
    // A text shorter than the prefix compares unequal, and an empty prefix matches everything.
    // Case matters.
    return text.compare(0, prefix.size(), prefix) == 0;
}
