#pragma once
#include <memory>
// Pointer actions of the FBD view. Every mouse gesture (press, moves with
// the button held, release) goes to the view's current action, which draws
// its feedback in exclusive-or mode, chooses the pointer cursor and changes
// the diagram at the end of the gesture. Actions keep no pointer to a view:
// each operation receives the drawing context of the view that calls it and
// reaches the window through the context's view (EDFB_IPointerHost).
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"
#include "platform/text/Text.h"

class Gwi_CInterface;

// What the pointer actions ask of the window that shows the diagram. A
// context whose view is no host (tests, printing) makes these calls no-ops.
class EDFB_IPointerHost {
public:
    virtual ~EDFB_IPointerHost() = default;
    virtual void SetPointerCursor(const QCursor&) {}
    virtual void CapturePointer(bool) {}
    // Draws the elements once in exclusive-or mode over the window (drawing
    // the same elements at the same place twice leaves the window as it was).
    virtual void XorElements(EDFBCtx&, const EDFB_CEltList&) {}
    // A dotted outline (the selection rectangle) and a solid white one (the
    // zoom box), both in window pixels, exclusive-or as the elements.
    virtual void XorRectangle(EDFBCtx&, const EDFB_SRect& /*pixels*/) {}
    virtual void XorBox(EDFBCtx&, const EDFB_SRect& /*pixels*/) {}
    // A message tool tip that goes away by itself after three seconds; the
    // text names the project's types, 8-bit text.
    virtual void ShowMessageTip(const std::string&) {}
    virtual void Beep() {}
    // An undo step with the two points of the move and resize kinds.
    virtual void RecordStep(int /*kind*/, const EDFB_CEltList&, QPoint /*a*/, QPoint /*b*/) {}

    static EDFB_IPointerHost* Of(EDFBCtx& ctx) {
        return dynamic_cast<EDFB_IPointerHost*>(ctx.GetView());
    }
};

// Cursor pictures (32 by 32; pure green is transparent, black takes the
// second and white the first cursor colour).
enum EDFB_CursorPicture : int {
    EDFB_CUR_DRAG = 317,
    EDFB_CUR_SIZE_WE = 318,
    EDFB_CUR_SIZE_NWSE = 319,
    EDFB_CUR_SIZE_NESW = 320,
    EDFB_CUR_SIZE_NS = 321,
    EDFB_CUR_LINK = 325,
    EDFB_CUR_LINK_REFUSED = 326,
    EDFB_CUR_LINK_OK = 327,
    EDFB_CUR_ZOOM = 328,
    EDFB_CUR_LINK_NEGATED = 329,
    EDFB_CUR_ARROW = 332,
    EDFB_CUR_PASTE = 333,
};
QImage EDFB_CursorImage(int picture);
QCursor EDFB_BuildCursor(const QImage& picture, EDFB_Color colorA, EDFB_Color colorB,
                         QPoint hotSpot = {});

class EDFB_CPA {
public:
    explicit EDFB_CPA(int picture = EDFB_CUR_ARROW);
    virtual ~EDFB_CPA() = default;
    EDFB_CPA(const EDFB_CPA&) = delete;
    EDFB_CPA& operator=(const EDFB_CPA&) = delete;

    virtual int OnEditCommand(EDFBCtx&) { return 0; }
    virtual int OnDebugCommand(EDFBCtx&) { return 0; }
    virtual int OnMouseMove(EDFBCtx& ctx) = 0;
    virtual int OnButtonDown(EDFBCtx& ctx);
    virtual int OnButtonUp(EDFBCtx& ctx);
    virtual QCursor GetCursor() const { return m_cursor; }
    virtual void DrawFeedback(EDFBCtx& ctx, const EDFB_CEltList& list);
    virtual void ToggleFeedback(EDFBCtx&) {}
    virtual int CheckAutoScroll(EDFBCtx& ctx);
    virtual void RedrawFeedback(EDFBCtx&) {}
    virtual void Activate(EDFBCtx& ctx);
    virtual void OnSymbolSelected(EDFBCtx&, Gwi_CInterface*) {}
    virtual void RebuildCursors(EDFB_Color colorA, EDFB_Color colorB);

    int SetCursorIfChanged(EDFBCtx& ctx, const QCursor& cursor);
    int IsPointerOutside(EDFBCtx& ctx) const;
    void ComputeScrollStep(EDFBCtx& ctx, QPoint& step) const;
    QPoint GetScrollStep() const { return m_scrollStep; }
    // The cursor last given to the window, as its picture number.
    int CurrentCursorPicture() const { return m_nCurrentPicture; }

protected:
    int SetCursorIfChanged(EDFBCtx& ctx, const QCursor& cursor, int picture);
    // Selection-action behaviour shared by the actions that act on exactly
    // one selected element.
    static EDFB_CElt* SingleSelected(EDFBCtx& ctx);

