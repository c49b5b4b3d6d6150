// The listings of object files: a POU compiled with listings wanted for the
// simulator and for a Structured-C target, and the global-variable file.
#include "toolchain/compiler/tests/CompilerFixture.h"

#include <gtest/gtest.h>

using namespace gclb;

namespace simulator_listing_test {

// Compiles one small ST program for different targets and checks which listing files appear beside
// the object files and what they contain. The constructor declares A and B, writes the source and
// turns the listing flag on, so a test starts with listings wanted and changes the driver's flag
// or the request between compiles. The last test compiles nothing: it lists a hand-written object
// file through the driver and checks the context afterwards.
struct SimulatorListingTest : CompilerFixture {
    SimulatorListingTest() {
        Var("A", T_DINT);
        Var("B", T_DINT);
        Source("Prog1", "PROGRAM Prog1\nA := B;\nEND_PROGRAM\n");
        driver.SetListingFlag(1);
    }
    // The number is read from the table at run time, so expected texts don't depend on declaration
    // order; the name must already be declared, as the result is dereferenced.
    std::string Number(const std::string& name) { return std::to_string(pou.FindByName(name)->GetNumber()); }
    std::string Listing(const std::string& file) { return ReadWhole(buildFolder + file); }
};

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool EndsWith(const std::string& text, const std::string& end) {
    // The size test must come first: with 3 characters against a 6-character end, the unsigned
    // subtraction would wrap and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(SimulatorListingTest, ASimulatorPouIsListedBothWays) {
    EXPECT_EQ(Compile("Prog1", simulator), 0);
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    // The simulator's code is 32-bit: the code and its two symbols in full.
    const std::string raw = Listing("Prog1.lst");
    EXPECT_TRUE(StartsWith(raw, "[BEGIN]  [Prog1]\n")) << raw;
    EXPECT_TRUE(EndsWith(raw, "[END]\n")) << raw;
    // The assigned symbol comes before the one read: A's number, then B's.
    EXPECT_NE(raw.find("[mdcode]  [002D]\n[mdobject]  [syb=" + Number("A") + "]\n[mdobject]  [syb=" + Number("B") +
                       "]\n"),
              std::string::npos)
        << raw;
    const std::string decoded = Listing("Prog1.unc");
    EXPECT_TRUE(StartsWith(decoded, "[BEGIN]\n")) << decoded;
    EXPECT_TRUE(EndsWith(decoded, "[END]\n")) << decoded;
    EXPECT_NE(decoded.find("[TIC_A3I]\t:A := B \n"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("[A]  [Local]  "), std::string::npos) << decoded;
}

TEST_F(SimulatorListingTest, OnlyWantedListingsOfSimulatorCodeWithSourceAccess) {
    // Each of the three compiles lacks one condition for a listing, so the single check at the end
    // covers them all.
    EXPECT_EQ(Compile("Prog1", tic), 0);
    EXPECT_TRUE(Exists("Prog1.rtc"));
    driver.SetListingFlag(0);
    EXPECT_EQ(Compile("Prog1", simulator), 0);
    EXPECT_TRUE(Exists("Prog1.rws"));
    driver.SetListingFlag(1);
    request.m_lSourceAccess = 0;
    EXPECT_EQ(Compile("Prog1", simulator), 0);
    for (const char* file : {"Prog1.lst", "Prog1.unc"}) EXPECT_FALSE(Exists(file)) << file;
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(SimulatorListingTest, AStructuredCPouIsListedDecodedOnly) {
    EXPECT_EQ(Compile("Prog1", structuredC), 0);
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0].text;
    const std::string decoded = Listing("Prog1.unc_rcc");
    EXPECT_TRUE(StartsWith(decoded, "[BEGIN]\n")) << decoded;
    EXPECT_TRUE(EndsWith(decoded, "[END]\n")) << decoded;
    EXPECT_EQ(decoded.find("type not managed"), std::string::npos) << decoded;
    for (const char* file : {"Prog1.lst", "Prog1.unc"}) EXPECT_FALSE(Exists(file)) << file;
    // Without this, the first compile's listing would still be found by the last check.
    std::remove((buildFolder + "Prog1.unc_rcc").c_str());
    driver.SetListingFlag(0);
    EXPECT_EQ(Compile("Prog1", structuredC), 0);
    EXPECT_TRUE(Exists("Prog1.rcc"));
    EXPECT_FALSE(Exists("Prog1.unc_rcc"));
}

TEST_F(SimulatorListingTest, TheGlobalVariableFileIsListedWithTheBuildsTables) {
    const std::string base = buildFolder + "GlobalVariable";
    EXPECT_FALSE(driver.ListGlobalVariableFile(&typeTable, &blocks, &pou, base, simulator));
    EXPECT_FALSE(Exists("GlobalVariable.unc"));
    // BEGIN, a symbol reference and END, 32-bit as the simulator writes them.
    const std::string a = Number("A");
    // A record is a 16-bit kind and a 16-bit payload length, low byte first, then the payload: 50,
    // 4 and a four-byte symbol number. Only the low byte is filled, so A's number must stay below
    // 256.
    std::string records = {10, 0, 2, 0, 'G', 0, 50, 0, 4, 0, char(std::stoi(a)), 0, 0, 0, 11, 0, 0, 0};
    std::ofstream(base + ".rws", std::ios::binary) << records;
    // Cleared first, so the check below proves that the call itself set the table.
    ctx.SetSymbolTable(nullptr);
    EXPECT_TRUE(driver.ListGlobalVariableFile(&typeTable, &blocks, &pou, base, simulator));
    EXPECT_EQ(ctx.GetSymbolTable(), &pou);
    EXPECT_EQ(Listing("GlobalVariable.unc"), "[BEGIN]\n[" + a + "] [END]\n");
    EXPECT_EQ(ctx.Out().GetFile(), nullptr);
    EXPECT_TRUE(sink.lines.empty());
}

}  // namespace simulator_listing_test
