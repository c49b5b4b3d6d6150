/*
 * Moves the resource's network values between three places: the stored list, the page's own copies
 * in m_Values, and the grid. ReadNetwork fills m_Parameters with the parameters of the selected
 * network, and the grid follows that list by position. OnInitDialog loads the copies, and
 * OnNetworkSelected collects the grid into them before it reads the next network, so switching
 * loses no typed text. OnApplyCheck tests the grid, and SaveData writes the copies back to the
 * resource.
 */
#include "workbench/dialogs/Zam_CPropNetwork.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "workbench/shell/Zam_QtText.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/dialogs/Zam_CControlGrid.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace {


// Matches by parameter reference alone and returns the first hit, or null when there is no value
// for the parameter yet. The object stays in the list, and CollectParameterValues changes it in
// place through the pointer.
Ruk_CTInstanceOfResNetPara* FindValue(Ruk_CObList& values, int32_t parameter) {
    for (auto* value : values.OfType<Ruk_CTInstanceOfResNetPara>())
        if (value->m_RefResNetPara == parameter) return value;
    return nullptr;
}

// Also serves to copy a value: OnInitDialog and SaveData rebuild each one with it, so the page and
// the resource never share an object.
std::unique_ptr<Ruk_CTInstanceOfResNetPara> NewValue(int32_t resource, int32_t parameter, const std::string& text) {
    auto value = std::make_unique<Ruk_CTInstanceOfResNetPara>();
    value->m_RefResource = resource;
    value->m_RefResNetPara = parameter;
    value->m_Value = text;
    return value;
}

}  // namespace

Zam_CPropNetwork::Zam_CPropNetwork() : Zam_CPropertyPage("Network") {
    setObjectName("ZamPropNetwork");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Network:", this));
    m_pNetworks = new QComboBox(this);
    m_pNetworks->setObjectName("ZamNetworkList");
    row->addWidget(m_pNetworks, 1);
    m_pHelp = new QPushButton("Help", this);
    // No help file is installed with the workbench.
    m_pHelp->setEnabled(false);
    row->addWidget(m_pHelp);
    layout->addLayout(row);
    m_pDescription = new QLabel(this);
    m_pDescription->setObjectName("ZamNetworkDescription");
    layout->addWidget(m_pDescription);
    m_pGrid = new Zam_CControlGrid(this);
    m_pGrid->setObjectName("ZamNetworkGrid");
    layout->addWidget(m_pGrid, 1);
    connect(m_pNetworks, &QComboBox::currentIndexChanged, this, &Zam_CPropNetwork::OnNetworkSelected);
}

Zam_CPropNetwork::~Zam_CPropNetwork() = default;

// Single-resource mode keeps the resource's network values as they are, as
// it keeps its name and number (General tab): at every activation, not only
// the first.
int Zam_CPropNetwork::IsPageLocked() {
    // The hook may be empty, so it is tested before it is called.
    const auto& singleResource = Zam_GetPropertyEnvironment().isSingleResourceMode;
    return (m_pResource && m_pResource->IsLockedByUser()) || IsWorkbenchBusy() || IsOpenProjectReadOnly() ||
           (singleResource && singleResource());
}

// The combo box index is used as the position in the configuration's network list, so the box must
// keep that list's order. Without a resource, a data server or a network at that position the
// parameter list stays empty, and the next fill leaves the grid without parameter rows.
void Zam_CPropNetwork::ReadNetwork(int index) {
    m_Parameters.RemoveAll();
    Zam_CConfiguration* configuration = m_pResource ? m_pResource->GetConfiguration() : nullptr;
    Zam_CProject* project = m_pResource ? m_pResource->GetProject() : nullptr;
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    auto* network =
        configuration ? configuration->GetTargetNetworks().GetAt<Ruk_CQNetwork>(static_cast<size_t>(index)) : nullptr;
    if (!server || !network) return;
    server->DsGetResNetParameters(m_Parameters, network->m_RefNet);
    Ruk_CObList infos;
    server->DsGetNetworkInfos(infos, network->m_RefNet);
    // A network without an info record gets an empty description, not the text of the network
    // shown before.
    auto* info = infos.GetAt<Ruk_CTNetwork>(0);
    m_pDescription->setText(zam_qttext::Db(info ? info->m_SingleTextLine : std::string()));
}

void Zam_CPropNetwork::OnInitDialog() {
    m_pResource = dynamic_cast<Zam_CResource*>(GetElement());
    Zam_CConfiguration* configuration = m_pResource ? m_pResource->GetConfiguration() : nullptr;
    Zam_SetupParameterGrid(*m_pGrid, 80, 80, 120);
    // QComboBox selects the first item added to an empty box by itself and signals the change. The
    // flag makes OnNetworkSelected ignore this, as the grid has nothing to collect yet.
    m_bFilling = true;
    if (configuration) {
        for (auto* network : configuration->GetTargetNetworks().OfType<Ruk_CQNetwork>())
            m_pNetworks->addItem(zam_qttext::Db(network->m_Name));
        if (m_pNetworks->count() > 0) {
            m_pNetworks->setCurrentIndex(0);
            ReadNetwork(0);
        }
    }
    m_bFilling = false;
    // The copies must be in place before the grid is filled: FillParameterGrid looks values up in
    // m_Values and would otherwise show the defaults.
    if (m_pResource)
        for (auto* value : m_pResource->GetResNetParameters().OfType<Ruk_CTInstanceOfResNetPara>())
            m_Values.AddTail(NewValue(value->m_RefResource, value->m_RefResNetPara, value->m_Value));
    FillParameterGrid();
    if (IsPageLocked()) {
        m_pNetworks->setEnabled(false);
        m_pGrid->setEnabled(false);
    }
}

