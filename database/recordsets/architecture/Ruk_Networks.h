#pragma once
// The record sets of the communication side of a project's architecture:
// the network kinds ("Network"), the kinds each target offers
// ("NetworkList"), the networks placed in the project ("Zam Network"), the
// connections of the configurations to them ("Connections"), the links
// between resources ("Resource links"), and three stored queries that read
// them joined with names. Each class is the reader of its source and the row
// type a read appends to the caller's list.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_CRowList.h"
#include "database/recordsets/base/Ruk_Columns.h"

// Table "Network" (a network kind); also "Get local network for
// configuration" ("Configuration") and "Select a network" ("Network").
class Ruk_CTNetwork : public Ruk_CRowList<Ruk_CTNetwork> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTNetwork)
    using Ruk_CRowList::Ruk_CRowList;

    // Deletes the kind's network, resource-network, variable-network and
    // connection parameters, each with its values.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the kind with the row's key, or adds one (its generated key
    // goes into the row). 1 on success.
    int AddOrPutNetwork(dao::Database* db, Ruk_CTNetwork& row);

#define RUK_CTNETWORK_COLUMNS(COLUMN)                        \
    COLUMN(Long, m_RefNet, "[RefNet]") /* key (generated) */ \
    COLUMN(Text, m_Name, "[Name]")                           \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")       \
    COLUMN(Text, m_Help, "[Help]")                           \
    COLUMN(Bool, m_LocalNet, "[LocalNet]")                   \
    COLUMN(Bool, m_DistributedNet, "[DistributedNet]", 1)    \
    COLUMN(Text, m_Comment, "[Comment]")                     \
    COLUMN(Bool, m_UsedForBinding, "[UsedForBinding]", 1)
    RUK_COLUMNS(RUK_CTNETWORK_COLUMNS, 1)
};

// Table "NetworkList": a target offers a network kind (the pair is the
// identity); also "Get NetworkList for target" ("Target") and "Get list of
// targets for network" ("Network").
class Ruk_CTNetworkList : public Ruk_CRowList<Ruk_CTNetworkList> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTNetworkList)
    using Ruk_CRowList::Ruk_CRowList;

    // Deletes the network kind when no other target offers it (also when the
    // targets of the kind cannot be read).
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Records that the row's target offers the row's kind; a pair already
    // stored is left as it is. 1 unless the database fails.
    int AddOrPutNetworkList(dao::Database* db, Ruk_CTNetworkList& row);

#define RUK_CTNETWORKLIST_COLUMNS(COLUMN)    \
    COLUMN(Long, m_RefTarget, "[RefTarget]") \
    COLUMN(Long, m_RefNet, "[RefNet]")
    RUK_COLUMNS(RUK_CTNETWORKLIST_COLUMNS, 2)
};

// Table "Zam Network": a network placed in the project; also "Get
// ZamNetwork for net and target" ("Network", "Target") and "Select Zam
// network" ("ZamNetwork").
class Ruk_CTZamNetwork : public Ruk_CRowList<Ruk_CTZamNetwork> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTZamNetwork)
    using Ruk_CRowList::Ruk_CRowList;

    // Deletes the network's connections, then its network-parameter values.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the network with the row's key, or adds one (its generated
    // key goes into the row). 1 on success.
    int AddOrPutZamNetwork(dao::Database* db, Ruk_CTZamNetwork& row);

#define RUK_CTZAMNETWORK_COLUMNS(COLUMN)                                   \
    COLUMN(Long, m_RefZamNetwork, "[RefZamNetwork]") /* key (generated) */ \
    COLUMN(Long, m_RefNet, "[RefNet]") /* its network kind */
    RUK_COLUMNS(RUK_CTZAMNETWORK_COLUMNS, 2)
};

// The columns of a connection, shared by its table and by the query that
// reads it with its network.
struct Ruk_ConnectionColumns {
#define RUK_CONNECTIONCOLUMNS_COLUMNS(COLUMN)                              \
    COLUMN(Long, m_RefConnection, "[RefConnection]") /* key (generated) */ \
    COLUMN(Long, m_RefZamNetwork, "[RefZamNetwork]")                       \
    COLUMN(Long, m_RefConfiguration, "[RefConfiguration]")
    RUK_COLUMN_MEMBERS(RUK_CONNECTIONCOLUMNS_COLUMNS)

    // Binds [RefConnection], [RefZamNetwork] and [RefConfiguration].
    void ExchangeConnectionColumns(Ruk_CFieldExchange& fx);
};

