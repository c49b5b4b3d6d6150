#include "projectmodel/Zam_CConfiguration.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "projectmodel/Zam_CDlgNameError.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_IDocument.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "shared/messages/ERR_Error.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"

namespace {

// Without an installed changer the data server changes the target (no
// server: the change cannot be decided).
class ServerTargetChanger : public Zam_ITargetChanger {
public:
    int16_t ModifyTargetWithUserConfirmation(Ruk_CDataServer* server, int32_t configuration,
                                             int32_t target) override {
        return server ? server->DsModifyTargetWithUserConfirmation(configuration, target) : int16_t{RUK_UNDECIDED};
    }
    int16_t ModifyTarget(Ruk_CDataServer* server, int32_t configuration, int32_t target, int deleteDevices,
                         int keepConnections) override {
        return server ? server->DsModifyTarget(configuration, target, deleteDevices, keepConnections) : 3;
    }
};

ServerTargetChanger g_serverChanger;
std::atomic<Zam_ITargetChanger*> g_changer{nullptr};

Zam_ITargetChanger& TargetChanger() {
    Zam_ITargetChanger* changer = g_changer.load();
    return changer ? *changer : g_serverChanger;
}

std::string VSCText(uint16_t status, bool update) {
    switch (status) {
        case ZAM_VSC_LOCALLY_MODIFIED: return "L";
        case ZAM_VSC_UNCHANGED: return "U";
        default: return update ? "N" : "";
    }
}

// The text shown in the "Name error" dialog for a refused name.
std::string NameErrorText(Zam_CProjectStructure* structure, int32_t error, const std::string& name) {
    std::string text;
    if (structure) structure->GetErrorReporter().GetModule06Text(error, text);
    if (error == 62 || error == 66) {
        // A format whose one argument is the refused name.
        const size_t at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, name);
    }
    if (text.empty()) text = "Error " + std::to_string(error) + ": " + name;
    return text;
}

}  // namespace

void Zam_SetTargetChanger(Zam_ITargetChanger* changer) { g_changer.store(changer); }

int Zam_GetTargets(Ruk_CDataServer* server, Ruk_CObList& list) {
    return server ? server->DsGetTarget(list) : 0;
}

int Zam_GetATarget(Ruk_CDataServer* server, Ruk_CObList& list, int32_t target) {
    return server ? server->DsGetATarget(list, target) : 0;
}

Zam_CConfiguration::Zam_CConfiguration(Zam_CNode* parent, int32_t reference, const std::string& name,
                                       const std::string& singleLineComment, const std::string& description,
                                       const std::string& password)
    : Zam_CProjectElement(parent, reference, name, singleLineComment, description, ZAM_TYPE_CONFIGURATION),
      m_strPassword(password) {
    m_Layout.expandedWidth = 160.0f;
    m_Layout.expandedHeight = 85.0f;
    m_Layout.expanded = 1;
    m_TargetFeatures.SetDefaults();
}

Zam_CConfiguration::~Zam_CConfiguration() = default;

void Zam_CConfiguration::SelectConfigurations(std::vector<Zam_CConfiguration*>& configurations) {
    configurations.push_back(this);
}

void Zam_CConfiguration::Delete() { Zam_CProjectElement::Delete(); }

