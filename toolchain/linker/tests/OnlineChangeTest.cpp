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

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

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
    std::string text = "[MODIF]";
    bool earlierFailed = false;
    for (const std::string key : {"TYPE", "LEVEL1", "IO", "RETAIN", "INSTDEF", "VARDEF", "INIT_INST", "ADD_DEL"}) {
        if (key == "VARDEF" && earlierFailed) continue;
        if (key == failed && key != "TYPE" && key != "VARDEF" && key != "INIT_INST" && key != "ADD_DEL")
            earlierFailed = true;
        text += "\r\n" + key + "=" + (key == failed ? "N" : "Y");
    }
    return text;
}

class Scenario {
public:
    explicit Scenario(const std::string& tag, const char* previousText = kPrevious) : output(&errors, &sink) {
        errors.SetErrorFilePath(kMessageFile);
        folder = fs::path(::testing::TempDir()) /
                 ("dlk_online_" + tag) /
                 "Res1";
        fs::remove_all(folder.parent_path());
        fs::create_directories(folder);
        const fs::path symbols = folder / "Res1_SymbolsDebug.s.xtc";
        std::ofstream(symbols, std::ios::binary) << previousText;
        EXPECT_EQ(previous.OpenPath(symbols.string(), SYM_CSymbolFile::kLoadFull), 1);
        EXPECT_TRUE(report.OpenReport(folder.string(), "xtc", true, output));
        // The new build as it stands unchanged.
        Dlk_TypeDescription tab;
        tab.kind = Dlk_TypeDescription::ARRAY;
        tab.name = "TAB";
        tab.size = 40;
        tab.elementTypeName = "DINT";
        tab.lowBounds = {1};
        tab.highBounds = {10};
        Dlk_TypeDescription rec;
        rec.kind = Dlk_TypeDescription::STRUCTURE;
        rec.name = "REC";
        rec.size = 48;
        rec.members = {{"REC.LOW", "DINT", 0, false}, {"REC.ROW", "TAB", 0, true}, {"REC.__MO_1", "DINT", 0, false}};
        types = {tab, rec};
        ordinary = {Var("LEVEL", "DINT", 4), Var("COUNT", "DINT", 4, "MAIN"), Var("NAME", "STRING", 23),
                    Var("VALUES", "TAB", 40)};
        ordinary[2]->m_sTypeCode = DLK_TYPE_STRING;
        retained = {Var("KEPT", "DINT", 4), Var("TITLE", "STRING", 23)};
        retained[1]->m_sTypeCode = DLK_TYPE_STRING;
        for (Dlk_CVariable* v : retained) v->m_lRetain = 1;
    }
    ~Scenario() {
        std::error_code ignored;
        fs::remove_all(folder.parent_path(), ignored);
    }
    Dlk_CVariable* Var(const std::string& name, const std::string& type, uint32_t size, const std::string& owner = "") {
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
        in.firstVa = 1024;
        return in;
    }
    // Runs the comparison and gives the report's check lines.
    std::string Run(bool expectedOnLine) {
        Dlk_COnlineChange change(previous, report, output);
        Dlk_ChangeInputs in = Inputs();
        EXPECT_EQ(change.Compare(in), expectedOnLine);
        needsTables = change.NeedsChangeTables(false, false);
        added = change.AddedMain();
        addedOthers = change.AddedOthers();
        changedOutputs = change.ChangedIoOutputs();
        previousEnd = change.PreviousMainEnd();
        deletedCount = change.Deleted().size();
        for (const Dlk_CVariable* d : change.Deleted()) deletedAccess.push_back(d->m_lAccess);
        replacements.clear();
        for (const Dlk_CVariable* r : change.IoReplacements()) replacements.emplace_back(r->m_strName, r->m_ulAddress);
        return linker_test::CheckLines(report, folder, expectedOnLine);
    }
    std::vector<int32_t> Numbers() const { return linker_test::MessageNumbers(sink); }

