/*
 * Shows a connection's parameters in two tabs and writes them back as rows told apart by their
 * order: 0 for the connection's own values, 1 and up for the mirrors. Zam_CPropConnect goes
 * straight from the connection to the grid and back. Zam_CPropConnectMirror works on a copy,
 * m_Values, and its grid shows one mirror at a time, so KeepShownValues must bring the grid into
 * the copy before another mirror is shown. Both pair grid row n with the nth definition, and on
 * apply they remove their old rows before adding the new ones.
 */
#include "workbench/dialogs/Zam_CPropConnect.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "workbench/shell/Zam_QtText.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"
#include "workbench/dialogs/Zam_CControlGrid.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {


std::unique_ptr<Ruk_CTInstanceOfConnectPara> NewValue(int32_t connection, int32_t parameter, int32_t order,
                                                      const std::string& text) {
    auto value = std::make_unique<Ruk_CTInstanceOfConnectPara>();
    value->m_RefConnection = connection;
    value->m_RefConnectPara = parameter;
    value->m_Order = order;
    value->m_Value = text;
    return value;
}

// Returns the first row that matches, or null. The pointer leads into the list, so it must not be
// used after rows have been removed.
const Ruk_CTInstanceOfConnectPara* FindValue(const Ruk_CObList& values, int32_t parameter, int32_t order) {
    for (auto* value : values.OfType<Ruk_CTInstanceOfConnectPara>())
        if (value->m_RefConnectPara == parameter && value->m_Order == order) return value;
    return nullptr;
}

// Removes the rows of `values` that `drop` selects.
template <class Predicate>
void RemoveRows(Ruk_CObList& values, Predicate drop) {
    auto& items = values.Items();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const auto& item) {
                                   // Entries of another type give null here and stay in the list.
                                   auto* value = dynamic_cast<const Ruk_CTInstanceOfConnectPara*>(item.get());
                                   return value && drop(*value);
                               }),
                items.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared

Zam_CPropConnectBase::Zam_CPropConnectBase(const QString& title) : Zam_CPropertyPage(title) {}
Zam_CPropConnectBase::~Zam_CPropConnectBase() = default;

// The derived constructor must have made m_pGrid before this runs. If the connection, network,
// project or server is missing, no definitions are read.
void Zam_CPropConnectBase::ReadDefinitions() {
    Zam_SetupParameterGrid(*m_pGrid, 80, 80, 120);
    m_pConnection = dynamic_cast<Zam_CConnection*>(GetElement());
    Zam_CNetwork* network = m_pConnection ? m_pConnection->GetNetworkEnd() : nullptr;
    Zam_CProject* project = m_pConnection ? m_pConnection->GetProject() : nullptr;
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    if (network && server) server->DsGetConnectionParameters(m_Definitions, network->GetNetworkRef());
}

int Zam_CPropConnectBase::IsGridReadOnly() {
    // A user lock is enough by itself, while a password lock counts only when IsElementReadOnly
    // holds too.
    return IsWorkbenchBusy() || IsOpenProjectReadOnly() || (m_pConnection && m_pConnection->IsLockedByUser()) ||
           (m_pConnection && m_pConnection->IsLockedByPassword() && IsElementReadOnly());
}

void Zam_CPropConnectBase::RemoveValues(bool mirrors) {
    if (!m_pConnection) return;
    // Order 2 makes the left side true, so that row goes when mirrors is true and stays when it is
    // false. For order 0 it is the other way round.
    RemoveRows(m_pConnection->GetParameters(),
               [mirrors](const Ruk_CTInstanceOfConnectPara& value) { return (value.m_Order != 0) == mirrors; });
}

void Zam_CPropConnectBase::MarkChanged() {
    if (m_pConnection) m_pConnection->SetDirtyFlag(1);
    if (Zam_CDocArchitecture* document = FindArchitectureDocument()) document->SetModifiedFlag(1);
}

// ---------------------------------------------------------------------------
// Network Parameters

Zam_CPropConnect::Zam_CPropConnect() : Zam_CPropConnectBase("Network Parameters") {
    setObjectName("ZamPropConnect");
    auto* layout = new QVBoxLayout(this);
    m_pGrid = new Zam_CControlGrid(this);
    m_pGrid->setObjectName("ZamConnectGrid");
    layout->addWidget(m_pGrid, 1);
}

void Zam_CPropConnect::OnInitDialog() {
    ReadDefinitions();
    const bool readOnly = IsGridReadOnly();
    // Grid rows count from 1 in the order of the definitions, and OnApply reads them back by the
    // same count.
    m_pGrid->SetRowCount(static_cast<int>(m_Definitions.GetCount()));
    int row = 1;
    for (auto* definition : m_Definitions.OfType<Ruk_CTConnectPara>()) {
        Zam_SetParameterRow(*m_pGrid, row, definition->m_Name, definition->m_SingleTextLine);
        // Without a stored value the definition's default is shown, and OnApply then stores it as
        // the connection's own value.
        const Ruk_CTInstanceOfConnectPara* value =
            m_pConnection ? FindValue(m_pConnection->GetParameters(), definition->m_RefConnectPara, 0) : nullptr;
        Zam_SetParameterValue(*m_pGrid, row++, value ? value->m_Value : definition->m_Default,
                              readOnly || definition->m_RefAccess == ZAM_PARAMETER_ACCESS_FIXED);
    }
}

