/*
 * Builds, reads, writes and compares files as plain byte vectors, so that the tests can state
 * expected contents literally.
 */
#pragma once
// Helpers of the package tests: byte files in a private folder.
#include "platform/testsupport/TestEnv.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace package_test {

using Bytes = std::vector<uint8_t>;

// Bytes is only an alias of a std::vector, so argument lookup does not find this operator; a test
// needs the using directive for the namespace.
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A missing file gives an empty result, just like an empty one; use Exists to tell them apart.
inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// lstat looks at the name itself, so a link counts as existing even when its target is gone.
inline bool Exists(const std::string& path) {
    struct stat st{};
    return lstat(path.c_str(), &st) == 0;
}

// Reproducible noise: a linear congruential sequence.
inline Bytes Noise(size_t count, uint32_t seed, uint32_t alphabet = 256) {
    Bytes bytes(count);
    for (auto& b : bytes) {
        // The product wraps modulo 2^32 by design. The byte is taken from the upper half because
        // the low bits of such a sequence repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>((seed >> 16) % alphabet);
    }
    return bytes;
}

}  // namespace package_test
