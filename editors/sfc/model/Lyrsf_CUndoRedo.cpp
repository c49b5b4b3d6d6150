/*
 * Takes back and repeats chart edits by moving commands between an undo and a redo list. Undo and
 * redo pop the last command, let it change the chart through its context, and push it on the other
 * list. Elements are detached and put back as the same objects, keeping their own neighbour lists
 * while they are out; the restoring steps rely on this to join the neighbours again. Since
 * ownership of detached elements depends on the list a command stands in, a list is emptied
 * through FreeList, which frees them before the commands go.
 */
#include "editors/sfc/model/Lyrsf_CUndoRedo.h"

#include <algorithm>
#include <unordered_set>

#include "editors/sfc/model/Lyrsf_CCtx.h"
#include "editors/sfc/model/Lyrsf_CDivConv.h"
#include "editors/sfc/model/Lyrsf_CLnk.h"

namespace {

// The text a rename takes back: a transition's whole name cell, so that its
// comment survives the undo.
std::string SavedName(const Lyrsf_CElt* e) {
    if (e->GetKind() == Lyrsf_CElt::KIND_TRANSITION) return static_cast<const Lyrsf_CTrs*>(e)->GetNameCell();
    return e->GetName();
}

}  // namespace

Lyrsf_CCommand::Lyrsf_CCommand(int16_t kind, Lyrsf_CCtx* context, const Lyrsf_CEltList& elements,
                               const Lyrsf_Point* offset, const std::vector<size_t>* positions)
    : m_nKind(kind), m_elements(elements), m_pContext(context) {
    // Positions count only when there is one per element; otherwise the vector stays empty and
    // Restore appends the elements at the chart's end.
    if (positions && positions->size() == elements.size()) m_positions = *positions;
    // Reads the name the element has now, so a rename command must be made before the new name is
    // set.
    if (kind == KIND_RENAME && !m_elements.empty()) m_strName = SavedName(m_elements.front());
    if (kind == KIND_MOVE && offset) {
        m_nDx = offset->x;
        m_nDy = offset->y;
    }
    // The copy holds the state to return to, so it must be taken before the divergence is changed.
    // For other elements m_saved stays empty and ExchangeDivergence does nothing.
    if (kind == KIND_REPLACE_DIV && !m_elements.empty()) {
        Lyrsf_CElt* first = m_elements.front();
        if (first->GetKind() == Lyrsf_CElt::KIND_AND_DIV || first->GetKind() == Lyrsf_CElt::KIND_OR_DIV)
            m_saved.push_back(Lyrsf_CDiv::CopyWithLinks(*static_cast<Lyrsf_CDiv*>(first)).release());
    }
}

// Frees only the exchanged divergence that is out of the chart. The command's own elements may
// still be in the chart, so FreeOwned decides about them beforehand.
Lyrsf_CCommand::~Lyrsf_CCommand() {
    for (Lyrsf_CElt* e : m_saved) delete e;
}

void Lyrsf_CCommand::FreeOwned(bool inUndoList) {
    // An element inserted and then deleted stands in two commands, yet has one owner. With both in
    // the undo list the deletion frees it; with both undone the insertion does; with only the
    // deletion undone it is in the chart and neither does.
    const bool owns = inUndoList ? m_nKind == KIND_DELETE : (m_nKind == KIND_INSERT || m_nKind == KIND_INSERT_LINK);
    if (!owns) return;
    for (Lyrsf_CElt* e : m_elements) delete e;
    m_elements.clear();
}

void Lyrsf_CCommand::Undo() {
    switch (m_nKind) {
    case KIND_INSERT: Remove(); break;
    case KIND_INSERT_LINK: RemoveLink(); break;
    case KIND_DELETE: Restore(); break;
    case KIND_RENAME: ExchangeName(); break;
    case KIND_MOVE: Move(); break;
    case KIND_REPLACE_DIV: ExchangeDivergence(); break;
    default: break;
    }
}

void Lyrsf_CCommand::Redo() {
    switch (m_nKind) {
    case KIND_INSERT: Restore(); break;
    case KIND_INSERT_LINK: RestoreLink(); break;
    case KIND_DELETE: Remove(); break;
    case KIND_RENAME: ExchangeName(); break;
    case KIND_MOVE: Move(); break;
    case KIND_REPLACE_DIV: ExchangeDivergence(); break;
    default: break;
    }
}

