#pragma once
// The I/O compiler of a resource (dioCIOCompiler): the drivers, simple and
// complex devices, their OEM parameters and their channels wired to
// variables, numbered, checked, laid out and written as the I/O
// configuration data file "\IO".
//
// Takes: the target's sizes and alignments (dioCTargetParameters) and its
// memory model; the device instances, OEM parameters and channels the build
// registers (see DIO_IoLoading.h for the project database); the compiler's
// symbols of the channel variables. Leaves: the device model with its
// running device numbers, device types and twins; the channel check's code;
// the layout of the tables __DEFIO, __DEFIO_DRV, __DEFIO_CPXDVC,
// __DEFIO_SPLDVC and __DEFIO_CHAN; the data file, written whole or not at
// all; the devices and channels for the on-line change manager.
//
// The file declares its channel variables in named symbol tables; it writes
// them with the tagged record writer (dri_Crwof) directly, through
// dioCIoSymbolTables below.
#include "toolchain/config/DDC_OemParameter.h"
#include "toolchain/core/Gclb_Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class cls_gclb0ctx;
class cls_gclb0smb;
class cls_gclb0tsy;
class DDC_CDataFile;
class DDM_CMemoryModel;
class dri_Crwof;
class dioCDriver;
class dioCDevice;
class dioCComplexDevice;
class dioCSimpleDevice;
class dioCDeviceType;
class dioCDeviceSubType;

// Codes of the registration and of the channel check.
enum : int32_t {
    DIO_OK = 0,
    DIO_OEM_NUMBER_TWICE = 1,   // an OEM parameter number used twice in a device
    DIO_OEM_STRING_CUT = 2,     // an OEM string value cut to 15 characters
    DIO_ARRAY_TOO_LONG = 3,     // an array variable longer than the channels left
    DIO_LEVEL2_TAKEN = 4,       // a level-2 position taken twice; or an array of several dimensions
    DIO_OEM_VALUE_REFUSED = 5,  // an OEM value that does not pass its format's check
    DIO_CHANNEL_COVERED = 6,    // a channel covered by an array variable is used
};

// What AddChannel answers.
enum : int32_t {
    DIO_CHANNEL_ZERO_DIVISOR = 0,  // kept in its device; the divisor that counts is 0
    DIO_CHANNEL_ADDED = 1,
    DIO_CHANNEL_OUTSIDE = 2,  // refused: no channel number, or one outside the device's channels
    DIO_CHANNEL_TWICE = 3,    // refused: the channel number is taken in the device
    DIO_CHANNEL_NO_DEVICE = 4,  // refused: no simple device of that instance
};

// Built-in variable type codes of the rows.
enum : int32_t {
    DIO_TYPE_BOOL = 1, DIO_TYPE_SINT = 2, DIO_TYPE_DINT = 3, DIO_TYPE_REAL = 4, DIO_TYPE_TIME = 5,
    DIO_TYPE_STRING = 6,
};

// The target's sizes (address units) and alignments, and the project's type
// references that decide a channel's conversion code.
struct dioCTargetParameters {
    int32_t s16 = 2, s32 = 4, s64 = 8, s8 = 1, sa = 2;
    int32_t a8 = 1, a16 = 2, a32 = 4, a64 = 4, aa = 2;
    int32_t quantum = 1;      // pad records per address unit of a gap (0 or less counts as 1)
    int32_t alignNumber = 4;  // alignment of every table
    int32_t refUSINT = -1, refINT = -1, refUINT = -1, refUDINT = -1, refLINT = -1, refULINT = -1,
            refDATE = -1, refLREAL = -1;
};

// One I/O symbol row of a device instance.
struct dioCChannelRow {
    std::string variableName;
    std::string address;  // "%IX3.5": the channel number follows the last "."
    int32_t multiplier = 1, divisor = 1, offset = 0;
    int32_t conversionFunction = 0;
    int32_t variableType = 0;
    std::string tableName;  // owning program, empty for a variable of the resource
    int32_t mappingKind = 1;  // 1 input, 2 output, 3 internal
    float realMultiplier = 1.0f, realDivisor = 1.0f, realOffset = 0.0f;
    int32_t rowKind = 0;  // 4 for a channel's own variable (not used)
    int32_t order = 0;
};

