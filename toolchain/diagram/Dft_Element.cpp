#include "toolchain/diagram/Dft_Element.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char*, DFT_KIND_COUNT> kLetters = {
    "BOX", "CST", "VAR", "LPR", "RPR", "ORR", "CTP", "CTD", "CTI",
    "CTN", "RLS", "RLI", "RLD", "RLR", "RET", "JMP", "LAB", "PAR"};

template <typename T>
void GrowTo(std::vector<T>& v, size_t size) {
    if (v.size() < size) v.resize(size);
}

}  // namespace

const char* Dft_KindLetters(uint16_t kind) { return kind < DFT_KIND_COUNT ? kLetters[kind] : ""; }

int Dft_KindOfLetters(const std::string& letters) {
    for (size_t i = 0; i < kLetters.size(); ++i)
        if (letters == kLetters[i]) return static_cast<int>(i);
    return -1;
}

void Dft_CElement::SetInput(uint16_t targetPin, uint16_t sourcePin, Dft_CElement* source, bool negatedLink) {
    const size_t size = static_cast<size_t>(targetPin) + 1;
    GrowTo(inputs, size);
    GrowTo(inputPins, size);
    GrowTo(sourcePins, size);
    GrowTo(inputNegation, size);
    inputs[targetPin] = source;
    inputPins[targetPin] = targetPin;
    sourcePins[targetPin] = sourcePin;
    if (source->number != 0 || source->kind == DFT_LPR) inputNegation[targetPin] = negatedLink ? 1 : 0;
}

void Dft_CElement::AddOutput(uint16_t sourcePin, uint16_t targetPin, Dft_CElement* target) {
    outputs.push_back(target);
    outputPins.push_back(sourcePin);
    targetPins.push_back(targetPin);
}

int Dft_CElement::CountOutputLinks(uint16_t pin) const {
    return static_cast<int>(std::count(outputPins.begin(), outputPins.end(), pin));
}

void Dft_InsertInReadingOrder(std::vector<Dft_CElement*>& list, Dft_CElement* e) {
    auto at = std::find_if(list.begin(), list.end(), [e](const Dft_CElement* f) { return Dft_ReadsBefore(e, f); });
    list.insert(at, e);
}

void Dft_LinkByPosition(Dft_CElement* element, Dft_CElement* other) {
    Dft_InsertInReadingOrder(element->predecessors, other);
    Dft_InsertInReadingOrder(other->successors, element);
}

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
    ordered.insert(ordered.end(), elements.begin(), elements.end());
    elements.clear();
}
