/*
 * Lets the user pick the kind of a network and edit that kind's parameters. OnInitDialog lists the
 * kinds that can be distributed; both it and OnTypeSelected run ReadType, which loads the
 * definitions into m_Parameters, and then FillParameterGrid. Grid row n, counted from 1, belongs
 * to the nth entry of m_Parameters, so the grid must be refilled whenever that list changes.
 * OnApplyCheck tests the texts without touching the network, and OnApply changes the kind if
 * needed and replaces the stored values.
 */
#include "workbench/dialogs/Zam_CPropGenNetwork.h"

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
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"
#include "workbench/dialogs/Zam_CControlGrid.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {


// A null element or a null project gives a null server.
Ruk_CDataServer* ServerOf(Zam_CProjectElement* element) {
    Zam_CProject* project = element ? element->GetProject() : nullptr;
    return project ? project->GetDataServer() : nullptr;
}

}  // namespace

Zam_CPropGenNetwork::Zam_CPropGenNetwork() : Zam_CPropertyPage("Network") {
    setObjectName("ZamPropGenNetwork");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Network:", this));
    m_pTypes = new QComboBox(this);
    m_pTypes->setObjectName("ZamGenNetworkTypes");
    row->addWidget(m_pTypes, 1);
    m_pHelp = new QPushButton("Help", this);
    // No help file is installed with the workbench.
    m_pHelp->setEnabled(false);
    row->addWidget(m_pHelp);
    layout->addLayout(row);
    m_pDescription = new QLabel(this);
    m_pDescription->setObjectName("ZamGenNetworkDescription");
    layout->addWidget(m_pDescription);
    m_pGrid = new Zam_CControlGrid(this);
    m_pGrid->setObjectName("ZamGenNetworkGrid");
    layout->addWidget(m_pGrid, 1);
    connect(m_pTypes, &QComboBox::currentIndexChanged, this, &Zam_CPropGenNetwork::OnTypeSelected);
}

Zam_CPropGenNetwork::~Zam_CPropGenNetwork() = default;

const Ruk_CTNetwork* Zam_CPropGenNetwork::SelectedType() const {
    // The index is -1 while nothing is selected. Otherwise it picks the entry of m_Types with the
    // same number, which holds because both lists are filled in step.
    const int index = m_pTypes->currentIndex();
    return index >= 0 && index < static_cast<int>(m_Types.size()) ? m_Types[index] : nullptr;
}

void Zam_CPropGenNetwork::ReadType() {
    // Emptied first, so that with no selection or no server no parameters of the former kind
    // remain.
    m_Parameters.RemoveAll();
    const Ruk_CTNetwork* type = SelectedType();
    Ruk_CDataServer* server = ServerOf(m_pNetwork);
    if (type && server) server->DsGetNetworkParameters(m_Parameters, type->m_RefNet);
    m_pDescription->setText(zam_qttext::Db(type ? type->m_SingleTextLine : std::string()));
}

void Zam_CPropGenNetwork::FillParameterGrid() {
    m_pGrid->SetRowCount(static_cast<int>(m_Parameters.GetCount()));
    int row = 1;
    for (auto* parameter : m_Parameters.OfType<Ruk_CTNetParameters>()) {
        Zam_SetParameterRow(*m_pGrid, row, parameter->m_Name, parameter->m_SingleTextLine);
        // The default stands unless the network holds a value for the same parameter. Values come
        // from the network and not from the old grid, so picking another kind and coming back
        // shows the stored values, not the texts typed before.
        std::string text = parameter->m_Default;
        if (m_pNetwork)
            for (auto* value : m_pNetwork->GetParameters().OfType<Ruk_CTInstanceOfNetParameters>())
                if (value->m_RefNetParameters == parameter->m_RefNetParameters) {
                    text = value->m_Value;
                    break;
                }
        Zam_SetParameterValue(*m_pGrid, row, text, parameter->m_RefAccess == ZAM_PARAMETER_ACCESS_FIXED);
        ++row;
    }
}

