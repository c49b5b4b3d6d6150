// The consistency check before a build: on databases seeded with faults it
// answers the number of the first rule that fails, with that message's
// texts in order, and writes its begin and end lines to the trace.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/testsupport/LinearGrowth.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/trace/QzCTrace.h"

using plat::testsupport::TestEnv;
using ruk_test::ServerTestInstall;
using Texts = std::vector<std::string>;

namespace {

// A project from the template "prjmonoresource" (Config1 on target 1,
// Resource1 numbered 1), the trace going to a file of the test.
class Ruk_DsGlobalCheckTest : public ruk_test::ServerProjectTest {
public:
    // The trace is directed to the test's own file before any server exists, so that file holds
    // the complete output of the checks.
    void SetUp() override {
        trace_ = env_.Path("trace.txt");
        plat::trace::SetTraceFile(trace_);
    }
    // The server is destroyed first, so that it does not outlive the trace file it was set up
    // with.
    void TearDown() override {
        server_.reset();
        plat::trace::SetTraceFile("");
    }

    // The fixture keeps the server and hands out a reference. A second call replaces the server,
    // so a reference from an earlier call must not be used after it.
    Ruk_CDataServer& Connect() {
        server_ = ConnectedServer();
        return *server_;
    }
    // Writes straight into the project's database, past the server. The tests here seed before
    // they connect.
    void Seed(const std::string& sql) { ProjectSql(sql); }
    std::string Trace() const { return TestEnv::ReadFile(trace_); }

