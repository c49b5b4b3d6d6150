/*
 * Shows one exported binding group in a dialog and lets the user edit its number, comment, network
 * and variables. The constructor has Load copy the group, its variables and their parameter values
 * into working lists, which the variable dialog opened by EditVariable shares. Edits change these
 * lists, and this class writes to the database only in Save, inside a single transaction. A key of
 * zero or below marks an entry that has no stored row yet. Grid rows hold pointers into the
 * variable list, so FillGrid has to run after every change to that list.
 */
#include "bindings/Zor/Zor_CProducerBindingList.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>

#include "bindings/Zor/CGridCtrl.h"
#include "bindings/Zor/Zor_CExternalProject.h"
#include "bindings/Zor/Zor_Images.h"
#include "bindings/Zor/Zor_Panes.h"
#include "bindings/Zor/Zor_SaveGuard.h"
#include "bindings/Zor/Zor_Strings.h"
#include "bindings/Zor/Zor_VariableInfo.h"
#include "controls/PaneCaptionBar/CPaneCaptionBar.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/Qesh/Qesh.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"

namespace {

// Serves both as the text of the last grid row and as the mark passed to GetCurrentDataRow to tell
// that row from the variable rows, so the two uses must stay the same string.
constexpr const char* kProducerClosingRow = "...";
// Lies below the int32_t maximum of 2147483647, so a number that passes the range check in Save
// can be cast to the record's field without loss.
constexpr long long kLargestGroupNumber = 2000000000;
// Background of the type and network columns, whose texts are derived from the variable's symbol
// and the group's network. All three colour bytes are equal, so their order does not matter.
constexpr uint32_t kProducerGrey = 0x00C0C0C0;

QString ProducerText(int number) { return plat::codepage::ToQString(Zor_Text(number)); }

}  // namespace

