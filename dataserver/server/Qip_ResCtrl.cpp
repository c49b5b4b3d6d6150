// Control of one resource through its cache: stop, start, abort, save and
// the resource's information, on the cache's synchronous connection under
// the exchange lock; the debugging requests (locked lists, breakpoints,
// steps, call stack, stepping information, capabilities) and the loading of
// the resource's symbol table.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_CacheSymbols.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_TgxCall.h"
#include "exchange/VmoTGX3.h"
#include "platform/paths/Paths.h"

namespace qip_resctrl {

constexpr uint32_t kSaveArgument = 3;
// Generation-3 targets: the size of the texts of an application's
// information.
constexpr size_t kApplicationText = 256;

}  // namespace qip_resctrl

using namespace qip_resctrl;
using namespace qip_tgxcall;

int32_t Qip_ResCache::Stop() {
    if (m_generation3 && ResCacheSettings().simulation) {
        Trace(QIP_TRACE_DIALOG, "Stop -> not supported in Velmora3 simulator\n");
        return QIP_ERR_NOT_SUPPORTED;
    }
    if (const int32_t result = Connect(ResCacheSettings().tgxTimeOut)) return result;
    if (m_generation3) return StopGeneration3();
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
    if (m_generation3 && ResCacheSettings().simulation) {
        Trace(QIP_TRACE_DIALOG, "Start -> not supported in Velmora3 simulator\n");
        return QIP_ERR_NOT_SUPPORTED;
    }
    if (m_generation3) return StartGeneration3();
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

int16_t Qip_ResCache::WhileMediumBusy(const char* busyTrace, const std::function<int16_t()>& request,
                                      bool noApplication, int retries) {
    for (int left = retries;; --left) {
        int16_t result = -1;
        {
            Exchange tgx;
            result = m_sid ? request() : int16_t{-1};
            if (result == 0) return 0;
            KeepError();
        }
        const bool again = m_lastError == kMediumBusyError || (noApplication && m_lastError == kNoApplicationError);
        if (!again || left <= 0) return result;
        Trace(QIP_TRACE_TGX_CALLS, busyTrace, left - 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(kMediumBusyPauseMs));
    }
}

int32_t Qip_ResCache::StopGeneration3() {
    Trace(QIP_TRACE_LOW_LEVEL, "TGX CtlRStop\n");
    if (!m_sid) return QIP_ERR_DIALOG_TIMEOUT;
    const int16_t result = WhileMediumBusy("Stop Velmora 3 -> MEDIA BUSY -> Retry no.%d\n", [&] {
        const int16_t stopped = VMO3_tgxCtlStopAppl(m_sid, TgxNextNotifId(1));
        AskApplicationInfo(true);
        return stopped;
    });
    if (result == 0) return 0;
    if (m_lastError == kNoApplicationError) {
        Trace(QIP_TRACE_TGX_CALLS, "Stop Velmora 3 -> no application running on Velmora 3\n");
        return 0;
    }
    Trace(QIP_TRACE_TGX_CALLS, "Stop has failed [%d - %X]\n", result, m_lastError);
    return Failure(result);
}

int32_t Qip_ResCache::StartGeneration3() {
    if (!m_sid) return QIP_ERR_NOT_CONNECTED;
    const int16_t result = WhileMediumBusy("Start Velmora 3 -> MEDIA BUSY -> Retry no.%d\n", [&] {
        // An application that runs already is left as it is.
        char name[kApplicationText] = {};
        uint8_t info[kApplicationText] = {};
        uint8_t state = 0;
        int16_t r = VMO3_tgxCtlGetApplInfo(m_sid, TgxNextNotifId(1), sizeof name, sizeof info, name, info, &state);
        if (r == 0 && state == 0) {
            r = VMO3_tgxCtlStartAppl(m_sid, TgxNextNotifId(1), m_resourceName.c_str());
            AskApplicationInfo(false);
        }
        return r;
    });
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
    if (m_generation3) return Generation3Info();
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
        if (result == -1 && m_lastError == kQueueFullError && fullQueue++ < kQueueFullRetries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kQueueFullPauseMs));
            continue;
        }
        Trace(QIP_TRACE_TGX_CALLS, "TgxResInfoGet R[%d] failed [%d - %x]\n", m_resourceNumber, result, m_lastError);
        Close();
        return Failure(result);
    }
}

// ---------------------------------------------------------------- debugging

