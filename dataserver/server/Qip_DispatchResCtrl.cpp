// The dispatcher's side of the resource control and debugging requests of
// the resource group: each request's fields go to the cache, whose answer
// is written in the request's reply layout, on success and on failure
// alike, so the client's connection stays in step. Lists with names are
// looked up whole before they are sent; the client acknowledges each name.
#include <algorithm>
#include <string>

#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_Dispatcher.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_TgxCall.h"

namespace qip_dispatch_resctrl {

using namespace qip_tgxcall;

// The elements of one reply; after a failed write nothing more is written.
class Reply {
public:
    Reply(PipeHandle* pipe, const Qip_ResCache& cache) : m_pipe(pipe), m_cache(cache) {}
    Reply& Long(int32_t value) {
        m_ok = m_ok && WritePipeLong(m_pipe, value) == QIP_PIPE_OK;
        return *this;
    }
    Reply& Longs(int32_t value, int count) {
        for (int i = 0; i < count; ++i) Long(value);
        return *this;
    }
    // A name of a list, then the client's acknowledgement.
    Reply& Name(const std::string& name) {
        m_ok = m_ok && WritePipeString(m_pipe, name.c_str()) == QIP_PIPE_OK;
        int32_t ack = 0;
        m_ok = m_ok && ReadPipeLong(m_pipe, &ack) == QIP_PIPE_OK;
        return *this;
    }
    Reply& Text(const char* text) {
        m_ok = m_ok && WritePipeString(m_pipe, text) == QIP_PIPE_OK;
        return *this;
    }
    // The reply ends without a STATUS.
    int32_t End() const { return m_ok ? 0 : QIP_ERR_PIPE_BROKEN; }
    // The final STATUS with the cache's last system error.
    int32_t Status(int32_t status) {
        m_ok = m_ok &&
               WritePipeStatus(m_pipe, status, static_cast<int32_t>(m_cache.LastSystemError())) ==
                   QIP_PIPE_OK;
        return m_ok ? 0 : QIP_ERR_PIPE_BROKEN;
    }

private:
    PipeHandle* m_pipe;
    const Qip_ResCache& m_cache;
    bool m_ok = true;
};

// The resource information of 0x8019 and 0x8020 after its STATUS 0: number,
// name, data-base checksum, module checksum, compile date, compile version,
// a byte and the resource's state (a signed byte).
int32_t WriteResourceInfo(Reply& reply, const strTgxResInfo& record, int32_t status) {
    if (status != 0) return reply.Status(status);
    reply.Long(0).Long(record.usNumber).Text(record.szName);
    for (const size_t value : {2, 3, 5, 6}) reply.Long(static_cast<int32_t>(record.ulValue[value]));
    reply.Long(record.ucByte[1]).Long(static_cast<int8_t>(record.ucByte[kStateByte]));
    return reply.Status(0);
}

void TraceResourceInfo(const char* which, const char* crcKey, const strTgxResInfo& record) {
    Trace(QIP_TRACE_DIALOG, "ResInfo(%s).huResNum=%d\n", which, record.usNumber);
    Trace(QIP_TRACE_DIALOG, "ResInfo(%s).tcResName=%s\n", which, record.szName);
    Trace(QIP_TRACE_DIALOG, "%s=0x%X\n", crcKey, record.ulValue[2]);
}

uint16_t Low16(int32_t value) { return static_cast<uint16_t>(value & 0xFFFF); }

// The generation-3 requests of the cycle timing and the execution mode:
// their traces, the values written before the STATUS and the mode each
// sets. A classic resource answers them with zeros as not supported.
struct Generation3Request {
    int32_t code;
    const char* trace;
    int leading;
    uint8_t mode;
};
constexpr Generation3Request kGeneration3[] = {
    {0x8061, "Velmora3 -> get cycle info C[%s],R[%s]\n", 5, 0},
    {0x8062, "Velmora3 -> set cycle time to %ld for C[%s],R[%s]\n", 0, 0},
    {0x8063, "Velmora3 -> set realtime mode C[%s],R[%s]\n", 0, 0x21},
    {0x8064, "Velmora3 -> set cycle to cycle mode C[%s],R[%s]\n", 0, 0x20},
    {0x8065, "Velmora3 -> execute one cycle C[%s],R[%s]\n", 0, 0x22},
};

}  // namespace qip_dispatch_resctrl

