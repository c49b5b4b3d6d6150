#include "toolchain/config/DDC_NetworkCompiler.h"

#include <unordered_map>

#include "toolchain/config/DDC_DataFile.h"
#include "toolchain/config/DDC_Messages.h"
#include "toolchain/config/DDC_OemParameter.h"
#include "toolchain/config/DDM_MemoryModel.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace {

// Places `count` values of `size` at `alignment` from `offset`.
int32_t PlaceValues(int32_t offset, int32_t count, int32_t size, int32_t alignment) {
    for (int32_t i = 0; i < count; ++i) offset = DDC_Align(offset, alignment) + size;
    return offset;
}

// Both blocks hold the same parameters: as many, and at each position the
// same name and the same value, letter case aside.
bool SameParameters(const DntCOemBlock& a, const DntCOemBlock& b) {
    if (a.IsEmpty() || b.IsEmpty()) return false;
    const std::vector<DntCOemParameter*> pa = a.Parameters(), pb = b.Parameters();
    if (pa.size() != pb.size()) return false;
    for (size_t i = 0; i < pa.size(); ++i)
        if (pa[i]->m_strName != pb[i]->m_strName || !plat::text::EqualsNoCase(pa[i]->m_strValue, pb[i]->m_strValue))
            return false;
    return true;
}

// The key of an item: resource number, configuration and driver.
std::string ItemKey(uint16_t resource, const std::string& configuration, const std::string& driver) {
    return std::to_string(resource) + '\0' + configuration + '\0' + driver;
}

// A text that two blocks share exactly when SameParameters holds for them.
std::string ParametersKey(const DntCOemBlock& block) {
    std::string key;
    for (const DntCOemParameter* p : block.Parameters()) {
        key += p->m_strName;
        key += '\0';
        key += plat::text::ToUpperAscii(p->m_strValue);
        key += '\0';
    }
    return key;
}

}  // namespace

// ------------------------------------------------------------------ OEM blocks

std::vector<DntCOemParameter*> DntCOemBlock::Parameters() const {
    std::vector<DntCOemParameter*> out;
    for (const auto& [number, p] : m_byNumber) out.push_back(p);
    return out;
}

void DntCOemBlock::Add(std::unique_ptr<DntCOemParameter> parameter) {
    m_byNumber[parameter->m_lNumber] = parameter.get();
    m_list.push_back(std::move(parameter));
}

void DntCOemBlock::ComputeLayout(const DntCTargetParameters& t) {
    const std::vector<DntCOemParameter*> params = Parameters();
    m_lAlignment = 0;
    if (t.strictAlign)
        m_lAlignment = t.alignNumber;
    else
        for (const DntCOemParameter* p : params) m_lAlignment = std::max(m_lAlignment, p->m_lAlignment);
    int32_t o = 0;
    for (DntCOemParameter* p : params) {
        const int32_t gap = DDC_Gap(o, p->m_lAlignment);
        p->m_lPadCount = t.quantum * gap;
        o += gap + p->m_lSize;
    }
    m_lFinalGap = DDC_Gap(o, m_lAlignment);
    m_lSize = o + m_lFinalGap;
    m_lGapAfter = DDC_Gap(m_lSize, t.a32);
}

// ------------------------------------------------------------------ registration

void DntCNetworkCompiler::SetTargetParameters(const DntCTargetParameters& target) {
    m_target = target;
    if (m_target.quantum <= 0) m_target.quantum = 1;
}

DntCDriverEntry* DntCNetworkCompiler::AddDriver(const std::string& name) {
    m_drivers.push_back(std::make_unique<DntCDriverEntry>());
    m_drivers.back()->m_strName = name;
    m_driverNames.insert(name);
    return m_drivers.back().get();
}

bool DntCNetworkCompiler::HasDriver(const std::string& name) const { return m_driverNames.count(name) != 0; }

