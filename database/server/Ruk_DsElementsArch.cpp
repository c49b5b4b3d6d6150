// The upper levels of a project: configurations, resources with their
// properties, resource links, variable groups, the display order of rows
// and the name and order of structure types. Each write keeps the rest of
// the system informed (compile marks, modification dates, hooks, services
// module) and hands back the result of the name and number checks.
#include <exception>
#include <string>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/base/Ruk_CQueryParameter.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"
#include "platform/text/Text.h"

using ruk_ds::EndTransaction;
using ruk_ds::OnDatabase;
using ruk_ds::WriteOne;

namespace {

void Trim(std::string& text) { plat::text::TrimInPlace(text, plat::text::kWhiteSpace); }

}  // namespace

// ---------------------------------------------------------------------------
// Configurations

// A configuration row written through `write` (an add or an update of the
// record set); then the mark of the next build (when `markProject`), the
// name check, the hook and, when `tellServices`, the services module.
static int WriteConfiguration(Ruk_CDataServer& server, Ruk_CTConfiguration& row, int32_t& check,
                              std::string& checkText,
                              int (Ruk_CTConfiguration::*write)(dao::Database*, Ruk_CTConfiguration&),
                              const char* operation, bool markProject, bool tellServices) {
    Trim(row.m_Name);
    check = 0;
    checkText.clear();
    dao::Database* db = ruk_ds::OpenDatabase(server);
    if (!db) return 0;
    Ruk_CTConfiguration rs(db, &server);
    if (!(rs.*write)(db, row)) {
        Ruk_CDataServerInternal(server)._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO,
                                                           {ruk_ds::Qualified(operation)});
        return 0;
    }
    if (markProject) ruk_ds::MarkProject(server);
    check = server.DsCheckConfigName(row.m_RefProject, checkText);
    server.CallHookChangeConfig(0, row.m_RefConfiguration, row.m_Name);
    if (tellServices) Ruk_CDataServerInternal(server)._CallQeshUpdateResource(0);
    return 1;
}

int Ruk_CDataServer::DsAddConfiguration(Ruk_CTConfiguration& row, int32_t& check, std::string& checkText) {
    return WriteConfiguration(*this, row, check, checkText, &Ruk_CTConfiguration::AddConfiguration,
                              "DsAddConfiguration", true, false);
}

int Ruk_CDataServer::DsPutConfig(Ruk_CTConfiguration& row, int32_t& check, std::string& checkText, int markAll) {
    return WriteConfiguration(*this, row, check, checkText, &Ruk_CTConfiguration::PutConfiguration, "DsPutConfig",
                              markAll != 0, true);
}

int Ruk_CDataServer::DsDeleteConfiguration(int32_t configurationReference, int keepMainRecord) {
    std::string name;
    Internal()._GetConfigInfo(configurationReference, name);
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTConfiguration rs(db, this);
    Ruk_CQueryParameter qp = OnDatabase(db);
    const int result = Ruk_Cascade::DeleteConfiguration(rs, configurationReference, qp, keepMainRecord);
    Internal()._ManageIncCompile(2, "", "", "");
    if (result) CallHookChangeConfig(1, configurationReference, name);
    return result;
}

// ---------------------------------------------------------------------------
// Resources

// Writes the rows of the two instance lists for `resource`; 1 when all went.
static int WriteInstanceLists(Ruk_CDataServer& server, int32_t resource, Ruk_CObList* networkInstances,
                              Ruk_CObList* resourceInstances) {
    int result = 1;
    if (networkInstances) {
        for (auto* instance : networkInstances->OfType<Ruk_CTInstanceOfResNetPara>()) {
            instance->m_RefResource = resource;
            if (!server.DsAddOrPutInstanceOfResNetParameters(*instance)) result = 0;
        }
    }
    if (resourceInstances) {
        for (auto* instance : resourceInstances->OfType<Ruk_CTInstanceOfResParameters>()) {
            instance->m_RefResource = resource;
            if (!server.DsAddOrPutInstanceOfResPara(*instance)) result = 0;
        }
    }
    return result;
}

// The name and number checks of a resource row as the database holds it.
static int32_t CheckResourceRow(Ruk_CDataServer& server, Ruk_CTResource& row,
                                std::string& checkText) {
    int32_t check =
        server.DsCheckResourceNameOfARow(row.m_RefConfiguration, row.m_RefResource, checkText);
    if (check == 0) check = server.DsCheckResourceNumber(&row, checkText);
    return check;
}

