// The on-line change of one resource or of the items of a multiple change,
// and the progress of its transfers.
#include "debugger/online/Wib_COnlineChange.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <thread>

#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/server/Ruk_CDataServer.h"
#include "debugger/debug/Wib_DebugCommon.h"
#include "debugger/debug/Wib_Strings.h"
#include "debugger/link/Qip_VariablesList.h"
#include "debugger/online/Wib_IOnlineChangeView.h"
#include "debugger/plain/Wib_PlainFunctions.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "shared/symbols/SymbolFile.h"

using wib_debug::Upper;

std::optional<unsigned long> Wib_LinkReportNumber(const std::string& projectPath,
                                                  const std::string& conf, const std::string& res,
                                                  const char* key) {
    const auto confFolder = plat::paths::JoinName(plat::paths::ToNative(projectPath), conf);
    if (!confFolder) return std::nullopt;
    const auto resFolder =
        plat::paths::JoinName(plat::paths::FindNoCase(*confFolder).value_or(*confFolder), res);
    if (!resFolder) return std::nullopt;
    const std::string folder = plat::paths::FindNoCase(*resFolder).value_or(*resFolder);
    const auto report = plat::paths::JoinName(folder, res, "_MdfLinkReport.mtc");
    if (!report) return std::nullopt;
    const auto text =
        plat::profile::Find(plat::paths::FindNoCase(*report).value_or(*report), "RESULT", key);
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text->c_str(), &end, 0);
    if (end == text->c_str() || *end != '\0') return std::nullopt;
    return value;
}

namespace {

// The change links its objects under user identifiers of its own, apart
// from those of the debugger object and of the download dialog.
constexpr int32_t kFirstUserId = 0x50000000;
constexpr int32_t kPasswordRefused = -160;
// Answers of the on-line change download.
constexpr int32_t kNothingToChange = -554, kOtherResource = -548;
// ProHookBeforeOnLineChangeEx's answer when the hook is not provided.
constexpr int32_t kHookNotProvided = -99999;
// Symbol-table option: no symbol table on the target.
constexpr uint16_t kNoSymbolTable = 0;

std::string Hex(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<uint32_t>(value));
    return text;
}

// --- the check after the switch ---

// How long the change waits to see the resource run its new code: long
// enough for a loaded machine; a resource that stops says so at once.
constexpr auto kRunCheckDeadline = std::chrono::seconds(30);
constexpr auto kRunCheckPause = std::chrono::milliseconds(100);
// Without a cycle counter to follow, the state is watched this long.
constexpr auto kRunCheckSettle = std::chrono::seconds(1);
// Changes of the cycle counter that show a cycle of the new code ended: the
// data server gives the value of its last read of the target, so the first
// change may be that of a read made before the switch.
constexpr int kCycleChangesNeeded = 2;

// The system variables the check reads, on a variable link of its own.
struct OlcSystemVariable {
    const char* name;
    int32_t userId;
};
constexpr OlcSystemVariable kOlcCycleCount{"__SYSVA_CYCLECNT", 1};
constexpr OlcSystemVariable kOlcWarningNumber{"__SYSVA_WNGNUM", 2};
constexpr OlcSystemVariable kOlcWarningComponent{"__SYSVA_WNGCMPTNM", 3};

// The kernel's warnings that stop a resource, in words.
struct OlcStopWarning {
    uint32_t first, last;
    const char* text;
};
constexpr OlcStopWarning kOlcStopWarnings[] = {
    {0x100, 0x10B, "a division by zero"},  // by operand type
};

// One system variable of a resource, linked for as long as it lives.
class OlcLinkedVariable {
public:
    OlcLinkedVariable(Qip_VariablesList& link, const std::string& conf, const std::string& res,
                      OlcSystemVariable variable)
        : m_link(link), m_id(variable.userId) {
        m_linked = m_link.AddVariable(m_id, conf, res, variable.name) == 0;
    }
    ~OlcLinkedVariable() {
        if (m_linked) m_link.RemoveVariable(m_id);
    }
    OlcLinkedVariable(const OlcLinkedVariable&) = delete;
    OlcLinkedVariable& operator=(const OlcLinkedVariable&) = delete;

