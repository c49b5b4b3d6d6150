/*
 * Finds and replaces text in the code blocks of a chart's steps and transitions, taking the
 * elements from top to bottom and the blocks in list order. FindNext chooses the element to show,
 * FindInCodeSections searches the panes of the view's blocks, and ReplaceCurrent then acts on the
 * block the search left current, so it belongs after a successful find. FindReplace repeats the
 * two until a find fails, or edits the stored code directly when the document has no code view.
 * The progress of a walk is kept in the document's m_findState, which one call hands to the next.
 */
#include "editors/sfc/level2/Lyrsf_Level2Find.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <algorithm>
#include <cctype>

#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/level2/Lyrsf_CCodeWnd.h"
#include "editors/sfc/level2/Lyrsf_CGXLd.h"
#include "editors/sfc/level2/Lyrsf_CVwCode.h"
#include "editors/sfc/model/Lyrsf_CElt.h"
#include "editors/sfc/model/Lyrsf_CParam.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"

namespace {

// ASCII letters and digits count, an underscore does not: a whole-word search for "Run" also finds
// the start of "Run_1". The second test keeps out bytes from 128 up, which isalnum may accept in
// some locales.
bool IsFindWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 128; }

// Folds byte by byte and keeps the length, so an offset found in the folded copy is valid in the
// original text.
std::string FindUpper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The first match at or after `from`, or npos.
size_t FindMatchAt(const std::string& text, const std::string& pattern, bool matchCase, bool wholeWord, size_t from) {
    if (pattern.empty()) return std::string::npos;
    const std::string t = matchCase ? text : FindUpper(text);
    const std::string p = matchCase ? pattern : FindUpper(pattern);
    // A candidate that fails the whole-word test moves the search on by one byte, so overlapping
    // candidates are tried too. For "in" in "pin in", offset 1 is refused because of the "p"
    // before it, and offset 4 is returned.
    for (size_t at = t.find(p, from); at != std::string::npos; at = t.find(p, at + 1)) {
        if (!wholeWord) return at;
        const bool before = at > 0 && IsFindWordChar(t[at - 1]);
        const bool after = at + p.size() < t.size() && IsFindWordChar(t[at + p.size()]);
        if (!before && !after) return at;
    }
    return std::string::npos;
}

// The result points into the element, which keeps owning it. It is null for other kinds of element
// and for a null pointer, so callers test it first.
Lyrsf_CParam* FindParamOf(Lyrsf_CElt* e) {
    if (auto* step = dynamic_cast<Lyrsf_CStep*>(e)) return &step->GetParam();
    if (auto* trs = dynamic_cast<Lyrsf_CTrs*>(e)) return &trs->GetParam();
    return nullptr;
}


// Null for a text pane and for a block without a view, because qobject_cast passes null on. The
// callers use the result as their test for an LD block.
Lyrsf_CGXLd* FindLdCellOf(const COutlookStyleView::Block& block) {
    auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(block.view);
    return grid ? grid->GetLdCell() : nullptr;
}

// The whole text of a section: a text pane's, an LD cell's program, the
// kept code of a block no pane edits.
std::string FindSectionText(const COutlookStyleView::Block& block) {
    if (auto* text = qobject_cast<QPlainTextEdit*>(block.view)) return plat::codepage::GuardedBytes(plat::codepage::PlainText(*text->document()));
    if (Lyrsf_CGXLd* cell = FindLdCellOf(block)) return cell->GetCode();
    return block.keptCode;
}

// The text pane's search from `from`: the match selected.
bool FindSelectInText(QPlainTextEdit& text, const std::string& pattern, bool matchCase, bool wholeWord, size_t from) {
    const size_t at = FindMatchAt(plat::codepage::GuardedBytes(plat::codepage::PlainText(*text.document())), pattern, matchCase, wholeWord, from);
    if (at == std::string::npos) return false;
    QTextCursor c = text.textCursor();
    // The byte offset serves as a cursor position, which requires one byte per character in the
    // searched text. The caret ends up behind the match, so a search from the selection's end does
    // not find the same match again.
    c.setPosition(int(at));
    c.setPosition(int(at + pattern.size()), QTextCursor::KeepAnchor);
    text.setTextCursor(c);
    return true;
}

