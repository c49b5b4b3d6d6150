/*
 * Builds a tree of I/O drivers, devices and channels, then checks it and feeds it to the on-line
 * change. Drivers own the level-1 devices, the compiler owns the level-2 devices and simple
 * devices own their channels; the maps by position, instance and key hold plain pointers into
 * these. Devices may arrive in any order, so AttachPendingLevel2 has to run after the last one and
 * before FindTwins, BuildDeviceTypes and CheckChannels, which read the level-2 links. CountDevices
 * fills the driver array that ResolveChannels walks and numbers the drivers for FeedOnLineChange.
 * Problems come back as DIO_ codes, in most places with the element already stored.
 */
#include "toolchain/config/DIO_IoCompiler.h"

#include "toolchain/config/DDC_DataFile.h"
#include "toolchain/config/DDC_Messages.h"
#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/core/Gclb_Table.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"
#include "shared/checks/CRC_Accumulator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>

using namespace gclb;

namespace {

using plat::trace::Trace;

// The channel number of an address text: the decimal digits after its last
// "."; -1 when there are none or the number does not fit.
int32_t ChannelNumber(const std::string& address) {
    const size_t dot = address.rfind('.');
    // At most nine digits are taken: the largest such number, 999999999, still fits an int32_t, so
    // the sum below cannot overflow. Leading zeros count towards the nine.
    if (dot == std::string::npos || dot + 1 >= address.size() || address.size() - dot - 1 > 9) return -1;
    int32_t n = 0;
    for (size_t i = dot + 1; i < address.size(); ++i) {
        // The cast matters because isdigit is undefined for negative values, which a plain char
        // above 127 may have.
        if (!std::isdigit(static_cast<unsigned char>(address[i]))) return -1;
        n = n * 10 + (address[i] - '0');
    }
    return n;
}

std::string Number(int32_t v) { return std::to_string(v); }
// "%f" writes six decimals, so 2.5 becomes "2.500000". The longest finite float takes 47
// characters (sign, 39 digits, point, six decimals), well within the buffer.
std::string RealText(float v) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
    return text;
}

}  // namespace

// ---------------------------------------------------------------- channels

void dioCChannel::Resolve(const cls_gclb0smb& s) {
    // The flag makes ResolveChannel return early from now on, so the first symbol found for a
    // channel stays its source.
    m_bResolved = true;
    m_ulDescriptor = s.GetCode();
    m_lArrayTableRef = s.GetArrayTableRef();
    m_lUserAddress = s.GetUserAddress();
    m_lAddress = s.GetAddress();
    m_lVariableSize = s.GetSize();
    const std::string* value = s.get_valeur();
    m_bHasValue = value && !value->empty();
    m_strValue = m_bHasValue ? *value : std::string();
    m_lStringLength = s.GetLength();
    // A variable counts as an array when its own symbol is one or when the symbol of its type is
    // one; both give the dimensions and the element count.
    const cls_gclb0smb* array = s.GetObject() == OBJ_A ? &s : nullptr;
    if (!array && s.GetTypeSymbol() && s.GetTypeSymbol()->GetObject() == OBJ_A) array = s.GetTypeSymbol();
    m_lDimensions = array ? array->GetCount() : 0;
    // At least one element is kept, even for an array that reports none: CheckDevice divides by
    // this number and uses it to step forward.
    m_lElements = array ? std::max(array->GetElementCount(), 1) : 1;
    // A string keeps its size open here; CheckDevice sets it from the string length.
    if (m_lVariableType != DIO_TYPE_STRING) m_lSize = m_lVariableSize;
}

// ---------------------------------------------------------------- devices

int32_t dioCDevice::AddOemParameter(const DopCOemDefinition& definition, const std::string& value,
                                    const DopCOemSizes& sizes, int32_t& checkError) {
    // The parameter is stored in m_oem whatever the checks say. On a repeated number the map keeps
    // the first parameter, and that code outranks a cut or refused value; checkError still carries
    // the result of the value check.
    auto p = std::make_unique<DopCOemParameter>();
    checkError = p->SetFromDefinition(definition, value);
    p->ComputeStorage(sizes);
    p->ComputeAlignment(sizes);
    DopCOemParameter* raw = p.get();
    m_oem.push_back(std::move(p));
    if (!m_oemByNumber.emplace(definition.m_lNumber, raw).second) return DIO_OEM_NUMBER_TWICE;
    if (checkError == ddc_msg::OEM_STRING_CUT) return DIO_OEM_STRING_CUT;
    return checkError == 0 ? DIO_OK : DIO_OEM_VALUE_REFUSED;
}

// Rebuilds the flat list that OemBlockSize, OemCrc and SameOemValues read, so it has to run after
// the last AddOemParameter and before any of them. A parameter whose number was already taken is
// not in the map and so stays out of the list.
void dioCDevice::CompactOem() {
    m_oemArray.clear();
    for (const auto& [number, p] : m_oemByNumber) m_oemArray.push_back(p);
}

// Each parameter is placed at its own alignment behind the one before, and no padding follows the
// last. Sizes 1 and 4 with alignments 1 and 4 give 0 to 1, then 4 to 8, so the block takes 8.
int32_t dioCDevice::OemBlockSize() const {
    int32_t o = 0;
    for (const DopCOemParameter* p : m_oemArray) o = DDC_Align(o, p->m_lAlignment) + p->GetTableSize();
    return o;
}

