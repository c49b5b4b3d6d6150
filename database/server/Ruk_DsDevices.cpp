// I/O devices of the targets, the board lists of complex devices, and the
// device instances of resources with the lists that tie a complex instance
// to its member instances.
#include <memory>
#include <string>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "platform/trace/QzCTrace.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_ds::NamesEqualNoCase;
using ruk_ds::Qualified;
using ruk_ds::ReadQuery;

using ruk_ds::MarkProject;

namespace {

// A named delete of the record-set layer run on a record set of class T.
template <class T>
int DeleteNamed(Ruk_CDataServer& ds, int32_t reference, int keepMainRecord,
                int (*erase)(Ruk_CGrid&, int32_t, Ruk_CQueryParameter&, int)) {
    T rs(ds.GetDatabase(), &ds);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = ds.GetDatabase();
    return erase(rs, reference, qp, keepMainRecord);
}

bool SameDevice(const Ruk_CTIODevice& a, const std::string& name, const std::string& driver,
                const std::string& package) {
    return NamesEqualNoCase(a.m_Name, name) && NamesEqualNoCase(a.m_DriverName, driver) &&
           NamesEqualNoCase(a.m_PackageName, package);
}

// Deletes the complex-instance-list row of one pair.
int DeletePair(Ruk_CDataServer& ds, int32_t complexInstance, int32_t simpleInstance) {
    Ruk_CTComplexInstList rs(ds.GetDatabase(), &ds);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = ds.GetDatabase();
    return Ruk_Cascade::DeleteComplexInstanceList(rs, complexInstance, simpleInstance, qp, 1);
}

}  // namespace

// --- lists ----------------------------------------------------------------------------------

int Ruk_CDataServer::DsGetDeviceForTarget(Ruk_CObList& list, int32_t target) {
    return ReadQuery<Ruk_CTIODevice>(*this, list, "Get devices for target", "Target", target);
}

int Ruk_CDataServer::DsGetAnIODevice(Ruk_CObList& list, int32_t device) {
    return ReadQuery<Ruk_CTIODevice>(*this, list, "Select a device", "Device", device);
}

int Ruk_CDataServer::DsGetSimpleDevicesOfComplex(Ruk_CObList& list, int32_t complexDevice) {
    return ReadQuery<Ruk_CTIODevice>(*this, list, "Get Simple I/O devices of complex", "CpxDevice",
                                     complexDevice);
}

int Ruk_CDataServer::DsGetComplexEquipmentComponent(Ruk_CObList& list, int32_t device) {
    return ReadQuery<Ruk_CTBoardList>(*this, list, "Complex device", "Device", device);
}

int Ruk_CDataServer::DsGetDevicesForResource(Ruk_CObList& list, int32_t resource) {
    return ReadQuery<Ruk_CQDeviceForResource>(*this, list, "Devices for a resource", "Resources", resource);
}

int Ruk_CDataServer::DsGetInstanceOfDeviceForResource(Ruk_CObList& list, int32_t resource) {
    return ReadQuery<Ruk_CTInstanceOfDevice>(*this, list, "Get instance of device for a resource",
                                             "Resources", resource);
}

int Ruk_CDataServer::DsGetInstanceOfDeviceForConfiguration(Ruk_CObList& list, int32_t configuration) {
    return ReadQuery<Ruk_CTInstanceOfDevice>(*this, list, "Get instance of device for configuration",
                                             "Configuration", configuration);
}

int Ruk_CDataServer::DsGetInstanceForADevice(Ruk_CObList& list, int32_t device) {
    return ReadQuery<Ruk_CTInstanceOfDevice>(*this, list, "Get instances for a device", "Device", device);
}

int Ruk_CDataServer::DsGetComplexInstance(Ruk_CObList& list, int32_t instance) {
    return ReadQuery<Ruk_CQSpleDeviceInstance>(*this, list, "Get simple device instance", "Instance", instance);
}

int Ruk_CDataServer::DsGetComplexInstanceListForResource(Ruk_CObList& list, int32_t resource) {
    return ReadQuery<Ruk_CTComplexInstList>(*this, list, "Get ComplexInstanceList for resource", "Resources",
                                            resource);
}

