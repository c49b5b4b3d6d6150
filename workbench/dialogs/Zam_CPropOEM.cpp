/*
 * Shows a target's parameters in a grid and turns the rows into the resource's stored values. The
 * grid follows m_Parameters by position, so each reading of the parameters is followed by
 * FillParameterGrid. OnInitDialog starts from the configuration's target; OnSetActive reads the
 * parameters again for the target now chosen, and m_lTargetShown decides whether the typed values
 * stay. OnApply marks the page as modified, and SaveData replaces the resource's list.
 */
#include "workbench/dialogs/Zam_CPropOEM.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "workbench/shell/Zam_QtText.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/dialogs/Zam_CControlGrid.h"
#include "workbench/dialogs/Zam_CPropTargetOpt.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {


// Null when the resource or its project is missing; the callers then leave the parameter list
// empty.
Ruk_CDataServer* ServerOf(Zam_CResource* resource) {
    Zam_CProject* project = resource ? resource->GetProject() : nullptr;
    return project ? project->GetDataServer() : nullptr;
}

}  // namespace

Zam_CPropOEM::Zam_CPropOEM() : Zam_CPropertyPage("Extended") {
    setObjectName("ZamPropOEM");
    auto* layout = new QVBoxLayout(this);
    m_pGrid = new Zam_CControlGrid(this);
    m_pGrid->setObjectName("ZamOEMGrid");
    layout->addWidget(m_pGrid, 1);
    m_pHelp = new QPushButton("Help", this);
    // No help file is installed with the workbench.
    m_pHelp->setEnabled(false);
    layout->addWidget(m_pHelp, 0, Qt::AlignRight);
}

Zam_CPropOEM::~Zam_CPropOEM() = default;

// A reload takes the resource's stored value, else the default, and drops what was typed. Without
// it only the names and descriptions are written, which is right only while the parameters and
// their order are unchanged.
void Zam_CPropOEM::FillParameterGrid(bool reloadValues) {
    m_pGrid->SetRowCount(static_cast<int>(m_Parameters.GetCount()));
    int row = 1;
    for (auto* parameter : m_Parameters.OfType<Ruk_CTResParameters>()) {
        Zam_SetParameterRow(*m_pGrid, row, parameter->m_Name, parameter->m_SingleTextLine);
        if (reloadValues) {
            std::string text = parameter->m_Default;
            if (m_pResource)
                for (auto* value : m_pResource->GetResParameters().OfType<Ruk_CTInstanceOfResParameters>())
                    if (value->m_RefPara == parameter->m_RefPara) {
                        text = value->m_Value;
                        break;
                    }
            Zam_SetParameterValue(*m_pGrid, row, text, parameter->m_RefAccess == ZAM_PARAMETER_ACCESS_FIXED);
        }
        ++row;
    }
}

// Reference 0 counts as no choice. If the Target tab gives 7 and the configuration has 5, the
// result is 7; if the tab gives 0, it is 5.
int32_t Zam_CPropOEM::ShownTarget() {
    // The target chosen on the sheet's Target tab, else the configuration's.
    int32_t target = 0;
    if (Zam_CPropertySheet* sheet = GetSheet())
        for (Zam_CPropertyPage* page : sheet->GetPages())
            if (auto* choice = dynamic_cast<Zam_CPropTargetOpt*>(page)) target = choice->GetSelectedTargetRef();
    if (target == 0 && m_pResource && m_pResource->GetConfiguration())
        target = m_pResource->GetConfiguration()->GetTargetRef();
    return target;
}

void Zam_CPropOEM::OnInitDialog() {
    m_pResource = dynamic_cast<Zam_CResource*>(GetElement());
    Zam_SetupParameterGrid(*m_pGrid, 90, 90, 117);
    Zam_CConfiguration* configuration = m_pResource ? m_pResource->GetConfiguration() : nullptr;
    if (Ruk_CDataServer* server = ServerOf(m_pResource); server && configuration) {
        server->DsGetResParameters(m_Parameters, configuration->GetTargetRef());
        m_lTargetShown = configuration->GetTargetRef();
    }
    // The values must be loaded here, as OnSetActive keeps the grid's texts when the target has
    // not changed since.
    FillParameterGrid(true);
    m_pGrid->setEnabled(!IsWorkbenchBusy() && !IsOpenProjectReadOnly());
}

int Zam_CPropOEM::OnSetActive() {
    m_Parameters.RemoveAll();
    const int32_t target = ShownTarget();
    if (Ruk_CDataServer* server = ServerOf(m_pResource)) server->DsGetResParameters(m_Parameters, target);
    // Compared before m_lTargetShown is updated: going from target 5 to 7 reloads the values,
    // while coming back with 7 still chosen keeps them.
    FillParameterGrid(target != m_lTargetShown);
    m_lTargetShown = target;
    return 1;
}

int Zam_CPropOEM::OnApply() {
    m_pGrid->CommitCurrentCell();
    SetDataModified(1);
    return 1;
}

int Zam_CPropOEM::SaveData() {
    if (!m_pResource) return 0;
    Ruk_CObList& stored = m_pResource->GetResParameters();
    // The texts are in the grid, so the stored list can be emptied first. Values of parameters
    // that the shown target does not have go with it.
    stored.RemoveAll();
    int row = 1;
    for (auto* parameter : m_Parameters.OfType<Ruk_CTResParameters>()) {
        auto value = std::make_unique<Ruk_CTInstanceOfResParameters>();
        value->m_RefResource = m_pResource->GetReference();
        value->m_RefPara = parameter->m_RefPara;
        // Rows count from 1 in the order of m_Parameters, so two parameters come from rows 1 and
        // 2. Untouched defaults are stored as well.
        value->m_Value = zam_qttext::DbBytes(m_pGrid->GetCellText(row++, 2));
        stored.AddTail(std::move(value));
    }
    m_pResource->SetDirtyFlag(1);
    if (Zam_CDocArchitecture* document = FindArchitectureDocument()) document->SetModifiedFlag(1);
    return 1;
}
