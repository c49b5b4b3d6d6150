#pragma once
// The "Security" tab of a configuration's sheet: the password that the
// target asks before it accepts on-line operations on the configuration.
// The page writes when it is left, not at OK: off line the password is only
// kept in the project; while debugging it is sent to the target first and
// kept only when the target took it.
#include "workbench/dialogs/Zam_CPropertySheet.h"

class QLabel;
class QLineEdit;
class Zam_CConfiguration;

class Zam_CPropConfigPswd : public Zam_CPropertyPage {
    Q_OBJECT
public:
    Zam_CPropConfigPswd();

    void OnInitDialog() override;
    int OnSetActive() override;
    int OnKillActive() override;
    // OK leaves the page too.
    int OnApplyCheck() override;

    static constexpr int kPasswordLength = 8;

private:
    Zam_CConfiguration* m_pConfiguration = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLineEdit* m_pConfirmation = nullptr;
    QLabel* m_pWarning = nullptr;
    QLabel* m_pWarningText = nullptr;
    bool m_bOkEnabled = true;
    bool m_bLeft = false;
};
