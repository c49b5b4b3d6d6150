// Edits of the wiring, their undo and redo, and the save that writes their
// journal into the project database in one transaction.
#include <algorithm>
#include <string>
#include <vector>

#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_CWiringEditor.h"
#include "iowiring/Hux_Strings.h"
#include "iowiring/tests/HuxFixture.h"

namespace wiring_save_test {

using WiringSaveTest = hux_test::WiringTest;
using Texts = std::vector<std::string>;

// Returns the first catalogue entry of that name, or nullptr when there is none. The model keeps
// ownership, so the pointer must not outlive its catalogue.
const Hux_CDevice* CatalogueDevice(Hux_CDbiDevices& model, const std::string& name) {
    for (const auto& device : model.Catalogue)
        if (device->Name == name) return device.get();
    return nullptr;
}

TEST_F(WiringSaveTest, AnAddedAndUndoneDeviceWritesNothing) {
    Hux_CDbiDevices& model = Open();
    // The tables are read before the first edit and compared as a whole after the save, so a stray
    // row in them would show as well.
    const Texts before = DeviceTables();
    const Hux_CDevice* di8 = CatalogueDevice(model, "DI8");
    ASSERT_TRUE(di8);
    // The new DI8 gets 4 channels and the index 5.
    ASSERT_TRUE(editor_->AddInstance(*di8, 4, 5));
    EXPECT_EQ(editor_->AddedInstances().size(), 1u);
    EXPECT_TRUE(editor_->IsModified());
    // Undoing the addition takes the device out of the added list without entering it as deleted:
    // it was never stored, so there is nothing to delete.
    editor_->OnUndo();
    EXPECT_FALSE(model.FindInstWithIndex(5));
    EXPECT_TRUE(editor_->AddedInstances().empty());
    EXPECT_TRUE(editor_->DeletedInstances().empty());
    EXPECT_TRUE(editor_->CanRedo());

    // A save with nothing to write still succeeds, and it also drops the waiting redo, so the
    // addition cannot be brought back afterwards.
    ASSERT_EQ(editor_->Save(), 1);
    EXPECT_EQ(DeviceTables(), before);
    EXPECT_FALSE(editor_->IsModified());
    EXPECT_FALSE(editor_->CanUndo());
    EXPECT_FALSE(editor_->CanRedo());
    // The hook is called for an empty save too; the closing 1 in its line is the resource.
    EXPECT_EQ(HookCalls(), Texts{"ProHookAfterSaveIOs|" + project_ + "|1"});
}

TEST_F(WiringSaveTest, AnAddedDeviceIsStoredWiredAndEveryDeviceGetsItsOwnOrder) {
    // Both placed devices carry the same order: renumbering keeps their list
    // order and gives each a number of its own.
    Sql("UPDATE [Instance of device] SET [Order] = 0");
    Hux_CDbiDevices& model = Open();
    Hux_CDeviceInstance* added = editor_->AddInstance(*CatalogueDevice(model, "DI8"), 2, 5);
    ASSERT_TRUE(added);
    // The address is built from the index and the channel's number: device 5, channel 1 gives
    // %IX5.1.
    EXPECT_EQ(added->Channels[1]->Address, "%IX5.1");
    // The arguments are the device's index, the part, the channel and the variable; -1 as part
    // means the device's own channels.
    ASSERT_EQ(editor_->WireVariable(5, -1, 1, start_), 1);
    EXPECT_EQ(added->Channels[1]->DisplayName, "Start");
    ASSERT_EQ(editor_->Save(), 1);

    // The key is given by the database during the save, so the test finds the row by its index and
    // then expects the same key in the model.
    const int64_t stored = Scalar("SELECT [RefInstance] FROM [Instance of device] WHERE [Index] = 5");
    ASSERT_GT(stored, 0);
    EXPECT_EQ(added->RefInstance, stored);
    // There is one row for each of the 2 channels, the wired one included.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [I/O Symbols] WHERE [RefInstance] = " + std::to_string(stored)), 2);
    EXPECT_EQ(Wiring(start_), "%IX5.1");
    // A wired channel refers to the symbol of its variable, a free one to a placeholder symbol.
    EXPECT_EQ(added->Channels[1]->RefSymbols, start_);
    EXPECT_EQ(Text("SELECT [Value] FROM [Instance of Oem parameters] WHERE [RefOemParameter] = 500 AND "
                   "[RefInstance] = " + std::to_string(stored)),
              "10");
    // DI8 (order 0), the board (order 0), the new device (order 1).
    EXPECT_EQ(Rows("SELECT [Index], [Order] FROM [Instance of device] WHERE [RefInstance] IN (" +
                   std::to_string(di8_) + ", " + std::to_string(board_) + ", " + std::to_string(stored) +
                   ") ORDER BY [Order]"),
              (Texts{"3|1", "2|2", "5|3"}));
    EXPECT_TRUE(editor_->AddedInstances().empty());
}

TEST_F(WiringSaveTest, AChannelCountChangeKeepsTheOemValuesAndFreesTheWiredChannels) {
    // 42 differs from the 10 that a newly added DI8 gets, so the check after the save can tell a
    // value carried over from a fresh one.
    Sql("UPDATE [Instance of Oem parameters] SET [Value] = '42' WHERE [RefOemParameter] = 500");
    Hux_CDbiDevices& model = Open();
    ASSERT_EQ(editor_->ChangeChannelCount(3, 6), 1);
    Hux_CDeviceInstance* di8 = model.FindInstWithIndex(3);
    // The array was wired to channels 4 to 6. With 6 channels left, 4 and 5 still exist but are
    // freed too, since the array no longer fits.
    EXPECT_EQ(Names(*di8), (Texts{"%IX3.0", "%IX3.1", "%IX3.2", "%IX3.3", "%IX3.4", "%IX3.5"}));
    ASSERT_EQ(editor_->Save(), 1);

    const int64_t stored = Scalar("SELECT [RefInstance] FROM [Instance of device] WHERE [Index] = 3");
    // The changed device is stored as a new instance under a new key, and the row with the old key
    // goes away. Code that keeps the old RefInstance over such a save would find nothing.
    EXPECT_NE(stored, di8_);
    EXPECT_EQ(di8->RefInstance, stored);
    EXPECT_EQ(Scalar("SELECT [NbOfChannels] FROM [Instance of device] WHERE [RefInstance] = " + std::to_string(stored)),
              6);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [I/O Symbols] WHERE [RefInstance] = " + std::to_string(stored)), 6);
    EXPECT_EQ(Text("SELECT [Value] FROM [Instance of Oem parameters] WHERE [RefOemParameter] = 500 AND "
                   "[RefInstance] = " + std::to_string(stored)),
              "42");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Instance of device] WHERE [RefInstance] = " + std::to_string(di8_)), 0);
    EXPECT_EQ(Wiring(array_), "");
    // The channels point at the stored placeholders.
    EXPECT_EQ(di8->Channels[4]->RefSymbols, Symbol("_IO_IX3_4"));
}

