// Fuzz target of the symbols-file loader: any bytes are loaded as a symbols
// file, and every variable of a table that loads is looked up by name and
// address and walked element by element.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "exchange/Dsym_Loader.h"
#include "exchange/Dsym_Table.h"

namespace dsym_loader_fuzz {

int32_t Count(void* user, const char*, strDsymEnumState*) {
    return ++*static_cast<int*>(user) < 1000 ? 1 : 0;
}

}  // namespace dsym_loader_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint64_t> memory;
    const auto source =
        dsym::MemorySource(std::string_view(reinterpret_cast<const char*>(data), size));
    const dsym::LoadResult result = dsym::LoadTable(
        *source, 1, nullptr,
        [&](uint32_t bytes) -> void* {
            if (bytes > (64u << 20)) return nullptr;
            memory.assign((bytes + 7) / 8, 0);
            return memory.data();
        },
        1);
    if (result.error != 0) return 0;
    const void* table = result.base;
    char name[600];
    for (const strDsymVar* v = dsymSeaVarFirst(table); v;
         v = dsymSeaVarNextVaInc(table, v, nullptr, nullptr)) {
        dsymSeaVarFromName(table, dsym::Text(table, v->ulName), dsymSeaVarPouName(table, v),
                           nullptr);
        for (uint32_t step : {0u, 1u, 7u})
            if (dsymSeaInfoFromVA(table, v->ulVA + step, name, sizeof name, nullptr, nullptr,
                                  nullptr) &&
                std::strlen(name) < sizeof name)
                dsymSeaInfoFromName(table, name, nullptr, nullptr, nullptr);
        int calls = 0;
        strDsymEnumState state{name, sizeof name, v, 0, nullptr, 0};
        dsymSeaVarEnumerate(table, dsym_loader_fuzz::Count, &calls, &state);
    }
    for (const strDsymVar* v = dsymSeaVarNextUaInc(table, nullptr, nullptr, "*a?"); v;
         v = dsymSeaVarNextUaInc(table, v, nullptr, "*a?"))
        dsymSeaVarFromUA(table, v->usUA);
    for (const char* path : {"%IX1.0", "%QW2.1.3", "%PHY%IB0.0[1]", "T[3].F@P"})
        dsymSeaInfoFromName(table, path, nullptr, nullptr, nullptr);
    return 0;
}
