// The POU symbol table: constants by value, shadowing, temporaries, status
// variables and variable paths; the compile context's error lines.
#include "toolchain/core/Gclb_Operand.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/core/Gctr_TypeTable.h"
#include "toolchain/core/Tov_Messages.h"
#include "toolchain/core/tests/CoreFixture.h"
#include "shared/compilestate/CompileState.h"
#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace gclb;

namespace {

// Tests the symbol table of the POU being compiled, together with the context that reports errors
// and the operands that take constants and temporaries from the table. The constructor hands both
// tables to ctx, because the helpers for temporaries and constants are given nothing but the
// context and reach the tables through it. DeleteMatching(STO_L) plays the cut between two POUs:
// locals and temporaries go, globals stay. Errors end up in sink, where the tests read their
// numbers and texts.
struct PouTableTest : CoreFixture {
    PouTableTest() {
        ctx.SetSymbolTable(&pou);
        ctx.SetTypeTable(&typeTable);
        for (const ElementaryType& t : ElementaryTypes())
            if (!typeTable.FindByName(t.lookupName)) typeTable.DeclareSimpleType(t.code, t.lookupName, typeTable.GetCount());
        typeTable.DeclareSimpleType(T_TYPVA, "__TYPVA", typeTable.GetCount());
        cls_gclb0tmp::ResetCounters(ctx);
    }

    // Adds a constant with temporary storage, so that a cut deletes it. Code and value are set
    // before the name, since GetConstantName takes no arguments and has to work from the symbol
    // itself.
    cls_gclb0smb* Constant(uint32_t type, const std::string& value, const std::string& name = "") {
        cls_gclb0smb* c = pou.NewSymbol(OBJ_C);
        c->SetCode(OBJ_C | type | STO_T);
        c->put_valeur(value);
        c->put_text(name.empty() ? c->GetConstantName() : name);
        c->SetNumber(pou.GetCount());
        pou.Add(c);
        return c;
    }

