#pragma once
// The check value of a database password: PBKDF2 with HMAC-SHA-256 over a
// random 16-byte salt. The record kept in "db.ini" reads
//     pbkdf2-sha256$<iterations>$<salt, 32 hex digits>$<key, 64 hex digits>
// and gives no way back to the password. The hash functions are our own
// small implementation (FIPS 180-4, RFC 2104, RFC 8018).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::crypto {

using Sha256Digest = std::array<uint8_t, 32>;

Sha256Digest Sha256(const void* data, size_t size);
Sha256Digest HmacSha256(const void* key, size_t keySize, const void* data, size_t size);
// PBKDF2-HMAC-SHA-256: `length` bytes of key.
std::vector<uint8_t> Pbkdf2Sha256(const std::string& password, const std::vector<uint8_t>& salt,
                                      uint32_t iterations, size_t length);
std::string ToHex(const uint8_t* data, size_t size);

// Rounds of a new record: the count current guidance asks of
// PBKDF2-HMAC-SHA-256. Records made with fewer rounds (earlier versions used
// 20,000) still check, and are worth making again (NeedsNewPasswordRecord).
inline constexpr uint32_t kPasswordIterations = 600000;
// The most rounds a stored record may ask for: a record above it (a crafted
// "db.ini" that would stall the check) is refused without hashing.
inline constexpr uint32_t kMaxPasswordIterations = 4 * kPasswordIterations;
// The fewest rounds the setting below accepts.
inline constexpr uint32_t kMinPasswordIterations = 1000;

// The rounds of new records: kPasswordIterations, unless the environment
// variable "VELMORA_PASSWORD_ITERATIONS" gives a decimal count (kept within
// kMinPasswordIterations to kMaxPasswordIterations; anything else is
// ignored). Meant for slow machines and for test runs, which set it low.
uint32_t PasswordIterations();

// A new record for `password` (fresh random salt, PasswordIterations()
// rounds); "" when no random bytes can be had.
std::string MakePasswordRecord(const std::string& password);
// True when `record` is well formed and made from `password`. Records with
// an iteration count outside 1 to kMaxPasswordIterations are refused as
// malformed, before any hashing.
bool CheckPasswordRecord(const std::string& record, const std::string& password);
// True when `record` is well formed and made with fewer rounds than
// PasswordIterations(): after a successful check its owner stores a new one.
bool NeedsNewPasswordRecord(const std::string& record);
// True when `record` has the form of a password record.
bool IsPasswordRecord(const std::string& record);

}  // namespace plat::crypto
