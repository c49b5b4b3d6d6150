#include "workbench/dialogs/Zam_CPropertySheet.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QTimer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "platform/Qesh/Qesh.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/iowiring/Zam_IOWiring.h"
#include "workbench/views/Zam_DocText.h"
#include "debugger/debug/Wib_CDebug.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/requests/Zam_CServicesRequests.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/archview/Zam_CViewArchiHard.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

constexpr int kFeaturePassword = 3;

Zam_PropertyEnvironment DefaultEnvironment() {
    Zam_PropertyEnvironment environment;
    environment.isWorkbenchBusy = [] { return Zam_GetApp() ? Zam_GetApp()->IsBusy(1) : 0; };
    environment.isWorkbenchLocked = [] { return Zam_GetApp() ? Zam_GetApp()->IsWorkbenchLocked() : 0; };
    environment.isEditorOpen = [] { return ZAM_QESH(QeshIsEditorOpen, 0) ? 1 : 0; };
    environment.isDictionaryOpen = [] { return Zam_IsDictionaryOpen() ? 1 : 0; };
    environment.isProgramOpenInEditor = [](Zam_CProgram* program) {
        return Zam_IsProgramOpenInEditor(program, false) ? 1 : 0;
    };
    environment.getDebugState = [] { return Zam_GetApp() ? Zam_GetApp()->GetDebugState() : 0; };
    environment.isSingleResourceMode = [] { return Zam_GetApp() ? (Zam_GetApp()->IsSingleResource() ? 1 : 0) : 0; };
    environment.isReadOnlySwitch = [] {
        return Zam_GetApp() && Zam_GetApp()->GetCommandLineInfo()->m_bReadOnly ? 1 : 0;
    };
    environment.changeTargetPassword = [](const std::string& configuration, const std::string& oldPassword,
                                          const std::string& newPassword) -> int {
        Zam_CMainFrame* frame = Zam_GetApp() ? Zam_GetApp()->GetMainFrame() : nullptr;
        Wib_CDebug* debug = frame ? frame->GetDebugger() : nullptr;
        if (!debug || debug->PasswordChange(configuration, oldPassword, newPassword) != 0) return 1;
        // "Refresh Status" once the sheet's work is done.
        QAction* refresh = frame->GetCommandAction(788);
        QTimer::singleShot(0, refresh, [refresh] { refresh->trigger(); });
        return 0;
    };
    environment.projectPasswordChanged = [](int readOnly, const std::string& oldPassword,
                                            const std::string& newPassword) {
        Zam_CMainFrame* frame = Zam_GetApp() ? Zam_GetApp()->GetMainFrame() : nullptr;
        if (!frame) return;
        // The main frame takes the block over, wipes and frees it.
        auto* block = static_cast<Zam_SPasswordBlock*>(std::calloc(1, sizeof(Zam_SPasswordBlock)));
        if (!block) return;
        block->lValue = readOnly;
        oldPassword.copy(block->szOldPassword, sizeof block->szOldPassword - 1);
        newPassword.copy(block->szNewPassword, sizeof block->szNewPassword - 1);
        frame->PostPasswordChanged(block);
    };
    environment.isHardwareViewHidingBitmaps = [] {
        auto* document = Zam_GetApp() ? dynamic_cast<Zam_CDocArchitecture*>(Zam_GetApp()->GetArchitectureDocument())
                                      : nullptr;
        auto* view = document ? dynamic_cast<Zam_CViewArchiHard*>(document->GetActiveView()) : nullptr;
        return view && !view->IsShowBitmaps() ? 1 : 0;
    };
    environment.findArchitectureDocument = []() -> Zam_CDocArchitecture* {
        return Zam_GetApp() ? dynamic_cast<Zam_CDocArchitecture*>(Zam_GetApp()->GetArchitectureDocument())
                            : nullptr;
    };
    environment.saveAndCloseIOWiring = [] {
        CZamApp* app = Zam_GetApp();
        if (!app) return;
        Zam_CIOWiringTemplate& wiring = Zam_GetIOWiringTemplate(*app);
        if (wiring.GetDocument() && wiring.SaveProjectDocument()) wiring.CloseAllDocuments();
    };
    environment.clearOutput = [] {
        if (CZamApp* app = Zam_GetApp(); app && app->GetOutputBar()) app->GetOutputBar()->ClearOutput();
    };
    return environment;
}

}  // namespace

Zam_PropertyEnvironment& Zam_GetPropertyEnvironment() {
    static Zam_PropertyEnvironment environment = DefaultEnvironment();
    return environment;
}

// ---------------------------------------------------------------------------
// Page

Zam_CPropertyPage::Zam_CPropertyPage(const QString& title) : m_strTitle(title) {}
Zam_CPropertyPage::~Zam_CPropertyPage() = default;

Zam_CProjectElement* Zam_CPropertyPage::GetElement() {
    if (!m_bElementAsked && m_pSheet) {
        m_pElement = m_pSheet->GetElement();
        m_bElementAsked = 1;
    }
    return m_pElement;
}

