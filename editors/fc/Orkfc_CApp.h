#pragma once
// The flow-chart editor's application: the command line, start-up
// (database connection, registration with the services module, main frame),
// the one path every POU opens by, the open position that selects an item
// and a place in its code after an open, saving all documents and the tests
// every editing path asks first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/Bosk/BoskEditor.h"

class CMainFrame;
class Orkfc_CEditorDoc;
class Gwi_CInterface;
class Tuvy_CInterface;

// The command line: <POU source> [/readonly] [/P <x>,<y>,<column>,<line>].
class Orkfc_CCommandLineInfo : public CBaseCommandLineInfo {
public:
    void ParseParam(const std::string& param, bool isSwitch, bool isLast) override;
    // Splits at the first three commas: x, y, column, the rest the line;
    // a missing part is 0 (a value without a comma gives four zeros).
    static void ParsePosition(const std::string& text, int32_t position[4]);

    int m_bReadOnly = 0;
    int m_bPositionExpected = 0;
    bool m_bPositionGiven = false;
    int32_t m_position[4] = {-1, -1, 0, 0};
};

// The part of the application a flow-chart editor shares: one project
// connection for the life of the process.
class COMMONFC_CApp : public CBaseWinApp {
public:
    // The first call connects the project at `path`; later calls accept
    // only the same path (case ignored).
    bool ConnectProject(const std::string& path);
    bool IsConnected() const { return m_bConnected; }
    const std::string& GetConnectedPath() const { return m_strConnectedPath; }

protected:
    void DisconnectProject();

    bool m_bConnected = false;
    std::string m_strConnectedPath;
};

class Orkfc_CApp : public COMMONFC_CApp, public CBrowserManagement {
public:
    Orkfc_CApp();
    ~Orkfc_CApp() override;
    static Orkfc_CApp* Get();

    // Start-up with the program's arguments (after its name); false ends
    // the program without a message.
    bool InitInstance(const std::vector<std::string>& arguments);
    void ExitInstance();

    // Opens (or activates) the POU; nullptr when it did not open.
    Orkfc_CEditorDoc* OpenDocumentFile(const std::string& path);
    std::vector<Orkfc_CEditorDoc*> GetDocuments() const;
    Orkfc_CEditorDoc* FindDocument(const std::string& path) const;
    // Saves every document: `ask` 1 through SaveIfModified, 0 directly.
    void SaveAllDocuments(int ask);
    // File Open (57601): the POU-open dialog over the project's flow charts.
    void OnFileOpen();
    // Asked before the program closes; false cancels.
    bool SaveAllModified() { return AskToSaveAll() != kCloseCancelled; }
    // The one question for all modified documents: kCloseSaved when Yes
    // saved them (or none was modified), kCloseDiscarding for No,
    // kCloseCancelled for Cancel.
    enum CloseAnswer { kCloseSaved, kCloseDiscarding, kCloseCancelled };
    CloseAnswer AskToSaveAll();
    void SetOpenPosition(int32_t p1, int32_t p2, int32_t p3, int32_t p4);
    void ResetOpenPosition();
    void ClearPositionGiven() { m_bPositionGiven = false; }
    void ClearOpenHook() { m_bOpenHookDone = false; }

    // Read-only start, debugging, a running build or browse information
    // being made.
    bool IsBusy() const;
    bool IsReadOnlyMode() const { return m_cmdInfo.m_bReadOnly != 0; }
    void SetReadOnlyMode(bool on) { m_cmdInfo.m_bReadOnly = on ? 1 : 0; }

    void UpdateAllDocuments(QWidget* sender, intptr_t hint, QObject* object) override;
    void RefreshAllDocumentTitles() override;

    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    Gwi_CInterface& GetVariableSelector() { return *m_pVariableSelector; }
    Tuvy_CInterface& GetBlockSelector() { return *m_pBlockSelector; }
    Orkfc_CCommandLineInfo& GetCommandLine() { return m_cmdInfo; }
    // The function-block instance the chart was opened for ("/I"); empty
    // for the program itself.
    const std::string& GetInstancePath() const { return m_cmdInfo.m_strSecondText; }
    const std::string& GetSettingsFile() const { return m_strSettingsFile; }
    // The POU files opened last, newest first (at most four, kept in the
    // profile): the File menu offers them again.
    const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles.GetFiles(); }

    // Debug-mode value (0 not debugging) and the test-mode flag (bit 2 of
    // the services module's modes).
    int m_nDebugMode = 0;
    int m_nTestModeFlag = 0;
    std::string m_strCurrentFile;
    // The POU-open dialog's text, kept between its runs.
    std::string m_strOpenKept;
    std::string m_strProjectFolder;

private:
    Orkfc_CCommandLineInfo m_cmdInfo;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<Gwi_CInterface> m_pVariableSelector;
    std::unique_ptr<Tuvy_CInterface> m_pBlockSelector;
    std::string m_strSettingsFile;
    bool m_bRegistered = false;
    bool m_bPositionGiven = false;
    int32_t m_position[4] = {-1, -1, 0, 0};
    bool m_bOpenHookDone = false;
    Bosk_CRecentFileList m_recentFiles{std::string(), 4};
};

// Whether the active document refuses changes (read-only) or the
// application is busy.
bool Orkfc_IsEditingLocked();
