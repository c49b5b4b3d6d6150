// Parameter definitions (of network kinds, targets and I/O devices) and the
// parameter values of their users (workbench networks, connections,
// resources, data links, device instances), with the operations that give a
// new user one value per definition.
#include <memory>
#include <string>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/variables/Ruk_CQTable.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_ds::MarkProject;
using ruk_ds::Qualified;
using ruk_ds::WriteOne;
using ruk_ds::Read;
using ruk_ds::ReadQuery;

namespace {

// A named delete of the record-set layer (the rows of one owner or one
// definition); the whole project is marked whatever the outcome.
int DeleteNamed(Ruk_CDataServer& ds, int32_t reference,
                int (*erase)(Ruk_CGrid&, int32_t, Ruk_CQueryParameter&, int)) {
    // Checked first because the record set and the query parameter below both need an open
    // database. A closed one gives 0 without marking the project.
    if (!ds._IsOpen()) return 0;
    // The record set only carries the call: `erase` takes the general Ruk_CGrid, so the same
    // Ruk_CTNetwork object serves the deletes of each parameter table used here.
    Ruk_CTNetwork rs(ds.GetDatabase(), &ds);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = ds.GetDatabase();
    const int result = erase(rs, reference, qp, 0);
    MarkProject(ds);
    return result;
}

// The key of the last definition named `name` (case-blind) among the
// owner's definitions read by `list`.
template <class T>
int FindDefinition(Ruk_CDataServer& ds, int (Ruk_CDataServer::*list)(Ruk_CObList&, int32_t),
                   int32_t owner, const std::string& name, int32_t T::*key, int32_t& definition) {
    // Reset before the read, so a failed read or an unknown name leaves 0 and not a key from an
    // earlier search.
    definition = 0;
    Ruk_CObList rows;
    if (!(ds.*list)(rows, owner)) return 0;
    // The loop does not stop at a match. If "Speed" has key 4 and "SPEED" has key 9 and they come
    // in that order, the result is 9.
    for (const auto* row : rows.OfType<T>())
        if (ruk_ds::NamesEqualNoCase(row->m_Name, name)) definition = row->*key;
    // 1 only says that the definitions were read. The caller must test `definition` for 0 to learn
    // whether the name exists.
    return 1;
}

}  // namespace

// --- network parameters -------------------------------------------------------------------

int Ruk_CDataServer::DsGetNetworkParameters(Ruk_CObList& list, int32_t network) {
    return ReadQuery<Ruk_CTNetParameters>(*this, list, "Get network parameters", "Network", network);
}

// DsAddOrUpdateZamNetwork creates its values from this query and DsIsNetParaExisting searches it,
// not the shorter DsGetNetworkParameters. A definition missing here gets no value and is not found
// by name.
int Ruk_CDataServer::DsGetAllNetworkParameters(Ruk_CObList& list, int32_t network) {
    return ReadQuery<Ruk_CTNetParameters>(*this, list, "Get all network parameters", "Network", network);
}

int Ruk_CDataServer::DsGetNetParametersInfos(Ruk_CObList& list, int32_t definition) {
    return ReadQuery<Ruk_CTNetParameters>(*this, list, "Select a Net Parameter", "Parameters", definition);
}

// Finds the values from the side of their owner, a drawn network. The method below finds them from
// the side of the definition.
int Ruk_CDataServer::DsGetInstanceOfNetParameters(Ruk_CObList& list, int32_t zamNetwork) {
    return ReadQuery<Ruk_CTInstanceOfNetParameters>(*this, list, "Get instance of net parameters",
                                                    "ZamNetwork", zamNetwork);
}

int Ruk_CDataServer::DsGetInstanceOfNetParametersForAParam(Ruk_CObList& list, int32_t definition) {
    return ReadQuery<Ruk_CTInstanceOfNetParameters>(
        *this, list, "Get instances of Net parameter for a parameter", "Parameters", definition);
}

int Ruk_CDataServer::DsAddInstanceOfNetParameter(Ruk_CTInstanceOfNetParameters& row) {
    return WriteOne(*this, row, &Ruk_CTInstanceOfNetParameters::AddInstanceOfNetParameter,
                    RUK_STR_IMPOSSIBLE_TO_GET_INFO, "DsAddInstanceOfNetParameter");
}

// DsAddOrUpdateZamNetwork calls this for each default and drops the whole network when it answers
// 0.
int Ruk_CDataServer::DsAddOrPutInstanceOfNetParameter(Ruk_CTInstanceOfNetParameters& row) {
    return WriteOne(*this, row, &Ruk_CTInstanceOfNetParameters::AddOrPutInstanceOfNetParameter,
                    RUK_STR_IMPOSSIBLE_TO_ADD, "DsAddOrPutInstanceOfNetParameter");
}

