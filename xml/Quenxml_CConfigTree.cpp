/*
 * Carries one configuration between the project database and XML documents, in both directions. On
 * export, MakeFromDatabase turns the configuration's row into the root element and writes a
 * separate file for each resource through a nested Quenxml_CResourceTree; SaveToXML then writes
 * the configuration's own document and copies its companion files. On import, WriteToDatabase
 * works on a root that is already loaded: it checks names, backs up the database, settles the
 * target and then, inside RunImport, writes the row, its parts and its resources. When a
 * configuration is replaced, m_ReplacedResourceNames links the two ends: it is filled before the
 * old rows are deleted and used up after the new resources are written.
 */
#include "xml/Quenxml_CConfigTree.h"

#include <unistd.h>

#include <cstdio>
#include <optional>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "xml/Quenxml_CResourceTree.h"
#include "xml/Quenxml_Values.h"

using quenxml_values::Format;
using quenxml_values::Number;

Quenxml_CConfigTree::Quenxml_CConfigTree(const std::string& projectPath, const std::string& targetPath,
                                         const std::string& binPath, Quenxml_IOutput* output,
                                         Ruk_CDataServer* dataServer, Quenxml_CElement* infoElement, int import)
    : Quenxml_CWBTree(projectPath, targetPath, binPath, QUENXML_DOC_CONFIGURATION, output, dataServer, infoElement,
                      import) {}

// ----- export --------------------------------------------------------------

int Quenxml_CConfigTree::MakeFromDatabase(int32_t configRef, int withResources, int withFiles) {
    // Answers 0 without a data server, but 1 when configRef matches no row. In that case no root
    // is set, so a result of 1 alone does not prove that there is a document to save.
    Ruk_CDataServer* server = GetDataServer();
    if (!server) return 0;
    Ruk_CObList rows;
    server->DsGetAConfiguration(rows, configRef);
    const Ruk_CTConfiguration* config = rows.GetAt<Ruk_CTConfiguration>(0);
    if (!config) return 1;
    auto* root = new Quenxml_CElement(nullptr, 3, configRef);
    TraceTitle("Reading Configuration data.");
    SetProgress(3);
    root->AddAttribute(2u, config->m_Name);
    Ruk_CObList targets;
    server->DsGetATarget(targets, config->m_RefTarget);
    const Ruk_CTTarget* target = targets.GetAt<Ruk_CTTarget>(0);
    // A configuration whose target row is missing is still exported: the target's name is left out
    // here and attribute 325 below is written as 0.
    if (target) root->AddAttribute(162u, target->m_Name);
    UpdateProgress(0);
    root->AddAttribute(3u, config->m_Comment);
    root->AddAttribute(4u, config->m_SingleTextLine);
    root->AddAttribute(16u, config->m_Password);
    root->AddAttribute(325u, static_cast<long>(target ? target->m_SM : 0));
    // The four flags are reduced to 0 or 1, so a stored -1 is exported as 1.
    root->AddAttribute(25u, static_cast<int>(config->m_IsEnhanced != 0));
    root->AddAttribute(26u, static_cast<int>(config->m_IsVelmora3 != 0));
    root->AddAttribute(32u, static_cast<int>(config->m_UseBitmap != 0));
    root->AddAttribute(33u, static_cast<int>(config->m_SupportIEC61850 != 0));
    UpdateProgress(0);
    DescribeInInfo(3, config->m_Name, config->m_SingleTextLine);
    MakeRoot(root, 1);
    SetRoot(root);
    UpdateProgress(0);
    const int result = MakeResourcesFromDatabase(root, withResources, withFiles);
    // From here each step runs only while result is non-zero. Dependant files are added for
    // withFiles equal to 1 exactly, not for other non-zero values.
    if (result) MakeConnectionsFromDatabase(root);
    if (result) MakeLibFromDatabase(root);
    if (result) MakeSarnelFromDatabase(root);
    if (result && withFiles == 1 && !AddDependantFiles(GetName(), "", "", config->m_RefTarget)) return 0;
    return result;
}