// Only the values enter the checksum, in list order; a changed parameter name or alignment leaves
// it as it was.
std::string dioCDevice::OemCrc() const {
    std::string values;
    for (const DopCOemParameter* p : m_oemArray) values += p->m_strValue;
    return std::to_string(static_cast<long>(CRC_CAccumulator().AddString(values)));
}

// The test is one-sided: it asks whether this device's values begin the other's. Values 1, 2
// against 1, 2, 3 give true, the reverse gives false, and a device without parameters matches any
// other.
bool dioCDevice::SameOemValues(const dioCDevice& other) const {
    if (m_oemArray.size() > other.m_oemArray.size()) return false;
    for (size_t i = 0; i < m_oemArray.size(); ++i)
        if (m_oemArray[i]->m_strValue != other.m_oemArray[i]->m_strValue) return false;
    return true;
}

// The device is linked even when its position is taken: the list keeps both devices, the map only
// the later one, and the code tells the caller.
int32_t dioCComplexDevice::AddLevel2(dioCSimpleDevice* device) {
    device->m_pComplex = this;
    m_level2List.push_back(device);
    // Must be read before the assignment, which creates the map entry.
    const bool taken = m_byLevel2.count(device->m_lLevel2) != 0;
    m_byLevel2[device->m_lLevel2] = device;
    return taken ? DIO_LEVEL2_TAKEN : DIO_OK;
}

// A simple device stands for itself and a complex one for its level-2 devices, so callers can
// treat both kinds alike. The result does not own the devices.
std::vector<dioCSimpleDevice*> DIO_SimpleDevicesOf(dioCDevice* device) {
    std::vector<dioCSimpleDevice*> out;
    if (!device->IsComplex()) {
        out.push_back(static_cast<dioCSimpleDevice*>(device));
        return out;
    }
    for (const auto& [level2, l2] : static_cast<dioCComplexDevice*>(device)->Level2()) out.push_back(l2);
    return out;
}

// ---------------------------------------------------------------- drivers

dioCComplexDevice* dioCDriver::AddComplexDevice(std::unique_ptr<dioCComplexDevice> device) {
    // The plain pointer is taken before the move empties `device`. A second device at the same
    // position replaces the first in m_byLevel1, while m_devices keeps and owns both.
    dioCComplexDevice* raw = device.get();
    raw->m_pDriver = this;
    m_byLevel1[raw->m_lLevel1] = raw;
    m_devices.push_back(std::move(device));
    ++m_lComplexCount;
    return raw;
}

dioCSimpleDevice* dioCDriver::AddSimpleDevice(std::unique_ptr<dioCSimpleDevice> device) {
    dioCSimpleDevice* raw = device.get();
    raw->m_pDriver = this;
    m_byLevel1[raw->m_lLevel1] = raw;
    m_devices.push_back(std::move(device));
    ++m_lSimpleCount;
    return raw;
}

// The device is counted here, whether it finds its complex device or has to wait; AttachWaiting
// therefore does not count it again. Waiting is no error and returns DIO_OK.
int32_t dioCDriver::AttachLevel2(dioCSimpleDevice* device) {
    device->m_ucInComplex = 1;
    device->m_pDriver = this;
    ++m_lSimpleCount;
    auto it = m_byLevel1.find(device->m_lLevel1);
    if (it != m_byLevel1.end() && it->second->IsComplex())
        return static_cast<dioCComplexDevice*>(it->second)->AddLevel2(device);
    m_waiting.push_back(device);
    return DIO_OK;
}

// Tries the waiting devices again once more level-1 devices are known. A taken position does not
// stop the run: all devices are tried, and only the first failure sets the code and complexKey.
int32_t dioCDriver::AttachWaiting(std::string& complexKey) {
    int32_t code = DIO_OK;
    std::vector<dioCSimpleDevice*> left;
    for (dioCSimpleDevice* d : m_waiting) {
        auto it = m_byLevel1.find(d->m_lLevel1);
        if (it == m_byLevel1.end() || !it->second->IsComplex()) {
            left.push_back(d);
            continue;
        }
        const int32_t c = static_cast<dioCComplexDevice*>(it->second)->AddLevel2(d);
        if (code == DIO_OK && c != DIO_OK) {
            code = c;
            complexKey = it->second->m_strKey;
        }
    }
    for (dioCSimpleDevice* d : left) Trace("dioCDriver::AttachWaiting -> no complex device for " + d->m_strKey);
    // Devices still without a complex device stay in the list, so a later call can place them.
    m_waiting = left;
    return code;
}

// ---------------------------------------------------------------- compiler

dioCIOCompiler::dioCIOCompiler() : m_symbols(std::make_unique<dioCIoSymbolTables>(&m_layout)) {}
dioCIOCompiler::~dioCIOCompiler() = default;

void dioCIOCompiler::SetTargetParameters(const dioCTargetParameters& target) {
    m_target = target;
    // Keeps the quantum at 1 or more, whatever the target gives.
    if (m_target.quantum <= 0) m_target.quantum = 1;
    m_oemSizes.m_lSize16 = target.s16;
    m_oemSizes.m_lSize32 = target.s32;
    m_oemSizes.m_lSize8 = target.s8;
    m_oemSizes.m_lSize64 = target.s64;
    m_oemSizes.m_lAlign8 = target.a8;
    m_oemSizes.m_lAlign16 = target.a16;
    m_oemSizes.m_lAlign32 = target.a32;
    m_oemSizes.m_lAlign64 = target.a64;
    SetEntryAlignments();
    LayoutEmpty();
}

