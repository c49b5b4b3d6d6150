/*
 * Keeps a resource of the project in step in three places: its rows in the project database, its
 * folder on disk and its node in the tree. A new number or parent only marks the element and tells
 * the views; SaveElement later writes it, adding a row or updating one according to m_bStored.
 * When the database refuses the name or number, Error asks the user, and the element then takes
 * over what the row finally holds. m_strFolderName is the folder that really holds the files and
 * changes only when a move has succeeded, so file operations use it and not a path built from the
 * current name. The password rules come from the base class, and a lock by user name is added to
 * them.
 */
#include "projectmodel/Zam_CResource.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CDlgNameError.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_IDocument.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "shared/messages/ERR_Error.h"
#include "shared/settings/ResourceFiles.h"

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Build library hook

namespace {

// Null means that no hook is installed. It is atomic, so that one thread may set it while another
// reads it.
std::atomic<Zam_CleanResourceVmo3Fn> g_cleanVmo3{nullptr};

// The text of a string id up to its first line feed.
std::string Heading(uint32_t id) {
    std::string text = Zam_LoadString(id);
    const size_t end = text.find('\n');
    if (end != std::string::npos) text.erase(end);
    return text;
}

// Version-control status as the rows store it.
// Files matching a pattern whose last component holds '*' and '?'
// (compared without regard to case, as Windows file systems do).
using resource_files::WildcardMatch;

// Makes a file writable and deletes it; failures are ignored.
void ForceRemove(const fs::path& file) {
    // Windows does not delete a read-only file, so the write permission is added first.
    std::error_code ec;
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove(file, ec);
}

// Deletes the files of `folder` whose names match `pattern`.
void RemoveMatching(const std::string& folder, const std::string& pattern) {
    std::error_code ec;
    // Matches are collected first and deleted after the loop, so that the folder does not change
    // while it is being read. For a missing folder `ec` is set at once and nothing is deleted.
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from `ec`, which ends the loop: an entry whose type cannot be read is skipped
        // and the others are still looked at.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        if (WildcardMatch(pattern.c_str(), it->path().filename().string().c_str())) doomed.push_back(it->path());
    }
    for (const fs::path& file : doomed) ForceRemove(file);
}

// Replaces the type codes of a resource in table "Code for resource" (all
// rows together or none).
int UpdateCodeForResource(Ruk_CDataServer* server, Ruk_CObList& rows, int32_t resource) {
    return server ? server->DsUpdateCodeForResource(rows, resource) : 0;
}

Zam_CGraphResource::Point GraphPoint(Zam_SPoint position) {
    return {static_cast<float>(position.x), static_cast<float>(position.y)};
}

}  // namespace

void Zam_SetCleanResourceVmo3Hook(Zam_CleanResourceVmo3Fn hook) { g_cleanVmo3.store(hook); }

Zam_CleanResourceVmo3Fn Zam_GetCleanResourceVmo3Hook() { return g_cleanVmo3.load(); }

// ---------------------------------------------------------------------------
// Construction

Zam_CResource::Zam_CResource(Zam_CNode* parent, int32_t reference, const std::string& name,
                             const std::string& singleLineComment, const std::string& description,
                             const std::string& address, int32_t resourceNumber, Zam_SPoint position,
                             const std::string& storedPassword, const std::string& lockUser,
                             int useParentPassword, int readOnly, int generateDebugInfo)
    : Zam_CProtectedElement(parent, reference, name, singleLineComment, description, ZAM_TYPE_RESOURCE,
                            storedPassword, useParentPassword, readOnly),
      m_bGenerateDebugInfo(generateDebugInfo),
      m_strAddress(address),
      m_lResourceNumber(resourceNumber),
      m_strLockUser(lockUser),
      m_pGraphResource(std::make_unique<Zam_CGraphResource>(GraphPoint(position), this)),
      m_pProperties(std::make_unique<Ruk_CTResourceProperties>()) {}

// The reference stays 0 until SaveElement has added the row and takes the reference from it.
Zam_CResource::Zam_CResource(Zam_CNode* parent, const std::string& name, Zam_SPoint position)
    : Zam_CProtectedElement(parent, 0, name, std::string(), std::string(), ZAM_TYPE_RESOURCE, std::string(), 0,
                            0),
      m_pGraphResource(std::make_unique<Zam_CGraphResource>(GraphPoint(position), this)),
      m_pProperties(std::make_unique<Ruk_CTResourceProperties>()) {}

