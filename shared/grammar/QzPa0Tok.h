#pragma once
// Tokens and token lists of the grammar kit.
//
// A token is one piece of a text with the position of its first character;
// a token list holds the tokens of one text in order with a cursor that the
// grammar rules move. The character scanner and the general scan are token
// lists that fill themselves from a file.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

// Token kinds: a token read from the text, or the end of the text.
enum : int32_t {
    QZPA0_TOKEN_END = 0,
    QZPA0_TOKEN_TEXT = 1,
};

class QzPa0Tok_CToken {
public:
    QzPa0Tok_CToken() = default;
    QzPa0Tok_CToken(std::string text, int32_t line, int32_t column, int32_t kind = QZPA0_TOKEN_TEXT)
        : m_strText(std::move(text)), m_lLine(line), m_lColumn(column), m_lKind(kind) {}
    QzPa0Tok_CToken(const QzPa0Tok_CToken&) = default;
    QzPa0Tok_CToken(QzPa0Tok_CToken&&) noexcept = default;
    QzPa0Tok_CToken& operator=(const QzPa0Tok_CToken&) = default;
    QzPa0Tok_CToken& operator=(QzPa0Tok_CToken&&) noexcept = default;
    virtual ~QzPa0Tok_CToken() = default;

    void CopyFrom(const QzPa0Tok_CToken& other) { *this = other; }

    const std::string& GetText() const { return m_strText; }
    void PutText(const std::string& text) { m_strText = text; }
    void PutText(char c) { m_strText.assign(1, c); }
    int32_t GetLine() const { return m_lLine; }
    void PutLine(int32_t line) { m_lLine = line; }
    int32_t GetColumn() const { return m_lColumn; }
    void PutColumn(int32_t column) { m_lColumn = column; }
    int32_t GetKind() const { return m_lKind; }
    void PutKind(int32_t kind) { m_lKind = kind; }
    bool IsEnd() const { return m_lKind == QZPA0_TOKEN_END; }

private:
    std::string m_strText;
    int32_t m_lLine = 0;
    int32_t m_lColumn = 0;
    int32_t m_lKind = QZPA0_TOKEN_TEXT;
};

// An owning list of tokens with a cursor. Tokens keep their addresses while
// the list grows, so rules may compare token pointers.
class QzPa0Tkl_CTokenList {
public:
    QzPa0Tkl_CTokenList() = default;
    QzPa0Tkl_CTokenList(const QzPa0Tkl_CTokenList&) = delete;
    QzPa0Tkl_CTokenList& operator=(const QzPa0Tkl_CTokenList&) = delete;
    virtual ~QzPa0Tkl_CTokenList();

    // The token at the cursor, moving the cursor on; null past the end.
    virtual QzPa0Tok_CToken* Next();
    // The token at the cursor; null past the end.
    virtual QzPa0Tok_CToken* Current();
    // The token after the cursor, without moving; null when there is none.
    virtual QzPa0Tok_CToken* Peek();
    // Fills the list from its source; each kind of list has its own.
    virtual void Fill() {}

    // Puts the cursor on the first token; false when the list is empty.
    bool Rewind();
    // Fills the list, counts it, appends an end token while the count is below
    // the maximum and rewinds.
    void Load();

    // Values up to 2 leave the maximum unchanged.
    void PutMaximum(uint16_t maximum);
    uint16_t GetMaximum() const { return m_uMaximum; }
    uint16_t GetCount() const { return m_uCount; }
    void PutCount(uint16_t count) { m_uCount = count; }

    // The cursor's position in the list; one at or past the end stands for no token.
    size_t GetCursor() const { return m_cursor; }
    void PutCursor(size_t cursor) { m_cursor = cursor; }

    void Clear();
    void Append(const QzPa0Tok_CToken& token) { m_tokens.push_back(token); }
    void Append(QzPa0Tok_CToken&& token) { m_tokens.push_back(std::move(token)); }
    // Appends a text token made in place.
    void AppendText(std::string text, int32_t line, int32_t column) {
        m_tokens.emplace_back(std::move(text), line, column);
    }
    size_t Size() const { return m_tokens.size(); }
    using ConstIterator = std::deque<QzPa0Tok_CToken>::const_iterator;
    ConstIterator begin() const { return m_tokens.begin(); }
    ConstIterator end() const { return m_tokens.end(); }
    const QzPa0Tok_CToken& At(size_t index) const { return m_tokens[index]; }

private:
    static constexpr size_t kNoCursor = static_cast<size_t>(-1);

    uint16_t m_uMaximum = 2;
    uint16_t m_uCount = 2;
    std::deque<QzPa0Tok_CToken> m_tokens;
    size_t m_cursor = kNoCursor;
};