void Zam_CConfiguration::SaveElement(Zam_CProject* project, bool, bool) {
    if (!project) return;
    Ruk_CDataServer* server = project->GetDataServer();
    if (!server) return;
    Zam_CWaitCursor wait;
    const std::string projectFolder = project->GetProjectFolder();
    Ruk_CTConfiguration row;
    int32_t error = 0;
    std::string text;
    // The folder of the configuration under its name; none (and nothing
    // made or moved on disk) while the name cannot be a folder name.
    std::optional<std::string> newPath;

    if (m_bStored) {
        if (m_bModified) {
            row.m_RefConfiguration = m_lReference;
            row.m_Name = m_strName;
            row.m_SingleTextLine = m_strSingleLineComment;
            row.m_Comment = m_strDescription;
            row.m_RefTarget = m_lTargetRef;
            row.m_Password = m_strPassword;
            row.m_IsEnhanced = m_bEnhanced;
            row.m_IsVelmora3 = m_bVelmora3;
            row.m_UseBitmap = m_bUseBitmap;
            row.m_SupportIEC61850 = m_bSupportIEC61850;
            row.m_RefProject = project->GetReference();
            row.m_VSCStatus = VSCText(m_nVSCStatus, true);
            // A row that could not be written (the server said why) keeps
            // the configuration modified and its folder where it is.
            if (!server->DsPutConfig(row, error, text, m_nManageCompileFileOption)) return;
            if (error != 0) Error(error, project->GetStructure(), &row, text);
            m_bModified = 0;
            newPath = JoinName(projectFolder);
            if (newPath) newPath = MoveFolder(project, *newPath, row);
        } else {
            newPath = plat::paths::JoinName(projectFolder, m_strName);
        }
    } else {
        row.m_Name = m_strName;
        row.m_SingleTextLine = m_strSingleLineComment;
        row.m_Comment = m_strDescription;
        row.m_RefTarget = m_lTargetRef;
        row.m_RefProject = project->GetReference();
        row.m_IsEnhanced = m_bEnhanced;
        row.m_IsVelmora3 = m_bVelmora3;
        row.m_UseBitmap = m_bUseBitmap;
        row.m_SupportIEC61850 = m_bSupportIEC61850;
        row.m_VSCStatus = VSCText(m_nVSCStatus, false);
        row.m_Password.clear();
        if (!server->DsAddConfiguration(row, error, text)) return;
        m_lReference = row.m_RefConfiguration;
        if (error != 0) {
            Error(error, project->GetStructure(), &row, text);
            if (error != 0) {
                // Nobody corrected the name: the row is taken back so that
                // the configuration stays new until a later save.
                server->DsDeleteConfiguration(m_lReference, RUK_DELETE_MAIN_RECORD);
                m_lReference = 0;
                return;
            }
        }
        m_bStored = 1;
        m_bModified = 0;
        newPath = JoinName(projectFolder);
        m_strFolderName = newPath ? m_strName : std::string();
        if (newPath) project->CreateDir(*newPath);
        if (newPath && !m_strBitmapFile.empty()) {
            std::error_code ec;
            std::filesystem::copy_file(m_strBitmapFile, *newPath + "/Config.bmp",
                                       std::filesystem::copy_options::overwrite_existing, ec);
            if (ec)
                plat::usermsg::MessageBox("Unable to copy the picture \"" + m_strBitmapFile + "\" to \"" + *newPath +
                                              "/Config.bmp\".",
                                          "Velmora", plat::usermsg::MB_OK | plat::usermsg::MB_ICONWARNING);
            m_strBitmapFile.clear();
        }
    }

    if (!newPath) return;
    std::error_code ec;
    std::filesystem::create_directories(*newPath + "/To Download", ec);
}

std::string Zam_CConfiguration::MoveFolder(Zam_CProject* project, const std::string& newPath, Ruk_CTConfiguration& row) {
    // No usable folder known yet (never made, or stored under a name that
    // cannot be a folder name, which is left alone): the folder is made.
    const std::optional<std::string> oldPath = plat::paths::JoinName(project->GetProjectFolder(), m_strFolderName);
    if (!oldPath) {
        m_strFolderName = m_strName;
        project->CreateDir(newPath);
        return newPath;
    }
    if (*oldPath == newPath) return newPath;
    if (project->RenameDir(*oldPath, newPath) != 0) {
        plat::usermsg::MessageBox(Zam_LoadString(2312));
        m_strName = m_strFolderName;
        SendMessageA(ZAM_MSG_ELEMENT_RENAMED, m_nType, this, 1);
        row.m_Name = m_strFolderName;
        int32_t error = 0;
        std::string text;
        if (Ruk_CDataServer* server = project->GetDataServer()) server->DsPutConfig(row, error, text, RUK_MARK_BUILD);
        return *oldPath;
    }
    project->ModifyResourceDir(*oldPath, newPath);
    const std::string formerName = m_strFolderName;
    m_strFolderName = m_strName;
    Zam_GetWorkbench().OnElementRenamed(this, formerName);
    project->RemoveAllFiles();
    return newPath;
}

