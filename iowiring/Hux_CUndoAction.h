#pragma once
// Hux_CUndoAction: one edit of the I/O wiring window. The undo list of the
// window is also its change journal: nothing is written to the project
// database while editing, and a save replays the records oldest first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The kinds of edit, with the fields each one uses.
enum Hux_EUndoKind : uint16_t {
    HUX_UNDO_ADD_INSTANCE = 0,         // DeviceRef, InstanceIndex, Channel = channel count
    HUX_UNDO_DELETE_INSTANCE = 1,      // + DatabaseRef, PartChannelCounts
    HUX_UNDO_CHANNEL_COUNT = 2,        // Channel = new count, OldCount
    HUX_UNDO_WIRE = 3,                 // Channel, VariableRef
    HUX_UNDO_UNWIRE = 4,               // Channel, VariableRef
    HUX_UNDO_GAIN_OFFSET = 5,          // Channel, old Gaina/Gainb/Offset, conversion
    HUX_UNDO_REAL_GAIN_OFFSET = 6,     // Channel, old Gainaf/Gainbf/Offsetf, conversion
    HUX_UNDO_REAL_VIRTUAL = 7,         // InstanceIndex
    HUX_UNDO_OEM = 8,                  // OemPairs (old values)
    HUX_UNDO_PART_CHANNEL_COUNT = 9,   // PartIndex, Channel = new count, OldCount
    HUX_UNDO_PART_WIRE = 10,           // PartIndex, Channel, VariableRef
    HUX_UNDO_PART_UNWIRE = 11,         // PartIndex, Channel, VariableRef
    HUX_UNDO_PART_REAL_VIRTUAL = 12,   // PartIndex (-1: the complex device and its parts)
    HUX_UNDO_PART_REAL_GAIN_OFFSET = 13,
    HUX_UNDO_PART_GAIN_OFFSET = 14,
    HUX_UNDO_PART_OEM = 15,
    HUX_UNDO_FREE_ALL_BRACKET = 16,    // before and after the unwirings of "free all channels"
    HUX_UNDO_MAP_CHANNELS = 17,        // PhysicalNumbers (old numbers)
    HUX_UNDO_PART_MAP_CHANNELS = 18,   // PartIndex, PhysicalNumbers
    HUX_UNDO_ORDER = 19,               // order of the devices changed
};

class Hux_CUndoAction {
public:
    uint16_t Kind = 0;
    int32_t DatabaseRef = 0;
    int32_t PartIndex = -1;
    int32_t Offset = 0;
    int32_t Gainb = 0;
    int32_t Gaina = 0;
    float Offsetf = 0.0f;
    float Gainbf = 0.0f;
    float Gainaf = 0.0f;
    int32_t InstanceIndex = 0;
    int32_t Channel = 0;
    int32_t OldCount = 0;
    int32_t VariableRef = 0;
    int32_t ConversionRef = 0;
    std::string ConversionName;
    // Name, value, name, value ...
    std::vector<std::string> OemPairs;
    std::vector<uint32_t> PartChannelCounts;
    std::vector<uint32_t> PhysicalNumbers;
    int32_t DeviceRef = 0;
};

// The journal: oldest record first.
using Hux_Journal = std::vector<std::unique_ptr<Hux_CUndoAction>>;
