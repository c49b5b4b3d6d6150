// The pop-ups' labels follow the user's interface language when a language
// module is installed for the dialogs library.
#include <gtest/gtest.h>

#include <filesystem>

#include "dictionary/db/Kejdb_Dialogs.h"
#include "shared/settings/tests/SettingsTestSupport.h"

TEST(KejdbLanguage, LabelsComeFromTheModuleOfTheUsersLanguage) {
    plat::testsupport::TestEnv env;
    SpeakLanguage(env, "7");  // German, module missing: English
    EXPECT_FALSE(Kejdb_LoadLanguageModule());
    EXPECT_EQ(Kejdb_Text(KEJDB_TEXT_RETAIN, "&Retain"), "&Retain");
    std::filesystem::create_directories(env.Path("bin/Lang/German"));
    std::filesystem::copy_file(KEJDB_TEST_LANGUAGE_MODULE, env.Path("bin/Lang/German/libKEJDBDEU.so"));
    ASSERT_TRUE(Kejdb_LoadLanguageModule());
    EXPECT_EQ(Kejdb_Text(KEJDB_TEXT_RETAIN, "&Retain"), "&Remanent");
    // A text the module does not translate stays English.
    EXPECT_EQ(Kejdb_Text(KEJDB_TEXT_ATTRIBUTE, "&Attribute:"), "&Attribute:");
    SpeakLanguage(env, "9");
    EXPECT_FALSE(Kejdb_LoadLanguageModule());
}