// Sets the controls in both directions, so a lock taken or released since the last visit takes
// effect.
int Zam_CPropNetwork::OnSetActive() {
    const bool locked = IsPageLocked();
    m_pNetworks->setEnabled(!locked);
    m_pGrid->setEnabled(!locked);
    return 1;
}

// A value held in m_Values wins over the parameter's default. Showing a default does not store it;
// only CollectParameterValues turns it into a value.
void Zam_CPropNetwork::FillParameterGrid() {
    m_pGrid->SetRowCount(static_cast<int>(m_Parameters.GetCount()));
    int row = 1;
    for (auto* parameter : m_Parameters.OfType<Ruk_CTResNetParameters>()) {
        Zam_SetParameterRow(*m_pGrid, row, parameter->m_Name, parameter->m_SingleTextLine);
        const Ruk_CTInstanceOfResNetPara* value = FindValue(m_Values, parameter->m_RefResNetPara);
        Zam_SetParameterValue(*m_pGrid, row, value ? value->m_Value : parameter->m_Default,
                              parameter->m_RefAccess == ZAM_PARAMETER_ACCESS_FIXED);
        ++row;
    }
}

// Parameter rows start at 1 and column 2 holds the value: with three parameters, rows 1 to 3 are
// read in list order. Each parameter shown ends up with a value, an untouched default included.
void Zam_CPropNetwork::CollectParameterValues() {
    int row = 1;
    for (auto* parameter : m_Parameters.OfType<Ruk_CTResNetParameters>()) {
        const std::string text = zam_qttext::DbBytes(m_pGrid->GetCellText(row++, 2));
        if (Ruk_CTInstanceOfResNetPara* value = FindValue(m_Values, parameter->m_RefResNetPara))
            value->m_Value = text;
        else
            m_Values.AddTail(NewValue(m_pResource ? m_pResource->GetReference() : 0, parameter->m_RefResNetPara, text));
    }
}

void Zam_CPropNetwork::OnNetworkSelected(int index) {
    if (m_bFilling || index < 0) return;
    // The values of the network left stay in the value list.
    m_pGrid->CommitCurrentCell();
    // Must run before ReadNetwork replaces m_Parameters; afterwards the old texts would be filed
    // under the new network's parameters.
    CollectParameterValues();
    ReadNetwork(index);
    FillParameterGrid();
}

// Stops at the first value that fails and names its parameter. With a default of 10 and no held
// value, a shown 10 is skipped and a typed 12 is checked; once a value is held, 10 is checked too.
int Zam_CPropNetwork::CheckParameterFormats() {
    Zam_CProject* project = m_pResource ? m_pResource->GetProject() : nullptr;
    DCR_CCtrInterface check(project ? project->GetProjectFolder() : std::string());
    int row = 1;
    for (auto* parameter : m_Parameters.OfType<Ruk_CTResNetParameters>()) {
        // The row advances before the parameter can be skipped, which keeps rows and parameters in
        // step.
        const int n = row++;
        std::string text = zam_qttext::DbBytes(m_pGrid->GetCellText(n, 2));
        // A value the resource holds, or one typed over the default: each is
        // stored, so each is checked.
        if (!FindValue(m_Values, parameter->m_RefResNetPara) && text == parameter->m_Default) continue;
        if (check.ControlFormat(parameter->m_RefFormat, text) != 0) {
            Zam_DlgMessage(parameter->m_Name + Zam_GetDocString(ZAM_IDS_DLG_PARAMETER_FORMAT), plat::usermsg::MB_OK);
            return 0;
        }
    }
    return 1;
}

int Zam_CPropNetwork::OnApplyCheck() {
    // A configuration without networks has nothing to check or store: the
    // sheet may close.
    if (m_pNetworks->currentIndex() < 0) return 1;
    // A cell still being edited must hand over its text first, or the check would read the old
    // one.
    m_pGrid->CommitCurrentCell();
    m_bAccepted = CheckParameterFormats();
    if (m_bAccepted) SetDataModified(1);
    return m_bAccepted;
}

int Zam_CPropNetwork::SaveData() {
    if (!m_pResource) return 0;
    CollectParameterValues();
    // The resource takes copies, so the page's values stay whole should the
    // sheet stay open.
    Ruk_CObList& stored = m_pResource->GetResNetParameters();
    // Clearing loses nothing of the networks not visited: m_Values took over all the resource's
    // values when the page was set up.
    stored.RemoveAll();
    for (auto* value : m_Values.OfType<Ruk_CTInstanceOfResNetPara>())
        stored.AddTail(NewValue(value->m_RefResource, value->m_RefResNetPara, value->m_Value));
    m_pResource->SetDirtyFlag(1);
    if (Zam_CDocArchitecture* document = FindArchitectureDocument()) document->SetModifiedFlag(1);
    return 1;
}
