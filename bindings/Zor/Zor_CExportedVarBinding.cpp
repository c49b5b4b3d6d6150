/*
 * Lets the user pick the variable of one exported entry and set its parameter values, working on a
 * private copy until OK. The setters for group, variable and lists come first, because Start fills
 * the controls from them and does so only once. An edit runs from ChangeParameter through the
 * value dialog to SetParameterValue, which checks the text and changes m_values; then the list is
 * built again. On OK, accept writes the chosen symbol and the copied values into the caller's
 * lists. Cancel leaves both untouched there, though temporary keys already drawn stay used.
 */
#include "bindings/Zor/Zor_CExportedVarBinding.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "bindings/Zor/Zor_CExternalProject.h"
#include "bindings/Zor/Zor_Panes.h"
#include "bindings/Zor/Zor_Strings.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"

namespace {

QString ExportedText(const std::string& text) { return plat::codepage::ToQString(text); }

void ExportedMessage(int number) { plat::usermsg::MessageBox(Zor_Text(number), "Velmora", plat::usermsg::MB_OK); }

}  // namespace

Zor_CExportedVarBinding::Zor_CExportedVarBinding(QWidget* parent)
    : QDialog(parent), m_pVariable(new QComboBox(this)), m_pParameters(new QListWidget(this)), m_pFrom(new QLabel(this)) {
    setWindowTitle(QStringLiteral("External Binding"));
    resize(420, 330);
    auto* fromLabel = new QLabel(QStringLiteral("Binding from:"), this);
    fromLabel->setGeometry(8, 8, 100, 22);
    m_pFrom->setGeometry(110, 8, 300, 22);
    m_pFrom->setObjectName("bindingFrom");
    auto* variableLabel = new QLabel(QStringLiteral("Producing variable:"), this);
    variableLabel->setGeometry(8, 36, 120, 22);
    m_pVariable->setGeometry(130, 36, 280, 24);
    m_pVariable->setObjectName("producingVariable");
    m_info.Create(this, 8, 66, 402, "producing");
    auto* parametersLabel = new QLabel(QStringLiteral("Binding parameters:"), this);
    parametersLabel->setGeometry(8, 180, 200, 20);
    m_pParameters->setGeometry(8, 200, 402, 84);
    m_pParameters->setObjectName("parameters");
    // Qt delivers an item view's mouse events to its viewport but its key events to the view
    // itself, so eventFilter has to watch both.
    m_pParameters->viewport()->installEventFilter(this);
    m_pParameters->installEventFilter(this);
    Zor_AddOkCancel(this, 250, 294);
    new Zor_TypedCombo(
        m_pVariable, [this] { OnVariableChosen(); }, [] { ExportedMessage(ZOR_STR_NOT_IN_DICTIONARY); });
}

Zor_CExportedVarBinding::~Zor_CExportedVarBinding() = default;

void Zor_CExportedVarBinding::SetDataServer(Ruk_CDataServer* server) {
    m_pDataServer = server;
    Ruk_CObList projects;
    if (server && server->DsGetProjects(projects) && !projects.OfType<Ruk_CTProject>().empty())
        m_strProjectName = projects.OfType<Ruk_CTProject>().front()->m_Name;
}

void Zor_CExportedVarBinding::SetGroup(int32_t groupKey, int32_t network, const std::string& comment) {
    m_lGroupKey = groupKey;
    m_lNetwork = network;
    m_strComment = comment;
}

void Zor_CExportedVarBinding::SetVariable(int32_t key, const std::string& text, const std::string& type) {
    m_lVariable = key;
    m_strVariableText = text;
    m_strTypeText = type;
}

// The pointer is kept and used up to accept, so the caller's lists must outlive the dialog. The
// copy takes the values of all entries in the lists, not just those of the edited one.
void Zor_CExportedVarBinding::SetLists(Zor_ProducerWorkingLists* lists) {
    m_pLists = lists;
    m_values = lists ? lists->values : std::vector<Zor_ExportedParameterValue>();
}

int Zor_CExportedVarBinding::exec() {
    Start();
    return QDialog::exec();
}

