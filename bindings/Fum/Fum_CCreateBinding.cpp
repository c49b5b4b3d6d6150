// The binding dialog: how it opens, the selection of the variables and the
// network, the checks and how OK and Cancel commit.
#include "bindings/Fum/Fum_CCreateBinding.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

#include "bindings/Fum/Fum_QtText.h"
#include "bindings/Fum/Fum_Strings.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

using fum_qt::Q;
using fum_qt::S;

namespace {

// The text of the selected entry, empty when the box's text is no entry.
std::string SelectedText(const QComboBox* box) {
    // An editable box can show typed text while its index still points at an earlier entry.
    // Comparing the two keeps that old entry from being taken as the choice: with "Motor" selected
    // and "Mot" typed, the result is empty.
    const int index = box->currentIndex();
    if (index < 0 || box->itemText(index) != box->currentText()) return {};
    return S(box->itemText(index));
}

// An entry of a combo box: its text and the key of what it names.
struct Entry {
    std::string text;
    int32_t key = -1;
};

// Fills a sorted combo box (entries ordered ignoring case); each entry
// keeps its key as its data.
void FillSorted(QComboBox* box, std::vector<Entry> entries) {
    // The stable sort keeps entries whose texts differ only in case in the order they were read.
    // The key goes in as the item's user data, where OfferFittingConsumers reads it back.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return Q(a.text).compare(Q(b.text), Qt::CaseInsensitive) < 0;
    });
    for (const auto& entry : entries) box->addItem(Q(entry.text), entry.key);
}

QComboBox* NewCombo(QWidget* parent, const char* name, bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    if (editable) {
        // The typed text stays as typed until it is matched on leaving.
        box->setInsertPolicy(QComboBox::NoInsert);
        // Qt gives an editable box a completer by default, which would finish the text while it is
        // typed. MatchTyped does the matching instead.
        box->setCompleter(nullptr);
    }
    return box;
}

// What the information fields show of a variable GetVarData described.
Fum_SVarData Described(const std::string& type, const std::string& direction,
                       const std::string& comment, const std::string& alias) {
    // The remaining fields keep their defaults, so the result serves ShowInfo and not the checks
    // of a pair.
    Fum_SVarData data;
    data.typeName = type;
    data.direction = direction;
    data.comment = comment;
    data.alias = alias;
    return data;
}

}  // namespace

