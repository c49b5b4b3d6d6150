#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

namespace {

constexpr const char* kTable = "Instance of device";
constexpr const char* kWithoutSymbolsUpdate =
    "Ruk_CTInstanceOfDevice::DeleteInstanceOfDeviceOfResourceWithoutSymbolsUpdate: ";

// Runs `work` in one transaction on `db`: committed when it returns 1,
// rolled back otherwise. A database error is shown directly and gives 0.
int InTransaction(dao::Database* db, const std::function<int()>& work) {
    if (db == nullptr || !db->IsOpen()) {
        Ruk_CGrid::ShowMessageDirect("The database is not open.");
        return 0;
    }
    try {
        dao::Transaction transaction(*db);
        const int result = work();
        if (result == 1)
            transaction.Commit();
        else
            transaction.Rollback();
        return result == 1 ? 1 : 0;
    } catch (const std::exception& e) {
        Ruk_CGrid::ShowMessageDirect(Ruk_ErrorText(e));
        return 0;
    }
}

// A query parameter that carries only the database (what the named deletes
// need from their caller).
Ruk_CQueryParameter ParameterOn(dao::Database* db) {
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = db;
    return qp;
}

}  // namespace

Ruk_CTInstanceOfDevice::Ruk_CTInstanceOfDevice(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    m_bKeepMainRecord = 1;
}

void Ruk_CTInstanceOfDevice::WorkOnTheRecord(Ruk_CQueryParameter& qp) { ruk_row::AppendCopy(*this, qp); }

void Ruk_CTInstanceOfDevice::Delete() {
    try {
        Ruk_CGrid::Delete();
    } catch (const dao::Exception& e) {
        if (e.Code() != dao::Exception::kRecordDeleted) throw;
    }
}

int Ruk_CTInstanceOfDevice::ValidateWithDBDevice(const Ruk_CTInstanceOfDevice& row) const {
    return row.m_RefDevice == m_RefDevice && row.m_NbOfChannels == m_NbOfChannels ? 1 : 0;
}

dao::Database* Ruk_CTInstanceOfDevice::DatabaseFor(dao::Database* db) const {
    return db != nullptr ? db : m_pDatabase;
}

// --- type map and names ---------------------------------------------------------------

int Ruk_CTInstanceOfDevice::_LoadElemDataRefTypes(dao::Database* db) {
    if (m_bTypeMapLoaded != 0) return 1;
    Ruk_CTDefinitionType reader(db, m_pDataServer);
    Ruk_CObList rows;
    if (reader.GetInfoFromSource(&rows, "Definition type", RUK_SOURCE_TABLE) != 1) return 0;
    if (m_pDataServer != nullptr) {
        m_pDataServer->DsGetTypesConversionToRuk_STD(rows, m_TypeMap);
    } else {
        // Without a server, the same rule: an elementary type maps to its
        // own key up to 6 (the fixed references), else to the reference of
        // the elementary type of its name.
        for (const auto* type : rows.OfType<Ruk_CTDefinitionType>()) {
            if (type->m_RefDataType != RUK_DATATYPE_ELEMENTARY) continue;
            int32_t standard = type->m_RefDefType;
            if (standard > 6 || standard < 1)
                Ruk_IDataServerServices::GetElementaryReferenceFromName(type->m_Name, standard);
            if (standard != 0) m_TypeMap[type->m_RefDefType] = standard;
        }
    }
    m_bTypeMapLoaded = 1;
    return 1;
}

int32_t Ruk_CTInstanceOfDevice::_ConvertToDefinedRefDefType(int32_t refDefType) const {
    const auto found = m_TypeMap.find(refDefType);
    return found != m_TypeMap.end() ? found->second : 0;
}

