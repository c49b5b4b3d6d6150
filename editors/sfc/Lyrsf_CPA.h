#pragma once
// The mouse tools of the chart view. The view records every event in the
// mouse state of the chart context and hands it to its current tool; the
// tool answers a small number from which the view picks the next tool.
// Feedback (ghosts of elements, the rubber band, the zoom frame) is not
// drawn into the chart: a tool keeps what it shows, the view repaints and
// asks the tool to paint it over the chart, so that removing it is a
// repaint too.
#include <QRect>

#include <memory>
#include <string>
#include <vector>

#include "editors/sfc/model/Lyrsf_CCtx.h"

class QPainter;
class Lyrsf_CLnk;

// What the tools need of their view.
class Lyrsf_IPAView {
public:
    virtual ~Lyrsf_IPAView() = default;
    // Shows a cursor resource (501 to 526).
    virtual void ShowCursor(int id) = 0;
    // The feedback changed: the view repaints.
    virtual void RepaintFeedback() = 0;
    // Shift (1) and Ctrl (2) held.
    virtual int GetModifiers() const = 0;
    // An edit recorded a command: Undo is offered.
    virtual void SetUndoFlag() = 0;
};

class Lyrsf_CPA {
public:
    enum : int { CURSOR_IDLE = 501 };
    explicit Lyrsf_CPA(Lyrsf_IPAView& view) : m_view(view) {}
    virtual ~Lyrsf_CPA() = default;
    Lyrsf_CPA(const Lyrsf_CPA&) = delete;
    Lyrsf_CPA& operator=(const Lyrsf_CPA&) = delete;

    virtual int OnDblClk(Lyrsf_CCtx&) { return 0; }
    virtual int OnMouseMove(Lyrsf_CCtx&) { return 0; }
    virtual int OnLButtonDown(Lyrsf_CCtx&);
    virtual int OnLButtonUp(Lyrsf_CCtx&) { return 1; }
    virtual int GetCursor() const { return m_nCursor; }
    virtual int OnRButtonDown(Lyrsf_CCtx&) { return 0; }
    virtual int OnRButtonUp(Lyrsf_CCtx&) { return 0; }
    // Paints the feedback the tool shows now over the chart (the context's
    // painter is set, in chart device units).
    virtual void PaintFeedback(Lyrsf_CCtx&, QPainter&) {}
    // Scrolls by one cell toward the current point when it lies outside
    // the client area; 1 when it scrolled.
    virtual int AutoScroll(Lyrsf_CCtx& context);
    virtual void EraseFeedback(Lyrsf_CCtx&) { m_bShown = false; m_view.RepaintFeedback(); }
    // Ends the gesture: the idle cursor, the feedback removed; the release
    // then does nothing.
    virtual void Cancel(Lyrsf_CCtx& context);

    bool IsCancelled() const { return m_nCursor == CURSOR_IDLE; }
    bool IsFeedbackShown() const { return m_bShown; }

protected:
    void SetCursor(int id);
    // The elements of `list` offset by `d` in the exclusive-or mode.
    static void DrawGhost(Lyrsf_CCtx& context, const Lyrsf_CEltList& list, Lyrsf_Point d);
    static Lyrsf_Point Logical(Lyrsf_CCtx& context);
    // The jump-target dialog with the chart's steps: the first step of the
    // chosen name, or null (`cancelled` when the dialog was).
    static Lyrsf_CElt* ChooseStep(Lyrsf_CCtx& context, bool& cancelled);
    static Lyrsf_Point LogicalOf(const Lyrsf_CCtx& context, QPoint device);
    // The current logical point minus the logical press point.
    static Lyrsf_Point FromPress(Lyrsf_CCtx& context);
    // The top-left corner of the cell under the current point.
    static Lyrsf_Point SnappedCorner(Lyrsf_CCtx& context);
    void ShowFeedback() { m_bShown = true; m_view.RepaintFeedback(); }
    // Inserts a link or jump with its undo record; `chartSize` is the
    // chart's size before the link was joined to its ends.
    void InsertLink(Lyrsf_CCtx& context, Lyrsf_CLnk* link, size_t chartSize);

