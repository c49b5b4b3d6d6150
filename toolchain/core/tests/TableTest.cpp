// Symbol tables, keyword tables and the label table.
#include "toolchain/core/tests/CoreFixture.h"
#include "toolchain/core/Gctr_SymbolTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using namespace gclb;

namespace {

struct TableTest : CoreFixture {};

// A DINT variable stored in `table` under `number`.
cls_gclb0smb* Numbered(cls_gclb0tsy& table, const std::string& name, uint32_t storage, int32_t number) {
    cls_gclb0smb* s = table.NewSymbol(OBJ_V);
    s->SetCode(OBJ_V | storage | T_DINT);
    s->put_text(name);
    s->SetNumber(number);
    table.Add(s);
    return s;
}

TEST_F(TableTest, RestrictedViewHidesBlocksAndGlobalDataButNotRegisters) {
    cls_gclb0smb* reg = Make(symbols, OBJ_V, "_REG_DINT", STO_G | DC_DATA | T_DINT);
    cls_gclb0smb* global = Make(symbols, OBJ_V, "G", STO_G | DC_DATA | T_DINT);
    cls_gclb0smb* param = Make(symbols, OBJ_V, "P", STO_G | DC_PARAM | T_DINT);
    cls_gclb0smb* local = Make(symbols, OBJ_V, "L", STO_L | DC_DATA | T_DINT);
    cls_gclb0smb* block = Make(symbols, OBJ_B, "FB", 0);
    symbols.SetRestricted(true);
    int32_t n = 0;
    EXPECT_EQ(symbols.Find("_REG_DINT", n, true), reg);
    EXPECT_EQ(symbols.Find("G", n, true), nullptr);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(symbols.Find("G", n, false), global);
    EXPECT_EQ(symbols.FindByName("P"), param);
    EXPECT_EQ(symbols.FindByName("L"), local);
    EXPECT_EQ(symbols.FindByName("FB"), nullptr);
    EXPECT_EQ(symbols.GetAt(block->GetNumber()), block);
    EXPECT_EQ(symbols.Find("", n, true), nullptr);
}

TEST_F(TableTest, FactoryChoosesTheClassByObjectKind) {
    for (uint32_t kind : {OBJ_B, OBJ_V, OBJ_C, OBJ_A, OBJ_F, OBJ_O, OBJ_P, OBJ_S, OBJ_X, OBJ_I}) {
        std::unique_ptr<cls_gclb0smb> s(symbols.NewSymbol(kind));
        ASSERT_NE(s, nullptr) << kind;
        EXPECT_EQ(s->GetOwnerTable(), &symbols);
    }
    EXPECT_EQ(symbols.NewSymbol(0xB0), nullptr);
    std::unique_ptr<cls_gclb0smb> array(symbols.NewSymbol(OBJ_A));
    EXPECT_NE(dynamic_cast<cls_gclb0tab*>(array.get()), nullptr);
}

TEST_F(TableTest, DeletingDeletesEachSymbolOnceAndTemporariesGoWithTheLocals) {
    cls_gclb0smb* twice = Make(symbols, OBJ_V, "Twice", STO_G | T_DINT);
    twice->SetNumber(5);
    symbols.Add(twice);  // stored under two numbers
    Make(symbols, OBJ_V, "__TMPI1", STO_G | T_DINT);
    Make(symbols, OBJ_V, "Loc", STO_L | T_DINT);
    Make(symbols, OBJ_V, "Tmp", STO_T | T_DINT);
    cls_gclb0smb* kept = Make(symbols, OBJ_V, "Glob", STO_G | T_DINT);
    symbols.DeleteMatching(STO_L);
    EXPECT_EQ(symbols.FindByName("__TMPI1"), nullptr);
    EXPECT_EQ(symbols.FindByName("Loc"), nullptr);
    EXPECT_EQ(symbols.FindByName("Tmp"), nullptr);
    EXPECT_EQ(symbols.FindByName("Glob"), kept);
    symbols.DeleteAll();  // the sanitizer catches a double delete
    EXPECT_EQ(symbols.GetCount(), 0);
}

TEST_F(TableTest, ALocalStoredUnderTwoNumbersIsDeletedOnceWithTheLocals) {
    cls_gclb0smb* kept = Make(symbols, OBJ_V, "Glob", STO_G | T_DINT);
    cls_gclb0smb* twice = Make(symbols, OBJ_V, "Loc", STO_L | T_DINT);
    const int32_t first = twice->GetNumber();
    twice->SetNumber(7);
    symbols.Add(twice);
    Make(symbols, OBJ_V, "Other", STO_L | T_DINT);
    symbols.DeleteMatching(STO_L);  // the sanitizer catches a double delete
    EXPECT_EQ(symbols.FindByName("Loc"), nullptr);
    EXPECT_EQ(symbols.FindByName("Other"), nullptr);
    EXPECT_EQ(symbols.GetAt(first), nullptr);
    EXPECT_EQ(symbols.GetAt(7), nullptr);
    EXPECT_EQ(symbols.FindByName("Glob"), kept);
}

// The POU pass deletes each POU's locals from the table of the resource:
// what stays is walked and found as before, the numbers used stay used.
TEST_F(TableTest, LocalsDeletedPouAfterPouLeaveTheGlobalsAndTheirNumbers) {
    cls_gclb0smb* g0 = Make(symbols, OBJ_V, "G0", STO_G | T_DINT);
    std::vector<cls_gclb0smb*> globals{g0};
    for (int pou = 0; pou < 3; ++pou) {
        Make(symbols, OBJ_V, "L" + std::to_string(pou), STO_L | T_DINT);
        Make(symbols, OBJ_V, "T" + std::to_string(pou), STO_T | T_DINT);
        // A global declared while the POU compiles stays, between its locals.
        globals.push_back(Make(symbols, OBJ_V, "G" + std::to_string(pou + 1), STO_G | T_DINT));
        Make(symbols, OBJ_V, "__TMPX" + std::to_string(pou), STO_G | T_DINT);
        const int32_t next = symbols.GetCount();
        symbols.DeleteMatching(STO_L);
        EXPECT_EQ(symbols.GetCount(), next) << pou;
        std::vector<cls_gclb0smb*> walked;
        symbols.ForEach([&](cls_gclb0smb* s) { walked.push_back(s); });
        EXPECT_EQ(walked, globals) << pou;
        for (cls_gclb0smb* g : globals) EXPECT_EQ(symbols.GetAt(g->GetNumber()), g) << pou;
        for (int32_t gone : {next - 4, next - 3, next - 1}) EXPECT_EQ(symbols.GetAt(gone), nullptr) << pou;
        EXPECT_EQ(symbols.FindByName("L" + std::to_string(pou)), nullptr) << pou;
    }
    // A number given up by a deleted local can be stored again.
    cls_gclb0smb* again = Numbered(symbols, "AGAIN", STO_G, 1);
    EXPECT_EQ(symbols.GetAt(1), again);
    std::vector<cls_gclb0smb*> walked;
    symbols.ForEach([&](cls_gclb0smb* s) { walked.push_back(s); });
    EXPECT_EQ(walked.size(), globals.size() + 1);
    EXPECT_EQ(walked[1], again);
}

// A POU's table holds symbols numbered across the whole resource: it is
// found, walked and numbered on by those numbers, whatever order they came in.
TEST_F(TableTest, SymbolsNumberedFarApartAreFoundAndWalkedInNumberOrder) {
    cls_gclb0tsy table(&layout, &ctx);
    auto add = [&](const std::string& name, int32_t number) { return Numbered(table, name, STO_L, number); };
    cls_gclb0smb* a = add("A", 70000);
    cls_gclb0smb* b = add("B", 70001);
    EXPECT_EQ(table.GetCount(), 70002);  // the next free number
    cls_gclb0smb* c = add("C", table.GetCount());
    cls_gclb0smb* low = add("LOW", 12);
    cls_gclb0smb* gap = add("GAP", 90000);
    cls_gclb0smb* between = add("BETWEEN", 80000);
    EXPECT_EQ(table.GetCount(), 90001);
    const std::vector<std::pair<int32_t, cls_gclb0smb*>> cases = {
        {12, low}, {70000, a}, {70001, b}, {70002, c}, {80000, between}, {90000, gap},
        {0, nullptr}, {13, nullptr}, {69999, nullptr}, {70003, nullptr}, {90001, nullptr}, {-1, nullptr}};
    for (const auto& [number, symbol] : cases) EXPECT_EQ(table.GetAt(number), symbol) << number;
    std::vector<cls_gclb0smb*> walked;
    table.ForEach([&](cls_gclb0smb* s) { walked.push_back(s); });
    EXPECT_EQ(walked, (std::vector<cls_gclb0smb*>{low, a, b, c, between, gap}));
    EXPECT_EQ(table.FindVariable("BETWEEN"), between);

    // A symbol stored again under its number replaces the one there; a
    // removed one leaves its number taken.
    cls_gclb0smb* again = Numbered(table, "AGAIN", STO_L, 70001);
    EXPECT_EQ(table.GetAt(70001), again);
    table.Remove(a);
    EXPECT_EQ(table.GetAt(70000), nullptr);
    EXPECT_EQ(table.FindByName("A"), nullptr);
    EXPECT_EQ(table.GetCount(), 90001);
    delete a;
    delete b;
    table.DeleteAll();
    EXPECT_EQ(table.GetCount(), 0);
    cls_gclb0smb* first = add("FIRST", 3);
    EXPECT_EQ(table.GetAt(3), first);
    EXPECT_EQ(table.GetCount(), 4);
}

// A table against a plain map of numbers over random steps: symbols added
// at the next number, after a gap, below the numbers used (out of order),
// removed, and the locals cut back, so that the runs of consecutive numbers
// the table keeps grow, split, outnumber what it keeps as runs (it indexes
// them then) and fall back again. After each step every number answers as
// the map does and a walk visits the map's symbols in number order.
TEST_F(TableTest, NumbersAnswerAsAMapThroughAddsRemovalsAndCuts) {
    struct Case {
        const char* name;
        unsigned seed;
        int gap;     // per cent of adds that leave a gap of numbers
        int below;   // per cent of adds below the numbers used
        int remove;  // per cent of steps that remove a symbol
        int cut;     // per cent of steps that cut the locals back
        int local;   // per cent of adds that are locals
        bool pouTable;
    };
    const Case cases[] = {
        {"POU after POU", 1, 3, 0, 0, 8, 90, true},
        {"scattered numbers", 2, 60, 0, 5, 4, 70, false},
        {"numbers out of order", 3, 20, 30, 5, 5, 60, false},
        {"removals between cuts", 4, 10, 5, 25, 6, 50, true},
        {"globals only, far apart", 5, 80, 10, 10, 3, 0, false},
        {"locals only", 6, 15, 5, 10, 10, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cls_gctr0tsy pouTable(&layout, &ctx);
        cls_gclb0tsy plainTable(&layout, &ctx);
        cls_gclb0tsy& table = c.pouTable ? static_cast<cls_gclb0tsy&>(pouTable) : plainTable;
        std::map<int32_t, cls_gclb0smb*> model;
        int32_t count = 0;
        uint32_t state = c.seed;
        auto percent = [&] {
            state = state * 1103515245u + 12345u;
            return int((state >> 16) % 100);
        };
        auto agree = [&](int step) {
            ASSERT_EQ(table.GetCount(), count) << step;
            for (int32_t n = -1; n <= count + 1; ++n) {
                auto it = model.find(n);
                ASSERT_EQ(table.GetAt(n), it == model.end() ? nullptr : it->second) << step << " #" << n;
            }
            std::vector<cls_gclb0smb*> walked, expected;
            table.ForEach([&](cls_gclb0smb* s) { walked.push_back(s); });
            for (const auto& [number, symbol] : model) expected.push_back(symbol);
            ASSERT_EQ(walked, expected) << step;
        };
        for (int step = 0; step < 400; ++step) {
            const int roll = percent();
            if (roll < c.cut) {
                table.DeleteMatching(STO_L);
                std::erase_if(model, [](const auto& entry) { return entry.second->GetStorage() == STO_L; });
            } else if (roll < c.cut + c.remove && !model.empty()) {
                auto it = std::next(model.begin(), percent() % int(model.size()));
                cls_gclb0smb* gone = it->second;
                table.Remove(gone);
                model.erase(it);
                delete gone;
            } else {
                int32_t number = count;
                if (percent() < c.below && count > 0) {
                    // A number below the ones used that no symbol holds.
                    for (int32_t tries = 0; tries < 8 && model.count(number = percent() * count / 100); ++tries) {}
                    if (model.count(number)) number = count;
                } else if (percent() < c.gap) {
                    number = count + 1 + percent() % 40;
                }
                const uint32_t storage = percent() < c.local ? STO_L : STO_G;
                model[number] = Numbered(table, "S" + std::to_string(step), storage, number);
                count = std::max(count, number + 1);
            }
            agree(step);
            if (::testing::Test::HasFatalFailure()) return;
        }
        table.DeleteAll();
        EXPECT_EQ(table.GetCount(), 0);
    }
}

// The number-to-slot index of a table whose numbers are not consecutive:
// numbers that share their low bits, runs long enough to make it grow more
// than once, a slot set again, and an index emptied and filled again.
TEST(SlotIndexTest, FindsEachNumberSetAndNoOther) {
    Gclb_SlotIndex index;
    EXPECT_EQ(index.Find(0), -1);
    std::vector<std::pair<int32_t, size_t>> set;
    for (size_t i = 0; i < 300; ++i) set.push_back({int32_t(i) * 1024, i});       // same low bits
    for (size_t i = 0; i < 300; ++i) set.push_back({500000 + int32_t(i), 300 + i});  // a run
    for (const auto& [number, slot] : set) index.Set(number, slot);
    EXPECT_EQ(index.Size(), set.size());
    for (const auto& [number, slot] : set) EXPECT_EQ(index.Find(number), int64_t(slot)) << number;
    for (int32_t absent : {1, 1023, 1025, 307200, 499999, 500300, -1, -1024})
        EXPECT_EQ(index.Find(absent), -1) << absent;

    index.Set(2048, 7);  // set again: the new slot, no second entry
    EXPECT_EQ(index.Find(2048), 7);
    EXPECT_EQ(index.Size(), set.size());

    index.Clear();
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.Find(2048), -1);
    EXPECT_EQ(index.Find(500000), -1);
    index.Reserve(1000);
    index.Set(500000, 1);
    index.Set(3, 0);
    EXPECT_EQ(index.Find(3), 0);
    EXPECT_EQ(index.Find(500000), 1);
    EXPECT_EQ(index.Find(0), -1);
    EXPECT_EQ(index.Size(), 2u);
}

// The name index against a plain map over the same steps: names set, set
// again, removed under the wrong symbol and the right one, in an order that
// removes names from the middle of probe runs (the places after a removed
// one move back), through growth, and emptied and filled again.
TEST(NameIndexTest, AnswersAsAMapOverSetsAndRemovals) {
    std::vector<std::unique_ptr<cls_gclb0smb>> owned;
    auto symbol = [&] { return owned.emplace_back(std::make_unique<cls_gclb0vle>()).get(); };
    Gclb_NameIndex index;
    std::unordered_map<std::string, cls_gclb0smb*> model;
    std::vector<std::string> names{"", "A", "__TMP1", "a name longer than any short-string buffer"};
    for (int i = 0; i < 600; ++i) names.push_back("V" + std::to_string(i));
    auto agree = [&](const char* step) {
        ASSERT_EQ(index.Size(), model.size()) << step;
        for (const std::string& name : names) {
            auto it = model.find(name);
            ASSERT_EQ(index.Find(name), it == model.end() ? nullptr : it->second) << step << " " << name;
        }
    };
    agree("empty");
    for (const std::string& name : names) index.Set(name, model[name] = symbol());
    agree("filled");
    for (size_t i = 0; i < names.size(); i += 3) index.Set(names[i], model[names[i]] = symbol());
    agree("set again");
    cls_gclb0smb* other = symbol();
    for (const std::string& name : names) index.EraseIf(name, other);
    agree("removed under another symbol");
    for (size_t step : {7u, 2u, 1u}) {
        for (size_t i = 0; i < names.size(); i += step) {
            auto it = model.find(names[i]);
            if (it == model.end()) continue;
            index.EraseIf(names[i], it->second);
            model.erase(it);
        }
        agree("removed");
        for (size_t i = 0; i < names.size(); i += step + 2) index.Set(names[i], model[names[i]] = symbol());
        agree("added back");
    }
    index.Clear();
    model.clear();
    agree("cleared");
    index.Set("A", model["A"] = symbol());
    agree("refilled");
}

TEST_F(TableTest, KeywordTablesAreFilledFromTheirLists) {
    cls_gclb0stk st;
    st.FillTable2();
    EXPECT_EQ(st.GetCount(), 48);
    EXPECT_EQ(st.FindByName("AND")->GetCode(), st.FindByName("&")->GetCode());
    EXPECT_EQ(st.FindByName("__ENDSTEPPRAGMA")->GetCode(), 0x3500A0u);

    cls_gclb0ilo operators, separators;
    operators.FillTable2();
    separators.FillTable3();
    EXPECT_EQ(operators.GetCount(), 60);
    EXPECT_EQ(separators.GetCount(), 8);
    EXPECT_EQ(operators.FindByName("LD")->GetCode(), 0x200100A0u);
    EXPECT_EQ(operators.FindByName("CAL")->GetCode(), 0x3600A0u);

    cls_gclb0cio ci;
    ci.FillTable1();
    EXPECT_EQ(ci.GetCount(), 28);
    EXPECT_EQ(ci.OperatorNumber("_IF"), -1);
    EXPECT_EQ(ci.OperatorNumber("_AND"), 7);
    EXPECT_EQ(ci.OperatorNumber("<>"), 18);
    EXPECT_EQ(ci.OperatorNumber("missing"), -1);
    EXPECT_EQ(ci.FindByName("_CALL_IEC_SFC_FB")->GetCode(), 0x1C00A0u);
}

TEST_F(TableTest, LabelsAreNamedNumberedAndFoundAgain) {
    for (const char* name : {"A", "B", "C"}) {
        std::string n = name;
        labels.AddLabel(&n);
    }
    EXPECT_EQ(labels.AddLabel(nullptr), 3);
    EXPECT_NE(labels.FindByName("__LAB4"), nullptr);
    std::string taken = "__LAB6";
    labels.AddLabel(&taken);  // number 4
    EXPECT_EQ(labels.AddLabel(nullptr), 5);
    EXPECT_NE(labels.FindByName("__LAB7"), nullptr);
    std::string again = "B";
    EXPECT_EQ(labels.AddLabel(&again), 1);
    EXPECT_EQ(labels.GetCount(), 6);
    EXPECT_EQ(labels.GetAt(0)->GetCode(), cls_gclb0lab::LABEL_WORD);
    EXPECT_EQ(labels.GetAt(0)->GetMark(), 0);
}

TEST_F(TableTest, LabelNumbersBeyondSixteenBitsAreRefusedNotAliased) {
    EXPECT_TRUE(labels.IsValidLabelNumber(0));
    EXPECT_TRUE(labels.IsValidLabelNumber(0xFFFE));
    EXPECT_FALSE(labels.IsValidLabelNumber(0xFFFF));
    EXPECT_FALSE(labels.IsValidLabelNumber(0x10000));
    EXPECT_FALSE(labels.IsValidLabelNumber(-1));
    for (int32_t i = 0; i <= cls_gclb0lab::MAX_LABEL; ++i) ASSERT_EQ(labels.AddLabel(nullptr), i);
    EXPECT_EQ(labels.AddLabel(nullptr), -1);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, 250);
    EXPECT_EQ(ctx.GetErrorCount(), 1);
}

