// The row dialog: one control per shown column, three to a line.
#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <cstring>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/server/Ruk_CDataServer.h"
#include "dictionary/db/Kejdb_Dialogs.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/Vok/Vok.h"
#include "platform/text/Text.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"

namespace {

// Ids are this base plus the position among the shown columns, so the sixth shown column, position
// 5, gets 2005. A hidden column uses up no id.
constexpr int kFirstControl = 2000;
// Position 2, the third shown column. accept relies on the same position when it tests for i == 2
// on tabs 1 and 2.
constexpr int kTypeControl = 2002;
constexpr int kDimensionControl = 2005;
// Button ids serve as object names. ControlById works by position in m_Controls, which holds combo
// boxes alone, so it does not return a button.
constexpr int kHookButton = 2006;
constexpr int kSelectTypeButton = 2076;
// Items of a choice column carry two extra values: whether the type is elementary, read by
// _IsInitValueAvailable, and its library reference, read by accept when the type changes.
constexpr int kElementaryRole = Qt::UserRole;
constexpr int kLibraryRole = Qt::UserRole + 1;

using kejdb_text::Q;
using kejdb_text::S;
using kejdb_text::T;

}  // namespace

Kejdb_CDlgRow::Kejdb_CDlgRow(const Kejdata_SDialogArgs& args, QWidget* parent)
    : QDialog(parent), Kejdb_CChecks(args) {
    // m_nTypeLibraryIndex counts all columns, hidden ones included, and goes to
    // _GetDataValueFromIndex, unlike the shown positions given to _GetDataValue. The numbers must
    // agree with the last entry of each DIC_CDlgType::LayoutOf row. A null node falls through to
    // the last branch, 4 or 16.
    const std::string grid = args.node ? args.node->m_strGridSource : std::string();
    if (grid == "Parameters of a function and FB") m_nTypeLibraryIndex = 12;
    else if (grid == "Fields for a structure") m_nTypeLibraryIndex = 6;
    else if (grid == "Array types") m_nTypeLibraryIndex = 7;
    else m_nTypeLibraryIndex = args.definedWords ? 4 : 16;
    setModal(true);
    CreateControls();
}

Kejdb_CDlgRow::~Kejdb_CDlgRow() = default;

// Gives null for a position outside the list, negative ones included. ControlById(0), for
// instance, asks for position -2000 and gets null, so callers test the pointer instead of the id.
QComboBox* Kejdb_CDlgRow::Control(int shown) const {
    return shown >= 0 && static_cast<size_t>(shown) < m_Controls.size() ? m_Controls[shown] : nullptr;
}

QComboBox* Kejdb_CDlgRow::ControlById(int id) const { return Control(id - kFirstControl); }