Zor_CProducerBindingList::Zor_CProducerBindingList(QWidget* parent, Ruk_CDataServer* server, int32_t resource,
                                                   int32_t groupNumber, const std::string& comment,
                                                   int32_t groupKey, int readOnly)
    : QDialog(parent),
      m_pNumber(new QLineEdit(this)),
      m_pComment(new QLineEdit(this)),
      m_pNetwork(new QComboBox(this)),
      m_pCaption(new CPaneCaptionBar(this)),
      m_pGrid(new CGridCtrl(this)),
      m_pStatus(new QLabel(this)),
      m_pDataServer(server),
      m_lResource(resource),
      m_lGroupNumber(groupNumber),
      m_lGroupKey(groupKey),
      m_bReadOnly(readOnly) {
    setWindowTitle(ProducerText(ZOR_STR_PRODUCER_LIST_TITLE));
    resize(420, 330);
    m_pNumber->setObjectName("groupNumber");
    m_pComment->setObjectName("comment");
    m_pNetwork->setObjectName("network");
    m_pGrid->setObjectName("variables");
    m_pStatus->setObjectName("status");
    auto* numberLabel = new QLabel(ProducerText(ZOR_STR_GROUP_ID), this);
    auto* commentLabel = new QLabel(ProducerText(ZOR_STR_GROUP_COMMENT), this);
    auto* networkLabel = new QLabel(ProducerText(ZOR_STR_NETWORK), this);
    numberLabel->setGeometry(8, 8, 100, 22);
    m_pNumber->setGeometry(110, 8, 80, 22);
    networkLabel->setGeometry(200, 8, 60, 22);
    m_pNetwork->setGeometry(260, 8, 150, 22);
    commentLabel->setGeometry(8, 36, 100, 22);
    m_pComment->setGeometry(110, 36, 300, 22);
    m_pComment->setMaxLength(128);
    m_pCaption->setGeometry(8, 64, 402, 30);
    m_pGrid->setGeometry(8, 96, 402, 150);
    m_pStatus->setGeometry(8, 250, 402, 36);
    m_pStatus->setWordWrap(true);
    Zor_AddOkCancel(this, 250, 290);

    // The buttons are refreshed after every command, because deleting or adding a variable can
    // change whether the current row is a real one.
    Zor_SetUpCaptionBar(m_pCaption, CmdNewVariable, CmdHelp, [this](int id) {
        if (id == CmdDeleteVariable) DeleteVariable();
        if (id == CmdNewVariable) EditVariable(true);
        if (id == CmdEditVariable) EditVariable(false);
        UpdateButtons();
    });
    Zor_SetUpListGrid(m_pGrid, this);
    m_pGrid->OnSelChange = [this](int, int) { UpdateButtons(); };
    m_pGrid->OnActivate = [this](int, int) {
        // A variable row opens that variable, the closing row a new one.
        if (IsRealRow())
            EditVariable(false);
        else if (!m_bReadOnly)
            EditVariable(true);
    };
    // Qt emits activated only when the user picks an entry, not on setCurrentIndex. Load can
    // therefore preselect the stored network without replacing the stored parameter values, and
    // has to call ChangeNetwork itself when it wants that effect.
    connect(m_pNetwork, qOverload<int>(&QComboBox::activated), this, [this](int index) { ChangeNetwork(index); });
    m_pStatus->setText(ProducerText(ZOR_STR_HELP_NOT_BUILT));
    // Only the fields are disabled. The grid stays usable, so a variable can still be opened for
    // viewing; the methods that add, delete or save check the flag themselves.
    if (m_bReadOnly) {
        m_pNumber->setEnabled(false);
        m_pNetwork->setEnabled(false);
        m_pComment->setEnabled(false);
    }
    // The columns must exist before Load runs, since Load can reach FillGrid through
    // ChangeNetwork, and FillGrid writes to columns 0 to 2.
    m_pGrid->SetNbLinesPerCell(1);
    m_pGrid->InsertColumn(0, Zor_Text(ZOR_STR_VARIABLE), GRID_TEXT_COLUMN, 2, 80);
    m_pGrid->SetColumnWidth(0, 160);
    m_pGrid->InsertColumn(1, Zor_Text(ZOR_STR_TYPE), GRID_TEXT_COLUMN, 2, 80);
    m_pGrid->SetColumnWidth(1, 100);
    m_pGrid->InsertColumn(2, Zor_Text(ZOR_STR_NETWORK), GRID_TEXT_COLUMN, 2, 80);
    m_pGrid->SetColumnWidth(2, GRID_WIDTH_FIT_HEADER);  // the rest of the grid
    m_pComment->setText(plat::codepage::ToQString(comment));
    m_pNumber->setText(QString::number(groupNumber));
    // Without a data server the lists stay empty and the grid shows just its closing row; Save
    // then returns false.
    if (m_pDataServer) Load();
    FillGrid();
    m_pCaption->Attach();
    UpdateButtons();
}

Zor_CProducerBindingList::~Zor_CProducerBindingList() = default;

