// The variable list of an open POU and the base document's POU look-ups:
// variables, parameters, defined words, blocks by name, and the member
// paths of block instances, over the sample's database.
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "editors/graphic/tests/VekTestSupport.h"

namespace {

class VekListVarTest : public vektest::EditorTest {
protected:
    // Res2 gains a function block Toggle (output Q, BOOL; a TON instance
    // Inner of its own), Blinker an instance Tog of it, and the project a
    // defined word.
    void AddToggle() {
        Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\") "
            "VALUES (103, 'Toggle', 2, 3, 2, 4, 2);"
            "INSERT INTO \"Function blocks\" (RefPOUs, \"Order\") VALUES (103, 1);"
            "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, \"Order\", "
            "RefParamInstance) VALUES (103, 'Q', 1, 3, 1, 1);"
            "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
            "RefDirection, \"Order\") VALUES ('Inner', 2, 103, 2, 9, 3, 3, 1), ('Tog', 2, 102, 2, 103, 3, 3, 2);"
            "INSERT INTO Defines (Name, Define, \"Order\") VALUES ('LIMIT', '100', 1);");
        zamtest::WriteText(Sample("Config1/Res2/Toggle.stf"), "FUNCTION_BLOCK Toggle\r\nQ := NOT Q;\r\n"
                                                              "END_FUNCTION_BLOCK");
    }
    std::string Blinker() const { return Sample("Config1/Res2/Blinker.stf"); }
};

TEST_F(VekListVarTest, VariablesParametersAndDefinedWordsOfTheOpenPou) {
    AddToggle();
    ASSERT_TRUE(Start(Blinker()));
    Vek_CDocIL* document = ActiveDocument();
    ASSERT_NE(document, nullptr);
    Bosk_CListVar list;
    ASSERT_TRUE(document->LoadPOUListVar(list));
    // Locals of Blinker, globals of Res2, names in any case.
    ASSERT_NE(list.GetLocalVar("blinktimer"), nullptr);
    EXPECT_EQ(list.GetLocalVar("BlinkTimer")->m_RefVarInstance, 2);
    EXPECT_EQ(list.GetLocalVar("Lamp"), nullptr);
    ASSERT_NE(list.GetGlobalVar("LAMP"), nullptr);
    EXPECT_EQ(list.GetGlobalVar("Count"), nullptr);  // a global of Res1
    ASSERT_NE(list.GetDefinedWord("limit"), nullptr);
    EXPECT_EQ(list.GetDefinedWord("limit")->m_Define, "100");
    EXPECT_EQ(list.GetDefinedWord("Lamp"), nullptr);
    EXPECT_EQ(list.GetParameter("Q"), nullptr);  // a program has none

    // The list of the function block holds its parameter.
    Bosk_CListVar block;
    ASSERT_TRUE(block.GetVarFromAPOU(app_->GetDataServer(), 0, 2, 103));
    ASSERT_NE(block.GetParameter("q"), nullptr);
    EXPECT_EQ(block.GetParameter("q")->m_RefParDirection, 3);
    ASSERT_NE(block.GetLocalVar("Inner"), nullptr);

    // Removing empties every list.
    list.DeleteList();
    EXPECT_EQ(list.GetLocalVar("BlinkTimer"), nullptr);
    EXPECT_EQ(list.GetGlobalVar("Lamp"), nullptr);
    EXPECT_EQ(list.GetDefinedWord("LIMIT"), nullptr);
}

TEST_F(VekListVarTest, BlocksByNameAndThePouNamesAndPathsOfTheirReferences) {
    AddToggle();
    ASSERT_TRUE(Start(Blinker()));
    Vek_CDocIL* document = ActiveDocument();
    Bosk_CListVar list;
    ASSERT_TRUE(document->LoadPOUListVar(list));
    struct Case {
        const char* name;
        bool fb, function;
        int32_t pou;  // 0: none
    } cases[] = {
        {"Toggle", true, false, 103},  // the resource's own block
        {"ton", true, false, 9},       // a standard block
        {"ADD", false, true, 23},      // a standard function
        {"Counter", false, false, 0},  // a program is no block
        {"NoSuch", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t library = -1, pou = -1;
        EXPECT_EQ(list.GetFB(c.name, library, pou), c.fb);
        library = -1, pou = -1;
        EXPECT_EQ(list.GetFunction(c.name, library, pou), c.function);
        library = -1, pou = -1;
        EXPECT_EQ(list.GetFBOrFn(c.name, library, pou), c.pou != 0);
        if (c.pou) {
            EXPECT_EQ(pou, c.pou);
            EXPECT_EQ(library, 0);
        }
    }
    EXPECT_EQ(document->GetPOUName(0, 103), "Toggle");
    EXPECT_EQ(document->GetPOUName(0, 9), "TON");
    EXPECT_EQ(document->GetPOUName(0, 999), "");
    EXPECT_EQ(document->GetPOUPath(0, 103), Sample("Config1/Res2/Toggle.stf"));
    EXPECT_EQ(document->GetPOUPath(0, 101), Sample("Config1/Res1/Counter.stf"));
    EXPECT_EQ(document->GetPOUPath(0, 9), "");  // a standard block has no source
}

TEST_F(VekListVarTest, MemberPathsThroughBlockInstances) {
    AddToggle();
    ASSERT_TRUE(Start(Blinker()));
    Bosk_CListVar list;
    ASSERT_TRUE(ActiveDocument()->LoadPOUListVar(list));
    // TON (9): IN BOOL, PT TIME, Q BOOL, ET TIME; Toggle (103): Q BOOL and
    // its own TON instance Inner. Types: 1 BOOL, 5 TIME.
    struct Case {
        int32_t type;
        const char* path;
        bool lockable;
        int32_t memberType;
        const char* memberPath;
        int depth;
    } cases[] = {
        {9, "BlinkTimer.Q@Blinker", true, 1, "Q", 1},
        {9, "BlinkTimer.et", true, 5, "et", 1},
        {9, "BlinkTimer.Nothing", false, 0, "Nothing", 1},
        {9, "BlinkTimer", false, 0, "", 0},  // the instance itself
        {103, "Tog.Inner.Q", true, 1, "Inner.Q", 2},
        {103, "Tog.Inner", false, 0, "Inner", 1},  // ends on an instance
        {103, "Tog.Q.X", false, 0, "Q.X", 1},      // a BOOL has no members
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int32_t type = -1, library = -1;
        std::string member;
        int depth = -1;
        EXPECT_EQ(list.GetFBParameterDepthAndLockability(c.type, 0, c.path, type, member, depth, library),
                  c.lockable);
        EXPECT_EQ(member, c.memberPath);
        EXPECT_EQ(depth, c.depth);
        if (c.lockable) {
            EXPECT_EQ(type, c.memberType);
            EXPECT_EQ(library, 0);
        }
    }
}

}  // namespace