// The frame of a resource write: the name is trimmed, `write` stores the
// rows in one transaction (1 when all went: they are kept, else none is),
// then the name and number checks run whatever it gave, and a kept write
// calls the hook, stamps the resource and tells the services. `forgetKey`:
// a failed add leaves the row without the key that names no row. After a
// write that went, the checks, the stamp and the names the services are
// told read the rows inside the write's own transaction, under its lock.
template <class Write>
static int WriteResource(Ruk_CDataServer& server, Ruk_CTResource& row, int32_t& check, std::string& checkText,
                         int32_t& configuration, bool forgetKey, Write write) {
    check = 0;
    checkText.clear();
    Trim(row.m_Name);
    Ruk_CDataServerInternal internal(server);
    int result = 0;
    bool checked = false;
    std::string servicesFolder;
    if (dao::Database* db = ruk_ds::OpenDatabase(server)) {
        dao::Transaction tx(*db);
        const int written = write(db);
        const int32_t number = row.m_ResourceNb;
        if (written == 1) {
            check = CheckResourceRow(server, row, checkText);
            checked = true;
            internal._StampResourceModifDate(row.m_RefResource);
            servicesFolder = internal._QeshResourceFolder(row.m_RefResource);
        }
        result = EndTransaction(tx, written);
        if (!result && checked) {
            // The commit failed: what was read inside it is gone with it.
            internal._ForgetResourceModifDate();
            row.m_ResourceNb = number;
            check = 0;
            checkText.clear();
            checked = false;
        }
        if (!result && forgetKey) row.m_RefResource = 0;
    }
    if (!checked) check = CheckResourceRow(server, row, checkText);
    configuration = row.m_RefConfiguration;
    if (result == 1) {
        server.CallHookChangeResource(0, row.m_RefResource, row.m_Name);
        internal._TellQeshResource(row.m_RefResource, servicesFolder);
    }
    return result;
}

int Ruk_CDataServer::DsAddResource(Ruk_CTResource& row, int32_t& check, std::string& checkText,
                                   int32_t& configuration, Ruk_CTResourceProperties* properties,
                                   Ruk_CObList* networkParameterInstances,
                                   Ruk_CObList* resourceParameterInstances) {
    // The resource and every row that belongs to it go in together.
    return WriteResource(*this, row, check, checkText, configuration, true, [&](dao::Database* db) {
        Ruk_CTResource rs(db, this);
        if (!rs.AddResource(db, row)) {
            Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {"Ruk_CDataServer::DsAddResource AddResource"});
            return 0;
        }
        Internal()._ManageIncCompile(2, "", "", "");
        const int32_t resource = row.m_RefResource;

        Ruk_CTResourceProperties defaults;
        Ruk_CTResourceProperties& props = properties ? *properties : defaults;
        props.m_RefResource = resource;
        Ruk_CTResourceProperties propertiesSet(db, this);
        if (!propertiesSet.AddResourceProperties(db, props)) {
            Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO,
                                          {"Ruk_CDataServer::DsAddResource AddResourceProperties"});
            return 0;
        }

        Ruk_CTResTGDNET network(db, this);
        Ruk_CTResTGDNET networkRow;
        networkRow.m_RefResource = resource;
        networkRow.m_RefNet = DsGetFirstLocalNetworkOfConfiguration(row.m_RefConfiguration);
        if (!network.AddOrPutResTGDNet(db, networkRow)) {
            Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {"Ruk_CDataServer::DsAddResource AddResTGDNet"});
            return 0;
        }

        Ruk_CObList configurations;
        DsGetAConfiguration(configurations, row.m_RefConfiguration);
        if (auto* conf = configurations.GetAt<Ruk_CTConfiguration>(0)) {
            if (!DsCreateInstanceOfResNetPara(conf->m_RefTarget, resource)) {
                Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD,
                                              {"Ruk_CDataServer::DsAddResource DsCreateInstanceOfResNetPara"});
                return 0;
            }
            if (!DsCreateInstanceOfResPara(conf->m_RefTarget, resource)) {
                Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD,
                                              {"Ruk_CDataServer::DsAddResource DsCreateInstanceOfResPara"});
                return 0;
            }
        }

        // The values the caller kept for the resource's parameters belong
        // to the resource as it now is.
        WriteInstanceLists(*this, resource, networkParameterInstances, resourceParameterInstances);
        return 1;
    });
}

