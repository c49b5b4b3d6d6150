// Moving a resource into another configuration and giving a configuration
// another target. Each compares what the resources use (I/O devices,
// networks, the networks of their bindings) with what the new target
// offers, asks the user to confirm what would be lost, then rewrites the
// rows and brings the target-dependent data in line. The writes of one move
// or one target change form one transaction: when a step fails, the
// database is left as it was.
#include <string>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/base/Ruk_CInitFile.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "platform/paths/Paths.h"
#include "shared/settings/VelmoraSettings.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_IODevices.h"

namespace {

constexpr int32_t kProgram = 1;

constexpr int32_t kAskNetworksAndConnections = 1035;
constexpr int32_t kAskWiring = 1036;
constexpr int32_t kAskNetworks = 1037;
constexpr int32_t kAskNetworksAndWiring = 1038;
constexpr int32_t kAskNetworksConnectionsAndWiring = 1039;

// Names are texts of the database's code page (Ruk_DsTypesSupport.h).
using ruk_ds::NamesEqualNoCase;

// The copy-device-instances option (on unless the settings switch it off).
bool CopyDeviceInstances() {
    const OPT_CVelmoraSettings* settings = Ruk_CInitFile::GetSettings().Get();
    return !settings || settings->m_bCopyDeviceInstances != 0;
}

// A Yes/No question of the string table; true on Yes.
bool AskYes(int32_t id) {
    return plat::usermsg::MessageBox(Ruk_GetString(id), "Velmora",
                                     plat::usermsg::MB_YESNO | plat::usermsg::MB_ICONQUESTION) ==
           plat::usermsg::IDYES;
}

bool HasNetwork(const Ruk_CObList& networks, int32_t network) {
    for (const auto* row : networks.OfType<Ruk_CQNetwork>())
        if (row->m_RefNet == network) return true;
    return false;
}

// Runs `write` (which returns false when a step failed) in one transaction
// of `db` while the server's output lines are held back in `held`; they go
// out only when the transaction is kept. 1 on success.
template <class Write>
int WriteHoldingOutput(Ruk_CDataServer& server, dao::Database& db, int32_t& hold, std::vector<std::string>& held,
                       Write write) {
    bool ok = false;
    hold = 1;
    held.clear();
    try {
        dao::Transaction tx(db);
        ok = ruk_ds::EndTransaction(tx, write() ? 1 : 0) != 0;
    } catch (const dao::Exception&) {
        ok = false;
    }
    hold = 0;
    std::vector<std::string> lines;
    lines.swap(held);
    if (ok)
        for (const std::string& line : lines) Ruk_CDataServerInternal(server)._SendOutputLine(line);
    return ok ? 1 : 0;
}

// Brings the target-dependent rows of one resource (device instances, I/O,
// network and binding data, parameters, C block instances) in line with its
// new target and configuration. False when a write failed; every step runs.
bool RetargetResource(Ruk_CDataServer& server, int32_t resource, int32_t configuration, int32_t oldTarget,
                      int32_t newTarget, int deleteDeviceInstances) {
    bool ok = true;
    if (deleteDeviceInstances) {
        if (!server.DsDeleteInstanceOfDeviceOfResource(resource)) ok = false;
    } else {
        server.DsUpdateIO(resource, newTarget);
    }
    // A resource without a TGD network row has nothing to update.
    server.DsUpdateResTGDNet(resource, configuration);
    Ruk_CDataServerInternal(server)._ManageInstanceOfResNetPara(newTarget, resource);
    if (!Ruk_CDataServerInternal(server)._ManageBindingErrorSymbols(resource, newTarget, configuration)) ok = false;
    if (!Ruk_CDataServerInternal(server)._ManageInstanceOfResPara(oldTarget, newTarget, resource)) ok = false;
    if (!Ruk_CDataServerInternal(server)._ManageCInstances(oldTarget, newTarget, resource)) ok = false;
    return ok;
}

// The status of a move or a target change from the state of the bindings
// and of the devices, asking the user to accept what would be lost:
// `askNetworks` when only networks are lost, `askNetworksAndWiring` when
// the device instances go as well. Sets `deleteDeviceInstances` when they
// go. Undecided bindings or devices leave the status undecided (devices
// with a message naming `caller`).
int16_t ConfirmLosses(Ruk_CDataServer& server, int16_t bindings, int16_t devices, int32_t askNetworks,
                      int32_t askNetworksAndWiring, const std::string& caller, int& deleteDeviceInstances) {
    if (bindings != RUK_COMPATIBLE && bindings != RUK_INCOMPATIBLE) return RUK_UNDECIDED;
    const bool networksLost = bindings == RUK_INCOMPATIBLE;
    if (devices == RUK_COMPATIBLE) {
        if (!networksLost) return RUK_COMPATIBLE;
        return AskYes(askNetworks) ? RUK_COMPATIBLE : RUK_INCOMPATIBLE;
    }
    if (devices == RUK_INCOMPATIBLE) {
        if (!AskYes(networksLost ? askNetworksAndWiring : kAskWiring)) return RUK_INCOMPATIBLE;
        deleteDeviceInstances = 1;
        return RUK_COMPATIBLE;
    }
    Ruk_CDataServerInternal(server)._ShowMessage(caller + (networksLost ? ", error on DsAreListsOfNetworksCompatible"
                                               : ", error on DsAreListsOfDevicesCompatible"));
    return RUK_UNDECIDED;
}

}  // namespace