int Zam_CPropertyPage::HasTargetPasswordFeature() {
    Zam_CProjectElement* element = GetElement();
    Zam_CConfiguration* configuration = element ? element->GetConfiguration() : nullptr;
    return configuration && configuration->GetTargetFeatures().IsFeature(kFeaturePassword) ? 1 : 0;
}

int Zam_CPropertyPage::IsElementTargetVelmora3() {
    Zam_CProjectElement* element = GetElement();
    return element ? element->IsTargetVelmora3() : 0;
}

int Zam_CPropertyPage::IsElementLocked() { return m_pSheet ? m_pSheet->IsElementLocked() : 1; }
int Zam_CPropertyPage::IsElementLockedByPassword() { return m_pSheet ? m_pSheet->IsElementLockedByPassword() : 1; }
int Zam_CPropertyPage::IsElementLockedByUser() { return m_pSheet ? m_pSheet->IsElementLockedByUser() : 1; }
int Zam_CPropertyPage::IsElementReadOnly() { return m_pSheet ? m_pSheet->IsElementReadOnly() : 0; }
int Zam_CPropertyPage::IsWorkbenchBusy() { return m_pSheet ? m_pSheet->IsWorkbenchBusy() : 0; }
int Zam_CPropertyPage::IsOpenProjectReadOnly() { return m_pSheet ? m_pSheet->IsOpenProjectReadOnly() : 0; }
void Zam_CPropertyPage::SetModified(bool changed) {
    if (m_pSheet) m_pSheet->SetModified(changed);
}
Zam_CDocArchitecture* Zam_CPropertyPage::FindArchitectureDocument() {
    return m_pSheet ? m_pSheet->FindArchitectureDocument() : nullptr;
}

// ---------------------------------------------------------------------------
// Sheet

Zam_CPropertySheet::Zam_CPropertySheet(const QString& caption, QWidget* parent) : QDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    layout->addWidget(m_pTabs);
    m_pButtons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply | QDialogButtonBox::Help, this);
    // No help file is installed with the workbench.
    m_pButtons->button(QDialogButtonBox::Help)->setEnabled(false);
    m_pButtons->button(QDialogButtonBox::Apply)->setEnabled(false);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pButtons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            [this] { ApplyNow(); });
    layout->addWidget(m_pButtons);
    connect(m_pTabs, &QTabWidget::currentChanged, this, &Zam_CPropertySheet::OnCurrentChanged);
}

Zam_CPropertySheet::~Zam_CPropertySheet() {
    // The tab widget deletes the pages it holds.
    m_Pages.clear();
}

namespace {
// What a tab takes beside its title (its margins and frame), in pixels.
constexpr int kTabPadding = 24;
}  // namespace

void Zam_CPropertySheet::AddPropertyPage(Zam_CPropertyPage* page) {
    page->m_pSheet = this;
    m_Pages.push_back(page);
    m_bSwitching = true;
    m_pTabs->addTab(page, page->GetTitle());
    m_bSwitching = false;
    // Every tab shows its whole title: the sheet is as wide as its tabs,
    // with no scroll arrows.
    QTabBar* bar = m_pTabs->tabBar();
    bar->setElideMode(Qt::ElideNone);
    int tabs = 0;
    for (int i = 0; i < bar->count(); ++i)
        tabs += bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + kTabPadding;
    m_pTabs->setMinimumWidth(std::max(m_pTabs->minimumWidth(), tabs + kTabPadding));
}

void Zam_CPropertySheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_nCurrent < 0) ActivatePage(m_pTabs->currentIndex());
}

void Zam_CPropertySheet::ActivatePage(int index) {
    if (index < 0 || index >= static_cast<int>(m_Pages.size())) return;
    Zam_CPropertyPage* page = m_Pages[index];
    m_nCurrent = index;
    if (!page->m_bDisplayed) {
        page->m_bDisplayed = 1;
        page->OnInitDialog();
    }
    page->OnSetActive();
}

void Zam_CPropertySheet::OnCurrentChanged(int index) {
    if (m_bSwitching) return;
    if (!isVisible()) {
        // Chosen before the sheet is shown: activated when it appears.
        m_nCurrent = -1;
        return;
    }
    if (m_nCurrent >= 0 && m_nCurrent != index && m_nCurrent < static_cast<int>(m_Pages.size()) &&
        !m_Pages[m_nCurrent]->OnKillActive()) {
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(m_nCurrent);
        m_bSwitching = false;
        return;
    }
    ActivatePage(index);
}

int Zam_CPropertySheet::DoModal() { return exec() == QDialog::Accepted ? QDialog::Accepted : 2; }

int Zam_CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= m_pTabs->count()) return 0;
    m_pTabs->setCurrentIndex(index);
    return m_pTabs->currentIndex() == index ? 1 : 0;
}

