/*
 * Feeds network text to DST_CDiagram1499::ReadBody, checks the boxes, variables and wires it
 * builds, and has AimsResources collect the resources they run on. The body is handed over as a
 * string, so no stf file has to exist. Errors travel through the shared reporter into sink, where
 * the tests read them back. ReadBody has to come before AimsResources, which works on what was
 * read.
 */
#include <gtest/gtest.h>

#include "toolchain/core/Tov_Output.h"
#include "toolchain/iec61499/DST_Diagram.h"
#include "toolchain/iec61499/tests/DST_TestSupport.h"
#include "platform/testsupport/LinearGrowth.h"
#include "shared/messages/ERR_Error.h"

namespace {

// Members are built in the order of their declaration: folder comes first because the initialiser
// of network uses it, and network comes after errors, sink and reporter, so it is destroyed before
// the objects it was given pointers to.
struct NetworkReadingTest : ::testing::Test {
    NetworkReadingTest() : folder(dst_test::OwnFolder()) {
        errors.SetErrorFilePath(kMessageFile);
        reporter.SetErrorService(&errors);
        reporter.SetOutputWindow(&sink);
        network.SetReporting(&errors, &sink, &reporter, kMessageFile);
    }
    // The reporters of the placed resources are closed before the folder goes, since an open file
    // can block its deletion on Windows.
    ~NetworkReadingTest() override {
        for (DST_CResource* resource : all) resource->m_reporter.CloseFile();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    ERR_CError errors;
    Tov_CCollectingSink sink;
    DST_CError reporter;
    DST_CDiagram1499 network{(folder / "DATA_IEC61499" / "net1.stf").string(), "net1.stf",
                             folder.string()};
    std::vector<DST_CResource*> all;
};

// A's first two pin counts are 0, its further ones give it an input and an
// output; the variable is named by a defined word.
TEST_F(NetworkReadingTest, BoxesTakeFourPinCountsTheirTypeLineAndTheWiresAtBothEnds) {
    // The key is in upper case while the body writes limit, so the lookup has to ignore case. Only
    // the map's address is passed on; it must outlive the calls below.
    const std::map<std::string, std::string> words = {{"LIMIT", "100"}};
    network.SetDefinedWords(&words);
    network.ReadBody(
        "@@NBID=3\r\n"
        "@BOX:1,P=(0,0),S=(4,4),C=(0,0,1,1),X=A\r\nT=FB_A R=cfg\\res1\r\n"
        "@BOX:2,P=(32,0),S=(4,4),C=(2,1,0,0),X=B\r\nT=FB_B R=CFG\\RES2\r\n"
        "@VAR:3,P=(16,0),S=(0,0),C=(1,1),X=limit\r\n"
        "@ARC:D=0,Z=(0,0),F=(1,0),T=(2,1)\r\nP=(0.0;0.0)\r\n"
        "@ARC:D=0,Z=(0,0),F=(3,0),T=(2,0)\r\nP=(0.0;0.0)\r\n");
    ASSERT_EQ(network.m_lErrorCount, 0);
    EXPECT_EQ(network.m_strNetworkName, "NET1");
    ASSERT_EQ(network.m_instances.size(), 2u);
    const DST_CFBInstance& a = *network.m_instances[0];
    const DST_CFBInstance& b = *network.m_instances[1];
    EXPECT_EQ(a.m_strName, "A");
    EXPECT_EQ(a.m_strResource, "CFG\\RES1");
    EXPECT_EQ(a.m_strTypeName, "FB_A");
    EXPECT_EQ(a.m_lInputs, 1);
    EXPECT_EQ(a.m_lOutputs, 1);
    EXPECT_EQ(b.m_lInputs, 2);
    EXPECT_EQ(b.m_lX, 32);
    ASSERT_EQ(a.m_outputs.size(), 1u);
    // F and T each hold an element and a pin: F=(1,0),T=(2,1) leaves output 0 of A and enters
    // input 1 of B.
    EXPECT_EQ(a.m_outputs[0].m_pOther, &b);
    EXPECT_EQ(a.m_outputs[0].m_lOtherPin, 1);
    // The inputs stand in pin order, although the body gives the wire to pin 1 first: index 0
    // leads to variable 3, index 1 to A.
    ASSERT_EQ(b.m_inputs.size(), 2u);
    EXPECT_EQ(b.m_inputs[0].m_pOther->m_lNumber, 3);
    EXPECT_EQ(b.m_inputs[1].m_lPin, 1);
    EXPECT_EQ(b.m_inputs[1].m_pOther, &a);
    EXPECT_EQ(a.m_lSection, b.m_lSection);

    ASSERT_TRUE(network.AimsResources(all));
    ASSERT_EQ(network.m_variables.size(), 1u);
    EXPECT_EQ(network.m_variables[0]->m_strName, "100");
    EXPECT_EQ(all.size(), 2u);
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(NetworkReadingTest, AWireToAnElementTheBodyDoesNotHoldIsError70) {
    network.ReadBody(
        "@@NBID=1\n@BOX:1,P=(0,0),S=(4,4),C=(1,1),X=A\nT=FB_A R=CFG\\RES1\n"
        "@ARC:D=0,Z=(0,0),F=(9,0),T=(1,0)\nP=(0.0;0.0)\n");
    EXPECT_EQ(network.m_lErrorCount, 1);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].module, dst_msg::MODULE_POU);
    EXPECT_NE(sink.lines[0].text.find("net1.stf"), std::string::npos);
}

// A long chain of boxes on one resource: read, joined and walked in time
// that grows with the chain.
TEST_F(NetworkReadingTest, ALongNetworkIsReadInLinearTime) {
    // The lambda returns a value, so its checks are EXPECT: a failing ASSERT does a plain return,
    // which would not compile here.
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            std::string body = "@@NBID=" + std::to_string(count) + "\n";
            // With a count of 3 the boxes sit at x 16, 32 and 48, and the wires run 1 to 2 and 2
            // to 3.
            for (int i = 1; i <= count; ++i)
                body += "@BOX:" + std::to_string(i) + ",P=(" + std::to_string(16 * i) +
                        ",0),S=(4,4),C=(1,1),X=B" + std::to_string(i) + "\nT=FB R=CFG\\RES1\n";
            for (int i = 1; i < count; ++i)
                body += "@ARC:D=0,Z=(0,0),F=(" + std::to_string(i) + ",0),T=(" + std::to_string(i + 1) +
                        ",0)\nP=(0.0;0.0)\n";
            DST_CDiagram1499 chain{(folder / "DATA_IEC61499" / "chain.stf").string(), "chain.stf", folder.string()};
            chain.SetReporting(&errors, &sink, &reporter, kMessageFile);
            std::vector<DST_CResource*> resources;
            bool placed = false;
            const double seconds = plat::testsupport::SecondsOf([&] {
                chain.ReadBody(body);
                placed = chain.AimsResources(resources);
            });
            // These resources are in a local vector that the fixture's destructor does not see, so
            // their files are closed here.
            for (DST_CResource* resource : resources) resource->m_reporter.CloseFile();
            EXPECT_EQ(chain.m_lErrorCount, 0);
            EXPECT_TRUE(placed);
            EXPECT_EQ(chain.m_instances.size(), static_cast<size_t>(count));
            return seconds;
        },
        1500);
}

}  // namespace
