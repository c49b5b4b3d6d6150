// The spelling of the declarations for names as the target knows them (in
// upper case): a local variable of the POU after "@", else a global of the
// resource, then the parameters of a block and the fields of a structure;
// indexes and what the project does not declare as given.
#include <gtest/gtest.h>

#include <filesystem>

#include "database/server/Ruk_CDataServer.h"
#include "debugger/reader/Wib_DeclaredNames.h"
#include "toolchain/controller/tests/RoadTestSupport.h"

namespace declared_names_test {

// Resource1: the global Level, the program Main with the instance C1 of
// the block Counter (parameters Step and Total), the program Aux with
// Ticks; and here the global Gate of the structure GATE_T (Open, Shut).
class DeclaredNamesTest : public road_test::RoadProjectTest {
protected:
    DeclaredNamesTest() {
        const int32_t gate = project.AddType("GATE_T", 5);
        project.AddField(gate, "Open", road_test::kBool, 1);
        project.AddField(gate, "Shut", road_test::kBool, 2);
        project.AddVariable("Gate", 1, road_test::kGlobal, gate, road_test::kInternal);
    }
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
        {"RESOURCE1", "C1.TOTAL@MAIN", "C1.Total@Main"},
        {"RESOURCE1", "C1.NOSUCH.X@MAIN", "C1.NOSUCH.X@Main"},
        {"RESOURCE1", "GATE.OPEN", "Gate.Open"},
        {"RESOURCE1", "GATE.OPEN.X", "Gate.Open.X"},  // a BOOL has no members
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
