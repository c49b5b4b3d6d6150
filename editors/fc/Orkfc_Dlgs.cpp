/*
 * Builds the flow-chart editor's dialogs from Qt widgets in code, without form files. The
 * constructors fill and wire the controls, signal handlers keep the chosen number or name up to
 * date, and getters hand the result back after the dialog closes. Texts enter through Q and leave
 * through GuardedBytes, so callers deal in 8-bit strings. The layout dialog works on member values
 * instead: UpdateControls copies them to the controls and ReadControls copies them back, on OK and
 * before an adjustment. The sub-program dialog has an empty tree until Setup has queried the
 * database.
 */
#include "editors/fc/Orkfc_Dlgs.h"

#include <QCheckBox>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QRadioButton>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>

#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/text/Text.h"

namespace {

// The OK and Cancel buttons under the dialog's controls.
QDialogButtonBox* AddButtons(QDialog* dialog, QVBoxLayout* layout) {
    // The connection to QDialog::accept goes through the virtual call, so a dialog that overrides
    // accept, as the layout dialog does, has its override run on OK.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

// The dialogs show the chart's and the database's 8-bit texts.
QString Q(const std::string& text) { return plat::codepage::ToQString(text); }

// Tree nodes carry the item's number under this role, so it need not be parsed from the text; 0
// marks a category heading.
constexpr int kNumberRole = Qt::UserRole;

}  // namespace

// The number must stay in front of the first colon: the goto dialog gets its result by parsing
// this text back.
std::string Orkfc_ItemListText(const Orkfc_CItem& item) { return Orkfc_Format02(item.Number()) + ": " + item.GetName(); }

// ---- Connect to ------------------------------------------------------------------------------

Orkfc_CDlgConnectTo::Orkfc_CDlgConnectTo(const OrkfcItemList& items, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Connect to");
    auto* layout = new QVBoxLayout(this);
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName("527");
    m_pTree->setHeaderHidden(true);
    m_pText = new QLabel(this);
    m_pText->setObjectName("530");
    layout->addWidget(m_pTree);
    layout->addWidget(m_pText);
    AddButtons(this, layout);
    // The order of the headings is the index that the switch below assigns to root.
    QTreeWidgetItem* roots[5];
    const char* names[5] = {"Actions", "Tests", "SubProgs", "IOs", "Other"};
    for (int i = 0; i < 5; ++i) {
        roots[i] = new QTreeWidgetItem(m_pTree, QStringList{names[i]});
        roots[i]->setData(0, kNumberRole, 0);
    }
    for (const Orkfc_CItem* item : items) {
        // Stays -1 for kinds that are not offered, which the test after the switch skips.
        int root = -1;
        switch (item->Kind()) {
            case Orkfc_Kind::step: root = 0; break;
            case Orkfc_Kind::test: root = 1; break;
            case Orkfc_Kind::subProg: root = 2; break;
            case Orkfc_Kind::io: root = 3; break;
            case Orkfc_Kind::beginEnd:
                // The cast relies on the kind just tested. A begin symbol keeps root at -1 and is
                // left out; the other symbols of this kind go under "Other".
                if (!static_cast<const Orkfc_CBeginEnd*>(item)->IsBegin()) root = 4;
                break;
            default: break;
        }
        if (root < 0) continue;
        auto* node = new QTreeWidgetItem(roots[root], QStringList{Q(Orkfc_ItemListText(*item))});
        node->setData(0, kNumberRole, item->Number());
    }
    // A heading has no parent, so it empties the label and sets the number to 0, as does losing
    // the current node.
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        m_nNumber = node ? node->data(0, kNumberRole).toInt() : 0;
        m_pText->setText(node && node->parent() ? node->text(0) : QString());
    });
    // The first press of the double click has already made the node current, so m_nNumber belongs
    // to it. The test for 0 lets a double click on a heading unfold it without closing the dialog.
    connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*) {
        if (m_nNumber != 0) accept();
    });
}

// ---- Description -------------------------------------------------------------------------------

