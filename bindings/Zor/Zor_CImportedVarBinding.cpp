/*
 * Edits one imported binding: which variable of a producer project feeds which variable of the
 * consuming resource, and whether the last or a default value is used. Start reads the current
 * project's lists and fills the controls, so SetGroup, SetVariable and SetErrorSymbols must be
 * called before exec. Choices flow from the producing side to the consuming side: a new producing
 * variable refreshes its details and network parameters and filters the consuming list again by
 * type. The row in the caller's list is changed at the very end of accept, once every check has
 * passed; nothing is written to the database here.
 */
#include "bindings/Zor/Zor_CImportedVarBinding.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <unordered_map>
#include <unordered_set>

#include "bindings/Zor/Zor_CExternalProject.h"
#include "bindings/Zor/Zor_CTypeChecker.h"
#include "bindings/Zor/Zor_Panes.h"
#include "bindings/Zor/Zor_Strings.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"

namespace {

constexpr int kCheckText255 = 8;

QString ImportedText(const std::string& text) { return plat::codepage::ToQString(text); }

void ImportedMessage(const std::string& text) { plat::usermsg::MessageBox(text, "Velmora", plat::usermsg::MB_OK); }

// The wait cursor while the dialog looks things up or closes.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each set needs one restore. Doing it in the
    // destructor covers every early return in accept.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

QLabel* Caption(QWidget* parent, const char* text, int x, int y, int width) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setGeometry(x, y, width, 22);
    return label;
}

}  // namespace

// Only builds and places the controls; the data is read in Start, when the group and variable are
// known. The widgets are children of the dialog and are deleted with it.
Zor_CImportedVarBinding::Zor_CImportedVarBinding(QWidget* parent, Ruk_CDataServer* server,
                                                 Zor_CExternalProject* producer, int32_t consumerResource)
    : QDialog(parent),
      m_pProducing(new QComboBox(this)),
      m_pConsuming(new QComboBox(this)),
      m_pLastValue(new QRadioButton(QStringLiteral("Use last value issued from binding"), this)),
      m_pDefaultValue(new QRadioButton(QStringLiteral("Use default value"), this)),
      m_pDefault(new QLineEdit(this)),
      m_pParameters(new QListWidget(this)),
      m_pFrom(new QLabel(this)),
      m_pResource(new QLabel(this)),
      m_pNetwork(new QLabel(this)),
      m_pDataServer(server),
      m_pProducer(producer),
      m_nConsumerResource(consumerResource) {
    setWindowTitle(QStringLiteral("External binding"));
    resize(600, 420);
    Caption(this, "Binding from group:", 8, 8, 130);
    m_pFrom->setGeometry(140, 8, 160, 22);
    Caption(this, "to resource:", 308, 8, 90);
    m_pResource->setGeometry(400, 8, 190, 22);
    m_pResource->setObjectName("toResource");
    Caption(this, "Producing variable:", 8, 36, 130);
    m_pProducing->setGeometry(8, 58, 284, 24);
    m_pProducing->setObjectName("producingVariable");
    Caption(this, "Consuming variable:", 308, 36, 130);
    m_pConsuming->setGeometry(308, 58, 284, 24);
    m_pConsuming->setObjectName("consumingVariable");
    m_producingInfo.Create(this, 8, 88, 284, "producing");
    m_consumingInfo.Create(this, 308, 88, 284, "consuming");
    Caption(this, "Network:", 8, 204, 70);
    m_pNetwork->setGeometry(80, 204, 212, 22);
    m_pNetwork->setObjectName("network");
    m_pParameters->setGeometry(8, 228, 284, 110);
    m_pParameters->setObjectName("parameters");
    m_pParameters->setEnabled(false);  // for information only
    m_pLastValue->setGeometry(308, 228, 284, 22);
    m_pLastValue->setObjectName("lastValue");
    m_pDefaultValue->setGeometry(308, 254, 284, 22);
    m_pDefaultValue->setObjectName("defaultValue");
    m_pDefault->setGeometry(328, 280, 264, 22);
    m_pDefault->setObjectName("defaultValueEdit");
    m_pDefault->setMaxLength(30);
    Zor_AddOkCancel(this, 432, 384);
    // The clicked signal comes from the user and not from setChecked, so Start has to set the
    // enabled state of the edit field itself.
    connect(m_pDefaultValue, &QRadioButton::clicked, this, [this] {
        m_pDefault->setEnabled(true);
        m_pDefault->setFocus();
        m_pDefault->selectAll();
    });
    connect(m_pLastValue, &QRadioButton::clicked, this, [this] { m_pDefault->setEnabled(false); });
    new Zor_TypedCombo(m_pProducing, [this] { OnProducingChosen(); }, nullptr);
    new Zor_TypedCombo(m_pConsuming, [this] { OnConsumingChosen(); }, nullptr);
}

