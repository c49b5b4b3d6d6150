// Bindings with other projects: the binding groups a resource imports or
// exports, and the "externalBinding" children of a variable that takes
// part in one (as a consumer of an imported group, or exported through an
// exported group).
#include <map>
#include <string>
#include <utility>

#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"
#include "xml/Quenxml_CWBTree.h"
#include "xml/Quenxml_Values.h"

using quenxml_values::Format;
using quenxml_values::Number;

// What the binding look-ups read, once per document: the groups, the
// binding variables by variable and the parameter values of the exported
// ones. Writers keep it up to date; a group writer drops it.
struct Quenxml_CWBTree::ExternalLookups {
    Ruk_CObList importedGroupRows, exportedGroupRows, importedRows, exportedRows, valueRows, parameterRows;
    std::map<int32_t, const Ruk_CTImportedBindingGroups*> importedGroups;
    std::map<int32_t, const Ruk_CTExportedBindingGroups*> exportedGroups;
    std::multimap<int32_t, const Ruk_CTImportedBindingVars*> importedByVariable;
    std::multimap<int32_t, const Ruk_CTExportedBindingVars*> exportedByVariable;
    std::multimap<int32_t, const Ruk_CTInstanceOfExportedVarNetPara*> valuesByExported;
    std::map<int32_t, const Ruk_CTVarNetParameters*> parameters;
    // Written by this document: (group, variable) -> binding variable.
    std::map<std::pair<int32_t, int32_t>, int32_t> importedWritten, exportedWritten;
    std::map<std::pair<int32_t, int32_t>, int32_t> valuesWritten;  // (exported variable, parameter) -> instance
};

Quenxml_CWBTree::ExternalLookups& Quenxml_CWBTree::External() {
    if (m_pExternal) return *m_pExternal;
    m_pExternal = std::make_shared<ExternalLookups>();
    ExternalLookups& x = *m_pExternal;
    m_pDataServer->DsGetImportedBindingGroups(x.importedGroupRows);
    for (const auto* row : x.importedGroupRows.OfType<Ruk_CTImportedBindingGroups>())
        x.importedGroups[row->m_RefImportedBindingGroup] = row;
    m_pDataServer->DsGetExportedBindingGroups(x.exportedGroupRows);
    for (const auto* row : x.exportedGroupRows.OfType<Ruk_CTExportedBindingGroups>())
        x.exportedGroups[row->m_RefExportedBindingGroup] = row;
    m_pDataServer->DsGetImportedBindingVars(x.importedRows);
    for (const auto* row : x.importedRows.OfType<Ruk_CTImportedBindingVars>()) {
        x.importedByVariable.emplace(row->m_RefSymbolVarTo, row);
        x.importedWritten[{row->m_RefImportedBindingGroup, row->m_RefSymbolVarTo}] = row->m_RefImportedBindingVar;
    }
    m_pDataServer->DsGetExportedBindingVars(x.exportedRows);
    for (const auto* row : x.exportedRows.OfType<Ruk_CTExportedBindingVars>()) {
        x.exportedByVariable.emplace(row->m_RefSymbol, row);
        x.exportedWritten[{row->m_RefExportedBindingGroup, row->m_RefSymbol}] = row->m_RefExportedBindingVar;
    }
    m_pDataServer->DsGetInstanceOfExportedVarNetPara(x.valueRows);
    for (const auto* row : x.valueRows.OfType<Ruk_CTInstanceOfExportedVarNetPara>()) {
        x.valuesByExported.emplace(row->m_RefExportedBindingVar, row);
        x.valuesWritten[{row->m_RefExportedBindingVar, row->m_RefVarNetPara}] = row->m_RefInstance;
    }
    m_pDataServer->DsGetVarNetParameters(x.parameterRows);
    for (const auto* row : x.parameterRows.OfType<Ruk_CTVarNetParameters>()) x.parameters[row->m_RefVarNetPara] = row;
    return x;
}

int32_t Quenxml_CWBTree::FindRefImportedBindingGroup(const std::string& projectPath, int32_t groupId,
                                                     int32_t resourceRef) {
    if (!m_pDataServer) return 0;
    for (const auto& [key, group] : External().importedGroups)
        if (group->m_GroupId == groupId && group->m_RefResource == resourceRef &&
            plat::text::EqualsNoCase(group->m_ProjectRelPath, projectPath))
            return key;
    return 0;
}

