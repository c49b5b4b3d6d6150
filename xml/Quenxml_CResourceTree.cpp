/*
 * Carries one resource between the database and its exchange document. Export fills a root element
 * section by section and gives each program unit a nested Quenxml_CPOUTree, whose file is named
 * after configuration, resource and unit; import reads the units back by the same names.
 * WriteToDatabase settles name, configuration and target first, then backs up and runs its writes
 * inside RunImport, where 0 means failure. A nested import leaves most pending references and the
 * final deletions to the document above it. The section builders at the end are shared with
 * smaller documents that hold only one part of a resource.
 */
#include "xml/Quenxml_CResourceTree.h"

#include <cstdio>
#include <memory>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "xml/Quenxml_CPOUTree.h"
#include "xml/Quenxml_Caches.h"
#include "xml/Quenxml_Values.h"

using quenxml_values::Number;

using quenxml_values::Format;

// Whether the target's name is exported is the caller's choice, made here. The import looks the
// target up by that name.
Quenxml_CResourceTree::Quenxml_CResourceTree(const std::string& projectPath, const std::string& targetPath,
                                             const std::string& binPath, Quenxml_IOutput* output,
                                             Ruk_CDataServer* dataServer, int withTargetName,
                                             Quenxml_CElement* infoElement, int import)
    : Quenxml_CWBTree(projectPath, targetPath, binPath, QUENXML_DOC_RESOURCE, output, dataServer, infoElement,
                      import),
      m_bWithTargetName(withTargetName) {}

Quenxml_CResourceTree::Quenxml_CResourceTree(const std::string& projectPath, const std::string& targetPath,
                                             const std::string& binPath, uint16_t documentType,
                                             Quenxml_IOutput* output, Ruk_CDataServer* dataServer, int withTargetName,
                                             Quenxml_CElement* infoElement, int import)
    : Quenxml_CWBTree(projectPath, targetPath, binPath, documentType, output, dataServer, infoElement, import),
      m_bWithTargetName(withTargetName) {}

// ----- export --------------------------------------------------------------

int Quenxml_CResourceTree::MakeFromDatabase(int32_t resourceRef, int withNestedDocuments, int dependentFiles) {
    // Returns 0 without a data server and 1 for an unknown resource; in both cases no root is set.
    // Otherwise the result is that of the program units.
    Ruk_CDataServer* server = GetDataServer();
    if (!server) return 0;
    Ruk_CObList rows;
    server->DsGetAResource(rows, resourceRef);
    const Ruk_CTResource* resource = rows.GetAt<Ruk_CTResource>(0);
    if (!resource) return 1;
    TraceTitle("Reading resource data...");
    SetProgress(4);
    auto* root = new Quenxml_CElement(nullptr, 5, resourceRef);
    root->AddAttribute(2u, resource->m_Name);
    Ruk_CObList configs;
    server->DsGetAConfiguration(configs, resource->m_RefConfiguration);
    if (const Ruk_CTConfiguration* config = configs.GetAt<Ruk_CTConfiguration>(0)) {
        root->AddAttribute(23u, config->m_Name);
        // The name is kept because the files of the program units and the dependent files are
        // named or found by it further on.
        m_strCurrentConfigName = config->m_Name;
        if (m_bWithTargetName) root->AddAttribute(162u, GetTargetName(config->m_RefTarget));
    }
    root->AddAttribute(24u, resource->m_Address);
    root->AddAttribute(27u, static_cast<long>(resource->m_ResourceNb));
    root->AddAttribute(3u, resource->m_Comment);
    root->AddAttribute(4u, resource->m_SingleTextLine);
    root->AddAttribute(28u, static_cast<long>(resource->m_LastModifDate));
    root->AddAttribute(29u, static_cast<int>(resource->m_GenerateDebugInfo != 0));
    root->AddAttribute(30u, static_cast<long>(resource->m_NumVersionCompil));
    root->AddAttribute(16u, resource->m_Password);
    root->AddAttribute(177u, static_cast<int>(resource->m_ReadOnly != 0));
    root->AddAttribute(31u, static_cast<int>(resource->m_UseProjectPassword != 0));
    root->AddAttribute(34u, resource->m_UserName);
    {
        // The type code travels by its name. The import finds the code again from that name
        // together with the target.
        Ruk_CObList codes;
        server->DsGetCodeForResource(codes, resourceRef);
        if (const auto* code = codes.GetAt<Ruk_CQGetTypeCodeResource>(0)) root->AddAttribute(35u, code->m_Name);
    }
    DescribeInInfo(5, resource->m_Name, resource->m_SingleTextLine);
    MakeRoot(root, 1);
    SetRoot(root);
    MakeGlobalsFromDatabase(root, resourceRef);
    // This comes before the types are written, since reading the units adds the types they use to
    // this document through AddDefType.
    const int result = MakePOUsFromDatabase(root, resourceRef, withNestedDocuments, dependentFiles);
    // When the units fail, the remaining sections are left out and the caller gets 0.
    if (result) {
        MakeGroupsFromDatabase(root, resourceRef);
        MakeDevicesFromDatabase(root, resourceRef);
        MakePropertiesFromDatabase(root, resourceRef);
        MakeAllTypesFromDatabase(root, 0);
        MakeParametersFromDatabase(root, resourceRef);
        MakeImportedBindingGroupsFromDatabase(root, resourceRef);
        MakeExportedBindingGroupsFromDatabase(root, resourceRef);
        MakeLibFromDatabase(root);
    }
    // Only the value 1 asks for the dependent files; other values add none.
    if (dependentFiles == 1) AddDependantFiles(m_strCurrentConfigName, resource->m_Name, "", 0);
    return result;
}

