// Find and replace in the texts of the FBD diagram's elements.
#include <algorithm>
#include <cctype>

#include "editors/graphic/fbd/EDFB_CView.h"

namespace {

bool HasText(int32_t kind) {
    switch (kind) {
        case EDFB_KIND_VARIABLE:
        case EDFB_KIND_BLOCK:
        case EDFB_KIND_BLOCK1499:
        case EDFB_KIND_CONTACT:
        case EDFB_KIND_JUMP:
        case EDFB_KIND_LABEL:
        case EDFB_KIND_COMMENT:
            return true;
        default:
            return false;
    }
}

// Elements of other kinds count as having an empty text, so no search can match them.
std::string TextOf(const EDFB_CElt& e) { return HasText(e.GetKind()) ? e.GetName() : std::string(); }

// Only these four characters end a word. Punctuation does not, so a whole-word search for "Var"
// passes over "Var.X" and "Var_1".
bool IsWordBreak(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Folds byte by byte and keeps the length, so an offset found in the folded text also holds in the
// original. The cast keeps negative char values away from toupper, where they are undefined.
std::string Capitals(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The first match of `what` in `text` at or after `from` that passes the
// whole-word test when asked; a failing candidate is passed by `skip`
// characters. npos when there is none.
std::size_t FindIn(const std::string& text, const std::string& what, std::size_t from, bool matchCase,
                   bool wholeWord, std::size_t skip) {
    if (what.empty() || from > text.size()) return std::string::npos;
    const std::string hay = matchCase ? text : Capitals(text);
    const std::string needle = matchCase ? what : Capitals(what);
    for (std::size_t at = hay.find(needle, from); at != std::string::npos; at = hay.find(needle, at + skip)) {
        if (!wholeWord) return at;
        const std::size_t end = at + needle.size();
        if ((at == 0 || IsWordBreak(hay[at - 1])) && (end == hay.size() || IsWordBreak(hay[end]))) return at;
        if (at + skip > hay.size()) break;
    }
    return std::string::npos;
}

}  // namespace

std::string EDFB_CView::FirstSelectedText() const {
    return m_ctx.HasSelection() ? TextOf(*m_ctx.GetSelection().front()) : std::string();
}

// m_nFindPos tells where to go on relative to the first selected element: -1 starts with the
// element after it, -2 at its first character, and a value from 0 up one character past that
// offset. With "AB AB" and position 0, the search for "AB" resumes at 1 and finds 3.
int EDFB_CView::FindNext(const std::string& text, bool matchCase, bool wholeWord, bool wrap) {
    const EDFB_CEltList* list = m_ctx.GetElementList();
    const std::size_t n = list ? list->size() : 0;
    std::size_t start = 0, startChar = 0;
    if (n > 0 && m_ctx.HasSelection()) {
        const auto it = std::find(list->begin(), list->end(), m_ctx.GetSelection().front());
        const std::size_t selected = static_cast<std::size_t>(it - list->begin());
        if (m_nFindPos == -1) {
            start = selected + 1;
        } else if (m_nFindPos == -2) {
            m_nFindPos = -1;
            start = selected;
        } else {
            start = selected;
            startChar = static_cast<std::size_t>(m_nFindPos) + 1;
        }
        if (start >= n) {
            if (!wrap) {
                m_nFindPos = -1;
                return 0;
            }
            start = 0;
            startChar = 0;
        }
    }
    // Each element is visited at most once, so a wrapping search ends even when nothing matches.
    // startChar applies to the first one only.
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t index = start + k;
        if (index >= n) {
            if (!wrap) break;
            index -= n;
        }
        EDFB_CElt* e = (*list)[index];
        const std::size_t at = FindIn(TextOf(*e), text, k == 0 ? startChar : 0, matchCase, wholeWord, 1);
        if (at == std::string::npos) continue;
        m_nFindPos = static_cast<int>(at);
        m_ctx.ClearSelection();
        m_ctx.SelectList({e});
        GoToPosition(0, e->x(), e->y());
        InvalidateView();
        return 1;
    }
    // The selection stays as it was, so the next call starts with the element after it.
    m_nFindPos = -1;
    return 0;
}

void EDFB_CView::Replace(const std::string& text, bool matchCase, const std::string& replacement, bool wholeWord) {
    if (m_ctx.GetSelection().size() != 1 || m_bReadOnly) return;
    EDFB_CElt* e = m_ctx.GetSelection().front();
    const std::string old = TextOf(*e);
    // Both -1 and -2 become 0 here; otherwise the search starts at the match FindNext stored.
    const std::size_t at =
        FindIn(old, text, static_cast<std::size_t>(std::max(m_nFindPos, 0)), matchCase, wholeWord, 1);
    if (at == std::string::npos) return;
    const std::string now = old.substr(0, at) + replacement + old.substr(at + text.size());
    // Recorded before SetName, so that the undo step still holds the old text.
    RecordUndo(4, {e}, 0, {});
    e->SetName(now);
    SetModified();
    // The next search goes on after the inserted text.
    const std::size_t next = FindIn(now, text, at + replacement.size(), matchCase, wholeWord, text.size());
    // FindNext adds 1 to a stored position, hence next - 1. Replacing "AB" by "X" in "AB AB" gives
    // "X AB": next is 2, 1 is stored, and the search resumes at 2. A match at 0, possible after an
    // empty replacement, would give -1 and skip the element, so it is stored as -2.
    m_nFindPos = next == std::string::npos ? -1 : next == 0 ? -2 : static_cast<int>(next) - 1;
}

void EDFB_CView::ReplaceAll(const std::string& text, const std::string& replacement, bool matchCase,
                            bool wholeWord) {
    const EDFB_CEltList* list = m_ctx.GetElementList();
    if (list == nullptr || text.empty() || m_bReadOnly) return;
    // The new texts first, so that the one undo step holds the elements
    // as they were.
    EDFB_CEltList changed;
    std::vector<std::string> texts;
    for (EDFB_CElt* e : *list) {
        std::string now = TextOf(*e);
        bool any = false;
        for (std::size_t at = FindIn(now, text, 0, matchCase, wholeWord, text.size()); at != std::string::npos;
             at = FindIn(now, text, at, matchCase, wholeWord, text.size())) {
            now = now.substr(0, at) + replacement + now.substr(at + text.size());
            any = true;
            // Stepping past the inserted text keeps it from being searched again. Replacing "A" by
            // "AA" in "AA" therefore ends with "AAAA" instead of running forever.
            at += replacement.size();
            if (at >= now.size()) break;
        }
        if (!any) continue;
        changed.push_back(e);
        texts.push_back(std::move(now));
    }
    // Without a match there is no undo step and the document is not marked as modified.
    if (changed.empty()) return;
    RecordUndo(4, changed, 0, {});
    // changed and texts are filled in pairs, so the same index names an element and its new text.
    for (std::size_t i = 0; i < changed.size(); ++i) changed[i]->SetName(texts[i]);
    SetModified();
}
