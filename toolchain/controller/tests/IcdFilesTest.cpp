// The IEC 61850 step of a project build: a device description is made for
// each configuration that supports IEC 61850 and has resources, with its own
// resources, and each result is reported under the configuration's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_IcdWriter.h"
#include "toolchain/controller/tests/Tov_BuildTestSupport.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/testsupport/LinearGrowth.h"

namespace icd_files_test {

namespace fs = std::filesystem;

class IcdFilesTest : public ruk_test::ServerProjectTest {
protected:
    IcdFilesTest() : savedProgram(g_strDbText), savedProject(g_strProjectPath) {
        g_strProjectPath = project_;
        g_strDbText = env_.Path("NoProgram");
    }
    ~IcdFilesTest() override {
        g_strDbText = savedProgram;
        g_strProjectPath = savedProject;
    }

    // Configurations 2 to count + 1: all but every tenth support IEC 61850
    // and have no resource; every tenth has ten resources. The template's
    // Config1 (with Resource1) is made to support IEC 61850 too.
    void MakeConfigurations(int count) {
        ProjectSql("DELETE FROM Resources WHERE RefResource > 1");
        ProjectSql("DELETE FROM Configurations WHERE RefConfiguration > 1");
        ProjectSql("UPDATE Configurations SET SupportIEC61850 = 1");
        if (count == 0) return;
        ProjectSql(ruk_test::InsertRows("Configurations (RefConfiguration, RefProject, Name, RefTarget, SupportIEC61850)",
                                        count, [](int i) {
                                            return std::to_string(i + 2) + ", 1, 'C" + std::to_string(i + 2) + "', 1, " +
                                                   (i % 10 ? "1" : "0");
                                        }));
        ProjectSql(ruk_test::InsertRows("Resources (RefResource, RefConfiguration, Name, ResourceNb)", count,
                                        [](int i) {
                                            return std::to_string(i + 2) + ", " + std::to_string(i / 10 * 10 + 2) +
                                                   ", 'R" + std::to_string(i + 2) + "', " + std::to_string(i + 2);
                                        }));
    }

    // A build of the project as it is now; the step's failures.
    int32_t RunStep(tov_build_test::CollectingOwner& owner, double* seconds = nullptr) {
        Tov_CBuild build(&owner);
        int32_t hasLibraries = 0, status = 0;
        EXPECT_EQ(build.m_Db.OpenProject(project_, &build.OutputSink(), hasLibraries, status), 1);
        build.m_pError = tov_build_test::Reporter().release();
        int32_t failures = -1;
        const double spent = plat::testsupport::SecondsOf([&] { failures = build._GeneIEC61850Files(); });
        if (seconds) *seconds = spent;
        return failures;
    }

    std::string savedProgram, savedProject;
};

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace icd_files_test

using namespace icd_files_test;

// With the installation's tables, the writer of Config1 is handed Config1's
// resource (it logs Resource1's missing symbols file); a configuration that
// does not support IEC 61850, or has no resource, gets no description and
// no log.
TEST_F(IcdFilesTest, EachSupportingConfigurationIsWrittenWithItsOwnResources) {
    const std::string program = env_.Path("Bin");
    fs::create_directories(program);
    for (const char* file : {kTovIcdTemplate, kTovIcdClasses, kTovIcdNameTable})
        fs::copy_file(std::string(VELMORA_SOURCE_ROOT) + "/toolchain/controller/iec61850/" + file, program + "/" + file);
    g_strDbText = program;
    MakeConfigurations(0);
    ProjectSql("INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget, SupportIEC61850) VALUES "
               "(2, 1, 'Plain', 1, 0), (3, 1, 'Empty', 1, 1)");
    ProjectSql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 2, 'R2', 2)");
    for (const char* folder : {"Config1/Resource1", "Plain/R2", "Empty"}) fs::create_directories(fs::path(project_) / folder);
    tov_build_test::CollectingOwner owner;
    EXPECT_EQ(RunStep(owner), 1);
    EXPECT_EQ(owner.Count(TOV_ICD_NO_SYMBOLS_FILE), 1u);
    EXPECT_TRUE(owner.Has("Config1"));
    EXPECT_NE(Read(fs::path(project_) / "Config1" / kTovIcdLogFile).find("Resource1_SymbolsDebug.xtc"),
              std::string::npos);
    for (const char* other : {"Plain", "Empty"}) {
        EXPECT_FALSE(fs::exists(fs::path(project_) / other / kTovIcdLogFile)) << other;
        EXPECT_FALSE(owner.Has(other)) << other;
    }
}

// Each configuration's resources are found in one pass over the resources:
// the step grows with the configurations and the resources, not with the
// supporting configurations times the resources. Without the installation's
// tables Config1's description fails at once and is reported.
TEST_F(IcdFilesTest, TheStepGrowsWithTheConfigurationsAndResources) {
    plat::testsupport::ExpectLinearGrowth(
        [this](int configurations) {
            MakeConfigurations(configurations);
            tov_build_test::CollectingOwner owner;
            double seconds = 0;
            EXPECT_EQ(RunStep(owner, &seconds), 1);
            EXPECT_EQ(owner.Count(TOV_ICD_NO_REFERENCE_TABLE), 1u);
            return seconds;
        },
        500);
}
