// Address resolution: the reference records of the POUs' code, of their SFC
// link part and of the I/O data file take the address of their variable or
// the number of their function or block type.
#include "toolchain/linker/Dlk_JoinedKey.h"
#include "toolchain/linker/Dlk_KeptLookUps.h"
#include "toolchain/linker/tests/LinkTestTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_map>

namespace address_resolution_test {

using namespace link_tables;

class AddressResolutionTest : public TablesFixture {
protected:
    void SetUp() override {
        TablesFixture::SetUp();
        link.SetResourcePous(&pous);
        pous = {Pou("MAIN", 1), Pou("OTHER", 2)};
    }
    static Drb_CResourcePou Pou(const std::string& name, int32_t number) {
        Drb_CResourcePou p;
        p.m_strName = name;
        p.m_lNumber = number;
        return p;
    }
    dri_CPouFile& File(const std::string& name) {
        link.PouFiles().push_back(std::make_unique<dri_CPouFile>());
        link.PouFiles().back()->SetName(name);
        return *link.PouFiles().back();
    }
    static dri_CItem& Ref(dri_CPouFile& file, cls_gclb0smb* s, uint16_t tag = DRI_TAG_SYMBOL_REF) {
        file.GetObjectList().push_back(std::make_unique<dri_CObject>(tag, 4, s->GetNumber(), s));
        return *file.GetObjectList().back();
    }
    // The index of a memory copy as the POU file reader makes it: its
    // record has 2 bytes in both address modes.
    static void Offset(dri_CPouFile& file, uint16_t offset) {
        file.GetObjectList().push_back(std::make_unique<dri_CItemShort>(DRI_TAG_VA_OFFSET, 2, offset));
    }
    // Another link data over the fixture's tables and POU list.
    void Prepare(Dlk_CLinkData& fresh) {
        fresh.SetTypeTable(&types);
        fresh.SetBlockTable(&blocks);
        fresh.SetFbTypeTable(&blocks);
        fresh.SetResourcePous(&pous);
    }
    void Place(const std::string& name, const std::string& owner, uint32_t address) {
        Dlk_CVariable* v = link.FindVariable(name, owner);
        ASSERT_NE(v, nullptr) << name << "@" << owner;
        v->m_ulAddress = address;
    }