// Reads everything the dialog needs in one pass. The order matters: symbols, program units and
// types come before DescribeVariables, and the group's variables come before their values, which
// are kept only if their variable is already in the list.
void Zor_CProducerBindingList::Load() {
    Ruk_CDataServer& s = *m_pDataServer;
    Ruk_CObList networks, architecture, parameters, groups, variables, values;
    s.DsGetNetwork(networks);
    s.DsGetDPMNetworks(architecture);
    s.DsGetVarNetParameters(parameters);
    s.DsGetExportedBindingGroups(groups);
    s.DsGetExportedBindingVars(variables);
    s.DsGetInstanceOfExportedVarNetPara(values);
    // The flag is state of the shared server, so its former value is put back right after the
    // types are read. It is raised for this one call so that types from libraries are listed too,
    // as DescribeVariables looks types up by library as well.
    const int addLibraries = s.DsGetAddLibrariesObjectsInListsFlag();
    s.DsSetAddLibrariesObjectsInListsFlag(1);
    s.DsGetTypes(m_lists.types, nullptr);
    s.DsSetAddLibrariesObjectsInListsFlag(addLibraries);
    s.DsGetPOUs(m_lists.pous, m_lResource);
    s.DsGetGlobalVariablesFromResource(m_lists.symbols, m_lResource);
    // The global variables of the resource are already in the list; the local ones of each program
    // unit are appended, so a group variable can be resolved whichever kind it is.
    for (const Ruk_CTPOU* pou : m_lists.pous.OfType<Ruk_CTPOU>()) {
        Ruk_CObList locals;
        s.DsGetLocalVariablesFromAPOU(locals, pou->m_RefPOUs);
        m_lists.symbols.AddTail(std::move(locals));
    }
    for (const Ruk_CTNetwork* n : networks.OfType<Ruk_CTNetwork>()) m_networks.push_back({n->m_RefNet, n->m_Name});
    for (const Ruk_CTVarNetParameters* p : parameters.OfType<Ruk_CTVarNetParameters>())
        m_lists.parameters.push_back(
            {p->m_RefVarNetPara, p->m_RefNet, p->m_RefFormat, p->m_RefAccess, p->m_Name, p->m_Default, p->m_SingleTextLine});
    for (const Ruk_CTExportedBindingGroups* g : groups.OfType<Ruk_CTExportedBindingGroups>()) {
        // A key of zero or below never matches, so a new group gets no opening state. The opening
        // values let Save see whether the group's own row has changed. The numbers of all other
        // groups, whatever their resource, are collected for the duplicate check.
        if (m_lGroupKey > 0 && g->m_RefExportedBindingGroup == m_lGroupKey && g->m_RefResource == m_lResource) {
            m_bHasOpening = true;
            m_lOpeningNumber = g->m_GroupID;
            m_lOpeningNetwork = g->m_RefNet;
            m_strOpeningComment = g->m_GroupComment;
            m_lNetwork = g->m_RefNet;
        } else {
            m_groupNumbers.push_back(g->m_GroupID);
        }
    }
    // The networks a group may be sent over: distributed, used for bindings
    // and drawn in the architecture; each name once.
    for (const Ruk_CTNetwork* n : architecture.OfType<Ruk_CTNetwork>()) {
        if (!n->m_DistributedNet || !n->m_UsedForBinding) continue;
        if (m_pNetwork->findText(plat::codepage::ToQString(n->m_Name)) >= 0) continue;
        m_pNetwork->addItem(plat::codepage::ToQString(n->m_Name), n->m_RefNet);
    }
    for (const Ruk_CTExportedBindingVars* v : variables.OfType<Ruk_CTExportedBindingVars>())
        if (m_lGroupKey > 0 && v->m_RefExportedBindingGroup == m_lGroupKey)
            m_lists.variables.push_back({v->m_RefExportedBindingVar, v->m_RefSymbol, {}, {}});
    DescribeVariables();
    // Values of other groups' variables are dropped here, because their variable key is not found
    // in the list.
    for (const Ruk_CTInstanceOfExportedVarNetPara* p : values.OfType<Ruk_CTInstanceOfExportedVarNetPara>())
        for (const Variable& v : m_lists.variables)
            if (v.key == p->m_RefExportedBindingVar)
                m_lists.values.push_back({p->m_RefInstance, v.key, p->m_RefVarNetPara, p->m_Value});
    // If the group's network is not among the choices, as with a new group without one, the first
    // choice is taken. ChangeNetwork is called directly so that the variables also get that
    // network's default values; with no choices at all the network stays as it was.
    const int selected = m_pNetwork->findData(m_lNetwork);
    if (selected >= 0) {
        m_pNetwork->setCurrentIndex(selected);
    } else if (m_pNetwork->count() > 0) {
        m_pNetwork->setCurrentIndex(0);
        ChangeNetwork(0);
    }
}