Orkfc_CDlgDescriptor::Orkfc_CDlgDescriptor(const std::string& text, bool readOnly, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Description");
    auto* layout = new QVBoxLayout(this);
    m_pEdit = new QPlainTextEdit(Q(text), this);
    plat::codepage::Guard(m_pEdit);
    m_pEdit->setObjectName("565");
    layout->addWidget(m_pEdit);
    m_pButtons = AddButtons(this, layout);
    // With OK disabled as well, a read-only description can only be left by rejecting the dialog,
    // so a caller that stores the text on acceptance writes nothing.
    if (readOnly) {
        m_pEdit->setEnabled(false);
        m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
    }
}

std::string Orkfc_CDlgDescriptor::GetText() const { return plat::codepage::GuardedBytes(plat::codepage::PlainText(*m_pEdit->document())); }

// ---- Rung comment ------------------------------------------------------------------------------

Orkfc_CDlgRungComment::Orkfc_CDlgRungComment(const std::string& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Rung Comment");
    auto* layout = new QVBoxLayout(this);
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName("566");
    // QLineEdit applies the limit to setText too: a longer comment passed in is cut to its first
    // 255 characters when it is shown.
    m_pEdit->setMaxLength(255);
    plat::codepage::Guard(m_pEdit);
    m_pEdit->setText(Q(text));
    layout->addWidget(m_pEdit);
    AddButtons(this, layout);
}

std::string Orkfc_CDlgRungComment::GetText() const { return plat::codepage::GuardedBytes(m_pEdit->text()); }

// ---- Jump label --------------------------------------------------------------------------------

Orkfc_CDlgJump::Orkfc_CDlgJump(const std::vector<std::string>& labels, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Jump Label");
    auto* layout = new QVBoxLayout(this);
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName("567");
    plat::codepage::Guard(m_pEdit);
    m_pList = new QListWidget(this);
    m_pList->setObjectName("568");
    for (const std::string& label : labels) m_pList->addItem(Q(label));
    layout->addWidget(m_pEdit);
    layout->addWidget(m_pList);
    AddButtons(this, layout);
    // The link runs one way: moving through the list overwrites the edit, while typing leaves the
    // list alone. GetLabel reads the edit, so a label that is not in the list can be entered as
    // well.
    connect(m_pList, &QListWidget::currentTextChanged, m_pEdit, &QLineEdit::setText);
    // The text is set again here because the line may already be current while the edit was typed
    // over; currentTextChanged is then not emitted and the typed text would win.
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* line) {
        m_pEdit->setText(line->text());
        accept();
    });
}

std::string Orkfc_CDlgJump::GetLabel() const { return plat::codepage::GuardedBytes(m_pEdit->text()); }

// ---- Goto ----------------------------------------------------------------------------------------

Orkfc_CGotoDlg::Orkfc_CGotoDlg(const OrkfcItemList& items, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Goto");
    auto* layout = new QVBoxLayout(this);
    m_pList = new QListWidget(this);
    m_pList->setObjectName("564");
    m_pText = new QLabel(this);
    m_pText->setObjectName("530");
    layout->addWidget(m_pList);
    layout->addWidget(m_pText);
    AddButtons(this, layout);
    // A flat list in the order of the items given. Unlike in the connect dialog, begin symbols are
    // listed too.
    for (const Orkfc_CItem* item : items)
        switch (item->Kind()) {
            case Orkfc_Kind::step:
            case Orkfc_Kind::test:
            case Orkfc_Kind::subProg:
            case Orkfc_Kind::io:
            case Orkfc_Kind::beginEnd: m_pList->addItem(Q(Orkfc_ItemListText(*item))); break;
            default: break;
        }
    // A line can stay current after it is deselected, hence the isSelected test; without a
    // selection the chosen text becomes empty and GetChosenNumber gives 0.
    auto choose = [this] {
        QListWidgetItem* line = m_pList->currentItem();
        m_strChosen = line && line->isSelected() ? plat::codepage::GuardedBytes(line->text()) : std::string();
        m_pText->setText(Q(m_strChosen));
    };
    connect(m_pList, &QListWidget::itemSelectionChanged, this, choose);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this, choose](QListWidgetItem*) {
        choose();
        accept();
    });
}

