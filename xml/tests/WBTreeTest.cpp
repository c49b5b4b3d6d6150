/*
 * Exercises Quenxml_CWBTree and its helpers against a project folder with its database. A typical
 * test inserts rows with Sql, lets a document look up, write, export, back up or restore, and then
 * checks table rows, files on disk and the lines caught by RecordingOutput. The document and the
 * test share one server connection, but the document also keeps lists it has already read, so rows
 * added behind its back may need SetCachesToUpdate before they are found. Element tags and
 * attributes are mostly given by their number in the vocabulary tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "xml/Quenxml_CWBTree.h"
#include "xml/Quenxml_VelscopeDependencies.h"
#include "xml/tests/DatabaseDump.h"
#include "xml/tests/VariableListReads.h"

namespace wbtree_test {

namespace fs = std::filesystem;

// What a document sent to its caller.
struct RecordingOutput : Quenxml_IOutput {
    // Kind first and text second, the reverse of OutputLine's parameters, so expected lists read
    // as {kind, text}.
    std::vector<std::pair<int, std::string>> lines;
    std::vector<std::pair<int, int>> progress;
    void OutputLine(const std::string& line, int kind) override { lines.emplace_back(kind, line); }
    void Progress(int message, int value) override { progress.emplace_back(message, value); }
};

bool Exists(const std::string& path) { return fs::exists(path); }

void Write(const std::string& path, const std::string& text) {
    // An output stream does not create missing folders, so they are made first. An existing file
    // is replaced, which tests use to change db.ini and the tool script.
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before a document reads it. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << text;
}

// Documents receive raw pointers to the server and the output held here. Both are fixture members,
// so they outlive the documents that a test body creates as locals.
class WBTreeTest : public ruk_test::ServerProjectTest {
protected:
    void SetUp() override {
        server_ = ConnectedServer();
        // The counters for default names belong to the class, not to a document. Without this
        // reset, a test that expects "Symbol1" would depend on which tests ran before it in the
        // same process.
        Quenxml_CWBTree::ResetAutoNameCounters();
    }
    // The project folder is passed both as project and as exchange folder. Tests that copy files
    // between the two build their document directly, with a folder of its own for the exchange.
    std::unique_ptr<Quenxml_CWBTree> Document(uint16_t type, Quenxml_IOutput* output = nullptr) {
        auto doc = std::make_unique<Quenxml_CWBTree>(project_, project_, "", type,
                                                     output ? output : &output_, server_.get(), nullptr, 1);
        // (Without a bin path the schemas are missing: that warning is not
        // what these tests look at.)
        output_.lines.clear();
        return doc;
    }
    void Sql(const std::string& sql) { server_->GetDatabase()->Execute(sql); }
    // The text of a document that holds variable `symbol` alone.
    std::string ExportVariable(Quenxml_CWBTree& doc, int32_t symbol, const std::string& file) {
        // Tag 5 is written as the resource element and attribute 2 as its name. SaveToXML takes no
        // element, so MakeRoot has to give the document its root before anything is added or
        // saved.
        Quenxml_CElement root(nullptr, 5, 0);
        root.AddAttribute(2u, "Res");
        EXPECT_EQ(doc.MakeRoot(&root, 0), 1);
        Ruk_CObList rows;
        server_->DsGetASymbol(rows, symbol);
        const auto* row = rows.GetAt<Ruk_CTSymbols>(0);
        // GoogleTest's ASSERT macros return without a value, which a method returning a string
        // cannot do, so the checks here are EXPECT and the method runs on after a failure.
        EXPECT_NE(row, nullptr);
        EXPECT_EQ(doc.MakeSymbolFromDatabase(&root, row, "", 0, 0, 0), 1);
        const std::string path = env_.Path(file);
        EXPECT_EQ(doc.SaveToXML(path), 1);
        return plat::testsupport::TestEnv::ReadFile(path);
    }
    int64_t Scalar(const std::string& sql) {
        dao::Recordset rs(server_->GetDatabase());
        dao::QueryDef def(server_->GetDatabase());
        def.Create(sql);
        rs.OpenQueryDef(def);
        // Gives the first column of the first row. No row at all gives -1, which keeps a missing
        // row apart from a count of 0, since COUNT(*) yields a row even when nothing matches.
        return rs.IsEOF() ? -1 : rs.GetFieldValue(0).AsInt64();
    }
    std::string DatabasePath() const { return project_ + "/PrjLibrary.mdb"; }
    // The error lines sent so far.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        // The kind decides, not the wording: warnings about default names and the notice that the
        // database is being restored are sent as error lines too, so they appear in this list.
        for (const auto& [kind, line] : output_.lines)
            if (kind == Quenxml_IOutput::kErrorLine) errors.push_back(line);
        return errors;
    }

    // A document sends a last progress report when it is destroyed, so the output it points to has
    // to be alive at that moment.
    RecordingOutput output_;
    std::unique_ptr<Ruk_CDataServer> server_;
};

}  // namespace wbtree_test

using wbtree_test::WBTreeTest;
using wbtree_test::Write;
namespace fs = std::filesystem;

TEST_F(WBTreeTest, LinesReachTheOutputAsTheFlagsSay) {
    {
        // The inner scope ends the document before the comparison; otherwise its closing report
        // {601, 1} would still be missing from the progress list.
        auto doc = Document(QUENXML_DOC_RESOURCE);
        doc->Trace("quiet");               // errors only: the trace file alone
        doc->TraceTitle("Updating\r\n x"); // always, as one line
        // An empty error produces no line, so the next expected entry after the title is "bad".
        doc->TraceErr("");                 // nothing at all
        doc->TraceErr("bad");
        // Until this call a plain Trace does not reach the output, which is why "quiet" is absent
        // from the expected lines and "loud" is present.
        doc->SetShowErrorsOnly(0);
        doc->Trace("loud");
        doc->SetProgress(3);
        doc->UpdateProgressStep(2);
    }
    // Each text arrives between "xml:" and ";". The title's line break is taken out but the space
    // after it stays, so "Updating\r\n x" becomes "Updating x". Kind 3 marks the error, kind 0 the
    // other two.
    const std::vector<std::pair<int, std::string>> lines{
        {0, "xml:Updating x;"}, {3, "xml:bad;"}, {0, "xml:loud;"}};
    EXPECT_EQ(output_.lines, lines);
    // The last report is the document's end.
    const std::vector<std::pair<int, int>> progress{{602, 3}, {603, 2}, {601, 1}};
    EXPECT_EQ(output_.progress, progress);
}

TEST_F(WBTreeTest, FolderOperations) {
    const std::string root = env_.Path("f");
    auto doc = Document(QUENXML_DOC_RESOURCE);
    Write(root + "/file", "x");
    EXPECT_EQ(doc->CreateDirectoryA(root, 1), 1);  // exists: fine, quiet
    // The path names a regular file, so no folder can be made there; the call returns 0 and sends
    // one error line, unlike the existing folder above.
    EXPECT_EQ(doc->CreateDirectoryA(root + "/file", 1), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"xml:Error: Unable to create the " + root + "/file directory;"});

    // Rename with a subfolder: the source keeps the subfolder, the
    // destination gets the files and a copy of it.
    Write(root + "/src/a.txt", "a");
    Write(root + "/src/sub/b.txt", "b");
    Write(root + "/dst/old.txt", "old");
    // The destination is emptied first rather than merged, so old.txt disappears. Files directly
    // in the source move, while the subfolder is copied and therefore exists on both sides
    // afterwards.
    EXPECT_EQ(doc->RenameDir(root + "/src", root + "/dst"), 1);
    EXPECT_FALSE(wbtree_test::Exists(root + "/dst/old.txt"));
    EXPECT_TRUE(wbtree_test::Exists(root + "/dst/a.txt"));
    EXPECT_TRUE(wbtree_test::Exists(root + "/dst/sub/b.txt"));
    EXPECT_FALSE(wbtree_test::Exists(root + "/src/a.txt"));
    EXPECT_TRUE(wbtree_test::Exists(root + "/src/sub/b.txt"));

    // Kept extensions: any case, and any part of the kept text.
    for (const char* name : {"p.STF", "q.pxf", "r.st", "s.xml", "noext"}) Write(root + "/k/" + name, "1");
    // The second argument is one text searched for each extension without regard to case. ".st" is
    // found at the start of ".STF.PXF", so r.st stays, while ".xml" is not in it. A file without
    // an extension is deleted, although an empty text would be found in any text.
    doc->DeleteFiles(root + "/k", ".STF.PXF");
    for (const auto& [name, kept] : std::vector<std::pair<std::string, bool>>{
             {"p.STF", true}, {"q.pxf", true}, {"r.st", true}, {"s.xml", false}, {"noext", false}})
        EXPECT_EQ(wbtree_test::Exists(root + "/k/" + name), kept) << name;
    // An empty list keeps nothing, so the three files that survived the first pass go as well.
    doc->DeleteFiles(root + "/k", "");
    EXPECT_TRUE(fs::is_empty(root + "/k"));

    // The project folder of a project document: files and "VSC" stay.
    auto project = Document(QUENXML_DOC_PROJECT);
    Write(project_ + "/VSC/v.txt", "v");
    Write(project_ + "/Other/o.txt", "o");
    // The project database lies directly in this folder, so deleting the top-level files here
    // would destroy the project that the shared server has open.
    project->DeleteDir(project_, 0);
    EXPECT_TRUE(wbtree_test::Exists(DatabasePath()));
    EXPECT_TRUE(wbtree_test::Exists(project_ + "/VSC/v.txt"));
    EXPECT_FALSE(wbtree_test::Exists(project_ + "/Other"));
    EXPECT_FALSE(wbtree_test::Exists(project_ + "/Config1"));
}

TEST_F(WBTreeTest, ElementNamesThatCouldLeaveTheirFolderAreRefused) {
    auto doc = Document(QUENXML_DOC_CONFIGURATION);
    // Accepted names begin with a letter or an underscore. Separators, quotes, spaces, line
    // breaks, a leading digit and a double underscore are refused, and so are the empty name and
    // the two dot names.
    const std::vector<std::pair<std::string, int>> cases{
        {"Config1", 1}, {"Res_2", 1}, {"_x", 1},  {"..", 0},  {".", 0},   {"", 0},      {"a/b", 0},
        {"a\\b", 0},    {"a\"b", 0},  {"a'b", 0}, {"1abc", 0}, {"a b", 0}, {"a__b", 0}, {"a\nb", 0}};
    for (const auto& [name, ok] : cases) EXPECT_EQ(doc->CheckElementName(name, "resource"), ok) << name;
    // Each refusal sends exactly one error line: 14 cases less the 3 accepted names leave 11.
    EXPECT_EQ(Errors().size(), 11u);
}

TEST_F(WBTreeTest, LookupsByNameAndReference) {
    Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Resource2', 2)");
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefLocalization) VALUES (100, 'Prog', 1, 4)");
    // RefResourcePOU holds a resource key for a global variable (RefScope 1) and a POU key for a
    // local one (RefScope 2). So 501 belongs to resource 1, 502 to resource 2 and 503 to POU 100.
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefResourcePOU, RefScope, RefVarInstance) VALUES "
        "(501, 'V', 1, 1, 1), (502, 'V', 2, 1, 1), (503, 'V', 100, 2, 1)");
    auto doc = Document(QUENXML_DOC_RESOURCE);
    EXPECT_EQ(doc->FindRefConfig("Config1", 1), 1);
    EXPECT_EQ(doc->FindRefConfig("config1", 1), 0);  // exact case
    // Resource and configuration names are matched without regard to case here, whereas
    // FindRefConfig above wants the exact spelling.
    EXPECT_EQ(doc->FindRefResource("resource2", "CONFIG1"), 2);
    EXPECT_EQ(doc->FindRefResource("Resource2", "Other"), 0);
    EXPECT_EQ(doc->GetResourceName(2), "Resource2");
    EXPECT_EQ(doc->GetConfigNameFromResource(2), "Config1");
    EXPECT_EQ(doc->ResourceNumberExists(1, 1), 0);
    EXPECT_EQ(doc->ResourceNumberExists(1, 2), 1);
    EXPECT_EQ(doc->IsResourceRefValid(2), 1);
    EXPECT_EQ(doc->IsResourceRefValid(3), 0);
    // The lookup ignores case, while GetDefType gives the name as the dictionary stores it.
    const int32_t boolType = doc->FindRefType("bool");
    EXPECT_NE(boolType, 0);
    EXPECT_EQ(doc->GetDefType(boolType), "BOOL");
    // A POU of the resource, a standard block, nothing.
    EXPECT_EQ(doc->FindRefPOU("PROG", 1), 100);
    EXPECT_EQ(doc->FindRefPOU("ton", 1), 9);
    EXPECT_EQ(doc->FindRefPOU("ton", 0), 9);
    // With resource 0 the search covers the standard blocks alone, so "ton" is found but a POU of
    // resource 1 is not.
    EXPECT_EQ(doc->FindRefPOU("Prog", 0), 0);
    EXPECT_EQ(doc->FindRefPOU("", 1), 0);
    // Variables: the last listed of the project (the local ones come after
    // the global ones), the resource's own, the POU's local one; a blank POU
    // name is no POU name.
    EXPECT_EQ(doc->FindRefSymbol("V", 0, ""), 503);
    EXPECT_EQ(doc->FindRefSymbol("V", 1, ""), 501);
    EXPECT_EQ(doc->FindRefSymbol("V", 2, " "), 502);
    EXPECT_EQ(doc->FindRefSymbol("V", 1, "Prog"), 503);
    // Variable names need their exact case, unlike the POU and type names above.
    EXPECT_EQ(doc->FindRefSymbol("v", 1, ""), 0);
    EXPECT_EQ(doc->GetSymbolName(503), "V");
    // The scope is the name of the owning POU; a global variable such as 501 gives empty text.
    EXPECT_EQ(doc->GetSymbolScope(503), "Prog");
    EXPECT_EQ(doc->GetSymbolScope(501), "");
    EXPECT_EQ(doc->GetPOUName(0), "");
}

TEST_F(WBTreeTest, ResourceVariableLookupIgnoresLocalsOfAPOUWithTheResourcesKey) {
    // The local variable of POU 777 of resource 777 is no variable of the
    // resource itself, though both keys are 777.
    Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (777, 1, 'Resource7', 7)");
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefLocalization) VALUES (777, 'Seven', 777, 4)");
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefResourcePOU, RefScope, RefVarInstance) VALUES "
        "(601, 'W', 777, 2, 1), (602, 'G', 777, 1, 1)");
    auto doc = Document(QUENXML_DOC_RESOURCE);
    // W is stored with owner key 777 but with scope 2. A lookup that compared the key without the
    // scope would return 601 here.
    EXPECT_EQ(doc->FindRefSymbol("W", 777, ""), 0);
    EXPECT_EQ(doc->FindRefSymbol("W", 777, "Seven"), 601);
    EXPECT_EQ(doc->FindRefSymbol("G", 777, ""), 602);
}

TEST_F(WBTreeTest, AutomaticNamesExistNowhereElse) {
    Sql("INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefVarInstance) VALUES ('Symbol2', 1, 1, 1)");
    auto doc = Document(QUENXML_DOC_RESOURCE);
    // The counter starts at 1 and "Symbol1" is free. "Symbol2" exists, but that matters only when
    // the counter gets there.
    EXPECT_EQ(doc->GetAutoIncrementSymbolName(), "Symbol1");
    // Written by the import after the first name was given: later
    // candidates are checked against the project as it is now.
    Sql("INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefVarInstance) VALUES ('Symbol1', 1, 1, 1)");
    // The counter moves on to 2, which the project holds from the start, so it advances to 3. The
    // name "Symbol1" is not tried again.
    EXPECT_EQ(doc->GetAutoIncrementSymbolName(), "Symbol3");
    // IEC names are the same whatever their case, as the database compares them.
    Sql("INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefVarInstance) VALUES ('symbol4', 1, 1, 1)");
    // Candidate "Symbol4" collides with "symbol4" once case is ignored, so the number goes on to
    // 5.
    EXPECT_EQ(doc->GetAutoIncrementSymbolName(), "Symbol5");
    // Another kind has its own counter and its own names.
    Sql("INSERT INTO POUs (Name, RefResource, RefLocalization) VALUES ('POU1', 1, 4)");
    EXPECT_EQ(doc->GetAutoIncrementPOUName(1), "POU2");
    EXPECT_EQ(doc->GetAutoIncrementConfigName(1), "Config2");
    // Every default name is announced, in the order it was given. The texts are compared whole,
    // including the full stop that stands before the final ";" in the POU and configuration lines
    // but not in the symbol lines.
    const std::vector<std::string> warnings{
        "xml:Warning: The symbol does not have a name, importing data using default name 'Symbol1';",
        "xml:Warning: The symbol does not have a name, importing data using default name 'Symbol3';",
        "xml:Warning: The symbol does not have a name, importing data using default name 'Symbol5';",
        "xml:Warning: The POU does not have a name, importing data using default name 'POU2'.;",
        "xml:Warning: The Configuration does not have a name, importing data using default name 'Config2'.;"};
    EXPECT_EQ(Errors(), warnings);
}

TEST_F(WBTreeTest, FailedImportRestoresDatabaseIniAndFolder) {
    Write(project_ + "/db.ini", "[Db]\nCheck=1\n");
    Write(project_ + "/Config1/Resource1/old.stf", "old");
    // The dump is taken before anything is changed; comparing against it later covers both the
    // inserted POU and the deleted symbols.
    const std::string before = quenxml_test::Dump(DatabasePath());
    {
        auto doc = Document(QUENXML_DOC_RESOURCE);
        // A nested document leaves all of it to the outer one.
        auto nested = Document(QUENXML_DOC_POU);
        nested->SetNested(1);
        // A nested document reports success without making a copy. Its caller can go on as usual,
        // and the state from before the whole import stays the one to return to.
        EXPECT_EQ(nested->BackupDatabase(), 1);
        EXPECT_FALSE(wbtree_test::Exists(project_ + "/PrjLibrary.bak"));

        ASSERT_EQ(doc->BackupDatabase(), 1);
        EXPECT_TRUE(wbtree_test::Exists(project_ + "/PrjLibrary.bak"));
        EXPECT_TRUE(wbtree_test::Exists(project_ + "/db.ini.bak"));
        // The import moves the resource folder aside and writes.
        fs::rename(project_ + "/Config1/Resource1", project_ + "/Config1/_BAK_Resource1");
        // These two paths tell the restore which folder to discard and which one to move back in
        // its place. Without them it would know only about the database and db.ini.
        doc->SetHomePath(project_ + "/Config1/Resource1");
        doc->SetSetAsidePath(project_ + "/Config1/_BAK_Resource1");
        Write(project_ + "/Config1/Resource1/new.stf", "new");
        Sql("INSERT INTO POUs (Name, RefResource, RefLocalization) VALUES ('Half', 1, 4)");
        Sql("DELETE FROM Symbols");
        Write(project_ + "/db.ini", "changed");
        // Everything done since the backup is undone at once: the rows, db.ini and the resource
        // folder. The folder is replaced rather than merged, so new.stf disappears, and the copies
        // and the set-aside folder are used up.
        EXPECT_EQ(doc->RestoreDatabase(), 1);
    }
    EXPECT_EQ(quenxml_test::Dump(DatabasePath()), before);
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(project_ + "/db.ini"), "[Db]\nCheck=1\n");
    EXPECT_TRUE(wbtree_test::Exists(project_ + "/Config1/Resource1/old.stf"));
    EXPECT_FALSE(wbtree_test::Exists(project_ + "/Config1/Resource1/new.stf"));
    EXPECT_FALSE(wbtree_test::Exists(project_ + "/Config1/_BAK_Resource1"));
    EXPECT_FALSE(wbtree_test::Exists(project_ + "/PrjLibrary.bak"));
    EXPECT_FALSE(wbtree_test::Exists(project_ + "/db.ini.bak"));
    EXPECT_EQ(Errors(), std::vector<std::string>{"xml:Restoring original database;"});
    // The server stays disconnected; it opens the restored database again.
    ASSERT_EQ(server_->DsConnect(project_, 1, 0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POUs WHERE Name = 'Half'"), 0);
}

TEST_F(WBTreeTest, BackupThatCannotBeMadeStopsTheImport) {
    // Something in the way of the copy: the backup fails and says so.
    fs::create_directories(project_ + "/PrjLibrary.bak");
    auto doc = Document(QUENXML_DOC_RESOURCE);
    EXPECT_EQ(doc->BackupDatabase(), 0);
    ASSERT_EQ(Errors().size(), 1u);
    // Only the start of the message is compared, so the wording after it may vary. A failed backup
    // must also leave no ".part" file behind, as checked next.
    EXPECT_EQ(Errors()[0].rfind("xml:Error: Unable to back up the project database", 0), 0u) << Errors()[0];
    EXPECT_FALSE(wbtree_test::Exists(project_ + "/PrjLibrary.bak.part"));
}

TEST_F(WBTreeTest, RestoreUsesOnlyThisImportsCopy) {
    // A copy left by something else is never put over the project.
    const std::string before = quenxml_test::Dump(DatabasePath());
    {
        auto doc = Document(QUENXML_DOC_RESOURCE);
        ASSERT_EQ(doc->BackupDatabase(), 1);
        // Keeps the copy on disk after this document ends, so the second document below meets a
        // backup file that it did not make itself.
        doc->SetKeepBackup(1);
    }
    Sql("INSERT INTO POUs (Name, RefResource, RefLocalization) VALUES ('Later', 1, 4)");
    const std::string later = quenxml_test::Dump(DatabasePath());
    // Guards the final comparison: if the two dumps were equal, a wrongly performed restore could
    // not be told from a refused one.
    ASSERT_NE(later, before);
    auto doc = Document(QUENXML_DOC_RESOURCE);
    // The decision rests on whether this document made a backup, not on whether a PrjLibrary.bak
    // exists. The refusal returns 0 and leaves the database as it is, with "Later" in it.
    EXPECT_EQ(doc->RestoreDatabase(), 0);
    EXPECT_EQ(quenxml_test::Dump(DatabasePath()), later);
    EXPECT_EQ(Errors().back(), "xml:Error: No backup of the project database was made; it cannot be restored.;");
}

TEST_F(WBTreeTest, NonImportedElementsOfImportedScopesAreDeleted) {
    Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Resource2', 2)");
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefLocalization) VALUES "
        "(100, 'Old', 1, 4), (101, 'New', 1, 4), (102, 'Other', 2, 4)");
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefResourcePOU, RefScope, RefVarInstance) VALUES "
        "(600, 'L', 100, 2, 1), (601, 'G', 1, 1, 1), (602, 'H', 1, 1, 1), (603, 'K', 2, 1, 1)");
    // Standard POUs are stored under resource 0. No document declares them as imported, so they
    // are counted before and after the clean-up.
    const int64_t standard = Scalar("SELECT COUNT(*) FROM POUs WHERE RefResource = 0");
    auto doc = Document(QUENXML_DOC_RESOURCE);
    ASSERT_EQ(doc->CreateImportedElementTable(), 1);
    ASSERT_EQ(doc->CreateImportedElementTable(), 1);  // once more: one empty table
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ImportedElements"), 0);
    // The arguments are the element's key, its owner's key and the kind of row. Declaring resource
    // 1 makes its contents subject to the clean-up; resource 2 is not declared, so nothing of it
    // may go.
    EXPECT_EQ(doc->DeclareImportedElement(1, 0, Quenxml_CWBTree::IMP_TMPTABLE_ROWT_RES), 1);
    EXPECT_EQ(doc->DeclareImportedElement(101, 1, Quenxml_CWBTree::IMP_TMPTABLE_ROWT_POU), 1);
    EXPECT_EQ(doc->DeclareImportedElement(601, 1, Quenxml_CWBTree::IMP_TMPTABLE_ROWT_SYMBOL), 1);
    auto info = Document(QUENXML_DOC_INFO);
    // An information document cannot declare anything. POU 102 therefore stays without a record,
    // kept because its resource was not imported.
    EXPECT_EQ(info->DeclareImportedElement(102, 2, Quenxml_CWBTree::IMP_TMPTABLE_ROWT_POU), 0);
    // POU 100 belongs to the declared resource but has no record of its own, so it is deleted. 101
    // has a record, and 102 lies outside the imported resource.
    EXPECT_EQ(doc->DeleteNonImportedPOUs(), 1);
    EXPECT_EQ(doc->DeleteNonImportedSymbols(), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POUs WHERE RefPOUs IN (101, 102)"), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POUs WHERE RefPOUs = 100"), 0);
    // With no standard POUs at all the next comparison would hold trivially, 0 against 0.
    EXPECT_GT(standard, 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POUs WHERE RefResource = 0"), standard);  // standard POUs stay
    dao::Recordset rs(server_->GetDatabase());
    // The filter leaves out variables that the project had from the start, and sorting by key
    // fixes the order of the joined names: 601 gives "G", 603 gives "K".
    rs.OpenTable("Symbols", "RefSymbols >= 600", "RefSymbols");
    std::string names;
    for (; !rs.IsEOF(); rs.MoveNext()) names += rs.GetFieldValue("Name").AsText();
    // L (local to the deleted POU) and H (of the imported resource, not in
    // the document) go; G was imported, K belongs to another resource.
    EXPECT_EQ(names, "GK");
    EXPECT_EQ(doc->DeleteImportedElementTable(), 1);
    EXPECT_FALSE(server_->GetDatabase()->TableExists("ImportedElements"));
    // Removing the table when it is already gone counts as success, so a clean-up path may call
    // this twice.
    EXPECT_EQ(doc->DeleteImportedElementTable(), 1);
}

TEST_F(WBTreeTest, FailedDeclarationDeletesNothing) {
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefLocalization) VALUES (100, 'Written', 1, 4)");
    auto doc = Document(QUENXML_DOC_RESOURCE);
    ASSERT_EQ(doc->CreateImportedElementTable(), 1);
    EXPECT_EQ(doc->DeclareImportedElement(1, 0, Quenxml_CWBTree::IMP_TMPTABLE_ROWT_RES), 1);
    // The record of a POU the import wrote cannot be stored.
    Sql("DROP TABLE ImportedElements");
    EXPECT_EQ(doc->DeclareImportedElement(100, 1, Quenxml_CWBTree::IMP_TMPTABLE_ROWT_POU), 0);
    EXPECT_EQ(doc->IsDeclarationFailed(), 1);
    // The table is usable again but has no record for POU 100, which would now look like one that
    // was not imported. It is the remembered failure that has to stop the deletion, not an error
    // from the table.
    Sql("CREATE TABLE ImportedElements (RefElement INTEGER, RefOwnerElement INTEGER, RowType INTEGER)");
    Sql("INSERT INTO ImportedElements VALUES (1, 0, 3)");
    // Refuses as a whole: once a record may be missing, the list no longer proves which POUs are
    // left over.
    EXPECT_EQ(doc->DeleteNonImportedPOUs(), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POUs WHERE RefPOUs = 100"), 1);
}

TEST_F(WBTreeTest, InfoDocumentFromAnElementInMemory) {
    const std::string exchange = env_.Path("exchange");
    fs::create_directories(exchange);
    auto* info = new Quenxml_CElement(nullptr, 1, 0);
    info->AddAttribute(2u, "Prj");
    info->AddAttribute(3u, "a <project> & more");
    // The angle brackets and the ampersand show in the saved text that attribute values are
    // escaped.
    info->AddAttribute(311u, "Prj.xml");
    auto* child = new Quenxml_CElement(info, 3, 0);
    child->AddAttribute(2u, "Config1");
    info->AddElement(child);
    Quenxml_CWBTree doc(project_, exchange, "", QUENXML_DOC_INFO, &output_, server_.get(), info, 0);
    ASSERT_EQ(doc.MakeInfoTree(info), 1);
    // Building the tree from an element in memory must leave no intermediate file in the exchange
    // folder.
    EXPECT_FALSE(wbtree_test::Exists(exchange + "/info.tmp.xml"));
    ASSERT_EQ(doc.SaveToXML(exchange + "/info.xml"), 1);
    // The comparison is byte for byte: attributes in the order they were added, childless elements
    // closed in short form and a line break at the end. This document type has no namespace
    // prefix, unlike the resource document in the next test.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(exchange + "/info.xml"),
              "<?xml version=\"1.0\"?>\n"
              "<project name=\"Prj\" comment=\"a &lt;project&gt; &amp; more\" fileName=\"Prj.xml\">"
              "<configuration name=\"Config1\"/></project>\n");
}

TEST_F(WBTreeTest, LinkedLibrariesListIsPresentWhenEmpty) {
    auto doc = Document(QUENXML_DOC_RESOURCE);
    Quenxml_CElement root(nullptr, 5, 0);
    root.AddAttribute(2u, "Res");
    ASSERT_EQ(doc->MakeRoot(&root, 0), 1);
    // The element is added although no library is linked, so the saved resource contains an empty
    // "libraries" element instead of none.
    EXPECT_EQ(doc->MakeLibFromDatabase(&root), 1);
    const std::string path = env_.Path("libs.xml");
    ASSERT_EQ(doc->SaveToXML(path), 1);
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(path),
              "<?xml version=\"1.0\"?>\n"
              "<vmo:resource xmlns:vmo=\"urn:resource\" name=\"Res\"><libraries/></vmo:resource>\n");
}

TEST_F(WBTreeTest, DependentFilesTravelUnderFlattenedNames) {
    const std::string exchange = env_.Path("exchange");
    fs::create_directories(exchange);
    Write(project_ + "/C1/R1/Compile.ics", "ics");
    Write(project_ + "/C1/R1/R1_SymbolsDebug.xtc", "xtc");
    Write(project_ + "/C1/To Download/a.bin", "bin");
    Write(project_ + "/project.gpm", "gpm");
    auto resource = std::make_unique<Quenxml_CWBTree>(project_, exchange, "", QUENXML_DOC_RESOURCE, &output_,
                                                      server_.get(), nullptr, 0);
    // The copies go straight into the exchange folder with their relative path as name:
    // C1/R1/Compile.ics becomes C1.R1.Compile.ics. The file list holds the full paths of the
    // copies in the order they were made.
    EXPECT_EQ(resource->AddDependantFiles("C1", "R1", "", 0), 1);
    EXPECT_EQ(resource->GetFileList(),
              (std::vector<std::string>{exchange + "/C1.R1.Compile.ics", exchange + "/C1.R1.R1_SymbolsDebug.xtc"}));
    // Without the target definition tool the configuration's export says so
    // and fails, after its own files were copied.
    auto config = std::make_unique<Quenxml_CWBTree>(project_, exchange, env_.Path("bin"), QUENXML_DOC_CONFIGURATION,
                                                    &output_, server_.get(), nullptr, 0);
    output_.lines.clear();
    // The last argument asks for the tool's output as well. Its absence turns the result into 0,
    // but the copies made before that step remain, as the next checks show.
    EXPECT_EQ(config->AddDependantFiles("C1", "", "", 1), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"xml:Error: the target definition tool is not available;"});
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(exchange + "/C1.To Download.a.bin"), "bin");
    // project.gpm lies directly in the project folder, so it has no folder part to put in front
    // and keeps its name.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(exchange + "/project.gpm"), "gpm");

    // Back into another project (folders of the elements exist there).
    const std::string other = install_.MakeProject("Projects/P3");
    fs::create_directories(other + "/C1/R1");
    fs::create_directories(other + "/C1/To Download");
    Quenxml_CWBTree back(other, exchange, "", QUENXML_DOC_RESOURCE, &output_, server_.get(), nullptr, 1);
    // The names are turned back into paths by the configuration and resource given here:
    // C1.R1.Compile.ics is written to C1/R1/Compile.ics of the other project.
    EXPECT_EQ(back.RestoreDependantFiles("C1", "R1", ""), 1);
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(other + "/C1/R1/Compile.ics"), "ics");
    Quenxml_CWBTree backConfig(other, exchange, "", QUENXML_DOC_CONFIGURATION, &output_, server_.get(), nullptr, 1);
    EXPECT_EQ(backConfig.RestoreDependantFiles("C1", "", ""), 1);
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(other + "/C1/To Download/a.bin"), "bin");
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(other + "/project.gpm"), "gpm");
    // Names that could leave their folder copy nothing.
    Quenxml_CWBTree escape(other, exchange, "", QUENXML_DOC_RESOURCE, &output_, server_.get(), nullptr, 1);
    Write(exchange + "/...Compile.ics", "x");
    // Put together literally, "..", a dot and "Compile.ics" match the file just written and would
    // lead to P3/../Compile.ics, that is Projects/Compile.ics. The call still returns 1, because
    // copying nothing is not a failure.
    EXPECT_EQ(escape.RestoreDependantFiles("..", "", ""), 1);
    EXPECT_FALSE(wbtree_test::Exists(env_.Path("Projects/Compile.ics")));
    Quenxml_CWBTree info(project_, exchange, "", QUENXML_DOC_INFO, &output_, server_.get(), nullptr, 0);
    // An information document has no dependent files in either direction, so both calls return 0.
    EXPECT_EQ(info.AddDependantFiles("C1", "R1", "", 0), 0);
    EXPECT_EQ(info.RestoreDependantFiles("C1", "R1", ""), 0);
}

TEST_F(WBTreeTest, TargetDefinitionToolGetsItsArgumentsAsTheyStand) {
    const std::string exchange = env_.Path("exchange");
    const std::string bin = env_.Path("bin");
    const std::string log = env_.Path("mavi.log");
    // A stand-in that logs one argument a line.
    Write(bin + "/mavi", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log + "'\n");
    // A file written by a stream is not executable. The later rewrites of the script go into this
    // same file and keep the permission, so it is set once.
    fs::permissions(bin + "/mavi", fs::perms::owner_all);
    fs::create_directories(exchange);
    Quenxml_CWBTree config(project_, exchange, bin, QUENXML_DOC_CONFIGURATION, &output_, server_.get(), nullptr, 0);
    EXPECT_EQ(config.AddDependantFiles("Config1", "", "", 1), 1);
    const std::string mvb = project_ + "/VSC/Config1." + config.GetTargetName(1) + ".mvb";
    // One argument a line shows that the paths reach the tool unquoted and unsplit, each option
    // followed by its value.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(log),
              "-E\n-D\n" + project_ + "\n-F\n" + mvb + "\n-R\n1\n");
    // The script writes no .mvb file, so the path enters the list because the tool reported
    // success. It comes last, since the tool runs after the copying.
    EXPECT_EQ(config.GetFileList().back(), mvb);
    // A configuration name with a quote is refused before anything runs.
    fs::remove(log);
    EXPECT_EQ(config.AddDependantFiles("Con\"fig", "", "", 1), 0);
    EXPECT_FALSE(wbtree_test::Exists(log));
    // Its exit codes: 1 clean and 0 with warnings succeed, 2 fails.
    for (const auto& [code, result] : std::vector<std::pair<int, int>>{{1, 1}, {0, 1}, {2, 0}}) {
        Write(bin + "/mavi", "#!/bin/sh\nexit " + std::to_string(code) + "\n");
        output_.lines.clear();
        EXPECT_EQ(config.AddDependantFiles("Config1", "", "", 1), result) << code;
        EXPECT_EQ(Errors().empty(), result == 1) << code;
    }
    // The lines are cleared at the start of each pass, so what is left after the loop comes from
    // the last one, exit code 2.
    EXPECT_EQ(Errors(), std::vector<std::string>{"xml:Error: the target definition tool failed (exit code 2);"});
}

TEST_F(WBTreeTest, AlarmProductNamesAndTagOwners) {
    Sql("INSERT INTO SarnelSystemEventIDs (RefConfiguration, TagName) VALUES (1, 'SarnelEvent1'), (2, 'SarnelEvent2')");
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefResourcePOU, RefScope, RefVarInstance) VALUES "
        "(801, 'Tagged', 1, 1, 1), (802, 'Plain', 1, 1, 1)");
    Sql("INSERT INTO SarnelAETags (RefSymbol, TagName) VALUES (801, 'T1')");
    auto doc = Document(QUENXML_DOC_RESOURCE);
    // Configuration 1 holds SarnelEvent1; configuration 2's names are its own.
    EXPECT_EQ(doc->GetAutoIncrementSarnelEventName(1), "SarnelEvent2");
    EXPECT_EQ(doc->GetAutoIncrementSarnelDeviceName(5), "SarnelDevice1");
    // Variables without alarm tags are left out, so 802 does not appear. Name and owner are kept
    // next to the key because an import gives the variable a new key, and only these two can find
    // its successor.
    EXPECT_EQ(doc->BackupAETags(), 1);
    ASSERT_EQ(doc->GetAETagBackup().size(), 1u);
    EXPECT_EQ(doc->GetAETagBackup()[0].m_lSymbol, 801);
    EXPECT_EQ(doc->GetAETagBackup()[0].m_strName, "Tagged");
    EXPECT_EQ(doc->GetAETagBackup()[0].m_strOwner, "Resource1");
}

TEST_F(WBTreeTest, UnnamedVariablesNeverOverwriteExistingOnes) {
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefResourcePOU, RefScope, RefVarInstance, RefDefType, SingleTextLine) "
        "VALUES (900, 'Symbol2', 1, 1, 1, 1, 'mine')");
    auto doc = Document(QUENXML_DOC_RESOURCE);
    Quenxml_CElement variable(nullptr, 41, 0);
    // "***" counts as no name, so the write has to ask for a default one.
    variable.AddAttribute(2u, "***");
    variable.AddAttribute(3u, "imported");
    variable.AddAttribute(38u, "DINT");
    variable.AddAttribute(40u, 1L);
    // "Symbol1" is free and is written. The second call gets past both that new row and the
    // existing "Symbol2" and ends at "Symbol3".
    const int32_t first = doc->WriteSymbolToDatabase(&variable, 1, 1, 0, 1, 0, 1);
    // The first name given was written: the next one must not take it.
    const int32_t second = doc->WriteSymbolToDatabase(&variable, 1, 1, 0, 1, 0, 1);
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    EXPECT_NE(first, second);
    dao::Recordset rs(server_->GetDatabase());
    rs.OpenTable("Symbols", "RefSymbols >= 900", "Name");
    std::vector<std::string> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.push_back(rs.GetFieldValue("Name").AsText() + "|" + rs.GetFieldValue("SingleTextLine").AsText());
    // Row 900 keeps its text "mine", so neither write touched it.
    EXPECT_EQ(rows, (std::vector<std::string>{"Symbol1|imported", "Symbol2|mine", "Symbol3|imported"}));
}

TEST_F(WBTreeTest, LookUpsFindWhatWasJustWrittenWithoutReadingTheProjectAgain) {
    const auto variable = [](const std::string& name) {
        auto element = std::make_unique<Quenxml_CElement>(nullptr, 41, 0);
        element->AddAttribute(2u, name);
        element->AddAttribute(38u, "DINT");
        element->AddAttribute(40u, 1L);
        return element;
    };
    std::vector<int32_t> keys;
    {
        auto doc = Document(QUENXML_DOC_RESOURCE);
        // Made after the document, so reads during construction are not counted, and destroyed
        // before it at the end of the scope. Only one such counter can be active on a connection.
        quenxml_test::VariableListReads reads(server_->GetDatabase()->Handle());
        // Each written variable is looked up at once, as a binding of the
        // next one would: the project's variables are read once in all.
        for (int i = 0; i < 20; ++i) {
            const std::string name = "V" + std::to_string(i);
            const int32_t key = doc->WriteSymbolToDatabase(variable(name).get(), 1, 1, 0, 1, 0, 1);
            ASSERT_GT(key, 0);
            // Both directions are tested, name to key and key to name, since a new variable has to
            // be added to each of them.
            EXPECT_EQ(doc->FindRefSymbol(name, 1, ""), key);
            EXPECT_EQ(doc->GetSymbolName(key), name);
            keys.push_back(key);
        }
        // Throwing the cached list away on each write would still give right answers, but it would
        // need about one full read per variable, 20 instead of 1.
        EXPECT_EQ(reads.count, 1);
    }
    // The global variables document writes a variable anew: the deleted
    // one is not found any more, its successor is.
    auto doc = Document(QUENXML_DOC_GLOBAL_VARIABLES);
    EXPECT_EQ(doc->FindRefSymbol("V3", 1, ""), keys[3]);
    // In this document type writing an existing name deletes the old row and inserts another, so
    // the variable comes back with a new key.
    const int32_t again = doc->WriteSymbolToDatabase(variable("V3").get(), 1, 1, 0, 1, 0, 1);
    ASSERT_GT(again, 0);
    // If the key were reused, the checks below could not tell the deleted variable from its
    // successor.
    ASSERT_NE(again, keys[3]);
    EXPECT_EQ(doc->FindRefSymbol("V3", 1, ""), again);
    EXPECT_EQ(doc->GetSymbolName(keys[3]), "");
    EXPECT_EQ(doc->GetSymbolName(again), "V3");
}

// A variable's initial value in the IEC 61131-3 form of its array or
// structure type is stored in the dictionary's form; one that cannot be
// given so is not stored, and the import says why, with the accepted form.
TEST_F(WBTreeTest, IecInitialValuesOfArraysAndStructuresAreStoredInTheDictionarysForm) {
    // Pair is a structure with field A of type 3 followed by B of type 1. Trio is an array of type
    // 3 whose single dimension runs from 1 to 3.
    Sql("INSERT INTO [Definition type] (RefDefType, Name, RefDataType, RefDefType1) VALUES "
        "(500, 'Pair', 5, 0), (501, 'Trio', 4, 3)");
    Sql("INSERT INTO Fields (RefDefType, Name, RefDefType1, [Order]) VALUES (500, 'A', 3, 1), "
        "(500, 'B', 1, 2)");
    Sql("INSERT INTO [Array type dimension] (RefDefType, Start, [End], [Order]) VALUES (501, 1, 3, "
        "1)");
    auto doc = Document(QUENXML_DOC_RESOURCE);
    const auto variable = [](const std::string& name, const std::string& type,
                             const std::string& value) {
        auto element = std::make_unique<Quenxml_CElement>(nullptr, 41, 0);
        element->AddAttribute(2u, name);
        element->AddAttribute(38u, type);
        element->AddAttribute(40u, 1L);
        element->AddAttribute(36u, value);
        return element;
    };
    const struct {
        const char* name;
        const char* type;
        std::string value, stored;
    } cases[] = {
        {"P1", "Pair", "(B := TRUE, A := 5)", "5,TRUE"},
        {"P2", "Pair", "7,FALSE", "7,FALSE"},
        {"T1", "Trio", "[1, 2(4)]", "1,2(4)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const int32_t key =
            doc->WriteSymbolToDatabase(variable(c.name, c.type, c.value).get(), 1, 1, 0, 1, 0, 1);
        ASSERT_GT(key, 0);
        dao::Recordset rs(server_->GetDatabase());
        rs.OpenTable("Symbols", "RefSymbols = " + std::to_string(key), "Name");
        ASSERT_FALSE(rs.IsEOF());
        EXPECT_EQ(rs.GetFieldValue("InitialValue").AsText(), c.stored);
    }
    // Pair has no field C, so the value cannot be converted and the key returned is 0.
    EXPECT_EQ(
        doc->WriteSymbolToDatabase(variable("P3", "Pair", "(C := 1)").get(), 1, 1, 0, 1, 0, 1), 0);
    // The variable is left out altogether; it is not written without its initial value.
    EXPECT_EQ(doc->FindRefSymbol("P3", 1, ""), 0);
}

namespace wbtree_test {
// A child element of `parent` with the given attributes, owned by it.
Quenxml_CElement* Child(Quenxml_CElement& parent, int tag, const std::vector<std::pair<std::string, std::string>>& attributes) {
    // The element has to be on the heap because the parent takes it over. The returned pointer is
    // for adding children or changing the tag, not for deleting.
    auto* child = new Quenxml_CElement(&parent, tag, 0);
    for (const auto& [name, value] : attributes) child->AddAttribute(name, value);
    parent.AddElement(child);
    return child;
}
}  // namespace wbtree_test

TEST_F(WBTreeTest, ReplacedVariableTakesOverItsAlarmTagsAndGetsItsTrendRows) {
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefResourcePOU, RefScope, RefVarInstance, RefDefType) VALUES "
        "(801, 'Tagged', 1, 1, 1, 3)");
    Sql("INSERT INTO SarnelAETags (RefTag, RefSymbol, InputName, TagName) VALUES "
        "(50, 801, 'In1', 'old'), (51, 801, 'in2', 'other')");
    Sql("INSERT INTO SarnelAEPositions (RefTag, CondType, Position) VALUES (50, 1, 1)");
    auto doc = Document(QUENXML_DOC_RESOURCE);
    // Has to run before the variable is deleted: the tag rows hold only the key 801, and the name
    // "Tagged" that links them to the new variable is read from the symbol's row.
    ASSERT_EQ(doc->BackupAETags(), 1);
    // The import replaced the resource's variables.
    Sql("DELETE FROM Symbols WHERE RefSymbols = 801");

    Quenxml_CElement variable(nullptr, 41, 0);
    variable.AddAttribute(2u, "Tagged");
    variable.AddAttribute(38u, "DINT");
    variable.AddAttribute(40u, 1L);
    Quenxml_CElement* tags = wbtree_test::Child(variable, 115, {});
    // "In1" matches the input name of tag 50, so this element updates that row and keeps its key
    // instead of adding one.
    Quenxml_CElement* first = wbtree_test::Child(
        *tags, 116, {{"isEnable", "1"}, {"inputName", "In1"}, {"tagName", "new"}, {"oldTagName", ""},
                     {"deadBand", "0.5"}, {"isTransient10", "1"}, {"rocPeriod", "30"}});
    wbtree_test::Child(*first, 119, {{"condType", "2"}, {"position", "3"}});
    // "IN2" is not the input "in2": the match is exact, so this tag is new.
    wbtree_test::Child(*tags, 116, {{"inputName", "IN2"}, {"tagName", "added"}});
    Quenxml_CElement* trends = wbtree_test::Child(variable, 117, {});
    wbtree_test::Child(*trends, 118, {{"name", ""}, {"cabSize", "2.5"}, {"fileSize", "1.5"}, {"enable", "1"}});
    wbtree_test::Child(*trends, 118, {{"name", "Own"}, {"historical", "1"}});
    // A trend row of the former key with nothing else filled in; it shows below that writing the
    // new variable leaves rows of other keys alone.
    Sql("INSERT INTO SarnelTrendVariable (VariableID, VariableName) VALUES (801, 'stale')");

    const int32_t key = doc->WriteSymbolToDatabase(&variable, 1, 1, 0, 1, 0, 1);
    ASSERT_GT(key, 0);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    const std::string k = std::to_string(key);
    // The type's key is read back from the row just written, so the expected texts do not depend
    // on its number in the dictionary.
    const int64_t dint = Scalar("SELECT RefDefType FROM Symbols WHERE RefSymbols = " + k);
    const std::string t = std::to_string(dint);
    dao::Database& db = *server_->GetDatabase();
    // Joins the columns of a row with "|". A column without a value gives empty text, which is why
    // row 51 ends in a run of bars.
    const auto rows = [&](const std::string& sql) {
        std::vector<std::string> all;
        dao::QueryDef def(&db);
        def.Create(sql);
        dao::Recordset rs(&db);
        rs.OpenQueryDef(def);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            std::string row;
            for (int i = 0; i < rs.GetFieldCount(); ++i) row += (i ? "|" : "") + rs.GetFieldValue(i).AsText();
            all.push_back(row);
        }
        return all;
    };
    // Tag 50 of the former variable is the new variable's now; the former
    // variable's other tag stays as it was; "IN2" was added.
    EXPECT_EQ(rows("SELECT RefTag, RefSymbol, RefDefType, InputName, TagName, OldTagName, IsEnable, DeadBand, "
                   "[IsTransient1-0], ROC_Period FROM SarnelAETags ORDER BY RefTag"),
              (std::vector<std::string>{"50|" + k + "|" + t + "|In1|new| |1|0.5|1|30", "51|801||in2|other|||||",
                                        "52|" + k + "|" + t + "|IN2|added| |0|0|0|0"}));
    // Positions are added to, not replaced: condition 1 of tag 50 was there before, and condition
    // 2 comes from the element.
    EXPECT_EQ(rows("SELECT RefTag, CondType, Position FROM SarnelAEPositions ORDER BY RefTag, CondType"),
              (std::vector<std::string>{"50|1|1", "50|2|3"}));
    // An empty name stands for the variable's own.
    EXPECT_EQ(rows("SELECT VariableID, VariableName, VarType, RefNumber, CabSize, FileSize, Historical, Enable "
                   "FROM SarnelTrendVariable ORDER BY VariableID, VariableName"),
              (std::vector<std::string>{"801|stale||||||", k + "|Own|" + t + "|1|0|0|1|0",
                                        k + "|Tagged|" + t + "|1|2|1.5|0|1"}));
    // Two trends were written, but the resource is entered once.
    EXPECT_EQ(rows("SELECT RefNumberResource, RefNumberTarget FROM SarnelTrendResource"),
              std::vector<std::string>{"1|1"});
}

TEST_F(WBTreeTest, ProducerNamesSplitFromTheRight) {
    struct Case {
        const char* text;
        const char* config;
        const char* resource;
        const char* variable;
        const char* pou;
    };
    // The part after "@" is the POU, the part after the last dot the variable and the one before
    // it the resource. All that remains is the configuration, which may therefore contain dots:
    // "a.b.c.Speed" gives "a.b", "c" and "Speed". Missing parts stay empty.
    const Case cases[] = {
        {"Config1.Resource1.Speed@Motor", "Config1", "Resource1", "Speed", "Motor"},
        {"Resource1.Speed", "", "Resource1", "Speed", ""},
        {"a.b.c.Speed", "a.b", "c", "Speed", ""},
        {"Speed", "", "", "Speed", ""},
    };
    for (const Case& c : cases) {
        const auto name = Quenxml_CWBTree::SplitProducer(c.text);
        EXPECT_EQ(name.config, c.config) << c.text;
        EXPECT_EQ(name.resource, c.resource) << c.text;
        EXPECT_EQ(name.variable, c.variable) << c.text;
        EXPECT_EQ(name.pou, c.pou) << c.text;
    }
}

TEST_F(WBTreeTest, InternalBindingsTravelWithTheConsumerAndWaitForTheirProducer) {
    Sql("INSERT INTO Network (RefNet, Name) VALUES (50, 'BindNet')");
    Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Resource2', 2)");
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefLocalization) VALUES (100, 'Prog', 1, 4)");
    // Prod is local to POU 100 of resource 1, so its full name needs the "@Prog" part. Cons is a
    // global variable of resource 2 and is the one that carries the binding in the export.
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefResourcePOU, RefScope, RefVarInstance, RefDefType) VALUES "
        "(801, 'Prod', 100, 2, 1, 3), (802, 'Cons', 2, 1, 1, 3)");
    Sql("INSERT INTO [Resource links] (RefResourceLink, RefStartResource, RefDesResource) VALUES (60, 1, 2)");
    Sql("INSERT INTO [Exchange data] (RefSymbolSrc, RefSymbolDest, RefNet, RefResourceLink, [Order], LastValue, "
        "DefaultValue, Is1499) VALUES (801, 802, 50, 60, 3, 0, '7', 1)");
    auto doc = Document(QUENXML_DOC_RESOURCE);
    // The configuration's name is asked for, as it is the first part of each producer name below.
    const std::string config = doc->GetConfigName(1);
    const std::string text = ExportVariable(*doc, 802, "bindings.xml");
    EXPECT_NE(text.find(
                  "<internalBinding srcSymbol=\"" + config + ".Resource1.Prod@Prog\" networkName=\"BindNet\" "
                  "order=\"3\" lastValue=\"0\" defaultValue=\"7\" is1499=\"1\"/>"),
              std::string::npos)
        << text;

    // Written back: the link between the two resources is found again.
    Sql("DELETE FROM [Exchange data]");
    Quenxml_CElement binding(nullptr, 23, 0);
    binding.AddAttribute("srcSymbol", config + ".Resource1.Prod@Prog");
    binding.AddAttribute("networkName", "BindNet");
    binding.AddAttribute("order", "3");
    binding.AddAttribute("defaultValue", "7");
    // The arguments after the element are the consumer's key and its resource. The producer's
    // resource is 1, so the existing link 60 from 1 to 2 is the one to use, and no new link is
    // needed.
    EXPECT_EQ(doc->WriteInternalBindingToDatabase(&binding, 802, 2), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Exchange data] WHERE RefSymbolSrc = 801 AND RefSymbolDest = 802 AND "
                     "RefNet = 50 AND RefResourceLink = 60 AND [Order] = 3 AND DefaultValue = '7'"),
              1);
    // Once more: the same row, not a second one.
    EXPECT_EQ(doc->WriteInternalBindingToDatabase(&binding, 802, 2), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Exchange data]"), 1);

    // A producer of a resource that comes later waits; without its network
    // a binding is dropped.
    binding.ReplaceAttribute("srcSymbol", config + ".Resource3.Late");
    // Resource3 does not exist yet. The binding is put aside and the call returns 1, because an
    // import may still bring the producer later.
    EXPECT_EQ(doc->WriteInternalBindingToDatabase(&binding, 802, 2), 1);
    EXPECT_EQ(doc->GetPendingBindingCount(), 1u);
    binding.ReplaceAttribute("networkName", "NoNet");
    output_.lines.clear();
    // The producer is unknown here too, but the missing network decides: the result is 0, nothing
    // is added to the waiting list and two error lines are sent.
    EXPECT_EQ(doc->WriteInternalBindingToDatabase(&binding, 802, 2), 0);
    EXPECT_EQ(doc->GetPendingBindingCount(), 1u);
    EXPECT_EQ(Errors().size(), 2u);
    Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (3, 1, 'Resource3', 3)");
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefResourcePOU, RefScope, RefVarInstance, RefDefType) VALUES "
        "(803, 'Late', 3, 1, 1, 3)");
    // The rows above were inserted past the document, so the lists it keeps do not contain
    // Resource3 or Late. They must be marked as out of date before the waiting binding is tried
    // again.
    Quenxml_CWBTree::SetCachesToUpdate();
    EXPECT_EQ(doc->UpdatePendingInternalBindings(), 1);
    EXPECT_EQ(doc->GetPendingBindingCount(), 0u);
    // The one link there was runs from resource 1 to 2. Finding a link from 3 to 2 shows that one
    // was created along with the binding.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Exchange data] d JOIN [Resource links] l ON "
                     "l.RefResourceLink = d.RefResourceLink WHERE d.RefSymbolSrc = 803 AND l.RefStartResource = 3 "
                     "AND l.RefDesResource = 2"),
              1);
}

TEST_F(WBTreeTest, BindingErrorSymbolsTravelWithTheirVariableOncePerGroupAndNetwork) {
    Sql("INSERT INTO Network (RefNet, Name) VALUES (50, 'BindNet')");
    Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Resource2', 2)");
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefResourcePOU, RefScope, RefVarInstance, RefDefType) VALUES "
        "(802, 'Err', 2, 1, 1, 1), (804, 'Err2', 2, 1, 1, 1)");
    Sql("INSERT INTO ImportedBindingGroups (RefImportedBindingGroup, GroupId, ProjectRelPath, RefResource) VALUES "
        "(70, 4, 'Other', 2)");
    Sql("INSERT INTO [Binding error symbols] (RefSymbols, RefResource, RefNet, RefProdResource, RefImportedBindingGroup) "
        "VALUES (802, 2, 50, 1, 70)");
    auto doc = Document(QUENXML_DOC_RESOURCE);
    const std::string config = doc->GetConfigName(1);
    const std::string text = ExportVariable(*doc, 802, "errors.xml");
    EXPECT_NE(text.find(
                  "<bindingErrorSymbol prodResource=\"" + config + ".Resource1\" networkName=\"BindNet\" "
                  "groupID=\"4\" importedGroupPrjPath=\"Other\"/>"),
              std::string::npos)
        << text;

    Sql("DELETE FROM [Binding error symbols]");
    Quenxml_CElement error(nullptr, 58, 0);
    error.AddAttribute("prodResource", config + ".Resource1");
    error.AddAttribute("networkName", "BindNet");
    // The path of the group's project is left out; number 4 in resource 2 is enough to find group
    // 70.
    error.AddAttribute("groupID", "4");
    EXPECT_EQ(doc->WriteBindingErrSymbolsToDatabase(&error, 802, 2), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Binding error symbols] WHERE RefSymbols = 802 AND RefResource = 2 AND "
                     "RefNet = 50 AND RefProdResource = 1 AND RefImportedBindingGroup = 70"),
              1);
    // The group has its error variable on that network: a second is refused.
    EXPECT_EQ(doc->WriteBindingErrSymbolsToDatabase(&error, 804, 2), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Binding error symbols]"), 1);

    // A producer resource that comes later: kept without a warning, then written.
    Quenxml_CElement later(nullptr, 58, 0);
    later.AddAttribute("prodResource", config + ".Resource3");
    later.AddAttribute("networkName", "BindNet");
    output_.lines.clear();
    // The missing producer resource is no error at this stage: the result is 1 and the entry
    // waits.
    EXPECT_EQ(doc->WriteBindingErrSymbolsToDatabase(&later, 804, 2), 1);
    EXPECT_EQ(doc->GetPendingBindingErrorCount(), 1u);
    EXPECT_TRUE(Errors().empty());
    Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (3, 1, 'Resource3', 3)");
    Quenxml_CWBTree::SetCachesToUpdate();
    // Resource3 now exists and the kept lists are renewed, so the waiting entry is written and the
    // list becomes empty.
    EXPECT_EQ(doc->UpdatePendingBindingErrorSymbols(), 1);
    EXPECT_EQ(doc->GetPendingBindingErrorCount(), 0u);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Binding error symbols] WHERE RefSymbols = 804 AND RefProdResource = 3"), 1);
}

TEST_F(WBTreeTest, DevicesAreIdenticalOnlyWithTheirChannelsAndOEMParameters) {
    Sql("INSERT INTO [I/O device] (RefDevice, Name, RefTarget, DriverName, PackageName) VALUES (60, 'Dio8', 1, 'drv', 'pkg')");
    Sql("INSERT INTO [Instance of device] (RefInstance, RefDevice, RefResource, [Index], NbOfChannels, Virtual, [Order]) "
        "VALUES (61, 60, 1, 2, 8, 0, 1)");
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefResourcePOU, RefScope, RefVarInstance) VALUES (870, 'ch', 1, 1, 4)");
    Sql("INSERT INTO [I/O Symbols] (RefSymbols, Gaina, Gainb, Offset, RefInstance, [Order], RefDevice, Gainaf, Gainbf, "
        "Offsetf, PhysicalOrder) VALUES (870, 1, 2, 3, 61, 5, 60, 0.5, 1.5, 2.5, 5)");
    Sql("INSERT INTO [OEM parameter] (Name, RefDevice) VALUES ('Baud', 60)");
    auto doc = Document(QUENXML_DOC_IO_CONFIG);
    Ruk_CObList devices;
    server_->DsGetDevicesForResource(devices, 1);
    const Ruk_CQDeviceForResource* device = nullptr;
    // The resource may have other devices, so the instance inserted above is picked by its key.
    // The pointer refers to an entry of the list, which therefore stays in scope for the whole
    // test.
    for (const auto* row : devices.OfType<Ruk_CQDeviceForResource>())
        if (row->m_RefInstance == 61) device = row;
    ASSERT_NE(device, nullptr);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> channel;  // empty: no "ioSymbols"
        const char* oemName;                                        // null: no "oemParameters"
        int identical;
    };
    // Repeats the values of the channel row, with the floating-point ones as text with six
    // decimals.
    const std::vector<std::pair<std::string, std::string>> same = {
        {"order", "5"}, {"physicalOrder", "5"}, {"gainA", "1"}, {"gainB", "2"}, {"offset", "3"},
        {"gainAf", "0.500000"}, {"gainBf", "1.500000"}, {"offsetF", "2.500000"}, {"convFunction", ""}};
    auto changed = same;
    // Position 5 is gainAf, 0.5 in the database; position 0, changed below, is the channel's order
    // number.
    changed[5].second = "0.75";
    auto elsewhere = same;
    elsewhere[0].second = "6";
    // A list that is absent is not compared, so the bare device is identical although the instance
    // has a channel. "baud" matches "Baud" without regard to case, and its value plays no part in
    // the result.
    const Case cases[] = {
        {"the device alone", {}, nullptr, 1},
        {"with its channel and OEM parameter", same, "baud", 1},
        {"a channel whose gain changed", changed, nullptr, 0},
        {"a channel the instance does not have", elsewhere, nullptr, 0},
        {"an OEM parameter the device does not have", {}, "Parity", 0},
    };
    for (const Case& c : cases) {
        Quenxml_CElement element(nullptr, 0, 0);
        // "PKG" and "dio8" differ from the stored "pkg" and "Dio8" in case alone, which must not
        // make the devices different.
        element.AddAttribute("packageName", "PKG");
        element.AddAttribute("driverName", "drv");
        element.AddAttribute("name", "dio8");
        element.AddAttribute("index", "2");
        element.AddAttribute("nbChannels", "8");
        element.AddAttribute("isVirtual", "0");
        if (!c.channel.empty()) {
            Quenxml_CElement* list = wbtree_test::Child(element, 0, {});
            // These elements get their tag by text instead of by number, since the comparison
            // finds its lists by name.
            list->SetTag("ioSymbols", 0);
            wbtree_test::Child(*list, 0, c.channel)->SetTag("ioSymbol", 0);
        }
        if (c.oemName) {
            Quenxml_CElement* list = wbtree_test::Child(element, 0, {});
            list->SetTag("oemParameters", 0);
            wbtree_test::Child(*list, 0, {{"name", c.oemName}, {"value", "9600"}})->SetTag("oemParameter", 0);
        }
        EXPECT_EQ(doc->AreDevicesIdentical(device, &element, 1), c.identical) << c.what;
        // Another target's device is never the same.
        if (c.identical) EXPECT_EQ(doc->AreDevicesIdentical(device, &element, 2), 0) << c.what;
    }
}

TEST_F(WBTreeTest, DisplayProjectFilesTravelUnderFlattenedNames) {
    const std::string root = env_.Path("hmi");
    const std::string display = root + "/velscope/P";
    Write(display + "/main.had", "had");
    Write(display + "/S/F.gif", "gif");
    Write(display + "/S/notes.txt", "txt");
    const std::string exchange = env_.Path("velexport");
    fs::create_directories(exchange);
    // Without a display project nothing is copied.
    Quenxml_VelscopeDependencies::InitExportPath("", exchange, "", &output_);
    Quenxml_VelscopeDependencies().ExportVelscopeFiles();
    EXPECT_TRUE(fs::is_empty(exchange));
    Quenxml_VelscopeDependencies::InitExportPath(display, exchange, "", &output_);
    Quenxml_VelscopeDependencies().ExportVelscopeFiles();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(exchange)) names.push_back(entry.path().filename().string());
    // A directory iterator has no defined order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    // The name starts at the "velscope" folder and joins the parts with dots. The .txt file is not
    // among the copied kinds and stays behind.
    EXPECT_EQ(names, (std::vector<std::string>{"velscope.P.S.F.gif", "velscope.P.main.had"}));

    // Back into a project folder, with the folders rebuilt; names with an
    // empty folder part, and names without "velscope", stay out.
    Write(exchange + "/other.a.gif", "x");
    Write(exchange + "/velscope..b.gif", "x");
    const std::string project = env_.Path("velproject");
    fs::create_directories(project);
    Quenxml_VelscopeDependencies::InitImportPath(project, exchange, server_.get());
    Quenxml_VelscopeDependencies().ImportVelscopeFiles();
    // The class would otherwise keep these paths, and the pointer to this test's server, after the
    // test has ended.
    Quenxml_VelscopeDependencies::CleanPath();
    // The last dot belongs to the extension and the ones before it become folders:
    // velscope.P.S.F.gif returns as velscope/P/S/F.gif.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(project + "/velscope/P/S/F.gif"), "gif");
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(project + "/velscope/P/main.had"), "had");
    EXPECT_FALSE(fs::exists(project + "/other/a.gif"));
    EXPECT_FALSE(fs::exists(project + "/velscope/b.gif"));
    EXPECT_TRUE(Errors().empty());
}
