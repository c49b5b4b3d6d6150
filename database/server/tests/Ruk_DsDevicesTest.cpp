// I/O devices of a target, their board lists and the device instances of a
// resource.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "database/server/tests/Ruk_DsIOFixture.h"

namespace {

using Ruk_DsDevicesTest = Ruk_DsIOTest;

// Writes device rows, board lists and instances through the server and reads the tables back with
// the fixture's helpers to see what became of instances, channels and wiring. The tests rest on
// device 50, stored as "DI8", and build further rows with the function below, which leaves the key
// unset. DsUpdateAnIODevice matches a row by its names and hands the key back in m_RefDevice, so
// it must run before that key is used for an instance or a component list.
Ruk_CTIODevice Device(const std::string& name, int32_t type, int32_t minimum, int32_t maximum, int simple = 1) {
    Ruk_CTIODevice row;
    row.m_Name = name;
    row.m_RefDefType = type;
    row.m_RefDirection = 1;
    row.m_NbMinChannel = minimum;
    row.m_NbMaxChannel = maximum;
    row.m_IsSimple = simple;
    row.m_RefTarget = 1;
    row.m_DriverName = "drv";
    row.m_PackageName = "pkg";
    return row;
}

// Both calls return 1, so the return value does not tell a hit from a miss. The key handed back
// does: 50 for the stored device, 0 when one of the names differs.
TEST_F(Ruk_DsDevicesTest, DeviceLookUpIgnoresCaseAndNeedsAllThreeNames) {
    // -1 is neither of the expected keys, so each answer has to come from the call itself.
    int32_t device = -1;
    EXPECT_EQ(Server().DsIsDeviceExisting("di8", "PKG", "Drv", 1, device), 1);
    EXPECT_EQ(device, 50);
    EXPECT_EQ(Server().DsIsDeviceExisting("DI8", "pkg", "other", 1, device), 1);
    EXPECT_EQ(device, 0);
}

// The new range is 1 to 4. The instance with 8 channels lies outside it and is cut to 4, while the
// one with 2 channels lies inside and keeps its count.
TEST_F(Ruk_DsDevicesTest, ReimportNarrowingTheRangeClampsOnlyTheInstancesOutsideIt) {
    const int32_t wide = AddInstance(50, 1, 8);
    const int32_t narrow = AddInstance(50, 2, 2);
    ASSERT_EQ(Count("FROM [I/O Symbols] WHERE [RefInstance] = " + std::to_string(wide)), 8);

    // No key is set here, so the row has to find device 50 by its names.
    Ruk_CTIODevice update = Device("DI8", 1, 1, 4);
    update.m_Comment = "four channels";
    ASSERT_EQ(Server().DsUpdateAnIODevice(1, 1, update, nullptr), 1);
    // Key 50 handed back shows that the stored device was updated and no second one added.
    EXPECT_EQ(update.m_RefDevice, 50);
    EXPECT_EQ(Scalar("SELECT [NbMaxChannel] FROM [I/O device] WHERE [RefDevice] = 50"), 4);
    EXPECT_EQ(Text("SELECT [Comment] FROM [I/O device] WHERE [RefDevice] = 50"), "four channels");
    EXPECT_EQ(Scalar("SELECT [NbOfChannels] FROM [Instance of device] WHERE [RefInstance] = " +
                     std::to_string(wide)), 4);
    // The channel rows have to shrink along with the count stored in the instance, or the two
    // tables would disagree.
    EXPECT_EQ(Count("FROM [I/O Symbols] WHERE [RefInstance] = " + std::to_string(wide)), 4);
    // Channels count from 0, so eight of them end at _IO_IX1_7 and the four that stay end at
    // _IO_IX1_3. SymbolKey answers -1 for a name it does not find.
    EXPECT_EQ(SymbolKey("_IO_IX1_7"), -1);
    EXPECT_EQ(Count("FROM [I/O Symbols] WHERE [RefInstance] = " + std::to_string(narrow)), 2);
}

// A changed type drops the instances even though the range 1 to 8 still covers their two channels.
// A variable wired to a lost channel stays, without its wiring.
TEST_F(Ruk_DsDevicesTest, ReimportChangingTheTypeDeletesTheInstancesButKeepsWiredVariables) {
    const int32_t instance = AddInstance(50, 1, 2);
    const int32_t start = AddVariable("Start");
    ASSERT_EQ(Server().DsWireVariable(start, static_cast<int32_t>(SymbolKey("_IO_IX1_0"))), 1);

    Ruk_CTIODevice update = Device("di8", 3, 1, 8);
    ASSERT_EQ(Server().DsUpdateAnIODevice(1, 1, update, nullptr), 1);
    EXPECT_EQ(Count("FROM [Instance of device] WHERE [RefInstance] = " + std::to_string(instance)), 0);
    EXPECT_EQ(Count("FROM [I/O Symbols]"), 0);
    // This looks at a second table: a deletion that cleared [I/O Symbols] alone would fail here.
    EXPECT_EQ(Count("FROM [Symbols] WHERE [RefVarInstance] = 4"), 0);
    // The same key shows that the variable was kept, not deleted and added again.
    EXPECT_EQ(SymbolKey("Start"), start);
    EXPECT_EQ(Wiring(start), "");
}

// A name without a device leaves no gap in the order: "ai2" is third in the list of names but gets
// position 1, right behind DI8 at 0.
TEST_F(Ruk_DsDevicesTest, BoardListSkipsUnknownNamesWithoutUsingAPosition) {
    Ruk_CTIODevice analog = Device("AI2", 4, 2, 2);
    ASSERT_EQ(Server().DsUpdateAnIODevice(1, 1, analog, nullptr), 1);
    ASSERT_GT(analog.m_RefDevice, 50);
    // A simple flag of 0 marks the board as made up of other devices. It has no channels of its
    // own, hence the range 0 to 0.
    Ruk_CTIODevice board = Device("Board", 1, 0, 0, 0);
    const std::vector<std::string> names{"DI8", "missing", "ai2"};
    ASSERT_EQ(Server().DsUpdateAnIODevice(1, 1, board, &names), 1);

    Ruk_CObList rows;
    ASSERT_EQ(Server().DsGetComplexEquipmentComponent(rows, board.m_RefDevice), 1);
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const auto* row : rows.OfType<Ruk_CTBoardList>()) got.emplace_back(row->m_RefSpeDevice, row->m_Order);
    // The rows are compared unsorted, so they must also come back in board order.
    EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{50, 0}, {analog.m_RefDevice, 1}}));
}

