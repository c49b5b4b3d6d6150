#pragma once
// The scrolling window that shows and edits one FBD diagram. It owns the
// drawing context and the pointer actions; mouse events are recorded in the
// context's mouse state and handed to the current action, which the view
// switches by what lies under the pointer, by tool commands and after the
// gestures that end in the selection action.
#include <QAbstractScrollArea>
#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CBkg.h"
#include "editors/graphic/fbd/EDFB_CPA.h"

// What the program's settings give the view: the thirteen colours of the
// FBD colour set (slots 1 to 13: 1 lines, 2 background, 3 selection, 4
// texts, 5 TRUE, 6 FALSE, 7 comment texts, 8 text background, 9 block
// fill, 10 forced fill, 11 shadows, 12 and 13 the two cursor colours), the
// font and the shadow offsets.
struct EDFB_SDisplaySettings {
    uint32_t colours[13] = {};
    std::string fontFace;      // empty keeps the face
    int32_t fontSize = 0;      // tenths of a point; 0 keeps the size
    int16_t shadowX = 0;
    int16_t shadowY = 0;
    bool operator==(const EDFB_SDisplaySettings&) const = default;
};


class EDFB_CView : public QAbstractScrollArea, public EDFB_IView, public EDFB_IPointerHost {
    Q_OBJECT
public:
    // Timer numbers: auto-scroll and the message tool tip.
    static constexpr int kAutoScrollTimer = 1;
    static constexpr int kMessageTipTimer = 997;
    static constexpr int kMessageTipMs = 3000;
    static constexpr int kInsertVariable = 769;
    static constexpr int kCmdInsertSetIdentifier = 764;
    static constexpr int kCmdInsertSetBlock = 759;

    explicit EDFB_CView(QWidget* parent = nullptr, int zoom = 100);
    ~EDFB_CView() override;

    // The diagram shown (the document's element list).
    void SetElementList(EDFB_CEltList* list);
    EDFBCtx& Context() { return m_ctx; }

    // ---- what the program around the view provides ----
    using UndoHook = std::function<void(int kind, const EDFB_CEltList&, QPoint a, QPoint b,
                                        int group, const std::string& text)>;
    void SetUndoHook(UndoHook hook) { m_undo = std::move(hook); }
    void SetModifiedHook(std::function<void()> hook) { m_modified = std::move(hook); }
    // Ctrl+S: the document saves itself.
    void SetSaveHook(std::function<void()> hook) { m_save = std::move(hook); }
    static constexpr int kCmdSave = 57603;
    // While debugging: the window shows other elements after a scroll or a
    // size change, and forcing a variable opens the debugger's dialog.
    void SetShownAreaHook(std::function<void()> hook) { m_shownArea = std::move(hook); }
    // A zoom of the window's own (its zoom tool, a centring) shows in the
    // program's zoom box.
    void SetZoomShownHook(std::function<void(int zoom)> hook) { m_zoomShown = std::move(hook); }
    void SetForceHook(std::function<void(EDFB_CElt&)> hook) { m_force = std::move(hook); }
    // Opening a block: while debugging, its instance opens for debugging.
    void SetOpenBlockHook(std::function<void(EDFB_CElt&)> hook) { m_openBlock = std::move(hook); }
    // Type numbers and names, and the declared variables with their types.
    void SetTypeNames(std::map<int32_t, std::string> names) { m_typeNames = std::move(names); }
    void SetVariableTypes(std::map<std::string, std::string> types) {
        m_variableTypes = std::move(types);
    }
    // The program looks the declared variables up in the POU's variable
    // list: the type text of a base variable name ("" when undeclared).
    void SetVariableTypeLookup(std::function<std::string(const std::string&)> lookup) {
        m_variableTypeLookup = std::move(lookup);
    }
    void SetReadOnly(bool on) { m_bReadOnly = on; }
    // The comments the POU's declarations give a base variable name: true
    // with the internal and the I/O comment when the name is declared (a
    // parameter, a local or global variable, a defined word).
    using CommentLookup = std::function<bool(const std::string&, std::string& internal, std::string& io)>;
    void SetCommentLookup(CommentLookup lookup) { m_commentLookup = std::move(lookup); }
    // The definition of a defined word of the POU.
    using DefinedWordLookup = std::function<bool(const std::string&, std::string*)>;
    void SetDefinedWordLookup(DefinedWordLookup lookup) { m_definedWord = std::move(lookup); }
    // The parameters of the edited POU, read from the project database at
    // each call (false when the request fails).
    using ParameterReader = std::function<bool(std::vector<EDFB_SPouParameter>&)>;
    void SetParameterReader(ParameterReader reader) { m_parameter = std::move(reader); }
    using TypeMapper = std::function<int32_t(int32_t reference, int32_t library)>;
    void SetTypeMapper(TypeMapper mapper) { m_typeMapper = std::move(mapper); }