    // Declared before pou and therefore destroyed after it, so the types outlive the symbols that
    // point to them.
    cls_gctr0typ typeTable{&layout, &ctx};
    cls_gctr0tsy pou{&layout, &ctx};
};

TEST_F(PouTableTest, ConstantsAreFoundByValue) {
    cls_gclb0smb* zero = Constant(T_REAL, "0.0", "R0");
    Constant(T_REAL, "0.00", "R00");
    // REAL constants are compared by value and the first one stored wins: 0.00 gives R0, although
    // R00 has exactly that text.
    EXPECT_EQ(pou.FindConstant(T_REAL, "0.00"), zero->GetNumber());
    EXPECT_EQ(pou.FindConstant(T_REAL, "0.000"), zero->GetNumber());
    cls_gclb0smb* s = Constant(T_STRING, "'abc'", "S1");
    EXPECT_EQ(pou.FindConstant(T_STRING, "'abc'"), s->GetNumber());
    // A zero may also be found in a variable with this name; it need not be a constant.
    Make(pou, OBJ_V, "__DINT_NULL", STO_G | T_DINT);
    EXPECT_EQ(pou.FindConstant(T_DINT, "0"), pou.FindByName("__DINT_NULL")->GetNumber());
    EXPECT_EQ(pou.FindConstant(T_DINT, "7"), -1);
    pou.DeleteMatching(STO_L);  // the temporary constants go, and with them their values
    EXPECT_EQ(pou.FindConstant(T_STRING, "'abc'"), -1);
}

TEST_F(PouTableTest, LocalsHideGlobalsUntilTheyAreDeleted) {
    cls_gclb0smb* global = Make(pou, OBJ_V, "X", STO_G | T_DINT);
    const int32_t number = global->GetNumber();
    cls_gclb0smb* local = Make(pou, OBJ_V, "X", STO_L | T_BOOL);
    EXPECT_EQ(pou.FindByName("X"), local);
    // The hidden global leaves its numbered slot as well as the name lookup. The cut puts it back
    // in both.
    EXPECT_EQ(pou.GetAt(number), nullptr);
    pou.DeleteMatching(STO_L);
    EXPECT_EQ(pou.FindByName("X"), global);
    EXPECT_EQ(pou.GetAt(number), global);
}

// The locals of the POU being compiled, in number order, without walking
// the resource's symbols: a removed local and the globals are not among
// them, a local that hides a global is, and a cut leaves none.
TEST_F(PouTableTest, ForEachLocalFindsTheLocalsAddedSinceTheLastCut) {
    cls_gclb0smb* g1 = Make(pou, OBJ_V, "G1", STO_G | T_DINT);
    Make(pou, OBJ_V, "L0", STO_L | T_DINT);  // a local of the POU before
    pou.DeleteMatching(STO_L);
    Make(pou, OBJ_V, "B", STO_L | T_BOOL);
    Make(pou, OBJ_V, "G2", STO_G | T_BOOL);
    cls_gclb0smb* a = Make(pou, OBJ_O, "A", STO_L);
    cls_gclb0smb* z = pou.NewSymbol(OBJ_V);  // numbered before the others
    z->SetCode(OBJ_V | STO_L | T_INT);
    z->put_text("Z");
    z->SetNumber(1);
    pou.Add(z);
    Make(pou, OBJ_V, "G1", STO_L | T_INT);
    pou.Remove(a);
    delete a;
    auto locals = [&] {
        std::string names;
        pou.ForEachLocal([&](cls_gclb0smb* s) { names += s->GetName() + " "; });
        return names;
    };
    // Z was added after B and still comes first, because the walk goes by number. The G1 in the
    // list is the local, not the global it hides.
    EXPECT_EQ(locals(), "Z B G1 ");
    EXPECT_EQ(locals(), "Z B G1 ");  // walking again finds the same
    pou.DeleteMatching(STO_L);
    EXPECT_EQ(locals(), "");
    EXPECT_EQ(pou.FindByName("G1"), g1);
}

// A cut after the first looks only at what was added since the last one,
// unless a stored symbol's storage or name changed: a symbol that survived
// cuts and then became one a cut deletes goes at the next cut, whichever
// setter changed it, and one changed in another way stays.
TEST_F(PouTableTest, CutsDeleteWhatBecameDeletableSinceTheLastCut) {
    // One change to a stored global, and whether the next cut should then delete it. The change is
    // a plain function pointer, so its lambda can capture nothing.
    struct Case {
        const char* what;
        void (*change)(cls_gclb0smb&);
        bool deleted;
    };
    const Case cases[] = {
        {"made a local", [](cls_gclb0smb& s) { s.SetStorage(STO_L); }, true},
        {"made a temporary", [](cls_gclb0smb& s) { s.SetCode(s.GetCode() | STO_T); }, true},
        {"declared again as a local",
         [](cls_gclb0smb& s) { s.Init(OBJ_V, 0, 0, T_DINT, "G", STO_L, 0, DC_DATA); }, true},
        {"renamed as a temporary", [](cls_gclb0smb& s) { s.put_text("__TMPG"); }, true},
        {"renamed", [](cls_gclb0smb& s) { s.put_text("H"); }, false},
        {"marked used", [](cls_gclb0smb& s) { s.SetUsed(USED_NOT); }, false},
        {"retyped", [](cls_gclb0smb& s) { s.SetType(T_BOOL); }, false},
    };
    for (const Case& c : cases) {
        for (bool hidden : {false, true}) {
            cls_gctr0tsy table{&layout, &ctx};
            cls_gclb0smb* global = Make(table, OBJ_V, "G", STO_G | T_DINT);
            const int32_t number = global->GetNumber();
            // Hidden by a local of its name, it comes back at the cut.
            Make(table, OBJ_V, hidden ? "G" : "L1", STO_L | T_DINT);
            table.DeleteMatching(STO_L);
            Make(table, OBJ_V, "L2", STO_L | T_DINT);
            // Two cuts pass before the change, so the global already counts as looked at. The
            // third cut can find it only because the change was noticed.
            table.DeleteMatching(STO_L);
            ASSERT_EQ(table.GetAt(number), global) << c.what;
            c.change(*global);
            Make(table, OBJ_V, "L3", STO_L | T_DINT);
            table.DeleteMatching(STO_L);
            // An empty slot means the global was deleted. L3, added after the change, has to go in
            // every case.
            EXPECT_EQ(table.GetAt(number) == nullptr, c.deleted) << c.what << (hidden ? ", hidden before" : "");
            EXPECT_EQ(table.FindByName("L3"), nullptr) << c.what;
        }
    }
}

TEST_F(PouTableTest, TemporariesAreNamedReleasedInOrderAndReused) {
    // Each kind of temporary has its own counter for a type: after two TMP names for DINT, the
    // first EDT name for DINT is again number 1.
    EXPECT_EQ(cls_gclb0tmp::NewTmpName(ctx, T_DINT), "__TMPI1");
    EXPECT_EQ(cls_gclb0tmp::NewTmpName(ctx, T_DINT), "__TMPI2");
    EXPECT_EQ(cls_gclb0tmp::NewEdtTmpName(ctx, T_DINT), "__EDTI1");
    EXPECT_EQ(cls_gclb0tmp::NewLoopTmpName(ctx, T_INT), "__LOOPTMPINT1");
    cls_gclb0tmp::ResetCounters(ctx);

    // The counters start again at 1, but this name is taken, so the new temporary has to skip to
    // __TMPI2.
    Make(pou, OBJ_V, "__TMPI1", STO_G | T_DINT);  // a user variable of that name
    cls_gclb0smb* t = nullptr;
    const int32_t n = cls_gclb0tmp::NewTmpOfType(ctx, T_DINT, OBJ_V, false, t, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetName(), "__TMPI2");
    EXPECT_EQ(t->GetStorage(), STO_T);
    EXPECT_EQ(t->GetUsed(), USED_NOT);
    pou.ReleaseTemp(t);
    // A fresh temporary carries USED_NOT and releasing it clears the flag. Reuse sets it again and
    // returns the same symbol number.
    EXPECT_EQ(t->GetUsed(), 0u);
    cls_gclb0smb* again = nullptr;
    EXPECT_EQ(cls_gclb0tmp::NewTmpOfType(ctx, T_DINT, OBJ_V, false, again, false), n);
    EXPECT_EQ(again->GetUsed(), USED_NOT);
    pou.ReleaseTemp(again);
    cls_gclb0smb* local = nullptr;
    // The released temporary is of the same type, but a local one is asked for, and storage has to
    // match for reuse.
    EXPECT_NE(cls_gclb0tmp::NewTmpOfType(ctx, T_DINT, OBJ_V, true, local, false), n);
    EXPECT_EQ(local->GetStorage(), STO_L);

    cls_gclb0smb* s = nullptr;
    cls_gclb0tmp::NewTmpOfType(ctx, T_STRING, OBJ_V, false, s, false);
    EXPECT_EQ(s->GetLength(), 255);

    std::vector<cls_gclb0smb*> temps;
    for (int i = 0; i < 8; ++i) {
        cls_gclb0smb* tmp = nullptr;
        cls_gclb0tmp::NewEdtTmp(ctx, T_BOOL, OBJ_V, false, tmp);
        temps.push_back(tmp);
    }
    // Taken off the released list, so that only the EDT temporaries released next are on it.
    pou.TakeTemp(again);
    // Released out of order and one of them twice; the list holds each once, by ascending number:
    // 3, 5, 7.
    for (int i : {7, 3, 5, 5}) pou.ReleaseTemp(temps[static_cast<size_t>(i)]);
    std::vector<int32_t> order;
    for (const cls_gclb0smb* r : pou.ReleasedTemps()) order.push_back(r->GetNumber());
    EXPECT_EQ(order, (std::vector<int32_t>{temps[3]->GetNumber(), temps[5]->GetNumber(), temps[7]->GetNumber()}));
}

// Releasing all temporaries frees the unused ones of the table as it is
// now: not those in use, not EDT temporaries, not locals, not those
// deleted with the POU's symbols; a variable of a temporary's name that
// became temporary counts.
TEST_F(PouTableTest, ReleaseAllTempsFreesTheUnusedTemporariesInTheTable) {
    auto temp = [&](uint32_t type, bool local = false) {
        cls_gclb0smb* t = nullptr;
        cls_gclb0tmp::NewTmpOfType(ctx, type, OBJ_V, local, t, false);
        return t;
    };
    auto released = [&] {
        std::vector<cls_gclb0smb*> list(pou.ReleasedTemps().begin(), pou.ReleasedTemps().end());
        return list;
    };
    // The cut on the next line deletes this symbol, so afterwards the pointer is compared with
    // null but not followed.
    cls_gclb0smb* gone = temp(T_DINT);
    pou.DeleteMatching(STO_L);  // the previous POU's temporaries go
    cls_gclb0smb* a = temp(T_DINT);
    cls_gclb0smb* inUse = temp(T_DINT);
    // ReleaseAllTemps looks for USED_NOT. Clearing the flag marks this temporary as in use.
    inUse->SetUsed(0);
    cls_gclb0smb* edt = nullptr;
    cls_gclb0tmp::NewEdtTmp(ctx, T_BOOL, OBJ_V, false, edt);
    cls_gclb0smb* b = temp(T_BOOL);
    // Between the two switches c is stored with global storage, under the name of a temporary.
    // After the second one it counts as a temporary like a and b.
    pou.SetTmpStorageGlobal();
    cls_gclb0smb* c = Make(pou, OBJ_V, "__TMPINT9", STO_G | T_INT);
    c->SetUsed(USED_NOT);
    pou.SetTmpStorageTemporary();
    cls_gclb0smb* local = temp(T_INT, true);
    pou.ReleaseAllTemps();
    EXPECT_NE(gone, nullptr);
    EXPECT_EQ(released(), (std::vector<cls_gclb0smb*>{a, b, c}));
    EXPECT_EQ(a->GetUsed(), 0u);
    EXPECT_EQ(edt->GetUsed(), USED_NOT);
    EXPECT_EQ(local->GetUsed(), USED_NOT);
    // Taken again and released again: each once in the list.
    pou.TakeTemp(b);
    // The first release cleared the flag, so without this b would count as in use. The other two
    // are still on the list and are not added again.
    b->SetUsed(USED_NOT);
    pou.ReleaseAllTemps();
    EXPECT_EQ(released(), (std::vector<cls_gclb0smb*>{a, b, c}));
}

TEST_F(PouTableTest, NameCountersPastTheirLimitStillName) {
    // Counters are indexed by the type's position in ElementaryTypes(), obtained here as a pointer
    // difference.
    const size_t dint = static_cast<size_t>(FindElementaryType(T_DINT) - ElementaryTypes().data());
    // The counter holds the last number given, so the next name has 10000 and simply grows by a
    // digit.
    ctx.m_tempCounters[cls_gclb0tmp::TMP][dint] = 9999;
    EXPECT_EQ(cls_gclb0tmp::NewTmpName(ctx, T_DINT), "__TMPI10000");
    // The prefix alone is enough for a temporary's name.
    EXPECT_TRUE(cls_gclb0tmp::IsTmpName("__TMP"));
    EXPECT_FALSE(cls_gclb0tmp::IsTmpName("__LOOPTMPB1"));
    EXPECT_TRUE(cls_gclb0tmp::IsEdtName("__EDTB1"));
    cls_gclb0smb* none = nullptr;
    // Without a name nothing is created: the number is 0 and the symbol stays null.
    EXPECT_EQ(cls_gclb0tmp::AddNewTmp(ctx, T_DINT, OBJ_V, false, none, nullptr), 0);
    EXPECT_EQ(none, nullptr);
}

TEST_F(PouTableTest, TrueAndFalseConstantsAreFoundInTheCurrentTable) {
    cls_gclb0ctx bare;
    // With no symbol table attached the lookup finds nothing, and the number stays -1.
    bare.PutCstTrue();
    EXPECT_EQ(bare.GetCstTrue(), -1);
    cls_gclb0smb* t = Make(pou, OBJ_C, "TRUE", STO_G | T_BOOL);
    ctx.PutCstTrue();
    ctx.PutCstFalse();
    EXPECT_EQ(ctx.GetCstTrue(), t->GetNumber());
    EXPECT_EQ(ctx.GetCstFalse(), -1);
    // The limit is reached as soon as the count is not below it, so a limit of 0 is reached before
    // the first error.
    request.m_lErrorLimit = 0;
    EXPECT_TRUE(ctx.LimitReached());
    request.m_lErrorLimit = 10;
    EXPECT_FALSE(ctx.LimitReached());
}

TEST_F(PouTableTest, TheErrorLimitShowsItsMessageOnceAndThenNothing) {
    request.m_lErrorLimit = 3;
    ctx.Init(&request);
    for (int i = 0; i < 5; ++i) ctx.ReportError(tov_msg::MODULE_COMPILER, tov_msg::BAD_OPERAND, "X" + std::to_string(i));
    std::vector<int32_t> numbers;
    for (const Tov_OutputLine& l : sink.lines) numbers.push_back(l.number);
    // Three errors are shown, then the limit message 96 in place of the fourth, and nothing for
    // the fifth. The limit message itself is not counted, so the count stays at 3.
    EXPECT_EQ(numbers, (std::vector<int32_t>{70, 70, 70, 96}));
    EXPECT_EQ(ctx.GetErrorCount(), 3);
    EXPECT_TRUE(ctx.LimitReached());
    EXPECT_TRUE(ctx.ReportLimit());  // already shown: not again
    EXPECT_EQ(sink.lines.size(), 4u);
    // The next POU counts from nothing.
    ctx.Init(&request);
    EXPECT_FALSE(ctx.LimitReached());
    EXPECT_EQ(ctx.GetExitLabel(), -1);
    EXPECT_TRUE(ctx.ReportError(tov_msg::MODULE_COMPILER, tov_msg::BAD_OPERAND, "Y"));
}

TEST_F(PouTableTest, PointedTemporariesAreReusedForTheSameTarget) {
    cls_gclb0smb* target = Make(pou, OBJ_V, "ARR", STO_G | T_DINT);
    cls_gclb0sym op(&ctx);
    cls_gclb0smb* p = op.NewPointedTmp(T_TYPVA, false, target);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetPointed(), target);
    pou.ReleaseTemp(p);
    // Reuse needs the same target and a release before it; the result is then the very same
    // symbol.
    EXPECT_EQ(op.NewPointedTmp(T_TYPVA, false, target), p);
    EXPECT_EQ(op.NewPointedTmp(T_DINT, false, target), nullptr);
}

