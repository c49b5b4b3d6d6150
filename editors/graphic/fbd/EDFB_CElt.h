#pragma once
// The base of every FBD diagram element, and the monitored-element layer.
// Elements, their connection points and the links between those points are
// nodes of one graph (EDFB_CNode): data flows from a link into an input
// connection point, through the element, out of an output connection point
// into further links. Positions and sizes are whole diagram units.
#include <QPoint>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "editors/graphic/fbd/EDFB_CNode.h"
#include "editors/graphic/fbd/EDFB_Geometry.h"

class EDFBCtx;
class Gwi_CInterface;

using EDFB_CEltList = std::vector<EDFB_CElt*>;

// Takes elements out of one list into another, as a deletion gathers an
// element and the links it takes along: an element `from` holds goes to the
// end of `to` once, and leaves `from`, whose other elements keep their
// order; one `from` does not hold is let be. `from` closes its gaps in one
// pass, at Finish or when the move ends. A locator, which tells where an
// element stands in `from` (npos when it is not there), spares a scan of
// the list for every element.
class EDFB_CEltMove {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);
    using Locator = std::function<size_t(const EDFB_CElt*)>;
    EDFB_CEltMove(EDFB_CEltList& from, EDFB_CEltList& to, Locator locate = {})
        : m_from(from), m_to(to), m_locate(std::move(locate)) {}
    ~EDFB_CEltMove() { Finish(); }
    EDFB_CEltMove(const EDFB_CEltMove&) = delete;
    EDFB_CEltMove& operator=(const EDFB_CEltMove&) = delete;

    void Take(EDFB_CElt* element);
    void Finish();

private:
    EDFB_CEltList& m_from;
    EDFB_CEltList& m_to;
    Locator m_locate;
    // The places in `from` of the elements taken since the last Finish.
    std::unordered_set<size_t> m_taken;
};

// Element kinds (GetKind); 4 and 8 are not used.
enum EDFB_Kind : int32_t {
    EDFB_KIND_LINK = 1,
    EDFB_KIND_BLOCK = 2,
    EDFB_KIND_VARIABLE = 3,
    EDFB_KIND_COMMENT = 5,
    EDFB_KIND_INPUT = 6,
    EDFB_KIND_OUTPUT = 7,
    EDFB_KIND_JUMP = 9,
    EDFB_KIND_LABEL = 10,
    EDFB_KIND_RETURN = 11,
    EDFB_KIND_CONTACT = 12,
    EDFB_KIND_CORNER = 13,
    EDFB_KIND_LEFT_RAIL = 14,
    EDFB_KIND_RIGHT_RAIL = 15,
    EDFB_KIND_VERTICAL = 16,
    EDFB_KIND_CORNER_INPUT = 17,
    EDFB_KIND_CORNER_OUTPUT = 18,
    EDFB_KIND_BLOCK1499 = 19,
    EDFB_KIND_EVENT_INPUT = 20,
    EDFB_KIND_EVENT_OUTPUT = 21,
    EDFB_KIND_PAR7_INPUT = 22,
    EDFB_KIND_PAR8_OUTPUT = 23,
};

// Hit-test zones shared with the pointer actions.
enum EDFB_Zone : int {
    EDFB_ZONE_OUTSIDE = 0,
    EDFB_ZONE_INSIDE = 10,
    EDFB_ZONE_RIGHT = 14,
    EDFB_ZONE_LEFT = 15,
    EDFB_ZONE_TOP = 16,
    EDFB_ZONE_BOTTOM = 17,
    EDFB_ZONE_TOP_RIGHT = 20,
    EDFB_ZONE_BOTTOM_RIGHT = 21,
    EDFB_ZONE_TOP_LEFT = 22,
    EDFB_ZONE_BOTTOM_LEFT = 23,
    // The handles of a link's vertical and horizontal segments.
    EDFB_ZONE_VERTICAL_SEGMENT = 24,
    EDFB_ZONE_HORIZONTAL_SEGMENT = 25,
};