// Without lists it returns before m_bStarted is set, so a later call can still fill the controls.
void Zor_CExportedVarBinding::Start() {
    if (m_bStarted || !m_pLists) return;
    m_bStarted = true;
    // The resource's variables that no other entry of the group exports.
    std::unordered_set<int32_t> taken;
    // The edited entry's own symbol is left out of the set, or its variable would be missing from
    // the box. With entry 5 on symbol 12 and entry 6 on symbol 14, editing entry 5 blocks only 14.
    for (const Zor_ExportedVariable& v : m_pLists->variables)
        if (v.key != m_lVariable) taken.insert(v.symbol);
    for (const Ruk_CTSymbols* symbol : m_pLists->symbols.OfType<Ruk_CTSymbols>())
        if (symbol->m_RefVarInstance == 1 && !taken.count(symbol->m_RefSymbols))
            m_pVariable->addItem(ExportedText(Zor_SymbolText(*symbol, m_pLists->pous)), symbol->m_RefSymbols);
    // QComboBox selects the first item added to an empty box by itself; without this reset OK
    // would accept a variable nobody chose.
    m_pVariable->setCurrentIndex(-1);
    // MatchFixedString alone ignores case, hence the second flag. The text must equal a whole
    // item; if none matches, the box stays enabled with nothing selected.
    const int existing = m_strVariableText.empty()
                             ? -1
                             : m_pVariable->findText(ExportedText(m_strVariableText),
                                                     Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (existing >= 0) {
        m_pVariable->setCurrentIndex(existing);
        if (const Ruk_SymbolMembers* symbol = ChosenSymbol())
            m_info.Show(*symbol, Zor_TypeNameIn(m_pLists->types, symbol->m_RefDefType, symbol->m_RefLibrary));
        // The variable of an existing entry stays.
        m_pVariable->setEnabled(false);
    }
    m_pFrom->setText(ExportedText(m_strComment));
    FillParameters();
}

const Ruk_SymbolMembers* Zor_CExportedVarBinding::ChosenSymbol() const {
    if (!m_pLists || m_pVariable->currentIndex() < 0) return nullptr;
    const int32_t key = m_pVariable->currentData().toInt();
    for (const Ruk_CTSymbols* symbol : m_pLists->symbols.OfType<Ruk_CTSymbols>())
        if (symbol->m_RefSymbols == key) return symbol;
    return nullptr;
}

// m_strVariableText decides whether FillParameters lists anything, so clearing it empties the
// list. Values typed before survive a change of variable, since they hang on the entry's key and
// not on the symbol.
void Zor_CExportedVarBinding::OnVariableChosen() {
    const Ruk_SymbolMembers* symbol = ChosenSymbol();
    if (symbol) {
        plat::codepage::FromQString(m_pVariable->currentText(), m_strVariableText);
        m_info.Show(*symbol, Zor_TypeNameIn(m_pLists->types, symbol->m_RefDefType, symbol->m_RefLibrary));
    } else {
        m_strVariableText.clear();
        m_info.Clear();
    }
    FillParameters();
}

Zor_ExportedParameterValue* Zor_CExportedVarBinding::OwnValue(int32_t parameter) {
    for (Zor_ExportedParameterValue& value : m_values)
        if (value.variable == m_lVariable && value.parameter == parameter) return &value;
    return nullptr;
}

// Rebuilds the list and also creates what is missing: a parameter of the network without a value
// gets its default in m_values.
void Zor_CExportedVarBinding::FillParameters() {
    m_pParameters->clear();
    m_pParameters->setEnabled(!m_bReadOnly);
    if (!m_pLists || m_strVariableText.empty()) return;
    // The entry's own values, by parameter.
    std::unordered_map<int32_t, size_t> own;
    // Indexes are kept instead of pointers because the loop below may grow m_values. Of duplicate
    // values the first counts, as in OwnValue.
    for (size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i].variable == m_lVariable) own.emplace(m_values[i].parameter, i);
    for (const Zor_BindingParameterDefinition& p : m_pLists->parameters) {
        if (p.network != m_lNetwork) continue;
        std::string value;
        if (const auto found = own.find(p.key); found != own.end()) {
            value = m_values[found->second].value;
        } else {
            // The counter is shared with the caller's lists, so new keys stay distinct: from 0,
            // the first two values get 0 and -1. A filled-in default already counts as a change.
            m_values.push_back({m_pLists->nextParameterKey--, m_lVariable, p.key, p.defaultValue});
            value = p.defaultValue;
            m_bChanged = 1;
        }
        // ChangeParameter takes this text apart again, so the '=' and the '(' of the comment are
        // part of a format both must keep.
        m_pParameters->addItem(ExportedText(p.name + " = " + value + " (* " + p.comment + " *) "));
    }
}

const Zor_BindingParameterDefinition* Zor_CExportedVarBinding::FindDefinition(const std::string& name) const {
    if (!m_pLists) return nullptr;
    for (const Zor_BindingParameterDefinition& p : m_pLists->parameters)
        if (p.network == m_lNetwork && p.name == name) return &p;
    return nullptr;
}

