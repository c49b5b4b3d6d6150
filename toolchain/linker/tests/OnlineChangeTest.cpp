// The on-line change comparison against the previous build's debug symbols:
// which changes keep the addresses and which force a full download, with
// the report lines and the counted errors of each.
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain//linker/Dlk_LinkReport.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gctr_TypeTable.h"
#include "toolchain/linker/Dlk_ManageVar.h"
#include "toolchain/linker/Dlk_OnlineChange.h"
#include "toolchain/linker/Dlk_OnlineLayout.h"
#include "toolchain/linker/tests/LinkerTestSupport.h"

#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"
#include "shared/symbols/SymbolFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>

namespace online_change_test {

namespace fs = std::filesystem;

// The previous build: LEVEL (DINT) and NAME (STRING(20)) global, COUNT local
// to MAIN, KEPT (DINT) and TITLE (STRING(20)) retained, VALUES an
// ARRAY[1..10] OF DINT. Letters after the type number: direction, access,
// binding, string length, retained.
const char* const kPrevious =
    "[POU]\r\nP1=MAIN,P,1,0,0\r\n"
    "[TYPE]\r\nT1=DINT,0,4,3\r\nT2=STRING,0,23,5\r\nT3=TAB,1,40,0,10,1,1,1,10\r\n"
    "T4=REC,2,48,0,3\r\nF1=REC.LOW,1,0,0\r\nF2=REC.ROW,3,4,0\r\nF3=REC.__MO_1,1,44,0\r\n"
    "[VARIABLE]\r\n"
    "V1=LEVEL,0,0x400,0,0x0,0,1,X,X,X,0,N\r\n"
    "V2=COUNT,1,0x404,0,0x0,0,1,X,W,X,0,N\r\n"
    "V3=NAME,0,0x408,0,0x0,0,2,X,X,X,20,N\r\n"
    "V4=KEPT,0,0x420,0,0x0,0,1,X,X,X,0,Y\r\n"
    "V5=VALUES,0,0x424,0,0x0,0,3,X,X,X,0,N\r\n"
    "V6=TITLE,0,0x44C,0,0x0,0,2,X,X,P,20,Y\r\n";

// The report's check lines with the check `failed` answered N; the variable
// definitions are not compared after a failed step, I/O, retain or instance
// check.
std::string Lines(const std::string& failed = "") {
    // Builds the text that the scenarios' Run is compared with. The keys are in the order the
    // report gives them, and there is no line break after the last.
    std::string text = "[MODIF]";
    // Set by a failed LEVEL1, IO, RETAIN or INSTDEF, after which the VARDEF line is missing and
    // not answered N.
    bool earlierFailed = false;
    // For example, Lines("IO") gives TYPE=Y, LEVEL1=Y, IO=N, RETAIN=Y, INSTDEF=Y, INIT_INST=Y and
    // ADD_DEL=Y, without VARDEF.
    for (const std::string key : {"TYPE", "LEVEL1", "IO", "RETAIN", "INSTDEF", "VARDEF", "INIT_INST", "ADD_DEL"}) {
        if (key == "VARDEF" && earlierFailed) continue;
        // A failed TYPE does not stop the variable comparison. VARDEF, INIT_INST and ADD_DEL need
        // no stop either, as VARDEF itself or nothing that depends on it follows them.
        if (key == failed && key != "TYPE" && key != "VARDEF" && key != "INIT_INST" && key != "ADD_DEL")
            earlierFailed = true;
        text += "\r\n" + key + "=" + (key == failed ? "N" : "Y");
    }
    return text;
}

// TAB of the previous builds as the new build describes it: an
// ARRAY[1..10] OF DINT.
Dlk_TypeDescription TabType() {
    // These values must agree with the TAB lines of the previous symbols: ten elements of 4 bytes
    // give the size 40.
    Dlk_TypeDescription tab;
    tab.kind = Dlk_TypeDescription::ARRAY;
    tab.name = "TAB";
    tab.size = 40;
    tab.elementTypeName = "DINT";
    tab.lowBounds = {1};
    tab.highBounds = {10};
    return tab;
}

// RECIPE, a structure the block type table holds as standard block 7.
Dlk_TypeDescription StandardRecipeType() {
    // No previous build here has a type of this name, so the comparison has to record it as a new
    // structure and not compare it.
    Dlk_TypeDescription recipe;
    recipe.kind = Dlk_TypeDescription::STRUCTURE;
    recipe.name = "RECIPE";
    recipe.size = 8;
    recipe.standardBlock = true;
    recipe.blockNumber = 7;
    return recipe;
}

// A previous build loaded from a symbol file and a new build equal to it, held as lists that a
// test alters before it calls Run. The lists hold bare pointers into `store`, so a scenario must
// outlive every list taken from it. Compare writes the addresses into these variables, where the
// tests then read them.
class Scenario {
public:
    // The tag becomes part of the folder name, and the constructor clears that folder. Two
    // scenarios alive at once therefore need different tags.
    explicit Scenario(const std::string& tag, const char* previousText = kPrevious) : output(&errors, &sink) {
        errors.SetErrorFilePath(kMessageFile);
        folder = fs::path(::testing::TempDir()) /
                 ("dlk_online_" + tag) /
                 "Res1";
        // Removes what an earlier run that stopped halfway may have left, so the report starts in
        // an empty folder.
        fs::remove_all(folder.parent_path());
        fs::create_directories(folder);
        const fs::path symbols = folder / "Res1_SymbolsDebug.s.xtc";
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before OpenPath reads it. Binary mode keeps the \r\n line ends as they stand.
        std::ofstream(symbols, std::ios::binary) << previousText;
        EXPECT_EQ(previous.OpenPath(symbols.string(), SYM_CSymbolFile::kLoadFull), 1);
        // The report is opened before any comparison, because Compare writes its check lines into
        // it.
        EXPECT_TRUE(report.OpenReport(folder.string(), "xtc", true, output));
        // The new build as it stands unchanged.
        const Dlk_TypeDescription tab = TabType();
        Dlk_TypeDescription rec;
        rec.kind = Dlk_TypeDescription::STRUCTURE;
        rec.name = "REC";
        rec.size = 48;
        // The names carry the structure's own name in front, as the F lines of the previous
        // symbols do. ROW is marked as an array.
        rec.members = {{"REC.LOW", "DINT", 0, false}, {"REC.ROW", "TAB", 0, true}, {"REC.__MO_1", "DINT", 0, false}};
        types = {tab, rec};
        // The sizes follow the previous type lines: a STRING(20) takes 23 bytes. A test that sets
        // 33 therefore stands for a longer string.
        ordinary = {Var("LEVEL", "DINT", 4), Var("COUNT", "DINT", 4, "MAIN"), Var("NAME", "STRING", 23),
                    Var("VALUES", "TAB", 40)};
        // Var gives every variable the type code of a DINT, so strings need theirs set afterwards.
        ordinary[2]->m_sTypeCode = DLK_TYPE_STRING;
        retained = {Var("KEPT", "DINT", 4), Var("TITLE", "STRING", 23)};
        retained[1]->m_sTypeCode = DLK_TYPE_STRING;
        // Being in the `retained` list is not enough; the variable carries the mark itself as
        // well.
        for (Dlk_CVariable* v : retained) v->m_lRetain = 1;
    }
    // Uses the overload with an error code, so a file that cannot be removed does not throw out of
    // the destructor.
    ~Scenario() {
        std::error_code ignored;
        fs::remove_all(folder.parent_path(), ignored);
    }
    // Makes a variable of the new build without an address: one that still reads 0 after the
    // comparison was not matched with a previous variable. An empty owner makes it global,
    // otherwise it is local to that POU.
    Dlk_CVariable* Var(const std::string& name, const std::string& type, uint32_t size, const std::string& owner = "") {
        // Growing a deque at its end leaves references to its elements valid, so pointers handed
        // out earlier still hold.
        Dlk_CVariable& v = store.emplace_back();
        v.m_strName = name;
        v.m_strTypeName = type;
        v.m_ulSize = size;
        v.m_sTypeCode = DLK_TYPE_DINT;
        v.m_strOwner = owner;
        v.m_sScope = owner.empty() ? DLK_SCOPE_GLOBAL : DLK_SCOPE_LOCAL;
        v.m_sDirection = DLK_DIR_INTERNAL;
        return &v;
    }
    // Copies the lists as they stand at the call, so changes to them must come before. The copies
    // point to the same variables, and results written there are seen by the scenario.
    Dlk_ChangeInputs Inputs() const {
        Dlk_ChangeInputs in;
        in.types = types;
        in.steps = steps;
        in.transitions = transitions;
        in.io = io;
        in.retained = retained;
        in.instances = instances;
        in.ordinary = ordinary;
        in.others = others;
        in.blockTypes = blockTypes;
        // 1024 is 0x400, the address of LEVEL, the first variable of the main area in the default
        // previous build.
        in.firstVa = 1024;
        return in;
    }
    // Runs the comparison and gives the report's check lines.
    std::string Run(bool expectedOnLine) {
        // The comparison object lives only for this call, so what the tests look at later is
        // copied into the members below before it ends.
        Dlk_COnlineChange change(previous, report, output);
        Dlk_ChangeInputs in = Inputs();
        // The answer is checked here, which spares each test a separate expectation.
        EXPECT_EQ(change.Compare(in), expectedOnLine);
        needsTables = change.NeedsChangeTables(false, false);
        initialised = change.CollectInitialised();
        added = change.AddedMain();
        addedOthers = change.AddedOthers();
        changedOutputs = change.ChangedIoOutputs();
        previousEnd = change.PreviousMainEnd();
        deletedCount = change.Deleted().size();
        // Of the deleted variables just the access and the number are kept, not pointers, since
        // `change` is gone when the test looks at them.
        for (const Dlk_CVariable* d : change.Deleted()) deletedAccess.push_back(d->m_lAccess);
        replacements.clear();
        // Replacements are likewise kept as name and address pairs, which can be compared directly
        // with a list of expected places.
        for (const Dlk_CVariable* r : change.IoReplacements()) replacements.emplace_back(r->m_strName, r->m_ulAddress);
        return linker_test::CheckLines(report, folder, expectedOnLine);
    }
    std::vector<int32_t> Numbers() const { return linker_test::MessageNumbers(sink); }