inline bool EDFB_IsInputKind(int32_t kind) {
    return kind == EDFB_KIND_INPUT || kind == EDFB_KIND_CORNER_INPUT || kind == EDFB_KIND_EVENT_INPUT ||
           kind == EDFB_KIND_PAR7_INPUT;
}
inline bool EDFB_IsOutputKind(int32_t kind) {
    return kind == EDFB_KIND_OUTPUT || kind == EDFB_KIND_CORNER_OUTPUT || kind == EDFB_KIND_EVENT_OUTPUT ||
           kind == EDFB_KIND_PAR8_OUTPUT;
}
inline bool EDFB_IsConnectKind(int32_t kind) { return EDFB_IsInputKind(kind) || EDFB_IsOutputKind(kind); }
inline bool EDFB_IsBlockKind(int32_t kind) { return kind == EDFB_KIND_BLOCK || kind == EDFB_KIND_BLOCK1499; }
inline bool EDFB_IsRailKind(int32_t kind) { return kind >= EDFB_KIND_LEFT_RAIL && kind <= EDFB_KIND_VERTICAL; }

class EDFB_CElt : public EDFB_CNode {
public:
    EDFB_CElt();
    // Deletes the connection points the element owns (those of its
    // neighbour lists); links and other elements are not touched.
    ~EDFB_CElt() override;

    // The node as an element: every node of an FBD diagram is one.
    static EDFB_CElt* Of(Lyrsf_CNode* node) { return static_cast<EDFB_CElt*>(node); }