Zam_CResource::~Zam_CResource() = default;

void Zam_CResource::SetPropertiesRow(std::unique_ptr<Ruk_CTResourceProperties> row) {
    // A null row is replaced by a default one, so that the member still points to a row after the
    // call.
    m_pProperties = row ? std::move(row) : std::make_unique<Ruk_CTResourceProperties>();
}

// ---------------------------------------------------------------------------
// Element questions

Zam_CProjectElement* Zam_CResource::FindResourceNb(int32_t number) {
    return number == m_lResourceNumber ? this : nullptr;
}

int Zam_CResource::IsEqual(uint16_t type, const std::string& text) const {
    if (type != ZAM_TYPE_RESOURCE || text.empty()) return 0;
    // A text that starts with a digit is taken as a number: "12" matches resource number 12, and
    // so does "12a", because atoi stops at the first other character. Anything else is compared
    // with the name, including its case.
    if (text[0] >= '0' && text[0] <= '9') return std::atoi(text.c_str()) == m_lResourceNumber ? 1 : 0;
    return text == m_strName ? 1 : 0;
}

int Zam_CResource::IsLockedByPassword() {
    // Unlike the base version, this one does not go on to ask Zam_CProjectElement: the password
    // state alone decides.
    return (IsPasswordProtected() && !IsEnteredPasswordValid(0)) ? 1 : 0;
}

int Zam_CResource::IsLockedByUser() {
    Zam_IDocument* document = GetDocument();
    if (!document) return 0;
    const std::string user = document->GetUsername();
    // Both names must be known and differ. Locked by "A" and opened by "B" gives 1; without a
    // current user or without a lock user the resource is not locked.
    return (!user.empty() && !m_strLockUser.empty() && user != m_strLockUser) ? 1 : 0;
}

// The flag holds for a resource without a password too, which differs from the base class, and
// `inherit` plays no part.
int Zam_CResource::IsReadOnly(int) { return GetReadOnlyFlag(); }

Zam_CProtectedElement* Zam_CResource::GetProtectedParent() {
    // The tree parent is the configuration, but the password chain goes on at the project, so the
    // configuration is passed over.
    Zam_CProject* project = GetProject();
    return project;
}

// Called during the search that HasIEC61499Program starts with code 0. The result is left in
// m_bIEC61499Mark, since the returned value goes to the search and not to the asker.
bool Zam_CResource::OnFindChild(unsigned code, Zam_CProjectElement* child) {
    if (code != 0 || !child || child->GetType() != ZAM_TYPE_PROGRAM) return false;
    auto* program = dynamic_cast<Zam_CProgram*>(child);
    if (!program || program->GetIEC61499Kind() == 0) return false;
    m_bIEC61499Mark = true;
    return true;
}

