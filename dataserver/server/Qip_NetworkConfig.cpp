#include "dataserver/server/Qip_NetworkConfig.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dataserver/server/Qip_ModuleHeader.h"
#include "dataserver/server/Qip_Startup.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"

namespace qip_network_config {

constexpr size_t kHeaderSize = 64;
constexpr size_t kDataAt = 48;     // file offset of the data
constexpr size_t kEntrySize = 24;
constexpr size_t kNetworkChars = 31;
constexpr size_t kMailboxField = 16;
constexpr size_t kMailboxFields = 4;

// The module's numbers, in the byte order its header shows.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {
        uint8_t header[kHeaderSize] = {};
        if (bytes.size() >= kHeaderSize) std::copy_n(bytes.begin(), kHeaderSize, header);
        m_bigEndian = RdccHeaderToHost(header).converted;
    }
    bool U16(size_t at, uint16_t& value) const {
        uint32_t v = 0;
        if (!Read(at, 2, v)) return false;
        value = static_cast<uint16_t>(v);
        return true;
    }
    bool U32(size_t at, uint32_t& value) const { return Read(at, 4, value); }
    // The zero-terminated text at `at`; false when it does not end inside.
    bool Text(size_t at, std::string& text) const {
        if (at >= m_bytes.size()) return false;
        const auto begin = m_bytes.begin() + static_cast<std::ptrdiff_t>(at);
        const auto end = std::find(begin, m_bytes.end(), uint8_t{0});
        if (end == m_bytes.end()) return false;
        text.assign(begin, end);
        return true;
    }
    bool Block(size_t at, size_t size, std::vector<uint8_t>& block) const {
        if (at > m_bytes.size() || size > m_bytes.size() - at) return false;
        block.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     m_bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        return true;
    }

private:
    bool Read(size_t at, size_t width, uint32_t& value) const {
        if (at > m_bytes.size() || width > m_bytes.size() - at) return false;
        value = 0;
        for (size_t i = 0; i < width; ++i) {
            const uint32_t byte = m_bytes[at + (m_bigEndian ? width - 1 - i : i)];
            value |= byte << (8 * i);
        }
        return true;
    }

    const std::vector<uint8_t>& m_bytes;
    bool m_bigEndian = false;
};

std::string Upper(std::string text, size_t chars) {
    text = plat::text::ToUpperAscii(text);
    return text.substr(0, chars);
}

}  // namespace qip_network_config

using namespace qip_network_config;

std::optional<std::vector<Qip_SConnection>> Qip_ReadConnectionTable(const std::vector<uint8_t>& image) {
    if (image.size() < kHeaderSize) return std::nullopt;
    const Reader r(image);
    uint32_t data = 0, table = 0;
    uint16_t count = 0, first = 0;
    if (!r.U32(kDataAt, data) || !r.U32(size_t{data} + 4, table) || !r.U16(table, count) ||
        !r.U16(size_t{table} + 2, first))
        return std::nullopt;
    std::vector<Qip_SConnection> entries;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t at = size_t{table} + first + size_t{i} * kEntrySize;
        Qip_SConnection c;
        uint32_t name = 0, block = 0, size = 0, configuration = 0, resource = 0;
        if (!r.U16(at, c.resourceNumber) || !r.U32(at + 4, name) || !r.U32(at + 8, block) ||
            !r.U32(at + 12, size) || !r.U32(at + 16, configuration) || !r.U32(at + 20, resource) ||
            !r.Text(size_t{table} + name, c.network) || !r.Block(size_t{table} + block, size, c.address) ||
            !r.Text(size_t{table} + configuration, c.configuration) || !r.Text(size_t{table} + resource, c.resource))
            return std::nullopt;
        entries.push_back(std::move(c));
    }
    return entries;
}

void NetworkConfig::Say(int32_t type, const std::string& text) { Trace(type, "%s", text.c_str()); }
void NetworkConfig::Say(int32_t type, const char* text) { Trace(type, "%s", text); }