int Quenxml_CResourceTree::MakeGlobalsFromDatabase(Quenxml_CElement* root, int32_t resourceRef) {
    Ruk_CObList rows;
    GetDataServer()->DsGetGlobalVariablesFromResource(rows, resourceRef);
    // The element is written even when the resource has no variables. Each variable names its
    // group by text, looked up from the group's reference.
    Quenxml_CElement globals(root, 40, 0);
    AddElement(&globals);
    // A channel's own variable belongs to its device instance, which makes
    // it anew on import.
    for (const Ruk_CTSymbols* row : rows.OfType<Ruk_CTSymbols>())
        if (row->m_RefVarInstance != 4)
            MakeSymbolFromDatabase(&globals, row, GetGroupName(resourceRef, row->m_RefGroup), 0, 0, 0);
    return 1;
}

int Quenxml_CResourceTree::MakePOUsFromDatabase(Quenxml_CElement* root, int32_t resourceRef,
                                                int withNestedDocuments, int dependentFiles) {
    TraceTitle("Reading POUs for resource...");
    SetProgress(1);
    NestedWork nested;
    Ruk_CObList rows;
    GetDataServer()->DsGetPOUs(rows, resourceRef);
    Quenxml_CElement pous(root, 6, 0);
    AddElement(&pous);
    int result = 1;
    const std::string resourceName = root->GetAttribute(2u);
    for (const Ruk_CTPOU* pou : rows.OfType<Ruk_CTPOU>()) {
        if (!result) break;
        // A unit with order 0 is left out completely: it gets neither an entry in the list nor a
        // document.
        if (pou->m_Order == 0) continue;
        Quenxml_CElement element(&pous, 7, pou->m_RefPOUs);
        element.AddAttribute(2u, pou->m_Name);
        element.AddAttribute(47u, static_cast<long>(pou->m_Order));
        AddElement(&element);
        // The nested document is built even when no nested files are wanted, because its list of
        // used types is needed below.
        Quenxml_CPOUTree document(GetProjectPath(), GetTargetPath(), GetBinPath(), m_strCurrentConfigName,
                                  resourceName, GetOutput(), GetDataServer(), nullptr, 0);
        document.SetNested(1);
        document.SetInfo(GetInfo());
        if (document.MakeFromDatabase(pou->m_RefPOUs, resourceRef, 1, dependentFiles)) {
            // For configuration "Cfg", resource "Res1" and unit "Main" the base name is
            // "Cfg.Res1.Main", and the files are "Cfg.Res1.Main.xml" and, where there is one,
            // "Cfg.Res1.Main.stf".
            const std::string baseName = m_strCurrentConfigName + "." + resourceName + "." + pou->m_Name;
            if (withNestedDocuments) {
                const std::string xml = plat::paths::Join(GetTargetPath(), baseName + ".xml");
                // A failed save does not leave the loop at once: the file names and types of this
                // unit are still gathered, and the test at the top ends the loop on the next turn.
                result = document.SaveToXML(xml);
                m_FileList.push_back(xml);
                // The second file is listed only when CopySTF reports that it was copied.
                if (document.CopySTF(baseName)) m_FileList.push_back(plat::paths::Join(GetTargetPath(), baseName + ".stf"));
                for (const std::string& file : document.GetFileList()) m_FileList.push_back(file);
                if (m_pInfoElement) {
                    auto* info = new Quenxml_CElement(m_pInfoElement, 7, 0);
                    info->AddAttribute(311u, baseName + ".xml");
                    m_pInfoElement->AddElement(info);
                }
            }
            // The unit's types are handed to this document, so that they are included when the
            // resource's own types are written.
            for (int32_t type : document.GetTypeArray()) AddDefType(type);
        }
        UpdateProgress(0);
    }
    return result;
}

