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

// The character scanner's tokens are walked by position, from its cursor,
// which is left past the last token as the walk leaves it.
void QzPa0Gsc_CGeneralScan::Fill() {
    size_t at = m_scanner.GetCursor();
    for (;;) {
        const QzPa0Tok_CToken* raw = Raw(at);
        while (IsText(raw)) {
            const int handled = SkipComment(at) || SkipBlanks(at);
            raw = Raw(at);
            if (!handled) break;
        }
        if (!raw) break;
        Append(*raw);
        ++at;
    }
    m_scanner.PutCursor(at);
}

int QzPa0Gsc_CGeneralScan::SkipBlanks(size_t& at) const {
    switch (m_uBlankMode) {
        case QZPA0_BLANKS_DROP:
            if (!IsBlank(Raw(at))) return 0;
            while (IsBlank(Raw(at))) ++at;
            return 1;
        case QZPA0_BLANKS_LAST:
            if (!IsBlank(Raw(at)) || !IsBlank(Raw(at + 1))) return 0;
            while (IsBlank(Raw(at + 1))) ++at;
            return 1;
        default:
            return 0;
    }
}

int QzPa0Gsc_CGeneralScan::SkipComment(size_t& at) {
    const QzPa0Tok_CToken* opener = Raw(at);
    if (!opener || !m_pLexicon || !m_pLexicon->IsCommentOpener(opener->GetText())) return 0;
    // Moves on by one token, as the scanner's Next does: not past the end.
    const auto next = [&] {
        if (Raw(at)) ++at;
    };
    switch (m_uCommentMode) {
        case QZPA0_COMMENTS_DROP:
            next();
            while (IsText(Raw(at)) && !IsCloser(Raw(at))) next();
            next();
            return 1;
        case QZPA0_COMMENTS_JOIN: {
            QzPa0Tok_CToken joined(*opener);
            std::string text = opener->GetText();
            next();
            while (IsText(Raw(at)) && !IsCloser(Raw(at))) {
                text += Raw(at)->GetText();
                next();
            }
            if (Raw(at)) text += Raw(at)->GetText();
            joined.PutText(text);
            Append(joined);
            next();
            return 1;
        }
        default:
            Append(*opener);
            next();
            while (IsText(Raw(at)) && !IsCloser(Raw(at))) {
                Append(*Raw(at));
                next();
            }
            return 1;
    }
}
