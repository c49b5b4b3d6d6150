#pragma once
// Zam_CViewArchiHard: the hardware architecture view of the ordinary layer.
// The configurations of the project as configuration boxes at the positions
// and sizes the model keeps, the networks as horizontal lines at their
// stored positions and the connections between them. The lines, their
// pointer handling, the menus and the announcements that do not differ
// come from the IEC 61499 hardware view.
#include "workbench/linkview/Zam_CView1499ArchiHard.h"

class Zam_CDlgConfig;

class Zam_CViewArchiHard : public Zam_CView1499ArchiHard {
    Q_OBJECT
public:
    explicit Zam_CViewArchiHard(Zam_CDocArchitecture& document, QWidget* parent = nullptr);
    ~Zam_CViewArchiHard() override;

    int OnElementAdded(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementStateChanged(uint32_t kind, Zam_CProjectElement* element) override;
    bool IsShowBitmaps() const override { return m_bShowBitmaps != 0; }
    // "Hide Bitmaps" (7094): the pictures shown or hidden; its check mark
    // is set while they are hidden.
    void ToggleBitmaps();
    bool OnViewCommand(int commandId) override;
    void SelectAll() override;
    // Also refuses to delete every configuration of the project.
    void DeleteSelectedElements() override;

    // A box at the configuration's stored place and size.
    void AddConfigurationBox(Zam_CConfiguration* configuration) override;
    Zam_CDlgConfig* FindConfigurationBox(const Zam_CProjectElement* configuration) const;

    // A double click on a box's caption opens the configuration's
    // properties; elsewhere the selected element's.
    void OnDoubleClick(const QPoint& client) override;
};