int Quenxml_CResourceTree::MakeGroupsFromDatabase(Quenxml_CElement* root, int32_t resourceRef) {
    Ruk_CObList rows;
    GetDataServer()->DsGetGroups(rows, resourceRef);
    Quenxml_CElement groups(root, 44, 0);
    AddElement(&groups);
    for (const Ruk_CTGroup* row : rows.OfType<Ruk_CTGroup>()) {
        Quenxml_CElement group(&groups, 45, row->m_RefGroup);
        group.AddAttribute(2u, row->m_Name);
        group.AddAttribute(4u, row->m_SingleTextLine);
        // The order is kept as an attribute and restored on import, so a group's place does not
        // depend on where its element stands in the list.
        group.AddAttribute(47u, static_cast<long>(row->m_Order));
        AddElement(&group);
    }
    return 1;
}

// ----- import --------------------------------------------------------------

bool Quenxml_CResourceTree::RememberConfigurationOf(int32_t resourceRef) {
    // Notes the configuration of a stored resource in two members, its reference and its name.
    // When the resource does not exist both stay as they were and the answer is false.
    Ruk_CObList rows;
    GetDataServer()->DsGetAResource(rows, resourceRef);
    const Ruk_CTResource* resource = rows.GetAt<Ruk_CTResource>(0);
    if (!resource) return false;
    m_lRememberedConfig = resource->m_RefConfiguration;
    m_strCurrentConfigName = GetConfigName(resource->m_RefConfiguration);
    return true;
}

// Prepares a stored resource for being replaced. What must outlive the deletion, the tags and the
// bindings, is saved first, and the resource's content is deleted last.
int Quenxml_CResourceTree::DeleteDBData(int32_t resourceRef, int32_t userVariableSize) {
    SetProgress(5);
    BackupAETags();
    Ruk_CDataServer& server = *GetDataServer();
    if (RememberConfigurationOf(resourceRef)) {
        Ruk_CObList properties;
        server.DsGetResourceProperties(properties, resourceRef);
        const auto* row = properties.GetAt<Ruk_CTResourceProperties>(0);
        // A stored size of 1024 and a new one of 2048 cleans the project files. The new size is 0
        // when the document has no properties, so a stored size other than 0 then cleans them too.
        // Without a stored properties row nothing is cleaned.
        if (row && row->m_OnLineMemoryVariable != userVariableSize) {
            TraceTitle("User variable size has changed from " + std::to_string(row->m_OnLineMemoryVariable) + " to " +
                       std::to_string(userVariableSize) + " bytes. Project will be cleaned.");
            SetProgress(1);
            CleanProjectFiles();
        }
    }
    _BackupBindings(resourceRef);
    // The main record stays, so the resource keeps its reference and DsPutResource can update it
    // afterwards. A nested document deletes nothing here.
    if (!IsNested() && resourceRef) server.DsDeleteResources(resourceRef, RUK_KEEP_MAIN_RECORD);
    return 1;
}

int Quenxml_CResourceTree::_BackupBindings(int32_t resourceRef) {
    SaveBindingsOf(resourceRef);
    return 1;
}

int Quenxml_CResourceTree::_RestoreBindings(int32_t newResource) {
    // Without a new resource nothing is restored, and the saved bindings are kept.
    if (newResource == 0) return 0;
    RestoreBindingsOf("", newResource);
    // Once restored, the saved bindings are dropped, so a second call does not bring them back
    // again.
    ForgetSavedBindings();
    return 1;
}

