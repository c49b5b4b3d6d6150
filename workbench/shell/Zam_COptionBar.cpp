/*
 * Create builds the buttons and both boxes once; after that the layouts only show or hide them
 * through ApplyLayout. A zoom picked from the list, typed with Enter or stepped by ZoomIn and
 * ZoomOut becomes a percentage, goes to the frame's client as the view zoom and is then selected
 * again in the box if it has an entry. The filter choice is held by the frame and read back
 * whenever the filter box is shown. The layout and zoom methods use the controls without a null
 * check, so Create must have succeeded first.
 */
#include "workbench/shell/Zam_COptionBar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_QtText.h"
#include "workbench/shell/Zam_Strings.h"

namespace {

using namespace zam_qttext;

// The leading decimal digits of `text` (0 without any).
int LeadingNumber(const QString& text) {
    // "75%" gives 75 and "Page Width" gives 0. Stopping above 100000 keeps the value at 1000009 or
    // less, so a long digit string can't overflow and the cast to int fits.
    long long value = 0;
    for (QChar c : text.trimmed()) {
        if (!c.isDigit()) break;
        value = value * 10 + c.digitValue();
        if (value > 100000) break;
    }
    return int(value);
}

// A text without digits arrives here as 0 and becomes 50.
int Clamp(int percent) { return percent < 50 ? 50 : (percent > 300 ? 300 : percent); }

}  // namespace

Zam_COptionBar::Zam_COptionBar(QWidget* parent) : CToolBarEx(parent) {}

bool Zam_COptionBar::Create(Zam_CMainFrame* frame) {
    // The stored frame marks the bar as created, so a second call returns false and adds no second
    // set of controls.
    if (!frame || m_pFrame) return false;
    m_pFrame = frame;
    if (!CToolBarEx::Create(frame, 461, Text(461, "Options"), {})) return false;

    m_pLinksButton = frame->GetCommandAction(949);
    addAction(m_pLinksButton);
    m_pSeparator = addSeparator();
    m_pShowTree = frame->GetCommandAction(kShowTreeCommand, QStringLiteral("Show tree"));
    m_pHideTree = frame->GetCommandAction(kHideTreeCommand, QStringLiteral("Hide treeview"));
    addAction(m_pShowTree);
    addAction(m_pHideTree);

    m_pZoom = new QComboBox(this);
    m_pZoom->setObjectName(QString::number(kZoomBoxId));
    m_pZoom->setToolTip(QStringLiteral("Zoom"));
    m_pZoom->setEditable(true);
    // Typed text never becomes a list entry, so "Page Width" and "Selection" stay at indexes 6 and
    // 7.
    m_pZoom->setInsertPolicy(QComboBox::NoInsert);
    m_pZoom->setMinimumWidth(80);
    // The six steps take indexes 0 to 5; adding or removing one shifts kPageWidthEntry,
    // kSelectionEntry and the "100%" index 3 selected below.
    for (const char* step : {"300%", "200%", "150%", "100%", "75%", "50%"})
        m_pZoom->addItem(QString::fromLatin1(step));
    m_pZoom->addItem(Text(7102, "Page Width"));
    m_pZoom->addItem(Text(7103, "Selection"));
    m_pZoom->setCurrentIndex(3);
    LimitTypedText(m_pZoom, 4);
    // A widget in a tool bar is shown and hidden through its action, so the action is kept for
    // ApplyLayout.
    m_pZoomAction = addWidget(m_pZoom);
    // `activated` comes from user choices only, so the setCurrentIndex calls in SelectZoomText
    // don't lead back into the handler.
    connect(m_pZoom, &QComboBox::activated, this, [this](int) { OnZoomSelChange(); });
    // Enter in the edit field applies the typed zoom (taken here, so that
    // the combo box does not handle the key once more).
    m_pZoom->lineEdit()->installEventFilter(this);

    m_pFilter = new QComboBox(this);
    m_pFilter->setObjectName(QString::number(kFilterBoxId));
    m_pFilter->setToolTip(QStringLiteral("Display filter"));
    m_pFilter->setMinimumWidth(120);
    // The entry's index is the filter value exchanged with the frame, so this order must match
    // what SetDisplayFilter and GetDisplayFilter use.
    m_pFilter->addItem(Text(339, "All variables"));
    m_pFilter->addItem(Text(61218, "Locked variables"));
    m_pFilter->addItem(Text(61219, "Unlocked variables"));
    m_pFilterAction = addWidget(m_pFilter);
    connect(m_pFilter, &QComboBox::activated, this, [this](int) { OnFilterSelChange(); });

    ShowZoomCombo();
    return true;
}

