#pragma once
// The per-view context of an FBD diagram: the drawing primitives and the
// pointer state, the coordinate system (device pixels, diagram units, grid
// cells), zoom, scroll extents, selection, placing, moving and deleting
// elements without overlap, junction dots and the services elements ask for
// while drawing. The view owns one and gives it the document's element list.
#include <QPoint>
#include <QSize>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "editors/graphic/fbd/EDFB_CDraw.h"
#include "editors/graphic/fbd/EDFB_CElt.h"
#include "editors/graphic/fbd/EDFB_CEltIndex.h"
#include "editors/graphic/fbd/EDFB_CMse.h"

#include "selectors/Tuvy/Tuvy_CObBlock.h"

// What the context asks of the FBD view that owns it. Every call has a
// harmless default so that a context without a view (tests, printing)
// works.
class Ruk_CDataServer;

// A parameter of the edited POU as the project database gives it.
struct EDFB_SPouParameter {
    std::string name;
    int32_t type = -1;
    int32_t direction = 0;
    int32_t library = 0;
};

// What the block selector starts from when a block changes its type: the
// block's name, its number of input pins, its hidden parameters (position
// and value), and for an IEC 61499 block its resource and configuration.
struct EDFB_SBlockChoice {
    std::string name;
    int inputs = 0;
    std::vector<std::pair<int, std::string>> hidden;
    bool iec61499 = false;
    int32_t resource = -1;
    int32_t configuration = -1;
};

class EDFB_IView {
public:
    virtual ~EDFB_IView() = default;
    virtual void InvalidateView() {}
    // Scroll size in device pixels; the view answers its scroll position.
    virtual void SetScrollSizes(QSize) {}
    virtual QPoint GetScrollPosition() const { return {}; }
    virtual void ScrollTo(QPoint) {}
    virtual QSize GetClientSize() const { return {}; }
    virtual void ShowZoom(int) {}
    virtual void ShowHint(const std::string&) {}
    virtual void StartTimer(int /*id*/, int /*ms*/) {}
    virtual void KillTimer(int /*id*/) {}
    virtual std::string GetTypeName(int32_t) const { return {}; }
    // The value of the name when it is a defined word of the POU.
    virtual bool GetDefinedWord(const std::string&, std::string*) const { return false; }
    virtual void RefreshMonitoring() {}
    // The document is marked modified and all its views updated.
    virtual void SetModified() {}
    // An undo record of that kind for the elements (kinds: 1 inserted,
    // 2 deleted, 3 change of block, 4 rename with the old name, 7 change of
    // contact or coil variant).
    virtual void RecordUndo(int /*kind*/, const EDFB_CEltList&, int /*group*/, const std::string& /*text*/) {}
    virtual bool IsReadOnly() const { return false; }

    // ---- element commands that need the program's dialogs ----
    // The block selector: the chosen block (the selector's, valid until it
    // shows again), or none when cancelled or when the project may not be
    // saved.
    virtual Tuvy_CObBlock* ChooseBlock(const EDFB_SBlockChoice& /*choice*/) { return nullptr; }
    // The parameters of the edited POU read from the project database now:
    // name, type reference and direction (1 input, 3 output, 5 event input,
    // 6 event output); false when the request fails.
    virtual bool ReadParameters(std::vector<EDFB_SPouParameter>& /*parameters*/) const { return true; }
    // A parameter's type reference (of a library, 0 for the project's)
    // mapped through the document's type tables.
    virtual int32_t MapType(int32_t reference, int32_t /*library*/) const { return reference; }
    // The program's project database server, when it has one open.
    virtual Ruk_CDataServer* GetDataServer() const { return nullptr; }
    // The references of the IEC 61499 selector's last choice.
    virtual void GetChosenResource(int32_t& /*resource*/, int32_t& /*configuration*/,
                                   std::string& /*resourceName*/) const {}
    // The reference of an elementary type by its name, -1 when unknown.
    virtual int32_t TypeReferenceOfName(const std::string&) const { return -1; }
    // The display member of a parameter's type ("" for an elementary type).
    virtual std::string GetDisplayMember(int32_t /*type*/, int32_t /*library*/) const { return {}; }
    // Name input of a variable, contact or coil (in place or through the
    // variable selector, as the program's option says).
    virtual void EditName(EDFB_CElt&) {}
    // In place input of a comment's text.
    virtual void EditComment(EDFB_CElt&) {}
    // The jump dialog: the chosen label, or none.
    virtual bool ChooseLabel(const std::vector<std::string>& /*names*/, std::string& /*label*/) { return false; }
    // Forces the variable of the element through the debugger client
    // (EDFB_ComputeForceTarget gives the name, depth and lock flag).
    virtual void ForceVariable(EDFB_CElt&) {}
    // The type name of the variable (or member) that the name denotes, or
    // the value of a defined word; empty when unknown.
    virtual std::string GetVariableTypeText(const std::string& /*name*/) const { return {}; }
    // Opens the definition of a block in its editor.
    virtual void OpenBlockDefinition(EDFB_CElt&) {}
};