// The argument is the owner's key, so all values of that drawn network are meant, not a single
// value. DsAddOrUpdateZamNetwork calls it before it writes fresh defaults.
int Ruk_CDataServer::DsDeleteInstanceOfNetParameter(int32_t zamNetwork) {
    return DeleteNamed(*this, zamNetwork, &Ruk_Cascade::DeleteInstanceOfNetParameter);
}

int Ruk_CDataServer::DsAddOrPutNetPara(Ruk_CTNetParameters& row) {
    return WriteOne(*this, row, &Ruk_CTNetParameters::AddOrPutNetPara, RUK_STR_IMPOSSIBLE_TO_ADD,
                    "DsAddOrPutNetPara");
}

// The list method and the key member passed here must belong to the same definition type. A result
// of 1 with `definition` 0 means the name is free for this network kind.
int Ruk_CDataServer::DsIsNetParaExisting(const std::string& name, int32_t network, int32_t& definition) {
    return FindDefinition(*this, &Ruk_CDataServer::DsGetAllNetworkParameters, network, name,
                          &Ruk_CTNetParameters::m_RefNetParameters, definition);
}

// --- connection parameters ----------------------------------------------------------------

int Ruk_CDataServer::DsGetConnectionParameters(Ruk_CObList& list, int32_t network) {
    return ReadQuery<Ruk_CTConnectPara>(*this, list, "Get connection parameters", "Network", network);
}

// The source for new values in DsCreateInstanceOfConnectPara and for the search by name, so both
// see the same set of definitions.
int Ruk_CDataServer::DsGetAllConnectionParameters(Ruk_CObList& list, int32_t network) {
    return ReadQuery<Ruk_CTConnectPara>(*this, list, "Get all connection parameters", "Network", network);
}

// Reads the table itself, without a network filter, so definitions of different kinds come mixed
// in one list.
int Ruk_CDataServer::DsGetAllConnectParam(Ruk_CObList& list) {
    return Read<Ruk_CTConnectPara>(*this, list, "ConnectPara", RUK_SOURCE_TABLE);
}

int Ruk_CDataServer::DsGetConnectParaInfos(Ruk_CObList& list, int32_t definition) {
    return ReadQuery<Ruk_CTConnectPara>(*this, list, "Select a ConnectPara", "Parameters", definition);
}

// `connection` is the key of the owner. DsGetInstanceOfConnectParametersForAParam takes the key of
// a definition instead and returns the same type of row.
int Ruk_CDataServer::DsGetInstanceOfConnectPara(Ruk_CObList& list, int32_t connection) {
    return ReadQuery<Ruk_CTInstanceOfConnectPara>(*this, list, "Get instance of ConnectPara", "Connection",
                                                  connection);
}

int Ruk_CDataServer::DsGetAllInstanceOfConnectPara(Ruk_CObList& list) {
    return Read<Ruk_CTInstanceOfConnectPara>(*this, list, "Instance of ConnectPara", RUK_SOURCE_TABLE);
}

int Ruk_CDataServer::DsGetInstanceOfConnectParametersForAParam(Ruk_CObList& list, int32_t definition) {
    return ReadQuery<Ruk_CTInstanceOfConnectPara>(
        *this, list, "Get instances of Connect parameter for a parameter", "Parameters", definition);
}

// Used for connections that hold no values yet. DsAddOrUpdateConnections deletes the old values of
// an existing connection before this is reached.
int Ruk_CDataServer::DsAddInstanceOfConnectPara(Ruk_CTInstanceOfConnectPara& row) {
    return WriteOne(*this, row, &Ruk_CTInstanceOfConnectPara::AddInstanceOfConnectPara,
                    RUK_STR_IMPOSSIBLE_TO_GET_INFO, "DsAddInstanceOfConnectPara");
}

int Ruk_CDataServer::DsAddOrPutInstanceOfConnectPara(Ruk_CTInstanceOfConnectPara& row) {
    return WriteOne(*this, row, &Ruk_CTInstanceOfConnectPara::AddOrPutInstanceOfConnectPara,
                    RUK_STR_IMPOSSIBLE_TO_ADD, "DsAddOrPutInstanceOfConnectPara");
}

// The result matters to DsAddOrUpdateConnections: on 0 it creates no new values and takes the
// connection back.
int Ruk_CDataServer::DsDeleteInstanceOfConnectPara(int32_t connection) {
    return DeleteNamed(*this, connection, &Ruk_Cascade::DeleteInstanceOfConnectPara);
}

int Ruk_CDataServer::DsAddOrPutConnectPara(Ruk_CTConnectPara& row) {
    return WriteOne(*this, row, &Ruk_CTConnectPara::AddOrPutConnectPara, RUK_STR_IMPOSSIBLE_TO_ADD,
                    "DsAddOrPutConnectPara");
}

