#pragma once
// The I/O Filter dialog: the gain (numerator and denominator), the offset
// and the conversion function of one channel. It reads the channel and the
// model and changes neither: the caller copies the results back.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "iowiring/Hux_CIOFilter.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class Hux_CChannel;
class Hux_CDbiDevices;
class Hux_CSpin;

class Hux_CIOFilterDialog : public QDialog {
    Q_OBJECT
public:
    // The channel also decides whether gain and offset can be edited.
    Hux_CIOFilterDialog(Hux_CDbiDevices& model, const Hux_CChannel& channel, QWidget* parent = nullptr);
    ~Hux_CIOFilterDialog() override;

    // --- results after OK --------------------------------------------------
    Hux_CFilterValues Values;
    int32_t Changed = 0;
    int32_t ConversionChanged = 0;
    int32_t RefConversion = 0;
    std::string ConversionName;

    bool IsReadOnly() const { return m_Checks.IsReadOnly(); }
    QComboBox* ConversionList() const { return m_pConversions; }
    QLineEdit* GainEdit() const { return m_pGain; }
    QLineEdit* DenominatorEdit() const { return m_pDenominator; }
    QLineEdit* OffsetEdit() const { return m_pOffset; }
    Hux_CSpin* GainSpin() const { return m_pGainSpin; }
    Hux_CSpin* DenominatorSpin() const { return m_pDenominatorSpin; }
    Hux_CSpin* OffsetSpin() const { return m_pOffsetSpin; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* HelpButton() const { return m_pHelp; }

private:
    void _InitConversions();
    void _InitValue(QLineEdit* edit, Hux_CSpin* spin, float real, int32_t integer, int lower);
    void _OnSelectConversion(int position);
    void _OnSpin(QLineEdit* edit, Hux_CSpin* spin, int position, int delta);
    void _OnOK();
    void _OnHelp();
    QString _Show(double value) const;

    Hux_CDbiDevices& m_Model;
    const Hux_CChannel& m_Channel;
    Hux_CIOFilter m_Checks;
    std::string m_strHelp;
    std::string m_strComment;

    QComboBox* m_pConversions = nullptr;
    QLineEdit* m_pGain = nullptr;
    QLineEdit* m_pDenominator = nullptr;
    QLineEdit* m_pOffset = nullptr;
    Hux_CSpin* m_pGainSpin = nullptr;
    Hux_CSpin* m_pDenominatorSpin = nullptr;
    Hux_CSpin* m_pOffsetSpin = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pHelp = nullptr;
};
