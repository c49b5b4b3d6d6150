#include "workbench/dialogs/Zam_CDlgResourceOptions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "workbench/shell/Zam_QtText.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "workbench/dialogs/Zam_CPropertySheet.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace {

QDialogButtonBox* AddButtons(QDialog* dialog, QLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         dialog);
    // No help file is installed with the workbench.
    buttons->button(QDialogButtonBox::Help)->setEnabled(false);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

// The document modified and the sheet's element marked, its version-control
// state left as it is.
void MarkChanged(Zam_CPropertyPage* page) {
    if (!page) return;
    if (Zam_CDocArchitecture* document = page->FindArchitectureDocument()) document->SetModifiedFlag(1);
    if (Zam_CProjectElement* element = page->GetElement()) element->SetModified(1);
}

}  // namespace

int Zam_IsResourceOptionLocked(Zam_CPropertyPage& page) {
    Zam_CProjectElement* element = page.GetElement();
    return (element && element->IsLockedByUser()) || page.IsWorkbenchBusy() ||
           (element && element->IsProjectReadOnly());
}

// ---------------------------------------------------------------------------
// Advanced settings

Zam_CDlgAdvancedSettings::Zam_CDlgAdvancedSettings(Ruk_CTResourceProperties* row, Zam_CPropertyPage* page)
    : QDialog(page),
      m_properties(row),
      m_pPage(page),
      m_gain(row->m_SFCGain),
      m_offset(row->m_SFCOffset),
      m_codeSize(row->m_OnLineMemory),
      m_userVarSize(row->m_OnLineMemoryVariable) {
    setObjectName("ZamDlgAdvancedSettings");
    setWindowTitle("Advanced Settings");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pGain = new QSpinBox(this);
    m_pGain->setObjectName("ZamAdvancedGain");
    m_pOffset = new QSpinBox(this);
    m_pOffset->setObjectName("ZamAdvancedOffset");
    for (QSpinBox* spin : {m_pGain, m_pOffset}) spin->setRange(0, 32767);
    m_pCodeSize = new QLineEdit(this);
    m_pCodeSize->setObjectName("ZamAdvancedCodeSize");
    m_pUserVarSize = new QLineEdit(this);
    m_pUserVarSize->setObjectName("ZamAdvancedUserVarSize");
    for (QLineEdit* edit : {m_pCodeSize, m_pUserVarSize}) edit->setValidator(new QIntValidator(0, 0x7FFFFFFF, edit));
    form->addRow("Gain factor:", m_pGain);
    form->addRow("Offset factor:", m_pOffset);
    form->addRow("Code size", m_pCodeSize);
    form->addRow("User variable size", m_pUserVarSize);
    layout->addLayout(form);
    QDialogButtonBox* buttons = AddButtons(this, layout);
    RestoreFactors();
    if (Zam_IsResourceOptionLocked(*page)) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_pGain, m_pOffset, m_pCodeSize, m_pUserVarSize,
                                                                buttons->button(QDialogButtonBox::Ok)})
            control->setEnabled(false);
    }
}

void Zam_CDlgAdvancedSettings::RestoreFactors() {
    m_gain = m_properties->m_SFCGain;
    m_offset = m_properties->m_SFCOffset;
    m_pGain->setValue(m_gain);
    m_pOffset->setValue(m_offset);
    m_pCodeSize->setText(QString::number(m_codeSize));
    m_pUserVarSize->setText(QString::number(m_userVarSize));
}

