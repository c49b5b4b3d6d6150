#pragma once
// Zam_COptionBar: the main frame's "Options" bar. For an architecture view
// it shows the "Show/Hide links" button and the zoom box (the zoom steps,
// "Page Width" and "Selection"); for the dictionary window the button that
// shows or hides the dictionary's tree and, while debugging, the display
// filter box whose choice the main frame keeps.
#include <QComboBox>
#include <string>

#include "controls/Bosk/Bosk.h"

class Zam_CMainFrame;
class QWidgetAction;

class Zam_COptionBar : public CToolBarEx {
    Q_OBJECT
public:
    // Control ids of the two boxes and the button commands.
    static constexpr int kZoomBoxId = 913;
    static constexpr int kFilterBoxId = 61217;
    static constexpr int kShowTreeCommand = 967;
    static constexpr int kHideTreeCommand = 762;
    // Zoom box entries 6 and 7: the fitting zooms.
    static constexpr int kPageWidthEntry = 6;
    static constexpr int kSelectionEntry = 7;

    explicit Zam_COptionBar(QWidget* parent = nullptr);

    // Creates the bar and both boxes in `frame` (once): the architecture
    // layout, "100%" selected. False when it cannot be made.
    bool Create(Zam_CMainFrame* frame);

    // The architecture layout: links button and zoom box.
    bool ShowZoomCombo();
    // The dictionary layout that fits the tree-hidden flag; the filter box
    // only in the debug state (`debugging`).
    bool ShowDictionaryLayout(bool debugging);
    virtual void SetTreeHidden(bool hidden) { m_bTreeHidden = hidden; }
    virtual void ToggleTreeHidden(bool debugging);
    bool IsTreeHidden() const { return m_bTreeHidden; }

    // The zoom the zoom box's selection stands for, 50..300; 0 without a
    // selection.
    int GetZoomPercent();
    // The next larger or smaller step is selected and applied; false when
    // there is none.
    bool ZoomIn();
    bool ZoomOut();
    // Selects the entry that starts with "<percent>%" (none matching: the
    // selection stays).
    void SelectZoomText(int percent);

    QComboBox* GetZoomBox() { return m_pZoom; }
    QComboBox* GetFilterBox() { return m_pFilter; }

    // A zoom entry was chosen; Enter in the zoom box's edit field.
    void OnZoomSelChange();
    void OnZoomEntered();
    void OnFilterSelChange();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyLayout(bool zoom, bool treeShown, bool showTreeButton, bool filter);

    Zam_CMainFrame* m_pFrame = nullptr;
    QComboBox* m_pZoom = nullptr;
    QComboBox* m_pFilter = nullptr;
    QAction* m_pLinksButton = nullptr;
    QAction* m_pSeparator = nullptr;
    QAction* m_pShowTree = nullptr;
    QAction* m_pHideTree = nullptr;
    QAction* m_pZoomAction = nullptr;
    QAction* m_pFilterAction = nullptr;
    bool m_bTreeHidden = false;
};
