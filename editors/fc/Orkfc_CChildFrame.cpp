/*
 * Runs a chart's window: the frame owns the document, two views of it and the code panes beside
 * them. An item's code is copied into a pane by ShowItem and goes back only through StoreCode, so
 * a pane must be stored before it takes another item. m_pLastFocused, kept up to date by the
 * panes' focused signal, decides which pane is reused. A search walks a list of items, shows each
 * one in a pane and lets the pane search; the list lasts for one run, and m_bFindFromStart carries
 * the restart over to the next.
 */
#include "editors/fc/Orkfc_CChildFrame.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QScrollArea>
#include <QTextBlock>
#include <utility>

#include "editors/fc/Orkfc_CEditorDoc.h"
#include "editors/fc/Orkfc_CLevel2View.h"
#include "editors/fc/Orkfc_CView.h"
#include "editors/fc/model/Orkfc_CDoc.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "platform/Qesh/Qesh.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "toolchain/controller/Tov_Exports.h"

// ---- level-2 code pane ---------------------------------------------------------------

Orkfc_C2ndView::Orkfc_C2ndView(QWidget* parent) : QPlainTextEdit(parent) {
    plat::codepage::Guard(this, Bosk_RefusalTeller(this));
}

// The code text keeps its lines apart by CR LF; the pane shows them plain.
void Orkfc_C2ndView::ShowItem(Orkfc_CItem* item) {
    // Does not store what was typed for the item shown before; ShowCode calls StoreCode first when
    // it reuses a visible pane. Clearing the modified flag at the end keeps StoreCode from writing
    // back a text nobody edited.
    m_pItem = item;
    QString code = item ? plat::codepage::ToQString(item->GetCode()) : QString();
    code.replace("\r\n", "\n");
    setPlainText(code);
    document()->setModified(false);
}

// Text not stored yet is given up. With the item gone, a later StoreCode returns at once.
void Orkfc_C2ndView::DropItem() {
    m_pItem = nullptr;
    clear();
}

void Orkfc_C2ndView::StoreCode() {
    // An unedited pane writes nothing, so merely looking at an item's code does not mark the chart
    // as modified.
    if (!m_pItem || !document()->isModified()) return;
    QString code = plat::codepage::PlainText(*document());
    // Undoes the replacement made in ShowItem: "a\nb" goes back to the item as "a\r\nb".
    code.replace("\n", "\r\n");
    std::string bytes;
    char32_t refused = 0;
    // The pane refuses such characters as they come: one put there by other
    // means leaves the item's code as it was, and the pane says why.
    if (!plat::codepage::FromQString(code, bytes, &refused)) {
        Bosk_RefusalTeller(this)(plat::codepage::QRefusalMessage(refused));
        // The modified flag stays set, so the next StoreCode tries again.
        return;
    }
    m_pItem->SetCode(bytes);
    document()->setModified(false);
    if (Orkfc_CDoc* chart = m_pItem->Document()) chart->SetModifiedFlag(true);
}

void Orkfc_C2ndView::GoToLine(int line) {
    QTextBlock block = document()->findBlockByNumber(std::max(line, 1) - 1);
    if (!block.isValid()) block = document()->lastBlock();
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::StartOfBlock);
    setTextCursor(cursor);
}

int Orkfc_C2ndView::GetCaretLine() const { return textCursor().blockNumber() + 1; }

void Orkfc_C2ndView::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    // The frame notes the sender as m_pLastFocused, the pane ShowCode reuses for the next item.
    emit focused(this);
}

// ---- child frame ---------------------------------------------------------------------

Orkfc_CChildFrame::Orkfc_CChildFrame(std::unique_ptr<Orkfc_CEditorDoc> document, QWidget* parent)
    : CSpawnMDIChildWnd(parent), m_pDocument(std::move(document)) {
    // Closing deletes the frame and with it the document it owns. The document must not be null:
    // the constructor uses it without a test.
    setAttribute(Qt::WA_DeleteOnClose);
    m_pOuter = new QSplitter(Qt::Horizontal);
    m_pOuter->setObjectName("0xE900");
    m_pInner = new QSplitter(Qt::Horizontal, m_pOuter);
    m_pLevel2 = new QSplitter(Qt::Vertical, m_pOuter);
    for (Orkfc_CView*& view : m_pViews) {
        // Each view scrolls over the chart's extent.
        auto* scroller = new QScrollArea(m_pInner);
        scroller->setWidgetResizable(true);
        view = new Orkfc_CView(m_pDocument.get());
        scroller->setWidget(view);
        view->UpdateChartSize();
    }
    // Extra width goes to the flow-chart side, which is child 0 because m_pInner was created
    // before m_pLevel2.
    m_pOuter->setStretchFactor(0, 1);
    setWidget(m_pOuter);
    m_pDocument->SetFrame(this);
    m_pInner->widget(1)->hide();
    HideLevel2Area();
    resize(640, 420);
    m_pViews[0]->setFocus();
}

