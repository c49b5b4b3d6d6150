#include "workbench/dialogs/Zam_CPropSettings.h"
#include "workbench/shell/Zam_QtText.h"
#include "platform/codepage/QtEditGuard.h"
#include "workbench/dialogs/Zam_CDlgResourceOptions.h"
#include "workbench/dialogs/Zam_DlgText.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace {

QLineEdit* NumberEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new QIntValidator(edit));
    return edit;
}

}  // namespace

Zam_CPropSettings::Zam_CPropSettings() : Zam_CPropertyPage("Settings") {
    setObjectName("ZamPropSettings");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pTrigCycles = new QCheckBox("Trigger cycles", this);
    m_pTrigCycles->setObjectName("ZamSettingsTrigger");
    form->addRow(m_pTrigCycles);
    m_pCyTiming = NumberEdit(this, "ZamSettingsCycleTime");
    form->addRow("Cycle Timing (ms):", m_pCyTiming);
    m_pDeErrors = new QCheckBox("Detect errors", this);
    m_pDeErrors->setObjectName("ZamSettingsDetect");
    form->addRow(m_pDeErrors);
    m_pNbStErrors = NumberEdit(this, "ZamSettingsStoredErrors");
    form->addRow("Nb of stored errors:", m_pNbStErrors);
    layout->addLayout(form);
    auto* mode = new QGroupBox("Execution mode", this);
    auto* modeLayout = new QVBoxLayout(mode);
    m_pCycleToCycle = new QRadioButton("Cycle to cycle", mode);
    m_pCycleToCycle->setObjectName("ZamSettingsCycleToCycle");
    m_pRealTime = new QRadioButton("Real time", mode);
    m_pRealTime->setObjectName("ZamSettingsRealTime");
    modeLayout->addWidget(m_pCycleToCycle);
    modeLayout->addWidget(m_pRealTime);
    layout->addWidget(mode);
    auto* retain = new QFormLayout;
    m_pMemRetain = new QLineEdit(this);
    plat::codepage::Guard(m_pMemRetain);  // a database text
    m_pMemRetain->setObjectName("ZamSettingsRetain");
    retain->addRow("Memory for Retain:", m_pMemRetain);
    layout->addLayout(retain);
    auto* advanced = new QPushButton("Advanced", this);
    advanced->setObjectName("ZamSettingsAdvanced");
    layout->addWidget(advanced, 0, Qt::AlignLeft);
    // The dialog edits the row itself.
    connect(advanced, &QPushButton::clicked, this, [this] {
        if (!m_pRow) return;
        Zam_CDlgAdvancedSettings dialog(m_pRow, this);
        dialog.exec();
    });
    layout->addStretch();
    connect(m_pTrigCycles, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    connect(m_pDeErrors, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
}

int Zam_CPropSettings::IsPageLocked() {
    return (m_pResource && m_pResource->IsLockedByUser()) || IsWorkbenchBusy() || IsOpenProjectReadOnly();
}

void Zam_CPropSettings::UpdateEnabling() {
    const bool locked = IsPageLocked();
    for (QWidget* control : std::initializer_list<QWidget*>{m_pTrigCycles, m_pDeErrors, m_pMemRetain,
                                                             m_pCycleToCycle, m_pRealTime})
        control->setEnabled(!locked);
    m_pCyTiming->setEnabled(!locked && m_pTrigCycles->isChecked());
    m_pNbStErrors->setEnabled(!locked && m_pDeErrors->isChecked());
}

void Zam_CPropSettings::OnInitDialog() {
    m_pResource = dynamic_cast<Zam_CResource*>(GetElement());
    m_pRow = m_pResource ? m_pResource->GetPropertiesRow() : nullptr;
    if (!m_pRow) return;
    m_Values = {m_pRow->m_TrigCycles, m_pRow->m_CyTiming, m_pRow->m_DeErrors,
                m_pRow->m_NbStErrors, m_pRow->m_ExecMode, m_pRow->m_MemRetain};
    m_pTrigCycles->setChecked(m_Values.trigCycles != 0);
    m_pCyTiming->setText(QString::number(m_Values.cyTiming));
    m_pDeErrors->setChecked(m_Values.deErrors != 0);
    m_pNbStErrors->setText(QString::number(m_Values.nbStErrors));
    m_pCycleToCycle->setChecked(m_Values.execMode == 0);
    m_pRealTime->setChecked(m_Values.execMode == 1);
    m_pMemRetain->setText(zam_qttext::Db(m_Values.memRetain));
    UpdateEnabling();
}

int Zam_CPropSettings::OnSetActive() {
    UpdateEnabling();
    return 1;
}

int Zam_CPropSettings::OnKillActive() {
    for (QLineEdit* edit : {m_pCyTiming, m_pNbStErrors}) {
        bool ok = false;
        edit->text().toInt(&ok);
        if (ok) continue;
        Zam_DlgMessage(Zam_GetDocString(ZAM_IDS_DLG_ENTER_INTEGER),
                       plat::usermsg::MB_OK | plat::usermsg::MB_ICONEXCLAMATION);
        edit->setFocus();
        edit->selectAll();
        return 0;
    }
    return 1;
}

Zam_CPropSettings::Values Zam_CPropSettings::FromControls() const {
    Values values = m_Values;
    values.trigCycles = m_pTrigCycles->isChecked() ? 1 : 0;
    values.deErrors = m_pDeErrors->isChecked() ? 1 : 0;
    bool ok = false;
    if (const int32_t time = m_pCyTiming->text().toInt(&ok); ok) values.cyTiming = time;
    if (const int32_t errors = m_pNbStErrors->text().toInt(&ok); ok) values.nbStErrors = errors;
    values.execMode = m_pCycleToCycle->isChecked() ? 0 : m_pRealTime->isChecked() ? 1 : m_Values.execMode;
    values.memRetain = zam_qttext::DbBytes(m_pMemRetain->text());
    return values;
}

int Zam_CPropSettings::OnApply() {
    if (m_pRow && !(FromControls() == m_Values)) SetDataModified(1);
    return 1;
}

int Zam_CPropSettings::SaveData() {
    if (!m_pRow) return 0;
    const Values values = FromControls();
    m_pRow->m_TrigCycles = values.trigCycles;
    m_pRow->m_CyTiming = values.cyTiming;
    m_pRow->m_DeErrors = values.deErrors;
    m_pRow->m_NbStErrors = values.nbStErrors;
    m_pRow->m_ExecMode = values.execMode;
    m_pRow->m_MemRetain = values.memRetain;
    m_Values = values;
    m_pResource->SetDirtyFlag(1);
    if (Zam_CDocArchitecture* document = FindArchitectureDocument()) document->SetModifiedFlag(1);
    return 1;
}