// An address size of 32 selects mode 2, and any other size, such as 16, selects mode 1.
void dioCIOCompiler::SetMemoryModel(const DDM_CMemoryModel& model) {
    m_b32BitAddresses = model.GetAddressSize() == 32;
    m_usAddressMode = m_b32BitAddresses ? 2 : 1;
    m_bStrictAlign = model.GetStrictAlign() != 0;
    SetEntryAlignments();
}

// Depends on both the target parameters and the memory model. Both setters call it, so the entry
// alignments come out the same whichever of them runs last.
void dioCIOCompiler::SetEntryAlignments() {
    if (m_bStrictAlign) {
        m_lEDrv = m_lEL1 = m_lECpx = m_lESpl = m_lEChan = m_target.alignNumber;
    } else {
        m_lEDrv = m_lEL1 = m_lECpx = m_target.a16;
        // The only entry alignment here that follows the address width: a32 with 32-bit addresses,
        // a16 otherwise.
        m_lESpl = m_b32BitAddresses ? m_target.a32 : m_target.a16;
        m_lEChan = m_target.a32;
    }
}

// AddChannel converts table names to upper case too, and ResolveProgramChannels compares the two
// exactly, so both sides need the same case.
void dioCIOCompiler::SetProgramName(const std::string& name) { m_strProgram = plat::text::ToUpperAscii(name); }

dioCDriver* dioCIOCompiler::FindOrAddDriver(const std::string& package, const std::string& driver) {
    const std::string key = package + driver;
    if (const auto known = m_driverByKey.find(key); known != m_driverByKey.end()) return known->second;
    auto d = std::make_unique<dioCDriver>();
    d->m_strKey = key;
    d->m_strPackage = package;
    d->m_strDriver = driver;
    m_driverByKey.emplace(key, d.get());
    // The size before the push is the index the new driver is about to get, 0 for the first.
    // NotePosition uses it to rank drivers by age.
    m_driverOrder.emplace(d.get(), m_drivers.size());
    m_drivers.push_back(std::move(d));
    return m_drivers.back().get();
}

// Remembers for a position the earliest-created driver with a level-1 device there. If driver 2
// notes position 5 and driver 0 follows, the owner becomes 0; a later note by driver 1 changes
// nothing.
void dioCIOCompiler::NotePosition(const dioCDriver* driver, int32_t level1) {
    const auto order = m_driverOrder.find(driver);
    if (order == m_driverOrder.end()) return;
    const size_t index = order->second;
    const auto [at, added] = m_positionOwner.try_emplace(level1, index);
    if (!added && index < at->second) at->second = index;
}

namespace {
// Fills what both kinds of device share. The key is the driver's key followed by the device name,
// which FindTwins later compares; the link to the driver is set when the driver takes the device
// over.
template <class Device>
std::unique_ptr<Device> NewDevice(const dioCDriver& driver, const std::string& name, int32_t level1,
                                  int32_t isVirtual, int32_t instance) {
    auto d = std::make_unique<Device>();
    d->m_strKey = driver.m_strKey + name;
    d->m_strName = name;
    d->m_lLevel1 = level1;
    d->m_lVirtual = isVirtual ? 1 : 0;
    d->m_lInstance = instance;
    return d;
}
}  // namespace

// The driver becomes the owner; the two maps only point to the device. When positions repeat,
// m_level1 holds the device added last, whereas NotePosition holds on to the earliest driver.
dioCComplexDevice* dioCIOCompiler::AddComplexDevice(dioCDriver* driver, const std::string& name, int32_t level1,
                                                    int32_t isVirtual, int32_t instance) {
    dioCComplexDevice* d =
        driver->AddComplexDevice(NewDevice<dioCComplexDevice>(*driver, name, level1, isVirtual, instance));
    NotePosition(driver, level1);
    m_level1[level1] = d;
    m_byInstance[instance] = d;
    return d;
}

dioCSimpleDevice* dioCIOCompiler::AddSimpleDevice(dioCDriver* driver, const std::string& name, int32_t level1,
                                                  int32_t isVirtual, int32_t instance, int32_t direction,
                                                  const std::string& defaultType, int32_t channels) {
    auto device = NewDevice<dioCSimpleDevice>(*driver, name, level1, isVirtual, instance);
    // Direction 1 is kept and any other value is stored as 2, so the field has just two states.
    device->m_ucDirection = static_cast<uint8_t>(direction == 1 ? 1 : 2);
    device->m_strDefaultType = defaultType;
    device->m_lCapacity = channels;
    dioCSimpleDevice* d = driver->AddSimpleDevice(std::move(device));
    NotePosition(driver, level1);
    m_level1[level1] = d;
    m_byInstance[instance] = d;
    return d;
}