    Lyrsf_IPAView& m_view;
    int m_nCursor = CURSOR_IDLE;
    bool m_bShown = false;
};

// Select: click, rubber band, double click; a press on the selection or on
// a handle answers the drag (10) or extend (12, 13) tools.
class Lyrsf_CPAChoise : public Lyrsf_CPA {
public:
    using Lyrsf_CPA::Lyrsf_CPA;
    int OnDblClk(Lyrsf_CCtx& context) override;
    int OnMouseMove(Lyrsf_CCtx& context) override;
    int OnLButtonDown(Lyrsf_CCtx& context) override;
    int OnLButtonUp(Lyrsf_CCtx& context) override;
    void PaintFeedback(Lyrsf_CCtx& context, QPainter& painter) override;
    // The rubber band in chart device units (normalised), while shown.
    QRect GetBand() const { return m_band; }

private:
    QRect m_band;
};

// Moves the selection by whole cells.
class Lyrsf_CPADrag : public Lyrsf_CPA {
public:
    using Lyrsf_CPA::Lyrsf_CPA;
    int OnMouseMove(Lyrsf_CCtx& context) override;
    int OnLButtonDown(Lyrsf_CCtx& context) override;
    int OnLButtonUp(Lyrsf_CCtx& context) override;
    void PaintFeedback(Lyrsf_CCtx& context, QPainter& painter) override;

private:
    Lyrsf_Point m_displacement{0, 0};
};

// Drags a handle of the first selected element.
class Lyrsf_CPAExtend : public Lyrsf_CPA {
public:
    using Lyrsf_CPA::Lyrsf_CPA;
    int OnMouseMove(Lyrsf_CCtx& context) override;
    int OnLButtonDown(Lyrsf_CCtx& context) override;
    int OnLButtonUp(Lyrsf_CCtx& context) override;
    void PaintFeedback(Lyrsf_CCtx& context, QPainter& painter) override;

private:
    Lyrsf_Point m_press{0, 0};
    Lyrsf_Point m_to{0, 0};
};

// Draws a link from a free connection point to another, or a jump when it
// leaves a transition, an AND divergence or an OR convergence for a step.
class Lyrsf_CPALink : public Lyrsf_CPA {
public:
    using Lyrsf_CPA::Lyrsf_CPA;
    ~Lyrsf_CPALink() override;
    int OnMouseMove(Lyrsf_CCtx& context) override;
    int OnLButtonDown(Lyrsf_CCtx& context) override;
    int OnLButtonUp(Lyrsf_CCtx& context) override;
    void PaintFeedback(Lyrsf_CCtx& context, QPainter& painter) override;

private:
    // The element whose free input accepts `kind` at `point` (output when
    // `output`), other than the start.
    Lyrsf_CElt* FindAt(Lyrsf_CCtx& context, Lyrsf_Point point, bool output, Lyrsf_Point& found) const;
    // The first step in chart order that the squares of half-size 0, 2 and
    // 4 around `point` hit.
    static Lyrsf_CElt* FindJumpTarget(Lyrsf_CCtx& context, Lyrsf_Point point);
    void Insert(Lyrsf_CCtx& context, size_t chartSize);
    void DropLink();

    std::unique_ptr<Lyrsf_CLnk> m_pLink;
    Lyrsf_CElt* m_pStart = nullptr;
    int m_nStartMode = 0;
    int m_bJumpAllowed = 0;
};

