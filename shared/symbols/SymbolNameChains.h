#pragma once
// The positions of a list of named records by name, names compared as
// EqualsNoCase compares them: the first position of each name and, after
// each position, the next one of the same name, so that a look-up visits
// the records of a name in list order, as a scan of the list would. The
// keys refer to the records' own names, which must outlive the chains.
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/Text.h"

class SYM_CNameChains {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    SYM_CNameChains() = default;
    // `nameOf(list[k])` gives the name of the record at k.
    template <typename List, typename NameOf>
    SYM_CNameChains(const List& list, NameOf nameOf) : m_next(list.size(), kNone) {
        m_heads.reserve(list.size());
        for (size_t at = 0; at < list.size(); ++at) {
            const auto [it, added] = m_heads.try_emplace(std::string_view(nameOf(list[at])), Head{at, at, at});
            if (added) continue;
            m_next[it->second.last] = at;
            it->second.last = at;
        }
    }

    // The first position of the name, kNone for none.
    size_t First(std::string_view name) const {
        const auto it = m_heads.find(name);
        return it == m_heads.end() ? kNone : it->second.first;
    }
    // The next position of the name of the record at `at`, kNone for none.
    size_t Next(size_t at) const { return m_next[at]; }
    // The first position of the name that `passed` does not pass. What it
    // passes once it must pass for good (a record once matched stays
    // matched): the search goes on from there the next time.
    template <typename Passed>
    size_t FirstNotPassed(std::string_view name, Passed passed) {
        const auto it = m_heads.find(name);
        if (it == m_heads.end()) return kNone;
        size_t& at = it->second.unpassed;
        while (at != kNone && passed(at)) at = m_next[at];
        return at;
    }

private:
    struct Head {
        size_t first, last, unpassed;
    };
    std::unordered_map<std::string_view, Head, plat::text::NoCaseHash, plat::text::NoCaseEqual> m_heads;
    std::vector<size_t> m_next;
};
