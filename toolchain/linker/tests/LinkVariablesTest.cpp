// Link variables: compiler symbols of the global file, of the POUs and of the
// I/O data file made into link variables, with their type codes, scopes,
// keys, groups and the system variables at their fixed addresses.
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/linker/tests/LinkTestTables.h"
#include "toolchain/linker/tests/LinkerTestSupport.h"

#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"

#include <gtest/gtest.h>

namespace link_variables_test {

using namespace link_tables;

class LinkVariablesTest : public TablesFixture {
protected:
    void SetUp() override {
        TablesFixture::SetUp();
        Put(blocks, OBJ_B, ORG_STD, "TON", 1)->SetValueC(3);
        errors.SetErrorFilePath(kMessageFile);
        link.Output().Set(&errors, &sink);
    }
    static std::vector<std::string> Names(const Dlk_VariableList& list) {
        std::vector<std::string> names;
        for (const Dlk_CVariable* v : list) names.push_back(v->m_strName + (v->m_strOwner.empty() ? "" : "@" + v->m_strOwner));
        return names;
    }

    ERR_CError errors;
    Tov_CCollectingSink sink;
};

TEST_F(LinkVariablesTest, TypeCodesComeFromTheSymbolItsTypeOrItsOwnElementType) {
    struct Case {
        const char* what;
        int32_t type;
        uint32_t code;
        uint32_t object;
        int16_t expected;
        const char* typeName;
    };
    const Case cases[] = {
        {"elementary field", TY_DINT, T_DINT, OBJ_V, DLK_TYPE_DINT, "DINT"},
        {"SINT", TY_SINT, T_SINT, OBJ_V, DLK_TYPE_SINT, "SINT"},
        {"instance", TY_TON, 0, OBJ_O, DLK_TYPE_INSTANCE, "TON"},
        {"structure type", TY_REC, 0, OBJ_V, DLK_TYPE_STRUCTURE, "REC"},
        {"array type", TY_TAB, 0, OBJ_V, DLK_TYPE_ARRAY, "TAB"},
        {"step", TY_STEP, 0, OBJ_V, DLK_TYPE_STEP, "_STEP_TYPE"},
        {"transition", TY_TRANS, 0, OBJ_V, DLK_TYPE_TRANS, "_TRANSITION_TYPE"},
        {"NIL by its name", TY_NIL, 0, OBJ_V, DLK_TYPE_NIL, "NIL"},
        {"__TYPVA by its name", TY_TYPVA, 0, OBJ_V, DLK_TYPE_TYPVA, "__TYPVA"},
        {"a type no code stands for", TY_USER, 0, OBJ_V, 0, "ODD"},
        {"no type symbol", 99, 0, OBJ_V, 0, ""},
    };
    int32_t n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cls_gclb0smb* s = Var(globals, std::string("V") + std::to_string(n), n, STO_G, c.type, c.code, 4, c.object);
        ++n;
        auto v = link._CreateVar(*s, false, false);
        EXPECT_EQ(v->m_sTypeCode, c.expected);
        EXPECT_EQ(v->m_strTypeName, c.typeName);
    }
    // An array declared on the variable: its element type names it.
    cls_gclb0smb* own = Var(globals, "ROW", 50, STO_G, TY_DINT, T_DINT, 40);
    own->SetArrayTableRef(TY_BOOL);
    auto row = link._CreateVar(*own, false, false);
    EXPECT_EQ(row->m_sTypeCode, DLK_TYPE_ARRAY);
    EXPECT_EQ(row->m_lArrayOfInstances, 1);
    EXPECT_EQ(row->m_strTypeName, "BOOL");
    // Every user type met is kept by name.
    EXPECT_EQ(link.TypeMap().count("REC"), 1u);
    EXPECT_EQ(link.TypeMap().count("_STEP_TYPE"), 1u);
}