// Names are compared without regard to case and only within one network kind, so two kinds may
// each have a parameter of the same name.
int Ruk_CDataServer::DsIsConnectParaExisting(const std::string& name, int32_t network,
                                             int32_t& definition) {
    return FindDefinition(*this, &Ruk_CDataServer::DsGetAllConnectionParameters, network, name,
                          &Ruk_CTConnectPara::m_RefConnectPara, definition);
}

// --- connection parameters kept for a resource ---------------------------------------------

int Ruk_CDataServer::DsGetInstanceOfConnectParaForResource(Ruk_CObList& list, int32_t resource) {
    // These rows belong to a resource, not to a connection, and have their own row type. The
    // deletes and reads by connection above do not use it.
    return ReadQuery<Ruk_CTInstanceOfConnectParaForResource>(
        *this, list, "Get instance of ConnectPara for a resource", "Resources", resource);
}

int Ruk_CDataServer::DsAddInstanceOfConnectParaForResource(Ruk_CTInstanceOfConnectParaForResource& row) {
    if (!WriteOne(*this, row, &Ruk_CTInstanceOfConnectParaForResource::AddInstanceOfConnectParaForRes,
                  RUK_STR_IMPOSSIBLE_TO_GET_INFO, "DsAddInstanceOfConnectParaForResource"))
        return 0;
    // Reached only after a successful write, so a refused value does not make the resource look
    // changed.
    DsUpdateResourceModifDate(row.m_RefResource);
    return 1;
}

// Deletes by resource, so all values of this type kept for it are meant. Unlike the add above, it
// does not touch the modification date itself.
int Ruk_CDataServer::DsDeleteInstanceOfConnectParaForResource(int32_t resource) {
    return DeleteNamed(*this, resource, &Ruk_Cascade::DeleteInstanceOfConnectParaForResource);
}

// --- resource-network parameters -------------------------------------------------------------

int Ruk_CDataServer::DsGetResNetParameters(Ruk_CObList& list, int32_t network) {
    return ReadQuery<Ruk_CTResNetParameters>(*this, list, "Get ResNet parameters", "Network", network);
}

// Both ways of creating resource values for a network, for one kind or for each kind of a target,
// read their definitions here.
int Ruk_CDataServer::DsGetAllResNetParameters(Ruk_CObList& list, int32_t network) {
    return ReadQuery<Ruk_CTResNetParameters>(*this, list, "Get all ResNet parameters", "Network", network);
}

int Ruk_CDataServer::DsGetResNetParaInfos(Ruk_CObList& list, int32_t definition) {
    return ReadQuery<Ruk_CTResNetParameters>(*this, list, "Select a ResNetPara", "Parameters", definition);
}

int Ruk_CDataServer::DsGetInstanceOfResNetPara(Ruk_CObList& list, int32_t resource) {
    return ReadQuery<Ruk_CTInstanceOfResNetPara>(*this, list, "Get instance of ResNetPara", "Resources",
                                                 resource);
}

int Ruk_CDataServer::DsGetInstanceOfResNetParametersForAParam(Ruk_CObList& list, int32_t definition) {
    return ReadQuery<Ruk_CTInstanceOfResNetPara>(
        *this, list, "Get instances of ResNet parameter for a parameter", "Parameters", definition);
}

// Goes through the usual marking of WriteOne and leaves the modification date alone, in contrast
// to DsAddOrPutInstanceOfResNetParameters below.
int Ruk_CDataServer::DsAddInstanceOfResNetPara(Ruk_CTInstanceOfResNetPara& row) {
    return WriteOne(*this, row, &Ruk_CTInstanceOfResNetPara::AddInstanceOfResNetPara,
                    RUK_STR_IMPOSSIBLE_TO_GET_INFO, "DsAddInstanceOfResNetPara");
}

int Ruk_CDataServer::DsAddOrPutInstanceOfResNetParameters(Ruk_CTInstanceOfResNetPara& row) {
    // Only the resource concerned is marked.
    if (!WriteOne(*this, row, &Ruk_CTInstanceOfResNetPara::AddOrPutInstanceOfResNetPara,
                  RUK_STR_IMPOSSIBLE_TO_ADD, "DsAddOrPutInstanceOfResNetParameters", false))
        return 0;
    // Stands in for the marking that the `false` above switched off. Without this line the change
    // would be stored but the resource would not be marked for it.
    Internal()._MarkResource(row.m_RefResource);
    DsUpdateResourceModifDate(row.m_RefResource);
    return 1;
}

// Removes the values of the resource for whatever network kinds they came from, because the only
// key passed on is the resource.
int Ruk_CDataServer::DsDeleteInstanceOfResNetPara(int32_t resource) {
    return DeleteNamed(*this, resource, &Ruk_Cascade::DeleteInstanceOfResNetPara);
}

int Ruk_CDataServer::DsAddOrPutResNetPara(Ruk_CTResNetParameters& row) {
    return WriteOne(*this, row, &Ruk_CTResNetParameters::AddOrPutResNetPara, RUK_STR_IMPOSSIBLE_TO_ADD,
                    "DsAddOrPutResNetPara");
}

