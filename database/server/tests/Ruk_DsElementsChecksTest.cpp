// Name and number checks of resources, groups, POUs and parameters.
#include <string>
#include <utility>
#include <vector>

#include "database/server/tests/Ruk_DsElementsFixture.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "platform/dao/Dao.h"
#include "platform/text/Text.h"

namespace {

// Puts rows into the template database by SQL, runs the server's checks on them and compares the
// code, where 0 means no objection, and often the text handed back. Some tables of cases build on
// the rows of the case before, others reset the rows for each case, so the order of cases can
// matter. Ruk_DsChecksTest adds a second configuration to separate the scopes of the checks.
// Ruk_DsIndexedChecksTest builds on it and holds the checks of a single element against a walk
// over the rows, either written out in the test or done by another server call.
struct CheckCase {
    const char* what;
    const char* sql;    // rows added to the template before the check
    int32_t code;       // expected answer
    const char* text;   // expected text handed back ("" when not looked at)
};

}  // namespace

class Ruk_DsChecksTest : public Ruk_DsElementsTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the insert below needs the database it
        // prepares.
        Ruk_DsElementsTest::SetUp();
        // A second configuration, on the same target.
        Sql("INSERT INTO [Configurations] ([RefConfiguration], [RefProject], [Name], [RefTarget]) "
            "VALUES (2, 1, 'Config2', 1)");
    }
};

// Names are compared within one configuration and without regard to capitals. RESOURCE1 in
// configuration 2 does not disturb Resource1 in configuration 1.
TEST_F(Ruk_DsChecksTest, ResourceNamesOfAConfiguration) {
    // The statements are not undone between cases: the second and third change resource 2, which
    // the first one adds.
    const std::vector<CheckCase> cases = {
        {"distinct names", "INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) "
                           "VALUES (2, 1, 'Resource2', 2), (3, 2, 'RESOURCE1', 3)",
         0, ""},
        {"names differing in capitals", "UPDATE [Resources] SET [Name] = 'RESOURCE1' WHERE [RefResource] = 2",
         49, "RESOURCE1"},
        {"empty name", "UPDATE [Resources] SET [Name] = '' WHERE [RefResource] = 2", 67, ""},
    };
    for (const auto& c : cases) {
        Sql(c.sql);
        std::string text;
        EXPECT_EQ(Server().DsCheckResourceName(1, text), c.code) << c.what;
        if (*c.text) {
            EXPECT_EQ(text, c.text) << c.what;
        }
    }
    std::string text;
    // Resources 1 and 2, both in configuration 1, now share a name, while configuration 2 has a
    // single holder of it, resource 3.
    Sql("UPDATE [Resources] SET [Name] = 'Resource1' WHERE [RefResource] = 2");
    EXPECT_EQ(Server().DsCheckResourceNameOfAResource(1, text, "resource1"), 49);
    // The first argument is the configuration. One holder counts as the resource itself and
    // passes; two holders, as in configuration 1 above, give 49.
    EXPECT_EQ(Server().DsCheckResourceNameOfAResource(2, text, "resource1"), 0);
    EXPECT_EQ(Server().DsCheckResourceNameOfAResource(1, text, ""), 67);
}

