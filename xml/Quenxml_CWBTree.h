// The base of every workbench XML document (project, configuration,
// resource, POU, I/O configuration and the resource sub-documents): an XML
// document joined to an open project, its folder, its database server and
// its database. On top of the document it offers the services that every
// document kind shares: lines, progress and questions through the caller's
// output interface, folder and file operations, name and reference look-ups,
// automatic unique names, the backup of the project database around an
// import and the table of the elements an import wrote.
//
// An export constructs a document, calls MakeFromDatabase, SaveToXML and
// destroys it; an import constructs it, calls LoadFromXML, WriteToDatabase
// and destroys it. One import or export runs at a time in a process: the
// caches and name counters below are process-wide and not locked.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "xml/Quenxml_CTree.h"

class Ruk_CDataServer;
class Ruk_CObList;
class Ruk_CTSymbols;
class Ruk_CFbParam;
class Ruk_CQDeviceForResource;
class Ruk_CQIOSymbolsAndSymbols;
class Ruk_CTOemParameters;
namespace dao {
class Database;
}

// Progress messages of a document (what the output interface receives).
enum : int {
    QUENXML_PROGRESS_UPDATE = 601,  // value 0: a step of the phase done; 1: a document done
    QUENXML_PROGRESS_SET = 602,     // a new phase of `value` steps begins
    QUENXML_PROGRESS_STEP = 603,    // `value` steps are added to the phase
};

// Answers of the questions (the values of the platform's message boxes).
enum : int {
    QUENXML_ANSWER_OK = 1,
    QUENXML_ANSWER_CANCEL = 2,
    QUENXML_ANSWER_YES = 6,
    QUENXML_ANSWER_NO = 7,
};

// What a document needs of the program that runs it: where its lines and
// progress go and who answers its questions. A library never opens a window:
// the workbench adapts this interface to its output bar, progress window and
// message boxes; without one a document only writes its trace file and every
// question is answered No or Cancel.
class Quenxml_IOutput {
public:
    enum LineKind : int { kNormalLine = 0, kErrorLine = 3 };
    virtual ~Quenxml_IOutput() = default;
    // One line ("xml:", the text and ";", without line breaks).
    virtual void OutputLine(const std::string& line, int kind) = 0;
    virtual void Progress(int message, int value) {
        (void)message;
        (void)value;
    }
    virtual int AskYesNo(const std::string& question) {
        (void)question;
        return QUENXML_ANSWER_NO;
    }
    virtual int AskOkCancel(const std::string& question) {
        (void)question;
        return QUENXML_ANSWER_CANCEL;
    }
    // The workbench cleans the project's build files.
    virtual void CleanProjectFiles() {}
    // A number asked for (the workbench's number dialog, with `message`):
    // 1 with `number` set when the user gave one, 0 when none was given.
    virtual int AskNumber(const std::string& message, int32_t& number) {
        (void)message;
        (void)number;
        return 0;
    }
    // A message for the user that needs no answer (the workbench shows it
    // in a message box).
    virtual void ShowMessage(const std::string& text) { (void)text; }
    // A resource changed under version control (an I/O configuration
    // document rewrote its devices).
    virtual void ResourceModified(int32_t resource) { (void)resource; }
};

// An internal binding whose producer was not found yet.
struct structBinding {
    virtual ~structBinding() = default;
    std::string m_strConfigName, m_strResourceName, m_strVariableName, m_strPOUName;
    int32_t m_lConsumerResource = 0, m_lConsumerVariable = 0, m_lNetwork = 0, m_lOrder = 0;
    int32_t m_bLastValue = 0, m_bIs1499 = 0;
    std::string m_strDefaultValue;
};

// A binding error symbol whose producer resource was not found yet.
struct structBindingError {
    virtual ~structBindingError() = default;
    std::string m_strProducerResource;  // configuration, '.', resource
    int32_t m_lResource = 0, m_lVariable = 0, m_lNetwork = 0, m_lGroup = 0;
};

// A network data server of the alarm product whose remote configuration
// was not written yet.
struct structNetworkDataServer {
    virtual ~structNetworkDataServer() = default;
    int32_t m_lConfig = 0;
    std::string m_strRemoteConfig;
    int32_t m_lZamNetwork = 0;
};

// A variable whose type was not written yet: a copy of its element and
// where it belongs.
struct structPendingSymbol {
    virtual ~structPendingSymbol() = default;
    std::unique_ptr<Quenxml_CElement> m_pElement;
    int32_t m_lConfig = 0, m_lResource = 0, m_lPOU = 0;
};

