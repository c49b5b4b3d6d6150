/*
 * Checks how literals are matched to IEC types, how consumers with several producers are reported,
 * and how connections are collected without repeats. The literal test is a plain table of texts
 * and expected answers. The other tests share a fixture that owns two resources, the symbols made
 * for them and a sink that catches the reported lines. Two of them run their work at growing sizes
 * and time only the call under test, so building the data does not count.
 */
#include "toolchain/iec61499/DST_Checks.h"

#include <gtest/gtest.h>

#include "toolchain/core/Tov_Output.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/iec61499/DST_DatabasePass.h"
#include "toolchain/iec61499/DST_Network.h"
#include "toolchain/iec61499/tests/DST_TestSupport.h"
#include "platform/testsupport/LinearGrowth.h"
#include "shared/messages/ERR_Error.h"

namespace {

// Rows with reference 0 are told apart by the type name alone; the others give both reference and
// name.
struct LiteralCase {
    const char* text;
    int32_t reference;
    const char* type;
    bool accepted;
};

// Pairs the last accepted value with the first refused one where a range ends: 127 passes as SINT
// and 200 does not, 16#FF is 255 and fits a BYTE while 16#100 is 256 and does not. TIME wants its
// prefix and STRING its quotes. A type that is not elementary, such as MY_STRUCT, accepts the text
// as it is.
TEST(ConstantCheckTest, EveryIntegerTypeKeepsItsRange) {
    const LiteralCase cases[] = {
        {"200", DST_TYPE_SINT, "SINT", false},   {"-129", DST_TYPE_SINT, "SINT", false},
        {"127", DST_TYPE_SINT, "SINT", true},    {"-128", DST_TYPE_SINT, "SINT", true},
        {"2147483648", DST_TYPE_DINT, "DINT", false}, {"-2147483648", DST_TYPE_DINT, "DINT", true},
        {"32768", 0, "INT", false},              {"-32768", 0, "INT", true},
        {"-1", 0, "USINT", false},               {"255", 0, "USINT", true},
        {"256", 0, "BYTE", false},               {"16#FF", 0, "BYTE", true},
        {"16#100", 0, "BYTE", false},            {"65536", 0, "UINT", false},
        {"65535", 0, "WORD", true},              {"4294967295", 0, "UDINT", true},
        {"4294967296", 0, "DWORD", false},       {"-9223372036854775808", 0, "LINT", true},
        {"18446744073709551615", 0, "ULINT", true}, {"-1", 0, "LWORD", false},
        {"INT#12", 0, "INT", true},              {"1.5", 0, "INT", false},
        {"TRUE", DST_TYPE_BOOL, "BOOL", true},   {"2", DST_TYPE_BOOL, "BOOL", false},
        {"1.5", DST_TYPE_REAL, "REAL", true},    {"T#5s", DST_TYPE_TIME, "TIME", true},
        {"5", DST_TYPE_TIME, "TIME", false},     {"'abc'", DST_TYPE_STRING, "STRING", true},
        {"abc", DST_TYPE_STRING, "STRING", false}, {"1.0E3", 0, "LREAL", true},
        {"x", 0, "MY_STRUCT", true},
    };
    // Type and text are added to the message because a failed expectation would otherwise not show
    // which row it came from.
    for (const LiteralCase& c : cases)
        EXPECT_EQ(DST_IsLiteralOfType(c.text, c.reference, c.type), c.accepted) << c.type << " " << c.text;
}

struct ProducersTest : ::testing::Test {
    ProducersTest() {
        errors.SetErrorFilePath(kMessageFile);
        reporter.SetErrorService(&errors);
        reporter.SetOutputWindow(&sink);
    }
    // Connections keep plain pointers to these variables. Each is allocated on its own, so the
    // pointers survive growth of the vector and end only when it is cleared.
    DST_CVariable& Symbol(DST_CResource& owner, const std::string& name, int32_t reference) {
        DST_CVariable& v = *variables.emplace_back(std::make_unique<DST_CVariable>());
        v.m_pOwner = &owner;
        v.m_strSymbolName = name;
        v.m_lRefSymbol = reference;
        return v;
    }
    // The reporter is given pointers to the error service and the sink. Declared before it, they
    // are destroyed after it.
    ERR_CError errors;
    Tov_CCollectingSink sink;
    DST_CError reporter;
    DST_CResource res1{"CFG\\RES1", "/p", "NET1", "NET1.stf"};
    DST_CResource res2{"CFG\\RES2", "/p", "NET1", "NET1.stf"};
    std::vector<std::unique_ptr<DST_CVariable>> variables;
};

// NET1_C_IN has three producers yet counts once, and the one line names the first of them.
// NET1_D_IN shares its producer with it but has no other, so it is not reported.
TEST_F(ProducersTest, AConsumerFedByManyProducersIsReportedOnce) {
    DST_CVariable& p1 = Symbol(res1, "NET1_A_OUT", 11);
    DST_CVariable& p2 = Symbol(res1, "NET1_B_OUT", 12);
    DST_CVariable& c = Symbol(res2, "NET1_C_IN", 21);
    DST_CVariable& p3 = Symbol(res1, "NET1_E_OUT", 13);
    DST_CVariable& d = Symbol(res2, "NET1_D_IN", 22);
    const std::vector<DST_CConnection> connections = {{&p1, &c, 0, 0}, {&p1, &d, 0, 0}, {&p2, &c, 0, 0},
                                                      {&p3, &c, 0, 0}};
    EXPECT_EQ(DST_CheckProducers(connections, reporter), 1);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, dst_msg::TWO_PRODUCERS);
    EXPECT_EQ(sink.lines[0].text,
              "    The producer RES1: NET1_A_OUT feeds the consumer RES2: NET1_C_IN, which another producer feeds "
              "too ");
}

