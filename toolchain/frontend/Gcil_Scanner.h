#pragma once
// The scanner of Instruction List text (gcil0lex).
//
// Takes: the IL operator and separator tables, the current symbol table, the
// compile context (line, source and block name, POU symbol, type table) and
// the IL text. Leaves: one token at a time as a token number, a text and a
// symbol: IL operators and separators (a newline is a token; "AND(" is one),
// symbols of the table, constants declared for literals (numbers, strings,
// durations), located variables found by their address. A word that is none
// of these is unknown (-2) and carries the scanner's placeholder symbol; the
// end of the text is -3. The only message is 108 (text ends inside a
// comment). Needs before: the tables registered; one scanner serves one IL
// compile and owns its state.
#include "toolchain/frontend/Iec_Literals.h"

#include <cstdint>
#include <memory>
#include <string>

class cls_gclb0ctx;
class cls_gclb0tsy;
class cls_gclb0smb;

// Token numbers that are no symbol numbers.
inline constexpr int32_t GCIL_TOKEN_UNKNOWN = -2;
inline constexpr int32_t GCIL_TOKEN_END = -3;

class gcil0lex {
public:
    gcil0lex();
    ~gcil0lex();
    gcil0lex(const gcil0lex&) = delete;
    gcil0lex& operator=(const gcil0lex&) = delete;

    // Resets the state (token -2) and makes the placeholder symbol.
    void Init(cls_gclb0ctx* ctx, cls_gclb0tsy* operators, cls_gclb0tsy* separators, cls_gclb0tsy* symbols);
    // Takes the text over and reads the first token.
    void Attach(std::string text);
    // Token -3, texts and current symbol cleared, placeholder deleted.
    void Close();

    int32_t GetToken() const { return m_lToken; }
    const std::string& GetText() const { return m_strText; }
    cls_gclb0smb* GetSymbol() const { return m_pSymbol; }
    // The token number before the call; reads the next token.
    int32_t Next();

    // 1 when the table holds the text (the symbol found becomes current).
    int Lookup(cls_gclb0tsy* table, const std::string& text, int32_t& number);
    // 1 for a name or two names joined by one ".".
    static int IsQualifiedName(const std::string& text);
    static bool StartsWith(const std::string& prefix, const std::string& text);

    // The constant of a literal word (its number in the symbol table), or -2
    // for no literal. An integer is a DINT constant, declared as well in every
    // other integer type it fits (a based literal above the DINT range is a
    // UDINT constant); a real a REAL constant; a string the STRING constant of
    // the text between its quotes; a duration the TIME constant of its
    // milliseconds. Existing constants of the value are reused.
    int32_t MakeLiteral(const std::string& word);

    cls_gclb0tsy* GetOperatorTable() const { return m_pOperators; }
    cls_gclb0tsy* GetSeparatorTable() const { return m_pSeparators; }
    cls_gclb0tsy* GetSymbolTable() const { return m_pSymbols; }

private:
    // Characters.
    int ReadChar();
    int GetChar();
    int PeekChar();
    void ReadPragma();
    // Tokens.
    void ReadToken();
    void SkipComment();
    void ReadSeparator(int c);
    void ReadWord(int c);
    void ReadNumber();
    void ReadString();
    void ReadAddress();
    void ReadDuration();
    void ReadIdentifier();
    void Resolve();
    void SetUnknown(int32_t number);

    cls_gclb0ctx* m_pCtx = nullptr;
    cls_gclb0tsy* m_pOperators = nullptr;
    cls_gclb0tsy* m_pSeparators = nullptr;
    cls_gclb0tsy* m_pSymbols = nullptr;
    std::string m_input;
    size_t m_pos = 0;
    int m_pushBack = 0;
    int m_previous = 0;
    bool m_bString = false;
    bool m_bNewline = false;
    // A newline token was read: the line advances when the next token is read,
    // so that messages about the tokens of a line name that line.
    bool m_bLinePending = false;
    int32_t m_lToken = GCIL_TOKEN_UNKNOWN;
    std::string m_strText;
    cls_gclb0smb* m_pSymbol = nullptr;
    std::unique_ptr<cls_gclb0smb> m_placeholder;
    IecLiteralChecker m_checker;
};
