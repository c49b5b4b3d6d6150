/*
 * Lets the user pick a configuration's target and its memory size from two tabs built on one base
 * class, which leaves the configuration, the locks and the first memory size to virtual methods.
 * OnInitDialog fills the list and finds the initial target, OnTargetSelected and OnKillActive
 * record the choice in the page, CheckData asks the hook and the data server, and SaveData writes
 * the database, the model, the target row and the project in that order. Target rows belong to the
 * project's list, so OnElementReplaced drops the pointers and finds the choice again by its
 * reference.
 */
#include "workbench/dialogs/Zam_CPropTargetOpt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "workbench/shell/Zam_QtText.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/Qesh/Qesh.h"
#include "platform/Vok/Vok.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CProperties.h"
#include "workbench/views/Zam_DocText.h"

namespace {

constexpr int kFeatureOptCode = 5;

}  // namespace

// ---------------------------------------------------------------------------
// The choice of target and memory size

Zam_CPropTargetChoice::Zam_CPropTargetChoice(const QString& title) : Zam_CPropertyPage(title) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pTargets = new QComboBox(this);
    m_pTargets->setObjectName("ZamTargetList");
    auto* help = new QPushButton("Help", this);
    help->setEnabled(false);  // no help file is installed
    auto* row = new QHBoxLayout;
    row->addWidget(m_pTargets, 1);
    row->addWidget(help);
    form->addRow("Target:", row);
    m_pDescription = new QLabel(this);
    m_pDescription->setObjectName("ZamTargetDescription");
    form->addRow(m_pDescription);
    layout->addLayout(form);
    auto* options = new QGroupBox("Target Options", this);
    auto* optionsForm = new QFormLayout(options);
    m_pMemorySize = new QLineEdit(options);
    m_pMemorySize->setObjectName("ZamTargetMemorySize");
    // The validator admits 0 to 2147483647, which is wider than the sizes accepted; OnKillActive
    // checks the real range of 1024 to 1048576.
    m_pMemorySize->setValidator(new QIntValidator(0, 0x7FFFFFFF, m_pMemorySize));
    optionsForm->addRow("&Memory size for temporary variables:", m_pMemorySize);
    auto* note = new QLabel("The following options apply to all resources in the project having the same target.",
                            options);
    note->setWordWrap(true);
    optionsForm->addRow(note);
    layout->addWidget(options);
    m_pExtra = new QWidget(this);
    new QVBoxLayout(m_pExtra);
    m_pExtra->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pExtra);
    layout->addStretch();
    // activated is emitted for the user's choices only, so the setCurrentIndex calls below neither
    // set m_pNewTarget nor close the wiring window.
    connect(m_pTargets, &QComboBox::activated, this, &Zam_CPropTargetChoice::OnTargetSelected);
}

// Null without a configuration as well as without a project, so a caller that tests the project
// needs no second test for the configuration.
Zam_CProject* Zam_CPropTargetChoice::Project() {
    Zam_CConfiguration* configuration = Configuration();
    return configuration ? configuration->GetProject() : nullptr;
}

// The search runs once and its result is kept, a null one included; m_bInitialFound tells
// "searched, none found" from "not searched yet". The flag is set only after a configuration and a
// project exist, so a call made too early is repeated later. OnElementReplaced resets it.
Ruk_CTTarget* Zam_CPropTargetChoice::InitialTarget() {
    if (m_bInitialFound) return m_pInitialTarget;
    Zam_CConfiguration* configuration = Configuration();
    Zam_CProject* project = Project();
    if (!configuration || !project) return nullptr;
    m_bInitialFound = 1;
    // The last row of the list that the configuration refers to.
    Ruk_CObList& targets = project->GetTargets();
    for (size_t i = 0; i < targets.GetCount(); ++i)
        if (auto* target = targets.GetAt<Ruk_CTTarget>(i); target && target->m_RefTarget == configuration->GetTargetRef())
            m_pInitialTarget = target;
    return m_pInitialTarget;
}

// Reads the kept pointers without searching, so the answer is 0 until InitialTarget() has run and
// found a row.
int32_t Zam_CPropTargetChoice::GetSelectedTargetRef() const {
    if (m_pNewTarget) return m_pNewTarget->m_RefTarget;
    return m_pInitialTarget ? m_pInitialTarget->m_RefTarget : 0;
}

