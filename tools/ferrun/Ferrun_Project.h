#pragma once
// The project database as the exchange tool uses it: opening (a protected
// project asks for its password, checked against the stored form in
// "db.ini"), the two stored queries it reads as views, the name and
// reference look-ups cached for a run, and the sheet row of a variable or a
// defined word.
#include <cstdint>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dao/Dao.h"
#include "tools/ferrun/Ferrun_Columns.h"

namespace ferrun {

// Asks for the password of a protected project; none when the user gives up.
using PasswordAsker = std::function<std::optional<std::string>()>;

// Rows of a query: field values by name (case-blind) of every record.
class Rows {
public:
    Rows(dao::Database& db, const std::string& sql, const dao::Parameters& params = {});
    int32_t Count() const { return set_.GetRecordCount(); }
    bool AtEnd() const { return set_.IsEOF(); }
    void Next() { set_.MoveNext(); }
    const dao::Value& operator[](const std::string& field) const { return set_.GetFieldValue(field); }
    dao::Recordset& Set() { return set_; }

private:
    dao::QueryDef def_;
    dao::Recordset set_;
};

// One record of the alarm, event and trend settings of a variable.
struct AlarmRecord {
    std::map<std::string, dao::Value> fields;  // lower-case names
    const dao::Value& Get(const std::string& lowerName) const;
};

class Project {
public:
    Project() = default;
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // Opens the database shared. False with `error` set when the file cannot
    // be opened or the password was refused or not given.
    bool Open(const std::string& path, const PasswordAsker& askPassword, std::string& error);
    dao::Database& Db() { return db_; }
    const std::string& Path() const { return path_; }

    // Look-ups by name (case-blind) and by reference, read once per run.
    bool FindResource(const std::string& resource, const std::string& configuration);
    int32_t CurrentRefConfiguration() const { return curConfiguration_; }
    int32_t CurrentRefResource() const { return curResource_; }
    int32_t GetDefTypeRef(const std::string& name, int32_t* crc = nullptr);
    std::string GetDefTypeName(int32_t ref);
    std::string GetLibDefTypeName(int32_t ref, int32_t library);
    int32_t GetAttributeRef(const std::string& name);
    std::string GetAttributeName(int32_t ref);
    int32_t GetDirectionRef(const std::string& name);
    std::string GetDirectionName(int32_t ref);
    int32_t GetVarInstanceRef(const std::string& name);
    // A POU of `resource` (0: one bound to the current configuration's
    // target first, then any).
    int32_t GetPouRef(const std::string& name, int32_t resource, int32_t* crc = nullptr);
    std::string GetPouName(int32_t ref);
    std::string GetLibPouName(int32_t ref, int32_t library);
    // A type or function block of an attached library: its reference, with
    // the library, CRC and variable-instance kind.
    int32_t GetLibraryItemRef(const std::string& name, int32_t* crc, int32_t* library, int32_t* kind);
    int32_t GetGroupRef(const std::string& name, int32_t resource);
    std::string GetGroupName(int32_t ref);
    void ResetGroupCache() { groupsRead_ = false; }

    // The Sarnel I/O point of a resource by its numbers: the resource that
    // owns it, the device and its name.
    struct IOChannel {
        int32_t resource = 0;
        int32_t deviceId = 0;
        std::string deviceName;
    };
    std::optional<IOChannel> FindIOChannel(int32_t resource, int32_t channel, int32_t device, int32_t fieldEquipment,
                                           int32_t driver);

    // The type an access path of the variable reaches: "a", "a[3]", "s.m",
    // "a[2].m", and "v@P" for a local variable of POU P. False when the
    // path does not lead through the variable's type.
    bool VarDataType(std::string path, int32_t refSymbols, std::string& typeName, bool& isArray);

    // Reads the dimension and alarm records of every variable at once (the
    // export); without it they are read per variable.
    void Preload();
    // "[1..10,0..5]" of a variable's dimension records, "" when none.
    std::string DimensionText(int32_t refSymbols);
    std::vector<AlarmRecord> AlarmRecords(int32_t refSymbols);

    // Fills `row` (cells 1..columns.Count()) for the current record of
    // `record`: a variable (fields of Symbols with the names of its
    // configuration and resource) or, with `definedWord`, a record of Defines.
    void LoadSheetRow(const ColumnTable& columns, int32_t ref, const std::string& name,
                      dao::Recordset& record, bool definedWord, std::vector<std::string>& row);
    // What LoadSheetRow could not find (a wired driver channel whose device
    // instance or I/O point is missing), one text per variable; taken away.
    std::vector<std::string> TakeWarnings() { return std::move(warnings_); }

private:
    struct Named {
        int32_t ref = 0;
        std::string name;
        int32_t crc = 0;
        int32_t extra = 0;   // resource of a POU or a group, configuration of a target binding
    };
    void ReadLookups();
    void ReadGroups();
    void ReadPous();
    static int32_t FindRef(const std::vector<Named>& list, const std::string& name, int32_t* crc = nullptr);
    static std::string FindName(const std::unordered_map<int32_t, std::string>& map, int32_t ref);
    void IoCells(const ColumnTable& columns, int32_t ref, const std::string& name, dao::Recordset& record,
                 std::vector<std::string>& row);

    dao::Database db_;
    std::string path_;
    std::vector<std::string> warnings_;
    bool lookupsRead_ = false, groupsRead_ = false, pousRead_ = false, preloaded_ = false;
    struct ResourceRow {
        int32_t configuration;
        std::string configurationName;
        int32_t resource;
        std::string resourceName;
    };
    std::vector<ResourceRow> resources_;
    std::vector<Named> defTypes_, attributes_, directions_, varInstances_, groups_;
    std::vector<Named> pousByTarget_, pous_;
    std::unordered_map<int32_t, std::string> defTypeNames_, attributeNames_, directionNames_, pouNames_,
        groupNames_;
    int32_t curConfiguration_ = 0, curResource_ = 0;
    std::unordered_map<int32_t, std::string> dimensions_;
    bool channelsRead_ = false;
    std::map<std::array<int32_t, 5>, IOChannel> channels_;
    std::unordered_map<int32_t, std::vector<AlarmRecord>> alarms_;
};

// SELECT of the variables with the names and references of their resource
// and configuration (fields ResourceName, ResRef, ConfigurationName,
// CfgRef): of a resource (`pouVariables` false) or of its POUs (true),
// without a WHERE clause.
std::string SymbolsWithOwnerSql(bool pouVariables);

// "YES" for a true value, "NO" otherwise.
std::string YesNo(const dao::Value& value);
// The text of a value; `def` for null.
std::string NullToText(const dao::Value& value, const std::string& def);

}  // namespace ferrun
