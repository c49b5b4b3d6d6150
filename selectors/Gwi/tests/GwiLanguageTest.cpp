// The fixed texts of the variable selector follow the user's interface
// language when a language module is installed for it.
#include <gtest/gtest.h>

#include <filesystem>

#include "selectors/Gwi/Gwi_CDataServer.h"
#include "shared/settings/tests/SettingsTestSupport.h"

TEST(GwiLanguage, FixedTextsComeFromTheModuleOfTheUsersLanguage) {
    plat::testsupport::TestEnv env;
    SpeakLanguage(env, "7");  // German, module missing: English
    EXPECT_FALSE(Gwi_LoadLanguageModule());
    EXPECT_EQ(Gwi_CDataServer::GetTypeText(0), "All Types");

    std::filesystem::create_directories(env.Path("bin/Lang/German"));
    std::filesystem::copy_file(GWI_TEST_LANGUAGE_MODULE, env.Path("bin/Lang/German/libGWIDEU.so"));
    ASSERT_TRUE(Gwi_LoadLanguageModule());
    EXPECT_EQ(Gwi_CDataServer::GetTypeText(0), "Alle Typen");
    EXPECT_EQ(Gwi_CDataServer::GetTypeText(8), "Definierte Worte");
    EXPECT_EQ(Gwi_CDataServer::GetDirectionText(31), "Eingang");
    // Texts the module does not translate stay English.
    EXPECT_EQ(Gwi_CDataServer::GetTypeText(1), "Parameters");
    EXPECT_EQ(Gwi_CDataServer::GetDirectionText(32), "Output");
    std::vector<std::string> directions;
    Gwi_CDataServer::GetDirectionList(directions);
    EXPECT_EQ(directions, (std::vector<std::string>{"All Directions", "Eingang", "Output", "Internal"}));
    Gwi_CDefinedWord word;
    EXPECT_EQ(word.GetTypeName(), "Definierte Worte");

    SpeakLanguage(env, "9");  // English: no module
    EXPECT_FALSE(Gwi_LoadLanguageModule());
    EXPECT_EQ(Gwi_CDataServer::GetTypeText(0), "All Types");
    EXPECT_EQ(word.GetTypeName(), "Defined words");
}