void Zam_CPropTargetChoice::ShowDescription(const Ruk_CTTarget* target) {
    if (target) m_pDescription->setText(zam_qttext::Db(target->m_SingleTextLine));
}

void Zam_CPropTargetChoice::OnInitDialog() {
    Zam_CProject* project = Project();
    if (!project) return;
    Ruk_CTTarget* initial = InitialTarget();
    Ruk_CObList& targets = project->GetTargets();
    m_pTargets->clear();
    // Each item carries its row's index in the project's list, because null rows are skipped and
    // the two numberings can differ. With the rows A, null, B the item for B is number 1 but
    // carries 2.
    for (size_t i = 0; i < targets.GetCount(); ++i)
        if (auto* target = targets.GetAt<Ruk_CTTarget>(i))
            m_pTargets->addItem(zam_qttext::Db(target->m_Name), QVariant::fromValue<qulonglong>(i));
    // Adding the first item to an empty combo box makes it current, so the selection is cleared to
    // leave the list blank when no initial target exists.
    m_pTargets->setCurrentIndex(-1);
    for (int i = 0; i < m_pTargets->count(); ++i)
        if (targets.GetAt<Ruk_CTTarget>(m_pTargets->itemData(i).toULongLong()) == initial) m_pTargets->setCurrentIndex(i);
    if (initial) {
        ShowDescription(initial);
        OnSelected(initial);
    } else {
        OnNoInitialTarget();
    }
    // All three values start equal, which is how OnKillActive and SaveData recognise an untouched
    // size. Without an initial target the size is 0, and as long as it stays 0 the range check is
    // not applied.
    m_lMemoryAtInit = m_lMemoryAtLeave = m_lMemory = initial ? InitialMemory() : 0;
    m_pMemorySize->setText(QString::number(m_lMemory));
    m_pMemorySize->setEnabled(!IsMemoryLocked());
    m_pTargets->setEnabled(!IsListLocked());
}

void Zam_CPropTargetChoice::OnElementReplaced() {
    // The rows held may be gone with the project's former lists: only
    // references are carried over.
    const int32_t chosen = m_lNewTargetRef;
    // The size, the choice and the modified flag are taken before OnInitDialog and
    // OnTargetSelected overwrite them.
    const int32_t memory = m_lMemory;
    const int modified = IsDataModified();
    m_bInitialFound = 0;
    m_pInitialTarget = nullptr;
    m_pNewTarget = nullptr;
    m_lNewTargetRef = 0;
    if (!WasDisplayed()) return;
    OnInitDialog();
    if (chosen != 0 && chosen != GetSelectedTargetRef()) {
        for (int i = 0; i < m_pTargets->count(); ++i) {
            Zam_CProject* project = Project();
            auto* target = project ? project->GetTargets().GetAt<Ruk_CTTarget>(m_pTargets->itemData(i).toULongLong())
                                   : nullptr;
            if (target && target->m_RefTarget == chosen) {
                m_pTargets->setCurrentIndex(i);
                // Called by hand, since setCurrentIndex does not emit activated.
                OnTargetSelected(i);
                break;
            }
        }
    }
    // Restored after the selection, which has put the target's own m_SM here. The baseline
    // m_lMemoryAtInit stays the freshly read one, so a size changed earlier still counts as
    // changed.
    m_lMemory = memory;
    m_pMemorySize->setText(QString::number(m_lMemory));
    // Comes last because OnTargetSelected may have set the flag itself.
    SetDataModified(modified);
}

void Zam_CPropTargetChoice::OnTargetSelected(int index) {
    Zam_CProject* project = Project();
    if (!project || index < 0) return;
    // The wiring window's changes are written before another target may
    // take the wired devices away.
    if (const auto& close = Zam_GetPropertyEnvironment().saveAndCloseIOWiring) close();
    m_pNewTarget = project->GetTargets().GetAt<Ruk_CTTarget>(m_pTargets->itemData(index).toULongLong());
    if (!m_pNewTarget) return;
    m_lNewTargetRef = m_pNewTarget->m_RefTarget;
    if (m_pInitialTarget && m_pNewTarget->m_RefTarget != m_pInitialTarget->m_RefTarget) SetDataModified(1);
    OnSelected(m_pNewTarget);
    // The new target's size replaces the one shown and becomes the new baseline. If 8192 was
    // entered and the chosen row has 4096, the field returns to 4096 and counts as unchanged.
    m_lMemoryAtInit = m_lMemoryAtLeave = m_lMemory = m_pNewTarget->m_SM;
    m_pMemorySize->setText(QString::number(m_lMemory));
}