int Zam_CPropConnect::OnApply() {
    if (!m_pConnection) return 1;
    // An edit still open in a cell has to reach the grid before GetCellText reads it.
    m_pGrid->CommitCurrentCell();
    MarkChanged();
    // The old rows must go first: FindValue takes the first match, so an old value would hide the
    // new one added at the tail.
    RemoveValues(false);
    int row = 1;
    for (auto* definition : m_Definitions.OfType<Ruk_CTConnectPara>())
        m_pConnection->GetParameters().AddTail(NewValue(m_pConnection->GetReference(), definition->m_RefConnectPara, 0,
                                                        zam_qttext::DbBytes(m_pGrid->GetCellText(row++, 2))));
    if (Zam_CProject* project = m_pConnection->GetProject()) project->SaveProject(0, 1, 0, 1, 1, nullptr);
    return 1;
}

// ---------------------------------------------------------------------------
// Mirror targets

Zam_CPropConnectMirror::Zam_CPropConnectMirror() : Zam_CPropConnectBase("Mirror targets") {
    setObjectName("ZamPropConnectMirror");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Mirror Target No:", this));
    m_pPosition = new QSpinBox(this);
    m_pPosition->setObjectName("ZamMirrorNumber");
    m_pPosition->setRange(1, 1);
    row->addWidget(m_pPosition);
    m_pAdd = new QPushButton("Add", this);
    m_pAdd->setObjectName("ZamMirrorAdd");
    m_pDelete = new QPushButton("Delete", this);
    m_pDelete->setObjectName("ZamMirrorDelete");
    row->addWidget(m_pAdd);
    row->addWidget(m_pDelete);
    row->addStretch();
    layout->addLayout(row);
    m_pGrid = new Zam_CControlGrid(this);
    m_pGrid->setObjectName("ZamMirrorGrid");
    layout->addWidget(m_pGrid, 1);
    // The handler reads the position from the box itself, so OnAdd and OnDelete can call it
    // directly as well.
    connect(m_pPosition, &QSpinBox::valueChanged, this, [this] { OnPositionChanged(); });
    connect(m_pAdd, &QPushButton::clicked, this, &Zam_CPropConnectMirror::OnAdd);
    connect(m_pDelete, &QPushButton::clicked, this, &Zam_CPropConnectMirror::OnDelete);
}

void Zam_CPropConnectMirror::SetRange() {
    // Shrinking the range can move the value: at mirror 3 of 3, a range of 1 to 2 puts the box on
    // 2. Let through, that signal would make OnPositionChanged store the grid again under the
    // mirror just deleted.
    const QSignalBlocker blocker(m_pPosition);
    m_pPosition->setRange(1, std::max(1, m_nMirrors));
}

void Zam_CPropConnectMirror::FillGrid() {
    const bool readOnly = IsGridReadOnly();
    const int position = m_pPosition->value();
    m_pGrid->SetRowCount(static_cast<int>(m_Definitions.GetCount()));
    int row = 1;
    for (auto* definition : m_Definitions.OfType<Ruk_CTConnectPara>()) {
        Zam_SetParameterRow(*m_pGrid, row, definition->m_Name, definition->m_SingleTextLine);
        std::string text;
        // A mirror that exists but has no row for this parameter shows the default. With no
        // mirrors at all the text stays empty and the cell is locked.
        if (const Ruk_CTInstanceOfConnectPara* value = FindValue(m_Values, definition->m_RefConnectPara, position))
            text = value->m_Value;
        else if (m_nMirrors > 0)
            text = definition->m_Default;
        const bool editable = m_nMirrors > 0 && definition->m_RefAccess != ZAM_PARAMETER_ACCESS_FIXED && !readOnly;
        Zam_SetParameterValue(*m_pGrid, row++, text, !editable);
    }
}

void Zam_CPropConnectMirror::OnInitDialog() {
    {
        const QSignalBlocker blocker(m_pPosition);
        m_pPosition->setValue(1);
    }
    m_nShown = 1;
    ReadDefinitions();
    if (m_pConnection)
        for (auto* value : m_pConnection->GetParameters().OfType<Ruk_CTInstanceOfConnectPara>())
            if (value->m_Order != 0) {
                // The rows are copied, so adding, deleting and editing mirrors leaves the
                // connection alone until OnApply.
                m_Values.AddTail(NewValue(value->m_RefConnection, value->m_RefConnectPara, value->m_Order,
                                          value->m_Value));
                // The count is the highest order found, not the number of sets: orders 1 and 3
                // give 3 mirrors, and mirror 2 then shows the defaults.
                m_nMirrors = std::max(m_nMirrors, static_cast<int>(value->m_Order));
            }
    SetRange();
    FillGrid();
    const bool readOnly = IsGridReadOnly();
    m_pAdd->setEnabled(!readOnly);
    m_pDelete->setEnabled(!readOnly);
    m_bSave = 1;
    // OnPositionChanged does nothing until this is set.
    m_bInitialised = 1;
}

