// The binding data of a project read from its database, and the legacy
// binding step of a resource built on it.
#include <gtest/gtest.h>

#include "toolchain/config/Dbi_BindingCompiler.h"
#include "toolchain/controller/Tov_BindingTables.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/tests/BindingTestSupport.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"

namespace binding_tables_test {

using binding_test_support::NewReporter;

// Type codes as passed to AddVariable. A type of the project has no constant here: its code is the
// ref that AddType returns, as with shortType below.
constexpr int32_t kDint = 3, kString = 6;

// Resource1 (1) produces P over the network Bus to C of Resource2, with the
// default value 7; Resource2 has the local STRING L of its POU Prg, bound
// back to S of Resource1; N of Resource1, of the elementary type SHORT of
// the project, goes to M of Resource2.
class BindingTablesTest : public DDI_Fixture {
protected:
    // The rows are written in the order of their references: the resource and the network first,
    // then the link between the resources, then the variables, then the exchange rows that name
    // all of them. The tables are loaded last, so a row inserted after LoadNetworkAndBindingTables
    // would not be in the loaded data.
    void SetUp() override {
        second = project.AddResource(1, "Resource2", 2);
        bus = project.Insert("INSERT INTO Network (Name, LocalNet) VALUES ('Bus', 1)");
        project.Run("INSERT INTO NetworkList (RefTarget, RefNet) VALUES (1, " + DDI_Sql::N(bus) +
                    ")");
        const int32_t link = project.Insert(
            "INSERT INTO \"Resource links\" (RefStartResource, RefDesResource, RefNet) VALUES "
            "(1, " +
            DDI_Sql::N(second) + ", " + DDI_Sql::N(bus) + ")");
        p = project.AddVariable("P", 1, 1, kDint);
        c = project.AddVariable("C", second, 1, kDint);
        prg = project.AddPou(second, "Prg", 1, 2, 1);
        l = project.AddVariable("L", prg, 2, kString);
        s = project.AddVariable("S", 1, 1, kString);
        // Both ends of the string binding get the same length, 12. The legacy step describes such
        // a variable with 3 more, so its test expects 15.
        project.Run("UPDATE Symbols SET StringSize = 12 WHERE RefSymbols IN (" + DDI_Sql::N(l) +
                    ", " + DDI_Sql::N(s) + ")");
        // Every exchange row names the same resource link, which starts at Resource1, even the row
        // for L, which goes the other way. The tests still expect Resource2 as the producer of
        // that binding, so the direction has to come from the two symbols and not from the link
        // row.
        auto exchange = [&](int32_t from, int32_t to, const std::string& defaultValue) {
            project.Run(
                "INSERT INTO \"Exchange data\" (RefSymbolSrc, RefSymbolDest, RefNet, "
                "RefResourceLink, "
                "DefaultValue) VALUES (" +
                DDI_Sql::N(from) + ", " + DDI_Sql::N(to) + ", " + DDI_Sql::N(bus) + ", " +
                DDI_Sql::N(link) + ", " + DDI_Sql::Q(defaultValue) + ")");
        };
        shortType = project.AddType("SHORT", 1);
        n = project.AddVariable("N", 1, 1, shortType);
        m = project.AddVariable("M", second, 1, shortType);
        // The order of these calls matters: the tests read links[0] as P to C and links[1] as L to
        // S, and expect the group variables in the same order.
        exchange(p, c, "7");
        exchange(l, s, "");
        exchange(n, m, "");
        ASSERT_TRUE(Open());
        ddi.LoadTypes();
        ddi.LoadNetworkAndBindingTables();
    }