    // Whether a command of the menus and tool bars may be given now: the
    // editing commands while the POU may be edited, the elements an IEC
    // 61499 POU has or has not, the clipboard commands by the selection
    // (or the in-place edit's).
    bool IsCommandAllowed(int id) const;

    // ---- live values ----
    // Has repainted what drawing these elements covers (a block output's
    // value box included), and no more: the window shows a new value of
    // theirs.
    void RedrawElements(const std::vector<EDFB_CElt*>& elements);
    // The value boxes of block outputs whose value is not drawn yet are
    // repainted (while debugging with output values shown).
    void DrawOutputValues();
    // After a zoom every block output's value box is drawn afresh.
    void ClearOutputMarks();

    // ---- zoom and grid ----
    void SetZoom(int percent);
    // Style 2 (a cross at every cell corner) becomes 0 (no grid), any
    // other style 2; the grid hook keeps the choice.
    void ToggleGrid();
    int GetGridStyle() const { return m_bkg.GetStyle(); }
    EDFB_CBkg& Background() { return m_bkg; }
    void SetGridHook(std::function<void(bool shown)> hook) { m_gridHook = std::move(hook); }
    // The cursor of the in-place edits' text areas, made again each time
    // the pointer comes in (the program's coloured I-beam); none keeps the
    // edits' own.
    using EditCursorMaker = std::function<std::optional<QCursor>()>;
    void SetEditCursorMaker(EditCursorMaker maker) { m_editCursor = std::move(maker); }

    // ---- what the main frame asks of the view ----
    // `flag` 0: the element at (x, y) units; else every element in cell
    // (x, y). They become the selection, the last one in the middle of
    // the window; nothing changes when none is there.
    void GoToPosition(int flag, int x, int y);
    bool IsGridShown() const { return m_bkg.GetStyle() != 0; }
    int GetZoom() const { return m_ctx.GetZoom(); }
    // The diagram's width in units.
    double GetFitWidth() const;
    // The zoom that fits the diagram's width (`pageWidth`) or the
    // selection's box into the window; the zoom it has without a selection
    // or a diagram.
    int GetFittedZoom(bool pageWidth) const;

    // ---- status pane and context menu ----
    // Pane 1 of the status bar: the pointer's cell "(x,y)" while the view
    // has the focus, " " otherwise.
    void SetStatusHook(std::function<void(const std::string&)> hook) { m_status = std::move(hook); }
    // The context menu's entries, in order, with what they do; an entry
    // without an action is disabled.
    QMenu* BuildContextMenu();
    // Where the context menu of an event opens: at the pointer, or 5
    // pixels into the window for the menu key.
    QPoint ContextMenuPoint(const QPoint& global, bool fromKeyboard) const;
    // The context menu while it is open (none otherwise).
    QMenu* OpenContextMenu() const { return m_pContextMenu; }
    // The program's entries of the context menu by their text (spy list,
    // block debugging, browser, full screen); `enabled` says whether the
    // entry works now (always, without it).
    void SetContextCommand(const std::string& text, std::function<void()> command,
                           std::function<bool()> enabled = {}) {
        m_contextCommands[text] = {std::move(command), std::move(enabled)};
    }

