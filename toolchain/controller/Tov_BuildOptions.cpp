// The compile options of the installation: "Compiler.ini" in the binaries
// folder, section [OPTION]. Read at the start of every project build, of a
// resource build outside a project build and of a single-POU compilation.
#include "toolchain/controller/Tov_Build.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "shared/settings/OptFunctions.h"

namespace {

constexpr const char* kOptionsFileName = "Compiler.ini";
constexpr const char* kOptionsSection = "OPTION";
// A value is compared on its first three characters, upper-cased.
constexpr size_t kValueChars = 3;

// How a key's value sets its option.
enum class OptionRule {
    OnWhenYes,  // 1 for "YES", 0 for anything else or a missing key
    OffWhenNo,  // 0 for "NO", 1 for anything else or a missing key
};

std::string ReadOptionValue(const std::string& file, const char* key) {
    std::string value = plat::profile::GetString(file, kOptionsSection, key);
    if (value.size() > kValueChars) value.resize(kValueChars);
    return plat::text::ToUpperAscii(value);
}

int32_t OptionValue(const std::string& value, OptionRule rule) {
    if (rule == OptionRule::OnWhenYes) return value == "YES" ? 1 : 0;
    return value == "NO" ? 0 : 1;
}

}  // namespace

std::string Tov_CBuild::_CompilerOptionsPath() {
    std::string folder;
    OPT_GetFolderPath(OPT_FOLDER_APPDATA_BIN, folder);
    return plat::paths::Join(folder, kOptionsFileName);
}

int32_t Tov_CBuild::_ReadCompilerOptions() {
    Tov_CBuildLock lock;
    struct OptionKey {
        const char* key;
        int32_t Tov_CBuild::*member;
        OptionRule rule;
    };
    static constexpr OptionKey kKeys[] = {
        {"TraceFile", &Tov_CBuild::m_bTraceFile, OptionRule::OnWhenYes},
        {"SysVar", &Tov_CBuild::m_bSysVar, OptionRule::OnWhenYes},
        {"IOVarNotW", &Tov_CBuild::m_bIoVarNotW, OptionRule::OnWhenYes},
        {"NoGenLibWarn", &Tov_CBuild::m_bNoGenLibWarn, OptionRule::OnWhenYes},
        {"ExtraDebugVarIfRequired", &Tov_CBuild::m_bExtraDebugVar, OptionRule::OffWhenNo},
        {"SymbolTableCaseSensitive", &Tov_CBuild::m_bSymbolTableCaseSensitive,
         OptionRule::OnWhenYes},
        {"WriteWarnings", &Tov_CBuild::m_bWriteWarnings, OptionRule::OnWhenYes},
    };
    const std::string file = _CompilerOptionsPath();
    for (const OptionKey& option : kKeys) {
        // The default first, so that a key removed since the last read is
        // back to its default.
        this->*option.member = OptionValue(std::string(), option.rule);
        this->*option.member = OptionValue(ReadOptionValue(file, option.key), option.rule);
    }
    m_Db.SetNoLibraryWarnings(m_bNoGenLibWarn);
    m_Db.SetCaseSensitiveSymbols(m_bSymbolTableCaseSensitive);
    return m_bTraceFile;
}
