// The fixed texts of the bindings library follow the user's interface
// language when a language module is installed for it.
#include <gtest/gtest.h>

#include <filesystem>

#include "bindings/Fum/Fum_Strings.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/settings/tests/SettingsTestSupport.h"

TEST(FumLanguage, FixedTextsComeFromTheModuleOfTheUsersLanguage) {
    plat::testsupport::TestEnv env;
    SpeakLanguage(env, "7");  // German, module missing: English
    EXPECT_FALSE(Fum_LoadLanguageModule());
    EXPECT_EQ(Fum_Text(FUM_STR_UNKNOWN), "Unknown");

    std::filesystem::create_directories(env.Path("bin/Lang/German"));
    std::filesystem::copy_file(FUM_TEST_LANGUAGE_MODULE, env.Path("bin/Lang/German/libFUMDEU.so"));
    ASSERT_TRUE(Fum_LoadLanguageModule());
    EXPECT_EQ(Fum_Text(FUM_STR_UNKNOWN), "Unbekannt");
    plat::usermsg::CollectingMessages messages;
    {
        plat::usermsg::ScopedSink sink(&messages);
        Fum_Message(FUM_STR_NO_NETWORK_BETWEEN_CONFIGS);
    }
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].text, "Kein Netzwerk verbindet die beiden Konfigurationen!");
    // Texts the module does not translate stay English; a number the library
    // has no text of gives none.
    EXPECT_EQ(Fum_Text(FUM_STR_AT), "@");
    EXPECT_EQ(Fum_Text(FUM_STR_STRING), "STRING");
    EXPECT_EQ(Fum_Text(3044), "");

    SpeakLanguage(env, "9");  // English: no module
    EXPECT_FALSE(Fum_LoadLanguageModule());
    EXPECT_EQ(Fum_Text(FUM_STR_UNKNOWN), "Unknown");
}
