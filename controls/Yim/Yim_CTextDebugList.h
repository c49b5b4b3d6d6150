#pragma once
// Yim: the spy list. A docking bar that lists the variables the person
// spies while debugging, one row each: name, type and value. While a
// debugger object is given, the values are read through a variable reader
// of the list's own (at the target data server of the project), refreshed
// every second and shown in the list's display formats; a value that cannot
// be read says so. Without a debugger nothing is read and no value shown.
// The variables are kept in the project folder ("SpyList.txt") by
// AutoSaveSpy and come back with the next Init of that project.
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/Bosk/Bosk.h"
#include "controls/Yim/Yim_SpyFile.h"

class QLabel;
class QTreeWidget;
class Ruk_CDataServer;
class Wib_CDebug;

// A spy request of an editor: the variable and where it lives.
struct _s_spy {
    int32_t lReserved1 = 0;  // not used
    int32_t lReserved2 = 0;  // not used
    std::string strPouName;
    std::string strProjectPath;
    std::string strConfName;
    std::string strResName;
    int32_t lResRef = 0;
    int32_t lPouRef = 0;
    int32_t lConfRef = 0;
    std::string strVarName;
    std::string strInstance;
};

class Yim_CTextDebugList : public CSizingControlBar {
    Q_OBJECT
public:
    // Display formats: integers in base 10 or 16; reals in exponent form
    // (0) or with 1 to 5 decimals.
    static constexpr int kIntegerDecimal = 10;
    static constexpr int kIntegerHexadecimal = 16;
    static constexpr int kRealExponent = 0;
    static constexpr int kRealMaxDecimals = 5;
    // The reading period.
    static constexpr int kRefreshMs = 1000;
    // What a value that cannot be read shows.
    static constexpr const char* kUnreadable = "(cannot be read)";
    // What follows the value of a variable the target keeps locked.
    static constexpr const char* kLockedMark = " (locked)";
    // How often the debugger is asked which variables are locked.
    static constexpr int kLockRefreshSeconds = 2;
    enum Column { kColumnName = 0, kColumnType = 1, kColumnValue = 2 };

    explicit Yim_CTextDebugList(QWidget* parent = nullptr);
    ~Yim_CTextDebugList() override;

    // The context of the variables added next, the output bar for the
    // reader's error lines and the debugger object (null: not debugging).
    // `projectPath` (or `project` when it is empty) is the project folder:
    // another folder than the list's replaces the variables by those saved
    // in that folder. `newSession` (entering debugging) links every
    // variable again. `mode` is kept.
    void Init(Ruk_CDataServer* dataServer, const std::string& project,
              const std::string& projectPath, const std::string& configuration,
              const std::string& resource, const std::string& pou, int32_t configurationRef,
              int32_t resourceRef, int32_t pouRef, CBuildBar* output, int mode, Wib_CDebug* debug,
              bool newSession);
    // The workbench's single-resource mode and its resource (0 otherwise).
    void SetSingleResource(int singleResource, int32_t resourceNumber);
    // Adds a variable of the context of the last Init and reads it at once
    // while debugging; 1 added, 0 without a name or already listed.
    int AddVariable(const std::string& name, const std::string& text, int32_t pouRef,
                    int32_t configurationRef, int32_t libraryRef);
    // Init from an editor's record (output bar and debugger as before),
    // then AddVariable of its variable.
    int InitAndAddVariable(const _s_spy& record, int32_t libraryRef);
    // The display formats; a value outside its range leaves that format.
    void SetFormatValue(int integerFormat, int realFormat);
    int GetIntegerFormat() const { return m_nIntegerFormat; }
    int GetRealFormat() const { return m_nRealFormat; }

    // Debugging ended: reading stops and the debugger is forgotten; the
    // variables stay (without values) for AutoSaveSpy.
    void ClearSpyList();
    // Every variable goes and the project folder is forgotten.
    void EmptySpyList();
    // The debugger object goes: reading stops.
    void ClearDDD_Debug();
    void ClearWIB_Debug() { ClearDDD_Debug(); }
    // Keeps the variables in the project folder; 1 written, 0 when the list
    // has no project folder or the file cannot be written.
    int AutoSaveSpy();