Fum_CCreateBinding::Fum_CCreateBinding(QWidget* parent)
    : QDialog(parent), m_pBinding(new Fum_CBinding) {
    setWindowTitle("Binding");
    setMinimumWidth(560);
    auto* layout = new QVBoxLayout(this);

    auto* resources = new QHBoxLayout;
    resources->addWidget(new QLabel("Binding from resource:", this));
    m_pResSrc = new QLabel(this);
    resources->addWidget(m_pResSrc);
    resources->addWidget(new QLabel("to resource:", this));
    m_pResDest = new QLabel(this);
    resources->addWidget(m_pResDest);
    resources->addStretch();
    layout->addLayout(resources);

    auto* variables = new QGridLayout;
    variables->addWidget(new QLabel("Producing variable:", this), 0, 0);
    variables->addWidget(new QLabel("Consuming variable:", this), 0, 1);
    m_pVarSrc = NewCombo(this, "producer", true);
    m_pVarDest = NewCombo(this, "consumer", true);
    variables->addWidget(m_pVarSrc, 1, 0);
    variables->addWidget(m_pVarDest, 1, 1);
    static const char* const kInfoLabels[] = {"Type:", "Direction: ", "Comment: ", "Alias: "};
    for (int side = 0; side < 2; ++side) {
        auto* info = new QGroupBox(" Info ", this);
        auto* grid = new QGridLayout(info);
        for (int field = 0; field < 4; ++field) {
            grid->addWidget(new QLabel(kInfoLabels[field], info), field, 0);
            // The first index is the side, 0 for the producer and 1 for the consumer, and the
            // second the field in the order of kInfoLabels. ShowInfo fills the labels in that same
            // order.
            m_pInfo[side][field] = new QLabel(" ", info);
            grid->addWidget(m_pInfo[side][field], field, 1);
        }
        grid->setColumnStretch(1, 1);
        variables->addWidget(info, 2, side);
    }
    layout->addLayout(variables);

    auto* network = new QHBoxLayout;
    network->addWidget(new QLabel("Network:", this));
    m_pNetwork = NewCombo(this, "network", true);
    network->addWidget(m_pNetwork, 1);
    layout->addLayout(network);

    layout->addWidget(new QLabel("Binding parameters:", this));
    m_pParamList = new QListWidget(this);
    m_pParamList->setObjectName("parameters");
    m_pParamList->setSortingEnabled(true);
    layout->addWidget(m_pParamList);

    auto* behaviour = new QGroupBox("Consumption error behavior", this);
    auto* behaviourLayout = new QGridLayout(behaviour);
    m_pLastValue = new QRadioButton("Use last value issued from binding", behaviour);
    m_pDefaultValue = new QRadioButton("Use default value", behaviour);
    m_pDefaultEdit = new QLineEdit(behaviour);
    m_pDefaultEdit->setObjectName("defaultValue");
    behaviourLayout->addWidget(m_pLastValue, 0, 0, 1, 2);
    behaviourLayout->addWidget(m_pDefaultValue, 1, 0, 1, 2);
    behaviourLayout->addWidget(new QLabel("Default value:", behaviour), 2, 0);
    behaviourLayout->addWidget(m_pDefaultEdit, 2, 1);
    layout->addWidget(behaviour);

    auto* errors = new QGroupBox("  Binding error variables  ", this);
    auto* errorsLayout = new QGridLayout(errors);
    errorsLayout->addWidget(new QLabel("Consuming error variable", errors), 0, 0);
    m_pErrLink = new QLabel(" ", errors);
    m_pErrNet = new QLabel(" ", errors);
    auto* captions = new QHBoxLayout;
    captions->addWidget(m_pErrLink);
    captions->addWidget(m_pErrNet);
    captions->addStretch();
    errorsLayout->addLayout(captions, 1, 0);
    m_pErrDest = NewCombo(errors, "errorVariable", false);
    errorsLayout->addWidget(m_pErrDest, 2, 0);
    layout->addWidget(errors);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pOk = new QPushButton("OK", this);
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton("Cancel", this);
    m_pCancel->setAutoDefault(false);
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    layout->addLayout(buttons);

    m_Src.box = m_pVarSrc;
    m_Dest.box = m_pVarDest;
    m_Net.box = m_pNetwork;
    // The boxes must be assigned before this loop, as it and TypedOf go through them. Both the box
    // and its line edit are watched, since either can receive the focus event. textEdited fires
    // for the user's typing but not for text set by code, so filling or selecting does not mark a
    // box as typed.
    for (Typed* typed : {&m_Src, &m_Dest, &m_Net}) {
        typed->box->installEventFilter(this);
        typed->box->lineEdit()->installEventFilter(this);
        connect(typed->box->lineEdit(), &QLineEdit::textEdited, this, [typed] {
            typed->typed = 1;
            typed->matched = 0;
        });
    }
    m_pDefaultEdit->installEventFilter(this);
    // `activated` comes from a choice by the user, not from setCurrentIndex. Code that selects an
    // entry itself therefore has to call the handler, as OnSelchangeVariable does for the network.
    connect(m_pVarSrc, &QComboBox::activated, this, [this] { OnSelchangeVarsrc(); });
    connect(m_pVarDest, &QComboBox::activated, this, [this] { OnSelchangeVardest(); });
    connect(m_pNetwork, &QComboBox::activated, this, [this] { OnSelchangeNetwork(); });
    connect(m_pErrDest, &QComboBox::activated, this, [this] { OnSelchangeErrdest(); });
    connect(m_pParamList, &QListWidget::itemDoubleClicked, this, [this] { OnDblclkParamlist(); });
    // A double click where no line is asks for one (the lines answer above).
    m_pParamList->viewport()->installEventFilter(this);
    connect(m_pOk, &QPushButton::clicked, this, [this] { OnOkPressed(true); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_pLastValue, &QRadioButton::clicked, this, [this] {
        if (!m_bCreate) m_bChanged = 1;
    });
    // Choosing the default value does not set m_bChanged here, unlike the other button.
    // OnOkPressed compares the button with m_bStoredLastValue instead.
    connect(m_pDefaultValue, &QRadioButton::clicked, this, [this] {
        if (m_pDefaultValue->isChecked()) m_pDefaultEdit->selectAll();
    });
}

// The binding model is no QObject and is freed here; the widgets belong to their Qt parents.
Fum_CCreateBinding::~Fum_CCreateBinding() { delete m_pBinding; }

// --- opening -------------------------------------------------------------------

void Fum_CCreateBinding::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for instance after being hidden. Filling it again
    // would discard what the user has chosen.
    if (m_bInitialised) return;
    m_bInitialised = true;
    OnInitDialog();
}

