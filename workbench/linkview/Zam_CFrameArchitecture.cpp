#include "workbench/linkview/Zam_CFrameArchitecture.h"

#include "workbench/linkview/Zam_LinkTexts.h"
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