DntCRoutingEntry* DntCNetworkCompiler::AddNetworkItem(uint16_t resource, int32_t localization,
                                                      const std::string& driver, DntCRoutingEntry* groupFirst,
                                                      const std::string& configuration,
                                                      const std::string& resourceName, const std::string& project) {
    auto item = std::make_unique<DntCRoutingEntry>();
    item->m_usResource = resource;
    item->m_lLocalization = localization;
    item->m_strDriver = driver;
    item->m_pGroupFirst = groupFirst;
    item->m_strConfiguration = configuration;
    item->m_strResource = resourceName;
    item->m_strProject = project;
    m_itemKeys.insert(ItemKey(resource, configuration, driver));
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

bool DntCNetworkCompiler::HasNetworkItem(uint16_t resource, const std::string& configuration,
                                         const std::string& driver) const {
    return m_itemKeys.count(ItemKey(resource, configuration, driver)) != 0;
}

std::unique_ptr<DntCOemParameter> DntCNetworkCompiler::MakeParameter(const std::string& name,
                                                                     const std::string& value, int32_t format,
                                                                     int32_t number) {
    auto p = std::make_unique<DntCOemParameter>();
    p->m_strName = name;
    p->m_strValue = value;
    p->m_lFormat = format;
    p->m_lNumber = number;
    if (format == DOP_FORMAT_CHAR) {
        p->m_strValue = value.substr(0, 1);
    } else if (value.size() > DOP_MAX_STRING) {
        p->m_strValue.resize(DOP_MAX_STRING);
        DDC_PostMessage(m_pCtx, ddc_msg::MODULE_NETWORK, ddc_msg::NET_VALUE_CUT, {value}, false);
    }
    const DntCTargetParameters& t = m_target;
    struct Storage {
        uint8_t storageClass;
        int32_t size, alignment;
    };
    Storage s{0, 0, 0};
    switch (format) {
    case DOP_FORMAT_SHORT: case DOP_FORMAT_SHORT_HEX: s = {DDM_CLASS_SHORT, t.s16, t.a16}; break;
    case DOP_FORMAT_BOOL: case DOP_FORMAT_CHAR: s = {DDM_CLASS_BYTE, t.s8, t.a8}; break;
    case DOP_FORMAT_STRING: s = {DDM_CLASS_BYTE, static_cast<int32_t>(DOP_MAX_STRING + 1) * t.s8, t.a8}; break;
    case DOP_FORMAT_LONGLONG: case DOP_FORMAT_LONGLONG_HEX: s = {DDM_CLASS_LONGLONG, t.s64, t.a64}; break;
    case DOP_FORMAT_LONG: case DOP_FORMAT_LONG_HEX: case DOP_FORMAT_REAL: s = {DDM_CLASS_LONG, t.s32, t.a32}; break;
    default: break;  // an LREAL has no room in the tables: only its comment is written
    }
    p->m_ucStorageClass = s.storageClass;
    p->m_lSize = s.size;
    p->m_lAlignment = s.alignment;
    return p;
}

void DntCNetworkCompiler::AddNetworkOemParameter(DntCDriverEntry* entry, const std::string& name,
                                                 const std::string& value, int32_t format, int32_t number) {
    entry->m_network.Add(MakeParameter(name, value, format, number));
}

void DntCNetworkCompiler::AddNetworkOemParameter(DntCRoutingEntry* item, const std::string& name,
                                                 const std::string& value, int32_t format, int32_t number) {
    item->m_block.Add(MakeParameter(name, value, format, number));
}

void DntCNetworkCompiler::AddHardwareOemParameter(DntCDriverEntry* entry, const std::string& name,
                                                  const std::string& value, int32_t format, int32_t number) {
    entry->m_hardware.Add(MakeParameter(name, value, format, number));
}

// ------------------------------------------------------------------ generation

int32_t DntCNetworkCompiler::Generate(const std::string& path, bool configuration, bool final) {
    if (!CheckValues()) return 0;
    LayoutDrivers();
    if (!CheckRoutes()) return 0;
    LayoutRoutes(configuration);
    LayoutMain();
    return _GenerateFile(path, configuration, final) ? 1 : 0;
}

// Every numeric value must convert into its record.
bool DntCNetworkCompiler::CheckValues() {
    bool ok = true;
    auto check = [&](const DntCOemBlock& block) {
        for (const DntCOemParameter* p : block.Parameters()) {
            if (p->m_lFormat == DOP_FORMAT_LREAL) continue;  // written as a comment only
            uint64_t bits = 0;
            const int32_t error = Dop_ConvertValue(p->m_lFormat, p->m_strValue, bits);
            if (error == 0) continue;
            DDC_PostMessage(m_pCtx, ddc_msg::MODULE_OEM, error, {p->m_strName, std::to_string(p->m_lNumber)});
            ok = false;
        }
    };
    for (const auto& d : m_drivers) {
        check(d->m_network);
        check(d->m_hardware);
    }
    for (const auto& i : m_items) check(i->m_block);
    return ok;
}

// Two configurations must not reach resources with the same connection
// parameters.
bool DntCNetworkCompiler::CheckRoutes() {
    bool ok = true;
    // Only items of the same parameters can conflict: each item is compared
    // with the later ones of its parameters, not with every later item.
    std::unordered_map<std::string, std::vector<size_t>> alike;
    std::vector<const std::vector<size_t>*> alikeOf(m_items.size(), nullptr);
    std::vector<size_t> placeIn(m_items.size(), 0);
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->m_block.IsEmpty()) continue;
        std::vector<size_t>& same = alike[ParametersKey(m_items[i]->m_block)];
        placeIn[i] = same.size();
        same.push_back(i);
    }
    for (size_t i = 0; i < m_items.size(); ++i)
        if (!m_items[i]->m_block.IsEmpty()) alikeOf[i] = &alike[ParametersKey(m_items[i]->m_block)];
    for (size_t i = 0; i < m_items.size(); ++i) {
        const DntCRoutingEntry& first = *m_items[i];
        if (!alikeOf[i]) continue;
        for (size_t k = placeIn[i] + 1; k < alikeOf[i]->size(); ++k) {
            const DntCRoutingEntry& other = *m_items[(*alikeOf[i])[k]];
            if (other.m_strConfiguration == first.m_strConfiguration || !SameParameters(first.m_block, other.m_block))
                continue;
            ok = false;
            if (other.m_strProject.empty())
                DDC_PostMessage(m_pCtx, ddc_msg::MODULE_NETWORK, ddc_msg::NET_ROUTE_CONFLICT,
                                {first.m_strDriver, first.m_strConfiguration, other.m_strConfiguration});
            else
                DDC_PostMessage(m_pCtx, ddc_msg::MODULE_NETWORK, ddc_msg::NET_ROUTE_CONFLICT_PROJECT,
                                {first.m_strDriver, first.m_strConfiguration, other.m_strConfiguration,
                                 other.m_strProject});
        }
    }
    return ok;
}

