/*
 * Creates, shows, places and tears down the child windows of one open project document, and draws
 * a simple box diagram for windows that have no maker of their own. Opening a document first
 * closes the previous one, then loads the new one, builds its frames and shows them. Window
 * placement is written to the profile on closing and read back only when LoadDocPlacement is
 * called. Frames and their panes refer to the document without owning it, so teardown deletes the
 * frames before the document. The function at the end builds templates whose callbacks query the
 * application at each call.
 */
#include "workbench/views/Zam_CMultiDocTemplate.h"
#include "workbench/shell/Zam_QtText.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <memory>
#include <QPainter>
#include <QVariant>
#include <cstdio>
#include <vector>

#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/linkview/Zam_CFrameArchitecture.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "projectmodel/Zam_CResource.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"

namespace usermsg = plat::usermsg;

// ---------------------------------------------------------------------------
// Architecture pane

Zam_CArchitecturePane::Zam_CArchitecturePane(Zam_CDocArchitecture& document, uint16_t kind, QWidget* parent)
    : QWidget(parent), m_Document(document), m_nKind(kind) {
    // Qt fills the pane with the palette's Window colour before each paint, so paintEvent draws on
    // white and never clears the area itself.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setMinimumSize(200, 150);
    m_Document.AddView(this);
}

// Calls into the document, so the document must outlive the pane.
Zam_CArchitecturePane::~Zam_CArchitecturePane() { m_Document.RemoveView(this); }

void Zam_CArchitecturePane::OnProjectMessage(int message, uint32_t wParam, Zam_CProjectElement* element) {
    (void)message, (void)wParam, (void)element;
    // The message content is not needed: paintEvent reads the project afresh, so scheduling a
    // repaint is enough for any change.
    update();
}

// Draws one box per configuration from left to right, with one row inside it per resource. Without
// a project only the white background shows.
void Zam_CArchitecturePane::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    Zam_CProject* project = m_Document.GetProject();
    if (!project) return;
    QPainter painter(this);
    std::vector<Zam_CProjectElement*> configurations;
    project->FindAllElementsOfType(1, &configurations);
    int x = 16;
    for (Zam_CProjectElement* configuration : configurations) {
        // Skipped before x advances, so a deleted configuration leaves no gap between the boxes.
        if (configuration->IsDeletedState()) continue;
        std::vector<Zam_CProjectElement*> resources;
        configuration->FindAllElementsOfType(2, &resources);
        // 28 pixels per row plus 36 for the caption and margin. Three resources give 120: the box
        // spans 16 to 136, and its rows start at 44, 72 and 100.
        const int height = 36 + 28 * static_cast<int>(resources.size());
        const QRect box(x, 16, 180, height);
        painter.setPen(Qt::black);
        painter.setBrush(m_nKind == 0 ? QColor(220, 230, 250) : QColor(235, 245, 225));
        painter.drawRect(box);
        painter.drawText(box.adjusted(6, 4, -6, 0), Qt::AlignTop | Qt::AlignLeft,
                         zam_qttext::Db(configuration->GetName()));
        int y = box.top() + 28;
        for (Zam_CProjectElement* element : resources) {
            if (element->IsDeletedState()) continue;
            // An element that is not a Zam_CResource is still drawn, by name alone; a resource
            // gets its number in front, as in "3: name".
            auto* resource = dynamic_cast<Zam_CResource*>(element);
            const QRect inner(box.left() + 10, y, box.width() - 20, 22);
            painter.setBrush(QColor(255, 250, 215));
            painter.drawRect(inner);
            QString text = zam_qttext::Db(element->GetName());
            if (resource) text = QString::number(resource->GetResourceNumber()) + ": " + text;
            painter.drawText(inner.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
            y += 28;
        }
        // The box width of 180 plus a gap of 20, so boxes start at 16, 216, 416 and so on.
        x += 200;
    }
}

// ---------------------------------------------------------------------------
// Placement of the document's frames ("ZamDocPos" of the program's profile
// file): one key per frame kind, "left top width height maximised".

