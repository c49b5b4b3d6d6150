#pragma once
// MAVI_CReadFile: the import of one target definition file into the project
// database of one project folder.
//
//   MAVI_CReadFile import(0);            // 0 full import, 1 device update
//   import.SetFile(path);
//   import.SetProjectFolder(folder);
//   int code = import.Run();             // the program's exit code
//
// The run backs the database up as "Prjlibrary.bak", connects, reads the
// file line by line and writes every row in one transaction: a run that
// stops (no target, a target that cannot be written, a warning answered No)
// or fails leaves the database as it was. Problems go to the log MAVI.LOG;
// questions and failures to the process's message sink. Exit codes:
// 1 imported without a log line, 0 imported with log lines, 2 nothing
// imported (connection, file or database failure, or a stop).
#include <cstdint>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "database/recordsets/base/Ruk_CInitFile.h"
#include "platform/modules/Module.h"

class Ruk_CDataServer;
class Ruk_CTTarget;
class Ruk_CTIODevice;
class Ruk_CTOemParameters;
class Ruk_CTResParameters;
class Ruk_CTDefines;
class Ruk_CTDefinitionType;
class Ruk_CTFields;
class Ruk_CTPOU;
class Ruk_CTFunctions;
class Ruk_CTFunctionBlocks;
class Ruk_CFbParam;
class Ruk_CTNetwork;
class Ruk_CTNetParameters;
class Ruk_CTConnectPara;
class Ruk_CTResNetParameters;
class Ruk_CTVarNetParameters;
struct Ruk_NetParameterDefinition;
class DCR_CCtrInterface;
class ERR_CError;

inline constexpr int kMaviExitWarnings = 0;
inline constexpr int kMaviExitClean = 1;
inline constexpr int kMaviExitFailed = 2;

class MAVI_CReadFile {
public:
    explicit MAVI_CReadFile(int mode, Ruk_SettingsHandle* settings = nullptr);
    ~MAVI_CReadFile();
    MAVI_CReadFile(const MAVI_CReadFile&) = delete;
    MAVI_CReadFile& operator=(const MAVI_CReadFile&) = delete;

    void SetFile(const std::string& path) { m_strFile = path; }
    void SetProjectFolder(const std::string& folder) { m_strProject = folder; }
    void SetInteractive() { m_bInteractive = 1; }
    // Where the log goes (default: MAVI.LOG in the application-data
    // binaries folder).
    void SetLogPath(const std::string& path) { m_strLogPath = path; }
    // Progress in percent, 0 to 100, as the file is read.
    void SetProgressSink(std::function<void(int)> sink) { m_progress = std::move(sink); }
    // Told of each configuration that uses the imported target after the
    // target it replaced was deleted (project folder, configuration, 0, the
    // replaced target's reference, the imported one's). By default the
    // services module's "QeshRefreshConfig", when the module has it.
    using ConfigRefresher = std::function<void(const std::string&, const std::string&, int32_t, int32_t, int32_t)>;
    void SetConfigRefresher(ConfigRefresher refresher) { m_refreshConfig = std::move(refresher); }

    // Runs the import; returns the exit code.
    int Run();
    // 1 when the project folder's database is at the patch level of the
    // installation whose patch list "Patch.txt" lies in `binFolder` (the
    // database patch module decides); 0 when it is not, or when the module
    // or the list is missing.
    int CheckPatchLevel(const std::string& binFolder) const;

    const std::string& GetLogPath() const { return m_strLogPath; }
    int IsInteractive() const { return m_bInteractive; }

    // The line analyser, one line at a time (Run calls it).
    int AnalyzeLine(const std::string& line);

private:
    enum Kind : int {
        kTarget,
        kDevice,
        kDeviceParam,
        kResParam,
        kArray,
        kStructure,
        kField,
        kDescription,
        kDefinedWord,
        kPou,
        kPouParam,
        kNetwork,
        kNetParam,
        kConnectParam,
        kResNetParam,
        kVarNetParam,
        kKindCount
    };
    struct Imported {
        std::string tag, key, text1, text2;
        int32_t reference = 0;  // the row written for it (0: none)
    };
    struct TypeInfo {
        int32_t reference = 0;
        int32_t dataType = 0;
    };