int32_t Quenxml_CWBTree::FindRefExportedBindingGroup(int32_t groupId, int32_t networkRef, int32_t resourceRef) {
    if (!m_pDataServer) return 0;
    for (const auto& [key, group] : External().exportedGroups)
        if (group->m_GroupID == groupId && group->m_RefNet == networkRef && group->m_RefResource == resourceRef)
            return key;
    return 0;
}

int32_t Quenxml_CWBTree::FindRefVarNetPara(const std::string& name, int32_t networkRef) {
    if (!m_pDataServer) return 0;
    int32_t found = 0;
    for (const auto& [key, parameter] : External().parameters)
        if (parameter->m_RefNet == networkRef && parameter->m_Name == name) found = key;
    return found;
}

// ----- groups ----------------------------------------------------------------

int Quenxml_CWBTree::MakeImportedBindingGroupsFromDatabase(Quenxml_CElement* parent, int32_t resourceRef) {
    if (!parent || !m_pDataServer) return 1;
    TraceTitle("Reading Imported Binding Groups data.");
    Ruk_CObList groups;
    m_pDataServer->DsGetImportedBindingGroups(groups);
    if (groups.IsEmpty()) return 1;
    const auto rows = groups.OfType<Ruk_CTImportedBindingGroups>();
    SetProgress(static_cast<int>(rows.size()));
    // Present whenever the project has groups of this kind, also when none
    // is this resource's.
    Quenxml_CElement list(parent, 26, 0);
    AddElement(&list);
    list.SetParent(nullptr);
    for (const auto* group : rows) {
        UpdateProgress(0);
        if (group->m_RefResource != resourceRef) continue;
        Quenxml_CElement item(&list, 27, group->m_RefImportedBindingGroup);
        item.AddAttribute("groupID", std::to_string(group->m_GroupId));
        item.AddAttribute("projectPath", group->m_ProjectRelPath);
        item.AddAttribute("resourceNb", std::to_string(group->m_ResourceNumber));
        AddElement(&item);
    }
    return 1;
}

int Quenxml_CWBTree::WriteImportedBindingGroupsToDatabase(Quenxml_CElement* element, int32_t resourceRef) {
    if (!element || !m_pDataServer) return 0;
    Quenxml_CElement* list = element->GetElement(26u, 1, nullptr, nullptr, 0, 0);
    if (!list) return 1;
    TraceTitle("Importing Imported Binding Groups");
    for (Quenxml_CElement* item : list->GetChildList()) {
        if (item->GetTag() != "importedGroup") continue;
        Ruk_CTImportedBindingGroups row;
        row.m_GroupId = Number(item->GetAttribute(std::string("groupID")));
        row.m_ProjectRelPath = item->GetAttribute(std::string("projectPath"));
        row.m_ResourceNumber = Number(item->GetAttribute(std::string("resourceNb")));
        row.m_RefResource = resourceRef;
        row.m_RefImportedBindingGroup = FindRefImportedBindingGroup(row.m_ProjectRelPath, row.m_GroupId, resourceRef);
        m_pDataServer->DsAddOrPutImportedBindingGroup(row);
        m_pExternal.reset();
    }
    return 1;
}

int Quenxml_CWBTree::MakeExportedBindingGroupsFromDatabase(Quenxml_CElement* parent, int32_t resourceRef) {
    if (!parent || !m_pDataServer) return 1;
    TraceTitle("Reading Exported Binding Groups data.");
    Ruk_CObList groups;
    m_pDataServer->DsGetExportedBindingGroups(groups);
    if (groups.IsEmpty()) return 1;
    const auto rows = groups.OfType<Ruk_CTExportedBindingGroups>();
    SetProgress(static_cast<int>(rows.size()));
    // Present whenever the project has groups of this kind, also when none
    // is this resource's.
    Quenxml_CElement list(parent, 30, 0);
    AddElement(&list);
    list.SetParent(nullptr);
    for (const auto* group : rows) {
        UpdateProgress(0);
        if (group->m_RefResource != resourceRef) continue;
        Quenxml_CElement item(&list, 31, group->m_RefExportedBindingGroup);
        item.AddAttribute("groupID", std::to_string(group->m_GroupID));
        item.AddAttribute("comment", group->m_GroupComment);
        item.AddAttribute("networkName", GetNetworkName(group->m_RefNet));
        AddElement(&item);
    }
    return 1;
}

