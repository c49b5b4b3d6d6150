// The memory areas that symbol tables live in, keyed by resource number, the
// symbols file a table is read from, and the process test of a table's
// loader: all of it through the system layer.
//
// A table is system-layer memory area 20 of its resource number, so every
// process that loads the same resource links the same memory. The store is
// an interface so that a test can put another behind the table code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "exchange/Dsym_Loader.h"

namespace dsym {

// Area number of the symbol tables.
inline constexpr uint16_t kSymbolTableArea = 20;

class AreaStore {
public:
    virtual ~AreaStore() = default;
    // A new zero-filled area of size bytes, linked by the caller; NULL when
    // the area exists already or there is no memory.
    virtual void* Create(void* handle, uint16_t resourceNumber, uint32_t size) = 0;
    // Links an existing area; NULL when there is none.
    virtual void* Link(void* handle, uint16_t resourceNumber, uint32_t* size) = 0;
    // Drops the caller's link; the area goes with its last link. False (with
    // the error number set) when base is not an area the handle links.
    virtual bool Unlink(void* handle, void* base) = 0;
    // Drops the caller's link and removes the area's key at once, so that
    // the next Create makes a new one.
    virtual bool Delete(void* handle, void* base) = 0;
};

// The store in use: the system layer's memory areas (the handle is the
// caller's strDsysSpcHdl) unless another was set.
AreaStore& Areas();
// Sets the store (NULL: back to the system layer's). Not for use while
// tables are linked.
void SetAreaStore(AreaStore* store);

// Whether the process that began loading a table still runs.
bool ProcessAlive(uint32_t pid);
// The process id the system layer gives this process.
uint32_t OwnProcessId();

// The symbols file of a resource when dsymInit is given no path (empty when
// the system layer has none).
std::string DefaultSymbolsPath(uint16_t resourceNumber);

// The symbols file at path, read through the system layer's file access;
// NULL when it cannot be opened.
std::unique_ptr<Source> OpenSystemFile(const std::string& path);

}  // namespace dsym
