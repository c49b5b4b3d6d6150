#include "workbench/views/Zam_CProperties.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The pages of the element dialogs still to come, by element kind: page
// title and what the page will hold.
std::vector<std::pair<std::string, std::string>> LaterPages(uint16_t type) {
    switch (type) {
        case ZAM_TYPE_PROJECT:
            return {{"Information", "project information"}, {"Password", "password protection"}};
        case ZAM_TYPE_CONFIGURATION:
            return {{"Target", "target and its features"}, {"Mirror targets", "mirror targets"}};
        case ZAM_TYPE_RESOURCE:
            return {{"Target", "target"}, {"Code", "code generation options"},
                    {"Settings", "run-time settings"}, {"Local Communication", "local communication"}};
        case ZAM_TYPE_NETWORK:
            return {{"Network", "network kind and parameters"}};
        case ZAM_TYPE_CONNECTION:
            return {{"Network Parameters", "connection parameters"}};
        case ZAM_TYPE_PROGRAM:
            return {{"Password", "password protection"}};
        default:
            return {};
    }
}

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

}  // namespace

Zam_CProperties::Zam_CProperties(Zam_CProjectElement* element, const std::string& caption, QWidget* parent,
                                 int firstPage)
    : QDialog(parent), m_pElement(element), m_nFirstPage(firstPage) {
    setObjectName("ZamProperties");
    setWindowTitle(Text(caption));
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    layout->addWidget(m_pTabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    AddGeneralPage();
    if (m_pElement)
        for (const auto& [title, content] : LaterPages(m_pElement->GetType())) AddLaterPage(title, content);
    SetActivePage(m_nFirstPage);
}

Zam_CProperties::~Zam_CProperties() = default;

void Zam_CProperties::AddGeneralPage() {
    auto* page = new QWidget(m_pTabs);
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
    m_pTabs->addTab(page, Text(Zam_GetDocString(ZAM_IDS_PAGE_GENERAL)));
    LoadGeneralPage();
}

void Zam_CProperties::LoadGeneralPage() {
    if (!m_pElement) return;
    if (auto* name = findChild<QLabel*>("ZamPropertiesName")) name->setText(Text(m_pElement->GetName()));
    if (auto* comment = findChild<QLabel*>("ZamPropertiesComment"))
        comment->setText(Text(m_pElement->GetSingleLineComment()));
    if (auto* configuration = dynamic_cast<Zam_CConfiguration*>(m_pElement)) {
        m_pUseBitmap->setChecked(configuration->UseBitmap() != 0);
        m_pSupport61850->setChecked(configuration->SupportIEC61850() != 0);
    }
}

void Zam_CProperties::AddLaterPage(const std::string& title, const std::string& content) {
    auto* page = new QWidget(m_pTabs);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(Text(Zam_FormatDocString(ZAM_IDS_PAGE_LATER, {content})), page);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addStretch();
    m_pTabs->addTab(page, Text(title));
}

int Zam_CProperties::DoModal() { return exec() == QDialog::Accepted ? QDialog::Accepted : 2; }

int Zam_CProperties::SetActivePage(int index) {
    if (index < 0 || index >= m_pTabs->count()) return 0;
    m_pTabs->setCurrentIndex(index);
    return 1;
}

int Zam_CProperties::GetActiveIndex() const { return m_pTabs->currentIndex(); }
int Zam_CProperties::GetPageCount() const { return m_pTabs->count(); }
std::string Zam_CProperties::GetPageTitle(int index) const { return m_pTabs->tabText(index).toStdString(); }

void Zam_CProperties::RefreshActivePage() {
    if (m_pTabs->currentIndex() == 0) LoadGeneralPage();
}

bool Zam_CProperties::GetUseBitmap() const { return m_pUseBitmap && m_pUseBitmap->isChecked(); }
bool Zam_CProperties::GetSupportIEC61850() const { return m_pSupport61850 && m_pSupport61850->isChecked(); }