std::string Ruk_CTInstanceOfDevice::TypeLetter(int32_t standardType) {
    switch (standardType) {
        case 1:  // BOOL
            return "X";
        case 2:   // SINT
        case 9:   // USINT
        case 15:  // BYTE
            return "B";
        case 7:   // INT
        case 10:  // UINT
        case 16:  // WORD
            return "W";
        case 3:   // DINT
        case 11:  // UDINT
        case 17:  // DWORD
        case 13:  // DATE
            return "D";
        case 8:   // LINT
        case 12:  // ULINT
        case 18:  // LWORD
        case 14:  // LREAL
            return "L";
        case 4:  // REAL
            return "R";
        case 5:  // TIME
            return "T";
        case 6:  // STRING
            return "S";
        default:
            return "U";
    }
}

std::string Ruk_CTInstanceOfDevice::DirectionLetter(int32_t direction) {
    if (direction == 1) return "I";
    if (direction == 2) return "Q";
    return "";
}

std::string Ruk_CTInstanceOfDevice::_ConstructBeginningOfName(const Ruk_CTIODevice& device,
                                                              int32_t index) const {
    return "_IO_" + DirectionLetter(device.m_RefDirection) +
           TypeLetter(_ConvertToDefinedRefDefType(device.m_RefDefType)) + std::to_string(index) + "_";
}

std::string Ruk_CTInstanceOfDevice::_ConstructNameForSimple(const std::string& beginning, int32_t channel) {
    return beginning + std::to_string(channel);
}

std::string Ruk_CTInstanceOfDevice::_ConstructNameForComplex(const std::string& beginning, int32_t memberOrder,
                                                             int32_t channel) {
    return beginning + std::to_string(memberOrder) + "_" + std::to_string(channel);
}

std::string Ruk_CTInstanceOfDevice::_ConstructWiring(const std::string& name) {
    std::string address = name.size() > 4 ? name.substr(4) : std::string();
    const size_t first = address.find('_');
    if (first != std::string::npos) address[first] = '.';
    const size_t last = address.rfind('_');
    if (last != std::string::npos) address[last] = '.';
    return "%" + address;
}

// --- reads --------------------------------------------------------------------------------

int Ruk_CTInstanceOfDevice::_GetADevice(dao::Database* db, int32_t refDevice, Ruk_CTIODevice& device,
                                        bool& found) {
    found = false;
    Ruk_CTIODevice reader(db, m_pDataServer);
    Ruk_CObList rows;
    if (reader.GetInfoFromSource(&rows, refDevice, "Device", "Select a device", RUK_SOURCE_QUERY) != 1) return 0;
    if (const auto* row = rows.GetAt<Ruk_CTIODevice>(0)) {
        device = *row;
        found = true;
    }
    return 1;
}

int Ruk_CTInstanceOfDevice::_IsInstanceOfSimpleDevice(dao::Database* db, bool& simple) {
    Ruk_CTIODevice device;
    bool found = false;
    simple = false;
    if (_GetADevice(db, m_RefDevice, device, found) != 1) return 0;
    simple = found && device.m_IsSimple != 0;
    return 1;
}

int Ruk_CTInstanceOfDevice::_IsInstanceOfSimpleOfComplexDevice(dao::Database* db, bool& member,
                                                               int32_t& memberOrder, int32_t& complexInstance) {
    member = false;
    Ruk_CTComplexInstList reader(db, m_pDataServer);
    Ruk_CObList rows;
    if (reader.GetInfoFromSource(&rows, m_RefInstance, "Instance", "Get CpxInstance for simple instance",
                                 RUK_SOURCE_QUERY) != 1)
        return 0;
    for (const auto* row : rows.OfType<Ruk_CTComplexInstList>()) {
        member = true;
        memberOrder = row->m_Order;
        complexInstance = row->m_RefCpxInstance;
    }
    return 1;
}

// --- creating channels ----------------------------------------------------------------------

