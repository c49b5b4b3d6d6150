// The requests on one POU of the template project: the check of a POU given
// by its path, the compilation of a POU of a resource given by number, the
// FBD execution order of a diagram, and the exports after a build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/controller/tests/Tov_BuildTestSupport.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"
#include "toolchain/diagram/tests/DiagramText.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace build_pou_test {

namespace fs = std::filesystem;

constexpr int32_t kProgram = 1, kSt = 2, kGlobal = 1, kDint = 3;

class BuildPouTest : public DDI_Fixture {
protected:
    BuildPouTest() {
        Tov_SetMessageFilePath(kMessageFile);
        // The build reads its messages from the installation's language folder.
        EXPECT_TRUE(Open());
        const fs::path language = fs::path(ddi.GetProgramFolder()) / "Lang" / "English";
        ddi.Disconnect();
        fs::create_directories(language);
        fs::copy_file(kMessageFile, language / "PyxTov.err", fs::copy_options::overwrite_existing);
        fs::create_directories(resource);
        project.AddVariable("Level", 1, kGlobal, kDint);
        Pou("Watch", 1, "PROGRAM Watch\nLevel := Level + 1;\nEND_PROGRAM\n");
    }
    ~BuildPouTest() override { Tov_ClearResourceQueue(); }

    void Pou(const std::string& name, int32_t order, const std::string& source) {
        project.AddPou(1, name, kProgram, kSt, order);
        std::ofstream(resource / (plat::text::ToUpperAscii(name) + ".stf"), std::ios::binary)
            << source;
    }
    std::string PouPath(const std::string& name) const { return (resource / name).string(); }
    // Lines of the compiler (not of the build's own messages).
    size_t CompilerLines() const {
        return static_cast<size_t>(std::count_if(
            owner.lines.begin(), owner.lines.end(),
            [](const Tov_OutputLine& l) { return l.module != 3 && l.kind != TOV_LINE_TEXT; }));
    }

    fs::path resource = fs::path(project_) / "Config1" / "Resource1";
    tov_build_test::CollectingOwner owner;
};

TEST_F(BuildPouTest, CheckingAPouCompilesItEachTime) {
    for (int pass = 0; pass < 2; ++pass) {
        fs::remove(resource / "WATCH.rws");
        EXPECT_EQ(Tov_CheckPOU(&owner, PouPath("Watch").c_str()), 0u) << pass;
        EXPECT_TRUE(fs::exists(resource / "WATCH.rws")) << pass;
    }
    EXPECT_TRUE(owner.Has("Compiling the POUs for SIMULATOR"));
    EXPECT_TRUE(owner.Has("WATCH:0 error(s), 0 warning(s)"));
    EXPECT_TRUE(fs::exists(resource / "Resource1.err"));
    EXPECT_TRUE(fs::exists(resource / "Compile_WATCH.ics"));
}

TEST_F(BuildPouTest, APouWithAnErrorGivesItsCountAndLines) {
    Pou("Bad", 2, "PROGRAM Bad\nLevel := Nothing + 1;\nEND_PROGRAM\n");
    const uint32_t counts = Tov_CheckPOU(&owner, PouPath("Bad").c_str());
    const int32_t errors = Tov_PackedErrors(counts);
    EXPECT_GE(errors, 1);
    EXPECT_GE(CompilerLines(), static_cast<size_t>(errors));
    EXPECT_TRUE(owner.Has("BAD:" + std::to_string(errors) + " error(s)"));
    // The state files of a POU with errors are gone.
    EXPECT_FALSE(fs::exists(resource / "Compile_BAD.ics"));
}

TEST_F(BuildPouTest, ThePouOfAResourceGivenByNumberIsCompiled) {
    EXPECT_EQ(Tov_BuildPOUResNb(&owner, project_.c_str(), 1, "Watch"), 0u);
    EXPECT_TRUE(fs::exists(resource / "WATCH.rws"));
    EXPECT_EQ(Tov_PackedErrors(Tov_BuildPOUResNb(&owner, project_.c_str(), 7, "Watch")), 1);
    EXPECT_TRUE(owner.Has("The project has no resource numbered 7"));
}

TEST_F(BuildPouTest, AnUnknownPouOrProjectIsOneClearError) {
    EXPECT_EQ(Tov_PackedErrors(Tov_CheckPOU(&owner, PouPath("Nope").c_str())), 1);
    EXPECT_TRUE(owner.Has("The POU NOPE is not in the project"));
    const std::string missing = project_ + "/../Missing/Config1/Resource1/Watch";
    EXPECT_EQ(Tov_PackedErrors(Tov_CheckPOU(&owner, missing.c_str())), 1);
    EXPECT_EQ(owner.Count(4), 1u);
    EXPECT_EQ(
        Tov_PackedErrors(Tov_BuildPOUResNb(&owner, (project_ + "/../Missing").c_str(), 1, "Watch")),
        1);
    EXPECT_EQ(owner.Count(4), 2u);
}