// ---------------------------------------------------------------------------
// Comparisons

int16_t Ruk_CDataServer::DsAreListsOfDevicesCompatible(int32_t resource, int32_t target) {
    Ruk_CObList used, offered;
    if (!DsGetDevicesForResource(used, resource)) return RUK_UNDECIDED;
    if (!DsGetDeviceForTarget(offered, target)) return RUK_UNDECIDED;
    for (const auto* device : used.OfType<Ruk_CQDeviceForResource>()) {
        bool found = false;
        for (const auto* other : offered.OfType<Ruk_CTIODevice>()) {
            if (NamesEqualNoCase(device->m_Name, other->m_Name) &&
                NamesEqualNoCase(device->m_DriverName, other->m_DriverName) &&
                NamesEqualNoCase(device->m_PackageName, other->m_PackageName) &&
                device->m_RefDefType == other->m_RefDefType && device->m_RefDirection == other->m_RefDirection &&
                device->m_NbMinChannel == other->m_NbMinChannel && device->m_NbMaxChannel == other->m_NbMaxChannel) {
                found = true;
                break;
            }
        }
        if (!found) return RUK_INCOMPATIBLE;
    }
    return RUK_COMPATIBLE;
}

int16_t Ruk_CDataServer::DsAreListsOfNetworksCompatible(int32_t configuration, int32_t target) {
    Ruk_CObList used, offered;
    if (!DsGetNetworkForConfig(used, configuration)) return RUK_UNDECIDED;
    if (!DsGetNetworkForTarget(offered, target)) return RUK_UNDECIDED;
    for (const auto* network : used.OfType<Ruk_CQNetwork>())
        if (!HasNetwork(offered, network->m_RefNet)) return RUK_INCOMPATIBLE;
    return RUK_COMPATIBLE;
}

// ---------------------------------------------------------------------------
// Resource move

int16_t Ruk_CDataServer::DsCanMoveResource(int32_t resource, int32_t destinationConfiguration, int apply) {
    const bool copyDevices = CopyDeviceInstances();
    int16_t status = RUK_UNDECIDED;
    int deleteDevices = 0;

    Ruk_CObList destinations;
    DsGetAConfiguration(destinations, destinationConfiguration);
    const auto* destination = destinations.GetAt<Ruk_CTConfiguration>(0);
    Ruk_CObList resources;
    const Ruk_CTResource* resourceRow = nullptr;
    if (destination && DsGetAResource(resources, resource)) resourceRow = resources.GetAt<Ruk_CTResource>(0);
    if (destination && resourceRow) {
        const int32_t newTarget = destination->m_RefTarget;
        const int32_t currentConfiguration = resourceRow->m_RefConfiguration;
        int32_t oldTarget = 0;
        {
            Ruk_CObList current;
            DsGetAConfiguration(current, currentConfiguration);
            if (const auto* row = current.GetAt<Ruk_CTConfiguration>(0)) oldTarget = row->m_RefTarget;
        }
        Ruk_CTResource moved = *resourceRow;
        moved.m_RefConfiguration = destinationConfiguration;

        // Binding status.
        int16_t bindings = RUK_COMPATIBLE;
        Ruk_CObList rows;
        if (!DsGetBindingForResource(rows, resource)) {
            bindings = RUK_UNDECIDED;
        } else {
            for (const auto* binding : rows.OfType<Ruk_CQBindingForResource>()) {
                Ruk_CObList links;
                DsGetAResourceLinks(links, binding->m_RefResourceLink);
                for (const auto* link : links.OfType<Ruk_CTResourceLinks>()) {
                    const int32_t partner =
                        link->m_RefStartResource == resource ? link->m_RefDesResource : link->m_RefStartResource;
                    Ruk_CObList partners;
                    DsGetAResource(partners, partner);
                    const auto* partnerRow = partners.GetAt<Ruk_CTResource>(0);
                    if (partnerRow && partnerRow->m_RefConfiguration == destinationConfiguration &&
                        binding->m_LocalNet == 0)
                        bindings = RUK_INCOMPATIBLE;
                }
                if (bindings != RUK_COMPATIBLE) continue;
                if (binding->m_LocalNet && !binding->m_DistributedNet) {
                    bindings = RUK_INCOMPATIBLE;
                    break;
                }
                if (!binding->m_LocalNet && !binding->m_DistributedNet) {
                    bindings = RUK_UNDECIDED;
                    break;
                }
                if (oldTarget != newTarget) {
                    bindings = DsAreListsOfNetworksCompatible(currentConfiguration, newTarget);
                    if (bindings != RUK_COMPATIBLE) break;
                }
            }
        }

        // The instance maps are built before anything is written (reading
        // the libraries attaches them, which cannot happen in a transaction).
        Internal()._InitArrInstanceForLibs(oldTarget, newTarget);

        // Devices the new target lacks only matter when the instances are
        // copied; with the same target they stay as they are.
        int16_t devices = RUK_COMPATIBLE;
        if (copyDevices && ((bindings == RUK_COMPATIBLE && oldTarget != newTarget) || bindings == RUK_INCOMPATIBLE))
            devices = DsAreListsOfDevicesCompatible(resource, newTarget);
        status = ConfirmLosses(*this, bindings, devices, kAskNetworks, kAskNetworksAndWiring,
                               "Ruk_CDataServer::DsCanMoveResource", deleteDevices);

        if (apply && status == RUK_COMPATIBLE) {
            if (!copyDevices) deleteDevices = 1;
            if (!Internal()._ApplyMoveResource(moved, oldTarget, newTarget, deleteDevices)) status = RUK_UNDECIDED;
        }

        if (status == RUK_COMPATIBLE) {
            Ruk_CObList pous;
            DsGetPOUs(pous, resource);
            for (const auto* pou : pous.OfType<Ruk_CTPOU>())
                if (pou->m_RefPOUtype == kProgram && pou->m_Is1499) {
                    Internal()._ShowStringMessage(RUK_STR_SET_INSTANCES_AGAIN, {});
                    break;
                }
        }
    }
    DsUpdateResourceModifDate(resource);
    Internal()._ResetArrInstances();
    return status;
}