void DntCNetworkCompiler::LayoutDrivers() {
    const DntCTargetParameters& t = m_target;
    const int32_t entryAlign = t.strictAlign ? t.alignNumber : t.a32;
    const int32_t values = PlaceValues(0, 5, t.s32, t.a32);
    m_lDriverEntryGap = DDC_Gap(values, entryAlign);
    m_lDriverEntrySize = values + m_lDriverEntryGap;
    int32_t o = m_lDriverEntrySize * static_cast<int32_t>(m_drivers.size()) + 2 * t.s16;
    for (auto& d : m_drivers) {
        d->m_lNameOffset = o;
        o += static_cast<int32_t>(d->m_strName.size()) + 1;
    }
    m_lDriverNamesGap = DDC_Gap(o, t.a32);
    o += m_lDriverNamesGap;
    // The network blocks of all drivers, then their hardware blocks.
    auto place = [&](DntCOemBlock& block, int32_t& offset, int32_t& size) {
        block.ComputeLayout(t);
        if (block.IsEmpty()) return;
        offset = o;
        size = block.m_lSize;
        o += block.m_lSize + block.m_lGapAfter;
    };
    for (auto& d : m_drivers) place(d->m_network, d->m_lNetworkOffset, d->m_lNetworkSize);
    for (auto& d : m_drivers) place(d->m_hardware, d->m_lHardwareOffset, d->m_lHardwareSize);
    m_lDriverTableSize = o;
}

