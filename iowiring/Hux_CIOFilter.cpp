/*
 * Edits a channel's conversion and its gain, denominator and offset. The constructor derives from
 * the channel's type whether the filter can be edited and whether the float or the integer values
 * apply, and `_Build` fills the fields accordingly. The small spin widgets only rewrite the text
 * of their field; OK reads the texts, not the spin positions. `OnOk` passes them through
 * `CheckTexts`, then stores the results and whether they differ from the channel.
 */
#include "iowiring/Hux_CIOFilter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_CHelpInterface.h"
#include "iowiring/Hux_Strings.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/usermsg/UserMessages.h"

namespace {

// Limits the arrows only; typed numbers are judged by `_Valid` instead.
constexpr int kSpinLimit = 32767;

}  // namespace

Hux_CFilterSpin::Hux_CFilterSpin(QLineEdit* buddy, QWidget* parent) : QWidget(parent), m_pBuddy(buddy) {
    auto* arrows = new QVBoxLayout(this);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up, down}) {
        button->setFixedSize(16, 11);
        button->setAutoRepeat(true);
        arrows->addWidget(button);
    }
    connect(up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
    // Lets `eventFilter` see the keys of the line edit before the edit handles them, so its up and
    // down keys work like the arrows.
    buddy->installEventFilter(this);
}

// The position is not moved here; the next step brings it within the new range.
void Hux_CFilterSpin::SetRange(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
}

// The handler gets the position from before the step and works out the new value itself; only then
// does the position move. Calling it after the move would count the step twice. A disabled widget
// ignores keys as well as clicks, as both come through here.
void Hux_CFilterSpin::Step(int step) {
    if (!isEnabled()) return;
    if (OnStep) OnStep(m_nPosition, step);
    m_nPosition = std::clamp(m_nPosition + step, m_nLower, m_nUpper);
}

bool Hux_CFilterSpin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pBuddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Reports the key as handled, so the line edit does not act on it too. Other keys go
            // on to the edit.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

Hux_CIOFilter::Hux_CIOFilter(Hux_CDbiDevices& model, const Hux_CChannel& channel, QWidget* parent)
    : QDialog(parent), m_Channel(channel), m_strFolder(model.GetPrjPath()) {
    const int32_t elementary = model.ConvertToDefinedRefDefType(channel.RefDefType);
    // Closes the gain, the denominator and the offset only; a conversion can still be chosen.
    m_bReadOnly = channel.RefDefType == HUX_TYPE_BOOL || channel.RefDefType == HUX_TYPE_STRING || channel.IsStructure;
    // Decides throughout the dialog which three of the channel's values are shown, read and
    // compared: the float ones or the integer ones.
    m_bReal = elementary == HUX_TYPE_REAL || elementary == HUX_TYPE_LREAL;
    // A TIME channel's values are checked as DINT.
    m_lCheckType = elementary == HUX_TYPE_TIME ? HUX_TYPE_DINT : elementary;
    _Build(model);
}

