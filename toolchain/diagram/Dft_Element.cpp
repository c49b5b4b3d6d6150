/*
 * Keeps the links of diagram elements in two forms: by pin, in parallel lists where one index
 * describes one connection, and by neighbour, in predecessor and successor lists held in reading
 * order. Code that changes a link has to update both forms and both ends, as no function here does
 * all of it. The rest turns kinds into letters and back, sorts a network by position, and finds
 * the loops among elements by following their successors.
 */
#include "toolchain/diagram/Dft_Element.h"

#include <algorithm>
#include <array>

namespace {

// Indexed by the kind's value, so the order must match the kind constants, and a new kind needs
// its letters at the same place.
constexpr std::array<const char*, DFT_KIND_COUNT> kLetters = {
    "BOX", "CST", "VAR", "LPR", "RPR", "ORR", "CTP", "CTD", "CTI",
    "CTN", "RLS", "RLI", "RLD", "RLR", "RET", "JMP", "LAB", "PAR"};

// Never shrinks, so pins already set are kept; new slots are null or zero.
template <typename T>
void GrowTo(std::vector<T>& v, size_t size) {
    if (v.size() < size) v.resize(size);
}

}  // namespace

const char* Dft_KindLetters(uint16_t kind) { return kind < DFT_KIND_COUNT ? kLetters[kind] : ""; }

// The match is exact, including case: "VAR" gives 2, and unknown letters give -1.
int Dft_KindOfLetters(const std::string& letters) {
    for (size_t i = 0; i < kLetters.size(); ++i)
        if (letters == kLetters[i]) return static_cast<int>(i);
    return -1;
}

// source must not be null. Setting pin 2 on an element without inputs makes the lists three long,
// with null sources at 0 and 1, so readers must expect gaps. A pin set again is overwritten.
void Dft_CElement::SetInput(uint16_t targetPin, uint16_t sourcePin, Dft_CElement* source, bool negatedLink) {
    const size_t size = static_cast<size_t>(targetPin) + 1;
    GrowTo(inputs, size);
    GrowTo(inputPins, size);
    GrowTo(sourcePins, size);
    GrowTo(inputNegation, size);
    inputs[targetPin] = source;
    inputPins[targetPin] = targetPin;
    sourcePins[targetPin] = sourcePin;
    // A source numbered 0 that is not a left rail leaves the pin's negation as it was, which is 0
    // for a new slot.
    if (source->number != 0 || source->kind == DFT_LPR) inputNegation[targetPin] = negatedLink ? 1 : 0;
}

// Appends without looking for duplicates; position k in the three lists is one link, so they must
// be changed together.
void Dft_CElement::AddOutput(uint16_t sourcePin, uint16_t targetPin, Dft_CElement* target) {
    outputs.push_back(target);
    outputPins.push_back(sourcePin);
    targetPins.push_back(targetPin);
}

// Counts links, not consumers: one consumer fed on two pins counts twice.
int Dft_CElement::CountOutputLinks(uint16_t pin) const {
    return static_cast<int>(std::count(outputPins.begin(), outputPins.end(), pin));
}

// Goes before the first entry that e precedes, else to the end. The list must already be in
// reading order.
void Dft_InsertInReadingOrder(std::vector<Dft_CElement*>& list, Dft_CElement* e) {
    auto at = std::find_if(list.begin(), list.end(), [e](const Dft_CElement* f) { return Dft_ReadsBefore(e, f); });
    list.insert(at, e);
}

// other feeds element. Two links between the same pair leave two entries in each list.
void Dft_LinkByPosition(Dft_CElement* element, Dft_CElement* other) {
    Dft_InsertInReadingOrder(element->predecessors, other);
    Dft_InsertInReadingOrder(other->successors, element);
}

// Takes out only the first entry, so a neighbour linked twice stays listed once.
void Dft_Remove(std::vector<Dft_CElement*>& list, const Dft_CElement* e) {
    auto at = std::find(list.begin(), list.end(), e);
    if (at != list.end()) list.erase(at);
}

bool Dft_Contains(const std::vector<Dft_CElement*>& list, const Dft_CElement* e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

void Dft_CNetworkRecord::SortByPosition() {
    // Largest x first, among equal x the smallest y; a stable sort keeps the
    // first met of equal places first.
    std::stable_sort(elements.begin(), elements.end(), [](const Dft_CElement* a, const Dft_CElement* b) {
        return a->x > b->x || (a->x == b->x && a->y < b->y);
    });
    // Moves the elements over: places (5,2), (5,1), (9,4) come out as (9,4), (5,1), (5,2), and
    // elements is left empty.
    ordered.insert(ordered.end(), elements.begin(), elements.end());
    elements.clear();
}

// Tarjan's strongly connected components, without recursion.
std::unordered_map<const Dft_CElement*, int> Dft_LoopNumbers(const std::vector<Dft_CElement*>& list) {
    // index is the order of the first visit, low the smallest index known to be reachable on the
    // stack, and loop stays -1 until the component is closed.
    struct Visit {
        int index = 0, low = 0, loop = -1;
        bool onStack = false;
    };
    std::unordered_map<const Dft_CElement*, Visit> visits;
    std::vector<const Dft_CElement*> stack;
    // Stands in for the call stack: an element and the position of its next successor to look at.
    std::vector<std::pair<const Dft_CElement*, size_t>> walk;
    int next = 0, loops = 0;
    for (const Dft_CElement* root : list) {
        if (visits.count(root)) continue;
        walk.push_back({root, 0});
        visits[root] = {next, next, -1, true};
        ++next;
        stack.push_back(root);
        while (!walk.empty()) {
            auto& [e, k] = walk.back();
            if (k < e->successors.size()) {
                const Dft_CElement* s = e->successors[k++];
                auto at = visits.find(s);
                if (at == visits.end()) {
                    visits[s] = {next, next, -1, true};
                    ++next;
                    stack.push_back(s);
                    // This may move the walk's storage, so e and k must not be used after it.
                    walk.push_back({s, 0});
                } else if (at->second.onStack) {
                    Visit& v = visits[e];
                    v.low = std::min(v.low, at->second.index);
                }
                continue;
            }
            const Dft_CElement* done = e;
            walk.pop_back();
            Visit& v = visits[done];
            if (!walk.empty()) {
                Visit& parent = visits[walk.back().first];
                parent.low = std::min(parent.low, v.low);
            }
            // Only the first visited element of a component has low equal to index. With A to B, B
            // to C and C to B, C ends with low 1 and waits; B then closes loop 0 with both, and A
            // gets loop 1 alone.
            if (v.low != v.index) continue;
            const Dft_CElement* member = nullptr;
            do {
                member = stack.back();
                stack.pop_back();
                Visit& m = visits[member];
                m.onStack = false;
                m.loop = loops;
            } while (member != done);
            ++loops;
        }
    }
    std::unordered_map<const Dft_CElement*, int> numbers;
    // Holds every element reached through successors, even one that is not in list.
    for (const auto& [e, v] : visits) numbers[e] = v.loop;
    return numbers;
}
