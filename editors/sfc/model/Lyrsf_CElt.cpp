/*
 * Gives chart elements their common behaviour and adds what steps and transitions need on top.
 * Elements are joined by position: one looks for a free end near its own input or output and is
 * then linked directly or through a new link element. Writing the chart as text starts at a step
 * or transition, and the connecting elements between them pass the request for names on until a
 * step answers. Name editing runs from BeginEdit to EndEdit, with the context remembering the
 * edited element. Writing a step also changes its action cells for a while, so its associations
 * must be written before its actions.
 */
#include "editors/sfc/model/Lyrsf_CElt.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "editors/sfc/model/Lyrsf_CCtx.h"
#include "editors/sfc/model/Lyrsf_CDivConv.h"
#include "editors/sfc/model/Lyrsf_CLnk.h"
#include "editors/sfc/model/Lyrsf_CTextHelpers.h"
#include "editors/sfc/model/Lyrsf_CUndoRedo.h"
#include "editors/sfc/model/Lyrsf_Ostream.h"
#include "shared/editor/Lyrsf_Filter.h"

namespace {

constexpr int32_t W = Lyrsf_CCtx::CELL_WIDTH;
constexpr int32_t H = Lyrsf_CCtx::CELL_HEIGHT;

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold for non-ASCII letters.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool Has(const Lyrsf_CStringList& list, const std::string& s) { return list.Has(s); }

// "name (* comment *)": the name part before "(*" (trailing blanks cut) and
// the comment between the delimiters (trimmed); false without a comment.
bool SplitComment(const std::string& cell, std::string& name, std::string& comment) {
    // The closing mark is searched behind the opening one, so "(*)" does not close itself and
    // counts as no comment. On false, name and comment keep what the caller put in.
    const auto open = cell.find("(*");
    const auto close = open == std::string::npos ? open : cell.find("*)", open + 2);
    if (close == std::string::npos) return false;
    name = lyrsf::TrimRight(cell.substr(0, open));
    comment = lyrsf::Trim(cell.substr(open + 2, close - open - 2));
    return true;
}

}  // namespace

// ------------------------------------------------------------------ base

int Lyrsf_CElt::ShowsHandles(Lyrsf_CCtx& context) {
    if (context.GetHandlesOnAll()) return 1;
    // Links do not count: one step selected together with its links still shows handles, while two
    // steps, or links alone, do not. The answer is the same whichever element is asked.
    int notLinks = 0;
    for (Lyrsf_CElt* e : context.GetSelection())
        if (e->GetKind() != KIND_LINK) ++notLinks;
    return notLinks == 1 ? 1 : 0;
}

// Follows the first successor down the chain and appends the elements of the given kind. A
// divergence met on the way takes over with its own version, as it has several ways down; a
// divergence that is itself the start is walked like any other element. Meeting an element of the
// kind that is already listed ends the walk, which stops a chain leading back to it.
void Lyrsf_CElt::CollectDownward(int32_t kind, Lyrsf_CEltList& list) {
    // Iterative: a long chain must not deepen the stack.
    for (Lyrsf_CElt* e = this; e; e = e->FirstNext()) {
        if (e != this && (e->GetKind() == KIND_OR_DIV || e->GetKind() == KIND_AND_DIV)) {
            e->CollectDownward(kind, list);
            return;
        }
        if (e->GetKind() == kind) {
            if (Lyrsf_ListHas(list, e)) return;
            list.push_back(e);
        }
    }
}

void Lyrsf_CElt::CollectAttachedLinks(Lyrsf_CEltList& list) {
    if (Lyrsf_CElt* next = FirstNext(); next && next->IsDegenerateLink(this)) list.push_back(next);
    if (Lyrsf_CElt* prev = FirstPrevious(); prev && prev->IsDegenerateLink(this)) list.push_back(prev);
}

// Key 38 goes to the predecessor and 40 to the successor. For 37 and 39 the neighbour above is
// asked for a sideways neighbour first, then the one below. If neither knows one, the selection
// falls back to the successor, and without a successor to the predecessor. Other keys are ignored.
void Lyrsf_CElt::OnArrowKey(int32_t key, Lyrsf_CCtx& context) {
    Lyrsf_CElt* target = nullptr;
    Lyrsf_CElt* prev = FirstPrevious();
    Lyrsf_CElt* next = FirstNext();
    if (key == 38) target = prev;
    else if (key == 40) target = next;
    else if (key == 37 || key == 39) {
        if (prev) target = prev->GetSideNeighbour(key, this);
        if (!target && next) {
            target = next->GetSideNeighbour(key, this);
            if (!target) target = next;
        }
        if (!target) target = prev;
    } else {
        return;
    }
    if (target) context.SelectAndDraw(target);
}

void Lyrsf_CElt::RerouteLinks(Lyrsf_CCtx& context) {
    for (Lyrsf_CNode* n : GetPreviousList()) Of(n)->Reroute(context);
    for (Lyrsf_CNode* n : GetNextList()) Of(n)->Reroute(context);
}

void Lyrsf_CElt::ConnectFrom(Lyrsf_Point, Lyrsf_CCtx&, Lyrsf_CElt*) {}

// Equal corners make an empty rectangle, which HitTest takes as a point.
int32_t Lyrsf_CElt::HitCode(int32_t x, int32_t y) {
    return HitTest({x, y, x, y}) ? HIT_INSIDE : HIT_OUTSIDE;
}