int Quenxml_CWBTree::WriteExportedBindingGroupsToDatabase(Quenxml_CElement* element, int32_t resourceRef) {
    if (!element || !m_pDataServer) return 0;
    Quenxml_CElement* list = element->GetElement(30u, 1, nullptr, nullptr, 0, 0);
    if (!list) return 1;
    TraceTitle("Importing Exported Binding Groups");
    for (Quenxml_CElement* item : list->GetChildList()) {
        if (item->GetTag() != "exportedGroup") continue;
        Ruk_CTExportedBindingGroups row;
        row.m_GroupID = Number(item->GetAttribute(std::string("groupID")));
        row.m_GroupComment = item->GetAttribute(std::string("comment"));
        row.m_RefNet = FindRefNetwork(item->GetAttribute(std::string("networkName")));
        row.m_RefResource = resourceRef;
        row.m_RefExportedBindingGroup = FindRefExportedBindingGroup(row.m_GroupID, row.m_RefNet, resourceRef);
        m_pDataServer->DsAddOrPutExportedBindingGroup(row);
        m_pExternal.reset();
    }
    return 1;
}

// ----- the external bindings of a variable -------------------------------------

int Quenxml_CWBTree::MakeExternalBindingVariablesFromDatabase(Quenxml_CElement* variable, int32_t exportedGroupFilter) {
    if (!variable || !m_pDataServer) return 1;
    const int32_t symbol = static_cast<int32_t>(variable->GetRef());
    ExternalLookups& x = External();
    const auto [importedFrom, importedTo] = x.importedByVariable.equal_range(symbol);
    for (auto at = importedFrom; at != importedTo; ++at) {
        const Ruk_CTImportedBindingVars* row = at->second;
        Quenxml_CElement binding(variable, 25, 0);
        binding.AddAttribute("type", "import");
        if (const auto group = x.importedGroups.find(row->m_RefImportedBindingGroup); group != x.importedGroups.end()) {
            binding.AddAttribute("groupID", std::to_string(group->second->m_GroupId));
            binding.AddAttribute("importedGroupPrjPath", group->second->m_ProjectRelPath);
        }
        binding.AddAttribute("defaultValue", row->m_DefaultValue);
        binding.AddAttribute("lastValue", std::to_string(row->m_LastValue ? 1 : 0));
        binding.AddAttribute("srcSymbol", row->m_SymbolFrom);
        AddElement(&binding);
    }
    const auto [exportedFrom, exportedTo] = x.exportedByVariable.equal_range(symbol);
    for (auto at = exportedFrom; at != exportedTo; ++at) {
        const Ruk_CTExportedBindingVars* row = at->second;
        if (exportedGroupFilter != 0 && row->m_RefExportedBindingGroup != exportedGroupFilter) continue;
        Quenxml_CElement binding(variable, 25, 0);
        binding.AddAttribute("type", "export");
        if (const auto group = x.exportedGroups.find(row->m_RefExportedBindingGroup); group != x.exportedGroups.end()) {
            binding.AddAttribute("networkName", GetNetworkName(group->second->m_RefNet));
            binding.AddAttribute("groupID", std::to_string(group->second->m_GroupID));
        }
        AddElement(&binding);
        // The network parameter values of the exported variable.
        if (x.valueRows.IsEmpty()) continue;
        Quenxml_CElement values(&binding, 0, 0);
        values.SetTag("varNetParas", 0);
        AddElement(&values);
        const auto [valueFrom, valueTo] = x.valuesByExported.equal_range(row->m_RefExportedBindingVar);
        for (auto value = valueFrom; value != valueTo; ++value) {
            const auto parameter = x.parameters.find(value->second->m_RefVarNetPara);
            if (parameter == x.parameters.end()) continue;
            const std::string network = GetNetworkName(parameter->second->m_RefNet);
            if (network.empty()) continue;
            Quenxml_CElement item(&values, 0, 0);
            item.SetTag("varNetPara", 0);
            item.AddAttribute("value", value->second->m_Value);
            item.AddAttribute("varNetPara", parameter->second->m_Name);
            item.AddAttribute("networkName", network);
            AddElement(&item);
        }
    }
    return 1;
}