// Returns the reference of the written resource, or 0. Everything up to the backup only reads and
// decides, so each early return leaves the database and the folders as they were.
int32_t Quenxml_CResourceTree::WriteToDatabase(int32_t replacedResource, int32_t projectRef, int replacePOUs,
                                               const char* name, const char* configName, int dependentFiles) {
    Quenxml_CElement* root = GetRoot();
    Ruk_CDataServer* server = GetDataServer();
    if (!root || !server) return 0;
    // An empty name counts as none given: with "" and a document that says "Res1", the resource is
    // called "Res1". The configuration name follows the same rule.
    std::string resourceName = name && *name ? std::string(name) : root->GetAttribute(2u);
    TraceTitle(Format("Updating %s data.", resourceName));
    const std::string documentConfig = configName && *configName ? std::string(configName) : root->GetAttribute(23u);
    const std::string targetName = root->GetAttribute(162u);
    // A name that holds "***" is a request for a generated one. It is exempt from the name check
    // because it is replaced before anything is written.
    const bool autoNamed = resourceName.find("***") != std::string::npos;
    // Names become rows and folders: one that could leave its folder is
    // refused before anything is touched.
    if ((!autoNamed && !CheckElementName(resourceName, "resource")) ||
        !CheckElementName(documentConfig, "configuration"))
        return 0;
    // The document's target must exist in the project even when the target of the configuration
    // found below is used in its place.
    int32_t target = FindRefTarget(targetName);
    if (target == 0) {
        TraceErr(Format("Warning: '%s' target not found in this project, skipping import of '%s' resource.",
                         targetName, resourceName));
        return 0;
    }
    // The configuration of the resource replaced stands in for one the
    // project lacks: it is known before the check, nothing is written yet.
    if (replacedResource && !m_lRememberedConfig) RememberConfigurationOf(replacedResource);
    int32_t config = FindRefConfig(documentConfig, projectRef);
    if (config) {
        // The configuration's own target wins over the one the document names, since the resource
        // will live in that configuration.
        target = FindRefTargetFromConfig(config);
        m_strCurrentConfigName = documentConfig;
    } else if (m_lRememberedConfig) {
        config = m_lRememberedConfig;
        TraceErr(Format("Warning: Configuration '%s' was not found in this project. Using Configuration '%s' instead.",
                         documentConfig, m_strCurrentConfigName));
        // In a substitute configuration the devices may not suit the target, so they are marked as
        // not allowed and WriteDevicesToDatabase asks the user. With the target "SIMULATOR" the
        // document's target is kept and the devices are written without a question.
        if (targetName != "SIMULATOR") {
            target = FindRefTargetFromConfig(config);
            m_bDevicesAllowed = 0;
        }
    } else {
        // There is neither the named configuration nor a remembered one, so the resource has no
        // place to go.
        return 0;
    }
    // The generated name depends on the configuration, so it can be made only now that the
    // configuration is settled.
    if (autoNamed) resourceName = GetAutoIncrementResourceName(config);
    // WritePOUsToDatabase later passes this name on to the documents of the program units.
    SetName(resourceName);
    if (!BackupDatabase()) return 0;

    return RunImport([&]() -> int32_t {
        // It starts as failure: any path that does not get the resource row written ends with 0.
        int32_t result = 0;
        if (replacedResource) {
            // Attribute 90 of the properties holds the new size of the user variables, which
            // DeleteDBData compares with the stored one.
            Quenxml_CElement* properties = root->GetElement(46u, 0, nullptr, nullptr, 0, 0);
            DeleteDBData(replacedResource, properties ? Number(properties->GetAttribute(90u)) : 0);
        }
        const auto configFolder = plat::paths::JoinName(GetProjectPath(), m_strCurrentConfigName);
        // There is no folder when either name cannot be joined to its parent. The row is then not
        // written, and the import fails.
        const auto folder = configFolder ? plat::paths::JoinName(*configFolder, resourceName) : std::nullopt;
        // The folder the resource had goes aside after the backup; a failed
        // import puts it back, a successful one deletes it.
        if (folder && !IsNested() && plat::paths::IsDirectory(*folder)) {
            MoveAside(*folder, *configFolder, resourceName);
        }
        Ruk_CTResource row;
        row.m_Name = resourceName;
        row.m_RefConfiguration = config;
        row.m_Address = root->GetAttribute(24u);
        row.m_ResourceNb = Number(root->GetAttribute(27u));
        row.m_Comment = root->GetAttribute(std::string("comment"));
        row.m_SingleTextLine = root->GetAttribute(4u);
        row.m_LastModifDate = Number(root->GetAttribute(28u));
        row.m_GenerateDebugInfo = Number(root->GetAttribute(29u));
        row.m_NumVersionCompil = Number(root->GetAttribute(30u));
        row.m_Password = root->GetAttribute(16u);
        row.m_ReadOnly = Number(root->GetAttribute(177u));
        row.m_UseProjectPassword = Number(root->GetAttribute(31u));
        row.m_VSCStatus = IsImport() ? "N" : "U";
        int32_t check = 0;
        std::string checkText;
        int32_t configRef = config;
        bool written = false;
        // A replacing resource takes a number no other resource has: the
        // user gives one; without an answer the import stops.
        bool numbered = true;
        // The question is repeated until the number is free: if 3 is taken and the user answers 4,
        // which is taken as well, 4 is asked about in turn. Without an answer the loop ends, and
        // the row below is not written.
        while (replacedResource && numbered && ResourceNumberExists(replacedResource, row.m_ResourceNb)) {
            std::string message = "The resource number '" + std::to_string(row.m_ResourceNb) +
                                  "' is already used please enter a new number for resource \"%s\".";
            message = Format(message.c_str(), resourceName);
            int32_t number = row.m_ResourceNb;
            if (GetOutput() && GetOutput()->AskNumber(message, number))
                row.m_ResourceNb = number;
            else {
                TraceErr(message);
                numbered = false;
            }
        }
        // A new resource whose number another resource has takes the
        // smallest free one, as the number check proposes it.
        if (!replacedResource) {
            // The check may change the number in the row, so the one asked for is kept to tell
            // whether it did and to name it in the message.
            const int32_t asked = row.m_ResourceNb;
            std::string other;
            if (server->DsCheckResourceNumber(&row, other) != 0 && row.m_ResourceNb != asked)
                Trace("The resource number '" + std::to_string(asked) +
                          "' is already used: resource \"" + resourceName + "\" gets the number '" +
                          std::to_string(row.m_ResourceNb) + "'.",
                      1);
        }
        // The folder must be there before the row is written: if it cannot be created, no resource
        // row is stored.
        if (numbered && folder && CreateDirectoryA(*folder, 1)) {
            if (replacedResource) {
                // The replaced resource keeps its reference, so rows elsewhere that point to it
                // remain valid.
                row.m_RefResource = replacedResource;
                written = server->DsPutResource(row, check, checkText, configRef, nullptr, nullptr, nullptr, 1, 1);
            } else {
                written = server->DsAddResource(row, check, checkText, configRef, nullptr, nullptr, nullptr);
            }
        }
        // Both are needed: the server's success and a reference in the row, as every writer below
        // attaches its rows to that reference.
        if (written && row.m_RefResource) {
            result = row.m_RefResource;
            SetCachesToUpdate();
            // The resource is recorded as imported, which the deletion of what was not imported
            // goes by.
            DeclareImportedElement(result, config, IMP_TMPTABLE_ROWT_RES);
            // The resource's type code, of its target.
            if (const std::string code = root->GetAttribute(35u); !code.empty()) {
                Ruk_CObList codes;
                server->DsGetTypeCode(codes);
                // Name and target must both match, because different targets may have a code of
                // the same name. The first match is linked and ends the search.
                for (const auto* typeCode : codes.OfType<Ruk_CQCodeForAllTargets>())
                    if (typeCode->m_Name == code && typeCode->m_RefTarget == target) {
                        Ruk_CObList rows;
                        auto link = std::make_unique<Ruk_CTCodeForResource>();
                        link->m_RefResource = result;
                        link->m_RefTypeCode = typeCode->m_RefTypeCode;
                        rows.AddTail(std::move(link));
                        server->DsUpdateCodeForResource(rows, result);
                        break;
                    }
            }
            if (!WriteLibToDatabase(root)) result = 0;
            // Defined words are optional in a resource document: without their element the
            // project's words are not touched.
            if (root->GetElement(42u, 1, nullptr, nullptr, 0, 0) && !WriteDefineWord(root)) result = 0;
            if (!WriteTypesToDatabase(root)) result = 0;
            // The binding groups come before the variables bound through them.
            if (!WriteImportedBindingGroupsToDatabase(root, row.m_RefResource)) result = 0;
            if (!WriteExportedBindingGroupsToDatabase(root, row.m_RefResource)) result = 0;
            // The groups come before the global variables, which refer to their group by name.
            if (!WriteGroupsToDatabase(root, row.m_RefResource)) result = 0;
            // Devices are written before the units and the global variables, and they bring
            // channel variables of their own, which the export leaves out of the global list.
            if (!WriteDevicesToDatabase(root, row.m_RefResource, target, 0)) result = 0;
            // The units get 0 for the dependent files, as those are restored below for the whole
            // resource at once.
            if (!WritePOUsToDatabase(root, row.m_RefResource, replacePOUs, 0)) result = 0;
            if (!WriteGlobalsToDatabase(root, row.m_RefResource)) result = 0;
            if (!WritePropertiesToDatabase(root, row.m_RefResource)) result = 0;
            if (!WriteParametersToDatabase(root, row.m_RefResource)) result = 0;
            // A stop requested during the writes fails the import, even if no writer after it
            // reported an error.
            if (m_bStop) result = 0;
            if (result) {
                // The saved bindings can be put back only now that the variables they connect
                // exist again.
                _RestoreBindings(row.m_RefResource);
                // A nested resource leaves these references pending, because they may lead to
                // resources that are written later; the document above it settles them. The
                // parameters of functions and blocks are settled in both cases.
                if (!IsNested()) {
                    UpdatePendingInternalBindings();
                    UpdatePendingBindingErrorSymbols();
                    UpdatePendingSymbols();
                    UpdatePendingStructureFields();
                    UpdatePendingArrayBaseType();
                }
                UpdatePendingFFBParam();
                if (dependentFiles == 1) RestoreDependantFiles(documentConfig, resourceName, "");
            }
            // The resource carries the modification date of its content,
            // which the writes above moved on.
            if (result)
                if (dao::Database* db = GetDaoDatabase())
                    db->Execute("UPDATE [Resources] SET [LastModifDate] = :Date WHERE [RefResource] = :Resource",
                                {{"Date", row.m_LastModifDate}, {"Resource", row.m_RefResource}});
            // What the replaced resource held and the document does not
            // bring goes, once every element written was recorded.
            if (result && !IsNested()) {
                // If an element could not be recorded, the deletions below would take it for one
                // the document lacks. The import therefore fails here before they run.
                if (IsDeclarationFailed()) result = 0;
                // Units the document does not bring are deleted only when units are to be
                // replaced. Device instances and variables it does not bring go in either case.
                if (result && replacePOUs && !DeleteNonImportedPOUs()) result = 0;
                if (result && !DeleteNonImportedInstanceOfDevice()) result = 0;
                if (result && !DeleteNonImportedSymbols()) result = 0;
            }
        }
        return result;
    });
}

