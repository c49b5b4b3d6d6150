// The folders of the generation-3 make tool: a project folder too long for
// the tool gets a substituted drive, which a later build uses again; the
// tool ini file and its registry value.
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/registry/Registry.h"
#include "platform/testsupport/TestEnv.h"
#include "toolchain/gen3/Ruk_VmoIni.h"
#include "toolchain/gen3/tests/Gen3TestSupport.h"

namespace {

using namespace gen3_test;

constexpr const char* kToolKey = "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO";

class VmoIniTest : public Gen3Test {
protected:
    VmoIniTest() : drives("/tmp/vt" + std::to_string(::getpid())) {
        fs::create_directories(drives);
        env.Set("XDG_RUNTIME_DIR", drives);
        plat::registry::WriteString(plat::registry::Hive::LocalMachine,
                                    "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2", "VelmoraAppDta",
                                    env.Path("AppData/Edition"));
        fs::create_directories(drives + "/bin");
        fs::create_directories(drives + "/tmp");
        ini = env.WriteFile("AppData/Edition/Bin/Tamberl.ini",
                            "[KV377]\r\nPyxBin=" + drives + "/bin\r\nPyxTmp=" + drives + "/tmp\r\n");
        project = env.Path("projects/a-folder-name-long-enough-for-a-drive/Proj");
        fs::create_directories(project);
    }
    ~VmoIniTest() override { fs::remove_all(drives); }

    // The tool ini file written for the project, the folders' errors added
    // to `errors`.
    int32_t WriteInitFile(int32_t& errors, const std::string& librarySetting = "") {
        Ruk_CVmoIni folders(&error, &window);
        return folders.WriteInitFile(project, &errors, librarySetting);
    }
    // The line that says a drive was defined for a folder.
    static std::string DriveDefined(const std::string& drive, const std::string& folder) {
        return "APL:The drive " + drive + " now stands for the folder " + folder + "\n";
    }

