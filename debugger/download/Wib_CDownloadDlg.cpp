// The download dialog's walk, the progress of a transfer and the files a
// download keeps.
#include "debugger/download/Wib_CDownloadDlg.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "debugger/debug/Wib_DebugCommon.h"
#include "debugger/debug/Wib_Strings.h"
#include "debugger/dialogs/Wib_RunningResourceDlg.h"
#include "debugger/dialogs/Wib_ViewSlot.h"
#include "debugger/download/Wib_IDownloadView.h"
#include "debugger/plain/Wib_PlainFunctions.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"

using wib_debug::Upper;

namespace {

// A resource call that ends with this status is repeated once, provided ResPasswordCheck accepts
// the configuration's password.
constexpr int32_t kPasswordNeeded = -161;
// The dialog links its objects under user identifiers of its own, apart
// from those of the debugger object on the same links.
constexpr int32_t kFirstUserId = 0x40000000;
// Bits of the first capability word that a target reports; CapabilitiesAllow tests them.
constexpr uint32_t kCapabilityDebug = 0x1, kCapabilityNewBindings = 0x8;
// What the output window is told when the user hooks library cannot be
// loaded.
constexpr const char* kNoHooksModule = "impossible to load Vok.dll";

Wib_CViewSlot<Wib_IDownloadView> g_view;

}  // namespace

void Wib_SetDownloadView(Wib_IDownloadView* view) { g_view.Set(view); }
Wib_IDownloadView& Wib_GetDownloadView() { return g_view.Get(); }

// --- the user hooks -------------------------------------------------------------------

// The download hooks of the user hooks library, loaded by name. A hook the
// library lacks answers 0 (allows, or does nothing).
struct Wib_CDownloadDlg::Hooks {
    Hooks() : module(plat::modules::Module::Load("Vok")) {}
    ~Hooks() = default;

    // F has to be the exact function type of the exported hook, because the lookup goes by name
    // alone. OnDownload takes a nonzero answer as a refusal; the answers of the advanced options
    // hook and of the final "ProHookDownloadEnd" are not looked at.
    template <class F, class... Args>
    int32_t Call(const char* name, Args... args) {
        F entry = module ? module->Entry<F>(name) : nullptr;
        return entry ? entry(args...) : 0;
    }
    int32_t DownloadStart(const std::string& projectPath) {
        return Call<int32_t (*)(intptr_t, const char*)>("ProHookDownloadStart", intptr_t{0},
                                                        projectPath.c_str());
    }
    int32_t ConfigWithAdvancedOptions(int32_t enhanced) {
        return Call<int32_t (*)(int32_t)>("ProHookConfigWithAdvancedOptions", enhanced);
    }
    int32_t StartConfiguration(const std::string& conf, const std::string& password) {
        return Call<int32_t (*)(const char*, const char*)>("ProHookDownloadStartConfiguration",
                                                           conf.c_str(), password.c_str());
    }
    int32_t ShowResources(const std::string& conf, const std::vector<std::string>& names) {
        // The pointers lead into the strings of `names` and hold for the length of this call, so a
        // hook that wants to keep a name has to copy it.
        std::vector<const char*> texts;
        for (const std::string& name : names) texts.push_back(name.c_str());
        return Call<int32_t (*)(const char*, const char* const*, int32_t)>(
            "ProHookDownloadShowResources", conf.c_str(), texts.data(),
            static_cast<int32_t>(texts.size()));
    }
    int32_t StartResource(const std::string& res) {
        return Call<int32_t (*)(const char*)>("ProHookDownloadStartResource", res.c_str());
    }
    int32_t EndResource(const std::string& res, int32_t downloaded) {
        return Call<int32_t (*)(const char*, int32_t)>("ProHookDownloadEndResource", res.c_str(),
                                                       downloaded);
    }
    int32_t EndConfiguration(const std::string& conf, int32_t result) {
        return Call<int32_t (*)(const char*, int32_t)>("ProHookDownloadEndConfiguration",
                                                       conf.c_str(), result);
    }
    int32_t DownloadEnd() { return Call<int32_t (*)(intptr_t)>("ProHookDownloadEnd", intptr_t{0}); }

