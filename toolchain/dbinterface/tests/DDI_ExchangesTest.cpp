// Exchange checks of a resource: duplicates, networks of the target, write
// attributes, string sizes and array dimensions of the two variables.
#include "toolchain/dbinterface/tests/DDI_Fixture.h"

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/devices/Ruk_Bindings.h"

#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

namespace ddi_exchanges_test {

// Runs the exchange check of a resource on small generated projects and compares its result code,
// 0 for sound, and the names it reports. Each exchange joins a producer variable and a consumer
// variable over a network and a resource link. The rows are written first; the interface then
// opens the project and loads the network and binding tables before the check runs. Later tests
// cover array types from a library, the selection of binding rows and the growth of the checking
// time.
constexpr int32_t kDint = 3, kString = 6;

class DDI_ExchangesTest : public DDI_Fixture {
protected:
    void SetUp() override {
        second = project.AddResource(1, "Resource2", 2);
        // Only the networks of the test: not the one the installation's
        // simulator target offers.
        project.Run("DELETE FROM NetworkList; DELETE FROM \"Net parameters\"; DELETE FROM Network");
        bus = project.Insert("INSERT INTO Network (Name, LocalNet) VALUES ('Bus', 1)");
        other = project.Insert("INSERT INTO Network (Name, LocalNet) VALUES ('Other', 1)");
        // Both networks are local, but only Bus is listed for target 1. That makes Other a network
        // that exists and is still not offered by the target.
        project.Run("INSERT INTO NetworkList (RefTarget, RefNet) VALUES (1, " + DDI_Sql::N(bus) + ")");
        link = project.Insert("INSERT INTO \"Resource links\" (RefStartResource, RefDesResource, RefNet) VALUES (1, " +
                              DDI_Sql::N(second) + ", " + DDI_Sql::N(bus) + ")");
    }
    // The row always refers to the link from resource 1 to the second resource. A consumer in
    // another resource needs its link changed afterwards.
    void Exchange(int32_t producer, int32_t consumer, int32_t network) {
        project.Run("INSERT INTO \"Exchange data\" (RefSymbolSrc, RefSymbolDest, RefNet, RefResourceLink) VALUES (" +
                    DDI_Sql::N(producer) + ", " + DDI_Sql::N(consumer) + ", " + DDI_Sql::N(network) + ", " +
                    DDI_Sql::N(link) + ")");
    }
    // The tables must be loaded before the check, which works on what the interface holds. The
    // result -1 is kept for a project that does not open, as the check's own codes in these tests
    // are 0 or positive.
    int32_t Check() {
        if (!Open()) return -1;
        ddi.LoadNetworkAndBindingTables();
        const Ruk_CTConfiguration* configuration = ddi.FindConfiguration(1);
        return ddi.CheckResourceExchanges(exchanges, 1, accepted, names, *configuration);
    }

