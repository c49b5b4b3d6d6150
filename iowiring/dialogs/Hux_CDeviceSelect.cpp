/*
 * Lets the user pick a catalogue device with an index and a channel count, or change the channel
 * count of an existing instance, and leaves the outcome in public members. The caller sets the
 * model, the mode and any presets after construction; the first showEvent then runs _InitDialog,
 * which branches on AddMode and EditMode. The two number edits mirror their text into DeviceIndex
 * and NbChannels on each change, so code that sets an edit also sets the result. _OnOK makes the
 * final checks and, in add mode, sets SelectedDevice.
 */
#include "iowiring/dialogs/Hux_CDeviceSelect.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cstdio>

#include "database/server/Ruk_CDataServer.h"
#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_CHelpInterface.h"
#include "iowiring/dialogs/Hux_CSpin.h"
#include "iowiring/dialogs/Hux_DialogStrings.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"

namespace usermsg = plat::usermsg;

namespace {

constexpr const char* kSection = "IOWiringWindow";
constexpr const char* kWidthKey = "DeviceListWidthIncr";
constexpr int32_t kLastIndex = 65535;

QLineEdit* NumberEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    return edit;
}

// toInt gives 0 for an empty text or one too large for an int, so a cleared field counts as 0.
int32_t ReadDecimal(const QLineEdit* edit) { return edit->text().toInt(); }

void ShowDecimal(QLineEdit* edit, int32_t value) { edit->setText(QString::number(value)); }

// Read-only stops typing only: ShowDecimal can still change the text, and textChanged still fires.
void SetReadOnly(QLineEdit* edit, Hux_CSpin* spin, bool readOnly) {
    edit->setReadOnly(readOnly);
    spin->setEnabled(!readOnly);
}

}  // namespace