    ERR_CError errors;
    Tov_CCollectingSink sink;
    Dlk_CMessageOutput output;
    fs::path folder;
    SYM_CSymbolFile previous;
    Dlk_CLinkReport report;
    std::deque<Dlk_CVariable> store;
    std::vector<Dlk_TypeDescription> types;
    Dlk_VariableList steps, transitions, io, instances, others, addedOthers, changedOutputs;
    Dlk_VariableList ordinary, retained, added;
    std::map<std::string, Dlk_BlockTypeInfo> blockTypes;
    size_t deletedCount = 0;
    std::vector<int32_t> deletedAccess;
    std::vector<std::pair<std::string, uint32_t>> replacements;
    uint32_t previousEnd = 0;
    bool needsTables = false;
};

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
    EXPECT_FALSE(s.needsTables);
    EXPECT_EQ(s.output.GetErrorCount(), 0);
}

TEST(OnlineChangeTest, ANewLocalVariableIsAddedAndPlacedInTheReserve) {
    Scenario s("added");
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
    Dlk_VariableList main = s.ordinary;
    main.pop_back();
    main.insert(main.end(), s.retained.begin(), s.retained.end());
    layout.SetMainList(&main);
    layout.SetAddedMain(&s.added);
    layout.SetOffsets({2048, 3072, 3072, 3072});
    layout.SetExpectedStart(2048);
    layout.SetReserveSpace(1024);
    bool retry = false;
    EXPECT_EQ(layout.LayoutChangeFree(retry), 0);
    EXPECT_FALSE(retry);
    EXPECT_EQ(s.added[0]->m_ulAddress, 2048u);
    EXPECT_EQ(s.output.GetErrorCount(), 0);
}

TEST(OnlineChangeTest, ADeletedVariableBecomesAPlaceholderWithItsPreviousAccess) {
    Scenario s("placeholder");
    s.ordinary.erase(s.ordinary.begin() + 1);  // COUNT of MAIN, access letter W
    EXPECT_EQ(s.Run(true), Lines());
    ASSERT_EQ(s.deletedCount, 1u);
    EXPECT_EQ(s.deletedAccess, std::vector<int32_t>{3});
}

// A change that forces a full download with one message and one error.
template <typename S>
struct FailureCase {
    const char* what;
    std::function<void(S&)> change;
    const char* failed;  // the report key answered N
    int32_t message;
};

template <typename S, size_t N>
void ExpectFullDownloads(const FailureCase<S> (&cases)[N]) {
    for (const FailureCase<S>& c : cases) {
        SCOPED_TRACE(c.what);
        S s(c.what);
        c.change(s);
        EXPECT_EQ(s.Run(false), Lines(c.failed));
        EXPECT_EQ(s.Numbers(), std::vector<int32_t>{c.message});
        EXPECT_EQ(s.output.GetErrorCount(), 1);
    }
}

