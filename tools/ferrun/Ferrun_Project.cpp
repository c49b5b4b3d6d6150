/*
 * Opens a project database and answers questions about it: names against reference numbers,
 * dimensions, alarm and trend records, I/O channels, and whole sheet rows for its variables. Open
 * must succeed first, since it also creates the temporary views that later queries read. The
 * look-up lists are read on first use and then kept in the object, so the getters can be called in
 * any order. FindResource sets the current configuration and resource, and GetPouRef depends on
 * the former. LoadSheetRow draws on nearly all of this to fill one row, either from the snapshot
 * that Preload takes or with queries for each variable.
 */
#include "tools/ferrun/Ferrun_Project.h"

#include <cmath>
#include <cstdio>

#include "platform/crypto/PasswordHash.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "shared/checks/CRC_Accumulator.h"
#include "tools/ferrun/Ferrun_Text.h"

namespace ferrun {

namespace paths = plat::paths;

// ---------------------------------------------------------------------------
// Values

std::string YesNo(const dao::Value& value) { return value.AsBool() ? "YES" : "NO"; }

// Only a real number goes through NumberText; other values keep the text the database gives them.
// The default stands for NULL alone, so a stored empty text stays empty.
std::string NullToText(const dao::Value& value, const std::string& def) {
    if (value.IsNull()) return def;
    if (value.IsReal()) return NumberText(value.AsDouble());
    return value.AsText();
}

// "RefResourcePOU" holds a POU reference for a POU's variable and a resource reference for a
// global one, so the flag has to match the rows wanted or the join pairs unrelated numbers.
// "ResRef" gives the resource in both cases. The text ends in a space so that a caller can append
// its own clause.
std::string SymbolsWithOwnerSql(bool pouVariables) {
    std::string sql =
        "SELECT s.*, r.\"Name\" AS \"ResourceName\", r.\"RefResource\" AS \"ResRef\", "
        "c.\"Name\" AS \"ConfigurationName\", c.\"RefConfiguration\" AS \"CfgRef\" FROM \"Symbols\" s ";
    if (pouVariables)
        sql += "JOIN \"POUs\" p ON s.\"RefResourcePOU\" = p.\"RefPous\" "
               "JOIN \"Resources\" r ON p.\"RefResource\" = r.\"RefResource\" ";
    else
        sql += "JOIN \"Resources\" r ON s.\"RefResourcePOU\" = r.\"RefResource\" ";
    return sql + "JOIN \"Configurations\" c ON r.\"RefConfiguration\" = c.\"RefConfiguration\" ";
}

// The name must be in lower case, as ReadAlarm stores its keys that way. A field the record does
// not have reads the same as a NULL one. The static value is there so that a reference can be
// returned for it as well.
const dao::Value& AlarmRecord::Get(const std::string& lowerName) const {
    static const dao::Value kNull;
    auto it = fields.find(lowerName);
    return it == fields.end() ? kNull : it->second;
}

// The query definition has to be created from the SQL before the recordset can open it with the
// parameters. The loops in this code test AtEnd straight after construction, so no Next is needed
// to reach the first row.
Rows::Rows(dao::Database& db, const std::string& sql, const dao::Parameters& params) : def_(&db), set_(&db) {
    def_.Create(sql);
    set_.OpenQueryDef(def_, params);
}

// ---------------------------------------------------------------------------
// Opening

namespace {

// The stored queries the tool reads. MatchDevices: the device instances of
// a resource that stand for a Sarnel device, matched through the instance's
// "DriverId", "FieldEquipmentId" and "DeviceName" parameters.
// getAlarmseventstrends: the alarm and event tags with the trend settings
// of the same entry, and the trend entries that have no tag.
constexpr const char* kMatchDevices = R"(
CREATE TEMP VIEW IF NOT EXISTS "MatchDevices" AS
SELECT i."RefResource" AS "RefResource", i."RefDevice" AS "RefDevice", i."Index" AS "Index",
       d."DeviceID" AS "deviceid", i."RefInstance" AS "Refinstance"
FROM "Instance of device" i
JOIN "Resources" r ON r."RefResource" = i."RefResource"
JOIN "Instance of Oem parameters" pd ON pd."RefInstance" = i."RefInstance"
JOIN "OEM parameter" od ON od."RefOemParameter" = pd."RefOemParameter" AND od."Name" = 'DriverId'
JOIN "Instance of Oem parameters" pf ON pf."RefInstance" = i."RefInstance"
JOIN "OEM parameter" ofe ON ofe."RefOemParameter" = pf."RefOemParameter" AND ofe."Name" = 'FieldEquipmentId'
JOIN "Instance of Oem parameters" pn ON pn."RefInstance" = i."RefInstance"
JOIN "OEM parameter" odn ON odn."RefOemParameter" = pn."RefOemParameter" AND odn."Name" = 'DeviceName'
JOIN "SarnelIOManager" m ON m."Number" = r."RefConfiguration"
JOIN "SarnelDrivers" dr ON dr."RefIOManager" = m."ManagerID" AND dr."Number" = CAST(pd."Value" AS INTEGER)
JOIN "SarnelFieldEquipment" fe ON fe."RefDriver" = dr."SarnelDriverID" AND fe."Number" = CAST(pf."Value" AS INTEGER)
JOIN "SarnelDevice" d ON d."RefFieldEquipment" = fe."FieldEquipmentID" AND d."DeviceName" = pn."Value"
)";

// Kept as one list so that both halves of the view built by AlarmsView have the same columns in
// the same order. Each name must stand in double quotes, because the scan there finds the names by
// their quotes; "IsTransient0-1" would not be a valid name in SQL without them either.
constexpr const char* kAlarmColumns = R"("IsAlarm", "IsEnable", "IsAutoDetect", "TransientFilter",
       "DeadBand", "Hysteresis", "IsHighHigh", "HighHighValue", "IsHigh", "HighValue", "IsLow", "LowValue",
       "IsLowLow", "LowLowValue", "IsTransient0-1", "IsTransient1-0", "ROC_Enable", "ROC_Delta",
       "ROC_Period", "DEV_EnableHihi", "DEV_HighHigh", "DEV_EnableHigh", "DEV_High")";

