#pragma once
// The configuration and resource boxes of the architecture views: a caption
// (icon, number, name, comment) and a tree of the element's contents, at
// the position and size the project model keeps (document units) times the
// view's zoom.
//
// Zam_CBoxItem is what both kinds share (rectangle, caption, tree area,
// painting); Zam_CDlg1499Config and Zam_CDlg1499Resource are the plain
// boxes, Zam_CDlgConfig and Zam_CDlgResource the boxes of the ordinary
// views (geometry written back to the model, tracker, menus, status text).
#include <QColor>
#include <QPixmap>
#include <QRect>
#include <memory>
#include <string>

#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CTreeCtrl.h"

class QMenu;
class Zam_CDocArchitecture;
class Zam_CConfiguration;
class Zam_CResource;
class Zam_CGraphResource;

class Zam_CBoxItem : public Zam_CGraphItem {
public:
    static constexpr int kCaptionHeight = 18;
    static constexpr int kBorder = 4;

    Zam_CBoxItem(Zam_CViewArchitecture* view, Zam_CProjectElement* element, uint16_t kind);
    ~Zam_CBoxItem() override;

    // ---- Zam_CGraphItem
    void Redraw() override;
    QRect GetRect() const override { return BoxRect(); }
    // The box itself (a collapsed resource box's icon left out).
    QRect BoxRect() const { return {m_nX, m_nY, m_nWidth, m_nHeight}; }
    // Places the box on a rectangle of view pixels (the IEC 61499 views lay
    // their boxes out themselves).
    void SetRect(const QRect& rect) {
        m_nX = rect.x();
        m_nY = rect.y();
        m_nWidth = rect.width();
        m_nHeight = rect.height();
    }
    void Draw(QPainter& painter, const QRect& clip) override;
    int HitTest(const QPoint& point) const override { return GetRect().contains(point) ? 1 : 0; }
    int SelectElement(Zam_CProjectElement* element) override;
    Zam_CProjectElement* GetSelectedElement() const override;
    void TrackElementMenu(const QPoint& globalPoint, Zam_CProjectElement* element) override;

    // The caption strip and the tree's area, in view pixels.
    virtual QRect CaptionRect() const;
    // The box width at zoom 1 that shows the caption's icon and text whole.
    int CaptionWidth() const;
    virtual QRect TreeRect() const;
    Zam_CTreeCtrl& GetTree() const { return *m_pTree; }
    // The caption text.
    const std::string& GetWindowText() const { return m_strWindowText; }
    virtual void UpdateTitle() = 0;
    // The tree's items again from the model.
    virtual void FillTree() = 0;
    // The tree's context menu for its selected element (none: the box's).
    virtual std::unique_ptr<QMenu> MakeTreeMenu();
    // The box's own context menu.
    virtual std::unique_ptr<QMenu> MakeBoxMenu() = 0;

    // The caption icon's number (see Zam_Icons.h).
    virtual int CaptionIcon() const = 0;

    // ---- sizing by the border
    enum SizingEdge { kEdgeLeft = 1, kEdgeTop = 2, kEdgeRight = 4, kEdgeBottom = 8 };
    // Whether the box has a sizing border now.
    virtual bool HasSizingBorder() const { return false; }
    // The edges (SizingEdge bits) of the sizing border under a view point;
    // 0 off the border or without one.
    int SizingEdgesAt(const QPoint& view) const;
    // The smallest size the user may give the box.
    virtual QSize MinimumTrackSize() const;
    // One step of the user's sizing: the box takes the rectangle.
    virtual void SizeTo(const QRect& rect);
    // The user released the border: the new geometry goes into the model.
    virtual void EndSizing() {}

protected:
    // Whether the caption starts with its icon.
    virtual bool ShowsCaptionIcon() const { return true; }
    // Caption colours of the selected and normal states.
    virtual QColor CaptionBackground() const;
    void PaintCaption(QPainter& painter) const;
    // Marks the box when it lies wholly inside `rect`; the mark.
    int MarkIfInside(const QRect& rect);
    void DrawTracker(QPainter& painter) const;
    // A menu of command ids (0: separator) whose entries ask the document.
    std::unique_ptr<QMenu> MakeMenu(const std::vector<std::pair<int, const char*>>& entries) const;

    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    const float* m_pZoom;
    std::unique_ptr<Zam_CTreeCtrl> m_pTree;
    std::string m_strWindowText;
    bool m_bShowCaption = true;
};