    bool Linked() const { return m_linked; }
    // The value as the data server writes it; nothing when it cannot be read.
    std::optional<std::string> Text() {
        std::string value, second;
        if (!m_linked || m_link.GetValue(m_id, &value, &second) != 0) return std::nullopt;
        return value;
    }
    // An integer's value: the data server writes it "hex(decimal)".
    std::optional<int64_t> Number() {
        const std::optional<std::string> text = Text();
        if (!text) return std::nullopt;
        const size_t open = text->find('(');
        const std::string decimal = open == std::string::npos
                                        ? *text
                                        : text->substr(open + 1, text->find(')', open) - open - 1);
        char* end = nullptr;
        const long long value = std::strtoll(decimal.c_str(), &end, 10);
        if (decimal.empty() || end != decimal.c_str() + decimal.size()) return std::nullopt;
        return value;
    }

private:
    Qip_VariablesList& m_link;
    int32_t m_id;
    bool m_linked = false;
};

// States in which a resource that ran before the switch still runs: it
// runs, or the person debugging it holds it.
bool OlcStillRuns(uint16_t state) {
    return state == WIB_RES_RUNNING || state == WIB_RES_RUNNING_AND_STORED ||
           state == WIB_RES_AT_BREAKPOINT ||
           (state >= WIB_RES_STEPPING && state <= WIB_RES_STEPPING_ERROR_4);
}

}  // namespace

// --- the user hooks -------------------------------------------------------------------

struct Wib_COnlineChange::Hooks {
    explicit Hooks(plat::modules::Module* module) : m_module(module) {}
    using Before = int32_t (*)(int32_t);
    using AfterHook = int32_t (*)(int32_t, int32_t);

    // True when the hooks refuse the change of the resource.
    bool Refuse(int32_t resource) const {
        int32_t answer = kHookNotProvided;
        if (const auto ex = Entry<Before>("ProHookBeforeOnLineChangeEx")) answer = ex(resource);
        if (answer == kHookNotProvided) {
            const auto before = Entry<Before>("ProHookBeforeOnLineChange");
            answer = before ? before(resource) : 0;
        }
        return answer > 0;
    }
    void After(int32_t resource, int32_t result) const {
        if (const auto after = Entry<AfterHook>("ProHookAfterOnLineChange"))
            after(resource, result);
    }

private:
    template <class F>
    F Entry(const char* name) const {
        return m_module ? m_module->Entry<F>(name) : nullptr;
    }
    plat::modules::Module* m_module;
};

// --- progress ----------------------------------------------------------------------------

Wib_COlcProgressDlg::Wib_COlcProgressDlg(int32_t total, Qip_ResObjsList* resLink, int32_t userId,
                                         bool hideAbort, std::string title)
    : m_lTotal(total),
      m_pResLink(resLink),
      m_lUserId(userId),
      m_bHideAbort(hideAbort),
      m_strTitle(title.empty() ? Wib_LoadString(WIB_STR_OLC_PROGRESS_TITLE) : std::move(title)) {}

int32_t Wib_COlcProgressDlg::DoModal() {
    Wib_IOnlineChangeView& view = Wib_GetOnlineChangeView();
    const std::string percent = Wib_LoadString(WIB_STR_PERCENT);
    view.ShowProgress(m_strTitle, "0" + percent, 0);
    bool cleaned = false;
    while (true) {
        const int32_t p = m_pResLink->DownloadResult();
        if (!m_pResLink->DownloadRunning()) {
            // The end: the total once everything was sent (the final
            // status 0), else the failure.
            m_lResult = p == m_lTotal ? 0 : p;
            if (m_lResult == 0) view.ShowProgress(m_strTitle, "100" + percent, 100);
            return m_lResult;
        }
        const int position =
            m_lTotal > 0 ? static_cast<int>(static_cast<int64_t>(p) * 100 / m_lTotal) : 0;
        view.ShowProgress(m_strTitle, std::to_string(position) + percent, position);
        // The link follows the transfer to its end after the change was
        // discarded, so that it stays in step with the server.
        if (!m_bHideAbort && !cleaned && view.AbortAsked())
            cleaned = m_pResLink->CleanOnlineChange(m_lUserId) == 0;
    }
}

// --- the change ------------------------------------------------------------------------

