/*
 * Opens, titles and saves the text sources of POUs, and builds the document, view and frame for
 * them. An open reads the POU's records, finds the file on disk and tries its key before any
 * window exists; the template then hands the document to its frame. Saves, whether asked for by
 * the user, a close or a build, pass through OnFileSave to OnSaveDocument, which wraps the view's
 * text in header and footer lines. The target's data is read once per open, on first use.
 */
#include "editors/graphic/Vek_CDocIL.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/codepage/CodePage.h"
#include "platform/codepage/QtCodePage.h"
#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CChildFrame.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "editors/graphic/Vek_CViewIL.h"
#include "editors/graphic/Vek_Dlgs.h"
#include "editors/graphic/Vek_Strings.h"
#include "platform/Qesh/Qesh.h"
#include "platform/Vok/Vok.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/protect/QzCCryptFile.h"

namespace um = plat::usermsg;

namespace {

// Indexed by kind - 1, so kinds 1 to 3 must keep the same order in both arrays; IsKnownKind guards
// the index.
const char* kHeaders[] = {"PROGRAM ", "FUNCTION ", "FUNCTION_BLOCK "};
const char* kFooters[] = {"END_PROGRAM", "END_FUNCTION", "END_FUNCTION_BLOCK"};

bool IsKnownKind(int32_t kind) { return kind >= 1 && kind <= 3; }

// Falls back to the given path when no file matches in any case, so a save can still name a file
// that does not exist yet.
std::string ExistingPath(const std::string& path) { return plat::paths::FindNoCase(path).value_or(path); }

}  // namespace

std::string Vek_WriteSourceFile(const std::string& path, const std::string& text,
                                const std::optional<std::string>& key) {
    return QzC_WriteFileReplacing(path, text, key);
}

// Kind 1 in IL with name "Main" and body "LD a\r\n" gives "PROGRAM Main\n#info= IL\nLD
// a\n\n#end_info\nEND_PROGRAM": carriage returns go, and one newline is added after the body even
// if it already ends in one. An unknown kind gets neither header nor footer.
std::string Vek_CDocIL::SourceText(int32_t kind, int32_t language, const std::string& name,
                                   const std::string& body) {
    std::string text;
    if (IsKnownKind(kind)) text += kHeaders[kind - 1] + name + "\n";
    if (language == VEK_LANG_IL) text += "#info= IL\n";
    for (char c : body)
        if (c != '\r') text += c;
    text += "\n";
    if (language == VEK_LANG_IL) text += "#end_info\n";
    if (IsKnownKind(kind)) text += kFooters[kind - 1];
    return text;
}

// Null until SetFrame has been called, so OnOpenDocument cannot reach the view through it.
Vek_CViewIL* Vek_CDocIL::GetView() const {
    return m_pFrame ? qobject_cast<Vek_CViewIL*>(m_pFrame->GetView()) : nullptr;
}

