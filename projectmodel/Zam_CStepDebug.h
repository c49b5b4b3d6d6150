#pragma once
// Step-debug breakpoints of the open project: the table the SFC editors set
// and clear, its file "Breakpoints.lst" in the project folder, the mapping
// between an editor's pair of numbers and the target's entry index in the
// POU's step file ("<project>/<configuration>/<resource>/<POU>.stp"), and
// the synchronisation with the target through the debugger client.
#include <cstdint>
#include <string>
#include <vector>

#include "projectmodel/Zam_IDebugClient.h"

class Zam_CProject;
class Zam_CProjectElement;
class Zam_CProgram;

// Status of a breakpoint (result of AddBreakpoint).
enum Zam_SBreakpointStatus : int32_t {
    ZAM_BKP_SET = 0,  // set (or resolved)
    ZAM_BKP_NOT_SET_ON_TARGET = 1,
    ZAM_BKP_NOT_IN_STEP_FILE = 2,
    ZAM_BKP_ALREADY_IN_TABLE = 3,
    ZAM_BKP_POU_NOT_FOUND = 4,
};

// One breakpoint.
struct Zam_SBreakPoint {
    int32_t lConfigRef = 0;    // database reference of the configuration
    int32_t lResourceRef = 0;  // database reference of the resource
    int32_t lPOURef = 0;       // database reference of the program
    int32_t lPOUNumber = 0;    // program's number in the compiled code (filled on resolve)
    int32_t lNumber1 = 0;      // first number of the step-file entry
    int32_t lNumber2 = 0;      // second number; 0 when known by its index only
    Zam_SBreakpointStatus nStatus = ZAM_BKP_SET;
    int32_t lIndex = 0;  // 1-based entry index; 0 unresolved, -1 not in the step file
};

// One entry of a step file.
struct Zam_SStepEntry {
    int32_t lNumber1 = 0;
    int32_t lNumber2 = 0;
    std::string strText1;
    std::string strText2;
};

// Reader of a POU's step file, written by the compiler: a first line with the
// number of entries, then one "n1, n2[, text1[, text2]]" line per entry (lines
// without a comma are skipped). The last entry is always "0, -1".
class Zam_CStepFile {
public:
    // Upper bound of the size of a step file we accept.
    static constexpr uintmax_t kMaxFileSize = 64u * 1024u * 1024u;

    // Reads the file (looked up case-blind). 1 when it holds exactly the
    // announced number of entries, else 0 (and no entries).
    int Read(const std::string& path);
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    // The entry at a 1-based index, or null outside 1..GetCount().
    const Zam_SStepEntry* GetEntry(int32_t index) const;
    // 1-based index of the first entry with both numbers, or 0.
    int32_t FindEntry(int32_t number1, int32_t number2) const;

private:
    std::vector<Zam_SStepEntry> m_entries;
};

class Zam_CStepDebug {
public:
    explicit Zam_CStepDebug(Zam_CProject* project);
    // Copies hold their own table.
    Zam_CStepDebug(const Zam_CStepDebug&) = default;
    Zam_CStepDebug& operator=(const Zam_CStepDebug&) = default;
    virtual ~Zam_CStepDebug();

    // The debugger client (not owned); null when not debugging.
    void SetDebug(Zam_IDebugClient* debug) { m_pDebug = debug; }
    Zam_IDebugClient* GetDebug() const { return m_pDebug; }

    // Reads "Breakpoints.lst" of the project folder (a missing or unreadable
    // file gives an empty table).
    void Load();
    // Writes the table to "Breakpoints.lst".
    void Save();

    // Result: a Zam_SBreakpointStatus.
    int AddBreakpoint(const Zam_SBreakPoint& breakpoint, int debugging);
    // Removes the entries matching the pattern (-1 references match any);
    // returns 1.
    int RemoveBreakpoint(const Zam_SBreakPoint& pattern);
    // Entries whose references equal the arguments (-1 matches any). `out`
    // receives an array of pointers into the table, valid until the table
    // changes and released with FreeBreakpoints; null when none.
    int GetBreakpoints(int32_t configRef, int32_t resourceRef, int32_t pouRef,
                       Zam_SBreakPoint**& out);
    static void FreeBreakpoints(Zam_SBreakPoint** array);
    // Fills the POU number and either the index (from the two numbers) or the
    // two numbers (from the index). `lastNumber2`, when given, receives the
    // second number of the last entry before the closing one. 1 or 0.
    int ResolveBreakpoint(Zam_SBreakPoint& breakpoint, int32_t* lastNumber2);

    // After a build: re-reads the POU numbers and step files, drops the
    // breakpoints of POUs that are gone.
    void ReloadStepFiles();
    // Reads the target's breakpoints of every resource; 0 without debugger.
    // A resource whose list cannot be read keeps the statuses it had;
    // `complete`, when given, tells whether every list was read.
    int RefreshBreakpointsFromTarget(bool* complete = nullptr);

    // The program, POU name and step-file numbers of the active step.
    int GetInfoOnStep(const Zam_SteppingInfo& info, const std::string& configuration,
                      const std::string& resource, std::string& pouName, int32_t& number1,
                      int32_t& number2, int32_t* language, Zam_CProgram** program);

    // Look-ups in the project: a reference, or -1.
    int32_t GetConfigRef(const std::string& name);
    int32_t GetResourceRef(int32_t configRef, const std::string& name);
    int32_t GetPOURef(int32_t configRef, int32_t resourceRef, const std::string& name);
    int32_t GetPOURefByPOUNum(int32_t configRef, int32_t resourceRef, int32_t pouNumber);
    // 1, or 0 with an empty name (and a null program).
    int GetConfigName(int32_t configRef, std::string& name);
    int GetResourceName(int32_t configRef, int32_t resourceRef, std::string& name);
    int GetPOUName(int32_t configRef, int32_t resourceRef, int32_t pouRef, std::string& name,
                   Zam_CProgram** program);

    // The table, in order.
    int32_t GetCount() const { return static_cast<int32_t>(m_table.size()); }
    const Zam_SBreakPoint* GetAt(int32_t index) const {
        return index >= 0 && index < GetCount() ? &m_table[static_cast<size_t>(index)] : nullptr;
    }
    // Path of the breakpoint file.
    std::string GetBreakpointFilePath() const;
    // Path of a POU's step file (the existing one when its case differs).
    std::string GetStepFilePath(const std::string& configuration, const std::string& resource,
                                const std::string& pou) const;

private:
    int32_t _AddBreakPoint();
    void _RemoveBreakPoint(int32_t index);
    int32_t _FindBreakPoint(const Zam_SBreakPoint& breakpoint) const;
    void _ReloadStepFilesForConfig(Zam_CProjectElement* configuration);
    void _ReloadStepFilesForResource(int32_t configRef, Zam_CProjectElement* resource);
    void _ResolvePOUBreakpointSteps(int32_t configRef, int32_t resourceRef, Zam_CProgram* program);

    Zam_CProjectElement* _FindConfig(int32_t configRef) const;
    Zam_CProjectElement* _FindResource(int32_t configRef, int32_t resourceRef) const;
    // The POUs of a resource in tree order.
    std::vector<Zam_CProgram*> _Programs(Zam_CProjectElement* resource) const;

    Zam_IDebugClient* m_pDebug = nullptr;
    std::vector<Zam_SBreakPoint> m_table;
    Zam_CProject* m_pProject = nullptr;
};