int Ruk_CDataServer::DsPutResource(Ruk_CTResource& row, int32_t& check, std::string& checkText,
                                   int32_t& configuration, Ruk_CTResourceProperties* properties,
                                   Ruk_CObList* networkParameterInstances,
                                   Ruk_CObList* resourceParameterInstances, int markResource,
                                   int markAll) {
    return WriteResource(*this, row, check, checkText, configuration, false, [&](dao::Database* db) {
        Ruk_CTResource rs(db, this);
        if (!rs.PutResource(db, row)) {
            Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {"Ruk_CDataServer::DsPutResource"});
            return 0;
        }
        if (markAll)
            Internal()._ManageIncCompile(2, "", "", "");
        else if (markResource)
            Internal()._MarkResource(row.m_RefResource);
        if (properties) {
            properties->m_RefResource = row.m_RefResource;
            Ruk_CTResourceProperties propertiesSet(db, this);
            if (!propertiesSet.PutResourceProperties(db, *properties)) {
                Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO,
                                              {"Ruk_CDataServer::DsPutResource AddResourceProperties"});
                return 0;
            }
        }
        WriteInstanceLists(*this, row.m_RefResource, networkParameterInstances, resourceParameterInstances);
        return 1;
    });
}

int Ruk_CDataServer::DsDeleteResources(int32_t resourceReference, int keepMainRecord) {
    // A resource deleted on its own (not inside a larger delete) marks the
    // whole cascade, so that its variables get no new I/O placeholders.
    const bool raised = keepMainRecord == 0;
    if (raised) m_bDeletingResource = 1;
    std::string name;
    Internal()._GetResourceInfo(resourceReference, name);
    int result = 0;
    if (dao::Database* db = _IsOpen() ? GetDatabase() : nullptr) {
        Ruk_CTResource rs(db, this);
        Ruk_CQueryParameter qp = OnDatabase(db);
        result = Ruk_Cascade::DeleteResources(rs, resourceReference, qp, 0, keepMainRecord);
        Internal()._ManageIncCompile(2, "", "", "");
        if (result) {
            CallHookChangeResource(1, resourceReference, name);
            Internal()._CallQeshUpdateResource(resourceReference);
        }
    }
    if (raised) m_bDeletingResource = 0;
    return result;
}

int Ruk_CDataServer::DsPutResourceProperties(Ruk_CTResourceProperties& row) {
    if (!WriteOne(*this, row, &Ruk_CTResourceProperties::PutResourceProperties,
                  RUK_STR_IMPOSSIBLE_TO_GET_INFO, "DsPutResourceProperties"))
        return 0;
    DsUpdateResourceModifDate(row.m_RefResource);
    return 1;
}

// ---------------------------------------------------------------------------
// Resource links

namespace {

// Writes a resource link and stamps the resources at both of its ends.
int WriteResourceLink(Ruk_CDataServer& ds, Ruk_CTResourceLinks& row,
                      int (Ruk_CTResourceLinks::*write)(dao::Database*, Ruk_CTResourceLinks&),
                      const char* operation) {
    if (!WriteOne(ds, row, write, RUK_STR_IMPOSSIBLE_TO_GET_INFO, operation)) return 0;
    ds.DsUpdateResourceModifDate(row.m_RefStartResource);
    ds.DsUpdateResourceModifDate(row.m_RefDesResource);
    return 1;
}

}  // namespace

int Ruk_CDataServer::DsAddResourceLinks(Ruk_CTResourceLinks& row) {
    return WriteResourceLink(*this, row, &Ruk_CTResourceLinks::AddResourceLinks, "DsAddResourceLinks");
}

int Ruk_CDataServer::DsPutResourceLinks(Ruk_CTResourceLinks& row) {
    return WriteResourceLink(*this, row, &Ruk_CTResourceLinks::PutResourceLinks, "DsPutResourceLinks");
}

int Ruk_CDataServer::DsDeleteResourceLinks(int32_t resourceLink, int32_t startResource,
                                           int32_t destinationResource) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTResourceLinks rs(db, this);
    Ruk_CQueryParameter qp = OnDatabase(db);
    const int result = Ruk_Cascade::DeleteResourceLinks(rs, resourceLink, qp, 0, 0);
    Internal()._ManageIncCompile(2, "", "", "");
    if (result) {
        DsUpdateResourceModifDate(startResource);
        DsUpdateResourceModifDate(destinationResource);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Groups

// A group row written through `write` (an add or an update of the record
// set); `mark` marks the next build. Then the name check of the group and
// the stamp of its resource.
template <class Mark>
static int WriteGroup(Ruk_CDataServer& server, Ruk_CTGroup& row, int32_t& check, std::string& checkText,
                      int32_t& resource, int (Ruk_CTGroup::*write)(dao::Database*, Ruk_CTGroup&),
                      const char* operation, Mark mark) {
    check = 0;
    checkText.clear();
    resource = 0;
    dao::Database* db = ruk_ds::OpenDatabase(server);
    if (!db) return 0;
    Ruk_CTGroup rs(db, &server);
    if (!(rs.*write)(db, row)) {
        Ruk_CDataServerInternal(server)._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO,
                                                           {ruk_ds::Qualified(operation)});
        return 0;
    }
    mark();
    check = server.DsCheckGroupName(row.m_RefResource, checkText);
    resource = row.m_RefResource;
    server.DsUpdateResourceModifDate(row.m_RefResource);
    return 1;
}

