// Keywords, reserved words, name clashes, defined words, the interface
// rule of functions and the generation-3 name tables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/server/tests/Ruk_DsTypesFixture.h"
#include "platform/testsupport/LinearGrowth.h"

namespace {

// One row for Variables(). The scope also decides the owner that is written: resource 1 for a
// global, POU 101 for a local.
struct VariableRow {
    const char* name;
    int32_t scope;  // 1 global of resource 1, 2 local of POU 101
    const char* address;
    int32_t type;
};

}  // namespace

// Adds the POU 'Main' (key 101) to resource 1 of the copied project, so that local variables and
// parameters have an owner.
class Ruk_DsTypesNamesTest : public Ruk_DsTypesTest {
public:
    void SetUp() override {
        Ruk_DsTypesTest::SetUp();
        Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization) "
            "VALUES (101, 'Main', 1, 1, 2, 1)");
    }
    // Replaces all variables of the project with the given rows, so a case never sees those of the
    // case before it. Every row gets the variable instance 1, and the Order column is left out, so
    // tests that depend on either write their own rows.
    void Variables(const std::vector<VariableRow>& rows) {
        Sql("DELETE FROM Symbols");
        for (const auto& r : rows)
            Sql(std::string("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, UserAddress, "
                            "RefDefType) VALUES ('") +
                r.name + "', 1, " + (r.scope == 1 ? "1" : "101") + ", " + std::to_string(r.scope) + ", '" +
                r.address + "', " + std::to_string(r.type) + ")");
    }
};

TEST_F(Ruk_DsTypesNamesTest, KeywordsAndReservedWords) {
    // Kind 2 with localization 2 is the C function of the third case below; it has to be stored
    // before the first look-up of its name.
    Sql("INSERT INTO POUs (Name, RefResource, RefPOUtype, RefLocalization) VALUES ('MyCFunction', 0, 2, 2)");
    struct Case {
        const char* word;
        int keyword;
        int reserved;
    };
    const Case cases[] = {
        {"end_case", 1, 1},     // in "Reserved words", whatever its case
        {"ton", 1, 1},          // a standard block
        {"MYCFUNCTION", 1, 0},  // a C function: a keyword, not reserved
        {"Pump", 0, 0},
        {"x' OR '1'='1", 0, 0},  // a quote cannot change the search
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(Server().DsIsKeyWord(c.word), c.keyword);
        EXPECT_EQ(Server().DsIsReservedWord(c.word), c.reserved);
    }
    // Both look-ups answer through their return value alone and show no message, even for a word
    // that is taken.
    EXPECT_TRUE(messages_.Entries().empty());
}

// The words are read once and kept: every change of the tables after a
// first look-up is seen by the next one, through this connection, through
// another one, and when a transaction takes a change back.
TEST_F(Ruk_DsTypesNamesTest, KeywordsFollowEveryChangeAfterAFirstLookUp) {
    // A second connection to the same database file, for the changes that do not pass through the
    // server's own connection.
    dao::Database other;
    other.Open(Db().GetName());
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* word;
        int keyword;
        int reserved;
    };
    // The steps build on each other and cannot be reordered: the rename needs the POU added before
    // it, and the last step removes the keyword that an earlier one added. The first step changes
    // nothing; it makes the server read its words, so that each later step tests a change to words
    // already read.
    const std::vector<Step> steps = {
        {"a first look-up", [] {}, "LibCalc", 0, 0},
        {"a library import adds a C POU",
         [&] { Sql("INSERT INTO POUs (Name, RefResource, RefPOUtype, RefLocalization) VALUES ('LibCalc', 0, 2, 2)"); },
         "libcalc", 1, 0},
        {"the C POU renamed", [&] { Sql("UPDATE POUs SET Name = 'LibCalc2' WHERE Name = 'LibCalc'"); }, "LibCalc",
         0, 0},
        {"a keyword added", [&] { Sql("INSERT INTO \"Reserved words\" (Name) VALUES ('LASSO')"); }, "lasso", 1, 1},
        {"a standard POU added by another connection",
         [&] {
             // A hex escape takes in every hex digit that follows it. The n here is none, so the
             // name is the byte DC followed by "nit"; a name going on with a to f would need its
             // literal split.
             other.Execute(
                 "INSERT INTO POUs (Name, RefResource, RefPOUtype, RefLocalization) VALUES ('\xDCnit', 0, 3, 5)");
         },
         "\xFCNIT", 1, 1},  // Ünit / üNIT in the database's code page
        {"a change inside a transaction",
         [&] {
             // The second BeginTrans opens a savepoint inside the first transaction. The Rollback
             // of the next step therefore undoes only the insert, and the outer transaction stays
             // open until the step after that.
             Db().BeginTrans();
             Db().BeginTrans();
             Sql("INSERT INTO POUs (Name, RefResource, RefPOUtype, RefLocalization) VALUES ('Passing', 0, 2, 2)");
             // This look-up inside the transaction makes the server read the uncommitted name.
             // Without it, the rollback would have no kept word to make out of date.
             EXPECT_EQ(Server().DsIsKeyWord("PASSING"), 1);
         },
         "passing", 1, 0},
        {"taken back to the savepoint", [&] { Db().Rollback(); }, "passing", 0, 0},
        {"and again after the transaction",
         [&] {
             // The outer transaction is still open here, so this insert belongs to it, and the
             // Rollback below ends it. No transaction of this connection is left when the other
             // one writes in the last step.
             Sql("INSERT INTO POUs (Name, RefResource, RefPOUtype, RefLocalization) VALUES ('Passing', 0, 2, 2)");
             EXPECT_EQ(Server().DsIsKeyWord("PASSING"), 1);
             Db().Rollback();
         },
         "passing", 0, 0},
        {"the keyword taken away by another connection",
         [&] { other.Execute("DELETE FROM \"Reserved words\" WHERE Name = 'LASSO'"); }, "lasso", 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(Server().DsIsKeyWord(step.word), step.keyword);
        EXPECT_EQ(Server().DsIsReservedWord(step.word), step.reserved);
    }
}

