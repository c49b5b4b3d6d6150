/*
 * Implements the document's part in opening, saving, printing and building a POU, and the way it
 * deals with the workbench through Qesh calls and Vek_WorkbenchLink. GetPOUPassword decides
 * whether the source may be read: it combines stored passwords with the attributes already entered
 * for project, resource and POU, asks where access is still needed, and throws Vek_CUserException
 * on refusal. IsReadOnlyNow folds the read-only sources into one state that drives the title and
 * CanBuild. BuildCurrentPOU first saves, then asks the workbench, then starts the check; two
 * static flags coordinate those steps across all documents.
 */
#include "editors/graphic/Vek_CBaseDocument.h"

#include <QApplication>
#include <QCursor>
#include <cstdio>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CChildFrame.h"
#include "editors/graphic/Vek_CDocIL.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "editors/graphic/Vek_CViewIL.h"
#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/Vek_Strings.h"
#include "controls/Bosk/BoskEntered.h"
#include "platform/Qesh/Qesh.h"
#include "controls/Zoph/Zoph.h"
#include "platform/folders/Folders.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "toolchain/controller/Tov_Exports.h"

namespace um = plat::usermsg;

// BuildCurrentPOU sets this to 1 while it waits for the workbench's answer. SaveIfModified does
// nothing during that time, so a save request arriving meanwhile is ignored.
int Vek_CBaseDocument::s_nPreparingBuild = 0;
// A value other than 1 skips the workbench request for one build. BuildCurrentPOU puts it back to
// 1 once that step has been passed; a build that stops at its save leaves the value as it was.
int Vek_CBaseDocument::s_nNotifyBeforeBuild = 1;

