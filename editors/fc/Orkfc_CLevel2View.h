#pragma once
// The level-2 code view of one chart item: the title row, the item-name
// edit and the code edit (ST and IL as text), the language choice, the
// keyword commands of the language bars, find, and the debugging commands
// on the code.
#include <QPointer>

#include "editors/fc/Orkfc_CChildFrame.h"
#include "editors/fc/Orkfc_CLevelEdit.h"

class CMainFrame;
class QMenu;
class Yim_CTextDebugList;

class Orkfc_CLevel2View : public Orkfc_C2ndView {
    Q_OBJECT
public:
    explicit Orkfc_CLevel2View(QWidget* parent = nullptr);
    ~Orkfc_CLevel2View() override;

    void ShowItem(Orkfc_CItem* item) override;
    // The code of the bound item as the view holds it (empty without an
    // item or a language).
    std::string GetCodeText() const;
    bool IsReadOnly() const;
    // A command of the level-2 bars, the language menu or the title;
    // false when it is not the view's.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    void SetTitleText(const QString& text);
    void RepaintTitle();
    void MarkModified();
    bool IsActiveLevel2View() const { return s_pActive == this; }
    static Orkfc_CLevel2View* GetActive() { return s_pActive; }
    // 1 when the language popup opened.
    int ShowLanguageMenu();
    // Selects the next match; 1 found, 0 not.
    int FindNext(const QString& text, bool matchCase, bool wholeWord);

    CLevelEditTitle* GetTitle() const { return m_pTitle; }
    CLevelEditItemName* GetNameEdit() const { return m_pName; }
    QMenu* GetLanguageMenu() const { return m_pLanguageMenu; }

    // The level-2 bars of a main frame, made once: shows the bar of the
    // language (a test's LD bar for a test), or hides them all.
    static void SetLevel2ToolBar(CMainFrame* frame, int language, bool test);
    static void ShowLevel2ToolBar(CMainFrame* frame, bool show);
    // The debug state changed: the panes of the frame lock or free their
    // code and commands.
    static void DebugStateChanged(CMainFrame* frame);
    // The main frame's spy list, made on first use (hidden), and command
    // 958, which shows or hides it.
    static Yim_CTextDebugList* SpyList(CMainFrame* frame);
    static void ToggleSpyList(CMainFrame* frame);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void LayoutRows();
    void ApplyLanguage();
    void ApplyReadOnly();
    void UpdateCommands();
    void InsertKeyword(const char* text);
    void SetLanguage(int language);
    void ClosePane();
    void ShowStatus(const QString& text) const;
    void DebugFB();
    void Spy();
    Orkfc_CChildFrame* ChildFrame() const;
    CMainFrame* MainFrame() const;
    bool IsDebugging() const;

    static void EnsureBars(CMainFrame* frame);
    static void Dispatch(CMainFrame* frame, int id);

    CLevelEditTitle* m_pTitle = nullptr;
    CLevelEditItemName* m_pName = nullptr;
    QMenu* m_pLanguageMenu = nullptr;
    Orkfc_CCodeFind m_find;
    int m_nRowHeight = 16;
    bool m_bLoading = false;
    static QPointer<Orkfc_CLevel2View> s_pActive;
};
