#pragma once
// The one object through which a text import reaches the project database
// (a working copy of it): look-ups by name and the stores of what the reader
// parsed. It owns its own data server and keeps the current configuration,
// resource and target of the import.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Ruk_CDataServer;
class Ruk_CTSymbols;
class Jal_CBindingKeeper;

using Jal_TraceFn = void (*)(const char* text, int32_t value);

// One array dimension as the readers parse it.
struct Jal_CDimension {
    Jal_CDimension(int32_t start, int32_t end, int32_t order) : m_nStart(start), m_nEnd(end), m_nOrder(order) {}
    // From decimal texts, each read as atoi reads it (no digits: 0).
    Jal_CDimension(const std::string& start, const std::string& end, const std::string& order);
    int32_t Start() const { return m_nStart; }
    int32_t End() const { return m_nEnd; }
    int32_t Order() const { return m_nOrder; }

private:
    int32_t m_nStart, m_nEnd, m_nOrder;
};
using Jal_CDimensionList = std::vector<Jal_CDimension>;

// One parsed parameter of a function or function block.
struct Jal_CFbParameter {
    std::string m_strName, m_strDirection, m_strShortName, m_strSingleTextLine, m_strInitValue;
    int32_t m_lRefDefType = 0, m_nOrder = 0, m_nExtend = 0, m_nNbMaxExtend = 0, m_nStringSize = 0;
    int32_t m_nInstanceKind = 1, m_lRefLibrary = 0;
    Jal_CDimensionList m_Dimensions;
};

// One parsed field of a structure.
struct Jal_CStructField {
    std::string m_strName, m_strSingleTextLine;
    int32_t m_lRefDefType = 0, m_nStringSize = 0, m_nOrder = 0, m_lRefLibrary = 0;
};

class Jal_CImportDatabase {
public:
    Jal_CImportDatabase(std::string projectFolder, Jal_TraceFn trace, std::FILE* traceFile, std::string connection);
    Jal_CImportDatabase(std::string workingFolder, int32_t configuration, Jal_TraceFn trace, std::FILE* traceFile,
                        std::string connection);
    ~Jal_CImportDatabase();
    Jal_CImportDatabase(const Jal_CImportDatabase&) = delete;
    Jal_CImportDatabase& operator=(const Jal_CImportDatabase&) = delete;

    Ruk_CDataServer* Server() const { return m_pServer.get(); }

    // --- life cycle and database ---
    bool ReadInitFile();
    bool Connect();
    void Disconnect();
    // Copies "db.ini" (when there is one) and "PrjLibrary.mdb" into the
    // folder; the database through SQLite's backup. The database copy decides.
    bool CopyDatabaseTo(const std::string& folder);
    // "PrjLibrary.mdb" to "PrjLibrary.bak" beside it, replacing an older one.
    bool BackupDatabase();