void Zam_CConfiguration::RemoveElement(Zam_CProject* project, bool, bool) {
    if (!m_bStored || !project) return;
    // The folder on disk is the one last saved; a name changed since then
    // has not moved it yet. A stored name that cannot be a folder name was
    // told to the user when the project was opened: nothing on disk goes.
    const std::string& folder = m_strFolderName.empty() ? m_strName : m_strFolderName;
    if (const auto path = plat::paths::JoinName(project->GetProjectFolder(), folder)) project->DestroyDir(*path);
    if (Ruk_CDataServer* server = project->GetDataServer())
        server->DsDeleteConfiguration(m_lReference, RUK_DELETE_MAIN_RECORD);
    Zam_GetWorkbench().OnElementRemoved(this);
}

void Zam_CConfiguration::Error(int32_t& error, Zam_CProjectStructure* structure, Ruk_CTConfiguration* row,
                               std::string& text) {
    if (!row) return;
    Zam_CProject* project = GetProject();
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    Zam_CDlgNameError dialog;
    dialog.m_strName = row->m_Name;
    Zam_CProjectNameChecker checker(project);
    bool aborted = false;
    while (error != 0) {
        dialog.m_strMessage = NameErrorText(structure, error, text);
        const int answer = dialog.DoModal();
        if (answer == plat::usermsg::IDOK) {
            std::string name = dialog.m_strName;
            std::string message;
            const int check = checker.ControlCell(name, std::string(), 2, message);
            if (check == 0) {
                row->m_Name = name;
                if (server) server->DsPutConfig(*row, error, text, RUK_MARK_BUILD);
            } else {
                error = check;
                text = name;
            }
        } else if (answer != plat::usermsg::IDCANCEL) {
            aborted = true;
            break;
        }
    }
    if (aborted) {
        const std::string refused = row->m_Name;
        if (m_bStored && !m_strFolderName.empty()) {
            // Back to the name the database held before this save.
            row->m_Name = m_strFolderName;
            int32_t again = 0;
            std::string againText;
            if (server) server->DsPutConfig(*row, again, againText, RUK_MARK_BUILD);
        }
        plat::usermsg::MessageBox("The configuration name \"" + refused + "\" was refused and not corrected:\n" +
                                      dialog.m_strMessage,
                                  "Velmora", plat::usermsg::MB_OK | plat::usermsg::MB_ICONERROR);
        if (!m_bStored) return;  // the caller takes the new row back
    }
    m_strName = row->m_Name;
    SendMessageA(ZAM_MSG_ELEMENT_RENAMED, m_nType, this, 1);
}

void Zam_CConfiguration::RemoveFiles(Zam_CProject* project) {
    if (!project) return;
    // Only what the build writes there: the users' own ".txt", ".xml" or
    // ".xls" documents stay.
    if (const auto folder = plat::paths::JoinName(project->GetProjectFolder(), m_strFolderName))
        project->RemoveConfigurationBuildFiles(*folder);
}

void Zam_CConfiguration::CheckConnections() {
    for (Zam_CProjectElement* element : Zam_ChildrenOfType(*this, ZAM_TYPE_CONNECTION)) {
        auto* connection = dynamic_cast<Zam_CConnection*>(element);
        if (!connection || connection->IsDeletedState()) continue;
        Zam_CNetwork* network = connection->GetNetworkEnd();
        bool offered = false;
        if (network) {
            for (auto* row : m_TargetNetworks.OfType<Ruk_CQNetwork>())
                if (row->m_RefNet == network->GetNetworkRef()) {
                    offered = true;
                    break;
                }
        }
        if (offered) {
            connection->SetValid(1);
        } else {
            std::string name;
            if (network) network->GetNetworkName(name);
            SendTextMessage(ZAM_MSG_ELEMENT_REPORT, 0, Zam_CConnection::InvalidText(m_strName, name), 0);
            connection->SetValid(0);
        }
    }
}

int Zam_CConfiguration::ModifyTarget(Ruk_CDataServer* server, int32_t target, int alreadyChanged) {
    if (!alreadyChanged) {
        const int16_t status = TargetChanger().ModifyTargetWithUserConfirmation(server, m_lReference, target);
        if (status != RUK_COMPATIBLE) {
            if (status == RUK_UNDECIDED) plat::usermsg::MessageBox("DsCanModifyTarget failed!");
            return 0;
        }
    }
    return ModifyTargetUpdate(server, target);
}

