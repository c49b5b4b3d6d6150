/*
 * Runs the device dialog in one of two modes, told apart later by whether `m_pEdited` is set. Both
 * constructors call `_Build` first, since it creates the widgets they then fill. In add mode the
 * constructor writes each device's `Label` and lists the visible ones; picking an entry leads
 * through `_DeviceOfLabel` back to the device, whose limits `_ShowDevice` puts in the shared
 * members. OK ends in `CheckAndAccept`, which tests the input against those limits and sets the
 * results read after the dialog closes.
 */
#include "iowiring/Hux_CDeviceSelect.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_CHelpInterface.h"
#include "iowiring/Hux_Strings.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"

namespace usermsg = plat::usermsg;

namespace {

// Both ends count as valid: 0 and 65535 pass the check of OK, -1 and 65536 bring the message.
constexpr int32_t kLastIndex = 65535;
// The index's arrows go from 0 to 1000; typed indexes up to kLastIndex pass.
constexpr int kLastSpinIndex = 1000;
constexpr const char* kSettingsSection = "IOWiringWindow";
constexpr const char* kWidthKey = "DeviceListWidthIncr";

// A number typed freely (OK checks it and says what is wrong), stepped by
// its arrows and the arrow keys only within [lower, upper]: the device
// index within 0 to 1000, the channel count within the device's range.
class ArrowSpin : public QSpinBox {
public:
    ArrowSpin(QWidget* parent, int lower, int upper) : QSpinBox(parent), m_nLower(lower), m_nUpper(upper) {
        // The box's own range is far wider than the arrows' bounds on purpose. With the bounds as
        // range, Qt would refuse or correct a number typed outside them, and the messages of OK
        // would never be reached.
        setRange(-999999, 999999);
    }
    // Changes the arrows' bounds only; the value shown stays, even when it lies outside them.
    void SetArrows(int lower, int upper) {
        m_nLower = lower;
        m_nUpper = upper;
    }
    // Needs lower <= upper for the clamp. With bounds 0 to 1000, a page step of 10 from 998 stops
    // at 1000. From a typed 5000 a step up does nothing, while a step down lands on 1000, not
    // 4999.
    void stepBy(int steps) override {
        if ((steps > 0 && value() >= m_nUpper) || (steps < 0 && value() <= m_nLower)) return;
        setValue(std::clamp(value() + steps, m_nLower, m_nUpper));
    }

protected:
    // Qt enables the arrow buttons by this answer. The base class would judge by the wide range
    // and leave an arrow active at its bound; here a typed 5000 over an upper bound of 1000 leaves
    // only the down arrow.
    StepEnabled stepEnabled() const override {
        StepEnabled enabled = StepNone;
        if (isReadOnly()) return enabled;
        if (value() < m_nUpper) enabled |= StepUpEnabled;
        if (value() > m_nLower) enabled |= StepDownEnabled;
        return enabled;
    }

private:
    int m_nLower, m_nUpper;
};

// The cast is unchecked. It holds because `_Build` creates the index and the count as `ArrowSpin`;
// a plain `QSpinBox` passed here would be undefined behaviour.
ArrowSpin& Arrows(QSpinBox* spin) { return static_cast<ArrowSpin&>(*spin); }

// The comment's lines: cut at each line feed, a carriage return before it dropped.
QStringList Lines(const std::string& comment) {
    // "a\r\nb\n" gives "a", "b" and an empty last line; an empty comment gives one empty line.
    QStringList lines;
    size_t start = 0;
    for (size_t end = comment.find('\n'); end != std::string::npos; end = comment.find('\n', start)) {
        size_t stop = end;
        // The test against `start` keeps an empty line from looking at the character before it,
        // which for the first line would lie outside the string.
        if (stop > start && comment[stop - 1] == '\r') --stop;
        lines << plat::codepage::ToQString(comment.substr(start, stop - start));
        start = end + 1;
    }
    lines << plat::codepage::ToQString(comment.substr(start));
    return lines;
}

}  // namespace

