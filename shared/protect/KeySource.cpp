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

namespace {
QzC_CBuiltInKeySource g_builtIn;
std::atomic<QzC_IKeySource*> g_source{nullptr};
}  // namespace

void QzC_SetKeySource(QzC_IKeySource* source) { g_source.store(source); }

QzC_IKeySource& QzC_GetKeySource() {
    QzC_IKeySource* s = g_source.load();
    return s ? *s : g_builtIn;
}
