#include "shared/grammar/QzPa0Lex.h"

namespace {
// Hash sizes: the separators are looked up twice for every character read.
constexpr size_t kSetBuckets = 500;
constexpr size_t kSeparatorBuckets = 1500;
}  // namespace

QzPa0Lex_CLexicon::QzPa0Lex_CLexicon() {
    for (Set* set : {&m_blanks, &m_delimiters, &m_openers, &m_closers, &m_keywords})
        set->reserve(kSetBuckets);
    m_separators.reserve(kSeparatorBuckets);
}

QzPa0Lex_CLexicon::~QzPa0Lex_CLexicon() = default;

void QzPa0Lex_CLexicon::PutSeparators(Set& set, const CStringList& texts) {
    for (const std::string& text : texts) {
        set.insert(text);
        m_separators.insert(text);
        if (text.size() == 1) m_singles[static_cast<unsigned char>(text[0])] = true;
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
    m_keywords.insert(texts.begin(), texts.end());
}