// Unlike names, numbers are compared across both configurations. A missing number gives 73 and a
// taken one 74, and in both cases the lowest free number is written into the row: with 1, 2, 4 and
// 5 taken that is 3.
TEST_F(Ruk_DsChecksTest, ResourceNumbersAreUniqueInTheProjectAndAFreeOneIsProposed) {
    // Numbers 1 (Resource1), 2 and 4 are taken; "Twin" of configuration 2
    // shares its name with the resource checked below.
    Sql("INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) "
        "VALUES (2, 1, 'Resource2', 2), (3, 2, 'Resource4', 4), (4, 2, 'Twin', 5)");
    struct NumberCase {
        const char* name;
        int32_t number;
        int32_t code;
        int32_t proposal;  // number left in the row
    } cases[] = {
        {"New", 0, 73, 3},
        {"New", 4, 74, 3},
        {"New", 65540, 74, 3},  // compared on 16 bits: 65540 is 4
        {"New", 6, 0, 6},
        {"Twin", 5, 0, 5},  // a resource of the same name is not counted
    };
    // The row is built anew for each case because the check may overwrite its number.
    for (const auto& c : cases) {
        Ruk_CTResource row;
        row.m_Name = c.name;
        row.m_ResourceNb = c.number;
        std::string text;
        EXPECT_EQ(Server().DsCheckResourceNumber(&row, text), c.code) << c.name << " " << c.number;
        // An accepted number has to stay as it was, so 6 remains 6 and is not replaced by the free
        // 3.
        EXPECT_EQ(row.m_ResourceNb, c.proposal) << c.name << " " << c.number;
        // The row's name is handed back even when the number is accepted.
        EXPECT_EQ(text, c.name);
    }

    std::string text;
    // Without a row the check compares the stored resources with each other. Their numbers are
    // still 1, 2, 4 and 5, so it passes.
    EXPECT_EQ(Server().DsCheckResourceNumber(nullptr, text), 0);
    // Resource4 of configuration 2 now has the number of Resource2 in configuration 1. The check
    // without a row reports this pair although it spans two configurations.
    Sql("UPDATE [Resources] SET [ResourceNb] = 2 WHERE [RefResource] = 3");
    EXPECT_EQ(Server().DsCheckResourceNumber(nullptr, text), 74);
    EXPECT_EQ(text, "Resource4");
    // The check below takes a configuration and counts the holders of a number in it. Zero is
    // refused as missing before any count matters.
    EXPECT_EQ(Server().DsCheckResourceNumberOfAResource(1, text, 0), 73);
    EXPECT_EQ(Server().DsCheckResourceNumberOfAResource(2, text, 2), 0);  // one resource of config 2 has it
    // Twin joins Resource4 on number 2, which makes two holders within configuration 2 and turns
    // the answer from 0 to 74.
    Sql("UPDATE [Resources] SET [ResourceNb] = 2 WHERE [RefResource] = 4");
    EXPECT_EQ(Server().DsCheckResourceNumberOfAResource(2, text, 2), 74);
}

// Group names have to differ within their resource, whatever their capitals. The same name in
// resource 2 does no harm.
TEST_F(Ruk_DsChecksTest, GroupNamesOfAResource) {
    // The rows pile up from case to case. Emptying group 1 in the last case also removes the clash
    // of Inputs with INPUTS, so the empty name is what is left to report.
    const std::vector<CheckCase> cases = {
        {"two groups", "INSERT INTO [Group] ([RefGroup], [RefResource], [Name]) VALUES (1, 1, 'Inputs'), (2, 1, 'Outputs')",
         0, ""},
        {"same name in another resource", "INSERT INTO [Group] ([RefGroup], [RefResource], [Name]) VALUES (3, 2, 'inputs')",
         0, ""},
        {"same name in capitals", "INSERT INTO [Group] ([RefGroup], [RefResource], [Name]) VALUES (4, 1, 'INPUTS')",
         63, "INPUTS"},
        {"empty name first", "UPDATE [Group] SET [Name] = '' WHERE [RefGroup] = 1", 64, ""},
    };
    for (const auto& c : cases) {
        Sql(c.sql);
        std::string text;
        EXPECT_EQ(Server().DsCheckGroupName(1, text), c.code) << c.what;
        if (*c.text) {
            EXPECT_EQ(text, c.text) << c.what;
        }
    }
}

