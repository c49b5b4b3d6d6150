// The memory areas that symbol tables live in, keyed by resource number, and
// the process test of a table's loader.
//
// The tables are meant to be shared between processes through the system
// layer's memory areas (area 20 keyed by the resource number). Until those
// are part of this library, the areas are a process-local store behind the
// same four operations; a store of system-layer areas replaces it through
// SetAreaStore without any change to the table code.
#pragma once

#include <cstdint>
#include <string>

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
    // Drops the caller's link; the area goes with its last link.
    virtual void Unlink(void* handle, void* base) = 0;
    // Drops the caller's link and removes the area's key at once, so that
    // the next Create makes a new one.
    virtual void Delete(void* handle, void* base) = 0;
};

// The store in use: the process-local one unless another was set.
AreaStore& Areas();
// Sets the store (NULL: back to the process-local one). Not for use while
// tables are linked.
void SetAreaStore(AreaStore* store);

// Whether the process that began loading a table still runs.
bool ProcessAlive(uint32_t pid);
uint32_t OwnProcessId();

// The symbols file of a resource when dsymInit is given no path; empty while
// the system layer's path look-up is not part of this library.
std::string DefaultSymbolsPath(uint16_t resourceNumber);

}  // namespace dsym