namespace qip_resctrl {

constexpr uint32_t kNameSize = 320;
constexpr uint32_t kDataKind = 2;
constexpr uint32_t kPollMs = 10;
constexpr int32_t kSteppingUnavailable = QIP_ERR_NOT_POSSIBLE;
constexpr int32_t kSymbolTableFailed = -551;
constexpr uint32_t kSymbolInfoWaitMs = 2000;

constexpr const char* kSteppingNames[5] = {"__STEPPINGINFO.PouNum", "__STEPPINGINFO.VaSfcStpTrs",
                                           "__STEPPINGINFO.CodeType", "__STEPPINGINFO.VaFbInst",
                                           "__STEPPINGINFO.StepID"};
enum SteppingValue { kPouNum, kVaSfcStpTrs, kCodeType, kVaFbInst, kStepId };

struct StepCommand {
    int32_t code;
    const char* trace;
    uint8_t command;
};
constexpr StepCommand kStepCommands[] = {
    {0x8053, "Continue to next cycle.\n", 1}, {0x8054, "Step.\n", 2},
    {0x8055, "Step into.\n", 3},              {0x8056, "Continue.\n", 4},
    {0x8058, "Skip to next cycle.\n", 5},
};

// The breakpoint requests and their traces.
struct BreakpointCall {
    const char* generation3;
    const char* unsupported;
    const char* trace;
    const char* failed;
    int16_t (*request)(strTgxCnx*, uint16_t, uint16_t, uint32_t);
};
constexpr BreakpointCall kSetBreakpoint{"Breakpoint set -> not in Velmora 3\n",
                                        "Breakpoint set -> not supported by target\n",
                                        "Breakpoint set at POU:%ld, STEP:%ld\n", "tgxDbgBkPSet has failed [%d - %X]\n",
                                        tgxDbgBkPSet};
constexpr BreakpointCall kRemoveBreakpoint{"Breakpoint remove at POU:%ld, STEP:%ld -> not in Velmora 3\n",
                                           "Breakpoint remove at POU:%ld, STEP:%ld -> not supported by target\n",
                                           "Breakpoint remove at POU:%ld, STEP:%ld\n",
                                           "tgxDbgBkPRemove has failed [%d - %X]\n", tgxDbgBkPRemove};

int32_t Breakpoint(Qip_ResCache& cache, const BreakpointCall& call, uint16_t pou, uint32_t step) {
    const auto p = static_cast<long>(pou);
    const auto s = static_cast<long>(step);
    if (cache.Generation3() || !cache.SupportsDebugging()) {
        Trace(QIP_TRACE_TGX_CALLS, cache.Generation3() ? call.generation3 : call.unsupported, p, s);
        return 0;
    }
    Trace(QIP_TRACE_TGX_CALLS, call.trace, p, s);
    Exchange tgx;
    const int16_t result = call.request(cache.SidConnection(), TgxNextNotifId(0), pou, step);
    if (result < 0) {
        cache.KeepSystemError();
        Trace(QIP_TRACE_TGX_CALLS, call.failed, result, cache.LastSystemError());
    }
    return result;
}

// A list reply block as the notification handling stored it.
struct ListReply {
    int32_t failure = 0;  // negative: the reply's failure
    uint32_t error = 0, count = 0, value = 0;
    uint8_t status = 0;
};

uint32_t Word(const std::vector<uint8_t>& block, size_t index) {
    uint32_t word = 0;
    if ((index + 1) * 4 <= block.size()) std::memcpy(&word, block.data() + index * 4, 4);
    return word;
}

ListReply ReadListReply(const std::vector<uint8_t>& block) {
    ListReply reply;
    const auto first = static_cast<int32_t>(Word(block, 0));
    if (first < 0 || block.size() < QIP_LIST_REPLY_HEADER) {
        reply.failure = first < 0 ? first : -1;
        reply.error = Word(block, 1);
        return reply;
    }
    reply.count = Word(block, 2);
    reply.value = Word(block, 3);
    if (block.size() > QIP_LIST_REPLY_HEADER) reply.status = block[QIP_LIST_REPLY_HEADER];
    return reply;
}

// The entries of a list reply block (no more than the block holds).
template <class Entry>
std::vector<Entry> ListEntries(const std::vector<uint8_t>& block, size_t header, uint32_t count) {
    const size_t held = block.size() > header ? (block.size() - header) / sizeof(Entry) : 0;
    std::vector<Entry> entries(std::min<size_t>(count, held));
    if (!entries.empty()) std::memcpy(entries.data(), block.data() + header, entries.size() * sizeof(Entry));
    return entries;
}

std::mutex& SteppingSection() {
    static std::mutex section;
    return section;
}

}  // namespace qip_resctrl