// The LD control's search: from the cell's selection, or from the start.
bool FindInLdCell(Lyrsf_CGXLd& cell, const std::string& pattern, bool matchCase, bool wholeWord, bool fromStart) {
    if (fromStart) cell.SetNewSel({});
    _EltRef ref;
    ref.text = pattern;
    return cell.Search(&ref, 0, matchCase ? 1 : 0, wholeWord ? 1 : 0, !fromStart, fromStart ? 1 : 0) != 0;
}

// Tests the code stored in the element, not a view's panes, which may hold newer text. The code of
// block b is in row 2 * b + 1: blocks 0, 1 and 2 are read from rows 1, 3 and 5.
bool ElementMayMatch(Lyrsf_CElt* e, const std::string& pattern, bool matchCase, bool wholeWord) {
    const Lyrsf_CParam* param = FindParamOf(e);
    for (int block = 0; param && block < param->GetBlockCount(); ++block)
        if (FindMatchAt(param->GetCode(2 * block + 1), pattern, matchCase, wholeWord, 0) != std::string::npos)
            return true;
    return false;
}

}  // namespace

bool Lyrsf_CLevel2Find::MatchText(const std::string& text, const std::string& pattern, bool matchCase,
                                  bool wholeWord) {
    return FindMatchAt(text, pattern, matchCase, wholeWord, 0) != std::string::npos;
}

// Searches the original text throughout and continues behind each match, so a replacement that
// contains the pattern is not replaced again. "aa" to "b" in "aaa" gives "ba": the match at 0
// moves `from` to 2, and the remaining "a" is copied. An empty pattern returns the text unchanged.
std::string Lyrsf_CLevel2Find::ReplaceEvery(const std::string& text, const std::string& pattern,
                                            const std::string& replacement, bool matchCase, bool wholeWord) {
    std::string out;
    size_t from = 0;
    for (size_t at = FindMatchAt(text, pattern, matchCase, wholeWord, 0); at != std::string::npos;
         at = FindMatchAt(text, pattern, matchCase, wholeWord, from)) {
        out += text.substr(from, at - from) + replacement;
        from = at + pattern.size();
    }
    return out + text.substr(from);
}

std::vector<Lyrsf_CElt*> Lyrsf_CLevel2Find::ReadingOrder(Lyrsf_CDoc& doc) {
    std::vector<Lyrsf_CElt*> list;
    for (Lyrsf_CElt* e : doc.GetElements())
        if (e->GetKind() == Lyrsf_CElt::KIND_STEP || e->GetKind() == Lyrsf_CElt::KIND_TRANSITION) list.push_back(e);
    // The vertical position decides first and the horizontal one breaks ties. Elements at the same
    // position keep the document's order, so repeated walks agree.
    std::stable_sort(list.begin(), list.end(), [](Lyrsf_CElt* a, Lyrsf_CElt* b) {
        const auto pa = a->GetPosition();
        const auto pb = b->GetPosition();
        return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
    });
    return list;
}

Lyrsf_CElt* Lyrsf_CLevel2Find::FirstHolding(Lyrsf_CDoc& doc, const std::string& pattern, bool matchCase,
                                            bool wholeWord) {
    for (Lyrsf_CElt* e : ReadingOrder(doc))
        if (ElementMayMatch(e, pattern, matchCase, wholeWord)) return e;
    return nullptr;
}