TEST_F(WiringSaveTest, FilterValuesAreWrittenWithTheOtherKindZeroAndADenominatorOfZeroIsRefused) {
    Hux_CDbiDevices& model = Open();
    // A refused edit returns 0 and leaves no undo record, for integer and real values alike.
    EXPECT_EQ(editor_->SetGainOffset(3, -1, 0, 2, 0, 1, 0, ""), 0);
    EXPECT_EQ(editor_->SetRealGainOffset(3, -1, 1, 2.5f, 0.0f, 1.0f, 0, ""), 0);
    EXPECT_TRUE(editor_->UndoList().empty());

    ASSERT_EQ(editor_->SetGainOffset(3, -1, 0, 2, 3, 1, 0, ""), 1);
    ASSERT_EQ(editor_->SetRealGainOffset(3, -1, 1, 2.5f, 4.0f, -1.5f, 0, ""), 1);
    // The part is given as 1 here, so this edit goes to channel 0 of a part of the board and not
    // to the board itself.
    ASSERT_EQ(editor_->SetGainOffset(2, 1, 0, 5, 7, 9, 0, ""), 1);
    ASSERT_EQ(editor_->Save(), 1);
    const std::string columns = "SELECT [Gaina], [Gainb], [Offset], [Gainaf], [Gainbf], [Offsetf], [PhysicalOrder] "
                                "FROM [I/O Symbols] WHERE ";
    // Integer values 2/3 and offset 1 come first, then three zeros for the real ones. The last
    // column is the physical number, which these edits leave alone: 0 here, 1 for the next
    // channel.
    EXPECT_EQ(Rows(columns + "[RefInstance] = " + std::to_string(di8_) + " AND [Order] = 0"),
              Texts{"2|3|1|0|0|0|0"});
    EXPECT_EQ(Rows(columns + "[RefInstance] = " + std::to_string(di8_) + " AND [Order] = 1"),
              Texts{"0|0|0|2.5|4|-1.5|1"});
    // A part is an instance with a key of its own, and its channels are stored under that key, not
    // under the board's.
    const int32_t part = model.FindInstWithIndex(2)->FindPart(1)->RefInstance;
    EXPECT_EQ(Rows(columns + "[RefInstance] = " + std::to_string(part) + " AND [Order] = 0"),
              Texts{"5|7|9|0|0|0|0"});
}