int32_t Orkfc_CGotoDlg::GetChosenNumber() const {
    // The first colon ends the number, so colons in the item's name do no harm. "07: Fill" gives
    // "07", which atoi reads as decimal 7; an empty choice has no colon and gives 0.
    const size_t colon = m_strChosen.find(':');
    if (colon == std::string::npos) return 0;
    return std::atoi(m_strChosen.substr(0, colon).c_str());
}

// ---- Layout ----------------------------------------------------------------------------------------

Orkfc_CDlgLayout::Orkfc_CDlgLayout(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Layout");
    auto* layout = new QVBoxLayout(this);
    // Pairs of object name and label. The order must match the flags arrays in UpdateControls and
    // ReadControls, which address the boxes by index; index 5, the grid, is also used by
    // SetTarget.
    const std::pair<int, const char*> checks[] = {{556, "Standard bar"}, {558, "Level 2 bar"},
                                                  {557, "Flow chart tools"}, {514, "Status bar"},
                                                  {569, "Option bar"}, {515, "Grid"}};
    for (int i = 0; i < 6; ++i) {
        m_checks[i] = new QCheckBox(checks[i].second, this);
        m_checks[i]->setObjectName(QString::number(checks[i].first));
        // The grid box is held back for the "Document" group below, whose layout takes it over as
        // a child of the group box.
        if (i < 5) layout->addWidget(m_checks[i]);
    }
    // The chart's grid and zoom.
    auto* document = new QGroupBox("Document", this);
    document->setObjectName("Document");
    auto* documentLayout = new QVBoxLayout(document);
    documentLayout->addWidget(m_checks[5]);
    const char* zooms[] = {"200%", "100%", "50%", "Other:"};
    auto* chartZooms = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        m_choices[i] = new QRadioButton(zooms[i], document);
        chartZooms->addButton(m_choices[i]);
        m_choices[i]->setObjectName(QString::number(517 + i));
        documentLayout->addWidget(m_choices[i]);
    }
    m_pZoomEdit = new QLineEdit(document);
    m_pZoomEdit->setObjectName("521");
    // The validator mainly keeps letters out. The usable range, 50 to 300, is applied by
    // ZoomOfChoice, and the edit may also be left empty.
    m_pZoomEdit->setValidator(new QIntValidator(0, 100000, m_pZoomEdit));
    documentLayout->addWidget(m_pZoomEdit);
    layout->addWidget(document);
    // The LD code's settings.
    auto* ladder = new QGroupBox("Level 2 in LD", this);
    ladder->setObjectName("Level2InLD");
    auto* ladderLayout = new QVBoxLayout(ladder);
    // The modes and the LD zooms are radio buttons with the same parent, which Qt would treat as
    // one exclusive set. A button group for each lets one mode and one zoom be checked together.
    auto* modes = new QButtonGroup(this);
    // The position of a text is the value of m_nLdMode: 0 name, 1 alias, 2 both.
    const char* modeTexts[] = {"Name", "Alias", "Name+Alias"};
    for (int i = 0; i < 3; ++i) {
        m_modes[i] = new QRadioButton(modeTexts[i], ladder);
        m_modes[i]->setObjectName(QString::number(522 + i));
        modes->addButton(m_modes[i]);
        ladderLayout->addWidget(m_modes[i]);
    }
    m_pLdGrid = new QCheckBox("Grid", ladder);
    m_pLdGrid->setObjectName("570");
    ladderLayout->addWidget(m_pLdGrid);
    auto* ldZooms = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        m_ldChoices[i] = new QRadioButton(zooms[i], ladder);
        // The names run 529, 532, 535, 538, in steps of three, unlike the consecutive ones of the
        // chart's zooms.
        m_ldChoices[i]->setObjectName(QString::number(529 + 3 * i));
        ldZooms->addButton(m_ldChoices[i]);
        ladderLayout->addWidget(m_ldChoices[i]);
    }
    m_pLdZoomEdit = new QLineEdit(ladder);
    m_pLdZoomEdit->setObjectName("541");
    m_pLdZoomEdit->setValidator(new QIntValidator(0, 100000, m_pLdZoomEdit));
    ladderLayout->addWidget(m_pLdZoomEdit);
    auto* ratio = new QLabel("X/Y ratio:", ladder);
    ladderLayout->addWidget(ratio);
    m_pRatioEdit = new QLineEdit(ladder);
    m_pRatioEdit->setObjectName("543");
    m_pRatioEdit->setValidator(new QIntValidator(0, 100, m_pRatioEdit));
    ratio->setBuddy(m_pRatioEdit);
    ladderLayout->addWidget(m_pRatioEdit);
    m_pAdjust = new QPushButton("Adjust", ladder);
    m_pAdjust->setObjectName("526");
    // Push buttons in a QDialog are auto-default; switched off here so that Enter does not press
    // Adjust in place of OK.
    m_pAdjust->setAutoDefault(false);
    ladderLayout->addWidget(m_pAdjust);
    connect(m_pAdjust, &QPushButton::clicked, this, [this] { OnAdjust(); });
    layout->addWidget(ladder);
    AddButtons(this, layout);
}