// What the checks keep on the connection goes with the disconnection: the
// connection is kept for the next one to the project, and the words are
// read again through it.
TEST_F(Ruk_DsTypesNamesTest, NameChecksLeaveTheConnectionFreeToBeKept) {
    // The look-up makes the server read and keep the words first; otherwise the disconnection
    // would have nothing of theirs to let go.
    ASSERT_EQ(Server().DsIsKeyWord("ton"), 1);
    // Connections kept from earlier work are closed first, so the count of 1 after the
    // disconnection can only be this server's connection.
    dao::Database::CloseKeptConnections();
    Server().DsDisconnect(0);
    EXPECT_EQ(dao::Database::KeptConnectionCount(), 1u);
    ASSERT_EQ(Server().DsConnect(project_, Ruk_CConnection::kProjectDatabase, 0, nullptr, nullptr, 0), 1);
    // The count falls back to 0 because the new connection took the kept one instead of opening
    // another.
    EXPECT_EQ(dao::Database::KeptConnectionCount(), 0u);
    // The keyword is added after connecting again. Finding it shows that the words were read anew,
    // and "ton" shows that the full set is back and not just the new row.
    Sql("INSERT INTO \"Reserved words\" (Name) VALUES ('LASSO')");
    EXPECT_EQ(Server().DsIsKeyWord("lasso"), 1);
    EXPECT_EQ(Server().DsIsKeyWord("ton"), 1);
}

