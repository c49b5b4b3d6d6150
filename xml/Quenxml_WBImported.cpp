// The table of the elements an import wrote ("ImportedElements") and the
// deletion of what a replaced element held and the import did not bring.
// A record that could not be stored marks the document: the deletions then
// refuse to run, since they would take the unrecorded element for one the
// exchange no longer holds.
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "xml/Quenxml_CWBTree.h"

namespace quenxml_imported {

// "declared as N": the element occurs in a row of type N.
std::string Declared(const char* column, int32_t rowType) {
    // With column RefResource the text keeps rows whose resource the import wrote. The row type is
    // part of the test because one table holds references of several kinds, and equal numbers of
    // different kinds must not be mixed up.
    return std::string("[") + column + "] IN (SELECT [RefElement] FROM [ImportedElements] WHERE [RowType] = " +
           std::to_string(rowType) + ")";
}
// When no element of the type was declared, the subquery is empty and NOT IN holds for all rows.
// The NOT NULL on RefElement matters here: a single null in the list would make NOT IN match
// nothing.
std::string NotDeclared(const char* column, int32_t rowType) {
    return std::string("[") + column + "] NOT IN (SELECT [RefElement] FROM [ImportedElements] WHERE [RowType] = " +
           std::to_string(rowType) + ")";
}

}  // namespace quenxml_imported

using namespace quenxml_imported;

int Quenxml_CWBTree::CreateImportedElementTable() {
    dao::Database* db = GetDaoDatabase();
    if (!db) return 0;
    // A table left by an earlier run goes first, otherwise its rows would count as declared by
    // this import.
    if (!DeleteImportedElementTable()) return 0;
    try {
        db->Execute(
            "CREATE TABLE [ImportedElements] ([RefElement] INTEGER NOT NULL, "
            "[RefOwnerElement] INTEGER NOT NULL, [RowType] INTEGER NOT NULL)");
    } catch (const dao::Exception& error) {
        TraceErr(error.Description());
        return 0;
    }
    // The mark is cleared once the new, empty table exists; a failed creation leaves it as it was.
    m_bDeclarationFailed = 0;
    return 1;
}

// No open database and no such table both count as success, so this can be called whether or not a
// table was made.
int Quenxml_CWBTree::DeleteImportedElementTable() {
    dao::Database* db = GetDaoDatabase();
    if (!db) return 1;
    try {
        if (!db->TableExists(IMP_TMPTABLE)) return 1;
        db->Execute("DROP TABLE [ImportedElements]");
    } catch (const dao::Exception& error) {
        TraceErr(error.Description());
        return 0;
    }
    return 1;
}

// For document types from QUENXML_DOC_INFO upwards nothing is recorded and the 0 returned does not
// set the mark. A 0 from a failed insert does set it, and it then holds until the table is created
// anew.
int Quenxml_CWBTree::DeclareImportedElement(int32_t element, int32_t owner, int32_t rowType) {
    if (GetDocumentType() >= QUENXML_DOC_INFO) return 0;
    dao::Database* db = GetDaoDatabase();
    try {
        // Thrown so that a closed database takes the same path as a failed insert and sets the
        // mark as well.
        if (!db) throw dao::Exception(dao::Exception::kNotOpen, "The project database is not open.");
        db->Execute(
            "INSERT INTO [ImportedElements] ([RefElement], [RefOwnerElement], [RowType]) "
            "VALUES (:Element, :Owner, :RowType)",
            {{"Element", element}, {"Owner", owner}, {"RowType", rowType}});
    } catch (const dao::Exception& error) {
        TraceErr(error.Description());
        m_bDeclarationFailed = 1;
        return 0;
    }
    return 1;
}

// The query must give the key in its first column. The result is 1 when all the deletions
// succeeded or there was nothing to delete, otherwise 0.
int Quenxml_CWBTree::_DeleteNonImportedElements(const std::string& query,
                                                int (*deleteOne)(Ruk_CDataServer&, int32_t)) {
    dao::Database* db = GetDaoDatabase();
    if (!db || !m_pDataServer) return 0;
    if (m_bDeclarationFailed) {
        TraceErr("Error: The imported elements could not all be recorded; nothing is deleted.");
        return 0;
    }
    // All keys are collected and the recordset is closed before the first deletion, so the
    // deletions cannot change the set of rows being walked.
    std::vector<int32_t> keys;
    try {
        dao::Recordset rows(db);
        dao::QueryDef def(db);
        def.Create(query);
        rows.OpenQueryDef(def);
        for (; !rows.IsEOF(); rows.MoveNext()) keys.push_back(rows.GetFieldValue(0).AsLong());
        rows.Close();
    } catch (const dao::Exception& error) {
        TraceErr(error.Description());
        return 0;
    }
    int result = 1;
    try {
        // A deletion that returns 0 spoils the result but the remaining keys are still tried; an
        // exception ends the loop.
        for (int32_t key : keys)
            if (!deleteOne(*m_pDataServer, key)) result = 0;
    } catch (const dao::Exception& error) {
        TraceErr(error.Description());
        // Rows deleted before the exception may already be gone, so the caches must be read again
        // on this path too.
        SetCachesToUpdate();
        return 0;
    }
    // What the look-ups know of the deleted rows is read again.
    if (!keys.empty()) SetCachesToUpdate();
    return result;
}