// --- device definitions ---------------------------------------------------------------------

int Ruk_CDataServer::DsAddOrUpdateIODevice(Ruk_CTIODevice& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTIODevice rs(GetDatabase(), this);
    if (!rs.AddOrPutIODevice(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {Qualified("DsAddOrUpdateIODevice")});
        return 0;
    }
    MarkProject(*this);
    return 1;
}

int Ruk_CDataServer::DsIsDeviceExisting(const std::string& name, const std::string& packageName,
                                        const std::string& driverName, int32_t target, int32_t& device) {
    device = 0;
    Ruk_CObList devices;
    if (!DsGetDeviceForTarget(devices, target)) return 0;
    for (const auto* row : devices.OfType<Ruk_CTIODevice>())
        if (SameDevice(*row, name, driverName, packageName)) device = row->m_RefDevice;
    return 1;
}

int Ruk_CDataServer::DsUpdateAnIODevice(int32_t searchedTarget, int32_t writtenTarget, Ruk_CTIODevice& device,
                                        const std::vector<std::string>* boardNames) {
    Ruk_CObList devices;
    if (!DsGetDeviceForTarget(devices, searchedTarget)) return 0;

    // The whole update is one transaction: a failed step leaves the
    // device, its instances and its board list as they were.
    const int32_t givenKey = device.m_RefDevice;
    dao::Transaction transaction(*GetDatabase());
    bool ok = true;
    bool matched = false;
    for (auto* row : devices.OfType<Ruk_CTIODevice>()) {
        if (!ok) break;
        if (!SameDevice(*row, device.m_Name, device.m_DriverName, device.m_PackageName)) continue;
        matched = true;
        row->m_RefTarget = writtenTarget;
        row->m_IsSimple = device.m_IsSimple;
        row->m_IsHidden = device.m_IsHidden;
        row->m_ComplexOption = device.m_ComplexOption;
        row->m_SingleTextLine = device.m_SingleTextLine;
        row->m_Comment = device.m_Comment;
        row->m_Help = device.m_Help;
        if (row->m_RefDefType != device.m_RefDefType || row->m_RefDirection != device.m_RefDirection) {
            // Channels of another type or direction: the instances cannot be kept.
            ok = DeleteNamed<Ruk_CTInstanceOfDevice>(*this, row->m_RefDevice, 0,
                                                     &Ruk_Cascade::DeleteInstanceOfDeviceForADevice) == 1;
        } else if (row->m_NbMaxChannel != device.m_NbMaxChannel ||
                   row->m_NbMinChannel != device.m_NbMinChannel) {
            Ruk_CObList instances;
            ok = DsGetInstanceForADevice(instances, row->m_RefDevice) == 1;
            for (auto* instance : instances.OfType<Ruk_CTInstanceOfDevice>()) {
                if (!ok) break;
                if (instance->m_NbOfChannels > device.m_NbMaxChannel)
                    instance->m_NbOfChannels = device.m_NbMaxChannel;
                else if (instance->m_NbOfChannels < device.m_NbMinChannel)
                    instance->m_NbOfChannels = device.m_NbMinChannel;
                else
                    continue;
                ok = DsAddOrPutDevice(*instance, 0) == 1;
            }
        }
        if (!ok) break;
        row->m_RefDefType = device.m_RefDefType;
        row->m_RefDirection = device.m_RefDirection;
        row->m_NbMinChannel = device.m_NbMinChannel;
        row->m_NbMaxChannel = device.m_NbMaxChannel;
        if (!DsAddOrUpdateIODevice(*row)) {
            ok = false;
            break;
        }
        device.m_RefDevice = row->m_RefDevice;
        if (row->m_IsSimple == 0 && boardNames != nullptr) {
            ok = DeleteNamed<Ruk_CTBoardList>(*this, row->m_RefDevice, 0, &Ruk_Cascade::DeleteInBoardList) == 1;
            if (ok) {
                DsAddDevicesInBoardList(writtenTarget, row->m_RefDevice, *boardNames, row->m_DriverName,
                                        row->m_PackageName);
                DsUpdateInstanceOfComplexDevice(*row);
            }
        }
    }
    if (ok && !matched) {
        ok = DsAddOrUpdateIODevice(device) == 1;
        if (ok && device.m_IsSimple == 0 && boardNames != nullptr)
            DsAddDevicesInBoardList(writtenTarget, device.m_RefDevice, *boardNames, device.m_DriverName,
                                    device.m_PackageName);
    }
    if (!ok) {
        transaction.Rollback();
        device.m_RefDevice = givenKey;
        return 0;
    }
    transaction.Commit();
    return 1;
}

