/*
 * Ties the chart of one flow-chart POU to its source file, its windows and the workbench session.
 * Opening goes through the base document, settles the password key and then reads the chart with
 * it; saving reuses that key and clears the modified flag and the undo history only after a
 * successful write. The rest answers requests of the chart by passing them to the frame, its two
 * views, the status bar or a dialog, and window updates are skipped while no frame is attached.
 */
#include "editors/fc/Orkfc_CEditorDoc.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "platform/codepage/CodePage.h"
#include "platform/codepage/QtCodePage.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "editors/fc/Orkfc_CApp.h"
#include "editors/fc/Orkfc_CChildFrame.h"
#include "editors/fc/Orkfc_CEditCtrl.h"
#include "editors/fc/Orkfc_CMainFrame.h"
#include "editors/fc/Orkfc_CView.h"
#include "editors/fc/Orkfc_Dlgs.h"
#include "database/server/Ruk_CDataServer.h"
#include "controls/Bosk/BoskEntered.h"
#include "platform/Qesh/Qesh.h"
#include "platform/Vok/Vok.h"
#include "platform/folders/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/protect/QzCCryptFile.h"

namespace um = plat::usermsg;

namespace {

constexpr const char* kCannotOpen = "Cannot open the POU. It was not created with this workbench.";
constexpr const char* kReadOnly = "read only";
// The three names are filled in the order POU, resource, holder.
constexpr const char* kLocked = "The editor can't open %s.\n\n%s is locked by %s.";
constexpr const char* kSaveFailed = "The POU %s could not be saved:\n%s\n\nThe document stays open with its changes.";
constexpr const char* kSaveQuestion = "Save changes to %s?";

constexpr const char* kUnlockReadOnly = "Can't unlock password protected elements while the application is read-only.";

// Null while there is no application object, so callers test the result before they use the frame.
CMainFrame* Frame() {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    return app ? app->GetMainFrame() : nullptr;
}

}  // namespace

Orkfc_CEditorDoc::Orkfc_CEditorDoc() = default;