int Quenxml_CConfigTree::MakeResourcesFromDatabase(Quenxml_CElement* root, int withResources, int withFiles) {
    TraceTitle("Reading Resources data.");
    SetProgress(1);
    NestedWork nested;
    Ruk_CObList rows;
    // A false answer ends this step with 1, and the export goes on with no resource elements under
    // the root.
    if (!GetDataServer()->DsGetResources(rows, static_cast<int32_t>(root->GetRef()))) return 1;
    UpdateProgress(0);
    int result = 1;
    for (const Ruk_CTResource* resource : rows.OfType<Ruk_CTResource>()) {
        if (!result) break;
        Quenxml_CElement element(root, 5, resource->m_RefResource);
        element.AddAttribute(2u, resource->m_Name);
        element.AddAttribute(3u, resource->m_Comment);
        AddElement(&element);
        // With withResources at 0 the root still lists each resource's name and comment, but no
        // resource file is written.
        if (!withResources) continue;
        Quenxml_CElement* info = nullptr;
        if (GetInfo() && m_pInfoElement) info = new Quenxml_CElement(m_pInfoElement, 5, 0);
        Quenxml_CResourceTree document(GetProjectPath(), GetTargetPath(), GetBinPath(), GetOutput(),
                                       GetDataServer(), 1, info, 0);
        document.SetNested(1);
        document.SetInfo(GetInfo());
        if (!document.MakeFromDatabase(resource->m_RefResource, 1, withFiles)) {
            delete info;
            result = 0;
            break;
        }
        // Configuration "A" with resource "Main" gives "A.Main.xml". WriteResourcesToDatabase
        // builds the same pattern to find the file again, so the two must change together.
        const std::string fileName = GetName() + "." + resource->m_Name + ".xml";
        if (info) {
            info->AddAttribute(311u, fileName);
            m_pInfoElement->AddElement(info);
        }
        const std::string path = plat::paths::Join(GetTargetPath(), fileName);
        result = document.SaveToXML(path, 1, 1);
        // The list takes the resource's own file first, then the files its document gathered. A
        // failed save is noticed at the top of the next pass, which ends the loop.
        m_FileList.push_back(path);
        for (const std::string& file : document.GetFileList()) m_FileList.push_back(file);
    }
    return result;
}

void Quenxml_CConfigTree::CopyCompanions(const std::string& name, const std::string& from, const std::string& to,
                                         bool list) {
    // Both companions are optional: one that is absent from the source folder, or for which
    // JoinName gives no path, is skipped without a message. Listed files go to the front of
    // m_FileList, so for name "A" a list holding A.Main.xml ends up as A_IOConfig.xml, Config.bmp,
    // A.Main.xml.
    for (const std::string& file : {std::string("Config.bmp"), name + "_IOConfig.xml"}) {
        const auto source = plat::paths::JoinName(from, file);
        const auto destination = plat::paths::JoinName(to, file);
        if (!source || !destination || !plat::paths::IsFile(*source)) continue;
        if (CopyFileA(*source, *destination, 0, 0) && list) m_FileList.insert(m_FileList.begin(), *destination);
    }
}

int Quenxml_CConfigTree::SaveToXML(const std::string& path, int withProgress, int option) {
    const int result = Quenxml_CWBTree::SaveToXML(path, withProgress, option);
    if (!result || !GetRoot()) return result;
    const std::string name = GetRoot()->GetAttribute(2u);
    // The companions come from the project's folder named after the configuration. They are copied
    // once the document itself is saved, and whether they are found does not change the result.
    if (const auto folder = plat::paths::JoinName(GetProjectPath(), name))
        CopyCompanions(name, *folder, GetTargetPath(), true);
    return result;
}

// ----- import --------------------------------------------------------------