class dioCChannel {
public:
    std::string m_strTableName;     // upper case
    std::string m_strVariableName;  // upper case
    std::string m_strAddress;
    int32_t m_lNumber = 0;
    int32_t m_lOrder = 0;
    int32_t m_lVariableType = 0;
    int32_t m_lMappingKind = 1;
    int32_t m_lMultiplier = 0, m_lDivisor = 0, m_lOffset = 0;
    float m_fMultiplier = 0, m_fDivisor = 0, m_fOffset = 0;
    int32_t m_lConversionFunction = 0;
    uint8_t m_ucConversion = 0;
    bool m_bUsed = false;
    bool m_bReal = false;  // a REAL or LREAL variable: the real gains are written

    // Kept at resolution.
    bool m_bResolved = false;
    uint32_t m_ulDescriptor = 0;
    int32_t m_lArrayTableRef = -1;
    int32_t m_lUserAddress = 0;
    int32_t m_lAddress = 0;
    int32_t m_lVariableSize = 0;
    bool m_bHasValue = false;
    std::string m_strValue;
    int32_t m_lElements = 1;
    int32_t m_lDimensions = 0;
    int32_t m_lStringLength = 0;

    int32_t m_lSymbolNumber = -1;
    int32_t m_lTwinNumber = -1;
    int32_t m_lSize = 0;

    std::string TwinName() const { return "__PHY_" + m_strVariableName; }
    // Keeps what the file and the check need of the variable's symbol.
    void Resolve(const cls_gclb0smb& symbol);
};

class dioCDevice {
public:
    virtual ~dioCDevice() = default;

    virtual bool IsComplex() const = 0;
    virtual std::string OwnName() const = 0;

    // 0, DIO_OEM_NUMBER_TWICE (the first of the number stays),
    // DIO_OEM_STRING_CUT, or DIO_OEM_VALUE_REFUSED (with `checkError`, the
    // OEM check's number).
    int32_t AddOemParameter(const DopCOemDefinition& definition, const std::string& value,
                            const DopCOemSizes& sizes, int32_t& checkError);
    // The parameters by number, without gaps.
    const std::vector<DopCOemParameter*>& OemParameters() const { return m_oemArray; }
    void CompactOem();
    int32_t OemBlockSize() const;
    std::string OemCrc() const;
    bool SameOemValues(const dioCDevice& other) const;

    // The offsets written for the device: its name twin's and OEM twin's.
    int32_t WrittenNameOffset() const { return m_pNameTwin ? m_pNameTwin->WrittenNameOffset() : m_lNameOffset; }
    int32_t WrittenOemOffset() const { return m_pOemTwin ? m_pOemTwin->WrittenOemOffset() : m_lOemOffset; }

    std::string m_strKey;
    std::string m_strName;
    int32_t m_lLevel1 = 0;
    int32_t m_lVirtual = 0;
    int32_t m_lInstance = 0;
    int32_t m_lNameOffset = 0;
    int32_t m_lOemOffset = 0;
    int32_t m_lOemPad = 0;
    dioCDevice* m_pNameTwin = nullptr;
    dioCDevice* m_pOemTwin = nullptr;
    dioCDeviceType* m_pType = nullptr;
    int32_t m_lDeviceNumber = 0;
    int32_t m_lIndex = -1;
    int32_t m_lDriverIndex = -1;
    dioCDriver* m_pDriver = nullptr;

protected:
    DopCOemList m_oem;
    std::map<int32_t, DopCOemParameter*> m_oemByNumber;
    std::vector<DopCOemParameter*> m_oemArray;
};

class dioCSimpleDevice : public dioCDevice {
public:
    bool IsComplex() const override { return false; }
    std::string OwnName() const override { return m_strName; }
    bool IsOutput() const { return m_ucDirection != 1; }
    // The channels by number.
    const std::map<int32_t, dioCChannel*>& Channels() const { return m_byNumber; }
    const dioCChannel* FirstChannel() const { return m_byNumber.empty() ? nullptr : m_byNumber.begin()->second; }
    int32_t ChannelCount() const { return static_cast<int32_t>(m_byNumber.size()); }

    int32_t m_lLevel2 = 0;
    uint8_t m_ucDirection = 1;
    uint8_t m_ucInComplex = 0;
    int32_t m_lCapacity = 0;  // the channels the instance has, numbered from 0
    std::string m_strDefaultType;
    dioCDeviceSubType* m_pSubType = nullptr;
    dioCComplexDevice* m_pComplex = nullptr;
    std::vector<std::unique_ptr<dioCChannel>> m_channels;
    std::map<int32_t, dioCChannel*> m_byNumber;
};