TEST_F(WiringSaveTest, UndoAndRedoOfFreeingAllChannelsAndOfAChannelCountAreOneStepEach) {
    Hux_CDbiDevices& model = Open();
    Hux_CDeviceInstance* di8 = model.FindInstWithIndex(3);
    // The array takes one channel for each element, 4 to 6, and channel 7 behind it is free.
    const Texts wired{"%IX3.0", "%IX3.1", "%IX3.2", "%IX3.3", "T[1]@MAIN", "T[2]@MAIN", "T[3]@MAIN", "%IX3.7"};
    ASSERT_EQ(ShownNames(*di8), wired);
    ASSERT_EQ(editor_->WireVariable(3, -1, 0, stop_), 1);
    // An array needs free channels for all its elements.
    EXPECT_EQ(editor_->WireVariable(3, -1, 5, start_), 0);

    // This frees Stop and the three array elements together, yet the single undo and the single
    // redo below each have to cover all of them.
    editor_->FreeAllChannels(3);
    EXPECT_EQ(Names(*di8), (Texts{"%IX3.0", "%IX3.1", "%IX3.2", "%IX3.3", "%IX3.4", "%IX3.5", "%IX3.6", "%IX3.7"}));
    editor_->OnUndo();
    EXPECT_EQ(Names(*di8), (Texts{"Stop", "%IX3.1", "%IX3.2", "%IX3.3", "T[1]@MAIN", "T[2]@MAIN", "T[3]@MAIN",
                                  "%IX3.7"}));
    editor_->OnRedo();
    // -1 marks a channel without a variable.
    EXPECT_EQ(di8->Channels[4]->RefWiredVariable, -1);
    EXPECT_EQ(di8->Channels[0]->RefWiredVariable, -1);

    // Going from 8 to 4 channels removes the array's channels as well. The device object stays the
    // same through undo and redo, so di8 can be used throughout.
    ASSERT_EQ(editor_->ChangeChannelCount(3, 4), 1);
    editor_->OnUndo();
    EXPECT_EQ(di8->Channels.size(), 8u);
    EXPECT_EQ(di8->NbOfChannels, 8);
    editor_->OnRedo();
    EXPECT_EQ(di8->Channels.size(), 4u);
    // Undo the count, the freeing and the wiring of Stop: back to the start.
    editor_->OnUndo();
    editor_->OnUndo();
    editor_->OnUndo();
    EXPECT_EQ(Names(*di8), wired);
    // Three undos empty the list, which also shows that the refused wiring of Start left no
    // record.
    EXPECT_FALSE(editor_->CanUndo());
    // The undone edits still wait for a redo at this point; the save must write none of them.
    const Texts before = DeviceTables();
    ASSERT_EQ(editor_->Save(), 1);
    EXPECT_EQ(DeviceTables(), before);
}