// Every value the type field can hold: the fourteen elementary types give
// their codes, every other value (NIL and __TYPVA among them, which go by
// their type's name) none, so the type symbol decides.
TEST_F(LinkVariablesTest, EachTypeFieldValueGivesItsElementaryCodeOrNone) {
    const std::pair<uint32_t, int16_t> elementary[] = {
        {T_BOOL, DLK_TYPE_BOOL},   {T_DINT, DLK_TYPE_DINT},   {T_REAL, DLK_TYPE_REAL},   {T_TIME, DLK_TYPE_TIME},
        {T_STRING, DLK_TYPE_STRING}, {T_SINT, DLK_TYPE_SINT}, {T_USINT, DLK_TYPE_USINT}, {T_INT, DLK_TYPE_INT},
        {T_UINT, DLK_TYPE_UINT},   {T_UDINT, DLK_TYPE_UDINT}, {T_LINT, DLK_TYPE_LINT},   {T_ULINT, DLK_TYPE_ULINT},
        {T_DATE, DLK_TYPE_DATE},   {T_LREAL, DLK_TYPE_LREAL},
    };
    int32_t n = 1;
    for (uint32_t field = 0; field <= MASK_TYPE; field += 0x400) {
        SCOPED_TRACE(field);
        int16_t expected = 0;
        for (const auto& [type, code] : elementary)
            if (type == field) expected = code;
        // The type symbol ODD has no code of its own.
        cls_gclb0smb* s = Var(globals, "F" + std::to_string(n), n, STO_G, TY_USER, field);
        ++n;
        ASSERT_EQ(s->GetType(), field);
        EXPECT_EQ(link.TypeCode(*s), expected);
    }
}

// Two type symbols of one name (the resource's and another table's): the
// type map holds the one entered last, however often each was entered.
TEST_F(LinkVariablesTest, TheTypeMapHoldsTheTypeOfANameEnteredLast) {
    cls_gclb0smb* mine = types.GetAt(TY_REC);
    cls_gclb0smb* theirs = Put(other, OBJ_S, 0, "REC", TY_REC, 8);
    cls_gclb0smb* step = types.GetAt(TY_STEP);
    const std::vector<cls_gclb0smb*> order = {mine, step, theirs, step, mine, mine, theirs, step, mine};
    for (size_t k = 0; k < order.size(); ++k) {
        link.EnterType(order[k]);
        const cls_gclb0smb* last = nullptr;
        for (size_t j = 0; j <= k; ++j)
            if (order[j]->GetName() == "REC") last = order[j];
        ASSERT_EQ(link.TypeMap().at("REC"), last) << "after " << k + 1;
    }
    EXPECT_EQ(link.TypeMap().at("_STEP_TYPE"), step);
    EXPECT_EQ(link.TypeMap().size(), 2u);
}

TEST_F(LinkVariablesTest, AVariableTakesScopeDirectionAccessRetainAndValueFromItsSymbol) {
    cls_gclb0smb* s = Var(main, "LEVEL", 1, STO_L, TY_DINT, T_DINT);
    s->SetPrimitive(ACC_R);
    s->SetAttribute(ATT_OUTPUT);
    s->SetRetain(MASK_RETAIN);
    s->SetUserAddress(0x20);
    s->put_valeur("12");
    auto v = link._CreateVar(*s, false, false);
    EXPECT_EQ(v->m_sScope, DLK_SCOPE_LOCAL);
    EXPECT_EQ(v->m_sDirection, DLK_DIR_OUTPUT);
    EXPECT_EQ(v->m_lAccess, 2);
    EXPECT_EQ(v->m_lRetain, 1);
    EXPECT_EQ(v->m_lUserAddress, 0x20);
    EXPECT_EQ(v->m_strValue, "12");
    EXPECT_EQ(v->m_lHasInitialValue, 1);
    EXPECT_EQ(v->m_ulSize, 4u);

    // A temporary is local only with the POU mark; write access is 3.
    cls_gclb0smb* t = Var(main, "__TMP1", 2, STO_T, TY_DINT, T_DINT);
    t->SetPrimitive(ACC_W);
    EXPECT_EQ(link._CreateVar(*t, false, false)->m_sScope, DLK_SCOPE_GLOBAL);
    t->SetLocalMark(1);
    auto local = link._CreateVar(*t, false, false);
    EXPECT_EQ(local->m_sScope, DLK_SCOPE_LOCAL);
    EXPECT_EQ(local->m_lTemporary, 1);
    EXPECT_EQ(local->m_lAccess, 3);

    // An instance is as large as its type and knows its block is no SFC block.
    cls_gclb0smb* i = Var(main, "T1", 3, STO_L, TY_TON, 0, 0, OBJ_O);
    auto instance = link._CreateVar(*i, false, false);
    EXPECT_EQ(instance->m_ulSize, 16u);
    EXPECT_EQ(instance->m_lBlockNumberSet, 1);
    EXPECT_EQ(instance->m_lBlockNumber, 0);
}