int Ruk_CDataServer::DsDeleteIODeviceFromTarget(int32_t target) {
    if (!_IsOpen()) return 0;
    const int result = DeleteNamed<Ruk_CTIODevice>(*this, target, 0, &Ruk_Cascade::DeleteIODeviceFromTarget);
    MarkProject(*this);
    return result;
}

int Ruk_CDataServer::DsAddBoardList(Ruk_CTBoardList& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTBoardList rs(GetDatabase(), this);
    if (!rs.AddBoardList(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsAddBoardList")});
        return 0;
    }
    MarkProject(*this);
    return 1;
}

int Ruk_CDataServer::DsAddDevicesInBoardList(int32_t target, int32_t complexDevice,
                                             const std::vector<std::string>& names,
                                             const std::string& driverName, const std::string& packageName) {
    Ruk_CObList devices;
    if (!DsGetDeviceForTarget(devices, target)) return 0;
    int result = 1;
    int32_t position = 0;
    for (const std::string& name : names) {
        const Ruk_CTIODevice* found = nullptr;
        for (const auto* row : devices.OfType<Ruk_CTIODevice>())
            if (SameDevice(*row, name, driverName, packageName)) {
                found = row;
                break;
            }
        if (found == nullptr) continue;  // an unknown name takes no position
        Ruk_CTBoardList row;
        row.m_RefCpxDevice = complexDevice;
        row.m_RefSpeDevice = found->m_RefDevice;
        row.m_Order = position;
        if (!DsAddBoardList(row)) result = 0;
        ++position;
        MarkProject(*this);
    }
    return result;
}

// --- device instances -----------------------------------------------------------------------

int Ruk_CDataServer::DsAddOrPutDevice(Ruk_CTInstanceOfDevice& instance, int withoutChannels) {
    if (!_IsOpen()) return 0;
    QzCTrace_CTrace trace;
    trace.Trace("Begin of DsAddOrPutDevice");
    const bool isNew = instance.m_RefInstance == 0;
    Ruk_CTInstanceOfDevice rs(GetDatabase(), this);
    int result = rs.AddOrPutInstanceOfDevice(GetDatabase(), instance, 0, withoutChannels, 0);
    if (result != 1) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {Qualified("DsAddOrPutDevice")});
        result = 0;
    } else {
        Internal()._MarkResource(instance.m_RefResource);
        if (isNew && !DsCreateInstanceOfOemParameters(instance.m_RefDevice, instance.m_RefInstance))
            Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD,
                               {Qualified("DsAddOrPutDevice DsCreateInstanceOfOemParameters")});
        DsUpdateResourceModifDate(instance.m_RefResource);
    }
    trace.Trace("End of DsAddOrPutDevice");
    return result;
}

int Ruk_CDataServer::DsDeleteInstanceOfDevice(int32_t instance, int mode) {
    if (!_IsOpen()) return 0;
    Ruk_CObList rows;
    if (ReadQuery<Ruk_CTInstanceOfDevice>(*this, rows, "Select an instance of device", "Instance", instance) &&
        rows.GetAt<Ruk_CTInstanceOfDevice>(0) != nullptr)
        Internal()._MarkResource(rows.GetAt<Ruk_CTInstanceOfDevice>(0)->m_RefResource);
    else
        MarkProject(*this);
    return DeleteNamed<Ruk_CTInstanceOfDevice>(*this, instance, mode, &Ruk_Cascade::DeleteInstanceOfDevice);
}

int Ruk_CDataServer::DsDeleteInstanceOfDeviceOfResource(int32_t resource) {
    if (!_IsOpen()) return 0;
    const int result =
        DeleteNamed<Ruk_CTInstanceOfDevice>(*this, resource, 0, &Ruk_Cascade::DeleteInstanceOfDeviceOfResource);
    MarkProject(*this);
    return result;
}

