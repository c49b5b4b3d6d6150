#include "workbench/buildcmds/Zam_CBuildObserver.h"

#include <QMetaObject>

#include "platform/usermsg/UserMessages.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"

Zam_CBuildObserver& Zam_GetBuildObserver() {
    static Zam_CBuildObserver observer;
    return observer;
}

void Zam_CBuildObserver::SetMainFrame(Zam_CMainFrame* frame) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pFrame = frame;
}

void Zam_CBuildObserver::LeaveMainFrame(Zam_CMainFrame* frame) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pFrame == frame) m_pFrame = nullptr;
}

void Zam_CBuildObserver::OnOutputLine(const Tov_OutputLine& line) {
    if (line.kind == TOV_LINE_BOX) {
        // The message is in the output already: the box shows it once more,
        // on the frame's thread once the build has gone on.
        std::lock_guard<std::mutex> lock(m_mutex);
        QPointer<Zam_CMainFrame> frame = m_pFrame;
        if (!frame) return;
        QMetaObject::invokeMethod(
            frame.data(),
            [text = line.text] {
                plat::usermsg::MessageBox(text, "Build", plat::usermsg::MB_OK | plat::usermsg::MB_ICONWARNING);
            },
            Qt::QueuedConnection);
        return;
    }
    if (m_bChecking && !m_checkLines.Show(line)) return;
    // The frame queues the line to its output bar, in the order of the calls.
    // Under the lock: the frame is taken away (SetMainFrame) before it is
    // deleted, never while a build's thread hands it a line.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pFrame) m_pFrame->OnOutputLine(line.kind, QString::fromStdString(line.text));
}

void Zam_CBuildObserver::OnBuildEnd(uint32_t message, uint32_t counts) {
    // The end reaches the main frame with the state change that follows.
    (void)message, (void)counts;
}

void Zam_CBuildObserver::OnStateChange(const CCompilationInformation& info) {
    std::lock_guard<std::mutex> lock(m_mutex);
    QPointer<Zam_CMainFrame> frame = m_pFrame;
    if (!frame) return;
    // The state in the high 16 bits of wParam, the counts packed in lParam.
    const uint32_t wParam = static_cast<uint32_t>(info.state) << 16;
    const bool started = info.state == TOV_STATE_STARTED;
    const uint32_t lParam = started ? 0u : Tov_PackCounts(info.errors, info.warnings);
    // The follow-up command runs after a finished build without errors; a
    // stopped or failed build forgets it.
    const int followUp = started ? 0 : m_nFollowUpCommand.exchange(0);
    const bool runFollowUp = followUp != 0 && info.state == TOV_STATE_FINISHED && info.errors == 0;
    QMetaObject::invokeMethod(
        frame.data(),
        [frame, wParam, lParam, runFollowUp, followUp] {
            if (!frame) return;
            frame->OnBuildStateChange(wParam, lParam);
            if (CZamApp* app = Zam_GetApp(); app && runFollowUp) app->OnCommand(followUp);
        },
        Qt::QueuedConnection);
}
