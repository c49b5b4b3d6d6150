// Every record set that binds the rows of a schema table, opened on a new
// project database: the columns it binds (the Columns operation of its
// DoFieldExchange) against the table's columns in the schema (PRAGMA
// table_info).
//
// The rule: every bound column is a column of the table, and every column of
// the table is bound: each class listed is its table's row class, which
// reads and writes whole rows (the readers that bind only some columns read
// stored queries, not tables). So a column added to the schema or to a class
// alone fails here.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTLanguage.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPOUType.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTReservedWords.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_CTTargetPOUList.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/testing/Ruk_TestDatabase.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

using Factory = std::function<std::unique_ptr<Ruk_CGrid>(dao::Database*)>;

// Turns a record set class into a Factory, so that classes of different types can sit in one array
// and be made behind the common Ruk_CGrid pointer. A class used here must derive from Ruk_CGrid
// and be constructible from a database pointer alone.
template <class T>
std::unique_ptr<Ruk_CGrid> Make(dao::Database* db) {
    return std::make_unique<T>(db);
}

// One case of the test: how to make the record set, and the table whose columns it has to match.
struct TableBinding {
    // Used only in the trace text that tells which case failed; the test makes no lookup with it.
    const char* className;
    Factory make;
    // The table's name as the schema spells it, spaces included and without brackets. It serves as
    // the value bound into the schema query, as the source that is opened, and as the key into
    // kUnboundColumns, so the spelling must agree in all three places.
    const char* table;
};