void Orkfc_CDlgLayout::SetTarget(Target target) {
    // Without a target the controls keep the state they have. Otherwise one group is enabled and
    // the other disabled; the five bar check boxes are not touched.
    if (target == Target::none) return;
    const bool chart = target == Target::chart, ladder = target == Target::ladder;
    m_checks[5]->setEnabled(chart);
    for (QRadioButton* choice : m_choices) choice->setEnabled(chart);
    m_pZoomEdit->setEnabled(chart);
    // A control added to the LD group must be entered here too, or it stays enabled while the
    // chart is the target.
    QWidget* ld[] = {m_modes[0], m_modes[1], m_modes[2], m_pLdGrid, m_ldChoices[0], m_ldChoices[1],
                     m_ldChoices[2], m_ldChoices[3], m_pLdZoomEdit, m_pRatioEdit, m_pAdjust};
    for (QWidget* control : ld) control->setEnabled(ladder);
}

// Zooms the LD cells so that the program's width fills the client width.
void Orkfc_CDlgLayout::OnAdjust() {
    // Read first, so that the ratio just typed is used and the UpdateControls at the end does not
    // throw away other changes not yet confirmed.
    ReadControls();
    int32_t width = 0, cells = 0;
    // The size callback may be unset or report failure, and zero cells or a zero ratio would
    // divide by zero; in these cases the zoom stays as read.
    if (m_ldSize && m_ldSize(width, cells) && cells > 0 && m_nRatio > 0) {
        m_nLdZoomChoice = 3;
        // The divisor is the program's width at 100%, with a cell ratio * 40 wide. A width of 800,
        // ratio 2 and 7 cells give 80000 / 560 = 142, rounded down so that the program still fits.
        // The result is not clamped here.
        m_nLdZoom = width * 100 / (m_nRatio * 40 * cells);
    }
    UpdateControls();
}

// The value counts just for "Other" and for -1, no choice: 20 becomes 50, 500 becomes 300, and the
// 0 read from an empty edit becomes 50.
int Orkfc_CDlgLayout::ZoomOfChoice(int choice, int value) {
    switch (choice) {
        case 0: return 200;
        case 1: return 100;
        case 2: return 50;
        default: return std::clamp(value, 50, 300);
    }
}

// Not a strict inverse of ZoomOfChoice: an "Other" zoom of 100 comes back as choice 1, while 75
// gives 3.
int Orkfc_CDlgLayout::ChoiceOfZoom(int zoom) { return zoom == 200 ? 0 : zoom == 100 ? 1 : zoom == 50 ? 2 : 3; }

void Orkfc_CDlgLayout::UpdateControls() {
    int* flags[] = {&m_bStandardBar, &m_bLevel2Bar, &m_bToolsBar, &m_bStatusBar, &m_bOptionBar, &m_bGrid};
    for (int i = 0; i < 6; ++i) m_checks[i]->setChecked(*flags[i] != 0);
    // Qt ignores setChecked(false) on the checked button of an exclusive group; the check moves
    // when the loop reaches the chosen button. A choice of -1 therefore leaves the group as it
    // was.
    for (int i = 0; i < 4; ++i) m_choices[i]->setChecked(i == m_nZoomChoice);
    m_pZoomEdit->setText(QString::number(m_nZoom));
    m_pLdGrid->setChecked(m_bLdGrid != 0);
    for (int i = 0; i < 3; ++i) m_modes[i]->setChecked(i == m_nLdMode);
    for (int i = 0; i < 4; ++i) m_ldChoices[i]->setChecked(i == m_nLdZoomChoice);
    m_pLdZoomEdit->setText(QString::number(m_nLdZoom));
    m_pRatioEdit->setText(QString::number(m_nRatio));
}