TEST_F(LinkVariablesTest, DuplicatesKeepTheFirstVariableAndLocalsOfTwoPousAreTwo) {
    Var(globals, "LEVEL", 1, STO_G, TY_DINT, T_DINT);
    Var(globals, "LEVEL2", 2, STO_G, TY_DINT, T_DINT)->put_text("LEVEL");
    // The second LEVEL symbol carries an alias the first variable takes.
    globals.GetAt(2)->SetSecondName("Level");
    Var(main, "COUNT", 1, STO_L, TY_DINT, T_DINT);
    Var(other, "COUNT", 1, STO_L, TY_DINT, T_DINT);
    EXPECT_EQ(link._CreateGlobalVar(globals), 0);
    EXPECT_EQ(link._CreateLocalVarList(main, "MAIN"), 0);
    EXPECT_EQ(link._CreateLocalVarList(other, "OTHER"), 0);
    ASSERT_NE(link.FindVariable("LEVEL", ""), nullptr);
    EXPECT_EQ(link.FindVariable("LEVEL", "")->m_strAlias, "Level");
    EXPECT_EQ(Names(link.Group(DLK_TYPE_DINT)), (std::vector<std::string>{"LEVEL", "COUNT@MAIN", "COUNT@OTHER"}));
}

// A symbol of a later POU's table under the key of a variable made before
// (a shared temporary or a constant, owned by no POU) makes no second
// variable: the first takes its alias, and its type is entered in the type
// map as for a variable made. A local, or a temporary marked as its POU's
// own, makes one variable for each POU.
TEST_F(LinkVariablesTest, ASymbolMetAgainInALaterPouHandsOnItsAliasAndItsType) {
    struct Case {
        const char* what;
        uint32_t storage;
        uint32_t object;
        int localMark;
        bool onePerPou;
    };
    const Case cases[] = {
        {"shared temporary", STO_T, OBJ_V, 0, false},
        {"constant", STO_G, OBJ_C, 0, false},
        {"local", STO_L, OBJ_V, 0, true},
        {"temporary of its POU", STO_T, OBJ_V, 1, true},
    };
    cls_gclb0smb* mine = types.GetAt(TY_REC);
    cls_gclb0smb* theirs = Put(other, OBJ_S, 0, "REC", TY_REC, 8);  // another table's type of that name
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dlk_CLinkData fresh;
        fresh.SetTypeTable(&types);
        fresh.SetBlockTable(&blocks);
        fresh.SetFbTypeTable(&blocks);
        cls_gclb0tsy first, second;
        cls_gclb0smb* a = Var(first, "__TMP7", 1, c.storage, TY_REC, 0, 8, c.object);
        cls_gclb0smb* b = Var(second, "__TMP7", 1, c.storage, TY_REC, 0, 8, c.object);
        a->SetLocalMark(c.localMark);
        b->SetLocalMark(c.localMark);
        b->SetTypeSymbol(theirs);
        b->SetSecondName("Again");
        EXPECT_EQ(fresh._CreateLocalVarList(first, "MAIN"), 0);
        EXPECT_EQ(fresh._CreateLocalVarList(second, "OTHER"), 0);
        EXPECT_EQ(fresh.TypeMap().at("REC"), theirs);
        if (c.onePerPou) {
            ASSERT_NE(fresh.FindVariable("__TMP7", "MAIN"), nullptr);
            ASSERT_NE(fresh.FindVariable("__TMP7", "OTHER"), nullptr);
            EXPECT_EQ(fresh.FindVariable("__TMP7", "MAIN")->m_strAlias, "");
            EXPECT_EQ(fresh.FindVariable("__TMP7", "OTHER")->m_pTypeSymbol, theirs);
            continue;
        }
        const Dlk_CVariable* v = fresh.FindVariable("__TMP7", "");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->m_strAlias, "Again");
        EXPECT_EQ(v->m_pTypeSymbol, mine);  // the variable stays the first POU's
        EXPECT_EQ(fresh.FindVariable("__TMP7", "OTHER"), nullptr);
    }
}

