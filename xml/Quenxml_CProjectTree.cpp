/*
 * Carries a project between the database and its exchange document. Export builds one element tree
 * from the project row downwards, and has a nested Quenxml_CConfigTree save each configuration to
 * an XML file of its own, whose path joins m_FileList. Import checks the names, backs the database
 * up, moves aside the folders that will go, and only then writes, inside RunImport, where a result
 * of 0 means failure. References to types may change while types are rewritten, so
 * BackupTargetData notes the type names of the targets' devices and parameters first, and
 * RestoreTargetData looks them up again last. Deletions of what the document did not bring also
 * wait until the writes are done.
 */
#include "xml/Quenxml_CProjectTree.h"

#include <algorithm>
#include <cstring>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "xml/Quenxml_CConfigTree.h"
#include "xml/Quenxml_Caches.h"
#include "xml/Quenxml_Language.h"
#include "xml/Quenxml_Values.h"
#include "xml/Quenxml_VelscopeDependencies.h"

using quenxml_values::Format;
using quenxml_values::Number;

namespace quenxml_project {

// The version number of the product, from the about module: its version
// text up to the first blank ("" without the module).
std::string ProductVersion() {
    auto about = plat::modules::Module::Load("Cebabout");
    if (!about) return {};
    auto get = about->Entry<int (*)(char*, int32_t)>("GetVersionNumber");
    if (!get) return {};
    // The last byte is set to zero after the call, so the string ends inside the buffer even when
    // the module fills all 256 bytes.
    char buffer[256] = {};
    get(buffer, static_cast<int32_t>(sizeof buffer));
    buffer[sizeof buffer - 1] = '\0';
    const std::string text = buffer;
    // A text such as "4.10 beta" gives "4.10". Without a blank, find returns npos and substr hands
    // back the whole text.
    return text.substr(0, text.find(' '));
}

}  // namespace quenxml_project

Quenxml_CProjectTree::Quenxml_CProjectTree(const std::string& projectPath, const std::string& targetPath,
                                           const std::string& binPath, Quenxml_IOutput* output,
                                           Ruk_CDataServer* dataServer, int import)
    : Quenxml_CProjectTree(projectPath, targetPath, binPath, QUENXML_DOC_PROJECT, output, dataServer, import) {}

// The version text is fetched once, here, and kept for the header that MakeFromDatabase writes.
// The base class gets a null info element: project documents receive none from their caller.
Quenxml_CProjectTree::Quenxml_CProjectTree(const std::string& projectPath, const std::string& targetPath,
                                           const std::string& binPath, uint16_t documentType,
                                           Quenxml_IOutput* output, Ruk_CDataServer* dataServer, int import)
    : Quenxml_CWBTree(projectPath, targetPath, binPath, documentType, output, dataServer, nullptr, import),
      m_strProductVersion(quenxml_project::ProductVersion()) {}

// ----- export --------------------------------------------------------------