// Works out which keys apply, refuses a resource held by someone else, asks only for what the
// session has not unlocked, and caches the result. A false return caches nothing, so the next call
// goes through all the steps again.
bool Orkfc_CEditorDoc::GetPOUPassword(std::string& key) {
    key.clear();
    // A separate flag is needed because an empty key is a valid settled answer. With it set,
    // saving does not ask again.
    if (m_bPasswordKnown) {
        key = m_strKnownPassword;
        return true;
    }
    Orkfc_CApp* app = Orkfc_CApp::Get();
    const auto project = bosk::ProjectEnteredAttribute();
    const bool projectReadOnly = project && *project == bosk::kEnteredRead;
    // The resource's key: the project's when the resource takes it, else
    // its own; the POU's: the resource's when it takes that, else its own.
    std::optional<std::string> resourceKey;
    // With a resource key "A" of its own and a POU that takes the resource's, both keys are "A";
    // if the resource has none, that POU has none either. A key taken from the library can be set
    // and still empty, which is why the tests below check for emptiness as well.
    if (m_bResourceTakesLibraryPassword)
        resourceKey = m_strLibraryPassword;
    else if (!m_strResourcePassword.empty())
        resourceKey = m_strResourcePassword;
    std::optional<std::string> pouKey;
    if (m_bPOUTakesResourcePassword)
        pouKey = resourceKey;
    else if (!m_strPOUPassword.empty())
        pouKey = m_strPOUPassword;
    const std::string pouName = m_pPOU ? m_pPOU->m_Name : std::string();
    const std::string holder = m_pResource ? m_pResource->m_UserName : std::string();
    // A resource held by another computer or user is not opened.
    if (!holder.empty() && holder != bosk::LocalLockHolder()) {
        char text[2048];
        // The names are the database's 8-bit texts; the message is UTF-8.
        std::snprintf(text, sizeof text, kLocked, plat::codepage::ToUtf8(pouName).c_str(),
                      plat::codepage::ToUtf8(m_strResourceNameForDialog).c_str(), holder.c_str());
        um::MessageBox(text, "Orkfc", um::MB_OK);
        return false;
    }
    const auto resourceAttribute = bosk::ResourceEnteredAttribute(m_lRefResource);
    // An entry in the session decides alone; the stored key counts only when there is no entry.
    bool needResource = resourceAttribute ? !bosk::GivesAccess(*resourceAttribute) : resourceKey && !resourceKey->empty();
    bool needPOU = false;
    if (pouKey) {
        const auto pouAttribute = bosk::POUEnteredAttribute(m_lRefPOU);
        needPOU = !pouAttribute || !bosk::GivesAccess(*pouAttribute);
        // When the resource was entered for reading only, unlocking a POU in it asks for the
        // resource's key as well.
        if (needPOU && resourceAttribute && *resourceAttribute == bosk::kEnteredRead && resourceKey &&
            !resourceKey->empty())
            needResource = true;
    }
    // While debugging only the POU's own key is asked for: the session
    // already holds the resource's.
    if (app && app->m_nDebugMode != 0) needResource = false;
    const bool resourceReadOnly = m_pResource && m_pResource->m_ReadOnly;
    const intptr_t owner = reinterpret_cast<intptr_t>(Frame());
    if (needResource || needPOU) {
        // True whenever the project is not read-only. In a read-only project it takes an entered
        // library that either has an access password not yet granted for reading, or a resource
        // with its own password that is not read-only. With no library entered, a read-only
        // project therefore ends in the message below, if the resource's key is needed and the
        // resource is not read-only.
        const bool goOn = (m_lEnteredLibrary != 0 && ((!m_strLibraryAccessPassword.empty() && !m_bLibraryReadGranted) ||
                                                      (!m_strResourcePassword.empty() && !resourceReadOnly))) ||
                          !projectReadOnly;
        if (!goOn && needResource && !resourceReadOnly) {
            um::MessageBox(kUnlockReadOnly, "Orkfc", um::MB_OK | um::MB_ICONERROR);
            return false;
        }
        const std::string resourceText = resourceKey.value_or("");
        if (needResource) {
            const bool ok = bosk::AskElementPassword(owner, m_strResourceNameForDialog, resourceText);
            // The unlock is recorded in the session under library 0, and the workbench is told, so
            // that later opens find the entry.
            if (ok && m_lEnteredLibrary == 0) {
                QeshSetResourceEnteredAttributes(0, m_lRefResource, resourceText.c_str(), holder.c_str(), 0);
                QeshSendMessage(bosk::kAttributesChangedMessage, 0, "");
            } else if (!ok && !resourceReadOnly) {
                // For a read-only resource a failed dialog does not end the open; the POU's own
                // check still follows.
                return false;
            }
        }
        if (m_lEnteredLibrary != 0)
            QeshSetResourceEnteredAttributes(m_lEnteredLibrary, m_lRefResource, resourceText.c_str(), holder.c_str(),
                                             bosk::kEnteredRead);
        if (needPOU) {
            // Giving up here leaves the resource's entry made above in the session; only this POU
            // stays closed.
            if (!bosk::AskElementPassword(owner, pouName, *pouKey)) return false;
            if (m_lEnteredLibrary == 0) {
                QeshSetPOUEnteredAttributes(0, m_lRefPOU, pouKey->c_str(), 0);
                QeshSendMessage(bosk::kAttributesChangedMessage, 0, "");
            }
        }
    }
    // In a library the POU is entered for reading even when no dialog was needed.
    if (m_lEnteredLibrary != 0)
        QeshSetPOUEnteredAttributes(m_lEnteredLibrary, m_lRefPOU, pouKey.value_or("").c_str(), bosk::kEnteredRead);
    m_bPasswordKnown = true;
    m_strKnownPassword = pouKey.value_or("");
    key = m_strKnownPassword;
    return true;
}

Orkfc_CEditorDoc::~Orkfc_CEditorDoc() = default;

// The flag is set before the query, so a resource without a target is looked up once and null is
// remembered. The document owns the result; callers must not delete it.
Ruk_CTTargetFeatures* Orkfc_CEditorDoc::GetTargetFeatures() {
    if (!m_bTargetRead) {
        m_bTargetRead = true;
        if (Orkfc_CApp* app = Orkfc_CApp::Get()) {
            Ruk_CObList targets;
            app->GetDataServer().DsGetTargetFromResource(targets, m_lRefResource);
            if (const auto* row = targets.GetAt<Ruk_CTTarget>(0))
                m_pTargetFeatures = std::make_unique<Ruk_CTTargetFeatures>(row->m_TargetFeatures);
        }
    }
    return m_pTargetFeatures.get();
}

