#pragma once
// Zam_CFrameHard and Zam_CFrameLink: the child frames of the hardware views
// and of the link views (the single-resource view too). They give the panes
// of their IEC 61499 layer and their title; link frames open maximized.
#include <string>

#include "workbench/linkview/Zam_CArchiFrame.h"

class Zam_CFrameHard : public Zam_CArchiFrame {
    Q_OBJECT
public:
    // `architectureView`: the view of the top-right pane of the IEC 61499
    // layer (the programs and distribution panes stay empty).
    Zam_CFrameHard(Zam_CDocArchitecture& document, ViewFactory architectureView, QWidget* parent = nullptr);
    // The document's title, " - " and "Hardware architecture".
    void OnUpdateFrameTitle(bool addToTitle);
};

class Zam_CFrameLink : public Zam_CArchiFrame {
    Q_OBJECT
public:
    Zam_CFrameLink(Zam_CDocArchitecture& document, ViewFactory architectureView, QWidget* parent = nullptr);
    // The document's title, " - " and "Link architecture".
    void OnUpdateFrameTitle(bool addToTitle);
    // Link frames open maximized.
    void PreCreateWindow();
};

// The frame title: the document's title, " - " and the first line of the
// frame kind's text, cut to 515 characters.
std::string Zam_MakeFrameTitle(const std::string& documentTitle, uint32_t kindText);
