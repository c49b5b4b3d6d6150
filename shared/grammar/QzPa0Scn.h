#pragma once
// The character scanner: cuts an opened file into raw tokens by a lexicon.
//
// Every character belongs either to a word or to a separator token, so the
// raw tokens joined in order give back the whole text. Two-character
// separators are tested before single characters; a word followed by a
// separator that together form a keyword is one token. Positions: the first
// line is 1; a line feed belongs to the line it begins, at column 0, and the
// first character after it is at column 1.
//
// A control byte (any byte below 0x20 other than tab, carriage return and
// line feed, and 0x7F) is not allowed in a text: the scanner reads on to the
// end of the file, notes the first such byte with its position and answers
// QZPA0_SCAN_BAD_CHARACTER. The file is read through one 10000-byte buffer.
#include <array>
#include <cstdint>

#include "shared/grammar/QzPa0Lex.h"
#include "shared/grammar/QzPa0Tok.h"
#include "shared/protect/File.h"

// Results of a scan.
enum : uint16_t {
    QZPA0_SCAN_DONE = 0,
    QZPA0_SCAN_NO_FILE = 2,
    QZPA0_SCAN_BAD_CHARACTER = 3,
};

// The first control byte of a text and where it stands.
struct QzPa0Scn_BadCharacter {
    bool found = false;
    unsigned char byte = 0;
    int32_t line = 0;
    int32_t column = 0;
};

class QzPa0Scn_CScanner : public QzPa0Tkl_CTokenList {
public:
    // What NextChar and CurrentChar answer at the end of the text.
    static constexpr int kEndOfText = -1;

    QzPa0Scn_CScanner() = default;
    ~QzPa0Scn_CScanner() override;

    // Cuts the whole file, which must be open for reading at its start, into
    // raw tokens. The lexicon and the file stay the caller's.
    uint16_t Scan(const QzPa0Lex_CLexicon* lexicon, qzc::CFile* file, uint16_t maximum);

    // The next character of the text (a byte 0..255), or kEndOfText.
    int NextChar();
    int CurrentChar() const { return m_current; }

    void Fill() override;

    const QzPa0Scn_BadCharacter& GetBadCharacter() const { return m_bad; }

private:
    static constexpr uint32_t kBufferSize = 10000;

    void Emit(std::string text, int32_t line, int32_t column);

    const QzPa0Lex_CLexicon* m_pLexicon = nullptr;
    qzc::CFile* m_pFile = nullptr;
    std::array<unsigned char, kBufferSize> m_buffer{};
    uint32_t m_uLength = 0;
    uint32_t m_uIndex = 0;
    int32_t m_lLine = 0;
    int32_t m_lColumn = 0;
    int m_current = kEndOfText;
    QzPa0Scn_BadCharacter m_bad;
};

// True when the text is exactly one of "0" to "9".
bool IsDecimalDigit(const std::string& text);
