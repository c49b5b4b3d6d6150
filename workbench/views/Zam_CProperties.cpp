/*
 * Builds the property sheet of one project element: the constructor switches on the element's type
 * and adds that type's pages, and the order of the AddPropertyPage() calls is the tab order. The
 * project is reloaded before any page is made, because some pages take the element in their own
 * constructors. Sheets with a general page keep a pointer to it, and the getters at the end read
 * the user's choices through that pointer. Sheets without one answer false or an empty string.
 */
#include "workbench/views/Zam_CProperties.h"

#include <QKeyEvent>

#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "workbench/dialogs/Zam_CPropCodeGeneration.h"
#include "workbench/dialogs/Zam_CPropConfigPswd.h"
#include "workbench/dialogs/Zam_CPropConnect.h"
#include "workbench/dialogs/Zam_CPropGenNetwork.h"
#include "workbench/dialogs/Zam_CPropGeneral.h"
#include "workbench/dialogs/Zam_CPropNetwork.h"
#include "workbench/dialogs/Zam_CPropOEM.h"
#include "workbench/dialogs/Zam_CPropProjectVersionControl.h"
#include "workbench/dialogs/Zam_CPropProtectedProjectElement.h"
#include "workbench/dialogs/Zam_CPropSettings.h"
#include "workbench/dialogs/Zam_CPropSfcFBSettings.h"
#include "workbench/dialogs/Zam_CPropTarget.h"
#include "workbench/dialogs/Zam_CPropTargetOpt.h"
#include "workbench/dialogs/Zam_CPropVelscopeProject.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

constexpr int32_t kLanguageSFC = 1;
constexpr int kSectionFunctionBlocks = 3;

// The configuration end of a connection: its first end when that is a
// configuration, else its second.
Zam_CConfiguration* ConnectionConfiguration(Zam_CProjectElement* connection) {
    // A null or foreign element fails the cast and gives nullptr. When both ends are
    // configurations, the first one decides.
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
    // With a null element the reload is skipped and the switch still gets a value to work on.
    const uint16_t type = element ? element->GetType() : 0xFFFF;
    switch (type) {
        case ZAM_TYPE_PROJECT:
            AddPropertyPage(new Zam_CPropProjectSecurity);
            AddPropertyPage(new Zam_CPropProjectVersionControl);
            AddPropertyPage(new Zam_CPropVelscopeProject);
            break;
        case ZAM_TYPE_CONFIGURATION:
            AddGeneralPage();
            AddPropertyPage(new Zam_CPropConfHardware);
            AddPropertyPage(new Zam_CPropConfigPswd);
            break;
        case ZAM_TYPE_RESOURCE: {
            AddGeneralPage();
            // The page is kept in a local because it is asked below whether the selected target
            // supports optimised code. For other kinds of element the flag keeps its initial 0
            // until SetOptCodeSupported() is called.
            auto* target = new Zam_CPropTargetOpt(element);
            AddPropertyPage(target);
            m_bOptCodeSupported = target->IsSelectedTargetOptCode();
            AddPropertyPage(new Zam_CPropTarget(element));
            AddPropertyPage(new Zam_CPropSettings);
            AddPropertyPage(new Zam_CPropNetwork);
            AddPropertyPage(new Zam_CPropOEM);
            AddPropertyPage(new Zam_CPropResourceSecurity);
            break;
        }
        case ZAM_TYPE_PROGRAM: {
            AddGeneralPage();
            auto* program = dynamic_cast<Zam_CProgram*>(element);
            // Both conditions must hold: language 1 in section 3 gives the extra page and the
            // Apply button, language 1 in section 2 gives neither. A failed cast counts as false.
            const bool sfcBlock =
                program && program->GetLanguage() == kLanguageSFC && program->GetSection() == kSectionFunctionBlocks;
            if (sfcBlock) AddPropertyPage(new Zam_CPropSfcFBSettings);
            AddPropertyPage(new Zam_CPropProgramSecurity);
            AddPropertyPage(new Zam_CPropCodeGeneration);
            // Only the SFC function-block settings are applied without closing.
            EnableApply(sfcBlock);
            break;
        }
        case ZAM_TYPE_NETWORK:
            AddPropertyPage(new Zam_CPropGenNetwork);
            break;
        case ZAM_TYPE_CONNECTION: {
            AddPropertyPage(new Zam_CPropConnect);
            Zam_CConfiguration* configuration = ConnectionConfiguration(element);
            // The mirror page is left out only for a configuration that answers true to
            // IsVelmora3(). A connection without a configuration at either end still gets it.
            if (!configuration || !configuration->IsVelmora3()) AddPropertyPage(new Zam_CPropConnectMirror);
            break;
        }
        default:
            AddGeneralPage();
            break;
    }
    // Done last, once the pages exist. The same number means different pages for different kinds,
    // and for a program it also shifts when the SFC page is inserted.
    SetActivePage(firstPage);
}

Zam_CProperties::~Zam_CProperties() = default;

// Projects, networks and connections do not come through here, so m_pGeneral stays null for them
// and every reader has to test it.
void Zam_CProperties::AddGeneralPage() {
    m_pGeneral = new Zam_CPropGeneral;
    AddPropertyPage(m_pGeneral);
}

void Zam_CProperties::keyPressEvent(QKeyEvent* event) {
    // Enter belongs to the focused control (a parameter grid ends its edit
    // with it); it does not press OK.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the event keeps Qt from passing it on to the parent widget, and returning here
        // skips the base class's handling. Other keys, Escape included, still reach the base
        // class.
        event->accept();
        return;
    }
    Zam_CPropertySheet::keyPressEvent(event);
}

void Zam_CProperties::RefreshActivePage() {
    // The page's activation hook is called directly, without switching tabs, and nothing happens
    // when no page is active.
    if (Zam_CPropertyPage* page = GetActivePage()) page->OnSetActive();
}

bool Zam_CProperties::GetUseBitmap() const { return m_pGeneral && m_pGeneral->GetUseBitmap(); }
bool Zam_CProperties::GetSupportIEC61850() const { return m_pGeneral && m_pGeneral->GetSupportIEC61850(); }
bool Zam_CProperties::IsElementReplaced() const { return m_pGeneral && m_pGeneral->IsElementReplaced(); }
bool Zam_CProperties::IsBitmapFileChanged() const { return m_pGeneral && m_pGeneral->IsBitmapChosen(); }
// An empty string is also the answer of a sheet without a general page, so ask
// IsBitmapFileChanged() whether a file was chosen.
std::string Zam_CProperties::GetChosenBitmapFile() const {
    return m_pGeneral ? m_pGeneral->GetChosenBitmapFile() : std::string();
}