TEST_F(BuildPouTest, TheFbdOrderComesBackInExecutionOrderWithinTheCallersArrays) {
    using namespace diagram_text;
    const std::string diagram = Diagram(
        6,
        El("VAR", 1, 0, 0, 0, 1, "Level") + El("VAR", 2, 0, 24, 0, 1, "Level") +
            El("BOX", 3, 48, 0, 2, 1, "+") + El("CST", 4, 48, 48, 0, 1, "2") +
            El("BOX", 5, 96, 0, 2, 1, "*") + El("VAR", 6, 144, 0, 1, 1, "Level"),
        Arc(1, 0, 3, 0) + Arc(2, 0, 3, 1) + Arc(3, 0, 5, 0) + Arc(4, 0, 5, 1) + Arc(5, 0, 6, 0));
    int32_t order[8], other[8], others = -1;
    std::fill(std::begin(order), std::end(order), -1);
    EXPECT_EQ(
        Tov_CmpFbdComputeOrder(diagram.c_str(), PouPath("Watch").c_str(), order, other, 6, &others),
        3);
    EXPECT_EQ(std::vector<int32_t>(order, order + 4), (std::vector<int32_t>{3, 5, 6, -1}));
    EXPECT_EQ(others, 0);
    // Arrays smaller than the diagram get what fits.
    std::fill(std::begin(order), std::end(order), -1);
    EXPECT_EQ(
        Tov_CmpFbdComputeOrder(diagram.c_str(), PouPath("Watch").c_str(), order, other, 2, &others),
        2);
    EXPECT_EQ(std::vector<int32_t>(order, order + 3), (std::vector<int32_t>{3, 5, -1}));
    // No order without the POU.
    EXPECT_EQ(
        Tov_CmpFbdComputeOrder(diagram.c_str(), PouPath("Nope").c_str(), order, other, 6, &others),
        0);
}

// Without the import and export library the exports of a build without
// errors are said not to be available; the queue is emptied all the same.
TEST_F(BuildPouTest, ExportsQueuedForAfterTheBuildSayExportingIsNotAvailable) {
    const std::string library = Tov_SetExportLibrary("/nonexistent/libJal.so");
    Tov_CBuild build(&owner);
    build.m_pError = tov_build_test::Reporter().release();
    {
        Tov_CVmo3Lock relay;
        g_pCurrentBuild = &build;
    }
    for (int32_t errors : {1, 0}) {
        auto entry = std::make_unique<Tov_CQueuedResource>();
        entry->m_strResourceName = "RES";
        entry->m_bExportAfterBuild = 1;
        entry->m_ExportItems = {4};
        Tov_GetResourceQueue().push_back(std::move(entry));
        Tov_RunPostBuildExports(errors);
        EXPECT_TRUE(Tov_GetResourceQueue().empty());
        EXPECT_EQ(owner.Has("Exporting is not available: the import and export library Jal"),
                  errors == 0);
    }
    // Nothing queued for export: nothing to say.
    owner.lines.clear();
    Tov_GetResourceQueue().push_back(std::make_unique<Tov_CQueuedResource>());
    Tov_RunPostBuildExports(0);
    EXPECT_TRUE(owner.lines.empty());
    Tov_SetExportLibrary(library);
}

// A library without the entry point an export needs, and an export the
// library answers with a failure: each export says so, naming what it was.
TEST_F(BuildPouTest, ExportsThatCannotRunOrFailAreSaid) {
    Tov_CBuild build(&owner);
    build.m_pError = tov_build_test::Reporter().release();
    {
        Tov_CVmo3Lock relay;
        g_pCurrentBuild = &build;
    }
    struct Case {
        const char* library;
        int32_t kind;
        std::vector<std::string> said;
    };
    const std::string file = plat::paths::Join("/p/C1/RES", "RUV.Pxf");
    const Case cases[] = {
        {TOV_TEST_NO_ENTRY_MODULE, 2,
         {"Exporting is not available: the import and export library Jal has no entry point Jal_ExportResource"}},
        {TOV_TEST_NO_ENTRY_MODULE, 1,
         {"Exporting is not available: the import and export library Jal has no entry point Jal_ExportConfig"}},
        {TOV_TEST_NO_ENTRY_MODULE, 0,
         {"Exporting is not available: the import and export library Jal has no entry point Jal_ExportProject"}},
        // Two items: two exports, two failures.
        {"Jal", 2, {"The export of C1.RES to " + file + " did not succeed", "The export of C1.RES to " + file}},
        {"Jal", 1, {"The export of C1 to " + file + " did not succeed"}},
        {"Jal", 0, {"The export of Project to " + file + " did not succeed"}},
    };
    const std::string library = Tov_SetExportLibrary("Jal");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.library) + " " + std::to_string(c.kind));
        Tov_SetExportLibrary(c.library);
        owner.lines.clear();
        auto entry = std::make_unique<Tov_CQueuedResource>();
        entry->m_strConfigName = "C1";
        entry->m_strResourceName = "RES";
        entry->m_strResourcePath = "/p/C1/RES";
        entry->m_nExportKind = c.kind;
        entry->m_bExportAfterBuild = 1;
        entry->m_ExportItems = c.said.size() == 2 ? std::vector<int32_t>{4, 5} : std::vector<int32_t>{4};
        Tov_GetResourceQueue().push_back(std::move(entry));
        Tov_RunPostBuildExports(0);
        EXPECT_TRUE(Tov_GetResourceQueue().empty());
        EXPECT_FALSE(owner.Has("cannot be loaded"));
        for (const std::string& line : c.said) EXPECT_TRUE(owner.Has(line)) << line;
        EXPECT_EQ(c.said.size(), static_cast<size_t>(std::count_if(owner.lines.begin(), owner.lines.end(), [](const auto& l) {
                                     return l.text.find("xport") != std::string::npos;
                                 })));
    }
    Tov_SetExportLibrary(library);
}

}  // namespace build_pou_test