    // The error list and the sink stand before the output that is built with their addresses.
    // Members are made in this order and destroyed in the reverse one, so the two exist as long as
    // the output does.
    ERR_CError errors;
    Tov_CCollectingSink sink;
    Dlk_CMessageOutput output;
    fs::path folder;
    SYM_CSymbolFile previous;
    Dlk_CLinkReport report;
    std::deque<Dlk_CVariable> store;
    std::vector<Dlk_TypeDescription> types;
    // `others` holds the constants and temporaries placed behind the reserve; `addedOthers` and
    // `changedOutputs` are results filled by Run.
    Dlk_VariableList steps, transitions, io, instances, others, addedOthers, changedOutputs;
    Dlk_VariableList ordinary, retained, added, initialised;
    std::map<std::string, Dlk_BlockTypeInfo> blockTypes;
    size_t deletedCount = 0;
    std::vector<int32_t> deletedAccess;
    std::vector<std::pair<std::string, uint32_t>> replacements;
    uint32_t previousEnd = 0;
    bool needsTables = false;
};

// The starting point of the other tests: with nothing altered, the addresses expected here are
// those of the V lines, and there is neither an added nor a deleted variable.
TEST(OnlineChangeTest, ACodeOnlyChangePassesEveryCheckAndKeepsEveryAddress) {
    Scenario s("code");
    EXPECT_EQ(s.Run(true), Lines());
    EXPECT_EQ(s.ordinary[0]->m_ulAddress, 0x400u);
    EXPECT_EQ(s.ordinary[1]->m_ulAddress, 0x404u);
    EXPECT_EQ(s.ordinary[2]->m_ulAddress, 0x408u);
    EXPECT_EQ(s.ordinary[3]->m_ulAddress, 0x424u);
    EXPECT_EQ(s.retained[0]->m_ulAddress, 0x420u);
    EXPECT_EQ(s.retained[1]->m_ulAddress, 0x44Cu);
    EXPECT_TRUE(s.added.empty());
    EXPECT_EQ(s.deletedCount, 0u);
    // With no variable added or to be initialised, the change needs no tables of its own.
    EXPECT_FALSE(s.needsTables);
    EXPECT_EQ(s.output.GetErrorCount(), 0);
}

TEST(OnlineChangeTest, ANewLocalVariableIsAddedAndPlacedInTheReserve) {
    Scenario s("added");
    // No previous variable is called SPEED, so it cannot take an address and has to end in the
    // added list.
    s.ordinary.push_back(s.Var("SPEED", "DINT", 4, "MAIN"));
    EXPECT_EQ(s.Run(true), Lines());
    ASSERT_EQ(s.added.size(), 1u);
    EXPECT_EQ(s.added[0]->m_strName, "SPEED");
    // The previous layout: main area up to 0x463, reserve from 2048 to 3072.
    DDM_CMemoryModel model;
    model.m_lSM = 1028;
    Dlk_CMemoryLayout layout;
    layout.SetModel(model);
    layout.SetOutput(&s.output);
    // SPEED was put at the end of `ordinary`, so pop_back takes away exactly that one. The main
    // list then has only variables with a previous address, and SPEED comes in through
    // SetAddedMain.
    Dlk_VariableList main = s.ordinary;
    main.pop_back();
    main.insert(main.end(), s.retained.begin(), s.retained.end());
    layout.SetMainList(&main);
    layout.SetAddedMain(&s.added);
    // The first two offsets bound the reserve: 3072 - 2048 = 1024, the same size that is given to
    // SetReserveSpace below.
    layout.SetOffsets({2048, 3072, 3072, 3072});
    layout.SetExpectedStart(2048);
    layout.SetReserveSpace(1024);
    // Must stay false: the added variable fits, so no second attempt at the layout is asked for.
    bool retry = false;
    EXPECT_EQ(layout.LayoutChangeFree(retry), 0);
    EXPECT_FALSE(retry);
    // The first added variable takes the start of the reserve.
    EXPECT_EQ(s.added[0]->m_ulAddress, 2048u);
    EXPECT_EQ(s.output.GetErrorCount(), 0);
}

TEST(OnlineChangeTest, ADeletedVariableBecomesAPlaceholderWithItsPreviousAccess) {
    Scenario s("placeholder");
    // Index 1 is COUNT in the order in which the scenario fills the list.
    s.ordinary.erase(s.ordinary.begin() + 1);  // COUNT of MAIN, access letter W
    EXPECT_EQ(s.Run(true), Lines());
    ASSERT_EQ(s.deletedCount, 1u);
    // The letter W of the previous symbols comes back as access 3 on the placeholder.
    EXPECT_EQ(s.deletedAccess, std::vector<int32_t>{3});
}

// The constants the compiler generated live behind the reserve with the
// temporaries: one the new build still uses keeps its place there, a new one
// is added there, and one no longer used leaves no placeholder in the main
// area, whose end stays that of the previous variables.
TEST(OnlineChangeTest, GeneratedConstantsKeepTheirPlaceBehindTheReserve) {
    // The default previous build ends inside its variable section, so lines joined to its end are
    // further variables.
    std::string previous = kPrevious;
    previous +=
        "V7=__CDINT00000064,0,0x1000,0,0x0,0,1,X,X,X,0,N\r\n"
        "V8=__CDINT00000004,0,0x1004,0,0x0,0,1,X,X,X,0,N\r\n"
        "V9=__DINT_NULL,0,0x1008,0,0x0,0,1,X,X,X,0,N\r\n";
    Scenario s("constants", previous.c_str());
    // The first name exists in the previous build and the second does not. __CDINT00000004 and
    // __DINT_NULL are left out of the new build, and no placeholder may appear for them.
    for (const char* name : {"__CDINT00000064", "__CDINT00000001"}) {
        Dlk_CVariable* constant = s.Var(name, "DINT", 4);
        // The constant mark and the `others` list go together here, as the manager at the end of
        // the test sorts them.
        constant->m_lConstant = 1;
        s.others.push_back(constant);
    }
    EXPECT_EQ(s.Run(true), Lines());
    EXPECT_EQ(s.others[0]->m_ulAddress, 0x1000u);
    ASSERT_EQ(s.addedOthers.size(), 1u);
    EXPECT_EQ(s.addedOthers[0]->m_strName, "__CDINT00000001");
    EXPECT_TRUE(s.added.empty());
    EXPECT_EQ(s.deletedCount, 0u);
    // TITLE at 0x44C with its 23 bytes is still the end. The constants at 0x1000 and above must
    // not move it, or the main area would seem to reach past the reserve.
    EXPECT_EQ(s.previousEnd, 0x44Cu + 23u);
    EXPECT_EQ(s.output.GetErrorCount(), 0);

    // The variable manager hands its constants to the comparison with the
    // temporaries.
    Dlk_CManageVar manager;
    Dlk_CVariable* constant = s.Var("__CDINT00000002", "DINT", 4);
    constant->m_lConstant = 1;
    // The manager has to accept the variable before CollectByType can give it out again.
    ASSERT_TRUE(manager.TestVar(constant));
    Dlk_VariableList ordinary, others;
    manager.CollectByType(ordinary, others);
    EXPECT_TRUE(ordinary.empty());
    // A constant comes out in the second list, the one that the comparison takes as `others`.
    EXPECT_EQ(others, Dlk_VariableList{constant});
}

// A new literal of the changed code brings a constant behind the reserve:
// the running target gives it no value of its own, so the change sends its
// value (a division by the new constant would divide by 0). A constant
// the running code has already keeps its value and is not sent again.
TEST(OnlineChangeTest, ANewGeneratedConstantIsSentWithItsValue) {
    // Only the constant for 100 is in the previous build; its name carries the value in
    // hexadecimal, 64.
    std::string previous = kPrevious;
    previous += "V7=__CDINT00000064,0,0x1000,0,0x0,0,1,X,X,X,0,N\r\n";
    Scenario s("new_constant", previous.c_str());
    // Both constants have an initial value, so it is the missing previous address, and not the
    // missing value, that decides which one is sent.
    for (const auto& [name, value] :
         {std::pair{"__CDINT00000064", "100"}, std::pair{"__CDINT0000000A", "10"}}) {
        Dlk_CVariable* constant = s.Var(name, "DINT", 4);
        constant->m_lConstant = 1;
        constant->m_lHasInitialValue = 1;
        constant->m_strValue = value;
        s.others.push_back(constant);
    }
    EXPECT_EQ(s.Run(true), Lines());
    EXPECT_TRUE(s.added.empty());
    EXPECT_TRUE(s.needsTables);
    // The constant with value 10 is the second of the list and the only one the target does not
    // have yet.
    EXPECT_EQ(s.initialised, Dlk_VariableList{s.others[1]});

    // Without a new constant the code-only change needs no tables.
    Scenario kept("kept_constant", previous.c_str());
    // This constant belongs to the store of `s`, which therefore has to stay alive as long as
    // `kept` uses it.
    kept.others.push_back(s.others[0]);
    EXPECT_EQ(kept.Run(true), Lines());
    EXPECT_FALSE(kept.needsTables);
    EXPECT_TRUE(kept.initialised.empty());
}

// A change that forces a full download with one message and one error.
template <typename S>
struct FailureCase {
    // Used both as the trace text and as the scenario's tag, so it has to be unique and fit for a
    // folder name.
    const char* what;
    // Alters the new build after the constructor has made it equal to the previous one.
    std::function<void(S&)> change;
    const char* failed;  // the report key answered N
    int32_t message;
};

// S is the scenario class the changes are written for, and N is taken from the array, so a case
// can be added without a count to adjust.
template <typename S, size_t N>
void ExpectFullDownloads(const FailureCase<S> (&cases)[N]) {
    for (const FailureCase<S>& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh build, so one change cannot hide or cause the failure of
        // the next.
        S s(c.what);
        c.change(s);
        EXPECT_EQ(s.Run(false), Lines(c.failed));
        // Compares the whole list of numbers, so a second message caused by the same change would
        // fail the test.
        EXPECT_EQ(s.Numbers(), std::vector<int32_t>{c.message});
        EXPECT_EQ(s.output.GetErrorCount(), 1);
    }
}

TEST(OnlineChangeTest, ChangesThatForceAFullDownloadGiveTheirMessageAndOneError) {
    // Each case differs from the previous build in one respect. The first turns LEVEL from a
    // global into a local of MAIN: the global is then deleted and a variable of the same name
    // added. The bound case leaves the size at 40, so the bounds themselves have to be compared.
    const FailureCase<Scenario> cases[] = {
        {"deleted_and_added", [](Scenario& s) { s.ordinary[0] = s.Var("LEVEL", "DINT", 4, "MAIN"); },
         "ADD_DEL", dlk_msg::DELETED_AND_ADDED},
        {"array_bound", [](Scenario& s) { s.types[0].highBounds = {12}; },
         "TYPE", dlk_msg::TYPE_CHANGED},
        {"string_length", [](Scenario& s) { s.ordinary[2]->m_ulSize = 33; },
         "VARDEF", dlk_msg::VARIABLE_CHANGED},
        {"struct_member_renamed", [](Scenario& s) { s.types[1].members[0].name = "REC.HIGH"; },
         "TYPE", dlk_msg::TYPE_CHANGED},
        {"retained_string_length",
         [](Scenario& s) { s.retained[1]->m_ulSize = 33; },
         "RETAIN", dlk_msg::RETAIN_CHANGED},
    };
    ExpectFullDownloads(cases);
}

// A placeholder of a "__" name keeps that name: a variable added under it is
// a deleted and added variable as much as one under a "__DEL__" name.
TEST(OnlineChangeTest, AVariableAddedUnderTheKeptNameOfADeletedOneIsAFullDownload) {
    // The second field, 1, makes __SPARE a local of MAIN. Its address 0x468 lies behind TITLE,
    // which ends at 0x463.
    std::string previous = kPrevious;
    previous += "V7=__SPARE,1,0x468,0,0x0,0,1,X,X,X,0,N\r\n";  // of MAIN
    Scenario s("deleted_kept_name", previous.c_str());
    // The global of that name does not match the local one, so one is deleted and the other is
    // added in the same change.
    s.ordinary.push_back(s.Var("__SPARE", "DINT", 4));  // now a global
    EXPECT_EQ(s.Run(false), Lines("ADD_DEL"));
    EXPECT_EQ(s.Numbers(), std::vector<int32_t>{dlk_msg::DELETED_AND_ADDED});
    EXPECT_EQ(s.output.GetErrorCount(), 1);
    // Once the change is refused, the added variables are no longer listed.
    EXPECT_TRUE(s.added.empty());
}

// Calls CompareStructMembers directly; the scenario only supplies the loaded previous symbols.
TEST(OnlineChangeTest, StructureMembersAreComparedByPositionNameAndType) {
    Scenario s("members");
    const SYM_SStructTypeInfo* previous = nullptr;
    // The type list can have empty places, hence the test for null before the name is read.
    for (const SYM_STypeInfo* t : s.previous.GetTypeList())
        if (t && t->name == "REC") previous = static_cast<const SYM_SStructTypeInfo*>(t);
    // The structure is dereferenced for every case below, so the test stops here if REC was not
    // found.
    ASSERT_NE(previous, nullptr);
    using Member = Dlk_MemberDescription;
    struct Case {
        const char* what;
        std::vector<Member> members;
        bool same;
    };
    // The previous members are gone through by position, so a further member at the end still
    // passes while a missing or swapped one fails. The third case also shows that a "__MO_" member
    // may change its number and its type, here from __MO_1 DINT to __MO_2 INT.
    const Case cases[] = {
        {"unchanged", {{"REC.LOW", "DINT"}, {"REC.ROW", "TAB", 0, true}, {"REC.__MO_1", "DINT"}}, true},
        {"names compared after the first dot", {{"LOW", "DINT"}, {"X.ROW", "TAB", 0, true}, {"__MO_1", "DINT"}}, true},
        {"an array member's type name is not compared", {{"REC.LOW", "DINT"}, {"REC.ROW", "TAB2", 0, true}, {"REC.__MO_2", "INT"}}, true},
        {"a member type changed", {{"REC.LOW", "INT"}, {"REC.ROW", "TAB", 0, true}, {"REC.__MO_1", "DINT"}}, false},
        {"a member without type", {{"REC.LOW", ""}, {"REC.ROW", "TAB", 0, true}, {"REC.__MO_1", "DINT"}}, false},
        {"members swapped", {{"REC.ROW", "TAB", 0, true}, {"REC.LOW", "DINT"}, {"REC.__MO_1", "DINT"}}, false},
        {"a member added at the end", {{"REC.LOW", "DINT"}, {"REC.ROW", "TAB", 0, true}, {"REC.__MO_1", "DINT"}, {"REC.NEW", "DINT"}}, true},
        {"a member less", {{"REC.LOW", "DINT"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dlk_TypeDescription type;
        type.kind = Dlk_TypeDescription::STRUCTURE;
        type.name = "REC";
        // The size stays that of the previous REC in every case, so the answer depends on the
        // members alone.
        type.size = 48;
        type.members = c.members;
        EXPECT_EQ(CompareStructMembers(type, *previous), c.same);
    }
}

// A previous build with an SFC chart, an input, a timer instance, a
// structure and an edit temporary: S1 and T1 of CHART, IN1 at I/O position
// 1.2.3, TIMER (TON) of MAIN, RECIPE (SPEED DINT, ON BOOL), LEVEL global.
const char* const kPreviousChart =
    "[POU]\r\nP1=MAIN,P,1,0,0\r\nP2=CHART,P,1,0,0\r\n"
    "[TYPE]\r\nT1=DINT,0,4,3\r\nT2=_STEP_TYPE,0,4,0\r\nT3=_TRANSITION_TYPE,0,4,0\r\nT4=BOOL,0,1,1\r\n"
    "T5=TON,0,16,0\r\nT6=RECIPE,2,8,9,2\r\nF1=SPEED,1,0,0\r\nF2=ON,4,4,0\r\n"
    "[VARIABLE]\r\n"
    "V1=S1,2,0x100,0,0x0,0,2,X,X,X,0,N,0,0,0\r\n"
    "V2=T1,2,0x104,0,0x0,0,3,X,X,X,0,N,0,0,0\r\n"
    "V3=IN1,0,0x108,0,0x0,0,4,I,X,X,0,N,1,2,3\r\n"
    "V4=TIMER,1,0x400,0,0x0,0,5,X,X,X,0,N,0,0,0\r\n"
    "V5=LEVEL,0,0x410,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n"
    "[TEMPORARY]\r\n"
    "V1=__EDTMP1ABC,0,0x800,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n";

// The same scenario for a build with a chart, I/O and a block instance. The base constructor loads
// the given symbols and fills the lists for the default build; this constructor then replaces the
// lists, and the first variables stay unused in the store.
class ChartScenario : public Scenario {
public:
    explicit ChartScenario(const std::string& tag, const char* previousText = kPreviousChart)
        : Scenario(tag, previousText) {
        Dlk_TypeDescription recipe;
        recipe.kind = Dlk_TypeDescription::STRUCTURE;
        recipe.name = "RECIPE";
        recipe.size = 8;
        // The names have no "RECIPE." in front, as the F lines of this previous build have none
        // either.
        recipe.members = {{"SPEED", "DINT", 0}, {"ON", "BOOL", 0}};
        types = {recipe};
        steps = {Var("S1", "_STEP_TYPE", 4, "CHART")};
        transitions = {Var("T1", "_TRANSITION_TYPE", 4, "CHART")};
        io = {Io("IN1", 1)};
        instances = {Var("TIMER", "TON", 16, "MAIN")};
        ordinary = {Var("LEVEL", "DINT", 4)};
        // The previous build calls this temporary __EDTMP1ABC. The number after the prefix may
        // differ between builds, and the ending ABC is what the two names share.
        others = {Var("__EDTMP22ABC", "DINT", 4)};
        others[0]->m_lTemporary = 1;
        // This previous build has no retained variables, so KEPT and TITLE of the base constructor
        // must not stay in the new one.
        retained.clear();
    }
    // An input at I/O position `channel`.2.3.
    Dlk_CVariable* Io(const std::string& name, int32_t channel) {
        // I/O variables are of a derived class with a position of their own, so they need a store
        // of that type; held as plain variables they would lose it. A deque again keeps the
        // pointers valid.
        Dlk_CIoVariable& v = ioStore.emplace_back();
        v.m_strName = name;
        v.m_strTypeName = "BOOL";
        v.m_sTypeCode = DLK_TYPE_BOOL;
        v.m_sScope = DLK_SCOPE_GLOBAL;
        v.m_sDirection = DLK_DIR_INPUT;
        // The three values together are the I/O position by which a variable is matched, as the
        // last three fields of a V line give it.
        v.SetIoValue(0, channel);
        v.SetIoValue(1, 2);
        v.SetIoValue(2, 3);
        return &v;
    }
    std::deque<Dlk_CIoVariable> ioStore;
};

TEST(OnlineChangeTest, StepsInputsInstancesAndTemporariesKeepTheirAddresses) {
    ChartScenario s("chart");
    // A new output at another I/O position with an initial value.
    Dlk_CVariable* out = s.Io("OUT1", 9);
    // Io makes an input, so the direction is turned round here. Position 9.2.3 does not exist in
    // the previous build.
    out->m_sDirection = DLK_DIR_OUTPUT;
    out->m_lHasInitialValue = 1;
    s.io.push_back(out);
    EXPECT_EQ(s.Run(true), Lines());
    EXPECT_EQ(s.steps[0]->m_ulAddress, 0x100u);
    EXPECT_EQ(s.transitions[0]->m_ulAddress, 0x104u);
    EXPECT_EQ(s.io[0]->m_ulAddress, 0x108u);
    EXPECT_EQ(s.instances[0]->m_ulAddress, 0x400u);
    EXPECT_EQ(s.ordinary[0]->m_ulAddress, 0x410u);
    // Matched with __EDTMP1ABC at 0x800 although the numbers in the two names differ.
    EXPECT_EQ(s.others[0]->m_ulAddress, 0x800u);
    EXPECT_EQ(s.added, Dlk_VariableList{out});
    // The output is in the added list and here as well, because it is new and has an initial value
    // to be set.
    EXPECT_EQ(s.changedOutputs, Dlk_VariableList{out});
    EXPECT_TRUE(s.needsTables);
    // The temporary found its previous place, so nothing is added behind the reserve.
    EXPECT_TRUE(s.addedOthers.empty());
    // The main area ended behind LEVEL.
    EXPECT_EQ(s.previousEnd, 0x414u);
    EXPECT_EQ(s.output.GetErrorCount(), 0);
}

// Checks which previous places stay taken when the I/O comparison gives a variable another
// address, and that such places are not counted as deleted variables too.
TEST(OnlineChangeTest, PlacesThatTheIoComparisonReplacesAreKept) {
    using Places = std::vector<std::pair<std::string, uint32_t>>;
    struct Case {
        const char* tag;
        std::function<void(ChartScenario&)> change;
        Places replacements;
        size_t deleted;
    };
    // The places are expected as a "__DEL__" name with the previous address. The deleted count is
    // 0 throughout, so a place is never kept twice.
    const Case cases[] = {
        {"unchanged", [](ChartScenario&) {}, {}, 0},
        // The input's position is gone: its place stays taken.
        {"input_removed", [](ChartScenario& s) { s.io.clear(); }, {{"__DEL__IN1", 0x108}}, 0},
        // LEVEL now names the input at IN1's position: it takes that address
        // and its old place is kept instead of becoming a deleted variable.
        {"variable_becomes_input",
         [](ChartScenario& s) {
             // Renaming the input and emptying `ordinary` belong together: LEVEL moves from one
             // list to the other and does not exist in both.
             s.io[0]->m_strName = "LEVEL";
             s.ordinary.clear();
         },
         {{"__DEL__LEVEL", 0x410}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ChartScenario s(std::string("replaced_") + c.tag);
        c.change(s);
        EXPECT_EQ(s.Run(true), Lines());
        EXPECT_EQ(s.replacements, c.replacements);
        EXPECT_EQ(s.deletedCount, c.deleted);
        // The case with the input removed has no I/O variable left to look at.
        if (!s.io.empty()) {
            EXPECT_EQ(s.io[0]->m_ulAddress, 0x108u);
        }
        EXPECT_EQ(s.output.GetErrorCount(), 0);
    }
}

TEST(OnlineChangeTest, ChartIoAndInstanceChangesForceAFullDownload) {
    // One case for each check that comes before or after the ordinary variables. A retyped
    // instance is reported with the message of a changed variable, though under INSTDEF; the
    // missing instance has a message of its own.
    const FailureCase<ChartScenario> cases[] = {
        {"step_renamed", [](ChartScenario& s) { s.steps[0]->m_strName = "S2"; }, "LEVEL1", dlk_msg::STEPS_CHANGED},
        {"transition_deleted", [](ChartScenario& s) { s.transitions.clear(); }, "LEVEL1",
         dlk_msg::TRANSITIONS_CHANGED},
        {"input_retyped", [](ChartScenario& s) { s.io[0]->m_strTypeName = "DINT"; }, "IO", dlk_msg::IO_CHANGED},
        {"instance_retyped", [](ChartScenario& s) { s.instances[0]->m_strTypeName = "TOF"; }, "INSTDEF",
         dlk_msg::VARIABLE_CHANGED},
        {"instance_missing",
         [](ChartScenario& s) {
             // An instance of an SFC block cannot be added on line.
             s.instances[0]->m_strName = "CLOCK";
             // These two fields make CLOCK an instance of an SFC block. With the second one left
             // alone, an added instance is accepted, as the tie cases show.
             s.instances[0]->m_lBlockNumberSet = 1;
             s.instances[0]->m_lBlockNumber = 1;
         },
         "INSTDEF", dlk_msg::INSTANCE_MISSING},
        {"structure_member",
         [](ChartScenario& s) { s.types[0].members[1].typeName = "DINT"; }, "TYPE", dlk_msg::TYPE_CHANGED},
        {"block_variable_added",
         [](ChartScenario& s) {
             // PRESET belongs to a function block and is new, so existing instances of VALVE would
             // have to be initialised again.
             s.ordinary.push_back(s.Var("PRESET", "DINT", 4, "VALVE"));
             s.ordinary.back()->m_lBlockNumberSet = 1;
             s.blockTypes["VALVE"] = {false, 1};
         },
         "INIT_INST", dlk_msg::INSTANCE_NEEDS_INITIALISATION},
    };
    ExpectFullDownloads(cases);
}

// Works with the comparison object itself and not through Run, because the placeholder, its
// insertion and the reset are looked at step by step.
TEST(OnlineChangeTest, NewBlockStructuresAreRecordedAndADeletedVariableKeepsItsPlace) {
    Scenario s("deleted");
    // RECIPE is unknown to the previous build and is described as standard block 7, the number
    // expected below.
    s.types.push_back(StandardRecipeType());
    // Copied before COUNT is taken out of `ordinary`; the copy loses COUNT separately further down
    // and then serves as the laid out main list.
    Dlk_VariableList main = s.ordinary;
    s.ordinary.erase(s.ordinary.begin() + 1);  // COUNT of MAIN is gone
    Dlk_COnlineChange change(s.previous, s.report, s.output);
    // Filled by hand with the lists this test needs; the others stay empty.
    Dlk_ChangeInputs in;
    in.types = s.types;
    in.retained = s.retained;
    in.ordinary = s.ordinary;
    in.firstVa = 1024;
    EXPECT_TRUE(change.Compare(in));
    ASSERT_EQ(change.AddedStructureTypes().count("RECIPE"), 1u);
    EXPECT_EQ(change.AddedStructureTypes().at("RECIPE")->m_lNumber, 7);
    ASSERT_EQ(change.Deleted().size(), 1u);
    // Refers to a variable of the change, so it is not used any more after ResetChange has emptied
    // the list.
    const Dlk_CVariable& d = *change.Deleted()[0];
    // The placeholder has a new name but keeps owner, scope, type and size, so the old place stays
    // taken as it was.
    EXPECT_EQ(d.m_strName, "__DEL__COUNT");
    EXPECT_EQ(d.m_strOwner, "MAIN");
    EXPECT_EQ(d.m_sScope, DLK_SCOPE_LOCAL);
    EXPECT_EQ(d.m_sTypeCode, DLK_TYPE_DINT);
    EXPECT_EQ(d.m_ulSize, 4u);
    EXPECT_EQ(d.m_pTypeSymbol, nullptr);
    // Between LEVEL (0x400) and NAME (0x408) of the laid out main list.
    main.erase(main.begin() + 1);
    // Compare has already put the addresses into the variables of `main`, and the placeholder at
    // 0x404 is put in by these.
    change.InsertDeleted(main);
    ASSERT_EQ(main.size(), 4u);
    EXPECT_EQ(main[1]->m_strName, "__DEL__COUNT");
    // The previous main area ended behind TITLE, a STRING(20) at 0x44C.
    EXPECT_EQ(change.PreviousMainEnd(), 0x463u);

    // Given up, the change returns its added variables to their groups.
    Dlk_CManageVar groups;
    // Set before ResetChange, which hands the added variables over to this manager.
    change.SetManager(&groups);
    Dlk_CVariable* speed = s.Var("SPEED", "DINT", 4, "MAIN");
    // Put straight into the list that AddedMain gives by reference, as this build has no added
    // variable of its own.
    change.AddedMain().push_back(speed);
    change.CollectInitialised();
    change.ResetChange();
    EXPECT_TRUE(change.AddedMain().empty());
    EXPECT_TRUE(change.Deleted().empty());
    EXPECT_TRUE(change.AddedStructureTypes().empty());
    // SPEED is back in the group of its type code and is not lost with the change that was given
    // up.
    EXPECT_EQ(groups.Group(DLK_TYPE_DINT), Dlk_VariableList{speed});
}

// A deleted variable of an anonymous array type the build no longer has:
// the type is made again with its previous bounds.
TEST(OnlineChangeTest, TheAnonymousArrayOfADeletedVariableIsMadeAgain) {
    // SAMPLES is of type 5, which the default previous build does not have; the next line adds it.
    std::string text = std::string(kPrevious) + "V7=SAMPLES,0,0x470,0,0x0,0,5,X,X,X,0,N\r\n";
    // Replacing zero characters inserts the text before the variable section, which makes the line
    // the last one of the type section.
    text.replace(text.find("[VARIABLE]"), 0, "T5=__ARR1,1,12,0,3,1,1,0,2\r\n");
    Scenario s("anonymous", text.c_str());
    // Starts empty, so a type found in it afterwards was made by the comparison. It stands before
    // `change`, which holds its address.
    cls_gctr0typ types;
    Dlk_COnlineChange change(s.previous, s.report, s.output);
    change.SetTypeTable(&types);
    Dlk_ChangeInputs in = s.Inputs();
    EXPECT_TRUE(change.Compare(in));
    ASSERT_EQ(change.Deleted().size(), 1u);
    const Dlk_CVariable& d = *change.Deleted()[0];
    EXPECT_EQ(d.m_strName, "__DEL__SAMPLES");
    EXPECT_EQ(d.m_sTypeCode, DLK_TYPE_ARRAY);
    // Three elements of 4 bytes.
    EXPECT_EQ(d.m_ulSize, 12u);
    const cls_gclb0smb* made = types.FindByName("__ARR1");
    ASSERT_NE(made, nullptr);
    // The placeholder must point to the very symbol in the table and not to a copy.
    EXPECT_EQ(d.m_pTypeSymbol, made);
    EXPECT_EQ(made->GetType(), gclb::T_DINT);
    // One dimension, with the bounds 0 and 2 of the added type line.
    EXPECT_EQ(made->GetCount(), 1);
    EXPECT_EQ(made->GetLowBound(0), 0);
    EXPECT_EQ(made->GetHighBound(0), 2);
}

// Describes symbols of the compiler's tables and puts the descriptions through the same
// comparisons as the handwritten ones, so both forms have to agree.
TEST(OnlineChangeTest, CompilerTypesAreDescribedForTheComparison) {
    using namespace gclb;
    cls_gclb0tsy table;
    // Symbols the table owns.
    auto make = [&](uint32_t kind, uint32_t code, const char* name) {
        // The table makes the symbol, and Add enters it under the number set before, the count of
        // symbols so far, which keeps the numbers unique.
        cls_gclb0smb* symbol = table.NewSymbol(kind);
        symbol->SetCode(kind | code);
        symbol->put_text(name);
        symbol->SetNumber(table.GetCount());
        table.Add(symbol);
        return symbol;
    };
    // Bounds, element type and size are those of TAB in the previous symbols, so its description
    // must pass the type check.
    cls_gclb0smb* tab = make(OBJ_A, STO_G | T_DINT, "TAB");
    tab->SetSize(40);
    tab->SetCount(1);
    tab->SetLowBound(0, 1);
    tab->SetHighBound(0, 10);
    cls_gclb0smb* recipe = make(OBJ_S, 0, "RECIPE");
    recipe->SetSize(8);
    recipe->AddField(0, make(OBJ_V, T_DINT, "SPEED"));
    recipe->AddField(1, make(OBJ_V, T_BOOL, "ON"));
    // Has the name of the structure RECIPE but is a block of standard origin. Passing it to
    // Dlk_DescribeType is what marks the structure as a standard block.
    cls_gclb0smb* block = make(OBJ_B, ORG_STD, "RECIPE");

    cls_gclb0smb* row = make(OBJ_S, 0, "ROW");
    cls_gclb0smb* cells = make(OBJ_V, 0, "CELLS");
    // CELLS has no type code of its own; that it is an array has to come from the type symbol it
    // points to.
    cells->SetTypeSymbol(tab);
    row->AddField(0, cells);
    row->AddField(1, make(OBJ_V, T_DINT, "FILL"));
    const Dlk_TypeDescription described = Dlk_DescribeType(*row, nullptr);
    ASSERT_EQ(described.members.size(), 2u);
    EXPECT_EQ(described.members[0].typeName, "TAB");
    EXPECT_TRUE(described.members[0].isArray);
    EXPECT_FALSE(described.members[1].isArray);
    EXPECT_TRUE(Dlk_DescribeType(*recipe, block).standardBlock);
    EXPECT_FALSE(Dlk_DescribeType(*recipe, nullptr).standardBlock);
    Scenario plain("described_array");
    // Only TAB is described here. REC of the previous build is missing from the new types, and the
    // type check is still expected to pass.
    plain.types = {Dlk_DescribeType(*tab, nullptr)};
    EXPECT_EQ(plain.Run(true), Lines());
    ChartScenario chart("described_structure");
    chart.types = {Dlk_DescribeType(*recipe, nullptr)};
    EXPECT_EQ(chart.Run(true), Lines());
    ChartScenario changed("described_changed");
    // Alters the symbol that was described before, so it has to come after the unchanged run; the
    // new description then sees ON as SINT where the previous build has BOOL.
    recipe->GetField(1)->SetCode(OBJ_V | T_SINT);
    changed.types = {Dlk_DescribeType(*recipe, nullptr)};
    EXPECT_EQ(changed.Run(false), Lines("TYPE"));
}

// Takes a change from the comparison through Dlk_LayOutChange, where the added variable must get
// an address, join the main list and go back to the group of its type.
TEST(OnlineChangeTest, TheChangeLayoutPutsAddedVariablesIntoTheReserveAndAfterTheMainList) {
    Scenario s("layout");
    // Copied before SPEED is added, so the main list starts with the six variables of the previous
    // build.
    Dlk_VariableList main = s.ordinary;
    main.insert(main.end(), s.retained.begin(), s.retained.end());
    Dlk_CVariable* speed = s.Var("SPEED", "DINT", 4, "MAIN");
    s.ordinary.push_back(speed);
    Dlk_COnlineChange change(s.previous, s.report, s.output);
    Dlk_ChangeInputs in = s.Inputs();
    // The layout needs the addresses and the added list that a successful comparison leaves, so
    // the test stops if it fails.
    ASSERT_TRUE(change.Compare(in));
    // Sorting makes sense only after Compare has given the addresses. The lists joined above are
    // not in order: VALUES at 0x424 comes before KEPT at 0x420.
    Dlk_SortByAddress(main);

    DDM_CMemoryModel model;
    model.m_lSM = 1028;
    Dlk_CMemoryLayout layout;
    layout.SetModel(model);
    layout.SetOffsets({2048, 3072, 3072, 3072});
    layout.SetExpectedStart(2048);
    layout.SetReserveSpace(1024);
    Dlk_CManageVar groups;
    // The layout hands the placed variable to these groups, which are looked at further down.
    change.SetManager(&groups);
    Dlk_VariableList mo, constTemp;
    const std::vector<Dlk_CIoBlock> groupList;
    int32_t count = 0;
    EXPECT_EQ(Dlk_LayOutChange(layout, change, {&groups, nullptr, &groupList, &main, &mo, &constTemp}, s.output, count),
              0);
    EXPECT_EQ(speed->m_ulAddress, 2048u);
    // The six previous variables and SPEED.
    EXPECT_EQ(count, 7);
    ASSERT_EQ(main.size(), 7u);
    // SPEED is appended behind the main list, as its address 2048 is above those of the main area.
    EXPECT_EQ(main.back(), speed);
    EXPECT_EQ(groups.Group(DLK_TYPE_DINT), Dlk_VariableList{speed});
    // The previous symbols listed no temporaries.
    EXPECT_EQ(s.Numbers(), std::vector<int32_t>{dlk_msg::SEQUENTIAL_PLACEMENT});
    // The message counts as an error in the output although the layout itself answered 0.
    EXPECT_EQ(s.output.GetErrorCount(), 1);
}

// A previous build full of ties: names equal but for case, two I/O
// variables at one position, an input and a physical one at the same
// position, edit temporaries before and after a variable of the name they
// stand for, names with bytes outside ASCII, a memory output, "__LASTVA"
// and an anonymous array type.
const char* const kPreviousTies =
    "[POU]\r\nP1=MAIN,P,1,0,0\r\nP2=CHART,P,1,0,0\r\n"
    "[TYPE]\r\nT1=DINT,0,4,3\r\nT2=_STEP_TYPE,0,4,0\r\nT3=_TRANSITION_TYPE,0,4,0\r\nT4=BOOL,0,1,1\r\n"
    "T5=TON,0,16,0\r\nT6=TAB,1,40,3,10,1,1,1,10\r\nT8=__ARR1,1,12,3,3,1,1,0,2\r\n"
    "T9=TAB2,1,40,3,10,1,1,1,10\r\nT10=TAB2,1,40,3,10,1,1,0,9\r\n"
    "[VARIABLE]\r\n"
    "V1=S1,2,0x100,0,0x0,0,2,X,X,X,0,N,0,0,0\r\n"
    "V2=S2,2,0x104,0,0x0,0,2,X,X,X,0,N,0,0,0\r\n"
    "V3=T1,2,0x108,0,0x0,0,3,X,X,X,0,N,0,0,0\r\n"
    "V4=IN1,0,0x200,0,0x0,0,4,I,X,X,0,N,1,2,3\r\n"
    "V5=__PHY_IN1,0,0x201,0,0x0,0,4,I,X,X,0,N,1,2,3\r\n"
    "V6=IN2,0,0x202,0,0x0,0,4,I,X,X,0,N,1,2,4\r\n"
    "V7=in2dup,0,0x203,0,0x0,0,4,I,X,X,0,N,1,2,4\r\n"
    "V8=ARRIN,0,0x210,0,0x0,0,6,I,X,X,0,N,1,3,1\r\n"
    "V9=OUT1,0,0x250,0,0x0,0,4,O,X,X,0,N,2,1,1\r\n"
    "V10=KEPT,0,0x300,0,0x0,0,1,X,X,X,0,Y,0,0,0\r\n"
    "V12=LEVEL,0,0x400,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n"
    "V13=level,0,0x404,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n"
    "V14=COUNT,1,0x408,0,0x0,0,1,X,W,X,0,N,0,0,0\r\n"
    "V15=TIMER,1,0x410,0,0x0,0,5,X,X,X,0,N,0,0,0\r\n"
    "V16=timer,1,0x420,0,0x0,0,5,X,R,X,0,N,0,0,0\r\n"
    "V17=MOVED,0,0x430,0,0x0,0,4,X,X,X,0,N,0,0,0\r\n"
    "V18=moved,0,0x431,0,0x0,0,4,X,X,X,0,N,0,0,0\r\n"
    "V19=OLD,0,0x440,0,0x0,0,8,X,X,X,0,N,0,0,0\r\n"
    "V20=GONE,1,0x450,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n"
    "V21=__MO_X,0,0x460,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n"
    "V22=__EDTMP1ABC,0,0x470,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n"
    "V23=__LASTVA,0,0x4F0,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n"
    "V24=__EDTMP1QQQ,0,0x490,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n"
    "V25=abcdefghiqqq,0,0x494,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n"
    "V26=WXYZWXYZWRRR,0,0x498,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n"
    "V27=__EDTMP2RRR,0,0x49C,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n"
    "V28=\xC3\x9C" "ber,0,0x4A0,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n"
    "[TEMPORARY]\r\n"
    "V1=__EDTMP1XYZ,0,0x800,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n"
    "V2=TMPA,0,0x804,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n"
    "V3=tmpa,0,0x808,0,0x0,0,1,X,X,X,0,N,0,0,0\r\n";

// A new build made to meet the ties of its previous symbols: every list has names or positions
// that more than one previous variable could answer. Result turns the whole outcome into named
// text lines, so a case has to state only the lines that differ from the unaltered build.
class TiesScenario : public ChartScenario {
public:
    explicit TiesScenario(const std::string& tag) : ChartScenario(tag, kPreviousTies) {
        // TAB2 as the last of the two previous types of that name.
        Dlk_TypeDescription tab2 = TabType();
        // TAB2 has two previous type lines with the bounds 1 to 10 and 0 to 9. The new type is
        // given the second pair.
        tab2.name = "TAB2";
        tab2.lowBounds = {0};
        tab2.highBounds = {9};
        types = {TabType(), StandardRecipeType(), tab2};
        steps = {Var("S1", "_STEP_TYPE", 4, "CHART"), Var("S2", "_STEP_TYPE", 4, "CHART")};
        transitions = {Var("T1", "_TRANSITION_TYPE", 4, "CHART")};
        // Calls the version of Io with three numbers declared below, which hides the one of the
        // base class that takes only a channel.
        Dlk_CVariable* array = Io("ARRIN", 1, 3, 1);
        array->m_strTypeName = "TAB";
        array->m_sTypeCode = DLK_TYPE_ARRAY;
        Dlk_CVariable* out = Io("OUT1", 2, 1, 1);
        out->m_sDirection = DLK_DIR_OUTPUT;
        // In spite of its name NEWIN is an output with an initial value, at a position the
        // previous build does not have.
        Dlk_CVariable* added = Io("NEWIN", 5, 5, 5);
        added->m_sDirection = DLK_DIR_OUTPUT;
        added->m_lHasInitialValue = 1;
        // MOVED was an ordinary variable before and now stands at position 1.2.4, the one that IN2
        // and in2dup had.
        io = {Io("IN1", 1, 2, 3), Io("__PHY_IN1", 1, 2, 3), Io("IN2", 1, 2, 4), array, out,
              Io("MOVED", 1, 2, 4), added};
        retained = {Var("KEPT", "DINT", 4)};
        retained[0]->m_lRetain = 1;
        // Two spellings of one name; the previous build has TIMER and timer.
        instances = {Var("TIMER", "TON", 16, "MAIN"), Var("Timer", "TON", 16, "MAIN")};
        // The list order counts, as several of these names lead to the same previous variable. The
        // empty name and the two names with bytes outside ASCII are there for the comparison of
        // letter case.
        ordinary = {Var("LEVEL", "DINT", 4), Var("Level", "DINT", 4), Var("COUNT", "DINT", 4, "MAIN"),
                    Var("moved", "BOOL", 1), Var("ABCDEFGHIQQQ", "DINT", 4), Var("wxyzwxyzwRRR", "DINT", 4),
                    Var("__EDTMP22ABC", "DINT", 4), Var("\xC3\x9C" "BER", "DINT", 4),
                    Var("\xC3\xBC" "ber", "DINT", 4), Var("", "DINT", 4), Var("NEWVAR", "DINT", 4, "MAIN")};
        // __EDTMP33XYZ and tmpa have their partners in the temporary section of the previous
        // symbols, __MO_X in the variable section.
        others = {Var("__EDTMP33XYZ", "DINT", 4), Var("tmpa", "DINT", 4), Var("__MO_X", "DINT", 4)};
        for (Dlk_CVariable* v : others) v->m_lTemporary = 1;
    }
    // Sets all three parts of the position, whereas the base version fixes the last two at 2 and
    // 3.
    Dlk_CVariable* Io(const std::string& name, int32_t a, int32_t b, int32_t c) {
        Dlk_CVariable* v = ChartScenario::Io(name, a);
        v->SetIoValue(1, b);
        v->SetIoValue(2, c);
        return v;
    }

    // Everything the comparison leaves, one line for each part: the
    // answer, the report lines, the messages, the addresses of the
    // variables of each input list, the lists it made and the main list
    // with the deleted variables put in.
    using Lines = std::vector<std::pair<std::string, std::string>>;
    Lines Result() {
        // Stands before the change that gets its address, so that it is destroyed after it.
        cls_gctr0typ table;
        Dlk_COnlineChange change(previous, report, output);
        change.SetTypeTable(&table);
        Dlk_ChangeInputs in = Inputs();
        Lines lines;
        // The comparison must run before any list is written out, because it fills in the
        // addresses and makes the lists.
        lines.emplace_back("answer", change.Compare(in) ? "on line" : "full download");
        std::string checks = linker_test::CheckLines(report, folder, true);
        // Joins the report into one line. The replacement has no line break in it, so the loop
        // comes to an end.
        for (size_t at; (at = checks.find("\r\n")) != std::string::npos;) checks.replace(at, 2, " ");
        lines.emplace_back("report", checks);
        // The key takes its number from the lines already there: after the answer and the report
        // the first message is "message 1". Keys stay unique, which the lookup by key in
        // ChangedLines needs.
        for (const Tov_OutputLine& line : sink.lines)
            lines.emplace_back("message " + std::to_string(lines.size() - 1), std::to_string(line.number) + " " + line.text);
        // Writes a variable as name@owner=address/type code/size, with a + if it has a type
        // symbol. LEVEL@=400/2/4 is a global LEVEL at 0x400 of type code 2 and 4 bytes.
        auto list = [&](const char* what, const Dlk_VariableList& l) {
            std::string text;
            for (const Dlk_CVariable* v : l) {
                // Room for the eight hexadecimal digits of a 32-bit address and the closing zero.
                char address[16];
                std::snprintf(address, sizeof address, "%X", v->m_ulAddress);
                text += (text.empty() ? "" : " ") + v->m_strName + "@" + v->m_strOwner + "=" + address + "/" +
                        std::to_string(v->m_sTypeCode) + "/" + std::to_string(v->m_ulSize) +
                        (v->m_pTypeSymbol ? "+" : "");
            }
            lines.emplace_back(what, text);
        };
        list("steps", steps);
        list("transitions", transitions);
        list("io", io);
        list("retained", retained);
        list("instances", instances);
        list("ordinary", ordinary);
        list("others", others);
        list("added", change.AddedMain());
        list("added io", change.AddedIo());
        list("added others", change.AddedOthers());
        list("changed outputs", change.ChangedIoOutputs());
        list("deleted", change.Deleted());
        list("replaced", change.IoReplacements());
        // Collected after the added lists and outputs have been written out, so those lines show
        // what the comparison left.
        list("initialised", change.CollectInitialised());
        std::string structures;
        for (const auto& [name, type] : change.AddedStructureTypes())
            structures += name + "=" + std::to_string(type->m_lNumber) + " ";
        lines.emplace_back("structures", structures);
        lines.emplace_back("main end", std::to_string(change.PreviousMainEnd()));
        // The main list as laid out, not sorted: the placeholders go before
        // the first variable of a higher address.
        Dlk_VariableList main = ordinary;
        // The order is fixed as ordinary, retained, instances, and the expected "main" lines
        // depend on it.
        main.insert(main.end(), retained.begin(), retained.end());
        main.insert(main.end(), instances.begin(), instances.end());
        change.InsertDeleted(main);
        list("main", main);
        return lines;
    }
};

// The lines of `result` that differ from those of the same name in `base`,
// and those `base` has alone (as "name: -").
std::string ChangedLines(const TiesScenario::Lines& base, const TiesScenario::Lines& result) {
    // Gives the changed lines in the order of `result`, followed by those that have gone. An empty
    // base therefore gives the whole result, and two equal results give an empty text.
    std::string text;
    for (const auto& line : result) {
        const auto& key = line.first;
        auto same = std::find_if(base.begin(), base.end(), [&](const auto& b) { return b.first == key; });
        // A key that is new in the result counts as changed, as the messages of a refused change
        // are.
        if (same == base.end() || same->second != line.second) text += key + ": " + line.second + "\n";
    }
    // The second pass finds what the first cannot see, such as a message that the base has and the
    // result has not.
    for (const auto& line : base) {
        const auto& key = line.first;
        if (std::none_of(result.begin(), result.end(), [&](const auto& r) { return r.first == key; }))
            text += key + ": -\n";
    }
    return text;
}

TEST(OnlineChangeTest, TiesAreResolvedAsTheScansInFileAndListOrderResolveThem) {
    // LEVEL and Level both take 0x400, the first previous variable that matches but for case, so
    // level at 0x404 is left over and becomes a placeholder. ABCDEFGHIQQQ takes 0x490 from
    // __EDTMP1QQQ, which stands before abcdefghiqqq in the file, while wxyzwxyzwRRR takes 0x498
    // because there the full name comes first. Letter case is ignored for ASCII letters alone: the
    // name ending in BER is found at 0x4A0, the one with a different first letter pair is added.
    // The main end 1188 is 0x4A0 + 4, so __LASTVA at 0x4F0 does not count.
    const char* const asBuilt =
        "answer: on line\n"
        "report: [MODIF] TYPE=Y LEVEL1=Y IO=Y RETAIN=Y INSTDEF=Y VARDEF=Y INIT_INST=Y ADD_DEL=Y\n"
        "steps: S1@CHART=100/2/4 S2@CHART=104/2/4\n"
        "transitions: T1@CHART=108/2/4\n"
        "io: IN1@=200/1/0 __PHY_IN1@=201/1/0 IN2@=202/1/0 ARRIN@=210/8/0 OUT1@=250/1/0 MOVED@=202/1/0 NEWIN@=0/1/0\n"
        "retained: KEPT@=300/2/4\n"
        "instances: TIMER@MAIN=410/2/16 Timer@MAIN=410/2/16\n"
        "ordinary: LEVEL@=400/2/4 Level@=400/2/4 COUNT@MAIN=408/2/4 moved@=430/2/1 ABCDEFGHIQQQ@=490/2/4 wxyzwxyzwRRR@=498/2/4 __EDTMP22ABC@=470/2/4 \xC3\x9C" "BER@=4A0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4\n"
        "others: __EDTMP33XYZ@=800/2/4 tmpa@=804/2/4 __MO_X@=460/2/4\n"
        "added: NEWIN@=0/1/0 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4\n"
        "added io: NEWIN@=0/1/0\n"
        "added others: \n"
        "changed outputs: NEWIN@=0/1/0\n"
        "deleted: __DEL__level@=404/2/4 __DEL__timer@MAIN=420/-1/16 __DEL__moved@=431/-1/1 __DEL__OLD@=440/8/12+ __DEL__GONE@MAIN=450/2/4 __DEL__abcdefghiqqq@=494/2/4 __EDTMP2RRR@=49C/2/4\n"
        "replaced: __DEL__MOVED@=430/-1/1 __DEL__in2dup@=203/-1/1\n"
        "initialised: NEWIN@=0/1/0 NEWIN@=0/1/0\n"
        "structures: RECIPE=7 \n"
        "main end: 1188\n"
        "main: LEVEL@=400/2/4 Level@=400/2/4 __DEL__level@=404/2/4 COUNT@MAIN=408/2/4 __DEL__timer@MAIN=420/-1/16 moved@=430/2/1 __DEL__moved@=431/-1/1 __DEL__OLD@=440/8/12+ __DEL__GONE@MAIN=450/2/4 ABCDEFGHIQQQ@=490/2/4 __DEL__abcdefghiqqq@=494/2/4 wxyzwxyzwRRR@=498/2/4 __EDTMP22ABC@=470/2/4 __EDTMP2RRR@=49C/2/4 \xC3\x9C" "BER@=4A0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4 KEPT@=300/2/4 TIMER@MAIN=410/2/16 Timer@MAIN=410/2/16\n";
    TiesScenario built("ties_as_built");
    // Kept as the base of every case below.
    const TiesScenario::Lines base = built.Result();
    // Compared with an empty base, so each line of the unaltered result is checked once before the
    // cases rely on it.
    EXPECT_EQ(ChangedLines({}, base), asBuilt);
    // Each change to the build as it stands, and the lines of the result it
    // changes.
    struct Case {
        const char* tag;
        std::function<void(TiesScenario&)> change;
        // Lines in the order Result makes them. The message texts end with a line break of their
        // own, which accounts for the empty line after each.
        const char* changed;
    };
    // Where LEVEL1, IO, RETAIN or INSTDEF fails, the ordinary variables and the others are not
    // compared: their addresses stay 0 and no deleted variables are made, which is why these lines
    // appear in such cases. A failed TYPE alone leaves them as they were.
    const Case cases[] = {
        // An added variable of the name of a deleted one.
        {"deleted_and_added", [](TiesScenario& s) { s.ordinary.push_back(s.Var("gone", "DINT", 4)); }, "answer: full download\n"
         "report: [MODIF] TYPE=Y LEVEL1=Y IO=Y RETAIN=Y INSTDEF=Y VARDEF=Y INIT_INST=Y ADD_DEL=N\n"
         "message 1: 17 0::0017-0001::A variable was deleted and added again: the change cannot be downloaded on line\n"
         "\n"
         "ordinary: LEVEL@=400/2/4 Level@=400/2/4 COUNT@MAIN=408/2/4 moved@=430/2/1 ABCDEFGHIQQQ@=490/2/4 wxyzwxyzwRRR@=498/2/4 __EDTMP22ABC@=470/2/4 \xC3\x9C" "BER@=4A0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4 gone@=0/2/4\n"
         "added: \n"
         "initialised: NEWIN@=0/1/0\n"
         "main: LEVEL@=400/2/4 Level@=400/2/4 __DEL__level@=404/2/4 COUNT@MAIN=408/2/4 __DEL__timer@MAIN=420/-1/16 moved@=430/2/1 __DEL__moved@=431/-1/1 __DEL__OLD@=440/8/12+ __DEL__GONE@MAIN=450/2/4 ABCDEFGHIQQQ@=490/2/4 __DEL__abcdefghiqqq@=494/2/4 wxyzwxyzwRRR@=498/2/4 __EDTMP22ABC@=470/2/4 __EDTMP2RRR@=49C/2/4 \xC3\x9C" "BER@=4A0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4 gone@=0/2/4 KEPT@=300/2/4 TIMER@MAIN=410/2/16 Timer@MAIN=410/2/16\n"},
        // A step twice: the first one takes the address.
        {"step_twice", [](TiesScenario& s) { s.steps.push_back(s.Var("S1", "_STEP_TYPE", 4, "CHART")); }, "answer: full download\n"
         "report: [MODIF] TYPE=Y LEVEL1=N IO=Y RETAIN=Y INSTDEF=Y INIT_INST=Y ADD_DEL=Y\n"
         "message 1: 12 0::0012-0001::The SFC steps were changed: the change cannot be downloaded on line\n"
         "\n"
         "steps: S1@CHART=100/2/4 S2@CHART=104/2/4 S1@CHART=0/2/4\n"
         "ordinary: LEVEL@=0/2/4 Level@=0/2/4 COUNT@MAIN=0/2/4 moved@=0/2/1 ABCDEFGHIQQQ@=0/2/4 wxyzwxyzwRRR@=0/2/4 __EDTMP22ABC@=0/2/4 \xC3\x9C" "BER@=0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4\n"
         "others: __EDTMP33XYZ@=0/2/4 tmpa@=0/2/4 __MO_X@=0/2/4\n"
         "added: NEWIN@=0/1/0\n"
         "deleted: \n"
         "main: LEVEL@=0/2/4 Level@=0/2/4 COUNT@MAIN=0/2/4 moved@=0/2/1 ABCDEFGHIQQQ@=0/2/4 wxyzwxyzwRRR@=0/2/4 __EDTMP22ABC@=0/2/4 \xC3\x9C" "BER@=0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4 KEPT@=300/2/4 TIMER@MAIN=410/2/16 Timer@MAIN=410/2/16\n"},
        // A retained variable twice: the last one takes the address.
        {"retained_twice", [](TiesScenario& s) { s.retained.push_back(s.Var("KEPT", "DINT", 4)); }, "answer: full download\n"
         "report: [MODIF] TYPE=Y LEVEL1=Y IO=Y RETAIN=N INSTDEF=Y INIT_INST=Y ADD_DEL=Y\n"
         "message 1: 20 0::0020-0001::A retained variable was changed: the change cannot be downloaded on line\n"
         "\n"
         "retained: KEPT@=0/2/4 KEPT@=300/2/4\n"
         "ordinary: LEVEL@=0/2/4 Level@=0/2/4 COUNT@MAIN=0/2/4 moved@=0/2/1 ABCDEFGHIQQQ@=0/2/4 wxyzwxyzwRRR@=0/2/4 __EDTMP22ABC@=0/2/4 \xC3\x9C" "BER@=0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4\n"
         "others: __EDTMP33XYZ@=0/2/4 tmpa@=0/2/4 __MO_X@=0/2/4\n"
         "added: NEWIN@=0/1/0\n"
         "deleted: \n"
         "main: LEVEL@=0/2/4 Level@=0/2/4 COUNT@MAIN=0/2/4 moved@=0/2/1 ABCDEFGHIQQQ@=0/2/4 wxyzwxyzwRRR@=0/2/4 __EDTMP22ABC@=0/2/4 \xC3\x9C" "BER@=0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4 KEPT@=0/2/4 KEPT@=300/2/4 TIMER@MAIN=410/2/16 Timer@MAIN=410/2/16\n"},
        {"moved_retyped", [](TiesScenario& s) { s.io[5]->m_strTypeName = "DINT"; }, "answer: full download\n"
         "report: [MODIF] TYPE=Y LEVEL1=Y IO=N RETAIN=Y INSTDEF=Y INIT_INST=Y ADD_DEL=Y\n"
         "message 1: 14 0::0014-0001::An I/O variable was changed: the change cannot be downloaded on line\n"
         "\n"
         "ordinary: LEVEL@=0/2/4 Level@=0/2/4 COUNT@MAIN=0/2/4 moved@=0/2/1 ABCDEFGHIQQQ@=0/2/4 wxyzwxyzwRRR@=0/2/4 __EDTMP22ABC@=0/2/4 \xC3\x9C" "BER@=0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4\n"
         "others: __EDTMP33XYZ@=0/2/4 tmpa@=0/2/4 __MO_X@=0/2/4\n"
         "added: NEWIN@=0/1/0\n"
         "deleted: \n"
         "main: LEVEL@=0/2/4 Level@=0/2/4 COUNT@MAIN=0/2/4 moved@=0/2/1 ABCDEFGHIQQQ@=0/2/4 wxyzwxyzwRRR@=0/2/4 __EDTMP22ABC@=0/2/4 \xC3\x9C" "BER@=0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4 KEPT@=300/2/4 TIMER@MAIN=410/2/16 Timer@MAIN=410/2/16\n"},
        // A second variable of the name (but for case) now at an I/O
        // position: it takes the next previous one of the name.
        {"moved_twice", [](TiesScenario& s) { s.io.push_back(s.Io("Moved", 1, 2, 4)); }, "io: IN1@=200/1/0 __PHY_IN1@=201/1/0 IN2@=202/1/0 ARRIN@=210/8/0 OUT1@=250/1/0 MOVED@=202/1/0 NEWIN@=0/1/0 Moved@=202/1/0\n"
         "deleted: __DEL__level@=404/2/4 __DEL__timer@MAIN=420/-1/16 __DEL__OLD@=440/8/12+ __DEL__GONE@MAIN=450/2/4 __DEL__abcdefghiqqq@=494/2/4 __EDTMP2RRR@=49C/2/4\n"
         "replaced: __DEL__MOVED@=430/-1/1 __DEL__moved@=431/-1/1 __DEL__in2dup@=203/-1/1\n"
         "main: LEVEL@=400/2/4 Level@=400/2/4 __DEL__level@=404/2/4 COUNT@MAIN=408/2/4 __DEL__timer@MAIN=420/-1/16 moved@=430/2/1 __DEL__OLD@=440/8/12+ __DEL__GONE@MAIN=450/2/4 ABCDEFGHIQQQ@=490/2/4 __DEL__abcdefghiqqq@=494/2/4 wxyzwxyzwRRR@=498/2/4 __EDTMP22ABC@=470/2/4 __EDTMP2RRR@=49C/2/4 \xC3\x9C" "BER@=4A0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4 KEPT@=300/2/4 TIMER@MAIN=410/2/16 Timer@MAIN=410/2/16\n"},
        {"moved_three_times",
         [](TiesScenario& s) {
             // Two further variables of the name, but the previous build has just MOVED and moved.
             // The third finds no further place to replace, so the "replaced" line is the same as
             // with two.
             s.io.push_back(s.Io("Moved", 1, 2, 4));
             s.io.push_back(s.Io("MOVED", 1, 2, 4));
         },
         "io: IN1@=200/1/0 __PHY_IN1@=201/1/0 IN2@=202/1/0 ARRIN@=210/8/0 OUT1@=250/1/0 MOVED@=202/1/0 NEWIN@=0/1/0 Moved@=202/1/0 MOVED@=202/1/0\n"
         "deleted: __DEL__level@=404/2/4 __DEL__timer@MAIN=420/-1/16 __DEL__OLD@=440/8/12+ __DEL__GONE@MAIN=450/2/4 __DEL__abcdefghiqqq@=494/2/4 __EDTMP2RRR@=49C/2/4\n"
         "replaced: __DEL__MOVED@=430/-1/1 __DEL__moved@=431/-1/1 __DEL__in2dup@=203/-1/1\n"
         "main: LEVEL@=400/2/4 Level@=400/2/4 __DEL__level@=404/2/4 COUNT@MAIN=408/2/4 __DEL__timer@MAIN=420/-1/16 moved@=430/2/1 __DEL__OLD@=440/8/12+ __DEL__GONE@MAIN=450/2/4 ABCDEFGHIQQQ@=490/2/4 __DEL__abcdefghiqqq@=494/2/4 wxyzwxyzwRRR@=498/2/4 __EDTMP22ABC@=470/2/4 __EDTMP2RRR@=49C/2/4 \xC3\x9C" "BER@=4A0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4 KEPT@=300/2/4 TIMER@MAIN=410/2/16 Timer@MAIN=410/2/16\n"},
        // A physical variable where the previous build had only an input.
        {"physical_added", [](TiesScenario& s) { s.io.push_back(s.Io("__PHY_IN2", 1, 2, 4)); }, "io: IN1@=200/1/0 __PHY_IN1@=201/1/0 IN2@=202/1/0 ARRIN@=210/8/0 OUT1@=250/1/0 MOVED@=202/1/0 NEWIN@=0/1/0 __PHY_IN2@=0/1/0\n"
         "added: NEWIN@=0/1/0 __PHY_IN2@=0/1/0 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4\n"
         "added io: NEWIN@=0/1/0 __PHY_IN2@=0/1/0\n"},
        // The type of the array input twice: the first description counts
        // for the input, every one for the type check.
        {"type_twice_first_good",
         [](TiesScenario& s) {
             // The copy goes to the end with other bounds. The array input finds the good
             // description first, so IO passes and TYPE alone fails.
             s.types.push_back(s.types[0]);
             s.types.back().lowBounds = {0};
         },
         "answer: full download\n"
         "report: [MODIF] TYPE=N LEVEL1=Y IO=Y RETAIN=Y INSTDEF=Y VARDEF=Y INIT_INST=Y ADD_DEL=Y\n"
         "message 1: 11 0::0011-0001::A user type was changed: the change cannot be downloaded on line\n"
         "\n"},
        {"type_twice_first_bad",
         [](TiesScenario& s) {
             // The altered copy is now the first one, so the array input meets it and IO fails as
             // well. RECIPE stands behind it in the list and is no longer recorded as a new
             // structure.
             s.types.insert(s.types.begin(), s.types[0]);
             s.types[0].lowBounds = {0};
         },
         "answer: full download\n"
         "report: [MODIF] TYPE=N LEVEL1=Y IO=N RETAIN=Y INSTDEF=Y INIT_INST=Y ADD_DEL=Y\n"
         "message 1: 11 0::0011-0001::A user type was changed: the change cannot be downloaded on line\n"
         "\n"
         "message 2: 14 0::0014-0001::An I/O variable was changed: the change cannot be downloaded on line\n"
         "\n"
         "ordinary: LEVEL@=0/2/4 Level@=0/2/4 COUNT@MAIN=0/2/4 moved@=0/2/1 ABCDEFGHIQQQ@=0/2/4 wxyzwxyzwRRR@=0/2/4 __EDTMP22ABC@=0/2/4 \xC3\x9C" "BER@=0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4\n"
         "others: __EDTMP33XYZ@=0/2/4 tmpa@=0/2/4 __MO_X@=0/2/4\n"
         "added: NEWIN@=0/1/0\n"
         "deleted: \n"
         "structures: \n"
         "main: LEVEL@=0/2/4 Level@=0/2/4 COUNT@MAIN=0/2/4 moved@=0/2/1 ABCDEFGHIQQQ@=0/2/4 wxyzwxyzwRRR@=0/2/4 __EDTMP22ABC@=0/2/4 \xC3\x9C" "BER@=0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4 KEPT@=300/2/4 TIMER@MAIN=410/2/16 Timer@MAIN=410/2/16\n"},
        // TAB2 as the first of the two previous types of that name.
        {"type_as_the_first_previous",
         [](TiesScenario& s) {
             // These bounds fit the first previous TAB2 line, but the last one of that name is
             // what counts, so the type check fails.
             s.types[2].lowBounds = {1};
             s.types[2].highBounds = {10};
         },
         "answer: full download\n"
         "report: [MODIF] TYPE=N LEVEL1=Y IO=Y RETAIN=Y INSTDEF=Y VARDEF=Y INIT_INST=Y ADD_DEL=Y\n"
         "message 1: 11 0::0011-0001::A user type was changed: the change cannot be downloaded on line\n"
         "\n"},
        {"instance_missing",
         [](TiesScenario& s) {
             // CLOCK is in no previous list, and with the two fields set next it is an instance of
             // an SFC block, which cannot be added on line. The message names it with its owner.
             s.instances.push_back(s.Var("CLOCK", "TON", 16, "MAIN"));
             s.instances.back()->m_lBlockNumberSet = 1;
             s.instances.back()->m_lBlockNumber = 1;
         },
         "answer: full download\n"
         "report: [MODIF] TYPE=Y LEVEL1=Y IO=Y RETAIN=Y INSTDEF=N INIT_INST=Y ADD_DEL=Y\n"
         "message 1: 23 0::0023-0001::A function block instance of the previous build is missing: the change cannot be downloaded on line CLOCK@MAIN\n"
         "\n"
         "instances: TIMER@MAIN=410/2/16 Timer@MAIN=410/2/16 CLOCK@MAIN=0/2/16\n"
         "ordinary: LEVEL@=0/2/4 Level@=0/2/4 COUNT@MAIN=0/2/4 moved@=0/2/1 ABCDEFGHIQQQ@=0/2/4 wxyzwxyzwRRR@=0/2/4 __EDTMP22ABC@=0/2/4 \xC3\x9C" "BER@=0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4\n"
         "others: __EDTMP33XYZ@=0/2/4 tmpa@=0/2/4 __MO_X@=0/2/4\n"
         "added: NEWIN@=0/1/0\n"
         "deleted: \n"
         "main: LEVEL@=0/2/4 Level@=0/2/4 COUNT@MAIN=0/2/4 moved@=0/2/1 ABCDEFGHIQQQ@=0/2/4 wxyzwxyzwRRR@=0/2/4 __EDTMP22ABC@=0/2/4 \xC3\x9C" "BER@=0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4 KEPT@=300/2/4 TIMER@MAIN=410/2/16 Timer@MAIN=410/2/16 CLOCK@MAIN=0/2/16\n"},
        // An instance of a block that is no SFC block, its block type looked
        // up as the linker looks up every instance's.
        {"instance_added",
         [](TiesScenario& s) {
             // The same instance without the SFC block mark: it is added, and the existing
             // instances keep their addresses.
             s.instances.push_back(s.Var("CLOCK", "TON", 16, "MAIN"));
             s.instances.back()->m_lBlockNumberSet = 1;
         },
         "instances: TIMER@MAIN=410/2/16 Timer@MAIN=410/2/16 CLOCK@MAIN=0/2/16\n"
         "added: NEWIN@=0/1/0 CLOCK@MAIN=0/2/16 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4\n"
         "main: LEVEL@=400/2/4 Level@=400/2/4 __DEL__level@=404/2/4 COUNT@MAIN=408/2/4 __DEL__timer@MAIN=420/-1/16 moved@=430/2/1 __DEL__moved@=431/-1/1 __DEL__OLD@=440/8/12+ __DEL__GONE@MAIN=450/2/4 ABCDEFGHIQQQ@=490/2/4 __DEL__abcdefghiqqq@=494/2/4 wxyzwxyzwRRR@=498/2/4 __EDTMP22ABC@=470/2/4 __EDTMP2RRR@=49C/2/4 \xC3\x9C" "BER@=4A0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4 KEPT@=300/2/4 TIMER@MAIN=410/2/16 Timer@MAIN=410/2/16 CLOCK@MAIN=0/2/16\n"},
        {"ordinary_retyped", [](TiesScenario& s) { s.ordinary[1]->m_strTypeName = "BOOL"; }, "answer: full download\n"
         "report: [MODIF] TYPE=Y LEVEL1=Y IO=Y RETAIN=Y INSTDEF=Y VARDEF=N INIT_INST=Y ADD_DEL=Y\n"
         "message 1: 15 0::0015-0001::The definition of a variable was changed: the change cannot be downloaded on line Level\n"
         "\n"
         "deleted: \n"
         "main: LEVEL@=400/2/4 Level@=400/2/4 COUNT@MAIN=408/2/4 moved@=430/2/1 ABCDEFGHIQQQ@=490/2/4 wxyzwxyzwRRR@=498/2/4 __EDTMP22ABC@=470/2/4 \xC3\x9C" "BER@=4A0/2/4 \xC3\xBC" "ber@=0/2/4 @=0/2/4 NEWVAR@MAIN=0/2/4 KEPT@=300/2/4 TIMER@MAIN=410/2/16 Timer@MAIN=410/2/16\n"},
        // The edit temporary of a temporary given twice.
        {"temporary_twice", [](TiesScenario& s) { s.others.push_back(s.Var("__EDTMP44XYZ", "DINT", 4)); }, "others: __EDTMP33XYZ@=800/2/4 tmpa@=804/2/4 __MO_X@=460/2/4 __EDTMP44XYZ@=800/2/4\n"},
        {"nothing_left",
         [](TiesScenario& s) {
             // With these lists empty, the ordinary variables and instances of the previous build
             // turn into placeholders. MOVED is not among them, as it is replaced by the I/O
             // comparison, nor are __MO_X and __LASTVA. Names that begin with "__" are kept
             // without a "__DEL__" in front.
             s.ordinary.clear();
             s.instances.clear();
             s.others.clear();
         },
         "instances: \n"
         "ordinary: \n"
         "others: \n"
         "added: NEWIN@=0/1/0\n"
         "deleted: __DEL__LEVEL@=400/2/4 __DEL__level@=404/2/4 __DEL__COUNT@MAIN=408/2/4 __DEL__TIMER@MAIN=410/-1/16 __DEL__timer@MAIN=420/-1/16 __DEL__moved@=431/-1/1 __DEL__OLD@=440/8/12+ __DEL__GONE@MAIN=450/2/4 __EDTMP1ABC@=470/2/4 __EDTMP1QQQ@=490/2/4 __DEL__abcdefghiqqq@=494/2/4 __DEL__WXYZWXYZWRRR@=498/2/4 __EDTMP2RRR@=49C/2/4 __DEL__\xC3\x9C" "ber@=4A0/2/4\n"
         "main: KEPT@=300/2/4 __DEL__LEVEL@=400/2/4 __DEL__level@=404/2/4 __DEL__COUNT@MAIN=408/2/4 __DEL__TIMER@MAIN=410/-1/16 __DEL__timer@MAIN=420/-1/16 __DEL__moved@=431/-1/1 __DEL__OLD@=440/8/12+ __DEL__GONE@MAIN=450/2/4 __EDTMP1ABC@=470/2/4 __EDTMP1QQQ@=490/2/4 __DEL__abcdefghiqqq@=494/2/4 __DEL__WXYZWXYZWRRR@=498/2/4 __EDTMP2RRR@=49C/2/4 __DEL__\xC3\x9C" "ber@=4A0/2/4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A fresh build for each case; the prefix keeps its folder apart from that of `built`.
        TiesScenario s(std::string("ties_") + c.tag);
        c.change(s);
        // An empty difference would mean that the change had no effect, so every case names at
        // least one line.
        EXPECT_EQ(ChangedLines(base, s.Result()), c.changed);
    }
}

// The deleted variables go into a main list in their order, each before the
// first variable (placeholders put in before it included) of a higher
// address. Main lists sorted and not, with equal addresses, against that
// rule applied one placeholder at a time.
TEST(OnlineChangeTest, DeletedVariablesGoBeforeTheFirstHigherAddress) {
    // Supplies the variables and the objects a change is built with; its build is not compared
    // here.
    Scenario s("insert_deleted");
    // A fixed seed makes each run use the same lists, so a failing round can be repeated by its
    // number.
    std::mt19937 random(61131);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // Runs from 1 to 12 possible addresses. With 1, every variable is at address 0 and the
        // order depends on the rule for equal addresses alone.
        const uint32_t spread = 1 + round % 12;
        // Multiples of 4, from 0 to at most 44.
        auto address = [&] { return static_cast<uint32_t>(random() % spread) * 4; };
        Dlk_VariableList main, deleted;
        // Up to eight variables in the main list and up to six deleted ones; either list can be
        // empty.
        for (size_t k = random() % 9; k > 0; --k) main.push_back(s.Var("M" + std::to_string(k), "DINT", 4));
        for (size_t k = random() % 7; k > 0; --k) deleted.push_back(s.Var("D" + std::to_string(k), "DINT", 4));
        for (Dlk_CVariable* v : main) v->m_ulAddress = address();
        for (Dlk_CVariable* d : deleted) d->m_ulAddress = address();
        // Every third round has a sorted main list, the others are left as drawn. The sort is
        // stable, so variables at equal addresses keep their order.
        if (round % 3 == 0)
            std::stable_sort(main.begin(), main.end(),
                             [](const Dlk_CVariable* a, const Dlk_CVariable* b) { return a->m_ulAddress < b->m_ulAddress; });
        // The expected list is made by the plain rule, one placeholder after another. With main
        // addresses 0, 8, 4 and a placeholder at 4, it goes before the 8, although another 4
        // follows.
        Dlk_VariableList expected = main;
        for (Dlk_CVariable* d : deleted) {
            // The search starts at the front for every placeholder, which lets it see those put in
            // before; the insertion also makes older iterators useless.
            auto at = expected.begin();
            while (at != expected.end() && (*at)->m_ulAddress <= d->m_ulAddress) ++at;
            // The search passes equal addresses, so a placeholder comes after those that stand
            // before the first higher one.
            expected.insert(at, d);
        }
        Dlk_COnlineChange change(s.previous, s.report, s.output);
        // The deleted list is set directly, without a comparison, so InsertDeleted is tested on
        // lists a real build would seldom give.
        change.Deleted() = deleted;
        change.InsertDeleted(main);
        EXPECT_EQ(main, expected);
    }
}

}  // namespace online_change_test
