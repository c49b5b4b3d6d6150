// The device model of a resource loaded from the project database: the
// instances with their channels, parts and OEM values, and the names shown
// on the channels.
#include <algorithm>
#include <string>
#include <vector>

#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/tests/HuxFixture.h"

namespace device_model_test {

using DeviceModelTest = hux_test::WiringTest;
using Texts = std::vector<std::string>;

TEST_F(DeviceModelTest, LoadingShowsAddressesNestsPartsAndNamesTheArrayElements) {
    Hux_CDbiDevices& model = Open();
    EXPECT_EQ(model.GetRefPrj(), 1);
    EXPECT_EQ(model.GetRefConf(), 1);
    EXPECT_EQ(model.GetRefResource(), 1);
    EXPECT_EQ(model.GetResourceNb(), 1);

    ASSERT_EQ(model.Instances.size(), 2u);
    EXPECT_EQ(model.AllInstances.size(), 4u);
    Hux_CDeviceInstance* di8 = model.FindInstWithIndex(3);
    Hux_CDeviceInstance* board = model.FindInstWithIndex(2);
    ASSERT_TRUE(di8 && board);
    EXPECT_EQ(di8->DisplayLabel, "3: pkg: drv: DI8(* eight inputs*) ");

    // The array T of MAIN is wired at channel 4: its three elements show on
    // channels 4 to 6; the free channels show their addresses.
    EXPECT_EQ(ShownNames(*di8), (Texts{"%IX3.0", "%IX3.1", "%IX3.2", "%IX3.3", "T[1]@MAIN", "T[2]@MAIN",
                                       "T[3]@MAIN", "%IX3.7"}));
    EXPECT_EQ(di8->Channels[4]->RefDefType, 1);  // the element type
    EXPECT_EQ(model.GetIOVarDisplayName(array_), "T[1]@MAIN");
    EXPECT_EQ(model.AutoUnwired, 0);

    // The parts sit in the complex instance, at positions 0 and 1, with its
    // index; the BYTE channels of the second part are %IB2.1.x.
    ASSERT_EQ(board->Parts.size(), 2u);
    auto* first = board->FindPart(0);
    auto* second = board->FindPart(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Name, "BI4");
    EXPECT_EQ(second->Name, "BI2");
    EXPECT_EQ(second->Index, 2);
    EXPECT_EQ(second->DisplayLabel, "BI2(* two bytes*) ");
    EXPECT_EQ(ShownNames(*second), (Texts{"%IB2.1.0", "%IB2.1.1"}));
    ASSERT_FALSE(first->Channels.empty());
    EXPECT_EQ(ShownNames(*first).front(), "%IB2.0.0");

    // Only the OEM parameter the user may see is loaded, with its value.
    ASSERT_EQ(di8->OemValues.size(), 1u);
    EXPECT_EQ(di8->OemValues[0]->Name, "Filter");
    EXPECT_EQ(di8->OemValues[0]->Value, "10");

    // T is wired; Start and Stop are not.
    std::vector<std::string> unwired;
    for (const auto& variable : model.UnwiredVariables) unwired.push_back(variable->Name);
    EXPECT_NE(std::find(unwired.begin(), unwired.end(), "Start"), unwired.end());
    EXPECT_EQ(std::find(unwired.begin(), unwired.end(), "T"), unwired.end());
}

TEST_F(DeviceModelTest, AVariableInsideAnArraysElementsIsReportedAndNeverUnwiredByOpening) {
    ASSERT_EQ(server_->DsWireVariable(stop_, Symbol("_IO_IX3_5")), 1);
    const std::vector<std::string> before = DeviceTables();

    Hux_CDbiDevices& model = Open();
    Hux_CDeviceInstance* di8 = model.FindInstWithIndex(3);
    ASSERT_TRUE(di8);
    EXPECT_EQ(model.GetIOVarDisplayName(stop_), "T[2]@MAIN");
    EXPECT_EQ(model.AutoUnwired, 1);
    ASSERT_EQ(model.Conflicts.size(), 1u);
    EXPECT_EQ(model.Conflicts[0].Instance, di8);
    EXPECT_EQ(model.Conflicts[0].Channel->Number, 5);
    EXPECT_EQ(DeviceTables(), before);
    EXPECT_EQ(Wiring(stop_), "%IX3.5");
    EXPECT_TRUE(editor_->UndoList().empty());
}

TEST_F(DeviceModelTest, AddressesOfNewChannelsFollowDirectionTypeIndexAndPart) {
    Hux_CDbiDevices& model = Open();
    struct Case {
        int32_t direction;
        int32_t type;
        int32_t index;
        int32_t part;
        std::string first;
    };
    const Case cases[] = {
        {HUX_DIRECTION_INPUT, 1, 3, -1, "%IX3.0"},    // BOOL
        {HUX_DIRECTION_INPUT, 3, 3, -1, "%ID3.0"},    // DINT
        {HUX_DIRECTION_OUTPUT, 1, 2, 1, "%QX2.1.0"},  // BOOL part at position 1
        {HUX_DIRECTION_OUTPUT, 16, 7, -1, "%QW7.0"},  // WORD
        {HUX_DIRECTION_INPUT, 19, 1, -1, "%IU1.0"},   // not elementary
    };
    for (const Case& c : cases) {
        Hux_CDeviceInstance instance;
        instance.Owner = &model;
        instance.RefDirection = c.direction;
        instance.RefDefType = c.type;
        instance.Index = c.index;
        instance.Order = c.part;
        instance.CreateChannels(2, 0);
        ASSERT_EQ(instance.Channels.size(), 2u);
        EXPECT_EQ(instance.Channels[0]->Address, c.first) << c.type;
        EXPECT_EQ(instance.Channels[1]->Number, 1);
        EXPECT_EQ(instance.Channels[1]->PhysicalOrder, 1);
    }
}

TEST_F(DeviceModelTest, IndexQueriesTakeTheLastInstanceNotTheLargestIndex) {
    Hux_CDbiDevices& model = Open();
    // Load order: DI8 (index 3, order 1), then the board (index 2, order 2).
    EXPECT_EQ(model.GetMaxIndexDevice(), 3);
    EXPECT_EQ(model.IsFreeIndexDevice(3), 0);
    EXPECT_EQ(model.IsFreeIndexDevice(4), 1);
    EXPECT_EQ(Hux_CDbiDevices::GetStringDirection(0), "Inputs");
    EXPECT_EQ(Hux_CDbiDevices::GetStringDirection(2), "Outputs");

    Hux_CDbiDevices empty;
    EXPECT_EQ(empty.GetMaxIndexDevice(), 0);
    EXPECT_EQ(empty.IsFreeIndexDevice(0), 1);
    EXPECT_EQ(empty.GetIOVarDisplayName(1), "");
}

TEST_F(DeviceModelTest, ResourceListsLeaveOutResourcesLockedByAnotherUser) {
    Sql("INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb], [UserName]) VALUES "
        "(2, 1, 'Mine', 2, 'host.user'), (3, 1, 'Theirs', 3, 'other.user')");
    Hux_CDbiDevices& model = Open();
    std::vector<std::string> configurations;
    ASSERT_EQ(model.GetListOfConfig(configurations), 1);
    EXPECT_EQ(configurations, Texts{"Config1"});
    std::vector<std::string> resources;
    ASSERT_EQ(model.GetListOfResourceForConfig("Config1", resources), 1);
    EXPECT_EQ(resources, (Texts{"Resource1", "Mine"}));
    // Configuration names must match exactly.
    resources.clear();
    EXPECT_EQ(model.GetListOfResourceForConfig("CONFIG1", resources), 0);
    // Without a user name nobody's lock counts.
    model.PutUserName("");
    ASSERT_EQ(model.GetListOfResourceForConfig("Config1", resources), 1);
    EXPECT_EQ(resources, (Texts{"Resource1", "Mine", "Theirs"}));
}

}  // namespace device_model_test
