#pragma once
// The breakpoints of one LD view, set on rungs: the rung marks of the LD
// control (breakpoints, refused breakpoints, the current position and its
// second mark), the table of marked rungs kept in step with the workbench
// (which owns the project's breakpoints), the workbench's breakpoint list
// and the rung at which the target stopped. Headless: the view hands it the
// control's marks and the workbench's answers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "editors/graphic/Vek_DebugBreakpoints.h"
#include "editors/graphic/Vek_DebugRecords.h"

// The rung marks of the LD control.
class Vek_ILdRungMarks {
public:
    virtual ~Vek_ILdRungMarks() = default;
    // The rung of the selection (from 1), -1 none.
    virtual int GetSelectedRungPos() = 0;
    // The mark of the rung (0 to 6); -2 past the last rung, another negative
    // value a rung without a mark.
    virtual int GetRungBreakpoint(int rung) = 0;
    virtual void SetRungBreakpoint(int state, int rung) = 0;
    // Moves the cell cursor to a column of a rung's first row (rungs from
    // 1; 0 the top row).
    virtual void SetCursorOnRung(int column, int rung) = 0;
};

class Vek_CLdRungBreakpoints {
public:
    struct Entry {
        int32_t rung = 0;  // 0 a free entry
        int32_t notStanding = 0;
        bool operator==(const Entry&) const = default;
    };

    Vek_CLdRungBreakpoints(Vek_ILdRungMarks& marks, Vek_IWorkbenchLink& link) : m_marks(marks), m_link(link) {}

    void SetDocument(const Vek_SDocumentRefs& refs) { m_refs = refs; }
    // Starts empty (first display).
    void Reset();

    // The workbench's whole list is asked for.
    int RequestBreakpointList();
    // Toggles the breakpoint of the selected rung (832, Alt+F12); true
    // when it set one.
    bool ToggleSelectedRung();
    // The table again from the rung marks; `send` sends every breakpoint
    // again (rungs have moved). 0 when the table is full (nothing saved).
    int SyncRungBreakpoints(bool send);
    // Answer 1. A malformed answer (a count beyond the records received) is
    // dropped: false, nothing changed. An answer to a request sent before
    // the table's last change leaves the marks unchanged.
    bool LoadRungBreakpoints(const void* answer, size_t received);
    // Answer 7; true when it was for the document's resource.
    bool OnDebugState(const void* answer, size_t received);
    // Answer 6; true when it was for the document's resource.
    bool ShowCurrentPosition(const void* answer, size_t received);
    void ClearCurrentPosition();

    int32_t GetCurrentRung() const { return m_nCurrentRung; }
    bool IsSecondMark() const { return m_bSecondMark; }
    int32_t GetDebugState() const { return m_nDebugState; }
    // The entries in use, in table order.
    std::vector<Entry> Entries() const;

private:
    Vek_SBreakPoint Record(int32_t rung) const;
    void UnmarkCurrentRung();
    // After the table was changed at the workbench.
    void Changed(bool askList);

    Vek_ILdRungMarks& m_marks;
    Vek_IWorkbenchLink& m_link;
    Vek_SDocumentRefs m_refs;
    std::array<Entry, kVekBreakpointTable> m_table{};
    int32_t m_nCurrentRung = 0;
    bool m_bSecondMark = false;
    int32_t m_nDebugState = 0;
    Vek_CStaleLists m_staleLists;
};
