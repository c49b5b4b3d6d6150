#include "toolchain/config/DDC_NetworkFiles.h"

#include "toolchain/config/DDC_DataFile.h"
#include "toolchain/config/DDC_OemParameter.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>

using plat::text::EqualsNoCase;
using plat::text::ToUpperAscii;

namespace {

// The networks of generation-3 targets.
constexpr const char* kTcpNetwork = "VMO3_I";
constexpr const char* kSerialNetwork = "VMO3_S";

// Every line end of the files is a carriage return and a line feed.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The decimal number at the start of the text; 0 when there is none.
uint32_t Decimal(const std::string& text) {
    uint64_t v = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        v = std::min<uint64_t>(v * 10 + static_cast<uint64_t>(c - '0'), UINT32_MAX);
    }
    return static_cast<uint32_t>(v);
}

// The first row of each reference.
template <class Row>
std::unordered_map<int32_t, const Row*> ByRef(const std::vector<Row>& rows) {
    std::unordered_map<int32_t, const Row*> out;
    for (const Row& r : rows) out.emplace(r.ref, &r);
    return out;
}

template <class Map>
auto Find(const Map& map, int32_t key) -> typename Map::mapped_type {
    const auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

// Two references as one key.
int64_t Pair(int32_t a, int32_t b) { return (static_cast<int64_t>(a) << 32) | static_cast<uint32_t>(b); }

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : std::string()) + parts[i];
    return out;
}

}  // namespace

std::vector<std::string> DNT_CTGXClientNetwork::GetNetParam() const {
    std::vector<std::string> out;
    std::unordered_map<int32_t, const DNT_CNetParameterValueRow*> valueOf;  // the first of each definition
    for (const DNT_CNetParameterValueRow* v : m_values) valueOf.emplace(v->definition, v);
    for (const DNT_CNetParameterDefinitionRow* d : m_definitions) {
        const auto it = valueOf.find(d->ref);
        if (it == valueOf.end()) {
            QzCTrace_CTrace().Trace("DNT_CIxlClientNetwork::GetNetParam -> no instance for the network parameter ref=" +
                                    std::to_string(d->ref) + " name=" + d->name);
            continue;
        }
        const std::string& value = it->second->value;
        if (d->format == DOP_FORMAT_BOOL) {
            const std::string upper = ToUpperAscii(value);
            out.push_back(upper == "0" || upper == "FALSE" ? "OFF" : "ON");
        } else if (d->format == DOP_FORMAT_CHAR) {
            out.push_back(ToUpperAscii(value.substr(0, 1)));
        } else {
            out.push_back(value);
        }
    }
    return out;
}

void DNT_CPplParameters::Fill(const std::string& network, const std::string& name, const std::string& value) {
    if (EqualsNoCase(network, kTcpNetwork)) {
        if (EqualsNoCase(name, "IPAddress")) m_strSocket = value;
        if (EqualsNoCase(name, "Port")) m_ulSocketPort = Decimal(value);
        m_ulSerialPort = 255;
        return;
    }
    if (!EqualsNoCase(network, kSerialNetwork)) return;
    if (EqualsNoCase(name, "Port")) {
        const bool com = ToUpperAscii(value).find("COM") != std::string::npos;
        m_ulSerialPort = com && value.size() > 3 ? Decimal(value.substr(3)) : 0;
    } else if (EqualsNoCase(name, "BaudRate")) {
        m_ulBaudRate = Decimal(value);
    } else if (EqualsNoCase(name, "Parity")) {
        m_cParity = value.empty() ? 'N' : value[0];
    } else if (EqualsNoCase(name, "StopBit")) {
        m_ulStopBits = Decimal(value);
    } else if (EqualsNoCase(name, "HardwareFlowControl")) {
        m_ulHandshake = EqualsNoCase(value, "TRUE") ? 1 : 0;
    }
}

std::string DNT_CPplParameters::Text() const {
    const std::pair<const char*, uint32_t> numbers[] = {
        {"slave", m_ulSlave},          {"time_out", m_ulTimeOut}, {"retry", m_ulRetry},
        {"serial_port", m_ulSerialPort}, {"baud_rate", m_ulBaudRate}, {"data_bit", m_ulDataBits},
        {"stop_bit", m_ulStopBits},    {"handshake", m_ulHandshake},
    };
    std::string text;
    for (const auto& [key, value] : numbers) text += std::string(key) + "=" + std::to_string(value) + "\n";
    text += std::string("parity=") + m_cParity + "\n";
    text += "socket=" + m_strSocket + "\n";
    text += "socket_port=" + std::to_string(m_ulSocketPort) + "\n";
    return text;
}

