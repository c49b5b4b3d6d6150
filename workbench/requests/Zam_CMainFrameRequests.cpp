// The main frame's side of the editor requests: what the requests need of
// the application, the frame's commands and its debugger.
#include <QTimer>

#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "workbench/requests/Zam_CServicesRequests.h"
#include "workbench/requests/Zam_EditorRequests.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

// The application that the frame serves (its client).
CZamApp* FrameApp(Zam_CMainFrame& frame) { return dynamic_cast<CZamApp*>(&frame.GetClient()); }

class FrameRequestHost final : public Zam_IEditorRequestHost {
public:
    explicit FrameRequestHost(Zam_CMainFrame& frame) : m_frame(frame) {}

    Zam_CProject* GetOpenProject() override { return m_frame.GetClient().GetOpenProject(); }
    Zam_IEditorDebugger* GetEditorDebugger() override { return m_frame.GetEditorDebugger(); }
    int GetDebugState() override {
        CZamApp* app = FrameApp(m_frame);
        return app ? app->GetDebugState() : 0;
    }
    void RefreshTargetStatus() override { m_frame.GetClient().RefreshTargetStatus(); }
    void PostStatusRefresh() override {
        Zam_CMainFrame* frame = &m_frame;
        QTimer::singleShot(0, frame, [frame] {
            if (frame->GetEditorDebugger()) frame->GetClient().RefreshTargetStatus();
        });
    }
    void RedrawArchitectureViews() override { m_frame.GetClient().RefreshAllViews(); }
    void RunFrameCommand(int commandId) override { m_frame.RouteCommand(commandId); }
    int SaveAllModified() override {
        CZamApp* app = FrameApp(m_frame);
        return app ? app->SaveAllModified(nullptr, 1, 0) : 0;
    }
    void ShowUnknownRequest() override {
        plat::usermsg::MessageBox("Zam RECEIVED -> UNKNOWN MESSAGE", "Zam", plat::usermsg::MB_OK);
    }

private:
    Zam_CMainFrame& m_frame;
};

}  // namespace

int32_t Zam_CMainFrame::OnEditorRequest(uint32_t code) {
    FrameRequestHost host(*this);
    return zam_requests::ServeEditorRequest(static_cast<int32_t>(code), host);
}

Zam_CResource* Zam_CMainFrame::FindResourceByRefs(int32_t configRef, int32_t resourceRef) {
    return zam_requests::FindResourceByRefs(GetClient().GetOpenProject(), configRef, resourceRef);
}

std::string Zam_CMainFrame::ResolveInstancePath(const std::string& path, Zam_CProgram* program,
                                                int32_t resourceRef) {
    Zam_CProject* project = GetClient().GetOpenProject();
    return zam_requests::ResolveInstancePath(project ? project->GetDataServer() : nullptr, path,
                                             program, resourceRef);
}

bool Zam_CMainFrame::OnServicesRequest(uint32_t message, int64_t wParam, int64_t lParam,
                                       int32_t& result) {
    CZamApp* app = FrameApp(*this);
    if (!app) return false;
    Zam_CServicesRequests requests(*app, *this, Zam_ServicesModulePort());
    return requests.Serve(message, wParam, lParam, result);
}

namespace {

constexpr int kProjectProperties = 765;

Zam_CDocArchitecture* ArchitectureDocument(Zam_CMainFrame& frame) {
    CZamApp* app = FrameApp(frame);
    return app ? dynamic_cast<Zam_CDocArchitecture*>(app->GetArchitectureDocument()) : nullptr;
}

}  // namespace

int Zam_CMainFrame::RequestsCommandState(int commandId) {
    switch (commandId) {
        case kProjectProperties: {
            CZamApp* app = FrameApp(*this);
            if (!app || app->GetCommandLineInfo()->m_bSingleResource || !app->GetOpenProject())
                return 0;
            return ArchitectureDocument(*this) ? 1 : 0;
        }
        default:
            return -1;
    }
}

bool Zam_CMainFrame::RunRequestsCommand(int commandId) {
    switch (commandId) {
        case kProjectProperties: {
            Zam_CDocArchitecture* document = ArchitectureDocument(*this);
            if (!document || !document->GetProject()) return true;
            document->CreateProperties(document->GetProject(), "Project Properties", this, 0);
            document->SetActivePropertyPage(0);
            document->ShowProperties();
            if (ArchitectureDocument(*this) == document) document->DestroyProperties();
            return true;
        }
        default:
            return false;
    }
}
