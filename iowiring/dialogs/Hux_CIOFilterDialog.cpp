/*
 * Edits a channel's conversion function and its gain, denominator and offset, as floats or
 * integers depending on m_Checks.IsReal(). The constructor loads conversions and values first and
 * connects their signals last, so the initial setup does not run the handlers. The selection
 * handler keeps RefConversion, the name and the help texts current, while the numbers stay as text
 * in the edits until OK has them checked. The channel itself is not written: OK leaves the outcome
 * in Values, RefConversion, Changed and ConversionChanged.
 */
#include "iowiring/dialogs/Hux_CIOFilterDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_CHelpInterface.h"
#include "iowiring/dialogs/Hux_CSpin.h"
#include "iowiring/dialogs/Hux_DialogStrings.h"
#include "platform/usermsg/UserMessages.h"

namespace usermsg = plat::usermsg;

namespace {

constexpr int kSpinLimit = 32767;

}  // namespace

Hux_CIOFilterDialog::Hux_CIOFilterDialog(Hux_CDbiDevices& model, const Hux_CChannel& channel, QWidget* parent)
    : QDialog(parent), m_Model(model), m_Channel(channel), m_Checks(model, channel) {
    setWindowTitle("I/O Filter");
    auto* layout = new QVBoxLayout(this);
    auto* conversion = new QGroupBox("   Conversion    ", this);
    auto* conversionLayout = new QVBoxLayout(conversion);
    m_pConversions = new QComboBox(conversion);
    conversionLayout->addWidget(m_pConversions);
    layout->addWidget(conversion);

    auto* filter = new QGroupBox("   Filter   ", this);
    auto* grid = new QGridLayout(filter);
    // The pointers come in by reference, so that each call stores its new widgets in the dialog's
    // members.
    auto line = [&](int row, const char* label, QLineEdit*& edit, Hux_CSpin*& spin) {
        grid->addWidget(new QLabel(label, filter), row, 0);
        edit = new QLineEdit(filter);
        spin = new Hux_CSpin(filter);
        spin->SetBuddy(edit);
        grid->addWidget(edit, row, 1);
        grid->addWidget(spin, row, 2);
    };
    line(0, "Gain:", m_pGain, m_pGainSpin);
    line(1, "/", m_pDenominator, m_pDenominatorSpin);
    line(2, "Offset:", m_pOffset, m_pOffsetSpin);
    layout->addWidget(filter);

    auto* buttons = new QDialogButtonBox(this);
    m_pHelp = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    m_pOk = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    m_pOk->setDefault(true);
    layout->addWidget(buttons);
    connect(m_pOk, &QPushButton::clicked, this, [this] { _OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pHelp, &QPushButton::clicked, this, [this] { _OnHelp(); });

    _InitConversions();
    _InitValue(m_pGain, m_pGainSpin, channel.Gainaf, channel.Gaina, -kSpinLimit);
    // The denominator's range starts at 1, which keeps its arrows from reaching zero; gain and
    // offset go down to -32767.
    _InitValue(m_pDenominator, m_pDenominatorSpin, channel.Gainbf, channel.Gainb, 1);
    _InitValue(m_pOffset, m_pOffsetSpin, channel.Offsetf, channel.Offset, -kSpinLimit);
    // The handler needs edit = edit and spin = spin in its capture because C++17 does not let a
    // lambda capture structured bindings directly.
    for (auto [edit, spin] : {std::pair{m_pGain, m_pGainSpin}, std::pair{m_pDenominator, m_pDenominatorSpin},
                              std::pair{m_pOffset, m_pOffsetSpin}})
        connect(spin, &Hux_CSpin::Stepping, this,
                [this, edit = edit, spin = spin](int position, int delta) { _OnSpin(edit, spin, position, delta); });
    connect(m_pConversions, &QComboBox::currentIndexChanged, this, [this](int position) { _OnSelectConversion(position); });
}

Hux_CIOFilterDialog::~Hux_CIOFilterDialog() = default;

// Row 0 is the entry for no conversion and the model's conversions follow in order, so row n is
// conversion n - 1. _OnSelectConversion relies on this, so Conversions must keep its content and
// order while the dialog is open. A RefConvFunction of 0 means none is set.
void Hux_CIOFilterDialog::_InitConversions() {
    m_pConversions->addItem(HUX_STR_NONE);
    m_Model.GetConversionForTypeDirectionAndTarget(m_Channel.RefDefType, m_Channel.RefDirection);
    int selected = 0;
    int rank = 0;
    for (const auto* conversion : m_Model.Conversions.OfType<Ruk_CPOUFunctions>()) {
        ++rank;
        m_pConversions->addItem(QString::fromStdString(conversion->m_Name));
        if (m_Channel.RefConvFunction != 0 && conversion->m_RefPOUs == m_Channel.RefConvFunction) {
            selected = rank;
            m_strHelp = conversion->m_Help;
            m_strComment = conversion->m_Comment;
            ConversionName = conversion->m_Name;
        }
    }
    m_pConversions->setCurrentIndex(selected);
    m_pHelp->setEnabled(m_Channel.RefConvFunction != 0);
    RefConversion = m_Channel.RefConvFunction;
}

// Gives 2.5 as 2.500000 for a real channel and as 2 for an integer one, where the cast drops the
// fraction.
QString Hux_CIOFilterDialog::_Show(double value) const {
    return m_Checks.IsReal() ? QString::asprintf("%f", value) : QString::asprintf("%d", static_cast<int>(value));
}

void Hux_CIOFilterDialog::_InitValue(QLineEdit* edit, Hux_CSpin* spin, float real, int32_t integer, int lower) {
    // Read-only fields are emptied as well as locked, and _OnOK leaves them out of its comparison.
    if (IsReadOnly()) {
        edit->setReadOnly(true);
        edit->clear();
        spin->setEnabled(false);
        return;
    }
    const double value = m_Checks.IsReal() ? static_cast<double>(real) : integer;
    edit->setText(_Show(value));
    edit->setReadOnly(false);
    spin->SetRange(lower, kSpinLimit);
    // The spin is set to a whole number, so a real 2.5 puts it at 2.
    spin->SetPosition(static_cast<int>(value));
}

void Hux_CIOFilterDialog::_OnSelectConversion(int position) {
    const auto conversions = m_Model.Conversions.OfType<Ruk_CPOUFunctions>();
    // Row 0 and -1, which Qt uses for no selection, both clear the conversion.
    if (position <= 0 || static_cast<size_t>(position) > conversions.size()) {
        m_pHelp->setEnabled(false);
        RefConversion = 0;
        ConversionName.clear();
        m_strHelp.clear();
        m_strComment.clear();
        return;
    }
    const Ruk_CPOUFunctions& conversion = *conversions[static_cast<size_t>(position) - 1];
    RefConversion = conversion.m_RefPOUs;
    m_strHelp = conversion.m_Help;
    m_strComment = conversion.m_Comment;
    ConversionName = conversion.m_Name;
    m_pHelp->setEnabled(true);
}

void Hux_CIOFilterDialog::_OnSpin(QLineEdit* edit, Hux_CSpin* spin, int position, int delta) {
    if (IsReadOnly()) return;
    // At the upper end a step of 1 first goes back by one, so 32767 gives 32767 again. The lower
    // end is held by max: a denominator of 1 stepped by -1 gives 0 and is raised to 1.
    if (position >= spin->Upper() && delta > 0) --position;
    const int value = std::max(position + delta, spin->Lower());
    edit->setText(_Show(value));
}

void Hux_CIOFilterDialog::_OnOK() {
    // As OK is the default button, Enter in an edit arrives here and only moves the focus on:
    // gain, denominator, offset, then OK.
    QWidget* focus = focusWidget();
    if (focus == m_pGain) {
        m_pDenominator->setFocus();
        return;
    }
    if (focus == m_pDenominator) {
        m_pOffset->setFocus();
        return;
    }
    if (focus == m_pOffset) {
        m_pOk->setFocus();
        return;
    }
    Hux_CFilterValues values;
    std::string message;
    // A failed check shows its message and returns before Values or the flags are touched, so the
    // user can correct the text.
    if (!m_Checks.CheckTexts(m_pGain->text().toStdString(), m_pDenominator->text().toStdString(),
                             m_pOffset->text().toStdString(), values, message)) {
        usermsg::MessageBox(message, "Velmora", usermsg::MB_OK);
        return;
    }
    Values = values;
    Changed = 0;
    ConversionChanged = 0;
    // A new conversion counts as a change by itself. The numbers are compared only when the
    // conversion is the same and the fields are editable, and only in the set, float or integer,
    // that fits the channel.
    if (RefConversion != m_Channel.RefConvFunction) {
        Changed = ConversionChanged = 1;
    } else if (!IsReadOnly()) {
        const bool differs = m_Checks.IsReal()
                                 ? (Values.Gainaf != m_Channel.Gainaf || Values.Gainbf != m_Channel.Gainbf ||
                                    Values.Offsetf != m_Channel.Offsetf)
                                 : (Values.Gaina != m_Channel.Gaina || Values.Gainb != m_Channel.Gainb ||
                                    Values.Offset != m_Channel.Offset);
        if (differs) Changed = 1;
    }
    accept();
}

void Hux_CIOFilterDialog::_OnHelp() {
    // The comment, when there is one, is shown in place of the help text.
    if (!m_strComment.empty()) m_strHelp.clear();
    Hux_ShowSpecificHelp(this, m_strHelp, m_strComment);
}