    // ---- execution order ----
    // Ctrl+W: shows the order the build library gives the diagram (the
    // hook computes it into the elements), or hides it again. A click in
    // the diagram, a zoom and the zoom tool hide it too.
    void SetExecutionOrderHook(std::function<void()> compute) { m_computeOrder = std::move(compute); }
    void ToggleExecutionOrder();
    bool IsExecutionOrderShown() const { return m_ctx.GetShowExecutionOrder() != 0; }

    // ---- find and replace ----
    // In the texts of the variables, blocks, contacts, coils, jumps,
    // labels and comments, in list order. Without match case both sides
    // are compared in capitals; a whole word stands between the text's
    // ends, tabs, line feeds, carriage returns and spaces.
    // From the first selected element on (see the find position); 1 when
    // found: the element is then the selection, in the window's middle.
// The text of the first selected element, which the find dialog
    // proposes; empty without a selection.
    std::string FirstSelectedText() const;
        int FindNext(const std::string& text, bool matchCase, bool wholeWord, bool wrap);
    // In the one selected element's text, from the find position.
    void Replace(const std::string& text, bool matchCase, const std::string& replacement, bool wholeWord);
    // Every match in every element, one undo step.
    void ReplaceAll(const std::string& text, const std::string& replacement, bool matchCase, bool wholeWord);
    // Where the next search starts in the first selected element's text:
    // -1 after that element, -2 at its start, else after that index.
    int GetFindPosition() const { return m_nFindPos; }
    // A change of the document: the next search looks at the selected
    // element's text again.
    int OnDocumentModified(int flag) {
        if (flag) m_nFindPos = 0;
        return flag;
    }

    // ---- guideline areas ----
    // The widths in units of the shown guideline areas, in table order;
    // the view draws a separator line at the right edge of each.
    void SetGuidelineAreas(std::function<std::vector<int>()> widths) { m_areaWidths = std::move(widths); }
    // Told the horizontal scroll position and the scale whenever either
    // may have changed (the area titles follow the diagram).
    void SetAreaTitlesFollower(std::function<void(int scrollX, QSize scale)> follow) {
        m_areaTitles = std::move(follow);
        SyncAreaTitles();
    }
    void SyncAreaTitles();

    // ---- display settings ----
    // Where the program's current settings come from; the view applies
    // them when it is updated and whenever they changed since.
    void SetDisplaySettingsSource(std::function<EDFB_SDisplaySettings()> source) {
        m_displaySource = std::move(source);
        OnUpdate();
    }
    void ApplyDisplaySettings(const EDFB_SDisplaySettings& settings);
    // The refresh after a document change: settings, selection, repaint.
    void OnUpdate();