Orkfc_CChildFrame::~Orkfc_CChildFrame() {
    // The document still exists here, since members are destroyed after this body; its own
    // destructor then finds no frame set.
    if (m_pDocument) m_pDocument->SetFrame(nullptr);
}

void Orkfc_CChildFrame::closeEvent(QCloseEvent* event) {
    // A build this editor runs is stopped first, when the user agrees; a
    // document that could not be saved stays open with its changes.
    if (!Tov_VerifyOwnThreadComplete(1) || (m_pDocument && !m_pDocument->SaveModified())) {
        event->ignore();
        return;
    }
    event->accept();
    CSpawnMDIChildWnd::closeEvent(event);
}

void Orkfc_CChildFrame::ToggleSplit() {
    m_bSplitShown = !m_bSplitShown;
    m_pInner->widget(1)->setVisible(m_bSplitShown);
}

void Orkfc_CChildFrame::HideLevel2Area() {
    m_pLevel2->hide();
    // The area has its own flag because Qt's isVisible() is also false while the frame itself is
    // not on screen. The panes stay in the splitter and keep their items.
    m_bLevel2Shown = false;
}

int Orkfc_CChildFrame::GetLevel2PaneCount() const { return m_pLevel2->count(); }

Orkfc_C2ndView* Orkfc_CChildFrame::GetLevel2Pane(int index) {
    // A pane created with the splitter as its parent is inserted into it, which raises the count
    // and ends the loop. Asking for pane 1 of an empty area creates both.
    while (m_pLevel2->count() <= index) {
        Orkfc_C2ndView* pane = new Orkfc_CLevel2View(m_pLevel2);
        // A child added to a splitter already on screen is not shown by it.
        pane->show();
        connect(pane, &Orkfc_C2ndView::focused, this, [this](Orkfc_C2ndView* p) { m_pLastFocused = p; });
        const int total = m_pLevel2->height();
        QList<int> sizes;
        // Shares the height equally: 300 for two panes gives 150 each. The minimum of 1 matters
        // before the first layout, as QSplitter hides a child given size 0.
        for (int i = 0; i < m_pLevel2->count(); ++i) sizes << std::max(total / m_pLevel2->count(), 1);
        m_pLevel2->setSizes(sizes);
    }
    return qobject_cast<Orkfc_C2ndView*>(m_pLevel2->widget(index));
}

Orkfc_C2ndView* Orkfc_CChildFrame::PaneOf(const Orkfc_CItem* item) const {
    // A null item matches a pane that shows none.
    for (int i = 0; i < m_pLevel2->count(); ++i)
        if (auto* pane = qobject_cast<Orkfc_C2ndView*>(m_pLevel2->widget(i)); pane && pane->GetItem() == item)
            return pane;
    return nullptr;
}

Orkfc_C2ndView* Orkfc_CChildFrame::ShowCodeInPane(Orkfc_CItem* item) { return ShowCode(item, false); }
Orkfc_C2ndView* Orkfc_CChildFrame::ShowCodeInNewPane(Orkfc_CItem* item) { return ShowCode(item, true); }

Orkfc_C2ndView* Orkfc_CChildFrame::ShowCode(Orkfc_CItem* item, bool newPane) {
    if (!item) return nullptr;
    // Only from a flow-chart view (or before any window has the focus).
    QWidget* focus = QApplication::focusWidget();
    // Refuses when the focus is in this window but not on a flow-chart view, for example in a code
    // pane. ShowForSearch therefore focuses a view before it comes here.
    if (focus && !qobject_cast<Orkfc_CView*>(focus) && focus->window() == window()) return nullptr;
    Orkfc_C2ndView* pane = nullptr;
    if (!m_bLevel2Shown) {
        // The pane first: a nested splitter without children gets no room.
        pane = GetLevel2Pane(0);
        m_pLevel2->show();
        m_bLevel2Shown = true;
        const int width = m_pOuter->width();
        // Gives the code 200 pixels and the chart the rest: a width of 900 is split 700 and 200.
        // At 200 or less both get the same weight, and the splitter scales them to fit.
        m_pOuter->setSizes({width > 200 ? width - 200 : 200, 200});
    } else if ((pane = PaneOf(item))) {
    } else if (m_pLevel2->count() > 1) {
        Orkfc_C2ndView* other = qobject_cast<Orkfc_C2ndView*>(m_pLevel2->widget(0));
        // The first pane not focused last: with the focus last in pane 0 this is pane 1, otherwise
        // pane 0.
        if (other == m_pLastFocused) other = qobject_cast<Orkfc_C2ndView*>(m_pLevel2->widget(1));
        pane = newPane ? other : (m_pLastFocused ? m_pLastFocused : GetLevel2Pane(0));
        pane->StoreCode();
    } else if (newPane) {
        // Pane 1 is created here and holds no text yet, so nothing needs storing.
        pane = GetLevel2Pane(1);
    } else {
        pane = GetLevel2Pane(0);
        // The item shown so far keeps what was typed for it.
        pane->StoreCode();
    }
    // A pane that already shows the item is not loaded again, which would lose its caret and any
    // text not stored yet.
    if (pane->GetItem() != item) pane->ShowItem(item);
    pane->setFocus();
    // Set here as well, because the focus event comes only when the window is active.
    m_pLastFocused = pane;
    return pane;
}

