/*
 * Lets a test run deletes against a real project database and then ask which references were left
 * dangling. The server hands itself to every record set it opens, so code working on that record
 * set can call back into the same server and database. Its reads pass through one template and its
 * deletes through Ruk_Cascade, and both are counted in one call map. The database object loads the
 * script when it is built, and its orphan check turns each reference column found in the schema
 * into a query for rows without a target. The database must outlive the server, which keeps only a
 * reference to it.
 */
#pragma once
// The cascading-delete fixture: a project database holding
// fixtures/cascade-project.sql, a data server whose binding reads and
// deletes work on that database, and the generic orphan check.
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "database/recordsets/base/testing/Ruk_TestDataServer.h"
#include "database/recordsets/base/testing/Ruk_TestDatabase.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

// A data server double whose binding lists are read from the database and
// whose binding deletes run the named deletes, as the real server does.
class Ruk_CascadeServer : public Ruk_TestDataServer {
public:
    // Nothing is opened or read here; each call below builds its own record set on the database
    // when it runs.
    explicit Ruk_CascadeServer(dao::Database& db) : db_(db) {}

    // The table name serves both as the source to read and as the key under which the call is
    // counted.
    int DsGetImportedBindingGroups(Ruk_CObList& list) override {
        return ReadTable<Ruk_CTImportedBindingGroups>(list, "ImportedBindingGroups");
    }
    int DsGetExportedBindingGroups(Ruk_CObList& list) override {
        return ReadTable<Ruk_CTExportedBindingGroups>(list, "ExportedBindingGroups");
    }
    int DsGetImportedBindingVars(Ruk_CObList& list) override {
        return ReadTable<Ruk_CTImportedBindingVars>(list, "ImportedBindingVars");
    }
    int DsGetExportedBindingVars(Ruk_CObList& list) override {
        return ReadTable<Ruk_CTExportedBindingVars>(list, "ExportedBindingVars");
    }
    int DsGetInstanceOfExportedVarNetPara(Ruk_CObList& list) override {
        return ReadTable<Ruk_CTInstanceOfExportedVarNetPara>(list, "Instance of Exported VarNetPara");
    }
    // The deletes share one pattern: count the call under the method's name, build a record set on
    // this database and server, and return the result of the matching cascade. The keep argument
    // is passed on unchanged.
    int DsDeleteImportedBindingVar(int32_t reference, int keep) override {
        ++calls["DsDeleteImportedBindingVar"];
        // Local to the call, so a delete that leads to another one does not move the position of
        // the outer record set.
        Ruk_CTImportedBindingVars rs(&db_, this);
        return Ruk_Cascade::DeleteImportedBindingVariable(rs, reference, Qp(), keep);
    }
    int DsDeleteImportedBindingGroup(int32_t reference, int keep) override {
        ++calls["DsDeleteImportedBindingGroup"];
        Ruk_CTImportedBindingGroups rs(&db_, this);
        return Ruk_Cascade::DeleteImportedBindingGroup(rs, reference, Qp(), keep);
    }
    int DsDeleteExportedBindingVar(int32_t reference, int keep) override {
        ++calls["DsDeleteExportedBindingVar"];
        Ruk_CTExportedBindingVars rs(&db_, this);
        return Ruk_Cascade::DeleteExportedBindingVariable(rs, reference, Qp(), keep);
    }
    int DsDeleteExportedBindingGroup(int32_t reference, int keep) override {
        ++calls["DsDeleteExportedBindingGroup"];
        Ruk_CTExportedBindingGroups rs(&db_, this);
        return Ruk_Cascade::DeleteExportedBindingGroup(rs, reference, Qp(), keep);
    }
    int DsDeleteInstanceOfExportedVarNetPara(int32_t reference, int keep) override {
        ++calls["DsDeleteInstanceOfExportedVarNetPara"];
        Ruk_CTInstanceOfExportedVarNetPara rs(&db_, this);
        return Ruk_Cascade::DeleteInstOfExportedVarNetPara(rs, reference, Qp(), keep);
    }

    // When set, the binding-group reads fail.
    bool failBindingReads = false;

private:
    // RS selects the record set type that fills the list, and the whole table is read without a
    // filter.
    template <class RS>
    int ReadTable(Ruk_CObList& list, const char* table) {
        // Counted before the failure switch is looked at, so a test can see that a failing read
        // was attempted.
        ++calls[table];
        // 0 is the failure result. The list is left as the caller passed it.
        if (failBindingReads) return 0;
        RS rs(&db_, this);
        return rs.GetInfoFromSource(&list, table, RUK_SOURCE_TABLE);
    }
    // Hands out the same parameter object each time, by reference. Only the database is set again,
    // so a change made to another field during one delete is still there for the next.
    Ruk_CQueryParameter& Qp() {
        qp_.m_pDatabase = &db_;
        return qp_;
    }
    dao::Database& db_;
    Ruk_CQueryParameter qp_;
};