int Zam_CResource::HasIEC61499Program() {
    // The mark still holds the result of an earlier search, so it has to be cleared before a new
    // one. It means something only directly after FindChild.
    m_bIEC61499Mark = false;
    FindChild(0, this);
    return m_bIEC61499Mark ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Tree

void Zam_CResource::AddTitleTree() {
    auto add = [](Zam_CNode* parent, uint32_t id, uint16_t section) {
        auto* title = new Zam_CTreeTitle(parent, Heading(id), section);
        parent->AddChildren(title);
        title->Create();
        return title;
    };
    Zam_CTreeTitle* parameters = add(this, 2300, ZAM_SECTION_PARAMETERS);
    add(parameters, 2301, ZAM_SECTION_PARAMETERS);
    add(parameters, 2303, ZAM_SECTION_PARAMETERS);
    add(this, 2304, ZAM_SECTION_VARIABLE_GROUPS);
    add(this, 2314, ZAM_SECTION_PROGRAMS);
    add(this, 2315, ZAM_SECTION_FUNCTIONS);
    add(this, 2316, ZAM_SECTION_FUNCTION_BLOCKS);
}

void Zam_CResource::Create() {
    Zam_CProtectedElement::Create();
    if (m_bTitleTree) {
        AddTitleTree();
        // Has an effect only when a user is known and nobody holds the lock yet.
        LockToUser();
    }
}

// A path that cannot be built comes out as an empty text, without a message to the user.
void Zam_CResource::GetDir(std::string& out) { out = FolderPath(false).value_or(std::string()); }

std::optional<std::string> Zam_CResource::FolderPath(bool report) {
    // Project folder "P", configuration "C" and resource "R" give P/C/R; without a configuration
    // the result is P/R. `report` chooses the joining function that tells the user about a name
    // that cannot be a folder, so a caller can also try quietly.
    Zam_CProject* project = GetProject();
    Zam_CConfiguration* configuration = GetConfiguration();
    std::optional<std::string> folder = project ? project->GetProjectFolder() : std::string();
    if (configuration)
        folder = report ? configuration->JoinName(*folder) : plat::paths::JoinName(*folder, configuration->GetName());
    // The configuration's name gave no folder; the value must not be read below.
    if (!folder) return std::nullopt;
    return report ? JoinName(*folder) : plat::paths::JoinName(*folder, m_strName);
}

std::string Zam_CResource::GetDummySTFPath() {
    const std::string directory = GetAbsoluteDirectory();
    // Without a directory the answer is empty, because a bare "dummy.stf" would point into the
    // current folder of the process.
    return directory.empty() ? std::string() : plat::paths::Join(directory, "dummy.stf");
}

// ---------------------------------------------------------------------------
// Save

void Zam_CResource::SaveElement(Zam_CProject* project, bool, bool) {
    Zam_CWaitCursor wait;
    if (!project) project = GetProject();
    // Nothing has been written, so the element stays marked for a later save.
    if (!project) return;
    Ruk_CDataServer* server = project->GetDataServer();
    Zam_CProjectStructure* structure = project->GetStructure();
    Zam_CConfiguration* configuration = GetConfiguration();
    const int32_t configurationReference = configuration ? configuration->GetReference() : 0;
    std::string newPath;
    GetDir(newPath);

    // A stored resource without changes takes neither branch, as the second one asks for a
    // resource not yet stored; only the steps at the end are run for it.
    if (m_bModified && m_bStored) {
        Ruk_CObList list;
        Ruk_CTResource* row = nullptr;
        // The present row is read and then changed, so columns not set below keep their values.
        if (server && server->DsGetAResource(list, m_lReference)) row = list.GetAt<Ruk_CTResource>(0);
        if (row) {
            // Taken before the row is overwritten: if the new name or number is refused and nobody
            // corrects it, these are put back.
            const std::string formerName = row->m_Name;
            const int32_t formerNumber = row->m_ResourceNb;
            row->m_RefResource = m_lReference;
            row->m_RefConfiguration = configurationReference;
            row->m_Name = m_strName;
            row->m_Address = m_strAddress;
            row->m_ResourceNb = m_lResourceNumber;
            row->m_Password = GetOwnPassword();
            row->m_UseProjectPassword = IsUsingParentPassword();
            row->m_ReadOnly = GetReadOnlyFlag();
            row->m_SingleTextLine = m_strSingleLineComment;
            row->m_Comment = m_strDescription;
            row->m_GenerateDebugInfo = m_bGenerateDebugInfo;
            row->m_UserName = m_strLockUser;
            row->m_VSCStatus = Zam_VscText(m_nVSCStatus);
            int32_t error = 0;
            std::string text;
            int32_t value = 0;
            server->DsPutResource(*row, error, text, value, m_pProperties.get(), &m_ResNetParameters,
                                  &m_ResParameters, 1, 0);
            if (formerName != m_strName) Zam_GetWorkbench().OnElementRenamed(this, formerName);
            if (error != 0) {
                // `error` goes in by reference and comes back as 0 once a corrected row has been
                // accepted, which is why it is tested again afterwards.
                Error(error, structure, row, text, value, 0);
                if (error != 0) {
                    // Nobody corrected the refused name or number: the row
                    // goes back to what the database held before.
                    row->m_Name = formerName;
                    row->m_ResourceNb = formerNumber;
                    int32_t ignored = 0;
                    server->DsPutResource(*row, ignored, text, value, nullptr, nullptr, nullptr,
                                          RUK_MARK_BUILD, RUK_MARK_NONE);
                }
                // Whether the user typed another name or the former one was put back, the row now
                // holds what counts and the element follows it. Example: "R1" renamed to "R2",
                // refused and the dialog given up; the element is "R1" again, the path is built
                // anew and the views are told.
                if (row->m_Name != m_strName) {
                    m_strName = row->m_Name;
                    GetDir(newPath);
                    SendMessageA(ZAM_MSG_ELEMENT_RENAMED, ZAM_TYPE_RESOURCE, this, 1);
                }
                if (row->m_ResourceNb != m_lResourceNumber) {
                    m_lResourceNumber = row->m_ResourceNb;
                    SendMessageA(ZAM_MSG_ELEMENT_RENAMED, ZAM_TYPE_RESOURCE, this, 1);
                }
            }
            SaveTypeCode(project);
            Ruk_CTResTGDNET network;
            network.m_RefResource = m_lReference;
            network.m_RefNet = m_lTGDNetRef;
            server->DsPutResTGDNet(network);
            // Told when the folder of the current name cannot be built.
            MoveFolder(project, FolderPath(true).value_or(std::string()));
        }
        // Read back after the write, so that the properties in memory are those the database now
        // holds.
        GetProperties(project);
    } else if (!m_bStored && server) {
        Ruk_CTResource row;
        row.m_RefConfiguration = configurationReference;
        row.m_Name = m_strName;
        row.m_Address = m_strAddress;
        row.m_ResourceNb = m_lResourceNumber;
        row.m_Password = GetOwnPassword();
        row.m_ReadOnly = GetReadOnlyFlag();
        row.m_SingleTextLine = m_strSingleLineComment;
        row.m_Comment = m_strDescription;
        row.m_GenerateDebugInfo = m_bGenerateDebugInfo;
        row.m_VSCStatus = Zam_VscText(m_nVSCStatus);
        Zam_GetWorkbench().OnElementAdded(this);
        int32_t error = 0;
        std::string text;
        int32_t value = 0;
        const int added = server->DsAddResource(row, error, text, value, m_pProperties.get(), &m_ResNetParameters,
                                                &m_ResParameters);
        // Taken over even when an error was reported, because the deletion of a refused row below
        // needs it.
        m_lReference = row.m_RefResource;
        if (!added && error == 0) {
            // The row could not be written (the server said why): the
            // resource stays new, for a later save.
            m_lReference = 0;
            return;
        }
        if (error != 0) {
            Error(error, structure, &row, text, value, 0);
            if (error != 0) {
                // Nobody corrected the refused row: it is not kept, and the
                // resource stays to be added by a later save.
                if (added && m_lReference)
                    server->DsDeleteResources(m_lReference, RUK_DELETE_MAIN_RECORD);
                // Reference 0 and an unset m_bStored together mean "still new", so the next save
                // adds the resource again.
                m_lReference = 0;
                return;
            }
            // As with an update, a name or number corrected in the dialog replaces the element's
            // own.
            if (row.m_Name != m_strName) {
                m_strName = row.m_Name;
                GetDir(newPath);
                SendMessageA(ZAM_MSG_ELEMENT_RENAMED, ZAM_TYPE_RESOURCE, this, 1);
            }
            if (row.m_ResourceNb != m_lResourceNumber) {
                m_lResourceNumber = row.m_ResourceNb;
                SendMessageA(ZAM_MSG_ELEMENT_RENAMED, ZAM_TYPE_RESOURCE, this, 1);
            }
        }
        // Built only now that the name is final, this time with a message on failure. An empty
        // path means that no folder is created, while the row stays.
        newPath = FolderPath(true).value_or(std::string());
        m_strFolderName = newPath;
        // The type code rows carry m_lReference, so they can be written only after the resource's
        // row exists.
        SaveTypeCode(project);
        // Set only here, so that the early returns above leave the resource to be added by a later
        // save.
        m_bStored = 1;
        if (!newPath.empty()) project->CreateDir(newPath);
        GetProperties(project);
    }
    m_bModified = 0;
    // The password just saved becomes the one later changes are measured against. The services
    // module is told last, when the reference and the password are settled.
    ResetOriginalPassword();
    ReflectAttributesToQesh();
}

void Zam_CResource::MoveFolder(Zam_CProject* project, const std::string& newPath) {
    // No folder for the current name: the folder last saved (if any) stays
    // where it is.
    if (newPath.empty() || newPath == m_strFolderName) return;
    // An empty m_strFolderName means there is nothing to copy from.
    if (m_strFolderName.empty()) {
        // No folder known for this resource (its stored name, or its
        // configuration's, could not be a folder name): it gets one now.
        m_strFolderName = newPath;
        project->CreateDir(newPath);
        return;
    }
    // When a folder of the new name is already there, nothing is copied or deleted; the resource
    // just points to it from now on.
    if (!plat::paths::Exists(newPath)) {
        // The build files go first, so that they are not copied along. RemoveFiles works on
        // m_strFolderName, which at this point is still the old folder.
        RemoveFiles(project, 0);
        project->CreateDir(newPath);
        if (!project->CopyDir(m_strFolderName, newPath)) {
            // The old folder stays: it is the only complete copy. The partial
            // new one goes, so that the next save tries the move again.
            project->DestroyDir(newPath);
            plat::usermsg::MessageBox("The folder \"" + m_strFolderName + "\" could not be copied to \"" + newPath +
                                          "\"; it is kept as it is.",
                                      Zam_GetWorkbench().GetApplicationName(),
                                      plat::usermsg::MB_OK | plat::usermsg::MB_ICONEXCLAMATION);
            // m_strFolderName keeps the old folder, so the resource goes on working with it and
            // the paths still differ at the next save.
            return;
        }
        // Reached only after a complete copy, so the files exist at least once at each moment of
        // the move.
        project->DestroyDir(m_strFolderName);
    }
    // Changed last, because the steps above and a failed move depend on the old value.
    m_strFolderName = newPath;
}

void Zam_CResource::GetProperties(Zam_CProject* project) {
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    if (!server) return;
    Ruk_CObList list;
    server->DsGetResourceProperties(list, m_lReference);
    auto* row = list.GetAt<Ruk_CTResourceProperties>(0);
    // Without a row the properties in memory stay as they are.
    if (!row) return;
    // Assigning keeps the same object, so pointers to it stay valid. The other branch takes the
    // row out of the list, which would otherwise destroy it at the end of the function.
    if (m_pProperties)
        m_pProperties->Assign(*row);
    else
        m_pProperties.reset(static_cast<Ruk_CTResourceProperties*>(list.RemoveAt(0).release()));
}

void Zam_CResource::Error(int32_t& error, Zam_CProjectStructure* structure, Ruk_CTResource* row, std::string& text,
                          int32_t& value, int acceptNumberErrors) {
    // Asks for another name or number until the database accepts the row or the user gives up. On
    // return `error` is 0 when the row was accepted and still nonzero when the question was
    // abandoned. Only the row is changed; the caller must carry its name and number over to the
    // element.
    if (!row || error == 0) return;
    Zam_CProject* project = GetProject();
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    Zam_CDlgNameError dialog;
    dialog.m_strName = row->m_Name;
    dialog.m_lNumber = row->m_ResourceNb;
    Zam_CProjectNameChecker checker(project);
    Zam_CProjectElement* named = project ? project->FindElement(row->m_Name, ZAM_TYPE_RESOURCE) : nullptr;
    // The element supplies the control code for checking the typed name; when the project has no
    // resource of that name, this one does.
    if (!named) named = this;
    std::string checkerMessage;
    while (error != 0) {
        // 73 and 74 are refusals about the number. A caller that accepts them gets `error` 0 and
        // the row unchanged, without a dialog.
        if ((error == 73 || error == 74) && acceptNumberErrors) {
            error = 0;
            break;
        }
        std::string message = Zam_NameErrorText(error, checkerMessage, structure);
        // One dialog object serves all rounds, so the number mode of an earlier round must be
        // taken back when the next error concerns the name.
        dialog.m_bNumberMode = 0;
        switch (error) {
            case 49: message = ERR_FormatText(message, {text}); break;
            case 67: {
                // For this error `value` identifies a configuration, whose name goes into the
                // message; if it is not found, the place stays empty.
                Zam_CConfiguration* owner = project ? project->FindConfig(value) : nullptr;
                message = ERR_FormatText(message, {owner ? owner->GetName() : std::string()});
                break;
            }
            case 73:
            case 74:
                message = ERR_FormatText(message, {row->m_Name});
                dialog.m_bNumberMode = 1;
                break;
            default: break;
        }
        dialog.m_strMessage = message;
        std::string name;
        const Zam_NameAnswer answer =
            Zam_AskCheckedName(dialog, "resource", row->m_Name, checker, named->GetNameControlCode(0), checkerMessage, error, name);
        // `error` is still nonzero here, which tells the caller that nothing was corrected.
        if (answer == Zam_NameAnswer::Abort) return;
        // The answer did not pass the check, so nothing is written; the next round shows a message
        // made from the updated `error` and checkerMessage.
        if (answer == Zam_NameAnswer::Again) continue;
        row->m_Name = name;
        row->m_ResourceNb = dialog.m_lNumber;
        // The write sets `error` anew: 0 ends the loop, another refusal starts a further round
        // with its own message.
        if (server)
            server->DsPutResource(*row, error, text, value, nullptr, nullptr, nullptr,
                                  RUK_MARK_BUILD, RUK_MARK_BUILD);
    }
}

// ---------------------------------------------------------------------------
// Type codes

void Zam_CResource::SaveTypeCode(Zam_CProject* project) {
    Ruk_CObList rows;
    for (uint16_t code : m_TypeCodes) {
        auto row = std::make_unique<Ruk_CTCodeForResource>();
        row->m_RefResource = m_lReference;
        row->m_RefTypeCode = code;
        rows.AddTail(std::move(row));
    }
    // An empty list is sent as well, so that removed codes also disappear from the table.
    UpdateCodeForResource(project ? project->GetDataServer() : nullptr, rows, m_lReference);
    // Only the first code counts. With 5 remembered, the list 5, 7 changes nothing, while 7, 5
    // removes the project's files and remembers 7. An empty list is not taken as a change.
    if (!m_TypeCodes.empty() && m_TypeCodes.front() != m_lFirstTypeCode) {
        if (project) project->RemoveAllFiles();
        m_lFirstTypeCode = m_TypeCodes.front();
    }
    m_bTypeCodesChanged = 0;
}

void Zam_CResource::LoadCodeForResource(Ruk_CObList& rows, Ruk_CObList*) {
    // The codes are appended, so those already in the list stay in front and one of them remains
    // the first code.
    for (Ruk_CTCodeForResource* row : rows.OfType<Ruk_CTCodeForResource>()) {
        m_TypeCodes.push_back(static_cast<uint16_t>(row->m_RefTypeCode));
        m_lFirstTypeCode = row->m_RefTypeCode;
    }
    // The first code is what a later save compares with (an empty list
    // leaves the value as it was).
    if (!m_TypeCodes.empty()) m_lFirstTypeCode = m_TypeCodes.front();
}

// ---------------------------------------------------------------------------
// Position and number

void Zam_CResource::ModifyPosition(Zam_CProjectElement* newConfiguration, Zam_CProjectElement*) {
    if (!newConfiguration) return;
    SetDirtyFlag(1);
    SetVSCStatus(ZAM_VSC_NONE, 0, 0);
    // The resource is the mark from which the following children are counted, so this has to
    // happen while it is still in the old configuration's list.
    if (auto* oldConfiguration = dynamic_cast<Zam_CProjectElement*>(m_pParent))
        oldConfiguration->SetFollowingChildrenDirty(this, 1);
    if (m_pParent) m_pParent->RemoveChildren(this);
    // The object is not destroyed: views take it out of its old place here, while m_pParent still
    // names the old configuration, and get it back with the second message once the new parent is
    // set.
    SendMessageA(ZAM_MSG_ELEMENT_DELETED, ZAM_TYPE_RESOURCE, this, 0);
    newConfiguration->AddChildren(this);
    m_pParent = newConfiguration;
    newConfiguration->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
    SendMessageA(ZAM_MSG_ELEMENT_ADDED, ZAM_TYPE_RESOURCE, this, 0);
}

void Zam_CResource::ModifyResNb(int32_t number) {
    SetDirtyFlag(1);
    // The number is not checked here. One that the database does not accept is noticed at the next
    // save, where Error asks for another.
    m_lResourceNumber = number;
    SendMessageA(ZAM_MSG_ELEMENT_RENAMED, ZAM_TYPE_RESOURCE, this, 1);
}

// ---------------------------------------------------------------------------
// Files

void Zam_CResource::Clean(Zam_CProject* project) {
    RemoveFiles(project, 0);
    for (Zam_CNode* child : m_children) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(child);
        // Cleaning goes down only through the titles; other direct children, such as links, are
        // left alone.
        if (element && element->GetType() == ZAM_TYPE_TITLE) element->Clean(project);
    }
    // The hook gets the folder in which the files really are, and its answer is not used.
    if (IsTargetVelmora3())
        if (Zam_CleanResourceVmo3Fn clean = g_cleanVmo3.load())
            (void)clean(Zam_GetWorkbench().GetMainWindowHandle(), m_strFolderName.c_str());
}

