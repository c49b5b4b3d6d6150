#include "editors/graphic/Vek_DebuggerHolder.h"

#include "debugger/debug/Wib_CDebug.h"
#include "debugger/link/Qip_Link.h"
#include "editors/graphic/Vek_DebugOutput.h"

Vek_CDebuggerHolder::Vek_CDebuggerHolder() {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { InitWhenServerAnswers(); });
}

Vek_CDebuggerHolder::~Vek_CDebuggerHolder() = default;

void Vek_CDebuggerHolder::Start(Ruk_CDataServer& server, const std::string& projectPath, CBuildBar* output,
                                int32_t realOrSimulation, intptr_t owner, bool singleResource, int32_t resource) {
    if (m_pDebug) return;
    m_pOutput = std::make_unique<Vek_CDebugOutput>(output);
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
    constexpr int kWaitMs = 250;
    constexpr int kMostWaits = 40;
    if (!m_pDebug) return;
    if (Qip_Link::ServerAnswers() || m_nWaits >= kMostWaits) {
        m_pDebug->Init(0, 0);
        return;
    }
    ++m_nWaits;
    m_timer.start(kWaitMs);
}

bool Vek_CDebuggerHolder::Stop(intptr_t owner) {
    if (!m_pDebug || !m_pDebug->UnRegisterForMsg(owner)) return false;
    m_timer.stop();
    m_pDebug.reset();
    m_pOutput.reset();
    return true;
}