TEST_F(Ruk_DsTypesNamesTest, ClashesBetweenTheVariablesOfAResource) {
    struct Case {
        const char* what;
        std::vector<VariableRow> variables;
        // A member pointer, so that one table can drive several checks of the same signature.
        int32_t (Ruk_CDataServer::*check)(int32_t, std::string&, int16_t);
        // The context passed as the last argument picks the number for the same finding: a global
        // declared twice is 50 in context 3 and 89 in context 6. An unnamed global is 58 in both,
        // and 0 means no finding in either.
        int32_t grid, global;  // answers in context 3 and 6
        const char* name;
    };
    // Names clash whatever their case: "Level" and "level" give 52, and the local's spelling is
    // the one reported. For an address used twice, the address itself comes back in place of a
    // name, and a global and a local count together.
    const std::vector<Case> cases = {
        {"global declared twice", {{"Pump", 1, "", 1}, {"Pump", 1, "", 1}}, &Ruk_CDataServer::DsCheckGlobalVarName,
         50, 89, "Pump"},
        {"unnamed global", {{"", 1, "", 1}}, &Ruk_CDataServer::DsCheckGlobalVarName, 58, 58, ""},
        {"local used once", {{"i", 2, "", 1}}, &Ruk_CDataServer::DsCheckLocalVarName, 0, 0, ""},
        {"local declared twice", {{"i", 2, "", 1}, {"i", 2, "", 1}}, &Ruk_CDataServer::DsCheckLocalVarName, 51,
         90, "i"},
        {"global and local of one name", {{"Level", 1, "", 1}, {"level", 2, "", 1}},
         &Ruk_CDataServer::DsCheckGlobalAndLocalVarName, 52, 91, "level"},
        {"no clash but a variable without type", {{"Level", 1, "", 0}},
         &Ruk_CDataServer::DsCheckGlobalAndLocalVarName, 104, 103, "Level"},
        {"one address twice", {{"a", 1, "%MW1", 1}, {"b", 2, "%MW1", 1}}, &Ruk_CDataServer::DsCheckUserAddress, 53,
         92, "%MW1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Variables(c.variables);
        std::string name;
        EXPECT_EQ((Server().*c.check)(1, name, 3), c.grid);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ((Server().*c.check)(1, name, 6), c.global);
    }
}

TEST_F(Ruk_DsTypesNamesTest, ParametersNamedLikeVariablesDependOnTheGrid) {
    Sql("INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, "
        "RefParamInstance) VALUES (101, 'Speed', 1, 1, 1)");
    // The global "speed" meets the parameter "Speed" of Main: the case is ignored, and the
    // variable's spelling is the one returned.
    Variables({{"speed", 1, "", 1}});
    std::string name;
    EXPECT_EQ(Server().DsCheckGlobalVarAndParameterName(1, name, 3), 77);
    EXPECT_EQ(name, "speed");
    EXPECT_EQ(Server().DsCheckGlobalVarAndParameterName(1, name, 5), 78);
    EXPECT_EQ(Server().DsCheckGlobalVarAndParameterName(1, name, 6), 93);
    // Variables() drops the global and leaves a local of the same name, so from here on only the
    // check of locals can find something.
    Variables({{"speed", 2, "", 1}});
    EXPECT_EQ(Server().DsCheckLocalVarAndParameterName(1, name, 3), 79);
    EXPECT_EQ(Server().DsCheckLocalVarAndParameterName(1, name, 5), 80);
    EXPECT_EQ(Server().DsCheckLocalVarAndParameterName(1, name, 6), 94);
    // The name is still taken by a local, but the check of globals does not count it.
    EXPECT_EQ(Server().DsCheckGlobalVarAndParameterName(1, name, 3), 0);
}

TEST_F(Ruk_DsTypesNamesTest, SystemPrefixOfVariables) {
    Variables({{"Motor", 1, "", 1}});
    // The system's own I/O variables carry the prefix and are not reported.
    Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType) "
        "VALUES ('_IO_QX0_1', 4, 1, 1, 1)");
    std::string name;
    EXPECT_EQ(Server().DsCheckVariableName(1, name), 0);
    // This row differs from the one above in its variable instance, 1 and not 4, and that alone
    // makes it reportable. The prefix is found in small letters too.
    Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType) "
        "VALUES ('_io_mine', 1, 101, 2, 1)");
    EXPECT_EQ(Server().DsCheckVariableName(1, name), 107);
    EXPECT_EQ(name, "_io_mine");
    // The answer is 50 when the name is already taken by a global, here Motor in other capitals,
    // and 0 when it is free.
    EXPECT_EQ(Server().DsCheckGlobalVarNameNotExists(1, "MOTOR"), 50);
    EXPECT_EQ(Server().DsCheckGlobalVarNameNotExists(1, "Pump"), 0);
}