int Zam_CPropertySheet::SetActivePage(Zam_CPropertyPage* page) {
    for (size_t i = 0; i < m_Pages.size(); ++i)
        if (m_Pages[i] == page) return SetActivePage(static_cast<int>(i));
    return 0;
}

int Zam_CPropertySheet::GetActiveIndex() const { return m_pTabs->currentIndex(); }
Zam_CPropertyPage* Zam_CPropertySheet::GetActivePage() const {
    const int index = m_pTabs->currentIndex();
    return index >= 0 && index < static_cast<int>(m_Pages.size()) ? m_Pages[index] : nullptr;
}
int Zam_CPropertySheet::GetPageCount() const { return m_pTabs->count(); }
std::string Zam_CPropertySheet::GetPageTitle(int index) const { return m_pTabs->tabText(index).toStdString(); }
QPushButton* Zam_CPropertySheet::GetOkButton() const { return m_pButtons->button(QDialogButtonBox::Ok); }
QPushButton* Zam_CPropertySheet::GetApplyButton() const { return m_pButtons->button(QDialogButtonBox::Apply); }
void Zam_CPropertySheet::EnableApply(bool enabled) {
    m_bApplyOffered = enabled;
    GetApplyButton()->setEnabled(enabled);
}
void Zam_CPropertySheet::SetModified(bool changed) {
    GetApplyButton()->setEnabled(m_bApplyOffered && changed);
}

int Zam_CPropertySheet::ApplyNow() {
    if (!CheckAndApply(false)) return 0;
    // Everything shown is written: nothing is left to apply.
    SetModified(false);
    return 1;
}

int Zam_CPropertySheet::CheckAndApply(bool withDeferred) {
    Zam_CPropertyPage* current = GetActivePage();
    if (current && !current->OnKillActive()) return 0;
    // Every check first: nothing is written while one page refuses.
    for (Zam_CPropertyPage* page : m_Pages) {
        const bool refused = (withDeferred && page->IsDataModified() && !page->CheckData()) ||
                             (page->WasDisplayed() && !page->OnApplyCheck());
        if (refused) {
            SetActivePage(page);
            return 0;
        }
    }
    for (Zam_CPropertyPage* page : m_Pages) {
        if (page->WasDisplayed() && !page->OnApply()) {
            SetActivePage(page);
            return 0;
        }
    }
    return 1;
}

void Zam_CPropertySheet::ReplaceElement(Zam_CProjectElement* element) {
    SetElement(element);
    for (Zam_CPropertyPage* page : m_Pages) {
        page->m_pElement = element;
        page->m_bElementAsked = 1;
    }
    for (Zam_CPropertyPage* page : m_Pages) page->OnElementReplaced();
}

Zam_CDocArchitecture* Zam_CPropertySheet::FindArchitectureDocument() {
    const auto& find = Zam_GetPropertyEnvironment().findArchitectureDocument;
    return find ? find() : nullptr;
}

Zam_CProject* Zam_CPropertySheet::GetOpenProject() {
    Zam_CProjectElement* element = GetElement();
    return element ? element->GetProject() : nullptr;
}

int Zam_CPropertySheet::IsElementLocked() { return GetElement() ? GetElement()->IsLocked() : 1; }
int Zam_CPropertySheet::IsElementLockedByPassword() { return GetElement() ? GetElement()->IsLockedByPassword() : 1; }
int Zam_CPropertySheet::IsElementLockedByUser() { return GetElement() ? GetElement()->IsLockedByUser() : 1; }

int Zam_CPropertySheet::IsElementReadOnly() {
    const auto& locked = Zam_GetPropertyEnvironment().isWorkbenchLocked;
    if (locked && locked()) return 1;
    return GetElement() ? GetElement()->IsReadOnly(1) : 0;
}

int Zam_CPropertySheet::IsWorkbenchBusy() {
    const auto& busy = Zam_GetPropertyEnvironment().isWorkbenchBusy;
    return busy ? busy() : 0;
}

int Zam_CPropertySheet::IsOpenProjectReadOnly() {
    Zam_CProject* project = GetOpenProject();
    return project && project->IsProjectReadOnly() ? 1 : 0;
}

int Zam_CPropertySheet::ValidateAndSave() {
    if (!CheckAndApply(true)) return 0;
    for (Zam_CPropertyPage* page : m_Pages) {
        if (!page->IsDataModified()) continue;
        if (!page->SaveData()) {
            SetActivePage(page);
            Zam_DlgMessage(Zam_FormatDocString(ZAM_IDS_DLG_SAVE_FAILED, {page->GetTitle().toStdString()}),
                           plat::usermsg::MB_OK | plat::usermsg::MB_ICONERROR);
            return 0;
        }
        page->SetDataModified(0);
    }
    return 1;
}

void Zam_CPropertySheet::accept() {
    if (ValidateAndSave()) QDialog::accept();
}

void Zam_CPropertySheet::reject() {
    for (Zam_CPropertyPage* page : m_Pages)
        if (page->WasDisplayed()) page->OnCancel();
    QDialog::reject();
}