// Searches the blocks of the element the view shows, from the current one to the last, and makes
// the block with the hit current. False means either that no hit is left here or, with `wrapped`
// set, that Replace All has come round to its start element.
bool Lyrsf_CLevel2Find::FindInCodeSections(Lyrsf_CDoc& doc, Lyrsf_CVwCode& view, const std::string& pattern,
                                           bool matchCase, bool wholeWord) {
    Lyrsf_CFindState& state = doc.m_findState;
    Lyrsf_CElt* element = view.GetElement();
    COutlookStyleView* list = view.GetBlockList();
    int first = list->GetCurrentBlock();
    if (state.replaceAll && !state.start) {
        // Replace All's first call: every section of its first element.
        state.start = element;
        first = 0;
        state.fromSectionStart = true;
    } else {
        if (state.replaceAll) {
            // `startSeen` holds while the walk has not left the start element. Once another
            // element has been searched it is false, and meeting the start again ends the walk
            // instead of searching text that was already replaced.
            if (element != state.start) state.startSeen = false;
            else if (!state.startSeen) {
                state.wrapped = true;
                return false;
            }
        }
        if (first < 0) return false;
    }
    // May differ from `first`: when Replace All begins with block 2 current, `first` is 0, and
    // blocks 0 and 1 are searched from their beginning as non-current ones.
    const int current = list->GetCurrentBlock();
    const int count = list->GetBlockCount();
    const bool afresh = state.fromSectionStart;
    // The mark counts for one call; the next one goes on from the caret or the LD selection.
    state.fromSectionStart = false;
    for (int i = first; i < count; ++i) {
        COutlookStyleView::Block& block = list->GetBlock(i);
        // A section other than the current one starts from its beginning.
        const bool fromStart = i != current || afresh;
        bool hit = false;
        bool whole = false;
        if (auto* text = qobject_cast<QPlainTextEdit*>(block.view)) {
            const bool selection = text->textCursor().hasSelection();
            // A text section entered at its beginning without a selection is taken as a whole, and
            // ReplaceCurrent then changes all its matches in one edit. With a selection present, a
            // single match is selected instead.
            whole = fromStart && !selection && MatchText(FindSectionText(block), pattern, matchCase, wholeWord);
            const QTextCursor c = text->textCursor();
            const size_t from = whole || fromStart ? 0 : size_t(c.hasSelection() ? c.selectionEnd() : c.position());
            hit = FindSelectInText(*text, pattern, matchCase, wholeWord, from) || whole;
        } else if (Lyrsf_CGXLd* cell = FindLdCellOf(block)) {
            // The LD program's text holds the rung keywords too: only the
            // control's search over its elements' texts counts, so that a
            // replace never touches the program's own words.
            hit = FindInLdCell(*cell, pattern, matchCase, wholeWord, fromStart);
        } else {
            // Matched as a whole only, once per visit of the section.
            whole = fromStart && MatchText(FindSectionText(block), pattern, matchCase, wholeWord);
            // ReplaceCurrent leaves such a block as it is. On the next call `fromStart` is false,
            // so the block gives no second hit and the walk moves on.
            hit = whole;
        }
        if (!hit) continue;
        state.wholeSection = whole;
        if (i != current) {
            // Bringing the section forward resets the cursor of the one left.
            QTextCursor kept;
            auto* text = qobject_cast<QPlainTextEdit*>(block.view);
            if (text) kept = text->textCursor();
            list->SetCurrentBlock(i);
            if (text) text->setTextCursor(kept);
        }
        return true;
    }
    // The walk went past the current section: the last one searched is current.
    if (count > 0 && count - 1 != current && first < count) list->SetCurrentBlock(count - 1);
    return false;
}

