// The import of a workbook exchange sheet from any bytes (see
// FerrunImportFuzz.h): the zip container, the XML of its members and the
// bounds of what it inflates to.
#include "tools/ferrun/fuzz/FerrunImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return ferrun_fuzz::FuzzImport(data, size, true);
}