    // Reads every value now (the timer's work).
    void RefreshValues();
    // Removes the selected rows (the Delete key).
    void RemoveSelectedVariables();
    // Opens the debugger's write dialog of the row's variable (double click
    // or Return on a row): the value typed is written or locked, and the
    // row shows the value read afterwards. 1 when the dialog was opened; 0
    // when not debugging or the variable is not on the target (the output
    // bar says why).
    int WriteVariable(size_t row);
    // An editor's variable on line: listed as InitAndAddVariable lists it
    // (once), then written through its row.
    int InitAndWriteVariable(const _s_spy& record, int32_t libraryRef);

    int GetSingleResource() const { return m_nSingleResource; }
    int32_t GetSingleResourceNumber() const { return m_lSingleResourceNumber; }
    const std::string& GetProjectFolder() const { return m_strProjectFolder; }
    Wib_CDebug* GetDebug() const { return m_pDebug; }
    QTreeWidget* GetList() const { return m_pList; }
    // What the empty list says: how variables come into it.
    static constexpr const char* kEmptyText =
        "No variable is watched. The editors' spy command adds the variables they show while "
        "debugging; the list is kept in \"SpyList.txt\" of the project folder (one line per "
        "variable: configuration, resource, POU, name, text and its four references, separated by "
        "tabs), which is read when debugging starts.";
    bool IsEmptyTextShown() const;
    size_t GetCount() const { return m_rows.size(); }
    // The texts a row shows.
    std::string GetText(size_t row, Column column) const;
    // Whether the target keeps the row's variable locked (as the debugger
    // said at its last answer).
    bool IsLocked(size_t row) const { return row < m_rows.size() && m_rows[row].locked; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateEmptyText();
    // The value column's width: its values whole, the name taking the rest.
    void FitValueColumn();
    class Reader;
    class Messages;
    struct Row {
        yim::SpyVariable variable;
        std::string readName;  // the name linked at the reader; empty: not linked
        std::string type;      // the reader's type name
        bool unreadable = false;
        bool locked = false;
        std::string value;
    };
    struct Context {
        std::string configuration, resource, pou;
        int32_t configurationRef = 0, resourceRef = 0, pouRef = 0;
    };

    void UseProjectFolder(const std::string& folder);
    // Asks the debugger for the locked variables of every resource of the
    // list and marks the rows (at most every kLockRefreshSeconds unless
    // `now`).
    void ReadLocks(bool now);
    int64_t m_lastLockRead = 0;
    void UseDebugger(Wib_CDebug* debug, bool relink);
    void StopReading();
    bool Add(yim::SpyVariable variable);
    // Links the row at the reader (its POU's local first, then a global of
    // its resource); false when neither can be linked.
    bool Link(Row& row);
    void ReadRow(Row& row);
    void ShowRow(size_t index);
    // An error line of the reader; `variable` names the variable whose link
    // it concerns (empty: none).
    void ShowOutputLine(const std::string& variable, const std::string& text);

    Ruk_CDataServer* m_pDataServer = nullptr;
    Wib_CDebug* m_pDebug = nullptr;
    QPointer<CBuildBar> m_pOutput;
    int m_nMode = 0;
    int m_nSingleResource = 0;
    int32_t m_lSingleResourceNumber = 0;
    int m_nIntegerFormat = kIntegerDecimal;
    int m_nRealFormat = kRealExponent;
    std::string m_strProjectFolder;
    std::string m_strLastOutputLine;
    // The variable being linked, and the error lines already shown for each
    // variable that could not be linked.
    std::string m_strLinkingVariable;
    std::map<std::string, std::set<std::string>> m_saidLines;
    Context m_context;
    std::vector<Row> m_rows;
    QTreeWidget* m_pList = nullptr;
    QLabel* m_pEmptyText = nullptr;
    QTimer m_timer;
    std::unique_ptr<Messages> m_pMessages;
    std::unique_ptr<Reader> m_pReader;
};
