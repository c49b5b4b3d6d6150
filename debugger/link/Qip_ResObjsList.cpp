#include "debugger/link/Qip_ResObjsList.h"

#include <algorithm>

namespace qip_res_objs_list {

constexpr int32_t kLow16 = 0xFFFF;
constexpr int32_t kLow8 = 0xFF;

}  // namespace qip_res_objs_list

using namespace qip_res_objs_list;
using Code = QipRequestCode;

int32_t Qip_ResObjsList::LinkResource(int32_t userId, std::string_view configuration,
                                      int32_t resourceNumber, std::string_view password,
                                      int32_t option, std::string_view block) {
    return LinkAndValidate(userId, QipResourcePath(configuration, resourceNumber), password, option,
                           block);
}

// ---------------------------------------------------------------------------
// Downloads and on-line change

int32_t Qip_ResObjsList::StartDownload(int32_t userId, int32_t option, std::string_view password,
                                       int32_t generation3) {
    return StartDownloadConversation(m_download, userId, Code::StartDownload, option, password,
                                     generation3);
}

int32_t Qip_ResObjsList::StartSymbolDownload(int32_t userId, int32_t option) {
    return StartDownloadConversation(m_download, userId, Code::StartSymbolDownload, option);
}

int32_t Qip_ResObjsList::StartOnlineChangeDownload(int32_t userId, int32_t first, int32_t second,
                                                   std::string_view password, int32_t generation3,
                                                   int32_t last, int32_t* refusal) {
    if (m_download.running) return QIP_ERR_DOWNLOAD_RUNNING;
    *refusal = 0;
    if (const int32_t sent = SendByHandle(userId, Code::StartOnlineChangeDownload, first, second,
                                          password, generation3, last);
        sent < 0)
        return sent;
    return ReadDownloadStart(m_download, userId, refusal);
}

int32_t Qip_ResObjsList::AbortDownload(int32_t userId) {
    return AskBesideDownload(m_download, userId, Code::AbortDownload);
}
int32_t Qip_ResObjsList::CleanOnlineChange(int32_t userId) {
    return AskBesideDownload(m_download, userId, Code::CleanOnlineChange);
}
int32_t Qip_ResObjsList::AcceptOnlineChange(int32_t userId, int32_t option) {
    return AskBesideDownload(m_download, userId, Code::AcceptOnlineChange, option);
}

// ---------------------------------------------------------------------------
// Control and information

int32_t Qip_ResObjsList::GetActiveResourceInfo(int32_t userId, std::string_view password,
                                               int32_t generation3, Qip_SResourceInfo* info) {
    *info = {};
    const int32_t status = AskByHandle(userId, Code::GetActiveResourceInfo, password, generation3);
    return status != 0 ? status : ReadResourceInfo(true, info);
}

int32_t Qip_ResObjsList::GetLocalResourceInfo(int32_t userId, int32_t generation3,
                                              Qip_SResourceInfo* info) {
    *info = {};
    const int32_t status = AskByHandle(userId, Code::GetLocalResourceInfo, generation3);
    return status != 0 ? status : ReadResourceInfo(true, info);
}

int32_t Qip_ResObjsList::ResPasswordCheck(int32_t userId, std::string_view password,
                                          int32_t generation3) {
    const int32_t status = AskByHandle(userId, Code::ResPasswordCheck, password, generation3);
    return status == QIP_ERR_PIPE_BROKEN || status == QIP_ERR_NOT_LINKED ||
                   status == QIP_ERR_USER_ID_MINUS_ONE
               ? status
               : 0;
}

// ---------------------------------------------------------------------------
// Locks

int32_t Qip_ResObjsList::LockIoByName(int32_t userId, std::string_view name) {
    return AskByHandle(userId, Code::LockIoByName, name);
}
int32_t Qip_ResObjsList::UnlockIoByName(int32_t userId, std::string_view name) {
    return AskByHandle(userId, Code::UnlockIoByName, name);
}
int32_t Qip_ResObjsList::UnlockNonIoByName(int32_t userId, std::string_view name) {
    return AskByHandle(userId, Code::UnlockNonIoByName, name);
}

int32_t Qip_ResObjsList::GetIoLockedList(int32_t userId, int32_t start,
                                         std::vector<std::string>* names, int32_t* total) {
    *total = 0;
    if (const int32_t sent = SendByHandle(userId, Code::GetIoLockedList, start); sent < 0)
        return sent;
    int32_t count = 0;
    if (const int32_t read = ReadLong(&count); read < 0) return read;
    if (count == -1) {
        int32_t why = 0;
        const int32_t read = ReadLong(&why);
        return read < 0 ? read : why;
    }
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        if (const int32_t read = ReadListText(&name); read < 0) return read;
        if (name.size() >= kMaxLockedName) name.resize(kMaxLockedName - 1);
        names->push_back(std::move(name));
    }
    if (const int32_t read = ReadLong(total); read < 0) return read;
    return ReadStatus();
}

// ---------------------------------------------------------------------------
// Breakpoints, stepping and the call stack

