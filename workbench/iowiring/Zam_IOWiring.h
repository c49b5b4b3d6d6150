#pragma once
// The I/O wiring window in the workbench: the document template 4512 whose
// document, frame and view come from the Hux library. One wiring window is
// open at a time; the I/O Wiring command (790) opens it on the resource
// selected in the architecture, or brings it forward.
#include <memory>

#include "workbench/shell/Zam_CAppDocuments.h"

class CZamApp;
class Hux_CMdiChildWnd;
class Zam_CResource;

class Zam_CIOWiringTemplate : public Zam_IDocTemplate {
public:
    static constexpr uint32_t kResource = 4512;

    explicit Zam_CIOWiringTemplate(CZamApp& app) : m_App(app) {}
    ~Zam_CIOWiringTemplate() override;

    // The open wiring window's document, nullptr when none.
    Zam_CBaseDocument* GetDocument() override;
    // Opens the window of the selected resource (visible or not).
    Zam_CBaseDocument* OpenNewDocument(bool visible) override;
    // Opens the window of that resource; none when it cannot be opened.
    Zam_CBaseDocument* OpenResourceDocument(Zam_CResource* resource, bool visible);
    // Closes the window without asking.
    void CloseAllDocuments() override;
    // Saves the window's wiring: 1 when written or nothing to write.
    int SaveProjectDocument() override;

    CZamApp& App() const { return m_App; }
    Hux_CMdiChildWnd* GetFrame() const;
    // The resource the command would open: the selected one, nullptr when
    // no resource is selected.
    Zam_CResource* SelectedResource() const;

private:
    CZamApp& m_App;
};

// The application's wiring template (made on first use).
Zam_CIOWiringTemplate& Zam_GetIOWiringTemplate(CZamApp& app);

// The wiring window when it is the active MDI child, else nullptr.
Hux_CMdiChildWnd* Zam_GetActiveIOWiring(CZamApp& app);
// The wiring window's command for a command of the workbench (Undo, Redo,
// Save), 0 when the window has none.
int Zam_IOWiringCommand(int commandId);