    QPoint m_scrollStep;
    QCursor m_cursor;
    int m_nPicture;
    int m_nCurrentPicture = 0;
    EDFB_Color m_colorA = EDFB_RGB(255, 255, 255);
    EDFB_Color m_colorB = EDFB_RGB(0, 0, 0);
};

// Selection by a rectangle; the default action.
class EDFB_CPAChoise : public EDFB_CPA {
public:
    EDFB_CPAChoise() : EDFB_CPA(EDFB_CUR_ARROW) {}
    int OnEditCommand(EDFBCtx& ctx) override;
    int OnDebugCommand(EDFBCtx& ctx) override;
    int OnMouseMove(EDFBCtx& ctx) override;
    int OnButtonUp(EDFBCtx& ctx) override;
    void ToggleFeedback(EDFBCtx& ctx) override;
    void OnSymbolSelected(EDFBCtx& ctx, Gwi_CInterface* selector) override;
    // Multi-selection (Ctrl or Shift held) toggles instead of replacing.
    void SetToggle(bool on) { m_bToggle = on; }

private:
    bool m_bToggle = false;
};

// Zoom in by 20 percent on the clicked cell.
class EDFB_CPAZoom : public EDFB_CPA {
public:
    EDFB_CPAZoom() : EDFB_CPA(EDFB_CUR_ZOOM) {}
    int OnMouseMove(EDFBCtx& ctx) override;
    int OnButtonDown(EDFBCtx& ctx) override;
    int OnButtonUp(EDFBCtx& ctx) override;
    void ToggleFeedback(EDFBCtx& ctx) override;
    void RedrawFeedback(EDFBCtx& ctx) override { ToggleFeedback(ctx); }
    // The box that shows where the click zooms: 60 by 40 pixels around the
    // window point.
    static EDFB_SRect ZoomBox(QPoint at) { return {at.x() - 30, at.y() - 20, at.x() + 30, at.y() + 20}; }

private:
    void DrawZoomBox(EDFBCtx& ctx, QPoint at);
};

// Moving the selection.
class EDFB_CPADrag : public EDFB_CPA {
public:
    EDFB_CPADrag() : EDFB_CPA(EDFB_CUR_DRAG) {}
    int OnMouseMove(EDFBCtx& ctx) override;
    int OnButtonDown(EDFBCtx& ctx) override;
    int OnButtonUp(EDFBCtx& ctx) override;
    void ToggleFeedback(EDFBCtx& ctx) override;

private:
    void DrawMoved(EDFBCtx& ctx, QPoint byPixels);
};

// Resizing an element by one of its handles.
class EDFB_CPAExtend : public EDFB_CPA {
public:
    EDFB_CPAExtend() : EDFB_CPA(EDFB_CUR_SIZE_NWSE) {}
    int OnMouseMove(EDFBCtx& ctx) override;
    int OnButtonDown(EDFBCtx& ctx) override;
    int OnButtonUp(EDFBCtx& ctx) override;
    // The handle (hit zone) the gesture resizes by; sets the matching cursor.
    void SetZone(EDFBCtx& ctx, int zone);
    int GetZone() const { return m_nZone; }

private:
    // A link's segment: the link as it would be with the segment at the
    // pointer, drawn as feedback (drawn again, it goes).
    void ShowSegmentPreview(EDFBCtx& ctx, const EDFB_CElt& link, QPoint at);
    void HideSegmentPreview(EDFBCtx& ctx);
    int MoveSegment(EDFBCtx& ctx, EDFB_CElt& link);

    int m_nZone = EDFB_ZONE_BOTTOM_RIGHT;
    QPoint m_savedOrigin;
    QSize m_savedSize;
    std::unique_ptr<EDFB_CElt> m_pSegmentPreview;
};

// Drawing a link between two connection points.
class EDFB_CPALink : public EDFB_CPA {
public:
    EDFB_CPALink();
    ~EDFB_CPALink() override;
    int OnMouseMove(EDFBCtx& ctx) override;
    int OnButtonDown(EDFBCtx& ctx) override;
    int OnButtonUp(EDFBCtx& ctx) override;
    QCursor GetCursor() const override { return m_current; }
    void ToggleFeedback(EDFBCtx& ctx) override { DrawFeedback(ctx, m_gesture); }
    void RedrawFeedback(EDFBCtx& ctx) override { DrawFeedback(ctx, m_gesture); }
    void RebuildCursors(EDFB_Color colorA, EDFB_Color colorB) override;

