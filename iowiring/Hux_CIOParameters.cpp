#include "iowiring/Hux_CIOParameters.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_Strings.h"
#include "platform/usermsg/UserMessages.h"

namespace usermsg = plat::usermsg;

namespace {

constexpr int kValueColumn = 1;
// A parameter shown that may not be changed.
constexpr int32_t kReadOnlyAccess = 3;
constexpr int32_t kStringFormat = 7;
constexpr size_t kLongestString = 15;

const char* FormatText(int32_t format) {
    static const char* const kTexts[] = {"WORD", "WORD (HEXA)", "LONG",   "LONG (HEXA)",
                                         "BOOLEAN", "CHARACTER", "STRING", "FLOAT"};
    return format >= 1 && format <= 8 ? kTexts[format - 1] : "";
}

}  // namespace

Hux_CIOParameters::Hux_CIOParameters(const Hux_CDeviceInstance& instance, const std::string& folder, QWidget* parent)
    : QDialog(parent), m_Instance(instance), m_strFolder(folder) {
    setWindowTitle(QString::fromStdString("I/O Parameters - " + instance.Name));
    auto* layout = new QVBoxLayout(this);
    m_pTable = new QTableWidget(static_cast<int>(instance.OemValues.size()), 4, this);
    m_pTable->setHorizontalHeaderLabels({"Name", "Value", "Comment", "Format"});
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pTable->verticalHeader()->hide();
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        const Hux_COemParameterValue& value = *instance.OemValues[static_cast<size_t>(row)];
        const std::string texts[] = {value.Name, value.Value, value.SingleTextLine, FormatText(value.RefFormat)};
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(QString::fromStdString(texts[column]));
            if (column != kValueColumn || value.RefAccess == kReadOnlyAccess)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_pTable->setItem(row, column, item);
        }
    }
    layout->addWidget(m_pTable);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* defaults = buttons->addButton("Default", QDialogButtonBox::ResetRole);
    layout->addWidget(buttons);
    connect(defaults, &QPushButton::clicked, this, &Hux_CIOParameters::OnDefault);
    connect(buttons, &QDialogButtonBox::accepted, this, &Hux_CIOParameters::OnOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void Hux_CIOParameters::OnDefault() {
    const int row = m_pTable->currentRow();
    if (row < 0 || row >= static_cast<int>(m_Instance.OemValues.size())) return;
    const Hux_COemParameterValue& value = *m_Instance.OemValues[static_cast<size_t>(row)];
    if (value.RefAccess != kReadOnlyAccess) m_pTable->item(row, kValueColumn)->setText(QString::fromStdString(value.Default));
}

bool Hux_CIOParameters::OnOk() {
    std::vector<std::pair<std::string, std::string>> values;
    DCR_CCtrInterface checker(m_strFolder);
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        const Hux_COemParameterValue& value = *m_Instance.OemValues[static_cast<size_t>(row)];
        std::string text = m_pTable->item(row, kValueColumn)->text().toStdString();
        if (value.RefAccess != kReadOnlyAccess) {
            std::string message;
            if (value.RefFormat == kStringFormat && text.size() > kLongestString)
                message = std::string(HUX_STR_OEM_STRING_TOO_LONG) + ": " + value.Name;
            std::string checked = text;
            if (checker.ControlFormat(value.RefFormat, checked) != 0) {
                if (!message.empty()) message += "\n";
                message += std::string(HUX_STR_OEM_FORMAT_NOT_VALID) + ": " + value.Name;
            }
            if (!message.empty()) {
                usermsg::MessageBox(message, "I/O Parameters", usermsg::MB_OK);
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
