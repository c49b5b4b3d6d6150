/*
 * Turns the bytes of a file into tokens in one pass, looking one character ahead. Scan resets the
 * state and calls Load, which runs Fill; Fill pulls characters from NextChar, gathers a Word until
 * a separator comes, and appends tokens to the inherited list. NextChar moves the line and column,
 * so they describe the character read last. A control byte is noted on the way and still lands in
 * a token; Scan reports it once the list is loaded.
 */
#include "shared/grammar/QzPa0Scn.h"

namespace {

// kEndOfText is -1 and would pass the first test, so NextChar returns at the end of the text
// before asking.
bool IsControlByte(int c) { return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F; }

// The word gathered since the last token, with the position of its first
// character.
struct Word {
    std::string text;
    int32_t line = 0;
    int32_t column = 0;

    void Add(char c, int32_t l, int32_t col) {
        if (text.empty()) {
            line = l;
            column = col;
        }
        text += c;
    }
};

}  // namespace

QzPa0Scn_CScanner::~QzPa0Scn_CScanner() = default;

uint16_t QzPa0Scn_CScanner::Scan(const QzPa0Lex_CLexicon* lexicon, qzc::CFile* file,
                                 uint16_t maximum) {
    m_pLexicon = lexicon;
    PutMaximum(maximum);
    PutCount(maximum);
    // A length of zero makes the first NextChar fill the buffer, since its incremented index is
    // already past the end.
    m_uLength = 0;
    m_uIndex = 0;
    m_lLine = 0;
    m_lColumn = 0;
    m_bad = QzPa0Scn_BadCharacter();
    m_pFile = file;
    if (!file) return QZPA0_SCAN_NO_FILE;
    Load();
    return m_bad.found ? QZPA0_SCAN_BAD_CHARACTER : QZPA0_SCAN_DONE;
}

int QzPa0Scn_CScanner::NextChar() {
    if (++m_uIndex >= m_uLength) {
        m_uLength = m_pFile ? m_pFile->Read(m_buffer.data(), kBufferSize) : 0;
        m_uIndex = 0;
    }
    if (m_uIndex >= m_uLength) {
        m_current = kEndOfText;
        return m_current;
    }
    m_current = m_buffer[m_uIndex];
    // The first line is line 1 whatever its first character is.
    if (m_lLine == 0) m_lLine = 1;
    // For "a", line feed, "b" the positions (line:column) are 1:1, 2:0 and 2:1.
    if (m_current == '\n') {
        ++m_lLine;
        m_lColumn = 0;
    } else {
        ++m_lColumn;
    }
    if (!m_bad.found && IsControlByte(m_current)) {
        m_bad.found = true;
        m_bad.byte = static_cast<unsigned char>(m_current);
        m_bad.line = m_lLine;
        m_bad.column = m_lColumn;
    }
    return m_current;
}

void QzPa0Scn_CScanner::Emit(std::string text, int32_t line, int32_t column) {
    AppendText(std::move(text), line, column);
}

void QzPa0Scn_CScanner::Fill() {
    // Without a lexicon nothing separates, and a non-empty text becomes one word.
    static const QzPa0Lex_CLexicon kEmpty;
    const QzPa0Lex_CLexicon& lexicon = m_pLexicon ? *m_pLexicon : kEmpty;
    Word word;
    auto flushWord = [&] {
        if (!word.text.empty()) Emit(std::move(word.text), word.line, word.column);
        // A moved-from string has no guaranteed content, so it is emptied before the next word.
        word.text.clear();
    };

    int c = NextChar();
    // Saved because reading d moves m_lLine and m_lColumn on.
    int32_t cLine = m_lLine;
    int32_t cColumn = m_lColumn;
    while (c != kEndOfText) {
        const int d = NextChar();
        const int32_t dLine = m_lLine;
        const int32_t dColumn = m_lColumn;
        if (d != kEndOfText &&
            lexicon.IsSeparatorPair(static_cast<char>(c), static_cast<char>(d))) {
            flushWord();
            Emit(std::string{static_cast<char>(c), static_cast<char>(d)}, cLine, cColumn);
            // d went into the pair, so c is read afresh and not taken from d.
            c = NextChar();
            cLine = m_lLine;
            cColumn = m_lColumn;
            continue;
        }
        if (lexicon.IsSeparatorChar(static_cast<char>(c))) {
            const char single = static_cast<char>(c);
            if (lexicon.IsKeywordJoined(word.text, single)) {
                // Must be noted before push_back. An empty word has no position of its own, so a
                // one-character keyword takes that of c, while "#info" joined with "=" keeps the
                // position of "#".
                const bool alone = word.text.empty();
                word.text.push_back(single);
                Emit(std::move(word.text), alone ? cLine : word.line,
                     alone ? cColumn : word.column);
                word.text.clear();
            } else {
                flushWord();
                Emit(std::string(1, single), cLine, cColumn);
            }
        } else {
            word.Add(static_cast<char>(c), cLine, cColumn);
        }
        c = d;
        cLine = dLine;
        cColumn = dColumn;
    }
    flushWord();
    Append(QzPa0Tok_CToken(std::string(), m_lLine, m_lColumn, QZPA0_TOKEN_END));
}

bool IsDecimalDigit(const std::string& text) {
    return text.size() == 1 && text[0] >= '0' && text[0] <= '9';
}