// The program settings the diagram reads.
struct EDFB_SSettings {
    int showIOVariableComments = 0;
    int showInternalVariableComments = 0;
    int showVariableCommentsMinimumWidth = 16;
    int showMonitoring = 1;
    int maximumHorizontalScrollingDistance = 100;  // in cells
    int autoInput = 0;
    int secondInput = 0;
    int showWiringIntersectDots = 1;
};

class EDFBCtx : public EDFB_CDraw, public EDFB_CMse {
public:
    explicit EDFBCtx(EDFB_IView* view = nullptr, EDFB_SSettings settings = {});

    // ---- coordinates (truncating integer division) ----
    void SetScale(int32_t kx, int32_t ky) override;
    QSize GetScale() const { return {m_kx, m_ky}; }
    QSize GetCellSize() const { return {m_nCellWidth, m_nCellHeight}; }
    virtual QPoint DeviceToUnits(QPoint p) const { return {p.x() / m_kx, p.y() / m_ky}; }
    virtual EDFB_SRect DeviceRectToUnits(const EDFB_SRect& r) const;
    virtual QPoint DeviceToCell(QPoint p) const;
    virtual QPoint UnitsToDevice(QPoint p) const { return {p.x() * m_kx, p.y() * m_ky}; }
    virtual QSize SizeToDevice(QSize s) const { return {s.width() * m_kx, s.height() * m_ky}; }
    virtual EDFB_SRect UnitsRectToDevice(const EDFB_SRect& r) const;
    virtual void PrepareDC(EDFB_CPainter* painter);
    QPoint CellToUnits(QPoint c) const { return {c.x() * m_nCellWidth, c.y() * m_nCellHeight}; }
    QPoint UnitsToCell(QPoint u) const { return {u.x() / m_nCellWidth, u.y() / m_nCellHeight}; }
    QPoint CellToDevice(QPoint c) const { return {c.x() * m_kx * m_nCellWidth, c.y() * m_ky * m_nCellHeight}; }
    QPoint GetMouseUnits();
    QPoint GetMouseCell();
    QPoint GetScrollPosition() const { return m_scroll; }
    void SetScrollPosition(QPoint p) { m_scroll = p; }

    // Pointer events in client pixels: the scroll position is added.
    void RecordMove(QPoint p) override { EDFB_CMse::RecordMove(p + m_scroll); }
    void RecordButtonDown(QPoint p) override { EDFB_CMse::RecordButtonDown(p + m_scroll); }
    void RecordButtonUp(QPoint p) override { EDFB_CMse::RecordButtonUp(p + m_scroll); }
    void RecordEvent4(QPoint p) override { EDFB_CMse::RecordEvent4(p + m_scroll); }
    void RecordEvent5(QPoint p) override { EDFB_CMse::RecordEvent5(p + m_scroll); }

    // ---- zoom and extents ----
    void SetZoom(int percent);
    int ZoomOut();
    int GetZoom() const { return m_nZoom; }
    static QSize GetElementsExtent(const EDFB_CEltList& list);
    static QPoint GetElementsOrigin(const EDFB_CEltList& list);
    void UpdateExtents();
    void CenterOnCell(int cx, int cy);
    int32_t GetWidthLimit() const { return m_nWidthLimit; }