int Zam_CConfiguration::ModifyTargetSave(Ruk_CDataServer* server, int32_t target, int a, int b) {
    const int16_t status = TargetChanger().ModifyTarget(server, m_lReference, target, a, b);
    if (status == 1) return ModifyTargetUpdate(server, target);
    if (status == 3) plat::usermsg::MessageBox("DsModifyTarget failed!");
    return 0;
}

int Zam_CConfiguration::ModifyTargetUpdate(Ruk_CDataServer* server, int32_t target) {
    m_bModified = 1;
    m_lTargetRef = target;
    m_TargetNetworks.RemoveAll();
    if (server) server->DsGetNetworkForTarget(m_TargetNetworks, target);
    LoadConnections(server);
    CheckConnections();
    m_TargetFeatures.SetDefaults();
    Ruk_CObList targets;
    Zam_GetATarget(server, targets, target);
    if (auto* row = targets.GetAt<Ruk_CTTarget>(0)) m_TargetFeatures = row->m_TargetFeatures;
    std::vector<Zam_CProjectElement*> resources;
    FindAllElementsOfType(ZAM_TYPE_RESOURCE, &resources);
    for (Zam_CProjectElement* element : resources) {
        auto* resource = dynamic_cast<Zam_CResource*>(element);
        if (!resource) continue;
        resource->GetResParameters().RemoveAll();
        if (server) server->DsGetInstanceOfResParametersForAResource(resource->GetResParameters(), resource->GetReference());
    }
    return 1;
}

void Zam_CConfiguration::LoadConnections(Ruk_CDataServer* server) {
    std::vector<int> kept;
    const std::vector<Zam_CProjectElement*> former = Zam_ChildrenOfType(*this, ZAM_TYPE_CONNECTION);
    Zam_CProject* project = GetProject();
    // They go at once: no undo or redo command may name them after.
    if (project) project->RemoveCommandsOf(former);
    for (Zam_CProjectElement* element : former) {
        if (auto* connection = dynamic_cast<Zam_CConnection*>(element))
            kept.push_back(static_cast<int>(connection->GetIndex()));
        SendMessageA(ZAM_MSG_ELEMENT_DELETED, ZAM_TYPE_CONNECTION, element, 1);
        RemoveChildren(element);
        delete element;  // also detaches it from its network
    }
    Ruk_CObList rows;
    if (server) server->DsGetConnectAndNetForConfig(rows, m_lReference);
    size_t i = 0;
    for (auto* row : rows.OfType<Ruk_CQConnectAndNetForConfig>()) {
        const int index = i < kept.size() ? kept[i] : (kept.empty() ? 0 : kept.back());
        ++i;
        auto* network = project ? dynamic_cast<Zam_CNetwork*>(project->FindElement(row->m_RefZamNetwork, ZAM_TYPE_NETWORK))
                                : nullptr;
        if (!network) continue;
        auto* connection = new Zam_CConnection(network, this, index);
        connection->SetReference(row->m_RefConnection);
        connection->Load();
        AddChildren(connection);
        network->AddChildren(connection);
        server->DsGetInstanceOfConnectPara(connection->GetParameters(), row->m_RefConnection);
        SendMessageA(ZAM_MSG_ELEMENT_ADDED, ZAM_TYPE_CONNECTION, connection, 1);
    }
}

void Zam_CConfiguration::LoadConnectionsFromRefresh(Ruk_CDataServer* server) {
    if (!server) return;
    Ruk_CObList rows;
    server->DsGetConnectAndNetForConfig(rows, m_lReference);
    Zam_CProject* project = GetProject();
    for (auto* row : rows.OfType<Ruk_CQConnectAndNetForConfig>()) {
        auto* network = project ? dynamic_cast<Zam_CNetwork*>(project->FindElement(row->m_RefZamNetwork, ZAM_TYPE_NETWORK))
                                : nullptr;
        if (!network) continue;
        auto* connection = new Zam_CConnection(network, this, 0);
        connection->SetReference(row->m_RefConnection);
        connection->Load();
        AddChildren(connection);
        network->AddChildren(connection);
        server->DsGetInstanceOfConnectPara(connection->GetParameters(), row->m_RefConnection);
    }
}

