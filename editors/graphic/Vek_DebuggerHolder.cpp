/*
 * Runs one debugging session at a time: Start creates the output and the debugger object, a
 * single-shot timer repeats the initialisation until it succeeds, and Stop takes both down. The
 * output must exist before the debugger is told its window number and must outlast it. The line
 * telling that the data server stopped is held back during a session and shown by Stop.
 */
#include "editors/graphic/Vek_DebuggerHolder.h"

#include "controls/Bosk/Bosk.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/Wib_Strings.h"
#include "debugger/link/Qip_Link.h"
#include "editors/graphic/Vek_DebugOutput.h"

Vek_CDebuggerHolder::Vek_CDebuggerHolder() {
    m_timer.setSingleShot(true);
    // The timer is a member and also the connection's context, so the captured `this` cannot be
    // used after the holder is gone.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { InitWhenServerAnswers(); });
}

// Defined here because the header only declares the two owned classes, and deleting them needs
// their full definitions. Members go in reverse order, so the debugger is destroyed before its
// output.
Vek_CDebuggerHolder::~Vek_CDebuggerHolder() = default;

void Vek_CDebuggerHolder::Start(Ruk_CDataServer& server, const std::string& projectPath, CBuildBar* output,
                                int32_t realOrSimulation, intptr_t owner, bool singleResource, int32_t resource) {
    // A Start during a session changes nothing, even when its arguments differ.
    if (m_pDebug) return;
    m_pBar = output;
    m_strPendingEnd.clear();
    if (output) {
        // Nothing of the last session's end stays into this one.
        const QString ended = QString::fromStdString(Wib_LoadString(WIB_STR_DATA_SERVER_STOPPED));
        QListWidget* list = output->GetTraceList();
        // Goes from the last row up, so that taking one out does not shift the rows still to be
        // visited; takeItem hands over the item, which must then be deleted.
        for (int row = list->count() - 1; row >= 0; --row)
            if (list->item(row)->text() == ended) delete list->takeItem(row);
    }
    // The lock list handler is copied here, which is why one set later waits for the next Start.
    m_pOutput = std::make_unique<Vek_CDebugOutput>(
        output, [this](const std::string& line) { OnLinkEnded(line); }, owner, m_lockListHandler);
    m_pDebug = std::make_unique<Wib_CDebug>();
    m_pDebug->PutDataServer(&server);
    m_pDebug->PutPrjPath(projectPath);
    m_pDebug->PutOutputWnd(m_pOutput->Window());
    m_pDebug->PutRealOrSimulate(realOrSimulation);
    if (singleResource) m_pDebug->PutSingleRes(1, resource);
    m_pDebug->RegisterForMsg(owner);
    m_nWaits = 0;
    InitWhenServerAnswers();
}

void Vek_CDebuggerHolder::InitWhenServerAnswers() {
    // Generous for a loaded machine: the simulator of a new session may be
    // slow to come up, and the server of the last one may still answer
    // before it leaves.
    constexpr int kWaitMs = 250;
    constexpr int kMostWaits = 160;
    if (!m_pDebug) return;
    // After 160 waits of 250 ms, about 40 seconds, the initialisation is tried even when no server
    // answers.
    const bool lastTry = m_nWaits >= kMostWaits;
    if ((Qip_Link::ServerAnswers() || lastTry) && m_pDebug->InitWhenServing(lastTry)) return;
    ++m_nWaits;
    m_timer.start(kWaitMs);
}

bool Vek_CDebuggerHolder::Stop(intptr_t owner) {
    // When the owner cannot be unregistered, the session and its timer stay as they are.
    if (!m_pDebug || !m_pDebug->UnRegisterForMsg(owner)) return false;
    m_timer.stop();
    m_pDebug.reset();
    m_pOutput.reset();
    if (!m_strPendingEnd.empty()) ShowEnd(m_strPendingEnd);
    m_strPendingEnd.clear();
    return true;
}

void Vek_CDebuggerHolder::OnLinkEnded(const std::string& line) {
    // The output queues this call, so it may arrive after Stop; with no debugger left the line is
    // then shown at once instead of waiting.
    if (m_pDebug && line == Wib_LoadString(WIB_STR_DATA_SERVER_STOPPED))
        m_strPendingEnd = line;
    else
        ShowEnd(line);
}

void Vek_CDebuggerHolder::ShowEnd(const std::string& line) {
    if (m_pBar) m_pBar->DisplayMessage(line);
}