namespace {

constexpr const char* kDocPlacementSection = "ZamDocPos";
// Whether a frame asked to open maximized.
constexpr const char* kOpenMaximized = "ZamOpenMaximized";

// Gives an empty path while there is no application or main frame. Both placement functions take
// an empty path as a request to do nothing.
std::string ProfileFile() {
    CZamApp* app = Zam_GetApp();
    return app && app->GetMainFrame() ? app->GetProfileFile() : std::string();
}

}  // namespace

// Stores each frame under its ZamResourceId property, so two frames with the same id would share
// one key and the later one would win.
void Zam_SaveDocPlacement(const std::string& profileFile, const std::vector<CChildFrame*>& frames) {
    if (profileFile.empty()) return;
    for (CChildFrame* frame : frames) {
        // The views of an area whose active view is maximized are all shown
        // maximized: each comes to the front that way.
        const QMdiSubWindow* active = frame->mdiArea() ? frame->mdiArea()->activeSubWindow() : nullptr;
        const bool maximised = frame->isMaximized() || (active && active->isMaximized());
        // A maximized frame's geometry is that of the whole area; the normal geometry keeps the
        // size it returns to when restored.
        const QRect box = frame->isMaximized() ? frame->normalGeometry() : frame->geometry();
        // Large enough for any values: five integers of at most 11 characters, the spaces and the
        // terminator stay well below 96.
        char text[96];
        std::snprintf(text, sizeof text, "%d %d %d %d %d", box.left(), box.top(), box.width(), box.height(),
                      maximised ? 1 : 0);
        plat::profile::WriteString(profileFile, kDocPlacementSection,
                                   std::to_string(frame->property("ZamResourceId").toUInt()), text);
    }
}

// Returns true only if something was applied, which lets LoadDocPlacement fall back to the frame's
// own opening state. "10 20 300 200 1" sets the geometry and then maximizes; "0 0 0 0 1" only
// maximizes; "0 0 0 0 0" returns false.
bool Zam_RestoreDocPlacement(const std::string& profileFile, CChildFrame& frame) {
    if (profileFile.empty()) return false;
    const std::string text = plat::profile::GetString(
        profileFile, kDocPlacementSection, std::to_string(frame.property("ZamResourceId").toUInt()), "");
    int left = 0, top = 0, width = 0, height = 0, maximised = 0;
    // A missing key yields the empty default, which fails here just like a truncated entry.
    if (std::sscanf(text.c_str(), "%d %d %d %d %d", &left, &top, &width, &height, &maximised) != 5) return false;
    // A placement that cannot be a window is ignored; a view that was only
    // ever maximized has none and is maximized again.
    const bool placed = width >= 50 && height >= 50 && width <= 20000 && height <= 20000 && left >= -20000 &&
                        top >= -20000 && left <= 20000 && top <= 20000;
    if (!placed && !maximised) return false;
    // Set before the maximized state, so that the stored rectangle becomes the size the window
    // returns to.
    if (placed) frame.setGeometry(left, top, width, height);
    if (maximised) frame.setWindowState(frame.windowState() | Qt::WindowMaximized);
    return true;
}

// ---------------------------------------------------------------------------
// Template

Zam_CMultiDocTemplate::Zam_CMultiDocTemplate(uint32_t firstResource, uint32_t secondResource,
                                             DocumentFactory documentFactory, std::function<QMdiArea*()> mdiArea)
    : m_nFirstResource(firstResource),
      m_nSecondResource(secondResource),
      m_DocumentFactory(std::move(documentFactory)),
      m_MdiArea(std::move(mdiArea)) {}

// Closing also saves the placement, which needs the application and its main frame to exist still;
// otherwise nothing is written.
Zam_CMultiDocTemplate::~Zam_CMultiDocTemplate() { CloseAllDocuments(); }

// Returns 0 both when no document is open and when SaveModified reports false.
int Zam_CMultiDocTemplate::SaveProjectDocument() {
    if (!m_pDocument) return 0;
    return m_pDocument->SaveModified() ? 1 : 0;
}

// Replaces any earlier factory for the id. Register before OpenNewDocument, because CreateFrame
// looks the factory up at that point.
void Zam_CMultiDocTemplate::SetFrameFactory(uint32_t resourceId, FrameFactory factory) {
    m_FrameFactories[resourceId] = std::move(factory);
}