    std::string trace_;
    std::unique_ptr<Ruk_CDataServer> server_;
};

// One seeded database and what the check must say about it. The name becomes part of the test's
// name, so it may hold only characters GoogleTest accepts there and must be unique in its table.
// An answer of 0 goes with no texts.
struct SeededCase {
    const char* name;
    const char* sql;
    int32_t answer;
    Texts texts;
};

class Ruk_DsGlobalCheckSeededTest : public Ruk_DsGlobalCheckTest,
                                    public ::testing::WithParamInterface<SeededCase> {};

// The names differ only in case, and scope 1 makes both of them globals of resource 1. As a later
// fault this seed also serves to show that an earlier rule ends the check.
constexpr const char* kDuplicateGlobals =
    "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('Dup', 1, 1, 1), ('DUP', 1, 1, 1);";

// Some seeds hold two faults to fix the order of the rules: Loop contains itself and a
// configuration has no name, and 81 wins over 66. The order cases do the same within one rule:
// GIVEN has the smaller key 705 but order 2, so OFFERED with order 1 is reported. With the orders
// 'b' and NULL it is again OFFERED, since SQLite sorts NULL before text.
const SeededCase kSeededCases[] = {
    {"Consistent", "", 0, {}},
    // A structure that contains itself stops the chain before any name check.
    {"RecursiveStructureFirst",
     "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType) VALUES (600, 'Loop', 5);"
     "INSERT INTO Fields (RefDefType, Name, RefDefType1, \"Order\") VALUES (600, 'self', 600, 1);"
     "INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, '', 1);",
     81,
     {"Loop"}},
    {"DuplicatedField",
     "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType) VALUES (600, 'Pair', 5);"
     "INSERT INTO Fields (RefDefType, Name, RefDefType1, \"Order\") VALUES (600, 'a', 3, 1), (600, 'A', 3, 2);",
     54,
     {"A"}},
    {"TypeWithoutName", "INSERT INTO \"Definition type\" (Name, RefDataType, RefDefType1) VALUES ('', 1, 3);", 85, {}},
    {"ConfigurationWithoutName",
     "INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, '', 1);", 66, {}},
    {"DuplicatedConfiguration",
     "INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, 'CONFIG1', 1);",
     62,
     {"CONFIG1"}},
    {"DuplicatedDefinedWord", "INSERT INTO Defines (Name, Define) VALUES ('K', '1'), ('K', '2');", 70, {"K"}},
    // The first rule of the resource chain that fails wins over later ones.
    {"DuplicatedGlobalVariable", kDuplicateGlobals, 89, {"1", "Resource1", "Dup"}},
    {"UnwiredInput",
     "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType, RefDirection) VALUES ('In1', 1, 1, 1, 1);",
     105,
     {"Resource1", "1", "In1"}},
    {"FunctionWithoutResult",
     "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (700, 'F1', 1, 2, 1);"
     "INSERT INTO Functions (RefPOUs) VALUES (700);",
     97,
     {"1", "Resource1", "F1"}},
    // The POU checks read the key, name and kind of each POU of the resource.
    {"BlockParameterNamedLikeTheBlock",
     "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (701, 'Fb1', 1, 3, 1);"
     "INSERT INTO [Functions and FB Parameters] (RefPOUs, Name, RefDefType, RefParDirection) "
     "VALUES (701, 'FB1', 1, 1);",
     96,
     {"1", "Resource1", "Fb1"}},
    {"PouNamedLikeOneItsTargetOffers",
     "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (702, 'Offered', 0, 2, 1),"
     " (703, 'OFFERED', 1, 1, 1);"
     "INSERT INTO TargetPOUList (RefTarget, RefPOU) VALUES (1, 702);",
     55,
     {"1", "OFFERED"}},
    // The POUs are taken in their order, then by key; an order that is no
    // number sorts as the database sorts it.
    {"PouNamedLikeOneItsTargetOffersFirstInOrder",
     "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, \"Order\") VALUES "
     "(702, 'Offered', 0, 2, 1, 0), (704, 'Given', 0, 2, 1, 0), (705, 'GIVEN', 1, 1, 1, 2), (706, 'OFFERED', 1, 1, 1, 1);"
     "INSERT INTO TargetPOUList (RefTarget, RefPOU) VALUES (1, 702), (1, 704);",
     55,
     {"1", "OFFERED"}},
    {"POUOrderNotANumber",
     "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, \"Order\") VALUES "
     "(702, 'Offered', 0, 2, 1, 0), (704, 'Given', 0, 2, 1, 0), (705, 'GIVEN', 1, 1, 1, 'b'), (706, 'OFFERED', 1, 1, 1, NULL);"
     "INSERT INTO TargetPOUList (RefTarget, RefPOU) VALUES (1, 702), (1, 704);",
     55,
     {"1", "OFFERED"}},
};

// Every message of the resource chain, and the near misses that must pass:
// names compare without regard to case, locals count per POU, and each rule
// looks only at the rows it names. The project has two resources, so a rule
// that reads the rows of the wrong resource gives itself away.
constexpr const char* kSecondResource =
    "INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Resource2', 2);";
// A program (kind 1) of resource 1. Its key 710 is what the cases use as the owner of its locals.
constexpr const char* kProgram710 =
    "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (710, 'Main', 1, 1, 1);";
// A function block needs its row in Function blocks besides the one in POUs. The name Valve also
// serves the case in which a local of another POU is called valve.
constexpr const char* kBlock711 =
    "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (711, 'Valve', 1, 3, 1);"
    "INSERT INTO \"Function blocks\" (RefPOUs) VALUES (711);";
// The counterpart in resource 2, with key 720. Cases use it to place locals and parameters that
// must not count for resource 1.
constexpr const char* kProgramOfResource2 =
    "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (720, 'Other', 2, 1, 1);";

// The seeds are a list so that a case can put shared rows such as kProgram710 in front of its own.
// They run in the order given, one by one.
struct ResourceCase {
    const char* name;
    std::vector<std::string> sql;
    int32_t answer;
    Texts texts;
};

class Ruk_DsGlobalCheckResourceTest : public Ruk_DsGlobalCheckTest,
                                      public ::testing::WithParamInterface<ResourceCase> {};

// RefScope decides how RefResourcePOU is read: with scope 1 it is the key of a resource, with
// scope 2 the key of a POU. So ('B', 710, 2, ...) is a local of Main and counts for resource 1.
// Cases that expect 0 are near misses, for example '%MW9' in resource 1 and '%mw9' in resource 2.
// The missing wiring is the rule that collects: Out1 and Out2 give two groups of three texts in
// one answer.
const ResourceCase kResourceCases[] = {
    {"TwoResourcesConsistent", {kProgram710, kBlock711, kProgramOfResource2}, 0, {}},
    // User addresses.
    {"AddressOfTwoGlobals",
     {"INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType, UserAddress) VALUES "
      "('A', 1, 1, 1, '%mw7'), ('B', 1, 1, 1, '%MW7');"},
     92,
     {"1", "Resource1", "%mw7"}},
    {"AddressOfAGlobalAndALocal",
     {kProgram710,
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType, UserAddress) VALUES "
      "('A', 1, 1, 1, '%MW8'), ('B', 710, 2, 1, '%MW8');"},
     92,
     {"1", "Resource1", "%MW8"}},
    {"AddressInTwoResources",
     {kProgramOfResource2,
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType, UserAddress) VALUES "
      "('A', 1, 1, 1, '%MW9'), ('B', 2, 1, 1, '%mw9'), ('C', 1, 1, 1, ''), ('D', 1, 1, 1, ''),"
      " ('E', 720, 2, 1, NULL), ('F', 1, 1, 1, NULL);"},
     0,
     {}},
    // Groups.
    {"DuplicatedGroup", {"INSERT INTO \"Group\" (RefResource, Name) VALUES (1, 'Pumps'), (1, 'PUMPS');"}, 63,
     {"Resource1", "PUMPS"}},
    {"GroupWithoutName", {"INSERT INTO \"Group\" (RefResource, Name) VALUES (1, '');"}, 64, {"Resource1"}},
    // The prefix of the system's I/O variables.
    {"GlobalWithTheIOPrefix",
     {"INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('Ok', 1, 1, 1), ('_io_x', 1, 1, 1);"},
     107,
     {"1", "Resource1", "_io_x"}},
    {"LocalWithTheIOPrefix",
     {kProgram710, "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('_Io1', 710, 2, 1);"},
     107,
     {"1", "Resource1", "_Io1"}},
    {"IOPrefixOfAChannelVariableOrInsideTheName",
     {kProgramOfResource2,
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType, RefVarInstance) VALUES "
      "('_IO_CH1', 1, 1, 1, 4), ('_io_ch2', 720, 2, 1, 4), ('_I', 1, 1, 1, 0), ('X_IO', 1, 1, 1, 0);"},
     0,
     {}},
    // Global variables.
    {"GlobalsWithoutName",
     {"INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('', 1, 1, 1), ('', 1, 1, 1);"}, 58,
     {}},
    {"OneGlobalWithoutName",
     {"INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('', 1, 1, 1);"}, 58, {}},
    {"GlobalsOfOneNameInTwoResources",
     {"INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('Speed', 1, 1, 1), "
      "('SPEED', 2, 1, 1);"},
     0,
     {}},
    // Local variables.
    {"DuplicatedLocal",
     {kProgram710,
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('Tmp', 710, 2, 1), "
      "('TMP', 710, 2, 1);"},
     90,
     {"1", "Resource1", "Tmp"}},
    {"LocalsOfOneNameInTwoPOUs",
     {kProgram710, kBlock711,
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('Tmp', 710, 2, 1), "
      "('tmp', 711, 2, 1), ('TMP', 1, 1, 1);"},
     0,
     {}},
    // Types.
    {"GlobalWithoutType",
     {"INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('Ok', 1, 1, 1), ('Bare', 1, 1, 0);"},
     103,
     {"1", "Resource1", "Bare"}},
    {"LocalWithNullType",
     {kProgram710, "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('Bare', 710, 2, NULL);"},
     103,
     {"1", "Resource1", "Bare"}},
    {"UntypedLocalOfAPOUOfNoResource",
     {"INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (730, 'Shared', 0, 1, 1);"
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('Bare', 730, 2, 0);"},
     0,
     {}},
    // POUs against POUs and variables.
    {"DuplicatedPOU",
     {kProgram710,
      "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (712, 'MAIN', 1, 1, 1);"},
     55,
     {"Resource1", "Main"}},
    {"POUWithoutName",
     {"INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (712, '', 1, 1, 1);"}, 65,
     {"Resource1"}},
    {"GlobalNamedLikeAPOU",
     {kProgram710, "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('MAIN', 1, 1, 1);"}, 82,
     {"Resource1", "MAIN"}},
    {"LocalNamedLikeAPOU",
     {kProgram710, kBlock711,
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('valve', 710, 2, 1);"},
     82,
     {"Resource1", "valve of the POU Main"}},
    {"POUOfOneNameInTwoResources",
     {kProgram710, kProgramOfResource2,
      "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (721, 'main', 2, 1, 1);"
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('Other', 1, 1, 1), "
      "('OTHER', 710, 2, 1);"},
     0,
     {}},
    // Local variables against parameters.
    {"LocalNamedLikeAParameterOfItsPOU",
     {kBlock711,
      "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) "
      "VALUES (711, 'Open', 1, 1);"
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('OPEN', 711, 2, 1);"},
     94,
     {"1", "Resource1", "OPEN"}},
    {"LocalNamedLikeAParameterOfAnotherPOU",
     {kProgram710, kBlock711,
      "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) "
      "VALUES (711, 'Open', 1, 1);"
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('OPEN', 710, 2, 1), "
      "('Open', 1, 1, 1);"},
     0,
     {}},
    // Inputs and outputs without wiring.
    {"UnwiredOutput",
     {"INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType, RefDirection, Wiring) VALUES "
      "('In1', 1, 1, 1, 1, '%IX1.1'), ('Out1', 1, 1, 1, 2, NULL), ('Out2', 1, 1, 1, 2, '');"},
     105,
     {"Resource1", "1", "Out1", "Resource1", "1", "Out2"}},
    {"InputWithNullWiring",
     {"INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType, RefDirection, Wiring) VALUES "
      "('In1', 1, 1, 1, 1, NULL);"},
     105,
     {"Resource1", "1", "In1"}},
    {"WiredOrLocal",
     {kProgram710,
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType, RefDirection, Wiring) VALUES "
      "('In1', 1, 1, 1, 1, '%IX1.1'), ('In2', 710, 2, 1, 1, ''), ('Mem', 1, 1, 1, 0, ''),"
      " ('Io', 1, 1, 1, 3, NULL);"},
     0,
     {}},
    // Parameters of the POUs.
    {"ResultNamedOtherwise",
     {"INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (713, 'Twice', 1, 2, 1);"
      "INSERT INTO Functions (RefPOUs) VALUES (713);"
      "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) "
      "VALUES (713, 'Result', 1, 3);"},
     95,
     {"1", "Resource1", "Twice"}},
    {"ParameterWithoutName",
     {kBlock711,
      "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) "
      "VALUES (711, '', 1, 1);"},
     58,
     {"1", "Resource1", ""}},
    {"ParameterWithoutType",
     {kBlock711,
      "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) "
      "VALUES (711, 'Bare', 0, 1);"},
     85,
     {"1", "Resource1", ""}},
    {"ParameterWithNullType",
     {kBlock711,
      "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, \"Order\") "
      "VALUES (711, 'Open', 1, 1, 1), (711, 'Bare', NULL, 1, 2);"},
     85,
     {"1", "Resource1", "Open"}},
    {"DuplicatedParameter",
     {kBlock711,
      "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) "
      "VALUES (711, 'Open', 1, 1), (711, 'OPEN', 1, 1);"},
     99,
     {"1", "Resource1", "OPEN"}},
    {"TooManyParameters",
     {kBlock711, "UPDATE Target SET MaxParam = 1 WHERE RefTarget = 1;",
      "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) "
      "VALUES (711, 'Open', 1, 1), (711, 'Close', 1, 1);"},
     98,
     {"1", "Resource1", "Close"}},
    // The rules of the project before the resources.
    {"DuplicatedTypeName",
     {"INSERT INTO \"Definition type\" (Name, RefDataType, RefDefType1) VALUES ('Speed', 1, 3), ('SPEED', 1, 3);"},
     86,
     {"SPEED"}},
    {"DefinedWordWithoutName", {"INSERT INTO Defines (Name, Define) VALUES ('', '1');"}, 69, {}},
    {"DefinedWordNamesAVariable",
     {"INSERT INTO Defines (Name, Define) VALUES ('Limit', '1');"
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('LIMIT', 1, 1, 1);"},
     71,
     {"LIMIT"}},
    {"DuplicatedResourceName",
     {"INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (3, 1, 'RESOURCE1', 3);"}, 49,
     {"RESOURCE1"}},
    {"DuplicatedResourceNumber",
     {"INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (3, 1, 'Resource3', 1);"}, 74,
     {"Resource3"}},
    // Each variable counts for its own resource only: a global by its
    // owner, a local by its POU's resource; other scopes and the locals of
    // a POU of no resource count for none.
    {"DuplicatedGlobalOfTheSecondResource",
     {"INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('Run', 2, 1, 1), "
      "('RUN', 2, 1, 1), ('run', 1, 1, 1);"},
     89,
     {"2", "Resource2", "Run"}},
    {"UntypedGlobalOfTheSecondResource",
     {"INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('Bare', 2, 1, 0);"},
     103,
     {"2", "Resource2", "Bare"}},
    {"AddressOfTwoLocalsOfTheSecondResource",
     {kProgram710, kProgramOfResource2,
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType, UserAddress) VALUES "
      "('A', 720, 2, 1, '%MW9'), ('B', 710, 2, 1, '%MW10'), ('C', 720, 2, 1, '%mw9');"},
     92,
     {"2", "Resource2", "%MW9"}},
    {"LocalOfTheSecondResourceNamedLikeAPOUOfTheFirst",
     {kProgram710, kProgramOfResource2,
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('MAIN', 720, 2, 1);"},
     0,
     {}},
    {"LocalsOfAPOUOfNoResource",
     {"INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (730, 'Shared', 0, 1, 1);"
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType, UserAddress) VALUES "
      "('Tmp', 730, 2, 1, '%MW1'), ('TMP', 730, 2, 1, '%MW1'), ('_IOx', 730, 2, 1, '');"},
     0,
     {}},
    {"VariablesOfAnotherScope",
     {kProgram710,
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType, UserAddress) VALUES "
      "('Tmp', 1, 3, 0, '%MW1'), ('TMP', 1, 3, 0, '%MW1'), ('Main', 710, 3, 1, ''), ('_IOx', 1, 0, 1, '');"},
     0,
     {}},
    // The parameters are taken POU by POU in their order, then by key.
    {"DuplicatedParameterInTheirOrder",
     {kBlock711,
      "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, \"Order\") "
      "VALUES (711, 'OPEN', 1, 1, 2), (711, 'Open', 1, 1, 1);"},
     99,
     {"1", "Resource1", "OPEN"}},
    {"ParameterOrderNotANumber",
     {kBlock711,
      "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, \"Order\") "
      "VALUES (711, 'OPEN', 1, 1, 'x'), (711, 'Open', 1, 1, 1);"},
     99,
     {"1", "Resource1", "OPEN"}},
    {"DuplicatedParameterOfTheSecondResource",
     {kBlock711, kProgramOfResource2,
      "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) "
      "VALUES (711, 'Open', 1, 1), (720, 'Shut', 1, 1), (720, 'SHUT', 1, 1);"},
     99,
     {"2", "Resource2", "SHUT"}},
    // A fault of the second resource is found once the first passes.
    {"FaultOfTheSecondResource",
     {kProgram710, kProgramOfResource2,
      "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('Tmp', 720, 2, 1), "
      "('tmp', 720, 2, 1);"},
     90,
     {"2", "Resource2", "Tmp"}},
};

}  // namespace