class dioCComplexDevice : public dioCDevice {
public:
    bool IsComplex() const override { return true; }
    std::string OwnName() const override { return m_strName; }
    // DIO_LEVEL2_TAKEN when the position was taken (the later device takes
    // the slot).
    int32_t AddLevel2(dioCSimpleDevice* device);
    // The level-2 devices by level-2 position.
    const std::map<int32_t, dioCSimpleDevice*>& Level2() const { return m_byLevel2; }

    std::vector<dioCSimpleDevice*> m_level2List;
    std::map<int32_t, dioCSimpleDevice*> m_byLevel2;
};

// A simple device itself, or the level-2 devices of a complex device in
// level-2 order.
std::vector<dioCSimpleDevice*> DIO_SimpleDevicesOf(dioCDevice* device);

class dioCDriver {
public:
    dioCComplexDevice* AddComplexDevice(std::unique_ptr<dioCComplexDevice> device);
    dioCSimpleDevice* AddSimpleDevice(std::unique_ptr<dioCSimpleDevice> device);
    // Places a level-2 device: with its complex device when that is
    // registered, else in the waiting list. DIO_LEVEL2_TAKEN or 0.
    int32_t AttachLevel2(dioCSimpleDevice* device);
    // Hands the waiting devices to their complex devices: DIO_LEVEL2_TAKEN
    // (with that complex device's key) or 0.
    int32_t AttachWaiting(std::string& complexKey);
    bool HoldsPosition(int32_t level1) const { return m_byLevel1.count(level1) != 0; }
    int32_t LowestPosition() const { return m_byLevel1.empty() ? 0 : m_byLevel1.begin()->first; }
    // The level-1 devices by level-1 position.
    const std::map<int32_t, dioCDevice*>& Devices() const { return m_byLevel1; }

    std::string m_strKey;
    std::string m_strPackage;
    std::string m_strDriver;
    std::vector<std::unique_ptr<dioCDevice>> m_devices;
    std::map<int32_t, dioCDevice*> m_byLevel1;
    std::vector<dioCSimpleDevice*> m_waiting;
    int32_t m_lComplexCount = 0;
    int32_t m_lSimpleCount = 0;
    bool m_bVirtual = false;
    int32_t m_lIndex = 0;
    int32_t m_lNameOffset = 0;
    int32_t m_lListOffset = 0;
};

class dioCDeviceSubType {
public:
    std::string m_strDeviceName;
    std::string m_strDefaultType;
    bool m_bInput = true;
    bool m_bInComplex = false;
    int32_t m_lLevel2 = 0;
    int32_t m_lIndex = 0;
};

class dioCDeviceType {
public:
    std::string m_strPackage;
    std::string m_strDriver;
    bool m_bComplex = false;
    std::string m_strComplexName;
    int32_t m_lIndex = 0;
    std::vector<std::unique_ptr<dioCDeviceSubType>> m_subTypes;
};

// The symbol tables of the channel variables: the unnamed table of the
// resource's variables (index 0) and one named table per program.
class dioCIoSymbolTables {
public:
    explicit dioCIoSymbolTables(const gclb::TargetLayout* layout);
    ~dioCIoSymbolTables();

    cls_gclb0tsy* GetOrCreateTable(const std::string& name);
    // The index of a named table (from 1); -1 when there is none.
    int32_t FindTable(const std::string& name) const;
    // The number of the variable in the table of `tableName`: that of the
    // symbol of the name already there, or of a new one.
    int32_t DeclareSymbol(const std::string& tableName, const std::string& name, int32_t typeNumber, int32_t size,
                          uint32_t descriptor, int32_t arrayTableRef, int32_t userAddress, const std::string* value);
    void WriteSymbTables(dri_Crwof& writer) const;
    // A reference to a variable: the table index record for a named table,
    // then the symbol reference.
    void PutVarRef(dri_Crwof& writer, int32_t number, const std::string& tableName) const;

private:
    const gclb::TargetLayout* m_pLayout;
    std::vector<std::unique_ptr<cls_gclb0tsy>> m_tables;
    std::vector<std::string> m_names;
    std::unordered_map<std::string, int32_t> m_byName;  // the index of each named table
};