// If resource 7 was declared and holds instances 3 and 4, of which just 3 was declared, 4 is
// deleted. Instances in a resource the import did not write stay.
int Quenxml_CWBTree::DeleteNonImportedInstanceOfDevice() {
    return _DeleteNonImportedElements(
        "SELECT [RefInstance] FROM [Instance of device] WHERE " + NotDeclared("RefInstance", IMP_TMPTABLE_ROWT_DEVINST) +
            " AND " + Declared("RefResource", IMP_TMPTABLE_ROWT_RES),
        [](Ruk_CDataServer& server, int32_t key) { return server.DsDeleteInstanceOfDevice(key, 0); });
}

// Types have no declared owner to narrow the query, so the access value 1, the one
// IsTypeUserDefined tests, and the absence of a library keep other types out of it.
int Quenxml_CWBTree::DeleteNonImportedDefinedTypes() {
    return _DeleteNonImportedElements(
        "SELECT [RefDefType] FROM [Definition type] WHERE " + NotDeclared("RefDefType", IMP_TMPTABLE_ROWT_DEFTYPE) +
            " AND [RefDataType] IN (3, 4, 5, 6) AND [RefTypeAccess] = 1 AND "
            "([RefLibrary] IS NULL OR [RefLibrary] = 0)",
        [](Ruk_CDataServer& server, int32_t key) { return server.DsDeleteDefinitionType(key, RUK_DELETE_MAIN_RECORD); });
}

// There is no owner condition: an import that declared no configuration selects them all.
int Quenxml_CWBTree::DeleteNonImportedConfigurations() {
    return _DeleteNonImportedElements(
        "SELECT [RefConfiguration] FROM [Configurations] WHERE " +
            NotDeclared("RefConfiguration", IMP_TMPTABLE_ROWT_CONFIG),
        [](Ruk_CDataServer& server, int32_t key) { return server.DsDeleteConfiguration(key, RUK_DELETE_MAIN_RECORD); });
}

int Quenxml_CWBTree::DeleteNonImportedResources() {
    return _DeleteNonImportedElements(
        "SELECT [RefResource] FROM [Resources] WHERE " + NotDeclared("RefResource", IMP_TMPTABLE_ROWT_RES) + " AND " +
            Declared("RefConfiguration", IMP_TMPTABLE_ROWT_CONFIG),
        [](Ruk_CDataServer& server, int32_t key) { return server.DsDeleteResources(key, RUK_DELETE_MAIN_RECORD); });
}

// Takes undeclared POUs of declared resources, and of those just the ones with localization 4.
int Quenxml_CWBTree::DeleteNonImportedPOUs() {
    return _DeleteNonImportedElements(
        "SELECT [RefPOUs] FROM [POUs] WHERE " + NotDeclared("RefPOUs", IMP_TMPTABLE_ROWT_POU) + " AND " +
            Declared("RefResource", IMP_TMPTABLE_ROWT_RES) + " AND [RefLocalization] = 4",
        [](Ruk_CDataServer& server, int32_t key) {
            // The POU's resource is looked up again: the cascade needs it.
            dao::Database* db = server.GetDatabase();
            // Stays 0 when the POU's row is no longer there.
            int32_t resource = 0;
            if (db) {
                dao::Recordset rs(db);
                rs.OpenTable("POUs", "[RefPOUs] = :Key", "", {{"Key", key}});
                if (!rs.IsEOF()) resource = rs.GetFieldValue("RefResource").AsLong();
            }
            return server.DsDeletePOUs(key, resource, RUK_DELETE_MAIN_RECORD);
        });
}

// RefResourcePOU can refer to a POU or to a resource. It is compared with the declared resources
// just for rows whose scope and instance kind are 1 or null.
int Quenxml_CWBTree::DeleteNonImportedSymbols() {
    return _DeleteNonImportedElements(
        "SELECT [RefSymbols] FROM [Symbols] WHERE " + NotDeclared("RefSymbols", IMP_TMPTABLE_ROWT_SYMBOL) + " AND (" +
            Declared("RefResourcePOU", IMP_TMPTABLE_ROWT_POU) +
            " OR (([RefScope] IS NULL OR [RefScope] = 1) AND ([RefVarInstance] IS NULL OR [RefVarInstance] = 1) AND " +
            Declared("RefResourcePOU", IMP_TMPTABLE_ROWT_RES) + "))",
        [](Ruk_CDataServer& server, int32_t key) {
            // Without its wiring, deleting the variable makes no channel
            // variable in its place.
            if (dao::Database* db = server.GetDatabase())
                db->Execute("UPDATE [Symbols] SET [Wiring] = '' WHERE [RefSymbols] = :Key", {{"Key", key}});
            return server.DsDeleteSymbol(key, RUK_DELETE_MAIN_RECORD);
        });
}

// The outermost run makes the table, runs the body and drops the table. A nested run records into
// the table of the outer one and leaves both restoring and dropping to it.
int32_t Quenxml_CWBTree::RunImport(const std::function<int32_t()>& body) {
    NestedWork nested;
    int32_t result = 0;
    bool tableMade = false;
    try {
        tableMade = !m_bNested && CreateImportedElementTable();
        // If the table could not be made, the body is not run and the result stays 0, which leads
        // to the restore below.
        if (m_bNested || tableMade) result = body();
    } catch (const dao::Exception& error) {
        TraceErr(error.Description());
        result = 0;
    }
    // The table is dropped after the restore, whichever state that left. The database is checked
    // again because it may not be open by then, and a table already gone counts as dropped.
    if (!result && !m_bNested) RestoreDatabase();
    if (tableMade && GetDaoDatabase()) DeleteImportedElementTable();
    return result;
}