TEST_F(TableTest, MarkerAndGlobalLabelNames) {
    struct Case {
        const char* name;
        int32_t marker;
    };
    for (const Case& c : {Case{"_MRK_12", 12}, Case{"_MRK_", -1}, Case{"_MRK_123456", -1}, Case{"_MRK_1G", -1},
                          Case{"MRK_12", -1}, Case{"_MRK_1A", 1}})
        EXPECT_EQ(labels.MarkerNumber(c.name), c.marker) << c.name;
    EXPECT_TRUE(labels.IsGlobalLabelName("__LG"));
    EXPECT_TRUE(labels.IsGlobalLabelName("__LG00fA_any"));
    EXPECT_FALSE(labels.IsGlobalLabelName("__LG0G"));
    EXPECT_FALSE(labels.IsGlobalLabelName("_LG0"));
}

TEST_F(TableTest, IntegerLiteralsAreDeclaredOnlyInTheTypesTheyFit) {
    for (const ElementaryType& t : ElementaryTypes()) Make(types, OBJ_V, t.lookupName, t.code);
    cls_gclb0smb* usint = symbols.DeclareIntegerConstant(T_USINT, "5");
    ASSERT_NE(usint, nullptr);
    EXPECT_EQ(usint->GetType(), T_USINT);
    EXPECT_EQ(usint->GetName(), "__CUSINT00000005");
    EXPECT_EQ(usint->GetTypeSymbol(), types.FindByName("USINT"));
    EXPECT_EQ(usint->GetUsed(), USED_NOT);
    int count = 0;
    symbols.ForEach([&](cls_gclb0smb*) { ++count; });
    EXPECT_EQ(count, 8);

    cls_gclb0smb* big = symbols.DeclareIntegerConstant(T_UINT, "300");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->GetType(), T_UINT);
    EXPECT_EQ(symbols.FindByName("__CSINT0000012C"), nullptr);
    EXPECT_EQ(symbols.FindByName("__CUSINT0000012C"), nullptr);
    EXPECT_NE(symbols.FindByName("__CINT0000012C"), nullptr);
    EXPECT_EQ(symbols.DeclareIntegerConstant(T_SINT, "300"), nullptr);
    // A repeated literal is the constant already declared.
    EXPECT_EQ(symbols.DeclareIntegerConstant(T_USINT, "5"), usint);
    EXPECT_EQ(symbols.DeclareIntegerConstant(T_TIME, "10")->GetName(), "__CTIME0000000A");
    EXPECT_EQ(symbols.DeclareIntegerConstant(T_REAL, "1.0"), nullptr);
}

