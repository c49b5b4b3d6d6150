// The project and resource build driver: preparation with the user hooks,
// the resource queue, the fixed order of the steps of each code kind, the
// up-to-date checks and the library report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_CodeKinds.h"
#include "toolchain/controller/Tov_SharedState.h"
#include "toolchain/controller/tests/Tov_BuildTestSupport.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "platform/modules/Module.h"
#include "platform/profile/Profile.h"
#include "platform/registry/Registry.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/text/Text.h"
#include "shared/settings/OptFunctions.h"
#include <fstream>
#include <unistd.h>

namespace build_project_test {

using Log = std::vector<std::string>;

// A build whose steps of other topics and user hooks only record that they
// ran (with the resource and the code kind).
class RecordingBuild : public Tov_CBuild {
public:
    // The log is kept by reference, so it must outlive the build. Separate logs let a test compare
    // a first and a second build.
    RecordingBuild(Tov_IBuildObserver* owner, Log& log) : Tov_CBuild(owner), m_log(log) {}

    // With 0 the resource goes on to its definitions; with 1 it is refused. A refusal counts one
    // error itself, to which hookErrors is added.
    int32_t hookResult = 0;
    int32_t hookErrors = 0;

    int32_t _HookBeforeBuildResource(int32_t& warnings, int32_t& errors) override {
        m_log.push_back("before " + m_strResourceName);
        warnings = 0;
        errors = hookErrors;
        return hookResult;
    }
    // The hook runs for refused and up-to-date resources too, so an "after" entry alone does not
    // show that anything was compiled.
    int32_t _HookAfterBuildResource(int32_t&, int32_t&) override {
        m_log.push_back("after " + m_strResourceName);
        // Another program's user stops the build here.
        if (m_strResourceName == stopAfter) Tov_SetShared(TOV_STOP_REQUESTED, 1);
        return 1;
    }
    // Compared with the name as the build holds it, which is upper case: "RESOURCE1", not
    // "Resource1".
    std::string stopAfter;
    // The entry has no resource name because this step runs once for the project, before any
    // resource is prepared.
    int32_t _StepLoadProjectDefinitions() override {
        m_log.push_back("project definitions");
        return 0;
    }
    int32_t _StepLoadResourceDefinitions() override { return Record("resource definitions"); }
    // Nothing is logged here, which is why the expected step lists have no entry between the
    // resource definitions and the symbols.
    int32_t _StepFindPousToCompile(int32_t) override { return 1; }
    int32_t _StepPrepareSymbols() override { return Record("symbols"); }
    // Record returns 0, so this step returns 1, unlike the other recorded steps.
    int32_t _StepBindings() override { return Record("bindings") + 1; }
    void _StepIoDevices() override { Record("io"); }
    int32_t _StepCompilePOUs() override { return Record("pous"); }
    int32_t _StepHierarchy() override { return Record("hierarchy"); }
    // The link leaves the data files of the code kind, as the configuration
    // step writes them before the link.
    int32_t _StepLink(int32_t& item) override {
        item = -1;
        // Only the extension of the first code kind is used. Each file is opened and closed at
        // once, which leaves it empty: its presence matters here, not its content.
        if (m_pCurrentCode && !m_pCurrentCode->m_codeKinds.empty()) {
            const std::string& extension = m_pCurrentCode->m_codeKinds.front().m_strObjectExtension;
            for (const char* name : TOV_RESOURCE_DATA_FILES)
                std::ofstream(m_strResourcePath + "/" + name + extension);
        }
        return Record("link");
    }
    int32_t _StepNetworkConfiguration() override {
        m_log.push_back("network");
        return 1;
    }

private:
    // Builds entries such as "link RESOURCE1 SIMULATOR" from the step, the resource and the
    // current code kind. Before a code kind is chosen the last part is left out, as in "resource
    // definitions RESOURCE1". The 0 lets most overrides return the call directly.
    int32_t Record(const std::string& step) {
        m_log.push_back(step + " " + m_strResourceName +
                        (m_pCurrentCode ? " " + m_pCurrentCode->m_strName : ""));
        return 0;
    }
    Log& m_log;
};

// Gives each test a project with two resources, Resource1 and Resource2, in the configuration
// Config1, with a folder for each. The base class supplies the project, its database interface and
// the test environment; the helpers here add POUs, a stub make tool and a full build run.
class ProjectBuildTest : public DDI_Fixture {
protected:
    ProjectBuildTest() {
        Tov_SetMessageFilePath(kMessageFile);
        EXPECT_TRUE(Open());
        // Only the reference number is kept, since the row belongs to the open project, which is
        // closed on the next line. The second resource is added while the project is closed, and
        // MakeFolders opens it again to see both.
        configuration =
            ddi.GetConfigurationList().GetAt<Ruk_CTConfiguration>(0)->m_RefConfiguration;
        ddi.Disconnect();
        project.AddResource(configuration, "Resource2", 2);
        MakeFolders();
    }
    // The resource queue is global and outlives a build object, so entries left by one test would
    // otherwise be found by the next.
    ~ProjectBuildTest() override { Tov_ClearResourceQueue(); }