int Quenxml_CProjectTree::MakeFromDatabase(int32_t projectRef, int withNestedDocuments, int dependentFiles) {
    Ruk_CDataServer* server = GetDataServer();
    if (!server) return 0;
    SetProgress(8);
    Ruk_CObList rows;
    server->DsGetProjects(rows);
    const Ruk_CTProject* project = rows.GetAt<Ruk_CTProject>(0);
    // No project row is not an error: the call succeeds, but it builds no document and sets no
    // root.
    if (!project) return 1;
    // The root carries the project reference, and MakeConfigurationsFromDatabase reads it back
    // from there to query the configurations.
    auto* root = new Quenxml_CElement(nullptr, 1, projectRef);
    root->AddAttribute(4u, project->m_SingleTextLine);
    root->AddAttribute(3u, project->m_Comment);
    root->AddAttribute(8u, project->m_DBVersion);
    root->AddAttribute(9u, static_cast<long>(project->m_Status));
    root->AddAttribute(14u, static_cast<int>(project->m_LegacyBindings != 0));
    root->AddAttribute(16u, project->m_Password);
    root->AddAttribute(177u, static_cast<int>(project->m_ReadOnly != 0));
    root->AddAttribute(330u, project->m_VelscopeProjectName);
    // The two version-control texts are left out when empty. On import an empty one is filled from
    // the project row already stored.
    if (!project->m_VSCPath.empty()) root->AddAttribute(316u, project->m_VSCPath);
    if (!project->m_VSCName.empty()) root->AddAttribute(317u, project->m_VSCName);
    MakeAlarmSettings(root, projectRef);
    DescribeInInfo(1, project->m_Name, project->m_SingleTextLine);
    // This result decides whether the configurations are read and what is returned at the end. The
    // other sections are built whatever it is.
    int result = MakeRoot(root, 1);
    SetRoot(root);
    UpdateProgress(0);
    {
        Quenxml_CElement header(root, 9, 0);
        // The header's texts follow the language of the interface.
        header.AddAttribute(17u, Quenxml_MessageText(QUENXML_TEXT_COMPANY_NAME));
        header.AddAttribute(18u, Quenxml_MessageText(QUENXML_TEXT_COMPANY_URL));
        header.AddAttribute(19u, Quenxml_MessageText(QUENXML_TEXT_PRODUCT_NAME));
        header.AddAttribute(20u, m_strProductVersion);
        AddElement(&header);
        UpdateProgress(0);
        Quenxml_CElement content(root, 10, 0);
        // The project's name and version number sit in this element and not in the root. The
        // import refuses a document without the element, takes the version number from it, and
        // does not read the name.
        content.AddAttribute(2u, project->m_Name);
        content.AddAttribute(5u, static_cast<long>(project->m_VersionNb));
        AddElement(&content);
        UpdateProgress(0);
    }
    MakeLibFromDatabase(root);
    UpdateProgress(0);
    MakeAllTypesFromDatabase(root, 1);
    UpdateProgress(0);
    // The project's own dependent files are those of its display project;
    // they travel whatever the flag says, which is handed on to the
    // configurations (their build files).
    AddDependantFiles("", "", "", 0);
    // After a failure here the defined words and the position file are still handled, but nothing
    // below sets the result back to 1.
    if (result) result = MakeConfigurationsFromDatabase(root, withNestedDocuments, dependentFiles);
    TraceTitle("Reading Defined Words data.");
    MakeDefineWord(root);
    UpdateProgress(0);
    TraceTitle("Reading Project position data");
    const std::string graph = plat::paths::Join(GetProjectPath(), "project.gpm");
    // The position file is optional. When it is absent nothing is copied, and the outcome of the
    // copy does not affect the result.
    if (plat::paths::IsFile(graph)) CopyFileA(graph, plat::paths::Join(GetTargetPath(), "project.gpm"), 0, 0);
    UpdateProgress(0);
    return result;
}

// The alarm product's columns of the project row: attribute, column, kind
// (0 text, 1 flag, 2 integer), in the document's order. A project file made
// before the columns existed has none of them.
struct Quenxml_CProjectTree::AlarmColumn {
    // The attribute number is used in both directions, so a changed number would no longer match
    // documents already exported.
    unsigned attribute;
    const char* column;
    // Kinds 1 and 2 differ on export only, where one is read as a boolean and the other as a long.
    // The import turns both texts into numbers the same way.
    int kind;
};
namespace {
// These attributes land on the same root element as those set in MakeFromDatabase, so a new entry
// needs a number that is not used there.
constexpr Quenxml_CProjectTree::AlarmColumn kAlarmColumns[] = {
    {6u, "AEServerName", 0},   {11u, "AEServerNameSecondary", 0}, {15u, "IsBuildDone", 1},
    {10u, "SystemEventsZone", 0}, {13u, "SecondaryMode", 2},      {12u, "SecondaryIsEnable", 1},
    {7u, "GUID", 0},
};
}  // namespace