    std::vector<Drb_CResourcePou> pous;
};

TEST_F(AddressResolutionTest, ALocalHidesTheGlobalOnlyInItsOwnPouAndAnOffsetIsAddedOnce) {
    cls_gclb0smb* global = Var(globals, "LEVEL", 1, STO_G, TY_DINT, T_DINT);
    cls_gclb0smb* local = Var(main, "LEVEL", 1, STO_L, TY_DINT, T_DINT);
    cls_gclb0smb* step = Var(main, "S1", 2, STO_L, TY_STEP);
    cls_gclb0smb* constant = Put(globals, OBJ_C, T_DINT | STO_G, "__C5", 2, 4);
    constant->SetStoredTypeNumber(TY_DINT);
    ASSERT_EQ(link._CreateGlobalVar(globals), 0);
    ASSERT_EQ(link._CreateLocalVarList(main, "MAIN"), 0);
    Place("LEVEL", "", 0x100);
    Place("LEVEL", "MAIN", 0x200);
    Place("S1", "MAIN", 0x300);
    Place("__C5", "", 0x500);

    dri_CPouFile& mainFile = File("MAIN");
    Offset(mainFile, 4);
    dri_CItem& withOffset = Ref(mainFile, local);
    dri_CItem& plain = Ref(mainFile, local);
    dri_CItem& constantRef = Ref(mainFile, constant, DRI_TAG_SYMBOL_REF + 1);
    mainFile.GetLinkList()->push_back(std::make_unique<dri_CObject>(DRI_TAG_SYMBOL_REF, 4, 2, step));
    dri_CPouFile& otherFile = File("OTHER");
    dri_CItem& otherRef = Ref(otherFile, global);
    link.NumberPous();

    EXPECT_EQ(link._ResolvePouReferences(), 0);
    EXPECT_EQ(withOffset.GetValue(), 0x204u);
    EXPECT_EQ(plain.GetValue(), 0x200u);
    EXPECT_EQ(constantRef.GetValue(), 0x500u);
    EXPECT_EQ(otherRef.GetValue(), 0x100u);
    EXPECT_EQ(mainFile.GetLinkList()->front()->GetValue(), 0x300u);
}

TEST_F(AddressResolutionTest, TemporariesOfTheirPouAndSharedTemporaries) {
    // __TMP1 is each POU's own; __TMP9 is shared by every POU.
    cls_gclb0smb* mainTemp = Var(main, "__TMP1", 1, STO_T, TY_DINT, T_DINT);
    cls_gclb0smb* otherTemp = Var(other, "__TMP1", 1, STO_T, TY_DINT, T_DINT);
    cls_gclb0smb* shared = Var(other, "__TMP9", 2, STO_T, TY_DINT, T_DINT);
    mainTemp->SetLocalMark(1);
    otherTemp->SetLocalMark(1);
    ASSERT_EQ(link._CreateLocalVarList(main, "MAIN"), 0);
    ASSERT_EQ(link._CreateLocalVarList(other, "OTHER"), 0);
    Place("__TMP1", "MAIN", 0x600);
    Place("__TMP1", "OTHER", 0x604);
    Place("__TMP9", "", 0x608);
    EXPECT_EQ(link.FindVarAddress(*mainTemp, "MAIN"), 0x600u);
    EXPECT_EQ(link.FindVarAddress(*otherTemp, "OTHER"), 0x604u);
    EXPECT_EQ(link.FindVarAddress(*shared, "MAIN"), 0x608u);
}

TEST_F(AddressResolutionTest, AReferenceNoGroupHoldsFailsTheResolution) {
    cls_gclb0smb* known = Var(globals, "KNOWN", 1, STO_G, TY_DINT, T_DINT);
    ASSERT_EQ(link._CreateGlobalVar(globals), 0);
    Place("KNOWN", "", 0x40);
    cls_gclb0smb* missing = Var(main, "MISSING", 1, STO_L, TY_DINT, T_DINT);
    dri_CPouFile& file = File("MAIN");
    Ref(file, known);
    Ref(file, missing);
    link.NumberPous();
    EXPECT_EQ(link._ResolvePouReferences(), 1);
    EXPECT_EQ(file.GetObjectList()[0]->GetValue(), 0x40u);
    // The link's message names the reference and its POU.
    EXPECT_EQ(link.UnresolvedReference(), "MISSING in MAIN");
}

TEST_F(AddressResolutionTest, FunctionsAndBlockTypesResolveToTheirNumbers) {
    cls_gclb0smb* abs = Put(blocks, OBJ_F, ORG_STD, "ABS", 1);
    abs->SetNum(7);
    cls_gclb0smb* cFunction = Put(blocks, OBJ_F, ORG_C, "CSUM", 2);
    cls_gclb0smb* prjFunction = Put(blocks, OBJ_F, ORG_PRJ, "OTHER", 3);
    cls_gclb0smb* ton = Put(blocks, OBJ_B, ORG_STD, "TON", 4);
    ton->SetValueC(11);
    EXPECT_EQ(link._CreateFunctionData(*abs), 0);
    EXPECT_EQ(link._CreateFunctionData(*cFunction), 0);
    EXPECT_EQ(link._CreateFBData(*ton, ""), 0);
    File("MAIN");
    File("OTHER");
    link.NumberPous();
    EXPECT_EQ(link.FindFunctionNumber(*abs), 7);
    EXPECT_EQ(link.FindFunctionNumber(*cFunction), 1);
    EXPECT_EQ(link.FindFunctionNumber(*prjFunction), 2);
    EXPECT_EQ(link.FindBlockNumber(*ton), 11);
    EXPECT_EQ(link.FindPouNumber("main"), 1);
}

TEST_F(AddressResolutionTest, IoReferencesAreFoundByNameAndDevice) {
    dri_CObjectFileWithManyTAndL& io =
        *link.IoFiles().emplace_back(std::make_unique<dri_CObjectFileWithManyTAndL>());
    cls_gclb0tsy& plain = *io.GetOrCreateTable("");
    cls_gclb0tsy& card = *io.GetOrCreateTable("CARD");
    bool found = false;
    const auto cardIndex = static_cast<uint16_t>(io.FindTable("CARD", found));
    cls_gclb0smb* in1 = Var(card, "in1", 1, STO_L, TY_BOOL, T_BOOL, 1);
    cls_gclb0smb* out1 = Var(plain, "OUT1", 1, STO_G, TY_BOOL, T_BOOL, 1);
    dri_CItemList& links = *io.GetLinkList();
    links.push_back(std::make_unique<dri_CItemShort>(DRI_TAG_CONST16, 2, 0));
    links.push_back(std::make_unique<dri_CItemShort>(DRI_TAG_TABLE_INDEX, 2, cardIndex));
    links.push_back(std::make_unique<dri_CObject>(DRI_TAG_SYMBOL_REF, 4, 1, in1));
    for (int k = 0; k < 3; ++k) links.push_back(std::make_unique<dri_CItemLong>(DRI_TAG_CONST32, 4, 0));
    links.push_back(std::make_unique<dri_CItemByte>(DRI_TAG_BYTE, 1, 0));
    links.push_back(std::make_unique<dri_CObject>(DRI_TAG_SYMBOL_REF, 4, 1, out1));
    for (int k = 0; k < 3; ++k) links.push_back(std::make_unique<dri_CItemLong>(DRI_TAG_CONST32, 4, 0));
    links.push_back(std::make_unique<dri_CItemByte>(DRI_TAG_BYTE, 1, 0));
    ASSERT_EQ(link._CreateIOVars(io), 0);
    link.FindIoVariable("IN1@CARD")->m_ulAddress = 0x10;
    // OUT1 was not placed: address 0 counts as a failure.
    EXPECT_EQ(link._ResolveIOReferences(), 1);
    EXPECT_EQ(links[2]->GetValue(), 0x10u);
    link.FindIoVariable("OUT1")->m_ulAddress = 0x11;
    EXPECT_EQ(link._ResolveIOReferences(), 0);
    EXPECT_EQ(links[7]->GetValue(), 0x11u);
}

// Two structure types of one name: the type map holds the one the last
// reference of a variable of either type entered, however the references
// of one POU alternate and repeat (each symbol is looked up only once).
TEST_F(AddressResolutionTest, TheTypeMapHoldsTheTypeOfTheLastReferenceUnderItsName) {
    cls_gclb0smb* first = Put(types, OBJ_S, 0, "REC2", TY_NEXT, 8);
    cls_gclb0smb* second = Put(types, OBJ_S, 0, "REC2", TY_NEXT + 1, 8);
    cls_gclb0smb* a = Var(main, "A", 1, STO_L, TY_NEXT, 0, 8);
    cls_gclb0smb* b = Var(main, "B", 2, STO_L, TY_NEXT + 1, 0, 8);
    cls_gclb0smb* c = Var(other, "C", 1, STO_L, TY_NEXT, 0, 8);
    struct Case {
        const char* main;   // the references of MAIN's code: A or B
        const char* other;  // those of OTHER's code: C
        const cls_gclb0smb* expected;
    };
    const Case cases[] = {
        {"AB", "", second}, {"BA", "", first},    {"ABABA", "", first}, {"ABAB", "", second},
        {"AABB", "", second}, {"ABBA", "", first}, {"BAAB", "", second}, {"ABAB", "C", first},
        {"BA", "C", first},   {"BBBA", "", first},
    };
    // Kept files are resolved through the plan their first resolution
    // made, which enters each type again once the POU's references are all
    // resolved: the map holds the same type after either resolution.
    for (const bool kept : {false, true})
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.main) + "/" + k.other + (kept ? " kept" : ""));
        Dlk_CLinkData fresh;
        Prepare(fresh);
        ASSERT_EQ(fresh._CreateLocalVarList(main, "MAIN"), 0);
        ASSERT_EQ(fresh._CreateLocalVarList(other, "OTHER"), 0);
        const std::pair<const char*, const char*> owners[] = {{"A", "MAIN"}, {"B", "MAIN"}, {"C", "OTHER"}};
        uint32_t address = 0x100;
        for (const auto& [name, owner] : owners) {
            Dlk_CVariable* v = fresh.FindVariable(name, owner);
            ASSERT_NE(v, nullptr) << name;
            v->m_ulAddress = address += 8;
        }
        for (const auto& [name, references] : {std::pair{"MAIN", k.main}, std::pair{"OTHER", k.other}}) {
            fresh.PouFiles().push_back(std::make_unique<dri_CPouFile>());
            dri_CPouFile& file = *fresh.PouFiles().back();
            file.SetName(name);
            file.SetKept(kept);
            for (const char* r = references; *r; ++r) Ref(file, *r == 'A' ? a : *r == 'B' ? b : c);
        }
        fresh.NumberPous();
        for (int resolution = 0; resolution < (kept ? 2 : 1); ++resolution) {
            ASSERT_EQ(fresh._ResolvePouReferences(), 0);
            EXPECT_EQ(fresh.PlannedPous(), resolution == 0 ? 0u : 2u);
            const auto it = fresh.TypeMap().find("REC2");
            ASSERT_NE(it, fresh.TypeMap().end());
            EXPECT_EQ(it->second, k.expected);
            // The other type first, as a link before might have left it.
            fresh.EnterType(k.expected == first ? second : first);
        }
    }
}

