#pragma once
// The SFC editor's application: the command line, start-up (main frame,
// database connection, selectors, registration with the services module,
// the profile "Lyrsfc.INI"), opening documents, the default level-2
// languages, saving all documents and shutdown.
#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/Bosk/BoskEditor.h"

class Lyrsf_CMainFrame;
class Lyrsf_CDoc;
class Lyrsf_CView;
class Gwi_CInterface;
class OPT_COptionsDll;
class Tuvy_CInterface;

// A font as the options give it: face name, height in tenths of a point,
// weight (400 or 700) and character set.
struct Lyrsf_FontDesc {
    std::string face;
    int32_t height = 0;
    int32_t weight = 400;
    int32_t charset = 0;
};

// The command line: <POU source> [/readonly] [/P x,y,line,column,extra]
// [/I item], plus the frame module's own arguments.
class Lyrsfc_CCommandLineInfo : public CBaseCommandLineInfo {
public:
    void ParseParam(const std::string& param, bool isSwitch, bool isLast) override;

    int m_bReadOnly = 0;
    int m_bExpectItem = 0;
    int m_bExpectPosition = 0;
    // What the switches gave: the item text and the five position numbers.
    bool m_bHasItem = false;
    std::string m_strItem;
    bool m_bHasPosition = false;
    int m_position[5] = {0, 0, 0, 0, 0};

    // The five numbers of a "P" text: four times the leading integer of the
    // part before the next comma (the rest stays when no comma is left),
    // then the leading integer of what remains.
    static void ParsePosition(const std::string& text, int out[5]);
};

class Lyrsf_CApp : public QObject, public CBaseWinApp, public CBrowserManagement {
    Q_OBJECT
public:
    static constexpr const char* kRegistration = "Lyrsf1";

    Lyrsf_CApp();
    ~Lyrsf_CApp() override;
    static Lyrsf_CApp* Get();

    // Start-up; false ends the program quietly. `arguments` are those after
    // the program's name.
    bool InitInstance(const std::vector<std::string>& arguments);
    void ExitInstance();

    // Opens a POU source (the path may end in "::" and an item); the
    // document, or nullptr.
    Lyrsf_CDoc* OpenDocumentFile(const std::string& path);
    Lyrsf_CDoc* FindOpenDocument(const std::string& path) const;
    std::vector<Lyrsf_CDoc*> GetDocuments() const;
    // False cancels the closing.
    bool SaveAllModified();
    void SaveAllDocuments(bool ask);
    // 1 while the program is read-only, in test mode, building or preparing
    // browse information.
    int IsBusy() const;
    // The active document refuses edits, or IsBusy.
    int IsEditingBlocked() const;
    void ClearPendingPosition();
    void UpdateAllDocuments(QWidget* sender, intptr_t hint, QObject* object) override;
    void RefreshAllDocumentTitles() override;
    // The application's commands; true when the id is one of them.
    bool OnCommand(int id);
    bool IsCommandChecked(int id) const;

    // Reads the user options again and updates the views (message 1090).
    void ReloadOptions();
    // Customize (911): the options module's dialog (page set 14), then the
    // options read again; its answer, 0 when the module offers no dialog
    // (the status bar then says so).
    intptr_t OnCustomize();
    bool IsVariableSelecting() const;

    // The default level-2 languages ("ST", "IL" or "LD" for steps; "ST" or
    // "LD" for transitions).
    void ReadDefaultLanguages();
    void SaveDefaultLanguages();
    const std::string& GetDefaultStepLanguage() const { return m_strStepLanguage; }
    const std::string& GetDefaultTransitionLanguage() const { return m_strTransitionLanguage; }
    void SetDefaultLanguage(const std::string& language, bool transition);

    // The recent-file list (4 entries) kept in the profile file. A path with
    // an item ("::") is not added.
    const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles.GetFiles(); }
    void AddToRecentFileList(const std::string& path);
    // Removes each entry whose file is gone, that lies outside `prefix`
    // (case ignored) or that holds "::".
    void CleanRecentFileList(const std::string& prefix) { m_recentFiles.Clean(prefix, true); }

    Lyrsf_CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    Lyrsfc_CCommandLineInfo& GetCommandLine() { return m_cmdInfo; }
    Gwi_CInterface& GetVariableSelector() { return *m_pVariableSelector; }
    Tuvy_CInterface& GetBlockSelector() { return *m_pBlockSelector; }

    std::string m_strItem;
    std::string m_strProjectFolder;
    std::string m_strBinFolder;
    std::string m_strCurrentPOUPath;
    int m_nOpenedBefore = 0;
    int m_nAskBeforeBuildSave = 1;
    // The fonts of the ST (first) and IL (second) text blocks.
    Lyrsf_FontDesc m_fontChart1;
    Lyrsf_FontDesc m_fontChart2;
    // Colour options 45, 61, 62, 39, 65, 66, 21, 26 (0x00BBGGRR): the chart
    // background, the fill and the drop shadow of its boxes, ..., and the
    // backgrounds of ST and IL text blocks. Until read, the chart's own.
    enum : int {
        kColorChartBackground = 0, kColorBoxFill = 1, kColorBoxShadow = 2,
        kColorSTBackground = 6, kColorILBackground = 7, kColorOptionCount = 8
    };
    uint32_t m_colorOptions[kColorOptionCount] = {0x00FFFFFF, 0x00CC9999, 0x00CCCCCC, 0, 0, 0, 0x00FFFFFF, 0x00FFFFFF};
    // The offsets of the boxes' drop shadow handed to the chart views.
    int16_t m_shadowSizes[2] = {5, 5};
    // The chart font: option 43 (its face) and option 57 (its size in
    // tenths of a point).
    std::string m_strOptionFont = "arial";
    int32_t m_nOption57 = 80;
    const Lyrsf_FontDesc& GetTextFont(bool il) const { return il ? m_fontChart2 : m_fontChart1; }
    uint32_t GetTextBackground(bool il) const { return m_colorOptions[il ? kColorILBackground : kColorSTBackground]; }
    // Gives a chart view the look of the options: the grid and background
    // colours, the box colours and the shadow offsets.
    void ApplyChartLook(Lyrsf_CView& view) const;
    // The five pending position numbers (x, y, line, column, extra).
    int m_position[5] = {-1, -1, 0, 0, 0};
    int m_nPositionPending = 0;

private:
    void ReadOptions();

    Lyrsfc_CCommandLineInfo m_cmdInfo;
    std::unique_ptr<OPT_COptionsDll> m_pOptions;
    std::unique_ptr<Lyrsf_CMainFrame> m_pMainFrame;
    std::unique_ptr<Gwi_CInterface> m_pVariableSelector;
    std::unique_ptr<Tuvy_CInterface> m_pBlockSelector;
    Bosk_CRecentFileList m_recentFiles{std::string(), 4};
    std::string m_strStepLanguage;
    std::string m_strTransitionLanguage;
    bool m_bRegistered = false;
    bool m_bConnected = false;
    bool m_bExited = false;
};