// The common walk of both directions: it finds the project's row and calls the callback for each
// listed column that the table has. Without a DAO database, without the advanced options or
// without the row, it returns quietly and the callback is not called.
void Quenxml_CProjectTree::WithAlarmColumns(int32_t projectRef,
                                            const std::function<void(dao::Recordset&, const AlarmColumn&)>& each,
                                            bool edit) {
    dao::Database* db = GetDaoDatabase();
    if (!db || !GetDataServer()->DsIsProjectWithAdvancedOptions()) return;
    try {
        dao::Recordset rows(db);
        rows.OpenTable("Project", "[RefProject] = :Project", "", {{"Project", projectRef}});
        if (rows.IsEOF()) return;
        // Edit opens the row for changes and Update stores them together. An exception raised by a
        // callback skips Update, so a half-changed row is not written.
        if (edit) rows.Edit();
        // The test for the field keeps an older table from raising an error: a missing column is
        // passed over and the others are still handled.
        for (const AlarmColumn& column : kAlarmColumns)
            if (rows.FindField(column.column) >= 0) each(rows, column);
        if (edit) rows.Update();
    } catch (const dao::Exception& error) {
        // The project row itself is written; these settings stay as they were.
        TraceErr(error.Description());
    }
}

void Quenxml_CProjectTree::MakeAlarmSettings(Quenxml_CElement* root, int32_t projectRef) {
    WithAlarmColumns(
        projectRef,
        [&](dao::Recordset& rows, const AlarmColumn& column) {
            // A Null does not survive the trip: it is exported as an empty text for kind 0 and as
            // 0 for kinds 1 and 2, and the import then stores that value.
            const dao::Value& value = rows.GetFieldValue(column.column);
            if (column.kind == 1)
                root->AddAttribute(column.attribute, static_cast<int>(!value.IsNull() && value.AsBool()));
            else if (column.kind == 2)
                root->AddAttribute(column.attribute, static_cast<long>(value.IsNull() ? 0 : value.AsLong()));
            else
                root->AddAttribute(column.attribute, value.IsNull() ? std::string() : value.AsText());
        },
        false);
}

void Quenxml_CProjectTree::WriteAlarmSettings(Quenxml_CElement* root, int32_t projectRef) {
    WithAlarmColumns(
        projectRef,
        [&](dao::Recordset& rows, const AlarmColumn& column) {
            // Only attribute 6 is protected against an empty text. For the other text columns an
            // empty text is stored and replaces what the row held.
            const std::string text = root->GetAttribute(column.attribute);
            // A document without a server name leaves the project's.
            if (column.attribute == 6u && text.empty()) return;
            if (column.kind == 0)
                rows.SetFieldValue(column.column, text);
            else
                rows.SetFieldValue(column.column, Number(text));
        },
        true);
}

int Quenxml_CProjectTree::MakeConfigurationsFromDatabase(Quenxml_CElement* root, int withNestedDocuments,
                                                         int dependentFiles) {
    TraceTitle("Reading Configurations data.");
    SetProgress(1);
    NestedWork nested;
    Ruk_CObList rows;
    GetDataServer()->DsGetConfigurations(rows, static_cast<int32_t>(root->GetRef()));
    const auto configs = rows.OfType<Ruk_CTConfiguration>();
    // With no configuration the document gets no list at all, which WriteConfigurationsToDatabase
    // accepts as success.
    if (configs.empty()) return 1;
    // The nesting is element 8 in the root, element 2 in that, and one element 3 per
    // configuration. The import looks for the element 2 directly from the root.
    Quenxml_CElement instances(root, 8, 0);
    AddElement(&instances);
    Quenxml_CElement list(&instances, 2, 0);
    AddElement(&list);
    int result = 1;
    for (const Ruk_CTConfiguration* config : configs) {
        if (!result) break;
        Quenxml_CElement element(&list, 3, config->m_RefConfiguration);
        element.AddAttribute(2u, config->m_Name);
        element.AddAttribute(3u, config->m_Comment);
        AddElement(&element);
        // Without nested documents the entry holds just the name and the comment, and no
        // configuration file is written or listed.
        if (!withNestedDocuments) continue;
        Quenxml_CElement* info = nullptr;
        // An information element is made only when information is wanted and there is a parent to
        // hang it on. It belongs to this loop until the parent takes it below, so a failure before
        // that must delete it.
        if (GetInfo() && m_pInfoElement) info = new Quenxml_CElement(m_pInfoElement, 3, 0);
        Quenxml_CConfigTree document(GetProjectPath(), GetTargetPath(), GetBinPath(), GetOutput(), GetDataServer(),
                                     info, 0);
        document.SetNested(1);
        document.SetInfo(GetInfo());
        if (!document.MakeFromDatabase(config->m_RefConfiguration, 1, dependentFiles)) {
            delete info;
            result = 0;
            break;
        }
        const std::string path = plat::paths::Join(GetTargetPath(), config->m_Name + ".xml");
        // A failed save still records the path and the information element; the test at the top of
        // the loop then ends the export with 0.
        result = document.SaveToXML(path);
        if (info) {
            info->AddAttribute(311u, config->m_Name + ".xml");
            m_pInfoElement->AddElement(info);
        }
        // The configuration's own file comes first, followed by the files its nested document
        // gathered, so the list ends up naming the files of all levels.
        m_FileList.push_back(path);
        for (const std::string& file : document.GetFileList()) m_FileList.push_back(file);
    }
    return result;
}

