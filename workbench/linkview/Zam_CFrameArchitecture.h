#pragma once
// Zam_CFrameHard and Zam_CFrameLink: the child frames of the hardware views
// and of the link views (the single-resource view too). They give the panes
// of their IEC 61499 layer and their title; link frames open maximized.
#include <QMenu>
#include <memory>
#include <string>

#include "workbench/linkview/Zam_CArchiFrame.h"

class Zam_CFrameHard : public Zam_CArchiFrame {
    Q_OBJECT
public:
    // `architectureView`: the view of the top-right pane of the IEC 61499
    // layer, above the programs and distribution panes.
    Zam_CFrameHard(Zam_CDocArchitecture& document, ViewFactory architectureView,
                   QWidget* parent = nullptr);
    // The document's title, " - " and "Hardware architecture".
    void OnUpdateFrameTitle(bool addToTitle);
};

class Zam_CFrameLink : public Zam_CArchiFrame {
    Q_OBJECT
public:
    Zam_CFrameLink(Zam_CDocArchitecture& document, ViewFactory architectureView,
                   QWidget* parent = nullptr);
    // The document's title, " - " and "Link architecture".
    void OnUpdateFrameTitle(bool addToTitle);
    // Link frames open maximized.
    void PreCreateWindow();
    // Right click on the caption: the current resource box (when one has
    // drawn) becomes the selected item, and the resource menu shows without
    // maximizing, cut, copy, paste, rename and delete, with the hook
    // module's resource entries.
    void ShowCaptionMenu(const QPoint& globalPoint);
    QMenu* GetCaptionMenu() const { return m_pCaptionMenu.get(); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<QMenu> m_pCaptionMenu;
};

// A view factory of the frames: a view of class View, initialised.
template <class View>
Zam_CArchiFrame::ViewFactory Zam_ViewFactory() {
    return [](Zam_CDocArchitecture& document, QWidget* parent) -> QWidget* {
        auto* view = new View(document, parent);
        view->OnInitialUpdate();
        return view;
    };
}

class Zam_CMultiDocTemplate;
// Makes the template show its documents in hardware and link frames with
// the architecture views (the single-resource view in the link frame of
// the single-resource template).
void Zam_InstallArchitectureFrames(Zam_CMultiDocTemplate& docTemplate, bool singleResource);

// The frame title: the document's title, " - " and the first line of the
// frame kind's text, cut to 515 characters.
std::string Zam_MakeFrameTitle(const std::string& documentTitle, uint32_t kindText);
