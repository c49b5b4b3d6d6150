// The debugger object's locked-variable list of a resource.
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/Wib_DebugCommon.h"
#include "debugger/debug/Wib_Strings.h"
#include "exchange/Tgx_Errors.h"
#include "platform/VmoSys/VmoSys.h"

using namespace wib_debug;

namespace {
// The answers of GetLockVarListA.
constexpr uint16_t kListAsked = 20, kListNotAsked = 22;
// The status of a request whose cause is the link's last system error.
constexpr int32_t kLinkSystemErrorStatus = -1;
}  // namespace

uint16_t Wib_CDebug::GetLockVarListA(const char* conf, const char* res) {
    if (!conf || !res || !m_iResourcesEnabled || !Connected()) return kListNotAsked;
    const std::string confName = Upper(conf), resName = Upper(res);
    const auto found = m_mapResources.find(ResKey(confName, resName));
    if (found == m_mapResources.end()) return kListNotAsked;
    Wib_CDebugObject& record = *found->second;
    if (!record.IsLinked()) {
        const auto configuration = m_mapConfigurations.find(confName);
        const int32_t id =
            configuration == m_mapConfigurations.end() ? -1 : configuration->second->m_lNumber;
        std::string active;
        if (CmgList(true, id, confName, &active) != 0) return kListNotAsked;
        // A resource that is not active is asked all the same: the request
        // then fails as not linked and is reported.
        if (_IsResRun(active, std::to_string(record.m_lNumber))) {
            record.m_lLinkHandle = LinkResource(confName, record.m_lNumber);
            if (record.m_lLinkHandle < 0)
                DebugError(record.m_lLinkHandle, resName, WIB_STR_RESOURCE_LINK_FAILED,
                           kFromResourceLink);
            else
                ActivateResourceCallback();
        }
    }
    const int32_t status = m_resLink.GetLockedList(record.m_lNumber);
    return LockListRead(record.m_bLockListFailureTold, status, resName) ? kListAsked : kListNotAsked;
}

bool Wib_CDebug::LockListRead(bool& told, int32_t status, const std::string& resName) {
    if (status == 0) {
        told = false;
        return true;
    }
    // A target that nothing serves any more (a simulator that stopped, which
    // the workbench tells and offers to restart, or one started again that
    // does not run the resource yet) holds no lock: there is nothing to get
    // back, and nothing failed that the user could mend here. So is, in a
    // simulation, a dialog the simulator's end broke (it was killed: the
    // workbench tells it and offers the restart) before the data server
    // gives its link up; a real target's broken dialog is told.
    const bool simulating = m_iSimulate != 0;
    const auto nothingServes = [simulating](int32_t code) {
        return code == static_cast<int32_t>(DSYS_ERR_QUEUE_NONE) ||
               (simulating && code == static_cast<int32_t>(HSD_ERR_NO_DLG));
    };
    if (nothingServes(status) || (status == kLinkSystemErrorStatus && nothingServes(m_resLink.LastSystemError())))
        return false;
    // The editors and the dictionary ask for the list every few seconds: a
    // failure that lasts (a target gone) is one line, not one per look.
    if (!told) DebugError(status, resName, WIB_STR_LOCKED_LIST_FAILED, kFromResourceLink);
    told = true;
    return false;
}