void Zam_CConfiguration::RefreshLinks(Zam_CProject* project) {
    if (!project) return;
    std::unordered_set<int32_t> references;
    std::vector<Zam_CResourceLink*> links;
    std::unordered_set<const Zam_CNode*> seen;
    for (Zam_CProjectElement* resource : Zam_ChildrenOfType(*this, ZAM_TYPE_RESOURCE)) {
        references.insert(resource->GetReference());
        for (Zam_CNode* child : resource->GetChildren())
            if (auto* link = dynamic_cast<Zam_CResourceLink*>(child); link && seen.insert(link).second)
                links.push_back(link);
    }
    // They go at once: no undo or redo command may name them after.
    project->RemoveCommandsOf(std::vector<Zam_CProjectElement*>(links.begin(), links.end()));
    for (Zam_CResourceLink* link : links) SendMessageA(ZAM_MSG_ELEMENT_DELETED, ZAM_TYPE_RESOURCE_LINK, link, 1);
    Zam_CProject::DestroyLinks(links);
    Ruk_CDataServer* server = project->GetDataServer();
    if (!server) return;
    Ruk_CObList rows;
    server->DsGetResourceLinks(rows, project->GetReference());
    std::vector<Ruk_CTResourceLinks*> touching;
    for (auto* row : rows.OfType<Ruk_CTResourceLinks>())
        if (references.count(row->m_RefStartResource) || references.count(row->m_RefDesResource))
            touching.push_back(row);
    for (Zam_CResourceLink* link : project->LoadLinks(touching))
        SendMessageA(ZAM_MSG_ELEMENT_ADDED, ZAM_TYPE_RESOURCE_LINK, link, 1);
}

int Zam_CConfiguration::HasIEC61499Program() {
    for (Zam_CProjectElement* element : Zam_ChildrenOfType(*this, ZAM_TYPE_RESOURCE)) {
        auto* resource = dynamic_cast<Zam_CResource*>(element);
        if (resource && resource->HasIEC61499Program() == 1) return 1;
    }
    return 0;
}

void Zam_CConfiguration::SetDefaultTargetRefAndSmValue(Zam_CProject* project) {
    Ruk_CObList rows;
    Zam_GetTargets(project ? project->GetDataServer() : nullptr, rows);
    if (auto* row = rows.GetAt<Ruk_CTTarget>(0)) {
        m_lTargetRef = row->m_RefTarget;
        m_lSmValue = row->m_SM;
    }
}

int32_t Zam_CConfiguration::GetTargetSmValue(Zam_CProject* project, int32_t target) {
    Ruk_CObList rows;
    Zam_GetATarget(project ? project->GetDataServer() : nullptr, rows, target);
    auto* row = rows.GetAt<Ruk_CTTarget>(0);
    return row ? row->m_SM : 0;
}

int Zam_CConfiguration::IsCanInsertNewResource() {
    if (IsLocked() || IsProcessReadOnly(1)) return 0;
    if (m_bVelmora3) {
        for (Zam_CProjectElement* resource : Zam_ChildrenOfType(*this, ZAM_TYPE_RESOURCE))
            if (resource->GetState() != ZAM_STATE_DELETED) return 0;
    }
    return 1;
}

int Zam_CConfiguration::IsCanDropElement(const Zam_CProjectElement* dragged, int checkDragged) {
    const auto* resource = dynamic_cast<const Zam_CResource*>(dragged);
    if (!resource) return 0;
    if (IsLocked()) return 0;
    if (checkDragged && const_cast<Zam_CResource*>(resource)->IsLocked()) return 0;
    Zam_IDocument* document = GetDocument();
    if (document && document->IsSingleResourceMode()) return 0;
    if (!IsCanInsertNewResource()) return 0;
    Zam_CProject* project = GetProject();
    DCR_CCtrInterface checker(project ? project->GetName() : std::string());
    std::string name = resource->GetName();
    std::string message;
    return checker.ControlCell(name, std::string(), m_bVelmora3 ? 14 : 2, message) == 0 ? 1 : 0;
}