void Zam_CResource::RemoveFiles(Zam_CProject* project, int exchange) {
    // With an empty folder name the patterns below would be joined to nothing and no longer be
    // tied to this resource's folder.
    if (!project || m_strFolderName.empty()) return;
    // The C streams of the process are not closed here: this library keeps
    // none open on the build files, and closing other code's streams would
    // break it.
    for (const char* pattern : resource_files::kBuildFiles)
        project->RemoveFiles(plat::paths::Join(m_strFolderName, pattern));
    char number[16];
    // At least three hexadecimal digits: number 26 becomes "01A" and the pattern "QUN01A*.*".
    // These files lie in the project folder, so the number is what ties them to this resource.
    std::snprintf(number, sizeof number, "%03X", static_cast<unsigned>(m_lResourceNumber));
    project->RemoveFiles(
        plat::paths::Join(project->GetProjectFolder(), std::string("QUN") + number + "*.*"));
    // SaveElement's folder move and Clean pass 0, so these two kinds of file survive both.
    if (exchange) {
        project->RemoveFiles(plat::paths::Join(m_strFolderName, "*.rxf"));
        project->RemoveFiles(plat::paths::Join(m_strFolderName, "*.pxf"));
    }
}

void Zam_CResource::RemoveElement(Zam_CProject* project, bool a, bool b) {
    Zam_CProtectedElement::RemoveElement(project, a, b);
    // A resource that was never saved has no row to delete, so the workbench is not told either.
    if (!m_bStored) return;
    if (!project) project = GetProject();
    Zam_GetWorkbench().OnElementRemoved(this);
    if (project) {
        // The folder last saved is destroyed, which after an unsaved rename still bears the former
        // name.
        if (!m_strFolderName.empty()) project->DestroyDir(m_strFolderName);
        if (Ruk_CDataServer* server = project->GetDataServer())
            server->DsDeleteResources(m_lReference, RUK_DELETE_MAIN_RECORD);
    }
}

