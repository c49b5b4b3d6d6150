#pragma once
// The entry points of the binding editor, which the workbench looks up by
// name: each start runs its dialog modally over `parent` (a QWidget) on the
// caller's connected data server (a Ruk_CDataServer, never disconnected
// here) and returns 0 when the dialog could not start, else its result. The
// stops end a running dialog as OK would; the debug change tells the running
// binding list that the project became read-only (or writable again) and
// returns 0 when none runs.
#include <cstdint>

#define ZOR_API extern "C" __attribute__((visibility("default")))

ZOR_API int Zor_Start(void* parent, const char* database, const char* firstFolder,
                      const char* secondFolder, void* dataServer, int readOnly);
ZOR_API int Zor_StartExternal(void* parent, const char* database, int32_t resource,
                              const char* folder, void* dataServer, int readOnly);
ZOR_API void Zor_Stop();
ZOR_API void Zor_External_Stop();
ZOR_API int Zor_DebugChange(int debug);
