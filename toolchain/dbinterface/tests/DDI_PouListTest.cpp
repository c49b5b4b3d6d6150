// The list of POUs to compile: kinds, order of fathers and children, the
// library POUs and their clash rules, and the passwords of an entry.
#include "toolchain/dbinterface/tests/DDI_Fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kProgram = 1, kFunction = 2, kBlock = 3;
constexpr int32_t kSt = 2, kSfc = 1;

class DDI_PouListTest : public DDI_Fixture {
protected:
    int32_t Build(int32_t report = 1, int32_t filter = -1) {
        if (!Open()) return -1;
        return ddi.GetPousToCompile("P1", &list, report, &names, firstLibraryNumber, filter);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : list) out.push_back(e->m_strName);
        return out;
    }
    const DDI_CPouEntry* Entry(const std::string& name) const {
        for (const auto& e : list)
            if (e->m_strName == name) return e.get();
        return nullptr;
    }
    // A function or function block in library `i`'s resource 1.
    void LibraryPou(size_t i, const std::string& name, int32_t type, int32_t language = kSt) {
        Library(i).AddPou(1, name, type, language, 1, 0, "", 0, 3);
    }

    DDI_PouEntryList list;
    DDI_PouEntryMap names;
    int32_t firstLibraryNumber = 0;
};

TEST_F(DDI_PouListTest, KindsFollowTheMainChartAndChildrenFollowTheirFather) {
    const int32_t before = project.AddPou(1, "Before", kProgram, kSt, 1);
    const int32_t main = project.AddPou(1, "Main", kProgram, kSfc, 2);
    const int32_t after = project.AddPou(1, "After", kProgram, kSt, 3);
    const int32_t child = project.AddPou(1, "Child", kProgram, kSfc, 4, main);
    project.AddPou(1, "Grand", kProgram, kSfc, 5, child);
    project.AddPou(1, "Fb", kBlock, kSt, 6);
    project.AddPou(1, "Fn", kFunction, kSt, 7);
    AddLibrary("Libs/L1");
    LibraryPou(0, "LibFn", kFunction);
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"BEFORE", "MAIN", "CHILD", "GRAND", "AFTER", "FB", "FN", "LIBFN"}));
    EXPECT_EQ(Entry("BEFORE")->m_ucKind, DDI_POU_PROGRAM);
    EXPECT_EQ(Entry("MAIN")->m_ucKind, DDI_POU_MAIN_CHART);
    EXPECT_EQ(Entry("AFTER")->m_ucKind, DDI_POU_PROGRAM_AFTER_MAIN);
    EXPECT_EQ(Entry("CHILD")->m_ucKind, DDI_POU_CHILD_CHART);
    EXPECT_EQ(Entry("GRAND")->m_lDepth, 2);
    EXPECT_EQ(Entry("CHILD")->m_lDepth, 1);
    EXPECT_EQ(Entry("FB")->m_ucKind, DDI_POU_FUNCTION_BLOCK);
    EXPECT_EQ(Entry("FN")->m_ucKind, DDI_POU_FUNCTION);
    EXPECT_EQ(Entry("MAIN")->m_strFolder, "P1\\CONFIG1\\RESOURCE1\\");
    EXPECT_EQ(Entry("BEFORE")->m_lNumber, before);
    EXPECT_EQ(Entry("AFTER")->m_lNumber, after);
    // The library POU: numbered after the project's, in the library's folder.
    const DDI_CPouEntry* library = Entry("LIBFN");
    EXPECT_EQ(firstLibraryNumber, after + 5);
    EXPECT_EQ(library->m_lNumber, firstLibraryNumber);
    EXPECT_EQ(library->m_ucKind, DDI_POU_FUNCTION);
    EXPECT_EQ(library->m_strProjectName, libraryPaths[0]);
    EXPECT_EQ(names.count("LIBFN"), 1u);
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(DDI_PouListTest, AChildWhoseFatherIsNotInItsGroupIsAnError) {
    project.AddPou(1, "Main", kProgram, kSfc, 1);
    project.AddPou(1, "Lost", kProgram, kSfc, 2, 999);
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"MAIN"});
    ASSERT_EQ(Lines(ddi_msg::FATHER_NOT_IN_GROUP).size(), 1u);
    EXPECT_NE(Lines(ddi_msg::FATHER_NOT_IN_GROUP)[0].find("LOST"), std::string::npos);
    EXPECT_EQ(ddi.m_lErrorCount, 1);
}

