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

    bool IsSeparator(const std::string& text) const { return m_separators.Has(text); }
    // IsSeparator of the one character, and of the two, without a string.
    bool IsSeparatorChar(char c) const { return m_separators.HasChar(c); }
    bool IsSeparatorPair(char c, char d) const {
        return m_pairStarts[static_cast<unsigned char>(c)] && m_separators.HasPair(c, d);
    }
    bool IsKeyword(const std::string& text) const { return m_keywords.Has(text); }
    // IsKeyword of `word` followed by the one character `c`; the two are
    // joined only when a keyword of two characters or more ends with `c`.
    bool IsKeywordJoined(const std::string& word, char c) const;
    bool IsBlank(const std::string& text) const { return m_blanks.Has(text); }
    bool IsDelimiter(const std::string& text) const { return m_delimiters.Has(text); }
    bool IsCommentOpener(const std::string& text) const { return m_openers.Has(text); }
    bool IsCommentCloser(const std::string& text) const { return m_closers.Has(text); }

private:
    // A set of texts that answers without hashing for the texts that cannot
    // be in it: those of one character by a table, those of a length or a
    // first character none of its texts has at once. Every other text is
    // looked up in the set.
    class TextSet {
    public:
        TextSet();
        void Insert(const std::string& text);
        bool Has(const std::string& text) const {
            if (text.size() == 1) return HasChar(text[0]);
            if (text.size() > m_longest || !m_lengths[text.size() < kShort ? text.size() : kShort])
                return false;
            if (!text.empty() && !m_firsts[static_cast<unsigned char>(text[0])]) return false;
            return m_texts.count(text) != 0;
        }
        bool HasChar(char c) const { return m_singles[static_cast<unsigned char>(c)]; }
        bool HasPair(char c, char d) const {
            return m_lengths[2] && m_texts.count(std::string{c, d}) != 0;
        }

    private:
        // Lengths from kShort up share the last entry of m_lengths.
        static constexpr size_t kShort = 15;
        std::unordered_set<std::string> m_texts;
        std::array<bool, 256> m_singles{};
        // The first characters of the texts of two characters or more.
        std::array<bool, 256> m_firsts{};
        std::array<bool, kShort + 1> m_lengths{};
        size_t m_longest = 0;
    };
    void PutSeparators(TextSet& set, const CStringList& texts);

    TextSet m_blanks;
    TextSet m_delimiters;
    TextSet m_openers;
    TextSet m_closers;
    TextSet m_keywords;
    TextSet m_separators;
    // The first characters of the separators of two characters.
    std::array<bool, 256> m_pairStarts{};
    // The last characters of the keywords of two characters or more.
    std::array<bool, 256> m_keywordEnds{};
};