int Ruk_CDataServer::DsAddGroups(Ruk_CTGroup& row, int32_t& check, std::string& checkText, int32_t& resource) {
    return WriteGroup(*this, row, check, checkText, resource, &Ruk_CTGroup::AddGroups, "DsAddGroups",
                      [&] { Internal()._MarkResource(row.m_RefResource); });
}

int Ruk_CDataServer::DsPutGroups(Ruk_CTGroup& row, int32_t& check, std::string& checkText, int32_t& resource) {
    return WriteGroup(*this, row, check, checkText, resource, &Ruk_CTGroup::PutGroups, "DsPutGroups",
                      [&] { ruk_ds::MarkProject(*this); });
}

int Ruk_CDataServer::DsDeleteGroup(int32_t group, int32_t resourceReference, int keepMainRecord) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTGroup rs(db, this);
    Ruk_CQueryParameter qp = OnDatabase(db);
    const int result = Ruk_Cascade::DeleteGroup(rs, group, qp, 0, keepMainRecord);
    Internal()._ManageIncCompile(2, "", "", "");
    if (result) DsUpdateResourceModifDate(resourceReference);
    return result;
}

// ---------------------------------------------------------------------------
// Order of rows

std::string Ruk_CDataServer::DsGetUpdateOrderRequest(const std::string& table, const std::string& keyColumn,
                                                     int32_t key, const std::string& orderColumn,
                                                     int32_t order) {
    std::string statement;
    return Ruk_IDataServerServices::DsGetUpdateOrderRequest(statement, table, keyColumn, key, orderColumn,
                                                            order);
}

int Ruk_CDataServer::DsUpdateOrder(const std::string& table, const std::string& keyColumn, int32_t key,
                                   const std::string& orderColumn, int32_t order) {
    if (key == 0) return 0;
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    try {
        db->Execute(DsGetUpdateOrderRequest(table, keyColumn, key, orderColumn, order));
    } catch (const std::exception& e) {
        constexpr size_t kMaxText = 4999;
        std::string text = e.what();
        if (text.size() > kMaxText) text.resize(kMaxText);
        Internal()._ShowMessage("Ruk_CDataServer::DsUpdateOrder:\n\n" + text);
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Structure types

int32_t Ruk_CDataServer::DsUpdateStructureName(Ruk_CNodeTree* node, std::string& checkText) {
    checkText.clear();
    dao::Database* db = node && _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTDefinitionType rs(db, this);
    int32_t type = node->m_lReference;
    if (!rs.ChangeNameStructure(db, type, node->m_strName, node->m_strComment)) return 0;
    node->m_lReference = type;
    Internal()._ManageIncCompile(2, "", "", "");
    DsRAZCRCOfType(type);
    DsInvalidateTypesAndFBsCRC();
    return DsCheckTypeName(checkText);
}

int Ruk_CDataServer::DsDeleteStructure(Ruk_CNodeTree* node) {
    dao::Database* db = node && _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTDefinitionType rs(db, this);
    Ruk_CQueryParameter qp = OnDatabase(db);
    const int result = Ruk_Cascade::DeleteDefinitionType(rs, node->m_lReference, qp, 0);
    DsRAZCRCOfType(node->m_lReference);
    DsInvalidateTypesAndFBsCRC();
    Internal()._ManageIncCompile(2, "", "", "");
    return result;
}

int Ruk_CDataServer::DsUpdateStructureOrder(Ruk_CNodeTree* node, int32_t order) {
    dao::Database* db = node && _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTDefinitionType rs(db, this);
    const int result = rs.ChangeOrderStructure(db, node->m_lReference, order);
    if (result) {
        DsRAZCRCOfType(node->m_lReference);
        DsInvalidateTypesAndFBsCRC();
    }
    return result;
}