namespace {

using bosk::GivesAccess;
using bosk::GivesWrite;
using bosk::kEnteredRead;
constexpr uint32_t kAttributesChanged = bosk::kAttributesChangedMessage;

// An empty optional means that no attribute is available. IsReadOnlyNow takes that as no
// restriction, while GetPOUPassword falls back on whether a password is stored.
std::optional<int32_t> ProjectAttribute() { return bosk::ProjectEnteredAttribute(); }
std::optional<int32_t> ResourceAttribute(int32_t resource) { return bosk::ResourceEnteredAttribute(resource); }
std::optional<int32_t> POUAttribute(int32_t pou) { return bosk::POUEnteredAttribute(pou); }

// "%s" in order, each replaced by the next argument.
std::string Format(const std::string& pattern, const std::vector<std::string>& arguments) {
    // Missing arguments become empty text and surplus ones are ignored: "%s in %s" with {"A"}
    // gives "A in ". Inserted text is not scanned again, so a "%s" inside a name stays as it is.
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            out += next < arguments.size() ? arguments[next++] : std::string();
            // Steps over the 's'; the loop's own increment steps over the '%'.
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string LocalHolder() { return bosk::LocalLockHolder(); }

// The password dialog of a protected element: OK only when the typed text
// matches the stored form.
bool AskPassword(const std::string& element, const std::string& stored) {
    // The main frame owns the dialog; before the application exists the owner is null.
    Vek_CMainFrame* owner = Vek_CApp::Get() ? Vek_CApp::Get()->GetMainFrame() : nullptr;
    return bosk::AskElementPassword(reinterpret_cast<intptr_t>(static_cast<QWidget*>(owner)), element, stored);
}

std::string Caption() { return Vek_Str(VEK_IDS_APP_NAME); }

}  // namespace

Vek_CBaseDocument::Vek_CBaseDocument() {
    m_lRefLibrary = 0;
    m_lRefConfiguration = 0;
    m_lRefResource = 0;
    m_lRefPOU = 0;
}

Vek_CBaseDocument::~Vek_CBaseDocument() = default;

void Vek_CBaseDocument::SetTitle(const std::string& title) {
    std::string shown = title;
    // The suffix goes into the shown title alone. m_strTitle stays without it, so repeated
    // refreshes from m_strTitle do not pile up suffixes.
    if (IsReadOnlyNow()) shown += " (" + Vek_Str(VEK_IDS_READ_ONLY) + ")";
    m_strShownTitle = shown;
    if (m_pFrame) m_pFrame->OnUpdateFrameTitle();
}

void Vek_CBaseDocument::SetModifiedFlag(bool modified) {
    if (m_bModified == modified) return;
    m_bModified = modified;
    if (m_pFrame) m_pFrame->setWindowModified(modified);
}

void Vek_CBaseDocument::DeleteContents() {
    CBaseDocument::DeleteContents();
    // Forgets the confirmed key together with the contents, so that the next GetPOUPassword
    // evaluates access afresh instead of handing out the previous POU's key.
    m_nKeyConfirmed = 0;
    m_strConfirmedKey.clear();
}

bool Vek_CBaseDocument::CanCloseFrame() { return Tov_VerifyOwnThreadComplete(1) != 0; }

bool Vek_CBaseDocument::IsTestMode() const {
    return Vek_CApp::Get() && Vek_CApp::Get()->m_nTestModeFlag != 0;
}

void Vek_CBaseDocument::RefreshTitle() { SetTitle(m_strTitle); }

void Vek_CBaseDocument::UpdateAllViews(QWidget* sender, intptr_t hint, QObject* object) {
    (void)hint, (void)object;
    // Without a frame there is no view to update. The sender is skipped because it already shows
    // its own change; views other than Vek_CViewIL are not reached here.
    if (!m_pFrame) return;
    if (auto* view = qobject_cast<Vek_CViewIL*>(m_pFrame->GetView()))
        if (view != sender) view->OnUpdate();
}

// Each source is consulted only while the earlier ones left the document writable: the document's
// own flag, the POU's attribute, the project's attribute, then the application's read-only mode.
// Besides answering, the call refreshes the title when the result has changed.
bool Vek_CBaseDocument::IsReadOnlyNow() {
    bool readOnly = IsReadOnly();
    if (!readOnly && m_pPOU) {
        auto attribute = POUAttribute(m_pPOU->m_RefPOUs);
        readOnly = attribute && !GivesWrite(*attribute);
    }
    if (!readOnly) {
        auto attribute = ProjectAttribute();
        readOnly = attribute && !GivesWrite(*attribute);
    }
    if (!readOnly) readOnly = Vek_CApp::Get() && Vek_CApp::Get()->IsReadOnlyMode();
    const int state = readOnly ? 1 : 0;
    if (state != m_nReadOnlyState) {
        // Must be stored before RefreshTitle: that leads through SetTitle back into this method,
        // and the inner call ends the recursion by finding the state unchanged.
        m_nReadOnlyState = state;
        RefreshTitle();
    }
    return readOnly;
}

// Returns the key for the POU's source, or nullopt when none is needed. Refusal, a failed password
// dialog or a foreign lock throws Vek_CUserException, so callers must be ready to catch it. After
// one success the key is remembered and later calls ask nothing until DeleteContents.
std::optional<std::string> Vek_CBaseDocument::GetPOUPassword() {
    if (std::optional<std::string> base = CBaseDocument::GetPOUPassword()) {
        // A value from the base class takes precedence over the resource and library rules below;
        // an empty one means unprotected.
        if (base->empty()) return std::nullopt;
        if (m_nKeyConfirmed) {
            if (m_strConfirmedKey.empty()) return std::nullopt;
            return m_strConfirmedKey;
        }
        if (!AskPassword(m_strElementName, *base)) throw Vek_CUserException{};
        m_nKeyConfirmed = 1;
        m_strConfirmedKey = *base;
        return base;
    }
    if (m_nKeyConfirmed) {
        if (m_strConfirmedKey.empty()) return std::nullopt;
        return m_strConfirmedKey;
    }
    const std::string pouName = m_pPOU ? m_pPOU->m_Name : std::string();
    const int32_t resourceId = m_pResource ? m_pResource->m_RefResource : 0;
    const int32_t pouId = m_pPOU ? m_pPOU->m_RefPOUs : 0;
    const std::string lockOwner = m_pResource ? m_pResource->m_UserName : std::string();

    const auto project = ProjectAttribute();
    const bool projectReadOnly = project && *project == kEnteredRead;
    // In test mode a password-protected library POU is refused outright, unless the project was
    // entered for reading. A missing project attribute does not count as read-only here.
    if (IsTestMode() && m_lRefLibrary != 0 && !m_strLibraryPassword.empty() && !projectReadOnly) {
        um::MessageBox(Vek_Str(VEK_IDS_NO_READ_RIGHTS), Caption(), um::MB_OK | um::MB_ICONERROR);
        throw Vek_CUserException{};
    }
    // Keys are inherited downwards: the resource may take the library's password and the POU the
    // resource's. With both flags set, a library password "abc" becomes resourceKey and then
    // pouKey as well.
    std::optional<std::string> resourceKey;
    if (m_bResourceTakesLibraryPassword)
        resourceKey = m_strLibraryPassword;
    else if (!m_strResourcePassword.empty())
        resourceKey = m_strResourcePassword;
    std::optional<std::string> pouKey;
    if (m_bPOUTakesResourcePassword)
        pouKey = resourceKey;
    else if (!m_strPOUPassword.empty())
        pouKey = m_strPOUPassword;

    // A resource held by another computer or user is not opened.
    if (!lockOwner.empty() && LocalHolder() != lockOwner) {
        um::MessageBox(Format(Vek_Str(VEK_IDS_LOCKED), {pouName, m_strResourceNameForDialog, lockOwner}),
                       Caption(), um::MB_OK);
        throw Vek_CUserException{};
    }
    const auto resourceAttribute = ResourceAttribute(resourceId);
    // A known attribute decides alone; the stored password matters only when there is none. So a
    // resource already entered with access is not asked for again even though it has a password.
    bool needResource = resourceAttribute ? !GivesAccess(*resourceAttribute)
                                          : resourceKey && !resourceKey->empty();
    const auto pouAttribute = POUAttribute(pouId);
    const bool needPOU = pouKey.has_value() && (!pouAttribute || !GivesAccess(*pouAttribute));
    // A resource entered for reading only has to be unlocked again when its POU still needs a
    // password, provided the resource has a password itself.
    if (needPOU && resourceAttribute && *resourceAttribute == kEnteredRead && resourceKey &&
        !resourceKey->empty())
        needResource = true;
    if (needResource || needPOU) {
        // For an entered library, either protected level without granted read access ends the
        // opening before any dialog appears.
        if (m_lEnteredLibrary != 0 &&
            ((!m_strLibraryAccessPassword.empty() && !m_bLibraryReadGranted) ||
             (!m_strResourcePassword.empty() && !m_bResourceReadGranted))) {
            um::MessageBox(Vek_Str(VEK_IDS_NO_READ_RIGHTS), Caption(), um::MB_OK | um::MB_ICONERROR);
            throw Vek_CUserException{};
        }
        if (projectReadOnly && needResource && !m_bResourceReadGranted) {
            um::MessageBox(Vek_Str(VEK_IDS_UNLOCK_READ_ONLY), Caption(), um::MB_OK | um::MB_ICONERROR);
            throw Vek_CUserException{};
        }
    }
    const std::string resourceText = resourceKey.value_or("");
    // Test mode skips the resource dialog. Elsewhere a failed dialog is tolerated if reading was
    // already granted; otherwise the opening stops.
    if (!IsTestMode() && needResource) {
        const bool ok = AskPassword(m_strResourceNameForDialog, resourceText);
        if (ok && m_lEnteredLibrary == 0) {
            // Records the unlocked resource and announces the change, so that its attribute can
            // answer the next check instead of another dialog.
            QeshSetResourceEnteredAttributes(0, resourceId, resourceText.c_str(), lockOwner.c_str(), 0);
            QeshSendMessage(kAttributesChanged, 0, "");
        } else if (!ok && !m_bResourceReadGranted) {
            throw Vek_CUserException{};
        }
        // Within a library the resource is entered for reading, whether the dialog succeeded or
        // reading had been granted before.
        if (m_lEnteredLibrary != 0)
            QeshSetResourceEnteredAttributes(m_lEnteredLibrary, resourceId, resourceText.c_str(),
                                             lockOwner.c_str(), kEnteredRead);
    }
    // Also in test mode, where the workbench hands over no password: without
    // the POU's own one its protected source could not be read at all.
    if (needPOU) {
        // Unlike the resource dialog, this one has no fallback on granted read access: failure
        // always throws.
        if (!AskPassword(pouName, *pouKey)) throw Vek_CUserException{};
        if (m_lEnteredLibrary == 0) {
            QeshSetPOUEnteredAttributes(0, pouId, pouKey->c_str(), 0);
            QeshSendMessage(kAttributesChanged, 0, "");
        } else {
            QeshSetPOUEnteredAttributes(m_lEnteredLibrary, pouId, pouKey->c_str(), kEnteredRead);
        }
    }
    // Reached only after every check has passed, so a refused attempt is not remembered and the
    // next call asks again. An empty key is remembered too and comes back as nullopt.
    m_nKeyConfirmed = 1;
    m_strConfirmedKey = pouKey.value_or("");
    if (m_strConfirmedKey.empty()) return std::nullopt;
    return m_strConfirmedKey;
}

std::string Vek_CBaseDocument::SaveQuestionCaption() const {
    const std::string name = m_pPOU ? m_pPOU->m_Name : std::string();
    return name.empty() ? Caption() : Caption() + " - " + name;
}

void Vek_CBaseDocument::SaveIfModified(Vek_CBaseDocument* document, bool ask) {
    if (!document || !document->IsModified() || s_nPreparingBuild) return;
    Vek_CMainFrame* frame = Vek_CApp::Get() ? Vek_CApp::Get()->GetMainFrame() : nullptr;
    // The question needs all three: the caller wants it, there is a frame, and its confirm option
    // is on. Otherwise the document is saved without asking.
    if (ask && frame && frame->m_bConfirmSave &&
        um::MessageBox(Vek_Str(VEK_IDS_SAVE_CURRENT), Caption(), um::MB_OKCANCEL | um::MB_ICONQUESTION) !=
            um::IDOK)
        return;
    if (frame) frame->ShowSaving();
    document->DoFileSave();
}

void Vek_CSourceDocument::PrintAsShown(QWidget* parent, const std::function<bool()>& isFennrickMode,
                                       const std::function<void()>& beforeDialog,
                                       const std::function<bool()>& save) {
    if (IsModified()) {
        const std::string& name = GetPOUName();
        const int answer = um::MessageBox(Format(Vek_Str(VEK_IDS_PRINT_UNSAVED), {name, name}), Caption(),
                                          um::MB_YESNOCANCEL | um::MB_ICONQUESTION);
        // Cancel, or any other answer, stops the printing; No goes on without saving.
        if (answer != um::IDYES && answer != um::IDNO) return;
        // A save that fails says so itself; nothing is printed then.
        if (answer == um::IDYES && (!(save ? save() : DoFileSave()) || IsModified())) return;
    }
    PrintPOU(parent, isFennrickMode, beforeDialog);
}

// Turns a user refusal thrown during saving into false, so callers need only test the result. The
// frame's follow-up runs after a successful save alone.
bool Vek_CBaseDocument::DoFileSave() {
    bool saved = false;
    try {
        saved = OnSaveDocument(m_strPathName);
    } catch (const Vek_CUserException&) {
        return false;
    }
    if (saved)
        if (Vek_CMainFrame* frame = Vek_CApp::Get() ? Vek_CApp::Get()->GetMainFrame() : nullptr) frame->AfterSaveFBD();
    return saved;
}

std::vector<QWidget*> Vek_CBaseDocument::GetViews() const {
    if (m_pFrame && m_pFrame->GetView()) return {m_pFrame->GetView()};
    return {};
}

void Vek_CBaseDocument::OfferDebugInformation() {
    // The offer is made at most once per document object, and just for ST, IL and LD POUs whose
    // option is still off.
    if (!m_pPOU || m_pPOU->m_GenerateDebugInfo || m_bDebugInfoOffered) return;
    const int32_t language = m_pPOU->m_RefLanguage;
    if (language != VEK_LANG_ST && language != VEK_LANG_IL && language != VEK_LANG_LD) return;
    // Set before the question, so a No or a failed request is not followed by the same question
    // again.
    m_bDebugInfoOffered = true;
    const std::string name = m_pPOU->m_Name;
    // While debugging the workbench does not change the project: a Yes
    // turns the option on when debugging ends (the workbench answers 2).
    const bool debugging = IsTestMode();
    if (um::MessageBox(
            Format(Vek_Str(debugging ? VEK_IDS_NO_DEBUG_INFO_ON_LINE : VEK_IDS_NO_DEBUG_INFO),
                   {name, name}),
            name, um::MB_YESNO | um::MB_ICONQUESTION) != um::IDYES)
        return;
    const int32_t answer = QeshGenerateDebugInfo(m_strPathName.c_str());
    if (answer == 1 || (debugging && answer == 2)) {
        // Answer 2 during debugging means the change is postponed, so the row in memory keeps its
        // old value until then.
        if (answer == 1) m_pPOU->m_GenerateDebugInfo = 1;
        return;
    }
    um::MessageBox(Format(Vek_Str(VEK_IDS_DEBUG_INFO_NOT_SET), {name, name}), name, um::MB_OK | um::MB_ICONEXCLAMATION);
}

void Vek_CBaseDocument::ShowCodeSettings() {
    // 1 means the workbench showed the settings; any other answer is reported to the user.
    if (QeshTargetCode(m_strPathName.c_str()) == 1) return;
    const std::string name = m_pPOU ? m_pPOU->m_Name : GetTitle();
    um::MessageBox(Format(Vek_Str(VEK_IDS_CODE_SETTINGS_NOT_SHOWN), {name, name}), Caption(),
                   um::MB_OK | um::MB_ICONEXCLAMATION);
}

bool Vek_CBaseDocument::CanBuild() { return m_pPOU && !Tov_IsThreadRunning() && !IsReadOnlyNow(); }

void Vek_CBaseDocument::BuildCurrentPOU() {
    if (!m_pPOU || Tov_IsThreadRunning()) return;
    // Saving has to come before s_nPreparingBuild is set, since SaveIfModified returns at once
    // while that flag is on. A result of 0 skips both the request and the build.
    int ok = SaveBeforeBuild(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool workbenchGone = false;
    if (ok) {
        s_nPreparingBuild = 1;
        if (s_nNotifyBeforeBuild == 1) {
            ok = QeshPutMessage(20, nullptr, 0, "Zam");
            // Tells a workbench that refused the build from one that is not registered; only the
            // latter brings up the notice in the output bar.
            workbenchGone = !ok && QeshIsProgramRegistered("Zam") != 1;
        }
        s_nNotifyBeforeBuild = 1;
        s_nPreparingBuild = 0;
    }
    Vek_CApp* app = Vek_CApp::Get();
    Vek_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    // The workbench decides whether the build goes on; without one the
    // user is told why nothing happens.
    if (workbenchGone && frame)
        if (CBuildBar* bar = frame->GetOutputBar()) {
            bar->show();
            bar->OnBuildNotAsked();
            frame->RecalcLayout();
        }
    if (ok && frame) {
        frame->ShowSaving();
        if (CBuildBar* bar = frame->GetOutputBar()) {
            bar->show();
            if (auto* output = dynamic_cast<Vek_CBuildBar*>(bar)) {
                output->Clear();
                // Emptied first, then tied to this POU, so the bar no longer shows the messages of
                // an earlier build.
                output->SetCurrentPOU(m_strPathName, m_pPOU->m_RefLanguage);
            } else {
                bar->GetTraceList()->clear();
            }
        }
        frame->RecalcLayout();
        std::string path = m_strPathName;
        // Drops the last four characters, a dot and three letters: "R1\Main.abc" becomes
        // "R1\Main". Shorter paths stay whole.
        if (path.size() >= 4) path.resize(path.size() - 4);
        // With compile-before-debug the workbench is asked to build the whole project and its
        // answer is kept in the application; otherwise this POU alone is checked on a thread.
        if (app->m_nCompileBeforeDebug == 1) {
            app->m_nProjectBuildAsked = QeshBuildCurrentProject(0, 0);
            if (!app->m_nProjectBuildAsked)
                if (CBuildBar* bar = frame->GetOutputBar()) bar->OnBuildNotAsked();
        } else
            Tov_CheckPOUThread(frame, path.c_str(), m_pPOU->m_Is1499 ? 1 : 0);
    }
    QApplication::restoreOverrideCursor();
}

// ---- Vek_CDocTemplate ------------------------------------------------------------------

Vek_CBaseDocument* Vek_CDocTemplate::MatchDocument(const std::string& path) const {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app) return nullptr;
    // Path and language must both match, the path without regard to case. The instance is not
    // compared, so the first open document of the POU is returned.
    for (Vek_CBaseDocument* d : app->GetDocuments())
        if (d->GetLanguage() == m_lLanguage && plat::text::EqualsNoCase(d->GetPathName(), path))
            return d;
    return nullptr;
}

int Vek_CBaseDocument::EditFB(int32_t info, const std::string& path, const std::string& instance) {
    return Vek_WorkbenchLink().EditFB(info, path, path, instance);
}

int Vek_CBaseDocument::EditDictionary() {
    // The workbench's scope of a program of a resource: kind 8.
    constexpr int kPouVariables = 8;
    Vek_IWorkbenchLink& link = Vek_WorkbenchLink();
    if (m_pPOU && m_pResource && !m_strProjectPath.empty()) {
        // For project path "P", resource number 2 and POU "Main" the scope is "P\2\8\Main".
        const std::string scope = m_strProjectPath + "\\" + std::to_string(m_pResource->m_ResourceNb) + "\\" +
                                  std::to_string(kPouVariables) + "\\" + m_pPOU->m_Name;
        // A nonzero answer ends here; 0 falls through to opening the dictionary by the document's
        // path, as do documents lacking a POU, resource or project path.
        if (const int32_t answer = link.OpenDictionary(1, scope)) return answer;
    }
    return link.OpenDictionary(0, GetPathName());
}
