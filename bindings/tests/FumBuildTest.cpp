// A binding the model creates on the installed "Sample" project is one the
// project build takes: Count of Res1 bound over a local network to a new
// consumer variable of Res2; in simulation Res2's copy follows the count.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "bindings/Fum/Fum_CBinding.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/usermsg/UserMessages.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_TargetSymbols.h"
#include "simulator/kernel/tests/Sim_BuiltFiles.h"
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

// Binds Count of Res1 to a new global CountCopy of Res2, as the binding
// dialog does through the model: over LocalNet, a network of the test's own
// with its binding parameter Period, or (without `ownNetwork`) over the
// network the installation's simulator target offers. With `errorVariable`
// a new global DINT of Res2 of that name is the link's consumer error
// variable.
void BindCountToRes2(const std::string& project, const std::string& errorVariable = "",
                     bool ownNetwork = true) {
    plat::usermsg::CollectingMessages messages;
    plat::usermsg::ScopedSink sink(&messages);
    int32_t binding = -1;
    {
        Ruk_CDataServer server(RUK_HOOKS_UNBOUND, nullptr);
        std::string initFile;
        ASSERT_EQ(server.DsInitialization(initFile), 1);
        ASSERT_EQ(server.DsConnect(project, RUK_CONNECT_PROJECT, RUK_CRC_COMPUTE_MISSING, nullptr,
                                   nullptr, RUK_CHECKSUMS_REFRESH),
                  1);
        auto sql = [&](const std::string& text) { server.GetDatabase()->Execute(text); };
        int32_t network = -1;
        if (ownNetwork) {
            sql("INSERT INTO Network (Name, LocalNet, DistributedNet, UsedForBinding) VALUES "
                "('LocalNet', 1, 0, 1)");
            network = static_cast<int32_t>(server.GetDatabase()->LastInsertedKey());
            const std::string key = std::to_string(network);
            sql("INSERT INTO NetworkList (RefTarget, RefNet) VALUES (1, " + key + ")");
            sql("INSERT INTO ResTGDNet (RefResource, RefNet) VALUES (1, " + key + "), (2, " + key +
                ")");
            sql("INSERT INTO \"Zam Network\" (RefNet) VALUES (" + key + ")");
            sql("INSERT INTO VarNetPara (Name, RefNet, Number, RefFormat, \"Default\", RefAccess, "
                "SingleTextLine) VALUES ('Period', " +
                key + ", 1, 3, '100', 1, 'Period in ms')");
        } else {
            network = std::stoi(ruk_test::QueryText(
                *server.GetDatabase(), "SELECT RefNet FROM Network WHERE Name = 'ETCP'"));
        }
        sql("INSERT INTO \"Resource links\" (RefResourceLink, RefStartResource, RefDesResource, "
            "RefNet) VALUES (1, 1, 2, " +
            std::to_string(network) + ")");

        // The new variables of Res2, stored as the dictionary stores them.
        const auto add = [&](const std::string& name) {
            Ruk_CTSymbols variable;
            variable.m_Name = name;
            variable.m_RefVarInstance = RUK_VAR_ORDINARY;
            variable.m_RefResourcePOU = kRes2;
            variable.m_RefScope = RUK_SCOPE_GLOBAL;
            variable.m_RefDefType = kDINT;
            variable.m_RefAttribute = 3;
            variable.m_RefDirection = 3;
            variable.m_Order = server.DsGetMaxOrderOfVariable(kRes2);
            ASSERT_EQ(server.DsAddSymbols(variable, kRes2), 1);
        };
        add("CountCopy");
        if (!errorVariable.empty()) add(errorVariable);

        Fum_CBinding model;
        model.PutDataServer(&server);
        model.PutPrjData("Sample", 1);
        model.PutConfigSrcNameAndRef("Config1", 1);
        model.PutConfigDestNameAndRef("Config1", 1);
        model.PutResSrcNameAndRef("Res1", kRes1);
        model.PutResDestNameAndRef("Res2", kRes2);
        ASSERT_EQ(model.GetRefOfResLink(1, "Res1", "Res2"), 1);
        ASSERT_EQ(model.GetNetworkOfConfig(), 1);
        ASSERT_FALSE(model.GetNetworks().IsEmpty())
            << "no network for a binding between Res1 and Res2";
        ASSERT_EQ(model.GetListVarFromResSrc(), 1);
        ASSERT_EQ(model.GetListVarFromResDest(), 1);
        ASSERT_EQ(model.CheckCompatibilityOfVar("Count", "CountCopy", -1, 1, "0"), 1);
        ASSERT_EQ(
            model.CreateExchgtData(model.GetRefSymbSrc("Count"), model.GetRefSymbDest("CountCopy"),
                                   network, &binding, 0, "0"),
            1);
        if (ownNetwork) ASSERT_EQ(model.ChangeParamVal(network, binding, "Period", "50"), 1);
        if (!errorVariable.empty()) {
            ASSERT_EQ(model.GetListOfVarErrDest(network), 1);
            int32_t symbol = -1;
            for (const Ruk_CTSymbols* candidate : model.GetVarErrDestList())
                if (candidate->m_Name == errorVariable) symbol = candidate->m_RefSymbols;
            ASSERT_GT(symbol, 0) << errorVariable << " is not offered as an error variable";
            ASSERT_EQ(model.AddBindingErrorSymbols(FUM_ERR_CONSUMER, symbol, network), 1);
        }
        server.DsDisconnect(RUK_CHECKSUMS_REFRESH);
    }
    ASSERT_GT(binding, 0);
    ASSERT_TRUE(messages.Entries().empty()) << messages.Entries()[0].text;
}

