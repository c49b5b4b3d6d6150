#pragma once
// The compile context cls_gclb0ctx and the compiler output file cls_gclb0out.
//
// Takes: the build's tables, its message service (ERR_CError) and its output
// sink. Leaves: the state of the POU compile in progress (source position,
// error flags and counts, TRUE and FALSE constants) and one current output
// file. The build owns one context and passes it down to every compiler;
// Init starts each POU. Two builds never share a context.
#include "toolchain/core/Tov_Output.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A report about a file rather than a source line shows no line.
inline constexpr int32_t TOV_NO_LINE = -1;

class cls_gclb0tsy;
class cls_gclb0smb;
class cls_gclb0cin;
class ERR_CError;
class INC_CCompileState;

class DDI_CTargetEntry;

// Local optimisation switches of a compile request (non-zero is on): the
// local pass itself, the simplification of +, -, *, /, AND, OR and XOR, the
// constants and booleans switches (not consulted by the optimizer), and the
// conditional-instruction switch (m_lUnlabelled).
struct cls_gctr0cmdLoc {
    int32_t m_lEnabled = 0, m_lAdd = 0, m_lSub = 0, m_lMul = 0, m_lDiv = 0, m_lAnd = 0, m_lOr = 0, m_lXor = 0,
            m_lCst = 0, m_lBoo = 0, m_lUnlabelled = 0;
};

// Global optimisation switches of a compile request: the global pass itself,
// the jump clean-up (DL), and the copies, expressions and dead-code switches
// (not consulted by the optimizer).
struct cls_gctr0cmdGbl {
    int32_t m_lEnabled = 0, m_lDL = 0, m_lCPY = 0, m_lEXP = 0, m_lDC = 0;
};

// Target options of a compile request.
struct cls_gctr0cmdTgt {
    int32_t m_lCheckArrays = 0, m_lReadableImage = 0, m_lRealImage = 0, m_lMapFile = 0, m_lDumpPou = 0,
            m_lDumpConfiguration = 0, m_lDumpNetwork = 0, m_lCaseSensitive = 0, m_lFunctionInternalState = 0;
};

// The compile request: prepared once per resource (optimisation switches,
// listing options, the target entries with their code kinds) and refilled
// with one POU's data before each POU compile.
struct cls_gctr0cmd {
    std::string m_strInputFile;     // source name of the POU's messages
    std::string m_strOutputFolder;  // build folder
    std::string m_strPouName;
    int32_t m_lErrorLimit = 100;
    // Set when the request's two folders differ: messages become plain lines.
    int32_t m_lFoldersDiffer = 0;

    // Resource set-up.
    int32_t m_lSeparateSfc = 0;
    // Above 0: a flow chart must have an END object.
    int32_t m_lEndRequired = 0;
    std::string m_strText;
    int32_t m_lCodeKindCount = 0;
    std::vector<std::shared_ptr<DDI_CTargetEntry>> m_targetEntries;
    int32_t m_lOptimisationPasses = 1;  // how many times the optimizer runs its passes
    cls_gctr0cmdLoc m_local;
    cls_gctr0cmdGbl m_global;
    cls_gctr0cmdTgt m_target;
    int32_t m_lResource = 0;
    // Per POU.
    int32_t m_lPouNumber = 0;
    int32_t m_lFather = 0;
    std::string m_strProtection;  // the password that opens the source, empty when none
    int32_t m_lUsesResourcePassword = 0;
    int32_t m_lSourceAccess = 1;
    std::string m_strSourceFolder;
    int32_t m_lTargetValue = 0;
    int32_t m_lDebugInfo = 0, m_lFirstTarget = 0, m_lFbd = 0, m_lBuildValue = 0, m_lSymbolMonitoring = 0,
            m_lSymbolMonitoringExtraBytes = 0;
    // The POU's code kind takes conditional instructions; with the local
    // switch m_lUnlabelled it runs the optimizer's conditional-instruction
    // pass. None of the code kinds a resource is built for (simulator, TIC,
    // Structured C) takes them, so a resource build leaves it 0.
    int32_t m_lCodeKind = 0;
    // Set from the installation's compile options: the ST compiler warns of
    // writes to globals and to input or output variables (messages 116, 117).
    int32_t m_lWriteWarnings = 0;
};

// The current output file of the compilers (CI text and listings).
class cls_gclb0out {
public:
    cls_gclb0out() = default;
    ~cls_gclb0out();
    cls_gclb0out(const cls_gclb0out&) = delete;
    cls_gclb0out& operator=(const cls_gclb0out&) = delete;