// The two lists run in parallel: clones[i] is the copy of sources[i]. Only neighbours that were
// copied too are linked, so with a step copied without the transition below it, the copy's output
// stays free. This sets the copy's own side only; the neighbour's copy gets its side when
// RelinkClone runs for that neighbour.
void Lyrsf_CElt::RelinkClone(const Lyrsf_CEltList& sources, const Lyrsf_CEltList& clones) {
    const auto at = [&](const Lyrsf_CElt* e) -> Lyrsf_CElt* {
        const auto it = std::find(sources.begin(), sources.end(), e);
        return it == sources.end() ? nullptr : clones[size_t(it - sources.begin())];
    };
    Lyrsf_CElt* clone = at(this);
    if (!clone) return;
    if (Lyrsf_CElt* p = at(FirstPrevious())) clone->AddPrevious(p);
    if (Lyrsf_CElt* n = at(FirstNext())) clone->AddNext(n);
}

// The input is checked first, so a neighbour attached on both sides yields the input point. For an
// element that is no neighbour the result is 0 and the point stays untouched.
int Lyrsf_CElt::GetConnectionPoint(const Lyrsf_CElt* neighbour, Lyrsf_Point& point) const {
    if (HasPrevious(neighbour)) {
        point = {m_nX + 8, m_nY + 1};
        return 1;
    }
    if (HasNext(neighbour)) {
        point = {m_nX + 8, m_nY + 11};
        return 1;
    }
    return 0;
}

// The left edge reaches one unit beyond the element, but not past the chart's edge: x = 10 gives
// 9, while x = 0 stays 0.
void Lyrsf_CElt::GetExtent(Lyrsf_Rect& rect, Lyrsf_CCtx*) const {
    rect = {m_nX <= 0 ? m_nX : m_nX - 1, m_nY + 1, m_nX + 3 * W - 1, m_nY + H - 1};
}

// With a single input and output the point does not matter. Elements with branch points override
// these to place the neighbour by position.
void Lyrsf_CElt::AddNextAt(Lyrsf_CElt* element, int32_t, int32_t) { AddNext(element); }
void Lyrsf_CElt::AddPreviousAt(Lyrsf_CElt* element, int32_t, int32_t) { AddPrevious(element); }

int Lyrsf_CElt::AutoConnect(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) {
    ConnectInputs(elements, context);
    return ConnectOutputs(elements, context);
}

// By default an element offers no free end, so FindOffering passes over it.
int Lyrsf_CElt::FindOutputNear(Lyrsf_Point, Lyrsf_Point&, int32_t, Lyrsf_CCtx&) { return 0; }
int Lyrsf_CElt::FindInputNear(Lyrsf_Point, Lyrsf_Point&, int32_t, Lyrsf_CCtx&) { return 0; }

// The first element in list order that offers a matching end wins, even if a later one lies
// nearer. The kind is that of the element asking, so the candidate can refuse it. A candidate may
// write its point into found and still be too far away; found therefore counts only when the
// result is not null.
Lyrsf_CElt* Lyrsf_CElt::FindOffering(const Lyrsf_CEltList& elements, const Lyrsf_CElt* self,
                                     Lyrsf_Point point, int32_t kind, bool output, Lyrsf_Point& found,
                                     Lyrsf_CCtx& context) {
    for (Lyrsf_CElt* e : elements) {
        if (e == self) continue;
        if (output ? e->FindOutputNear(point, found, kind, context) : e->FindInputNear(point, found, kind, context))
            return e;
    }
    return nullptr;
}

// A direct join enters both elements as each other's neighbour. The box elements ask for it when
// the partner is itself a link, since a link needs no second link in between. Otherwise a new link
// spans the two points, and its route is computed before the context gets it.
void Lyrsf_CElt::JoinElements(Lyrsf_CElt* upper, Lyrsf_Point upperPoint, Lyrsf_CElt* lower,
                              Lyrsf_Point lowerPoint, bool direct, Lyrsf_Point at, Lyrsf_CCtx& context) {
    if (direct) {
        upper->AddNextAt(lower, at.x, at.y);
        lower->AddPreviousAt(upper, at.x, at.y);
        return;
    }
    auto* link = new Lyrsf_CLnk(upper, upperPoint, lower, lowerPoint);
    link->RecomputeRoute(context);
    context.AddElement(link);
}

std::vector<Lyrsf_CElt*> Lyrsf_CElt::NameSuccessors() const {
    std::vector<Lyrsf_CElt*> next;
    for (Lyrsf_CNode* n : GetNextList()) next.push_back(Of(n));
    return next;
}

std::vector<Lyrsf_CElt*> Lyrsf_CElt::NamePredecessors() const {
    std::vector<Lyrsf_CElt*> prev;
    for (Lyrsf_CNode* n : GetPreviousList()) prev.push_back(Of(n));
    return prev;
}