void Zam_CResource::Remove1499SplitFiles(Zam_CProject*) {
    std::vector<std::string> parts = plat::paths::Components(m_strFolderName);
    // A shorter path has no folder two levels above it.
    if (parts.size() < 2) return;
    // The shared folder lies two levels above the resource folder.
    std::string shared = plat::paths::DirName(plat::paths::DirName(m_strFolderName));
    shared = plat::paths::Join(shared, Zam_CProgram::m_s1499);
    std::error_code ec;
    // The shared folder only supplies the names; the files deleted are those of the same name in
    // the resource folder. With A.STF in the shared folder, the resource's A.STF goes and the
    // shared one stays. A name the resource does not have is passed over.
    for (fs::directory_iterator it(shared, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!WildcardMatch("*.STF", name.c_str())) continue;
        ForceRemove(fs::path(plat::paths::Join(m_strFolderName, name)));
    }
}

void Zam_CResource::RemoveSpecific1499SplitFiles(const std::string& path) {
    if (m_strFolderName.empty()) return;
    // Only the last component of `path` is used, and it may hold wildcards; its folder part has no
    // influence on where files are deleted.
    RemoveMatching(m_strFolderName, plat::paths::FileName(path));
}

// ---------------------------------------------------------------------------
// Links

void Zam_CResource::RefreshLinks(Zam_CProject* project) {
    // Gathered in a list of their own, because destroying the links changes m_children.
    std::vector<Zam_CResourceLink*> links;
    for (Zam_CNode* child : m_children)
        if (auto* link = dynamic_cast<Zam_CResourceLink*>(child)) links.push_back(link);
    if (!project) project = GetProject();
    // They go at once: no undo or redo command may name them after.
    if (project) project->RemoveCommandsOf(std::vector<Zam_CProjectElement*>(links.begin(), links.end()));
    // The message carries the link itself, so it must be sent before DestroyLinks.
    for (Zam_CResourceLink* link : links) SendMessageA(ZAM_MSG_ELEMENT_DELETED, ZAM_TYPE_RESOURCE_LINK, link, 1);
    Zam_CProject::DestroyLinks(links);
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    if (!server) return;
    Ruk_CObList rows;
    server->DsGetResourceLinks(rows, project->GetReference());
    // The database returns the links of the whole project; kept are those that start or end at
    // this resource. The pointers refer to objects owned by `rows`, which must therefore live
    // until LoadLinks is done.
    std::vector<Ruk_CTResourceLinks*> touching;
    for (Ruk_CTResourceLinks* row : rows.OfType<Ruk_CTResourceLinks>())
        if (row->m_RefStartResource == m_lReference || row->m_RefDesResource == m_lReference) touching.push_back(row);
    for (Zam_CResourceLink* link : project->LoadLinks(touching))
        SendMessageA(ZAM_MSG_ELEMENT_ADDED, ZAM_TYPE_RESOURCE_LINK, link, 1);
}