TEST_F(DDI_PouListTest, TheFirstLibraryKeepsAFunctionWithWarning14) {
    AddLibrary("Libs/L1");
    AddLibrary("Libs/L2");
    LibraryPou(0, "Shared", kFunction);
    LibraryPou(1, "Shared", kFunction);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(Names(), std::vector<std::string>{"SHARED"});
    EXPECT_EQ(list[0]->m_lRefLibrary, ddi.GetLibraries()[0]->m_lRefLibrary);
    ASSERT_EQ(Lines(ddi_msg::LIBRARY_POU_HIDDEN).size(), 1u);
    EXPECT_EQ(ddi.m_lWarningCount, 1);
    // Without reporting the same list, and nothing said.
    sink.lines.clear();
    list.clear();
    names.clear();
    ASSERT_EQ(ddi.GetPousToCompile("P1", &list, 0, &names, firstLibraryNumber, -1), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"SHARED"});
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(DDI_PouListTest, ABlockAndAFunctionOfOneNameStopTheListWithError29) {
    AddLibrary("Libs/L1");
    AddLibrary("Libs/L2");
    LibraryPou(0, "Twin", kFunction);
    LibraryPou(1, "Twin", kBlock);
    LibraryPou(1, "Later", kFunction);
    EXPECT_EQ(Build(), ddi_msg::BLOCK_AND_FUNCTION_CLASH);
    EXPECT_EQ(Names(), std::vector<std::string>{"TWIN"});
    EXPECT_EQ(Lines(ddi_msg::BLOCK_AND_FUNCTION_CLASH).size(), 1u);
    EXPECT_EQ(ddi.m_lErrorCount, 1);
}

TEST_F(DDI_PouListTest, ALibraryPouNamedLikeAProjectPouIsLeftOutForThatResourceOnly) {
    project.AddPou(1, "Same", kFunction, kSt, 1);
    AddLibrary("Libs/L1");
    LibraryPou(0, "Same", kFunction);
    ASSERT_EQ(Build(1, -1), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"SAME", "SAME"}));
    list.clear();
    names.clear();
    ASSERT_EQ(ddi.GetPousToCompile("P1", &list, 1, &names, firstLibraryNumber, 1), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"SAME"});
    EXPECT_EQ(list[0]->m_lRefLibrary, 0);
}

TEST_F(DDI_PouListTest, PasswordsOfPouResourceAndProject) {
    project.Run("UPDATE Project SET Name = 'p1', Password = 'prj'");
    const int32_t open = project.AddResource(1, "Open", 2, "", 1);
    const int32_t closed = project.AddResource(1, "Closed", 3, "res", 0);
    project.AddPou(1, "Own", kProgram, kSt, 1, 0, "pou", 1);
    project.AddPou(closed, "ByResource", kProgram, kSt, 1, 0, "", 1);
    project.AddPou(closed, "NoneAsked", kProgram, kSt, 2, 0, "", 0);
    project.AddPou(open, "ByProject", kProgram, kSt, 1, 0, "", 1);
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(Entry("OWN")->GetFirstText(), "pou");
    EXPECT_EQ(Entry("BYRESOURCE")->GetFirstText(), "res");
    EXPECT_EQ(Entry("NONEASKED")->GetFirstText(), "");
    EXPECT_EQ(Entry("BYPROJECT")->GetFirstText(), "prj");

    DDI_PouEntryList kept;
    for (auto& e : list) kept.push_back(std::move(e));
    EXPECT_EQ(ddi.SelectResourcePous("p1\\config1\\closed", kept), closed);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0]->m_strName, "BYRESOURCE");
}

TEST_F(DDI_PouListTest, OneResourcesListReadsThatResourceAloneUnlessALibraryNeedsTheOthers) {
    const int32_t other = project.AddResource(1, "Other", 2, "", 1);
    project.AddPou(1, "Own", kProgram, kSt, 1);
    project.AddPou(other, "Far", kProgram, kSt, 1);
    project.AddPou(other, "Lost", kProgram, kSfc, 2, 999);
    ASSERT_TRUE(Open());
    ASSERT_EQ(ddi.GetPousToCompile("P1", &list, 1, &names, firstLibraryNumber, 1, 1), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"OWN"});
    // The other resource's faults are its own build's.
    EXPECT_TRUE(sink.lines.empty());
    list.clear();
    ASSERT_EQ(ddi.GetPousToCompile("P1", &list, 1, &names, firstLibraryNumber, other, other), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"FAR"});
    EXPECT_EQ(Lines(ddi_msg::FATHER_NOT_IN_GROUP).size(), 1u);
}

TEST_F(DDI_PouListTest, WithALibraryOneResourcesListStillNumbersAfterEveryProjectPou) {
    const int32_t other = project.AddResource(1, "Other", 2, "", 1);
    project.AddPou(1, "Own", kProgram, kSt, 1);
    const int32_t far = project.AddPou(other, "Far", kProgram, kSt, 1);
    AddLibrary("Libs/L1");
    LibraryPou(0, "LibFn", kFunction);
    ASSERT_EQ(Build(), 0);
    const int32_t allFirst = firstLibraryNumber;
    EXPECT_GT(allFirst, far);
    list.clear();
    names.clear();
    ASSERT_EQ(ddi.GetPousToCompile("P1", &list, 1, &names, firstLibraryNumber, 1, 1), 0);
    EXPECT_EQ(firstLibraryNumber, allFirst);
    EXPECT_EQ(Names(), (std::vector<std::string>{"OWN", "FAR", "LIBFN"}));
}

TEST_F(DDI_PouListTest, NotConnectedGives11) {
    EXPECT_EQ(ddi.GetPousToCompile("P1", &list, 1, &names, firstLibraryNumber, -1), 11);
}

}  // namespace