    // The folder of every resource of the project.
    void MakeFolders() {
        EXPECT_TRUE(Open());
        // Each resource row holds only the reference of its configuration, so the name for the
        // folder is looked up: the result is project/Config1/Resource1.
        for (const auto* row : ddi.GetResourceList().OfType<Ruk_CTResource>())
            std::filesystem::create_directories(
                ResourcePath(ddi.FindConfiguration(row->m_RefConfiguration)->m_Name, row->m_Name));
        ddi.Disconnect();
    }
    std::string ResourcePath(const std::string& config, const std::string& resource) const {
        return project_ + "/" + config + "/" + resource;
    }

    // A whole project build as the worker runs it; the preparation's result.
    int32_t BuildWholeProject(Log& log, tov_build_test::CollectingOwner& owner) {
        // Each call makes a new build object, so a second call can know of the first only through
        // what is stored in the project and its folders.
        RecordingBuild build(&owner, log);
        // BuildProject only prepares: it checks the resources and fills the queue that
        // _BuildProjectResources works through below, so the order of the two calls is fixed. It
        // returns 1 when something is to be built and 0 when both resources are up to date.
        const int32_t result = build.BuildProject(&owner, project_, 0, 0, 0);
        // Both resources are queued even when nothing is due, because their closing hooks still
        // have to run.
        EXPECT_EQ(Tov_GetResourceQueue().size(), 2u);
        build._BuildProjectResources(0);
        EXPECT_EQ(build.m_cState, TOV_BUILD_FINISHED);
        EXPECT_EQ(build.m_nPrjErrors, 0);
        Tov_ClearResourceQueue();
        return result;
    }

    // Makes the configuration generation-3 and gives it a stub make tool
    // in short folders, as the tool's length limits want them; the folder
    // above them (arguments of each run appended to "args.txt").
    std::string Generation3Tool() {
        // The statement has no WHERE clause, so it changes each configuration of the project, and
        // with it both resources.
        project.Run("UPDATE Configurations SET IsVelmora3 = 1");
        // Short folders for the tool, as its length limits want them.
        const std::string top = "/tmp/vb" + std::to_string(::getpid());
        // The process number keeps test programs that run at the same time apart. Tests in one
        // process share the folder, so it is emptied here; the stub appends to args.txt, and lines
        // of an earlier test would break the exact comparisons.
        std::filesystem::remove_all(top);
        std::filesystem::create_directories(top + "/bin/Vmo3");
        std::filesystem::create_directories(top + "/tmp");
        env_.Set("XDG_RUNTIME_DIR", top);
        std::string ini;
        // An ini file that can already be found is reused. Otherwise the registry is first given a
        // folder for it and a file with the bare section is written, so that the two entries below
        // have a place to go.
        if (!OPT_GetIniFilePath(ini)) {
            plat::registry::WriteString(plat::registry::Hive::LocalMachine, OPT_REG_EDITION_KEY, "VelmoraAppDta",
                                        env_.Path("AppData/Edition"));
            ini = env_.WriteFile("AppData/Edition/Bin/Tamberl.ini", "[KV377]\r\n");
        }
        plat::profile::WriteString(ini, "KV377", "PyxBin", top + "/bin");
        plat::profile::WriteString(ini, "KV377", "PyxTmp", top + "/tmp");
        const std::string tool = top + "/bin/Vmo3/VIRNOQ5T";
        // Each run appends its arguments, joined by spaces, as one line of args.txt. It then
        // writes two records, a number, a tab and a text, to file descriptor 3, where the build
        // reads them. The tests find the second as "9::0000-0018::Make ended", which shows that
        // the tool's output reached the owner.
        std::ofstream(tool) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> " << top
                            << "/args.txt\nprintf '0\\t@RESOURCE1\\n' >&3\nprintf '9\\tMake ended\\n' >&3\n";
        // A file written by a stream has no execute permission, and the build has to start this
        // one as a program.
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        return top;
    }
    // An ST program of a resource of "Config1" with its source.
    void AddStProgram(const std::string& resourceName, const std::string& name, const std::string& body) {
        AddStPou(resourceName, name, kProgram, body);
    }
    // An ST POU of a resource of "Config1", of the kind `type`, with its source.
    enum PouType : int32_t { kProgram = 1, kFunction = 2, kFunctionBlock = 3 };
    // Returns void because ASSERT_TRUE leaves the function with a plain return. The reference of
    // the new POU is therefore handed over in lastPou.
    void AddStPou(const std::string& resourceName, const std::string& name, PouType type, const std::string& body) {
        ASSERT_TRUE(Open());
        // The lookup gets its own copy, so the name used for the source path below stays as it was
        // passed.
        std::string lookup = resourceName;
        const int32_t resource = ddi.FindResourceRefByName(lookup, configuration);
        // The project is closed before the POU is added, as in the constructor; the next build
        // opens it and sees the new row.
        ddi.Disconnect();
        lastPou = project.AddPou(resource, name, type, 2, 1);
        const char* word = type == kProgram ? "PROGRAM" : type == kFunction ? "FUNCTION" : "FUNCTION_BLOCK";
        // The source goes into the resource's folder under the POU's name. For the program Main
        // with the body "X := 1;" it holds PROGRAM Main, the #info= ST line, the body, #end_info
        // and END_PROGRAM.
        std::ofstream(ResourcePath("Config1", resourceName) + "/" + name + ".stf")
            << word << " " << name << "\n#info= ST\n" << body << "\n#end_info\nEND_" << word << "\n";
    }

