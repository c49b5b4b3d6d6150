#pragma once
// The I/O tables of a resource ("__DEFIO" of its configuration module), as
// the kernel's I/O scan needs them: the simple devices and every channel
// with the variable wired to it and the variable's physical twin (the
// "__PHY_" variable that holds the channel's own value).
//
// Layout (sizes in bytes, the build's layout for the simulator target:
// 16- and 32-bit values and addresses aligned on their size, at most on
// the target's alignment of 4): the table starts with the four addresses
// of its sub-tables in the configuration module (0 when absent) and four
// counts; "__DEFIO_SPLDVC" holds a count and the offset of its entries
// (name, OEM block, first channel VA, level-2 and level-1 positions,
// channel count, virtual, in-complex and direction flags); "__DEFIO_CHAN"
// a count (address-sized), the offset of its entries and an OEM offset,
// then per channel: variable VA, physical VA, size, level-2 and level-1
// positions, channel number, direction, conversion code, multiplier,
// divisor, offset, conversion function number and channel order.
#include <cstdint>
#include <vector>

#include "simulator/image/Sim_ImageBytes.h"

struct Sim_CIoDevice {
    uint16_t level1 = 0;
    uint16_t level2 = 0;
    uint16_t channels = 0;
    bool isVirtual = false;
    bool inComplex = false;
    bool output = false;
};

struct Sim_CIoChannel {
    uint32_t va = 0;          // the wired variable
    uint32_t physicalVa = 0;  // its physical twin: the channel's value
    uint32_t size = 0;        // the variable's size (a STRING: its length)
    uint16_t level1 = 0;
    uint16_t level2 = 0;
    uint16_t number = 0;  // the channel's number in its device
    bool output = false;
    uint8_t conversion = 0;
    uint32_t multiplier = 0, divisor = 0,
             offset = 0;  // as stored (bits of a REAL for a REAL channel)
    uint16_t function = 0;
    uint16_t order = 0;
};

struct Sim_CIoTables {
    std::vector<Sim_CIoDevice> devices;    // simple devices, in table order
    std::vector<Sim_CIoChannel> channels;  // in table order (device by device)
};

// Decodes the bytes of "__DEFIO" (`tableAddress`: where they start in the
// configuration module; `addressBytes`: 2 or 4). Empty bytes give empty
// tables; BadTable when a sub-table or an entry leaves the bytes.
Sim_EImageStatus Sim_DecodeIoTables(const std::vector<uint8_t>& bytes, uint32_t tableAddress,
                                    size_t addressBytes, Sim_EByteOrder order,
                                    Sim_CIoTables& tables);