TEST_F(PouTableTest, StatusVariablesAndFakeInstances) {
    cls_gctr0typ types{&layout, &ctx};
    types.DeclareSimpleType(T_DINT, "DINT", 0);
    types.DeclareSimpleType(T_BOOL, "BOOL", 1);
    types.DeclareSimpleType(T_SINT, "SINT", 2);
    types.DeclareSimpleType(T_TIME, "TIME", 3);
    // The numbers 0 to 3 are taken, and numbering goes on one past the value set here, at 4.
    types.SetNextNumber(3);
    // The status types come from this call, so it has to run before DeclarePouStatus.
    types.FillTable1();
    pou.DeclarePouStatus(9, types);
    cls_gclb0smb* status = pou.FindByName("__POUSTATUS");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetSize(), 40);
    EXPECT_EQ(status->GetOriginField(), ORG_SYS);
    EXPECT_EQ(status->GetTypeSymbol(), types.FindByName("__POUSTATUSTYPE"));
    EXPECT_EQ(pou.FindByName("__STEPPINGINFO")->GetSize(), 20);

    cls_gclb0tsy blocks{&layout, &ctx};
    Make(blocks, OBJ_B, "CFB", ORG_C);
    // The block is in blocks, and a type of the same name with its size is in types. The fake
    // instance takes its 12 bytes and its block type from the latter.
    Make(types, OBJ_B, "CFB", ORG_C)->SetSize(12);
    pou.DeclareFakeCBlockInstances(types, blocks);
    cls_gclb0smb* fake = pou.FindByName("__FAKECFB_CFB");
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->GetSize(), 12);
    EXPECT_EQ(fake->GetBlockType(), types.FindByName("CFB"));
}