Wib_COnlineChange::Wib_COnlineChange(Wib_CDebug* debug, Qip_CmgObjsList* cmgLink,
                                     Qip_ResObjsList* resLink, std::string projectPath,
                                     Wib_CDebug::ResourcePropertiesMap* properties, int singleRes)
    : m_iSingleRes(singleRes),
      m_strProjectPath(std::move(projectPath)),
      m_pDebug(debug),
      m_pProperties(properties),
      m_pResLink(resLink),
      m_pCmgLink(cmgLink),
      m_lNextUserId(kFirstUserId) {}

Wib_COnlineChange::~Wib_COnlineChange() {
    for (const auto& [key, userId] : m_linkedResources) m_pResLink->RemoveSingleItem(userId);
    for (const auto& [key, userId] : m_linkedConfigurations) m_pCmgLink->RemoveSingleItem(userId);
}

std::unique_ptr<Wib_COlcItem> Wib_COnlineChange::MakeItem(const std::string& conf,
                                                          const std::string& res) {
    auto item = std::make_unique<Wib_COlcItem>();
    item->m_strConf = Upper(conf);
    item->m_strRes = Upper(res);
    m_pDebug->GetRefConfAndRes(item->m_strConf, item->m_strRes, &item->m_lConfRef,
                               &item->m_lResNumber);
    if (m_pProperties) {
        const auto found = m_pProperties->find(item->m_strConf + ":" + item->m_strRes);
        if (found != m_pProperties->end() && found->second)
            item->m_uSymbolTableOption = found->second->m_uSymbolTableOption;
    }
    return item;
}

Wib_COlcItem& Wib_COnlineChange::AddItem(const std::string& conf, const std::string& res) {
    m_items.push_back(MakeItem(conf, res));
    return *m_items.back();
}

std::string Wib_COnlineChange::Described(const Wib_COlcItem& item) {
    return std::to_string(item.m_lResNumber) + Wib_LoadString(WIB_STR_COLON) + item.m_strRes +
           Wib_LoadString(WIB_STR_COMMENT_OPEN) + item.m_strConf +
           Wib_LoadString(WIB_STR_COMMENT_CLOSE);
}

std::string Wib_COnlineChange::FilePath(const Wib_COlcItem& item, const std::string& suffix) const {
    const auto conf =
        plat::paths::JoinName(plat::paths::ToNative(m_strProjectPath), item.m_strConf);
    const auto res =
        conf ? plat::paths::JoinName(plat::paths::FindNoCase(*conf).value_or(*conf), item.m_strRes)
             : std::nullopt;
    if (!res) return {};
    const std::string folder = plat::paths::FindNoCase(*res).value_or(*res);
    const std::string file = plat::paths::Join(folder, item.m_strRes + suffix);
    return plat::paths::FindNoCase(file).value_or(file);
}

int32_t Wib_COnlineChange::UserIdOf(const Wib_COlcItem& item) const {
    const auto found = m_linkedResources.find(item.m_strConf + ":" + item.m_strRes);
    return found == m_linkedResources.end() ? 0 : found->second;
}

void Wib_COnlineChange::FindLinkedItems() {
    Ruk_CDataServer* server = m_pDebug->GetDataServer();
    if (!server) return;
    Ruk_CObList links, resources;
    server->DsGetResourceLinks(links, 0);
    server->DsGetAllResourcesOfProject(resources);
    // The item of a resource reference, if the resource is one of the items.
    const auto itemOf = [&](int32_t resourceRef) -> Wib_COlcItem* {
        for (size_t i = 0; i < resources.GetCount(); ++i) {
            const auto* row = resources.GetAt<Ruk_CQAllResourceOfProject>(i);
            if (!row || row->m_RefResource != resourceRef) continue;
            for (const auto& item : m_items)
                if (item->m_lConfRef == row->m_RefConfiguration &&
                    item->m_lResNumber == row->m_ResourceNb)
                    return item.get();
        }
        return nullptr;
    };
    const auto join = [](Wib_COlcItem* from, Wib_COlcItem* to) {
        if (std::find(from->m_linkedItems.begin(), from->m_linkedItems.end(), to) ==
            from->m_linkedItems.end())
            from->m_linkedItems.push_back(to);
    };
    for (size_t i = 0; i < links.GetCount(); ++i) {
        const auto* link = links.GetAt<Ruk_CTResourceLinks>(i);
        if (!link) continue;
        Wib_COlcItem* start = itemOf(link->m_RefStartResource);
        Wib_COlcItem* dest = itemOf(link->m_RefDesResource);
        if (!start || !dest || start == dest) continue;
        join(start, dest);
        join(dest, start);
    }
}