int Ruk_CDataServer::DsAddComplexInstanceList(Ruk_CTComplexInstList& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTComplexInstList rs(GetDatabase(), this);
    if (!rs.AddComplexInstanceList(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsAddComplexInstanceList")});
        return 0;
    }
    MarkProject(*this);
    return 1;
}

void Ruk_CDataServer::DsUpdateInstanceOfComplexDevice(Ruk_CTIODevice& complexDevice) {
    if (!_IsOpen()) return;
    Ruk_CObList boards;
    DsGetComplexEquipmentComponent(boards, complexDevice.m_RefDevice);
    Ruk_CObList instances;
    if (!DsGetInstanceForADevice(instances, complexDevice.m_RefDevice)) return;

    // One transaction: the member instances of every instance change together.
    dao::Transaction transaction(*GetDatabase());
    bool ok = true;
    std::vector<Ruk_CTComplexInstList> prepared;
    for (auto* instance : instances.OfType<Ruk_CTInstanceOfDevice>()) {
        if (!ok) break;
        Ruk_CObList current;
        if (!DsGetComplexInstance(current, instance->m_RefInstance)) {
            ok = false;
            break;
        }
        std::vector<Ruk_CQSpleDeviceInstance*> members = current.OfType<Ruk_CQSpleDeviceInstance>();
        for (const auto* board : boards.OfType<Ruk_CTBoardList>()) {
            if (!ok) break;
            Ruk_CTComplexInstList row;
            auto found = members.begin();
            while (found != members.end() && (*found)->m_RefDevice != board->m_RefSpeDevice) ++found;
            if (found != members.end()) {
                const Ruk_CQSpleDeviceInstance* member = *found;
                row.m_RefCpxInstance = member->m_RefCpxInstance;
                row.m_RefSpleInstance = member->m_RefSpleInstance;
                row.m_Order = board->m_Order;
                if (board->m_Order != member->m_Order)
                    Internal()._RefreshSymbolsForSimpleInstance(member->m_RefSpleInstance, instance->m_Index, board->m_Order);
                ok = DeletePair(*this, member->m_RefCpxInstance, member->m_RefSpleInstance) == 1;
                members.erase(found);
            } else {
                Ruk_CObList simple;
                DsGetAnIODevice(simple, board->m_RefSpeDevice);
                const auto* simpleDevice = simple.GetAt<Ruk_CTIODevice>(0);
                if (simpleDevice == nullptr) continue;
                Ruk_CTInstanceOfDevice added;
                added.m_RefDevice = board->m_RefSpeDevice;
                added.m_RefResource = instance->m_RefResource;
                added.m_Index = 0;
                added.m_NbOfChannels = simpleDevice->m_NbMinChannel;
                added.m_Virtual = 0;
                added.m_Order = 0;
                if (DsAddOrPutDevice(added, 1) != 1) {
                    ok = false;
                    break;
                }
                instance->SetDatabase(GetDatabase());
                instance->SetDataServerPtr(this);
                instance->m_pDatabase = GetDatabase();
                ok = instance->CreateVariablesAndIOInDBForComplex(GetDatabase(), *simpleDevice, complexDevice,
                                                                  added.m_RefInstance, board->m_Order) == 1;
                row.m_RefCpxInstance = instance->m_RefInstance;
                row.m_RefSpleInstance = added.m_RefInstance;
                row.m_Order = board->m_Order;
            }
            prepared.push_back(row);
        }
        // Members whose device left the board list go with their channels.
        for (const auto* member : members) {
            if (!ok) break;
            ok = DeletePair(*this, member->m_RefCpxInstance, member->m_RefSpleInstance) == 1 &&
                 DsDeleteInstanceOfDevice(member->m_RefSpleInstance, RUK_DELETE_MAIN_RECORD) == 1;
        }
    }
    for (auto& row : prepared) {
        if (!ok) break;
        ok = DsAddComplexInstanceList(row) == 1;
    }
    if (ok)
        transaction.Commit();
    else
        transaction.Rollback();
}
