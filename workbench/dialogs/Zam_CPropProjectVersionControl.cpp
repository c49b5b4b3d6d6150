/*
 * Edits the project's repository path and name through a pair of members that ShowMembers puts
 * into the fields. OnInitDialog reads the project's values into them and into a second pair,
 * m_strFoundPath and m_strFoundName. That second pair is needed because OnBrowse changes the
 * project before the sheet is accepted, and OnCancel must be able to go back. OnApply takes the
 * fields as typed and stores them. OnClearStatus stands apart: it changes and saves the project at
 * once, and OnCancel does not undo it.
 */
#include "workbench/dialogs/Zam_CPropProjectVersionControl.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/paths/Paths.h"
#include "projectmodel/Zam_CProject.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/shell/Zam_CChildFrame.h"
#include "workbench/shell/Zam_QtText.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace {

using namespace plat::usermsg;

constexpr const char* kDefaultFolder = "VSC";
constexpr const char* kDefaultName = "repository";

}  // namespace

Zam_CPropProjectVersionControl::Zam_CPropProjectVersionControl()
    : Zam_CPropertyPage("Version Control") {
    setObjectName("ZamPropProjectVersionControl");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Repository path:", this), 0, 0);
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName("ZamVscRepositoryPath");
    grid->addWidget(m_pPath, 0, 1);
    m_pBrowse = new QPushButton("...", this);
    m_pBrowse->setObjectName("ZamVscBrowse");
    // Push buttons in a Qt dialog are auto-default unless told otherwise, so Return typed in a
    // field could press this one.
    m_pBrowse->setAutoDefault(false);
    grid->addWidget(m_pBrowse, 0, 2);
    grid->addWidget(new QLabel("Repository project:", this), 1, 0);
    m_pName = new QLineEdit(this);
    m_pName->setObjectName("ZamVscRepositoryName");
    grid->addWidget(m_pName, 1, 1);
    layout->addLayout(grid);
    m_pClear = new QPushButton("Clear VSC Status", this);
    m_pClear->setObjectName("ZamVscClearStatus");
    m_pClear->setAutoDefault(false);
    layout->addWidget(m_pClear, 0, Qt::AlignLeft);
    layout->addStretch();
    connect(m_pBrowse, &QPushButton::clicked, this, &Zam_CPropProjectVersionControl::OnBrowse);
    connect(m_pClear, &QPushButton::clicked, this, &Zam_CPropProjectVersionControl::OnClearStatus);
}

// Null when the sheet has no element; each caller tests for it.
Zam_CProject* Zam_CPropProjectVersionControl::Project() {
    Zam_CProjectElement* element = GetElement();
    return element ? element->GetProject() : nullptr;
}

// Overwrites both fields, so typed text must be taken into the members first if it is to survive.
void Zam_CPropProjectVersionControl::ShowMembers() {
    m_pPath->setText(zam_qttext::Db(m_strRepositoryPath));
    m_pName->setText(zam_qttext::Db(m_strRepositoryName));
}

void Zam_CPropProjectVersionControl::OnInitDialog() {
    if (Zam_CProject* project = Project()) {
        // The raw path is kept because OnCancel compares it with the raw path again.
        m_strRepositoryPath = m_strFoundPath = project->GetVSCRepositoryPathRaw();
        m_strRepositoryName = m_strFoundName = project->GetVSCRepositoryName();
    }
    if (IsElementLockedByUser() || IsWorkbenchBusy()) {
        // The casts give the braced list a single element type; mixed pointer types would not
        // compile.
        for (QWidget* control : {static_cast<QWidget*>(m_pPath), static_cast<QWidget*>(m_pName),
                                 static_cast<QWidget*>(m_pBrowse), static_cast<QWidget*>(m_pClear)})
            control->setEnabled(false);
    }
    ShowMembers();
}

void Zam_CPropProjectVersionControl::OnBrowse() {
    Zam_CProject* project = Project();
    if (!project) return;
    const std::string repository = project->GetVSCRepositoryPath(0);
    Zam_CDirDialog chooser(std::string(), this);
    // With no path held, the chooser opens in the project folder.
    chooser.m_strInitDir = m_strRepositoryPath.empty() ? project->GetProjectFolder() : repository;
    if (!chooser.DoBrowse()) return;
    // The typed name is taken over before ShowMembers runs, which would otherwise put the old name
    // back into the field.
    m_strRepositoryName = zam_qttext::DbBytes(m_pName->text());
    project->SetVSCRepositoryPath(chooser.m_strPath, 0);
    project->SetVSCRepositoryName(m_strRepositoryName);
    m_strRepositoryPath = chooser.m_strPath;
    ShowMembers();
}

void Zam_CPropProjectVersionControl::OnClearStatus() {
    if (Zam_DlgMessage(Zam_GetDocString(ZAM_IDS_DLG_CLEAR_VSC_STATUS), MB_YESNO | MB_ICONWARNING) !=
        IDYES)
        return;
    Zam_CProject* project = Project();
    if (!project) return;
    project->SetVSCStatus(ZAM_VSC_NONE, 1, 0);
    if (Zam_CDocArchitecture* document = FindArchitectureDocument()) {
        document->SetModifiedFlag(1);
        document->SaveProjectDocument(0);
    }
}

// Empty fields get their defaults before anything is written, so no empty path or name reaches the
// project from here. The path is set last because its result is the result of the method.
int Zam_CPropProjectVersionControl::OnApply() {
    Zam_CProject* project = Project();
    if (!project) return 1;
    m_strRepositoryPath = zam_qttext::DbBytes(m_pPath->text());
    m_strRepositoryName = zam_qttext::DbBytes(m_pName->text());
    if (m_strRepositoryPath.empty())
        m_strRepositoryPath = plat::paths::Join(project->GetProjectFolder(), kDefaultFolder);
    if (m_strRepositoryName.empty()) m_strRepositoryName = kDefaultName;
    project->SetVSCRepositoryName(m_strRepositoryName);
    // A folder that cannot be made is left to the project's own check.
    std::error_code error;
    // Only the last folder of the path is made: for a/b/c, c is created only if a/b exists. The
    // error_code forms report a file system error instead of throwing it.
    if (!std::filesystem::exists(m_strRepositoryPath, error))
        std::filesystem::create_directory(m_strRepositoryPath, error);
    return project->SetVSCRepositoryPath(m_strRepositoryPath, 1);
}

// Takes back what OnBrowse wrote. Text that was merely typed needs no undoing, as it has not
// reached the project.
void Zam_CPropProjectVersionControl::OnCancel() {
    Zam_CProject* project = Project();
    if (!project) return;
    // Only what the folder chooser changed is given back: an untouched
    // project stays unmodified.
    if (project->GetVSCRepositoryPathRaw() != m_strFoundPath)
        project->SetVSCRepositoryPath(m_strFoundPath, 0);
    project->SetVSCRepositoryName(m_strFoundName);
}
