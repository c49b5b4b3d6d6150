#pragma once
// What the symbols generators keep between the images of one process
// (dxi_kept_symbols): the name and user address ranks of a variable list,
// the sorted POU list and its P numbers, and the texts of the variable
// lines and of the POU lines, each with everything it was computed from. A
// variable list whose names, owners and user addresses are those kept takes
// the kept ranks again instead of sorting; a POU list gathered as the kept
// one takes the kept sorted list and numbers; a line whose values are those
// kept at its place takes the kept texts again instead of being formatted.
// All are compared by content, value by value: nothing is taken by a stamp
// or by where a variable lives.
//
// Takes: a key per list (the resource, the generator's kind and the list).
// Leaves: one entry per key, the latest; all dropped when there are more
// than kMaxKeys keys. Needs before: nothing. Safe between threads: an entry
// is taken out while it is used, so a second user of the key at that time
// computes anew.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dxi_kept_symbols {

inline constexpr size_t kMaxKeys = 64;

// The ranks of a list and what they were sorted by, place by place. Kept
// only when no two places share a rank run (a variable listed twice takes
// its ranks by what it is, not only by what it holds).
struct Ranks {
    std::vector<std::string> names, owners;
    std::vector<int32_t> userAddresses;
    std::vector<int32_t> alpha, userAddress;

    // Whether the list is the one the ranks were sorted from.
    template <class List>
    bool SortedFrom(const List& list) const {
        if (list.size() != names.size()) return false;
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k]->m_lUserAddress != userAddresses[k] || list[k]->m_strName != names[k] ||
                list[k]->m_strOwner != owners[k])
                return false;
        return true;
    }
};

// Everything a variable line of the symbols file is formatted from.
struct LineValues {
    std::string name;      // the alias, else the name
    std::string owner;     // for the listing comment
    std::string typeName;  // for the listing comment (empty without one)
    uint32_t address = 0;
    int32_t userAddress = 0;
    int32_t ownerNumber = 0;
    int32_t alpha = 0, userOrder = 0, typeNumber = 0;
    int32_t direction = 0, access = 0, binding = 0;
    int64_t length = 0;
    int32_t io[3] = {};
    bool global = false, retained = false, listing = false;

    bool operator==(const LineValues&) const = default;
};

struct Line {
    LineValues values;
    std::string comment, data;
};

// A POU line of the symbols file: what it is formatted from, and its text.
struct PouValues {
    std::string name;
    uint8_t kind = 0;
    uint8_t language = 0;
    uint8_t section = 0;
    int32_t number = 0;

    bool operator==(const PouValues&) const = default;
};
struct PouText {
    PouValues values;
    std::string data;
};

// A POU list as it was gathered, the same list sorted by name and the P
// number of each name in lower case (the first of the sorted list's).
struct PouList {
    std::vector<PouValues> gathered, sorted;
    std::shared_ptr<const std::unordered_map<std::string, int32_t>> numbers;
};

// What is kept under `key`, taken out (empty when nothing is): the caller
// puts it back when done.
Ranks TakeRanks(const std::string& key);
void PutRanks(const std::string& key, Ranks ranks);
std::vector<Line> TakeLines(const std::string& key);
void PutLines(const std::string& key, std::vector<Line> lines);
std::vector<PouText> TakePouLines(const std::string& key);
void PutPouLines(const std::string& key, std::vector<PouText> lines);
PouList TakePouList(const std::string& key);
void PutPouList(const std::string& key, PouList list);

// Drops everything kept.
void Forget();

}  // namespace dxi_kept_symbols