void Zam_CPropConnectMirror::KeepShownValues() {
    // With no mirrors the grid holds nothing that belongs to one, so nothing is stored.
    if (m_bSave && m_nMirrors > 0) {
        m_pGrid->CommitCurrentCell();
        // The spin box may already stand on the next mirror, so the rows are replaced under
        // m_nShown, the number the grid was filled for.
        const int shown = m_nShown;
        RemoveRows(m_Values, [shown](const Ruk_CTInstanceOfConnectPara& value) { return value.m_Order == shown; });
        int row = 1;
        for (auto* definition : m_Definitions.OfType<Ruk_CTConnectPara>())
            m_Values.AddTail(NewValue(m_pConnection ? m_pConnection->GetReference() : 0, definition->m_RefConnectPara,
                                      shown, zam_qttext::DbBytes(m_pGrid->GetCellText(row++, 2))));
    }
    // A skip asked for by OnDelete holds for one call only.
    m_bSave = 1;
}

void Zam_CPropConnectMirror::OnPositionChanged() {
    if (!m_bInitialised) return;
    // The grid still holds mirror m_nShown here. It must be stored under that number before the
    // number moves and FillGrid overwrites the cells.
    KeepShownValues();
    m_nShown = m_pPosition->value();
    FillGrid();
}

void Zam_CPropConnectMirror::OnAdd() {
    if (m_nMirrors >= kMaxMirrors) return;
    ++m_nMirrors;
    // A new mirror starts with a full set of defaults: going from 2 to 3 mirrors adds one row of
    // order 3 for each definition.
    for (auto* definition : m_Definitions.OfType<Ruk_CTConnectPara>())
        m_Values.AddTail(NewValue(m_pConnection ? m_pConnection->GetReference() : 0, definition->m_RefConnectPara,
                                  m_nMirrors, definition->m_Default));
    SetRange();
    m_nShown = m_pPosition->value();
    // The first mirror takes position 1, where the box already stands. The grid is still blank, so
    // it is refilled without KeepShownValues, which would replace the new defaults with empty
    // texts.
    if (m_nMirrors == 1) {
        FillGrid();
        return;
    }
    // Keeps the values shown and shows the new mirror.
    const QSignalBlocker blocker(m_pPosition);
    // The signal is blocked and the handler called by hand, so the move is handled exactly once.
    m_pPosition->setValue(m_nMirrors);
    OnPositionChanged();
}

void Zam_CPropConnectMirror::OnDelete() {
    const int deleted = m_pPosition->value();
    if (m_nMirrors == 0) return;
    RemoveRows(m_Values, [deleted](const Ruk_CTInstanceOfConnectPara& value) { return value.m_Order == deleted; });
    // Closing the gap keeps the numbers running from 1: deleting mirror 2 of 4 turns 3 into 2 and
    // 4 into 3.
    for (auto* value : m_Values.OfType<Ruk_CTInstanceOfConnectPara>())
        if (value->m_Order > deleted) --value->m_Order;
    --m_nMirrors;
    SetRange();
    // Position 1 has no mirror before it. The next one, now numbered 1, is shown there, or a blank
    // grid when none is left.
    if (deleted == 1) {
        FillGrid();
        return;
    }
    // The values shown belong to the deleted mirror: they are not kept.
    m_nShown = deleted;
    m_bSave = 0;
    const QSignalBlocker blocker(m_pPosition);
    // Deleting the last mirror has already moved the box here through SetRange, so setValue
    // changes nothing then. The direct call below refreshes the grid in either case.
    m_pPosition->setValue(deleted - 1);
    OnPositionChanged();
}

int Zam_CPropConnectMirror::OnApply() {
    if (!m_pConnection) return 1;
    // Edits to the mirror on show are only in the grid until this call takes them into m_Values.
    KeepShownValues();
    MarkChanged();
    // If m_Values is empty after the last mirror was deleted, the connection ends up with no
    // mirror rows.
    RemoveValues(true);
    for (auto* value : m_Values.OfType<Ruk_CTInstanceOfConnectPara>())
        m_pConnection->GetParameters().AddTail(
            NewValue(value->m_RefConnection, value->m_RefConnectPara, value->m_Order, value->m_Value));
    if (Zam_CProject* project = m_pConnection->GetProject()) project->SaveProject(0, 1, 0, 1, 1, nullptr);
    return 1;
}
