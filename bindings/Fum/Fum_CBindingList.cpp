/*
 * Shows the bindings between two resources and keeps the lines on screen in step with the binding
 * model's exchange data. Both resource folders have to be set before the dialog is shown, because
 * the first show queues OnInitDialog, which connects the model and builds the lines. From then on
 * a row number serves as the position in the model's list: BindingAt turns it into a binding for
 * the parameter list, for editing and for deleting. After a change the model reads its data again
 * first, then the lines are rebuilt or a single one is rewritten. Signals of the binding list are
 * blocked meanwhile, so the parameters are refilled by explicit calls.
 */
#include "bindings/Fum/Fum_CBindingList.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "bindings/Fum/Fum_CCreateBinding.h"
#include "bindings/Fum/Fum_QtText.h"
#include "bindings/Fum/Fum_Strings.h"
#include "controls/Pog/Pog.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "platform/Qesh/Qesh.h"
#include "platform/Vok/Vok.h"
#include "platform/modules/Module.h"

using fum_qt::Q;
using fum_qt::S;

namespace {

constexpr size_t kShortColumn = 21;  // fewer characters: two tabs
constexpr size_t kLongColumn = 30;   // more characters: cut

// A folder with a trailing separator has an empty file name, so its parent is taken first:
// "prj/cfg/res1/" becomes "prj/cfg/res1" and gives "res1", the same as without the separator.
std::string LastComponent(const std::string& folder) {
    std::filesystem::path p = std::filesystem::path(folder).lexically_normal();
    if (!p.has_filename()) p = p.parent_path();
    return p.filename().string();
}

// The services module's mode (loaded by name; without it, 0).
int32_t FennrickMode() {
    const auto module = plat::modules::Module::Load("Qesh");
    const auto entry =
        module ? module->Entry<decltype(&QeshIsFennrickMode)>("QeshIsFennrickMode") : nullptr;
    return entry ? entry() : 0;
}

}  // namespace

// Any non-zero readOnly is stored as 1.
Fum_CBindingList::Fum_CBindingList(int readOnly, QWidget* parent)
    : QDialog(parent),
      m_pDelete(new QPushButton("Delete Binding", this)),
      m_pNew(new QPushButton("New Binding ", this)),
      m_pEdit(new QPushButton("Edit Binding ", this)),
      m_pClose(new QPushButton("Close", this)),
      m_pPrint(new QPushButton("Print", this)),
      m_pHelp(new QPushButton("Help", this)),
      m_pParameters(new QListWidget(this)),
      m_pBindings(new QListWidget(this)),
      m_pResTo(new QLabel(this)),
      m_pResFrom(new QLabel(this)),
      m_bReadOnly(readOnly ? 1 : 0) {
    setWindowTitle("Binding List");
    // Only the parameter list sorts itself. The binding list has to keep the model's order, since
    // BindingAt uses the row number as the position in the exchange data; sorting it would pair a
    // line with another binding.
    m_pParameters->setSortingEnabled(true);
    // As the default button, Close also receives Enter pressed in the binding list, which OnEnd
    // sorts out by the focus.
    m_pClose->setDefault(true);
    m_pClose->setAutoDefault(true);
    // No help module is installed.
    m_pHelp->setEnabled(false);
    m_pHelp->setToolTip("No help is installed.");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Binding from resource:", this), 0, 0);
    grid->addWidget(m_pResFrom, 0, 1);
    grid->addWidget(new QLabel("to resource:", this), 0, 2);
    grid->addWidget(m_pResTo, 0, 3);
    auto* heads = new QHBoxLayout;
    heads->addStretch(3);
    heads->addWidget(new QLabel("Network:", this), 1);
    heads->addWidget(new QLabel("Status:", this));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_pNew, m_pEdit, m_pDelete, m_pClose, m_pPrint, m_pHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* lists = new QVBoxLayout;
    lists->addLayout(grid);
    lists->addLayout(heads);
    lists->addWidget(m_pBindings, 3);
    lists->addWidget(new QLabel("Binding parameters:", this));
    lists->addWidget(m_pParameters, 2);
    auto* top = new QHBoxLayout(this);
    top->addLayout(lists, 1);
    top->addLayout(buttons);
    resize(620, 380);

    connect(m_pNew, &QPushButton::clicked, this, [this] { OnNewbinding(); });
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEditbinding(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDeletebinding(); });
    connect(m_pClose, &QPushButton::clicked, this, [this] { OnEnd(); });
    connect(m_pPrint, &QPushButton::clicked, this, [this] { OnFumPrint(); });
    // This signal also comes from changes of the current row made by code, so the methods that
    // rebuild or select lines block it.
    connect(m_pBindings, &QListWidget::currentRowChanged, this,
            [this](int) { OnSelchangeExistBinding(); });
    connect(m_pBindings, &QListWidget::itemDoubleClicked, this, [this] { OnEditbinding(); });
}

