/*
 * Stores a grammar's texts in sets fronted by small tables, so that many look-ups can be refused
 * without hashing. The Put methods add to what is already there. Separators of all four kinds also
 * go into m_separators, by which the scanner cuts, while the general scan asks about the single
 * kinds.
 */
#include "shared/grammar/QzPa0Lex.h"

namespace {
// Hash sizes of a lexicon's sets.
constexpr size_t kSetBuckets = 500;
}  // namespace

QzPa0Lex_CLexicon::TextSet::TextSet() { m_texts.reserve(kSetBuckets); }

void QzPa0Lex_CLexicon::TextSet::Insert(const std::string& text) {
    m_texts.insert(text);
    // The cast keeps the index within 0..255 where char is signed.
    if (text.size() == 1) m_singles[static_cast<unsigned char>(text[0])] = true;
    if (text.size() >= 2) m_firsts[static_cast<unsigned char>(text[0])] = true;
    // If the longest text has 20 characters, it marks entry 15: a query of 17 passes the length
    // test, one of 21 fails on m_longest.
    m_lengths[text.size() < kShort ? text.size() : kShort] = true;
    if (text.size() > m_longest) m_longest = text.size();
}

QzPa0Lex_CLexicon::QzPa0Lex_CLexicon() = default;

QzPa0Lex_CLexicon::~QzPa0Lex_CLexicon() = default;

void QzPa0Lex_CLexicon::PutSeparators(TextSet& set, const CStringList& texts) {
    for (const std::string& text : texts) {
        set.Insert(text);
        m_separators.Insert(text);
        if (text.size() == 2) m_pairStarts[static_cast<unsigned char>(text[0])] = true;
    }
}

void QzPa0Lex_CLexicon::PutBlanks(const CStringList& texts) { PutSeparators(m_blanks, texts); }
void QzPa0Lex_CLexicon::PutDelimiters(const CStringList& texts) {
    PutSeparators(m_delimiters, texts);
}
void QzPa0Lex_CLexicon::PutCommentOpeners(const CStringList& texts) {
    PutSeparators(m_openers, texts);
}
void QzPa0Lex_CLexicon::PutCommentClosers(const CStringList& texts) {
    PutSeparators(m_closers, texts);
}

void QzPa0Lex_CLexicon::PutKeywords(const CStringList& texts) {
    for (const std::string& text : texts) {
        m_keywords.Insert(text);
        if (text.size() >= 2) m_keywordEnds[static_cast<unsigned char>(text.back())] = true;
    }
}

bool QzPa0Lex_CLexicon::IsKeywordJoined(const std::string& word, char c) const {
    if (word.empty()) return m_keywords.HasChar(c);
    // Refuses before a string is built: with "#info=" as the one keyword, "#info" and "=" go on to
    // the look-up, "#info" and a space stop here.
    if (!m_keywordEnds[static_cast<unsigned char>(c)]) return false;
    std::string joined;
    joined.reserve(word.size() + 1);
    joined.append(word).push_back(c);
    return m_keywords.Has(joined);
}