    plat::testsupport::TestEnv env;
    std::string drives, ini, project;
};

TEST_F(VmoIniTest, ALongProjectFolderGetsADriveThatTheNextBuildUsesAgain) {
    const std::string parent = plat::paths::DirName(project);
    const std::string drive = drives + "/velmora/vd/Z";
    int32_t errors = 0;
    EXPECT_EQ(WriteInitFile(errors), 1);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(window.Texts(), std::vector<std::string>{DriveDefined(drive, parent)});
    EXPECT_EQ(fs::read_symlink(drive).string(), parent);
    EXPECT_EQ(plat::profile::GetString(ini, "KV377", "PyxSubst", ""), drive + "@" + parent);
    EXPECT_EQ(Ruk_CVmoIni::GetAplFolder(), drive + "/Proj/VMO3/Apl");
    EXPECT_EQ(Ruk_CVmoIni::GetLibFolder(), drive + "/Proj/VMO3/Lib");
    EXPECT_EQ(Ruk_CVmoIni::GetExeFolder(), drives + "/bin/Vmo3/");
    EXPECT_EQ(Ruk_CVmoIni::GetTmpFolder(), drives + "/tmp");
    EXPECT_EQ(Ruk_CVmoIni::IsReady(), 1);
    EXPECT_TRUE(fs::is_directory(project + "/VMO3/Lib/FNC"));
    EXPECT_TRUE(fs::is_directory(drives + "/tmp/OBJS"));

    // The tool finds its ini file through the registry until the build ends.
    const auto toolIni = plat::registry::ReadString(plat::registry::Hive::CurrentUser, kToolKey, "");
    ASSERT_TRUE(toolIni.has_value());
    EXPECT_EQ(plat::profile::GetString(*toolIni, "KV377", "VmoApl", ""), drive + "/Proj/VMO3/Apl");
    EXPECT_EQ(plat::profile::GetString(*toolIni, "KV377", "VmoExe", ""), drives + "/bin/Vmo3/");

    // The next build finds the drive standing for the same folder.
    window.lines.clear();
    {
        Ruk_CVmoIni folders(&error, &window);
        EXPECT_EQ(folders.WriteInitFile(project, &errors, ""), 1);
    }
    EXPECT_EQ(window.Texts(), (std::vector<std::string>{"APL:The drive " + drive +
                                                        " is used for the folder " + parent + "\n"}));
    EXPECT_FALSE(fs::exists(drives + "/velmora/vd/Y"));

    EXPECT_EQ(ClearToolIniRegistry(), 1);
    EXPECT_FALSE(plat::registry::ReadString(plat::registry::Hive::CurrentUser, kToolKey, "").has_value());
}

// A recorded drive that stands for no folder (its folder left empty in the
// ini file) is not the project's: a drive of its own is defined.
TEST_F(VmoIniTest, ARecordedDriveWithoutAFolderIsNotUsed) {
    const std::string parent = plat::paths::DirName(project);
    const std::string drive = drives + "/velmora/vd/Z";
    fs::create_directories(drives + "/velmora/vd");
    plat::profile::WriteString(ini, "KV377", "PyxSubst", drives + "/velmora/vd/Q@");
    int32_t errors = 0;
    EXPECT_EQ(WriteInitFile(errors), 1);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(window.Texts(), std::vector<std::string>{DriveDefined(drive, parent)});
    EXPECT_EQ(Ruk_CVmoIni::GetAplFolder(), drive + "/Proj/VMO3/Apl");
    EXPECT_EQ(plat::profile::GetString(ini, "KV377", "PyxSubst", ""), drive + "@" + parent);
}

TEST_F(VmoIniTest, FoldersTooLongForTheToolAreReported) {
    // A library folder outside the project, too long even on its own drive.
    const std::string library = drives + "/" + std::string(40, 'l');
    fs::create_directories(library);
    fs::create_directories(drives + "/velmora/vd");
    for (char letter = 'D'; letter <= 'Z'; ++letter)  // every drive taken
        fs::create_directory_symlink("/", drives + "/velmora/vd/" + letter);
    int32_t errors = 0;
    Ruk_CVmoIni folders(&error, &window);
    folders.WriteInitFile(project, &errors, library);
    const std::string tooLong = "; The path is too long for the generation-3 tools, or it has no short form";
    ASSERT_GT(project.size(), 69u);
    const std::vector<std::string> texts = window.Texts();
    // The project folder, the library folder and each of its subfolders,
    // the application folder: none is made.
    std::vector<std::string> expected = {Report("PROJECT: " + project + tooLong),
                                         Report("LIB: " + library + "/VMO3/Lib" + tooLong)};
    for (const char* sub : {"CCNV", "CFBL", "CUSP", "DEFS", "FBL", "FNC", "SRC"})
        expected.push_back(Report(std::string("LIB\\") + sub + ": " + library + "/VMO3/Lib/" + sub + tooLong));
    expected.push_back(Report("APL: " + project + "/VMO3/Apl" + tooLong));
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(errors, 10);
    EXPECT_FALSE(fs::exists(project + "/VMO3/Apl"));
}

TEST_F(VmoIniTest, ADriveFolderOthersMayWriteToIsNotUsed) {
    fs::create_directories(drives + "/velmora/vd");
    fs::permissions(drives + "/velmora/vd", fs::perms::all);  // 0777
    // A drive recorded by the ini file outside the user's drive folder.
    fs::create_directory_symlink(plat::paths::DirName(project), drives + "/elsewhere");
    plat::profile::WriteString(ini, "KV377", "PyxSubst", drives + "/elsewhere@" + plat::paths::DirName(project));
    int32_t errors = 0;
    Ruk_CVmoIni folders(&error, &window);
    folders.WriteInitFile(project, &errors, "");
    EXPECT_TRUE(fs::is_empty(drives + "/velmora/vd"));
    ASSERT_FALSE(window.lines.empty());
    EXPECT_EQ(window.lines[0].text.rfind("3::0001-0018::PROJECT: " + project + "; ", 0), 0u) << window.lines[0].text;
    EXPECT_TRUE(fs::exists(drives + "/elsewhere"));
}

}  // namespace