Fum_CBindingList::~Fum_CBindingList() = default;

// Opened once shown, from the dialog's own loop, so that a failed start can
// end it.
void Fum_CBindingList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events come again after each hide. The flag is set before the timer is started, so the
    // model is connected once.
    if (m_bInitialised) return;
    m_bInitialised = true;
    QTimer::singleShot(0, this, [this] { OnInitDialog(); });
}

bool Fum_CBindingList::OnInitDialog() {
    // Set here too, so that a caller who opens the dialog directly does not get a second start
    // from the next show event.
    m_bInitialised = true;
    if (!m_binding.InitBinding(m_strResFrom, m_strResTo)) {
        Fum_Message(FUM_STR_CONNECTION_FAILED);
        done(kConnectionFailed);
        return false;
    }
    InitResourceName();
    AddBindingLines();
    // AddBindingLines selects rows with the signals blocked, so nothing has filled the parameter
    // list yet. It is filled here when the first binding's line can be read and its status is OK.
    const auto rows = m_binding.GetExchgtDataList().OfType<Ruk_CTExchangeData>();
    if (!rows.empty()) {
        std::string line, status;
        if (BindingLine(*rows[0], line, status) && status == Fum_Text(FUM_STR_OK))
            FillParameters(0);
    }
    // Edit stays enabled in read-only mode, because PrepareDialog passes the flag on to the
    // binding dialog. New and Delete have no check of their own in their handlers and depend on
    // these disabled buttons.
    m_pNew->setEnabled(!m_bReadOnly);
    m_pDelete->setEnabled(!m_bReadOnly);
    return true;
}

void Fum_CBindingList::InitResourceName() {
    m_pResFrom->setText(Q(LastComponent(m_strResFrom)));
    m_pResTo->setText(Q(LastComponent(m_strResTo)));
}

// Each branch ends the text with a tab. AddBindingLines and UpChangeBinding look for the first tab
// of the finished line to get the producer column back.
void Fum_CBindingList::_FormatVariableDisplay(std::string& text) {
    if (text.size() < kShortColumn) {
        text += "\t\t";
    } else if (text.size() <= kLongColumn) {
        text += "\t";
    } else {
        text = text.substr(0, kLongColumn) + Fum_Text(FUM_STR_ELLIPSIS) + "\t";
    }
}

// A 12-character producer text and a 35-character consumer text give the 12 characters and two
// tabs, then 30 characters, the ellipsis and one tab, then the network, a tab and the status.
bool Fum_CBindingList::BindingLine(const Ruk_CTExchangeData& row, std::string& line,
                                   std::string& status) {
    std::string producer, producerPou, consumer, consumerPou, network;
    if (!m_binding.GetDataBindingList(row, producer, producerPou, consumer, consumerPou, network,
                                      status))
        return false;
    // The names are compared before the POU texts are appended and the columns are cut, as the
    // unknown text would no longer match afterwards. One unknown name is enough to replace the
    // model's status by the error text.
    const std::string unknown = Fum_Text(FUM_STR_UNKNOWN);
    if (producer == unknown || consumer == unknown || network == unknown)
        status = Fum_Text(FUM_STR_ERR);
    std::string from = producer + producerPou;
    std::string to = consumer + consumerPou;
    _FormatVariableDisplay(from);
    _FormatVariableDisplay(to);
    line = from + to + network + "\t" + status;
    return true;
}

// The search starts at row 1 and tries row 0 last: with three rows the order is 1, 2, 0, and with
// one row it is just 0. An empty list never enters the loop, so there is no division by zero.
// Without a match the current row stays as it is.
void Fum_CBindingList::SelectByPrefix(const std::string& producerColumn) {
    const int count = m_pBindings->count();
    const QString prefix = Q(producerColumn);
    for (int k = 1; k <= count; ++k) {
        const int i = k % count;
        if (m_pBindings->item(i)->text().startsWith(prefix, Qt::CaseInsensitive)) {
            // Selecting a row here must not run OnSelchangeExistBinding, which would read the
            // parameters once for each line added.
            const QSignalBlocker quiet(m_pBindings);
            m_pBindings->setCurrentRow(i);
            return;
        }
    }
}