// Runs one row of kResourceCases. The texts are compared as a whole, so their order, their
// spelling and the absence of further ones all count.
TEST_P(Ruk_DsGlobalCheckResourceTest, AnswersTheFirstFailingRuleOfTwoResources) {
    const ResourceCase& c = GetParam();
    // Resource 2 goes in before the rows of the case, which may refer to it. Its key and number
    // are taken from then on; a case that adds a resource of its own uses key 3.
    Seed(kSecondResource);
    for (const std::string& sql : c.sql) Seed(sql);
    Ruk_CDataServer& server = Connect();
    server.DsSetAddLibrariesObjectsInListsFlag(0);
    Texts texts;
    EXPECT_EQ(server.DsCheckGlobalDatabase(texts), c.answer);
    EXPECT_EQ(texts, c.texts);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ruk_DsGlobalCheckResourceTest, ::testing::ValuesIn(kResourceCases),
                         [](const ::testing::TestParamInfo<ResourceCase>& info) {
                             // Names each test after its case instead of its index, so a failure
                             // can be found in the table directly.
                             return std::string(info.param.name);
                         });

TEST_P(Ruk_DsGlobalCheckSeededTest, AnswersTheFirstFailingRuleWithItsTexts) {
    const SeededCase& c = GetParam();
    // The case "Consistent" has no seed and checks the template as it is; there is nothing to
    // execute for it.
    if (*c.sql) Seed(c.sql);
    Ruk_CDataServer& server = Connect();
    server.DsSetAddLibrariesObjectsInListsFlag(0);
    // The entry already in the list must survive: the check appends its texts and does not clear
    // the list, so callers who reuse one have to empty it themselves.
    Texts texts{"kept"};
    EXPECT_EQ(server.DsCheckGlobalDatabase(texts), c.answer);
    Texts expected{"kept"};
    expected.insert(expected.end(), c.texts.begin(), c.texts.end());
    EXPECT_EQ(texts, expected);
    // The flag is back as it was, and the trace has both lines.
    EXPECT_EQ(server.DsGetAddLibrariesObjectsInListsFlag(), 0);
    // The whole file is compared, so the pair of lines must appear exactly once. That holds for
    // failing cases too: the end line is written even when an early rule stops the check.
    EXPECT_EQ(Trace(), "Begin of CheckGlobalDataBase\r\nEnd of CheckGlobalDataBase\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, Ruk_DsGlobalCheckSeededTest, ::testing::ValuesIn(kSeededCases),
                         [](const ::testing::TestParamInfo<SeededCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Ruk_DsGlobalCheckTest, AMissingLibraryEndsTheCheckWithItsPath) {
    // The folder is only named and not created, so the library listed with this path cannot be
    // found.
    const std::string gone = env_.Path("Libs/Gone");
    // The duplicate globals would give 89 by themselves. The answer 109 shows that the missing
    // library is noticed first and that nothing of the later rules is added to the texts.
    Seed("INSERT INTO Libraries (RefLibrary, Name, FullPath) VALUES (9, 'Gone', '" + gone + "');" + kDuplicateGlobals);
    Texts texts;
    EXPECT_EQ(Connect().DsCheckGlobalDatabase(texts), 109);
    EXPECT_EQ(texts, Texts{gone});
}

TEST_F(Ruk_DsGlobalCheckTest, TheResourceFormFindsItsResourceByNamesWithoutRegardToCase) {
    // The only fault lies in Resource2 of Config2. Asking for Resource1 must therefore answer 0,
    // which shows that the form with names leaves the other resource alone.
    Seed(std::string("INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, "
                     "'Config2', 1);"
                     "INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 2, "
                     "'Resource2', 2);"
                     "INSERT INTO Symbols (Name, RefResourcePOU, RefScope, RefDefType) VALUES ('Twice', 2, 1, 1), "
                     "('twice', 2, 1, 1);"));
    Ruk_CDataServer& server = Connect();

    Texts texts;
    EXPECT_EQ(server.DsCheckGlobalDatabase(texts, "config1", "RESOURCE1"), 0);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(server.DsCheckGlobalDatabase(texts, "CONFIG2", "resource2"), 89);
    // The texts carry the names as they are stored, not as the caller spelt them: "resource2" was
    // asked for and Resource2 is reported.
    EXPECT_EQ(texts, (Texts{"2", "Resource2", "Twice"}));

    // A resource that does not exist: nothing checked, the trace written.
    texts.clear();
    // Both names exist, but Resource2 belongs to Config2, so the pair finds nothing. The answer 0
    // is the same as for a consistent resource; a caller cannot tell the two apart by it.
    EXPECT_EQ(server.DsCheckGlobalDatabase(texts, "Config1", "Resource2"), 0);
    EXPECT_TRUE(texts.empty());
    const std::string line = "Begin of CheckGlobalDataBase\r\nEnd of CheckGlobalDataBase\r\n";
    // Three calls leave three pairs of lines, since the trace file is added to and not started
    // again.
    EXPECT_EQ(Trace(), line + line + line);
}

namespace {

// A library listed in the project, holding function LibF (700) and
// function block LibFB (701) on its resource 1.
class Ruk_DsGlobalCheckLibraryTest : public Ruk_DsGlobalCheckTest {
public:
    // The base class comes first because it sets the trace. library_ must be filled before
    // LibrarySql is called, as the path of the database is built from it.
    void SetUp() override {
        Ruk_DsGlobalCheckTest::SetUp();
        library_ = install_.MakeLibrary("Libs/L1");
        LibrarySql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES "
                   "(700, 'LibF', 1, 2, 1), (701, 'LibFB', 1, 3, 1);"
                   "INSERT INTO Functions (RefPOUs) VALUES (700);"
                   "INSERT INTO \"Function blocks\" (RefPOUs) VALUES (701);");
    }
    // Works on the library's own database file, not on the project's. Some tests call it again
    // while the server is connected and expect the next check to see the new rows.
    void LibrarySql(const std::string& sql) { ServerTestInstall::Execute(library_ + "/PrjLibrary.mdb", sql); }
    // Enters the library in the project and returns the reference by which the checks for a
    // library find it. Calls must come before Connect in the way the tests here do it.
    int32_t List() { return ServerTestInstall::ListLibrary(project_, library_ + "/PrjLibrary.mdb"); }

    std::string library_;
};

// One fault in the library. The detail is only the last of the three texts; the test adds the path
// and the empty text itself.
struct LibraryCase {
    const char* name;
    const char* sql;
    int32_t answer;
    const char* detail;
};

class Ruk_DsGlobalCheckLibrarySeededTest : public Ruk_DsGlobalCheckLibraryTest,
                                           public ::testing::WithParamInterface<LibraryCase> {};

// Gives LibF a result of its own name (direction 3) and one input. Without it each check of the
// library's parameters would stop at 97 for LibF and hide the rule that is meant.
constexpr const char* kLibFResult =
    "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) VALUES "
    "(700, 'LibF', 3, 3), (700, 'IN1', 3, 1);";

// These rows come on top of kLibFResult, except in the first case. So 'Out' is a second result
// beside 'LibF', and a single wrongly named result is enough for 95. The detail is sometimes the
// POU and sometimes the parameter: for 'libfb' inside LibFB it is the block's name, for 'Dup' the
// parameter's.
const LibraryCase kLibraryCases[] = {
    {"FunctionWithoutOutput", "", 97, "LibF"},
    {"ResultNamedOtherwise",
     "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) VALUES "
     "(700, 'Out', 3, 3);",
     95, "LibF"},
    {"BlockParameterNamedLikeTheBlock",
     "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) VALUES "
     "(701, 'libfb', 3, 1);",
     96, "LibFB"},
    {"DuplicatedParameter",
     "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) VALUES "
     "(701, 'Dup', 3, 1), (701, 'Dup', 3, 1);",
     99, "Dup"},
    {"ParameterWithoutType",
     "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) VALUES "
     "(701, 'NoType', 0, 1);",
     85, "NoType"},
    {"UnnamedParameter",
     "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) VALUES "
     "(701, '', 3, 1);",
     58, ""},
    {"Consistent", "", 0, ""},
};

}  // namespace

TEST_P(Ruk_DsGlobalCheckLibrarySeededTest, AnswersWithThePathAnEmptyTextAndTheDetail) {
    const LibraryCase& c = GetParam();
    const bool consistent = c.answer == 0;
    // The case is recognised by its name, so renaming it in the table means changing it here as
    // well; otherwise LibF would get its result and the expected 97 would not come.
    if (std::string(c.name) != "FunctionWithoutOutput") LibrarySql(kLibFResult);
    if (*c.sql) LibrarySql(c.sql);
    const int32_t reference = List();
    Ruk_CDataServer& server = Connect();
    std::string path;
    // The path for the comparison is taken from the server, in the form the server itself uses.
    // The 0 also confirms that the library is in order before it is checked.
    ASSERT_EQ(server.DsGetLibraryStatusFromRef(reference, path), 0);

    Texts texts;
    EXPECT_EQ(server.DsCheckGlobalDatabaseForLib(texts, reference), c.answer);
    // A failing rule gives three texts, with an empty one in the middle; for LibF without a result
    // they are the path, "" and "LibF". A consistent library adds none.
    EXPECT_EQ(texts, consistent ? Texts{} : (Texts{path, "", c.detail}));
    EXPECT_EQ(Trace(), "Begin of CheckGlobalDataBaseForLib\r\nEnd of CheckGlobalDataBaseForLib\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, Ruk_DsGlobalCheckLibrarySeededTest, ::testing::ValuesIn(kLibraryCases),
                         [](const ::testing::TestParamInfo<LibraryCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Ruk_DsGlobalCheckLibraryTest, LibraryTypeRulesUseTheNameAloneAndAnUnknownLibraryIsMissing) {
    LibrarySql(kLibFResult);
    LibrarySql("INSERT INTO \"Definition type\" (Name, RefDataType, RefDefType1) VALUES ('Speed', 1, 3), "
               "('SPEED', 1, 3);");
    const int32_t reference = List();
    Ruk_CDataServer& server = Connect();
    Texts texts;
    // Type rules report the name alone, without the path and the empty text that come with the
    // parameter rules.
    EXPECT_EQ(server.DsCheckGlobalDatabaseForLib(texts, reference), 86);
    EXPECT_EQ(texts, Texts{"SPEED"});

    texts.clear();
    // No library has this reference, so there is no path to report: the answer is 109 as for a
    // missing library, and the single text is empty.
    EXPECT_EQ(server.DsCheckGlobalDatabaseForLib(texts, reference + 50), 109);
    EXPECT_EQ(texts, Texts{""});
}

// The names and types of every parameter are checked before the counts:
// a block with too many parameters is only reported when no parameter of
// any POU breaks a name rule.
TEST_F(Ruk_DsGlobalCheckLibraryTest, ParameterNamesComeBeforeParameterCounts) {
    LibrarySql(kLibFResult);
    // Block 701 gets 130 parameters, each with its own name and a valid type, so that the count is
    // the only rule it breaks. Block 702 is there to receive the wrong parameter later.
    LibrarySql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage) VALUES (702, 'LibFB2', 1, 3, 1);"
               "INSERT INTO \"Function blocks\" (RefPOUs) VALUES (702);" +
               ruk_test::InsertRows("\"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection)", 130,
                                    [](int i) { return "701, 'P" + std::to_string(i) + "', 3, 1"; }));
    const int32_t reference = List();
    Ruk_CDataServer& server = Connect();
    std::string name;
    EXPECT_EQ(server.DsCheckPOUParametersForLib(name, reference), 98);
    EXPECT_EQ(name, "LibFB");

    // Block 701 still has too many parameters. The untyped one belongs to the later block 702 and
    // yet it is reported, so the count of 701 cannot have been judged before the types of 702.
    LibrarySql("INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection) VALUES "
               "(702, 'Gain', 0, 1);");
    EXPECT_EQ(server.DsCheckPOUParametersForLib(name, reference), 85);
    EXPECT_EQ(name, "Gain");
}

// The parameter rules of a library take each POU's parameters once: the
// check grows with the POUs and their parameters, not with their product.
TEST_F(Ruk_DsGlobalCheckLibraryTest, ParameterRulesOfALibraryGrowLinearly) {
    // Counts the libraries made, because the lambda runs more than once and each run needs a
    // folder of its own.
    int made = 0;
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            const std::string folder = install_.MakeLibrary("Libs/Grow" + std::to_string(++made));
            auto pou = [](int i) { return std::to_string(10000 + i); };
            ServerTestInstall::Execute(
                folder + "/PrjLibrary.mdb",
                ruk_test::InsertRows("POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage)", 2 * count,
                                     [&](int i) {
                                         // Even numbers become functions (kind 2), odd ones
                                         // function blocks (kind 3). The two inserts after this
                                         // one rely on it when they take the keys 2 * i and 2 * i
                                         // + 1.
                                         return pou(i) + ", 'P" + std::to_string(i) + "', 1, " + (i % 2 ? "3" : "2") +
                                                ", 1";
                                     }) +
                    ruk_test::InsertRows("Functions (RefPOUs)", count, [&](int i) { return pou(2 * i); }) +
                    ruk_test::InsertRows("\"Function blocks\" (RefPOUs)", count, [&](int i) { return pou(2 * i + 1); }) +
                    ruk_test::InsertRows(
                        "\"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection)", 3 * count,
                        [&](int i) {
                            // Three parameters go to each pair of POUs. For i = 0, 1, 2 the owners
                            // are 0, 0, 1: function P0 gets its result and an input, block P1 one
                            // input. With i = 3 the next pair starts at owner 2.
                            const int owner = i / 3 * 2 + (i % 3 == 2 ? 1 : 0);
                            // The result must bear the function's name, 'P' and the owner's
                            // number; any other name would break the rule behind 95 and end the
                            // check early.
                            if (i % 3 == 0) return pou(owner) + ", 'P" + std::to_string(owner) + "', 3, 3";
                            return pou(owner) + ", 'IN" + std::to_string(i) + "', 3, 1";
                        }));
            const int32_t reference = ServerTestInstall::ListLibrary(project_, folder + "/PrjLibrary.mdb");
            Ruk_CDataServer& server = Connect();
            std::string name;
            int32_t answer = -1;
            // Only the check is timed. Filling the library and connecting would otherwise cover up
            // how the check itself grows.
            const double seconds =
                plat::testsupport::SecondsOf([&] { answer = server.DsCheckPOUParametersForLib(name, reference); });
            // A fault would stop the check before it has seen all parameters, and the time
            // measured would say nothing about growth.
            EXPECT_EQ(answer, 0) << name;
            return seconds;
        },
        2000);
}