// A POU name must not be the word for global, the name of another POU, or that of a local or
// global variable. The key passed along exempts the POU's own row, which is why Other passes for
// 203.
TEST_F(Ruk_DsChecksTest, APOUNameAgainstPOUsVariablesAndTheWordForGlobal) {
    Sql("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype]) VALUES "
        "(201, 'Main', 1, 1), (202, 'Helper', 1, 2), (203, 'Other', 1, 1)");
    // MAIN belongs to POU 201 and Counter to resource 1 itself. The two rows share the column
    // [RefResourcePOU], and [RefScope] tells them apart.
    Sql("INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [RefDefType]) "
        "VALUES (1, 'MAIN', 1, 201, 2, 1), (2, 'Counter', 1, 1, 1, 3)");
    struct {
        const char* name;
        int32_t pou;
        int32_t code;
    } cases[] = {
        {"gLoBaL", 201, 108},
        {"helper", 201, 55},  // another POU has the name
        {"Main", 201, 60},    // the POU's own local variable has the name
        {"counter", 203, 60}, // a global variable has the name
        {"Other", 203, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Server().DsCheckVariablePOUAndTypeNameForAPOU(1, c.name, c.pou), c.code) << c.name;
    // A check changes nothing: the variable is still there.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Symbols] WHERE [RefSymbols] = 1"), 1);

    std::string text;
    EXPECT_EQ(Server().DsCheckPOUName(1, 1, text), 0);
    // The last argument selects the check. On the same rows 3 answers 57, 4 answers 0 and 6
    // answers 82.
    EXPECT_EQ(Server().DsCheckVariablePOUAndTypeName(1, text, 3), 57);
    EXPECT_EQ(text, "MAIN");
    EXPECT_EQ(Server().DsCheckVariablePOUAndTypeName(1, text, 4), 0);
    // The global check names the POU the variable belongs to.
    EXPECT_EQ(Server().DsCheckVariablePOUAndTypeName(1, text, 6), 82);
    EXPECT_EQ(text, "MAIN of the POU Main");
    // POUs 201 and 203 now have the same name apart from capitals, while the variable MAIN is
    // still there.
    Sql("UPDATE [POUs] SET [Name] = 'main' WHERE [RefPOUs] = 203");
    EXPECT_EQ(Server().DsCheckPOUName(1, 1, text), 55);
    EXPECT_EQ(text, "main");
    // With both clashes present the duplicate POU name is reported: the answer is now 55, where
    // the same call gave 57 before.
    EXPECT_EQ(Server().DsCheckVariablePOUAndTypeName(1, text, 3), 55);
    // The variable counts just for the POU that owns it: 201 has a local MAIN, 203 has none.
    EXPECT_EQ(Server().DsCheckLocalVarNameNotExistsInPOU(201, "main"), 51);
    EXPECT_EQ(Server().DsCheckLocalVarNameNotExistsInPOU(203, "main"), 0);
}

// The POU names of a resource against each other and against the POUs its
// target lists: the answer and the name handed back, which after a clean
// walk is the last POU's in the resource's order.
TEST_F(Ruk_DsChecksTest, POUNamesAgainstEachOtherAndTheTarget) {
    // In these cases the text is compared each time, also when the code is 0. After an empty name
    // it is the last name read before it: "Main" for the list Main, empty, Main, and still
    // "untouched" when the empty name comes first.
    struct {
        const char* what;
        std::vector<const char*> names;  // the POUs of resource 1, in their order
        std::vector<const char*> target;  // the POUs target 1 lists (resource 0)
        int32_t code;
        const char* text;
    } cases[] = {
        {"distinct names", {"Main", "Helper", "Other"}, {}, 0, "Other"},
        {"no POU", {}, {}, 0, "untouched"},
        {"a name twice in other capitals", {"Main", "Helper", "MAIN", "Last"}, {}, 55, "MAIN"},
        {"an empty name", {"Main", "", "Main"}, {}, 65, "Main"},
        {"an empty name first", {"", "Main"}, {}, 65, "untouched"},
        {"letters beyond ASCII are compared as they are", {"\xC3\xA4x", "\xC3\x84x"}, {}, 0, "\xC3\x84x"},
        {"the names of the target's POUs", {"Main", "Helper"}, {"ADD", "Blink"}, 0, "Helper"},
        {"a name of a target POU in other capitals", {"Main", "blink", "Other"}, {"ADD", "BLINK"}, 55, "blink"},
        {"a target name and a duplicate", {"Add", "Main", "main"}, {"ADD"}, 55, "main"},
    };
    for (const auto& c : cases) {
        // Adds the name of the case to any failure below, since the checks themselves do not print
        // it.
        SCOPED_TRACE(c.what);
        // Both tables are emptied for each case, so that no POU or target entry of the case before
        // takes part in the comparison.
        Sql("DELETE FROM [POUs]");
        Sql("DELETE FROM [TargetPOUList]");
        // One counter serves both loops, so the target's POUs get keys behind those of the
        // resource. Three names take 300 to 302, and the first target POU gets 303.
        int32_t key = 300;
        // The index goes into [Order], which fixes the sequence in which the names are walked.
        // Names are put into the SQL text as they are, so a new case must not contain a quote.
        for (size_t i = 0; i < c.names.size(); ++i, ++key)
            Sql("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [Order]) VALUES (" +
                std::to_string(key) + ", '" + c.names[i] + "', 1, 1, " + std::to_string(i) + ")");
        for (const char* name : c.target) {
            Sql("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype]) VALUES (" +
                std::to_string(key) + ", '" + name + "', 0, 1)");
            // The key moves on only here, after both rows are written, so the list entry points to
            // the POU inserted just above.
            Sql("INSERT INTO [TargetPOUList] ([RefTarget], [RefPOU]) VALUES (1, " + std::to_string(key++) + ")");
        }
        // The check leaves the text alone when it has read no name, and this start value makes
        // that visible.
        std::string text = "untouched";
        EXPECT_EQ(Server().DsCheckPOUName(1, 1, text), c.code);
        EXPECT_EQ(text, c.text);
    }
}

// A function needs exactly one return parameter, of direction 3, named like the function. A
// block's parameter must not have the block's name. In1 occurs in both POUs of the base rows and
// passes, because parameter names are compared within one POU.
TEST_F(Ruk_DsChecksTest, ParametersOfThePOUsOfAResource) {
    // Function 202 "Helper" with its return parameter, block 203 "Blk".
    const std::string base =
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype]) VALUES "
        "(202, 'Helper', 1, 2), (203, 'Blk', 1, 3);"
        "INSERT INTO [Functions and FB Parameters] ([RefParameter], [RefPOUs], [Name], [RefDefType], "
        "[RefParDirection], [Order], [RefParamInstance]) VALUES "
        "(1, 202, 'Helper', 3, 3, 1, 1), (2, 202, 'In1', 1, 1, 2, 1), (3, 203, 'In1', 1, 1, 1, 1);";
    const std::vector<CheckCase> cases = {
        {"all well", "", 0, ""},
        {"return parameter named otherwise", "UPDATE [Functions and FB Parameters] SET [Name] = 'Res' WHERE [RefParameter] = 1",
         95, "Helper"},
        {"no return parameter", "UPDATE [Functions and FB Parameters] SET [RefParDirection] = 1 WHERE [RefParameter] = 1",
         97, "Helper"},
        {"two return parameters",
         "UPDATE [Functions and FB Parameters] SET [RefParDirection] = 3, [Name] = 'helper' WHERE [RefParameter] = 2",
         97, "Helper"},
        {"parameter named like its block", "UPDATE [Functions and FB Parameters] SET [Name] = 'BLK' WHERE [RefParameter] = 3",
         96, "Blk"},
        {"parameter without name", "UPDATE [Functions and FB Parameters] SET [Name] = '' WHERE [RefParameter] = 3",
         58, ""},
        {"parameter without type", "UPDATE [Functions and FB Parameters] SET [RefDefType] = 0 WHERE [RefParameter] = 3",
         85, ""},
        {"same name twice in a POU",
         "INSERT INTO [Functions and FB Parameters] ([RefParameter], [RefPOUs], [Name], [RefDefType], [RefParDirection], "
         "[Order], [RefParamInstance]) VALUES (4, 203, 'in1', 1, 1, 2, 1)",
         99, "in1"},
    };
    // Each case starts again from the base rows, so these cases are independent of each other and
    // can be reordered.
    for (const auto& c : cases) {
        // POUs up to key 200 stay, as they are not part of the base rows. Parameters are removed
        // whatever POU they belong to.
        Sql("DELETE FROM [POUs] WHERE [RefPOUs] > 200; DELETE FROM [Functions and FB Parameters];");
        Sql(base);
        // The first case has no statement of its own and checks the base rows as they are.
        if (*c.sql) Sql(c.sql);
        std::string text;
        EXPECT_EQ(Server().DsCheckPOUParameters(1, text), c.code) << c.what;
        if (*c.text) {
            EXPECT_EQ(text, c.text) << c.what;
        }
    }

    // Without a target row a POU may have 128 parameters, not 129.
    Sql("DELETE FROM [Functions and FB Parameters] WHERE [RefPOUs] = 203;"
        "UPDATE [Configurations] SET [RefTarget] = 99 WHERE [RefConfiguration] = 1;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 128) "
        "INSERT INTO [Functions and FB Parameters] ([RefPOUs], [Name], [RefDefType], [RefParDirection], [Order], "
        "[RefParamInstance]) SELECT 203, 'P' || i, 1, 1, i, 1 FROM n;");
    std::string text;
    // Block 203 now has P1 to P128 and function 202 still has its two parameters. That makes 130
    // in the resource, so the limit has to be counted for each POU.
    EXPECT_EQ(Server().DsCheckPOUParameters(1, text), 0);
    Sql("INSERT INTO [Functions and FB Parameters] ([RefPOUs], [Name], [RefDefType], [RefParDirection], [Order], "
        "[RefParamInstance]) VALUES (203, 'P129', 1, 1, 129, 1)");
    EXPECT_EQ(Server().DsCheckPOUParameters(1, text), 98);

    // The parameters of one POU against its own target's limit.
    EXPECT_EQ(Server().DsCheckPOUParameterNameAndNbParam(202, "Helper", text), 0);
    // The configuration gets its target back, and with it a limit of 1. POU 202 has two rows,
    // Helper and In1, so it now has too many.
    Sql("UPDATE [Configurations] SET [RefTarget] = 1; UPDATE [Target] SET [MaxParam] = 1 WHERE [RefTarget] = 1");
    EXPECT_EQ(Server().DsCheckPOUParameterNameAndNbParam(202, "Helper", text), 48);
    // Renaming In1 leaves the count at two, so both objections hold. The answer 47 for the name
    // comes before 48 for the number.
    Sql("UPDATE [Functions and FB Parameters] SET [Name] = 'HELPER' WHERE [RefParameter] = 2");
    EXPECT_EQ(Server().DsCheckPOUParameterNameAndNbParam(202, "Helper", text), 47);
}