// ----- import --------------------------------------------------------------

int32_t Quenxml_CProjectTree::WriteToDatabase(int32_t projectRef, int replace, const char* projectName,
                                              int dependentFiles) {
    // The order matters: names are checked while nothing has changed, the database is backed up
    // next, folders move after that, and rows are written last. The return value is the project
    // reference or 0.
    Quenxml_CElement* root = GetRoot();
    Ruk_CDataServer* server = GetDataServer();
    if (!root || !server) return 0;
    // Every configuration named by the document becomes a folder: all are
    // checked before anything is touched.
    if (Quenxml_CElement* list = root->GetElement(2u, 1, nullptr, nullptr, 0, 0))
        for (Quenxml_CElement* config : list->GetChildList())
            if (config->GetTag() == "configuration" && !CheckElementName(config->GetAttribute(2u), "configuration"))
                return 0;
    if (!BackupDatabase()) return 0;
    // The folders of configurations the document does not hold go aside
    // after the backup; they are deleted only when the import succeeds.
    {
        Quenxml_CElement* list = root->GetElement(2u, 1, nullptr, nullptr, 0, 0);
        Ruk_CObList configs;
        server->DsGetConfigurations(configs, projectRef);
        for (const Ruk_CTConfiguration* config : configs.OfType<Ruk_CTConfiguration>()) {
            // A configuration named in the document keeps its folder for now. A document without a
            // list names none, so the folder of every configuration that has one moves aside.
            if (list && list->GetElement(3u, 0, "name", config->m_Name.c_str(), 0, 0)) continue;
            // JoinName gives no path for a name it does not accept; such a configuration is passed
            // over, and so is one without a folder on disk.
            const auto folder = plat::paths::JoinName(GetProjectPath(), config->m_Name);
            if (folder && plat::paths::IsDirectory(*folder)) MoveAlsoAside(*folder, GetProjectPath(), config->m_Name);
        }
    }
    Quenxml_CElement* content = root->GetElement(10u, 1, nullptr, nullptr, 0, 0);
    // This exit lies after the backup but before RunImport, so it has to restore the database
    // itself.
    if (!content) {
        TraceErr("Error: Failed to read project's content header. ");
        RestoreDatabase();
        return 0;
    }
    // Everything that writes rows runs in this function object. It returns the project reference
    // when all steps succeeded and 0 as soon as the import is to count as failed.
    return RunImport([&]() -> int32_t {
        int32_t result = projectRef;
        // The type names must be noted before WriteTypesToDatabase runs, while the old references
        // still lead to them.
        BackupTargetData();
        TraceTitle(Format("Updating %s data.", "Project"));
        Ruk_CTProject row;
        row.m_VersionNb = Number(content->GetAttribute(5u));
        // Kept in the member as well, so that the caller can ask for it through GetPassword after
        // the import.
        m_strPassword = root->GetAttribute(16u);
        row.m_Password = m_strPassword;
        // The given name counts only when the database holds no project row yet: a stored row's
        // name replaces it below.
        if (projectName) row.m_Name = projectName;
        row.m_RefProject = projectRef;
        row.m_SingleTextLine = root->GetAttribute(4u);
        row.m_Comment = root->GetAttribute(std::string("comment"));
        row.m_Status = Number(root->GetAttribute(9u));
        row.m_LegacyBindings = Number(root->GetAttribute(14u));
        row.m_ReadOnly = Number(root->GetAttribute(177u));
        row.m_VelscopeProjectName = root->GetAttribute(330u);
        row.m_VSCStatus = IsImport() ? "N" : "U";
        // Outside an import the document's version-control texts are not taken. They stay empty
        // here and are then filled from the stored row.
        if (IsImport()) {
            row.m_VSCPath = root->GetAttribute(316u);
            row.m_VSCName = root->GetAttribute(317u);
        }
        Ruk_CObList stored;
        server->DsGetProjects(stored);
        if (const Ruk_CTProject* existing = stored.GetAt<Ruk_CTProject>(0)) {
            // The project keeps its name, its database version and the
            // version-control place it has.
            row.m_Name = existing->m_Name;
            row.m_DBVersion = existing->m_DBVersion;
            if (row.m_VSCPath.empty()) row.m_VSCPath = existing->m_VSCPath;
            if (row.m_VSCName.empty()) row.m_VSCName = existing->m_VSCName;
        }
        if (!server->DsPutInfoProject(row)) return 0;
        // This comes after the row is stored, because the settings are written into an existing
        // row and are dropped silently when there is none.
        WriteAlarmSettings(root, projectRef);
        // The networks go before the configurations are written; done later, this step could
        // delete networks that the new documents had just brought.
        DeleteUnusedNetworks(replace);
        // Defined words the document does not hold go.
        Ruk_CObList words;
        // A word stays only if the element found for it bears exactly the same name. A stored
        // "Max" is deleted when the document holds only "MAX", and WriteDefineWord below then adds
        // the document's spelling.
        server->DsGetDefinedWords(words);
        Quenxml_CElement* list = root->GetElement(42u, 1, nullptr, nullptr, 0, 0);
        for (const Ruk_CTDefines* word : words.OfType<Ruk_CTDefines>())
            if (!list || !list->GetElement(43u, 0, "name", word->m_Name.c_str(), 0, 0) ||
                list->GetElement(43u, 0, "name", word->m_Name.c_str(), 0, 0)->GetAttribute(2u) != word->m_Name)
                server->DsDeleteDefinedWord(word->m_RefDefine);
        // Each of these four steps runs even when an earlier one failed. A failure sets the result
        // to 0, and no later step sets it back.
        if (!WriteDefineWord(root)) result = 0;
        if (!WriteLibToDatabase(root)) result = 0;
        if (!WriteTypesToDatabase(root)) result = 0;
        if (!WriteConfigurationsToDatabase(root, projectRef, replace, dependentFiles)) result = 0;
        // References that could not be resolved during the writes are settled here, once the last
        // configuration has handed over its pending entries.
        if (result) {
            UpdatePendingSymbols();
            UpdatePendingStructureFields();
            UpdatePendingArrayBaseType();
            if (dependentFiles == 1) RestoreDependantFiles("", "", "");
            // The display project's files come back, when the caller set
            // their paths.
            if (GetDocumentType() == QUENXML_DOC_PROJECT) {
                Quenxml_VelscopeDependencies display;
                display.ImportVelscopeFiles();
            }
        }
        // Deleting relies on the record of what was imported. If an entry could not be recorded,
        // an element just written would look unwanted, so that case fails the import before any
        // deletion. The deletions stop at the first one that fails.
        if (result && !IsNested()) {
            if (IsDeclarationFailed()) result = 0;
            if (result && replace &&
                (!DeleteNonImportedDefinedTypes() || !DeleteNonImportedConfigurations() ||
                 !DeleteNonImportedResources() || !DeleteNonImportedPOUs() || !DeleteNonImportedSymbols()))
                result = 0;
        }
        // This must follow the deletion of unused types, so that a type which has just gone is no
        // longer found by its name.
        if (result && !IsNested()) RestoreTargetData();
        return result;
    });
}

