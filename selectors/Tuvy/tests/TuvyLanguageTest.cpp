// The block selector's messages follow the user's interface language when
// a language module is installed for it.
#include <gtest/gtest.h>

#include <filesystem>

#include "selectors/Tuvy/Tuvy_CInterface.h"
#include "shared/settings/tests/SettingsTestSupport.h"

TEST(TuvyLanguage, MessagesComeFromTheModuleOfTheUsersLanguage) {
    plat::testsupport::TestEnv env;
    SpeakLanguage(env, "12");  // French, module missing: English
    EXPECT_FALSE(Tuvy_LoadLanguageModule());
    EXPECT_EQ(Tuvy_Text(TUVY_TEXT_INVALID_INSTANCE, "'%s' is an invalid instance name.", "1x"),
              "'1x' is an invalid instance name.");

    SpeakLanguage(env, "7");
    std::filesystem::create_directories(env.Path("bin/Lang/German"));
    std::filesystem::copy_file(TUVY_TEST_LANGUAGE_MODULE, env.Path("bin/Lang/German/libTUVYDEU.so"));
    ASSERT_TRUE(Tuvy_LoadLanguageModule());
    EXPECT_EQ(Tuvy_Text(TUVY_TEXT_INVALID_INSTANCE, "'%s' is an invalid instance name.", "1x"),
              "'1x' ist kein gültiger Instanzname.");
    // A message the module does not translate stays English.
    EXPECT_EQ(Tuvy_Text(TUVY_TEXT_RESERVED_INSTANCE, "Warning: Instance name '%s' is a reserved word.", "IF"),
              "Warning: Instance name 'IF' is a reserved word.");
    SpeakLanguage(env, "9");
    EXPECT_FALSE(Tuvy_LoadLanguageModule());
}