int Quenxml_CWBTree::WriteExternalBindingVariablesToDatabase(Quenxml_CElement* element, int32_t variable,
                                                             int32_t resourceRef) {
    if (!element || m_bStop || !m_pDataServer) return 0;
    const std::string type = element->GetAttribute(std::string("type"));
    const int32_t groupId = Number(element->GetAttribute(std::string("groupID")));
    if (type == "import") {
        const int32_t group = FindRefImportedBindingGroup(
            element->GetAttribute(std::string("importedGroupPrjPath")), groupId, resourceRef);
        if (group == 0) {
            TraceErr(Format("Could not add External Binding for symbol '%s', the specified Imported Binding Group "
                            "was not found in this project.",
                            GetSymbolName(variable)));
            return 1;
        }
        Ruk_CTImportedBindingVars row;
        row.m_RefImportedBindingGroup = group;
        row.m_RefSymbolVarTo = variable;
        row.m_DefaultValue = element->GetAttribute(std::string("defaultValue"));
        row.m_LastValue = Number(element->GetAttribute(std::string("lastValue")));
        row.m_SymbolFrom = element->GetAttribute(std::string("srcSymbol"));
        int32_t& key = External().importedWritten[{group, variable}];
        row.m_RefImportedBindingVar = key;
        if (m_pDataServer->DsAddOrPutImportedBindingVar(row)) key = row.m_RefImportedBindingVar;
    } else if (type == "export") {
        const int32_t group = FindRefExportedBindingGroup(
            groupId, FindRefNetwork(element->GetAttribute(std::string("networkName"))), resourceRef);
        if (group == 0) {
            TraceErr(Format("Could not add External Binding for symbol '%s', the specified Exported Binding Group "
                            "was not found in this project.",
                            GetSymbolName(variable)));
            return 1;
        }
        Ruk_CTExportedBindingVars row;
        row.m_RefExportedBindingGroup = group;
        row.m_RefSymbol = variable;
        int32_t& key = External().exportedWritten[{group, variable}];
        row.m_RefExportedBindingVar = key;
        if (m_pDataServer->DsAddOrPutExportedBindingVar(row)) {
            key = row.m_RefExportedBindingVar;
            WriteExportedVarNetParaToDatabase(element, key);
        }
    }
    return 1;
}

int Quenxml_CWBTree::WriteExportedVarNetParaToDatabase(Quenxml_CElement* element, int32_t exportedVariable) {
    Quenxml_CElement* values = element ? element->GetElement(std::string("varNetParas"), 1, nullptr, nullptr, 0, 0)
                                       : nullptr;
    if (!values || exportedVariable == 0) return 1;
    for (Quenxml_CElement* item : values->GetChildList()) {
        if (item->GetTag() != "varNetPara") continue;
        const int32_t network = FindRefNetwork(item->GetAttribute(std::string("networkName")));
        const int32_t parameter = network ? FindRefVarNetPara(item->GetAttribute(std::string("varNetPara")), network) : 0;
        if (!parameter) continue;
        Ruk_CTInstanceOfExportedVarNetPara row;
        row.m_RefExportedBindingVar = exportedVariable;
        row.m_RefVarNetPara = parameter;
        row.m_Value = item->GetAttribute(std::string("value"));
        int32_t& key = External().valuesWritten[{exportedVariable, parameter}];
        row.m_RefInstance = key;
        if (m_pDataServer->DsAddOrPutInstanceOfExportedVarNetPara(row)) key = row.m_RefInstance;
    }
    return 1;
}

int Quenxml_CWBTree::AreBindingGroupsOfResource(Quenxml_CElement* variable, int32_t resourceRef) {
    if (!variable) return 0;
    for (Quenxml_CElement* child : variable->GetChildList()) {
        if (child->GetTag() != "externalBinding") continue;
        const std::string type = child->GetAttribute(std::string("type"));
        const int32_t groupId = Number(child->GetAttribute(std::string("groupID")));
        if (type == "import" &&
            FindRefImportedBindingGroup(child->GetAttribute(std::string("importedGroupPrjPath")), groupId,
                                        resourceRef) == 0)
            return 0;
        if (type == "export" &&
            FindRefExportedBindingGroup(groupId, FindRefNetwork(child->GetAttribute(std::string("networkName"))),
                                        resourceRef) == 0)
            return 0;
    }
    return 1;
}