// Builds the text of the view that Preload and AlarmRecords read. Its first half gives the tags,
// each with its trend settings or NULLs, and its second half the trend entries without a tag.
std::string AlarmsView() {
    std::string a;
    std::string nulls;
    std::string cols = kAlarmColumns;
    // The same list with "a." before every name, and as NULLs.
    size_t from = 0;
    // Each pass takes one name with its quotes and goes on behind the closing one, so commas and
    // line breaks between names are skipped. From "IsAlarm", "IsEnable" come a."IsAlarm",
    // a."IsEnable" for the first list and NULL AS "IsAlarm", NULL AS "IsEnable" for the second.
    while ((from = cols.find('"', from)) != std::string::npos) {
        size_t to = cols.find('"', from + 1);
        std::string name = cols.substr(from, to - from + 1);
        a += (a.empty() ? "" : ", ") + std::string("a.") + name;
        nulls += (nulls.empty() ? "" : ", ") + std::string("NULL AS ") + name;
        from = to + 1;
    }
    // UNION ALL pairs columns by position and takes their names from the first SELECT, so a column
    // added to one half must be added at the same place in the other. The NOT EXISTS keeps a trend
    // entry that has a tag out of the second half; it would otherwise appear twice. Rows of the
    // second half have a NULL "RefSymbol" and are known by "VariableID" only.
    return "CREATE TEMP VIEW IF NOT EXISTS \"getAlarmseventstrends\" AS\n"
           "SELECT a.\"RefSymbol\" AS \"RefSymbol\", t.\"VariableID\" AS \"VariableID\",\n"
           "       t.\"VariableName\" AS \"VariableName\", a.\"InputName\" AS \"InputName\", " +
           a +
           ",\n       t.\"Enable\" AS \"Enable\", t.\"CabSize\" AS \"CabSize\", t.\"FileSize\" AS \"FileSize\",\n"
           "       t.\"Historical\" AS \"Historical\"\n"
           "FROM \"SarnelAETags\" a LEFT JOIN \"SarnelTrendVariable\" t\n"
           "  ON t.\"VariableID\" = a.\"RefSymbol\" AND t.\"VariableName\" = a.\"InputName\"\n"
           "UNION ALL\n"
           "SELECT NULL, t.\"VariableID\", t.\"VariableName\", NULL, " +
           nulls +
           ",\n       t.\"Enable\", t.\"CabSize\", t.\"FileSize\", t.\"Historical\"\n"
           "FROM \"SarnelTrendVariable\" t WHERE NOT EXISTS (SELECT 1 FROM \"SarnelAETags\" a\n"
           "  WHERE a.\"RefSymbol\" = t.\"VariableID\" AND a.\"InputName\" = t.\"VariableName\")\n";
}

// The CRC of a type or block row, as the project's database server takes
// it: an elementary type or a block of the system's own that stores none
// stands for its text or its name (CRC_BuiltInValue). A variable's mark
// written with the bare 0 would read as made for an earlier form of its type.
int32_t RowCrc(const Rows& r, bool builtIn) {
    const int32_t stored = r["CRC"].AsLong();
    return builtIn ? CRC_BuiltInValue(stored, r["strCRC"].AsText(), r["Name"].AsText()) : stored;
}

// "Definition type".RefDataType of an elementary type.
constexpr int32_t kElementaryType = 1;

}  // namespace

// Returns false with a text in error when the file is missing, the password is not accepted or the
// database reports an error. path_ is set only on success.
bool Project::Open(const std::string& path, const PasswordAsker& askPassword, std::string& error) {
    if (path.empty() || !paths::IsFile(path)) {
        error = Msg(260, {path});
        return false;
    }
    // "db.ini" beside the database keeps a salted check value of the
    // project's password (the database server writes it), never the password
    // itself in a form that could be deciphered: the tool asks for it and
    // checks what is typed.
    std::string ini = paths::Join(paths::DirName(path), "db.ini");
    std::string stored = plat::profile::GetString(ini, "APP", "DA", "");
    if (!stored.empty()) {
        // With a stored record, a missing asker, an asker that returns nothing and a wrong
        // password all end with the same text, and the database has not been opened by then.
        std::optional<std::string> typed = askPassword ? askPassword() : std::nullopt;
        if (!typed || !plat::crypto::CheckPasswordRecord(stored, *typed)) {
            error = Str(205);
            return false;
        }
    }
    try {
        db_.Open(path);
        // A project need not have the I/O or alarm tables. The views are made only where their
        // main tables exist, and later code asks for the view by name before it uses it. TEMP
        // views last no longer than the connection, so they have to be created at each opening.
        if (db_.TableExists("SarnelDevice") && db_.TableExists("Instance of device"))
            db_.Execute(kMatchDevices);
        if (db_.TableExists("SarnelAETags") && db_.TableExists("SarnelTrendVariable")) db_.Execute(AlarmsView());
    } catch (const dao::Exception& e) {
        error = e.Description();
        // An error can also come from creating a view, when the database is already open; closing
        // it here keeps a failed Open from leaving it open.
        if (db_.IsOpen()) db_.Close();
        return false;
    }
    path_ = path;
    return true;
}

// ---------------------------------------------------------------------------
// Look-ups

