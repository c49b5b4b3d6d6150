// Control of one resource through its cache: stop, start, abort, save and
// the resource's information, on the cache's synchronous connection under
// the exchange lock.
#include <chrono>
#include <thread>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_TgxCall.h"

namespace qip_resctrl {

constexpr uint32_t kQueueFull = 0x20000520;
constexpr int kQueueFullRetries = 3;
constexpr uint32_t kQueueFullPauseMs = 3000;
constexpr uint32_t kSaveArgument = 3;

}  // namespace qip_resctrl

using namespace qip_resctrl;
using namespace qip_tgxcall;

int32_t Qip_ResCache::Stop() {
    if (m_generation3) {
        Trace(QIP_TRACE_DIALOG, "Stop -> not supported in Velmora3 simulator\n");
        return QIP_ERR_NOT_SUPPORTED;
    }
    if (const int32_t result = Connect(ResCacheSettings().tgxTimeOut)) return result;
    int32_t result = 0;
    {
        Exchange tgx;
        Trace(QIP_TRACE_LOW_LEVEL, "TGX CtlRStop\n");
        if (!m_sid) return QIP_ERR_DIALOG_TIMEOUT;
        result = tgxCtlRStop(m_sid, TgxNextNotifId(0));
        m_lastError = dsysFctErrnoGet();
    }
    if (result == 0) return 0;
    Trace(QIP_TRACE_TGX_CALLS, "Stop has failed [%d - %X]\n", result, m_lastError);
    return Failure(result);
}

int32_t Qip_ResCache::Start() {
    if (m_generation3) {
        Trace(QIP_TRACE_DIALOG, "Start -> not supported in Velmora3 simulator\n");
        return QIP_ERR_NOT_SUPPORTED;
    }
    int32_t result = 0;
    {
        Exchange tgx;
        if (!m_sid) return QIP_ERR_NOT_CONNECTED;
        Trace(QIP_TRACE_LOW_LEVEL, "TGX CtlRRestore\n");
        tgxCtlRRestore(m_sid, TgxNextNotifId(0));
        Trace(QIP_TRACE_LOW_LEVEL, "TGX Start\n");
        result = tgxCtlRStart(m_sid, TgxNextNotifId(0));
        if (result != 0) KeepError();
    }
    if (result != 0) {
        Trace(QIP_TRACE_DIALOG, "Start has failed (%d - %X)\n", result, m_lastError);
        return Failure(result);
    }
    Trace(QIP_TRACE_DIALOG, "Start success\n");
    return 0;
}

int32_t Qip_ResCache::Abort() {
    int32_t result = 0;
    {
        Exchange tgx;
        if (!m_sid) return QIP_ERR_NOT_CONNECTED;
        Trace(QIP_TRACE_LOW_LEVEL, "TGX CtrlRUnload\n");
        tgxCtlRUnload(m_sid, TgxNextNotifId(m_generation3));
        Trace(QIP_TRACE_LOW_LEVEL, "TGX DwnAbort\n");
        result = tgxDwnAbort(m_sid, TgxNextNotifId(m_generation3));
        if (result != 0) KeepError();
    }
    if (result != 0) {
        Trace(QIP_TRACE_DIALOG, "Abort has failed (%d - %X)\n", result, m_lastError);
        return Failure(result);
    }
    Trace(QIP_TRACE_DIALOG, "Abort success\n");
    return 0;
}

int32_t Qip_ResCache::Save() {
    int32_t result = 0;
    {
        Exchange tgx;
        if (!m_sid) return QIP_ERR_NOT_CONNECTED;
        Trace(QIP_TRACE_LOW_LEVEL, "TGX CtrlRSave\n");
        result = tgxCtlRSave(m_sid, TgxNextNotifId(m_generation3), kSaveArgument);
        if (result != 0) KeepError();
    }
    if (result != 0) {
        Trace(QIP_TRACE_TGX_CALLS, "tgxCtlRSave failed [%d  -  %x].\n", result, m_lastError);
        return Failure(result);
    }
    Trace(QIP_TRACE_DIALOG, "Save success\n");
    return 0;
}

int32_t Qip_ResCache::GetInfo(uint32_t wait) {
    m_targetRecord.usNumber = m_resourceNumber;
    if (const int32_t result = Connect(wait)) {
        Trace(QIP_TRACE_TGX_CALLS, "GetInfo -> NOT CONNECTED TO R[%d]\n", m_resourceNumber);
        m_targetRecord = {};
        return result;
    }
    if (m_generation3) return QIP_ERR_NOT_SUPPORTED;
    bool passwordSent = false;
    int fullQueue = 0;
    for (;;) {
        int32_t result = 0;
        {
            Exchange tgx;
            Trace(QIP_TRACE_TGX_CALLS, "TgxResInfoGet R[%d]\n", m_resourceNumber);
            result = m_sid ? tgxResInfoGet(m_sid, TgxNextNotifId(0), m_resourceNumber, &m_targetRecord)
                           : QIP_ERR_NOT_CONNECTED;
            if (result != 0) KeepError();
        }
        if (result == 0) return 0;
        if (result == kPasswordAsked && !passwordSent) {
            passwordSent = true;
            PasswdCheck(true);
            continue;
        }
        if (result == -1 && m_lastError == kQueueFull && fullQueue++ < kQueueFullRetries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kQueueFullPauseMs));
            continue;
        }
        Trace(QIP_TRACE_TGX_CALLS, "TgxResInfoGet R[%d] failed [%d - %x]\n", m_resourceNumber, result, m_lastError);
        Close();
        return Failure(result);
    }
}