    // ---- selection ----
    void ClearSelection();
    void SelectList(const EDFB_CEltList& list);
    void SelectAll();
    void SelectAt(QPoint units);
    void SelectHit(QPoint units, int toggle);
    void KeepOnly(EDFB_CElt* element);
    EDFB_CEltList& FilterSelection();
    int HasSelection() const { return m_selection.empty() ? 0 : 1; }
    int IsSelected(const EDFB_CElt* element) const;
    const EDFB_CEltList& GetSelection() const { return m_selection; }
    EDFB_CElt* HitElement();
    int IsElementAt(QPoint units) const;
    void FindElementsInRect(const EDFB_SRect& rect, const EDFB_CEltList& list, EDFB_CEltList& out) const;
    void FindOtherElementsInRect(const EDFB_SRect& rect, const EDFB_SRect& exclude, EDFB_CEltList& out) const;
    void DoubleClickSelection();
    void OpenDefinitionOfSelection();
    void ApplyVariableSelection(Gwi_CInterface* selector);

    // ---- structural edits ----
    void AddElement(EDFB_CElt* element, int record, int group);
    void AddElements(const EDFB_CEltList& list, int record);
    void InsertElements(const EDFB_CEltList& list, int record);
    // The removed objects (elements, their links) go to `removed`, which
    // the undo record keeps; answers that list.
    EDFB_CEltList DeleteSelection();
    // The elements and the links on their pins leave the diagram for the
    // end of `taken`; the index loses them.
    void TakeOutOfDiagram(const EDFB_CEltList& elements, EDFB_CEltList& taken);
    // The elements come back at the diagram's end with the links of their
    // pins (those the diagram does not hold), and the links join their
    // ends again; the index gains them.
    void PutBackIntoDiagram(const EDFB_CEltList& elements);
    void MoveElements(const EDFB_CEltList& list, int dx, int dy);
    void NormalizePositions(const EDFB_CEltList& list);
    void CopyElements(EDFB_CEltList& out, const EDFB_CEltList& list);
    // Places the elements where they stand unless they overlap a diagram
    // element or leave the allowed area (0 then). With insert, copies are
    // placed and the originals stay the caller's.
    int PlaceElements(EDFB_CEltList& list, int insert, int askNames);
    int ReplaceElements(EDFB_CEltList& list);
    void SetModified();

    // ---- other services ----
    // The junction dots of the diagram's links, or of the links among
    // `elements` (those a paint draws), parting where they leave each other.
    void ComputeJunctions();
    void ComputeJunctions(const std::vector<EDFB_CElt*>& elements);
    void DrawAreaSeparators(const std::vector<int>& visibleAreaWidths);
    void SetTextSize(int size);
    int GetTextSize() const { return m_nTextSize; }
    // The configured font size in whole points.
    int GetFontPoints() const { return GetFontSize() / 10; }
    void SetShowExecutionOrder(int on) { m_bShowExecutionOrder = on; }
    int GetShowExecutionOrder() const { return m_bShowExecutionOrder; }
    void SetAutoScrollTimer(int on);
    void ShowHint(const std::string& text);
    void StartHintTimer();
    std::string GetTypeName(int32_t reference) const;
    int IsDefinedWord(const EDFB_CElt& element) const;
    int IsDebugMode() const { return m_bDebugMode; }
    void SetDebugMode(int on) { m_bDebugMode = on; }
    void InvalidateView();

    // ---- the element index ----
    // While one lives, every change of the diagram runs through the context,
    // which keeps the element index in step with it, and a repaint asked
    // for meanwhile keeps the index too: the gestures of the selection and
    // drag actions. The index answers the context's questions of place then
    // (the diagram's other changes leave it to be made again). The changes
    // made through the context, the undo history's and those told by
    // NoteChanged keep it in step at any time.
    class KeptIndex {
    public:
        explicit KeptIndex(EDFBCtx& ctx) : m_ctx(ctx) { ++m_ctx.m_nIndexKept; }
        ~KeptIndex() { --m_ctx.m_nIndexKept; }
        KeptIndex(const KeptIndex&) = delete;
        KeptIndex& operator=(const KeptIndex&) = delete;

