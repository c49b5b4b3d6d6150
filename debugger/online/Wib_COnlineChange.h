#pragma once
// The on-line change of running resources: the changed code is sent next
// to the code a resource runs (download), the target switches to it
// (update) and may keep it (save on target), without stopping the resource.
//
// Wib_COnlineChange carries the steps out for one resource (the debugger
// object's update and save code) or for the items of a multiple change
// (the on-line change dialog). It links configurations and resources on the
// debugger's two links under user identifiers of its own (unlinked when it
// is destroyed), reports every outcome as a line to the debugger's output
// window, keeps the symbol and report files in step and asks the on-line
// change hooks of the user hooks library when the dialog gives it one.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debugger/debug/Wib_CDebug.h"

namespace plat::modules {
class Module;
}

// The operation of a change: its bits.
enum Wib_EOlcOperation : int32_t {
    WIB_OLC_DOWNLOAD = 2,
    WIB_OLC_SAVE = 4,    // alone: save the code on the target
    WIB_OLC_UPDATE = 8,  // alone: update only
    WIB_OLC_DOWNLOAD_SAVE_UPDATE = WIB_OLC_DOWNLOAD | WIB_OLC_SAVE | WIB_OLC_UPDATE,
    WIB_OLC_DOWNLOAD_UPDATE = WIB_OLC_DOWNLOAD | WIB_OLC_UPDATE,
};

// The result of an item (given to ProHookAfterOnLineChange).
enum Wib_EOlcResult : int32_t {
    WIB_OLC_GOOD = 0,
    WIB_OLC_FAILED = -1,
    WIB_OLC_NOTHING_TO_CHANGE = -2,
    WIB_OLC_SYMBOLS_FAILED = -3,
};

// A check sum of a resource's link report (section RESULT, as the resource
// linker writes it: decimal, hexadecimal after "0x", octal after a leading
// "0"); nothing when the report, the key or a number is missing.
std::optional<unsigned long> Wib_LinkReportNumber(const std::string& projectPath,
                                                  const std::string& conf, const std::string& res,
                                                  const char* key);

// One resource of a multiple change.
class Wib_COlcItem {
public:
    virtual ~Wib_COlcItem() = default;

    // Whether one of its own steps failed or the hooks refused it (a
    // failure of an item it exchanges data with does not count).
    bool Failed() const {
        return m_bHookRefused || m_lResult == WIB_OLC_FAILED || m_lResult == WIB_OLC_SYMBOLS_FAILED;
    }

    std::string m_strConf;  // upper case
    int32_t m_lConfRef = -1;
    std::string m_strRes;  // upper case
    int32_t m_lResNumber = -1;
    uint16_t m_uSymbolTableOption = 0;
    int m_iLine = -1;                          // its line in the dialog
    std::vector<Wib_COlcItem*> m_linkedItems;  // the items it exchanges data with
    std::string m_strPassword;
    int m_iEnhanced = 0;
    uint8_t m_uGen3 = 0;
    std::string m_strGen3Name;
    bool m_bHookRefused = false;
    bool m_bDone = false;  // its update is skipped
    int32_t m_lResult = WIB_OLC_GOOD;
    bool m_bLinked = false;
    bool m_bDownloaded = false;
    bool m_bNothingToChange = false;
    bool m_bSymbolsNeeded = false;
    bool m_bKeepSymbols = false;
    bool m_bNoSymbolDownload = false;
    bool m_bSaveAfterUpdate = false;
};

// The progress of an on-line change transfer on the resource link: follows
// it to its end, showing the percentage under its title. "Abort" (when
// shown) discards the change waiting on the target.
class Wib_COlcProgressDlg {
public:
    Wib_COlcProgressDlg(int32_t total, Qip_ResObjsList* resLink, int32_t userId, bool hideAbort,
                        std::string title);
    // Runs until the transfer ends: the result (0: everything was sent).
    int32_t DoModal();
    int32_t Result() const { return m_lResult; }

private:
    int32_t m_lTotal;
    Qip_ResObjsList* m_pResLink;
    int32_t m_lUserId;
    bool m_bHideAbort;
    std::string m_strTitle;
    int32_t m_lResult = 0;
};

