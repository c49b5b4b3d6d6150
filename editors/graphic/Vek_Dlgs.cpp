/*
 * Builds the editor's small dialogs and moves their values between public members and controls.
 * The caller sets the members before showing a dialog, showEvent copies them into the controls,
 * and accept copies them back before it closes the dialog; cancelling skips that copy. Where input
 * can be refused, accept shows a message and returns without closing. The layout dialog does both
 * directions in UpdateData and also uses a context, copied at construction, to work out a fitting
 * zoom and to disable what does not apply to the active view.
 */
#include "editors/graphic/Vek_Dlgs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

#include "editors/graphic/Vek_DebugTexts.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/usermsg/UserMessages.h"

namespace {

// OK and Cancel in a row under `layout`.
void AddOkCancel(QDialog& dialog, QBoxLayout& layout) {
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout.addLayout(row);
    // The slot is virtual, so OK runs the accept override of the dialog at hand, with its reading
    // and checks, and not just the plain closing of QDialog.
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

// The validator hinders typing letters but still lets unfinished text such as an empty edit or a
// lone minus sign stand, so ReadInt has to check again.
QLineEdit* NumberEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new QIntValidator(edit));
    return edit;
}

// The integer of an edit as the data exchange reads it; false when it is
// no number (the class library's message, and the dialog stays).
bool ReadInt(QLineEdit& edit, int& value) {
    bool ok = false;
    // Spaces around the number are dropped, so " 42 " reads as 42. Empty text and numbers too
    // large for an int fail, and `value` then keeps what it had.
    const int read = edit.text().trimmed().toInt(&ok);
    if (!ok) {
        plat::usermsg::MessageBox("Please enter an integer.", "Vek");
        edit.setFocus();
        return false;
    }
    value = read;
    return true;
}

}  // namespace

// ---- Description -----------------------------------------------------------------

Vek_CDlgDescriptor::Vek_CDlgDescriptor(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Description"));
    m_pEdit = new QPlainTextEdit(this);
    m_pEdit->setObjectName(QStringLiteral("Edit534"));
    plat::codepage::Guard(m_pEdit);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setObjectName(QStringLiteral("ButtonOK"));
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pCancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    // At this smallest size the edit is still 280 by 150, and Cancel starts at x 200, clear of OK
    // at x 30.
    setMinimumSize(300, 200);
    resize(360, 240);
}

void Vek_CDlgDescriptor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_pEdit->setPlainText(m_strDescription);
    // A read-only description can be seen but not stored: with OK disabled, Cancel is the button
    // left to close the dialog.
    m_pEdit->setEnabled(!m_bReadOnly);
    m_pOk->setEnabled(!m_bReadOnly);
}

// Leaves 20 pixels to the right of the edit and 50 below it for the buttons. At 360 by 240 the
// edit is 340 by 190 and both buttons sit at y 210, with Cancel at x 260.
void Vek_CDlgDescriptor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int cx = event->size().width();
    const int cy = event->size().height();
    m_pEdit->setGeometry(0, 0, cx - 20, cy - 50);
    m_pOk->move(30, cy - 30);
    m_pCancel->move(cx - 100, cy - 30);
}

void Vek_CDlgDescriptor::accept() {
    m_strDescription = plat::codepage::PlainText(*m_pEdit->document());
    QDialog::accept();
}

// ---- One number: go to line, tab size ------------------------------------------------

Vek_CDlgNumber::Vek_CDlgNumber(const QString& caption, const QString& label, int editId, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pEdit = NumberEdit(this, QStringLiteral("Edit%1").arg(editId));
    form->addRow(label, m_pEdit);
    layout->addLayout(form);
    AddOkCancel(*this, *layout);
}

void Vek_CDlgNumber::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_pEdit->setText(QString::number(m_nValue));
    // Selected as a whole so that typing replaces the old number.
    m_pEdit->selectAll();
}

void Vek_CDlgNumber::accept() {
    // ReadInt has already shown its message when it fails; the dialog stays open and m_nValue is
    // unchanged.
    if (ReadInt(*m_pEdit, m_nValue)) QDialog::accept();
}

// Callers use m_nLine, which is a reference to the base's m_nValue, so the base's exchange serves
// it without further code. Vek_CDlgSettings does the same with m_nTabSize.
Vek_CDlgGotoLine::Vek_CDlgGotoLine(QWidget* parent)
    : Vek_CDlgNumber(QStringLiteral("Go To Line"), QStringLiteral("Line Number:"), IDC_LINE, parent) {}