int Quenxml_CResourceTree::WriteGroupsToDatabase(Quenxml_CElement* root, int32_t resourceRef) {
    if (!root || m_bStop) return 0;
    // A document without groups is valid and leaves the stored groups alone.
    Quenxml_CElement* groups = root->GetElement(44u, 0, nullptr, nullptr, 0, 0);
    if (!groups) return 1;
    TraceTitle("Importing Variable Groups");
    for (Quenxml_CElement* element : groups->GetChildList()) {
        if (element->GetTag() != "group") continue;
        Ruk_CTGroup row;
        row.m_Name = element->GetAttribute(2u);
        // As with resource names, "***" asks for a generated name. It is made before the look-up
        // below, which goes by the final name.
        if (row.m_Name.find("***") != std::string::npos) row.m_Name = GetAutoIncrementGroupName(resourceRef);
        row.m_SingleTextLine = element->GetAttribute(4u);
        row.m_RefResource = resourceRef;
        row.m_Order = Number(element->GetAttribute(47u));
        int32_t check = 0, resource = resourceRef;
        std::string text;
        // A group already there is updated under its own reference, so variables that point to it
        // stay in it. With no reference found, the group is added.
        row.m_RefGroup = FindRefGroup(row.m_Name, resourceRef);
        if (row.m_RefGroup) {
            if (GetDataServer()->DsPutGroups(row, check, text, resource))
                Trace(Format("Replacing Variable Group '%s'.", row.m_Name));
        } else if (GetDataServer()->DsAddGroups(row, check, text, resource)) {
            Trace(Format("Adding Variable Group '%s'.", row.m_Name));
        }
    }
    // The groups the look-ups know are read again.
    SetCachesToUpdate();
    return 1;
}

