#pragma once
// The mirror targets dialog ("Mirror Targets"): a configuration that runs on
// a pair of redundant targets carries one set of connection parameters per
// target; the dialog connects to each target through the exchange layer,
// shows the state each one reports (server command 24) and, on "OK",
// gives the parameter block of the target the person checked.
//
// This is the dialog's logic. The program's view (Wib_IMirrorView) shows
// it, runs its timers and passes the person's checks and "OK". Headless
// (no view set) the dialog is not shown and no target is chosen.
//
// The communication server the "Etcp" and "VMORSI" drivers relay through
// is started, when it is not running, only as the installed stand-in
// program (Wib_IMirrorCommServer); nothing of the project names a program.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct strTgxCnx;
struct strTgxCtx;

// A parameter value of the configuration's connection.
struct Wib_SMirrorValue {
    int32_t reference = 0;  // its parameter definition
    std::string value;
    int32_t instance = 0;  // the target it belongs to (0, 1, ...)
};
// A parameter definition of the connection's network.
struct Wib_SMirrorDefinition {
    int32_t reference = 0;
    int32_t type = 0;  // 1 to 10
};

// Texts of the dialog.
inline constexpr const char* WIB_TXT_MIRROR_NO_ANSWER = "No answer";              // 5340
inline constexpr const char* WIB_TXT_MIRROR_NOT_IMPLEMENTED = "Not implemented";  // 5341
inline constexpr const char* WIB_TXT_MIRROR_REFRESHING = "Refreshing";            // 5342
inline constexpr const char* WIB_TXT_MIRROR_SEPARATOR = " *** ";

// The place and form of one parameter in a connection parameter block.
struct Wib_SMirrorItem {
    size_t size = 4;
    size_t alignment = 4;
};
// Sizes and alignments by definition type; a type outside 1 to 10 keeps
// `previous`.
Wib_SMirrorItem Wib_MirrorItemOf(int32_t type, Wib_SMirrorItem previous);

// Builds a connection parameter block in host byte order: each value is
// placed at the next offset padded with zeros to its alignment.
class Wib_CMirrorBlock {
public:
    // Appends `text` converted by `type`: 1/2 16-bit from decimal/hex,
    // 3/4 32-bit from decimal/hex, 5 one byte (1 for "TRUE" or "1"),
    // 6 the first character, 7 the text in 16 bytes, 8 a REAL literal,
    // 9/10 64-bit from decimal/hex.
    void Append(int32_t type, const std::string& text);
    const std::string& Bytes() const { return m_block; }

private:
    std::string m_block;
    Wib_SMirrorItem m_item;
};

class Wib_CMirrorTarget {
public:
    std::string m_strName;
    std::string m_strState = WIB_TXT_MIRROR_NO_ANSWER;
    strTgxCnx* m_pCnx = nullptr;  // null: no connection
    std::string m_block;
};

class Wib_CMirrorDlg {
public:
    // Timer numbers and periods (ms) the view runs.
    enum ETimer : int32_t { kStartTimer = 1, kDrainTimer = 2, kRefreshTimer = 3 };
    static constexpr int32_t kStartPeriod = 100, kDrainPeriod = 50, kRefreshPeriod = 5000;
    // Command of the server that gives a target's state, and its sizes.
    static constexpr uint32_t kStateCommand = 24, kStateMaximum = 256, kNotifMaximum = 26;
    // The exchange layer's process ids tried for the dialog.
    static constexpr uint16_t kFirstProcessId = 4001, kLastRetriedProcessId = 4095;

    Wib_CMirrorDlg(std::string title, std::string network, std::vector<Wib_SMirrorValue> values,
                   std::vector<Wib_SMirrorDefinition> definitions);
    ~Wib_CMirrorDlg();
    Wib_CMirrorDlg(const Wib_CMirrorDlg&) = delete;
    Wib_CMirrorDlg& operator=(const Wib_CMirrorDlg&) = delete;

    const std::string& GetTitle() const { return m_strTitle; }
    // The lines of the check list, the checked one (-1: none) and whether
    // the list and "OK" are enabled.
    const std::vector<std::string>& GetLines() const { return m_lines; }
    int GetChecked() const { return m_iChecked; }
    bool IsEnabled() const { return m_bEnabled; }
    const std::vector<std::unique_ptr<Wib_CMirrorTarget>>& GetTargets() const { return m_targets; }

