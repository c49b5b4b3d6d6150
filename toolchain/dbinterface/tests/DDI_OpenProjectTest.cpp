// Opening a project through the compiler database interface: the project
// tables, the libraries, symbols loaded one by one, the path operations and
// the type-reference correspondence.
#include "toolchain/dbinterface/tests/DDI_Fixture.h"

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>

namespace {

using DDI_OpenProjectTest = DDI_Fixture;

TEST_F(DDI_OpenProjectTest, AMissingFolderOpensNothing) {
    int32_t libraries = 7, status = 7;
    EXPECT_EQ(ddi.OpenProject(project_ + "/nowhere", &sink, libraries, status), 0);
    EXPECT_FALSE(ddi.IsConnected());
    EXPECT_EQ(ddi.GetResourceList().GetCount(), 0u);
}

TEST_F(DDI_OpenProjectTest, TheProjectTablesAndLibrariesAreLoaded) {
    project.AddResource(1, "Resource2", 2);
    const int32_t library = AddLibrary("Libs/L1");
    Library(0).Run("DELETE FROM Target");  // a library without targets
    int32_t libraries = 0, status = 7;
    ASSERT_EQ(ddi.OpenProject(project_, &sink, libraries, status), 1);
    EXPECT_TRUE(ddi.IsConnected());
    EXPECT_EQ(libraries, 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ddi.GetResourceList().GetCount(), 2u);
    std::string name = "resource2";
    EXPECT_EQ(ddi.FindResourceRefByName(name, 1), 2);
    EXPECT_EQ(name, "RESOURCE2");
    EXPECT_EQ(ddi.FindResourceRefByName(name, 2), -1);
    EXPECT_EQ(ddi.GetResourceRefOfNumber(2), 2);
    std::string configuration;
    int32_t configurationRef = 0;
    ddi.GetConfigurationOfResource(2, configuration, configurationRef);
    EXPECT_EQ(configuration, "Config1");
    ASSERT_EQ(ddi.GetLibraries().size(), 1u);
    EXPECT_EQ(ddi.GetLibraries()[0]->m_lRefLibrary, library);
    EXPECT_EQ(ddi.GetLibraries()[0]->m_lSimulatorTarget, 1);  // no target: 1
    EXPECT_EQ(ddi.GetProgramFolder(), env_.Path("Install/Bin") + "/");
    std::string folder;
    ddi.GetLibraryFolderName(library, folder);
    EXPECT_EQ(folder, "L1");
    ddi.GetLibraryPath(library + 1, folder);
    EXPECT_EQ(folder, "");
}

TEST_F(DDI_OpenProjectTest, WhatTheServerWouldShowBecomesAnOutputLine) {
    // A folder whose database is not a project database.
    const std::string bad = env_.Path("Projects/Bad");
    std::filesystem::create_directories(bad);
    std::ofstream(bad + "/PrjLibrary.mdb") << "This is no database at all, only some text to fill a page.";
    install_.Messages().Clear();
    int32_t libraries = 0, status = 0;
    EXPECT_EQ(ddi.OpenProject(bad, &sink, libraries, status), 0);
    EXPECT_TRUE(install_.Messages().Entries().empty());
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_EQ(sink.lines[0].kind, TOV_LINE_TEXT);
}

TEST_F(DDI_OpenProjectTest, WithoutLibrariesTheStatusIsTheProjectsOwn) {
    project.Run("UPDATE Project SET Status = 1");
    int32_t libraries = 7, status = 0;
    ASSERT_EQ(ddi.OpenProject(project_, &sink, libraries, status), 1);
    EXPECT_EQ(libraries, 0);
    EXPECT_EQ(status, 1);
}

TEST_F(DDI_OpenProjectTest, LoadSymbolCachesRowsAndFindsTheirResource) {
    const int32_t pou = project.AddPou(1, "P1", 1, 2, 1);
    const int32_t global = project.AddVariable("G", 1, 1, 3);
    const int32_t local = project.AddVariable("L", pou, 2, 3);
    ASSERT_TRUE(Open());
    EXPECT_EQ(ddi.LoadSymbol(global), 1);
    EXPECT_EQ(ddi.LoadSymbol(local), 1);
    std::string name;
    ddi.GetPouName(pou, name);
    EXPECT_EQ(name, "P1");
    // A reference the database does not hold: an empty row, no resource.
    EXPECT_EQ(ddi.LoadSymbol(9999), -1);
    ASSERT_NE(ddi.LookupSymbolRecord(9999), nullptr);
    EXPECT_EQ(ddi.LookupSymbolRecord(9999)->m_Name, "");
}

TEST_F(DDI_OpenProjectTest, ResourceSettingsComeFromTheFirstPropertiesRow) {
    project.Run("UPDATE \"Resource properties\" SET TrigCycles = 0, CyTiming = 50, ExecMode = 0, NbStErrors = 7");
    ASSERT_TRUE(Open());
    int16_t errors = 0, cyclic = 0, cycle = -1, gain = 0, offset = 0, reserved = 9;
    int32_t memory = 0;
    EXPECT_EQ(ddi.GetResourceSettings(errors, cyclic, cycle, gain, offset, reserved, 1, memory), 0);
    EXPECT_EQ(errors, 7);
    EXPECT_EQ(cyclic, 1);
    EXPECT_EQ(cycle, 0);  // not triggered: no cycle time
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(memory, 32000);
}

TEST_F(DDI_OpenProjectTest, TheOemParameterListKeepsGoodValuesAndCountsBadOnes) {
    project.Run("UPDATE \"Resource properties\" SET TrigCycles = 1, CyTiming = 70000");
    project.Run("INSERT INTO ResPara (RefPara, Name, RefTarget, Number, RefFormat, \"Default\", RefAccess) VALUES "
                "(901, 'Mask', 1, 1, 2, '0', 1), (903, 'Mode', 1, 3, 1, '0', 1)");
    project.Run("INSERT INTO \"Instance of ResPara\" (RefResource, RefPara, Value) VALUES (1, 903, '16#20'), "
                "(1, 901, 'FG')");
    ASSERT_TRUE(Open());
    ddi.LoadNetworkAndBindingTables();
    ddi.LoadResParameters(1);
    // Read from what was loaded: the project may be closed by now.
    ddi.Disconnect();
    int16_t errors = 0, cyclic = 0, cycle = -1, gain = 0, offset = 0, reserved = 9;
    int32_t memory = 0;
    DopCOemList parameters;
    // The bad hexadecimal value and the cycle time out of 16 bits.
    EXPECT_EQ(ddi.GetResourceSettings(errors, cyclic, cycle, gain, offset, reserved, 1, memory, 1, parameters), 2);
    EXPECT_EQ(cycle, 0);
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0]->m_strName, "Mode");
    EXPECT_EQ(parameters[0]->m_lNumber, 3);
    std::vector<Tov_OutputLine> parameterLines;
    for (const auto& line : sink.lines)
        if (line.module == ddi_msg::MODULE_PARAMETERS) parameterLines.push_back(line);
    ASSERT_EQ(parameterLines.size(), 2u);
    EXPECT_EQ(parameterLines[0].number, 900);
    EXPECT_NE(parameterLines[0].text.find("CyTiming"), std::string::npos);
    EXPECT_EQ(parameterLines[1].number, 2);
    EXPECT_NE(parameterLines[1].text.find("Mask (number 1)"), std::string::npos);
}