Zor_CImportedVarBinding::~Zor_CImportedVarBinding() = default;

// The group id and resource number identify the exported group inside the producer project, while
// groupKey is the key of the imported group in the current project. The two must not be mixed: the
// first pair finds the producer's data, the second marks the entries in m_pRows.
void Zor_CImportedVarBinding::SetGroup(int32_t groupId, int32_t resourceNumber, int32_t groupKey,
                                       const std::string& comment) {
    m_nGroupId = groupId;
    m_nResourceNumber = resourceNumber;
    m_nGroupKey = groupKey;
    m_strComment = comment;
}

// The key selects the row to edit in the caller's list, which must outlive the dialog because
// accept writes into it. The two names are used to preselect the combo boxes.
void Zor_CImportedVarBinding::SetVariable(int32_t key, Ruk_CObList* rows, const std::string& producing,
                                          const std::string& consuming) {
    m_nVariable = key;
    m_pRows = rows;
    m_strProducing = producing;
    m_strConsuming = consuming;
}

// The two keys act at different places: the chosen error variable is left out of the consuming
// list, the stored one is refused in accept.
void Zor_CImportedVarBinding::SetErrorSymbols(int32_t stored, int32_t chosen) {
    m_nStoredErrorSymbol = stored;
    m_nChosenErrorSymbol = chosen;
}

int Zor_CImportedVarBinding::exec() {
    Start();
    return QDialog::exec();
}

// Searched anew on each call instead of keeping a pointer, so the list may change between calls.
// Gives nullptr without a list or when the key is not in it.
Ruk_CTImportedBindingVars* Zor_CImportedVarBinding::Row() const {
    if (!m_pRows) return nullptr;
    for (Ruk_CTImportedBindingVars* row : m_pRows->OfType<Ruk_CTImportedBindingVars>())
        if (row->m_RefImportedBindingVar == m_nVariable) return row;
    return nullptr;
}

// Runs once, however often it is called. The order counts: the lists come first, then the
// producing choice, then the parameters and the consuming list, which both depend on that choice.
void Zor_CImportedVarBinding::Start() {
    if (m_bStarted) return;
    m_bStarted = true;
    // The checker compares types of both projects and so needs both. Without it accept refuses
    // every pair.
    if (m_pDataServer && m_pProducer) m_pChecker = std::make_unique<Zor_CTypeChecker>(m_pDataServer, m_pProducer);
    if (m_bReadOnly)
        for (QWidget* w : std::initializer_list<QWidget*>{m_pProducing, m_pConsuming, m_pLastValue, m_pDefaultValue,
                                                          m_pDefault})
            w->setEnabled(false);
    if (m_pDataServer) {
        Ruk_CDataServer& s = *m_pDataServer;
        Ruk_CObList projects, resources;
        // The project name is kept for the check of the default value in accept.
        if (s.DsGetProjects(projects) && !projects.OfType<Ruk_CTProject>().empty())
            m_strProjectName = projects.OfType<Ruk_CTProject>().front()->m_Name;
        s.DsGetExportedBindingVars(m_exported);
        s.DsGetBindingErrorSymbols(m_errorSymbols);
        s.DsGetPOUs(m_pous, m_nConsumerResource);
        // The server is shared with the caller, so the flag is put back after the type list has
        // been read with the library types included.
        const int addLibraries = s.DsGetAddLibrariesObjectsInListsFlag();
        s.DsSetAddLibrariesObjectsInListsFlag(1);
        s.DsGetTypes(m_types, nullptr);
        s.DsSetAddLibrariesObjectsInListsFlag(addLibraries);
        if (s.DsGetAResource(resources, m_nConsumerResource) && !resources.OfType<Ruk_CTResource>().empty())
            m_pResource->setText(ImportedText(resources.OfType<Ruk_CTResource>().front()->m_Name));
    }
    m_pFrom->setText(ImportedText(m_strComment));
    FillProducing();
    // The stored name must match an item exactly, including case. An empty name, or one the
    // producer group no longer offers, selects nothing, and accept then asks for a variable.
    const int producing = m_strProducing.empty() ? -1
                                                 : m_pProducing->findText(ImportedText(m_strProducing),
                                                                          Qt::MatchFixedString | Qt::MatchCaseSensitive);
    m_pProducing->setCurrentIndex(producing);
    if (const Ruk_CTSymbols* symbol = ChosenProducing())
        m_producingInfo.Show(*symbol, m_pProducer->GetTypeName(symbol->m_RefDefType, symbol->m_RefLibrary));
    FillParameters();
    FillConsuming();
    if (m_pProducer) m_pNetwork->setText(ImportedText(m_pProducer->GetNetworkName(ProducerNetwork())));
    const Ruk_CTImportedBindingVars* row = Row();
    // Without a row the dialog starts with the default value chosen.
    const bool lastValue = row && row->m_LastValue == 1;
    m_pLastValue->setChecked(lastValue);
    m_pDefaultValue->setChecked(!lastValue);
    if (lastValue || m_bReadOnly) m_pDefault->setEnabled(false);
    if (row) m_pDefault->setText(ImportedText(row->m_DefaultValue));
}