// The variable and type texts of the group's variables, from their symbols.
void Zor_CProducerBindingList::DescribeVariables() {
    std::unordered_map<int32_t, const Ruk_CTSymbols*> symbols;
    for (const Ruk_CTSymbols* symbol : m_lists.symbols.OfType<Ruk_CTSymbols>())
        symbols.emplace(symbol->m_RefSymbols, symbol);
    for (Variable& variable : m_lists.variables) {
        const auto found = symbols.find(variable.symbol);
        const Ruk_CTSymbols* symbol = found == symbols.end() ? nullptr : found->second;
        variable.name = symbol ? Zor_SymbolText(*symbol, m_lists.pous) : std::string();
        variable.type =
            symbol ? Zor_TypeNameIn(m_lists.types, symbol->m_RefDefType, symbol->m_RefLibrary) : std::string();
    }
}

// Searches all networks, not just those offered in the box, and yields an empty text for an
// unknown key.
std::string Zor_CProducerBindingList::NetworkName(int32_t network) const {
    for (const Network& n : m_networks)
        if (n.key == network) return n.name;
    return {};
}

void Zor_CProducerBindingList::FillGrid() {
    CGridCtrl* g = m_pGrid;
    g->ClearCellDatas();
    g->Clear();
    const std::string network = NetworkName(m_lNetwork);
    for (const Variable& v : m_lists.variables) {
        const int row = g->AddRow(kProducerClosingRow, 1, nullptr);
        // The pointer goes into the vector itself, so it dies when the vector grows or loses
        // entries. DeleteVariable and EditVariable read it back to find the variable of the
        // current row.
        g->SetRowData(row, const_cast<Variable*>(&v));
        g->SetCellText(row, 0, v.name);
        g->SetCellText(row, 1, v.type);
        g->SetCellText(row, 2, network);
        g->SetCellBkColor(row, 1, kProducerGrey);
        g->SetCellBkColor(row, 2, kProducerGrey);
    }
    // The closing row carries no variable. It is added last, also when the list is empty, so there
    // is a row from which to create the first variable.
    const int closing = g->AddRow(kProducerClosingRow, 0, nullptr);
    g->SetCellText(closing, 0, kProducerClosingRow);
    g->SetSpecialEmptyRow(closing);
}

// Makes the entry at this index the group's network. Choosing the same network again leaves the
// values alone and only redraws the grid.
void Zor_CProducerBindingList::ChangeNetwork(int index) {
    if (index < 0 || index >= m_pNetwork->count()) return;
    const int32_t network = m_pNetwork->itemData(index).toInt();
    const bool changed = network != m_lNetwork;
    m_lNetwork = network;
    if (changed) {
        // The values of the old network's parameters give way to the new
        // network's defaults.
        std::vector<ParameterValue>& values = m_lists.values;
        const size_t before = values.size();
        std::erase_if(values, [this](const ParameterValue& p) {
            return std::any_of(m_lists.variables.begin(), m_lists.variables.end(),
                               [&](const Variable& v) { return v.key == p.variable; });
        });
        if (values.size() != before) m_bModified = 1;
        // Each variable gets one value per parameter of the new network: two variables and three
        // parameters give six entries. Their keys count downwards, and Save stores those at or
        // below zero as new rows.
        for (const Variable& v : m_lists.variables)
            for (const Zor_BindingParameterDefinition& p : m_lists.parameters)
                if (p.network == network) {
                    values.push_back({m_lists.nextParameterKey--, v.key, p.key, p.defaultValue});
                    m_bModified = 1;
                }
    }
    FillGrid();
}

bool Zor_CProducerBindingList::IsRealRow() const { return m_pGrid->GetCurrentDataRow(kProducerClosingRow) >= 0; }