// `definition` is the key of the definition, not of a value, and is 0 when this network kind has
// no parameter of that name.
int Ruk_CDataServer::DsIsResNetParaExisting(const std::string& name, int32_t network,
                                            int32_t& definition) {
    return FindDefinition(*this, &Ruk_CDataServer::DsGetAllResNetParameters, network, name,
                          &Ruk_CTResNetParameters::m_RefResNetPara, definition);
}

// Goes from the values a resource holds back to the network kinds. This need not match the kinds
// its target offers, which DsGetNetworkForTarget lists.
int Ruk_CDataServer::DsGetNetworksOfInstancesOfResNetPara(Ruk_CObList& list, int32_t resource) {
    return ReadQuery<Ruk_CQNetwork>(*this, list, "Networks of instances of ResNetPara", "Resources",
                                    resource);
}

// --- variable-network parameters -------------------------------------------------------------

int Ruk_CDataServer::DsGetVarNetParameters(Ruk_CObList& list, int32_t network) {
    return ReadQuery<Ruk_CTVarNetParameters>(*this, list, "Get VarNet parameters", "Network", network);
}

// The overload without a network reads the whole table; the one above filters by network kind.
// Leaving out the argument therefore compiles and returns more rows.
int Ruk_CDataServer::DsGetVarNetParameters(Ruk_CObList& list) {
    return Read<Ruk_CTVarNetParameters>(*this, list, "VarNetPara", RUK_SOURCE_TABLE);
}

// DsCreateInstanceOfVarNetPara gives a new data link one value for each row returned here.
int Ruk_CDataServer::DsGetAllVarNetParameters(Ruk_CObList& list, int32_t network) {
    return ReadQuery<Ruk_CTVarNetParameters>(*this, list, "Get all VarNet parameters", "Network", network);
}

int Ruk_CDataServer::DsGetVarNetParaInfos(Ruk_CObList& list, int32_t definition) {
    return ReadQuery<Ruk_CTVarNetParameters>(*this, list, "Select a VarNetPara", "Parameters", definition);
}

// The owner of these values is a data link. Its network kind is not part of the question, so the
// values come back whatever kind they were made for.
int Ruk_CDataServer::DsGetInstanceOfVarNetPara(Ruk_CObList& list, int32_t dataLink) {
    return ReadQuery<Ruk_CTInstanceOfVarNetPara>(*this, list, "Get instance of VarNetPara", "DataLink",
                                                 dataLink);
}

int Ruk_CDataServer::DsGetInstanceOfVarNetParametersForAParam(Ruk_CObList& list, int32_t definition) {
    return ReadQuery<Ruk_CTInstanceOfVarNetPara>(
        *this, list, "Get instances of VarNet parameter for a parameter", "Parameters", definition);
}

int Ruk_CDataServer::DsAddInstanceOfVarNetPara(Ruk_CTInstanceOfVarNetPara& row) {
    return WriteOne(*this, row, &Ruk_CTInstanceOfVarNetPara::AddInstanceOfVarNetPara,
                    RUK_STR_IMPOSSIBLE_TO_GET_INFO, "DsAddInstanceOfVarNetPara");
}

// Reports a failure as "impossible to add", whereas the plain add above uses the "impossible to
// get info" text. Both answer 0.
int Ruk_CDataServer::DsAddOrPutInstanceOfVarNetPara(Ruk_CTInstanceOfVarNetPara& row) {
    return WriteOne(*this, row, &Ruk_CTInstanceOfVarNetPara::AddOrPutInstanceOfVarNetPara,
                    RUK_STR_IMPOSSIBLE_TO_ADD, "DsAddOrPutInstanceOfVarNetPara");
}

// Takes the key of the data link. Passing the key of a definition would compile and remove the
// values of an unrelated link.
int Ruk_CDataServer::DsDeleteInstanceOfVarNetPara(int32_t dataLink) {
    return DeleteNamed(*this, dataLink, &Ruk_Cascade::DeleteInstanceOfVarNetPara);
}

int Ruk_CDataServer::DsAddOrPutVarNetPara(Ruk_CTVarNetParameters& row) {
    return WriteOne(*this, row, &Ruk_CTVarNetParameters::AddOrPutVarNetPara, RUK_STR_IMPOSSIBLE_TO_ADD,
                    "DsAddOrPutVarNetPara");
}

// Searches within one network kind, ignoring case, with the rules of FindDefinition: the last
// match wins and 0 means not found.
int Ruk_CDataServer::DsIsVarNetParaExisting(const std::string& name, int32_t network,
                                            int32_t& definition) {
    return FindDefinition(*this, &Ruk_CDataServer::DsGetAllVarNetParameters, network, name,
                          &Ruk_CTVarNetParameters::m_RefVarNetPara, definition);
}

