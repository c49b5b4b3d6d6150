#pragma once
// The ST lexer (gcst0lex) and the conversion of ST literals into constants.
//
// Takes: the compile context (keyword, symbol, type and label tables, the
// POU being compiled, the current line and the assignment target) and one
// ST text. Leaves: one token at a time as a number (the number of its symbol
// in its table, -2 for an unknown word, -1 at the end), its text and its
// symbol; literals become constants of the current symbol table; the line
// and block pragmas that generators write move the context's source
// position. Needs before: the ST keyword table and the POU symbol table
// registered in the context. The lexer reads the text of the compile bound
// to the calling thread (GCST_CCompileScope, Gcst_LexerState.h; without
// one, the thread's own): one text at a time per compile.
#include <cstdint>
#include <string>

class cls_gclb0ctx;
class cls_gclb0smb;

// Token numbers that are no symbol.
inline constexpr int32_t GCST_TOKEN_UNKNOWN = -2;
inline constexpr int32_t GCST_TOKEN_END = -1;

// Keyword codes of the ST keyword table (the code field of a keyword's
// descriptor word).
enum GCST_Keyword : uint32_t {
    GCST_KW_SEMICOLON = 1, GCST_KW_COMMA = 2, GCST_KW_ASSIGN = 3, GCST_KW_LPAREN = 4, GCST_KW_RPAREN = 5,
    GCST_KW_PLUS = 6, GCST_KW_MINUS = 7, GCST_KW_TIMES = 8, GCST_KW_DIVIDE = 9, GCST_KW_AND = 12,
    GCST_KW_OR = 13, GCST_KW_XOR = 14, GCST_KW_NOT = 15, GCST_KW_LT = 16, GCST_KW_GT = 17, GCST_KW_LE = 18,
    GCST_KW_GE = 19, GCST_KW_EQ = 20, GCST_KW_NE = 21, GCST_KW_LBRACKET = 22, GCST_KW_RBRACKET = 23,
    GCST_KW_COLON = 24, GCST_KW_DOT = 25, GCST_KW_RETURN = 30, GCST_KW_IF = 31, GCST_KW_THEN = 32,
    GCST_KW_ELSIF = 33, GCST_KW_ELSE = 34, GCST_KW_END_IF = 35, GCST_KW_FOR = 36, GCST_KW_DO = 37,
    GCST_KW_END_FOR = 38, GCST_KW_TO = 39, GCST_KW_BY = 40, GCST_KW_WHILE = 41, GCST_KW_END_WHILE = 42,
    GCST_KW_REPEAT = 43, GCST_KW_UNTIL = 44, GCST_KW_END_REPEAT = 45, GCST_KW_EXIT = 46, GCST_KW_CASE = 47,
    GCST_KW_OF = 48, GCST_KW_END_CASE = 49, GCST_KW_GJ = 50, GCST_KW_GL = 51, GCST_KW_STEPPRAGMA = 52,
    GCST_KW_ENDSTEPPRAGMA = 53,
};

// ---- lexer
// Resets the state and makes the lexer's placeholder symbol.
void gcst0lex_Init(cls_gclb0ctx& ctx);
// Takes the text (the lexer keeps its own copy) and reads the first token.
void gcst0lex_Attach(const std::string& text);
// End token, texts and symbols cleared, placeholder deleted.
void gcst0lex_Close();
int32_t gcst0lex_GetToken();
const std::string& gcst0lex_GetText();
// The token's symbol; the placeholder for an unknown word and at the end.
cls_gclb0smb* gcst0lex_GetSymbol();
// Reads the next token; returns the token number before the call.
int32_t gcst0lex_Next();
// True when the current token is that keyword.
bool gcst0lex_Is(GCST_Keyword keyword);
// The keyword number of the current token, 0 when it is no keyword (no
// keyword has the number 0): one look at the token for several keywords.
uint32_t gcst0lex_Keyword();
// The keyword's text as the keyword table has it.
std::string gcst0lex_KeywordText(GCST_Keyword keyword);
// At a "." token: reads the member name that follows and makes the member of
// `structured` the current symbol. Returns the member's position, or -1
// after message 85.
int32_t gcst0lex_ReadMember(const cls_gclb0smb* structured);
void gcst0lex_SetNoUnknownCheck(bool on);
bool gcst0lex_InFbInit();
void gcst0lex_SetInFbInit(bool on);
void gcst0lex_RememberSymbol();
cls_gclb0smb* gcst0lex_GetRememberedSymbol();
// The token that follows the current one, read without moving on and
// without messages (its number; its text in `text` when given).
int32_t gcst0lex_PeekToken(std::string* text = nullptr);
bool gcst0lex_StartsWith(const std::string& prefix, const std::string& text);

// ---- literals
// Result of a literal whose fault was reported here already.
inline constexpr int32_t GCST_LITERAL_REPORTED = -3;
// The number of the constant that stands for `word`: >= 0, -1 when its value
// does not fit (the caller reports message 97), -2 when it is no literal,
// GCST_LITERAL_REPORTED when this conversion reported its own message.
// Integers go by each type's own range: a decimal value above 2147483647
// is typed LINT (its constants of every integer type it fits are declared
// too, so an assignment to a UDINT or ULINT finds its own constant).
int32_t gcst0lex_MakeLiteral(const std::string& word);
// A new constant of the named type with the value; -1 when an integer value
// is outside that type's range.
int32_t gcst0lex_DeclareConstant(const std::string& typeName, const std::string& value);