// Every consumer fed by one producer, the last one by two: found in time
// that grows with the number of connections.
TEST_F(ProducersTest, ManyConnectionsAreCheckedInLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // Each run starts afresh: lines left from an earlier size would pile up, and the old
            // symbols are no longer needed because the connections are local to the run.
            variables.clear();
            sink.lines.clear();
            std::vector<DST_CConnection> connections;
            // References never overlap: with a count of 4 the producers take 1 to 4, the consumers
            // 5 to 8 and the extra producer 12.
            for (int i = 0; i < count; ++i)
                connections.push_back({&Symbol(res1, "P" + std::to_string(i), i + 1),
                                       &Symbol(res2, "C" + std::to_string(i), count + i + 1), 0, 0});
            // The consumer pointer is read while the argument is built, before push_back can move
            // the elements, so Q becomes the second producer of the last consumer.
            connections.push_back({&Symbol(res1, "Q", 3 * count), connections.back().m_pConsumer, 0, 0});
            int32_t found = 0;
            const double seconds =
                plat::testsupport::SecondsOf([&] { found = DST_CheckProducers(connections, reporter); });
            EXPECT_EQ(found, 1);
            return seconds;
        },
        4000);
}

// Many connections, each met twice (from the producer's and from the
// consumer's side, through other variables of the same symbols), and one of
// the same symbol names between other resources: every one is held once, and
// found in time that grows with the connections.
TEST_F(ProducersTest, ManyConnectionsAreCollectedOnceInLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            variables.clear();
            DDI_CDbInterface ddi;
            DST_CDatabasePass pass(ddi);
            std::vector<std::pair<DST_CVariable*, DST_CVariable*>> twice;
            for (int i = 0; i < count; ++i) {
                const std::string p = "NET1_P" + std::to_string(i) + "_OUT", c = "NET1_C" + std::to_string(i) + "_IN";
                twice.emplace_back(&Symbol(res1, p, i + 1), &Symbol(res2, c, count + i + 1));
                // Same names, references and resources as the pair above but different objects, so
                // comparing pointers would not recognise the repeat.
                twice.emplace_back(&Symbol(res1, p, i + 1), &Symbol(res2, c, count + i + 1));
            }
            const std::string p0 = twice[0].first->m_strSymbolName, c0 = twice[0].second->m_strSymbolName;
            // The names of the first connection with the resources swapped: symbol names alone
            // must not decide that two connections are equal.
            twice.emplace_back(&Symbol(res2, p0, 3 * count), &Symbol(res1, c0, 3 * count + 1));
            int32_t added = 0;
            const double seconds = plat::testsupport::SecondsOf([&] {
                for (const auto& [producer, consumer] : twice) added += pass.AddConnection(producer, consumer);
            });
            // With a count of 3, seven pairs are offered and four are held: three repeats are
            // dropped and the swapped pair is kept.
            EXPECT_EQ(added, count + 1);
            EXPECT_EQ(pass.m_connections.size(), static_cast<size_t>(count + 1));
            // Entry 2 of the offered pairs is the first sighting of the second connection, so this
            // shows that order is kept and that the objects met first are the ones held.
            EXPECT_EQ(pass.m_connections[1].m_pProducer, twice[2].first);
            EXPECT_EQ(pass.m_connections.back().m_pProducer->m_pOwner, &res2);
            return seconds;
        },
        3000);
}

}  // namespace
