#pragma once
// What the I/O device step of a resource build works with besides the
// device rows of the compiler database interface.
#include <cstdint>

// Results of building the device model.
enum : int32_t {
    TOV_IO_MODEL_OK = 0,
    TOV_IO_MODEL_ERROR = 1,    // an OEM parameter in error: the model stops
    TOV_IO_MODEL_WARNING = 2,  // an OEM parameter was cut: noted, the model goes on
    TOV_IO_MODEL_STOP = 4,     // a device position taken twice, with the complex device's name
};

// A variable type a device channel accepts besides the device's own type.
struct Tov_CIoTypePair {
    int32_t variableType = 0;
    int32_t channel = 0;
    int32_t deviceType = 0;
};