int Ruk_CDataServerInternal::_ApplyMoveResource(Ruk_CTResource& moved, int32_t oldTarget, int32_t newTarget,
                                        int deleteDeviceInstances) {
    dao::Database* db = ds._IsOpen() ? ds.GetDatabase() : nullptr;
    if (!db) return 0;
    const int32_t resource = moved.m_RefResource;
    const int32_t destination = moved.m_RefConfiguration;
    return WriteHoldingOutput(ds, *db, ds.m_bHoldOutputLines, ds.m_aHeldOutputLines, [&] {
        int32_t check = 0;
        std::string checkText;
        int32_t configuration = 0;
        if (ds.DsPutResource(moved, check, checkText, configuration, nullptr, nullptr, nullptr,
                          RUK_MARK_BUILD, RUK_MARK_BUILD) != 1)
            return false;
        bool ok = RetargetResource(ds, resource, destination, oldTarget, newTarget, deleteDeviceInstances);
        if (!_ManageLibInstances(oldTarget, newTarget, resource)) ok = false;
        return ok;
    });
}

// ---------------------------------------------------------------------------
// Target change

int16_t Ruk_CDataServer::DsCanModifyTarget(int32_t configuration, int32_t newTarget, int& deleteDeviceInstances,
                                           int& keepConnections) {
    deleteDeviceInstances = 0;
    keepConnections = 1;
    Ruk_CObList resources;
    if (!DsGetResources(resources, configuration)) {
        Internal()._ShowMessage("Ruk_CDataServer::DsCanModifyTarget, error on DsGetResources");
        return RUK_UNDECIDED;
    }
    const std::vector<Ruk_CTResource*> rows = resources.OfType<Ruk_CTResource>();
    if (rows.empty()) return RUK_COMPATIBLE;

    int16_t bindings = RUK_COMPATIBLE;
    for (const auto* resource : rows) {
        if (bindings != RUK_COMPATIBLE) break;
        Ruk_CObList list;
        if (!DsGetBindingForResource(list, resource->m_RefResource)) {
            bindings = RUK_UNDECIDED;
            break;
        }
        for (const auto* binding : list.OfType<Ruk_CQBindingForResource>()) {
            if (binding->m_LocalNet && !binding->m_DistributedNet)
                bindings = RUK_INCOMPATIBLE;
            else if (!binding->m_LocalNet && !binding->m_DistributedNet)
                bindings = RUK_UNDECIDED;
            else
                bindings = DsAreListsOfNetworksCompatible(configuration, newTarget);
            if (bindings != RUK_COMPATIBLE) break;
        }
    }

    int16_t devices = RUK_COMPATIBLE;
    for (const auto* resource : rows) {
        devices = DsAreListsOfDevicesCompatible(resource->m_RefResource, newTarget);
        if (devices != RUK_COMPATIBLE) break;
    }

    if (bindings == RUK_INCOMPATIBLE) keepConnections = 0;
    return ConfirmLosses(*this, bindings, devices, kAskNetworksAndConnections, kAskNetworksConnectionsAndWiring,
                         "Ruk_CDataServer::DsCanModifyTarget", deleteDeviceInstances);
}