class Zam_CDlg1499Config : public Zam_CBoxItem {
public:
    // `keepSize`: changes of the box's size go into the model.
    Zam_CDlg1499Config(Zam_CConfiguration* configuration, Zam_CViewArchitecture* view,
                       int keepSize);
    ~Zam_CDlg1499Config() override;

    void Redraw() override;
    void ApplyZoom() override;
    void MoveBy(const QPoint& offset) override;
    void SizeTo(const QRect& rect) override;
    void UpdateTitle() override;
    void FillTree() override;
    std::unique_ptr<QMenu> MakeTreeMenu() override;
    std::unique_ptr<QMenu> MakeBoxMenu() override;

    Zam_CConfiguration* GetConfiguration() const;
    int CaptionIcon() const override;
    // The alert colours while the debugger cannot reach the configuration.
    QColor CaptionBackground() const override;
    void Draw(QPainter& painter, const QRect& clip) override;
    // The configuration's picture: its bitmap file when its folder is not
    // known yet, else "Config.bmp" of its folder.
    std::string GetBitmapPath() const;
    // A new picture file chosen in the properties: kept by the
    // configuration, shown at its own size.
    void SetBitmapFile(const std::string& path);
    // Whether the box shows the picture instead of its tree (the view shows
    // pictures, the configuration uses one and it could be read).
    bool ShowsPicture() const;
    // After a change of the selection, of the picture or of the view's
    // picture flag.
    void ShowPictureOrTree();
    Zam_CTreeConfig& GetConfigTree() const { return static_cast<Zam_CTreeConfig&>(*m_pTree); }
    Zam_CProjectElement* GetCurrentTreeElement() const { return m_pTree->GetSelectedData(); }

protected:
    void LoadPicture();
    // The images of the tree's resources again from their states.
    void UpdateResourceImages();
    // Repaints the connections that start at this box, or with `reanchor`
    // places them on its new geometry.
    void RedrawAttachedConnections(bool reanchor);

    int m_bKeepSize;
    QPixmap m_Picture;
    float m_fSavedWidth = 0.0f;
    float m_fSavedHeight = 0.0f;
};

class Zam_CDlgConfig : public Zam_CDlg1499Config {
public:
    Zam_CDlgConfig(Zam_CConfiguration* configuration, Zam_CViewArchitecture* view);

    bool HasSizingBorder() const override;
    // Position and size in document units into the model.
    void EndSizing() override;

    void ShowStatus() override;
    void UpdatePosition(bool move) override;
    void Draw(QPainter& painter, const QRect& clip) override;
    int SelectInRect(const QRect& rect) override;
    // The box's pixel position goes back into the model (document units).
    void EndMove() override;
};

class Zam_CDlg1499Resource : public Zam_CBoxItem {
public:
    Zam_CDlg1499Resource(Zam_CResource* resource, Zam_CViewArchitecture* view);

    void UpdateTitle() override;
    void FillTree() override;
    std::unique_ptr<QMenu> MakeTreeMenu() override;
    std::unique_ptr<QMenu> MakeBoxMenu() override;
    QRect CaptionRect() const override;
    QRect TreeRect() const override;

    Zam_CResource* GetResource() const;
    int CaptionIcon() const override;
    // Whether the project defines the resource (not one found on a target
    // only).
    bool IsDefined() const;
    Zam_CTreeResource& GetResourceTree() const { return static_cast<Zam_CTreeResource&>(*m_pTree); }
    // The tree's current element when it is a program or a group.
    Zam_CProjectElement* GetCurrentProgram() const;
    int IsMaximized() const { return m_bMaximized; }
    // Fills the view (the single-resource view's box).
    virtual void Maximize();
    virtual void Restore();
    // Opens the collapsed box of the active view when a program of its
    // resource is added, removed or renamed; nothing here.
    virtual void AutoExpand() {}

protected:
    int m_bMaximized = 0;
    int m_bSingleResource = 0;
};