// Goes from resource number to the producer's resource key and from there, with the group id, to
// the group's row. A result of -1 means no producer or no such group, and the lists that depend on
// it stay empty.
int32_t Zor_CImportedVarBinding::ProducerGroupKey() const {
    if (!m_pProducer) return -1;
    const Ruk_CTExportedBindingGroups* group =
        m_pProducer->FindExportedGroup(m_nGroupId, m_pProducer->GetResourceKey(m_nResourceNumber));
    return group ? group->m_RefExportedBindingGroup : -1;
}

int32_t Zor_CImportedVarBinding::ProducerNetwork() const {
    if (!m_pProducer) return -1;
    const Ruk_CTExportedBindingGroups* group =
        m_pProducer->FindExportedGroup(m_nGroupId, m_pProducer->GetResourceKey(m_nResourceNumber));
    return group ? group->m_RefNet : -1;
}

// Offers the variables the producer group exports, minus those that other entries of the same
// imported group already receive. The entry being edited is not counted, so its own variable stays
// in the list.
void Zor_CImportedVarBinding::FillProducing() {
    m_pProducing->clear();
    const int32_t group = ProducerGroupKey();
    if (group < 0) return;
    // The producing texts the group's other entries receive already.
    std::unordered_set<std::string> taken;
    if (m_pRows)
        for (const Ruk_CTImportedBindingVars* other : m_pRows->OfType<Ruk_CTImportedBindingVars>())
            if (other->m_RefImportedBindingGroup == m_nGroupKey && other->m_RefImportedBindingVar != m_nVariable)
                taken.insert(plat::text::ToUpperAscii(other->m_SymbolFrom));
    for (const Ruk_CTExportedBindingVars* e : m_pProducer->ExportedVariables().OfType<Ruk_CTExportedBindingVars>()) {
        if (e->m_RefExportedBindingGroup != group) continue;
        const Ruk_CTSymbols* symbol = m_pProducer->FindSymbol(e->m_RefSymbol);
        if (!symbol) continue;
        const std::string text = m_pProducer->GetSymbolName(e->m_RefSymbol);
        // Compared by displayed text without regard to ASCII case, because that text is what a row
        // stores: if another entry holds "level", an exported "LEVEL" is left out. The symbol key
        // travels as item data for ChosenProducing.
        if (!taken.count(plat::text::ToUpperAscii(text))) m_pProducing->addItem(ImportedText(text), symbol->m_RefSymbols);
    }
}

const Ruk_CTSymbols* Zor_CImportedVarBinding::ChosenProducing() const {
    if (!m_pProducer || m_pProducing->currentIndex() < 0) return nullptr;
    return m_pProducer->FindSymbol(m_pProducing->currentData().toInt());
}

// The item data holds the symbol key, which is looked up in m_symbols; that list must therefore
// stay filled as long as the combo box shows its entries.
const Ruk_CTSymbols* Zor_CImportedVarBinding::ChosenConsuming() const {
    if (m_pConsuming->currentIndex() < 0) return nullptr;
    const int32_t key = m_pConsuming->currentData().toInt();
    for (const Ruk_CTSymbols* symbol : m_symbols.OfType<Ruk_CTSymbols>())
        if (symbol->m_RefSymbols == key) return symbol;
    return nullptr;
}