// Takes the size from the field and returns 0 when a changed size is out of range. Text that is no
// number, such as an empty field, keeps the former size. Starting from 4096, an entry of 512 gives
// the message and 0, while 1024 is accepted and marks the page modified. A size equal to the
// baseline is not checked, so a stored value outside the range does not hold the user on the page.
int Zam_CPropTargetChoice::OnKillActive() {
    bool ok = false;
    const int32_t value = m_pMemorySize->text().toInt(&ok);
    if (ok) m_lMemory = value;
    m_lMemoryAtLeave = m_lMemory;
    if (m_lMemoryAtLeave != m_lMemoryAtInit) {
        if (m_lMemoryAtLeave < kMinMemorySize || m_lMemoryAtLeave > kMaxMemorySize) {
            Zam_DlgMessage(Zam_FormatDocString(ZAM_IDS_DLG_MEMORY_SIZE_RANGE,
                                               {std::to_string(kMinMemorySize), std::to_string(kMaxMemorySize)}),
                           plat::usermsg::MB_OK);
            return 0;
        }
        SetDataModified(1);
    }
    return 1;
}

// Returns 1 when there is no change to ask about. Otherwise the hook comes first and refuses with
// any value but 0; the data server must then answer exactly 1, and having no server counts as a
// refusal.
int Zam_CPropTargetChoice::CheckData() {
    Zam_CConfiguration* configuration = Configuration();
    if (!configuration || !m_pNewTarget || !m_pInitialTarget || m_pNewTarget->m_RefTarget == configuration->GetTargetRef())
        return 1;
    if (ProHookBeforeTargetChange(configuration->GetName().c_str(), m_pInitialTarget->m_Name.c_str(),
                                  m_pNewTarget->m_Name.c_str()) != 0)
        return 0;
    Ruk_CDataServer* server = Project() ? Project()->GetDataServer() : nullptr;
    return server && server->DsCanModifyTarget(configuration->GetReference(), m_pNewTarget->m_RefTarget,
                                               m_nDeleteDeviceInstances, m_nKeepConnections) == 1
               ? 1
               : 0;
}