class Ruk_CascadeDatabase : public Ruk_TestDatabase {
public:
    Ruk_CascadeDatabase() {
        // The folder is a macro joined to the path at compile time, so it has to be defined as a
        // string literal. This keeps the path independent of the working directory.
        std::ifstream in(VELMORA_TEST_SOURCE_DIR "/architecture/tests/fixtures/cascade-project.sql");
        std::stringstream text;
        text << in.rdbuf();
        // The whole script is passed as one text, so the database is filled by the time the
        // constructor returns.
        Db().Execute(text.str());
    }

    // The first column of the first row of `sql`, or -1 without a row (0
    // when it is null).
    int64_t Scalar(const std::string& sql) {
        return ruk_test::QueryScalar(Db(), sql, ruk_test::NullScalar::Value);
    }
    // Its text, or "" without a row.
    std::string Text(const std::string& sql) { return ruk_test::QueryText(Db(), sql, ""); }
    // The default condition "1" is true for every row and so counts the whole table. The condition
    // is inserted as it stands, so column names in it need their own brackets: "[RefScope] = 1" on
    // Symbols ends as WHERE [RefScope] = 1.
    int64_t Count(const std::string& table, const std::string& where = "1") {
        return Scalar("SELECT COUNT(*) FROM [" + table + "] WHERE " + where);
    }