// Both checks, of the project and of one resource, go on with the libraries.
TEST_F(DDI_OpenProjectTest, CheckingTheDatabaseNamesEachLibrary) {
    AddLibrary("Libs/L1");
    ASSERT_TRUE(Open());
    std::vector<std::string> texts;
    EXPECT_EQ(ddi.CheckGlobalDatabase(texts), 0);
    EXPECT_EQ(ddi.CheckGlobalDatabase(texts, "CONFIG1", "RESOURCE1"), 0);
    EXPECT_TRUE(texts.empty());
    const std::vector<std::string> lines = Lines(ddi_msg::CHECKING_LIBRARY);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_EQ(line, "0::0099-0005::Checking the library L1\n");
    EXPECT_EQ(ddi.m_lErrorCount, 0);
}

// A library block's parameters are its run of the library's rows, found
// without walking the library's rows for each block: asking for every
// block of a library grows with its blocks.
TEST_F(DDI_OpenProjectTest, LibraryBlockParametersAreFoundInTimeLinearInTheLibrary) {
    // Two libraries, of 2000 and 8000 blocks with one parameter each.
    std::map<int, std::pair<int32_t, std::vector<int32_t>>> libraries;
    for (int size : {2000, 8000}) {
        auto& [reference, blocks] = libraries[size];
        reference = AddLibrary("Libs/L" + std::to_string(size));
        DDI_Sql rows = Library(libraryPaths.size() - 1);
        rows.BeginBatch();
        for (int i = 0; i < size; ++i) {
            blocks.push_back(rows.AddPou(1, "Fb" + std::to_string(i), 3, 2, 1, 0, "", 0, 4));
            rows.AddParameter(blocks.back(), "A", 3, 1, 1);
        }
        rows.EndBatch();
    }
    ASSERT_TRUE(Open());
    std::vector<const Ruk_CFBAndParameter*> parameters;
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            const auto& [library, blocks] = libraries.at(count);
            size_t found = 0;
            const double seconds = plat::testsupport::SecondsOf([&] {
                for (int32_t block : blocks) {
                    parameters.clear();
                    ddi.GetLibraryBlockParameters(parameters, block, library);
                    found += parameters.size();
                }
            });
            EXPECT_EQ(found, blocks.size());
            return seconds;
        },
        2000);
}