    // Holds the library for the life of the Hooks object, which is one run of OnDownload. Null
    // when loading failed.
    std::unique_ptr<plat::modules::Module> module;
};

// --- progress ----------------------------------------------------------------------------

Wib_CProgressDlg::Wib_CProgressDlg(int32_t total, Qip_CmgObjsList* cmgLink,
                                   Qip_ResObjsList* resLink, int32_t userId, int mode,
                                   int suppressAbort, std::string text)
    : m_lTotal(total),
      m_pCmgLink(cmgLink),
      m_pResLink(resLink),
      m_lUserId(userId),
      m_iMode(mode),
      m_iSuppressAbort(suppressAbort),
      m_strText(std::move(text)) {}

// The link's result has two meanings: while the transfer runs it is the amount sent so far, and
// once the transfer has ended it is the total or a failure code. DoModal tells them apart by
// asking the link whether it still runs.
int32_t Wib_CProgressDlg::Next() {
    return m_iMode == 1 ? m_pResLink->DownloadResult() : m_pCmgLink->DownloadResult();
}

// Reaches the server in mode 1 with aborting not suppressed; otherwise the call does nothing and
// the transfer runs on.
void Wib_CProgressDlg::Abort() {
    if (m_iMode == 1 && !m_iSuppressAbort) m_pResLink->AbortDownload(m_lUserId);
}

int32_t Wib_CProgressDlg::DoModal() {
    Wib_IDownloadView& view = Wib_GetDownloadView();
    view.ShowProgress(m_strText, std::string("0").append(Wib_LoadString(WIB_STR_PERCENT)), 0);
    const auto running = [&] {
        return m_iMode == 1 ? m_pResLink->DownloadRunning() : m_pCmgLink->DownloadRunning();
    };
    bool abortSent = false;
    while (true) {
        const int32_t p = Next();
        if (!running()) {
            // The end: the total once everything was sent (result 0), else
            // the failure.
            m_lResult = p == m_lTotal ? 0 : p;
            // After a failure the server is told to drop the transfer, unless the person's abort
            // went out already.
            if (m_lResult == 0)
                view.ShowProgress(m_strText, "100" + Wib_LoadString(WIB_STR_PERCENT), 100);
            else if (!abortSent)
                Abort();
            return m_lResult;
        }
        // The product is formed in 64 bits: 30,000,000 sent times 100 is 3,000,000,000, more than
        // a signed 32-bit number holds. The division cuts off, so 1 of 3 shows 33. A total of zero
        // or less shows 0 instead of dividing by it.
        const int percent =
            m_lTotal > 0 ? static_cast<int>(static_cast<int64_t>(p) * 100 / m_lTotal) : 0;
        view.ShowProgress(m_strText, std::to_string(percent) + Wib_LoadString(WIB_STR_PERCENT),
                          percent);
        if (!abortSent && view.AbortAsked()) {
            // The server ends an aborted transfer; the link follows every
            // transfer to its end so that it stays in step with the server
            // (a configuration download cannot be aborted).
            Abort();
            abortSent = true;
            m_bAborted = true;
        }
    }
}

// --- files ---------------------------------------------------------------------------------