int Ruk_CTInstanceOfDevice::_CreateChannels(dao::Database* db, const Ruk_CTIODevice& device, int32_t resource,
                                            int32_t instance, const std::vector<std::string>& names) {
    if (names.empty()) return 1;
    Ruk_CTSymbols model;
    model.m_RefSymbols = 0;
    model.m_RefVarInstance = RUK_VAR_IMPLICIT_IO;
    model.m_RefResourcePOU = resource;
    model.m_RefScope = RUK_SCOPE_GLOBAL;
    model.m_RefDefType = device.m_RefDefType;
    model.m_StringSize = device.m_RefDefType == 6 ? 1 : 0;
    model.m_RefAttribute = device.m_RefDirection == 1 ? 1 : 3;
    model.m_RefDirection = device.m_RefDirection;
    model.m_RefGroup = 0;
    model.m_IsRetain = 0;
    model.m_Order = 0;

    Ruk_CObList items;
    for (size_t channel = 0; channel < names.size(); ++channel)
        items.AddTail(std::make_unique<Ruk_CChannelItem>(names[channel], _ConstructWiring(names[channel]),
                                                         static_cast<int32_t>(channel)));
    Ruk_CTSymbols variables(db, m_pDataServer);
    if (variables.AddListOfSymbolsForADeviceInst(db, model, items) != 1) return 0;

    Ruk_CTIOSymbols channelModel;
    channelModel.m_Gaina = 1;
    channelModel.m_Gainb = 1;
    channelModel.m_Offset = 0;
    channelModel.m_RefConvFunction = 0;
    channelModel.m_RefInstance = instance;
    channelModel.m_RefDevice = device.m_RefDevice;
    channelModel.m_Gainaf = 1.0f;
    channelModel.m_Gainbf = 1.0f;
    channelModel.m_Offsetf = 0.0f;
    Ruk_CTIOSymbols channels(db, m_pDataServer);
    return channels.AddListOfIOSymbolsForADeviceInst(db, channelModel, items) == 1 ? 1 : 0;
}

int Ruk_CTInstanceOfDevice::_CreateVariablesAndIOInDBForSimple(dao::Database* db, const Ruk_CTIODevice& device,
                                                               const std::string& beginning, int32_t resource,
                                                               int32_t instance, int32_t count) {
    std::vector<std::string> names;
    for (int32_t channel = 0; channel < count; ++channel)
        names.push_back(_ConstructNameForSimple(beginning, channel));
    return _CreateChannels(db, device, resource, instance, names);
}

int Ruk_CTInstanceOfDevice::_CreateVariablesAndIOInDBForComplex(dao::Database* db, const Ruk_CTIODevice& device,
                                                                const std::string& beginning, int32_t resource,
                                                                int32_t instance, int32_t memberOrder,
                                                                int32_t count) {
    std::vector<std::string> names;
    for (int32_t channel = 0; channel < count; ++channel)
        names.push_back(_ConstructNameForComplex(beginning, memberOrder, channel));
    return _CreateChannels(db, device, resource, instance, names);
}

int Ruk_CTInstanceOfDevice::_CreateMemberChannels(dao::Database* db, const Ruk_CTIODevice& memberDevice,
                                                  const Ruk_CTIODevice& complexDevice, int32_t memberInstance,
                                                  int32_t memberOrder) {
    if (_LoadElemDataRefTypes(db) != 1) return 0;
    const std::string beginning = _ConstructBeginningOfName(memberDevice, m_Index);
    int32_t count = memberDevice.m_NbMaxChannel;
    if (complexDevice.m_ComplexOption == 2) {
        if (memberOrder == 0) count = m_NbOfChannels;
    } else if (complexDevice.m_ComplexOption == 3) {
        count = m_NbOfChannels;
    }
    // A stored member row keeps its own count: the channels made follow it,
    // so that a later change of the count adds or removes the right ones
    // (the row's count may come from the first board row read, from the
    // device's minimum when a board list grows, or from the user).
    Ruk_CTInstanceOfDevice reader(db, m_pDataServer);
    Ruk_CObList rows;
    if (reader.GetInfoFromSource(&rows, memberInstance, "Instance", "Select an instance of device",
                                 RUK_SOURCE_QUERY) != 1)
        return 0;
    if (const auto* row = rows.GetAt<Ruk_CTInstanceOfDevice>(0)) count = row->m_NbOfChannels;
    return _CreateVariablesAndIOInDBForComplex(db, memberDevice, beginning, m_RefResource, memberInstance,
                                               memberOrder, count);
}