TEST_F(PouTableTest, VariablePathsResolveMembersIndicesAndBits) {
    layout.packed = true;
    cls_gclb0smb* st = Make(typeTable, OBJ_S, "ST", T_NIL);
    st->SetFieldCount(2);
    cls_gclb0smb* fa = Make(typeTable, OBJ_V, "ST.A", T_DINT);
    fa->SetTypeSymbol(typeTable.FindByName("DINT"));
    cls_gclb0smb* fb = Make(typeTable, OBJ_V, "ST.B", T_BOOL);
    fb->SetTypeSymbol(typeTable.FindByName("BOOL"));
    st->AddField(0, fa);
    st->AddField(1, fb);
    cls_gclb0smb* arr = Make(typeTable, OBJ_A, "ARR1", T_INT);
    arr->SetCount(1);
    arr->SetHighBound(0, 9);
    arr->SetTypeSymbol(typeTable.FindByName("INT"));
    // S and T have no elementary type in their code; their type symbols alone tell that they are a
    // structure and an array.
    Make(pou, OBJ_V, "S", STO_G)->SetTypeSymbol(st);
    Make(pou, OBJ_V, "T", STO_G)->SetTypeSymbol(arr);
    Make(pou, OBJ_V, "W", STO_G | T_INT);
    Make(pou, OBJ_V, "%MW10", STO_G | T_INT);
    Make(pou, OBJ_F, "%QX1", 0);

    struct Case {
        const char* path;
        int32_t result;
    };
    // Zero means the path was resolved. S has no member Z (85), Q is unknown (60), T has one
    // dimension but gets two indices (101) or lacks its closing bracket (81), and an INT has bits
    // 0 to 15, so W.16 fails (137). %QX1 exists, but as an OBJ_F symbol, and is treated like an
    // unknown name.
    for (const Case& c : {Case{"S.A", 0}, Case{"S.Z", 85}, Case{"Q.Y", 60}, Case{"T[1,2]", 101}, Case{"T[1", 81},
                          Case{"T[3]", 0}, Case{"W.3", 0}, Case{"W.16", 137}, Case{"%MW10", 0}, Case{"%QX1", 60},
                          Case{"Nope", 60}}) {
        int32_t type = -1;
        cls_gclb0smb* symbol = nullptr;
        int elementary = -1;
        EXPECT_EQ(pou.ResolvePath(c.path, "", type, symbol, elementary), c.result) << c.path;
    }
    int32_t type = -1;
    cls_gclb0smb* symbol = nullptr;
    int elementary = -1;
    pou.ResolvePath("W.3", "", type, symbol, elementary);
    EXPECT_EQ(type, 1);
    pou.ResolvePath("S", "", type, symbol, elementary);
    EXPECT_EQ(elementary, 0);
    // Upper and lower case are the same in a path, and the result is the member symbol of the
    // structure type, not the variable S.
    EXPECT_EQ(pou.FindPathSymbol("s.a", ""), fa);
    EXPECT_EQ(pou.FindPathSymbol("S.A", ""), fa);
}