// The test walks exactly this list, so a new row class is checked once it has a line here. A pair
// put together wrongly shows up as columns missing on both sides.
const TableBinding kBindings[] = {
    {"Ruk_CTProject", Make<Ruk_CTProject>, "Project"},
    {"Ruk_CTConfiguration", Make<Ruk_CTConfiguration>, "Configurations"},
    {"Ruk_CTResource", Make<Ruk_CTResource>, "Resources"},
    {"Ruk_CTResourceProperties", Make<Ruk_CTResourceProperties>, "Resource properties"},
    {"Ruk_CTNetwork", Make<Ruk_CTNetwork>, "Network"},
    {"Ruk_CTNetworkList", Make<Ruk_CTNetworkList>, "NetworkList"},
    {"Ruk_CTZamNetwork", Make<Ruk_CTZamNetwork>, "Zam Network"},
    {"Ruk_CTConnections", Make<Ruk_CTConnections>, "Connections"},
    {"Ruk_CTResourceLinks", Make<Ruk_CTResourceLinks>, "Resource links"},
    {"Ruk_CTLibraries", Make<Ruk_CTLibraries>, "Libraries"},
    {"Ruk_CTExchangeData", Make<Ruk_CTExchangeData>, "Exchange data"},
    {"Ruk_CTExportedBindingGroups", Make<Ruk_CTExportedBindingGroups>, "ExportedBindingGroups"},
    {"Ruk_CTExportedBindingVars", Make<Ruk_CTExportedBindingVars>, "ExportedBindingVars"},
    {"Ruk_CTImportedBindingGroups", Make<Ruk_CTImportedBindingGroups>, "ImportedBindingGroups"},
    {"Ruk_CTImportedBindingVars", Make<Ruk_CTImportedBindingVars>, "ImportedBindingVars"},
    {"Ruk_CBindingErrorSymbols", Make<Ruk_CBindingErrorSymbols>, "Binding error symbols"},
    {"Ruk_CTFunctions", Make<Ruk_CTFunctions>, "Functions"},
    {"Ruk_CTFunctionBlocks", Make<Ruk_CTFunctionBlocks>, "Function blocks"},
    {"Ruk_CTFFBParameterDimension", Make<Ruk_CTFFBParameterDimension>, "FFB parameters dimension"},
    {"Ruk_CTIODevice", Make<Ruk_CTIODevice>, "I/O device"},
    {"Ruk_CTBoardList", Make<Ruk_CTBoardList>, "BoardList"},
    {"Ruk_CTComplexInstList", Make<Ruk_CTComplexInstList>, "ComplexInstanceList"},
    {"Ruk_CTIOSymbols", Make<Ruk_CTIOSymbols>, "I/O Symbols"},
    {"Ruk_CTInstanceOfDevice", Make<Ruk_CTInstanceOfDevice>, "Instance of device"},
    {"Ruk_CTLanguage", Make<Ruk_CTLanguage>, "Languages"},
    {"Ruk_CTPOUType", Make<Ruk_CTPOUType>, "POUs type"},
    {"Ruk_CTReservedWords", Make<Ruk_CTReservedWords>, "Reserved words"},
    {"Ruk_CTNetParameters", Make<Ruk_CTNetParameters>, "Net parameters"},
    {"Ruk_CTConnectPara", Make<Ruk_CTConnectPara>, "ConnectPara"},
    {"Ruk_CTResNetParameters", Make<Ruk_CTResNetParameters>, "ResNetPara"},
    {"Ruk_CTVarNetParameters", Make<Ruk_CTVarNetParameters>, "VarNetPara"},
    {"Ruk_CTOemParameters", Make<Ruk_CTOemParameters>, "OEM parameter"},
    {"Ruk_CTResParameters", Make<Ruk_CTResParameters>, "ResPara"},
    {"Ruk_CTInstanceOfNetParameters", Make<Ruk_CTInstanceOfNetParameters>, "Instance of Net parameters"},
    {"Ruk_CTInstanceOfConnectPara", Make<Ruk_CTInstanceOfConnectPara>, "Instance of ConnectPara"},
    {"Ruk_CTInstanceOfConnectParaForResource", Make<Ruk_CTInstanceOfConnectParaForResource>,
     "Instance of ConnectPara for a resource"},
    {"Ruk_CTInstanceOfResNetPara", Make<Ruk_CTInstanceOfResNetPara>, "Instance of ResNetPara"},
    {"Ruk_CTInstanceOfVarNetPara", Make<Ruk_CTInstanceOfVarNetPara>, "Instance of VarNetPara"},
    {"Ruk_CTInstanceOfExportedVarNetPara", Make<Ruk_CTInstanceOfExportedVarNetPara>,
     "Instance of Exported VarNetPara"},
    {"Ruk_CTInstanceOfResParameters", Make<Ruk_CTInstanceOfResParameters>, "Instance of ResPara"},
    {"Ruk_CTInstanceOfOemParameters", Make<Ruk_CTInstanceOfOemParameters>, "Instance of Oem parameters"},
    {"Ruk_CTResTGDNET", Make<Ruk_CTResTGDNET>, "ResTGDNet"},
    {"Ruk_CTPOU", Make<Ruk_CTPOU>, "POUs"},
    {"Ruk_CTPrograms", Make<Ruk_CTPrograms>, "Programs"},
    {"Ruk_CTTargetPOUList", Make<Ruk_CTTargetPOUList>, "TargetPOUList"},
    {"Ruk_CTGroup", Make<Ruk_CTGroup>, "Group"},
    {"Ruk_CTTarget", Make<Ruk_CTTarget>, "Target"},
    {"Ruk_CTCode", Make<Ruk_CTCode>, "Code"},
    {"Ruk_CTCodeForResource", Make<Ruk_CTCodeForResource>, "Code for resource"},
    {"Ruk_CTCodeForTarget", Make<Ruk_CTCodeForTarget>, "Code for target"},
    {"Ruk_CDataTree", Make<Ruk_CDataTree>, "Data Tree"},
    {"Ruk_CTDefinitionType", Make<Ruk_CTDefinitionType>, "Definition type"},
    {"Ruk_CTArrayDimension", Make<Ruk_CTArrayDimension>, "Array type dimension"},
    {"Ruk_CTFields", Make<Ruk_CTFields>, "Fields"},
    {"Ruk_CTDefines", Make<Ruk_CTDefines>, "Defines"},
    {"Ruk_CTSymbols", Make<Ruk_CTSymbols>, "Symbols"},
    {"Ruk_CTDimension", Make<Ruk_CTDimension>, "Dimension"},
};

// Brings a column name to the form in which both sides are compared: without the surrounding
// brackets and in upper case, since SQLite does not tell column names apart by ASCII case. For
// example "[RefSymbol]" and "refsymbol" both become "REFSYMBOL".
std::string Bare(const std::string& column) {
    std::string name = column;
    // The size test comes first because front() and back() must not be called on an empty string.
    // Only a full pair of brackets is cut off; a name with a bracket on one side stays as it is.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    return plat::text::ToUpperAscii(name);
}

