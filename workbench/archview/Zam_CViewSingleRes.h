#pragma once
// Zam_CViewSingleRes: the view of the single-resource mode. It shows only
// the document's current resource, as one resource box maximized to fill
// the view, and disables the project-wide commands.
#include "workbench/archview/Zam_CViewArchitecture.h"

class Zam_CDlgResource;

class Zam_CViewSingleRes : public Zam_CViewArchitecture {
    Q_OBJECT
public:
    explicit Zam_CViewSingleRes(Zam_CDocArchitecture& document, QWidget* parent = nullptr);

    // The boxes come from the model's announcements; then the one box is
    // the document's selected item and this view its active view.
    void OnInitialUpdate() override;
    bool IsSingleResourceView() const override { return true; }

    int OnElementRemoved(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementAdded(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementMoved(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementChanged(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementStateChanged(uint32_t kind, Zam_CProjectElement* element) override;
    // The document title ends with the box's title.
    void OnResourceChanged(Zam_CResource* resource);

    void AddSingleResourceBox(Zam_CResource* resource);
    Zam_CDlgResource* GetBox() const;

    // The commands this view disables whatever the project's state.
    static bool IsCommandDisabled(int commandId);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
