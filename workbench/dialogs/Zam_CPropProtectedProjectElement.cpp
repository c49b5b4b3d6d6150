/*
 * Lets the user change an element's password, make it use its parent's password, or set it
 * read-only. The kind given to the constructor decides which controls exist, so the pointers of
 * the optional ones may be null. OnSetActive sets the fields up once, and the two Update methods
 * then keep them in step with the boxes and the typed text. CheckPasswordChange holds the password
 * rules and runs twice: as a mere test from OnApplyCheck, also when the tab is left, and with
 * writing from OnApply. OnApply then sets the flags, passes a changed program's protection to its
 * namesakes and reports a changed project password.
 */
#include "workbench/requests/Zam_CServicesRequests.h"
#include "workbench/dialogs/Zam_CPropProtectedProjectElement.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <set>

#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/views/Zam_DocText.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

// The three password fields take no more characters than this.
constexpr int kPasswordLength = 8;
constexpr int32_t kLanguage61499 = 5;
constexpr int kSectionPrograms = 1;

using namespace plat::usermsg;

QLineEdit* ElementPasswordEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(kPasswordLength);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

std::string EditText(const QLineEdit* edit) { return edit ? edit->text().toStdString() : std::string(); }

void Refuse(uint32_t id) { Zam_DlgMessage(Zam_GetDocString(id), MB_OK | MB_ICONERROR); }

// An IEC 61499 program of the programs section: it cannot take its
// resource's password.
bool IsProgram61499(Zam_CProjectElement* element) {
    auto* program = dynamic_cast<Zam_CProgram*>(element);
    return program && program->GetLanguage() == kLanguage61499 && program->GetIEC61499Kind() != 0 &&
           program->GetSection() == kSectionPrograms;
}

// The same-named IEC 61499 programs of the programs sections share one
// source: each takes the new protection of `changed` (the first such
// program of each title). Their original password becomes the new one, as
// the shared source is encrypted again once, with the changed program; each
// is still saved with its new password.
void ShareProtection(Zam_CProgram& changed, const std::string& password, int useParent, int readOnly) {
    Zam_CProject* project = changed.GetProject();
    if (!project) return;
    std::vector<Zam_CNode*> nodes;
    project->GetEqualizedHierarchy(&nodes);
    std::set<Zam_CTreeTitle*> done;
    for (Zam_CNode* node : nodes) {
        auto* program = dynamic_cast<Zam_CProgram*>(node);
        if (!program || program == &changed || program->GetName() != changed.GetName() || !IsProgram61499(program))
            continue;
        // The insert fails for a title already handled, so a second matching program under the
        // same title is passed over.
        if (!done.insert(program->GetTitle()).second) continue;
        program->SetOriginalPassword(password);
        program->SetIsUsingParentPassword(useParent, 0);
        program->SetIsReadOnly(readOnly && program->IsPasswordProtected() ? 1 : 0, 0);
        program->SetPassword(password, 0);
        program->DeclareDirty(1);
        program->ReflectAttributesToQesh();
    }
}

}  // namespace

// A resource also gets the "Locked By" field, a program has no "Read Only" box, and a project,
// which has no parent to follow, has no "use parent" box.
Zam_CPropProtectedProjectElement::Zam_CPropProtectedProjectElement(Kind kind)
    : Zam_CPropertyPage("Security"), m_nKind(kind) {
    setObjectName("ZamPropSecurity");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Password", this);
    auto* form = new QFormLayout(group);
    if (m_nKind == kResource) {
        m_pLockedBy = new QLineEdit(group);
        m_pLockedBy->setObjectName("ZamSecurityLockedBy");
        m_pLockedBy->setReadOnly(true);
        form->addRow("Locked By:", m_pLockedBy);
    }
    m_pOld = ElementPasswordEdit(group, "ZamSecurityOld");
    form->addRow("Old:", m_pOld);
    m_pNew = ElementPasswordEdit(group, "ZamSecurityNew");
    form->addRow("New:", m_pNew);
    m_pConfirm = ElementPasswordEdit(group, "ZamSecurityConfirm");
    m_pConfirmLabel = new QLabel("Confirm New:", group);
    // The confirm field has two roles: it repeats the new password, or it takes the parent's
    // password when the parent's is to be used. Both labels share one form cell, and
    // UpdatePasswordControls shows the one that fits.
    m_pParentLabel = new QLabel(m_nKind == kResource ? "Project Password:" : "Resource Password:", group);
    m_pParentLabel->hide();
    auto* labels = new QWidget(group);
    auto* labelsLayout = new QVBoxLayout(labels);
    labelsLayout->setContentsMargins(0, 0, 0, 0);
    labelsLayout->addWidget(m_pConfirmLabel);
    labelsLayout->addWidget(m_pParentLabel);
    form->addRow(labels, m_pConfirm);
    if (m_nKind != kProgram) {
        m_pReadOnly = new QCheckBox("Read Only", group);
        m_pReadOnly->setObjectName("ZamSecurityReadOnly");
        form->addRow(m_pReadOnly);
    }
    if (m_nKind != kProject) {
        m_pUseParent = new QCheckBox(m_nKind == kResource ? "Use Project Password" : "Use Resource Password", group);
        m_pUseParent->setObjectName("ZamSecurityUseParent");
        form->addRow(m_pUseParent);
        connect(m_pUseParent, &QCheckBox::toggled, this, [this] { UpdatePasswordControls(); });
    }
    // Whether "Read Only" may be changed depends on the passwords typed, so it is worked out again
    // as these fields change.
    connect(m_pOld, &QLineEdit::textChanged, this, [this] { UpdateReadOnlyControl(); });
    connect(m_pConfirm, &QLineEdit::textChanged, this, [this] { UpdateReadOnlyControl(); });
    layout->addWidget(group);
    layout->addStretch();
}

