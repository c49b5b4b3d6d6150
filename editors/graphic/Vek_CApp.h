#pragma once
// The graphic editor's application: start-up (command line, main frame,
// services module, database connection, selectors), the document
// templates, the one path every POU opens by, test-mode changes and the
// application's commands.
#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/Bosk/BoskEditor.h"
#include "toolchain/controller/Tov_CheckLines.h"

class Vek_CMainFrame;
class Vek_CBaseDocument;
class Vek_CDocTemplate;
class Gwi_CInterface;
class Tuvy_CInterface;
class QWidget;
class Ruk_CTPOU;

// The command line: <POU source> [/readonly] [/I <instance>] [/P <x,y,0,0,0>].
class Vek_CCommandLineInfo : public CBaseCommandLineInfo {
public:
    void ParseParam(const std::string& param, bool isSwitch, bool isLast) override;

    int m_bReadOnly = 0;
    int m_bExpectInstance = 0;
    int m_bExpectPosition = 0;
    // What the switches gave (the application takes them over).
    bool m_bHasInstance = false;
    std::string m_strInstance;
    bool m_bHasPosition = false;
    int m_nPositionX = 0;
    int m_nPositionY = 0;
};

// A pending request to place the caret of the next opened document.
struct Vek_SPositionRequest {
    int flag = 0;
    int x = -1;
    int line = -1;
};

// One of the five vertical guideline areas of the FBD diagram ("Inputs",
// "From", "Logics", "To", "Outputs"): widths in diagram units.
struct Vek_SGuidelineArea {
    int width = 0;
    int minimumWidth = 0;
    int visible = 0;
    std::string name;
};

// The language codes of POUs.
enum Vek_ELanguage : int32_t { VEK_LANG_ST = 2, VEK_LANG_IL = 3, VEK_LANG_LD = 4, VEK_LANG_FBD = 5 };

class Vek_CApp : public QObject, public CBaseWinApp, public CBrowserManagement {
    Q_OBJECT
public:
    Vek_CApp();
    ~Vek_CApp() override;

    static Vek_CApp* Get();

    // Start-up: true when the editor is up and the command line's POU is
    // open. `arguments` are the program's arguments after its name.
    bool InitInstance(const std::vector<std::string>& arguments);
    void ExitInstance();

