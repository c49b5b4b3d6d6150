// The values a resource gives to the parameters of its connections, of the
// networks it is on and of its target: one item per value, named by the
// parameter's name and its network's (or target's) name.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "xml/Quenxml_CResourceTree.h"
#include "xml/Quenxml_Values.h"

using quenxml_values::Format;

namespace {

struct Section {
    int containerTag, itemTag;
    const char* ownerAttribute;  // "networkName" or "targetName"
    const char* readTitle;
    const char* writeTitle;
    const char* missing;  // the warning for a parameter the project lacks
};

const Section kConnect = {55, 56, "networkName", "Reading Instance of Connection Parameters data.",
                          "Importing Instance of Connection parameters",
                          "Warning: Connection Parameter '%s' was not found in project. Skipped this Connection "
                          "Parameter instance creation."};
const Section kResNet = {59, 60, "networkName", "Reading Instance of Network Parameter data.",
                         "Importing Instance of Network parameters",
                         "Warning: Network Parameter '%s' was not found in project. Skipped this Network Parameter "
                         "instance creation."};
const Section kRes = {61, 62, "targetName", "Reading Instance of Resource Parameters data.",
                      "Importing Instance of Resource parameters",
                      "Warning: Resource Parameter '%s' was not found in project. Skipped this Resource Parameter "
                      "instance creation."};

// The parameter definitions of each network or target by name, each read
// once.
struct DefinitionsByOwner {
    explicit DefinitionsByOwner(std::function<void(int32_t, std::map<std::string, int32_t>&)> reader)
        : read(std::move(reader)) {}
    std::function<void(int32_t, std::map<std::string, int32_t>&)> read;
    std::map<int32_t, std::map<std::string, int32_t>> byOwner;
    int32_t Find(int32_t owner, const std::string& name) {
        auto definitions = byOwner.find(owner);
        if (definitions == byOwner.end()) {
            definitions = byOwner.emplace(owner, std::map<std::string, int32_t>()).first;
            read(owner, definitions->second);
        }
        const auto found = definitions->second.find(name);
        return found == definitions->second.end() ? 0 : found->second;
    }
};

}  // namespace

int Quenxml_CResourceTree::MakeParameterSection(Quenxml_CElement* root, int section,
                                                const std::vector<std::pair<std::string, std::string>>& items,
                                                const std::vector<std::string>& values) {
    const Section& spec = section == 0 ? kConnect : section == 1 ? kResNet : kRes;
    if (!root || items.empty()) return 1;
    TraceTitle(spec.readTitle);
    SetProgress(static_cast<int>(items.size()));
    Quenxml_CElement container(root, spec.containerTag, 0);
    AddElement(&container);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].first.empty()) {
            Quenxml_CElement item(&container, spec.itemTag, 0);
            item.AddAttribute(2u, items[i].first);
            item.AddAttribute(spec.ownerAttribute, items[i].second);
            item.AddAttribute(std::string("value"), values[i]);
            AddElement(&item);
        }
        UpdateProgress(0);
    }
    return 1;
}

int Quenxml_CResourceTree::WriteParameterSection(
    Quenxml_CElement* root, int32_t resourceRef, int section,
    const std::function<int(const std::string&, const std::string&, const std::string&)>& write) {
    const Section& spec = section == 0 ? kConnect : section == 1 ? kResNet : kRes;
    if (!root || m_bStop || resourceRef == 0) return 0;
    TraceTitle(spec.writeTitle);
    Quenxml_CElement* container = root->GetElement(static_cast<unsigned>(spec.containerTag), 1, nullptr, nullptr, 0, 0);
    if (!container) return 1;
    SetProgress(static_cast<int>(container->GetChildList().size()));
    const std::string itemTag = GetXmlTagName(spec.itemTag);
    for (Quenxml_CElement* item : container->GetChildList()) {
        if (item->GetTag() == itemTag) {
            const std::string name = item->GetAttribute(2u);
            const int written = write(name, item->GetAttribute(std::string(spec.ownerAttribute)),
                                      item->GetAttribute(std::string("value")));
            if (written < 0)
                TraceErr(Format(spec.missing, name));
            else if (written > 0)
                Trace(Format("Updating Instance of Parameter %s.", name));
        }
        UpdateProgress(0);
    }
    return 1;
}

namespace {
// The items of one section: per instance row of the resource, its
// parameter's name and owner (network or target) name, and its value.
template <class Instance, class Definition>
void Collect(Ruk_CDataServer& server, Ruk_CObList& rows, int32_t Instance::*parameter,
             int (Ruk_CDataServer::*infos)(Ruk_CObList&, int32_t),
             const std::function<std::string(const Definition&)>& owner,
             std::vector<std::pair<std::string, std::string>>& items, std::vector<std::string>& values) {
    for (const Instance* row : rows.OfType<Instance>()) {
        Ruk_CObList definition;
        (server.*infos)(definition, row->*parameter);
        const Definition* found = definition.GetAt<Definition>(0);
        items.emplace_back(found ? found->m_Name : std::string(), found ? owner(*found) : std::string());
        values.push_back(row->m_Value);
    }
}
}  // namespace

