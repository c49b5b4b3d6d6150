/*
 * Filters raw tokens into the list that rules read. Scan first runs m_scanner over the whole file,
 * then calls Load, whose virtual Fill walks the finished raw list and copies over what the two
 * modes let through. SkipComment and SkipBlanks advance the same RawWalk, but SkipComment may also
 * append tokens itself. Both modes are consulted during Fill, so a later change does not alter a
 * list already loaded.
 */
#include "shared/grammar/QzPa0Gsc.h"

QzPa0Gsc_CGeneralScan::~QzPa0Gsc_CGeneralScan() = default;

uint16_t QzPa0Gsc_CGeneralScan::Scan(const QzPa0Lex_CLexicon* lexicon, qzc::CFile* file,
                                     uint16_t maximum) {
    m_pLexicon = lexicon;
    PutMaximum(maximum);
    PutCount(maximum);
    const uint16_t result = m_scanner.Scan(lexicon, file, maximum);
    // A bad character does not prevent the load; a null file does, and leaves the tokens as they
    // were.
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

// The character scanner's tokens are walked from its cursor, which is left
// past the last token as the walk leaves it.
void QzPa0Gsc_CGeneralScan::Fill() {
    const size_t start = m_scanner.GetCursor();
    if (start >= m_scanner.Size()) return;
    RawWalk walk{m_scanner.begin() + static_cast<std::ptrdiff_t>(start), m_scanner.end()};
    for (;;) {
        const QzPa0Tok_CToken* raw = walk.Raw();
        // Repeats because skipping one thing can uncover another, such as a blank right after a
        // dropped comment. In last-blank mode a run of three blanks is handled once, moving to the
        // third; the next round finds no blank after it, answers 0, and the third is appended
        // below.
        while (IsText(raw)) {
            const int handled = SkipComment(walk) || SkipBlanks(walk);
            raw = walk.Raw();
            if (!handled) break;
        }
        if (!raw) break;
        Append(*raw);
        walk.Next();
    }
    m_scanner.PutCursor(static_cast<size_t>(walk.at - m_scanner.begin()));
}

int QzPa0Gsc_CGeneralScan::SkipBlanks(RawWalk& walk) const {
    switch (m_uBlankMode) {
        case QZPA0_BLANKS_DROP:
            if (!IsBlank(walk.Raw())) return 0;
            while (IsBlank(walk.Raw())) walk.Next();
            return 1;
        case QZPA0_BLANKS_LAST:
            // A comment splits a run even when it is dropped: blank, comment, blank keeps both
            // blanks.
            if (!IsBlank(walk.Raw()) || !IsBlank(walk.After())) return 0;
            while (IsBlank(walk.After())) walk.Next();
            return 1;
        default:
            return 0;
    }
}

int QzPa0Gsc_CGeneralScan::SkipComment(RawWalk& walk) {
    const QzPa0Tok_CToken* opener = walk.Raw();
    if (!opener || !m_pLexicon || !m_pLexicon->IsCommentOpener(opener->GetText())) return 0;
    switch (m_uCommentMode) {
        case QZPA0_COMMENTS_DROP:
            walk.Next();
            while (IsText(walk.Raw()) && !IsCloser(walk.Raw())) walk.Next();
            // Steps over the closer, or over the non-text token that ended an unclosed comment.
            walk.Next();
            return 1;
        case QZPA0_COMMENTS_JOIN: {
            QzPa0Tok_CToken joined(*opener);
            std::string text = opener->GetText();
            walk.Next();
            while (IsText(walk.Raw()) && !IsCloser(walk.Raw())) {
                text += walk.Raw()->GetText();
                walk.Next();
            }
            if (walk.Raw()) text += walk.Raw()->GetText();
            joined.PutText(text);
            Append(joined);
            walk.Next();
            return 1;
        }
        default:
            Append(*opener);
            walk.Next();
            while (IsText(walk.Raw()) && !IsCloser(walk.Raw())) {
                Append(*walk.Raw());
                walk.Next();
            }
            // The closer is left to Fill, so one that is also a blank follows the blank mode.
            return 1;
    }
}
