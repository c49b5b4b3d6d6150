#include "workbench/linkview/Zam_CFrameArchitecture.h"

#include "workbench/archview/Zam_CViewArchiHard.h"
#include "workbench/archview/Zam_CViewSingleRes.h"
#include "workbench/linkview/Zam_CView1499ArchiHard.h"
#include "workbench/linkview/Zam_CViewArchiLink.h"
#include "workbench/linkview/Zam_LinkTexts.h"
#include "workbench/views/Zam_CMultiDocTemplate.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

constexpr uint32_t kHardwareTitleText = 869;
constexpr uint32_t kLinkTitleText = 868;
constexpr size_t kTitleLimit = 515;

}  // namespace

std::string Zam_MakeFrameTitle(const std::string& documentTitle, uint32_t kindText) {
    std::string title = documentTitle + " - " + Zam_FirstLine(Zam_LinkText(kindText));
    if (title.size() > kTitleLimit) title.resize(kTitleLimit);
    return title;
}

Zam_CFrameHard::Zam_CFrameHard(Zam_CDocArchitecture& document, ViewFactory architectureView, QWidget* parent)
    : Zam_CArchiFrame(document, std::move(architectureView), nullptr, nullptr, parent) {}

void Zam_CFrameHard::OnUpdateFrameTitle(bool addToTitle) {
    if (!addToTitle) return;
    setWindowTitle(QString::fromStdString(Zam_MakeFrameTitle(GetDocument().GetTitle(), kHardwareTitleText)));
}

Zam_CFrameLink::Zam_CFrameLink(Zam_CDocArchitecture& document, ViewFactory architectureView, QWidget* parent)
    : Zam_CArchiFrame(document, std::move(architectureView), nullptr, nullptr, parent) {}

void Zam_CFrameLink::OnUpdateFrameTitle(bool addToTitle) {
    if (!addToTitle) return;
    setWindowTitle(QString::fromStdString(Zam_MakeFrameTitle(GetDocument().GetTitle(), kLinkTitleText)));
}

void Zam_CFrameLink::PreCreateWindow() { setWindowState(windowState() | Qt::WindowMaximized); }

void Zam_InstallArchitectureFrames(Zam_CMultiDocTemplate& docTemplate, bool singleResource) {
    docTemplate.SetFrameFactory(Zam_CMultiDocTemplate::kHardwareResource,
                                [](Zam_CDocArchitecture& document, uint32_t) -> CChildFrame* {
                                    auto* frame = new Zam_CFrameHard(document, Zam_ViewFactory<Zam_CView1499ArchiHard>());
                                    frame->OnCreateClient(Zam_ViewFactory<Zam_CViewArchiHard>());
                                    return frame;
                                });
    docTemplate.SetFrameFactory(Zam_CMultiDocTemplate::kLinkResource,
                                [singleResource](Zam_CDocArchitecture& document, uint32_t) -> CChildFrame* {
                                    auto* frame = new Zam_CFrameLink(document, Zam_ViewFactory<Zam_CView1499ArchiLink>());
                                    frame->OnCreateClient(singleResource ? Zam_ViewFactory<Zam_CViewSingleRes>()
                                                                         : Zam_ViewFactory<Zam_CViewArchiLink>());
                                    frame->PreCreateWindow();
                                    return frame;
                                });
}