void Fum_CCreateBinding::OnInitDialog() {
    // The keys of the two resources are resolved from their names first, because the lists read by
    // CreateBinding and EditBinding are queried by these keys.
    m_pBinding->GetRefOfResLink(m_pBinding->GetPrjRef(), m_pBinding->GetResSrcName(),
                                m_pBinding->GetResDestName());
    m_pResSrc->setText(Q(m_pBinding->GetResSrcName()));
    m_pResDest->setText(Q(m_pBinding->GetResDestName()));
    m_pLastValue->setChecked(true);
    const int filled = m_bCreate ? CreateBinding() : EditBinding();
    // The widths are measured from the entries, so this has to follow the filling.
    _SetSizesOfCombo();
    if (!filled) Fum_Message(FUM_STR_CREATE_OR_EDIT_FAILED);
    if (m_bDebug) m_pOk->setEnabled(false);
}

int Fum_CCreateBinding::CreateBinding() {
    // The steps stop at the first failure, leaving the later boxes unfilled; OnInitDialog then
    // shows one message for all of them.
    return GetVarFromResSrc() && GetVarFromResDest() && GetConfigNetwork() ? 1 : 0;
}

int Fum_CCreateBinding::GetVarFromResSrc() {
    m_pVarSrc->clear();
    if (!m_pBinding->GetListVarFromResSrc()) return 0;
    std::vector<Entry> entries;
    std::string text;
    for (const auto* row : m_pBinding->GetVarResSrcList().OfType<Ruk_CTSymbols>())
        if (m_pBinding->GetVarFromResSrc(*row, text)) entries.push_back({text, row->m_RefSymbols});
    FillSorted(m_pVarSrc, std::move(entries));
    // Adding entries to an empty box selects the first one. Clearing the index makes the user
    // choose, and the checks on OK rely on an empty SelectedText to notice a missing choice.
    m_pVarSrc->setCurrentIndex(-1);
    return 1;
}

int Fum_CCreateBinding::GetVarFromResDest() {
    m_pVarDest->clear();
    // The consumed variables have to be loaded before the loop, which leaves out each one already
    // fed by a binding. The list is released once the entries are collected.
    if (!m_pBinding->GetListVarFromResDest() || !m_pBinding->GetConsummedVariablesForResource())
        return 0;
    std::vector<Entry> entries;
    std::string text;
    for (const auto* row : m_pBinding->GetVarResDestList().OfType<Ruk_CTSymbols>())
        if (!m_pBinding->IsVarDestConsumerUsed(row->m_RefSymbols) &&
            m_pBinding->GetVarFromResDest(*row, text))
            entries.push_back({text, row->m_RefSymbols});
    m_pBinding->DeleteConsummedVariablesForResource();
    FillSorted(m_pVarDest, std::move(entries));
    m_pVarDest->setCurrentIndex(-1);
    return 1;
}

int Fum_CCreateBinding::GetConfigNetwork() {
    m_pNetwork->clear();
    if (!m_pBinding->GetNetworkOfConfig()) return 0;
    std::vector<Entry> names;
    for (const auto* network : m_pBinding->GetNetworks().OfType<Ruk_CQNetwork>())
        names.push_back({network->m_Name, network->m_RefNet});
    FillSorted(m_pNetwork, std::move(names));
    m_pNetwork->setCurrentIndex(-1);
    return 1;
}

int Fum_CCreateBinding::EditBinding() {
    if (!m_pExchangeData) return 0;
    Ruk_CTExchangeData* binding = m_pExchangeData;
    // The order matters: EditBindingDest reads the producer that EditBindingSrc selected in order
    // to mark the fitting consumers. A failed step skips the ones after it, but the keys below are
    // stored regardless.
    int result = EditBindingSrc(binding);
    if (result) result = EditBindingDest(binding);
    if (result) result = EditBindingNet(binding);
    if (result) result = EditBindingConsError(binding);
    if (result) result = EditBindingVarError(binding);
    m_lRefNet = binding->m_RefNet;
    m_lRefDataLink = binding->m_RefDataLink;
    m_lRefSymbolDest = binding->m_RefSymbolDest;
    m_lRefSymbolSrc = binding->m_RefSymbolSrc;
    return result;
}

int Fum_CCreateBinding::EditBindingSrc(Ruk_CTExchangeData* binding) {
    if (!GetVarFromResSrc()) return 0;
    std::string text, type, direction, comment, alias;
    if (!m_pBinding->GetVarData(binding->m_RefSymbolSrc, text, type, direction, comment, alias))
        return 0;
    m_pVarSrc->setCurrentIndex(m_pVarSrc->findText(Q(text), Qt::MatchFixedString));
    ShowInfo(0, Described(type, direction, comment, alias));
    return 1;
}

