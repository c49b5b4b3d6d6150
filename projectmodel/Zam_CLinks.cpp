/*
 * Holds the elements that tie a project together and turns their state into database calls. Each
 * SaveElement reads the stored, modified and deleted flags, chooses between adding, updating and
 * deleting, and after an add takes the new key from the row. A resource link or connection is
 * reachable from two ends, so its destructor takes it off both. Networks drive their connections:
 * changing a network's kind discards and reloads them, and checking them sets the validity that a
 * connection reports when it is saved. Ends must have their own references before a link or
 * connection is saved, because these are copied into its row.
 */
#include "projectmodel/Zam_CLinks.h"

#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "platform/usermsg/UserMessages.h"

namespace {

// A missing end counts as not deleted, so Add and AddChild let a link with a null end through;
// SaveElement is where such a link is turned away.
bool EndDeleted(const Zam_CProjectElement* end) { return end && end->IsDeletedState(); }

}  // namespace

// ---------------------------------------------------------------------------
// Resource links

Zam_CResourceLink::Zam_CResourceLink(Zam_CResource* start, Zam_CResource* destination, int32_t reference)
    : Zam_CProjectElement(start, reference, std::string(), std::string(), std::string(), ZAM_TYPE_RESOURCE_LINK),
      m_pStart(start),
      m_pDestination(destination),
      m_pGraphLink(std::make_unique<Zam_CGraphLink>()),
      m_pStartNode(start),
      m_pDestinationNode(destination) {}

// RemoveChildren only compares pointers and does nothing when the link is absent, so an end that
// has already dropped the link does no harm here.
Zam_CResourceLink::~Zam_CResourceLink() {
    // The ends are reached through their node part: one of them may be the
    // element being destroyed that is deleting this link.
    if (m_pStartNode) m_pStartNode->RemoveChildren(this);
    // A link from a resource to itself has one node as both ends and is taken off once.
    if (m_pDestinationNode && m_pDestinationNode != m_pStartNode) m_pDestinationNode->RemoveChildren(this);
}

// Calling this again on a link that is pending or shown changes nothing. From the other states,
// deleted ones included, the link becomes pending, but only while neither end is deleted.
void Zam_CResourceLink::Add() {
    if (m_nState == ZAM_STATE_PENDING_ALL_VIEWS || m_nState == ZAM_STATE_SHOWN) return;
    if (EndDeleted(m_pStart) || EndDeleted(m_pDestination)) return;
    m_nState = ZAM_STATE_PENDING_ALL_VIEWS;
}

// Brings back only a link that went away with an ancestor; one deleted on its own stays deleted. A
// call made while either end is still deleted does nothing, so after both ends were deleted the
// link returns only on a call made once both are back.
void Zam_CResourceLink::AddChild() {
    if (m_nState != ZAM_STATE_DELETED_WITH_ANCESTOR) return;
    if (EndDeleted(m_pStart) || EndDeleted(m_pDestination)) return;
    m_nState = ZAM_STATE_PENDING_ALL_VIEWS;
}

// A link lacking an end or a data server is left as it is, with its flags untouched, so a later
// save can still handle it. A link deleted together with an ancestor gets no delete call of its
// own; only ZAM_STATE_DELETED does.
void Zam_CResourceLink::SaveElement(Zam_CProject* project, bool, bool) {
    Zam_CWaitCursor wait;
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    if (!server || !m_pStart || !m_pDestination) return;
    const int32_t start = m_pStart->GetReference();
    const int32_t destination = m_pDestination->GetReference();
    if (m_bStored) {
        if (m_bModified && !IsDeletedState()) {
            Ruk_CTResourceLinks row;
            // The stored row also carries the link's network and first
            // configuration, which the model does not hold: keep them. It is
            // read by its key, so that rewriting the links of a resource
            // costs one read each.
            Ruk_CObList stored;
            server->DsGetAResourceLinks(stored, m_lReference);
            // When no row has this key, the network and first configuration keep the defaults of
            // the fresh row.
            for (auto* old : stored.OfType<Ruk_CTResourceLinks>()) {
                if (old->m_RefResourceLink == m_lReference) {
                    row.m_RefNet = old->m_RefNet;
                    row.m_FirstConfig = old->m_FirstConfig;
                    break;
                }
            }
            row.m_RefResourceLink = m_lReference;
            row.m_RefStartResource = start;
            row.m_RefDesResource = destination;
            server->DsPutResourceLinks(row);
            m_bModified = 0;
        }
        // Cannot follow the update above in the same save, since that one requires a link that is
        // not deleted.
        if (m_nState == ZAM_STATE_DELETED) server->DsDeleteResourceLinks(m_lReference, start, destination);
    } else if (!IsDeletedState()) {
        // The add writes the new key back into the row. Taking it over and setting m_bStored sends
        // the next save down the update path instead of inserting a second row.
        Ruk_CTResourceLinks row;
        row.m_RefStartResource = start;
        row.m_RefDesResource = destination;
        server->DsAddResourceLinks(row);
        m_lReference = row.m_RefResourceLink;
        m_bStored = 1;
        m_bModified = 0;
    }
}