int Quenxml_CConfigTree::ImportTargetDefinition(const std::string& configName, const std::string& targetName) {
    // For configuration "A" and target "T" this is the file A.T.mvb in the project's VSC folder.
    // Without such a file the tool is not run and only the lookup at the end decides.
    const auto definition =
        plat::paths::JoinName(plat::paths::Join(GetProjectPath(), "VSC"), configName + "." + targetName + ".mvb");
    const std::string tool = plat::paths::Join(GetBinPath(), QUENXML_TARGET_DEFINITION_TOOL);
    if (definition && plat::paths::IsFile(*definition)) {
        // The target name comes from the document, and WriteToDatabase has checked only the
        // configuration names before calling here.
        if (!CheckElementName(configName, "configuration") || !CheckElementName(targetName, "target")) return 0;
        if (::access(plat::paths::ToNative(tool).c_str(), X_OK) != 0) {
            TraceErr("Error: the target definition tool is not available");
            return 0;
        }
        if (!RunTargetDefinitionTool({tool, "-I", "-D", GetProjectPath(), "-F", *definition})) return 0;
    }
    // A successful run of the tool is not enough: the target must now be found by name, because
    // the caller looks it up the same way to get its reference.
    if (FindRefTarget(targetName) > 0) return 1;
    TraceErr(Format("Warning: '%s' target not found in this project, skipping import of '%s' configuration.",
                     targetName, configName));
    return 0;
}

int Quenxml_CConfigTree::DeleteDBData(int32_t replacedRef) {
    SetProgress(4);
    BackupAETags();
    Ruk_CObList rows;
    GetDataServer()->DsGetAConfiguration(rows, replacedRef);
    const Ruk_CTConfiguration* config = rows.GetAt<Ruk_CTConfiguration>(0);
    const std::string oldName = config ? config->m_Name : std::string();
    UpdateProgress(0);
    // Has to precede DsDeleteConfiguration, since it reaches the bindings through the resource
    // rows of the configuration being replaced.
    _BackupBindings(replacedRef);
    GetDataServer()->DsDeleteConfiguration(replacedRef, RUK_KEEP_MAIN_RECORD);
    // The configuration keeps its row and reference: its rows of the alarm
    // product's tables go here, inside the import, or the imported ones
    // would be added beside them.
    DeleteSarnelRows(replacedRef);
    UpdateProgress(0);
    // The old folder goes aside (after the backup), whatever the target:
    // a failed import puts it back, a successful one deletes it.
    if (!IsNested() && !oldName.empty()) {
        const auto home = plat::paths::JoinName(GetProjectPath(), oldName);
        if (home && plat::paths::IsDirectory(*home)) {
            // WriteToDatabase creates the configuration's folder after this call, so a replacement
            // under the same name starts with a new folder instead of mixing with the old files.
            MoveAside(*home, GetProjectPath(), oldName);
            // Relies on _BackupBindings having filled m_ReplacedResourceNames above.
            SetAsidePartFolders(m_ReplacedResourceNames);
        }
    }
    UpdateProgress(0);
    return 1;
}

int Quenxml_CConfigTree::_BackupBindings(int32_t replacedRef) {
    Ruk_CObList rows;
    if (!GetDataServer()->DsGetResources(rows, replacedRef)) return 1;
    for (const Ruk_CTResource* resource : rows.OfType<Ruk_CTResource>()) {
        // Resources are remembered by name because a reference need not survive the import: if
        // "Main" had reference 12 and comes back as 40, _RestoreBindings finds 40 by the name and
        // puts the bindings there.
        m_ReplacedResourceNames.push_back(resource->m_Name);
        SaveBindingsOf(resource->m_RefResource);
    }
    return 1;
}

int Quenxml_CConfigTree::_RestoreBindings() {
    // Looks in the configuration named by SetName in WriteToDatabase. A resource that did not come
    // back yields 0 and its bindings are dropped. Clearing the names afterwards keeps a later call
    // from restoring them twice.
    for (const std::string& name : m_ReplacedResourceNames)
        if (const int32_t resource = FindRefResource(name, GetName())) RestoreBindingsOf(name, resource);
    m_ReplacedResourceNames.clear();
    ForgetSavedBindings();
    return 1;
}

