#pragma once
// Test fixture for the settings: every platform root in a temporary folder,
// an empty module folder (so no stray "Tamberl.ini" beside the test program
// is found), and short-hands for the registry and the ini file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/testsupport/TestEnv.h"

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        env.Set("VELMORA_MODULE_DIR", Dir("module"));
        env.Set("VELMORA_MODULE_PATH", Dir("nomodules"));
    }

    // A folder below the temporary root, created.
    std::string Dir(const std::string& relative) {
        std::string path = env.Path(relative);
        std::filesystem::create_directories(path);
        return path;
    }

    void Reg(const std::string& key, const std::string& name, const std::string& value) {
        ASSERT_TRUE(plat::registry::WriteString(plat::registry::Hive::LocalMachine, key, name, value));
    }
    void RegDword(const std::string& key, const std::string& name, uint32_t value) {
        ASSERT_TRUE(plat::registry::WriteDword(plat::registry::Hive::LocalMachine, key, name, value));
    }

    // Default folders of the product under the temporary shell folders.
    std::string ProgramFiles() const { return env.Path("ProgramFiles") + "/Brimstead Velmora"; }
    std::string Documents() const { return env.Path("Documents") + "/Brimstead Velmora"; }
    std::string AppData() const { return env.Path("AppData") + "/Brimstead Velmora"; }
    std::string EditionAppData() const { return AppData() + "/Velmora 5.2"; }

    plat::testsupport::TestEnv env;
};

inline constexpr const char* kProductKey = "SOFTWARE\\BrimsteadVelmora";
inline constexpr const char* kEditionKey = "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2";

// An installation whose program folder is "bin" below the temporary root of
// `env` and whose user speaks the language `code` (a Windows primary
// language number), for the tests of the language modules.
inline void SpeakLanguage(plat::testsupport::TestEnv& env, const std::string& code) {
    std::filesystem::create_directories(env.Path("module"));
    std::filesystem::create_directories(env.Path("users"));
    env.Set("VELMORA_MODULE_DIR", env.Path("module"));
    env.Set("VELMORA_MODULE_PATH", env.Path("nomodules"));
    ASSERT_TRUE(plat::registry::WriteString(plat::registry::Hive::LocalMachine,
                                            "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2", "VelmoraAppDta",
                                            env.Path("app")));
    env.WriteFile("app/Bin/Tamberl.ini",
                  "[KV377]\nPyxBin=" + env.Path("bin") + "/\nPyxUser=" + env.Path("users") + "\n");
    env.WriteFile("users/tester.ini", "[Workspace]\nUILanguage=" + code + "\n");
}
