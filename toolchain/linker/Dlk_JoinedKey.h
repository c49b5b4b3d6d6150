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

struct Dlk_JoinedKey {
    std::string_view first;
    char separator = '\0';
    std::string_view second;
};

namespace dlk_joined {

// 64-bit FNV-1a, taken on byte after byte so that the parts of a key need
// not be joined to be hashed.
inline constexpr uint64_t kSeed = 0xcbf29ce484222325ull;
inline constexpr uint64_t kPrime = 0x100000001b3ull;

inline uint64_t Mix(uint64_t hash, unsigned char byte) { return (hash ^ byte) * kPrime; }

inline uint64_t Mix(uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) hash = Mix(hash, static_cast<unsigned char>(c));
    return hash;
}

}  // namespace dlk_joined

struct Dlk_JoinedKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view joined) const {
        return static_cast<size_t>(dlk_joined::Mix(dlk_joined::kSeed, joined));
    }
    size_t operator()(const Dlk_JoinedKey& key) const {
        uint64_t hash = dlk_joined::Mix(dlk_joined::kSeed, key.first);
        hash = dlk_joined::Mix(hash, static_cast<unsigned char>(key.separator));
        return static_cast<size_t>(dlk_joined::Mix(hash, key.second));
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
