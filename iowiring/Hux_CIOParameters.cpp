/*
 * Shows the parameter values of one device instance as a table of four columns and lets the value
 * column be edited. The rows keep the order of the instance's values, so a row number is also the
 * index of its parameter throughout. Edits stay in the table cells: OnOk checks them all and only
 * then hands them over as the result, leaving the instance itself untouched. Position, size and
 * column widths are read when the dialog is built and written when it finishes.
 */
#include "iowiring/Hux_CIOParameters.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_Strings.h"
#include "platform/codepage/CodePage.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"

namespace usermsg = plat::usermsg;

namespace {

// The one column that can be edited, and the one OnOk reads back.
constexpr int kValueColumn = 1;
// A parameter shown that may not be changed.
constexpr int32_t kReadOnlyAccess = 3;
// The number that FormatText names "STRING".
constexpr int32_t kStringFormat = 7;
// Counted in bytes of the code page text, not in characters shown.
constexpr size_t kLongestString = 15;
// Position, size and column widths in section "DevParamDlg" of "Hux.ini".
constexpr const char* kSection = "DevParamDlg";
// In the order of the table's columns, since the loops index both with the same number.
constexpr const char* kColumnKeys[] = {"ColNameWidth", "ColValueWidth", "ColCommentWidth", "ColFormatWidth"};
// Serves as the default and as the floor: a stored width of 300 is opened at 440, one of 600 stays
// 600.
constexpr int kWidestDefault = 440;
constexpr int kHighestDefault = 220;
// The floor for widths read back from the settings, and the width of a column whose key is
// missing. Dragging in the header may go down to kNarrowestColumn.
constexpr int kSmallestColumn = 15;
constexpr int kNarrowestColumn = 10;

// Formats count from 1, so 7 reads entry 6, "STRING". A number outside 1 to 8 gives an empty text
// instead of reading past the table.
const char* FormatText(int32_t format) {
    static const char* const kTexts[] = {"WORD", "WORD (HEXA)", "LONG",   "LONG (HEXA)",
                                         "BOOLEAN", "CHARACTER", "STRING", "FLOAT"};
    return format >= 1 && format <= 8 ? kTexts[format - 1] : "";
}

}  // namespace

// The instance is held by reference and read again by the edit, default and OK handlers, so it
// must outlive the dialog and keep its list of values meanwhile.
Hux_CIOParameters::Hux_CIOParameters(const Hux_CDeviceInstance& instance, const std::string& folder, QWidget* parent)
    : QDialog(parent), m_Instance(instance), m_strFolder(folder) {
    setWindowTitle("I/O Parameters - " + plat::codepage::ToQString(instance.Name));
    auto* layout = new QVBoxLayout(this);
    m_pTable = new QTableWidget(static_cast<int>(instance.OemValues.size()), 4, this);
    m_pTable->setHorizontalHeaderLabels({"Name", "Value", "Comment", "Format"});
    m_pTable->horizontalHeader()->setMinimumSectionSize(kNarrowestColumn);
    m_pTable->verticalHeader()->hide();
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Names, values and comments are database texts; a value typed in keeps to the code page.
    m_pTable->setItemDelegate(new plat::codepage::GuardedDelegate(m_pTable));
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        const Hux_COemParameterValue& value = *instance.OemValues[static_cast<size_t>(row)];
        const std::string texts[] = {value.Name, value.Value, value.SingleTextLine, FormatText(value.RefFormat)};
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(plat::codepage::ToQString(texts[column]));
            item->setTextAlignment(Qt::AlignCenter);
            // A cell stays editable only in the value column of a parameter that may be changed.
            // The other cells lose the flag, so typing on them starts no editor.
            if (column != kValueColumn || value.RefAccess == kReadOnlyAccess)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_pTable->setItem(row, column, item);
        }
    }
    // A double click anywhere on a row edits its value.
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { _EditValue(row); });
    m_pTable->installEventFilter(this);
    layout->addWidget(m_pTable);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* defaults = buttons->addButton("Default", QDialogButtonBox::ResetRole);
    layout->addWidget(buttons);
    connect(defaults, &QPushButton::clicked, this, &Hux_CIOParameters::OnDefault);
    connect(buttons, &QDialogButtonBox::accepted, this, &Hux_CIOParameters::OnOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // QDialog sends finished for OK and Cancel alike, so the layout is kept even when the values
    // are dropped.
    connect(this, &QDialog::finished, this, [this] { _SaveSettings(); });
    // Comes last because it sets the widths of columns that must already exist.
    _ReadSettings();
}

std::string Hux_CIOParameters::SettingsFile() const { return m_strFolder + "/Hux.ini"; }

