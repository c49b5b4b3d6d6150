/*
 * Builds and runs the chart editor's modal questions: a name picker, a rename box, a save prompt
 * and a layout page. The picker keeps its edit and its list in step through change signals, with
 * one flag that stops each from answering the other. The rename box lets OK through only after the
 * shared name check passes, and that check fetches its message text from an error file in the
 * language folder. The layout page is filled once from a set of values, enables its parts by mode,
 * and is read back through the same control numbers and radio indexes it was built with.
 */
#include "editors/sfc/Lyrsf_Dlgs.h"

#include <QPushButton>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "editors/sfc/Lyrsf_Strings.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/messages/ERR_Error.h"
#include "shared/settings/LanguageFolder.h"

namespace um = plat::usermsg;

namespace {

const char* CaptionOf(Lyrsf_CBddPicker::EKind kind) {
    switch (kind) {
    case Lyrsf_CBddPicker::kGoto: return "Goto a Step/Trans";
    case Lyrsf_CBddPicker::kJumpTo: return "Jump to a Step";
    default: return "Select a label";
    }
}

constexpr int kNameCheck = 2;

}  // namespace

Lyrsf_CBddPicker::Lyrsf_CBddPicker(EKind kind, const QStringList& names, QWidget* parent)
    : QDialog(parent), m_pEdit(new QLineEdit(this)), m_pList(new QListWidget(this)) {
    setWindowTitle(QString::fromLatin1(CaptionOf(kind)));
    m_pEdit->setObjectName(QStringLiteral("Edit529"));
    plat::codepage::Guard(m_pEdit);
    m_pList->setObjectName(QStringLiteral("List528"));
    m_pList->addItems(names);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pEdit);
    layout->addWidget(m_pList);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pEdit, &QLineEdit::textChanged, this, &Lyrsf_CBddPicker::OnEditChanged);
    connect(m_pList, &QListWidget::itemSelectionChanged, this, &Lyrsf_CBddPicker::OnSelectionChanged);
    // The double click copies the name itself instead of relying on the selection signal. If
    // typing "st" has already selected "Step1", clicking that row changes no selection, so the
    // edit would still hold "st" when the dialog closes.
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_strChosen = item->text();
        m_bCopying = true;
        m_pEdit->setText(m_strChosen);
        m_bCopying = false;
        accept();
    });
}

// Runs for typed text and for text set by the list handlers. The chosen text is stored before the
// flag is tested, so it follows the edit in both cases. Typing "step1" with "Step10" and "Step1"
// listed in that order selects "Step10", yet the chosen text stays "step1".
void Lyrsf_CBddPicker::OnEditChanged(const QString& text) {
    m_strChosen = text;
    if (m_bCopying) return;
    // The row changes below raise the selection signal; with the flag set, OnSelectionChanged
    // ignores it and does not overwrite what the user is typing.
    m_bCopying = true;
    // The old match is dropped first, so text that fits no name leaves the list without a
    // selection.
    m_pList->clearSelection();
    m_pList->setCurrentRow(-1);
    // Every string starts with the empty string, so without the isEmpty test clearing the edit
    // would select the first row.
    for (int i = 0; i < m_pList->count(); ++i)
        if (!text.isEmpty() && m_pList->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            m_pList->setCurrentRow(i);
            break;
        }
    m_bCopying = false;
}

// Copies the selected name into the edit. The flag keeps OnEditChanged from searching the list
// again, which could move the selection to an earlier name with the same beginning: picking
// "Step10" would jump back to "Step1".
void Lyrsf_CBddPicker::OnSelectionChanged() {
    if (m_bCopying) return;
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    if (selected.isEmpty()) return;
    m_strChosen = selected.front()->text();
    m_bCopying = true;
    m_pEdit->setText(m_strChosen);
    m_bCopying = false;
}

Lyrsf_CBddName::Lyrsf_CBddName(const QString& name, Ruk_IDataServerServices* server, QWidget* parent)
    : QDialog(parent), m_pEdit(new QLineEdit(name, this)), m_pServer(server) {
    setWindowTitle(QStringLiteral("Change Name"));
    m_pEdit->setObjectName(QStringLiteral("Edit540"));
    plat::codepage::Guard(m_pEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral(" New Name:"), this));
    layout->addWidget(m_pEdit);
    layout->addWidget(buttons);
    // QDialog::accept is virtual, so this connection reaches the override below and OK cannot get
    // round the name check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Without a server the check runs with none set on the checker. The checker works on a copy, so
// the caller's name stays unchanged.
int Lyrsf_CheckElementName(const std::string& name, Ruk_IDataServerServices* server, std::string& message) {
    DCR_CCtrInterface checker;
    if (server) checker.SetDataServer(server);
    message.clear();
    std::string checked = name;
    const int answer = checker.ControlCell(checked, std::string(), kNameCheck, message);
    // Only positive answers are looked up by number. For a negative answer the text the checker
    // left in the message stays, and it may be empty.
    if (answer > 0) message = Lyrsf_NameCheckMessage(answer);
    return answer;
}

