// Loading a resource's symbols file into a symbol table block.
//
// Takes: the text of a symbols file (a file path, or bytes in memory), with
// or without the module header the image generator puts in front of it; the
// resource number; optionally the resource record the caller expects.
// Leaves: one block, obtained through the caller's allocation function, that
// holds the header, the resource record, the variables by virtual address,
// the name and user-address indexes, the name hash, the POU, type and device
// tables and the text of every name (layout in exchange/Tgx_Sym.h). The load
// marker is set last; until then the block names its loader's process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "exchange/Tgx_Sym.h"

namespace dsym {

// The memory a table is loaded into: size in bytes in, a zero-filled block of
// at least that size out (NULL when there is none).
using Allocate = std::function<void*(uint32_t size)>;

struct LoadResult {
    void* base = nullptr;  // set when the allocation was made, also on failure
    uint32_t size = 0;
    uint32_t error = 0;  // 0 on success, else the error number
};

// A symbols file read twice, from its first line after the module header.
class Source {
public:
    virtual ~Source() = default;
    // The next byte, or -1 at the end.
    virtual int Get() = 0;
    virtual void Rewind() = 0;
};

// Bytes of the fixed part of the module header the image generator puts in
// front of a symbols file.
inline constexpr size_t kModuleHeaderMin = 64;
// Where the text of a symbols file begins: after its module header when the
// file has one (its data offset and the size after the header account for
// the whole file of fileSize bytes), else at the first byte. head holds the
// file's first headLength bytes.
uint64_t TextStart(const unsigned char* head, size_t headLength, uint64_t fileSize);
// Symbols file bytes in memory (kept by the caller while the source lives).
std::unique_ptr<Source> MemorySource(std::string_view bytes);

// Reads source twice and fills a block from allocate. The loader's process
// id goes into the block at once, the load marker last.
LoadResult LoadTable(Source& source, uint16_t resourceNumber, const strTgxResInfo* expected,
                     const Allocate& allocate, uint32_t loaderPid);

}  // namespace dsym
