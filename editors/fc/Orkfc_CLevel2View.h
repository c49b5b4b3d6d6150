#pragma once
// The level-2 code view of one chart item: the title row, the item-name
// edit and the code edit (ST and IL as text), the language choice, the
// keyword commands of the language bars, find, and the debugging commands
// on the code.
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "editors/fc/Orkfc_CChildFrame.h"
#include "debugger/reader/Wib_IReadVarWindow.h"
#include "editors/fc/Orkfc_CLevelEdit.h"
#include "controls/Nak/Nak_Types.h"

class QTimer;
class CEDLdCtrl;
class CMainFrame;
class Gwi_CInterface;
class QMenu;
class Yim_CTextDebugList;

class Wib_CReadVar;

class Orkfc_CLevel2View : public Orkfc_C2ndView, public Wib_IReadVarWindow {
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
    // Copy 57634, cut 57635, paste 57637, delete 846 and undo 57643 of the
    // Edit menu.
    static bool IsEditCommand(int id);
    void SetTitleText(const QString& text);
    void RepaintTitle();
    void MarkModified();
    bool IsActiveLevel2View() const { return s_pActive == this; }
    static Orkfc_CLevel2View* GetActive() { return s_pActive; }
    // 1 when the language popup opened.
    int ShowLanguageMenu();
    // Selects the next match; 1 found, 0 not. LD code is searched by the
    // LD control, `ldFlag` its third search flag.
    int FindNext(const QString& text, bool matchCase, bool wholeWord, int ldFlag = 0);
    // The next find begins afresh at the top of the code (the LD code's
    // first cell).
    void RestartFind();
    // Replaces the match the LD selection holds; true when it did.
    bool ReplaceLd(const QString& find, const QString& replace, bool matchCase, bool wholeWord);
    // The selected LD element's text (the find proposal).
    std::string SelectedLdText() const;

    CLevelEditTitle* GetTitle() const { return m_pTitle; }
    CLevelEditItemName* GetNameEdit() const { return m_pName; }
    QMenu* GetLanguageMenu() const { return m_pLanguageMenu; }
    // The LD control, shown in place of the text for LD code.
    CEDLdCtrl* GetLdControl() const { return m_pLd; }
    bool IsLdShown() const;
    // The LD code of the item could not be read: shown read-only, and the
    // item keeps its code as it was.
    bool IsLdUnread() const { return m_bLdUnread; }
    // An LD text as the control writes it, in the form a chart item holds
    // (CR LF, the ID_MAX block after an empty line); empty for no rungs.
    static std::string LdItemCode(const std::string& controlText);
    // A block parameter as the block selector lists it (direction 3 an
    // output).
    struct SLdParameter {
        std::string name, shortName;
        int32_t direction = 0;
    };
    // The text an LD block element is written with: "(*N*)(*I*)P", or
    // "(*N*)(**)P" when the instance is the block's name; P the parameter
    // text, for an operator made from the counts of inputs and outputs.
    static std::string LdBlockText(const std::string& block, const std::string& instance,
                                   const std::vector<SLdParameter>& parameters, bool isOperator, int32_t inputs,
                                   int32_t outputs);
    void StoreCode() override;
    // The LD cells: width ratio (1 to 5) and zoom percent, cells of 40
    // units; the grid.
    void SetCellRatio(int32_t ratio);
    void SetLdZoom(int32_t percent);
    int32_t GetCellRatio() const { return m_nLdRatio; }
    int32_t GetLdZoom() const { return m_nLdZoom; }
    bool IsLdGridShown() const { return m_bLdGrid; }
    void ShowLdGrid(bool show);
    // Contact and coil display: 1 name, 2 alias, 3 both.
    int32_t GetLdMode() const { return m_nLdMode; }
    void SetLdMode(int32_t mode);
    // The LD program's width in cells and the control's client width;
    // false when no LD code is shown.
    bool GetLdSize(int32_t& clientWidth, int32_t& cells) const;
    // While debugging, the names under which the LD code's variables are
    // read (the locals qualified with the POU's name).
    const std::vector<std::string>& LdMonitoredNames() const { return m_ldMonitored; }
    void OnReadVarMessage(int32_t message, const std::string& text) override;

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
    bool eventFilter(QObject* watched, QEvent* event) override;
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
    void ApplyFrameOptions(int language);
    void UpdateCommands();
    void InsertKeyword(const char* text);
    void RunEditCommand(int id);
    void SetLanguage(int language);
    void ClosePane();
    void ShowStatus(const QString& text) const;
    void DebugFB();
    void Spy();
    Orkfc_CChildFrame* ChildFrame() const;
    CMainFrame* MainFrame() const;
    bool IsDebugging() const;