namespace {

namespace fs = std::filesystem;

// A source that cannot be opened returns before the target is touched, so an earlier copy
// survives. The last read comes up short and ends the loop, but gcount still gives its length:
// 5000 bytes go out as 2048, 2048 and 904. When the length is a multiple of 2048, the last round
// writes nothing.
bool CopyBytes(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    char block[2048];
    while (in) {
        in.read(block, sizeof block);
        out.write(block, in.gcount());
    }
    return static_cast<bool>(out);
}

// The resource's folder, found without regard to case; nothing for names
// that lead out of the project folder.
std::optional<std::string> ResourceFolder(const std::string& projectPath, const std::string& conf,
                                          const std::string& res) {
    const auto confFolder = plat::paths::JoinName(plat::paths::ToNative(projectPath), conf);
    const auto resFolder = confFolder ? plat::paths::JoinName(*confFolder, res) : std::nullopt;
    if (!resFolder) return std::nullopt;
    // A folder that does not exist is no error here: the path comes back as it was spelled, and
    // the copies made from it simply find no source.
    return plat::paths::FindNoCase(*resFolder).value_or(*resFolder);
}

}  // namespace

// Copies the symbol and report files of a resource under a second name, the debug symbols under
// two, so that they outlast the next build of the originals. A missing source is passed over. The
// return value tells whether enough of the copies are there, not whether this call made them.
int Wib_CDownload::SaveSymbolsTableFile(const std::string& projectPath, const std::string& conf,
                                        const std::string& res) {
    const auto folder = ResourceFolder(projectPath, conf, res);
    if (!folder) return 0;
    const std::string r = res;
    struct Copy {
        std::string from, to;
        bool counted;
    };
    const Copy copies[] = {
        {r + "_SymbolsDebug.xtc", r + "_SymbolsDebug.s.xtc", true},
        {r + "_SymbolsTarget.xtc", r + "_SymbolsTarget.s.xtc", false},
        {r + "_SymbolsDebug.xcc", r + "_SymbolsDebug.s.xcc", true},
        {r + "_SymbolsDebug.xtc", r + "_SymbolsDebug.d.xtc", true},
        {r + "_SymbolsDebug.xcc", r + "_SymbolsDebug.d.xcc", true},
        {r + "_MdfLinkReport.mtc", r + "_MdfLinkReport.s.mtc", true},
        {"MdfConf.txt", "MdfConf.s.txt", true},
        {r + "_LinkInfo.mtc", r + "_LinkInfo.s.mtc", true},
    };
    // Takes the spelling found on disk when there is one. On a file system that tells case apart,
    // a copy would otherwise land beside the existing file under a second spelling.
    const auto file = [&](const std::string& name) {
        const std::string path = plat::paths::Join(*folder, name);
        return plat::paths::FindNoCase(path).value_or(path);
    };
    int present = 0;
    for (const Copy& copy : copies) {
        CopyBytes(file(copy.from), file(copy.to));
        // With an error code passed in, a failing file system query counts as "not there" instead
        // of throwing.
        std::error_code error;
        if (copy.counted && fs::exists(file(copy.to), error)) ++present;
    }
    // Seven of the eight copies count, the target symbols do not, and five must exist. Without the
    // ".xcc" source two are missing, which leaves 5 and gives 1; without the link info as well it
    // is 4 and gives 0. Copies left by an earlier download count too.
    return present > 4 ? 1 : 0;
}

int Wib_CDownload::RemoveReportFile(const std::string& projectPath, const std::string& conf,
                                    const std::string& res) {
    return WIBRemoveReportFile(projectPath, conf, res, WIB_DOOC_DOWNLOAD);
}

// --- the dialog --------------------------------------------------------------------------

Wib_CDownloadDlg::Wib_CDownloadDlg(Wib_CDebug* debug, Qip_CmgObjsList* cmgLink,
                                   Qip_ResObjsList* resLink, const Wib_CStringList& entries,
                                   std::string projectPath,
                                   Wib_CDebug::ResourcePropertiesMap* properties, int singleRes,
                                   int32_t singleResNumber)
    : m_pDebug(debug),
      m_pCmgLink(cmgLink),
      m_pResLink(resLink),
      m_strProjectPath(std::move(projectPath)),
      m_pProperties(properties),
      m_iSingleRes(singleRes),
      m_lSingleResNumber(singleResNumber),
      m_lNextUserId(kFirstUserId) {
    Load(entries, m_iSingleRes, m_lSingleResNumber);
}