// What the on-line change manager of the I/O configuration is given.
class dioCOnLineChangeFeed {
public:
    virtual ~dioCOnLineChangeFeed() = default;
    virtual void AddComplexDevice(int32_t level1, int32_t isVirtual, const std::string& name, const std::string& crc,
                                  const std::string& package, const std::string& driver, int32_t driverIndex) = 0;
    virtual void AddSimpleDevice(int32_t level1, int32_t level2Index, int32_t isVirtual, const std::string& name,
                                 const std::string& crc, const std::string& package, const std::string& driver,
                                 int32_t driverIndex, int32_t complexIndex) = 0;
    virtual void AddChannelCount(int32_t channels, int32_t driverIndex, int32_t complexIndex,
                                 int32_t simpleIndex) = 0;
    virtual void AddChannel(const std::string& gains, const std::string& offset, int32_t converted,
                            int32_t conversionFunction, int32_t order, const std::string& variable) = 0;
};

class dioCIOCompiler {
public:
    dioCIOCompiler();
    virtual ~dioCIOCompiler();
    dioCIOCompiler(const dioCIOCompiler&) = delete;
    dioCIOCompiler& operator=(const dioCIOCompiler&) = delete;

    void SetContext(cls_gclb0ctx* ctx) { m_pCtx = ctx; }
    void SetTargetParameters(const dioCTargetParameters& target);
    void SetMemoryModel(const DDM_CMemoryModel& model);
    void SetListing(bool on) { m_bListing = on; }
    void SetProgramName(const std::string& name);
    void SetOnLineChange(dioCOnLineChangeFeed* feed) { m_pFeed = feed; }

    // Registration. The key of a driver is its package name followed by its
    // driver name; of a device, the package, driver and device names.
    dioCDriver* FindOrAddDriver(const std::string& package, const std::string& driver);
    dioCComplexDevice* AddComplexDevice(dioCDriver* driver, const std::string& name, int32_t level1,
                                        int32_t isVirtual, int32_t instance);
    dioCSimpleDevice* AddSimpleDevice(dioCDriver* driver, const std::string& name, int32_t level1,
                                      int32_t isVirtual, int32_t instance, int32_t direction,
                                      const std::string& defaultType, int32_t channels);
    // A device of the complex device at `level1` (whose key is `complexKey`).
    // DIO_LEVEL2_TAKEN or 0.
    int32_t AddLevel2Device(const std::string& complexKey, const std::string& name, int32_t level1,
                            int32_t level2, int32_t isVirtual, int32_t instance, int32_t direction,
                            const std::string& defaultType, int32_t channels, dioCSimpleDevice*& device);
    // An OEM parameter of a device, sized for the target (see
    // dioCDevice::AddOemParameter).
    int32_t AddOemParameter(dioCDevice& device, const DopCOemDefinition& definition, const std::string& value,
                            int32_t& checkError) const {
        return device.AddOemParameter(definition, value, m_oemSizes, checkError);
    }
    dioCDriver* FindDriverByPosition(int32_t level1) const;
    dioCDevice* DeviceOfInstance(int32_t instance) const;

    // DIO_LEVEL2_TAKEN with the complex device's key, or 0.
    int32_t AttachPendingLevel2(std::string& complexKey);
    void FindTwins();
    void CountDevices();
    void BuildDeviceTypes();

    // The simple devices in order of instance reference.
    std::vector<dioCSimpleDevice*> SimpleDevicesByInstance() const;
    int32_t AddChannel(int32_t instance, const dioCChannelRow& row);

    void ResolveProgramChannels(const cls_gclb0tsy& symbols);
    void ResolveChannels(const cls_gclb0tsy& symbols);
    // 0, or DIO_ARRAY_TOO_LONG, DIO_LEVEL2_TAKEN (several dimensions) or
    // DIO_CHANNEL_COVERED with the device key and the variable name (the
    // covered channel's address text for the last).
    int32_t CheckChannels(const cls_gclb0tsy* symbols, std::string& device, std::string& variable);

    void ComputeLayout();
    // 0 written; 1 when the file cannot be created or written whole, or a
    // value cannot be written (reported with the path).
    int32_t FileGeneration(const std::string& path);
    void FeedOnLineChange();

