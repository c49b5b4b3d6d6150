#pragma once
// The on-line diagnosis of one resource while the workbench debugs: a
// property sheet whose system-variables and locked-variables pages follow
// the target. The first refresh comes at once after the sheet opens, the
// next ones every two seconds; closing the sheet ends the diagnosis on the
// debugger's side.
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "workbench/dialogs/Zam_CPropertySheet.h"

class Hux_CDbiDevices;
class QLabel;
class SYM_CSymbolFile;
class QListWidget;
class QPushButton;
class Ruk_CDataServer;
class Wib_CDebug;
class Wib_CVarSystemData;
class Zam_CControlGrid;
class Zam_CPropTiming;
class Zam_CResource;

// The debugger of the main frame, present only while debugging.
using Zam_DiagnosisDebugger = std::function<Wib_CDebug*()>;

class Zam_CDiagSystemVar : public Zam_CPropertyPage {
    Q_OBJECT
public:
    Zam_CDiagSystemVar();
    void FillGrid(const std::vector<const Wib_CVarSystemData*>& list);
    Zam_CControlGrid* GetGrid() const { return m_grid; }

private:
    Zam_CControlGrid* m_grid = nullptr;
};

class Zam_CLockUnLockVar : public Zam_CPropertyPage {
    Q_OBJECT
public:
    Zam_CLockUnLockVar(std::string configuration, std::string resource,
                       Zam_DiagnosisDebugger debugger);
    ~Zam_CLockUnLockVar() override;
    void OnInitDialog() override;
    // Reads the locked variables again, keeping the selection and the top
    // of the list where they were.
    void RefreshList();
    void OnUnlock();
    void OnUnlockAll();
    QListWidget* GetList() const { return m_list; }
    QPushButton* GetUnlockButton() const { return m_unlock; }
    QPushButton* GetUnlockAllButton() const { return m_unlockAll; }
    // The diagnosed resource, whose variables in the project database give
    // the locked names their meaning (set before the page is shown).
    void SetResource(Zam_CResource* resource) { m_resourceElement = resource; }

    // A locked name as the target reports it, resolved against the
    // resource's variables (and, for a variable deleted from the project,
    // "__DEL__...", against the resource's symbols file): whether it is an
    // I/O variable and what the list shows. A member of a block instance
    // shows the instance path down to its innermost block and the member;
    // the implicit variable of a free channel is named as the I/O wiring
    // names its channel.
    struct Resolved {
        bool ok = false;
        bool io = false;
        std::string display;
    };
    Resolved Resolve(const std::string& raw);

    // The tables the names are resolved against, as the database gives
    // them (loaded by OnInitDialog; tests give their own).
    struct LockedVariable {
        std::string name;
        int32_t scope = 0, kind = 0, direction = 0, type = 0;
        int32_t symbol = 0;  // its reference, which the channels name
    };
    struct BlockParameter {
        int32_t block = 0;  // the block's POU
        std::string name;
        int32_t instance = 0;  // 2: an instance of a block
        int32_t type = 0;      // its type, or the block's POU of an instance
    };
    struct Pou {
        int32_t reference = 0;
        std::string name;
        int32_t kind = 0, language = 0, father = 0;  // kind 3 block, language 1 SFC
    };
    void SetTables(std::vector<LockedVariable> variables, std::vector<BlockParameter> parameters,
                   std::vector<Pou> pous, std::string projectFolder);
    // Loads the tables and the device model of the resource from the
    // project database (OnInitDialog does, once a debugger is there).
    void LoadTables();

private:
    // The number of nested blocks `name` walks through from its first
    // part, an instance of block `type`.
    int CountDepth(const std::string& name, int32_t type) const;
    // The symbols file's view of a deleted variable: false when neither
    // the file nor the variable can be read.
    bool ResolveDeleted(const std::string& base, const std::string& suffix, const std::string& raw,
                        Resolved& resolved, int& depth);
    void LoadDeviceModel(Ruk_CDataServer* server);

