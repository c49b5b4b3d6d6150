// Reading the parts of a loaded symbol table block (layout in
// exchange/Tgx_Sym.h), and the name comparisons its indexes are ordered by.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "exchange/Tgx_Sym.h"

namespace dsym {

inline const strDsymHeader* Header(const void* base) {
    return static_cast<const strDsymHeader*>(base);
}

// The load marker, read after (and written before) what it guards, so that a
// process linking the table sees it complete once the marker says so.
inline uint32_t LoadMarker(const void* base) {
    return std::atomic_ref<uint32_t>(const_cast<strDsymHeader*>(Header(base))->ulLoadMarker)
        .load(std::memory_order_acquire);
}
inline void SetLoadMarker(void* base, uint32_t marker) {
    std::atomic_ref<uint32_t>(static_cast<strDsymHeader*>(base)->ulLoadMarker)
        .store(marker, std::memory_order_release);
}

inline uint32_t Count(const void* base, int part) { return Header(base)->parts[part].ulCount; }

template <typename T>
const T* Part(const void* base, int part) {
    return reinterpret_cast<const T*>(static_cast<const char*>(base) +
                                      Header(base)->parts[part].ulOffset);
}

inline const char* Text(const void* base, uint32_t offset) {
    return Part<char>(base, DSYM_PART_TEXT) + offset;
}

inline const strDsymVar* Var(const void* base, uint32_t place) {
    return Part<strDsymVar>(base, DSYM_PART_VAR) + place;
}
inline uint32_t PlaceOf(const void* base, const strDsymVar* var) {
    return static_cast<uint32_t>(var - Part<strDsymVar>(base, DSYM_PART_VAR));
}
// A variable handle that lies in the table's variable part.
inline bool IsVar(const void* base, const strDsymVar* var) {
    const strDsymVar* first = Part<strDsymVar>(base, DSYM_PART_VAR);
    return var >= first && var < first + Count(base, DSYM_PART_VAR);
}

// A type by its place + 1 (NULL for 0 or a place outside the table).
inline const strDsymType* TypeAt(const void* base, uint32_t placePlusOne) {
    if (placePlusOne == 0 || placePlusOne > Count(base, DSYM_PART_TYPE)) return nullptr;
    return Part<strDsymType>(base, DSYM_PART_TYPE) + (placePlusOne - 1);
}

// The POU name of a variable, NULL for a global.
inline const char* PouName(const void* base, const strDsymVar& var) {
    if (var.ulPou == 0 || var.ulPou > Count(base, DSYM_PART_POU)) return nullptr;
    return Text(base, Part<strDsymPou>(base, DSYM_PART_POU)[var.ulPou - 1].ulName);
}

// Class of a variable by its name: 3 for a system variable ("__SYSVA_"), 2
// for another name beginning with "__", else 1.
inline int VarClassOfName(std::string_view name) {
    if (name.rfind("__SYSVA_", 0) == 0) return 3;
    return name.rfind("__", 0) == 0 ? 2 : 1;
}

// Case-blind three-way comparison of two names.
int CompareNoCase(std::string_view a, std::string_view b);

// The order of the name index: name, then a global before the variables of
// POUs, then the POU name; names compared without regard to case.
int CompareNameKeys(std::string_view nameA, const char* pouA, std::string_view nameB,
                    const char* pouB);

// The hash of a name key, equal for the keys CompareNameKeys finds equal.
uint32_t NameKeyHash(std::string_view name, const char* pou);

// Slots of the name hash of a table of `variables` variables: a power of two
// at least twice their number, none without variables.
uint64_t NameHashSlots(uint32_t variables);

}  // namespace dsym
