#pragma once
// The level-2 code view of one step or transition: a caption strip with the
// element's name and a close button, over the action-block list, which
// shows one button per block and the editing view of the current block
// (a text view for ST and IL, a code grid for LD, nothing to edit for Boo
// and child charts). The view copies the element's blocks when it is set
// and writes them all back when it leaves the element, after every change
// of the list and before the document is saved.
#include <QPlainTextEdit>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "controls/Bosk/BoskEditor.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "shared/views/CBaseRichEditColor.h"

class Lyrsf_CCodeWnd;
class Lyrsf_CDoc;
class Lyrsf_CGXLd;
class Lyrsf_CElt;
class Lyrsf_CParam;
class Lyrsf_CVwCode;
class QTimer;
class QToolButton;

// The text view of an ST or IL block (mode 0 ST, 2 IL). The code is 8-bit
// text: a character the code page cannot hold is refused where it is typed
// or pasted, and the status bar says so.
class Lyrsfc_CRichEditColor : public CBaseRichEditColor {
    Q_OBJECT
public:
    explicit Lyrsfc_CRichEditColor(Lyrsf_CVwCode* owner, QWidget* parent);
    ~Lyrsfc_CRichEditColor() override;
    // The text and one blank replace the selection, unless read-only.
    void InsertKeyword(QString text) override;
    // The selection without trailing blanks, widened over identifiers that
    // hold "_" (never past a blank or a line end).
    void SelectWord();
    QString GetSelectedText() const { return textCursor().selectedText(); }
    // The font and background of the settings (IL ones in mode 2, else
    // ST), the five character formats from the font, the text recoloured.
    void ApplyFont();

protected:
    // On line the word is written (the write/lock dialog), else selected.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // On line Return writes the word at the caret as a double click does.
    void keyPressEvent(QKeyEvent* event) override;
    // The right button: the level-2 popup menu for the active view.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Lyrsf_CVwCode* m_pOwner;
};

// The list of action blocks: buttons 24 pixels high, those up to the
// current block at the top, the others at the bottom, the current block's
// view between them; with 4 or more blocks only the neighbours of the
// current one stay visible and arrows scroll the others in.
class COutlookStyleView : public QWidget {
    Q_OBJECT
public:
    struct Block {
        std::string label;
        std::string language;
        QWidget* view = nullptr;
        // The private copy of the element that an LD block's grid edits.
        std::shared_ptr<Lyrsf_CElt> copy;
        // The code of an FBD or FC block, which no view here edits, or of an
        // LD diagram as it was read.
        std::string keptCode;
        // An LD diagram as it was read: while its LD cell gives the code it
        // gave when shown (`shownCode`), the block keeps `keptCode`.
        bool readDiagram = false;
        std::string shownCode;
        // The blocks read with this one that no view here shows (see
        // Lyrsf_CParam::Cell), handed back with it.
        std::string diagramIds;
        std::string keptBlocks;
    };
    enum : int { kItemNone = -1, kItemUp = -2, kItemDown = -3, kButtonHeight = 24 };

    explicit COutlookStyleView(Lyrsf_CVwCode* owner);
    int AddBlock(const std::string& label, const std::string& language, QWidget* view,
                 std::shared_ptr<Lyrsf_CElt> copy = {});
    int DeleteBlock(int index);
    void ReplaceBlockView(int index, QWidget* view, std::shared_ptr<Lyrsf_CElt> copy = {});
    int SetCurrentBlock(int index);
    int GetCurrentBlock() const { return m_nCurrent; }
    // The caret of the current ST or IL block goes to the start of `line`
    // (1 is the first) plus `column` characters (at most to the line's
    // end), and the block takes the focus. False without a current text
    // block or such a line.
    bool GotoPosition(int column, int line);
    int GetBlockCount() const { return int(m_blocks.size()); }
    Block& GetBlock(int index) { return m_blocks[size_t(index)]; }
    const Block& GetBlock(int index) const { return m_blocks[size_t(index)]; }
    // The index of the block that `view` edits, -1 for none.
    int IndexOfView(const QWidget* view) const;
    void UpdateScroll();
    void PlaceViews();
    QRect GetButtonRect(int index) const;
    QRect GetViewRect(int current) const;
    int HitTest(const QPoint& point) const;
    // The paint style of an item (block index or arrow): 32 pressed (under
    // the mouse with the button down), 64 hot (under the mouse, or the
    // pressed item while the button is down elsewhere), 16 otherwise.
    enum : int { kStyleNormal = 16, kStylePressed = 32, kStyleHot = 64 };
    int ItemStyle(int item) const;
    int GetHiddenAbove() const { return m_nHiddenAbove; }
    int GetHiddenBelow() const { return m_nHiddenBelow; }

