#pragma once
// The cycle time of a resource as its kernel publishes it in the system
// variable "__SYSVA_TCYCYCTIME" (a TIME literal), and as the cycle time dialog
// shows and enters it (milliseconds).
#include <cstdint>
#include <optional>
#include <string>

// The milliseconds of the variable's value ("T#2s", "t#1m", "t#1s500ms");
// nothing when the value is not a TIME literal.
std::optional<uint32_t> Wib_CycleTimeFromValue(const std::string& value);

// The value written to the variable for a cycle time: "t#250ms" for 250.
std::string Wib_CycleTimeValue(uint32_t milliseconds);