// A parameter of a function or block whose type was not written yet: its
// row as it will be written, the type's name and where to look for it.
struct structPendingFFBParam {
    virtual ~structPendingFFBParam();
    std::unique_ptr<Ruk_CFbParam> m_pRow;
    std::string m_strTypeName;
    int32_t m_lResource = 0;
    // Its dimensions (start, end, order), written with it.
    std::vector<std::array<int32_t, 3>> m_Dimensions;
};

// A structure field or an array whose type was not written yet.
struct structPendingType {
    virtual ~structPendingType() = default;
    std::string m_strName, m_strComment;
    int32_t m_lKey = 0;        // the field's or the array type's key
    int32_t m_lStructure = 0;  // fields: the structure
    int32_t m_lStringSize = 0, m_lOrder = 0, m_lRefLibrary = 0;
    std::string m_strTypeName;
};

class Quenxml_CWBTree : public Quenxml_CTree {
public:
    // The table of the elements an import wrote, and its row types.
    static constexpr const char* IMP_TMPTABLE = "ImportedElements";
    enum : int32_t {
        IMP_TMPTABLE_ROWT_DEFTYPE = 1,
        IMP_TMPTABLE_ROWT_CONFIG = 2,
        IMP_TMPTABLE_ROWT_RES = 3,
        IMP_TMPTABLE_ROWT_POU = 4,
        IMP_TMPTABLE_ROWT_SYMBOL = 5,
        IMP_TMPTABLE_ROWT_DEVINST = 6,
    };

    // `output` and `dataServer` are not owned; `infoElement` is owned unless
    // the document is nested. `import` is 1 when the caller imports an
    // exchange file into the project.
    Quenxml_CWBTree(const std::string& projectPath, const std::string& targetPath,
                    const std::string& binPath, uint16_t documentType, Quenxml_IOutput* output,
                    Ruk_CDataServer* dataServer, Quenxml_CElement* infoElement, int import);
    ~Quenxml_CWBTree() override;

    // Adds the document's schema and finds its database.
    void Init();
    // The base's AddSchema, reporting a schema that does not load; always 1.
    int AddSchema(const std::string& path);
    int SaveToXML(const std::string& path, int withProgress = 0, int option = 0) override;
    // Loads the file and parses each element below the document element,
    // one progress step each. A document of a kind with a schema that does
    // not match it is refused (0), the line and the reason go to TraceErr.
    int LoadFromXML(const std::string& path, int option1 = 0, int option2 = 0);
    // Records a definition type and, before it, every project type it uses.
    void AddDefType(int32_t typeRef);
    const std::vector<int32_t>& GetTypeArray() const { return m_TypeArray; }

    std::string GetProjectPath() const { return m_strProjectPath; }
    void SetProjectPath(const std::string& path) { m_strProjectPath = path; }
    Ruk_CDataServer* GetDataServer() const { return m_pDataServer; }
    void SetDataServer(Ruk_CDataServer* server) { m_pDataServer = server; }
    // The project database that the documents' own statements use: the
    // data server's connection when it has the project open (so that the
    // rows written go into the same transactions), null otherwise.
    dao::Database* GetDaoDatabase() const;
    Quenxml_IOutput* GetOutput() const { return m_pOutput; }
    int IsShowErrorsOnly() const { return m_bShowErrorsOnly; }
    void SetShowErrorsOnly(int flag) { m_bShowErrorsOnly = flag; }
    int IsNested() const { return m_bNested; }
    void SetNested(int nested) { m_bNested = nested; }
    int IsStopped() const { return m_bStop; }
    void SetStop(int stop) { m_bStop = stop; }
    int IsImport() const { return m_bImport; }
    void SetKeepBackup(int keep) { m_bKeepBackup = keep; }
    void SetInfo(int info) { m_bInfo = info; }
    int GetInfo() const { return m_bInfo; }
    Quenxml_CElement* GetInfoElement() const { return m_pInfoElement; }
    // Set when an IEC 61499 program was among the POUs this document (or one
    // nested in it) wrote.
    int GetIEC61499() const { return m_bIEC61499; }
    void SetSetAsidePath(const std::string& path) { m_strSetAsidePath = path; }
    void SetHomePath(const std::string& path) { m_strHomePath = path; }
    const std::string& GetSetAsidePath() const { return m_strSetAsidePath; }
    // Moves the folder `home` of element `name` aside in `parent` (as
    // "_BAK_<name>", or a name no earlier import left there) and records
    // both paths: a failed import puts it back, the end of the document
    // deletes it.
    void MoveAside(const std::string& home, const std::string& parent, const std::string& name);
    // The same for one more folder of the same import.
    void MoveAlsoAside(const std::string& home, const std::string& parent, const std::string& name);
    // The folders of the element's own parts (a configuration's resources)
    // inside the folder set aside: their new versions replace them whole.
    void SetAsidePartFolders(const std::vector<std::string>& names);
    const std::string& GetHomePath() const { return m_strHomePath; }