void Zam_CResource::RefreshPosition(Zam_CGraphResource* record) {
    Zam_CProject* project = GetProject();
    Zam_CProjectStructure* structure = project ? project->GetStructure() : nullptr;
    if (!structure) return;
    // The resource's own graph record concerns the first list of views; a different record is
    // announced to the second.
    std::vector<Zam_IProjectObserver*>* views =
        record == m_pGraphResource.get() ? structure->GetFirstViewList() : structure->GetSecondViewList();
    if (!views) return;
    for (Zam_IProjectObserver* view : *views)
        if (view) view->OnProjectMessage(ZAM_MSG_ELEMENT_CHANGED, ZAM_TYPE_RESOURCE, this);
}

// ---------------------------------------------------------------------------
// States and user lock

void Zam_CResource::SetDebugState(int state) {
    // An unchanged state sends no message, so repeated calls do not make the views redraw. The
    // state is not saved either, so the element is not marked.
    if (state == m_nDebugState) return;
    m_nDebugState = state;
    SendMessageA(ZAM_MSG_RESOURCE_STATE, ZAM_TYPE_RESOURCE, this, 1);
}

void Zam_CResource::SetStoredState(int state) {
    if (state == m_nStoredState) return;
    m_nStoredState = state;
    SendMessageA(ZAM_MSG_RESOURCE_STATE, ZAM_TYPE_RESOURCE, this, 1);
}

void Zam_CResource::LockToUser() {
    Zam_IDocument* document = GetDocument();
    if (!document) return;
    const std::string user = document->GetUsername();
    // A lock that is already set is never taken over, not even by the same user again.
    if (user.empty() || !m_strLockUser.empty()) return;
    m_strLockUser = user;
    m_bModified = 1;
    // The status sent to the services module comes from the accessibility, so it is published
    // again after the lock user has changed.
    ReflectAttributesToQesh();
}

void Zam_CResource::UnlockFromUser(int force) {
    Zam_IDocument* document = GetDocument();
    // Without a document there is no user to compare with, and the lock goes. Otherwise, for a
    // resource locked by "A" and opened by "B", force 0 keeps the lock and force 1 removes it.
    bool unlock = !document || (force && !m_strLockUser.empty());
    // The document is not null here, since a missing one has already set `unlock`.
    if (!unlock) unlock = m_strLockUser == document->GetUsername();
    if (!unlock) return;
    m_strLockUser.clear();
    m_bModified = 1;
    ReflectAttributesToQesh();
}