int Quenxml_CResourceTree::MakeDevicesFromDatabase(Quenxml_CElement* root, int32_t resourceRef) {
    TraceTitle("Reading Device Instances for resource...");
    // Device data remembered from an earlier pass is dropped, so it cannot mix with that of this
    // resource.
    ForgetDevices();
    Ruk_CObList rows;
    GetDataServer()->DsGetDevicesForResource(rows, resourceRef);
    Quenxml_CElement devices(root, 47, 0);
    AddElement(&devices);
    int result = 1;
    for (const Ruk_CQDeviceForResource* row : rows.OfType<Ruk_CQDeviceForResource>()) {
        // An instance that is part of a complex device gets no entry of its own in the list.
        if (IsSimpleOfComplexDevice(resourceRef, row->m_RefInstance)) continue;
        Quenxml_CElement device(&devices, 48, row->m_RefInstance);
        const int made = MakeDeviceFromDatabase(&device, row, resourceRef);
        // The outcome for a simple device does not affect the result.
        if (!row->m_IsSimple) result = made;
    }
    return result;
}

int Quenxml_CResourceTree::WriteDevicesToDatabase(Quenxml_CElement* root, int32_t resourceRef, int32_t targetRef,
                                                  int wire) {
    if (!root || m_bStop) return 0;
    Quenxml_CElement* devices = root->GetElement(47u, 0, nullptr, nullptr, 0, 0);
    if (!devices) return 1;
    TraceTitle("Importing Device Instances");
    ForgetDevices();
    int result = 1;
    for (Quenxml_CElement* device : devices->GetChildList()) {
        if (device->GetTag() != "device") continue;
        // The user is asked once, at the first device, as either answer ends the loop. Yes leaves
        // out all devices and lets the import go on; any other answer stops the import as a whole.
        if (!m_bDevicesAllowed) {
            const std::string question =
                Format("The devices of the resource belong to another configuration's target. Do you want to cancel "
                       "the import of the '%s' device instance and of the ones after it?",
                       device->GetAttribute(2u));
            if (AskYesNo(question) == QUENXML_ANSWER_YES) {
                TraceErr("Device importation skipped by user.");
            } else {
                TraceErr("Stopped by user.");
                SetStop(1);
            }
            break;
        }
        result = WriteDeviceInstance(device, resourceRef, targetRef, wire, 1);
    }
    // Device instances bring channel variables the variables cache does
    // not know of.
    quenxml_caches::Caches().SetVariablesStale();
    return result;
}

