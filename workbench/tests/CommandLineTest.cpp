// The workbench's command line, its validation messages, the string table
// and the choice of the language module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbench/shell/Zam_CAppCommandLine.h"
#include "workbench/shell/Zam_Strings.h"
#include "workbench/tests/ZamTestSupport.h"
#include "platform/modules/Module.h"
#include "platform/usermsg/UserMessages.h"

namespace {

// One row of the table: the arguments and enhancedHooks go in, and the last four fields are the
// values expected after parsing. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct ParseCase {
    const char* name;
    std::vector<std::string> arguments;
    int enhancedHooks;
    int readOnly;
    int singleResource;
    const char* file;
    const char* resource;
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, SetsModesPathAndResource) {
    const ParseCase& c = GetParam();
    Zam_CCommandLineInfo info;
    // Set ahead of parsing, because with the hooks loaded "/res" leaves m_bSingleResource at 0
    // while the path and the resource are still taken.
    info.SetEnhancedHooksLoaded(c.enhancedHooks);
    info.ParseCommandLine(c.arguments);
    EXPECT_EQ(info.m_bReadOnly, c.readOnly);
    EXPECT_EQ(info.m_bSingleResource, c.singleResource);
    EXPECT_EQ(info.m_strFileName, c.file);
    EXPECT_EQ(info.m_strResource, c.resource);
}

// Switches count in either case, behind "/" or "-", and at any position. The plain arguments fill
// the path first and then the resource: "/p/Sample Res1 -Res /readonly" gives "/p/Sample" and
// "Res1" with both modes on. A path may itself begin with "/", so that character alone does not
// make a switch, yet "/nologo" is dropped and "x" becomes the path.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineParse,
    ::testing::Values(
        ParseCase{"empty", {}, 0, 0, 0, "", ""},
        ParseCase{"readonly_upper_case", {"/READONLY", "/p/Sample"}, 0, 1, 0, "/p/Sample", ""},
        ParseCase{"readonly_behind_minus", {"-readonly"}, 0, 1, 0, "", ""},
        ParseCase{"res_with_number", {"/res", "/p/Sample", "2"}, 0, 0, 1, "/p/Sample", "2"},
        ParseCase{"res_ignored_with_enhanced_hooks", {"/res", "/p/Sample", "2"}, 1, 0, 0, "/p/Sample", "2"},
        ParseCase{"switches_after_path", {"/p/Sample", "Res1", "-Res", "/readonly"}, 0, 1, 1, "/p/Sample", "Res1"},
        ParseCase{"third_plain_parameter_unused", {"a", "b", "c"}, 0, 0, 0, "a", "b"},
        ParseCase{"unknown_switch_is_no_path", {"/nologo", "x"}, 0, 0, 0, "x", ""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

class CommandLineValidate : public ::testing::Test {
protected:
    plat::testsupport::TestEnv env_;
    plat::usermsg::CollectingMessages messages_;
    // Declared after messages_ so that it is destroyed first, while the collector it points to
    // still exists.
    plat::usermsg::ScopedSink sink_{&messages_};
};

TEST_F(CommandLineValidate, GivesTheMessageOfEachRefusal) {
    // The database holds only "x": the accepted rows need it to be present, not readable. The
    // project may be named by this file or by its folder.
    const std::string project = env_.WriteFile("Prj/Sample/PrjLibrary.mdb", "x");
    const std::string folder = env_.Path("Prj/Sample");
    const std::string missing = env_.Path("Prj/Nothing");
    const std::string text455 = Zam_GetAppString(455);
    struct Case {
        std::vector<std::string> arguments;
        // Independent of the message: a missing project gives 1 and a text, a bad switch gives 0
        // and a text.
        int valid;
        std::string message;
    } cases[] = {
        {{}, 1, ""},
        {{folder}, 1, ""},
        {{"/readonly", project}, 1, ""},
        {{"/res", folder, "2"}, 1, ""},
        // A missing project is said; the workbench starts without one.
        {{missing}, 1, "The project \"" + missing + "\" does not exist."},
        {{"/res", missing, "2"}, 1, "The project \"" + missing + "\" does not exist."},
        {{"/nologo", folder}, 1, ""},
        {{"-bogus", folder}, 0, "Unknown switch \"-bogus\". \"Zam --help\" lists the switches."},
        // Without a resource the user is asked for one once the project is open.
        {{"/res", folder}, 1, ""},
        {{"/res"}, 0, text455},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.back());
        // The collector lives through all rows, so a message left from an earlier row would spoil
        // the count.
        messages_.Clear();
        Zam_CCommandLineInfo info;
        info.ParseCommandLine(c.arguments);
        EXPECT_EQ(info.Validate(), c.valid);
        if (c.message.empty()) {
            EXPECT_TRUE(messages_.Entries().empty());
        } else {
            // Must be an ASSERT, since the lines below index the first entry.
            ASSERT_EQ(messages_.Entries().size(), 1u);
            EXPECT_EQ(messages_.Entries()[0].text, c.message);
            // The mask keeps only the button type, so an icon flag does not matter here.
            EXPECT_EQ(messages_.Entries()[0].flags & plat::usermsg::MB_TYPEMASK, plat::usermsg::MB_OK);
        }
    }
    EXPECT_EQ(text455,
              "The project pathname and the resource name or number must be specified in single resource mode.");
}

TEST(LanguageModule, PathsNamesAndFallbacks) {
    struct Case {
        int language;
        const char* path;
    } cases[] = {
        {9, ""},
        {99, ""},
        {7, "/bin/Lang/German/libZamDEU.so"},
        {4, "/bin/Lang/Chinese Simplified/libZamCHS.so"},
        {25, "/bin/Lang/Russian/libZamRUS.so"},
    };
    // For 7, "/bin/" and "Zam" give "/bin/Lang/German/libZamDEU.so". The empty path of 9 and 99
    // means that there is no module to load.
    for (const Case& c : cases) EXPECT_EQ(Zam_LanguageModulePath(c.language, "/bin/", "Zam"), c.path) << c.language;

    // The test installation has no user language: English, and no module.
    plat::testsupport::TestEnv env;
    EXPECT_EQ(Zam_GetLanguageName(), "English");
    EXPECT_NE(Zam_GetLanguageFolder().find("Lang/English"), std::string::npos);
    EXPECT_EQ(Zam_LoadLanguageModule("Zam"), nullptr);
}

TEST(StringTable, ProgramTextsThenTheModelsTexts) {
    EXPECT_EQ(Zam_GetAppString(309), "Save current modifications?");
    EXPECT_EQ(Zam_GetAppString(258), "The project \"%s\" does not exist.");
    // A text of the project model's table.
    EXPECT_EQ(Zam_GetAppString(306), "Configuration");
    // A number found in neither table gives an empty text.
    EXPECT_EQ(Zam_GetAppString(1), "");
}

}  // namespace
