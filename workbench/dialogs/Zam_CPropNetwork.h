#pragma once
// The "Network" tab of a resource's sheet: the values the resource gives
// to the parameters of each network of its configuration. The user picks a
// network and edits its parameters in a grid; the values of every network
// visited are kept, checked against their formats on OK and then stored
// as the resource's network parameter values.
#include "database/recordsets/base/Ruk_Object.h"
#include "workbench/dialogs/Zam_CPropertySheet.h"

class QComboBox;
class QLabel;
class QPushButton;
class Zam_CControlGrid;
class Zam_CResource;

class Zam_CPropNetwork : public Zam_CPropertyPage {
    Q_OBJECT
public:
    Zam_CPropNetwork();
    ~Zam_CPropNetwork() override;

    void OnInitDialog() override;
    int OnSetActive() override;
    int OnApplyCheck() override;
    int SaveData() override;

    void FillParameterGrid();
    void CollectParameterValues();
    int CheckParameterFormats();

private:
    void OnNetworkSelected(int index);
    void ReadNetwork(int index);
    int IsPageLocked();

    QLabel* m_pDescription = nullptr;
    QComboBox* m_pNetworks = nullptr;
    Zam_CResource* m_pResource = nullptr;
    Zam_CControlGrid* m_pGrid = nullptr;
    QPushButton* m_pHelp = nullptr;
    Ruk_CObList m_Parameters;  // Ruk_CTResNetParameters of the selected network
    Ruk_CObList m_Values;      // Ruk_CTInstanceOfResNetPara
    int m_bAccepted = 0;
    bool m_bFilling = false;
};