// Walks the columns once to build the controls, then connects the signals, then adds the buttons
// below the last line. m_Controls gets one entry per visible column, in column order, which is
// what lets the other methods use one index for control, field and value.
void Kejdb_CDlgRow::CreateControls() {
    const int32_t kind = m_Args.tab;
    // On tabs 1 and 2 without permission for internal state, three columns are restricted: the
    // type list loses the project's function blocks, the direction shows the internal text, and
    // retain is set to no.
    const bool internalRule = (kind == 1 || kind == 2) && !m_Args.internalStateAllowed;
    const std::string name = Kejdb_String(KEJDB_STR_NAME);
    const std::string type = Kejdb_String(KEJDB_STR_TYPE);
    const std::string direction = Kejdb_String(KEJDB_STR_DIRECTION);
    const std::string retain = Kejdb_String(KEJDB_STR_RETAIN);
    const std::string no = Kejdata_Host().GetString(KEJDATA_STR_NO);
    int shown = 0;
    int x = 5;
    int lineTop = 10;
    size_t index = 0;
    for (auto* field : m_Args.columns ? m_Args.columns->OfType<Ruk_CFieldInfo>() : std::vector<Ruk_CFieldInfo*>{}) {
        // Two counters run here. With the second column hidden, the third has at = 2 but shown =
        // 1, hence id 2001. The value and the old cell are found by at, the control by shown.
        const size_t at = index++;
        if (!field->m_bVisible) continue;
        Kejdata_CValue* value = _GetDataValueFromIndex(static_cast<int>(at));
        const Ruk_CFieldValue* oldCell =
            m_Args.oldCells && at < m_Args.oldCells->size() ? (*m_Args.oldCells)[at].get() : nullptr;
        // Starts a new line before positions 3, 6 and so on: lineTop goes 10, 40, 70, and x
        // returns to 5, which also drops any shift made for the type button.
        if (shown > 0 && shown % 3 == 0) {
            x = 5;
            lineTop += 30;
        }
        const int id = kFirstControl + shown;
        auto* label = new QLabel(Q(field->m_strTitle), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->setGeometry(x, lineTop + 3, 80, 20);
        if (plat::text::EqualsNoCase(field->m_strTitle, name) && value) setWindowTitle(Q(value->m_strText));
        auto* control = new QComboBox(this);
        control->setObjectName(QString::number(id));
        control->setGeometry(x + 90, lineTop, 120, 22);
        if (field->m_bHasChoices) {
            int widest = 0;
            const bool typeColumn = plat::text::EqualsNoCase(field->m_strTitle, type);
            for (auto* choice : field->m_Choices.OfType<Ruk_CParameter>()) {
                // Elementary types that come from a library are not offered, so a row that holds
                // one shows no selection.
                if (choice->m_bElementary && choice->m_bFromLibrary) continue;
                if (internalRule && typeColumn && choice->m_strSource == "Function blocks for a project") continue;
                control->addItem(Q(choice->m_strName));
                control->setItemData(control->count() - 1, choice->m_bElementary, kElementaryRole);
                control->setItemData(control->count() - 1, choice->m_lRefLibrary, kLibraryRole);
                widest = std::max(widest, QFontMetrics(control->font()).horizontalAdvance(Q(choice->m_strName)));
            }
            // Widens the drop-down for long names but never below the 120 of the control itself.
            // With edges of 18, a widest name of 250 gives 250 + 18 - 80 = 188, while one of 150
            // gives 88 and so stays at 120.
            const int edges = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                              style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            control->view()->setMinimumWidth(std::max(120, widest + edges - 80));
            // Changes what is shown, not the row. accept later sees that the text differs from the
            // stored one and writes it then.
            std::string selected = value ? value->m_strText : std::string();
            if (internalRule && plat::text::EqualsNoCase(field->m_strTitle, direction))
                selected = Kejdb_String(KEJDB_STR_INTERNAL);
            // findText gives -1 when no item matches exactly, which leaves the box with no
            // selection and an empty current text.
            control->setCurrentIndex(control->findText(Q(selected), Qt::MatchExactly));
            // The button takes x + 217 to x + 237. The extra 20 on x moves the next label to x +
            // 240, so the rest of the line shifts to make room.
            if (id == 2001 || id == kTypeControl) {
                m_pSelectType = new QPushButton("...", this);
                m_pSelectType->setObjectName(QString::number(kSelectTypeButton));
                // Without this, the button would become the default one when focused, and Enter
                // would open the selector instead of pressing OK.
                m_pSelectType->setAutoDefault(false);
                m_pSelectType->setGeometry(x + 90 + 120 + 7, lineTop + 5, 20, 22 - 5);
                connect(m_pSelectType, &QPushButton::clicked, this, [this] { OnBtnSelectType(); });
                x += 20;
            }
        } else {
            control->setEditable(true);
            plat::codepage::Guard(control);
            // Unlike the direction, this goes into the value at once, so in accept an untouched
            // field equals its stored text and skips the cell check.
            if (internalRule && plat::text::EqualsNoCase(field->m_strTitle, retain) && value) value->m_strText = no;
            control->setEditText(Q(value ? value->m_strText : std::string()));
        }
        // Either source is enough to block editing: the value's own flag or a lock on the matching
        // cell of the old row.
        if ((value && !value->m_bEnabled) || (oldCell && oldCell->m_bLocked)) control->setEnabled(false);
        // The initial value is the fifth shown column, id 2004. UpdateInitialValueControl and
        // accept use the literal position 4 for the same column, so the three must move together.
        if (kind == 1 && shown == 4) m_nInitialValueControl = id;
        m_Controls.push_back(control);
        x += 90 + 130;
        ++shown;
    }
    // Connected only after every control is filled. Earlier, setCurrentIndex and setEditText would
    // already fire the handlers, which look up other controls and, for the name, use m_pOk, not
    // yet created at this point.
    for (QComboBox* control : m_Controls) {
        const int id = control->objectName().toInt();
        if (id == kFirstControl && control->isEditable())
            connect(control, &QComboBox::editTextChanged, this, [this] { OnEditchangeCombo1(); });
        if (id == kDimensionControl && control->isEditable())
            connect(control, &QComboBox::editTextChanged, this, [this] { OnEditchangeComboVarDim(); });
        if (id == kTypeControl)
            connect(control, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeComboVarType(); });
    }
    // The height follows the last line: one line ends at 32 and gives 102, two lines end at 62 and
    // give 132.
    const int bottom = lineTop + 22;
    setFixedSize(715, bottom + 70);
    // A result of 0 means the hook function exists, so the button appears on tab 1 just in that
    // case.
    if (kind == 1 && ProHookExistFunction("ProHookEditVariable") == 0) {
        m_pHook = new QPushButton("...", this);
        m_pHook->setObjectName(QString::number(kHookButton));
        m_pHook->setGeometry(560, lineTop, 35, bottom - lineTop);
        connect(m_pHook, &QPushButton::clicked, this, [this] { OnHookEditVariable(); });
    }
    m_pOk = new QPushButton(T(Kejdb_String(KEJDB_STR_OK)), this);
    m_pOk->setObjectName("1");
    m_pOk->setDefault(true);
    m_pOk->setGeometry(200, bottom + 10, 75, 22);
    connect(m_pOk, &QPushButton::clicked, this, &Kejdb_CDlgRow::accept);
    m_pCancel = new QPushButton(T(Kejdb_String(KEJDB_STR_CANCEL)), this);
    m_pCancel->setObjectName("2");
    m_pCancel->setGeometry(400, bottom + 10, 75, 22);
    connect(m_pCancel, &QPushButton::clicked, this, &Kejdb_CDlgRow::reject);
    // Sets the starting state of OK. From then on OnEditchangeCombo1 keeps it in step with the
    // name.
    if (QComboBox* first = Control(0); first && first->isEditable() && first->currentText().isEmpty())
        m_pOk->setEnabled(false);
    if (kind == 1) UpdateInitialValueControl();
}