// --- resource parameters ----------------------------------------------------------------------

int Ruk_CDataServer::DsGetResParameters(Ruk_CObList& list, int32_t target) {
    return ReadQuery<Ruk_CTResParameters>(*this, list, "Get no hidden Res Parameters", "Target", target);
}

// The full set, used for creating values, for the search by name and for DsUpdateResPara. The
// method above asks the query that leaves hidden parameters out.
int Ruk_CDataServer::DsGetAllResParameters(Ruk_CObList& list, int32_t target) {
    return ReadQuery<Ruk_CTResParameters>(*this, list, "Get Res parameters", "Target", target);
}

int Ruk_CDataServer::DsGetResParametersInfos(Ruk_CObList& list, int32_t definition) {
    return ReadQuery<Ruk_CTResParameters>(*this, list, "Select a ResPara", "Parameters", definition);
}

int Ruk_CDataServer::DsGetInstanceOfResParametersForAResource(Ruk_CObList& list, int32_t resource) {
    return ReadQuery<Ruk_CTInstanceOfResParameters>(*this, list, "Get instance of ResPara", "Resources",
                                                    resource);
}

int Ruk_CDataServer::DsGetInstanceOfResParametersForAParam(Ruk_CObList& list, int32_t definition) {
    return ReadQuery<Ruk_CTInstanceOfResParameters>(*this, list, "Get instance for a ResPara", "Parameters",
                                                    definition);
}

// Used both for a new resource and when DsUpdateResPara starts the values again after a change of
// format.
int Ruk_CDataServer::DsAddOrPutInstanceOfResPara(Ruk_CTInstanceOfResParameters& row) {
    return WriteOne(*this, row, &Ruk_CTInstanceOfResParameters::AddOrPutInstanceOfResPara,
                    RUK_STR_IMPOSSIBLE_TO_ADD, "DsAddOrPutInstanceOfResPara");
}

// Deletes by definition, not by owner: the value of each resource for this one parameter goes,
// while the other parameters of those resources stay.
int Ruk_CDataServer::DsDeleteInstanceOfResParaForPara(int32_t definition) {
    return DeleteNamed(*this, definition, &Ruk_Cascade::DeleteInstanceOfResParaForPara);
}

int Ruk_CDataServer::DsAddOrPutResPara(Ruk_CTResParameters& row) {
    return WriteOne(*this, row, &Ruk_CTResParameters::AddOrPutResPara, RUK_STR_IMPOSSIBLE_TO_ADD,
                    "DsAddOrPutResPara");
}

// Resource parameters belong to a target, so `target` takes the place that the network kind has in
// the other searches.
int Ruk_CDataServer::DsIsResParaExisting(const std::string& name, int32_t target, int32_t& definition) {
    return FindDefinition(*this, &Ruk_CDataServer::DsGetAllResParameters, target, name,
                          &Ruk_CTResParameters::m_RefPara, definition);
}

// Brings the definitions of `searchedTarget` with the same name in line with `definition` and
// assigns them to `writtenTarget`, or adds `definition` when there is none. The existing rows keep
// their keys, so values that refer to them stay attached.
int Ruk_CDataServer::DsUpdateResPara(int32_t searchedTarget, int32_t writtenTarget,
                                     Ruk_CTResParameters& definition) {
    Ruk_CObList rows;
    // Read before the transaction opens, so a failed read has nothing to take back.
    if (!DsGetAllResParameters(rows, searchedTarget)) return 0;
    dao::Transaction transaction(*GetDatabase());
    bool found = false;
    for (auto* row : rows.OfType<Ruk_CTResParameters>()) {
        // An exact comparison, unlike the case-blind DsIsResParaExisting: "Stack" and "stack" are
        // different parameters here, and the second would be added as new.
        if (row->m_Name != definition.m_Name) continue;
        found = true;
        // Must be tested before the row takes over the new format below. If only the default
        // changes, say from 10 to 20, resources keep the values they hold; if the format changes
        // too, they are all set to 20.
        if (row->m_RefFormat != definition.m_RefFormat) {
            // The values held in the old format no longer fit: every resource
            // of the target starts again from the new default.
            DsDeleteInstanceOfResParaForPara(row->m_RefPara);
            Ruk_CObList resources;
            if (!ReadQuery<Ruk_CTResource>(*this, resources, "Get resources for target", "Target",
                                           writtenTarget)) {
                transaction.Rollback();
                return 0;
            }
            for (const auto* resource : resources.OfType<Ruk_CTResource>()) {
                Ruk_CTInstanceOfResParameters value;
                // The value refers to the existing row's key, because `definition` describes the
                // new content and its own key need not be that of the stored row.
                value.m_RefResource = resource->m_RefResource;
                value.m_RefPara = row->m_RefPara;
                value.m_Value = definition.m_Default;
                if (!DsAddOrPutInstanceOfResPara(value)) {
                    transaction.Rollback();
                    return 0;
                }
            }
        }
        // The key and the name are left alone. The name already matches, and the key is what makes
        // this an update of the stored row.
        row->m_RefTarget = writtenTarget;
        row->m_Number = definition.m_Number;
        row->m_RefFormat = definition.m_RefFormat;
        row->m_Default = definition.m_Default;
        row->m_RefAccess = definition.m_RefAccess;
        row->m_SingleTextLine = definition.m_SingleTextLine;
        if (!DsAddOrPutResPara(*row)) {
            transaction.Rollback();
            return 0;
        }
    }
    if (!found) {
        // No row had that name, so `definition` itself is written. Its key is remembered because
        // the write may fill it in, and after a rollback that key would point to nothing.
        const int32_t keyBefore = definition.m_RefPara;
        if (!DsAddOrPutResPara(definition)) {
            transaction.Rollback();
            definition.m_RefPara = keyBefore;
            return 0;
        }
    }
    transaction.Commit();
    return 1;
}