// Without a connection the checks answer 0, the same as for rows in order. A caller therefore
// cannot tell from a 0 that anything was read.
TEST_F(Ruk_DsChecksTest, ChecksReadNothingWithoutADatabase) {
    Server().DsDisconnect(0);
    std::string text;
    EXPECT_EQ(Server().DsCheckResourceName(1, text), 0);
    EXPECT_EQ(Server().DsCheckPOUParameters(1, text), 0);
    EXPECT_EQ(Server().DsCheckVariablePOUAndTypeNameForAPOU(1, "x", 1), 0);
}

// The checks of one element ask the database one indexed question; they
// answer what a walk over every row of the owner answers. The walks below
// are those answers, written out for the comparison.
class Ruk_DsIndexedChecksTest : public Ruk_DsChecksTest {
protected:
    // Names of the rows of a stored query with one long parameter, in order,
    // with the value of a second column.
    std::vector<std::pair<std::string, int64_t>> Rows(const char* query, const char* parameter, int32_t value,
                                                      const char* second) {
        dao::Recordset rs(&Db());
        // The value is bound by the parameter's name, so that name must be the one the stored
        // query uses.
        rs.OpenQuery(query, {{parameter, value}});
        std::vector<std::pair<std::string, int64_t>> rows;
        // A query without rows is at its end at once and gives an empty list, so the walks need no
        // special case for it.
        for (; !rs.IsEOF(); rs.MoveNext())
            rows.emplace_back(rs.GetFieldValue("Name").AsText(), rs.GetFieldValue(second).AsInt64());
        return rows;
    }

