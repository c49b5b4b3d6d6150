/*
 * Checks the free settings functions against a small installation made of registry values and
 * files that each test sets up itself. Tests write a source, call the function and compare both
 * the result code and the output, because many functions deliver a default together with the
 * result 0. Sources are read anew on each call, so a test can add an ini file halfway and see the
 * answer change. The tests near the end cover path, number and file-list helpers, most of which
 * need no installation.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/profile/Profile.h"
#include "shared/settings/LanguageFolder.h"
#include "shared/settings/OptFunctions.h"
#include "shared/settings/tests/SettingsTestSupport.h"

namespace fs = std::filesystem;

// An installation whose edition key names its application data, so that
// "Tamberl.ini" is looked for in <app>/Bin first.
class InstalledTest : public SettingsTest {
protected:
    InstalledTest() {
        app = Dir("EdApp");
        Reg(kEditionKey, "VelmoraAppDta", app);
    }
    // The path must stay below the folder named in the constructor, since the search starts from
    // the registry value written there.
    std::string WriteIni(const std::string& content) { return env.WriteFile("EdApp/Bin/Tamberl.ini", content); }
    std::string app;
};

TEST_F(SettingsTest, IniFileIsNotSearchedWithoutEditionAppData) {
    // The file does exist in the module's folder; it is missed because no application-data value
    // is set for the edition, and then the search is not made at all.
    env.WriteFile("module/Tamberl.ini", "[KV377]\nPyxTmp=/t\n");
    std::string path = "<unset>";
    EXPECT_EQ(OPT_FindIniFile(path), 0);
    EXPECT_EQ(path, "<unset>");
    // The folder keeps its default when the ini cannot be read.
    EXPECT_EQ(OPT_GetFolder(OPT_FOLDER_TMP, path), 0);
    EXPECT_EQ(path, EditionAppData() + "/Tmp");
}

TEST_F(InstalledTest, IniSearchOrder) {
    std::string path;
    EXPECT_EQ(OPT_FindIniFile(path), 0);

    // Only in the module's folder (and under another letter case).
    const std::string inModule = env.WriteFile("module/TAMBERL.INI", "");
    // The name asked for is "Tamberl.ini" and the file is "TAMBERL.INI", so the match must ignore
    // case and return the name as it is on disk.
    ASSERT_EQ(OPT_FindIniFile(path), 1);
    EXPECT_EQ(path, inModule);

    // The application-data binaries folder comes first.
    const std::string inApp = WriteIni("");
    ASSERT_EQ(OPT_FindIniFile(path), 1);
    EXPECT_EQ(path, inApp);

    // The first folder is skipped when empty.
    EXPECT_EQ(OPT_SearchFile("TAMBERL.ini", "", path), 1);
    EXPECT_EQ(path, inModule);
    EXPECT_EQ(OPT_FindFileInFolder(env.Path("no-such-folder"), "Tamberl.ini", path), 0);
}

TEST_F(InstalledTest, GetFolderReadsEachConfiguredSource) {
    // "PyxTmp" is left empty on purpose: an empty value has to count as not configured.
    WriteIni("[KV377]\nPyx=/r\nPyxBin=/b\nPyxTmp=\nPyxHelp=/h\nPyxUser=/u\nPyxPrj=/p\nPyxTpl=/t\n"
             "PyxSimul=/s\nPyxLib=/l\n");
    Reg(kProductKey, "BrimsteadNewProductPath", "/prod");
    Reg(kEditionKey, "VelmoraDocDta", "/doc");
    // In each row 1 stands for a configured source and 0 for a fallback. Kinds 11 and 18 follow
    // from the application data in `app`, and kind 20 from "/doc". Kinds 4 and 21 have no default,
    // so their output is emptied and does not keep "<unset>".
    const struct {
        int kind;
        int rc;
        std::string expected;
    } cases[] = {
        {0, 1, "/prod"},
        {1, 1, Documents()},
        {4, 0, ""},
        {7, 1, "/r"},
        {8, 1, "/doc"},
        {9, 1, app},
        {10, 1, "/b"},
        {11, 1, app + "/Bin"},
        {12, 0, EditionAppData() + "/Tmp"},  // empty ini value: the default
        {13, 1, "/h"},
        {14, 1, "/u"},
        {15, 1, "/p"},
        {16, 1, "/t"},
        {17, 1, "/s"},
        {18, 1, app + "/Simul"},
        {19, 1, "/l"},
        {20, 1, "/doc/Bitmaps"},
        {21, 0, ""},
    };
    for (const auto& c : cases) {
        std::string out = "<unset>";
        EXPECT_EQ(OPT_GetFolder(c.kind, out), c.rc) << "kind " << c.kind;
        EXPECT_EQ(out, c.expected) << "kind " << c.kind;
    }
}

TEST_F(InstalledTest, SetFolderStoresWhereGetFolderReads) {
    // This kind is stored in the ini file, and a missing file is not created for it.
    EXPECT_EQ(OPT_SetFolder(OPT_FOLDER_TMP, "/tmpdir"), 0);  // no ini file yet
    WriteIni("[KV377]\n");
    // The cases cover both stores: kinds 0 and 8 go to the registry, 12 and 19 to the ini file.
    const struct {
        int kind;
        std::string path;
    } cases[] = {{0, "/p0"}, {8, "/p8"}, {12, "/p12"}, {19, "/p19"}};
    for (const auto& c : cases) {
        ASSERT_EQ(OPT_SetFolder(c.kind, c.path), 1) << "kind " << c.kind;
        std::string out;
        EXPECT_EQ(OPT_GetFolder(c.kind, out), 1);
        EXPECT_EQ(out, c.path);
    }
    // Accepted with 1, although this folder is derived from the edition's application data; only
    // the result is checked.
    EXPECT_EQ(OPT_SetFolder(OPT_FOLDER_APPDATA_BIN, "/ignored"), 1);
    EXPECT_EQ(OPT_SetFolder(OPT_FOLDER_FORMER_PRODUCT, "/x"), 0);
    // The kinds end at 24, so 25 is the first number out of range.
    EXPECT_EQ(OPT_SetFolder(25, "/x"), 0);
}

TEST_F(SettingsTest, DefaultFolderCreatesEachLevelUnlessAskedNotTo) {
    std::string out;
    // With true the path is only computed. This call must come first, because the next one creates
    // the folder and the check for absence would then fail.
    OPT_GetDefaultFolder(OPT_FOLDER_TEMPLATE, out, true);
    EXPECT_FALSE(fs::exists(out));
    OPT_GetDefaultFolder(OPT_FOLDER_TEMPLATE, out, false);
    EXPECT_EQ(out, Documents() + "/Velmora 5.2/Prj/Tpl");
    EXPECT_TRUE(fs::is_directory(out));
    // The library folder has no default, so the output is emptied and there is nothing to create.
    OPT_GetDefaultFolder(OPT_FOLDER_LIBRARY, out, false);
    EXPECT_EQ(out, "");
}

TEST_F(InstalledTest, OptionsReadAndWrite) {
    std::string text;
    int32_t value = -1;
    // No ini file exists yet: the default "1" is delivered with the result 0.
    EXPECT_EQ(OPT_GetOptionText(OPT_OPTION_COPY_DEVICE_INSTANCES, text), 0);
    EXPECT_EQ(text, "1");
    EXPECT_EQ(OPT_SetOptionText(OPT_OPTION_ENGLISH_ONLY, "1"), 0);  // no ini file

    // The options live in different sections: the trace option beside the folders, EnglishOnly
    // under "[Settings]".
    WriteIni("[KV377]\nPyxTraceImportExport=1\n[Settings]\nEnglishOnly=\n");
    EXPECT_EQ(OPT_GetOptionValue(OPT_OPTION_TRACE_IMPORT_EXPORT, value), 1);
    EXPECT_EQ(value, 1);
    // Set back to -1 so that an untouched output can be told from a stored 0.
    value = -1;
    EXPECT_EQ(OPT_GetOptionValue(OPT_OPTION_ENGLISH_ONLY, value), 0);  // empty value
    EXPECT_EQ(value, -1);
    EXPECT_EQ(OPT_IsEnglishOnly(), 0);
    EXPECT_EQ(OPT_GetOptionValue(5, value), 0);
    // For an unknown option the text form empties its output, while the number form above leaves
    // it unchanged.
    EXPECT_EQ(OPT_GetOptionText(5, text), 0);
    EXPECT_EQ(text, "");

    ASSERT_EQ(OPT_SetOptionText(OPT_OPTION_ENGLISH_ONLY, "1"), 1);
    EXPECT_EQ(OPT_IsEnglishOnly(), 1);
    EXPECT_EQ(OPT_SetOptionText(-1, "1"), 0);

    int32_t def = -1;
    // An unknown option leaves the output alone; option 0 then shows its default of 1.
    OPT_GetDefaultOption(7, def);
    EXPECT_EQ(def, -1);
    OPT_GetDefaultOption(0, def);
    EXPECT_EQ(def, 1);
}

TEST_F(InstalledTest, UserValueFallbacks) {
    const std::string users = Dir("users");
    WriteIni("[KV377]\nPyxUser=" + users + "\n");
    // LDFontSize is present but empty here, so the lookup has to go on to Default.ini.
    env.WriteFile("users/alice.ini", "[COLOR_FONT]\nFBDFontName=Courier\nLDFontSize=\n");
    env.WriteFile("users/Default.ini", "[COLOR_FONT]\nFBDFontSize=12\nLDFontSize=14\n");
    const std::string other = Dir("other");
    env.WriteFile("other/alice.ini", "[COLOR_FONT]\nFBDFontName=Times\n");

    // The order of lookup is the user's file, then Default.ini, then a built-in value. LD font
    // size for "alice" is empty in her file and becomes "14" from Default.ini; the UI language is
    // in neither file and becomes "9". A given folder replaces the configured one only if it
    // exists, so "gone" leads back to "Courier".
    const struct {
        int value;
        const char* user;
        std::string folder;
        int rc;
        const char* expected;
    } cases[] = {
        {OPT_USER_FBD_FONT_NAME, "alice", "", 1, "Courier"},      // per-user file
        {OPT_USER_FBD_FONT_SIZE, "alice", "", 1, "12"},           // Default.ini
        {OPT_USER_LD_FONT_SIZE, "alice", "", 1, "14"},            // empty: Default.ini
        {OPT_USER_UI_LANGUAGE, "alice", "", 1, "9"},              // built-in
        {OPT_USER_LD_FONT_NAME, "nobody", "", 1, "Arial"},        // built-in
        {OPT_USER_FBD_FONT_NAME, "alice", other, 1, "Times"},     // given folder
        {OPT_USER_FBD_FONT_NAME, "alice", env.Path("gone"), 1, "Courier"},  // missing folder
        {5, "alice", "", 0, "<unset>"},
    };
    for (const auto& c : cases) {
        std::string out = "<unset>";
        EXPECT_EQ(OPT_GetUserValue(c.value, out, c.user, c.folder), c.rc) << c.value << " " << c.user;
        EXPECT_EQ(out, c.expected) << c.value << " " << c.user;
    }

    int32_t number = -1;
    EXPECT_EQ(OPT_GetUserNumber(OPT_USER_FBD_FONT_SIZE, number, "alice", ""), 1);
    EXPECT_EQ(number, 12);
    // The value read is "Courier", which is no number, so the result is 0.
    EXPECT_EQ(OPT_GetUserNumber(OPT_USER_FBD_FONT_NAME, number, "alice", ""), 0);

    // The logged-on user of the tests is "tester".
    std::string path;
    // This test writes no tester.ini: the path is put together, not searched for.
    ASSERT_EQ(OPT_GetUserIniPath(path), 1);
    EXPECT_EQ(path, users + "/tester.ini");
    ASSERT_EQ(OPT_GetDefaultUserIniPath(path), 1);
    EXPECT_EQ(path, users + "/Default.ini");
}

TEST_F(InstalledTest, UserValueWithoutConfiguredUserFolder) {
    std::string out = "<unset>";
    // Without a user folder even the built-in value is withheld and the output stays untouched.
    // OPT_GetUILanguage below still answers 9.
    EXPECT_EQ(OPT_GetUserValue(OPT_USER_UI_LANGUAGE, out, "alice", ""), 0);
    EXPECT_EQ(out, "<unset>");
    EXPECT_EQ(OPT_GetUserIniPath(out), 0);
    EXPECT_EQ(OPT_GetUILanguage(), 9);
}

TEST_F(InstalledTest, LanguageFolderFollowsTheUserLanguage) {
    const std::string users = Dir("users");
    // The trailing separator is deliberate: the folders below must contain no doubled one.
    WriteIni("[KV377]\nPyxBin=/inst/bin/\nPyxUser=" + users + "\n");
    std::string folder;
    GetLanguageFolder(folder);
    EXPECT_EQ(folder, "/inst/bin/Lang/English");

    // 1031 is not among the known languages, so the folder falls back to English. It has to stay
    // the last case, since the check after the loop reads the file it leaves behind.
    const struct {
        const char* language;
        const char* name;
    } cases[] = {{"7", "German"}, {"4", "Chinese Simplified"}, {"25", "Russian"}, {"9", "English"},
                 {"1031", "English"}};
    for (const auto& c : cases) {
        env.WriteFile("users/tester.ini", std::string("[Workspace]\nUILanguage=") + c.language + "\n");
        GetLanguageFolder(folder);
        EXPECT_EQ(folder, std::string("/inst/bin/Lang/") + c.name) << c.language;
    }
    std::string bin;
    // The number comes back as stored; only the folder name falls back.
    EXPECT_EQ(OPT_GetBinFolderAndUILanguage(bin), 1031);
    EXPECT_EQ(bin, "/inst/bin/");
}

TEST_F(InstalledTest, LongValuesAreCutToTheBuffer) {
    const std::string longValue(300, 'x');
    WriteIni("[KV377]\nPyxLib=" + longValue + "\n");
    std::string out;
    // An overlong ini value still counts as configured: 259 of its 300 characters are kept.
    ASSERT_EQ(OPT_GetFolder(OPT_FOLDER_LIBRARY, out), 1);
    EXPECT_EQ(out, std::string(259, 'x'));

    // A registry value too long for the buffer is not taken.
    Reg(kProductKey, "BrimsteadNewProductPath", "/" + longValue);
    EXPECT_EQ(OPT_GetFolder(OPT_FOLDER_PRODUCT, out), 0);
    EXPECT_EQ(out, ProgramFiles());
}

TEST_F(SettingsTest, RegistryHelpers) {
    // Result codes differ in this test: the write and read helpers return 1 for success, while
    // OPT_OpenRegKey and OPT_QueryRegString return the registry's code, where 0 is success.
    EXPECT_EQ(OPT_WriteRegString("SOFTWARE\\BrimsteadVelmora\\New\\Key", "Name", "value"), 1);
    std::string out;
    EXPECT_EQ(OPT_ReadRegValue("SOFTWARE\\BrimsteadVelmora\\New\\Key", "Name", out), 1);
    EXPECT_EQ(out, "value");
    EXPECT_EQ(OPT_ReadRegValue("SOFTWARE\\BrimsteadVelmora\\Missing", "Name", out), 0);

    plat::registry::Key holder;
    EXPECT_NE(OPT_OpenRegKey(holder, "SOFTWARE\\BrimsteadVelmora\\Missing", false), 0);
    EXPECT_FALSE(holder.IsOpen());
    ASSERT_EQ(OPT_OpenRegKey(holder, "SOFTWARE\\BrimsteadVelmora\\New\\Key", false), 0);
    EXPECT_EQ(OPT_QueryRegString(holder, "Name", out), 0);
    EXPECT_EQ(out, "value");
    // A failed open keeps the key the holder had.
    EXPECT_NE(OPT_OpenRegKey(holder, "SOFTWARE\\Nothing", false), 0);
    EXPECT_TRUE(holder.IsOpen());
    holder.Close();
}

TEST(OptUtilitiesTest, AppendPathPart) {
    // One separator is added unless the path already ends with either kind. A part that is itself
    // a lone separator only makes sure of the ending: "/a/b" becomes "/a/b/", and "/a/b/" stays as
    // it is. An empty path gives "/c", so callers must handle an unknown base themselves.
    const struct {
        const char* path;
        const char* part;
        const char* expected;
    } cases[] = {
        {"/a/b", "c", "/a/b/c"},
        {"/a/b/", "c", "/a/b/c"},
        {"C:\\a\\", "c", "C:\\a\\c"},
        {"/a/b/", "\\", "/a/b/"},
        {"/a/b", "/", "/a/b/"},
        {"/a/b", "\\c", "/a/b/\\c"},  // a leading separator of the part is kept
        {"", "c", "/c"},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        AppendPathPart(path, c.part);
        EXPECT_EQ(path, c.expected) << c.path << " + " << c.part;
        std::string viaA = c.path;
        AppendPathPartA(viaA, c.part);
        EXPECT_EQ(viaA, c.expected);
    }
    std::string empty;
    AddTrailingBackslash(empty);
    EXPECT_EQ(empty, "/");
    std::string ends = "x\\";
    AddTrailingBackslash(ends);
    EXPECT_EQ(ends, "x\\");
}

TEST(OptUtilitiesTest, ParseBoolAndUnsigned) {
    // Only empty text takes the default. Otherwise the first character decides, so "10" is true
    // while "01" and " 1" are false.
    const struct {
        const char* text;
        int def;
        int expected;
    } bools[] = {{"", 1, 1}, {"", 0, 0}, {"1", 0, 1}, {"10", 0, 1}, {"0", 1, 0}, {"01", 1, 0},
                 {"true", 1, 0}, {" 1", 0, 0}};
    for (const auto& c : bools) EXPECT_EQ(OPT_ParseBool(c.text, c.def), c.expected) << "'" << c.text << "'";

    // Leading blanks are skipped and digits are read up to the first other character. Text without
    // leading digits gives the default, and so does "-3", as no sign is accepted. Too large a
    // number stops at 4294967295.
    const struct {
        const char* text;
        uint32_t def;
        uint32_t expected;
    } numbers[] = {{"", 5, 5},           {"12", 5, 12},         {"12abc", 5, 12},
                   {" 7", 5, 7},         {"abc", 5, 5},         {"-3", 5, 5},
                   {"4294967295", 0, 4294967295u},              {"99999999999", 0, 4294967295u}};
    for (const auto& c : numbers)
        EXPECT_EQ(OPT_ParseUnsigned(c.text, c.def), c.expected) << "'" << c.text << "'";
}

TEST_F(SettingsTest, ListFilesByExtensionIgnoresCase) {
    const std::string folder = Dir("list");
    // Only the last extension counts, and as a whole: "f.x.stf" matches, "d.stfx" and "e.Stf.bak"
    // do not.
    for (const char* name : {"b.stf", "A.STF", "c.txt", "d.stfx", "e.Stf.bak", "f.x.stf"})
        env.WriteFile(std::string("list/") + name, "");
    // The entry put in beforehand shows that results are appended and the list is not cleared.
    std::vector<std::string> list{"kept"};
    ListFilesByExtension("stf", folder, list);
    // "A.STF" is expected before "b.stf" although it was created later, so the order must not
    // depend on creation.
    const std::vector<std::string> expected{"kept", folder + "/A.STF", folder + "/b.stf", folder + "/f.x.stf"};
    EXPECT_EQ(list, expected);

    std::vector<std::string> none;
    ListFilesByExtension("stf", env.Path("missing"), none);
    EXPECT_TRUE(none.empty());
}