void Wib_COnlineChange::DecideSymbols(Wib_COlcItem& item) const {
    item.m_bSymbolsNeeded = item.m_uSymbolTableOption != kNoSymbolTable;
    item.m_bKeepSymbols = true;
    if (!item.m_bSymbolsNeeded) return;
    // The target keeps the symbol table of the code it runs: nothing to send
    // when the table's resource stamp is that of the table saved with it.
    const auto stamp = [&](const std::string& suffix) {
        uint32_t value = 0, info1 = 0, info2 = 0;
        SYM_CSymbolFile file;
        if (file.OpenPath(FilePath(item, suffix), SYM_CSymbolFile::kLoadMainOnly))
            file.GetMainInfo(value, info1, info2);
        return value;
    };
    const uint32_t current = stamp("_SymbolsDebug.xtc");
    if (current != 0 && current == stamp("_SymbolsDebug.s.xtc")) {
        item.m_bSymbolsNeeded = false;
        item.m_bKeepSymbols = false;
    }
}

int32_t Wib_COnlineChange::LinkedConfiguration(const Wib_COlcItem& item) {
    if (const auto found = m_linkedConfigurations.find(item.m_strConf);
        found != m_linkedConfigurations.end())
        return found->second;
    std::string block;
    int32_t length = 0;
    m_pDebug->GetMirrorConnectParam(item.m_strConf, block, length);
    const int32_t userId = m_lNextUserId++;
    const int32_t handle =
        m_pCmgLink->LinkConfiguration(userId, item.m_strConf, item.m_strPassword, item.m_uGen3,
                                      block, item.m_uGen3 ? item.m_strGen3Name : std::string());
    if (handle < 0) return handle;
    m_linkedConfigurations[item.m_strConf] = userId;
    return userId;
}

bool Wib_COnlineChange::LinkItem(Wib_COlcItem& item) {
    const auto fail = [&] {
        item.m_lResult = WIB_OLC_FAILED;
        return false;
    };
    // The configuration.
    const int32_t confUserId = LinkedConfiguration(item);
    if (confUserId < 0) {
        m_pDebug->DebugOnLineError(item.m_strConf, WIB_STR_IMPOSSIBLE_TO_CONNECT);
        m_pDebug->DebugConnectConfError(item.m_strConf);
        return fail();
    }
    // The resource must run.
    int32_t status = m_pCmgLink->CmgGetActiveResourceList(confUserId, &m_strActiveList);
    if (status != 0 &&
        m_pDebug->HandlePassword(item.m_lConfRef, m_pCmgLink->LastSystemError(), nullptr))
        status = m_pCmgLink->CmgGetActiveResourceList(confUserId, &m_strActiveList);
    m_pDebug->SetConfigPasswordState(item.m_lConfRef, -1);
    const bool updateOnly = m_lOperation == WIB_OLC_UPDATE, saveOnly = m_lOperation == WIB_OLC_SAVE;
    if (status == kPasswordRefused) {
        m_pDebug->DebugError(status, item.m_strRes,
                             updateOnly ? WIB_STR_OLC_UPDATE_ERROR
                             : saveOnly ? WIB_STR_OLC_SAVE_ERROR
                                        : WIB_STR_OLC_NOT_POSSIBLE,
                             1);
        return fail();
    }
    if (status != 0) {
        m_pDebug->DebugError(status, item.m_strConf, WIB_STR_ACTIVE_LIST_FAILED, 1);
        return fail();
    }
    if (!Wib_CDebug::_IsResRun(m_strActiveList, std::to_string(item.m_lResNumber))) {
        m_pDebug->DebugError(item.m_strRes, updateOnly ? WIB_STR_OLC_UPDATE_NOT_AVAILABLE
                                            : saveOnly ? WIB_STR_OLC_SAVE_NOT_RUNNING
                                                       : WIB_STR_OLC_NOT_RUNNING);
        return fail();
    }
    // The resource.
    const std::string key = item.m_strConf + ":" + item.m_strRes;
    if (!m_linkedResources.contains(key)) {
        const int32_t userId = m_lNextUserId++;
        const int32_t handle = m_pResLink->LinkResource(userId, item.m_strConf, item.m_lResNumber,
                                                        item.m_strPassword, item.m_uGen3);
        if (handle < 0) {
            m_pDebug->DebugOnLineError(item.m_strRes, WIB_STR_IMPOSSIBLE_TO_CONNECT);
            return fail();
        }
        m_linkedResources[key] = userId;
    }
    item.m_bLinked = true;
    return true;
}

