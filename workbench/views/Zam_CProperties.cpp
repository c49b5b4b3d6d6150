#include "workbench/views/Zam_CProperties.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "workbench/dialogs/Zam_CPropCodeGeneration.h"
#include "workbench/dialogs/Zam_CPropConfigPswd.h"
#include "workbench/dialogs/Zam_CPropProtectedProjectElement.h"
#include "workbench/dialogs/Zam_CPropSettings.h"
#include "workbench/dialogs/Zam_CPropTarget.h"
#include "workbench/dialogs/Zam_CPropTargetOpt.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

constexpr int32_t kLanguageSFC = 1;
constexpr int kSectionFunctionBlocks = 3;

std::string KindName(uint16_t type) {
    switch (type) {
        case ZAM_TYPE_CONFIGURATION: return Zam_GetDocString(ZAM_IDS_KIND_CONFIGURATION);
        case ZAM_TYPE_RESOURCE: return Zam_GetDocString(ZAM_IDS_KIND_RESOURCE);
        case ZAM_TYPE_VARIABLE_GROUP: return Zam_GetDocString(ZAM_IDS_KIND_VARIABLE_GROUP);
        case ZAM_TYPE_PROGRAM: return Zam_GetDocString(ZAM_IDS_KIND_PROGRAM);
        case ZAM_TYPE_NETWORK: return Zam_GetDocString(ZAM_IDS_KIND_NETWORK);
        case ZAM_TYPE_CONNECTION: return Zam_GetDocString(ZAM_IDS_KIND_CONNECTION);
        default: return std::string();
    }
}

// The configuration end of a connection: its first end when that is a
// configuration, else its second.
Zam_CConfiguration* ConnectionConfiguration(Zam_CProjectElement* connection) {
    auto* ends = dynamic_cast<Zam_CConnection*>(connection);
    if (!ends) return nullptr;
    if (auto* first = dynamic_cast<Zam_CConfiguration*>(ends->GetFirstEnd())) return first;
    return dynamic_cast<Zam_CConfiguration*>(ends->GetSecondEnd());
}

}  // namespace

Zam_CProperties::Zam_CProperties(Zam_CProjectElement* element, const std::string& caption, QWidget* parent,
                                 int firstPage)
    : Zam_CPropertySheet(Text(caption), parent), m_pElement(element) {
    setObjectName("ZamProperties");
    // Targets, networks and types are read afresh before any page reads them.
    if (Zam_CProject* project = element ? element->GetProject() : nullptr) project->ReloadAfterImport();
    const uint16_t type = element ? element->GetType() : 0xFFFF;
    switch (type) {
        case ZAM_TYPE_PROJECT:
            AddPropertyPage(new Zam_CPropProjectSecurity);
            AddLaterPage("Version Control", "version control of the project");
            AddLaterPage("Velscope Projects", "HMI display projects");
            break;
        case ZAM_TYPE_CONFIGURATION:
            AddGeneralPage();
            AddPropertyPage(new Zam_CPropConfHardware);
            AddPropertyPage(new Zam_CPropConfigPswd);
            break;
        case ZAM_TYPE_RESOURCE: {
            AddGeneralPage();
            auto* target = new Zam_CPropTargetOpt(element);
            AddPropertyPage(target);
            m_bOptCodeSupported = target->IsSelectedTargetOptCode();
            AddPropertyPage(new Zam_CPropTarget(element));
            AddPropertyPage(new Zam_CPropSettings);
            AddLaterPage("Network", "network parameters");
            AddLaterPage("Extended", "OEM parameters");
            AddPropertyPage(new Zam_CPropResourceSecurity);
            break;
        }
        case ZAM_TYPE_PROGRAM: {
            AddGeneralPage();
            auto* program = dynamic_cast<Zam_CProgram*>(element);
            const bool sfcBlock =
                program && program->GetLanguage() == kLanguageSFC && program->GetSection() == kSectionFunctionBlocks;
            if (sfcBlock) AddLaterPage("Settings", "SFC function block settings");
            AddPropertyPage(new Zam_CPropProgramSecurity);
            AddPropertyPage(new Zam_CPropCodeGeneration);
            // Only the SFC function-block settings are applied without closing.
            EnableApply(sfcBlock);
            break;
        }
        case ZAM_TYPE_NETWORK:
            AddLaterPage("Network", "network kind and parameters");
            break;
        case ZAM_TYPE_CONNECTION: {
            AddLaterPage("Network Parameters", "connection parameters");
            Zam_CConfiguration* configuration = ConnectionConfiguration(element);
            if (!configuration || !configuration->IsVelmora3()) AddLaterPage("Mirror targets", "mirror targets");
            break;
        }
        default:
            AddGeneralPage();
            break;
    }
    SetActivePage(firstPage);
}

Zam_CProperties::~Zam_CProperties() = default;

void Zam_CProperties::AddGeneralPage() {
    auto* page = new Zam_CPropertyPage(Text(Zam_GetDocString(ZAM_IDS_PAGE_GENERAL)));
    auto* form = new QFormLayout(page);
    form->addRow("Kind", new QLabel(Text(m_pElement ? KindName(m_pElement->GetType()) : std::string()), page));
    auto* name = new QLabel(page);
    name->setObjectName("ZamPropertiesName");
    form->addRow("Name", name);
    auto* comment = new QLabel(page);
    comment->setObjectName("ZamPropertiesComment");
    form->addRow("Comment", comment);
    if (m_pElement && m_pElement->GetType() == ZAM_TYPE_CONFIGURATION) {
        m_pUseBitmap = new QCheckBox(Text(Zam_GetDocString(ZAM_IDS_USE_BITMAP)), page);
        m_pUseBitmap->setObjectName("ZamUseBitmap");
        m_pSupport61850 = new QCheckBox(Text(Zam_GetDocString(ZAM_IDS_SUPPORT_61850)), page);
        m_pSupport61850->setObjectName("ZamSupport61850");
        form->addRow(m_pUseBitmap);
        form->addRow(m_pSupport61850);
    }
    m_pGeneral = page;
    AddPropertyPage(page);
    LoadGeneralPage();
}

void Zam_CProperties::LoadGeneralPage() {
    if (!m_pElement || !m_pGeneral) return;
    if (auto* name = m_pGeneral->findChild<QLabel*>("ZamPropertiesName")) name->setText(Text(m_pElement->GetName()));
    if (auto* comment = m_pGeneral->findChild<QLabel*>("ZamPropertiesComment"))
        comment->setText(Text(m_pElement->GetSingleLineComment()));
    if (auto* configuration = dynamic_cast<Zam_CConfiguration*>(m_pElement)) {
        m_pUseBitmap->setChecked(configuration->UseBitmap() != 0);
        m_pSupport61850->setChecked(configuration->SupportIEC61850() != 0);
    }
}

void Zam_CProperties::AddLaterPage(const std::string& title, const std::string& content) {
    auto* page = new Zam_CPropertyPage(Text(title));
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(Text(Zam_FormatDocString(ZAM_IDS_PAGE_LATER, {content})), page);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addStretch();
    AddPropertyPage(page);
}

void Zam_CProperties::RefreshActivePage() {
    if (m_pGeneral && GetActivePage() == m_pGeneral) LoadGeneralPage();
}

bool Zam_CProperties::GetUseBitmap() const { return m_pUseBitmap && m_pUseBitmap->isChecked(); }
bool Zam_CProperties::GetSupportIEC61850() const { return m_pSupport61850 && m_pSupport61850->isChecked(); }