void Fum_CBindingList::AddBindingLines() {
    for (const auto* row : m_binding.GetExchgtDataList().OfType<Ruk_CTExchangeData>()) {
        std::string line, status;
        if (!BindingLine(*row, line, status)) {
            Fum_Message(FUM_STR_EXCHANGE_TABLE);
            continue;
        }
        m_pBindings->addItem(Q(line));
        SelectByPrefix(line.substr(0, line.find('\t')));
    }
}

// The result points into the model's exchange data and is not a copy. UpdateExchgtData empties and
// refills that list, so the pointer must not be used after a reload. Position -1, which Qt gives
// when no row is current, yields null.
const Ruk_CTExchangeData* Fum_CBindingList::BindingAt(int position) const {
    const auto rows = m_binding.GetExchgtDataList().OfType<Ruk_CTExchangeData>();
    return position >= 0 && position < static_cast<int>(rows.size()) ? rows[position] : nullptr;
}

// The list is cleared first, so a position without a binding or a failed read leaves it empty
// instead of showing another binding's parameters.
void Fum_CBindingList::FillParameters(int position) {
    m_pParameters->clear();
    const Ruk_CTExchangeData* row = BindingAt(position);
    if (!row) return;
    std::vector<std::string> lines;
    if (!m_binding.GetParamBindingList(*row, lines)) {
        Fum_Message(FUM_STR_EXCHANGE_TABLE);
        return;
    }
    for (const std::string& line : lines) m_pParameters->addItem(Q(line));
}

void Fum_CBindingList::UpdateBinding() {
    // Clearing and refilling change the current row, and the handler would then look up bindings
    // while lines and model disagree. The blocker inside SelectByPrefix restores the state it
    // found, so the signals stay blocked until this method returns.
    const QSignalBlocker quiet(m_pBindings);
    m_pBindings->clear();
    m_pParameters->clear();
    if (!m_binding.UpdateExchgtData()) {
        Fum_Message(FUM_STR_EXCHANGE_TABLE);
        return;
    }
    AddBindingLines();
    if (BindingAt(0)) FillParameters(0);
}

// Rewrites one line in place, so the other rows keep their text and position. The model's whole
// list is still read again, because BindingLine works from its rows.
void Fum_CBindingList::UpChangeBinding(int position) {
    m_pParameters->clear();
    if (!m_binding.UpdateExchgtData()) {
        Fum_Message(FUM_STR_EXCHANGE_TABLE);
        return;
    }
    const Ruk_CTExchangeData* row = BindingAt(position);
    // The reload may have changed the number of bindings, so the position is checked against both
    // the model's list and the lines.
    if (!row || position >= m_pBindings->count()) return;
    std::string line, status;
    if (!BindingLine(*row, line, status)) {
        Fum_Message(FUM_STR_EXCHANGE_TABLE);
        return;
    }
    m_pBindings->item(position)->setText(Q(line));
    SelectByPrefix(line.substr(0, line.find('\t')));
}

void Fum_CBindingList::OnSelchangeExistBinding() {
    m_pParameters->clear();
    const int position = m_pBindings->currentRow();
    if (position >= 0) FillParameters(position);
}

// The binding dialog gets the server this model is connected to, and so works on the same
// connection. create is 1 for a new binding and 0 for an existing one.
void Fum_CBindingList::PrepareDialog(Fum_CCreateBinding& dialog, int create) {
    dialog.PutDataServer(m_binding.GetDataServer());
    dialog.PutPrjNameAndRef(m_binding.GetPrjName(), m_binding.GetPrjRef());
    dialog.PutConfigSrcNameAndRef(m_binding.GetConfigSrcName(), m_binding.GetRefConfigSrc());
    dialog.PutConfigDestNameAndRef(m_binding.GetConfigDestName(), m_binding.GetRefConfigDest());
    dialog.PutResSrcNameAndRef(m_binding.GetResSrcName(), m_binding.GetRefResSrc());
    dialog.PutResDestNameAndRef(m_binding.GetResDestName(), m_binding.GetRefResDest());
    dialog.PutCreate(create);
    dialog.PutDebug(m_bReadOnly);
}