Zam_CProtectedElement* Zam_CPropProtectedProjectElement::Protected() {
    Zam_CProjectElement* element = GetElement();
    return element ? element->GetProtectedElement() : nullptr;
}

// Works on the UTF-8 bytes, so a letter such as é fails on its first byte. An empty text passes,
// which leaves room for removing a password.
int Zam_CPropProtectedProjectElement::IsAlphanumeric() const {
    for (const char c : EditText(m_pNew)) {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum) return 0;
    }
    return 1;
}

// The dictionary's state is taken once here and holds for the life of the page; the other methods
// read only the flag.
void Zam_CPropProtectedProjectElement::OnInitDialog() {
    const auto& dictionaryOpen = Zam_GetPropertyEnvironment().isDictionaryOpen;
    m_bDictionaryOpen = dictionaryOpen && dictionaryOpen() ? 1 : 0;
    if (m_bDictionaryOpen) Zam_DlgMessage(Zam_GetDocString(ZAM_IDS_DLG_DICTIONARY_OPEN), MB_OK | MB_ICONINFORMATION);
}

int Zam_CPropProtectedProjectElement::OnSetActive() {
    // Only the first activation sets the fields up. Later ones must leave them alone, or passwords
    // typed before a change of tab would be cleared.
    if (m_bActivated) return 1;
    Zam_CProtectedElement* element = Protected();
    if (!element) return 0;
    m_bActivated = 1;
    m_pNew->clear();
    m_pOld->clear();
    m_pConfirm->clear();
    if (m_pReadOnly) m_pReadOnly->setChecked(element->IsReadOnly(0) != 0);
    Zam_CProtectedElement* parent = element->GetProtectedParent();
    if (m_pUseParent) {
        // A parent without a password has nothing to offer, so the box cannot be ticked.
        if (m_bDictionaryOpen || !parent || !parent->IsPasswordProtected()) m_pUseParent->setEnabled(false);
        // Without the blocker, setChecked would run UpdatePasswordControls through the toggled
        // signal before the fields are set up.
        const QSignalBlocker block(m_pUseParent);
        m_pUseParent->setChecked(parent && element->IsUsingParentPassword() && parent->IsPasswordProtected());
    }
    if (m_bDictionaryOpen || IsElementTargetVelmora3() || IsElementLocked() || IsWorkbenchBusy() ||
        IsOpenProjectReadOnly()) {
        m_pOld->setEnabled(false);
        m_pNew->setEnabled(false);
        m_pConfirm->setEnabled(false);
        if (m_pUseParent) m_pUseParent->setEnabled(false);
    }
    // An element without a password has no old one to ask for.
    if (m_bDictionaryOpen || IsWorkbenchBusy() || !element->IsPasswordProtected() ||
        (IsElementLocked() && IsElementReadOnly()))
        m_pOld->setEnabled(false);
    UpdateReadOnlyControl();
    UpdatePasswordControls();
    if (m_pUseParent && IsProgram61499(GetElement())) m_pUseParent->setEnabled(false);
    return 1;
}