    // The expected answer, in order of precedence: the word for global, then the POU rows, then
    // the variables. The loop over the POUs does not stop at a find, so the last objection wins: a
    // duplicate followed by an unnamed POU gives 65, the other way round 55.
    int32_t WalkPOUName(int32_t resource, const std::string& name, int32_t pou) {
        if (plat::text::EqualsNoCase(name, "Global")) return 108;
        int32_t result = 0;
        for (const auto& [rowName, key] : Rows("DsPOUs", "Resources", resource, "RefPOUs")) {
            // The empty name is tested before the key, so the POU being checked is not exempt: if
            // its own stored row is unnamed, the answer can be 65.
            if (rowName.empty())
                result = 65;
            else if (plat::text::EqualsNoCase(rowName, name) && key != pou)
                result = 55;
        }
        // Variables are looked at only if the POU rows gave no objection, so a name used by both a
        // POU and a variable gives 55.
        if (result) return result;
        // The owner of the variable is not considered here. A local variable of the checked POU
        // blocks the name just as a global one does.
        for (const auto& [rowName, key] : Rows("Variables for a resource", "Resources", resource, "RefSymbols"))
            if (plat::text::EqualsNoCase(rowName, name)) return 60;
        return 0;
    }
};

// Mixer, Flow and Heat exist only in resource 2, so an indexed question that forgot to limit
// itself to resource 1 would differ from the walk.
TEST_F(Ruk_DsIndexedChecksTest, APOUNameAnswersAsTheWalkOverPOUsAndVariables) {
    // Resource 2 (configuration 2) holds the same names as resource 1.
    Sql("INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) VALUES (2, 2, 'R2', 2)");
    Sql("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [Order]) VALUES "
        "(201, 'Main', 1, 1, 1), (202, 'Pump ', 1, 1, 2), (203, 'Valve', 1, 1, 3), "
        "(301, 'Mixer', 2, 1, 1), (302, 'main', 2, 1, 2)");
    // Flow belongs to a POU of resource 2 and Heat to that resource directly, which covers both
    // kinds of owner.
    Sql("INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [RefDefType]) "
        "VALUES (1, 'LEVEL', 1, 201, 2, 1), (2, 'Speed', 1, 1, 1, 3), (3, 'Flow', 1, 301, 2, 1), "
        "(4, 'Heat', 1, 2, 1, 1)");
    struct Case {
        const char* name;
        int32_t pou;
    } names[] = {{"Main", 201},  {"MAIN", 203}, {"main", 202},  {"Main ", 203}, {"Pump", 201},
                 {"pump ", 201}, {"Level", 203}, {"level ", 203}, {"SPEED", 201}, {"Flow", 201},
                 {"Heat", 201},  {"Mixer", 201}, {"Valve", 203}, {"", 201},      {"global", 201}};
    // The states build on each other. "SELECT 1" changes nothing, so the first round runs on the
    // rows as inserted; the later ones leave POU 202 unnamed, move it to the end and set its name
    // to NULL.
    const char* states[] = {
        "SELECT 1",
        // An unnamed POU before the duplicate: the later row decides.
        "UPDATE [POUs] SET [Name] = '' WHERE [RefPOUs] = 202",
        // ... and after it.
        "UPDATE [POUs] SET [Order] = 9 WHERE [RefPOUs] = 202",
        "UPDATE [POUs] SET [Name] = NULL WHERE [RefPOUs] = 202",
    };
    for (const char* state : states) {
        Sql(state);
        // All 15 names are asked in each of the 4 states, which makes 60 comparisons with the
        // walk.
        for (const auto& c : names)
            EXPECT_EQ(Server().DsCheckVariablePOUAndTypeNameForAPOU(1, c.name, c.pou), WalkPOUName(1, c.name, c.pou))
                << state << " / '" << c.name << "' " << c.pou;
    }
}