TEST_F(DDI_OpenProjectTest, PouSourcesBlockParametersAndIec61499Pous) {
    const int32_t library = AddLibrary("Libs/L1");
    const int32_t block = Library(0).AddPou(1, "LibFb", 3, 2, 1, 0, "", 0, 4);
    Library(0).AddParameter(block, "A", 3, 1, 1);
    Library(0).AddParameter(block, "B", 3, 1, 2);
    project.AddPou(1, "P61499", 1, 2, 1);
    project.Run("UPDATE POUs SET Is1499 = 1 WHERE Name IN ('P61499', 'SR')");
    ASSERT_TRUE(Open());
    std::vector<const Ruk_CFBAndParameter*> parameters;
    ddi.GetLibraryBlockParameters(parameters, block, library);
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[1]->m_ParamName, "B");
    ddi.GetLibraryBlockParameters(parameters, block, library + 7);
    EXPECT_EQ(Lines(ddi_msg::LIBRARY_BLOCKS_MISSING).size(), 1u);
    Ruk_CObList pous;
    ddi.GetIEC61499Pous(pous);
    ASSERT_EQ(pous.GetCount(), 2u);
    EXPECT_EQ(pous.GetAt<Ruk_CTPOU>(0)->m_Name, "SR");  // the project-wide ones first
    EXPECT_EQ(pous.GetAt<Ruk_CTPOU>(1)->m_Name, "P61499");

    DDI_PouEntryList entries;
    DDI_PouEntryMap names;
    int32_t first = 0;
    ASSERT_EQ(ddi.GetPousToCompile("P1", &entries, 1, &names, first, -1), 0);
    ddi.SetBuildPouEntries(&entries);
    std::string path = "unchanged";
    EXPECT_EQ(ddi.GetPouSourcePath(library, "LIBFB", path), 1);
    // The library's folder, its configuration and resource, the name.
    EXPECT_EQ(path.rfind(libraryPaths[0] + "\\", 0), 0u);
    const std::string tail = "\\RESOURCE1\\LIBFB.stf";
    EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
    EXPECT_EQ(ddi.GetPouSourcePath(0, "LIBFB", path), 0);

    // Two entries of one name (a block of that name in two resources): the
    // first of the list gives the source, in every build that lists both.
    DDI_PouEntryList twice;
    for (const char* resource : {"R1", "R2"}) {
        auto entry = std::make_unique<DDI_CPouEntry>();
        entry->m_strProjectName = "P";
        entry->m_strConfigurationName = "C";
        entry->m_strResourceName = resource;
        entry->m_strName = "CHART";
        twice.push_back(std::move(entry));
    }
    for (int build = 0; build < 2; ++build) {
        ddi.SetBuildPouEntries(&twice);
        ASSERT_EQ(ddi.GetPouSourcePath(0, "CHART", path), 1);
        EXPECT_EQ(path, "P\\C\\R1\\CHART.stf") << build;
    }
}

