#pragma once
// The option bar: the grid button, the zoom box (50 to 300 %) and the LD
// cell buttons.
#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

#include "controls/Bosk/Bosk.h"

class Vek_COptionBar : public CToolBarEx {
    Q_OBJECT
public:
    explicit Vek_COptionBar(QWidget* parent = nullptr);
    // 0 when the bar or the zoom box cannot be made.
    int Create(QWidget* frame);
    // The same for a bar of resource `resourceId`: the buttons of
    // `leading` (0 a separator), the zoom box, then each of `trailing`
    // after a separator.
    int CreateWith(QWidget* frame, int resourceId, const QString& title, const std::vector<int>& leading,
                   const std::vector<int>& trailing);
    // The zoom the box stands for (50 to 300); 0 when no entry is selected.
    int GetZoom() const;
    void ZoomIn();
    void ZoomOut();
    void ApplyZoom();
    void ShowZoom(int zoom);
    // The typed zoom (Enter in the box).
    void ApplyTypedZoom();
    QComboBox* GetZoomBox() const { return m_pZoomBox; }
    // Where a zoom goes (the active view); the main frame sets it.
    void SetProfileFile(const std::string& file) { m_strProfile = file; }
    // The zoom that "Page Width" (`pageWidth`) or "Selection" gives for the
    // active view; without it, or for a view that fits neither, 50.
    void SetFitter(std::function<int(bool pageWidth)> fitter) { m_fitter = std::move(fitter); }

signals:
    // Message 1044 to the active view.
    void zoomRequested(int zoom);

protected:
    // The zoom of the entries "Page Width" (`pageWidth`) and "Selection",
    // kept to 50..300: the fitter's (a text view fits neither: 50).
    virtual int FittedZoom(bool pageWidth) const;
    // The profile section a shown zoom is kept under ("Layout"); none (null)
    // keeps nothing.
    virtual const char* ZoomSection() const { return "Layout"; }

private:
    void SelectStep(const char* text);
    QComboBox* m_pZoomBox = nullptr;
    std::string m_strProfile;
    std::function<int(bool)> m_fitter;
};