// Queried anew on each call, unlike the target. Without an application or a configuration row the
// answer is false.
bool Orkfc_CEditorDoc::IsGeneration3Configuration() const {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!app) return false;
    Ruk_CObList rows;
    app->GetDataServer().DsGetAConfiguration(rows, m_lRefConfiguration);
    const auto* configuration = rows.GetAt<Ruk_CTConfiguration>(0);
    return configuration && configuration->m_IsVelmora3 != 0;
}

namespace {
// Being a local static, the opener exists from its first use, whatever the order of
// initialization. The reference lets EditFB and SetFBOpener share it, so one opener serves every
// document.
Orkfc_CEditorDoc::FBOpener& FcBlockOpener() {
    static Orkfc_CEditorDoc::FBOpener opener;
    return opener;
}
}  // namespace

void Orkfc_CEditorDoc::SetFBOpener(FBOpener opener) { FcBlockOpener() = std::move(opener); }

int Orkfc_CEditorDoc::EditDictionary() {
    // The workbench's request to open its dictionary, and its scope of the
    // programs of a resource.
    constexpr uint32_t kOpenDictionaryMessage = 1039;
    constexpr int kPouVariables = 8;
    if (m_pPOU && m_pResource && !m_strProjectPath.empty()) {
        // For the project path "C:\proj", resource 1 and POU "Main" the scope is
        // "C:\proj\1\8\Main".
        const std::string scope = m_strProjectPath + "\\" + std::to_string(m_pResource->m_ResourceNb) + "\\" +
                                  std::to_string(kPouVariables) + "\\" + m_pPOU->m_Name;
        // An answer of 0 falls through to the request by source file below; another answer is
        // returned as it is.
        if (const int32_t answer = QeshSendMessage(kOpenDictionaryMessage, 1, scope.c_str())) return answer;
    }
    return QeshSendMessage(kOpenDictionaryMessage, 0, GetPathName().c_str());
}

int Orkfc_CEditorDoc::EditFB(int32_t info, const std::string& path, const std::string& instance) {
    if (const FBOpener& opener = FcBlockOpener()) return opener(info, path, instance);
    return QeshEditFB(info, path.c_str(), path.c_str(), instance.c_str());
}

bool Orkfc_CEditorDoc::OnOpenDocument(const std::string& path) {
    // The spelling found on disk replaces the given one and becomes the document's path, so later
    // saves go to the same file. Without a match the given path is tried as it stands.
    const std::string file = plat::paths::FindNoCase(path).value_or(path);
    if (!CBaseDocument::OnOpenDocument(file)) return false;
    // Relies on the base having set both rows when it returns true.
    const Ruk_CTResource& resource = *m_pResource;
    const Ruk_CTPOU& pou = *m_pPOU;
    char title[1024];
    // Resource 2 "Res" with POU "Main" and comment "Start" gives "2: Res - Main (* Start *)".
    // Longer titles are cut at 1023 bytes.
    std::snprintf(title, sizeof title, "%d: %s - %s (* %s *)", resource.m_ResourceNb, resource.m_Name.c_str(),
                  pou.m_Name.c_str(), pou.m_SingleTextLine.c_str());
    m_strTitle = title;
    m_nResourceNumber = resource.m_ResourceNb;

    // The password step settles the key once for the opened POU; a refused
    // lock or a cancelled dialog gives up the open without a further word.
    m_bPasswordKnown = false;
    m_strKnownPassword.clear();
    std::string key;
    if (!GetPOUPassword(key)) return false;
    // An empty key is passed as null, here and when saving, for a source without protection.
    if (!m_chart.LoadFromFile(file, key.empty() ? nullptr : key.c_str())) {
        um::MessageBox(kCannotOpen, "Orkfc", um::MB_OK);
        return false;
    }
    SetPathName(file);
    m_strPOUName = pou.m_Name;
    SetModifiedFlag(false);
    return true;
}