// Steps and transitions end a name list, so only the elements between them can form a circle that
// matters here. Both directions are walked because divergences and convergences override just one
// of the two neighbour lists.
bool Lyrsf_CElt::NamesGoRound(const Lyrsf_CEltList& elements) {
    const auto ends = [](const Lyrsf_CElt* e) {
        return e->GetKind() == KIND_STEP || e->GetKind() == KIND_TRANSITION;
    };
    // Depth first in each direction, without recursion: an element met
    // again while it is still on the way is a circle.
    for (const bool successors : {true, false}) {
        enum { kNew, kOnWay, kDone };
        std::unordered_map<const Lyrsf_CElt*, int> state;
        std::vector<std::pair<const Lyrsf_CElt*, std::vector<Lyrsf_CElt*>>> way;
        for (const Lyrsf_CElt* start : elements) {
            // Marking the start before its neighbours are visited lets a way leading straight back
            // to it be found.
            if (ends(start) || state[start] != kNew) continue;
            state[start] = kOnWay;
            way.emplace_back(start, successors ? start->NameSuccessors() : start->NamePredecessors());
            while (!way.empty()) {
                // This reference points into the stack vector, which emplace_back below may move.
                // So the next element is taken out first, and the reference is not used after the
                // push.
                std::vector<Lyrsf_CElt*>& left = way.back().second;
                if (left.empty()) {
                    state[way.back().first] = kDone;
                    way.pop_back();
                    continue;
                }
                const Lyrsf_CElt* e = left.back();
                left.pop_back();
                if (!e || ends(e)) continue;
                int& s = state[e];
                if (s == kOnWay) return true;
                // A finished element reached a second time is only a place where branches meet
                // again, not a circle.
                if (s == kDone) continue;
                s = kOnWay;
                way.emplace_back(e, successors ? e->NameSuccessors() : e->NamePredecessors());
            }
        }
    }
    return false;
}

// Each part writes into a string of its own first, so that parts without a name leave no stray
// comma. Two steps S1 and S2 give "S1  , S2 ", and with wrap "( S1  , S2  ) "; a single name is
// not wrapped. When nothing was named, the stream stays untouched and the result is 0.
int Lyrsf_CElt::WriteJoined(const Lyrsf_CElt* self, const std::vector<Lyrsf_CElt*>& parts,
                            const Lyrsf_CEltList& elements, CLyrsfCOstream& stream, bool successors,
                            bool wrap) {
    // The elements one name list has gone through: each is walked once, so
    // that branches meeting again are not walked (and named) once per way,
    // and connections that go round (the reader refuses them) end.
    // A list's first element starts it; the others were met by the caller.
    thread_local std::unordered_set<const Lyrsf_CElt*> met;
    thread_local int depth = 0;
    // Only the outermost call starts a new set. The calls nested through Write...Names share it,
    // which is how an element met in one branch is known in the next.
    if (depth == 0) {
        met.clear();
        met.insert(self);
    }
    // The destructor lowers the depth on every way out, an exception included. If the depth stayed
    // above zero, the next list would start with the old set and leave out elements already in it.
    struct Nested {
        Nested() { ++depth; }
        ~Nested() {
            if (--depth == 0) met.clear();
        }
    } nested;
    std::vector<std::string> written;
    for (Lyrsf_CElt* e : parts) {
        // The insert both tests and marks, so an element that occurs twice in parts is also
        // written once.
        if (!e || !met.insert(e).second) continue;
        std::string text;
        CLyrsfStringOstream s(&text);
        if (successors) e->WriteSuccessorNames(elements, s);
        else e->WritePredecessorNames(elements, s);
        if (!text.empty()) written.push_back(text);
    }
    if (written.empty()) return 0;
    std::string joined;
    for (size_t i = 0; i < written.size(); ++i) joined += (i ? " , " : "") + written[i];
    if (wrap && written.size() > 1) joined = "( " + joined + " ) ";
    stream.Write(joined);
    return 1;
}

int Lyrsf_CElt::WriteSuccessorNames(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream) {
    return WriteJoined(this, NameSuccessors(), elements, stream, true, false);
}

int Lyrsf_CElt::WritePredecessorNames(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream) {
    return WriteJoined(this, NamePredecessors(), elements, stream, false, false);
}

void Lyrsf_CElt::WriteInfo(const Lyrsf_CEltList&, CLyrsfCOstream&, Lyrsf_CStringList&,
                           Lyrsf_CStringList&) {}

// Tests a small spot near the upper left corner instead of the whole cell, so a rectangle that
// touches only the right part of the element does not count.
int Lyrsf_CElt::IntersectsRect(const Lyrsf_Rect& rect) {
    return Lyrsf_Rect{m_nX + 2, m_nY + 2, m_nX + 3, m_nY + 4}.Intersects(rect) ? 1 : 0;
}

// Also stores the size in the element, which CopyBaseTo passes on to copies. Without a context the
// standard cell size applies.
int Lyrsf_CElt::GetRect(Lyrsf_Rect& rect, Lyrsf_CCtx* context) {
    const Lyrsf_Point cell = context ? context->GetCellSize() : Lyrsf_Point{W, H};
    m_nWidth = 3 * cell.x;
    m_nHeight = cell.y;
    rect = {m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight};
    return 1;
}

// Copies position and size only. Neighbours are left out on purpose of the caller: a copy stays
// unlinked until RelinkClone runs.
void Lyrsf_CElt::CopyBaseTo(Lyrsf_CElt& copy) const {
    copy.m_nX = m_nX;
    copy.m_nY = m_nY;
    copy.m_nWidth = m_nWidth;
    copy.m_nHeight = m_nHeight;
}

std::unique_ptr<Lyrsf_CElt> Lyrsf_CElt::Clone() const {
    auto copy = std::make_unique<Lyrsf_CElt>();
    CopyBaseTo(*copy);
    return copy;
}

void Lyrsf_CElt::Draw(Lyrsf_CCtx& context) {
    const int selected = context.IsSelected(this);
    context.DrawBox(m_nX, m_nY, m_nX + W, m_nY + H, selected, 1);
    context.DrawBox(m_nX + W, m_nY, m_nX + 3 * W, m_nY + H, selected, 1);
}