std::string Lyrsf_NameCheckMessage(int number) {
    std::string folder, message;
    GetLanguageFolder(folder);
    ERR_CError errors;
    errors.SetErrorFilePath(folder + "/PyxTov.err");
    errors.GetModule06Text(number, message);
    return message;
}

// Returning without calling QDialog::accept keeps the dialog open for another try. The new name is
// stored only once both tests pass, so after Cancel it is still empty.
void Lyrsf_CBddName::accept() {
    std::string name = plat::codepage::GuardedBytes(m_pEdit->text());
    if (name.empty()) {
        um::MessageBox(Lyrsf_Str(LYRSF_IDS_NAME_EMPTY), Lyrsf_Str(LYRSF_IDS_APP_NAME), um::MB_OK);
        return;
    }
    std::string message;
    if (Lyrsf_CheckElementName(name, m_pServer, message) != 0) {
        // A refusal without text shows no box, but the name is still refused.
        if (!message.empty()) um::MessageBox(message, Lyrsf_Str(LYRSF_IDS_APP_NAME), um::MB_OK);
        return;
    }
    m_strName = plat::codepage::ToQString(name);
    QDialog::accept();
}

int Lyrsf_AskSaveModifications(const std::string& path) {
    return um::MessageBox("Save current modifications?", path, um::MB_YESNOCANCEL | um::MB_ICONWARNING);
}

// ---- Lyrsf_CDlgLayout -------------------------------------------------------------------

