#pragma once
// Nak: the LD editor control, a Qt widget with a cell grid. It owns its
// program (CLDProg), draws it, scrolls itself, keeps the selection and the
// cell cursor, edits the program through keys and the calls below, keeps the
// rungs' breakpoint marks and shows live states in debug mode. It tells its
// owner about changes through the signal Notify with the codes of
// nak_notify (500 changed, 501 element opened, 502 scrolled, 504 type key),
// and about an edit it refused through EditRefused with the reason.
//
// Keys: arrows move the selection, Shift+arrows extend it, Enter opens the
// element (501), Space is the type key (504), Delete deletes the selection,
// Ctrl+Z / Ctrl+Y undo and redo, Ctrl+C / Ctrl+X / Ctrl+V copy, cut and
// paste. The owner maps its F-keys onto InsertCtc, InsertCoil, InsertFbd.
#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/Nak/Nak_CLDProg.h"
#include "controls/Nak/Nak_Types.h"

class Bosk_CListVar;
class QPainter;

// The grid window: cells, selection, cursor, scrolling and zoom.
class CEdLdGridWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CEdLdGridWnd(QWidget* parent = nullptr);
    ~CEdLdGridWnd() override;

    // Returns the previous flag; no Notify while off.
    int32_t EnableMessageNotification(int32_t flag);
    void GetSel(NakRect* rect) const { *rect = m_sel; }
    void SetNewSel(const NakRect& rect);
    void GetCursorPosition(NakPoint* point, int32_t unused = 0) const;
    // Selects the cell and scrolls it into view.
    void SetCursorPosition(const NakPoint& point, int32_t unused = 0);
    // The scroll offset in pixels.
    void GetOffset(NakPoint* point) const;
    // A client point (pixels) into logical pixels, in place.
    void clicktologic(NakPoint* point) const;
    // Scrolls to the position (pixels); `code` 4 as the view passes.
    void SetScrollhor(QWidget* control, int32_t code, int32_t position);
    void SetScrollver(QWidget* control, int32_t code, int32_t position);
    // Cell width in the low 16 bits, height in the high 16 bits.
    void SetSizeCell(uint32_t packed);
    // Packed cell size: height in the low 16 bits, width in the high 16.
    void zoom(uint32_t packed, int32_t code);
    void SetGridType(int32_t type);  // nak_grid

    int32_t CellWidth() const { return m_cellW; }
    int32_t CellHeight() const { return m_cellH; }
    // The strip above the first row, where the instance name of a block
    // of the first rung is written (the names of the others are written in
    // the bottom of the row above theirs).
    int32_t TopMargin() const { return m_cellH / 3 + 3; }
    bool GridShown() const { return m_gridType == 1; }

signals:
    // Sent with a nak_notify code.
    void Notify(int code);
    // An edit was refused; the reason is for the owner's message line.
    void EditRefused(const QString& reason);

protected:
    void SendNotify(int32_t code);
    // The cells changed size: the extent is counted again.
    virtual void OnCellSizeChanged() {}
    NakRect m_sel;
    NakPoint m_anchor;
    int32_t m_cellW = 80, m_cellH = 80;
    int32_t m_gridType = 1;
    int32_t m_notify = 1;
};

class CEDLdCtrl : public CEdLdGridWnd {
    Q_OBJECT
public:
    explicit CEDLdCtrl(QWidget* parent = nullptr);
    ~CEDLdCtrl() override;

    CLDProg& GetProg() { return m_prog; }
    const CLDProg& GetProg() const { return m_prog; }

