// The network configuration data file: driver and routing tables with their
// OEM blocks, names stored once, pad runs, the routing check and failures.
#include "toolchain/config/DDC_NetworkCompiler.h"
#include "toolchain/config/DDC_OemParameter.h"
#include "toolchain/config/tests/DDC_TestSupport.h"
#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ddc_test;

namespace {

using Messages = std::vector<std::pair<int32_t, int32_t>>;

// Target of the examples: S8 1, S16 2, S32 4, S64 8; alignments 1, 2, 4, 4;
// alignment number 4; no strict alignment.
struct NetworkCompilerTest : DataFileTest {
    NetworkCompilerTest() { Reset(1); }
    // Replaces the compiler by an empty one, so drivers and items of the earlier one are gone and
    // pointers it returned must not be used any more. The context is the fixture's and stays:
    // messages posted before a reset are still in the sink until a test clears sink.lines itself.
    void Reset(int32_t quantum) {
        compiler = std::make_unique<DntCNetworkCompiler>();
        DntCTargetParameters t;
        t.quantum = quantum;
        compiler->SetTargetParameters(t);
        compiler->SetContext(&ctx);
    }
    static void Add(std::vector<Rec>& to, const std::vector<Rec>& more) { to.insert(to.end(), more.begin(), more.end()); }
    // The two values are offsets from the start of the file. They take 4 each, which makes the
    // header of 8, so confInfo is 8 in these tests and routing is 8 plus the length of the driver
    // table.
    static std::vector<Rec> Main(uint32_t confInfo, uint32_t routing) {
        return {Name("Network Configuration"), BeginSymb(), Txt("****** __MAIN ******"), V32(confInfo),
                Txt("  * Address of __CONF_INFO"), V32(routing), Txt("  * Address of __ROUTING_TABLE")};
    }
    // The head is two 16-bit values, 4 in all. The second one is the distance from the table's
    // start to its first entry and stays 4 even when there are no entries.
    static std::vector<Rec> ConfInfo(uint16_t drivers) {
        return {Txt("****** __CONF_INFO ******"), V16(drivers), Txt("  * Number of driver"), V16(4),
                Txt("  * Offset to the description")};
    }
    // Five 32-bit values, 20 per entry. The offsets count from the start of the driver table, not
    // of the file, and a missing OEM block is written as offset 0 with size 0.
    static std::vector<Rec> Driver(uint32_t name, uint32_t net, uint32_t hw, uint32_t netSize, uint32_t hwSize) {
        return {V32(name),    Txt("  * Offset -> driver name"),
                V32(net),     Txt("  * Offset -> OEM parameters for network"),
                V32(hw),      Txt("  * Offset -> OEM parameters for hardware configuration"),
                V32(netSize), Txt("  * Size of OEM parameters for network"),
                V32(hwSize),  Txt("  * Size of OEM parameters for hardware configuration")};
    }
    static std::vector<Rec> Routing(uint16_t items) {
        return {Txt("****** __ROUTING_TABLE ******"), V16(items), Txt("  * Number of routing table entries"), V16(4),
                Txt("  * Offset to the description")};
    }
    // 2 + 2 + 4 + 4 + 4 = 16 per entry, with offsets counted from the start of the routing table.
    // In the project-wide file two more 32-bit offsets follow, for configuration and resource
    // name, which makes 24.
    static std::vector<Rec> Route(uint16_t id, uint16_t loc, uint32_t driver, uint32_t oem, uint32_t oemSize) {
        return {V16(id),      Txt("  * Identifier of the resource"),
                V16(loc),     Txt("  * Localization"),
                V32(driver),  Txt("  * Offset -> driver name"),
                V32(oem),     Txt("  * Offset -> OEM parameters"),
                V32(oemSize), Txt("  * Size of OEM parameters")};
    }
    // The argument counts pad records, not units of the target: with quantum 2 a gap between
    // parameters takes two records a unit. One blank text closes the run whatever its length.
    static std::vector<Rec> Pads(int n) {
        std::vector<Rec> r(n, Pad());
        r.push_back(Txt(" "));
        return r;
    }
    // The text repeats the value as it was entered, so a parameter written as the number 16 can
    // still read "16#10" here.
    static Rec Oem(const std::string& name, const std::string& value) {
        return Txt(" * OEM parameter : " + name + " ; Value : " + value);
    }
    std::unique_ptr<DntCNetworkCompiler> compiler;
};

TEST_F(NetworkCompilerTest, AProjectWithoutNetworksHasEmptyTables) {
    // The two flags change together in these tests. Both false gives routes with configuration and
    // resource names and a last byte of 0; both true leaves those names out and gives a last byte
    // of 1.
    EXPECT_EQ(compiler->Generate(Path("NetworkConf.rtc"), false, false), 1);
    // Header of 8, tables of 4 (their heads) each.
    std::vector<Rec> expected = Main(8, 12);
    Add(expected, ConfInfo(0));
    Add(expected, Routing(0));
    Add(expected, {B(0), End()});
    EXPECT_EQ(ReadRecords(Path("NetworkConf.rtc")), expected);
}

TEST_F(NetworkCompilerTest, ThreeRoutesOfOneDriverStoreItsNameOnceAndQuantumDoublesOnlyParameterGaps) {
    Reset(2);
    DntCDriverEntry* eth = compiler->AddDriver("ETH");
    // The last argument is the parameter's number. The expected block below holds the parameters
    // in the order 1, 2, 3, and their offsets follow from that order.
    compiler->AddNetworkOemParameter(eth, "Fast", "TRUE", DOP_FORMAT_BOOL, 1);
    compiler->AddNetworkOemParameter(eth, "Port", "16#10", DOP_FORMAT_LONG, 2);
    compiler->AddNetworkOemParameter(eth, "Echo", "true", DOP_FORMAT_BOOL, 3);  // not exactly TRUE: 0
    for (uint16_t r = 1; r <= 3; ++r)
        compiler->AddNetworkItem(r, 0, "ETH", nullptr, "C1", "R" + std::to_string(r), "");
    EXPECT_TRUE(compiler->HasDriver("ETH"));
    // Driver names are compared with their case, unlike the string parameters in the routing check
    // further down.
    EXPECT_FALSE(compiler->HasDriver("eth"));
    // An item is found by number, configuration and driver together: the same number under another
    // configuration is a different item.
    EXPECT_TRUE(compiler->HasNetworkItem(2, "C1", "ETH"));
    EXPECT_FALSE(compiler->HasNetworkItem(2, "C2", "ETH"));
    EXPECT_EQ(compiler->Generate(Path("C1_NetworkConf.rtc"), true, true), 1);

    // Driver table: one entry of 20 after the head of 4, the name at 24, the
    // block at 28: Fast at 0, 3 units of gap, Port at 4, Echo at 8, a final
    // gap of 3: 12 units.
    std::vector<Rec> expected = Main(8, 48);
    // The driver table is 4 + 20 + 4 for "ETH" with its terminator + 12 for the block = 40, so the
    // routing table starts at 8 + 40 = 48.
    Add(expected, ConfInfo(1));
    // The size of 12 includes the closing gap: Echo ends at 9 and the block is filled up to the
    // next multiple of 4.
    Add(expected, Driver(24, 28, 0, 12, 0));
    Add(expected, {Txt("ETH"), Txt("  * Driver name : ETH"), B(1), Oem("Fast", "TRUE")});
    Add(expected, Pads(6));  // 3 units, 2 records each
    Add(expected, {V32(16), Oem("Port", "16#10"), B(0), Oem("Echo", "true")});
    Add(expected, Pads(3));  // the closing gap, one record a unit
    // Routing table: three entries of 16 after the head of 4; the one name at 52.
    Add(expected, Routing(3));
    // Three entries of 16 after the head end at 4 + 48 = 52. All three point to the one name
    // there. The driver table's copy of "ETH" cannot serve, since offsets count from the table
    // they stand in.
    for (uint16_t r = 1; r <= 3; ++r) Add(expected, Route(r, 0, 52, 0, 0));
    Add(expected, {Txt("ETH"), Txt("  * Name of the driver to use : ETH"), B(1), End()});
    EXPECT_EQ(ReadRecords(Path("C1_NetworkConf.rtc")), expected);
}

TEST_F(NetworkCompilerTest, TheProjectWideFileNamesConfigurationsAndResourcesAndSharesGroupParameters) {
    compiler->AddDriver("ETH");
    DntCRoutingEntry* first = compiler->AddNetworkItem(1, 1, "ETH", nullptr, "C1", "R1", "");
    compiler->AddNetworkOemParameter(first, "Port", "502", DOP_FORMAT_SHORT, 1);
    // Passing the first entry makes this route a member of its group. It gets no parameters of its
    // own, yet its entry must show the same block offset and size as the first.
    compiler->AddNetworkItem(2, 1, "ETH", first, "C1", "R2", "");
    EXPECT_EQ(compiler->Generate(Path("NetworkConf.rtc"), false, false), 1);

    // Driver table: 20 + 4, "ETH" at 24: 28. Routing table: two entries of 24
    // after the head: "ETH" at 52, "C1" at 56, "R1" at 59, "R2" at 62, a gap
    // of 3 to 68 where the group's block of 2 units lies.
    std::vector<Rec> expected = Main(8, 36);
    Add(expected, ConfInfo(1));
    Add(expected, Driver(24, 0, 0, 0, 0));
    Add(expected, {Txt("ETH"), Txt("  * Driver name : ETH")});
    Add(expected, Routing(2));
    // Two entries of 24 after the head end at 52. "ETH" takes 4, then "C1", "R1" and "R2" take 3
    // each with their terminators, up to 65; the SHORT block begins at the next multiple of 4,
    // which is 68.
    Add(expected, Route(1, 1, 52, 68, 2));
    Add(expected, {V32(56), Txt("  * Offset -> configuration name"), V32(59), Txt("  * Offset -> resource name")});
    // "C1" is stored once, so both routes carry 56; the resource names differ and so do their
    // offsets, 59 and 62.
    Add(expected, Route(2, 1, 52, 68, 2));
    Add(expected, {V32(56), Txt("  * Offset -> configuration name"), V32(62), Txt("  * Offset -> resource name")});
    Add(expected, {Txt("ETH"), Txt("  * Name of the driver to use : ETH"), Txt("C1"), Txt("  * Configuration name : C1"),
                   Txt("R1"), Txt("  * Resource name : R1"), Txt("R2"), Txt("  * Resource name : R2")});
    Add(expected, Pads(3));
    Add(expected, {V16(502), Oem("Port", "502")});
    // This gap lies behind the block and is not counted in it: the entries give size 2 although
    // the table runs on to 72.
    Add(expected, Pads(2));  // the gap after the block to 4
    Add(expected, {B(0), End()});
    EXPECT_EQ(ReadRecords(Path("NetworkConf.rtc")), expected);
}

TEST_F(NetworkCompilerTest, RoutesOfTwoConfigurationsWithEqualParametersStopTheGeneration) {
    struct Case {
        std::string project;
        int32_t message;
    };
    // The message depends on the second route's project: with an empty name the clash is reported
    // as 1, with a project name as 4, and that text must then contain the name too.
    for (const Case& c : {Case{"", 1}, Case{"D:\\PLANT\\OTHER", 4}}) {
        SCOPED_TRACE(c.message);
        Reset(1);
        // Reset keeps the sink, so without this the second case would also see the message of the
        // first and the exact comparison below would fail.
        sink.lines.clear();
        compiler->AddDriver("TCP");
        DntCRoutingEntry* a = compiler->AddNetworkItem(1, 1, "TCP", nullptr, "C1", "R1", "");
        compiler->AddNetworkOemParameter(a, "Address", "plc-a", DOP_FORMAT_STRING, 1);
        compiler->AddNetworkOemParameter(a, "Port", "1100", DOP_FORMAT_SHORT, 2);
        DntCRoutingEntry* b = compiler->AddNetworkItem(5, 1, "TCP", nullptr, "C2", "R5", c.project);
        // Differs from the first route's address in case alone and must still count as equal; with
        // the same driver and port the two routes then cannot be told apart.
        compiler->AddNetworkOemParameter(b, "Address", "PLC-A", DOP_FORMAT_STRING, 1);
        compiler->AddNetworkOemParameter(b, "Port", "1100", DOP_FORMAT_SHORT, 2);
        EXPECT_EQ(compiler->Generate(Path("NetworkConf.rtc"), false, false), 0);
        // The clash has to stop the generation without leaving a file behind, not even a partial
        // one.
        EXPECT_FALSE(std::filesystem::exists(Path("NetworkConf.rtc")));
        EXPECT_EQ(Posted(), (Messages{{15, c.message}}));
        EXPECT_TRUE(PostedNames("TCP"));
        EXPECT_TRUE(PostedNames("C1"));
        EXPECT_TRUE(PostedNames("C2"));
        if (!c.project.empty()) {
            EXPECT_TRUE(PostedNames(c.project));
        }
    }
    // Another port: no conflict.
    Reset(1);
    // No driver is added this time: the routes carry the driver's name themselves and generation
    // succeeds with an empty driver table.
    DntCRoutingEntry* a = compiler->AddNetworkItem(1, 1, "TCP", nullptr, "C1", "R1", "");
    compiler->AddNetworkOemParameter(a, "Port", "1100", DOP_FORMAT_SHORT, 2);
    DntCRoutingEntry* b = compiler->AddNetworkItem(5, 1, "TCP", nullptr, "C2", "R5", "");
    compiler->AddNetworkOemParameter(b, "Port", "1101", DOP_FORMAT_SHORT, 2);
    EXPECT_EQ(compiler->Generate(Path("NetworkConf.rtc"), false, false), 1);
}

// A project of many configurations, each reaching its resource with its own
// port: the items are looked up, checked for equal parameters and laid out
// in time linear in their number.
TEST_F(NetworkCompilerTest, ManyRoutesAreCheckedAndLaidOutInLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // Outside the timed part, so that each measurement starts with an empty compiler and
            // pays for its own items alone.
            Reset(1);
            const double seconds = plat::testsupport::SecondsOf([&] {
                compiler->AddDriver("TCP");
                for (int i = 0; i < count; ++i) {
                    const std::string configuration = "C" + std::to_string(i);
                    // Numbers start at 1 and fit 16 bits as long as count stays at or below 65535;
                    // a larger load would make them wrap.
                    const uint16_t number = static_cast<uint16_t>(i + 1);
                    // The configuration names differ, so the lookup finds nothing and no item is
                    // skipped. It is made to be timed: a search through all items on each call
                    // would show as quadratic growth.
                    if (compiler->HasNetworkItem(number, configuration, "TCP")) continue;
                    DntCRoutingEntry* item = compiler->AddNetworkItem(number, 1, "TCP", nullptr, configuration,
                                                                      "R" + std::to_string(i), "");
                    // A different port per route keeps the routing check from finding equal
                    // parameters, which would make Generate return 0.
                    compiler->AddNetworkOemParameter(item, "Port", std::to_string(1000 + i), DOP_FORMAT_LONG, 1);
                }
                EXPECT_EQ(compiler->Generate(Path("NetworkConf.rtc"), false, false), 1);
            });
            EXPECT_EQ(compiler->GetItems().size(), static_cast<size_t>(count));
            return seconds;
        },
        1500);
}