Hux_CDeviceSelect::Hux_CDeviceSelect(Hux_CDbiDevices& model, QWidget* parent, const std::string& settingsFile)
    : QDialog(parent), m_Model(model), m_strSettings(settingsFile) {
    _Build();
    if (!m_strSettings.empty())
        m_lWidthIncr = plat::profile::GetInt(m_strSettings, kSettingsSection, kWidthKey, 0);
    // The list is sorted, as its labels read.
    QStringList labels;
    for (const auto& device : m_Model.Catalogue) {
        // Hidden devices get their label too, because `_DeviceOfLabel` searches the whole
        // catalogue and compares this field.
        device->Label = device->LongLabel();
        if (!device->IsHidden) labels << plat::codepage::ToQString(device->Label);
    }
    // After sorting, a list position no longer matches the catalogue's order, so a choice is found
    // back by its label and not by its position.
    labels.sort();
    m_pDevices->addItems(labels);
    m_lIndex = m_Model.GetMaxIndexDevice();
    m_pIndex->setValue(m_lIndex);
    // A combo box selects its first entry when it is filled. Clearing that makes the person
    // choose, and as the signal is connected only afterwards, no device is shown before that
    // choice.
    m_pDevices->setCurrentIndex(-1);
    connect(m_pDevices, &QComboBox::currentIndexChanged, this, &Hux_CDeviceSelect::_ShowDevice);
    // Wider by the increase, at the same height; the device list follows
    // the dialog's width.
    if (m_lWidthIncr > 0) {
        // The natural size must be set first, as the increase is added to it: a width of 300 with
        // an increase of 50 gives 350. Zero or a negative value leaves the size to Qt.
        adjustSize();
        resize(width() + m_lWidthIncr, height());
    }
}

Hux_CDeviceSelect::~Hux_CDeviceSelect() {
    // Writes back the number that was read. In edit mode the file name is empty, so nothing is
    // written.
    if (!m_strSettings.empty())
        plat::profile::WriteString(m_strSettings, kSettingsSection, kWidthKey, std::to_string(m_lWidthIncr));
}

// Copies what it needs from the instance; `m_pEdited` is later only tested for null. The list
// holds one disabled entry for display, and its change signal is not connected, so `_ShowDevice`
// plays no part in this mode.
Hux_CDeviceSelect::Hux_CDeviceSelect(Hux_CDbiDevices& model, const Hux_CDeviceInstance& instance, QWidget* parent)
    : QDialog(parent), m_Model(model), m_pEdited(&instance) {
    _Build();
    m_pDevices->addItem(plat::codepage::ToQString(instance.DisplayLabel));
    m_pDevices->setEnabled(false);
    m_lMinimum = instance.NbMinChannel;
    m_lMaximum = instance.NbMaxChannel;
    m_lChannels = instance.NbOfChannels;
    m_lIndex = instance.Index;
    m_pIndex->setValue(m_lIndex);
    m_pIndex->setReadOnly(true);
    Arrows(m_pChannels).SetArrows(m_lMinimum, m_lMaximum);
    m_pChannels->setValue(m_lChannels);
    // Equal limits leave nothing to choose, so the count can then be read but not typed.
    m_pChannels->setReadOnly(m_lMinimum == m_lMaximum);
    m_pDescription->addItems(Lines(instance.Comment));
    m_strHelp = instance.Help;
    m_strComment = instance.Comment;
}

