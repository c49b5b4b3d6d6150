/*
 * Edits the code generation settings of one program and keeps its resource's debug flag in step.
 * OnInitDialog finds the program and fills the controls, UpdateControls decides which of them show
 * and accept input, and OnApply writes the values back through SetDebugInfo. The program pointer
 * stays null when the sheet's element is not a program, and the page then writes nothing.
 */
#include "workbench/dialogs/Zam_CPropCodeGeneration.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

constexpr int kSectionFunctions = 2;
constexpr int kSectionFunctionBlocks = 3;

// Marks `element` as changed in its properties.
void MarkPropertiesChanged(Zam_CProjectElement* element) {
    // Both the dirty flag and the state are set, for a program and for a resource alike.
    element->SetDirtyFlag(1);
    element->SetState(ZAM_STATE_PROPERTIES_CHANGED);
}

}  // namespace

Zam_CPropCodeGeneration::Zam_CPropCodeGeneration() : Zam_CPropertyPage("Code Generation") {
    setObjectName("ZamPropCodeGeneration");
    auto* layout = new QVBoxLayout(this);
    m_pDebugInfo = new QCheckBox("Generate debug information", this);
    m_pDebugInfo->setObjectName("ZamCodeGenDebugInfo");
    m_pSymbMon = new QCheckBox("Generate symbols monitoring information", this);
    m_pSymbMon->setObjectName("ZamCodeGenSymbMon");
    layout->addWidget(m_pDebugInfo);
    layout->addWidget(m_pSymbMon);
    auto* row = new QHBoxLayout;
    m_pExtraLabel = new QLabel("Instance Symbols Extra Bytes:", this);
    m_pExtraBytes = new QSpinBox(this);
    m_pExtraBytes->setObjectName("ZamCodeGenExtraBytes");
    // The range has to come before the value: a new spin box stops at 99 and would clamp a larger
    // default.
    m_pExtraBytes->setRange(0, kMaxExtraBytes);
    m_pExtraBytes->setValue(Zam_CProgram::m_lDefaultSymbMonExtraBytes);
    row->addWidget(m_pExtraLabel);
    row->addWidget(m_pExtraBytes);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    // The signal is clicked, which setChecked does not emit, so OnInitDialog has to call
    // UpdateControls itself after filling the boxes.
    connect(m_pSymbMon, &QCheckBox::clicked, this, [this] { UpdateControls(); });
}

void Zam_CPropCodeGeneration::OnInitDialog() {
    m_pProgram = dynamic_cast<Zam_CProgram*>(GetElement());
    if (!m_pProgram) return;
    m_pDebugInfo->setChecked(m_pProgram->GetGenerateDebugInfo() != 0);
    m_pSymbMon->setChecked(m_pProgram->GetGenerateSymbMon() != 0);
    m_pExtraBytes->setValue(m_pProgram->GetSymbMonExtraBytes());
    UpdateControls();
}

// Applies the same language range and locks as UpdateControls does to the debug box, but without a
// page: the caller supplies the read-only and busy states. A change to one rule belongs in both
// places.
int Zam_CPropCodeGeneration::IsDebugInfoEditable(Zam_CProgram& program, int projectReadOnly, int busy) {
    const int32_t language = program.GetLanguage();
    if (language < 2 || language > 4) return 0;
    const bool readOnly = program.IsLocked() || program.IsLockedByPassword() || program.IsLockedByUser() ||
                          busy || projectReadOnly || program.IsReadOnly(0) || program.IsTargetVelmora3();
    return readOnly ? 0 : 1;
}

void Zam_CPropCodeGeneration::UpdateControls() {
    if (!m_pProgram) return;
    const bool readOnly = IsElementLocked() || IsElementLockedByPassword() || IsElementLockedByUser() ||
                          IsWorkbenchBusy() || IsOpenProjectReadOnly() || m_pProgram->IsReadOnly(0) ||
                          IsElementTargetVelmora3();
    const int32_t language = m_pProgram->GetLanguage();
    const int section = m_pProgram->GetSection();
    m_pDebugInfo->setEnabled(language >= 2 && language <= 4 && !readOnly);
    // Language 4 offers monitoring, and language 5 only when its kind is 0; functions are excluded
    // in both cases. The extra bytes need a function block as well. So language 4 in section 3
    // shows everything, language 4 in section 2 hides the monitoring controls, and language 3
    // leaves just the debug box usable.
    const bool monitoring =
        (language == 4 || (language == 5 && m_pProgram->GetIEC61499Kind() == 0)) && section != kSectionFunctions;
    m_pSymbMon->setVisible(monitoring);
    m_pSymbMon->setEnabled(monitoring && !readOnly);
    const bool extra = monitoring && section == kSectionFunctionBlocks;
    m_pExtraLabel->setVisible(extra);
    m_pExtraBytes->setVisible(extra);
    m_pExtraLabel->setEnabled(extra && !readOnly && m_pSymbMon->isChecked());
    m_pExtraBytes->setEnabled(extra && !readOnly && m_pSymbMon->isChecked());
}

int Zam_CPropCodeGeneration::OnApply() {
    if (!m_pProgram) return 1;
    m_pProgram->IsGenerateSymbMon(m_pSymbMon->isChecked() ? 1 : 0);
    m_pProgram->SetSymbMonExtraBytes(m_pExtraBytes->value());
    // This comes last because SetDebugInfo asks the program whether it is modified, which should
    // happen after the other two values are handed over.
    SetDebugInfo(*m_pProgram, m_pDebugInfo->isChecked() ? 1 : 0, FindArchitectureDocument());
    return 1;
}

void Zam_CPropCodeGeneration::SetDebugInfo(Zam_CProgram& program, int debugInfo, Zam_CDocArchitecture* document) {
    if (debugInfo != program.GetGenerateDebugInfo()) {
        // The new flag must be stored before the search below, which reads this program again
        // among the resource's programs.
        program.SetGenerateDebugInfo(debugInfo);
        MarkPropertiesChanged(&program);
    }
    if (program.IsModified() && document) document->SetModifiedFlag(1);
    // The resource's flag follows its programs.
    auto* resource = dynamic_cast<Zam_CResource*>(program.GetProtectedParent());
    if (!resource) return;
    // One debugged program is enough to set the resource's flag, so the search runs only when this
    // one is switched off. With programs A=1 and B=0, clearing A finds none left and the resource
    // goes from 1 to 0; with B=1 it stays at 1 and is not marked.
    bool anyDebugged = debugInfo != 0;
    if (!anyDebugged) {
        std::vector<Zam_CProjectElement*> programs;
        resource->FindAllElementsOfType(ZAM_TYPE_PROGRAM, &programs);
        for (Zam_CProjectElement* element : programs)
            if (auto* other = dynamic_cast<Zam_CProgram*>(element); other && other->GetGenerateDebugInfo())
                anyDebugged = true;
    }
    if ((anyDebugged ? 1 : 0) != resource->GetGenerateDebugInfo()) {
        resource->SetGenerateDebugInfo(anyDebugged ? 1 : 0);
        MarkPropertiesChanged(resource);
        if (document) document->SetModifiedFlag(1);
    }
}