// A literal declared in all integer types at once gives, type by type, the
// constant each declaration of its own gives: the same numbers, names,
// values, types and sizes, and none where the value does not fit or the
// text is no integer a constant holds.
TEST_F(TableTest, ALiteralDeclaredInEveryIntegerTypeIsEachTypesOwnDeclaration) {
    for (const ElementaryType& t : ElementaryTypes()) Make(types, OBJ_V, t.lookupName, t.code);
    const uint32_t kTypes[] = {T_SINT, T_USINT, T_INT, T_UINT, T_DINT, T_UDINT, T_LINT, T_ULINT};
    const std::string texts[] = {"0", "5", "-1", "127", "128", "-128", "-129", "255", "256",
                                 "65535", "-32769", "4294967295", "4294967296", "-2147483649",
                                 "-9223372036854775808", "18446744073709551615", "16#FF", "2#1010",
                                 "1_000", "5", "abc", std::string(300, '7')};
    const auto listing = [](const cls_gclb0tsy& table) {
        std::vector<std::string> lines;
        table.ForEach([&](cls_gclb0smb* s) {
            const std::string* value = s->get_valeur();
            lines.push_back(std::to_string(s->GetNumber()) + " " + s->GetName() + " " + std::to_string(s->GetCode()) +
                            " " + (value ? *value : "-") + " " + std::to_string(s->GetSize()) + " " +
                            (s->GetTypeSymbol() ? s->GetTypeSymbol()->GetName() : "-"));
        });
        return lines;
    };
    cls_gclb0tsy alone{&layout, &ctx};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 24));
        ctx.SetSymbolTable(&symbols);
        cls_gclb0smb* all = symbols.DeclareIntegerConstant(T_INT, text);
        ctx.SetSymbolTable(&alone);
        cls_gclb0smb* own = nullptr;
        for (uint32_t t : kTypes) {
            cls_gclb0smb* c = alone.DeclareConstant(t, text);
            if (t == T_INT) own = c;
        }
        EXPECT_EQ(all == nullptr, own == nullptr);
        if (all && own) EXPECT_EQ(all->GetNumber(), own->GetNumber());
        EXPECT_EQ(listing(symbols), listing(alone));
    }
    ctx.SetSymbolTable(&symbols);
    EXPECT_NE(symbols.FindByName("__CUSINT000000FF"), nullptr);
}