// ---------------------------------------------------------------------------
// Networks

Zam_CNetwork::Zam_CNetwork(Zam_CNode* parent)
    : Zam_CProjectElement(parent, 1, std::string(), std::string(), std::string(), ZAM_TYPE_NETWORK) {}

Zam_CNetwork::~Zam_CNetwork() = default;

void Zam_CNetwork::Delete() { Zam_CProjectElement::Delete(); }

// A deleted network reaches the database only if it was stored and was deleted itself; one that
// was never stored, or that went with an ancestor, returns without a call.
void Zam_CNetwork::SaveElement(Zam_CProject* project, bool, bool) {
    Zam_CWaitCursor wait;
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    if (!server) return;
    if (IsDeletedState()) {
        if (m_bStored && m_nState == ZAM_STATE_DELETED)
            server->DsDeleteZamNetwork(m_lReference, RUK_DELETE_MAIN_RECORD);
        return;
    }
    if (m_bStored) {
        if (!m_bModified) return;
        for (auto* value : m_Parameters.OfType<Ruk_CTInstanceOfNetParameters>())
            server->DsAddOrPutInstanceOfNetParameter(*value);
        m_bModified = 0;
        return;
    }
    // A new network: its row first, so that the values carry its reference.
    Ruk_CTZamNetwork row;
    // Two references are in play: m_lNetworkRef names the kind of network, while m_lReference is
    // the key of this network's own row and is known only after the add.
    row.m_RefNet = m_lNetworkRef;
    server->DsAddOrUpdateZamNetwork(row);
    m_lReference = row.m_RefZamNetwork;
    for (auto* value : m_Parameters.OfType<Ruk_CTInstanceOfNetParameters>()) {
        value->m_RefZamNetwork = m_lReference;
        server->DsAddOrPutInstanceOfNetParameter(*value);
    }
    m_bStored = 1;
    m_bModified = 0;
}

// Compares each live connection with the networks its configuration offers. A connection whose
// other end is not a configuration finds no offer and is marked invalid too. The message is sent
// on every check that fails, not just on the first.
void Zam_CNetwork::CheckConnections() {
    for (Zam_CProjectElement* element : Zam_ChildrenOfType(*this, ZAM_TYPE_CONNECTION)) {
        auto* connection = dynamic_cast<Zam_CConnection*>(element);
        if (!connection || connection->IsDeletedState()) continue;
        auto* configuration = dynamic_cast<Zam_CConfiguration*>(connection->GetConfigurationEnd());
        bool offered = false;
        if (configuration) {
            for (auto* row : configuration->GetTargetNetworks().OfType<Ruk_CQNetwork>())
                if (row->m_RefNet == m_lNetworkRef) {
                    offered = true;
                    break;
                }
        }
        if (offered) {
            connection->SetValid(1);
        } else {
            connection->SendInvalidMessage();
            connection->SetValid(0);
        }
    }
}

// Leaves `out` untouched when there is no project, or when the kind is unknown and the network has
// no name of its own, so callers should pass in a string that already holds their fallback.
void Zam_CNetwork::GetNetworkName(std::string& out) {
    Zam_CProject* project = GetProject();
    if (!project) return;
    for (auto* row : project->GetNetworks().OfType<Ruk_CTNetwork>())
        if (row->m_RefNet == m_lNetworkRef) {
            out = row->m_Name;
            return;
        }
    if (!m_strName.empty()) out = m_strName;
}

// Returns 1 when the kind was changed and 0 when it was refused. The server is asked before
// anything is touched, so a refusal leaves the network and its connections as they were. An
// undecided answer shows a message box; other refusals are silent.
int Zam_CNetwork::ModifyNetwork(Ruk_CDataServer* server, int32_t networkReference) {
    if (!server) return 0;
    const int16_t status = server->DsCanModifyNetwork(m_lReference, networkReference);
    if (status != RUK_COMPATIBLE) {
        if (status == RUK_UNDECIDED) plat::usermsg::MessageBox("DsCanModifyNetwork failed!");
        return 0;
    }
    m_bModified = 1;
    m_lNetworkRef = networkReference;
    // A separate vector is needed: the loop below removes entries from the child list while it
    // walks over the connections.
    const std::vector<Zam_CProjectElement*> former = Zam_ChildrenOfType(*this, ZAM_TYPE_CONNECTION);
    // They go at once: no undo or redo command may name them after.
    if (Zam_CProject* project = GetProject()) project->RemoveCommandsOf(former);
    for (Zam_CProjectElement* connection : former) {
        // Announced before the delete, while receivers can still read the connection.
        SendMessageA(ZAM_MSG_ELEMENT_DELETED, ZAM_TYPE_CONNECTION, connection, 1);
        RemoveChildren(connection);
        delete connection;  // also detaches it from its configuration
    }
    // The former connections must be gone by now, or the loop below would announce them as added
    // along with the loaded ones.
    if (Zam_CProject* project = GetProject()) project->LoadConnections(this);
    for (Zam_CProjectElement* connection : Zam_ChildrenOfType(*this, ZAM_TYPE_CONNECTION))
        SendMessageA(ZAM_MSG_ELEMENT_ADDED, ZAM_TYPE_CONNECTION, connection, 1);
    return 1;
}