int32_t Quenxml_CConfigTree::WriteToDatabase(int32_t replacedRef, int32_t projectRef, int replace, const char* name,
                                             int restoreFiles) {
    // Returns the reference of the written configuration, or 0 on failure. A replacedRef of 0 adds
    // a new configuration; any other value overwrites that one.
    Quenxml_CElement* root = GetRoot();
    Ruk_CDataServer* server = GetDataServer();
    if (!root || !server) return 0;
    // A null name means the name in the document. A name containing "***" is replaced as a whole
    // by a generated one, not just where the asterisks stand.
    std::string configName = name ? std::string(name) : root->GetAttribute(2u);
    if (configName.find("***") != std::string::npos) configName = GetAutoIncrementConfigName(projectRef);
    // Kept apart from configName, since the files beside the document carry the name it was
    // exported under, while rows and the project folder take configName.
    const std::string documentName = root->GetAttribute(2u);
    // Names become rows, folders and file names: refused before anything
    // is touched when they could leave their folder.
    if (!CheckElementName(configName, "configuration") || !CheckElementName(documentName, "configuration"))
        return 0;
    SetName(configName);
    if (GetProjectPath().empty()) return 0;
    // Taken before the target definition is imported, as that step may already change the project;
    // if it fails, an import that is not nested restores this backup.
    if (!BackupDatabase()) return 0;
    const std::string targetName = root->GetAttribute(162u);
    int32_t target = FindRefTarget(targetName);
    // A target the project lacks comes from its definition file; with it
    // the import goes on.
    if (target == 0) {
        if (!ImportTargetDefinition(configName, targetName)) {
            if (!IsNested()) RestoreDatabase();
            return 0;
        }
        // The first lookup gave 0, so the reference has to be read again once the definition has
        // been imported.
        target = FindRefTarget(targetName);
    }
    TraceTitle(Format("Updating %s data.", configName));
    // A restored import answers 0: nothing of it was kept.
    return RunImport([&]() -> int32_t {
        int32_t result = 0;
        if (replacedRef) DeleteDBData(replacedRef);
        Ruk_CTConfiguration row;
        row.m_Name = configName;
        row.m_RefProject = projectRef;
        row.m_RefTarget = target;
        row.m_Comment = root->GetAttribute(std::string("comment"));
        row.m_SingleTextLine = root->GetAttribute(4u);
        row.m_Password = root->GetAttribute(16u);
        row.m_IsEnhanced = Number(root->GetAttribute(25u));
        row.m_IsVelmora3 = Number(root->GetAttribute(26u));
        row.m_UseBitmap = Number(root->GetAttribute(32u));
        row.m_SupportIEC61850 = Number(root->GetAttribute(33u));
        row.m_VSCStatus = IsImport() ? "N" : "U";
        int32_t former = -1;
        // This value belongs to the target, not to the configuration row. On a true answer, former
        // holds the value that was replaced: with 512 before and 1024 in the document, the message
        // reads "from 512 to 1024 bytes" and the project files are cleaned.
        if (WriteTargetSmValue(target, Number(root->GetAttribute(325u)), former)) {
            TraceTitle("Memory size for temporary variables has changed from " + std::to_string(former) + " to " +
                       root->GetAttribute(325u) + " bytes. Project will be cleaned.");
            SetProgress(1);
            CleanProjectFiles();
        }
        const auto home = plat::paths::JoinName(GetProjectPath(), configName);
        // If the folder has no valid path or cannot be created, result stays 0 and no
        // configuration row is written.
        if (home && CreateDirectoryA(*home, 1)) {
            // The companion files arrive with the configuration's folder.
            CopyCompanions(documentName, GetTargetPath(), *home, false);
            int32_t check = 0;
            std::string checkText;
            bool written = false;
            if (replacedRef) {
                // DeleteDBData kept the main record, so the row is written back under its old
                // reference. A new configuration gets its reference from DsAddConfiguration, which
                // is why m_RefConfiguration is tested below.
                row.m_RefConfiguration = replacedRef;
                written = server->DsPutConfig(row, check, checkText, 1);
            } else {
                written = server->DsAddConfiguration(row, check, checkText);
            }
            if (written && row.m_RefConfiguration) {
                // From here result holds the new reference and doubles as the success flag: a
                // failing step sets it to 0, which skips the steps after it.
                result = row.m_RefConfiguration;
                DeclareImportedElement(result, 0, IMP_TMPTABLE_ROWT_CONFIG);
                if (!WriteLibToDatabase(root)) result = 0;
                if (result && !WriteConnectionsToDatabase(root, row.m_RefConfiguration)) result = 0;
                if (result && !WriteResourcesToDatabase(root, row.m_RefConfiguration, projectRef, replace, restoreFiles)) {
                    TraceErr("Warning: Import of one or more Resources failed");
                    result = 0;
                }
                // After the resources: the I/O points of the alarm product
                // name their variables.
                if (result) WriteSarnelToDatabase(root, result);
                // Pending references are settled once, after all resources are written, because
                // one resource may refer to something in another that is imported later. A nested
                // import leaves them pending.
                if (result && !IsNested()) {
                    UpdatePendingInternalBindings();
                    UpdatePendingBindingErrorSymbols();
                    // Imported on its own, no later configuration brings a
                    // missing remote configuration: the network data server
                    // that names one is reported instead of dropped unsaid.
                    try {
                        UpdatePendingNetworkDataServers();
                    } catch (const dao::Exception& error) {
                        // The error is reported but result is left alone, so the import continues
                        // with the remaining updates.
                        TraceErr(error.Description());
                    }
                    UpdatePendingSymbols();
                    UpdatePendingStructureFields();
                    UpdatePendingArrayBaseType();
                }
                if (result && restoreFiles == 1) RestoreDependantFiles(configName, "", "");
                if (result && !IsNested()) {
                    // Checked before the deletions below, which must not run on an incomplete
                    // record of what was imported.
                    if (IsDeclarationFailed()) result = 0;
                    // Only a replacing import removes what the document did not bring. The first
                    // deletion that fails skips the others and makes the whole import answer 0.
                    if (result && replace && (!DeleteNonImportedResources() || !DeleteNonImportedPOUs() ||
                                              !DeleteNonImportedSymbols()))
                        result = 0;
                }
            }
        }
        return result;
    });
}

