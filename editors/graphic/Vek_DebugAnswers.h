#pragma once
// The main frame's side of debugging: the workbench's answers and
// notifications (message 2024) handed to the breakpoints dialog, the call
// stack bar and the views of the open documents, the stepping error
// messages, and the call-stack request of the active view.
#include <cstdint>
#include <string>
#include <vector>

#include "editors/graphic/Vek_DebugBreakpoints.h"
#include "editors/graphic/Vek_DebugRecords.h"

// One view of an open document, as the answers reach it.
class Vek_IDebugView {
public:
    enum Kind { kIL, kST, kLD, kFBD };
    virtual ~Vek_IDebugView() = default;
    virtual Kind GetViewKind() const = 0;
    virtual Vek_SDocumentRefs GetDocumentRefs() const = 0;
    virtual std::string GetResourceName() const = 0;
    // Answers 1, 6 and 7 (IL, ST and LD views; 7 also FBD views).
    virtual void OnBreakpointList(const void* data, size_t size) {}
    virtual void OnResolvedStep(const void* data, size_t size) {}
    virtual void OnSteppingNotice(const void* data, size_t size) {}
    // Answer 9: IL, ST and LD views set their document's debug state, FBD
    // views take the whole answer.
    virtual void SetDocumentDebugState(int32_t state) {}
    virtual void OnResourceState(const void* data, size_t size) {}
    // The locked variables of the document's resource changed (LD and FBD
    // views mark them).
    virtual void OnLockedVariables(const std::vector<std::string>& locked) {}
};

// What the answers need of the main frame.
class Vek_IDebugFrame {
public:
    virtual ~Vek_IDebugFrame() = default;
    // Every view of every open document, template by template (IL/ST, LD, FBD).
    virtual std::vector<Vek_IDebugView*> GetDebugViews() = 0;
    virtual Vek_IDebugView* GetActiveDebugView() = 0;
    virtual void FillBreakpointsDialog(const void* data, size_t size) = 0;
    virtual void ShowCallStack(const void* data, size_t size) = 0;
    virtual void ClearCallStack() = 0;
    virtual void BringToForeground() {}
    // The cycle time dialog: true with OK, `cycleTime` the new value.
    virtual bool RunCycleTimeDialog(const std::string& resourceName, std::string& cycleTime) { return false; }
};

class Vek_CDebugAnswers {
public:
    Vek_CDebugAnswers(Vek_IDebugFrame& frame, Vek_IWorkbenchLink& link);

    // Message 2024: fetches the answer's data and hands it on. 0.
    int OnAnswerWaiting(int32_t kind);
    // Hands one fetched answer on.
    void Dispatch(int32_t kind, const uint8_t* data, size_t size);
    // For the stepping errors (states 15 to 17) brings the frame forward and
    // shows "<number>: <resource>: <error>"; true when it showed one.
    bool ShowSteppingError(const std::string& resourceName, int32_t number, int32_t state);
    void RequestCallStackOfActiveView();

private:
    void OnStepping(const uint8_t* data, size_t size);
    void OnResourceState(const uint8_t* data, size_t size);
    void OnCycleTime(uint8_t* data, size_t size);

    Vek_IDebugFrame& m_frame;
    Vek_IWorkbenchLink& m_link;
};