void Project::ReadLookups() {
    // The lists are read once for the life of the object, so a later change to these tables is not
    // seen by the getters. The flag is set only after the last list has been read.
    if (lookupsRead_) return;
    for (Rows r(db_,
                "SELECT c.\"RefConfiguration\", c.\"Name\" AS cn, s.\"RefResource\", s.\"Name\" AS rn "
                "FROM \"Configurations\" c JOIN \"Resources\" s ON s.\"RefConfiguration\" = c.\"RefConfiguration\" "
                "ORDER BY s.\"RefResource\"");
         !r.AtEnd(); r.Next())
        resources_.push_back({r["RefConfiguration"].AsLong(), r["cn"].AsText(), r["RefResource"].AsLong(),
                              r["rn"].AsText()});
    // The SQL must name its key column "ref" and deliver "Name"; with crc set it must also deliver
    // "RefDataType", "CRC" and "strCRC", which are not touched otherwise. The lists come ordered
    // by reference, so of two entries with the same name FindRef returns the one with the lower
    // number.
    auto read = [&](const char* sql, std::vector<Named>& list, std::unordered_map<int32_t, std::string>* names,
                    bool crc) {
        for (Rows r(db_, sql); !r.AtEnd(); r.Next()) {
            Named n{r["ref"].AsLong(), r["Name"].AsText(),
                    crc ? RowCrc(r, r["RefDataType"].AsLong() == kElementaryType) : 0, 0};
            // The name has to be copied into the map before the entry is moved into the list, as
            // the move may leave it empty.
            if (names) names->emplace(n.ref, n.name);
            list.push_back(std::move(n));
        }
    };
    read("SELECT \"RefDefType\" AS ref, \"Name\", \"RefDataType\", \"CRC\", \"strCRC\" FROM \"Definition type\" "
         "ORDER BY \"RefDefType\"",
         defTypes_, &defTypeNames_, true);
    read("SELECT \"RefAttribute\" AS ref, \"Name\" FROM \"Attributes\" ORDER BY 1", attributes_, &attributeNames_,
         false);
    read("SELECT \"RefDirection\" AS ref, \"Name\" FROM \"Direction\" ORDER BY 1", directions_, &directionNames_,
         false);
    // No name map is filled here: this list is only searched from name to reference, by
    // GetVarInstanceRef.
    read("SELECT \"RefVarInstance\" AS ref, \"Name\" FROM \"VarInstance\" ORDER BY 1", varInstances_, nullptr,
         false);
    lookupsRead_ = true;
}

// Fills two lists whose extra field means different things: the owning resource in pous_ and a
// configuration in pousByTarget_. GetPouRef compares it accordingly. The LEFT JOIN keeps POUs that
// have no "Function blocks" row.
void Project::ReadPous() {
    if (pousRead_) return;
    for (Rows r(db_,
                "SELECT p.\"RefPous\", p.\"Name\", f.\"CRC\", f.\"strCRC\", f.\"IdentifierNb\", p.\"RefResource\" "
                "FROM \"POUs\" p LEFT JOIN \"Function blocks\" f ON f.\"RefPOUs\" = p.\"RefPous\" ORDER BY p.\"RefPous\"");
         !r.AtEnd(); r.Next()) {
        pous_.push_back({r["RefPous"].AsLong(), r["Name"].AsText(), RowCrc(r, r["IdentifierNb"].AsLong() != 0),
                         r["RefResource"].AsLong()});
        pouNames_.emplace(r["RefPous"].AsLong(), r["Name"].AsText());
    }
    // The POUs listed for a target, once for each configuration that uses the target, so one POU
    // can appear here several times. pouNames_ needs nothing from this query, as its rows come
    // from the same "POUs" table already read above.
    if (db_.TableExists("TargetPouList"))
        for (Rows r(db_,
                    "SELECT p.\"RefPous\", p.\"Name\", f.\"CRC\", f.\"strCRC\", f.\"IdentifierNb\", "
                    "c.\"RefConfiguration\" FROM \"POUs\" p "
                    "LEFT JOIN \"Function blocks\" f ON f.\"RefPOUs\" = p.\"RefPous\" "
                    "JOIN \"TargetPouList\" t ON t.\"refpou\" = p.\"RefPous\" "
                    "JOIN \"Configurations\" c ON c.\"RefTarget\" = t.\"reftarget\" ORDER BY p.\"RefPous\"");
             !r.AtEnd(); r.Next())
            pousByTarget_.push_back({r["RefPous"].AsLong(), r["Name"].AsText(),
                                     RowCrc(r, r["IdentifierNb"].AsLong() != 0), r["RefConfiguration"].AsLong()});
    pousRead_ = true;
}

// The lists are emptied before reading, unlike those of the other look-ups, so a second read after
// groupsRead_ has been set back would not double the groups. The extra field holds the resource a
// group belongs to.
void Project::ReadGroups() {
    if (groupsRead_) return;
    groups_.clear();
    groupNames_.clear();
    for (Rows r(db_, "SELECT \"RefGroup\", \"RefResource\", \"Name\" FROM \"Group\" ORDER BY \"RefGroup\"");
         !r.AtEnd(); r.Next()) {
        groups_.push_back({r["RefGroup"].AsLong(), r["Name"].AsText(), 0, r["RefResource"].AsLong()});
        groupNames_.emplace(r["RefGroup"].AsLong(), r["Name"].AsText());
    }
    groupsRead_ = true;
}

// Compares without regard to case and returns the first match. 0 means not found, and crc is then
// left as the caller had it, so the caller must give it a starting value. The search is linear and
// converts each name it passes, which counts when it is called for many rows.
int32_t Project::FindRef(const std::vector<Named>& list, const std::string& name, int32_t* crc) {
    std::string wanted = Upper(name);
    for (const Named& n : list)
        if (Upper(n.name) == wanted) {
            if (crc) *crc = n.crc;
            return n.ref;
        }
    return 0;
}

std::string Project::FindName(const std::unordered_map<int32_t, std::string>& map, int32_t ref) {
    auto it = map.find(ref);
    return it == map.end() ? std::string() : it->second;
}

// Looks for the pair without regard to case and makes it the current one. When it is not found,
// the earlier configuration and resource stay current, except in a project without resources,
// where both become 0; callers must therefore look at the result. GetPouRef uses the configuration
// set here.
bool Project::FindResource(const std::string& resource, const std::string& configuration) {
    ReadLookups();
    if (resources_.empty()) curConfiguration_ = curResource_ = 0;
    std::string r = Upper(resource), c = Upper(configuration);
    for (const ResourceRow& row : resources_)
        if (Upper(row.resourceName) == r && Upper(row.configurationName) == c) {
            curConfiguration_ = row.configuration;
            curResource_ = row.resource;
            return true;
        }
    return false;
}