void DntCNetworkCompiler::LayoutRoutes(bool configuration) {
    const DntCTargetParameters& t = m_target;
    // Each item's twins: the first earlier item of its driver and, on the
    // project level, of its configuration.
    std::unordered_map<std::string, DntCRoutingEntry*> firstOfDriver, firstOfConfiguration;
    for (size_t i = 0; i < m_items.size(); ++i) {
        DntCRoutingEntry& item = *m_items[i];
        item.m_pDriverTwin = nullptr;
        item.m_pConfigurationTwin = nullptr;
        const auto driver = firstOfDriver.try_emplace(item.m_strDriver, &item);
        if (!driver.second) item.m_pDriverTwin = driver.first->second;
        if (configuration) continue;
        const auto named = firstOfConfiguration.try_emplace(item.m_strConfiguration, &item);
        if (!named.second) item.m_pConfigurationTwin = named.first->second;
    }
    const int32_t entryAlign = t.strictAlign ? t.alignNumber : t.a32;
    const int32_t values = PlaceValues(PlaceValues(0, 2, t.s16, t.a16), configuration ? 3 : 5, t.s32, t.a32);
    m_lRouteEntryGap = DDC_Gap(values, entryAlign);
    m_lRouteEntrySize = values + m_lRouteEntryGap;
    int32_t o = m_lRouteEntrySize * static_cast<int32_t>(m_items.size()) + 2 * t.s16;
    for (auto& item : m_items) {
        if (item->m_pDriverTwin) {
            item->m_lDriverOffset = item->m_pDriverTwin->m_lDriverOffset;
            continue;
        }
        item->m_lDriverOffset = o;
        o += static_cast<int32_t>(item->m_strDriver.size()) + 1;
    }
    if (!configuration) {
        for (auto& item : m_items) {
            if (item->m_pConfigurationTwin) {
                item->m_lConfigurationOffset = item->m_pConfigurationTwin->m_lConfigurationOffset;
                continue;
            }
            item->m_lConfigurationOffset = o;
            o += static_cast<int32_t>(item->m_strConfiguration.size()) + 1;
        }
        for (auto& item : m_items) {
            item->m_lResourceOffset = o;
            o += static_cast<int32_t>(item->m_strResource.size()) + 1;
        }
    }
    m_lRouteNamesGap = DDC_Gap(o, t.a32);
    o += m_lRouteNamesGap;
    for (auto& item : m_items) {
        item->m_block.ComputeLayout(t);
        item->m_lOemOffset = 0;
        if (item->m_block.IsEmpty() || item->m_pGroupFirst) continue;
        item->m_lOemOffset = o;
        o += item->m_block.m_lSize + item->m_block.m_lGapAfter;
    }
}

void DntCNetworkCompiler::LayoutMain() {
    const DntCTargetParameters& t = m_target;
    const int32_t header = PlaceValues(0, 2, t.s32, t.a32);
    m_lMainGap = DDC_Gap(header, t.alignNumber);
    m_lConfInfoAddress = header + m_lMainGap;
    m_lRoutingAddress = DDC_Align(m_lConfInfoAddress + m_lDriverTableSize, t.alignNumber);
}

void DntCNetworkCompiler::WritePadRun(DDC_CDataFile& file, int32_t gap) const {
    if (gap <= 0) return;
    for (int32_t i = 0; i < m_target.quantum * gap; ++i) file.Writer().PutPadByte();
    file.Writer().PutComment(" ");
}

void DntCNetworkCompiler::WriteBlock(DDC_CDataFile& file, const DntCOemBlock& block) const {
    if (block.IsEmpty()) return;
    dri_Crwof& w = file.Writer();
    for (const DntCOemParameter* p : block.Parameters()) {
        for (int32_t i = 0; i < p->m_lPadCount; ++i) w.PutPadByte();
        if (p->m_lPadCount != 0) w.PutComment(" ");
        if (p->m_lFormat != DOP_FORMAT_LREAL) {
            uint64_t bits = 0;
            Dop_ConvertValue(p->m_lFormat, p->m_strValue, bits);
            Dop_WriteValueRecord(w, p->m_lFormat, p->m_strValue, bits);
        }
        w.PutComment(Dop_Comment(p->m_strName, p->m_strValue));
    }
    // The closing gaps are counted in pad records, not in quanta.
    const int32_t closing = block.m_lFinalGap + block.m_lGapAfter;
    for (int32_t i = 0; i < closing; ++i) w.PutPadByte();
    if (closing != 0) w.PutComment(" ");
}