namespace {

struct CheckSpec {
    int id;
    const char* text;
};
const CheckSpec kBarChecks[] = {
    {556, "Main Toolbar"},  {557, "Sequential Function Chart Toolbar"}, {558, "Level 2 language Toolbar"},
    {569, "Option Toolbar"}, {514, "Status bar"}, {516, "Debug Toolbar"}, {525, "Break Points Toolbar"},
};

// Button ids 0 to 3 follow the order of the texts and are the indexes that ZoomOf and RadioOf use,
// so the three must change together. The ids passed in only name the widgets.
QButtonGroup* ZoomRadios(QWidget* parent, QLayout* layout, const int ids[4]) {
    auto* group = new QButtonGroup(parent);
    const char* texts[4] = {"200%", "100%", "50%", "Other:"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(texts[i]), parent);
        radio->setObjectName(QStringLiteral("Radio%1").arg(ids[i]));
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return group;
}

QSpinBox* Number(QWidget* parent, int minimum, int maximum, int value) {
    // The range comes before the value because a new spin box ends at 99: a zoom of 150 set first
    // would be cut to 99.
    auto* box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

}  // namespace

// The other value counts only for an index outside 0 to 2, including -1 for no radio checked. An
// entry of 20 then gives 50, and 400 gives 300.
int Lyrsf_CDlgLayout::ZoomOf(int radio, int other) {
    switch (radio) {
    case 0: return 200;
    case 1: return 100;
    case 2: return 50;
    default: return std::clamp(other, 50, 300);
    }
}

int Lyrsf_CDlgLayout::RadioOf(int zoom) { return zoom == 200 ? 0 : zoom == 100 ? 1 : zoom == 50 ? 2 : 3; }

Lyrsf_CDlgLayout::Lyrsf_CDlgLayout(const Values& v, const Enables& e, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Layout"));
    auto* layout = new QVBoxLayout(this);
    // Must stay in the order of kBarChecks, since the loop pairs value and check box by position.
    const int valuesOf[] = {v.mainBar, v.sfcBar, v.level2Bar, v.optionBar, v.statusBar, v.debugBar, v.breakpointsBar};
    for (size_t i = 0; i < std::size(kBarChecks); ++i) {
        auto* check = new QCheckBox(QString::fromLatin1(kBarChecks[i].text), this);
        check->setChecked(valuesOf[i] != 0);
        m_checks.emplace_back(kBarChecks[i].id, check);
        layout->addWidget(check);
    }
    m_pChartGroup = new QGroupBox(QStringLiteral("Workspace"), this);
    auto* chart = new QVBoxLayout(m_pChartGroup);
    auto* chartGrid = new QCheckBox(QStringLiteral("Display grid"), m_pChartGroup);
    chartGrid->setChecked(v.chartGrid != 0);
    m_checks.emplace_back(515, chartGrid);
    chart->addWidget(chartGrid);
    const int chartIds[4] = {517, 518, 519, 520};
    m_pChartZoom = ZoomRadios(m_pChartGroup, chart, chartIds);
    // An index outside 0 to 3, such as the default -1, leaves all radios unchecked, and GetValues
    // then reports -1 again.
    if (v.chartZoom >= 0 && v.chartZoom < 4) m_pChartZoom->button(v.chartZoom)->setChecked(true);
    m_pChartOther = Number(m_pChartGroup, 0, 9999, v.chartOtherZoom);
    chart->addWidget(m_pChartOther);
    layout->addWidget(m_pChartGroup);

    m_pLDGroup = new QGroupBox(QStringLiteral("Level 2 in LD"), this);
    auto* ld = new QVBoxLayout(m_pLDGroup);
    auto* ldGrid = new QCheckBox(QStringLiteral("Display grid"), m_pLDGroup);
    ldGrid->setChecked(v.ldGrid != 0);
    m_checks.emplace_back(570, ldGrid);
    ld->addWidget(ldGrid);
    const int ldIds[4] = {529, 532, 535, 538};
    m_pLDZoom = ZoomRadios(m_pLDGroup, ld, ldIds);
    if (v.ldZoom >= 0 && v.ldZoom < 4) m_pLDZoom->button(v.ldZoom)->setChecked(true);
    m_pLDOther = Number(m_pLDGroup, 0, 9999, v.ldOtherZoom);
    ld->addWidget(m_pLDOther);
    // These radios share a parent with the LD zoom radios. Separate button groups keep the two
    // choices independent; otherwise checking one would uncheck the other set.
    m_pContacts = new QButtonGroup(m_pLDGroup);
    const char* contacts[3] = {"Name", "Alias", "Name+Alias"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(contacts[i]), m_pLDGroup);
        m_pContacts->addButton(radio, i);
        ld->addWidget(radio);
    }
    if (v.contacts >= 0 && v.contacts < 3) m_pContacts->button(v.contacts)->setChecked(true);
    ld->addWidget(new QLabel(QStringLiteral("X/Y ratio:"), m_pLDGroup));
    m_pXYRatio = Number(m_pLDGroup, 0, 99, v.xyRatio);
    ld->addWidget(m_pXYRatio);
    // Adjust: the zoom at which the block's program fills the view, as
    // the other zoom.
    m_pAdjust = new QPushButton(QStringLiteral("Adjust"), m_pLDGroup);
    m_pAdjust->setObjectName(QStringLiteral("526"));
    ld->addWidget(m_pAdjust);
    // The callback is copied into the lambda because the enables may be gone by the time of the
    // click; whatever it refers to must still live then. It is asked anew at each click, and a
    // missing callback or a result of 0 or less changes nothing.
    connect(m_pAdjust, &QPushButton::clicked, this, [this, adjust = e.adjust] {
        const int zoom = adjust ? adjust() : 0;
        if (zoom <= 0) return;
        m_pLDOther->setValue(zoom);
        m_pLDZoom->button(3)->setChecked(true);
    });
    layout->addWidget(m_pLDGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The editing bars and the debug bars exclude each other by test mode. Disabled boxes keep the
    // state they were given, so GetValues hands it back unchanged.
    GetCheck(557)->setEnabled(!e.testMode);
    GetCheck(558)->setEnabled(!e.testMode && e.level2BarExists);
    GetCheck(516)->setEnabled(e.testMode);
    GetCheck(525)->setEnabled(e.testMode);
    // At most one of the two groups is enabled, and neither when the view is not the chart and the
    // cell is not LD.
    m_pChartGroup->setEnabled(e.chartView);
    m_pLDGroup->setEnabled(!e.chartView && e.ldCell);
}

// Gives null for an id that was never registered. The constructor and GetValues use the result
// untested, so each id they ask for must have been added to m_checks.
QCheckBox* Lyrsf_CDlgLayout::GetCheck(int id) const {
    for (const auto& [checkId, check] : m_checks)
        if (checkId == id) return check;
    return nullptr;
}

QRadioButton* Lyrsf_CDlgLayout::GetLDZoomRadio(int index) const {
    return qobject_cast<QRadioButton*>(m_pLDZoom->button(index));
}

QRadioButton* Lyrsf_CDlgLayout::GetChartZoomRadio(int index) const {
    return qobject_cast<QRadioButton*>(m_pChartZoom->button(index));
}

// Reads disabled controls too. Numbers come back within their spin box's range, so an X/Y ratio
// given as 120 returns as 99, while the other zooms are not yet limited to 50 to 300; ZoomOf does
// that.
Lyrsf_CDlgLayout::Values Lyrsf_CDlgLayout::GetValues() const {
    Values v;
    auto checked = [this](int id) { return GetCheck(id)->isChecked() ? 1 : 0; };
    v.mainBar = checked(556);
    v.sfcBar = checked(557);
    v.level2Bar = checked(558);
    v.optionBar = checked(569);
    v.statusBar = checked(514);
    v.debugBar = checked(516);
    v.breakpointsBar = checked(525);
    v.chartGrid = checked(515);
    v.ldGrid = checked(570);
    v.chartZoom = m_pChartZoom->checkedId();
    v.ldZoom = m_pLDZoom->checkedId();
    v.contacts = m_pContacts->checkedId();
    v.chartOtherZoom = m_pChartOther->value();
    v.ldOtherZoom = m_pLDOther->value();
    v.xyRatio = m_pXYRatio->value();
    return v;
}