int32_t Qip_ResObjsList::SetSfcBreakpointByName(int32_t userId, std::string_view element,
                                                int32_t kind) {
    return AskByHandle(userId, Code::SetSfcBreakpointByName, element, kind);
}
int32_t Qip_ResObjsList::RemoveSfcBreakpointByName(int32_t userId, std::string_view element) {
    return AskByHandle(userId, Code::RemoveSfcBreakpointByName, element);
}
int32_t Qip_ResObjsList::ClearTransitionByName(int32_t userId, std::string_view transition) {
    return AskByHandle(userId, Code::ClearTransitionByName, transition);
}
int32_t Qip_ResObjsList::SetBreakpoint(int32_t userId, int32_t pou, int32_t position) {
    return AskByHandle(userId, Code::SetBreakpoint, pou & kLow16, position);
}
int32_t Qip_ResObjsList::RemoveBreakpoint(int32_t userId, int32_t pou, int32_t position) {
    return AskByHandle(userId, Code::RemoveBreakpoint, pou & kLow16, position);
}

int32_t Qip_ResObjsList::GetBreakpointList(int32_t userId, int32_t pou, int32_t start,
                                           int32_t maximum, std::string_view password,
                                           int32_t generation3, std::vector<strTgxBkP>* list,
                                           int32_t* listValue) {
    list->clear();
    *listValue = 0;
    if (const int32_t sent = SendByHandle(userId, Code::GetBreakpointList, pou & kLow16,
                                          start & kLow16, maximum & kLow16, password, generation3);
        sent < 0)
        return sent;
    int32_t count = 0;
    int32_t result = ReadLong(&count);
    for (int32_t i = 0; result == 0 && i < count; ++i) {
        int32_t entryPou = 0, position = 0;
        result = ReadLong(&entryPou);
        if (result == 0) result = ReadLong(&position);
        if (result == 0)
            list->push_back(strTgxBkP{static_cast<uint16_t>(entryPou & kLow16),
                                      static_cast<uint32_t>(position)});
    }
    if (result == 0) result = ReadLong(listValue);
    return result < 0 ? result : ReadStatus();
}

int32_t Qip_ResObjsList::GetCallStack(int32_t userId, int32_t start, int32_t maximum,
                                      std::vector<Qip_SCallStackFrame>* frames, int32_t* listValue,
                                      int32_t* statusByte) {
    frames->clear();
    *listValue = *statusByte = 0;
    if (const int32_t sent =
            SendByHandle(userId, Code::GetCallStack, start & kLow16, maximum & kLow16);
        sent < 0)
        return sent;
    int32_t count = 0;
    int32_t result = ReadLong(&count);
    for (int32_t i = 0; result == 0 && i < count; ++i) {
        Qip_SCallStackFrame frame;
        int32_t values[4] = {};
        for (int32_t& value : values)
            if (result == 0) result = ReadLong(&value);
        if (result == 0) result = ReadListText(&frame.first);
        if (result == 0) result = ReadListText(&frame.second);
        if (result != 0) break;
        frame.info.usValue = static_cast<uint16_t>(values[0] & kLow16);
        for (int j = 0; j < 3; ++j) frame.info.ulValue[j] = static_cast<uint32_t>(values[j + 1]);
        frames->push_back(std::move(frame));
    }
    if (result == 0) result = ReadLong(listValue);
    if (result == 0) result = ReadLong(statusByte);
    return result < 0 ? result : ReadStatus();
}

int32_t Qip_ResObjsList::GetSteppingInfo(int32_t userId, Qip_SSteppingInfo* info) {
    *info = {};
    const int32_t status = AskByHandle(userId, Code::GetSteppingInfo);
    if (status < 0) return status;
    int32_t result = 0;
    for (int32_t& value : info->values)
        if (result == 0) result = ReadLong(&value);
    if (result == 0) result = ReadListText(&info->first);
    if (result == 0) result = ReadListText(&info->second);
    return result < 0 ? result : ReadStatus();
}

int32_t Qip_ResObjsList::GetTargetCapabilities(int32_t userId, std::string_view password,
                                               int32_t generation3,
                                               strTgxResCapabilities* capabilities) {
    *capabilities = {};
    if (const int32_t sent =
            SendByHandle(userId, Code::GetTargetCapabilities, password, generation3);
        sent < 0)
        return sent;
    int32_t values[6] = {};
    for (int32_t& value : values)
        if (const int32_t read = ReadLong(&value); read < 0) return read;
    capabilities->ucByte[0] = static_cast<uint8_t>(values[0] & kLow8);
    capabilities->ucByte[1] = static_cast<uint8_t>(values[1] & kLow8);
    for (int j = 0; j < 4; ++j) capabilities->ulValue[j] = static_cast<uint32_t>(values[j + 2]);
    return ReadStatus();
}

// ---------------------------------------------------------------------------
// The generation-3 cycle

int32_t Qip_ResObjsList::Gen3GetCycleInfo(int32_t userId, int32_t values[5]) {
    std::fill(values, values + 5, 0);
    if (const int32_t sent = SendByHandle(userId, Code::Gen3GetCycleInfo); sent < 0) return sent;
    for (int32_t i = 0; i < 5; ++i)
        if (const int32_t read = ReadLong(&values[i]); read < 0) return read;
    return ReadStatus();
}
int32_t Qip_ResObjsList::Gen3SetCycleTime(int32_t userId, int32_t cycleTime) {
    return AskByHandle(userId, Code::Gen3SetCycleTime, cycleTime);
}