TEST_F(WiringSaveTest, AFailedWriteLeavesTheDatabaseTheJournalAndTheModelAsTheyWere) {
    Hux_CDbiDevices& model = Open();
    Hux_CDeviceInstance* di8 = model.FindInstWithIndex(3);
    // The three edits are of different kinds, so that some writes have already succeeded when the
    // insert of the new device is refused.
    ASSERT_EQ(editor_->UnwireChannel(3, -1, 4), 1);
    ASSERT_EQ(editor_->WireVariable(3, -1, 0, stop_), 1);
    ASSERT_TRUE(editor_->AddInstance(*CatalogueDevice(model, "DI8"), 1, 6));
    // The database refuses new device instances: the last write fails after
    // the unwiring and the wiring were written.
    Sql("CREATE TRIGGER hux_refuse BEFORE INSERT ON [Instance of device] BEGIN SELECT RAISE(ABORT, 'full'); END");
    const Texts before = DeviceTables();
    const size_t records = editor_->UndoList().size();
    // A save gives channels new symbol references, so the values from before are noted to show
    // that a failed one leaves the model's references alone.
    const int32_t channel4 = di8->Channels[4]->RefSymbols;
    const int32_t channel0 = di8->Channels[0]->RefSymbols;

    EXPECT_EQ(editor_->Save(), 0);
    EXPECT_EQ(DeviceTables(), before);
    // The unwiring had been written before the failure, so finding the array at %IX3.4 again
    // proves that the transaction was rolled back.
    EXPECT_EQ(Wiring(array_), "%IX3.4");
    EXPECT_TRUE(editor_->IsModified());
    EXPECT_EQ(editor_->UndoList().size(), records);
    EXPECT_EQ(editor_->AddedInstances().size(), 1u);
    EXPECT_EQ(di8->Channels[4]->RefSymbols, channel4);
    EXPECT_EQ(di8->Channels[0]->RefSymbols, channel0);
    // The hook belongs to a completed save and must not run for a failed one.
    EXPECT_TRUE(HookCalls().empty());
    const auto& shown = install_.Messages().Entries();
    // Other messages may stand beside this one, so the whole list is searched.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const auto& entry) { return entry.text == HUX_STR_SAVE_FAILED; }));

    // Once the database accepts the writes again, the kept journal saves.
    Sql("DROP TRIGGER hux_refuse");
    ASSERT_EQ(editor_->Save(), 1);
    EXPECT_EQ(Wiring(array_), "");
    EXPECT_EQ(Wiring(stop_), "%IX3.0");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Instance of device] WHERE [Index] = 6"), 1);
    // Two saves were tried and one succeeded, hence one call.
    EXPECT_EQ(HookCalls().size(), 1u);
}

TEST_F(WiringSaveTest, ConfirmedConflictsAreUnwiredBySaving) {
    // Stop is wired through the server before the model is opened, to the place of %IX3.5. The
    // array starting at %IX3.4 covers that channel too, which makes the conflict.
    ASSERT_EQ(server_->DsWireVariable(stop_, Symbol("_IO_IX3_5")), 1);
    Hux_CDbiDevices& model = Open();
    // The names are not needed here; the call comes before the look at Conflicts, which must hold
    // one entry afterwards.
    ShownNames(*model.FindInstWithIndex(3));
    ASSERT_EQ(model.Conflicts.size(), 1u);
    editor_->UnwireConflicts();
    EXPECT_TRUE(model.Conflicts.empty());
    // The three records are the opening of the bracket, the unwiring of Stop and the closing.
    EXPECT_EQ(editor_->UndoList().size(), 3u);  // a bracket around the unwiring
    // Until the save only the model and the journal have changed, so the database still has Stop
    // at its address.
    EXPECT_EQ(Wiring(stop_), "%IX3.5");
    ASSERT_EQ(editor_->Save(), 1);
    // Stop loses the address and the placeholder symbol takes it back, while the array keeps its
    // start at %IX3.4.
    EXPECT_EQ(Wiring(stop_), "");
    EXPECT_EQ(Wiring(Symbol("_IO_IX3_5")), "%IX3.5");
    EXPECT_EQ(Wiring(array_), "%IX3.4");
}

