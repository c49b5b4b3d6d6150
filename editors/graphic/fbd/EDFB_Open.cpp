#include "editors/graphic/fbd/EDFB_Open.h"

#include <memory>

#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CChildFrame.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CUndoRedo.h"
#include "editors/graphic/fbd/EDFB_CView.h"

namespace {

// The program's one paste action, shared by every FBD view; it goes with the
// main frame.
EDFB_CPAPaste* PasteAction(QObject* mainFrame) {
    static std::unique_ptr<EDFB_CPAPaste> paste;
    if (!paste) {
        paste = std::make_unique<EDFB_CPAPaste>();
        QObject::connect(mainFrame, &QObject::destroyed, [] { paste.reset(); });
    }
    return paste.get();
}

}  // namespace

Vek_CBaseDocument* EDFB_OpenDocument(const std::string& path) {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app || !app->GetMainFrame()) return nullptr;
    auto document = std::make_unique<EDFB_CDoc>();
    if (!document->OnOpenDocument(path)) return nullptr;
    EDFB_CDoc* doc = document.get();
    auto* view = new EDFB_CView;
    doc->SetContext(&view->Context());
    view->SetReadOnly(doc->IsReadOnlyNow());
    view->SetElementList(&doc->GetElements());
    view->SetUndoHook([doc](int kind, const EDFB_CEltList& list, QPoint a, QPoint b, int group,
                            const std::string& text) {
        doc->GetUndoRedo().Push(static_cast<int16_t>(kind), list, a, b, group, text);
    });
    view->SetModifiedHook([doc] { doc->SetModifiedFlag(true); });
    view->SetSaveHook([doc] { doc->OnFileSave(); });
    view->SetPasteAction(PasteAction(app->GetMainFrame()));
    view->SetClipboardHooks([doc](const EDFB_CEltList& list) { return doc->WriteElements(list); },
                            [doc](const std::vector<std::string>& lines, EDFB_CEltList& list) {
                                doc->ReadElements(lines, list);
                            });
    auto* frame = new Vek_CChildFrame(std::move(document), view);
    doc->SetFrame(frame);
    app->GetMainFrame()->AddDocumentFrame(frame);
    doc->SetTitle(doc->m_strTitle);
    return doc;
}

void EDFB_InstallOpener() { Vek_CDocTemplate::SetFbdOpener(&EDFB_OpenDocument); }