    // --- configurations, resources, targets ---
    bool GetProjectRef(int32_t& reference);
    bool GetConfigurationName(int32_t configuration, std::string& name);
    int32_t FindConfiguration(const std::string& name);
    int32_t GetConfigurationTarget(int32_t configuration);
    int32_t FindTarget(const std::string& name);
    void SetTarget(const std::string& name) { m_lRefTarget = FindTarget(name); }
    void SetTargetFromConfiguration() { m_lRefTarget = GetConfigurationTarget(m_lRefConfiguration); }
    bool IsConfigurationTarget(const std::string& name);
    int32_t GetTargetRef() const { return m_lRefTarget; }
    bool IsGeneration3Target();
    int32_t FindResource(const std::string& name);
    bool IsResourceNumberFree(int32_t number, int32_t& highest);
    bool AddResource(const std::string& name, const std::string& number, const std::string& singleTextLine,
                     const std::string& comment, const std::string& password, int32_t readOnly);
    bool DeleteResource(int32_t resource);
    const std::string& GetResourceName() const { return m_strResourceName; }
    int32_t GetResourceRef() const { return m_lRefResource; }
    int32_t GetConfigurationRef() const { return m_lRefConfiguration; }
    bool GetResourceConfigurationName(int32_t resource, std::string& name);
    const std::string& GetDeletedResourceConfiguration() const { return m_strDeletedConfiguration; }
    bool WasResourceDeleted() const { return m_bResourceDeleted; }
    void SetImportedResourceName(const std::string& name, int32_t number);
    bool HasImportedResourceName() const { return m_bImportedName; }
    const std::string& ImportedResourceName() const { return m_strImportedName; }
    int32_t ImportedResourceNumber() const { return m_nImportedNumber; }
    // The 35 texts of a PROP: line in line order.
    bool PutResourceProperties(const std::vector<std::string>& values);
    // The definition of the target compiler parameter `name` in the current
    // resource's target, 0 when the target has no such parameter.
    int32_t FindResourceParameter(const std::string& name);
    // Sets the value of a target compiler parameter for the current resource,
    // adding the resource's row when it has none; false when the target has no
    // such parameter or the project refused the write.
    bool SetResourceParameter(const std::string& value, const std::string& name);
    bool SetResourceCode(const std::vector<std::string>& names);
    int32_t FindCode(const std::string& name);
    bool CodeExists(const std::string& name) { return FindCode(name) > 0; }

    // --- POUs and parameters ---
    bool IsPouNameFree(const std::string& name);
    bool PouExists(const std::string& name);
    int32_t FindPou(const std::string& name);
    bool AddProgram(const std::string& name, const std::string& language, const std::string& comment,
                    const std::string& singleTextLine, const std::string& order, const std::string& father,
                    const std::string& programOrder, const std::string& password, int32_t encrypted);
    bool AddFunction(const std::string& name, const std::string& language, const std::string& comment,
                     const std::string& singleTextLine, const std::string& order, int32_t returnType,
                     int32_t returnLibrary, const std::vector<Jal_CFbParameter>& parameters,
                     const std::string& identifier, const std::string& help, const std::string& keyword,
                     const std::string& conversionDirection, const std::string& password, int32_t encrypted);
    bool AddFunctionBlock(const std::string& name, const std::string& language, const std::string& comment,
                          const std::string& singleTextLine, const std::string& order,
                          const std::vector<Jal_CFbParameter>& parameters, const std::string& identifier,
                          const std::string& help, const std::string& keyword, const std::string& initInstance,
                          const std::string& father, const std::string& blockOrder, const std::string& sfcFactor,
                          const std::string& password, int32_t encrypted);
    bool AddFbParameters(const std::vector<Jal_CFbParameter>& parameters, int32_t pou);
    bool AddFbParameterDimensions(const Jal_CDimensionList& dimensions, int32_t parameter);

    // --- variables and groups ---
    int32_t FindGroup(const std::string& name);
    bool AddGroup(const std::string& name, const std::string& singleTextLine);
    int32_t FindVariable(const std::string& name, const std::string& pou);
    bool AddVariable(const std::string& name, int32_t type, const std::string& initialValue,
                     const std::string& attribute, const std::string& direction, const std::string& pou,
                     const std::string& alias, const std::string& stringSize, const std::string& group,
                     const std::string& userAddress, const std::string& wiring, int32_t instanceKind,
                     const std::string& singleTextLine, const std::string& retain, const std::string& order,
                     int32_t library, const std::string& hook, const std::string& dimensionCrc,
                     const std::string& typeCrc, const Jal_CDimensionList& dimensions);
    bool AddVariableDimensions(const Jal_CDimensionList& dimensions, int32_t variable);
    static uint32_t TypeNameCrc(int32_t basicType);