    // ----- lines, progress, questions, folders and files -----------------
    void Trace(const std::string& text) override { Trace(text, 0); }
    void Trace(const std::string& text, int showAlways);
    void TraceTitle(const std::string& text) { Trace(text, 1); }
    void TraceErr(const std::string& text) override;
    int AskOkCancel(const std::string& text);
    int AskYesNo(const std::string& text);
    void UpdateProgress(int documentDone);
    void SetProgress(int steps);
    void UpdateProgressStep(int steps);
    void CleanProjectFiles();
    int CreateDirectoryA(const std::string& path, int report);
    int CopyFileA(const std::string& source, const std::string& destination, int failIfExists,
                  int report);
    virtual int DeleteDir(const std::string& folder, int recursive);
    virtual int RenameDir(const std::string& source, const std::string& destination);
    virtual int CopyDir(const std::string& source, const std::string& destination, int recursive,
                        int move);
    // Moves into `destination` the entries of `source` that it lacks (names
    // compared without regard to case): its files when `files`, its folders
    // except those named in `skipped` (lower case). Into the folders both
    // hold it goes down, taking files there when `filesBelow`. What the
    // destination holds stays as it is. 0 when something could not move.
    int MoveMissingEntries(const std::string& source, const std::string& destination, bool files,
                           const std::set<std::string>& skipped, bool filesBelow);
    // Moves the user's own files of a resource's old folder `source` that
    // `destination` lacks into it: every file but the POU sources and what
    // the build made (shared/settings/ResourceFiles.h). 0 when one could
    // not move.
    int MoveBackUserFiles(const std::string& source, const std::string& destination);
    // Deletes the files of one folder except those whose extension (point
    // included, any case) lies inside `keptExtensions`.
    int DeleteFiles(const std::string& folder, const std::string& keptExtensions);

    // A name read from a document that becomes part of a path or a row
    // name (a configuration, a resource, a POU): 1 when it can stand as one
    // element name (not empty, no path separator, not "." or "..", no
    // quote or control character, and a valid IEC identifier as the
    // database server requires); otherwise 0 and the refusal goes to
    // TraceErr.
    int CheckElementName(const std::string& name, const std::string& kind);
    // Runs the target definition tool and waits for it: 1 when it ended with
    // its exit code 1 (clean) or 0 (warnings), else 0 with an error traced.
    int RunTargetDefinitionTool(const std::vector<std::string>& arguments);

    // ----- reference and name look-ups -----------------------------------
    std::string GetDefType(int32_t typeRef);
    int32_t FindRefType(const std::string& name);
    int32_t IsTypeUserDefined(int32_t typeRef);
    std::string GetGroupName(int32_t resourceRef, int32_t groupRef);
    int32_t FindRefGroup(const std::string& name, int32_t resourceRef);
    int32_t FindRefDefine(const std::string& name);
    std::string GetPOUName(int32_t pouRef);
    int32_t FindRefPOU(const std::string& name, int32_t resourceRef);
    std::string GetSymbolName(int32_t symbolRef);
    std::string GetSymbolScope(int32_t symbolRef);
    int32_t FindRefSymbol(const std::string& name, int32_t resourceRef, const std::string& pouName);
    std::string GetConfigName(int32_t configRef);
    int32_t FindRefConfig(const std::string& name, int32_t projectRef);
    std::string GetResourceName(int32_t resourceRef);
    std::string GetConfigNameFromResource(int32_t resourceRef);
    int32_t FindRefResource(const std::string& resourceName, const std::string& configName);
    int32_t FindRefConfigFromResource(int32_t resourceRef);
    int32_t FindResourceNb(int32_t resourceRef);
    int32_t FindRefTargetFromConfig(int32_t configRef);
    std::string GetTargetName(int32_t targetRef);
    int32_t FindRefTarget(const std::string& name);
    // Sets the target's memory size for temporary variables; 1 (with the
    // former value) when it changed.
    int WriteTargetSmValue(int32_t targetRef, int32_t value, int32_t& former);
    int ResourceNumberExists(int32_t resourceRef, int32_t number);
    int IsResourceRefValid(int32_t resourceRef);
    std::string GetLibraryFullPath(int32_t libraryRef);
    // The library of that path; a missing one is offered to the user once
    // per process (the answer stands for every later one).
    int32_t FindRefLibrary(const std::string& path);
    int32_t _GetLibraryRef(const std::string& path);
    std::string GetDefTypeInLib(int32_t typeRef, int32_t libraryRef);
    int32_t FindRefTypeInLib(const std::string& name, int32_t libraryRef);
    std::string GetFBNameInLib(int32_t blockRef, int32_t libraryRef);
    int32_t FindRefFBInLib(const std::string& name, int32_t libraryRef);
    // The base type of a type element: 1 to 6 for BOOL, SINT, DINT, REAL,
    // TIME and string, else the project type named by its "derived" element.
    int32_t GetBaseType(Quenxml_CElement* typeElement, std::string& name);
    // Marks every process-wide cache stale (a writer changed the project).
    static void SetCachesToUpdate();
    // While one lives, a document runs an import or export whose nested
    // documents find the caches as its writers keep them: constructing one
    // then leaves the caches as they are.
    static inline int s_nestedWork = 0;
    class NestedWork {
    public:
        NestedWork() { ++s_nestedWork; }
        ~NestedWork() { --s_nestedWork; }
        NestedWork(const NestedWork&) = delete;
        NestedWork& operator=(const NestedWork&) = delete;
    };