// A diagram names its direct addresses one by one: each is found by its
// name, not by a walk over every symbol of the resource.
TEST_F(PouTableTest, DirectAddressesAreFoundInTimeLinearInTheResource) {
    // Filling the table is left out of the measured time. With a walk over the table for each
    // address, doubling n would take about four times as long instead of twice.
    auto secondsFor = [this](int n) {
        cls_gctr0tsy table{&layout, &ctx};
        for (int i = 0; i < n; ++i) Make(table, OBJ_V, "%MW" + std::to_string(i), STO_G | T_INT);
        // The checks sit in an inner lambda that returns nothing, because the ASSERT macros cannot
        // be used in a function that returns a value.
        return plat::testsupport::SecondsOf([&] {
            for (int i = 0; i < n; ++i) {
                int32_t type = -1;
                cls_gclb0smb* symbol = nullptr;
                int elementary = -1;
                ASSERT_EQ(table.ResolvePath("%MW" + std::to_string(i), "", type, symbol, elementary), 0);
                ASSERT_EQ(symbol, table.FindByName("%MW" + std::to_string(i)));
            }
        });
    };
    plat::testsupport::ExpectLinearGrowth(secondsFor, 4000);
}

// The build takes each function's parameters out of the table and puts them
// back under their short names for the function's compile, and back again
// after it: each removal empties the parameter's own slot, not a walk over
// every symbol of the resource.
TEST_F(PouTableTest, SymbolsAreTakenOutInTimeLinearInTheTable) {
    auto secondsFor = [this](int n) {
        cls_gctr0tsy table{&layout, &ctx};
        std::vector<cls_gclb0smb*> parameters;
        for (int i = 0; i < n; ++i) {
            cls_gclb0smb* s = Make(table, OBJ_V, "F" + std::to_string(i) + ".IN1", STO_L | T_INT);
            // Every fourth symbol is taken out later, so the table stays much larger than the set
            // that moves.
            if (i % 4 == 0) parameters.push_back(s);
        }
        return plat::testsupport::SecondsOf([&] {
            for (cls_gclb0smb* p : parameters) {
                const std::string full = p->GetName();
                // The symbol is out of the table while its name changes, and it has its full name
                // back before the next one is touched, so at most one symbol is called IN1 at a
                // time. The number does not change, which is why each is found in its old slot at
                // the end.
                table.Remove(p);
                p->put_text("IN1");
                table.Add(p);
                table.Remove(p);
                p->put_text(full);
                table.Add(p);
            }
            for (cls_gclb0smb* p : parameters) ASSERT_EQ(table.GetAt(p->GetNumber()), p);
        });
    };
    plat::testsupport::ExpectLinearGrowth(secondsFor, 10000);
}

