// Password check of protected POU sources and its confirmation by the
// services module.
#include <gtest/gtest.h>

#include <filesystem>

#include "shared/protect/tests/TestHelpers.h"

using namespace qzc_test;
namespace fs = std::filesystem;

class POUPassword : public ProtectTest {
protected:
    void SetUp() override {
        ProtectTest::SetUp();
        fs::create_directories(env.Path("nomodules"));
        // Neither the program's folder nor the loader's own path may supply a
        // services module; only what a test puts in VELMORA_MODULE_PATH counts.
        env.Set("VELMORA_MODULE_DIR", env.Path("nomodules"));
        env.Set("VELMORA_MODULE_PATH", env.Path("nomodules"));
        project = env.Path("Projects/Demo");
        fs::create_directories(project);
    }

    void UseModule(const char* builtFile) {
        fs::create_directories(env.Path("modules"));
        fs::copy_file(builtFile, env.Path("modules/libQesh.so"),
                      fs::copy_options::overwrite_existing);
        env.Set("VELMORA_MODULE_PATH", env.Path("modules"));
    }

    // Writes the source of POU `pou` (file name as given) protected with `key`.
    void WriteSource(const std::string& relative, const char* key) {
        fs::create_directories(fs::path(project + "/" + relative).parent_path());
        QzC_CCryptFile f;
        ASSERT_EQ(1, f.Open(project + "/" + relative,
                            QzC_CCryptFile::modeCreate | QzC_CCryptFile::modeWrite, nullptr, key));
        f.WriteString("PROGRAM Main\nEND_PROGRAM\n");
    }

    int Check(const std::string& pou = "Main") {
        password.fill('x');
        return QzC_CheckPOUSourcePassword(project, "", "Config1", "Res1", pou, password);
    }

    std::string project;
    std::array<char, 21> password{};
};

TEST_F(POUPassword, ConfirmedByTheServicesModule) {
    UseModule(QESH_TEST_STUB);
    // Stored under other case; Windows file systems ignore case.
    WriteSource("CONFIG1/res1/MAIN.STF", "Config1Res1Main");
    EXPECT_EQ(1, Check());
    EXPECT_STREQ("Config1Res1Main", password.data());
    EXPECT_EQ('\0', password[20]);

    // The protection value of the key source goes to the module too.
    FakeKeySource keys;
    keys.protectionValue = "PV";
    QzC_SetKeySource(&keys);
    EXPECT_EQ(-2, Check());
    EXPECT_EQ(std::string(21, '\0'), std::string(password.data(), 21));
    EXPECT_EQ(1, QzC_ValidatePOUSourcePassword(project, "", "Config1", "Res1", "Main",
                                               "PVConfig1Res1Main"));
    EXPECT_EQ(0, QzC_ValidatePOUSourcePassword(project, "", "Config1", "Res1", "Main",
                                               "Config1Res1Main"));
}

TEST_F(POUPassword, RefusedWithoutModuleOrEntryPoint) {
    WriteSource("Config1/Res1/Main.stf", "Config1Res1Main");
    EXPECT_EQ(-2, Check());  // no services module anywhere
    EXPECT_EQ(std::string(21, '\0'), std::string(password.data(), 21));
    EXPECT_EQ(0, QzC_ValidatePOUSourcePassword(project, "", "Config1", "Res1", "Main",
                                               "Config1Res1Main"));
    UseModule(QESH_TEST_NO_ENTRY);
    EXPECT_EQ(-2, Check());
}

TEST_F(POUPassword, RefusedByTheKeyCheck) {
    UseModule(QESH_TEST_STUB);
    WriteSource("Config1/Res1/Main.stf", "Config1Res1Main");
    FakeKeySource keys;
    keys.refuseAll = true;
    QzC_SetKeySource(&keys);
    EXPECT_EQ(-2, Check());
    QzC_SetKeySource(nullptr);
    // Only letters and digits pass.
    WriteSource("Config1/Res1/Odd.stf", "Config1-Res1");
    EXPECT_EQ(-2, Check("Odd"));
    EXPECT_EQ('\0', password[0]);
}

TEST_F(POUPassword, SourcesWithoutAPassword) {
    struct Case {
        const char* what;
        const char* content;  // nullptr: no file
        const char* pou;
        int result;
    };
    std::string golden = Slurp(Fixture("golden_long_key.stf"));
    const Case cases[] = {
        {"plain source", "PROGRAM Main\r\nEND_PROGRAM\r\n", "Main", -1},
        {"empty source", "", "Main", -1},
        {"truncated key block", "\xC5\x01\x02", "Main", -1},
        {"missing source", nullptr, "Other", -5},
        {"name leading out of the project", nullptr, "../Main", -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.content) env.WriteFile("Projects/Demo/Config1/Res1/Main.stf", c.content);
        EXPECT_EQ(c.result, Check(c.pou));
        EXPECT_EQ(std::string(21, '\0'), std::string(password.data(), 21));
    }
    password.fill('x');
    EXPECT_EQ(-3, QzC_CheckPOUSourcePassword("", "", "C", "R", "P", password));
    EXPECT_EQ(-3, QzC_CheckPOUSourcePassword(env.Path("none"), "", "C", "R", "P", password));
    EXPECT_EQ('\0', password[0]);
}
