// Bindings with other projects: the binding groups a resource imports or
// exports, and the "externalBinding" children of a variable that takes
// part in one (as a consumer of an imported group, or exported through an
// exported group).
#include <string>

#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"
#include "xml/Quenxml_CWBTree.h"
#include "xml/Quenxml_Values.h"

using quenxml_values::Format;
using quenxml_values::Number;

int32_t Quenxml_CWBTree::FindRefImportedBindingGroup(const std::string& projectPath, int32_t groupId,
                                                     int32_t resourceRef) {
    if (!m_pDataServer) return 0;
    Ruk_CObList groups;
    m_pDataServer->DsGetImportedBindingGroups(groups);
    for (const auto* group : groups.OfType<Ruk_CTImportedBindingGroups>())
        if (group->m_GroupId == groupId && group->m_RefResource == resourceRef &&
            plat::text::EqualsNoCase(group->m_ProjectRelPath, projectPath))
            return group->m_RefImportedBindingGroup;
    return 0;
}

int32_t Quenxml_CWBTree::FindRefExportedBindingGroup(int32_t groupId, int32_t networkRef, int32_t resourceRef) {
    if (!m_pDataServer) return 0;
    Ruk_CObList groups;
    m_pDataServer->DsGetExportedBindingGroups(groups);
    for (const auto* group : groups.OfType<Ruk_CTExportedBindingGroups>())
        if (group->m_GroupID == groupId && group->m_RefNet == networkRef && group->m_RefResource == resourceRef)
            return group->m_RefExportedBindingGroup;
    return 0;
}

// ----- groups ----------------------------------------------------------------

int Quenxml_CWBTree::MakeImportedBindingGroupsFromDatabase(Quenxml_CElement* parent, int32_t resourceRef) {
    if (!parent || !m_pDataServer) return 1;
    Ruk_CObList groups;
    m_pDataServer->DsGetImportedBindingGroups(groups);
    if (groups.IsEmpty()) return 1;
    Quenxml_CElement list(parent, 26, 0);
    AddElement(&list);
    for (const auto* group : groups.OfType<Ruk_CTImportedBindingGroups>()) {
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
    }
    return 1;
}

int Quenxml_CWBTree::MakeExportedBindingGroupsFromDatabase(Quenxml_CElement* parent, int32_t resourceRef) {
    if (!parent || !m_pDataServer) return 1;
    Ruk_CObList groups;
    m_pDataServer->DsGetExportedBindingGroups(groups);
    if (groups.IsEmpty()) return 1;
    Quenxml_CElement list(parent, 30, 0);
    AddElement(&list);
    for (const auto* group : groups.OfType<Ruk_CTExportedBindingGroups>()) {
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
    }
    return 1;
}

// ----- the external bindings of a variable -------------------------------------

int Quenxml_CWBTree::MakeExternalBindingVariablesFromDatabase(Quenxml_CElement* variable, int32_t exportedGroupFilter) {
    if (!variable || !m_pDataServer) return 1;
    const int32_t symbol = static_cast<int32_t>(variable->GetRef());
    Ruk_CObList imported;
    m_pDataServer->DsGetImportedBindingVars(imported);
    Ruk_CObList importedGroups;
    for (const auto* row : imported.OfType<Ruk_CTImportedBindingVars>()) {
        if (row->m_RefSymbolVarTo != symbol) continue;
        if (importedGroups.IsEmpty()) m_pDataServer->DsGetImportedBindingGroups(importedGroups);
        Quenxml_CElement binding(variable, 25, 0);
        binding.AddAttribute("type", "import");
        for (const auto* group : importedGroups.OfType<Ruk_CTImportedBindingGroups>())
            if (group->m_RefImportedBindingGroup == row->m_RefImportedBindingGroup) {
                binding.AddAttribute("groupID", std::to_string(group->m_GroupId));
                binding.AddAttribute("importedGroupPrjPath", group->m_ProjectRelPath);
            }
        binding.AddAttribute("defaultValue", row->m_DefaultValue);
        binding.AddAttribute("lastValue", std::to_string(row->m_LastValue ? 1 : 0));
        binding.AddAttribute("srcSymbol", row->m_SymbolFrom);
        AddElement(&binding);
    }
    Ruk_CObList exported;
    m_pDataServer->DsGetExportedBindingVars(exported);
    Ruk_CObList exportedGroups;
    for (const auto* row : exported.OfType<Ruk_CTExportedBindingVars>()) {
        if (row->m_RefSymbol != symbol) continue;
        if (exportedGroupFilter != 0 && row->m_RefExportedBindingGroup != exportedGroupFilter) continue;
        if (exportedGroups.IsEmpty()) m_pDataServer->DsGetExportedBindingGroups(exportedGroups);
        Quenxml_CElement binding(variable, 25, 0);
        binding.AddAttribute("type", "export");
        for (const auto* group : exportedGroups.OfType<Ruk_CTExportedBindingGroups>())
            if (group->m_RefExportedBindingGroup == row->m_RefExportedBindingGroup) {
                binding.AddAttribute("networkName", GetNetworkName(group->m_RefNet));
                binding.AddAttribute("groupID", std::to_string(group->m_GroupID));
            }
        AddElement(&binding);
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
        Ruk_CObList rows;
        m_pDataServer->DsGetImportedBindingVars(rows);
        for (const auto* existing : rows.OfType<Ruk_CTImportedBindingVars>())
            if (existing->m_RefImportedBindingGroup == group && existing->m_RefSymbolVarTo == variable)
                row.m_RefImportedBindingVar = existing->m_RefImportedBindingVar;
        m_pDataServer->DsAddOrPutImportedBindingVar(row);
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
        Ruk_CObList rows;
        m_pDataServer->DsGetExportedBindingVars(rows);
        for (const auto* existing : rows.OfType<Ruk_CTExportedBindingVars>())
            if (existing->m_RefExportedBindingGroup == group && existing->m_RefSymbol == variable)
                row.m_RefExportedBindingVar = existing->m_RefExportedBindingVar;
        m_pDataServer->DsAddOrPutExportedBindingVar(row);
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
