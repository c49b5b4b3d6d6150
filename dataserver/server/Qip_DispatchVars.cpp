// The dispatcher's variable requests: by variable handle (value, type,
// shared placement, write, locks, SFC breakpoints) and, in the resource
// group, by variable name.
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_Dispatcher.h"
#include "dataserver/server/Qip_ResCache.h"

int32_t Qip_CDispatcher::VariableRequest(const QipRequest& request) {
    const auto& items = request.items;
    const int32_t handle = items[0].number;
    switch (request.code) {
        case 0x8009: Trace(QIP_TRACE_DIALOG, "Set sync value obj HDL[%x]\n", handle); break;
        case 0x800A: Trace(QIP_TRACE_DIALOG, "Get variable value obj HDL[%x]\n", handle); break;
        case 0x8015: Trace(QIP_TRACE_DIALOG, "Link shared object value HDL[%x]\n", handle); break;
        case 0x8018: Trace(QIP_TRACE_DIALOG, "Get variable type obj HDL[%x]\n", handle); break;
        default: break;
    }
    // A refused handle: the status, and for the type request the type's word
    // that its client reads after every status.
    auto refuse = [&](int32_t status) {
        if (const int32_t written = Status(status); written != 0 || request.code != 0x8018) return written;
        return WritePipeLong(m_pipe, 0) == QIP_PIPE_OK ? 0 : QIP_ERR_PIPE_BROKEN;
    };
    if (QipClassifyHandle(handle) != QipHandleKind::Variable) return refuse(QIP_ERR_NOT_A_VARIABLE);
    Qip_ResCache* cache = ResCacheFind(static_cast<uint16_t>(QipHandleResource(handle)));
    if (!cache) return refuse(QIP_ERR_NOT_FOUND);
    auto answer = [&](int32_t result) { return Status(result, cache->LastSystemError()); };
    switch (request.code) {
        case 0x8009:
            return answer(cache->SetVarVal(handle, items[1].bytes));
        case 0x800A: {
            std::string text, second;
            const int32_t result = cache->CacheGetValue(handle, text, second);
            if (const int32_t written = answer(result); written != 0 || result != 0) return written;
            if (WritePipeString(m_pipe, text.c_str()) != QIP_PIPE_OK || WritePipeString(m_pipe, second.c_str()) != QIP_PIPE_OK)
                return QIP_ERR_PIPE_BROKEN;
            return 0;
        }
        case 0x8015: {
            uint32_t placement[5] = {};
            const int32_t result = cache->CacheGetSharedPlacement(handle, placement);
            // A failure is one negative status in place of the five values.
            if (result != 0) return Status(result);
            for (uint32_t value : placement)
                if (WritePipeLong(m_pipe, static_cast<int32_t>(value)) != QIP_PIPE_OK) return QIP_ERR_PIPE_BROKEN;
            return 0;
        }
        case 0x8018: {
            uint16_t type = 0;
            const int32_t result = cache->CacheGetVariableType(handle, type);
            if (const int32_t written = Status(result); written != 0) return written;
            return WritePipeLong(m_pipe, result == 0 ? type : 0) == QIP_PIPE_OK ? 0 : QIP_ERR_PIPE_BROKEN;
        }
        case 0x8038: return answer(cache->IoLockByHandle(handle));
        case 0x8039: return answer(cache->IoUnlockByHandle(handle));
        case 0x8043: return answer(cache->BkpSfcSetByHandle(handle, static_cast<uint8_t>(items[1].number)));
        case 0x8045: return answer(cache->BkpSfcRemoveByHandle(handle));
        case 0x8047: return answer(cache->BkpSfcClearingByHandle(handle));
        case 0x805D: return answer(cache->IoLockNonIoByHandle(handle, items[1].number));
        case 0x805E: return answer(cache->IoUnlockNonIoByHandle(handle, items[1].number));
        default: return Refuse(request.code, QIP_ERR_NOT_POSSIBLE);
    }
}

std::optional<int32_t> Qip_CDispatcher::ResourceVariableRequest(const QipRequest& request, Qip_ResCache& cache) {
    const auto& items = request.items;
    auto answer = [&](int32_t result) { return Status(result, cache.LastSystemError()); };
    switch (request.code) {
        case 0x8040: return answer(cache.IoUnlockByName(items[1].bytes));
        case 0x8042: return answer(cache.IoLockByName(items[1].bytes));
        case 0x8044: return answer(cache.BkpSfcSetByName(items[1].bytes, static_cast<uint8_t>(items[2].number)));
        case 0x8046: return answer(cache.BkpSfcRemoveByName(items[1].bytes));
        case 0x8048: return answer(cache.BkpSfcClearingByName(items[1].bytes));
        case 0x805F: return answer(cache.IoUnlockNonIoByName(items[1].bytes));
        case 0x8060: return answer(cache.IoLockNonIoByName(items[1].bytes));
        case 0x8066: {
            // The list follows as a list-change event once the refresh has
            // read it.
            if (CacheLock() != 0) return answer(-1);
            cache.RequestLockList();
            CacheUnlock();
            return answer(0);
        }
        default: return std::nullopt;
    }
}