// The cached target data is dropped first, because the same document object may be opened on
// another resource. The base open must succeed before m_pPOU and m_pResource are dereferenced.
bool Vek_CSourceDocument::OnOpenDocument(const std::string& path) {
    m_pTargetFeatures.reset();
    m_bTargetRead = false;
    m_bGeneration3Target = false;
    if (!CBaseDocument::OnOpenDocument(path)) return false;
    // The workbench names sources "<POU>.STF" whatever the case of the file:
    // the document reads and saves the file that exists.
    const std::string file = ExistingPath(path);
    if (!plat::paths::IsFile(file)) return false;
    SetPathName(file);
    Vek_CApp* app = Vek_CApp::Get();
    if (app && app->m_nSingleResource) app->m_lSpyResource = m_lRefResource;
    const Ruk_CTPOU& pou = *m_pPOU;
    const Ruk_CTResource& resource = *m_pResource;
    m_strPOUName = pou.m_Name;
    m_nResourceNumber = resource.m_ResourceNb;
    m_strInstance = app ? app->m_strInstance : std::string();
    char title[1024];
    if (!m_strInstance.empty()) {
        std::string instance = m_strInstance;
        if (app && app->GetMainFrame()) app->GetMainFrame()->StripShortInstance(instance);
        std::snprintf(title, sizeof title, "%d: %s - %s::%s", m_nResourceNumber, resource.m_Name.c_str(),
                      m_strPOUName.c_str(), instance.c_str());
    } else {
        // The POU's one-line description, as the project's trees show it
        // beside its name: none when it is blank.
        const std::string& line = pou.m_SingleTextLine;
        // Only leading blanks are cut: resource 2 named "Res", POU "Main" and the line "  Pump"
        // give "2: Res - Main (* Pump *)". Titles longer than the buffer are truncated by
        // snprintf.
        const size_t first = line.find_first_not_of(' ');
        const std::string description =
            first == std::string::npos ? std::string() : " (* " + line.substr(first) + " *)";
        std::snprintf(title, sizeof title, "%d: %s - %s%s", m_nResourceNumber,
                      resource.m_Name.c_str(), m_strPOUName.c_str(), description.c_str());
    }
    m_strTitle = title;
    try {
        // The stream is opened only to prove that the file can be read with this key; nothing is
        // read from it here and it goes out of scope at once. A cancelled password arrives as
        // Vek_CUserException and refuses the open without a further message.
        const std::optional<std::string> key = GetPOUPassword();
        QzC_CCryptFile stream;
        if (!stream.Open(file, qzc::CFile::modeRead | qzc::CFile::typeText, nullptr,
                         key ? key->c_str() : nullptr)) {
            um::MessageBox(Vek_Str(VEK_IDS_CANNOT_OPEN_POU), Vek_Str(VEK_IDS_APP_NAME), um::MB_OK);
            return false;
        }
    } catch (const Vek_CUserException&) {
        return false;
    } catch (const qzc::CFileException&) {
        return false;
    }
    SetTitle(m_strTitle);
    return true;
}

// An empty m_strSaveError means success; both branches below assign it, so an earlier failure does
// not linger. The modified flag is cleared only after the file was written.
bool Vek_CDocIL::OnSaveDocument(const std::string& path) {
    Vek_CViewIL* view = GetView();
    Vek_CApp* app = Vek_CApp::Get();
    const std::string projectFolder = app ? app->m_strProjectFolder : std::string();
    const char* language = m_nLanguage == VEK_LANG_IL ? "IL" : "ST";
    std::string body;
    char32_t refused = 0;
    // The view refuses a character without a byte as it is typed; one that
    // reached it otherwise fails the save rather than be written as another.
    if (view && !view->GetBodyText(body, &refused)) {
        m_strSaveError = plat::codepage::RefusalMessage(refused);
    } else {
        ProHookBeforeSavePOU(projectFolder.c_str(), m_nResourceNumber, m_strPOUName.c_str(), language);
        // May throw Vek_CUserException, which is not caught here: the save then ends before the
        // file is touched, and the document stays modified.
        const std::optional<std::string> key = GetPOUPassword();
        m_strSaveError =
            Vek_WriteSourceFile(ExistingPath(path), SourceText(m_nPOUKind, m_nLanguage, m_strPOUName, body), key);
    }
    if (!m_strSaveError.empty()) {
        // The edits stay in the view and the document stays modified, so
        // that closing asks again.
        char text[2048];
        std::snprintf(text, sizeof text, Vek_Str(VEK_IDS_SAVE_FAILED).c_str(), path.c_str(),
                      m_strSaveError.c_str());
        um::MessageBox(text, Vek_Str(VEK_IDS_APP_NAME), um::MB_OK | um::MB_ICONERROR);
        return false;
    }
    QeshUpdateResource(m_lRefResource);
    QeshNotifyVSCPOUModified(m_lRefPOU);
    SetModifiedFlag(false);
    // Undo cannot step back past a save, so the text cannot return to an older state while the
    // flag says unmodified.
    if (view) view->document()->clearUndoRedoStacks();
    ProHookAfterSavePOU(projectFolder.c_str(), m_nResourceNumber, m_strPOUName.c_str(), language);
    return true;
}