    // ----- variables and dimensions ---------------------------------------
    int MakeSymbolFromDatabase(Quenxml_CElement* parent, const Ruk_CTSymbols* row, const std::string& groupName,
                               int withScope, int skipInternalBindings, int32_t exportedGroupFilter);
    int MakeDimensionDataFromDatabase(Quenxml_CElement* variable);
    // The reference of the written variable, 0 when none was written.
    int32_t WriteSymbolToDatabase(Quenxml_CElement* element, int32_t configRef, int32_t resourceRef,
                                  int32_t pouRef, int defer, int byScope, int wire);

    // ----- bindings of a variable -------------------------------------------
    // A producer named by text: "configuration.resource.variable", with
    // "@" and the POU's name for a local variable; with one point only the
    // configuration is empty.
    struct ProducerName {
        std::string config, resource, variable, pou;
    };
    static ProducerName SplitProducer(const std::string& text);
    int32_t FindRefNetwork(const std::string& name);
    std::string GetNetworkName(int32_t networkRef);
    int32_t FindRefResourceLink(int32_t startResource, int32_t destinationResource);
    int32_t FindRefExchangeData(int32_t producer, int32_t consumer, int32_t link, int32_t network);
    int MakeInternalBindingsFromDatabase(Quenxml_CElement* variable, int flag);
    // 1 when the network was found (the binding is then written, or kept
    // pending while its producer is missing), else 0.
    int WriteInternalBindingToDatabase(Quenxml_CElement* element, int32_t consumer, int32_t resourceRef);
    // Writes a pending binding whose producer can now be found; 1 when done
    // with, 0 when it stays pending.
    int AddBinding(const structBinding& entry);
    int UpdatePendingInternalBindings();
    size_t GetPendingBindingCount() const { return m_PendingBindings.size(); }
    int MakeBindingErrSymbolsFromDatabase(Quenxml_CElement* variable);
    // 1 when written or kept pending (its producer resource is missing);
    // 0 without element or variable, or when the variable's imported group
    // has an error variable for that network already.
    int WriteBindingErrSymbolsToDatabase(Quenxml_CElement* element, int32_t variable, int32_t resourceRef);
    // Writes a binding error symbol: 1 when done with, 0 while its
    // producer resource is missing, 2 when its group and network have an
    // error variable already (nothing written).
    int AddBindingError(const structBindingError& entry);
    int UpdatePendingBindingErrorSymbols();
    size_t GetPendingBindingErrorCount() const { return m_PendingBindingErrors.size(); }

    // ----- bindings with other projects -----------------------------------
    int32_t FindRefImportedBindingGroup(const std::string& projectPath, int32_t groupId, int32_t resourceRef);
    int32_t FindRefExportedBindingGroup(int32_t groupId, int32_t networkRef, int32_t resourceRef);
    // The groups of one resource; 1 (the writers 0 without element).
    int MakeImportedBindingGroupsFromDatabase(Quenxml_CElement* parent, int32_t resourceRef);
    int WriteImportedBindingGroupsToDatabase(Quenxml_CElement* element, int32_t resourceRef);
    int MakeExportedBindingGroupsFromDatabase(Quenxml_CElement* parent, int32_t resourceRef);
    int WriteExportedBindingGroupsToDatabase(Quenxml_CElement* element, int32_t resourceRef);
    // The "externalBinding" children of a variable (exported ones only of
    // the given group when it is not 0), and back, one child a call.
    int MakeExternalBindingVariablesFromDatabase(Quenxml_CElement* variable, int32_t exportedGroupFilter);
    int WriteExternalBindingVariablesToDatabase(Quenxml_CElement* element, int32_t variable, int32_t resourceRef);
    // The network parameter values of an exported binding variable ("varNetPara"
    // children of the first "varNetParas" below the element); unknown
    // networks and parameters are passed over. 1.
    int WriteExportedVarNetParaToDatabase(Quenxml_CElement* element, int32_t exportedVariable);
    int32_t FindRefVarNetPara(const std::string& name, int32_t networkRef);
    // 1 when every group the variable's external bindings name is a group
    // of this resource.
    int AreBindingGroupsOfResource(Quenxml_CElement* variable, int32_t resourceRef);