// --- OEM parameters ------------------------------------------------------------------------------

int Ruk_CDataServer::DsGetOemParameters(Ruk_CObList& list, int32_t device) {
    return ReadQuery<Ruk_CTOemParameters>(*this, list, "Get Oem parameters", "Device", device);
}

// Read by DsCreateInstanceOfOemParameters for the device and again for the device of each member,
// and searched by DsIsOemParaExisting.
int Ruk_CDataServer::DsGetAllOemParametersForADevice(Ruk_CObList& list, int32_t device) {
    return ReadQuery<Ruk_CTOemParameters>(*this, list, "Get all Oem parameters for a device", "Device",
                                          device);
}

int Ruk_CDataServer::DsGetOemParametersInfos(Ruk_CObList& list, int32_t definition) {
    return ReadQuery<Ruk_CTOemParameters>(*this, list, "Select an Oem parameter", "Parameters", definition);
}

// Takes the key of a device instance, while the definitions above are read by the key of the
// device. Instances of the same device share definitions but hold their own values.
int Ruk_CDataServer::DsGetInstanceOfOemParameters(Ruk_CObList& list, int32_t deviceInstance) {
    return ReadQuery<Ruk_CTInstanceOfOemParameters>(*this, list, "Get instance of Oem parameters", "Instance",
                                                    deviceInstance);
}

int Ruk_CDataServer::DsGetInstanceOfOemParametersForAParam(Ruk_CObList& list, int32_t definition) {
    return ReadQuery<Ruk_CTInstanceOfOemParameters>(
        *this, list, "Get instances of Oem parameter for a parameter", "Parameters", definition);
}

// Called once per definition by DsCreateInstanceOfOemParameters, which gives up the whole creation
// when one call answers 0.
int Ruk_CDataServer::DsAddInstanceOfOemParameters(Ruk_CTInstanceOfOemParameters& row) {
    return WriteOne(*this, row, &Ruk_CTInstanceOfOemParameters::AddInstanceOfOemParameter,
                    RUK_STR_IMPOSSIBLE_TO_GET_INFO, "DsAddInstanceOfOemParameters");
}

int Ruk_CDataServer::DsAddOrPutInstanceOfOemParameters(Ruk_CTInstanceOfOemParameters& row) {
    return WriteOne(*this, row, &Ruk_CTInstanceOfOemParameters::AddOrPutInstanceOfOemParameter,
                    RUK_STR_IMPOSSIBLE_TO_ADD, "DsAddOrPutInstanceOfOemParameters");
}

// Only the given instance is named to the cascade. For a complex device, note that its members
// hold values under their own instance keys.
int Ruk_CDataServer::DsDeleteInstanceOfOemParameters(int32_t deviceInstance) {
    return DeleteNamed(*this, deviceInstance, &Ruk_Cascade::DeleteInstanceOfOemParameters);
}

int Ruk_CDataServer::DsAddOrPutOemParameter(Ruk_CTOemParameters& row) {
    return WriteOne(*this, row, &Ruk_CTOemParameters::AddOrPutOemParameter, RUK_STR_IMPOSSIBLE_TO_ADD,
                    "DsAddOrPutOemParameter");
}

// The owner is the I/O device, so the same parameter name may occur on different devices without
// clashing.
int Ruk_CDataServer::DsIsOemParaExisting(const std::string& name, int32_t device, int32_t& definition) {
    return FindDefinition(*this, &Ruk_CDataServer::DsGetAllOemParametersForADevice, device, name,
                          &Ruk_CTOemParameters::m_RefOemParameter, definition);
}

// Takes the key of a definition and removes the definition itself through its own cascade, whereas
// the delete above is for values of one instance.
int Ruk_CDataServer::DsDeleteAnOEMParameter(int32_t definition) {
    return DeleteNamed(*this, definition, &Ruk_Cascade::DeleteAnOEMParameter);
}