    void SetListVarPointer(Bosk_CListVar* list) { m_pListVar = list; }
    // The settings file: its "Settings" keys "ShowIOVariableCommentsLD" and
    // "ShowInternalVariableCommentsLD" say whose variable comments are
    // shown under contacts and coils; they are read again with the
    // colours and the font.
    void SetSettingsFile(const std::string& path);
    // Where the comments come from: the comment of a variable and whether
    // it is an input or output variable; false when it has none. The owner
    // answers from its variable list.
    using CommentSource = std::function<bool(const std::string& name, std::string& comment, bool& io)>;
    void SetCommentSource(CommentSource source);
    // Recomputes the extent and the scroll bars after a change of the program.
    void ChangeSize();
    void SetReadOnly(int32_t flag) { m_bReadOnly = flag != 0; }
    bool IsReadOnly() const { return m_bReadOnly; }
    // Single-coil mode, for the code of a test: the program's one output is
    // the coil without a variable, which the LD compile writes into the
    // test's result. No coil, jump or return is added by any edit (keys,
    // the owner's commands, paste), and the last coil is not deleted; a
    // refused edit leaves the program as it was and says why. Turned on
    // for a program without a coil, it puts the result coil in (at the end
    // of the last rung, or on a rung of its own) and starts a new undo
    // history; 1 then, else 0.
    int32_t SetSingleCoil(int32_t flag);
    bool IsSingleCoil() const { return m_bSingleCoil; }
    // In single-coil mode: the program holds nothing but its result coil
    // (the code a test has before anything was written).
    bool HoldsOnlyResultCoil() const;
    // 12 + naming mode (1 name, 2 alias, 3 name and alias).
    void SetModeInfo(int32_t mode);
    // How contacts and coils are named: 1 name, 2 alias, 3 both.
    int32_t GetModeInfo() const { return m_nModeInfo; }
    void SetPolice(const std::string& faceName);
    void SetFontSize(int32_t size);
    void SetColorDraw(const Colortype* colors);
    void SetShadowOffset(int16_t x, int16_t y);
    // Single colours (0x00BBGGRR): the background, the boxes' outline
    // (drawn in the lines colour) and the boxes' fill.
    void SetBackgroundColor(uint32_t colour) { SetDrawColor(nak_colour::kBackground, colour); }
    void SetBoxColor(uint32_t colour) { SetDrawColor(nak_colour::kLines, colour); }
    void SetBoxFillColor(uint32_t colour) { SetDrawColor(nak_colour::kBlockFill, colour); }
    void SetDrawColor(int slot, uint32_t colour) {
        m_colors.colors[slot] = colour;
        viewport()->update();
    }
    void SetDebugMode(int32_t flag);
    void DisplayState(int32_t flag);

    // Insertions at the selection; non-zero when inserted (the new element
    // is then selected, a block by its body). Refused while read-only.
    int32_t InsertCtc(int32_t series, int32_t after);
    int32_t InsertLinkCtc(int32_t series, int32_t after);
    int32_t InsertCoil(int32_t series, int32_t after);
    int32_t InsertFbd(int32_t series, int32_t after);
    int32_t InsertJump(int32_t series, int32_t after);
    int32_t InsertReturn(int32_t series, int32_t after);
    int32_t InsertRung();
    // Sets the rung comment of the selected rung to "comment" when it has
    // none and selects it.
    int32_t InsertComment();
    int32_t ChangeType(NakRect rect, int32_t kind);
    void DeleteSel();
    void AlignRungRight();
    // Writes the selected rungs to the clipboard as a BOF ... EOF text;
    // with a clipboard key, as the protected block of that text instead.
    void PutInCBoard(int32_t mode, int32_t unused = 0);
    // Inserts the clipboard's BOF text at the selection (nak_paste mode).
    void Paste(int32_t mode, int32_t unused = 0);
    // The key of a protected POU: its rungs leave for the clipboard only
    // scrambled under it, and only a clipboard block under the same key is
    // pasted, so the clear text never reaches the clipboard. Empty: clear
    // text both ways.
    void SetClipboardKey(const std::string& key);
    // The clipboard's rung text as Paste reads it: unscrambled with the
    // clipboard key when one is set ("" when the block does not open with
    // it), else the text as it stands ("" when the code page cannot hold it).
    std::string ClipboardText() const;
    // The comment of the selected contact or coil shown ("S"), hidden ("H")
    // or as the settings say (""): with `query` enabled (a named contact or
    // coil) and checked (it has that mode); without, the mode is set.
    void AnalyseSelectedElementForComment(NakRect rect, int32_t query, const char* what, int& enabled,
                                          int& checked);
    // The comment drawn under the contact or coil at the cell (empty: none).
    std::string ShownCommentAt(NakPoint cell) const;
    bool IsTypeContact(int32_t kind) const { return nak_kind::IsContact(kind); }
    bool IsTypeCoil(int32_t kind) const { return nak_kind::IsCoil(kind); }
    // Next element (from the selection) whose text matches; mode 0..3 (2
    // forward, 3 backward; 0 and 1 forward from the start); selects it.
    int32_t Search(_EltRef* ref, int32_t mode, int32_t matchCase, int32_t wholeWord, bool fromSelection,
                   int32_t wrap);
    // Debug names of the shown names.
    std::string GetDebugName(const std::string& name) const;
    void SetDebugName(const std::string& name, const std::string& debugName);
    // A live value for the elements whose debug name is `debugName` (or the
    // record's name when null).
    void SetVarState(const str_ldvarstate* state, const char* debugName);
    void ProcessLockedVarsList(const std::string& instance, const std::string& pouName,
                               Bosk_CListVar* vars, const std::vector<std::string>& locked);
    // Forgets every live value.
    void RemoveOutputParam();
    // The live state the elements of a shown name draw (through its debug
    // name): 1 TRUE, 0 FALSE, -1 none or not boolean.
    int32_t StateOf(const std::string& name) const;
    // Rung (from 1) of the selection, or -1.
    int32_t GetSelectedRungPos() const;
    int32_t GetRungBreakpoint(int32_t rung) const;
    void SetRungBreakpoint(int32_t state, int32_t rung);