class Zam_CDlgResource : public Zam_CDlg1499Resource {
public:
    Zam_CDlgResource(Zam_CResource* resource, Zam_CViewArchitecture* view);
    ~Zam_CDlgResource() override;

    void Redraw() override;
    void Unselect() override;
    void ShowStatus() override;
    void ApplyZoom() override;
    void UpdatePosition(bool move) override;
    void MoveBy(const QPoint& offset) override;
    void EndMove() override;
    int SelectInRect(const QRect& rect) override;
    void Draw(QPainter& painter, const QRect& clip) override;
    void Maximize() override;
    QRect GetRect() const override;
    int HitTest(const QPoint& point) const override;

    // Collapsed: a caption strip with a big icon below it (not maximized,
    // not opened here, and zoomed below 100 % or closed by the user).
    bool IsCollapsed() const;
    bool ShowsCaptionIcon() const override;
    // Only a box shown open and not filling the view is sized by its
    // border; at least 60 pixels high.
    bool HasSizingBorder() const override;
    QSize MinimumTrackSize() const override;
    // The layout record takes the new position and size (document units).
    void EndSizing() override;
    // The tool tip over the caption's buttons ("Data Link", "Maximize",
    // "Normal Size"); empty elsewhere.
    std::string CaptionToolTip(const QPoint& view) const;
    // Opens a collapsed box at its restore size (a resource the project
    // defines only).
    void Expand();
    void AutoExpand() override;
    // A double click on the caption closes an open box and opens a closed
    // one; the layout record keeps the state.
    void OnCaptionDoubleClick();
    // The width of a collapsed box at zoom 1.0.
    int CollapsedWidth() const;
    // The big icon of a collapsed box (view pixels; empty when open).
    QRect GetIconRect() const;

    // ---- caption buttons of the link views: the data-link button at the
    // caption's right end starts a resource link, the maximize button left
    // of it fills the view with the box.
    enum CaptionPart { kCaptionMove = 0, kCaptionDataLink = 1, kCaptionMaximize = 2 };
    // The part of the caption under a view point (the point lies in the
    // caption).
    int CaptionPartAt(const QPoint& view) const;
    // The caption text's height, which sizes the buttons.
    int CaptionTextHeight() const;
    QRect DataLinkButtonRect() const;
    QRect MaximizeButtonRect() const;
    // The data-link button shows while the box is not maximized and the
    // workbench lets the user edit (never in a single-resource view).
    bool ShowsDataLinkButton() const;
    int IsDataLinkPressed() const { return m_bDataLinkPressed; }
    void SetDataLinkPressed(int pressed);

    // The layout record's position (document units).
    QPoint GetPosition() const {
        return {static_cast<int>(m_fLayoutX), static_cast<int>(m_fLayoutY)};
    }

private:
    void ReadLayout();
    void SaveLayout(int refresh);

    float m_fLayoutX = 0.0f;
    float m_fLayoutY = 0.0f;
    float m_fLayoutWidth = 230.0f;
    float m_fLayoutHeight = 220.0f;
    float m_fRestoreWidth = 230.0f;
    float m_fRestoreHeight = 220.0f;
    int m_bExpanded = 1;
    int m_bOpenedHere = 0;
    int m_bDataLinkPressed = 0;
};

// The face name of the boxes' captions: key "ZamFont" of section "FONT" of
// the workbench's ini file `iniFile` (at most 49 characters), "Arial" when
// the key is missing or empty.
std::string Zam_BoxCaptionFontFamily(const std::string& iniFile);

// The resource box that redrew itself last: the single-resource view's
// menu target and the drop target of a tree drag.
Zam_CDlgResource* Zam_GetCurrentResourceBox();
void Zam_SetCurrentResourceBox(Zam_CDlgResource* box);

// The resource box's menu of `document`'s commands; its single-resource
// form leaves out maximizing, cut, copy, paste, rename and delete, and a
// maximized box offers "Normal Size" in place of "Maximize".
std::unique_ptr<QMenu> Zam_MakeResourceBoxMenu(Zam_CDocArchitecture& document, bool singleResource,
                                               bool maximized);