// A type looked up by its code is looked up again once the names of the
// type table changed: a type put in another's place, a type taken out, a
// table whose view became restricted.
TEST_F(TableTest, ATypeFoundByItsCodeFollowsTheChangesOfTheTypeTable) {
    cls_gclb0smb* first = Make(types, OBJ_V, "DINT", T_DINT);
    EXPECT_EQ(types.FindTypeOfCode(T_DINT), first);
    EXPECT_EQ(types.FindTypeOfCode(T_DINT), first);
    EXPECT_EQ(types.FindTypeOfCode(T_INT), nullptr);
    types.Remove(first);
    delete first;
    EXPECT_EQ(types.FindTypeOfCode(T_DINT), nullptr);
    cls_gclb0smb* second = Make(types, OBJ_V, "DINT", T_DINT);
    EXPECT_EQ(types.FindTypeOfCode(T_DINT), second);
    cls_gclb0smb* block = Make(types, OBJ_B, "INT", 0);
    EXPECT_EQ(types.FindTypeOfCode(T_INT), block);
    types.SetRestricted(true);
    EXPECT_EQ(types.FindTypeOfCode(T_INT), nullptr);
    EXPECT_EQ(types.FindTypeOfCode(T_DINT), second);
    types.SetRestricted(false);
    EXPECT_EQ(types.FindTypeOfCode(T_INT), block);
}

}  // namespace