void Lyrsf_CCommand::Remove() {
    if (!m_pContext) return;
    // m_positions is passed by address because Restore reads the same vector. The elements are not
    // deleted here; m_elements keeps them for the way back.
    m_pContext->DetachElements(m_elements, &m_positions);
    m_pContext->UpdateViews();
}

// Works in a fixed order: links first, then convergences, whose test for free inputs looks at the
// neighbours, and the chart list last, so that inChart describes the chart without the returning
// elements throughout.
void Lyrsf_CCommand::Restore() {
    if (!m_pContext || !m_pContext->GetElementList()) return;
    Lyrsf_CCtx& ctx = *m_pContext;
    const std::unordered_set<const Lyrsf_CElt*> inChart(ctx.GetElementList()->begin(),
                                                        ctx.GetElementList()->end());
    const std::unordered_set<const Lyrsf_CElt*> mine(m_elements.begin(), m_elements.end());
    ctx.SetChartSet(&inChart);
    // 1. Links take their places at their ends, in the chart or coming back
    //    with them.
    const auto returns = [&](Lyrsf_CNode* n) {
        // A neighbour that is neither in the chart nor coming back is skipped and does not get the
        // link.
        return inChart.count(Lyrsf_CElt::Of(n)) || mine.count(Lyrsf_CElt::Of(n));
    };
    for (Lyrsf_CElt* e : m_elements) {
        if (e->GetKind() != Lyrsf_CElt::KIND_LINK) continue;
        auto* link = static_cast<Lyrsf_CLnk*>(e);
        Lyrsf_Point first;
        Lyrsf_Point last;
        if (!link->GetEnds(first, last)) continue;
        for (Lyrsf_CNode* n : Lyrsf_CNode::NodeList(link->GetNextList()))
            if (returns(n)) Lyrsf_CElt::Of(n)->AddPreviousAt(link, last.x, last.y);
        for (Lyrsf_CNode* n : Lyrsf_CNode::NodeList(link->GetPreviousList()))
            if (returns(n)) Lyrsf_CElt::Of(n)->AddNextAt(link, first.x, first.y);
    }
    // 2. The connect-form convergence above a step comes back only when every
    //    input is in the chart and still free below.
    for (size_t i = 0; i < m_elements.size(); ++i) {
        Lyrsf_CElt* e = m_elements[i];
        if (e->GetKind() != Lyrsf_CElt::KIND_OR_CONV) continue;
        auto* conv = static_cast<Lyrsf_CConv*>(e);
        Lyrsf_CElt* below = conv->FirstNext();
        // Only a convergence whose step below returns with it is checked; others go back as they
        // are.
        if (!below || below->GetKind() != Lyrsf_CElt::KIND_STEP || !mine.count(below))
            continue;
        bool free = true;
        for (const Lyrsf_CPtCnt& b : conv->GetBranches()) {
            if (!b.m_pElt || mine.count(b.m_pElt)) continue;
            // Membership is tested first, so HasNoNext is asked only of an element that is in the
            // chart. Inputs that return with this command were passed over above.
            if (!inChart.count(b.m_pElt) || !b.m_pElt->HasNoNext()) free = false;
        }
        if (!free) {
            // Nothing refers to it any more: it leaves the chart for good.
            below->RemovePrevious(conv);
            // Both vectors lose the same index, or later elements would take a neighbour's place.
            // The i-- makes the loop visit the element that moved up; at index 0 the unsigned
            // value wraps and the loop's ++i brings it back to 0.
            if (m_positions.size() == m_elements.size()) m_positions.erase(m_positions.begin() + long(i));
            m_elements.erase(m_elements.begin() + long(i--));
            // No longer listed in m_elements, it would be out of FreeOwned's reach, so it is
            // deleted here.
            delete conv;
            continue;
        }
        for (const Lyrsf_CPtCnt& b : conv->GetBranches())
            if (b.m_pElt && b.m_pElt->HasNoNext()) b.m_pElt->AddNextAt(conv, b.m_nX, b.m_nY);
        if (!below->HasPrevious(conv)) below->AddPrevious(conv);
    }
    // The set is a local and goes stale once the chart grows, so the context must let go of it
    // before the insertion.
    ctx.SetChartSet(nullptr);
    // 3. Back into the chart, each in its old place when it is known.
    Lyrsf_CEltList& chart = *ctx.GetElementList();
    if (m_positions.size() != m_elements.size()) {
        chart.insert(chart.end(), m_elements.begin(), m_elements.end());
    } else {
        std::vector<std::pair<size_t, Lyrsf_CElt*>> placed;
        for (size_t i = 0; i < m_elements.size(); ++i) placed.emplace_back(m_positions[i], m_elements[i]);
        // Ascending order is required by the merge below; elements with equal positions keep their
        // order in the command.
        std::stable_sort(placed.begin(), placed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Rebuilt in one pass, so that a large restore stays linear.
        Lyrsf_CEltList merged;
        merged.reserve(chart.size() + placed.size());
        size_t next = 0;
        // A position is an index in the finished list. With chart A, D and elements B at 1 and C
        // at 2: A is copied, B and C follow, then D, giving A, B, C, D. If the chart runs out
        // early, the element simply comes next.
        for (const auto& [position, element] : placed) {
            while (merged.size() < position && next < chart.size()) merged.push_back(chart[next++]);
            merged.push_back(element);
        }
        while (next < chart.size()) merged.push_back(chart[next++]);
        chart.swap(merged);
    }
    ctx.UpdateViews();
}

namespace {

// The input of a connect-form convergence other than the link: what stood
// above the step before the link came, or null.
Lyrsf_CElt* OtherInput(Lyrsf_CConv* conv, const Lyrsf_CElt* link) {
    // Works in both directions because the convergence keeps its branches while it is out of the
    // chart.
    for (const Lyrsf_CPtCnt& b : conv->GetBranches())
        if (b.m_pElt && b.m_pElt != link) return b.m_pElt;
    return nullptr;
}

}  // namespace

void Lyrsf_CCommand::RemoveLink() {
    if (!m_pContext || !m_pContext->GetElementList() || m_elements.empty()) return;
    Lyrsf_CElt* link = m_elements.front();
    // The order in m_elements is fixed: the link first, then its convergence if there is one. The
    // cast relies on it.
    auto* conv = m_elements.size() > 1 ? static_cast<Lyrsf_CConv*>(m_elements[1]) : nullptr;
    // The link and the convergence keep their own neighbours for the redo;
    // the elements that stay forget them.
    for (Lyrsf_CNode* n : Lyrsf_CNode::NodeList(link->GetPreviousList()))
        if (n != conv) n->RemoveNext(link);
    for (Lyrsf_CNode* n : Lyrsf_CNode::NodeList(link->GetNextList()))
        if (n != conv) n->RemovePrevious(link);
    if (conv) {
        Lyrsf_CElt* step = conv->FirstNext();
        Lyrsf_CElt* above = OtherInput(conv, link);
        if (step && above) {
            // The new neighbour is the first argument, the one it replaces the second. Both sides
            // are changed, so step and upper element point at each other again.
            step->ReplacePrevious(above, conv);
            above->ReplaceNext(step, conv);
        } else if (step) {
            step->RemovePrevious(conv);
        }
    }
    Lyrsf_CEltList& chart = *m_pContext->GetElementList();
    m_positions.clear();
    // All places are noted before anything is removed. In S, link, conv, T they are 1 and 2;
    // removing the link first would give the convergence 1 as well.
    for (Lyrsf_CElt* e : m_elements) {
        const auto it = std::find(chart.begin(), chart.end(), e);
        m_positions.push_back(size_t(it - chart.begin()));
    }
    for (Lyrsf_CElt* e : m_elements) {
        m_pContext->Host().ElementDetached(e);
        Lyrsf_ListRemove(chart, e);
        Lyrsf_ListRemove(m_pContext->Selection(), e);
    }
    m_pContext->UpdateViews();
}

void Lyrsf_CCommand::RestoreLink() {
    if (!m_pContext || !m_pContext->GetElementList() || m_elements.empty()) return;
    Lyrsf_CElt* link = m_elements.front();
    auto* conv = m_elements.size() > 1 ? static_cast<Lyrsf_CConv*>(m_elements[1]) : nullptr;
    if (conv) {
        Lyrsf_CElt* step = conv->FirstNext();
        Lyrsf_CElt* above = OtherInput(conv, link);
        if (step && above) {
            // The reverse of RemoveLink: the convergence goes between the step and the element
            // above it again.
            step->ReplacePrevious(conv, above);
            above->ReplaceNext(conv, step);
        } else if (step) {
            step->AddPrevious(conv);
        }
    }
    Lyrsf_Point first;
    Lyrsf_Point last;
    static_cast<Lyrsf_CLnk*>(link)->GetEnds(first, last);
    for (Lyrsf_CNode* n : Lyrsf_CNode::NodeList(link->GetPreviousList()))
        if (n != conv) Lyrsf_CElt::Of(n)->AddNextAt(link, first.x, first.y);
    for (Lyrsf_CNode* n : Lyrsf_CNode::NodeList(link->GetNextList()))
        if (n != conv) Lyrsf_CElt::Of(n)->AddPreviousAt(link, last.x, last.y);
    // Back in their places, the lower place first.
    Lyrsf_CEltList& chart = *m_pContext->GetElementList();
    std::vector<std::pair<size_t, Lyrsf_CElt*>> placed;
    // An element without a recorded place gets the chart's size, which is its end.
    for (size_t i = 0; i < m_elements.size(); ++i)
        placed.emplace_back(i < m_positions.size() ? m_positions[i] : chart.size(), m_elements[i]);
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Going upwards, each insertion finds the lower ones already in place: into S, T the link goes
    // to 1, then the convergence to 2. The limit keeps the iterator within the list.
    for (const auto& [position, element] : placed)
        chart.insert(chart.begin() + long(std::min(position, chart.size())), element);
    m_pContext->UpdateViews();
}

// One exchange serves undo and redo: after a rename from A to B the command holds A; undo sets A
// and keeps B, redo sets B and keeps A.
void Lyrsf_CCommand::ExchangeName() {
    if (m_elements.empty()) return;
    Lyrsf_CElt* e = m_elements.front();
    const std::string current = SavedName(e);
    e->SetName(m_strName);
    m_strName = current;
    if (m_pContext) m_pContext->UpdateViews(e);
}

void Lyrsf_CCommand::Move() {
    if (!m_pContext) return;
    m_pContext->OffsetElements(m_elements, m_nDx, m_nDy);
    for (Lyrsf_CElt* e : m_elements) e->RerouteLinks(*m_pContext);
    // The offset is turned round for the next call: a move by (30, -10) is recorded as (-30, 10),
    // and after its undo the command holds (30, -10) for the redo.
    m_nDx = -m_nDx;
    m_nDy = -m_nDy;
    m_pContext->UpdateViews();
}

void Lyrsf_CCommand::ExchangeDivergence() {
    if (!m_pContext || m_elements.empty() || m_saved.empty() || !m_pContext->GetElementList()) return;
    Lyrsf_CEltList& chart = *m_pContext->GetElementList();
    // Only taken off the list, not deleted: the swap below puts it into m_saved for the next
    // exchange.
    Lyrsf_ListRemove(chart, m_elements.front());
    auto* copy = static_cast<Lyrsf_CDiv*>(m_saved.front());
    chart.push_back(copy);
    copy->Reattach(*m_pContext);
    // Keeps the rule that m_elements is in the chart and m_saved is out of it, which the
    // destructor depends on.
    std::swap(m_elements, m_saved);
    // The selection could still hold the divergence that has just left.
    m_pContext->Selection().clear();
    m_pContext->UpdateViews();
}

// ------------------------------------------------------------------ lists

int32_t Lyrsf_CUndoRedo::Add(Lyrsf_CCtx* context, int16_t kind, const Lyrsf_CEltList& elements,
                             const Lyrsf_Point* offset, const std::vector<size_t>* positions) {
    FreeList(m_redo, false);
    m_undo.push_back(std::make_unique<Lyrsf_CCommand>(kind, context, elements, offset, positions));
    // The index of the new command, 0 for the first, whereas Undo and Redo return the number of
    // commands left in their list.
    return int32_t(m_undo.size()) - 1;
}

int32_t Lyrsf_CUndoRedo::Undo() {
    if (!m_undo.empty()) {
        std::unique_ptr<Lyrsf_CCommand> command = std::move(m_undo.back());
        m_undo.pop_back();
        command->Undo();
        m_redo.push_back(std::move(command));
    }
    return int32_t(m_undo.size());
}

int32_t Lyrsf_CUndoRedo::Redo() {
    if (!m_redo.empty()) {
        std::unique_ptr<Lyrsf_CCommand> command = std::move(m_redo.back());
        m_redo.pop_back();
        command->Redo();
        m_undo.push_back(std::move(command));
    }
    return int32_t(m_redo.size());
}

// The flag must name the list that is passed: with the wrong one, elements still in the chart
// would be deleted and detached ones kept.
void Lyrsf_CUndoRedo::FreeList(std::vector<std::unique_ptr<Lyrsf_CCommand>>& list, bool undoList) {
    for (auto& command : list) command->FreeOwned(undoList);
    list.clear();
}

void Lyrsf_CUndoRedo::Clear() {
    FreeList(m_undo, true);
    FreeList(m_redo, false);
}