int Quenxml_CResourceTree::WriteGlobalsToDatabase(Quenxml_CElement* root, int32_t resourceRef) {
    if (!root || m_bStop) return 0;
    Quenxml_CElement* globals = root->GetElement(40u, 0, nullptr, nullptr, 0, 0);
    // A document without global variables counts as success, in contrast to a missing root or a
    // stop.
    if (!globals) return 1;
    TraceTitle("Importing Global Variables");
    // The reference is looked up once, since each variable is written with both its configuration
    // and its resource.
    const int32_t config = FindRefConfig(m_strCurrentConfigName, 1);
    for (Quenxml_CElement* variable : globals->GetChildList())
        if (variable->GetTag() == "variable") WriteSymbolToDatabase(variable, config, resourceRef, 0, 1, 0, 1);
    return 1;
}

int Quenxml_CResourceTree::WritePOUsToDatabase(Quenxml_CElement* root, int32_t resourceRef, int replace,
                                               int dependentFiles) {
    if (!root || m_bStop) return 0;
    Quenxml_CElement* pous = root->GetElement(6u, 0, nullptr, nullptr, 0, 0);
    if (!pous) return 1;
    TraceTitle("Importing POUs");
    SetProgress(1);
    // The file names follow the names inside the document, not those the resource is imported
    // under. If "Res1" comes in as "Res2", its unit "Main" is still read from "Cfg.Res1.Main.xml".
    const std::string prefix = root->GetAttribute(23u) + "." + root->GetAttribute(2u) + ".";
    for (Quenxml_CElement* element : pous->GetChildList()) {
        if (element->GetTag() != "pou") continue;
        const std::string pouName = element->GetAttribute(2u);
        const int32_t found = FindRefPOU(pouName, resourceRef);
        // A standard block of that name is no POU of the resource.
        Ruk_CObList rows;
        GetDataServer()->DsGetAPOU(rows, found);
        const Ruk_CTPOU* foundRow = rows.GetAt<Ruk_CTPOU>(0);
        // The look-up by name may return a block that belongs elsewhere. Only a unit whose row
        // points to this resource can be kept or replaced; for any other the reference is 0 and a
        // new unit is added.
        const int32_t own = foundRow && foundRow->m_RefResource == resourceRef ? found : 0;
        // Without replace a unit already there is kept as it is and recorded as imported, and its
        // document is not loaded.
        if (own && !replace) {
            DeclareImportedElement(own, resourceRef, IMP_TMPTABLE_ROWT_POU);
            continue;
        }
        Quenxml_CPOUTree document(GetProjectPath(), GetTargetPath(), GetBinPath(), m_strCurrentConfigName, GetName(),
                                  GetOutput(), GetDataServer(), nullptr, IsImport());
        document.SetNested(1);
        const std::string baseName = prefix + pouName;
        // A unit whose document does not load is passed over, while one that loads but cannot be
        // written ends the import with 0.
        if (!document.LoadFromXML(plat::paths::Join(GetTargetPath(), baseName + ".xml"))) continue;
        if (!document.WriteToDatabase(own, resourceRef, baseName, 1, 0, Number(element->GetAttribute(47u)), nullptr,
                                      dependentFiles)) {
            TraceErr(Format("Warning: Could not add POU '%s' to project.", pouName));
            return 0;
        }
        // The unit's second file is restored only after the unit is written. It is found by the
        // base name from the document.
        document.RestoreSTF(baseName, nullptr, pouName.c_str());
        Trace(Format("Adding POU '%s'.", pouName));
        // The nested document ends with this turn of the loop, so its pending references move to
        // this one now.
        TakePendingOf(document);
    }
    return 1;
}