Vek_CDlgSettings::Vek_CDlgSettings(QWidget* parent)
    : Vek_CDlgNumber(QStringLiteral("Tab Setting"), QStringLiteral("Tab size:"), IDC_TAB, parent) {}

// ---- Jump label --------------------------------------------------------------------

Vek_CDlgJump::Vek_CDlgJump(const QStringList& labels, QWidget* parent) : QDialog(parent), m_labels(labels) {
    setWindowTitle(QStringLiteral("Jump Label"));
    auto* layout = new QVBoxLayout(this);
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("Edit535"));
    plat::codepage::Guard(m_pEdit);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("List536"));
    layout->addWidget(m_pEdit);
    layout->addWidget(m_pList);
    AddOkCancel(*this, *layout);
    connect(m_pList, &QListWidget::currentTextChanged, m_pEdit, &QLineEdit::setText);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The text must be in the edit before accept is called, since accept takes the label from
        // there.
        m_pEdit->setText(item->text());
        accept();
    });
}

void Vek_CDlgJump::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_pEdit->setText(m_strLabel);
    m_pList->clear();
    m_pList->addItems(m_labels);
}

void Vek_CDlgJump::accept() {
    const QString label = m_pEdit->text();
    // A space anywhere, also at the start or end, refuses the label: "L 1" shows the message, and
    // m_strLabel keeps its old value.
    if (label.contains(u' ')) {
        plat::usermsg::MessageBox(Vek_DebugStr(VEK_IDS_INVALID_LABEL), "Vek");
        return;
    }
    m_strLabel = label;
    QDialog::accept();
}

// ---- Paste special -----------------------------------------------------------------

Vek_CDlgPasteSpecial::Vek_CDlgPasteSpecial(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Paste Special"));
    auto* layout = new QVBoxLayout(this);
    m_pGroup = new QButtonGroup(this);
    const struct {
        int id;
        const char* text;
    } radios[] = {{528, "&Before selection"}, {529, "&After selection"}, {530, "&Parallel"}};
    // The button id is the index 0 to 2, which must match kBefore, kAfter and kParallel, because
    // m_nWhere is stored and restored as that id. The ids 528 to 530 only go into the object
    // names.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(radios[i].text), this);
        radio->setObjectName(QStringLiteral("Radio%1").arg(radios[i].id));
        m_pGroup->addButton(radio, i);
        layout->addWidget(radio);
    }
    AddOkCancel(*this, *layout);
}

void Vek_CDlgPasteSpecial::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A value without a button is skipped, and no radio is checked for it.
    if (QAbstractButton* radio = m_pGroup->button(m_nWhere)) radio->setChecked(true);
}

void Vek_CDlgPasteSpecial::accept() {
    m_nWhere = m_pGroup->checkedId();
    QDialog::accept();
}

// ---- Rung comment --------------------------------------------------------------------

Vek_CDlgRungComment::Vek_CDlgRungComment(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Rung Comment"));
    auto* layout = new QVBoxLayout(this);
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("Edit507"));
    plat::codepage::Guard(m_pEdit);
    layout->addWidget(m_pEdit);
    AddOkCancel(*this, *layout);
}

void Vek_CDlgRungComment::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The edit holds at most 255 characters; a longer comment is cut when it is set, and OK then
    // stores the shortened text.
    m_pEdit->setMaxLength(kMaxLength);
    m_pEdit->setText(m_strComment);
}

void Vek_CDlgRungComment::accept() {
    m_strComment = m_pEdit->text();
    QDialog::accept();
}

// ---- Layout ------------------------------------------------------------------------------

