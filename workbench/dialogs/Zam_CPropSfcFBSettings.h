#pragma once
// The "Settings" tab of an SFC function block's sheet: the tokens limit,
// the number of tokens the target's SFC engine reserves for an instance of
// the block. A value below the default limit, or below the limit of an
// enclosing SFC program, is taken only after the user confirms a warning;
// zero is refused. The page writes through the sheet's Apply button (and
// on OK); a refused value is shown again as stored and keeps the sheet open.
#include <cstdint>

#include "workbench/dialogs/Zam_CPropertySheet.h"

class QLineEdit;
class QToolButton;
class Zam_CProgram;

class Zam_CPropSfcFBSettings : public Zam_CPropertyPage {
    Q_OBJECT
public:
    static constexpr int32_t kSpinMinimum = 1;
    static constexpr int32_t kSpinMaximum = 32767;

    Zam_CPropSfcFBSettings();

    void OnInitDialog() override;
    int OnApply() override;

    // The greatest tokens limit of the SFC programs the block lies in (its
    // parent, that one's parent, ... while they are programs); 0 when the
    // parent is no program.
    int32_t GetParentsLimit();
    // Checks the edit's value and gives it to the program; false when
    // refused (after the page's message).
    bool ApplyTokensLimit();
    // The edit shows the program's stored limit again.
    void ReloadTokensLimit();

private:
    Zam_CProgram* Program();
    void Step(int delta);

    QLineEdit* m_pLimit = nullptr;
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pDown = nullptr;
    int32_t m_lTokensLimit = 0;
    int m_bFirstInit = 1;
};