void NetworkConfig::NetworkConfigInit(const std::string& iniPath) {
    auto read = [&](const char* key, const char* def) {
        return Upper(iniPath.empty() ? def : plat::profile::GetString(iniPath, "NETWORK", key, def), kNetworkChars);
    };
    m_default1 = read("Default1", "ETCP");
    m_default2 = read("Default2", "VMORSI");
}

int32_t NetworkConfig::NetworkConfigLoad(const std::string& projectPath, const std::string& modeExtension,
                                         const DriverStartup& startup) {
    namespace fs = std::filesystem;
    Say(QIP_TRACE_DIALOG, projectPath + "\n");
    m_projectPath = projectPath;
    m_table.reset();
    m_unreadable = false;
    const std::string base = plat::paths::Join(plat::paths::ToNative(projectPath), "NetworkConf");
    std::string path = base + modeExtension;
    std::error_code error;
    if (!fs::exists(path, error) && modeExtension == ".xtc") path = base + ".xcc";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_lLastError = errno;
        Say(QIP_TRACE_DIALOG, "Failed to open file " + path + ".\n");
        m_projectPath.reset();
        return QIP_ERR_NETWORK_CONF_FILE;
    }
    const std::vector<uint8_t> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be read whole, or whose table lies outside it,
    // is not taken.
    std::optional<std::vector<Qip_SConnection>> table = Qip_ReadConnectionTable(image);
    if (in.bad() || !table) {
        m_lLastError = in.bad() ? errno : EINVAL;
        Say(QIP_TRACE_DIALOG, "Failed to read file " + path + ".\n");
        m_projectPath.reset();
        m_unreadable = true;
        return -1;
    }
    m_table = std::move(table);
    if (startup)
        if (const int32_t result = startup(projectPath, image)) {
            Say(QIP_TRACE_DIALOG, "Failed [" + std::to_string(result) + " - ]\n");
            return result;
        }
    Say(QIP_TRACE_DIALOG, "OK\n");
    return 0;
}

void NetworkConfig::NetworkConfigFree() {
    m_projectPath.reset();
    m_table.reset();
    m_unreadable = false;
}

