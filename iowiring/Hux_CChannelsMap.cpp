#include "iowiring/Hux_CChannelsMap.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_Strings.h"
#include "platform/usermsg/UserMessages.h"

namespace usermsg = plat::usermsg;

namespace {

QString PhysicalText(int32_t number) { return QStringLiteral("CH %1").arg(number); }

}  // namespace

Hux_CChannelsMap::Hux_CChannelsMap(const std::vector<Hux_CChannel*>& channels, const std::string& deviceText,
                                   int32_t direction, bool debugging, QWidget* parent)
    : QDialog(parent), m_Channels(channels), m_lDirection(direction), m_bDebugging(debugging) {
    setWindowTitle("Channels map");
    auto* layout = new QVBoxLayout(this);
    std::string caption = "Map channels of ";
    if (!deviceText.empty()) caption += deviceText;
    layout->addWidget(new QLabel(QString::fromStdString(caption), this));
    m_pTable = new QTableWidget(static_cast<int>(channels.size()), 2, this);
    m_pTable->setHorizontalHeaderLabels({"Logical channel", "Physical channel"});
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pTable->verticalHeader()->hide();
    for (int row = 0; row < static_cast<int>(channels.size()); ++row) {
        auto* logical = new QTableWidgetItem(QString::fromStdString(channels[static_cast<size_t>(row)]->Address));
        logical->setFlags(logical->flags() & ~Qt::ItemIsEditable);
        m_pTable->setItem(row, 0, logical);
        auto* choice = new QComboBox(m_pTable);
        for (int number = 0; number < static_cast<int>(channels.size()); ++number) choice->addItem(PhysicalText(number));
        m_pTable->setCellWidget(row, 1, choice);
        SetPhysical(row, channels[static_cast<size_t>(row)]->PhysicalOrder);
    }
    layout->addWidget(m_pTable);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* reset = buttons->addButton("Reset", QDialogButtonBox::ResetRole);
    layout->addWidget(buttons);
    connect(reset, &QPushButton::clicked, this, &Hux_CChannelsMap::OnReset);
    connect(buttons, &QDialogButtonBox::accepted, this, &Hux_CChannelsMap::OnOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int32_t Hux_CChannelsMap::PhysicalOf(int row) const {
    const auto* choice = qobject_cast<QComboBox*>(m_pTable->cellWidget(row, 1));
    if (!choice) return -1;
    // The number after the text's last blank.
    const QString text = choice->currentText();
    return text.mid(text.lastIndexOf(' ') + 1).toInt();
}

void Hux_CChannelsMap::SetPhysical(int row, int32_t number) {
    if (auto* choice = qobject_cast<QComboBox*>(m_pTable->cellWidget(row, 1)))
        choice->setCurrentIndex(choice->findText(PhysicalText(number)));
}

void Hux_CChannelsMap::OnReset() {
    for (int row = 0; row < m_pTable->rowCount(); ++row) SetPhysical(row, row);
}

bool Hux_CChannelsMap::OnOk() {
    if (m_bDebugging) {
        accept();
        return true;
    }
    const int rows = m_pTable->rowCount();
    // An output drives one physical output only.
    if (m_lDirection != HUX_DIRECTION_INPUT) {
        std::set<int32_t> used;
        for (int row = 0; row < rows; ++row)
            if (!used.insert(PhysicalOf(row)).second) {
                m_pTable->clearSelection();
                m_pTable->setCurrentCell(row, 1);
                m_pTable->scrollToItem(m_pTable->item(row, 0));
                usermsg::MessageBox(HUX_STR_ONE_OUTPUT, "Channels map", usermsg::MB_OK);
                return false;
            }
    }
    bool changed = false;
    for (int row = 0; row < rows && !changed; ++row)
        changed = PhysicalOf(row) != m_Channels[static_cast<size_t>(row)]->PhysicalOrder;
    if (changed) {
        const int answer = usermsg::MessageBox(HUX_STR_MAP_SAVE_QUESTION, "Channels map",
                                               usermsg::MB_YESNOCANCEL | usermsg::MB_ICONQUESTION);
        if (answer == usermsg::IDCANCEL) return false;
        if (answer == usermsg::IDYES) {
            m_bChanged = true;
            m_Numbers.clear();
            for (int row = 0; row < rows; ++row) m_Numbers.push_back(static_cast<uint32_t>(PhysicalOf(row)));
        }
    }
    accept();
    return true;
}