std::optional<std::string> Qip_ResCache::NameOfVa(uint32_t va) {
    char name[kNameSize] = {};
    const uint32_t length = tgxSymNameFromVA(m_symbols.cnx, va, name, kNameSize);
    if (length == 0) {
        KeepError();
        return std::nullopt;
    }
    if (length < kNameSize) return std::string(name, length);
    // A longer name is cut to the 319 characters a client takes.
    std::vector<char> whole(length + 1);
    if (tgxSymNameFromVA(m_symbols.cnx, va, whole.data(), length + 1) != length) {
        KeepError();
        return std::nullopt;
    }
    return std::string(whole.data(), kNameSize - 1);
}

std::vector<std::string> Qip_ResCache::Generation3Names(const std::vector<uint32_t>& references) {
    std::vector<std::string> names(references.size());
    if (references.empty()) return names;
    if (!m_symbols.generation3) {
        for (const uint32_t va : references)
            Trace(QIP_TRACE_TGX_CALLS, "_GetVmo3SymNameFromVa (Va = 0x%X) -> ERROR symbols are not loaded!!!\n", va);
        return names;
    }
    // One walk of the table names every wanted reference: the first
    // variable there whose name fits a client's buffer.
    std::unordered_map<uint32_t, std::string> byReference;
    for (const uint32_t va : references) byReference.emplace(va, std::string());
    size_t left = byReference.size();
    char name[QOR34_NAME_SIZE] = {};
    for (AS_VAR variable = asGetFirstVar(m_symbols.generation3); variable && left > 0;
         variable = asGetNextVar(variable)) {
        Qor34_VarDesc description{};
        if (!asGetVarNameAndDesc(variable, name, &description)) continue;
        const auto wanted = byReference.find(description.ulReference);
        if (wanted == byReference.end() || !wanted->second.empty()) continue;
        const size_t length = strnlen(name, sizeof name);
        if (length == 0 || length >= kNameSize) continue;
        wanted->second.assign(name, length);
        --left;
    }
    for (size_t i = 0; i < references.size(); ++i) {
        names[i] = byReference[references[i]];
        if (names[i].empty())
            Trace(QIP_TRACE_TGX_CALLS, "_GetVmo3SymNameFromVa (Va = 0x%X) -> symbol not found!!!\n", references[i]);
        else
            Trace(QIP_TRACE_TGX_CALLS, "_GetVmo3SymNameFromVa (Va = 0x%X) -> found symbol name <%s>\n",
                  references[i], names[i].c_str());
    }
    return names;
}

std::string Qip_ResCache::DebugName(uint32_t va) {
    if (va == 0) return {};
    if (std::optional<std::string> name = NameOfVa(va)) return *name;
    Trace(QIP_TRACE_TGX_CALLS, "TGX tgxSymNameFromVA failed [%d  -  %X]\n", 0, m_lastError);
    return {};
}

int32_t Qip_ResCache::ReadLockedNames(uint16_t start, std::vector<std::string>& names, uint32_t& total,
                                      bool forRefresh) {
    names.clear();
    total = 0;
    if (!m_sid) return -1;
    if (m_generation3) {
        // The list the survey last read; it is asked to read it again.
        Trace(QIP_TRACE_TGX_CALLS, "GetIOlockedList -> ASYNC FOR R[%d]\n", m_resourceNumber);
        m_survey.lockedRequest = true;
        std::vector<uint32_t> locked;
        {
            std::lock_guard<std::mutex> results(m_survey.results);
            locked = m_survey.locked;
        }
        std::vector<std::string> found;
        {
            Exchange tgx;
            found = Generation3Names(locked);
        }
        total = static_cast<uint32_t>(locked.size());
        int32_t outcome = 0;
        for (size_t i = 0; i < locked.size(); ++i) {
            if (outcome == 0 && found[i].empty()) {
                outcome = -1;
                KeepError();
                if (forRefresh)
                    Trace(QIP_TRACE_TGX_CALLS, "TGX tgxSymNameFromVA failed [%d  -  %X]\n", 0, m_lastError);
                else
                    Trace(QIP_TRACE_TGX_CALLS,
                          "GetIOlockedList -> get sym info failed for VA <0x%X> (%ld of %ld) [%d  -  %X]\n",
                          locked[i], static_cast<long>(i + 1), static_cast<long>(locked.size()), 0, m_lastError);
            }
            names.push_back(outcome == 0 ? found[i] : std::string());
        }
        return outcome;
    }
    std::vector<uint32_t> list(kLockedListMax);
    uint16_t count = 0, reported = 0;
    int16_t result = -1;
    {
        Exchange tgx;
        // A read of the cache on its way is let finish first, for at most
        // the exchange time-out.
        const uint32_t wait = ResCacheSettings().tgxTimeOut;
        const uint32_t since = Qip_NowMs();
        while (m_readOutstanding && Qip_NowMs() - since < wait) {
            TgxUnlockAccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            TgxLockAccess(__LINE__, "QipResCtrl");
        }
        if (m_readOutstanding) {
            Trace(QIP_TRACE_TGX_CALLS, "GetIOlockedList wait = %lu\n", static_cast<unsigned long>(wait));
            m_readOutstanding = false;
        }
        if (m_sid)
            result = tgxIOLockedListGet(m_sid, TgxNextNotifId(0), start, kLockedListMax, list.data(), &count,
                                        &reported);
        if (result != 0) KeepError();
    }
    if (result != 0) {
        Trace(QIP_TRACE_TGX_CALLS,
              forRefresh ? "TGX tgxIOLockedListGet failed [%d  -  %X]\n"
                         : "GetIOlockedList -> get list failed [%d  -  %X]\n",
              result, m_lastError);
        Close();
        return -1;
    }
    count = std::min(count, kLockedListMax);
    total = reported;
    // Every name is looked up before a client hears of the list; after a
    // failed look-up the others stay empty.
    int32_t outcome = 0;
    Exchange tgx;
    for (uint16_t i = 0; i < count; ++i) {
        std::optional<std::string> name = outcome == 0 ? NameOfVa(list[i]) : std::nullopt;
        if (!name && outcome == 0) {
            outcome = -1;
            if (forRefresh)
                Trace(QIP_TRACE_TGX_CALLS, "TGX tgxSymNameFromVA failed [%d  -  %X]\n", 0, m_lastError);
            else
                Trace(QIP_TRACE_TGX_CALLS,
                      "GetIOlockedList -> get sym info failed for VA <0x%X> (%ld of %ld) [%d  -  %X]\n", list[i],
                      static_cast<long>(i + 1), static_cast<long>(count), 0, m_lastError);
        }
        names.push_back(name.value_or(std::string()));
    }
    return outcome;
}

