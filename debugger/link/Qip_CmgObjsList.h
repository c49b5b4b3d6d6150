#pragma once
// The configuration-manager link: configurations linked by name, the
// requests of the configuration-manager group and the configuration
// download. Each writer takes the user identifier under which the
// configuration was linked (-513 when it is not, -524 for -1) and gives the
// server's STATUS unless it says otherwise.
#include <cstdint>
#include <string>
#include <string_view>

#include "debugger/link/Qip_ObjsList.h"

class Qip_CmgObjsList : public Qip_ObjsList {
public:
    // Links the configuration's manager and validates it: the handle or an
    // error. With `gen3Resource`, the configuration of a generation-3 target
    // (path with that resource and the project folder; `option` is then the
    // resource number).
    int32_t LinkConfiguration(int32_t userId, std::string_view configuration,
                              std::string_view password = {}, int32_t option = 0,
                              std::string_view block = {}, std::string_view gen3Resource = {});

    // The resource numbers separated by "!" (empty on failure), then the
    // STATUS.
    int32_t CmgGetActiveResourceList(int32_t userId, std::string* list);
    int32_t CmgGetStoredResourceList(int32_t userId, std::string* list);
    // `resource`: the resource number in decimal, "!" and "1" or "0".
    int32_t CmgLaunchKernel(int32_t userId, std::string_view resource);
    int32_t CmgGetStoredResourceInfo(int32_t userId, int32_t resourceNumber,
                                     Qip_SResourceInfo* info);
    int32_t CmgTerminateKernel(int32_t userId, std::string_view resource);
    int32_t CmgRemoveStoredResource(int32_t userId, int32_t resourceNumber);
    int32_t CmgPasswordCheck(int32_t userId, std::string_view password, int32_t value);
    int32_t CmgPasswordChange(int32_t userId, std::string_view oldPassword,
                              std::string_view newPassword);
    QIP_HANDLE_WRITER(CmgCleanTarget)

    // The configuration download: the total to send (then followed with
    // DownloadResult) or the final STATUS; -509 while one runs.
    int32_t StartDownload(int32_t userId, int32_t option, std::string_view password,
                          int32_t generation3);
    int32_t DownloadResult() { return FollowDownload(m_download); }
    bool DownloadRunning() const { return m_download.running; }

private:
    int32_t ResourceList(int32_t userId, QipRequestCode code, std::string* list);

    DownloadSlot m_download;
};