// Links made during the walk stay open until the dialog object goes, so both link objects must
// outlive it. Each entry is removed under the id it was linked with.
Wib_CDownloadDlg::~Wib_CDownloadDlg() {
    for (const Linked& linked : m_linked) {
        if (linked.configuration)
            m_pCmgLink->RemoveSingleItem(linked.userId);
        else
            m_pResLink->RemoveSingleItem(linked.userId);
    }
}

// Both links get the project before the view opens, as the walk links through them. The result
// becomes 1 when a walk ends with neither a failure nor a refusal by a hook.
int Wib_CDownloadDlg::DoModal() {
    m_pCmgLink->SetProject(m_strProjectPath);
    m_pResLink->SetProject(m_strProjectPath);
    if (Wib_GetDownloadView().Choose(*this)) OnDownload();
    return m_iDownloadDone;
}

void Wib_CDownloadDlg::ToggleSelect() {
    if (!Wib_CResourceLines::ToggleSelect())
        Wib_GetDownloadView().ShowMessage(Wib_LoadString(WIB_STR_NO_SELECTION));
}

void Wib_CDownloadDlg::Error(int32_t code, const std::string& name, uint32_t message,
                             bool fromCmg) {
    m_pDebug->DownloadError(code, name, Wib_LoadString(message), fromCmg ? 1 : 0);
}

// The id is noted before the link exists. A caller whose link call fails has to take the entry out
// again, or the destructor would remove an item that was never linked.
int32_t Wib_CDownloadDlg::NewUserId(bool configuration) {
    const int32_t userId = m_lNextUserId++;
    m_linked.push_back({configuration, userId});
    return userId;
}

// The parts are added, not combined bit by bit, so the symbol table option must stay clear of the
// values 1, 8 and 16. Saving on the target with a symbol table option of 2, embedded source and
// debug information gives 1 + 2 + 8 + 16 = 27. A resource without properties gets the save bit
// alone.
int32_t Wib_CDownloadDlg::OptionWord(const std::string& conf, const std::string& res) const {
    int32_t option = m_iSaveOnTarget ? 1 : 0;
    if (!m_pProperties) return option;
    const auto found = m_pProperties->find(conf + ":" + res);
    if (found == m_pProperties->end() || !found->second) return option;
    const Wib_CResDownloadProps& props = *found->second;
    option += props.m_uSymbolTableOption;
    if (props.m_bEmbedSource) option += 8;
    if (props.m_bGenerateDebugInfo) option += 0x10;
    return option;
}