void Hux_CIOParameters::_ReadSettings() {
    namespace profile = plat::profile;
    const std::string file = SettingsFile();
    const int x = profile::GetInt(file, kSection, "DlgPosx", -1);
    const int y = profile::GetInt(file, kSection, "DlgPosy", -1);
    // -1 stands for a missing key, and one missing coordinate is enough to fall back to the first
    // layout.
    if (x == -1 || y == -1) {
        // A first opening: the dialog's own size, four equal columns.
        resize(kWidestDefault, kHighestDefault);
        // The 40 is left over beside the columns: (440 - 40) / 4 gives 100 for each.
        for (int column = 0; column < 4; ++column) m_pTable->setColumnWidth(column, (kWidestDefault - 40) / 4);
        return;
    }
    move(x, y);
    resize(std::max(profile::GetInt(file, kSection, "DlgWidth", kWidestDefault), kWidestDefault),
           std::max(profile::GetInt(file, kSection, "DlgHeight", kHighestDefault), kHighestDefault));
    for (int column = 0; column < 4; ++column)
        m_pTable->setColumnWidth(column, std::max(profile::GetInt(file, kSection, kColumnKeys[column], kSmallestColumn),
                                                  kSmallestColumn));
}

void Hux_CIOParameters::_SaveSettings() {
    namespace profile = plat::profile;
    const std::string file = SettingsFile();
    const QRect frame = geometry();
    const std::pair<const char*, int> sizes[] = {
        {"DlgPosx", frame.x()}, {"DlgPosy", frame.y()}, {"DlgWidth", frame.width()}, {"DlgHeight", frame.height()}};
    for (const auto& [key, value] : sizes) profile::WriteString(file, kSection, key, std::to_string(value));
    for (int column = 0; column < 4; ++column)
        profile::WriteString(file, kSection, kColumnKeys[column], std::to_string(m_pTable->columnWidth(column)));
}

// Shared by the double click and the Return key. The range test also covers the row of -1 that the
// table reports when no cell is current.
void Hux_CIOParameters::_EditValue(int row) {
    if (row < 0 || row >= static_cast<int>(m_Instance.OemValues.size())) return;
    if (m_Instance.OemValues[static_cast<size_t>(row)]->RefAccess == kReadOnlyAccess) return;
    QTableWidgetItem* cell = m_pTable->item(row, kValueColumn);
    m_pTable->setCurrentItem(cell);
    m_pTable->editItem(cell);
}

// Return on a row edits its value instead of ending the dialog.
bool Hux_CIOParameters::eventFilter(QObject* watched, QEvent* event) {
    // While a value is edited its keys go to the editor, not to the table.
    if (watched == m_pTable && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            _EditValue(m_pTable->currentRow());
            // Consuming the key keeps it from reaching the dialog, where Return would press the
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Changes the cell's text only. Cancel still drops it, and OnOk checks it like a typed value.
void Hux_CIOParameters::OnDefault() {
    const int row = m_pTable->currentRow();
    if (row < 0 || row >= static_cast<int>(m_Instance.OemValues.size())) return;
    const Hux_COemParameterValue& value = *m_Instance.OemValues[static_cast<size_t>(row)];
    if (value.RefAccess != kReadOnlyAccess)
        m_pTable->item(row, kValueColumn)->setText(plat::codepage::ToQString(value.Default));
}

// All or nothing: the result is gathered in a local list and moved to m_Values after the last row
// has passed, so a refused value leaves the earlier result as it was.
bool Hux_CIOParameters::OnOk() {
    std::vector<std::pair<std::string, std::string>> values;
    DCR_CCtrInterface checker(m_strFolder);
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        const Hux_COemParameterValue& value = *m_Instance.OemValues[static_cast<size_t>(row)];
        // Read for fixed parameters too, so that the result has one entry per row and its
        // positions match the instance's values.
        std::string text = plat::codepage::GuardedBytes(m_pTable->item(row, kValueColumn)->text());
        if (value.RefAccess != kReadOnlyAccess) {
            // Each failed check shows its own message.
            bool refused = false;
            // 15 bytes pass, 16 are refused. The format check below still runs after a refusal
            // here, so one value can bring up both messages.
            if (value.RefFormat == kStringFormat && text.size() > kLongestString) {
                usermsg::MessageBox(std::string(HUX_STR_OEM_STRING_TOO_LONG) + ": " +
                                        plat::codepage::ToUtf8(value.Name),
                                    "I/O Parameters", usermsg::MB_OK);
                refused = true;
            }
            // The check works on a copy, so the result carries the text as typed whatever the
            // check does to its argument.
            std::string checked = text;
            if (checker.ControlFormat(value.RefFormat, checked) != 0) {
                usermsg::MessageBox(std::string(HUX_STR_OEM_FORMAT_NOT_VALID) + ": " +
                                        plat::codepage::ToUtf8(value.Name),
                                    "I/O Parameters", usermsg::MB_OK);
                refused = true;
            }
            if (refused) {
                // The first refused row ends the pass, and its cell becomes current so that the
                // person lands on the value to correct.
                m_pTable->setCurrentCell(row, kValueColumn);
                return false;
            }
        }
        values.emplace_back(value.Name, text);
    }
    m_Values = std::move(values);
    accept();
    return true;
}
