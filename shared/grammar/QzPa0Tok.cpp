/*
 * Holds tokens and a cursor that readers move forward. Load has the derived class's Fill supply
 * the tokens, then counts them and rewinds, so reading starts at the first one.
 */
#include "shared/grammar/QzPa0Tok.h"

QzPa0Tkl_CTokenList::~QzPa0Tkl_CTokenList() = default;

QzPa0Tok_CToken* QzPa0Tkl_CTokenList::Current() {
    if (m_cursor >= m_tokens.size()) return nullptr;
    return &m_tokens[m_cursor];
}

// Answers the token being passed, not the new current one.
QzPa0Tok_CToken* QzPa0Tkl_CTokenList::Next() {
    QzPa0Tok_CToken* token = Current();
    if (token) ++m_cursor;
    return token;
}

QzPa0Tok_CToken* QzPa0Tkl_CTokenList::Peek() {
    if (m_cursor >= m_tokens.size() || m_cursor + 1 >= m_tokens.size()) return nullptr;
    return &m_tokens[m_cursor + 1];
}

bool QzPa0Tkl_CTokenList::Rewind() {
    m_cursor = m_tokens.empty() ? kNoCursor : 0;
    return !m_tokens.empty();
}

void QzPa0Tkl_CTokenList::Load() {
    Fill();
    m_uCount = static_cast<uint16_t>(m_tokens.size());
    // The token added here is not counted: seven tokens under a maximum of 100 leave the count at
    // 7.
    if (m_uCount < m_uMaximum) {
        const int32_t line = m_tokens.empty() ? 0 : m_tokens.back().GetLine();
        m_tokens.emplace_back(std::string(), line, 0, QZPA0_TOKEN_END);
    }
    Rewind();
}

void QzPa0Tkl_CTokenList::PutMaximum(uint16_t maximum) {
    // Values 0 to 2 leave the former maximum in place.
    if (maximum > 2) m_uMaximum = maximum;
}

void QzPa0Tkl_CTokenList::Clear() {
    m_tokens.clear();
    m_cursor = kNoCursor;
}
