/*
 * Runs the static look-ups of DCL_CCommonLib against an in-memory server and checks return codes,
 * output arguments and message boxes together. ArchServer keeps plain tables, filters them on each
 * read and turns the matches into fresh record-set rows; the fixture fills the tables with one
 * project and one library, and a test changes them before it calls. Library reference 0 stands for
 * the project itself, so the same references can occur again under another library. A read named
 * in `failing` answers 0, which lets a test tell a failed read from a read that finds nothing.
 * Messages go to a collecting sink, so a look-up that should stay silent is checked by an empty
 * list. The path splitting at the end needs no server and uses no fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/datacontrol/DCL_CommonLib.h"
#include "platform/paths/Paths.h"
#include "database/recordsets/base/testing/Ruk_TestDataServer.h"
#include "database/recordsets/base/testing/Ruk_TestMessages.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"

namespace {

// A server whose architecture reads hand out rows the test describes.
class ArchServer : public Ruk_TestDataServer {
public:
    // `ref` is what the `library` member of the other tables points to. Reference 0 has no row
    // here, since it means the project itself.
    struct Library { int32_t ref; std::string path; };
    struct Project { int32_t library; int32_t ref; std::string name; std::string password; };
    struct Configuration { int32_t library; int32_t project; int32_t ref; std::string name; };
    struct Resource {
        int32_t library; int32_t configuration; int32_t ref; std::string name; std::string password;
        int32_t useProjectPassword;
    };
    // `type` is 32 bits wide here, while GetPOUAccData hands it out through an int16_t, so test
    // values have to fit the smaller type.
    struct Pou {
        int32_t library; int32_t resource; int32_t ref; std::string name; int32_t type; int32_t debug;
        std::string password; int32_t useResourcePassword;
    };

    // Rows are handed out in the order they stand in these tables. The tests rely on it: the last
    // matching project wins, but the first matching library folder does.
    std::vector<Library> libraries;
    std::vector<Project> projects;
    std::vector<Configuration> configurations;
    std::vector<Resource> resources;
    std::vector<Pou> pous;
    // The names must be spelled exactly as the methods pass them to Answer(); a misspelled one
    // leaves the read working. Assigning a new set also ends the earlier failures.
    std::set<std::string> failing;  // operations that answer 0
    std::string projectsFolder = "/inst/Projects";
    // Stays -1 until configurations are read. It is set before the answer is decided, so a failing
    // read is recorded too.
    int32_t lastProjectAsked = -1;

    // The text is filled in even when the operation is set to fail, so a caller that ignored the
    // return value would go on with a plausible path.
    int DsInitialization(std::string& out) override {
        out = "/inst/Tamberl.ini";
        return Answer("DsInitialization");
    }
    // Fills its outputs on failure as well. The ReadIni test depends on that: its folder must stay
    // "<unset>" although the projects folder was delivered here.
    int DsGetInfoInitFile(std::string& root, std::string& bin, std::string& lib, std::string& tmp, std::string& help,
                          std::string& user, std::string& project, std::string& tpl, std::string& simul) override {
        root = "/inst", bin = "/inst/Bin", lib = "/inst/Lib", tmp = "/tmp", help = "/inst/Help";
        user = "/inst/User", project = projectsFolder, tpl = "/inst/Tpl", simul = "/inst/Simul";
        return Answer("DsGetInfoInitFile");
    }
    // The table reads decide the answer first, so a failing one leaves the caller's list as it
    // was. Rows are appended and ownership moves into the list; the list is not cleared here.
    int DsGetLibraries(Ruk_CObList& list) override {
        if (!Answer("DsGetLibraries")) return 0;
        for (const auto& l : libraries) {
            auto row = std::make_unique<Ruk_CTLibraries>();
            row->m_RefLibrary = l.ref;
            row->m_FullPath = l.path;
            list.AddTail(std::move(row));
        }
        return 1;
    }
    // The library must be part of the filter: both projects of the fixture have reference 1, and
    // library 0 or 7 tells them apart.
    int DsGetProjects(Ruk_CObList& list, int32_t library) override {
        if (!Answer("DsGetProjects")) return 0;
        for (const auto& p : projects) {
            if (p.library != library) continue;
            auto row = std::make_unique<Ruk_CTProject>();
            row->m_RefProject = p.ref;
            row->m_Name = p.name;
            row->m_Password = p.password;
            list.AddTail(std::move(row));
        }
        return 1;
    }
    // The owner comes before the library in the arguments, and both must match. A project without
    // configurations still answers 1, with nothing added to the list.
    int DsGetConfigurations(Ruk_CObList& list, int32_t project, int32_t library) override {
        lastProjectAsked = project;
        if (!Answer("DsGetConfigurations")) return 0;
        for (const auto& c : configurations)
            if (c.library == library && c.project == project) list.AddTail(MakeConfiguration(c));
        return 1;
    }
    // A reference that no row carries is no failure: the answer is 1 and the list gets no row.
    // Callers therefore have to look at the list as well as at the return value.
    int DsGetAConfiguration(Ruk_CObList& list, int32_t ref, int32_t library) override {
        if (!Answer("DsGetAConfiguration")) return 0;
        for (const auto& c : configurations)
            if (c.library == library && c.ref == ref) list.AddTail(MakeConfiguration(c));
        return 1;
    }
    int DsGetResources(Ruk_CObList& list, int32_t configuration, int32_t library) override {
        if (!Answer("DsGetResources")) return 0;
        for (const auto& r : resources)
            if (r.library == library && r.configuration == configuration) list.AddTail(MakeResource(r));
        return 1;
    }
    int DsGetAResource(Ruk_CObList& list, int32_t ref, int32_t library) override {
        if (!Answer("DsGetAResource")) return 0;
        for (const auto& r : resources)
            if (r.library == library && r.ref == ref) list.AddTail(MakeResource(r));
        return 1;
    }
    int DsGetPOUs(Ruk_CObList& list, int32_t resource, int32_t library) override {
        if (!Answer("DsGetPOUs")) return 0;
        for (const auto& p : pous)
            if (p.library == library && p.resource == resource) list.AddTail(MakePou(p));
        return 1;
    }
    int DsGetAPOU(Ruk_CObList& list, int32_t ref, int32_t library) override {
        if (!Answer("DsGetAPOU")) return 0;
        for (const auto& p : pous)
            if (p.library == library && p.ref == ref) list.AddTail(MakePou(p));
        return 1;
    }

private:
    // Counts the call before looking at `failing`, so failed calls are counted too. `calls` is
    // inherited from the base server.
    int Answer(const std::string& operation) {
        ++calls[operation];
        return failing.count(operation) ? 0 : 1;
    }
    // The library reference is not copied into the row; a caller knows it only from the argument
    // it passed to the read.
    static std::unique_ptr<Ruk_CTConfiguration> MakeConfiguration(const Configuration& c) {
        auto row = std::make_unique<Ruk_CTConfiguration>();
        row->m_RefConfiguration = c.ref;
        row->m_RefProject = c.project;
        row->m_Name = c.name;
        return row;
    }
    static std::unique_ptr<Ruk_CTResource> MakeResource(const Resource& r) {
        auto row = std::make_unique<Ruk_CTResource>();
        row->m_RefResource = r.ref;
        row->m_RefConfiguration = r.configuration;
        row->m_Name = r.name;
        row->m_Password = r.password;
        row->m_UseProjectPassword = r.useProjectPassword;
        return row;
    }
    static std::unique_ptr<Ruk_CTPOU> MakePou(const Pou& p) {
        auto row = std::make_unique<Ruk_CTPOU>();
        row->m_RefPOUs = p.ref;
        row->m_RefResource = p.resource;
        row->m_Name = p.name;
        row->m_RefPOUtype = p.type;
        row->m_GenerateDebugInfo = p.debug;
        row->m_Password = p.password;
        row->m_UseResPassword = p.useResourcePassword;
        return row;
    }
};

// Each test gets a new fixture, so changes to the tables and to `failing` do not carry over to the
// next test.
class CommonLibTest : public ::testing::Test {
protected:
    // The rows form two chains by reference: POU 30, resource 20, configuration 10, project 1
    // under library 0, and POU 72, resource 71, configuration 70, project 1 under library 7.
    // Changing one number cuts the climb from the POU to its project.
    CommonLibTest() {
        // A project "Demo" with one configuration, resource and POU, and a
        // library "Motors" holding the same tree under its own references.
        server.libraries = {{7, "/libs/Motors"}};
        server.projects = {{0, 1, "Demo", "p-hash"}, {7, 1, "Motors", "l-hash"}};
        server.configurations = {{0, 1, 10, "Conf1"}, {7, 1, 70, "LibConf"}};
        server.resources = {{0, 10, 20, "Res1", "r-hash", 1}, {7, 70, 71, "LibRes", "", 0}};
        server.pous = {{0, 20, 30, "Main", 1, 1, "m-hash", 1}, {7, 71, 72, "Pump", 3, 0, "", 0}};
    }
    std::vector<std::string> Shown() const { return ruk_test::MessageTexts(boxes); }

    plat::testsupport::TestEnv env;
    plat::usermsg::CollectingMessages boxes;
    // Declared after `boxes` because it holds its address: members are destroyed in reverse order,
    // so the sink goes before the collector it points to.
    plat::usermsg::ScopedSink sink{&boxes};
    ArchServer server;
};

// The separator is added when missing and not doubled when present, so both spellings of the
// folder give "/inst/Projects/".
TEST_F(CommonLibTest, ReadIniGivesTheProjectsFolderOrTellsWhichStepFailed) {
    std::string folder = "<unset>";
    ASSERT_EQ(DCL_CCommonLib::ReadIni(&server, folder), 1);
    // Kept in its own letter case, with one separator at the end.
    EXPECT_EQ(folder, "/inst/Projects/");
    server.projectsFolder = "/inst/Projects/";
    ASSERT_EQ(DCL_CCommonLib::ReadIni(&server, folder), 1);
    EXPECT_EQ(folder, "/inst/Projects/");
    EXPECT_TRUE(boxes.Entries().empty());

    const struct {
        const char* failing;
        const char* message;
    } cases[] = {{"DsInitialization", "DCL_CCommonLib : ReadIni not OK, Init not OK"},
                 {"DsGetInfoInitFile", "DCL_CCommonLib : ReadIni not OK, GetInfo not OK"}};
    for (const auto& c : cases) {
        boxes.Clear();
        // Replaces the set, so in the second round initialization works again and the failure
        // comes from the second step.
        server.failing = {c.failing};
        folder = "<unset>";
        EXPECT_EQ(DCL_CCommonLib::ReadIni(&server, folder), 0) << c.failing;
        EXPECT_EQ(folder, "<unset>");
        EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    }
    boxes.Clear();
    // A null server is reported with the same text as a failed initialization.
    EXPECT_EQ(DCL_CCommonLib::ReadIni(nullptr, folder), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"DCL_CCommonLib : ReadIni not OK, Init not OK"});
}

TEST_F(CommonLibTest, ProjectAccessDataOfTheProjectAndOfALibrary) {
    int32_t project = -1, library = -1;
    std::string password;
    // No library folder ends with "demo", so the look-up falls back to library 0 and finds "Demo"
    // there without regard to letter case.
    ASSERT_EQ(DCL_CCommonLib::GetProjectAccData(&server, "demo", project, library, password), 1);
    EXPECT_EQ(project, 1);
    EXPECT_EQ(library, 0);
    EXPECT_EQ(password, "p-hash");

    // The library whose folder ends with the name (in any letter case).
    ASSERT_EQ(DCL_CCommonLib::GetProjectAccData(&server, "MOTORS", project, library, password), 1);
    EXPECT_EQ(library, 7);
    EXPECT_EQ(password, "l-hash");
    EXPECT_TRUE(boxes.Entries().empty());

    // Several matching rows: the last one wins.
    server.projects.push_back({0, 2, "DEMO", "second"});
    ASSERT_EQ(DCL_CCommonLib::GetProjectAccData(&server, "Demo", project, library, password), 1);
    EXPECT_EQ(project, 2);
    EXPECT_EQ(password, "second");
}

// The library is set to 0 even though the call fails, while project and password keep what the
// caller had. Callers must not read the library as a sign of success.
TEST_F(CommonLibTest, ProjectNotFoundIsReported) {
    // "Motors" ends with "tors" but is no folder of that name: the project's
    // own rows are searched, and none is called so.
    int32_t project = -1, library = -1;
    std::string password = "keep";
    EXPECT_EQ(DCL_CCommonLib::GetProjectAccData(&server, "tors", project, library, password), 0);
    EXPECT_EQ(library, 0);
    EXPECT_EQ(project, -1);
    EXPECT_EQ(password, "keep");
    EXPECT_EQ(Shown(), std::vector<std::string>{"DCL_CCommonLib::GetProjectAccData impossible to get reference of a project"});

    boxes.Clear();
    // A failed read ends in 0 and one message as well; its wording is left open here.
    server.failing = {"DsGetProjects"};
    EXPECT_EQ(DCL_CCommonLib::GetProjectAccData(&server, "Demo", project, library, password), 0);
    EXPECT_EQ(boxes.Entries().size(), 1u);
}

TEST_F(CommonLibTest, ConfigurationResourceAndPouAccessData) {
    int32_t configuration = -1;
    ASSERT_EQ(DCL_CCommonLib::GetConfAccData(&server, 0, "CONF1", configuration), 1);
    EXPECT_EQ(configuration, 10);
    // The caller passes a library and no project. Configurations must nevertheless be asked for
    // under project 1, the reference of the "Demo" row.
    EXPECT_EQ(server.lastProjectAsked, 1);
    ASSERT_EQ(DCL_CCommonLib::GetConfAccData(&server, 7, "libconf", configuration), 1);
    EXPECT_EQ(configuration, 70);

    int32_t resource = -1, useProject = -1;
    std::string password;
    ASSERT_EQ(DCL_CCommonLib::GetResAccData(&server, 0, 10, "res1", resource, password, useProject), 1);
    EXPECT_EQ(resource, 20);
    EXPECT_EQ(password, "r-hash");
    EXPECT_EQ(useProject, 1);

    int32_t pou = -1, debug = -1, useResource = -1;
    int16_t type = -1;
    ASSERT_EQ(DCL_CCommonLib::GetPOUAccData(&server, 7, 71, "PUMP", pou, type, debug, password, useResource), 1);
    EXPECT_EQ(pou, 72);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(debug, 0);
    EXPECT_EQ(password, "");
    EXPECT_EQ(useResource, 0);
    EXPECT_TRUE(boxes.Entries().empty());
}

// An unknown name and a failed read both return 0 and leave the outputs alone; the message box is
// what tells them apart.
TEST_F(CommonLibTest, UnknownNamesAreSilentAndFailingReadsAreShown) {
    int32_t configuration = -1, resource = -1, pou = -1, flag = -1, debug = -1;
    int16_t type = -1;
    std::string password = "keep";
    EXPECT_EQ(DCL_CCommonLib::GetConfAccData(&server, 0, "Nowhere", configuration), 0);
    EXPECT_EQ(DCL_CCommonLib::GetResAccData(&server, 0, 10, "Nowhere", resource, password, flag), 0);
    EXPECT_EQ(DCL_CCommonLib::GetPOUAccData(&server, 0, 20, "Nowhere", pou, type, debug, password, flag), 0);
    EXPECT_TRUE(boxes.Entries().empty());

    // DsGetProjects keeps answering, so GetConfAccData gets as far as the configurations and the
    // message names that step.
    server.failing = {"DsGetConfigurations", "DsGetResources", "DsGetPOUs"};
    EXPECT_EQ(DCL_CCommonLib::GetConfAccData(&server, 0, "Conf1", configuration), 0);
    EXPECT_EQ(DCL_CCommonLib::GetResAccData(&server, 0, 10, "Res1", resource, password, flag), 0);
    EXPECT_EQ(DCL_CCommonLib::GetPOUAccData(&server, 0, 20, "Main", pou, type, debug, password, flag), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "DCL_CCommonLib::GetConfAccData impossible to get reference of a configuration",
                           "DCL_CCommonLib::GetResAccData impossible to get reference of a resource",
                           "DCL_CCommonLib::GetPOUAccData impossible to get reference of a POU"}));
    EXPECT_EQ(configuration, -1);
    EXPECT_EQ(resource, -1);
    EXPECT_EQ(pou, -1);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(password, "keep");
}

TEST_F(CommonLibTest, LibraryOfAPathEndsAtAFolderBoundary) {
    // The list holds an empty folder in front, which must not match as a prefix of each path, and
    // the same folder under 7 and 9, which shows that the earlier row wins.
    server.libraries = {{3, ""}, {7, "/libs/Motors"}, {8, "C:\\Libs\\Valves"}, {9, "/libs/Motors"}};
    const struct {
        const char* path;
        int32_t library;
    } cases[] = {
        {"/libs/Motors/Conf/Res/Pump.stf", 7},   // first match in list order
        {"/libs/Motors", 7},
        {"/LIBS/motors/x", 7},                   // letter case ignored
        {"\\libs\\Motors\\x", 7},                // either separator
        {"/libs/MotorsOld/Conf/Res/Pump.stf", 0},
        {"/libs/Moto", 0},
        {"C:/Libs/Valves/Conf", 8},
        {"/elsewhere/x", 0},                     // an empty library folder holds nothing
    };
    // A common beginning is not enough: "/libs/MotorsOld/..." starts with "/libs/Motors", but the
    // next character is "O" and neither a separator nor the end, so the result is 0.
    for (const auto& c : cases) EXPECT_EQ(DCL_CCommonLib::GetLibraryOfPath(&server, c.path), c.library) << c.path;

    // A null server and a failed read give 0 without a message, the same answer as for a path
    // outside the libraries, so the caller cannot tell these cases apart.
    EXPECT_EQ(DCL_CCommonLib::GetLibraryOfPath(nullptr, "/libs/Motors/x"), 0);
    server.failing = {"DsGetLibraries"};
    EXPECT_EQ(DCL_CCommonLib::GetLibraryOfPath(&server, "/libs/Motors/x"), 0);
    EXPECT_TRUE(boxes.Entries().empty());
}

// The path is built upwards from the POU reference: 30 leads to "Res1" and "Conf1", and the names
// are joined below the given project folder. A separator at its end makes no difference.
TEST_F(CommonLibTest, PouFileOfTheProjectAndOfALibrary) {
    std::string name, path;
    ASSERT_EQ(DCL_CCommonLib::GetPOUFile(&server, "/prj/Demo", 0, 30, name, path), 1);
    EXPECT_EQ(name, "Main");
    EXPECT_EQ(path, "/prj/Demo/Conf1/Res1/Main.stf");
    ASSERT_EQ(DCL_CCommonLib::GetPOUFile(&server, "/prj/Demo/", 0, 30, name, path), 1);
    EXPECT_EQ(path, "/prj/Demo/Conf1/Res1/Main.stf");

    // For a library the given project folder plays no part; the path starts at the folder of
    // library 7.
    ASSERT_EQ(DCL_CCommonLib::GetPOUFile(&server, "/prj/Demo", 7, 72, name, path), 1);
    EXPECT_EQ(name, "Pump");
    EXPECT_EQ(path, "/libs/Motors/LibConf/LibRes/Pump.stf");
}

TEST_F(CommonLibTest, PouFileFindsFoldersOfAnotherLetterCase) {
    const std::string project = env.Path("prj/Demo");
    // The file really exists here, under other letter case than the rows "Conf1", "Res1" and
    // "Main". The path must follow the disk, whereas the name still comes from the row.
    const std::string real = env.WriteFile("prj/Demo/CONF1/res1/main.stf", "");
    std::string name, path;
    ASSERT_EQ(DCL_CCommonLib::GetPOUFile(&server, project, 0, 30, name, path), 1);
    EXPECT_EQ(path, real);
    EXPECT_EQ(name, "Main");
}

TEST_F(CommonLibTest, PouFileNeedsEveryRowAndPlainNames) {
    std::string name = "keep", path = "keep";
    // Each entry spoils one thing. The first four remove a row of the chain, including the project
    // row. The others give names that cannot serve as a folder or file: ".." and "a/../../b" would
    // climb out of the project folder, and an empty name would leave just ".stf".
    const std::vector<std::function<void(ArchServer&)>> breakers = {
        [](ArchServer& s) { s.pous.clear(); },
        [](ArchServer& s) { s.resources.clear(); },
        [](ArchServer& s) { s.configurations.clear(); },
        [](ArchServer& s) { s.projects.clear(); },
        [](ArchServer& s) { s.configurations[0].name = ".."; },
        [](ArchServer& s) { s.resources[0].name = "a/../../b"; },
        [](ArchServer& s) { s.pous[0].name = ""; },
    };
    for (size_t i = 0; i < breakers.size(); ++i) {
        // Works on a copy, so each breaker meets an otherwise complete tree and a 0 can be put
        // down to that one change.
        ArchServer broken = server;
        breakers[i](broken);
        EXPECT_EQ(DCL_CCommonLib::GetPOUFile(&broken, "/prj/Demo", 0, 30, name, path), 0) << i;
    }
    // A library reference that no library has.
    server.libraries.clear();
    EXPECT_EQ(DCL_CCommonLib::GetPOUFile(&server, "/prj/Demo", 7, 72, name, path), 0);
    // Checked once after the loop and the library case: a single write by one of those failing
    // calls would show here.
    EXPECT_EQ(name, "keep");
    EXPECT_EQ(path, "keep");
    EXPECT_TRUE(boxes.Entries().empty());
}

// Reads the path from its end: POU, resource, configuration, then the project folder and its last
// part. Text after "::" is dropped, and so is the part from the last "$" of the file name, so
// "a$b$c" gives "a$b". A "$" in first place stays, as "$x" would otherwise become empty. Levels
// the path lacks come out empty and still count as success.
TEST(CommonLibSplitTest, SplitsAPouSourcePath) {
    const struct {
        const char* path;
        const char* folder;
        const char* folderName;
        const char* configuration;
        const char* resource;
        const char* pou;
    } cases[] = {
        {"C:\\Projects\\Demo\\Conf1\\Res1\\Main.stf", "C:\\Projects\\Demo", "Demo", "Conf1", "Res1", "Main"},
        {"C:\\Projects\\Demo\\Conf1\\Res1\\Main.stf::Step 3", "C:\\Projects\\Demo", "Demo", "Conf1", "Res1", "Main"},
        {"C:\\Projects\\Demo\\Conf1\\Res1\\Main$2.stf", "C:\\Projects\\Demo", "Demo", "Conf1", "Res1", "Main"},
        {"/home/u/Projects/Demo/Conf1/Res1/a$b$c.stf", "/home/u/Projects/Demo", "Demo", "Conf1", "Res1", "a$b"},
        {"/p/Demo/C/R/$x.stf", "/p/Demo", "Demo", "C", "R", "$x"},
        {"R/Main.stf", "", "", "", "R", "Main"},
    };
    for (const auto& c : cases) {
        std::string folder, folderName, configuration, resource, pou;
        ASSERT_EQ(DCL_CCommonLib::SplitPOUPath(c.path, folder, folderName, configuration, resource, pou), 1) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(folderName, c.folderName) << c.path;
        EXPECT_EQ(configuration, c.configuration) << c.path;
        EXPECT_EQ(resource, c.resource) << c.path;
        EXPECT_EQ(pou, c.pou) << c.path;
    }

    // One letter for each output, so the joined text "fncrp" proves in one comparison that a
    // failed split touched none of the five.
    std::string folder = "f", folderName = "n", configuration = "c", resource = "r", pou = "p";
    // Neither file name has an extension. In the second path the dots stand in a folder name and
    // after "::", and neither may be taken for the start of one.
    for (const char* path : {"C:\\Projects\\Demo\\Conf1\\Res1\\Main", "/p.d/Demo/C/R/Main::x.y"}) {
        EXPECT_EQ(DCL_CCommonLib::SplitPOUPath(path, folder, folderName, configuration, resource, pou), 0) << path;
        EXPECT_EQ(folder + folderName + configuration + resource + pou, "fncrp");
    }
}

}  // namespace