// Collects the names by running the class's own DoFieldExchange with the Columns operation, so the
// list is the one the class itself uses and not a copy kept for the test. The set folds a column
// that is bound twice into one entry.
std::set<std::string> BoundColumns(Ruk_CGrid& rs) {
    Ruk_CFieldExchange fx(Ruk_CFieldExchange::Columns, nullptr);
    rs.DoFieldExchange(fx);
    std::set<std::string> columns;
    for (const auto& c : fx.GetColumns()) columns.insert(Bare(c));
    return columns;
}

// Returns an empty set both when the statement cannot be prepared and when the table does not
// exist, as SQLite's table_info then gives no rows. The test relies on this to recognise a missing
// table.
std::set<std::string> TableColumns(dao::Database& db, const std::string& table) {
    sqlite3_stmt* st = nullptr;
    std::set<std::string> columns;
    if (sqlite3_prepare_v2(db.Handle(), "SELECT name FROM pragma_table_info(?1)", -1, &st, nullptr) != SQLITE_OK)
        return columns;
    // SQLite numbers parameters from 1 but result columns from 0, hence the 1 here and the 0 in
    // the loop below.
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        columns.insert(Bare(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    return columns;
}

// Columns of a table that its row class leaves alone: the project row's
// settings of the alarm, event and trend product, which the documents of the
// project read and write by name.
const std::map<std::string, std::set<std::string>> kUnboundColumns = {
    {"Project",
     {"AEServerName", "AEServerNameSecondary", "IsBuildDone", "SystemEventsZone", "SecondaryMode",
      "SecondaryIsEnable", "GUID"}},
};

// Puts the separator before each name except the first, so {"A", "B"} gives "A, B" and an empty
// set gives an empty text.
std::string Join(const std::set<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

}  // namespace

TEST(RukTableBinding, EveryTableRowClassBindsExactlyTheColumnsOfItsTable) {
    // Declared ahead of the loop so that the database outlives the record sets, which are made on
    // it and destroyed at the end of their round.
    Ruk_TestDatabase t;
    for (const auto& binding : kBindings) {
        // The checks below are the same for all cases; this trace adds the class and table to any
        // failure reported within the round.
        SCOPED_TRACE(std::string(binding.className) + " on table '" + binding.table + "'");
        auto rs = binding.make(&t.Db());
        const std::set<std::string> table = TableColumns(t.Db(), binding.table);
        // An ASSERT leaves the whole test, so cases after a missing table are not run. The EXPECT
        // checks below let the loop go on and report several classes in one run.
        ASSERT_FALSE(table.empty()) << "the schema has no such table";
        // Opening checks every bound column against the table.
        EXPECT_NO_THROW(rs->OpenSource(binding.table, RUK_SOURCE_TABLE));
        rs->Close();

        // The record set is closed by now: gathering the names needs the class's field exchange,
        // not an open source.
        const std::set<std::string> bound = BoundColumns(*rs);
        // The two differences between the sets. With a table of ID and NAME and a class that binds
        // ID and TITLE, notInTable becomes {TITLE} and notBound becomes {NAME}.
        std::set<std::string> notInTable, notBound;
        for (const auto& c : bound)
            if (!table.count(c)) notInTable.insert(c);
        std::set<std::string> unbound;
        // The names go through Bare as well, because the sets they are compared with are in upper
        // case. A table with no entry in the map leaves the set empty, and then no column is
        // excused.
        if (auto it = kUnboundColumns.find(binding.table); it != kUnboundColumns.end())
            for (const auto& c : it->second) unbound.insert(Bare(c));
        // The exceptions count in this direction only: they excuse a column that is not bound, not
        // a bound column that the table lacks.
        for (const auto& c : table)
            if (!bound.count(c) && !unbound.count(c)) notBound.insert(c);
        EXPECT_TRUE(notInTable.empty()) << "bound but not in the table: " << Join(notInTable);
        EXPECT_TRUE(notBound.empty()) << "in the table but not bound: " << Join(notBound);
    }
}