int32_t Qip_ResCache::GetIOlockedList(uint16_t start, Qip_SLockedList& list) {
    return ReadLockedNames(start, list.names, list.total, false);
}

int32_t Qip_ResCache::GetLockedList(uint16_t start, std::vector<std::string>* list, uint32_t& count,
                                    uint32_t& total) {
    const bool released = CacheUnlock() == 0;
    std::vector<std::string> names;
    const int32_t result = ReadLockedNames(start, names, total, true);
    count = static_cast<uint32_t>(names.size());
    if (list) list->insert(list->end(), names.begin(), names.end());
    // The caller holds the cache lock again on return.
    if (released && CacheLock() != 0) return QIP_ERR_LOCK_TIMEOUT;
    return result;
}

int32_t Qip_ResCache::BreakpointSet(uint16_t pou, uint32_t step) {
    return Breakpoint(*this, kSetBreakpoint, pou, step);
}

int32_t Qip_ResCache::BreakpointRemove(uint16_t pou, uint32_t step) {
    return Breakpoint(*this, kRemoveBreakpoint, pou, step);
}

int32_t Qip_ResCache::AwaitList(uint32_t code, int16_t sent, const char* what, Qip_ReplyBlock& reply) {
    if (AwaitReply(code, sent, ResCacheSettings().tgxTimeOut, reply) && reply) return 0;
    Trace(QIP_TRACE_TGX_CALLS, "%s failed (WAIT_TIMEOUT)\n", what);
    ConsolePrint("Qip_ERR_NTF_TIMEOUT in Qip_Config :: %s\n", what + 3);
    return QIP_ERR_NTF_TIMEOUT;
}

int32_t Qip_ResCache::BkPList(uint16_t pou, uint16_t start, uint16_t maximum, Qip_SBkPList& list) {
    list = {};
    if (!m_ntf) return -1;
    if (m_generation3 || !SupportsDebugging()) {
        Trace(QIP_TRACE_TGX_CALLS,
              m_generation3 ? "BkPList -> not for Velmora 3\n" : "BkPList -> not supported by target\n");
        return 0;
    }
    maximum = std::min(maximum, kDebugListMax);
    for (bool passwordSent = false;;) {
        Qip_ReplyBlock reply;
        int32_t result = 0;
        {
            Exchange tgx;
            const int16_t sent = m_ntf ? tgxDbgBkPListGet(m_ntf, TgxNextNotifId(0), start, maximum, pou, nullptr,
                                                          nullptr, nullptr)
                                       : -1;
            if (sent > 0) {
                result = AwaitList(kBreakpointList, sent, "tgxDbgBkPListGet", reply);
                if (result != 0) return result;
            } else {
                // No notification identifier: the request went nowhere (a
                // 0 would leave the list unread).
                KeepError();
                result = Failure(sent == 0 ? 1 : sent);
            }
        }
        if (result != 0) {
            Trace(QIP_TRACE_TGX_CALLS, "TGX tgxDbgBkPListGet failed [%d  -  %X]\n", result, m_lastError);
            Close();
            return result;
        }
        const ListReply header = ReadListReply(*reply);
        if (header.failure == kPasswordAsked && !passwordSent) {
            passwordSent = true;
            PasswdCheck(true);
            continue;
        }
        if (header.failure < 0) {
            m_lastError = header.error;
            Trace(QIP_TRACE_TGX_CALLS, "TGX tgxDbgBkPListGet failed [%d  -  %X]\n", header.failure, m_lastError);
            return header.failure;
        }
        list.value = static_cast<uint16_t>(header.value);
        list.entries = ListEntries<strTgxBkP>(*reply, QIP_LIST_REPLY_HEADER, header.count);
        return 0;
    }
}