    Vek_CBaseDocument* OpenDocumentFile(const std::string& path);
    // The output bar shows the build messages of the POU at `path` (an IEC
    // 61499 block's under each resource of the project).
    void ShowBuildMessagesOf(const Vek_CBaseDocument* document, const std::string& path, int32_t language);
    Vek_CBaseDocument* OpenPOU(const std::string& path, const std::string& instance, int32_t kind,
                               int32_t language);
    Vek_CBaseDocument* FindOpenDocument(const std::string& path, const std::string& instance) const;
    // True when a template holds a document of the POU at `path`, whatever
    // its instance.
    bool IsFileOpen(const std::string& path) const;
    // The view a found document is shown by: its first FBD view, else the
    // last of its views (none without views).
    QWidget* FindDiagramView(Vek_CBaseDocument* document) const;
    // Brings the window of a found document's view forward, the main
    // window shown from minimised first; that view is then the active one.
    // The view, or nullptr.
    QWidget* ActivateDocument(Vek_CBaseDocument* document) const;
    // An open document of an IEC 61499 FBD POU whose name is the path's
    // file name without extension (case ignored), or nullptr: such a block
    // is the same whichever resource's folder names it.
    Vek_CBaseDocument* FindIec61499Document(const std::string& path) const;
    // Whether the POU row is the IEC 61499 FBD POU the path names.
    static bool IsIec61499PouOf(const Ruk_CTPOU& pou, const std::string& path);
    // Whether the document shows an IL, ST or FBD view (those go back to
    // full screen after an open that left it).
    static bool HasTextOrFbdView(Vek_CBaseDocument* document);
    std::vector<Vek_CBaseDocument*> GetDocuments() const;
    // False cancels the closing.
    bool SaveAllModified();
    void SaveAllDocuments(bool ask);
    void CloseInstancelessFunctionBlocks();
    void ReopenDocuments();
    bool IsReadOnlyMode() const;
    bool IsActiveDocumentReadOnly() const;
    void UpdateAllDocuments(QWidget* sender, intptr_t hint, QObject* object) override;
    void RefreshAllDocumentTitles() override;
    void ResetPositionRequest() { m_position = {}; }
    // Debug Target (768, 843), Simulation (762): 1 lets the mode switch.
    int PrepareTestMode(int commandId);
    // The application's commands (57601 Open, 768/843 Debug Target, 762
    // Simulation, 860 Dictionary, 775 Target/Code Settings, 57664 About);
    // true when the id is one of them.
    bool OnCommand(int id);
    // Alt+F6, Alt+F7, Alt+F3, Ctrl+K, Ctrl+D; true when consumed.
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers);

    // The recent-file list (4 entries, newest first) kept in "Vek.INI".
    const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles.GetFiles(); }
    void AddToRecentFileList(const std::string& path);
    // Removes, from the last entry to the first, each entry whose file is
    // gone or that does not start with `prefix` (case ignored).
    void FilterRecentFileList(const std::string& prefix);

    // The guideline areas of the FBD diagram, kept in "Guidelines.INI" of
    // the installation's binaries folder, section "GUIDELINES" (keys
    // <area>_Visible and <area>_Width). Load starts from width 33, visible,
    // and gives the default widths when the five widths read add up to 0;
    // Save writes nothing when the file cannot be located.
    void LoadGuidelines();
    void SaveGuidelines() const;
    // The default widths: a 21st of the full-screen client width for
    // Inputs, From, To and Outputs, three 21sts for Logics.
    void SetDefaultGuidelineWidths();
    // The file of the guideline areas, empty when it cannot be located.
    std::string GetGuidelinesFile() const;

    // Loads the language module of `moduleName` for the user's interface
    // language; true when one was loaded (its texts then replace the
    // built-in English ones).
    bool LoadLanguageResourceDll(const std::string& moduleName);

    Vek_CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    // The variable selector the views open beside themselves.
    Gwi_CInterface& GetVariableSelector() { return *m_pVariableSelector; }
    // The block selector of the text views' Insert/Set Block.
    Tuvy_CInterface& GetBlockSelector() { return *m_pBlockSelector; }
    // The block selectors of the diagram views: IEC 61499 blocks, and IEC
    // 61131 blocks with their EN/ENO parameters.
    Tuvy_CInterface& GetBlockSelector1499() { return *m_pBlockSelector1499; }
    Tuvy_CInterface& GetBlockSelectorEnEno() { return *m_pBlockSelectorEnEno; }
    Vek_CCommandLineInfo& GetCommandLine() { return m_cmdInfo; }

    int m_nTestModeFlag = 0;
    std::string m_strSettingsFile;
    std::string m_strProjectFolder;
    int m_nShowWiringIntersectDots = 1;
    int m_nShowIOVariableCommentsLD = 0;
    int m_nShowInternalVariableCommentsLD = 0;
    int m_nShowIOVariableComments = 0;
    int m_nShowInternalVariableComments = 0;
    int m_nShowVariableCommentsMinimumWidth = 16;
    int32_t m_lSpyResource = 0;
    Vek_SPositionRequest m_position;
    std::string m_strFirstFile;
    std::string m_strInstance;
    int m_nOpenFromEditor = 0;
    Vek_SGuidelineArea m_guidelines[5];
    int m_nCompileBeforeDebug = 0;
    // Set by the build while compile-before-debug is 1: the workbench got the
    // request to build the project.
    int m_nProjectBuildAsked = 0;

private:
    Vek_CDocTemplate* TemplateOf(int32_t language) const;
    // Hands a pending position request (line not -1) to the view.
    void GoToPendingPosition(QWidget* view) const;

    Vek_CCommandLineInfo m_cmdInfo;
    std::unique_ptr<Vek_CMainFrame> m_pMainFrame;
    std::vector<std::unique_ptr<Vek_CDocTemplate>> m_templates;
    Bosk_CRecentFileList m_recentFiles{std::string(), 4};
    std::unique_ptr<Gwi_CInterface> m_pVariableSelector;
    std::unique_ptr<Tuvy_CInterface> m_pBlockSelector;
    std::unique_ptr<Tuvy_CInterface> m_pBlockSelector1499;
    std::unique_ptr<Tuvy_CInterface> m_pBlockSelectorEnEno;
    bool m_bRegistered = false;
    bool m_bConnected = false;
    // The checks before debugging name each error list once per editor run.
    Tov_CCheckLines m_checkLines;
};