    // --- devices, wiring, OEM parameters ---
    // Whether a device of the current target has exactly that package or
    // driver name, or that device name (case-insensitive).
    bool IsDevicePackageKnown(const std::string& package);
    bool IsDeviceDriverKnown(const std::string& driver);
    bool IsDeviceNameKnown(const std::string& name);
    // Whether a device instance of the current resource has that index.
    bool IsDeviceIndexUsed(const std::string& index);
    // The target's device of that name (case-insensitive), driver and package
    // (exact); 0 and simple when there is none.
    int32_t FindDevice(const std::string& package, const std::string& driver, const std::string& name,
                       bool& simple);
    int32_t ClampChannelCount(const std::string& package, const std::string& driver, const std::string& name,
                              int32_t count);
    // Adds an instance of the device to the current resource and makes it the
    // current device; an empty name only clears the current device.
    bool AddDeviceInstance(const std::string& package, const std::string& driver, const std::string& name,
                           int32_t index, int32_t channels, int32_t isVirtual);
    int32_t GetDeviceInstanceRef() const { return m_lRefInstance; }
    // Wires a variable to the channel of that order of the current device (or
    // of its part of that order); a missing variable or channel wires nothing.
    bool AddWiring(const std::string& variable, const std::string& pou, int32_t gaina, int32_t gainb,
                   int32_t offset, const std::string& conversion, int32_t channel, float gainaf, float gainbf,
                   float offsetf, int32_t subIndex);
    bool WireSymbol(const std::string& variable, const std::string& pou, int32_t gaina, int32_t gainb,
                    int32_t offset, const std::string& conversion, int32_t channel, float gainaf, float gainbf,
                    float offsetf, int32_t instance, int32_t device);
    int32_t FindOemParameter(const std::string& name, int32_t subIndex);
    // Whether the sub-index selects a device: the current one (below 0) or a
    // part of the current complex device.
    bool IsSubIndexAddressed(int32_t subIndex) {
        int32_t instance = 0, device = 0;
        return ResolveSubIndex(subIndex, false, instance, device);
    }
    bool AddOemParameter(const std::string& name, const std::string& value, int32_t subIndex);
    // True when the parameter exists for the addressed device or its value
    // fits; false with neither set when the address selects no device.
    bool CheckOemParameter(const std::string& name, const std::string& value, int32_t subIndex, bool& exists,
                           bool& fits);
    bool CheckOemParameterOfDevice(const std::string& name, const std::string& value, int32_t device,
                                   bool& exists, bool& fits);
    // Whether no conversion function of the current target has that name.
    bool IsNameFreeOfTargetFunctions(const std::string& name);

    // --- types and defined words ---
    int32_t FindType(const std::string& name);
    bool AddArrayType(const std::string& name, int32_t elementType, const std::string& order,
                      const std::string& singleTextLine, const std::string& stringSize, int32_t library,
                      const Jal_CDimensionList& dimensions, int32_t existing);
    bool AddArrayDimensions(const Jal_CDimensionList& dimensions, int32_t type);
    bool AddStructureType(const std::string& name, const std::string& singleTextLine,
                          const std::vector<Jal_CStructField>& fields, int32_t existing,
                          const std::string& displayOrder);
    bool AddStructureFields(const std::vector<Jal_CStructField>& fields, int32_t structure);
    bool DeleteType(int32_t type);
    int32_t FindDefinedWord(const std::string& name);
    bool AddDefinedWord(const std::string& name, const std::string& replacement, const std::string& singleTextLine);
    bool DeleteDefinedWord(int32_t define);

    // --- libraries ---
    void GetLibraries(std::vector<std::string>& texts) const;
    int32_t FindLibrary(const std::string& text) const;
    int32_t FindTypeInLibrary(const std::string& name, int32_t library);
    int32_t FindFunctionBlockInLibrary(const std::string& name, int32_t library);

    // --- conversions of the exchange words ---
    static int32_t PouKindFromCode(const std::string& code);
    static int32_t LanguageFromName(const std::string& name);
    int32_t TypeFromName(const std::string& name);
    // The initial value `text` of a variable or parameter of the type
    // `type` (of `library`; 0: the project's) in the dictionary's form: an
    // IEC 61131-3 array or structure form is converted, a structure's by the
    // names of its fields. False, with the reason, when it cannot be.
    bool InitialValueInDictionaryForm(const std::string& text, int32_t type, int32_t library,
                                      std::string& value, std::string& reason);
    static int32_t ParamDirectionFromName(const std::string& name);
    static int32_t AttributeFromName(const std::string& name);
    static int32_t DirectionFromName(const std::string& name);
    static int32_t ScopeFromPouName(const std::string& pou) { return pou.empty() ? 1 : 2; }
    // 1 for "1" and "TRUE", 0 otherwise.
    static int32_t BoolFromWord(const std::string& word) { return word == "1" || word == "TRUE" ? 1 : 0; }