    int _ConnectDatabase();
    void _Log(const std::string& text, bool problem = true);
    void _Fail(const std::string& text);
    bool _NameAccepted(const std::string& name, int code, const char* format, bool underscoreAccepted = false);
    std::string _CheckText(int number, const std::string& message);
    // The dimension text of the open array, POU or POU parameter, checked
    // as an array dimension; a refused one is logged under `owner`'s name
    // and leaves no dimension.
    void _SetDimension(const std::string& value, const std::string& owner);
    void _ReadLookups();
    const TypeInfo* _FindType(const std::string& name) const;
    int32_t _LookupList(const std::vector<std::pair<std::string, int32_t>>& list, const std::string& name,
                        const char* what);
    int32_t _DeviceDirection(const std::string& name);
    std::string _TextFile(const std::string& name);
    bool _Question(const std::string& text);

    int _OpenSection(const std::string& key, const std::string& line);
    int _SetKey(const std::string& key, const std::string& line);
    int _EndSections();
    // A "Type" line: the type of every open section that takes one.
    int _SetType(const std::string& value, bool update);

    int _CreateTarget();
    bool _TargetWritten();
    int _CreateCodeForTarget();
    int _DeleteTarget();
    void _RefreshReplacedTargetConfigurations();
    int _CreateDevice();
    int _CreateOemParameter();
    int _DeleteUnlistedOemParameters();
    int _CreateResParameter();
    int _CreateArray();
    int _CreateStructure();
    int _CreateField();
    int _ApplyDescription();
    int _CreateDefinedWord();
    // POUs and their parameters (MAVI_CReadFilePOU.cpp).
    int _OpenPOU(int32_t kind, const std::string& name);
    int _OpenPOUParameter(const std::string& name);
    int _SetPOUKey(const std::string& key, const std::string& value);
    void _SetPOUType(int32_t reference);
    int _CreatePOU();
    int _CreatePOUParameter();
    void _ApplyPOUDescription(int32_t reference);
    void _WarnResourcePOUOfSameName(const std::string& name);
    // Networks and their four parameter families (MAVI_CReadFileNetwork.cpp).
    int _OpenNetworkSection(const std::string& key, const std::string& name);
    int _SetNetworkKey(const std::string& key, const std::string& value);
    Ruk_NetParameterDefinition* _OpenNetParameter(Kind kind);
    int _CreateNetwork();
    int _CreateNetParameter();
    int _CreateConnectParameter();
    int _CreateResNetParameter();
    int _CreateVarNetParameter();
    void _SaveExportedBindingValues(int32_t network);
    int _CreateBindingGroups(int32_t network);
    void _RestoreExportedBindingValues();
    void _ApplyNetworkDescription(int32_t reference);

    bool IsOpen(Kind kind) const { return m_bOpen[kind]; }

    int m_iMode = 0;
    int m_bInteractive = 0;
    std::string m_strFile;
    std::string m_strProject;
    ConfigRefresher m_refreshConfig;
    std::unique_ptr<plat::modules::Module> m_pServices;
    int32_t m_lReplacedTarget = 0;  // deleted during the run, replaced by m_lWrittenTarget
    std::string m_strLogPath;
    std::function<void(int)> m_progress;
    std::unique_ptr<Ruk_CDataServer> m_pServer;
    std::unique_ptr<DCR_CCtrInterface> m_pCheck;
    std::unique_ptr<ERR_CError> m_pErrors;
    std::ofstream m_log;
    int m_bNoProblem = 1;
    int m_bStop = 0;
    int m_bFailed = 0;