// Walks the checked lines in their order and downloads a configuration before its first resource.
// Two flags steer the walk: `succeeded` turns false when a step fails, `stopped` turns true when a
// hook refuses, and either one ends the loop. The success message and the done flag need both to
// be good.
void Wib_CDownloadDlg::OnDownload() {
    Hooks hooks;
    // The user hooks may refuse the download: without their module there is
    // no one to ask, and nothing is downloaded.
    if (!hooks.module) {
        m_pDebug->DownloadError(0, std::string(), kNoHooksModule, 0);
        return;
    }
    // These are pointers into the dialog's own list, so the lines must not be reloaded or
    // reordered before the walk is over.
    std::vector<const Line*> checked;
    for (const Line& line : Lines())
        if (line.checked) checked.push_back(&line);

    // The start hook is asked as soon as the list has lines, whether or not one of them is
    // checked.
    bool stopped = !Lines().empty() && hooks.DownloadStart(m_strProjectPath) != 0;
    bool succeeded = true, confStarted = false;
    std::string previous;
    // The mirror target of each configuration, asked once before the walk.
    for (size_t i = 0; i < checked.size() && !stopped; ++i)
        if (i == 0 || checked[i]->conf != checked[i - 1]->conf)
            m_pDebug->SetMirrorConnectParam(checked[i]->conf);
    for (size_t i = 0; i < checked.size() && succeeded && !stopped; ++i) {
        const std::string conf = Upper(checked[i]->conf), res = Upper(checked[i]->res);
        int32_t confRef = -1, resNum = -1;
        m_pDebug->GetRefConfAndRes(conf, res, &confRef, &resNum);
        // A new configuration begins where the upper-case name changes. Lines of one configuration
        // therefore have to stand together: CONFIG1, CONFIG2, CONFIG1 would download CONFIG1
        // twice.
        if (i == 0 || conf != previous) {
            if (confStarted) {
                // Cleared before the hook is called, so that a refusal or a later failure does not
                // close the same configuration a second time after the loop.
                confStarted = false;
                // The result is 1 without a check, since the loop reaches another line only while
                // every step so far has succeeded.
                if (hooks.EndConfiguration(previous, 1) != 0) {
                    stopped = true;
                    break;
                }
            }
            previous = conf;
            bool goOn = true;
            succeeded = DownloadConfiguration(conf, confRef, hooks, goOn, confStarted);
            if (!goOn) stopped = true;
            if (!succeeded || stopped) break;
            // The hook gets the resources of the run of lines that starts here, not the whole
            // list.
            std::vector<std::string> names;
            for (size_t j = i; j < checked.size() && Upper(checked[j]->conf) == conf; ++j)
                names.push_back(Upper(checked[j]->res));
            if (hooks.ShowResources(conf, names) != 0) {
                stopped = true;
                break;
            }
        }
        if (hooks.StartResource(res) != 0) {
            stopped = true;
            break;
        }
        bool downloaded = false;
        succeeded = DownloadResource(*checked[i], conf, res, confRef, resNum, downloaded);
        // Called after a failed download too, with 0. `downloaded` and `succeeded` can differ:
        // when the transfer worked but the start afterwards failed, the hook is told 1 and the
        // walk still ends.
        if (hooks.EndResource(res, downloaded ? 1 : 0) != 0) stopped = true;
    }
    // After a refusal no closing hook is called. After a failure the open configuration is closed
    // with 0, and the final hook runs unless that closing call refuses.
    if (!stopped) {
        if (confStarted && hooks.EndConfiguration(previous, succeeded ? 1 : 0) != 0)
            stopped = true;
        else
            hooks.DownloadEnd();
    }
    if (succeeded && !stopped) {
        m_pDebug->DownloadError(0, std::string(), Wib_LoadString(WIB_STR_DOWNLOAD_SUCCEEDED), 0);
        m_iDownloadDone = 1;
    }
}

