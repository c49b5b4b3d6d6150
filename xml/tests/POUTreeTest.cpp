/*
 * Exports POUs, resources, configurations, projects and smaller parts to XML documents, imports
 * them again and compares what the two databases and folders hold. A typical test fills the source
 * project by SQL, exports it with a tree (MakeFromDatabase, then SaveToXML), connects a second
 * project with MakeTarget, and imports with a new tree (LoadFromXML, then WriteToDatabase).
 * Comparisons go by names, since keys differ between projects. Failure tests take a dump before
 * the import and expect the same content after it. A failed import that restored the database
 * leaves the server disconnected, so a test connects again before it goes on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/dao/Dao.h"
#include "xml/Quenxml_CConfigTree.h"
#include "xml/Quenxml_CExternalBindingsTree.h"
#include "xml/Quenxml_CGlobalVariablesTree.h"
#include "xml/Quenxml_CPOUTree.h"
#include "xml/Quenxml_CProjectTree.h"
#include "xml/Quenxml_CResPropertiesTree.h"
#include "xml/Quenxml_CResourceTree.h"
#include "xml/Quenxml_VelscopeDependencies.h"
#include "xml/tests/DatabaseDump.h"
#include "xml/tests/NormalisedRows.h"
#include "xml/tests/VariableListReads.h"

namespace pou_test {

namespace fs = std::filesystem;

// Keeps the error lines and drops the rest. The import's "xml:Warning:" lines arrive with the
// error kind too, so comparing errors with an empty vector also proves that nothing was skipped
// with a warning.
struct Lines : Quenxml_IOutput {
    std::vector<std::string> errors;
    void OutputLine(const std::string& line, int kind) override {
        if (kind == kErrorLine) errors.push_back(line);
    }
};

using quenxml_test::Rows;

using quenxml_test::Normalised;
using quenxml_test::ResourceRows;

// Creates the missing folders on the way and replaces a file that exists. Binary mode keeps "\r\n"
// and bytes that are no text exactly as given, which the comparisons of source files depend on.
void Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Holds both sides of an exchange. source_ is connected to project_ from SetUp on, while server_
// and target_ are unset until MakeTarget has run, so a test calls that before it touches either.
// Export and import share lines_, so a test that counts messages clears the errors first.
class POUTreeTest : public ruk_test::ServerProjectTest {
protected:
    // The counters for generated names belong to the class and not to a tree. Without the reset a
    // generated name could depend on the tests that ran earlier in the process.
    void SetUp() override {
        source_ = ConnectedServer();
        Quenxml_CWBTree::ResetAutoNameCounters();
    }
    // Changes the source project only; the target is changed through server_->GetDatabase().
    void Sql(const std::string& sql) { source_->GetDatabase()->Execute(sql); }

    // A function block with parameters, variables of elementary, array,
    // structure and block types, a dimensioned variable, and a child block.
    void MakeMotor() {
        // The numbers are fixed so that later statements can refer to them: types from 100, POUs
        // from 200, parameters from 300. Field b of Pair (101) has the type Arr10 (100), so a
        // document that uses Pair has to bring Arr10 as well.
        Sql("INSERT INTO [Definition type] (RefDefType, Name, RefDataType, RefDefType1, SingleTextLine, StringSize, "
            "[Order], RefTypeAccess) VALUES (100, 'Arr10', 4, 3, 'ten', 0, 2, 1), (101, 'Pair', 5, 0, 'two', 0, 3, 1)");
        // Both bounds count: 0 to 9 are ten elements.
        Sql("INSERT INTO [Array type dimension] (RefDefType, Start, [End], [Order]) VALUES (100, 0, 9, 1)");
        Sql("INSERT INTO Fields (RefDefType, Name, RefDefType1, StringSize, SingleTextLine, [Order]) VALUES "
            "(101, 'a', 3, 0, 'first', 1), (101, 'b', 100, 0, 'second', 2)");
        // Kind 3 is a function block, which the tree reports as "functionBlock". The two blocks
        // differ in language, order and debug flag, so that a value taken from the wrong one shows
        // up in the comparison.
        Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, Comment, RefLanguage, "
            "RefLocalization, [Order], GenerateDebugInfo) VALUES "
            "(200, 'Motor', 1, 3, 'drives', 'a motor', 2, 4, 1, 1), (201, 'MotorChild', 1, 3, '', '', 1, 4, 0, 0)");
        // RefFather 200 in the second row makes MotorChild a child of Motor. Through it an export
        // of Motor alone also writes the child's document and source.
        Sql("INSERT INTO [Function blocks] (RefPOUs, IdentifierNb, Help, Keyword, InitInstance, RefFather, [Order], "
            "SFCFactor, SymbMonExtraBytes) VALUES (200, 0, 'help', 'kw', 1, 0, 0, 32, 128), "
            "(201, 0, '', '', 0, 200, 1, 16, 64)");
        // The parameters IN and Q are entered here and, under the same names, among the block's
        // variables below. Both tables are compared after an import, so both have to be filled.
        Sql("INSERT INTO [Functions and FB Parameters] (RefParameter, RefPOUs, Name, ShortName, RefDefType, "
            "RefParDirection, SingleTextLine, [Order], RefParamInstance, InitValue) VALUES "
            "(300, 200, 'IN', 'I', 1, 1, 'start', 1, 1, 'FALSE'), (301, 200, 'Q', 'Q', 100, 2, '', 2, 1, '')");
        Sql("INSERT INTO [FFB parameters dimension] (RefParameter, Start, [End], [Order]) VALUES (301, 0, 9, 1)");
        // No RefSymbols is given, so the database numbers these rows itself. Tmr has the instance
        // kind 2: its 9 is the number of a POU, whereas the 3 of Count is the number of a type.
        Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, SingleTextLine, RefDefType, "
            "RefDirection, InitialValue, [Order], HasDimension, IsRetain, Alias) VALUES "
            "('IN', 1, 200, 2, 'start', 1, 1, '', 1, 0, 0, ''), "
            "('Q', 1, 200, 2, '', 100, 2, '', 2, 0, 0, ''), "
            "('Count', 1, 200, 2, 'counts', 3, 3, '5', 3, 0, 1, 'cnt'), "
            "('Tmr', 2, 200, 2, '', 9, 3, '', 4, 0, 0, ''), "
            "('Buf', 1, 200, 2, '', 3, 3, '', 5, 1, 0, ''), "
            "('P', 1, 200, 2, '', 101, 3, '', 6, 0, 0, ''), "
            "('X', 1, 201, 2, 'child var', 1, 3, 'TRUE', 1, 0, 0, '')");
        // Buf got its number from the database, so its dimension finds it by name. HasDimension
        // was set to 1 for Buf alone, which matches this single row of four elements, 0 to 3.
        Sql("INSERT INTO Dimension (RefSymbols, Start, [End], [Order]) SELECT RefSymbols, 0, 3, 1 FROM Symbols "
            "WHERE Name = 'Buf'");
        // The source ends in two bytes that are no text, so a copy that converts characters or
        // stops early is noticed when the files are compared.
        Write(project_ + "/Config1/Resource1/Motor.stf", std::string("(* motor *)\r\nQ := IN;\r\n\xff\x01"));
        Write(project_ + "/Config1/Resource1/MotorChild.stf", "X := TRUE;\r\n");
    }

    // Exports the global variables of resource 1 as "globals.xml" into the
    // exchange folder, which it answers.
    // Exports resource 1 of the project as "Config1.Resource1.xml" with its
    // files into `exchange`.
    void ExportResource1(const std::string& exchange) {
        // The ASSERT macros leave only this function. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE, or they would go on with a document that was not written. The
        // last constructor argument is 0 for the trees that export in these tests and 1 for those
        // that import.
        fs::create_directories(exchange);
        Quenxml_CResourceTree doc(project_, exchange, QUENXML_SCHEMA_DIR, &lines_, source_.get(), 1, nullptr, 0);
        ASSERT_EQ(doc.MakeFromDatabase(1, 1, 0), 1);
        ASSERT_EQ(doc.SaveToXML(exchange + "/Config1.Resource1.xml"), 1);
    }

    // Works with EXPECT because an ASSERT cannot be used in a function that returns a value. A
    // failed export is therefore recorded and the caller still gets the folder.
    std::string ExportGlobals() {
        const std::string exchange = env_.Path("exchange");
        fs::create_directories(exchange);
        Quenxml_CGlobalVariablesTree doc(project_, exchange, "", &lines_, source_.get(), nullptr, 0);
        EXPECT_EQ(doc.MakeFromDatabase(1), 1);
        EXPECT_EQ(doc.SaveToXML(exchange + "/globals.xml"), 1);
        return exchange;
    }

    // Exports the external bindings of resource 1 as "bindings.xml" into
    // the exchange folder, which it answers.
    std::string ExportBindings() {
        // Fixed to resource 1, like the export of the globals. A test that needs the bindings of
        // another resource builds the tree itself.
        const std::string exchange = env_.Path("exchange");
        fs::create_directories(exchange);
        Quenxml_CExternalBindingsTree doc(project_, exchange, "", &lines_, source_.get(), nullptr, 0);
        EXPECT_EQ(doc.MakeFromDatabase(1), 1);
        EXPECT_EQ(doc.SaveToXML(exchange + "/bindings.xml"), 1);
        return exchange;
    }

    // Exports POU `pou` of resource 1 into the exchange folder under the
    // base name "Config1.Resource1.<name>".
    std::string Export(int32_t pou, const std::string& name) {
        // Three steps are needed: the tree is filled from the database, the document is saved, and
        // CopySTF puts the source files beside it. The base name has to be the same in the last
        // two, because the import looks for a source under the name of its document. Child blocks
        // go along without being named.
        const std::string exchange = env_.Path("exchange");
        fs::create_directories(exchange);
        Quenxml_CPOUTree doc(project_, exchange, QUENXML_SCHEMA_DIR, "Config1", "Resource1", &lines_, source_.get(), nullptr, 0);
        EXPECT_EQ(doc.MakeFromDatabase(pou, 1, 1, 0), 1);
        EXPECT_EQ(doc.SaveToXML(exchange + "/Config1.Resource1." + name + ".xml"), 1);
        EXPECT_EQ(doc.CopySTF("Config1.Resource1." + name), 1);
        return exchange;
    }
    // A second project with an empty resource 1, connected.
    void MakeTarget() {
        // The database of the new project already has a configuration Config1 with resource 1,
        // which tests rename or renumber by that key. Only the folder is missing and is made here.
        // A second call would replace server_ and target_.
        target_ = install_.MakeProject("Projects/P2");
        fs::create_directories(target_ + "/Config1/Resource1");
        server_ = Server(0);
        ASSERT_EQ(server_->DsConnect(target_, 1, 0, nullptr, nullptr, 0), 1);
    }
    // Imports the exported POU `name` as a new POU of resource 1 of the
    // target, named as the document's configuration and resource say.
    int32_t Import(const std::string& exchange, const std::string& name, const std::string& config = "Config1",
                   const std::string& resource = "Resource1") {
        // `config` and `resource` can be set apart from the document's file name so that a test
        // can pass names that must be refused. The answer is the one of WriteToDatabase: 0 when
        // the POU was not imported, otherwise not 0. A document that does not load is recorded as
        // a failure, and the write is still tried.
        Quenxml_CPOUTree doc(target_, exchange, QUENXML_SCHEMA_DIR, config, resource, &lines_, server_.get(), nullptr, 1);
        EXPECT_EQ(doc.LoadFromXML(exchange + "/Config1.Resource1." + name + ".xml"), 1) << testing::PrintToString(lines_.errors);
        return doc.WriteToDatabase(0, 1, "Config1.Resource1." + name, 1, 0, doc.GetMaxOrder(1, 0), name.c_str(), 0);
    }

    // Some tests import a project over itself; there source_ is the importing side too, and
    // server_ stays unset.
    std::unique_ptr<Ruk_CDataServer> source_;
    std::unique_ptr<Ruk_CDataServer> server_;
    std::string target_;
    // The trees get the address of this object and are locals of the tests, so it outlives them.
    Lines lines_;
};

}  // namespace pou_test

using pou_test::POUTreeTest;
namespace fs = std::filesystem;
using pou_test::Write;

TEST_F(POUTreeTest, ExportedPOUImportsIntoAnEmptyResourceAsItWas) {
    // Motor is exported by number, and the two checks after it prove that the child block came
    // along without being asked for.
    MakeMotor();
    const std::string exchange = Export(200, "Motor");
    EXPECT_TRUE(fs::exists(exchange + "/Config1.Resource1.MotorChild.xml"));
    EXPECT_TRUE(fs::exists(exchange + "/Config1.Resource1.MotorChild.stf"));
    MakeTarget();
    {
        // This tree only loads the document and answers questions about it. Nothing is written, so
        // the resource is still empty for the import below, and the order for a new POU is 1.
        Quenxml_CPOUTree doc(target_, exchange, QUENXML_SCHEMA_DIR, "Config1", "Resource1", &lines_, server_.get(), nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange + "/Config1.Resource1.Motor.xml"), 1);
        EXPECT_EQ(doc.GetPOUType(), "functionBlock");
        EXPECT_EQ(doc.GetLanguage(), 2);
        EXPECT_EQ(doc.GetMaxOrder(1, 0), 1);
    }
    EXPECT_NE(Import(exchange, "Motor"), 0);
    EXPECT_EQ(lines_.errors, std::vector<std::string>{});
    // Each entry in the installation's message log fails the test with its own text, so a problem
    // that was reported there and not through lines_ is seen as well.
    for (const auto& entry : install_.Messages().Entries()) ADD_FAILURE() << entry.text;
    // The parameter dimension of Q, whose type comes with the document,
    // arrives too.
    EXPECT_EQ(pou_test::Normalised(*server_->GetDatabase()), pou_test::Normalised(*source_->GetDatabase()));
    // Compared byte for byte, including the two odd bytes at the end of Motor.stf.
    for (const char* file : {"Motor.stf", "MotorChild.stf"})
        EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/Config1/Resource1/" + file),
                  plat::testsupport::TestEnv::ReadFile(project_ + "/Config1/Resource1/" + file))
            << file;
    // Neither the backup of the database nor the table ImportedElements may be left behind by an
    // import that succeeded.
    EXPECT_FALSE(fs::exists(target_ + "/PrjLibrary.bak"));
    EXPECT_FALSE(server_->GetDatabase()->TableExists("ImportedElements"));
}

TEST_F(POUTreeTest, ProgramWithoutFatherOrChildrenKeepsItsKind) {
    // Kind 1 is a program. Its second row goes into Programs and not into [Function blocks], and a
    // father of 0 means that it has none.
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, [Order]) "
        "VALUES (210, 'Main', 1, 1, 2, 4, 1)");
    Sql("INSERT INTO Programs (RefPOUs, [Order], RefFather) VALUES (210, 0, 0)");
    // Empty, but it has to exist: a POU whose source is missing is not imported, as the tests with
    // the removed MotorChild.stf show.
    Write(project_ + "/Config1/Resource1/Main.stf", "");
    const std::string exchange = Export(210, "Main");
    MakeTarget();
    EXPECT_NE(Import(exchange, "Main"), 0);
    // "Main|1|0" reads as the name, the kind 1 and no father. The join drops the POU when its row
    // in Programs is missing, so an empty result would point to that.
    EXPECT_EQ(pou_test::Rows(*server_->GetDatabase(),
                             "SELECT p.Name, p.RefPOUtype, g.RefFather FROM POUs p JOIN Programs g "
                             "ON g.RefPOUs = p.RefPOUs WHERE p.RefResource = 1"),
              std::vector<std::string>{"Main|1|0"});
}

// An IEC 61499 program's compile state lives in the project's folder for
// such programs; it goes out and comes back with the program's own files.
TEST_F(POUTreeTest, CompileStateOfAnIec61499ProgramTravelsWithIt) {
    // Is1499 is set, which moves the program's files from the resource's folder to DATA_IEC61499
    // directly below the project.
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, [Order], Is1499) "
        "VALUES (220, 'Net', 1, 1, 5, 4, 1, 1)");
    Sql("INSERT INTO Programs (RefPOUs, [Order], RefFather) VALUES (220, 0, 0)");
    Write(project_ + "/DATA_IEC61499/Net.stf", "(* net *)");
    Write(project_ + "/DATA_IEC61499/Compile_Net.ic", "compiled net");
    const std::string exchange = env_.Path("exchange");
    fs::create_directories(exchange);
    {
        // Built here and not through Export, because the last argument of MakeFromDatabase has to
        // be 1 for this program where Export passes 0.
        Quenxml_CPOUTree doc(project_, exchange, QUENXML_SCHEMA_DIR, "Config1", "Resource1", &lines_, source_.get(),
                             nullptr, 0);
        ASSERT_EQ(doc.MakeFromDatabase(220, 1, 1, 1), 1);
        ASSERT_EQ(doc.SaveToXML(exchange + "/Config1.Resource1.Net.xml"), 1);
        EXPECT_EQ(doc.CopySTF("Config1.Resource1.Net"), 1);
    }
    // The exchange folder is flat, so the path becomes part of the file name, in lower case:
    // "DATA_IEC61499/Compile_Net.ic" goes out as "data_iec61499.compile_net.ic". The import below
    // has to bring back both the folder and the capitals.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(exchange + "/data_iec61499.compile_net.ic"), "compiled net");
    MakeTarget();
    Quenxml_CPOUTree doc(target_, exchange, QUENXML_SCHEMA_DIR, "Config1", "Resource1", &lines_, server_.get(),
                         nullptr, 1);
    ASSERT_EQ(doc.LoadFromXML(exchange + "/Config1.Resource1.Net.xml"), 1);
    // The last argument is 1 here as it was on the export, while Import passes 0. A positive
    // answer means that the program was written.
    EXPECT_GT(doc.WriteToDatabase(0, 1, "Config1.Resource1.Net", 1, 0, 1, "Net", 1), 0)
        << testing::PrintToString(lines_.errors);
    // The tree still answers for the imported program after the write, and both questions have to
    // give 1.
    EXPECT_EQ(doc.GetIs1499Program(), 1);
    EXPECT_EQ(doc.GetIEC61499(), 1);
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/DATA_IEC61499/Compile_Net.ic"), "compiled net");
}

TEST_F(POUTreeTest, ImportThatFailsHalfWayLeavesTheProjectAsItWas) {
    MakeMotor();
    const std::string exchange = Export(200, "Motor");
    MakeTarget();
    // The content is compared here, and not the bytes of the file as for refused names, because
    // this import does write to the database before it fails.
    const std::string before = quenxml_test::Dump(target_ + "/PrjLibrary.mdb");
    // The child's source is missing: the child, and so the import, fails
    // after the block itself was written.
    fs::remove(exchange + "/Config1.Resource1.MotorChild.stf");
    // The failure of the child counts as the failure of the whole import, so the answer is 0
    // although Motor itself could be written.
    EXPECT_EQ(Import(exchange, "Motor"), 0);
    // The line is searched for and not expected alone, since the failing import may report more
    // than this.
    EXPECT_NE(std::find(lines_.errors.begin(), lines_.errors.end(),
                        "xml:Warning: Could not add POU 'MotorChild' to project.;"),
              lines_.errors.end());
    EXPECT_EQ(quenxml_test::Dump(target_ + "/PrjLibrary.mdb"), before);
    // The source of Motor had its turn before the child failed, so an empty folder proves that
    // files are taken back too, and not only database rows.
    EXPECT_TRUE(fs::is_empty(target_ + "/Config1/Resource1"));
    EXPECT_FALSE(fs::exists(target_ + "/PrjLibrary.bak"));
}

TEST_F(POUTreeTest, ChildWhoseNameIsTakenIsWrittenUnderTheAnnouncedName) {
    MakeMotor();
    const std::string exchange = Export(200, "Motor");
    MakeTarget();
    // The target has a program called MotorChild of its own, with another kind, comment and source
    // than the child block in the document. Whichever of the two survives in a place can be told
    // by them.
    server_->GetDatabase()->Execute(
        "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLocalization, [Order], Comment) "
        "VALUES (500, 'MotorChild', 1, 1, 4, 1, 'mine')");
    server_->GetDatabase()->Execute("INSERT INTO Programs (RefPOUs, [Order], RefFather) VALUES (500, 0, 0)");
    Write(target_ + "/Config1/Resource1/MotorChild.stf", "mine");
    EXPECT_NE(Import(exchange, "Motor"), 0);
    // The rows carry name, kind, comment and father. The imported child became CopyOfMotorChild
    // and still hangs below Motor, while the program that was there keeps its name and the comment
    // 'mine'. The left joins keep programs in the list, with an empty father.
    EXPECT_EQ(pou_test::Rows(*server_->GetDatabase(),
                             "SELECT p.Name, p.RefPOUtype, p.Comment, IFNULL(f.Name, '') FROM POUs p "
                             "LEFT JOIN [Function blocks] b ON b.RefPOUs = p.RefPOUs "
                             "LEFT JOIN POUs f ON f.RefPOUs = b.RefFather WHERE p.RefResource = 1 ORDER BY p.Name"),
              (std::vector<std::string>{"CopyOfMotorChild|3||Motor", "Motor|3|a motor|", "MotorChild|1|mine|"}));
    // The files have to follow the names: the program's source is untouched and the child's source
    // lies under the new name.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/Config1/Resource1/MotorChild.stf"), "mine");
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/Config1/Resource1/CopyOfMotorChild.stf"),
              "X := TRUE;\r\n");
}

TEST_F(POUTreeTest, NamesThatWouldLeaveTheirFolderAreRefusedBeforeAnythingIsTouched) {
    MakeMotor();
    const std::string exchange = Export(200, "Motor");
    MakeTarget();
    // The bytes of the file are compared here, stricter than a dump: a refusal must come before
    // the first write.
    const std::string before = plat::testsupport::TestEnv::ReadFile(target_ + "/PrjLibrary.mdb");
    // Both names become folders below the target. The pairs try a step upwards, a separator of
    // either kind inside a name, and the two quote characters, each in one of the names while the
    // other one is good.
    for (const auto& [config, resource] : std::vector<std::pair<std::string, std::string>>{
             {"..", "Resource1"}, {"Config1", ".."}, {"Config1/x", "Resource1"}, {"Config1", "Res\\1"},
             {"Con\"fig", "Resource1"}, {"Config1", "a'b"}}) {
        SCOPED_TRACE(config + " " + resource);
        lines_.errors.clear();
        EXPECT_EQ(Import(exchange, "Motor", config, resource), 0);
        // Exactly one line is expected. More would mean that the import went on after the refusal
        // and ran into further errors.
        ASSERT_EQ(lines_.errors.size(), 1u);
        EXPECT_NE(lines_.errors[0].find("is not a valid element name"), std::string::npos) << lines_.errors[0];
    }
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/PrjLibrary.mdb"), before);
    EXPECT_FALSE(fs::exists(target_ + "/PrjLibrary.bak"));
    EXPECT_TRUE(fs::is_empty(target_ + "/Config1/Resource1"));
    EXPECT_FALSE(fs::exists(env_.Path("Projects/Motor.stf")));
    // With the pair "Config1" and ".." an unchecked import would write to
    // target_/Config1/../Motor.stf, which is this path.
    EXPECT_FALSE(fs::exists(target_ + "/Motor.stf"));
}

TEST_F(POUTreeTest, DocumentThatDoesNotMatchItsSchemaIsRefusedWithLineAndReason) {
    MakeMotor();
    const std::string exchange = Export(200, "Motor");
    // The saved document matches its schema; without a variable's name it
    // does not. The document is on line 2 after its declaration; the line
    // break put before the variable moves that one to line 3.
    const std::string path = exchange + "/Config1.Resource1.Motor.xml";
    std::string text = plat::testsupport::TestEnv::ReadFile(path);
    // The text searched for has to occur, otherwise the replacement would be made at npos and
    // throw. The assertion after it turns a changed export format into a plain failure.
    const size_t at = text.find("<variable name=\"Count\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string("<variable name=\"Count\"").size(), "\n<variable");
    Write(exchange + "/Bad.xml", text);
    lines_.errors.clear();
    MakeTarget();
    Quenxml_CPOUTree good(target_, exchange, QUENXML_SCHEMA_DIR, "Config1", "Resource1", &lines_, server_.get(),
                          nullptr, 1);
    // The untouched document is loaded first. It shows that the schema accepts what the export
    // writes, so the refusal of the second one can only come from the edit.
    EXPECT_EQ(good.LoadFromXML(path), 1);
    Quenxml_CPOUTree bad(target_, exchange, QUENXML_SCHEMA_DIR, "Config1", "Resource1", &lines_, server_.get(),
                         nullptr, 1);
    EXPECT_EQ(bad.LoadFromXML(exchange + "/Bad.xml"), 0);
    ASSERT_EQ(lines_.errors.size(), 1u);
    // A search with rfind from position 0 succeeds only at the very start, so this checks the
    // beginning of the line. The rest of the line is not fixed, and the next check only asks that
    // it mentions the missing attribute.
    EXPECT_EQ(lines_.errors[0].rfind("xml:Error: The file " + exchange + "/Bad.xml does not match its schema: line 3: ",
                                     0),
              0u)
        << lines_.errors[0];
    EXPECT_NE(lines_.errors[0].find("name"), std::string::npos) << lines_.errors[0];
}


TEST_F(POUTreeTest, ExportedResourceImportsAsANewResourceWithItsPOUs) {
    MakeMotor();
    // The values differ from plain defaults, so that a column the document forgets cannot compare
    // equal by chance.
    Sql("UPDATE Resources SET Address = '10.0.0.1', Comment = 'the one', GenerateDebugInfo = 1 WHERE RefResource = 1");
    Sql("UPDATE [Resource properties] SET CyTiming = 50, SFCGain = 3, MapFile = 1, MemRetain = 'R1', "
        "FBDBehaviorMode = 1 WHERE RefResource = 1");
    Sql("INSERT INTO [Group] (RefGroup, RefResource, Name, SingleTextLine, [Order]) VALUES (700, 1, 'Grp', 'g', 1)");
    // G has the array type 100 and lies in the group Grp, while H has an elementary type, an
    // initial value and no group. Together they cover the reference to a type and the reference to
    // a group, both set and empty.
    Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefGroup, InitialValue, "
        "SingleTextLine, RefDirection) VALUES ('G', 1, 1, 1, 100, 700, '', 'global', 0), "
        "('H', 1, 1, 1, 3, 0, '7', '', 0)");
    const std::string exchange = env_.Path("exchange");
    fs::create_directories(exchange);
    {
        // Built here and not through ExportResource1, because the list of files is asked from the
        // tree after the save.
        Quenxml_CResourceTree doc(project_, exchange, QUENXML_SCHEMA_DIR, &lines_, source_.get(), 1, nullptr, 0);
        ASSERT_EQ(doc.MakeFromDatabase(1, 1, 0), 1);
        ASSERT_EQ(doc.SaveToXML(exchange + "/Config1.Resource1.xml"), 1);
        // The list holds the files of the POUs, each document before its source and the father
        // before the child. The resource's own document is not in it.
        EXPECT_EQ(doc.GetFileList(),
                  (std::vector<std::string>{exchange + "/Config1.Resource1.Motor.xml",
                                            exchange + "/Config1.Resource1.Motor.stf",
                                            exchange + "/Config1.Resource1.MotorChild.xml",
                                            exchange + "/Config1.Resource1.MotorChild.stf"}));
    }
    // The target project's own resource moves out of the way (name, number).
    MakeTarget();
    // The document brings a resource Resource1, which has to be added to the same configuration,
    // so the name must be free.
    server_->GetDatabase()->Execute("UPDATE Resources SET Name = 'Other', ResourceNb = 5 WHERE RefResource = 1");
    Quenxml_CResourceTree doc(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1, nullptr, 1);
    ASSERT_EQ(doc.LoadFromXML(exchange + "/Config1.Resource1.xml"), 1);
    // The first argument is 0, which adds a resource; with 1 the other tests replace the one that
    // is there. The answer is the number of the new resource, and the comparisons below need it
    // because it is not the 1 of the source.
    const int32_t written = doc.WriteToDatabase(0, 1, 1, nullptr, nullptr, 0);
    ASSERT_NE(written, 0) << testing::PrintToString(lines_.errors);
    EXPECT_EQ(lines_.errors, std::vector<std::string>{});
    EXPECT_EQ(pou_test::ResourceRows(*server_->GetDatabase(), written),
              pou_test::ResourceRows(*source_->GetDatabase(), 1));
    // The other resource of the target has no POUs, variables or types of its own. This matters
    // because part of these queries reads the whole project and not just the resource asked for.
    EXPECT_EQ(pou_test::Normalised(*server_->GetDatabase(), written), pou_test::Normalised(*source_->GetDatabase(), 1));
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/Config1/Resource1/Motor.stf"),
              plat::testsupport::TestEnv::ReadFile(project_ + "/Config1/Resource1/Motor.stf"));
}

// A structure whose field has a type written after it, used by the
// resource and by one of its POUs: each document writes the structure, and
// the field the first one left waiting is not added again.
TEST_F(POUTreeTest, StructureWrittenByTwoDocumentsKeepsEachFieldOnce) {
    // Point (100) comes first in the order, but its field Pair needs Vec2 (101), which comes after
    // it. While Point is being written, this field has no type to refer to yet and has to wait.
    Sql("INSERT INTO [Definition type] (RefDefType, Name, RefDataType, RefDefType1, [Order], RefTypeAccess) VALUES "
        "(100, 'Point', 5, 0, 1, 1), (101, 'Vec2', 4, 4, 2, 1)");
    Sql("INSERT INTO [Array type dimension] (RefDefType, Start, [End], [Order]) VALUES (101, 0, 1, 1)");
    Sql("INSERT INTO Fields (RefDefType, Name, RefDefType1, [Order]) VALUES (100, 'X', 4, 1), (100, 'Pair', 101, 2)");
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, [Order]) VALUES (200, 'Prg', 1, 1, 2, 1)");
    Sql("INSERT INTO Programs (RefPOUs, [Order], RefFather) VALUES (200, 1, 0)");
    // G belongs to the resource and P to the program, and both have the type 100, so Point and
    // Vec2 stand in the resource's document and in the program's.
    Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefDirection, [Order]) VALUES "
        "('G', 1, 1, 1, 100, 0, 1), ('P', 1, 200, 2, 100, 3, 1)");
    Write(project_ + "/Config1/Resource1/Prg.stf", "P.X := 1.0;\r\n");
    const std::string exchange = env_.Path("exchange");
    ASSERT_NO_FATAL_FAILURE(ExportResource1(exchange));
    MakeTarget();
    server_->GetDatabase()->Execute("UPDATE Resources SET Name = 'Other', ResourceNb = 5 WHERE RefResource = 1");
    Quenxml_CResourceTree doc(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1, nullptr, 1);
    ASSERT_EQ(doc.LoadFromXML(exchange + "/Config1.Resource1.xml"), 1);
    ASSERT_NE(doc.WriteToDatabase(0, 1, 1, nullptr, nullptr, 0), 0) << testing::PrintToString(lines_.errors);
    // A waiting field that was added by both documents would show as a third row "Pair|Vec2". The
    // inner joins would also drop a field whose type was never set, so the two rows prove that
    // both fields are complete.
    EXPECT_EQ(quenxml_test::Rows(*server_->GetDatabase(), "SELECT f.Name, b.Name FROM Fields f JOIN [Definition type] t "
                                            "ON t.RefDefType = f.RefDefType JOIN [Definition type] b "
                                            "ON b.RefDefType = f.RefDefType1 WHERE t.Name = 'Point' ORDER BY f.[Order]"),
              (std::vector<std::string>{"X|REAL", "Pair|Vec2"}));
}

TEST_F(POUTreeTest, ResourceNamedToLeaveItsFolderIsRefusedBeforeAnythingIsTouched) {
    const std::string exchange = env_.Path("exchange");
    MakeTarget();
    // A file of the project in the configuration's folder. A resource name such as ".." would make
    // this folder the resource's own.
    Write(target_ + "/Config1/keep.txt", "keep");
    const std::string before = plat::testsupport::TestEnv::ReadFile(target_ + "/PrjLibrary.mdb");
    // Besides the step upwards and the separators, "." is tried, which would name the
    // configuration's folder itself.
    for (const char* name : {"..", "a/b", "a\\b", "Res\"1", "."}) {
        // The document carries the harmless name "x", so it loads. The bad name is handed to
        // WriteToDatabase, which therefore has to check its arguments and not just what the
        // document says.
        Write(exchange + "/r.xml",
              std::string("<?xml version=\"1.0\"?>\n<vmo:resource xmlns:vmo=\"urn:resource\" name=\"x\" "
                          "configName=\"Config1\" targetName=\"SIMULATOR\"/>\n"));
        Quenxml_CResourceTree doc(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1, nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange + "/r.xml"), 1);
        lines_.errors.clear();
        EXPECT_EQ(doc.WriteToDatabase(0, 1, 1, name, nullptr, 0), 0) << name;
        ASSERT_EQ(lines_.errors.size(), 1u) << name;
        EXPECT_NE(lines_.errors[0].find("is not a valid element name"), std::string::npos) << lines_.errors[0];
        // The bad name now goes into the next argument, together with a good resource name, and is
        // refused as well. A new tree is used, so nothing of the first refusal is left in it.
        Quenxml_CResourceTree other(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1, nullptr, 1);
        ASSERT_EQ(other.LoadFromXML(exchange + "/r.xml"), 1);
        EXPECT_EQ(other.WriteToDatabase(0, 1, 1, "Resource9", name, 0), 0) << name;
    }
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/PrjLibrary.mdb"), before);
    EXPECT_FALSE(fs::exists(target_ + "/PrjLibrary.bak"));
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/Config1/keep.txt"), "keep");
    // Still empty, so no refused name led to a file that was placed in the project's real resource
    // folder.
    EXPECT_TRUE(fs::is_empty(target_ + "/Config1/Resource1"));
}

TEST_F(POUTreeTest, ResourceImportThatFailsHalfWayLeavesDatabaseAndFoldersAsTheyWere) {
    MakeMotor();
    const std::string exchange = env_.Path("exchange");
    ASSERT_NO_FATAL_FAILURE(ExportResource1(exchange));
    // The child's source is missing: the resource import fails after the
    // resource, its groups and the block itself were written.
    fs::remove(exchange + "/Config1.Resource1.MotorChild.stf");
    MakeTarget();
    // The resource that is to be replaced has a program of its own, with a source and a file in a
    // subfolder. The import has to remove or move them before it fails, and they must come back.
    server_->GetDatabase()->Execute(
        "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLocalization, [Order]) VALUES "
        "(900, 'Old', 1, 1, 4, 1)");
    server_->GetDatabase()->Execute("INSERT INTO Programs (RefPOUs, [Order], RefFather) VALUES (900, 0, 0)");
    Write(target_ + "/Config1/Resource1/Old.stf", "old");
    Write(target_ + "/Config1/Resource1/sub/keep.txt", "keep");
    const std::string before = quenxml_test::Dump(target_ + "/PrjLibrary.mdb");
    {
        // The tree ends with this block, before the files and the database are looked at.
        Quenxml_CResourceTree doc(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1, nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange + "/Config1.Resource1.xml"), 1);
        // The first argument is 1: the resource of the target is replaced, not added.
        EXPECT_EQ(doc.WriteToDatabase(1, 1, 1, nullptr, nullptr, 0), 0);
    }
    EXPECT_EQ(quenxml_test::Dump(target_ + "/PrjLibrary.mdb"), before);
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/Config1/Resource1/Old.stf"), "old");
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/Config1/Resource1/sub/keep.txt"), "keep");
    // The first line checks that no file of the document stayed. The others check that what an
    // import keeps for its way back, namely the old resource folder, the database and db.ini, is
    // cleaned up after a failure too.
    EXPECT_FALSE(fs::exists(target_ + "/Config1/Resource1/Motor.stf"));
    EXPECT_FALSE(fs::exists(target_ + "/Config1/_BAK_Resource1"));
    EXPECT_FALSE(fs::exists(target_ + "/PrjLibrary.bak"));
    EXPECT_FALSE(fs::exists(target_ + "/db.ini.bak"));
}

namespace pou_test {
// Exports configuration 1 of the source project with its resource
// documents into the exchange folder.
void ExportConfig(const std::string& project, Ruk_CDataServer& server, const std::string& exchange, Lines& lines) {
    // Works on the project and server it is given, because tests use it with different ones. After
    // a failed ASSERT the caller goes on, and its own checks of the exported files show the
    // damage.
    fs::create_directories(exchange);
    Quenxml_CConfigTree doc(project, exchange, QUENXML_SCHEMA_DIR, &lines, &server, nullptr, 0);
    ASSERT_EQ(doc.MakeFromDatabase(1, 1, 0), 1);
    ASSERT_EQ(doc.SaveToXML(exchange + "/Config1.xml"), 1);
}
}  // namespace pou_test

TEST_F(POUTreeTest, ExportedConfigurationImportsUnderAnotherNameWithItsResources) {
    MakeMotor();
    // The configuration's picture lies in the configuration's folder. It goes into the exchange
    // folder under its plain name, without the configuration's name in front.
    Write(project_ + "/Config1/Config.bmp", "BM");
    const std::string exchange = env_.Path("exchange");
    pou_test::ExportConfig(project_, *source_, exchange, lines_);
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(exchange + "/Config.bmp"), "BM");
    EXPECT_TRUE(fs::exists(exchange + "/Config1.Resource1.xml"));
    MakeTarget();
    // Only the number is changed. The name Resource1 may stay, because the new resource comes into
    // another configuration, Config2.
    server_->GetDatabase()->Execute("UPDATE Resources SET ResourceNb = 5 WHERE RefResource = 1");
    Quenxml_CConfigTree doc(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), nullptr, 1);
    ASSERT_EQ(doc.LoadFromXML(exchange + "/Config1.xml"), 1);
    // The fourth argument gives the configuration another name than its document does. The answer
    // is the number of the new configuration, by which its resources are found.
    const int32_t config = doc.WriteToDatabase(0, 1, 0, "Config2", 0);
    ASSERT_NE(config, 0) << testing::PrintToString(lines_.errors);
    EXPECT_EQ(lines_.errors, std::vector<std::string>{});
    const auto resources = pou_test::Rows(*server_->GetDatabase(),
                                          "SELECT RefResource, Name FROM Resources WHERE RefConfiguration = " +
                                              std::to_string(config));
    ASSERT_EQ(resources.size(), 1u);
    // Conversion stops at the first character that is no digit, so a row such as "7|Resource1"
    // gives 7. The next check puts the number and the name together again to prove that the row
    // had nothing else.
    const int32_t resource = std::stoi(resources[0]);
    EXPECT_EQ(resources[0], std::to_string(resource) + "|Resource1");
    EXPECT_EQ(pou_test::Normalised(*server_->GetDatabase(), resource), pou_test::Normalised(*source_->GetDatabase(), 1));
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/Config2/Config.bmp"), "BM");
    // The folder follows the new name: what was Config1/Resource1 in the source project is
    // Config2/Resource1 here.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/Config2/Resource1/Motor.stf"),
              plat::testsupport::TestEnv::ReadFile(project_ + "/Config1/Resource1/Motor.stf"));
}

TEST_F(POUTreeTest, ConfigurationWhoseResourceFailsIsNotKept) {
    MakeMotor();
    const std::string exchange = env_.Path("exchange");
    pou_test::ExportConfig(project_, *source_, exchange, lines_);
    // The failure lies two levels below the configuration: a child block of a POU of its resource.
    // It has to travel up through each level and undo the configuration.
    fs::remove(exchange + "/Config1.Resource1.MotorChild.stf");
    MakeTarget();
    server_->GetDatabase()->Execute("UPDATE Resources SET ResourceNb = 5 WHERE RefResource = 1");
    const std::string before = quenxml_test::Dump(target_ + "/PrjLibrary.mdb");
    {
        Quenxml_CConfigTree doc(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange + "/Config1.xml"), 1);
        // The database is restored: the answer says nothing was kept.
        EXPECT_EQ(doc.WriteToDatabase(0, 1, 0, "Config2", 0), 0);
    }
    EXPECT_EQ(quenxml_test::Dump(target_ + "/PrjLibrary.mdb"), before);
    EXPECT_FALSE(fs::exists(target_ + "/PrjLibrary.bak"));
}

TEST_F(POUTreeTest, MissingTargetComesFromItsDefinitionFileAndTheImportGoesOn) {
    const std::string exchange = env_.Path("exchange");
    // A document written by hand, since the target project of a normal export exists already. Only
    // the target's name matters for this test; the configuration has no resources.
    Write(exchange + "/C9.xml",
          "<?xml version=\"1.0\"?>\n<vmo:configuration xmlns:vmo=\"urn:configuration\" name=\"C9\" "
          "targetName=\"NEWTARGET\" memSizeForTempVars=\"4096\"/>\n");
    MakeTarget();
    const std::string bin = env_.Path("bin");
    // The tree gets the environment's bin folder where other tests pass the schema folder, because
    // the import looks there for the tool that is written below. Each call builds a new tree, as
    // the test imports the same document three times.
    const auto import = [&] {
        Quenxml_CConfigTree doc(target_, exchange, bin, &lines_, server_.get(), nullptr, 1);
        EXPECT_EQ(doc.LoadFromXML(exchange + "/C9.xml"), 1);
        return doc.WriteToDatabase(0, 1, 0, nullptr, 0);
    };
    // Taken once before the first attempt. The second failed attempt is compared with it, so the
    // first one must have left nothing either.
    const std::string before = quenxml_test::Dump(target_ + "/PrjLibrary.mdb");
    // Errors are not cleared between the attempts, so a line is looked for anywhere in what was
    // said so far.
    const auto said = [&](const std::string& line) {
        return std::find(lines_.errors.begin(), lines_.errors.end(), line) != lines_.errors.end();
    };
    // No definition file: the target stays missing.
    EXPECT_EQ(import(), 0);
    EXPECT_TRUE(said("xml:Warning: 'NEWTARGET' target not found in this project, skipping import of 'C9' "
                     "configuration.;"));
    // The restore leaves the server disconnected; the caller connects again.
    ASSERT_EQ(server_->DsConnect(target_, 1, 0, nullptr, nullptr, 0), 1);
    // A definition file but no tool: said so.
    Write(target_ + "/VSC/C9.NEWTARGET.mvb", "definition");
    EXPECT_EQ(import(), 0);
    EXPECT_TRUE(said("xml:Error: the target definition tool is not available;"));
    EXPECT_EQ(quenxml_test::Dump(target_ + "/PrjLibrary.mdb"), before);
    // The second failure has restored the database as well, so the server needs its connection
    // again.
    ASSERT_EQ(server_->DsConnect(target_, 1, 0, nullptr, nullptr, 0), 1);
    // A tool that defines the target from the file: the configuration is
    // written on it.
    Write(bin + "/mavi", "#!/bin/sh\n[ \"$1\" = -I ] && [ \"$2\" = -D ] && [ \"$4\" = -F ] || exit 1\n"
                         "sqlite3 \"$3/PrjLibrary.mdb\" \"INSERT INTO Target (Name) VALUES ('NEWTARGET')\"\n");
    // A file that was just written has no execute permission, and without it the tool could not be
    // started. The script demands the arguments -I, -D with the project folder, and -F, then adds
    // the target to that project's database; with other arguments it ends with an error. It needs
    // the sqlite3 command on the machine.
    fs::permissions(bin + "/mavi", fs::perms::owner_all);
    const int32_t config = import();
    ASSERT_NE(config, 0) << testing::PrintToString(lines_.errors);
    // The join shows that the new configuration really refers to the target that the script added,
    // and not just that it was written.
    EXPECT_EQ(pou_test::Rows(*server_->GetDatabase(),
                             "SELECT c.Name, t.Name FROM Configurations c JOIN Target t ON t.RefTarget = c.RefTarget "
                             "WHERE c.RefConfiguration = " + std::to_string(config)),
              std::vector<std::string>{"C9|NEWTARGET"});
}

namespace pou_test {
// Exports the project with all its documents into `folder`.
void ExportProject(const std::string& project, Ruk_CDataServer& server, const std::string& folder, Lines& lines) {
    // The documents of the configurations, resources and POUs go into the same folder as
    // Project.xml, and the import needs them there. As with the other helpers, a failed ASSERT
    // leaves only this function.
    fs::create_directories(folder);
    Quenxml_CProjectTree doc(project, folder, QUENXML_SCHEMA_DIR, &lines, &server, 0);
    ASSERT_EQ(doc.MakeFromDatabase(1, 1, 0), 1);
    ASSERT_EQ(doc.SaveToXML(folder + "/Project.xml"), 1);
}

// The texts of the XML files of a folder, by name, without their
// creationDateTime attributes.
std::map<std::string, std::string> Documents(const std::string& folder) {
    // Keyed by file name, so comparing two maps compares the set of documents as well as their
    // texts. The file's folder is not part of the key, which lets two folders be compared.
    std::map<std::string, std::string> texts;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".xml") continue;
        std::string text = plat::testsupport::TestEnv::ReadFile(entry.path().string());
        // The searched text is 19 characters long, so at + 19 is the first character of the value,
        // and the erase ends after the closing quote. The rest of the text moves up to `at`, which
        // is why the next search starts there again. The time differs from export to export and
        // would spoil the comparison.
        for (size_t at = text.find(" creationDateTime=\""); at != std::string::npos;
             at = text.find(" creationDateTime=\"", at))
            text.erase(at, text.find('"', at + 19) + 1 - at);
        texts[entry.path().filename().string()] = text;
    }
    return texts;
}
}  // namespace pou_test

TEST_F(POUTreeTest, ProjectExportImportExportGivesTheSameDocuments) {
    MakeMotor();
    // Together with the blocks of MakeMotor, the group, the global variable, the defined word and
    // the project's comments put something into each level of the export.
    Sql("INSERT INTO [Group] (RefGroup, RefResource, Name, SingleTextLine, [Order]) VALUES (700, 1, 'Grp', 'g', 1)");
    Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefGroup) VALUES "
        "('G', 1, 1, 1, 101, 700)");
    Sql("INSERT INTO Defines (Name, Define, SingleTextLine) VALUES ('MAXV', '100', 'the most')");
    Sql("UPDATE Project SET Comment = 'demo', SingleTextLine = 'line'");
    const std::string first = env_.Path("first");
    pou_test::ExportProject(project_, *source_, first, lines_);
    MakeTarget();
    {
        Quenxml_CProjectTree doc(target_, first, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1);
        ASSERT_EQ(doc.LoadFromXML(first + "/Project.xml"), 1);
        // The first argument is 1 where an added configuration or resource gets 0: the project
        // takes over the document's content. The tree closes at the end of the block, before the
        // second export reads the same project.
        ASSERT_EQ(doc.WriteToDatabase(1, 1, nullptr, 0), 1) << testing::PrintToString(lines_.errors);
    }
    EXPECT_EQ(lines_.errors, std::vector<std::string>{});
    const std::string second = env_.Path("second");
    pou_test::ExportProject(target_, *server_, second, lines_);
    const auto before = pou_test::Documents(first);
    EXPECT_EQ(before.size(), 5u);  // project, configuration, resource, two POUs
    // Comparing the documents and not the databases also finds values that are exported
    // differently although the database holds the same.
    EXPECT_EQ(pou_test::Documents(second), before);
    EXPECT_FALSE(fs::exists(target_ + "/PrjLibrary.bak"));
}

TEST_F(POUTreeTest, FoldersOfConfigurationsAProjectImportDropsGoOnlyWhenItSucceeds) {
    MakeMotor();
    const std::string first = env_.Path("first");
    pou_test::ExportProject(project_, *source_, first, lines_);
    MakeTarget();
    // This configuration exists in the target only, so the replacing import has to drop it. The
    // file written next makes its folder real.
    server_->GetDatabase()->Execute("INSERT INTO Configurations (RefProject, Name, RefTarget) VALUES (1, 'Gone', 1)");
    Write(target_ + "/Gone/keep.txt", "keep");
    // Used twice on the same folder of documents, first with a source missing and then complete.
    // Each run needs a new tree, and its answer is 0 or 1.
    const auto import = [&] {
        Quenxml_CProjectTree doc(target_, first, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1);
        EXPECT_EQ(doc.LoadFromXML(first + "/Project.xml"), 1);
        return doc.WriteToDatabase(1, 1, nullptr, 0);
    };
    // A failing import (a child POU's source is missing) keeps the folder.
    const std::string child = first + "/Config1.Resource1.MotorChild.stf";
    // Renamed and not deleted, so that the second run can have it back.
    fs::rename(child, first + "/hidden");
    EXPECT_EQ(import(), 0);
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/Gone/keep.txt"), "keep");
    // The folder must be back under its own name, not left under the name it has while it is set
    // aside.
    EXPECT_FALSE(fs::exists(target_ + "/_BAK_Gone"));
    ASSERT_EQ(server_->DsConnect(target_, 1, 0, nullptr, nullptr, 0), 1);
    // A successful one drops the configuration and then its folder.
    fs::rename(first + "/hidden", child);
    EXPECT_EQ(import(), 1) << testing::PrintToString(lines_.errors);
    EXPECT_FALSE(fs::exists(target_ + "/Gone"));
    EXPECT_FALSE(fs::exists(target_ + "/_BAK_Gone"));
    // The row goes with the folder. Config1 is left, as the document brings it.
    EXPECT_EQ(pou_test::Rows(*server_->GetDatabase(), "SELECT Name FROM Configurations"),
              std::vector<std::string>{"Config1"});
}

// The targets' devices and block parameters of a user type take, after a
// project import, the type of that name as the import left it: none when
// the import removed the type, never a reference to a deleted type.
TEST_F(POUTreeTest, TargetDevicesAndParametersFollowTheirTypesThroughAProjectImport) {
    MakeMotor();
    const std::string first = env_.Path("first");
    pou_test::ExportProject(project_, *source_, first, lines_);
    MakeTarget();
    // The same reference serves to fill the target and to read it after the import, which succeeds
    // and so keeps the connection.
    dao::Database& db = *server_->GetDatabase();
    // "Gone" is not in the document; "Pair" is.
    db.Execute(
        "INSERT INTO [Definition type] (RefDefType, Name, RefDataType, RefDefType1, RefTypeAccess) "
        "VALUES "
        "(150, 'Gone', 5, 0, 1), (151, 'Pair', 5, 0, 1)");
    // The target's Pair has a single field of type 3, unlike the document's Pair with two fields,
    // so the import cannot simply keep the structure that is there.
    db.Execute(
        "INSERT INTO Fields (RefDefType, Name, RefDefType1, [Order]) VALUES (150, 'x', 3, 1), "
        "(151, 'a', 3, 1)");
    // Two statements in one call. The device rows take the smallest target number that exists, as
    // this test does not fix one.
    db.Execute(
        "INSERT INTO [I/O device] (RefDevice, Name, RefDefType, RefTarget) SELECT 900, 'OLDIO', "
        "150, "
        "MIN(RefTarget) FROM Target; INSERT INTO [I/O device] (RefDevice, Name, RefDefType, "
        "RefTarget) "
        "SELECT 901, 'PAIRIO', 151, MIN(RefTarget) FROM Target");
    // RefResource 0 means that the block belongs to no resource of the project. The document does
    // not bring it, so it stays through the import and its parameters have to be repaired in
    // place.
    db.Execute(
        "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (950, "
        "'TBLOCK', 0, 3, 1)");
    db.Execute("INSERT INTO [Function blocks] (RefPOUs) VALUES (950)");
    // One parameter has the type that is removed and one the type that is replaced, the same pair
    // of cases as for the two devices.
    db.Execute(
        "INSERT INTO [Functions and FB Parameters] (RefParameter, RefPOUs, Name, RefDefType, "
        "RefParDirection, "
        "[Order], RefParamInstance) VALUES (960, 950, 'OLD', 150, 1, 1, 1), (961, 950, 'PAIR', "
        "151, 1, 2, 1)");
    {
        Quenxml_CProjectTree doc(target_, first, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1);
        ASSERT_EQ(doc.LoadFromXML(first + "/Project.xml"), 1);
        ASSERT_EQ(doc.WriteToDatabase(1, 1, nullptr, 0), 1)
            << testing::PrintToString(lines_.errors);
    }
    const std::vector<std::string> types = pou_test::Rows(
        db, "SELECT Name FROM [Definition type] WHERE Name IN ('Gone', 'Pair') ORDER BY Name");
    // A precondition for the checks below: had the import kept Gone or lost Pair, the expected
    // references would prove nothing.
    ASSERT_EQ(types, std::vector<std::string>{"Pair"});
    // Read anew because Pair may have another number than the 151 it had before the import.
    const std::string pair =
        pou_test::Rows(db, "SELECT RefDefType FROM [Definition type] WHERE Name = 'Pair'").at(0);
    // 0 stands for no type. OLDIO loses its reference to the removed type, and PAIRIO follows the
    // name Pair to whatever number it has now.
    EXPECT_EQ(
        pou_test::Rows(db,
                       "SELECT Name, RefDefType FROM [I/O device] WHERE RefDevice IN (900, 901) "
                       "ORDER BY RefDevice"),
        (std::vector<std::string>{"OLDIO|0", "PAIRIO|" + pair}));
    EXPECT_EQ(pou_test::Rows(
                  db,
                  "SELECT Name, RefDefType FROM [Functions and FB Parameters] WHERE RefPOUs = 950 "
                  "ORDER BY [Order]"),
              (std::vector<std::string>{"OLD|0", "PAIR|" + pair}));
}

TEST_F(POUTreeTest, GlobalVariablesOfAResourceTravelWithTheirGroupsAndTypes) {
    MakeMotor();
    Sql("INSERT INTO [Group] (RefGroup, RefResource, Name, SingleTextLine, [Order]) VALUES (700, 1, 'Grp', 'g', 1)");
    // G has the type Pair, whose field b has the type Arr10, so the document has to carry a type
    // that no global variable names itself. H has an elementary type and no group.
    Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefGroup, InitialValue, "
        "SingleTextLine) VALUES ('G', 1, 1, 1, 101, 700, '', 'pair'), ('H', 1, 1, 1, 3, 0, '7', '')");
    const std::string exchange = ExportGlobals();
    MakeTarget();
    {
        Quenxml_CGlobalVariablesTree doc(target_, exchange, "", &lines_, server_.get(), nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange + "/globals.xml"), 1);
        // A refused resource number must not use up the tree: the same loaded document is written
        // to resource 1 on the next line.
        EXPECT_EQ(doc.WriteToDatabase(99), 0);  // no such resource
        EXPECT_EQ(doc.WriteToDatabase(1), 1) << testing::PrintToString(lines_.errors);
    }
    // Starts from the same rows as the resource tests and takes out those that begin with
    // "resource|" or "properties|", as a search with rfind from position 0 finds only a beginning.
    // Global variables and groups are left.
    const auto rows = [](dao::Database& db) {
        std::vector<std::string> all = pou_test::ResourceRows(db, 1);
        // (the resource row and its properties are not this document's)
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [](const std::string& row) {
                                     return row.rfind("resource|", 0) == 0 || row.rfind("properties|", 0) == 0;
                                 }),
                  all.end());
        return all;
    };
    EXPECT_EQ(rows(*server_->GetDatabase()), rows(*source_->GetDatabase()));
    // Arr10 came in through the field of Pair alone.
    EXPECT_EQ(pou_test::Rows(*server_->GetDatabase(), "SELECT Name FROM [Definition type] WHERE RefTypeAccess = 1 "
                                                      "ORDER BY Name"),
              (std::vector<std::string>{"Arr10", "Pair"}));
}

TEST_F(POUTreeTest, ReplacedConfigurationFolderGoesAsideAndComesBackWhenTheImportFails) {
    MakeMotor();
    const std::string exchange = env_.Path("exchange");
    pou_test::ExportConfig(project_, *source_, exchange, lines_);
    MakeTarget();
    // The files are of several sorts: ones the project owns, in the folder and in subfolders; a
    // picture that the document brings as well; and compile state, which belongs to POUs that are
    // about to be replaced. The checks at the end treat each sort differently.
    Write(target_ + "/Config1/mine.txt", "mine");
    Write(target_ + "/Config1/Resource1/sub/keep.txt", "keep");
    Write(target_ + "/Config1/Config1_IOConfig.xml", "equipment of the project");
    Write(target_ + "/Config1/Config.bmp", "picture of the project");
    Write(target_ + "/Config1/notes/plan.txt", "plan");
    Write(target_ + "/Config1/Resource1/Compile_Motor.ics", "COMPILED\r\n");
    // A resource the document does not hold: it goes with its folder.
    server_->GetDatabase()->Execute(
        "INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Resource2', 2)");
    Write(target_ + "/Config1/Resource2/Compile.ics", "COMPILED\r\n");
    // The source project has no picture, so the export wrote none. This one is put among the
    // documents by hand, to meet the one in the target.
    Write(exchange + "/Config.bmp", "picture of the document");
    const auto import = [&] {
        Quenxml_CConfigTree doc(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), nullptr, 1);
        EXPECT_EQ(doc.LoadFromXML(exchange + "/Config1.xml"), 1);
        // With 1 as its first argument the call replaces configuration 1, which keeps its number,
        // so a successful import answers 1.
        return doc.WriteToDatabase(1, 1, 1, nullptr, 0);
    };
    const std::string before = quenxml_test::Dump(target_ + "/PrjLibrary.mdb");
    const std::string child = exchange + "/Config1.Resource1.MotorChild.stf";
    // The first run misses the source of the child block and fails; the second has it back. Both
    // start from the same folder contents, which the checks between them confirm.
    fs::rename(child, exchange + "/hidden");
    EXPECT_EQ(import(), 0);
    EXPECT_EQ(quenxml_test::Dump(target_ + "/PrjLibrary.mdb"), before);
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/Config1/mine.txt"), "mine");
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/Config1/Resource1/sub/keep.txt"), "keep");
    // Motor came before the failing child. Its source would be here if the new folder had been
    // mixed into the old one instead of being thrown away.
    EXPECT_FALSE(fs::exists(target_ + "/Config1/Resource1/Motor.stf"));
    EXPECT_FALSE(fs::exists(target_ + "/_BAK_Config1"));
    ASSERT_EQ(server_->DsConnect(target_, 1, 0, nullptr, nullptr, 0), 1);
    fs::rename(exchange + "/hidden", child);
    EXPECT_EQ(import(), 1) << testing::PrintToString(lines_.errors);
    // The document's files replace their namesakes; the folder keeps what
    // the document does not own, also in the resources' folders. The old
    // resource's compile state does not come back: its POUs are new.
    const auto read = plat::testsupport::TestEnv::ReadFile;
    EXPECT_EQ(read(target_ + "/Config1/Config.bmp"), "picture of the document");
    EXPECT_EQ(read(target_ + "/Config1/Config1_IOConfig.xml"), "equipment of the project");
    EXPECT_EQ(read(target_ + "/Config1/mine.txt"), "mine");
    EXPECT_EQ(read(target_ + "/Config1/notes/plan.txt"), "plan");
    EXPECT_EQ(read(target_ + "/Config1/Resource1/sub/keep.txt"), "keep");
    EXPECT_TRUE(fs::exists(target_ + "/Config1/Resource1/Motor.stf"));
    EXPECT_FALSE(fs::exists(target_ + "/Config1/Resource1/Compile_Motor.ics"));
    // The document holds no Resource2. Its folder is not brought back with the user's files,
    // although it lay in the same configuration folder.
    EXPECT_FALSE(fs::exists(target_ + "/Config1/Resource2"));
    EXPECT_FALSE(fs::exists(target_ + "/_BAK_Config1"));
}

// The user's own files directly in the resource's folder come back too.
TEST_F(POUTreeTest, ReplacedResourceKeepsTheFoldersOfTheUserAndNotWhatTheBuildMade) {
    MakeMotor();
    const std::string exchange = env_.Path("exchange");
    ASSERT_NO_FATAL_FAILURE(ExportResource1(exchange));
    MakeTarget();
    const std::string folder = target_ + "/Config1/Resource1/";
    // One row for each file in the resource's folder before the import, with the answer whether it
    // must be there afterwards. Files in subfolders and documents such as a PDF stay; sources,
    // compile results and lists directly in the folder go.
    const struct {
        const char* file;
        bool kept;
    } files[] = {{"sub/keep.txt", true},    {"sub/deeper/more.txt", true},
                 {"Wiring plan.pdf", true}, {"notes.odt", true},
                 {"Old.stf", false},        {"Compile_Old.ics", false},
                 {"Compile.ics", false},    {"Resource1.icp", false},
                 {"Resource1.lst", false}};
    // Each file contains its own relative path, so a file that came back with the content of
    // another one is noticed.
    for (const auto& f : files) Write(folder + f.file, f.file);
    // Motor.stf is in both the old folder and the document, so here the document has to win.
    Write(folder + "Motor.stf", "older motor");
    {
        Quenxml_CResourceTree doc(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1, nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange + "/Config1.Resource1.xml"), 1);
        EXPECT_GT(doc.WriteToDatabase(1, 1, 1, nullptr, nullptr, 0), 0) << testing::PrintToString(lines_.errors);
    }
    const auto read = plat::testsupport::TestEnv::ReadFile;
    EXPECT_EQ(read(folder + "Motor.stf"), read(project_ + "/Config1/Resource1/Motor.stf"));
    // The same table is walked again after the import. The trace names the file, as a bare
    // comparison of two flags would not.
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        EXPECT_EQ(fs::exists(folder + f.file), f.kept);
        if (f.kept) EXPECT_EQ(read(folder + f.file), f.file);
    }
    EXPECT_FALSE(fs::exists(target_ + "/Config1/_BAK_Resource1"));
}

TEST_F(POUTreeTest, AlarmTagsAndTrendRowsTravelWithTheirVariable) {
    MakeMotor();
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType) VALUES "
        "(900, 'G', 1, 1, 1, 3)");
    // Tag 40 has a value in most columns, among them a fraction and a negative number. Tag 41 has
    // mostly zeros but a former name. A document that mixes up columns or leaves out zeros would
    // therefore change at least one of the rows.
    Sql("INSERT INTO SarnelAETags (RefTag, RefSymbol, RefDefType, IsEnable, InputName, EventID, TagName, OldTagName, "
        "DeadBand, HighValue, [IsTransient0-1], ROC_Period, DEV_HighHigh) VALUES "
        "(40, 900, 3, 1, 'In1', 7, 'T1', '', 0.5, 80.25, 1, 30, -2), (41, 900, 3, 0, 'In2', 8, 'T2', 'was', 0, 0, 0, 0, 0)");
    // Tag 40 has two positions and tag 41 has one, so rows that end up with the wrong tag show in
    // the joined list.
    Sql("INSERT INTO SarnelAEPositions (RefTag, CondType, Position) VALUES (40, 1, 2), (40, 3, 4), (41, 5, 6)");
    Sql("INSERT INTO SarnelTrendVariable (VariableID, VariableName, VarType, RefNumber, CabSize, FileSize, Historical, "
        "Enable) VALUES (900, 'G', 3, 1, 4, 2.5, 1, 0)");
    const std::string exchange = ExportGlobals();
    // The text itself is checked too, because a value can survive the trip in a form that other
    // readers of the document do not expect: an empty former name is a single blank, and 0.5 has
    // six decimals.
    const std::string text = plat::testsupport::TestEnv::ReadFile(exchange + "/globals.xml");
    EXPECT_NE(text.find("oldTagName=\" \""), std::string::npos);
    EXPECT_NE(text.find("deadBand=\"0.500000\""), std::string::npos);
    MakeTarget();
    {
        Quenxml_CGlobalVariablesTree doc(target_, exchange, "", &lines_, server_.get(), nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange + "/globals.xml"), 1);
        EXPECT_EQ(doc.WriteToDatabase(1), 1) << testing::PrintToString(lines_.errors);
    }
    // The type is compared with the type of the variable inside the query and gives 1 when both
    // agree, so no number of the target is needed. The positions are sorted first and then joined,
    // so conditions 1 and 3 of tag 40 read "1:2,3:4".
    const auto tags = [](dao::Database& db) {
        return pou_test::Rows(db,
                              "SELECT s.Name, t.RefDefType = s.RefDefType, t.IsEnable, t.InputName, t.EventID, "
                              "t.TagName, t.OldTagName, t.DeadBand, t.HighValue, t.[IsTransient0-1], t.ROC_Period, "
                              "t.DEV_HighHigh, (SELECT GROUP_CONCAT(p.CondType || ':' || p.Position, ',') FROM "
                              "(SELECT * FROM SarnelAEPositions ORDER BY CondType) p WHERE p.RefTag = t.RefTag) "
                              "FROM SarnelAETags t JOIN Symbols s ON s.RefSymbols = t.RefSymbol ORDER BY t.InputName");
    };
    // An empty former tag name comes back as the single blank it was
    // written as.
    EXPECT_EQ(tags(*server_->GetDatabase()),
              (std::vector<std::string>{"G|1|1|In1|7|T1| |0.5|80.25|1|30|-2|1:2,3:4", "G|1|0|In2|8|T2|was|0|0|0|0|0|5:6"}));
    // VariableID has to hold the new number of G. The join finds the variable through it, and the
    // row would be missing if the old number 900 had been copied without a match.
    EXPECT_EQ(pou_test::Rows(*server_->GetDatabase(),
                             "SELECT s.Name, v.VariableName, v.VarType = s.RefDefType, v.RefNumber, v.CabSize, "
                             "v.FileSize, v.Historical, v.Enable FROM SarnelTrendVariable v "
                             "JOIN Symbols s ON s.RefSymbols = v.VariableID"),
              std::vector<std::string>{"G|G|1|1|4|2.5|1|0"});
}

namespace pou_test {
// What configuration 1 holds in the alarm product's tables, with the
// counters that tie the levels together replaced by the level above.
std::vector<std::string> SarnelRows(dao::Database& db) {
    // The levels hang together by numbers: manager, driver, equipment, device, I/O point. A row
    // shows the number or name of the level above, so a row below the wrong parent differs
    // although its own values are right.
    std::vector<std::string> all;
    // Settings of a configuration are filtered by configuration 1 or by number 1, while equipment,
    // devices, I/O points and protocols are read for the whole project. Left joins keep a row
    // whose protocol, type, resource or variable is missing, with an empty name in its place.
    const char* const queries[] = {
        "SELECT 'source', [Index], GUID, Priority, IsEnable FROM SarnelAEDataSources WHERE RefConfiguration = 1",
        "SELECT 'server', EnableServer, PollingPeriod, Password FROM SarnelDataServer WHERE RefConfiguration = 1",
        "SELECT 'failover', IsEnable, SecondaryIP, SecondaryNode, HeartbeatCycle FROM SarnelFailOver "
        "WHERE RefConfiguration = 1",
        "SELECT 'event', TagName, EventID, IsTagUpdated, IsExisting FROM SarnelSystemEventIDs WHERE RefConfiguration = 1 "
        "ORDER BY TagName",
        "SELECT 'manager', Priority, TraceLevel FROM SarnelIOManager WHERE Number = 1",
        "SELECT 'driver', m.Priority, d.Number, p.Name, d.Priority, d.Trace, d.PropNameDrv1, d.PropValueDrv1, "
        "d.PropNameDrv25, d.PropValueDrv25 FROM SarnelDrivers d JOIN SarnelIOManager m ON m.ManagerID = d.RefIOManager "
        "LEFT JOIN SarnelProtocols p ON p.ProtocolID = d.RefProtocol WHERE m.Number = 1 ORDER BY d.Number",
        "SELECT 'equipment', d.Number, f.Number, f.PropNameDvc2, f.PropValueDvc2 FROM SarnelFieldEquipment f "
        "JOIN SarnelDrivers d ON d.SarnelDriverID = f.RefDriver ORDER BY d.Number, f.Number",
        "SELECT 'device', f.Number, v.DeviceName, v.Number, v.Synchronous, IFNULL(t.Name, ''), v.Virtual "
        "FROM SarnelDevice v JOIN SarnelFieldEquipment f ON f.FieldEquipmentID = v.RefFieldEquipment "
        "LEFT JOIN [Definition type] t ON t.RefDefType = v.RefDefType ORDER BY v.DeviceName",
        "SELECT 'io', v.DeviceName, i.DeviceNumber, IFNULL(p.Name, ''), i.Type, i.Address, i.ScanPeriod, i.RawMax, "
        "IFNULL(r.Name, ''), IFNULL(s.Name, ''), i.[Option] FROM SarnelIO i JOIN SarnelDevice v ON v.DeviceID = i.RefDevice "
        "LEFT JOIN SarnelProtocols p ON p.ProtocolID = i.RefProtocol LEFT JOIN Resources r ON r.RefResource = i.RefResource "
        "LEFT JOIN Symbols s ON s.RefSymbols = i.RefSymbols ORDER BY i.Address",
        "SELECT 'trend', Priority, Path, RolloverType, KeepDays, PurgeData FROM SarnelTrend WHERE RefNumber = 1",
        "SELECT 'protocol', Name FROM SarnelProtocols ORDER BY Name",
    };
    for (const char* query : queries)
        for (const std::string& row : Rows(db, query)) all.push_back(row);
    return all;
}

// One row in every table of the alarm product for configuration 1.
void MakeSarnelSettings(dao::Database& db) {
    // The numbers of the levels are fixed, from 10 for the manager up to 50 for the I/O point, and
    // each row refers to the one above. The same rows can be put into source and target, since
    // each has a database of its own.
    db.Execute("INSERT INTO SarnelAEDataSources (RefConfiguration, [Index], GUID, Priority, IsEnable) VALUES "
               "(1, 2, '{G}', 3, 1)");
    db.Execute("INSERT INTO SarnelDataServer (RefConfiguration, EnableServer, PollingPeriod, Password) VALUES (1, 1, 250, 4711)");
    db.Execute("INSERT INTO SarnelFailOver (RefConfiguration, IsEnable, SecondaryIP, SecondaryNode, HeartbeatCycle) "
               "VALUES (1, 0, '10.0.0.2', 7, 100)");
    db.Execute("INSERT INTO SarnelSystemEventIDs (RefConfiguration, TagName, EventID, IsTagUpdated, IsExisting) VALUES "
               "(1, 'Ev', 9, 1, 0)");
    db.Execute("INSERT INTO SarnelProtocols (ProtocolID, Name) VALUES (70, 'Modbus')");
    db.Execute("INSERT INTO SarnelIOManager (ManagerID, Number, Priority, TraceLevel) VALUES (10, 1, 5, 'high')");
    // Two drivers share one protocol. The first has only its property pairs 1 and 25 filled, which
    // shows that low and high numbered pairs travel; the second has no properties at all.
    db.Execute("INSERT INTO SarnelDrivers (SarnelDriverID, RefIOManager, Number, RefProtocol, Priority, Trace, "
               "PropNameDrv1, PropValueDrv1, PropNameDrv25, PropValueDrv25) VALUES "
               "(20, 10, 1, 70, 2, 1, 'port', 'COM1', 'last', 'z'), (21, 10, 2, 70, 3, 0, NULL, NULL, NULL, NULL)");
    db.Execute("INSERT INTO SarnelFieldEquipment (FieldEquipmentID, RefDriver, Number, PropNameDvc2, PropValueDvc2) "
               "VALUES (30, 20, 4, 'baud', '9600')");
    db.Execute("INSERT INTO SarnelDevice (DeviceID, RefFieldEquipment, DeviceName, Number, Synchronous, RefDefType, "
               "Virtual) VALUES (40, 30, 'Dev', 6, 1, 3, 0)");
    // The row is built from the variable called G. In a project without such a variable the SELECT
    // finds nothing and no I/O point is made, which is the case in the target of the test below.
    db.Execute("INSERT INTO SarnelIO (IoID, RefDevice, DeviceNumber, RefProtocol, Type, Address, ScanPeriod, RawMax, "
               "RefResource, RefSymbols, [Option]) SELECT 50, 40, 6, 70, 'AI', 'A1', 2.5, 100, 1, RefSymbols, 1 "
               "FROM Symbols WHERE Name = 'G'");
    db.Execute("INSERT INTO SarnelTrend (RefNumber, Priority, Path, RolloverType, KeepDays, PurgeData) VALUES "
               "(1, 20, '/trends', 2, 1.5, 1)");
}
}  // namespace pou_test

TEST_F(POUTreeTest, AlarmProductSettingsOfAConfigurationReplaceTheOnesItHad) {
    MakeMotor();
    Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType) VALUES ('G', 1, 1, 1, 3)");
    pou_test::MakeSarnelSettings(*source_->GetDatabase());
    // In "driver|5|2|Modbus|3|0||||" the 5 is the priority of the manager above and the 2 the
    // driver's number. The four empty fields at the end are the properties that are NULL.
    const std::vector<std::string> expected = {
        "source|2|{G}|3|1",
        "server|1|250|4711",
        "failover|0|10.0.0.2|7|100",
        "event|Ev|9|1|0",
        "manager|5|high",
        "driver|5|1|Modbus|2|1|port|COM1|last|z",
        "driver|5|2|Modbus|3|0||||",
        "equipment|1|4|baud|9600",
        "device|4|Dev|6|1|DINT|0",
        "io|Dev|6|Modbus|AI|A1|2.5|100|Resource1|G|1",
        "trend|20|/trends|2|1.5|1",
        "protocol|Modbus",
    };
    // The source is checked against the same list first. If the SQL above had missed a table, the
    // comparison after the import could not show it.
    ASSERT_EQ(pou_test::SarnelRows(*source_->GetDatabase()), expected);
    const std::string exchange = env_.Path("exchange");
    pou_test::ExportConfig(project_, *source_, exchange, lines_);
    const std::string text = plat::testsupport::TestEnv::ReadFile(exchange + "/Config1.xml");
    // A fractional number is written with six decimals and a whole one without, so 2.5 and 100
    // look different in the text.
    EXPECT_NE(text.find("scanPeriod=\"2.500000\""), std::string::npos);
    EXPECT_NE(text.find("rawMax=\"100\""), std::string::npos);
    EXPECT_NE(text.find("propNameDrv25=\"last\""), std::string::npos);
    // The target holds settings of its own for the configuration it
    // replaces, but not the protocol: the first driver adds it, the second
    // driver and the I/O point find it.
    MakeTarget();
    // The target gets nearly the same settings, so one that is added to the old row instead of
    // replacing it appears twice in the result.
    pou_test::MakeSarnelSettings(*server_->GetDatabase());
    // A differing value: were the old server row kept, the result would show 1 instead of 250.
    server_->GetDatabase()->Execute("UPDATE SarnelDataServer SET PollingPeriod = 1");
    // The old drivers now refer to a protocol that does not exist, and the import still has to
    // replace them.
    server_->GetDatabase()->Execute("DELETE FROM SarnelProtocols");
    Quenxml_CConfigTree doc(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), nullptr, 1);
    ASSERT_EQ(doc.LoadFromXML(exchange + "/Config1.xml"), 1);
    ASSERT_EQ(doc.WriteToDatabase(1, 1, 1, nullptr, 0), 1) << testing::PrintToString(lines_.errors);
    EXPECT_EQ(lines_.errors, std::vector<std::string>{});
    // Each setting once, as the document carries it.
    EXPECT_EQ(pou_test::SarnelRows(*server_->GetDatabase()), expected);
}

// An external bindings export reads its groups and its binding variables
// section by section, each titled and with its own progress (an empty
// section shows neither), and keeps the lists of groups also for a resource
// that has none of the project's groups.
TEST_F(POUTreeTest, ExternalBindingsExportTitlesEachSectionAndKeepsEmptyGroupLists) {
    // Records titles and progress sizes in one list, because the test is about their order
    // relative to each other. Two separate lists could not show that a title comes before its
    // size.
    struct Titles : pou_test::Lines {
        std::vector<std::string> events;  // binding titles and progress sizes, in order
        void OutputLine(const std::string& line, int kind) override {
            // Passes the line on, so the errors are still collected.
            Lines::OutputLine(line, kind);
            if (line.find("Binding") != std::string::npos) events.push_back(line);
        }
        void Progress(int message, int value) override {
            // Only the message that sets the number of steps is recorded; other progress messages
            // would fill the list with single steps.
            if (message == QUENXML_PROGRESS_SET) events.push_back("steps " + std::to_string(value));
        }
    } titles;
    MakeMotor();
    Sql("INSERT INTO Network (RefNet, Name) VALUES (50, 'BindNet')");
    Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Resource2', 2)");
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType) VALUES "
        "(900, 'In', 1, 1, 1, 3), (901, 'Out', 1, 1, 1, 3), (903, 'Out2', 1, 1, 1, 3)");
    // The only imported group belongs to resource 1, and so does the exported one below. Resource
    // 2 has variables of neither kind and no group.
    Sql("INSERT INTO ImportedBindingGroups (RefImportedBindingGroup, GroupId, ProjectRelPath, ResourceNumber, "
        "RefResource) VALUES (70, 4, 'Other', 3, 1)");
    Sql("INSERT INTO ImportedBindingVars (RefImportedBindingGroup, RefSymbolVarTo, DefaultValue, LastValue, SymbolFrom) "
        "VALUES (70, 900, '1', 1, 'Src')");
    Sql("INSERT INTO ExportedBindingGroups (RefExportedBindingGroup, GroupID, GroupComment, RefResource, RefNet) "
        "VALUES (80, 9, 'out', 1, 50)");
    // Two variables in one exported group, so the last section has a size that differs from the
    // other three.
    Sql("INSERT INTO ExportedBindingVars (RefExportedBindingGroup, RefSymbol) VALUES (80, 901), (80, 903)");
    const std::string exchange = env_.Path("exchange");
    fs::create_directories(exchange);
    // Both passes write into the same list of events. The order is checked after the first pass
    // only, while the second pass is there for its document.
    for (int32_t resource : {1, 2}) {
        Quenxml_CExternalBindingsTree doc(project_, exchange, "", &titles, source_.get(), nullptr, 0);
        ASSERT_EQ(doc.MakeFromDatabase(resource), 1);
        ASSERT_EQ(doc.SaveToXML(exchange + "/bindings" + std::to_string(resource) + ".xml"), 1);
        if (resource != 1) continue;
        // Groups come before variables, and imported before exported. Only the last size is 2,
        // from the variables Out and Out2.
        const std::vector<std::string> expected{
            "xml:Reading Imported Binding Groups data.;",    "steps 1",
            "xml:Reading Exported Binding Groups data.;",    "steps 1",
            "xml:Reading Imported Binding Variables data.;", "steps 1",
            "xml:Reading Exported Binding Variables data.;", "steps 2"};
        // Makes sure that the list is long enough, as the next line takes that many entries from
        // its start. Later events are not compared.
        ASSERT_GE(titles.events.size(), expected.size()) << testing::PrintToString(titles.events);
        EXPECT_EQ(std::vector<std::string>(titles.events.begin(), titles.events.begin() + expected.size()), expected);
    }
    const std::string other = plat::testsupport::TestEnv::ReadFile(exchange + "/bindings2.xml");
    // Resource 2 writes both lists of groups as empty elements but leaves out the element for the
    // variables altogether.
    EXPECT_NE(other.find("<importedGroups/>"), std::string::npos) << other;
    EXPECT_NE(other.find("<exportedGroups/>"), std::string::npos) << other;
    EXPECT_EQ(other.find("bindedVars"), std::string::npos) << other;
}

TEST_F(POUTreeTest, ExternalBindingsDocumentCarriesOnlyItsOwnResourcesBindings) {
    MakeMotor();
    Sql("INSERT INTO Network (RefNet, Name) VALUES (50, 'BindNet')");
    Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Resource2', 2)");
    // Theirs belongs to resource 2 and is bound both ways through that resource's own groups, 71
    // and 81. An export that did not filter by resource would bring it in.
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType) VALUES "
        "(900, 'In', 1, 1, 1, 3), (901, 'Out', 1, 1, 1, 3), (902, 'Theirs', 1, 2, 1, 3)");
    Sql("INSERT INTO ImportedBindingGroups (RefImportedBindingGroup, GroupId, ProjectRelPath, ResourceNumber, "
        "RefResource) VALUES (70, 4, 'Other', 3, 1), (71, 5, 'Other', 3, 2)");
    Sql("INSERT INTO ImportedBindingVars (RefImportedBindingGroup, RefSymbolVarTo, DefaultValue, LastValue, SymbolFrom) "
        "VALUES (70, 900, '1', 1, 'Src'), (71, 902, '2', 0, 'Src2')");
    Sql("INSERT INTO ExportedBindingGroups (RefExportedBindingGroup, GroupID, GroupComment, RefResource, RefNet) "
        "VALUES (80, 9, 'out', 1, 50), (81, 10, 'theirs', 2, 50)");
    Sql("INSERT INTO ExportedBindingVars (RefExportedBindingGroup, RefSymbol) VALUES (80, 901), (81, 902)");
    const std::string exchange = ExportBindings();
    const std::string text = plat::testsupport::TestEnv::ReadFile(exchange + "/bindings.xml");
    EXPECT_NE(text.find("name=\"In\""), std::string::npos) << text;
    EXPECT_NE(text.find("name=\"Out\""), std::string::npos) << text;
    // Resource 2's variable and groups are its own document's.
    EXPECT_EQ(text.find("Theirs"), std::string::npos) << text;
    // 5 is the identifier of group 71 of resource 2.
    EXPECT_EQ(text.find("groupID=\"5\""), std::string::npos) << text;

    MakeTarget();
    server_->GetDatabase()->Execute("INSERT INTO Network (RefNet, Name) VALUES (50, 'BindNet')");
    // The two halves of the union need the same number of columns, so the exported one is filled
    // up with three empty texts. That is where the "|||" at the end of its expected row comes
    // from.
    const auto bindings = [](dao::Database& db) {
        return pou_test::Rows(
            db,
            "SELECT 'imported', s.Name, g.GroupId, g.ProjectRelPath, g.ResourceNumber, v.DefaultValue, v.LastValue, "
            "v.SymbolFrom FROM ImportedBindingVars v JOIN ImportedBindingGroups g ON g.RefImportedBindingGroup = "
            "v.RefImportedBindingGroup JOIN Symbols s ON s.RefSymbols = v.RefSymbolVarTo WHERE g.RefResource = 1 "
            "UNION ALL SELECT 'exported', s.Name, g.GroupID, g.GroupComment, g.RefNet, '', '', '' FROM "
            "ExportedBindingVars v JOIN ExportedBindingGroups g ON g.RefExportedBindingGroup = "
            "v.RefExportedBindingGroup JOIN Symbols s ON s.RefSymbols = v.RefSymbol WHERE g.RefResource = 1");
    };
    {
        Quenxml_CExternalBindingsTree doc(target_, exchange, "", &lines_, server_.get(), nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange + "/bindings.xml"), 1);
        EXPECT_EQ(doc.WriteToDatabase(99), 0);  // no such resource
        EXPECT_EQ(doc.WriteToDatabase(1), 1) << testing::PrintToString(lines_.errors);
    }
    EXPECT_EQ(bindings(*server_->GetDatabase()),
              (std::vector<std::string>{"imported|In|4|Other|3|1|1|Src", "exported|Out|9|out|50|||"}));

    // A document whose variable is bound through a group this resource does
    // not have (only resource 2 of the project has it) is refused whole.
    std::string foreign = text;
    // Cuts out the whole list of imported groups, from its start tag to the end of its closing
    // tag. The variable In still says that it is bound through group 4, which the document no
    // longer brings.
    const size_t from = foreign.find("<importedGroups");
    const size_t to = foreign.find("</importedGroups>");
    // Both positions have to be valid before the erase, since its length is calculated from them.
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    foreign.erase(from, to + std::string("</importedGroups>").size() - from);
    pou_test::Write(exchange + "/foreign.xml", foreign);
    server_->GetDatabase()->Execute(
        "INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Resource2', 2)");
    // The group has the same identifier and path as the one cut out, but belongs to resource 2. A
    // search that looked through the project and not through the resource would find it and accept
    // the document.
    server_->GetDatabase()->Execute(
        "INSERT INTO ImportedBindingGroups (GroupId, ProjectRelPath, RefResource) VALUES (4, 'Other', 2)");
    // The import above has given resource 1 the binding and the group 4. They have to go,
    // otherwise the group would be found in the right resource.
    server_->GetDatabase()->Execute("DELETE FROM ImportedBindingVars");
    server_->GetDatabase()->Execute("DELETE FROM ImportedBindingGroups WHERE RefResource = 1");
    const std::string before = quenxml_test::Dump(target_ + "/PrjLibrary.mdb");
    lines_.errors.clear();
    {
        Quenxml_CExternalBindingsTree doc(target_, exchange, "", &lines_, server_.get(), nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange + "/foreign.xml"), 1);
        EXPECT_EQ(doc.WriteToDatabase(1), 0);
    }
    // Equal dumps show that the exported half of the document, which has its group, was not
    // written either.
    EXPECT_EQ(quenxml_test::Dump(target_ + "/PrjLibrary.mdb"), before);
    EXPECT_FALSE(lines_.errors.empty());
}

TEST_F(POUTreeTest, PropertiesAndDefinedWordsTravelInDocumentsOfTheirOwn) {
    // Resource 1 already has a row of properties in a new project, as other tests update it, so a
    // plain INSERT could fail or leave two.
    Sql("INSERT OR REPLACE INTO [Resource properties] (RefResource, CyTiming, TrigCycles) VALUES (1, 250, 1)");
    Sql("INSERT INTO Defines (Name, Define, SingleTextLine) VALUES ('LIMIT', '100', 'upper'), ('ON', 'TRUE', '')");
    const std::string exchange = env_.Path("exchange");
    fs::create_directories(exchange);
    {
        Quenxml_CResPropertiesTree properties(project_, exchange, "", &lines_, source_.get(), nullptr, 0);
        EXPECT_EQ(properties.MakeFromDatabase(1), 1);
        ASSERT_EQ(properties.SaveToXML(exchange + "/props.xml"), 1);
        Quenxml_CDefinedWordsTree words(project_, exchange, "", &lines_, source_.get(), nullptr, 0);
        EXPECT_EQ(words.MakeFromDatabase(), 1);
        ASSERT_EQ(words.SaveToXML(exchange + "/words.xml"), 1);
    }
    // The two kinds of documents are told apart by their namespaces, which is checked in the saved
    // texts.
    EXPECT_NE(plat::testsupport::TestEnv::ReadFile(exchange + "/props.xml").find("urn:resourceProperties"),
              std::string::npos);
    EXPECT_NE(plat::testsupport::TestEnv::ReadFile(exchange + "/words.xml").find("urn:projectDefinedWords"),
              std::string::npos);
    MakeTarget();
    // LIMIT is in the document with another value and must change; MINE is not in it and must
    // stay.
    server_->GetDatabase()->Execute("INSERT INTO Defines (Name, Define) VALUES ('LIMIT', '5'), ('MINE', '1')");
    const std::string before = quenxml_test::Dump(target_ + "/PrjLibrary.mdb");
    {
        Quenxml_CResPropertiesTree properties(target_, exchange, "", &lines_, server_.get(), nullptr, 1);
        ASSERT_EQ(properties.LoadFromXML(exchange + "/props.xml"), 1);
        // A resource that is not in the project: nothing is touched.
        EXPECT_EQ(properties.WriteToDatabase(99), 0);
        EXPECT_EQ(quenxml_test::Dump(target_ + "/PrjLibrary.mdb"), before);
        EXPECT_EQ(properties.WriteToDatabase(1), 1) << testing::PrintToString(lines_.errors);
        Quenxml_CDefinedWordsTree words(target_, exchange, "", &lines_, server_.get(), nullptr, 1);
        // Writing before a document is loaded succeeds and brings nothing. The same tree can then
        // load and write as usual.
        EXPECT_EQ(words.WriteToDatabase(), 1);  // nothing loaded
        ASSERT_EQ(words.LoadFromXML(exchange + "/words.xml"), 1);
        EXPECT_EQ(words.WriteToDatabase(), 1);
    }
    EXPECT_EQ(pou_test::Rows(*server_->GetDatabase(),
                             "SELECT CyTiming, TrigCycles FROM [Resource properties] WHERE RefResource = 1"),
              std::vector<std::string>{"250|1"});
    // A word of the same name is replaced; the project's other words stay.
    EXPECT_EQ(pou_test::Rows(*server_->GetDatabase(), "SELECT Name, Define, SingleTextLine FROM Defines ORDER BY Name"),
              (std::vector<std::string>{"LIMIT|100|upper", "MINE|1|", "ON|TRUE|"}));
}

TEST_F(POUTreeTest, BindingToAResourceImportedLaterIsWrittenAtTheEnd) {
    MakeMotor();
    Sql("INSERT INTO Network (RefNet, Name) VALUES (50, 'BindNet')");
    Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Resource2', 2)");
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType) VALUES "
        "(900, 'Cons', 1, 1, 1, 3), (901, 'Prod', 1, 2, 1, 3)");
    // The link runs from resource 2, which produces, to resource 1, which consumes. Resource 1 is
    // imported first, so the producer does not exist yet when the consumer's binding is read.
    Sql("INSERT INTO [Resource links] (RefResourceLink, RefStartResource, RefDesResource) VALUES (60, 2, 1)");
    // Order 2, last value 1 and default '4' are three different numbers, so exchanged columns
    // would be seen in the result.
    Sql("INSERT INTO [Exchange data] (RefSymbolSrc, RefSymbolDest, RefNet, RefResourceLink, [Order], LastValue, "
        "DefaultValue) VALUES (901, 900, 50, 60, 2, 1, '4')");
    Sql("INSERT INTO ImportedBindingGroups (GroupId, ProjectRelPath, ResourceNumber, RefResource) VALUES (4, 'Other', 3, 1)");
    const std::string exchange = env_.Path("exchange");
    pou_test::ExportConfig(project_, *source_, exchange, lines_);
    MakeTarget();
    server_->GetDatabase()->Execute("INSERT INTO Network (RefNet, Name) VALUES (50, 'BindNet')");
    Quenxml_CConfigTree doc(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), nullptr, 1);
    // One tree imports the configuration with both resources. This matters here, because a binding
    // that has to wait for a later resource must be remembered until that one is written.
    ASSERT_EQ(doc.LoadFromXML(exchange + "/Config1.xml"), 1);
    ASSERT_EQ(doc.WriteToDatabase(1, 1, 1, nullptr, 0), 1) << testing::PrintToString(lines_.errors);
    // Resource1 came first: its consumer waited for Resource2's producer.
    EXPECT_EQ(lines_.errors, std::vector<std::string>{});
    // The row reads from producer to consumer, followed by the network, the order and the two
    // values. A binding that was dropped gives no row, and one that was written by both resources
    // gives two.
    EXPECT_EQ(pou_test::Rows(*server_->GetDatabase(),
                             "SELECT rs.Name, ps.Name, rd.Name, cs.Name, d.RefNet, d.[Order], d.LastValue, d.DefaultValue "
                             "FROM [Exchange data] d JOIN [Resource links] l ON l.RefResourceLink = d.RefResourceLink "
                             "JOIN Resources rs ON rs.RefResource = l.RefStartResource JOIN Resources rd ON "
                             "rd.RefResource = l.RefDesResource JOIN Symbols ps ON ps.RefSymbols = d.RefSymbolSrc "
                             "JOIN Symbols cs ON cs.RefSymbols = d.RefSymbolDest"),
              std::vector<std::string>{"Resource2|Prod|Resource1|Cons|50|2|1|4"});
    // The group needs no other resource of the project and must not be lost while the binding
    // waits.
    EXPECT_EQ(pou_test::Rows(*server_->GetDatabase(),
                             "SELECT g.GroupId, g.ProjectRelPath, g.ResourceNumber, r.Name FROM ImportedBindingGroups g "
                             "JOIN Resources r ON r.RefResource = g.RefResource"),
              std::vector<std::string>{"4|Other|3|Resource1"});
}

TEST_F(POUTreeTest, ExportedBindingVariableCarriesItsNetworkParameterValues) {
    Sql("INSERT INTO Network (RefNet, Name) VALUES (50, 'BindNet')");
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType) VALUES "
        "(901, 'Out', 1, 1, 1, 3), (903, 'Plain', 1, 1, 1, 3)");
    Sql("INSERT INTO ExportedBindingGroups (RefExportedBindingGroup, GroupID, GroupComment, RefResource, RefNet) "
        "VALUES (80, 9, 'out', 1, 50)");
    // The rows get fixed numbers because the parameter values below refer to variable 85. Plain
    // (86) has no values and shows that a variable can go without them.
    Sql("INSERT INTO ExportedBindingVars (RefExportedBindingVar, RefExportedBindingGroup, RefSymbol) VALUES "
        "(85, 80, 901), (86, 80, 903)");
    // A parameter of the network, and one of a network that no longer exists.
    Sql("INSERT INTO VarNetPara (RefVarNetPara, Name, RefNet) VALUES (60, 'Period', 50), (61, 'Lost', 77)");
    // Both values belong to the variable Out, but the second one is for the parameter of network
    // 77, which does not exist, and so must not be exported.
    Sql("INSERT INTO [Instance of Exported VarNetPara] (RefExportedBindingVar, RefVarNetPara, Value) VALUES "
        "(85, 60, '100'), (85, 61, 'x')");
    const std::string exchange = ExportBindings();
    const std::string text = plat::testsupport::TestEnv::ReadFile(exchange + "/bindings.xml");
    EXPECT_NE(text.find("<varNetPara value=\"100\" varNetPara=\"Period\" networkName=\"BindNet\"/>"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Lost"), std::string::npos) << text;

    MakeTarget();
    server_->GetDatabase()->Execute("INSERT INTO Network (RefNet, Name) VALUES (50, 'BindNet')");
    // The parameter has to be defined in the target. The document names it together with its
    // network, and the value is stored under the definition found there.
    server_->GetDatabase()->Execute("INSERT INTO VarNetPara (RefVarNetPara, Name, RefNet) VALUES (60, 'Period', 50)");
    // Imported twice: the value is written once and kept up to date.
    for (int pass = 0; pass < 2; ++pass) {
        Quenxml_CExternalBindingsTree doc(target_, exchange, "", &lines_, server_.get(), nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange + "/bindings.xml"), 1);
        EXPECT_EQ(doc.WriteToDatabase(1), 1) << testing::PrintToString(lines_.errors);
    }
    // A second import that inserted again would give this row twice.
    EXPECT_EQ(pou_test::Rows(*server_->GetDatabase(),
                             "SELECT s.Name, p.Name, i.Value FROM [Instance of Exported VarNetPara] i JOIN "
                             "ExportedBindingVars v ON v.RefExportedBindingVar = i.RefExportedBindingVar JOIN Symbols s "
                             "ON s.RefSymbols = v.RefSymbol JOIN VarNetPara p ON p.RefVarNetPara = i.RefVarNetPara"),
              std::vector<std::string>{"Out|Period|100"});
}

namespace pou_test {
// A network kind "Ethernet" with its connection parameter "IP".
void MakeNetworkKind(dao::Database& db) {
    // Source and target get the same definitions. They have to be there before an import, because
    // a network that a document names and the project lacks is reported and left out.
    db.Execute("INSERT INTO Network (RefNet, Name) VALUES (50, 'Ethernet')");
    db.Execute("INSERT INTO ConnectPara (RefConnectPara, Name, RefNet) VALUES (55, 'IP', 50)");
}
// The connections of the project's configurations and the network data
// servers of the alarm product, by names.
std::vector<std::string> NetworkRows(dao::Database& db) {
    // The parameter is joined loosely, so a value whose definition is missing still shows, with an
    // empty name. A connection without any value gives no row. Connections come first in the list,
    // then the data servers, each sorted by configuration.
    auto rows = Rows(db, "SELECT 'connection', c.Name, n.Name, p.Name, i.Value, i.[Order] FROM Connections k "
                         "JOIN Configurations c ON c.RefConfiguration = k.RefConfiguration JOIN [Zam Network] z ON "
                         "z.RefZamNetwork = k.RefZamNetwork JOIN Network n ON n.RefNet = z.RefNet JOIN "
                         "[Instance of ConnectPara] i ON i.RefConnection = k.RefConnection LEFT JOIN ConnectPara p ON "
                         "p.RefConnectPara = i.RefConnectPara ORDER BY c.Name");
    for (const std::string& row :
         Rows(db, "SELECT 'data server', c.Name, r.Name, n.Name FROM SarnelNetworkDataServer s JOIN Configurations c "
                  "ON c.RefConfiguration = s.RefConfiguration JOIN Configurations r ON r.RefConfiguration = "
                  "s.RefConfRemote JOIN [Zam Network] z ON z.RefZamNetwork = s.RefZamNetwork JOIN Network n ON "
                  "n.RefNet = z.RefNet ORDER BY c.Name"))
        rows.push_back(row);
    return rows;
}
}  // namespace pou_test

TEST_F(POUTreeTest, ConnectionsAndNetworkDataServersTravelWithTheProject) {
    pou_test::MakeNetworkKind(*source_->GetDatabase());
    // The second configuration exists only to be the remote end of the data server.
    Sql("INSERT INTO Configurations (RefConfiguration, Name, RefProject, RefTarget) VALUES (2, 'Config2', 1, 1)");
    fs::create_directories(project_ + "/Config2");
    // Network 5 of the project is of the kind 50. The connection refers to the project's network,
    // and the documents name the kind.
    Sql("INSERT INTO [Zam Network] (RefZamNetwork, RefNet) VALUES (5, 50)");
    Sql("INSERT INTO Connections (RefConnection, RefZamNetwork, RefConfiguration) VALUES (6, 5, 1)");
    Sql("INSERT INTO [Instance of ConnectPara] (RefConnection, RefConnectPara, Value, [Order]) VALUES "
        "(6, 55, '10.0.0.7', 0)");
    // Configuration 1 serves its data to configuration 2, which the
    // project import writes after it.
    Sql("INSERT INTO SarnelNetworkDataServer (RefConfiguration, RefConfRemote, RefZamNetwork) VALUES (1, 2, 5)");
    const std::vector<std::string> expected{"connection|Config1|Ethernet|IP|10.0.0.7|0",
                                            "data server|Config1|Config2|Ethernet"};
    // Proves that the rows above were accepted before they are used as the expected result of the
    // import.
    ASSERT_EQ(pou_test::NetworkRows(*source_->GetDatabase()), expected);
    const std::string first = env_.Path("first");
    pou_test::ExportProject(project_, *source_, first, lines_);
    const std::string config = plat::testsupport::TestEnv::ReadFile(first + "/Config1.xml");
    // The parameter's name stands in the attribute nbMaxExtend, and the import reads it from
    // there.
    EXPECT_NE(config.find("<parameter value=\"10.0.0.7\" order=\"0\" nbMaxExtend=\"IP\"/>"), std::string::npos)
        << config;
    EXPECT_NE(config.find("remoteConfig=\"Config2\" networkName=\"Ethernet\""), std::string::npos) << config;

    MakeTarget();
    pou_test::MakeNetworkKind(*server_->GetDatabase());
    {
        Quenxml_CProjectTree doc(target_, first, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1);
        ASSERT_EQ(doc.LoadFromXML(first + "/Project.xml"), 1);
        ASSERT_EQ(doc.WriteToDatabase(1, 1, nullptr, 0), 1) << testing::PrintToString(lines_.errors);
        // When Config1 was written its remote Config2 was not there yet, so the data server had to
        // wait. After the import none may still be waiting.
        EXPECT_EQ(doc.GetPendingNetworkDataServerCount(), 0u);
    }
    EXPECT_EQ(lines_.errors, std::vector<std::string>{});
    EXPECT_EQ(pou_test::NetworkRows(*server_->GetDatabase()), expected);

    // Imports on its own, under `name`, a copy of the configuration document
    // with `from` replaced by `to`; answers the error lines.
    const auto importCopy = [&](const std::string& name, const std::string& from, const std::string& to) {
        // Starts from the exported text each time, so the changes of one call do not reach the
        // next.
        std::string copy = config;
        // Replaces the first match only. For the network's name that is the one in the connection,
        // and the data server further down keeps the right name. `from` has to occur, or replace
        // throws.
        copy.replace(copy.find(from), from.size(), to);
        pou_test::Write(first + "/" + name + ".xml", copy);
        Quenxml_CConfigTree doc(target_, first, QUENXML_SCHEMA_DIR, &lines_, server_.get(), nullptr, 1);
        EXPECT_EQ(doc.LoadFromXML(first + "/" + name + ".xml"), 1);
        // Cleared after the load, so the answer holds only what the write reported.
        lines_.errors.clear();
        EXPECT_NE(doc.WriteToDatabase(0, 1, 0, name.c_str(), 0), 0);
        return lines_.errors;
    };
    // A connection to a network kind the project lacks is reported and
    // left out (the copy's data server, whose remote exists, is written).
    EXPECT_EQ(importCopy("Config9", "networkName=\"Ethernet\"", "networkName=\"Token\"").front(),
              "xml:Warning: Network 'Token' was not found in this project.;");
    // The data servers are the last rows and are sorted by configuration, so the one of Config9
    // belongs at the end. No connection row is added, since its network was not found.
    auto withCopy = expected;
    withCopy.push_back("data server|Config9|Config2|Ethernet");
    EXPECT_EQ(pou_test::NetworkRows(*server_->GetDatabase()), withCopy);

    // A data server that names a configuration the project lacks is said to
    // be left out.
    const std::string warning =
        "xml:Warning: Remote Configuration 'Config7' for Network DataServer 'Config8' could not be found in the "
        "current project.;";
    // The opposite case: the network is right and the remote configuration is missing. The line
    // must come exactly once, though other errors may stand beside it.
    const auto errors = importCopy("Config8", "remoteConfig=\"Config2\"", "remoteConfig=\"Config7\"");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), warning), 1) << testing::PrintToString(errors);
    // One more row than before: the connection of Config8 was written, its data server was not.
    EXPECT_EQ(pou_test::NetworkRows(*server_->GetDatabase()).size(), withCopy.size() + 1);  // its connection only
}

// The project's workbench networks come with the configurations that connect
// to them: an import drops those that no configuration it keeps uses, and
// keeps the others with their connections.
TEST_F(POUTreeTest, ProjectImportDropsTheNetworksNoKeptConfigurationUses) {
    // The exported project has no connections. Its document therefore uses no network, whichever
    // way it is imported.
    const std::string first = env_.Path("first");
    pou_test::ExportProject(project_, *source_, first, lines_);
    // A case gives the second argument of WriteToDatabase and the networks expected afterwards,
    // each with its number of connections.
    struct Case {
        const char* what;
        int replace;
        std::vector<std::string> networks;  // workbench networks left: reference|connections
    };
    const Case cases[] = {
        // Configuration 1 is kept: its network stays, the unused one goes.
        {"keep", 0, {"8|1"}},
        // Configuration 1 is written anew from a document without
        // connections: no network is used any more.
        {"replace", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A project for each case, because the first import has already removed a network that the
        // second one needs.
        const std::string target = install_.MakeProject(std::string("Projects/N") + c.what);
        fs::create_directories(target + "/Config1/Resource1");
        auto server = Server(0);
        ASSERT_EQ(server->DsConnect(target, 1, 0, nullptr, nullptr, 0), 1);
        dao::Database& db = *server->GetDatabase();
        pou_test::MakeNetworkKind(db);
        // Both networks are of the same kind, and only 8 is connected. What is removed must
        // therefore depend on the connections and not on the kind.
        db.Execute("INSERT INTO [Zam Network] (RefZamNetwork, RefNet) VALUES (7, 50), (8, 50)");
        db.Execute("INSERT INTO Connections (RefConnection, RefZamNetwork, RefConfiguration) VALUES (9, 8, 1)");
        {
            Quenxml_CProjectTree doc(target, first, QUENXML_SCHEMA_DIR, &lines_, server.get(), 1);
            ASSERT_EQ(doc.LoadFromXML(first + "/Project.xml"), 1);
            ASSERT_EQ(doc.WriteToDatabase(1, c.replace, nullptr, 0), 1) << testing::PrintToString(lines_.errors);
        }
        // Counting the connections as well shows that network 8 was kept together with its
        // connection and not just as a bare row.
        EXPECT_EQ(pou_test::Rows(*server->GetDatabase(),
                                 "SELECT z.RefZamNetwork, (SELECT COUNT(*) FROM Connections k WHERE k.RefZamNetwork = "
                                 "z.RefZamNetwork) FROM [Zam Network] z ORDER BY z.RefZamNetwork"),
                  c.networks);
    }
}

// A configuration document that cannot be read brings nothing: an import
// that replaces the project fails and leaves the configuration the
// database has, rather than deleting it as one the document did not bring.
TEST_F(POUTreeTest, AReplacingImportWhoseConfigurationFileIsMissingKeepsTheConfiguration) {
    const std::string first = env_.Path("first");
    pou_test::ExportProject(project_, *source_, first, lines_);
    // The assertion fails if the file was not there to remove, so the test cannot pass by accident
    // after a change of the file name.
    ASSERT_TRUE(fs::remove(first + "/Config1.xml"));
    const std::string target = install_.MakeProject("Projects/Missing");
    fs::create_directories(target + "/Config1/Resource1");
    auto server = Server(0);
    ASSERT_EQ(server->DsConnect(target, 1, 0, nullptr, nullptr, 0), 1);
    const std::string configurations = "SELECT Name FROM Configurations ORDER BY Name";
    const auto before = pou_test::Rows(*server->GetDatabase(), configurations);
    // The configuration has to be in the project before the import, otherwise finding it
    // afterwards would say nothing.
    ASSERT_EQ(before, std::vector<std::string>{"Config1"});
    {
        Quenxml_CProjectTree doc(target, first, QUENXML_SCHEMA_DIR, &lines_, server.get(), 1);
        ASSERT_EQ(doc.LoadFromXML(first + "/Project.xml"), 1);
        // Project.xml itself loads; the missing document is noticed only when the configurations
        // are written.
        EXPECT_EQ(doc.WriteToDatabase(1, 1, nullptr, 0), 0);
    }
    // A failed import restores the database file: it is read anew.
    auto reread = Server(0);
    ASSERT_EQ(reread->DsConnect(target, 1, 0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(pou_test::Rows(*reread->GetDatabase(), configurations), before);
}

namespace pou_test {
// The bindings of the project and its binding error symbols, by the names
// of their resources and variables.
std::vector<std::string> BindingRows(dao::Database& db) {
    // Resources and variables are shown by name, so the rows can be compared before and after a
    // replacement that may give the variables new numbers. Inner joins drop a binding whose link,
    // resource or variable is gone.
    auto rows = Rows(db, "SELECT 'binding', rs.Name, s.Name, rd.Name, d.Name, e.RefNet, e.[Order], e.DefaultValue "
                         "FROM [Exchange data] e JOIN [Resource links] l ON l.RefResourceLink = e.RefResourceLink "
                         "JOIN Resources rs ON rs.RefResource = l.RefStartResource JOIN Resources rd ON "
                         "rd.RefResource = l.RefDesResource JOIN Symbols s ON s.RefSymbols = e.RefSymbolSrc JOIN "
                         "Symbols d ON d.RefSymbols = e.RefSymbolDest ORDER BY s.Name");
    // The error variable is listed with its own resource first and the producing resource after
    // it.
    for (const std::string& row :
         Rows(db, "SELECT 'error', s.Name, r.Name, p.Name FROM [Binding error symbols] b JOIN Symbols s ON "
                  "s.RefSymbols = b.RefSymbols JOIN Resources r ON r.RefResource = b.RefResource JOIN Resources p "
                  "ON p.RefResource = b.RefProdResource"))
        rows.push_back(row);
    return rows;
}
}  // namespace pou_test

TEST_F(POUTreeTest, BindingsFromAReplacedConfigurationSurviveWhenTheirConsumerStays) {
    // Resource 1 of configuration 1 produces for resources 2 and 3 of
    // another configuration, and for the error variable of resource 2.
    Sql("INSERT INTO Network (RefNet, Name) VALUES (50, 'BindNet')");
    Sql("INSERT INTO Configurations (RefConfiguration, Name, RefProject, RefTarget) VALUES (2, 'Other', 1, 1)");
    Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 2, 'Resource2', 2), "
        "(3, 2, 'Resource3', 3)");
    // G produces; C and D consume; E takes the error state. Only G lies in the configuration that
    // is replaced.
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefDirection) "
        "VALUES (900, 'G', 1, 1, 1, 3, 0), (901, 'C', 1, 2, 1, 3, 0), (902, 'E', 1, 2, 1, 3, 0), "
        "(903, 'D', 1, 3, 1, 3, 0)");
    // Two links start at resource 1: 40 leads to resource 2 and 41 to resource 3. The second goes
    // away with its consumer before the import.
    Sql("INSERT INTO [Resource links] (RefResourceLink, RefStartResource, RefDesResource, RefNet) VALUES "
        "(40, 1, 2, 50), (41, 1, 3, 50)");
    Sql("INSERT INTO [Exchange data] (RefSymbolSrc, RefSymbolDest, RefNet, RefResourceLink, [Order], DefaultValue) "
        "VALUES (900, 901, 50, 40, 1, '7'), (900, 903, 50, 41, 2, '')");
    Sql("INSERT INTO [Binding error symbols] (RefSymbols, RefResource, RefNet, RefProdResource) VALUES "
        "(902, 2, 50, 1)");
    const std::string exchange = env_.Path("exchange");
    // Exported while resource 3 still exists, so the document can mention a consumer that the
    // project no longer has when it is read back.
    pou_test::ExportConfig(project_, *source_, exchange, lines_);
    // The consumer resource 3 goes before the configuration is replaced.
    source_->DsDeleteResources(3, 0);
    fs::create_directories(project_ + "/Config1/Resource1");
    // What must remain is the binding from G to C with its order 1 and default '7', and the error
    // variable E. Nothing of D may return.
    const std::vector<std::string> kept{"binding|Resource1|G|Resource2|C|50|1|7", "error|E|Resource2|Resource1"};
    ASSERT_EQ(pou_test::BindingRows(*source_->GetDatabase()), kept);
    {
        Quenxml_CConfigTree doc(project_, exchange, QUENXML_SCHEMA_DIR, &lines_, source_.get(), nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange + "/Config1.xml"), 1);
        // The replacement removes the variable G and writes it anew, or keeps its row; in either
        // case the bindings of the other configuration have to lead to it afterwards.
        ASSERT_EQ(doc.WriteToDatabase(1, 1, 1, nullptr, 0), 1) << testing::PrintToString(lines_.errors);
    }
    // Each binding once: those the replace kept are not written twice.
    EXPECT_EQ(pou_test::BindingRows(*source_->GetDatabase()), kept);
    // A replace that drops the bindings of the configuration's resources
    // with its row: they come back from what was saved before it.
    Sql("CREATE TEMP TRIGGER DropBindingsOnReplace AFTER UPDATE ON Configurations BEGIN "
        "DELETE FROM [Exchange data]; DELETE FROM [Resource links]; DELETE FROM [Binding error symbols]; END");
    {
        // With the trigger in place, the update of the configuration's row empties the three
        // tables of bindings. The rows compared below can therefore only be ones that were written
        // after it.
        Quenxml_CConfigTree doc(project_, exchange, QUENXML_SCHEMA_DIR, &lines_, source_.get(), nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange + "/Config1.xml"), 1);
        ASSERT_EQ(doc.WriteToDatabase(1, 1, 1, nullptr, 0), 1) << testing::PrintToString(lines_.errors);
    }
    // Dropped before the comparison, so that no later update of a configuration empties the tables
    // again.
    Sql("DROP TRIGGER DropBindingsOnReplace");
    EXPECT_EQ(pou_test::BindingRows(*source_->GetDatabase()), kept);
}

namespace pou_test {
// The columns that a project file from before them lacks; the test drops each one. The list has to
// stay in step with the SELECT that reads them back.
const char* const kAlarmColumns[] = {"AEServerName",  "AEServerNameSecondary", "IsBuildDone", "SystemEventsZone",
                                     "SecondaryMode", "SecondaryIsEnable",     "GUID"};
// Sets the alarm product's columns of the project row to the values given.
void SetAlarmColumns(dao::Database& db, const std::string& values) { db.Execute("UPDATE Project SET " + values); }
}  // namespace pou_test

TEST_F(POUTreeTest, AlarmSettingsOfTheProjectRowTravelWithTheProject) {
    // A project file made before the columns existed exports none of them.
    {
        // The columns are dropped in the file before a server connects to it. The export must look
        // at what the table has and cannot rely on the names being there.
        const std::string older = install_.MakeProject("Projects/Older");
        for (const char* column : pou_test::kAlarmColumns)
            ruk_test::ServerTestInstall::Execute(older + "/PrjLibrary.mdb",
                                                 std::string("ALTER TABLE Project DROP COLUMN ") + column);
        auto server = Server(0);
        ASSERT_EQ(server->DsConnect(older, 1, 0, nullptr, nullptr, 0), 1);
        const std::string plain = env_.Path("plain");
        pou_test::ExportProject(older, *server, plain, lines_);
        EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(plain + "/Project.xml").find("aeServerName"),
                  std::string::npos);
    }
    // A new project has them.
    pou_test::SetAlarmColumns(*source_->GetDatabase(),
                              "AEServerName = 'AE1', AEServerNameSecondary = 'AE2', IsBuildDone = 1, "
                              "SystemEventsZone = 'Zone', SecondaryMode = 3, SecondaryIsEnable = 1, GUID = '{42}'");
    const std::string first = env_.Path("first");
    pou_test::ExportProject(project_, *source_, first, lines_);
    const std::string text = plat::testsupport::TestEnv::ReadFile(first + "/Project.xml");
    // The seven attributes are expected side by side in this order, so a missing or moved one
    // fails the check.
    EXPECT_NE(text.find("aeServerName=\"AE1\" aeServerNameSecondary=\"AE2\" isBuildDone=\"1\" systemEventsZone=\"Zone\" "
                        "secondaryMode=\"3\" secondaryIsEnable=\"1\" guid=\"{42}\""),
              std::string::npos)
        << text;
    const char* const columns =
        "SELECT AEServerName, AEServerNameSecondary, IsBuildDone, SystemEventsZone, SecondaryMode, SecondaryIsEnable, "
        "GUID FROM Project";
    MakeTarget();
    // The target gets a server name of its own, so the first import is seen to replace it.
    pou_test::SetAlarmColumns(*server_->GetDatabase(), "AEServerName = 'Mine'");
    // Puts the given text in place of Project.xml; the other documents of the folder stay as
    // exported and are imported along with it. An ASSERT in the lambda ends only the lambda, and
    // the rows checked after the call show such a failure too.
    const auto import = [&](const std::string& document) {
        pou_test::Write(first + "/Project.xml", document);
        Quenxml_CProjectTree doc(target_, first, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1);
        ASSERT_EQ(doc.LoadFromXML(first + "/Project.xml"), 1);
        ASSERT_EQ(doc.WriteToDatabase(1, 1, nullptr, 0), 1) << testing::PrintToString(lines_.errors);
    };
    import(text);
    EXPECT_EQ(pou_test::Rows(*server_->GetDatabase(), columns), std::vector<std::string>{"AE1|AE2|1|Zone|3|1|{42}"});
    // A document without a server name keeps the project's.
    server_->GetDatabase()->Execute("UPDATE Project SET AEServerName = 'Mine'");
    std::string unnamed = text;
    // The erased text is 19 characters long, including the blank after it. The search cannot hit
    // aeServerNameSecondary, since there no equals sign follows the shorter name.
    unnamed.erase(unnamed.find("aeServerName=\"AE1\" "), 19);
    import(unnamed);
    // Only the name of the first server is kept from the project; the other six columns come from
    // the document.
    EXPECT_EQ(pou_test::Rows(*server_->GetDatabase(), columns), std::vector<std::string>{"Mine|AE2|1|Zone|3|1|{42}"});
}

TEST_F(POUTreeTest, DisplayProjectFilesTravelWithTheProjectExportAndImport) {
    // A project without configurations (whose dependent files would need
    // the target definition tool) and with a display project.
    source_->DsDeleteConfiguration(1, 0);
    // The display project lies outside the source project, in a folder called P below velscope.
    // The last two parts of this path appear again in the names of the exported files.
    const std::string display = env_.Path("hmi") + "/velscope/P";
    pou_test::Write(display + "/main.had", "had");
    pou_test::Write(display + "/S/F.gif", "gif");
    const std::string first = env_.Path("first");
    fs::create_directories(first);
    // Sets a path for the whole class and not for one tree. It has to be set before the project
    // tree is filled, and CleanPath afterwards keeps it from reaching the import or another test.
    Quenxml_VelscopeDependencies::InitExportPath(display, first, "");
    {
        Quenxml_CProjectTree doc(project_, first, QUENXML_SCHEMA_DIR, &lines_, source_.get(), 0);
        // The third argument is 1 here, where the project exports without display files pass 0.
        ASSERT_EQ(doc.MakeFromDatabase(1, 1, 1), 1) << testing::PrintToString(lines_.errors);
        ASSERT_EQ(doc.SaveToXML(first + "/Project.xml"), 1);
    }
    Quenxml_VelscopeDependencies::CleanPath();
    // The folders become part of the file name: velscope/P/S/F.gif turns into
    // "velscope.P.S.F.gif", beside the project's documents.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(first + "/velscope.P.S.F.gif"), "gif");
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(first + "/velscope.P.main.had"), "had");

    MakeTarget();
    // The import needs the target project, the folder of documents and the server. As on the
    // export, the paths are set before the tree writes and cleared after it.
    Quenxml_VelscopeDependencies::InitImportPath(target_, first, server_.get());
    {
        Quenxml_CProjectTree doc(target_, first, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1);
        ASSERT_EQ(doc.LoadFromXML(first + "/Project.xml"), 1);
        ASSERT_EQ(doc.WriteToDatabase(1, 1, nullptr, 0), 1) << testing::PrintToString(lines_.errors);
    }
    Quenxml_VelscopeDependencies::CleanPath();
    // The dots that stood for folders are turned back into them, and the dot before the file's
    // extension stays.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/velscope/P/S/F.gif"), "gif");
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target_ + "/velscope/P/main.had"), "had");
}

TEST_F(POUTreeTest, ProjectConfigurationAndResourceDocumentsAreCheckedAgainstTheirSchemas) {
    // Each document that breaks its schema on line 2 (the document element
    // follows the declaration) is refused with the line and the reason.
    MakeTarget();
    const std::string exchange = env_.Path("exchange");
    const std::string file = exchange + "/doc.xml";
    // Holds whichever of the three kinds of tree the case needs through their common base class.
    std::unique_ptr<Quenxml_CWBTree> doc;
    // Takes over the tree that the caller has just created, deletes the one before, and loads the
    // file with it.
    const auto load = [&](Quenxml_CWBTree* document) {
        doc.reset(document);
        return doc->LoadFromXML(file);
    };
    // `kind` chooses the tree: 0 for a project, 1 for a configuration, 2 for a resource. `reason`
    // is a word that the message has to contain, the name of the attribute or element at fault.
    // The cases cover a wrong type, a wrong order, a missing and an unknown attribute, and a value
    // out of range.
    const struct {
        const char* what;
        int kind;
        std::string text;
        const char* reason;
    } cases[] = {
        {"a resource whose device has a word for its index", 2,
         "<vmo:resource xmlns:vmo=\"urn:resource\" name=\"R\"><devices><device index=\"two\"/></devices>"
         "</vmo:resource>",
         "index"},
        {"a resource whose sections are out of order", 2,
         "<vmo:resource xmlns:vmo=\"urn:resource\" name=\"R\"><libraries/><globalVars/></vmo:resource>",
         "globalVars"},
        {"a configuration whose resource has no name", 1,
         "<vmo:configuration xmlns:vmo=\"urn:configuration\" name=\"C\"><resource comment=\"x\"/>"
         "</vmo:configuration>",
         "name"},
        {"a configuration whose I/O point has an unknown attribute", 1,
         "<vmo:configuration xmlns:vmo=\"urn:configuration\" name=\"C\"><sarnelIOManagers><sarnelIOManager>"
         "<sarnelDrivers><sarnelDriver><sarnelFieldEquipments><sarnelFieldEquipment><sarnelDevices><sarnelDevice>"
         "<sarnelIOs><sarnelIO colour=\"red\"/></sarnelIOs></sarnelDevice></sarnelDevices></sarnelFieldEquipment>"
         "</sarnelFieldEquipments></sarnelDriver></sarnelDrivers></sarnelIOManager></sarnelIOManagers>"
         "</vmo:configuration>",
         "colour"},
        {"a project whose flag is 2", 0,
         "<vmo:project xmlns:vmo=\"urn:project\" readOnly=\"2\"/>", "readOnly"},
    };
    for (const auto& c : cases) {
        Write(file, "<?xml version=\"1.0\"?>\n" + c.text + "\n");
        lines_.errors.clear();
        int loaded = 0;
        if (c.kind == 0)
            loaded = load(new Quenxml_CProjectTree(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1));
        else if (c.kind == 1)
            loaded = load(new Quenxml_CConfigTree(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), nullptr, 1));
        else
            loaded = load(
                new Quenxml_CResourceTree(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1, nullptr, 1));
        EXPECT_EQ(loaded, 0) << c.what;
        // One line for each document: the load has to stop at the schema and must not add
        // follow-up errors.
        ASSERT_EQ(lines_.errors.size(), 1u) << c.what << testing::PrintToString(lines_.errors);
        EXPECT_EQ(lines_.errors[0].rfind("xml:Error: The file " + file + " does not match its schema: line 2: ", 0), 0u)
            << lines_.errors[0];
        EXPECT_NE(lines_.errors[0].find(c.reason), std::string::npos) << lines_.errors[0];
        doc.reset();
    }
}

namespace pou_test {
// The parameter definitions of a network kind "Ethernet" and of the
// simulator target.
void MakeParameterDefinitions(dao::Database& db, bool withResNet) {
    // `withResNet` is false for a target that must not know the parameter 'Port'. The parameter
    // 'Stack' is tied to target 1, which the exported document calls SIMULATOR.
    MakeNetworkKind(db);
    if (withResNet) db.Execute("INSERT INTO ResNetPara (RefResNetPara, Name, RefNet) VALUES (56, 'Port', 50)");
    db.Execute("INSERT INTO ResPara (RefPara, Name, RefTarget) VALUES (57, 'Stack', 1)");
}
// The parameter values of resource 1, by names.
std::vector<std::string> ParameterRows(dao::Database& db) {
    // The tag in front tells the three kinds of values apart. The inner joins show only values
    // whose definition exists in this project.
    return Rows(db, "SELECT 'connect', p.Name, i.Value FROM [Instance of ConnectPara for a resource] i JOIN "
                    "ConnectPara p ON p.RefConnectPara = i.RefConnectPara WHERE i.RefResource = 1 UNION ALL "
                    "SELECT 'network', p.Name, i.Value FROM [Instance of ResNetPara] i JOIN ResNetPara p ON "
                    "p.RefResNetPara = i.RefResNetPara WHERE i.RefResource = 1 UNION ALL "
                    "SELECT 'target', p.Name, i.Value FROM [Instance of ResPara] i JOIN ResPara p ON "
                    "p.RefPara = i.RefPara WHERE i.RefResource = 1");
}
}  // namespace pou_test

TEST_F(POUTreeTest, ResourceParameterValuesTravelByTheirNames) {
    pou_test::MakeParameterDefinitions(*source_->GetDatabase(), true);
    // Each kind of value gets a different text, so a value stored under the wrong kind would be
    // seen.
    Sql("INSERT INTO [Instance of ConnectPara for a resource] (RefResource, RefConnectPara, Value) VALUES (1, 55, "
        "'10.0.0.9')");
    Sql("INSERT INTO [Instance of ResNetPara] (RefResource, RefResNetPara, Value) VALUES (1, 56, '502')");
    Sql("INSERT INTO [Instance of ResPara] (RefResource, RefPara, Value) VALUES (1, 57, '4096')");
    const std::vector<std::string> expected{"connect|IP|10.0.0.9", "network|Port|502", "target|Stack|4096"};
    ASSERT_EQ(pou_test::ParameterRows(*source_->GetDatabase()), expected);
    const std::string exchange = env_.Path("exchange");
    ASSERT_NO_FATAL_FAILURE(ExportResource1(exchange));
    const std::string text = plat::testsupport::TestEnv::ReadFile(exchange + "/Config1.Resource1.xml");
    // The value is written with the names of its parameter and its target and without their
    // numbers, which may differ in another project.
    EXPECT_NE(text.find("<resPara name=\"Stack\" targetName=\"SIMULATOR\" value=\"4096\"/>"), std::string::npos)
        << text;
    // The target project lacks the network parameter: it is reported and
    // skipped; imported twice, each value is there once.
    MakeTarget();
    pou_test::MakeParameterDefinitions(*server_->GetDatabase(), false);
    // The second pass replaces the resource that the first one wrote. The answer is 1 both times,
    // as the resource keeps its number.
    for (int pass = 0; pass < 2; ++pass) {
        lines_.errors.clear();
        Quenxml_CResourceTree doc(target_, exchange, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1, nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange + "/Config1.Resource1.xml"), 1);
        ASSERT_EQ(doc.WriteToDatabase(1, 1, 1, nullptr, nullptr, 0), 1) << testing::PrintToString(lines_.errors);
        // Exactly this one line is allowed in each pass: the missing parameter is not an error
        // that stops the import, and nothing else may be reported.
        EXPECT_EQ(lines_.errors, std::vector<std::string>{"xml:Warning: Network Parameter 'Port' was not found in "
                                                          "project. Skipped this Network Parameter instance "
                                                          "creation.;"});
    }
    EXPECT_EQ(pou_test::ParameterRows(*server_->GetDatabase()),
              (std::vector<std::string>{"connect|IP|10.0.0.9", "target|Stack|4096"}));
}

namespace pou_test {
// Answers the number question with the numbers given, in turn (none left:
// no answer), and counts the cleanings of the build files.
struct Numbers : Lines {
    // Taken from the front, one for each question, so {2, 7} first offers 2 and then 7.
    std::vector<int32_t> answers;
    // A question is noted before the answers are looked at, so it is recorded even when none is
    // left.
    std::vector<std::string> asked;
    std::vector<std::string> lines;  // every line, errors too
    int cleaned = 0;
    // Notes the line and then lets the base class pick out the errors, so that both lists are
    // filled.
    void OutputLine(const std::string& line, int kind) override {
        lines.push_back(line);
        Lines::OutputLine(line, kind);
    }
    int AskNumber(const std::string& message, int32_t& number) override {
        asked.push_back(message);
        // Returning 0 tells the caller that the user gave no number; `number` is left as it was.
        if (answers.empty()) return 0;
        number = answers.front();
        answers.erase(answers.begin());
        return 1;
    }
    void CleanProjectFiles() override { ++cleaned; }
};
}  // namespace pou_test

TEST_F(POUTreeTest, ReplacingResourceGetsAFreeNumberItsTypeCodeAndCleansWhenItsVariableSizeChanges) {
    // Target 1 allows two type codes and the resource has the first. A replacement that simply
    // took any code of the target could pick the wrong one.
    Sql("INSERT INTO Code (RefTypeCode, Name) VALUES (3, 'C'), (4, 'Other')");
    Sql("INSERT INTO [Code for target] (RefTarget, RefTypeCode) VALUES (1, 3), (1, 4)");
    Sql("INSERT INTO [Code for resource] (RefResource, RefTypeCode) VALUES (1, 3)");
    Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Resource2', 2)");
    // The size that the project has before the import. The document will say 2048, and this
    // difference is what makes a cleaning of the build files necessary.
    Sql("UPDATE [Resource properties] SET OnLineMemoryVariable = 4096 WHERE RefResource = 1");
    fs::create_directories(project_ + "/Config1/Resource1");
    const std::string exchange = env_.Path("exchange");
    ASSERT_NO_FATAL_FAILURE(ExportResource1(exchange));
    std::string text = plat::testsupport::TestEnv::ReadFile(exchange + "/Config1.Resource1.xml");
    EXPECT_NE(text.find("code=\"C\""), std::string::npos) << text;
    // The document asks for number 2, which resource 2 has, and for another
    // user variable size.
    text.replace(text.find("resourceNb=\"1\""), 14, "resourceNb=\"2\"");
    // The replaced text is 27 characters long, from the attribute's name to its closing quote. The
    // same way of editing gave the document the number 2 just before.
    text.replace(text.find("onlineMemoryVariable=\"4096\""), 27, "onlineMemoryVariable=\"2048\"");
    Write(exchange + "/Config1.Resource1.xml", text);
    // The code has to be written again from the document's code="C", since the project has no row
    // for it any more.
    Sql("DELETE FROM [Code for resource]");
    const std::string asked =
        "The resource number '2' is already used please enter a new number for resource \"Resource1\".";
    // Takes the output as a parameter, because each run needs its own set of answers and its own
    // record of what was asked.
    const auto replace = [&](pou_test::Numbers& output) {
        Quenxml_CResourceTree doc(project_, exchange, QUENXML_SCHEMA_DIR, &output, source_.get(), 1, nullptr, 1);
        EXPECT_EQ(doc.LoadFromXML(exchange + "/Config1.Resource1.xml"), 1);
        return doc.WriteToDatabase(1, 1, 1, nullptr, nullptr, 0);
    };
    {
        // Without an answer the import stops and the project is as it was.
        const std::string before = quenxml_test::Dump(project_ + "/PrjLibrary.mdb");
        // No answers are given, so the first question is also the last.
        pou_test::Numbers output;
        EXPECT_EQ(replace(output), 0);
        EXPECT_EQ(output.asked, std::vector<std::string>{asked});
        EXPECT_EQ(quenxml_test::Dump(project_ + "/PrjLibrary.mdb"), before);
    }
    // (A restored project is disconnected.)
    source_ = ConnectedServer();
    {
        // A number that is taken too is asked again; 7 is free.
        pou_test::Numbers output;
        // 2 is the number that is taken already, so the question comes a second time with the same
        // text, and then 7 is accepted.
        output.answers = {2, 7};
        EXPECT_EQ(replace(output), 1) << testing::PrintToString(output.errors);
        EXPECT_EQ(output.asked, (std::vector<std::string>{asked, asked}));
        // Cleaned once, for the change of the variable size from 4096 to 2048.
        EXPECT_EQ(output.cleaned, 1);
    }
    EXPECT_EQ(pou_test::Rows(*source_->GetDatabase(), "SELECT ResourceNb FROM Resources WHERE RefResource = 1"),
              std::vector<std::string>{"7"});
    // Code 3 and not 4: the code was found by the name "C" in the document.
    EXPECT_EQ(pou_test::Rows(*source_->GetDatabase(), "SELECT RefResource, RefTypeCode FROM [Code for resource]"),
              std::vector<std::string>{"1|3"});
    // A new resource whose number (2) another resource has takes the
    // smallest free one without a question, and the output says so.
    {
        pou_test::Numbers output;
        Quenxml_CResourceTree doc(project_, exchange, QUENXML_SCHEMA_DIR, &output, source_.get(), 1, nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange + "/Config1.Resource1.xml"), 1);
        // With 0 as the first argument the resource is added under the name Resource3. Nobody has
        // to be asked here, as no number of an existing resource is given up.
        EXPECT_NE(doc.WriteToDatabase(0, 1, 1, "Resource3", nullptr, 0), 0);
        EXPECT_TRUE(output.asked.empty());
        EXPECT_NE(std::find(output.lines.begin(), output.lines.end(),
                            "xml:The resource number '2' is already used: resource \"Resource3\" "
                            "gets the number '1'.;"),
                  output.lines.end())
            << testing::PrintToString(output.lines);
    }
    // Numbers 7 and 2 were taken by the two resources, so 1 is the smallest free one.
    EXPECT_EQ(pou_test::Rows(*source_->GetDatabase(),
                             "SELECT Name, ResourceNb FROM Resources ORDER BY Name"),
              (std::vector<std::string>{"Resource1|7", "Resource2|2", "Resource3|1"}));
}

namespace pou_test {
// Adds `count` function blocks Fb1.. (references 1001..) with the local
// variables A and B and a source each to resource 1 of `project`.
void AddBlocks(dao::Database& db, const std::string& project, int count) {
    // The recursive query counts from 1 to `count` and makes one POU for each number, so even
    // 1,000 blocks take a single statement.
    const std::string size = std::to_string(count);
    db.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + size +
               ") INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, Comment, "
               "RefLanguage, RefLocalization, [Order], GenerateDebugInfo) SELECT 1000 + i, 'Fb' || i, 1, 3, "
               "'', '', 2, 4, i, 0 FROM n");
    // Picks up each POU above 1000. The function should therefore be called once for a project,
    // and no other POU should have such a number.
    db.Execute("INSERT INTO [Function blocks] (RefPOUs, IdentifierNb, Help, Keyword, InitInstance, RefFather, "
               "[Order], SFCFactor, SymbMonExtraBytes) SELECT RefPOUs, 0, '', '', 0, 0, 0, 16, 64 FROM POUs "
               "WHERE RefPOUs > 1000");
    // Crossing the blocks with the two names gives each block an A of order 1 and a B of order 2,
    // so 2 * `count` variables in all.
    db.Execute("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, SingleTextLine, RefDefType, "
               "RefDirection, InitialValue, [Order], HasDimension, IsRetain, Alias) SELECT v.Name, 1, p.RefPOUs, "
               "2, '', 3, 3, '', v.[Order], 0, 0, '' FROM POUs p, (SELECT 'A' AS Name, 1 AS [Order] UNION ALL "
               "SELECT 'B', 2) v WHERE p.RefPOUs > 1000");
    fs::create_directories(project + "/Config1/Resource1");
    // Each block needs its source file, or its import would fail.
    for (int i = 1; i <= count; ++i)
        Write(project + "/Config1/Resource1/Fb" + std::to_string(i) + ".stf", "A := B;\r\n");
}

// Imports the project exported into `folder` into `project`, replacing
// what it has.
void ImportProject(const std::string& project, Ruk_CDataServer& server, const std::string& folder, Lines& lines) {
    // `project` may be the project that was exported or another one; `server` has to be connected
    // to it.
    Quenxml_CProjectTree doc(project, folder, QUENXML_SCHEMA_DIR, &lines, &server, 1);
    ASSERT_EQ(doc.LoadFromXML(folder + "/Project.xml"), 1);
    ASSERT_EQ(doc.WriteToDatabase(1, 1, nullptr, 0), 1) << testing::PrintToString(lines.errors);
}
}  // namespace pou_test

TEST_F(POUTreeTest, POUsEmptiedForTheirReplacementLeaveTheLookUpsAsTheProjectIs) {
    // Blocks 1 to 20 are emptied in the loop; block 21 is kept for the case of a wired variable.
    pou_test::AddBlocks(*source_->GetDatabase(), project_, 21);
    // A global variable that is looked up after each step. It must still be found although
    // variables of POUs come and go.
    Sql("INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, SingleTextLine, "
        "RefDefType, RefDirection, InitialValue, [Order], HasDimension, IsRetain, Alias) "
        "VALUES (900, 'G', 1, 1, 1, '', 3, 3, '', 1, 0, 0, '')");
    // The last block's A is wired to an input.
    Sql("UPDATE Symbols SET Wiring = '%IX1.1' WHERE RefResourcePOU = 1021 AND Name = 'A'");
    const auto rows = [&](const std::string& sql) { return pou_test::Rows(*source_->GetDatabase(), sql); };
    // Asks the database directly, apart from the look-ups under test. 0 means that the variable is
    // missing or there more than once.
    const auto local = [&](int32_t pou, const char* name) {
        const auto found = rows("SELECT RefSymbols FROM Symbols WHERE RefScope = 2 AND RefResourcePOU = " +
                                std::to_string(pou) + " AND Name = '" + name + "'");
        return found.size() == 1 ? std::stoi(found[0]) : 0;
    };
    // No document is loaded: the tree is used only for emptying POUs and for its look-ups.
    Quenxml_CPOUTree doc(project_, env_.Path("exchange"), QUENXML_SCHEMA_DIR, "Config1", "Resource1", &lines_,
                         source_.get(), nullptr, 1);
    // As a resource import empties them.
    doc.SetNested(1);
    // Starts counting before the first look-up, so the one read that is allowed is counted too.
    quenxml_test::VariableListReads reads(source_->GetDatabase()->Handle());
    // Each POU is emptied as its replacement does, and looked up in with
    // the others: the POU and its variables keep their rows, so the
    // project's variables are read once in all.
    for (int i = 1; i <= 20; ++i) {
        const int32_t pou = 1000 + i;
        const std::string name = "Fb" + std::to_string(i);
        const int32_t a = local(pou, "A");
        ASSERT_NE(a, 0);
        // The first look-up of the loop causes the single read of the variables. Those after it
        // have to be answered from what was read then.
        EXPECT_EQ(doc.FindRefSymbol("A", 1, name), a);
        EXPECT_EQ(doc.DeleteDBData(pou, 1), 1);
        // The variable's row is still there under the same number after its POU was emptied, which
        // is why the list that was read stays true.
        EXPECT_EQ(local(pou, "A"), a);
        EXPECT_EQ(doc.FindRefSymbol("A", 1, name), a) << name;
        EXPECT_EQ(doc.GetSymbolName(a), "A") << name;
        EXPECT_EQ(doc.FindRefPOU(name, 1), pou);
        EXPECT_EQ(doc.FindRefSymbol("G", 1, ""), 900);
    }
    // A tree that threw its list away for each emptied POU would read it again in each round of
    // the loop.
    EXPECT_EQ(reads.count, 1);
    // A wired variable's channel goes to a new channel variable of the
    // resource, which the look-ups find.
    EXPECT_EQ(doc.DeleteDBData(1021, 1), 1);
    // The channel is found by its wiring among the variables of scope 1, since the name of the new
    // variable is not known in advance. The row holds the name and the number, parted at the
    // separator below.
    const auto channel = rows("SELECT Name, RefSymbols FROM Symbols WHERE RefScope = 1 AND Wiring = '%IX1.1'");
    ASSERT_EQ(channel.size(), 1u);
    const std::string channelName = channel[0].substr(0, channel[0].find('|'));
    EXPECT_EQ(doc.FindRefSymbol(channelName, 1, ""), std::stoi(channel[0].substr(channel[0].find('|') + 1)));
    // The wiring has moved and was not copied: A itself has none left, but the last line shows
    // that A can still be found.
    EXPECT_EQ(rows("SELECT Wiring FROM Symbols WHERE RefResourcePOU = 1021 AND Name = 'A'"),
              std::vector<std::string>{""});
    EXPECT_EQ(doc.FindRefSymbol("A", 1, "Fb21"), local(1021, "A"));
}

TEST_F(POUTreeTest, ProjectImportedOverItselfKeepsItsPOUsWithTheDocumentsVariablesOnce) {
    pou_test::AddBlocks(*source_->GetDatabase(), project_, 20);
    // Fb1 has a third variable when exported, which is gone before the
    // import.
    Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, SingleTextLine, RefDefType, "
        "RefDirection, InitialValue, [Order], HasDimension, IsRetain, Alias) "
        "VALUES ('C', 1, 1001, 2, '', 3, 3, '', 3, 0, 0, '')");
    const std::string folder = env_.Path("x");
    pou_test::ExportProject(project_, *source_, folder, lines_);
    // C is now only in the document. The import has to add it, while it keeps the rows of A and B.
    Sql("DELETE FROM Symbols WHERE Name = 'C'");
    pou_test::ImportProject(project_, *source_, folder, lines_);
    // The smallest and the largest number are the ones given by AddBlocks. POUs that were deleted
    // and inserted again would have new numbers.
    EXPECT_EQ(pou_test::Rows(*source_->GetDatabase(),
                             "SELECT COUNT(*), MIN(RefPOUs), MAX(RefPOUs) FROM POUs WHERE Name LIKE 'Fb%'"),
              std::vector<std::string>{"20|1001|1020"});
    EXPECT_EQ(pou_test::Rows(*source_->GetDatabase(),
                             "SELECT p.Name, group_concat(s.Name, '') FROM POUs p JOIN Symbols s ON s.RefScope = 2 "
                             "AND s.RefResourcePOU = p.RefPOUs WHERE p.RefPOUs IN (1001, 1020) GROUP BY p.RefPOUs "
                             "ORDER BY p.RefPOUs"),
              (std::vector<std::string>{"Fb1|ABC", "Fb20|AB"}));
    // 20 blocks with two variables make 40, and C of Fb1 is one more. Variables written beside the
    // ones already there would nearly double this.
    EXPECT_EQ(pou_test::Rows(*source_->GetDatabase(),
                             "SELECT COUNT(*) FROM Symbols WHERE RefScope = 2 AND RefResourcePOU > 1000"),
              std::vector<std::string>{"41"});
}

// Not run by default (a measurement, not a check): the time of a project
// export, of its import into a new project and of its import over itself
// (every POU replaced), for projects of 100 and of 1,000 function blocks
// with two variables and a source each. Run with
// --gtest_also_run_disabled_tests --gtest_filter=*GrowsWithThePOUs.
TEST_F(POUTreeTest, DISABLED_ProjectExportAndImportTimeGrowsWithThePOUs) {
    for (int count : {100, 1000}) {
        const std::string size = std::to_string(count);
        // Each size has its own source project, target project and exchange folder, so the
        // measurements do not touch each other.
        const std::string project = install_.MakeProject("Projects/S" + size);
        auto source = Server(0);
        ASSERT_EQ(source->DsConnect(project, 1, 0, nullptr, nullptr, 0), 1);
        pou_test::AddBlocks(*source->GetDatabase(), project, count);
        const std::string folder = env_.Path("x" + size);
        const auto start = std::chrono::steady_clock::now();
        pou_test::ExportProject(project, *source, folder, lines_);
        const auto exported = std::chrono::steady_clock::now();
        const std::string target = install_.MakeProject("Projects/T" + size);
        fs::create_directories(target + "/Config1/Resource1");
        auto server = Server(0);
        ASSERT_EQ(server->DsConnect(target, 1, 0, nullptr, nullptr, 0), 1);
        // Taken after the target project was created and connected, so its preparation is not
        // counted as import time.
        const auto before = std::chrono::steady_clock::now();
        pou_test::ImportProject(target, *server, folder, lines_);
        const auto imported = std::chrono::steady_clock::now();
        EXPECT_EQ(pou_test::Rows(*server->GetDatabase(), "SELECT COUNT(*) FROM POUs WHERE Name LIKE 'Fb%'"),
                  std::vector<std::string>{size});
        // Imports the documents into the project they came from, so each POU is replaced instead
        // of added.
        pou_test::ImportProject(project, *source, folder, lines_);
        // Measured from `imported`, so the counting query in between is part of this time as well.
        const auto replaced = std::chrono::steady_clock::now();
        EXPECT_EQ(pou_test::Rows(*source->GetDatabase(), "SELECT COUNT(*) FROM POUs WHERE Name LIKE 'Fb%'"),
                  std::vector<std::string>{size});
        const auto ms = [](auto from, auto to) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
        };
        // The casts fit the counts to the format, since the type behind a millisecond count
        // depends on the library.
        std::printf("%d POUs: export %lld ms, import %lld ms, replacing import %lld ms\n", count,
                    static_cast<long long>(ms(start, exported)), static_cast<long long>(ms(before, imported)),
                    static_cast<long long>(ms(imported, replaced)));
    }
}