int32_t Qip_ResCache::ExecStepCmd(int32_t requestCode) {
    if (m_generation3 || !SupportsDebugging()) {
        Trace(QIP_TRACE_DIALOG, m_generation3 ? "ExecStepCmd -> not supported in Velmora3\n"
                                              : "ExecStepCmd -> not supported by target\n");
        return QIP_ERR_NOT_SUPPORTED;
    }
    const auto* step = std::find_if(std::begin(kStepCommands), std::end(kStepCommands),
                                    [requestCode](const StepCommand& c) { return c.code == requestCode; });
    if (step == std::end(kStepCommands)) {
        Trace(QIP_TRACE_TGX_CALLS, "ExecStepCmd: unknown command.\n");
        return -1;
    }
    Trace(QIP_TRACE_TGX_CALLS, "%s", step->trace);
    Exchange tgx;
    const int16_t result = tgxDbgExecute(m_sid, TgxNextNotifId(0), step->command);
    if (result < 0) {
        KeepError();
        Trace(QIP_TRACE_TGX_CALLS, "tgxDbgExecute has failed [%d - %X]\n", result, m_lastError);
    }
    return result;
}

int32_t Qip_ResCache::CallStackList(uint16_t start, uint16_t maximum, Qip_SCallStack& stack) {
    stack = {};
    if (!m_ntf) return kSteppingUnavailable;
    maximum = std::min(maximum, kDebugListMax);
    if (m_generation3 || !SupportsDebugging()) {
        Trace(QIP_TRACE_TGX_CALLS, m_generation3 ? "CallStackList -> not for Velmora 3\n"
                                                 : "CallStackList -> not supported by target\n");
        return 0;
    }
    int16_t sent = -1;
    {
        Exchange tgx;
        if (m_ntf) sent = tgxDbgCallStackGet(m_ntf, TgxNextNotifId(0), start, maximum, nullptr, nullptr, nullptr, nullptr);
        if (sent > 0) return CallStackReply(sent, stack);
        KeepError();
    }
    Trace(QIP_TRACE_TGX_CALLS, "TGX tgxDbgCallStackGet failed [%d  -  %X]\n", sent, m_lastError);
    Close();
    return kSteppingUnavailable;
}

int32_t Qip_ResCache::CallStackReply(int16_t sent, Qip_SCallStack& stack) {
    Qip_ReplyBlock reply;
    if (const int32_t result = AwaitList(kCallStack, sent, "tgxDbgCallStackGet", reply)) return result;
    const ListReply header = ReadListReply(*reply);
    if (header.failure < 0) {
        m_lastError = header.error;
        Trace(QIP_TRACE_TGX_CALLS, "TGX tgxDbgCallStackGet failed [%d  -  %X]\n", header.failure, m_lastError);
        return kSteppingUnavailable;
    }
    stack.value = static_cast<uint16_t>(header.value);
    stack.status = header.status;
    stack.entries = ListEntries<strTgxStackInfoExt>(*reply, QIP_STACK_REPLY_HEADER, header.count);
    for (const strTgxStackInfoExt& entry : stack.entries)
        stack.names.emplace_back(DebugName(entry.ulValue[0]), DebugName(entry.ulValue[2]));
    return 0;
}

bool Qip_ResCache::TakeSpecialRead(strTgxCnx* cnx, int16_t id) {
    if (id <= 0 || id != m_specialReadId) return false;
    ResCacheNotifResources().Take(id);
    if (tgxOnNotifRC(cnx, kReadReply) == 0) tgxOnNotifReadL(cnx, m_specialRecords, std::size(m_specialRecords));
    m_readOutstanding = false;
    m_specialReadId = 0;
    ResCacheReplies().Signal(Qip_ReplyEventName(reinterpret_cast<uintptr_t>(cnx), kReadReply, id));
    return true;
}