// ------------------------------------------------------------------ items

int32_t DNT_CNetworkFiles::Generate(const std::string& projectFolder) {
    if (!m_pInputs) return 0;
    m_strProjectFolder = projectFolder;
    BuildItems();
    bool ok = true;
    if (m_bMws) ok = WriteDescription(projectFolder + "/Conf.mws", true) && ok;
    if (m_bMtc) ok = WriteDescription(projectFolder + "/Conf.mtc", false) && ok;
    ok = WritePplFiles() && ok;
    return ok ? 1 : 0;
}

void DNT_CNetworkFiles::BuildItems() {
    m_mtcNetworks.clear();
    m_mwsNetworks.clear();
    m_confItems.clear();
    m_resItems.clear();
    BuildNetworkItems();
    BuildConfItems();
    BuildResItems();
}

void DNT_CNetworkFiles::BuildNetworkItems() {
    const DNT_CNetworkInputs& in = *m_pInputs;
    if (m_bMtc) {
        const auto networks = ByRef(in.networks);
        std::unordered_map<int32_t, std::vector<const DNT_CNetParameterDefinitionRow*>> definitionsOf;
        for (const DNT_CNetParameterDefinitionRow& d : in.networkDefinitions) definitionsOf[d.network].push_back(&d);
        // The values of each project network and definition, in list order.
        std::unordered_map<int64_t, std::vector<const DNT_CNetParameterValueRow*>> valuesOf;
        for (const DNT_CNetParameterValueRow& v : in.networkValues)
            valuesOf[Pair(v.projectNetwork, v.definition)].push_back(&v);
        int32_t k = 0;
        for (const DNT_CProjectNetworkRow& pn : in.projectNetworks) {
            auto item = std::make_unique<DNT_CTGXClientNetwork>();
            item->m_lNumber = ++k;
            item->m_lProjectNetwork = pn.ref;
            const DNT_CNetworkRow* network = Find(networks, pn.network);
            item->m_strNetworkName = network ? network->name : std::string();
            item->m_strItemName = item->m_strNetworkName + "_" + std::to_string(k);
            if (const auto d = definitionsOf.find(pn.network); d != definitionsOf.end()) item->m_definitions = d->second;
            for (const DNT_CNetParameterDefinitionRow* d : item->m_definitions)
                if (const auto v = valuesOf.find(Pair(pn.ref, d->ref)); v != valuesOf.end())
                    item->m_values.insert(item->m_values.end(), v->second.begin(), v->second.end());
            m_mtcNetworks.push_back(std::move(item));
        }
    }
    if (m_bMws) {
        auto local = std::find_if(in.networks.begin(), in.networks.end(), [](const auto& n) { return n.localNet; });
        if (local != in.networks.end()) {
            auto item = std::make_unique<DNT_CTGXClientNetwork>();
            item->m_lNumber = 1;
            item->m_strNetworkName = local->name;
            item->m_strItemName = local->name + "_1";
            m_mwsNetworks.push_back(std::move(item));
        }
    }
}

void DNT_CNetworkFiles::BuildConfItems() {
    const DNT_CNetworkInputs& in = *m_pInputs;
    std::unordered_map<int32_t, std::vector<const DNT_CConnectionRow*>> connectionsOf;
    std::unordered_map<int32_t, DNT_CTGXClientNetwork*> itemOf;  // by project network, the first
    std::unordered_map<int32_t, std::vector<const DNT_CConnectionValueRow*>> valuesOf;
    std::unordered_map<int32_t, const DNT_CConnectionDefinitionRow*> definitions;
    if (m_bMtc) {
        for (const DNT_CConnectionRow& con : in.connections) connectionsOf[con.configuration].push_back(&con);
        for (const auto& n : m_mtcNetworks) itemOf.emplace(n->m_lProjectNetwork, n.get());
        for (const DNT_CConnectionValueRow& v : in.connectionValues) valuesOf[v.connection].push_back(&v);
        definitions = ByRef(in.connectionDefinitions);
    }
    static const std::vector<const DNT_CConnectionValueRow*> kNoValues;
    int32_t number = 0;
    for (const DNT_CConfigurationRow& c : in.configurations) {
        auto item = std::make_unique<DNT_CConfItem>();
        item->m_lNumber = ++number;
        item->m_lConfiguration = c.ref;
        item->m_strName = c.name;
        if (c.generation3) item->m_pPpl = std::make_unique<DNT_CPplParameters>();
        const auto connections = connectionsOf.find(c.ref);
        if (m_bMtc && connections != connectionsOf.end()) {
            for (const DNT_CConnectionRow* con : connections->second) {
                DNT_CTGXClientNetwork* net = Find(itemOf, con->projectNetwork);
                if (!net) continue;
                std::string text;
                const auto values = valuesOf.find(con->ref);
                for (const DNT_CConnectionValueRow* v : values == valuesOf.end() ? kNoValues : values->second) {
                    if (text.empty()) text = v->value;
                    if (!item->m_pPpl) break;
                    const DNT_CConnectionDefinitionRow* d = Find(definitions, v->definition);
                    item->m_pPpl->Fill(net->m_strNetworkName, d ? d->name : std::string(), v->value);
                }
                item->m_networks.push_back(net);
                item->m_texts.push_back(text);
            }
        }
        m_confItems.push_back(std::move(item));
    }
}