    // ---- geometry and links ----
    virtual int GetExtent(EDFB_SRect& rect) const;
    virtual int GetConnectionPoint(EDFB_CElt* link, QPoint& point) const;
    virtual void RemapAfterCopy(const EDFB_CEltList& oldList, const EDFB_CEltList& newList);
    virtual int AutoConnect(EDFB_CEltList& elements, EDFBCtx& ctx);
    // Link-start and link-end searches: on success 1 with the node found and
    // the point where a link attaches.
    virtual int FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                                int tolerance);
    virtual int FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                                   int tolerance);
    virtual int ConnectInputs(EDFB_CEltList& elements, EDFBCtx& ctx);
    virtual int ConnectOutputs(EDFB_CEltList& elements, EDFBCtx& ctx);
    virtual void UpdateLinks(EDFBCtx& ctx);
    virtual void OnNodeMoved(EDFBCtx& ctx);
    virtual void SetPosition(QPoint point);
    virtual void GetOrigin(QPoint& point);
    virtual void LayoutPins() {}
    virtual void SetSize(QSize size);
    virtual void GetSize(QSize& size) const;
    virtual int ReservedQuery(int) { return 0; }
    virtual std::string GetName() const { return m_strName; }
    virtual std::string GetBlockName() const { return m_strBlockName; }
    virtual std::string GetValueText() const { return m_strValueText; }
    virtual std::string GetToolTip(EDFBCtx& ctx, int x, int y);
    virtual int32_t GetKind() const { return m_nKind; }
    virtual int QueryAccept(int, int, int, int) { return 1; }
    virtual void MoveBy(int dx, int dy);
    // A new element of the same class; with keepLinks its connection points
    // get the neighbours of the source's points. The base answers none.
    virtual EDFB_CElt* Clone(int keepLinks) const;
    // Pass 0 draws the element, pass 1 the comment text under it.
    virtual int Draw(EDFBCtx& ctx, int pass);
    virtual int IsInside(const EDFB_SRect& rect) const;
    virtual int HitTest(int x, int y) const;
    virtual void OnDoubleClick(EDFBCtx&) {}
    virtual void OpenDefinition(EDFBCtx&) {}
    virtual void GetPosition(QPoint& point) const { point = QPoint(m_x, m_y); }
    virtual void SetValueText(const std::string& text) { m_strValueText = text; }
    virtual void InsertBendPoint(int, int, int, int, EDFBCtx&) {}
    virtual void ResizeByHandle(int x0, int y0, int x1, int y1, EDFBCtx& ctx, int zone);
    // The element and the links on its pins (downstream: those leaving it,
    // upstream: those arriving) leave the diagram `from` for `to`.
    virtual void TransferConnected(EDFB_CEltMove& move);
    virtual void TransferDownstream(EDFB_CEltMove& move);
    virtual void TransferUpstream(EDFB_CEltMove& move);
    void TransferConnected(EDFB_CEltList& from, EDFB_CEltList& to);
    void TransferDownstream(EDFB_CEltList& from, EDFB_CEltList& to);
    void TransferUpstream(EDFB_CEltList& from, EDFB_CEltList& to);
    virtual int GetRedrawRect(EDFB_SRect& rect, const EDFBCtx* ctx = nullptr) const;
    virtual int IntersectsRect(const EDFB_SRect& rect) const;
    // The element comes back into a diagram with the links of its pins (a
    // link joins its ends again): `enter` puts each of them into the
    // diagram unless it holds it already. With a list, that is the list.
    using Enter = std::function<void(EDFB_CElt*)>;
    virtual void RegisterWithLinks(const Enter& enter);
    virtual void RelinkDownstream(const Enter& enter);
    virtual void RelinkUpstream(const Enter& enter);
    void RegisterWithLinks(EDFB_CEltList& list);
    virtual void GetMinSize(QSize&) const {}
    virtual void Edit(EDFBCtx&, int) {}
    virtual void ApplyVariableSelection(EDFBCtx&, Gwi_CInterface*) {}
    virtual int IsSelectable(EDFBCtx&) { return 1; }
    virtual int AdjustNewLink(EDFB_CElt*) { return 0; }
    virtual void SetMonitorKind(int32_t flags) { m_nMonitorKind = flags; }
    virtual int32_t GetMonitorKind() const { return m_nMonitorKind; }
    virtual void SetConfigurationName(const std::string& s) { m_strConfigurationName = s; }
    virtual std::string GetConfigurationName() const { return m_strConfigurationName; }
    virtual void SetResourceName(const std::string& s) { m_strResourceName = s; }
    virtual std::string GetResourceName() const { return m_strResourceName; }
    virtual void SetResourceNumber(int32_t n) { m_nResourceNumber = n; }
    virtual int32_t GetResourceNumber() const { return m_nResourceNumber; }
    virtual void SetDescription(const std::string& s) { m_strDescription = s; }
    virtual std::string GetDescription() const { return m_strDescription; }

    // ---- plain operations ----
    void SetName(const std::string& name) { m_strName = name; }
    void SetMonitorPath(const std::string& path) { m_strMonitorPath = path; }
    std::string GetMonitorPath() const { return m_strMonitorPath; }
    void SetBlockName(const std::string& name) { m_strBlockName = name; }
    int AddToInputSide(EDFB_CNode* node) { return AddUpstream(node); }
    int AddToOutputSide(EDFB_CNode* node) { return AddDownstream(node); }
    static int IndexInList(const EDFB_CEltList& list, const EDFB_CElt* object);
    static int IndexInList(const NodeList& list, const EDFB_CElt* object);
    static EDFB_CElt* FindCopyOf(const EDFB_CElt* object, const EDFB_CEltList& source, const EDFB_CEltList& copies);

    // The first input (output) connection point: the head of the upstream
    // (downstream) list; none for links and rails.
    EDFB_CElt* FirstInputPin() const;
    EDFB_CElt* FirstOutputPin() const;
    // The connection points of the element, in pin order.
    EDFB_CEltList InputPins() const;
    EDFB_CEltList OutputPins() const;
    // Appends a new connection point of that kind to the element's own list
    // (inputs upstream, outputs downstream) and links the point back.
    EDFB_CElt* AppendPin(int32_t kind);
    // The element box.
    EDFB_SRect Box() const { return {m_x, m_y, m_x + m_nWidth, m_y + m_nHeight}; }

    // Whether the comment (or I/O comment) is shown under the element, and
    // which text that is, under the program's display settings.
    bool CommentShown(const EDFBCtx& ctx, std::string* text, bool blockRule) const;
    // The line that tooltips add for the comment when it is not shown.
    std::string CommentToolTipLine(const EDFBCtx& ctx, bool block) const;
    // Draws the shown comment under the element, wrapped as the class asks.
    void DrawCommentBelow(EDFBCtx& ctx, bool blockRule, int wrapWidth, int minimumLine) const;

    // ---- data ----
    int32_t x() const { return m_x; }
    int32_t y() const { return m_y; }
    int32_t Width() const { return m_nWidth; }
    int32_t Height() const { return m_nHeight; }
    void SetKind(int32_t kind) { m_nKind = kind; }
    int32_t GetNumber() const { return m_nNumber; }
    void SetNumber(int32_t n) { m_nNumber = n; }
    int32_t GetExecutionOrder() const { return m_nExecutionOrder; }
    void SetExecutionOrder(int32_t n) { m_nExecutionOrder = n; }
    int32_t GetFunctionBlockMark() const { return m_nFunctionBlockMark; }
    void SetFunctionBlockMark(int32_t n) { m_nFunctionBlockMark = n; }
    int32_t GetMonitoringFlag() const { return m_nMonitoringFlag; }
    void SetMonitoringFlag(int32_t n) { m_nMonitoringFlag = n; }
    int32_t GetReference() const { return m_nReference; }
    void SetReference(int32_t n) { m_nReference = n; }
    int32_t GetConfigurationReference() const { return m_nConfigurationReference; }
    void SetConfigurationReference(int32_t n) { m_nConfigurationReference = n; }
    int32_t GetResourceReference() const { return m_nResourceReference; }
    void SetResourceReference(int32_t n) { m_nResourceReference = n; }
    int32_t GetTypeKnown() const { return m_nTypeKnown; }
    void SetTypeKnown(int32_t n) { m_nTypeKnown = n; }
    int32_t GetPinHit() const { return m_nPinHit; }
    void SetPinHit(int32_t n) { m_nPinHit = n; }
    int32_t GetAddedPou() const { return m_nAddedPou; }
    int32_t GetAddedPouFlag() const { return m_nAddedPouFlag; }
    void SetAddedPou(int32_t reference, int32_t flag) {
        m_nAddedPou = reference;
        m_nAddedPouFlag = flag;
    }
    const std::string& GetComment() const { return m_strComment; }
    void SetComment(const std::string& s) { m_strComment = s; }
    const std::string& GetIOComment() const { return m_strIOComment; }
    void SetIOComment(const std::string& s) { m_strIOComment = s; }
    const std::string& GetCommentOverride() const { return m_strCommentOverride; }
    void SetCommentOverride(const std::string& s) { m_strCommentOverride = s; }
    // Where an element index keeps the element (EDFB_CEltIndex), which the
    // index checks before it trusts it; kNoIndexSlot when none keeps it.
    static constexpr uint32_t kNoIndexSlot = UINT32_MAX;
    uint32_t GetIndexSlot() const { return m_indexSlot.slot; }
    void SetIndexSlot(uint32_t slot) const { m_indexSlot.slot = slot; }