bool DntCNetworkCompiler::_GenerateFile(const std::string& path, bool configuration, bool final) {
    DDC_CDataFile file(m_pCtx, path, "DntCNetworkCompiler::_GenerateFile", ddc_msg::MODULE_NETWORK,
                       ddc_msg::NET_FILE_OPEN);
    if (!file.Open()) return false;
    dri_Crwof& w = file.Writer();
    auto value32 = [&](int32_t v, const char* comment) {
        w.PutLong(static_cast<uint32_t>(v));
        w.PutComment(comment);
    };
    auto value16 = [&](int32_t v, const char* comment) {
        w.PutShort(static_cast<uint16_t>(v));
        w.PutComment(comment);
    };
    auto name = [&](const std::string& text, const std::string& comment) {
        w.PutComment(text);
        w.PutComment(comment + text);
    };
    w.PutName("Network Configuration");
    w.PutBeginSymb();

    w.PutComment("****** __MAIN ******");
    value32(m_lConfInfoAddress, "  * Address of __CONF_INFO");
    value32(m_lRoutingAddress, "  * Address of __ROUTING_TABLE");
    WritePadRun(file, m_lMainGap);

    w.PutComment("****** __CONF_INFO ******");
    value16(static_cast<int32_t>(m_drivers.size()), "  * Number of driver");
    value16(2 * m_target.s16, "  * Offset to the description");
    for (const auto& d : m_drivers) {
        value32(d->m_lNameOffset, "  * Offset -> driver name");
        value32(d->m_lNetworkOffset, "  * Offset -> OEM parameters for network");
        value32(d->m_lHardwareOffset, "  * Offset -> OEM parameters for hardware configuration");
        value32(d->m_lNetworkSize, "  * Size of OEM parameters for network");
        value32(d->m_lHardwareSize, "  * Size of OEM parameters for hardware configuration");
        WritePadRun(file, m_lDriverEntryGap);
    }
    for (const auto& d : m_drivers) name(d->m_strName, "  * Driver name : ");
    WritePadRun(file, m_lDriverNamesGap);
    for (const auto& d : m_drivers) WriteBlock(file, d->m_network);
    for (const auto& d : m_drivers) WriteBlock(file, d->m_hardware);

    w.PutComment("****** __ROUTING_TABLE ******");
    value16(static_cast<int32_t>(m_items.size()), "  * Number of routing table entries");
    value16(2 * m_target.s16, "  * Offset to the description");
    for (const auto& item : m_items) {
        const DntCRoutingEntry& owner = item->OemOwner();
        value16(item->m_usResource, "  * Identifier of the resource");
        value16(item->m_lLocalization == 1 ? 1 : 0, "  * Localization");
        value32(item->m_lDriverOffset, "  * Offset -> driver name");
        value32(owner.m_lOemOffset, "  * Offset -> OEM parameters");
        value32(owner.m_block.IsEmpty() ? 0 : owner.m_block.m_lSize, "  * Size of OEM parameters");
        if (!configuration) {
            value32(item->m_lConfigurationOffset, "  * Offset -> configuration name");
            value32(item->m_lResourceOffset, "  * Offset -> resource name");
        }
        WritePadRun(file, m_lRouteEntryGap);
    }
    for (const auto& item : m_items)
        if (!item->m_pDriverTwin) name(item->m_strDriver, "  * Name of the driver to use : ");
    if (!configuration) {
        for (const auto& item : m_items)
            if (!item->m_pConfigurationTwin) name(item->m_strConfiguration, "  * Configuration name : ");
        for (const auto& item : m_items) name(item->m_strResource, "  * Resource name : ");
    }
    WritePadRun(file, m_lRouteNamesGap);
    // Only the blocks the layout placed: a route of a group uses its first
    // item's parameters.
    for (const auto& item : m_items)
        if (!item->m_pGroupFirst) WriteBlock(file, item->m_block);

    w.PutByte(final ? 1 : 0);
    w.PutEndOfFile();
    return file.Close();
}
