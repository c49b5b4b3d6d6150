// The survey of a generation-3 application: a thread of each generation-3
// cache asks the target, over the cache's SID connection and under the
// connect and exchange locks, for what the other operations asked for and
// keeps the answers, so that those operations read them without a request
// of their own (resource information, locked list, cycle timing).
//
// A generation-3 cache in simulation mode has no message-pumping thread of
// its own: this system has no windows to pump, and the simulator's window
// medium of the exchange layer takes a mailbox slot of the server's array
// for each connection it opens (VMO3_tgxWndMsgMboxRegister) and fills it
// from its own link, so the slots the server installed at start-up serve
// the caches all the same (a connection beyond the last free slot fails).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_CacheSymbols.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_TgxCall.h"
#include "exchange/VmoTGX3.h"

namespace qip_survey {

using namespace qip_tgxcall;

constexpr uint32_t kPassMs = 100;
constexpr uint32_t kInfoEveryMs = 4500, kLockedEveryMs = 2000;
constexpr uint16_t kLockedCapacity = 200;
constexpr uint8_t kCycleToCycle = 0x20, kRealTime = 0x21;
constexpr int kModeBusyRetries = 10;
constexpr uint8_t kApplicationRunning = 3;
constexpr size_t kText = 256;
enum Step { kInfo, kLocked, kCycle };

// The resource state of an application mode: stopped, running, one cycle.
uint8_t Vmo3StateMap(uint8_t mode) { return mode <= 2 ? static_cast<uint8_t>(mode + 3) : 0xFF; }

struct SurveyConnectLock {
    SurveyConnectLock() : taken(TgxLockConnect() == 0) {}
    ~SurveyConnectLock() {
        if (taken) TgxUnlockConnect();
    }
    SurveyConnectLock(const SurveyConnectLock&) = delete;
    SurveyConnectLock& operator=(const SurveyConnectLock&) = delete;
    bool taken;
};

// Polls, every pass of the survey, until `served` (at most the exchange
// time-out); false when the survey did not serve it in time.
bool AwaitServed(const std::function<bool()>& served) {
    const uint32_t since = Qip_NowMs();
    while (!served()) {
        if (Qip_NowMs() - since >= ResCacheSettings().tgxTimeOut) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPassMs));
    }
    return true;
}

}  // namespace qip_survey

using namespace qip_survey;

void Qip_ResCache::StartSurvey() {
    std::lock_guard<std::mutex> control(m_survey.control);
    if (m_survey.thread.joinable()) return;
    m_survey.run = true;
    m_survey.thread = std::thread([this, name = m_resourceName] { SurveyThread(name); });
}

void Qip_ResCache::StopSurvey() {
    std::lock_guard<std::mutex> control(m_survey.control);
    if (!m_survey.thread.joinable()) return;
    m_survey.run = false;
    m_survey.thread.join();
}

void Qip_ResCache::AskApplicationInfo(bool forced) {
    if (forced) {
        m_survey.infoDone = false;
        m_survey.forcedInfo = true;
    } else {
        m_survey.infoRequest = true;
    }
}

void Qip_ResCache::SurveyThread(const std::string& name) {
    // Each request is served once at the start.
    bool pending[3] = {true, true, true};
    uint32_t last[3] = {0, 0, 0};
    Trace(QIP_TRACE_LOW_LEVEL, "_ResourceDataRefreshThread -> started for <%s>\n", name.c_str());
    while (m_survey.run) {
        SurveyPass(pending, last);
        std::this_thread::sleep_for(std::chrono::milliseconds(kPassMs));
    }
    Trace(QIP_TRACE_LOW_LEVEL, "_ResourceDataRefreshThread -> stopped for <%s>\n", name.c_str());
}