    // Every reference that leads nowhere, as "table.column=value" texts.
    // The reference columns are found in the schema: every column whose
    // name begins with "Ref" names the table of kReferences (an unknown one
    // is reported, so that a new column cannot slip by); a table's own key
    // is no reference.
    std::vector<std::string> Orphans() {
        // Where a reference leads: the table and the key column in it. The key is given separately
        // because it can differ from the referring column, as with RefSymbolSrc, which is looked
        // up in RefSymbols.
        struct Target {
            const char* table;
            const char* key;
        };
        static const std::map<std::string, Target> kReferences = {
            {"RefProject", {"Project", "RefProject"}},
            {"RefConfiguration", {"Configurations", "RefConfiguration"}},
            {"RefResource", {"Resources", "RefResource"}},
            {"RefStartResource", {"Resources", "RefResource"}},
            {"RefDesResource", {"Resources", "RefResource"}},
            {"RefProdResource", {"Resources", "RefResource"}},
            {"RefPOUs", {"POUs", "RefPOUs"}},
            {"RefPOU", {"POUs", "RefPOUs"}},
            {"RefFather", {"POUs", "RefPOUs"}},
            {"RefConvFunction", {"POUs", "RefPOUs"}},
            {"RefTarget", {"Target", "RefTarget"}},
            {"RefNet", {"Network", "RefNet"}},
            {"RefZamNetwork", {"Zam Network", "RefZamNetwork"}},
            {"RefConnection", {"Connections", "RefConnection"}},
            {"RefResourceLink", {"Resource links", "RefResourceLink"}},
            {"RefGroup", {"Group", "RefGroup"}},
            {"RefSymbols", {"Symbols", "RefSymbols"}},
            {"RefSymbol", {"Symbols", "RefSymbols"}},
            {"RefSymbolSrc", {"Symbols", "RefSymbols"}},
            {"RefSymbolDest", {"Symbols", "RefSymbols"}},
            {"RefSymbolVarTo", {"Symbols", "RefSymbols"}},
            {"RefDefType", {"Definition type", "RefDefType"}},
            {"RefDefType1", {"Definition type", "RefDefType"}},
            {"RefField", {"Fields", "RefField"}},
            {"RefDevice", {"I/O device", "RefDevice"}},
            {"RefCpxDevice", {"I/O device", "RefDevice"}},
            {"RefSpeDevice", {"I/O device", "RefDevice"}},
            {"RefInstance", {"Instance of device", "RefInstance"}},
            {"RefCpxInstance", {"Instance of device", "RefInstance"}},
            {"RefSpleInstance", {"Instance of device", "RefInstance"}},
            {"RefNetParameters", {"Net parameters", "RefNetParameters"}},
            {"RefConnectPara", {"ConnectPara", "RefConnectPara"}},
            {"RefResNetPara", {"ResNetPara", "RefResNetPara"}},
            {"RefVarNetPara", {"VarNetPara", "RefVarNetPara"}},
            {"RefOemParameter", {"OEM parameter", "RefOemParameter"}},
            {"RefPara", {"ResPara", "RefPara"}},
            {"RefParameter", {"Functions and FB Parameters", "RefParameter"}},
            {"RefDataLink", {"Exchange data", "RefDataLink"}},
            {"RefExportedBindingGroup", {"ExportedBindingGroups", "RefExportedBindingGroup"}},
            {"RefExportedBindingVar", {"ExportedBindingVars", "RefExportedBindingVar"}},
            {"RefImportedBindingGroup", {"ImportedBindingGroups", "RefImportedBindingGroup"}},
            {"RefImportedBindingVar", {"ImportedBindingVars", "RefImportedBindingVar"}},
            {"RefTypeCode", {"Code", "RefTypeCode"}},
            {"RefLibrary", {"Libraries", "RefLibrary"}},
            {"RefDefine", {"Defines", "RefDefine"}},
        };
        // Columns that name a look-up table of the installation, or nothing.
        static const std::set<std::string> kNoReference = {
            "RefFormat", "RefAccess", "RefDirection", "RefVarInstance", "RefTypeAccess", "RefScope",
            "RefParamInstance", "RefParDirection", "RefPOUtype", "RefPOUType", "RefPOUGroup",
            "RefLocalization", "RefLanguage", "RefAttribute", "RefDataType", "RefReservedwords",
            "RefVariableType", "RefSourceType", "RefFieldName", "RefDataTree"};
        // Tables no delete of the record sets touches.
        auto ignored = [](const std::string& table) {
            // rfind with position 0 can match only at the start, so this tests for a prefix.
            return table.rfind("Sarnel", 0) == 0 || table == "ImportedElements" || table == "Data Tree";
        };

        std::vector<std::string> orphans;
        for (const std::string& table : Db().TableNames()) {
            if (ignored(table)) continue;
            dao::Recordset rs(&Db());
            // The table is opened only for its column names. They are copied and the record set is
            // closed before the queries on the same table run.
            rs.OpenTable(table);
            std::vector<std::string> columns;
            for (int i = 0; i < rs.GetFieldCount(); ++i) columns.push_back(rs.GetFieldInfo(i).name);
            rs.Close();
            // SQLite keeps the text of each CREATE statement in sqlite_master. It is searched
            // literally below, so a generated key is recognised only when its name stands in
            // double quotes and is followed by exactly these words with single spaces.
            const std::string definition = Text("SELECT [sql] FROM [sqlite_master] WHERE [name] = '" + table + "'");
            for (const std::string& column : columns) {
                // Both look-ups compare names with regard to case, which is why RefPOUtype and
                // RefPOUType are listed separately.
                if (column.rfind("Ref", 0) != 0 || kNoReference.count(column) != 0) continue;
                // A key the database generates is the row's own; a key the
                // caller gives ("Resource properties") names another row.
                if (definition.find("\"" + column + "\" INTEGER PRIMARY KEY AUTOINCREMENT") != std::string::npos)
                    continue;
                // Checked below: its table depends on the row's scope.
                if (table == "Symbols" && column == "RefResourcePOU") continue;
                auto found = kReferences.find(column);
                if (found == kReferences.end()) {
                    // An unknown column adds an entry even when the table is empty, so a test that
                    // expects no orphans fails until the column is added to one of the two lists.
                    orphans.push_back(table + "." + column + ": unknown reference column");
                    continue;
                }
                std::string target = found->second.table;
                // References whose table depends on the row.
                if ((table == "Symbols" || table == "Functions and FB Parameters") && column == "RefDefType") {
                    // The two tables name the deciding column differently. A symbol with
                    // RefVarInstance 2 and RefDefType 101 must find POU 101; with RefVarInstance 1
                    // the same 101 must be a row of "Definition type".
                    const char* kind = table == "Symbols" ? "RefVarInstance" : "RefParamInstance";
                    Collect(orphans, table, column, "POUs", "RefPOUs", std::string("[") + kind + "] = 2");
                    Collect(orphans, table, column, target, found->second.key, std::string("[") + kind + "] <> 2");
                    continue;
                }
                Collect(orphans, table, column, target, found->second.key, "1");
            }
        }
        // Done once after the loop, which passed over this column. A symbol with RefScope 1 refers
        // to a resource and one with RefScope 2 to a POU; other scopes are not checked.
        Collect(orphans, "Symbols", "RefResourcePOU", "Resources", "RefResource", "[RefScope] = 1");
        Collect(orphans, "Symbols", "RefResourcePOU", "POUs", "RefPOUs", "[RefScope] = 2");
        return orphans;
    }

private:
    // Adds one text for each row that passes rowFilter and whose column value has no match in the
    // target's key. Two rows with the same dangling value give two equal texts.
    void Collect(std::vector<std::string>& orphans, const std::string& table, const std::string& column,
                 const std::string& target, const std::string& key, const std::string& rowFilter) {
        // Null and 0 both mean "no reference" and are passed over. The aliases T and U keep the
        // two sides apart when the column and key share a name or a table refers to itself. The
        // filter stands in parentheses so that an OR inside it could not weaken the other
        // conditions.
        const std::string sql = "SELECT [" + column + "] FROM [" + table + "] AS [T] WHERE (" + rowFilter +
                                ") AND IFNULL([" + column + "], 0) <> 0 AND NOT EXISTS (SELECT 1 FROM [" +
                                target + "] AS [U] WHERE [U].[" + key + "] = [T].[" + column + "])";
        dao::QueryDef def(&Db());
        def.Create(sql);
        dao::Recordset rs(&Db());
        rs.OpenQueryDef(def);
        // For a configuration with RefTarget 8 and no such target, the text is
        // "Configurations.RefTarget=8 -> Target".
        for (; !rs.IsEOF(); rs.MoveNext())
            orphans.push_back(table + "." + column + "=" + rs.GetFieldValue(0).AsText() + " -> " + target);
        rs.Close();
    }
};
