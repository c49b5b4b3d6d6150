#pragma once
// Zam_CArchiFrame: the child frame of an architecture view. It shows its
// view in one of two layouts (layers): the base layer, one view filling the
// frame, and the IEC 61499 layer, a 2 x 2 split with an empty pane top left,
// the architecture view top right, the IEC 61499 programs bottom left and
// the distribution view bottom right. Zam_CFrameHard and Zam_CFrameLink
// choose the views. Zam_CArchiLayerBar is the main frame's bar whose combo
// box switches the layer of the hardware and link frames together.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "controls/Bosk/Bosk.h"
#include "workbench/archview/Zam_CLayerSplitterWnd.h"
#include "workbench/requests/Zam_ArchHookMenus.h"
#include "workbench/shell/Zam_CChildFrame.h"

class QComboBox;
class QMdiArea;

class Zam_CDocArchitecture;
class Zam_CViewArchitecture;

// Messages of the frame: show the base layer, show the IEC 61499 layer.
enum : int { ZAM_MSG_SHOW_SINGLE_LAYOUT = 1737, ZAM_MSG_SHOW_LAYER_LAYOUT = 1738 };

class Zam_CArchiFrame : public CChildFrame {
    Q_OBJECT
public:
    // Makes a view of the document as a child of `parent`.
    using ViewFactory = std::function<QWidget*(Zam_CDocArchitecture& document, QWidget* parent)>;

    Zam_CArchiFrame(Zam_CDocArchitecture& document, ViewFactory topRight, ViewFactory bottomLeft,
                    ViewFactory bottomRight, QWidget* parent = nullptr);
    ~Zam_CArchiFrame() override;

    // Creates the client: the single view from `singleView`, which becomes
    // the view class of the base layer when none is known yet.
    bool OnCreateClient(const ViewFactory& singleView);
    // The placement key of the project's child frames.
    virtual std::string GetINIKey() const { return "ZamDocPos"; }

    // The handlers of messages 1737 and 1738; both answer 1.
    int ShowSingleLayout();
    int ShowLayerLayout();
    // Posts message 1737 or 1738 to the frame (handled from the event loop).
    void PostLayoutMessage(int message);

    // True while some frame switches its layout: the architecture items
    // skip their redraws meanwhile.
    static bool IsSwitchingLayout();

    bool HasSplitter() const { return m_wndSplitter != nullptr; }
    // The splitter of the IEC 61499 layer, none outside that layer.
    Zam_CLayerSplitterWnd* GetSplitter() const;
    // The view of the top-right pane while the IEC 61499 layer shows,
    // otherwise the frame's single view.
    QWidget* GetActiveArchitectureWidget() const;
    // The same as an architecture view; null when it is not one. The option
    // bar shows the zoom of this view.
    Zam_CViewArchitecture* GetArchitectureView() const;
    // The view of a pane of the IEC 61499 layer (row, column), null outside
    // that layer.
    QWidget* GetPane(int row, int column) const;
    Zam_CDocArchitecture& GetDocument() const { return m_Document; }
    // The frame's user-hook entries of the Tools menu (owned).
    void SetHookEntries(std::unique_ptr<Zam_CFrameHookEntries> entries);

private:
    QWidget* MakeView(const ViewFactory& factory, QWidget* parent);

    Zam_CDocArchitecture& m_Document;
    QPointer<Zam_CLayerSplitterWnd> m_wndSplitter;
    ViewFactory m_pSingleViewClass;
    ViewFactory m_pTopRightViewClass;
    ViewFactory m_pBottomLeftViewClass;
    ViewFactory m_pBottomRightViewClass;
    std::unique_ptr<Zam_CFrameHookEntries> m_pHookEntries;
};

class Zam_CArchiLayerBar : public CToolBarEx {
    Q_OBJECT
public:
    static constexpr int kResourceId = 531;
    static constexpr int kComboId = 7095;
    static constexpr int kSwapLayersCommand = 7101;

    explicit Zam_CArchiLayerBar(QWidget* parent = nullptr);

    // Creates the bar with its "Swap Layers" button and the layer combo box
    // ("Base Layer", "61499 Layer"; "Base Layer" selected).
    bool Create(QWidget* parent);
    // The combo's selection changed: both architecture frames of the open
    // project are switched to the chosen layer.
    void OnLayerChange();
    // Selects the other layer and switches.
    void SwapLayers();

    QComboBox* GetCombo() const { return m_pCombo; }

    // Where the bar finds the open project's document and the main window's
    // MDI area (by default through the application).
    using DocumentSource = std::function<Zam_CDocArchitecture*()>;
    using AreaSource = std::function<QMdiArea*()>;
    void SetSources(DocumentSource document, AreaSource area);

private:
    QComboBox* m_pCombo = nullptr;
    DocumentSource m_Document;
    AreaSource m_Area;
};

// The architecture frame that holds a view (its nearest frame ancestor).
Zam_CArchiFrame* Zam_FrameOfView(QWidget* view);
