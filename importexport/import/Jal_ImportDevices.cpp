// The device side of the import database writer: device instances of the
// current resource, the wiring of variables to their channels and the values
// of OEM parameters.
#include "importexport/import/Jal_CImportDatabase.h"

#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kConversionFunction = 4;  // RefPOUtype of a target's conversion function

}  // namespace

// The list is read once per target and kept in m_Devices; m_lDevicesTarget says which target it
// belongs to. The known-checks and MatchDevice all go through here, so a new m_lRefTarget takes
// effect at the next call. That call refills the vector, and references or Device pointers
// obtained earlier do not outlive it.
const std::vector<Jal_CImportDatabase::Device>& Jal_CImportDatabase::TargetDevices() {
    if (m_lDevicesTarget == m_lRefTarget) return m_Devices;
    // The key is set before the query: a target without devices, or a query that fails, leaves an
    // empty list that counts as read and is not asked for again until the target changes.
    m_lDevicesTarget = m_lRefTarget;
    m_Devices.clear();
    Ruk_CObList rows;
    if (m_lRefTarget > 0 && m_pServer->DsGetDeviceForTarget(rows, m_lRefTarget)) {
        for (const auto* d : rows.OfType<Ruk_CTIODevice>()) {
            Device device;
            device.m_lRef = d->m_RefDevice;
            device.m_nMin = d->m_NbMinChannel;
            device.m_nMax = d->m_NbMaxChannel;
            device.m_bSimple = d->m_IsSimple != 0;
            device.m_strName = d->m_Name;
            device.m_strDriver = d->m_DriverName;
            device.m_strPackage = d->m_PackageName;
            m_Devices.push_back(std::move(device));
        }
    }
    return m_Devices;
}

bool Jal_CImportDatabase::IsDevicePackageKnown(const std::string& package) {
    const auto& devices = TargetDevices();
    return std::any_of(devices.begin(), devices.end(), [&](const Device& d) { return d.m_strPackage == package; });
}

bool Jal_CImportDatabase::IsDeviceDriverKnown(const std::string& driver) {
    const auto& devices = TargetDevices();
    return std::any_of(devices.begin(), devices.end(), [&](const Device& d) { return d.m_strDriver == driver; });
}

// Device names compare without regard to case, while package and driver must match exactly;
// MatchDevice follows the same rule.
bool Jal_CImportDatabase::IsDeviceNameKnown(const std::string& name) {
    const auto& devices = TargetDevices();
    return std::any_of(devices.begin(), devices.end(),
                       [&](const Device& d) { return plat::text::EqualsNoCase(d.m_strName, name); });
}

// The used indexes of the current resource are read once, and AddDeviceInstance keeps the set up
// to date afterwards. The text is converted with atol, so one that does not start with a number
// asks for index 0.
bool Jal_CImportDatabase::IsDeviceIndexUsed(const std::string& index) {
    if (m_lIndexesResource != m_lRefResource) {
        m_lIndexesResource = m_lRefResource;
        m_UsedIndexes.clear();
        Ruk_CObList rows;
        if (m_lRefResource > 0 && m_pServer->DsGetInstanceOfDeviceForResource(rows, m_lRefResource))
            for (const auto* i : rows.OfType<Ruk_CTInstanceOfDevice>()) m_UsedIndexes.insert(i->m_Index);
    }
    return m_UsedIndexes.count(static_cast<int32_t>(std::atol(index.c_str()))) != 0;
}

// All three parts have to agree, since devices of different packages or drivers may share a name.
// The result points into m_Devices, so use it before the target changes; null means the target has
// no such device.
const Jal_CImportDatabase::Device* Jal_CImportDatabase::MatchDevice(const std::string& package,
                                                                    const std::string& driver,
                                                                    const std::string& name) {
    for (const auto& d : TargetDevices())
        if (plat::text::EqualsNoCase(d.m_strName, name) && d.m_strDriver == driver && d.m_strPackage == package) return &d;
    return nullptr;
}

// An unknown device yields reference 0 and counts as simple, so AddDeviceInstance looks for no
// parts of it.
int32_t Jal_CImportDatabase::FindDevice(const std::string& package, const std::string& driver,
                                        const std::string& name, bool& simple) {
    const Device* d = MatchDevice(package, driver, name);
    simple = d ? d->m_bSimple : true;
    return d ? d->m_lRef : 0;
}

int32_t Jal_CImportDatabase::ClampChannelCount(const std::string& package, const std::string& driver,
                                               const std::string& name, int32_t count) {
    const Device* d = MatchDevice(package, driver, name);
    if (!d) return count;
    // With a range of 1 to 8, a count of 12 becomes 8 and a count of 0 becomes 1. The minimum is
    // applied last.
    return std::max(d->m_nMin, std::min(d->m_nMax, count));
}