// The device is owned by m_level2Owned and known by its instance at once, so AddChannel can use it
// before its complex device exists. The returned code concerns the attachment only; `device` is
// set in either case.
int32_t dioCIOCompiler::AddLevel2Device(const std::string& complexKey, const std::string& name, int32_t level1,
                                        int32_t level2, int32_t isVirtual, int32_t instance, int32_t direction,
                                        const std::string& defaultType, int32_t channels,
                                        dioCSimpleDevice*& device) {
    auto d = std::make_unique<dioCSimpleDevice>();
    d->m_strKey = complexKey + name;
    d->m_strName = name;
    d->m_lLevel1 = level1;
    d->m_lLevel2 = level2;
    d->m_lVirtual = isVirtual ? 1 : 0;
    d->m_lInstance = instance;
    d->m_ucDirection = static_cast<uint8_t>(direction == 1 ? 1 : 2);
    d->m_ucInComplex = 1;
    d->m_strDefaultType = defaultType;
    d->m_lCapacity = channels;
    device = d.get();
    m_level2Owned.push_back(std::move(d));
    m_byInstance[instance] = device;
    // There are two places to wait. Without a driver at the position the device goes to m_pending
    // here; with a driver but no complex device there, AttachLevel2 puts it in the driver's own
    // waiting list.
    if (dioCDriver* driver = FindDriverByPosition(level1)) return driver->AttachLevel2(device);
    m_pending.push_back(device);
    return DIO_OK;
}

dioCDriver* dioCIOCompiler::FindDriverByPosition(int32_t level1) const {
    // Every level-1 device is placed through AddComplexDevice or
    // AddSimpleDevice, which note its position.
    const auto owner = m_positionOwner.find(level1);
    // FindOrAddDriver appends to m_drivers, so an index noted earlier still names the same driver.
    return owner == m_positionOwner.end() ? nullptr : m_drivers[owner->second].get();
}

dioCDevice* dioCIOCompiler::DeviceOfInstance(int32_t instance) const {
    auto it = m_byInstance.find(instance);
    return it == m_byInstance.end() ? nullptr : it->second;
}

// Empties both waiting places: first the devices without a driver, then those waiting in each
// driver, including any that the first loop has just put there. It goes on after a failure and
// reports the first one.
int32_t dioCIOCompiler::AttachPendingLevel2(std::string& complexKey) {
    int32_t code = DIO_OK;
    for (dioCSimpleDevice* d : m_pending) {
        dioCDriver* driver = FindDriverByPosition(d->m_lLevel1);
        if (!driver) {
            Trace("dioCIOCompiler::AttachPendingLevel2 -> no complex device for " + d->m_strKey);
            continue;
        }
        const int32_t c = driver->AttachLevel2(d);
        if (code == DIO_OK && c != DIO_OK) {
            code = c;
            // m_pComplex is set here: AttachLevel2 returns a code other than DIO_OK only through
            // AddLevel2, which sets the link first.
            complexKey = d->m_pComplex->m_strKey;
        }
    }
    // Devices that found no driver are dropped from the list as well, after the trace; unlike a
    // driver's waiting devices, they are not tried again.
    m_pending.clear();
    for (const auto& driver : m_drivers) {
        std::string key;
        const int32_t c = driver->AttachWaiting(key);
        if (code == DIO_OK && c != DIO_OK) {
            code = c;
            complexKey = key;
        }
    }
    return code;
}