using namespace qip_dispatch_resctrl;

std::optional<int32_t> Qip_CDispatcher::ResourceControl(const QipRequest& request,
                                                        Qip_ResCache& cache) {
    const auto& items = request.items;
    const char* c = cache.ConfigurationName().c_str();
    const char* r = cache.ResourceName().c_str();
    Reply reply(m_pipe, cache);
    // The requests that carry the configuration password and the
    // generation-3 flag leave them with the cache first. The debugger asks
    // for the breakpoint list and the capabilities without the password:
    // an empty one there keeps the password the cache was given, which
    // its next connection to the target needs.
    auto keep = [&](size_t password) {
        const bool withoutPassword = request.code == 0x8052 || request.code == 0x805A;
        if (!withoutPassword || !items[password].bytes.empty())
            cache.SetPassword(items[password].bytes);
        cache.SetGeneration3(static_cast<uint8_t>(items[password + 1].number));
    };
    const int32_t code = request.code;
    switch (code) {
        case 0x8019: {
            keep(1);
            Trace(QIP_TRACE_DIALOG, "Get Info on active resource C[%s],R[%s]\n", c, r);
            const int32_t result = cache.GetInfo(kInfoWaitMs);
            TraceResourceInfo("z", "ResInfo(z).luRDtaBaseCrc", cache.TargetRecord());
            return WriteResourceInfo(reply, cache.TargetRecord(), result);
        }
        case 0x8020: {
            cache.SetGeneration3(static_cast<uint8_t>(items[1].number));
            Trace(QIP_TRACE_DIALOG, "Get resource Info from local symbol table  C[%s],R[%s]\n", c,
                  r);
            const int32_t result = cache.LoadSymbolTable(m_projectFolder, false);
            TraceResourceInfo("y", "ResInfo.luRDtaBaseCrc", cache.SymbolRecord());
            return WriteResourceInfo(reply, cache.SymbolRecord(), result);
        }
        case 0x8041: {
            Qip_SLockedList list;
            const int32_t result = cache.GetIOlockedList(Low16(items[1].number), list);
            if (result < 0 && list.names.empty()) {
                // No list: the count -1 and why.
                const auto why =
                    result == -1 ? static_cast<int32_t>(cache.LastSystemError()) : result;
                return reply.Long(-1).Long(why).End();
            }
            reply.Long(static_cast<int32_t>(list.names.size()));
            for (const std::string& name : list.names) reply.Name(name);
            return reply.Long(static_cast<int32_t>(list.total)).Status(result);
        }
        case 0x804C:
            keep(1);
            Trace(QIP_TRACE_DIALOG, "Check password of resource C[%s],R[%s]\n", c, r);
            // The outcome stays with the cache as its last system error.
            cache.PasswdCheck(false);
            return reply.Status(0);
        case 0x8050:
        case 0x8051: {
            const uint16_t pou = Low16(items[1].number);
            const auto step = static_cast<uint32_t>(items[2].number);
            const bool set = code == 0x8050;
            Trace(QIP_TRACE_DIALOG,
                  set ? "Set breakpoint C[%s],R[%s],POU[%ld],STEP[%ld]\n"
                      : "Remove breakpoint C[%s],R[%s],POU[%ld],STEP[%ld]\n",
                  c, r, static_cast<long>(pou), static_cast<long>(step));
            return reply.Status(set ? cache.BreakpointSet(pou, step)
                                    : cache.BreakpointRemove(pou, step));
        }
        case 0x8052: {
            const uint16_t pou = Low16(items[1].number), start = Low16(items[2].number),
                           most = Low16(items[3].number);
            keep(4);
            Trace(QIP_TRACE_DIALOG,
                  "Get breakpoint list C[%s],R[%s],POU[%ld],START[%ld],MAX[%ld]\n", c, r,
                  static_cast<long>(pou), static_cast<long>(start), static_cast<long>(most));
            Qip_SBkPList list;
            const int32_t result = cache.BkPList(pou, start, most, list);
            if (result < 0) return reply.Longs(0, 2).Status(result);
            reply.Long(static_cast<int32_t>(list.entries.size()));
            for (const strTgxBkP& entry : list.entries)
                reply.Long(entry.usPou).Long(static_cast<int32_t>(entry.ulPosition));
            return reply.Long(list.value).Status(result);
        }
        case 0x8053:
        case 0x8054:
        case 0x8055:
        case 0x8056:
        case 0x8057:
        case 0x8058:
            Trace(QIP_TRACE_DIALOG, "execute step cmd C[%s],R[%s],CMD[%ld]\n", c, r,
                  static_cast<long>(code));
            return reply.Status(cache.ExecStepCmd(code));
        case 0x8059: {
            const uint16_t start = Low16(items[1].number), most = Low16(items[2].number);
            Trace(QIP_TRACE_DIALOG, "Get call stack list C[%s],R[%s],START[%ld],MAX[%ld]\n", c, r,
                  static_cast<long>(start), static_cast<long>(most));
            Qip_SCallStack stack;
            const int32_t result = cache.CallStackList(start, most, stack);
            if (result < 0) return reply.Longs(0, 3).Status(result);
            reply.Long(static_cast<int32_t>(stack.entries.size()));
            for (size_t i = 0; i < stack.entries.size(); ++i) {
                const strTgxStackInfoExt& entry = stack.entries[i];
                reply.Long(entry.usValue);
                for (const uint32_t value : entry.ulValue) reply.Long(static_cast<int32_t>(value));
                reply.Name(stack.names[i].first).Name(stack.names[i].second);
            }
            return reply.Long(stack.value).Long(stack.status).Status(result);
        }
        case 0x805A: {
            keep(1);
            Trace(QIP_TRACE_DIALOG, "Get target capabilities C[%s],R[%s]\n", c, r);
            strTgxResCapabilities record{};
            const int32_t result = cache.ResourceCapabilities(record);
            reply.Long(record.ucByte[0]).Long(record.ucByte[1]);
            for (const uint32_t value : record.ulValue) reply.Long(static_cast<int32_t>(value));
            return reply.Status(result);
        }
        case 0x805C: {
            Trace(QIP_TRACE_DIALOG, "Get resource stepping info C[%s],R[%s]\n", c, r);
            const int32_t loaded = cache.LoadSymbolTable(m_projectFolder, false);
            if (loaded < 0) return reply.Status(loaded == -1 ? QIP_ERR_NOT_POSSIBLE : loaded);
            Qip_SSteppingInfo info;
            const int32_t result = cache.GetSteppingInfo(info);
            if (result < 0) return reply.Status(result);
            reply.Long(0);
            for (const uint32_t value : info.values) reply.Long(static_cast<int32_t>(value));
            return reply.Name(info.stepName).Name(info.instanceName).Status(result);
        }
        default:
            break;
    }
    const auto* generation3 =
        std::find_if(std::begin(kGeneration3), std::end(kGeneration3),
                     [code](const Generation3Request& g) { return g.code == code; });
    if (generation3 == std::end(kGeneration3)) return std::nullopt;
    if (code == 0x8062)
        Trace(QIP_TRACE_DIALOG, generation3->trace, static_cast<long>(items[1].number), c, r);
    else
        Trace(QIP_TRACE_DIALOG, generation3->trace, c, r);
    if (!cache.Generation3()) return reply.Longs(0, generation3->leading).Status(QIP_ERR_NOT_SUPPORTED);
    if (code == 0x8061) {
        uint32_t cycle[4] = {};
        int8_t state = 0;
        const int32_t result = cache.Vmo3GetCycleInfo(cycle, state);
        for (const uint32_t value : cycle) reply.Long(static_cast<int32_t>(value));
        return reply.Long(state).Status(result);
    }
    if (code == 0x8062) return reply.Status(cache.Vmo3SetCycleTime(static_cast<uint32_t>(items[1].number)));
    return reply.Status(cache.Vmo3SetMode(generation3->mode));
}