void Hux_CDeviceSelect::_Build() {
    setWindowTitle("Device Selection");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel("Target: " + plat::codepage::ToQString(m_Model.GetTargetName()), this));
    m_pDevices = new QComboBox(this);
    layout->addWidget(m_pDevices);
    auto* form = new QFormLayout;
    m_pIndex = new ArrowSpin(this, 0, kLastSpinIndex);
    // Bounds of 0 and 0 keep the arrows still until a device brings its own limits.
    m_pChannels = new ArrowSpin(this, 0, 0);
    form->addRow("Device index:", m_pIndex);
    form->addRow("Number of channels:", m_pChannels);
    layout->addLayout(form);
    m_pDescription = new QListWidget(this);
    layout->addWidget(m_pDescription);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Close, this);
    QPushButton* help = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    // The strings are read at the click, so Help follows the device shown at that moment.
    connect(help, &QPushButton::clicked, this, [this] { Hux_ShowSpecificHelp(this, m_strHelp, m_strComment); });
    // Return in the index moves on to the count, in the count to OK.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Return presses the dialog's default button and so arrives here as OK; the focus tells
        // where it came from. The ancestor tests cover the line edit inside a spin box, which may
        // hold the focus in its place.
        QWidget* focus = focusWidget();
        if (focus && (focus == m_pIndex || m_pIndex->isAncestorOf(focus))) {
            m_pChannels->setFocus();
        } else if (focus && (focus == m_pChannels || m_pChannels->isAncestorOf(focus))) {
            m_pOk->setFocus();
        } else {
            CheckAndAccept();
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// With equal labels the first device in the catalogue wins. The catalogue keeps ownership of the
// device returned.
const Hux_CDevice* Hux_CDeviceSelect::_DeviceOfLabel(const std::string& label) const {
    for (const auto& device : m_Model.Catalogue)
        if (device->Label == label) return device.get();
    return nullptr;
}

void Hux_CDeviceSelect::_ShowDevice(int position) {
    // Cleared before the lookup, so that a position of -1 leaves an empty description.
    m_pDescription->clear();
    const Hux_CDevice* device =
        position < 0 ? nullptr
                     : _DeviceOfLabel(plat::codepage::GuardedBytes(m_pDevices->itemText(position)));
    if (!device) return;
    // A complex device whose parts each take their own maximum has a fixed count.
    const bool fixed = !device->IsSimple && device->ComplexOption == 1;
    m_lMinimum = device->NbMinChannel;
    m_lMaximum = device->NbMaxChannel;
    m_lChannels = m_lMaximum;
    // With limits 1 to 8, a fixed device gets the bounds 8 and 8, another one 1 and 8. The count
    // starts at the maximum in both cases, which `_CheckChannels` accepts.
    Arrows(m_pChannels).SetArrows(fixed ? m_lMaximum : m_lMinimum, m_lMaximum);
    m_pChannels->setValue(m_lMaximum);
    m_pChannels->setReadOnly(fixed || m_lMinimum == m_lMaximum);
    m_pDescription->addItems(Lines(device->Comment));
    m_strHelp = device->Help;
    m_strComment = device->Comment;
}

// Both limits are included: with 1 to 8, a count of 8 passes and 9 brings the message.
// `m_lChannels` changes only when the count passes.
bool Hux_CDeviceSelect::_CheckChannels() {
    const int32_t count = m_pChannels->value();
    if (count < m_lMinimum || count > m_lMaximum) {
        usermsg::MessageBox(std::string(HUX_STR_CHANNELS_OUT_OF_RANGE) + HUX_STR_MIN_VALUE + std::to_string(m_lMinimum) +
                                HUX_STR_MAX_VALUE + std::to_string(m_lMaximum),
                            "Device Selection", usermsg::MB_OK);
        return false;
    }
    m_lChannels = count;
    return true;
}

// An edited instance needs only its count checked. In add mode a wrong index or a missing device
// ends the check at once, as the later steps need both.
bool Hux_CDeviceSelect::CheckAndAccept() {
    if (m_pEdited) {
        if (!_CheckChannels()) return false;
        accept();
        return true;
    }
    const int32_t index = m_pIndex->value();
    if (index < 0 || index > kLastIndex) {
        char text[160];
        std::snprintf(text, sizeof text, HUX_STR_INDEX_OUT_OF_RANGE, index);
        usermsg::MessageBox(std::string(text) + HUX_STR_NO_DEVICE, "Device Selection", usermsg::MB_OK);
        return false;
    }
    const Hux_CDevice* device =
        m_pDevices->currentIndex() < 0
            ? nullptr
            : _DeviceOfLabel(plat::codepage::GuardedBytes(m_pDevices->currentText()));
    if (!device) {
        usermsg::MessageBox(HUX_STR_NO_DEVICE, "Device Selection", usermsg::MB_OK);
        return false;
    }
    // A complex device's count is that of its first part.
    for (const auto& known : m_Model.Catalogue)
        if (known.get() == device && !known->Parts.empty()) {
            known->Parts.front()->NbMinChannel = known->NbMinChannel;
            known->Parts.front()->NbMaxChannel = known->NbMaxChannel;
        }
    // Both checks run: an index in use and a count out of range each say so.
    const bool freeIndex = m_Model.IsFreeIndexDevice(index) != 0;
    if (!freeIndex)
        usermsg::MessageBox(HUX_STR_INDEX_USED, "Device Selection", usermsg::MB_OK);
    else
        m_lIndex = index;
    const bool channels = _CheckChannels();
    if (!freeIndex || !channels) return false;
    // Set only after every check has passed, so `SelectedDevice` stays null while the dialog is
    // refused.
    m_pSelected = device;
    accept();
    return true;
}
