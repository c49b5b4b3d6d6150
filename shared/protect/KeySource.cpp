#include "shared/protect/KeySource.h"

#include <atomic>

bool QzC_CBuiltInKeySource::DefaultKey(std::string& key) {
    key.clear();
    return false;
}

bool QzC_CBuiltInKeySource::OwnerKey(const std::string&, std::string& key) {
    key.clear();
    return false;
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