int32_t Project::GetDefTypeRef(const std::string& name, int32_t* crc) {
    ReadLookups();
    return FindRef(defTypes_, name, crc);
}
std::string Project::GetDefTypeName(int32_t ref) {
    ReadLookups();
    return FindName(defTypeNames_, ref);
}
int32_t Project::GetAttributeRef(const std::string& name) {
    ReadLookups();
    return FindRef(attributes_, name);
}
std::string Project::GetAttributeName(int32_t ref) {
    ReadLookups();
    return FindName(attributeNames_, ref);
}
int32_t Project::GetDirectionRef(const std::string& name) {
    ReadLookups();
    return FindRef(directions_, name);
}
std::string Project::GetDirectionName(int32_t ref) {
    ReadLookups();
    return FindName(directionNames_, ref);
}
int32_t Project::GetVarInstanceRef(const std::string& name) {
    ReadLookups();
    return FindRef(varInstances_, name);
}

// With resource 0, a POU from the target list of the current configuration is preferred, and after
// that a POU of any resource is taken, lowest reference first. With a resource given, say 7, the
// first loop matches nothing and the second accepts only a POU whose resource is 7. crc is written
// only on a match.
int32_t Project::GetPouRef(const std::string& name, int32_t resource, int32_t* crc) {
    ReadPous();
    std::string wanted = Upper(name);
    for (const Named& p : pousByTarget_)
        if (Upper(p.name) == wanted && p.extra == curConfiguration_ && resource == 0) {
            if (crc) *crc = p.crc;
            return p.ref;
        }
    for (const Named& p : pous_)
        if (Upper(p.name) == wanted && (resource == 0 || p.extra == resource)) {
            if (crc) *crc = p.crc;
            return p.ref;
        }
    return 0;
}

std::string Project::GetPouName(int32_t ref) {
    ReadPous();
    return FindName(pouNames_, ref);
}

// Library tables stand in the same database under a prefix of their own. The table name cannot be
// a bound parameter, so it is quoted into the SQL, while the reference is bound. A library without
// this table, or without this reference, gives an empty text. Nothing is cached, so each call runs
// a query.
std::string Project::GetLibDefTypeName(int32_t ref, int32_t library) {
    std::string table = dao::Database::LibraryPrefix(library) + "Definition type";
    if (!db_.TableExists(table)) return std::string();
    Rows r(db_, "SELECT \"Name\" FROM " + dao::QuoteId(table) + " WHERE \"RefDefType\" = :ref", {{"ref", ref}});
    return r.AtEnd() ? std::string() : r["Name"].AsText();
}

std::string Project::GetLibPouName(int32_t ref, int32_t library) {
    std::string table = dao::Database::LibraryPrefix(library) + "POUs";
    if (!db_.TableExists(table)) return std::string();
    Rows r(db_, "SELECT \"Name\" FROM " + dao::QuoteId(table) + " WHERE \"RefPous\" = :ref", {{"ref", ref}});
    return r.AtEnd() ? std::string() : r["Name"].AsText();
}

// Searches library by library, in each one the types before the POUs, and stops at the first hit;
// a type therefore hides a POU of the same name in that library. The three output pointers may be
// null, and they are written only on a hit. A return of 0 means no library has the name.
int32_t Project::GetLibraryItemRef(const std::string& name, int32_t* crc, int32_t* library, int32_t* kind) {
    if (!db_.TableExists("Libraries")) return 0;
    for (Rows libs(db_, "SELECT \"RefLibrary\" FROM \"Libraries\""); !libs.AtEnd(); libs.Next()) {
        int32_t lib = libs["RefLibrary"].AsLong();
        std::string prefix = dao::Database::LibraryPrefix(lib);
        if (db_.TableExists(prefix + "Definition type")) {
            Rows r(db_,
                   "SELECT \"RefDefType\", \"Name\", \"RefDataType\", \"CRC\", \"strCRC\" FROM " +
                       dao::QuoteId(prefix + "Definition type") + " WHERE \"Name\" = :name",
                   {{"name", name}});
            if (!r.AtEnd()) {
                if (crc) *crc = RowCrc(r, r["RefDataType"].AsLong() == kElementaryType);
                if (library) *library = lib;
                // The kind is the reference from "VarInstance", the same numbering as a symbol's
                // "RefVarInstance". It tells the caller whether the returned number refers to a
                // type or to a POU, as the two number ranges are separate.
                if (kind) *kind = GetVarInstanceRef("Variable");
                return r["RefDefType"].AsLong();
            }
        }
        if (db_.TableExists(prefix + "POUs")) {
            // Without a "Function blocks" table the join is left out and the query selects a
            // constant 0 named "CRC", so that the column read below exists in both cases.
            std::string blocks = db_.TableExists(prefix + "Function blocks")
                                     ? " LEFT JOIN " + dao::QuoteId(prefix + "Function blocks") +
                                           " f ON f.\"RefPOUs\" = p.\"RefPous\""
                                     : std::string();
            Rows r(db_,
                   "SELECT p.\"RefPous\", " + std::string(blocks.empty() ? "0" : "f.\"CRC\"") + " AS \"CRC\" FROM " +
                       dao::QuoteId(prefix + "POUs") + " p" + blocks + " WHERE p.\"Name\" = :name",
                   {{"name", name}});
            if (!r.AtEnd()) {
                if (crc) *crc = r["CRC"].AsLong();
                if (library) *library = lib;
                if (kind) *kind = GetVarInstanceRef("Instance");
                return r["RefPous"].AsLong();
            }
        }
    }
    return 0;
}

