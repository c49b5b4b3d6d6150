#pragma once
// Driver channels of the Sarnel I/O configuration. Every Sarnel device a
// resource uses stands there as instances of simple I/O devices ("Spl"
// devices, named after the field I/O type and direction) with one channel
// per I/O point; each channel is held by a real variable or by a
// placeholder I/O symbol. Wiring a variable takes the placeholder's place,
// releasing it puts a placeholder back and removes an instance that no
// real variable uses any more.
#include <cstdint>
#include <string>

#include "platform/dao/Dao.h"

namespace ferrun {

// Wires the variable to `channel` of the Sarnel device in `resource`,
// creating the device's Spl instance with one placeholder per channel when
// the resource has none. False, with nothing changed, when the variable's
// type is no field I/O type, the device has too few channels from
// `channel` on, a needed channel is taken, or the present use of the
// device cannot be read.
bool WireDriverChannel(dao::Database& db, int32_t refSymbols, int32_t channel, int32_t deviceId,
                       const std::string& deviceName, int32_t fieldEquipment, int32_t driver, int32_t resource);

// Output variables: the outputs of one Sarnel device belong to one
// resource, and one output instance takes variables of one attribute
// ("io" devices Free, "o" devices Write); an instance without real
// variables is switched to its sibling device instead. True with `message`
// when the variable may not be wired.
bool CheckOutputDeviceOwner(dao::Database& db, int32_t deviceId, int32_t refSymbols, int32_t resource,
                            std::string& message);

// Gives the variable's driver channel back to a placeholder; empty when
// done, else the reason.
std::string ReleaseDriverChannel(dao::Database& db, int32_t refSymbols);

// Removes a device instance with its placeholders and parameters unless a
// real variable is still wired to it.
void RemoveInstanceIfUnused(dao::Database& db, int32_t refInstance);

}  // namespace ferrun
