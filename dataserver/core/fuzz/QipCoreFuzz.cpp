// Fuzz target of the core's decoders of outside input: a client's value
// text for every type code, and a network configuration block's driver
// table (read without an ini file, so no program is ever started).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "dataserver/core/Qip_DriverTasks.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/core/Qip_ValueFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetTraceMask(0);
    if (size == 0) return 0;
    // First byte: the type code; the rest: the text, and the block.
    const uint32_t type = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    uint8_t value[8] = {};
    if (ParseTargetValue(type, text.c_str(), value)) {
        char out[QIP_VALUE_TEXT_MAX + 1];
        FormatTargetValue(type, value, out, sizeof out);
    }
    // A text read whole stores what the plain reading stores.
    uint8_t whole[8] = {};
    if (ParseWholeTargetValue(type, text.c_str(), whole) && std::memcmp(whole, value, sizeof value) != 0)
        __builtin_trap();
    Qip_CDriverTasks tasks("", "/nonexistent", nullptr);
    tasks.Start(data + 1, uint32_t(size - 1));
    tasks.Stop();
    return 0;
}