// Title and frame are refreshed whether or not the save succeeded, so the modified mark follows
// the state that OnSaveDocument left.
bool Vek_CDocIL::OnFileSave() {
    Vek_CApp* app = Vek_CApp::Get();
    Vek_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (GetView()) QeshPutMessage(5, nullptr, 0, "Zam");
    if (frame) frame->ShowSaving();
    const bool saved = DoFileSave();
    SetTitle(m_strTitle);
    if (m_pFrame) m_pFrame->OnUpdateFrameTitle();
    QeshNotifyVSCPOUModified(m_lRefPOU);
    return saved;
}

// Called when the frame closes. With m_bSaveOnClose off, the close goes ahead without a question;
// otherwise the build's save rules apply with asking requested.
bool Vek_CDocIL::SaveModified() {
    Vek_CApp* app = Vek_CApp::Get();
    Vek_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (frame && frame->m_bSaveOnClose) return SaveBeforeBuild(1) != 0;
    return true;
}

// Returns 1 to go on and 0 to stop. The project is saved first, even when this document is
// unmodified. With m_bAskOnClose off, the document is saved silently even if `ask` is set;
// otherwise `ask` or m_bConfirmSave brings up the question.
int Vek_CDocIL::SaveBeforeBuild(int ask) {
    if (!SaveModifiedProject()) return 0;
    if (!IsModified()) return 1;
    Vek_CApp* app = Vek_CApp::Get();
    Vek_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (frame && !frame->m_bAskOnClose) return OnFileSave() ? 1 : 0;
    if (ask || (frame && frame->m_bConfirmSave)) {
        const int answer = um::MessageBox(Vek_Str(VEK_IDS_SAVE_CURRENT), SaveQuestionCaption(),
                                          um::MB_YESNOCANCEL | um::MB_ICONQUESTION);
        if (answer == um::IDYES) {
            s_nNotifyBeforeBuild = 1;
            return OnFileSave() ? 1 : 0;
        }
        // No goes on with the build from the file as last saved and keeps the edits in the view;
        // any answer but Yes or No stops it.
        if (answer == um::IDNO) {
            s_nNotifyBeforeBuild = 0;
            return 1;
        }
        s_nNotifyBeforeBuild = 1;
        return 0;
    }
    s_nNotifyBeforeBuild = 1;
    return OnFileSave() ? 1 : 0;
}

// Queries the server on each call, unlike the target data; no application or no configuration row
// counts as false.
bool Vek_CSourceDocument::IsGeneration3Configuration() const {
    CBaseWinApp* app = CBaseWinApp::Get();
    if (!app) return false;
    Ruk_CObList rows;
    app->GetDataServer().DsGetAConfiguration(rows, m_lRefConfiguration);
    const auto* configuration = rows.GetAt<Ruk_CTConfiguration>(0);
    return configuration && configuration->m_IsVelmora3 != 0;
}

void Vek_CSourceDocument::ReadTarget() {
    if (m_bTargetRead) return;
    // Set before the query, so a resource without a target is not asked for again until the next
    // open.
    m_bTargetRead = true;
    if (CBaseWinApp* app = CBaseWinApp::Get()) {
        Ruk_CObList targets;
        app->GetDataServer().DsGetTargetFromResource(targets, m_lRefResource);
        if (const auto* row = targets.GetAt<Ruk_CTTarget>(0)) {
            // A copy, because the row belongs to the list that ends with this block.
            m_pTargetFeatures = std::make_unique<Ruk_CTTargetFeatures>(row->m_TargetFeatures);
            m_bGeneration3Target = row->m_IsVelmora3 != 0;
        }
    }
}

