#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/profile/Profile.h"
#include "shared/settings/OptFunctions.h"
#include "shared/settings/VelmoraSettings.h"
#include "shared/settings/tests/SettingsTestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string Folder(const OPT_CVelmoraSettings& s, int kind) {
    std::string out = "<unset>";
    s.GetFolder(kind, out);
    return out;
}

}  // namespace

TEST_F(SettingsTest, NothingConfiguredGivesTheDefaults) {
    const std::string pf = ProgramFiles(), docs = Documents(), app = AppData();
    const std::string root = pf + "/Velmora 5.2", docEd = docs + "/Velmora 5.2", appEd = app + "/Velmora 5.2";
    const struct {
        int kind;
        std::string expected;
    } cases[] = {
        {0, pf},
        {1, docs},
        {2, app},
        {3, docs},
        {4, ""},
        {5, ""},
        {6, ""},
        {7, root},
        {8, docEd},
        {9, appEd},
        {10, root + "/Bin"},
        {11, appEd + "/Bin"},
        {12, appEd + "/Tmp"},
        {13, pf + "/Shared/Help 5.2/English"},
        {14, appEd + "/User"},
        {15, docEd + "/Prj"},
        {16, docEd + "/Prj/Tpl"},
        {17, root + "/Simul"},
        {18, appEd + "/Simul"},
        {19, ""},
        {20, docEd + "/Bitmaps"},
        {21, ""},
        {22, ""},
        {23, ""},
        {24, ""},
    };
    OPT_CVelmoraSettings settings;
    for (const auto& c : cases) {
        EXPECT_EQ(Folder(settings, c.kind), c.expected) << "kind " << c.kind;
        if (c.kind <= 20) {
            std::string viaFunction = "<unset>";
            OPT_GetDefaultFolderPath(c.kind, viaFunction);
            EXPECT_EQ(viaFunction, c.expected) << "default of kind " << c.kind;
        }
    }
    EXPECT_EQ(Folder(settings, 25), "<unset>");
    EXPECT_EQ(Folder(settings, -1), "<unset>");

    const int32_t expectedOptions[] = {1, 0, 0, 0, 0};
    for (int option = 0; option < 5; ++option) EXPECT_EQ(settings.GetOption(option), expectedOptions[option]);
    EXPECT_EQ(settings.m_bCopyDeviceInstances, 1);
    EXPECT_EQ(settings.GetFormerProductComponent(), 0u);
    EXPECT_EQ(settings.GetEditionComponent(), 0u);
    EXPECT_EQ(settings.GetSarnelProductName(), "");

    // The shared folders' fallbacks are created; the other defaults are not.
    EXPECT_TRUE(fs::is_directory(docs));
    EXPECT_TRUE(fs::is_directory(app));
    EXPECT_FALSE(fs::exists(root));
}