int Ruk_CTInstanceOfDevice::CreateVariablesAndIOInDBForComplex(dao::Database* db, const Ruk_CTIODevice& memberDevice,
                                                               const Ruk_CTIODevice& complexDevice,
                                                               int32_t memberInstance, int32_t memberOrder) {
    db = DatabaseFor(db);
    return InTransaction(db, [&] {
        return _CreateMemberChannels(db, memberDevice, complexDevice, memberInstance, memberOrder);
    });
}

int Ruk_CTInstanceOfDevice::_CreateIOVariables(dao::Database* db) {
    if (_LoadElemDataRefTypes(db) != 1) return 0;
    Ruk_CTIODevice device;
    bool found = false;
    if (_GetADevice(db, m_RefDevice, device, found) != 1) return 0;
    if (!found) return 1;  // no device: no channel
    if (device.m_IsSimple != 0)
        return _CreateVariablesAndIOInDBForSimple(db, device, _ConstructBeginningOfName(device, m_Index),
                                                  m_RefResource, m_RefInstance, m_NbOfChannels);

    Ruk_CQSpleDeviceInstance reader(db, m_pDataServer);
    Ruk_CObList members;
    if (reader.GetInfoFromSource(&members, m_RefInstance, "Instance", "Get simple device instance",
                                 RUK_SOURCE_QUERY) != 1)
        return 0;
    for (const auto* member : members.OfType<Ruk_CQSpleDeviceInstance>()) {
        Ruk_CTIODevice memberDevice;
        bool memberFound = false;
        if (_GetADevice(db, member->m_RefDevice, memberDevice, memberFound) != 1) return 0;
        if (!memberFound) continue;
        if (_CreateMemberChannels(db, memberDevice, device, member->m_RefSpleInstance, member->m_Order) != 1)
            return 0;
    }
    return 1;
}

int Ruk_CTInstanceOfDevice::_CreateInstanceOfSimpleForComplex(dao::Database* db, int keepMainRecord) {
    Ruk_CTIODevice device;
    bool found = false;
    if (_GetADevice(db, m_RefDevice, device, found) != 1) return 0;
    if (!found || device.m_IsSimple != 0) return 1;

    Ruk_CTBoardList boardReader(db, m_pDataServer);
    Ruk_CObList board;
    if (boardReader.GetInfoFromSource(&board, m_RefDevice, "Device", "Complex device", RUK_SOURCE_QUERY) != 1)
        return 0;
    bool first = true;
    for (const auto* entry : board.OfType<Ruk_CTBoardList>()) {
        Ruk_CTIODevice simple;
        bool simpleFound = false;
        if (_GetADevice(db, entry->m_RefSpeDevice, simple, simpleFound) != 1) return 0;
        if (!simpleFound) continue;
        Ruk_CTInstanceOfDevice member;
        member.m_RefInstance = 0;
        member.m_RefDevice = simple.m_RefDevice;
        member.m_RefResource = m_RefResource;
        member.m_Virtual = m_Virtual;
        member.m_Index = 0;
        member.m_Order = 0;
        if (device.m_ComplexOption == 2)
            member.m_NbOfChannels = first ? m_NbOfChannels : simple.m_NbMaxChannel;
        else if (device.m_ComplexOption == 3)
            member.m_NbOfChannels = m_NbOfChannels;
        else
            member.m_NbOfChannels = simple.m_NbMaxChannel;
        first = false;
        Ruk_CTInstanceOfDevice memberWriter(db, m_pDataServer);
        if (memberWriter.AddOrPutInstanceOfDevice(db, member, 1, 0, keepMainRecord) != 1) return 0;
        Ruk_CTComplexInstList link;
        link.m_RefCpxInstance = m_RefInstance;
        link.m_RefSpleInstance = member.m_RefInstance;
        link.m_Order = entry->m_Order;
        Ruk_CTComplexInstList linkWriter(db, m_pDataServer);
        if (linkWriter.AddComplexInstanceList(db, link) != 1) return 0;
    }
    return _CreateIOVariables(db);
}

