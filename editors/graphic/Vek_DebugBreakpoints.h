#pragma once
// The breakpoints of one IL or ST view: the table of the lines that carry
// one, kept in step with the workbench (which owns the project's
// breakpoints), moved when lines are inserted or removed, and the current
// step position while the resource is stopped. Headless: the view draws the
// marks from it (Vek_CDebugMargin) and hands it the workbench's answers.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "editors/graphic/Vek_DebugRecords.h"

// The references of the document a view shows.
struct Vek_SDocumentRefs {
    int32_t configRef = 0;
    int32_t resourceRef = 0;
    int32_t pouRef = 0;
    int32_t resourceNumber = 0;
};

// A breakpoint record of the document's POU.
inline bool Vek_IsRecordOf(const Vek_SBreakPoint& record, const Vek_SDocumentRefs& refs) {
    return record.lConfigRef == refs.configRef && record.lResourceRef == refs.resourceRef &&
           record.lPOURef == refs.pouRef;
}

class Vek_CBreakpointTable {
public:
    // State of a table entry.
    enum : int32_t { kAccepted = 0, kNotAccepted = 1 };
    struct Entry {
        int32_t line = 0;  // 1-based; 0 a free entry
        int32_t state = kAccepted;
        bool operator==(const Entry&) const = default;
    };
    // Results of ToggleBreakpoint.
    enum Toggle : int { kRemoved = 0, kAdded = 1, kTableFull = 2 };

    explicit Vek_CBreakpointTable(Vek_IWorkbenchLink& link);

    void SetDocument(const Vek_SDocumentRefs& refs) { m_refs = refs; }
    const Vek_SDocumentRefs& GetDocument() const { return m_refs; }

    int RequestBreakpointList();
    // `line` 1-based (the caret's line + 1).
    Toggle ToggleBreakpoint(int32_t line);
    // Every entry on `first` or below moves by `delta` lines and is set
    // again at the workbench.
    void ShiftBreakpoints(int32_t first, int32_t delta);
    int IsBreakpointLine(int32_t line) const;
    // The lines of the entries in use, with their states, in table order.
    std::vector<Entry> Entries() const;

    // Answer 1. A malformed answer (count above the records received or
    // above the table) is dropped: false, the table unchanged. An answer to
    // a request sent before the table's last change leaves it unchanged.
    bool LoadBreakpointList(const void* answer, size_t received);
    // Answer 7. true when the notice was for this document's resource.
    bool OnDebugState(const void* answer, size_t received);
    // Answer 6. `lineCount` and `lineHasText` describe the text (1-based
    // lines). true when the answer was for this document's resource.
    bool ShowCurrentPosition(const void* answer, size_t received, int32_t lineCount,
                             const std::function<bool(int32_t)>& lineHasText);
    void ClearCurrentPosition();

    int32_t GetCurrentStepLine() const { return m_nCurrentLine; }
    bool IsAtEnd() const { return m_bAtEnd; }
    int32_t GetDebugState() const { return m_nDebugState; }
    // Called when the marks must be drawn again; `scrollTo` > 0 asks to bring
    // that line into view first.
    void SetRedraw(std::function<void(int32_t scrollTo)> redraw) { m_redraw = std::move(redraw); }

private:
    Vek_SBreakPoint Record(int32_t line) const;
    // Adds at the workbench: the entry's state from the answer; true when
    // the breakpoint stands.
    bool Add(Entry& entry);
    // After the table was changed at the workbench.
    void Changed(bool askList);
    void Redraw(int32_t scrollTo = 0) const;

    Vek_IWorkbenchLink& m_link;
    Vek_SDocumentRefs m_refs;
    std::array<Entry, kVekBreakpointTable> m_table{};
    int32_t m_nCurrentLine = -1;
    bool m_bAtEnd = false;
    int32_t m_nDebugState = 0;
    Vek_CStaleLists m_staleLists;
    std::function<void(int32_t)> m_redraw;
};