// An empty rectangle is taken as a click at its left top corner, any other as an area that needs
// only to touch the hit rectangle. Elements without a hit rectangle are never hit.
int Lyrsf_CElt::HitTest(const Lyrsf_Rect& rect) {
    Lyrsf_Rect hit;
    if (!GetHitRect(hit)) return 0;
    if (rect.IsEmpty()) return hit.Contains({rect.left, rect.top}) ? 1 : 0;
    return hit.Intersects(rect) ? 1 : 0;
}

// ------------------------------------------------------------------ steps and transitions

int Lyrsf_CBoxElt::GetHitRect(Lyrsf_Rect& rect) const {
    // The rectangle begins below the input at y + 1 and ends above the output at y + 11, so a
    // click on a connection point does not hit the box.
    rect = {m_nX + 2, m_nY + 2, m_nX + 46, m_nY + 10};
    return 1;
}

// Offers the output only while it is free and the kind may stand below. The point is written
// before the distance is checked, so callers must go by the result.
int Lyrsf_CBoxElt::FindOutputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindBelow,
                                  Lyrsf_CCtx& context) {
    if (!HasNoNext() || !AcceptsBelow(kindBelow)) return 0;
    out = OutputPoint();
    return context.IsNear(out, point);
}

int Lyrsf_CBoxElt::FindInputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindAbove,
                                 Lyrsf_CCtx& context) {
    if (!HasNoPrevious() || !AcceptsAbove(kindAbove)) return 0;
    out = InputPoint();
    return context.IsNear(out, point);
}

// Looks for an element whose free output lies near this input. For a step below a transition, the
// transition is asked whether it accepts KIND_STEP below; if so, a new link joins the two. If the
// element found is a link, it is attached directly at its own end q.
int Lyrsf_CBoxElt::ConnectInputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) {
    if (!HasNoPrevious()) return 0;
    const Lyrsf_Point p = InputPoint();
    Lyrsf_Point q;
    Lyrsf_CElt* e = FindOffering(elements, this, p, GetKind(), true, q, context);
    if (!e) return 0;
    JoinElements(e, q, this, p, e->GetKind() == KIND_LINK, q, context);
    return 1;
}

// The mirror of ConnectInputs: this element is now the upper one, and the others are asked for
// free inputs.
int Lyrsf_CBoxElt::ConnectOutputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) {
    if (!HasNoNext()) return 0;
    const Lyrsf_Point p = OutputPoint();
    Lyrsf_Point q;
    Lyrsf_CElt* e = FindOffering(elements, this, p, GetKind(), false, q, context);
    if (!e) return 0;
    JoinElements(this, p, e, q, e->GetKind() == KIND_LINK, q, context);
    return 1;
}

// A running edit is closed first, so that the typed name goes to this element before the selection
// moves on.
void Lyrsf_CBoxElt::OnArrowKey(int32_t key, Lyrsf_CCtx& context) {
    if (context.GetEditedElement() == this) EndEdit(context);
    Lyrsf_CElt::OnArrowKey(key, context);
}

void Lyrsf_CBoxElt::PlaceEditBox(Lyrsf_CCtx& context) {
    context.Host().MoveEditBox(context.LogicalToWindow(NameRect(context)));
}

void Lyrsf_CBoxElt::BeginEdit(Lyrsf_CCtx& context, const Lyrsf_Point* point) {
    Lyrsf_Point p;
    if (point) p = *point;
    else context.DeviceToLogical(p);
    // The name area is tested before the code area, and the order matters for steps: while the
    // code window is hidden both areas are the same wide box, so a click there edits the name.
    const Lyrsf_Rect name = NameRect(context);
    if (name.Contains(p)) {
        context.SetEditedElement(this);
        context.Host().ShowEditBox(context.LogicalToWindow(name), EditText());
    } else if (CodeRect().Contains(p) && ActivatesCode()) {
        context.Host().ActivateCodeWindow(this);
    }
}

void Lyrsf_CBoxElt::EndEdit(Lyrsf_CCtx& context) {
    Lyrsf_ICtxHost& host = context.Host();
    host.SetFocusToView();
    if (host.IsEditBoxEnabled()) {
        const std::string text = host.GetEditBoxText();
        if (AcceptName(text, context)) {
            // The undo entry is added while the element still has its old name; after SetName the
            // old name would be gone.
            if (Lyrsf_CUndoRedo* undo = host.GetUndoRedo()) undo->Add(&context, Lyrsf_CCommand::KIND_RENAME, {this});
            host.SetViewModified();
            SetName(text);
            host.RedrawElement(this);
            if (GetKind() == KIND_TRANSITION) host.InvalidateView();
        }
    }
    // Reached with a refused name as well: the box closes, the edit ends and the element keeps its
    // old name.
    host.HideEditBox();
    context.SetEditedElement(nullptr);
}

// ------------------------------------------------------------------ steps

bool Lyrsf_CStep::AcceptName(const std::string& text, Lyrsf_CCtx& context) {
    Lyrsf_ICtxHost& host = context.Host();
    if (text.empty()) {
        host.ShowMessage("The name is empty!");
        return false;
    }
    // Zero means the name is accepted; any other number selects the message to show.
    if (const int number = host.CheckName(text)) {
        host.ShowMessage(host.MessageText(number));
        context.RecordLeftUp();
        return false;
    }
    return true;
}

Lyrsf_Rect Lyrsf_CStep::NameRect(const Lyrsf_CCtx& context) const {
    // With the code window over the wide box the name is edited in the square, where Draw shows it
    // when zoomed in.
    if (context.Host().IsCodeWindowVisible(this)) return {m_nX + 2, m_nY + 2, m_nX + W - 2, m_nY + H - 2};
    return CodeRect();
}

