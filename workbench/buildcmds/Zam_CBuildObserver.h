#pragma once
// The workbench's side of the build library's worker: the build's output
// lines go to the main frame's output bar (the message 0x480 of old), its
// start and end to the main frame's end-of-build handler (User 64), and the
// end of a finished build without errors runs the follow-up command that a
// build started by the recompilation check left behind.
//
// One observer serves the process (the build library runs one build at a
// time); it outlives every build worker. Its calls come on the worker's
// thread and are queued to the main frame's thread.
#include <QPointer>
#include <atomic>
#include <mutex>

#include "toolchain/controller/Tov_BuildObserver.h"
#include "toolchain/controller/Tov_CheckLines.h"

class Zam_CMainFrame;

class Zam_CBuildObserver : public Tov_IBuildObserver {
public:
    // The frame that gets the lines and the end (nullptr: none).
    void SetMainFrame(Zam_CMainFrame* frame);
    // Before `frame` is deleted: once this returns, no build's thread hands
    // it anything more.
    void LeaveMainFrame(Zam_CMainFrame* frame);
    // The command to run once the build that is starting has ended
    // without errors (0: none).
    void SetFollowUpCommand(int commandId) { m_nFollowUpCommand = commandId; }
    int GetFollowUpCommand() const { return m_nFollowUpCommand; }

    // While a check before a target command runs (a check-only pass, which
    // writes no error list) its line naming the error list (message 21) is
    // shown once per error list and run of the workbench, not at each
    // debug session.
    void SetChecking(bool checking) { m_bChecking = checking; }

    void OnOutputLine(const Tov_OutputLine& line) override;
    void OnBuildEnd(uint32_t message, uint32_t counts) override;
    void OnStateChange(const CCompilationInformation& info) override;

private:
    std::mutex m_mutex;
    QPointer<Zam_CMainFrame> m_pFrame;
    std::atomic<int> m_nFollowUpCommand{0};
    std::atomic<bool> m_bChecking{false};
    Tov_CCheckLines m_checkLines;  // the error-list lines the checks showed
};

// The observer of the workbench's builds.
Zam_CBuildObserver& Zam_GetBuildObserver();