// A symbol renumbered after it was stored is taken out of both its slots.
TEST_F(PouTableTest, ARenumberedSymbolLeavesEverySlotItHeld) {
    cls_gclb0smb* s = Make(pou, OBJ_V, "X", STO_G | T_INT);
    const int32_t first = s->GetNumber();
    s->SetNumber(pou.GetCount());
    // Adding the symbol again under its new number leaves it in the old slot too. One Remove has
    // to empty both, or the table would keep a pointer to the symbol deleted below.
    pou.Add(s);
    pou.Remove(s);
    EXPECT_EQ(pou.GetAt(first), nullptr);
    EXPECT_EQ(pou.GetAt(s->GetNumber()), nullptr);
    delete s;
}

struct OperandTest : PouTableTest {};

TEST_F(OperandTest, ErrorLinesCarryTheLineRelativeToThePouAndTheItem) {
    cls_gclb0sym op(&ctx);
    ctx.SetFirstLine(10);
    ctx.SetLine(25);
    op.Err(0, 97, 0, nullptr);
    ctx.SetLine(5);
    // An item that begins with a line break is shown as EOL, so the message stays on one line.
    const std::string eol = "\nrest";
    op.Err(0, 97, 0, &eol);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0].line, 15);
    EXPECT_EQ(sink.lines[0].kind, TOV_LINE_ERROR);
    EXPECT_EQ(sink.lines[0].text, "2:RES1:Prog1:0,0::0,15:0097-0000:....................:The literal does not fit its type\n");
    EXPECT_EQ(sink.lines[1].line, 5);
    EXPECT_NE(sink.lines[1].text.find(":EOL:"), std::string::npos);
    EXPECT_EQ(ctx.GetErrorCount(), 2);
    EXPECT_FALSE(ctx.NoErrorYet());

    // While suppressed, an error is neither counted nor does it set the error flag. Init ends the
    // suppression for the next POU.
    ctx.SuppressErrors();
    ctx.ResetErrorFlag();
    op.Err(0, 97, 0, nullptr);
    EXPECT_EQ(ctx.GetErrorCount(), 2);
    EXPECT_TRUE(ctx.NoErrorYet());
    EXPECT_TRUE(ctx.ErrorsSuppressed());
    ctx.Init(&request);
    EXPECT_FALSE(ctx.ErrorsSuppressed());
    EXPECT_EQ(ctx.GetLine(), 1);
    ctx.NextLine();
    ctx.NextLine();
    EXPECT_EQ(ctx.GetLine(), 3);
}