    // What the layout and the numbering give.
    int32_t GetDrvAddress() const { return m_lDrvAddress; }
    int32_t GetCpxAddress() const { return m_lCpxAddress; }
    int32_t GetSplAddress() const { return m_lSplAddress; }
    int32_t GetChanAddress() const { return m_lChanAddress; }
    int32_t GetEndAddress() const { return m_lEndAddress; }
    int32_t GetComplexCount() const { return m_lComplexCount; }
    int32_t GetSimpleCount() const { return m_lSimpleCount; }
    int32_t GetChannelCount() const { return m_lChannelCount; }
    int32_t GetLevel1Count() const { return m_lLevel1Count; }
    const std::map<int32_t, dioCDriver*>& DriverArray() const { return m_driverArray; }
    const std::map<int32_t, dioCDevice*>& Level1() const { return m_level1; }
    const std::vector<std::unique_ptr<dioCDeviceType>>& DeviceTypes() const { return m_types; }
    // The simple devices in level-1 order, those of a complex device in
    // level-2 order.
    std::vector<dioCSimpleDevice*> SimpleDevicesInOrder() const;

private:
    uint8_t ConversionCode(int32_t type) const;
    bool IsRealType(int32_t type) const;
    void ResolveChannel(dioCChannel& channel, const cls_gclb0tsy& symbols) const;
    int32_t CheckDevice(dioCSimpleDevice& device, const cls_gclb0tsy* symbols, std::string& variable);
    void LayoutEmpty();
    void SetEntryAlignments();
    void LayoutDrivers();
    int32_t LayoutOemBlock(dioCDevice& device, int32_t o) const;
    void DeclareSymbols();
    void WritePadRun(dri_Crwof& w, int32_t gap) const;
    bool WriteOemBlock(dri_Crwof& w, const dioCDevice& device) const;
    void WriteLinks(dri_Crwof& w, bool twins) const;
    void WriteChannelRef(dri_Crwof& w, const dioCChannel& channel, bool twin) const;
    bool WriteTables(dri_Crwof& w) const;
    void WriteTexts(dri_Crwof& w) const;

    cls_gclb0ctx* m_pCtx = nullptr;
    dioCTargetParameters m_target;
    DopCOemSizes m_oemSizes;
    gclb::TargetLayout m_layout;
    bool m_b32BitAddresses = false;
    bool m_bStrictAlign = false;
    uint16_t m_usAddressMode = 1;
    int32_t m_lEDrv = 2, m_lEL1 = 2, m_lECpx = 2, m_lESpl = 2, m_lEChan = 4;
    bool m_bListing = false;
    std::string m_strProgram;
    dioCOnLineChangeFeed* m_pFeed = nullptr;

    std::vector<std::unique_ptr<dioCDriver>> m_drivers;
    std::unordered_map<std::string, dioCDriver*> m_driverByKey;
    std::unordered_map<const dioCDriver*, size_t> m_driverOrder;  // index in m_drivers
    // Per level-1 position, the index in m_drivers of the first driver that
    // holds a device there.
    std::unordered_map<int32_t, size_t> m_positionOwner;
    void NotePosition(const dioCDriver* driver, int32_t level1);
    std::map<int32_t, dioCDriver*> m_driverArray;
    std::map<int32_t, dioCDevice*> m_level1;
    std::map<int32_t, dioCDevice*> m_byInstance;
    std::vector<dioCSimpleDevice*> m_pending;
    std::vector<std::unique_ptr<dioCSimpleDevice>> m_level2Owned;
    std::vector<std::unique_ptr<dioCDeviceType>> m_types;
    std::vector<dioCChannel*> m_programChannels;
    std::unique_ptr<dioCIoSymbolTables> m_symbols;

    int32_t m_lComplexCount = 0, m_lSimpleCount = 0, m_lChannelCount = 0, m_lVirtualDrivers = 0,
            m_lLevel1Count = 0, m_lInputCount = 0, m_lOutputCount = 0;

    // Layout.
    int32_t m_lDrvAddress = 0, m_lCpxAddress = 0, m_lSplAddress = 0, m_lChanAddress = 0, m_lEndAddress = 0;
    int32_t m_lHead = 0;
    int32_t m_lPDrvHead = 0, m_lPDrv = 0, m_lPNames = 0, m_lPL1 = 0, m_lPCpxHead = 0, m_lPCpx = 0, m_lPSplHead = 0,
            m_lPSpl = 0, m_lPChanHead = 0, m_lPChan = 0, m_lChanHead = 0;
};