int32_t Ruk_CTInstanceOfDevice::_CreateVariablesInDB(dao::Database* db, const Ruk_CTIODevice& device,
                                                     const std::string& name, int32_t channel) {
    Ruk_CTSymbols row;
    row.m_RefSymbols = 0;
    row.m_Name = name;
    row.m_RefVarInstance = RUK_VAR_IMPLICIT_IO;
    row.m_RefResourcePOU = m_RefResource;
    row.m_RefScope = RUK_SCOPE_GLOBAL;
    row.m_RefDefType = device.m_RefDefType;
    row.m_StringSize = device.m_RefDefType == 6 ? 1 : 0;
    row.m_RefAttribute = device.m_RefDirection == 1 ? 1 : 3;
    row.m_RefDirection = device.m_RefDirection;
    row.m_RefGroup = 0;
    row.m_Wiring = _ConstructWiring(name);
    row.m_IsRetain = 0;
    row.m_Order = channel;
    Ruk_CTSymbols writer(db, m_pDataServer);
    if (writer.AddOrPutSymbols(db, row) != 1) return 0;
    return row.m_RefSymbols;
}

int Ruk_CTInstanceOfDevice::_CreateIOSymbols(dao::Database* db, int32_t symbol, int32_t channel) {
    Ruk_CTIOSymbols row;
    row.m_RefSymbols = symbol;
    row.m_Gaina = 1;
    row.m_Gainb = 1;
    row.m_Offset = 0;
    row.m_RefConvFunction = 0;
    row.m_RefInstance = m_RefInstance;
    row.m_RefDevice = m_RefDevice;
    row.m_Gainaf = 1.0f;
    row.m_Gainbf = 1.0f;
    row.m_Offsetf = 0.0f;
    row.m_Order = channel;
    row.m_PhysicalOrder = channel;
    Ruk_CTIOSymbols writer(db, m_pDataServer);
    return writer.AddOrPutIOSymbols(db, row) == 1 ? 1 : 0;
}

int Ruk_CTInstanceOfDevice::_CreateIOVariablesForNewChannels(dao::Database* db, int32_t from, int32_t memberOrder,
                                                             int32_t index) {
    if (_LoadElemDataRefTypes(db) != 1) return 0;
    Ruk_CTIODevice device;
    bool found = false;
    if (_GetADevice(db, m_RefDevice, device, found) != 1) return 0;
    if (!found) return 1;
    const std::string beginning = _ConstructBeginningOfName(device, index);
    for (int32_t channel = from < 0 ? 0 : from; channel < m_NbOfChannels; ++channel) {
        const std::string name = memberOrder < 0 ? _ConstructNameForSimple(beginning, channel)
                                                 : _ConstructNameForComplex(beginning, memberOrder, channel);
        const int32_t symbol = _CreateVariablesInDB(db, device, name, channel);
        if (symbol == 0) return 0;
        if (_CreateIOSymbols(db, symbol, channel) != 1) return 0;
    }
    return 1;
}

// --- adding or changing an instance ------------------------------------------------------------