protected:
    // Copies position and size (laying the pins out) into a clone.
    void CopyGeometryTo(EDFB_CElt& copy) const;
    // With keepLinks: the copy's pins receive the neighbours of this
    // element's pins, pin by pin (inputs the arriving links, outputs the
    // leaving ones).
    void CopyPinLinksTo(EDFB_CElt& copy) const;
    // Base pin search of an element with one input and one output pin:
    // the point within the tolerance of the right (left) edge, then the pin.
    int FindOutputOfSinglePin(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx, int t);
    int FindInputOfSinglePin(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx, int t);
    // Fits the box width to the text (widening only), stopping 15 units
    // before the nearest object the widened box would meet; answers the
    // growth in units.
    int FitToText(EDFBCtx& ctx, const std::string& text, int marginPixels);
    // Whether the redraw rectangle, in pixels, meets the painter's clip box.
    bool MeetsClip(const EDFBCtx& ctx) const;
    // The execution order tag at (x, y) when there is one and it is shown.
    void DrawOrderTagAt(EDFBCtx& ctx, int x, int y) const;
    // The rectangle (x - 3, y - 1, x + width + 1, y + height + 1) in which
    // the small elements answer zone 10.
    int SmallHitTest(int px, int py) const;
    // The extent of blocks, variables, comments, contacts, jumps, returns
    // and rails: the box and 5 units aside, 3 above and below.
    int WideExtent(EDFB_SRect& rect) const {
        rect = {m_x - 5, m_y - 3, m_x + m_nWidth + 5, m_y + m_nHeight + 3};
        return 1;
    }

    std::string m_strCommentOverride;
    std::string m_strComment;
    std::string m_strIOComment;
    int32_t m_nAddedPou = 0;
    int32_t m_nAddedPouFlag = 0;
    int32_t m_nReference = -1;
    int32_t m_nConfigurationReference = -1;
    int32_t m_nResourceReference = -1;
    int32_t m_nPinHit = 0;
    int32_t m_nTypeKnown = 0;
    int32_t m_nNumber = 0;
    int32_t m_nExecutionOrder = 0;
    int32_t m_nFunctionBlockMark = 0;
    int32_t m_nMonitoringFlag = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nKind = 0;
    // A copy of an element starts outside every index.
    struct IndexSlot {
        uint32_t slot = kNoIndexSlot;
        IndexSlot() = default;
        IndexSlot(const IndexSlot&) {}
        IndexSlot& operator=(const IndexSlot&) { return *this; }
    };
    mutable IndexSlot m_indexSlot;
    std::string m_strName;
    std::string m_strMonitorPath;
    std::string m_strValueText;
    std::string m_strBlockName;
    std::string m_strDescription;
    int32_t m_nMonitorKind = 0;
    std::string m_strConfigurationName;
    std::string m_strResourceName;
    int32_t m_nResourceNumber = 0;
};

