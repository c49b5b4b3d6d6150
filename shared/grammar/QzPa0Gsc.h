#pragma once
// The general scan: the token stream that grammar rules read.
//
// It lets its own character scanner cut an opened file into raw tokens and
// builds its token list from them, dropping, merging or keeping blanks and
// comments by two modes set before the scan:
//   blank mode   0 drop every blank, 1 keep the last blank of a run, 2 keep all
//   comment mode 0 drop comments, 1 one token per comment (its exact text, at
//                its opener), 2 keep opener and content token by token
// A comment runs from an opener to the next closer of any kind; comments do
// not nest. One general scan serves one text on one thread.
#include <cstdint>
#include <iterator>

#include "shared/grammar/QzPa0Scn.h"

enum : uint16_t {
    QZPA0_BLANKS_DROP = 0,
    QZPA0_BLANKS_LAST = 1,
    QZPA0_BLANKS_KEEP = 2,
    QZPA0_COMMENTS_DROP = 0,
    QZPA0_COMMENTS_JOIN = 1,
    QZPA0_COMMENTS_KEEP = 2,
};

class QzPa0Gsc_CGeneralScan : public QzPa0Tkl_CTokenList {
public:
    QzPa0Gsc_CGeneralScan() = default;
    ~QzPa0Gsc_CGeneralScan() override;

    // Scans the file with the character scanner and, unless no file was
    // given, loads the filtered list. Answers the character scanner's result.
    uint16_t Scan(const QzPa0Lex_CLexicon* lexicon, qzc::CFile* file, uint16_t maximum);

    // 1 (and the old mode kept) for a mode above 2, else 0.
    int PutBlankMode(uint16_t mode);
    int PutCommentMode(uint16_t mode);
    uint16_t GetBlankMode() const { return m_uBlankMode; }
    uint16_t GetCommentMode() const { return m_uCommentMode; }

    QzPa0Scn_CScanner& GetScanner() { return m_scanner; }

    void Fill() override;

private:
    // A walk over the character scanner's tokens.
    struct RawWalk {
        QzPa0Tkl_CTokenList::ConstIterator at;
        QzPa0Tkl_CTokenList::ConstIterator end;
        // The token at the walk, and the one after it; null past the end.
        const QzPa0Tok_CToken* Raw() const { return at != end ? &*at : nullptr; }
        const QzPa0Tok_CToken* After() const {
            return at != end && std::next(at) != end ? &*std::next(at) : nullptr;
        }
        // Moves on by one token, as the scanner's Next does: not past the end.
        void Next() {
            if (at != end) ++at;
        }
    };
    // Each answers 1 when it moved the walk.
    int SkipBlanks(RawWalk& walk) const;
    int SkipComment(RawWalk& walk);
    bool IsBlank(const QzPa0Tok_CToken* token) const;
    bool IsCloser(const QzPa0Tok_CToken* token) const;
    static bool IsText(const QzPa0Tok_CToken* token) {
        return token && token->GetKind() == QZPA0_TOKEN_TEXT;
    }

    QzPa0Scn_CScanner m_scanner;
    const QzPa0Lex_CLexicon* m_pLexicon = nullptr;
    uint16_t m_uBlankMode = QZPA0_BLANKS_DROP;
    uint16_t m_uCommentMode = QZPA0_COMMENTS_DROP;
};