// The lock user is shown anew at each activation, so this comes before the base method, which
// returns early after the first. The field exists only on a page built with kResource.
int Zam_CPropResourceSecurity::OnSetActive() {
    if (auto* resource = dynamic_cast<Zam_CResource*>(GetElement()))
        m_pLockedBy->setText(QString::fromStdString(resource->GetLockUser()));
    return Zam_CPropProtectedProjectElement::OnSetActive();
}

// Returns early when the element is locked, the workbench is busy or the project is read-only, so
// that it does not enable again what OnSetActive disabled.
void Zam_CPropProtectedProjectElement::UpdatePasswordControls() {
    if (IsElementLocked() || IsWorkbenchBusy() || IsOpenProjectReadOnly()) return;
    const bool useParent = m_pUseParent && m_pUseParent->isChecked();
    if (IsElementTargetVelmora3()) {
        m_pNew->setEnabled(false);
        m_pConfirm->setEnabled(false);
    } else {
        // With the parent's password in use only the New field is closed; the confirm field is
        // left as it is, to take the parent's password. m_bNewPasswordLocked tells
        // UpdateReadOnlyControl about this.
        if (useParent || m_bDictionaryOpen) {
            m_pNew->setEnabled(false);
            m_bNewPasswordLocked = 1;
        } else {
            m_pNew->setEnabled(true);
            m_pConfirm->setEnabled(true);
            m_bNewPasswordLocked = 0;
        }
        // Each toggle empties the New field, so a password typed for one choice is not carried
        // into the other.
        m_pNew->clear();
    }
    if (m_pUseParent) {
        m_pConfirmLabel->setVisible(!useParent);
        m_pParentLabel->setVisible(useParent);
    }
}

void Zam_CPropProtectedProjectElement::UpdateReadOnlyControl() {
    if (!m_pReadOnly) return;
    Zam_CProtectedElement* element = Protected();
    bool enabled = false;
    if (!m_bDictionaryOpen && element && !IsElementTargetVelmora3() && !IsWorkbenchBusy() &&
        !IsOpenProjectReadOnly()) {
        Zam_CProtectedElement* parent = element->GetProtectedParent();
        // Any one of three grounds is enough: a new password with a valid old one, an element that
        // is protected and not locked, or, with the New field closed, the parent's valid password
        // in the confirm field.
        enabled = (!EditText(m_pNew).empty() && element->IsPasswordValid(EditText(m_pOld))) ||
                  (element->IsPasswordProtected() && !element->IsLocked()) ||
                  (parent && m_bNewPasswordLocked && parent->IsPasswordValid(EditText(m_pConfirm)));
    }
    m_pReadOnly->setEnabled(enabled);
}

// Returns 0 after a refusal and 1 when the input is acceptable, which includes having nothing to
// change. The element is written, and `changed` can become nonzero, only when `apply` is set;
// otherwise this is a dry run.
int Zam_CPropProtectedProjectElement::CheckPasswordChange(Zam_CProtectedElement* element, int& changed,
                                                          int apply) {
    changed = 0;
    const std::string newPassword = EditText(m_pNew), oldPassword = EditText(m_pOld), confirm = EditText(m_pConfirm);
    if (m_pUseParent && m_pUseParent->isChecked()) {
        // The element already follows its parent, so no password is asked for.
        if (element->IsUsingParentPassword()) return 1;
        if (!element->IsPasswordValid(oldPassword)) {
            Refuse(ZAM_IDS_DLG_INCORRECT_PASSWORD);
            return 0;
        }
        Zam_CProtectedElement* parent = element->GetProtectedParent();
        if (!parent) return 0;
        // The element's own password was proved just above; here the confirm field must hold the
        // parent's.
        if (!parent->IsPasswordValid(confirm)) {
            Refuse(parent->GetType() == ZAM_TYPE_PROJECT ? ZAM_IDS_DLG_CONFIRM_PROJECT_PASSWORD
                                                         : ZAM_IDS_DLG_CONFIRM_RESOURCE_PASSWORD);
            return 0;
        }
        if (apply) {
            element->UsesPasswordOfParent(0);
            changed = element->IsPasswordChanged();
        }
        return 1;
    }
    // Nothing typed means nothing to change. This does not hold for an element that still uses its
    // parent's password: the box is now clear, so it must go on and get a password of its own.
    if (!element->IsUsingParentPassword() && newPassword.empty() && oldPassword.empty()) return 1;
    if (!IsAlphanumeric()) {
        Refuse(ZAM_IDS_DLG_PASSWORD_CHARACTERS);
        return 0;
    }
    if (!element->IsPasswordValid(oldPassword)) {
        Refuse(ZAM_IDS_DLG_INCORRECT_PASSWORD);
        return 0;
    }
    // An empty pair counts as equal: with a valid old password and both other fields empty, the
    // check passes and SetPassword receives an empty text. New "abc1" with confirm "abc2" is
    // refused.
    if (newPassword != confirm) {
        Refuse(ZAM_IDS_DLG_CONFIRM_ELEMENT_PASSWORD);
        return 0;
    }
    if (apply) {
        element->SetPassword(newPassword, 0);
        changed = element->IsPasswordChanged();
    }
    return 1;
}