// Entries whose frame is already gone read as null and are left out, so callers can use each
// pointer unchecked.
std::vector<CChildFrame*> Zam_CMultiDocTemplate::GetFrames() const {
    std::vector<CChildFrame*> frames;
    for (const auto& frame : m_Frames)
        if (frame) frames.push_back(frame.data());
    return frames;
}

void Zam_CMultiDocTemplate::ReportCreateFailure() {
    usermsg::MessageBox(Zam_GetDocString(ZAM_IDS_CREATE_DOCUMENT_FAILED), Zam_AppCaption(), usermsg::MB_OK);
}

// Builds a frame, tags it, adds it to the MDI area and records it in m_Frames, but does not show
// it. Returns null if no frame could be made; the caller then undoes the whole opening.
CChildFrame* Zam_CMultiDocTemplate::CreateFrame(Zam_CDocArchitecture& document, uint32_t resourceId) {
    CChildFrame* frame = nullptr;
    auto factory = m_FrameFactories.find(resourceId);
    if (factory != m_FrameFactories.end()) {
        // A registered entry decides alone: if it is empty or returns null, the request fails
        // instead of falling back to the plain pane.
        frame = factory->second ? factory->second(document, resourceId) : nullptr;
    } else if (resourceId != kIOConfigResource) {
        // The I/O configuration frame has no stand-in: without its maker
        // the request fails.
        frame = new CChildFrame();
        frame->setWidget(new Zam_CArchitecturePane(document, resourceId == kHardwareResource ? 0 : 1));
    }
    if (!frame) return nullptr;
    // Closing the window only hides it; the frame object lives on until DestroyFrames deletes it.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->setProperty("ZamDocument", QVariant::fromValue(static_cast<void*>(&document)));
    // This id is the profile key of the frame's placement, so it must be set before placement is
    // saved or restored.
    frame->setProperty("ZamResourceId", resourceId);
    frame->setWindowTitle(QString::fromStdString(document.GetTitle()));
    // The state a frame asked for at creation (link frames open maximized)
    // is applied with the placement, after the bars are laid out.
    frame->setProperty(kOpenMaximized, bool(frame->windowState() & Qt::WindowMaximized));
    // Until then it is a normal window: maximized before it is in the area,
    // it would keep the size it took outside the area, and maximizing it
    // again would change nothing.
    frame->setWindowState(frame->windowState() & ~Qt::WindowMaximized);
    // Without an area the frame stays a top-level window, which is why later code checks mdiArea()
    // for null.
    if (QMdiArea* area = m_MdiArea ? m_MdiArea() : nullptr) area->addSubWindow(frame);
    m_Frames.emplace_back(frame);
    return frame;
}

// Null means all frames. A stored placement takes precedence over the state the frame asked for at
// creation.
void Zam_CMultiDocTemplate::LoadDocPlacement(CChildFrame* only) {
    const std::string profile = ProfileFile();
    for (CChildFrame* frame : GetFrames()) {
        if (only && frame != only) continue;
        if (Zam_RestoreDocPlacement(profile, *frame)) continue;
        // showMaximized would also make a hidden frame visible, so hidden ones are left alone.
        if (frame->property(kOpenMaximized).toBool() && !frame->isHidden()) frame->showMaximized();
    }
}

void Zam_CMultiDocTemplate::DestroyFrames() {
    // The frames go before their document: their views point to it.
    for (auto& frame : m_Frames)
        if (frame) delete frame.data();
    m_Frames.clear();
}