// The binding dialog runs as a window of its own, as the binding editor runs
// it: given this dialog as parent, a name typed into one of its boxes was
// not matched when the box was left.
void Fum_CBindingList::OnNewbinding() {
    Fum_CCreateBinding dialog(nullptr);
    PrepareDialog(dialog, 1);
    if (dialog.exec() != QDialog::Accepted) return;
    UpdateBinding();
    // UpdateBinding may already have left the last row current, and then setCurrentRow emits
    // nothing. The explicit call below makes sure the parameters match the selected line.
    m_pBindings->setCurrentRow(m_pBindings->count() - 1);
    OnSelchangeExistBinding();
}

void Fum_CBindingList::OnEditbinding() {
    const int position = m_pBindings->currentRow();
    const Ruk_CTExchangeData* row = BindingAt(position);
    if (position < 0 || !row) {
        Fum_Message(FUM_STR_SELECT_TO_EDIT);
        return;
    }
    // The dialog gets a pointer to this copy, so the model's row is not exposed to its edits.
    // Declared before the dialog, the copy also outlives it.
    Ruk_CTExchangeData edited(*row);
    Fum_CCreateBinding dialog(nullptr);
    PrepareDialog(dialog, 0);
    dialog.PutExchangeData(&edited);
    if (dialog.exec() != QDialog::Accepted) return;
    if (dialog.m_bChanged) UpChangeBinding(position);
    // Done even when the binding itself is unchanged, because parameter values of a stored binding
    // are written directly from within the binding dialog.
    OnSelchangeExistBinding();
}

void Fum_CBindingList::OnDeletebinding() {
    const int position = m_pBindings->currentRow();
    const Ruk_CTExchangeData* row = BindingAt(position);
    if (position < 0 || !row) {
        Fum_Message(FUM_STR_SELECT_TO_DELETE);
        return;
    }
    // Copied before the confirmation runs: Yes deletes the binding and reloads the model's list,
    // after which row must not be read.
    const int32_t network = row->m_RefNet;
    Fum_CConfirmDel confirm(this);
    confirm.m_pBinding = &m_binding;
    confirm.m_lRefDataLink = row->m_RefDataLink;
    if (confirm.exec() != QDialog::Accepted) return;
    UpdateBinding();
    // The count has to be taken after UpdateBinding, so that it no longer includes the deleted
    // binding.
    if (m_binding.GetExchgtDataList().GetCount() == 0) m_binding.DeleteErrBindingList(network);
}

// Enter in the binding list edits; elsewhere it closes.
void Fum_CBindingList::OnEnd() {
    if (m_pBindings->hasFocus()) {
        OnEditbinding();
        return;
    }
    // The model gives up its connection before the dialog's loop ends.
    m_binding.Disconnect();
    accept();
}

void Fum_CBindingList::OnFumPrint() {
    if (ProHookOnPrint() != 1) return;
    Pog_CPrnInterface print(m_binding.GetPrjPath());
    // Mode 0 is also what FennrickMode gives when the module or its entry cannot be found, so the
    // history is activated then as well.
    if (FennrickMode() == 0) print.ActivateHistory();
    print.PrnShowDialog(this);
}

// ---- the confirmation

Fum_CConfirmDel::Fum_CConfirmDel(QWidget* parent)
    : QDialog(parent), m_pYes(new QPushButton("Yes", this)), m_pNo(new QPushButton("No", this)) {
    setWindowTitle("Delete binding");
    m_pYes->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Are you sure you want to delete current binding?", this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pYes);
    buttons->addWidget(m_pNo);
    layout->addLayout(buttons);
    connect(m_pYes, &QPushButton::clicked, this, [this] { OnYes(); });
    connect(m_pNo, &QPushButton::clicked, this, &QDialog::reject);
}

// The caller sets m_pBinding and m_lRefDataLink before exec; without a model the failure message
// appears. DeleteExchgtData also returns 0 when the row was deleted but the list could not be read
// again. The dialog ends with Accepted either way, so the binding list rebuilds its lines from
// what is stored.
void Fum_CConfirmDel::OnYes() {
    if (!m_pBinding || !m_pBinding->DeleteExchgtData(m_lRefDataLink))
        Fum_Message(FUM_STR_DELETE_FAILED);
    accept();
}