// ---------------------------------------------------------------------------
// Connections

Zam_CConnection::Zam_CConnection(Zam_CProjectElement* first, Zam_CProjectElement* second, int index)
    : Zam_CProjectElement(first, 0, std::string(), std::string(), std::string(), ZAM_TYPE_CONNECTION),
      m_pFirst(first),
      m_pSecond(second),
      m_fIndex(static_cast<float>(index)) {}

// Works as the resource link's destructor does: each distinct end drops its pointer, and an end
// that no longer lists the connection is not disturbed.
Zam_CConnection::~Zam_CConnection() {
    if (m_pFirst) m_pFirst->RemoveChildren(this);
    if (m_pSecond && m_pSecond != m_pFirst) m_pSecond->RemoveChildren(this);
}

// Tests the ends for ZAM_STATE_DELETED only, unlike a resource link: an end that is merely deleted
// with its ancestor does not keep the connection from coming back.
void Zam_CConnection::AddChild() {
    if (m_nState != ZAM_STATE_DELETED_WITH_ANCESTOR) return;
    if ((m_pFirst && m_pFirst->GetState() == ZAM_STATE_DELETED) ||
        (m_pSecond && m_pSecond->GetState() == ZAM_STATE_DELETED))
        return;
    m_nState = ZAM_STATE_PENDING_ALL_VIEWS;
}

// The network may be either end, so callers need not know in which order the connection was built.
// Null when neither end is a network.
Zam_CNetwork* Zam_CConnection::GetNetworkEnd() const {
    if (m_pFirst && m_pFirst->GetType() == ZAM_TYPE_NETWORK) return dynamic_cast<Zam_CNetwork*>(m_pFirst);
    if (m_pSecond && m_pSecond->GetType() == ZAM_TYPE_NETWORK) return dynamic_cast<Zam_CNetwork*>(m_pSecond);
    return nullptr;
}

// Gives the end opposite the network: (network, configuration) yields the second, (configuration,
// network) the first. With no network at either end it yields the first, and the result may be
// null.
Zam_CProjectElement* Zam_CConnection::GetConfigurationEnd() const {
    return (m_pFirst && m_pFirst->GetType() == ZAM_TYPE_NETWORK) ? m_pSecond : m_pFirst;
}

void Zam_CConnection::SaveElement(Zam_CProject* project, bool, bool) {
    Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr;
    if (!server) return;
    if (IsDeletedState()) {
        if (m_bStored && m_nState == ZAM_STATE_DELETED) server->DsDeleteConnection(m_lReference);
        return;
    }
    if (m_bStored) {
        if (m_bModified) {
            // The old values are cleared first, so that a value no longer in m_Parameters also
            // disappears from the database.
            server->DsDeleteInstanceOfConnectPara(m_lReference);
            for (auto* value : m_Parameters.OfType<Ruk_CTInstanceOfConnectPara>())
                server->DsAddOrPutInstanceOfConnectPara(*value);
            m_bModified = 0;
        }
    } else {
        Zam_CNetwork* network = GetNetworkEnd();
        Zam_CProjectElement* configuration = GetConfigurationEnd();
        Ruk_CTConnections row;
        // A missing end is written as reference 0.
        row.m_RefZamNetwork = network ? network->GetReference() : 0;
        row.m_RefConfiguration = configuration ? configuration->GetReference() : 0;
        server->DsAddOrUpdateConnections(row, RUK_INSTANCES_KEEP);
        m_lReference = row.m_RefConnection;
        // The values can be written only after the connection's row, because they carry the key
        // that the add has just returned.
        for (auto* value : m_Parameters.OfType<Ruk_CTInstanceOfConnectPara>()) {
            value->m_RefConnection = m_lReference;
            server->DsAddOrPutInstanceOfConnectPara(*value);
        }
        m_bStored = 1;
        m_bModified = 0;
    }
    // Reached by every connection that is not deleted, even an unchanged one, so an invalid
    // connection is reported again at each save.
    if (!m_bValid) SendInvalidMessage();
}

// Joins three text resources around the two names with single spaces: for "A" and "B" the result
// is text 2309, A, text 2310, B, text 2311. An empty name leaves two spaces side by side.
std::string Zam_CConnection::InvalidText(const std::string& configuration, const std::string& network) {
    return Zam_LoadString(2309) + " " + configuration + " " + Zam_LoadString(2310) + " " + network + " " +
           Zam_LoadString(2311);
}

void Zam_CConnection::SendInvalidMessage() {
    Zam_CProjectElement* configuration = GetConfigurationEnd();
    std::string network;
    if (Zam_CNetwork* end = GetNetworkEnd()) end->GetNetworkName(network);
    SendTextMessage(ZAM_MSG_ELEMENT_REPORT, 0, InvalidText(configuration ? configuration->GetName() : "", network),
                    0);
}
