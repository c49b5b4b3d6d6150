#pragma once
// The I/O devices of a resource as the project database holds them, fed to
// the I/O compiler, and the step that checks the channels and writes "\IO".
//
// Takes: the connected data server, the resource, an I/O compiler given its
// target parameters and memory model, the compile context (messages).
// Leaves: the compiler filled, numbered and with its device types; every
// problem reported as a numbered message (modules 3, 13 and 14) and, but for
// a cut OEM value, counted as an error. Needs before: nothing.
#include <cstdint>
#include <string>

class Ruk_CDataServer;
class Ruk_CQIOSymbolsAndSymbols;
struct dioCChannelRow;
class cls_gclb0ctx;
class cls_gclb0tsy;
class dioCIOCompiler;

// 0, or the code that stopped the loading (DIO_OEM_NUMBER_TWICE,
// DIO_LEVEL2_TAKEN, DIO_OEM_VALUE_REFUSED); the resource's I/O is then not
// built further. Refused channels and zero divisors are reported and
// counted but do not stop the loading.
int32_t DIO_LoadDevices(Ruk_CDataServer& server, int32_t resource, cls_gclb0ctx* ctx, dioCIOCompiler& io);

// The channel row of a variable wired to a device channel; `programName`
// is the owning program of a local variable, else empty.
dioCChannelRow DIO_ChannelRow(const Ruk_CQIOSymbolsAndSymbols& symbol, const std::string& programName);

// Checks the channels against the compiler's symbols, then lays out and
// writes the file at `path`: 0 written; the check's code (reported with the
// device and the variable, nothing written); 1 when the file cannot be
// written (reported with the path).
int32_t DIO_GenerateIoFile(dioCIOCompiler& io, const cls_gclb0tsy* symbols, cls_gclb0ctx* ctx,
                           const std::string& path);
