// The check of a link's bindings, and the binding editor module when it is
// not installed.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/profile/Profile.h"
#include "platform/testsupport/TestEnv.h"
#include "workbench/linkview/Zam_CBindingEditor.h"

namespace binding_check_test {

using zam_binding::Catalogue;

// Symbols 1..: INT, int, DINT, INT string 10, arrays [0..9], [1..10],
// [0..10], 2-D [0..9, 0..1], not bound (no entry for 99).
Catalogue MakeCatalogue() {
    Catalogue c;
    c.types = {{1, 0, "INT"}, {2, 0, "DINT"}, {1, 7, "int"}};
    c.variables = {{1, 1, 0, 0, false}, {2, 1, 7, 0, false}, {3, 2, 0, 0, false}, {4, 1, 0, 10, false},
                   {5, 1, 0, 0, true},  {6, 1, 0, 0, true},  {7, 1, 0, 0, true},  {8, 1, 0, 0, true}};
    c.dimensions = {{5, 0, 9, 1}, {6, 1, 10, 1}, {7, 0, 10, 1}, {8, 0, 9, 1}, {8, 0, 1, 2}};
    return c;
}

TEST(BindingCheck, TypesStringSizesAndDimensions) {
    const Catalogue c = MakeCatalogue();
    struct Case {
        int32_t a, b;
        bool match;
    } cases[] = {
        {1, 2, true},    // INT and int (library type) differ only in case
        {1, 3, false},   // INT and DINT
        {1, 4, false},   // string sizes differ
        {5, 6, true},    // [0..9] and [1..10]
        {5, 7, false},   // [0..9] and [0..10]
        {5, 8, false},   // one and two dimensions
        {5, 1, false},   // array and scalar
        {1, 99, false},  // not bound
    };
    for (const Case& k : cases) EXPECT_EQ(zam_binding::BindingMatches(c, k.a, k.b), k.match) << k.a << "-" << k.b;
}

TEST(BindingCheck, LinkKindFromItsBindings) {
    EXPECT_EQ(zam_binding::KindOf(0, 0), zam_binding::kRegular);
    EXPECT_EQ(zam_binding::KindOf(0, 3), zam_binding::kRegular);
    EXPECT_EQ(zam_binding::KindOf(2, 0), zam_binding::kIec61499);
    EXPECT_EQ(zam_binding::KindOf(1, 1), zam_binding::kMixed);
}

TEST(BindingEditor, MissingModuleRunsNothingAndColourGoesToZorIni) {
    plat::testsupport::TestEnv env;
    env.Set("VELMORA_MODULE_DIR", env.Path("nomodules"));
    env.Set("VELMORA_MODULE_PATH", env.Path("nomodules"));
    Zam_CBindingEditor editor;
    EXPECT_FALSE(editor.IsLoaded());
    EXPECT_FALSE(editor.DebugChange(1));
    EXPECT_FALSE(editor.StartInternal(nullptr, "db", "a", "b", nullptr, 0));
    EXPECT_FALSE(editor.IsInternalOpen());
    editor.StopEditors();

    std::filesystem::create_directories(env.Path("Prj/P1"));
    ASSERT_TRUE(Zam_CBindingEditor::WriteBindingColour(env.Path("Prj"), "P1", 10797202u));
    EXPECT_EQ(plat::profile::GetInt(env.Path("Prj/P1/Zor.ini"), "BINDING", "1499BindingColor", 0), 10797202);
}

}  // namespace binding_check_test