void Qip_ResCache::SurveyPass(bool pending[3], uint32_t last[3]) {
    SurveyConnectLock connect;
    if (!connect.taken) return;
    if (!m_sid) {
        m_survey.infoRequest = m_survey.lockedRequest = m_survey.cycleRequest = false;
        return;
    }
    const uint32_t now = Qip_NowMs();
    const auto due = [&](Step step, bool requested, uint32_t every) {
        return pending[step] || (requested && (last[step] == 0 || now - last[step] > every));
    };
    // The requests of one step under the exchange lock, unless a refresh
    // read is on its way (the step then stays pending and the pass ends).
    // Its answer is kept by `keep`; a failure is asked again at the next
    // pass (a busy medium, and for some steps a target without
    // application) or marks the survey's error.
    const auto ask = [&](Step step, std::atomic<bool>& request, bool noApplicationRetries,
                         const std::function<int16_t()>& requests, const std::function<void()>& keep) {
        int16_t result = 0;
        uint32_t error = 0;
        {
            Exchange tgx("QipResCacheSurvey");
            if (m_readOutstanding) {
                pending[step] = true;
                return false;
            }
            request = false;
            pending[step] = false;
            result = requests();
            if (result != 0) error = dsysFctErrnoGet();
        }
        if (result == 0) {
            keep();
            last[step] = now;
        } else if (error == kMediumBusyError || (noApplicationRetries && error == kNoApplicationError)) {
            pending[step] = true;
        } else {
            Trace(QIP_TRACE_TGX_CALLS, "_ResourceDataRefreshThread -> ERROR %X for R[%d]\n", error, m_resourceNumber);
            m_survey.error = true;
        }
        return true;
    };

    if (due(kInfo, m_survey.infoRequest, kInfoEveryMs) || m_survey.forcedInfo) {
        Trace(QIP_TRACE_TGX_CALLS,
              "_ResourceDataRefreshThread -> VMO3_tgxApplGetApplId + VMO3_tgxCtlGetApplInfo + "
              "VMO3_tgxCtlGetApplState R[%d]\n",
              m_resourceNumber);
        char name[kText] = {};
        uint8_t info[kText] = {};
        uint8_t state = 0, mode = 0xFF;
        uint16_t version = 0;
        uint32_t date = 0, checksum = 0;
        const auto requests = [&] {
            m_survey.forcedInfo = false;
            VMO3_tgxForceApplSurvey(m_sid);
            const int16_t result =
                VMO3_tgxCtlGetApplInfo(m_sid, TgxNextNotifId(1), sizeof name - 1, sizeof info, name, info, &state);
            if (result != 0) return result;
            if (state != kApplicationRunning) {
                Trace(QIP_TRACE_TGX_CALLS, "_ResourceDataRefreshThread -> application R[%d] is not running\n",
                      m_resourceNumber);
                return result;
            }
            Trace(QIP_TRACE_TGX_CALLS, "_ResourceDataRefreshThread -> application R[%d] is running\n",
                  m_resourceNumber);
            if (VMO3_tgxApplGetApplId(m_sid, TgxNextNotifId(1), &version, &date, &checksum) != 0)
                Trace(QIP_TRACE_TGX_CALLS, "_ResourceDataRefreshThread -> ERROR with VMO3_tgxApplGetApplId R[%d]\n",
                      m_resourceNumber);
            if (VMO3_tgxCtlGetApplState(m_sid, TgxNextNotifId(1), &mode) != 0) {
                Trace(QIP_TRACE_TGX_CALLS, "_ResourceDataRefreshThread -> ERROR with VMO3_tgxCtlGetApplState R[%d]\n",
                      m_resourceNumber);
                mode = 0xFF;
            }
            return result;
        };
        const auto keep = [&] {
            strTgxResInfo record{};
            if (name[0] != 0) {
                const std::string full = m_applicationName + "\\" + m_configurationName + "\\" + name;
                std::snprintf(record.szName, sizeof record.szName, "%s", full.c_str());
            }
            record.ulValue[2] = record.ulValue[3] = checksum;
            record.ulValue[5] = Vmo3CompileDate(date);
            record.ulValue[6] = version;
            record.ucByte[kStateByte] = Vmo3StateMap(mode);
            Trace(QIP_TRACE_TGX_CALLS, "tcResName     (target) = <%s>\n", record.szName);
            Trace(QIP_TRACE_TGX_CALLS, "luRDtaBaseCrc (target) = <%lu>\n", static_cast<unsigned long>(checksum));
            Trace(QIP_TRACE_TGX_CALLS, "luModulCrc    (target) = <%lu>\n", static_cast<unsigned long>(checksum));
            Trace(QIP_TRACE_TGX_CALLS, "luCompileDate (target) = <%lu>\n",
                  static_cast<unsigned long>(record.ulValue[5]));
            Trace(QIP_TRACE_TGX_CALLS, "luCompileVers (target) = <%lu>\n", static_cast<unsigned long>(version));
            {
                std::lock_guard<std::mutex> results(m_survey.results);
                m_survey.record = record;
            }
            m_survey.infoDone = true;
        };
        if (!ask(kInfo, m_survey.infoRequest, true, requests, keep)) return;
    }

    if (due(kLocked, m_survey.lockedRequest, kLockedEveryMs)) {
        uint32_t list[kLockedCapacity] = {};
        uint16_t count = 0;
        const auto requests = [&] {
            return VMO3_tgxApplGetLockIoVarList(m_sid, TgxNextNotifId(1), kLockedCapacity, &count, list);
        };
        const auto keep = [&] {
            std::lock_guard<std::mutex> results(m_survey.results);
            m_survey.locked.assign(list, list + std::min<uint16_t>(count, kLockedCapacity));
        };
        if (!ask(kLocked, m_survey.lockedRequest, true, requests, keep)) return;
    }

    if (pending[kCycle] || m_survey.cycleRequest) {
        uint32_t cycle[4] = {};
        const auto requests = [&] {
            return VMO3_tgxApplReadCycleTiming(m_sid, TgxNextNotifId(1), &cycle[0], &cycle[1], &cycle[2], &cycle[3]);
        };
        const auto keep = [&] {
            std::lock_guard<std::mutex> results(m_survey.results);
            std::copy(std::begin(cycle), std::end(cycle), std::begin(m_survey.cycle));
        };
        // A target without application is an error of this step.
        ask(kCycle, m_survey.cycleRequest, false, requests, keep);
    }
}