// Holds one document at a time. The returned pointer stays owned by the template and is valid
// until the next open or close; null means the opening failed and no document is left.
Zam_CBaseDocument* Zam_CMultiDocTemplate::OpenNewDocument(bool visible) {
    CloseAllDocuments();
    std::unique_ptr<Zam_CDocArchitecture> document = m_DocumentFactory ? m_DocumentFactory() : nullptr;
    if (!document) {
        ReportCreateFailure();
        return nullptr;
    }
    // The project is read into the document before any frame exists; a
    // document that cannot open is discarded (it reported its own errors).
    document->SetDocTemplate(this);
    // No frames exist yet and m_pDocument is still null, so dropping the local pointer is all the
    // cleanup needed.
    if (!document->OnNewDocument()) return nullptr;
    m_pDocument = std::move(document);

    const uint32_t kinds[] = {m_nFirstResource, m_nSecondResource};
    std::vector<CChildFrame*> made;
    for (uint32_t resourceId : kinds) {
        // Zero means the template has no such frame; the single-resource template passes it as its
        // second id.
        if (resourceId == 0) continue;
        CChildFrame* frame = CreateFrame(*m_pDocument, resourceId);
        if (!frame) {
            // No frame may keep a view on the document that goes now.
            ReportCreateFailure();
            m_pDocument->OnCloseDocument();
            DestroyFrames();
            m_pDocument.reset();
            return nullptr;
        }
        made.push_back(frame);
    }
    // Initial update in creation order: the last frame (the link frame) is
    // the active one afterwards.
    for (CChildFrame* frame : made) {
        // An invisible opening still creates every frame, but leaves them hidden and activates
        // none.
        if (!visible) continue;
        frame->show();
        if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
    }
    if (CZamApp* app = Zam_GetApp())
        if (app->GetMainFrame()) app->GetMainFrame()->ResetTitle();
    UpdateDocumentCommands();
    return m_pDocument.get();
}

// Placement is read from live frames, so it is saved before they are destroyed. The document is
// told to close while its views still exist, and is released last.
void Zam_CMultiDocTemplate::CloseAllDocuments() {
    if (!m_pDocument) {
        DestroyFrames();
        return;
    }
    // Closing without asking: a build still running does not keep it.
    Zam_SaveDocPlacement(ProfileFile(), GetFrames());
    m_pDocument->OnCloseDocument();
    DestroyFrames();
    m_pDocument.reset();
    // Runs after the reset, so with no document every document command is disabled.
    UpdateDocumentCommands();
}

void Zam_CMultiDocTemplate::UpdateDocumentCommands() {
    CZamApp* app = Zam_GetApp();
    Zam_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (!frame) return;
    for (int id : Zam_CDocArchitecture::GetCommandIds())
        frame->EnableCommand(id, m_pDocument && m_pDocument->IsCommandEnabled(id));
}

// ---------------------------------------------------------------------------
// The application's templates

std::unique_ptr<Zam_IDocTemplate> Zam_CreateDocTemplate(CZamApp& app, Zam_EDocTemplateKind kind) {
    // The callbacks below keep this pointer, so the application must outlive the template.
    CZamApp* owner = &app;
    // Looked up at each call, so the template can be built before the main frame exists.
    auto mdiArea = [owner]() -> QMdiArea* {
        Zam_CMainFrame* frame = owner->GetMainFrame();
        return frame ? frame->GetMdiArea() : nullptr;
    };
    if (kind == Zam_EDocTemplateKind::SingleResource) {
        auto single = std::make_unique<Zam_CMultiDocTemplate>(
            Zam_CMultiDocTemplate::kLinkResource, 0,
            [owner]() -> std::unique_ptr<Zam_CDocArchitecture> {
                // Receives the address of the command line's resource string rather than a copy.
                return std::make_unique<Zam_CDocSingleRes>(
                    owner->GetProjectStructure(),
                    Zam_CDocArchitecture::MakeUserIdentity(owner->GetComputerName(), owner->GetUserName()),
                    &owner->GetCommandLineInfo()->m_strResource);
            },
            mdiArea);
        Zam_InstallArchitectureFrames(*single, true);
        return single;
    }
    auto architecture = std::make_unique<Zam_CMultiDocTemplate>(
        Zam_CMultiDocTemplate::kHardwareResource, Zam_CMultiDocTemplate::kLinkResource,
        [owner]() -> std::unique_ptr<Zam_CDocArchitecture> {
            return std::make_unique<Zam_CDocArchitecture>(
                owner->GetProjectStructure(),
                Zam_CDocArchitecture::MakeUserIdentity(owner->GetComputerName(), owner->GetUserName()));
        },
        mdiArea);
    Zam_InstallArchitectureFrames(*architecture, false);
    return architecture;
}