int32_t Qip_ResCache::GetSteppingInfo(Qip_SSteppingInfo& info) {
    std::lock_guard<std::mutex> section(SteppingSection());
    info = {};
    if (!m_ntf) return kSteppingUnavailable;
    std::fill(std::begin(m_steppingValues), std::end(m_steppingValues), 0u);
    if (m_generation3) {
        Trace(QIP_TRACE_TGX_CALLS, "GetSteppingInfo -> not for Velmora 3\n");
        return 0;
    }
    for (size_t i = 0; i < std::size(m_specialRecords); ++i) {
        m_specialRecords[i] = {};
        m_specialRecords[i].pszName = kSteppingNames[i];
        m_specialRecords[i].pValue = &m_steppingValues[i];
        m_specialRecords[i].ulSize = sizeof m_steppingValues[i];
    }
    int16_t sent = -1;
    {
        Exchange tgx;
        if (tgxSymInfoFromName(m_symbols.cnx, m_specialRecords, std::size(m_specialRecords)) != 0) {
            KeepError();
            Trace(QIP_TRACE_TGX_CALLS, "tgxSymInfoFromName has failed [%d - %X]\n", -1, m_lastError);
            return kSteppingUnavailable;
        }
        for (strTgxSymInfo& record : m_specialRecords) {
            uint32_t type = record.ucType;
            if (Qip_CompleteSymbolInfo(record.ulVA, type, record.ulCount, record.ulSize) != 0)
                return kSteppingUnavailable;
        }
        m_readOutstanding = true;
        if (m_ntf) sent = tgxRead(m_ntf, TgxNextNotifId(0), kDataKind, m_specialRecords, std::size(m_specialRecords));
        if (sent > 0) return SteppingReply(sent, info);
        m_readOutstanding = false;
        KeepError();
    }
    Trace(QIP_TRACE_TGX_CALLS, "TGX tgxDbgCallStackGet failed [%d  -  %X]\n", sent, m_lastError);
    Close();
    return kSteppingUnavailable;
}

int32_t Qip_ResCache::SteppingReply(int16_t sent, Qip_SSteppingInfo& info) {
    m_specialReadId = sent;
    ResCacheNotifResources().Set(sent, m_resourceNumber);
    // Without the reply in time the values are sent as they stand.
    Qip_ReplyBlock none;
    AwaitReply(kReadReply, sent, ResCacheSettings().tgxTimeOut, none);
    m_readOutstanding = false;
    std::copy(std::begin(m_steppingValues), std::end(m_steppingValues), info.values);
    info.stepName = DebugName(info.values[kVaSfcStpTrs]);
    info.instanceName = DebugName(info.values[kVaFbInst]);
    return 0;
}

int32_t Qip_ResCache::ResourceCapabilities(strTgxResCapabilities& record) {
    record = {};
    if (m_generation3) {
        Trace(QIP_TRACE_TGX_CALLS, "ResourceCapabilities -> not in Velmora 3\n");
        return 0;
    }
    Trace(QIP_TRACE_TGX_CALLS, "Get target capabilities.\n");
    if (const int32_t result = Connect(ResCacheSettings().tgxTimeOut)) return result;
    Exchange tgx;
    if (!m_sid) {
        KeepError();
        return QIP_ERR_NO_CAPABILITIES_CNX;
    }
    const int16_t result = tgxResCapabilitiesGet(m_sid, TgxNextNotifId(0), &record);
    if (result < 0) {
        KeepError();
        record = {};
        Trace(QIP_TRACE_TGX_CALLS, "tgxResCapabilitiesGet has failed [%d - %X]\n", result, m_lastError);
    }
    return result;
}

// ---------------------------------------------------------------- symbols

namespace qip_resctrl {

// The connect lock and the exchange lock, in this order, for a scope.
struct ConnectAndExchange {
    ConnectAndExchange() : connected(TgxLockConnect() == 0) { TgxLockAccess(__LINE__, "QipResCtrl"); }
    ~ConnectAndExchange() {
        TgxUnlockAccess();
        if (connected) TgxUnlockConnect();
    }
    ConnectAndExchange(const ConnectAndExchange&) = delete;
    ConnectAndExchange& operator=(const ConnectAndExchange&) = delete;
    bool connected;
};

// "<folder>/<configuration>/<resource>/<resource>_SymbolsDebug<extension>",
// found without regard to case; nullopt for a name that cannot be a
// folder's or file's.
std::optional<std::string> SymbolsPath(const std::string& projectFolder, const std::string& configuration,
                                       const std::string& resource, const std::string& extension) {
    const std::optional<std::string> configurationFolder =
        plat::paths::JoinName(plat::paths::ToNative(projectFolder), configuration);
    const std::optional<std::string> resourceFolder =
        configurationFolder ? plat::paths::JoinName(*configurationFolder, resource) : std::nullopt;
    const std::optional<std::string> file =
        resourceFolder ? plat::paths::JoinName(*resourceFolder, resource, "_SymbolsDebug" + extension) : std::nullopt;
    if (!file) return std::nullopt;
    return plat::paths::FindNoCase(*file).value_or(*file);
}

}  // namespace qip_resctrl

