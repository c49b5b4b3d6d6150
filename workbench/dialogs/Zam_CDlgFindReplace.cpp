/*
 * Searches and replaces text across the POUs of a project through one long-lived dialog. Open
 * stores the request and fills the scope list, BuildCandidates turns the scope into a list of POU
 * files for m_walk, and RunAction lets the walk send each step to the editor of the POU's
 * language. m_rebuild marks that list as outdated: changed input, a new request or hiding the
 * window sets it, and the next action rebuilds the list before it searches. Open has to run before
 * the first action, because it supplies the project and the references.
 */
#include "workbench/dialogs/Zam_CDlgFindReplace.h"
#include "workbench/dialogs/Zam_DlgButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHideEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

// Every POU below `element`, in tree order.
void CollectPrograms(Zam_CNode* node, std::vector<Zam_CProgram*>& out) {
    // A program is taken and not searched for further programs below it; any other node is
    // descended into, and null children are skipped.
    for (Zam_CNode* child : node->GetChildren()) {
        if (auto* program = dynamic_cast<Zam_CProgram*>(child)) {
            out.push_back(program);
        } else if (child) {
            CollectPrograms(child, out);
        }
    }
}

// Gives "(Main)" for a found element named Main. A reference of 0 or less, a missing project or an
// unknown reference gives an empty text, so the scope entry then shows without a name.
std::string NameInParentheses(Zam_CProject* project, int32_t ref, uint16_t type) {
    Zam_CProjectElement* element = project && ref > 0 ? project->FindElement(ref, type) : nullptr;
    return element ? "(" + element->GetName() + ")" : "";
}

}  // namespace

