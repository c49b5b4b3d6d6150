#include "workbench/dialogs/Zam_CPropTarget.h"
#include "workbench/shell/Zam_QtText.h"
#include "workbench/dialogs/Zam_CPropTargetOpt.h"
#include "workbench/dialogs/Zam_CPropCompiler.h"
#include "workbench/dialogs/Zam_DlgText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace {

// The one code type that debug information exists for.
constexpr const char* kTicCode = "TIC code";

std::vector<Zam_CProgram*> TextPrograms(Zam_CResource* resource) {
    std::vector<Zam_CProjectElement*> elements;
    resource->FindAllElementsOfType(ZAM_TYPE_PROGRAM, &elements);
    std::vector<Zam_CProgram*> programs;
    for (Zam_CProjectElement* element : elements)
        if (auto* program = dynamic_cast<Zam_CProgram*>(element); program && Zam_IsTextLanguage(program->GetLanguage()))
            programs.push_back(program);
    return programs;
}

}  // namespace

Zam_CPropTarget::Zam_CPropTarget(Zam_CProjectElement* element)
    : Zam_CPropertyPage("Code"), m_pResource(dynamic_cast<Zam_CResource*>(element)) {
    setObjectName("ZamPropCode");
    auto* layout = new QVBoxLayout(this);
    m_pCodes = new QListWidget(this);
    m_pCodes->setObjectName("ZamCodeList");
    layout->addWidget(m_pCodes);
    auto* debugRow = new QHBoxLayout;
    m_pDebugInfo = new QCheckBox("Generate debug information", this);
    m_pDebugInfo->setObjectName("ZamCodeDebugInfo");
    m_pDebugPrograms = new QPushButton("...", this);
    m_pDebugPrograms->setObjectName("ZamCodeDebugPrograms");
    debugRow->addWidget(m_pDebugInfo);
    debugRow->addWidget(m_pDebugPrograms);
    debugRow->addStretch();
    layout->addLayout(debugRow);
    m_pSimulation = new QCheckBox("Code for simulation", this);
    m_pSimulation->setObjectName("ZamCodeSimulation");
    layout->addWidget(m_pSimulation);
    m_pEmbedTable = new QCheckBox("Embed Symbol Table", this);
    m_pEmbedTable->setObjectName("ZamCodeEmbedTable");
    layout->addWidget(m_pEmbedTable);
    auto* sourceRow = new QHBoxLayout;
    m_pEmbedSource = new QCheckBox("Embed Zip Source:", this);
    m_pEmbedSource->setObjectName("ZamCodeEmbedSource");
    m_pScope = new QComboBox(this);
    m_pScope->setObjectName("ZamCodeScope");
    sourceRow->addWidget(m_pEmbedSource);
    sourceRow->addWidget(m_pScope, 1);
    layout->addLayout(sourceRow);
    auto* buttons = new QHBoxLayout;
    m_pCompilerOptions = new QPushButton("Compiler Options", this);
    auto* symbolOptions = new QPushButton("Options", this);
    symbolOptions->setObjectName("ZamCodeSymbolOptions");
    m_pCompilerOptions->setObjectName("ZamCodeCompilerOptions");
    buttons->addWidget(m_pCompilerOptions);
    buttons->addWidget(symbolOptions);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(m_pCodes, &QListWidget::itemChanged, this, &Zam_CPropTarget::OnCodeChanged);
    connect(m_pDebugInfo, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked && !m_bDebugInfo) {
            SetDebugInfoOfCopies(1);
            m_bDebugInfo = 1;
            m_pDebugInfo->setEnabled(false);
        }
        SetDataModified(1);
    });
    connect(m_pEmbedSource, &QCheckBox::clicked, this, [this](bool checked) {
        m_pScope->setEnabled(checked);
        SetDataModified(1);
    });
    for (QCheckBox* box : {m_pSimulation, m_pEmbedTable})
        connect(box, &QCheckBox::clicked, this, [this] { SetDataModified(1); });
    connect(m_pScope, &QComboBox::activated, this, [this] { SetDataModified(1); });
    connect(m_pCompilerOptions, &QPushButton::clicked, this, &Zam_CPropTarget::OnCompilerOptions);
    connect(m_pDebugPrograms, &QPushButton::clicked, this, &Zam_CPropTarget::OnDebugPrograms);
    connect(symbolOptions, &QPushButton::clicked, this, [this] {
        Ruk_CTResourceProperties* properties = m_pResource ? m_pResource->GetPropertiesRow() : nullptr;
        if (!properties) return;
        Zam_CDlgSymbol dialog(properties, this);
        dialog.exec();
    });
}

