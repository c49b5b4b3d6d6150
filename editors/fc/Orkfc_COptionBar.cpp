/*
 * Turns what the user picks or types in the zoom box into a percentage between 50 and 300 and
 * announces it through zoomChosen. A list choice reaches OnSelectionChange and a typed value
 * OnTextEntered; both emit the signal and then call SetZoom, so the box shows the percentage that
 * was applied. ZoomIn and ZoomOut take the list path through Choose. The last zoom is remembered
 * as the fallback for the two fitting entries.
 */
#include "editors/fc/Orkfc_COptionBar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace {

// The order matters: kPageWidth and kSelection are indexes into this list, and Create preselects
// index 3, "100%". Choose looks entries up by their text, so the texts used in ZoomIn and ZoomOut
// must stay here too.
const char* const kEntries[] = {"300%", "200%", "150%", "100%", "75%", "50%", "Page Width", "Selection"};
constexpr int kPageWidth = 6;
constexpr int kSelection = 7;

int Limit(int value) { return std::clamp(value, Orkfc_COptionBar::kMinZoom, Orkfc_COptionBar::kMaxZoom); }

// The decimal number at the start of a text (0 without one).
int LeadingNumber(const QString& text) {
    // "75%" gives 7, then 75, and stops at the percent sign; "Page Width" gives 0. Stopping above
    // 100000 keeps the value at 1000009 or less, so a long row of digits cannot overflow.
    int value = 0;
    for (const QChar c : text) {
        if (!c.isDigit() || value > 100000) break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

}  // namespace

Orkfc_COptionBar::Orkfc_COptionBar(QWidget* parent) : CToolBarEx(parent) {}

bool Orkfc_COptionBar::Create(CSpawnMDIFrameWnd* frame) {
    if (!CToolBarEx::Create(frame, kResource, "Option", {845, 0})) return false;
    setObjectName(QString::number(kBarId));
    m_pZoomBox = new QComboBox(this);
    m_pZoomBox->setObjectName(QString::number(kZoomBoxId));
    m_pZoomBox->setEditable(true);
    m_pZoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_pZoomBox->setFixedWidth(80);
    m_bFilling = true;
    for (const char* entry : kEntries) m_pZoomBox->addItem(entry);
    m_pZoomBox->setCurrentIndex(3);
    m_bFilling = false;
    LimitTypedText(m_pZoomBox, 4);
    m_nLastZoom = 100;
    addWidget(m_pZoomBox);
    addSeparator();
    addAction(frame->GetCommandAction(840));
    addSeparator();
    addAction(frame->GetCommandAction(841));
    connect(m_pZoomBox, &QComboBox::activated, this, [this] { OnSelectionChange(); });
    // Enter in the box's text is a typed zoom, not a choice from the list.
    m_pZoomBox->lineEdit()->installEventFilter(this);
    return true;
}

bool Orkfc_COptionBar::eventFilter(QObject* watched, QEvent* event) {
    if (m_pZoomBox && watched == m_pZoomBox->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true keeps the key from the line edit, so the combo box does not treat Enter
        // as a choice from its list.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnTextEntered();
            return true;
        }
    }
    return CToolBarEx::eventFilter(watched, event);
}

int Orkfc_COptionBar::GetZoom() const {
    const int index = m_pZoomBox ? m_pZoomBox->currentIndex() : -1;
    // 0 means that there is no choice; a choice comes out within the limits.
    if (index < 0) return 0;
    int value = 0;
    if (index == kPageWidth || index == kSelection) {
        const auto& fit = index == kPageWidth ? m_fits.pageWidth : m_fits.selection;
        value = fit ? fit() : 0;
        if (value <= 0) value = m_nLastZoom;
    } else {
        value = LeadingNumber(m_pZoomBox->itemText(index));
    }
    return Limit(value);
}

void Orkfc_COptionBar::SetZoom(int percent) {
    // The percent sign is part of the search so that 30 does not match "300%".
    const QString prefix = QString::number(percent) + "%";
    const int index = m_pZoomBox->findText(prefix, Qt::MatchStartsWith);
    m_bFilling = true;
    if (index >= 0)
        m_pZoomBox->setCurrentIndex(index);
    else
        m_pZoomBox->setEditText(prefix);
    m_bFilling = false;
    m_nLastZoom = percent;
}

void Orkfc_COptionBar::Choose(const QString& entry) {
    // Setting the index in code does not emit activated, so the change is handled by hand.
    m_pZoomBox->setCurrentIndex(m_pZoomBox->findText(entry));
    OnSelectionChange();
}

void Orkfc_COptionBar::ZoomIn() {
    const int v = GetZoom();
    if (v >= kMaxZoom) return;
    // Goes to the next larger entry: 60 gives 75, 75 gives 100, and a fitted 87 also gives 100.
    Choose(v < 50 ? "50%" : v <= 74 ? "75%" : v < 100 ? "100%" : v < 150 ? "150%" : v < 200 ? "200%" : "300%");
}

void Orkfc_COptionBar::ZoomOut() {
    const int v = GetZoom();
    if (v <= kMinZoom) return;
    Choose(v > 300 ? "300%" : v > 200 ? "200%" : v > 150 ? "150%" : v > 100 ? "100%" : v >= 76 ? "75%" : "50%");
}

void Orkfc_COptionBar::OnSelectionChange() {
    if (m_bFilling) return;
    // Read before SetZoom moves the box: a "Page Width" that fits at 87 is announced as 87 and
    // then shown as "87%".
    const int percent = GetZoom();
    if (percent <= 0) return;
    emit zoomChosen(percent, true);
    SetZoom(percent);
}

void Orkfc_COptionBar::OnTextEntered() {
    // Text without a leading number counts as 0 and so becomes 50; "999" becomes 300.
    const int percent = Limit(LeadingNumber(m_pZoomBox->currentText()));
    emit zoomChosen(percent, false);
    SetZoom(percent);
}