void Zor_CProducerBindingList::DeleteVariable() {
    const int row = m_pGrid->GetCurrentDataRow(kProducerClosingRow);
    if (m_bReadOnly || row < 0) return;
    const auto* variable = static_cast<const Variable*>(m_pGrid->GetRowData(row));
    if (!variable) return;
    // The key is copied first because the row's pointer refers to an element of the very list that
    // is about to shrink. The values go along with the variable, so none is left pointing to a
    // missing entry.
    const int32_t key = variable->key;
    std::erase_if(m_lists.values, [key](const ParameterValue& p) { return p.variable == key; });
    std::erase_if(m_lists.variables, [key](const Variable& v) { return v.key == key; });
    m_bModified = 1;
    FillGrid();
    m_pGrid->setFocus();
    UpdateButtons();
    QeshNotifyVSCResourceModified(m_lResource);
}

// Opens the variable dialog for a new entry or for the current row. In read-only mode an existing
// variable can still be opened, and the dialog is told of the mode.
void Zor_CProducerBindingList::EditVariable(bool create) {
    if (create && m_bReadOnly) return;
    const int row = m_pGrid->GetCurrentDataRow(kProducerClosingRow);
    const auto* current = row >= 0 ? static_cast<const Variable*>(m_pGrid->GetRowData(row)) : nullptr;
    if (!create && !current) return;
    Zor_CExportedVarBinding dialog(this);
    dialog.SetDataServer(m_pDataServer);
    std::string comment;
    plat::codepage::FromQString(m_pComment->text(), comment);
    dialog.SetGroup(m_lGroupKey, m_lNetwork, comment);
    dialog.SetReadOnly(m_bReadOnly);
    int32_t key = 0, notedSymbol = 0;
    if (create) {
        key = m_lNextVariableKey;
        // The new entry joins the shared list before the dialog opens, with symbol 0 meaning that
        // nothing is chosen yet. Growing the vector may move its elements, so the pointer taken
        // from the grid is not used on this path afterwards.
        m_lists.variables.push_back({key, 0, {}, {}});
        dialog.SetVariable(key, {}, {});
    } else {
        key = current->key;
        notedSymbol = current->symbol;
        dialog.SetVariable(key, current->name, current->type);
    }
    dialog.SetLists(&m_lists);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted && dialog.IsChanged()) m_bModified = 1;
    // Looked up again by key, because the dialog worked on the same list and an earlier pointer
    // into it may no longer hold.
    auto entry = std::find_if(m_lists.variables.begin(), m_lists.variables.end(),
                              [key](const Variable& v) { return v.key == key; });
    if (create) {
        // Whether the new entry stays depends on its having a symbol, not on the dialog's result.
        // The working key is used up only in that case; an abandoned entry leaves it for the next
        // attempt.
        if (entry != m_lists.variables.end() && entry->symbol > 0) {
            --m_lNextVariableKey;
            m_bModified = 1;
        } else {
            // Nothing chosen: no trace of the new entry, nor of its values.
            std::erase_if(m_lists.variables, [key](const Variable& v) { return v.key == key; });
            std::erase_if(m_lists.values, [key](const ParameterValue& p) { return p.variable == key; });
        }
    } else if (entry != m_lists.variables.end() && entry->symbol != notedSymbol) {
        m_bModified = 1;
    }
    DescribeVariables();
    FillGrid();
    UpdateButtons();
}

void Zor_CProducerBindingList::UpdateButtons() {
    m_pCaption->EnableButton(CmdNewVariable, !m_bReadOnly);
    m_pCaption->EnableButton(CmdEditVariable, IsRealRow());
    m_pCaption->EnableButton(CmdHelp, false);
    m_pCaption->EnableButton(CmdDeleteVariable, !m_bReadOnly && IsRealRow());
}