// A kept file's code is resolved through the plan its last resolution
// made, with every symbol looked up again or, with look-ups kept between
// the links of the resource, taken from the last look-up when its inputs
// and the symbol are the same: after each change below the references hold
// what a resolution of the list from its start gives, and a list that is
// no longer the one planned is resolved from its start.
TEST_F(AddressResolutionTest, AKeptFileResolvedThroughItsPlanTakesTheValuesOfAFreshResolution) {
    cls_gclb0smb* level = Var(globals, "LEVEL", 1, STO_G, TY_DINT, T_DINT);
    cls_gclb0smb* spare = Var(globals, "SPARE", 2, STO_G, TY_DINT, T_DINT);
    cls_gclb0smb* a = Var(main, "A", 1, STO_L, TY_DINT, T_DINT);
    cls_gclb0smb* b = Var(main, "B", 2, STO_L, TY_DINT, T_DINT);
    struct Case {
        const char* what;
        std::function<void(Dlk_CLinkData&, dri_CPouFile& mainFile)> change;
        std::vector<uint32_t> main;  // the values of MAIN's references after it
        uint32_t other;              // of OTHER's
        size_t planned;              // the POUs resolved through their plan
        const char* unresolved = nullptr;
    };
    const auto move = [](const char* name, const char* owner, uint32_t address) {
        return [=](Dlk_CLinkData& link, dri_CPouFile&) { link.FindVariable(name, owner)->m_ulAddress = address; };
    };
    // MAIN: offset 4 and A, then LEVEL, A, B; OTHER: LEVEL.
    const Case cases[] = {
        {"nothing", [](Dlk_CLinkData&, dri_CPouFile&) {}, {0x204, 0x100, 0x200, 0x208}, 0x100, 2},
        {"a local moved", move("A", "MAIN", 0x300), {0x304, 0x100, 0x300, 0x208}, 0x100, 2},
        {"the global moved", move("LEVEL", "", 0x180), {0x204, 0x180, 0x200, 0x208}, 0x180, 2},
        {"a reference names another symbol, as after the global table changed",
         [&](Dlk_CLinkData&, dri_CPouFile& file) { static_cast<dri_CObject&>(*file.GetObjectList()[3]).SetSymbol(b); },
         {0x204, 0x100, 0x208, 0x208}, 0x100, 1},
        {"a reference added",
         [&](Dlk_CLinkData&, dri_CPouFile& file) { Ref(file, level); },
         {0x204, 0x100, 0x200, 0x208, 0x100}, 0x100, 1},
        {"a variable no longer placed", move("B", "MAIN", 0), {0x204, 0x100, 0x200, 0}, 0, 0, "B in MAIN"},
        // Nothing a look-up searches changed: the symbol alone tells that
        // the kept value is not its own.
        {"a symbol's only reference names another",
         [&](Dlk_CLinkData& link, dri_CPouFile&) {
             static_cast<dri_CObject&>(*link.PouFiles()[1]->GetObjectList()[0]).SetSymbol(spare);
         },
         {0x204, 0x100, 0x200, 0x208}, 0x104, 2},
    };
    for (const bool keptLookUps : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (keptLookUps ? ", look-ups kept" : ""));
        dlk_lookups::Forget();
        Dlk_CLinkData fresh;
        Prepare(fresh);
        if (keptLookUps) fresh.SetKeptKey("resolution test");
        ASSERT_EQ(fresh._CreateGlobalVar(globals), 0);
        ASSERT_EQ(fresh._CreateLocalVarList(main, "MAIN"), 0);
        fresh.FindVariable("LEVEL", "")->m_ulAddress = 0x100;
        fresh.FindVariable("SPARE", "")->m_ulAddress = 0x104;
        fresh.FindVariable("A", "MAIN")->m_ulAddress = 0x200;
        fresh.FindVariable("B", "MAIN")->m_ulAddress = 0x208;
        for (const char* name : {"MAIN", "OTHER"}) {
            fresh.PouFiles().push_back(std::make_unique<dri_CPouFile>());
            fresh.PouFiles().back()->SetName(name);
            fresh.PouFiles().back()->SetKept(true);
        }
        dri_CPouFile& mainFile = *fresh.PouFiles()[0];
        dri_CPouFile& otherFile = *fresh.PouFiles()[1];
        Offset(mainFile, 4);
        for (cls_gclb0smb* s : {a, level, a, b}) Ref(mainFile, s);
        Ref(otherFile, level);
        fresh.NumberPous();
        ASSERT_EQ(fresh._ResolvePouReferences(), 0);
        EXPECT_EQ(fresh.PlannedPous(), 0u);
        // Through the plans (which keep their look-ups when kept).
        ASSERT_EQ(fresh._ResolvePouReferences(), 0);
        EXPECT_EQ(fresh.PlannedPous(), 2u);

        c.change(fresh, mainFile);
        // Values a resolution must write again, not leave.
        for (auto& item : mainFile.GetObjectList()) item->SetValue(0xDEAD);
        otherFile.GetObjectList()[0]->SetValue(0xDEAD);
        EXPECT_EQ(fresh._ResolvePouReferences(), c.unresolved ? 1 : 0);
        std::vector<uint32_t> values;
        for (const auto& item : mainFile.GetObjectList())
            if (item->GetTag() != DRI_TAG_VA_OFFSET) values.push_back(item->GetValue());
        EXPECT_EQ(values, c.main);
        if (c.unresolved) {
            EXPECT_EQ(fresh.UnresolvedReference(), c.unresolved);
            continue;
        }
        EXPECT_EQ(otherFile.GetObjectList()[0]->GetValue(), c.other);
        EXPECT_EQ(fresh.PlannedPous(), c.planned);
        // Resolved again unchanged, both are planned (a list resolved from
        // its start has its plan made anew), to the same values.
        for (auto& item : mainFile.GetObjectList()) item->SetValue(0xDEAD);
        otherFile.GetObjectList()[0]->SetValue(0xDEAD);
        ASSERT_EQ(fresh._ResolvePouReferences(), 0);
        EXPECT_EQ(fresh.PlannedPous(), 2u);
        values.clear();
        for (const auto& item : mainFile.GetObjectList())
            if (item->GetTag() != DRI_TAG_VA_OFFSET) values.push_back(item->GetValue());
        EXPECT_EQ(values, c.main);
        EXPECT_EQ(otherFile.GetObjectList()[0]->GetValue(), c.other);
    }
    dlk_lookups::Forget();
}