    // The parameter block of target `index`: the first definition's value
    // of that instance.
    std::string BuildParamBlock(int index) const;

    // Opening: reads "WaitMirrorState", makes one line per target; without
    // a state to wait for the first line is checked. The view then starts
    // the start timer.
    void OnInitDialog();
    // The person checked line `line` (only that line stays checked).
    void OnCheckChange(int line);
    // The view's timers: start (once), drain, refresh.
    void OnTimer(ETimer timer);
    // "OK": closes every connection and the exchange layer and stops a
    // communication server the dialog started; the checked target's block
    // becomes the chosen one.
    void OnOK();
    // The cancel operation does nothing: only "OK" closes the dialog.
    void OnCancel() {}
    // The block "OK" chose (none without a target).
    const std::optional<std::string>& GetChosenBlock() const { return m_chosenBlock; }

    // Shows the dialog through the program's view.
    void DoModal();

    // For the tests and the view: a state text to wait for instead of the
    // settings file's.
    void PutWaitState(const std::string& state) {
        m_strWaitState = state;
        m_bWaitStateGiven = true;
    }
    // A notification of the exchange layer for this dialog.
    void OnNotification(strTgxCnx* cnx, uint16_t kind);

private:
    void OpenExchange();
    void ConnectTargets();
    // Connects a target with its block and starts its dialog (null: no
    // connection).
    strTgxCnx* Connect(std::string& block);
    void AskStates();
    void Refresh();
    void CloseExchange();
    void Check(int line);

    std::string m_strTitle;
    std::string m_strNetwork;
    std::vector<Wib_SMirrorValue> m_values;
    std::vector<Wib_SMirrorDefinition> m_definitions;
    std::unique_ptr<strTgxCtx> m_ctx;
    int16_t m_iInitStatus = -1;
    uint32_t m_ulInitErrno = 0;
    std::vector<std::unique_ptr<Wib_CMirrorTarget>> m_targets;
    int m_iTargetCount = 0;
    std::string m_strWaitState;
    bool m_bWaitState = false;
    bool m_bWaitStateGiven = false;
    bool m_bDialogStarted = false;
    bool m_bStartedServer = false;
    bool m_bOpened = false;
    uint32_t m_uUser = 0;  // this dialog's key for the exchange layer's callback
    std::vector<std::string> m_lines;
    int m_iChecked = -1;
    bool m_bEnabled = false;
    std::optional<std::string> m_chosenBlock;
};

// What shows the dialog: calls OnInitDialog, runs the timers (OnTimer) and
// passes the person's checks, and ends with OnOK. Headless (the default):
// nothing is shown and no target is chosen.
class Wib_IMirrorView {
public:
    virtual ~Wib_IMirrorView() = default;
    virtual void ShowMirror(Wib_CMirrorDlg& dialog) { (void)dialog; }
};
void Wib_SetMirrorView(Wib_IMirrorView* view);
Wib_IMirrorView& Wib_GetMirrorView();

// The communication server the "Etcp" (TCP/IP) and "VMORSI" (serial)
// drivers relay through. Default: the installed stand-in program "VcomSrv"
// of the program's folder, started when the server's public queue is
// missing and stopped again by the object that started it.
class Wib_IMirrorCommServer {
public:
    static constexpr uint16_t kTcpServerId = 4093, kSerialServerId = 4092;
    virtual ~Wib_IMirrorCommServer() = default;
    // The server a network relays through (0: none).
    static uint16_t ServerIdOf(const std::string& network);
    // Starts server `serverId` when it is not running; true when this call
    // started it.
    virtual bool StartIfMissing(uint16_t serverId);
    // Stops the server this object started and waits (up to 5 s) until it
    // is gone.
    virtual void Stop();

private:
    int m_iPid = 0;
    uint16_t m_wServerId = 0;
};
void Wib_SetMirrorCommServer(Wib_IMirrorCommServer* server);
Wib_IMirrorCommServer& Wib_GetMirrorCommServer();