    std::string m_configuration;
    std::string m_resource;
    Zam_CResource* m_resourceElement = nullptr;
    std::vector<LockedVariable> m_variables;
    std::vector<BlockParameter> m_parameters;
    std::vector<Pou> m_pous;
    std::string m_projectFolder;
    bool m_tablesLoaded = false;
    std::unique_ptr<SYM_CSymbolFile> m_symbols;
    bool m_symbolsFailed = false;
    std::unique_ptr<Hux_CDbiDevices> m_devices;
    Zam_DiagnosisDebugger m_debugger;
    Wib_CDebug* m_debug = nullptr;
    bool m_initialised = false;
    std::vector<std::string> m_rawNames;
    QListWidget* m_list = nullptr;
    QPushButton* m_unlockAll = nullptr;
    QPushButton* m_unlock = nullptr;
};

// The breakpoints of the resource as the step debugger holds them, filled
// once when the page is first shown; one line per breakpoint, in text order.
class Zam_CDiagBreakpoints : public Zam_CPropertyPage {
    Q_OBJECT
public:
    Zam_CDiagBreakpoints();
    void SetNames(const std::string& configuration, const std::string& resource);
    void OnInitDialog() override;
    QListWidget* GetList() const { return m_list; }

private:
    std::string m_configurationName;
    std::string m_resourceName;
    QListWidget* m_list = nullptr;
};

// The versions of the resource as compiled, running on the target and
// stored on it, read once when the page is first shown.
class Zam_CDiagVersions : public Zam_CPropertyPage {
    Q_OBJECT
public:
    explicit Zam_CDiagVersions(Zam_DiagnosisDebugger debugger);
    void SetNames(const std::string& configuration, const std::string& resource);
    void OnInitDialog() override;
    // Row 0 compiled, 1 running, 2 stored; column 0 version, 1 date, 2 CRC.
    std::string Text(int row, int column) const;
    // A count of seconds since 1970 in local time, as the page shows it:
    // "hh:mm:ss dd-Mon-yyyy".
    static std::string FormatDate(uint32_t seconds);

private:
    std::string m_configurationName;
    std::string m_resourceName;
    Zam_DiagnosisDebugger m_debugger;
    QLabel* m_texts[3][3] = {};
};

class Zam_CDiagnosticSheet : public Zam_CPropertySheet {
    Q_OBJECT
public:
    Zam_CDiagnosticSheet(const std::string& configuration, Zam_CResource* resource,
                         const QString& caption, Zam_DiagnosisDebugger debugger);
    ~Zam_CDiagnosticSheet() override;
    Zam_CProjectElement* GetElement() override;
    int GetRefreshPeriod() const { return m_refreshPeriod; }
    int GetRefreshCount() const { return m_refreshes; }
    Zam_CDiagSystemVar* GetSystemVarPage() const { return m_sysVarPage; }
    Zam_CLockUnLockVar* GetLockedPage() const { return m_lockedPage; }
    Zam_CDiagBreakpoints* GetBreakpointsPage() const { return m_breakpointsPage; }
    Zam_CPropTiming* GetTimingPage() const { return m_timingPage; }
    Zam_CDiagVersions* GetVersionsPage() const { return m_versionsPage; }
    // One refresh, as the timer gives it.
    void OnRefreshTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void EndDiagnosis();

    std::string m_configurationName;
    std::string m_resourceName;
    Zam_CResource* m_resource = nullptr;
    Zam_DiagnosisDebugger m_debugger;
    Zam_CPropTiming* m_timingPage = nullptr;
    Zam_CDiagSystemVar* m_sysVarPage = nullptr;
    Zam_CLockUnLockVar* m_lockedPage = nullptr;
    Zam_CDiagBreakpoints* m_breakpointsPage = nullptr;
    Zam_CDiagVersions* m_versionsPage = nullptr;
    QTimer m_timer;
    int m_refreshPeriod = 1;
    int m_refreshes = 0;
    bool m_ended = false;
};