// The document keeps ownership: the pointer is null without a target row and becomes invalid at
// the next open.
Ruk_CTTargetFeatures* Vek_CSourceDocument::GetTargetFeatures() {
    ReadTarget();
    return m_pTargetFeatures.get();
}

bool Vek_CSourceDocument::IsGeneration3Target() {
    ReadTarget();
    return m_bGeneration3Target;
}

void Vek_CSourceDocument::EditDescription() {
    if (Vek_CApp* app = Vek_CApp::Get()) EditDescriptionWith(app->GetDataServer(), app->GetMainFrame());
}

// Works on a freshly read row rather than on m_pPOU, so the write back carries the database's
// current values for the other fields.
void Vek_CSourceDocument::EditDescriptionWith(Ruk_CDataServer& server, QWidget* parent) {
    if (!m_pPOU) return;
    Ruk_CObList rows;
    server.DsGetAPOU(rows, m_pPOU->m_RefPOUs);
    auto* row = rows.GetAt<Ruk_CTPOU>(0);
    if (!row) return;
    Vek_CDlgDescriptor dialog(parent);
    dialog.m_strDescription = plat::codepage::ToQString(row->m_Comment);
    dialog.m_bReadOnly = IsReadOnlyNow() ? 1 : 0;
    // A read-only document still shows its description, but accepting the dialog then stores
    // nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.m_bReadOnly) return;
    // Text that cannot be converted to the code page leaves the stored description unchanged.
    if (!plat::codepage::FromQString(dialog.m_strDescription, row->m_Comment)) return;
    int32_t check = 0;
    std::string checkText;
    int32_t resource = row->m_RefResource;
    server.DsPutPOUs(*row, check, checkText, resource);
    QeshDescriptionChange(GetPathName().c_str());
}

// ---- the template's open -----------------------------------------------------------

Vek_CBaseDocument* Vek_CDocTemplate::OpenDocumentFile(const std::string& path) {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app || !app->GetMainFrame()) return nullptr;
    if (m_lLanguage == VEK_LANG_FBD && s_fbdOpener) return s_fbdOpener(path);
    if (m_lLanguage == VEK_LANG_LD && s_ldOpener) return s_ldOpener(path);
    if (m_lLanguage == VEK_LANG_LD || m_lLanguage == VEK_LANG_FBD) {
        // Their views (the LD control, the FBD diagram) are not part of
        // this version: the open is refused with a word why.
        char text[1024];
        std::snprintf(text, sizeof text, Vek_Str(VEK_IDS_LANGUAGE_NOT_BUILT).c_str(),
                      m_lLanguage == VEK_LANG_LD ? "LD" : "FBD", plat::paths::StemName(path).c_str());
        um::MessageBox(text, Vek_Str(VEK_IDS_APP_NAME), um::MB_OK | um::MB_ICONINFORMATION);
        return nullptr;
    }
    if (m_lLanguage != VEK_LANG_IL && m_lLanguage != VEK_LANG_ST) return nullptr;
    auto document = std::make_unique<Vek_CDocIL>(m_lLanguage);
    // A refused open destroys the document here, before any view or frame has been created.
    if (!document->OnOpenDocument(path)) return nullptr;
    // The raw pointer stays usable after the move below, as the frame then owns the same object.
    Vek_CDocIL* doc = document.get();
    Vek_CViewIL* view = m_lLanguage == VEK_LANG_ST ? new Vek_CViewST(doc) : new Vek_CViewIL(doc);
    auto* frame = new Vek_CChildFrameIL(std::move(document), view);
    // From here GetView finds the view, so this must come before the view's initial update.
    doc->SetFrame(frame);
    app->GetMainFrame()->AddDocumentFrame(frame);
    view->OnInitialUpdate();
    // OnOpenDocument set this title while there was no frame; it is set again now that one is
    // attached.
    doc->SetTitle(doc->m_strTitle);
    return doc;
}
