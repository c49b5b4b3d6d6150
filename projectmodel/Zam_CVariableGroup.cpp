/*
 * Saves one variable group to the project database and settles a name the database refuses.
 * SaveElement updates or deletes the row of a stored group and adds one for a group not yet
 * stored; the place among the siblings comes last, because it is written by the reference the add
 * hands out. A refused row goes to Error, which asks for other names until one is accepted or
 * nobody answers. The error code is shared by reference: zero on return means accepted, anything
 * else makes SaveElement restore the former name or drop the new row.
 */
#include "projectmodel/Zam_CVariableGroup.h"

#include "database/server/Ruk_CDataServer.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "projectmodel/Zam_CDlgNameError.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "shared/messages/ERR_Error.h"
#include "platform/usermsg/UserMessages.h"

namespace {

// Check code of a group name: a name of at most 128 characters that is not
// a keyword.
constexpr int kGroupNameCheck = 6;

// The name the database holds for a group ("" when it cannot be read).
std::string StoredGroupName(Ruk_CDataServer* server, int32_t resource, int32_t group) {
    Ruk_CObList rows;
    // An empty result covers a missing server, a failed read and a group that is not in the list;
    // SaveElement then has no name to put back and skips the restore.
    if (!server || !server->DsGetGroups(rows, resource)) return std::string();
    for (Ruk_CTGroup* row : rows.OfType<Ruk_CTGroup>())
        if (row->m_RefGroup == group) return row->m_Name;
    return std::string();
}

}  // namespace

Zam_CVariableGroup::Zam_CVariableGroup(Zam_CNode* parent, const std::string& name)
    : Zam_CProjectElement(parent, 0, name, std::string(), std::string(), ZAM_TYPE_VARIABLE_GROUP) {}

Zam_CVariableGroup::Zam_CVariableGroup(Zam_CNode* parent, int32_t reference, const std::string& name,
                                       const std::string& text)
    : Zam_CProjectElement(parent, reference, name, text, std::string(), ZAM_TYPE_VARIABLE_GROUP) {}

Zam_CVariableGroup::Zam_CVariableGroup(Zam_CNode* parent, int32_t reference, const std::string& name,
                                       const std::string& text, int32_t order)
    : Zam_CProjectElement(parent, reference, name, text, std::string(), ZAM_TYPE_VARIABLE_GROUP), m_lOrder(order) {}

