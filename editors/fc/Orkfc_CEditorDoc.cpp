#include "editors/fc/Orkfc_CEditorDoc.h"

#include <cstdio>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "editors/fc/Orkfc_CApp.h"
#include "editors/fc/Orkfc_CChildFrame.h"
#include "editors/fc/Orkfc_CMainFrame.h"
#include "platform/Qesh/Qesh.h"
#include "platform/Vok/Vok.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/protect/QzCCryptFile.h"

namespace um = plat::usermsg;

namespace {

constexpr const char* kCannotOpen = "Cannot open the POU. It was not created with this workbench.";
constexpr const char* kReadOnly = "read only";
constexpr const char* kSaveFailed = "The POU %s could not be saved:\n%s\n\nThe document stays open with its changes.";
constexpr const char* kSaveQuestion = "Save changes to %s?";

// Entered-attribute codes under which a POU or the project is writable.
bool IsWritableCode(int32_t code) { return code == 1 || code == 5; }

CMainFrame* Frame() {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    return app ? app->GetMainFrame() : nullptr;
}

}  // namespace

Orkfc_CEditorDoc::Orkfc_CEditorDoc() = default;
Orkfc_CEditorDoc::~Orkfc_CEditorDoc() = default;

bool Orkfc_CEditorDoc::OnOpenDocument(const std::string& path) {
    const std::string file = plat::paths::FindNoCase(path).value_or(path);
    if (!CBaseDocument::OnOpenDocument(file)) return false;
    const Ruk_CTResource& resource = *m_pResource;
    const Ruk_CTPOU& pou = *m_pPOU;
    char title[1024];
    std::snprintf(title, sizeof title, "%d: %s - %s (* %s *)", resource.m_ResourceNb, resource.m_Name.c_str(),
                  pou.m_Name.c_str(), pou.m_SingleTextLine.c_str());
    m_strTitle = title;
    m_nResourceNumber = resource.m_ResourceNb;

    const std::optional<std::string> key =
        pou.m_Password.empty() ? std::nullopt : std::optional<std::string>(pou.m_Password);
    QzC_CCryptFile stream;
    if (!stream.Open(file, qzc::CFile::modeRead | qzc::CFile::typeText, nullptr, key ? key->c_str() : nullptr)) {
        um::MessageBox(kCannotOpen, "Orkfc", um::MB_OK);
        return false;
    }
    std::string text, line;
    while (stream.ReadString(line)) {
        text += line;
        text += '\n';
    }
    stream.Close();
    m_strChart = text;
    SetPathName(file);
    m_strPOUName = pou.m_Name;
    m_bModified = false;
    return true;
}

bool Orkfc_CEditorDoc::OnSaveDocument(const std::string& path) {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (CMainFrame* frame = Frame()) frame->ShowSavingMessage();
    if (m_pFrame) m_pFrame->StoreAllCode();
    const std::string project = app ? app->m_strProjectFolder : std::string();
    ProHookBeforeSavePOU(project.c_str(), m_nResourceNumber, m_strPOUName.c_str(), "FC");
    const std::optional<std::string> key = m_pPOU && !m_pPOU->m_Password.empty()
                                               ? std::optional<std::string>(m_pPOU->m_Password)
                                               : std::nullopt;
    m_strSaveError = QzC_WriteFileReplacing(path, m_strChart, key);
    const bool written = m_strSaveError.empty();
    if (written) {
        QeshUpdateResource(m_lRefResource);
        SetModifiedFlag(false);
        QeshNotifyVSCPOUModified(m_lRefPOU);
    }
    ProHookAfterSavePOU(project.c_str(), m_nResourceNumber, m_strPOUName.c_str(), "FC");
    return written;
}

bool Orkfc_CEditorDoc::SaveReported(const std::string& path) {
    if (OnSaveDocument(path)) return true;
    char text[4096];
    std::snprintf(text, sizeof text, kSaveFailed, path.c_str(), m_strSaveError.c_str());
    um::MessageBox(text, "Orkfc", um::MB_OK | um::MB_ICONERROR);
    return false;
}

bool Orkfc_CEditorDoc::OnFileSave() {
    if (CheckReadOnly()) return false;
    const bool saved = SaveReported(m_strPathName);
    QeshNotifyVSCPOUModified(m_lRefPOU);
    return saved;
}

bool Orkfc_CEditorDoc::SaveModified() {
    CMainFrame* frame = Frame();
    if (frame && !frame->m_bSaveOnClose) return true;
    return SaveIfModified(1);
}

bool Orkfc_CEditorDoc::SaveIfModified(int ask) {
    if (!SaveModifiedProject()) return false;
    if (!m_bModified) return true;
    CMainFrame* frame = Frame();
    if (frame && frame->m_bAskToSave && (ask || frame->m_bConfirmSave)) return AskAndSave();
    // A save that could not write keeps the document (and its changes) and
    // says so, rather than letting the caller close it.
    return SaveReported(m_strPathName);
}

bool Orkfc_CEditorDoc::AskAndSave() {
    char text[2048];
    std::snprintf(text, sizeof text, kSaveQuestion, m_strTitle.c_str());
    switch (um::MessageBox(text, "Orkfc", um::MB_YESNOCANCEL | um::MB_ICONQUESTION)) {
        case um::IDYES: return SaveReported(m_strPathName);
        case um::IDNO: return true;
        default: return false;
    }
}

bool Orkfc_CEditorDoc::CheckReadOnly() {
    bool readOnly = CBaseDocument::IsReadOnly();
    char password[256] = {};
    int32_t code = 0;
    if (!readOnly && m_pPOU && QeshGetPOUEnteredAttributes(0, m_lRefPOU, password, sizeof password, &code))
        readOnly = !IsWritableCode(code);
    if (!readOnly) {
        int32_t projectCode = 0;
        Orkfc_CApp* app = Orkfc_CApp::Get();
        readOnly = (QeshGetProjectEnteredAttributes(password, sizeof password, &projectCode) &&
                    !IsWritableCode(projectCode)) ||
                   (app && app->IsBusy());
    }
    if (readOnly != m_bReadOnlyState) {
        m_bReadOnlyState = readOnly;
        ResetTitle();
    }
    return readOnly;
}

void Orkfc_CEditorDoc::SetTitle(const std::string& title) {
    m_strWindowTitle = title;
    if (m_bReadOnlyState) m_strWindowTitle += std::string(" (") + kReadOnly + ")";
    if (m_pFrame) m_pFrame->setWindowTitle(QString::fromStdString(m_strWindowTitle));
}

void Orkfc_CEditorDoc::ResetTitle() {
    if (!m_strTitle.empty()) SetTitle(m_strTitle);
}

void Orkfc_CEditorDoc::SetModifiedFlag(bool modified) {
    m_bModified = modified;
    if (m_pFrame) m_pFrame->setWindowModified(modified);
}