    void AddBlockWithDialog();
    void ShowProperties(int index);
    void MoveBlockUp(int index);
    void MoveBlockDown(int index);
    // Writes the blocks back to the element.
    void NotifyChanged();

    void SetKind(int kind) { m_nKind = kind; }
    int GetKind() const { return m_nKind; }
    void SetModified(bool modified) { m_bModified = modified; }
    bool IsModified() const { return m_bModified; }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    bool IsReadOnly() const { return m_bReadOnly; }
    // The context menu's entries for a click at `point` (10501 to 10505).
    bool IsMenuEntryEnabled(int id, const QPoint& point) const;
    void OnMenuCommand(int id, const QPoint& point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Relayout();
    // The hot and pressed state after the mouse went to `item`.
    void TrackMouse(int item);
    void RepaintItem(int item);
    int m_nPressed = kItemNone;
    int m_nHover = kItemNone;
    bool m_bButtonDown = false;
    QTimer* m_pHoverTimer;
    Lyrsf_CVwCode* m_pOwner;
    std::vector<Block> m_blocks;
    int m_nCurrent = -1;
    int m_nHiddenAbove = 0;
    int m_nHiddenBelow = 0;
    int m_nKind = 1;
    bool m_bModified = false;
    bool m_bReadOnly = false;
    QPoint m_lastClicked;
};

class Lyrsf_CVwCode : public QWidget {
    Q_OBJECT
public:
    Lyrsf_CVwCode(Lyrsf_CDoc* doc, QWidget* parent);
    ~Lyrsf_CVwCode() override;
    Lyrsf_CElt* GetElement() const { return m_pElement; }
    Lyrsf_CDoc* GetDocument() const { return m_pDoc; }
    // Shows a step or transition (null: nothing); other kinds and the
    // element shown are ignored.
    void SetElement(Lyrsf_CElt* element);
    void SaveToElement();
    // The names the step's blocks are written with, in list order: each
    // block's own, else "_" + the step's name + "_" + its header row (made
    // unique among them); with their comments left out.
    std::vector<std::string> ActionNames() const;
    // The block of the action `action` (a step's, by the name it is written
    // with, without regard to case; a transition's only block, or any
    // block when the name is empty or names none) becomes current, and its
    // caret goes to `line` and `column` (GotoPosition).
    bool ShowCodePosition(const std::string& action, int column, int line);
    // Shows nothing, without writing back (the element is going).
    void DropElement() {
        m_pElement = nullptr;
        SetElement(nullptr);
    }
    void PrepareSave() { SaveToElement(); }
    const std::string& GetCaption() const { return m_strCaption; }
    // After the element shown was renamed: the caption is its new name,
    // and a transition's block and grid take the new name cell.
    void RefreshCaption();
    // Flag 1: this view becomes the document's active code view with the
    // active caption colours, the one active before gets flag 0. Flag 0:
    // inactive caption text, over the active colour while this view is
    // still the document's active one. Only with one row in the column.
    void SetCaptionActive(int flag);
    const QColor& GetCaptionColor() const { return m_captionColor; }
    const QColor& GetCaptionTextColor() const { return m_captionTextColor; }
    // Every ST and IL block takes the fonts of the settings again.
    void RefreshFonts();
    // The caption text, repainted at once.
    void SetCaption(const std::string& text);
    void SetReadOnly(bool readOnly);
    // The main frame shows the keyword bar of the current block (IL 1,
    // ST 2, LD 3, else 0); without a current block nothing is asked.
    void UpdateLanguageBar();
    bool IsReadOnly() const;
    COutlookStyleView* GetBlockList() const { return m_pList; }
    // The editing view of a block of `language` with its content; `copy`
    // receives the private element copy of an LD block.
    QWidget* MakeBlockView(const std::string& language, const std::string& name, const std::string& code,
                           const std::string& qualifier, std::shared_ptr<Lyrsf_CElt>& copy);
    // The commands of the block list (814, 871, 834, 836) and those of the
    // LD cell of the current block: the LD bar (883 to 890, 892), a new
    // rung (876) and the cell size (879, 881).
    bool IsCommandEnabled(int id) const;
    void OnCommand(int id);
    static bool IsLdCommand(int id);
    // The keyword commands of the IL and ST bars: the text a command
    // inserts into the current text block (null for another command), and
    // the buttons of each bar in their order.
    static const char* KeywordOf(int id);
    static const std::vector<int>& ILBarKeywords();
    static const std::vector<int>& STBarKeywords();
    // Whether the view answers `id` while it is the active view: the
    // commands above, the LD display commands (769, 754, 774), Debug FB
    // (907), the selectors (869, 999) and the edit commands; Undo and Redo
    // only while the current block is a code grid.
    bool RoutesCommand(int id) const;
    // Zoom of the current block's LD cell (message 1574): ignored unless
    // `second` is 0 and the block has an LD cell; the zoom factor of the
    // control becomes zoom / 100. Answers 0.
    int OnZoomMessage(int zoom, int second);
    int GetZoom() const { return m_nZoom; }
    bool GetShowGrid() const { return m_nShowGrid != 0; }
    // How contacts and coils are named in LD blocks: 1 name, 2 alias, 3
    // name and alias; the current block's LD cell shows it at once.
    int GetContactCoilSettings() const { return m_nContactCoils; }
    void SetContactCoilSettings(int mode);
    // The zoom at which the current block's LD program (`pageWidth`), or
    // the LD cell's selection, fills the view's width; 0 without an LD
    // cell or without cells to fit.
    int FitLdZoom(bool pageWidth) const;
    // The packed size that the LD control's zoom takes for `ratio` at `zoom`.
    static uint32_t LdZoomSize(int ratio, int zoom);
    // Debug FB (907): the instance selected in a text block, or the block
    // the LD cell selected, opens for debugging.
    void DebugFB();
    // Insert / Set Identifier (869) and Insert / Set Block (999): the name
    // chosen in the selector goes into the text of an ST or IL block.
    void InsertIdentifier();
    void InsertBlock();
    // Add to the spy list (995), while debugging: the selected text of a
    // text block, or the variable of the contact or coil the LD cell
    // selected; the spy list is then shown or hidden (958).
    void AddSelectionToSpyList();
    // The variable of this document in the main frame's spy list.
    void AddToSpyList(const std::string& name);
    // On line: the variable of the POU opens its write/lock dialog through
    // the spy list, where it is listed (once); true when the dialog opened.
    bool WriteVariable(const std::string& name);
    // The record of the POU's variable for the spy list.
    _s_spy SpyRecordOf(const std::string& name) const;
    // The LD cell of the current block, or null.
    Lyrsf_CGXLd* GetCurrentLdCell() const;
    // The X/Y ratio of the LD cells: cells of 40 x (40 x ratio) pixels at
    // zoom 100. Nothing happens without an LD cell in the current block.
    void SetLdCellSize(int ratio);
    int GetLdCellRatio() const { return m_nXYRatio; }
    // The packed size that SetSizeCell takes for `ratio` at `zoom`.
    static uint32_t LdCellSize(int ratio, int zoom);
    // The label of a step's block: qualifier, tab, language ("SFC" for a
    // child chart), two tabs, the name with its comment.
    static std::string StepLabel(const std::string& qualifier, const std::string& language, const std::string& name);
    // The text of an LD block without the line breaks between "BOF" and "EOF".
    static std::string JoinLdLines(const std::string& code);