// Group names count per resource: a group "Pumps" in resource 3 and one in resource 5 are two
// groups, and only the one of the given resource is found. 0 means there is none.
int32_t Project::GetGroupRef(const std::string& name, int32_t resource) {
    ReadGroups();
    std::string wanted = Upper(name);
    for (const Named& g : groups_)
        if (g.extra == resource && Upper(g.name) == wanted) return g.ref;
    return 0;
}

std::string Project::GetGroupName(int32_t ref) {
    ReadGroups();
    return FindName(groupNames_, ref);
}

// The first call reads all channels into a map and later calls only search it, so changes to the
// I/O tables after that are not seen. The join goes through the configuration, so a channel is
// entered once for each resource of that configuration.
std::optional<Project::IOChannel> Project::FindIOChannel(int32_t resource, int32_t channel, int32_t device,
                                                        int32_t fieldEquipment, int32_t driver) {
    // The flag also covers a project without I/O tables: the map stays empty and each search gives
    // nullopt without asking for the table again. Should two rows have the same five numbers,
    // emplace keeps the first, which is the one with the lower "IoID".
    if (!channelsRead_) {
        channelsRead_ = true;
        if (db_.TableExists("SarnelIOManager"))
            for (Rows r(db_,
                        "SELECT r.\"RefResource\", io.\"IoChannel\", d.\"Number\" AS dn, fe.\"Number\" AS fn, "
                        "dr.\"Number\" AS drn, d.\"DeviceID\", d.\"DeviceName\" FROM \"SarnelIOManager\" m "
                        "JOIN \"SarnelDrivers\" dr ON dr.\"RefIOManager\" = m.\"ManagerID\" "
                        "JOIN \"SarnelFieldEquipment\" fe ON fe.\"RefDriver\" = dr.\"SarnelDriverID\" "
                        "JOIN \"SarnelDevice\" d ON d.\"RefFieldEquipment\" = fe.\"FieldEquipmentID\" "
                        "JOIN \"SarnelIO\" io ON io.\"RefDevice\" = d.\"DeviceID\" "
                        "JOIN \"Resources\" r ON r.\"RefConfiguration\" = m.\"Number\" ORDER BY io.\"IoID\"");
                 !r.AtEnd(); r.Next())
                channels_.emplace(std::array<int32_t, 5>{r["RefResource"].AsLong(), r["IoChannel"].AsLong(),
                                                         r["dn"].AsLong(), r["fn"].AsLong(), r["drn"].AsLong()},
                                  IOChannel{r["RefResource"].AsLong(), r["DeviceID"].AsLong(),
                                            NullToText(r["DeviceName"], "")});
    }
    // The numbers must stand in the order used when the map was filled: resource, channel, device,
    // field equipment, driver. All of them are plain int32_t, so the compiler would not notice two
    // exchanged ones.
    auto it = channels_.find({resource, channel, device, fieldEquipment, driver});
    if (it == channels_.end()) return std::nullopt;
    return it->second;
}

