/*
 * Keeps three views of a POU's breakpoints in step: the marks of the LD control, a table of marked
 * rungs, and the list held by the workbench. A toggle or a resend goes from the marks to the table
 * and the workbench, while a loaded list goes the other way and rewrites both marks and table. A
 * stop takes two steps: OnDebugState asks the workbench to resolve the position, and
 * ShowCurrentPosition later marks the rung from its answer. m_nCurrentRung remembers that rung, so
 * that its mark can be taken off before another is set.
 */
#include "editors/graphic/ld/Vek_LdRungBreakpoints.h"

#include "editors/graphic/ld/Vek_LdRules.h"

namespace {

// The loops over the rungs have no count and end on this value alone. Other negative marks must
// not end them, since marked rungs may follow.
constexpr int kPastLastRung = -2;

}  // namespace

// The control's marks, the last debug state and m_staleLists are left as they are.
void Vek_CLdRungBreakpoints::Reset() {
    m_table.fill(Entry{});
    m_nCurrentRung = 0;
    m_bSecondMark = false;
}

Vek_SBreakPoint Vek_CLdRungBreakpoints::Record(int32_t rung) const {
    Vek_SBreakPoint record;
    record.lConfigRef = m_refs.configRef;
    record.lResourceRef = m_refs.resourceRef;
    record.lPOURef = m_refs.pouRef;
    record.lLine = rung;
    return record;
}

int Vek_CLdRungBreakpoints::RequestBreakpointList() { return vek_debug::RequestBreakpoints(m_link); }

bool Vek_CLdRungBreakpoints::ToggleSelectedRung() {
    const int rung = m_marks.GetSelectedRungPos();
    if (rung == -1) return false;
    const int state = m_marks.GetRungBreakpoint(rung);
    if (state < 0) return false;
    int next = vek_ldrules::ToggledRungState(state);
    const Vek_SBreakPoint record = Record(rung);
    if (vek_ldrules::HasBreakpoint(next)) {
        const bool standing = Vek_IsStandingStatus(vek_debug::AddBreakpoint(m_link, record));
        if (!standing) next = 2;
        // A refusing answer may also be the services module's "queued"
        // (the workbench was itself waiting for this editor): the list,
        // asked after the request, tells how the breakpoint stands.
        Changed(!standing);
    } else {
        // The answer is not looked at: the rung loses its breakpoint mark whatever the workbench
        // replies.
        vek_debug::RemoveBreakpoint(m_link, record);
        Changed(false);
    }
    // The mark must be written before the sync, which rebuilds the table from the marks alone.
    m_marks.SetRungBreakpoint(next, rung);
    SyncRungBreakpoints(false);
    vek_debug::SaveBreakpoints(m_link);
    return vek_ldrules::HasBreakpoint(next);
}

int Vek_CLdRungBreakpoints::SyncRungBreakpoints(bool send) {
    m_table.fill(Entry{});
    if (send) {
        // Sent before the loop, because each marked rung is added again there under its present
        // number.
        Vek_SBreakPoint all = Record(-1);
        all.lElement = -1;
        vek_debug::RemoveBreakpoint(m_link, all);
    }
    size_t used = 0;
    bool refused = false;
    for (int rung = 1;; ++rung) {
        const int state = m_marks.GetRungBreakpoint(rung);
        if (state == kPastLastRung) break;
        if (state == 0 || state == -3) continue;
        if (used == m_table.size()) return 0;
        Entry& entry = m_table[used++];
        entry.rung = rung;
        // Counts as refused until a standing answer clears it.
        entry.notStanding = 1;
        if (send) {
            if (!Vek_IsStandingStatus(vek_debug::AddBreakpoint(m_link, Record(rung)))) {
                m_marks.SetRungBreakpoint(2, rung);
                refused = true;
            } else {
                entry.notStanding = 0;
                m_marks.SetRungBreakpoint(1, rung);
            }
        } else {
            entry.notStanding = 0;
        }
    }
    if (send) Changed(refused);  // as after a toggle
    vek_debug::SaveBreakpoints(m_link);
    return 1;
}

// The lists asked before a change are passed over (Vek_CStaleLists), and
// one asked now tells how the breakpoints stand.
void Vek_CLdRungBreakpoints::Changed(bool askList) {
    // Changed() stands first so that it runs even when askList is true; the other way round, the
    // short circuit would skip it. Either reason leads to a single request.
    if (m_staleLists.Changed(m_link) || askList) RequestBreakpointList();
}

