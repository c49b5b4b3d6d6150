/*
 * Turns a choice or text in an editable combo box into a zoom between 50 and 300, emits it with
 * zoomRequested and writes it to the profile. A picked entry goes through GetZoom and ApplyZoom,
 * typed text through ApplyTypedZoom; both end in ShowZoom, which puts the number in the box and
 * stores it. ZoomIn and ZoomOut look the current zoom up in a table of steps and apply the entry
 * found there. CreateWith has to succeed first, as the box does not exist before it.
 */
#include "editors/graphic/Vek_COptionBar.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <algorithm>

#include "platform/profile/Profile.h"

namespace {

const char* const kZoomEntries[] = {"300%", "200%", "150%", "100%", "75%", "50%", "Page Width", "Selection"};
// These three are positions in kZoomEntries, so reordering the entries means changing them too;
// GetZoom tells the two fitted entries from the fixed ones by index, not by text.
constexpr int kDefaultEntry = 3;
constexpr int kPageWidthEntry = 6;
constexpr int kSelectionEntry = 7;
// The zoom of an IL or ST view, which fits no page: the smallest step.
constexpr int kTextViewZoom = 50;

int Clamp(int zoom) { return std::clamp(zoom, 50, 300); }

// The leading digits of a text (0 without any).
int LeadingNumber(const QString& text) {
    int value = 0;
    for (QChar c : text) {
        if (!c.isDigit()) break;
        value = value * 10 + c.digitValue();
        // Keeps long digit runs from overflowing: value is at most 100000 before a round, so at
        // most 1000009 after it, and Clamp brings that to 300.
        if (value > 100000) break;
    }
    return value;
}

// The steps of ZoomIn and ZoomOut: for a current zoom the next larger and
// smaller fixed entries (nullptr: none).
struct Step {
    int from, to;
    const char* in;
    const char* out;
};
// The ranges cover 0 and 50 to 300 without a gap. Values between two entries come from a fitted
// zoom: 120 falls in 101 to 149, so in gives 150% and out 100%.
const Step kSteps[] = {
    {0, 0, "50%", nullptr},      {50, 50, "75%", nullptr},    {51, 74, "75%", "50%"},
    {75, 75, "100%", "50%"},     {76, 99, "100%", "75%"},     {100, 100, "150%", "75%"},
    {101, 149, "150%", "100%"},  {150, 150, "200%", "100%"},  {151, 199, "200%", "150%"},
    {200, 200, "300%", "150%"},  {201, 299, "300%", "200%"},  {300, 300, nullptr, "200%"},
};

const Step* StepOf(int zoom) {
    for (const Step& s : kSteps)
        if (zoom >= s.from && zoom <= s.to) return &s;
    return nullptr;
}

}  // namespace

Vek_COptionBar::Vek_COptionBar(QWidget* parent) : CToolBarEx(parent) {}

int Vek_COptionBar::Create(QWidget* frame) {
    return CreateWith(frame, 105, QStringLiteral("Option"), {868, 0}, {871, 872, 915, 916});
}

int Vek_COptionBar::CreateWith(QWidget* frame, int resourceId, const QString& title, const std::vector<int>& leading,
                               const std::vector<int>& trailing) {
    if (!CToolBarEx::Create(frame, resourceId, title, leading)) return 0;
    m_pZoomBox = new QComboBox(this);
    m_pZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    m_pZoomBox->setEditable(true);
    m_pZoomBox->setFixedWidth(80);
    m_pZoomBox->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    for (const char* entry : kZoomEntries) m_pZoomBox->addItem(QString::fromLatin1(entry));
    m_pZoomBox->setCurrentIndex(kDefaultEntry);
    LimitTypedText(m_pZoomBox, 4);
    m_pZoomBox->setInsertPolicy(QComboBox::NoInsert);
    addWidget(m_pZoomBox);
    if (auto* f = qobject_cast<CSpawnMDIFrameWnd*>(frame)) {
        for (int id : trailing) {
            addSeparator();
            addAction(f->GetCommandAction(id));
        }
    }
    connect(m_pZoomBox, qOverload<int>(&QComboBox::activated), this, [this] { ApplyZoom(); });
    connect(m_pZoomBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { ApplyTypedZoom(); });
    return 1;
}

int Vek_COptionBar::GetZoom() const {
    const int index = m_pZoomBox ? m_pZoomBox->currentIndex() : -1;
    if (index < 0) return 0;
    if (index == kPageWidthEntry || index == kSelectionEntry) return FittedZoom(index == kPageWidthEntry);
    // Free text in the box differs from the entry that is still current and counts as no zoom:
    // with 100% current and 120% typed the answer is 0.
    if (m_pZoomBox->currentText() != m_pZoomBox->itemText(index)) return 0;
    return Clamp(LeadingNumber(m_pZoomBox->itemText(index)));
}

int Vek_COptionBar::FittedZoom(bool pageWidth) const {
    return Clamp(m_fitter ? m_fitter(pageWidth) : kTextViewZoom);
}

void Vek_COptionBar::ApplyZoom() {
    const int zoom = GetZoom();
    if (zoom <= 0) return;
    emit zoomRequested(zoom);
    ShowZoom(zoom);
}

void Vek_COptionBar::ApplyTypedZoom() {
    const int zoom = Clamp(LeadingNumber(m_pZoomBox->currentText()));
    emit zoomRequested(zoom);
    ShowZoom(zoom);
}

void Vek_COptionBar::ShowZoom(int zoom) {
    const QString text = QStringLiteral("%1%").arg(zoom);
    for (int i = 0; i < m_pZoomBox->count(); ++i)
        if (m_pZoomBox->itemText(i).startsWith(text)) {
            m_pZoomBox->setCurrentIndex(i);
            break;
        }
    // A zoom without an entry of its own shows as text while the index stays: a page width of 130
    // reads 130% with entry 6 current, so GetZoom asks the fitter again.
    m_pZoomBox->setEditText(text);
    if (const char* section = ZoomSection(); section && !m_strProfile.empty())
        plat::profile::WriteString(m_strProfile, section, "Zoom", std::to_string(zoom));
}

void Vek_COptionBar::SelectStep(const char* text) {
    if (!text) return;
    const int index = m_pZoomBox->findText(QString::fromLatin1(text));
    if (index < 0) return;
    // setCurrentIndex does not emit activated, which is kept for the user's picks, so ApplyZoom is
    // called by hand.
    m_pZoomBox->setCurrentIndex(index);
    ApplyZoom();
}

void Vek_COptionBar::ZoomIn() {
    if (const Step* s = StepOf(GetZoom())) SelectStep(s->in);
}

void Vek_COptionBar::ZoomOut() {
    if (const Step* s = StepOf(GetZoom())) SelectStep(s->out);
}
