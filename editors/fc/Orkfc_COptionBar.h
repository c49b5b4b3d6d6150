#pragma once
// The option bar: the grid button, the zoom box and the LD cell-width
// buttons. It turns the zoom box's choices into zoom percentages for the
// active view.
#include <QComboBox>
#include <functional>

#include "controls/Bosk/Bosk.h"

class Orkfc_COptionBar : public CToolBarEx {
    Q_OBJECT
public:
    static constexpr int kBarId = 785;
    static constexpr int kResource = 109;
    static constexpr int kZoomBoxId = 844;
    static constexpr int kMinZoom = 50;
    static constexpr int kMaxZoom = 300;

    // What the fits of "Page Width" and "Selection" ask of the active view:
    // a percentage, or 0 when the view cannot tell (the remembered value is
    // taken then).
    struct Fits {
        std::function<int()> pageWidth;
        std::function<int()> selection;
    };

    explicit Orkfc_COptionBar(QWidget* parent = nullptr);
    // Buttons 845 (grid), the zoom box, 840 and 841.
    bool Create(CSpawnMDIFrameWnd* frame);
    void SetFits(Fits fits) { m_fits = std::move(fits); }

    // The chosen zoom, limited to 50..300; 0 without a choice.
    int GetZoom() const;
    // Selects the entry that begins with "<percent>%" and remembers it.
    void SetZoom(int percent);
    void ZoomIn();
    void ZoomOut();
    int GetRemembered() const { return m_nLastZoom; }
    QComboBox* GetZoomBox() const { return m_pZoomBox; }

signals:
    // A zoom was chosen (message 1127 to the active view); `fromList` when
    // it came from the list, which the frame writes to the profile.
    void zoomChosen(int percent, bool fromList);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSelectionChange();
    void OnTextEntered();
    void Choose(const QString& entry);

    QComboBox* m_pZoomBox = nullptr;
    int m_nLastZoom = 100;
    Fits m_fits;
    bool m_bFilling = false;
};