TEST(OnlineChangeTest, ChangesThatForceAFullDownloadGiveTheirMessageAndOneError) {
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

TEST(OnlineChangeTest, StructureMembersAreComparedByPositionNameAndType) {
    Scenario s("members");
    const SYM_SStructTypeInfo* previous = nullptr;
    for (const SYM_STypeInfo* t : s.previous.GetTypeList())
        if (t && t->name == "REC") previous = static_cast<const SYM_SStructTypeInfo*>(t);
    ASSERT_NE(previous, nullptr);
    using Member = Dlk_MemberDescription;
    struct Case {
        const char* what;
        std::vector<Member> members;
        bool same;
    };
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

class ChartScenario : public Scenario {
public:
    explicit ChartScenario(const std::string& tag) : Scenario(tag, kPreviousChart) {
        Dlk_TypeDescription recipe;
        recipe.kind = Dlk_TypeDescription::STRUCTURE;
        recipe.name = "RECIPE";
        recipe.size = 8;
        recipe.members = {{"SPEED", "DINT", 0}, {"ON", "BOOL", 0}};
        types = {recipe};
        steps = {Var("S1", "_STEP_TYPE", 4, "CHART")};
        transitions = {Var("T1", "_TRANSITION_TYPE", 4, "CHART")};
        io = {Io("IN1", 1)};
        instances = {Var("TIMER", "TON", 16, "MAIN")};
        ordinary = {Var("LEVEL", "DINT", 4)};
        others = {Var("__EDTMP22ABC", "DINT", 4)};
        others[0]->m_lTemporary = 1;
        retained.clear();
    }
    // An input at I/O position `channel`.2.3.
    Dlk_CVariable* Io(const std::string& name, int32_t channel) {
        Dlk_CIoVariable& v = ioStore.emplace_back();
        v.m_strName = name;
        v.m_strTypeName = "BOOL";
        v.m_sTypeCode = DLK_TYPE_BOOL;
        v.m_sScope = DLK_SCOPE_GLOBAL;
        v.m_sDirection = DLK_DIR_INPUT;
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
    out->m_sDirection = DLK_DIR_OUTPUT;
    out->m_lHasInitialValue = 1;
    s.io.push_back(out);
    EXPECT_EQ(s.Run(true), Lines());
    EXPECT_EQ(s.steps[0]->m_ulAddress, 0x100u);
    EXPECT_EQ(s.transitions[0]->m_ulAddress, 0x104u);
    EXPECT_EQ(s.io[0]->m_ulAddress, 0x108u);
    EXPECT_EQ(s.instances[0]->m_ulAddress, 0x400u);
    EXPECT_EQ(s.ordinary[0]->m_ulAddress, 0x410u);
    EXPECT_EQ(s.others[0]->m_ulAddress, 0x800u);
    EXPECT_EQ(s.added, Dlk_VariableList{out});
    EXPECT_EQ(s.changedOutputs, Dlk_VariableList{out});
    EXPECT_TRUE(s.needsTables);
    EXPECT_TRUE(s.addedOthers.empty());
    // The main area ended behind LEVEL.
    EXPECT_EQ(s.previousEnd, 0x414u);
    EXPECT_EQ(s.output.GetErrorCount(), 0);
}

TEST(OnlineChangeTest, PlacesThatTheIoComparisonReplacesAreKept) {
    using Places = std::vector<std::pair<std::string, uint32_t>>;
    struct Case {
        const char* tag;
        std::function<void(ChartScenario&)> change;
        Places replacements;
        size_t deleted;
    };
    const Case cases[] = {
        {"unchanged", [](ChartScenario&) {}, {}, 0},
        // The input's position is gone: its place stays taken.
        {"input_removed", [](ChartScenario& s) { s.io.clear(); }, {{"__DEL__IN1", 0x108}}, 0},
        // LEVEL now names the input at IN1's position: it takes that address
        // and its old place is kept instead of becoming a deleted variable.
        {"variable_becomes_input",
         [](ChartScenario& s) {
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
        if (!s.io.empty()) {
            EXPECT_EQ(s.io[0]->m_ulAddress, 0x108u);
        }
        EXPECT_EQ(s.output.GetErrorCount(), 0);
    }
}

TEST(OnlineChangeTest, ChartIoAndInstanceChangesForceAFullDownload) {
    const FailureCase<ChartScenario> cases[] = {
        {"step_renamed", [](ChartScenario& s) { s.steps[0]->m_strName = "S2"; }, "LEVEL1", dlk_msg::STEPS_CHANGED},
        {"transition_deleted", [](ChartScenario& s) { s.transitions.clear(); }, "LEVEL1",
         dlk_msg::TRANSITIONS_CHANGED},
        {"input_retyped", [](ChartScenario& s) { s.io[0]->m_strTypeName = "DINT"; }, "IO", dlk_msg::IO_CHANGED},
        {"instance_retyped", [](ChartScenario& s) { s.instances[0]->m_strTypeName = "TOF"; }, "INSTDEF",
         dlk_msg::VARIABLE_CHANGED},
        {"instance_missing",
         [](ChartScenario& s) {
             s.instances[0]->m_strName = "CLOCK";
             s.instances[0]->m_lBlockNumberSet = 1;
         },
         "INSTDEF", dlk_msg::INSTANCE_MISSING},
        {"structure_member",
         [](ChartScenario& s) { s.types[0].members[1].typeName = "DINT"; }, "TYPE", dlk_msg::TYPE_CHANGED},
        {"block_variable_added",
         [](ChartScenario& s) {
             s.ordinary.push_back(s.Var("PRESET", "DINT", 4, "VALVE"));
             s.ordinary.back()->m_lBlockNumberSet = 1;
             s.blockTypes["VALVE"] = {false, 1};
         },
         "INIT_INST", dlk_msg::INSTANCE_NEEDS_INITIALISATION},
    };
    ExpectFullDownloads(cases);
}

TEST(OnlineChangeTest, NewBlockStructuresAreRecordedAndADeletedVariableKeepsItsPlace) {
    Scenario s("deleted");
    Dlk_TypeDescription recipe;
    recipe.kind = Dlk_TypeDescription::STRUCTURE;
    recipe.name = "RECIPE";
    recipe.size = 8;
    recipe.standardBlock = true;
    recipe.blockNumber = 7;
    s.types.push_back(recipe);
    Dlk_VariableList main = s.ordinary;
    s.ordinary.erase(s.ordinary.begin() + 1);  // COUNT of MAIN is gone
    Dlk_COnlineChange change(s.previous, s.report, s.output);
    Dlk_ChangeInputs in;
    in.types = s.types;
    in.retained = s.retained;
    in.ordinary = s.ordinary;
    in.firstVa = 1024;
    EXPECT_TRUE(change.Compare(in));
    ASSERT_EQ(change.AddedStructureTypes().count("RECIPE"), 1u);
    EXPECT_EQ(change.AddedStructureTypes().at("RECIPE")->m_lNumber, 7);
    ASSERT_EQ(change.Deleted().size(), 1u);
    const Dlk_CVariable& d = *change.Deleted()[0];
    EXPECT_EQ(d.m_strName, "__DEL__COUNT");
    EXPECT_EQ(d.m_strOwner, "MAIN");
    EXPECT_EQ(d.m_sScope, DLK_SCOPE_LOCAL);
    EXPECT_EQ(d.m_sTypeCode, DLK_TYPE_DINT);
    EXPECT_EQ(d.m_ulSize, 4u);
    EXPECT_EQ(d.m_pTypeSymbol, nullptr);
    // Between LEVEL (0x400) and NAME (0x408) of the laid out main list.
    main.erase(main.begin() + 1);
    change.InsertDeleted(main);
    ASSERT_EQ(main.size(), 4u);
    EXPECT_EQ(main[1]->m_strName, "__DEL__COUNT");
    // The previous main area ended behind TITLE, a STRING(20) at 0x44C.
    EXPECT_EQ(change.PreviousMainEnd(), 0x463u);

    // Given up, the change returns its added variables to their groups.
    Dlk_CManageVar groups;
    change.SetManager(&groups);
    Dlk_CVariable* speed = s.Var("SPEED", "DINT", 4, "MAIN");
    change.AddedMain().push_back(speed);
    change.CollectInitialised();
    change.ResetChange();
    EXPECT_TRUE(change.AddedMain().empty());
    EXPECT_TRUE(change.Deleted().empty());
    EXPECT_TRUE(change.AddedStructureTypes().empty());
    EXPECT_EQ(groups.Group(DLK_TYPE_DINT), Dlk_VariableList{speed});
}

// A deleted variable of an anonymous array type the build no longer has:
// the type is made again with its previous bounds.
TEST(OnlineChangeTest, TheAnonymousArrayOfADeletedVariableIsMadeAgain) {
    std::string text = std::string(kPrevious) + "V7=SAMPLES,0,0x470,0,0x0,0,5,X,X,X,0,N\r\n";
    text.replace(text.find("[VARIABLE]"), 0, "T5=__ARR1,1,12,0,3,1,1,0,2\r\n");
    Scenario s("anonymous", text.c_str());
    cls_gctr0typ types;
    Dlk_COnlineChange change(s.previous, s.report, s.output);
    change.SetTypeTable(&types);
    Dlk_ChangeInputs in = s.Inputs();
    EXPECT_TRUE(change.Compare(in));
    ASSERT_EQ(change.Deleted().size(), 1u);
    const Dlk_CVariable& d = *change.Deleted()[0];
    EXPECT_EQ(d.m_strName, "__DEL__SAMPLES");
    EXPECT_EQ(d.m_sTypeCode, DLK_TYPE_ARRAY);
    EXPECT_EQ(d.m_ulSize, 12u);
    const cls_gclb0smb* made = types.FindByName("__ARR1");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(d.m_pTypeSymbol, made);
    EXPECT_EQ(made->GetType(), gclb::T_DINT);
    EXPECT_EQ(made->GetCount(), 1);
    EXPECT_EQ(made->GetLowBound(0), 0);
    EXPECT_EQ(made->GetHighBound(0), 2);
}

TEST(OnlineChangeTest, CompilerTypesAreDescribedForTheComparison) {
    using namespace gclb;
    cls_gclb0tsy table;
    // Symbols the table owns.
    auto make = [&](uint32_t kind, uint32_t code, const char* name) {
        cls_gclb0smb* symbol = table.NewSymbol(kind);
        symbol->SetCode(kind | code);
        symbol->put_text(name);
        symbol->SetNumber(table.GetCount());
        table.Add(symbol);
        return symbol;
    };
    cls_gclb0smb* tab = make(OBJ_A, STO_G | T_DINT, "TAB");
    tab->SetSize(40);
    tab->SetCount(1);
    tab->SetLowBound(0, 1);
    tab->SetHighBound(0, 10);
    cls_gclb0smb* recipe = make(OBJ_S, 0, "RECIPE");
    recipe->SetSize(8);
    recipe->AddField(0, make(OBJ_V, T_DINT, "SPEED"));
    recipe->AddField(1, make(OBJ_V, T_BOOL, "ON"));
    cls_gclb0smb* block = make(OBJ_B, ORG_STD, "RECIPE");

    cls_gclb0smb* row = make(OBJ_S, 0, "ROW");
    cls_gclb0smb* cells = make(OBJ_V, 0, "CELLS");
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
    plain.types = {Dlk_DescribeType(*tab, nullptr)};
    EXPECT_EQ(plain.Run(true), Lines());
    ChartScenario chart("described_structure");
    chart.types = {Dlk_DescribeType(*recipe, nullptr)};
    EXPECT_EQ(chart.Run(true), Lines());
    ChartScenario changed("described_changed");
    recipe->GetField(1)->SetCode(OBJ_V | T_SINT);
    changed.types = {Dlk_DescribeType(*recipe, nullptr)};
    EXPECT_EQ(changed.Run(false), Lines("TYPE"));
}

TEST(OnlineChangeTest, TheChangeLayoutPutsAddedVariablesIntoTheReserveAndAfterTheMainList) {
    Scenario s("layout");
    Dlk_VariableList main = s.ordinary;
    main.insert(main.end(), s.retained.begin(), s.retained.end());
    Dlk_CVariable* speed = s.Var("SPEED", "DINT", 4, "MAIN");
    s.ordinary.push_back(speed);
    Dlk_COnlineChange change(s.previous, s.report, s.output);
    Dlk_ChangeInputs in = s.Inputs();
    ASSERT_TRUE(change.Compare(in));
    Dlk_SortByAddress(main);

    DDM_CMemoryModel model;
    model.m_lSM = 1028;
    Dlk_CMemoryLayout layout;
    layout.SetModel(model);
    layout.SetOffsets({2048, 3072, 3072, 3072});
    layout.SetExpectedStart(2048);
    layout.SetReserveSpace(1024);
    Dlk_CManageVar groups;
    change.SetManager(&groups);
    Dlk_VariableList mo, constTemp;
    const std::vector<Dlk_CIoBlock> groupList;
    int32_t count = 0;
    EXPECT_EQ(Dlk_LayOutChange(layout, change, {&groups, nullptr, &groupList, &main, &mo, &constTemp}, s.output, count),
              0);
    EXPECT_EQ(speed->m_ulAddress, 2048u);
    EXPECT_EQ(count, 7);
    ASSERT_EQ(main.size(), 7u);
    EXPECT_EQ(main.back(), speed);
    EXPECT_EQ(groups.Group(DLK_TYPE_DINT), Dlk_VariableList{speed});
    // The previous symbols listed no temporaries.
    EXPECT_EQ(s.Numbers(), std::vector<int32_t>{dlk_msg::SEQUENTIAL_PLACEMENT});
    EXPECT_EQ(s.output.GetErrorCount(), 1);
}

}  // namespace online_change_test