// Links the configuration, sends its own part and reads the two resource lists from the target.
// The password, `m_uGen3`, the user id and the lists stay in members, and DownloadResource works
// with them, so it may run only after this has succeeded for the same configuration.
bool Wib_CDownloadDlg::DownloadConfiguration(const std::string& conf, int32_t confRef, Hooks& hooks,
                                             bool& goOn, bool& started) {
    started = false;
    std::string gen3Name;
    int enhanced = 0;
    int32_t reference = confRef;
    m_pDebug->GetConfigInfo(conf, m_strConfPassword, enhanced, m_uGen3, &reference, gen3Name);
    std::string block;
    int32_t length = 0;
    m_pDebug->GetMirrorConnectParam(conf, block, length);
    m_lConfUserId = NewUserId(true);
    const int32_t handle = m_pCmgLink->LinkConfiguration(
        m_lConfUserId, conf, m_strConfPassword, m_uGen3, block, m_uGen3 ? gen3Name : std::string());
    if (handle < 0) {
        // The failed id was the last one added, so taking off the last entry removes exactly that
        // one.
        m_linked.pop_back();
        m_pDebug->DebugConnectConfError(conf);
        Error(handle, conf, WIB_STR_CONFIGURATION_LINK_FAILED, true);
        return false;
    }
    hooks.ConfigWithAdvancedOptions(enhanced);
    goOn = hooks.StartConfiguration(conf, m_strConfPassword) == 0;
    // From here on OnDownload owes the configuration a closing hook call, even when one of the
    // steps below fails.
    started = goOn;

    // A download of a single resource leaves out the configuration's own transfer, but still needs
    // the lists below.
    if (!m_iSingleRes) {
        const auto start = [&] {
            return m_pCmgLink->StartDownload(m_lConfUserId, m_iSaveOnTarget ? 1 : 0,
                                             m_strConfPassword, m_uGen3);
        };
        int32_t total = start();
        // The transfer is started a second time only if HandlePassword, given the link's last
        // system error, answers yes; a second failure is final.
        if (total < 0 && m_pDebug->HandlePassword(confRef, m_pCmgLink->LastSystemError(), nullptr))
            total = start();
        if (total < 0) {
            Error(total, conf, WIB_STR_CONF_DOWNLOAD_FAILED, true);
            return false;
        }
        // With a total of 0 there is nothing to send, so no progress is shown and the step counts
        // as done.
        if (total > 0) {
            Wib_CProgressDlg progress(total, m_pCmgLink, m_pResLink, m_lConfUserId, 0, 0, conf);
            if (const int32_t result = progress.DoModal(); result != 0) {
                Error(result, conf, WIB_STR_CONF_DOWNLOAD_FAILED, true);
                return false;
            }
        }
    }

    // Read after the transfer, so that the lists show the target as the transfer left it. They
    // decide for each resource whether it counts as running, as stored or as neither.
    int32_t status = m_pCmgLink->CmgGetActiveResourceList(m_lConfUserId, &m_strActiveList);
    if (status != 0 && m_pDebug->HandlePassword(confRef, m_pCmgLink->LastSystemError(), nullptr))
        status = m_pCmgLink->CmgGetActiveResourceList(m_lConfUserId, &m_strActiveList);
    if (status != 0) {
        Error(status, conf, WIB_STR_ACTIVE_LIST_FAILED, true);
        return false;
    }
    status = m_pCmgLink->CmgGetStoredResourceList(m_lConfUserId, &m_strStoredList);
    if (status != 0) {
        Error(status, conf, WIB_STR_STORED_LIST_FAILED, true);
        return false;
    }
    return true;
}

// Asks the target only when something is needed from it: the debug bit for debug information, the
// bindings bit when legacy bindings are off and `gen3` is zero. A failed query counts as a missing
// capability. If both are needed and the word is 0x8, the bindings are there but 0x8 & 0x1 is 0,
// so the download is refused for the debug mode alone.
bool Wib_CDownloadDlg::CapabilitiesAllow(int32_t userId, const std::string& res,
                                         const std::string& password, int32_t gen3,
                                         bool debugInfo) {
    const bool newBindings = !m_pDebug->IsLegacyBindings() && !gen3;
    if (!debugInfo && !newBindings) return true;
    strTgxResCapabilities caps{};
    const int32_t status = m_pResLink->GetTargetCapabilities(userId, password, gen3, &caps);
    const bool failed = status != 0;
    const bool noDebug = debugInfo && (failed || !(caps.ulValue[0] & kCapabilityDebug));
    const bool noBindings = newBindings && (failed || !(caps.ulValue[0] & kCapabilityNewBindings));
    if (!noDebug && !noBindings) return true;
    std::string text;
    // When the query itself failed, both lacks are named, whichever of them was needed.
    if (failed || noDebug) text = Wib_LoadString(WIB_STR_NO_DEBUG_MODE);
    if (failed || noBindings)
        text += std::string(text.empty() ? "" : "\n").append(Wib_LoadString(WIB_STR_NO_NEW_BINDINGS));
    Wib_GetDownloadView().ShowMessage(text);
    // The message box goes away; the output bar keeps why the resource
    // was not downloaded.
    std::string line = Wib_LoadString(WIB_STR_RES_DOWNLOAD_FAILED) + text;
    // The message box shows the two reasons on lines of their own; in the output bar they have to
    // fit on one.
    std::replace(line.begin(), line.end(), '\n', ' ');
    m_pDebug->DownloadError(0, res, line, 0);
    return false;
}