// Checks the fields, then writes the group, its variables and their values together. Returns false
// with the dialog still open when a check fails or the database refuses, and true once the
// transaction is committed.
bool Zor_CProducerBindingList::Save() {
    if (!m_pDataServer) return false;
    // Text without leading digits gives 0 and an oversized number gives the largest long long, so
    // the range check turns both away.
    const long long number = std::strtoll(m_pNumber->text().toStdString().c_str(), nullptr, 10);
    if (number < 1 || number > kLargestGroupNumber) {
        plat::usermsg::MessageBox(Zor_Text(ZOR_STR_GROUP_NUMBER_RANGE), "Velmora",
                                  plat::usermsg::MB_OK);
        m_pNumber->setFocus();
        return false;
    }
    // The search runs only if the number differs from the one the dialog was opened with;
    // otherwise the group's present number could not be kept.
    if (number != m_lGroupNumber &&
        std::find(m_groupNumbers.begin(), m_groupNumbers.end(), number) != m_groupNumbers.end()) {
        plat::usermsg::MessageBox(Zor_Text(ZOR_STR_GROUP_ID_EXISTS), "Velmora", plat::usermsg::MB_OK);
        m_pNumber->setFocus();
        return false;
    }
    std::string comment;
    if (!plat::codepage::FromQString(m_pComment->text(), comment)) {
        // A character the project's texts cannot hold.
        m_pComment->setFocus();
        return false;
    }
    // Without opening values the group counts as changed, so a new group is always written and
    // receives a key.
    const bool groupUnchanged = m_bHasOpening && m_lOpeningNumber == number && m_lOpeningNetwork == m_lNetwork &&
                                plat::text::EqualsNoCase(m_strOpeningComment, comment);
    int32_t groupKey = m_lGroupKey;
    bool refused = false;
    try {
        // Any refusal below leaves this block by an exception before Commit is reached, and both
        // handlers end in the same message.
        Ruk_CDataServer::Transaction transaction(*m_pDataServer);
        if (!groupUnchanged) {
            Ruk_CTExportedBindingGroups group;
            group.m_RefExportedBindingGroup = m_lGroupKey > 0 ? m_lGroupKey : 0;
            group.m_GroupID = static_cast<int32_t>(number);
            group.m_GroupComment = comment;
            group.m_RefResource = m_lResource;
            group.m_RefNet = m_lNetwork;
            Zor_Require(m_pDataServer->DsAddOrPutExportedBindingGroup(group));
            // The call puts the key of the stored group into the record. For a new group it
            // differs from the member, so the variable rows are written below even if nothing else
            // was edited.
            groupKey = group.m_RefExportedBindingGroup;
            if (groupKey != m_lGroupKey) m_bModified = 1;
        }
        if (m_bModified) {
            // Rows that left the working lists are found by comparing the stored keys with the
            // working ones. Variable rows without a group, which have group key 0, are removed as
            // well.
            Ruk_CObList stored, storedValues;
            Zor_Require(m_pDataServer->DsGetExportedBindingVars(stored));
            Zor_Require(m_pDataServer->DsGetInstanceOfExportedVarNetPara(storedValues));
            std::set<int32_t> variableKeys, valueKeys;
            for (const Variable& w : m_lists.variables) variableKeys.insert(w.key);
            for (const ParameterValue& w : m_lists.values) valueKeys.insert(w.key);
            for (const Ruk_CTExportedBindingVars* v : stored.OfType<Ruk_CTExportedBindingVars>()) {
                const bool kept = variableKeys.count(v->m_RefExportedBindingVar) > 0;
                if ((m_lGroupKey > 0 && v->m_RefExportedBindingGroup == m_lGroupKey && !kept) ||
                    v->m_RefExportedBindingGroup == 0)
                    Zor_Require(m_pDataServer->DsDeleteExportedBindingVar(v->m_RefExportedBindingVar, 0));
            }
            for (const Ruk_CTInstanceOfExportedVarNetPara* p : storedValues.OfType<Ruk_CTInstanceOfExportedVarNetPara>()) {
                const bool ours = variableKeys.count(p->m_RefExportedBindingVar) > 0;
                const bool kept = valueKeys.count(p->m_RefInstance) > 0;
                if (ours && !kept) Zor_Require(m_pDataServer->DsDeleteInstanceOfExportedVarNetPara(p->m_RefInstance, 0));
            }
            // The rows are written from copies: a refused save leaves the
            // dialog's lists as they were.
            std::map<int32_t, int32_t> keys;  // working key -> stored key
            for (const Variable& v : m_lists.variables) {
                Ruk_CTExportedBindingVars row;
                row.m_RefExportedBindingVar = v.key > 0 ? v.key : 0;
                row.m_RefExportedBindingGroup = groupKey;
                row.m_RefSymbol = v.symbol;
                Zor_Require(m_pDataServer->DsAddOrPutExportedBindingVar(row));
                // The values below refer to variables by working key, so each is mapped to its
                // stored one. If a new variable has working key -3 and is stored as 57, a value
                // with variable -3 is written with 57. This is why the variables must be written
                // before the values.
                keys[v.key] = row.m_RefExportedBindingVar;
            }
            for (const ParameterValue& p : m_lists.values) {
                Ruk_CTInstanceOfExportedVarNetPara row;
                row.m_RefInstance = p.key > 0 ? p.key : 0;
                const auto mapped = keys.find(p.variable);
                row.m_RefExportedBindingVar = mapped == keys.end() ? p.variable : mapped->second;
                row.m_RefVarNetPara = p.parameter;
                row.m_Value = p.value;
                Zor_Require(m_pDataServer->DsAddOrPutInstanceOfExportedVarNetPara(row));
            }
        }
        transaction.Commit();
    } catch (const Zor_SaveRefused&) {
        refused = true;
    } catch (const Ruk_CDataServer::DatabaseError&) {
        refused = true;
    }
    if (refused) {
        plat::usermsg::MessageBox(Zor_Text(ZOR_STR_PRODUCER_SAVE_FAILED), "Velmora",
                                  plat::usermsg::MB_OK | plat::usermsg::MB_ICONEXCLAMATION);
        return false;
    }
    // The members take the new key and number only after the commit, so a refused attempt can be
    // repeated from the same starting state.
    m_lGroupKey = groupKey;
    m_lGroupNumber = static_cast<int32_t>(number);
    QeshNotifyVSCResourceModified(m_lResource);
    return true;
}

