#pragma once
// The "Network" tab of a workbench network's sheet: the kind of network
// (one of the project's kinds that can be distributed) and the values of
// that kind's parameters for this network, edited in a grid. On OK the
// values are checked against their formats first; only then is a new kind
// given to the network and the values stored.
#include "database/recordsets/base/Ruk_Object.h"
#include "workbench/dialogs/Zam_CPropertySheet.h"

class QComboBox;
class QLabel;
class QPushButton;
class Ruk_CTNetwork;
class Zam_CControlGrid;
class Zam_CNetwork;

class Zam_CPropGenNetwork : public Zam_CPropertyPage {
    Q_OBJECT
public:
    Zam_CPropGenNetwork();
    ~Zam_CPropGenNetwork() override;

    void OnInitDialog() override;
    int OnApplyCheck() override;
    int OnApply() override;

    int CheckParameterFormats();

private:
    void OnTypeSelected(int index);
    void ReadType();
    void FillParameterGrid();
    const Ruk_CTNetwork* SelectedType() const;

    QLabel* m_pDescription = nullptr;
    QComboBox* m_pTypes = nullptr;
    QPushButton* m_pHelp = nullptr;
    Zam_CNetwork* m_pNetwork = nullptr;
    Zam_CControlGrid* m_pGrid = nullptr;
    std::vector<const Ruk_CTNetwork*> m_Types;  // rows of the project's list
    Ruk_CObList m_Parameters;                   // Ruk_CTNetParameters of the selected kind
    int m_bValid = 1;
    bool m_bFilling = false;
};