// A plan numbers a POU's distinct symbols in 16 bits: a POU with more is
// resolved from its start in every link, and its references still take
// their own variables' addresses.
TEST_F(AddressResolutionTest, APouWithMoreSymbolsThanAPlanNumbersIsResolvedWithoutOne) {
    const uint32_t count = Dlk_ResolvePlan::kMaxSlots + 1;
    std::vector<cls_gclb0smb*> symbols;
    for (uint32_t k = 0; k < count; ++k)
        symbols.push_back(Var(main, "V" + std::to_string(k), static_cast<int32_t>(k + 1), STO_L, TY_DINT, T_DINT));
    ASSERT_EQ(link._CreateLocalVarList(main, "MAIN"), 0);
    for (uint32_t k = 0; k < count; ++k) Place("V" + std::to_string(k), "MAIN", 0x1000 + 4 * k);
    dri_CPouFile& file = File("MAIN");
    file.SetKept(true);
    // The last symbol first: its slot is the one past what 16 bits hold.
    Ref(file, symbols.back());
    for (cls_gclb0smb* s : symbols) Ref(file, s);
    link.NumberPous();
    for (int resolution = 0; resolution < 2; ++resolution) {
        SCOPED_TRACE(resolution);
        ASSERT_EQ(link._ResolvePouReferences(), 0);
        EXPECT_EQ(link.PlannedPous(), 0u);
        const dri_CItemList& list = file.GetObjectList();
        EXPECT_EQ(list[0]->GetValue(), 0x1000 + 4 * (count - 1));
        for (uint32_t k = 0; k < count; ++k) ASSERT_EQ(list[k + 1]->GetValue(), 0x1000 + 4 * k) << k;
    }
}