    // ----- devices ---------------------------------------------------------
    // Whether a device instance of the resource is the one a "device"
    // element describes: its device, index, channel count and virtual flag,
    // and every channel and OEM parameter the element lists.
    int AreDevicesIdentical(const Ruk_CQDeviceForResource* device, Quenxml_CElement* element, int32_t targetRef);
    int AreChannelsIdentical(const Ruk_CQIOSymbolsAndSymbols* channel, Quenxml_CElement* element);
    int AreOEMParamsIdentical(const Ruk_CTOemParameters* parameter, Quenxml_CElement* element);

    // Look-ups of devices, instances and channels. The device definitions
    // of a target and the instances of a resource are read once and kept
    // (the writers below keep them up to date); ForgetDevices drops them.
    // The device of a target by package, driver and name (exact); `isSimple`
    // receives its IsSimple (1 when none matched; untouched for target 0).
    int32_t FindRefDevice(const std::string& packageName, const std::string& driverName,
                          const std::string& name, int32_t& isSimple, int32_t targetRef);
    // The channel count clamped into that device's range; 0 without device.
    int32_t FindChannelNumber(const std::string& packageName, const std::string& driverName,
                              const std::string& name, int32_t count, int32_t targetRef);
    // The instance of `deviceRef` at `index` in the resource (instances
    // whose Order is 0 do not count); `indexUsed` tells whether any
    // instance occupies that index.
    int32_t FindRefDeviceInstance(int32_t deviceRef, int32_t index, int32_t resourceRef, int32_t& indexUsed);
    // The variable on channel `order` of the instance, 0 when there is none.
    int32_t FindRefIOSymbol(int32_t order, int32_t instanceRef);
    int32_t _FindRefOEMParameter(const std::string& name, int32_t deviceRef, int32_t, int);
    std::string GetOEMParameterName(int32_t parameterRef);
    int IsSimpleOfComplexDevice(int32_t resourceRef, int32_t instanceRef);
    // 1 unless the variable is a channel's own I/O variable.
    int IsIOSymbolWired(int32_t variable);
    // The last variable of the resource whose wiring is `wiring` (case-blind),
    // -1 when none: its type, whether it is a channel's own variable, how many
    // carry the text, and the name and scope of the first.
    int32_t FindRefWiredSymbol(const std::string& wiring, int32_t resourceRef, int32_t& type, std::string& name,
                               std::string& scope, int32_t& count, int32_t& ioFlag);
    void ForgetDevices();

    // ----- device instances, channels, OEM values and wiring ---------------
    // `element`: the caller's "device" element (its reference the instance),
    // child of an element of this document.
    int MakeDeviceFromDatabase(Quenxml_CElement* element, const Ruk_CQDeviceForResource* row, int32_t resourceRef);
    int MakeComplexDeviceFromDatabase(Quenxml_CElement* element, int32_t resourceRef);
    int MakeIOSymbolsFromDatabase(Quenxml_CElement* element, int32_t resourceRef);
    int MakeOEMParamsFromDatabase(Quenxml_CElement* element);
    int WriteDeviceToDatabase(Quenxml_CElement* element, int32_t resourceRef, int32_t targetRef, int wire, int);
    int WriteComplexDeviceToDatabase(Quenxml_CElement* element, int32_t deviceRef, int32_t instanceRef,
                                     int32_t resourceRef, int wire);
    int WriteIOSymbolsToDatabase(Quenxml_CElement* element, int32_t deviceRef, int32_t instanceRef,
                                 int32_t resourceRef, int part, int wire, int32_t partOrder);
    int WriteOEMParamsToDatabase(Quenxml_CElement* element, int32_t deviceRef, int32_t instanceRef, int part,
                                 int32_t partOrder);
    // Wires the variable to the channel that the wiring text names
    // ("%IX2.5": instance index 2, channel 5; "%IX2.1.5": channel 5 of part 1
    // of complex instance 2); 1 when it was wired.
    int WriteWiringToDatabase(Ruk_CObList* devices, Ruk_CObList* parts, const std::string& wiring, int32_t variable,
                              const std::string&);

