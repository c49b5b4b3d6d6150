#pragma once
// The "Settings" tab of a resource's sheet: the run-time settings kept in
// the resource's properties row (cycle trigger and time, error detection
// and the number of stored errors, execution mode, memory for retained
// variables). Written on OK.
#include "workbench/dialogs/Zam_CPropertySheet.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class Ruk_CTResourceProperties;
class Zam_CResource;

class Zam_CPropSettings : public Zam_CPropertyPage {
    Q_OBJECT
public:
    Zam_CPropSettings();

    void OnInitDialog() override;
    int OnSetActive() override;
    // A cycle time or number of stored errors that is no whole number keeps
    // the user on the page.
    int OnKillActive() override;
    int OnApply() override;
    int SaveData() override;

private:
    struct Values {
        int32_t trigCycles = 0, cyTiming = 0, deErrors = 0, nbStErrors = 0, execMode = -1;
        std::string memRetain;
        bool operator==(const Values&) const = default;
    };
    Values FromControls() const;
    int IsPageLocked();
    void UpdateEnabling();

    Zam_CResource* m_pResource = nullptr;
    Ruk_CTResourceProperties* m_pRow = nullptr;
    QCheckBox* m_pTrigCycles = nullptr;
    QLineEdit* m_pCyTiming = nullptr;
    QCheckBox* m_pDeErrors = nullptr;
    QLineEdit* m_pNbStErrors = nullptr;
    QRadioButton* m_pCycleToCycle = nullptr;
    QRadioButton* m_pRealTime = nullptr;
    QLineEdit* m_pMemRetain = nullptr;
    Values m_Values;
};
