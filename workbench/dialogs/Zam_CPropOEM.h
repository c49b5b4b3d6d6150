#pragma once
// The "Extended" tab of a resource's sheet: the values of the parameters
// that the resource's target adds to a resource. The parameters are those
// of the target chosen on the sheet's Target tab, so another target there
// shows its parameters here at once. Once shown, the page stores one value
// for every parameter of that target when the sheet is accepted.
#include "database/recordsets/base/Ruk_Object.h"
#include "workbench/dialogs/Zam_CPropertySheet.h"

class QPushButton;
class Zam_CControlGrid;
class Zam_CResource;

class Zam_CPropOEM : public Zam_CPropertyPage {
    Q_OBJECT
public:
    Zam_CPropOEM();
    ~Zam_CPropOEM() override;

    void OnInitDialog() override;
    int OnSetActive() override;
    int OnApply() override;
    int SaveData() override;

    // Writes the parameter rows into the grid; the values too when
    // `reloadValues` (else the grid keeps those it holds).
    void FillParameterGrid(bool reloadValues);

private:
    int32_t ShownTarget();

    Zam_CControlGrid* m_pGrid = nullptr;
    QPushButton* m_pHelp = nullptr;
    Ruk_CObList m_Parameters;  // Ruk_CTResParameters of the target shown
    Zam_CResource* m_pResource = nullptr;
    int32_t m_lTargetShown = 0;
};