void Qip_ResCache::SymbolSlot::Close() {
    if (generation3) hplcClose(generation3);
    generation3 = nullptr;
    if (!cnx) return;
    tgxSymUnload(cnx);
    tgxDisconnect(cnx);
    cnx = nullptr;
}

void Qip_ResCache::CloseSymbolTable() {
    if (!m_symbols.Loaded()) return;
    ConnectAndExchange locks;
    if (m_symbols.cnx)
        Trace(QIP_TRACE_TGX_CALLS, "~Qip_ResCache:TGX Disconnect Symbolic Debug table, CnxId=%x\n",
              Qip_CnxId(m_symbols.cnx));
    if (m_symbols.generation3)
        Trace(QIP_TRACE_TGX_CALLS, "~Qip_ResCache:hplcClose Velmora 3 symbol table, Hdl=%x\n",
              static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_symbols.generation3)));
    m_symbols.Close();
}

Qip_ResCache::SymbolSlot::~SymbolSlot() {
    if (!Loaded()) return;
    ConnectAndExchange locks;
    Close();
}

int32_t Qip_ResCache::LoadSymbolTable(const std::string& projectFolder, bool temporary) {
    if (m_symbols.Loaded()) {
        if (!temporary) RenewSymbolTable();
        return 0;
    }
    if (projectFolder.empty()) return QIP_ERR_NO_PROJECT_PATH;
    if (!temporary) GetInfo(kSymbolInfoWaitMs);
    std::optional<std::string> path;
    if (m_generation3) {
        const std::optional<std::string> folder =
            plat::paths::JoinName(plat::paths::Join(plat::paths::ToNative(projectFolder), "VMO3/Apl"), m_resourceName);
        if (folder) path = plat::paths::Join(*folder, "appli.tst");
    } else if (ResCacheSettings().simulation) {
        path = SymbolsPath(projectFolder, m_configurationName, m_resourceName, ".xws");
    } else {
        path = SymbolsPath(projectFolder, m_configurationName, m_resourceName, ".xtc");
        if (path && !plat::paths::IsFile(*path))
            path = SymbolsPath(projectFolder, m_configurationName, m_resourceName, ".xcc");
    }
    if (!path) return kSymbolTableFailed;
    const int32_t result = LoadSymbolicDebugTable(*path, !temporary);
    if (temporary) {
        ConnectAndExchange locks;
        m_symbols.Close();
    }
    return result;
}

int32_t Qip_ResCache::LoadSymbolicDebugTable(const std::string& path, bool useTargetRecord) {
    ConnectAndExchange locks;
    if (m_generation3) return LoadGeneration3Table(path);
    if (m_symbols.cnx) return 0;
    const strTgxAddress address{TargetNumber(), nullptr, kModeSid, ResCacheSettings().tgxTimeOut};
    m_symbols.cnx = tgxConnect(TgxAccessContext(), &address, nullptr, 0);
    Trace(QIP_TRACE_TGX_CALLS, "TgxConnect SID to symbolic debug table R[%d],@[ ] CnxId=%x\n", m_resourceNumber,
          Qip_CnxId(m_symbols.cnx));
    if (!m_symbols.cnx) {
        KeepError();
        return -1;
    }
    const bool checked = useTargetRecord && m_targetRecord.ucByte[kStateByte] != 0;
    if (tgxSymLoad(m_symbols.cnx, checked ? &m_targetRecord : nullptr, path.c_str()) != 0) {
        KeepError();
        Trace(QIP_TRACE_TGX_CALLS, "tgxSymLoad of symbolic debug table (%s) failed [%d - %X]\n", path.c_str(), -1,
              m_lastError);
        Trace(QIP_TRACE_TGX_CALLS, "tgxDisconnect Symbol, CnxId=%x\n", Qip_CnxId(m_symbols.cnx));
        tgxDisconnect(m_symbols.cnx);
        m_symbols.cnx = nullptr;
        m_symbolRecord = {};
        return kSymbolTableFailed;
    }
    if (tgxSymResInfo(m_symbols.cnx, &m_symbolRecord) != 0) m_symbolRecord = {};
    m_symbolsPath = path;
    m_renewRefusedFor.reset();
    m_linkedMoved = false;
    return 0;
}