void Orkfc_CChildFrame::ReloadCodePane(Orkfc_CItem* item) {
    // Loads the code even though the item is the same, so text typed but not stored is replaced by
    // the item's code.
    if (Orkfc_C2ndView* pane = PaneOf(item)) pane->ShowItem(item);
}

void Orkfc_CChildFrame::CloseCodePane(Orkfc_CItem* item) {
    // Runs backwards because deleting a pane moves the later ones down. Nothing is stored here: a
    // caller that wants the typed text must store it first.
    for (int i = m_pLevel2->count(); i-- > 0;) {
        auto* pane = qobject_cast<Orkfc_C2ndView*>(m_pLevel2->widget(i));
        if (!pane || pane->GetItem() != item) continue;
        pane->DropItem();
        if (m_pLevel2->count() == 1) {
            // The last pane is emptied and hidden, not deleted, so m_pLastFocused may go on
            // pointing to it.
            HideLevel2Area();
        } else {
            // Must come before the delete, or ShowCode would use a dead pane; with nullptr it
            // falls back to pane 0.
            if (m_pLastFocused == pane) m_pLastFocused = nullptr;
            delete pane;
        }
    }
}

void Orkfc_CChildFrame::StoreAllCode() {
    for (int i = 0; i < m_pLevel2->count(); ++i)
        if (auto* pane = qobject_cast<Orkfc_C2ndView*>(m_pLevel2->widget(i))) pane->StoreCode();
}

// ---- find and replace ----------------------------------------------------------------

namespace {

bool HasCodeToFind(const Orkfc_CItem* item) {
    return item->Is(Orkfc_Kind::step) || item->Is(Orkfc_Kind::io) || item->Is(Orkfc_Kind::test);
}

// The level-2 pane of this frame that has the focus, or nullptr.
Orkfc_CLevel2View* ActivePaneOf(const QWidget* frame) {
    auto* pane = qobject_cast<Orkfc_CLevel2View*>(QApplication::focusWidget());
    return pane && frame->isAncestorOf(pane) ? pane : nullptr;
}

}  // namespace

void Orkfc_CChildFrame::OnFind() {
    const std::string path = m_pDocument->GetPathName();
    const std::string& pou = m_pDocument->m_strPOUName;
    const size_t at = pou.empty() ? std::string::npos : path.find(pou);
    // The path up to and including the first occurrence of the POU name: "/p/RES/MAIN.abc" with
    // "MAIN" gives "/p/RES/MAIN". It is empty when the name is empty or not in the path.
    const std::string scope = at == std::string::npos ? std::string() : path.substr(0, at + pou.size());
    // Built before the dialog opens, while the focus still tells which pane the search should
    // start from; the first RunFind without the start option uses this list.
    BuildFindList();
    std::string proposal;
    if (Orkfc_CLevel2View* pane = ActivePaneOf(this))
        proposal = pane->IsLdShown() ? pane->SelectedLdText() : plat::codepage::GuardedBytes(pane->textCursor().selectedText());
    const std::string resource =
        m_pDocument->GetResourceRow() ? m_pDocument->GetResourceRow()->m_Name : std::string();
    QeshShowFindReplaceDialog(scope.c_str(), m_pDocument->GetConfigurationName().c_str(), resource.c_str(),
                              pou.c_str(), proposal.c_str(), 3, static_cast<intptr_t>(window()->winId()));
}

