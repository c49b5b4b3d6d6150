#pragma once
// The lexicon of a grammar: which character sequences separate words.
//
// Blanks, delimiters, comment openers and comment closers are separators;
// keywords are words that absorb the one separator character following them
// into a single token (for example "#info=" absorbs its "="). Look-ups are
// exact and case-sensitive. Grammars derive their own lexicon and fill it in
// their constructor.
#include <array>
#include <string>
#include <unordered_set>

#include "shared/checks/StringSplitter.h"

class QzPa0Lex_CLexicon {
public:
    QzPa0Lex_CLexicon();
    virtual ~QzPa0Lex_CLexicon();
    QzPa0Lex_CLexicon(const QzPa0Lex_CLexicon&) = delete;
    QzPa0Lex_CLexicon& operator=(const QzPa0Lex_CLexicon&) = delete;

    void PutBlanks(const CStringList& texts);
    void PutDelimiters(const CStringList& texts);
    void PutCommentOpeners(const CStringList& texts);
    void PutCommentClosers(const CStringList& texts);
    // Keywords are not separators.
    void PutKeywords(const CStringList& texts);

    bool IsSeparator(const std::string& text) const { return m_separators.count(text) != 0; }
    // IsSeparator of the one character, and of the two, without a string.
    bool IsSeparatorChar(char c) const { return m_singles[static_cast<unsigned char>(c)]; }
    bool IsSeparatorPair(char c, char d) const {
        return m_pairStarts[static_cast<unsigned char>(c)] && IsSeparator(std::string{c, d});
    }
    bool IsKeyword(const std::string& text) const { return m_keywords.count(text) != 0; }
    bool IsBlank(const std::string& text) const { return m_blanks.count(text) != 0; }
    bool IsDelimiter(const std::string& text) const { return m_delimiters.count(text) != 0; }
    bool IsCommentOpener(const std::string& text) const { return m_openers.count(text) != 0; }
    bool IsCommentCloser(const std::string& text) const { return m_closers.count(text) != 0; }

private:
    using Set = std::unordered_set<std::string>;
    void PutSeparators(Set& set, const CStringList& texts);

    Set m_blanks;
    Set m_delimiters;
    Set m_openers;
    Set m_closers;
    Set m_keywords;
    Set m_separators;
    // The separators of one character, and the first characters of those of two.
    std::array<bool, 256> m_singles{};
    std::array<bool, 256> m_pairStarts{};
};