int Fum_CCreateBinding::EditBindingDest(Ruk_CTExchangeData* binding) {
    if (!GetVarFromResDest()) return 0;
    std::string text, type, direction, comment, alias;
    if (!m_pBinding->GetVarData(binding->m_RefSymbolDest, text, type, direction, comment, alias))
        return 0;
    // The binding's own consuming variable is consumed, so it is not offered;
    // it joins the entries in their order.
    int position = 0;
    // Finds the place that keeps the order FillSorted made. Between "Alpha" and "Gamma", "beta"
    // stops at position 1, because "Gamma" is the first entry that does not come before it.
    while (position < m_pVarDest->count() &&
           m_pVarDest->itemText(position).compare(Q(text), Qt::CaseInsensitive) < 0)
        ++position;
    m_pVarDest->insertItem(position, Q(text), binding->m_RefSymbolDest);
    m_pVarDest->setCurrentIndex(m_pVarDest->findText(Q(text), Qt::MatchFixedString));
    ShowInfo(1, Described(type, direction, comment, alias));
    Fum_SVarData producer;
    if (m_pBinding->GetVarDataOfResSrc(SelectedText(m_pVarSrc), producer))
        OfferFittingConsumers(producer);
    return 1;
}

void Fum_CCreateBinding::OfferFittingConsumers(const Fum_SVarData& producer) {
    auto* model = qobject_cast<QStandardItemModel*>(m_pVarDest->model());
    // Entries that do not fit are disabled, not removed, so the stored consumer stays visible even
    // if it no longer fits. A disabled entry can still be reached by typing its name, which is why
    // the pair is checked again on selection and on OK.
    if (!model) return;
    std::unordered_set<int32_t> fitting;
    for (const int32_t key : m_pBinding->GetFittingConsumers(producer)) fitting.insert(key);
    for (int i = 0; i < model->rowCount(); ++i)
        if (QStandardItem* item = model->item(i))
            item->setEnabled(fitting.count(item->data(Qt::UserRole).toInt()) > 0);
}

int Fum_CCreateBinding::EditBindingNet(Ruk_CTExchangeData* binding) {
    // Networks that cannot be read or named do not fail the opening: the box stays without a
    // choice and the rest of the binding is still shown.
    if (!GetConfigNetwork()) return 1;
    std::string name;
    if (!m_pBinding->GetNetWorkName(binding->m_RefNet, name)) return 1;
    const int index = m_pNetwork->findText(Q(name), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) {
        // The stored network has a name but is not among those offered. The flag lasts until
        // OnSelchangeNetwork next runs.
        m_bNetNotOffered = 1;
        return 1;
    }
    m_pNetwork->setCurrentIndex(index);
    std::vector<std::string> lines;
    const int result = m_pBinding->GetParamBindingList(*binding, lines);
    FillParameterList(lines);
    SetErrorCaptions(name);
    return result;
}

int Fum_CCreateBinding::EditBindingConsError(Ruk_CTExchangeData* binding) {
    // The stored choice is remembered apart from the buttons, so that OnOkPressed can tell a
    // switch to the default value from a binding that already used it.
    m_bStoredLastValue = binding->m_LastValue ? 1 : 0;
    m_pLastValue->setChecked(m_bStoredLastValue);
    m_pDefaultValue->setChecked(!m_bStoredLastValue);
    m_pDefaultEdit->setText(Q(binding->m_DefaultValue));
    return 1;
}

void Fum_CCreateBinding::ShowInfo(int side, const Fum_SVarData& data) {
    const std::string fields[4] = {data.typeName, data.direction, data.comment, data.alias};
    for (int field = 0; field < 4; ++field) m_pInfo[side][field]->setText(Q(fields[field]));
}

void Fum_CCreateBinding::ClearInfo(int side) {
    for (QLabel* label : m_pInfo[side]) label->setText(Q(Fum_Text(FUM_STR_BLANK)));
}

void Fum_CCreateBinding::_SetSizesOfCombo() {
    // Room for the frame on both sides and a scroll bar. With a widest text of 400, 20 extra and a
    // box of 250, the list becomes 420 wide; with short texts it stays as wide as the box.
    const int extra = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (QComboBox* box : {m_pVarSrc, m_pVarDest}) {
        const QFontMetrics metrics(box->font());
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
        box->view()->setMinimumWidth(std::max(box->width(), widest + extra));
    }
}

