/*
 * Shows channels as rows of an address and a physical channel text, lets the person edit those
 * texts and checks them on OK. The cell texts are the working state: SetPhysical and OnReset write
 * them, and PhysicalOf parses them back into numbers. OnOk compares the parsed numbers with each
 * channel's PhysicalOrder and stores the new mapping only after a yes. It reads the channels
 * through the pointers given to the constructor, so they must stay alive until the dialog is done.
 */
#include "iowiring/Hux_CChannelsMap.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "controls/Quillist/CListCtrlEx.h"
#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_Strings.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/usermsg/UserMessages.h"

namespace usermsg = plat::usermsg;

namespace {

// "CH" (4525), a blank and the number.
std::string PhysicalText(int32_t number) { return "CH " + std::to_string(number); }

constexpr int kLogical = 0;
constexpr int kPhysical = 1;

}  // namespace

Hux_CChannelsMap::Hux_CChannelsMap(const std::vector<Hux_CChannel*>& channels, const std::string& deviceText,
                                   int32_t direction, bool debugging, QWidget* parent, bool readOnly)
    : QDialog(parent), m_Channels(channels), m_lDirection(direction), m_bDebugging(debugging), m_bReadOnly(readOnly) {
    setWindowTitle("Channels map");
    resize(360, 300);
    auto* layout = new QVBoxLayout(this);
    m_pCaption = new QLabel("Map channels of " + plat::codepage::ToQString(deviceText), this);
    layout->addWidget(m_pCaption);
    m_pList = new CListCtrlEx(this);
    m_pList->SetExtendedStyle(LVS_EX_KEEP_SELECTION);
    m_pList->setRootIsDecorated(false);
    // Two columns of fixed width; only the physical cells are edited, from
    // the list of physical channels.
    const int width = (360 - 10) / 2;
    m_pList->InsertColumn(kLogical, "Logical channel", LVC_TEXT_COLUMN, 0, width);
    m_pList->InsertColumn(kPhysical, "Physical channel", LVC_TEXT_COLUMN, 0, width - 10);
    m_pList->GetColumnInfo(kPhysical)->SetReadOnly(readOnly ? 1 : 0);
    m_pList->SetColumnFixedWidth(kLogical, 1);
    m_pList->SetColumnFixedWidth(kPhysical, 1);
    m_pList->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                      : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked |
                                            QAbstractItemView::DoubleClicked);
    m_pList->SetRedraw(false);
    // Rows are added in channel order, so a row number doubles as an index into m_Channels. The
    // choices come from the row numbers, not from the present orders: three channels with orders
    // 2, 0, 1 still offer CH 0, CH 1, CH 2.
    for (size_t row = 0; row < channels.size(); ++row) {
        CRowObj* line = m_pList->AddRow(channels[row]->Address);
        m_pList->SetCellText(line, kPhysical, PhysicalText(channels[row]->PhysicalOrder));
        m_Choices.push_back(PhysicalText(static_cast<int32_t>(row)));
    }
    m_pList->SetRedraw(true);
    m_pList->OnFillListBox = [this](CRowObj* row, int column, std::vector<std::string>& choices) {
        if (!row || column != kPhysical || m_bReadOnly) return false;
        choices = m_Choices;
        return true;
    };
    layout->addWidget(m_pList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pReset = buttons->addButton("Reset", QDialogButtonBox::ResetRole);
    m_pReset->setEnabled(!readOnly);
    layout->addWidget(buttons);
    connect(m_pReset, &QPushButton::clicked, this, &Hux_CChannelsMap::OnReset);
    connect(buttons, &QDialogButtonBox::accepted, this, &Hux_CChannelsMap::OnOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString Hux_CChannelsMap::CaptionText() const { return m_pCaption->text(); }

// Gives null for a row outside the list, which PhysicalOf turns into -1 and SetPhysical into no
// action.
CRowObj* Hux_CChannelsMap::_Row(int row) const {
    const auto& rows = m_pList->GetTopRows();
    return row >= 0 && static_cast<size_t>(row) < rows.size() ? rows[static_cast<size_t>(row)] : nullptr;
}

int Hux_CChannelsMap::SelectedRow() const {
    const std::vector<CRowObj*> selected = m_pList->GetSelectedRows();
    if (selected.empty()) return -1;
    const auto& rows = m_pList->GetTopRows();
    const auto found = std::find(rows.begin(), rows.end(), selected.front());
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

// For "CH 12" the last blank is at position 2, so the text from position 3 gives 12. Without a
// blank, npos + 1 wraps to 0 and the whole text is parsed; text that doesn't start with a number
// gives 0.
int32_t Hux_CChannelsMap::PhysicalOf(int row) const {
    CRowObj* line = _Row(row);
    if (!line) return -1;
    // The number after the text's last blank.
    const std::string text = m_pList->GetCellText(line, kPhysical);
    return static_cast<int32_t>(std::strtol(text.substr(text.rfind(' ') + 1).c_str(), nullptr, 10));
}

void Hux_CChannelsMap::SetPhysical(int row, int32_t number) {
    if (CRowObj* line = _Row(row)) m_pList->SetCellText(line, kPhysical, PhysicalText(number));
}

// Restores the one-to-one mapping, not the orders the dialog opened with. Only cell texts change,
// so the result still has to pass OnOk.
void Hux_CChannelsMap::OnReset() {
    for (int row = 0; row < static_cast<int>(m_Channels.size()); ++row) SetPhysical(row, row);
    m_pList->viewport()->update();
}

bool Hux_CChannelsMap::OnOk() {
    if (m_bDebugging || m_bReadOnly) {
        accept();
        return true;
    }
    const int rows = static_cast<int>(m_Channels.size());
    // An output drives one physical output only.
    if (m_lDirection != HUX_DIRECTION_INPUT) {
        // The insertion fails at the second use of a number: with cells 0, 1, 1 the third row is
        // selected and shown, and the dialog stays open. Inputs may share a physical channel.
        std::set<int32_t> used;
        for (int row = 0; row < rows; ++row)
            if (!used.insert(PhysicalOf(row)).second) {
                m_pList->DeselectAll();
                m_pList->SelectCell(_Row(row), kPhysical);
                m_pList->EnsureVisible(_Row(row));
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
        // Cancel returns to the dialog with the edits still in the cells. No falls through to
        // accept() with m_bChanged still false, so the caller sees no new mapping.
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
