#include "projectmodel/Zam_CCopyPaste.h"

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/base/Ruk_Object.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CFolderUtil.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_CVariableGroup.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "projectmodel/Zam_IWorkbench.h"

namespace usermsg = plat::usermsg;
namespace paths = plat::paths;

const char* const Zam_CCopyPaste::COPYOF = "CopyOf";

namespace {

bool StartsWithCopyOf(const std::string& name) {
    return name.compare(0, Zam_CCopyPaste::COPYOF_LEN, Zam_CCopyPaste::COPYOF) == 0;
}

// The live element of the project that a buffered element duplicates: the
// element of the same type holding the buffered element's source reference,
// provided it is still the element the buffer points at. Buffered elements
// keep plain pointers to their sources; looking the source up in the tree
// first means a source deleted (and freed by a save) since the copy is
// never followed.
Zam_CProjectElement* LiveSource(Zam_CProject* project, const Zam_CProjectElement* buffered) {
    if (!project || !buffered) return nullptr;
    if (!buffered->GetSourceElement() || buffered->GetSourceReference() == 0) return nullptr;
    Zam_CProjectElement* live = project->FindElement(buffered->GetSourceReference(), buffered->GetType());
    if (!live || live != buffered->GetSourceElement() || live->IsDeletedState()) return nullptr;
    return live;
}

// The element's resource when it is a section title (or below one).
Zam_CProjectElement* ResourceOfTitle(Zam_CProjectElement* element) {
    if (element && element->GetType() == ZAM_TYPE_TITLE) {
        if (Zam_CResource* resource = element->GetResource()) return resource;
    }
    return element;
}

// The buffered duplicate of a copied or cut resource ("CopyOf" name, held
// by `lockUser`), pointing back at its source.
std::unique_ptr<Zam_CProjectElement> ResourceDuplicate(Zam_CResource& source, const std::string& lockUser) {
    auto copy = std::make_unique<Zam_CResource>(
        source.GetParent(), 0, Zam_CCopyPaste::COPYOF + source.GetName(), source.GetSingleLineComment(),
        source.GetDescription(), source.GetAddress(), 0, Zam_SPoint{0, 0}, std::string(), lockUser, 0,
        source.GetReadOnlyFlag(), source.GetGenerateDebugInfo());
    copy->UsesPasswordOf(&source, 0);
    copy->SetSource(&source, source.GetReference());
    copy->SetSourcePath(paths::JoinName(source.GetFolderName(), source.GetName()).value_or(std::string()));
    return copy;
}

// The buffered duplicate of a copied or cut variable group named `name`.
std::unique_ptr<Zam_CProjectElement> GroupDuplicate(Zam_CProjectElement& source, const std::string& name) {
    auto copy = std::make_unique<Zam_CVariableGroup>(nullptr, 0, name, source.GetSingleLineComment());
    copy->SetSource(&source, source.GetReference());
    return copy;
}

// A buffered program whose source left the project: the place it was
// copied from may have gone with it (a resource deleted and saved), so the
// copy and its nested copies ask no parent in the tree any more. Each keeps
// the password that was in force when it was copied.
void DetachFromTree(Zam_CProgram* buffered) {
    buffered->SetParent(nullptr);
    std::vector<Zam_CNode*> nodes;
    buffered->GetEqualizedHierarchy(&nodes);
    for (Zam_CNode* node : nodes)
        if (auto* program = dynamic_cast<Zam_CProgram*>(node)) program->KeepOriginalPasswordAsOwn();
}

bool FileExistsNoCase(const std::string& path, std::string* found) {
    if (auto hit = paths::FindNoCase(path); hit && paths::IsFile(*hit)) {
        if (found) *found = *hit;
        return true;
    }
    return false;
}

}  // namespace

Zam_CCopyPaste::Zam_CCopyPaste() = default;

Zam_CCopyPaste::~Zam_CCopyPaste() { RemoveAll(); }

void Zam_CCopyPaste::RemoveAll() { m_Buffer.clear(); }

void Zam_CCopyPaste::Buffer(std::unique_ptr<Zam_CProjectElement> element) {
    if (element) m_Buffer.push_back(std::move(element));
}

// ---------------------------------------------------------------------------
// Copy and cut