TEST_F(LinkVariablesTest, SystemVariablesStandAtTheHeadInAscendingAddressOrder) {
    for (auto [name, address] : {std::pair{"SYS_B", 0x40}, std::pair{"SYS_A", 0x10}, std::pair{"SYS_C", 0x80}}) {
        cls_gclb0smb* s = Var(globals, name, globals.GetCount() + 1, STO_G, TY_DINT, T_DINT | ORG_SYS);
        s->SetUserAddress(address);
    }
    // A system variable without an address is an ordinary link variable.
    Var(globals, "SYS_FREE", 10, STO_G, TY_DINT, T_DINT | ORG_SYS);
    Var(globals, "PLAIN", 11, STO_G, TY_DINT, T_DINT);
    EXPECT_EQ(link._CreateGlobalVar(globals), 0);
    Dlk_CVariable laidOut;
    laidOut.m_strName = "LAID_OUT";
    link.MainList().push_back(&laidOut);
    link.PlaceSystemVariables();
    EXPECT_EQ(Names(link.MainList()), (std::vector<std::string>{"SYS_A", "SYS_B", "SYS_C", "LAID_OUT"}));
    EXPECT_EQ(Names(link.SystemVariables()), (std::vector<std::string>{"SYS_A", "SYS_B", "SYS_C"}));
    EXPECT_EQ(link.SystemVariables().front()->m_ulAddress, 0x10u);
    EXPECT_EQ(Names(link.SystemVariablesWithoutAddress()), std::vector<std::string>{"SYS_FREE"});
    // Only it is marked for the target's symbols file.
    std::vector<std::string> marked;
    for (Dlk_CVariable* v : link.Group(DLK_TYPE_DINT))
        if (v->m_lTarget) marked.push_back(v->m_strName);
    EXPECT_EQ(marked, std::vector<std::string>{"SYS_FREE"});
    EXPECT_EQ(Names(link.Group(DLK_TYPE_DINT)), (std::vector<std::string>{"SYS_FREE", "PLAIN"}));
    link.MainList().clear();
}

