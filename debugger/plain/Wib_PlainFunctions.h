#pragma once
// The plain functions of the debugger client that the download and on-line
// change dialogs use on resource states, resource entries and the files of a
// resource folder.
//
// Files of a resource: the folder D is <project>/<configuration>/<resource>
// and R is D/<resource>. A build leaves R_SymbolsDebug.xtc/.xcc,
// R_SymbolsTarget.xtc, R_MdfLinkReport.mtc, R_LinkInfo.mtc, D/MdfConf.txt and
// the SFC files D/*.sfc; a transfer keeps copies of them under the same names
// with ".s" before the extension, and a download alone also keeps
// R_SymbolsDebug.d.xtc/.d.xcc, whose presence marks the resource as
// downloaded. The project folder may use '\' or '/'; the configuration and
// resource folders are found without regard to case.
#include <cstdint>
#include <string>

// Kind of code transfer.
enum Wib_DOOC_T : int32_t {
    WIB_DOOC_DOWNLOAD = 0,
    WIB_DOOC_ONLINE_CHANGE = 1,
};

// States of a resource as the debugger reports them (WIBConvertState, the
// debugger object and its resource records).
enum Wib_EResState : uint16_t {
    WIB_RES_RUNNING = 1,
    WIB_RES_CYCLE_TO_CYCLE = 2,  // stopped in cycle-to-cycle mode
    WIB_RES_READY = 3,           // code loaded, not started
    WIB_RES_AT_BREAKPOINT = 4,
    WIB_RES_ERROR = 5,
    WIB_RES_STORED = 6,  // code stored on the target, kernel not started
    WIB_RES_NO_CODE = 7,
    WIB_RES_RUNNING_AND_STORED = 8,  // never converted: the debugger derives it
    WIB_RES_UNKNOWN = 13,
    WIB_RES_STEPPING = 14,
    WIB_RES_STEPPING_ERROR = 15,
    WIB_RES_STEPPING_ERROR_3 = 16,
    WIB_RES_STEPPING_ERROR_4 = 17,
};

// The resource state of a target's state code (WIB_RES_UNKNOWN for a code
// the targets do not send).
uint16_t WIBConvertState(int32_t targetCode);

// Cuts a resource entry "conf:number:res:rest". `conf`, `number` and `res`
// get the texts before the first, second and third ":", `rest` what follows
// the third. A missing ":" gives an empty part and leaves the remainder to the
// next part. `entry` afterwards holds the text after its second ":".
void WIBExtractConfAndRes(std::string& entry, std::string& conf, std::string& number,
                          std::string& res, std::string& rest);

// 1 when the download copy R_SymbolsDebug.d.xtc can be read, else 0.
int WIBHasResourceBeenDownloaded(const std::string& projectFolder, const std::string& conf,
                                 const std::string& res);

// Deletes the link report R_MdfLinkReport.mtc and gives 1 when there was one.
// Without it: 1 for a download when the saved report R_MdfLinkReport.s.mtc
// exists, else 0.
int WIBRemoveReportFile(const std::string& projectFolder, const std::string& conf,
                        const std::string& res, Wib_DOOC_T kind);

// Keeps the copies of a transfer. With `symbols` or `symbolsOnly` the symbol
// tables are saved (".s", and for a download ".d" as well); with
// `symbolsOnly` nothing else is. Otherwise the link report, the
// configuration text, the link information and the SFC files are saved too.
// 1 when every copy's destination exists afterwards, 0 when one is missing or
// a copy failed. Each copy replaces its destination whole or not at all; a
// missing source is not copied and leaves its destination as it was.
int WIBSaveSymbolsTableFile(const std::string& projectFolder, const std::string& conf,
                            const std::string& res, Wib_DOOC_T kind, int symbols, int symbolsOnly);