int32_t Qip_ResCache::LoadGeneration3Table(const std::string& path) {
    // The reader finds the file without regard to case; the folder of the
    // application's other files is the one it lies in.
    m_symbols.Close();
    m_symbols.generation3Folder = plat::paths::DirName(path);
    m_symbols.generation3 = hplcOpenExt(path.c_str(), QOR34_OPEN_READ);
    Trace(QIP_TRACE_TGX_CALLS, "hplcOpen Velmora 3 symbol table <%s>, Hdl=%x\n", path.c_str(),
          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_symbols.generation3)));
    if (!m_symbols.generation3 ||
        GetVmo3ResInfo(m_symbols.generation3, m_symbols.generation3Folder, m_symbolRecord) != 0) {
        KeepError();
        m_symbols.Close();
        m_symbolRecord = {};
        return kSymbolTableFailed;
    }
    m_symbolsPath = path;
    m_renewRefusedFor.reset();
    m_linkedMoved = false;
    return 0;
}

void Qip_ResCache::RenewSymbolTable() {
    if (m_symbolsPath.empty()) return;
    ConnectAndExchange locks;
    const uint32_t running = m_targetRecord.ulValue[kResourceChecksum];
    if (!m_symbols.Loaded() || m_targetRecord.ucByte[kStateByte] == 0 ||
        (m_symbolRecord.ulValue[kResourceChecksum] == running && !m_linkedMoved) || m_renewRefusedFor == running)
        return;
    // The loaded tables are shared by resource number: the old one goes
    // before the file is read again.
    struct Linked {
        std::string name;
        uint32_t va, type, size, reference;
    };
    std::vector<Linked> linked;
    if (CacheLock() != 0) return;
    std::unordered_map<const Qip_SReadRecord*, size_t> places;
    for (size_t i = 0; i < m_readOwned.size(); ++i) places.emplace(m_readOwned[i].get(), i);
    for (const Qip_SVarEntry& entry : m_vars) {
        const auto place = entry.inUse && entry.first ? places.find(entry.first) : places.end();
        if (place == places.end()) continue;
        const strTgxSymInfo& record = m_readList[place->second];
        linked.push_back({entry.first->name, record.ulVA, record.ucType, record.ulSize, entry.generation3Reference});
    }
    CacheUnlock();
    bool renewed = false;
    if (m_generation3) {
        // The new build's table, read whole again; another resource's
        // table stays loaded and its checksum keeps the variables as they
        // are.
        renewed = LoadGeneration3Table(m_symbolsPath) == 0 && m_symbolRecord.ulValue[kResourceChecksum] == running;
    } else {
        m_symbols.Close();
        const strTgxAddress address{TargetNumber(), nullptr, kModeSid, ResCacheSettings().tgxTimeOut};
        m_symbols.cnx = tgxConnect(TgxAccessContext(), &address, nullptr, 0);
        strTgxResInfo expected = m_targetRecord;
        renewed = m_symbols.cnx && tgxSymLoad(m_symbols.cnx, &expected, m_symbolsPath.c_str()) == 0;
        // A file of another resource is still the best table there is; its
        // checksum keeps the variables from being written or refreshed.
        if (!renewed && m_symbols.cnx && tgxSymLoad(m_symbols.cnx, nullptr, m_symbolsPath.c_str()) != 0) {
            KeepError();
            tgxDisconnect(m_symbols.cnx);
            m_symbols.cnx = nullptr;
        }
        if (!m_symbols.cnx || tgxSymResInfo(m_symbols.cnx, &m_symbolRecord) != 0) m_symbolRecord = {};
    }
    // A linked variable that moved would be read and written (a
    // generation-3 one also locked) at its old place: the table then counts
    // as another resource's.
    for (const Linked& variable : linked) {
        if (!renewed) break;
        strTgxSymInfo found{};
        found.pszName = variable.name.c_str();
        uint32_t reference = 0;
        renewed = m_generation3 ? Generation3Symbol(found, &reference) == 0
                                : tgxSymInfoFromName(m_symbols.cnx, &found, 1) >= 0;
        uint32_t count = found.ulCount, size = found.ulSize;
        renewed = renewed && Qip_CompleteSymbolInfo(found.ulVA, found.ucType, count, size) == 0 &&
                  found.ulVA == variable.va && found.ucType == variable.type && size == variable.size &&
                  reference == variable.reference;
    }
    m_linkedMoved = !renewed;
    if (renewed) {
        Trace(QIP_TRACE_TGX_CALLS, "Symbolic debug table of R[%d] loaded again (%s)\n", m_resourceNumber,
              m_symbolsPath.c_str());
        m_renewRefusedFor.reset();
    } else {
        m_renewRefusedFor = running;
    }
}
