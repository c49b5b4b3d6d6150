// Unlocking a password-protected element for debugging or editing: the
// project, a resource or a program. The password dialog belongs to the
// password module; each entry typed goes straight to the element, which
// keeps only its stored form.
#include <QWidget>
#include <functional>

#include "controls/Zoph/Zoph.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CMainFrame.h"

namespace {

// True while the password dialog validates an entry: a second unlock asked
// meanwhile (a refresh running the message loop) is refused.
bool g_bPasswordDialogOpen = false;

bool IsWithoutValidEntry(Zam_CProtectedElement* element) {
    return element && element->IsPasswordProtected() && !element->IsEnteredPasswordValid(0);
}

void ForEachProgram(Zam_CNode* node, const std::function<void(Zam_CProgram*)>& visit) {
    if (!node) return;
    for (Zam_CNode* child : node->GetChildren()) {
        if (auto* program = dynamic_cast<Zam_CProgram*>(child)) visit(program);
        ForEachProgram(child, visit);
    }
}

// An SFC child: an SFC program of the programs section under a parent
// program.
Zam_CProgram* SfcParent(Zam_CProgram* program) {
    if (!program || program->GetLanguage() != ZAM_LANGUAGE_SFC ||
        program->GetTypeSection() != ZAM_SECTION_PROGRAMS)
        return nullptr;
    return dynamic_cast<Zam_CProgram*>(program->GetParent());
}

}  // namespace

int Zam_CMainFrame::UnlockProtectedProgram(Zam_CProjectElement* program) {
    if (g_bPasswordDialogOpen) return 0;
    Zam_CProject* project = program ? program->GetProject() : nullptr;
    if (!project) return 0;
    Zam_CProtectedElement* element = program->GetProtectedElement();
    if (!element) return 1;
    CZamApp* app = Zam_GetApp();
    const bool debugging = AppDebugState() == 1;
    Zam_CResource* resource = program->GetResource();

    // A workbench started read-only cannot unlock a program whose resource
    // the user opened.
    const bool readOnlyWorkbench = app && app->GetCommandLineInfo()->m_bReadOnly;
    if (program != project && readOnlyWorkbench && IsWithoutValidEntry(element) && resource &&
        resource->IsPasswordProtected() && resource->IsEnteredPasswordValid(0) &&
        !resource->IsReadOnly(1)) {
        if (!debugging)
            plat::usermsg::MessageBox(
                "Unable to unlock password-protected elements while the application is read-only.",
                Zam_AppCaption(), plat::usermsg::MB_OK | plat::usermsg::MB_ICONERROR);
        return 0;
    }

    if (program->GetAccessibilityStatus(0) == ZAM_ACCESS_LOCKED_BY_USER) {
        if (resource && resource != program) {
            plat::usermsg::MessageBox("Unable to unlock " + resource->GetName() + " while it is used by " +
                                          resource->GetLockUser() + ".",
                                      Zam_AppCaption(), plat::usermsg::MB_OK | plat::usermsg::MB_ICONERROR);
        }
        return 0;
    }

    // The protected parent first (the resource of a program, the project of
    // a resource).
    Zam_CProtectedElement* parent = program->GetProtectedParent();
    const bool resourceNeedsEntry = !resource || (IsWithoutValidEntry(resource) && resource->IsReadOnly(1));
    if (parent && parent != element &&
        (parent != project || (!project->IsReadOnly(1) && resourceNeedsEntry))) {
        if (!UnlockProtectedProgram(parent) && !ZAM_QESH(QeshIsFennrickMode) && !debugging &&
            !(resource && resource->IsReadOnly(1)))
            return 0;
    }
    if (!program->IsLockedByPassword()) return 1;

    // The dialog; none while the workbench runs hidden. What the user types
    // becomes the entered password (the model keeps its stored form only).
    Zoph_IElementPasswordPrompt* prompt = Zoph_GetElementPasswordPrompt();
    if (!prompt || (app && !app->IsShownAtStart())) return 0;
    g_bPasswordDialogOpen = true;
    const int answer = prompt->DoModal(static_cast<intptr_t>(winId()), program->GetName(),
                                       program->GetClassNameA(), [&](const std::string& typed) {
                                           element->SetEnteredPassword(typed, 1);
                                           return program->IsLockedByPassword() == 0;
                                       });
    g_bPasswordDialogOpen = false;
    if (answer != plat::usermsg::IDOK || program->IsLockedByPassword()) return 0;
    const std::string stored = element->GetPassword();
    program->SendMessageA(ZAM_MSG_RESOURCE_STATE, program->GetType(), program, 1);
    if (Zam_CProgram* parentProgram = SfcParent(dynamic_cast<Zam_CProgram*>(program))) {
        const std::string parentName = parentProgram->GetName();
        ForEachProgram(project, [&](Zam_CProgram* other) {
            Zam_CProgram* otherParent = SfcParent(other);
            if (other == program || !otherParent ||
                !plat::text::EqualsNoCase(otherParent->GetName(), parentName))
                return;
            other->SetEnteredStoredPassword(stored, 1);
            other->SendMessageA(ZAM_MSG_RESOURCE_STATE, other->GetType(), other, 1);
        });
    }
    m_pClient->RefreshAllViews();
    ZAM_QESH(QeshUpdateWorkbench);
    return 1;
}
