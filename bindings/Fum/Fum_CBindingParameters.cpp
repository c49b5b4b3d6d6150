// The binding dialog's parameter list and the "Binding Parameter" dialog, and
// the choice of the consuming resource's binding error variable.
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "bindings/Fum/Fum_CCreateBinding.h"
#include "bindings/Fum/Fum_QtText.h"
#include "bindings/Fum/Fum_Strings.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

using fum_qt::Q;
using fum_qt::S;

namespace {

// Text of blanks alone returns early, because substr would throw for the position npos. For " 12 "
// the first character is at 1 and the last at 2, so 2 - 1 + 1 = 2 characters are kept.
std::string TrimmedBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// --- the parameter list ------------------------------------------------------------

void Fum_CCreateBinding::FillParameterList(const std::vector<std::string>& lines) {
    m_pParamList->clear();
    for (const auto& line : lines) m_pParamList->addItem(Q(line));
}

void Fum_CCreateBinding::OnDblclkParamlist() {
    QListWidgetItem* item = m_pParamList->currentItem();
    // A list can have a current item that is not selected, so both are checked.
    if (!item || !item->isSelected()) {
        Fum_Message(FUM_STR_SELECT_PARAMETER);
        return;
    }
    std::string line = S(item->text());
    // "Name = value (* comment *) ": the name before the first "=", the value
    // after "= " up to the first "(".
    const size_t equals = line.find('=');
    // For "Timeout = 500 (* ms *)" the "=" is at 8, so the name is cut from the first 8 characters
    // and the value from position 10 on. That leaves "500 (* ms *)", which the "(" shortens to
    // "500 " and the trimming to "500".
    if (equals == std::string::npos) return;
    const std::string name = TrimmedBlanks(line.substr(0, equals));
    // The length check covers a line that ends right at the "=", where substr would throw.
    std::string value = equals + 2 <= line.size() ? line.substr(equals + 2) : std::string();
    value = TrimmedBlanks(value.substr(0, value.find(Fum_Text(FUM_STR_OPEN))));

    // Once a change has been made in this dialog, the applied keys name the network and binding to
    // work on, not the ones it was opened with.
    const int32_t network = m_bChanged ? m_lAppliedNet : m_lRefNet;
    const int32_t binding = m_bChanged ? m_lAppliedDataLink : m_lRefDataLink;
    // Checked before the value dialog opens, so the user does not type a value that ChangeParamVal
    // would turn down.
    if (ParamReadOnly(network, name) == 1) {
        Fum_Message(FUM_STR_READ_ONLY_PARAMETER);
        return;
    }
    Fum_CBindingParameter dialog(this);
    dialog.Start(m_pBinding, name, value, network, binding);
    const bool edited = dialog.exec() == QDialog::Accepted;
    // The list is read again from the server instead of being patched with the typed text, because
    // ChangeParamVal stores the text its format check returned, which can differ from what was
    // typed.
    if (m_bChanged) {
        UpdateChangeParamBinding();
        if (edited) {
            m_bParamChanged = 1;
            m_strParamName = dialog.Name();
            m_strParamValue = dialog.Value();
        }
    } else if (m_bCreate) {
        // A binding being created has no value rows yet, so its values live in m_lstDefaultParam.
        // After Cancel the old value is passed, which leaves the entry as it was shown.
        _UpdateParamCreateBinding(dialog.Name(), edited ? dialog.Value() : value);
    } else {
        UpdateParamBinding();
    }
}

// Gives 1 only for a parameter that was found and is not writable. An unknown name or a failed
// read gives 0.
int Fum_CCreateBinding::ParamReadOnly(int32_t network, const std::string& name) {
    return m_pBinding->IsReadOnlyParam(network, name);
}

// When the read fails, the lines shown before stay in the list. Parameters without a stored value
// row appear with the default of the network.
void Fum_CCreateBinding::RefillParameters(int32_t network, int32_t binding) {
    std::vector<std::string> lines;
    if (m_pBinding->GetBindingParam(network, binding, lines))
        FillParameterList(lines);
    else
        Fum_Message(FUM_STR_PARAMS_SEARCH);
}

void Fum_CCreateBinding::UpdateParamBinding() { RefillParameters(m_lRefNet, m_lRefDataLink); }

void Fum_CCreateBinding::UpdateChangeParamBinding() {
    RefillParameters(m_lAppliedNet, m_lAppliedDataLink);
}

// UpdateParamBindingList appends, so the old network's entries have to go first. If the read
// fails, the list on screen becomes empty. The empty name in the last call means that no value is
// replaced.
void Fum_CCreateBinding::_UpdateVarNetParam(int32_t network) {
    m_lstDefaultParam.clear();
    m_pBinding->UpdateParamBindingList(network, m_lstDefaultParam);
    _UpdateParamCreateBinding({}, {});
}

// m_lstDefaultParam is flat, with three entries per parameter: name, value and comment. Six
// entries give two lines, from i = 0 and i = 3. A new value is written into the list itself, so it
// is still there the next time the lines are built. The condition adds to i instead of subtracting
// from size(), which would wrap around for an empty list.
void Fum_CCreateBinding::_UpdateParamCreateBinding(const std::string& name,
                                                   const std::string& value) {
    std::vector<std::string> lines;
    for (size_t i = 0; i + 2 < m_lstDefaultParam.size(); i += 3) {
        if (!name.empty() && m_lstDefaultParam[i] == name) m_lstDefaultParam[i + 1] = value;
        lines.push_back(m_lstDefaultParam[i] + Fum_Text(FUM_STR_EQUALS) + m_lstDefaultParam[i + 1] +
                        m_lstDefaultParam[i + 2]);
    }
    FillParameterList(lines);
}

// --- the consuming error variable ---------------------------------------------------

void Fum_CCreateBinding::SetErrorCaptions(const std::string& network) {
    m_pErrLink->setText(Q(m_pBinding->GetResDestName() + Fum_Text(FUM_STR_FROM) +
                          m_pBinding->GetResSrcName() + Fum_Text(FUM_STR_WITH)));
    m_pErrNet->setText(Q(network));
    // While the box has no such entry, findText gives -1, and setting that index leaves nothing
    // selected.
    m_pErrDest->setCurrentIndex(m_pErrDest->findText(Q(Fum_Text(FUM_STR_NONE))));
}

// The comparison is exact, including case. The result points to the model's own entry.
const Ruk_CTSymbols* Fum_CCreateBinding::ErrorCandidate(const std::string& name) const {
    for (const auto* candidate : m_pBinding->GetVarErrDestList())
        if (candidate->m_Name == name) return candidate;
    return nullptr;
}

// Gives -1 when nothing is selected, for the entry that stands for no variable, and for a name
// that is not among the candidates.
int32_t Fum_CCreateBinding::SelectedErrorVariable() const {
    std::string name = S(m_pErrDest->currentText());
    if (m_pErrDest->currentIndex() < 0 || name == Fum_Text(FUM_STR_NONE)) return -1;
    // Looked up by name, because the box is sorted and has an extra first entry, so its index is
    // not a position in the model's list.
    const Ruk_CTSymbols* candidate = ErrorCandidate(name);
    return candidate ? candidate->m_RefSymbols : -1;
}

// The network is taken from m_lRefNet, so callers set that field first.
int Fum_CCreateBinding::GetErrVarDestList() {
    m_pBinding->GetListOfVarErrDest(m_lRefNet);
    m_pErrDest->clear();
    m_pErrDest->addItem(Q(Fum_Text(FUM_STR_NONE)));
    std::vector<QString> names;
    for (const auto* candidate : m_pBinding->GetVarErrDestList())
        names.push_back(Q(candidate->m_Name));
    // Only the variable names are sorted. The entry for no variable was added before them, so it
    // stays at index 0, which is selected at the end.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const auto& name : names) m_pErrDest->addItem(name);
    m_pErrDest->setCurrentIndex(0);
    return 1;
}

// Shows the error variable stored for another network without adopting that network: m_lRefNet is
// swapped just for the fill and then put back, and m_lErrVarDest is not touched.
// EditBindingVarErrorDest, in contrast, keeps both.
void Fum_CCreateBinding::UpdateErrVarDestList(int32_t network) {
    const int32_t kept = m_lRefNet;
    m_lRefNet = network;
    GetErrVarDestList();
    m_lRefNet = kept;
    const int32_t stored = m_pBinding->GetErrRefVarOfResDestAndNet(network);
    int index = m_pErrDest->findText(Q(Fum_Text(FUM_STR_NONE)));
    std::string text, type, direction, comment, alias;
    if (stored != -1 && m_pBinding->GetVarData(stored, text, type, direction, comment, alias)) {
        // MatchFixedString alone ignores case; the second flag makes the match exact.
        const int found =
            m_pErrDest->findText(Q(text), Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // A stored variable that is not in the box leaves the entry for no variable selected.
        if (found >= 0) index = found;
    }
    m_pErrDest->setCurrentIndex(index);
}

int Fum_CCreateBinding::EditBindingVarError(Ruk_CTExchangeData* binding) {
    return EditBindingVarErrorDest(binding->m_RefNet);
}

// Makes the network current and records its stored error variable in m_lErrVarDest, from which
// OnSelchangeErrdest later decides between adding and changing. On a return of 0 the variable
// could not be read or is not in the box; m_lErrVarDest then keeps its earlier value.
int Fum_CCreateBinding::EditBindingVarErrorDest(int32_t network) {
    m_lRefNet = network;
    GetErrVarDestList();
    const int32_t stored = m_pBinding->GetErrRefVarOfResDestAndNet(network);
    if (stored == -1) {
        m_pErrDest->setCurrentIndex(m_pErrDest->findText(Q(Fum_Text(FUM_STR_NONE))));
        m_lErrVarDest = -1;
        return 1;
    }
    std::string text, type, direction, comment, alias;
    if (!m_pBinding->GetVarData(stored, text, type, direction, comment, alias)) return 0;
    const int index = m_pErrDest->findText(Q(text), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) return 0;
    m_pErrDest->setCurrentIndex(index);
    m_lErrVarDest = stored;
    return 1;
}

// Writes the choice through the model at once, without waiting for the dialog's OK. m_lErrVarDest
// holds the key registered so far, -1 for none. Starting from -1, choosing key 12 adds 12,
// choosing 15 next changes 12 to 15, and choosing no variable then changes 15 to -1. Choosing no
// variable while none is registered calls nothing.
void Fum_CCreateBinding::OnSelchangeErrdest() {
    const std::string networkName = S(m_pNetwork->currentText());
    if (m_bDebug || m_pNetwork->currentIndex() < 0) return;
    const int32_t network = _FindRefNetWithName(networkName);
    const std::string name = S(m_pErrDest->currentText());
    int ok = 1;
    if (name != Fum_Text(FUM_STR_NONE)) {
        if (const Ruk_CTSymbols* candidate = ErrorCandidate(name)) {
            ok = m_lErrVarDest == -1
                     ? m_pBinding->AddBindingErrorSymbols(FUM_ERR_CONSUMER, candidate->m_RefSymbols,
                                                          network)
                     : m_pBinding->ChangeBindingErrorSymbols(FUM_ERR_CONSUMER, m_lErrVarDest,
                                                             candidate->m_RefSymbols, network);
            // Moved on only after success, so the next choice starts from the variable that is
            // still registered.
            if (ok) m_lErrVarDest = candidate->m_RefSymbols;
        }
    } else if (m_lErrVarDest != -1) {
        ok = m_pBinding->ChangeBindingErrorSymbols(FUM_ERR_NONE, m_lErrVarDest, -1, network);
        if (ok) m_lErrVarDest = -1;
    }
    if (!m_bCreate) m_bChanged = 1;
    if (!ok) Fum_Message(FUM_STR_CONSUMER_ERR_VAR);
}

// --- "Binding Parameter" --------------------------------------------------------------

Fum_CBindingParameter::Fum_CBindingParameter(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Binding Parameter");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Parameter:", this), 0, 0);
    m_pName = new QLabel(this);
    layout->addWidget(m_pName, 0, 1);
    layout->addWidget(new QLabel("Value:", this), 1, 0);
    m_pValue = new QLineEdit(this);
    m_pValue->setObjectName("value");
    layout->addWidget(m_pValue, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    // Otherwise Cancel would become the default button while it has the focus, and Enter would
    // discard the value.
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 2, 0, 1, 2);
    // Calls the accept of this class, so OK, and Enter through the default button, cannot close
    // the dialog without trying to store the value.
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Has to run before exec. The model is kept as a pointer and must outlive the dialog. A bindingKey
// of -1 stands for a binding that is not written yet; ChangeParamVal then checks the value but
// stores nothing.
void Fum_CBindingParameter::Start(Fum_CBinding* binding, const std::string& name,
                                  const std::string& value, int32_t network, int32_t bindingKey) {
    m_pBinding = binding;
    m_strName = name;
    m_strValue = value;
    m_lRefNet = network;
    m_lRefDataLink = bindingKey;
    m_pName->setText(Q(name));
    m_pValue->setText(Q(value));
}

void Fum_CBindingParameter::accept() {
    std::string value = S(m_pValue->text());
    // Value() therefore returns the text as typed, not the form the format check made of it.
    m_strValue = value;
    const int stored =
        m_pBinding ? m_pBinding->ChangeParamVal(m_lRefNet, m_lRefDataLink, m_strName, m_strValue)
                   : 0;
    // For a stored binding, a value that was not written keeps the dialog open, so the user can
    // correct it or cancel.
    if (!stored && m_lRefDataLink != -1) return;
    QDialog::accept();
}