// The recursion check of a library walks each of its types once: a ladder
// whose every rung holds the next one twice is checked in a moment, and a
// cycle at its bottom is still found.
TEST_F(Ruk_DsGlobalCheckLibraryTest, TypeRecursionOfALibraryWalksEachTypeOnce) {
    // Builds 21 structures, Rung0 to Rung20 with the keys 1000 to 1020. Following every path down
    // would mean 2 to the power of 20, or 1,048,576, visits to the last rung, whereas a check that
    // remembers finished types needs 21.
    std::string sql = "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, RefDefType1) VALUES ";
    std::string fields = "INSERT INTO Fields (RefDefType, Name, RefDefType1, \"Order\") VALUES ";
    for (int i = 0; i <= 20; ++i) {
        const std::string rung = std::to_string(1000 + i);
        sql += std::string(i ? ", " : "") + "(" + rung + ", 'Rung" + std::to_string(i) + "', 5, 0)";
        // The last rung has no next one. It gets a plain field of type 3 after the loop, so that
        // it is not an empty structure.
        if (i < 20) {
            const std::string next = std::to_string(1001 + i);
            fields += std::string(i ? ", " : "") + "(" + rung + ", 'left', " + next + ", 1), (" + rung +
                      ", 'right', " + next + ", 2)";
        }
    }
    LibrarySql(sql + ";" + fields + ", (1020, 'v', 3, 1);");
    const int32_t reference = List();
    Ruk_CDataServer& server = Connect();
    std::string name;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(server.DsCheckTypeRecursivityForLib(name, reference), 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The limit is generous on purpose: it separates a walk over 21 types from one over a million
    // paths without depending on the speed of the machine.
    EXPECT_LT(elapsed, std::chrono::seconds(3))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";

    // The new field leads from the bottom, 1020, back to the top, 1000, and closes a cycle through
    // all rungs. The answer names Rung0, and the same server finds it although the earlier check
    // had passed.
    LibrarySql("INSERT INTO Fields (RefDefType, Name, RefDefType1, \"Order\") VALUES (1020, 'back', 1000, 2);");
    EXPECT_EQ(server.DsCheckTypeRecursivityForLib(name, reference), 81);
    EXPECT_EQ(name, "Rung0");
}