    int32_t second = 0, bus = 0, p = 0, c = 0, prg = 0, l = 0, s = 0, shortType = 0, n = 0, m = 0;
};

TEST_F(BindingTablesTest, TheTablesHoldTheBindingsTheirVariablesAndTheCheck) {
    Tov_CBindingTables tables;
    Tov_LoadBindingTables(ddi, tables);
    ASSERT_EQ(tables.links.size(), 3u);
    const Tov_CBindingLink& first = tables.links[0];
    EXPECT_EQ(first.network, "Bus");
    EXPECT_EQ(first.producerResource, 1);
    EXPECT_EQ(first.consumerResource, second);
    EXPECT_EQ(first.defaultValue, "7");
    EXPECT_EQ(tables.links[1].producerResource, second);
    // Resource1 is an end of all three bindings: it produces P and N and receives S. The count
    // therefore includes links in both directions.
    EXPECT_EQ(tables.LinksOfResource(1).size(), 3u);
    // An elementary type of the project is no structure.
    EXPECT_TRUE(tables.IsElementary(shortType));
    EXPECT_EQ(tables.TypeText(shortType, shortType), "SHORT");

    const Tov_CBindingSymbol* local = tables.Symbol(l);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->scope, TOV_SCOPE_LOCAL);
    EXPECT_EQ(tables.PouName(local->pou), "Prg");
    EXPECT_EQ(local->size, 12);
    EXPECT_EQ(tables.TypeText(local->typeCode, local->typeRef), "STRING");
    ASSERT_NE(tables.Resource(second), nullptr);
    EXPECT_EQ(tables.Resource(second)->number, 2);
    EXPECT_EQ(tables.NetworkRef("Bus"), bus);
    EXPECT_FALSE(tables.HasBindingGroups());

    // An empty std::function throws when it is called, so its presence is asserted before the call
    // below.
    ASSERT_TRUE(tables.check);
    Tov_CBindingCheckTexts texts;
    EXPECT_EQ(tables.check(1, texts), 0);
}

TEST_F(BindingTablesTest, TheLegacyStepBuildsTheGroupsFromTheDatabase) {
    Tov_CBuild build(nullptr);
    build.m_pError = NewReporter();
    int32_t hasLibraries = 0, status = 0;
    // The build opens the project through its own m_Db, so the tables SetUp loaded into ddi do not
    // serve it and have to be loaded again here.
    ASSERT_EQ(build.m_Db.OpenProject(project_, &sink, hasLibraries, status), 1);
    build.m_Db.LoadTypes();
    build.m_Db.LoadNetworkAndBindingTables();
    build.m_nResourceRef = 1;
    build.m_pBindingCompiler = std::make_unique<dbiCBindingCompiler>();
    EXPECT_EQ(build._CompileLegacyBindings(nullptr), 1);
    EXPECT_EQ(build.m_nResErrors, 0);
    const auto& drivers = build.m_pBindingCompiler->Drivers();
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(drivers[0]->m_strName, "Bus");
    ASSERT_EQ(drivers[0]->m_produced.size(), 1u);
    // Only P and N are in the own group. L is produced by Resource2 and so appears on the
    // partner's side, through its receiver S.
    ASSERT_EQ(drivers[0]->m_produced[0]->m_variables.size(), 2u);
    EXPECT_EQ(drivers[0]->m_produced[0]->m_variables[0]->m_strName, "P");
    EXPECT_EQ(drivers[0]->m_produced[0]->m_variables[1]->m_strTypeName, "SHORT");
    ASSERT_EQ(drivers[0]->m_consumed.size(), 1u);
    const auto& partner = *drivers[0]->m_consumed[0];
    EXPECT_EQ(partner.m_sSlave, 2);
    // The partner group lists the receiving variable of each binding in link order: C, S, M. C and
    // M belong to Resource2, so only S is bound in the resource being built.
    ASSERT_EQ(partner.m_variables.size(), 3u);
    EXPECT_EQ(partner.m_variables[0]->m_strName, "C");
    EXPECT_FALSE(partner.m_variables[0]->IsBound());
    EXPECT_EQ(partner.m_variables[1]->m_strName, "S");
    EXPECT_TRUE(partner.m_variables[1]->IsBound());
    EXPECT_EQ(partner.m_variables[1]->m_lStringSize, 15);
}

}  // namespace binding_tables_test