bool Jal_CImportDatabase::AddDeviceInstance(const std::string& package, const std::string& driver,
                                            const std::string& name, int32_t index, int32_t channels,
                                            int32_t isVirtual) {
    // The state of the previous device goes first. If this one has no name or cannot be stored,
    // m_lRefInstance stays 0 and ResolveSubIndex refuses the wirings and parameters that follow,
    // instead of attaching them to the device before.
    m_lRefDevice = m_lRefInstance = 0;
    m_bDeviceSimple = true;
    m_PartOrders.clear();
    m_PartInstances.clear();
    m_PartDevices.clear();
    if (name.empty()) return true;
    TraceName(3990, name);
    bool simple = true;
    const int32_t device = FindDevice(package, driver, name, simple);
    Ruk_CTInstanceOfDevice row;
    row.m_RefDevice = device;
    row.m_RefResource = m_lRefResource;
    row.m_Index = index;
    row.m_NbOfChannels = ClampChannelCount(package, driver, name, channels);
    row.m_Virtual = isVirtual;
    if (!m_pServer->DsAddOrPutDevice(row, 0)) return false;
    // These members are set only after the row is stored; the instance reference is read back from
    // the row, which the server has filled in by then.
    m_lRefDevice = device;
    m_bDeviceSimple = simple;
    m_lRefInstance = row.m_RefInstance;
    // The set is extended only when it already belongs to this resource. Otherwise the first
    // IsDeviceIndexUsed reads it from the database, where the new row is already stored.
    if (m_lIndexesResource == m_lRefResource) m_UsedIndexes.insert(index);
    if (!simple) {
        // The parts of a complex device come from two queries. The first covers the whole
        // resource, so it is filtered by this instance and gives order and part instance; the
        // second gives the device of each part instance. m_PartOrders, m_PartInstances and
        // m_PartDevices run in parallel: one position describes one part in all three.
        Ruk_CObList parts, members;
        if (m_pServer->DsGetComplexInstanceListForResource(parts, m_lRefResource))
            for (const auto* p : parts.OfType<Ruk_CTComplexInstList>())
                if (p->m_RefCpxInstance == m_lRefInstance) {
                    m_PartOrders.push_back(p->m_Order);
                    m_PartInstances.push_back(p->m_RefSpleInstance);
                }
        std::map<int32_t, int32_t> deviceOf;
        if (m_pServer->DsGetComplexInstance(members, m_lRefInstance))
            for (const auto* m : members.OfType<Ruk_CQSpleDeviceInstance>())
                deviceOf.emplace(m->m_RefSpleInstance, m->m_RefDevice);
        for (const int32_t part : m_PartInstances) {
            // A part without a known device still gets an entry, 0, because a skipped one would
            // shift the devices of the parts after it.
            const auto it = deviceOf.find(part);
            m_PartDevices.push_back(it == deviceOf.end() ? 0 : it->second);
        }
    }
    return true;
}

// Turns a sub index into the instance and device that a wiring or an OEM parameter applies to.
// False means that nothing is addressed, and both references are then 0.
bool Jal_CImportDatabase::ResolveSubIndex(int32_t subIndex, bool wiring, int32_t& instance, int32_t& device) {
    instance = device = 0;
    if (m_lRefInstance <= 0) return false;
    // A negative sub index means the device itself. A simple device has no parts, so a wiring
    // ignores the sub index there, whereas an OEM parameter with a sub index of 0 or more finds
    // nothing.
    if (subIndex < 0 || (wiring && m_bDeviceSimple)) {
        instance = m_lRefInstance;
        device = m_lRefDevice;
        return true;
    }
    if (m_bDeviceSimple) return false;
    // The sub index is compared with the stored order of a part, not with its position in the
    // vector.
    for (size_t i = 0; i < m_PartOrders.size(); ++i)
        if (m_PartOrders[i] == subIndex) {
            instance = m_PartInstances[i];
            device = m_PartDevices[i];
            return true;
        }
    return false;
}

bool Jal_CImportDatabase::AddWiring(const std::string& variable, const std::string& pou, int32_t gaina,
                                    int32_t gainb, int32_t offset, const std::string& conversion, int32_t channel,
                                    float gainaf, float gainbf, float offsetf, int32_t subIndex) {
    int32_t instance = 0, device = 0;
    if (!ResolveSubIndex(subIndex, true, instance, device)) return true;  // nothing to wire
    return WireSymbol(variable, pou, gaina, gainb, offset, conversion, channel, gainaf, gainbf, offsetf, instance,
                      device);
}