int16_t Ruk_CDataServer::DsModifyTarget(int32_t configuration, int32_t newTarget, int deleteDeviceInstances,
                                        int keepConnections) {
    // Nothing is changed when the configuration or its resources cannot be
    // read; that is reported as "cannot be decided" rather than as success,
    // so that the caller does not show a target the database does not hold.
    Ruk_CObList resources;
    if (!DsGetResources(resources, configuration)) {
        Internal()._ShowMessage("Ruk_CDataServer::DsModifyTarget, error on DsGetResources");
        return RUK_UNDECIDED;
    }
    Ruk_CObList configurations;
    DsGetAConfiguration(configurations, configuration);
    auto* row = configurations.GetAt<Ruk_CTConfiguration>(0);
    if (!row) {
        Internal()._ShowMessage("Ruk_CDataServer::DsModifyTarget, error on DsGetAConfiguration");
        return RUK_UNDECIDED;
    }
    const int32_t oldTarget = row->m_RefTarget;
    int32_t generation3 = 0;
    {
        Ruk_CObList targets;
        DsGetTarget(targets);
        for (const auto* target : targets.OfType<Ruk_CTTarget>())
            if (target->m_RefTarget == newTarget) generation3 = target->m_IsVelmora3;
    }
    Ruk_CTConfiguration written = *row;
    written.m_RefTarget = newTarget;
    written.m_IsVelmora3 = generation3;
    if (!Internal()._ApplyModifyTarget(written, resources, oldTarget, newTarget, deleteDeviceInstances, keepConnections))
        return RUK_UNDECIDED;
    return RUK_COMPATIBLE;
}

int Ruk_CDataServerInternal::_ApplyModifyTarget(Ruk_CTConfiguration& configuration, const Ruk_CObList& resources,
                                        int32_t oldTarget, int32_t newTarget, int deleteDeviceInstances,
                                        int keepConnections) {
    dao::Database* db = ds._IsOpen() ? ds.GetDatabase() : nullptr;
    if (!db) return 0;
    const int32_t reference = configuration.m_RefConfiguration;
    return WriteHoldingOutput(ds, *db, ds.m_bHoldOutputLines, ds.m_aHeldOutputLines, [&] {
        int32_t check = 0;
        std::string checkText;
        if (ds.DsPutConfig(configuration, check, checkText, RUK_MARK_BUILD) != 1) return false;
        if (!keepConnections) ds.DsDeleteNotCompatibleConnections(reference, newTarget);
        bool ok = true;
        for (const auto* resource : resources.OfType<Ruk_CTResource>())
            if (!RetargetResource(ds, resource->m_RefResource, reference, oldTarget, newTarget,
                                  deleteDeviceInstances))
                ok = false;
        return ok;
    });
}

int16_t Ruk_CDataServer::DsModifyTargetWithUserConfirmation(int32_t configuration, int32_t newTarget) {
    int deleteDevices = 0;
    int keepConnections = 1;
    const int16_t status = DsCanModifyTarget(configuration, newTarget, deleteDevices, keepConnections);
    if (status != RUK_COMPATIBLE) return status;
    return DsModifyTarget(configuration, newTarget, deleteDevices, keepConnections);
}

int Ruk_CDataServer::DsDeleteNotCompatibleConnections(int32_t configuration, int32_t target) {
    Ruk_CObList connections, networks;
    if (!DsGetConnectAndNetForConfig(connections, configuration)) return 0;
    if (!DsGetNetworkForTarget(networks, target)) return 0;
    int any = 0;
    for (const auto* connection : connections.OfType<Ruk_CQConnectAndNetForConfig>()) {
        any = 1;
        if (HasNetwork(networks, connection->m_RefNet)) continue;
        DsDeleteConnection(connection->m_RefConnection);
        Internal()._ManageIncCompile(2, "", "", "");
    }
    return any;
}

// ---------------------------------------------------------------------------
// Conversion functions of I/O channels

int Ruk_CDataServerInternal::_UpdateConvInIOSymbols(int32_t conversionPOU) {
    Ruk_CObList rows;
    if (!ds.DsGetIOSymbolsUsingConversion(rows, conversionPOU)) return 0;
    int result = 1;
    for (auto* row : rows.OfType<Ruk_CTIOSymbols>()) {
        row->m_RefConvFunction = 0;
        if (!ds.DsPutIOSymbols(*row)) {
            _ShowMessage("Ruk_CDataServer::_UpdateConvInIOSymbols, DsPutIOSymbols");
            result = 0;
        }
    }
    return result;
}