void Zam_CCopyPaste::Copy(const std::vector<Zam_CProjectElement*>& selection, Zam_CProjectStructure* structure) {
    RemoveAll();
    Zam_CWaitCursor wait;
    Zam_CProject* project = structure ? structure->GetProject() : nullptr;
    m_pProject = project;
    // The database must hold everything that is copied.
    if (project)
        for (size_t i = 0; i < selection.size(); ++i) project->SaveProject(0, 0, 0, 1, 1, nullptr);
    for (Zam_CProjectElement* element : selection) {
        if (!element) continue;
        switch (element->GetType()) {
            case ZAM_TYPE_RESOURCE: {
                auto* source = dynamic_cast<Zam_CResource*>(element);
                if (!source) break;
                m_bCutPending = 0;
                Buffer(ResourceDuplicate(*source, source->GetLockUser()));
                break;
            }
            case ZAM_TYPE_VARIABLE_GROUP:
                Buffer(GroupDuplicate(*element, COPYOF + element->GetName()));
                break;
            case ZAM_TYPE_PROGRAM:
                if (auto* program = dynamic_cast<Zam_CProgram*>(element)) {
                    m_bCutPending = 0;
                    CopyProgram(program, structure);
                }
                break;
            default:
                break;
        }
    }
}

void Zam_CCopyPaste::Cut(const std::vector<Zam_CProjectElement*>& selection, Zam_CProjectStructure* structure) {
    RemoveAll();
    Zam_CWaitCursor wait;
    Zam_CProject* project = structure ? structure->GetProject() : nullptr;
    m_pProject = project;
    for (Zam_CProjectElement* element : selection) {
        if (!element) continue;
        if (project) project->SaveProject(0, 0, 0, 1, 1, nullptr);
        switch (element->GetType()) {
            case ZAM_TYPE_RESOURCE: {
                auto* source = dynamic_cast<Zam_CResource*>(element);
                if (!source) break;
                m_bCutPending = 1;
                Buffer(ResourceDuplicate(*source, std::string()));
                break;
            }
            case ZAM_TYPE_VARIABLE_GROUP:
                Buffer(GroupDuplicate(*element, element->GetName()));
                break;
            case ZAM_TYPE_PROGRAM:
                if (auto* program = dynamic_cast<Zam_CProgram*>(element)) {
                    m_bCutPending = 1;
                    CopyProgram(program, structure);
                    SetElementInPlaceState(program, 1);
                }
                break;
            default:
                break;
        }
    }
}

void Zam_CCopyPaste::CopyProgram(Zam_CProgram* program, Zam_CProjectStructure* structure) {
    if (!program) return;
    Zam_CProgram* copy = DuplicateProgram(program->GetParent(), program, structure, false, false, true);
    if (copy) Buffer(std::unique_ptr<Zam_CProjectElement>(copy));
}

