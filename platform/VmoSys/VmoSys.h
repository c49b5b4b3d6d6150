// The system layer: the services the exchange layer, the data server and the
// debugger client use of the host. Every operation returns a 16-bit status,
// 0 for success and 0xFFFF on failure with the calling thread's error number
// set, unless its comment says otherwise.
#pragma once

#include <cstdint>

extern "C" {

// The calling thread's 32-bit error number: every failing operation of the
// exchange layer and of this layer sets it; callers read it right after.
void dsysFctErrnoSet(uint32_t code);
uint32_t dsysFctErrnoGet(void);

} // extern "C"

// Error numbers of this layer.
inline constexpr uint32_t DSYS_ERR_QUEUE_SEND_TIMEOUT = 0x20000039; // a queue send timed out