void Orkfc_CChildFrame::BuildFindList() {
    m_findList.clear();
    for (Orkfc_CItem* item : m_pDocument->GetChart().Items())
        if (HasCodeToFind(item)) m_findList.push_back(item);
    m_bFindListBuilt = true;
    // The start is, in this order, the first item after a restart, the item of the focused pane,
    // or the single selected item if it has code. If none applies it stays null and RunFind takes
    // the first item.
    m_pFindItem = nullptr;
    if (m_bFindFromStart) {
        m_pFindItem = m_findList.empty() ? nullptr : m_findList.front();
        return;
    }
    if (Orkfc_CLevel2View* pane = ActivePaneOf(this); pane && pane->GetItem()) {
        m_pFindItem = pane->GetItem();
        return;
    }
    const std::vector<Orkfc_CItem*>& selection = m_pViews[0]->GetSelection();
    if (selection.size() == 1 && HasCodeToFind(selection.front())) m_pFindItem = selection.front();
}

Orkfc_C2ndView* Orkfc_CChildFrame::ShowForSearch(Orkfc_CItem* item) {
    // A focused pane that already shows the item is left alone, so its selection stays for the
    // next search or replacement.
    if (Orkfc_CLevel2View* pane = ActivePaneOf(this); pane && pane->GetItem() == item) return pane;
    Orkfc_CView* view = m_pViews[0];
    view->ClearSelection();
    view->Select(item, true);
    // Needed before ShowCodeInPane, since ShowCode returns nullptr while another widget of this
    // window has the focus.
    view->setFocus();
    return ShowCodeInPane(item);
}

bool Orkfc_CChildFrame::SearchInItem(Orkfc_CItem* item, const QString& find, bool matchCase, bool wholeWord,
                                     bool fromTop) {
    auto* pane = qobject_cast<Orkfc_CLevel2View*>(ShowForSearch(item));
    if (pane && fromTop) pane->RestartFind();
    return pane && pane->FindNext(find, matchCase, wholeWord, m_nLdSearchFlag) == 1;
}

void Orkfc_CChildFrame::ReplaceInItem(Orkfc_CItem* item, const QString& find, const QString& replace, bool matchCase,
                                      bool wholeWord) {
    Orkfc_C2ndView* pane = ShowForSearch(item);
    // A pane showing LD replaces in its own way; the steps below work on a text selection.
    if (auto* level2 = qobject_cast<Orkfc_CLevel2View*>(pane); level2 && level2->IsLdShown()) {
        if (level2->ReplaceLd(find, replace, matchCase, wholeWord)) m_pDocument->SetModifiedFlag(true);
        return;
    }
    if (!pane || pane->isReadOnly()) return;
    QTextCursor cursor = pane->textCursor();
    const QString selected = cursor.selectedText();
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Replaces only what is selected, normally the place found before. A whole-word request needs
    // the selection to equal the text; otherwise it is enough that the selection contains it.
    const bool matches = wholeWord ? selected.compare(find, cs) == 0 : selected.contains(find, cs);
    if (!cursor.hasSelection() || !matches) return;
    cursor.insertText(replace);
    // textCursor() returns a copy, so the moved caret has to be set back.
    pane->setTextCursor(cursor);
    // Stores at once, so that the reload at the end of a replace-all shows the new code.
    pane->StoreCode();
    m_pDocument->SetModifiedFlag(true);
}

void Orkfc_CChildFrame::SelectFirstCodeItem() {
    // Goes through the chart rather than m_findList, which is empty after a search that found
    // nothing.
    for (Orkfc_CItem* item : m_pDocument->GetChart().Items())
        if (HasCodeToFind(item)) {
            ShowForSearch(item);
            break;
        }
}

int32_t Orkfc_CChildFrame::RunFindRequest(uint32_t message, int64_t wParam, int64_t lParam) {
    char findText[260] = {}, replaceText[260] = {};
    QeshGetSearchReplaceStrings(findText, sizeof findText, replaceText, sizeof replaceText);
    // The third flag is the LD search's.
    m_nLdSearchFlag = static_cast<int>((lParam >> 16) & 0xFFFF);
    const int32_t result = RunFind(message, plat::codepage::ToQString(findText), plat::codepage::ToQString(replaceText),
                                   (wParam & 0xFFFF) != 0, ((wParam >> 16) & 0xFFFF) != 0, m_nLdSearchFlag != 0);
    // Reset so that a direct call of RunFind searches with flag 0.
    m_nLdSearchFlag = 0;
    return result;
}