TEST_F(Ruk_DsTypesNamesTest, SystemPrefixIsFoundByItsThreeLettersInTheResourcesOrder) {
    // A POU of resource 2, the owner of the local variable that the check of resource 1 must pass
    // over.
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization) "
        "VALUES (102, 'Other', 2, 1, 2, 1)");
    struct Row {
        const char* name;
        // Kept as text so that a case can write NULL, which a number could not express.
        const char* instance;  // RefVarInstance as SQL
        int32_t owner;         // resource 1 or 2 (scope 1), POU 101 or 102 (scope 2)
        int32_t scope;
        int32_t order;
    };
    struct Case {
        const char* what;
        std::vector<Row> rows;
        int32_t answer;
        const char* name;
    };
    // In an SQL LIKE pattern "_" stands for any one character, so '_IO%' would also match AIOB and
    // xIO; the first case expects 0 for them. In the case of globals before locals, the global
    // wins with Order 9 against the local's 1, so the scope ranks above the Order.
    const std::vector<Case> cases = {
        {"the second letter is no wildcard", {{"AIOB", "1", 1, 1, 1}, {"xIO", "1", 101, 2, 1}}, 0, ""},
        {"the prefix anywhere else", {{"A_IO", "1", 1, 1, 1}, {"_I", "1", 1, 1, 2}}, 0, ""},
        {"a variable without instance kind is checked", {{"_Io", "NULL", 1, 1, 1}}, 107, "_Io"},
        {"other resources are not looked at", {{"_IO1", "1", 2, 1, 1}, {"_IO2", "1", 102, 2, 1}}, 0, ""},
        {"globals come before locals",
         {{"_IOlocal", "1", 101, 2, 1}, {"_IOglobal", "1", 1, 1, 9}}, 107, "_IOglobal"},
        {"the declaration order within a scope",
         {{"_IOsecond", "1", 1, 1, 2}, {"_IOfirst", "1", 1, 1, 1}, {"_IOsystem", "4", 1, 1, 0}}, 107,
         "_IOfirst"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Variables() is not used here, since it writes neither the instance kind nor the Order
        // that these cases are about.
        Sql("DELETE FROM Symbols");
        for (const auto& r : c.rows)
            Sql(std::string("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
                            "[Order]) VALUES ('") +
                r.name + "', " + r.instance + ", " + std::to_string(r.owner) + ", " + std::to_string(r.scope) +
                ", 1, " + std::to_string(r.order) + ")");
        std::string name;
        EXPECT_EQ(Server().DsCheckVariableName(1, name), c.answer);
        // In the last case _IOsystem has the lowest Order, 0, but is left out for its instance 4.
        // Next comes _IOfirst with 1, although it was inserted after _IOsecond. Without a finding
        // the name stays empty.
        EXPECT_EQ(name, c.name);
    }
}

TEST_F(Ruk_DsTypesNamesTest, DefinedWordsAgainstVariables) {
    Variables({{"Limit", 1, "", 1}});
    std::string name;
    EXPECT_EQ(Server().DsCheckVariableAndDefinedName(name, 3), 0);
    Sql("INSERT INTO Defines (Name, Define) VALUES ('LIMIT', '10')");
    // The context decides how the same clash is told: 72 in context 3, 71 in context 4 and nothing
    // in context 6. The name returned is the variable's spelling, not that of the defined word.
    EXPECT_EQ(Server().DsCheckVariableAndDefinedName(name, 3), 72);
    EXPECT_EQ(name, "Limit");
    EXPECT_EQ(Server().DsCheckVariableAndDefinedName(name, 4), 71);
    EXPECT_EQ(Server().DsCheckVariableAndDefinedName(name, 6), 0);
    // The clash of Limit is still stored while these rows are added, so the answers show the order
    // of the rules: a word defined twice (70) comes before a clash with a variable (72), and a
    // word without a name (69) comes before both.
    Sql("INSERT INTO Defines (Name, Define) VALUES ('Max', '1'), ('Max', '2')");
    EXPECT_EQ(Server().DsCheckVariableAndDefinedName(name, 3), 70);
    EXPECT_EQ(name, "Max");
    Sql("INSERT INTO Defines (Name, Define) VALUES ('', '3')");
    EXPECT_EQ(Server().DsCheckVariableAndDefinedName(name, 3), 69);
    // Starts at -1, which is no key, so that a call that leaves it untouched would be noticed.
    int32_t define = -1;
    EXPECT_EQ(Server().DsIsDefineExisting("max", define), 1);
    EXPECT_EQ(define, Scalar("SELECT MAX(RefDefine) FROM Defines WHERE Name = 'max'"));  // the later row
}

