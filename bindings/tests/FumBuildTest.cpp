// A binding the model creates on the installed "Sample" project is one the
// project build takes: Count of Res1 bound over a local network to a new
// consumer variable of Res2.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "bindings/Fum/Fum_CBinding.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/usermsg/UserMessages.h"
#include "toolchain/controller/Tov_BuildObserver.h"
#include "toolchain/controller/Tov_Exports.h"
#include "workbench/tests/ZamTestSupport.h"

namespace fum_build_test {

constexpr int32_t kRes1 = 1, kRes2 = 2, kDINT = 3;

struct Lines : Tov_IBuildObserver {
    void OnOutputLine(const Tov_OutputLine& line) override { text += line.text + "\n"; }
    void OnBuildEnd(uint32_t, uint32_t) override {}
    std::string text;
};

TEST(FumBuild, ABindingTheModelCreatesIsBuiltWithTheProject) {
    zamtest::Installation install;
    plat::usermsg::CollectingMessages messages;
    plat::usermsg::ScopedSink sink(&messages);
    const std::string project = install.SampleProject();
    int32_t binding = -1;
    {
        Ruk_CDataServer server(RUK_HOOKS_UNBOUND, nullptr);
        std::string initFile;
        ASSERT_EQ(server.DsInitialization(initFile), 1);
        ASSERT_EQ(server.DsConnect(project, RUK_CONNECT_PROJECT, RUK_CRC_COMPUTE_MISSING, nullptr,
                                   nullptr, RUK_CHECKSUMS_REFRESH),
                  1);
        // The architecture: both resources on the local network LocalNet
        // with its binding parameter Period, and the link Res1 -> Res2.
        auto sql = [&](const std::string& text) { server.GetDatabase()->Execute(text); };
        sql("INSERT INTO Network (RefNet, Name, LocalNet, DistributedNet, UsedForBinding) VALUES "
            "(1, 'LocalNet', 1, 0, 1)");
        sql("INSERT INTO NetworkList (RefTarget, RefNet) VALUES (1, 1)");
        sql("INSERT INTO ResTGDNet (RefResource, RefNet) VALUES (1, 1), (2, 1)");
        sql("INSERT INTO \"Zam Network\" (RefNet) VALUES (1)");
        sql("INSERT INTO VarNetPara (Name, RefNet, Number, RefFormat, \"Default\", RefAccess, "
            "SingleTextLine) "
            "VALUES ('Period', 1, 1, 3, '100', 1, 'Period in ms')");
        sql("INSERT INTO \"Resource links\" (RefResourceLink, RefStartResource, RefDesResource, "
            "RefNet) "
            "VALUES (1, 1, 2, 1)");

        // The new consumer variable, stored as the dictionary stores one.
        Ruk_CTSymbols variable;
        variable.m_Name = "CountCopy";
        variable.m_RefVarInstance = RUK_VAR_ORDINARY;
        variable.m_RefResourcePOU = kRes2;
        variable.m_RefScope = RUK_SCOPE_GLOBAL;
        variable.m_RefDefType = kDINT;
        variable.m_RefAttribute = 3;
        variable.m_RefDirection = 3;
        variable.m_Order = server.DsGetMaxOrderOfVariable(kRes2);
        ASSERT_EQ(server.DsAddSymbols(variable, kRes2), 1);

        Fum_CBinding model;
        model.PutDataServer(&server);
        model.PutPrjData("Sample", 1);
        model.PutConfigSrcNameAndRef("Config1", 1);
        model.PutConfigDestNameAndRef("Config1", 1);
        model.PutResSrcNameAndRef("Res1", kRes1);
        model.PutResDestNameAndRef("Res2", kRes2);
        ASSERT_EQ(model.GetRefOfResLink(1, "Res1", "Res2"), 1);
        ASSERT_EQ(model.GetNetworkOfConfig(), 1);
        ASSERT_EQ(model.GetRefNet(0), 1);
        ASSERT_EQ(model.GetListVarFromResSrc(), 1);
        ASSERT_EQ(model.GetListVarFromResDest(), 1);
        ASSERT_EQ(model.CheckCompatibilityOfVar("Count", "CountCopy", -1, 1, "0"), 1);
        ASSERT_EQ(
            model.CreateExchgtData(model.GetRefSymbSrc("Count"), model.GetRefSymbDest("CountCopy"),
                                   model.GetRefNet(0), &binding, 0, "0"),
            1);
        ASSERT_EQ(model.ChangeParamVal(1, binding, "Period", "50"), 1);
        server.DsDisconnect(RUK_CHECKSUMS_REFRESH);
    }
    ASSERT_GT(binding, 0);
    ASSERT_TRUE(messages.Entries().empty()) << messages.Entries()[0].text;

    Lines lines;
    const uint32_t counts = Tov_BuildProject(&lines, project.c_str(), 0);
    EXPECT_EQ(Tov_PackedErrors(counts), 0) << lines.text;
    // The project's network configuration names the network.
    std::ifstream in(project + "/NetworkConf.rws", std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(data.find("LocalNet"), std::string::npos) << lines.text;
}

}  // namespace fum_build_test