// One board instance is taken through three lists in turn, and each step starts from the rows the
// step before has left.
TEST_F(Ruk_DsDevicesTest, ComplexInstancesFollowAReorderedOrShortenedBoardList) {
    Ruk_CTIODevice analog = Device("AI2", 4, 2, 2);
    ASSERT_EQ(Server().DsUpdateAnIODevice(1, 1, analog, nullptr), 1);
    Ruk_CTIODevice board = Device("Board", 1, 0, 0, 0);
    std::vector<std::string> names{"DI8", "AI2"};
    ASSERT_EQ(Server().DsUpdateAnIODevice(1, 1, board, &names), 1);
    const int32_t instance = AddInstance(board.m_RefDevice, 3, 0);

    // Reads the members afresh on each call. The check inside is an EXPECT because ASSERT needs a
    // function returning void, and the sort by device key frees the comparisons from the order of
    // the rows.
    auto members = [&] {
        Ruk_CObList rows;
        EXPECT_EQ(Server().DsGetComplexInstance(rows, instance), 1);
        std::vector<std::pair<int32_t, int32_t>> out;  // (device, order)
        for (const auto* row : rows.OfType<Ruk_CQSpleDeviceInstance>()) out.emplace_back(row->m_RefDevice, row->m_Order);
        std::sort(out.begin(), out.end());
        return out;
    };
    ASSERT_EQ(members(), (std::vector<std::pair<int32_t, int32_t>>{{50, 0}, {analog.m_RefDevice, 1}}));
    // The key of the DI8 member is kept so that later steps can tell a moved member from a new
    // one.
    const int64_t digitalMember =
        Scalar("SELECT [RefSpleInstance] FROM [ComplexInstanceList] WHERE [Order] = 0 AND [RefCpxInstance] = " +
               std::to_string(instance));
    const int32_t start = AddVariable("Start");
    const int64_t firstChannel = Scalar("SELECT [RefSymbols] FROM [I/O Symbols] WHERE [Order] = 0 AND [RefInstance] = " +
                                        std::to_string(digitalMember));
    // The address is made of the instance number 3, the member's position on the board and the
    // channel, so it changes when the member moves.
    ASSERT_EQ(Wiring(firstChannel), "%IX3.0.0");
    ASSERT_EQ(Server().DsWireVariable(start, static_cast<int32_t>(firstChannel)), 1);

    // Reordered: the same member instances, their channels renamed.
    names = {"AI2", "DI8"};
    ASSERT_EQ(Server().DsUpdateAnIODevice(1, 1, board, &names), 1);
    EXPECT_EQ(members(), (std::vector<std::pair<int32_t, int32_t>>{{50, 1}, {analog.m_RefDevice, 0}}));
    EXPECT_EQ(Scalar("SELECT [RefSpleInstance] FROM [ComplexInstanceList] WHERE [Order] = 1 AND [RefCpxInstance] = " +
                     std::to_string(instance)),
              digitalMember);
    // The variable was not wired again. Its address follows the member from position 0 to 1, and
    // %IX3.0.0 becomes %IX3.1.0.
    EXPECT_EQ(Wiring(start), "%IX3.1.0");

    // Shortened: the member of the device left out goes with its channels.
    names = {"AI2"};
    ASSERT_EQ(Server().DsUpdateAnIODevice(1, 1, board, &names), 1);
    EXPECT_EQ(members(), (std::vector<std::pair<int32_t, int32_t>>{{analog.m_RefDevice, 0}}));
    EXPECT_EQ(Count("FROM [Instance of device] WHERE [RefInstance] = " + std::to_string(digitalMember)), 0);
    EXPECT_EQ(Count("FROM [I/O Symbols] WHERE [RefInstance] = " + std::to_string(digitalMember)), 0);
    EXPECT_EQ(SymbolKey("Start"), start);
    // Start outlives the deleted channel under its old key, but its wiring has to be emptied.
    EXPECT_EQ(Wiring(start), "");

    // Grown: a new member starts at its device's minimum count, and gets
    // as many channels as its row says.
    names = {"AI2", "DI8"};
    // The earlier DI8 member was deleted by the step before, so this has to create an instance.
    // AI2 holds position 0, which puts the new one at 1.
    ASSERT_EQ(Server().DsUpdateAnIODevice(1, 1, board, &names), 1);
    const int64_t grown =
        Scalar("SELECT [RefSpleInstance] FROM [ComplexInstanceList] WHERE [Order] = 1 AND [RefCpxInstance] = " +
               std::to_string(instance));
    EXPECT_EQ(Scalar("SELECT [NbOfChannels] FROM [Instance of device] WHERE [RefInstance] = " +
                     std::to_string(grown)),
              1);
    EXPECT_EQ(Count("FROM [I/O Symbols] WHERE [RefInstance] = " + std::to_string(grown)), 1);
}

TEST_F(Ruk_DsDevicesTest, DeletingAnInstanceRemovesItsChannelsAndUnwiresItsVariables) {
    const int32_t instance = AddInstance(50, 1, 3);
    const int32_t start = AddVariable("Start");
    // Channel 1 is the middle one of 0 to 2, so wiring away from the first channel is covered too.
    ASSERT_EQ(Server().DsWireVariable(start, static_cast<int32_t>(SymbolKey("_IO_IX1_1"))), 1);
    Ruk_CObList listed;
    ASSERT_EQ(Server().DsGetDevicesForResource(listed, 1), 1);
    ASSERT_EQ(listed.GetCount(), 1u);

    EXPECT_EQ(Server().DsDeleteInstanceOfDevice(instance, 0), 1);
    // The listing above showed a single instance, so the whole table may be counted without a key.
    EXPECT_EQ(Count("FROM [Instance of device]"), 0);
    EXPECT_EQ(Count("FROM [I/O Symbols]"), 0);
    EXPECT_EQ(Count("FROM [Symbols] WHERE [RefVarInstance] = 4"), 0);
    EXPECT_EQ(Wiring(start), "");
}

}  // namespace