// Gives 1 when a row may have an initial value. On tab 1 that needs an elementary type and an
// empty dimension: an elementary type with 0..9 as dimension gives 0, and clearing the dimension
// gives 1 again. No selected type does not block it, and other tabs get 1 at once.
int Kejdb_CDlgRow::_IsInitValueAvailable() {
    if (m_Args.tab != 1) return 1;
    QComboBox* type = ControlById(kTypeControl);
    if (type && type->currentIndex() >= 0 && !type->currentData(kElementaryRole).toInt()) return 0;
    QComboBox* dimension = ControlById(kDimensionControl);
    return !dimension || dimension->currentText().isEmpty() ? 1 : 0;
}

// Keeps the answer in m_bInitValueAvailable, which accept reads to decide whether to set the
// initial value aside. The control also stays disabled if the value itself is, whatever the type
// and dimension say.
void Kejdb_CDlgRow::UpdateInitialValueControl() {
    m_bInitValueAvailable = _IsInitValueAvailable();
    if (QComboBox* initial = ControlById(m_nInitialValueControl)) {
        const Kejdata_CValue* value = _GetDataValue(4);
        initial->setEnabled(m_bInitValueAvailable && (!value || value->m_bEnabled));
    }
}

void Kejdb_CDlgRow::OnEditchangeCombo1() {
    if (QComboBox* name = ControlById(kFirstControl)) m_pOk->setEnabled(!name->currentText().isEmpty());
}
void Kejdb_CDlgRow::OnEditchangeComboVarDim() { UpdateInitialValueControl(); }
void Kejdb_CDlgRow::OnSelchangeComboVarType() {
    if (m_Args.tab == 1) UpdateInitialValueControl();
}