// --- network kinds, look-ups ---------------------------------------------------------------------

int Ruk_CDataServer::DsDeleteParametersForNetworkTables(int32_t network) {
    if (!_IsOpen()) return 0;
    // The four deletes belong together: the definitions of a network kind go from all four tables
    // or from none.
    dao::Transaction transaction(*GetDatabase());
    Ruk_CTNetwork rs(GetDatabase(), this);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = GetDatabase();
    bool ok = Ruk_Cascade::DeleteNetworkParameters(rs, network, qp, 0) != 0;
    // The call stands before `&& ok`, so it runs even when an earlier delete failed. Written the
    // other way round, the first failure would skip the rest. With results 1, 0, 1, 1, all four
    // run and `ok` ends false.
    ok = Ruk_Cascade::DeleteResNetParameters(rs, network, qp, 0) != 0 && ok;
    ok = Ruk_Cascade::DeleteVarNetParameters(rs, network, qp, 0) != 0 && ok;
    ok = Ruk_Cascade::DeleteConnectParameters(rs, network, qp, 0) != 0 && ok;
    if (ok)
        transaction.Commit();
    else
        transaction.Rollback();
    // The project is marked after a rollback too, as DeleteNamed does for the single deletes.
    MarkProject(*this);
    return 0;
}

int Ruk_CDataServer::DsGetFormat(Ruk_CObList& list) {
    // Reads pairs of name and key through the general table record set. The column names are
    // passed as text, and the result is handed on without a message from here.
    if (!_IsOpen()) return 0;
    Ruk_CQTable rs(GetDatabase(), this);
    return rs.GetInfoFromSource(&list, "Name", "RefFormat", "Format", RUK_SOURCE_TABLE);
}

// Same reading as DsGetFormat on another table; only the key column and the table name differ.
int Ruk_CDataServer::DsGetAccess(Ruk_CObList& list) {
    if (!_IsOpen()) return 0;
    Ruk_CQTable rs(GetDatabase(), this);
    return rs.GetInfoFromSource(&list, "Name", "RefAccess", "Access", RUK_SOURCE_TABLE);
}

// --- values for a new user -----------------------------------------------------------------------
//
// Each creation writes one value per definition, holding its default, in one
// transaction: when a value cannot be written nothing is kept and the
// result is 0 (the write has shown why). Going on past the failed value
// would leave the user holding some of its values and not the others, and
// the compilers would read the missing one as never set; stopping lets the
// callers take the new resource, connection or data link back with its
// values, so the project is as it was and the user can try again. A list
// that cannot be read still only turns the result to 0.

int Ruk_CDataServer::DsCreateInstanceOfConnectPara(int32_t connection, int32_t network) {
    Ruk_CObList definitions;
    // A failed read leaves before the transaction starts. A kind without connection parameters is
    // not a failure: the loop does nothing and the answer is 1.
    if (!DsGetAllConnectionParameters(definitions, network)) return 0;
    dao::Transaction transaction(*GetDatabase());
    for (const auto* definition : definitions.OfType<Ruk_CTConnectPara>()) {
        Ruk_CTInstanceOfConnectPara value;
        value.m_RefConnection = connection;
        value.m_RefConnectPara = definition->m_RefConnectPara;
        value.m_Value = definition->m_Default;
        // Leaving without Commit drops the values already added: if the third of five fails, the
        // first two are not kept either. DsAddOrUpdateConnections then also takes the connection
        // back.
        if (!DsAddInstanceOfConnectPara(value)) return 0;
    }
    transaction.Commit();
    return 1;
}

// Works as for connections, with a data link as owner. It does not look for values the link
// already holds, so it is meant for a link that has none.
int Ruk_CDataServer::DsCreateInstanceOfVarNetPara(int32_t dataLink, int32_t network) {
    Ruk_CObList definitions;
    if (!DsGetAllVarNetParameters(definitions, network)) return 0;
    dao::Transaction transaction(*GetDatabase());
    for (const auto* definition : definitions.OfType<Ruk_CTVarNetParameters>()) {
        Ruk_CTInstanceOfVarNetPara value;
        value.m_RefDataLink = dataLink;
        value.m_RefVarNetPara = definition->m_RefVarNetPara;
        value.m_Value = definition->m_Default;
        if (!DsAddInstanceOfVarNetPara(value)) return 0;
    }
    transaction.Commit();
    return 1;
}

// Creates the values of one network kind for one resource. The order of the arguments is network,
// then resource; both are int32_t, so swapping them compiles.
int Ruk_CDataServer::DsCreateInstanceOfResNetParaForNetAndRes(int32_t network, int32_t resource) {
    Ruk_CObList definitions;
    if (!DsGetAllResNetParameters(definitions, network)) return 0;
    dao::Transaction transaction(*GetDatabase());
    for (const auto* definition : definitions.OfType<Ruk_CTResNetParameters>()) {
        Ruk_CTInstanceOfResNetPara value;
        value.m_RefResource = resource;
        value.m_RefResNetPara = definition->m_RefResNetPara;
        value.m_Value = definition->m_Default;
        if (!DsAddInstanceOfResNetPara(value)) return 0;
    }
    transaction.Commit();
    return 1;
}