// Code in open panes goes into the chart first, then the key is fetched and the file replaced.
// Each failure sets m_strSaveError and leaves the document modified, with its undo history intact.
bool Orkfc_CEditorDoc::OnSaveDocument(const std::string& path) {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (CMainFrame* frame = Frame()) frame->ShowSavingMessage();
    // Must come before the chart is written, or text still in the code panes would be missing from
    // the file.
    if (m_pFrame) m_pFrame->StoreAllCode();
    const std::string project = app ? app->m_strProjectFolder : std::string();
    // This hook runs before the key and the write are settled, so it also hears of saves that fail
    // afterwards.
    ProHookBeforeSavePOU(project.c_str(), m_nResourceNumber, m_strPOUName.c_str(), "FC");
    std::string key;
    if (!GetPOUPassword(key)) {
        m_strSaveError = "its password was not given";
        SetModifiedFlag(true);
        return false;
    }
    // The chart goes to a temporary file that replaces the source only once
    // it is complete: a failed write leaves the source as it was.
    m_strSaveError = QzC_ReplaceFile(path, [&](const std::string& temporary) -> std::string {
        // Cleared so that an error left by an earlier call is not reported as the reason. If it is
        // still 0 after a failure, the general text is used.
        errno = 0;
        if (m_chart.SaveToFile(temporary, key.empty() ? nullptr : key.c_str())) return {};
        return errno ? std::strerror(errno) : "the file cannot be written";
    });
    const bool written = m_strSaveError.empty();
    if (!written) {
        SetModifiedFlag(true);
        return false;
    }
    QeshUpdateResource(m_lRefResource);
    SetModifiedFlag(false);
    QeshNotifyVSCPOUModified(m_lRefPOU);
    // Undo cannot go back past a successful save.
    m_chart.ClearUndoRedo();
    // The hook hears of saves that were made only.
    ProHookAfterSavePOU(project.c_str(), m_nResourceNumber, m_strPOUName.c_str(), "FC");
    return true;
}

// The wrapper for saves the user must hear about: OnSaveDocument itself only records the reason.
bool Orkfc_CEditorDoc::SaveReported(const std::string& path) {
    if (OnSaveDocument(path)) return true;
    char text[4096];
    std::snprintf(text, sizeof text, kSaveFailed, path.c_str(), m_strSaveError.c_str());
    um::MessageBox(text, "Orkfc", um::MB_OK | um::MB_ICONERROR);
    return false;
}

bool Orkfc_CEditorDoc::OnFileSave() {
    // A read-only document is left unwritten without a message; the check also brings the title up
    // to date.
    if (CheckReadOnly()) return false;
    const bool saved = SaveReported(m_strPathName);
    QeshNotifyVSCPOUModified(m_lRefPOU);
    return saved;
}

bool Orkfc_CEditorDoc::SaveModified() {
    CMainFrame* frame = Frame();
    // With m_bSaveOnClose off the document closes at once, neither asked about nor saved.
    if (frame && !frame->m_bSaveOnClose) return true;
    // Closing the editor after the one question for all documents: No
    // closes unsaved; after Yes only a document that could not be saved
    // (and was reported) stays.
    if (frame && frame->m_nCloseAnswer == Orkfc_CApp::kCloseDiscarding) return true;
    if (frame && frame->m_nCloseAnswer == Orkfc_CApp::kCloseSaved) return !IsModified();
    return SaveIfModified(1);
}

bool Orkfc_CEditorDoc::SaveIfModified(int ask) {
    if (!SaveModifiedProject()) return false;
    if (!IsModified()) return true;
    CMainFrame* frame = Frame();
    // The question needs m_bAskToSave and either `ask` or m_bConfirmSave. With `ask` 1 but
    // m_bAskToSave off, or with no frame, the document is saved without a question.
    if (frame && frame->m_bAskToSave && (ask || frame->m_bConfirmSave)) return AskAndSave();
    // A save that could not write keeps the document (and its changes) and
    // says so, rather than letting the caller close it.
    return SaveReported(m_strPathName);
}

bool Orkfc_CEditorDoc::AskAndSave() {
    char text[2048];
    // The title names the POU and its comment in the code page.
    std::snprintf(text, sizeof text, kSaveQuestion, plat::codepage::ToUtf8(m_strTitle).c_str());
    switch (um::MessageBox(text, "Orkfc", um::MB_YESNOCANCEL | um::MB_ICONQUESTION)) {
        case um::IDYES: return SaveReported(m_strPathName);
        // True lets the caller go on although the document is still modified. Cancel falls to the
        // default and stops it.
        case um::IDNO: return true;
        default: return false;
    }
}