    // ----- alarm, event and trend data of a variable ----------------------
    // Read and written through the document's database connection; without
    // one they do nothing and answer 0. Database errors raise
    // dao::Exception, which the variable's reader and writer report.
    int MakeSarnelAETagsFromDatabase(Quenxml_CElement* variable);
    // `formerRef`: the reference the variable had before the import
    // replaced it (its tags are taken over), 0 when none.
    int WriteSarnelAETagsToDatabase(Quenxml_CElement* variable, int32_t formerRef, int32_t symbolRef,
                                    int32_t typeRef);
    int MakeSarnelTrendVariableFromDatabase(Quenxml_CElement* variable);
    int WriteSarnelTrendVariableToDatabase(Quenxml_CElement* variable, int32_t symbolRef, int32_t resourceRef,
                                           const std::string& name, int32_t typeRef);

    // ----- data types and defined words -------------------------------------
    int MakeAllTypesFromDatabase(Quenxml_CElement* parent, int exportAll);
    int MakeBaseType(Quenxml_CElement* element, int32_t typeRef);
    int WriteTypesToDatabase(Quenxml_CElement* element);
    int WriteAllTypesToDatabase(Quenxml_CElement* element);
    int WriteTypeArrayToDatabase(Quenxml_CElement* array, const std::string& name, const std::string& comment);
    int WriteTypeStructureToDatabase(Quenxml_CElement* structure, const std::string& name,
                                     const std::string& comment);
    int MakeDefineWord(Quenxml_CElement* parent);
    int WriteDefineWord(Quenxml_CElement* element);
    void SetTypesImport(int flag) { m_bTypesImport = flag; }

    // ----- library references --------------------------------------------
    int MakeLibFromDatabase(Quenxml_CElement* parent);
    int WriteLibToDatabase(Quenxml_CElement* element);

    // ----- info document and dependent files -------------------------------
    // With the info flag set: the info element (made with tag `type` when
    // this document is the outermost one and has none) gets the name and
    // the comment of what the document holds.
    void DescribeInInfo(int type, const std::string& name, const std::string& comment);
    // With the info flag set: the info element made anew, with tag `type`
    // and the name of what a sub-document holds.
    void MakeOwnInfoElement(int type, const std::string& name);
    // Makes this (info) document from an element built in memory.
    int MakeInfoTree(Quenxml_CElement* info);
    // Copies the build files of a configuration, resource or POU next to
    // the document under flattened names (and, for a configuration, has the
    // target definition tool export its target); 0 for another kind or when
    // the target definition could not be exported.
    int AddDependantFiles(const std::string& configName, const std::string& resourceName,
                          const std::string& pouName, int32_t targetRef);
    int RestoreDependantFiles(const std::string& configName, const std::string& resourceName,
                              const std::string& pouName);
    const std::vector<std::string>& GetFileList() const { return m_FileList; }

    // ----- pending references --------------------------------------------
    // Writes a network data server whose remote configuration can now be
    // found; 1 when written, 0 while it stays pending.
    int AddNetworkDataServer(const structNetworkDataServer& entry);
    int UpdatePendingNetworkDataServers();
    void AddPendingNetworkDataServer(int32_t config, const std::string& remoteConfig, int32_t zamNetwork);
    size_t GetPendingNetworkDataServerCount() const { return m_PendingNetworkDataServers.size(); }
    int UpdatePendingSymbols();
    int UpdatePendingFFBParam();
    int UpdatePendingStructureFields();
    int UpdatePendingArrayBaseType();

    // ----- automatic unique names ----------------------------------------
    std::string GetAutoIncrementSymbolName();
    std::string GetAutoIncrementPOUName(int32_t resourceRef);
    std::string GetAutoIncrementFieldName(int32_t structureRef);
    std::string GetAutoIncrementTypeName();
    std::string GetAutoIncrementResourceName(int32_t configRef);
    std::string GetAutoIncrementDefineName();
    std::string GetAutoIncrementGroupName(int32_t resourceRef);
    std::string GetAutoIncrementConfigName(int32_t projectRef);
    std::string GetAutoIncrementFFBParamName(int32_t pouRef);
    // Names of the alarm and event product: events of a configuration,
    // devices of a field equipment.
    std::string GetAutoIncrementSarnelEventName(int32_t configRef);
    std::string GetAutoIncrementSarnelDeviceName(int32_t fieldEquipmentRef);
    // Sets every name counter back to 0, as in a fresh process (tests).
    static void ResetAutoNameCounters();