Vek_CDlgLayout::Vek_CDlgLayout(const Vek_SLayoutContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
    setWindowTitle(QStringLiteral("Layout"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    const struct {
        int id;
        const char* text;
    } checks[] = {{IDC_LANGUAGE_BAR, "Language Toolbar"}, {IDC_STANDARD_BAR, "Standard Toolbar"},
                  {IDC_OPTION_BAR, "Option Toolbar"},     {IDC_STATUS_BAR, "Status bar"},
                  {IDC_DEBUG_BAR, "Debug Toolbar"},       {IDC_GRID, "Display grid"}};
    int row = 0;
    for (const auto& check : checks) {
        auto* box = new QCheckBox(QString::fromLatin1(check.text), this);
        AddControl(check.id, box);
        grid->addWidget(box, row++, 0);
    }
    auto* document = new QLabel(QStringLiteral("Document"), this);
    AddControl(IDC_DOCUMENT, document);
    grid->addWidget(document, 0, 1);
    auto* contacts = new QLabel(QStringLiteral("Contacts and coils:"), this);
    AddControl(IDC_CONTACTS_LABEL, contacts);
    grid->addWidget(contacts, 1, 1);
    m_pNaming = new QButtonGroup(this);
    int index = 0;
    for (auto [id, text] : {std::pair{IDC_NAME, "Name"}, {IDC_ALIAS, "Alias"}, {IDC_NAME_ALIAS, "Name + Alias"}}) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), this);
        AddControl(id, radio);
        // Group ids run from 0 in the order name, alias, both, while GetNamingMode of the views
        // counts the same choices from 1. `index` is already raised for the next line, so the
        // radios land in rows 2 to 4.
        m_pNaming->addButton(radio, index++);
        grid->addWidget(radio, 1 + index, 1);
    }
    auto* zoomLabel = new QLabel(QStringLiteral("Zoom:"), this);
    AddControl(IDC_ZOOM_LABEL, zoomLabel);
    grid->addWidget(zoomLabel, 0, 2);
    m_pZoom = new QButtonGroup(this);
    index = 0;
    for (auto [id, text] :
         {std::pair{IDC_ZOOM_200, "200%"}, {IDC_ZOOM_100, "100%"}, {IDC_ZOOM_50, "50%"}, {IDC_ZOOM_OTHER, "Other:"}}) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), this);
        AddControl(id, radio);
        // Ids 0 to 3 in this order; "Other:" has to stay last to match kZoomOther. It lands in row
        // 4, next to the edit for its value.
        m_pZoom->addButton(radio, index++);
        grid->addWidget(radio, index, 2);
    }
    for (QButtonGroup* group : {m_pNaming, m_pZoom}) group->setExclusive(true);
    // AddControl replaces the object name given here, so the edit is found as "Control523"; the
    // ratio edit likewise becomes "Control525".
    auto* other = NumberEdit(this, QStringLiteral("Edit523"));
    AddControl(IDC_ZOOM_VALUE, other);
    grid->addWidget(other, 4, 3);
    auto* ratioLabel = new QLabel(QStringLiteral("X/Y ratio:"), this);
    AddControl(IDC_RATIO_LABEL, ratioLabel);
    grid->addWidget(ratioLabel, 5, 1);
    auto* ratio = NumberEdit(this, QStringLiteral("Edit525"));
    AddControl(IDC_RATIO, ratio);
    grid->addWidget(ratio, 5, 2);
    auto* adjust = new QPushButton(QStringLiteral("Adjust"), this);
    AddControl(IDC_ADJUST, adjust);
    grid->addWidget(adjust, 5, 3);
    connect(adjust, &QPushButton::clicked, this, [this] { OnAdjust(); });
    AddOkCancel(*this, *layout);
}

void Vek_CDlgLayout::AddControl(int id, QWidget* widget) {
    widget->setObjectName(QStringLiteral("Control%1").arg(id));
    m_controls.emplace_back(id, widget);
}

// Gives null for an id that was not registered. Enable skips such ids, but UpdateData uses the
// result unchecked and casts it, so its ids must be registered with the matching widget type.
QWidget* Vek_CDlgLayout::Control(int id) const {
    for (const auto& [controlId, widget] : m_controls)
        if (controlId == id) return widget;
    return nullptr;
}

void Vek_CDlgLayout::Enable(std::initializer_list<int> ids, bool on) {
    for (int id : ids)
        if (QWidget* widget = Control(id)) widget->setEnabled(on);
}