// The name index answers each look-up as a walk over the list would: the
// list holds a global X, a local X of MAIN, a global X again, a local X of
// OTHER and a local X of MAIN again, and a lone local Y of MAIN.
TEST(NameIndexTest, EachLookUpFindsTheVariableAWalkOverTheListFinds) {
    struct Entry {
        const char* name;
        const char* owner;
        int16_t scope;
    };
    const Entry entries[] = {
        {"X", "", DLK_SCOPE_GLOBAL},    {"X", "MAIN", DLK_SCOPE_LOCAL}, {"X", "", DLK_SCOPE_GLOBAL},
        {"X", "OTHER", DLK_SCOPE_LOCAL}, {"X", "MAIN", DLK_SCOPE_LOCAL}, {"Y", "MAIN", DLK_SCOPE_LOCAL},
    };
    std::vector<Dlk_CVariable> variables(std::size(entries));
    Dlk_VariableList list;
    for (size_t k = 0; k < std::size(entries); ++k) {
        variables[k].m_strName = entries[k].name;
        variables[k].m_strOwner = entries[k].owner;
        variables[k].m_sScope = entries[k].scope;
        list.push_back(&variables[k]);
    }
    const Dlk_CNameIndex index(list);
    enum Query { FIRST, FIRST_GLOBAL, LAST_GLOBAL, FIRST_OF_POU, LAST_OF_POU, FIRST_GLOBAL_OR_OF_POU };
    struct Case {
        Query query;
        const char* name;
        const char* pou;
        int expected;  // position in the list, -1 for none
    };
    const Case cases[] = {
        {FIRST, "X", "", 0},
        {FIRST, "Y", "", 5},
        {FIRST, "Z", "", -1},
        {FIRST_GLOBAL, "X", "", 0},
        {FIRST_GLOBAL, "Y", "", -1},
        {LAST_GLOBAL, "X", "", 2},
        {FIRST_OF_POU, "X", "MAIN", 1},
        {FIRST_OF_POU, "X", "AUX", -1},
        {LAST_OF_POU, "X", "MAIN", 4},
        {LAST_OF_POU, "X", "OTHER", 3},
        // The global comes first for MAIN and OTHER; only Y's own POU has it.
        {FIRST_GLOBAL_OR_OF_POU, "X", "MAIN", 0},
        {FIRST_GLOBAL_OR_OF_POU, "X", "AUX", 0},
        {FIRST_GLOBAL_OR_OF_POU, "Y", "MAIN", 5},
        {FIRST_GLOBAL_OR_OF_POU, "Y", "OTHER", -1},
        // A name and an owner run together are not another pair.
        {FIRST_OF_POU, "XM", "AIN", -1},
    };
    for (const Case& c : cases) {
        const Dlk_CVariable* found = nullptr;
        switch (c.query) {
        case FIRST: found = index.First(c.name); break;
        case FIRST_GLOBAL: found = index.FirstGlobal(c.name); break;
        case LAST_GLOBAL: found = index.LastGlobal(c.name); break;
        case FIRST_OF_POU: found = index.FirstOfPou(c.name, c.pou); break;
        case LAST_OF_POU: found = index.LastOfPou(c.name, c.pou); break;
        case FIRST_GLOBAL_OR_OF_POU: found = index.FirstGlobalOrOfPou(c.name, c.pou); break;
        }
        const Dlk_CVariable* expected = c.expected < 0 ? nullptr : list[static_cast<size_t>(c.expected)];
        EXPECT_EQ(found, expected) << c.query << " " << c.name << " " << c.pou;
    }

    // A local of MAIN listed before the global wins for MAIN.
    std::swap(list[0], list[1]);
    EXPECT_EQ(Dlk_CNameIndex(list).FirstGlobalOrOfPou("X", "MAIN"), &variables[1]);
}