void Zam_CDlgAdvancedSettings::accept() {
    const int32_t gain = m_pGain->value();
    const int32_t offset = m_pOffset->value();
    const std::vector<std::string> defaults = {std::to_string(kDefaultGain), std::to_string(kDefaultOffset)};
    if (gain == 0 || offset == 0) {
        Zam_DlgMessage(Zam_FormatDocString(ZAM_IDS_DLG_SFC_LIMITS_NULL, defaults),
                       plat::usermsg::MB_OK | plat::usermsg::MB_ICONEXCLAMATION);
        RestoreFactors();
        return;
    }
    if ((gain < kDefaultGain || offset < kDefaultOffset) &&
        Zam_DlgMessage(Zam_FormatDocString(ZAM_IDS_DLG_SFC_LIMITS_LOW, defaults),
                       plat::usermsg::MB_OKCANCEL | plat::usermsg::MB_ICONEXCLAMATION) != plat::usermsg::IDOK) {
        RestoreFactors();
        return;
    }
    m_gain = gain;
    m_offset = offset;
    m_codeSize = m_pCodeSize->text().toInt();
    m_userVarSize = m_pUserVarSize->text().toInt();
    if (m_gain != m_properties->m_SFCGain || m_offset != m_properties->m_SFCOffset ||
        m_codeSize != m_properties->m_OnLineMemory || m_userVarSize != m_properties->m_OnLineMemoryVariable) {
        m_properties->m_SFCGain = m_gain;
        m_properties->m_SFCOffset = m_offset;
        m_properties->m_OnLineMemory = m_codeSize;
        m_properties->m_OnLineMemoryVariable = m_userVarSize;
        MarkChanged(m_pPage);
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Symbol table

Zam_CDlgSymbol::Zam_CDlgSymbol(Ruk_CTResourceProperties* row, Zam_CPropertyPage* page)
    : QDialog(page), m_properties(row), m_pPage(page), m_kind(row->m_TypeEmbedTable - 1) {
    setObjectName("ZamDlgSymbol");
    setWindowTitle("Build Symbol Table");
    auto* layout = new QVBoxLayout(this);
    m_pReduced = new QRadioButton("Reduced Table", this);
    m_pReduced->setObjectName("ZamSymbolReduced");
    m_pComplete = new QRadioButton("Complete Table", this);
    m_pComplete->setObjectName("ZamSymbolComplete");
    layout->addWidget(m_pReduced);
    layout->addWidget(m_pComplete);
    m_pReduced->setChecked(m_kind == 0);
    m_pComplete->setChecked(m_kind == 1);
    QDialogButtonBox* buttons = AddButtons(this, layout);
    if (Zam_IsResourceOptionLocked(*page))
        for (QWidget* control : std::initializer_list<QWidget*>{m_pReduced, m_pComplete,
                                                                buttons->button(QDialogButtonBox::Ok)})
            control->setEnabled(false);
}

void Zam_CDlgSymbol::accept() {
    if (m_pReduced->isChecked()) m_kind = 0;
    if (m_pComplete->isChecked()) m_kind = 1;
    if (m_kind + 1 != m_properties->m_TypeEmbedTable) {
        m_properties->m_TypeEmbedTable = m_kind + 1;
        MarkChanged(m_pPage);
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Debug information

Zam_CDlgDebugInfoPOUList::Zam_CDlgDebugInfoPOUList(std::vector<Zam_SDebugInfoProgram>& programs, QWidget* parent)
    : QDialog(parent), m_programs(programs) {
    setObjectName("ZamDlgDebugInfo");
    setWindowTitle("Debug Information");
    auto* layout = new QHBoxLayout(this);
    m_pList = new QListWidget(this);
    m_pList->setObjectName("ZamDebugInfoList");
    for (const Zam_SDebugInfoProgram& program : m_programs) {
        auto* item = new QListWidgetItem(zam_qttext::Db(program.name), m_pList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(program.debugInfo ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, program.reference);
    }
    layout->addWidget(m_pList, 1);
    auto* column = new QVBoxLayout;
    auto* all = new QPushButton("Select All", this);
    all->setObjectName("ZamDebugInfoAll");
    auto* none = new QPushButton("Unselect All", this);
    none->setObjectName("ZamDebugInfoNone");
    auto* toggle = new QPushButton("Toggle Select", this);
    toggle->setObjectName("ZamDebugInfoToggle");
    for (QPushButton* button : {all, none, toggle}) {
        button->setAutoDefault(false);
        column->addWidget(button);
    }
    column->addStretch();
    AddButtons(this, column);
    layout->addLayout(column);
    connect(all, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(toggle, &QPushButton::clicked, this, &Zam_CDlgDebugInfoPOUList::ToggleSelected);
}

void Zam_CDlgDebugInfoPOUList::CheckAll(bool checked) {
    for (int i = 0; i < m_pList->count(); ++i) m_pList->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void Zam_CDlgDebugInfoPOUList::ToggleSelected() {
    QListWidgetItem* item = m_pList->currentItem();
    if (!item || !item->isSelected()) {
        Zam_DlgMessage(Zam_GetDocString(ZAM_IDS_DLG_SELECT_POU), plat::usermsg::MB_OK);
        return;
    }
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void Zam_CDlgDebugInfoPOUList::accept() {
    for (int i = 0; i < m_pList->count(); ++i) {
        const QListWidgetItem* item = m_pList->item(i);
        const int checked = item->checkState() == Qt::Checked ? 1 : 0;
        for (Zam_SDebugInfoProgram& program : m_programs)
            if (program.reference == item->data(Qt::UserRole).toInt()) program.debugInfo = checked;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Local driver

Zam_CDlgLocalDriver::Zam_CDlgLocalDriver(Zam_CResource* resource, Ruk_CDataServer* server,
                                         Zam_CDocArchitecture* document, QWidget* parent)
    : QDialog(parent), m_pResource(resource), m_pDocument(document) {
    setObjectName("ZamDlgLocalDriver");
    setWindowTitle("Select Local Driver");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pDrivers = new QComboBox(this);
    m_pDrivers->setObjectName("ZamLocalDriver");
    m_pDrivers->setEditable(true);
    m_pDrivers->setInsertPolicy(QComboBox::InsertAlphabetically);
    form->addRow("Local driver:", m_pDrivers);
    layout->addLayout(form);
    AddButtons(this, layout);
    Zam_CProjectElement* configuration = nullptr;
    for (Zam_CNode* node = resource ? resource->GetParent() : nullptr; node && !configuration;
         node = node->GetParent())
        if (auto* element = dynamic_cast<Zam_CProjectElement*>(node);
            element && element->GetType() == ZAM_TYPE_CONFIGURATION)
            configuration = element;
    Ruk_CObList networks;
    if (server && configuration) server->DsGetLocalNetworkForConfig(networks, configuration->GetReference());
    for (const Ruk_CTNetwork* network : networks.OfType<Ruk_CTNetwork>())
        m_pDrivers->addItem(zam_qttext::Db(network->m_Name), network->m_RefNet);
    m_pDrivers->model()->sort(0);
    m_pDrivers->setCurrentIndex(resource ? m_pDrivers->findData(resource->GetTGDNetRef()) : -1);
}

void Zam_CDlgLocalDriver::accept() {
    // Only a listed network is a choice: an empty list or a typed name that
    // is none of them leaves the resource as it is.
    const int at = m_pDrivers->findText(m_pDrivers->currentText(), Qt::MatchFixedString);
    if (m_pResource && at >= 0) {
        const int32_t reference = m_pDrivers->itemData(at).toInt();
        if (reference != m_pResource->GetTGDNetRef()) {
            m_pResource->SetTGDNetRef(reference);
            m_pResource->SetDirtyFlag(1);
            if (m_pDocument) m_pDocument->SetModifiedFlag(1);
        }
    }
    QDialog::accept();
}
