#include "shared/protect/KeySource.h"

#include <atomic>
#include <cstdint>

#include "shared/protect/ProtectionSettings.h"

namespace {

constexpr size_t kOwnerKeyLength = 20;

// One 64-bit FNV-1a step over `bytes`, from `hash`.
uint64_t Mix(uint64_t hash, const std::string& bytes) {
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace

bool QzC_CBuiltInKeySource::DefaultKey(std::string& key) {
    key.clear();
    return false;
}

bool QzC_CBuiltInKeySource::OwnerKey(const std::string& owner, std::string& key) {
    key.clear();
    if (owner.empty()) return false;
    // The owner's key is formed from the owner text and the installation's
    // scrambling constants: the same text gives the same key throughout one
    // installation, and no key is kept anywhere.
    const QzC_ScrambleParameters parameters = QzC_CurrentDefaultParameters();
    const std::string installation = QzC_FormatProtectionParameters(parameters);
    uint64_t hash = Mix(0xcbf29ce484222325ULL, installation);
    static constexpr char kDigits[] = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    while (key.size() < kOwnerKeyLength) {
        hash = Mix(Mix(hash, owner), std::to_string(key.size()));
        uint64_t bits = hash;
        for (int i = 0; i < 6 && key.size() < kOwnerKeyLength; ++i, bits /= sizeof kDigits - 1)
            key += kDigits[bits % (sizeof kDigits - 1)];
    }
    return true;
}

std::string QzC_CBuiltInKeySource::CheckPassword(const std::string&, const std::string& password) {
    return password;
}

std::string QzC_CBuiltInKeySource::ProtectionValue(const std::string&, const std::string&) {
    return "";
}

// One key source for the process, whichever library's copy of this code is
// asked (inline variables: one definition for all the copies).
namespace protect_detail {
inline QzC_CBuiltInKeySource g_builtIn;
inline std::atomic<QzC_IKeySource*> g_source{nullptr};
}  // namespace protect_detail

namespace {
using protect_detail::g_builtIn;
using protect_detail::g_source;
}  // namespace

void QzC_SetKeySource(QzC_IKeySource* source) { g_source.store(source); }

QzC_IKeySource& QzC_GetKeySource() {
    QzC_IKeySource* s = g_source.load();
    return s ? *s : g_builtIn;
}