int32_t NetworkConfig::LocalizeResource(const std::string& configuration, std::string& resourceText,
                                        std::string& network, std::vector<uint8_t>& address,
                                        int32_t& resourceNumber, int32_t kind, const std::string& g3ResourceName,
                                        bool g3, bool simulation) {
    if (!m_table) return m_unreadable ? QIP_ERR_NETWORK_CONF_UNREADABLE : QIP_ERR_NO_NETWORK_CONF;
    // The lines of a resolution are made only when they are traced: every
    // link resolves its resource.
    const bool tracing = TraceEnabled(QIP_TRACE_LOW_LEVEL);
    if (tracing) Say(QIP_TRACE_LOW_LEVEL, "Solve Symbol: C[" + configuration + "], R[" + resourceText + "]\n");
    auto failed = [&] {
        Say(QIP_TRACE_LOW_LEVEL, "Symbolic name resolution has failed\n");
        return QIP_ERR_NOT_SOLVED;
    };
    if (kind == QIP_LINK_RESOURCE) resourceNumber = std::atoi(resourceText.c_str());
    if (m_table->empty()) return failed();
    const Qip_SConnection *chosen = nullptr, *first = nullptr, *onDefault1 = nullptr, *onDefault2 = nullptr,
                          *generic = nullptr;
    int candidates = 0;
    bool any = false;
    // Configuration and resource names are identifiers: the build writes
    // them as the project spells them, clients send them in upper case.
    for (const Qip_SConnection& e : *m_table) {
        if (!plat::text::EqualsNoCase(e.configuration, configuration)) continue;
        any = true;
        if (kind == QIP_LINK_VARIABLE) {
            if (!plat::text::EqualsNoCase(e.resource, resourceText)) continue;
            chosen = &e;
            resourceNumber = e.resourceNumber;
            break;
        }
        if (kind == QIP_LINK_CONFIGURATION) {
            resourceNumber = QIP_CONFIG_MANAGER;
        } else if (kind == QIP_LINK_RESOURCE && e.resourceNumber != resourceNumber) {
            if (!generic) generic = &e;
            continue;
        }
        ++candidates;
        if (!first) first = &e;
        if (!onDefault1 && e.network == m_default1) onDefault1 = &e;
        if (!onDefault2 && e.network == m_default2) onDefault2 = &e;
    }
    if (!any || (kind == QIP_LINK_VARIABLE && !chosen)) return failed();
    if (!chosen) {
        if (candidates == 1) {
            Say(QIP_TRACE_LOW_LEVEL, "One match found, using defined network\n");
            chosen = first;
        } else if (candidates > 1) {
            chosen = onDefault1 ? onDefault1 : onDefault2 ? onDefault2 : first;
            Say(QIP_TRACE_LOW_LEVEL, onDefault1   ? "Multiple matches found, using default network #1\n"
                                    : onDefault2 ? "Multiple matches found, using default network #2\n"
                                                 : "Multiple matches found, using first network found\n");
        }
        if (chosen && kind == QIP_LINK_RESOURCE) resourceText = chosen->resource;
        if (!chosen) {
            if (!generic) {
                Say(QIP_TRACE_LOW_LEVEL, "No default network defined, resolution has failed\n");
                return QIP_ERR_NOT_SOLVED;
            }
            Say(QIP_TRACE_LOW_LEVEL, "No match found, using generic network\n");
            chosen = generic;
        }
    }
    if (simulation && g3) {
        // The simulator's window mailboxes: its window class, the resource,
        // the server's window and the generation-3 resource name.
        const std::string resource = kind == QIP_LINK_CONFIGURATION ? g3ResourceName : resourceText;
        if (resource.size() >= kMailboxField) {
            Say(QIP_TRACE_LOW_LEVEL, "LocalizeResource for Velmora3 -> ERROR resource name <" + resource +
                                        "> is too long (max is " + std::to_string(kMailboxField - 1) + ")\n");
            return QIP_ERR_NOT_SOLVED;
        }
        network = "VMO3_W";
        address.assign(kMailboxField * kMailboxFields, 0);
        const std::string fields[kMailboxFields] = {"VIRNOD5T", resource, "Qip_SRV", g3ResourceName};
        for (size_t i = 0; i < kMailboxFields; ++i)
            std::copy_n(fields[i].begin(), std::min(fields[i].size(), kMailboxField - 1),
                        address.begin() + static_cast<std::ptrdiff_t>(i * kMailboxField));
    } else {
        network = chosen->network;
        // An entry without address bytes goes on with size 0; the exchange
        // layer then gets a zero byte to point at (Qip_ConnectData).
        address = chosen->address;
    }
    if (tracing)
        Say(QIP_TRACE_LOW_LEVEL, "Symbolic resolution found: D[" + network + "], @[" +
                                    std::string(address.begin(), std::find(address.begin(), address.end(), 0)) +
                                    "], R[" + std::to_string(resourceNumber) + "]\n");
    return 0;
}

bool Qip_IsGeneration3Network(const std::string& network) {
    return network.size() >= 5 && plat::text::EqualsNoCase(network.substr(0, 5), "VMO3_");
}

void* Qip_ConnectData(std::vector<uint8_t>& data) {
    static thread_local uint8_t none = 0;
    if (data.empty()) {
        none = 0;
        return &none;
    }
    return data.data();
}

uint32_t Qip_ConnectDataSize(const std::string& network, const std::vector<uint8_t>& data) {
    const auto size = static_cast<uint32_t>(data.size());
    if (!Qip_IsGeneration3Network(network)) return size;
    const auto end = std::find(data.begin(), data.end(), uint8_t{0});
    if (end == data.end()) return size;
    const std::string text(data.begin(), end);
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return size;
    const std::string medium = text.substr(0, colon);
    return medium == "IP" || medium == "RS" || medium == "WM" ? 0 : size;
}