    // Opens the file (binary mode is added to the mode) and makes it current;
    // false and no current file on failure.
    bool Fopen(const std::string& path, const std::string& mode);
    void Close();
    // Writes the text's characters; a failed write is kept until Close.
    void PutText(const std::string& text);
    // Reads the next line of any length without its line end; false at the
    // end of the file.
    bool ReadLine(std::string& line);
    std::FILE* GetFile() const { return m_file; }
    const std::string& GetPath() const { return m_path; }
    // True once a write failed since the file was opened.
    bool HasWriteError() const { return m_writeError; }
    // Exchanges the open files (with their paths and write errors): a
    // listing makes its own file current for a while and gives it back.
    void Swap(cls_gclb0out& other) noexcept {
        std::swap(m_file, other.m_file);
        std::swap(m_path, other.m_path);
        std::swap(m_writeError, other.m_writeError);
    }

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_writeError = false;
    // The room ReadLine reads each line into, kept from line to line.
    char* m_lineRoom = nullptr;
    size_t m_lineRoomSize = 0;
};

class cls_gclb0ctx {
public:
    cls_gclb0ctx() = default;
    cls_gclb0ctx(const cls_gclb0ctx&) = delete;
    cls_gclb0ctx& operator=(const cls_gclb0ctx&) = delete;

    // Starts a POU compile.
    void Init(const cls_gctr0cmd* request);

    // Build services.
    void SetErrorService(ERR_CError* service) { m_pErrors = service; }
    ERR_CError* GetErrorService() const { return m_pErrors; }
    void SetOutputSink(Tov_IOutputSink* sink) { m_pSink = sink; }
    Tov_IOutputSink* GetOutputSink() const { return m_pSink; }

    // Source position.
    void SetObjPos(int32_t first, int32_t second) { m_lPos1 = first, m_lPos2 = second; }
    int32_t GetObjPos1() const { return m_lPos1; }
    int32_t GetObjPos2() const { return m_lPos2; }
    int32_t GetLine() const { return m_lLine; }
    void SetLine(int32_t n) { m_lLine = n; }
    // A line placed by a position pragma near the counter's end stays there.
    void NextLine() {
        if (m_lLine < INT32_MAX) ++m_lLine;
    }
    int32_t GetFirstLine() const { return m_lFirstLine; }
    void SetFirstLine(int32_t n) { m_lFirstLine = n; }
    // Lines of the source file before the compiled text's first line: added
    // to the lines of messages so that they name the line of the file the
    // user edits (0 for texts that are not read from such a file).
    int32_t GetSourceLineOffset() const { return m_lSourceLineOffset; }
    void SetSourceLineOffset(int32_t n) { m_lSourceLineOffset = n; }
    const std::string& GetSourceName() const { return m_strSourceName; }
    void SetSourceName(const std::string& s) { m_strSourceName = s; }
    const std::string& GetBlockName() const { return m_strBlockName; }
    void SetBlockName(const std::string& s) { m_strBlockName = s; }

    void SetCurrentVar(cls_gclb0smb* s) { m_pCurrentVar = s; }
    cls_gclb0smb* GetCurrentVar() const { return m_pCurrentVar; }
    void ClearCurrentVar() { m_pCurrentVar = nullptr; }
    // The elementary type the value being compiled is stored as (an
    // assignment's target), 0 when it has none: a generic call of literals
    // only takes it.
    void SetDestinationType(uint32_t type) { m_ulDestinationType = type; }
    uint32_t GetDestinationType() const { return m_ulDestinationType; }
    void SetFrontEndValue(int32_t v) { m_lFrontEnd = v; }
    int32_t GetFrontEndValue() const { return m_lFrontEnd; }
    void SetPou(cls_gclb0smb* s) { m_pPou = s; }
    cls_gclb0smb* GetPou() const { return m_pPou; }

    // Error flags and counts.
    void SuppressErrors() { m_bSuppressed = true; }
    void ResumeErrors() { m_bSuppressed = false; }
    bool ErrorsSuppressed() const { return m_bSuppressed; }
    void SetErrorFlag() { m_bStatementError = true; }
    void ResetErrorFlag() { m_bStatementError = false; }
    bool NoErrorYet() const { return !m_bStatementError; }
    // True once the POU's errors reached the request's error limit.
    bool LimitReached() const;
    // At the limit: reports message 96 once and switches further messages
    // off. False while the limit is not reached.
    bool ReportLimit();
    int32_t GetErrorCount() const { return m_lErrors; }
    void SetErrorCount(int32_t n) { m_lErrors = n; }
    void CountError() { ++m_lErrors; }
    int32_t GetWarningCount() const { return m_lWarnings; }
    void SetWarningCount(int32_t n) { m_lWarnings = n; }
    void SetExitLabel(int32_t n) { m_lExitLabel = n; }
    int32_t GetExitLabel() const { return m_lExitLabel; }
    const cls_gctr0cmd* GetCompileRequest() const { return m_pRequest; }
    int32_t GetCodeValue() const { return m_sCodeValue; }
    void SetStructuredC(bool on) { m_bStructuredC = on; }
    bool IsStructuredC() const { return m_bStructuredC; }
    // While not 0, the ST compile checks the index of every array element it
    // accesses (not in the structured-C pass); set for the time of one compile.
    void SetArrayBoundCheck(int32_t value) { m_lArrayBoundCheck = value; }
    int32_t GetArrayBoundCheck() const { return m_lArrayBoundCheck; }