    // ---- tools ----
    void SelectTool();
    void ZoomTool();
    void LinkTool(int negated);
    // Gives the placing action a new element template and makes it current.
    void InsertElementTemplate(EDFB_CElt* element, int picture = EDFB_CUR_ARROW);
    // The insert commands by their command number (769 variable, 767
    // block, 895 IEC 61499 block, 760 comment, 854 jump, 855 label, 785
    // return, 817 contact, 822 coil, 823 and 824 left and right power rail,
    // 825 LD vertical connection, 826 corner); false for another number.
    bool InsertCommand(int id);
    // The view's commands by number: 765 select, 870 zoom tool, 868 grid,
    // 761 and 853 link (plain, negated), 841 execution order, 771 delete,
    // 57642 select all and the insert commands; false for another number.
    bool OnCommand(int id);
    void InsertVariable() { InsertCommand(kInsertVariable); }
    void DeleteSelection();
    // The single selected contact or coil steps to its next variant.
    void ChangeContactType();
    // Comment display of the selected variables, contacts, coils and
    // blocks: "S" always, "H" never, "" as the settings say.
    void SetCommentOverride(const std::string& mode);
    // The program's paste action and the document's record writer and
    // reader for the clipboard.
    void SetPasteAction(EDFB_CPAPaste* paste) { m_pPaste = paste; }
    void SetClipboardHooks(EDFB_CPAPaste::Writer write, EDFB_CPAPaste::Reader read) {
        m_write = std::move(write);
        m_read = std::move(read);
    }
    void Copy();
    void Cut();
    // Reads the clipboard and lets the next click drop its contents.
    void Paste();
    // An IEC 61499 POU has no jumps, labels, returns, contacts nor coils.
    void SetIec61499(bool on) { m_bIec61499 = on; }
    EDFB_CPA* CurrentAction() const { return m_pCurrent; }
    EDFB_CPAChoise& ChoiseAction() { return m_choise; }
    EDFB_CPADrag& DragAction() { return m_drag; }
    EDFB_CPAExtend& ExtendAction() { return m_extend; }
    EDFB_CPALink& LinkAction() { return m_link; }
    EDFB_CPAS& PlaceAction() { return m_place; }
    EDFB_CPAZoom& ZoomAction() { return m_zoom; }
    // Rebuilds the cursors of every action in the two cursor colours.
    void SetCursorColors(EDFB_Color colorA, EDFB_Color colorB);

    // The text of the message tool tip while it is shown, in UTF-8 ("" otherwise).
    const std::string& MessageTip() const { return m_strMessageTip; }
    const std::string& StatusText() const { return m_strStatus; }

    // ---- EDFB_IView ----
    void InvalidateView() override;
    void SetScrollSizes(QSize size) override;
    QPoint GetScrollPosition() const override;
    void ScrollTo(QPoint position) override;
    QSize GetClientSize() const override;
    void ShowHint(const std::string& text) override;
    void StartTimer(int id, int ms) override;
    void KillTimer(int id) override;
    std::string GetTypeName(int32_t reference) const override;
    void SetModified() override;
    void RecordUndo(int kind, const EDFB_CEltList& list, int group,
                    const std::string& text) override;
    bool IsReadOnly() const override { return m_bReadOnly; }
    int32_t TypeReferenceOfName(const std::string& name) const override;
    std::string GetVariableTypeText(const std::string& name) const override;
    int32_t MapType(int32_t reference, int32_t library) const override {
        return m_typeMapper ? m_typeMapper(reference, library) : reference;
    }
    bool ReadParameters(std::vector<EDFB_SPouParameter>& parameters) const override {
        return !m_parameter || m_parameter(parameters);
    }
    bool GetDefinedWord(const std::string& name, std::string* definition) const override {
        return m_definedWord && m_definedWord(name, definition);
    }
    // While debugging: what the window shows is registered again.
    void RefreshMonitoring() override {
        if (m_shownArea) m_shownArea();
    }
    void ShowZoom(int zoom) override {
        if (m_zoomShown) m_zoomShown(zoom);
    }
    void ForceVariable(EDFB_CElt& element) override {
        if (m_force) m_force(element);
    }
    void OpenBlockDefinition(EDFB_CElt& block) override {
        if (m_openBlock) m_openBlock(block);
    }
    // A block takes its type from the program's block selector (a double
    // click, Insert/Set Identifier, Auto Input after placing it): the hook
    // shows the selector and answers the chosen block, none when cancelled.
    using BlockChooser = std::function<Tuvy_CObBlock*(const EDFB_SBlockChoice&)>;
    void SetBlockChooserHook(BlockChooser hook) { m_chooseBlock = std::move(hook); }
    Tuvy_CObBlock* ChooseBlock(const EDFB_SBlockChoice& choice) override {
        return m_chooseBlock ? m_chooseBlock(choice) : nullptr;
    }
    // The IEC 61499 selector's last resource and configuration, with the
    // resource's name.
    using ChosenResource = std::function<void(int32_t&, int32_t&, std::string&)>;
    void SetChosenResourceHook(ChosenResource hook) { m_chosenResource = std::move(hook); }
    void GetChosenResource(int32_t& resource, int32_t& configuration, std::string& name) const override {
        if (m_chosenResource) m_chosenResource(resource, configuration, name);
    }
    // The project database the chosen blocks' parameters are read from.
    void SetDataServer(Ruk_CDataServer* server) { m_pServer = server; }
    Ruk_CDataServer* GetDataServer() const override { return m_pServer; }
    std::string GetDisplayMember(int32_t type, int32_t library) const override;
    // Whether the program's Auto Input option is on: a placed element asks
    // for its name (a block for its type) at once.
    void SetAutoInputSource(std::function<bool()> source) { m_autoInput = std::move(source); }

