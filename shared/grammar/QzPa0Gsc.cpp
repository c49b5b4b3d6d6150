#include "shared/grammar/QzPa0Gsc.h"

QzPa0Gsc_CGeneralScan::~QzPa0Gsc_CGeneralScan() = default;

uint16_t QzPa0Gsc_CGeneralScan::Scan(const QzPa0Lex_CLexicon* lexicon, qzc::CFile* file,
                                     uint16_t maximum) {
    m_pLexicon = lexicon;
    PutMaximum(maximum);
    PutCount(maximum);
    const uint16_t result = m_scanner.Scan(lexicon, file, maximum);
    if (result != QZPA0_SCAN_NO_FILE) Load();
    return result;
}

int QzPa0Gsc_CGeneralScan::PutBlankMode(uint16_t mode) {
    if (mode > QZPA0_BLANKS_KEEP) return 1;
    m_uBlankMode = mode;
    return 0;
}

int QzPa0Gsc_CGeneralScan::PutCommentMode(uint16_t mode) {
    if (mode > QZPA0_COMMENTS_KEEP) return 1;
    m_uCommentMode = mode;
    return 0;
}

bool QzPa0Gsc_CGeneralScan::IsBlank(const QzPa0Tok_CToken* token) const {
    return IsText(token) && m_pLexicon && m_pLexicon->IsBlank(token->GetText());
}

bool QzPa0Gsc_CGeneralScan::IsCloser(const QzPa0Tok_CToken* token) const {
    return token && m_pLexicon && m_pLexicon->IsCommentCloser(token->GetText());
}

void QzPa0Gsc_CGeneralScan::Fill() {
    for (;;) {
        QzPa0Tok_CToken* raw = m_scanner.Current();
        while (IsText(raw)) {
            const int handled = SkipComment() || SkipBlanks();
            raw = m_scanner.Current();
            if (!handled) break;
        }
        if (!raw) return;
        Append(*raw);
        m_scanner.Next();
    }
}

int QzPa0Gsc_CGeneralScan::SkipBlanks() {
    switch (m_uBlankMode) {
        case QZPA0_BLANKS_DROP:
            if (!IsBlank(m_scanner.Current())) return 0;
            while (IsBlank(m_scanner.Current())) m_scanner.Next();
            return 1;
        case QZPA0_BLANKS_LAST:
            if (!IsBlank(m_scanner.Current()) || !IsBlank(m_scanner.Peek())) return 0;
            while (IsBlank(m_scanner.Peek())) m_scanner.Next();
            return 1;
        default:
            return 0;
    }
}

int QzPa0Gsc_CGeneralScan::SkipComment() {
    QzPa0Tok_CToken* opener = m_scanner.Current();
    if (!opener || !m_pLexicon || !m_pLexicon->IsCommentOpener(opener->GetText())) return 0;
    switch (m_uCommentMode) {
        case QZPA0_COMMENTS_DROP:
            m_scanner.Next();
            while (IsText(m_scanner.Current()) && !IsCloser(m_scanner.Current())) m_scanner.Next();
            m_scanner.Next();
            return 1;
        case QZPA0_COMMENTS_JOIN: {
            QzPa0Tok_CToken joined(*opener);
            std::string text = opener->GetText();
            m_scanner.Next();
            while (IsText(m_scanner.Current()) && !IsCloser(m_scanner.Current())) {
                text += m_scanner.Current()->GetText();
                m_scanner.Next();
            }
            if (m_scanner.Current()) text += m_scanner.Current()->GetText();
            joined.PutText(text);
            Append(joined);
            m_scanner.Next();
            return 1;
        }
        default:
            Append(*opener);
            m_scanner.Next();
            while (IsText(m_scanner.Current()) && !IsCloser(m_scanner.Current())) {
                Append(*m_scanner.Current());
                m_scanner.Next();
            }
            return 1;
    }
}