void Wib_COnlineChange::Download(Wib_COlcItem& item) {
    const int32_t userId = UserIdOf(item);
    int32_t refusal = 0;
    const int32_t total = m_pResLink->StartOnlineChangeDownload(
        userId, 0, 0, item.m_strPassword, item.m_uGen3, item.m_bSymbolsNeeded ? 1 : 0, &refusal);
    int32_t status = total;
    if (total > 0) status = Wib_COlcProgressDlg(total, m_pResLink, userId, true, {}).DoModal();
    if (status == 0) {
        item.m_bDownloaded = true;
        if (!Has(WIB_OLC_UPDATE))
            m_pDebug->DebugOnLineError(item.m_strRes, WIB_STR_OLC_DOWNLOAD_DONE);
        return;
    }
    if (status == kNothingToChange) {
        item.m_bNothingToChange = true;
        item.m_lResult = WIB_OLC_NOTHING_TO_CHANGE;
        m_pDebug->DebugOnLineError(item.m_strRes, WIB_STR_OLC_NOTHING_TO_CHANGE);
        return;
    }
    item.m_lResult = WIB_OLC_FAILED;
    if (status == kOtherResource) {
        Qip_SResourceInfo running;
        m_pResLink->GetActiveResourceInfo(userId, item.m_strPassword, item.m_uGen3, &running);
        // The workbench's check sum is the one the change was built for,
        // which the link report keeps; the server's word names the target's.
        const std::optional<unsigned long> built =
            Wib_LinkReportNumber(m_strProjectPath, item.m_strConf, item.m_strRes, "CRC_OLD");
        const int32_t workbench = built ? static_cast<int32_t>(*built) : refusal;
        m_pDebug->DebugOnLineErrorCrc(
            item.m_strRes + Wib_LoadString(WIB_STR_COLON) +
                Wib_LoadString(WIB_STR_OLC_WORKBENCH_CRC) + Hex(workbench),
            Wib_LoadString(WIB_STR_OLC_RUNNING_CRC) + Hex(running.dataBaseCrc));
        return;
    }
    if (status != m_lSilentCode)
        m_pDebug->DebugOnLineError(status, item.m_strRes, WIB_STR_OLC_DOWNLOAD_FAILED, 0);
}

void Wib_COnlineChange::KeepFiles(Wib_COlcItem& item) {
    if (item.m_bSaveAfterUpdate) {
        if (item.m_bSymbolsNeeded) {
            const int32_t userId = UserIdOf(item);
            const int32_t total =
                m_pResLink->StartSymbolDownload(userId, item.m_uSymbolTableOption);
            int32_t status = total;
            if (total > 0)
                status = Wib_COlcProgressDlg(total, m_pResLink, userId, true,
                                             Wib_LoadString(WIB_STR_OLC_SYMBOLS_TITLE))
                             .DoModal();
            if (status == 0) {
                m_pDebug->DebugOnLineError(item.m_strRes, WIB_STR_OLC_SYMBOLS_DONE);
            } else {
                m_pDebug->DebugOnLineError(status, item.m_strRes, WIB_STR_OLC_SYMBOLS_FAILED, 0);
                item.m_lResult = WIB_OLC_SYMBOLS_FAILED;
            }
        } else {
            item.m_bNoSymbolDownload = true;
        }
    }
    if (item.m_bDownloaded) {
        WIBSaveSymbolsTableFile(m_strProjectPath, item.m_strConf, item.m_strRes,
                                WIB_DOOC_ONLINE_CHANGE,
                                item.m_bKeepSymbols && item.m_bNoSymbolDownload ? 1 : 0, 0);
        WIBRemoveReportFile(m_strProjectPath, item.m_strConf, item.m_strRes,
                            WIB_DOOC_ONLINE_CHANGE);
    } else if (item.m_bNothingToChange && item.m_bNoSymbolDownload) {
        WIBSaveSymbolsTableFile(m_strProjectPath, item.m_strConf, item.m_strRes,
                                WIB_DOOC_ONLINE_CHANGE, item.m_bKeepSymbols ? 1 : 0, 1);
    }
}