// An element whose value is monitored while debugging: TRUE and FALSE value
// texts colour it and the links that leave it.
class EDFB_CEltMonitor : public EDFB_CElt {
public:
    // Colour states.
    enum State : int32_t { kNormal = 0, kSelected = 1, kTrue = 2, kFalse = 3 };

    // "TRUE" sets state 2 and "FALSE" state 3 (exact case); any other text
    // leaves the state as it is.
    void SetValueText(const std::string& text) override;

    int32_t GetState() const { return m_nState; }
    void SetState(int32_t state) { m_nState = state; }
    const std::string& GetMonitorName() const { return m_strMonitorName; }
    void SetMonitorName(const std::string& name) { m_strMonitorName = name; }
    int32_t GetValueBoxWidth() const { return m_nValueBoxWidth; }
    void SetValueBoxWidth(int32_t width) { m_nValueBoxWidth = width; }
    int32_t GetShowEmptyValue() const { return m_nShowEmpty; }
    void SetShowEmptyValue(int32_t flag) { m_nShowEmpty = flag; }
    // "__Inst<number>" at the head of the monitor name becomes "__Inst0".
    void NormaliseInstanceName(int32_t number);
    // Marks and draws the links behind a corner input, corner after corner.
    void RedrawAfterCorner(EDFBCtx& ctx, EDFB_CElt* node);

protected:
    // The monitored element's own drawing step, run at the end of Draw.
    void DrawMonitor(EDFBCtx& ctx);

    int32_t m_nShowEmpty = 0;
    int32_t m_nState = kNormal;
    int32_t m_nValueBoxWidth = 0;
    std::string m_strMonitorName;
};
