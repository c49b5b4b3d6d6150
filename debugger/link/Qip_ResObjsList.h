#pragma once
// The resource link: resources linked by configuration and number, and the
// requests of the resource group (control, downloads and on-line change,
// information, locks by name, breakpoints, stepping, call stack, the
// generation-3 cycle). Each writer takes the user identifier under which the
// resource was linked (-513 when it is not, -524 for -1) and gives the
// server's STATUS unless it says otherwise.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/link/Qip_ObjsList.h"
#include "exchange/Tgx_Requests.h"

// One frame of the call stack (request 0x8059).
struct Qip_SCallStackFrame {
    strTgxStackInfoExt info{};
    std::string first;
    std::string second;
};

// The stepping information (request 0x805C).
struct Qip_SSteppingInfo {
    int32_t values[5] = {};
    std::string first;
    std::string second;
};

class Qip_ResObjsList : public Qip_ObjsList {
public:
    // The longest locked-variable name kept, with its zero (0x8041).
    static constexpr size_t kMaxLockedName = 308;

    // Links "configuration!number" and validates it: the handle or an error.
    int32_t LinkResource(int32_t userId, std::string_view configuration, int32_t resourceNumber,
                         std::string_view password = {}, int32_t option = 0,
                         std::string_view block = {});

    // Downloads: the total to send (the download then runs, followed with
    // DownloadResult) or the final STATUS; -509 while one runs.
    int32_t StartDownload(int32_t userId, int32_t option, std::string_view password,
                          int32_t generation3);
    int32_t StartSymbolDownload(int32_t userId, int32_t option);
    // On-line change: as StartDownload; a refusal -548, -560 or -561 leaves
    // the target's value in `refusal`.
    int32_t StartOnlineChangeDownload(int32_t userId, int32_t first, int32_t second,
                                      std::string_view password, int32_t generation3, int32_t last,
                                      int32_t* refusal);
    // The bytes sent so far, or the final result once DownloadRunning() is
    // false again; -510 when nothing runs.
    int32_t DownloadResult() { return FollowDownload(m_download); }
    bool DownloadRunning() const { return m_download.running; }
    // -526 while another resource's download runs on this link.
    int32_t AbortDownload(int32_t userId);
    int32_t CleanOnlineChange(int32_t userId);
    int32_t AcceptOnlineChange(int32_t userId, int32_t option);

    // The requests of the handle alone.
    QIP_HANDLE_WRITER(StopResource)
    QIP_HANDLE_WRITER(StartResource)
    QIP_HANDLE_WRITER(SaveResource)
    QIP_HANDLE_WRITER(StepContinueToNextCycle)
    QIP_HANDLE_WRITER(StepStep)
    QIP_HANDLE_WRITER(StepInto)
    QIP_HANDLE_WRITER(StepContinue)
    QIP_HANDLE_WRITER(StepCommand5)
    QIP_HANDLE_WRITER(StepSkipToNextCycle)
    QIP_HANDLE_WRITER(Gen3SetRealTimeMode)
    QIP_HANDLE_WRITER(Gen3SetCycleToCycleMode)
    QIP_HANDLE_WRITER(Gen3ExecuteOneCycle)
    // Request 0x8066: the list follows as a list-change event.
    QIP_HANDLE_WRITER(GetLockedList)

    // A STATUS other than 0 leaves `info` empty.
    int32_t GetActiveResourceInfo(int32_t userId, std::string_view password, int32_t generation3,
                                  Qip_SResourceInfo* info);
    int32_t GetLocalResourceInfo(int32_t userId, int32_t generation3, Qip_SResourceInfo* info);
    // 0 (the cache keeps the password and checks it), or -514.
    int32_t ResPasswordCheck(int32_t userId, std::string_view password, int32_t generation3);

    int32_t LockIoByName(int32_t userId, std::string_view name);
    int32_t UnlockIoByName(int32_t userId, std::string_view name);
    int32_t UnlockNonIoByName(int32_t userId, std::string_view name);
    // Appends the locked I/O variables from `start` to `names` and gives
    // the reply's total in `total`; the STATUS. A list the server cannot
    // give is its one result word.
    int32_t GetIoLockedList(int32_t userId, int32_t start, std::vector<std::string>* names,
                            int32_t* total);

    int32_t SetSfcBreakpointByName(int32_t userId, std::string_view element, int32_t kind);
    int32_t RemoveSfcBreakpointByName(int32_t userId, std::string_view element);
    int32_t ClearTransitionByName(int32_t userId, std::string_view transition);
    int32_t SetBreakpoint(int32_t userId, int32_t pou, int32_t position);
    int32_t RemoveBreakpoint(int32_t userId, int32_t pou, int32_t position);
    int32_t GetBreakpointList(int32_t userId, int32_t pou, int32_t start, int32_t maximum,
                              std::string_view password, int32_t generation3,
                              std::vector<strTgxBkP>* list, int32_t* listValue);

    int32_t GetCallStack(int32_t userId, int32_t start, int32_t maximum,
                         std::vector<Qip_SCallStackFrame>* frames, int32_t* listValue,
                         int32_t* statusByte);
    int32_t GetSteppingInfo(int32_t userId, Qip_SSteppingInfo* info);
    int32_t GetTargetCapabilities(int32_t userId, std::string_view password, int32_t generation3,
                                  strTgxResCapabilities* capabilities);

    int32_t Gen3GetCycleInfo(int32_t userId, int32_t values[5]);
    int32_t Gen3SetCycleTime(int32_t userId, int32_t cycleTime);

private:
    DownloadSlot m_download;
};