// A map keyed by joined text finds a key from its two parts exactly when
// the parts joined are that text, as the joined look-up would.
TEST(JoinedKeyTest, ThePartsFindTheKeyTheirJoinedTextIs) {
    struct Case {
        const char* first;
        char separator;
        const char* second;
        std::string stored;
        bool found;
    };
    const Case cases[] = {
        {"LEVEL", ':', "MAIN", "LEVEL:MAIN", true},
        {"LEVEL", ':', "", "LEVEL:", true},
        {"", ':', "", ":", true},
        {"A", ':', "B:", "A:B:", true},  // another split of the same text
        {"A:B", ':', "", "A:B:", true},
        {"LEVEL", ':', "MAIN", "LEVEL:MAI", false},
        {"LEVEL", ':', "MAIN", "LEVEL:MAINS", false},
        {"LEVEL", ':', "MAIN", "LEVELMAIN", false},
        {"LEVEL", '\0', "MAIN", "LEVEL:MAIN", false},
        {"LEVEL", '\0', "MAIN", std::string("LEVEL\0MAIN", 10), true},
        {"A_LONGER_NAME_THAN_A_SHORT_STRING_HOLDS", ':', "OWNER", "A_LONGER_NAME_THAN_A_SHORT_STRING_HOLDS:OWNER",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        std::unordered_map<std::string, int, Dlk_JoinedKeyHash, Dlk_JoinedKeyEqual> map;
        map.emplace(c.stored, 7);
        const Dlk_JoinedKey key{c.first, c.separator, c.second};
        const auto it = map.find(key);
        EXPECT_EQ(it != map.end(), c.found);
        if (c.found) {
            EXPECT_EQ(Dlk_JoinedKeyHash{}(key), Dlk_JoinedKeyHash{}(c.stored));
        }
        // The joined text finds it too, as any key of the map.
        EXPECT_NE(map.find(c.stored), map.end());
    }
}

// The symbols of one POU after another: an entry holds what was put in it
// while its POU lasts (the table growing meanwhile), and a symbol of an
// earlier POU is new again in the next.
TEST(ResolvedSymbolsTest, EntriesLastForTheirPouAndAreNewInTheNext) {
    // Only the addresses are used: each stands for another symbol.
    std::vector<char> storage(4096 * 16);
    auto symbol = [&](size_t k) { return reinterpret_cast<const cls_gclb0smb*>(&storage[k * 16]); };
    struct Round {
        size_t first, count;
    };
    const Round rounds[] = {{0, 3}, {0, 200}, {150, 1}, {100, 900}, {0, 40}, {2000, 2000}, {10, 5}};
    Dlk_CResolvedSymbols resolved;
    int64_t tag = 0;
    size_t previousFirst = 0, previousCount = 0;
    for (const Round& round : rounds) {
        SCOPED_TRACE("round from " + std::to_string(round.first));
        resolved.Clear();
        ++tag;
        for (size_t k = round.first; k < round.first + round.count; ++k) {
            const auto [entry, made] = resolved.Entry(symbol(k));
            ASSERT_TRUE(made) << k;
            EXPECT_EQ(entry->value, 0);
            EXPECT_EQ(entry->type, nullptr);
            entry->value = tag * 100000 + static_cast<int64_t>(k);
            entry->type = symbol(k + 1);
        }
        for (size_t k = round.first; k < round.first + round.count; ++k) {
            const auto [entry, made] = resolved.Entry(symbol(k));
            ASSERT_FALSE(made) << k;
            EXPECT_EQ(entry->value, tag * 100000 + static_cast<int64_t>(k));
            EXPECT_EQ(entry->type, symbol(k + 1));
        }
        // A symbol of the round before and of none this round is new.
        for (size_t k = previousFirst; k < previousFirst + previousCount; ++k) {
            if (k >= round.first && k < round.first + round.count) continue;
            const auto [entry, made] = resolved.Entry(symbol(k));
            ASSERT_TRUE(made) << k;
            EXPECT_EQ(entry->value, 0);
            break;
        }
        previousFirst = round.first;
        previousCount = round.count;
    }
}

}  // namespace address_resolution_test