// With `active` the search begins in the element the view shows, behind its current position;
// otherwise it begins with the element after `from`. A `from` that is null or not in the reading
// order starts the walk at the first element.
bool Lyrsf_CLevel2Find::FindNext(Lyrsf_CDoc& doc, Lyrsf_CVwCode& view, Lyrsf_CElt* from, const std::string& pattern,
                                 bool matchCase, bool wholeWord, bool wrap, bool active) {
    if (pattern.empty()) return false;
    Lyrsf_CFindState& state = doc.m_findState;
    const std::vector<Lyrsf_CElt*> order = ReadingOrder(doc);
    if (order.empty()) return false;
    const size_t n = order.size();
    // The head of the walk: the element the active view shows, or the one
    // after the chart's current element.
    size_t head = 0;
    bool searchShown = false;
    if (active && view.GetElement()) {
        const auto it = std::find(order.begin(), order.end(), view.GetElement());
        if (it != order.end()) {
            head = size_t(it - order.begin());
            searchShown = true;
        }
    }
    if (!searchShown) {
        const auto it = std::find(order.begin(), order.end(), from);
        head = it == order.end() ? 0 : (size_t(it - order.begin()) + 1) % n;
        // `from` is the last element, so going on would already mean wrapping.
        if (it != order.end() && head == 0 && !wrap) return false;
    }
    bool found = searchShown && FindInCodeSections(doc, view, pattern, matchCase, wholeWord);
    // One round: every element once more after the head, the head itself
    // again last (its sections before the current one).
    for (size_t k = searchShown ? 1 : 0; !found && !state.wrapped && k <= n; ++k) {
        // With a single element nothing else can clear `startSeen`, so a second visit would search
        // the replaced text again.
        if (state.replaceAll && n == 1 && k > 0) break;
        if (!searchShown && k == n) break;
        // With 3 elements and the shown one at index 1, k runs from 1 to 3 and visits 2, 0 and 1.
        // With 4 elements and `from` at index 2, head is 3 and k from 0 to 3 visits 3, 0, 1 and 2.
        const size_t at = head + k;
        // Without wrap the walk ends at the chart's first element.
        if (!wrap && at >= n && (searchShown || head > 0)) break;
        Lyrsf_CElt* element = order[at % n];
        // An element whose blocks hold no match is passed over without
        // being shown (a text of its sections holds whatever they find).
        if (element != view.GetElement() && !(state.replaceAll && element == state.start) &&
            !ElementMayMatch(element, pattern, matchCase, wholeWord)) {
            // Passing over an element counts as leaving the start. If only the start element
            // matched, it would otherwise be searched again on return, and replacing "a" by "aa"
            // would not end.
            if (state.replaceAll) state.startSeen = false;
            continue;
        }
        // Leaving an element makes the view write its blocks back, which stores the replacements
        // made in its panes.
        view.SetElement(element);
        COutlookStyleView* list = view.GetBlockList();
        // An element without sections finds nothing, but Replace All still
        // learns there that it came back to its start.
        if (list->GetBlockCount() > 0) {
            list->SetCurrentBlock(0);
            if (auto* text = qobject_cast<QPlainTextEdit*>(list->GetBlock(0).view)) {
                QTextCursor c = text->textCursor();
                // This also drops the selection, which would keep the section from being taken as
                // a whole.
                c.setPosition(0);
                text->setTextCursor(c);
            }
        }
        state.fromSectionStart = true;
        found = FindInCodeSections(doc, view, pattern, matchCase, wholeWord);
    }
    // FindInCodeSections can return before it takes the mark, which would then make a later search
    // start over in its current section.
    state.fromSectionStart = false;
    if (!found) return false;
    COutlookStyleView* list = view.GetBlockList();
    const int current = list->GetCurrentBlock();
    if (current >= 0 && current < list->GetBlockCount()) {
        QWidget* pane = list->GetBlock(current).view;
        if (Lyrsf_CGXLd* cell = FindLdCellOf(list->GetBlock(current))) pane = cell;
        if (pane) pane->setFocus();
    }
    list->UpdateScroll();
    list->PlaceViews();
    view.UpdateLanguageBar();
    return true;
}

// Replaces the first match in the text of the selected item, so the control's search must have
// selected that item before. False leaves the program unchanged.
bool Lyrsf_CLevel2Find::ReplaceInLdCell(const std::string& pattern, const std::string& replacement, bool matchCase,
                                        bool wholeWord, Lyrsf_CGXLd& cell) {
    NakRect at;
    cell.GetSel(&at);
    _EltRef ref;
    const int32_t kind = cell.GetProg().GetRef(at, &ref);
    // The kind of the item decides which of its texts SetRef writes; for other kinds the code
    // stays -1 and nothing is replaced.
    int32_t code = -1;
    if (nak_kind::IsContact(kind) || nak_kind::IsCoil(kind) || kind == nak_kind::kLink || kind == nak_kind::kJump)
        code = nak_set::kVariable;
    else if (nak_kind::IsPin(kind)) code = nak_set::kPinVariable;
    else if (kind == nak_kind::kRungComment) code = nak_set::kRungComment;
    if (code < 0) return false;
    const size_t found = FindMatchAt(ref.text, pattern, matchCase, wholeWord, 0);
    if (found == std::string::npos) return false;
    _EltRef out;
    out.x = at.left;
    out.y = at.top;
    out.text = ref.text.substr(0, found) + replacement + ref.text.substr(found + pattern.size());
    // The new record replaces the item's old one, so the alias is carried over from it.
    out.SetAlias(ref.Alias());
    out.code = code;
    if (!cell.GetProg().SetRef(at, &out)) return false;
    cell.ChangeSize();
    cell.viewport()->update();
    cell.setFocus();
    return true;
}