bool Vek_CDlgLayout::UpdateData(bool save) {
    // The ratio is the profile's packed cell width in steps of 40.
    m_nRatio = (m_context.packedCellSize & 0xFFFF) / 40;
    const std::pair<int, int*> flags[] = {{IDC_LANGUAGE_BAR, &m_bLanguageBar}, {IDC_STANDARD_BAR, &m_bStandardBar},
                                          {IDC_OPTION_BAR, &m_bOptionBar},     {IDC_STATUS_BAR, &m_bStatusBar},
                                          {IDC_DEBUG_BAR, &m_bDebugBar},       {IDC_GRID, &m_bGrid}};
    auto* other = static_cast<QLineEdit*>(Control(IDC_ZOOM_VALUE));
    auto* ratio = static_cast<QLineEdit*>(Control(IDC_RATIO));
    if (!save) {
        for (auto [id, value] : flags) static_cast<QCheckBox*>(Control(id))->setChecked(*value != 0);
        for (auto [group, value] : {std::pair{m_pNaming, m_nNaming}, {m_pZoom, m_nZoom}}) {
            if (QAbstractButton* button = group->button(value)) {
                button->setChecked(true);
            } else if (QAbstractButton* checked = group->checkedButton()) {
                // An exclusive group does not let its checked button be unchecked, so the rule is
                // lifted for a moment. This is how a value such as -1 shows as no choice at all.
                group->setExclusive(false);
                checked->setChecked(false);
                group->setExclusive(true);
            }
        }
        other->setText(QString::number(m_nOtherZoom));
        ratio->setText(QString::number(m_nRatio));
        return true;
    }
    // Boxes and radios are stored before the numbers are checked, so after a false result some
    // members may already be new. Use the members only after true.
    for (auto [id, value] : flags) *value = static_cast<QCheckBox*>(Control(id))->isChecked() ? 1 : 0;
    m_nNaming = m_pNaming->checkedId();
    m_nZoom = m_pZoom->checkedId();
    // The other zoom must be an integer even when a fixed zoom is chosen. The ratio is read only
    // after the zoom passed, so at most one message appears.
    if (!ReadInt(*other, m_nOtherZoom) || !ReadInt(*ratio, m_nRatio)) return false;
    if (m_nRatio < 1 || m_nRatio > 5) {
        plat::usermsg::MessageBox("Please enter an integer between 1 and 5.", "Vek");
        ratio->setFocus();
        return false;
    }
    return true;
}

void Vek_CDlgLayout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    UpdateData(false);
    // Reads the controls straight back, so the members agree with what is shown. A choice of -1
    // survives this, as a group without a checked button reports -1.
    UpdateData(true);
    const int kind = m_context.viewKind;
    // These settings belong to LD views. An FBD view keeps the grid, the zoom and Adjust; the next
    // step takes those away as well when a text view is active.
    if (kind != 1) {
        Enable({IDC_DOCUMENT, IDC_NAME, IDC_ALIAS, IDC_NAME_ALIAS, IDC_RATIO, IDC_CONTACTS_LABEL, IDC_RATIO_LABEL}, false);
    }
    if (kind != 1 && kind != 2) {
        Enable({IDC_GRID, IDC_ZOOM_VALUE, IDC_ZOOM_200, IDC_ZOOM_100, IDC_ZOOM_50, IDC_ZOOM_OTHER, IDC_ZOOM_LABEL,
                IDC_ADJUST},
               false);
    }
    if (m_context.activeDocumentReadOnly) Enable({IDC_LANGUAGE_BAR}, false);
    Enable({IDC_DEBUG_BAR}, m_context.testMode);
    // Must come after the debug bar is set by test mode, or that would enable it again in full
    // screen. Disabled boxes keep their check mark and are still read by UpdateData, so the stored
    // bar settings survive OK.
    if (m_context.fullScreen) {
        Enable({IDC_OPTION_BAR, IDC_STATUS_BAR, IDC_LANGUAGE_BAR, IDC_STANDARD_BAR, IDC_DEBUG_BAR}, false);
    }
}

void Vek_CDlgLayout::OnAdjust() {
    if (m_context.viewKind == 1) {
        // A client width of 800 and a product of 1600 give 800 * 100 / 1600 = 50 percent. A
        // product of 0 leaves the other zoom as it is and avoids dividing by zero.
        const long b = m_context.ldWidthProduct;
        if (b != 0) m_nOtherZoom = int(long(m_context.clientWidth) * 100 / b);
    } else if (m_context.viewKind == 2 && m_context.fbdWidth != 0) {
        // A client width of 800 and a diagram width of 1000 give 0.8 * 250 + 350 = 550, and the
        // integer division by 12 makes 45. The width is a double, so the first division keeps its
        // fraction.
        m_nOtherZoom = int(std::floor(m_context.clientWidth / m_context.fbdWidth * 250 + 350)) / 12;
    }
    // The computed number counts only as the "Other:" zoom, so that radio is chosen before the
    // members go to the controls.
    m_nZoom = kZoomOther;
    UpdateData(false);
}

// Closes only when both numbers are valid; otherwise UpdateData has shown its message and set the
// focus to the edit concerned.
void Vek_CDlgLayout::accept() {
    if (UpdateData(true)) QDialog::accept();
}