// In read-only mode the dialog closes without touching the database. Otherwise a failed Save keeps
// it open for the user to correct the input.
void Zor_CProducerBindingList::accept() {
    if (m_bReadOnly || Save()) QDialog::accept();
}

// A negative choice keeps the window open, zero closes it as rejected and a positive one as
// accepted.
void Zor_CProducerBindingList::closeEvent(QCloseEvent* event) {
    if (m_bClosing || m_bReadOnly) {
        QDialog::closeEvent(event);
        return;
    }
    const int choice = Zor_AskSaveOnClose([this] { return Save(); });
    if (choice < 0) {
        event->ignore();
        return;
    }
    // Set before the dialog finishes, so a close event arriving from here on passes straight
    // through instead of asking again. The base class's accept is called by name because this
    // class's own would run Save once more.
    m_bClosing = true;
    if (choice > 0)
        QDialog::accept();
    else
        QDialog::reject();
}

// Handles the grid's keys before the grid sees them. Both press and release are swallowed for the
// keys treated here, so the grid never receives half of a pair.
bool Zor_CProducerBindingList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pGrid && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        if (Zor_ArrowWithoutCurrentRow(m_pGrid, event)) {
            UpdateButtons();
            return true;
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            // Acts on release and ignores the press; DeleteVariable itself checks for read-only
            // mode and for the closing row.
            if (event->type() == QEvent::KeyRelease) DeleteVariable();
            return true;
        }
        if (key == Qt::Key_F1 || key == Qt::Key_Space) return true;
        // Return saves, in the grid too (where it would open the row).
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (event->type() == QEvent::KeyPress) accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Zor_CProducerBindingList::keyPressEvent(QKeyEvent* event) {
    // Return in any field saves.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
