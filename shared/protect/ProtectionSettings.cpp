#include "shared/protect/ProtectionSettings.h"

#include <mutex>
#include <optional>

#include "platform/profile/Profile.h"
#include "shared/settings/OptFunctions.h"

// The process's parameters, whichever library's copy of this code is asked
// (inline variables: one definition for all the copies).
namespace protect_detail {
inline std::mutex g_paramsMutex;
inline std::optional<QzC_ScrambleParameters> g_override;
inline std::optional<QzC_ScrambleParameters> g_fromIni;
}  // namespace protect_detail

namespace {

using protect_detail::g_fromIni;
using protect_detail::g_override;
using protect_detail::g_paramsMutex;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One to two hex digits with optional blanks around them.
bool ParseByte(const std::string& field, uint8_t& out) {
    size_t b = 0, e = field.size();
    while (b < e && IsBlank(field[b])) ++b;
    while (e > b && IsBlank(field[e - 1])) --e;
    if (e == b || e - b > 2) return false;
    int value = 0;
    for (size_t i = b; i < e; ++i) {
        int d = HexDigit(field[i]);
        if (d < 0) return false;
        value = value * 16 + d;
    }
    out = static_cast<uint8_t>(value);
    return true;
}

}  // namespace

bool QzC_ParseProtectionParameters(const std::string& text, QzC_ScrambleParameters& out) {
    uint8_t values[3] = {};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        size_t comma = text.find(',', start);
        if ((i < 2) != (comma != std::string::npos)) return false;  // exactly two commas
        std::string field = text.substr(start, comma == std::string::npos ? std::string::npos
                                                                          : comma - start);
        if (!ParseByte(field, values[i])) return false;
        start = comma + 1;
    }
    if (values[2] == 0) return false;  // the modulus divides
    out = {values[0], values[1], values[2]};
    return true;
}

std::string QzC_FormatProtectionParameters(const QzC_ScrambleParameters& params) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string s;
    for (uint8_t v : {params.seed, params.step, params.modulus}) {
        if (!s.empty()) s += ',';
        s += kHex[v >> 4];
        s += kHex[v & 0xF];
    }
    return s;
}

QzC_ScrambleParameters QzC_ReadProtectionParameters(const std::string& iniPath) {
    QzC_ScrambleParameters params = kQzCBuiltInParameters;
    if (iniPath.empty()) return params;
    std::string text =
        plat::profile::GetString(iniPath, kQzCProtectionSection, kQzCProtectionKeyName, "");
    QzC_ParseProtectionParameters(text, params);
    return params;
}

QzC_ScrambleParameters QzC_CurrentDefaultParameters() {
    std::lock_guard<std::mutex> lock(g_paramsMutex);
    if (g_override) return *g_override;
    if (!g_fromIni) {
        std::string iniPath;
        if (OPT_FindIniFile(iniPath) != 1) iniPath.clear();
        g_fromIni = QzC_ReadProtectionParameters(iniPath);
    }
    return *g_fromIni;
}

bool QzC_SetDefaultParameters(const QzC_ScrambleParameters& params) {
    if (params.modulus == 0) return false;
    std::lock_guard<std::mutex> lock(g_paramsMutex);
    g_override = params;
    return true;
}

void QzC_ResetDefaultParameters() {
    std::lock_guard<std::mutex> lock(g_paramsMutex);
    g_override.reset();
    g_fromIni.reset();
}