    int32_t second = 0, bus = 0, other = 0, link = 0;
    DDI_ExchangeRows exchanges, accepted;
    DDI_CExchangeNames names;
};

TEST_F(DDI_ExchangesTest, NoExchangesIsSound) {
    EXPECT_EQ(Check(), 0);
    EXPECT_TRUE(accepted.empty());
}

TEST_F(DDI_ExchangesTest, AnExchangeOverALocalNetworkOfTheTargetIsAccepted) {
    Exchange(project.AddVariable("P", 1, 1, kDint), project.AddVariable("C", second, 1, kDint), bus);
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(accepted.size(), 1u);
    EXPECT_EQ(exchanges.size(), 1u);
}

TEST_F(DDI_ExchangesTest, ALocalNetworkTheTargetLacksIs23NamingItsFirstLocalNetwork) {
    Exchange(project.AddVariable("P", 1, 1, kDint), project.AddVariable("C", second, 1, kDint), other);
    // The link still runs over Bus, so it is the network of the exchange itself that decides the
    // result.
    EXPECT_EQ(Check(), 23);
    // The name reported is that of a network the target does offer, not that of the one the
    // exchange asked for.
    EXPECT_EQ(names.m_strNetwork, "Bus");
    EXPECT_EQ(names.m_strProducerResource, "Resource1");
    EXPECT_EQ(names.m_strConsumerResource, "Resource2");
}

TEST_F(DDI_ExchangesTest, TheSameExchangeTwiceIs16) {
    const int32_t p = project.AddVariable("P", 1, 1, kDint), c = project.AddVariable("C", second, 1, kDint);
    // Producer, consumer and network are all the same in both rows, so the second is a true
    // repeat.
    Exchange(p, c, bus);
    Exchange(p, c, bus);
    EXPECT_EQ(Check(), 16);
    EXPECT_EQ(names.m_strProducerVariable, "P");
    EXPECT_EQ(names.m_strConsumerVariable, "C");
    EXPECT_EQ(names.m_strConsumerResource, "Resource2");
}

TEST_F(DDI_ExchangesTest, VariablesThatCannotBeExchanged) {
    // Each case differs from a sound exchange in one respect, apart from the last, which is sound.
    // Dimensions are pairs of lower and upper bound, and {0, 0} stands for a plain variable. The
    // bounds 1..10 and 0..9 both hold ten elements and still give 28, so the bounds are compared
    // and not the lengths.
    struct Case {
        const char* name;
        int32_t producerType, consumerType, producerSize, consumerSize, consumerAttribute;
        int32_t producerDims[2], consumerDims[2];
        int32_t expected;
    } cases[] = {
        {"write attribute", kDint, kDint, 0, 0, 2, {0, 0}, {0, 0}, 29},
        {"types", kDint, kString, 0, 0, 3, {0, 0}, {0, 0}, 26},
        {"string sizes", kString, kString, 10, 20, 3, {0, 0}, {0, 0}, 27},
        {"dimensions", kDint, kDint, 0, 0, 3, {1, 10}, {0, 9}, 28},
        {"string arrays of other sizes", kString, kString, 10, 20, 3, {1, 10}, {1, 10}, 27},
        {"string arrays of other bounds", kString, kString, 10, 10, 3, {1, 10}, {0, 9}, 28},
        {"string arrays alike", kString, kString, 10, 10, 3, {1, 10}, {1, 10}, 0},
    };
    for (const Case& c : cases) {
        // Rows left from the case before would be checked again and could bring back its result
        // code.
        project.Run("DELETE FROM \"Exchange data\"; DELETE FROM Symbols; DELETE FROM Dimension;");
        const int32_t p = project.AddVariable("P", 1, 1, c.producerType);
        const int32_t v = project.AddVariable("C", second, 1, c.consumerType);
        // AddVariable has no argument for the string size and always writes attribute 3, so both
        // are set afterwards. Only the consumer's attribute varies.
        project.Run("UPDATE Symbols SET StringSize = " + DDI_Sql::N(c.producerSize) + " WHERE RefSymbols = " +
                    DDI_Sql::N(p) + "; UPDATE Symbols SET StringSize = " + DDI_Sql::N(c.consumerSize) +
                    ", RefAttribute = " + DDI_Sql::N(c.consumerAttribute) + " WHERE RefSymbols = " + DDI_Sql::N(v));
        // The producer's upper bound alone decides whether both variables get a dimension, so a
        // case must give bounds for both or for neither.
        if (c.producerDims[1]) {
            project.AddVariableDimension(p, c.producerDims[0], c.producerDims[1], 1);
            project.AddVariableDimension(v, c.consumerDims[0], c.consumerDims[1], 1);
        }
        Exchange(p, v, bus);
        // A new interface, with new row lists and names, keeps anything loaded for one case out of
        // the next.
        DDI_CDbInterface fresh;
        int32_t libraries = 0, status = 0;
        ASSERT_EQ(fresh.OpenProject(project_, nullptr, libraries, status), 1);
        fresh.LoadNetworkAndBindingTables();
        DDI_ExchangeRows rows, ok;
        DDI_CExchangeNames n;
        // The case name is printed on failure, since the line number is the same for all cases.
        EXPECT_EQ(fresh.CheckResourceExchanges(rows, 1, ok, n, *fresh.FindConfiguration(1)), c.expected) << c.name;
        if (c.expected == 29) {
            EXPECT_EQ(n.m_strConsumerVariable, "C");
        }
    }
}

// Variables typed by one array type, defined alike in the project and in a
// library, are compared by that type's bounds in each one's own database:
// the library's number of the type may be the number of another project
// array.
TEST_F(DDI_ExchangesTest, ArrayTypesAreComparedByTheirBoundsInTheirOwnLibrary) {
    constexpr int32_t kArray = 4;
    const int32_t library = AddLibrary("Libs/L1");
    DDI_Sql lib = Library(0);
    const int32_t libraryVector = lib.AddType("Vec", kArray, kDint);
    lib.AddArrayBounds(libraryVector, 1, 10, 1);
    // A project array of another shape under the library type's number.
    int32_t other = 0;
    // Adds arrays until the project's generated key reaches the library type's number. If that
    // number were 50 and the project's next key 48, three arrays would be added and the last would
    // get 50. The local variable hides the network of the same name in this test.
    for (int k = 0; other < libraryVector; ++k) {
        other = project.AddType("Other" + std::to_string(k), kArray, kDint);
        project.AddArrayBounds(other, 0, 3, 1);
    }
    // If the project's keys had already been past the library's number, the loop would stop at a
    // higher one and the test would no longer show the mix-up it is meant for.
    ASSERT_EQ(other, libraryVector) << "the project numbers its types past the library's";
    const int32_t vector = project.AddType("Vec", kArray, kDint);
    project.AddArrayBounds(vector, 1, 10, 1);
    // The last argument says that the type number belongs to the library. Without it the same
    // number would mean the project's array with bounds 0..3.
    const int32_t consumer = project.AddVariable("C", second, 1, libraryVector, 3, 1, 0, library);
    Exchange(project.AddVariable("P", 1, 1, vector), consumer, bus);
    ASSERT_TRUE(Open());
    ddi.LoadTypes();
    gclb::TargetLayout layout;
    cls_gclb0tsy types{&layout, nullptr};
    ASSERT_EQ(ddi.BuildTypeTable(types), 0);
    // Both Vec types must share one compiler type, otherwise the variables would differ in type
    // before their bounds mattered. Looking up the library's number in the project would then
    // compare 0..3 with 1..10 and give 28 instead of 0.
    ASSERT_EQ(ddi.GetCompilerTypeRef(vector, 0), ddi.GetCompilerTypeRef(libraryVector, library));
    ddi.LoadNetworkAndBindingTables();
    EXPECT_EQ(ddi.CheckResourceExchanges(exchanges, 1, accepted, names, *ddi.FindConfiguration(1)), 0);
    EXPECT_EQ(accepted.size(), 1u);
}

TEST_F(DDI_ExchangesTest, AProducerSendingToTwoResourcesKeepsOneBindingRow) {
    const int32_t third = project.AddResource(1, "Resource3", 3);
    const int32_t p = project.AddVariable("P", 1, 1, kDint);
    const int32_t c2 = project.AddVariable("C2", second, 1, kDint);
    const int32_t c3 = project.AddVariable("C3", third, 1, kDint);
    // The exchange to Resource3 is written first, so the sorted order checked below cannot come
    // from the order of insertion.
    Exchange(p, c3, bus);
    const int32_t link3 = project.Insert(
        "INSERT INTO \"Resource links\" (RefStartResource, RefDesResource, RefNet) VALUES (1, " + DDI_Sql::N(third) +
        ", " + DDI_Sql::N(bus) + ")");
    // The update has no condition and changes every exchange, so it must run while the one to
    // Resource3 is the only row. The exchange added next keeps the link to the second resource.
    project.Run("UPDATE \"Exchange data\" SET RefResourceLink = " + DDI_Sql::N(link3));
    Exchange(p, c2, bus);
    ASSERT_EQ(Check(), 0);
    ASSERT_EQ(exchanges.size(), 2u);
    // Reduces the selected rows to their consumers so that they compare as plain lists. Side 1
    // takes the given resource as producer and side 2 as consumer; a nonzero last argument narrows
    // the rows to one partner resource.
    auto select = [&](int32_t resource, int32_t side, int32_t noReplace, int32_t other) {
        DDI_ExchangeRows out;
        ddi.SelectResourceBindings("", resource, exchanges, out, side, noReplace, other, 0);
        std::vector<int32_t> consumers;
        for (const auto* row : out) consumers.push_back(row->m_RefSymbolDest);
        return consumers;
    };
    // Sorted by consumer resource: to Resource2 first.
    EXPECT_EQ(select(1, 1, 1, 0), std::vector<int32_t>{c2});
    EXPECT_EQ(select(1, 1, 0, third), std::vector<int32_t>{c3});
    EXPECT_EQ(select(1, 1, 0, second), std::vector<int32_t>{c2});
    EXPECT_EQ(select(third, 2, 0, 0), std::vector<int32_t>{c3});
    // The second resource only consumes, so it has no rows on the producer side.
    EXPECT_TRUE(select(second, 1, 0, 0).empty());
    std::vector<uint32_t> producers;
    ddi.CollectProducerResources(exchanges, producers);
    // Both exchanges start in resource 1, which is listed once and not once per exchange.
    EXPECT_EQ(producers, std::vector<uint32_t>{1});
}

// The exchanges of a configuration are checked for duplicates in a time
// that does not grow with their number: four times the exchanges take
// about four times as long.
TEST_F(DDI_ExchangesTest, DuplicatesAreFoundInTimeLinearInTheExchanges) {
    // Makes variables P<i> in resource 1 and C<i> in the second resource, and one exchange for
    // each i, so no pair repeats. The variables must be inserted before the exchanges, which find
    // their keys by name.
    const auto add = [&](int first, int count) {
        const std::string numbers = "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(first) +
                                    " UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(first + count - 1) +
                                    ") ";
        for (const auto& [prefix, resource] : {std::pair<std::string, int32_t>{"P", 1}, {"C", second}})
            project.Run("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
                        "RefAttribute, RefDirection, HasDimension, RefLibrary) " + numbers + "SELECT '" + prefix +
                        "' || i, 1, " + DDI_Sql::N(resource) + ", 1, 3, 3, 3, 0, 0 FROM n");
        project.Run("INSERT INTO \"Exchange data\" (RefSymbolSrc, RefSymbolDest, RefNet, RefResourceLink) " + numbers +
                    "SELECT (SELECT RefSymbols FROM Symbols WHERE Name = 'P' || i), (SELECT RefSymbols FROM Symbols "
                    "WHERE Name = 'C' || i), " + DDI_Sql::N(bus) + ", " + DDI_Sql::N(link) + " FROM n");
    };
    int added = 0;
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            add(added, count - added);
            added = count;
            // A new interface reads the exchanges afresh.
            DDI_CDbInterface fresh;
            fresh.SetMessageService(&errors);
            int32_t hasLibraries = 0, status = 0;
            if (fresh.OpenProject(project_, &sink, hasLibraries, status) != 1) return 0.0;
            fresh.LoadNetworkAndBindingTables();
            const Ruk_CTConfiguration* configuration = fresh.FindConfiguration(1);
            // The list outlives a single run, and clearing it lets the size below be compared with
            // this run's count.
            accepted.clear();
            int32_t result = -1;
            // Only the check is timed; inserting the rows, opening the project and loading the
            // tables would blur the growth being measured.
            const double seconds = plat::testsupport::SecondsOf(
                [&] { result = fresh.CheckResourceExchanges(exchanges, 1, accepted, names, *configuration); });
            EXPECT_EQ(result, 0);
            EXPECT_EQ(accepted.size(), static_cast<size_t>(count));
            return seconds;
        },
        1500);
}

}  // namespace ddi_exchanges_test