void dioCIOCompiler::FindTwins() {
    // All lists must be rebuilt before the first comparison, because both passes below read them.
    // The level-2 devices and the drivers' own devices have different owners, hence two loops.
    for (const auto& d : m_level2Owned) d->CompactOem();
    for (const auto& driver : m_drivers)
        for (const auto& d : driver->m_devices) d->CompactOem();

    for (const auto& driver : m_drivers) {
        // The first device of each kind and key in the driver's list.
        std::unordered_map<std::string, dioCDevice*> first;
        for (const auto& device : driver->m_devices) {
            dioCDevice* d = device.get();
            // The prefix keeps a simple and a complex device of the same key apart. Of three equal
            // devices the second and third both refer to the first, never to each other.
            const auto [it, added] = first.try_emplace((d->IsComplex() ? "C" : "S") + d->m_strKey, d);
            if (added) continue;
            dioCDevice* e = it->second;
            d->m_pNameTwin = e;
            // Simple devices get their parameter twin in the second pass, which also looks beyond
            // the driver and the device name.
            if (!d->IsComplex()) continue;
            if (d->SameOemValues(*e)) d->m_pOemTwin = e;
            const auto& theirs = static_cast<dioCComplexDevice*>(e)->Level2();
            // Level-2 devices are matched by position within the two complex devices; one without
            // a counterpart gets no twin from this loop.
            for (const auto& [position, mine] : static_cast<dioCComplexDevice*>(d)->Level2()) {
                auto at = theirs.find(position);
                if (at != theirs.end()) mine->m_pNameTwin = at->second;
            }
        }
    }

    // Blocks of equal parameters are written once, for devices of one kind.
    std::vector<dioCDevice*> collected;
    for (const auto& driver : m_drivers) {
        if (driver->m_devices.empty()) continue;
        // Complex devices join the second pass only where the driver's first device is simple;
        // elsewhere their parameter twin can come from the first pass alone. Simple and level-2
        // devices join it in either case.
        const bool firstSimple = !driver->m_devices.front()->IsComplex();
        for (const auto& d : driver->m_devices) {
            if (!d->IsComplex()) {
                collected.push_back(d.get());
            } else {
                if (firstSimple) collected.push_back(d.get());
                for (const auto& [position, l2] : static_cast<dioCComplexDevice*>(d.get())->Level2())
                    collected.push_back(l2);
            }
        }
    }
    // Sharing a block needs the same name, value, storage class and alignment for each parameter.
    // hashOf uses these same four fields, so equal parameters have equal hashes; a field added to
    // one must be weighed for the other.
    auto equal = [](const DopCOemParameter& a, const DopCOemParameter& b) {
        return a.m_strName == b.m_strName && a.m_strValue == b.m_strValue &&
               a.m_ucStorageClass == b.m_ucStorageClass && a.m_lAlignment == b.m_lAlignment;
    };
    auto hashOf = [](const DopCOemParameter& p) {
        return std::hash<std::string>()(p.m_strName) * 31 + std::hash<std::string>()(p.m_strValue) * 7 +
               p.m_ucStorageClass * 3 + static_cast<size_t>(p.m_lAlignment);
    };
    // A device's block serves a later one whose parameters begin its own:
    // every earlier device is found by each of its beginnings (kind, length
    // and a hash of the parameters), the first of them first.
    std::unordered_map<std::string, std::vector<dioCDevice*>> byBeginning;
    auto beginning = [](bool complex, size_t length, size_t hash) {
        return std::string(complex ? "C" : "S") + std::to_string(length) + ":" + std::to_string(hash);
    };
    for (dioCDevice* d : collected) {
        const auto& mine = d->OemParameters();
        if (mine.empty()) continue;
        size_t hash = 0;
        std::vector<size_t> hashes;
        // The hash is carried from parameter to parameter, so hashes[k] covers exactly the first k
        // + 1 of them and depends on their order. The last value covers the whole list.
        for (const DopCOemParameter* p : mine) hashes.push_back(hash = hash * 1000003u ^ hashOf(*p));
        if (!d->m_pOemTwin) {
            // The search uses the device's full length. A candidate is filed under that length
            // only if it has at least as many parameters, so theirs[k] below stays within its
            // list.
            const auto candidates = byBeginning.find(beginning(d->IsComplex(), mine.size(), hash));
            if (candidates != byBeginning.end())
                for (dioCDevice* e : candidates->second) {
                    const auto& theirs = e->OemParameters();
                    bool same = true;
                    // Equal hashes do not prove equal parameters, so the candidates are compared
                    // one by one.
                    for (size_t k = 0; k < mine.size() && same; ++k) same = equal(*mine[k], *theirs[k]);
                    if (!same) continue;
                    d->m_pOemTwin = e;
                    break;
                }
        }
        // Filing comes after the search, so a device cannot find itself and these twins refer to
        // earlier devices. With parameters P, Q, R a device is filed under lengths 1, 2 and 3; a
        // later one with P, Q finds it under 2, while a later one with P, Q, R, T does not.
        // Devices that already have a twin are filed too.
        for (size_t k = 0; k < hashes.size(); ++k)
            byBeginning[beginning(d->IsComplex(), k + 1, hashes[k])].push_back(d);
    }
}

// Starts from zero, so it can be repeated after more devices are added. It must run before
// ResolveChannels and FeedOnLineChange, which rely on the driver array and the indexes set here.
void dioCIOCompiler::CountDevices() {
    m_driverArray.clear();
    m_lComplexCount = m_lSimpleCount = m_lLevel1Count = 0;
    for (const auto& d : m_drivers) {
        // A driver without level-1 devices gets no place in the array and no index. The skip also
        // keeps all_of below from calling a driver with no devices virtual.
        if (d->m_byLevel1.empty()) continue;
        m_driverArray[d->LowestPosition()] = d.get();
        m_lComplexCount += d->m_lComplexCount;
        m_lSimpleCount += d->m_lSimpleCount;
        // Counts occupied positions, not devices: two devices at one position add 1 here but 2 to
        // the counts above.
        m_lLevel1Count += static_cast<int32_t>(d->m_byLevel1.size());
        d->m_bVirtual = std::all_of(d->m_devices.begin(), d->m_devices.end(),
                                    [](const auto& device) { return device->m_lVirtual != 0; });
    }
    int32_t index = 0;
    for (auto& [position, driver] : m_driverArray) driver->m_lIndex = index++;
}