int Ruk_CTInstanceOfDevice::AddOrPutInstanceOfDevice(dao::Database* db, Ruk_CTInstanceOfDevice& row, int member,
                                                     int noVariables, int keepMainRecord) {
    db = DatabaseFor(db);
    const int32_t keyBefore = row.m_RefInstance;
    const int result = InTransaction(db, [&]() -> int {
        _LoadElemDataRefTypes(db);

        // Rewrite the record of the row's key, or add one; an edited record
        // tells how many channels it had.
        int32_t oldCount = 0;
        Ruk_CTInstanceOfDevice writer(db, m_pDataServer);
        const ruk_row::Outcome out = ruk_row::WriteRow(
            writer, db,
            {.table = kTable,
             .filter = ruk_row::KeyFilter("RefInstance", row.m_RefInstance),
             .mode = ruk_row::Mode::AddOrUpdate,
             .keyColumn = "RefInstance"},
            [&](dao::Recordset& r, bool added) {
                if (!added) oldCount = r.GetFieldValue("NbOfChannels").AsLong();
                ruk_row::WriteBoundColumns(r, row, added ? "RefInstance" : nullptr);
            });
        if (out.failed) return 0;
        const bool found = out.found;
        if (out.added) row.m_RefInstance = out.key;
        // From here on this record set holds the instance.
        CopyMembersFrom(row);

        if (found) {
            bool isMember = false;
            int32_t memberOrder = -1;
            int32_t complexInstance = 0;
            if (_IsInstanceOfSimpleOfComplexDevice(db, isMember, memberOrder, complexInstance) != 1) return 0;
            bool simple = false;
            if (!isMember && _IsInstanceOfSimpleDevice(db, simple) != 1) return 0;
            if (!isMember && !simple) return 1;
            if (m_NbOfChannels < oldCount) {
                Ruk_CQueryParameter qp = ParameterOn(db);
                return _UpdateSymbolsTable(qp, 1, keepMainRecord);
            }
            if (m_NbOfChannels > oldCount) {
                // The channels of a member are named with the index of its
                // complex instance, as when they were first made.
                int32_t index = m_Index;
                if (isMember) {
                    Ruk_CTInstanceOfDevice reader(db, m_pDataServer);
                    Ruk_CObList complexRows;
                    if (reader.GetInfoFromSource(&complexRows, complexInstance, "Instance",
                                                 "Select an instance of device", RUK_SOURCE_QUERY) != 1)
                        return 0;
                    if (const auto* complex = complexRows.GetAt<Ruk_CTInstanceOfDevice>(0))
                        index = complex->m_Index;
                }
                return _CreateIOVariablesForNewChannels(db, oldCount, isMember ? memberOrder : -1, index);
            }
            return 1;
        }

        if (row.m_RefInstance == 0) return 0;  // the new key could not be read back
        if (noVariables != 0) return 1;
        Ruk_CTIODevice device;
        bool deviceFound = false;
        if (_GetADevice(db, m_RefDevice, device, deviceFound) != 1) return 0;
        if (!deviceFound) return 1;
        if (device.m_IsSimple != 0 && member == 0) return _CreateIOVariables(db);
        return _CreateInstanceOfSimpleForComplex(db, keepMainRecord);
    });
    if (result != 1) row.m_RefInstance = keyBefore;
    return result;
}

// --- renaming channels ----------------------------------------------------------------------

int Ruk_CTInstanceOfDevice::RefreshWiringsSymbolsTable(dao::Database* db, int32_t index, int32_t memberOrder) {
    db = DatabaseFor(db);
    return InTransaction(db, [&]() -> int {
        Ruk_CTIODevice device;
        bool found = false;
        if (_GetADevice(db, m_RefDevice, device, found) != 1) return 0;
        if (!found) return 1;
        Ruk_CTIOSymbols reader(db, m_pDataServer);
        Ruk_CObList channels;
        if (reader.GetInfoFromSource(&channels, m_RefInstance, "Instance", "Get I/O symbols for a device instance",
                                     RUK_SOURCE_QUERY) != 1)
            return 0;
        if (_LoadElemDataRefTypes(db) != 1) return 0;
        const std::string beginning = _ConstructBeginningOfName(device, index);
        int32_t channel = 0;
        for (const auto* io : channels.OfType<Ruk_CTIOSymbols>()) {
            Ruk_CTSymbols variableReader(db, m_pDataServer);
            Ruk_CObList variables;
            if (variableReader.GetInfoFromSource(&variables, io->m_RefSymbols, "Symbols", "Select a symbol",
                                                 RUK_SOURCE_QUERY) != 1)
                return 0;
            if (auto* variable = variables.GetAt<Ruk_CTSymbols>(0)) {
                const std::string name = _ConstructNameForComplex(beginning, memberOrder, channel);
                if (variable->m_Name.rfind("_IO_", 0) == 0) variable->m_Name = name;
                variable->m_Wiring = _ConstructWiring(name);
                Ruk_CTSymbols writer(db, m_pDataServer);
                if (writer.AddOrPutSymbols(db, *variable) != 1) return 0;
            }
            ++channel;
        }
        return 1;
    });
}