// Rebuilds the list for the current producing variable and tries to keep the selection by its
// text.
void Zor_CImportedVarBinding::FillConsuming() {
    // Taken before the list is cleared. With nothing selected the remembered name is used, as on
    // the first call, so a variable dropped by one producing choice can return with a later one.
    const QString kept = m_pConsuming->currentIndex() >= 0 ? m_pConsuming->currentText() : ImportedText(m_strConsuming);
    m_pConsuming->clear();
    if (!m_bSymbolsRead && m_pDataServer) {
        // Set before reading, so the symbols are fetched once and later calls just filter them
        // again.
        m_bSymbolsRead = true;
        Ruk_CDataServer& s = *m_pDataServer;
        // Global variables come first, then the locals of each POU. If the globals cannot be read,
        // the locals are not tried.
        if (s.DsGetGlobalVariablesFromResource(m_symbols, m_nConsumerResource))
            for (const Ruk_CTPOU* pou : m_pous.OfType<Ruk_CTPOU>()) {
                Ruk_CObList locals;
                s.DsGetLocalVariablesFromAPOU(locals, pou->m_RefPOUs);
                m_symbols.AddTail(std::move(locals));
            }
    }
    // The variables that cannot receive: the chosen error variable, those
    // that another imported entry receives into (of this group or of
    // another: a variable written by two imports would take whichever came
    // last), the exported ones and the error ones.
    std::unordered_set<int32_t> excluded{m_nChosenErrorSymbol};
    if (m_pRows)
        for (const Ruk_CTImportedBindingVars* other : m_pRows->OfType<Ruk_CTImportedBindingVars>())
            if (other->m_RefImportedBindingVar != m_nVariable) excluded.insert(other->m_RefSymbolVarTo);
    for (const Ruk_CTExportedBindingVars* e : m_exported.OfType<Ruk_CTExportedBindingVars>())
        excluded.insert(e->m_RefSymbol);
    for (const Ruk_CBindingErrorSymbols* e : m_errorSymbols.OfType<Ruk_CBindingErrorSymbols>())
        excluded.insert(e->m_RefSymbols);
    const Ruk_CTSymbols* producing = ChosenProducing();
    for (const Ruk_CTSymbols* symbol : m_symbols.OfType<Ruk_CTSymbols>()) {
        if (symbol->m_RefVarInstance != 1 || symbol->m_RefDirection == 1) continue;
        if (excluded.count(symbol->m_RefSymbols)) continue;
        std::string message;
        // With no producing variable chosen the types are not compared and all remaining variables
        // are offered. With one chosen, a missing checker excludes everything.
        if (producing && !(m_pChecker && m_pChecker->CheckCompatibility(*producing, *symbol, message))) continue;
        m_pConsuming->addItem(ImportedText(Zor_SymbolText(*symbol, m_pous)), symbol->m_RefSymbols);
    }
    // A variable that has dropped out of the list gives -1, which leaves the box without a
    // selection and clears the details below it.
    const int found = kept.isEmpty() ? -1 : m_pConsuming->findText(kept, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    m_pConsuming->setCurrentIndex(found);
    ShowConsuming(ChosenConsuming());
}

void Zor_CImportedVarBinding::ShowConsuming(const Ruk_CTSymbols* symbol) {
    if (symbol)
        m_consumingInfo.Show(*symbol, Zor_TypeNameIn(m_types, symbol->m_RefDefType, symbol->m_RefLibrary));
    else
        m_consumingInfo.Clear();
}

// Lists the parameters of the producer group's network with the values stored for the chosen
// variable. The list stays empty until a producing variable and its group are found.
void Zor_CImportedVarBinding::FillParameters() {
    m_pParameters->clear();
    const Ruk_CTSymbols* producing = ChosenProducing();
    const int32_t group = ProducerGroupKey();
    if (!producing || group < 0) return;
    const Ruk_CTExportedBindingVars* exported = nullptr;
    // Both group and symbol must match, since the parameter values belong to the export entry and
    // not to the symbol.
    for (const Ruk_CTExportedBindingVars* e : m_pProducer->ExportedVariables().OfType<Ruk_CTExportedBindingVars>())
        if (e->m_RefExportedBindingGroup == group && e->m_RefSymbol == producing->m_RefSymbols) {
            exported = e;
            break;
        }
    if (!exported) return;
    // The stored values of that variable, by parameter.
    std::unordered_map<int32_t, std::string> values;
    for (const Ruk_CTInstanceOfExportedVarNetPara* v :
         m_pProducer->ParameterValues().OfType<Ruk_CTInstanceOfExportedVarNetPara>())
        if (v->m_RefExportedBindingVar == exported->m_RefExportedBindingVar) values.emplace(v->m_RefVarNetPara, v->m_Value);
    const int32_t network = ProducerNetwork();
    for (const Ruk_CTVarNetParameters* p : m_pProducer->ParameterDefinitions().OfType<Ruk_CTVarNetParameters>()) {
        if (p->m_RefNet != network) continue;
        const auto stored = values.find(p->m_RefVarNetPara);
        const std::string value = stored == values.end() ? "???" : stored->second;
        m_pParameters->addItem(ImportedText(p->m_Name + " = " + value + " (* " + p->m_SingleTextLine + " *) "));
    }
}

// Runs when a producing variable has been picked. The consuming list is rebuilt last because its
// type filter reads the new choice, and this may take away the consuming variable selected so far.
void Zor_CImportedVarBinding::OnProducingChosen() {
    const Ruk_CTSymbols* symbol = ChosenProducing();
    m_strProducing.clear();
    if (symbol) {
        plat::codepage::FromQString(m_pProducing->currentText(), m_strProducing);
        m_producingInfo.Show(*symbol, m_pProducer->GetTypeName(symbol->m_RefDefType, symbol->m_RefLibrary));
    } else {
        m_producingInfo.Clear();
    }
    FillParameters();
    FillConsuming();
}

// Remembers the name for the next rebuild of the list. If the box holds no valid choice, the
// remembered name is emptied too.
void Zor_CImportedVarBinding::OnConsumingChosen() {
    const Ruk_CTSymbols* symbol = ChosenConsuming();
    m_strConsuming.clear();
    if (symbol) plat::codepage::FromQString(m_pConsuming->currentText(), m_strConsuming);
    ShowConsuming(symbol);
}

// Checks in turn that both variables are chosen, that their types agree, that the default value
// fits and that the target is not the stored error variable. A failed check returns without
// calling the base method, which keeps the dialog open with the user's input.
void Zor_CImportedVarBinding::accept() {
    WaitCursor wait;
    // In read-only mode the dialog closes without checking or writing anything.
    if (m_bReadOnly) {
        QDialog::accept();
        return;
    }
    const Ruk_CTSymbols* producing = ChosenProducing();
    const Ruk_CTSymbols* consuming = ChosenConsuming();
    if (!producing) {
        ImportedMessage(Zor_Text(ZOR_STR_PRODUCING_NOT_DECLARED));
        return;
    }
    if (!consuming) {
        ImportedMessage(Zor_Text(ZOR_STR_CONSUMING_NOT_DECLARED));
        return;
    }
    std::string message;
    // The list was already filtered by type, but the pair is checked again here, as it is the pair
    // that gets stored. If the checker gives no message of its own, the general text is shown.
    if (!m_pChecker || !m_pChecker->CheckCompatibility(*producing, *consuming, message)) {
        ImportedMessage(message.empty() ? Zor_Text(ZOR_STR_INCOMPATIBLE_TYPES) : message);
        return;
    }
    std::string defaultValue;
    // Converted whichever option is chosen, since the text is stored in both cases; a text that
    // fails to convert keeps the dialog open.
    if (!plat::codepage::FromQString(m_pDefault->text(), defaultValue)) return;
    if (m_pDefaultValue->isChecked()) {
        if (defaultValue.empty()) {
            ImportedMessage(Zor_Text(ZOR_STR_DEFAULT_EMPTY));
            return;
        }
        DCR_CCtrInterface check(m_strProjectName);
        // The checks work on a copy, so the row receives the text as typed. ControlValue, which
        // tests against the consuming variable's type, runs only if ControlCell returned 0.
        std::string value = defaultValue, cellMessage;
        if (check.ControlCell(value, "", kCheckText255, cellMessage) != 0 ||
            check.ControlValue(consuming->m_RefDefType, value) != 0) {
            ImportedMessage(Zor_Text(ZOR_STR_DEFAULT_WRONG_TYPE));
            return;
        }
    }
    if (consuming->m_RefSymbols == m_nStoredErrorSymbol) {
        ImportedMessage(Zor_Text(ZOR_STR_ERROR_VARIABLE_FAILED));
        return;
    }
    // First point at which the caller's data is touched, so a cancelled or refused dialog leaves
    // the row as it was.
    Ruk_CTImportedBindingVars* row = Row();
    if (!row) return;
    // The producing side is stored by name and the consuming side by key: the producer's symbol
    // keys belong to another project's database.
    plat::codepage::FromQString(m_pProducing->currentText(), row->m_SymbolFrom);
    row->m_DefaultValue = defaultValue;
    row->m_RefSymbolVarTo = consuming->m_RefSymbols;
    row->m_LastValue = m_pLastValue->isChecked() ? 1 : 0;
    row->m_RefImportedBindingGroup = m_nGroupKey;
    QDialog::accept();
}