// Tests the base document, the POU's entry, then the project's entry and the busy state, and stops
// asking once one of them forbids writing. A missing entry does not make the document read-only.
// The password buffer is only filled because the calls return it; just the codes are used.
bool Orkfc_CEditorDoc::CheckReadOnly() {
    bool readOnly = CBaseDocument::IsReadOnly();
    char password[256] = {};
    int32_t code = 0;
    if (!readOnly && m_pPOU && QeshGetPOUEnteredAttributes(0, m_lRefPOU, password, sizeof password, &code))
        readOnly = !bosk::GivesWrite(code);
    if (!readOnly) {
        int32_t projectCode = 0;
        Orkfc_CApp* app = Orkfc_CApp::Get();
        readOnly = (QeshGetProjectEnteredAttributes(password, sizeof password, &projectCode) &&
                    !bosk::GivesWrite(projectCode)) ||
                   (app && app->IsBusy());
    }
    if (readOnly != m_bReadOnlyState) {
        // Set before ResetTitle, since SetTitle reads it to choose the suffix. Comparing first
        // avoids rewriting the title on every check.
        m_bReadOnlyState = readOnly;
        ResetTitle();
    }
    return readOnly;
}

void Orkfc_CEditorDoc::SetTitle(const std::string& title) {
    // The suffix goes into m_strWindowTitle only. m_strTitle stays bare, so repeated resets do not
    // pile up " (read only)".
    m_strWindowTitle = title;
    if (m_bReadOnlyState) m_strWindowTitle += std::string(" (") + kReadOnly + ")";
    // "[*]" shows the modified mark where the window puts it.
    if (m_pFrame) {
        m_pFrame->setWindowTitle(plat::codepage::ToQString(m_strWindowTitle) + QStringLiteral("[*]"));
        m_pFrame->setWindowModified(IsModified());
    }
}

void Orkfc_CEditorDoc::ResetTitle() {
    // Before a POU is opened there is no title to rebuild.
    if (!m_strTitle.empty()) SetTitle(m_strTitle);
}

// Keeps three marks in step: the chart's flag, which IsModified reads, the base document's, and
// the window's.
void Orkfc_CEditorDoc::SetModifiedFlag(bool modified) {
    m_chart.SetModifiedFlag(modified);
    m_bModified = modified;
    if (m_pFrame) m_pFrame->setWindowModified(modified);
}

void Orkfc_CEditorDoc::ModifiedChanged(bool modified) {
    // IsModified reads the chart's own flag, so only the window's mark is updated here.
    if (m_pFrame) m_pFrame->setWindowModified(modified);
}

// ---- what the chart asks of the windows ----------------------------------------------------

namespace {

QFontMetrics ViewFontMetrics(Orkfc_CChildFrame* frame) {
    // The first view's font stands for both views. Without a frame the application's default font
    // is measured, so the chart still gets usable sizes.
    return frame ? frame->GetView(0)->fontMetrics() : QFontMetrics(QFont());
}

}  // namespace

int32_t Orkfc_CEditorDoc::AverageCharWidth() { return ViewFontMetrics(m_pFrame).averageCharWidth(); }
int32_t Orkfc_CEditorDoc::FontHeight() { return ViewFontMetrics(m_pFrame).height(); }
int32_t Orkfc_CEditorDoc::TextWidth(const std::string& text) {
    // Converted first, so that the width is that of the characters shown and not of the code page
    // bytes.
    return ViewFontMetrics(m_pFrame).horizontalAdvance(plat::codepage::ToQString(text));
}

// The area is ignored and both views are redrawn whole.
void Orkfc_CEditorDoc::InvalidateChart(const Orkfc_Rect&) { UpdateAllViews(); }

void Orkfc_CEditorDoc::UpdateAllViews() {
    if (!m_pFrame) return;
    // The frame must have both views, as neither pointer is tested. Qt's update() only schedules a
    // repaint, so several calls in a row can be merged into one.
    for (int i = 0; i < 2; ++i) m_pFrame->GetView(i)->update();
}

void Orkfc_CEditorDoc::SetChartSize(int32_t, int32_t) {
    if (!m_pFrame) return;
    for (int i = 0; i < 2; ++i) m_pFrame->GetView(i)->UpdateChartSize();
}

void Orkfc_CEditorDoc::ShowStatusText(const std::string& text) {
    // Reads the text as UTF-8, unlike the titles and chart texts, which are converted from the
    // code page.
    if (CMainFrame* frame = Frame()) frame->GetStatusBarEx()->SetPaneText(0, QString::fromStdString(text));
}

void Orkfc_CEditorDoc::MessageBox(const std::string& text) { um::MessageBox(text, "Orkfc", um::MB_OK); }

void Orkfc_CEditorDoc::ShowCode(Orkfc_CItem* item, bool newPane) {
    if (m_pFrame) newPane ? m_pFrame->ShowCodeInNewPane(item) : m_pFrame->ShowCodeInPane(item);
}

