/*
 * Indexes a variable list in one pass into two hash maps, one by name and one by name and owner,
 * and answers every look-up from them without going back to the list. Look-ups that match nothing
 * return null. The results are the list's own pointers, so the variables must outlive the index.
 */
#include "toolchain/linker/Dlk_NameIndex.h"

#include "toolchain/linker/Dlk_Records.h"

// Needs calls in rising position: the first call fixes `first`, each call moves `last`. Positions
// 2, 5 and 9 leave first at 2 and last at 9. A null variable marks an empty span, because position
// 0 is a valid one.
void Dlk_CNameIndex::Span::Take(size_t position, const Dlk_CVariable* v) {
    if (!first.variable) first = {position, v};
    last = {position, v};
}

// Without the separator, "ab" with "c" and "a" with "bc" would share one key.
std::string Dlk_CNameIndex::OwnedKey(const std::string& name, const std::string& pou) {
    // A name holds no NUL: the pair cannot be mistaken for another.
    std::string key;
    key.reserve(name.size() + 1 + pou.size());
    key.append(name).push_back('\0');
    key.append(pou);
    return key;
}

Dlk_CNameIndex::Dlk_CNameIndex(const Dlk_VariableList& list) {
    m_names.reserve(list.size());
    m_owned.reserve(list.size());
    for (size_t k = 0; k < list.size(); ++k) {
        const Dlk_CVariable* v = list[k];
        Named& named = m_names[v->m_strName];
        named.all.Take(k, v);
        // A name without globals still has an entry, with an empty global span, so FirstGlobal and
        // LastGlobal return null for it.
        if (v->m_sScope == DLK_SCOPE_GLOBAL) named.global.Take(k, v);
        m_owned[OwnedKey(v->m_strName, v->m_strOwner)].Take(k, v);
    }
}

const Dlk_CNameIndex::Named* Dlk_CNameIndex::ByName(const std::string& name) const {
    const auto it = m_names.find(name);
    return it == m_names.end() ? nullptr : &it->second;
}

const Dlk_CNameIndex::Span* Dlk_CNameIndex::Owned(const std::string& name, const std::string& pou) const {
    // Searches with the parts, building no joined string; Dlk_JoinedKeyHash must therefore give
    // them the same hash as the string from OwnedKey.
    const auto it = m_owned.find(Dlk_JoinedKey{name, '\0', pou});
    return it == m_owned.end() ? nullptr : &it->second;
}

const Dlk_CVariable* Dlk_CNameIndex::First(const std::string& name) const {
    const Named* named = ByName(name);
    return named ? named->all.first.variable : nullptr;
}

const Dlk_CVariable* Dlk_CNameIndex::FirstGlobal(const std::string& name) const {
    const Named* named = ByName(name);
    return named ? named->global.first.variable : nullptr;
}

const Dlk_CVariable* Dlk_CNameIndex::LastGlobal(const std::string& name) const {
    const Named* named = ByName(name);
    return named ? named->global.last.variable : nullptr;
}

const Dlk_CVariable* Dlk_CNameIndex::FirstOfPou(const std::string& name, const std::string& pou) const {
    const Span* owned = Owned(name, pou);
    return owned ? owned->first.variable : nullptr;
}

const Dlk_CVariable* Dlk_CNameIndex::LastOfPou(const std::string& name, const std::string& pou) const {
    const Span* owned = Owned(name, pou);
    return owned ? owned->last.variable : nullptr;
}

const Dlk_CVariable* Dlk_CNameIndex::FirstGlobalOrOfPou(const std::string& name,
                                                        const std::string& pou) const {
    const Named* named = ByName(name);
    const Mark global = named ? named->global.first : Mark{};
    const Span* owned = Owned(name, pou);
    const Mark own = owned ? owned->first : Mark{};
    if (!global.variable) return own.variable;
    if (!own.variable) return global.variable;
    // List order decides, not scope: an own variable at 3 wins over a global at 7. Equal positions
    // mean the same variable, so either answer is right.
    return own.position < global.position ? own.variable : global.variable;
}
