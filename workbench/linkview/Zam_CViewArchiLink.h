#pragma once
// The link views. Zam_CView1499ArchiLink shows every resource of the project
// as a resource box, left to right, can maximize one box to fill the view
// and keeps the binding-list editor module loaded while it lives.
// Zam_CViewArchiLink, the link view of the ordinary layer, adds the
// resource links between the boxes (Zam_CSetPointLink), checks the
// bindings of each link when it creates it and starts the module's
// binding-list editors.
#include <memory>
#include <string>
#include <vector>

#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/linkview/Zam_CBindingEditor.h"

class Zam_CDlg1499Resource;
class Zam_CResource;
class Zam_CResourceLink;
class Zam_CSetPointLink;

// Commands of the link views.
enum : int {
    ZAM_CMD_INTERNAL_BINDING_LIST = 843,
    ZAM_CMD_EXTERNAL_BINDING_LIST = 984,
    ZAM_CMD_SELECT_ALL = 908,
    ZAM_CMD_VIEW_SOURCE = 738,
    ZAM_CMD_MAXIMIZE = 870,
    ZAM_CMD_TOGGLE_OUTPUT = 772,
};

class Zam_CView1499ArchiLink : public Zam_CViewArchitecture {
    Q_OBJECT
public:
    explicit Zam_CView1499ArchiLink(Zam_CDocArchitecture& document, QWidget* parent = nullptr);
    ~Zam_CView1499ArchiLink() override;

    void OnInitialUpdate() override;
    int OnElementRemoved(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementAdded(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementMoved(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementChanged(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementStateChanged(uint32_t kind, Zam_CProjectElement* element) override;
    void DrawActiveFrame(QPainter& painter, bool active) override;
    void OnEnterKey() override;

    virtual void OnResourceAdded(Zam_CResource* resource);
    virtual void OnResourceRemoved(Zam_CResource* resource);
    virtual void OnResourceChanged(Zam_CResource* resource);
    // The internal binding list (nothing in the IEC 61499 layer).
    virtual void OpenBindingList() {}
    // Command 870: maximizes the selected resource box, or restores the
    // maximized one.
    void ToggleMaximize();
    Zam_CDlg1499Resource* GetMaximizedBox() const { return m_pMaximizedBox; }
    // The last box that is a resource box, or none.
    Zam_CGraphItem* LastResourceBox() const;
    void EnsureVisible(Zam_CGraphItem* box);
    Zam_CBindingEditor& GetBindingEditor() { return m_BindingEditor; }

protected:
    // The box of the resource an element belongs to (walking up its parents).
    Zam_CGraphItem* BoxOfElement(Zam_CProjectElement* element) const;
    // Takes the box out of the view and deletes it.
    void RemoveBox(Zam_CGraphItem* box);
    // Both scroll bars and the option bar's zoom box, off while a box is
    // maximized.
    void EnableScrolling(bool enable);
    void UpdateTitles();

    Zam_CDlg1499Resource* m_pMaximizedBox = nullptr;
    Zam_CBindingEditor m_BindingEditor;
};

class Zam_CViewArchiLink : public Zam_CView1499ArchiLink {
    Q_OBJECT
public:
    explicit Zam_CViewArchiLink(Zam_CDocArchitecture& document, QWidget* parent = nullptr);
    ~Zam_CViewArchiLink() override;

    // The boxes, then those of resources without a stored place set apart.
    void OnInitialUpdate() override;
    int OnElementRemoved(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementAdded(uint32_t kind, Zam_CProjectElement* element) override;
    Zam_CGraphItem* ItemAtPoint(const QPoint& client) const override;
    void OnDoubleClick(const QPoint& client) override;
    void SelectAll() override;
    void OnResourceAdded(Zam_CResource* resource) override;
    void OnResourceRemoved(Zam_CResource* resource) override;
    void OpenBindingList() override;

    // The view's commands; false for a command it does not carry.
    bool OnCommand(int commandId);
    bool IsCommandEnabled(int commandId) const;
    // Message 1068: the debug mode changed; 1 when the editor was told.
    int OnDebugModeChanged();

    // The link of a resource link of the model, routed between its boxes
    // and marked with the kind and agreement of its bindings.
    Zam_CSetPointLink* AddLinkItem(Zam_CResourceLink* link);
    // Starts drawing a new link from a resource box (the press on its
    // data-link button); the release over another box makes the link.
    void BeginLinkDrawing(Zam_CGraphItem* sourceBox);
    Zam_CSetPointLink* GetDrawingLink() const { return m_pDrawingLink; }
    void RedrawAllLinks();
    // Every box but `box` reroutes its outgoing links.
    void RerouteOtherLinks(Zam_CGraphItem* box);
    void ExternalBindingList();
    // Command 738: the selected program's source in the text editor named
    // by key "TextEditor" of section "Tools" of the program's profile file.
    void ViewSource();
    // The file the command opens; empty when the selection is
    // not a program of a resource box.
    std::string SourceFileOfSelection() const;
    // Ends the running binding-list editors (the workbench closes).
    void StopBindingEditor();
    const std::vector<Zam_CSetPointLink*>& GetLinks() const { return m_links; }
    Zam_CSetPointLink* FindLinkItem(const Zam_CProjectElement* element) const;
    Zam_CSetPointLink* LinkAt(const QPoint& view) const;

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A press on a resource box's data-link button starts a link; the
    // caption's other parts go on as in every view.
    bool OnItemPressed(Zam_CGraphItem* item, QMouseEvent* event) override;

private:
    // Resources read from a project without stored layout all start at the
    // model's load point: each such box that covers another box goes to
    // the right of the row, the boxes with a stored place kept where they
    // are.
    void SpreadUnplacedBoxes();
    void DeleteLinkItem(Zam_CSetPointLink* link);
    // The link being drawn goes; its box's button comes up.
    void EndLinkDrawing();
    // Saves the dictionary and the project before an editor opens; false
    // when the dictionary could not be closed.
    bool PrepareEditor();
    // The project's links again from the database after an editor closed.
    // Saves and closes the dictionary (when the user agrees) and saves the
    // modified project before a binding editor opens; false when the
    // dictionary stays open.
    bool SaveBeforeEditor();
    void ReloadLinks();

    std::vector<Zam_CSetPointLink*> m_links;
    Zam_CSetPointLink* m_pDrawingLink = nullptr;
    // The box whose maximize button is held down.
    Zam_CGraphItem* m_pMaximizeBox = nullptr;
};