TEST_F(NetworkCompilerTest, LongValuesAreCutAndCharactersKeepTheirFirstLetter) {
    DntCDriverEntry* d = compiler->AddDriver("SER");
    compiler->AddNetworkOemParameter(d, "Label", "ABCDEFGHIJKLMNOPQRST", DOP_FORMAT_STRING, 1);
    compiler->AddHardwareOemParameter(d, "Parity", "Even", DOP_FORMAT_CHAR, 1);
    // Cutting the string is reported while the parameter is added, before any generation, and does
    // not raise the error count. Shortening "Even" to "E" is not reported at all.
    EXPECT_EQ(Posted(), (Messages{{15, 3}}));
    EXPECT_TRUE(PostedNames("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(ctx.GetErrorCount(), 0);
    // 15 of the 20 characters are kept, while the message names the full value as entered.
    EXPECT_EQ(d->m_network.Parameters()[0]->m_strValue, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(d->m_hardware.Parameters()[0]->m_strValue, "E");
}

TEST_F(NetworkCompilerTest, AValueThatDoesNotConvertOrAFileThatCannotBeCreatedGivesNoFile) {
    DntCDriverEntry* d = compiler->AddDriver("SER");
    compiler->AddNetworkOemParameter(d, "Baud", "fast", DOP_FORMAT_SHORT, 1);
    EXPECT_EQ(compiler->Generate(Path("NetworkConf.rtc"), false, false), 0);
    EXPECT_EQ(Posted(), (Messages{{14, 2}}));
    EXPECT_FALSE(std::filesystem::exists(Path("NetworkConf.rtc")));

    // The fresh compiler has lost the faulty parameter, so the missing folder is the one cause of
    // failure left.
    Reset(1);
    sink.lines.clear();
    EXPECT_EQ(compiler->Generate(MissingFolderPath("NetworkConf.rtc"), false, false), 0);
    EXPECT_EQ(Posted(), (Messages{{15, 2}}));
    EXPECT_TRUE(PostedNames(MissingFolderPath("NetworkConf.rtc")));
}

}  // namespace