    bool m_bOpen[kKindCount] = {};
    // Target.
    std::unique_ptr<Ruk_CTTarget> m_pTarget;
    int m_iTargetMode = 1;
    int32_t m_lExistingTarget = 0;
    int32_t m_lWrittenTarget = 0;
    std::vector<std::string> m_Codes;
    // Device and its parameters.
    std::unique_ptr<Ruk_CTIODevice> m_pDevice;
    bool m_bPackageOk = false, m_bDriverOk = false, m_bTypeOk = true, m_bDirectionOk = true;
    std::vector<std::string> m_Members;
    int32_t m_lWrittenDevice = 0;
    int32_t m_lParamCounter = 0;
    std::unordered_set<int32_t> m_UnseenParams;
    std::unique_ptr<Ruk_CTOemParameters> m_pOem;
    // Resource parameters.
    std::unique_ptr<Ruk_CTResParameters> m_pResParam;
    int32_t m_lResParamCounter = 0;
    // Types and defined words.
    std::unique_ptr<Ruk_CTDefinitionType> m_pArray;
    std::unique_ptr<Ruk_CTDefinitionType> m_pStructure;
    std::unique_ptr<Ruk_CTFields> m_pField;
    std::unordered_set<std::string> m_FieldNames;  // upper case
    std::string m_strDimension;
    int32_t m_lArrays = 0, m_lStructures = 0, m_lFields = 0, m_lDefines = 0;
    std::unique_ptr<Ruk_CTDefines> m_pDefine;
    // POUs.
    std::unique_ptr<Ruk_CTPOU> m_pPou;
    std::unique_ptr<Ruk_CTFunctions> m_pFunction;
    std::unique_ptr<Ruk_CTFunctionBlocks> m_pBlock;
    int32_t m_lWrittenPou = 0;
    std::string m_strShortName;
    std::unordered_set<std::string> m_ParamNames;
    int32_t m_lParamOrder = 0;
    int m_bReusedConversion = 0;
    std::unique_ptr<Ruk_CFbParam> m_pParam;
    bool m_bParamDirectionOk = false, m_bParamDuplicate = false;
    std::vector<std::pair<std::string, int32_t>> m_ParDirections;
    // False when the table of parameter directions could not be read.
    bool m_bParDirectionsRead = true;
    // The functions and function blocks of the project's resources, by
    // upper-case name.
    std::unordered_map<std::string, std::string> m_ResourcePOUs;
    bool m_bResourcePOUsRead = false;
    // Networks: the network read last (its reference is the network of the
    // parameter sections that follow) and its parameters.
    std::unique_ptr<Ruk_CTNetwork> m_pNetwork;
    int32_t m_lCurrentNetwork = 0;
    std::unique_ptr<Ruk_CTNetParameters> m_pNetParam;
    std::unique_ptr<Ruk_CTConnectPara> m_pConnectParam;
    std::unique_ptr<Ruk_CTResNetParameters> m_pResNetParam;
    std::unique_ptr<Ruk_CTVarNetParameters> m_pVarNetParam;
    int32_t m_lNetParamCounter = 0, m_lConnectParamCounter = 0, m_lResNetParamCounter = 0,
            m_lVarNetParamCounter = 0;
    // Values of exported binding variables kept over the deletion of their
    // network's parameters, given back after the last line.
    struct SavedBindingValue {
        int32_t variable = 0;
        std::string parameterName;  // upper case
        std::string value;
    };
    std::vector<SavedBindingValue> m_SavedBindingValues;
    std::vector<std::pair<int32_t, int32_t>> m_SavedBindingVariables;  // {network, variable}
    // Descriptions.
    std::string m_strDescKey;
    std::string m_strDescText;
    // The objects written, for the descriptions that follow them, found by
    // their upper-case key.
    std::unordered_multimap<std::string, Imported> m_Imported;
    void _AddImported(Imported record);
    // Look-up lists, read once after connecting.
    std::unordered_map<std::string, TypeInfo> m_Types;  // by upper-case name
    std::vector<std::pair<std::string, int32_t>> m_Formats, m_Access, m_Directions;
    std::unordered_map<std::string, int32_t> m_Defines;  // by upper-case name
};