// The type sits in the third control on tabs 1 and 2 and in the second on tab 3; other tabs do
// nothing. A result of 1 takes over the chosen name, and a name absent from the list clears the
// selection.
void Kejdb_CDlgRow::OnBtnSelectType() {
    if (!m_Args.blockSelector) return;
    const int id = m_Args.tab == 1 || m_Args.tab == 2 ? kTypeControl : (m_Args.tab == 3 ? 2001 : 0);
    QComboBox* control = id ? ControlById(id) : nullptr;
    if (!control) return;
    std::string chosen = S(control->currentText());
    if (m_Args.blockSelector->Tuvy_ShowDialog(chosen, S(control->currentText()), nullptr, 0) == 1)
        control->setCurrentIndex(control->findText(Q(chosen), Qt::MatchExactly));
}

void Kejdb_CDlgRow::OnHookEditVariable() {
    std::string configuration;
    if (Ruk_CDataServer* server = Kejdata_Host().GetDataServer(); server && m_Args.node) {
        Ruk_CObList rows;
        server->DsGetAConfiguration(rows, m_Args.node->m_lContextReference1);
        if (auto* row = rows.GetAt<Ruk_CTConfiguration>(0)) configuration = row->m_Name;
    }
    sProHookVariable record;
    // The zero fill also ends the strings: copy writes at most size - 1 characters, 127 for the
    // name, so the byte at index 127 stays zero even when strncpy cuts a long text.
    std::memset(&record, 0, sizeof record);
    // Finds a control by column title, but only where the value is enabled. For a disabled column
    // it gives null, so its text is neither sent to the hook nor replaced afterwards.
    auto controlOf = [this](const std::string& title) -> QComboBox* {
        for (int i = 0; i < static_cast<int>(m_Controls.size()); ++i) {
            const Ruk_CFieldInfo* field = _GetFieldInfo(i);
            const Kejdata_CValue* value = _GetDataValue(i);
            if (field && value && value->m_bEnabled && plat::text::EqualsNoCase(field->m_strTitle, title))
                return m_Controls[static_cast<size_t>(i)];
        }
        return nullptr;
    };
    auto copy = [](char* out, size_t size, QComboBox* control) {
        if (control) std::strncpy(out, S(control->currentText()).c_str(), size - 1);
    };
    const std::string alias = Kejdata_Host().GetString(KEJDATA_STR_ALIAS);
    const std::string comment = Kejdata_Host().GetString(KEJDATA_STR_COMMENT);
    copy(record.name, 128, controlOf(Kejdb_String(KEJDB_STR_NAME)));
    copy(record.alias, 128, controlOf(alias));
    copy(record.comment, 255, controlOf(comment));
    // Any result other than 0 leaves the controls and the row as they were.
    if (ProHookEditVariable(configuration.c_str(), configuration.c_str(), 0, &record) != 0) return;
    auto setText = [](QComboBox* control, const std::string& text) {
        if (control && control->currentText() != Q(text)) control->setEditText(Q(text));
    };
    setText(controlOf(Kejdb_String(KEJDB_STR_NAME)), record.name);
    setText(controlOf(alias), record.alias);
    setText(controlOf(comment), record.comment);
    for (int i = 0; i < static_cast<int>(m_Controls.size()); ++i) {
        const Ruk_CFieldInfo* field = _GetFieldInfo(i);
        QComboBox* control = m_Controls[static_cast<size_t>(i)];
        if (!field) continue;
        if (plat::text::EqualsNoCase(field->m_strTitle, Kejdb_String(KEJDB_STR_TYPE))) {
            // The hook gives the type as a reference, so it is matched against the choices and
            // selected by name. If no choice has that reference, the present selection stays.
            for (auto* choice : field->m_Choices.OfType<Ruk_CParameter>())
                if (choice->m_lReference == record.type) control->setCurrentIndex(control->findText(Q(choice->m_strName)));
        } else if (field->m_strTitle == "()") {
            // The length applies to type 6 alone; for the others the column is emptied.
            setText(control, record.type == 6 ? std::to_string(record.stringLength) : std::string());
        } else if (plat::text::EqualsNoCase(field->m_strTitle, "Attribute") && (record.attribute == 1 || record.attribute == 2)) {
            control->setCurrentIndex(control->findText(record.attribute == 1 ? "Read" : "Write"));
        } else if (plat::text::EqualsNoCase(field->m_strTitle, Kejdb_String(KEJDB_STR_DIRECTION)) &&
                   (record.direction == 1 || record.direction == 2)) {
            control->setCurrentIndex(control->findText(record.direction == 1 ? "Input" : "Output"));
        }
    }
    // A hidden "Hook" column marks the row as edited by the hook.
    int index = 0;
    for (auto* field : m_Args.columns->OfType<Ruk_CFieldInfo>()) {
        Kejdata_CValue* value = _GetDataValueFromIndex(index++);
        // Text that is empty or not a number also reads as 0 and is marked, while a nonzero mark
        // is kept.
        if (!field->m_bVisible && value && plat::text::EqualsNoCase(field->m_strTitle, "Hook") &&
            std::atol(value->m_strText.c_str()) == 0)
            value->m_strText = "-1";
    }
    OnEditchangeCombo1();
}