int Zam_CPropTargetChoice::SaveData() {
    Zam_CConfiguration* configuration = Configuration();
    Zam_CProject* project = Project();
    if (!configuration || !project) return 0;
    Zam_CDocArchitecture* document = FindArchitectureDocument();
    // Worked out before SetTargetRef below, after which the two references would be equal and the
    // cleaning and saving would be skipped.
    const bool targetChanged = m_pNewTarget && m_pNewTarget->m_RefTarget != configuration->GetTargetRef();
    // The database first: when it refuses the new target, the model, the
    // project's files and the target rows stay as they were.
    if (targetChanged) {
        const bool stored = configuration->GetReference() != 0;
        // A configuration with reference 0 has no row yet. The Target tab still makes the database
        // call for it, whereas the Hardware tab changes only the model.
        if ((stored || ModifiesUnstoredConfiguration()) &&
            !configuration->ModifyTargetSave(project->GetDataServer(), m_pNewTarget->m_RefTarget,
                                             m_nDeleteDeviceInstances, m_nKeepConnections))
            return 0;
        configuration->SetTargetRef(m_pNewTarget->m_RefTarget);
    }
    // Without this test, merely confirming the Hardware tab could write the configuration's own
    // size into a target row that holds another one, since that tab starts from the
    // configuration's value and not from m_SM.
    if (m_lMemory != m_lMemoryAtInit || m_pNewTarget) {
        Ruk_CTTarget* target = m_pNewTarget ? m_pNewTarget : m_pInitialTarget;
        // A newly chosen target whose size was left alone already has this value, so the hook is
        // not called for it.
        if (target && target->m_SM != m_lMemory) {
            const int32_t former = m_lMemoryAtInit;
            target->m_SM = m_lMemory;
            if (document) document->SetModifiedFlag(1);
            configuration->SetSmValue(m_lMemory);
            ProHookAfterSmChange(target->m_Name.c_str(), target->m_RefTarget, former, m_lMemory);
        }
    }
    bool saved = true;
    if (targetChanged) {
        Zam_CWaitCursor wait;
        project->Clean();
        if (const auto& clear = Zam_GetPropertyEnvironment().clearOutput) clear();
        if (document) document->SetModifiedFlag(1);
        // Marked before the save, so that the project is still modified if the save is not kept.
        project->SetModified(1);
        // Asked nothing, the save answers IDCANCEL only when it was not kept.
        saved = project->SaveProject(0, 1, 0, 1, 1, nullptr) != plat::usermsg::IDCANCEL;
        if (document) document->RedrawAllViews();
    }
    // Runs after every write that the database did not refuse, even if the target is unchanged or
    // the project was not saved.
    AfterSave();
    // Can be true only after a target change, so m_pNewTarget is not null in the message.
    if (!saved) {
        // The configuration has its new target; the project stays modified
        // until a save is kept.
        Zam_DlgMessage("The configuration " + configuration->GetName() + " now has the target " +
                           m_pNewTarget->m_Name +
                           ", but the project could not be saved. Save it again once the cause is removed.",
                       plat::usermsg::MB_OK | plat::usermsg::MB_ICONERROR);
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The resource's Target tab

Zam_CPropTargetOpt::Zam_CPropTargetOpt(Zam_CProjectElement* element)
    : Zam_CPropTargetChoice("Target"), m_pResource(dynamic_cast<Zam_CResource*>(element)) {
    setObjectName("ZamPropTarget");
}

// Falls back on the sheet's element when the constructor was given no resource. The result is null
// unless the resource's direct parent is a configuration.
Zam_CConfiguration* Zam_CPropTargetOpt::Configuration() {
    if (!m_pResource) m_pResource = dynamic_cast<Zam_CResource*>(GetElement());
    return m_pResource ? dynamic_cast<Zam_CConfiguration*>(m_pResource->GetParent()) : nullptr;
}

// Answers for the initial target, not for a row picked since; a picked row is reported to the
// sheet by UpdateOptCodeFlag.
int Zam_CPropTargetOpt::IsSelectedTargetOptCode() {
    Ruk_CTTarget* initial = InitialTarget();
    return initial && initial->m_TargetFeatures.IsFeature(kFeatureOptCode) ? 1 : 0;
}

int Zam_CPropTargetOpt::IsMemoryLocked() {
    return (m_pResource && m_pResource->IsLockedByUser()) || IsWorkbenchBusy() || IsOpenProjectReadOnly();
}

// Stricter than the memory lock: in single resource mode the list is disabled while the memory
// size can still be edited. The callback is optional and its absence means the mode is off.
int Zam_CPropTargetOpt::IsListLocked() {
    const auto& singleResource = Zam_GetPropertyEnvironment().isSingleResourceMode;
    return IsMemoryLocked() || (singleResource && singleResource());
}

// Uses the kept pointer, so InitialTarget() must have run before, as it has in OnInitDialog.
int32_t Zam_CPropTargetOpt::InitialMemory() { return m_pInitialTarget ? m_pInitialTarget->m_SM : 0; }

// Called for the initial target while the page opens and for each row picked later. The base shows
// the description only in the first case, so a picked row's text is set here. Project() is not
// tested because both callers have done so.
void Zam_CPropTargetOpt::OnSelected(Ruk_CTTarget* target) {
    // A new target's description is shown when it has type codes.
    if (target != m_pInitialTarget) {
        Ruk_CObList& codes = Project()->GetTypeCodes();
        for (size_t i = 0; i < codes.GetCount(); ++i)
            if (auto* code = codes.GetAt<Ruk_CQCodeForAllTargets>(i); code && code->m_RefTarget == target->m_RefTarget) {
                ShowDescription(target);
                break;
            }
    }
    UpdateOptCodeFlag(target);
}

// Sheets of another class are passed over; a null target reports 0.
void Zam_CPropTargetOpt::UpdateOptCodeFlag(const Ruk_CTTarget* target) {
    if (auto* sheet = dynamic_cast<Zam_CProperties*>(GetSheet()))
        sheet->SetOptCodeSupported(target && target->m_TargetFeatures.IsFeature(kFeatureOptCode) ? 1 : 0);
}

// Opening the page changes nothing: the breakpoints that the target cannot
// keep are removed when the page is written.
void Zam_CPropTargetOpt::AfterSave() { RemoveUndebuggedBreakpoints(); }

void Zam_CPropTargetOpt::RemoveUndebuggedBreakpoints() { Zam_RemoveUndebuggedBreakpoints(m_pResource); }

void Zam_RemoveUndebuggedBreakpoints(Zam_CResource* resource) {
    Zam_CConfiguration* configuration = resource ? resource->GetConfiguration() : nullptr;
    Zam_CProject* project = resource ? resource->GetProject() : nullptr;
    Zam_CStepDebug* debug = project ? project->GetStepDebug() : nullptr;
    if (!configuration || !debug) return;
    std::vector<Zam_CProjectElement*> programs;
    resource->FindAllElementsOfType(ZAM_TYPE_PROGRAM, &programs);
    for (Zam_CProjectElement* element : programs) {
        auto* program = dynamic_cast<Zam_CProgram*>(element);
        // Languages 2, 3 and 4 go on to the removal. A program of language 3 without debug
        // information loses its breakpoints, one with it keeps them, and a program of language 5
        // is left alone whatever its flag says.
        if (!program || !Zam_IsTextLanguage(program->GetLanguage()) || program->GetGenerateDebugInfo()) continue;
        Zam_SBreakPoint pattern;
        pattern.lConfigRef = configuration->GetReference();
        pattern.lResourceRef = resource->GetReference();
        pattern.lPOURef = program->GetReference();
        debug->RemoveBreakpoint(pattern);
    }
}

// ---------------------------------------------------------------------------
// The configuration's Hardware tab

Zam_CPropConfHardware::Zam_CPropConfHardware() : Zam_CPropTargetChoice("Hardware") {
    setObjectName("ZamPropHardware");
    // m_pExtra and its layout exist by now because the base constructor has run.
    m_pAdvanced = new QCheckBox("Download advanced options features", m_pExtra);
    m_pAdvanced->setObjectName("ZamHardwareAdvanced");
    m_pExtra->layout()->addWidget(m_pAdvanced);
}

Zam_CConfiguration* Zam_CPropConfHardware::Configuration() { return dynamic_cast<Zam_CConfiguration*>(GetElement()); }

// A password lock counts only together with a read-only element; a user's lock or a busy workbench
// is enough alone.
int Zam_CPropConfHardware::IsMemoryLocked() {
    return IsElementLockedByUser() || IsWorkbenchBusy() || (IsElementLockedByPassword() && IsElementReadOnly());
}

// The size comes from the configuration here, whereas the Target tab takes it from the target row.
int32_t Zam_CPropConfHardware::InitialMemory() { return Configuration() ? Configuration()->GetSmValue() : 0; }

void Zam_CPropConfHardware::OnSelected(Ruk_CTTarget* target) { ShowDescription(target); }

// Changes the model as soon as the page opens, without waiting for OK. The initial target stays
// null, as the search has already been recorded.
void Zam_CPropConfHardware::OnNoInitialTarget() {
    // A configuration without a known target gets the first of the list.
    Zam_CConfiguration* configuration = Configuration();
    Ruk_CTTarget* first = Project()->GetTargets().GetAt<Ruk_CTTarget>(0);
    if (!configuration || !first) return;
    m_pTargets->setCurrentIndex(0);
    configuration->SetTargetRef(first->m_RefTarget);
    // The networks belong to the former reference, so they are emptied even when there is no data
    // server to supply new ones.
    configuration->GetTargetNetworks().RemoveAll();
    if (Ruk_CDataServer* server = Project()->GetDataServer())
        server->DsGetNetworkForTarget(configuration->GetTargetNetworks(), first->m_RefTarget);
    ShowDescription(first);
}

void Zam_CPropConfHardware::OnInitDialog() {
    Zam_CPropTargetChoice::OnInitDialog();
    // The check box needs both the loaded hooks module and the advanced option; otherwise it stays
    // hidden and its enabled state is not touched.
    const bool advanced = ProHookEnhancedIsLoaded() != 0 && ZAM_QESH(QeshIsAdvancedOptions) != 0;
    m_pAdvanced->setVisible(advanced);
    if (advanced) m_pAdvanced->setEnabled(!IsListLocked());
}