bool Lyrsf_CLevel2Find::ReplaceCurrent(Lyrsf_CDoc& doc, Lyrsf_CVwCode& view, const std::string& pattern,
                                       const std::string& replacement, bool matchCase, bool wholeWord) {
    COutlookStyleView* list = view.GetBlockList();
    const int current = list->GetCurrentBlock();
    const bool whole = doc.m_findState.wholeSection;
    // Cleared before the first return, so that a mark left by one find cannot widen a later
    // replacement to the whole section.
    doc.m_findState.wholeSection = false;
    if (pattern.empty() || current < 0 || current >= list->GetBlockCount()) return false;
    COutlookStyleView::Block& block = list->GetBlock(current);
    bool replaced = false;
    if (auto* text = qobject_cast<QPlainTextEdit*>(block.view)) {
        if (text->isReadOnly()) return false;
        if (whole) {
            // Every match of the section, as one edit; the search goes on after it.
            const std::string before = FindSectionText(block);
            const std::string after = ReplaceEvery(before, pattern, replacement, matchCase, wholeWord);
            if (after != before) {
                QTextCursor c = text->textCursor();
                c.select(QTextCursor::Document);
                c.insertText(plat::codepage::ToQString(after));
                // With the caret at the end, the next search finds nothing more in this section
                // and goes on to the next one.
                c.movePosition(QTextCursor::End);
                text->setTextCursor(c);
                replaced = true;
            }
        } else {
            const std::string selected = plat::codepage::GuardedBytes(text->textCursor().selectedText());
            // Equal length plus a match means the selection is the pattern itself. The whole-word
            // rule is left out because the selected text does not include its neighbours.
            if (selected.size() == pattern.size() && MatchText(selected, pattern, matchCase, false)) {
                // The caret then stands behind the inserted text, so a replacement that contains
                // the pattern is not found again.
                text->textCursor().insertText(plat::codepage::ToQString(replacement));
                replaced = true;
            }
        }
    } else if (Lyrsf_CGXLd* cell = FindLdCellOf(block)) {
        if (cell->IsReadOnly()) return false;
        replaced = ReplaceInLdCell(pattern, replacement, matchCase, wholeWord, *cell);
    }
    if (replaced) doc.SetModifiedFlag(true);
    return replaced;
}

// Returns 0 for an empty pattern and 1 otherwise, even when nothing was replaced.
int Lyrsf_CLevel2Find::FindReplace(Lyrsf_CDoc& doc, const std::string& pattern, const std::string& replacement,
                                   bool matchCase, bool wholeWord, Lyrsf_CVwCode* view, Lyrsf_CElt* from,
                                   bool active) {
    if (pattern.empty()) {
        QApplication::beep();
        return 0;
    }
    if (!view && !doc.GetCodeViews().empty()) view = doc.GetCodeViews().front();
    if (!view) {
        // No code view to walk: the blocks' texts themselves.
        bool changed = false;
        for (Lyrsf_CElt* e : ReadingOrder(doc)) {
            Lyrsf_CParam* param = FindParamOf(e);
            for (int block = 0; param && block < param->GetBlockCount(); ++block) {
                const int row = 2 * block + 1;
                if (Lyrsf_CParam::IsForeignLanguage(param->GetLanguage(row))) continue;
                const std::string code = param->GetCode(row);
                const std::string replaced = ReplaceEvery(code, pattern, replacement, matchCase, wholeWord);
                // Unchanged code is not stored, so a run without matches does not mark the
                // document as modified.
                if (replaced == code) continue;
                param->SetCode(replaced, row);
                changed = true;
            }
        }
        if (changed) doc.SetModifiedFlag(true);
        return 1;
    }
    Lyrsf_CFindState& state = doc.m_findState;
    state.replaceAll = true;
    state.startSeen = true;
    // A null start tells the first FindInCodeSections call to record its element as the start and
    // to begin at block 0.
    state.start = nullptr;
    state.wrapped = false;
    // The result of ReplaceCurrent is not needed to end the loop: after a refused replacement, as
    // in a read-only text pane, the next find starts behind the selected match.
    while (FindNext(doc, *view, from, pattern, matchCase, wholeWord, true, active)) {
        ReplaceCurrent(doc, *view, pattern, replacement, matchCase, wholeWord);
        // Once under way the walk goes on from the view's element.
        active = true;
    }
    // Resets the whole state, since a `replaceAll` left on would make a later single find follow
    // the wrap rules of Replace All.
    state = Lyrsf_CFindState{};
    return 1;
}
