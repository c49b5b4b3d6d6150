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

// The lexer of the compile bound to the thread.
GCST_LexerState& Lex() { return gcst0lex_Compile().lex; }
std::unique_ptr<cls_gclb0smb>& Placeholder() { return gcst0lex_Compile().placeholder; }

bool IsHexDigit(int c) { return c < kEnd && std::isxdigit(c); }
bool IsDigit(int c) { return c < kEnd && std::isdigit(c); }
bool IsLetter(int c) { return c < kEnd && std::isalpha(c); }
bool IsIdentChar(int c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool StartsWord(int c) {
    return IsLetter(c) || IsDigit(c) || c == '"' || c == '#' || c == '%' || c == '\'' || c == '.' || c == '_';
}

bool RawStartsWith(size_t pos, const char* prefix) {
    return Lex().input.compare(pos, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Case-insensitive, for the literal prefixes.
bool RawStartsWithNoCase(size_t pos, const char* prefix) {
    const std::string& input = Lex().input;
    for (size_t i = 0; prefix[i]; ++i) {
        if (pos + i >= input.size()) return false;
        if (std::toupper(static_cast<unsigned char>(input[pos + i])) != prefix[i]) return false;
    }
    return true;
}

void Report(int32_t number, const std::string& text, int32_t line = 0) {
    if (!Lex().ctx) return;
    cls_gclb0sym(Lex().ctx).Err(line, number, 0, &text);
}

void SetPlaceholder(const std::string& text) {
    GCST_CCompileState& compile = gcst0lex_Compile();
    cls_gclb0smb* placeholder = compile.placeholder.get();
    if (!placeholder) return;
    placeholder->put_text(text.empty() ? std::string("UNKNOWN") : text.substr(0, 255));
    placeholder->SetNumber(compile.lex.token);
    placeholder->SetCode(0);
    compile.lex.current = placeholder;
}

// The character functions run for every character of the source: each
// looks the bound lexer up once (a thread-local look-up) and works on it.
int ReadChar() {
    GCST_LexerState& lex = Lex();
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
    if (raw == '\'' && !escaped) lex.inString = !lex.inString;
    lex.newline = raw == '\n';
    return lex.inString ? raw : std::toupper(raw);
}

int GetChar() {
    GCST_LexerState& lex = Lex();
    if (lex.pushback) {
        const int c = lex.pushback;
        lex.pushback = 0;
        lex.lastPos = lex.pushPos;
        return c;
    }
    return ReadChar();
}

int PeekChar() {
    GCST_LexerState& lex = Lex();
    if (!lex.pushback) {
        const size_t last = lex.lastPos;
        lex.pushback = ReadChar();
        lex.pushPos = lex.lastPos;
        lex.lastPos = last;
    }
    return lex.pushback;
}

void AddToText(int c) {
    std::string& text = Lex().text;
    if (text.size() < kMaxText && c != kEnd) text.push_back(static_cast<char>(c));
}

void NextLine() {
    if (cls_gclb0ctx* ctx = Lex().ctx) ctx->NextLine();
}

// Skips blanks; returns the first other character.
int SkipBlanks(int c) {
    while (c == ' ' || c == '\t' || c == '\n') {
        if (c == '\n') NextLine();
        c = GetChar();
    }
    return c;
}

// After "(*": reads to "*)". Returns false when the text ended inside.
void SkipComment() {
    const int32_t startLine = Lex().ctx ? Lex().ctx->GetLine() : 0;
    bool nestedReported = false;
    for (;;) {
        const int c = GetChar();
        if (c == kEnd) {
            Report(gcst_msg::COMMENT_NOT_CLOSED, " ", startLine);
            break;
        }
        if (c == '\n') NextLine();
        if (c == '*' && PeekChar() == ')') {
            GetChar();
            break;
        }
        if (c == '(' && PeekChar() == '*' && !nestedReported) {
            Report(gcst_msg::COMMENT_IN_COMMENT, " ", startLine);
            nestedReported = true;
        }
    }
    Lex().inString = false;
}

// ---- words

void ReadDirectAddress() {
    int c = PeekChar();
    if (c != 'I' && c != 'Q') return;
    AddToText(GetChar());
    c = PeekChar();
    static const std::string kSizes = "XDRTSBWLU";
    if (c >= kEnd || kSizes.find(static_cast<char>(c)) == std::string::npos) return;
    AddToText(GetChar());
    while (IsDigit(PeekChar()) || PeekChar() == '.') AddToText(GetChar());
}

void ReadString() {
    size_t taken = 0;
    bool closed = false;
    for (;;) {
        const int c = PeekChar();
        if (c == kEnd || c == '\n') break;
        GetChar();
        if (taken < kMaxString) AddToText(c);
        ++taken;
        if (c == '$') {
            const int next = PeekChar();
            if (next == kEnd || next == '\n') break;
            GetChar();
            if (taken < kMaxString) AddToText(next);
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
    Lex().inString = false;
}

void ReadNumber() {
    const std::string& text = Lex().text;
    bool based = false;
    for (;;) {
        const int c = PeekChar();
        const int last = text.empty() ? 0 : text.back();
        if (c == '_') {
            GetChar();
            const int next = GetChar();
            AddToText(next);
            continue;
        }
        if (c == '#') based = true;
        const bool exponentSign = !based && (last == 'E' || last == 'F') && (c == '+' || c == '-');
        if (IsHexDigit(c) || c == '#' || c == '.' || exponentSign) {
            AddToText(GetChar());
            continue;
        }
        break;
    }
}

void ReadDuration() {
    for (;;) {
        const int c = PeekChar();
        if (c == '_') {
            GetChar();
            continue;
        }
        if (IsHexDigit(c) || c == 'H' || c == 'S') {
            AddToText(GetChar());
            continue;
        }
        if (c == 'M') {
            AddToText(GetChar());
            if (PeekChar() == 'S') {
                AddToText(GetChar());
                continue;
            }
            // A unit that is not "MS" is followed by the next number or "_".
            if (!IsDigit(PeekChar()) && PeekChar() != '_') break;
            continue;
        }
        break;
    }
}

void ReadDate() {
    while (IsHexDigit(PeekChar()) || PeekChar() == '-') AddToText(GetChar());
}

void ReadIdentifier() {
    while (IsIdentChar(PeekChar())) AddToText(GetChar());
}

// Reads the rest of a word whose first character is in the text.
void ReadWordChars(int first, size_t firstPos) {
    if (first == '.') return;
    if (first == '%') return ReadDirectAddress();
    if (first == '\'') return ReadString();
    if (IsDigit(first)) return ReadNumber();
    if (RawStartsWithNoCase(firstPos, "T#") || RawStartsWithNoCase(firstPos, "TIME#")) {
        while (PeekChar() != '#') AddToText(GetChar());
        AddToText(GetChar());
        return ReadDuration();
    }
    if (RawStartsWithNoCase(firstPos, "D#") || RawStartsWithNoCase(firstPos, "DATE#")) {
        while (PeekChar() != '#') AddToText(GetChar());
        AddToText(GetChar());
        return ReadDate();
    }
    ReadIdentifier();
}

cls_gclb0smb* FindIn(cls_gclb0tsy* table, const std::string& name, int32_t& number) {
    number = -1;
    return table ? table->Find(name, number, true) : nullptr;
}

void Take(cls_gclb0smb* symbol, int32_t number) {
    GCST_LexerState& lex = Lex();
    lex.current = symbol;
    lex.token = number;
}

void MakeUnknown() {
    Lex().token = GCST_TOKEN_UNKNOWN;
    SetPlaceholder(Lex().text);
}

// Resolves the word in the text: keyword, member of the function block
// being compiled, symbol, literal, located variable.
void ResolveWord() {
    GCST_LexerState& lex = Lex();
    const std::string& word = lex.text;
    if (word.size() >= kLongWord) return MakeUnknown();
    cls_gclb0ctx* ctx = lex.ctx;
    int32_t number = -1;
    if (cls_gclb0smb* s = FindIn(ctx->GetKeywordTable(), word, number)) return Take(s, number);
    cls_gclb0smb* pou = ctx->GetPou();
    if (pou && pou->GetObject() == OBJ_B)
        if (cls_gclb0smb* s = FindIn(ctx->GetTypeTable(), pou->GetName() + "." + word, number))
            return Take(s, number);
    if (cls_gclb0smb* s = FindIn(ctx->GetSymbolTable(), word, number)) return Take(s, number);
    const int32_t literal = gcst0lex_MakeLiteral(word);
    if (literal >= 0) return Take(ctx->GetSymbolTable()->GetAt(literal), literal);
    if (literal == -1) Report(gcst_msg::OUT_OF_RANGE, word);
    if (literal == -1 || literal == GCST_LITERAL_REPORTED) {
        lex.reported = true;
        return MakeUnknown();
    }
    if (word[0] == '%' && ctx->GetSymbolTable()) {
        cls_gclb0smb* located = nullptr;
        ctx->GetSymbolTable()->ForEach([&](cls_gclb0smb* s) {
            if (!located && s->GetObject() == OBJ_V && s->GetNote() == word) located = s;
        });
        if (located) return Take(located, located->GetNumber());
    }
    MakeUnknown();
}

// Reads an operator of one or two characters.
void ReadOperator(int c) {
    AddToText(c);
    cls_gclb0tsy* keywords = Lex().ctx->GetKeywordTable();
    int32_t number = -1;
    const int next = PeekChar();
    if (next != kEnd) {
        const std::string two = Lex().text + static_cast<char>(next);
        if (cls_gclb0smb* s = FindIn(keywords, two, number)) {
            GetChar();
            Lex().text = two;
            return Take(s, number);
        }
    }
    if (cls_gclb0smb* s = FindIn(keywords, Lex().text, number)) return Take(s, number);
    MakeUnknown();
}

bool IsLabelName(const std::string& word) {
    int32_t number = -1;
    return FindIn(Lex().ctx->GetLabelTable(), word, number) != nullptr;
}

void ReadToken() {
    GCST_LexerState& lex = Lex();
    if (lex.text != "-") lex.prevText = lex.text;
    lex.beforeText = lex.text;
    lex.reported = false;
    int c = SkipBlanks(GetChar());
    for (;;) {
        while (c == '(' && PeekChar() == '*') {
            GetChar();
            SkipComment();
            c = SkipBlanks(GetChar());
        }
        // Function-block initialisation markers of generated text.
        const size_t at = lex.lastPos;
        if (c == '_' && (RawStartsWith(at, "__BEG_FCT_INI") || RawStartsWith(at, "__END_FCT_INI"))) {
            lex.inFbInit = RawStartsWith(at, "__BEG_FCT_INI");
            lex.pushback = 0;
            lex.pos = at + 13;
            c = SkipBlanks(GetChar());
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
        AddToText(c);
        ReadWordChars(c, firstPos);
        ResolveWord();
    } else {
        ReadOperator(c);
    }
    if (lex.token == GCST_TOKEN_UNKNOWN && !lex.reported && !lex.noUnknownCheck &&
        !IsLabelName(lex.text))
        Report(gcst_msg::UNKNOWN_WORD, lex.text);
    lex.firstChar = lex.text.empty() ? 0 : lex.text[0];
}

}  // namespace

GCST_CCompileState::GCST_CCompileState() = default;
GCST_CCompileState::~GCST_CCompileState() = default;

GCST_CCompileState& gcst0lex_Compile() { return GCST_CCompileScope::Current(); }

const GCST_LexerState& gcst0lex_State() { return Lex(); }

void gcst0lex_Init(cls_gclb0ctx& ctx) {
    Lex() = GCST_LexerState();
    Lex().ctx = &ctx;
    cls_gclb0tsy* table = ctx.GetSymbolTable();
    Placeholder().reset(table ? table->NewSymbol(OBJ_V) : nullptr);
    Lex().current = Placeholder().get();
}

void gcst0lex_Attach(const std::string& text) {
    Lex().input = text;
    Lex().pos = 0;
    Lex().pushback = 0;
    Lex().inString = false;
    Lex().token = GCST_TOKEN_UNKNOWN;
    Lex().text.clear();
    ReadToken();
}

void gcst0lex_Close() {
    Lex().token = GCST_TOKEN_END;
    Lex().text.clear();
    Lex().prevText.clear();
    Lex().current = nullptr;
    Lex().remembered = nullptr;
    Placeholder().reset();
}

int32_t gcst0lex_GetToken() { return Lex().token; }
const std::string& gcst0lex_GetText() { return Lex().text; }
cls_gclb0smb* gcst0lex_GetSymbol() { return Lex().current; }

int32_t gcst0lex_Next() {
    const int32_t before = Lex().token;
    if (before != GCST_TOKEN_END) ReadToken();
    return before;
}

bool gcst0lex_Is(GCST_Keyword keyword) {
    const GCST_LexerState& lex = Lex();
    const cls_gclb0smb* s = lex.current;
    return s && lex.token >= 0 && s->GetObject() == OBJ_I &&
           ((s->GetCode() >> 16) & 0xFFF) == keyword;
}

std::string gcst0lex_KeywordText(GCST_Keyword keyword) {
    for (const GCLB_KeywordEntry& e : GCLB_StKeywords())
        if (e.code == keyword) return e.name;
    return {};
}

int32_t gcst0lex_ReadMember(const cls_gclb0smb* structured) {
    if (!gcst0lex_Is(GCST_KW_DOT)) {
        Report(gcst_msg::BAD_MEMBER, Lex().text);
        return -1;
    }
    const int c = SkipBlanks(GetChar());
    if (!StartsWord(c) || c == '.') {
        Report(gcst_msg::BAD_MEMBER, c == kEnd ? std::string() : std::string(1, static_cast<char>(c)));
        if (c != kEnd) Lex().pushback = c;
        return -1;
    }
    Lex().prevText = Lex().text;
    Lex().text.clear();
    AddToText(c);
    ReadIdentifier();
    const std::string word = Lex().text;
    int32_t position = 0;
    cls_gclb0smb* member = structured ? structured->FindField(word, position) : nullptr;
    if (!member) {
        MakeUnknown();
        Report(gcst_msg::BAD_MEMBER, word);
        return -1;
    }
    int32_t number = -1;
    cls_gclb0tsy* table = Lex().ctx->GetSymbolTable();
    if (!table || table->Find(member->GetName(), number, true) != member) number = GCST_TOKEN_UNKNOWN;
    Take(member, number);
    Lex().firstChar = word[0];
    return position;
}

void gcst0lex_SetNoUnknownCheck(bool on) { Lex().noUnknownCheck = on; }
bool gcst0lex_InFbInit() { return Lex().inFbInit; }
void gcst0lex_SetInFbInit(bool on) { Lex().inFbInit = on; }
void gcst0lex_RememberSymbol() { Lex().remembered = Lex().current; }
cls_gclb0smb* gcst0lex_GetRememberedSymbol() { return Lex().remembered; }

int32_t gcst0lex_PeekToken(std::string* text) {
    // A copy of the state reads on; messages, lines and new constants of the
    // look-ahead are not kept.
    const GCST_LexerState saved = Lex();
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
    if (!suppressed) ctx->SuppressErrors();
    gcst0lex_Next();
    const int32_t token = Lex().token;
    if (text) *text = Lex().text;
    Lex() = saved;
    Lex().noUnknownCheck = noUnknown;
    if (Placeholder()) {
        Placeholder()->put_text(placeholderText);
        Placeholder()->SetNumber(placeholderNumber);
    }
    ctx->SetLine(line);
    ctx->SetSourceName(source);
    ctx->SetBlockName(block);
    if (!suppressed) ctx->ResumeErrors();
    ctx->SetErrorCount(errors);
    if (noError) ctx->ResetErrorFlag();
    return token;
}

bool gcst0lex_StartsWith(const std::string& prefix, const std::string& text) {
    return text.compare(0, prefix.size(), prefix) == 0;
}
