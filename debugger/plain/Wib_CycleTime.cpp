#include "debugger/plain/Wib_CycleTime.h"

#include "shared/checks/LIT_Literals.h"

std::optional<uint32_t> Wib_CycleTimeFromValue(const std::string& value) {
    uint32_t milliseconds = 0;
    if (LIT_ParseTime(value, milliseconds) != LIT_TIME_OK) return std::nullopt;
    return milliseconds;
}

std::string Wib_CycleTimeValue(uint32_t milliseconds) {
    return "t#" + std::to_string(milliseconds) + "ms";
}
