/*
 * Checks that message texts come from the module of the user's language, with English as the
 * fallback, and that InitQuenxmlDll hands out a separate entry on each call. The first test takes
 * one environment through English, German without its module, German with it, and English again.
 * The texts are read through free functions that share the loaded module, so each step first sets
 * the language, then reloads, and only then reads a text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/testsupport/TestEnv.h"
#include "shared/settings/tests/SettingsTestSupport.h"
#include "xml/Quenxml_CTree.h"
#include "xml/Quenxml_Language.h"

namespace language_test {

namespace fs = std::filesystem;
using plat::testsupport::TestEnv;

using ::SpeakLanguage;

}  // namespace language_test

TEST(QuenxmlLanguage, MessagesComeFromTheModuleOfTheUsersLanguage) {
    language_test::TestEnv env;
    language_test::SpeakLanguage(env, "9");  // English: no module
    EXPECT_FALSE(Quenxml_LoadLanguageModule());
    EXPECT_STREQ(Quenxml_MessageText(QUENXML_MSG_SAVE_FAILED), "An error occurred while saving file %s.");
    // The project document's file header comes from the same table.
    EXPECT_STREQ(Quenxml_MessageText(QUENXML_TEXT_COMPANY_NAME), "Brimstead Velmora inc.");
    EXPECT_STREQ(Quenxml_MessageText(QUENXML_TEXT_PRODUCT_NAME), "Velmora");

    language_test::SpeakLanguage(env, "7");  // German, module missing: English
    EXPECT_FALSE(Quenxml_LoadLanguageModule());
    EXPECT_STREQ(Quenxml_MessageText(QUENXML_MSG_LOAD_FAILED), "An error occurred while loading file %s.");

    language_test::fs::create_directories(env.Path("bin/Lang/German"));
    language_test::fs::copy_file(QUENXML_TEST_LANGUAGE_MODULE, env.Path("bin/Lang/German/libQuenxmlDEU.so"));
    ASSERT_TRUE(Quenxml_LoadLanguageModule());
    EXPECT_STREQ(Quenxml_MessageText(QUENXML_MSG_SAVE_FAILED),
                 "Beim Speichern der Datei %s ist ein Fehler aufgetreten.");
    // A text the module does not translate stays English.
    EXPECT_STREQ(Quenxml_MessageText(QUENXML_MSG_INVALID_ELEMENT), "Element '%s' is invalid.Reason: %s");
    {
        // The messages of a document follow the language.
        const std::string tracePath = env.Path("trace.txt");
        std::FILE* trace = std::fopen(tracePath.c_str(), "wb");
        Quenxml_CTree tree("", "", QUENXML_DOC_PROJECT);
        tree.SetTraceFile(trace);
        // The element is never closed, so parsing fails and the loader has to report it.
        env.WriteFile("bad.xml", "<a>");
        EXPECT_EQ(tree.LoadFromXML(env.Path("bad.xml")), 0);
        // Closing flushes the buffered text; read earlier, the file could still be empty.
        std::fclose(trace);
        EXPECT_EQ(language_test::TestEnv::ReadFile(tracePath),
                  "Beim Laden der Datei " + env.Path("bad.xml") + " ist ein Fehler aufgetreten.\r\n");
    }
    // Ends with no module loaded, so a later test in the same process does not start with German
    // texts.
    language_test::SpeakLanguage(env, "9");
    EXPECT_FALSE(Quenxml_LoadLanguageModule());
}

TEST(QuenxmlLanguage, EveryCallerGetsAChainEntryOfItsOwn) {
    const int before = Quenxml_ChainEntryCount();
    Quenxml_ChainEntry* first = InitQuenxmlDll();
    Quenxml_ChainEntry* second = InitQuenxmlDll();
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Counted from the value before, since other callers may already have entries.
    EXPECT_EQ(Quenxml_ChainEntryCount(), before + 2);
}