bool Vek_CLdRungBreakpoints::LoadRungBreakpoints(const void* answer, size_t received) {
    const auto list = vek_debug::ParseBreakpointList(answer, received);
    // Asked before the malformed check, so every answer passes through Stale(), even one that
    // cannot be parsed. A well-formed list that is passed over still returns true.
    if (m_staleLists.Stale()) return list.has_value();
    if (!list) return false;
    m_table.fill(Entry{});
    for (int rung = 1;; ++rung) {
        const int state = m_marks.GetRungBreakpoint(rung);
        if (state == kPastLastRung) break;
        // This clears the current position's marks too, not just breakpoints; negative values stay
        // untouched.
        if (state > 0) m_marks.SetRungBreakpoint(0, rung);
    }
    for (size_t i = 0; i < list->records.size(); ++i) {
        const Vek_SBreakPoint& record = list->records[i];
        if (!Vek_IsRecordOf(record, m_refs)) continue;
        // The entry has the record's own index, so records of other documents leave gaps: if only
        // the second record is ours, entry 0 stays free and entry 1 is used.
        m_table[i].rung = record.lLine;
        if (Vek_IsStandingStatus(record.nStatus)) {
            m_table[i].notStanding = 0;
            m_marks.SetRungBreakpoint(1, record.lLine);
        } else if (record.nStatus == 1 || record.nStatus == 2 || record.nStatus == 4) {
            m_table[i].notStanding = 1;
            m_marks.SetRungBreakpoint(2, record.lLine);
        }
    }
    return true;
}

bool Vek_CLdRungBreakpoints::OnDebugState(const void* answer, size_t received) {
    const auto notice = vek_debug::ParseSteppingNotice(answer, received);
    if (!notice || notice->resourceNumber != m_refs.resourceNumber) return false;
    // Kept even when the stop lies in another POU of the resource; in that case no step is
    // resolved here.
    m_nDebugState = notice->state;
    if (!Vek_HasStepPosition(notice->state)) {
        ClearCurrentPosition();
    } else if (notice->pouRef == m_refs.pouRef) {
        // As in the text views: the stop's list first, so that the rung
        // marks say how the breakpoints stand before the position is marked.
        RequestBreakpointList();
        Vek_SBreakPoint record = Record(0);
        record.lPosition = notice->position;
        vek_debug::ResolveStep(m_link, record);
    }
    return true;
}

// Leaves m_nCurrentRung as it is, so the caller must set it afterwards.
void Vek_CLdRungBreakpoints::UnmarkCurrentRung() {
    if (m_nCurrentRung <= 0) return;
    const int state = m_marks.GetRungBreakpoint(m_nCurrentRung);
    const int unmarked = vek_ldrules::WithoutCurrentPosition(state);
    if (state >= 0 && unmarked != state) m_marks.SetRungBreakpoint(unmarked, m_nCurrentRung);
}

bool Vek_CLdRungBreakpoints::ShowCurrentPosition(const void* answer, size_t received) {
    const auto step = vek_debug::ParseResolvedStep(answer, received);
    if (!step) return false;
    const Vek_SBreakPoint& record = step->breakpoint;
    if (record.lConfigRef != m_refs.configRef || record.lResourceRef != m_refs.resourceRef) return false;
    // Stays 0, no rung, when the stop is in another POU.
    int32_t rung = 0;
    if (record.lPOURef == m_refs.pouRef) {
        rung = record.lLine;
        m_bSecondMark = rung == -1;
    }
    // Must come before the new rung's mark is read: it may be the same rung, whose old position
    // mark would otherwise be taken as its state.
    UnmarkCurrentRung();
    // With line -1 and result 6, rung 6 becomes current and gets the second mark.
    if (rung == -1) rung = step->result;
    const int state = m_marks.GetRungBreakpoint(rung);
    if (state < 0) {
        m_nCurrentRung = 0;
        m_bSecondMark = false;
    } else {
        const int marked = vek_ldrules::WithCurrentPosition(state, m_bSecondMark);
        if (marked != state) m_marks.SetRungBreakpoint(marked, rung);
        m_nCurrentRung = rung;
    }
    m_marks.SetCursorOnRung(1, m_nCurrentRung);
    return true;
}

void Vek_CLdRungBreakpoints::ClearCurrentPosition() {
    // Needs the old m_nCurrentRung, so it runs before the reset.
    UnmarkCurrentRung();
    m_nCurrentRung = 0;
    m_bSecondMark = false;
}

std::vector<Vek_CLdRungBreakpoints::Entry> Vek_CLdRungBreakpoints::Entries() const {
    std::vector<Entry> out;
    for (const Entry& e : m_table)
        if (e.rung != 0) out.push_back(e);
    return out;
}
