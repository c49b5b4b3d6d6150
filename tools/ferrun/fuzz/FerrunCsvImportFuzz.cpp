// The import of a CSV exchange sheet from any bytes (see FerrunImportFuzz.h).
#include "tools/ferrun/fuzz/FerrunImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return ferrun_fuzz::FuzzImport(data, size, false);
}