void dioCIOCompiler::BuildDeviceTypes() {
    // Types by package, driver and device name (a simple type has the one
    // sub-type of its device) or complex device name: the first simple type,
    // the last complex one, as a walk over the list would find them.
    auto keyOf = [](bool complex, const std::string& package, const std::string& driver, const std::string& name) {
        // The zero characters separate the parts, so that package "AB" with driver "C" and package
        // "A" with driver "BC" give different keys.
        return std::string(complex ? "C" : "S") + package + '\0' + driver + '\0' + name;
    };
    std::unordered_map<std::string, dioCDeviceType*> types;
    for (const auto& t : m_types) {
        if (t->m_bComplex)
            types[keyOf(true, t->m_strPackage, t->m_strDriver, t->m_strComplexName)] = t.get();
        else
            for (const auto& sub : t->m_subTypes)
                types.try_emplace(keyOf(false, t->m_strPackage, t->m_strDriver, sub->m_strDeviceName), t.get());
    }
    int32_t number = 0;
    for (auto& [position, device] : m_level1) {
        if (!FindDriverByPosition(position)) continue;
        // Numbers start at 1 and follow the order of m_level1; level-2 devices get none.
        device->m_lDeviceNumber = ++number;
        const dioCDriver& driver = *device->m_pDriver;
        if (!device->IsComplex()) {
            auto* simple = static_cast<dioCSimpleDevice*>(device);
            const std::string key = keyOf(false, driver.m_strPackage, driver.m_strDriver, simple->m_strName);
            if (const auto known = types.find(key); known != types.end()) {
                for (const auto& sub : known->second->m_subTypes)
                    if (sub->m_strDeviceName == simple->m_strName) simple->m_pSubType = sub.get();
                simple->m_pType = known->second;
                continue;
            }
            auto t = std::make_unique<dioCDeviceType>();
            t->m_strPackage = driver.m_strPackage;
            t->m_strDriver = driver.m_strDriver;
            // Taken before the type is pushed, so type indexes run from 1 while their places in
            // m_types run from 0.
            t->m_lIndex = static_cast<int32_t>(m_types.size()) + 1;
            auto sub = std::make_unique<dioCDeviceSubType>();
            sub->m_strDeviceName = simple->m_strName;
            sub->m_strDefaultType = simple->m_strDefaultType;
            sub->m_bInput = !simple->IsOutput();
            // These pointers remain valid after the moves below, since moving a unique_ptr does
            // not move the object it owns.
            simple->m_pSubType = sub.get();
            simple->m_pType = t.get();
            t->m_subTypes.push_back(std::move(sub));
            types.try_emplace(key, t.get());
            m_types.push_back(std::move(t));
            continue;
        }
        auto* complex = static_cast<dioCComplexDevice*>(device);
        const std::string key = keyOf(true, driver.m_strPackage, driver.m_strDriver, complex->m_strName);
        const auto known = types.find(key);
        dioCDeviceType* type = known == types.end() ? nullptr : known->second;
        // A complex type takes its sub-types from the first device that needs it, so level-2
        // devices must be attached by then. Later devices of the same package, driver and name
        // reuse the type as it is.
        if (!type) {
            auto t = std::make_unique<dioCDeviceType>();
            t->m_strPackage = driver.m_strPackage;
            t->m_strDriver = driver.m_strDriver;
            t->m_bComplex = true;
            t->m_strComplexName = complex->m_strName;
            t->m_lIndex = static_cast<int32_t>(m_types.size()) + 1;
            int32_t k = 0;
            for (const auto& [level2, l2] : complex->Level2()) {
                auto sub = std::make_unique<dioCDeviceSubType>();
                sub->m_strDeviceName = l2->m_strName;
                sub->m_strDefaultType = l2->m_strDefaultType;
                sub->m_bInput = !l2->IsOutput();
                sub->m_bInComplex = true;
                sub->m_lLevel2 = level2;
                sub->m_lIndex = ++k;
                t->m_subTypes.push_back(std::move(sub));
            }
            type = t.get();
            types[key] = type;
            m_types.push_back(std::move(t));
        }
        complex->m_pType = type;
        // Sub-types are matched by rank, not by position: level-2 devices at positions 0 and 3 get
        // the sub-types at places 0 and 1. A device beyond the type's last sub-type gets null.
        size_t k = 0;
        for (const auto& [level2, l2] : complex->Level2()) {
            l2->m_pType = type;
            l2->m_pSubType = k < type->m_subTypes.size() ? type->m_subTypes[k].get() : nullptr;
            ++k;
        }
    }
}

// Includes level-2 devices that found no complex device, because AddLevel2Device enters them by
// instance.
std::vector<dioCSimpleDevice*> dioCIOCompiler::SimpleDevicesByInstance() const {
    std::vector<dioCSimpleDevice*> out;
    for (const auto& [instance, device] : m_byInstance)
        if (!device->IsComplex()) out.push_back(static_cast<dioCSimpleDevice*>(device));
    return out;
}

// Goes by position and puts a complex device's level-2 devices in its place; level-2 devices that
// were never attached do not appear.
std::vector<dioCSimpleDevice*> dioCIOCompiler::SimpleDevicesInOrder() const {
    std::vector<dioCSimpleDevice*> out;
    for (const auto& [position, device] : m_level1) {
        const std::vector<dioCSimpleDevice*> simple = DIO_SimpleDevicesOf(device);
        out.insert(out.end(), simple.begin(), simple.end());
    }
    return out;
}

bool dioCIOCompiler::IsRealType(int32_t type) const {
    return type == DIO_TYPE_REAL || type == m_target.refLREAL;
}

uint8_t dioCIOCompiler::ConversionCode(int32_t type) const {
    switch (type) {
    case DIO_TYPE_BOOL: return 1;
    case DIO_TYPE_SINT: return 2;
    case DIO_TYPE_DINT: return 3;
    case DIO_TYPE_TIME: return 4;
    case DIO_TYPE_REAL: return 5;
    case DIO_TYPE_STRING: return 0;
    default: break;
    }
    const std::pair<int32_t, uint8_t> byReference[] = {
        {m_target.refUSINT, 6}, {m_target.refINT, 7},   {m_target.refUINT, 8},  {m_target.refUDINT, 9},
        {m_target.refLINT, 10}, {m_target.refULINT, 11}, {m_target.refLREAL, 13},
    };
    // A reference number up to DIO_TYPE_STRING is passed over, so a low or zero reference cannot
    // match here. Types without a match get 0, the code for no conversion.
    for (const auto& [reference, code] : byReference)
        if (reference > DIO_TYPE_STRING && reference == type) return code;
    return 0;
}