int32_t Orkfc_CChildFrame::RunFind(uint32_t message, const QString& find, const QString& replace, bool matchCase,
                                   bool wholeWord, bool fromStart) {
    // From the start: the first item's code from its top, wherever the
    // find stood; so too the find after one that reached the end.
    if (fromStart) m_bFindFromStart = true;
    bool fromTop = m_bFindFromStart;
    if (!m_bFindListBuilt || fromStart) BuildFindList();
    int32_t result = 0;
    if (message == QESH_MSG_REPLACE_ALL) {
        const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (Orkfc_CItem* item : m_findList) {
            // Each place of the code as it was is replaced once, even when
            // the replacement holds the text again.
            qsizetype places = find.isEmpty() ? 0 : plat::codepage::ToQString(item->GetCode()).count(find, cs);
            // The count is an upper limit: "a a" with "a" replaced by "aa" stops after two, giving
            // "aa aa". It ignores word limits, so a whole-word run may have fewer places; the
            // failed search then ends the item.
            while (places-- > 0 && SearchInItem(item, find, matchCase, wholeWord))
                ReplaceInItem(item, find, replace, matchCase, wholeWord);
        }
        for (int i = 0; i < m_pLevel2->count(); ++i)
            if (auto* pane = qobject_cast<Orkfc_C2ndView*>(m_pLevel2->widget(i)); pane && pane->GetItem())
                pane->ShowItem(pane->GetItem());
        m_pDocument->SetModifiedFlag(true);
    } else {
        bool found = false;
        // Each round ends the search, drops an item that has no match or resets an unknown start
        // item, so the loop ends at the latest when the list is empty.
        while (!m_findList.empty()) {
            if (!m_pFindItem) m_pFindItem = m_findList.front();
            const auto at = std::find(m_findList.begin(), m_findList.end(), m_pFindItem);
            if (at == m_findList.end()) {
                // BuildFindList takes a focused pane's item without checking its kind, so it may
                // not be in the list. The next round then begins with the first item.
                m_pFindItem = nullptr;
                continue;
            }
            if (message == QESH_MSG_REPLACE) {
                // Works on the start item only and does not move on to the next place; the result
                // is 1 even if nothing was replaced.
                ReplaceInItem(m_pFindItem, find, replace, matchCase, wholeWord);
                found = true;
                break;
            }
            // Only the first item searched is restarted from its top; the exchange clears the flag
            // for those after it.
            const bool top = std::exchange(fromTop, false);
            if (SearchInItem(m_pFindItem, find, matchCase, wholeWord, top)) {
                found = true;
                break;
            }
            // Not in this item: on to the next one, the first after the last.
            const size_t index = size_t(at - m_findList.begin());
            m_findList.erase(at);
            m_pFindItem = m_findList.empty() ? nullptr : m_findList[index < m_findList.size() ? index : 0];
        }
        m_bFindFromStart = false;
        if (!found) {
            SelectFirstCodeItem();
            // The next search starts again at the top of the first item, even without the start
            // option.
            m_bFindFromStart = true;
        }
        result = message == QESH_MSG_REPLACE ? 1 : found ? 1 : 0;
    }
    // The next run builds its list afresh from the chart, the focus and the selection as they are
    // then. After a replace-all the result is still 0.
    m_findList.clear();
    m_bFindListBuilt = false;
    m_pFindItem = nullptr;
    return result;
}

// ---- pane switching ------------------------------------------------------------------

void Orkfc_CChildFrame::SwitchPane(bool backwards) {
    QWidget* focus = QApplication::focusWidget();
    std::vector<QWidget*> level2;
    if (m_bLevel2Shown)
        for (int i = 0; i < m_pLevel2->count(); ++i) level2.push_back(m_pLevel2->widget(i));
    // A focus outside the code panes counts as being on a flow-chart view. Forwards the round is
    // first view, second view if split, the code panes from top to bottom, and back to the first
    // view.
    const auto row = std::find(level2.begin(), level2.end(), focus);
    QWidget* next = m_pViews[0];
    if (row == level2.end()) {
        // From a flow-chart view.
        if (backwards)
            next = level2.empty() ? m_pViews[0] : level2.back();
        else if (focus == m_pViews[0] && m_bSplitShown)
            next = m_pViews[1];
        else if (!level2.empty())
            next = level2.front();
    } else if (backwards) {
        // The pane before the second is the first, which holds because ShowCode never asks for
        // more than two panes. From the first pane the way back leads to the first view.
        next = row != level2.begin() ? level2.front() : m_pViews[0];
    } else if (row + 1 != level2.end()) {
        next = *(row + 1);
    }
    next->setFocus();
    if (auto* view = qobject_cast<Orkfc_CView*>(next)) view->update();
}
