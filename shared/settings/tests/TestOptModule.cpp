// A stand-in options module: the nine entry points with recognisable answers,
// and a few extra exports through which the tests see what was called.
#include <cstdint>
#include <cstring>
#include <string>

namespace {
int32_t g_initCalls = 0;
int32_t g_exitCalls = 0;
std::string g_userIni;
std::string g_defaultIni;
int32_t g_nullMask = 0;  // bit 0: user path null, bit 1: default path null
}  // namespace

extern "C" {

int32_t OPT_Init(const char* userIni, const char* defaultIni) {
    ++g_initCalls;
    g_nullMask = (userIni ? 0 : 1) | (defaultIni ? 0 : 2);
    g_userIni = userIni ? userIni : "";
    g_defaultIni = defaultIni ? defaultIni : "";
    return 11;
}

int32_t OPT_Exit() {
    ++g_exitCalls;
    return 12;
}

int32_t OPT_SaveOptionsAs(const char* iniPath) { return iniPath ? 13 : -13; }

intptr_t OPT_ModifyOptions(uintptr_t a, uintptr_t b) { return static_cast<intptr_t>(a + b); }

int32_t OPT_NoDlgModifyOptions(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d) {
    return static_cast<int32_t>(a + b + c + d);
}

int32_t OPT_GetOptionBOOL(int32_t option, int32_t* flag) {
    *flag = option % 2;
    return 1;
}

int32_t OPT_GetOptionDWORD(int32_t option, uint32_t* value) {
    *value = static_cast<uint32_t>(option) * 10u + 7u;
    return 1;
}

int32_t OPT_GetOptionCOLORREF(int32_t option, uint32_t* colour) {
    *colour = 0x00FF0000u | static_cast<uint32_t>(option);
    return 1;
}

int32_t OPT_GetOptionString(int32_t option, char* buffer, uint32_t size) {
    std::string text = "option" + std::to_string(option);
    if (!buffer || size == 0) return 0;
    std::strncpy(buffer, text.c_str(), size - 1);
    buffer[size - 1] = '\0';
    return 1;
}

// Test-only view of the calls.
int32_t TestOpt_InitCalls() { return g_initCalls; }
int32_t TestOpt_ExitCalls() { return g_exitCalls; }
int32_t TestOpt_NullMask() { return g_nullMask; }
const char* TestOpt_UserIni() { return g_userIni.c_str(); }
void TestOpt_Reset() {
    g_initCalls = g_exitCalls = g_nullMask = 0;
    g_userIni.clear();
    g_defaultIni.clear();
}
}
