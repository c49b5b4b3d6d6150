// Defined words of the project and its libraries, the words that hide a
// name, and the check of stored initial values.
#include "toolchain/dbinterface/tests/DDI_Fixture.h"

#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

namespace ddi_defined_words_test {

// Loads the defined words of a project and its libraries and checks three results together: the
// word map, the ok flag and the messages collected in the sink. A clash between two texts of one
// word clears ok, while a word that merely hides a name leaves it at 1 and posts a warning. Rows
// must be written before Load, which opens the project and reads them. Two further tests cover
// stored initial values and the growth of the loading time.
constexpr int32_t kDint = 3, kProgram = 1, kBlock = 3, kSt = 2;

class DDI_DefinedWordsTest : public DDI_Fixture {
protected:
    // A failed open is recorded with EXPECT_TRUE because the ASSERT macros return without a value
    // and cannot be used in a method that returns one.
    const DDI_DefinedWordMap& Load() {
        EXPECT_TRUE(Open());
        return ddi.LoadDefinedWords(ok);
    }
    // Starts at neither 0 nor 1, so a load that never sets it fails both kinds of check.
    int32_t ok = -1;
};

TEST_F(DDI_DefinedWordsTest, ALibraryWordWithTheProjectsTextIsOneWord) {
    project.AddDefine("Max", "100");
    AddLibrary("Libs/L1");
    Library(0).AddDefine("MAX", "100");
    Library(0).AddDefine("Min", "0");
    const DDI_DefinedWordMap& words = Load();
    EXPECT_EQ(ok, 1);
    // Three definitions make two words: keys are upper case, so Max and MAX meet under one key,
    // and their equal text "100" is no clash.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words.at("MAX").m_strText, "100");
    EXPECT_EQ(words.at("MIN").m_strText, "0");
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(DDI_DefinedWordsTest, ALibraryWordClashingWithTheProjectIsReported) {
    project.AddDefine("Limit", "10");
    project.AddVariable("Limit", 1, 1, kDint);  // would be warned about without the clash
    AddLibrary("Libs/L1");
    Library(0).AddDefine("LIMIT", "20");
    Load();
    EXPECT_EQ(ok, 0);
    ASSERT_EQ(Lines(ddi_msg::PROJECT_WORD_CLASH).size(), 1u);
    EXPECT_NE(Lines(ddi_msg::PROJECT_WORD_CLASH)[0].find(libraryPaths[0]), std::string::npos);
    // The variable Limit has the word's name, but after a clash the search for hidden names posts
    // nothing.
    EXPECT_TRUE(Lines(ddi_msg::WORD_HIDES_NAME).empty());
    EXPECT_EQ(ddi.m_lErrorCount, 1);
}

TEST_F(DDI_DefinedWordsTest, TwoLibrariesDisagreeingNameTheSecondThenTheFirst) {
    AddLibrary("Libs/L1");
    AddLibrary("Libs/L2");
    Library(0).AddDefine("Size", "1");
    Library(1).AddDefine("size", "2");
    Load();
    EXPECT_EQ(ok, 0);
    ASSERT_EQ(Lines(ddi_msg::LIBRARY_WORD_CLASH).size(), 1u);
    const std::string line = Lines(ddi_msg::LIBRARY_WORD_CLASH)[0];
    // The message names the library listed later first, so the order of the AddLibrary calls
    // decides which path must come earlier in the line.
    EXPECT_LT(line.find(libraryPaths[1]), line.find(libraryPaths[0]));
}

TEST_F(DDI_DefinedWordsTest, WordsThatHideNamesAreWarnings) {
    project.AddDefine("Speed", "3");
    const int32_t prog = project.AddPou(1, "Prog", kProgram, kSt, 1);
    project.AddVariable("speed", prog, 2, kDint);
    const int32_t fb = project.AddPou(1, "Fb", kBlock, kSt, 2);
    project.AddParameter(fb, "Speed", kDint, 1, 1);
    AddLibrary("Libs/L1");
    Library(0).AddDefine("Gain", "2");
    const int32_t libFb = Library(0).AddPou(1, "LibFb", kBlock, kSt, 1, 0, "", 0, 3);
    Library(0).AddParameter(libFb, "gain", kDint, 1, 1);
    Load();
    EXPECT_EQ(ok, 1);
    const auto hides = Lines(ddi_msg::WORD_HIDES_NAME);
    // The project's word hides two names, the program's local variable and the block's parameter.
    // They are told apart by their form, NAME@POU for a variable and POU.NAME for a parameter. The
    // library block's parameter goes to a message number of its own.
    ASSERT_EQ(hides.size(), 2u);
    EXPECT_NE(hides[0].find("'SPEED@Prog'"), std::string::npos);
    EXPECT_NE(hides[1].find("'Fb.SPEED'"), std::string::npos) << hides[1];
    ASSERT_EQ(Lines(ddi_msg::WORD_HIDES_LIBRARY_PARAMETER).size(), 1u);
    EXPECT_NE(Lines(ddi_msg::WORD_HIDES_LIBRARY_PARAMETER)[0].find("'LibFb.GAIN'"), std::string::npos)
        << Lines(ddi_msg::WORD_HIDES_LIBRARY_PARAMETER)[0];
}

TEST_F(DDI_DefinedWordsTest, OnlyALibrarysWordStillHidesAProjectVariable) {
    // The project itself defines no word.
    project.AddVariable("Gain", 1, 1, kDint);
    AddLibrary("Libs/L1");
    Library(0).AddDefine("GAIN", "2");
    Load();
    EXPECT_EQ(ok, 1);
    ASSERT_EQ(Lines(ddi_msg::LIBRARY_WORD_HIDES_NAME).size(), 1u);
    EXPECT_NE(Lines(ddi_msg::LIBRARY_WORD_HIDES_NAME)[0].find("'GAIN'"), std::string::npos);
    EXPECT_TRUE(Lines(ddi_msg::WORD_HIDES_NAME).empty());
}

TEST_F(DDI_DefinedWordsTest, AStaleInitialValueIsAWarningAnEmptyOneIsNot) {
    project.AddVariable("Fresh", 1, 1, kDint);
    const int32_t stale = project.AddVariable("Stale", 1, 1, kDint);
    // The stored checksum does not belong to the value '5', which makes the value stale. Fresh
    // keeps no initial value and must not be counted.
    project.Run("UPDATE Symbols SET InitialValue = '5', CRCInitValueType = 12345 WHERE RefSymbols = " +
                DDI_Sql::N(stale));
    ASSERT_TRUE(Open());
    // The build keeps the resource's lists in its own context.
    DDI_CResourceContext context;
    ddi.SetResourceContext(&context);
    ddi.LoadGlobalVariables(1);
    EXPECT_EQ(context.m_globalVariables.GetCount(), 2u);
    // Detaching the context gives the interface its own, empty lists back. It also keeps the
    // fixture's interface, which outlives this test body, from holding a pointer to a local
    // object.
    ddi.SetResourceContext(nullptr);
    EXPECT_TRUE(ddi.GetGlobalVariables().IsEmpty());
    int32_t count = -1;
    // Without a list of contexts only the interface's own lists are checked. They are empty, so
    // the check succeeds although the context holds a stale value.
    EXPECT_TRUE(ddi.CheckInitValues(count));
    std::vector<DDI_CResourceContext*> contexts{&context};
    EXPECT_FALSE(ddi.CheckInitValues(count, &contexts));
    EXPECT_EQ(count, 1);
    ASSERT_EQ(Lines(ddi_msg::INIT_VALUE_STALE).size(), 1u);
    EXPECT_NE(Lines(ddi_msg::INIT_VALUE_STALE)[0].find("Stale"), std::string::npos);
}

// Defined words W<first> .. and global variables V<first> .. of resource 1,
// `count` of each.
void AddWordsAndVariables(const DDI_Sql& project, int first, int count) {
    // The recursion yields first to first + count - 1, for example 0 to 999 for 0 and 1000. The
    // starting row is produced in any case, so count must be at least 1.
    const std::string numbers = "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(first) +
                                " UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(first + count - 1) + ") ";
    project.Run("INSERT INTO Defines (Name, Define) " + numbers + "SELECT 'W' || i, '1' FROM n");
    project.Run("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
                "RefDirection, HasDimension, RefLibrary) " + numbers + "SELECT 'V' || i, 1, 1, 1, 3, 3, 3, 0, 0 FROM n");
}

// The words that hide a name are found in a time that does not grow with
// the project: four times the words and variables take about four times as
// long.
TEST_F(DDI_DefinedWordsTest, HiddenNamesAreFoundInTimeLinearInTheProject) {
    // This is the only variable that shares a name with a word, since the generated ones start
    // with V and the words with W.
    project.AddVariable("w0", 1, 1, kDint);
    int added = 0;
    size_t loads = 0;
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // The database is kept between sizes, so only the missing rows are added. Only the
            // load itself is timed, not the inserts or the opening.
            AddWordsAndVariables(project, added, count - added);
            added = count;
            EXPECT_TRUE(Open());
            const double seconds = plat::testsupport::SecondsOf([&] { ddi.LoadDefinedWords(ok); });
            EXPECT_EQ(ok, 1);
            // The word W0 hides the variable w0 once per load.
            EXPECT_EQ(Lines(ddi_msg::WORD_HIDES_NAME).size(), ++loads);
            return seconds;
        },
        1000);
}

}  // namespace ddi_defined_words_test
