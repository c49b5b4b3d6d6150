// The spelling of the declarations for names as the target knows them (in
// upper case): a local variable of the POU after "@", else a global of the
// resource; members and indexes as given; what the project does not
// declare as given.
#include <gtest/gtest.h>

#include <filesystem>

#include "database/server/Ruk_CDataServer.h"
#include "debugger/reader/Wib_DeclaredNames.h"
#include "toolchain/controller/tests/RoadTestSupport.h"

namespace declared_names_test {

// Resource1: the global Level, the program Main with the block instance
// C1, the program Aux with Ticks.
class DeclaredNamesTest : public road_test::RoadProjectTest {
protected:
    std::string Conf() const { return std::filesystem::path(configFolder).filename().string(); }
};

TEST_F(DeclaredNamesTest, ATargetsNameTakesTheSpellingOfItsDeclaration) {
    const auto server = ConnectedServer();
    struct Case {
        const char* resource;
        const char* name;
        const char* shown;
    } cases[] = {
        {"RESOURCE1", "LEVEL", "Level"},
        {"RESOURCE1", "C1.TOTAL@MAIN", "C1.TOTAL@Main"},
        {"RESOURCE1", "TICKS@AUX", "Ticks@Aux"},
        {"RESOURCE1", "LEVEL[2]", "Level[2]"},
        {"RESOURCE1", "TICKS@MAIN", "TICKS@Main"},  // a local of another POU
        {"RESOURCE1", "TICKS", "TICKS"},            // no global
        {"RESOURCE1", "NOSUCH@NOPOU", "NOSUCH@NOPOU"},
        {"RESOURCE2", "LEVEL", "LEVEL"},             // declared in Resource1 only
        {"NORESOURCE", "LEVEL", "LEVEL"},
    };
    for (const bool keep : {false, true}) {
        Wib_CDeclaredNames names(*server, keep);
        for (const Case& c : cases)
            EXPECT_EQ(names.Spell(Conf(), c.resource, c.name), c.shown) << c.name << " keep " << keep;
    }
}

// Each call reads the declarations afresh unless they are kept.
TEST_F(DeclaredNamesTest, ARenamedDeclarationIsSpelledAnewUnlessTheNamesAreKept) {
    const auto server = ConnectedServer();
    Wib_CDeclaredNames fresh(*server), kept(*server, true);
    EXPECT_EQ(fresh.Spell(Conf(), "Resource1", "LEVEL"), "Level");
    EXPECT_EQ(kept.Spell(Conf(), "Resource1", "LEVEL"), "Level");
    project.Run("UPDATE Symbols SET Name = 'TankLevel' WHERE Name = 'Level'");
    EXPECT_EQ(fresh.Spell(Conf(), "Resource1", "TANKLEVEL"), "TankLevel");
    EXPECT_EQ(kept.Spell(Conf(), "Resource1", "TANKLEVEL"), "TANKLEVEL");
}

}  // namespace declared_names_test