    // The default level-2 language chosen: every code view of the document,
    // from the last to the first, gives its current block the language
    // when that block has no code and another language (steps only for
    // the step operations, transitions only for the condition ones). The
    // block gets a new view and label; nothing is written back yet.
    void ConvertStepBlocksToST() { ConvertCurrentBlocks(1, "ST"); }
    void ConvertStepBlocksToIL() { ConvertCurrentBlocks(1, "IL"); }
    void ConvertStepBlocksToLD() { ConvertCurrentBlocks(1, "LD"); }
    void ConvertConditionToST() { ConvertCurrentBlocks(2, "ST"); }
    void ConvertConditionToLD() { ConvertCurrentBlocks(2, "LD"); }

    // Language codes of the written blocks: ST 0, IL 2, LD 4 (the LD
    // cell's rungs), FBD 5, FC 6, Boo 7, any other (a child chart) 1.
    static int32_t LanguageCode(const std::string& language);
    // The language number a block goes back to its element with: an LD
    // diagram that keeps its code as read stays one.
    static int32_t LanguageKindOf(const COutlookStyleView::Block& block, const std::string& code);
    // The block appended to the element's cells with its language (a word
    // the editor does not know as it was read) and the blocks kept with it.
    static void PutBlock(Lyrsf_CParam& param, const COutlookStyleView::Block& block, const std::string& name,
                         const std::string& code, const std::string& qualifier);
    // The blocks kept with the block of the cells' `row`, held by the view's block.
    static void TakeKept(COutlookStyleView::Block& block, const Lyrsf_CParam& param, int32_t row);

signals:
    void CloseRequested(Lyrsf_CVwCode* view);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Ctrl+R inserts a rung into the current block's LD cell (when it has
    // one and the view is writable) wherever the focus is in the view.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool IsNewRungKey(const QKeyEvent* key) const;
    std::string BlockCode(COutlookStyleView::Block& block);
    // The block is an LD diagram read with `code`, which it keeps while its
    // cell is left as shown.
    void KeepDiagram(COutlookStyleView::Block& block, const std::string& code);
    // `kind` 1 step, 2 transition.
    void ConvertCurrentBlocks(int kind, const std::string& language);
    // This view's current block in `language`, when it has no code yet.
    void ConvertCurrentBlock(int kind, const std::string& language);
    // The LD zoom commands: the zoom box's value plus `delta`.
    void ZoomLd(int delta);
    void ApplyLdZoom(Lyrsf_CGXLd* cell);
    // The text view of the current block, or null.
    Lyrsfc_CRichEditColor* CurrentTextView() const;
    Lyrsf_CCodeWnd* CurrentCodeGrid() const;
    bool IsCurrentTextBlock() const;
    // Whether the text selected in `text` names a block instance, which
    // Debug FB opens; the answer kept for the selected text.
    bool SelectionNamesBlockInstance(const Lyrsfc_CRichEditColor& text) const;
    mutable QString m_debugFbText;
    mutable bool m_bDebugFbKnown = false;
    mutable bool m_bDebugFbInstance = false;
    Lyrsf_CDoc* m_pDoc;
    Lyrsf_CElt* m_pElement = nullptr;
    std::string m_strCaption;
    QColor m_captionColor;
    QColor m_captionTextColor;
    QMetaObject::Connection m_focusConnection;
    COutlookStyleView* m_pList;
    QToolButton* m_pClose;
    // The LD cells' settings, read from "LDSettings" of the profile when
    // the view is made (the layout dialog writes them).
    int m_nXYRatio = 2;
    int m_nZoom = 100;
    int m_nShowGrid = 1;
    int m_nContactCoils = 3;
};