void Quenxml_CProjectTree::BackupTargetData() {
    // The lists are emptied first because an import that fails does not reach RestoreTargetData,
    // and its entries would otherwise still be here.
    m_deviceTypes.clear();
    m_parameterTypes.clear();
    Ruk_CDataServer* server = GetDataServer();
    Ruk_CObList targets;
    server->DsGetTarget(targets);
    for (const Ruk_CTTarget* target : targets.OfType<Ruk_CTTarget>()) {
        Ruk_CObList devices;
        server->DsGetDeviceForTarget(devices, target->m_RefTarget);
        // Every device is noted, whatever its type; of the parameters below, only those with a
        // user-defined type are.
        for (const Ruk_CTIODevice* device : devices.OfType<Ruk_CTIODevice>())
            m_deviceTypes.emplace_back(device->m_RefDevice, GetDefType(device->m_RefDefType));
    }
    // The functions and blocks of the targets are those of no resource.
    Ruk_CObList parameters;
    server->DsGetFFBParameterForResource(parameters, 0);
    for (const Ruk_CQParameterOfFFB* parameter : parameters.OfType<Ruk_CQParameterOfFFB>())
        // A block instance parameter names a block, not a type.
        if (parameter->m_RefParamInstance != 2 && IsTypeUserDefined(parameter->m_RefDefType))
            m_parameterTypes.emplace_back(parameter->m_RefParameter,
                                          GetDefType(parameter->m_RefDefType));
}