Hux_CDeviceSelect::Hux_CDeviceSelect(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Device Selection");
    auto* layout = new QVBoxLayout(this);
    auto* targetLine = new QHBoxLayout;
    targetLine->addWidget(new QLabel("Target:", this));
    m_pTarget = new QLabel(this);
    targetLine->addWidget(m_pTarget, 1);
    layout->addLayout(targetLine);
    m_pDeviceList = new QComboBox(this);
    layout->addWidget(m_pDeviceList);

    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    m_pIndexEdit = NumberEdit(group);
    m_pIndexSpin = new Hux_CSpin(group);
    m_pIndexSpin->SetBuddy(m_pIndexEdit);
    m_pChannelEdit = NumberEdit(group);
    m_pChannelSpin = new Hux_CSpin(group);
    m_pChannelSpin->SetBuddy(m_pChannelEdit);
    grid->addWidget(new QLabel("Device index:", group), 0, 0);
    grid->addWidget(m_pIndexEdit, 0, 1);
    grid->addWidget(m_pIndexSpin, 0, 2);
    grid->addWidget(new QLabel("Number of channels:", group), 1, 0);
    grid->addWidget(m_pChannelEdit, 1, 1);
    grid->addWidget(m_pChannelSpin, 1, 2);
    layout->addWidget(group);

    m_pDescription = new QListWidget(this);
    layout->addWidget(m_pDescription, 1);

    auto* buttons = new QDialogButtonBox(this);
    auto* help = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    m_pOk = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    auto* close = buttons->addButton("Close", QDialogButtonBox::RejectRole);
    m_pOk->setDefault(true);
    layout->addWidget(buttons);

    connect(help, &QPushButton::clicked, this, [this] { _OnHelp(); });
    connect(m_pOk, &QPushButton::clicked, this, [this] { _OnOK(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Edit mode also changes the combo box, in _FillFromInstance; the test on AddMode keeps
    // _OnSelectDevice from replacing the instance's limits with those of a catalogue device.
    connect(m_pDeviceList, &QComboBox::currentIndexChanged, this, [this] {
        if (AddMode) _OnSelectDevice();
    });
    connect(m_pChannelSpin, &Hux_CSpin::Stepping, this, [this](int p, int d) { _OnChannelSpin(p, d); });
    connect(m_pIndexSpin, &Hux_CSpin::Stepping, this, [this](int p, int d) { _OnIndexSpin(p, d); });
    connect(m_pIndexEdit, &QLineEdit::textChanged, this, [this] { DeviceIndex = ReadDecimal(m_pIndexEdit); });
    connect(m_pChannelEdit, &QLineEdit::textChanged, this, [this] { NbChannels = ReadDecimal(m_pChannelEdit); });
}

// Without the m_bInitialised test, a dialog that was never shown could write its default 0 over
// the stored width.
Hux_CDeviceSelect::~Hux_CDeviceSelect() {
    if (m_bInitialised && !ProfileFile.empty())
        plat::profile::WriteString(ProfileFile, kSection, kWidthKey, std::to_string(DeviceListWidthIncr));
}

// Setup waits for the first show because the caller fills the public fields after construction;
// showing the dialog again keeps its state.
void Hux_CDeviceSelect::showEvent(QShowEvent* event) {
    if (!m_bInitialised) _InitDialog();
    QDialog::showEvent(event);
}

void Hux_CDeviceSelect::_InitDialog() {
    m_bInitialised = true;
    m_pDeviceList->clear();
    if (Model) m_pTarget->setText(QString::fromStdString(Model->GetTargetName()));
    // Keep the results the caller preset: the edits' text updates write back.
    const int32_t index = DeviceIndex, channels = NbChannels;
    ShowDecimal(m_pIndexEdit, index);
    ShowDecimal(m_pChannelEdit, channels);
    if (InitFile.empty()) {
        Ruk_CDataServer server(0);
        server.DsInitialization(InitFile);
    }
    DeviceListWidthIncr = plat::profile::GetInt(InitFile, kSection, kWidthKey, 0);
    // _FillDeviceList leaves nothing selected, so _OnSelectDevice only clears the description
    // here; limits and channel count come with the user's first choice.
    if (AddMode) {
        _FillDeviceList();
        _OnSelectDevice();
        _SetUpIndexField();
        _Widen();
    } else if (EditMode) {
        m_bIndexReadOnly = 1;
        _FillFromInstance();
    }
}

// Labels are stored on the catalogue entries as well as shown, because _FindSelected later matches
// the selected text against them. Hidden devices get a label but no row.
void Hux_CDeviceSelect::_FillDeviceList() {
    if (!Model) return;
    QStringList labels;
    for (const auto& device : Model->Catalogue) {
        device->Label = device->LongLabel();
        if (!device->IsHidden) labels.push_back(QString::fromStdString(device->Label));
    }
    // A sorted list.
    labels.sort();
    // Adding items to an empty combo box selects the first one, which would run _OnSelectDevice if
    // signals were not blocked. The index then goes back to -1, so the user has to choose.
    const QSignalBlocker quiet(m_pDeviceList);
    m_pDeviceList->addItems(labels);
    m_pDeviceList->setCurrentIndex(-1);
}

void Hux_CDeviceSelect::_SetUpIndexField() {
    if (m_bIndexReadOnly) {
        m_pIndexEdit->clear();
        SetReadOnly(m_pIndexEdit, m_pIndexSpin, true);
        return;
    }
    m_pIndexSpin->SetRange(0, 1000);
    const int32_t next = Model ? Model->GetMaxIndexDevice() : 0;
    m_pIndexSpin->SetPosition(next);
    DeviceIndex = next;
    ShowDecimal(m_pIndexEdit, next);
    SetReadOnly(m_pIndexEdit, m_pIndexSpin, false);
}

void Hux_CDeviceSelect::_Widen() {
    if (DeviceListWidthIncr <= 0) return;
    resize(width() + DeviceListWidthIncr, height());
    update();
}

// Finds the catalogue entry by label, since the sorted list without hidden devices has other
// positions than the catalogue: labels c, a, b show as a, b, c, so row 0 is catalogue position 1.
// Null means no model, no selection or no match, and position is then left untouched.
const Hux_CDevice* Hux_CDeviceSelect::_FindSelected(int* position) const {
    if (!Model || m_pDeviceList->currentIndex() < 0) return nullptr;
    const std::string text = m_pDeviceList->currentText().toStdString();
    for (size_t i = 0; i < Model->Catalogue.size(); ++i) {
        if (Model->Catalogue[i]->Label != text) continue;
        if (position) *position = static_cast<int>(i);
        return Model->Catalogue[i].get();
    }
    return nullptr;
}

void Hux_CDeviceSelect::_ShowDescription(const Hux_CDevice& device) {
    m_pDescription->clear();
    // One line per line feed, without the carriage return before it.
    const std::string& comment = device.Comment;
    size_t from = 0;
    // For the text A, CR, LF, B the feed is at 2, end steps back to 1 and the row reads A; from
    // becomes 3, and the rest, B, is added after the loop. An empty comment gives one blank row.
    for (size_t feed = comment.find('\n'); feed != std::string::npos; feed = comment.find('\n', from)) {
        size_t end = feed;
        if (end > from && comment[end - 1] == '\r') --end;
        m_pDescription->addItem(QString::fromStdString(comment.substr(from, end - from)));
        from = feed + 1;
    }
    m_pDescription->addItem(QString::fromStdString(comment.substr(from)));
    m_strHelp = device.Help;
    m_strComment = device.Comment;
}

void Hux_CDeviceSelect::_OnSelectDevice() {
    const Hux_CDevice* device = _FindSelected(nullptr);
    m_pDescription->clear();
    if (!device) return;
    // A complex device with option 1 has a fixed count here, as does any device whose limits are
    // equal: the maximum is shown and locked. A device with limits 1 and 8 starts at 8 and can be
    // lowered to 1.
    m_bChannelsReadOnly = !device->IsSimple && device->ComplexOption == 1;
    m_lMinimum = device->NbMinChannel;
    m_lMaximum = device->NbMaxChannel;
    if (m_bChannelsReadOnly || m_lMinimum == m_lMaximum) {
        SetReadOnly(m_pChannelEdit, m_pChannelSpin, true);
        ShowDecimal(m_pChannelEdit, m_lMaximum);
    } else {
        m_pChannelSpin->SetRange(m_lMinimum, m_lMaximum);
        m_pChannelSpin->SetPosition(m_lMaximum);
        NbChannels = m_lMaximum;
        ShowDecimal(m_pChannelEdit, NbChannels);
        SetReadOnly(m_pChannelEdit, m_pChannelSpin, false);
    }
    _ShowDescription(*device);
}

// Fills the fields from the instance instead of the catalogue. The index is locked, and the
// channel count can be changed only where the limits differ. The instance's own count replaces the
// preset NbChannels.
void Hux_CDeviceSelect::_FillFromInstance() {
    if (!EditedInstance) return;
    const Hux_CDeviceInstance& instance = *EditedInstance;
    m_pDeviceList->addItem(QString::fromStdString(instance.DisplayLabel));
    m_pDeviceList->setCurrentIndex(0);
    m_lMinimum = instance.NbMinChannel;
    m_lMaximum = instance.NbMaxChannel;
    NbChannels = instance.NbOfChannels;
    ShowDecimal(m_pIndexEdit, instance.Index);
    SetReadOnly(m_pIndexEdit, m_pIndexSpin, true);
    m_pChannelSpin->SetRange(m_lMinimum, m_lMaximum);
    m_pChannelSpin->SetPosition(NbChannels);
    const int32_t channels = NbChannels;
    SetReadOnly(m_pChannelEdit, m_pChannelSpin, m_lMinimum == m_lMaximum);
    ShowDecimal(m_pChannelEdit, channels);
    _ShowDescription(instance);
}

// Steps from NbChannels, which follows the edit, so a typed count is the starting point. At a
// limit a step outwards is ignored: with limits 1 and 8, a step up from 8 stays at 8. ShowDecimal
// then updates NbChannels through textChanged.
void Hux_CDeviceSelect::_OnChannelSpin(int, int delta) {
    if (m_bChannelsReadOnly || m_lMinimum == m_lMaximum) return;
    int32_t count = NbChannels;
    const bool atEnd = (count <= m_pChannelSpin->Lower() && delta < 0) || (count >= m_pChannelSpin->Upper() && delta > 0);
    if (!atEnd) count += delta;
    if (count < 0) count = 0;
    ShowDecimal(m_pChannelEdit, count);
}

void Hux_CDeviceSelect::_OnIndexSpin(int, int delta) {
    if (m_bIndexReadOnly) return;
    int32_t index = DeviceIndex;
    // An index above the arrows' range stays put on a step up but can come down: with an upper end
    // of 1000, a typed 5000 goes to 4999.
    const bool atEnd = (index <= m_pIndexSpin->Lower() && delta < 0) || (index >= m_pIndexSpin->Upper() && delta > 0);
    if (!atEnd) index += delta;
    index = std::clamp<int32_t>(index, 0, kLastIndex);
    ShowDecimal(m_pIndexEdit, index);
}

bool Hux_CDeviceSelect::_CheckIndex() {
    const int32_t index = ReadDecimal(m_pIndexEdit);
    if (Model && Model->IsFreeIndexDevice(index)) {
        DeviceIndex = index;
        return true;
    }
    usermsg::MessageBox(HUX_STR_INDEX_USED, "Velmora", usermsg::MB_OK);
    return false;
}

// Both limits are allowed values. They come from the selected device or the edited instance, so
// _OnSelectDevice or _FillFromInstance has to run first.
bool Hux_CDeviceSelect::_CheckChannels() {
    const int32_t count = ReadDecimal(m_pChannelEdit);
    if (count < m_lMinimum || count > m_lMaximum) {
        usermsg::MessageBox(std::string(HUX_STR_CHANNELS_OUT_OF_RANGE) + HUX_STR_MIN_VALUE + std::to_string(m_lMinimum) +
                                HUX_STR_MAX_VALUE + std::to_string(m_lMaximum),
                            "Velmora", usermsg::MB_OK);
        return false;
    }
    NbChannels = count;
    return true;
}

void Hux_CDeviceSelect::_OnOK() {
    // Enter triggers the default OK button, so while an edit has the focus it only moves on, from
    // index to channels to OK, instead of closing the dialog.
    QWidget* focus = focusWidget();
    if (focus == m_pIndexEdit) {
        m_pChannelEdit->setFocus();
        return;
    }
    if (focus == m_pChannelEdit) {
        m_pOk->setFocus();
        return;
    }
    // Edit mode checks the count alone: the index is locked and no device is chosen, so
    // SelectedDevice is not set.
    if (EditMode) {
        if (_CheckChannels()) accept();
        return;
    }
    if (!AddMode) return;
    const bool indexInRange = DeviceIndex >= 0 && DeviceIndex <= kLastIndex;
    const bool selected = m_pDeviceList->currentIndex() >= 0;
    if (!indexInRange) {
        char text[160];
        std::snprintf(text, sizeof text, HUX_STR_INDEX_OUT_OF_RANGE, DeviceIndex);
        usermsg::MessageBox(std::string(text) + HUX_STR_NO_DEVICE_SELECTED, "Velmora", usermsg::MB_OK);
        return;
    }
    if (!selected) {
        usermsg::MessageBox(HUX_STR_NO_DEVICE_SELECTED, "Velmora", usermsg::MB_OK);
        return;
    }
    int position = -1;
    const Hux_CDevice* found = _FindSelected(&position);
    if (!found) return;
    Hux_CDevice& device = *Model->Catalogue[static_cast<size_t>(position)];
    // The first part takes over the device's channel limits in the model's own catalogue entry,
    // not in a copy.
    if (!device.Parts.empty()) {
        device.Parts.front()->NbMinChannel = device.NbMinChannel;
        device.Parts.front()->NbMaxChannel = device.NbMaxChannel;
    }
    // Both checks run before either result is tested, so the user sees both messages when index
    // and count are refused.
    const bool indexPassed = _CheckIndex();
    const bool channelsPassed = _CheckChannels();
    if (!indexPassed || !channelsPassed) return;
    SelectedDevice = position;
    accept();
}

void Hux_CDeviceSelect::_OnHelp() {
    // A comment takes precedence: the help text is dropped when there is one.
    if (!m_strComment.empty()) m_strHelp.clear();
    Hux_ShowSpecificHelp(this, m_strHelp, m_strComment);
}

// Deletes nothing itself: the answer is only the dialog's accepted or rejected result. Yes is the
// default button, so Enter confirms.
Hux_CDeleteDevice::Hux_CDeleteDevice(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Delete device");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Do you really want to delete this I/O Device?", this));
    auto* buttons = new QDialogButtonBox(this);
    auto* yes = buttons->addButton("Yes", QDialogButtonBox::AcceptRole);
    buttons->addButton("No", QDialogButtonBox::RejectRole);
    yes->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