    void SetNegatedMode(EDFBCtx& ctx, int negated);
    int GetNegatedMode() const { return m_bNegated; }
    // Whether the type rules let the start point connect to the candidate.
    int CheckConnection(EDFBCtx& ctx, EDFB_CElt* candidate, bool candidateIsInput);
    // The type and the pin kind of the edited POU's parameter of that
    // name (any case); 0 (nothing changed) when there is none. The
    // parameters are read from the project database at the first question
    // of a gesture and kept for its moves; a failing read is said.
    int LookupParameter(EDFBCtx& ctx, const std::string& name, int32_t& type, int32_t& kind);
    static int CountSameEnds(EDFBCtx& ctx, const EDFB_CLnk& link);
    static EDFB_CElt* ResolveThroughCorners(EDFB_CElt* point);
    static bool IsValidType(int32_t type) { return type >= 1 && type <= 18; }
    // The text of the last refusal (the other end's type name).
    const std::string& GetMessage() const { return m_strMessage; }
    int IsConnectionAllowed() const { return m_bAllowed; }

private:
    void SetCurrent(EDFBCtx& ctx, const QCursor& cursor, int picture);
    void Neutral(EDFBCtx& ctx);
    EDFB_CElt* FindEnd(EDFBCtx& ctx, QPoint units, bool wantInput) const;
    void DropGesture();

    std::string m_strMessage;
    QCursor m_link, m_accepted, m_refused, m_negated, m_current;
    EDFB_CEltList m_gesture;
    EDFB_CElt* m_pStart = nullptr;
    int m_nDirection = 0;
    int m_bNegated = 0;
    int m_bAllowed = 1;
    // The edited POU's parameters by name as the gesture read them (the
    // first of a name); none read yet while m_bParametersRead is false.
    bool m_bParametersRead = false;
    std::unordered_map<std::string, EDFB_SPouParameter, plat::text::NoCaseHash, plat::text::NoCaseEqual>
        m_parameters;
};

// Placing copies of an element template by clicking.
class EDFB_CPAS : public EDFB_CPA {
public:
    EDFB_CPAS() : EDFB_CPA(EDFB_CUR_ARROW) {}
    ~EDFB_CPAS() override;
    int OnMouseMove(EDFBCtx& ctx) override;
    int OnButtonDown(EDFBCtx& ctx) override;
    int OnButtonUp(EDFBCtx& ctx) override;
    QCursor GetCursor() const override { return m_elementCursor; }
    void OnSymbolSelected(EDFBCtx& ctx, Gwi_CInterface* selector) override;
    // Takes the first element of the list as the new template; the list is
    // emptied (further elements are deleted).
    void Init(EDFB_CEltList& list, int picture, EDFB_Color colorB, EDFB_Color colorA);
    EDFB_CElt* GetPrototype() const { return m_pPrototype; }
    void BuildElementCursor(EDFB_Color colorB, EDFB_Color colorA);

private:
    void DrawOffset(EDFBCtx& ctx, QPoint byPixels);

    EDFB_CElt* m_pPrototype = nullptr;
    int m_nElementPicture = 0;
    QCursor m_elementCursor;
};

// Placing the clipboard's contents, and the clipboard itself: diagram parts
// travel as the FBD text of their element records between the lines
// "FBD_COPY" and "FBD_COPY_END", each line ended by a line feed. The
// program has one, shared by all FBD views.
class EDFB_CPAPaste : public EDFB_CPA {
public:
    // The document's writer and reader of element records.
    using Writer = std::function<std::string(const EDFB_CEltList&)>;
    using Reader = std::function<void(const std::vector<std::string>&, EDFB_CEltList&)>;

    EDFB_CPAPaste() : EDFB_CPA(EDFB_CUR_PASTE) {}
    ~EDFB_CPAPaste() override { ClearPasteList(); }
    int OnMouseMove(EDFBCtx& ctx) override;
    int OnButtonDown(EDFBCtx& ctx) override;
    int OnButtonUp(EDFBCtx& ctx) override;

    // Takes the copies (links among them point at copies) into the paste
    // list and writes them to the clipboard; links without both ends are
    // left in `copies`, the caller's.
    void CopyToClipboard(EDFB_CEltList& copies, const Writer& write);
    // Whether the clipboard holds FBD text.
    static bool CanPaste();
    // Replaces the paste list by the elements of the clipboard's FBD text.
    void ReadClipboard(const Reader& read);
    void ClearPasteList();
    static bool ReadClipboardLines(std::vector<std::string>& lines);
    static void WriteClipboardText(const std::string& text);
    const EDFB_CEltList& PasteList() const { return m_paste; }

private:
    EDFB_CEltList m_paste;
};