Lyrsf_Rect Lyrsf_CStep::CodeRect() const { return {m_nX + W + 2, m_nY + 2, m_nX + 3 * W - 2, m_nY + H - 2}; }

Lyrsf_CStep::Lyrsf_CStep(int32_t functionBlock)
    : m_param(functionBlock), m_nFunctionBlock(functionBlock) {}

// A step is missing here, so two steps cannot follow each other directly. An OR divergence is
// missing too, because its branches begin with transitions.
bool Lyrsf_CStep::AcceptsAbove(int32_t kind) const {
    return kind == KIND_AND_DIV || kind == KIND_OR_CONV || kind == KIND_TRANSITION ||
           kind == KIND_LINK;
}
bool Lyrsf_CStep::AcceptsBelow(int32_t kind) const {
    return kind == KIND_TRANSITION || kind == KIND_LINK || kind == KIND_AND_CONV;
}

// Attaches one more incoming element. A free input takes an ordinary element directly, and an OR
// convergence already above the step takes over the work. Otherwise a convergence in its hidden
// connect form is put in between: with transition T above step S and a new link L, the result is T
// and L into the convergence and the convergence into S. A jump gets the convergence even when the
// input is free.
void Lyrsf_CStep::ConnectFrom(Lyrsf_Point, Lyrsf_CCtx& context, Lyrsf_CElt* element) {
    const Lyrsf_Point p = InputPoint();
    const bool jump = element->GetKind() == KIND_LINK && element->GetType() == 1;
    Lyrsf_CElt* first = FirstPrevious();
    if (!first && !jump) {
        element->AddNextAt(this, p.x, p.y);
        AddPreviousAt(element, p.x, p.y);
        return;
    }
    if (first && first->GetKind() == KIND_OR_CONV) {
        first->ConnectFrom(p, context, element);
        return;
    }
    auto* conv = new Lyrsf_CConv();
    conv->SetTypeCode(Lyrsf_CConv::TYPE_CONNECT);
    conv->MoveTo(p);
    conv->AddNext(this);
    if (first) {
        // Both ends of the old connection are turned to the convergence before it takes the former
        // predecessor as an input. Leaving one out would let the two sides disagree about who is
        // whose neighbour.
        ReplacePrevious(conv, first);
        first->ReplaceNext(conv, this);
        conv->AddPreviousAt(first, p.x, p.y);
    } else {
        AddPrevious(conv);
    }
    conv->AddPreviousAt(element, p.x, p.y);
    element->AddNextAt(conv, p.x, p.y);
    context.AddElement(conv);
}

// This is where the walk through connecting elements ends. A step outside the given elements
// writes nothing, so the text names no step beyond the given list.
int Lyrsf_CStep::WriteSuccessorNames(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream) {
    if (!Lyrsf_ListHas(elements, this)) return 0;
    stream.Write(m_strName + " ");
    return 1;
}

int Lyrsf_CStep::WritePredecessorNames(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream) {
    return WriteSuccessorNames(elements, stream);
}

void Lyrsf_CStep::WriteInfo(const Lyrsf_CEltList&, CLyrsfCOstream& stream,
                            Lyrsf_CStringList& childNames, Lyrsf_CStringList& actionNames) {
    stream.Write(m_nInitial ? "INITIAL_STEP " : "STEP ").Write(m_strName).Write(" : \r\n");
    // Must come before WriteActions: it stores made-up names for nameless actions in the cells,
    // and WriteActions reads the cells again.
    WriteAssociations(stream, actionNames, m_strName);
    stream.Write("\r\n#info= COORD\r\n")
        .Write(lyrsf::Coord("[ %d , %d ]\r\n", m_nX, m_nY))
        .Write("#end_info\r\n" + m_strKeptBlocks + "\r\nEND_STEP\r\n");
    WriteActions(stream, childNames);
}

void Lyrsf_CStep::WriteAssociations(CLyrsfCOstream& stream, Lyrsf_CStringList& actionNames,
                                    const std::string& stepName) {
    // Blocks lie on the odd rows, so three blocks are rows 1, 3 and 5, and no block gives no pass
    // at all. The other loops over the actions count the same way.
    for (int32_t row = 1; row <= 2 * m_param.GetBlockCount() - 1; row += 2) {
        const std::string cell = m_param.GetBlockName(row);
        std::string name = cell;
        std::string comment;
        const bool hasComment = SplitComment(cell, name, comment);
        std::string text = cell;
        // An action without a name gets one made from step and row: row 3 of step S1 becomes
        // "_S1_3", and if that is taken "_S1_3_1", then "_S1_3_2". A cell "(* x *)" turns into
        // "_S1_3 (*x*)". The name goes into actionNames, so that later actions cannot get it as
        // well, and into the cell, so that the ACTION block carries the same name as the
        // association.
        if (lyrsf::Trim(name).empty()) {
            char buffer[300];
            std::snprintf(buffer, sizeof buffer, "_%s_%d", stepName.c_str(), row);
            std::string made = buffer;
            for (int k = 1; Has(actionNames, made); ++k) {
                std::snprintf(buffer, sizeof buffer, "_%s_%d_%d", stepName.c_str(), row, k);
                made = buffer;
            }
            actionNames.push_back(made);
            text = hasComment ? made + " (*" + comment + "*)" : made;
            m_param.SetBlockName(text, row);
        } else if (hasComment) {
            // Brings the comment into one form: "Go (* start *)" is stored as "Go (*start*)".
            text = name + " (*" + comment + "*)";
            m_param.SetBlockName(text, row);
        }
        const std::string leading = Lyrsf_CFilter::GetLeadingName(text);
        if (leading.empty()) continue;
        stream.Write(leading + " ( " + m_param.GetQualifier(row) + "  );\r\n");
    }
}

