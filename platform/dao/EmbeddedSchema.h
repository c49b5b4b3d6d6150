#pragma once
// The schema's SQL files as compiled into the library (generated source).
#include <cstddef>

namespace dao::embedded {

struct File {
    const char* name;  // file name, "" never; null ends a table
    const char* data;
    size_t size;
};

extern const File kTableFiles[];
extern const File kQueryFiles[];

}  // namespace dao::embedded