void Orkfc_CDlgLayout::ReadControls() {
    int* flags[] = {&m_bStandardBar, &m_bLevel2Bar, &m_bToolsBar, &m_bStatusBar, &m_bOptionBar, &m_bGrid};
    for (int i = 0; i < 6; ++i) *flags[i] = m_checks[i]->isChecked() ? 1 : 0;
    // Reset to -1 so that a group without a checked button is reported as no choice. The LD mode
    // below has no such reset and keeps its former value.
    m_nZoomChoice = -1;
    for (int i = 0; i < 4; ++i)
        if (m_choices[i]->isChecked()) m_nZoomChoice = i;
    // toInt gives 0 for an empty edit. The number is read whichever zoom button is checked, so it
    // survives a switch to a fixed zoom.
    m_nZoom = m_pZoomEdit->text().toInt();
    m_bLdGrid = m_pLdGrid->isChecked() ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        if (m_modes[i]->isChecked()) m_nLdMode = i;
    m_nLdZoomChoice = -1;
    for (int i = 0; i < 4; ++i)
        if (m_ldChoices[i]->isChecked()) m_nLdZoomChoice = i;
    m_nLdZoom = m_pLdZoomEdit->text().toInt();
    m_nRatio = m_pRatioEdit->text().toInt();
}

void Orkfc_CDlgLayout::accept() {
    // Must come before the base call, so that the members are current once the dialog has ended.
    // Rejecting does not read the controls, but OnAdjust may have done so already; callers should
    // use the members after acceptance.
    ReadControls();
    QDialog::accept();
}

// ---- Select a sub-program ----------------------------------------------------------------------

Orkfc_CSelectSubProgDlg::Orkfc_CSelectSubProgDlg(const std::string& name, QWidget* parent)
    : QDialog(parent), m_strName(name) {
    setWindowTitle("Select a sub-program");
    auto* layout = new QVBoxLayout(this);
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName("527");
    m_pTree->setHeaderHidden(true);
    m_pText = new QLabel(Q(name), this);
    m_pText->setObjectName("530");
    layout->addWidget(m_pTree);
    layout->addWidget(m_pText);
    AddButtons(this, layout);
    // Losing the current node keeps the last name, so m_strName holds the name passed in until a
    // line becomes current.
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (!node) return;
        m_strName = plat::codepage::GuardedBytes(node->text(0));
        m_pText->setText(node->text(0));
    });
    connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*) { accept(); });
}

void Orkfc_CSelectSubProgDlg::Setup(Ruk_CDataServer* server, int32_t resource, int32_t pou) {
    // Without a server or when the query fails, the tree stays empty and the name passed in is
    // kept.
    if (!server) return;
    Ruk_CObList rows;
    if (!server->DsGetPOUsAndFather(rows, resource)) return;
    constexpr int32_t kProgram = 1;
    constexpr int32_t kFlowChart = 7;
    QTreeWidgetItem* current = nullptr;
    // A copy, because the tree's handler overwrites m_strName whenever a line becomes current.
    const std::string name = m_strName;
    for (const Ruk_CPOUAndFather* row : rows.OfType<Ruk_CPOUAndFather>()) {
        // Keeps the flow-chart programs whose direct father is the given POU; deeper descendants
        // are not listed.
        if (row->m_RefPOUtype != kProgram || row->m_RefLanguage != kFlowChart || row->m_ProgramsRefFather != pou)
            continue;
        auto* node = new QTreeWidgetItem(m_pTree, QStringList{Q(row->m_Name)});
        if (plat::text::EqualsNoCase(row->m_Name, name)) current = node;
    }
    // Done after the loop, and through the handler: the stored name takes the database's spelling,
    // so "fill" becomes "FILL" if the row is named so. Without a match nothing is preselected
    // here.
    if (current) m_pTree->setCurrentItem(current);
    m_pTree->setFocus();
}