void Lyrsf_CStep::WriteActions(CLyrsfCOstream& stream, Lyrsf_CStringList& childNames) {
    for (int32_t row = 1; row <= 2 * m_param.GetBlockCount() - 1; row += 2) {
        const std::string cell = m_param.GetBlockName(row);
        const std::string language = m_param.GetLanguage(row);
        const std::string leading = Lyrsf_CFilter::GetLeadingName(cell);
        if (leading.empty()) continue;
        // A child chart used by several steps is written once. Its name enters childNames below
        // when its SFC block is written, and later rows naming it are skipped.
        if (language == "SFC Child" && Has(childNames, leading)) continue;
        const std::string code = m_param.GetCode(row);
        stream.Write("ACTION " + leading + " :\r\n");
        // The block holds the whole cell, name included, and is written only when the cell has
        // more than the leading name.
        if (cell != leading) stream.Write("#info= COMMENT\r\n" + cell + "\r\n#end_info\r\n");
        const std::string word = m_param.GetLanguageWord(row);
        if (word == "SFC") childNames.push_back(leading);
        if (language != "LD" || m_param.IsReadDiagram(row)) {
            stream.Write("#info= " + word + "\r\n" + lyrsf::WithLineEnd(code) + "#end_info\r\n");
        } else if (code.empty()) {
            stream.Write("#info= RVL\r\n\r\n#end_info\r\n");
        } else if (code[0] == '#') {
            // Code that starts with '#' brings its own block marks and must not be wrapped in a
            // second block.
            stream.Write(code);
        } else {
            // Rungs read without their id block end with one line end, as
            // they were read: no empty line grows before "#end_info".
            stream.Write("#info= RVL\r\n" + lyrsf::WithLineEnd(code) + "#end_info\r\n");
        }
        stream.Write(m_param.GetKeptText(row));
        stream.Write("END_ACTION\r\n");
        if (cell[0] == '_') {
            // Made-up names live only in the text.
            const auto open = cell.find("(*");
            // The comment goes back with its delimiters: "_S1_3 (*x*)" becomes "(*x*)" again, so
            // the next writing finds an empty name and makes one anew. Without a comment the cell
            // becomes empty.
            const auto close = open == std::string::npos ? open : cell.find("*)", open + 2);
            m_param.SetBlockName(
                close == std::string::npos ? "" : lyrsf::Trim(cell.substr(open, close + 2 - open)),
                row);
        }
    }
}

void Lyrsf_CStep::AddActionRow(const std::string& nameCell, int32_t language,
                               const std::string& code, const std::string& qualifier) {
    m_param.AddBlockByLanguageCode(nameCell, language, code, qualifier);
}

// Takes only the rows in LD, IL or ST, with the names in the case they were typed.
void Lyrsf_CStep::CollectOwnActionNames(Lyrsf_CStringList& list) const {
    for (int32_t row = 1; row <= 2 * m_param.GetBlockCount() - 1; row += 2) {
        const std::string language = m_param.GetLanguage(row);
        if (language != "LD" && language != "IL" && language != "ST") continue;
        const std::string leading = Lyrsf_CFilter::GetLeadingName(m_param.GetBlockName(row));
        if (!leading.empty()) list.push_back(leading);
    }
}

// Takes rows of any language, in upper case, the form RenumberActionNames compares with.
void Lyrsf_CStep::CollectActionNames(Lyrsf_CStringList& list) const {
    for (int32_t row = 1; row <= 2 * m_param.GetBlockCount() - 1; row += 2) {
        const std::string cell = m_param.GetBlockName(row);
        if (!cell.empty()) list.push_back(Lyrsf_CFilter::GetLeadingName(Upper(cell)));
    }
}

// Gives the actions names that are not yet in use and adds them to the list. With "A" in use, a
// pasted "a" becomes "A1" and the next one "A2". Rows in "Boo" or "SFC Child" and empty cells keep
// what they have.
void Lyrsf_CStep::RenumberActionNames(Lyrsf_CStringList& used) {
    for (int32_t row = 1; row <= 2 * m_param.GetBlockCount() - 1; row += 2) {
        const std::string language = m_param.GetLanguage(row);
        const std::string cell = m_param.GetBlockName(row);
        if (language == "Boo" || language == "SFC Child" || cell.empty()) continue;
        std::string name;
        std::string comment;
        Lyrsf_CFilter::SplitNameComment(cell, name, comment);
        if (name.empty()) name = Lyrsf_CFilter::GetLeadingName(cell);
        name = Upper(name);
        // The used names are kept upper case, as the chart's own are
        // collected: a name kept as typed would not be found again, and two
        // pasted actions "a" would keep one name.
        std::string written = name;
        if (Has(used, name)) {
            int k = 1;
            while (Has(used, name + std::to_string(k))) ++k;
            written = name + std::to_string(k);
            // The cell is rewritten only on a clash; a name that was free stays in the cell as
            // typed, though the list holds it in upper case.
            m_param.SetBlockName(written + " " + comment, row);
        }
        used.push_back(written);
    }
}