TEST_F(OperandTest, TypeErrorsAreNumberedByType) {
    cls_gclb0sym op(&ctx);
    op.ERROR_TypeOfExpFollowing(0, 1, T_LREAL, nullptr);
    op.ERROR_TypeOfExpExpected(0, 1, T_USINT, nullptr);
    // This type has no message, so the three calls leave two lines.
    op.ERROR_TypeOfExpExpected(0, 1, T_CHILD, nullptr);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0].number, 169);
    EXPECT_EQ(sink.lines[1].number, 129);
}

TEST_F(OperandTest, LiteralsTakeTheTypeOfTheOtherOperand) {
    cls_gclb0sym op(&ctx);
    cls_gclb0sym var(&ctx), lit(&ctx);
    var.m_pSymbol = Make(pou, OBJ_V, "D", STO_L | T_DINT);
    // The tests give variables the kind 2 and literals the kind 1.
    var.m_lKind = 2;
    lit.m_pSymbol = op.PutIntCstAllTypes(T_SINT, false, "5");
    lit.m_lKind = 1;
    int changed = -1;
    EXPECT_EQ(op.MatchOperandTypes(&var, &lit, true, changed), 1);
    // The literal was made as a SINT constant. Matching swaps in a DINT constant of the same
    // value, whose name holds the type and the value filled up to eight digits.
    EXPECT_EQ(lit.m_pSymbol->GetName(), "__CDINT00000005");
    EXPECT_EQ(changed, 0);

    // 300 has no SINT constant: the literal does not fit and is reported.
    cls_gclb0sym small(&ctx), big(&ctx);
    small.m_pSymbol = Make(pou, OBJ_V, "S8", STO_L | T_SINT);
    big.m_pSymbol = op.PutIntCstAllTypes(T_INT, false, "300");
    big.m_lKind = 1;
    EXPECT_EQ(op.MatchOperandTypes(&small, &big, true, changed), 0);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, 97);
    EXPECT_EQ(op.PutIntCstAllTypes(T_USINT, false, "7")->GetName(), "__CUSINT00000007");
}