// Follows a path such as "Tank[2].Level@Main" from the symbol's own type down to the type of the
// last part. It returns false when the symbol does not exist, the path does not fit its owner or
// name, or a part cannot be resolved. typeName may by then hold the type of an earlier part, so it
// counts only when the result is true.
bool Project::VarDataType(std::string path, int32_t refSymbols, std::string& typeName, bool& isArray) {
    isArray = false;
    typeName.clear();
    Rows v(db_,
           "SELECT s.\"Name\", s.\"RefDefType\", s.\"RefVarInstance\", s.\"RefScope\", s.\"HasDimension\", "
           "s.\"RefResourcePOU\", t.\"Name\" AS \"TypeName\" FROM \"Symbols\" s LEFT JOIN \"Definition type\" t "
           "ON t.\"RefDefType\" = s.\"RefDefType\" WHERE s.\"RefSymbols\" = :k",
           {{"k", refSymbols}});
    if (v.AtEnd()) return false;
    // The path is taken by value because the owner is cut off here. With an "@" the symbol must
    // have scope 2 and belong to the POU named behind it; without one it must have scope 1, which
    // LoadSheetRow shows as "Global".
    size_t at = path.rfind('@');
    if (at != std::string::npos) {
        std::string owner = path.substr(at + 1);
        path.resize(at);
        // The POU's name, like the variable's below, compares without regard
        // to case, as the row's Name and Scope found the variable.
        if (v["RefScope"].AsLong() != 2 || Upper(GetPouName(v["RefResourcePOU"].AsLong())) != Upper(owner))
            return false;
    } else if (v["RefScope"].AsLong() != 1) {
        return false;
    }
    // For a block instance "RefDefType" holds the reference of a POU, not of a type, so the name
    // comes from the POU list, as in LoadSheetRow.
    if (v["RefVarInstance"].AsLong() == 2) {
        typeName = GetPouName(v["RefDefType"].AsLong());
        return true;
    }
    // The parts of the path: the root, then "[..." elements and ".m" members.
    std::vector<std::pair<char, std::string>> parts;
    size_t from = 0;
    char kind = 0;
    // Runs one step past the end so that the last part is stored too. Each part is stored with the
    // character that opened it: "Tank[1,2].Level" gives (0, "Tank"), ('[', "1,2]") and ('.',
    // "Level"). The closing bracket stays in the text, as only the kind of an element part is
    // looked at, and several indexes in one bracket make one part.
    for (size_t i = 0; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '[' || path[i] == '.') {
            parts.emplace_back(kind, path.substr(from, i - from));
            if (i < path.size()) kind = path[i];
            from = i + 1;
        }
    if (parts.empty() || Upper(parts[0].second) != Upper(v["Name"].AsText())) return false;
    size_t next = 1;
    int32_t type = v["RefDefType"].AsLong();
    typeName = NullToText(v["TypeName"], "");
    // A dimension declared on the variable itself is not part of its type. The first bracket is
    // therefore used up here without changing the type: "Tank[2]" has the declared type, and plain
    // "Tank" has the same type name but isArray set.
    if (v["HasDimension"].AsBool()) {
        if (next < parts.size() && parts[next].first == '[') ++next;
        else if (parts.size() == 1) isArray = true;
    }
    for (; next < parts.size(); ++next) {
        if (parts[next].first == '.') {
            // A member is looked up in "Fields" under the type reached so far; "RefDefType1" is
            // the member's own type and the starting point for the next part.
            Rows f(db_,
                   "SELECT f.\"RefDefType1\", t.\"Name\" FROM \"Fields\" f LEFT JOIN \"Definition type\" t "
                   "ON t.\"RefDefType\" = f.\"RefDefType1\" WHERE f.\"RefDefType\" = :t AND f.\"Name\" = :n",
                   {{"t", type}, {"n", parts[next].second}});
            if (f.AtEnd()) return false;
            type = f["RefDefType1"].AsLong();
            typeName = NullToText(f["Name"], "");
            isArray = false;
        } else {
            // A bracket beyond the variable's own dimension indexes an array type, whose
            // "RefDefType1" is the type of its elements. A type without such an element type has
            // no row in this join, and the path is refused.
            Rows e(db_,
                   "SELECT a.\"RefDefType1\", t.\"Name\", t.\"RefDataType\" FROM \"Definition type\" a "
                   "JOIN \"Definition type\" t ON t.\"RefDefType\" = a.\"RefDefType1\" WHERE a.\"RefDefType\" = :t",
                   {{"t", type}});
            if (e.AtEnd()) return false;
            type = e["RefDefType1"].AsLong();
            typeName = NullToText(e["Name"], "");
            isArray = e["RefDataType"].AsLong() == 4;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Dimension and alarm records

namespace {

// Adds one range and leaves the bracket open, since more may follow. Ranges 1..4 and 0..7 give
// "[1..4" and then "[1..4,0..7"; DimensionText adds the closing bracket. The calls must come in
// the order of the dimensions.
void AddDimension(std::string& text, const dao::Value& start, const dao::Value& end) {
    text += text.empty() ? "[" : ",";
    text += start.AsText() + ".." + end.AsText();
}

// Copies all columns of the current row, so the record stays valid after the recordset moves on.
// The names are stored in lower case, the form AlarmRecord::Get expects. The cast to unsigned char
// is needed because tolower is undefined for negative values.
AlarmRecord ReadAlarm(Rows& r) {
    AlarmRecord rec;
    dao::Recordset& set = r.Set();
    for (int i = 0; i < set.GetFieldCount(); ++i) {
        std::string name = set.GetFieldInfo(i).name;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        rec.fields[name] = set.GetFieldValue(i);
    }
    return rec;
}

constexpr const char* kAlarmSql = "SELECT * FROM \"getAlarmseventstrends\"";

}  // namespace

// Reads all dimensions and alarm records at once, so that writing many rows does not take queries
// for each of them. DimensionText and AlarmRecords answer from this snapshot from then on; what is
// changed in the tables later shows only after another call, which starts from empty maps.
void Project::Preload() {
    dimensions_.clear();
    alarms_.clear();
    for (Rows r(db_, "SELECT \"RefSymbols\", \"Start\", \"End\" FROM \"Dimension\" ORDER BY \"RefSymbols\", \"Order\"");
         !r.AtEnd(); r.Next())
        AddDimension(dimensions_[r["RefSymbols"].AsLong()], r["Start"], r["End"]);
    if (db_.TableExists("getAlarmseventstrends"))
        for (Rows r(db_, kAlarmSql); !r.AtEnd(); r.Next()) {
            AlarmRecord rec = ReadAlarm(r);
            const dao::Value& ref = rec.Get("refsymbol");
            // A trend entry without a tag has no "RefSymbol" and is filed under its "VariableID",
            // which names the same symbol. The key must be worked out before the record is moved,
            // because ref points into it.
            int32_t key = ref.IsNull() ? rec.Get("variableid").AsLong() : ref.AsLong();
            alarms_[key].push_back(std::move(rec));
        }
    preloaded_ = true;
}

// Gives a text such as "[1..4,0..7]", or an empty one for a symbol without dimension rows; the
// closing bracket is added only when there is a range to close.
std::string Project::DimensionText(int32_t refSymbols) {
    std::string text;
    if (preloaded_) {
        auto it = dimensions_.find(refSymbols);
        if (it != dimensions_.end()) text = it->second;
    } else {
        for (Rows r(db_, "SELECT \"Start\", \"End\" FROM \"Dimension\" WHERE \"RefSymbols\" = :ref ORDER BY \"Order\"",
                    {{"ref", refSymbols}});
             !r.AtEnd(); r.Next())
            AddDimension(text, r["Start"], r["End"]);
    }
    return text.empty() ? text : text + "]";
}

// Returns the records by value, so the caller may keep or change them.
std::vector<AlarmRecord> Project::AlarmRecords(int32_t refSymbols) {
    if (preloaded_) {
        auto it = alarms_.find(refSymbols);
        return it == alarms_.end() ? std::vector<AlarmRecord>{} : it->second;
    }
    std::vector<AlarmRecord> out;
    if (!db_.TableExists("getAlarmseventstrends")) return out;
    // Selects the same records as the snapshot. In a tag's row "VariableID" is either equal to
    // "RefSymbol" or NULL, and in a trend entry's row "RefSymbol" is NULL, so a NULL on one side
    // is let through and the other side decides. Rows with both NULL belong to no symbol and are
    // left out.
    for (Rows r(db_,
                std::string(kAlarmSql) +
                    " WHERE (\"RefSymbol\" = :ref OR \"RefSymbol\" IS NULL) AND "
                    "(\"VariableID\" = :ref OR \"VariableID\" IS NULL) AND NOT (\"RefSymbol\" IS NULL AND \"VariableID\" IS NULL)",
                {{"ref", refSymbols}});
         !r.AtEnd(); r.Next())
        out.push_back(ReadAlarm(r));
    return out;
}

// ---------------------------------------------------------------------------
// Sheet rows

namespace {

// `name` cut before its last "@" when that stands after the first character.
std::string CutAtOwner(const std::string& name) {
    // "Level@Main" gives "Level", while "@Main" stays whole because the cut would leave nothing.
    size_t at = name.rfind('@');
    return at != std::string::npos && at > 0 ? name.substr(0, at) : name;
}

// Writes one decimal, so 3 is shown as "3.0", but NULL as a plain "0".
std::string DeadBandText(const dao::Value& v) {
    if (v.IsNull()) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v.AsDouble());
    return buf;
}

}  // namespace

// Fills the driver cells in one of two ways: "YES" when the variable's own wiring leads to a
// driver channel, "NO" when an I/O entry names the variable. If neither applies, the wiring cell
// is empty and the four number cells keep what the caller put there, which in LoadSheetRow are the
// column defaults.
void Project::IoCells(const ColumnTable& columns, int32_t ref, const std::string& name, dao::Recordset& record,
                      std::vector<std::string>& row) {
    (void)columns;
    row[kDriverWiring].clear();
    if (!db_.TableExists("SarnelIO")) return;
    // Shared by both queries below, so that each delivers the four columns fill reads.
    const std::string point =
        "SELECT io.\"IoChannel\", d.\"Number\" AS dn, fe.\"Number\" AS fn, dr.\"Number\" AS drn "
        "FROM \"SarnelDrivers\" dr JOIN \"SarnelFieldEquipment\" fe ON fe.\"RefDriver\" = dr.\"SarnelDriverID\" "
        "JOIN \"SarnelDevice\" d ON d.\"RefFieldEquipment\" = fe.\"FieldEquipmentID\" "
        "JOIN \"SarnelIO\" io ON io.\"RefDevice\" = d.\"DeviceID\" ";
    auto fill = [&](Rows& r, const char* wiring) {
        row[kChannel] = r["IoChannel"].AsText();
        row[kDeviceNo] = r["dn"].AsText();
        row[kFieldEquipNo] = r["fn"].AsText();
        row[kDriverNo] = r["drn"].AsText();
        row[kDriverWiring] = wiring;
    };
    // The driver channel of the variable itself, from its wiring "%QU<index>.<channel>".
    std::string wiring = record.GetFieldValue("Wiring").AsText();
    // For "%QU3.12" the "U" is at 2 and the dot at 4, so the index is the one character from
    // position 3, "3", and the channel is "12". A wiring where the dot does not follow the "U", or
    // where either part is no whole number, goes on to the look-up by name.
    size_t u = wiring.rfind('U'), dot = wiring.rfind('.');
    // The caller may pass a name other than the record's, and the wiring in the record belongs to
    // the record's own name only.
    if (record.GetFieldValue("Name").AsText() == name && u != std::string::npos && dot != std::string::npos &&
        dot > u && db_.TableExists("MatchDevices")) {
        auto index = WholeNumber(wiring.substr(u + 1, dot - u - 1));
        auto channel = WholeNumber(wiring.substr(dot + 1));
        if (index && channel) {
            // "RefResourcePOU" is a resource only for a global variable, so the alias "ResRef"
            // from SymbolsWithOwnerSql is preferred when the record has it.
            Rows devices(db_, "SELECT \"deviceid\" FROM \"MatchDevices\" WHERE \"RefResource\" = :res AND \"Index\" = :idx",
                         {{"res", record.GetFieldValue(record.FindField("ResRef") >= 0 ? "ResRef" : "RefResourcePOU").AsLong()},
                          {"idx", static_cast<int32_t>(*index)}});
            const std::string where = " (" + Shown(name) + ", " + Shown(wiring) + ")";
            // A wiring without a matching device or channel is no failure: it is noted in
            // warnings_ with the name and wiring, and the look-up by name below still gets its
            // turn.
            if (devices.AtEnd()) warnings_.push_back(Str(201) + where);
            if (!devices.AtEnd()) {
                int32_t start = 0;
                Rows dim(db_, "SELECT \"Start\" FROM \"Dimension\" WHERE \"RefSymbols\" = :ref ORDER BY \"Order\"",
                         {{"ref", ref}});
                if (!dim.AtEnd()) start = dim["Start"].AsLong();
                int32_t ch = static_cast<int32_t>(*channel);
                size_t bracket = name.rfind('[');
                if (bracket != std::string::npos)
                    ch += static_cast<int32_t>(LeadingNumber(name.substr(bracket + 1))) - start;
                Rows r(db_, point + "WHERE io.\"IoChannel\" = :ch AND d.\"DeviceID\" = :dev",
                       {{"ch", ch}, {"dev", devices["deviceid"].AsLong()}});
                if (!r.AtEnd()) return fill(r, "YES");
                warnings_.push_back(Str(200) + where);
            }
        }
    }
    Rows r(db_, point + "WHERE io.\"RefSymbols\" = :ref AND io.\"Variable\" = :name", {{"ref", ref}, {"name", name}});
    if (!r.AtEnd()) fill(r, "NO");
}

// Fills one sheet row from a symbol or a defined word. name is passed apart from the record
// because it may differ from the record's "Name", and the I/O entries and alarm records are
// matched by it.
void Project::LoadSheetRow(const ColumnTable& columns, int32_t ref, const std::string& name,
                           dao::Recordset& record, bool definedWord, std::vector<std::string>& row) {
    const int count = columns.Count();
    // Columns are counted from 1, hence the extra element. assign also clears what an earlier row
    // left, so the caller can use one vector for all rows.
    row.assign(kMaxColumns + 1, std::string());
    auto field = [&](const char* n) -> const dao::Value& { return record.GetFieldValue(n); };
    // A defined word has no configuration or resource, so fixed texts stand in those columns. It
    // returns before the symbol fields are read and gets no column defaults.
    if (definedWord) {
        row[kConfig] = "_DEFINED_";
        row[kResource] = "_WORDS_";
        row[kName] = name;
        row[kInitValue] = NullToText(field("Define"), "");
        row[kComment] = NullToText(field("SingleTextLine"), "");
        return;
    }
    // The defaults go in first, so that a column nothing below writes to, such as the alarm
    // columns of a variable without alarm records, still shows its default.
    for (int c = 1; c <= count; ++c) row[c] = columns[c].defaultValue;
    // The column names depend on the query behind the record: either qualified by table or the
    // aliases of SymbolsWithOwnerSql. A record with neither gives an empty cell.
    int cfg = record.FindField("Configurations.Name") >= 0 ? record.FindField("Configurations.Name")
                                                             : record.FindField("ConfigurationName");
    int res = record.FindField("Resources.Name") >= 0 ? record.FindField("Resources.Name")
                                                        : record.FindField("ResourceName");
    row[kConfig] = cfg >= 0 ? record.GetFieldValue(cfg).AsText() : "";
    row[kResource] = res >= 0 ? record.GetFieldValue(res).AsText() : "";
    row[kName] = name;
    row[kAlias] = NullToText(field("Alias"), "");
    int32_t library = field("RefLibrary").AsLong();
    int32_t defType = field("RefDefType").AsLong();
    // "RefVarInstance" decides what "RefDefType" refers to, a type for 1 and a POU for 2, and a
    // nonzero library decides which tables hold its name. Reading the number with the wrong pair
    // would give the name of something unrelated.
    switch (field("RefVarInstance").AsLong()) {
        case 1:
            row[kDataType] = library ? GetLibDefTypeName(defType, library) : GetDefTypeName(defType);
            break;
        case 2:
            row[kDataType] = library ? GetLibPouName(defType, library) : GetPouName(defType);
            break;
        default:
            row[kDataType].clear();
    }
    // A string size of 0 is no size.
    row[kStringSize] = field("StringSize").AsLong() ? NullToText(field("StringSize"), "") : "";
    row[kInitValue] = NullToText(field("InitialValue"), "");
    row[kDimension] = field("HasDimension").AsBool() ? DimensionText(ref) : "";
    int32_t group = field("RefGroup").AsLong();
    row[kGroup] = group ? GetGroupName(group) : "";
    row[kAttribute] = GetAttributeName(field("RefAttribute").AsLong());
    row[kDirection] = GetDirectionName(field("RefDirection").AsLong());
    row[kScope] = field("RefScope").AsLong() == 1 ? "Global" : GetPouName(field("RefResourcePOU").AsLong());
    row[kRetain] = YesNo(field("IsRetain"));
    row[kAddress] = NullToText(field("UserAddress"), "");
    row[kComment] = NullToText(field("SingleTextLine"), "");
    // The plain column table has a single wiring column and ends here; the advanced one has the
    // driver cells and the alarm, event and trend columns instead.
    if (!columns.Advanced()) {
        row[kWiring] = NullToText(field("Wiring"), "");
        return;
    }
    IoCells(columns, ref, name, record, row);
    // Alarm records fill columns 21 to 40 and the others 41 to 45, so a variable with one of each
    // shows both. Columns 46 to 49 are written for each matching record, so the last one decides
    // them.
    for (const AlarmRecord& a : AlarmRecords(ref)) {
        // A trend entry matches by its name cut before its "@" part, and, as
        // the row of its own that the export writes for it, by its whole name.
        const std::string wholeName = NullToText(a.Get("variablename"), "");
        std::string variableName = CutAtOwner(wholeName);
        std::string inputName = NullToText(a.Get("inputname"), "");
        // A symbol's records can belong to different names, for instance to single elements, so
        // those of other names are passed over. A trend entry "Level@Main" matches both the row
        // "Level" and the row "Level@Main".
        if (inputName != name && variableName != name && wholeName != name) continue;
        if (a.Get("isalarm").AsBool()) {
            row[21] = YesNo(a.Get("isenable"));
            row[22] = NullToText(a.Get("transientfilter"), "0");
            row[23] = DeadBandText(a.Get("deadband"));
            row[24] = NullToText(a.Get("hysteresis"), "0");
            row[25] = YesNo(a.Get("ishighhigh"));
            row[26] = NullToText(a.Get("highhighvalue"), "0");
            row[27] = YesNo(a.Get("ishigh"));
            row[28] = NullToText(a.Get("highvalue"), "0");
            row[29] = YesNo(a.Get("islow"));
            row[30] = NullToText(a.Get("lowvalue"), "0");
            row[31] = YesNo(a.Get("islowlow"));
            row[32] = NullToText(a.Get("lowlowvalue"), "0");
            row[33] = YesNo(a.Get("roc_enable"));
            row[34] = NullToText(a.Get("roc_delta"), "0");
            // The stored period is shown only while the rate check is enabled; otherwise the cell
            // has the fixed text, whatever the database holds.
            row[35] = a.Get("roc_period").IsNull() || !a.Get("roc_enable").AsBool()
                          ? "00:00:01:000"
                          : MsToTimeText(a.Get("roc_period").AsInt64());
            row[36] = YesNo(a.Get("dev_enablehihi"));
            row[37] = NullToText(a.Get("dev_highhigh"), "1");
            row[38] = YesNo(a.Get("dev_enablehigh"));
            row[39] = NullToText(a.Get("dev_high"), "1");
            row[40] = YesNo(a.Get("istransient0-1"));
        } else {
            row[41] = YesNo(a.Get("isenable"));
            row[42] = YesNo(a.Get("isautodetect"));
            row[43] = NullToText(a.Get("deadband"), "0");
            row[44] = YesNo(a.Get("istransient0-1"));
            row[45] = YesNo(a.Get("istransient1-0"));
        }
        // For a tag without trend settings the view's LEFT JOIN gives NULLs here, so the sizes
        // show as "100" and "10000".
        row[46] = YesNo(a.Get("enable"));
        row[47] = NullToText(a.Get("cabsize"), "100");
        row[48] = NullToText(a.Get("filesize"), "10000");
        row[49] = YesNo(a.Get("historical"));
    }
}

}  // namespace ferrun