void Zam_CPropGenNetwork::OnInitDialog() {
    Zam_SetupParameterGrid(*m_pGrid, 80, 80, 120);
    m_pNetwork = dynamic_cast<Zam_CNetwork*>(GetElement());
    Zam_CProject* project = m_pNetwork ? m_pNetwork->GetProject() : nullptr;
    // Adding the first item to an empty box makes it current and emits currentIndexChanged. The
    // flag keeps OnTypeSelected from loading parameters while the list is still being filled.
    m_bFilling = true;
    int selected = -1;
    if (project)
        for (auto* type : project->GetNetworks().OfType<Ruk_CTNetwork>()) {
            // Skipped kinds take no index: if the first of three cannot be distributed, the second
            // becomes entry 0 in both the box and m_Types.
            if (!type->m_DistributedNet) continue;
            // project is set only when m_pNetwork is, so the network can be dereferenced inside
            // this loop.
            if (type->m_RefNet == m_pNetwork->GetNetworkRef()) selected = static_cast<int>(m_Types.size());
            m_Types.push_back(type);
            m_pTypes->addItem(zam_qttext::Db(type->m_Name));
        }
    // A network whose kind is not offered opens with none selected.
    m_pTypes->setCurrentIndex(selected);
    m_bFilling = false;
    // Called by hand, because the signals sent while filling were ignored.
    ReadType();
    FillParameterGrid();
    if (IsElementReadOnly()) {
        m_pTypes->setEnabled(false);
        m_pGrid->setEnabled(false);
    }
}

void Zam_CPropGenNetwork::OnTypeSelected(int) {
    if (m_bFilling) return;
    ReadType();
    FillParameterGrid();
}

int Zam_CPropGenNetwork::CheckParameterFormats() {
    Zam_CProject* project = m_pNetwork ? m_pNetwork->GetProject() : nullptr;
    DCR_CCtrInterface check(project ? project->GetProjectFolder() : std::string());
    int row = 1;
    for (auto* parameter : m_Parameters.OfType<Ruk_CTNetParameters>()) {
        std::string text = zam_qttext::DbBytes(m_pGrid->GetCellText(row++, 2));
        // Any result but 0 counts as a refusal. The first refused value ends the check, and the
        // message names its parameter.
        if (check.ControlFormat(parameter->m_RefFormat, text) != 0) {
            Zam_DlgMessage(parameter->m_Name + Zam_GetDocString(ZAM_IDS_DLG_PARAMETER_FORMAT), plat::usermsg::MB_OK);
            return 0;
        }
    }
    return 1;
}

int Zam_CPropGenNetwork::OnApplyCheck() {
    // With no kind selected there is nothing to check, and OnApply changes nothing either.
    if (!SelectedType()) return 1;
    // An edit still open in a cell must be in the grid before the texts are checked, and OnApply
    // reads the same cells later.
    m_pGrid->CommitCurrentCell();
    // Checked before anything changes: a refused value leaves the kind of
    // the network as it was too.
    m_bValid = CheckParameterFormats();
    return m_bValid;
}

int Zam_CPropGenNetwork::OnApply() {
    const Ruk_CTNetwork* type = SelectedType();
    if (!type || !m_pNetwork) return 1;
    m_pNetwork->SetDirtyFlag(1);
    Zam_CDocArchitecture* document = FindArchitectureDocument();
    if (document) document->SetModifiedFlag(1);
    if (type->m_RefNet != m_pNetwork->GetNetworkRef()) {
        Zam_CProject* project = m_pNetwork->GetProject();
        if (project) project->SaveProject(0, 1, 0, 1, 1, nullptr);
        // The model gives its own message when the change is refused; the
        // values then stay as they were.
        if (!m_pNetwork->ModifyNetwork(ServerOf(m_pNetwork), type->m_RefNet)) return 1;
    }
    // Reached only when the network already had the selected kind or has just been given it, so
    // m_Parameters fits. All old values go, those of a former kind included.
    Ruk_CObList& stored = m_pNetwork->GetParameters();
    stored.RemoveAll();
    int row = 1;
    for (auto* parameter : m_Parameters.OfType<Ruk_CTNetParameters>()) {
        auto value = std::make_unique<Ruk_CTInstanceOfNetParameters>();
        value->m_RefZamNetwork = m_pNetwork->GetReference();
        value->m_RefNetParameters = parameter->m_RefNetParameters;
        value->m_Value = zam_qttext::DbBytes(m_pGrid->GetCellText(row++, 2));
        stored.AddTail(std::move(value));
    }
    if (document) document->RedrawAllViews();
    return 1;
}