// The rows are appended in order, so each action keeps its row number. The step's name, break mark
// and neighbours are not carried over.
std::unique_ptr<Lyrsf_CElt> Lyrsf_CStep::Clone() const {
    auto copy = std::make_unique<Lyrsf_CStep>(m_nFunctionBlock);
    CopyBaseTo(*copy);
    copy->m_nInitial = m_nInitial;
    copy->m_strKeptBlocks = m_strKeptBlocks;
    for (int32_t row = 1; row <= 2 * m_param.GetBlockCount() - 1; row += 2)
        copy->m_param.AddBlockLike(m_param, row, m_param.GetBlockName(row), m_param.GetCode(row),
                                   m_param.GetQualifier(row));
    return copy;
}

void Lyrsf_CStep::Draw(Lyrsf_CCtx& context) {
    const int selected = context.IsSelected(this);
    // Moving the edit box on each drawing keeps it over the step when the view or the zoom has
    // changed.
    if (selected && context.GetEditedElement() == this && context.Host().IsEditBoxEnabled()) PlaceEditBox(context);
    const int32_t x = m_nX;
    const int32_t y = m_nY;
    context.DrawBox(x + 2, y + 2, x + W - 2, y + H - 2, selected, 1);
    if (m_nInitial) context.DrawBox(x + 3, y + 3, x + W - 3, y + H - 3, selected, 0);
    // The zoomed-in form starts at x scale 3 (3 * 6 = 18), as scale 2 gives only 12. Printing uses
    // the other form at any scale, since it has no code windows to show.
    const bool large = context.GetScale().x * 6 >= 17 && !context.IsPrintMode();
    // An active step writes its name over the disc here. The zoomed-in case below leaves it out in
    // turn, so that the square does not get the name twice.
    if (context.IsActive(this)) {
        context.DrawDisc(x + 2, y + 2, x + W - 2, y + H - 2);
        if ((W - 4) * context.GetScale().x > 17)
            context.DrawTextInRect(m_strName, {x + 2, y + 2, x + W - 2, y + H - 2},
                                   Lyrsf_CDraw::ALIGN_CENTRE);
    }
    if (!context.IsXorMode() && context.HasBreakpoint(this) && m_nMark)
        context.DrawBreakMark(x + 2, y + 2, x + W - 2, y + H - 2, m_nMark);
    context.DrawBox(x + W + 2, y + 2, x + 3 * W - 2, y + H - 2, selected, 1);
    if (!context.IsXorMode()) {
        // Zoomed out the name stands in the wide box; zoomed in the box shows
        // the step's actions and the name moves into the square.
        context.Host().ShowCodeWindow(this, large, large ? context.LogicalToWindow(CodeRect()) : Lyrsf_Rect{});
        if (!large)
            context.DrawTextInRect(m_strName, {x + W + 2, y + 2, x + 3 * W - 2, y + H - 2},
                                   Lyrsf_CDraw::ALIGN_CENTRE);
        else if (!context.IsActive(this))
            context.DrawTextInRect(m_strName, {x + 2, y + 2, x + W - 2, y + H - 2},
                                   Lyrsf_CDraw::ALIGN_CENTRE);
    }
    // The connector between the two boxes and the short stubs at input and output, which close the
    // gap between the square and the cell's edge.
    context.DrawLine(x + W - 2, y + 6, x + W + 2, y + 6, selected);
    context.DrawLine(x + W / 2, y + 1, x + W / 2, y + 2, selected);
    context.DrawLine(x + W / 2, y + H - 1, x + W / 2, y + H - 2, selected);
}

// ------------------------------------------------------------------ transitions

namespace lyrsf_detail {
// One for the process: each library linking this code has its own copy of
// it, and the static of an inline function has one definition for all.
inline std::string& DefaultTransitionLanguage() {
    static std::string language;
    return language;
}
}  // namespace lyrsf_detail

// Returns the shared string itself, so an assignment through it changes the language for all
// transitions cloned afterwards.
std::string& Lyrsf_CTrs::DefaultLanguage() { return lyrsf_detail::DefaultTransitionLanguage(); }

// The step's rules with AND and OR exchanged: a transition can begin a branch of an OR divergence
// and follow an AND convergence.
bool Lyrsf_CTrs::AcceptsAbove(int32_t kind) const {
    return kind == KIND_OR_DIV || kind == KIND_AND_CONV || kind == KIND_STEP || kind == KIND_LINK;
}
bool Lyrsf_CTrs::AcceptsBelow(int32_t kind) const {
    return kind == KIND_AND_DIV || kind == KIND_OR_CONV || kind == KIND_STEP || kind == KIND_LINK;
}

// A transition keeps its name, comment and condition in row 1 alone; the cell may hold a comment
// behind the name, which is cut off here.
std::string Lyrsf_CTrs::GetName() const {
    return Lyrsf_CFilter::GetLeadingName(m_param.GetBlockName(1));
}

// Replaces the whole cell, so a comment survives only if the given text contains it.
void Lyrsf_CTrs::SetName(const std::string& name) { m_param.SetBlockName(name, 1); }

void Lyrsf_CTrs::AddCodeRow(const std::string& nameCell, int32_t language, const std::string& code) {
    m_param.AddBlockByLanguageCode(nameCell, language, code, "");
}