TEST_F(WiringSaveTest, OemValuesChannelMapsStatesAndPartCountsUndoRedoAndSave) {
    Hux_CDbiDevices& model = Open();
    Hux_CDeviceInstance* di8 = model.FindInstWithIndex(3);
    Hux_CDeviceInstance* board = model.FindInstWithIndex(2);
    Hux_CDeviceInstance* bi4 = board->FindPart(0);
    ASSERT_EQ(bi4->Channels.size(), 4u);
    auto physical = [](const Hux_CDeviceInstance& holder) {
        std::vector<int32_t> numbers;
        for (const auto& channel : holder.Channels) numbers.push_back(channel->PhysicalOrder);
        return numbers;
    };
    // Packs the state into one text. "10 07 000 4" reads as the OEM value 10, physical numbers 0
    // and 7 of the first and last channel, the virtual flags of the board and its two parts, and 4
    // channels in the first part.
    auto state = [&] {
        return di8->OemValues[0]->Value + " " + std::to_string(physical(*di8)[0]) + std::to_string(physical(*di8)[7]) +
               " " + std::to_string(board->Virtual) + std::to_string(bi4->Virtual) +
               std::to_string(board->FindPart(1)->Virtual) + " " + std::to_string(bi4->Channels.size());
    };
    ASSERT_EQ(state(), "10 07 000 4");
    ASSERT_EQ(editor_->SetOemValues(3, -1, {{"Filter", "25"}}), 1);
    // The list gives the physical number for each channel in turn, here reversed, so the first
    // channel gets 7 and the last 0.
    ASSERT_EQ(editor_->MapChannels(3, -1, {7, 6, 5, 4, 3, 2, 1, 0}), 1);
    // With -1 as part the toggle reaches the board and both its parts, which turns 000 into 111.
    ASSERT_EQ(editor_->ToggleRealVirtual(2, -1), 1);
    ASSERT_EQ(editor_->ChangePartChannelCount(2, 0, 2), 1);
    EXPECT_EQ(state(), "25 70 111 2");
    // Four edits take four undos, so the toggle of three flags counts as one step.
    for (int i = 0; i < 4; ++i) editor_->OnUndo();
    EXPECT_EQ(state(), "10 07 000 4");
    for (int i = 0; i < 4; ++i) editor_->OnRedo();
    EXPECT_EQ(state(), "25 70 111 2");
    ASSERT_EQ(editor_->Save(), 1);

    EXPECT_EQ(Text("SELECT [Value] FROM [Instance of Oem parameters] WHERE [RefOemParameter] = 500 AND [RefInstance] = " +
                   std::to_string(di8_)),
              "25");
    // The rows are sorted by the channels' own order, which the mapping leaves as it was; only the
    // physical numbers are reversed.
    EXPECT_EQ(ruk_test::QueryColumn(*server_->GetDatabase(),
                                    "SELECT [PhysicalOrder] FROM [I/O Symbols] WHERE [RefInstance] = " +
                                        std::to_string(di8_) + " ORDER BY [Order]",
                                    ","),
              "7,6,5,4,3,2,1,0");
    EXPECT_EQ(Rows("SELECT [Virtual] FROM [Instance of device] WHERE [RefInstance] IN (" + std::to_string(board_) +
                   ", " + std::to_string(bi4->RefInstance) + ", " + std::to_string(board->FindPart(1)->RefInstance) +
                   ")"),
              (Texts{"1", "1", "1"}));
    // The part's key is read from the model after the save, so the query follows whichever key the
    // part has by then.
    EXPECT_EQ(Scalar("SELECT [NbOfChannels] FROM [Instance of device] WHERE [RefInstance] = " +
                     std::to_string(bi4->RefInstance)),
              2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [I/O Symbols] WHERE [RefInstance] = " + std::to_string(bi4->RefInstance)), 2);
}

TEST_F(WiringSaveTest, MovingADeviceSavesTheNewOrderAtOnce) {
    Hux_CDbiDevices& model = Open();
    // false moves a device towards the end of the list, and a device already there gives 0.
    EXPECT_EQ(editor_->MoveDevice(2, false), 0);  // the board is last already
    // Never while other edits wait: the move saves at once.
    ASSERT_EQ(editor_->ToggleRealVirtual(3), 1);
    // Device 3 could move down, as it does below, so this 0 comes from the toggle still waiting to
    // be saved.
    EXPECT_EQ(editor_->MoveDevice(3, false), 0);
    // The undo takes the toggle back and the save clears the redo left by it, so the move starts
    // from an empty journal.
    editor_->OnUndo();
    ASSERT_EQ(editor_->Save(), 1);
    ASSERT_EQ(editor_->MoveDevice(3, false), 1);
    // The move is already stored and is not an undo step; it can be reversed just by another move.
    EXPECT_FALSE(editor_->IsModified());
    EXPECT_FALSE(editor_->CanUndo());
    EXPECT_EQ(Rows("SELECT [Index], [Order] FROM [Instance of device] WHERE [RefInstance] IN (" + std::to_string(di8_) +
                   ", " + std::to_string(board_) + ") ORDER BY [Order]"),
              (Texts{"2|1", "3|2"}));
    // A later save writes the stored order it was given, not the old one.
    ASSERT_EQ(editor_->ToggleRealVirtual(3), 1);
    ASSERT_EQ(editor_->Save(), 1);
    EXPECT_EQ(Scalar("SELECT [Order] FROM [Instance of device] WHERE [RefInstance] = " + std::to_string(di8_)), 2);
    EXPECT_EQ(model.FindInstWithIndex(3)->Virtual, 1);
}

}  // namespace wiring_save_test
