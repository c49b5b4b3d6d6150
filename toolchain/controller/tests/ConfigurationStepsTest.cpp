// The configuration steps of a resource's code kind: the data files with
// the code kind's data extension, the global variable file, "MdfConf.txt",
// the failures that stop the resource, the link once per output-file
// record, and the resource's freshness against its libraries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "toolchain/config/DDC_ConversionFunctions.h"
#include "toolchain/config/DIO_IoCompiler.h"
#include "toolchain/config/Dbi_BindingCompiler.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_CodeKinds.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "toolchain/linker/Dri_Crwof.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "shared/compilestate/CompileState.h"

namespace configuration_steps_test {

namespace fs = std::filesystem;

// Test double for the build's owner: it keeps the text of each output line in arrival order. Tests
// search it by fragment through Has, so they can pin a file name without fixing the whole line.
// The end of a build is ignored because these tests call single steps directly and read the error
// count from the build object.
class Lines : public Tov_IBuildObserver {
public:
    void OnOutputLine(const Tov_OutputLine& line) override { texts.push_back(line.text); }
    void OnBuildEnd(uint32_t, uint32_t) override {}
    bool Has(const std::string& part) const {
        for (const std::string& text : texts)
            if (text.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> texts;
};

// A build whose resource builder only records what it is given.
class StepBuild : public Tov_CBuild {
public:
    using Tov_CBuild::Tov_CBuild;
    // Stands in for the link so that no image is needed. Each call adds one string made of the
    // extension, the suffix and the file name of the first POU, as in "xtc .rtc MAIN.rtc". With no
    // POUs the last part is empty but its separator stays, which gives "xws .rws " with a trailing
    // space.
    int32_t _RunResourceBuilder(const Drb_BuildRequest& request, const Drb_CBuildSwitches&,
                                int32_t& errors, int32_t& warnings) override {
        links.push_back(request.extension + " " + request.suffix + " " +
                        (request.pous.empty()
                             ? std::string()
                             : fs::path(request.pous[0].m_strPath).filename().string()));
        errors = builderErrors;
        warnings = 0;
        return builderErrors ? 1 : 0;
    }
    std::vector<std::string> links;
    // Errors that each recorded link reports. A test sets it before _LinkResource; any value but 0
    // also makes the builder return 1.
    int32_t builderErrors = 0;
};

TEST(CodeKindsTest, EachKindKnowsItsExtensionsAndModuleHeader) {
    struct Case {
        const char* data;
        const char* object;
        const char* header;
        bool simulator;
    } cases[] = {{".rws", ".xws", "Header.rws", true},
                 {".rtc", ".xtc", "Header.rtc", false},
                 {".rcc", ".xcc", "Header.rcc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const Tov_CCodeKind* kind = Tov_FindCodeKind(c.data);
        // Must be an ASSERT, because the next lines dereference the pointer.
        ASSERT_NE(kind, nullptr);
        EXPECT_STREQ(kind->objectExtension, c.object);
        EXPECT_EQ(kind->simulator, c.simulator);
        // The header is looked up by the object extension but carries the data extension: ".xws"
        // gives "Header.rws".
        EXPECT_EQ(Tov_ModuleHeaderFile(kind->objectExtension), c.header);
    }
    // Only data extensions are keys of the lookup, so an object extension finds nothing.
    EXPECT_EQ(Tov_FindCodeKind(".xws"), nullptr);
    EXPECT_EQ(Tov_FindCodeKind(".rcc")->generatorOption, 5);
}

// Resource1 of the template project on the simulator, with empty binding,
// I/O and conversion function compilers.
class ConfigurationStepsTest : public ruk_test::ServerProjectTest {
protected:
    void SetUp() override {
        int32_t hasLibraries = 0, status = 0;
        ASSERT_EQ(build.m_Db.OpenProject(project_, &build.OutputSink(), hasLibraries, status), 1);
        folder = fs::path(project_) / "Config1" / "Resource1";
        fs::create_directories(folder);
        build.m_strResourcePath = folder.string();
        build.m_strConfigName = "Config1";
        build.m_strResourceName = "Resource1";
        build.m_nResourceRef = 1;
        build.m_CompileState.SetProjectPath(project_);
        build.m_pError = Tov_CBuild::_NewErrorReporter().release();
        build.m_pError->SetErrorFilePath(kMessageFile);
        code.m_strName = DDI_SIMULATOR_TARGET;
        code.m_lRefTarget = 1;
        code.AddCodeKind(".rws", ".xws", DDI_CODE_TIC);
        // The build points at the fixture's own entry, so a test changes the target by editing
        // `code`, with no need to set this pointer again.
        build.m_pCurrentCode = &code;
        build.m_bSimulator = 1;
        build.m_pBindingCompiler = std::make_unique<dbiCBindingCompiler>();
        build.m_pIoCompiler = std::make_unique<dioCIOCompiler>();
        build.m_pIoCompiler->SetTargetParameters(dioCTargetParameters{});
        build.m_pIoCompiler->SetMemoryModel(*build.m_pMemoryModel);
        build.m_pCnvFctCompiler = std::make_unique<DCV_CFctCnvCompiler>();
        build.m_pCnvFctCompiler->SetMemoryModel(build.m_pMemoryModel.get());
    }
    // Gives the owner full access again, since a test may have left the folder without write
    // permission and its contents could then not be removed. The error_code form keeps a missing
    // folder from throwing.
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    std::string File(const std::string& name) const { return (folder / name).string(); }

    // Declared before `build`, which takes its address: members are destroyed in reverse order, so
    // the observer outlives the build that reports to it.
    Lines lines;
    StepBuild build{&lines};
    DDI_CTargetEntry code;
    fs::path folder;
};

TEST_F(ConfigurationStepsTest, DataFilesAreWrittenWithTheDataExtensionAndTheResourceIsLinked) {
    build.m_bTraceFile = 1;
    build._LinkResource({});
    // Shows the first output line when the check fails; the empty test is needed because front()
    // on an empty vector is undefined.
    EXPECT_EQ(build.m_nResErrors, 0) << (lines.texts.empty() ? "" : lines.texts.front());
    for (const char* name :
         {"Hierarchy.rws", "Binding.rws", "IO.rws", "CnvFct.rws", "GlobalVariable.rws",
          "Header.rws", "ResPar.cnf", "MdfConf.txt", "MdfConf.t.txt"})
        EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
    // SetUp adds one code kind, so one link is expected.
    EXPECT_EQ(build.links, std::vector<std::string>{"xws .rws "});
    EXPECT_TRUE(lines.Has("SIMULATOR"));
}

TEST_F(ConfigurationStepsTest, GlobalVariableFileHoldsTheNameAndTheEndRecords) {
    // The step is called directly with an extension that the fixture's target does not have: the
    // argument decides the file name.
    ASSERT_EQ(build._GeneGlobalVarFile(".rtc"), 1);
    std::FILE* file = std::fopen(File("GlobalVariable.rtc").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    dri_Crwof reader(file);
    std::vector<uint16_t> tags;
    dri_Record record;
    std::string name;
    while (reader.GetRecord(record)) {
        tags.push_back(record.tag);
        if (record.tag == DRI_TAG_BEGIN) name = record.Text();
    }
    std::fclose(file);
    EXPECT_EQ(name, "Global variables");
    // Guards the `size() - 2` below, which would wrap round for a shorter list. Three records are
    // the least that can hold a begin, an end of symbols and an end.
    ASSERT_GE(tags.size(), 3u);
    EXPECT_EQ(tags.front(), DRI_TAG_BEGIN);
    EXPECT_EQ(tags[tags.size() - 2], DRI_TAG_END_SYMBOL);
    EXPECT_EQ(tags.back(), DRI_TAG_END);
}

TEST_F(ConfigurationStepsTest, ResourceIsLinkedOncePerOutputFileRecordUntilOneHasErrors) {
    code.m_strName = "TARGET";
    // Drops the ".rws" kind added by SetUp; otherwise a third link would be recorded.
    code.m_codeKinds.clear();
    code.AddCodeKind(".rtc", ".xtc", DDI_CODE_TIC);
    code.AddCodeKind(".rcc", ".xcc", DDI_CODE_C);
    DDI_CPouEntry main;
    main.m_strName = "MAIN";
    main.m_ucKind = DDI_POU_PROGRAM;
    build._LinkResource({&main});
    EXPECT_EQ(build.links, (std::vector<std::string>{"xtc .rtc MAIN.rtc", "xcc .rcc MAIN.rcc"}));

    build.links.clear();
    // The first link now reports two errors, so the ".rcc" kind is not tried. The total is
    // therefore 2 and not 4, and one link is recorded.
    build.builderErrors = 2;
    build._LinkResource({&main});
    EXPECT_EQ(build.links, std::vector<std::string>{"xtc .rtc MAIN.rtc"});
    EXPECT_EQ(build.m_nResErrors, 2);
    // What compiled stays compiled: the next build links again.
    EXPECT_EQ(build.m_bClearCompileState, 0);
}

TEST_F(ConfigurationStepsTest, UnwritableFilesStopTheResourceWithALineNamingThem) {
    // A folder in the file's place: neither file can be created.
    struct Case {
        const char* file;
        // Null where the case checks no later file.
        const char* missing;  // a later file the failure keeps from being written
    } cases[] = {{"GlobalVariable.rws", "Header.rws"}, {"MdfConf.txt", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(folder);
        // A directory under the file's name defeats opening it for writing even for the superuser,
        // so this test needs no skip, unlike those that rely on permissions.
        fs::create_directories(folder / c.file);
        // The same build and observer serve both cases, so what the first one left must be
        // cleared, or its errors and lines would satisfy the checks of the second.
        build.m_nResErrors = 0;
        build.links.clear();
        lines.texts.clear();
        build._LinkResource({});
        EXPECT_GT(build.m_nResErrors, 0);
        EXPECT_TRUE(lines.Has(c.file));
        EXPECT_TRUE(build.links.empty());
        if (c.missing) {
            EXPECT_FALSE(fs::exists(folder / c.missing));
        }
    }
}

TEST_F(ConfigurationStepsTest, DataFileInAReadOnlyFolderEndsTheResource) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    // Read and execute without write: the folder can still be listed and entered, but no file can
    // be created in it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    build._LinkResource({});
    EXPECT_GT(build.m_nResErrors, 0);
    EXPECT_TRUE(lines.Has("Hierarchy.rws"));
    EXPECT_TRUE(build.links.empty());
}

TEST_F(ConfigurationStepsTest, StaleMdfConfIsRemovedWhenItCannotBeWritten) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    {
        std::FILE* stale = std::fopen(File("MdfConf.txt").c_str(), "wb");
        ASSERT_NE(stale, nullptr);
        std::fputs("[__DEFIO_CPXDVC]\r\nNb = 0\r\n", stale);
        std::fclose(stale);
    }
    // Only the file is read-only, while its folder stays writable. Opening it for writing fails,
    // yet it can be deleted, because removal depends on the folder's permissions and not on the
    // file's.
    fs::permissions(folder / "MdfConf.txt", fs::perms::owner_read, fs::perm_options::replace);
    build._LinkResource({});
    // Exactly one error: the failed write counts once and the removal adds nothing.
    EXPECT_EQ(build.m_nResErrors, 1);
    EXPECT_FALSE(fs::exists(folder / "MdfConf.txt"));
}

// The resource's freshness against a library compiled at `libraryAge`
// seconds ago (no compiled state when negative), its TIC code compiled
// `resourceAge` seconds ago.
class LibraryStatesTest : public ConfigurationStepsTest {
protected:
    void SetUp() override {
        // The library has to be made and listed before the base SetUp, which opens the project.
        library = install_.MakeLibrary("Libs/Lib1");
        ruk_test::ServerTestInstall::ListLibrary(project_, library + "/PrjLibrary.mdb");
        ConfigurationStepsTest::SetUp();
        build.m_pCompileRequest = std::make_unique<cls_gctr0cmd>();
        auto target = std::make_shared<DDI_CTargetEntry>();
        target->m_strName = "TARGET";
        build.m_pCompileRequest->m_targetEntries.push_back(target);
        build.m_bResourceUpToDate = 1;
        saved = g_nLibraryChangeValue;
        // A process-wide value, saved above and put back in TearDown so that other tests are not
        // affected. 7 differs from the starting flag of 1, so finding 7 in m_bResourceUpToDate
        // shows that the check put this value there.
        g_nLibraryChangeValue = 7;
    }
    void TearDown() override {
        g_nLibraryChangeValue = saved;
        ConfigurationStepsTest::TearDown();
    }
    // Writes a compiled state and then moves its modification time back by `age` seconds, so a
    // larger age means an older compilation. The time must be set last, since writing the file
    // would renew it.
    void Compiled(const std::string& path, int age) {
        ASSERT_EQ(INC_WriteStateFile(path, INC_STATE_COMPILED), 1);
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age));
    }
    std::string ResourceState() const {
        return build.m_CompileState.ResourceStatePath("Config1", "Resource1", 0);
    }

    std::string library;
    int32_t saved = 0;
};

TEST_F(LibraryStatesTest, LibraryCompiledAfterTheResourceMakesItOutOfDate) {
    // The library is 100 seconds old and the resource 1000, so the library is the newer one: the
    // flag becomes 7 and the resource's state file is deleted.
    Compiled(library + "/Compile.ic", 100);
    Compiled(ResourceState(), 1000);
    build._CheckLibraryStates();
    EXPECT_EQ(build.m_bResourceUpToDate, 7);
    EXPECT_FALSE(fs::exists(ResourceState()));
}

TEST_F(LibraryStatesTest, LibraryCompiledBeforeTheResourceChangesNothing) {
    Compiled(library + "/Compile.ic", 1000);
    Compiled(ResourceState(), 100);
    build._CheckLibraryStates();
    EXPECT_EQ(build.m_bResourceUpToDate, 1);
    EXPECT_TRUE(fs::exists(ResourceState()));
}

TEST_F(LibraryStatesTest, LibraryWithoutCompiledStateIsNamedByItsFolder) {
    Compiled(ResourceState(), 100);
    // In check-only mode the flag still changes to 7, but the resource's state file stays on disk,
    // unlike in the out-of-date case above.
    build.m_bCheckOnly = 1;
    build._CheckLibraryStates();
    EXPECT_EQ(build.m_bResourceUpToDate, 7);
    EXPECT_TRUE(fs::exists(ResourceState()));
    // The leading colon pins the start of the name, so a path in front of "Lib1" would fail here
    // too.
    EXPECT_TRUE(lines.Has(":The library Lib1 is not compiled"));
    EXPECT_FALSE(lines.Has("Libs/Lib1 is not compiled"));
}

// Two main SFC programs with one child each, a function and a block.
TEST_F(ConfigurationStepsTest, HierarchyCountsThePousByKindAndListsTheSfcPrograms) {
    DDI_PouEntryList pous;
    const auto add = [&](const char* name, uint8_t kind, int32_t depth = 0) {
        auto pou = std::make_unique<DDI_CPouEntry>();
        pou->m_strName = name;
        pou->m_ucKind = kind;
        pou->m_lDepth = depth;
        pous.push_back(std::move(pou));
    };
    // The POUs are added out of order on purpose: a child comes before its main program and FB1
    // before F1, so the expected order can't come from insertion alone.
    add("CHILD1", DDI_POU_CHILD_CHART, 1);
    add("MAIN1", DDI_POU_MAIN_CHART);
    add("FB1", DDI_POU_FUNCTION_BLOCK);
    add("CHILD2", DDI_POU_CHILD_CHART, 1);
    add("MAIN2", DDI_POU_MAIN_CHART);
    add("F1", DDI_POU_FUNCTION);
    add("CYCLIC", DDI_POU_PROGRAM);
    pous.back()->m_lRefLibrary = 2;  // a library POU is not in the hierarchy
    std::vector<DDI_CPouEntry*> hierarchy;
    build._HierarchyCompilers(pous, hierarchy, {}, {});

    std::vector<std::string> order;
    for (const DDI_CPouEntry* pou : hierarchy) order.push_back(pou->m_strName);
    // Sorted by kind, with insertion order kept inside a kind: MAIN1 before MAIN2, CHILD1 before
    // CHILD2. F1 precedes FB1 although it was added later.
    EXPECT_EQ(order, (std::vector<std::string>{"MAIN1", "MAIN2", "CHILD1", "CHILD2", "F1", "FB1"}));
    // The six slots add up to 7 while the hierarchy lists six POUs, so don't read the array as a
    // plain split of that list.
    EXPECT_EQ(std::vector<int32_t>(build.m_HierarchyCounts, build.m_HierarchyCounts + 6),
              (std::vector<int32_t>{0, 0, 2, 2, 2, 1}));
    ASSERT_EQ(build.m_pSfcProgramList->size(), 4u);
    std::vector<std::string> sfc;
    for (const dhyCPou& p : *build.m_pSfcProgramList)
        sfc.push_back(p.m_strName + ":" + std::to_string(p.m_sLevel));
    // The level follows the depth given to `add`: 0 for the main programs, 1 for their children.
    EXPECT_EQ(sfc, (std::vector<std::string>{"MAIN1:0", "MAIN2:0", "CHILD1:1", "CHILD2:1"}));
}

TEST_F(ConfigurationStepsTest, AGlobalVariableFileThatCannotBeCreatedIsTraced) {
    // The parent folder does not exist, so the file can't be created, whoever runs the test.
    build.m_strResourcePath = (folder / "missing").string();
    image_test::TraceCapture trace("global_variable_file_trace.txt");
    EXPECT_EQ(build._GeneGlobalVarFile(".rtc"), 0);
    // Compared as a whole, so the spelling and the line ending must match the traced text exactly.
    EXPECT_EQ(trace.Text(), "Tov_CBuild::_GeneGlobalVarFile -> file openning error\r\n");
}

TEST_F(ConfigurationStepsTest, OnlyTheSimulatorsGlobalVariableFileIsListed) {
    build.m_bTraceFile = 1;
    ASSERT_EQ(build._GeneGlobalVarFile(".rws"), 1);
    ASSERT_EQ(build._GeneGlobalVarFile(".rtc"), 1);
    EXPECT_TRUE(fs::exists(folder / "GlobalVariable.unc"));
    // Removed so that the last check can't be met by the listing of the traced run.
    fs::remove(folder / "GlobalVariable.unc");
    build.m_bTraceFile = 0;
    ASSERT_EQ(build._GeneGlobalVarFile(".rws"), 1);
    EXPECT_FALSE(fs::exists(folder / "GlobalVariable.unc"));
}

// With the resource builder itself: no image is generated yet, so the link
// never passes for a success.
TEST_F(ConfigurationStepsTest, LinkWithoutAnImageGeneratorFails) {
    Tov_CBuild real(&lines);
    // Hands over the compilers that SetUp configured, leaving `build` with those of `real`. They
    // were given the memory model of `build`, which stays alive because `build` belongs to the
    // fixture and `real` is local to this test.
    std::swap(real.m_pBindingCompiler, build.m_pBindingCompiler);
    std::swap(real.m_pIoCompiler, build.m_pIoCompiler);
    std::swap(real.m_pCnvFctCompiler, build.m_pCnvFctCompiler);
    int32_t hasLibraries = 0, status = 0;
    ASSERT_EQ(real.m_Db.OpenProject(project_, &real.OutputSink(), hasLibraries, status), 1);
    real.m_strResourcePath = folder.string();
    real.m_nResourceRef = 1;
    real.m_pError = Tov_CBuild::_NewErrorReporter().release();
    real.m_pError->SetErrorFilePath(kMessageFile);
    real.m_pCurrentCode = &code;
    real.m_bSimulator = 1;
    // The observer is shared with `build`, so earlier lines are dropped before the link is judged.
    lines.texts.clear();
    real._LinkResource({});
    EXPECT_GT(real.m_nResErrors, 0);
    EXPECT_EQ(real.m_bClearCompileState, 0);
    EXPECT_TRUE(lines.Has("-0003::1 error(s), 0 warning(s)"));
}

}  // namespace configuration_steps_test