Zam_CProgram* Zam_CCopyPaste::DuplicateProgram(Zam_CNode* parent, Zam_CProgram* source,
                                               Zam_CProjectStructure* structure, bool strip, bool unique,
                                               bool recursive) {
    if (!parent || !source) return nullptr;
    Zam_CResource* receiving = dynamic_cast<Zam_CResource*>(parent);
    if (!receiving) receiving = parent->GetResource();
    Zam_CProject* project = receiving ? receiving->GetProject() : source->GetProject();
    if (!project && structure) project = structure->GetProject();
    const std::string temporary =
        structure ? structure->GetInstallValue(RUK_FOLDER_TEMPORARY) : std::string();

    // 1. The name, and whether the source file is to be copied.
    const std::string& sourceName = source->GetName();
    bool copyFile = true;
    std::string name = sourceName;
    if (strip && StartsWithCopyOf(sourceName)) {
        name = sourceName.substr(COPYOF_LEN);
    } else if (unique) {
        copyFile = false;
        auto taken = [&](const std::string& candidate) {
            return receiving && receiving->FindElement(candidate) != nullptr;
        };
        if (taken(name)) {
            name = COPYOF + sourceName;
            for (unsigned n = 1; taken(name); ++n) name = COPYOF + sourceName + std::to_string(n);
        }
    }

    // 2. The program itself.
    auto copy = std::make_unique<Zam_CProgram>(
        parent, 0, name, source->GetSingleLineComment(), source->GetDescription(), source->GetLanguage(), 0,
        std::string(), 0, source->GetGenerateDebugInfo(), source->GetGenerateSymbMon(), source->GetIEC61499Kind(),
        source->GetPOUGroup());
    copy->SetSfcTokensLimit(source->GetSfcTokensLimit());
    copy->SetSymbMonExtraBytes(source->GetSymbMonExtraBytes());
    copy->SetSameResourceMoveFlag(source->GetSameResourceMoveFlag());
    copy->SetCopyPending(1);
    copy->SetCopiedFlag(1);
    Zam_CResource* sourceResource = source->GetResource();
    if (sourceResource == receiving && m_bCutPending) copy->SetVSCStatusWord(source->GetVSCStatus());
    if (source->IsPasswordProtected()) {
        if (source->IsUsingParentPassword() && sourceResource == receiving)
            copy->UsesPasswordOfParent(1);
        else
            copy->UsesPasswordOf(source, 1);
        copy->SetEnteredPassword(std::string(), 1);
    }

    // 3. Its source file. Names that cannot be file names (the user is
    // told which) give no copy; a folder name on the way that cannot be one
    // gives no source to read.
    const std::optional<std::string> sourceInTemporary = source->JoinName(temporary, Zam_CProgram::m_sExtStf);
    const std::optional<std::string> copyInTemporary = copy->JoinName(temporary, Zam_CProgram::m_sExtStf);
    if (!sourceInTemporary || !copyInTemporary) return nullptr;
    const std::string projectFolder = project ? project->GetProjectFolder() : std::string();
    std::string file;
    if (source->GetIEC61499Kind() != 0 && source->GetSection() == ZAM_SECTION_PROGRAMS) {
        file = paths::JoinName(paths::Join(projectFolder, Zam_CProgram::m_s1499), sourceName, Zam_CProgram::m_sExtStf)
                   .value_or(std::string());
    } else if (!source->GetSourcePath().empty()) {
        file = source->GetSourcePath();
    } else if (receiving) {
        std::string folder;
        receiving->GetDir(folder);
        if (!folder.empty()) file = paths::JoinName(folder, sourceName, Zam_CProgram::m_sExtStf).value_or(std::string());
    }
    bool missing = false;
    if (std::string found; !file.empty() && FileExistsNoCase(file, &found)) {
        file = found;
    } else {
        missing = true;
        file = *sourceInTemporary;
    }
    copy->SetFolderName(temporary);

    bool copied = false;
    const std::string& temporaryFile = *copyInTemporary;
    if (copyFile && copy->GetPOUGroup() != -1) {
        std::string found;
        if (!FileExistsNoCase(file, &found)) return nullptr;
        file = found;
        if (file != temporaryFile) {
            if (!paths::IsDirectory(temporary) && !paths::CreateDirectories(temporary)) return nullptr;
            if (!Cdir().copyfile(file, temporaryFile)) return nullptr;
        }
        copied = true;
    }

    if (source->GetSourceElement()) {
        copy->SetSource(source, source->GetSourceReference());
        copy->SetSourcePath(source->GetSourcePath());
    } else {
        copy->SetSource(source, source->GetReference());
        copy->SetSourcePath(copied ? temporaryFile : missing ? file : std::string());
    }

    // 4. The programs nested in it.
    if (recursive) {
        for (Zam_CNode* node : std::vector<Zam_CNode*>(source->GetChildren())) {
            auto* child = dynamic_cast<Zam_CProgram*>(node);
            if (!child || child->IsDeletedState()) continue;
            Zam_CProgram* childCopy = DuplicateProgram(copy.get(), child, structure, strip, unique, true);
            if (!childCopy) continue;
            copy->AddChildren(childCopy);
            childCopy->SetSameResourceMoveFlag(child->GetSameResourceMoveFlag());
            child->SetSameResourceMoveFlag(0);
        }
    }
    return copy.release();
}

// ---------------------------------------------------------------------------
// Paste