    // The variable names the program shows, each followed by ",".
    virtual std::string GetVariableNames(int32_t which);
    // The name watched for an output of a named block instance that no
    // variable takes ("Instance.Pin"), empty for any other; its value while
    // debugging, empty when none came.
    static std::string OutputName(const NakElement& block, const NakPin& pin);
    std::string OutputValueOf(const NakElement& block, const NakPin& pin) const;
    // The jump labels of the program (rung labels).
    virtual void GetJumpLabels(std::vector<std::string>& labels);
    // The reference of the selected element.
    virtual int32_t GetSelectedElementRef(_EltRef* ref);

    // Draws the cells of the logical pixel area into the painter (also
    // used offscreen).
    void PaintArea(QPainter& painter, const QRect& logical);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void OnCellSizeChanged() override { ChangeSize(); }

private:
    int32_t InsertKind(int32_t kind, int32_t series, int32_t after);
    int32_t InsertOutput(int32_t kind);
    // After an edit of the program: in single-coil mode one that added a
    // coil, a jump or a return or took the last coil away is taken back
    // and refused. True when the edit stands.
    CLDProg::Outputs OutputsBeforeEdit() const;
    bool EditStands(const CLDProg::Outputs& before);
    void ReadCommentSettings();
    // The comment an io element shows, after its mode and the settings.
    std::string ShownComment(const NakElement& element) const;
    void AfterEdit();
    void MoveSelection(int dx, int dy, bool extend);
    NakPoint CellAt(QPoint client) const;
    void PaintRung(QPainter& painter, int32_t index, const QRect& logical);
    void PaintList(QPainter& painter, const std::vector<NakElement>& list, int32_t row0, int32_t endX,
                   bool top);
    void PaintElement(QPainter& painter, const NakElement& element, int32_t row0);
    QColor Color(int slot) const;

    CLDProg m_prog;
    Bosk_CListVar* m_pListVar = nullptr;
    std::string m_strSettingsFile;
    CommentSource m_commentSource;
    bool m_bShowIOComments = false, m_bShowInternalComments = false;
    bool m_bReadOnly = false;
    std::string m_clipboardKey;
    bool m_bSingleCoil = false;
    bool m_bDebug = false;
    bool m_bShowState = false;
    int32_t m_nModeInfo = 1;
    QFont m_font;
    Colortype m_colors;
    int16_t m_shadowX = 0, m_shadowY = 0;
    std::map<std::string, std::string> m_debugNames;  // upper-case name -> debug name
    std::map<std::string, std::pair<int32_t, std::string>> m_states;  // debug name -> state, value
    std::vector<std::string> m_locked;
};