void Fum_CCreateBinding::ResetAll() {
    m_pVarSrc->clear();
    m_pVarDest->clear();
    m_pNetwork->clear();
    m_pParamList->clear();
    ClearInfo(0);
    ClearInfo(1);
    m_pErrNet->setText(Q(Fum_Text(FUM_STR_BLANK)));
    m_pErrLink->setText(Q(Fum_Text(FUM_STR_BLANK)));
}

// --- selections ------------------------------------------------------------------

void Fum_CCreateBinding::OnSelchangeVarsrc() {
    // A choice from the list replaces whatever was typed, so nothing is left to match when the box
    // loses the focus.
    m_Src.typed = 0;
    OnSelchangeVariable(m_pVarSrc, 0);
}

void Fum_CCreateBinding::OnSelchangeVardest() {
    m_Dest.typed = 0;
    OnSelchangeVariable(m_pVarDest, 1);
}

void Fum_CCreateBinding::OnSelchangeVariable(QComboBox* box, int side) {
    // The variable is described by the whole display text, so that a
    // global and a POU variable of the same name are told apart.
    const std::string text = SelectedText(box);
    Fum_SVarData data;
    // An empty or unmatched text finds nothing, which clears the information and shows the search
    // message of that side.
    const int found = side == 0 ? m_pBinding->GetVarDataOfResSrc(text, data)
                                : m_pBinding->GetVarDataOfResDest(text, data);
    if (found)
        ShowInfo(side, data);
    else
        ClearInfo(side);
    if (!found) Fum_Message(side == 0 ? FUM_STR_PRODUCED_SEARCH : FUM_STR_CONSUMED_SEARCH);
    if (found && side == 0) OfferFittingConsumers(data);
    // Once both variables are chosen, a pair that cannot be bound (another
    // type, string length or shape) says so at once, before any question of
    // the network or the values.
    QComboBox* other = side == 0 ? m_pVarDest : m_pVarSrc;
    // This early check only informs: its result is not used and the choice stays.
    // CheckCompatibilityOfVar is what refuses the pair on OK.
    Fum_SVarData otherData;
    const std::string otherText = SelectedText(other);
    if (found && !otherText.empty() &&
        (side == 0 ? m_pBinding->GetVarDataOfResDest(otherText, otherData)
                   : m_pBinding->GetVarDataOfResSrc(otherText, otherData)))
        m_pBinding->CheckPairOfVar(SelectedText(m_pVarSrc), SelectedText(m_pVarDest));
    // Choosing a variable resets the network to the first one offered.
    if (!SelectedText(other).empty() && m_pNetwork->count() > 0) {
        // setCurrentIndex does not emit `activated`, so the handler is called directly; otherwise
        // the captions and parameters would still be those of the former network.
        m_pNetwork->setCurrentIndex(0);
        OnSelchangeNetwork();
    }
    if (!m_bCreate) m_bChanged = 1;
}

void Fum_CCreateBinding::OnSelchangeNetwork() {
    m_Net.typed = 0;
    const std::string name = SelectedText(m_pNetwork);
    SetErrorCaptions(name);
    // While creating, the network's key, error variables and parameters are taken over at once.
    // While editing, m_lRefNet keeps the stored network and ChangeBinding looks up the new one by
    // name on OK.
    if (m_bCreate) {
        const int32_t network = _FindRefNetWithName(name);
        if (network != -1) {
            m_lRefNet = network;
            GetErrVarDestList();
            _UpdateVarNetParam(network);
        }
    } else if (m_bNetNotOffered) {
        UpdateErrVarDestList(m_lAppliedNet);
    }
    m_bNetNotOffered = 0;
    if (!m_bCreate) m_bChanged = 1;
}

int32_t Fum_CCreateBinding::_FindRefNetWithName(const std::string& name) {
    // Reads the networks if none are loaded yet. The comparison is exact, which works because the
    // names passed in come from entries made of the same list; -1 means not found.
    if (m_pBinding->GetNetworks().IsEmpty() && !m_pBinding->GetNetworkOfConfig()) return -1;
    for (const auto* network : m_pBinding->GetNetworks().OfType<Ruk_CQNetwork>())
        if (network->m_Name == name) return network->m_RefNet;
    return -1;
}

Fum_CCreateBinding::Typed* Fum_CCreateBinding::TypedOf(QObject* watched) {
    for (Typed* typed : {&m_Src, &m_Dest, &m_Net})
        if (watched == typed->box || watched == typed->box->lineEdit()) return typed;
    return nullptr;
}

