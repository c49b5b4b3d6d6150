// SHA-256, HMAC-SHA-256 and PBKDF2 for the password check value.
#include "platform/crypto/PasswordHash.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat::crypto {
namespace {

// Turns a password into a text record and later checks a password against such a record. A block
// hash state feeds a keyed hash, and the keyed hash is the repeated step of the key derivation.
// The record functions at the end parse or print the salt, round count and key around that
// derivation. Checking takes the salt and the round count from the record itself, so a record
// stays usable when the configured count changes. Calls share no mutable state: hash states, salts
// and keys are local to the call that builds them.
constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie in 1 to 31, since n = 0 would shift a 32-bit value left by 32, which is undefined.
// The callers pass fixed counts from 2 to 25.
inline uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// A running hash without heap memory. Copying it after some input saves the work done on that
// prefix, which is how Hmac reuses its hashed pads.
class Sha256State {
public:
    Sha256State() { Reset(); }
    void Reset() {
        static constexpr uint32_t kInit[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
        std::memcpy(h_, kInit, sizeof h_);
        used_ = 0;
        total_ = 0;
    }
    void Update(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        total_ += size;
        while (size > 0) {
            size_t take = 64 - used_;
            if (take > size) take = size;
            std::memcpy(block_ + used_, p, take);
            used_ += take;
            p += take;
            size -= take;
            if (used_ == 64) {
                Compress(block_);
                used_ = 0;
            }
        }
    }
    // The padding goes through Update and changes the state, so the object is spent afterwards:
    // call Reset first, or finish a copy as Hmac::Mac does.
    Sha256Digest Final() {
        // Taken before the padding, because Update adds the padding bytes to total_ as well. The
        // trailer holds the length in bits.
        const uint64_t bits = total_ * 8;
        const uint8_t one = 0x80;
        Update(&one, 1);
        const uint8_t zero = 0;
        while (used_ != 56) Update(&zero, 1);
        // The zeros above leave 8 bytes of the block for the length. A 3-byte message fills one
        // block: 3 + 1 + 52 + 8 = 64. With 60 bytes the marker makes 61, three zeros complete that
        // block, and a second one takes 56 zeros and the length.
        uint8_t length[8];
        for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
        Update(length, 8);
        Sha256Digest out{};
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<uint8_t>(h_[i] >> (24 - 8 * j));
        return out;
    }

private:
    // Mixes one 64-byte block into h_. The first 16 schedule words are the block read high byte
    // first, the other 48 come from earlier words, and the 64 rounds work on a copy of the state.
    void Compress(const uint8_t* b) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = (uint32_t{b[4 * i]} << 24) | (uint32_t{b[4 * i + 1]} << 16) |
                   (uint32_t{b[4 * i + 2]} << 8) | uint32_t{b[4 * i + 3]};
        for (int i = 16; i < 64; ++i) {
            uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h_[0], b1 = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
        for (int i = 0; i < 64; ++i) {
            uint32_t S1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
            uint32_t ch = (e & f) ^ (~e & g);
            uint32_t t1 = h + S1 + ch + kRound[i] + w[i];
            uint32_t S0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
            uint32_t maj = (a & b1) ^ (a & c) ^ (b1 & c);
            uint32_t t2 = S0 + maj;
            // Shifted from the far end, so that a variable is read before it is overwritten.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b1;
            b1 = a;
            a = t1 + t2;
        }
        // The old state is added back in. Without that the rounds could be run backwards from the
        // result.
        h_[0] += a;
        h_[1] += b1;
        h_[2] += c;
        h_[3] += d;
        h_[4] += e;
        h_[5] += f;
        h_[6] += g;
        h_[7] += h;
    }

    uint32_t h_[8];
    uint8_t block_[64];
    // Bytes waiting in block_: 0 to 63 between calls, since Update compresses a full block at
    // once.
    size_t used_;
    uint64_t total_;
};

// HMAC with the key's inner and outer pads prepared once (PBKDF2 runs the
// same key many times).
class Hmac {
public:
    // Each pad is one full block, so both states have compressed it here and the copies made by
    // Mac start behind the key.
    Hmac(const void* key, size_t keySize) {
        uint8_t k[64] = {};
        if (keySize > 64) {
            // A 70-byte key becomes its 32-byte digest followed by 32 zeros, while a 10-byte key
            // is simply followed by 54 zeros.
            Sha256Digest d = Sha256(key, keySize);
            std::memcpy(k, d.data(), d.size());
        } else if (keySize > 0) {
            std::memcpy(k, key, keySize);
        }
        uint8_t pad[64];
        for (int i = 0; i < 64; ++i) pad[i] = k[i] ^ 0x36;
        inner_.Update(pad, 64);
        for (int i = 0; i < 64; ++i) pad[i] = k[i] ^ 0x5c;
        outer_.Update(pad, 64);
        std::memset(k, 0, sizeof k);
        std::memset(pad, 0, sizeof pad);
    }
    Sha256Digest Mac(const void* data, size_t size) const {
        Sha256State in = inner_;
        in.Update(data, size);
        Sha256Digest inner = in.Final();
        Sha256State out = outer_;
        out.Update(inner.data(), inner.size());
        return out.Final();
    }

private:
    Sha256State inner_;
    Sha256State outer_;
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes decoded before a bad digit stay in out, so use it after a true result. "4f" gives 4 * 16 +
// 15 = 79. An empty text succeeds with no bytes.
bool FromHex(const std::string& hex, std::vector<uint8_t>& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr size_t kSaltSize = 16;
// The size of one digest, so deriving a record's key takes a single block.
constexpr size_t kKeySize = 32;

struct Record {
    uint32_t iterations = 0;
    std::vector<uint8_t> salt;
    std::vector<uint8_t> key;
};

// A round count of one to nine decimal digits; 0 for anything else.
uint32_t RoundCount(const std::string& digits) {
    // Nine digits reach at most 999,999,999, which fits 32 bits, so the loop below cannot
    // overflow.
    if (digits.empty() || digits.size() > 9) return 0;
    uint32_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    return n;
}

// On false, r may already hold a decoded salt or key. The round count is stored last, after the
// other checks have passed.
bool ParseRecord(const std::string& text, Record& r) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are kept: a '$' at the end of the text adds a fifth, empty part and the count
    // check then fails.
    for (;;) {
        size_t end = text.find('$', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    const uint32_t iterations = RoundCount(parts[1]);
    if (iterations < 1 || iterations > kMaxPasswordIterations) return false;
    if (!FromHex(parts[2], r.salt) || r.salt.empty() || r.salt.size() > 64) return false;
    if (!FromHex(parts[3], r.key) || r.key.size() != kKeySize) return false;
    r.iterations = iterations;
    return true;
}

}  // namespace

Sha256Digest Sha256(const void* data, size_t size) {
    Sha256State s;
    s.Update(data, size);
    return s.Final();
}

Sha256Digest HmacSha256(const void* key, size_t keySize, const void* data, size_t size) {
    return Hmac(key, keySize).Mac(data, size);
}

// Each 32-byte block is the XOR of a chain of MACs: the first is taken over the salt and block
// number, each later one over the MAC before it. A length of 40 takes two blocks and uses 8 bytes
// of the second. An iteration count of 0 acts like 1, because the first link is made before the
// loop.
std::vector<uint8_t> Pbkdf2Sha256(const std::string& password, const std::vector<uint8_t>& salt,
                                      uint32_t iterations, size_t length) {
    Hmac prf(password.data(), password.size());
    std::vector<uint8_t> out;
    std::vector<uint8_t> first(salt);
    first.resize(salt.size() + 4);
    for (uint32_t block = 1; out.size() < length; ++block) {
        for (int i = 0; i < 4; ++i) first[salt.size() + i] = static_cast<uint8_t>(block >> (24 - 8 * i));
        Sha256Digest u = prf.Mac(first.data(), first.size());
        Sha256Digest t = u;
        for (uint32_t n = 1; n < iterations; ++n) {
            u = prf.Mac(u.data(), u.size());
            for (size_t i = 0; i < t.size(); ++i) t[i] ^= u[i];
        }
        for (size_t i = 0; i < t.size() && out.size() < length; ++i) out.push_back(t[i]);
    }
    return out;
}

std::string ToHex(const uint8_t* data, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    s.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        s.push_back(kDigits[data[i] >> 4]);
        s.push_back(kDigits[data[i] & 15]);
    }
    return s;
}

// The environment is read at each call. An unset or malformed value becomes 0, which lies below
// the minimum and so ends in the default like any count out of range.
uint32_t PasswordIterations() {
    const char* text = std::getenv("VELMORA_PASSWORD_ITERATIONS");
    const uint32_t n = text ? RoundCount(text) : 0;
    if (n < kMinPasswordIterations || n > kMaxPasswordIterations) return kPasswordIterations;
    return n;
}

std::string MakePasswordRecord(const std::string& password) {
    std::vector<uint8_t> salt(kSaltSize);
    size_t got = 0;
    while (got < salt.size()) {
        // The call may return fewer bytes than asked or be interrupted by a signal, so it is
        // repeated until the salt is full.
        ssize_t n = ::getrandom(salt.data() + got, salt.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return "";
        }
        got += static_cast<size_t>(n);
    }
    const uint32_t iterations = PasswordIterations();
    std::vector<uint8_t> key = Pbkdf2Sha256(password, salt, iterations, kKeySize);
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" +
           ToHex(salt.data(), salt.size()) + "$" + ToHex(key.data(), key.size());
}

bool CheckPasswordRecord(const std::string& record, const std::string& password) {
    Record r;
    if (!ParseRecord(record, r)) return false;
    std::vector<uint8_t> key = Pbkdf2Sha256(password, r.salt, r.iterations, kKeySize);
    // Compared in constant time.
    uint8_t diff = 0;
    // Differences collect in diff over the whole key, which leaves it 0 only when all 32 bytes
    // agree.
    for (size_t i = 0; i < kKeySize; ++i) diff |= static_cast<uint8_t>(key[i] ^ r.key[i]);
    return diff == 0;
}

bool NeedsNewPasswordRecord(const std::string& record) {
    Record r;
    return ParseRecord(record, r) && r.iterations < PasswordIterations();
}

bool IsPasswordRecord(const std::string& record) {
    Record r;
    return ParseRecord(record, r);
}

}  // namespace plat::crypto