// --- removing channels and deleting ------------------------------------------------------------

int Ruk_CTInstanceOfDevice::_UpdateSymbolsTable(Ruk_CQueryParameter& qp, int beyondCountOnly, int keepMainRecord) {
    dao::Database* db = qp.m_pDatabase != nullptr ? qp.m_pDatabase : m_pDatabase;
    Ruk_CTIOSymbols reader(db, m_pDataServer);
    Ruk_CObList channels;
    if (reader.GetInfoFromSource(&channels, m_RefInstance, "Instance", "Get I/O symbols for a device instance",
                                 RUK_SOURCE_QUERY) != 1)
        return 0;
    int result = 1;
    int32_t count = 0;
    for (const auto* io : channels.OfType<Ruk_CTIOSymbols>()) {
        ++count;
        if (beyondCountOnly != 0 && count <= m_NbOfChannels) continue;
        Ruk_CTSymbols variableReader(db, m_pDataServer);
        Ruk_CObList variables;
        if (variableReader.GetInfoFromSource(&variables, io->m_RefSymbols, "Symbols", "Select a symbol",
                                             RUK_SOURCE_QUERY) != 1) {
            result = 0;
            continue;
        }
        if (auto* variable = variables.GetAt<Ruk_CTSymbols>(0)) {
            if (variable->m_RefVarInstance == RUK_VAR_IMPLICIT_IO) {
                if (Ruk_Cascade::DeleteSymbols(*this, variable->m_RefSymbols, qp, keepMainRecord) != 1) result = 0;
            } else {
                // A variable the user wired to the channel stays, unwired.
                variable->m_Wiring.clear();
                Ruk_CTSymbols writer(db, m_pDataServer);
                if (writer.AddOrPutSymbols(db, *variable) != 1) result = 0;
            }
        }
        if (Ruk_Cascade::DeleteIOSymbols(*this, io->m_RefSymbols, qp, keepMainRecord) != 1) result = 0;
    }
    return result;
}

int Ruk_CTInstanceOfDevice::_DeleteComplexInstanceLists(Ruk_CQueryParameter& qp, int keepMainRecord) {
    dao::Database* db = qp.m_pDatabase != nullptr ? qp.m_pDatabase : m_pDatabase;
    int result = 1;
    // This instance as a member: its row in the list of its complex
    // instance (whichever of the two a delete run meets first).
    Ruk_CTComplexInstList reader(db, m_pDataServer);
    Ruk_CObList owners;
    if (reader.GetInfoFromSource(&owners, m_RefInstance, "Instance", "Get CpxInstance for simple instance",
                                 RUK_SOURCE_QUERY) != 1)
        return 0;
    for (const auto* owner : owners.OfType<Ruk_CTComplexInstList>()) {
        Ruk_CTComplexInstList list(db, m_pDataServer);
        Ruk_CQueryParameter local = ParameterOn(db);
        if (Ruk_Cascade::DeleteComplexInstanceList(list, owner->m_RefCpxInstance, m_RefInstance, local,
                                                   keepMainRecord) != 1)
            result = 0;
    }
    return result;
}