TEST(DDI_PathTest, PathOperations) {
    struct Case {
        void (*op)(const std::string&, std::string&);
        const char* path;
        const char* expected;
    } cases[] = {
        {DDI_CDbInterface::GetLastPathItem, "C:\\a\\b\\c", "c"},
        {DDI_CDbInterface::GetParentFolderName, "C:\\a\\b\\c", "b"},
        {DDI_CDbInterface::GetGrandParentFolder, "C:\\a\\b\\c", "C:\\a"},
        {DDI_CDbInterface::GetGreatGrandParentFolder, "C:\\a\\b\\c\\d", "C:\\a"},
        {DDI_CDbInterface::GetFolderOfPath, "/x/y/z.stf", "/x/y/"},
        {DDI_CDbInterface::GetLastPathItem, "plain", "plain"},
    };
    for (const Case& c : cases) {
        std::string out;
        c.op(c.path, out);
        EXPECT_EQ(out, c.expected) << c.path;
    }
}

TEST(DDI_CorresRefTest, NumbersStartAfterTheElementaryTypes) {
    DDI_CManageCorresRef corres;
    EXPECT_EQ(corres.NextCompilerRef(4, "MYARRAY"), 19);
    EXPECT_EQ(corres.NextCompilerRef(1, "int"), 7);
    corres.AddTypeCorres(200, 0, 19);
    EXPECT_EQ(corres.NextCompilerRef(4, "OTHER"), 20);
    corres.AddTypeCorres(300, 2, 19);  // taken: refused
    EXPECT_EQ(corres.GetRefTypeInCompiler(0, 200), 19);
    EXPECT_EQ(corres.GetRefTypeInCompiler(2, 300), -1);
    EXPECT_EQ(corres.GetRefTypeInCompiler(5, 1), -1);
    EXPECT_EQ(corres.GetRefTypeInCompiler(0, 201), -1);
    corres.SetTypeCorres(300, 2, 19);  // two library types share one number
    EXPECT_EQ(corres.GetRefTypeInCompiler(2, 300), 19);
    EXPECT_EQ(corres.GetRefTypeInCompiler(0, 200), 19);
    EXPECT_EQ(corres.GetLibraryOfCompilerRef(19), 2);
    corres.Clear();
    EXPECT_EQ(corres.NextCompilerRef(4, "X"), 19);
    EXPECT_EQ(corres.GetRefTypeInCompiler(0, 200), -1);
}

}  // namespace

TEST_F(DDI_OpenProjectTest, ASixteenBitSettingOutOfRangeIsRefusedNotCut) {
    project.Run("UPDATE \"Resource properties\" SET TrigCycles = 1, CyTiming = 70000, NbStErrors = 70000");
    ASSERT_TRUE(Open());
    int16_t errors = 0, cyclic = 0, cycle = -1, gain = 0, offset = 0, reserved = 9;
    int32_t memory = 0;
    EXPECT_EQ(ddi.GetResourceSettings(errors, cyclic, cycle, gain, offset, reserved, 1, memory), 2);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(cycle, 0);
}