void Zam_CPropTarget::OnDebugPrograms() {
    Zam_CDlgDebugInfoPOUList dialog(m_Copies, this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (HasDebugInfoProgram()) {
        m_bDebugInfo = 1;
        m_pDebugInfo->setChecked(true);
        m_pDebugInfo->setEnabled(false);
    } else {
        m_bDebugInfo = 0;
        m_pDebugInfo->setChecked(false);
        m_pDebugInfo->setEnabled(true);
    }
    SetDataModified(1);
}

void Zam_CPropTarget::OnCompilerOptions() {
    Ruk_CTResourceProperties* properties = m_pResource ? m_pResource->GetPropertiesRow() : nullptr;
    if (!properties) return;
    delete m_pCompilerSheet;
    std::string caption = Zam_GetDocString(ZAM_IDS_DLG_COMPILER_OPTIONS);
    m_pCompilerSheet = new Zam_CPropCompiler(properties, this, QString::fromStdString(caption));
    m_pCompilerSheet->DoModal();
}

int Zam_CPropTarget::ImportUploadFromTarget() const {
    return Zam_GetApp() ? Zam_GetApp()->GetImportUploadFromTarget() : 1;
}

int Zam_CPropTarget::IsPageLocked() {
    return (m_pResource && m_pResource->IsLockedByUser()) || IsWorkbenchBusy() || IsOpenProjectReadOnly();
}

int Zam_CPropTarget::HasDebugInfoProgram() const {
    for (const Zam_SDebugInfoProgram& copy : m_Copies)
        if (copy.debugInfo) return 1;
    return 0;
}

int Zam_CPropTarget::IsTicCodeChecked() const {
    for (int i = 0; i < m_pCodes->count(); ++i)
        if (m_pCodes->item(i)->checkState() == Qt::Checked && m_pCodes->item(i)->text() == kTicCode) return 1;
    return 0;
}

void Zam_CPropTarget::SetDebugInfoOfCopies(int value) {
    for (Zam_SDebugInfoProgram& copy : m_Copies) copy.debugInfo = value;
}

void Zam_CPropTarget::DisableDebugInfo() {
    if ((m_pResource && m_pResource->GetGenerateDebugInfo()) || m_bDebugInfo) {
        SetDebugInfoOfCopies(0);
        m_bDebugInfo = 0;
    }
    m_pDebugInfo->setChecked(false);
    m_pDebugInfo->setEnabled(false);
    m_pDebugPrograms->setEnabled(false);
}

void Zam_CPropTarget::OnInitDialog() {
    if (!m_pResource) m_pResource = dynamic_cast<Zam_CResource*>(GetElement());
    Zam_CProject* project = m_pResource ? m_pResource->GetProject() : nullptr;
    Zam_CConfiguration* configuration = m_pResource ? m_pResource->GetConfiguration() : nullptr;
    Ruk_CTResourceProperties* properties = m_pResource ? m_pResource->GetPropertiesRow() : nullptr;
    if (!project || !configuration || !properties) return;
    m_bFilling = true;
    for (Zam_CProgram* program : TextPrograms(m_pResource))
        m_Copies.push_back({program->GetReference(), program->GetName(), program->GetGenerateDebugInfo()});
    m_pSimulation->setChecked(properties->m_SimulationCode != 0);
    m_pEmbedTable->setChecked(properties->m_EmbedTable != 0);
    m_pEmbedSource->setChecked(ImportUploadFromTarget() && properties->m_EmbedSource != 0);
    m_bDebugInfo = m_pResource->GetGenerateDebugInfo();
    const int scope = properties->m_TypeEmbedSource >= 0 && properties->m_TypeEmbedSource <= 2
                          ? properties->m_TypeEmbedSource
                          : 2;
    // A program with debug information shows the resource's as set; the
    // resource itself takes it only when the page is written.
    if (HasDebugInfoProgram()) {
        m_bDebugInfo = 1;
        m_pDebugInfo->setEnabled(false);
    } else if (m_Copies.empty()) {
        m_bDebugInfo = 0;
        m_pDebugInfo->setEnabled(false);
        m_pDebugPrograms->setEnabled(false);
    }
    m_pDebugInfo->setChecked(m_bDebugInfo != 0);
    // The code types of the configuration's target.
    Ruk_CObList& codes = project->GetTypeCodes();
    const std::vector<uint16_t>& chosen = m_pResource->GetTypeCodes();
    for (size_t i = 0; i < codes.GetCount(); ++i) {
        auto* code = codes.GetAt<Ruk_CQCodeForAllTargets>(i);
        if (!code || code->m_RefTarget != configuration->GetTargetRef()) continue;
        auto* item = new QListWidgetItem(zam_qttext::Db(code->m_Name), m_pCodes);
        item->setData(Qt::UserRole, static_cast<int>(code->m_RefTypeCode));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool checked = std::find(chosen.begin(), chosen.end(), code->m_RefTypeCode) != chosen.end();
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    m_pScope->addItems({QString::fromStdString(Zam_GetDocString(403)),
                        QString::fromStdString(Zam_GetDocString(ZAM_IDS_KIND_CONFIGURATION)),
                        QString::fromStdString(Zam_GetDocString(ZAM_IDS_KIND_RESOURCE))});
    if (m_pScope->itemText(0).isEmpty()) m_pScope->setItemText(0, "Project");
    m_pScope->setCurrentIndex(scope);
    m_pScope->setEnabled(m_pEmbedSource->isChecked());
    if (!IsTicCodeChecked()) DisableDebugInfo();
    m_bFilling = false;
}

int Zam_CPropTarget::OnSetActive() {
    const bool locked = IsPageLocked() || !ImportUploadFromTarget();
    for (QWidget* control : std::initializer_list<QWidget*>{m_pCodes, m_pSimulation, m_pEmbedTable, m_pEmbedSource})
        control->setEnabled(!locked);
    if (locked) {
        m_pDebugInfo->setEnabled(false);
        m_pDebugPrograms->setEnabled(false);
        m_pScope->setEnabled(false);
    } else {
        m_pCompilerOptions->setEnabled(!IsElementTargetVelmora3());
        m_pScope->setEnabled(m_pEmbedSource->isChecked());
        m_pDebugInfo->setEnabled(IsTicCodeChecked() && HasDebuggablePrograms() && !HasDebugInfoProgram() &&
                                 !m_bDebugInfo);
    }
    return 1;
}

void Zam_CPropTarget::OnCodeChanged(QListWidgetItem* item) {
    if (m_bFilling) return;
    m_bFilling = true;
    // At most one code type is chosen.
    if (item->checkState() == Qt::Checked)
        for (int i = 0; i < m_pCodes->count(); ++i)
            if (m_pCodes->item(i) != item) m_pCodes->item(i)->setCheckState(Qt::Unchecked);
    m_bFilling = false;
    if (!IsTicCodeChecked())
        DisableDebugInfo();
    else if (!IsPageLocked() && HasDebuggablePrograms()) {
        if (!m_bDebugInfo) m_pDebugInfo->setEnabled(true);
        m_pDebugPrograms->setEnabled(true);
    }
    SetDataModified(1);
}

int Zam_CPropTarget::OnApply() {
    Ruk_CTResourceProperties* properties = m_pResource ? m_pResource->GetPropertiesRow() : nullptr;
    if (!properties) return 1;
    m_nSelectedScope = m_pScope->currentIndex();
    m_SelectedCodes.clear();
    for (int i = 0; i < m_pCodes->count(); ++i)
        if (m_pCodes->item(i)->checkState() == Qt::Checked)
            m_SelectedCodes.push_back(static_cast<uint16_t>(m_pCodes->item(i)->data(Qt::UserRole).toInt()));
    if ((m_pSimulation->isChecked() ? 1 : 0) != properties->m_SimulationCode ||
        (m_pEmbedTable->isChecked() ? 1 : 0) != properties->m_EmbedTable ||
        m_nSelectedScope != properties->m_TypeEmbedSource)
        SetDataModified(1);
    return 1;
}

int Zam_CPropTarget::SaveData() {
    Ruk_CTResourceProperties* properties = m_pResource ? m_pResource->GetPropertiesRow() : nullptr;
    if (!properties) return 0;
    properties->m_SimulationCode = m_pSimulation->isChecked() ? 1 : 0;
    properties->m_EmbedTable = m_pEmbedTable->isChecked() ? 1 : 0;
    properties->m_EmbedSource = m_pEmbedSource->isChecked() ? 1 : 0;
    properties->m_TypeEmbedSource = m_nSelectedScope < 0 ? 2 : m_nSelectedScope;
    m_pResource->SetGenerateDebugInfo(m_bDebugInfo);
    for (Zam_CProgram* program : TextPrograms(m_pResource))
        for (const Zam_SDebugInfoProgram& copy : m_Copies)
            if (copy.reference == program->GetReference()) {
                program->SetDirtyFlag(1);
                program->SetGenerateDebugInfo(copy.debugInfo);
            }
    m_pResource->SetDirtyFlag(1);
    if (m_SelectedCodes != m_pResource->GetTypeCodes()) {
        m_pResource->GetTypeCodes() = m_SelectedCodes;
        m_pResource->SetTypeCodesChanged(1);
    }
    if (Zam_CDocArchitecture* document = FindArchitectureDocument()) document->SetModifiedFlag(1);
    RemoveUndebuggedBreakpoints();
    return 1;
}

void Zam_CPropTarget::RemoveUndebuggedBreakpoints() { Zam_RemoveUndebuggedBreakpoints(m_pResource); }