void Orkfc_CEditorDoc::CloseCodePane(Orkfc_CItem* item) {
    if (m_pFrame) m_pFrame->CloseCodePane(item);
}

void Orkfc_CEditorDoc::RefreshCodePane(Orkfc_CItem* item) {
    if (m_pFrame) m_pFrame->ReloadCodePane(item);
}

void Orkfc_CEditorDoc::CommitCodePanes() {
    if (m_pFrame) m_pFrame->StoreAllCode();
}

void Orkfc_CEditorDoc::OpenCommentEditor(Orkfc_CComment* comment, void* view) {
    // The cast is unchecked: the caller must pass a pointer that was an Orkfc_CView* when it
    // became void*.
    auto* chartView = static_cast<Orkfc_CView*>(view);
    if (!chartView || Orkfc_IsEditingLocked()) return;
    chartView->EditCommentInPlace(comment);
}

void Orkfc_CEditorDoc::SetToolToSelection() {
    if (CMainFrame* frame = Frame()) frame->SetTool(CMainFrame::kToolSelect);
}

void Orkfc_CEditorDoc::SelectInViews(Orkfc_CItem* item, bool select) {
    if (!m_pFrame) return;
    for (int i = 0; i < 2; ++i) m_pFrame->GetView(i)->Select(item, select);
}

void Orkfc_CEditorDoc::ClearSelections() {
    if (!m_pFrame) return;
    for (int i = 0; i < 2; ++i) m_pFrame->GetView(i)->ClearSelection();
}

bool Orkfc_CEditorDoc::IsEditingLocked() { return Orkfc_IsEditingLocked(); }

int32_t Orkfc_CEditorDoc::ChooseConnectorTarget(const OrkfcItemList& items) {
    Orkfc_CDlgConnectTo dialog(items, Frame());
    // -1 stands for a cancelled choice.
    if (dialog.exec() != QDialog::Accepted) return -1;
    return dialog.m_nNumber;
}

bool Orkfc_CEditorDoc::ChooseSubProgram(std::string& name) {
    Orkfc_CSelectSubProgDlg dialog(name, Frame());
    Orkfc_CApp* app = Orkfc_CApp::Get();
    dialog.Setup(app ? &app->GetDataServer() : nullptr, m_lRefResource, m_lRefPOU);
    // On cancel `name` is not assigned, so the caller must go by the result.
    if (dialog.exec() != QDialog::Accepted) return false;
    name = dialog.m_strName;
    return true;
}

void Orkfc_CEditorDoc::EditDescription() {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!app) return;
    Ruk_CObList rows;
    // The row is read afresh and only its m_Comment is changed before it goes back, so the other
    // fields keep the database's values. The title built when the POU was opened is not rebuilt
    // here.
    app->GetDataServer().DsGetAPOU(rows, m_lRefPOU);
    auto* pou = rows.OfType<Ruk_CTPOU>().empty() ? nullptr : rows.OfType<Ruk_CTPOU>().front();
    if (!pou) return;
    Orkfc_CDlgDescriptor dialog(pou->m_Comment, CheckReadOnly(), Frame());
    if (dialog.exec() != QDialog::Accepted) return;
    pou->m_Comment = dialog.GetText();
    int32_t check = 0, resource = m_lRefResource;
    std::string checkText;
    app->GetDataServer().DsPutPOUs(*pou, check, checkText, resource);
    QeshDescriptionChange(m_strPathName.c_str());
}

void Orkfc_CEditorDoc::PutClipboardText(const std::string& text) {
    QApplication::clipboard()->setText(plat::codepage::ToQString(text));
}

bool Orkfc_CEditorDoc::PasteFromClipboard() {
    std::string text;
    char32_t refused = 0;
    // One character outside the code page refuses the whole paste, and the status bar shows the
    // reason.
    if (!plat::codepage::FromQString(QApplication::clipboard()->text(), text, &refused)) {
        ShowStatusText(plat::codepage::RefusalMessage(refused));
        return false;
    }
    // Text from elsewhere is turned down silently, before the chart is touched.
    if (!IsChartClipboardText(text)) return false;
    Orkfc_CMemFile file;
    file.WriteText(text);
    // Rewinds so that PasteText reads from the start of the text just written.
    file.SeekToBegin();
    return m_chart.PasteText(file);
}