int Zam_CCopyPaste::Paste(const Zam_SPoint&, Zam_CProject* project, Zam_CResource* resource,
                          Zam_CProjectElement* target, Zam_CProjectStructure* structure) {
    if (m_Buffer.empty() || !project) return 0;
    Zam_CWaitCursor wait;
    int result = 0;
    for (size_t i = 0; i < m_Buffer.size();) {
        Zam_CProjectElement* element = m_Buffer[i].get();
        switch (element->GetType()) {
            case ZAM_TYPE_RESOURCE: {
                const PasteOutcome outcome = DoPasteResource(static_cast<Zam_CResource*>(element), project, target);
                result = outcome == PasteOutcome::Pasted ? 1 : 0;
                if (outcome == PasteOutcome::Pasted && target) target->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
                if (outcome == PasteOutcome::SourceGone) {
                    m_Buffer.erase(m_Buffer.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                break;
            }
            case ZAM_TYPE_VARIABLE_GROUP: {
                if (!resource) break;
                Zam_CVariableGroup* group = project->AddGroup(resource);
                if (!group) break;
                const std::string name = element->GetName();
                const std::string text = element->GetSingleLineComment();
                group->Modify(&name, &text);
                std::vector<Zam_CProjectElement*> hierarchy{resource, resource->GetConfiguration(), project};
                project->AddCommand(1, ZAM_CMD_ADD, {group}, 0, 0, &hierarchy);
                project->SendMessageA(ZAM_MSG_ELEMENT_RENAMED, ZAM_TYPE_VARIABLE_GROUP, group, 1);
                result = 1;
                break;
            }
            case ZAM_TYPE_PROGRAM: {
                auto* program = static_cast<Zam_CProgram*>(element);
                project->AddCommand(1, ZAM_CMD_GROUP_BEGIN, {}, 0, 0, nullptr);
                result = PasteProgram(program, project, resource, target, structure);
                project->AddCommand(1, ZAM_CMD_GROUP_END, {}, 0, 0, nullptr);
                if (m_bCutPending)
                    if (Zam_CProjectElement* parent = ResourceOfTitle(dynamic_cast<Zam_CProjectElement*>(
                            LiveSource(project, program) ? program->GetParent() : nullptr)))
                        parent->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
                if (Zam_CProjectElement* marked = ResourceOfTitle(target))
                    marked->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
                break;
            }
            default:
                break;
        }
        ++i;
    }
    return result;
}

int Zam_CCopyPaste::PasteProgram(Zam_CProgram* source, Zam_CProject* project, Zam_CResource* resource,
                                 Zam_CProjectElement* target, Zam_CProjectStructure* structure) {
    if (!resource || !project || !source) return 0;
    // The source program as it stands in the tree now (null when it went).
    Zam_CProjectElement* live = LiveSource(project, source);
    if (live)
        source->SetParent(live->GetParent());
    else
        DetachFromTree(source);
    if (!target) target = live ? dynamic_cast<Zam_CProjectElement*>(live->GetParent()) : nullptr;
    if (!target) return 0;

    auto* formerParent = live ? dynamic_cast<Zam_CProjectElement*>(live->GetParent()) : nullptr;
    Zam_CResource* sourceResource = live ? live->GetResource() : nullptr;
    Zam_CConfiguration* sourceConfiguration = live ? live->GetConfiguration() : nullptr;

    Zam_CProgram* copy = DuplicateProgram(target, source, structure, false, !m_bCutPending, true);
    if (!copy) return 0;
    std::string name = copy->GetName();
    target->ShrinkName(name);
    if (name != copy->GetName()) copy->Zam_CProjectElement::Modify(&name, nullptr);
    target->AddChildren(copy);
    target->SetFollowingChildrenDirty(copy, 1);

    std::vector<Zam_CNode*> tree;
    copy->GetEqualizedHierarchy(&tree);
    for (Zam_CNode* node : tree)
        if (auto* program = dynamic_cast<Zam_CProgram*>(node)) {
            program->Create();
            program->SetDirtyFlag(1);
        }

    if (m_bCutPending && live) project->AddCommand(1, ZAM_CMD_DELETE, {live}, 0, 0, nullptr);

    // The elements whose version-control marks the paste changes.
    std::vector<Zam_CProjectElement*> hierarchy;
    auto chain = [&hierarchy](Zam_CProjectElement* element, int32_t stopReference) {
        for (; element; element = dynamic_cast<Zam_CProjectElement*>(element->GetParent())) {
            const uint16_t type = element->GetType();
            if (type != ZAM_TYPE_PROGRAM && type != ZAM_TYPE_TITLE) break;
            hierarchy.push_back(element);
            if (type == ZAM_TYPE_TITLE) break;
            if (stopReference != 0 && element->GetReference() == stopReference) break;
        }
    };
    Zam_CConfiguration* configuration = resource->GetConfiguration();
    if (sourceResource == resource) {
        if (formerParent != target) chain(formerParent, target->GetReference());
        chain(target, 0);
        hierarchy.push_back(resource);
        hierarchy.push_back(configuration);
    } else {
        chain(target, 0);
        hierarchy.push_back(resource);
        hierarchy.push_back(configuration);
        chain(formerParent, 0);
        if (sourceResource) hierarchy.push_back(sourceResource);
    }
    if (sourceConfiguration && sourceConfiguration != configuration) hierarchy.push_back(sourceConfiguration);
    hierarchy.push_back(project);
    project->AddCommand(1, ZAM_CMD_ADD, {copy}, 0, 0, &hierarchy);

    for (Zam_CNode* node : tree)
        if (auto* program = dynamic_cast<Zam_CProgram*>(node)) program->SetSource(nullptr, program->GetSourceReference());
    m_bCutPending = 0;
    return 1;
}

int Zam_CCopyPaste::PasteResource(Zam_CResource* source, Zam_CProject* project, Zam_CProjectElement* target) {
    return DoPasteResource(source, project, target) == PasteOutcome::Pasted ? 1 : 0;
}

Zam_CCopyPaste::PasteOutcome Zam_CCopyPaste::DoPasteResource(Zam_CResource* buffered, Zam_CProject* project,
                                                             Zam_CProjectElement* target) {
    if (!buffered || !project) return PasteOutcome::Failed;
    Ruk_CDataServer* server = project->GetDataServer();
    if (!server) return PasteOutcome::Failed;
    const int32_t sourceReference = buffered->GetSourceReference();
    WarnOfIEC61499Programs(*server, sourceReference);
    project->SaveProject(0, 0, 0, 1, 1, nullptr);

    // The source must still be in the project (the save may have removed it).
    auto* source = dynamic_cast<Zam_CResource*>(project->FindElement(sourceReference, ZAM_TYPE_RESOURCE));
    if (!source || source->IsDeletedState()) return PasteOutcome::SourceGone;
    buffered->SetParent(source->GetParent());
    Zam_CConfiguration* configuration = target ? target->GetConfiguration() : nullptr;
    if (!configuration) configuration = source->GetConfiguration();
    if (!configuration) return PasteOutcome::Failed;

    const int32_t formerLastNumber = project->GetLastResourceNumber();
    Ruk_CTResource row = MakePastedRow(*buffered, *source, *configuration, *project);
    const int32_t newReference = StorePastedResource(*server, row, *buffered, *project, sourceReference);
    if (newReference == 0) {
        project->SetLastResourceNumber(formerLastNumber);
        return PasteOutcome::Failed;
    }
    std::string hookName = row.m_Name;
    server->CallHookAfterCopyOfResource(sourceReference, newReference, hookName);

    Zam_CResource* pasted = LoadPastedResource(*server, *project, configuration, newReference);
    if (!pasted) return PasteOutcome::Failed;
    CopyResourceFolder(*project, *source, *pasted);
    Zam_GetWorkbench().OnElementAdded(pasted);
    buffered->SetSource(pasted, newReference);
    RecordPastedResource(*project, source, pasted);
    return PasteOutcome::Pasted;
}

void Zam_CCopyPaste::WarnOfIEC61499Programs(Ruk_CDataServer& server, int32_t source) {
    Ruk_CObList pous;
    if (!server.DsGetPOUs(pous, source)) return;
    for (Ruk_CTPOU* row : pous.OfType<Ruk_CTPOU>())
        if (row->m_Is1499 && row->m_RefPOUtype == 1) {
            usermsg::MessageBox(Zam_LoadString(2344), Zam_GetWorkbench().GetApplicationName(),
                                usermsg::MB_OK | usermsg::MB_ICONINFORMATION);
            return;
        }
}

Ruk_CTResource Zam_CCopyPaste::MakePastedRow(Zam_CResource& buffered, const Zam_CResource& source,
                                             Zam_CConfiguration& configuration, Zam_CProject& project) {
    std::string name = buffered.GetName();
    if ((m_bCutPending || &configuration != source.GetParent()) && StartsWithCopyOf(name))
        name = name.substr(COPYOF_LEN);
    configuration.ShrinkName(name);

    Ruk_CTResource row;
    row.m_RefConfiguration = configuration.GetReference();
    row.m_Name = name;
    row.m_Address = buffered.GetAddress();
    row.m_SingleTextLine = buffered.GetSingleLineComment();
    row.m_Comment = buffered.GetDescription();
    row.m_Password = buffered.GetOwnPassword();
    row.m_UseProjectPassword = buffered.IsUsingParentPassword();
    row.m_ReadOnly = buffered.GetReadOnlyFlag();
    row.m_UserName = buffered.GetLockUser();
    if (m_bCutPending) {
        row.m_ResourceNb = source.GetResourceNumber();
    } else {
        row.m_ResourceNb = project.GetLastResourceNumber() + 1;
        project.SetLastResourceNumber(row.m_ResourceNb);
    }
    return row;
}

int32_t Zam_CCopyPaste::StorePastedResource(Ruk_CDataServer& server, Ruk_CTResource& row, Zam_CResource& buffered,
                                            Zam_CProject& project, int32_t sourceReference) {
    // When any write fails, or nobody corrects a refused name, nothing is
    // kept.
    int32_t newReference = 0;
    bool ok = false;
    try {
        // Ended without a commit, it takes the rows back.
        Ruk_CDataServer::Transaction transaction(server);
        int32_t error = 0;
        std::string text;
        int32_t value = 0;
        ok = server.DsAddResource(row, error, text, value, nullptr, nullptr, nullptr) != 0;
        newReference = row.m_RefResource;
        if (error != 0) {
            buffered.Error(error, project.GetStructure(), &row, text, value, m_bCutPending);
            ok = ok && error == 0;
        }
        ok = ok && newReference != 0 && server.DsCopyResource(sourceReference, newReference) == 1;
        if (ok) transaction.Commit();
    } catch (const Ruk_CDataServer::DatabaseError& e) {
        ok = false;
        usermsg::MessageBox(std::string("Ruk_CDataServer::DsCopyResource: ") + e.what(),
                            Zam_GetWorkbench().GetApplicationName(),
                            usermsg::MB_OK | usermsg::MB_ICONEXCLAMATION);
    }
    return ok ? newReference : 0;
}

Zam_CResource* Zam_CCopyPaste::LoadPastedResource(Ruk_CDataServer& server, Zam_CProject& project,
                                                  Zam_CConfiguration* configuration, int32_t reference) {
    Ruk_CObList rows;
    server.DsGetAResource(rows, reference);
    auto* first = rows.GetAt<Ruk_CTResource>(0);
    Zam_CResource* pasted = first ? project.LoadResource(configuration, first, 1) : nullptr;
    if (!pasted) return nullptr;
    pasted->SetStored(1);
    pasted->SetModified(0);
    return pasted;
}

void Zam_CCopyPaste::CopyResourceFolder(Zam_CProject& project, const Zam_CResource& source,
                                        const Zam_CResource& pasted) {
    // A resource without a folder (a name on the way that cannot be one)
    // gets no files.
    if (pasted.GetFolderName().empty() || project.CreateDir(pasted.GetFolderName()) != 0 ||
        source.GetFolderName().empty() ||
        !paths::IsDirectory(source.GetFolderName()))
        return;
    if (!project.CopyDir(source.GetFolderName(), pasted.GetFolderName()))
        usermsg::MessageBox("The files of resource \"" + source.GetName() + "\" could not all be copied to \"" +
                                pasted.GetFolderName() + "\".",
                            Zam_GetWorkbench().GetApplicationName(), usermsg::MB_OK | usermsg::MB_ICONEXCLAMATION);
}

void Zam_CCopyPaste::RecordPastedResource(Zam_CProject& project, Zam_CResource* source, Zam_CResource* pasted) {
    if (m_bCutPending) {
        project.AddCommand(0, ZAM_CMD_DELETE, {source}, 0, 0, nullptr);
        m_bCutPending = 0;
    }
    project.SaveProject(0, 0, 0, 1, 1, nullptr);
    // The save empties the lists: the paste is recorded after it, so that
    // undo takes the new resource away again and redo brings it back.
    project.AddCommand(0, ZAM_CMD_ADD, {pasted}, 0, 0, nullptr);
}

// ---------------------------------------------------------------------------
// Cancel of a cut

void Zam_CCopyPaste::CancelCut() {
    if (!m_bCutPending) return;
    SetElementInPlaceState(m_Buffer, 0);
    RemoveAll();
    m_bCutPending = 0;
}

void Zam_CCopyPaste::SetElementInPlaceState(const std::vector<std::unique_ptr<Zam_CProjectElement>>& list,
                                            int state) {
    // Every cut program of the buffer is shown as it was.
    for (const auto& element : list)
        if (element && element->GetType() == ZAM_TYPE_PROGRAM) SetElementInPlaceState(element.get(), state);
}

void Zam_CCopyPaste::SetElementInPlaceState(Zam_CProjectElement* element, int state) {
    if (!element) return;
    Zam_CProjectElement* top = element;
    if (element->GetSourceElement()) {
        // A buffered copy: its source, when it is still in the project.
        top = LiveSource(m_pProject, element);
        if (!top) return;
    }
    std::vector<Zam_CNode*> nodes;
    top->GetEqualizedHierarchy(&nodes);
    for (Zam_CNode* node : nodes)
        if (auto* e = dynamic_cast<Zam_CProjectElement*>(node)) e->SetInPlaceState(state != 0);
}
