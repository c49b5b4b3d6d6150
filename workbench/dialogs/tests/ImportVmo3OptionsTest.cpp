// The import settings kept in "KOB.INI": target options of a section, the
// project resource name of a path, and the library folder's two forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/TestEnv.h"
#include "workbench/dialogs/Zam_ImportVmo3Options.h"

namespace import_vmo3_options_test {

using zam_import::TargetOption;

// DeriveResourceName has two results: the name it returns and the path, which it changes by taking
// off the separator at the end.
TEST(ImportVmo3Options, ProjectResourceNameComesFromTheLastFolderOfThePath) {
    // A name needs a separator in front of it, so "PUMP" alone gives none and stays as it is. "/"
    // loses its only character and leaves both results empty.
    struct Case {
        std::string path, name, pathAfter;
    } cases[] = {
        {"/data/apps/PUMP/", "PUMP", "/data/apps/PUMP"},
        {"C:\\APPS\\PUMP\\", "PUMP", "C:\\APPS\\PUMP"},
        {"/data/apps/Mixer", "Mixer", "/data/apps/Mixer"},
        {"PUMP", "", "PUMP"},
        {"", "", ""},
        {"/", "", ""},
    };
    for (const Case& c : cases) {
        // A copy, since the call changes its argument.
        std::string path = c.path;
        EXPECT_EQ(zam_import::DeriveResourceName(path), c.name) << c.path;
        EXPECT_EQ(path, c.pathAfter) << c.path;
    }
}

TEST(ImportVmo3Options, LibraryFolderLosesItsLibFolderWhenWrittenAndGetsItWhenRead) {
    // The last folder goes only when its whole name is LIB in upper or lower case, so "LIBRARY"
    // stays, and so does "/LIB/", which has no folder before it. The result ends with a separator
    // of the path's own kind.
    struct Case {
        std::string shown, written;
    } cases[] = {
        {"C:\\G3\\LIB\\", "C:\\G3\\"}, {"C:\\G3\\lib", "C:\\G3\\"},   {"/opt/g3/LIB/", "/opt/g3/"},
        {"/opt/g3/Lib", "/opt/g3/"},   {"/opt/g3", "/opt/g3/"},       {"/opt/LIBRARY/", "/opt/LIBRARY/"},
        {"/LIB/", "/LIB/"},            {"", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(zam_import::InstallationFolderOf(c.shown), c.written) << c.shown;
    // "LIB" is joined on directly, with no separator put in between; the folder that
    // InstallationFolderOf writes already ends with one.
    EXPECT_EQ(zam_import::LibraryFolderOf("C:\\G3"), "C:\\G3LIB\\");
    EXPECT_EQ(zam_import::LibraryFolderOf("/opt/g3/"), "/opt/g3/LIB/");
}

TEST(ImportVmo3Options, EveryFourValuesOfASectionMakeAnOption) {
    plat::testsupport::TestEnv env;
    // Nine values make two options, and the ninth, "incomplete", is dropped because its group ends
    // with the section. In "Plain=ignored after" the value stops at the second equals sign.
    const std::string ini = env.WriteFile("KOB.INI",
                                          "[VMO3OPTIONS]\n"
                                          "Name1=Pump target\n"
                                          "Prj1=PumpPrj\n"
                                          "Lib1=PumpLib\n"
                                          "Over1=1\n"
                                          "Name2=Plain=ignored after\n"
                                          "Prj2=\n"
                                          "Lib2=\n"
                                          "Over2=yes\n"
                                          "Name3=incomplete\n"
                                          "[Other]\n"
                                          "A=B\n");
    const std::vector<TargetOption> options = zam_import::ReadTargetOptions(ini, "VMO3OPTIONS");
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].name, "Pump target");
    EXPECT_EQ(options[0].projectTemplate, "PumpPrj");
    EXPECT_EQ(options[0].libraryTemplate, "PumpLib");
    // The override is kept in normalised form: "1" is read as "TRUE", while "yes" becomes "FALSE".
    EXPECT_EQ(options[0].override, "TRUE");
    EXPECT_EQ(options[1].name, "Plain");
    EXPECT_EQ(options[1].override, "FALSE");
    EXPECT_TRUE(zam_import::ReadTargetOptions(ini, "VMO5OPTIONS").empty());
    // The override takes no part in the comparison.
    EXPECT_EQ(options[0], (TargetOption{"Pump target", "PumpPrj", "PumpLib", "FALSE"}));
    // The override is the same as in the option read, so the library template alone makes the two
    // differ.
    EXPECT_FALSE(options[0] == (TargetOption{"Pump target", "PumpPrj", "Other", "TRUE"}));
    for (const char* value : {"TRUE", "true", "1"}) EXPECT_EQ(zam_import::NormalisedOverride(value), "TRUE");
    // Spaces are not trimmed: "TRUE " counts as "FALSE".
    for (const char* value : {"", "0", "x", "TRUE "}) EXPECT_EQ(zam_import::NormalisedOverride(value), "FALSE");
}

}  // namespace import_vmo3_options_test
