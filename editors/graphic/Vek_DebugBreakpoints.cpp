#include "editors/graphic/Vek_DebugBreakpoints.h"

Vek_CBreakpointTable::Vek_CBreakpointTable(Vek_IWorkbenchLink& link) : m_link(link) {}

Vek_SBreakPoint Vek_CBreakpointTable::Record(int32_t line) const {
    Vek_SBreakPoint record;
    record.lConfigRef = m_refs.configRef;
    record.lResourceRef = m_refs.resourceRef;
    record.lPOURef = m_refs.pouRef;
    record.lLine = line;
    return record;
}

bool Vek_CBreakpointTable::Add(Entry& entry) {
    const bool standing =
        Vek_IsStandingStatus(vek_debug::AddBreakpoint(m_link, Record(entry.line)));
    entry.state = standing ? kAccepted : kNotAccepted;
    return standing;
}

// The lists asked before the change are passed over, and one asked now
// tells how the breakpoints stand. An add that is refused asks for it as
// well: the refusal may also be the services module's "queued" (the
// workbench was itself waiting for this editor), and the list says how the
// add ended.
void Vek_CBreakpointTable::Changed(bool askList) {
    if (m_staleLists.Changed(m_link) || askList) RequestBreakpointList();
}

void Vek_CBreakpointTable::Redraw(int32_t scrollTo) const {
    if (m_redraw) m_redraw(scrollTo);
}

int Vek_CBreakpointTable::RequestBreakpointList() { return vek_debug::RequestBreakpoints(m_link); }

Vek_CBreakpointTable::Toggle Vek_CBreakpointTable::ToggleBreakpoint(int32_t line) {
    for (Entry& entry : m_table) {
        if (entry.line == line) {
            entry = Entry{};
            vek_debug::RemoveBreakpoint(m_link, Record(line));
            Changed(false);
            vek_debug::SaveBreakpoints(m_link);
            return kRemoved;
        }
    }
    for (Entry& entry : m_table) {
        if (entry.line == 0) {
            entry.line = line;
            Changed(!Add(entry));
            vek_debug::SaveBreakpoints(m_link);
            return kAdded;
        }
    }
    return kTableFull;
}

void Vek_CBreakpointTable::ShiftBreakpoints(int32_t first, int32_t delta) {
    bool moved = false;
    bool refused = false;
    for (Entry& entry : m_table) {
        // Free entries (line 0) are never moved; an entry that lands on line
        // 0 becomes free and is not set again.
        if (entry.line == 0 || entry.line < first) continue;
        vek_debug::RemoveBreakpoint(m_link, Record(entry.line));
        moved = true;
        entry.line += delta;
        if (entry.line != 0 && !Add(entry)) refused = true;
    }
    if (moved) Changed(refused);
}

int Vek_CBreakpointTable::IsBreakpointLine(int32_t line) const {
    for (const Entry& entry : m_table)
        if (entry.line != 0 && entry.line == line) return 1;
    return 0;
}

std::vector<Vek_CBreakpointTable::Entry> Vek_CBreakpointTable::Entries() const {
    std::vector<Entry> used;
    for (const Entry& entry : m_table)
        if (entry.line != 0) used.push_back(entry);
    return used;
}

bool Vek_CBreakpointTable::LoadBreakpointList(const void* answer, size_t received) {
    const auto list = vek_debug::ParseBreakpointList(answer, received);
    if (m_staleLists.Stale()) return list.has_value();
    if (!list) return false;
    m_table.fill(Entry{});
    for (size_t i = 0; i < list->records.size(); ++i) {
        const Vek_SBreakPoint& record = list->records[i];
        if (!Vek_IsRecordOf(record, m_refs)) continue;
        Entry& entry = m_table[i];
        entry.line = record.lLine;
        const int32_t status = record.nStatus;
        entry.state = (status == 1 || status == 2 || status == 4) ? kNotAccepted : kAccepted;
    }
    Redraw();
    return true;
}

bool Vek_CBreakpointTable::OnDebugState(const void* answer, size_t received) {
    const auto notice = vek_debug::ParseSteppingNotice(answer, received);
    if (!notice || notice->resourceNumber != m_refs.resourceNumber) return false;
    m_nDebugState = notice->state;
    if (!Vek_HasStepPosition(notice->state)) {
        ClearCurrentPosition();
        Redraw();
    }
    if (notice->pouRef == m_refs.pouRef && Vek_HasStepPosition(notice->state)) {
        // A stop tells how the breakpoints stand on the target now: one
        // refused earlier (before a build with debug information, or before
        // the download) may be set since. The list comes before the step.
        RequestBreakpointList();
        Vek_SBreakPoint record = Record(0);
        record.lPosition = notice->position;
        vek_debug::ResolveStep(m_link, record);
    }
    return true;
}

bool Vek_CBreakpointTable::ShowCurrentPosition(const void* answer, size_t received, int32_t lineCount,
                                               const std::function<bool(int32_t)>& lineHasText) {
    const auto step = vek_debug::ParseResolvedStep(answer, received);
    if (!step) return false;
    const Vek_SBreakPoint& record = step->breakpoint;
    if (record.lConfigRef != m_refs.configRef || record.lResourceRef != m_refs.resourceRef) return false;
    ClearCurrentPosition();
    if (record.lPOURef == m_refs.pouRef) {
        m_nCurrentLine = record.lLine;
        m_bAtEnd = record.lLine == -1;
    }
    if (m_bAtEnd) {
        int32_t line = lineCount;
        while (line > 1 && lineHasText && !lineHasText(line)) --line;
        m_nCurrentLine = line;
    }
    Redraw(m_nCurrentLine > 0 ? m_nCurrentLine : 0);
    return true;
}

void Vek_CBreakpointTable::ClearCurrentPosition() {
    m_nCurrentLine = -1;
    m_bAtEnd = false;
}