// Ends without a line break after "#end_info"; WriteInfo adds it. Three cases are told apart: code
// under its own language word, ladder code without a block of its own, which is wrapped as RVL,
// and ladder code starting with '#', which is written as it stands.
void Lyrsf_CTrs::WriteCondition(CLyrsfCOstream& stream) {
    const std::string language = m_param.GetLanguage(1);
    // Inner lines of a condition get their CR as well, so that every line of
    // the text ends with CR LF.
    const std::string code = lyrsf::CrLf(m_param.GetCode(1));
    if (language != "LD" || m_param.IsReadDiagram(1)) {
        stream.Write("#info= " + m_param.GetLanguageWord(1) + "\r\n" + lyrsf::WithLineEnd(code) + "#end_info");
    } else if (code.empty() || code[0] != '#') {
        stream.Write("#info= RVL\r\n\r\n" + lyrsf::WithLineEnd(code) + "#end_info");
    } else {
        stream.Write("\r\n" + lyrsf::WithLineEnd(code));
    }
}

void Lyrsf_CTrs::WriteInfo(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream,
                           Lyrsf_CStringList&, Lyrsf_CStringList&) {
    stream.Write("TRANSITION " + GetName() + " \r\nFROM ");
    // The neighbours write the names themselves: a step answers with its own, while a connecting
    // element asks those behind it through WriteJoined.
    for (Lyrsf_CNode* n : GetPreviousList()) Of(n)->WritePredecessorNames(elements, stream);
    stream.Write("\r\nTO ");
    for (Lyrsf_CNode* n : GetNextList()) Of(n)->WriteSuccessorNames(elements, stream);
    stream.Write(":\r\n");
    WriteCondition(stream);
    stream.Write("\r\n" + m_param.GetKeptText(1));
    stream.Write("#info= COORD\r\n")
        .Write(lyrsf::Coord("[ %d , %d ]\r\n", m_nX, m_nY))
        .Write("#end_info\r\n");
    const std::string cell = GetNameCell();
    const auto open = cell.find("(*");
    const auto close = open == std::string::npos ? open : cell.find("*)", open + 2);
    // Only a complete comment gets a block, and it keeps its delimiters. The TRANSITION line has
    // the leading name alone, so without this block the comment would be lost from the text.
    if (close != std::string::npos)
        stream.Write("#info= COMMENT\r\n" + lyrsf::Trim(cell.substr(open, close + 2 - open)) +
                     "\r\n#end_info\r\n");
    stream.Write("\r\nEND_TRANSITION\r\n");
}

// The copy starts without a name. With no default language set, its row takes after the source
// row; otherwise the same code text is entered under the default language.
std::unique_ptr<Lyrsf_CElt> Lyrsf_CTrs::Clone() const {
    auto copy = std::make_unique<Lyrsf_CTrs>();
    CopyBaseTo(*copy);
    if (DefaultLanguage().empty())
        copy->m_param.AddBlockLike(m_param, 1, "", m_param.GetCode(1), "");
    else
        copy->m_param.AddBlock("", DefaultLanguage(), m_param.GetCode(1), "");
    return copy;
}

// Unlike a step's, this area does not depend on the code window: the left square always edits the
// name, and the wide box leads to the code.
Lyrsf_Rect Lyrsf_CTrs::NameRect(const Lyrsf_CCtx&) const {
    return {m_nX + 2, m_nY + 2, m_nX + W - 2, m_nY + H - 2};
}

Lyrsf_Rect Lyrsf_CTrs::CodeRect() const { return {m_nX + W + 1, m_nY + 1, m_nX + 3 * W - 3, m_nY + H - 1}; }

void Lyrsf_CTrs::DrawBreakMark(Lyrsf_CCtx& context, int32_t mark) {
    context.DrawBreakMark(m_nX + 2, m_nY + 2, m_nX + W - 2, m_nY + H - 2, mark);
}

void Lyrsf_CTrs::Draw(Lyrsf_CCtx& context) {
    const int selected = context.IsSelected(this);
    // As for a step, the edit box is moved along with the element on each drawing.
    if (selected && context.GetEditedElement() == this && context.Host().IsEditBoxEnabled()) PlaceEditBox(context);
    const int32_t x = m_nX;
    const int32_t y = m_nY;
    context.DrawLine(x + W / 2, y + 1, x + W / 2, y + H - 1, selected);
    context.DrawLine(x + W / 2 - 3, y + H / 2, x + W / 2 + 3, y + H / 2, selected);
    context.DrawLine(x + W - 2, y + H / 2, x + W + 2, y + H / 2, selected);
    context.DrawBox(x + W + 2, y + 2, x + 3 * W - 2, y + H - 2, selected, 1);
    // XOR drawing stops at the outline. Break mark, code window and name are left alone, so a
    // passing outline does not disturb the windows of the host.
    if (context.IsXorMode()) return;
    if (context.HasBreakpoint(this) && m_nMark) DrawBreakMark(context, m_nMark);
    // The same limit as for steps, so both kinds change their form at the same zoom.
    const bool large = context.GetScale().x * 6 >= 17 && !context.IsPrintMode();
    context.Host().ShowCodeWindow(
        this, large, large ? context.LogicalToWindow({x + W + 2, y + 2, x + 3 * W - 2, y + H - 2}) : Lyrsf_Rect{});
    if (!large)
        context.DrawTextInRect(GetName(), {x + W + 2, y + 2, x + 3 * W - 2, y + H - 2},
                               Lyrsf_CDraw::ALIGN_CENTRE);
    else
        // In the lower half of the cell, below the bar.
        context.DrawTextInRect(GetName(), {x + W / 2 + 1, y + H / 2, x + W + 3, y + H / 2 + 4},
                               Lyrsf_CDraw::ALIGN_LEFT_TOP);
}