TEST_F(SettingsTest, RegistryValuesReplaceTheDefaults) {
    const std::string projects = Dir("MyProjects"), appData = Dir("MyAppData");
    Reg(kProductKey, "BrimsteadNewProductPath", "/inst/product");
    Reg(kProductKey, "BrimsteadNewProjectsPath", env.Path("missing-projects"));
    Reg(kProductKey, "BrimsteadProjectsPath", projects);
    Reg(kProductKey, "BrimsteadAppDta", appData);
    Reg(kProductKey, "BrimsteadDocDta", env.Path("missing-docs"));
    Reg("SOFTWARE\\Dornhale\\Velmora\\MainDir", "", "/former/main");
    Reg("SOFTWARE\\Dornhale\\Velmora\\Component", "", "42");
    Reg("SOFTWARE\\Dornhale\\Sarnel 2000", "MainDir", "/sarnel/main");
    Reg("SOFTWARE\\Dornhale\\Sarnel 2000", "ProjectsDir", "/sarnel/prj");
    Reg("SOFTWARE\\Dornhale\\Sarnel 2000", "Product Name", "Sarnel Plus");
    RegDword("SOFTWARE\\Dornhale\\Sarnel 2000", "Component", 7);
    Reg(kEditionKey, "MainDir", "/ed/root");
    RegDword(kEditionKey, "Component", 0x80000001u);
    Reg(kEditionKey, "ProjectsDir", "/ed/prj");
    Reg(kEditionKey, "VelmoraDocDta", "/ed/doc");
    Reg(kEditionKey, "VelmoraAppDta", "/ed/app");
    Reg("SOFTWARE\\BrimsteadVelmora\\AlarmsEvents", "System Directory", "/ae");
    Reg("SOFTWARE\\BrimsteadVelmora\\NTTarget", "MainDir", "/nt");
    Reg("SOFTWARE\\BrimsteadVelmora\\Starwick", "MainDir", "/sw");
    Reg("SOFTWARE\\BrimsteadVelmora\\SymbolLibrary", "MainDir", "/symlib");

    OPT_CVelmoraSettings settings;
    const struct {
        int kind;
        std::string expected;
    } cases[] = {
        {0, "/inst/product"},
        {1, projects},          // the first value names no folder
        {2, appData},
        {3, Documents()},       // the value names no folder
        {4, "/former/main"},
        {5, "/sarnel/main"},
        {6, "/sarnel/prj"},
        {7, "/ed/root"},
        {8, "/ed/doc"},
        {9, "/ed/app"},
        {11, "/ed/app/Bin"},
        {15, "/ed/prj"},
        {18, "/ed/app/Simul"},
        {20, "/ed/doc/Bitmaps"},
        {21, "/ae"},
        {22, "/nt"},
        {23, "/sw"},
        {24, "/symlib"},
        // Derived from the defaults, not from the registry values.
        {10, ProgramFiles() + "/Velmora 5.2/Bin"},
        {12, EditionAppData() + "/Tmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(Folder(settings, c.kind), c.expected) << "kind " << c.kind;
    EXPECT_EQ(settings.GetFormerProductComponent(), 42u);
    EXPECT_EQ(settings.GetSarnelComponent(), 7u);
    EXPECT_EQ(settings.GetEditionComponent(), 0x80000001u);
    EXPECT_EQ(settings.GetSarnelProductName(), "Sarnel Plus");
}

TEST_F(SettingsTest, EditionKeyWithoutAppDataKeepsThoseDefaults) {
    Reg(kEditionKey, "VelmoraDocDta", "/ed/doc");
    OPT_CVelmoraSettings settings;
    EXPECT_EQ(Folder(settings, 9), EditionAppData());
    EXPECT_EQ(Folder(settings, 11), EditionAppData() + "/Bin");
    EXPECT_EQ(Folder(settings, 18), EditionAppData() + "/Simul");
    EXPECT_EQ(Folder(settings, 8), "/ed/doc");
    EXPECT_EQ(Folder(settings, 20), "/ed/doc/Bitmaps");
}

TEST_F(SettingsTest, IniValuesOverrideFoldersButEmptyValuesKeepThem) {
    Reg(kEditionKey, "MainDir", "/ed/root");
    Reg(kEditionKey, "ProjectsDir", "/ed/prj");
    Reg(kEditionKey, "VelmoraDocDta", "/ed/doc");
    // The object looks for the ini file in its default application-data
    // binaries folder.
    env.WriteFile("AppData/Brimstead Velmora/Velmora 5.2/Bin/Tamberl.ini",
                  "[KV377]\r\nPyx=/ini/root\r\nPyxBin=/ini/bin\r\nPyxTmp=\r\nPyxHelp=/ini/help\r\n"
                  "PyxUser=/ini/user\r\nPyxPrj=/ini/prj\r\nPyxTpl=/ini/tpl\r\nPyxSimul=/ini/simul\r\n"
                  "PyxLib=/ini/lib\r\n");
    OPT_CVelmoraSettings settings;
    const struct {
        int kind;
        std::string expected;
    } cases[] = {
        {7, "/ini/root"},  {10, "/ini/bin"},   {12, EditionAppData() + "/Tmp"},
        {13, "/ini/help"}, {14, "/ini/user"},  {15, "/ini/prj"},
        {16, "/ini/tpl"},  {17, "/ini/simul"}, {19, "/ini/lib"},
        {8, "/ed/doc"},    {20, "/ed/doc/Bitmaps"},
    };
    for (const auto& c : cases) EXPECT_EQ(Folder(settings, c.kind), c.expected) << "kind " << c.kind;
}

TEST_F(SettingsTest, OptionTextsFollowTheParseRule) {
    const std::string ini = EditionAppData() + "/Bin/Tamberl.ini";
    const struct {
        const char* kv377;     // lines of section KV377
        const char* settings;  // lines of section Settings
        int32_t expected[5];
    } cases[] = {
        {"", "", {1, 0, 0, 0, 0}},
        {"PyxCopyDeviceInst=0\nPyxTraceImportExport=1\n", "", {0, 1, 0, 0, 0}},
        {"PyxCopyDeviceInst=\nPyxTraceImportExport=yes\n", "", {1, 0, 0, 0, 0}},
        {"", "FBDBehaviorModeEnable=10\nVelmora5=1\nEnglishOnly=1abc\n", {1, 0, 1, 1, 1}},
        {"", "EnglishOnly=abc\n", {1, 0, 0, 0, 0}},
        // A missing key keeps the default, whatever the key before it said.
        {"", "Velmora5=1\n", {1, 0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        env.WriteFile("AppData/Brimstead Velmora/Velmora 5.2/Bin/Tamberl.ini",
                      std::string("[KV377]\n") + c.kv377 + "[Settings]\n" + c.settings);
        OPT_CVelmoraSettings settings;
        for (int option = 0; option < 5; ++option)
            EXPECT_EQ(settings.GetOption(option), c.expected[option])
                << "option " << option << " with " << c.kv377 << c.settings;
    }
}

TEST_F(SettingsTest, CopyAndUserFiles) {
    Reg(kEditionKey, "VelmoraAppDta", Dir("EdApp"));
    env.WriteFile("EdApp/Bin/Tamberl.ini", "[KV377]\nPyxUser=" + env.Path("users") +
                                               "\n[Settings]\nEnglishOnly=1\n");
    env.WriteFile("users/alice.ini", "[Workspace]\nUILanguage=12\n");
    env.WriteFile("users/tester.ini", "[Workspace]\nUILanguage=-7x\n");
    env.WriteFile("users/Default.ini", "[Workspace]\nUILanguage=7\n");

    auto settings = std::make_unique<OPT_CVelmoraSettings>();
    std::string path;
    settings->GetUserIniPath("alice", path);
    EXPECT_EQ(path, env.Path("users") + "/alice.ini");
    settings->GetDefaultUserIniPath(path);
    EXPECT_EQ(path, env.Path("users") + "/Default.ini");
    EXPECT_EQ(settings->GetUILanguageOf("alice"), 12u);
    EXPECT_EQ(settings->GetUILanguageOf("bob"), 7u);  // from Default.ini
    int32_t number = 0;
    EXPECT_EQ(settings->GetCurrentUserNumber(OPT_USER_UI_LANGUAGE, number), 1);
    EXPECT_EQ(number, -7);

    // Another process' view: a copy taken by assignment equals the original.
    env.WriteFile("EdApp/Bin/Tamberl.ini", "");
    OPT_CVelmoraSettings other;
    EXPECT_EQ(other.m_bEnglishOnly, 0);
    other = *settings;
    settings.reset();
    EXPECT_EQ(other.m_bEnglishOnly, 1);
    EXPECT_EQ(Folder(other, 14), env.Path("users"));
    EXPECT_EQ(Folder(other, 9), env.Path("EdApp"));
}

namespace {
struct Tracked {
    explicit Tracked(int* deletions) : deletions_(deletions) {}
    ~Tracked() { ++*deletions_; }
    int* deletions_;
};
}  // namespace

TEST(SimpleSmartPtrTest, CopiesShareTheObjectAndTheLastReleaseDeletesIt) {
    int deletions = 0;
    wexlib::SimpleSmartPtr<Tracked> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.UseCount(), 0);
    {
        wexlib::SimpleSmartPtr<Tracked> a(new Tracked(&deletions));
        wexlib::SimpleSmartPtr<Tracked> b = a;
        EXPECT_EQ(a.Get(), b.Get());
        EXPECT_EQ(a.UseCount(), 2);
        {
            wexlib::SimpleSmartPtr<Tracked> c;
            c = b;
            c = c;  // self-assignment keeps the count
            EXPECT_EQ(a.UseCount(), 3);
        }
        EXPECT_EQ(a.UseCount(), 2);
        // Giving a handle a new object releases its reference to the old one.
        a = new Tracked(&deletions);
        EXPECT_EQ(a.UseCount(), 1);
        EXPECT_EQ(b.UseCount(), 1);
        EXPECT_EQ(deletions, 0);
        b = wexlib::SimpleSmartPtr<Tracked>();
        EXPECT_EQ(deletions, 1);
        wexlib::SimpleSmartPtr<Tracked> moved = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(moved.UseCount(), 1);
    }
    EXPECT_EQ(deletions, 2);
}
