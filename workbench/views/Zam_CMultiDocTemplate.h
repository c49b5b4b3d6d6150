#pragma once
// Zam_CMultiDocTemplate: the template of the architecture document. One
// opening reads the project into a new document first, then shows it in two
// MDI child frames, the hardware frame (resource 103) and the link frame
// (resource 104), activated in that order. Further frames of the open
// document (the I/O configuration frame, resource 131) are made on request.
// The single-resource mode uses the same template with one frame kind.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "workbench/shell/Zam_CAppDocuments.h"
#include "workbench/shell/Zam_CChildFrame.h"
#include "workbench/views/Zam_CDocArchitecture.h"

class CZamApp;
class QMdiArea;

// The view shown in an architecture frame until the hardware and link views
// take its place: the project's configurations and resources as boxes.
class Zam_CArchitecturePane : public QWidget, public Zam_IArchitectureView {
    Q_OBJECT
public:
    Zam_CArchitecturePane(Zam_CDocArchitecture& document, uint16_t kind, QWidget* parent = nullptr);
    ~Zam_CArchitecturePane() override;
    uint16_t GetViewKind() const override { return m_nKind; }
    void OnProjectMessage(int message, uint32_t wParam, Zam_CProjectElement* element) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Zam_CDocArchitecture& m_Document;
    uint16_t m_nKind;
};

class Zam_CMultiDocTemplate : public Zam_IDocTemplate {
public:
    static constexpr uint32_t kHardwareResource = 103;
    static constexpr uint32_t kLinkResource = 104;
    static constexpr uint32_t kIOConfigResource = 131;

    using DocumentFactory = std::function<std::unique_ptr<Zam_CDocArchitecture>()>;
    // Makes the frame of a resource id for a document (nullptr: cannot).
    using FrameFactory = std::function<CChildFrame*(Zam_CDocArchitecture& document, uint32_t resourceId)>;

    // `mdiArea` gives the area the frames go into (nullptr: no window).
    // `secondResource` 0: one frame kind only.
    Zam_CMultiDocTemplate(uint32_t firstResource, uint32_t secondResource, DocumentFactory documentFactory,
                          std::function<QMdiArea*()> mdiArea);
    ~Zam_CMultiDocTemplate() override;

    // ---- Zam_IDocTemplate
    Zam_CBaseDocument* GetDocument() override { return m_pDocument.get(); }
    Zam_CBaseDocument* OpenNewDocument(bool visible) override;
    void CloseAllDocuments() override;
    // Saves the open document's project: 1 when it is saved (or needed no
    // save), 0 when there is none or it was not saved.
    int SaveProjectDocument() override;
    // Every frame (or only `frame`) takes its saved placement, or, without
    // one, opens maximized when its window asked for it at creation.
    void LoadDocPlacement() override { LoadDocPlacement(nullptr); }
    void LoadDocPlacement(CChildFrame* frame);

    // Creates one frame of `resourceId` for the document (resource 131
    // always makes the I/O configuration frame); nullptr when it cannot.
    CChildFrame* CreateFrame(Zam_CDocArchitecture& document, uint32_t resourceId);
    // The frame makers by resource id; without one the frame is the common
    // child frame with the architecture pane (131 has none by default).
    void SetFrameFactory(uint32_t resourceId, FrameFactory factory);

    Zam_CDocArchitecture* GetArchitectureDocument() const { return m_pDocument.get(); }
    // The frames of the open document that still exist, in creation order.
    std::vector<CChildFrame*> GetFrames() const;
    // Enables the document's commands by their update handlers.
    void UpdateDocumentCommands();

private:
    void DestroyFrames();
    void ReportCreateFailure();

    uint32_t m_nFirstResource;
    uint32_t m_nSecondResource;
    DocumentFactory m_DocumentFactory;
    std::function<QMdiArea*()> m_MdiArea;
    std::map<uint32_t, FrameFactory> m_FrameFactories;
    std::unique_ptr<Zam_CDocArchitecture> m_pDocument;
    std::vector<QPointer<CChildFrame>> m_Frames;
};

// The placement of a document's frames under "ZamDocPos" of `profileFile`
// (nothing without a file); restoring gives false when the frame's kind has
// no usable placement.
void Zam_SaveDocPlacement(const std::string& profileFile, const std::vector<CChildFrame*>& frames);
bool Zam_RestoreDocPlacement(const std::string& profileFile, CChildFrame& frame);

// The templates the application registers (the factory installed in the
// application's document seam).
std::unique_ptr<Zam_IDocTemplate> Zam_CreateDocTemplate(CZamApp& app, Zam_EDocTemplateKind kind);