    // Reference of the project's first configuration, in which the helpers look up resources by
    // name.
    int32_t configuration = 0;
    // The POU that AddStPou added last.
    int32_t lastPou = 0;
    tov_build_test::CollectingOwner owner;
    Log log;
};

TEST_F(ProjectBuildTest, ProjectBuildWalksEachResourceInTheStepOrder) {
    EXPECT_EQ(BuildWholeProject(log, owner), 1);
    // The list shows the two phases. First both resources are prepared, each with its hook and
    // definitions; only then does the first one run its steps, so a problem in the second is found
    // before anything is compiled. The network step comes once, after the last resource.
    const Log expected = {
        "project definitions",
        "before RESOURCE1",
        "resource definitions RESOURCE1",
        "before RESOURCE2",
        "resource definitions RESOURCE2",
        "symbols RESOURCE1 SIMULATOR",
        "bindings RESOURCE1 SIMULATOR",
        "io RESOURCE1 SIMULATOR",
        "pous RESOURCE1 SIMULATOR",
        "hierarchy RESOURCE1 SIMULATOR",
        "link RESOURCE1 SIMULATOR",
        "after RESOURCE1",
        "symbols RESOURCE2 SIMULATOR",
        "bindings RESOURCE2 SIMULATOR",
        "io RESOURCE2 SIMULATOR",
        "pous RESOURCE2 SIMULATOR",
        "hierarchy RESOURCE2 SIMULATOR",
        "link RESOURCE2 SIMULATOR",
        "after RESOURCE2",
        "network",
    };
    EXPECT_EQ(log, expected);
    // A summary line for each resource, then the project's.
    ASSERT_FALSE(owner.lines.empty());
    EXPECT_EQ(owner.lines.back().kind, TOV_KIND_SUMMARY);
    EXPECT_NE(owner.lines.back().text.find("P1:"), std::string::npos);
    // Two resources and the project itself make three summary lines.
    EXPECT_EQ(owner.Count(2), 3u);
    EXPECT_TRUE(std::filesystem::exists(ResourcePath("Config1", "Resource1") + "/Resource1.err"));
}

// A project build stopped after its first resource says so, and its summary
// and result count the stop: it never reads as "0 error(s)".
TEST_F(ProjectBuildTest, AStoppedProjectBuildSaysSoAndCountsTheStop) {
    RecordingBuild build(&owner, log);
    // The stop request is raised in the closing hook of the first resource, so that resource is
    // complete and the second has been prepared but not run.
    build.stopAfter = "RESOURCE1";
    build.BuildProject(&owner, project_, 0, 0, 0);
    build._BuildProjectResources(0);
    Tov_ClearResourceQueue();
    EXPECT_EQ(std::count(log.begin(), log.end(), "network"), 0);
    // The opening hook of the second resource already ran during the preparation, so only its
    // closing hook can show that it was left out.
    EXPECT_EQ(std::count(log.begin(), log.end(), "after RESOURCE2"), 0);
    EXPECT_NE(build.m_cState, TOV_BUILD_FINISHED);
    EXPECT_TRUE(build.WasStopped());
    // No step reported an error, so this one is the stop itself. The project summary below shows
    // the same number.
    EXPECT_EQ(build.GetErrorCount(), 1);
    ASSERT_GE(owner.lines.size(), 2u);
    // The stop message comes just before the summary, hence the last line but one. The size check
    // above keeps the unsigned subtraction from wrapping round.
    const auto& stopped = owner.lines[owner.lines.size() - 2];
    EXPECT_EQ(stopped.text, "    Build stopped by the user. ");
    EXPECT_EQ(owner.lines.back().kind, TOV_KIND_SUMMARY);
    EXPECT_NE(owner.lines.back().text.find("P1:1 error(s), 0 warning(s)"), std::string::npos)
        << owner.lines.back().text;
    // The request lives in shared state and not in the build, so it is taken back for whatever
    // build comes next.
    Tov_SetShared(TOV_STOP_REQUESTED, 0);
}

TEST_F(ProjectBuildTest, SecondBuildCompilesNothing) {
    // This build leaves the data files written by the link step, so the next one finds its results
    // in place.
    BuildWholeProject(log, owner);
    Log second;
    tov_build_test::CollectingOwner secondOwner;
    EXPECT_EQ(BuildWholeProject(second, secondOwner), 0);
    // Only the hooks and the project's own steps run.
    EXPECT_EQ(second, (Log{"project definitions", "before RESOURCE1", "before RESOURCE2",
                           "after RESOURCE1", "after RESOURCE2", "network"}));
    // Message 6 reports a resource that is up to date, here once for each of the two.
    EXPECT_EQ(secondOwner.Count(6), 2u);

    // The up-to-date check runs no hook and queues nothing.
    Log check;
    RecordingBuild build(&owner, check);
    // The 1 in the fourth place asks for a check only. The project definitions are still loaded,
    // as the check needs them, but neither resource reaches its hooks.
    EXPECT_EQ(build.BuildProject(&owner, project_, 0, 1, 0), 0);
    EXPECT_TRUE(Tov_GetResourceQueue().empty());
    EXPECT_EQ(check, Log{"project definitions"});
}

TEST_F(ProjectBuildTest, ResourceBuildRefusedByTheHookCountsItsErrors) {
    RecordingBuild build(&owner, log);
    build.hookResult = 1;
    build.hookErrors = 3;
    std::string path = ResourcePath("Config1", "Resource1");
    build._PrepareResource(&owner, path, 0, 0, 0, 0, 0);
    // Three errors reported by the hook and one for the refusal make four.
    EXPECT_EQ(build.m_nResErrors, 4);
    EXPECT_EQ(build.m_cState, TOV_BUILD_FINISHED);
    EXPECT_EQ(owner.Count(32), 1u);
    // The resource definitions are missing from the log: a refusal ends the resource before they
    // are loaded, yet the closing hook still runs.
    EXPECT_EQ(log, (Log{"before RESOURCE1", "after RESOURCE1"}));
}

TEST_F(ProjectBuildTest, RefusedResourcesOfAProjectEndItsPreparation) {
    RecordingBuild build(&owner, log);
    build.hookResult = 1;
    // The result is 1 although no resource is left to build, so a caller has to look at the state,
    // which is already finished, to know that no run follows.
    EXPECT_EQ(build.BuildProject(&owner, project_, 0, 0, 0), 1);
    EXPECT_EQ(build.m_cState, TOV_BUILD_FINISHED);
    EXPECT_EQ(log, (Log{"project definitions", "before RESOURCE1", "after RESOURCE1",
                        "before RESOURCE2", "after RESOURCE2"}));
    EXPECT_EQ(owner.Count(32), 2u);
    // This has to be an ASSERT, since the next line reads the first entry and must not do so on an
    // empty queue.
    ASSERT_EQ(Tov_GetResourceQueue().size(), 2u);
    // Each queue entry keeps the error count of its own resource. The hook reports none here, so
    // the 1 is the refusal alone.
    EXPECT_EQ(Tov_GetResourceQueue()[0]->m_nResErrors, 1);
}

TEST_F(ProjectBuildTest, ResourceBuildRunsItsCodeKinds) {
    RecordingBuild build(&owner, log);
    std::string path = ResourcePath("Config1", "Resource1");
    // A return of 1 and the pending state belong together: the request is accepted, but nothing is
    // compiled until _BuildResource is called.
    EXPECT_EQ(build._PrepareResource(&owner, path, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(build.m_bResourceBuild, 1);
    EXPECT_EQ(build.m_cState, TOV_BUILD_PENDING);
    build._BuildResource(0);
    EXPECT_EQ(build.m_cState, TOV_BUILD_FINISHED);
    EXPECT_EQ(log.back(), "after RESOURCE1");
    EXPECT_NE(std::find(log.begin(), log.end(), "link RESOURCE1 SIMULATOR"), log.end());

    // Up to date now: the preparation ends the request with message 6.
    Log again;
    tov_build_test::CollectingOwner secondOwner;
    RecordingBuild second(&secondOwner, again);
    // With 0 the preparation has finished the request itself, closing hook included, so there is
    // no call of _BuildResource to follow.
    EXPECT_EQ(second._PrepareResource(&secondOwner, path, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(second.m_cState, TOV_BUILD_FINISHED);
    EXPECT_EQ(secondOwner.Count(6), 1u);
    EXPECT_EQ(again, (Log{"before RESOURCE1", "after RESOURCE1"}));
}

TEST_F(ProjectBuildTest, UpperCasedResourcePathFindsItsFolders) {
    RecordingBuild build(&owner, log);
    // The whole path is changed, the project's folder included. On a file system that tells case
    // apart this names no existing folder, so the preparation has to find the real one.
    std::string path = plat::text::ToUpperAscii(ResourcePath("Config1", "Resource1"));
    EXPECT_EQ(build._PrepareResource(&owner, path, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(build.m_nResErrors, 0);
    // The stored path has the spelling on disk again. The error file below is also looked for
    // there, so it was not written under the upper-case name.
    EXPECT_EQ(build.m_strResourcePath, ResourcePath("Config1", "Resource1"));
    EXPECT_TRUE(std::filesystem::exists(ResourcePath("Config1", "Resource1") + "/Resource1.err"));
}

// A resource of a generation-3 configuration is written for the make tool
// (a stub here) and made by it; the tool's registry value goes afterwards.
TEST_F(ProjectBuildTest, AGenerationThreeLibraryIsWrittenToTheLibraryAndMadeAsFunctionsThenBlocks) {
    const std::string top = Generation3Tool();
    AddStPou("Resource1", "Tally", kFunctionBlock, "N := 1;");
    // The parameter is what the interface file is checked for: it appears there as the line
    // "#A<Step", with its name in the case given here.
    project.AddParameter(lastPou, "Step", 3, 1, 1);
    RecordingBuild build(&owner, log);
    std::string path = ResourcePath("Config1", "Resource1");
    build._PrepareResource(&owner, path, 0, 0, 0, 0, 0);
    // Set after the preparation and before the run, so the resource is checked as an ordinary one
    // and only the writing and making follow the library's way.
    build.m_bLibraryProject = 1;
    build._BuildResource(0);
    // The messages are collected so that a failed count shows what the build reported.
    std::string lines;
    for (const Tov_OutputLine& line : owner.lines) lines += line.text + "\n";
    EXPECT_EQ(build.m_nResErrors, 0) << lines;
    // The stub ran twice, once for the functions and once for the blocks, in that order. Both runs
    // happen although the project has no function, only the block Tally.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(top + "/args.txt"), "-p=@LIBF -e=3\n-p=@LIBB -e=3\n");
    // The block is converted into the library's block folder, not into the
    // resource's application.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(project_ + "/VMO3/Lib/FBL/TALLY.LSF"),
              "#combinatory\r\nN := 1;\r\n#endinfo\r\n");
    EXPECT_TRUE(std::filesystem::exists(project_ + "/VMO3/Lib/NOMIFB.LBR"));
    // Its interface file is named in the same one case as its source.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(project_ + "/VMO3/Lib/FBL/TALLY.IOP"), "@ST\r\n#A<Step\r\n");
    EXPECT_FALSE(std::filesystem::exists(project_ + "/VMO3/Lib/FBL/Tally.IOP"));
    // The library's way writes no application files for the resource, neither the converted source
    // nor the program list.
    EXPECT_FALSE(std::filesystem::exists(project_ + "/VMO3/Apl/RESOURCE1/TALLY.LSF"));
    EXPECT_FALSE(std::filesystem::exists(project_ + "/VMO3/Apl/RESOURCE1/APPLI.HIE"));
}

// A program's instance of a block of an attached library is declared in
// the program's block dictionary under the library block's name.
TEST_F(ProjectBuildTest, AGenerationThreeInstanceOfAnAttachedLibrarysBlockIsInItsDictionary) {
    const std::string top = Generation3Tool();
    // The returned reference ties the variable R1 to this library further down. Without it the
    // block's own reference would be looked for among the project's POUs.
    const int32_t library = AddLibrary("Libs/L1");
    const int32_t ramp = Library(0).AddPou(1, "Ramp", kFunctionBlock, 2, 1);
    const std::string librarySources = libraryPaths.at(0) + "/Config1/Resource1";
    std::filesystem::create_directories(librarySources);
    // The source is written by hand because AddStPou writes into the project's folders, while this
    // block belongs to the library's.
    std::ofstream(librarySources + "/Ramp.stf") << "FUNCTION_BLOCK Ramp\n#info= ST\nN := 1;\n#end_info\nEND_FUNCTION_BLOCK\n";
    AddStProgram("Resource1", "Main", "R1();");
    constexpr int32_t kLocalScope = 2, kInternal = 3, kInstance = 2;
    // Declares R1 as a local variable of the program Main, which is the POU added last, with the
    // library's block Ramp as its type.
    project.AddVariable("R1", lastPou, kLocalScope, ramp, kInternal, kInstance, 0, library);
    RecordingBuild build(&owner, log);
    std::string path = ResourcePath("Config1", "Resource1");
    build._PrepareResource(&owner, path, 0, 0, 0, 0, 0);
    build._BuildResource(0);
    std::string lines;
    for (const Tov_OutputLine& line : owner.lines) lines += line.text;
    EXPECT_EQ(build.m_nResErrors, 0) << lines;
    const std::string dictionary = plat::testsupport::TestEnv::ReadFile(project_ + "/VMO3/Apl/RESOURCE1/MAIN.DFB");
    // The entry joins the instance and the block name, so R1 of the type Ramp gives "%R1%Ramp%".
    // The block keeps the case of its library, though the file itself is named MAIN.DFB.
    EXPECT_NE(dictionary.find("%R1%Ramp%\r\n"), std::string::npos) << dictionary;
    std::filesystem::remove_all(top);
}

TEST_F(ProjectBuildTest, AGenerationThreePouAloneIsWrittenWithItsResourceAndMadeByItsName) {
    const std::string top = Generation3Tool();
    AddStProgram("Resource1", "Main", "X := 1;");
    AddStProgram("Resource1", "Other", "Y := 2;");
    AddStProgram("Resource2", "Away", "Z := 3;");
    // This goes through the public function and not through RecordingBuild, so the real steps run
    // and nothing is added to the log. The result packs the counts into one number, from which
    // Tov_PackedErrors takes the errors.
    const uint32_t counts = Tov_BuildPOUResNb(&owner, project_.c_str(), 1, "Main");
    std::string lines;
    for (const Tov_OutputLine& line : owner.lines) lines += line.text + "\n";
    EXPECT_EQ(Tov_PackedErrors(counts), 0) << lines;
    // The "-o=MAIN" argument limits the make to the one POU; a build of the whole resource passes
    // only "-p=RESOURCE1 -e=3".
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(top + "/args.txt"), "-p=RESOURCE1 -o=MAIN -e=3\n") << lines;
    EXPECT_TRUE(owner.Has("9::0000-0018::Make ended")) << lines;
    EXPECT_FALSE(owner.Has("is not built yet")) << lines;
    // The resource is written whole for the tool, without another's POUs.
    const std::string apl = project_ + "/VMO3/Apl/RESOURCE1/";
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(apl + "MAIN.LSF"), "#combinatory\r\nX := 1;\r\n#endinfo\r\n");
    // Other is written too, although only Main is made. Away belongs to the second resource and
    // must stay out of this folder.
    EXPECT_TRUE(std::filesystem::exists(apl + "OTHER.LSF"));
    EXPECT_FALSE(std::filesystem::exists(apl + "AWAY.LSF"));
}

// A generation-3 build starts from an empty application folder: what an
// earlier build left there (a POU since deleted) goes.
TEST_F(ProjectBuildTest, AGenerationThreeBuildClearsWhatAnEarlierBuildLeftInTheApplication) {
    Generation3Tool();
    AddStProgram("Resource1", "Main", "X := 1;");
    const std::string apl = project_ + "/VMO3/Apl/RESOURCE1/";
    // No build has run yet, so the folder an earlier one would have left is made by hand. GONE.LSF
    // has no POU in the project, so nothing in this build writes it again.
    std::filesystem::create_directories(apl);
    std::ofstream(apl + "GONE.LSF") << "#combinatory\r\n";
    RecordingBuild build(&owner, log);
    std::string path = ResourcePath("Config1", "Resource1");
    build._PrepareResource(&owner, path, 0, 0, 0, 0, 0);
    build._BuildResource(0);
    std::string lines;
    for (const Tov_OutputLine& line : owner.lines) lines += line.text + "\n";
    EXPECT_EQ(build.m_nResErrors, 0) << lines;
    // Checking for the new file as well shows that the folder was emptied before the sources were
    // written and not after.
    EXPECT_TRUE(std::filesystem::exists(apl + "MAIN.LSF"));
    EXPECT_FALSE(std::filesystem::exists(apl + "GONE.LSF"));
}

TEST_F(ProjectBuildTest, GenerationThreeResourceIsWrittenAndMadeByTheMakeTool) {
    const std::string top = Generation3Tool();
    // The prefixed conversion call in the body tests the translation: the written source has
    // "REAL(1)" in its place.
    AddStProgram("Resource1", "Main", "X := VMO3_REAL(1);");
    // Two compiler options of the resource, the second of another resource.
    project.Run("INSERT INTO ResPara (RefPara, Name, RefTarget) SELECT 901, 'CompilerNbPass', RefTarget FROM "
                "Configurations; INSERT INTO ResPara (RefPara, Name, RefTarget) SELECT 902, 'CompilerBDD', "
                "RefTarget FROM Configurations; INSERT INTO [Instance of ResPara] (RefResource, RefPara, Value) "
                "SELECT RefResource, 901, 'FALSE' FROM Resources WHERE Name = 'Resource1'; INSERT INTO "
                "[Instance of ResPara] (RefResource, RefPara, Value) SELECT RefResource, 902, 'TRUE' FROM "
                "Resources WHERE Name = 'Resource1'; INSERT INTO [Instance of ResPara] (RefResource, RefPara, "
                "Value) SELECT RefResource, 902, 'FALSE' FROM Resources WHERE Name = 'Resource2'");
    RecordingBuild build(&owner, log);
    std::string path = ResourcePath("Config1", "Resource1");
    build._PrepareResource(&owner, path, 0, 0, 0, 0, 0);
    EXPECT_EQ(build.m_cState, TOV_BUILD_PENDING);
    build._BuildResource(0);
    std::string lines;
    for (const Tov_OutputLine& line : owner.lines) lines += line.text;
    EXPECT_EQ(build.m_nResErrors, 0) << lines;
    EXPECT_EQ(build.m_cState, TOV_BUILD_FINISHED);
    // One run for the whole resource, without a POU name.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(top + "/args.txt"), "-p=RESOURCE1 -e=3\n");
    EXPECT_TRUE(owner.Has("9::0000-0018::Make ended")) << lines;
    EXPECT_FALSE(owner.Has("is not built yet"));
    EXPECT_FALSE(owner.Has("Compilation aborted"));
    // The program list has all five sections even when they are empty. Main, a plain ST program,
    // is placed in the first one with its language, as "MAIN(_ST)".
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(project_ + "/VMO3/Apl/RESOURCE1/APPLI.HIE"),
              "_section=_begin {\r\nMAIN(_ST)\r\n}\r\n\r\n_section=_sequential {\r\n}\r\n\r\n"
              "_section=_end {\r\n}\r\n\r\n_section=_functions {\r\n}\r\n\r\n_section=_fblocks {\r\n}\r\n");
    // The stored FALSE of the first option is written as "NbPass=1" and the TRUE of the second as
    // "BDD=YES". The second resource has FALSE for that option, so its value would show here if
    // options were not chosen by resource.
    EXPECT_NE(plat::testsupport::TestEnv::ReadFile(project_ + "/VMO3/Apl/RESOURCE1/APPLI.TGT").find("NbPass=1\r\nBDD=YES\r\n"),
              std::string::npos)
        << plat::testsupport::TestEnv::ReadFile(project_ + "/VMO3/Apl/RESOURCE1/APPLI.TGT");
    for (const char* file : {"APPLI.HIE", "APPLI.TGT", "APPLI.OPT", "APPLI.CNX", "APPLI.DRC"})
        EXPECT_TRUE(std::filesystem::exists(project_ + "/VMO3/Apl/RESOURCE1/" + file)) << file;
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(project_ + "/VMO3/Apl/RESOURCE1/MAIN.LSF"),
              "#combinatory\r\nX := REAL(1);\r\n#endinfo\r\n");
    // The symbols step of the other code kinds must not run: this resource is written and made by
    // the tool instead.
    EXPECT_EQ(std::count(log.begin(), log.end(), "symbols RESOURCE1 SIMULATOR"), 0);
    EXPECT_FALSE(plat::registry::ReadString(plat::registry::Hive::CurrentUser,
                                            "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO", "")
                     .has_value());
    std::filesystem::remove_all(top);
}

// A project build of two generation-3 resources writes and makes each with
// its own data, kept in its queue entry between the check and the run.
TEST_F(ProjectBuildTest, EachGenerationThreeResourceOfAProjectIsMadeWithItsOwnPous) {
    const std::string top = Generation3Tool();
    AddStProgram("Resource1", "One", "X := 1;");
    AddStProgram("Resource2", "Two", "Y := 2;");
    // The second resource gets the properties every resource has.
    ASSERT_TRUE(Open());
    std::string second = "Resource2";
    const int32_t resource2 = ddi.FindResourceRefByName(second, configuration);
    ddi.Disconnect();
    project.Run("INSERT INTO \"Resource properties\" (RefResource) VALUES (" + std::to_string(resource2) + ")");
    RecordingBuild build(&owner, log);
    build.BuildProject(&owner, project_, 0, 0, 0);
    // Both resources are prepared before either is made. The data of the first must therefore
    // survive the preparation of the second, which is why it is kept in the entries.
    ASSERT_EQ(Tov_GetResourceQueue().size(), 2u);
    build._BuildProjectResources(0);
    Tov_ClearResourceQueue();
    std::string lines;
    for (const Tov_OutputLine& line : owner.lines) lines += line.text;
    EXPECT_EQ(build.m_nPrjErrors, 0) << lines;
    // The stub writes its lines in the order of its runs, so this also checks that the tool is run
    // in the order of the queue.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(top + "/args.txt"), "-p=RESOURCE1 -e=3\n-p=RESOURCE2 -e=3\n");
    const std::string apl = project_ + "/VMO3/Apl/";
    EXPECT_TRUE(std::filesystem::exists(apl + "RESOURCE1/ONE.LSF"));
    // A POU list shared between the two entries would put Two into the first resource's folder as
    // well.
    EXPECT_FALSE(std::filesystem::exists(apl + "RESOURCE1/TWO.LSF"));
    EXPECT_TRUE(std::filesystem::exists(apl + "RESOURCE2/TWO.LSF"));
    EXPECT_NE(plat::testsupport::TestEnv::ReadFile(apl + "RESOURCE2/APPLI.HIE").find("TWO(_ST)"), std::string::npos);
    std::filesystem::remove_all(top);
}

// The POUs of a generation-3 resource are asked of the services module
// before the build: a protected POU whose entered attributes the module
// changes stops the check with one error; one it leaves alone passes.
TEST_F(ProjectBuildTest, AGenerationThreeResourceChecksTheEnteredAttributesOfItsProtectedPous) {
    const std::string top = Generation3Tool();
    AddStProgram("Resource1", "Open", "X := 1;");
    AddStProgram("Resource1", "Locked", "Y := 2;");
    const int32_t locked = lastPou;
    // The password makes this POU a protected one. Open has none, so the resource holds one POU of
    // each sort.
    project.Run("UPDATE POUs SET Password = 'secret' WHERE RefPOUs = " + std::to_string(locked));
    const auto services = plat::modules::Module::Load("Qesh");
    ASSERT_NE(services, nullptr);
    using SetPou = int32_t (*)(int32_t, int32_t, const char*, int32_t);
    using FreePou = int32_t (*)(int32_t, int32_t);
    // The entered attributes are kept in the services module and not in the project, so the test
    // sets and clears them through the module's own functions.
    const auto set = services->Entry<SetPou>("QeshSetPOUEnteredAttributes");
    const auto forget = services->Entry<FreePou>("QeshFreePOUEnteredAttributes");
    const auto session = services->Entry<int32_t (*)()>("QeshGetNotifyFd");
    const auto disconnect = services->Entry<void (*)()>("QeshDisconnect");
    ASSERT_TRUE(set && forget && session && disconnect);
    ASSERT_GE(session(), 0);  // the session service of this test
    struct Case {
        const char* what;
        int32_t status;  // -1: nothing entered for the POU
        bool passes;
    } cases[] = {
        {"nothing entered", -1, true}, {"left unchanged", 5, true}, {"read access", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case entered, so that the case with status -1 really has
        // nothing for this POU.
        forget(0, locked);
        if (c.status >= 0) ASSERT_EQ(set(0, locked, "secret", c.status), 1);
        tov_build_test::CollectingOwner lines;
        RecordingBuild build(&lines, log);
        std::string path = ResourcePath("Config1", "Resource1");
        // Only the preparation is called, since the check takes place there; the make tool is not
        // needed to see the outcome.
        build._PrepareResource(&lines, path, 0, 0, 0, 0, 0);
        // The refusal counts as one error and is reported by a single message 31. In the passing
        // cases both stay at zero.
        EXPECT_EQ(build.m_nResErrors, c.passes ? 0 : 1);
        EXPECT_EQ(lines.Count(31), c.passes ? 0u : 1u);
        EXPECT_EQ(lines.Has("may not be compiled with the passwords entered"), !c.passes);
        // Each POU asked keeps its answer for its compile.
        for (const auto& entry : *build.m_pPouList)
            if (entry->m_lRefPou == locked) EXPECT_EQ(entry->m_lBuildValue2, c.passes ? 1 : 0);
        Tov_ClearResourceQueue();
    }
    // The module keeps its entries longer than a build lives, so the last case is cleared before
    // the session is closed.
    forget(0, locked);
    disconnect();
    std::filesystem::remove_all(top);
}

TEST_F(ProjectBuildTest, CheckOnlyLeavesTheCompileVersion) {
    // Opens the project through a new database interface each time, so the number comes from the
    // stored project and not from something a build still holds in memory.
    auto version = [&] {
        DDI_CDbInterface fresh;
        int32_t libraries = 0, status = 0;
        EXPECT_EQ(fresh.OpenProject(project_, &sink, libraries, status), 1);
        std::string name = "Resource1";
        const int32_t value = fresh.FindResource(fresh.FindResourceRefByName(name, configuration))
                                  ->m_NumVersionCompil;
        fresh.Disconnect();
        return value;
    };
    const int32_t before = version();
    {
        // The inner block destroys the build before the version is read again.
        RecordingBuild build(&owner, log);
        // A result of 1 says that a build is due, so the unchanged version below is not merely
        // that of an up-to-date project.
        EXPECT_EQ(build.BuildProject(&owner, project_, 0, 1, 0), 1);
    }
    EXPECT_EQ(version(), before);
    {
        RecordingBuild build(&owner, log);
        build.BuildProject(&owner, project_, 0, 0, 0);
        Tov_ClearResourceQueue();
    }
    // The resources were only prepared and the queue dropped without a run, so the version is
    // raised in the preparation.
    EXPECT_EQ(version(), before + 1);
}

// A network file in the project's IEC 61499 folder: a check only says the
// step is due; a build translates it (an empty network: no error) and goes
// on to its resources.
TEST_F(ProjectBuildTest, DueIec61499TranslationRunsTheStep) {
    env_.WriteFile("Projects/P1/DATA_IEC61499/Net1.stf", "");
    {
        RecordingBuild check(&owner, log);
        // The third argument asks for the IEC 61499 step and the fourth for a check only. The
        // result is 1 because the translation is due.
        EXPECT_EQ(check.BuildProject(&owner, project_, 1, 1, 0), 1);
        EXPECT_EQ(check.m_nPrjErrors, 0);
    }
    RecordingBuild build(&owner, log);
    build.BuildProject(&owner, project_, 1, 0, 0);
    EXPECT_EQ(build.m_nPrjErrors, 0);
    EXPECT_TRUE(owner.Has("The IEC 61499 networks are translated"));
    EXPECT_TRUE(owner.Has("IEC 61499 step: 0 error(s)"));
    EXPECT_FALSE(owner.Has("is not built yet"));
    // The filled queue shows that the preparation went on to the resources after the translation
    // instead of ending with it.
    EXPECT_FALSE(Tov_GetResourceQueue().empty());
    Tov_ClearResourceQueue();
}

// A program placed after the first main SFC program and before another one
// is the project's warning 43; main SFC programs side by side are not.
TEST_F(ProjectBuildTest, AProgramBetweenMainSfcProgramsIsWarned) {
    constexpr uint8_t kMainChart = 3, kOtherProgram = 2;
    constexpr int32_t kSfc = 1;
    struct Case {
        std::vector<uint8_t> kinds;
        int32_t warned;
    };
    // In {3,2,3} the program stands between two charts and gives one warning. In {3,3,2} no chart
    // follows it and in {2,3,3} none precedes it, so neither gives one.
    for (const Case& c : {Case{{kMainChart, kOtherProgram, kMainChart}, 1},
                          Case{{kMainChart, kMainChart, kOtherProgram}, 0},
                          Case{{kOtherProgram, kMainChart, kMainChart}, 0}}) {
        RecordingBuild build(&owner, log);
        // The list is filled by hand, so the check can be called without opening or preparing a
        // project.
        build.m_pPouList = std::make_unique<DDI_PouEntryList>();
        for (uint8_t kind : c.kinds) {
            auto entry = std::make_unique<DDI_CPouEntry>();
            entry->m_ucKind = kind;
            entry->SetLanguage(kind == kMainChart ? kSfc : 2);
            // The list owns its entries, so the pointer is moved in and the entry must be complete
            // by then.
            build.m_pPouList->push_back(std::move(entry));
        }
        EXPECT_EQ(build._CheckSfcProgramOrder(), c.warned);
        // The build is new in each round, so the project's count starts at zero and must equal the
        // returned number.
        EXPECT_EQ(build.m_nPrjWarnings, c.warned);
    }
}

TEST_F(ProjectBuildTest, ProjectThatCannotBeOpenedIsOneError) {
    RecordingBuild build(&owner, log);
    // The 1 has no run behind it here either: the state is already finished and the single error
    // is reported by message 4.
    EXPECT_EQ(build.BuildProject(&owner, project_ + "/missing", 0, 0, 0), 1);
    EXPECT_EQ(build.m_nPrjErrors, 1);
    EXPECT_EQ(build.m_cState, TOV_BUILD_FINISHED);
    EXPECT_EQ(owner.Count(4), 1u);
}

TEST_F(ProjectBuildTest, LibraryReportListsEachCodeKindOfEachResource) {
    RecordingBuild build(&owner, log);
    // The report runs in this one call, with no separate run of the queue, which is why the queue
    // is checked to be empty afterwards.
    EXPECT_EQ(build.LibReport(project_), 0);
    EXPECT_TRUE(Tov_GetResourceQueue().empty());
    // Each of the two resources has the one code kind SIMULATOR, so both messages come twice.
    EXPECT_EQ(owner.Count(27), 2u);
    EXPECT_EQ(owner.Count(28), 2u);
    EXPECT_TRUE(owner.Has("Library report of the resource RESOURCE2 of the configuration CONFIG1"));
    EXPECT_EQ(std::count(log.begin(), log.end(), "symbols RESOURCE1 SIMULATOR"), 1);
    // The report prepares the symbols of each code kind but goes no further, so the step that
    // follows them in a build must be missing.
    EXPECT_EQ(std::count(log.begin(), log.end(), "bindings RESOURCE1 SIMULATOR"), 0);
}

}  // namespace build_project_test