// The three refusals come before anything is created, so a refused row leaves the device and the
// counts unchanged.
int32_t dioCIOCompiler::AddChannel(int32_t instance, const dioCChannelRow& row) {
    dioCDevice* owner = DeviceOfInstance(instance);
    if (!owner || owner->IsComplex()) return DIO_CHANNEL_NO_DEVICE;
    auto* device = static_cast<dioCSimpleDevice*>(owner);
    const int32_t number = ChannelNumber(row.address);
    // Channel numbers run from 0 to the capacity less 1: with a capacity of 8, an address ending
    // in ".7" is accepted and one ending in ".8" is outside.
    if (number < 0 || number >= device->m_lCapacity) return DIO_CHANNEL_OUTSIDE;
    if (device->m_byNumber.count(number)) return DIO_CHANNEL_TWICE;

    auto c = std::make_unique<dioCChannel>();
    c->m_strTableName = plat::text::ToUpperAscii(row.tableName);
    c->m_strVariableName = plat::text::ToUpperAscii(row.variableName);
    c->m_strAddress = row.address;
    c->m_lNumber = number;
    c->m_lOrder = row.order;
    c->m_lVariableType = row.variableType;
    c->m_lMappingKind = row.mappingKind;
    c->m_lMultiplier = row.multiplier;
    c->m_lDivisor = row.divisor;
    c->m_lOffset = row.offset;
    c->m_fMultiplier = row.realMultiplier;
    c->m_fDivisor = row.realDivisor;
    c->m_fOffset = row.realOffset;
    c->m_lConversionFunction = row.conversionFunction;
    // Rows of kind 4 still create a channel, but an unused one, which CheckDevice lets an array
    // cover.
    c->m_bUsed = row.rowKind != 4;
    c->m_bReal = IsRealType(row.variableType);

    uint8_t code = ConversionCode(row.variableType);
    bool zeroDivisor = false;
    if (code != 0) {
        // Codes 5 and 13 are the two real types, whose gains and offset come from the float
        // fields; the other codes use the integer fields.
        const bool real = code == 5 || code == 13;
        const bool identity = real ? row.realOffset == 0.0f && row.realMultiplier == row.realDivisor &&
                                         row.realDivisor != 0.0f
                                   : row.offset == 0 && row.multiplier == row.divisor && row.divisor != 0;
        // Equal gains and no offset change nothing, so the conversion is dropped: 5, 5 and 0 give
        // code 0, while 10, 2 and 0 keep the type's code. Gains of 0 and 0 do not count as equal,
        // so the zero divisor is still reported.
        if (identity) code = 0;
        else zeroDivisor = real ? row.realDivisor == 0.0f : row.divisor == 0;
    }
    c->m_ucConversion = code;

    dioCChannel* raw = c.get();
    device->m_byNumber[number] = raw;
    device->m_channels.push_back(std::move(c));
    ++m_lChannelCount;
    // A channel with a table name waits for the symbols of that program; one without is left to
    // ResolveChannels.
    if (!raw->m_strTableName.empty()) m_programChannels.push_back(raw);
    // A zero divisor is only reported: the channel has been added and counted by now.
    return zeroDivisor ? DIO_CHANNEL_ZERO_DIVISOR : DIO_CHANNEL_ADDED;
}

// An unknown name leaves the channel unresolved without an error, so it can still be found in
// another symbol table later.
void dioCIOCompiler::ResolveChannel(dioCChannel& channel, const cls_gclb0tsy& symbols) const {
    if (channel.m_bResolved) return;
    if (const cls_gclb0smb* s = symbols.FindByName(channel.m_strVariableName)) channel.Resolve(*s);
}

// Meant to run with one program's symbols, after SetProgramName. Channels of other programs stay
// in the list for their own call.
void dioCIOCompiler::ResolveProgramChannels(const cls_gclb0tsy& symbols) {
    for (dioCChannel* c : m_programChannels)
        if (c->m_strTableName == m_strProgram) ResolveChannel(*c, symbols);
}

void dioCIOCompiler::ResolveChannels(const cls_gclb0tsy& symbols) {
    for (const auto& [position, driver] : m_driverArray)
        for (const auto& [level1, device] : driver->Devices())
            for (dioCSimpleDevice* s : DIO_SimpleDevicesOf(device))
                for (const auto& [number, channel] : s->Channels())
                    if (channel->m_strTableName.empty()) ResolveChannel(*channel, symbols);
}

// Walks the channels by number and treats an array as covering as many channels as it has
// elements, starting at its own. It stops at the first problem and names the variable or address;
// on the way it sets the item sizes.
int32_t dioCIOCompiler::CheckDevice(dioCSimpleDevice& device, const cls_gclb0tsy* symbols, std::string& variable) {
    auto& channels = device.m_byNumber;
    const int32_t end = std::max(device.m_lCapacity, channels.empty() ? 0 : channels.rbegin()->first + 1);
    for (auto it = channels.begin(); it != channels.end();) {
        const int32_t i = it->first;
        dioCChannel& c = *it->second;
        // Without a symbol table only channels resolved earlier are checked; the others are
        // stepped over.
        if (!c.m_bResolved && symbols) ResolveChannel(c, *symbols);
        if (!c.m_bResolved) {
            ++it;
            continue;
        }
        const int32_t n = c.m_lElements;
        // With 8 channels, an array of 4 fits at channel 4, since 8 - 4 = 4, but not at channel 6,
        // where only 2 remain.
        if (end - i < n) {
            variable = c.m_strVariableName;
            return DIO_ARRAY_TOO_LONG;
        }
        if (c.m_lDimensions > 1) {
            variable = c.m_strVariableName;
            return DIO_LEVEL2_TAKEN;
        }
        for (int32_t j = i + 1; j < i + n; ++j) {
            auto covered = channels.find(j);
            // A channel inside the array's range may exist only if it is unused; one with its own
            // variable would claim the same place twice.
            if (covered != channels.end() && covered->second->m_bUsed) {
                variable = covered->second->m_strAddress;
                return DIO_CHANNEL_COVERED;
            }
        }
        if (c.m_lVariableType == DIO_TYPE_STRING) {
            c.m_lSize = c.m_lStringLength;
        } else {
            // An array of 4 elements and size 16 gives 4 to each channel present in its range, the
            // unused ones included.
            const int32_t length = c.m_lVariableSize / n;
            for (int32_t j = i; j < i + n; ++j) {
                auto covered = channels.find(j);
                if (covered != channels.end()) covered->second->m_lSize = length;
            }
        }
        // Jumps past the covered channels: an array of 3 at channel 2 continues at 5 or, if that
        // is missing, at the next higher number.
        it = channels.lower_bound(i + n);
    }
    return DIO_OK;
}