    private:
        EDFBCtx& m_ctx;
    };
    bool IsIndexKept() const { return m_nIndexKept > 0; }
    // The index of the diagram's elements, made when needed.
    EDFB_CEltIndex& ElementIndex() const;
    void ForgetElementIndex() { m_index.Forget(); }
    // Those elements of `list` that may lie in `area`: with the index kept
    // and `list` the diagram, those whose redraw rectangles meet it (edges
    // included) in list order, otherwise the whole list.
    EDFB_CEltList Candidates(const EDFB_CEltList& list, const EDFB_SRect& area) const;
    // Whether the diagram may hold an element of that kind.
    bool MayHoldKind(int32_t kind) const;
    // These elements, and the links of their pins, have changed their shape
    // (told by an action that changed them itself).
    void NoteChanged(const EDFB_CEltList& elements);
    // Whether the diagram holds the element, found through the index.
    bool HoldsElement(const EDFB_CElt* element) const;

    // ---- state the view and the elements share ----
    void SetElementList(EDFB_CEltList* list) {
        m_pElements = list;
        m_index.Forget();
    }
    EDFB_CEltList* GetElementList() const { return m_pElements; }
    EDFB_IView* GetView() const { return m_pView; }
    const EDFB_SSettings& Settings() const { return m_settings; }
    EDFB_SSettings& Settings() { return m_settings; }
    int GetPlainColor() const { return m_bPlainColor; }
    void SetPlainColor(int on) { m_bPlainColor = on; }
    int GetCommentOption() const { return m_bCommentOption; }
    void SetCommentOption(int on) { m_bCommentOption = on; }
    int GetHintShown() const { return m_bHintShown; }
    void SetHintShown(int on) { m_bHintShown = on; }
    int GetPressFlag() const { return m_bPress; }
    void SetPressFlag(int on) { m_bPress = on; }
    // The POU's target is a generation-3 target (no value texts at block
    // outputs then).
    int GetGeneration3Target() const { return m_bGeneration3; }
    void SetGeneration3Target(int on) { m_bGeneration3 = on; }
    // The document's POU is itself a composite IEC 61499 function block.
    int GetComposite1499() const { return m_bComposite1499; }
    void SetComposite1499(int on) { m_bComposite1499 = on; }
    // The document's instance path (the program's P switch) and POU name.
    const std::string& GetInstancePath() const { return m_strInstancePath; }
    void SetInstancePath(const std::string& path) { m_strInstancePath = path; }
    const std::string& GetPouName() const { return m_strPouName; }
    void SetPouName(const std::string& name) { m_strPouName = name; }
    // The document's POU, resource and configuration references.
    int32_t GetPouReference() const { return m_nPouReference; }
    int32_t GetResourceReference() const { return m_nResourceReference; }
    int32_t GetConfigurationReference() const { return m_nConfigurationReference; }
    void SetDocumentReferences(int32_t pou, int32_t resource, int32_t configuration) {
        m_nPouReference = pou;
        m_nResourceReference = resource;
        m_nConfigurationReference = configuration;
    }
    // Redraws an element (and its pins) at once when there is a painter.
    void RedrawElement(EDFB_CElt& element);

private:
    EDFB_SRect ElementsRect(const EDFB_CEltList& list) const;
    // The selected set follows the selection list.
    void SelectionChanged();

    EDFB_CEltList* m_pElements = nullptr;
    mutable EDFB_CEltIndex m_index;
    int m_nIndexKept = 0;
    EDFB_CEltList m_selection;
    // The same elements, for asking whether one is selected.
    std::unordered_set<const EDFB_CElt*> m_selected;
    EDFB_IView* m_pView = nullptr;
    EDFB_SSettings m_settings;
    int32_t m_nCommentMinimumWidth = 16;
    int m_bHintShown = 1;
    int32_t m_nWidthLimit = 1600;
    int m_bPress = 0;
    int m_bCommentOption = 0;
    int32_t m_nTextDivisor = 10;
    int32_t m_nTextSize = 10;
    int32_t m_kx = 4;
    int32_t m_ky = 4;
    int32_t m_nCellWidth = 16;
    int32_t m_nCellHeight = 12;
    QPoint m_scroll;
    int m_nZoom = 100;
    int m_bShowExecutionOrder = 0;
    int m_bDebugMode = 0;
    int m_bPlainColor = 0;
    int m_bGeneration3 = 0;
    int m_bComposite1499 = 0;
    bool m_bAutoScroll = false;
    std::string m_strInstancePath;
    std::string m_strPouName;
    int32_t m_nPouReference = -1;
    int32_t m_nResourceReference = -1;
    int32_t m_nConfigurationReference = -1;
};