    // ---- in-place editing ----
    // The name of a variable, contact or coil is typed in a line edit over
    // the element, a comment's text in a multi-line edit over it. Enter in
    // the line edit, Ctrl+Enter in the comment, a click in the diagram, a
    // zoom or the zoom tool keep the text (one undo step when it changed);
    // Esc drops it.
    // Outside the program's Manual Input option the variable selector
    // chooses a name instead: the hook answers true when it took the name
    // input over (also when the project could not be saved first).
    void EditName(EDFB_CElt& element) override {
        if (!(m_chooseName && m_chooseName(element))) BeginInPlaceEdit(element, false);
    }
    void SetNameChooserHook(std::function<bool(EDFB_CElt&)> hook) { m_chooseName = std::move(hook); }
    // The label of a jump or a label element comes from the program's jump
    // dialog, which lists the diagram's `names`: true with `label` chosen.
    using LabelChooser = std::function<bool(const std::vector<std::string>& names, std::string& label)>;
    void SetLabelChooserHook(LabelChooser hook) { m_chooseLabel = std::move(hook); }
    bool ChooseLabel(const std::vector<std::string>& names, std::string& label) override {
        return m_chooseLabel && m_chooseLabel(names, label);
    }
    // The variable selector's answer: a cancelled choice while an element
    // is being placed drops that placement (through the hook); a choice
    // goes to the single selected element.
    void OnVariableChosen(bool cancelled, Gwi_CInterface* selector);
    void SetUndoLastHook(std::function<void()> hook) { m_undoLast = std::move(hook); }
    void EditComment(EDFB_CElt& element) override { BeginInPlaceEdit(element, true); }
    void EndInPlaceEdit(bool keep);
    EDFB_CElt* InPlaceElement() const { return m_pEdited; }
    // The edit in use while an element is edited, none otherwise.
    QWidget* InPlaceEditor() const;