Zam_CDlgFindReplace::Zam_CDlgFindReplace(QWidget* parent) : QDialog(parent) {
    setObjectName("FindReplace");
    setWindowTitle("Find / Replace in POUs");
    auto* layout = new QHBoxLayout(this);
    auto* form = m_form = new QFormLayout;
    m_find = new QLineEdit(this);
    m_find->setObjectName("find");
    m_replace = new QLineEdit(this);
    m_replace->setObjectName("replace");
    m_scope = new QComboBox(this);
    m_scope->setObjectName("scope");
    form->addRow("Fi&nd what:", m_find);
    form->addRow("Re&place with:", m_replace);
    form->addRow("Search in:", m_scope);
    m_wholeWord = new QCheckBox("Match &whole word only", this);
    m_wholeWord->setObjectName("wholeWord");
    m_matchCase = new QCheckBox("Match &case", this);
    m_matchCase->setObjectName("matchCase");
    form->addRow(m_wholeWord);
    form->addRow(m_matchCase);
    layout->addLayout(form, 1);
    auto* column = new QVBoxLayout;
    auto button = [&](const char* text, const char* name) { return Zam_AddRowButton(this, column, text, name); };
    m_findNext = button("&Find Next", "findNext");
    m_replaceOne = button("&Replace", "replaceOne");
    m_replaceAll = button("Replace &All", "replaceAll");
    QPushButton* close = button("Close", "close");
    column->addStretch(1);
    layout->addLayout(column);
    // Enter in the text fields then starts Find Next.
    m_findNext->setDefault(true);

    connect(m_findNext, &QPushButton::clicked, this, [this] { RunAction(ZAM_FIND_NEXT); });
    // The replace comes first and acts on the current match; the find after it moves on to the
    // following one.
    connect(m_replaceOne, &QPushButton::clicked, this, [this] {
        RunAction(ZAM_FIND_REPLACE);
        RunAction(ZAM_FIND_NEXT);
    });
    connect(m_replaceAll, &QPushButton::clicked, this, [this] { RunAction(ZAM_FIND_REPLACE_ALL); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // "Only opened POUs" (4) is rebuilt before every action anyway. Leaving m_rebuild alone there
    // keeps a changed search text from sending the walk back to the POU of the request.
    auto stale = [this] {
        if (SelectedScope() != 4) m_rebuild = true;
        UpdateControls();
    };
    connect(m_find, &QLineEdit::textChanged, this, stale);
    connect(m_wholeWord, &QCheckBox::toggled, this, stale);
    connect(m_matchCase, &QCheckBox::toggled, this, stale);
    connect(m_scope, &QComboBox::currentIndexChanged, this, [this] { m_rebuild = true; });
    // Read once for the life of the dialog, whereas Open asks for the mode again to decide whether
    // the scope row shows.
    m_openedEntry = ZAM_QESH(QeshIsFennrickMode) == 0;
    UpdateControls();
}

Zam_CDlgFindReplace::~Zam_CDlgFindReplace() {
    // Members are destroyed before the QDialog base, and the wrapped foreign window is one of
    // them, so the link to it is cut while both ends still exist.
    if (windowHandle()) windowHandle()->setTransientParent(nullptr);
}

void Zam_CDlgFindReplace::Open(Zam_CProject* project, int level, const std::string& findText,
                               int32_t configurationRef, int32_t resourceRef, int32_t pouRef) {
    m_project = project;
    // The level is also the index of the narrowest scope offered. Level 2 gives project (0),
    // configuration (1) and resource (2), with "Only opened POUs" at index 3 if that entry is
    // present.
    m_level = std::clamp(level, 0, 3);
    // The settings may have changed since the last request.
    CZamApp* app = Zam_GetApp();
    Zam_CProjectStructure* structure = app ? app->GetProjectStructure() : nullptr;
    // Hiding the row does not switch the scope off: the list is still filled below and the search
    // uses the entry at m_level. Without a project structure the setting counts as on.
    m_showScope = ZAM_QESH(QeshIsFennrickMode) == 0 &&
                  (!structure || plat::profile::GetInt(structure->GetSettingsFile(), "Settings", "SearchScope", 1) != 0);
    m_form->setRowVisible(m_scope, m_showScope);
    m_configurationRef = configurationRef;
    m_resourceRef = resourceRef;
    m_pouRef = pouRef;
    // A new request starts a new walk, from the POU it came from.
    m_rebuild = true;
    m_walk.Forget();
    // Clearing and refilling would otherwise signal index changes while the list is half built.
    m_scope->blockSignals(true);
    m_scope->clear();
    m_scope->addItem("Entire Project");
    if (m_level >= 1)
        m_scope->addItem(QString::fromStdString("Current Configuration " +
                                                NameInParentheses(project, configurationRef, ZAM_TYPE_CONFIGURATION)));
    if (m_level >= 2)
        m_scope->addItem(
            QString::fromStdString("Current Resource " + NameInParentheses(project, resourceRef, ZAM_TYPE_RESOURCE)));
    if (m_level >= 3)
        m_scope->addItem(QString::fromStdString("Current POU " + NameInParentheses(project, pouRef, ZAM_TYPE_PROGRAM)));
    if (m_openedEntry) m_scope->addItem("Only opened POUs");
    m_scope->setCurrentIndex(m_level);
    m_scope->blockSignals(false);
    m_find->setText(QString::fromStdString(findText));
    m_find->selectAll();
    m_find->setFocus();
    // Needed although setText can trigger the same update: an unchanged text sends no textChanged,
    // yet the POU of the request may be another one.
    UpdateControls();
}

// Turns the list index into a fixed scope number, because the last entry moves with the level: at
// level 1 index 2 means 4, at level 3 index 4 does. An empty list gives -1.
int Zam_CDlgFindReplace::SelectedScope() const {
    const int index = m_scope->currentIndex();
    if (index >= 0 && index <= m_level) return index;
    if (m_openedEntry && index == m_level + 1) return 4;
    return -1;
}

bool Zam_CDlgFindReplace::IsEditingRefused() const {
    if (CZamApp* app = Zam_GetApp(); app && app->IsBusy(1)) return true;
    // The POU the walk would go to next decides; before a walk exists it is the POU of the
    // request. With neither there is nothing to refuse.
    const Zam_FindCandidate* next = m_walk.NextCandidate();
    const int32_t pou = next ? next->ref : m_pouRef;
    if (pou <= 0) return false;
    char password[256] = {};
    int32_t status = 0;
    const int32_t known = ZAM_QESH(QeshGetPOUEnteredAttributes, 0, pou, password, static_cast<int32_t>(sizeof password),
                                   &status);
    // Only the status is wanted here, so the returned password is overwritten at once.
    std::fill(std::begin(password), std::end(password), '\0');
    // A POU for which the call returns 0 is not refused, and neither is one with status 1 or 5.
    return known != 0 && status != 1 && status != 5;
}

// Finding needs only a text. Replacing also needs a POU that may be edited, so Find Next stays
// available when the other buttons are off.
void Zam_CDlgFindReplace::UpdateControls() {
    const bool text = !m_find->text().isEmpty();
    const bool refused = IsEditingRefused();
    m_findNext->setEnabled(text);
    m_replaceOne->setEnabled(text && !refused);
    m_replaceAll->setEnabled(text && !refused);
    m_replace->setEnabled(!refused);
}

void Zam_CDlgFindReplace::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The busy state and a POU's status can change while another window is active, so they are
    // asked for again on return.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) UpdateControls();
}

void Zam_CDlgFindReplace::showEvent(QShowEvent* event) {
    // Puts the window back where hideEvent last saw it; the first time there is no stored position
    // and Qt chooses.
    if (m_windowRect) setGeometry(*m_windowRect);
    ApplyOwner();
    QDialog::showEvent(event);
    UpdateControls();
}

void Zam_CDlgFindReplace::SetOwnerWindow(uintptr_t owner) {
    m_ownerId = owner;
    // While hidden only the id is kept, and showEvent applies it.
    if (isVisible()) ApplyOwner();
}

// The window outlives the windows it serves, so it has no parent: it is the
// transient of the window that asked for it, which keeps it over that window.
void Zam_CDlgFindReplace::ApplyOwner() {
    // winId() forces the native window into being; until then a widget may have no QWindow to
    // attach.
    if (!windowHandle()) winId();
    QWindow* handle = windowHandle();
    if (!handle) return;
    QWindow* owner = nullptr;
    if (m_ownerId != 0) {
        for (QWindow* window : QGuiApplication::allWindows()) {
            // The handle() test comes before winId(), since winId() would create a native window
            // for one that has none yet. The dialog itself and the wrapper of a foreign window are
            // no candidates.
            if (window != handle && window != m_foreignOwner.get() && window->handle() &&
                window->winId() == m_ownerId) {
                owner = window;
                break;
            }
        }
        // No window of this process has the id, so it is wrapped as a foreign one. An existing
        // wrapper is reused as long as the id stays the same.
        if (!owner) {
            if (!m_foreignOwner || m_foreignId != m_ownerId) {
                // Detached first, because the old wrapper about to be deleted may still be the
                // transient parent.
                handle->setTransientParent(nullptr);
                m_foreignOwner.reset(QWindow::fromWinId(static_cast<WId>(m_ownerId)));
                m_foreignId = m_foreignOwner ? m_ownerId : 0;
            }
            owner = m_foreignOwner.get();
        }
    }
    if (handle->transientParent() != owner) handle->setTransientParent(owner);
    // Dropped only now, after the dialog has been given its other owner or none.
    if (owner != m_foreignOwner.get() && m_foreignOwner) {
        m_foreignOwner.reset();
        m_foreignId = 0;
    }
}

void Zam_CDlgFindReplace::hideEvent(QHideEvent* event) {
    m_windowRect = geometry();
    // Files may change while the window is hidden, so the next action searches them again.
    m_rebuild = true;
    // Closed by the user (not hidden with the main window): the next walk
    // starts from the POU of the request.
    if (!event->spontaneous()) m_walk.Forget();
    QDialog::hideEvent(event);
}

void Zam_CDlgFindReplace::BuildCandidates() {
    // The window outlives projects: one closed since the request is not
    // searched.
    if (CZamApp* app = Zam_GetApp(); app && app->GetOpenProject() != m_project) m_project = nullptr;
    const int scope = SelectedScope();
    const std::string find = m_find->text().toStdString();
    const bool matchCase = m_matchCase->isChecked();
    const bool wholeWord = m_wholeWord->isChecked();
    std::vector<Zam_CProgram*> programs;
    // Names the scope in the message below; it stays "Project" for "Only opened POUs" and when no
    // project is left.
    const char* word = "Project";
    if (m_project) {
        if (scope == 0 || scope == 4) {
            CollectPrograms(m_project, programs);
        } else if (scope == 1) {
            word = "Configuration";
            if (auto* c = m_project->FindElement(m_configurationRef, ZAM_TYPE_CONFIGURATION)) CollectPrograms(c, programs);
        } else if (scope == 2) {
            word = "Resource";
            if (auto* r = m_project->FindElement(m_resourceRef, ZAM_TYPE_RESOURCE)) CollectPrograms(r, programs);
        } else if (scope == 3) {
            word = "POU";
            if (auto* p = dynamic_cast<Zam_CProgram*>(m_project->FindElement(m_pouRef, ZAM_TYPE_PROGRAM)))
                programs.push_back(p);
        }
    }
    std::vector<Zam_FindCandidate> candidates;
    for (Zam_CProgram* program : programs) {
        // The path the editors know the POU by (as the open command gives
        // it); the file itself is found without regard to case.
        std::string folder;
        program->GetDir(folder);
        const std::string path = folder + "/" + program->GetName() + ".STF";
        // For "Only opened POUs" being open is enough and the file is not searched for the text;
        // for the other scopes the file has to contain it.
        const bool take = scope == 4 ? (m_openTest ? m_openTest(program) : Zam_IsProgramOpenInEditor(program, false))
                                     : Zam_FileContains(plat::paths::FindNoCase(path).value_or(path), find,
                                                        matchCase, wholeWord);
        if (take) candidates.push_back({program->GetReference(), program->GetLanguage(), path});
    }
    // The walk goes on after the POU the request came from. "Only opened
    // POUs" is taken anew before every action: the POU being searched stays
    // current while it is still open, and the POU of the request starts a
    // new walk.
    int32_t keep = m_pouRef;
    // A single POU leaves nothing to go on after.
    if (scope == 3) keep = 0;
    if (scope == 4) {
        const Zam_FindCandidate* current = m_walk.CurrentCandidate();
        // With POU 12 current the walk keeps 12. With none current, a request from POU 7 gives 7
        // while m_rebuild is set and 0 once it is cleared.
        keep = current ? current->ref : m_rebuild ? m_pouRef : 0;
    }
    m_walk.SetCandidates(std::move(candidates), keep);
    // Cleared only here, because the choice of keep above still depends on it.
    m_rebuild = false;
    // The user is told here, so RunAction can return without a message when the walk is empty.
    if (m_walk.Empty()) {
        QApplication::beep();
        plat::usermsg::MessageBox("Unable to find the '" + find + "' string in this " + word + ".",
                                  windowTitle().toStdString(), plat::usermsg::MB_OK | plat::usermsg::MB_ICONWARNING);
    }
}

namespace {

// The registered name of the editor of a language; empty when none.
std::string EditorOfLanguage(int32_t language) {
    // The call takes a buffer for the program too, but only the editor name is used.
    char editor[64] = {}, program[260] = {};
    if (!ZAM_QESH(QeshConvertLangToEditorName, language, editor, int32_t{sizeof editor}, program,
                  int32_t{sizeof program}))
        return {};
    return editor;
}

// Waits, answering events meanwhile, until the editor has the file open;
// false after the start-up time an editor is given.
bool WaitForEditorFile(const std::string& path, const std::string& editor) {
    constexpr int kStartUpMs = 15000, kPollMs = 100;
    QElapsedTimer clock;
    clock.start();
    // Asks about every 100 ms, so at most some 150 times.
    while (clock.elapsed() < kStartUpMs) {
        if (ZAM_QESH(QeshIsFileOpen, path.c_str(), editor.c_str()) == 1) return true;
        QEventLoop wait;
        QTimer::singleShot(kPollMs, &wait, &QEventLoop::quit);
        // Leaving out user input keeps a click or key from starting a second action inside this
        // wait, while timers and other events still run.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return false;
}

}  // namespace

void Zam_CDlgFindReplace::RunAction(int32_t code) {
    // An input change only sets a flag, so the files are searched once per action and not at each
    // key press.
    if (m_rebuild || SelectedScope() == 4) BuildCandidates();
    if (m_walk.Empty()) return;
    const std::string find = m_find->text().toStdString();
    const std::string replace = m_replace->text().toStdString();
    const int32_t matchCase = m_matchCase->isChecked() ? 1 : 0;
    const int32_t wholeWord = m_wholeWord->isChecked() ? 1 : 0;
    // Set after the early return, so each override is matched by the restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto request = [&](const Zam_FindCandidate& pou, int32_t c, bool open) {
        // The code may carry the from-start flag as an extra bit. It moves into the direction
        // argument and is removed from the code that is sent.
        const int32_t direction =
            QESH_FIND_FORWARD | ((c & ZAM_FIND_FROM_START) ? QESH_FIND_FROM_START : 0);
        return ZAM_QESH(QeshFindReplaceSendToActiveApp, pou.language, pou.path.c_str(),
                        c & ~ZAM_FIND_FROM_START, find.c_str(), replace.c_str(), matchCase,
                        wholeWord, direction, open ? 1 : 0);
    };
    auto send = [&](const Zam_FindCandidate& pou, int32_t c, bool open) -> int32_t {
        // When m_sender is set it answers in place of the editors, and neither the open check nor
        // the waiting takes place.
        if (m_sender) return m_lastAnswer = m_sender(pou, c, open);
        const std::string editor = EditorOfLanguage(pou.language);
        // Asked before the request, because the request itself may open the file and hide that the
        // editor had to be started.
        const bool wasOpen = !editor.empty() && ZAM_QESH(QeshIsFileOpen, pou.path.c_str(), editor.c_str()) == 1;
        m_lastAnswer = request(pou, c, open);
        // A request that had to start the editor came before the editor had
        // the POU: once the editor has it, the request goes again.
        if (!m_lastAnswer && open && !wasOpen && !editor.empty() && WaitForEditorFile(pou.path, editor))
            m_lastAnswer = request(pou, c, open);
        return m_lastAnswer;
    };
    // A replace-all found nowhere opens the first POU tried in its editor.
    auto openEditor = [this](const Zam_FindCandidate& pou) {
        // The program is looked up again by its reference, since a candidate holds no pointer to
        // it. An unprotected POU passes a null password.
        auto* program = m_project ? dynamic_cast<Zam_CProgram*>(m_project->FindElement(pou.ref, ZAM_TYPE_PROGRAM)) : nullptr;
        const std::string password = program && program->IsPasswordProtected() ? program->GetPassword() : std::string();
        ZAM_QESH(QeshEdit, pou.language, pou.path.c_str(), password.empty() ? nullptr : password.c_str());
    };
    m_walk.Action(code, send, m_walk.Size() > 1 && m_scope->currentIndex() == 3, openEditor);
    // Restored before the message box, which would otherwise show under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (m_walk.Wrapped())
        plat::usermsg::MessageBox("The search passed the last match of the '" + find +
                                      "' string and went on from the beginning.",
                                  windowTitle().toStdString(),
                                  plat::usermsg::MB_OK | plat::usermsg::MB_ICONINFORMATION);
    // An editor may have come to the front while answering; this returns the focus to the dialog
    // for the next action.
    activateWindow();
    // The walk may now stand before another POU, for which replacing may be refused or allowed.
    UpdateControls();
}

Zam_CDlgFindReplace& Zam_GetFindReplaceDialog() {
    // Held by pointer, so no destructor runs at exit, when the QApplication may already be gone.
    // The first call creates a widget and therefore needs an existing QApplication.
    static Zam_CDlgFindReplace* dialog = new Zam_CDlgFindReplace;  // lives until the program ends
    return *dialog;
}
