#pragma once
// The plain entry points of the variable reader, for programs without the
// class interface (the HMI data server). They all work on one process-wide
// reader, made on the first call of any of them and kept until the process
// ends; it has no windows, keeps a user value with each variable and gives
// it back with each change. Texts are zero-terminated; every output buffer
// holds 256 bytes (a longer text is cut to 255 characters). Note the order:
// variable name, then resource, then configuration. Only the taking of
// changes may run beside the reader's callback; the other calls are made
// from one thread.
#include <cstdint>

class Wib_CReadVar;

// The process-wide reader itself (made on first use), for a program that
// also watches it through the class interface.
Wib_CReadVar& Wib_GetProcessReader();

extern "C" {

// The project folder of the variables to come; 1.
int WibInitRead(const char* projectPath);
// Links the variable (the POU and the long are not used) and keeps
// `userValue` with it; 1 added, 0 failed.
int WibAddVarInList(const char* name, const char* resource, const char* configuration,
                    const char* pou, int32_t unused, int ioFlag, int32_t userValue);
// Writes the text to the variable (request 0x8009); 0, or a negative error
// (the link's error for item id -1 when the variable was never added).
int32_t WibWriteVarValue(const char* name, const char* resource, const char* configuration,
                         const char* value);
// Reads the value and the physical value, formatted; 1 read, 0 failed (the
// buffers then keep their contents).
int WibReadVarValue(const char* name, const char* resource, const char* configuration, char* value,
                    char* physical);
// The display format of values queued or read from now on; nothing is read
// again. 1.
int WibPutFormatValue(int base, int decimals);
// 1.
int WibRemoveVar(const char* name, const char* resource, const char* configuration);
// Unlinks everything and starts afresh; 1, or 0 once the server connection
// has broken (the reader then keeps what it has).
int WibRemoveAllVar(void);
// Takes the oldest change: 1, or 0 when none is pending (nothing is then
// written). The user value is 0 for a variable the reader no longer knows.
int WibGetVarChange(char* name, char* value, char* pou, char* resource, char* configuration,
                    char* physical, int32_t* userValue);
}
