// Qor34: the reader of the symbol file "appli.tst" of a generation-3
// application (libQor34.so). The data server opens the file of a resource,
// checks its resource checksum against the target's, looks variables up by
// name and walks all of them to name an address.
//
// The symbol file is text, one record a line, fields separated by blanks
// (spaces or tabs); a line ends with LF or CR LF and blank lines are skipped:
//
//   QOR34 <application> <configuration> <resource> <checksum>
//   <name> <type> <count> <address> <reference>
//   ...
//
// - The first line is the header: the word "QOR34", the application, the
//   configuration and the resource name, and the resource checksum.
// - Every further line is one variable, in the order the walk gives them:
//   its name, its type code, its element count (0 or 1 for a single value),
//   its address (the top four bits name the memory area) and its
//   generation-3 reference (its virtual address).
// - Numbers are unsigned 32-bit values, decimal ("17") or hexadecimal with
//   the prefix "0x" ("0x40000010"), at most 8 hex digits.
// - Names are 1 to 255 bytes (the application and configuration names 1 to
//   63) of anything but blanks and control characters (UTF-8 passes). Names
//   are compared without regard to ASCII case, as the controller languages
//   compare identifiers; two variables whose names differ only in case make
//   the file invalid.
// - A line is at most 1023 bytes and the file at most 64 MiB.
// A file that breaks any of these rules is not opened (hplcOpenExt gives 0).
//
// Example:
//   QOR34 Plant Cell1 Press 0x5A3C0F12
//   Counter 3 1 0x40000010 0x10
//   Alarms 1 16 0x40000020 0x20
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The open symbol file and one of its variables (owned by the file: valid
// until hplcClose).
typedef struct Qor34_File* HPLC_HANDLE;
typedef struct Qor34_Var* AS_VAR;

// The one open mode: read the symbol file.
enum { QOR34_OPEN_READ = 1 };

// Sizes of the texts.
enum {
    QOR34_NAME_SIZE = 256,      // a variable or resource name with its NUL
    QOR34_SHORT_NAME_SIZE = 64  // an application or configuration name with its NUL
};

// The description of a variable (64 bytes). The fields at bytes 0, 36 and 48
// are what callers read; the rest is zero unless named here.
typedef struct Qor34_VarDesc {
    uint32_t ulType;           // 0: type code (the low byte is the base type)
    uint32_t ulCount;          // 4: element count as in the file
    uint32_t aulReserved1[7];  // 8..35: zero
    uint32_t ulAddress;        // 36: address, memory area in the top four bits
    uint32_t aulReserved2[2];  // 40..47: zero
    uint32_t ulReference;      // 48: generation-3 reference (virtual address)
    uint32_t aulReserved3[3];  // 52..63: zero
} Qor34_VarDesc;

// The description of the resource (136 bytes): what the resource cache
// needs beside the resource name to name the resource and check it.
typedef struct Qor34_ResDesc {
    char szApplication[QOR34_SHORT_NAME_SIZE];    // 0: application name
    char szConfiguration[QOR34_SHORT_NAME_SIZE];  // 64: configuration name
    uint32_t ulResCrc;                            // 128: resource checksum
    uint32_t ulVarCount;                          // 132: number of variables
} Qor34_ResDesc;

// Opens the symbol file at `path` ('\' or '/' separators; a component not
// found as written is looked up without regard to case) with the mode
// QOR34_OPEN_READ. The whole file is read and checked here: 0 when it cannot
// be read, is not a valid symbol file, or the mode is another.
HPLC_HANDLE hplcOpenExt(const char* path, int32_t mode);
// Closes the file (0: nothing); its variables are gone with it.
void hplcClose(HPLC_HANDLE handle);
// The resource checksum the file holds (0 for no handle).
uint32_t hplcGetResCRC(HPLC_HANDLE handle);
// Fills `description` for the variable `name` (ASCII case ignored); non-zero
// on success, 0 (description untouched) when the name is not in the file or
// an argument is null.
int32_t hplcGetVarDescription(HPLC_HANDLE handle, const char* name, Qor34_VarDesc* description);

// Fills the resource description; non-zero on success.
int32_t asGetResDescription(HPLC_HANDLE handle, Qor34_ResDesc* description);
// Copies the resource name with its NUL into `buffer` of `size` bytes;
// non-zero on success, 0 when an argument is null or the name does not fit.
int32_t asGetResNameFromSymbolTable(HPLC_HANDLE handle, char* buffer, int32_t size);

// The first variable of the file in file order, or 0 (none, or no handle).
AS_VAR asGetFirstVar(HPLC_HANDLE handle);
// The variable after `variable`, or 0 at the end.
AS_VAR asGetNextVar(AS_VAR variable);
// Copies the variable's name with its NUL into `name`, which must hold
// QOR34_NAME_SIZE bytes (every name of a valid file fits), and fills its
// description; non-zero on success, 0 for a null argument.
int32_t asGetVarNameAndDesc(AS_VAR variable, char* name, Qor34_VarDesc* description);

}  // extern "C"
