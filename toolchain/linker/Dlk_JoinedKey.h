#pragma once
// Keys made of two names joined by one separator character ("name:owner"):
// a map keyed by the joined text and given Dlk_JoinedKeyHash and
// Dlk_JoinedKeyEqual is searched with the two names as they are
// (Dlk_JoinedKey), so that no joined text is made for a look-up. A joined
// key and its two names hash alike and compare equal exactly when the
// joined text would.
//
// Takes: nothing. Leaves: nothing (the key refers to the caller's names).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text/Text.h"

struct Dlk_JoinedKey {
    std::string_view first;
    char separator = '\0';
    std::string_view second;
};

struct Dlk_JoinedKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view joined) const {
        return static_cast<size_t>(plat::text::FnvMix(plat::text::kFnvSeed, joined));
    }
    size_t operator()(const Dlk_JoinedKey& key) const {
        uint64_t hash = plat::text::FnvMix(plat::text::kFnvSeed, key.first);
        hash = plat::text::FnvMix(hash, static_cast<unsigned char>(key.separator));
        return static_cast<size_t>(plat::text::FnvMix(hash, key.second));
    }
};

struct Dlk_JoinedKeyEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    bool operator()(const Dlk_JoinedKey& key, std::string_view joined) const {
        return joined.size() == key.first.size() + 1 + key.second.size() &&
               joined.substr(0, key.first.size()) == key.first && joined[key.first.size()] == key.separator &&
               joined.substr(key.first.size() + 1) == key.second;
    }
    bool operator()(std::string_view joined, const Dlk_JoinedKey& key) const { return (*this)(key, joined); }
};