// Tells whether the resource holds a unit that the loaded document does not list. Without a loaded
// document, a unit list or a data server the answer is 0.
int Quenxml_CResourceTree::_IsAnyPOUDeleted(int32_t resourceRef) {
    Quenxml_CElement* root = GetRoot();
    Quenxml_CElement* pous = root ? root->GetElement(6u, 0, nullptr, nullptr, 0, 0) : nullptr;
    if (!pous || !GetDataServer()) return 0;
    Ruk_CObList rows;
    GetDataServer()->DsGetPOUs(rows, resourceRef);
    for (const Ruk_CTPOU* pou : rows.OfType<Ruk_CTPOU>()) {
        bool listed = false;
        // Names are compared without regard to case, so a stored "Main" counts as listed when the
        // document says "MAIN".
        for (Quenxml_CElement* element : pous->GetChildList())
            if (element->GetTag() == "pou" && plat::text::EqualsNoCase(element->GetAttribute(2u), pou->m_Name))
                listed = true;
        if (!listed) return 1;
    }
    return 0;
}

// Builds a document that holds one section: the caller gives the root type and a function that
// fills the root. Without a data server the root stays bare, and the result is 1 all the same.
int Quenxml_CResourceTree::MakeSectionDocument(int rootType, int32_t resourceRef, const char* title,
                                               const char* infoName,
                                               const std::function<void(Quenxml_CElement*)>& section) {
    auto* root = new Quenxml_CElement(nullptr, rootType, resourceRef);
    TraceTitle(title);
    // The three steps announced here match the three progress updates below; a step added or
    // removed must change both.
    SetProgress(3);
    MakeRoot(root, 0);
    SetRoot(root);
    UpdateProgress(0);
    if (GetDataServer()) section(root);
    UpdateProgress(0);
    MakeOwnInfoElement(rootType, infoName);
    UpdateProgress(0);
    return 1;
}

// The import frame for documents that hold part of a resource: it checks the resource, backs up,
// writes the libraries and types, and then calls the body with the root and the configuration's
// reference.
int Quenxml_CResourceTree::WriteSubDocumentToDatabase(
    int32_t resourceRef, const std::function<int32_t(Quenxml_CElement*, int32_t)>& body) {
    Quenxml_CElement* root = GetRoot();
    if (!root || !IsResourceRefValid(resourceRef)) return 0;
    const int32_t config = FindRefConfigFromResource(resourceRef);
    if (!BackupDatabase()) return 0;
    return RunImport([&]() -> int32_t {
        // The single & makes both writers run even when one fails. It combines bits, so it relies
        // on results of 0 and 1: 1 & 1 is 1, but 1 & 2 would be 0 and count as a failure.
        const int written = WriteLibToDatabase(root) & WriteTypesToDatabase(root);
        const int32_t result = body(root, config);
        // The body has run in any case by now, yet its result counts only when the libraries and
        // types were written too.
        return written ? result : 0;
    });
}