    // ----- backup and restore around an import ---------------------------
    // Copies the project database (through SQLite's backup of the open
    // connection) and "db.ini" aside. 1 when the copies exist, 0 (with the
    // reason through TraceErr) when they could not be made: the import must
    // not go on then. A nested document does nothing and answers 1.
    int BackupDatabase();
    // Puts this import's copies back (the data server is disconnected and
    // stays so) and restores the element set aside. 1 when the database was
    // restored, 0 (reported) when it could not be.
    int RestoreDatabase();
    // Deletes the copies (unless kept) and the element set aside.
    int DeleteBackupDatabase();
    // Runs the writing part of an import, which answers the reference of
    // what it wrote or 0: the outermost document makes the imported-elements
    // table first and drops it at the end; a database error ends the body
    // with 0 (reported); an import that answers 0 is restored.
    int32_t RunImport(const std::function<int32_t()>& body);
    // Remembers the variables that own alarm and event tags (reference,
    // scope kind, name, owner's name), so that the tags can follow the
    // variables an import writes anew; always 1.
    int BackupAETags();
    struct AETagOwner {
        int32_t m_lSymbol = 0;
        int32_t m_lScope = 0;
        std::string m_strName;
        std::string m_strOwner;
    };
    const std::vector<AETagOwner>& GetAETagBackup() const { return m_AETagBackup; }
    // Path of the copy of the database ("PrjLibrary.bak").
    std::string GetBackupDatabasePath() const;

    // ----- the imported-elements table -----------------------------------
    int CreateImportedElementTable();
    int DeleteImportedElementTable();
    // Records one element the import wrote. A failed record marks the
    // document: the deletions below then refuse to run (an element whose
    // record is missing must not be deleted as not imported).
    int DeclareImportedElement(int32_t element, int32_t owner, int32_t rowType);
    int IsDeclarationFailed() const { return m_bDeclarationFailed; }
    int DeleteNonImportedInstanceOfDevice();
    int DeleteNonImportedDefinedTypes();
    int DeleteNonImportedConfigurations();
    int DeleteNonImportedResources();
    int DeleteNonImportedPOUs();
    int DeleteNonImportedSymbols();

protected:
    // What a deletion of non-imported rows deletes: the keys the query
    // selects, each through the data server's cascading delete.
    int _DeleteNonImportedElements(const std::string& query,
                                   int (*deleteOne)(Ruk_CDataServer&, int32_t));

