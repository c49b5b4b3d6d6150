// The main frame's side of the editor requests: what the requests need of
// the application, the frame's commands and its debugger.
#include <QTimer>

#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "workbench/requests/Zam_CServicesRequests.h"
#include "workbench/requests/Zam_EditorRequests.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"

namespace {

class FrameRequestHost final : public Zam_IEditorRequestHost {
public:
    explicit FrameRequestHost(Zam_CMainFrame& frame) : m_frame(frame) {}

    Zam_CProject* GetOpenProject() override { return m_frame.GetClient().GetOpenProject(); }
    Zam_IEditorDebugger* GetEditorDebugger() override { return m_frame.GetEditorDebugger(); }
    int GetDebugState() override {
        CZamApp* app = Zam_GetApp();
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
        CZamApp* app = Zam_GetApp();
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
    CZamApp* app = Zam_GetApp();
    if (!app) return false;
    Zam_CServicesRequests requests(*app, *this, Zam_ServicesModulePort());
    return requests.Serve(message, wParam, lParam, result);
}