void Quenxml_CProjectTree::RestoreTargetData() {
    Ruk_CDataServer* server = GetDataServer();
    // The types as the import left them, not as they were looked up before.
    quenxml_caches::Caches().Clear();
    // Devices are found again by their reference and types by their name. If the type "MOTOR" had
    // reference 12 before the import and has 47 after it, a device that still holds 12 is updated
    // to 47.
    for (const auto& [reference, typeName] : m_deviceTypes) {
        Ruk_CObList rows;
        Ruk_CTIODevice* device =
            server->DsGetAnIODevice(rows, reference) ? rows.GetAt<Ruk_CTIODevice>(0) : nullptr;
        if (!device) continue;
        const int32_t type = FindRefType(typeName);
        // A device that already has the right type is not written again. A device that no longer
        // exists was passed over just above.
        if (device->m_RefDefType == type) continue;
        device->m_RefDefType = type;
        server->DsAddOrUpdateIODevice(*device);
    }
    if (!m_parameterTypes.empty()) {
        Ruk_CObList parameters;
        server->DsGetFFBParameterForResource(parameters, 0);
        for (const Ruk_CQParameterOfFFB* kept : parameters.OfType<Ruk_CQParameterOfFFB>()) {
            const auto found = std::find_if(
                m_parameterTypes.begin(), m_parameterTypes.end(),
                [&](const auto& entry) { return entry.first == kept->m_RefParameter; });
            // Only parameters noted before the import are touched; the others keep the type they
            // have.
            if (found == m_parameterTypes.end()) continue;
            const int32_t type = FindRefType(found->second);
            if (kept->m_RefDefType == type) continue;
            // The query yields a different row class from the one the update takes, so the columns
            // are copied one by one. A column left out here would be stored with the new row's
            // default instead of its present value.
            Ruk_CFbParam row(nullptr, "FB");
            row.m_RefParameter = kept->m_RefParameter;
            row.m_RefPOUs = kept->m_RefPOUs;
            row.m_Name = kept->m_Name;
            row.m_ShortName = kept->m_ShortName;
            row.m_Order = kept->m_Order;
            row.m_RefParDirection = kept->m_RefParDirection;
            row.m_Extend = kept->m_Extend;
            row.m_NbMaxExtend = kept->m_NbMaxExtend;
            row.m_SingleTextLine = kept->m_SingleTextLine;
            row.m_StringSize = kept->m_StringSize;
            row.m_RefParamInstance = kept->m_RefParamInstance;
            row.m_InitValue = kept->m_InitValue;
            row.m_RefLibrary = kept->m_RefLibrary;
            row.m_RefDefType = type;
            server->DsAddOrUpdateParameters(row);
        }
    }
    m_deviceTypes.clear();
    m_parameterTypes.clear();
}