TEST_F(Ruk_DsTypesNamesTest, InterfaceRuleOfFunctionsAndBlocks) {
    struct Parameter {
        const char* name;
        int32_t direction;
    };
    struct Case {
        const char* what;
        // 2 is a function and 3 a function block, which follow different rules in the same check.
        int32_t pouKind;
        std::vector<Parameter> parameters;
        int32_t expected;
    };
    // Direction 3 marks a return parameter. A function needs exactly one, so none and two both
    // give 46; a single one that is not named like the function gives 45. For a block the rule is
    // turned round: a parameter with the block's own name gives 88.
    const std::vector<Case> cases = {
        {"function with its return parameter", 2, {{"in", 1}, {"calc", 3}}, 0},
        {"two return parameters named like the function", 2, {{"CALC", 3}, {"calc", 3}}, 46},
        {"one return parameter of another name", 2, {{"result", 3}}, 45},
        {"no return parameter", 2, {{"in", 1}}, 46},
        {"block with a parameter named like it", 3, {{"in", 1}, {"Calc", 2}}, 88},
        {"block with other names", 3, {{"in", 1}, {"out", 2}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The POU and its parameters are made anew under the same key 102 for every case, because
        // the kind changes from case to case and old parameters would be counted with the new
        // ones.
        Sql("DELETE FROM POUs WHERE RefPOUs = 102");
        Sql("DELETE FROM \"Functions and FB Parameters\" WHERE RefPOUs = 102");
        Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization) VALUES (102, "
            "'calc', 1, " + std::to_string(c.pouKind) + ", 2, 1)");
        int32_t order = 0;
        for (const auto& p : c.parameters)
            Sql(std::string("INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, "
                            "RefParDirection, \"Order\", RefParamInstance) VALUES (102, '") +
                p.name + "', 1, " + std::to_string(p.direction) + ", " + std::to_string(++order) + ", 1)");
        std::string name;
        EXPECT_EQ(Server().DsCheckFunctionOutputParameter(102, name, 1), c.expected);
        // The name returned is that of the POU in every case, also when the answer is 0, and not
        // that of the parameter at fault.
        EXPECT_EQ(name, "calc");
    }
}

TEST_F(Ruk_DsTypesNamesTest, TypeAndConfigurationNames) {
    std::string name;
    EXPECT_EQ(Server().DsCheckTypeName(name), 0);
    AddType("Point", 5);
    AddType("My.Word", 1);  // a dot is refused in structure names only
    EXPECT_EQ(Server().DsCheckTypeName(name), 0);
    // Another kind of type and other capitals, yet the same name: type names must differ across
    // all kinds, so the answer is 86.
    const int32_t twin = AddType("POINT", 4, 3);
    EXPECT_EQ(Server().DsCheckTypeName(name), 86);
    EXPECT_EQ(name, "POINT");
    // The twin has to go before the next type is added, or its clash would still be there to
    // report and the rule about dots could stay hidden behind it.
    Sql("DELETE FROM \"Definition type\" WHERE RefDefType = " + std::to_string(twin));
    AddType("Pos.Vector", 5);
    EXPECT_EQ(Server().DsCheckTypeName(name), 106);
    EXPECT_EQ(name, "Pos.Vector");

    int32_t type = -1;
    EXPECT_EQ(Server().DsIsTypeExisting("point", type), 1);
    EXPECT_GT(type, 0);
    // A name that is not found is no failure: the call still returns 1, and the key 0 is the
    // answer. Callers have to look at both.
    EXPECT_EQ(Server().DsIsTypeExisting("Nothing", type), 1);
    EXPECT_EQ(type, 0);

    EXPECT_EQ(Server().DsCheckConfigName(1, name), 0);
    // The template already has "Config1", so this second row differs in its capitals only; the
    // later spelling is the one reported.
    Sql("INSERT INTO Configurations (RefProject, Name, RefTarget) VALUES (1, 'CONFIG1', 1)");
    EXPECT_EQ(Server().DsCheckConfigName(1, name), 62);
    EXPECT_EQ(name, "CONFIG1");
}

// Names are texts of the database's code page (Windows-1252): every byte is
// one letter, and the letters of that page have their capitals.
TEST(Ruk_DsNamesNoCase, LettersOfTheCodePage) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // The pairs are chosen against simple arithmetic. Most accented letters lie hex 20 above their
    // capital (E9 and C9), but FF belongs to 9F, and 9A to 8A. Taking off hex 20 would also turn
    // the division sign F7 into the multiplication sign D7, which must stay different.
    const Case cases[] = {
        {"Motor", "MOTOR", true},
        {"\xE9tat", "\xC9TAT", true},         // é / É
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F", true},  // š œ ž ÿ / Š Œ Ž Ÿ
        {"\xE0\xFE", "\xC0\xDE", true},       // à þ / À Þ
        {"\xF7", "\xD7", false},              // ÷ and × are no letters
        {"\xDF", "SS", false},                // ß keeps its one letter
        {"\xC3\xA9", "\xC3\x89", false},      // Ã© and Ã‰, not one UTF-8 letter
        {"Motor", "Moto", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(ruk_ds::NamesEqualNoCase(c.a, c.b), c.equal);
        // The key and the upper-case form have to agree with the direct comparison on every pair.
        // If they drifted apart, a look-up by key could miss a name that the comparison calls
        // equal.
        EXPECT_EQ(ruk_ds::NameKeyNoCase(c.a) == ruk_ds::NameKeyNoCase(c.b), c.equal);
        EXPECT_EQ(ruk_ds::NameToUpper(c.a) == ruk_ds::NameToUpper(c.b), c.equal);
    }
    // The upper-case form is a text of the same code page, byte for byte.
    EXPECT_EQ(ruk_ds::NameToUpper("\xE9t\xE9 \xFF"), "\xC9T\xC9 \x9F");
}

TEST_F(Ruk_DsTypesNamesTest, TypeNamesAreFoundInAnyCaseOfTheCodePage) {
    const int32_t state = AddType("\xC9tat", 5);  // État
    int32_t type = -1;
    EXPECT_EQ(Server().DsIsTypeExisting("\xE9TAT", type), 1);
    EXPECT_EQ(type, state);
    std::string name;
    // The same name with a small first letter, E9 for C9, and of another kind: the check for names
    // used twice must fold the letters of the code page just as the search above does.
    AddType("\xE9TAT", 4, 3);
    EXPECT_EQ(Server().DsCheckTypeName(name), 86);
}

TEST(Ruk_DsTypesVmo3, StandardNamesOfGeneration3Targets) {
    struct Case {
        const char* name;
        int block, function, oper;
    };
    // The names are compared whole and without regard to case, but not trimmed: "TON " with a
    // space is no block. A name can stand in two tables, as and_mask does, and "1 gain" is an
    // operator while "GAIN" alone is in none.
    const Case cases[] = {
        {"ton", 1, 0, 0},     {"Ton", 1, 0, 0},      {"TON ", 0, 0, 0},   {"r_trig", 1, 0, 0},
        {"StackInt", 1, 0, 0}, {"and_mask", 0, 1, 1}, {"1 gain", 0, 0, 1}, {"GAIN", 0, 0, 0},
        {"sqrt", 0, 1, 0},    {"", 0, 0, 0},
    };
    plat::testsupport::TestEnv env;
    // The server is never connected: these name tables need no project.
    Ruk_CDataServer server(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(server.DsIsVmo3FunctionBlockStd(c.name) ? 1 : 0, c.block);
        EXPECT_EQ(Ruk_CDataServer::DsIsVmo3FunctionStd(c.name), c.function);
        EXPECT_EQ(Ruk_CDataServer::DsIsVmo3OperStd(c.name), c.oper);
    }
    // Of the types 0 to 7, only 1 and 3 to 6 are basic; 0, 2 and 7 are refused.
    for (int32_t t = 0; t <= 7; ++t) EXPECT_EQ(server.DsIsVmo3BasicType(t), t == 1 || (t >= 3 && t <= 6)) << t;
}

// The filter keeps the names a generation-3 target runs, in their order,
// and takes the others out in one pass over the list.
TEST(Ruk_DsTypesVmo3, FiltersKeepTheOrderAndGrowWithTheList) {
    plat::testsupport::TestEnv env;
    Ruk_CDataServer server(0);
    const auto filled = [](int rows) {
        Ruk_CObList list;
        for (int i = 0; i < rows; ++i) {
            auto pou = std::make_unique<Ruk_CTPOU>();
            // Every thousandth row is a standard function, beginning with row 0. In 2001 rows
            // these are 0, 1000 and 2000, the three "Sqrt" expected below; the other names are in
            // no table.
            pou->m_Name = i % 1000 == 0 ? "Sqrt" : "User" + std::to_string(i);
            list.AddTail(std::move(pou));
        }
        return list;
    };
    Ruk_CObList small = filled(2001);
    Ruk_CDataServerInternal(server)._FilterVmo3FunctionsStd(small);
    std::vector<std::string> kept;
    for (const auto* row : small.OfType<Ruk_CTPOU>()) kept.push_back(row->m_Name);
    EXPECT_EQ(kept, (std::vector<std::string>{"Sqrt", "Sqrt", "Sqrt"}));

    // The list is filled before the clock starts, so the time is that of the filter alone.
    // Removing rows by searching the list again for each one would grow with the square of its
    // length and fail here.
    plat::testsupport::ExpectLinearGrowth(
        [&](int rows) {
            Ruk_CObList list = filled(rows);
            const double seconds =
                plat::testsupport::SecondsOf([&] { Ruk_CDataServerInternal(server)._FilterVmo3FunctionBlocksStd(list); });
            // Sqrt is a standard function but no block, so this filter takes out every row, which
            // is also the case with the most removals.
            EXPECT_EQ(list.GetCount(), 0u);
            return seconds;
        },
        3000);
}

TEST_F(Ruk_DsTypesNamesTest, AnEnteredVariableNameIsNoKeywordAndNoPOU) {
    // A function in the same resource as Main. Its name is not allowed for a global of that
    // resource, nor for a local of Main.
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization) "
        "VALUES (102, 'Offset', 1, 2, 2, 1)");
    struct Case {
        const char* name;
        int32_t scope;  // 1 global of resource 1, 2 local of POU 101 ("Main")
        int stored;
        const char* message;  // the start of the message shown, "" for none
    };
    // Only the whole name counts as a keyword: "on" is refused and "onTime" passes. "main" is
    // stored as a local of Main itself, while a local with the name of another POU, "offset", is
    // refused.
    const Case cases[] = {
        {"on", 2, 0, "The name on is a keyword"},
        {"END_CASE", 1, 0, "The name END_CASE is a keyword"},
        {"Ton", 2, 0, "The name Ton is a keyword"},  // a standard block
        {"limit", 2, 0, "The name limit is a keyword"},  // a standard function
        {"offset", 2, 0, "In the resource Resource1, the variable offset has the name of a POU"},
        {"OFFSET", 1, 0, "In the resource Resource1, the variable OFFSET has the name of a POU"},
        {"main", 2, 1, ""},  // named like its own POU: left to the POU's check
        {"Pump", 2, 1, ""},
        {"onTime", 1, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the one message expected below can only come from this name.
        // The stored variables are not cleared; the accepted names differ from each other and so
        // do not clash.
        messages_.Clear();
        Ruk_CTSymbols row;
        row.m_Name = c.name;
        row.m_RefVarInstance = 1;
        row.m_RefScope = c.scope;
        // The owner must fit the scope: the resource's key for a global, the POU's key for a
        // local.
        row.m_RefResourcePOU = c.scope == 1 ? 1 : 101;
        row.m_RefDefType = 3;
        EXPECT_EQ(Server().DsAddSymbols(row, 1), c.stored);
        // A refusal must also leave nothing behind: the count is 0 for a refused name and 1 for a
        // stored one, the same number as the return value.
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE Name = '" + std::string(c.name) + "'"), c.stored);
        if (*c.message) {
            ASSERT_EQ(messages_.Entries().size(), 1u);
            // rfind with position 0 can only match at the very start, so this tests the beginning
            // of the message and leaves the rest of its wording free.
            EXPECT_EQ(messages_.Entries()[0].text.rfind(c.message, 0), 0u) << messages_.Entries()[0].text;
        } else {
            EXPECT_TRUE(messages_.Entries().empty());
        }
    }
}