// Table "Connections": a configuration connected to a network of the
// project; also "Get connections for Zam network" ("ZamNetwork"), "Get
// connections for a network" ("Network"), "Get connections for
// configuration" ("Configuration") and "Select a connection" ("Connection").
class Ruk_CTConnections : public Ruk_CRowList<Ruk_CTConnections>, public Ruk_ConnectionColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTConnections)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Deletes the connection's parameter values.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the connection with the row's key, or adds one (its generated
    // key goes into the row). 1 on success.
    int AddOrPutConnections(dao::Database* db, Ruk_CTConnections& row);
};

// The columns of a resource link, shared by its table and by the query that
// reads it with the names of its resources.
struct Ruk_ResourceLinkColumns {
#define RUK_RESOURCELINKCOLUMNS_COLUMNS(COLUMN)                                \
    COLUMN(Long, m_RefResourceLink, "[RefResourceLink]") /* key (generated) */ \
    COLUMN(Long, m_RefStartResource, "[RefStartResource]")                     \
    COLUMN(Long, m_RefDesResource, "[RefDesResource]")                         \
    COLUMN(Long, m_RefNet, "[RefNet]")                                         \
    COLUMN(Text, m_FirstConfig, "[FirstConfig]")
    RUK_COLUMN_MEMBERS(RUK_RESOURCELINKCOLUMNS_COLUMNS)

    // Binds [RefResourceLink], [RefStartResource], [RefDesResource], [RefNet]
    // and [FirstConfig].
    void ExchangeResourceLinkColumns(Ruk_CFieldExchange& fx);
};

// Table "Resource links": a link between two resources; also "Get all
// resource links", "Get resource links from resource" ("Resources", the
// links that start or end there) and "Select a resource link"
// ("ResourceLink").
class Ruk_CTResourceLinks : public Ruk_CRowList<Ruk_CTResourceLinks>,
                            public Ruk_ResourceLinkColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTResourceLinks)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Deletes the bindings (exchange data) over the link.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the four other columns of the link with the row's key; 0
    // without a message when no link has it.
    int PutResourceLinks(dao::Database* db, Ruk_CTResourceLinks& row);
    // Adds a link; its generated key goes into the row.
    int AddResourceLinks(dao::Database* db, Ruk_CTResourceLinks& row);
};

// Network kinds as several stored queries select them: "Get network for
// configuration" ("Configuration"), "Get network for target" ("Target"),
// "Networks of instances of ResNetPara" ("Resources") and "Get network used
// for binding for target" ("Target").
class Ruk_CQNetwork : public Ruk_CRowList<Ruk_CQNetwork> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQNetwork)
    using Ruk_CRowList::Ruk_CRowList;

#define RUK_CQNETWORK_COLUMNS(COLUMN)                     \
    COLUMN(Long, m_RefNet, "[RefNet]")                    \
    COLUMN(Text, m_Name, "[Name]")                        \
    COLUMN(Bool, m_LocalNet, "[LocalNet]")                \
    COLUMN(Bool, m_DistributedNet, "[DistributedNet]", 1) \
    COLUMN(Bool, m_UsedForBinding, "[UsedForBinding]", 1)
    RUK_COLUMNS(RUK_CQNETWORK_COLUMNS, 1)
};

// "Connections and networks for a configuration" ("Configuration"): the
// connections of a configuration with the kind of their network.
class Ruk_CQConnectAndNetForConfig : public Ruk_CRowList<Ruk_CQConnectAndNetForConfig>,
                                     public Ruk_ConnectionColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQConnectAndNetForConfig)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

#define RUK_CQCONNECTANDNETFORCONFIG_COLUMNS(COLUMN)   \
    COLUMN(Long, m_RefNet, "[RefNet]")                 \
    COLUMN(Text, m_Name, "[Name]")                     \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]") \
    COLUMN(Text, m_Help, "[Help]")                     \
    COLUMN(Bool, m_LocalNet, "[LocalNet]")             \
    COLUMN(Bool, m_DistributedNet, "[DistributedNet]")
    RUK_COLUMN_MEMBERS(RUK_CQCONNECTANDNETFORCONFIG_COLUMNS)
};

// "Select a resource link" ("ResourceLink") with the names of the link's
// two resources and of their configurations.
class Ruk_CQResourceLinksAndNames : public Ruk_CRowList<Ruk_CQResourceLinksAndNames>,
                                    public Ruk_ResourceLinkColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQResourceLinksAndNames)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

#define RUK_CQRESOURCELINKSANDNAMES_COLUMNS(COLUMN)          \
    COLUMN(Text, m_StartResourceName, "[StartResourceName]") \
    COLUMN(Text, m_DestResourceName, "[DestResourceName]")   \
    COLUMN(Text, m_StartConfigName, "[StartConfigName]")     \
    COLUMN(Text, m_DestConfigName, "[DestConfigName]")
    RUK_COLUMN_MEMBERS(RUK_CQRESOURCELINKSANDNAMES_COLUMNS)
};
