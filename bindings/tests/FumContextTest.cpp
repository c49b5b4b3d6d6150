// The binding model's context and networks: the project, configurations,
// resources and link found from two resource folders or from the keys the
// dialog puts, and the networks a binding between the two resources can use.
#include <string>
#include <vector>

#include "bindings/Fum/Fum_CBinding.h"
#include "bindings/tests/FumTestProject.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"

namespace fum_context_test {

using namespace fumtest;

// Names are collected in list order, so a comparison with a whole vector checks order and count
// and fails on one network too many.
std::vector<std::string> NetworkNames(const Fum_CBinding& model) {
    std::vector<std::string> names;
    for (const auto* net : model.GetNetworks().OfType<Ruk_CQNetwork>())
        names.push_back(net->m_Name);
    return names;
}

class FumContextTest : public FumTest {};

TEST_F(FumContextTest, InitBindingFindsTheLinkFromTheResourceFoldersWhateverTheCaseOfTheirNames) {
    const int32_t binding = AddBinding(kCount, kLamp2);
    server_.reset();  // the model opens the project itself

    Fum_CBinding model;
    // The last two parts of each path name the configuration and the resource. The stored names
    // are Config1, Res1 and Res2, so both paths differ from them in case, and the second also ends
    // in a slash.
    ASSERT_EQ(model.InitBinding(project_ + "/CONFIG1/res1", project_ + "/config1/RES2/"), 1);
    EXPECT_EQ(model.GetPrjName(), "SAMPLE");
    EXPECT_EQ(model.GetPrjRef(), 1);
    EXPECT_EQ(model.GetRefResSrc(), kRes1);
    EXPECT_EQ(model.GetRefResDest(), kRes2);
    EXPECT_EQ(model.GetRefResLink(), kLink12);
    // InitBinding has already filled the list of bindings: the row added above is there without a
    // further call.
    ASSERT_EQ(model.GetExchgtDataList().GetCount(), 1u);
    EXPECT_EQ(model.GetExchgtDataList().GetAt<Ruk_CTExchangeData>(0)->m_RefDataLink, binding);
    model.Disconnect();
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(FumContextTest, ALinkCountsInItsOwnDirectionOnly) {
    server_.reset();
    Fum_CBinding reverse;
    // The project links Res1 to Res2. Asked from Res2 to Res1, the call returns 0 and the link key
    // stays -1.
    EXPECT_EQ(reverse.InitBinding(project_ + "/Config1/Res2", project_ + "/Config1/Res1"), 0);
    EXPECT_EQ(reverse.GetRefResLink(), -1);
    // Both resources were found: only the link is missing.
    EXPECT_EQ(reverse.GetRefResSrc(), kRes2);
    EXPECT_EQ(reverse.GetRefResDest(), kRes1);

    Fum_CBinding unknown;
    EXPECT_EQ(unknown.InitBinding(project_ + "/Config1/Res1", project_ + "/Config1/Res9"), 0);
    EXPECT_EQ(unknown.GetRefResDest(), -1);
}

TEST_F(FumContextTest, NamesAreLookedUpIgnoringCaseAndTheFirstInTheServersOrderWins) {
    // Configurations 1 and 2 now have names that differ only in case, so "config1" matches both
    // and the lookup has to settle on key 1.
    Sql("INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, "
        "'CONFIG1', 2)");
    EXPECT_EQ(model_.GetRefOfConfName("config1", 1), kConfig1);
    EXPECT_EQ(model_.GetRefOfConfName("Config9", 1), -1);
    EXPECT_EQ(model_.GetRefOfResName("RES2", kConfig1), kRes2);
    // Res2 belongs to configuration 1. The search stays within the configuration given, so under
    // key 2 the same name yields -1.
    EXPECT_EQ(model_.GetRefOfResName("Res2", 2), -1);
    EXPECT_EQ(model_.GetRefOfPrjName(), 1);
    EXPECT_EQ(model_.GetRefTargetSrcOfConf(), 1);
    model_.PutConfigDestNameAndRef("Config9", -1);
    EXPECT_EQ(model_.GetRefTargetDestOfConf(), -1);
    // The same two names do have a link in Config1. With the destination configuration at -1 it is
    // no longer found.
    EXPECT_EQ(model_.GetRefOfResLink(1, "Res1", "Res2"), -1);
}

TEST_F(FumContextTest, NetworksOfTwoResourcesOfOneConfigurationAreItsLocalOnes) {
    ASSERT_EQ(model_.GetNetworkOfConfig(), 1);
    // Serial is local but carries no bindings; Ethernet is not local.
    EXPECT_EQ(NetworkNames(model_), std::vector<std::string>{"LocalNet"});
    // GetRefNet takes a position in the list, not a network key. With one network listed, position
    // 0 gives its key, and both 1 and -1 are out of range and give -1.
    EXPECT_EQ(model_.GetRefNet(0), kLocalNet);
    EXPECT_EQ(model_.GetRefNet(1), -1);
    EXPECT_EQ(model_.GetRefNet(-1), -1);
    EXPECT_EQ(model_.IsNetInTwoConfig(kLocalNet), 1);
    EXPECT_EQ(model_.IsNetInTwoConfig(kEthernet), 0);
    // These two rows carry a key and no name, so the match has to come from m_RefNet.
    Ruk_CQNetwork local, ethernet;
    local.m_RefNet = kLocalNet;
    ethernet.m_RefNet = kEthernet;
    EXPECT_EQ(model_.IsSameNetwork(&local, model_.GetNetworks()), 1);
    EXPECT_EQ(model_.IsSameNetwork(&ethernet, model_.GetNetworks()), 0);
}

TEST_F(FumContextTest, NetworksBetweenTwoConfigurationsAreTheDistributedOnesBothTargetsUse) {
    // Config2 on target 2, which offers LocalNet and Ethernet; then on
    // target 3, which offers LocalNet only.
    Sql("INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, "
        "'Config2', 2)");
    const int32_t res3 = AddResource("Res3", 3, 2);
    // Network 1 is offered to target 2 as well, yet it must not appear in the result below: being
    // shared by both targets is not enough for a local network.
    Sql("INSERT INTO NetworkList (RefTarget, RefNet) VALUES (2, 1), (2, 2), (3, 1)");
    AddResourceLink(2, kRes1, res3);
    Fum_CBinding model;
    model.PutDataServer(server_.get());
    model.PutPrjData("Sample", 1);
    model.PutConfigSrcNameAndRef("Config1", kConfig1);
    model.PutConfigDestNameAndRef("config2", 2);
    ASSERT_EQ(model.GetRefOfResLink(1, "Res1", "res3"), 2);
    ASSERT_EQ(model.GetNetworkOfConfig(), 1);
    EXPECT_EQ(NetworkNames(model), std::vector<std::string>{"Ethernet"});
    EXPECT_TRUE(MessageTexts().empty());

    // The same model is asked again after the change, so GetNetworkOfConfig must read the targets
    // anew and drop the Ethernet entry it listed before.
    Sql("UPDATE Configurations SET RefTarget = 3 WHERE RefConfiguration = 2");
    // Finding no network still returns 1. A caller learns of it from the empty list and the
    // message, not from the result.
    ASSERT_EQ(model.GetNetworkOfConfig(), 1);
    EXPECT_TRUE(model.GetNetworks().IsEmpty());
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"No network connects the two configurations!"});
}

TEST_F(FumContextTest, NetworkNamesOfUnknownKeysAndOfNetworksWithoutAFlag) {
    Sql("INSERT INTO Network (RefNet, Name, LocalNet, DistributedNet) VALUES (4, 'Dead', 0, 0)");
    std::string name;
    EXPECT_EQ(model_.GetNetWorkName(kLocalNet, name), 1);
    EXPECT_EQ(name, "LocalNet");
    // The result does not tell whether the network exists: an unknown key gives 1 with the name
    // "Unknown", while the stored network 4, neither local nor distributed, gives 0 with its name
    // filled in.
    EXPECT_EQ(model_.GetNetWorkName(99, name), 1);
    EXPECT_EQ(name, "Unknown");
    EXPECT_EQ(model_.GetNetWorkName(4, name), 0);
    EXPECT_EQ(name, "Dead");
}

}  // namespace fum_context_test
