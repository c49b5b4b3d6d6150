/*
 * Compares and copies text lists through pointers, with a null source counting as empty: it equals
 * an empty list, and copying it clears the destination.
 */
#include "debugger/debug/Wib_DebugObjects.h"

int CompareStringLists(const std::vector<std::string>* first,
                       const std::vector<std::string>* second) {
    static const std::vector<std::string> none;
    return *(first ? first : &none) == *(second ? second : &none) ? 0 : 1;
}

void DuplicateStringList(std::vector<std::string>* to, const std::vector<std::string>* from) {
    if (!to) return;
    to->clear();
    if (from) to->insert(to->end(), from->begin(), from->end());
}