int Quenxml_CResourceTree::MakeParametersFromDatabase(Quenxml_CElement* root, int32_t resourceRef) {
    Ruk_CDataServer& server = *GetDataServer();
    const auto network = [&](const auto& definition) { return GetNetworkName(definition.m_RefNet); };
    for (int section = 0; section < 3; ++section) {
        Ruk_CObList rows;
        std::vector<std::pair<std::string, std::string>> items;
        std::vector<std::string> values;
        if (section == 0) {
            server.DsGetInstanceOfConnectParaForResource(rows, resourceRef);
            Collect<Ruk_CTInstanceOfConnectParaForResource, Ruk_CTConnectPara>(
                server, rows, &Ruk_CTInstanceOfConnectParaForResource::m_RefConnectPara,
                &Ruk_CDataServer::DsGetConnectParaInfos, network, items, values);
        } else if (section == 1) {
            server.DsGetInstanceOfResNetPara(rows, resourceRef);
            Collect<Ruk_CTInstanceOfResNetPara, Ruk_CTResNetParameters>(
                server, rows, &Ruk_CTInstanceOfResNetPara::m_RefResNetPara, &Ruk_CDataServer::DsGetResNetParaInfos,
                network, items, values);
        } else {
            server.DsGetInstanceOfResParametersForAResource(rows, resourceRef);
            Collect<Ruk_CTInstanceOfResParameters, Ruk_CTResParameters>(
                server, rows, &Ruk_CTInstanceOfResParameters::m_RefPara, &Ruk_CDataServer::DsGetResParametersInfos,
                [&](const Ruk_CTResParameters& definition) { return GetTargetName(definition.m_RefTarget); }, items,
                values);
        }
        MakeParameterSection(root, section, items, values);
    }
    return 1;
}

int Quenxml_CResourceTree::WriteParametersToDatabase(Quenxml_CElement* root, int32_t resourceRef) {
    Ruk_CDataServer& server = *GetDataServer();
    int result = 1;
    // The definitions by (network or target, name), each list read once.
    std::map<std::pair<int32_t, std::string>, int32_t> connectParas;
    {
        Ruk_CObList rows;
        server.DsGetAllConnectParam(rows);
        for (const auto* row : rows.OfType<Ruk_CTConnectPara>()) connectParas[{row->m_RefNet, row->m_Name}] = row->m_RefConnectPara;
    }
    if (!WriteParameterSection(root, resourceRef, 0, [&](const std::string& name, const std::string& owner,
                                                         const std::string& value) {
            const auto found = connectParas.find({FindRefNetwork(owner), name});
            if (found == connectParas.end()) return -1;
            Ruk_CTInstanceOfConnectParaForResource row;
            row.m_RefResource = resourceRef;
            row.m_RefConnectPara = found->second;
            row.m_Value = value;
            return server.DsAddInstanceOfConnectParaForResource(row) ? 1 : 0;
        }))
        result = 0;
    DefinitionsByOwner resNetParas{[&](int32_t network, std::map<std::string, int32_t>& byName) {
        Ruk_CObList rows;
        server.DsGetAllResNetParameters(rows, network);
        for (const auto* row : rows.OfType<Ruk_CTResNetParameters>()) byName[row->m_Name] = row->m_RefResNetPara;
    }};
    if (!WriteParameterSection(root, resourceRef, 1, [&](const std::string& name, const std::string& owner,
                                                         const std::string& value) {
            Ruk_CTInstanceOfResNetPara row;
            row.m_RefResNetPara = resNetParas.Find(FindRefNetwork(owner), name);
            if (row.m_RefResNetPara == 0) return -1;
            row.m_RefResource = resourceRef;
            row.m_Value = value;
            return server.DsAddOrPutInstanceOfResNetParameters(row) ? 1 : 0;
        }))
        result = 0;
    DefinitionsByOwner resParas{[&](int32_t target, std::map<std::string, int32_t>& byName) {
        Ruk_CObList rows;
        server.DsGetResParameters(rows, target);
        for (const auto* row : rows.OfType<Ruk_CTResParameters>()) byName[row->m_Name] = row->m_RefPara;
    }};
    if (!WriteParameterSection(root, resourceRef, 2, [&](const std::string& name, const std::string& owner,
                                                         const std::string& value) {
            Ruk_CTInstanceOfResParameters row;
            row.m_RefPara = resParas.Find(FindRefTarget(owner), name);
            if (row.m_RefPara == 0) return -1;
            row.m_RefResource = resourceRef;
            row.m_Value = value;
            return server.DsAddOrPutInstanceOfResPara(row) ? 1 : 0;
        }))
        result = 0;
    return result;
}
