#pragma once
// The checks of the I/O Filter dialog: the gain (numerator and denominator)
// and the offset of one channel, typed as texts, checked for the channel's
// type and read. The dialog shows the message of a refused text and stays
// open.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class Hux_CDbiDevices;
class Hux_CChannel;

// The arrows beside an edit of the filter: a position within a range that
// the two arrow buttons and the Up and Down keys of the edit step.
class Hux_CFilterSpin : public QWidget {
    Q_OBJECT
public:
    Hux_CFilterSpin(QLineEdit* buddy, QWidget* parent);

    void SetRange(int lower, int upper);
    void SetPosition(int position) { m_nPosition = position; }
    int Position() const { return m_nPosition; }
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    // One arrow: the owner hears the position and the step, then the
    // position follows within the range.
    void Step(int step);
    std::function<void(int position, int step)> OnStep;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_pBuddy;
    int m_nLower = 0;
    int m_nUpper = 0;
    int m_nPosition = 0;
};

struct Hux_CFilterValues {
    float Gainaf = 1.0f;
    int32_t Gaina = 1;
    float Gainbf = 1.0f;
    int32_t Gainb = 1;
    float Offsetf = 0.0f;
    int32_t Offset = 0;
};

class Hux_CIOFilter : public QDialog {
    Q_OBJECT
public:
    // The model reloads its conversions for the channel's type and direction.
    Hux_CIOFilter(Hux_CDbiDevices& model, const Hux_CChannel& channel, QWidget* parent = nullptr);

    // BOOL and STRING channels and structures have no gain or offset.
    bool IsReadOnly() const { return m_bReadOnly; }
    // REAL and LREAL channels take real values, the others integers.
    bool IsReal() const { return m_bReal; }

    // Checks the gain, then the denominator, then the offset; the first
    // refused text gives its message and false. A denominator of 0 is
    // refused: the gain would be infinite. Read values go into `values`
    // (only those of the channel's kind); a read-only channel passes.
    bool CheckTexts(const std::string& gain, const std::string& denominator, const std::string& offset,
                    Hux_CFilterValues& values, std::string& message) const;

    QComboBox* ConversionList() const { return m_pConversions; }
    QLineEdit* GainEdit() const { return m_pGain; }
    QLineEdit* DenominatorEdit() const { return m_pDenominator; }
    QLineEdit* OffsetEdit() const { return m_pOffset; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* HelpButton() const { return m_pHelp; }
    // The spins of the gain, the denominator and the offset (inactive on a
    // read-only channel).
    Hux_CFilterSpin* GainSpin() const { return m_pGainSpin; }
    Hux_CFilterSpin* DenominatorSpin() const { return m_pDenominatorSpin; }
    Hux_CFilterSpin* OffsetSpin() const { return m_pOffsetSpin; }

    // OK: the texts are checked (a refused one shows its message and the
    // dialog stays open), then the changes are noted and the dialog ends.
    bool OnOk();

    // The results after OK.
    bool Changed() const { return m_bChanged; }
    bool ConversionChanged() const { return m_bConversionChanged; }
    const Hux_CFilterValues& Values() const { return m_Values; }
    int32_t ConversionRef() const { return m_lConversion; }
    const std::string& ConversionName() const { return m_strConversionName; }

private:
    bool _Valid(std::string text) const;
    void _Build(Hux_CDbiDevices& model);

    const Hux_CChannel& m_Channel;
    Hux_CFilterValues m_Values;
    bool m_bChanged = false;
    bool m_bConversionChanged = false;
    int32_t m_lConversion = 0;
    std::string m_strConversionName;
    std::vector<std::pair<int32_t, std::string>> m_Conversions;  // (reference, name)
    std::vector<std::pair<std::string, std::string>> m_ConversionHelp;  // (help, comment)
    QComboBox* m_pConversions = nullptr;
    QLineEdit* m_pGain = nullptr;
    QLineEdit* m_pDenominator = nullptr;
    QLineEdit* m_pOffset = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pHelp = nullptr;
    Hux_CFilterSpin* m_pGainSpin = nullptr;
    Hux_CFilterSpin* m_pDenominatorSpin = nullptr;
    Hux_CFilterSpin* m_pOffsetSpin = nullptr;

    bool m_bReadOnly = false;
    bool m_bReal = false;
    int32_t m_lCheckType = 0;
    std::string m_strFolder;
};
