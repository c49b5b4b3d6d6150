/*
 * Shows one row per logical channel with its physical channel beside it, and writes the chosen
 * numbers into the caller's channel objects when OK is confirmed. The cell texts hold the working
 * state: the constructor fills them from PhysicalOrder, Reset rewrites them, and OK parses them
 * back with PhysicalNumber. Row i stands for m_Channels[i] throughout, so the rows must stay in
 * the order in which they were added.
 */
#include "iowiring/dialogs/Hux_CChannelsMap.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>

#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/dialogs/Hux_DialogStrings.h"
#include "platform/Quillist/CListCtrlEx.h"
#include "platform/usermsg/UserMessages.h"

namespace usermsg = plat::usermsg;

namespace {

constexpr int kLogical = 0;
constexpr int kPhysical = 1;

}  // namespace

std::string Hux_CChannelsMap::PhysicalText(int32_t number) {
    return std::string(HUX_STR_PHYSICAL_PREFIX) + " " + std::to_string(number);
}

// The last blank splits prefix from number, so a text ending in a blank and 12 gives 12 even if
// the prefix has blanks of its own. Text without digits gives 0.
int32_t Hux_CChannelsMap::PhysicalNumber(const std::string& text) {
    const size_t blank = text.rfind(' ');
    return static_cast<int32_t>(std::strtol(text.c_str() + (blank == std::string::npos ? 0 : blank + 1), nullptr, 10));
}

Hux_CChannelsMap::Hux_CChannelsMap(std::vector<Hux_CChannel*> channels, const std::string& deviceText,
                                   int32_t direction, int32_t debugMode, int32_t readOnly, QWidget* parent)
    : QDialog(parent), m_Channels(std::move(channels)), m_lDirection(direction), m_bDebug(debugMode),
      m_bReadOnly(readOnly) {
    setWindowTitle("Channels map");
    resize(360, 320);
    auto* layout = new QVBoxLayout(this);
    m_pCaption = new QLabel(this);
    layout->addWidget(m_pCaption);
    m_pList = new CListCtrlEx(this);
    layout->addWidget(m_pList, 1);
    auto* buttons = new QDialogButtonBox(this);
    m_pReset = buttons->addButton("Reset", QDialogButtonBox::ResetRole);
    auto* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    m_pOk = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    // QDialog makes its push buttons auto-default, so without this Enter could press one of them
    // while a cell is being edited.
    for (QPushButton* button : {m_pReset, cancel, m_pOk}) button->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(m_pReset, &QPushButton::clicked, this, [this] { _OnReset(); });
    connect(m_pOk, &QPushButton::clicked, this, [this] { _OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    const int width = (360 - 10) / 2;
    m_pList->InsertColumn(kLogical, HUX_STR_LOGICAL_CHANNEL, LVC_TEXT_COLUMN, Qt::AlignLeft, width);
    m_pList->InsertColumn(kPhysical, HUX_STR_PHYSICAL_CHANNEL, LVC_TEXT_COLUMN, Qt::AlignLeft, width - 10);
    for (int column : {kLogical, kPhysical}) m_pList->SetColumnFixedWidth(column, 1);
    // Only the physical cells are edited, with the list of physical channels.
    if (!m_bReadOnly) m_pList->GetColumnInfo(kPhysical)->SetReadOnly(0);
    // The choices are read when the list asks for them, so m_Choices may be filled after this
    // point.
    m_pList->OnFillListBox = [this](CRowObj* row, int column, std::vector<std::string>& choices) {
        if (!row || column < 0) return false;
        choices = m_Choices;
        return true;
    };
    m_pList->SetRedraw(false);
    // The loop uses m_Channels because the parameter has been moved from. The choices count from
    // 0: three channels offer 0, 1 and 2, whatever their present PhysicalOrder.
    for (size_t i = 0; i < m_Channels.size(); ++i) {
        CRowObj* row = m_pList->AddRow(m_Channels[i]->Address);
        m_pList->SetCellText(row, kPhysical, PhysicalText(m_Channels[i]->PhysicalOrder));
        m_Choices.push_back(PhysicalText(static_cast<int32_t>(i)));
    }
    m_pList->SetRedraw(true);
    std::string caption = HUX_STR_MAP_CHANNELS_OF;
    if (!deviceText.empty()) caption += deviceText;
    m_pCaption->setText(QString::fromStdString(caption));
    m_pReset->setEnabled(!m_bReadOnly);
}

Hux_CChannelsMap::~Hux_CChannelsMap() = default;

// Puts row i back to physical number i. Only cell texts change; the channels keep their
// PhysicalOrder until _OnOK saves.
void Hux_CChannelsMap::_OnReset() {
    const auto& rows = m_pList->GetTopRows();
    for (size_t i = 0; i < rows.size(); ++i)
        m_pList->SetCellText(rows[i], kPhysical, PhysicalText(static_cast<int32_t>(i)));
    m_pList->viewport()->update();
}

void Hux_CChannelsMap::_OnOK() {
    // Debug mode closes at once, with no duplicate test, no question and nothing written to the
    // channels.
    if (m_bDebug) {
        accept();
        return;
    }
    const auto& rows = m_pList->GetTopRows();
    Changed = 0;
    if (!m_bReadOnly) {
        if (m_lDirection != HUX_DIRECTION_INPUT) {
            // One logical output per physical output.
            std::set<std::string> used;
            // insert() reports false for a text already seen: with numbers 0, 1, 0 the third row
            // is selected and the dialog stays open. Inputs skip this test and may share a
            // physical channel.
            for (CRowObj* row : rows) {
                const std::string text = m_pList->GetCellText(row, kPhysical);
                if (used.insert(text).second) continue;
                m_pList->DeselectAll();
                m_pList->SelectCell(row, kPhysical);
                m_pList->EnsureVisible(row);
                usermsg::MessageBox(HUX_STR_ONE_OUTPUT_PER_OUTPUT, "Velmora", usermsg::MB_OK);
                return;
            }
        }
        for (size_t i = 0; i < rows.size() && i < m_Channels.size(); ++i)
            if (PhysicalNumber(m_pList->GetCellText(rows[i], kPhysical)) != m_Channels[i]->PhysicalOrder) {
                Changed = 1;
                break;
            }
    }
    // Yes writes the numbers into the caller's channels, No closes with Changed back at 0, and
    // Cancel returns to the dialog with the edits kept.
    if (Changed) {
        const int answer = usermsg::MessageBox(HUX_STR_MAP_SAVE_QUESTION, "Velmora",
                                               usermsg::MB_YESNOCANCEL | usermsg::MB_ICONQUESTION);
        if (answer == usermsg::IDCANCEL) return;
        if (answer == usermsg::IDYES) {
            for (size_t i = 0; i < rows.size() && i < m_Channels.size(); ++i) {
                const int32_t number = PhysicalNumber(m_pList->GetCellText(rows[i], kPhysical));
                if (number != m_Channels[i]->PhysicalOrder) m_Channels[i]->PhysicalOrder = number;
            }
        } else {
            Changed = 0;
        }
    }
    accept();
}