    // The LD control: its code, its commands, its notifications.
    void LoadLdCode(const std::string& code);
    std::string LdCodeText() const;
    // The LD control's single-coil mode for a test's code (its result coil
    // put in when it has none).
    void ApplySingleCoil(bool test);
    bool IsLdCommandEnabled(int id) const;
    void RunLdCommand(int id);
    void OnLdNotify(int code);
    // Space and command 799: the next type of the selected contact or coil.
    void CycleLdType(bool fromKey);
    // A double click (501) or command 823 on the selected element.
    void EditLdElement(bool opened);
    void ChooseLdVariable(int32_t kind, const NakRect& range, const std::string& start);
    void ChooseTextVariable();
    bool IsLdContactOrCoilSelected() const;
    void ChooseLdBlock(const NakRect& range, const _EltRef& element);
    void OpenVariableSelector(const std::string& start, short mode, bool pending, int32_t kind, const NakRect& range);
    void OnVariableChosen(int cancelled, Gwi_CInterface* selector);
    void LdEdited();
    // Keys of the LD control that are the view's commands; 0 for others.
    int LdKeyCommand(const QKeyEvent* key) const;
    int FindNextLd(const QString& text, bool matchCase, bool wholeWord, int wrap);

    static void EnsureBars(CMainFrame* frame);
    static void Dispatch(CMainFrame* frame, int id);

    CLevelEditTitle* m_pTitle = nullptr;
    CLevelEditItemName* m_pName = nullptr;
    QMenu* m_pLanguageMenu = nullptr;
    Orkfc_CCodeFind m_find;
    int m_nRowHeight = 16;   // the title row
    int m_nNameHeight = 16;  // the name edit's row below it
    bool m_bLoading = false;
    CEDLdCtrl* m_pLd = nullptr;
    // The control's text when the item's code was loaded or last stored.
    std::string m_strLdShown;
    bool m_bLdUnread = false;
    // The LD display settings ("Orkfc.ini", section "LDSettings").
    int32_t m_nLdRatio = 2;
    int32_t m_nLdZoom = 100;
    bool m_bLdGrid = true;
    int32_t m_nLdMode = 3;
    bool m_bFirstLdActivation = true;
    // The main frame's shadow offsets at 100 %.
    int16_t m_nShadowX = 5;
    int16_t m_nShadowY = 5;
    void ApplyFirstLdActivation();
    // Debug mode: the LD variables read live and their states shown.
    void UpdateLdMonitoring();
    void TakeLdValueChanges();
    // A double click while debugging: the contact's or coil's variable is
    // forced through the reader's write dialog; a block opens its instance.
    void ForceLdElement();
    void DebugLdBlock(const _EltRef& element);
    bool IsLdBlockSelected() const;
    std::unique_ptr<Wib_CReadVar> m_pLdReader;
    QTimer* m_pLdLinkTimer = nullptr;  // retries the failed links while watching
    std::vector<std::string> m_ldMonitored;
    // A variable selection still open for an LD element.
    bool m_bPendingId = false;
    int32_t m_nPendingKind = 0;
    NakRect m_pendingRange;
    static QPointer<Orkfc_CLevel2View> s_pActive;
};
