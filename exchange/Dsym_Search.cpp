// Searches of a loaded symbol table by virtual address, user address and
// name, and the walks in each of these orders with their filters.
#include "exchange/Dsym_Search.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/VmoSys/VmoSys.h"

namespace dsym {

// A letter A-Z in lower case, any other byte as it is: names are
// identifiers, compared as the C locale does, without a call per byte.
constexpr int FoldCase(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k) {
        const int ca = FoldCase(static_cast<unsigned char>(a[k]));
        const int cb = FoldCase(static_cast<unsigned char>(b[k]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int CompareNameKeys(std::string_view nameA, const char* pouA, std::string_view nameB,
                    const char* pouB) {
    if (const int c = CompareNoCase(nameA, nameB)) return c;
    if (!pouA || !pouB) return pouA ? 1 : pouB ? -1 : 0;
    return CompareNoCase(pouA, pouB);
}

uint32_t NameKeyHash(std::string_view name, const char* pou) {
    // FNV-1a over the folded bytes; a zero byte (never part of a name)
    // parts the POU name from the name.
    uint32_t h = 2166136261u;
    const auto add = [&h](unsigned char c) { h = (h ^ static_cast<uint32_t>(FoldCase(c))) * 16777619u; };
    for (const char c : name) add(static_cast<unsigned char>(c));
    if (pou) {
        add(0);
        for (const char* c = pou; *c; ++c) add(static_cast<unsigned char>(*c));
    }
    return h;
}

uint64_t NameHashSlots(uint32_t variables) {
    if (variables == 0) return 0;
    uint64_t slots = 1;
    while (slots < 2 * uint64_t{variables}) slots *= 2;
    return slots;
}

bool MatchPattern(const char* pattern, const char* name) {
    for (;; ++pattern, ++name) {
        if (*pattern == '*') return true;
        if (*pattern == '\0') return *name == '\0';
        if (*name == '\0') return false;
        if (*pattern != '?' && std::tolower(static_cast<unsigned char>(*pattern)) !=
                                   std::tolower(static_cast<unsigned char>(*name)))
            return false;
    }
}

uint32_t TypeSize(const void* base, const strDsymVar& var) {
    const strDsymType* type = TypeAt(base, var.ulType);
    return type ? type->ulSize : 0;
}

bool Usable(const void* table) {
    if (table && LoadMarker(table) >> 16 == 1) return true;
    dsysFctErrnoSet(DSYM_ERR_NO_TABLE);
    return false;
}

}  // namespace dsym

namespace dsym_search {

using namespace dsym;

// The end of the name part of a path.
size_t NameLength(const char* name) { return std::strcspn(name, "@.[ \t"); }

// CompareNoCase of a name as the table holds it (up to its zero) with a
// key, without measuring the name first.
int CompareStored(const char* stored, std::string_view key) {
    for (size_t k = 0; k < key.size(); ++k) {
        if (stored[k] == '\0') return -1;
        const int a = FoldCase(static_cast<unsigned char>(stored[k]));
        const int b = FoldCase(static_cast<unsigned char>(key[k]));
        if (a != b) return a < b ? -1 : 1;
    }
    return stored[key.size()] == '\0' ? 0 : 1;
}

// Whether a variable of the table comes before the key in the name index
// (CompareNameKeys < 0).
bool NameBefore(const char* name, const char* pou, std::string_view keyName, const char* keyPou) {
    if (const int c = CompareStored(name, keyName)) return c < 0;
    if (!pou || !keyPou) return !pou && keyPou;
    return CompareStored(pou, keyPou) < 0;
}

// Position in the name index of the first entry not before the key.
uint32_t LowerName(const void* base, std::string_view name, const char* pou) {
    const uint32_t* index = Part<uint32_t>(base, DSYM_PART_NAME_INDEX);
    const uint32_t* found = std::lower_bound(
        index, index + Count(base, DSYM_PART_VAR), 0u, [&](uint32_t place, uint32_t) {
            const strDsymVar& v = *Var(base, place);
            return NameBefore(Text(base, v.ulName), PouName(base, v), name, pou);
        });
    return static_cast<uint32_t>(found - index);
}

// Position in the name index of the first entry of the key, through the
// name hash; UINT32_MAX when no entry has the key.
uint32_t FindName(const void* base, std::string_view name, const char* pou) {
    const uint32_t slots = Count(base, DSYM_PART_NAME_HASH);
    if (slots == 0) return UINT32_MAX;
    const strDsymNameSlot* hash = Part<strDsymNameSlot>(base, DSYM_PART_NAME_HASH);
    const uint32_t* index = Part<uint32_t>(base, DSYM_PART_NAME_INDEX);
    const uint32_t n = Count(base, DSYM_PART_VAR);
    const uint32_t h = NameKeyHash(name, pou);
    // A loaded table leaves half its slots empty; the probes stay bounded all
    // the same.
    uint32_t at = h & (slots - 1);
    for (uint32_t probe = 0; probe < slots && hash[at].ulPosition != 0;
         ++probe, at = (at + 1) & (slots - 1)) {
        const uint32_t k = hash[at].ulPosition - 1;
        if (hash[at].ulHash != h || k >= n || index[k] >= n) continue;
        const strDsymVar& v = *Var(base, index[k]);
        if (CompareNameKeys(Text(base, v.ulName), PouName(base, v), name, pou) == 0) return k;
    }
    return UINT32_MAX;
}

// Whether a variable passes a walk's filters; the name pattern must match
// (wantMatch) or must not match.
bool Passes(const void* base, const strDsymVar& v, const char* pouFilter, const char* pattern,
            bool wantMatch) {
    if (pouFilter && *pouFilter) {
        const char* pou = PouName(base, v);
        if (std::strcmp(pouFilter, "<global>") == 0 ? pou != nullptr
                                                    : !pou || !MatchPattern(pouFilter, pou))
            return false;
    }
    if (pattern && *pattern && MatchPattern(pattern, Text(base, v.ulName)) != wantMatch)
        return false;
    return true;
}

// The start of a walk: 0 without a variable, else the position that
// startAfter gives for the variable's place; UINT32_MAX (nothing left) for a
// variable that is not the table's.
template <typename StartOf>
uint32_t StartAfter(const void* base, const strDsymVar* var, StartOf startAfter) {
    if (!var) return 0;
    if (!IsVar(base, var)) return UINT32_MAX;
    return startAfter(PlaceOf(base, var));
}

const strDsymVar* NoMore() {
    dsysFctErrnoSet(DSYM_ERR_NO_MORE);
    return nullptr;
}

const strDsymVar* NotFound() {
    dsysFctErrnoSet(DSYM_ERR_VAR_NOT_FOUND);
    return nullptr;
}

}  // namespace dsym_search

using namespace dsym;
using namespace dsym_search;

extern "C" {

int16_t dsymSeaResInfo(const void* table, strTgxResInfo* record) {
    if (!Usable(table)) return -1;
    if (!record) {
        dsysFctErrnoSet(DSYM_ERR_NO_TABLE);
        return -1;
    }
    std::memcpy(record, Part<strTgxResInfo>(table, DSYM_PART_RESOURCE), sizeof *record);
    return 0;
}

const strDsymVar* dsymSeaVarFirst(const void* table) {
    if (!Usable(table)) return nullptr;
    return Count(table, DSYM_PART_VAR) ? Var(table, 0) : NotFound();
}

const strDsymVar* dsymSeaVarLast(const void* table) {
    if (!Usable(table)) return nullptr;
    const uint32_t n = Count(table, DSYM_PART_VAR);
    return n ? Var(table, n - 1) : NotFound();
}

const strDsymVar* dsymSeaVarFromVA(const void* table, uint32_t va) {
    if (!Usable(table)) return nullptr;
    const strDsymVar* first = Var(table, 0);
    const strDsymVar* last = first + Count(table, DSYM_PART_VAR);
    const strDsymVar* at = std::lower_bound(
        first, last, va, [](const strDsymVar& v, uint32_t key) { return v.ulVA < key; });
    if (at != last && at->ulVA == va) return at;
    // The nearest variable below whose data holds the address: past one
    // that ends too soon, the search goes on at the nearest variable before
    // it that ends later (those in between end no later).
    const uint32_t* up = Part<uint32_t>(table, DSYM_PART_VA_UP);
    for (uint32_t k = static_cast<uint32_t>(at - first); k > 0; k = std::min(up[k - 1], k - 1)) {
        const strDsymVar& v = first[k - 1];
        if (uint64_t{va} < uint64_t{v.ulVA} + TypeSize(table, v)) return &v;
    }
    return NotFound();
}

const strDsymVar* dsymSeaVarFromUA(const void* table, uint16_t ua) {
    if (!Usable(table)) return nullptr;
    const strDsymUa* first = Part<strDsymUa>(table, DSYM_PART_UA_INDEX);
    const strDsymUa* last = first + Count(table, DSYM_PART_UA_INDEX);
    const strDsymUa* at = std::lower_bound(
        first, last, ua, [](const strDsymUa& e, uint16_t key) { return e.usUA < key; });
    if (ua == 0 || at == last || at->usUA != ua) return NotFound();
    return Var(table, at->ulVar);
}

const strDsymVar* dsymSeaVarFromName(const void* table, const char* name, const char* pouName,
                                     uint32_t* position) {
    if (position) *position = 0;
    if (!Usable(table)) return nullptr;
    if (!name) return NotFound();
    const std::string_view key(name, NameLength(name));
    std::string pou;
    if (pouName) {
        pou = pouName;
    } else if (const char* at = std::strchr(name, '@')) {
        pou.assign(at + 1, std::strcspn(at + 1, " \t"));
    }
    // No POU, or an empty one: the global variable.
    const char* pouKey = pou.empty() ? nullptr : pou.c_str();
    const uint32_t k = FindName(table, key, pouKey);
    if (k == UINT32_MAX) return NotFound();
    if (position) *position = k + 1;
    return Var(table, Part<uint32_t>(table, DSYM_PART_NAME_INDEX)[k]);
}

const strDsymVar* dsymSeaVarNextVaInc(const void* table, const strDsymVar* var,
                                      const char* pouFilter, const char* pattern) {
    if (!Usable(table)) return nullptr;
    const uint32_t n = Count(table, DSYM_PART_VAR);
    for (uint32_t k = StartAfter(table, var, [](uint32_t place) { return place + 1; }); k < n; ++k)
        if (Passes(table, *Var(table, k), pouFilter, pattern, true)) return Var(table, k);
    return NoMore();
}

const strDsymVar* dsymSeaVarNextUaInc(const void* table, const strDsymVar* var,
                                      const char* pouFilter, const char* pattern) {
    if (!Usable(table)) return nullptr;
    const strDsymUa* index = Part<strDsymUa>(table, DSYM_PART_UA_INDEX);
    const uint32_t n = Count(table, DSYM_PART_UA_INDEX);
    // After the variable's entry; a variable without one starts at the first
    // user address not below its own.
    const auto startAfter = [&](uint32_t place) {
        const uint16_t ua = Var(table, place)->usUA;
        const uint32_t k = static_cast<uint32_t>(
            std::lower_bound(index, index + n, ua,
                             [](const strDsymUa& e, uint16_t key) { return e.usUA < key; }) -
            index);
        for (uint32_t j = k; j < n && index[j].usUA == ua; ++j)
            if (index[j].ulVar == place) return j + 1;
        return k;
    };
    for (uint32_t k = StartAfter(table, var, startAfter); k < n; ++k)
        if (Passes(table, *Var(table, index[k].ulVar), pouFilter, pattern, false))
            return Var(table, index[k].ulVar);
    return NoMore();
}

const strDsymVar* dsymSeaVarNextNameInc(const void* table, const strDsymVar* var,
                                        const char* pouFilter, const char* pattern) {
    if (!Usable(table)) return nullptr;
    const uint32_t* index = Part<uint32_t>(table, DSYM_PART_NAME_INDEX);
    const uint32_t n = Count(table, DSYM_PART_VAR);
    const auto startAfter = [&](uint32_t place) {
        const strDsymVar& v = *Var(table, place);
        for (uint32_t k = LowerName(table, Text(table, v.ulName), PouName(table, v)); k < n; ++k)
            if (index[k] == place) return k + 1;
        return n;
    };
    for (uint32_t k = StartAfter(table, var, startAfter); k < n; ++k)
        if (Passes(table, *Var(table, index[k]), pouFilter, pattern, false))
            return Var(table, index[k]);
    return NoMore();
}

const char* dsymSeaVarPouName(const void* table, const strDsymVar* var) {
    if (!Usable(table)) return nullptr;
    if (!var || !IsVar(table, var)) {
        NotFound();
        return nullptr;
    }
    return PouName(table, *var);
}

const strDsymType* dsymSeaTypeFromVar(const void* table, const strDsymVar* var) {
    if (!Usable(table)) return nullptr;
    if (!var || !IsVar(table, var)) {
        dsysFctErrnoSet(DSYM_ERR_VAR_NOT_FOUND);
        return nullptr;
    }
    const strDsymType* type = TypeAt(table, var->ulType);
    if (!type) dsysFctErrnoSet(DSYM_ERR_TYPE_NOT_FOUND);
    return type;
}

}  // extern "C"
