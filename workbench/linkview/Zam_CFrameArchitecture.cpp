/*
 * Supplies the hardware and link frames with their views, titles and menus, and registers how a
 * document template makes them. Both frames hand the base class an architecture view for the
 * top-right pane and the same two lower panes, and differ in title text and hook menu. The link
 * frame also opens a resource menu on its caption. The factories installed at the end first build
 * the frame and then call OnCreateClient, which makes the first view.
 */
#include "workbench/linkview/Zam_CFrameArchitecture.h"

#include <QContextMenuEvent>

#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CView1499Distribution.h"
#include "workbench/archview/Zam_CViewArchiHard.h"
#include "workbench/archview/Zam_CViewSingleRes.h"
#include "workbench/linkview/Zam_CView1499ArchiHard.h"
#include "workbench/linkview/Zam_CViewArchiLink.h"
#include "workbench/linkview/Zam_LinkTexts.h"
#include "workbench/requests/Zam_ArchHookMenus.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CMultiDocTemplate.h"

namespace {

using namespace zam_linkview;

constexpr size_t kTitleLimit = 515;

// The programs and distribution panes of the IEC 61499 layer.
template <class Pane>
Zam_CArchiFrame::ViewFactory LowerPane() {
    // The pane finds its data without the document passed in here. It is made in two steps,
    // constructor and then Create(), and is handed over after both.
    return [](Zam_CDocArchitecture&, QWidget* parent) -> QWidget* {
        auto* pane = new Pane(parent);
        pane->Create();
        return pane;
    };
}

}  // namespace

std::string Zam_MakeFrameTitle(const std::string& documentTitle, uint32_t kindText) {
    std::string title = documentTitle + " - " + Zam_FirstLine(Zam_LinkText(kindText));
    // The cut is made at the end, so a very long document title costs the kind text first: with
    // 520 characters of title nothing of the kind is left.
    if (title.size() > kTitleLimit) title.resize(kTitleLimit);
    return title;
}

Zam_CFrameHard::Zam_CFrameHard(Zam_CDocArchitecture& document, ViewFactory architectureView,
                               QWidget* parent)
    : Zam_CArchiFrame(document, std::move(architectureView), LowerPane<Zam_CView1499Programs>(),
                      LowerPane<Zam_CView1499Distribution>(), parent) {
    // The base constructor has just stored the factories; no view exists yet when the hook entries
    // are set.
    SetHookEntries(std::make_unique<Zam_CFrameHookEntries>(Zam_EArchHookMenu::ConfigurationResource, document));
}

void Zam_CFrameHard::OnUpdateFrameTitle(bool addToTitle) {
    // With false the title is left as it stands.
    if (!addToTitle) return;
    setWindowTitle(
        QString::fromStdString(Zam_MakeFrameTitle(GetDocument().GetTitle(), kHardwareTitleText)));
}

Zam_CFrameLink::Zam_CFrameLink(Zam_CDocArchitecture& document, ViewFactory architectureView,
                               QWidget* parent)
    : Zam_CArchiFrame(document, std::move(architectureView), LowerPane<Zam_CView1499Programs>(),
                      LowerPane<Zam_CView1499Distribution>(), parent) {
    SetHookEntries(std::make_unique<Zam_CFrameHookEntries>(Zam_EArchHookMenu::Resource, document));
}

void Zam_CFrameLink::OnUpdateFrameTitle(bool addToTitle) {
    if (!addToTitle) return;
    setWindowTitle(
        QString::fromStdString(Zam_MakeFrameTitle(GetDocument().GetTitle(), kLinkTitleText)));
}

void Zam_CFrameLink::ShowCaptionMenu(const QPoint& globalPoint) {
    Zam_CDocArchitecture& document = GetDocument();
    // The box that drew itself last takes the commands; before any box has
    // drawn the menu works on the selection as it stands. The box goes
    // through the document's selection so that the item selected before is
    // drawn unselected.
    Zam_CDlgResource* box = Zam_GetCurrentResourceBox();
    // The current box is shared by all frames and may belong to another document, so it is
    // selected just when its view shows this frame's document. The view is tested for null before
    // it is used.
    if (box && widget() && box->GetView() && box->GetView()->GetDocument() == &document)
        document.SelectItem(box);
    // popup() returns at once, so the menu is held in a member to outlive this call. The next call
    // replaces it.
    m_pCaptionMenu = Zam_MakeResourceBoxMenu(document, true, false);
    // Appended before the width is asked for, so that the centring counts these entries too. A
    // menu 200 wide opened at x = 500 starts at x = 400.
    Zam_AppendArchHookEntries(m_pCaptionMenu.get(), Zam_EArchHookMenu::Resource, document);
    // Centred on the point.
    m_pCaptionMenu->popup(globalPoint - QPoint(m_pCaptionMenu->sizeHint().width() / 2, 0));
}

void Zam_CFrameLink::contextMenuEvent(QContextMenuEvent* event) {
    // What lies above the client widget is the caption. With the widget's top at 30, a click at y
    // = 12 opens the caption menu and one at y = 30 goes to the base class. Without a widget the
    // whole height counts as caption.
    const int clientTop = widget() ? widget()->geometry().top() : height();
    if (event->pos().y() >= clientTop) {
        Zam_CArchiFrame::contextMenuEvent(event);
        return;
    }
    ShowCaptionMenu(event->globalPos());
    event->accept();
}

// Adds the maximised state and keeps the other state bits.
void Zam_CFrameLink::PreCreateWindow() { setWindowState(windowState() | Qt::WindowMaximized); }

void Zam_InstallArchitectureFrames(Zam_CMultiDocTemplate& docTemplate, bool singleResource) {
    docTemplate.SetFrameFactory(Zam_CMultiDocTemplate::kHardwareResource,
                                [](Zam_CDocArchitecture& document, uint32_t) -> CChildFrame* {
                                    // The constructor gets the view of the IEC 61499 layer,
                                    // OnCreateClient the one of the base layer, with which the
                                    // frame opens.
                                    auto* frame = new Zam_CFrameHard(
                                        document, Zam_ViewFactory<Zam_CView1499ArchiHard>());
                                    frame->OnCreateClient(Zam_ViewFactory<Zam_CViewArchiHard>());
                                    return frame;
                                });
    docTemplate.SetFrameFactory(
        Zam_CMultiDocTemplate::kLinkResource,
        [singleResource](Zam_CDocArchitecture& document, uint32_t) -> CChildFrame* {
            // The flag is captured by value because the factory runs after this function has
            // returned. It chooses the base-layer view; the view of the IEC 61499 layer is the
            // same in both cases.
            auto* frame = new Zam_CFrameLink(document, Zam_ViewFactory<Zam_CView1499ArchiLink>());
            frame->OnCreateClient(singleResource ? Zam_ViewFactory<Zam_CViewSingleRes>()
                                                 : Zam_ViewFactory<Zam_CViewArchiLink>());
            // Called here by hand, so link frames start maximised; the hardware factory above has
            // no such step.
            frame->PreCreateWindow();
            return frame;
        });
}