void Zam_COptionBar::ApplyLayout(bool zoom, bool treeShown, bool showTreeButton, bool filter) {
    m_pLinksButton->setVisible(zoom);
    // At most one of the two tree buttons shows: "Hide" while the tree is shown, "Show" while it
    // is hidden.
    m_pShowTree->setVisible(showTreeButton && !treeShown);
    m_pHideTree->setVisible(showTreeButton && treeShown);
    m_pSeparator->setVisible(zoom || filter);
    m_pZoomAction->setVisible(zoom);
    m_pFilterAction->setVisible(filter);
    if (filter && m_pFrame) m_pFilter->setCurrentIndex(m_pFrame->GetDisplayFilter());
    if (m_pFrame) m_pFrame->RecalcLayout();
}

bool Zam_COptionBar::ShowZoomCombo() {
    ApplyLayout(true, false, false, false);
    return true;
}

bool Zam_COptionBar::ShowDictionaryLayout(bool debugging) {
    ApplyLayout(false, !m_bTreeHidden, true, debugging);
    return true;
}

// Flips the flag and swaps the buttons only; the tree itself is not touched here.
void Zam_COptionBar::ToggleTreeHidden(bool debugging) {
    m_bTreeHidden = !m_bTreeHidden;
    ShowDictionaryLayout(debugging);
}

int Zam_COptionBar::GetZoomPercent() {
    const int entry = m_pZoom->currentIndex();
    if (entry < 0) return 0;
    int percent = 0;
    // These two entries have no number in their text, so the client works out the zoom.
    if (entry == kPageWidthEntry || entry == kSelectionEntry)
        percent = m_pFrame ? m_pFrame->GetClient().GetFitZoom(entry == kSelectionEntry) : 50;
    else
        percent = LeadingNumber(m_pZoom->itemText(entry));
    return Clamp(percent);
}

void Zam_COptionBar::SelectZoomText(int percent) {
    // The percent sign is part of the search, so 30 looks for "30%" and doesn't match "300%".
    const int at = m_pZoom->findText(QStringLiteral("%1%").arg(percent), Qt::MatchStartsWith);
    if (at >= 0) m_pZoom->setCurrentIndex(at);
}

// Takes the first step above the current zoom: a fitted 120 goes to 150, and 300 has no next step.
// No selection counts as 0 and leads to 50.
bool Zam_COptionBar::ZoomIn() {
    const int zoom = m_pZoom->currentIndex() < 0 ? 0 : GetZoomPercent();
    int step = 0;
    if (zoom < 50) step = 50;
    else if (zoom < 75) step = 75;
    else if (zoom < 100) step = 100;
    else if (zoom < 150) step = 150;
    else if (zoom < 200) step = 200;
    else if (zoom < 300) step = 300;
    if (step == 0) return false;
    // The step must be selected before OnZoomSelChange, which reads the zoom from the selected
    // entry.
    SelectZoomText(step);
    OnZoomSelChange();
    return true;
}

// The mirror of ZoomIn: 120 goes to 100, while 50 or no selection returns false.
bool Zam_COptionBar::ZoomOut() {
    const int zoom = m_pZoom->currentIndex() < 0 ? 0 : GetZoomPercent();
    int step = 0;
    if (zoom > 300) step = 300;
    else if (zoom > 200) step = 200;
    else if (zoom > 150) step = 150;
    else if (zoom > 100) step = 100;
    else if (zoom > 75) step = 75;
    else if (zoom > 50) step = 50;
    if (step == 0) return false;
    SelectZoomText(step);
    OnZoomSelChange();
    return true;
}

// The zoom is 0 only without a selection. If "Page Width" yields 120, no entry matches and it
// stays selected; if it yields 100, the selection moves to "100%".
void Zam_COptionBar::OnZoomSelChange() {
    const int zoom = GetZoomPercent();
    if (zoom <= 0) return;
    if (m_pFrame) m_pFrame->GetClient().SetViewZoom(zoom);
    SelectZoomText(zoom);
}

void Zam_COptionBar::OnZoomEntered() {
    // Reads the edit field, not the selected entry: "120" applies 120, "20" applies 50.
    const int zoom = Clamp(LeadingNumber(m_pZoom->currentText()));
    if (m_pFrame) m_pFrame->GetClient().SetViewZoom(zoom);
    SelectZoomText(zoom);
}

void Zam_COptionBar::OnFilterSelChange() {
    if (m_pFrame && m_pFilter->currentIndex() >= 0) m_pFrame->SetDisplayFilter(m_pFilter->currentIndex());
}

bool Zam_COptionBar::eventFilter(QObject* watched, QEvent* event) {
    if (m_pZoom && watched == m_pZoom->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnZoomEntered();
            return true;
        }
    }
    return CToolBarEx::eventFilter(watched, event);
}

void Zam_COptionBar::changeEvent(QEvent* event) {
    CToolBarEx::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && m_pZoom) m_pZoom->setEnabled(isEnabled());
}