int Quenxml_CConfigTree::WriteResourcesToDatabase(Quenxml_CElement* root, int32_t configRef, int32_t projectRef,
                                                  int replace, int restoreFiles) {
    if (!root || m_bStop) return 0;
    TraceTitle("Importing Resources");
    const std::string configName = GetConfigName(configRef);
    int result = 1;
    for (Quenxml_CElement* element : root->GetChildList()) {
        if (element->GetTag() != "resource") continue;
        const std::string resourceName = element->GetAttribute(2u);
        const int32_t existing = FindRefResource(resourceName, configName);
        if (!replace && existing > 0) {
            // Without replace, a resource that already exists is left as it is and its file is not
            // read, yet it is still declared.
            DeclareImportedElement(existing, 0, IMP_TMPTABLE_ROWT_RES);
            continue;
        }
        Quenxml_CResourceTree document(GetProjectPath(), GetTargetPath(), GetBinPath(), GetOutput(), GetDataServer(),
                                       0, nullptr, IsImport());
        document.SetNested(1);
        // Uses the name in the document, not configName: a document "A" imported as "B" still
        // reads "A.Main.xml".
        const std::string file =
            plat::paths::Join(GetTargetPath(), root->GetAttribute(2u) + "." + resourceName + ".xml");
        // A resource whose file cannot be loaded is passed over without failing the import; an
        // export made with withResources at 0 lists resources that have no file.
        if (!document.LoadFromXML(file, 1, 1)) continue;
        Trace(Format("Adding Resource '%s'.", resourceName));
        // An existing reference makes the nested document replace that resource, and 0 makes it
        // add one. A result of 0 or less ends the loop, leaving the remaining resources unread.
        if (document.WriteToDatabase(existing, projectRef, 1, nullptr, configName.c_str(), restoreFiles) <= 0) {
            result = 0;
            break;
        }
        // The nested document is destroyed at the end of this pass, so its unsettled references
        // are taken over now for WriteToDatabase to settle.
        TakePendingOf(document);
    }
    // Runs after a failed resource too, so the saved names and bindings are not carried into a
    // later import.
    _RestoreBindings();
    return result;
}