class Wib_COnlineChange {
public:
    Wib_COnlineChange(Wib_CDebug* debug, Qip_CmgObjsList* cmgLink, Qip_ResObjsList* resLink,
                      std::string projectPath, Wib_CDebug::ResourcePropertiesMap* properties,
                      int singleRes);
    // Unlinks every configuration and resource it linked.
    virtual ~Wib_COnlineChange();
    Wib_COnlineChange(const Wib_COnlineChange&) = delete;
    Wib_COnlineChange& operator=(const Wib_COnlineChange&) = delete;

    void PutOperation(int32_t operation) { m_lOperation = operation; }
    int32_t GetOperation() const { return m_lOperation; }
    // An error code of the download or the update that is not reported.
    void PutSilentCode(int32_t code) { m_lSilentCode = code; }
    // The user hooks library (not owned; none: the hooks allow everything).
    void PutHooksModule(plat::modules::Module* module) { m_pHooks = module; }
    // The result of the last run.
    int GetResult() const { return m_iResult; }

    // --- a multiple change ----------------------------------------------------------
    void ClearItems() { m_items.clear(); }
    // A new item of the resource `res` of `conf` (references looked up,
    // symbol-table option from the properties).
    Wib_COlcItem& AddItem(const std::string& conf, const std::string& res);
    const std::vector<std::unique_ptr<Wib_COlcItem>>& Items() const { return m_items; }
    // Runs the operation on every item: 1 when every item that the hooks
    // did not refuse went through each step of the operation, else 0.
    int RunMultiple();

    // --- one resource -----------------------------------------------------------------
    // The update (operation 8) or the save code (operation 4) of one
    // resource: 1 on success. The update's status goes to `status`.
    int RunSingle(const std::string& conf, const std::string& res, int32_t* status);

private:
    struct Hooks;
    bool Has(int32_t bit) const { return (m_lOperation & bit) != 0; }
    std::unique_ptr<Wib_COlcItem> MakeItem(const std::string& conf, const std::string& res);
    // The items each item exchanges data with (the project's resource links).
    void FindLinkedItems();
    // Whether the symbol table must be sent, and whether the saved symbol
    // tables are kept.
    void DecideSymbols(Wib_COlcItem& item) const;
    // The configuration link, the running check and the resource link:
    // false (the item failed) when one of them failed.
    bool LinkItem(Wib_COlcItem& item);
    int32_t LinkedConfiguration(const Wib_COlcItem& item);
    void Download(Wib_COlcItem& item);
    void KeepFiles(Wib_COlcItem& item);
    // Request 0x8037, then the check that the resource runs the new code:
    // the request's status, or kStoppedAfterUpdate when the target switched
    // but the resource then stopped (said in one line with the target's
    // reason).
    static constexpr int32_t kStoppedAfterUpdate = -1;
    int32_t Update(Wib_COlcItem& item, int32_t save);
    // The resource's state as the target tells it (WIB_RES_UNKNOWN when it
    // cannot be read).
    uint16_t ResourceState(const Wib_COlcItem& item);
    // After the switch: whether the resource runs the new code. A resource
    // that ran before must end a cycle of the new code and still run; one
    // that did not run must not be in error. Waits within a deadline
    // generous for a loaded machine.
    bool RunsTheNewCode(const Wib_COlcItem& item, uint16_t before);
    // Why the target stopped the resource, in words ("a division by zero
    // in COUNTER"); empty when it does not say.
    std::string StopReason(const Wib_COlcItem& item);
    int32_t SaveCode(Wib_COlcItem& item);
    int32_t UserIdOf(const Wib_COlcItem& item) const;
    // "number:name (* configuration *)".
    static std::string Described(const Wib_COlcItem& item);
    std::string FilePath(const Wib_COlcItem& item, const std::string& suffix) const;

    int32_t m_lOperation = 0;
    int32_t m_lSilentCode = 0;
    int m_iSingleRes;
    std::string m_strProjectPath;
    Wib_CDebug* m_pDebug;
    Wib_CDebug::ResourcePropertiesMap* m_pProperties;
    Qip_ResObjsList* m_pResLink;
    Qip_CmgObjsList* m_pCmgLink;
    // The user identifiers of the configurations and resources it linked.
    std::map<std::string, int32_t> m_linkedResources, m_linkedConfigurations;
    std::string m_strActiveList;
    std::vector<std::unique_ptr<Wib_COlcItem>> m_items;
    plat::modules::Module* m_pHooks = nullptr;
    int m_iResult = 0;
    int32_t m_lNextUserId;
};