TEST_F(OperandTest, RealLiteralsThatARealCannotHoldAreReported) {
    cls_gclb0sym op(&ctx);
    cls_gclb0sym lit(&ctx);
    lit.m_pSymbol = cls_gclb0tmp::ConstantOfType(ctx, T_LREAL, false, "1.0E300");
    lit.m_lKind = 1;
    int changed = -1;
    // A REAL reaches about 3.4E38, so 1.0E300 cannot be converted and the result is 0.
    EXPECT_EQ(op.ConvertOperand(T_REAL, &lit, true, changed), 0);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, 97);
    cls_gclb0sym ok(&ctx);
    ok.m_pSymbol = cls_gclb0tmp::ConstantOfType(ctx, T_LREAL, false, "2.5");
    EXPECT_EQ(op.ConvertOperand(T_REAL, &ok, true, changed), 1);
    EXPECT_EQ(ok.m_pSymbol->GetType(), T_REAL);
}

TEST_F(OperandTest, WideOperandsConvertTheNarrowOneThroughACall) {
    const std::string path = ::testing::TempDir() + "operand_conversion.ic";
    ASSERT_TRUE(ctx.Out().Fopen(path, "w"));
    cls_gclb0sym op(&ctx);
    cls_gclb0sym wide(&ctx), narrow(&ctx);
    wide.m_pSymbol = Make(pou, OBJ_V, "L", STO_L | T_LINT);
    wide.m_lKind = 2;
    narrow.m_pSymbol = Make(pou, OBJ_V, "D", STO_L | T_DINT);
    narrow.m_lKind = 2;
    // A variable cannot be replaced by another constant as a literal can, so the conversion is
    // written to the output as a call.
    int changed = -1;
    EXPECT_EQ(op.MatchOperandTypes(&wide, &narrow, true, changed), 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(narrow.m_pSymbol->GetType(), T_LINT);
    // Closed before it is read back, so that buffered text has reached the file.
    ctx.Out().Close();
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The operand now stands for the temporary that receives the result, so the expected text
    // takes the new name from it, while the pushed parameter is still D.
    EXPECT_EQ(text, "_PUSH_PAR D \n" + narrow.m_pSymbol->GetName() + " := _CALL ANY_TO_DINT \n");
}

TEST_F(OperandTest, DependenciesAreRecordedOncePerPou) {
    INC_CCompileState state;
    // Dependencies are collected under this key, which is added before any are recorded.
    state.AddIcpKey("Prog1(1)");
    ctx.SetCompileState(&state);
    cls_gclb0sym op(&ctx);
    EXPECT_EQ(op.RecordDependency("FB", "FB1"), 0);
    op.RecordDependency("FB", "FB1");
    op.RecordDependency("FB", "FB2");
    // FB1 is recorded twice but kept once, which leaves FB1 and FB2.
    EXPECT_EQ(state.Map().at("Prog1(1)").size(), 2u);
}

TEST_F(OperandTest, AFailedOpenOfTheOutputFileIsReported) {
    // The folder does not exist, and opening a file for writing does not create folders.
    const std::string missing = ::testing::TempDir() + "no/such/folder/x.ic";
    EXPECT_FALSE(ctx.OpenOutput(missing, "w"));
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, tov_msg::OUTPUT_FILE_OPEN);
    EXPECT_NE(sink.lines[0].text.find(missing), std::string::npos);
    EXPECT_EQ(ctx.GetErrorCount(), 1);
    cls_gclb0out out;
    EXPECT_FALSE(out.Fopen(::testing::TempDir() + "no/such/folder/x.ic", "w"));
    // Writing to an output that is not open loses the text but is remembered as a write error;
    // reading from it returns false.
    out.PutText("lost");
    EXPECT_TRUE(out.HasWriteError());
    std::string line;
    EXPECT_FALSE(out.ReadLine(line));
}

}  // namespace
