// Serial line speeds that the terminal interface has no constant for
// (56000, 128000 and 256000 baud), set by their number. Kept in a file of
// its own: the kernel's terminal records it needs cannot share a file with
// the C library's.
#pragma once

#include <cstdint>

// Sets both directions of the open serial port `fd` to `baud`; false when
// the port refuses it.
bool Vmo3SetSerialSpeed(int fd, uint32_t baud);
