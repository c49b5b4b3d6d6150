// The architecture document's property sheet: at most one at a time, shown
// modally; a change that the database only takes after a reload makes the
// document save and reload the project, and an element the hooks module
// replaced under the sheet makes it save the project and place its views
// anew.
#include "projectmodel/Zam_IWorkbench.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CProperties.h"
#include "workbench/archview/Zam_CViewArchitecture.h"

void Zam_CDocArchitecture::DestroyProperties() {
    if (!m_pProperties) return;
    delete m_pProperties;
    m_pProperties = nullptr;
}

void Zam_CDocArchitecture::CreateProperties(Zam_CProjectElement* element, const std::string& caption,
                                            QWidget* parent, int firstPage) {
    DestroyProperties();
    m_pProperties = new Zam_CProperties(element, caption, parent, firstPage);
    // The sheet goes with its parent view when the view closes first.
    QObject::connect(m_pProperties, &QObject::destroyed, [this] { m_pProperties = nullptr; });
}

int Zam_CDocArchitecture::ShowProperties(int* reloaded) {
    if (reloaded) *reloaded = 0;
    if (!m_pProperties) return 2;
    const int result = m_pProperties->DoModal();
    if (m_pProperties && m_pProperties->MustReloadProject()) {
        Zam_CWaitCursor wait;
        SaveProjectDocument(0);
        if (reloaded) *reloaded = 1;
        // The document is closed by the reload.
        ReloadProject(0, nullptr, nullptr, nullptr);
    }
    return result;
}

Zam_CProjectElement* Zam_CDocArchitecture::ReplacedSheetElement() const {
    return m_pProperties && m_pProperties->IsElementReplaced() ? m_pProperties->GetElement() : nullptr;
}

void Zam_CDocArchitecture::SaveAfterReplacedElement() {
    Zam_CWaitCursor wait;
    SaveProjectDocument(0);
    for (Zam_IArchitectureView* view : std::vector<Zam_IArchitectureView*>(m_views))
        if (auto* widget = dynamic_cast<Zam_CViewArchitecture*>(view)) widget->RelayoutItems(true);
    RedrawAllViews();
}

int Zam_CDocArchitecture::SetActivePropertyPage(int page) {
    return m_pProperties ? m_pProperties->SetActivePage(page) : 0;
}

void Zam_CDocArchitecture::EndProperties(int result) {
    if (m_pProperties) m_pProperties->done(result);
}

void Zam_CDocArchitecture::RefreshActivePropertyPage() {
    if (m_pProperties && m_pProperties->isVisible()) m_pProperties->RefreshActivePage();
}
