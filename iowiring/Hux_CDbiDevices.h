#pragma once
// Hux_CDbiDevices: the in-memory model of the I/O devices of one resource:
// the devices its target offers, the device instances the resource uses
// with their channels, OEM parameter values and wired variables, and the
// references of project, configuration, target and resource. The model reads
// the project database through the data server; edits are made in memory and
// written by Save, which replays the edit journal of the wiring window.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/recordsets/base/Ruk_Object.h"
#include "iowiring/Hux_CUndoAction.h"

class Ruk_CDataServer;
class Ruk_CQIOSymbolsAndSymbolsAndType;
class Ruk_CTInstanceOfDevice;
class Ruk_CTIOSymbols;
class Hux_CDbiDevices;

// Elementary type numbers of the data server (BOOL 1 .. LWORD 18).
enum Hux_EElementaryType : int32_t {
    HUX_TYPE_UNKNOWN = 0,
    HUX_TYPE_BOOL = 1,
    HUX_TYPE_DINT = 3,
    HUX_TYPE_REAL = 4,
    HUX_TYPE_TIME = 5,
    HUX_TYPE_STRING = 6,
    HUX_TYPE_LREAL = 14,
    HUX_TYPE_LAST = 18,
};

// Channel directions.
enum Hux_EDirection : int32_t {
    HUX_DIRECTION_INPUT = 1,
    HUX_DIRECTION_OUTPUT = 2,
};

// [RefDataType] of a definition type.
enum Hux_EDataKind : int32_t {
    HUX_DATA_ELEMENTARY = 1,
    HUX_DATA_ARRAY = 4,
    HUX_DATA_STRUCTURE = 5,
};

// [RefVarInstance] of a symbol: a declared variable, or the placeholder the
// database gives a free channel.
inline constexpr int32_t HUX_VAR_DECLARED = 1;
inline constexpr int32_t HUX_VAR_PLACEHOLDER = 4;
// [RefScope] of a variable local to a program.
inline constexpr int32_t HUX_SCOPE_LOCAL = 2;
// [RefAccess] of an OEM parameter the user never sees.
inline constexpr int32_t HUX_ACCESS_HIDDEN = 2;

// The size letter of a direct address for an elementary type number ('U'
// for any other number).
char Hux_SizeLetter(int32_t elementaryType);

// One OEM parameter definition of a device.
class Hux_COemParameter {
public:
    virtual ~Hux_COemParameter() = default;
    std::string Name;
    int32_t RefOemParameter = 0;
    std::string Default;
    std::string SingleTextLine;
    int32_t RefAccess = 0;
    int32_t RefFormat = 0;
};

// One OEM parameter value of a device instance.
class Hux_COemParameterValue : public Hux_COemParameter {
public:
    int32_t RefInstance = 0;
    std::string Value;
};

// A device of the target's catalogue, and the base of a device instance.
class Hux_CDevice {
public:
    virtual ~Hux_CDevice() = default;

    // PackageName ": " DriverName ": " Name.
    std::string ShortLabel() const;
    // The short label followed by "(* " SingleTextLine "*) ".
    std::string LongLabel() const;

    std::string Comment;
    std::string Help;
    int32_t IsSimple = 1;
    int32_t IsHidden = 0;
    int32_t ComplexOption = 1;
    // The simple devices of a complex device: Hux_CDevice in the catalogue,
    // Hux_CDeviceInstance in an instance.
    std::vector<std::unique_ptr<Hux_CDevice>> Parts;
    std::vector<std::unique_ptr<Hux_COemParameter>> OemParameters;
    int32_t RefDevice = 0;
    std::string SingleTextLine;
    std::string Name;
    std::string DriverName;
    std::string PackageName;
    int32_t NbMinChannel = 0;
    int32_t NbMaxChannel = 0;
    int32_t RefDirection = 0;
    int32_t RefDefType = 0;
    // Top-level instance: its order; part: its position among the parts.
    int32_t Order = -1;
    std::string Label;
};

// One channel of a device instance.
class Hux_CChannel {
public:
    std::string SpyAddressName;
    std::string SpyVariableName;
    // The symbol the channel's I/O symbol row points to: the placeholder of
    // a free channel, the wired variable otherwise.
    int32_t RefSymbols = 0;
    int32_t Number = 0;
    std::string Address;
    int32_t RefDirection = 0;
    int32_t RefDefType = 0;
    int32_t RefConvFunction = 0;
    std::string ConversionName;
    float Offsetf = 0.0f;
    float Gainbf = 1.0f;
    float Gainaf = 1.0f;
    int32_t Offset = 0;
    int32_t Gainb = 1;
    int32_t Gaina = 1;
    // -1 for a free channel.
    int32_t RefWiredVariable = -1;
    // "name", or "name@program" for a variable local to a program.
    std::string VariableName;
    std::string VariableText;
    std::string VariableAlias;
    int32_t IsArray = 0;
    int32_t DimEnd = 0;
    int32_t DimStart = 0;
    int32_t IsStructure = 0;
    int32_t PhysicalOrder = 0;
    std::string DisplayName;
};

