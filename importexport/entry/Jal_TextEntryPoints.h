#pragma once
// The library's entry points for text resource packages: export a resource,
// import one (into a configuration given by reference, or by name under a
// given resource name and number), and read a package's resource name and
// number. Plain C functions bound by name; no exception leaves them.
#include <cstdint>

extern "C" {

using Jal_EntryProgressFn = void (*)(const char* text, int32_t value);

// 1 when the package was written, else 0.
int32_t Jal_ExportRXFResource(const char* package, const char* projectFolder, int32_t resource, int32_t withTarget,
                              Jal_EntryProgressFn progress, const char* connection);
// 1 done, 2 cancelled by the user, 0 failed.
int32_t Jal_ImportResource(const char* package, const char* projectFolder, int32_t configuration, int32_t backup,
                           int32_t* resource, int32_t* replaced, Jal_EntryProgressFn progress,
                           const char* connection);
int32_t Jal_ImportResourceWithName(const char* package, const char* projectFolder, const char* configuration,
                                   const char* resourceName, int32_t resourceNumber, int32_t backup,
                                   int32_t* configurationOut, int32_t* resource, int32_t* replaced,
                                   Jal_EntryProgressFn progress, const char* connection);
// The resource name (room for 257 bytes) and number of a package's header;
// 1 when the header was read, else 0.
int32_t Jal_GetImportResourceInfo(const char* package, char* resourceName, int32_t* resourceNumber);
}