// The walk here is DsCheckResourceName, which reads the whole configuration. The check of one row
// has to give the same code and the same text once that row is written.
TEST_F(Ruk_DsIndexedChecksTest, AWrittenResourceAnswersAsTheWalkOverItsConfiguration) {
    // Resources of configuration 1 by number: Resource1 (1), Alpha (3),
    // Gamma (5); configuration 2 has a "Beta" of its own.
    Sql("INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) VALUES "
        "(2, 1, 'Alpha', 3), (3, 1, 'Gamma', 5), (4, 2, 'Beta', 2)");
    // The number sets where row 9 falls among 1, 3 and 5: 0 puts it first, 4 between Alpha and
    // Gamma, and 7 or 8 last. The position matters because the text handed back can depend on the
    // rows walked before.
    struct Case {
        const char* what;
        const char* name;  // of the resource written (key 9, configuration 1)
        int32_t number;
    } cases[] = {
        {"a name of its own", "Beta", 4},
        {"the name of a resource before it, in capitals", "ALPHA", 4},
        {"the name of a resource after it", "gamma", 4},
        {"the same name and number as another", "Alpha", 3},
        {"a trailing blank", "Alpha ", 4},
        {"no name, first", "", 0},
        {"no name, in the middle", "", 4},
        {"no name, last", "", 7},
        {"last, named", "Delta", 8},
    };
    for (const auto& c : cases) {
        // Key 9 is used again for each case, so the row of the case before has to go first. In the
        // first round this deletes nothing.
        Sql("DELETE FROM [Resources] WHERE [RefResource] = 9");
        // The values are bound as parameters, so names with a trailing blank or no characters
        // reach the table unchanged.
        Db().Execute("INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) "
                     "VALUES (9, 1, :Name, :Number)",
                     {{"Name", std::string(c.name)}, {"Number", c.number}});
        // Both texts start out the same, so they also agree when neither call writes one, and
        // differ when just one does.
        std::string walked = "unchanged", asked = "unchanged";
        EXPECT_EQ(Server().DsCheckResourceNameOfARow(1, 9, asked), Server().DsCheckResourceName(1, walked)) << c.what;
        EXPECT_EQ(asked, walked) << c.what;
    }
    // A resource that is not stored (a failed add) leaves the others' answer.
    Sql("DELETE FROM [Resources] WHERE [RefResource] = 9");
    std::string text;
    EXPECT_EQ(Server().DsCheckResourceNameOfARow(1, 9, text), 0);
}