    // Tables of the build.
    void SetKeywordTable(cls_gclb0tsy* t) { m_pKeywords = t; }
    cls_gclb0tsy* GetKeywordTable() const { return m_pKeywords; }
    void SetSymbolTable(cls_gclb0tsy* t) { m_pSymbols = t; }
    cls_gclb0tsy* GetSymbolTable() const { return m_pSymbols; }
    void SetCiOperatorTable(cls_gclb0tsy* t) { m_pCiOperators = t; }
    cls_gclb0tsy* GetCiOperatorTable() const { return m_pCiOperators; }
    void SetTypeTable(cls_gclb0tsy* t) { m_pTypes = t; }
    cls_gclb0tsy* GetTypeTable() const { return m_pTypes; }
    void SetLabelTable(cls_gclb0tsy* t) { m_pLabels = t; }
    cls_gclb0tsy* GetLabelTable() const { return m_pLabels; }
    void SetIlSeparatorTable(cls_gclb0tsy* t) { m_pIlSeparators = t; }
    cls_gclb0tsy* GetIlSeparatorTable() const { return m_pIlSeparators; }
    void SetIlOperatorTable(cls_gclb0tsy* t) { m_pIlOperators = t; }
    cls_gclb0tsy* GetIlOperatorTable() const { return m_pIlOperators; }
    void SetBlockTable(cls_gclb0tsy* t) { m_pBlocks = t; }
    cls_gclb0tsy* GetBlockTable() const { return m_pBlocks; }

    void PutCstTrue();
    void PutCstFalse();
    int32_t GetCstTrue() const { return m_lTrue; }
    int32_t GetCstFalse() const { return m_lFalse; }

    // The CI writer of the POU's text compile.
    // The incremental compile state of the POU (its uses are recorded there).
    void SetCompileState(INC_CCompileState* state) { m_pCompileState = state; }
    INC_CCompileState* GetCompileState() const { return m_pCompileState; }

    void SetCiWriter(cls_gclb0cin* writer) { m_pCiWriter = writer; }
    cls_gclb0cin* GetCiWriter() const { return m_pCiWriter; }

    cls_gclb0out& Out() { return m_out; }
    // Opens the current output file; a failure is a compile error naming the
    // path, and the caller ends the POU's compile.
    bool OpenOutput(const std::string& path, const std::string& mode);
    // Closes it; a write that failed since it was opened is a compile error.
    bool CloseOutput();

    // Reports a numbered compiler message at a line (0: the current line;
    // made relative to the POU's first line), counts it as an error unless
    // errors are suppressed, and posts its line to the sink. `item` is the
    // text the message is about. Returns false when suppressed.
    bool ReportError(int32_t module, int32_t number, const std::string& item, int32_t line = 0);
    // The line number a report shows for a given line.
    int32_t ReportedLine(int32_t line) const;

    // Temporary name counters of the three families (Gclb_Temp).
    int32_t m_tempCounters[3][32] = {};

private:
    int32_t FindConstantNumber(const char* name) const;

    ERR_CError* m_pErrors = nullptr;
    Tov_IOutputSink* m_pSink = nullptr;
    const cls_gctr0cmd* m_pRequest = nullptr;
    int32_t m_lLine = 1;
    int32_t m_lFirstLine = 0;
    int32_t m_lSourceLineOffset = 0;
    std::string m_strSourceName;
    std::string m_strBlockName;
    int32_t m_lPos1 = 0, m_lPos2 = 0;
    // The label EXIT jumps to; -1 outside loops.
    int32_t m_lExitLabel = -1;
    cls_gclb0smb* m_pCurrentVar = nullptr;
    uint32_t m_ulDestinationType = 0;
    cls_gclb0smb* m_pPou = nullptr;
    int32_t m_lFrontEnd = 0;
    bool m_bSuppressed = false;
    bool m_bStatementError = false;
    int16_t m_sCodeValue = 1;
    bool m_bStructuredC = false;
    int32_t m_lArrayBoundCheck = 0;
    int32_t m_lErrors = 0;
    int32_t m_lWarnings = 0;
    cls_gclb0tsy* m_pKeywords = nullptr;
    cls_gclb0tsy* m_pSymbols = nullptr;
    cls_gclb0tsy* m_pCiOperators = nullptr;
    cls_gclb0tsy* m_pTypes = nullptr;
    cls_gclb0tsy* m_pLabels = nullptr;
    cls_gclb0tsy* m_pIlSeparators = nullptr;
    cls_gclb0tsy* m_pIlOperators = nullptr;
    cls_gclb0tsy* m_pBlocks = nullptr;
    int32_t m_lTrue = -1;
    int32_t m_lFalse = -1;
    cls_gclb0cin* m_pCiWriter = nullptr;
    INC_CCompileState* m_pCompileState = nullptr;
    cls_gclb0out m_out;
};