bool Fum_CCreateBinding::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_pParamList->viewport() &&
        !m_pParamList->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        OnDblclkParamlist();
        return true;
    }
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // Opening a box's own list also takes the focus, with the popup reason excluded above.
        // Without that exclusion, half-typed text would be matched and reported as soon as the
        // list is opened.
        if (Typed* typed = TypedOf(watched)) {
            if (typed->typed) MatchTyped(*typed);
        } else if (watched == m_pDefaultEdit) {
            OnKillfocusDefaultvalue();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Fum_CCreateBinding::MatchTyped(Typed& typed) {
    const QString text = typed.box->currentText();
    int index = -1;
    for (int i = 0; i < typed.box->count() && index < 0; ++i)
        if (typed.box->itemText(i).compare(text, Qt::CaseInsensitive) == 0) index = i;
    // The flags are settled before any message or handler runs, so a focus change on the way finds
    // nothing pending and the same text is not reported twice.
    typed.typed = 0;
    typed.matched = 1;
    // The unknown text stays in the box. As it equals no entry, SelectedText gives an empty string
    // and OK later reports the choice as missing.
    if (index < 0) {
        Fum_Message(typed.box == m_pNetwork ? FUM_STR_NETWORK_NOT_SUPPORTED : FUM_STR_NOT_DECLARED);
        return;
    }
    typed.box->setCurrentIndex(index);
    // Gives the box the entry's own spelling. If "motor" was typed for "Motor", SelectedText,
    // which compares exactly, would otherwise see no selection.
    typed.box->setEditText(typed.box->itemText(index));
    if (typed.box == m_pVarSrc)
        OnSelchangeVarsrc();
    else if (typed.box == m_pVarDest)
        OnSelchangeVardest();
    else
        OnSelchangeNetwork();
}

void Fum_CCreateBinding::OnKillfocusDefaultvalue() {
    // Leaving the field counts as a change even if its text is the same. After a commit it does
    // not, since closing the dialog takes the focus away once more.
    if (!m_bCreate && !m_bCommitted) m_bChanged = 1;
}

// --- OK and Cancel ------------------------------------------------------------------

void Fum_CCreateBinding::keyPressEvent(QKeyEvent* event) {
    // Enter anywhere is OK, the default button; what it does depends on
    // where the focus is.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        // The event is accepted and not passed on, so that QDialog does not click the default
        // button as well and run OK a second time.
        if (m_pOk->isEnabled()) OnOkPressed(QApplication::focusWidget() == m_pOk);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Fum_CCreateBinding::OnOkPressed(bool onOk) {
    QWidget* focus = QApplication::focusWidget();
    // Enter outside the OK button and the default value commits nothing; it just matches typed
    // text. Enter in the default value goes on as a real OK.
    if (!onOk && focus != m_pDefaultEdit) {
        OnReturnPressed();
        return;
    }
    // The focus has not left the field at this point, so the change is recorded by hand before
    // m_bChanged is tested.
    if (focus == m_pDefaultEdit) OnKillfocusDefaultvalue();
    for (Typed* typed : {&m_Src, &m_Dest, &m_Net})
        if (typed->typed) {
            // One typed box is matched per OK and nothing is written yet. The match may have
            // changed the network or shown a message, so the user sees the outcome and presses OK
            // again.
            MatchTyped(*typed);
            return;
        }
    if (m_bChanged) {
        OnOkEditChange();
        return;
    }
    // Catches the one edit that sets no flag: the binding was stored with the last value and the
    // default button is now checked. Without this the dialog would close through OnOkEditBinding
    // and the switch would be lost.
    if (onOk && !m_bCreate && m_bStoredLastValue && m_pDefaultValue->isChecked()) {
        OnOkEditChange();
        return;
    }
    if (m_bCreate)
        OnOkNewBinding();
    else
        OnOkEditBinding();
}

void Fum_CCreateBinding::OnReturnPressed() {
    for (Typed* typed : {&m_Src, &m_Dest, &m_Net})
        if (typed->typed && !typed->matched) {
            MatchTyped(*typed);
            return;
        }
}

void Fum_CCreateBinding::OnOkNewBinding() {
    const bool producer = !SelectedText(m_pVarSrc).empty();
    const bool consumer = !SelectedText(m_pVarDest).empty();
    const bool network = !SelectedText(m_pNetwork).empty();
    // The dialog closes only after both the check and the write succeed. When something is
    // missing, the first gap in the order producer, consumer, network is the one reported.
    if (network && consumer) {
        if (!producer) {
            Fum_Message(FUM_STR_NO_PRODUCER);
            return;
        }
        if (!CheckCompatibilityOfVar()) return;
        if (CreateNewBinding()) {
            m_bStatusOk = 1;
            accept();
        } else {
            m_bStatusOk = 0;
        }
        return;
    }
    Fum_Message(!producer   ? FUM_STR_NO_PRODUCER
                : !consumer ? FUM_STR_NO_CONSUMER
                            : FUM_STR_NO_NETWORK);
}

int Fum_CCreateBinding::CreateNewBinding() {
    const std::string producer = SelectedText(m_pVarSrc), consumer = SelectedText(m_pVarDest);
    // Nothing chosen counts as nothing to do and returns 1 without a key. OnOkNewBinding has ruled
    // this out before it calls.
    if (producer.empty() || consumer.empty() || SelectedText(m_pNetwork).empty()) return 1;
    m_lRefSymbolSrc = m_pBinding->GetRefSymbSrc(producer);
    m_lRefSymbolDest = m_pBinding->GetRefSymbDest(consumer);
    int32_t key = -1;
    int result =
        m_pBinding->CreateExchgtData(m_lRefSymbolSrc, m_lRefSymbolDest, m_lRefNet, &key,
                                     m_pLastValue->isChecked() ? 1 : 0, S(m_pDefaultEdit->text()));
    // The edited values replace the defaults the server wrote (a read-only
    // parameter keeps its default); a value the database refuses undoes the
    // binding, so that no half-written binding is left and the dialog stays
    // open.
    for (size_t i = 0; result && i + 2 < m_lstDefaultParam.size(); i += 3)
        if (!ParamReadOnly(m_lRefNet, m_lstDefaultParam[i]) &&
            !m_pBinding->ChangeParamVal(m_lRefNet, key, m_lstDefaultParam[i],
                                        m_lstDefaultParam[i + 1])) {
            m_pBinding->DeleteExchgtData(key);
            result = 0;
        }
    if (!result) {
        Fum_Message(FUM_STR_CREATE_FAILED);
        return 0;
    }
    // The key is kept only after every parameter is stored. A binding that was undone therefore
    // leaves m_lRefDataLink as it was, and a later Cancel does not try to delete it again.
    m_lRefDataLink = key;
    return 1;
}

void Fum_CCreateBinding::OnOkEditBinding() {
    // Reached when nothing was changed, so nothing is written. The stored pair is still checked,
    // and the dialog stays open if it no longer fits.
    if (SelectedText(m_pVarSrc).empty()) {
        Fum_Message(FUM_STR_NO_PRODUCER);
    } else if (SelectedText(m_pVarDest).empty()) {
        Fum_Message(FUM_STR_NO_CONSUMER);
    } else if (SelectedText(m_pNetwork).empty()) {
        Fum_Message(FUM_STR_NO_NETWORK);
    } else if (!CheckCompatibilityOfVar()) {
        m_bStatusOk = 0;
    } else {
        accept();
    }
}

void Fum_CCreateBinding::OnOkEditChange() {
    // UpdateBinding writes a trial binding beside the stored one to read its parameters. It has to
    // be gone before ChangeBinding, which refuses a newly chosen consumer that is already
    // consumed, and the trial binding consumes exactly that one.
    UpdateBinding();
    if (m_lAppliedDataLink != -1) {
        m_pBinding->DeleteExchgtData(m_lAppliedDataLink);
        m_lAppliedDataLink = -1;
    }
    // A rewrite that failed leaves the change pending, so that the next OK
    // tries it again instead of closing as if it had been stored.
    if (!ChangeBinding()) {
        m_bStatusOk = 0;
        return;
    }
    // Set before accept, because closing moves the focus and OnKillfocusDefaultvalue would
    // otherwise mark the stored binding as changed again.
    m_bCommitted = 1;
    m_bStatusOk = 1;
    accept();
}

int Fum_CCreateBinding::UpdateBinding() {
    const std::string producer = SelectedText(m_pVarSrc), consumer = SelectedText(m_pVarDest);
    const std::string networkName = SelectedText(m_pNetwork);
    if (producer.empty() || consumer.empty() || networkName.empty()) return 1;
    const int32_t network = _FindRefNetWithName(networkName);
    const int32_t dest = m_pBinding->GetRefSymbDest(consumer);
    const int32_t src = m_pBinding->GetRefSymbSrc(producer);
    // At most one trial binding exists at a time. The former one is deleted before the next is
    // created, and its key is reset so that it is not deleted twice.
    if (m_lAppliedDataLink != -1) {
        m_pBinding->DeleteExchgtData(m_lAppliedDataLink);
        m_lAppliedDataLink = -1;
    }
    int32_t key = -1;
    int result = m_pBinding->CreateExchgtData(
        src, dest, network, &key, m_pLastValue->isChecked() ? 1 : 0, S(m_pDefaultEdit->text()));
    if (result) {
        // The trial's key and network are kept apart from m_lRefDataLink and m_lRefNet, which go
        // on naming the stored binding. reject uses this key to remove the trial.
        m_lAppliedDataLink = key;
        m_lAppliedNet = network;
        std::vector<std::string> lines;
        result = m_pBinding->GetBindingParam(network, key, lines);
        FillParameterList(lines);
    }
    EditBindingVarErrorDest(network);
    return result;
}

int Fum_CCreateBinding::ChangeBinding() {
    const std::string producer = SelectedText(m_pVarSrc), consumer = SelectedText(m_pVarDest);
    const std::string networkName = SelectedText(m_pNetwork);
    if (producer.empty() || consumer.empty() || networkName.empty()) {
        Fum_Message(producer.empty()   ? FUM_STR_NO_PRODUCER
                    : consumer.empty() ? FUM_STR_NO_CONSUMER
                                       : FUM_STR_NO_NETWORK);
        return 0;
    }
    m_lRefNet = _FindRefNetWithName(networkName);
    const int32_t dest = m_pBinding->GetRefSymbDest(consumer);
    // The binding's own consumer is itself listed as consumed, so it is exempt. Keeping consumer
    // 12 passes without a query, while changing from 12 to 15 is refused if another binding
    // already feeds 15.
    if (dest != m_lRefSymbolDest && m_pBinding->IsVarConsumerUsed(dest)) {
        Fum_Message(FUM_STR_CONSUMER_USED);
        return 0;
    }
    const int32_t src = m_pBinding->GetRefSymbSrc(producer);
    // The check shows its own messages, hence the return without the general failure message at
    // the end.
    if (!CheckCompatibilityOfVar()) return 0;
    int result =
        m_pBinding->PutExchgtData(src, dest, m_lRefNet, m_lRefDataLink,
                                  m_pLastValue->isChecked() ? 1 : 0, S(m_pDefaultEdit->text()));
    if (result) {
        if (m_bParamChanged)
            result = m_pBinding->ChangeParamVal(m_lRefNet, m_lRefDataLink, m_strParamName,
                                                m_strParamValue);
        std::vector<std::string> lines;
        if (result) result = m_pBinding->GetBindingParam(m_lRefNet, m_lRefDataLink, lines);
        if (result) {
            FillParameterList(lines);
            // The stored keys move on only when every step has succeeded. After a failure the next
            // OK still compares the consumer with the earlier one.
            m_lRefSymbolDest = dest;
            m_lRefSymbolSrc = src;
            return 1;
        }
    }
    Fum_Message(FUM_STR_CREATE_FAILED);
    return 0;
}

void Fum_CCreateBinding::reject() {
    const bool chosen = !SelectedText(m_pVarSrc).empty() && !SelectedText(m_pVarDest).empty() &&
                        !SelectedText(m_pNetwork).empty();
    if (chosen) {
        // A new binding exists only once OK wrote it; the binding an edit
        // applied on the way is removed again.
        if (m_bCreate && m_lRefDataLink != -1 && result() != Accepted)
            m_pBinding->DeleteExchgtData(m_lRefDataLink);
        // The stored binding is left alone when an edit is cancelled; only the trial binding,
        // known by its own key, is deleted. The key is -1 when there is none.
        if (!m_bCreate && m_bChanged && m_lAppliedDataLink != -1)
            m_pBinding->DeleteExchgtData(m_lAppliedDataLink);
    }
    QDialog::reject();
}

// --- checks ---------------------------------------------------------------------------

int Fum_CCreateBinding::CheckCompatibilityOfVar() {
    // The default value is passed in any case but is checked only if its button is selected, so a
    // leftover text does not block a binding that uses the last value.
    return m_pBinding->CheckCompatibilityOfVar(
        SelectedText(m_pVarSrc), SelectedText(m_pVarDest), SelectedErrorVariable(),
        m_pDefaultValue->isChecked() ? 1 : 0, S(m_pDefaultEdit->text()));
}

int Fum_CCreateBinding::CheckDefaultValueFormat(int32_t typeKey) {
    // With the last value selected the default is not used, so any text passes, an empty one
    // included.
    if (!m_pDefaultValue->isChecked()) return 1;
    return m_pBinding->CheckDefaultValueFormat(typeKey, S(m_pDefaultEdit->text()));
}