void DNT_CNetworkFiles::BuildResItems() {
    std::unordered_map<int32_t, DNT_CConfItem*> items;  // by configuration, the first
    for (const auto& c : m_confItems) items.emplace(c->m_lConfiguration, c.get());
    int32_t number = 0;
    for (const DNT_CResourceRow& r : m_pInputs->resources) {
        DNT_CConfItem* conf = Find(items, r.configuration);
        if (!conf) {
            // A resource outside every configuration cannot be described.
            QzCTrace_CTrace().Trace("DNT_CNetworkFiles::Generate -> no configuration for the resource " + r.name);
            continue;
        }
        auto item = std::make_unique<DNT_CResItem>();
        item->m_lNumber = ++number;
        item->m_usResource = static_cast<uint16_t>(r.number);
        item->m_strName = r.name;
        item->m_pConf = conf;
        m_resItems.push_back(std::move(item));
    }
}

// ------------------------------------------------------------------ files

bool DNT_CNetworkFiles::WriteText(const std::string& path, const std::string& text) {
    DDC_CDataFile file(m_pCtx, path, "DNT_CNetworkFiles::Generate");
    if (!file.Open()) return false;
    file.PutText(WithCrLf(text));
    return file.Close();
}

bool DNT_CNetworkFiles::WriteDescription(const std::string& path, bool mws) {
    const auto& networks = mws ? m_mwsNetworks : m_mtcNetworks;
    std::string t = "[MAIN]\n";
    t += "NET=" + std::to_string(networks.size()) + "\n";
    t += "CONF=" + std::to_string(m_confItems.size()) + "\n";
    t += "RES=" + std::to_string(m_resItems.size()) + "\n";
    t += "\n\n[NET]\n";
    for (const auto& n : networks) {
        t += std::string("N").append(std::to_string(n->m_lNumber)) + "=" + n->m_strItemName + ", " + n->m_strNetworkName;
        const std::vector<std::string> values = n->GetNetParam();
        if (!values.empty()) t += ", " + Join(values, ":");
        t += "\n";
    }
    t += "\n\n[CONF]\n";
    for (const auto& c : m_confItems) {
        const std::string head = std::string("C").append(std::to_string(c->m_lNumber)) + "=" + c->m_strName + ", ";
        if (mws) {
            t += head + "1\nI1=1\n";
            continue;
        }
        t += head + std::to_string(c->m_networks.size()) + "\n";
        for (size_t k = 0; k < c->m_networks.size(); ++k) {
            t += std::string("I").append(std::to_string(k + 1)) + "=" + std::to_string(c->m_networks[k]->m_lNumber);
            if (!c->m_texts[k].empty()) t += ", " + c->m_texts[k];
            t += "\n";
        }
    }
    t += "\n\n[RES]\n";
    for (const auto& r : m_resItems)
        t += std::string("R").append(std::to_string(r->m_lNumber)) + "=" + std::to_string(r->m_usResource) + ", " + r->m_strName + ", " +
             std::to_string(r->m_pConf->m_lNumber) + "\n";
    return WriteText(path, t);
}

bool DNT_CNetworkFiles::WritePplFiles() {
    bool ok = true;
    for (const auto& r : m_resItems) {
        if (!r->m_pConf->m_pPpl) continue;
        DNT_CPplParameters settings = *r->m_pConf->m_pPpl;
        settings.m_ulSlave = r->m_usResource;
        // Beside the other APPLI files, in the application folder that the
        // resource's generation-3 build made ("VMO3/Apl/" and the resource
        // name upper-cased): found whatever the case of its spelling.
        const std::string application = m_strProjectFolder + "/VMO3/Apl/" + r->m_strName;
        ok = WriteText(plat::paths::FindNoCase(application).value_or(application) + "/APPLI.PPL", settings.Text()) &&
             ok;
    }
    return ok;
}