// Creates the values of a resource for each network kind its target offers, all in one
// transaction.
int Ruk_CDataServer::DsCreateInstanceOfResNetPara(int32_t target, int32_t resource) {
    Ruk_CObList networks;
    if (!DsGetNetworkForTarget(networks, target)) return 0;
    dao::Transaction transaction(*GetDatabase());
    int result = 1;
    for (const auto* network : networks.OfType<Ruk_CQNetwork>()) {
        // A network whose definitions cannot be read is passed over; the
        // others are still done.
        Ruk_CObList definitions;
        if (!DsGetAllResNetParameters(definitions, network->m_RefNet)) {
            // The result drops to 0, yet the values of the other networks are still committed.
            // With kinds 3, 4 and 5 and the definitions of 4 unreadable, the values for 3 and 5
            // are kept and the answer is 0.
            result = 0;
            continue;
        }
        for (const auto* definition : definitions.OfType<Ruk_CTResNetParameters>()) {
            Ruk_CTInstanceOfResNetPara value;
            value.m_RefResource = resource;
            value.m_RefResNetPara = definition->m_RefResNetPara;
            value.m_Value = definition->m_Default;
            // A failed write is treated more strictly than a failed read: it also drops the values
            // already added for earlier networks, because they share the transaction.
            if (!DsAddInstanceOfResNetPara(value)) return 0;
        }
    }
    transaction.Commit();
    return result;
}

// Resource parameters hang on the target directly, so no list of networks is needed. A target
// without definitions gives 1 and no values.
int Ruk_CDataServer::DsCreateInstanceOfResPara(int32_t target, int32_t resource) {
    Ruk_CObList definitions;
    if (!DsGetAllResParameters(definitions, target)) return 0;
    dao::Transaction transaction(*GetDatabase());
    for (const auto* definition : definitions.OfType<Ruk_CTResParameters>()) {
        Ruk_CTInstanceOfResParameters value;
        value.m_RefResource = resource;
        value.m_RefPara = definition->m_RefPara;
        value.m_Value = definition->m_Default;
        if (!DsAddOrPutInstanceOfResPara(value)) return 0;
    }
    transaction.Commit();
    return 1;
}

int Ruk_CDataServer::DsCreateInstanceOfOemParameters(int32_t device, int32_t deviceInstance) {
    // Tested here because the transaction needs the database before the first read is made; the
    // other creations read their lists first.
    if (!_IsOpen()) return 0;
    dao::Transaction transaction(*GetDatabase());
    int result = 1;
    bool writeFailed = false;
    // Gives one owner the defaults of one device. It can end only itself, so it reports through
    // the two captured flags: `result` for definitions that could not be read, `writeFailed` for a
    // value that could not be written.
    auto create = [&](int32_t ofDevice, int32_t owner) {
        Ruk_CObList definitions;
        if (!DsGetAllOemParametersForADevice(definitions, ofDevice)) {
            result = 0;
            return;
        }
        for (const auto* definition : definitions.OfType<Ruk_CTOemParameters>()) {
            Ruk_CTInstanceOfOemParameters value;
            // The value hangs on the instance, not on the device, so two instances of one device
            // can later be set differently.
            value.m_RefInstance = owner;
            value.m_RefOemParameter = definition->m_RefOemParameter;
            value.m_Value = definition->m_Default;
            if (!DsAddInstanceOfOemParameters(value)) {
                writeFailed = true;
                return;
            }
        }
    };
    create(device, deviceInstance);
    // The members of a complex instance get the values of their own device.
    Ruk_CObList members;
    // After a failed write the members are not even read, because everything is going to be
    // dropped.
    if (!writeFailed) {
        if (ReadQuery<Ruk_CQSpleDeviceInstance>(*this, members, "Get simple device instance", "Instance",
                                                deviceInstance)) {
            for (const auto* member : members.OfType<Ruk_CQSpleDeviceInstance>()) {
                // Example: instance 40 of device 8 with members 41 (device 2) and 42 (device 3)
                // leads to create(8, 40), create(2, 41) and create(3, 42). Each member is filled
                // from its own device, not from device 8.
                create(member->m_RefDevice, member->m_RefSpleInstance);
                if (writeFailed) break;
            }
        } else {
            result = 0;
        }
    }
    // Leaves before Commit, so neither the instance nor its members keep a value.
    if (writeFailed) return 0;
    transaction.Commit();
    // Can be 0 although values were committed, when only a read failed. The caller cannot tell
    // this from a failed write by the result alone.
    return result;
}