// A device placed in the resource.
class Hux_CDeviceInstance : public Hux_CDevice {
public:
    void SetTexts(const std::string& package, const std::string& driver, const std::string& name,
                  const std::string& text);
    void SetLimits(int32_t minimum, int32_t maximum, int32_t count);
    // "%", I or Q, the size letter, the index, "." and, for a part, its
    // position and ".".
    std::string GetAddressPrefix() const;
    // Appends `count` channels numbered from 0 with their direct addresses.
    void CreateChannels(int32_t count, int32_t isStructure);
    // Appends the channels numbered `first` to `end` - 1.
    void AppendChannels(int32_t first, int32_t end, int32_t isStructure);
    // The part at `position` (its Order), or null.
    Hux_CDeviceInstance* FindPart(int32_t position) const;
    // The first channel numbered `number`, or null.
    Hux_CChannel* FindChannel(int32_t number) const;
    // A copy for the journal's instance lists: the device's texts and
    // numbers, the index, the channel count, the database reference and the
    // order; no channels, parts or values.
    std::unique_ptr<Hux_CDeviceInstance> Snapshot() const;

    int32_t Virtual = 0;
    int32_t Index = 0;
    std::string DisplayLabel;
    std::vector<std::unique_ptr<Hux_CChannel>> Channels;
    std::vector<std::unique_ptr<Hux_COemParameterValue>> OemValues;
    int32_t NbOfChannels = 0;
    int32_t RefInstance = -1;
    Hux_CDbiDevices* Owner = nullptr;
    int32_t StoredOrder = 0;
};

// A variable of the resource that no channel holds.
class Hux_CUnwiredVariable {
public:
    int32_t RefSymbols = 0;
    std::string Name;
    std::string PouName;
    int32_t RefDefType = 0;
    std::string Alias;
    std::string SingleTextLine;
    int32_t RefDirection = 0;
    int32_t IsArray = 0;
    int32_t DimStart = 0;
    int32_t DimEnd = 0;
};

// A channel that holds a variable of its own inside the element range of an
// array wired before it. Display naming reports it; the wiring window asks
// the user and journals the unwiring.
struct Hux_CWiringConflict {
    Hux_CDeviceInstance* Instance = nullptr;  // the instance or part holding the channel
    Hux_CChannel* Channel = nullptr;
};

using Hux_InstanceList = std::vector<std::unique_ptr<Hux_CDeviceInstance>>;

class Hux_CDbiDevices {
public:
    Hux_CDbiDevices();
    virtual ~Hux_CDbiDevices();
    Hux_CDbiDevices(const Hux_CDbiDevices&) = delete;
    Hux_CDbiDevices& operator=(const Hux_CDbiDevices&) = delete;

    // --- binding and references ----------------------------------------
    void PutDataServer(Ruk_CDataServer* server);
    void PutResPath(const std::string& path) { m_strResPath = path; }
    void PutPrjPath(const std::string& path) { m_strPrjPath = path; }
    void PutUserName(const std::string& name) { m_strUserName = name; }
    void PutConfResName(const std::string& project, const std::string& configuration,
                        const std::string& resource);
    void UpdateRef();

    std::string GetPrjPath() const { return m_strPrjPath; }
    std::string GetResPath() const { return m_strResPath; }
    std::string GetProjectName() const { return m_strProjectName; }
    std::string GetConfigName() const { return m_strConfigName; }
    std::string GetResourceName() const { return m_strResourceName; }
    std::string GetProjectDesc() const { return m_strProjectDesc; }
    std::string GetResourceDesc() const { return m_strResourceDesc; }
    std::string GetTargetName();
    int32_t GetResourceNb() const { return m_lResourceNb; }
    int32_t GetRefPrj() const { return m_lRefProject; }
    int32_t GetRefConf() const { return m_lRefConfiguration; }
    int32_t GetRefResource() const { return m_lRefResource; }
    int32_t GetRefTarget() const { return m_lRefTarget; }
    Ruk_CDataServer* GetDataServer() const { return m_pDataServer; }

    // --- loading -------------------------------------------------------
    void UpdateDeviceForTarget();
    void InitInstOfDeviceForResource();
    void InitUnwireVariable();
    void RemoveListForChangeRes();

