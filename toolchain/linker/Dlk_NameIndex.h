#pragma once
// Name look-ups over a list of link variables (Dlk_CNameIndex): the first
// and last variable of a name, the first and last of a name in one POU and
// the first and last global of a name, each in constant time once the list
// is indexed (one pass over it).
//
// Takes: a list of link variables. Leaves: the index, which refers to the
// variables and owns none. It answers for the list as it was when indexed:
// a variable added, removed, moved or renamed afterwards needs a new index
// (addresses may change meanwhile, they are read from the variables).
#include <cstddef>
#include <string>
#include <unordered_map>

#include "toolchain/linker/Dlk_JoinedKey.h"
#include "toolchain/linker/Dlk_MemoryLayout.h"

class Dlk_CNameIndex {
public:
    explicit Dlk_CNameIndex(const Dlk_VariableList& list);

    const Dlk_CVariable* First(const std::string& name) const;
    const Dlk_CVariable* FirstGlobal(const std::string& name) const;
    const Dlk_CVariable* LastGlobal(const std::string& name) const;
    const Dlk_CVariable* FirstOfPou(const std::string& name, const std::string& pou) const;
    const Dlk_CVariable* LastOfPou(const std::string& name, const std::string& pou) const;
    // The first of that name that is global or of that POU.
    const Dlk_CVariable* FirstGlobalOrOfPou(const std::string& name, const std::string& pou) const;

private:
    struct Mark {
        size_t position = 0;
        const Dlk_CVariable* variable = nullptr;
    };
    struct Span {
        Mark first, last;
        void Take(size_t position, const Dlk_CVariable* v);
    };
    struct Named {
        Span all, global;
    };
    static std::string OwnedKey(const std::string& name, const std::string& pou);
    const Span* Owned(const std::string& name, const std::string& pou) const;
    const Named* ByName(const std::string& name) const;

    std::unordered_map<std::string, Named> m_names;
    // By name and owner joined with a NUL, searched with the two as they are.
    std::unordered_map<std::string, Span, Dlk_JoinedKeyHash, Dlk_JoinedKeyEqual> m_owned;
};
