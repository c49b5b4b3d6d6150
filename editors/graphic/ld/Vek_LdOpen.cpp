/*
 * Loads the LD document first and builds its view and frame only once that succeeded, so a failure
 * returns nullptr with neither made. The install function registers this opener with the document
 * template.
 */
#include "editors/graphic/ld/Vek_LdOpen.h"

#include <memory>

#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CChildFrame.h"
#include "editors/graphic/Vek_CDocLD.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "editors/graphic/ld/Vek_CViewLD.h"

Vek_CBaseDocument* Vek_OpenLadderDocument(const std::string& path) {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app || !app->GetMainFrame()) return nullptr;
    auto document = std::make_unique<Vek_CDocLD>();
    if (!document->OnOpenDocument(path)) return nullptr;
    // Taken before the move into the frame empties the unique_ptr; the later calls and the return
    // value need it.
    Vek_CDocLD* doc = document.get();
    auto* view = new Vek_CViewLD(*doc);
    auto* frame = new Vek_CChildFrame(std::move(document), view);
    doc->SetFrame(frame);
    app->GetMainFrame()->AddDocumentFrame(frame);
    view->OnInitialUpdate();
    doc->SetTitle(doc->m_strTitle);
    // In test mode the workbench's breakpoints mark the rungs at once.
    if (app->m_nTestModeFlag) view->RequestBreakpointList();
    return doc;
}

void Vek_InstallLadderOpener() { Vek_CDocTemplate::SetLdOpener(&Vek_OpenLadderDocument); }