// The running resource is stopped through the download's own link of it:
// the debugger links its resources only while debugging.
bool Wib_CDownloadDlg::StopRunning(int32_t userId, const std::string& res) {
    // If the password check does not pass, `stopped` keeps the first status, and that is the one
    // reported below.
    int32_t stopped = m_pResLink->StopResource(userId);
    if (stopped == kPasswordNeeded &&
        m_pResLink->ResPasswordCheck(userId, m_strConfPassword, m_uGen3) == 0)
        stopped = m_pResLink->StopResource(userId);
    if (stopped == 0) return true;
    Error(stopped, res, WIB_STR_STOP_FAILED, false);
    return false;
}

// Brings the resource into a state in which it can be loaded, then transfers it. A running one is
// linked and stopped if the person agrees; any other has its kernel launched first and is linked
// after that. `downloaded` turns true once the transfer is complete, even when the start that
// follows fails and the result is false.
bool Wib_CDownloadDlg::DownloadResource(const Line& line, const std::string& conf,
                                        const std::string& res, int32_t confRef, int32_t resNum,
                                        bool& downloaded) {
    (void)confRef;
    downloaded = false;
    Wib_IDownloadView& view = Wib_GetDownloadView();
    const int32_t option = OptionWord(conf, res);
    const std::string number = std::to_string(resNum);
    const bool running = Wib_CDebug::_IsResRun(m_strActiveList, number);
    // A resource on both lists counts as running, so the person gets either the question about
    // stopping or the one about existing code, not both.
    const bool stored = !running && Wib_CDebug::_IsResRun(m_strStoredList, number);
    const int32_t userId = NewUserId(false);
    // For the ways out on which no link was made; once linked, the entry stays and the destructor
    // releases it.
    const auto forget = [&] {
        std::erase_if(m_linked,
                      [&](const Linked& l) { return !l.configuration && l.userId == userId; });
    };
    std::string block;
    int32_t length = 0;
    int32_t handle = 0;

    if (running) {
        m_pDebug->GetMirrorConnectParam(conf, block, length);
        handle = m_pResLink->LinkResource(userId, conf, resNum, m_strConfPassword, m_uGen3, block);
        uint16_t state = WIB_RES_NO_CODE;
        if (handle < 0) {
            forget();
            Error(handle, res, WIB_STR_RESOURCE_LINK_FAILED, false);
        } else {
            Qip_SResourceInfo info;
            int32_t status =
                m_pResLink->GetActiveResourceInfo(userId, m_strConfPassword, m_uGen3, &info);
            if (status == kPasswordNeeded &&
                m_pResLink->ResPasswordCheck(userId, m_strConfPassword, m_uGen3) == 0)
                status =
                    m_pResLink->GetActiveResourceInfo(userId, m_strConfPassword, m_uGen3, &info);
            if (status != 0)
                Error(status, res, WIB_STR_RESOURCE_INFO_FAILED, false);
            else
                state = WIBConvertState(info.state);
        }
        switch (state) {
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 7:
            case 8:
            case 14:
            case 15:
                // The stop is sent only after the person has agreed. When the stop fails, two
                // lines come out: StopRunning gives the reason, and the one below says that the
                // download ended.
                if (!Wib_CResRunningDlg(res + Wib_LoadString(WIB_STR_IN) + conf).DoModal() ||
                    !StopRunning(userId, res)) {
                    Error(0, res, WIB_STR_DOWNLOAD_STOPPED, false);
                    return false;
                }
                break;
            default:
                // Stored only, or a state the target does not send: nothing
                // runs that must be stopped, the download goes on.
                break;
        }
    } else {
        if (stored) {
            if (!view.AskYesNo(
                    Wib_LoadString(m_uGen3 ? WIB_STR_CODE_MAY_EXIST : WIB_STR_CODE_EXISTS))) {
                forget();
                Error(0, res, WIB_STR_DOWNLOAD_STOPPED, false);
                return false;
            }
        }
        // The launch comes before the link, since a resource that is not running has no kernel to
        // link to. Resource 1 is passed as "1!0".
        const int32_t launched = m_pCmgLink->CmgLaunchKernel(m_lConfUserId, number + "!0");
        if (launched < 0) {
            forget();
            Error(launched, res, WIB_STR_RESOURCE_LINK_FAILED, true);
            return false;
        }
        // A resource that is neither running nor stored is linked with an empty block.
        if (stored) m_pDebug->GetMirrorConnectParam(conf, block, length);
        handle = m_pResLink->LinkResource(userId, conf, resNum, m_strConfPassword, m_uGen3, block);
        if (handle < 0) {
            forget();
            Error(handle, res, WIB_STR_RESOURCE_LINK_FAILED, false);
            return false;
        }
    }

    // Stays null when the resource has no properties; it then asks for no debug information.
    const Wib_CResDownloadProps* props = nullptr;
    if (m_pProperties) {
        const auto found = m_pProperties->find(conf + ":" + res);
        if (found != m_pProperties->end()) props = found->second.get();
    }
    if (!CapabilitiesAllow(userId, res, m_strConfPassword, m_uGen3,
                           props && props->m_bGenerateDebugInfo))
        return false;

    const int32_t total = m_pResLink->StartDownload(userId, option, m_strConfPassword, m_uGen3);
    if (total < 0) {
        Error(total, res, WIB_STR_RES_DOWNLOAD_FAILED, false);
        return false;
    }
    int32_t result = 0;
    Wib_CProgressDlg progress(total, m_pCmgLink, m_pResLink, userId, 1, 0, res);
    // A total of 0 shows no progress and leaves `result` at 0, so the resource counts as
    // transferred.
    if (total > 0) result = progress.DoModal();
    if (result != 0) {
        // The server ends an aborted transfer with a system error that has
        // no number of its own: the line says the person aborted it.
        if (progress.Aborted())
            m_pDebug->DownloadError(
                0, res, Wib_LoadString(WIB_STR_RES_DOWNLOAD_FAILED) + Wib_LoadString(WIB_STR_DOWNLOAD_ABORTED), 0);
        else
            Error(result, res, WIB_STR_RES_DOWNLOAD_FAILED, false);
        // The kernel is ended after a failed or aborted transfer, so that it does not stay up with
        // part of a resource. This also holds for a kernel that was up before the download, since
        // `running` is not looked at here.
        m_pCmgLink->CmgTerminateKernel(m_lConfUserId, number);
        return false;
    }
    bool ok = true;
    // A failed start does not undo the download: the files below are still kept and `downloaded`
    // becomes true. The false result ends the walk, and the start option is switched off.
    if (m_iStartAfter) {
        if (const int32_t status = m_pResLink->StartResource(userId); status != 0) {
            Error(status, res, WIB_STR_START_FAILED, false);
            m_iStartAfter = 0;
            ok = false;
        }
    }
    // Reached only after a complete transfer, so a failed one leaves the kept symbol files as they
    // were. The names go in as the line spells them, and the folder is found without regard to
    // case.
    Wib_CDownload::SaveSymbolsTableFile(m_strProjectPath, line.conf, line.res);
    downloaded = true;
    Wib_CDownload::RemoveReportFile(m_strProjectPath, line.conf, line.res);
    return ok;
}