TEST(FumBuild, ABindingTheModelCreatesIsBuiltWithTheProject) {
    zamtest::Installation install;
    const std::string project = install.SampleProject();
    ASSERT_NO_FATAL_FAILURE(BindCountToRes2(project));
    Lines lines;
    const uint32_t counts = Tov_BuildProject(&lines, project.c_str(), 0);
    EXPECT_EQ(Tov_PackedErrors(counts), 0) << lines.text;
    // The project's network configuration names the network.
    std::ifstream in(project + "/NetworkConf.rws", std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(data.find("LocalNet"), std::string::npos) << lines.text;
}

// The simulator's load files of a resource as the workbench prepares them
// (the configuration code, the POU code in download order) and the VA of
// one of its variables from its target symbols file.
void PrepareLoadFiles(const std::string& project, const std::string& resource, int32_t number) {
    namespace fs = std::filesystem;
    const std::string folder = project + "/Config1/" + resource;
    const std::string name = "/QUN00" + std::to_string(number);
    fs::copy_file(folder + "/" + resource + "_Conf.xws", project + name + "03",
                  fs::copy_options::overwrite_existing);
    std::ofstream code(project + name + "01", std::ios::binary | std::ios::trunc);
    for (const std::string& file : sim_files::DownloadOrder(folder, resource)) {
        const std::vector<char> bytes = sim_files::ReadAll(folder + "/" + file);
        code.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}
uint32_t Va(const std::string& project, const std::string& resource, const std::string& name) {
    const std::vector<char> bytes = sim_files::ReadAll(Sim_FindTargetSymbols(project, resource));
    const Sim_TargetSymbols symbols =
        Sim_ReadTargetSymbols(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    for (const auto& [va, v] : symbols.variables)
        if (v.name == name) return va;
    ADD_FAILURE() << name << " is not in the symbols of " << resource;
    return 0;
}

// Count bound to CountCopy (over the test's own network or the one the
// simulator offers), built and simulated: Res2's copy follows the count.
void ExpectTheCopyFollowsTheCount(bool ownNetwork) {
    using namespace std::chrono_literals;
    zamtest::Installation install;
    const std::string project = install.SampleProject();
    ASSERT_NO_FATAL_FAILURE(BindCountToRes2(project, "", ownNetwork));
    Lines lines;
    ASSERT_EQ(Tov_PackedErrors(Tov_BuildProject(&lines, project.c_str(), 0)), 0) << lines.text;
    PrepareLoadFiles(project, "Res1", 1);
    PrepareLoadFiles(project, "Res2", 2);
    const uint32_t count = Va(project, "Res1", "COUNT"), copy = Va(project, "Res2", "COUNTCOPY");

    Sim_CTarget target{Sim_MakeImageCodeBuilder(project), project + "/Simulator"};
    const auto dint = [&](uint16_t resource, uint32_t va) {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target.ReadVariables(resource, {{va, 3, 1}}, values), SIM_STATUS_OK);
        int32_t v = -1;
        if (values.size() == 1 && values[0].size() == 4) std::memcpy(&v, values[0].data(), 4);
        return v;
    };
    for (const uint16_t resource : {1, 2}) {
        target.AddResource(resource);
        ASSERT_EQ(target.LoadFiles(project, resource), SIM_STATUS_OK) << resource;
        std::vector<uint8_t> cycle(4);
        const int32_t ms = 5;
        std::memcpy(cycle.data(), &ms, 4);
        ASSERT_EQ(target.WriteVariables(resource, {{{sim_sysva::TCYCYCTIME, 3, 1}, cycle}}),
                  SIM_STATUS_OK);
    }
    ASSERT_EQ(target.Control(2, Sim_EControl::Start, 0), SIM_STATUS_OK);
    // Res1 runs a while and stops; once Res2 has cycled, its copy is the
    // count. Each round the count has moved on.
    int32_t last = -1;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(target.Control(1, Sim_EControl::Start, 0), SIM_STATUS_OK);
        ASSERT_TRUE(target.Resource(1)->WaitCycles(3, 5s));
        ASSERT_EQ(target.Control(1, Sim_EControl::Stop, 0), SIM_STATUS_OK);
        ASSERT_TRUE(target.Resource(2)->WaitCycles(2, 5s));
        const int32_t produced = dint(1, count);
        EXPECT_EQ(dint(2, copy), produced);
        EXPECT_NE(produced, last);
        last = produced;
    }
}

TEST(FumBuild, InSimulationTheConsumerFollowsTheProducer) { ExpectTheCopyFollowsTheCount(true); }

// The installation's own project needs no network of the user's: the
// simulator target offers the one its TCP/IP exchange serves, and a binding
// between the Sample's resources takes it.
TEST(FumBuild, OverTheNetworkTheSimulatorOffersTheConsumerFollowsTheProducer) {
    ExpectTheCopyFollowsTheCount(false);
}

// Res2 runs alone: the link's error variable says its producer is missing;
// once Res1 runs too, the error clears and the copy follows the count.
TEST(FumBuild, InSimulationAMissingProducerSetsTheErrorVariable) {
    zamtest::Installation install;
    const std::string project = install.SampleProject();
    ASSERT_NO_FATAL_FAILURE(BindCountToRes2(project, "LinkError"));
    Lines lines;
    ASSERT_EQ(Tov_PackedErrors(Tov_BuildProject(&lines, project.c_str(), 0)), 0) << lines.text;
    PrepareLoadFiles(project, "Res1", 1);
    PrepareLoadFiles(project, "Res2", 2);
    const uint32_t count = Va(project, "Res1", "COUNT"), copy = Va(project, "Res2", "COUNTCOPY"),
                   error = Va(project, "Res2", "LINKERROR");

    Sim_CTarget target{Sim_MakeImageCodeBuilder(project), project + "/Simulator"};
    const auto value = [&](uint16_t resource, uint32_t va, size_t bytes, uint8_t type) {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target.ReadVariables(resource, {{va, type, 1}}, values), SIM_STATUS_OK);
        int32_t v = -1;
        if (values.size() == 1 && values[0].size() == bytes) {
            v = 0;
            std::memcpy(&v, values[0].data(), bytes);
        }
        return v;
    };
    target.AddResource(2);
    ASSERT_EQ(target.LoadFiles(project, 2), SIM_STATUS_OK);
    ASSERT_EQ(target.Control(2, Sim_EControl::Start, 0), SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(2)->WaitCycles(2, std::chrono::seconds(5)));
    EXPECT_EQ(value(2, error, 4, 3), 1);                 // no producer
    EXPECT_EQ(value(2, sim_sysva::KVBCERR, 1, 1), 1);    // the resource's flag
    EXPECT_EQ(value(2, copy, 4, 3), 0);

    target.AddResource(1);
    ASSERT_EQ(target.LoadFiles(project, 1), SIM_STATUS_OK);
    ASSERT_EQ(target.Control(1, Sim_EControl::Start, 0), SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(1)->WaitCycles(3, std::chrono::seconds(5)));
    ASSERT_EQ(target.Control(1, Sim_EControl::Stop, 0), SIM_STATUS_OK);
    ASSERT_TRUE(target.Resource(2)->WaitCycles(2, std::chrono::seconds(5)));
    EXPECT_EQ(value(2, error, 4, 3), 0);
    EXPECT_EQ(value(2, sim_sysva::KVBCERR, 1, 1), 0);
    EXPECT_GT(value(1, count, 4, 3), 0);
    EXPECT_EQ(value(2, copy, 4, 3), value(1, count, 4, 3));
}

}  // namespace fum_build_test