int32_t Wib_COnlineChange::Update(Wib_COlcItem& item, int32_t save) {
    const uint16_t before = ResourceState(item);
    const int32_t status = m_pResLink->AcceptOnlineChange(UserIdOf(item), save);
    if (status != 0) {
        if (status != m_lSilentCode)
            m_pDebug->DebugOnLineError(status, item.m_strRes, WIB_STR_OLC_UPDATE_FAILED, 0);
        item.m_lResult = WIB_OLC_FAILED;
        return status;
    }
    // The target took the change: done once the resource runs it.
    if (!RunsTheNewCode(item, before)) {
        item.m_lResult = WIB_OLC_FAILED;
        return kStoppedAfterUpdate;
    }
    m_pDebug->DebugOnLineError(Described(item), WIB_STR_OLC_UPDATE_DONE);
    return status;
}

uint16_t Wib_COnlineChange::ResourceState(const Wib_COlcItem& item) {
    Qip_SResourceInfo info;
    if (m_pResLink->GetActiveResourceInfo(UserIdOf(item), item.m_strPassword, item.m_uGen3,
                                          &info) != 0)
        return WIB_RES_UNKNOWN;
    return WIBConvertState(info.state);
}

bool Wib_COnlineChange::RunsTheNewCode(const Wib_COlcItem& item, uint16_t before) {
    // The target's reason goes with a resource in error only: a warning
    // left from before says nothing of a resource stopped otherwise.
    const auto stopped = [&](uint16_t now) {
        const std::string reason = now == WIB_RES_ERROR ? StopReason(item) : std::string();
        m_pDebug->DownloadError(0, std::string(),
                                "On-line change: " + item.m_strRes + " stopped after the update" +
                                    (reason.empty() ? "." : ": " + reason + "."),
                                0);
        return false;
    };
    // A resource that did not run before is left as it is; it must not
    // have been stopped by the new code all the same.
    const bool ran = OlcStillRuns(before);
    uint16_t state = ResourceState(item);
    if (!ran) return state == WIB_RES_ERROR ? stopped(state) : true;

    // A cycle of the new code has ended when the cycle counter, read from
    // after the switch on, has moved: the resource still runs then.
    Qip_VariablesList link;
    link.SetProject(m_strProjectPath);
    OlcLinkedVariable cycles(link, item.m_strConf, item.m_strRes, kOlcCycleCount);
    const bool counted = !item.m_uGen3 && cycles.Linked();
    std::optional<std::string> last = counted ? cycles.Text() : std::nullopt;
    int changes = 0;
    bool read = state != WIB_RES_UNKNOWN;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + (counted ? kRunCheckDeadline : kRunCheckSettle);
    while (true) {
        if (state != WIB_RES_UNKNOWN && !OlcStillRuns(state)) return stopped(state);
        if (counted && changes >= kCycleChangesNeeded) {
            // The state after the cycles seen.
            state = ResourceState(item);
            if (state != WIB_RES_UNKNOWN && !OlcStillRuns(state)) return stopped(state);
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(kRunCheckPause);
        if (counted) {
            const std::optional<std::string> now = cycles.Text();
            if (now && last && *now != *last) ++changes;
            if (now) last = now;
        }
        state = ResourceState(item);
        read = read || state != WIB_RES_UNKNOWN;
    }
    // No cycle seen in time: its state alone tells.
    if (read) return true;
    m_pDebug->DownloadError(
        0, std::string(),
        "On-line change: the state of " + item.m_strRes + " cannot be read after the update.", 0);
    return false;
}

std::string Wib_COnlineChange::StopReason(const Wib_COlcItem& item) {
    if (item.m_uGen3) return {};
    Qip_VariablesList link;
    link.SetProject(m_strProjectPath);
    OlcLinkedVariable number(link, item.m_strConf, item.m_strRes, kOlcWarningNumber);
    const std::optional<int64_t> warning = number.Number();
    if (!warning) return {};
    const auto known = std::find_if(
        std::begin(kOlcStopWarnings), std::end(kOlcStopWarnings),
        [&](const OlcStopWarning& w) { return *warning >= w.first && *warning <= w.last; });
    if (known == std::end(kOlcStopWarnings)) return {};
    std::string reason = known->text;
    OlcLinkedVariable component(link, item.m_strConf, item.m_strRes, kOlcWarningComponent);
    if (const std::optional<std::string> where = component.Text()) {
        const std::string name = plat::text::Trim(*where, " '\"");
        if (!name.empty()) reason += " in " + name;
    }
    return reason;
}

int32_t Wib_COnlineChange::SaveCode(Wib_COlcItem& item) {
    const int32_t status = m_pResLink->SaveResource(UserIdOf(item));
    if (status != 0)
        m_pDebug->DebugOnLineError(status, item.m_strRes, WIB_STR_OLC_SAVE_CODE_FAILED, 0);
    else
        m_pDebug->DebugOnLineError(Described(item), WIB_STR_OLC_SAVE_CODE_DONE);
    return status;
}

int Wib_COnlineChange::RunMultiple() {
    const Hooks hooks(m_pHooks);
    if (Has(WIB_OLC_DOWNLOAD)) FindLinkedItems();
    for (const auto& owned : m_items) {
        Wib_COlcItem& item = *owned;
        int32_t confRef = item.m_lConfRef;
        m_pDebug->GetConfigInfo(item.m_strConf, item.m_strPassword, item.m_iEnhanced, item.m_uGen3,
                                &confRef, item.m_strGen3Name);
        item.m_bSaveAfterUpdate = Has(WIB_OLC_UPDATE) && Has(WIB_OLC_SAVE);
        DecideSymbols(item);
        if (hooks.Refuse(item.m_lResNumber)) {
            item.m_bHookRefused = true;
            m_pDebug->DebugOnLineError(item.m_strRes, WIB_STR_OLC_HOOK_REFUSED);
            continue;
        }
        if (!LinkItem(item)) continue;
        if (Has(WIB_OLC_DOWNLOAD)) Download(item);
        if ((item.m_bDownloaded || item.m_bNothingToChange) && !item.m_uGen3) KeepFiles(item);
    }

    bool allGood = true;
    if (Has(WIB_OLC_UPDATE)) {
        const auto ownGood = [&](const Wib_COlcItem& item) {
            if (item.m_bHookRefused) return false;
            return Has(WIB_OLC_DOWNLOAD) ? item.m_bDownloaded || item.m_bNothingToChange
                                         : item.m_bLinked;
        };
        std::set<const Wib_COlcItem*> notGood;
        for (const auto& item : m_items) {
            bool good = ownGood(*item);
            for (const Wib_COlcItem* linked : item->m_linkedItems) good = good && ownGood(*linked);
            if (!good) notGood.insert(item.get());
        }
        for (const auto& item : m_items)
            if (notGood.contains(item.get())) item->m_bDone = true;
        allGood = notGood.empty();
        if (allGood || m_lOperation == WIB_OLC_UPDATE)
            for (const auto& item : m_items)
                if (item->m_bLinked && !item->m_bDone) Update(*item, m_lOperation & WIB_OLC_SAVE);
    }

    // Every item's own failure counts, the download's as much as the
    // update's: the change succeeded only when none failed.
    bool failed = !allGood;
    for (const auto& item : m_items) {
        if (!item->m_bHookRefused) hooks.After(item->m_lResNumber, item->m_lResult);
        if (!item->m_bHookRefused && item->Failed()) failed = true;
    }
    m_iResult = failed ? 0 : 1;
    return m_iResult;
}

int Wib_COnlineChange::RunSingle(const std::string& conf, const std::string& res, int32_t* status) {
    m_iResult = 0;
    std::unique_ptr<Wib_COlcItem> item = MakeItem(conf, res);
    int32_t confRef = item->m_lConfRef;
    m_pDebug->GetConfigInfo(item->m_strConf, item->m_strPassword, item->m_iEnhanced, item->m_uGen3,
                            &confRef, item->m_strGen3Name);
    if (!LinkItem(*item)) return 0;
    int32_t result = 0;
    if (m_lOperation == WIB_OLC_UPDATE) {
        result = Update(*item, 0);
        if (status) *status = result;
    } else {
        result = SaveCode(*item);
    }
    m_iResult = result == 0 ? 1 : 0;
    return m_iResult;
}
