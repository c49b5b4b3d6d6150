#pragma once
// The MDI child frames of the documents and the colour sets the main frame
// loads per language.
#include <QCloseEvent>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/Bosk/Bosk.h"

class Vek_CBaseDocument;
class Vek_CViewIL;
class OPT_COptionsDll;

// A document window: owns its document and shows its view.
class Vek_CChildFrame : public CSpawnMDIChildWnd {
    Q_OBJECT
public:
    Vek_CChildFrame(std::unique_ptr<Vek_CBaseDocument> document, QWidget* view);
    // A frame whose client area `client` holds the view among other panes.
    Vek_CChildFrame(std::unique_ptr<Vek_CBaseDocument> document, QWidget* view, QWidget* client);
    ~Vek_CChildFrame() override;
    // The key the document windows' placement is kept under.
    std::string GetINIKey() const override { return "VekDocPos"; }
    Vek_CBaseDocument* GetDocument() const { return m_pDocument.get(); }
    QWidget* GetView() const { return m_pView; }
    // The window title from the document's title.
    void OnUpdateFrameTitle();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Vek_CBaseDocument> m_pDocument;
    QWidget* m_pView;
};

class Vek_CChildFrameIL : public Vek_CChildFrame {
    Q_OBJECT
public:
    using Vek_CChildFrame::Vek_CChildFrame;
};

// Thirteen colours (0x00BBGGRR) of one language's views, slots 1 to 13.
class Vek_CColors {
public:
    Vek_CColors();
    // Reads the language's option numbers; a colour that cannot be read
    // keeps its slot.
    void LoadColors(const std::string& language, OPT_COptionsDll* options);
    uint32_t GetColor(int slot) const { return slot >= 1 && slot <= 13 ? m_colors[slot - 1] : 0; }
    void SetColor(int slot, uint32_t colour) {
        if (slot >= 1 && slot <= 13) m_colors[slot - 1] = colour;
    }
    uint32_t GetBackgroundColor() const { return GetColor(2); }
    uint32_t GetCursorColorA() const { return GetColor(12); }
    uint32_t GetCursorColorB() const { return GetColor(13); }

private:
    uint32_t m_colors[13];
};
