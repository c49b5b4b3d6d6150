// Linking or loading a resource's symbol table (dsymInit) and letting it go
// (dsymExit).
#include <cstring>

#include "exchange/Dsym_Areas.h"
#include "exchange/Dsym_Loader.h"
#include "exchange/Dsym_Table.h"
#include "platform/VmoSys/VmoSys.h"

namespace dsym_init {

using namespace dsym;

enum class Linked { Usable, Refused, Stale };

// A table found in its area: complete and, with an expected record, of
// that resource and check sum; or being filled by a loader that died.
Linked CheckLinked(const void* base, const strTgxResInfo* expected, uint32_t& error) {
    const uint32_t marker = LoadMarker(base);
    if (marker == 0) {
        if (!ProcessAlive(Header(base)->ulLoaderPid)) return Linked::Stale;
        error = DSYM_ERR_INCOMPLETE;
        return Linked::Refused;
    }
    if (marker >> 16 != 1) {
        error = DSYM_ERR_MARKER;
        return Linked::Refused;
    }
    if (expected) {
        const strTgxResInfo& found = *Part<strTgxResInfo>(base, DSYM_PART_RESOURCE);
        if (std::strncmp(found.szName, expected->szName, sizeof found.szName) != 0) {
            error = DSYM_ERR_RES_NAME;
            return Linked::Refused;
        }
        if (found.ulValue[2] != expected->ulValue[2]) {
            error = DSYM_ERR_CHECKSUM;
            return Linked::Refused;
        }
    }
    return Linked::Usable;
}

// Loads the file into a new area; the area's base, or NULL with error set.
void* Load(void* handle, const strTgxResInfo* expected, uint16_t resourceNumber,
           const std::string& path, uint32_t& size, uint32_t& error) {
    const std::unique_ptr<Source> source = path.empty() ? nullptr : OpenSystemFile(path);
    if (!source) {
        error = DSYM_ERR_FILE;
        return nullptr;
    }
    bool areaExists = false;
    const LoadResult result = LoadTable(
        *source, resourceNumber, expected,
        [&](uint32_t bytes) {
            void* base = Areas().Create(handle, resourceNumber, bytes);
            areaExists = base == nullptr;
            return base;
        },
        OwnProcessId());
    if (result.error != 0) {
        if (result.base) Areas().Delete(handle, result.base);
        // Another process began loading the same table meanwhile.
        error = areaExists ? DSYM_ERR_INCOMPLETE : result.error;
        return nullptr;
    }
    size = result.size;
    return result.base;
}

}  // namespace dsym_init

using namespace dsym;
using namespace dsym_init;

extern "C" {

void* dsymInit(strDsysSpcHdl* handle, const strTgxResInfo* expected, uint16_t resourceNumber,
               const char* path, uint32_t* size) {
    if (expected && expected->usNumber != resourceNumber) {
        dsysFctErrnoSet(DSYM_ERR_RES_NUMBER);
        return nullptr;
    }
    uint32_t linkedSize = 0;
    if (void* base = Areas().Link(handle, resourceNumber, &linkedSize)) {
        uint32_t error = 0;
        switch (CheckLinked(base, expected, error)) {
            case Linked::Usable:
                if (size) *size = linkedSize;
                return base;
            case Linked::Refused:
                Areas().Unlink(handle, base);
                dsysFctErrnoSet(error);
                return nullptr;
            case Linked::Stale:
                // Its loader died while filling it: remove it and load anew.
                Areas().Delete(handle, base);
                break;
        }
    }
    uint32_t error = 0, loadedSize = 0;
    void* base =
        Load(handle, expected, resourceNumber,
             path ? std::string(path) : DefaultSymbolsPath(resourceNumber), loadedSize, error);
    if (!base) {
        dsysFctErrnoSet(error);
        return nullptr;
    }
    if (size) *size = loadedSize;
    return base;
}

int16_t dsymExit(strDsysSpcHdl* handle, void* base) {
    if (!base) {
        dsysFctErrnoSet(DSYM_ERR_NO_TABLE);
        return -1;
    }
    return Areas().Unlink(handle, base) ? 0 : -1;  // the system layer's error number
}

}  // extern "C"