// A resource is recognised as itself by its exact name. Unlike in the name checks, other capitals
// or a trailing blank make it a different resource, and its number then counts as taken.
TEST_F(Ruk_DsIndexedChecksTest, AResourceNumberComparesNamesExactly) {
    Sql("INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) VALUES "
        "(2, 1, 'Twin', 5), (3, 2, 'Resource3', 65539)");
    struct Case {
        const char* name;
        int32_t number;
        int32_t code;
    } cases[] = {
        {"Twin", 5, 0},       // its own row
        {"twin", 5, 74},      // another name, by its capitals
        {"Twin ", 5, 74},     // and by a trailing blank
        {"New", 3, 74},       // 65539 is 3 on 16 bits
        {"New", 65541, 74},   // and 65541 is 5
        {"Resource3", 3, 0},
    };
    for (const auto& c : cases) {
        // A fresh row is needed for each case, since a refused number may be replaced in it.
        Ruk_CTResource row;
        row.m_Name = c.name;
        row.m_ResourceNb = c.number;
        std::string text;
        EXPECT_EQ(Server().DsCheckResourceNumber(&row, text), c.code) << "'" << c.name << "' " << c.number;
        // The name comes back exactly as given, with its capitals and trailing blank, and not as
        // the stored resource spells it.
        EXPECT_EQ(text, c.name);
    }
}
