// The per-configuration settings of the alarm, event and trend product in
// the configuration document: one group element per table, one item per
// row, an attribute per column. The I/O managers hold drivers, drivers
// field equipment, field equipment devices and devices I/O points; their
// groups nest the same way, each row owned by the counter of the row above.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "xml/Quenxml_CConfigTree.h"
#include "xml/Quenxml_Values.h"
#include "xml/Quenxml_Vocabulary.h"

using quenxml_values::Number;

namespace quenxml_config_sarnel {

// How a column goes into the document and back.
enum class Read { Text, Long, Flag, Float, Double, Protocol, Resource, Symbol, Type, Config, ZamNetwork };
enum class Write { Integer, Number, Text, ProtocolAdded, ProtocolFound, Resource, Symbol, Type, Config, ZamNetwork };

struct Column {
    std::string attribute;
    std::string column;
    Read read;
    Write write;
};

struct Table {
    const char* table;
    const char* keyColumn;  // ties a row to its owner
    int groupTag;
    int itemTag;
    const char* counter;  // the row's own counter, handed to the level below; null for none
    int child;            // index of the level below, -1 for none
    std::vector<Column> columns;
};

std::vector<Column> Properties(const char* nameAttribute, const char* valueAttribute, const char* nameColumn,
                               const char* valueColumn) {
    std::vector<Column> columns;
    for (int n = 1; n <= 25; ++n) {
        const std::string number = std::to_string(n);
        columns.push_back({nameAttribute + number, nameColumn + number, Read::Text, Write::Text});
        columns.push_back({valueAttribute + number, valueColumn + number, Read::Text, Write::Text});
    }
    return columns;
}

std::vector<Column> Join(std::vector<Column> first, const std::vector<Column>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

enum : int {
    kDataSources, kDataServer, kFailOver, kEventIDs, kIOManager, kDrivers, kFieldEquipment, kDevice, kIO, kTrend,
    kNetworkDataServers
};

// The tables, in the order the configuration document reads and writes the
// top-level ones (data sources, data server, fail-over, event identifiers,
// I/O managers with what they hold, trends).
const std::vector<Table>& Tables() {
    static const std::vector<Table> tables = {
        {"SarnelAEDataSources", "RefConfiguration", 93, 94, nullptr, -1,
         {{"index", "Index", Read::Long, Write::Integer},
          {"guid", "GUID", Read::Text, Write::Text},
          {"priority", "Priority", Read::Long, Write::Integer},
          {"dumperPriority", "DumperPriority", Read::Long, Write::Integer},
          {"sharedMemSize", "SharedMemSize", Read::Long, Write::Integer},
          {"fileSize", "FileSize", Read::Long, Write::Integer},
          {"fileWritingHiLevel", "FileWritingHiLevel", Read::Long, Write::Integer},
          {"fileWritingLoLevel", "FileWritingLoLevel", Read::Long, Write::Integer},
          {"overflowLogIntervalTime", "OverFlowLogIntervalTime", Read::Long, Write::Integer},
          {"flushSharedMemTime", "FlushSharedMemTime", Read::Long, Write::Integer},
          {"reconnectionDelay", "ReconnectionDelay", Read::Long, Write::Integer},
          {"maxRecMsg", "MaxRecMsg", Read::Long, Write::Integer},
          {"uploadInterval", "UploadInterval", Read::Long, Write::Integer},
          {"isEnable", "IsEnable", Read::Flag, Write::Text}}},
        {"SarnelDataServer", "RefConfiguration", 95, 96, nullptr, -1,
         {{"enableServer", "EnableServer", Read::Flag, Write::Text},
          {"pollingPeriod", "PollingPeriod", Read::Long, Write::Integer},
          {"password", "Password", Read::Long, Write::Integer}}},
        {"SarnelFailOver", "RefConfiguration", 97, 98, nullptr, -1,
         {{"isEnable", "IsEnable", Read::Flag, Write::Text},
          {"isParallelPortUsed", "IsParallelPortUsed", Read::Flag, Write::Text},
          {"secondaryIP", "SecondaryIP", Read::Text, Write::Text},
          {"secondaryNode", "SecondaryNode", Read::Long, Write::Integer},
          {"isPrimaryActive", "IsPrimaryActive", Read::Flag, Write::Text},
          {"fieldBusLinkInputPrim", "FieldBusLinkInputPrim", Read::Text, Write::Text},
          {"fieldBusLinkOutputPrim", "FieldBusLinkOutputPrim", Read::Text, Write::Text},
          {"fieldBusLinkInputSec", "FieldBusLinkInputSec", Read::Text, Write::Text},
          {"fieldBusLinkOutputSec", "FieldBusLinkOutputSec", Read::Text, Write::Text},
          {"syncTimeout", "SyncTimeout", Read::Long, Write::Integer},
          {"paraInputPrim", "ParaInputPrim", Read::Text, Write::Text},
          {"paraOutputPrim", "ParaOutputPrim", Read::Text, Write::Text},
          {"paraInputSec", "ParaInputSec", Read::Text, Write::Text},
          {"paraOutputSec", "ParaOutputSec", Read::Text, Write::Text},
          {"parallelPortAddress", "ParallelPortAddress", Read::Text, Write::Text},
          {"heartbeatCycle", "HeartbeatCycle", Read::Long, Write::Integer},
          {"secondaryAddress", "SecondaryAddress", Read::Text, Write::Text}}},
        {"SarnelSystemEventIDs", "RefConfiguration", 101, 102, nullptr, -1,
         {{"tagName", "TagName", Read::Text, Write::Text},
          {"eventID", "EventID", Read::Long, Write::Integer},
          {"isTagUpdated", "IsTagUpdated", Read::Flag, Write::Text},
          {"isExisting", "IsExisting", Read::Flag, Write::Text}}},
        {"SarnelIOManager", "Number", 103, 104, "ManagerID", kDrivers,
         {{"priority", "Priority", Read::Long, Write::Integer},
          {"traceLevel", "TraceLevel", Read::Text, Write::Text},
          {"traceLog", "TraceLog", Read::Text, Write::Text},
          {"repeatMessageDelay", "RepeatMessageDelay", Read::Text, Write::Text},
          {"tickSize", "TickSize", Read::Text, Write::Text}}},
        {"SarnelDrivers", "RefIOManager", 105, 106, "SarnelDriverID", kFieldEquipment,
         Join({{"number", "Number", Read::Long, Write::Integer},
               {"sarnelProtocolName", "RefProtocol", Read::Protocol, Write::ProtocolAdded},
               {"priority", "Priority", Read::Long, Write::Text},
               {"trace", "Trace", Read::Flag, Write::Text},
               {"timeout", "TimeOut", Read::Flag, Write::Text}},
              Properties("propNameDrv", "propValueDrv", "PropNameDrv", "PropValueDrv"))},
        {"SarnelFieldEquipment", "RefDriver", 107, 108, "FieldEquipmentID", kDevice,
         Join({{"number", "Number", Read::Long, Write::Integer}},
              Properties("propNameDvc", "propValueDvc", "PropNameDvc", "PropValueDvc"))},
        {"SarnelDevice", "RefFieldEquipment", 109, 110, "DeviceID", kIO,
         {{"deviceName", "DeviceName", Read::Text, Write::Text},
          {"number", "Number", Read::Long, Write::Integer},
          {"synchronous", "Synchronous", Read::Flag, Write::Integer},
          {"definitionType", "RefDefType", Read::Type, Write::Type},
          {"isVirtual", "Virtual", Read::Flag, Write::Text}}},
        {"SarnelIO", "RefDevice", 111, 112, "IoID", -1,
         {{"deviceNumber", "DeviceNumber", Read::Long, Write::Integer},
          {"sarnelProtocolName", "RefProtocol", Read::Protocol, Write::ProtocolFound},
          {"type", "Type", Read::Text, Write::Text},
          {"address", "Address", Read::Text, Write::Text},
          {"subAddress", "SubAddress", Read::Text, Write::Text},
          {"subElement", "SubElement", Read::Text, Write::Text},
          {"fieldData", "FieldData", Read::Text, Write::Text},
          {"debounce", "Debounce", Read::Long, Write::Integer},
          {"jitter", "Jitter", Read::Long, Write::Integer},
          {"deadBand", "DeadBand", Read::Long, Write::Integer},
          {"scanPeriod", "ScanPeriod", Read::Double, Write::Number},
          {"rawMin", "RawMin", Read::Double, Write::Number},
          {"rawMax", "RawMax", Read::Double, Write::Number},
          {"rawType", "RawType", Read::Text, Write::Text},
          {"engMin", "EngMin", Read::Double, Write::Number},
          {"engMax", "EngMax", Read::Double, Write::Number},
          {"engUnit", "EngUnit", Read::Text, Write::Text},
          {"ioChannel", "IoChannel", Read::Long, Write::Integer},
          {"requestType", "RequestType", Read::Text, Write::Text},
          {"resourceName", "RefResource", Read::Resource, Write::Resource},
          {"variable", "Variable", Read::Text, Write::Text},
          {"option", "Option", Read::Flag, Write::Integer},
          {"customParameter", "CustomParameter", Read::Text, Write::Text},
          {"manualOverride", "ManualOverride", Read::Text, Write::Text},
          {"symbolName", "RefSymbols", Read::Symbol, Write::Symbol}}},
        {"SarnelTrend", "RefNumber", 113, 114, nullptr, -1,
         {{"priority", "Priority", Read::Long, Write::Integer},
          {"path", "Path", Read::Text, Write::Text},
          {"rolloverType", "RolloverType", Read::Long, Write::Text},
          {"rolloverParameter1", "RolloverParameter1", Read::Long, Write::Integer},
          {"rolloverParameter2", "RolloverParameter2", Read::Long, Write::Integer},
          {"rolloverParameter3", "RolloverParameter3", Read::Long, Write::Integer},
          {"keepDays", "KeepDays", Read::Float, Write::Number},
          {"purgeData", "PurgeData", Read::Flag, Write::Text},
          {"isEnable", "IsEnable", Read::Flag, Write::Text}}},
        {"SarnelNetworkDataServer", "RefConfiguration", 99, 100, nullptr, -1,
         {{"remoteConfig", "RefConfRemote", Read::Config, Write::Config},
          {"networkName", "RefZamNetwork", Read::ZamNetwork, Write::ZamNetwork}}},
    };
    return tables;
}

constexpr int kTopLevel[] = {kDataSources, kDataServer, kFailOver, kNetworkDataServers, kEventIDs, kIOManager, kTrend};

// The vocabulary's index of an attribute name; a property attribute is the
// vocabulary's name followed by its number.
std::pair<unsigned, int> AttributeIndex(const std::string& name) {
    std::string base = name;
    int number = -1;
    size_t digits = base.size();
    while (digits > 0 && base[digits - 1] >= '0' && base[digits - 1] <= '9') --digits;
    if (digits < base.size() && base.rfind("prop", 0) == 0) {
        number = std::atoi(base.c_str() + digits);
        base.resize(digits);
    }
    for (unsigned index = 1; index < static_cast<unsigned>(kXmlAttributeCount); ++index)
        if (base == XmlAttributeNameTable[index]) return {index, number};
    return {0, number};
}

}  // namespace quenxml_config_sarnel

using namespace quenxml_config_sarnel;

int32_t Quenxml_CConfigTree::FindRefSarnelProtocol(const std::string& name) {
    dao::Database* db = GetDaoDatabase();
    if (!db) return 0;
    dao::Recordset rows(db);
    rows.OpenTable("SarnelProtocols");
    for (; !rows.IsEOF(); rows.MoveNext())
        if (rows.GetFieldValue("Name").AsText() == name) return rows.GetFieldValue("ProtocolID").AsLong();
    return 0;
}

std::string Quenxml_CConfigTree::GetSarnelProtocolName(int32_t protocolRef) {
    dao::Database* db = GetDaoDatabase();
    if (!db) return {};
    dao::Recordset rows(db);
    rows.OpenTable("SarnelProtocols", "[ProtocolID] = :Protocol", "", {{"Protocol", protocolRef}});
    return rows.IsEOF() ? std::string() : rows.GetFieldValue("Name").AsText();
}

int32_t Quenxml_CConfigTree::AddSarnelProtocolName(const std::string& name) {
    dao::Database* db = GetDaoDatabase();
    if (!db || name.empty()) return 0;
    dao::Recordset rows(db);
    rows.OpenTable("SarnelProtocols", "0");
    rows.AddNew();
    rows.SetFieldValue("Name", name);
    return static_cast<int32_t>(rows.Update());
}

int Quenxml_CConfigTree::MakeSarnelTableFromDatabase(int table, Quenxml_CElement* parent) {
    dao::Database* db = GetDaoDatabase();
    if (!db) return 0;
    if (!parent) return 1;
    const Table& spec = Tables()[table];
    dao::Recordset rows(db);
    rows.OpenTable(spec.table, std::string("[") + spec.keyColumn + "] = :Owner", "",
                   {{"Owner", static_cast<int32_t>(parent->GetRef())}});
    if (rows.IsEOF()) return 1;
    Quenxml_CElement group(parent, spec.groupTag, 0);
    AddElement(&group);
    for (; !rows.IsEOF(); rows.MoveNext()) {
        const long counter = spec.counter ? static_cast<long>(rows.GetFieldValue(spec.counter).AsLong()) : 0;
        Quenxml_CElement item(&group, spec.itemTag, counter);
        for (const Column& column : spec.columns) {
            const dao::Value& value = rows.GetFieldValue(column.column);
            const auto [index, number] = AttributeIndex(column.attribute);
            std::string text;
            switch (column.read) {
                case Read::Text:
                    // A column without a value gives no attribute.
                    if (value.IsNull()) continue;
                    text = value.AsText();
                    break;
                case Read::Long:
                    item.AddAttribute(index, static_cast<long>(value.AsLong()));
                    continue;
                case Read::Flag:
                    item.AddAttribute(index, static_cast<int>(value.AsBool()));
                    continue;
                case Read::Float:
                    item.AddAttribute(index, static_cast<float>(value.AsDouble()));
                    continue;
                case Read::Double:
                    item.AddAttribute(index, value.AsDouble());
                    continue;
                case Read::Protocol:
                    text = GetSarnelProtocolName(value.AsLong());
                    break;
                case Read::Resource:
                    text = GetResourceName(value.AsLong());
                    break;
                case Read::Symbol:
                    text = GetSymbolName(value.AsLong());
                    break;
                case Read::Type:
                    text = GetDefType(value.AsLong());
                    break;
                case Read::Config:
                    text = GetConfigName(value.AsLong());
                    break;
                case Read::ZamNetwork:
                    text = GetZamNetworkName(value.AsLong());
                    break;
            }
            if (number >= 0)
                item.AddAttribute(index, number, text.c_str());
            else
                item.AddAttribute(index, text);
        }
        AddElement(&item);
        if (spec.child >= 0) MakeSarnelTableFromDatabase(spec.child, &item);
    }
    return 1;
}

int Quenxml_CConfigTree::WriteSarnelTableToDatabase(int table, Quenxml_CElement* element, int32_t owner) {
    dao::Database* db = GetDaoDatabase();
    if (!element || !db || m_bStop) return 0;
    const Table& spec = Tables()[table];
    Quenxml_CElement* group = element->GetElement(GetXmlTagName(spec.groupTag), 1, nullptr, nullptr, 0, 0);
    if (!group) return 1;
    const std::string itemTag = GetXmlTagName(spec.itemTag);
    dao::Recordset rows(db);
    rows.OpenTable(spec.table, "0");
    for (Quenxml_CElement* item : group->GetChildList()) {
        if (item->GetTag() != itemTag) continue;
        // A network data server whose remote configuration is not in the
        // project yet waits for it (a project import writes it at the end).
        if (table == kNetworkDataServers && FindRefConfig(item->GetAttribute(std::string("remoteConfig")), 1) == 0) {
            AddPendingNetworkDataServer(owner, item->GetAttribute(std::string("remoteConfig")),
                                        FindRefZamNetwork(FindRefNetwork(item->GetAttribute(std::string("networkName")))));
            continue;
        }
        rows.AddNew();
        rows.SetFieldValue(spec.keyColumn, owner);
        int32_t resource = 0;
        for (const Column& column : spec.columns) {
            std::string text = item->GetAttribute(column.attribute);
            if (table == kEventIDs && column.column == "TagName" && text.find("***") != std::string::npos)
                text = GetAutoIncrementSarnelEventName(owner);
            if (table == kDevice && column.column == "DeviceName" && text.find("***") != std::string::npos)
                text = GetAutoIncrementSarnelDeviceName(owner);
            dao::Value value;
            switch (column.write) {
                case Write::Integer:
                    value = Number(text);
                    break;
                case Write::Number:
                    value = std::strtod(text.c_str(), nullptr);
                    break;
                case Write::Text:
                    value = text;
                    break;
                case Write::ProtocolAdded: {
                    int32_t protocol = FindRefSarnelProtocol(text);
                    if (protocol == 0) protocol = AddSarnelProtocolName(text);
                    value = protocol;
                    break;
                }
                case Write::ProtocolFound:
                    value = FindRefSarnelProtocol(text);
                    break;
                case Write::Resource:
                    resource = FindRefResource(text, GetName());
                    value = resource;
                    break;
                case Write::Symbol:
                    value = FindRefSymbol(text, resource, "");
                    break;
                case Write::Type:
                    value = FindRefType(text);
                    break;
                case Write::Config:
                    value = FindRefConfig(text, 1);
                    break;
                case Write::ZamNetwork:
                    value = FindRefZamNetwork(FindRefNetwork(text));
                    break;
            }
            rows.SetFieldValue(column.column, value);
        }
        const int32_t counter = static_cast<int32_t>(rows.Update());
        if (spec.child >= 0) WriteSarnelTableToDatabase(spec.child, item, counter);
    }
    return 1;
}

int Quenxml_CConfigTree::MakeSarnelFromDatabase(Quenxml_CElement* root) {
    if (!GetDataServer() || !GetDataServer()->DsIsProjectWithAdvancedOptions()) return 1;
    try {
        for (int table : kTopLevel) MakeSarnelTableFromDatabase(table, root);
    } catch (const dao::Exception& error) {
        // The remaining tables are skipped; the document goes on.
        TraceErr(error.Description());
    }
    return 1;
}

int Quenxml_CConfigTree::WriteSarnelToDatabase(Quenxml_CElement* root, int32_t configRef) {
    if (!GetDataServer() || !GetDataServer()->DsIsProjectWithAdvancedOptions()) return 1;
    try {
        for (int table : kTopLevel) WriteSarnelTableToDatabase(table, root, configRef);
    } catch (const dao::Exception& error) {
        TraceErr(error.Description());
    }
    return 1;
}

int Quenxml_CConfigTree::DeleteSarnelRows(int32_t configRef) {
    dao::Database* db = GetDaoDatabase();
    if (!db || !GetDataServer()->DsIsProjectWithAdvancedOptions()) return 1;
    // Deepest level first: each level is found through the one above.
    const char* const statements[] = {
        "DELETE FROM [SarnelIO] WHERE [RefDevice] IN (SELECT [DeviceID] FROM [SarnelDevice] WHERE "
        "[RefFieldEquipment] IN (SELECT [FieldEquipmentID] FROM [SarnelFieldEquipment] WHERE [RefDriver] IN "
        "(SELECT [SarnelDriverID] FROM [SarnelDrivers] WHERE [RefIOManager] IN "
        "(SELECT [ManagerID] FROM [SarnelIOManager] WHERE [Number] = :Config))))",
        "DELETE FROM [SarnelDevice] WHERE [RefFieldEquipment] IN (SELECT [FieldEquipmentID] FROM "
        "[SarnelFieldEquipment] WHERE [RefDriver] IN (SELECT [SarnelDriverID] FROM [SarnelDrivers] WHERE "
        "[RefIOManager] IN (SELECT [ManagerID] FROM [SarnelIOManager] WHERE [Number] = :Config)))",
        "DELETE FROM [SarnelFieldEquipment] WHERE [RefDriver] IN (SELECT [SarnelDriverID] FROM [SarnelDrivers] "
        "WHERE [RefIOManager] IN (SELECT [ManagerID] FROM [SarnelIOManager] WHERE [Number] = :Config))",
        "DELETE FROM [SarnelDrivers] WHERE [RefIOManager] IN (SELECT [ManagerID] FROM [SarnelIOManager] WHERE "
        "[Number] = :Config)",
        "DELETE FROM [SarnelIOManager] WHERE [Number] = :Config",
        "DELETE FROM [SarnelAEDataSources] WHERE [RefConfiguration] = :Config",
        "DELETE FROM [SarnelDataServer] WHERE [RefConfiguration] = :Config",
        "DELETE FROM [SarnelFailOver] WHERE [RefConfiguration] = :Config",
        "DELETE FROM [SarnelNetworkDataServer] WHERE [RefConfiguration] = :Config",
        "DELETE FROM [SarnelSystemEventIDs] WHERE [RefConfiguration] = :Config",
        "DELETE FROM [SarnelTrend] WHERE [RefNumber] = :Config",
    };
    for (const char* statement : statements) db->Execute(statement, {{"Config", configRef}});
    return 1;
}