    int32_t m_bInfo = 0;
    int32_t m_bImport = 0;
    int32_t m_bKeepBackup = 0;
    // Whether a document's types are written (set: a document's own types
    // go into the project with it).
    int32_t m_bTypesImport = 1;
    int32_t m_bIEC61499 = 0;
    std::vector<int32_t> m_TypeArray;
    Quenxml_CElement* m_pInfoElement = nullptr;
    std::vector<std::unique_ptr<structBinding>> m_PendingBindings;
    std::vector<std::unique_ptr<structBindingError>> m_PendingBindingErrors;
    std::vector<std::unique_ptr<structPendingSymbol>> m_PendingSymbols;
    std::vector<std::unique_ptr<structNetworkDataServer>> m_PendingNetworkDataServers;
    std::vector<std::unique_ptr<structPendingFFBParam>> m_PendingFFBParams;
    std::vector<std::unique_ptr<structPendingType>> m_PendingFields;
    std::vector<std::unique_ptr<structPendingType>> m_PendingArrayBaseTypes;
    // Writes the dimensions (start, end, order) of a parameter; one whose
    // start and end are 0 is no dimension.
    void AddParameterDimensions(int32_t parameter, const std::vector<std::array<int32_t, 3>>& dimensions);
    // Hands the pending lists of a nested document to this one, and raises
    // the IEC 61499 flag when the nested document has it.
    void TakePendingOf(Quenxml_CWBTree& nested);
    std::string m_strSetAsidePath;
    std::string m_strHomePath;
    std::vector<AETagOwner> m_AETagBackup;
    // The variables of each owner written to by this document, by name
    // (key: scope kind and owner), read once and kept up to date by the
    // variable writer, so that writing n variables reads each owner once.
    std::map<std::pair<int32_t, int32_t>, std::map<std::string, int32_t>> m_OwnerVariables;
    int32_t ExistingVariable(int32_t scopeKind, int32_t owner, const std::string& name);
    // The reference that the variable of this name and owner had before the
    // import replaced it, as the backup of the tag owners remembers it; 0
    // when it owned no tags.
    int32_t FormerVariable(const std::string& name, int32_t scopeKind, int32_t configRef, int32_t resourceRef,
                           int32_t owner);
    // The bindings of the project by consumer variable, read once per
    // document by the first variable exported.
    std::unique_ptr<Ruk_CObList> m_pExchangeRows;
    std::multimap<int32_t, const void*> m_ExchangeByConsumer;
    // The binding error symbols of the project by variable, and the
    // imported groups (number, project path) by reference, likewise.
    std::unique_ptr<Ruk_CObList> m_pBindingErrorRows;
    std::multimap<int32_t, const void*> m_BindingErrorsByVariable;
    std::map<int32_t, std::pair<int32_t, std::string>> m_ImportedGroups;
    int WriteBinding(const structBinding& entry, int32_t producerResource, int32_t producerVariable,
                     const std::string& firstConfig);
    // The instance writer: with `refuseUsedIndex` an index that another
    // device's instance occupies is reported and skipped.
    int WriteDeviceInstance(Quenxml_CElement* element, int32_t resourceRef, int32_t targetRef, int wire,
                            int refuseUsedIndex);
    // The variables of one resource by wiring text (upper case), read once
    // by FindRefWiredSymbol and kept in step by the variable writer's wiring;
    // dropped when something else changes wiring (ForgetWiring).
    struct WiredVariable {
        int32_t ref = 0, type = 0, kind = 0, scopeKind = 0, owner = 0;
        std::string name;
    };
    int32_t m_lWiredResource = 0;
    std::map<std::string, std::vector<WiredVariable>> m_WiredByText;
    std::map<int32_t, std::string> m_TextOfWired;
    void ForgetWiring() { m_lWiredResource = 0; }
    void IndexWiring(int32_t resourceRef);
    void SetWired(const WiredVariable& variable, const std::string& wiring);
    void SetUnwired(int32_t variable);
    // The wiring step of the variable writer: 1 with the record's wiring
    // set, 0 when it could not be wired (the record's wiring is cleared).
    int WireVariable(class Ruk_CTSymbols& record, Quenxml_CElement* element, const std::string& wiring,
                     const std::string& fullName, int32_t resourceRef);
    // The types and function blocks of each library by name, read once
    // (the import writes into no library).
    std::map<int32_t, std::map<std::string, int32_t>> m_LibraryTypes, m_LibraryBlocks;
    struct ExternalLookups;
    std::shared_ptr<ExternalLookups> m_pExternal;
    ExternalLookups& External();
    // What the device look-ups read (see ForgetDevices).
    struct DeviceLookups;
    std::shared_ptr<DeviceLookups> m_pDevices;
    DeviceLookups& DevicesOf(int32_t resourceRef, int32_t targetRef);
    // The row of a device instance of the resource (read again once when the
    // instance is newer than what the look-ups hold); null when none.
    const Ruk_CQDeviceForResource* InstanceOf(int32_t resourceRef, int32_t instanceRef);
    // The bindings that start at a resource an import replaces, kept by the
    // names of their resources and variables, so that they can be written
    // again once the resource and its variables exist anew: the resource
    // links that start there with their exchange data, and the binding
    // error symbols whose producer it is.
    struct SavedLink {
        std::string m_strStart, m_strStartConfig, m_strDestination, m_strDestinationConfig;
        int32_t m_lOldLink = 0, m_lNetwork = 0;
        std::string m_strFirstConfig;
    };
    struct SavedDataLink {
        int32_t m_lOldLink = 0, m_lNetwork = 0, m_lOrder = 0, m_bLastValue = 0, m_bIs1499 = 0;
        std::string m_strDefaultValue, m_strSource, m_strSourceScope, m_strDestination, m_strDestinationScope;
    };
    struct SavedBindingError {
        std::string m_strProducer;  // the producer resource's name
        int32_t m_lSymbol = 0, m_lResource = 0, m_lNetwork = 0, m_lGroup = 0;
    };
    std::vector<SavedLink> m_SavedLinks;
    std::vector<SavedDataLink> m_SavedDataLinks;
    std::vector<SavedBindingError> m_SavedBindingErrors;
    void SaveBindingsOf(int32_t resourceRef);
    // Writes again what was saved of the resource named `startName` (every
    // saved entry when it is empty), with `resourceRef` as its producer.
    void RestoreBindingsOf(const std::string& startName, int32_t resourceRef);
    void ForgetSavedBindings();
    // Further folders moved aside by this import (home, aside): put back
    // by RestoreDatabase, deleted by DeleteBackupDatabase.
    std::vector<std::pair<std::string, std::string>> m_MovedAside;
    std::set<std::string> m_AsidePartFolders;

private:
    std::string AutoName(const char* prefix, int32_t& counter, const char* warning,
                         const std::vector<std::string>& used);

    std::string m_strProjectPath;
    Ruk_CDataServer* m_pDataServer = nullptr;
    Quenxml_IOutput* m_pOutput = nullptr;
    int32_t m_bShowErrorsOnly = 1;
    int32_t m_bDeclarationFailed = 0;
    // Set by a successful BackupDatabase of this document.
    int32_t m_bBackupMade = 0;
    int32_t m_bIniBackupMade = 0;
};