    // --- trace ---
    void Trace(int number);
    void TraceName(int number, const std::string& name, bool quiet = false);
    void TraceNumber(int number, int32_t value);
    void TraceText(const std::string& text);
    void WriteTrace(const std::string& text);

    // --- bindings of a replaced resource ---
    // Keeps what refers to the resource before it is deleted.
    bool SaveBindings(int32_t resource);
    // Rewrites it to the new resource; `lost` counts the references to
    // variables the import did not make again. True without a SaveBindings.
    bool RestoreBindings(int32_t& lost);

private:
    void ReadPous();
    void ReadOtherPous();
    void AddKnownPou(const std::string& name, int32_t reference);
    void TypeRow(class Ruk_CTDefinitionType& row, const std::string& name, int32_t kind,
                 const std::string& singleTextLine, int32_t existing);

    struct Device {
        int32_t m_lRef = 0, m_nMin = 0, m_nMax = 0;
        bool m_bSimple = true;
        std::string m_strName, m_strDriver, m_strPackage;
    };
    const std::vector<Device>& TargetDevices();
    const Device* MatchDevice(const std::string& package, const std::string& driver, const std::string& name);
    // The instance and device a sub-index addresses; false when none.
    bool ResolveSubIndex(int32_t subIndex, bool wiring, int32_t& instance, int32_t& device);
    const std::vector<std::pair<std::string, int32_t>>& OemParameters(int32_t device);

    std::string m_strProjectFolder, m_strConnection;
    std::unique_ptr<Ruk_CDataServer> m_pServer;
    int32_t m_lRefProject = 0, m_lRefConfiguration = 0, m_lRefResource = 0, m_lRefTarget = 0;
    std::string m_strResourceName = "NoName";
    std::string m_strImportedName;
    int32_t m_nImportedNumber = 0;
    bool m_bImportedName = false;
    bool m_bResourceDeleted = false;
    std::string m_strDeletedConfiguration;
    std::vector<int32_t> m_LibraryRefs;
    std::vector<std::string> m_LibraryTexts;
    int32_t m_nDefineOrder = 0;
    bool m_bGlobalsRead = false;
    std::vector<std::pair<std::string, int32_t>> m_Globals;
    // Look-ups of one import, each list read once.
    bool m_bPousRead = false, m_bOtherPousRead = false, m_bGroupsRead = false, m_bTypesRead = false;
    std::map<std::string, int32_t> m_Pous, m_PousNoCase, m_OtherPous, m_Groups, m_Types;
    // The current target's devices, read once per target.
    int32_t m_lDevicesTarget = -1;
    std::vector<Device> m_Devices;
    // The indexes of the current resource's device instances.
    int32_t m_lIndexesResource = -1;
    std::set<int32_t> m_UsedIndexes;
    // The current device instance; for a complex device its parts.
    int32_t m_lRefDevice = 0, m_lRefInstance = 0;
    bool m_bDeviceSimple = true;
    std::vector<int32_t> m_PartOrders, m_PartInstances, m_PartDevices;
    // Channel order to channel variable, per instance.
    std::map<int32_t, std::map<int32_t, int32_t>> m_Channels;
    // The OEM parameters of each device met: name and format.
    std::map<int32_t, std::vector<std::pair<std::string, int32_t>>> m_OemParameters;
    int32_t m_lConversionsTarget = -1;
    std::set<std::string> m_Conversions;
    std::unique_ptr<Jal_CBindingKeeper> m_pBindings;
    Jal_TraceFn m_pTrace;
    std::FILE* m_pTraceFile;
};