TEST_F(LinkVariablesTest, IoRecordsMakeGroupedVariablesWithTheirValues) {
    dri_CObjectFileWithManyTAndL io;
    cls_gclb0tsy& plain = *io.GetOrCreateTable("");
    cls_gclb0tsy& device = *io.GetOrCreateTable("CARD");
    bool found = false;
    const int32_t cardIndex = io.FindTable("CARD", found);
    ASSERT_TRUE(found);
    cls_gclb0smb* texts = Put(types, OBJ_A, 0, "TEXTS", TY_NEXT, 69);  // ARRAY[1..3] OF STRING(20)
    texts->SetTypeSymbol(types.GetAt(TY_STRING));
    texts->SetType(T_STRING);
    texts->SetLength(20);
    const cls_gclb0smb* symbols[] = {
        Var(plain, "EARLY", 1, STO_G, TY_BOOL, T_BOOL, 1),
        Var(plain, "NAMES", 2, STO_G, TY_NEXT, 0, 69),
        Var(plain, "S1", 3, STO_G, TY_STRING, T_STRING, 23),
        Var(plain, "S2", 4, STO_G, TY_STRING, T_STRING, 23),
        Var(plain, "S3", 5, STO_G, TY_STRING, T_STRING, 40),
        Var(device, "in1", 1, STO_L, TY_BOOL, T_BOOL, 1),
    };
    dri_CItemList& links = *io.GetLinkList();
    const auto ref = [&](const cls_gclb0smb* s, uint32_t a, uint32_t b, uint32_t c, uint8_t flag) {
        links.push_back(std::make_unique<dri_CObject>(DRI_TAG_SYMBOL_REF, 4, s->GetNumber(), const_cast<cls_gclb0smb*>(s)));
        for (uint32_t value : {a, b, c}) links.push_back(std::make_unique<dri_CItemLong>(DRI_TAG_CONST32, 4, value));
        links.push_back(std::make_unique<dri_CItemByte>(DRI_TAG_BYTE, 1, flag));
    };
    ref(symbols[0], 1, 0, 0, 1);  // before the first group record: group 0
    links.push_back(std::make_unique<dri_CItemShort>(DRI_TAG_CONST16, 2, 0));
    ref(symbols[1], 1, 1, 0, 0);
    ref(symbols[2], 1, 1, 1, 0);
    ref(symbols[3], 1, 1, 2, 0);
    ref(symbols[4], 1, 1, 3, 0);
    links.push_back(std::make_unique<dri_CItemShort>(DRI_TAG_CONST16, 2, 1));
    links.push_back(std::make_unique<dri_CItemShort>(DRI_TAG_TABLE_INDEX, 2, static_cast<uint16_t>(cardIndex)));
    ref(symbols[5], 2, 0, 5, 7);
    EXPECT_EQ(link._CreateIOVars(io), 0);

    struct Expected {
        const char* key;
        int32_t group;
        uint32_t elementSize;
        int16_t elementCode;
        int32_t values[4];
    };
    const Expected expected[] = {
        {"EARLY", 0, 1, DLK_TYPE_BOOL, {1, 0, 0, 1}},
        {"NAMES", 1, 23, DLK_TYPE_STRING, {1, 1, 0, 0}},
        {"S1", 1, 23, DLK_TYPE_STRING, {1, 1, 1, 0}},
        {"S2", 1, 23, DLK_TYPE_STRING, {1, 1, 2, 0}},
        // The array's two elements are taken: S3 is a STRING of its own, its
        // length and the three characters ahead of its text.
        {"S3", 1, 43, DLK_TYPE_STRING, {1, 1, 3, 0}},
        {"IN1@CARD", 2, 1, DLK_TYPE_BOOL, {2, 0, 5, 1}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        const Dlk_CVariable* v = link.FindIoVariable(e.key);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->m_lGroupNumber, e.group);
        EXPECT_EQ(v->m_ulElementSize, e.elementSize);
        EXPECT_EQ(v->m_sElementTypeCode, e.elementCode);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(v->GetIoValue(k), e.values[k]) << k;
    }
    EXPECT_EQ(link.FindIoVariable("IN1@CARD")->m_strOwner, "CARD");
    ASSERT_EQ(link.GroupList().size(), 2u);
    EXPECT_EQ(link.GroupList()[0].m_lBlockNumber, 1);
    EXPECT_EQ(link.GroupList()[0].m_lMembers, 4);
    EXPECT_EQ(link.GroupList()[0].m_sElementTypeCode, DLK_TYPE_STRING);
    EXPECT_EQ(link.GroupList()[1].m_lBlockNumber, 2);
    EXPECT_EQ(link.GroupList()[1].m_lMembers, 1);
    EXPECT_EQ(link.IoGroup().size(), 6u);

    // A reference whose symbol is missing makes no variable and counts.
    dri_CObjectFileWithManyTAndL broken;
    broken.GetLinkList()->push_back(std::make_unique<dri_CObject>(DRI_TAG_SYMBOL_REF, 4, 9, nullptr));
    EXPECT_EQ(link._CreateIOVars(broken), 1);
}

}  // namespace link_variables_test