void Zor_CExportedVarBinding::ChangeParameter() {
    QListWidgetItem* item = m_pParameters->currentItem();
    if (!item || !item->isSelected()) {
        ExportedMessage(ZOR_STR_SELECT_PARAMETER);
        return;
    }
    std::string line;
    plat::codepage::FromQString(item->text(), line);
    // The line "Timeout = 500 (* ms *) " is split at the first '=' into the name Timeout and, up
    // to the '(', the value 500.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    const std::string name = plat::text::Trim(line.substr(0, equals));
    std::string value = line.substr(equals + 1);
    value = plat::text::Trim(value.substr(0, value.find('(')));
    const Zor_BindingParameterDefinition* definition = FindDefinition(name);
    if (!definition) return;
    if (definition->access != 1) {
        ExportedMessage(ZOR_STR_READ_ONLY_PARAMETER);
        return;
    }
    Zor_CBindingParameter dialog(this, name, value);
    if (dialog.exec() == QDialog::Accepted) FillParameters();
}

// A result other than 0 lets the value dialog close. A definition can be found only when m_pLists
// is set, so the key counter below needs no test of its own.
int Zor_CExportedVarBinding::SetParameterValue(const std::string& name, const std::string& value) {
    const Zor_BindingParameterDefinition* definition = FindDefinition(name);
    if (!definition) return 0;
    if (definition->access != 1) {
        ExportedMessage(ZOR_STR_READ_ONLY_PARAMETER);
        return 1;
    }
    DCR_CCtrInterface check(m_strProjectName);
    std::string checked = value;
    if (check.ControlFormat(definition->format, checked) != 0) {
        ExportedMessage(ZOR_STR_PARAMETER_FORMAT);
        return 0;
    }
    // The text the check gave (trimmed, a truth value in capitals) is the
    // one kept.
    if (Zor_ExportedParameterValue* own = OwnValue(definition->key))
        own->value = checked;
    else
        m_values.push_back({m_pLists->nextParameterKey--, m_lVariable, definition->key, checked});
    m_bChanged = 1;
    return 1;
}

void Zor_CExportedVarBinding::accept() {
    const Ruk_SymbolMembers* symbol = ChosenSymbol();
    // Returning without QDialog::accept keeps the dialog open and the lists unchanged. A null
    // m_pLists also ends here, as ChosenSymbol gives null for it.
    if (!symbol) {
        ExportedMessage(ZOR_STR_PRODUCING_NOT_DECLARED);
        return;
    }
    for (Zor_ExportedVariable& v : m_pLists->variables)
        if (v.key == m_lVariable) {
            if (v.symbol != symbol->m_RefSymbols) m_bChanged = 1;
            v.symbol = symbol->m_RefSymbols;
        }
    // The group's values by variable and parameter take over ours.
    std::map<std::pair<int32_t, int32_t>, size_t> theirs;
    for (size_t i = 0; i < m_pLists->values.size(); ++i)
        theirs.emplace(std::make_pair(m_pLists->values[i].variable, m_pLists->values[i].parameter), i);
    // The copy includes other entries' values as they were at SetLists, so these are written back
    // too; a change made to them in the lists meanwhile would be lost.
    for (const Zor_ExportedParameterValue& own : m_values) {
        const auto found = theirs.find({own.variable, own.parameter});
        if (found != theirs.end()) {
            m_pLists->values[found->second].value = own.value;
        } else {
            // The index is taken before push_back and so names the new last element; a second
            // value for the same pair then updates it instead of adding another.
            theirs.emplace(std::make_pair(own.variable, own.parameter), m_pLists->values.size());
            m_pLists->values.push_back(own);
        }
    }
    QDialog::accept();
}

// Returning true ends the event here. An Enter passed on could reach QDialog, which presses the
// default button for it.
bool Zor_CExportedVarBinding::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pParameters->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        QListWidgetItem* item = m_pParameters->itemAt(at);
        if (item) m_pParameters->setCurrentItem(item);
        ChangeParameter();
        return true;
    }
    if (watched == m_pParameters && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ChangeParameter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

Zor_CBindingParameter::Zor_CBindingParameter(Zor_CExportedVarBinding* owner, const std::string& name,
                                             const std::string& value)
    : Fum_CBindingParameter(owner), m_pOwner(owner), m_strName(name) {
    Start(nullptr, name, value, -1, -1);
}

// A result of 0, or text that cannot be converted, leaves the dialog open for correction. Success
// goes straight to QDialog::accept, past the direct base class.
void Zor_CBindingParameter::accept() {
    std::string value;
    if (!plat::codepage::FromQString(ValueField()->text(), value)) return;
    if (m_pOwner->SetParameterValue(m_strName, value) != 0) QDialog::accept();
}