    // --- queries on instances ------------------------------------------
    Hux_CDeviceInstance* FindInstWithIndex(int32_t index) const;
    int32_t GetMaxIndexDevice();
    int IsFreeIndexDevice(int32_t index) const;
    const std::vector<Hux_CDeviceInstance*>& GetListOfSimpleDevices() const { return AllInstances; }
    // Registers an instance made by the editor (and its parts) among all
    // instances, and forgets one that the editor destroys.
    void RegisterInstance(Hux_CDeviceInstance* instance);
    void ForgetInstance(Hux_CDeviceInstance* instance);

    // --- types and names -----------------------------------------------
    int GetListType();
    int32_t ConvertToDefinedRefDefType(int32_t refDefType) const;
    int IsSimpleType(int32_t refDefType) const;
    int IsStructType(int32_t refDefType) const;
    // Whether the type list holds a record of the type.
    int IsKnownType(int32_t refDefType) const { return _FindType(refDefType) != nullptr; }
    int IsArrayType(int32_t refDefType, int32_t& elementType) const;
    int GetDimensionForArray(int32_t refDefType, int32_t& start, int32_t& end);
    std::string GetStringType(int32_t refDefType) const;
    static std::string GetStringDirection(int32_t direction);
    std::string FindFirstFieldOfStructureData(int32_t refSymbol);
    // The name shown for the channel holding `refSymbol`; empty when no
    // loaded channel holds it. Never writes the database: a channel that
    // holds a variable of its own inside an array's element range is listed
    // in `Conflicts` and sets `AutoUnwired`.
    std::string GetIOVarDisplayName(int32_t refSymbol);
    int GetConversionForTypeDirectionAndTarget(int32_t refDefType, int32_t direction);
    // Computes the display names of every channel of an instance (or part)
    // again, with its conflicts.
    void RefreshDisplayNames(Hux_CDeviceInstance& instance);

    // --- configuration and resource lists --------------------------------
    int GetListOfConfig(std::vector<std::string>& list);
    int GetListOfResourceForConfig(const std::string& configuration, std::vector<std::string>& list);

    // --- saving ----------------------------------------------------------
    // Replays the journal against the project database in one transaction,
    // renumbers the device order when devices were added or deleted, calls
    // the user hook and updates the resource's modification date. On
    // success the journal and the used snapshots are destroyed and the
    // result is 1; on a failure nothing is written, the journal, the
    // snapshots and the model stay as they were, the failure is shown and
    // the result is 0.
    int Save(Hux_InstanceList& added, Hux_InstanceList& deleted, Hux_Journal& journal);

    // --- members -----------------------------------------------------------
    Ruk_CObList Types;
    std::vector<std::unique_ptr<Hux_CDevice>> Catalogue;
    Hux_InstanceList Instances;
    std::vector<std::unique_ptr<Hux_CUnwiredVariable>> UnwiredVariables;
    Ruk_CObList Conversions;
    int32_t AutoUnwired = 0;
    std::vector<Hux_CWiringConflict> Conflicts;
    int32_t MaxIndex = 0;
    std::vector<Hux_CDeviceInstance*> AllInstances;
    std::vector<int32_t> NamedInstances;
    std::unordered_map<int32_t, int32_t> ElementaryTypes;

private:
    class SaveRun;
    friend class SaveRun;

    void _LoadElemDataRefTypes();
    void _GetRefOfPrj();
    void _GetRefOfConfAndTarget();
    void _GetRefOfResource();
    void _GetTargetName();
    static bool _IsSameName(const std::string& a, const std::string& b);
    int _IsLockedByUser(const std::string& userName) const;
    void _LoadOemValues(Hux_CDeviceInstance& instance);
    void _LoadChannels(Hux_CDeviceInstance& instance);
    void _FillChannelVariable(Hux_CChannel& channel, const Ruk_CQIOSymbolsAndSymbolsAndType& row);
    std::string _ProgramName(int32_t refPou);
    void _SortInstanceListWithCplx();
    void _FindHelpAndDescOfDevice(int32_t refDevice, std::string& help, std::string& comment) const;
    std::string _FindTypeDecomp(int32_t refDefType);
    const class Ruk_CTDefinitionType* _FindType(int32_t refDefType) const;

    std::string m_strPrjPath;
    std::string m_strProjectName;
    std::string m_strConfigName;
    std::string m_strResPath;
    std::string m_strResourceName;
    std::string m_strTargetName;
    std::string m_strResourceDesc;
    std::string m_strProjectDesc;
    std::string m_strUserName;
    int32_t m_lRefProject = -1;
    int32_t m_lRefTarget = -1;
    int32_t m_lRefConfiguration = -1;
    int32_t m_lRefResource = -1;
    int32_t m_lResourceNb = -1;
    Ruk_CDataServer* m_pDataServer = nullptr;
};