void Quenxml_CProjectTree::DeleteUnusedNetworks(int replace) {
    // The workbench networks come with the configurations that connect to
    // them. Without replace every configuration of the project stays, and
    // so does every network one of them is connected to; with replace each
    // configuration is written anew or deleted, and no network stays.
    Ruk_CDataServer* server = GetDataServer();
    Ruk_CObList networks;
    // Unless the query reports 1, no network is deleted.
    if (server->DsGetZamNetworks(networks) != 1) return;
    for (const Ruk_CTZamNetwork* network : networks.OfType<Ruk_CTZamNetwork>()) {
        if (!replace) {
            Ruk_CObList connections;
            server->DsGetConnectionsForZamNetwork(connections, network->m_RefZamNetwork);
            if (!connections.IsEmpty()) continue;
        }
        server->DsDeleteZamNetwork(network->m_RefZamNetwork, 1);
    }
}

int Quenxml_CProjectTree::WriteConfigurationsToDatabase(Quenxml_CElement* root, int32_t projectRef, int replace,
                                                        int dependentFiles) {
    // A stop requested earlier counts as failure, so the caller's result becomes 0.
    if (!root || m_bStop) return 0;
    TraceTitle("Importing Configurations");
    SetProgress(1);
    Quenxml_CElement* list = root->GetElement(2u, 1, nullptr, nullptr, 0, 0);
    if (!list) return 1;
    // The list succeeds when it brought a configuration: one written or one
    // kept. A list whose every document failed to load brought nothing, and
    // a replacing import must not then delete the configurations it has.
    int result = list->GetChildList().empty() ? 1 : 0;
    // With two listed configurations, the result is 1 if just one of them loads and is written,
    // and 0 if neither document loads.
    for (Quenxml_CElement* element : list->GetChildList()) {
        if (element->GetTag() != "configuration") continue;
        const std::string name = element->GetAttribute(2u);
        const int32_t existing = FindRefConfig(name, projectRef);
        if (!replace && existing) {
            // The configuration is recorded as part of the import although nothing of it is
            // written, and its document is not even loaded.
            DeclareImportedElement(existing, 0, IMP_TMPTABLE_ROWT_CONFIG);
            result = 1;
            continue;
        }
        Quenxml_CConfigTree document(GetProjectPath(), GetTargetPath(), GetBinPath(), GetOutput(), GetDataServer(),
                                     nullptr, IsImport());
        document.SetNested(1);
        if (!document.LoadFromXML(plat::paths::Join(GetTargetPath(), name + ".xml"), 1, 1)) continue;
        TraceTitle(Format("Adding Configuration '%s'.", name));
        // A configuration that loads but cannot be written fails the whole list, even if earlier
        // ones succeeded. One that does not load is merely passed over.
        if (document.WriteToDatabase(existing, projectRef, 1, nullptr, dependentFiles) <= 0) {
            result = 0;
            break;
        }
        result = 1;
        // The nested document ends with this turn of the loop, so its unresolved references are
        // taken over now and settled by the project.
        TakePendingOf(document);
    }
    // What waited for a configuration written later.
    UpdatePendingInternalBindings();
    UpdatePendingBindingErrorSymbols();
    // A database error here is reported and leaves the result as it is: the configurations
    // themselves are already written.
    try {
        UpdatePendingNetworkDataServers();
    } catch (const dao::Exception& error) {
        TraceErr(error.Description());
    }
    return result;
}