// Puts a variable on a channel in two steps: the server wires it in place of the symbol the
// channel had, then the gains, offset and conversion are written. An unknown channel or variable
// is skipped with true; false is left for a server call that fails.
bool Jal_CImportDatabase::WireSymbol(const std::string& variable, const std::string& pou, int32_t gaina,
                                     int32_t gainb, int32_t offset, const std::string& conversion,
                                     int32_t channel, float gainaf, float gainbf, float offsetf, int32_t instance,
                                     int32_t device) {
    TraceName(3992, variable);
    auto found = m_Channels.find(instance);
    if (found == m_Channels.end()) {
        // The channel map of an instance goes from channel order to symbol reference. It is
        // entered before the query, so an instance without symbols is not queried again.
        found = m_Channels.emplace(instance, std::map<int32_t, int32_t>()).first;
        Ruk_CObList rows;
        if (m_pServer->DsGetIOSymbolsForDeviceInstance(rows, instance))
            for (const auto* c : rows.OfType<Ruk_CTIOSymbols>()) found->second.emplace(c->m_Order, c->m_RefSymbols);
    }
    const auto at = found->second.find(channel);
    // An absent channel gives symbol 0, and the return below then also keeps `at` from being used
    // at the end of the map.
    const int32_t symbol = at == found->second.end() ? 0 : at->second;
    const int32_t wired = FindVariable(variable, pou);
    if (symbol <= 0 || wired <= 0) return true;
    if (!m_pServer->DsWireVariable(wired, symbol)) return false;
    at->second = wired;  // the channel now carries the variable
    Ruk_CTIOSymbols row;
    // The row names the variable just wired, not the symbol it replaced.
    row.m_RefSymbols = wired;
    row.m_Gaina = gaina;
    row.m_Gainb = gainb;
    row.m_Offset = offset;
    row.m_RefConvFunction = FindPou(conversion);
    row.m_RefInstance = instance;
    row.m_Order = channel;
    row.m_RefDevice = device;
    row.m_Gainaf = gainaf;
    row.m_Gainbf = gainbf;
    row.m_Offsetf = offsetf;
    return m_pServer->DsPutIOSymbols(row) != 0;
}

// Name and format of each parameter, read once per device. Device 0, as for a part without a known
// device, gives an empty list.
const std::vector<std::pair<std::string, int32_t>>& Jal_CImportDatabase::OemParameters(int32_t device) {
    auto found = m_OemParameters.find(device);
    if (found != m_OemParameters.end()) return found->second;
    auto& parameters = m_OemParameters[device];
    Ruk_CObList rows;
    if (device > 0 && m_pServer->DsGetAllOemParametersForADevice(rows, device))
        for (const auto* p : rows.OfType<Ruk_CTOemParameters>()) parameters.emplace_back(p->m_Name, p->m_RefFormat);
    return parameters;
}

// Queries the server each time, because the lists kept by OemParameters hold no references. The
// name must match exactly; 0 means not found.
int32_t Jal_CImportDatabase::FindOemParameter(const std::string& name, int32_t subIndex) {
    int32_t instance = 0, device = 0;
    if (!ResolveSubIndex(subIndex, false, instance, device)) return 0;
    Ruk_CObList rows;
    if (!m_pServer->DsGetAllOemParametersForADevice(rows, device)) return 0;
    for (const auto* p : rows.OfType<Ruk_CTOemParameters>())
        if (p->m_Name == name) return p->m_RefOemParameter;
    return 0;
}

// A sub index that addresses nothing and an unknown parameter both count as done, without a row.
// CheckOemParameter is the call that reports them.
bool Jal_CImportDatabase::AddOemParameter(const std::string& name, const std::string& value, int32_t subIndex) {
    int32_t instance = 0, device = 0;
    if (!ResolveSubIndex(subIndex, false, instance, device)) return true;
    TraceName(3993, name);
    const int32_t parameter = FindOemParameter(name, subIndex);
    if (parameter <= 0) return true;
    Ruk_CTInstanceOfOemParameters row;
    row.m_RefInstance = instance;
    row.m_RefOemParameter = parameter;
    row.m_Value = value;
    return m_pServer->DsAddOrPutInstanceOfOemParameters(row) != 0;
}

bool Jal_CImportDatabase::CheckOemParameter(const std::string& name, const std::string& value, int32_t subIndex,
                                            bool& exists, bool& fits) {
    exists = fits = false;
    int32_t instance = 0, device = 0;
    if (!ResolveSubIndex(subIndex, false, instance, device)) return false;
    return CheckOemParameterOfDevice(name, value, device, exists, fits);
}

// The result follows `exists`: a value of the wrong format still returns true, with `fits` false,
// so the caller can tell an unknown parameter from a bad value.
bool Jal_CImportDatabase::CheckOemParameterOfDevice(const std::string& name, const std::string& value,
                                                    int32_t device, bool& exists, bool& fits) {
    exists = fits = false;
    for (const auto& [parameter, format] : OemParameters(device)) {
        if (parameter != name) continue;
        exists = true;
        // ControlFormat works on a copy, which leaves the caller's text as it was; 0 is its answer
        // for a text that fits.
        std::string checked = value;
        fits = DCR_CCtrInterface(m_strProjectFolder).ControlFormat(format, checked) == 0;
        break;
    }
    return exists || fits;
}

// The conversion function names are read once per target. Without a target the set is empty and
// every name is free.
bool Jal_CImportDatabase::IsNameFreeOfTargetFunctions(const std::string& name) {
    if (m_lConversionsTarget != m_lRefTarget) {
        m_lConversionsTarget = m_lRefTarget;
        m_Conversions.clear();
        Ruk_CObList rows;
        if (m_lRefTarget > 0 && m_pServer->DsGetPOUForTarget(rows, m_lRefTarget))
            for (const auto* p : rows.OfType<Ruk_CTPOU>())
                if (p->m_RefPOUtype == kConversionFunction) m_Conversions.insert(p->m_Name);
    }
    return m_Conversions.count(name) == 0;
}