void Zam_CVariableGroup::SaveElement(Zam_CProject* project, bool, bool) {
    Zam_CWaitCursor wait;
    if (!project) project = GetProject();
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    if (!server) return;
    Zam_CProjectStructure* structure = project->GetStructure();
    Zam_CProjectElement* resource = FindAncestorOfType(ZAM_TYPE_RESOURCE);
    const int32_t resourceReference = resource ? resource->GetReference() : 0;
    // Neither deleted state is updated or added. They differ further down: only ZAM_STATE_DELETED
    // deletes the row here, while a group deleted with its ancestor issues no delete of its own.
    const bool live = m_nState != ZAM_STATE_DELETED && m_nState != ZAM_STATE_DELETED_WITH_ANCESTOR;

    if (m_bStored) {
        Ruk_CTGroup row;
        row.m_RefGroup = m_lReference;
        row.m_Name = m_strName;
        row.m_SingleTextLine = m_strSingleLineComment;
        row.m_Order = m_lOrder;
        row.m_RefResource = resourceReference;
        if (m_bModified && live) {
            // Has to be read before DsPutGroups, while the database still holds the name from
            // before this change.
            const std::string formerName = StoredGroupName(server, resourceReference, m_lReference);
            int32_t error = 0;
            std::string text;
            int32_t value = 0;
            server->DsPutGroups(row, error, text, value);
            m_bModified = 0;
            if (error != 0) {
                Error(error, structure, &row, text, value);
                if (error != 0 && !formerName.empty()) {
                    // Nobody corrected the refused name: the database gets
                    // back the name it held, and the group takes it.
                    row.m_Name = formerName;
                    int32_t ignored = 0;
                    server->DsPutGroups(row, ignored, text, value);
                    m_strName = formerName;
                    SendMessageA(ZAM_MSG_ELEMENT_RENAMED, m_nType, this, 1);
                }
            }
        }
        // Stands outside the test of m_bModified, so a group that was deleted without any other
        // change still loses its row.
        if (m_nState == ZAM_STATE_DELETED)
            server->DsDeleteGroup(m_lReference, resourceReference, RUK_DELETE_MAIN_RECORD);
    } else if (live) {
        Ruk_CTGroup row;
        row.m_Name = m_strName;
        row.m_SingleTextLine = m_strSingleLineComment;
        row.m_RefResource = resourceReference;
        int32_t error = 0;
        std::string text;
        int32_t value = 0;
        const int added = server->DsAddGroups(row, error, text, value);
        // Taken before the error is looked at, since the cleanup below needs the reference to
        // delete a row that was added in spite of the error.
        m_lReference = row.m_RefGroup;
        if (error != 0) {
            Error(error, structure, &row, text, value);
            if (error != 0) {
                // Nobody corrected the refused name: the row is not kept and
                // the group waits for a later save.
                if (added && m_lReference)
                    server->DsDeleteGroup(m_lReference, resourceReference, RUK_DELETE_MAIN_RECORD);
                // With reference 0 and m_bStored still 0, the next save comes through this add
                // branch again. The return also skips the position, which has no row to go to.
                m_lReference = 0;
                return;
            }
        }
        m_bStored = 1;
        m_bModified = 0;
    }

    if (m_bPositionModified && m_bStored) {
        // The place counts from 1 and skips deleted siblings: for the children A, B (deleted) and
        // this group, A raises it to 2, B leaves it, and the group gets 2.
        int place = 1;
        if (m_pParent) {
            for (Zam_CNode* child : m_pParent->GetChildren()) {
                if (child == this) break;
                auto* element = dynamic_cast<Zam_CProjectElement*>(child);
                if (element && !element->IsDeletedState()) ++place;
            }
        }
        server->DsUpdateOrder("Group", "RefGroup", m_lReference, "Order", place);
        m_lOrder = place;
        m_bPositionModified = 0;
    }
}

void Zam_CVariableGroup::Error(int32_t& error, Zam_CProjectStructure* structure, Ruk_CTGroup* row, std::string& text,
                               int32_t& value) {
    if (!row || error == 0) return;
    Zam_CProject* project = GetProject();
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    Zam_CDlgNameError dialog;
    dialog.m_strName = row->m_Name;
    Zam_CProjectNameChecker checker(project);
    std::string checkerMessage;
    while (error != 0) {
        std::string message = Zam_NameErrorText(error, checkerMessage, structure);
        if (error == 63 || error == 64) {
            Zam_CProjectElement* resource = project ? project->FindElement(value, ZAM_TYPE_RESOURCE) : nullptr;
            const std::string resourceName = resource ? resource->GetName() : std::string();
            message = error == 63 ? ERR_FormatText(message, {resourceName, text}) : ERR_FormatText(message, {resourceName});
        }
        dialog.m_strMessage = message;
        dialog.m_bNumberMode = 0;
        std::string name;
        const Zam_NameAnswer answer =
            Zam_AskCheckedName(dialog, "group name", row->m_Name, checker, kGroupNameCheck, checkerMessage, error, name);
        // Abort leaves the error non-zero, which is how SaveElement learns that the name was not
        // corrected.
        if (answer == Zam_NameAnswer::Abort) return;
        if (answer == Zam_NameAnswer::Again) continue;
        row->m_Name = name;
        // Overwrites the error: 0 ends the loop, another code asks again, now about the new name.
        if (server) server->DsPutGroups(*row, error, text, value);
    }
    // Reached only once the error is 0, so the group takes and announces no name that is still
    // refused.
    m_strName = row->m_Name;
    SendMessageA(ZAM_MSG_ELEMENT_RENAMED, m_nType, this, 1);
}