    // ---- EDFB_IPointerHost ----
    void SetPointerCursor(const QCursor& cursor) override;
    void CapturePointer(bool on) override;
    void XorElements(EDFBCtx& ctx, const EDFB_CEltList& list) override;
    void XorRectangle(EDFBCtx& ctx, const EDFB_SRect& pixels) override;
    void XorBox(EDFBCtx& ctx, const EDFB_SRect& pixels) override;
    void ShowMessageTip(const std::string& text) override;
    void Beep() override;
    void RecordStep(int kind, const EDFB_CEltList& list, QPoint a, QPoint b) override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void timerEvent(QTimerEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    // A right click selects the element under it before its menu opens.
    void SelectUnderRightClick(QPoint point);
    bool event(QEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BeginInPlaceEdit(EDFB_CElt& element, bool comment);
    void MakeCurrent(EDFB_CPA& action);
    // The selection and drag actions change the diagram only through the
    // context: their gestures keep the element index.
    bool KeepsIndex() const { return m_pCurrent == &m_choise || m_pCurrent == &m_drag; }
    void ChooseHoverAction(Qt::KeyboardModifiers modifiers);
    void AutoScrollTick();
    void HideMessageTip();
    // The message tool tip with a text of ours or one already converted.
    void ShowTip(const QString& text);
    void ResetOverlay();
    void XorOutline(EDFBCtx& ctx, const EDFB_SRect& pixels, Qt::PenStyle style);
    // Applies the source's settings when they differ from those applied.
    void FollowDisplaySettings();
    // The elements whose redraw rectangles meet the window or a margin
    // around it (at least kNearMargin units, half the window aside): what a
    // paint draws.
    static constexpr int32_t kNearMargin = 40;
    std::vector<EDFB_CElt*> ElementsNearScreen() const;
    // A repaint that changes no element's place (a new selection, the
    // feedback of a gesture): the element index stays.
    void RepaintKeepingIndex() { viewport()->update(); }
    // The comments of the variables, contacts, coils and blocks among
    // `near` that the window shows follow their declarations.
    void RefreshComments(const std::vector<EDFB_CElt*>& near);
    void DrawDiagram(QPainter& painter);
    // The window pixels that drawing runs over, as `draw` runs it.
    QRegion AreaOf(const std::function<void()>& draw);

    // Before the context: the context's construction shows its zoom.
    std::function<void(int)> m_zoomShown;
    EDFBCtx m_ctx;
    EDFB_CEltList m_ownList;
    EDFB_CPAS m_place;
    EDFB_CPAChoise m_choise;
    EDFB_CPADrag m_drag;
    EDFB_CPAExtend m_extend;
    EDFB_CPALink m_link;
    EDFB_CPAZoom m_zoom;
    EDFB_CPA* m_pCurrent = nullptr;
    QImage m_overlay;
    QSize m_scrollSize;
    EDFB_CBkg m_bkg;
    std::function<void(bool)> m_gridHook;
    EditCursorMaker m_editCursor;
    std::function<EDFB_SDisplaySettings()> m_displaySource;
    std::function<std::vector<int>()> m_areaWidths;
    std::function<void(int, QSize)> m_areaTitles;
    std::function<void(const std::string&)> m_status;
    std::function<void()> m_computeOrder;
    int m_nFindPos = -1;
    struct ContextCommand {
        std::function<void()> run;
        std::function<bool()> enabled;
    };
    std::map<std::string, ContextCommand> m_contextCommands;
    QPointer<QMenu> m_pContextMenu;
    EDFB_SDisplaySettings m_applied;
    bool m_bSettingsApplied = false;
    bool m_bSingleSelectOnRelease = false;
    bool m_bDragReady = false;
    bool m_bReadOnly = false;
    bool m_bIec61499 = false;
    std::string m_strMessageTip;
    std::string m_strStatus;
    std::map<int, int> m_timers;  // our number -> Qt's timer id
    std::map<int32_t, std::string> m_typeNames;
    std::map<std::string, std::string> m_variableTypes;
    std::function<std::string(const std::string&)> m_variableTypeLookup;
    CommentLookup m_commentLookup;
    DefinedWordLookup m_definedWord;
    ParameterReader m_parameter;
    TypeMapper m_typeMapper;
    EDFB_CPAPaste* m_pPaste = nullptr;
    EDFB_CPAPaste::Writer m_write;
    EDFB_CPAPaste::Reader m_read;
    UndoHook m_undo;
    std::function<bool(EDFB_CElt&)> m_chooseName;
    LabelChooser m_chooseLabel;
    std::function<void()> m_undoLast;
    std::function<void()> m_modified;
    std::function<void()> m_save;
    std::function<void()> m_shownArea;
    std::function<void(EDFB_CElt&)> m_force;
    std::function<void(EDFB_CElt&)> m_openBlock;
    BlockChooser m_chooseBlock;
    ChosenResource m_chosenResource;
    Ruk_CDataServer* m_pServer = nullptr;
    std::function<bool()> m_autoInput;
    QLineEdit* m_pNameEdit = nullptr;
    QPlainTextEdit* m_pCommentEdit = nullptr;
    EDFB_CElt* m_pEdited = nullptr;
    bool m_bDoubleClicking = false;
};
