/*
 * Links a user id to a configuration and sends it requests about its resources, its passwords and
 * a download. The requests after the link carry the user id but not the path, so they rely on an
 * earlier LinkConfiguration with the same id. Those that need just a status go through
 * AskByHandle, while the list and info requests also read data from the reply. Results are passed
 * back as the link's status codes.
 */
#include "debugger/link/Qip_CmgObjsList.h"

using Code = QipRequestCode;

int32_t Qip_CmgObjsList::LinkConfiguration(int32_t userId, std::string_view configuration,
                                           std::string_view password, int32_t option,
                                           std::string_view block, std::string_view gen3Resource) {
    std::string path = QipCmgPath(configuration);
    // With "RESOURCE2" the path gets "!RESOURCE2!" and the project folder at its end; with no
    // generation-3 resource it stays as it is. The append is there because a std::string and a
    // string_view have no operator+ before C++26.
    if (!gen3Resource.empty()) path += std::string("!").append(gen3Resource) + "!" + ProjectFolder();
    return LinkAndValidate(userId, path, password, option, block);
}

int32_t Qip_CmgObjsList::ResourceList(int32_t userId, QipRequestCode code, std::string* list) {
    // Cleared first, so a failed send does not leave an earlier list with the caller.
    list->clear();
    if (const int32_t sent = SendByHandle(userId, code); sent < 0) return sent;
    // The text comes before the status in the reply, so the order of these reads must stay. A
    // negative result ends the call at once.
    if (const int32_t read = ReadText(list); read < 0) return read;
    return ReadStatus();
}

int32_t Qip_CmgObjsList::CmgGetActiveResourceList(int32_t userId, std::string* list) {
    return ResourceList(userId, Code::CmgGetActiveResourceList, list);
}
int32_t Qip_CmgObjsList::CmgGetStoredResourceList(int32_t userId, std::string* list) {
    return ResourceList(userId, Code::CmgGetStoredResourceList, list);
}
int32_t Qip_CmgObjsList::CmgLaunchKernel(int32_t userId, std::string_view resource) {
    return AskByHandle(userId, Code::CmgLaunchKernel, resource);
}

int32_t Qip_CmgObjsList::CmgGetStoredResourceInfo(int32_t userId, int32_t resourceNumber,
                                                  Qip_SResourceInfo* info) {
    *info = {};
    const int32_t status = AskByHandle(userId, Code::CmgGetStoredResourceInfo, resourceNumber);
    // Any status but 0, positive ones too, means that no info is read, and the caller keeps the
    // emptied structure.
    if (status != 0) return status;
    const int32_t result = ReadResourceInfo(false, info);
    // The number comes from the request and is set even when reading the info failed.
    info->number = resourceNumber;
    return result;
}

int32_t Qip_CmgObjsList::CmgTerminateKernel(int32_t userId, std::string_view resource) {
    return AskByHandle(userId, Code::CmgTerminateKernel, resource);
}
// Stored resources are addressed by number, whereas launching and terminating a kernel take the
// resource as text.
int32_t Qip_CmgObjsList::CmgRemoveStoredResource(int32_t userId, int32_t resourceNumber) {
    return AskByHandle(userId, Code::CmgRemoveStoredResource, resourceNumber);
}
int32_t Qip_CmgObjsList::CmgPasswordCheck(int32_t userId, std::string_view password,
                                          int32_t value) {
    return AskByHandle(userId, Code::CmgPasswordCheck, password, value);
}
int32_t Qip_CmgObjsList::CmgPasswordChange(int32_t userId, std::string_view oldPassword,
                                           std::string_view newPassword) {
    return AskByHandle(userId, Code::CmgPasswordChange, oldPassword, newPassword);
}

int32_t Qip_CmgObjsList::StartDownload(int32_t userId, int32_t option, std::string_view password,
                                       int32_t generation3) {
    // Unlike the other requests, this one also hands over m_download, which belongs to the object
    // and outlives the call.
    return StartDownloadConversation(m_download, userId, Code::StartDownload, option, password,
                                     generation3);
}