// Checks and stores cell by cell, then checks the whole line, then closes. A failure returns with
// the dialog open. Cells that passed before it are already stored, so the next OK finds them
// unchanged and does not check them again.
void Kejdb_CDlgRow::accept() {
    const int32_t kind = m_Args.tab;
    std::string typeText;
    std::string asideText;
    bool aside = false;
    bool dimensionSeen = false;
    bool typeChanged = false;
    Kejdata_CValue* initialValue = nullptr;
    for (int i = 0; i < static_cast<int>(m_Controls.size()); ++i) {
        QComboBox* control = m_Controls[static_cast<size_t>(i)];
        Ruk_CFieldInfo* field = _GetFieldInfo(i);
        Kejdata_CValue* value = _GetDataValue(i);
        if (!field || !value) continue;
        // An initial value that does not apply is emptied for the line check and its text set
        // aside. After the check it comes back, unless the type changed. If the check fails, the
        // text is still in the control and is picked up from there at the next OK.
        if (i == 4 && !m_bInitValueAvailable) {
            if (value->m_bEnabled) {
                asideText = S(control->currentText());
                aside = true;
                initialValue = value;
                value->m_strText.clear();
            }
            continue;
        }
        std::string text = S(control->currentText());
        const bool isType = (kind == 1 || kind == 2) && i == 2;
        // Taken before the test for unchanged text, because the checks of later columns need the
        // type even when it was not edited.
        if (isType) typeText = text;
        const bool isDimension = field->m_lCheckKind == 15;
        if (isDimension) dimensionSeen = true;
        if (text == value->m_strText) continue;
        int result = 0;
        // Check kind 15 marks a dimension. A changed type goes through it too if a dimension
        // column stood earlier in the row; other choice columns skip ControlCell.
        if (isDimension || (isType && dimensionSeen)) result = ControlCell(text, 15, typeText);
        else if (!field->m_bHasChoices) result = ControlCell(text, static_cast<int>(field->m_lCheckKind), typeText);
        if (result != 0) {
            control->setFocus();
            return;
        }
        value->m_strText = text;
        if (field->m_bHasChoices) {
            // A choice is stored twice, as text and as the reference belonging to it, so both must
            // be updated together.
            value->m_lValue = field->GetParameterReference(text);
            if (isType) {
                typeChanged = true;
                if (Kejdata_CValue* library = _GetDataValueFromIndex(m_nTypeLibraryIndex))
                    library->m_lValue = control->currentData(kLibraryRole).toInt();
            }
        }
    }
    if (_ControlLine() != 0) return;
    if (aside && initialValue) initialValue->m_strText = typeChanged ? std::string() : asideText;
    m_pChecker.reset();
    EmptyControls();
    QDialog::accept();
}

// Drops the library references from the items. accept reads them when storing a changed type, so
// this has to run after that loop.
void Kejdb_CDlgRow::EmptyControls() {
    for (QComboBox* control : m_Controls)
        for (int i = 0; i < control->count(); ++i) control->setItemData(i, QVariant(), kLibraryRole);
}

void Kejdb_CDlgRow::reject() {
    EmptyControls();
    QDialog::reject();
}