int32_t dioCIOCompiler::CheckChannels(const cls_gclb0tsy* symbols, std::string& device, std::string& variable) {
    for (const auto& [position, d] : m_level1) {
        std::vector<dioCSimpleDevice*> simple;
        if (d->IsComplex())
            simple = static_cast<dioCComplexDevice*>(d)->m_level2List;
        else
            simple.push_back(static_cast<dioCSimpleDevice*>(d));
        for (dioCSimpleDevice* s : simple) {
            const int32_t code = CheckDevice(*s, symbols, variable);
            if (code == DIO_OK) continue;
            device = s->m_strKey;
            return code;
        }
    }
    return DIO_OK;
}

// Numbers the devices first and sends rows afterwards, because the rows refer to these indexes.
// CountDevices must have set the driver indexes and FindTwins the parameter lists behind OemCrc.
// Without a feed nothing happens, not even the numbering.
void dioCIOCompiler::FeedOnLineChange() {
    if (!m_pFeed) return;
    // Complex and simple devices are numbered separately. A complex device with two level-2
    // devices, followed by a simple one, gives complex index 0 and simple indexes 0, 1 and 2.
    int32_t complexIndex = 0, simpleIndex = 0;
    std::vector<dioCSimpleDevice*> simple;
    for (const auto& [position, d] : m_level1) {
        d->m_lDriverIndex = d->m_pDriver ? d->m_pDriver->m_lIndex : -1;
        if (!d->IsComplex()) {
            d->m_lIndex = simpleIndex++;
            simple.push_back(static_cast<dioCSimpleDevice*>(d));
            continue;
        }
        d->m_lIndex = complexIndex++;
        for (const auto& [level2, l2] : static_cast<dioCComplexDevice*>(d)->Level2()) {
            l2->m_lIndex = simpleIndex++;
            l2->m_lDriverIndex = d->m_lDriverIndex;
            simple.push_back(l2);
        }
    }
    for (const auto& [position, d] : m_level1)
        if (d->IsComplex() && d->m_pDriver)
            m_pFeed->AddComplexDevice(d->m_lLevel1, d->m_lVirtual, d->OwnName(), d->OemCrc(),
                                      d->m_pDriver->m_strPackage, d->m_pDriver->m_strDriver, d->m_lDriverIndex);
    for (dioCSimpleDevice* s : simple) {
        const bool level2 = s->m_pComplex != nullptr;
        // The value -1 marks a device that is not part of a complex one, both as its level-2
        // position and as its complex index.
        m_pFeed->AddSimpleDevice(s->m_lLevel1, level2 ? s->m_lLevel2 : -1, s->m_lVirtual, s->OwnName(), s->OemCrc(),
                                 s->m_pDriver ? s->m_pDriver->m_strPackage : std::string(),
                                 s->m_pDriver ? s->m_pDriver->m_strDriver : std::string(), s->m_lDriverIndex,
                                 level2 ? s->m_pComplex->m_lIndex : -1);
    }
    for (dioCSimpleDevice* s : simple) {
        m_pFeed->AddChannelCount(s->ChannelCount(), s->m_lDriverIndex, s->m_pComplex ? s->m_pComplex->m_lIndex : -1,
                                 s->m_lIndex);
        for (const auto& [number, c] : s->Channels()) {
            // The choice follows the conversion code, not the variable type: a real variable whose
            // conversion was dropped has code 0 and is sent with its integer gains.
            const bool real = c->m_ucConversion == 5 || c->m_ucConversion == 13;
            // The two gains travel as one text with a backslash between them, for example
            // "2.500000\1.000000" for a real conversion or "10\2" for an integer one.
            const std::string gains = real ? RealText(c->m_fMultiplier) + "\\" + RealText(c->m_fDivisor)
                                           : Number(c->m_lMultiplier) + "\\" + Number(c->m_lDivisor);
            const std::string offset =
                c->m_ucConversion == 0 ? "0" : real ? RealText(c->m_fOffset) : Number(c->m_lOffset);
            // A channel without a variable is sent with the name "-1".
            m_pFeed->AddChannel(gains, offset, c->m_ucConversion != 0 ? 1 : 0, c->m_lConversionFunction,
                                c->m_lOrder, c->m_strVariableName.empty() ? "-1" : c->m_strVariableName);
        }
    }
}