// Decides whether open editors matter: any typed password or a box that differs from the element's
// state counts as a change. A disabled "Read Only" box is left out, as the user cannot have
// changed it.
bool Zam_CPropProtectedProjectElement::ChangesProtection(const Zam_CProtectedElement& element) const {
    for (const QLineEdit* edit : {m_pOld, m_pNew, m_pConfirm})
        if (edit && !edit->text().isEmpty()) return true;
    if (m_pUseParent && m_pUseParent->isChecked() != (element.IsUsingParentPassword() != 0)) return true;
    return m_pReadOnly && m_pReadOnly->isEnabled() && m_pReadOnly->isChecked() != (element.GetReadOnlyFlag() != 0);
}

// Leaving the tab runs the same test as OK, open editors included.
int Zam_CPropProtectedProjectElement::OnKillActive() { return OnApplyCheck(); }

int Zam_CPropProtectedProjectElement::OnApplyCheck() {
    Zam_CProtectedElement* element = Protected();
    if (!element) return 0;
    const auto& editorOpen = Zam_GetPropertyEnvironment().isEditorOpen;
    // Open editors block only a real change, so the page can be left or accepted untouched while
    // they are open.
    if (ChangesProtection(*element) && editorOpen && editorOpen()) {
        // The message names the editors that block.
        std::string text = Zam_GetDocString(ZAM_IDS_DLG_CLOSE_DOCUMENTS);
        const std::vector<std::string> names = Zam_OpenDocumentNames();
        if (!names.empty()) text += "\n";
        for (const std::string& name : names) text += "\n" + name;
        Zam_DlgMessage(text, MB_OK);
        return 0;
    }
    int changed = 0;
    return CheckPasswordChange(element, changed, 0);
}

// The order matters: the password comes first, then the use of the parent's, then the read-only
// flag, which depends on whether the element is protected after the first two. If any password
// check fails, nothing is written.
int Zam_CPropProtectedProjectElement::OnApply() {
    Zam_CProtectedElement* element = Protected();
    if (!element) return 0;
    int changed = 0;
    const std::string oldPassword = EditText(m_pOld);
    if (!CheckPasswordChange(element, changed, 1)) return 0;
    const int useParent = m_pUseParent && m_pUseParent->isChecked() ? 1 : 0;
    // Both flags are set only when they differ, so accepting an unchanged page does not touch
    // them.
    if (element->IsUsingParentPassword() != useParent) element->SetIsUsingParentPassword(useParent, 0);
    // A ticked box counts only for a protected element; if the password has just been removed, the
    // result is 0 and the flag is cleared.
    const int readOnly = m_pReadOnly && m_pReadOnly->isChecked() && element->IsPasswordProtected() ? 1 : 0;
    if (m_pReadOnly && element->GetReadOnlyFlag() != readOnly) element->SetIsReadOnly(readOnly, 0);
    if (element->IsModified()) {
        // IsProgram61499 has already found the element to be a Zam_CProgram, so the cast below
        // cannot give null.
        if (changed && IsProgram61499(GetElement()))
            ShareProtection(*dynamic_cast<Zam_CProgram*>(GetElement()), EditText(m_pNew), useParent, readOnly);
        if (Zam_CDocArchitecture* document = FindArchitectureDocument()) {
            document->SetModifiedFlag(1);
            document->RedrawAllViews();
        }
        element->ReflectAttributesToQesh();
    }
    // A project's new password also goes to the environment's hook, if one is set, together with
    // the old password taken from the field at the start and the read-only flag just worked out.
    if (changed && element->GetType() == ZAM_TYPE_PROJECT) {
        if (Zam_CDocArchitecture* document = FindArchitectureDocument()) document->SetModifiedFlag(1);
        element->SetDirtyFlag(1);
        if (const auto& notify = Zam_GetPropertyEnvironment().projectPasswordChanged)
            notify(readOnly, oldPassword, EditText(m_pNew));
    }
    return 1;
}