TEST_F(Ruk_DsTypesNamesTest, ARenameIsCheckedAndAnUnchangedNameIsNot) {
    Variables({{"Pump", 2, "", 3}, {"Valve", 2, "", 3}});
    // Written by SQL, past DsAddSymbols, because that call would refuse the keyword as a new name.
    Sql("UPDATE Symbols SET Name = 'on' WHERE Name = 'Valve'");  // stored before the rule
    Ruk_CObList rows;
    ASSERT_EQ(Server().DsGetAllSymbols(rows), 1);
    Ruk_CTSymbols pump, legacy;
    // Whatever is not "Pump" goes to legacy. That is enough because Variables() left exactly two
    // rows in the table.
    for (const Ruk_CTSymbols* row : rows.OfType<Ruk_CTSymbols>()) (row->m_Name == "Pump" ? pump : legacy) = *row;
    // Keys above 0 show that both rows were found; a default row would turn the edits below into
    // additions.
    ASSERT_GT(pump.m_RefSymbols, 0);
    ASSERT_GT(legacy.m_RefSymbols, 0);

    pump.m_Name = "Repeat";  // renamed to a keyword
    EXPECT_EQ(Server().DsAddSymbols(pump, 1), 0);
    EXPECT_EQ(Text("SELECT Name FROM Symbols WHERE RefSymbols = " + std::to_string(pump.m_RefSymbols)), "Pump");
    // Other capitals do not make it another name, so the row is accepted although "PUMP" is in the
    // table already, as the row itself.
    pump.m_Name = "PUMP";  // the same name in other capitals
    EXPECT_EQ(Server().DsAddSymbols(pump, 1), 1);

    // The stored name "on" is a keyword, but this edit changes only the type. Rows from before the
    // rule must stay editable, without a message.
    legacy.m_RefDefType = 1;  // an edit of a row whose name is kept
    messages_.Clear();
    EXPECT_EQ(Server().DsAddSymbols(legacy, 1), 1);
    EXPECT_TRUE(messages_.Entries().empty());

    // In a list, a refused name keeps every row of the list out.
    Ruk_CObList list;
    auto first = std::make_unique<Ruk_CTSymbols>();
    first->m_Name = "Speed";
    first->m_RefVarInstance = 1;
    first->m_RefScope = RUK_SCOPE_GLOBAL;
    first->m_RefResourcePOU = 1;
    first->m_RefDefType = 3;
    // Copied before first is moved into the list; after the move the pointer is empty and could
    // not be read.
    auto second = std::make_unique<Ruk_CTSymbols>(*first);
    // As a global of resource 1 this takes the name of the POU Main and is refused, whereas a
    // local of Main may have that name.
    second->m_Name = "Main";
    list.AddTail(std::move(first));
    list.AddTail(std::move(second));
    EXPECT_EQ(Server().DsAddListOfSymbols(list, 1), 0);
    // "Speed" would pass on its own. The count of 0 shows that it was not stored before the second
    // row was refused.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE Name IN ('Speed', 'Main')"), 0);

    // The same for a keyword in other capitals after names that pass, and
    // for the locals of a POU named after another POU of their resource.
    struct ListCase {
        std::vector<std::pair<std::string, int32_t>> names;  // name, scope (the POU "Main" for locals)
        const char* why;
    };
    const int32_t mainPou = Scalar("SELECT RefPOUs FROM POUs WHERE Name = 'Main' AND RefResource = 1");
    ASSERT_GT(mainPou, 0);
    Sql("INSERT INTO POUs (Name, RefResource, RefPOUtype) VALUES ('Helper', 1, 1)");
    // The refused name has to be the last of its list, since the loop below takes off the last row
    // to get a list that passes.
    const ListCase cases[] = {
        {{{"Speed", RUK_SCOPE_GLOBAL}, {"Level", RUK_SCOPE_GLOBAL}, {"rEpEaT", RUK_SCOPE_GLOBAL}}, "a keyword"},
        {{{"Speed", RUK_SCOPE_LOCAL}, {"Level", RUK_SCOPE_LOCAL}, {"HELPER", RUK_SCOPE_LOCAL}}, "a POU"},
    };
    for (const ListCase& c : cases) {
        Ruk_CObList rows;
        for (const auto& [name, scope] : c.names) {
            // The list owns the row; AddTail hands back a plain pointer, through which the row is
            // filled in after it was added.
            auto* row = rows.AddTail(std::make_unique<Ruk_CTSymbols>());
            row->m_Name = name;
            row->m_RefVarInstance = 1;
            row->m_RefScope = scope;
            row->m_RefResourcePOU = scope == RUK_SCOPE_GLOBAL ? 1 : mainPou;
            row->m_RefDefType = 3;
        }
        messages_.Clear();
        EXPECT_EQ(Server().DsAddListOfSymbols(rows, 1), 0) << c.why;
        // Only the two good names are counted: none of the rows ahead of the refused one may have
        // been written.
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE Name IN ('Speed', 'Level')"), 0) << c.why;
        EXPECT_FALSE(messages_.Entries().empty()) << c.why;
        // Without the refused name the list is kept.
        rows.RemoveAt(rows.GetCount() - 1);
        // The same row objects are handed in a second time, so the refused attempt must not have
        // left them in a state that prevents storing.
        EXPECT_EQ(Server().DsAddListOfSymbols(rows, 1), 1) << c.why;
        // Both cases use "Speed" and "Level", so the rows stored here have to go before the next
        // case counts them.
        Sql("DELETE FROM Symbols WHERE Name IN ('Speed', 'Level')");
    }
}