void Hux_CIOFilter::_Build(Hux_CDbiDevices& model) {
    setWindowTitle("I/O Filter");
    auto* layout = new QVBoxLayout(this);
    m_pConversions = new QComboBox(this);
    // "None" takes position 0, so the conversion at list position n lies at n - 1 in
    // `m_Conversions` and `m_ConversionHelp`.
    m_pConversions->addItem("None");
    // Must run before the loop below, which reads the model's `Conversions`.
    model.GetConversionForTypeDirectionAndTarget(m_Channel.RefDefType, m_Channel.RefDirection);
    m_lConversion = m_Channel.RefConvFunction;
    for (const auto* row : model.Conversions.OfType<Ruk_CPOUFunctions>()) {
        // Both vectors grow together with the list. A row skipped in one of them would shift the
        // names or the help of all that follow.
        m_Conversions.emplace_back(row->m_RefPOUs, row->m_Name);
        m_ConversionHelp.emplace_back(row->m_Help, row->m_Comment);
        m_pConversions->addItem(plat::codepage::ToQString(row->m_Name));
        if (row->m_RefPOUs == m_Channel.RefConvFunction) {
            // The row's entry has just been added, so it is the last one.
            m_pConversions->setCurrentIndex(m_pConversions->count() - 1);
            m_strConversionName = row->m_Name;
        }
    }
    // The conversion and the filter values stand in two framed groups.
    auto* conversionGroup = new QGroupBox(QStringLiteral("   Conversion    "), this);
    (new QVBoxLayout(conversionGroup))->addWidget(m_pConversions);
    layout->addWidget(conversionGroup);
    auto* filterGroup = new QGroupBox(QStringLiteral("   Filter   "), this);
    auto* form = new QFormLayout(filterGroup);
    m_pGain = new QLineEdit(this);
    m_pDenominator = new QLineEdit(this);
    m_pOffset = new QLineEdit(this);
    char text[3][64];
    if (m_bReal) {
        std::snprintf(text[0], sizeof text[0], "%f", m_Channel.Gainaf);
        std::snprintf(text[1], sizeof text[1], "%f", m_Channel.Gainbf);
        std::snprintf(text[2], sizeof text[2], "%f", m_Channel.Offsetf);
    } else {
        std::snprintf(text[0], sizeof text[0], "%d", m_Channel.Gaina);
        std::snprintf(text[1], sizeof text[1], "%d", m_Channel.Gainb);
        std::snprintf(text[2], sizeof text[2], "%d", m_Channel.Offset);
    }
    QLineEdit* edits[] = {m_pGain, m_pDenominator, m_pOffset};
    // The arrows step in whole numbers, so a real value loses its fraction here: 2.75 starts at 2,
    // and a step up then shows 3.000000.
    const int positions[] = {m_bReal ? static_cast<int>(m_Channel.Gainaf) : m_Channel.Gaina,
                             m_bReal ? static_cast<int>(m_Channel.Gainbf) : m_Channel.Gainb,
                             m_bReal ? static_cast<int>(m_Channel.Offsetf) : m_Channel.Offset};
    // The denominator's arrows stop at 1, the others' at -32767.
    const int lowest[] = {-kSpinLimit, 1, -kSpinLimit};
    const char* titles[] = {"Gain:", "/", "Offset:"};
    Hux_CFilterSpin** spins[] = {&m_pGainSpin, &m_pDenominatorSpin, &m_pOffsetSpin};
    for (int i = 0; i < 3; ++i) {
        edits[i]->setReadOnly(m_bReadOnly);
        auto* spin = new Hux_CFilterSpin(edits[i], this);
        *spins[i] = spin;
        // When the filter is read-only, the fields stay empty and the arrows are disabled.
        if (!m_bReadOnly) {
            edits[i]->setText(text[i]);
            spin->SetRange(lowest[i], kSpinLimit);
            spin->SetPosition(positions[i]);
        }
        spin->setEnabled(!m_bReadOnly);
        QLineEdit* edit = edits[i];
        // Repeats the limits that `Step` applies to the position, so text and position agree. A
        // denominator at 1 stepped down gives max(0, 1) = 1; a gain at 32767 stepped up gives
        // 32766 + 1 = 32767.
        spin->OnStep = [this, spin, edit](int position, int step) {
            // At the upper end a step up keeps the value there.
            if (position == spin->Upper() && step > 0) --position;
            const int value = std::max(position + step, spin->Lower());
            char shown[64];
            if (m_bReal)
                std::snprintf(shown, sizeof shown, "%f", static_cast<double>(value));
            else
                std::snprintf(shown, sizeof shown, "%d", value);
            edit->setText(shown);
        };
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(edits[i]);
        row->addWidget(spin);
        form->addRow(titles[i], row);
    }
    layout->addWidget(filterGroup);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pHelp = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    // Help is for a conversion: none without one.
    auto helpFollows = [this] { m_pHelp->setEnabled(m_pConversions->currentIndex() > 0); };
    helpFollows();
    connect(m_pConversions, &QComboBox::currentIndexChanged, this, helpFollows);
    connect(m_pHelp, &QPushButton::clicked, this, [this] {
        const int position = m_pConversions->currentIndex();
        // Position 0 has no help, and position n needs at least n entries before n - 1 is read.
        if (position <= 0 || static_cast<size_t>(position) > m_ConversionHelp.size()) return;
        const auto& [help, comment] = m_ConversionHelp[static_cast<size_t>(position - 1)];
        Hux_ShowSpecificHelp(this, help, comment);
    });
    // Return moves from the gain to the denominator, the offset and OK.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Return arrives here as OK through the default button. The values are checked only once
        // the focus has left the three fields.
        QWidget* focus = focusWidget();
        if (focus == m_pGain)
            m_pDenominator->setFocus();
        else if (focus == m_pDenominator)
            m_pOffset->setFocus();
        else if (focus == m_pOffset)
            m_pOk->setFocus();
        else
            OnOk();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool Hux_CIOFilter::OnOk() {
    // Starts from the channel's own values, because `CheckTexts` writes only the kind in use, and
    // nothing when read-only. The others thus come back unchanged.
    Hux_CFilterValues values;
    values.Gaina = m_Channel.Gaina;
    values.Gainb = m_Channel.Gainb;
    values.Offset = m_Channel.Offset;
    values.Gainaf = m_Channel.Gainaf;
    values.Gainbf = m_Channel.Gainbf;
    values.Offsetf = m_Channel.Offsetf;
    std::string message;
    if (!CheckTexts(m_pGain->text().toStdString(), m_pDenominator->text().toStdString(),
                    m_pOffset->text().toStdString(), values, message)) {
        plat::usermsg::MessageBox(message, "I/O Filter", plat::usermsg::MB_OK);
        return false;
    }
    // List position 3 means entry 2; "None" and an empty selection both give conversion 0 with no
    // name.
    const int position = m_pConversions->currentIndex();
    if (position > 0 && static_cast<size_t>(position) <= m_Conversions.size()) {
        m_lConversion = m_Conversions[static_cast<size_t>(position - 1)].first;
        m_strConversionName = m_Conversions[static_cast<size_t>(position - 1)].second;
    } else {
        m_lConversion = 0;
        m_strConversionName.clear();
    }
    // Reached only after the texts have passed, so a refused OK leaves the earlier results as they
    // were.
    m_Values = values;
    // Another conversion counts as a change by itself. With the same conversion, only the kind of
    // values in use is compared.
    if (m_lConversion != m_Channel.RefConvFunction) {
        m_bChanged = m_bConversionChanged = true;
    } else if (m_bReal) {
        m_bChanged = values.Gainaf != m_Channel.Gainaf || values.Gainbf != m_Channel.Gainbf ||
                     values.Offsetf != m_Channel.Offsetf;
    } else {
        m_bChanged = values.Gaina != m_Channel.Gaina || values.Gainb != m_Channel.Gainb ||
                     values.Offset != m_Channel.Offset;
    }
    accept();
    return true;
}

// Takes a copy of the text, so the caller's string stays as it is whatever the check does with it.
// A result of 0 means the text is valid for the type.
bool Hux_CIOFilter::_Valid(std::string text) const {
    DCR_CCtrInterface checker(m_strFolder);
    return checker.ControlValue(m_lCheckType, text) == 0;
}

// Checks in the order of the fields and stops at the first failure with its message. The gain may
// already be in `values` when a later field fails, so a caller should pass a working copy, as
// `OnOk` does.
bool Hux_CIOFilter::CheckTexts(const std::string& gain, const std::string& denominator, const std::string& offset,
                               Hux_CFilterValues& values, std::string& message) const {
    // Read-only fields are empty and hold nothing to check, so `values` is left alone.
    if (m_bReadOnly) return true;
    // Does not look for leftover characters, so `_Valid` has to accept the text first. In integer
    // mode "12" sets the integer and leaves the float untouched.
    auto read = [this](const std::string& text, float& real, int32_t& integer) {
        if (m_bReal)
            real = std::strtof(text.c_str(), nullptr);
        else
            integer = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
    };
    if (!_Valid(gain)) {
        message = HUX_STR_GAIN_NOT_CORRECT;
        return false;
    }
    read(gain, values.Gainaf, values.Gaina);
    // The denominator is read into a copy first, so a zero never reaches `values`.
    Hux_CFilterValues divisor = values;
    if (!_Valid(denominator)) {
        message = HUX_STR_GAIN_NOT_CORRECT;
        return false;
    }
    read(denominator, divisor.Gainbf, divisor.Gainb);
    // Zero is tested on the number and not on the text, so "0", "00" and "0.0" count alike
    // wherever the type allows them.
    if (m_bReal ? divisor.Gainbf == 0.0f : divisor.Gainb == 0) {
        message = HUX_STR_GAIN_NOT_CORRECT;
        return false;
    }
    // Both kinds can be copied back, as the one not read still equals what `values` held.
    values.Gainbf = divisor.Gainbf;
    values.Gainb = divisor.Gainb;
    if (!_Valid(offset)) {
        message = HUX_STR_OFFSET_NOT_CORRECT;
        return false;
    }
    read(offset, values.Offsetf, values.Offset);
    return true;
}
