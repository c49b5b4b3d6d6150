#pragma once
// What the symbols of a resource's kept POU files resolved to in its last
// link (Dlk_CKeptLookUps), kept between the links of one process so that a
// link whose searched lists are those of the link before answers a symbol
// from what its look-up gave then.
//
// A value is taken again only when every input of its look-up is the same:
// the searched lists, numbers and tables, compared in full as one text
// (LookUpInputs), and the symbol's own fields and type code, compared with
// those kept beside the value. Whatever differs is looked up again.
//
// Takes: the values a link's resolution found. Leaves: at most
// kMaxResources resources (all are dropped once more would be kept). A
// resource taken is out of the store until it is given back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class cls_gclb0smb;

// The fields of a symbol its look-up reads (its code word whole: object,
// storage, retain and origin among its bits; its name, held in its POU's
// names), with the type code the link gave it (0 for a symbol other than a
// variable or constant, whose look-up reads none), and the value the
// look-up gave.
struct Dlk_LookedUpSymbol {
    uint32_t nameAt = 0;
    uint32_t nameSize = 0;
    uint32_t code = 0;
    uint32_t origin = 0;
    int32_t extra = 0;
    int32_t userAddress = 0;
    int32_t localMark = 0;
    int16_t typeCode = 0;
    bool known = false;  // false: nothing kept for the slot
    int64_t value = 0;
};

// The look-ups of one POU's code, by its resolution plan's slots (a slot
// only tells where to look first: a kept value answers the symbol its
// fields match, whichever slot it is in).
class Dlk_PouLookUps {
public:
    // Nothing kept, the room kept for the next look-ups.
    void Clear();
    // `count` slots, those kept before as they were, the others empty.
    void Resize(size_t count);
    size_t Size() const { return m_slots.size(); }
    // Whether `symbol` with `typeCode` is the symbol the slot was looked up
    // for; if so, in `value` what its look-up gave.
    bool Matches(size_t slot, const cls_gclb0smb& symbol, int16_t typeCode, int64_t& value) const;
    // The look-up of `symbol` into the slot.
    void Take(size_t slot, const cls_gclb0smb& symbol, int16_t typeCode, int64_t value);

    uint64_t round = 0;  // the last link that resolved the POU

private:
    std::vector<Dlk_LookedUpSymbol> m_slots;
    std::string m_names;  // the slots' names one after the other
};

struct Dlk_CKeptLookUps {
    // What every look-up of the link read besides the symbol (LookUpInputs).
    std::string inputs;
    uint64_t round = 0;
    // By the POU's name, which its symbols were looked up for.
    std::unordered_map<std::string, Dlk_PouLookUps> pous;
};

namespace dlk_lookups {

inline constexpr size_t kMaxResources = 32;

// The look-ups kept for a resource, taken out of the store; none: null.
std::unique_ptr<Dlk_CKeptLookUps> Take(const std::string& key);
void Give(const std::string& key, std::unique_ptr<Dlk_CKeptLookUps> lookUps);
// Drops every look-up kept.
void Forget();

}  // namespace dlk_lookups