bool Qip_ResCache::AwaitSurveyedInfo() {
    return AwaitServed([this] { return m_survey.infoDone.load(); });
}

int32_t Qip_ResCache::Generation3Info() {
    Trace(QIP_TRACE_TGX_CALLS, "GetInfo -> ASYNC FOR R[%d]\n", m_resourceNumber);
    if (!m_sid) return QIP_ERR_NOT_CONNECTED;
    StartSurvey();
    AskApplicationInfo(false);
    const uint16_t number = m_targetRecord.usNumber;
    if (!AwaitSurveyedInfo()) {
        m_targetRecord = {};
        m_targetRecord.usNumber = number;
        return QIP_ERR_NTF_TIMEOUT;
    }
    {
        std::lock_guard<std::mutex> results(m_survey.results);
        m_targetRecord = m_survey.record;
    }
    m_targetRecord.usNumber = number;
    // A request the target refused: the next use connects again.
    if (m_survey.error.exchange(false)) Close();
    return 0;
}


int32_t Qip_ResCache::Vmo3GetCycleInfo(uint32_t cycle[4], int8_t& state) {
    Trace(QIP_TRACE_TGX_CALLS, "Vmo3GetCycleInfo ASYNC R[%d]\n", m_resourceNumber);
    m_survey.cycleRequest = true;
    std::lock_guard<std::mutex> results(m_survey.results);
    std::copy(std::begin(m_survey.cycle), std::end(m_survey.cycle), cycle);
    state = static_cast<int8_t>(m_survey.record.ucByte[kStateByte]);
    return 0;
}

int32_t Qip_ResCache::Vmo3SetCycleTime(uint32_t cycleTime) {
    Trace(QIP_TRACE_TGX_CALLS, "Vmo3SetCycleTime R[%d]\n", m_resourceNumber);
    const int16_t result = WhileMediumBusy("Vmo3SetCycleTime -> MEDIA BUSY -> Retry no.%d\n", [&] {
        const int16_t set = VMO3_tgxApplSetCycleTiming(m_sid, TgxNextNotifId(1), cycleTime);
        m_survey.cycleRequest = true;
        return set;
    });
    if (result != 0) {
        Trace(QIP_TRACE_TGX_CALLS, "Vmo3SetCycleTime R[%d] -> ERROR VMO3_tgxApplSetCycleTiming\n", m_resourceNumber);
        return Failure(result);
    }
    if (!AwaitServed([this] { return !m_survey.cycleRequest; }))
        Trace(QIP_TRACE_TGX_CALLS, "Vmo3SetCycleTime R[%d] -> the survey did not read the timing in time\n",
              m_resourceNumber);
    return 0;
}

int32_t Qip_ResCache::Vmo3SetMode(uint8_t mode) {
    Trace(QIP_TRACE_TGX_CALLS, "Vmo3SetMode R[%d]\n", m_resourceNumber);
    const bool informs = mode == kCycleToCycle || mode == kRealTime;
    const int16_t result = WhileMediumBusy(
        "Vmo3SetMode -> MEDIA BUSY -> Retry no.%d\n",
        [&] {
            const int16_t set = VMO3_tgxApplSetMode(m_sid, TgxNextNotifId(1), static_cast<char>(mode));
            if (informs) m_survey.infoRequest = true;
            return set;
        },
        false, kModeBusyRetries);
    if (result != 0) {
        Trace(QIP_TRACE_TGX_CALLS, "VMO3_tgxApplSetMode has failed [%d - %X]\n", result, m_lastError);
        return Failure(result);
    }
    if (informs && !AwaitServed([this] { return !m_survey.infoRequest; }))
        Trace(QIP_TRACE_TGX_CALLS, "Vmo3SetMode R[%d] -> the survey did not ask in time\n", m_resourceNumber);
    return 0;
}
