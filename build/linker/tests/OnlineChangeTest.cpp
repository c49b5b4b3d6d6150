// The on-line change comparison against the previous build's debug symbols:
// which changes keep the addresses and which force a full download, with
// the report lines and the counted errors of each.
#include "build/core/tests/TovMessageFile.h"
#include "build//linker/Dlk_LinkReport.h"
#include "build/linker/Dlk_Messages.h"
#include "build/linker/Dlk_OnlineChange.h"
#include "build/linker/tests/LinkerTestSupport.h"

#include "build/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"
#include "shared/symbols/SymbolFile.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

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

// Stages one comparison: it writes kPrevious to a symbol file in a folder of its own, loads that
// as the previous build, and fills types, ordinary and retained with a new build that matches it.
// A test alters those lists first, calls Run once, and then reads what Run copied out.
class Scenario {
public:
    // errors and sink are declared before output, so they are constructed before their addresses
    // are handed over and destroyed after it.
    explicit Scenario(const std::string& tag) : output(&errors, &sink) {
        errors.SetErrorFilePath(kMessageFile);
        folder = fs::path(::testing::TempDir()) /
                 ("dlk_online_" + tag) /
                 "Res1";
        // The tagged parent folder goes, not just Res1, which clears what an earlier run under the
        // same tag may have left behind.
        fs::remove_all(folder.parent_path());
        fs::create_directories(folder);
        const fs::path symbols = folder / "Res1_SymbolsDebug.s.xtc";
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before OpenPath reads it. Binary mode keeps the line ends of kPrevious as they
        // are.
        std::ofstream(symbols, std::ios::binary) << kPrevious;
        EXPECT_EQ(previous.OpenPath(symbols.string(), SYM_CSymbolFile::kLoadFull), 1);
        EXPECT_TRUE(report.OpenReport(folder.string(), "xtc", true, output));
        // The new build as it stands unchanged.
        types = {{1, "TAB", 40, "DINT", {1}, {10}, {}},
                 {2, "REC", 48, "", {}, {}, {{"REC.LOW", "DINT"}, {"REC.ROW", "TAB", true}, {"REC.__MO_1", "DINT"}}}};
        // The tests address these by position: 0 LEVEL, 1 COUNT, 2 NAME, 3 VALUES, and in retained
        // 0 KEPT, 1 TITLE. The strings take 23 bytes for 20 characters, as T2 and V3 of the
        // previous build have it.
        ordinary = {Var("LEVEL", "DINT", 4), Var("COUNT", "DINT", 4, "MAIN"), Var("NAME", "STRING", 23),
                    Var("VALUES", "TAB", 40)};
        // Var gives every variable the DINT type code, so the strings need their own set
        // afterwards.
        ordinary[2]->m_sTypeCode = DLK_TYPE_STRING;
        retained = {Var("KEPT", "DINT", 4), Var("TITLE", "STRING", 23)};
        retained[1]->m_sTypeCode = DLK_TYPE_STRING;
        for (Dlk_CVariable* v : retained) v->m_lRetain = 1;
    }
    // The error_code overload hands back a failed removal instead of throwing out of the
    // destructor.
    ~Scenario() {
        std::error_code ignored;
        fs::remove_all(folder.parent_path(), ignored);
    }
    // An empty owner makes the variable global, any other makes it local to that owner. The
    // pointer stays good while more variables are made, because a deque does not move its elements
    // when it grows at the end. The caller puts the variable into a list.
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
    // Runs the comparison and gives the report's check lines.
    std::string Run(bool expectedOnLine) {
        // What the tests need later is copied out before this object goes at the end of the call;
        // of the deleted variables that is the count and the access, not the pointers.
        Dlk_COnlineChange change(previous, report, output);
        EXPECT_EQ(change.Compare(types, retained, ordinary, 1024), expectedOnLine);
        added = change.AddedMain();
        deletedCount = change.Deleted().size();
        for (const Dlk_CVariable* d : change.Deleted()) deletedAccess.push_back(d->m_lAccess);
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
    Dlk_VariableList ordinary, retained, added;
    size_t deletedCount = 0;
    std::vector<int32_t> deletedAccess;
};

TEST(OnlineChangeTest, ACodeOnlyChangePassesEveryCheckAndKeepsEveryAddress) {
    Scenario s("code");
    EXPECT_EQ(s.Run(true), "[MODIF]\r\nTYPE=Y\r\nRETAIN=Y\r\nVARDEF=Y\r\nADD_DEL=Y");
    // The expected values are the addresses of V1 to V6. KEPT at 0x420 lies between NAME and
    // VALUES although it stands in the other list, so laying out one list after the other would
    // not give these numbers.
    EXPECT_EQ(s.ordinary[0]->m_ulAddress, 0x400u);
    EXPECT_EQ(s.ordinary[1]->m_ulAddress, 0x404u);
    EXPECT_EQ(s.ordinary[2]->m_ulAddress, 0x408u);
    EXPECT_EQ(s.ordinary[3]->m_ulAddress, 0x424u);
    EXPECT_EQ(s.retained[0]->m_ulAddress, 0x420u);
    EXPECT_EQ(s.retained[1]->m_ulAddress, 0x44Cu);
    EXPECT_TRUE(s.added.empty());
    EXPECT_EQ(s.deletedCount, 0u);
    EXPECT_EQ(s.output.GetErrorCount(), 0);
}

TEST(OnlineChangeTest, ANewLocalVariableIsAddedAndPlacedInTheReserve) {
    Scenario s("added");
    s.ordinary.push_back(s.Var("SPEED", "DINT", 4, "MAIN"));
    EXPECT_EQ(s.Run(true), "[MODIF]\r\nTYPE=Y\r\nRETAIN=Y\r\nVARDEF=Y\r\nADD_DEL=Y");
    ASSERT_EQ(s.added.size(), 1u);
    EXPECT_EQ(s.added[0]->m_strName, "SPEED");
    // The previous layout: main area up to 0x463, reserve from 2048 to 3072.
    DDM_CMemoryModel model;
    model.m_lSM = 1028;
    Dlk_CMemoryLayout layout;
    layout.SetModel(model);
    layout.SetOutput(&s.output);
    // The main list holds the variables that already have a previous address. SPEED was pushed
    // last, so pop_back takes it off again, and it reaches the layout through SetAddedMain
    // instead.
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
    // SPEED is the first variable added, so it takes the first address of the reserve, not the
    // room right behind TITLE, which ends at 0x44C + 23 = 0x463.
    EXPECT_EQ(s.added[0]->m_ulAddress, 2048u);
    EXPECT_EQ(s.output.GetErrorCount(), 0);
}

TEST(OnlineChangeTest, ADeletedVariableBecomesAPlaceholderWithItsPreviousAccess) {
    Scenario s("deleted");
    s.ordinary.erase(s.ordinary.begin() + 1);  // COUNT of MAIN, access letter W
    EXPECT_EQ(s.Run(true), "[MODIF]\r\nTYPE=Y\r\nRETAIN=Y\r\nVARDEF=Y\r\nADD_DEL=Y");
    ASSERT_EQ(s.deletedCount, 1u);
    // The letter W in V2 comes back as 3. It can only stem from the symbol file, since the new
    // build has no COUNT any more.
    EXPECT_EQ(s.deletedAccess, std::vector<int32_t>{3});
}

TEST(OnlineChangeTest, ChangesThatForceAFullDownloadGiveTheirMessageAndOneError) {
    struct Case {
        const char* what;
        std::function<void(Scenario&)> change;
        const char* lines;
        int32_t message;
    };
    // N marks the check that fails, and ADD_DEL is still written after it; only the retained case
    // leaves out VARDEF. The array case raises the upper bound from 10 to 12 but leaves the size
    // at 40, so the bound alone must be noticed. No variable has the type REC, so an unused type
    // counts too. LEVEL moved into MAIN is one variable deleted and another of the same name
    // added.
    const Case cases[] = {
        {"deleted_and_added", [](Scenario& s) { s.ordinary[0] = s.Var("LEVEL", "DINT", 4, "MAIN"); },
         "[MODIF]\r\nTYPE=Y\r\nRETAIN=Y\r\nVARDEF=Y\r\nADD_DEL=N", dlk_msg::DELETED_AND_ADDED},
        {"array_bound", [](Scenario& s) { s.types[0].highBounds = {12}; },
         "[MODIF]\r\nTYPE=N\r\nRETAIN=Y\r\nVARDEF=Y\r\nADD_DEL=Y", dlk_msg::TYPE_CHANGED},
        {"struct_member_renamed", [](Scenario& s) { s.types[1].members[0].name = "REC.HIGH"; },
         "[MODIF]\r\nTYPE=N\r\nRETAIN=Y\r\nVARDEF=Y\r\nADD_DEL=Y", dlk_msg::TYPE_CHANGED},
        {"string_length", [](Scenario& s) { s.ordinary[2]->m_ulSize = 33; },
         "[MODIF]\r\nTYPE=Y\r\nRETAIN=Y\r\nVARDEF=N\r\nADD_DEL=Y", dlk_msg::VARIABLE_CHANGED},
        {"retained_string_length",
         [](Scenario& s) { s.retained[1]->m_ulSize = 33; },
         "[MODIF]\r\nTYPE=Y\r\nRETAIN=N\r\nADD_DEL=Y", dlk_msg::RETAIN_CHANGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scenario for each case keeps the changes, messages and error count of one case out
        // of the next.
        Scenario s(c.what);
        c.change(s);
        EXPECT_EQ(s.Run(false), c.lines);
        EXPECT_EQ(s.Numbers(), std::vector<int32_t>{c.message});
        EXPECT_EQ(s.output.GetErrorCount(), 1);
    }
}

TEST(OnlineChangeTest, StructureMembersAreComparedByPositionNameAndType) {
    Scenario s("members");
    const SYM_SStructTypeInfo* previous = nullptr;
    // Entries of the type list are tested for null before their name is read. The cast relies on
    // REC being written as a structure in kPrevious.
    for (const SYM_STypeInfo* t : s.previous.GetTypeList())
        if (t && t->name == "REC") previous = static_cast<const SYM_SStructTypeInfo*>(t);
    // Without this stop the loop below would dereference a null pointer.
    ASSERT_NE(previous, nullptr);
    using Member = Dlk_TypeDescription::Member;
    struct Case {
        const char* what;
        std::vector<Member> members;
        bool same;
    };
    // Members are matched by position. "X.ROW" equals "REC.ROW" because what follows the first dot
    // counts, and "LOW" without a dot counts whole. For an array member (flag true) TAB2 passes
    // for TAB, and at the third place __MO_2 of type INT passes for __MO_1 of type DINT. A list
    // that goes on after the previous members passes, one that ends before them does not.
    const Case cases[] = {
        {"unchanged", {{"REC.LOW", "DINT"}, {"REC.ROW", "TAB", true}, {"REC.__MO_1", "DINT"}}, true},
        {"names compared after the first dot", {{"LOW", "DINT"}, {"X.ROW", "TAB", true}, {"__MO_1", "DINT"}}, true},
        {"an array member's type name is not compared", {{"REC.LOW", "DINT"}, {"REC.ROW", "TAB2", true}, {"REC.__MO_2", "INT"}}, true},
        {"a member type changed", {{"REC.LOW", "INT"}, {"REC.ROW", "TAB", true}, {"REC.__MO_1", "DINT"}}, false},
        {"a member without type", {{"REC.LOW", ""}, {"REC.ROW", "TAB", true}, {"REC.__MO_1", "DINT"}}, false},
        {"members swapped", {{"REC.ROW", "TAB", true}, {"REC.LOW", "DINT"}, {"REC.__MO_1", "DINT"}}, false},
        {"a member added at the end", {{"REC.LOW", "DINT"}, {"REC.ROW", "TAB", true}, {"REC.__MO_1", "DINT"}, {"REC.NEW", "DINT"}}, true},
        {"a member less", {{"REC.LOW", "DINT"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Number, name and size stay those of REC, so the result depends on the members alone.
        Dlk_TypeDescription type{2, "REC", 48, "", {}, {}, c.members};
        EXPECT_EQ(CompareStructMembers(type, *previous), c.same);
    }
}

}  // namespace online_change_test