void Ruk_CTInstanceOfDevice::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    dao::Database* db = qp.m_pDatabase != nullptr ? qp.m_pDatabase : m_pDatabase;
    // The named deletes fill in the query parameter they are given: keep the
    // caller's as it is.
    Ruk_CQueryParameter local = ParameterOn(db);
    _UpdateSymbolsTable(local, 0, keepMainRecord);
    Ruk_Cascade::DeleteInstanceOfOemParameters(*this, m_RefInstance, local, keepMainRecord);
    // When this instance goes, so does its row in the list of the complex
    // instance it is a member of (a delete run may meet the member first).
    if (keepMainRecord == 0) _DeleteComplexInstanceLists(local, keepMainRecord);

    const int32_t instance = m_RefInstance;
    Ruk_CQSpleDeviceInstance reader(db, m_pDataServer);
    Ruk_CObList members;
    if (reader.GetInfoFromSource(&members, instance, "Instance", "Get simple device instance", RUK_SOURCE_QUERY) !=
        1)
        return;
    for (const auto* member : members.OfType<Ruk_CQSpleDeviceInstance>()) {
        Ruk_Cascade::DeleteInstanceOfDevice(*this, member->m_RefSpleInstance, local, keepMainRecord);
        Ruk_CTComplexInstList list(db, m_pDataServer);
        Ruk_CQueryParameter listParameter = ParameterOn(db);
        Ruk_Cascade::DeleteComplexInstanceList(list, instance, member->m_RefSpleInstance, listParameter,
                                               keepMainRecord);
    }
}

int Ruk_CTInstanceOfDevice::_DeleteTheDependingRecordWithoutSymbolsUpdate(Ruk_CQueryParameter& qp,
                                                                          int keepMainRecord) {
    dao::Database* db = qp.m_pDatabase != nullptr ? qp.m_pDatabase : m_pDatabase;
    int result = 1;
    if (Ruk_Cascade::DeleteIOSymbolsForInstanceOFDevice(*this, m_RefInstance, qp, keepMainRecord) != 1) result = 0;
    if (Ruk_Cascade::DeleteInstanceOfOemParameters(*this, m_RefInstance, qp, keepMainRecord) != 1) result = 0;
    if (_DeleteComplexInstanceLists(qp, keepMainRecord) != 1) result = 0;
    Ruk_CQSpleDeviceInstance reader(db, m_pDataServer);
    Ruk_CObList members;
    if (reader.GetInfoFromSource(&members, m_RefInstance, "Instance", "Get simple device instance",
                                 RUK_SOURCE_QUERY) != 1)
        return 0;
    for (const auto* member : members.OfType<Ruk_CQSpleDeviceInstance>()) {
        Ruk_CTComplexInstList list(db, m_pDataServer);
        Ruk_CQueryParameter local = ParameterOn(db);
        if (Ruk_Cascade::DeleteComplexInstanceList(list, m_RefInstance, member->m_RefSpleInstance, local, keepMainRecord) != 1)
            result = 0;
    }
    return result;
}

int Ruk_CTInstanceOfDevice::DeleteInstanceOfDeviceOfResourceWithoutSymbolsUpdate(int32_t resource,
                                                                                 Ruk_CQueryParameter& qp,
                                                                                 int keepMainRecord) {
    dao::Database* db = m_pDatabase != nullptr ? m_pDatabase : qp.m_pDatabase;
    Ruk_CQueryParameter local = ParameterOn(db);
    local.m_strSource = "Get instance of device for a resource";
    local.m_cSourceKind = RUK_SOURCE_QUERY;
    local.m_strParamName1 = "Resources";
    local.m_lParamValue1 = resource;
    m_nParams = local.GetParameterNb();
    return InTransaction(db, [&]() -> int {
        dao::QueryDef def(db);
        def.Open(local.m_strSource);
        if (BeforeRecordSetOpen(local) != 1) {
            ShowMessageDirect(std::string(kWithoutSymbolsUpdate) + "BeforeRecordSetOpen is FALSE");
            return 0;
        }
        int result = 1;
        SetDatabase(db);
        try {
            OpenSource(local.m_strSource, RUK_SOURCE_QUERY);
            while (!IsEOF()) {
                ReadMembers();
                if (keepMainRecord == 0) {
                    Ruk_CQueryParameter cascade = ParameterOn(db);
                    if (_DeleteTheDependingRecordWithoutSymbolsUpdate(cascade, keepMainRecord) != 1) result = 0;
                    Delete();
                }
                MoveNext();
            }
        } catch (...) {
            Close();
            throw;
        }
        if (AfterLastRecord(local) != 1) {
            ShowMessageDirect(std::string(kWithoutSymbolsUpdate) + "AfterLastRecord is FALSE");
            result = 0;
        }
        Close();
        return result;
    });
}