// Places the elements taken from the clipboard; they stay for another paste.
class Lyrsf_CPAPaste : public Lyrsf_CPA {
public:
    using Lyrsf_CPA::Lyrsf_CPA;
    ~Lyrsf_CPAPaste() override;
    int OnMouseMove(Lyrsf_CCtx& context) override;
    int OnLButtonDown(Lyrsf_CCtx& context) override;
    int OnLButtonUp(Lyrsf_CCtx& context) override;
    void PaintFeedback(Lyrsf_CCtx& context, QPainter& painter) override;
    // Takes the elements over; the previous ones are destroyed.
    void SetElements(Lyrsf_CEltList& list);
    const Lyrsf_CEltList& GetElements() const { return m_list; }

private:
    Lyrsf_CEltList m_list;
};

// Zooms in by 20 on a left click, out by 20 on a right click, centred on
// the cell clicked.
class Lyrsf_CPAZoom : public Lyrsf_CPA {
public:
    using Lyrsf_CPA::Lyrsf_CPA;
    int OnMouseMove(Lyrsf_CCtx& context) override;
    int OnLButtonDown(Lyrsf_CCtx& context) override;
    int OnLButtonUp(Lyrsf_CCtx& context) override;
    int OnRButtonDown(Lyrsf_CCtx& context) override;
    int OnRButtonUp(Lyrsf_CCtx& context) override;
    void PaintFeedback(Lyrsf_CCtx& context, QPainter& painter) override;

private:
    QPoint m_centre;
};

// Places a copy of its template (steps, initial steps, transitions).
class Lyrsf_CPAS : public Lyrsf_CPA {
public:
    using Lyrsf_CPA::Lyrsf_CPA;
    int OnMouseMove(Lyrsf_CCtx& context) override;
    int OnLButtonDown(Lyrsf_CCtx& context) override;
    int OnLButtonUp(Lyrsf_CCtx& context) override;
    void PaintFeedback(Lyrsf_CCtx& context, QPainter& painter) override;
    // The first element of the list becomes the template, the others are
    // destroyed; the list is left empty.
    virtual void SetTemplate(Lyrsf_CEltList& list, int cursor);
    // The template, kept as a copy.
    Lyrsf_CElt* TakeTemplate();
    // The template, or null with "Error Elt not initialized".
    Lyrsf_CElt* GetTemplate(Lyrsf_CCtx& context) const;
    int GetToolCursor() const { return m_nToolCursor; }

protected:
    // Steps 1 and 2 of a release: false when cancelled; else the ghost is
    // removed and the template placed at the snapped corner `corner`.
    bool BeginRelease(Lyrsf_CCtx& context, Lyrsf_Point& corner);
    // Inserts a copy of `element` with an undo record.
    void InsertCopy(Lyrsf_CCtx& context, Lyrsf_CElt* element);

    std::unique_ptr<Lyrsf_CElt> m_pTemplate;
    int m_nToolCursor = CURSOR_IDLE;
    Lyrsf_Point m_displacement{0, 0};
};

// A divergence or a convergence; in the first cell column, or where the
// plain form does not fit, the form aligned on its first branch.
class Lyrsf_CPABranch : public Lyrsf_CPAS {
public:
    Lyrsf_CPABranch(Lyrsf_IPAView& view, bool convergence) : Lyrsf_CPAS(view), m_bConvergence(convergence) {}
    int OnLButtonUp(Lyrsf_CCtx& context) override;
    void SetTemplate(Lyrsf_CEltList& list, int cursor) override;
    const Lyrsf_CElt* GetAlternative() const { return m_pAlternative.get(); }

private:
    bool m_bConvergence;
    std::unique_ptr<Lyrsf_CElt> m_pAlternative;
};
using Lyrsf_CPADIV = Lyrsf_CPABranch;
using Lyrsf_CPACnv = Lyrsf_CPABranch;

// A jump to a step chosen by name.
class Lyrsf_CPAJmp : public Lyrsf_CPAS {
public:
    explicit Lyrsf_CPAJmp(Lyrsf_IPAView& view);
    int OnLButtonUp(Lyrsf_CCtx& context) override;

private:
    void NewTemplate();
};
